#include "stage/ui/StageRuler.h"

#include <cmath>

#include <QMouseEvent>
#include <QPainter>

#include "foundation/StringTable.h"
#include "stage/StringIds.h"
#include "stage/ui/ViewWnd.h"

namespace
{
const QColor kMarkerColor(153, 0, 0);

// A raised soft edge around the rectangle.
void DrawRaised(QPainter& p, const QRect& rc, const QPalette& palette)
{
    p.fillRect(rc, palette.color(QPalette::Button));
    p.setPen(palette.color(QPalette::Light));
    p.drawLine(rc.topLeft(), rc.topRight());
    p.drawLine(rc.topLeft(), rc.bottomLeft());
    p.setPen(palette.color(QPalette::Mid));
    p.drawLine(rc.bottomLeft(), rc.bottomRight());
    p.drawLine(rc.topRight(), rc.bottomRight());
}
} // namespace

CStageRuler::CStageRuler(CViewWnd* pView, bool bLeft)
    : QWidget(pView)
    , m_pView(pView)
    , m_bLeft(bLeft)
{
    setToolTip(LoadResString(IDS_RULER_TIP));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    setFont(font);
}

CStageRuler::STicks CStageRuler::TicksFor(double dAlong, double dAcross)
{
    const double w = std::round(std::fabs(dAlong)), h = std::round(std::fabs(dAcross));
    long long o = 2;
    while (3 * o <= w && 3 * o <= h)
    {
        o *= 10;
    }
    STicks t;
    t.nMinor = int(o / 2);
    t.nMedium = o < 20 ? 20 : int(o);
    t.nLabel = o * 5 / 20 < 1 ? 20 : int(o * 5 / 20 * 20);
    return t;
}

QPoint CStageRuler::ToClient(const QPoint& pt) const
{
    return pt + pos() - m_pView->viewport()->pos();
}

void CStageRuler::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int nThickness = m_pView->GetRulerThickness();
    QRect strip = rect();
    if (m_bLeft)
    {
        // The corner square above the left ruler.
        DrawRaised(p, QRect(0, 0, width(), nThickness), palette());
        strip.setTop(nThickness);
    }
    DrawRaised(p, strip, palette());
    CMatrix3* m = m_pView->GetViewMatrix();
    if (!m)
    {
        return;
    }
    // The model area the strip covers when placed at the client origin.
    const int nAlong = m_bLeft ? strip.height() : strip.width();
    const int nAcross = (m_bLeft ? strip.width() : strip.height()) - 2;
    const CDoublePoint a = m->InverseTransformPoint(CDoublePoint(0, 0));
    const CDoublePoint b = m->InverseTransformPoint(m_bLeft ? CDoublePoint(nAcross * 20.0, nAlong * 20.0)
                                                            : CDoublePoint(nAlong * 20.0, nAcross * 20.0));
    const double dFrom = m_bLeft ? std::min(a.y, b.y) : std::min(a.x, b.x);
    const double dTo = m_bLeft ? std::max(a.y, b.y) : std::max(a.x, b.x);
    const STicks t = TicksFor(dTo - dFrom, m_bLeft ? b.x - a.x : b.y - a.y);
    m_pView->SetTickSpacing(m_bLeft, t.nMinor);

    p.setPen(palette().color(QPalette::ButtonText));
    p.setClipRect(strip.adjusted(m_bLeft ? 1 : 0, m_bLeft ? 0 : 1, m_bLeft ? -1 : 0, m_bLeft ? 0 : -1));
    const double dStart = std::floor(dFrom / t.nMinor) * t.nMinor;
    const double dEnd = std::ceil(dTo / t.nMinor) * t.nMinor;
    const QFontMetrics metrics(font());
    for (double d = dStart; d < dEnd; d += t.nMinor)
    {
        const CDoublePoint q = m->TransformPoint(m_bLeft ? CDoublePoint(a.x, d) : CDoublePoint(d, a.y));
        const int nAt = int(std::lround((m_bLeft ? q.y : q.x) / 20)) + (m_bLeft ? strip.top() : strip.left());
        const long long n = std::llround(d);
        int nTick = 0;
        if (n % t.nLabel == 0)
        {
            nTick = m_bLeft ? 5 : 6;
            const QString strLabel = QString::number(std::llround(n / 20.0));
            const int nWidth = metrics.horizontalAdvance(strLabel);
            if (m_bLeft)
            {
                p.save();
                p.translate(2 + metrics.ascent(), nAt + nWidth / 2);
                p.rotate(-90);
                p.drawText(0, 0, strLabel);
                p.restore();
            }
            else
            {
                const QRect rcText(nAt - nWidth / 2, strip.bottom() - 11 - metrics.height() / 2, nWidth,
                                   metrics.height());
                p.drawText(rcText, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, strLabel);
            }
        }
        else if (n % t.nMedium == 0)
        {
            nTick = 5;
        }
        else if (n % t.nMinor == 0)
        {
            nTick = 2;
        }
        if (nTick == 0)
        {
            continue;
        }
        if (m_bLeft)
        {
            p.drawLine(strip.right(), nAt, strip.right() - nTick, nAt);
        }
        else
        {
            p.drawLine(nAt, strip.bottom(), nAt, strip.bottom() - nTick);
        }
    }
    // The pointer's place.
    const QPoint ptr = m_pView->GetPointerMarker();
    if (ptr.x() >= 0)
    {
        p.setPen(kMarkerColor);
        if (m_bLeft)
        {
            const int y = ptr.y() + m_pView->viewport()->pos().y() - pos().y();
            p.drawLine(strip.left(), y, strip.right(), y);
        }
        else
        {
            const int x = ptr.x() + m_pView->viewport()->pos().x() - pos().x();
            p.drawLine(x, strip.top(), x, strip.bottom());
        }
    }
}

void CStageRuler::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
    {
        return;
    }
    m_bPressed = true;
    // A guide from the top ruler lies across the stage, one from the left ruler upright.
    setCursor(m_bLeft ? Qt::SplitHCursor : Qt::SplitVCursor);
    m_pView->BeginRulerGuide(m_bLeft ? 2 : 1);
}

void CStageRuler::mouseMoveEvent(QMouseEvent* e)
{
    if (!m_bPressed || !(e->buttons() & Qt::LeftButton))
    {
        return;
    }
    const QPoint pt = ToClient(e->position().toPoint());
    const bool bShift = (e->modifiers() & Qt::ShiftModifier) != 0;
    if (m_pView->GetGuideDragKind() != 0)
    {
        if (m_pView->viewport()->rect().contains(pt))
        {
            m_pView->DropNewGuide(pt, bShift); // the guide comes out of the ruler
        }
        return;
    }
    if (m_pView->GetDraggedGuide() >= 0)
    {
        m_pView->MoveGuide(m_pView->GetDraggedGuide(), m_pView->IsDraggedGuideGlobal(), pt, bShift);
    }
}

void CStageRuler::mouseReleaseEvent(QMouseEvent* e)
{
    if (!m_bPressed || e->button() != Qt::LeftButton)
    {
        return;
    }
    m_bPressed = false;
    unsetCursor();
    const QPoint pt = ToClient(e->position().toPoint());
    const bool bShift = (e->modifiers() & Qt::ShiftModifier) != 0;
    if (m_pView->GetGuideDragKind() != 0)
    {
        m_pView->ClickRuler(pt, bShift);
        return;
    }
    if (m_pView->GetDraggedGuide() >= 0 && !m_pView->viewport()->rect().contains(pt))
    {
        m_pView->DeleteDraggedGuide(); // dragged back onto a ruler
    }
    m_pView->EndGuideDrag();
}
