#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "foundation/DrawContext.h"
#include "shapes/LineStyle.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/fills/FillGrad.h"
#include "shapes/fills/FillSolid.h"

namespace
{
// One layer with one fill and optionally one line.
struct SShape
{
    CShapeCore shape;
    CShapeWithStyle* pLayer = new CShapeWithStyle;
    SShape(CFillStyle* pFill, uint16_t nLineWidth)
    {
        shape.AddShapeWithStyle(pLayer);
        if (pFill)
        {
            pLayer->GetFills().AddStyle(pFill, true);
        }
        if (nLineWidth)
        {
            pLayer->GetLines().AddStyle(new CLineStyle(nullptr, 0xFF000000, nLineWidth), true);
        }
    }
};

QImage Paint(const CShapeCore& shape, uint32_t nBackground = 0xFFFFFFFF)
{
    QImage image(60, 60, QImage::Format_RGB32);
    image.fill(nBackground);
    QPainter painter(&image);
    shape.DrawFilled(painter, CMatrix3(), nullptr, nBackground);
    return image;
}

// Records what an outline drawing does.
class CRecordingContext : public CDrawContext
{
public:
    CRecordingContext()
        : CDrawContext(nullptr)
    {
    }
    void MoveTo(const QPoint& pt) override
    {
        m_aCalls.push_back("M" + std::to_string(pt.x()) + "," + std::to_string(pt.y()));
        CDrawContext::MoveTo(pt);
    }
    void LineTo(const QPoint& pt) override
    {
        m_aCalls.push_back("L" + std::to_string(pt.x()) + "," + std::to_string(pt.y()));
        m_ptCurrent = pt;
    }
    std::vector<std::string> m_aCalls;
};
} // namespace

TEST(CShapeCoreDraw, TranslucentSolidFillsAreCompositedOverTheBackground)
{
    for (const uint8_t nAlpha : {uint8_t(128), uint8_t(0)})
    {
        SCOPED_TRACE(int(nAlpha));
        SShape s(new CFillSolid(nullptr, CColor(255, 0, 0, nAlpha)), 0);
        s.pLayer->AddRectangle(200, 200, 1000, 1000, 0, 1, 0);
        const QImage image = Paint(s.shape);
        EXPECT_EQ(QColor(image.pixel(30, 30)), nAlpha == 128 ? QColor(255, 127, 127) : QColor(255, 255, 255));
        EXPECT_EQ(QColor(image.pixel(5, 5)), QColor(255, 255, 255));
    }
}

TEST(CShapeCoreDraw, GradientFillsPaintThemselves)
{
    const CColor colors[2] = {CColor(255, 0, 0, 255), CColor(0, 0, 255, 255)};
    const uint8_t ratios[2] = {0, 255};
    CMatrix3 m;
    m.SetScales(1000.0 / 32768.0, 1000.0 / 32768.0);
    m.SetTranslation(CDoublePoint(500, 500));
    SShape s(new CFillGrad(nullptr, false, colors, ratios, 2, m), 0);
    s.pLayer->AddRectangle(0, 0, 1000, 1000, 0, 1, 0);
    const QImage image = Paint(s.shape);
    const QColor left(image.pixel(2, 25));
    const QColor right(image.pixel(47, 25));
    EXPECT_GT(left.red(), 200);
    EXPECT_LT(left.blue(), 50);
    EXPECT_GT(right.blue(), 200);
    EXPECT_LT(right.red(), 50);
}

TEST(CShapeCoreDraw, HitTestFillsAndLines)
{
    // A figure eight: one contour crossing itself, so the middle is covered twice.
    SShape eight(new CFillSolid(nullptr, CColor(0, 0, 0, 255)), 0);
    eight.pLayer->AddMoveTo(0, 0);
    eight.pLayer->AddEdge(QPoint(2000, 1000), 0, 1, 0);
    eight.pLayer->AddEdge(QPoint(2000, 0), 0, 1, 0);
    eight.pLayer->AddEdge(QPoint(0, 1000), 0, 1, 0);
    eight.pLayer->AddEdge(QPoint(0, 0), 0, 1, 0);
    const CMatrix3 view;
    EXPECT_TRUE(eight.shape.HitTest(CDoublePoint(100, 500), view)); // a lobe
    EXPECT_FALSE(eight.shape.HitTest(CDoublePoint(1000, 100), view));
    EXPECT_FALSE(eight.shape.HitTest(CDoublePoint(3000, 500), view));
    // Stroked edges of an unfilled shape hit within 3 pixels.
    SShape line(nullptr, 20);
    line.pLayer->AddMoveTo(0, 0);
    line.pLayer->AddEdge(QPoint(2000, 0), 1, 0, 0);
    EXPECT_TRUE(line.shape.HitTest(CDoublePoint(1000, 40), view));
    EXPECT_FALSE(line.shape.HitTest(CDoublePoint(1000, 80), view));
}

TEST(CShapeCoreDraw, OverlappingFillsHitWhereTheyCross)
{
    SShape s(new CFillSolid(nullptr, CColor(0, 0, 0, 255)), 0);
    s.pLayer->AddRectangle(0, 0, 1000, 1000, 0, 1, 0);
    s.pLayer->AddRectangle(500, 0, 1500, 1000, 0, 1, 0);
    const CMatrix3 view;
    EXPECT_FALSE(s.shape.HitTest(CDoublePoint(750, 500), view)); // even-odd: the overlap is a hole
    s.shape.SetFillOverlaps(true);
    EXPECT_TRUE(s.shape.HitTest(CDoublePoint(750, 500), view));
    EXPECT_TRUE(s.shape.HitTest(CDoublePoint(250, 500), view));
}

TEST(CShapeCoreDraw, TransformPointsAppliesWholeTwipsOfTranslation)
{
    struct SCase
    {
        const char* name;
        double dx;
        int nMoved;
    };
    for (const SCase& c : {SCase{"0.3", 0.3, 0}, SCase{"20.6", 20.6, 21}})
    {
        SCOPED_TRACE(c.name);
        SShape s(nullptr, 0);
        s.pLayer->AddRectangle(0, 0, 100, 100, 0, 0, 0);
        CMatrix3 m;
        m.SetTranslation(CDoublePoint(c.dx, 0));
        s.shape.TransformPoints(m, false);
        // Nothing is selected: only selected points move.
        EXPECT_EQ(s.pLayer->GetRecords().front()->GetPt(), QPoint(0, 0));
        s.shape.TransformPoints(m, true);
        EXPECT_EQ(s.pLayer->GetRecords().front()->GetPt(), QPoint(c.nMoved, 0));
    }
}

TEST(CShapeCoreDraw, TransformAllPointsKeepsTheBoxOnTheGrid)
{
    SShape s(nullptr, 0);
    s.pLayer->AddMoveTo(1, 0);
    s.pLayer->AddEdge(QPoint(3, 0), 0, 0, 0);
    CMatrix3 m;
    m.SetScales(1.5, 1.5);
    s.shape.TransformPoints(m, true);
    EXPECT_EQ(s.pLayer->GetRecords().front()->GetPt(), QPoint(2, 0));
    EXPECT_EQ(s.pLayer->GetRecords().back()->GetPt(), QPoint(5, 0));
}

TEST(CShapeCoreDraw, OutlineGoesThroughTheSelectedPointsView)
{
    SShape s(nullptr, 0);
    s.pLayer->AddMoveTo(0, 0);
    CEdge* e = s.pLayer->AddEdge(QPoint(200, 0), 0, 0, 0);
    CPointSelection selection;
    selection.Select(e);
    CMatrix3 moved;
    moved.SetTranslation(CDoublePoint(0, 400));
    CRecordingContext dc;
    s.shape.DrawOutline(dc, moved, CMatrix3(), true);
    const std::vector<std::string> expected{"M0,0", "L10,20"};
    EXPECT_EQ(dc.m_aCalls, expected);
}
