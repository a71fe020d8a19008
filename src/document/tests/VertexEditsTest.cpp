// The reshape tool's edits of selected shape points, on rectangles of a one-scene movie.
#include "document/commands/VertexEdits.h"

#include <vector>

#include <gtest/gtest.h>

#include "CommandTestSupport.h"
#include "document/DocObj.h"
#include "model/timeline/SceneObj.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/core/ShapeRecord.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/object/GraphicObj.h"

namespace
{
// The points of the shape's first layer, in outline order.
std::vector<CShapeRecord*> PointsOf(CSymbolObj* p)
{
    auto* pShape = DynamicDowncast<CGraphicObj>(p);
    CShapeWithStyle* pLayer = pShape ? pShape->GetShapeCore().GetFirstLayer() : nullptr;
    return pLayer ? std::vector<CShapeRecord*>(pLayer->GetRecords().begin(), pLayer->GetRecords().end())
                  : std::vector<CShapeRecord*>();
}

// The selection tool editing points of the movie: a record read back by Undo rejoins the selection.
struct CPointHost : IShapeEditHost
{
    CPointHost() { SetShapeEditHost(this); }
    ~CPointHost() override { SetShapeEditHost(nullptr); }
    bool IsPointDragMode() override { return true; }
    bool IsSelectionToolActive() override { return true; }
    CShapeRecord* GetCurrentRecord() override { return nullptr; }
    void SetCurrentRecord(CShapeRecord*) override {}
    void OnRecordDestroyed(CShapeRecord*) override {}
    void RefreshCurrentHandle() override {}
};

struct SVertexMovie : SCommandMovie
{
    SVertexMovie()
    {
        pRect = AddRectangle(QStringLiteral("r"), 0, 0, 400, 200);
        Select({pRect});
    }
    CSymbolObj* pRect = nullptr;
    CPointSelection& selection = pDoc->GetSelectedVertices();
    CPointHost host;
};
} // namespace

// Deleting every point of the only layer takes the shape out of the scene, in the same one step.
TEST(VertexEdits, DeletingEveryPointRemovesTheShapeInOneStep)
{
    SVertexMovie m;
    for (CShapeRecord* p : PointsOf(m.pRect))
    {
        m.selection.Select(p);
    }
    ASSERT_FALSE(m.selection.IsEmpty());
    EXPECT_TRUE(RunCommandWithUndo(
        m.app, [&] { doccmd::DeleteSelectedVertices(*m.pDoc, m.selection, m.pScene); },
        QStringLiteral("Delete"),
        [&]
        {
            EXPECT_EQ(m.Find(QStringLiteral("r")), nullptr);
            EXPECT_TRUE(m.selection.IsEmpty());
        }));
}

TEST(VertexEdits, APointOfALockedShapeIsLeftAlone)
{
    SVertexMovie m;
    const std::vector<CShapeRecord*> aPoints = PointsOf(m.pRect);
    ASSERT_GE(aPoints.size(), 2u);
    m.pRect->SetLockInLayout(true);
    m.selection.Select(aPoints[1]);
    const QPoint before = aPoints[1]->GetPt();
    doccmd::MoveSelectedVertices(m.selection, CDoublePoint(100, 100), true);
    EXPECT_EQ(aPoints[1]->GetPt(), before);
    doccmd::DeleteSelectedVertices(*m.pDoc, m.selection, m.pScene);
    EXPECT_EQ(PointsOf(m.pRect).size(), aPoints.size());
}

// Alt held: the raw stage offset, whatever the shape's scale; else the offset in the shape's own
// coordinates. A closed contour's start moves with its closing edge, once.
TEST(VertexEdits, MovingPointsMapsTheOffsetUnlessRaw)
{
    for (bool bRaw : {true, false})
    {
        SCOPED_TRACE(bRaw);
        SVertexMovie m;
        // A plain outline: a rectangle's corners are handles that keep it a rectangle.
        DynamicDowncast<CGraphicObj>(m.pRect)->GetShapeCore().SetAutoShapeKind(0);
        for (CShapeRecord* p : PointsOf(m.pRect))
        {
            p->SetVertexTypeRaw(VERTEX_CUSP);
        }
        CMatrix3 doubled = m.pRect->GetMatrix();
        doubled.SetScale(2);
        m.pRect->SetMatrix(doubled);
        const std::vector<CShapeRecord*> aPoints = PointsOf(m.pRect);
        ASSERT_GE(aPoints.size(), 5u);
        CShapeRecord* pStart = aPoints.front();
        CShapeRecord* pClosing = aPoints.back();
        ASSERT_EQ(pClosing->GetPt(), pStart->GetPt());
        m.selection.Select(pStart);
        m.selection.Select(pClosing);
        const QPoint before = pStart->GetPt();
        doccmd::MoveSelectedVertices(m.selection, CDoublePoint(40, 20), bRaw);
        const QPoint expected = before + (bRaw ? QPoint(40, 20) : QPoint(20, 10));
        EXPECT_EQ(pStart->GetPt(), expected);
        EXPECT_EQ(pClosing->GetPt(), expected);
    }
}

TEST(VertexEdits, EdgesChangeKindAndVerticesTakeAType)
{
    SVertexMovie m;
    const std::vector<CShapeRecord*> aPoints = PointsOf(m.pRect);
    ASSERT_GE(aPoints.size(), 3u);
    auto* pEdge = DynamicDowncast<CEdge>(aPoints[1]);
    ASSERT_NE(pEdge, nullptr);
    m.selection.Select(pEdge);
    m.selection.Select(aPoints[0]); // a move-to is no edge: left alone
    doccmd::ChangeSelectedEdges(m.selection, 33044);
    EXPECT_TRUE(pEdge->IsCubic());
    doccmd::ChangeSelectedEdges(m.selection, 33046);
    EXPECT_TRUE(pEdge->IsQuadratic());
    doccmd::ChangeSelectedEdges(m.selection, 33045);
    EXPECT_TRUE(pEdge->IsStraight());
    m.selection.Deselect(aPoints[0]);
    doccmd::ApplyToSelectedVertices(m.selection, VERTEX_SMOOTH);
    EXPECT_EQ(pEdge->GetVertexType(), VERTEX_SMOOTH);
}

// Removing a closed outline's start keeps it whole: the start takes the second vertex's place, whose
// edge goes, and the closing edge follows the start; with that edge selected as well it goes once.
TEST(VertexEdits, RemovingAContoursStartKeepsTheOutlineClosed)
{
    for (bool bWithNext : {false, true})
    {
        SCOPED_TRACE(bWithNext);
        SVertexMovie m;
        DynamicDowncast<CGraphicObj>(m.pRect)->GetShapeCore().SetAutoShapeKind(0);
        const std::vector<CShapeRecord*> aPoints = PointsOf(m.pRect);
        ASSERT_EQ(aPoints.size(), 5u);
        const QPoint second = aPoints[1]->GetPt();
        m.selection.Select(aPoints[0]);
        if (bWithNext)
        {
            m.selection.Select(aPoints[1]);
        }
        doccmd::DeleteSelectedVertices(*m.pDoc, m.selection, m.pScene);
        const std::vector<CShapeRecord*> aLeft = PointsOf(m.pRect);
        ASSERT_EQ(aLeft.size(), 4u);
        EXPECT_FALSE(aLeft.front()->IsEdge());
        EXPECT_EQ(aLeft.front()->GetPt(), second);
        EXPECT_EQ(aLeft.back()->GetPt(), second);
        EXPECT_TRUE(m.selection.IsEmpty());
    }
}

// The path tool's removal joins the neighbours: the closing edge follows a removed start, and removing
// point after point the outline stays closed until the shape goes.
TEST(VertexEdits, RemovingAPointJoiningItsNeighboursKeepsTheOutlineClosedUntilTheShapeGoes)
{
    SVertexMovie m;
    DynamicDowncast<CGraphicObj>(m.pRect)->GetShapeCore().SetAutoShapeKind(0);
    std::vector<CShapeRecord*> aPoints = PointsOf(m.pRect);
    ASSERT_EQ(aPoints.size(), 5u);
    const QPoint second = aPoints[1]->GetPt();
    doccmd::RemoveVertexJoining(aPoints[0]);
    aPoints = PointsOf(m.pRect);
    ASSERT_EQ(aPoints.size(), 4u);
    EXPECT_FALSE(aPoints.front()->IsEdge());
    EXPECT_EQ(aPoints.front()->GetPt(), second);
    EXPECT_EQ(aPoints.back()->GetPt(), second);
    int nLeft = 4;
    while (CSymbolObj* pShape = m.Find(QStringLiteral("r")))
    {
        aPoints = PointsOf(pShape);
        ASSERT_EQ(int(aPoints.size()), nLeft);
        ASSERT_GE(nLeft, 2);
        EXPECT_EQ(aPoints.back()->GetPt(), aPoints.front()->GetPt());
        doccmd::RemoveVertexJoining(aPoints[1]);
        --nLeft;
    }
    EXPECT_EQ(nLeft, 1);
}

// A straight or quadratic edge has cusps at both its ends.
TEST(VertexEdits, AStraightenedEdgeHasCuspsAtItsEnds)
{
    SVertexMovie m;
    const std::vector<CShapeRecord*> aPoints = PointsOf(m.pRect);
    auto* pEdge = DynamicDowncast<CEdge>(aPoints[2]);
    ASSERT_NE(pEdge, nullptr);
    EXPECT_TRUE(doccmd::ChangeEdgeKind(*pEdge, 33044));
    pEdge->SetVertexTypeRaw(VERTEX_SMOOTH);
    aPoints[1]->SetVertexTypeRaw(VERTEX_SYMMETRICAL);
    for (int nCommand : {33046, 33045})
    {
        EXPECT_TRUE(doccmd::ChangeEdgeKind(*pEdge, nCommand));
        EXPECT_EQ(pEdge->GetVertexType(), VERTEX_CUSP);
        EXPECT_EQ(aPoints[1]->GetVertexType(), VERTEX_CUSP);
        pEdge->SetVertexTypeRaw(VERTEX_SMOOTH);
    }
    EXPECT_TRUE(pEdge->IsStraight());
    EXPECT_FALSE(doccmd::ChangeEdgeKind(*pEdge, 33016));
}
