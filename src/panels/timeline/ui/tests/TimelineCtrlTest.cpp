#include "panels/timeline/ui/TimelineCtrl.h"

#include <algorithm>
#include <functional>
#include <memory>

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QHelpEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QStyleHints>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>

#include <gtest/gtest.h>

#include "SyntheticMouse.h"
#include "app/BrivoDoc.h"
#include "app/EditClipboard.h"
#include "document/DocObj.h"
#include "document/StringIds.h"
#include "document/import/FileImport.h"
#include "document/undo/StateList.h"
#include "effects/LetterEffects.h"
#include "foundation/Profile.h"
#include "foundation/StringTable.h"
#include "model/EffectObj.h"
#include "model/ModelServices.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SceneObj.h"
#include "model/timeline/SpriteObj.h"
#include "panels/timeline/StringIds.h"
#include "panels/timeline/ui/AddMenus.h"
#include "panels/trees/ui/TreeNotices.h"
#include "stage/ui/TextTool.h"
#include "stage/ui/ViewWnd.h"
#include "text/TextObj.h"
#include "ui/framework/docking/TimerBase.h"

namespace
{
constexpr int kRow = 16;  // pixels per row
constexpr int kFrame = 8; // pixels per frame

// The stage window's host as the main window answers the Timeline's names: the stage's menus in a
// made-up layout that holds the items the names' menu works on, each item showing its command id; it
// notes what it was asked for. Its current tool is the text tool.
class CStageMenuHost : public IStageHost
{
public:
    explicit CStageMenuHost(CBrivoDoc* pDoc)
        : m_pDoc(pDoc)
    {
    }
    CBrivoDoc* GetActiveBrivoDoc() override { return m_pDoc; }
    CBrivoTool* GetCurrentTool() override { return &m_tool; }
    QMenu* CreateObjectContextMenu(int nMenuId, CBrivoObj* pObject, QWidget* pParent) override
    {
        m_aAsked.push_back({nMenuId, pObject});
        auto* pMenu = new QMenu(pParent);
        QMenu* pTo = pMenu;
        // 0: a separator; -1: a submenu for the commands that follow; -2: back to the menu.
        for (int nId : {57635, 57634, 33591, 33064, 33065, 57632, 0,  -1,    33413, 33414, -2,   0,
                        33391, 33383, -1,    33165, 33166, -2,    -1, 33167, -2,    0,     33066})
        {
            if (nId == 0)
            {
                pTo->addSeparator();
            }
            else if (nId == -1)
            {
                pTo = pMenu->addMenu(QStringLiteral("Submenu"));
            }
            else if (nId == -2)
            {
                pTo = pMenu;
            }
            else
            {
                pTo->addAction(QString::number(nId))->setData(nId);
            }
        }
        return pMenu;
    }

    CBrivoDoc* m_pDoc;
    CTextTool m_tool;
    std::vector<std::pair<int, CBrivoObj*>> m_aAsked;
};

// A movie of one scene with two rectangles, A and B; A carries a Move effect over frames 0..9 and a
// Fade In over frames 12..15. The timeline shows the scene in a 640 x 200 window.
class TimelineCtrlTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        CStateList::SetMaxUndoRedoBufferSize(0);
        Profile::Remove(QStringLiteral("Timeline"));
        QGuiApplication::styleHints()->setStartDragDistance(2);
        CTimelineCtrl::SetBaseMetrics(kRow, kFrame);
        m_pDocObj = m_doc.GetDocObj();
        m_pDocObj->InitNewMovie();
        m_pScene = DynamicDowncast<CSceneObj>(m_pDocObj->ResetScenes());
        ASSERT_NE(m_pScene, nullptr);
        m_pDocObj->SelectOnlyChild(m_pScene);
        m_pB = AddRect("B", 250);
        m_pA = AddRect("A", 100);
        AddEffect(m_pA, 35045, 0, 10);
        AddEffect(m_pA, 35008, 12, 4);
        m_pScene->DeselectAll(false);
        m_pScene->SetCurrentFrame(0, false);
        m_ctrl = std::make_unique<CTimelineCtrl>();
        m_ctrl->SetDocument(&m_doc);
        m_ctrl->SetCommandSink(
            [this](int nId, CTimelineCtrl::ETarget target) {
                m_aSent.push_back({nId, target});
            });
        m_ctrl->resize(640, 200);
        m_ctrl->show();
        m_ctrl->OnContainerChanged();
        m_nStates = m_doc.GetUndoStore()->GetCount();
    }

    CSymbolObj* AddRect(const QString& strName, int x)
    {
        CSymbolObj* p = m_pScene->AddRectangleShape(x * 20, 2000, (x + 50) * 20, 3000, false, false);
        p->SetNameRaw(strName);
        return p;
    }
    CEffectObj* AddEffect(CSymbolObj* p, int nCommand, int nStart, int nCount)
    {
        CEffectObj* e = CreateEffectForCommand(nCommand, &p->GetEffectList());
        e->SetStartFrame(nStart);
        e->SetFrameCount(nCount);
        p->AddEffect(e);
        return e;
    }
    CEffectObj* Effect(CSymbolObj* p, int i)
    {
        const CEffectList& list = p->GetEffectList();
        return list.GetItemAt(list.GetChildren().FindIndex(i));
    }
    CSymbolObj* Child(const QString& strName)
    {
        for (POSITION pos = m_pScene->GetChildren().GetHeadPosition(); pos;)
        {
            CBrivoObj* p = m_pScene->GetChildren().GetNext(pos);
            if (p->GetName() == strName)
            {
                return AsSymbol(p);
            }
        }
        return nullptr;
    }
    int RowOf(const QString& strName)
    {
        for (int r = 1; r <= m_ctrl->GetChildCount(); ++r)
        {
            if (m_ctrl->GetRowObject(r)->GetName() == strName)
            {
                return r;
            }
        }
        return -1;
    }
    // The centre of a frame's cell in a row; dx moves it within the cell.
    QPoint Cell(int nRow, int nFrame, int dx = 0)
    {
        return QPoint(m_ctrl->XFromFrame(nFrame) + kFrame / 2 + dx, m_ctrl->YFromRow(nRow) + kRow / 2);
    }
    QPoint Name(int nRow) { return QPoint(20, m_ctrl->YFromRow(nRow) + kRow / 2); }

    void Send(QEvent::Type type, const QPoint& pt, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        bztest::SendMouse(m_ctrl->viewport(), type, pt, button, buttons, mods);
    }
    void Click(const QPoint& pt, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        bztest::ClickOn(m_ctrl->viewport(), pt, mods);
    }
    void Drag(const QPoint& from, const QPoint& to, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        bztest::DragOn(m_ctrl->viewport(), from, to, mods);
    }
    void Key(int nKey, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& strText = QString())
    {
        QKeyEvent e(QEvent::KeyPress, nKey, mods, strText);
        QApplication::sendEvent(m_ctrl.get(), &e);
    }
    // The timeline beside a stage window whose host makes the names' menus.
    void UseStage()
    {
        m_pHost = std::make_unique<CStageMenuHost>(&m_doc);
        m_pView = std::make_unique<CViewWnd>(m_pHost.get());
        m_ctrl->SetViewWnd(m_pView.get());
    }
    int NewStates() { return m_doc.GetUndoStore()->GetCount() - m_nStates; }
    QString UndoText() { return m_doc.GetUndoStore()->GetUndoDescription(); }
    // After an undo the movie's objects are new ones.
    void Refresh()
    {
        m_pScene = DynamicDowncast<CSceneObj>(m_pDocObj->GetFirstSelectedChild());
        m_pA = Child(QStringLiteral("A"));
        m_pB = Child(QStringLiteral("B"));
    }

    CBrivoDoc m_doc;
    CDocObj* m_pDocObj = nullptr;
    CSceneObj* m_pScene = nullptr;
    CSymbolObj* m_pA = nullptr;
    CSymbolObj* m_pB = nullptr;
    std::unique_ptr<CStageMenuHost> m_pHost;
    std::unique_ptr<CViewWnd> m_pView;
    std::unique_ptr<CTimelineCtrl> m_ctrl;
    std::vector<std::pair<int, CTimelineCtrl::ETarget>> m_aSent;
    int m_nStates = 0;
    QString m_strSecondRow;
};
} // namespace

// ---- Model and layout ----

TEST_F(TimelineCtrlTest, LayoutFollowsTheScale)
{
    EXPECT_EQ(m_ctrl->GetRowHeight(), kRow);
    EXPECT_EQ(m_ctrl->GetFrameWidth(), kFrame);
    EXPECT_EQ(m_ctrl->GetHeaderHeight(), kRow + 4);
    EXPECT_EQ(m_ctrl->GetNameColumnWidth(), 7 * kRow + kFrame);
    EXPECT_EQ(m_ctrl->GetRowsTop(), kRow + 4);
    const int x0 = m_ctrl->GetNameColumnWidth();
    // A pointer one pixel left of the first column gives the frame before it.
    EXPECT_EQ(m_ctrl->FrameFromX(x0), 0);
    EXPECT_EQ(m_ctrl->FrameFromX(x0 - 1), -1);
    EXPECT_EQ(m_ctrl->FrameFromX(x0 + kFrame * 3 + 7), 3);
    EXPECT_EQ(m_ctrl->XFromFrame(3), x0 + 3 * kFrame);
    EXPECT_EQ(m_ctrl->RowFromY(m_ctrl->GetRowsTop() + 1), 0);
    EXPECT_EQ(m_ctrl->RowFromY(m_ctrl->GetRowsTop() + kRow + 1), 1);
    EXPECT_EQ(m_ctrl->GetRowObject(0), m_pScene);
    EXPECT_EQ(m_ctrl->GetRowObject(RowOf("A")), m_pA);

    m_ctrl->SetScale(0, 1.5);
    EXPECT_EQ(m_ctrl->GetRowHeight(), 24);
    EXPECT_EQ(m_ctrl->GetFrameWidth(), kFrame);
    EXPECT_EQ(Profile::GetInt(QStringLiteral("Timeline"), QStringLiteral("Height"), 0), 150);
    m_ctrl->SetScale(0.75, 0);
    EXPECT_EQ(m_ctrl->GetFrameWidth(), 6);
    EXPECT_EQ(Profile::GetInt(QStringLiteral("Timeline"), QStringLiteral("Width"), 0), 75);
    m_ctrl->SetScale(1, 1);
}

TEST_F(TimelineCtrlTest, CurrentFrameStepsAndScrolls)
{
    EXPECT_TRUE(m_ctrl->SetCurrentFrame(5));
    EXPECT_EQ(m_pScene->GetCurrentFrame(), 5);
    EXPECT_FALSE(m_ctrl->SetCurrentFrame(5)); // the same frame again does nothing
    m_pDocObj->SetFrameRate(12);
    m_ctrl->StepBack(true); // a second back from frame 5: no current frame
    EXPECT_EQ(m_pScene->GetCurrentFrame(), -1);
    m_ctrl->StepBack(false); // nothing before frame 0
    EXPECT_EQ(m_pScene->GetCurrentFrame(), -1);
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    EXPECT_EQ(m_pScene->GetCurrentFrame(), 1);
    Key(Qt::Key_Period, Qt::NoModifier, QStringLiteral("."));
    EXPECT_EQ(m_pScene->GetCurrentFrame(), 2);
    Key(Qt::Key_End);
    EXPECT_EQ(m_pScene->GetCurrentFrame(), m_pScene->GetFrameCount() - 1);
    Key(Qt::Key_Home);
    EXPECT_EQ(m_pScene->GetCurrentFrame(), 0);

    m_ctrl->ScrollFramesBy(100000);
    EXPECT_EQ(m_ctrl->GetFirstVisibleFrame(), 32768);
    m_ctrl->ScrollFramesBy(-100000);
    EXPECT_EQ(m_ctrl->GetFirstVisibleFrame(), 0);
}

// ---- Presses and selection ----

TEST_F(TimelineCtrlTest, PressesSelectObjectsEffectsAndFrames)
{
    const int a = RowOf("A");
    Click(Cell(a, 3));
    EXPECT_TRUE(m_pScene->IsChildSelected(m_pA));
    EXPECT_EQ(m_pA->GetFirstSelectedEffect(), Effect(m_pA, 0));
    // A left press on an unselected effect goes to its keyframe.
    EXPECT_EQ(m_pScene->GetCurrentFrame(), 9);
    Click(Cell(a, 13));
    EXPECT_EQ(m_pA->GetFirstSelectedEffect(), Effect(m_pA, 1));
    EXPECT_EQ(m_pA->GetEffectList().GetSelection().GetCount(), 1);
    Click(Cell(a, 3), Qt::ShiftModifier);
    EXPECT_EQ(m_pA->GetEffectList().GetSelection().GetCount(), 2);
    // Empty cells deselect the effects and set the frame.
    Click(Cell(a, 20));
    EXPECT_EQ(m_pA->GetFirstSelectedEffect(), nullptr);
    EXPECT_EQ(m_pScene->GetCurrentFrame(), 20);
    // Row 0 deselects the objects.
    Click(Cell(0, 4));
    EXPECT_FALSE(m_pScene->HasSelection());
    EXPECT_EQ(m_pScene->GetCurrentFrame(), 4);
    // A right press and drag over row 0 makes a frame range; a left press clears it.
    Send(QEvent::MouseButtonPress, Cell(0, 2), Qt::RightButton, Qt::RightButton);
    Send(QEvent::MouseMove, Cell(0, 6), Qt::NoButton, Qt::RightButton);
    Send(QEvent::MouseButtonRelease, Cell(0, 6), Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(m_pScene->GetFrameSelectionStart(), 2);
    EXPECT_EQ(m_pScene->GetFrameSelectionEnd(), 6);
    Click(Cell(0, 1));
    EXPECT_EQ(m_pScene->GetFrameSelectionStart(), -1);
    EXPECT_EQ(NewStates(), 0);
}

// A slide out ends beyond the stage and has no keyframe: a press on its bar keeps the frame pressed,
// where a press on a slide in goes to its last frame.
// A group entered on the stage, one of its objects selected: a press on the group's row makes the group
// itself the selection, and a drag of its name moves its row.
TEST_F(TimelineCtrlTest, APressOnASelectedGroupsRowSelectsTheGroupItself)
{
    m_pScene->SelectOnlyChild(m_pA);
    CSymbolObj* pGroup = m_pScene->GroupSelection();
    ASSERT_NE(pGroup, nullptr);
    pGroup->SetNameRaw(QStringLiteral("G"));
    pGroup->SetExpanded(false, false);
    m_pScene->SelectOnlyChild(pGroup);
    pGroup->SelectOnlyChild(pGroup->GetChildren().GetHead());
    m_ctrl->OnContainerChanged();
    const int g = RowOf("G");
    ASSERT_GT(g, 0);
    ASSERT_TRUE(pGroup->HasSelection());
    Click(Cell(g, 30));
    EXPECT_TRUE(m_pScene->IsChildSelected(pGroup));
    EXPECT_FALSE(pGroup->HasSelection());
    EXPECT_EQ(m_pScene->GetDeepestSelectedSymbol(), m_pScene);

    pGroup->SelectOnlyChild(pGroup->GetChildren().GetHead());
    m_ctrl->OnContainerChanged();
    const int nOther = g == 1 ? 2 : 1;
    Drag(Name(g), Name(nOther));
    EXPECT_EQ(m_ctrl->GetRowObject(nOther), pGroup);
    EXPECT_EQ(UndoText(), QStringLiteral("Rearrange objects within ") + m_pScene->GetInstanceName());
}

TEST_F(TimelineCtrlTest, ASlideOutsBarHasNoKeyframeToGoTo)
{
    AddEffect(m_pB, 35033, 0, 10);  // Slide Out To Left
    AddEffect(m_pB, 35025, 10, 10); // Slide In From Left
    m_ctrl->OnContainerChanged();
    const int b = RowOf("B");
    Click(Cell(b, 3));
    EXPECT_EQ(m_pB->GetFirstSelectedEffect(), Effect(m_pB, 0));
    EXPECT_EQ(m_pScene->GetCurrentFrame(), 3);
    Click(Cell(b, 13));
    EXPECT_EQ(m_pB->GetFirstSelectedEffect(), Effect(m_pB, 1));
    EXPECT_EQ(m_pScene->GetCurrentFrame(), 19);
}

TEST_F(TimelineCtrlTest, ToggleColumnsAreOneUndoStepEach)
{
    const int a = RowOf("A");
    const int b = RowOf("B");
    const int xLock = m_ctrl->GetToggleColumn(2).center().x();
    const int xHide = m_ctrl->GetToggleColumn(3).center().x();
    Click(QPoint(xLock, Name(a).y()));
    EXPECT_TRUE(m_pA->GetLockInLayout());
    EXPECT_FALSE(m_pB->GetLockInLayout());
    EXPECT_EQ(UndoText(), QStringLiteral("Change 1 for A"));
    // Control locks every row when any was unlocked.
    Click(QPoint(xLock, Name(b).y()), Qt::ControlModifier);
    EXPECT_TRUE(m_pA->GetLockInLayout());
    EXPECT_TRUE(m_pB->GetLockInLayout());
    // Alt shows only this one; again, all of them.
    Click(QPoint(xHide, Name(a).y()), Qt::AltModifier);
    EXPECT_FALSE(m_pA->GetHideInLayout());
    EXPECT_TRUE(m_pB->GetHideInLayout());
    Click(QPoint(xHide, Name(a).y()), Qt::AltModifier);
    EXPECT_FALSE(m_pB->GetHideInLayout());
    EXPECT_EQ(NewStates(), 4);
    m_doc.Undo();
    m_doc.Undo();
    Refresh();
    EXPECT_TRUE(m_pB->GetLockInLayout());
    EXPECT_FALSE(m_pB->GetHideInLayout());
    m_doc.Undo();
    Refresh();
    EXPECT_FALSE(m_pB->GetLockInLayout());
    EXPECT_TRUE(m_pA->GetLockInLayout());
}

// A double click on a toggle cell leaves the attribute as it was and no undo step behind, and asks for
// the object attributes; elsewhere in the toggle columns it takes none of the earlier undo steps away.
// Where Control made the two toggles end elsewhere, one step returns to where they began.
TEST_F(TimelineCtrlTest, ADoubleClickOnAToggleCellAsksForTheAttributes)
{
    const int a = RowOf("A");
    const int b = RowOf("B");
    const int xLock = m_ctrl->GetToggleColumn(2).center().x();
    auto doubleClick = [this](const QPoint& pt, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        Send(QEvent::MouseButtonPress, pt, Qt::LeftButton, Qt::LeftButton, mods);
        Send(QEvent::MouseButtonRelease, pt, Qt::LeftButton, Qt::NoButton, mods);
        Send(QEvent::MouseButtonDblClick, pt, Qt::LeftButton, Qt::LeftButton, mods);
        Send(QEvent::MouseButtonRelease, pt, Qt::LeftButton, Qt::NoButton, mods);
    };
    auto sentAttributes = [this] {
        return std::count(m_aSent.begin(), m_aSent.end(),
                          std::make_pair(33076, CTimelineCtrl::kToMainWindow));
    };
    Click(QPoint(xLock, Name(b).y())); // an earlier step: B locked
    ASSERT_EQ(NewStates(), 1);
    doubleClick(QPoint(xLock, Name(a).y()));
    EXPECT_FALSE(m_pA->GetLockInLayout());
    EXPECT_EQ(NewStates(), 1);
    EXPECT_EQ(sentAttributes(), 1);
    // Below the last row there is no cell: B's step stays.
    doubleClick(QPoint(xLock, Name(b + 1).y()));
    EXPECT_EQ(NewStates(), 1);
    EXPECT_EQ(sentAttributes(), 1);
    // Control locks every row, then unlocks every row: one step gives B its lock back.
    doubleClick(QPoint(xLock, Name(a).y()), Qt::ControlModifier);
    EXPECT_FALSE(m_pA->GetLockInLayout());
    EXPECT_FALSE(m_pB->GetLockInLayout());
    EXPECT_EQ(NewStates(), 2);
    m_doc.Undo();
    Refresh();
    EXPECT_TRUE(m_pB->GetLockInLayout());
    EXPECT_FALSE(m_pA->GetLockInLayout());
}

// ---- Drags ----

TEST_F(TimelineCtrlTest, EachDragIsOneUndoStepWithItsText)
{
    struct SCase
    {
        const char* pszName;
        std::function<void()> drag;
        std::function<void()> check;
        QString strUndo;
    };
    AddEffect(m_pB, 35008, 5, 4);
    m_ctrl->OnContainerChanged();
    const int a = RowOf("A");
    const int b = RowOf("B");
    const int xRightEdge = m_ctrl->XFromFrame(10) - 2;
    const int xLeftEdge = m_ctrl->XFromFrame(0) + 1;
    const int y = Cell(a, 0).y();
    const std::vector<SCase> cases = {
        {"move", [&] { Drag(Cell(a, 4), Cell(a, 7)); },
         [&]
         {
             EXPECT_EQ(Effect(m_pA, 0)->GetStartFrame(), 3);
             EXPECT_EQ(Effect(m_pA, 0)->GetFrameCount(), 10);
         },
         QStringLiteral("Drag effect for Move")},
        {"move stops at frame 0", [&] { Drag(Cell(b, 6), Cell(b, 0, -3 * kFrame)); },
         [&] { EXPECT_EQ(Effect(m_pB, 0)->GetStartFrame(), 0); }, QStringLiteral("Drag effect for Fade In")},
        {"resize end", [&] { Drag(QPoint(xRightEdge, y), QPoint(xRightEdge + 4 * kFrame, y)); },
         [&]
         {
             EXPECT_EQ(Effect(m_pA, 0)->GetStartFrame(), 0);
             EXPECT_EQ(Effect(m_pA, 0)->GetFrameCount(), 14);
         },
         QStringLiteral("Drag effect for Move")},
        {"resize start", [&] { Drag(QPoint(xLeftEdge, y), QPoint(xLeftEdge + 3 * kFrame, y)); },
         [&]
         {
             EXPECT_EQ(Effect(m_pA, 0)->GetStartFrame(), 3);
             EXPECT_EQ(Effect(m_pA, 0)->GetLastFrame(), 9);
         },
         QStringLiteral("Drag effect for Move")},
        {"move past the end lengthens the timeline", [&] { Drag(Cell(a, 13), Cell(a, 43)); },
         [&]
         {
             EXPECT_EQ(Effect(m_pA, 1)->GetStartFrame(), 42);
             EXPECT_GE(m_pScene->GetFrameCount(), 46);
         },
         QStringLiteral("Drag effect for Fade In")},
        {"rows reordered", [&] { Drag(Name(2), Name(1)); },
         [&] { EXPECT_EQ(m_ctrl->GetRowObject(1)->GetName(), m_strSecondRow); },
         QStringLiteral("Rearrange objects within ") + m_pScene->GetInstanceName()},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        Refresh();
        const int nBefore = m_doc.GetUndoStore()->GetCount();
        const int nStart = Effect(m_pA, 0)->GetStartFrame();
        const QString strFirst = m_ctrl->GetRowObject(1)->GetName();
        m_strSecondRow = m_ctrl->GetRowObject(2)->GetName();
        c.drag();
        Refresh();
        c.check();
        EXPECT_EQ(m_doc.GetUndoStore()->GetCount(), nBefore + 1);
        EXPECT_EQ(UndoText(), c.strUndo);
        m_doc.Undo();
        m_doc.GetUndoStore()->DiscardRedo();
        Refresh();
        EXPECT_EQ(Effect(m_pA, 0)->GetStartFrame(), nStart);
        EXPECT_EQ(Effect(m_pA, 1)->GetStartFrame(), 12);
        EXPECT_EQ(m_ctrl->GetRowObject(1)->GetName(), strFirst);
    }
}

TEST_F(TimelineCtrlTest, TheBoundaryOfAdjacentEffectsMoves)
{
    // The Fade In starts right where the Move ends.
    Effect(m_pA, 1)->SetStartFrame(10);
    const int a = RowOf("A");
    m_ctrl->viewport()->repaint();
    // The Move's keyframe square, top right of its bar.
    const QPoint ptKey(m_ctrl->XFromFrame(10) - 2, m_ctrl->YFromRow(a) + 2);
    Drag(ptKey, ptKey + QPoint(2 * kFrame, 0));
    EXPECT_EQ(Effect(m_pA, 0)->GetFrameCount(), 12);
    EXPECT_EQ(Effect(m_pA, 1)->GetStartFrame(), 12);
    EXPECT_EQ(Effect(m_pA, 1)->GetLastFrame(), 13);
    // The boundary stops at the second effect's last frame.
    Drag(ptKey + QPoint(2 * kFrame, 0), ptKey + QPoint(20 * kFrame, 0));
    EXPECT_EQ(Effect(m_pA, 0)->GetLastFrame(), 12);
    EXPECT_EQ(Effect(m_pA, 1)->GetFrameCount(), 1);
}

TEST_F(TimelineCtrlTest, SceneOverlapIsDraggedAndNeverNegative)
{
    auto* pSecond = DynamicDowncast<CSceneObj>(m_pDocObj->AddNewScene());
    ASSERT_NE(pSecond, nullptr);
    m_pDocObj->SelectOnlyChild(m_pScene);
    m_ctrl->SetShowSceneOverlaps(true);
    m_ctrl->OnContainerChanged();
    m_ctrl->viewport()->grab(); // the bars are where the last paint put them
    ASSERT_EQ(m_ctrl->GetOverlapBars().size(), 2u);
    const QRect rcBar = m_ctrl->GetOverlapBars()[1];
    ASSERT_FALSE(rcBar.isEmpty());
    const QPoint from = rcBar.center();
    const int nBefore = m_doc.GetUndoStore()->GetCount();
    Drag(from, from - QPoint(3 * kFrame, 0));
    EXPECT_EQ(m_pScene->GetOverlap(), 3);
    EXPECT_EQ(m_doc.GetUndoStore()->GetCount(), nBefore + 1);
    EXPECT_EQ(UndoText(), QStringLiteral("Change overlap for ") + m_pScene->GetInstanceName());
    m_ctrl->viewport()->grab();
    const QRect rcMoved = m_ctrl->GetOverlapBars()[1];
    Drag(rcMoved.center(), rcMoved.center() + QPoint(10 * kFrame, 0));
    EXPECT_EQ(m_pScene->GetOverlap(), 0);
    m_ctrl->SetShowSceneOverlaps(false);
}

TEST_F(TimelineCtrlTest, FrameEventsAreSelectedByFrameAndDragged)
{
    m_pScene->SetScriptText(QStringLiteral("onFrame (3) {\n    stop();\n}\nonFrame (9) {\n    stop();\n}\n"
                                           "onFrame (6) {\n    stop();\n}\n"));
    ASSERT_EQ(m_pScene->GetEventList().GetChildCount(), 3);
    m_ctrl->OnContainerChanged();
    // Shift selects by frame, not by list place.
    Click(Cell(0, 2));
    Click(Cell(0, 8), Qt::ShiftModifier);
    EXPECT_EQ(m_pScene->GetEventList().GetSelection().GetCount(), 3);
    Click(Cell(0, 8));
    EXPECT_EQ(m_pScene->GetEventList().GetSelection().GetCount(), 1);
    int nSteps = m_doc.GetUndoStore()->GetCount();
    Drag(Cell(0, 2), Cell(0, 6));
    EXPECT_EQ(m_doc.GetUndoStore()->GetCount(), nSteps + 1);
    Click(Cell(0, 20));
    nSteps = m_doc.GetUndoStore()->GetCount();
    Drag(Cell(0, 8), Cell(0, 12));
    EXPECT_EQ(m_doc.GetUndoStore()->GetCount(), nSteps + 1);
    EXPECT_EQ(UndoText(), QStringLiteral("Drag event for ") + m_pScene->GetInstanceName());
    std::vector<int> aFrames;
    for (POSITION pos = m_pScene->GetEventList().GetChildren().GetHeadPosition(); pos;)
    {
        aFrames.push_back(m_pScene->GetEventList().GetNextItem(pos)->GetFrame());
    }
    // Sorted by frame at the release.
    EXPECT_EQ(aFrames, (std::vector<int>{5, 6, 12}));
    EXPECT_TRUE(m_pScene->GetScriptText().contains(QStringLiteral("onFrame (13)")));
    m_doc.Undo();
    Refresh();
    aFrames.clear();
    for (POSITION pos = m_pScene->GetEventList().GetChildren().GetHeadPosition(); pos;)
    {
        aFrames.push_back(m_pScene->GetEventList().GetNextItem(pos)->GetFrame());
    }
    EXPECT_EQ(aFrames, (std::vector<int>{5, 6, 8}));
}

// A right click on one of several selected frame events keeps them all for the context menu; a left
// click makes it the only one.
TEST_F(TimelineCtrlTest, ARightClickKeepsTheSelectedFrameEvents)
{
    m_pScene->SetScriptText(QStringLiteral("onFrame (3) {\n    stop();\n}\nonFrame (9) {\n    stop();\n}\n"));
    m_ctrl->OnContainerChanged();
    Click(Cell(0, 2));
    Click(Cell(0, 8), Qt::ShiftModifier);
    ASSERT_EQ(m_pScene->GetEventList().GetSelection().GetCount(), 2);
    Send(QEvent::MouseButtonPress, Cell(0, 8), Qt::RightButton, Qt::RightButton);
    Send(QEvent::MouseButtonRelease, Cell(0, 8), Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(m_pScene->GetEventList().GetSelection().GetCount(), 2);
    Click(Cell(0, 8));
    EXPECT_EQ(m_pScene->GetEventList().GetSelection().GetCount(), 1);
}

// Drags that end where they began, or never leave their frame, leave nothing to undo and the movie
// unmodified; the next real drag is still one step of its own.
TEST_F(TimelineCtrlTest, ADragThatChangesNothingLeavesNoUndoStep)
{
    auto* pSecond = DynamicDowncast<CSceneObj>(m_pDocObj->AddNewScene());
    ASSERT_NE(pSecond, nullptr);
    m_pDocObj->SelectOnlyChild(m_pScene);
    m_pScene->SetScriptText(QStringLiteral("onFrame (3) {\n    stop();\n}\n"));
    m_ctrl->SetShowSceneOverlaps(true);
    m_ctrl->OnContainerChanged();
    m_ctrl->viewport()->grab(); // the overlap bars are where the last paint put them
    const int a = RowOf("A");
    const int xRightEdge = m_ctrl->XFromFrame(10) - 2;
    const int y = Cell(a, 0).y();
    // Press, moves along the way, release.
    auto drag = [&](std::vector<QPoint> aPath)
    {
        Send(QEvent::MouseButtonPress, aPath.front(), Qt::LeftButton, Qt::LeftButton);
        for (size_t i = 1; i < aPath.size(); ++i)
        {
            Send(QEvent::MouseMove, aPath[i], Qt::NoButton, Qt::LeftButton);
        }
        Send(QEvent::MouseButtonRelease, aPath.back(), Qt::LeftButton, Qt::NoButton);
    };
    const QPoint ptOverlap = m_ctrl->GetOverlapBars()[1].center();
    struct SCase
    {
        const char* pszName;
        std::vector<QPoint> aPath;
    };
    const std::vector<SCase> cases = {
        {"an effect moved within its frame", {Cell(a, 4, -2), Cell(a, 4, 3)}},
        {"an effect moved away and back", {Cell(a, 4), Cell(a, 9), Cell(a, 4)}},
        {"an effect's end stretched and back",
         {QPoint(xRightEdge, y), QPoint(xRightEdge + 3 * kFrame, y), QPoint(xRightEdge, y)}},
        {"a frame event moved away and back", {Cell(0, 2), Cell(0, 7), Cell(0, 2)}},
        {"a row moved down and back up", {Name(1), Name(2), Name(1)}},
        {"an overlap dragged and back", {ptOverlap, ptOverlap - QPoint(3 * kFrame, 0), ptOverlap}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        m_pDocObj->SetModified(false);
        const int nBefore = m_doc.GetUndoStore()->GetCount();
        const QString strFirst = m_ctrl->GetRowObject(1)->GetName();
        drag(c.aPath);
        Refresh();
        EXPECT_EQ(m_doc.GetUndoStore()->GetCount(), nBefore);
        EXPECT_FALSE(m_pDocObj->IsModified());
        EXPECT_EQ(Effect(m_pA, 0)->GetStartFrame(), 0);
        EXPECT_EQ(Effect(m_pA, 0)->GetFrameCount(), 10);
        EXPECT_EQ(m_pScene->GetEventList()
                      .GetItemAt(m_pScene->GetEventList().GetChildren().GetHeadPosition())
                      ->GetFrame(),
                  2);
        EXPECT_EQ(m_pScene->GetOverlap(), 0);
        EXPECT_EQ(m_ctrl->GetRowObject(1)->GetName(), strFirst);
    }
    const int nBefore = m_doc.GetUndoStore()->GetCount();
    Drag(Cell(a, 4), Cell(a, 7));
    EXPECT_EQ(m_doc.GetUndoStore()->GetCount(), nBefore + 1);
    EXPECT_EQ(UndoText(), QStringLiteral("Drag effect for Move"));
    m_ctrl->SetShowSceneOverlaps(false);
}

// While the button holds a press or a drag, Escape makes the press a click, and no other key (nor the
// main window's shortcuts, such as Undo) may change what is being dragged.
TEST_F(TimelineCtrlTest, KeysWhileTheButtonIsHeld)
{
    const int a = RowOf("A");
    Click(Cell(a, 3));
    Click(Cell(a, 13), Qt::ShiftModifier);
    ASSERT_EQ(m_pA->GetEffectList().GetSelection().GetCount(), 2);
    // A press on a selected effect waits: Escape makes it a click, which selects that effect alone, and
    // the moves that follow drag nothing.
    Send(QEvent::MouseButtonPress, Cell(a, 3), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(m_pA->GetEffectList().GetSelection().GetCount(), 2);
    Key(Qt::Key_Escape);
    EXPECT_EQ(m_pA->GetEffectList().GetSelection().GetCount(), 1);
    Send(QEvent::MouseMove, Cell(a, 8), Qt::NoButton, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, Cell(a, 8), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(Effect(m_pA, 0)->GetStartFrame(), 0);
    EXPECT_EQ(NewStates(), 0);

    // During a drag the keys wait for the release: Delete deletes no effect, Undo is no shortcut.
    Send(QEvent::MouseButtonPress, Cell(a, 3), Qt::LeftButton, Qt::LeftButton);
    Send(QEvent::MouseMove, Cell(a, 6), Qt::NoButton, Qt::LeftButton);
    QKeyEvent undo(QEvent::ShortcutOverride, Qt::Key_Z, Qt::ControlModifier);
    undo.ignore();
    QApplication::sendEvent(m_ctrl.get(), &undo);
    EXPECT_TRUE(undo.isAccepted());
    Key(Qt::Key_Delete);
    Key(Qt::Key_Escape);
    EXPECT_TRUE(m_aSent.empty());
    Send(QEvent::MouseMove, Cell(a, 8), Qt::NoButton, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, Cell(a, 8), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(Effect(m_pA, 0)->GetStartFrame(), 5);
    EXPECT_EQ(NewStates(), 1);
    // Released, the keys work again.
    Key(Qt::Key_Delete);
    ASSERT_EQ(m_aSent.size(), 1u);
    EXPECT_EQ(m_aSent[0].first, 33699);
}

namespace
{
STimerDue s_now{1000, 0};
STimerDue FakeNow()
{
    return s_now;
}
} // namespace

// A drag past the right end of the frames scrolls the view on every tick while the pointer stays out
// there, and stops when the pointer comes back or the button is released.
TEST_F(TimelineCtrlTest, AutoScrollingStopsWhenThePointerComesBackOrTheButtonIsReleased)
{
    XTimerImpl::SetClock(&FakeNow);
    auto tick = []
    {
        s_now.AddMillis(60);
        XTimerImpl::Get().Tick();
    };
    const int a = RowOf("A");
    const int y = Cell(a, 0).y();
    const QPoint ptOut(m_ctrl->GetFramesRight() + 20, y);
    const QPoint ptIn(m_ctrl->XFromFrame(20), y);
    auto outside = [&]
    {
        QCursor::setPos(m_ctrl->viewport()->mapToGlobal(ptOut));
        Send(QEvent::MouseMove, ptOut, Qt::NoButton, Qt::LeftButton);
    };
    Send(QEvent::MouseButtonPress, Cell(a, 4), Qt::LeftButton, Qt::LeftButton);
    Send(QEvent::MouseMove, Cell(a, 6), Qt::NoButton, Qt::LeftButton);
    outside();
    const int nFirst = m_ctrl->GetFirstVisibleFrame();
    EXPECT_GT(nFirst, 0);
    EXPECT_TRUE(m_ctrl->IsTimerSet());
    tick();
    tick();
    EXPECT_GT(m_ctrl->GetFirstVisibleFrame(), nFirst) << "the ticks go on scrolling";
    // Back inside the frames: the next tick stops the timer, and the view stays.
    QCursor::setPos(m_ctrl->viewport()->mapToGlobal(ptIn));
    Send(QEvent::MouseMove, ptIn, Qt::NoButton, Qt::LeftButton);
    tick();
    EXPECT_FALSE(m_ctrl->IsTimerSet());
    const int nStopped = m_ctrl->GetFirstVisibleFrame();
    tick();
    tick();
    EXPECT_EQ(m_ctrl->GetFirstVisibleFrame(), nStopped);
    // Out again, then released out there: no tick scrolls any more.
    outside();
    tick();
    EXPECT_TRUE(m_ctrl->IsTimerSet());
    Send(QEvent::MouseButtonRelease, ptOut, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(m_ctrl->IsTimerSet());
    const int nReleased = m_ctrl->GetFirstVisibleFrame();
    tick();
    tick();
    EXPECT_EQ(m_ctrl->GetFirstVisibleFrame(), nReleased);
    EXPECT_EQ(NewStates(), 1);
    XTimerImpl::SetClock(nullptr);
}

// ---- Keys and menus ----

TEST_F(TimelineCtrlTest, DeleteGoesToTheEffectOrThePanel)
{
    const int a = RowOf("A");
    Click(Cell(a, 3));
    Key(Qt::Key_Delete);
    ASSERT_EQ(m_aSent.size(), 1u);
    EXPECT_EQ(m_aSent[0].first, 33699);
    EXPECT_EQ(m_aSent[0].second, CTimelineCtrl::kToMainWindow);
    // Control+Shift+C is no copy.
    Key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(m_aSent.size(), 1u);
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(m_aSent.back().first, 33697);
    Click(Cell(a, 30));
    Key(Qt::Key_Delete);
    EXPECT_EQ(m_aSent.back().first, 35006);
    EXPECT_EQ(m_aSent.back().second, CTimelineCtrl::kToPanel);
    // Up from the first child selects row 0.
    Click(Cell(1, 30));
    Key(Qt::Key_Up);
    EXPECT_FALSE(m_pScene->HasSelection());
    Key(Qt::Key_Down);
    EXPECT_TRUE(m_pScene->IsChildSelected(m_ctrl->GetRowObject(1)));
}

// Up from the first object selects row 0, and a scene is not left from there. In the symbol editor the
// symbol being edited stays selected, and the editor is not left either.
TEST_F(TimelineCtrlTest, UpStopsAtRowZeroOfASceneAndAtTheSymbolInTheSymbolEditor)
{
    m_pScene->SelectOnlyChild(m_ctrl->GetRowObject(1));
    Key(Qt::Key_Up);
    EXPECT_FALSE(m_pScene->HasSelection()) << "row 0 of the scene";
    Key(Qt::Key_Up);
    EXPECT_EQ(m_ctrl->GetContainer(), m_pScene) << "a scene is not left";
    EXPECT_FALSE(m_pScene->HasSelection());

    // A movie clip edited in the symbol editor, its timeline shown in the editor's rows.
    auto* pClip = new CSpriteObj(m_pScene, 0);
    m_pScene->AddChildTail(pClip);
    pClip->AddRectangleShape(0, 0, 400, 400, false, false);
    m_pScene->SelectOnlyChild(pClip);
    m_pDocObj->StartDirectEditing(pClip);
    m_ctrl->OnContainerChanged();
    CSceneObj* pEditor = m_ctrl->GetContainer();
    ASSERT_TRUE(pEditor && pEditor->IsSymbolEditor());
    CBrivoObj* pSymbol = pEditor->GetChildren().GetHead();
    pEditor->SelectOnlyChild(pSymbol);
    pSymbol->SetExpanded(true, false);
    ASSERT_EQ(m_ctrl->GetContainer(), pEditor);
    Key(Qt::Key_Up);
    EXPECT_TRUE(pEditor->IsChildSelected(pSymbol)) << "the symbol being edited stays selected";
    EXPECT_TRUE(pSymbol->IsExpanded()) << "and its timeline open";
    pEditor->DeselectChildren(false);
    Key(Qt::Key_Up);
    EXPECT_EQ(m_ctrl->GetContainer(), pEditor);
    Key(Qt::Key_Down);
    EXPECT_TRUE(pEditor->IsChildSelected(pSymbol));
}

// A movie clip opened in the layout shows its own timeline even while nothing in it is selected. Up
// from its first object selects its row 0; Up from row 0 closes the clip and selects it in the scene.
TEST_F(TimelineCtrlTest, UpFromRowZeroOfAnOpenMovieClipLeavesIt)
{
    auto* pClip = new CSpriteObj(m_pScene, 0);
    pClip->SetNameRaw(QStringLiteral("Clip"));
    m_pScene->AddChildTail(pClip);
    CSymbolObj* pInner = pClip->AddRectangleShape(0, 0, 400, 400, false, false);
    pClip->SetExpanded(false, false);
    m_pScene->SelectOnlyChild(pClip);
    pClip->OpenForEditing();
    ASSERT_TRUE(pClip->IsOpen());
    ASSERT_FALSE(pClip->HasSelection());
    EXPECT_EQ(m_ctrl->GetContainer(), pClip) << "opened, the clip is the timeline shown";

    pClip->SelectOnlyChild(pInner);
    ASSERT_EQ(m_ctrl->GetContainer(), pClip);
    Key(Qt::Key_Up);
    EXPECT_FALSE(pClip->HasSelection()) << "row 0 of the clip";
    EXPECT_TRUE(pClip->IsExpanded());
    EXPECT_EQ(m_ctrl->GetContainer(), pClip) << "the clip's timeline stays";

    Key(Qt::Key_Up);
    EXPECT_FALSE(pClip->IsExpanded()) << "the clip is closed";
    EXPECT_TRUE(m_pScene->IsChildSelected(pClip));
    EXPECT_EQ(m_ctrl->GetContainer(), m_pScene);
}

// In a movie clip masked by its bottom object, a ridge runs along the top of the bottom object's row,
// from the row's left edge to the end of the clip's timeline; without the mask the row has none.
TEST_F(TimelineCtrlTest, TheMaskRowOfAMaskedMovieClipIsSetApart)
{
    auto* pClip = new CSpriteObj(m_pScene, 0);
    m_pScene->AddChildTail(pClip);
    pClip->AddRectangleShape(0, 0, 400, 400, false, false);
    // The clip's frames come from the effect of the object above the mask.
    AddEffect(pClip->AddRectangleShape(0, 0, 800, 800, false, false), 35045, 0, 6);
    pClip->SetExpanded(false, false);
    m_pScene->SelectOnlyChild(pClip);
    pClip->OpenForEditing();
    ASSERT_EQ(m_ctrl->GetContainer(), pClip);
    ASSERT_EQ(m_ctrl->GetChildCount(), 2);
    const int nEnd = m_ctrl->XFromFrame(pClip->GetFrameCount());
    ASSERT_GT(nEnd, m_ctrl->XFromFrame(2));
    auto grab = [this]
    {
        m_ctrl->OnContainerChanged();
        return m_ctrl->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    const QImage plain = grab();
    pClip->SetMasked(true);
    const QImage masked = grab();
    struct
    {
        const char* pszName;
        QPoint pt;
        bool bRidge;
    } const aCases[] = {
        {"the mask row's name", QPoint(20, m_ctrl->YFromRow(2)), true},
        {"the mask row's frames", QPoint(m_ctrl->XFromFrame(1) + 3, m_ctrl->YFromRow(2)), true},
        {"past the end of the timeline", QPoint(nEnd + 3 * kFrame, m_ctrl->YFromRow(2)), false},
        {"the row above", QPoint(m_ctrl->XFromFrame(1) + 3, m_ctrl->YFromRow(1)), false},
    };
    // The ridge's top line is the light edge colour.
    const QRgb light = m_ctrl->palette().color(QPalette::Midlight).rgb();
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        EXPECT_NE(plain.pixel(c.pt), light);
        EXPECT_EQ(masked.pixel(c.pt) == light, c.bRidge);
        EXPECT_EQ(masked.pixel(c.pt) != plain.pixel(c.pt), c.bRidge);
    }
}

TEST_F(TimelineCtrlTest, TheFramesMenuAddsAMoveEffect)
{
    const int b = RowOf("B");
    Click(Cell(b, 5));
    ASSERT_TRUE(m_pScene->IsChildSelected(m_pB));
    std::unique_ptr<QMenu> pMenu(m_ctrl->BuildContextMenu(Cell(b, 5)));
    ASSERT_TRUE(pMenu);
    QAction* pMove = FindMenuCommand(pMenu.get(), 35045);
    ASSERT_NE(pMove, nullptr);
    EXPECT_TRUE(pMove->isEnabled());
    EXPECT_EQ(pMove->text(), QStringLiteral("Move"));
    EXPECT_NE(FindMenuCommand(pMenu.get(), 33201), nullptr); // the frame commands follow
    // Without a sink the command runs as the movie's own.
    m_ctrl->SetCommandSink(nullptr);
    m_ctrl->SendCommand(MenuCommandId(pMove), CTimelineCtrl::kToFrame);
    Refresh();
    ASSERT_EQ(m_pB->GetEffectList().GetChildCount(), 1);
    const CEffectObj* e = Effect(m_pB, 0);
    EXPECT_NE(DynamicDowncast<CEffectTransform>(e), nullptr);
    EXPECT_EQ(e->GetStartFrame(), 5);
    EXPECT_EQ(NewStates(), 1);
    // With the effect selected, the menu is the effect menu.
    Click(Cell(b, 5));
    std::unique_ptr<QMenu> pEffectMenu(m_ctrl->BuildContextMenu(Cell(b, 5)));
    ASSERT_TRUE(pEffectMenu);
    EXPECT_NE(FindMenuCommand(pEffectMenu.get(), 33699), nullptr);
    // The whole timeline fits: no "Goto Frame...".
    EXPECT_EQ(FindMenuCommand(pEffectMenu.get(), 33684), nullptr);
}

TEST_F(TimelineCtrlTest, TheRulerMenuListsEachCommandOnceInItsOrder)
{
    std::unique_ptr<QMenu> pMenu(m_ctrl->BuildContextMenu(QPoint(m_ctrl->XFromFrame(3) + 1, 2)));
    ASSERT_TRUE(pMenu);
    struct SItem
    {
        int nId; // 0: a separator
        const char* pszText;
    };
    const SItem aExpected[] = {
        {33271, "P&lay Frame(s)"},
        {33390, "&Preview Frame"},
        {33277, "&Stop"},
        {0, ""},
        {33268, "&Cue to End"},
        {33274, "&Rewind to Start"},
        {0, ""},
        {33199, "Insert Fr&ame(s)"},
        {33039, "&Delete Frame(s)"},
        {0, ""},
        {33208, "&Insert Second"},
        {33040, "Delete Sec&ond"},
        {0, ""},
        {33201, "Insert &Keyframe"},
    };
    const QList<QAction*> aActions = pMenu->actions();
    ASSERT_EQ(aActions.size(), qsizetype(std::size(aExpected)));
    for (size_t i = 0; i < std::size(aExpected); ++i)
    {
        EXPECT_EQ(aActions[qsizetype(i)]->isSeparator(), aExpected[i].nId == 0) << i;
        EXPECT_EQ(MenuCommandId(aActions[qsizetype(i)]), aExpected[i].nId) << i;
        if (aExpected[i].nId)
        {
            EXPECT_EQ(aActions[qsizetype(i)]->text(), QString::fromUtf8(aExpected[i].pszText)) << i;
        }
    }
}

TEST_F(TimelineCtrlTest, GotoFrameLeadsEveryMenuWhenTheTimelineDoesNotFit)
{
    UseStage();
    // The movie's 16 frames no longer fit beside the names.
    m_ctrl->resize(m_ctrl->XFromFrame(0) + 10 * kFrame, 200);
    QApplication::processEvents();
    ASSERT_LT(m_ctrl->GetVisibleFrameCount(), m_pScene->GetFrameCount());
    const int a = RowOf("A");
    const struct
    {
        const char* pszName;
        QPoint pt;
    } aMenus[] = {
        {"the ruler", QPoint(m_ctrl->XFromFrame(3) + 1, 2)},
        {"the names", Name(a)},
        {"row 0", Cell(0, 3)},
        {"an object", Cell(a, 3)},
    };
    for (const auto& menu : aMenus)
    {
        SCOPED_TRACE(menu.pszName);
        if (menu.pt == Cell(a, 3))
        {
            Click(menu.pt);
        }
        std::unique_ptr<QMenu> pMenu(m_ctrl->BuildContextMenu(menu.pt));
        ASSERT_TRUE(pMenu);
        const QList<QAction*> aActions = pMenu->actions();
        ASSERT_GE(aActions.size(), 2);
        EXPECT_EQ(MenuCommandId(aActions[0]), 33684);
        EXPECT_EQ(aActions[0]->text(), QStringLiteral("Goto Frame..."));
        EXPECT_TRUE(aActions[1]->isSeparator());
    }
}

TEST_F(TimelineCtrlTest, TheFramesMenusLeadWithPasteAndTheFrameCommands)
{
    QMimeData clipboard;
    SetEditClipboardSource([&clipboard] { return &clipboard; });
    const int b = RowOf("B");
    const int a = RowOf("A");
    struct SCase
    {
        const char* pszName;
        unsigned nFormat; // the records on the clipboard, 0 for text
        std::function<void()> select;
        int nRow;
        int nPaste;          // the paste command the menu should offer, 0 for none
        const char* pszText; // its text
        bool bFirst;         // at the top, followed by a separator
    };
    const SCase aCases[] = {
        {"effects, an object", IDS_CLIPBOARD_EFFECT, [&] { Click(Cell(b, 5)); }, b, 57637,
         "&Paste Effect\tCtrl+V", true},
        {"effects, a selected effect", IDS_CLIPBOARD_EFFECT, [&] { Click(Cell(a, 3)); }, a, 57637,
         "&Paste Effect", false},
        {"text, an object", 0, [&] { Click(Cell(b, 5)); }, b, 0, "", false},
        {"text, a selected effect", 0, [&] { Click(Cell(a, 3)); }, a, 0, "", false},
        {"events, an object", IDS_CLIPBOARD_EVENT, [&] { Click(Cell(b, 5)); }, b, 0, "", false},
        {"events, row 0", IDS_CLIPBOARD_EVENT, [&] { Click(Cell(0, 5)); }, 0, 33647, "&Paste Event\tCtrl+V",
         true},
        {"effects, row 0", IDS_CLIPBOARD_EFFECT, [&] { Click(Cell(0, 5)); }, 0, 0, "", false},
        {"events, row 0 of a read-only script", IDS_CLIPBOARD_EVENT,
         [&]
         {
             m_pScene->SetReadonlyScript(true);
             Click(Cell(0, 5));
         },
         0, 0, "", false},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        clipboard.clear();
        if (c.nFormat)
        {
            clipboard.setData(ClipboardMimeType(c.nFormat), QByteArray("records"));
        }
        else
        {
            clipboard.setText(QStringLiteral("text"));
        }
        c.select();
        std::unique_ptr<QMenu> pMenu(m_ctrl->BuildContextMenu(Cell(c.nRow, 5)));
        ASSERT_TRUE(pMenu);
        for (const int nPaste : {57637, 33647})
        {
            QAction* pAction = FindMenuCommand(pMenu.get(), nPaste);
            if (nPaste != c.nPaste)
            {
                EXPECT_EQ(pAction, nullptr) << nPaste;
                continue;
            }
            ASSERT_NE(pAction, nullptr);
            EXPECT_EQ(pAction->text(), QString::fromUtf8(c.pszText));
            if (c.bFirst)
            {
                ASSERT_GE(pMenu->actions().size(), 2);
                EXPECT_EQ(pMenu->actions()[0], pAction);
                EXPECT_TRUE(pMenu->actions()[1]->isSeparator());
            }
        }
        // The frame commands lead every one of these menus, after the paste item when there is one.
        const QList<QAction*> aActions = pMenu->actions();
        const qsizetype nFirst = c.bFirst ? 2 : 0;
        const int aFrameCommands[] = {33201, 33199, 33039, 33271, 0, 33208, 33040, 0};
        ASSERT_GT(aActions.size(), nFirst + qsizetype(std::size(aFrameCommands)));
        for (size_t i = 0; i < std::size(aFrameCommands); ++i)
        {
            const QAction* pAction = aActions[nFirst + qsizetype(i)];
            EXPECT_EQ(MenuCommandId(pAction), aFrameCommands[i]) << i;
            EXPECT_EQ(pAction->isSeparator(), aFrameCommands[i] == 0) << i;
        }
    }
    m_pScene->SetReadonlyScript(false);
    SetEditClipboardSource(nullptr);
}

TEST_F(TimelineCtrlTest, TheContextMenuWaitsForTheRightButtonsRelease)
{
    // Each menu shown is noted with the frame range it sees and answered by choosing the given command.
    struct SShown
    {
        int nStart;
        int nEnd;
    };
    std::vector<SShown> aShown;
    auto answerWith = [&](int nCommand)
    {
        QTimer::singleShot(
            0, m_ctrl.get(),
            [&, nCommand]
            {
                auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                if (!pMenu)
                {
                    return;
                }
                aShown.push_back({m_pScene->GetFrameSelectionStart(), m_pScene->GetFrameSelectionEnd()});
                QAction* pAction = FindMenuCommand(pMenu, nCommand);
                if (!pAction || !pAction->isEnabled())
                {
                    pMenu->close();
                    return;
                }
                pMenu->setActiveAction(pAction);
                QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QApplication::sendEvent(pMenu, &key);
            });
    };
    // A platform that asks for the menu as the right button goes down: the menu waits, the drag marks
    // frames 2 to 6, and the menu shown at the release offers its commands for that range.
    Send(QEvent::MouseButtonPress, Cell(0, 2), Qt::RightButton, Qt::RightButton);
    answerWith(33199);
    QContextMenuEvent early(QContextMenuEvent::Mouse, Cell(0, 2),
                            m_ctrl->viewport()->mapToGlobal(Cell(0, 2)));
    QApplication::sendEvent(m_ctrl->viewport(), &early);
    QApplication::processEvents();
    EXPECT_TRUE(aShown.empty());
    Send(QEvent::MouseMove, Cell(0, 6), Qt::NoButton, Qt::RightButton);
    answerWith(33199);
    Send(QEvent::MouseButtonRelease, Cell(0, 6), Qt::RightButton, Qt::NoButton);
    ASSERT_EQ(aShown.size(), 1U);
    EXPECT_EQ(aShown[0].nStart, 2);
    EXPECT_EQ(aShown[0].nEnd, 6);
    ASSERT_EQ(m_aSent.size(), 1U);
    EXPECT_EQ(m_aSent[0].first, 33199);
    // The range is gone once the menu has closed.
    QApplication::processEvents();
    EXPECT_EQ(m_pScene->GetFrameSelectionStart(), -1);
    // A menu asked for after the release opens at once.
    Send(QEvent::MouseButtonPress, Cell(0, 3), Qt::RightButton, Qt::RightButton);
    Send(QEvent::MouseButtonRelease, Cell(0, 3), Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(aShown.size(), 1U);
    answerWith(33039);
    QContextMenuEvent late(QContextMenuEvent::Mouse, Cell(0, 3), m_ctrl->viewport()->mapToGlobal(Cell(0, 3)));
    QApplication::sendEvent(m_ctrl->viewport(), &late);
    EXPECT_EQ(aShown.size(), 2U);
    ASSERT_EQ(m_aSent.size(), 2U);
    EXPECT_EQ(m_aSent[1].first, 33039);
    // A menu asked for from the keyboard is the one for where the pointer is: here the ruler's.
    QCursor::setPos(m_ctrl->viewport()->mapToGlobal(QPoint(m_ctrl->XFromFrame(3) + 1, 2)));
    answerWith(33390);
    QContextMenuEvent keyboard(QContextMenuEvent::Keyboard, Cell(0, 3),
                               m_ctrl->viewport()->mapToGlobal(Cell(0, 3)));
    QApplication::sendEvent(m_ctrl.get(), &keyboard);
    EXPECT_EQ(aShown.size(), 3U);
    ASSERT_EQ(m_aSent.size(), 3U);
    EXPECT_EQ(m_aSent[2].first, 33390);
}

TEST_F(TimelineCtrlTest, TheNamesMenuEndsTheTextTypedOnTheStage)
{
    UseStage();
    CStageMenuHost& host = *m_pHost;
    CViewWnd& view = *m_pView;
    view.resize(600, 500);
    view.show();
    view.SetZoomAt(1.0, view.GetStageCentre());
    QApplication::setActiveWindow(&view);
    view.setFocus();
    host.m_tool.OnActivate(&view);
    CBrivoTool::SetDragDistance(4);
    bztest::ClickOn(view.viewport(), QPoint(300, 300));
    QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(&view, &key);
    ASSERT_TRUE(host.m_tool.IsTextEditing());
    // The frames' menus leave the text as it is; the names' menu ends its editing.
    std::unique_ptr<QMenu> pFrames(m_ctrl->BuildContextMenu(Cell(0, 5)));
    EXPECT_TRUE(host.m_tool.IsTextEditing());
    std::unique_ptr<QMenu> pNames(m_ctrl->BuildContextMenu(Name(1)));
    ASSERT_TRUE(pNames);
    EXPECT_FALSE(host.m_tool.IsTextEditing());
    host.m_tool.EndTextEdit(&view);
    host.m_tool.OnDeactivate(&view);
    CBrivoTool::SetDragDistance(-1);
}

// The names' menu is the one the stage shows for the selected object, or for the scene when none is
// selected; the Timeline adds the effects and the statements after the edit commands, takes Paste Here
// out, and the scene's menu loses the stage's view settings. The chosen command goes to the frame.
TEST_F(TimelineCtrlTest, TheNamesOfferTheStagesMenuOfTheSelection)
{
    std::unique_ptr<QMenu> pNone(m_ctrl->BuildContextMenu(Name(1)));
    EXPECT_FALSE(pNone) << "without a stage there is no menu to offer";
    UseStage();
    auto commands = [](QMenu* pMenu)
    {
        std::vector<int> a;
        std::function<void(QMenu*)> walk = [&](QMenu* p)
        {
            for (QAction* pAction : p->actions())
            {
                if (pAction->menu())
                {
                    walk(pAction->menu());
                }
                else if (MenuCommandId(pAction))
                {
                    a.push_back(MenuCommandId(pAction));
                }
            }
        };
        walk(pMenu);
        return a;
    };
    auto has = [](const std::vector<int>& a, int n) { return std::find(a.begin(), a.end(), n) != a.end(); };
    const QString strEffect = LoadResString(IDS_TL_MENU_EFFECT);
    const QString strScript = LoadResString(IDS_TL_MENU_ADD_SCRIPT);
    const struct
    {
        const char* pszName;
        bool bSelectA;
        int nMenu;
        std::vector<int> aLeftOut;
        std::vector<QString> aSubmenus; // those after the edit commands, in order
    } aCases[] = {
        {"the scene", false, 9095, {33064, 33391, 33383, 33413, 33414, 33165, 33166, 33167}, {strScript}},
        {"A", true, AsSymbol(m_pA)->GetContextMenuId(), {33064}, {strEffect, strScript}},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        m_pScene->DeselectAll(false);
        if (c.bSelectA)
        {
            m_pScene->SelectOnlyChild(m_pA);
        }
        m_pHost->m_aAsked.clear();
        std::unique_ptr<QMenu> pMenu(m_ctrl->BuildContextMenu(Name(RowOf("B"))));
        ASSERT_TRUE(pMenu);
        ASSERT_EQ(m_pHost->m_aAsked.size(), 1U);
        EXPECT_EQ(m_pHost->m_aAsked[0].first, c.nMenu);
        EXPECT_EQ(m_pHost->m_aAsked[0].second, c.bSelectA ? static_cast<CBrivoObj*>(m_pA) : nullptr);
        const std::vector<int> aItems = commands(pMenu.get());
        for (int n : {57635, 57634, 33591, 33065, 57632, 33066})
        {
            EXPECT_TRUE(has(aItems, n)) << n;
        }
        for (int n : c.aLeftOut)
        {
            EXPECT_FALSE(has(aItems, n)) << n;
        }
        // The edit commands, a separator, then the Timeline's submenus and a separator.
        const QList<QAction*> aActions = pMenu->actions();
        ASSERT_GE(aActions.size(), 7 + qsizetype(c.aSubmenus.size()));
        EXPECT_EQ(MenuCommandId(aActions[4]), 57632);
        EXPECT_TRUE(aActions[5]->isSeparator());
        for (size_t i = 0; i < c.aSubmenus.size(); ++i)
        {
            QAction* pSubmenu = aActions[6 + qsizetype(i)];
            ASSERT_TRUE(pSubmenu->menu());
            EXPECT_EQ(pSubmenu->text(), c.aSubmenus[i]);
            EXPECT_FALSE(pSubmenu->menu()->actions().isEmpty());
        }
        EXPECT_TRUE(aActions[6 + qsizetype(c.aSubmenus.size())]->isSeparator());
        // No submenu is left empty, no separator doubled.
        for (qsizetype i = 0; i < aActions.size(); ++i)
        {
            EXPECT_FALSE(aActions[i]->menu() && aActions[i]->menu()->actions().isEmpty()) << i;
            EXPECT_FALSE(aActions[i]->isSeparator() &&
                         (i == 0 || i + 1 == aActions.size() || aActions[i + 1]->isSeparator()))
                << i;
        }
    }
    // With A selected its effects are offered as A takes them.
    std::unique_ptr<QMenu> pMenu(m_ctrl->BuildContextMenu(Name(1)));
    QAction* pMove = FindMenuCommand(pMenu.get(), 35045);
    ASSERT_NE(pMove, nullptr);
    EXPECT_TRUE(pMove->isEnabled());
    pMenu.reset();

    // The chosen item is sent to the frame.
    QTimer::singleShot(0, m_ctrl.get(),
                       []
                       {
                           auto* pShown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                           QAction* pAction = pShown ? FindMenuCommand(pShown, 33591) : nullptr;
                           if (!pAction)
                           {
                               if (pShown)
                               {
                                   pShown->close();
                               }
                               return;
                           }
                           pShown->setActiveAction(pAction);
                           QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                           QApplication::sendEvent(pShown, &key);
                       });
    m_ctrl->ShowContextMenu(Name(1), m_ctrl->viewport()->mapToGlobal(Name(1)));
    ASSERT_EQ(m_aSent.size(), 1U);
    EXPECT_EQ(m_aSent[0].first, 33591);
    EXPECT_EQ(m_aSent[0].second, CTimelineCtrl::kToFrame);
}

// ---- Painting ----

TEST_F(TimelineCtrlTest, PaintingMatchesTheReferencePicture)
{
    m_ctrl->resize(400, 110);
    Click(Cell(RowOf("A"), 3));
    QPalette pal = QApplication::palette();
    m_ctrl->setPalette(pal);
    const QImage image = m_ctrl->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QString strReference =
        QStringLiteral(BZ_SOURCE_DIR "/src/panels/timeline/ui/tests/timeline-reference.png");
    if (!qEnvironmentVariableIsEmpty("BZ_UPDATE_REFERENCE") || !QFileInfo::exists(strReference))
    {
        ASSERT_TRUE(image.save(strReference));
    }
    const QImage reference = QImage(strReference).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(reference.size(), image.size());
    // Text rendering may differ a little between machines: a few per cent of the pixels may differ.
    int nDiffering = 0;
    for (int y = 0; y < image.height(); ++y)
    {
        for (int x = 0; x < image.width(); ++x)
        {
            const QRgb p = image.pixel(x, y);
            const QRgb q = reference.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                    std::abs(qBlue(p) - qBlue(q)) >
                96)
            {
                ++nDiffering;
            }
        }
    }
    EXPECT_LT(nDiffering, image.width() * image.height() / 50);
}

// Typing into an unnamed text changes its row's label with every key. The notice the trees get reaches
// the Timeline too, which repaints that row's name and nothing else; an object without a row repaints
// nothing.
TEST_F(TimelineCtrlTest, ARelabelledRowRepaintsOnlyItsName)
{
    struct CPaintRecorder : QObject
    {
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
            {
                aRegions.push_back(static_cast<QPaintEvent*>(e)->region());
            }
            return false;
        }
        std::vector<QRegion> aRegions;
    } paints;
    InstallTreeNotices();
    QApplication::processEvents();
    m_ctrl->viewport()->installEventFilter(&paints);
    const int nRow = RowOf(QStringLiteral("A"));
    m_pA->SetNameRaw(QStringLiteral("Hero"));
    OutlineTrees().UpdateObjectInAllTrees(m_pA);
    QApplication::processEvents();
    ASSERT_EQ(paints.aRegions.size(), 1U);
    EXPECT_EQ(paints.aRegions.front(), QRegion(m_ctrl->GetRowNameRect(nRow)));

    paints.aRegions.clear();
    CBrivoDoc other;
    other.GetDocObj()->InitNewMovie();
    OutlineTrees().UpdateObjectInAllTrees(other.GetDocObj()->ResetScenes());
    QApplication::processEvents();
    EXPECT_TRUE(paints.aRegions.empty());
    m_ctrl->viewport()->removeEventFilter(&paints);
}

// An effect bar's tooltip names the effect as its undo steps do: its own name, or its kind's.
TEST_F(TimelineCtrlTest, EffectBarTooltipsNameTheEffect)
{
    Effect(m_pA, 1)->SetName(QStringLiteral("Intro"));
    m_ctrl->OnContainerChanged();
    QStringList aTips;
    for (const CTimelineCtrl::STool& tool : m_ctrl->GetToolTips())
    {
        if (tool.rc.intersects(m_ctrl->GetRowFramesRect(RowOf("A"))))
        {
            aTips << tool.strText;
        }
    }
    EXPECT_EQ(aTips, QStringList({QStringLiteral("Move"), QStringLiteral("Intro")}))
        << aTips.join(u'|').toStdString();
}

// A frame script's cell shows what its script does: a stop, a jump, a preload and a sound each have a
// mark of their own, and a script doing none of these the plain script mark.
TEST_F(TimelineCtrlTest, FrameScriptMarksTellWhatTheScriptDoes)
{
    struct
    {
        const char* pszName;
        const char* pszBody;
        int nFrame;
    } const aCases[] = {
        {"plain", "trace(\"a\");", 2},         {"stop", "stop();", 4},
        {"jump", "gotoAndPlay(3);", 6},        {"preload", "preloadContent();", 8},
        {"sound", "playSound(\"beep\");", 10},
    };
    QString strScript;
    for (const auto& c : aCases)
    {
        strScript +=
            QStringLiteral("onFrame (%1) {\n    %2\n}\n").arg(c.nFrame + 1).arg(QString::fromUtf8(c.pszBody));
    }
    m_pScene->SetScriptText(strScript);
    ASSERT_EQ(m_pScene->GetEventList().GetChildCount(), int(std::size(aCases)));
    m_pScene->SetCurrentFrame(20, false);
    m_ctrl->OnContainerChanged();
    const QImage image = m_ctrl->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The lowest mark of each cell, inside the cell's frame.
    std::vector<QImage> aMarks;
    for (const auto& c : aCases)
    {
        const QRect rcCell = m_ctrl->GetCellsRect(0, c.nFrame, 1);
        aMarks.push_back(image.copy(QRect(rcCell.x() + 2, rcCell.bottom() - 8, kFrame - 3, 8)));
    }
    for (size_t i = 0; i < aMarks.size(); ++i)
    {
        for (size_t j = i + 1; j < aMarks.size(); ++j)
        {
            EXPECT_NE(aMarks[i], aMarks[j]) << aCases[i].pszName << " and " << aCases[j].pszName;
        }
    }
}

// Tooltips show their texts as written: a script or an effect name that looks like markup keeps its
// tags and its line breaks.
TEST_F(TimelineCtrlTest, ToolTipsShowTextsThatLookLikeMarkupAsWritten)
{
    Effect(m_pA, 0)->SetName(QStringLiteral("<b>Intro</b>"));
    m_pScene->SetScriptText(QStringLiteral("// <i>first</i> &lt;\nonFrame (3) {\n    stop();\n}\n"));
    m_ctrl->OnContainerChanged();
    const QString strEffectTip = Effect(m_pA, 0)->GetLabel();
    struct
    {
        const char* pszName;
        QPoint pt;
        QString strExpected;
    } const aCases[] = {
        {"effect bar", Cell(RowOf("A"), 5), strEffectTip},
        {"row 0's name", Name(0), CTimelineCtrl::ToolTipText(m_pScene->GetScriptText())},
        {"plain text", Cell(RowOf("A"), 13), QStringLiteral("Fade In")},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        ASSERT_FALSE(c.strExpected.isEmpty());
        QHelpEvent e(QEvent::ToolTip, c.pt, m_ctrl->viewport()->mapToGlobal(c.pt));
        QApplication::sendEvent(m_ctrl->viewport(), &e);
        QLabel* pTip = nullptr;
        for (QWidget* p : QApplication::topLevelWidgets())
        {
            if (p->objectName() == QLatin1String("qtooltip_label") && p->isVisible())
            {
                pTip = qobject_cast<QLabel*>(p);
            }
        }
        ASSERT_NE(pTip, nullptr);
        QString strShown = pTip->text();
        if (Qt::mightBeRichText(strShown))
        {
            QTextDocument doc;
            doc.setHtml(strShown);
            strShown = doc.toPlainText();
        }
        EXPECT_EQ(strShown.toStdString(), c.strExpected.toStdString());
        QToolTip::hideText();
    }
}

// A letter effect on an object it cannot split into letters, and not moving the object as a whole,
// shows a grey bar with grey text; on a text it splits, or moving the whole object, the bar is white.
TEST_F(TimelineCtrlTest, LetterEffectBarsAreGreyWhereTheyFindNoLetters)
{
    auto* pText = new CTextObj(QStringLiteral("Hi"), nullptr);
    m_pScene->AddChildTail(pText);
    struct
    {
        const char* pszName;
        CSymbolObj* pTarget;
        bool bWholeObject;
        QRgb nFill;
    } const aCases[] = {
        {"shape", m_pB, false, 0xFFBBBBBBu},
        {"shape, whole object", m_pB, true, 0},
        {"anonymous text", pText, false, 0},
    };
    const QRgb nWindow = m_ctrl->palette().color(QPalette::Base).rgb();
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        auto* e = new CEffectScaleLetter(&c.pTarget->GetEffectList());
        e->SetStartFrame(2);
        e->SetFrameCount(10);
        e->m_bWholeObject = c.bWholeObject;
        c.pTarget->AddEffect(e);
        m_ctrl->OnContainerChanged();
        const int nRow = m_ctrl->FindObjectRow(c.pTarget);
        ASSERT_GT(nRow, 0);
        const QRect rcBar = m_ctrl->GetCellsRect(nRow, 2, 10);
        const QImage image = m_ctrl->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(image.pixel(rcBar.right() - 4, rcBar.bottom() - 2), c.nFill ? c.nFill : nWindow);
        c.pTarget->GetEffectList().DeleteAllChildren();
    }
}
