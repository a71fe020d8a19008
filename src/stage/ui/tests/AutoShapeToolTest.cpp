// The auto-shape tool on a real stage window: a drag adds a shape of the chosen kind over the rectangle
// dragged, one undo step that gives the saved movie back; its texts and cursor.
#include "stage/ui/AutoShapeTool.h"

#include "StageToolsFixture.h"
#include "shapes/autoshapes/AutoShaper.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/object/GraphicObj.h"

namespace
{
class AutoShapeToolTest : public StageToolsTest
{
public:
    void SetUp() override
    {
        StageToolsTest::SetUp();
        UseTool(&m_tool);
    }
    void TearDown() override
    {
        UseTool(&m_select);
        StageToolsTest::TearDown();
    }
    CGraphicObj* Newest() { return DynamicDowncast<CGraphicObj>(m_pScene->GetChildren().GetHead()); }

    CAutoShapeTool m_tool;
};
} // namespace

TEST_F(AutoShapeToolTest, EachKindIsDrawnOverTheRectangleDraggedOneStepEach)
{
    int nSteps = 0;
    for (int nKind = 1; nKind <= 10; ++nKind)
    {
        SCOPED_TRACE(nKind);
        m_tool.SetShapeKind(nKind);
        QString strName;
        GetAutoShaper(nKind)->GetDisplayName(strName);
        EXPECT_EQ(m_tool.GetToolName(), QStringLiteral("Autoshape Tool - ") + strName);
        Send(QEvent::MouseMove, Px(20, 220), Qt::NoButton, Qt::NoModifier);
        EXPECT_EQ(m_host.m_strStatus, QStringLiteral("Press and drag to draw AutoShape"));
        EXPECT_EQ(m_pView->GetToolCursorId(), GetAutoShaper(nKind)->GetCursorId());
        const bztest::Bytes before = Saved();
        Drag(Px(20, 220), Px(120, 280));
        ++nSteps;
        EXPECT_EQ(NewStates(), nSteps);
        EXPECT_EQ(m_doc.GetUndoStore()->GetUndoDescription(),
                  QStringLiteral("Add autoshape to ") + m_pScene->GetInstanceName());
        CGraphicObj* pShape = Newest();
        ASSERT_NE(pShape, nullptr);
        EXPECT_EQ(pShape->GetShapeCore().GetAutoShapeKind(), nKind);
        // The outline lies within the rectangle dragged, and the rounded rectangle fills it.
        const CDoubleRect rc = pShape->GetStageBounds(0, false, false);
        EXPECT_GE(rc.left / 20, 20 - 1.5);
        EXPECT_LE(rc.right / 20, 120 + 1.5);
        EXPECT_GE(rc.top / 20, 220 - 1.5);
        EXPECT_LE(rc.bottom / 20, 280 + 1.5);
        if (nKind == 1)
        {
            EXPECT_NEAR(rc.left / 20, 20, 1.5);
            EXPECT_NEAR(rc.bottom / 20, 280, 1.5);
        }
        m_doc.Undo();
        Refresh();
        EXPECT_EQ(Saved(), before);
        m_doc.Redo();
        Refresh();
    }
}

TEST_F(AutoShapeToolTest, TheDragShowsItsSizeAndAnUnknownKindDrawsNothing)
{
    m_tool.SetShapeKind(4);
    Send(QEvent::MouseButtonPress, Px(20, 220), Qt::LeftButton, Qt::NoModifier);
    Send(QEvent::MouseMove, Px(40, 230), Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(m_host.m_strStatus, QStringLiteral("Drag to draw AutoShape"));
    Send(QEvent::MouseMove, Px(60, 240), Qt::LeftButton, Qt::NoModifier);
    Send(QEvent::MouseMove, Px(62, 241), Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(m_host.m_strStatus, QStringLiteral("dx=40.0 dy=20.0"));
    m_pView->viewport()->repaint(); // the band draws the kind's outline
    Send(QEvent::MouseButtonRelease, Px(62, 241), Qt::NoButton, Qt::NoModifier);
    EXPECT_EQ(NewStates(), 1);

    m_tool.SetShapeKind(0);
    EXPECT_EQ(m_tool.GetToolName(), QString());
    Drag(Px(20, 220), Px(120, 280));
    EXPECT_EQ(NewStates(), 1);
    // A symbol whose children are read-only takes nothing.
    m_tool.SetShapeKind(2);
    m_pScene->SetReadonlyChildren(true);
    Drag(Px(300, 230), Px(380, 290));
    EXPECT_EQ(NewStates(), 1);
    m_pScene->SetReadonlyChildren(false);
}
