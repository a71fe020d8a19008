// What the timeline control draws, in which order and in which colours, and its tooltip areas.
#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include "document/DocObj.h"
#include "foundation/CachedOptions.h"
#include "foundation/Numeric.h"
#include "foundation/StringTable.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SceneObj.h"
#include "model/timeline/SpriteObj.h"
#include "panels/timeline/StringIds.h"
#include "panels/timeline/TimelineEffects.h"
#include "panels/timeline/WaveformColours.h"
#include "panels/timeline/ui/TimelineCtrl.h"
#include "panels/timeline/ui/TimelineSound.h"
#include "panels/trees/ui/ObjectTree.h"

namespace
{
QColor Blend(const QColor& a, int nA, const QColor& b, int nB)
{
    const int n = nA + nB;
    return QColor((a.red() * nA + b.red() * nB) / n, (a.green() * nA + b.green() * nB) / n,
                  (a.blue() * nA + b.blue() * nB) / n);
}

int Right(const QRect& rc)
{
    return rc.x() + rc.width();
}

int Bottom(const QRect& rc)
{
    return rc.y() + rc.height();
}

QRect Edges(int l, int t, int r, int b)
{
    return QRect(l, t, r - l, b - t);
}

QString OneLine(QString str)
{
    str.replace(QLatin1Char('\r'), QLatin1Char(' '));
    str.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return str;
}

// A colour reference (0x00BBGGRR) as a colour.
QColor ColourOfRef(uint32_t n)
{
    return QColor(int(n & 0xFF), int((n >> 8) & 0xFF), int((n >> 16) & 0xFF));
}

// The keyframe colour option, red unless the user chose another (0x00BBGGRR).
QColor KeyColour()
{
    return ColourOfRef(uint32_t(GetOption(OPT_KEY_FRAME_COLOR)));
}
} // namespace

// One paint of the control: its colours and the container, pinned for the paint.
class CTimelinePainter
{
public:
    CTimelinePainter(CTimelineCtrl& ctrl, QPainter& p, const QRect& rcUpdate)
        : c(ctrl)
        , p(p)
        , m_rcUpdate(rcUpdate)
    {
        const QPalette& pal = ctrl.palette();
        face = pal.color(QPalette::Button);
        light = pal.color(QPalette::Midlight);
        dark = pal.color(QPalette::Shadow);
        buttonText = pal.color(QPalette::ButtonText);
        window = pal.color(QPalette::Base);
        windowText = pal.color(QPalette::Text);
        highlight = pal.color(QPalette::Highlight);
        highlightText = pal.color(QPalette::HighlightedText);
        background = ColourOfRef(uint32_t(GetOption(OPT_BACKGROUND_COLOR)));
        key = KeyColour();
        paleKey = QColor((key.red() + 255) / 2, (key.green() + 255) / 2, (key.blue() + 255) / 2);
        blendA = Blend(window, 1, light, 2);
        blendB = Blend(light, 1, window, 2);
        const SWaveformColours waves = GetWaveformColours();
        wave = ColourOfRef(waves.nForeground);
        waveCurrent = ColourOfRef(waves.nSelected);
        waveBackground = ColourOfRef(waves.nBackground);
    }

    void Paint();

private:
    void Fill(const QRect& rc, const QColor& colour) { p.fillRect(rc, colour); }
    void Frame(const QRect& rc, const QColor& colour)
    {
        p.setPen(colour);
        p.setBrush(Qt::NoBrush);
        p.drawRect(rc.adjusted(0, 0, -1, -1));
    }
    // A raised edge: light top and left, dark bottom and right.
    void RaisedEdge(const QRect& rc, bool bFill)
    {
        if (bFill)
        {
            Fill(rc, face);
        }
        p.setPen(light);
        p.drawLine(rc.left(), rc.top(), rc.right(), rc.top());
        p.drawLine(rc.left(), rc.top(), rc.left(), rc.bottom());
        p.setPen(dark);
        p.drawLine(rc.left(), rc.bottom(), rc.right(), rc.bottom());
        p.drawLine(rc.right(), rc.top(), rc.right(), rc.bottom());
    }
    void Text(const QRect& rc, const QString& str, int nFlags, const QColor& colour)
    {
        p.setPen(colour);
        p.drawText(rc, nFlags | Qt::TextSingleLine,
                   p.fontMetrics().elidedText(str, Qt::ElideRight, rc.width()));
    }
    void PaintCorner();
    void PaintRuler();
    void PaintOverlapStrip();
    void PaintRows();
    void PaintNameCell(int nRow, CBrivoObj* pObject, bool bSelected);
    void PaintToggleGlyph(const QRect& rc, int nType, bool bOn, CBrivoObj* pObject, bool bHeader);
    struct SCellState;
    QColor CellFill(const SCellState& s, const STimelineSound& sound, int t) const;
    void PaintFrameCells(int nRow, CBrivoObj* pObject, bool bSelected);
    void PaintFrameEvents();
    void PaintRange(int nRow);
    void PaintEffectBars();
    void DrawEffectBar(const CEffectObj* pEffect, int nRow, const QColor& fill, const QColor& text,
                       const QColor& keyColour, const QColor& waveColour, bool bRowSelected, int nSoundStart);
    void DrawEffectBarSound(const CEffectObj* pEffect, int nRow, const QRect& rcBar, const QColor& fill,
                            const QColor& waveColour, int nSoundStart);
    void DrawOffMark(const QRect& rc, const QColor& colour);
    void DrawEventIcon(const QRect& rc, int nFlag, const QColor& colour);

    CTimelineCtrl& c;
    QPainter& p;
    QRect m_rcUpdate;
    CSceneObj* m_pContainer = nullptr;
    CDocObj* m_pDoc = nullptr;
    double m_dFrameRate = 12;
    bool m_bPreview = false;
    std::vector<int> m_aFlag1, m_aFlag2;

public:
    QColor face, light, dark, buttonText, window, windowText, highlight, highlightText, background, key,
        paleKey, blendA, blendB, wave, waveCurrent, waveBackground;
};

void CTimelineCtrl::paintEvent(QPaintEvent* e)
{
    if (e->rect().isEmpty())
    {
        return;
    }
    RefreshClientRect();
    QPainter p(viewport());
    if (m_nRedrawLock > 0 && !QApplication::activeModalWidget())
    {
        return;
    }
    CTimelinePainter painter(*this, p, e->rect());
    CSceneObj* pOld = m_pPinned;
    PinContainer();
    painter.Paint();
    m_pPinned = pOld;
}

void CTimelinePainter::Paint()
{
    p.fillRect(c.m_rcClient, background);
    m_pContainer = c.GetContainer();
    c.m_aOverlapBars.clear();
    c.m_nCurrentScene = -1;
    if (!m_pContainer)
    {
        return;
    }
    m_pDoc = c.GetDocObj();
    m_dFrameRate = m_pDoc ? m_pDoc->GetFrameRate() : 12;
    m_bPreview = m_pDoc && m_pDoc->IsPreviewFrameActive();
    QFont font = c.font();
    font.setPixelSize(std::max(std::min(2 * c.m_nRowHeight / 3, c.m_nFrameWidth + 1), 7));
    p.setFont(font);
    // The frames whose scripts stop or jump; reading them brings the events' labels up to date too.
    m_pContainer->GetFramesWithFirstMarker(m_aFlag1);
    m_pContainer->GetFramesWithSecondMarker(m_aFlag2);
    Fill(c.GetNamesRect(), face);
    if (!m_pContainer->IsSymbolEditor())
    {
        const QRect rc = c.GetHeaderStripRect();
        Fill(rc, face);
        Frame(rc, dark);
        RaisedEdge(rc.adjusted(1, 1, -1, -1), false);
    }
    if (c.GetCornerRect().intersects(m_rcUpdate))
    {
        PaintCorner();
    }
    if (!m_pContainer->IsSymbolEditor() && c.GetRulerRect().intersects(m_rcUpdate))
    {
        PaintRuler();
    }
    if (!m_pContainer->IsSprite() && !m_pContainer->IsSymbolEditor() && c.GetOverlapRowHeight() > 0)
    {
        PaintOverlapStrip();
    }
    PaintRows();
    // The splitter.
    const QRect rcSplit = c.GetSplitterRect();
    RaisedEdge(rcSplit, true);
    const QRect rcFrames = c.GetFramesRect();
    if (!m_pContainer->GetFirstSelectedChild())
    {
        // Row 0 is the selected row: no edge below it.
    }
    else
    {
        const int y = c.YFromRow(0) + c.m_nRowHeight;
        RaisedEdge(Edges(rcFrames.x(), y - 2, Right(rcFrames), y + 1), true);
    }
    // The current frame line.
    const int nCurrent = m_pContainer->GetCurrentFrame();
    if (m_bPreview && nCurrent >= c.GetFirstVisibleFrame())
    {
        const int x = c.XFromFrame(nCurrent) + c.m_nFrameWidth / 2;
        p.setPen(key);
        p.drawLine(x, c.GetRowsTop() - 2, x, Bottom(rcFrames) - 1);
    }
    p.save();
    p.setClipRect(rcFrames);
    if (!m_pContainer->IsScriptConcealed())
    {
        PaintFrameEvents();
    }
    if (!m_pContainer->GetFirstSelectedChild())
    {
        PaintRange(0);
    }
    PaintEffectBars();
    p.restore();
}

void CTimelinePainter::PaintCorner()
{
    QRect rc = c.GetCornerRect();
    if (m_pContainer->IsSymbolEditor())
    {
        rc.setRight(c.m_nNameWidth - 1);
    }
    CBrivoObj* pParent = m_pContainer->GetParent();
    const bool bEditor = m_pContainer->IsSymbolEditor() || (pParent && pParent->IsSymbolEditor());
    if (bEditor || m_pContainer->IsSprite())
    {
        RaisedEdge(rc, true);
        QRect rcIn = rc.adjusted(3, 3, -3, -3);
        const QRect rcIcon(rcIn.topLeft(), QSize(rcIn.height(), rcIn.height()));
        p.setPen(buttonText);
        p.drawLine(rcIcon.left() + 2, rcIcon.center().y(), rcIcon.right() - 2, rcIcon.center().y());
        p.drawLine(rcIcon.left() + 2, rcIcon.center().y(), rcIcon.left() + 5, rcIcon.center().y() - 3);
        p.drawLine(rcIcon.left() + 2, rcIcon.center().y(), rcIcon.left() + 5, rcIcon.center().y() + 3);
        rcIn.setLeft(rcIcon.right() + 2);
        QString str;
        if (bEditor)
        {
            str = LoadResString(IDS_TL_CLOSE_SYMBOL_EDITOR);
        }
        else
        {
            CBrivoObj* pOwner = pParent ? pParent->FindTimelineContainer() : nullptr;
            str = pOwner ? pOwner->GetInstanceName() : QString();
        }
        Text(rcIn.adjusted(1, 1, -1, -1), OneLine(str), Qt::AlignLeft | Qt::AlignVCenter, buttonText);
        return;
    }
    // A scene: previous and next scene buttons.
    CBrivoObj* pPrev = nullptr;
    CBrivoObj* pNext = nullptr;
    NeighbourScenes(m_pDoc, m_pContainer, pPrev, pNext);
    QRect rcPrev = rc, rcNext = rc;
    if (c.m_bShowSceneOverlaps)
    {
        rcPrev.setHeight(rc.height() / 2);
        rcNext.setTop(rcPrev.bottom() + 1);
    }
    else
    {
        rcPrev.setWidth(rc.width() / 2);
        rcNext.setLeft(rcPrev.right() + 1);
    }
    for (int k = 0; k < 2; ++k)
    {
        const QRect& rcButton = k == 0 ? rcPrev : rcNext;
        CBrivoObj* pScene = k == 0 ? pPrev : pNext;
        RaisedEdge(rcButton, true);
        QRect rcIn = rcButton.adjusted(3, 3, -3, -3);
        const int s = rcIn.height();
        const QRect rcGlyph =
            k == 0 ? QRect(rcIn.left(), rcIn.top(), s, s) : QRect(rcIn.right() - s + 1, rcIn.top(), s, s);
        const QColor glyph = pScene ? buttonText : dark.lighter(180);
        QPainterPath path;
        const QPointF m = QRectF(rcGlyph).center();
        const double h = s / 4.0;
        if (k == 0)
        {
            path.moveTo(m.x() - h, m.y());
            path.lineTo(m.x() + h, m.y() - 2 * h);
            path.lineTo(m.x() + h, m.y() + 2 * h);
        }
        else
        {
            path.moveTo(m.x() + h, m.y());
            path.lineTo(m.x() - h, m.y() - 2 * h);
            path.lineTo(m.x() - h, m.y() + 2 * h);
        }
        path.closeSubpath();
        p.fillPath(path, glyph);
        if (k == 0)
        {
            rcIn.setLeft(rcGlyph.right() + 2);
        }
        else
        {
            rcIn.setRight(rcGlyph.left() - 2);
        }
        if (pScene)
        {
            Text(rcIn, OneLine(pScene->GetInstanceName()),
                 (k == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter, buttonText);
        }
    }
}

void CTimelinePainter::PaintRuler()
{
    const QRect rcRuler = c.GetRulerRect();
    const int fw = c.m_nFrameWidth;
    // The marker cell left of the ruler.
    const int nMarkerTop = rcRuler.y() - (c.m_bShowSceneOverlaps ? 0 : 2);
    const QRect rcMarker = Edges(c.m_nNameWidth - c.m_nSplitterWidth, nMarkerTop,
                                 c.m_nNameWidth - c.m_nSplitterWidth + fw, Bottom(rcRuler) + 2);
    const int nCurrent = m_pContainer->GetCurrentFrame();
    if (m_bPreview && nCurrent == -1)
    {
        Fill(rcMarker, paleKey);
        Frame(rcMarker, key);
    }
    else
    {
        RaisedEdge(rcMarker, true);
    }
    {
        QPainterPath path;
        const QPointF m = QRectF(rcMarker).center();
        const double h = std::max(fw / 4.0, 1.5);
        path.moveTo(m.x() + h, m.y());
        path.lineTo(m.x() - h, m.y() - h * 1.5);
        path.lineTo(m.x() - h, m.y() + h * 1.5);
        path.closeSubpath();
        p.fillPath(path, buttonText);
    }
    const int s = m_dFrameRate > 10 ? 10 : m_dFrameRate > 5 ? 5 : m_dFrameRate > 2 ? 2 : 1;
    const double dPeriod = m_dFrameRate > 5.5 ? 1 : m_dFrameRate > 2.5 ? 2 : 5;
    const int nFrameCount = m_pContainer->GetFrameCount();
    const int nFirst = c.GetFirstVisibleFrame();
    const int nRight = Right(rcRuler);
    bool bSkipTicks = false;
    struct SLabel
    {
        QString str;
        QRect rc;
        bool bCurrent;
    };
    std::vector<SLabel> aLabels;
    QRect rcNumbers = rcRuler;
    if (c.m_bShowSeconds)
    {
        rcNumbers.setTop(rcRuler.y() + rcRuler.height() / 2);
    }
    for (int f = nFirst;; ++f)
    {
        const int x = c.XFromFrame(f);
        if (x >= nRight)
        {
            break;
        }
        if (f == c.m_nPlayPosition && f >= 0 && f < nFrameCount)
        {
            Fill(Edges(x, rcRuler.y(), x + fw + 1, Bottom(rcRuler)).adjusted(2, 2, -2, -2), key);
        }
        const bool bPreviewColumn = m_bPreview && f == nCurrent;
        if (bPreviewColumn)
        {
            const QRect rc = Edges(x, rcRuler.y(), x + fw + 1, Bottom(rcRuler));
            Fill(rc, paleKey);
            Frame(rc, key);
        }
        if (!bPreviewColumn && !bSkipTicks)
        {
            p.setPen(buttonText);
            if (!c.m_bShowSeconds)
            {
                p.drawLine(x, rcRuler.y(), x, rcRuler.y() + 2);
                p.drawLine(x, Bottom(rcRuler) - 3, x, Bottom(rcRuler) - 1);
            }
            else
            {
                p.drawLine(x, Bottom(rcRuler) - 2, x, Bottom(rcRuler) - 1);
            }
        }
        bSkipTicks = bPreviewColumn;
        if (c.m_bShowSeconds && f > nFirst && m_dFrameRate != 0)
        {
            const double m = std::fmod(double(f), m_dFrameRate / s);
            if (m <= 1)
            {
                const int xt = x - RoundToInt(fw * m);
                p.setPen(highlight);
                p.drawLine(xt, rcRuler.y(), xt, rcRuler.y() + 1);
            }
        }
        // Numbers.
        const int n = f + 1;
        const bool bCurrent = f == nCurrent;
        if ((n % 5 == 0 && x > rcRuler.x() + 2 * fw) || f == nFirst || bCurrent)
        {
            const QString str = QString::number(n);
            const int w = p.fontMetrics().horizontalAdvance(str);
            const int cx = (x + 2 + x + fw - 1) / 2;
            const QRect rc(cx - w / 2, rcNumbers.y(), w, rcNumbers.height());
            if (aLabels.empty() || Right(aLabels.back().rc) + 2 < rc.x())
            {
                aLabels.push_back({str, rc, bCurrent});
            }
            else if (bCurrent)
            {
                aLabels.back() = {str, rc, bCurrent};
            }
        }
        if (c.m_bShowSeconds && f > nFirst + 1 && m_dFrameRate != 0)
        {
            const double m = std::fmod(double(f), dPeriod * m_dFrameRate);
            if (m < 1)
            {
                const int xs = x - RoundToInt(fw * m);
                const int nSeconds = RoundToInt((f - m / dPeriod) / m_dFrameRate);
                QString str = QString::number(nSeconds);
                if (nSeconds >= 1)
                {
                    str += QStringLiteral(".0");
                }
                const QRect rc(xs - 20, rcRuler.y(), fw + 40, rcRuler.height() / 2);
                p.setPen(highlight);
                p.drawText(rc, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
                           str);
            }
        }
    }
    p.setPen(buttonText);
    for (const SLabel& label : aLabels)
    {
        p.drawText(label.rc, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
                   label.str);
    }
}

void CTimelinePainter::PaintOverlapStrip()
{
    if (!m_pDoc)
    {
        return;
    }
    const QRect rcStrip = c.GetOverlapRowRect();
    std::vector<CSceneObj*> aScenes;
    for (POSITION pos = m_pDoc->GetChildren().GetHeadPosition(); pos;)
    {
        if (auto* pScene = DynamicDowncast<CSceneObj>(m_pDoc->GetChildren().GetNext(pos)))
        {
            aScenes.push_back(pScene);
        }
    }
    int nCurrent = -1;
    int nOrigin = 0;
    for (size_t i = 0; i < aScenes.size(); ++i)
    {
        if (aScenes[i] == m_pContainer)
        {
            nCurrent = int(i);
            break;
        }
        if (!aScenes[i]->IsBackground())
        {
            nOrigin += aScenes[i]->GetFrameCount() - aScenes[i]->GetOverlap();
        }
    }
    c.m_nCurrentScene = nCurrent;
    int nStart = -nOrigin;
    std::vector<QRect> aBars;
    for (CSceneObj* pScene : aScenes)
    {
        const QRect rc = Edges(c.XFromFrame(nStart), rcStrip.y(),
                               c.XFromFrame(nStart + pScene->GetFrameCount()), Bottom(rcStrip))
                             .intersected(rcStrip);
        aBars.push_back(rc);
        if (!pScene->IsBackground())
        {
            nStart += pScene->GetFrameCount() - pScene->GetOverlap();
        }
    }
    auto drawBar = [&](int i)
    {
        const QRect& rc = aBars[size_t(i)];
        if (rc.isEmpty())
        {
            return;
        }
        const int d = std::abs(i - nCurrent);
        const QBrush brush =
            i == nCurrent ? QBrush(window) : QBrush(dark, d % 2 ? Qt::FDiagPattern : Qt::BDiagPattern);
        p.setPen(face);
        p.setBrush(i == nCurrent ? QBrush(window) : QBrush(face));
        p.drawRect(rc.adjusted(0, 0, -1, -1));
        p.fillRect(rc.adjusted(1, 1, -1, -1), brush);
        const QRect rcIn = rc.adjusted(2, 2, -2, -2);
        const QString str = OneLine(aScenes[size_t(i)]->GetInstanceName());
        const int w = std::min(p.fontMetrics().horizontalAdvance(str) + 4, rcIn.width());
        QRect rcText(rcIn.x(), rcIn.y(), w, rcIn.height());
        if (i < nCurrent)
        {
            rcText.moveRight(rcIn.right());
        }
        else if (i == nCurrent)
        {
            rcText.moveLeft(rcIn.x() + (rcIn.width() - w) / 2);
        }
        Fill(rcText, i == nCurrent ? window : face);
        Text(rcText, str, Qt::AlignHCenter | Qt::AlignVCenter, buttonText);
    };
    if (nCurrent >= 0)
    {
        drawBar(nCurrent);
    }
    for (int i = 0; i < int(aScenes.size()); ++i)
    {
        if (i != nCurrent)
        {
            drawBar(i);
        }
        c.m_aOverlapBars.push_back(i == nCurrent ? QRect() : aBars[size_t(i)].adjusted(2, 2, -2, -2));
    }
}

void CTimelinePainter::PaintRows()
{
    const QRect rcFrames = c.GetFramesRect();
    if (!(c.GetNamesRect().united(rcFrames)).intersects(m_rcUpdate))
    {
        return;
    }
    const bool bRow0Selected = !m_pContainer->GetFirstSelectedChild();
    const int nRows = c.GetChildCount();
    const auto* pClip = DynamicDowncast<CSpriteObj>(m_pContainer);
    const bool bMasked = pClip && pClip->IsMasked();
    for (int nRow = 0; nRow <= nRows; nRow = nRow == 0 ? c.GetFirstVisibleRow() + 1 : nRow + 1)
    {
        const int y = c.YFromRow(nRow);
        if (y >= Bottom(rcFrames))
        {
            break;
        }
        CBrivoObj* pObject = c.GetRowObject(nRow);
        if (!pObject)
        {
            continue;
        }
        const bool bSelected = nRow == 0 ? bRow0Selected : m_pContainer->IsChildSelected(pObject);
        PaintNameCell(nRow, pObject, bSelected);
        PaintFrameCells(nRow, pObject, bSelected);
        if (nRow > 0 && nRow == nRows && bMasked)
        {
            // The mask is the clip's bottom object: a ridge along the top of its row sets it apart.
            RaisedEdge(Edges(0, y, c.XFromFrame(m_pContainer->GetFrameCount()), y + 3), true);
        }
    }
}

void CTimelinePainter::DrawOffMark(const QRect& rc, const QColor& colour)
{
    const int cx = rc.x() + rc.width() / 2;
    const int cy = rc.y() + rc.height() / 2;
    const QPoint aPoints[] = {{cx, cy - 1},     {cx + 1, cy - 1}, {cx + 1, cy},     {cx + 2, cy},
                              {cx + 2, cy + 1}, {cx + 1, cy + 1}, {cx + 1, cy + 2}, {cx, cy + 2},
                              {cx, cy + 1},     {cx - 1, cy + 1}, {cx - 1, cy},     {cx, cy},
                              {cx, cy - 1}};
    p.setPen(colour);
    p.drawPolyline(aPoints, int(std::size(aPoints)));
}

void CTimelinePainter::PaintToggleGlyph(const QRect& rc, int nType, bool bOn, CBrivoObj* pObject,
                                        bool bHeader)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    if (nType == 2)
    {
        // Outline view: a square outline in the object's outline colour when on.
        QRect rcIn = rc.adjusted(2, 2, -2, -2);
        if (bHeader)
        {
            p.setPen(buttonText);
            p.drawRect(QRectF(rcIn).adjusted(1.5, 1.5, -1.5, -1.5));
        }
        else if (bOn)
        {
            const CSymbolObj* pSymbol = AsSymbol(pObject);
            const uint32_t n = pSymbol ? pSymbol->GetOutlineColor() : 0;
            Fill(rcIn.adjusted(1, 1, -1, -1), QColor(n & 0xFF, (n >> 8) & 0xFF, (n >> 16) & 0xFF));
            Fill(rcIn.adjusted(3, 3, -3, -3), face);
        }
        else
        {
            p.setRenderHint(QPainter::Antialiasing, false);
            DrawOffMark(rcIn, buttonText);
        }
    }
    else if (bHeader || bOn)
    {
        const QRectF r = QRectF(rc.adjusted(1, 1, -1, -1)).adjusted(2, 2, -2, -2);
        p.setPen(QPen(buttonText, 1.2));
        if (nType == 1)
        {
            // Lock: a padlock.
            const QRectF body(r.left(), r.center().y() - 1, r.width(), r.height() / 2 + 1);
            p.setBrush(buttonText);
            p.drawRect(body);
            p.setBrush(Qt::NoBrush);
            p.drawArc(QRectF(r.left() + r.width() * 0.2, r.top(), r.width() * 0.6, r.height() * 0.8), 0,
                      180 * 16);
        }
        else
        {
            // Show/hide: an eye (header), a crossed eye (hidden).
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QRectF(r.left(), r.center().y() - r.height() / 4, r.width(), r.height() / 2));
            p.setBrush(buttonText);
            p.drawEllipse(r.center(), r.width() / 7, r.width() / 7);
            if (!bHeader)
            {
                p.drawLine(r.bottomLeft(), r.topRight());
            }
        }
    }
    else
    {
        p.setRenderHint(QPainter::Antialiasing, false);
        DrawOffMark(rc.adjusted(1, 1, -1, -1), buttonText);
    }
    p.restore();
}

void CTimelinePainter::PaintNameCell(int nRow, CBrivoObj* pObject, bool bSelected)
{
    QRect rcName = c.GetRowNameRect(nRow);
    if (rcName.isEmpty())
    {
        return;
    }
    p.setPen(dark);
    p.drawLine(rcName.left(), rcName.bottom(), rcName.right(), rcName.bottom());
    CSymbolObj* pSymbol = AsSymbol(pObject);
    const bool bHeader = nRow == 0;
    if (pSymbol && pSymbol->HasDrawableContent() && (bHeader || !pObject->IsExpanded()))
    {
        for (int nType : {2, 1, 0})
        {
            const QRect rcSquare(Right(rcName) - c.m_nRowHeight, rcName.y(), c.m_nRowHeight, rcName.height());
            const bool bOn = nType == 2   ? pSymbol->GetOutlinesOnly()
                             : nType == 1 ? pSymbol->GetLockInLayout()
                                          : pSymbol->GetHideInLayout();
            PaintToggleGlyph(rcSquare, nType, bOn, pObject, bHeader);
            rcName.setRight(rcSquare.x() - 1);
        }
    }
    QRect rcText = rcName.adjusted(1, 1, -1, -2);
    const bool bEditor = pObject->IsSymbolEditor();
    if (!bEditor)
    {
        // The icon square: a small mark of the object's kind.
        const QRect rcIcon(rcText.x(), rcText.y(), rcText.height(), rcText.height());
        p.setPen(buttonText);
        p.setBrush(Qt::NoBrush);
        if (bHeader)
        {
            p.drawRect(rcIcon.adjusted(3, 3, -4, -4));
            p.drawLine(rcIcon.x() + 3, rcIcon.y() + 6, rcIcon.right() - 4, rcIcon.y() + 6);
        }
        else if (pObject->IsSprite())
        {
            p.drawEllipse(rcIcon.adjusted(3, 3, -4, -4));
        }
        else
        {
            p.drawRect(rcIcon.adjusted(4, 4, -5, -5));
        }
        rcText.setLeft(rcIcon.right() + 1);
    }
    QColor textColour = buttonText;
    if (bSelected && !bEditor)
    {
        Fill(rcText, highlight);
        textColour = highlightText;
    }
    QFont font = p.font();
    const bool bExcluded = pObject->GetExcluded();
    if (bHeader)
    {
        font.setBold(true);
    }
    else if (pObject->GetName().isEmpty())
    {
        font.setItalic(true);
    }
    font.setStrikeOut(bExcluded);
    for (CBrivoObj* pAncestor = pObject->GetParent(); pAncestor; pAncestor = pAncestor->GetParent())
    {
        if (pAncestor->GetExcluded())
        {
            textColour = c.palette().color(QPalette::Disabled, QPalette::Text);
            break;
        }
    }
    p.save();
    p.setFont(font);
    // An unnamed object shows its kind, as the outline does.
    Text(rcText.adjusted(2, 0, 0, 0), OneLine(CBrivoTree::GetNodeLabel(pObject)),
         Qt::AlignLeft | Qt::AlignVCenter, textColour);
    p.restore();
}

// How one frame cell of a row stands: past the timeline's end, the object absent, within its sound.
struct CTimelinePainter::SCellState
{
    bool bPastEnd = false;
    bool bAbsent = false;
    bool bNotStarted = false; // the object has effects and none has started yet
    bool bCurrent = false;
    bool bInSound = false;
};

QColor CTimelinePainter::CellFill(const SCellState& s, const STimelineSound& sound, int t) const
{
    if (s.bInSound && sound.IsSoundRow())
    {
        return s.bCurrent ? highlight : (s.bPastEnd || s.bNotStarted) ? blendA : waveBackground;
    }
    if (s.bCurrent)
    {
        return highlight;
    }
    if (sound.IsSoundRow() && (t + 1) % 5 == 0)
    {
        return (s.bPastEnd || s.bAbsent) ? light : blendB;
    }
    if (s.bPastEnd || s.bAbsent)
    {
        return blendA;
    }
    return (sound.pStream && !sound.bTargetable && s.bInSound) ? waveBackground : window;
}

void CTimelinePainter::PaintFrameCells(int nRow, CBrivoObj* pObject, bool bSelected)
{
    const QRect rcRow = c.GetRowFramesRect(nRow);
    if (rcRow.isEmpty() || !rcRow.intersects(m_rcUpdate))
    {
        return;
    }
    CSymbolObj* pSymbol = AsSymbol(pObject);
    const int nFrameCount = m_pContainer->GetFrameCount();
    const int nCurrent = m_pContainer->GetCurrentFrame();
    const bool bEffects = nRow > 0 && pSymbol && pSymbol->HasEffects();
    const STimelineSound sound = GetRowSound(pObject, m_dFrameRate);
    for (int t = c.GetFirstVisibleFrame();; ++t)
    {
        const QRect rcCell = c.GetCellRect(nRow, t);
        if (rcCell.isEmpty())
        {
            break;
        }
        SCellState s;
        s.bPastEnd = t >= nFrameCount;
        if (t == nFrameCount && nFrameCount >= 1)
        {
            // The end-of-timeline marker.
            const QRect rc(rcCell.x(), rcCell.y(), 3, rcCell.height());
            RaisedEdge(rc, true);
            continue;
        }
        if (bEffects)
        {
            const CEffectObj* pLast = nullptr;
            const CEffectList& list = pSymbol->GetEffectList();
            for (POSITION pos = list.GetChildren().GetHeadPosition(); pos;)
            {
                const CEffectObj* e = list.GetNextItem(pos);
                if (e->GetStartFrame() <= t)
                {
                    pLast = e;
                }
            }
            s.bNotStarted = !pLast;
            s.bAbsent = !pLast || (pLast->GetLastFrame() < t && !pLast->LeavesVisible());
        }
        s.bCurrent = bSelected && t == nCurrent;
        const int nSoundStart = sound.pStream ? SoundStartAt(pObject, t) : 0;
        s.bInSound = sound.InSound(t, nSoundStart);
        QColor fill = CellFill(s, sound, t);
        if (std::find(m_aFlag2.begin(), m_aFlag2.end(), t) != m_aFlag2.end())
        {
            fill = QColor(fill.red() * 3 / 4, fill.green(), fill.blue());
        }
        else if (std::find(m_aFlag1.begin(), m_aFlag1.end(), t) != m_aFlag1.end())
        {
            fill = QColor(fill.red(), fill.green() * 3 / 4, fill.blue() * 3 / 4);
        }
        const QRect rcFill = rcCell.adjusted(0, 0, 1, 0);
        Fill(rcFill, fill);
        const bool bPlays = !s.bPastEnd && !s.bAbsent && sound.pStream && !sound.bTargetable && s.bInSound;
        const QColor border = s.bCurrent ? light : face;
        Frame(rcFill, bPlays ? SoundTint(border) : border);
        if (bSelected)
        {
            Fill(QRect(rcFill.x(), rcFill.y(), rcFill.width(), 2), highlight);
            Fill(QRect(rcFill.x(), Bottom(rcFill) - 2, rcFill.width(), 2), highlight);
        }
        if (c.m_bShowWaveforms && bPlays && sound.pSource)
        {
            DrawCellWaveform(p, rcCell, sound, t, nSoundStart, m_dFrameRate, s.bCurrent ? waveCurrent : wave);
        }
        if (c.m_bShowSeconds && m_dFrameRate != 0)
        {
            const double m = std::fmod(double(t), m_dFrameRate);
            if (m <= 1)
            {
                const int x = rcCell.x() - RoundToInt(c.m_nFrameWidth * m);
                p.setPen(highlight);
                p.drawLine(x, rcCell.y(), x, Bottom(rcCell) - 1);
            }
        }
    }
}

void CTimelinePainter::DrawEventIcon(const QRect& rc, int nFlag, const QColor& colour)
{
    // Frame script marks: 0 a plain script, 1 a stop, 2 a jump, 3 a preload, 4 a sound.
    p.save();
    p.setPen(colour);
    p.setBrush(Qt::NoBrush);
    const int cx = rc.center().x();
    const int cy = rc.center().y();
    if (nFlag == 1)
    {
        p.fillRect(rc.adjusted(1, 1, -1, -1), QColor(200, 0, 0));
    }
    else if (nFlag == 2)
    {
        p.drawLine(rc.left() + 1, cy, rc.right() - 1, cy);
        p.drawLine(rc.right() - 1, cy, rc.right() - 3, cy - 2);
        p.drawLine(rc.right() - 1, cy, rc.right() - 3, cy + 2);
    }
    else if (nFlag == 3)
    {
        // An arrow down onto a bar: content comes in.
        p.drawLine(cx, rc.top() + 1, cx, rc.bottom() - 2);
        p.drawLine(cx, rc.bottom() - 2, cx - 2, rc.bottom() - 4);
        p.drawLine(cx, rc.bottom() - 2, cx + 2, rc.bottom() - 4);
        p.drawLine(rc.left() + 1, rc.bottom(), rc.right() - 1, rc.bottom());
    }
    else if (nFlag == 4)
    {
        // A loudspeaker.
        p.fillRect(QRect(rc.left() + 1, cy - 1, 2, 3), colour);
        const QPoint aCone[] = {{rc.left() + 3, cy - 1},
                                {rc.left() + 5, rc.top() + 1},
                                {rc.left() + 5, rc.bottom() - 1},
                                {rc.left() + 3, cy + 1}};
        p.setBrush(colour);
        p.drawPolygon(aCone, int(std::size(aCone)));
        p.drawLine(rc.right() - 1, rc.top() + 2, rc.right() - 1, rc.bottom() - 2);
    }
    else
    {
        p.drawLine(rc.left() + 1, rc.top() + 2, rc.right() - 1, rc.top() + 2);
        p.drawLine(rc.left() + 1, rc.top() + 4, rc.right() - 1, rc.top() + 4);
        p.drawLine(rc.left() + 1, rc.top() + 6, rc.right() - 3, rc.top() + 6);
    }
    p.restore();
}

void CTimelinePainter::PaintFrameEvents()
{
    const CEventList& list = m_pContainer->GetEventList();
    for (int nPass = 0; nPass < 2; ++nPass)
    {
        for (POSITION pos = list.GetChildren().GetHeadPosition(); pos;)
        {
            const POSITION posEvent = pos;
            CEventObj* e = list.GetNextItem(pos);
            if (!e->IsFrameEvent() || e->GetFrame() < 0)
            {
                continue;
            }
            const bool bSelected = list.IsPositionSelected(posEvent);
            if (bSelected != (nPass == 1))
            {
                continue;
            }
            const QRect rcCell = c.GetCellsRect(0, e->GetFrame(), 1).adjusted(0, 0, 1, -1);
            if (bSelected)
            {
                Fill(rcCell, highlight);
            }
            Fill(rcCell.adjusted(1, 1, -1, -1), window);
            const QStringList& aLabels = e->GetDeclaredLabels();
            QRect rcLabel;
            // Show Frame Labels off hides the label boxes; the frame's script icons stay.
            if (!aLabels.isEmpty() && c.m_bShowFrameLabels)
            {
                const QString str = aLabels.join(QLatin1Char(';'));
                const int w = p.fontMetrics().horizontalAdvance(str) + 2;
                rcLabel = QRect(rcCell.x() + 1, rcCell.y(), w + 2, p.fontMetrics().height());
            }
            // Stacked upwards from the cell's bottom: preload, sound, jump, stop.
            std::vector<int> aIcons;
            if (e->PreloadsContent())
            {
                aIcons.push_back(3);
            }
            if (e->PlaysSound())
            {
                aIcons.push_back(4);
            }
            if (e->HasSecondMarker())
            {
                aIcons.push_back(2);
            }
            if (e->HasFirstMarker())
            {
                aIcons.push_back(1);
            }
            if (aIcons.empty())
            {
                aIcons.push_back(0);
            }
            int y = Bottom(rcCell) - 9;
            for (int nIcon : aIcons)
            {
                if (y < rcCell.y() || (!rcLabel.isEmpty() && y < Bottom(rcLabel) && nIcon != aIcons.front()))
                {
                    break;
                }
                DrawEventIcon(QRect(rcCell.x() + 1, y, 8, 8), nIcon, windowText);
                y -= 8;
            }
            if (!rcLabel.isEmpty())
            {
                const QRect rcBox = rcLabel.translated(1, -1);
                Fill(rcBox, windowText);
                Fill(rcBox.adjusted(1, 1, -1, -1), bSelected ? highlight : window);
                p.setPen(bSelected ? highlightText : windowText);
                p.drawText(rcBox.adjusted(2, 1, 0, -1), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                           aLabels.join(QLatin1Char(';')));
            }
        }
    }
}

void CTimelinePainter::PaintRange(int nRow)
{
    const int a = m_pContainer->GetFrameSelectionStart();
    const int b = m_pContainer->GetFrameSelectionEnd();
    if (a < 0)
    {
        return;
    }
    const int nFirst = std::min(a, b);
    const int nLast = std::max(a, b);
    for (int f = nFirst; f <= nLast; ++f)
    {
        const QRect rc = c.GetCellsRect(nRow, f, 1);
        Fill(rc.adjusted(1, 1, -1, -1), highlightText);
        Fill(rc.adjusted(2, 2, -2, -2), highlight);
    }
    const int nCount = nLast - nFirst + 1;
    const QRect rc = c.GetCellsRect(nRow, nFirst + nCount / 2, 1);
    const QString str = QString::number(nCount);
    const int w = p.fontMetrics().horizontalAdvance(str);
    const QRect rcText(rc.center().x() - w / 2, rc.y() + 2, w, rc.height() - 4);
    Fill(rcText, highlight);
    p.setPen(highlightText);
    p.drawText(rcText, Qt::AlignCenter | Qt::TextDontClip, str);
}

void CTimelinePainter::PaintEffectBars()
{
    const QRect rcFrames = c.GetFramesRect();
    const bool bRow0Selected = !m_pContainer->GetFirstSelectedChild();
    const int nRows = c.GetChildCount();
    for (int nRow = c.GetFirstVisibleRow() + 1; nRow <= nRows; ++nRow)
    {
        if (c.YFromRow(nRow) >= Bottom(rcFrames))
        {
            break;
        }
        CBrivoObj* pObject = c.GetRowObject(nRow);
        CSymbolObj* pSymbol = AsSymbol(pObject);
        if (!pSymbol)
        {
            continue;
        }
        const bool bRowSelected = m_pContainer->IsChildSelected(pObject);
        const CEffectList& list = pSymbol->GetEffectList();
        int nSoundStart = 0;
        for (POSITION pos = list.GetChildren().GetHeadPosition(); pos;)
        {
            const POSITION posEffect = pos;
            const CEffectObj* e = list.GetNextItem(pos);
            // The sound starts with the first effect and again at each effect that restarts it.
            if (posEffect == list.GetChildren().GetHeadPosition() || e->IsAudioRestart())
            {
                nSoundStart = e->GetStartFrame();
            }
            const bool bSelected = bRowSelected && list.IsPositionSelected(posEffect);
            if (bSelected)
            {
                DrawEffectBar(e, nRow, highlight, highlightText, key, waveCurrent, bRowSelected, nSoundStart);
            }
            else
            {
                DrawEffectBar(e, nRow, EffectBarColour(*e, window), EffectBarTextColour(*e, windowText), key,
                              wave, bRowSelected, nSoundStart);
            }
        }
        if (bRowSelected || bRow0Selected)
        {
            PaintRange(nRow);
        }
    }
}

void CTimelinePainter::DrawEffectBarSound(const CEffectObj* pEffect, int nRow, const QRect& rcBar,
                                          const QColor& fill, const QColor& waveColour, int nSoundStart)
{
    const STimelineSound sound = GetRowSound(c.GetRowObject(nRow), m_dFrameRate);
    const int nOffset = pEffect->GetStartFrame() - nSoundStart;
    if (!sound.pStream || sound.bTargetable || nOffset >= sound.nLength)
    {
        return;
    }
    const int nPlayed = std::min(pEffect->GetFrameCount(), sound.nLength - nOffset);
    Fill(c.GetCellsRect(nRow, pEffect->GetStartFrame(), nPlayed), SoundTint(fill));
    if (c.m_bShowWaveforms && sound.pSource)
    {
        DrawEffectWaveform(p, rcBar, sound, *pEffect, nSoundStart, m_dFrameRate, waveColour);
    }
}

void CTimelinePainter::DrawEffectBar(const CEffectObj* pEffect, int nRow, const QColor& fill,
                                     const QColor& text, const QColor& keyColour, const QColor& waveColour,
                                     bool bRowSelected, int nSoundStart)
{
    const int nCount = pEffect->GetFrameCount();
    if (nCount == 0)
    {
        return;
    }
    const QRect rcBar = c.GetCellsRect(nRow, pEffect->GetStartFrame(), nCount);
    Fill(rcBar, fill);
    if (!pEffect->IsHide())
    {
        DrawEffectBarSound(pEffect, nRow, rcBar, fill, waveColour, nSoundStart);
    }
    Frame(rcBar, windowText);
    QRect rcIn = rcBar.adjusted(nCount == 1 ? 1 : 2, 1, nCount == 1 ? -1 : -2, -1);
    const int fw = c.m_nFrameWidth;
    const int d = std::min(fw - 2, rcIn.height() / 2);
    if (KeyframeFrameOf(*pEffect) == pEffect->GetLastFrame() && d > 0)
    {
        const bool bKey =
            m_bPreview && m_pContainer->GetCurrentFrame() == pEffect->GetLastFrame() && bRowSelected;
        p.save();
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.setBrush(bKey ? keyColour : text);
        p.drawEllipse(QRect(Right(rcIn) - d, rcIn.y(), d, d));
        p.restore();
    }
    if (nCount == 1 && (pEffect->IsShow() || pEffect->IsHide()))
    {
        // A one-frame Place or Remove shows its state mark only.
        rcIn.setTop(rcIn.y() + d + 1);
        p.setPen(text);
        const QRect rcMark(rcIn.x(), rcIn.y(), std::min(rcIn.width(), rcIn.height()),
                           std::min(rcIn.width(), rcIn.height()));
        if (pEffect->IsHide())
        {
            p.drawLine(rcMark.topLeft(), rcMark.bottomRight());
            p.drawLine(rcMark.topRight(), rcMark.bottomLeft());
        }
        else
        {
            p.drawRect(rcMark.adjusted(0, 0, -1, -1));
        }
        return;
    }
    const QString strName = EffectDisplayName(*pEffect);
    QString str = QStringLiteral("%1 (%2)").arg(strName).arg(nCount);
    const QFontMetrics fm = p.fontMetrics();
    if (DynamicDowncast<CEffectTransform>(pEffect))
    {
        if (rcIn.width() - fm.horizontalAdvance(str) < fw)
        {
            str = QStringLiteral("(%1)").arg(nCount);
            if (rcIn.width() - fm.horizontalAdvance(str) < fw)
            {
                str.clear();
            }
        }
    }
    int xAfter = rcIn.x();
    if (!str.isEmpty())
    {
        const QString strShown = fm.elidedText(str, Qt::ElideRight, rcIn.width());
        p.setPen(text);
        p.drawText(rcIn, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, strShown);
        xAfter = rcIn.x() + fm.horizontalAdvance(strShown) + 2;
    }
    const int b = Right(rcIn) - fw;
    if (nCount > 1 && xAfter < b)
    {
        const int h = rcIn.height() / 4;
        const int y = rcIn.y() + rcIn.height() / 4;
        p.setPen(text);
        p.drawLine(xAfter, y, b, y);
        p.drawLine(b - h + 1, y - h + 1, b, y);
        p.drawLine(b, y, b - h, y + h);
    }
}
