// The movie's selected vertices: one at a time, a shape's all, and those of the selected shapes in a
// rectangle or near a point, over outlines of open, closed and several contours.
#include <vector>

#include <gtest/gtest.h>

#include "CommandTestSupport.h"
#include "document/DocObj.h"
#include "foundation/DoubleRect.h"
#include "foundation/Matrix3.h"
#include "model/timeline/SceneObj.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/core/ShapeRecord.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/object/GraphicObj.h"

namespace
{
// A contour: its points, the first a move-to; closed ones end back on their first point.
using Contour = std::vector<QPoint>;

// A scene with shapes whose one layer holds the given contours (placed at the stage's origin).
struct SOutlineMovie : SCommandMovie
{
    CGraphicObj* AddOutline(const QString& strName, const std::vector<Contour>& aContours, int dx = 0)
    {
        auto* pShape = DynamicDowncast<CGraphicObj>(AddRectangle(strName, 0, 0, 100, 100));
        EXPECT_NE(pShape, nullptr);
        pShape->GetShapeCore().SetAutoShapeKind(0);
        CMatrix3 m;
        m.SetTranslation(CDoublePoint(dx, 0));
        pShape->SetMatrix(m);
        CShapeWithStyle* pLayer = pShape->GetShapeCore().GetFirstLayer();
        pLayer->RemoveAll();
        for (const Contour& c : aContours)
        {
            pLayer->AddRecord(new CShapeRecord(c.front(), VERTEX_CUSP));
            for (size_t i = 1; i < c.size(); ++i)
            {
                pLayer->AddRecord(new CEdge(c[i], 1, 0, 1));
            }
        }
        pShape->InvalidateCaches();
        return pShape;
    }
    CPointSelection& Selected() { return pDoc->GetSelectedVertices(); }
    size_t Count() { return Selected().GetRecords().size(); }
};

std::vector<CShapeRecord*> RecordsOf(CGraphicObj* pShape)
{
    const auto& list = pShape->GetShapeCore().GetFirstLayer()->GetRecords();
    return std::vector<CShapeRecord*>(list.begin(), list.end());
}

const Contour kOpen = {{0, 0}, {1000, 0}, {1000, 1000}};
const Contour kClosed = {{0, 0}, {1000, 0}, {1000, 1000}, {0, 0}};
const Contour kFar = {{3000, 3000}, {4000, 3000}};

struct SOutlineCase
{
    const char* pszName;
    std::vector<Contour> aContours;
    bool bParametric;
    size_t nAll;    // records a Select All of the shape selects
    size_t nOrigin; // records a rectangle around the point (0, 0) selects
};

const SOutlineCase kOutlines[] = {
    {"open", {kOpen}, false, 3, 1},
    // The start of a closed contour is its move-to and its closing edge: both go together.
    {"closed", {kClosed}, false, 4, 2},
    {"two contours", {kClosed, kFar}, false, 6, 2},
    {"made from parameters", {kClosed}, true, 0, 0},
};
} // namespace

TEST(VertexSelection, ShapeWideAndRectangleSelectionsOverContours)
{
    for (const SOutlineCase& c : kOutlines)
    {
        SCOPED_TRACE(c.pszName);
        SOutlineMovie m;
        CGraphicObj* pShape = m.AddOutline(QStringLiteral("s"), c.aContours);
        pShape->GetShapeCore().SetAutoShapeKind(c.bParametric ? 1 : 0);
        m.Select({pShape});

        m.pDoc->SelectAllVertices(pShape);
        EXPECT_EQ(m.Count(), c.nAll);
        m.pDoc->DeselectAllVertices(pShape);
        EXPECT_EQ(m.Count(), 0u);

        m.pDoc->SelectVerticesInRect(m.pScene, CDoubleRect(-10, -10, 10, 10), false, false);
        EXPECT_EQ(m.Count(), c.nOrigin);
        for (CShapeRecord* p : m.Selected().GetRecords())
        {
            EXPECT_EQ(p->GetPt(), QPoint(0, 0));
        }
        // The toggle form takes the start out again (its two records once, not back in).
        m.pDoc->SelectVerticesInRect(m.pScene, CDoubleRect(-10, -10, 10, 10), false, true);
        EXPECT_EQ(m.Count(), 0u);
        // Extending keeps what is selected; replacing starts over.
        m.pDoc->SelectVerticesInRect(m.pScene, CDoubleRect(990, -10, 1010, 10), false, false);
        m.pDoc->SelectVerticesInRect(m.pScene, CDoubleRect(-10, -10, 10, 10), true, false);
        EXPECT_EQ(m.Count(), c.bParametric ? 0u : c.nOrigin + 1);
        m.pDoc->SelectVerticesInRect(m.pScene, CDoubleRect(-10, -10, 10, 10), false, false);
        EXPECT_EQ(m.Count(), c.nOrigin);
        m.pDoc->ClearVertexSelection();
        EXPECT_EQ(m.Count(), 0u);
        for (CShapeRecord* p : RecordsOf(pShape))
        {
            EXPECT_FALSE(p->IsSelected());
        }
    }
}

// A closed contour's start is one vertex: either of its records brings the other; two edges never
// count as one.
TEST(VertexSelection, AClosedContoursStartIsSelectedAndDeselectedAsOne)
{
    SOutlineMovie m;
    CGraphicObj* pShape = m.AddOutline(QStringLiteral("s"), {kClosed});
    const std::vector<CShapeRecord*> r = RecordsOf(pShape);
    ASSERT_EQ(r.size(), 4u);
    m.pDoc->SelectVertex(r[3]);
    EXPECT_TRUE(r[0]->IsSelected());
    EXPECT_EQ(m.Count(), 2u);
    m.pDoc->DeselectVertex(r[0]);
    EXPECT_EQ(m.Count(), 0u);
    m.pDoc->SelectVertex(r[1]);
    EXPECT_EQ(m.Count(), 1u);
    EXPECT_FALSE(r[2]->IsSelected());
}

TEST(VertexSelection, ToggleReplacesTogglesOrExtends)
{
    SOutlineMovie m;
    CGraphicObj* pShape = m.AddOutline(QStringLiteral("s"), {kOpen});
    const std::vector<CShapeRecord*> r = RecordsOf(pShape);
    struct SStep
    {
        int nRecord;
        bool bExtend;
        bool bToggle;
        std::vector<bool> selected;
    };
    const SStep steps[] = {
        {1, false, false, {false, true, false}}, // replace
        {2, true, false, {false, true, true}},   // extend
        {2, false, true, {false, true, false}},  // toggle out
        {0, false, true, {true, true, false}},   // toggle in
        {2, false, false, {false, false, true}}, // replace again
    };
    for (const SStep& s : steps)
    {
        m.pDoc->ToggleVertex(r[size_t(s.nRecord)], s.bExtend, s.bToggle);
        for (size_t i = 0; i < r.size(); ++i)
        {
            EXPECT_EQ(r[i]->IsSelected(), s.selected[i]) << s.nRecord << " " << i;
        }
    }
    // A parameter point (negative vertex type) is never selected.
    r[0]->SetVertexTypeRaw(-2);
    m.pDoc->ToggleVertex(r[0], false, false);
    EXPECT_FALSE(r[0]->IsSelected());
    EXPECT_TRUE(r[2]->IsSelected());
}

// An edge is selected with the vertex it starts from; on a closed contour's first edge that is the
// start, held by the move-to and the closing edge.
TEST(VertexSelection, AnEdgeGoesWithItsStart)
{
    SOutlineMovie m;
    CGraphicObj* pShape = m.AddOutline(QStringLiteral("s"), {kClosed});
    const std::vector<CShapeRecord*> r = RecordsOf(pShape);
    m.pDoc->SelectVertexAndPrevious(r[1], false, false);
    EXPECT_EQ(m.Count(), 3u);
    EXPECT_TRUE(r[0]->IsSelected() && r[1]->IsSelected() && r[3]->IsSelected());
    m.pDoc->SelectVertexAndPrevious(r[1], false, true);
    EXPECT_EQ(m.Count(), 0u);
    m.pDoc->SelectVertexAndPrevious(r[2], false, false);
    EXPECT_TRUE(r[1]->IsSelected() && r[2]->IsSelected());
    EXPECT_EQ(m.Count(), 2u);
}

// Near a point: the vertices of every selected shape within 3 pixels, where shapes meet; a locked
// shape and an unselected one keep theirs. Given a view matrix the 3 pixels are the window's.
TEST(VertexSelection, NearAPointTakesCoincidentVerticesOfSelectedShapes)
{
    SOutlineMovie m;
    CGraphicObj* pA = m.AddOutline(QStringLiteral("a"), {kOpen});
    CGraphicObj* pB = m.AddOutline(QStringLiteral("b"), {kOpen}, 1000);
    CGraphicObj* pC = m.AddOutline(QStringLiteral("c"), {kOpen}, 1000);
    CGraphicObj* pLocked = m.AddOutline(QStringLiteral("d"), {kOpen}, 1000);
    pLocked->SetLockInLayout(true);
    m.Select({pA, pB, pLocked});
    m.pDoc->SelectVerticesNearPoint(m.pScene, CDoublePoint(1050, 50), false, false);
    // a's second vertex (1000, 0) and b's first (1000, 0 placed at +1000 = its start at 1000).
    EXPECT_TRUE(RecordsOf(pA)[1]->IsSelected());
    EXPECT_TRUE(RecordsOf(pB)[0]->IsSelected());
    EXPECT_EQ(m.Count(), 2u);
    EXPECT_FALSE(RecordsOf(pC)[0]->IsSelected());
    EXPECT_FALSE(RecordsOf(pLocked)[0]->IsSelected());
    // 61 twips away: nothing.
    m.pDoc->SelectVerticesNearPoint(m.pScene, CDoublePoint(1061, 0), false, false);
    EXPECT_EQ(m.Count(), 0u);
    // At twice the size the same point is 122 window twips away; at half the size 30.5.
    CMatrix3 half;
    half.SetScale(0.5);
    m.pDoc->SelectVerticesNearPoint(m.pScene, CDoublePoint(1061 / 2.0, 0), false, false, &half);
    EXPECT_EQ(m.Count(), 2u);
    CMatrix3 twice;
    twice.SetScale(2);
    m.pDoc->SelectVerticesNearPoint(m.pScene, CDoublePoint(1061 * 2.0, 0), false, false, &twice);
    EXPECT_EQ(m.Count(), 0u);
}
