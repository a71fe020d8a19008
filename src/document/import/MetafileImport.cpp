// Windows and enhanced metafiles inserted as vector drawings: our metafile player draws the records
// with a painter whose engine records each filled or stroked path as a shape, with the brush's colour
// as its fill and the pen's colour and width as its outline. Text becomes a text object in the font,
// size, weight, slant and colour it was drawn with, or, when asked, the outlines of its glyphs; a
// picture becomes a rectangle filled with it. What the drawing's clip regions and paths hide is cut
// away: fills keep the part of their area inside the clip, outlines the parts of their lines inside
// it, and a text or picture wholly outside it is left out. The objects go into a group named after the
// file, which an only child replaces.
#include <algorithm>
#include <cmath>

#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>

#include "FileImport.h"
#include "ImportOptions.h"
#include "document/DocObj.h"
#include "document/StringIds.h"
#include "foundation/Color.h"
#include "foundation/StringTable.h"
#include "images/BitsCore.h"
#include "images/EMFObj.h"
#include "images/MetafilePlayer.h"
#include "media/StringIds.h"
#include "model/timeline/SceneObj.h"
#include "shapes/LineStyle.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/fills/FillSolid.h"
#include "shapes/object/GraphicObj.h"
#include "text/TextObj.h"

namespace
{
// Drawings larger than this many shapes are cut there: no real drawing comes near it.
constexpr int kMaxShapes = 100000;

CColor ColorOf(const QColor& c)
{
    return CColor(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()), uint8_t(c.alpha()));
}

// Twice the signed area of a closed polygon; positive when it turns as AddRectangle's outline does
// (right, down, left, up), which has its inside on the side of its edges' second fill.
double TwiceSignedArea(const QPolygonF& polygon)
{
    double d = 0;
    for (qsizetype i = 0, n = polygon.size(); i < n; ++i)
    {
        const QPointF& a = polygon[i];
        const QPointF& b = polygon[(i + 1) % n];
        d += a.x() * b.y() - b.x() * a.y();
    }
    return d;
}

// Where the segment a-b crosses the segment c-d, as the parameter along a-b; none when they are
// parallel or miss each other.
bool CrossingOf(const QPointF& a, const QPointF& b, const QPointF& c, const QPointF& d, double& t)
{
    const QPointF r = b - a, q = d - c;
    const double dDenominator = r.x() * q.y() - r.y() * q.x();
    if (std::abs(dDenominator) < 1e-12)
    {
        return false;
    }
    const QPointF ac = c - a;
    t = (ac.x() * q.y() - ac.y() * q.x()) / dDenominator;
    const double u = (ac.x() * r.y() - ac.y() * r.x()) / dDenominator;
    return t > 0 && t < 1 && u >= 0 && u <= 1;
}

// The parts of a path's lines that lie inside the clip, as open figures: each segment is cut where it
// crosses the clip's outline and its pieces whose middle is inside are kept.
QPainterPath LinesInside(const QPainterPath& path, const QPainterPath& clip)
{
    const QList<QPolygonF> aClip = clip.toSubpathPolygons();
    QPainterPath result;
    for (const QPolygonF& line : path.toSubpathPolygons())
    {
        bool bOpen = false; // the last kept piece ends where the next one starts
        for (qsizetype i = 0; i + 1 < line.size(); ++i)
        {
            const QPointF a = line[i], b = line[i + 1];
            const QRectF box = QRectF(a, b).normalized();
            std::vector<double> aCuts{0.0, 1.0};
            for (const QPolygonF& outline : aClip)
            {
                for (qsizetype k = 0, n = outline.size(); k < n; ++k)
                {
                    const QPointF c = outline[k], d = outline[(k + 1) % n];
                    double t = 0;
                    if (std::max(c.x(), d.x()) >= box.left() && std::min(c.x(), d.x()) <= box.right() &&
                        std::max(c.y(), d.y()) >= box.top() && std::min(c.y(), d.y()) <= box.bottom() &&
                        CrossingOf(a, b, c, d, t))
                    {
                        aCuts.push_back(t);
                    }
                }
            }
            std::sort(aCuts.begin(), aCuts.end());
            for (size_t k = 0; k + 1 < aCuts.size(); ++k)
            {
                const double t0 = aCuts[k], t1 = aCuts[k + 1];
                if (t1 - t0 < 1e-9)
                {
                    continue;
                }
                const QPointF from = a + (b - a) * t0, to = a + (b - a) * t1;
                if (!clip.contains(a + (b - a) * ((t0 + t1) / 2)))
                {
                    bOpen = false;
                    continue;
                }
                if (!bOpen)
                {
                    result.moveTo(from);
                }
                result.lineTo(to);
                bOpen = true;
            }
        }
    }
    return result;
}

class CShapeRecorder : public QPaintEngine
{
public:
    CShapeRecorder(CDocObj* pDoc, CSymbolObj* pGroup, bool bTextAsShape)
        : QPaintEngine(AllFeatures)
        , m_pDoc(pDoc)
        , m_pGroup(pGroup)
        , m_bTextAsShape(bTextAsShape)
    {
    }
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& change) override
    {
        const DirtyFlags flags = change.state();
        if (flags & (DirtyClipPath | DirtyClipRegion))
        {
            QPainterPath area;
            if (flags & DirtyClipPath)
            {
                area = change.clipPath();
            }
            else
            {
                area.addRegion(change.clipRegion());
            }
            // The painter hands each clip over in the units of the transform it was set under.
            area = change.transform().map(area);
            switch (change.clipOperation())
            {
            case Qt::NoClip:
                m_bClip = false;
                m_clip = QPainterPath();
                break;
            case Qt::ReplaceClip:
                m_bClip = true;
                m_clip = area;
                break;
            case Qt::IntersectClip:
                m_clip = m_bClip ? m_clip.intersected(area) : area;
                m_bClip = true;
                break;
            }
        }
        if ((flags & DirtyClipEnabled) && !change.isClipEnabled())
        {
            m_bClip = false;
            m_clip = QPainterPath();
        }
    }
    Type type() const override { return User; }
    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override
    {
        RecordPicture(r, pm.toImage(), sr);
    }
    void drawImage(const QRectF& r, const QImage& image, const QRectF& sr, Qt::ImageConversionFlags) override
    {
        RecordPicture(r, image, sr);
    }
    void drawPath(const QPainterPath& path) override { Record(path, true); }
    void drawPolygon(const QPointF* pPoints, int nCount, PolygonDrawMode mode) override
    {
        QPainterPath path;
        if (nCount <= 0)
        {
            return;
        }
        path.moveTo(pPoints[0]);
        for (int i = 1; i < nCount; ++i)
        {
            path.lineTo(pPoints[i]);
        }
        if (mode != PolylineMode)
        {
            path.closeSubpath();
        }
        path.setFillRule(mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
        Record(path, mode != PolylineMode);
    }
    void drawTextItem(const QPointF& pt, const QTextItem& item) override
    {
        if (m_bTextAsShape)
        {
            // The glyphs' outlines, filled with the text colour, reach drawPath.
            QPaintEngine::drawTextItem(pt, item);
            return;
        }
        RecordText(pt, item);
    }
    int GetShapeCount() const { return m_nShapes; }

private:
    // A text object standing where the text was drawn: its first letter on the drawn baseline origin,
    // turned as the text was, its size the font's pixel size taken through the drawing's scale.
    void RecordText(const QPointF& ptBaseline, const QTextItem& item)
    {
        const QString strText = item.text();
        if (strText.trimmed().isEmpty() || m_nShapes >= kMaxShapes)
        {
            return;
        }
        const QTransform& t = state->transform();
        const double dLength = std::hypot(t.m11(), t.m12());
        if (!(dLength > 0) || !std::isfinite(dLength))
        {
            return;
        }
        const QFont font = item.font();
        if (m_bClip)
        {
            const QFontMetricsF metrics(font);
            const QRectF box(ptBaseline.x(), ptBaseline.y() - metrics.ascent(),
                             metrics.horizontalAdvance(strText), metrics.ascent() + metrics.descent());
            if (!m_clip.intersects(t.mapRect(box)))
            {
                return;
            }
        }
        const int nFontPixels = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
        // The transform takes the drawing's units to twips; a text's size is in pixels.
        const double dScale = std::sqrt(std::abs(t.determinant()));
        const int nSize = int(std::clamp(std::lround(nFontPixels * dScale / 20.0), 1L, 2000L));
        auto* pText = new CTextObj(strText, m_pGroup);
        const int n = int(pText->GetText().size());
        pText->SetFontFaceInRange(0, n, font.family());
        pText->SetBoldInRange(0, n, font.weight() >= QFont::Bold);
        pText->SetItalicInRange(0, n, font.italic());
        pText->SetFontSizeInRange(0, n, nSize);
        pText->SetColorInRange(0, n, ColorOf(state->pen().color()));
        pText->RefreshLayout();
        QPoint letter(0, 0);
        pText->GetFirstGlyphPosition(letter);
        const QPointF origin = t.map(ptBaseline);
        const double c = t.m11() / dLength, sn = t.m12() / dLength;
        pText->SetLocalMatrix(CMatrix3(c, sn, 0, -sn, c, 0, origin.x() - (letter.x() * c - letter.y() * sn),
                                       origin.y() - (letter.x() * sn + letter.y() * c), 1));
        m_pGroup->AddChildHead(pText);
        ++m_nShapes;
    }

    // A picture drawn into a rectangle: a rectangle filled with the picture, 20 twips a pixel before the
    // rectangle's scale. A picture wholly hidden by the clip is left out.
    void RecordPicture(const QRectF& target, const QImage& image, const QRectF& source)
    {
        const QImage part = image.copy(source.toAlignedRect());
        if (part.isNull() || target.isEmpty() || m_nShapes >= kMaxShapes)
        {
            return;
        }
        const QRectF box = state->transform().mapRect(target);
        if (!box.isValid() || (m_bClip && !m_clip.intersects(box)))
        {
            return;
        }
        BitmapHandle bitmap(new CBitsJPEG(m_pDoc));
        bitmap->SetImage(part.convertToFormat(QImage::Format_ARGB32));
        auto* pLayer = new CShapeWithStyle;
        pLayer->SetBitmapRectangle(m_pDoc, bitmap.Get());
        auto* pShape = new CGraphicObj(m_pGroup);
        pShape->GetShapeCore().AddShapeWithStyle(pLayer);
        pShape->SetLocalMatrix(CMatrix3(box.width() / (20.0 * part.width()), 0, 0, 0,
                                        box.height() / (20.0 * part.height()), 0, box.center().x(),
                                        box.center().y(), 1));
        m_pGroup->AddChildHead(pShape);
        ++m_nShapes;
    }

    void Record(const QPainterPath& devicePath, bool bFillable)
    {
        const QPen pen = state->pen();
        const QBrush brush = state->brush();
        const bool bFill = bFillable && brush.style() != Qt::NoBrush && brush.color().alpha() != 0;
        const bool bLine = pen.style() != Qt::NoPen && pen.color().alpha() != 0;
        if ((!bFill && !bLine) || m_nShapes >= kMaxShapes || devicePath.isEmpty())
        {
            return;
        }
        const QTransform& t = state->transform();
        const QPainterPath path = t.map(devicePath);
        // Outside the clip nothing is drawn; a figure wholly inside it keeps its curves.
        QPainterPath filled, lines;
        const bool bClipped = m_bClip && !ContainsWhole(path);
        if (bClipped)
        {
            filled = bFill ? path.intersected(m_clip) : QPainterPath();
            lines = bLine ? LinesInside(path, m_clip) : QPainterPath();
            if (filled.isEmpty() && lines.isEmpty())
            {
                return;
            }
        }
        auto* pLayer = new CShapeWithStyle;
        const int nFill =
            bFill && !(bClipped && filled.isEmpty())
                ? pLayer->GetFills().AddStyle(new CFillSolid(m_pDoc, ColorOf(brush.color())), true)
                : 0;
        int nLine = 0;
        if (bLine && !(bClipped && lines.isEmpty()))
        {
            // A cosmetic or zero-width pen draws the thinnest line there is: a hairline.
            const double dScale = std::sqrt(std::abs(t.determinant()));
            const double dWidth = pen.isCosmetic() ? 0.0 : pen.widthF() * dScale;
            const uint32_t nArgb = uint32_t(pen.color().rgba());
            nLine = pLayer->GetLines().AddStyle(
                new CLineStyle(m_pDoc, nArgb, uint16_t(std::clamp(std::lround(dWidth), 0L, 0xFFFFL))), true);
        }
        if (!bClipped)
        {
            AddFigures(*pLayer, path, nLine, nFill);
        }
        else
        {
            AddFigures(*pLayer, filled, 0, nFill);
            AddFigures(*pLayer, lines, nLine, 0);
        }
        auto* pShape = new CGraphicObj(m_pGroup);
        pShape->GetShapeCore().AddShapeWithStyle(pLayer);
        pShape->Recenter();
        m_pGroup->AddChildHead(pShape);
        ++m_nShapes;
    }

    // Whether the clip leaves the path's whole box visible.
    bool ContainsWhole(const QPainterPath& path) const
    {
        const QRectF box = path.controlPointRect().adjusted(-0.5, -0.5, 0.5, 0.5);
        return m_clip.contains(box);
    }

    // The path's figures as edges of the layer, drawn with the line and, when given, filled.
    static void AddFigures(CShapeWithStyle& layer, const QPainterPath& path, int nLine, int nFill)
    {
        // Each figure's inside takes the fill on the side its edges face; a figure inside an odd
        // number of others is a hole under the even-odd rule and takes the fill outside.
        const QList<QPolygonF> aFigures = nFill ? path.toSubpathPolygons() : QList<QPolygonF>();
        int nFigure = -1;
        int nFill0 = 0, nFill1 = 0;
        for (int i = 0; i < path.elementCount(); ++i)
        {
            const QPainterPath::Element e = path.elementAt(i);
            const QPoint end(int(std::lround(e.x)), int(std::lround(e.y)));
            if (e.type == QPainterPath::MoveToElement)
            {
                ++nFigure;
                nFill0 = nFill1 = 0;
                if (nFill && nFigure < aFigures.size())
                {
                    const QPolygonF& figure = aFigures[nFigure];
                    int nAround = 0;
                    for (qsizetype k = 0; k < aFigures.size() && !figure.isEmpty(); ++k)
                    {
                        if (k != nFigure && aFigures[k].containsPoint(figure.first(), Qt::OddEvenFill))
                        {
                            ++nAround;
                        }
                    }
                    const bool bHole = path.fillRule() == Qt::OddEvenFill && (nAround % 2) == 1;
                    const bool bInsideOnSecond = TwiceSignedArea(figure) > 0;
                    (bInsideOnSecond != bHole ? nFill1 : nFill0) = nFill;
                }
                layer.AddMoveTo(end.x(), end.y());
            }
            else if (e.type == QPainterPath::LineToElement)
            {
                layer.AddEdge(end, nLine, nFill0, nFill1);
            }
            else if (e.type == QPainterPath::CurveToElement && i + 2 < path.elementCount())
            {
                const QPainterPath::Element c2 = path.elementAt(i + 1), to = path.elementAt(i + 2);
                layer.AddCubicEdge(QPoint(int(std::lround(to.x)), int(std::lround(to.y))), end,
                                   QPoint(int(std::lround(c2.x)), int(std::lround(c2.y))), nLine, nFill0,
                                   nFill1);
                i += 2;
            }
        }
    }

    CDocObj* m_pDoc;
    CSymbolObj* m_pGroup;
    bool m_bTextAsShape;
    int m_nShapes = 0;
    bool m_bClip = false;
    QPainterPath m_clip; // in twips, as the shapes are
};

// A paint device of the drawing's size whose painter records shapes.
class CShapeRecordingDevice : public QPaintDevice
{
public:
    CShapeRecordingDevice(CShapeRecorder& engine, const QSize& size)
        : m_engine(engine)
        , m_size(size)
    {
    }
    QPaintEngine* paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric)
        {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    CShapeRecorder& m_engine;
    QSize m_size;
};
} // namespace

int ConvertMetafileToShapes(CDocObj* pDoc, const SMetafile& metafile, CSymbolObj* pGroup, bool bTextAsShape)
{
    const QRectF window = metafile::WindowOf(metafile);
    if (!window.isValid() || window.width() > 1e6 || window.height() > 1e6)
    {
        return 0;
    }
    CShapeRecorder engine(pDoc, pGroup, bTextAsShape);
    // The records' logical units are drawn as pixels: 20 twips each.
    CShapeRecordingDevice device(
        engine, QSize(int(std::ceil(window.width())) + 1, int(std::ceil(window.height())) + 1));
    QPainter painter(&device);
    painter.setTransform(QTransform::fromTranslate(-window.left(), -window.top()) *
                         QTransform::fromScale(20, 20));
    metafile::Play(painter, metafile);
    painter.end();
    return engine.GetShapeCount();
}

CSymbolObj* DissolveSingleShapeGroup(CSymbolObj* pGroup)
{
    auto* pOnly = pGroup->GetChildCount() == 1 ? AsSymbol(pGroup->GetChildren().GetHead()) : nullptr;
    if (!pOnly)
    {
        return pGroup;
    }
    pGroup->RemoveChildAt(pGroup->GetChildren().GetHeadPosition());
    pOnly->SetParent(pGroup->GetParent());
    pOnly->SetLocalMatrix(pOnly->GetLocalMatrix().Multiplied(pGroup->GetLocalMatrix()));
    if (!pGroup->GetName().isEmpty())
    {
        pOnly->SetName(pGroup->GetName());
    }
    CBrivoObj::DeleteObject(pGroup);
    CBrivoObj::FlushPendingDeletes();
    return pOnly;
}

namespace
{
const QString kEmfSection = QStringLiteral("InsertEMF");

// Into the library a drawing always goes as one shape, without a question.
bool ChooseMetafileOptions(bool bToLibrary, SMetafileImportOptions& o)
{
    if (bToLibrary)
    {
        o = {true, true, true, false};
        return true;
    }
    SMetafileImportOptions& kept = KeptMetafileImportOptions();
    ReadProfileFlags(kEmfSection, {{"MergeAsOneShape", kept.bMergeAsOneShape},
                                   {"TextAsShape", kept.bTextAsShape},
                                   {"NewScene", kept.bNewScene}});
    o = kept;
    IImportOptionsChooser* pChooser = GetImportOptionsChooser();
    if (!pChooser)
    {
        return true;
    }
    o.bShowNewScene = true;
    if (!pChooser->ChooseMetafileOptions(o))
    {
        return false;
    }
    kept = o;
    WriteProfileFlags(kEmfSection, {{"MergeAsOneShape", kept.bMergeAsOneShape},
                                    {"TextAsShape", kept.bTextAsShape},
                                    {"NewScene", kept.bNewScene}});
    return true;
}

void DeleteDetached(CBrivoObj* p)
{
    if (p)
    {
        CBrivoObj::DeleteObject(p);
        CBrivoObj::FlushPendingDeletes();
    }
}
} // namespace

CBrivoObj* CDocObj::InsertMetafile(const QString& strPath, bool bToLibrary, int& nResult)
{
    nResult = IDS_FILE_NOT_SUPPORTED;
    SMetafileImportOptions o;
    if (!ChooseMetafileOptions(bToLibrary, o))
    {
        nResult = IDS_INSERT_CANCELLED;
        return nullptr;
    }
    const QString strFull = ResolveInsertPath(strPath, QStringLiteral(".emf"));
    const QString strName = QFileInfo(strFull).completeBaseName();
    CSymbolObj* pTarget = o.bNewScene ? nullptr : GetInsertTarget();
    if (!o.bNewScene && !pTarget)
    {
        return nullptr;
    }
    CEMFObj loader;
    const SMetafile* pMetafile = loader.LoadEnhancedMetafile(strFull);
    if (!pMetafile)
    {
        pMetafile = loader.LoadWindowsMetafile(strFull);
    }
    if (!pMetafile)
    {
        return nullptr;
    }
    CSceneObj* pScene = nullptr;
    if (o.bNewScene)
    {
        pScene = new CSceneObj(this);
        pScene->SetName(strName);
    }
    auto* pGroup = new CSymbolObj(pScene ? static_cast<CSymbolObj*>(pScene) : pTarget);
    pGroup->SetName(strName);
    if (ConvertMetafileToShapes(this, *pMetafile, pGroup, o.bTextAsShape) == 0)
    {
        DeleteDetached(pGroup);
        DeleteDetached(pScene);
        return nullptr;
    }
    pGroup->OnTransformChanged();
    if (o.bMergeAsOneShape && pGroup->GetChildCount() > 1)
    {
        pGroup->SelectAllChildren(true);
        pGroup->MergeSelectionIntoShape(false);
    }
    CSymbolObj* pResult = DissolveSingleShapeGroup(pGroup);
    if (pScene)
    {
        // The drawing's objects lie directly in the new scene, at the stage's top-left corner.
        AnnounceChange(FormatResString(IDS_INSERT_EMF_DRAWING, {strFull}), false, 0);
        pResult->SetReferenceAnchor(1, false);
        pResult->SetPosition(CDoublePoint(0, 0));
        pScene->AddChildHead(pResult);
        if (pResult == pGroup)
        {
            pGroup->Ungroup(nullptr, nullptr);
            CBrivoObj::FlushPendingDeletes();
        }
        AddChildTail(pScene);
        SelectOnlyChild(pScene);
        return pScene;
    }
    if (pResult == pGroup && !o.bMergeAsOneShape)
    {
        pGroup->SetExpanded(false);
    }
    if (bToLibrary)
    {
        return AddNewSymbolToLibrary(pResult);
    }
    pTarget->InsertObject(pResult, false);
    return pResult;
}
