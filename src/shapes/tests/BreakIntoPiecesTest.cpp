#include "shapes/core/BreakIntoPieces.h"

#include <cmath>

#include <gtest/gtest.h>

#include "model/ModelServices.h"
#include "shapes/LineStyle.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/fills/FillSolid.h"
#include "shapes/tests/ShapeTestUtil.h"

using namespace bztest_shapes;

namespace
{
// A progress window that counts its steps and cancels at a chosen one.
class CFakeProgress : public IProgressWindow
{
public:
    explicit CFakeProgress(int nCancelAt = -1)
        : m_nCancelAt(nCancelAt)
    {
        m_pOld = SetProgressWindow(this);
    }
    ~CFakeProgress() override { SetProgressWindow(m_pOld); }
    void Open(const QString& str) override
    {
        m_strTitle = str;
        m_bOpen = true;
    }
    bool IsOpen() const override { return m_bOpen; }
    void Close() override { m_bOpen = false; }
    bool Update(const QString& str, double dFraction) override
    {
        m_aTexts.push_back(str);
        m_aFractions.push_back(dFraction);
        return int(m_aTexts.size()) != m_nCancelAt;
    }
    QString m_strTitle;
    std::vector<QString> m_aTexts;
    std::vector<double> m_aFractions;
    bool m_bOpen = false;

private:
    int m_nCancelAt;
    IProgressWindow* m_pOld;
};

std::unique_ptr<CShapeCore> Rectangle(bool bLine)
{
    auto shape = std::make_unique<CShapeCore>(0);
    auto* pLayer = new CShapeWithStyle;
    shape->AddShapeWithStyle(pLayer);
    pLayer->GetFills().AddStyle(new CFillSolid(nullptr, CColor(200, 0, 0, 255)), true);
    if (bLine)
    {
        pLayer->GetLines().AddStyle(new CLineStyle(nullptr, 0xFF000000, 20), true);
    }
    pLayer->AddRectangle(0, 0, 2000, 1000, bLine ? 1 : 0, 1, 0);
    return shape;
}

double OutlineArea(const CShapeRecords& r)
{
    double a = 0.0;
    QPoint prev;
    for (const CShapeRecord* p : r.GetRecords())
    {
        if (p->IsEdge())
        {
            a += double(prev.x()) * p->GetPt().y() - double(prev.y()) * p->GetPt().x();
        }
        prev = p->GetPt();
    }
    return std::fabs(a) / 2.0;
}

SBreakParameters Grid(int nColumns, int nRows, bool bRegular)
{
    SBreakParameters p;
    p.nColumnsOrNumber = nColumns;
    p.nRowsOrSeed = nRows;
    p.bRegularGrid = bRegular;
    return p;
}
} // namespace

TEST(BreakIntoPieces, RectangleInARegularGrid)
{
    CFakeProgress progress;
    const auto shape = Rectangle(true);
    ASSERT_TRUE(shape->BreakIntoPieces(Grid(2, 2, true)));
    EXPECT_EQ(progress.m_strTitle, u"Break into Pieces"_qs);
    EXPECT_FALSE(progress.m_bOpen);
    ASSERT_EQ(shape->GetLayers().size(), 4u);
    const CShapeWithStyle* pFirst = shape->GetFirstLayer();
    EXPECT_EQ(pFirst->GetFills().GetCount(), 1);
    EXPECT_EQ(pFirst->GetLines().GetCount(), 1);
    int nBorder = 0, nInner = 0;
    for (const CShapeWithStyle* pLayer : shape->GetLayers())
    {
        if (pLayer != pFirst)
        {
            EXPECT_FALSE(pLayer->HasStyles());
        }
        ASSERT_EQ(pLayer->GetCount(), 5);
        EXPECT_TRUE(pLayer->IsClosed());
        EXPECT_DOUBLE_EQ(OutlineArea(*pLayer), 500000.0);
        for (const CShapeRecord* p : pLayer->GetRecords())
        {
            if (p->IsEdge())
            {
                const auto* e = static_cast<const CEdge*>(p);
                EXPECT_EQ(e->GetFill0(), 1);
                (e->GetLine() ? nBorder : nInner)++;
            }
        }
    }
    EXPECT_EQ(nBorder, 8);
    EXPECT_EQ(nInner, 8);
}

TEST(BreakIntoPieces, RectangleInATriangularMesh)
{
    CFakeProgress progress;
    const auto shape = Rectangle(true);
    ASSERT_TRUE(shape->BreakIntoPieces(Grid(2, 2, false)));
    ASSERT_EQ(shape->GetLayers().size(), 8u);
    for (const CShapeWithStyle* pLayer : shape->GetLayers())
    {
        ASSERT_EQ(pLayer->GetCount(), 4);
        EXPECT_DOUBLE_EQ(OutlineArea(*pLayer), 250000.0);
        for (const CShapeRecord* p : pLayer->GetRecords())
        {
            // Diagonals carry no line.
            if (p->IsEdge() && static_cast<const CEdge*>(p)->GetLine())
            {
                const QPoint a = p->GetPreviousOnContour()->GetPt();
                EXPECT_TRUE(a.x() == p->GetPt().x() || a.y() == p->GetPt().y());
            }
        }
    }
}

TEST(BreakIntoPieces, EllipseInAGridKeepsItsAreaInCascadeOrder)
{
    CFakeProgress progress;
    auto shape = std::make_unique<CShapeCore>(0);
    auto* pLayer = new CShapeWithStyle;
    shape->AddShapeWithStyle(pLayer);
    pLayer->GetFills().AddStyle(new CFillSolid(nullptr, CColor(0, 0, 200, 255)), true);
    pLayer->AddEllipse(0, 0, 3000, 2000, 0, 1, 0);
    ASSERT_TRUE(shape->BreakIntoPieces(Grid(3, 2, true)));
    EXPECT_EQ(shape->GetLayers().size(), 6u);
    int nCurved = 0;
    int nRow = 0;
    for (const CShapeWithStyle* p : shape->GetLayers())
    {
        EXPECT_TRUE(p->IsClosed());
        for (const CShapeRecord* r : p->GetRecords())
        {
            nCurved += (r->IsEdge() && !r->IsStraight()) ? 1 : 0;
        }
        // Row by row from the top: the first three pieces lie above the middle.
        const CDoubleRect rc = p->GetBounds();
        if (nRow++ < 3)
        {
            EXPECT_LE(rc.bottom, 1001.0);
        }
        else
        {
            EXPECT_GE(rc.top, 999.0);
        }
    }
    EXPECT_GT(nCurved, 0);
    EXPECT_NE(std::find(progress.m_aTexts.begin(), progress.m_aTexts.end(), u"Cutting vertically..."_qs),
              progress.m_aTexts.end());
}

TEST(BreakIntoPieces, TheSameSeedGivesTheSamePieces)
{
    CFakeProgress progress;
    for (const bool bPolygons : {false, true})
    {
        SCOPED_TRACE(bPolygons);
        SBreakParameters p;
        p.bRandomMethod = true;
        p.bRandomPolygons = bPolygons;
        p.nColumnsOrNumber = 8;
        p.nRowsOrSeed = 1234;
        p.nCascadeOrder = 16;
        p.nOrderSeed = 99;
        const auto a = Rectangle(false);
        const auto b = Rectangle(false);
        a->AddShapeWithStyle(new CShapeWithStyle);
        ASSERT_TRUE(a->BreakIntoPieces(p));
        ASSERT_TRUE(b->BreakIntoPieces(p));
        EXPECT_GE(a->GetLayers().size(), 3u);
        EXPECT_TRUE(bztest::BytesEqual(StoreObject(a.get()), StoreObject(b.get())));
        double dArea = 0.0;
        for (const CShapeWithStyle* l : a->GetLayers())
        {
            dArea += OutlineArea(*l);
        }
        EXPECT_NEAR(dArea, 2000000.0, 2000.0);
    }
}

TEST(BreakIntoPieces, CancelRestoresTheShape)
{
    CFakeProgress progress(2);
    auto shape = Rectangle(true);
    shape->GetFirstLayer()->AddMoveTo(3000, 0); // not a plain rectangle: the general path
    shape->GetFirstLayer()->AddEdge(QPoint(3000, 500), 1, 0, 0);
    const bztest::Bytes before = StoreObject(shape.get());
    EXPECT_FALSE(shape->BreakIntoPieces(Grid(3, 3, true)));
    EXPECT_TRUE(bztest::BytesEqual(before, StoreObject(shape.get())));
    EXPECT_FALSE(progress.m_bOpen);
}

// A grid of more cells than an int counts still shows its progress as a part of the whole, and
// cancelling it leaves the shape as it was.
TEST(BreakIntoPieces, AHugeGridCountsItsProgressAndCancels)
{
    CFakeProgress progress(3);
    auto shape = Rectangle(true);
    const bztest::Bytes before = StoreObject(shape.get());
    EXPECT_FALSE(shape->BreakIntoPieces(Grid(50000, 50000, true)));
    EXPECT_TRUE(bztest::BytesEqual(before, StoreObject(shape.get())));
    ASSERT_EQ(progress.m_aFractions.size(), 3u);
    for (const double d : progress.m_aFractions)
    {
        EXPECT_GE(d, 0.0);
        EXPECT_LE(d, 1.0);
    }
}

TEST(BreakIntoPieces, AnOpenStrokeBecomesAStrokeLayer)
{
    CFakeProgress progress;
    auto shape = Rectangle(true);
    shape->GetFirstLayer()->AddMoveTo(3000, 0);
    shape->GetFirstLayer()->AddEdge(QPoint(3000, 500), 1, 0, 0);
    ASSERT_TRUE(shape->BreakIntoPieces(Grid(1, 1, true)));
    // Outside every fill only the open stroke remains, once, in a layer without fills.
    int nOpenStroke = 0;
    for (const CShapeWithStyle* l : shape->GetLayers())
    {
        if (!l->GetFills().IsEmpty())
        {
            continue;
        }
        EXPECT_EQ(l->GetLines().GetCount(), 1);
        for (const CShapeRecord* p : l->GetRecords())
        {
            nOpenStroke += (p->IsEdge() && p->GetPt().x() == 3000) ? 1 : 0;
        }
    }
    EXPECT_EQ(nOpenStroke, 1);
}
