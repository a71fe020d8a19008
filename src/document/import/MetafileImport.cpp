// Windows and enhanced metafiles inserted as vector drawings: our metafile player draws the records
// with a painter whose engine records each filled or stroked path as a shape, with the brush's colour
// as its fill and the pen's colour and width as its outline. Text becomes a text object in the font,
// size, weight, slant and colour it was drawn with, or, when asked, the outlines of its glyphs. The
// objects go into a group named after the file, which an only child replaces.
#include <cmath>

#include <QFileInfo>
#include <QFontInfo>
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
    void updateState(const QPaintEngineState&) override {}
    Type type() const override { return User; }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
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
        auto* pLayer = new CShapeWithStyle;
        const int nFill =
            bFill ? pLayer->GetFills().AddStyle(new CFillSolid(m_pDoc, ColorOf(brush.color())), true) : 0;
        int nLine = 0;
        if (bLine)
        {
            // A cosmetic or zero-width pen draws the thinnest line there is: a hairline.
            const double dScale = std::sqrt(std::abs(t.determinant()));
            const double dWidth = pen.isCosmetic() ? 0.0 : pen.widthF() * dScale;
            const uint32_t nArgb = uint32_t(pen.color().rgba());
            nLine = pLayer->GetLines().AddStyle(
                new CLineStyle(m_pDoc, nArgb, uint16_t(std::clamp(std::lround(dWidth), 0L, 0xFFFFL))), true);
        }
        // Each figure's inside takes the fill on the side its edges face; a figure inside an odd
        // number of others is a hole under the even-odd rule and takes the fill outside.
        const QList<QPolygonF> aFigures = path.toSubpathPolygons();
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
                if (bFill && nFigure < aFigures.size())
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
                pLayer->AddMoveTo(end.x(), end.y());
            }
            else if (e.type == QPainterPath::LineToElement)
            {
                pLayer->AddEdge(end, nLine, nFill0, nFill1);
            }
            else if (e.type == QPainterPath::CurveToElement && i + 2 < path.elementCount())
            {
                const QPainterPath::Element c2 = path.elementAt(i + 1), to = path.elementAt(i + 2);
                pLayer->AddCubicEdge(QPoint(int(std::lround(to.x)), int(std::lround(to.y))), end,
                                     QPoint(int(std::lround(c2.x)), int(std::lround(c2.y))), nLine, nFill0,
                                     nFill1);
                i += 2;
            }
        }
        auto* pShape = new CGraphicObj(m_pGroup);
        pShape->GetShapeCore().AddShapeWithStyle(pLayer);
        pShape->Recenter();
        m_pGroup->AddChildHead(pShape);
        ++m_nShapes;
    }

    CDocObj* m_pDoc;
    CSymbolObj* m_pGroup;
    bool m_bTextAsShape;
    int m_nShapes = 0;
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
