// Picking the points of shapes while the selection tool reshapes: a rubber band (Shift adds), a click
// on a vertex (Shift toggles), a press on an edge, Shift on a shape, and a click on the empty stage.
// The picked points are the movie's and survive Undo.
#include "StageToolsFixture.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/core/ShapeRecord.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/object/GraphicObj.h"

namespace
{
constexpr int kReshape = 33068;
constexpr int kSelectionMode = 33070;

class ReshapePointSelectionTest : public StageToolsTest
{
public:
    void SetUp() override
    {
        StageToolsTest::SetUp();
        // A and B as free outlines (not rectangles kept by their handles), each a closed contour that
        // starts at its top-left corner and runs clockwise.
        struct SOutline
        {
            const char* pszName;
            double l, t, r, b;
        };
        for (const SOutline& o : {SOutline{"A", 100, 100, 200, 160}, SOutline{"B", 250, 100, 300, 200}})
        {
            auto* pShape = DynamicDowncast<CGraphicObj>(Find(QLatin1String(o.pszName)));
            ASSERT_NE(pShape, nullptr);
            CShapeCore& core = pShape->GetShapeCore();
            core.SetAutoShapeKind(0);
            ASSERT_TRUE(core.GetEffectiveGeometryMatrix().IsIdentity());
            CShapeWithStyle* pLayer = core.GetFirstLayer();
            pLayer->RemoveAll();
            const CMatrix3 toOwn = pShape->GetWorldMatrix(false).GetInverse();
            auto own = [&](double x, double y)
            { return toOwn.TransformPoint(CDoublePoint(x, y) * 20).ToPoint(); };
            const double l = o.l, t = o.t, r = o.r, b = o.b;
            pLayer->AddRecord(new CShapeRecord(own(l, t), VERTEX_CUSP));
            for (const CDoublePoint& p :
                 {CDoublePoint(r, t), CDoublePoint(r, b), CDoublePoint(l, b), CDoublePoint(l, t)})
            {
                pLayer->AddRecord(new CEdge(own(p.x, p.y), 1, 0, 1));
            }
            pShape->InvalidateCaches();
            pShape->MarkBoundsStale();
        }
        m_select.SetModeByCommand(m_pDocObj, kReshape);
    }
    void TearDown() override
    {
        m_select.SetModeByCommand(m_pDocObj, kSelectionMode);
        StageToolsTest::TearDown();
    }
    // The picked points as "name x,y" in model pixels, sorted (a closed outline's start counts twice:
    // its move-to and its closing edge).
    QStringList Picked()
    {
        QStringList a;
        for (const CShapeRecord* p : m_pDocObj->GetSelectedVertices().GetRecords())
        {
            const CBrivoObj* pOwner = p->GetShape() ? p->GetShape()->GetOwnerObject() : nullptr;
            auto* pShape = DynamicDowncast<CGraphicObj>(const_cast<CBrivoObj*>(pOwner));
            const CDoublePoint q =
                pShape ? pShape->GetWorldMatrix(false).TransformPoint(p->GetPointInShape(0)) / 20
                       : CDoublePoint();
            a << QStringLiteral("%1 %2,%3")
                     .arg(pOwner ? pOwner->GetName() : QString())
                     .arg(std::lround(q.x))
                     .arg(std::lround(q.y));
        }
        a.sort();
        return a;
    }
};
} // namespace

TEST_F(ReshapePointSelectionTest, ARubberBandPicksThePointsInsideItShiftAdds)
{
    Click(Px(150, 130));
    ASSERT_EQ(SelectedNames(), QStringList{"A"});
    // Around A's top-left corner, the start of its outline: both its records.
    Drag(Px(90, 90), Px(110, 110));
    EXPECT_EQ(Picked(), QStringList({"A 100,100", "A 100,100"}));
    EXPECT_EQ(SelectedNames(), QStringList{"A"});
    // With Shift a band around the top-right corner adds it.
    Drag(Px(190, 90), Px(210, 110), Qt::ShiftModifier);
    EXPECT_EQ(Picked(), QStringList({"A 100,100", "A 100,100", "A 200,100"}));
    // Without Shift a band starts over; one across both shapes picks their points in it.
    Drag(Px(190, 90), Px(260, 210));
    EXPECT_EQ(SelectedNames(), QStringList({"A", "B"}));
    EXPECT_EQ(Picked(), QStringList({"A 200,100", "A 200,160", "B 250,100", "B 250,100", "B 250,200"}));
    Shot(QStringLiteral("reshape-band"));
    // A click on the empty stage leaves no shape and no point picked.
    Click(Px(50, 250));
    EXPECT_TRUE(SelectedNames().isEmpty());
    EXPECT_TRUE(Picked().isEmpty());
}

TEST_F(ReshapePointSelectionTest, ClicksOnVerticesEdgesAndShapesPickPoints)
{
    Click(Px(150, 130));
    struct SStep
    {
        QPoint at;
        Qt::KeyboardModifiers mods;
        QStringList picked;
    };
    const SStep steps[] = {
        {{200, 100}, Qt::NoModifier, {"A 200,100"}},                           // a vertex alone
        {{200, 160}, Qt::ShiftModifier, {"A 200,100", "A 200,160"}},           // Shift adds it
        {{200, 100}, Qt::ShiftModifier, {"A 200,160"}},                        // and takes it out again
        {{150, 160}, Qt::NoModifier, {"A 100,160", "A 200,160"}},              // an edge: both its ends
        {{150, 160}, Qt::ShiftModifier, {}},                                   // Shift: both out
        {{100, 130}, Qt::NoModifier, {"A 100,100", "A 100,100", "A 100,160"}}, // the edge to the start
        {{150, 130}, Qt::ShiftModifier, {}}, // Shift on the shape: out of the selection
        {{150, 130}, Qt::ShiftModifier, {"A 100,100", "A 100,100", "A 100,160", "A 200,100", "A 200,160"}},
    };
    for (const SStep& s : steps)
    {
        SCOPED_TRACE(testing::Message() << s.at.x() << "," << s.at.y() << " " << int(s.mods));
        Click(Px(s.at.x(), s.at.y()), s.mods);
        EXPECT_EQ(Picked(), s.picked);
    }
}

// The picked points are the movie's: they are saved with it, and Undo of a drag that moved them gives
// them back picked.
TEST_F(ReshapePointSelectionTest, PickedPointsSurviveUndoOfTheirDrag)
{
    Click(Px(150, 130));
    Drag(Px(190, 90), Px(210, 170));
    ASSERT_EQ(Picked(), QStringList({"A 200,100", "A 200,160"}));
    m_nStates = m_doc.GetUndoStore()->GetCount();
    Drag(Px(200, 100), Px(220, 100));
    ASSERT_EQ(NewStates(), 1);
    EXPECT_EQ(Picked(), QStringList({"A 220,100", "A 220,160"}));
    m_doc.Undo();
    Refresh();
    EXPECT_EQ(Picked(), QStringList({"A 200,100", "A 200,160"}));
    m_doc.Redo();
    Refresh();
    EXPECT_EQ(Picked(), QStringList({"A 220,100", "A 220,160"}));
}

// The edge that closes the outline, dragged: its ends are picked (the start with both its records) and
// each moves once, by the drag.
TEST_F(ReshapePointSelectionTest, DraggingTheClosingEdgeMovesTheStartOnce)
{
    Click(Px(150, 130));
    Drag(Px(100, 130), Px(120, 130));
    EXPECT_EQ(Picked(), QStringList({"A 120,100", "A 120,100", "A 120,160"}));
}
