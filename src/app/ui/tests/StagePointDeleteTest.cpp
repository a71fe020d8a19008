// Delete in the real main window while points of a shape are selected on the stage: with the path tool
// or the selection tool in reshape mode the points go and the shape stays, whether the Delete key's
// shortcut, Backspace with the path tool or the Edit menu's item (which names the objects and runs their
// Delete) asked for it.
#include <cmath>

#include <QMenuBar>

#include <gtest/gtest.h>

#include "AppFixture.h"
#include "SyntheticMouse.h"
#include "document/undo/StateList.h"
#include "model/timeline/SceneObj.h"
#include "shapes/core/ShapeEditState.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/object/GraphicObj.h"
#include "stage/ui/SelectTool.h"
#include "stage/ui/ViewWnd.h"

namespace
{
enum : int
{
    kPenTool = 33192,
    kReshapeMode = 33068,
    kEditDelete = 57632,
};

class StagePointDeleteTest : public BrivoAppTest
{
protected:
    void SetUp() override
    {
        BrivoAppTest::SetUp();
        ASSERT_TRUE(Start());
        Frame()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
        ASSERT_TRUE(Frame()->SendCommand(kPenTool));
        Frame()->GetViewWnd()->setFocus();
    }
    CSceneObj* Scene() { return DynamicDowncast<CSceneObj>(Active()->GetDocObj()->GetFirstSelectedChild()); }
    // A click at a movie point (pixels).
    void Click(int x, int y)
    {
        CViewWnd* pView = Frame()->GetViewWnd();
        const CDoublePoint q = pView->GetViewMatrix()->TransformPoint(CDoublePoint(x * 20, y * 20));
        bztest::ClickOn(pView->viewport(), QPoint(int(std::lround(q.x / 20)), int(std::lround(q.y / 20))));
    }
    CGraphicObj* OnlyShape()
    {
        CSceneObj* pScene = Scene();
        if (!pScene || pScene->GetChildren().GetCount() != 1)
        {
            return nullptr;
        }
        return DynamicDowncast<CGraphicObj>(AsSymbol(pScene->GetChildren().GetHead()));
    }
    static size_t AnchorCount(CGraphicObj* pShape)
    {
        return pShape->GetShapeCore().GetFirstLayer()->GetRecords().size();
    }
    QString UndoText() { return Active()->GetUndoStore()->GetUndoDescription(); }
    // The Delete key as the window system hands it to the main window, once the frame's idle update has
    // enabled the command for what is selected now.
    void PressDelete()
    {
        QAction* pDelete = Frame()->FindCommand(kEditDelete);
        ASSERT_NE(pDelete, nullptr);
        ASSERT_TRUE(bztest_app::WaitFor([pDelete] { return pDelete->isEnabled(); }));
        QTest::keyClick(Frame()->windowHandle(), Qt::Key_Delete);
    }
    // Edit > Delete chosen in the opened menu, the item made current and Enter pressed; returns its text.
    QString ChooseEditDelete()
    {
        QAction* pEdit = nullptr;
        for (QAction* pAction : Frame()->menuBar()->actions())
        {
            if (pAction->menu() && pAction->text().remove(u'&') == QLatin1String("Edit"))
            {
                pEdit = pAction;
            }
        }
        if (!pEdit)
        {
            ADD_FAILURE() << "no Edit menu";
            return {};
        }
        Frame()->menuBar()->setActiveAction(pEdit);
        QMenu* pMenu = pEdit->menu();
        EXPECT_TRUE(bztest_app::WaitFor([pMenu] { return pMenu->isVisible(); }));
        QString strText;
        for (QAction* pAction : pMenu->actions())
        {
            if (GetMenuCommandId(pAction) == kEditDelete)
            {
                strText = pAction->text();
                EXPECT_TRUE(pAction->isEnabled());
                pMenu->setActiveAction(pAction);
            }
        }
        QTest::keyClick(pMenu, Qt::Key_Return);
        EXPECT_TRUE(bztest_app::WaitFor([pMenu] { return !pMenu->isVisible(); }));
        bztest::SettleEvents();
        // A window manager gives the window back its activation when the menu closes; the offscreen
        // platform leaves the closed menu active.
        Frame()->windowHandle()->requestActivate();
        EXPECT_TRUE(bztest_app::WaitFor([this] { return QApplication::activeWindow() == Frame(); }));
        Frame()->GetViewWnd()->setFocus();
        return strText.remove(u'&');
    }
};
} // namespace

TEST_F(StagePointDeleteTest, TheDeleteKeyTakesTheAnchorBeingDrawnAndDrawingGoesOn)
{
    Click(40, 40);
    Click(160, 60);
    Click(120, 160);
    CGraphicObj* pShape = OnlyShape();
    ASSERT_NE(pShape, nullptr);
    ASSERT_EQ(AnchorCount(pShape), 3u);

    PressDelete();
    ASSERT_EQ(OnlyShape(), pShape);
    EXPECT_EQ(AnchorCount(pShape), 2u);
    EXPECT_EQ(UndoText(), QStringLiteral("Delete vertex from ") + pShape->GetInstanceName());
    // The next click adds to the same path, after the anchor before the deleted one.
    Click(40, 160);
    ASSERT_EQ(OnlyShape(), pShape);
    EXPECT_EQ(AnchorCount(pShape), 3u);

    // The menu's item names the objects, yet with a point selected it deletes the point.
    EXPECT_EQ(ChooseEditDelete(), QStringLiteral("Delete Object"));
    ASSERT_EQ(OnlyShape(), pShape);
    EXPECT_EQ(AnchorCount(pShape), 2u);

    // Down to one edge, the next Delete takes the whole path.
    PressDelete();
    EXPECT_EQ(UndoText(), QStringLiteral("Delete path from ") + Scene()->GetInstanceName());
    EXPECT_EQ(Scene()->GetChildren().GetCount(), 0);
}

TEST_F(StagePointDeleteTest, InReshapeModeDeleteTakesTheSelectedPointsAndWithoutThemTheShape)
{
    Click(40, 40);
    Click(160, 60);
    Click(120, 160);
    CGraphicObj* pShape = OnlyShape();
    ASSERT_NE(pShape, nullptr);
    ASSERT_TRUE(Frame()->SendCommand(kReshapeMode));
    Frame()->GetViewWnd()->setFocus();

    CShapeRecord* pMiddle = *std::next(pShape->GetShapeCore().GetFirstLayer()->GetRecords().begin());
    Active()->GetDocObj()->GetSelectedVertices().SelectOnly(pMiddle);
    EXPECT_EQ(ChooseEditDelete(), QStringLiteral("Delete Object"));
    ASSERT_EQ(OnlyShape(), pShape);
    EXPECT_EQ(AnchorCount(pShape), 2u);
    EXPECT_EQ(UndoText(), QStringLiteral("Delete"));

    Active()->GetDocObj()->GetSelectedVertices().SelectOnly(
        pShape->GetShapeCore().GetFirstLayer()->GetRecords().front());
    PressDelete();
    ASSERT_EQ(OnlyShape(), nullptr);
    EXPECT_EQ(Scene()->GetChildren().GetCount(), 0);
    Active()->Undo();
    pShape = OnlyShape();
    ASSERT_NE(pShape, nullptr);
    EXPECT_EQ(AnchorCount(pShape), 2u);

    // Without selected points Delete takes the shape.
    Active()->GetDocObj()->GetSelectedVertices().Clear();
    PressDelete();
    EXPECT_EQ(Scene()->GetChildren().GetCount(), 0);
    EXPECT_EQ(UndoText(), QStringLiteral("Delete within ") + Scene()->GetInstanceName());
}

TEST_F(StagePointDeleteTest, BackspaceDeletesTheAnchorAsDeleteDoes)
{
    Click(40, 40);
    Click(160, 60);
    Click(120, 160);
    CGraphicObj* pShape = OnlyShape();
    ASSERT_NE(pShape, nullptr);
    QAction* pDelete = Frame()->FindCommand(kEditDelete);
    ASSERT_NE(pDelete, nullptr);
    ASSERT_TRUE(bztest_app::WaitFor([pDelete] { return pDelete->isEnabled(); }));
    QTest::keyClick(Frame()->windowHandle(), Qt::Key_Backspace);
    ASSERT_EQ(OnlyShape(), pShape);
    EXPECT_EQ(AnchorCount(pShape), 2u);
    EXPECT_EQ(UndoText(), QStringLiteral("Delete vertex from ") + pShape->GetInstanceName());
}
