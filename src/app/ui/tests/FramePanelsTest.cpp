// The main frame's panels on the framework's docking: they tab together, float alone and as groups, dock
// back, and come back to their places in a frame made anew from the saved layout.
#include <memory>
#include <set>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include "AppFixture.h"
#include "GalleryReady.h"
#include "PromptAnswer.h"
#include "app/files/FileLocation.h"
#include "app/ui/ExportSettingsSheet.h"
#include "document/CommandIds.h"
#include "document/DocObj.h"
#include "foundation/Profile.h"
#include "model/DocUpdateScope.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SceneObj.h"
#include "panels/base/ui/TextPropPage.h"
#include "panels/timeline/ui/TimelineCtrl.h"
#include "panels/timeline/ui/TimelinePage.h"
#include "panels/trees/ui/OutlinePage.h"
#include "panels/trees/ui/SceneTree.h"
#include "script/statements/editor/ui/ScriptEditCtrl.h"
#include "script/statements/panel/ui/ActionPage.h"
#include "script/statements/panel/ui/CustomFindReplaceDialog.h"
#include "script/statements/ui/ActionSubDlg.h"
#include "stage/ui/BrivoView.h"
#include "ui/framework/docking/MultiMiniFrame.h"
#include "ui/framework/frame/Customize.h"
#include "ui/framework/menus/MenuUtil.h"
#include "ui/framework/menus/ToolbarIcons.h"

namespace
{
enum : int
{
    kTimeline = 33377,
    kOutline = 33375,
    kProperties = 33374,
    kTransform = 33378,
    kReshape = 33376,
    kDebug = 33369,
    kGuide = 33371, // a panel this program shows as an empty page
    kScript = 33373,
    kTraceStatement = 35154,
    kTools = 33372,
    kHidePanels = 33449,
    kFindCommand = 57636,
    kReplaceCommand = 57641,
};

class FramePanelsTest : public BrivoAppTest
{
protected:
    // Shows the windows until the screenshot script ends the program.
    static void RunGallery()
    {
        bztest::AnnounceGalleryWhenDrawn();
        QApplication::exec();
    }
    static QStringList GroupOf(CBrivoFrame* pFrame, int nCommand)
    {
        QStringList a;
        for (XDockingDialogBar* p : pFrame->GetPanel(nCommand)->GetGroup())
        {
            a.append(p->GetClassName());
        }
        return a;
    }
};
} // namespace

TEST_F(FramePanelsTest, PanelsAreFrameworkPanelsFoundByTheirClass)
{
    auto pFrame = MakeFrame();
    for (int nCommand : {kTimeline, kOutline, kProperties, kDebug, kGuide})
    {
        SCOPED_TRACE(nCommand);
        XDockingDialogBar* pPanel = pFrame->GetPanel(nCommand);
        ASSERT_NE(pPanel, nullptr);
        EXPECT_EQ(XDockingDialogBar::FindPanelByClass(pPanel->GetClassName()), pPanel);
        EXPECT_EQ(pPanel->objectName(), pPanel->GetClassName());
    }
    EXPECT_NE(dynamic_cast<CTextPropPage*>(pFrame->GetPanel(kTimeline)), nullptr);
    EXPECT_EQ(pFrame->GetPanel(kGuide)->GetClassName(), QStringLiteral("CGuidePage"));
    // A panel that has no place in the default arrangement floats when it is first shown.
    ASSERT_TRUE(pFrame->SendCommand(kGuide));
    EXPECT_TRUE(pFrame->GetPanel(kGuide)->isVisible());
    EXPECT_TRUE(pFrame->GetPanel(kGuide)->isFloating());
    EXPECT_TRUE(pFrame->IsPanelVisible(QStringLiteral("CGuidePage")));
}

// A right-click on a row of the Outline's tree shows the stage's menu for what the row shows, without
// Paste Here, and runs the chosen command; the scene's row gives the scene's menu without the stage's
// rulers and grid.
TEST_F(FramePanelsTest, TheOutlinesContextMenuIsTheMenuOfTheRowsObject)
{
    ASSERT_TRUE(Start());
    Frame()->show();
    auto* pOutline = dynamic_cast<COutlinePage*>(Frame()->GetPanel(kOutline));
    ASSERT_NE(pOutline, nullptr);
    CDocObj* pDoc = Active()->GetDocObj();
    auto* pScene = DynamicDowncast<CSceneObj>(pDoc->GetFirstSelectedChild());
    ASSERT_NE(pScene, nullptr);
    CSymbolObj* pBox = nullptr;
    {
        CDocUpdateScope scope(pDoc);
        pScene->AddRectangleShape(2000, 0, 3000, 1000, false, false)->SetNameRaw(QStringLiteral("back"));
        pBox = pScene->AddRectangleShape(0, 0, 1000, 1000, false, false);
        pBox->SetNameRaw(QStringLiteral("box"));
        pScene->DeselectAll(false);
    }
    pOutline->InitPanel();
    CSceneTree* pTree = pOutline->GetTree();
    pTree->Refresh();
    bztest::SettleEvents();
    std::set<int> aShown;
    int nChoice = 0;
    const std::function<void(QMenu*)> collect = [&aShown, &collect](QMenu* pMenu)
    {
        for (QAction* pAction : pMenu->actions())
        {
            if (pAction->menu())
            {
                collect(pAction->menu());
            }
            else if (GetMenuCommandId(pAction))
            {
                aShown.insert(GetMenuCommandId(pAction));
            }
        }
    };
    SetMenuTracker(
        [&](QMenu* pMenu, const QPoint&, bool)
        {
            aShown.clear();
            collect(pMenu);
            return nChoice;
        });
    const auto rightClick = [pTree](QTreeWidgetItem* item)
    {
        ASSERT_NE(item, nullptr);
        const QPoint pt = pTree->visualItemRect(item).center();
        QContextMenuEvent e(QContextMenuEvent::Mouse, pt, pTree->viewport()->mapToGlobal(pt));
        QCoreApplication::sendEvent(pTree->viewport(), &e);
    };

    // The box's row: the object's menu, with its attributes; choosing Send Backward moves it back.
    ASSERT_EQ(pScene->GetChildren().GetHead(), pBox);
    nChoice = 33147;
    rightClick(pTree->FindNodeItem(pBox));
    EXPECT_TRUE(pScene->IsChildSelected(pBox));
    EXPECT_TRUE(aShown.count(33076));
    EXPECT_FALSE(aShown.count(33064));
    EXPECT_TRUE(aShown.count(nChoice));
    EXPECT_EQ(pScene->GetChildren().GetTail(), pBox);

    // The scene's row.
    nChoice = 0;
    rightClick(pTree->FindNodeItem(pScene));
    EXPECT_FALSE(pScene->HasSelection());
    EXPECT_TRUE(aShown.count(57642));
    for (int nId : {33064, 33391, 33383, 33165, 33167, 33413})
    {
        EXPECT_FALSE(aShown.count(nId)) << nId;
    }
    SetMenuTracker(nullptr);
}

// The Outline panel's Insert button offers the frame's insert commands under the menu's own texts; each
// item is enabled as its command is and runs it.
TEST_F(FramePanelsTest, TheOutlinesInsertMenuRunsTheFramesCommandsUnderItsOwnTexts)
{
    auto pFrame = MakeFrame();
    auto* pOutline = dynamic_cast<COutlinePage*>(pFrame->GetPanel(kOutline));
    ASSERT_NE(pOutline, nullptr);
    pOutline->InitPanel();
    QToolButton* pInsert = pOutline->GetButton(COutlinePage::IDC_INSERT);
    ASSERT_TRUE(pInsert && pInsert->menu());
    // The menu as "id text" entries, "-" for the separator.
    const QStringList aExpected = QStringLiteral("33207 S&cene|33193 &Button|33209 &Movie Clip|"
                                                 "33198 E&xternal Media|33200 &Library Symbol...|-|"
                                                 "33182 Import So&und...|33184 Import &Video...|"
                                                 "33180 Import Ima&ge...|33535 Import A&nimation...|"
                                                 "33537 Import V&ector...|33539 Import &Text...")
                                      .split(u'|');
    const QList<QAction*> aItems = pInsert->menu()->actions();
    QStringList aShown;
    for (QAction* pItem : aItems)
    {
        aShown.append(pItem->isSeparator() ? QStringLiteral("-")
                                           : QString::number(pItem->data().toInt()) + u' ' + pItem->text());
    }
    EXPECT_EQ(aShown, aExpected);
    for (QAction* pItem : aItems)
    {
        QAction* pCommand = pItem->isSeparator() ? nullptr : pFrame->GetCommand(pItem->data().toInt());
        if (!pCommand)
        {
            continue;
        }
        SCOPED_TRACE(pItem->data().toInt());
        const bool bWasEnabled = pCommand->isEnabled();
        pCommand->setEnabled(false);
        EXPECT_FALSE(pItem->isEnabled());
        pCommand->setEnabled(true);
        EXPECT_TRUE(pItem->isEnabled());
        pCommand->setEnabled(bWasEnabled);
    }
    // Without a movie, Insert Scene has nothing to insert into: the item only has to reach it.
    QAction* pScene = pFrame->GetCommand(33207);
    pScene->setEnabled(true);
    int nRuns = 0;
    QObject::connect(pScene, &QAction::triggered, pScene, [&] { ++nRuns; });
    aItems.front()->trigger();
    EXPECT_EQ(nRuns, 1);
}

TEST_F(FramePanelsTest, AHiddenTabComesBackToItsGroupAsTheActiveTab)
{
    auto pFrame = MakeFrame();
    ASSERT_EQ(GroupOf(pFrame.get(), kProperties),
              QStringList({"CObjectPage", "CTransformPage", "CReshapePage"}));
    ASSERT_TRUE(pFrame->SendCommand(kTransform)); // hides it
    bztest::SettleEvents();
    EXPECT_FALSE(pFrame->GetPanel(kTransform)->isVisible());
    EXPECT_FALSE(pFrame->FindCommand(kTransform)->isChecked());
    EXPECT_EQ(GroupOf(pFrame.get(), kProperties), QStringList({"CObjectPage", "CReshapePage"}));
    ASSERT_TRUE(pFrame->SendCommand(kTransform));
    bztest::SettleEvents();
    EXPECT_TRUE(GroupOf(pFrame.get(), kProperties).contains(QStringLiteral("CTransformPage")));
    EXPECT_TRUE(pFrame->GetPanel(kTransform)->IsShownActive());
}

TEST_F(FramePanelsTest, DockTabFloatAndDockBackSurviveARestartFromTheSavedLayout)
{
    {
        auto pFrame = MakeFrame();
        // The Debug panel joins the Outline's group; the Properties group floats; the Timeline floats
        // alone.
        pFrame->ShowPanel(kDebug);
        pFrame->DockAsTab(pFrame->GetPanel(kOutline), pFrame->GetPanel(kDebug));
        bztest::SettleEvents();
        ASSERT_TRUE(GroupOf(pFrame.get(), kOutline).contains(QStringLiteral("CDebugPage")));
        XMultiMiniFrame* pMini = pFrame->FloatGroup(pFrame->GetPanel(kProperties));
        ASSERT_NE(pMini, nullptr);
        pFrame->FloatPanel(pFrame->GetPanel(kTimeline));
        bztest::SettleEvents();
        EXPECT_EQ(pFrame->GetPanel(kProperties)->GetMiniFrame(), pMini);
        EXPECT_TRUE(pFrame->GetPanel(kTimeline)->isFloating());
        pFrame->SaveWorkspace();
    }
    bztest::SettleEvents();
    auto pFrame = MakeFrame();
    ASSERT_TRUE(pFrame->LoadWorkspace());
    bztest::SettleEvents();
    // The floating group came back as one frame with its three tabs, and the others where they were.
    ASSERT_EQ(pFrame->GetMiniFrames().size(), 1);
    XMultiMiniFrame* pMini = pFrame->GetMiniFrames().first();
    QStringList aFloating;
    for (XDockingDialogBar* p : pMini->GetPanels())
    {
        aFloating.append(p->GetClassName());
    }
    EXPECT_EQ(aFloating, QStringList({"CObjectPage", "CTransformPage", "CReshapePage"}));
    EXPECT_TRUE(pMini->isVisible());
    EXPECT_TRUE(pFrame->GetPanel(kTimeline)->isFloating());
    EXPECT_TRUE(pFrame->GetPanel(kTimeline)->isVisible());
    EXPECT_TRUE(GroupOf(pFrame.get(), kOutline).contains(QStringLiteral("CDebugPage")));
    EXPECT_EQ(pFrame->dockWidgetArea(pFrame->GetPanel(kOutline)), Qt::RightDockWidgetArea);

    // Both dock back to their places: the group to the right, tabbed as it floated; the Timeline on top.
    ASSERT_TRUE(pFrame->DockGroupBack(pMini));
    ASSERT_TRUE(pFrame->DockPanel(pFrame->GetPanel(kTimeline)));
    bztest::SettleEvents();
    EXPECT_TRUE(pFrame->GetMiniFrames().isEmpty());
    EXPECT_EQ(pFrame->dockWidgetArea(pFrame->GetPanel(kProperties)), Qt::RightDockWidgetArea);
    EXPECT_EQ(GroupOf(pFrame.get(), kProperties),
              QStringList({"CObjectPage", "CTransformPage", "CReshapePage"}));
    EXPECT_FALSE(pFrame->GetPanel(kTimeline)->isFloating());
    EXPECT_EQ(pFrame->dockWidgetArea(pFrame->GetPanel(kTimeline)), Qt::TopDockWidgetArea);
}

// The timeline's view commands are the main frame's: each acts on the Timeline panel's control, takes
// its mark from it, writes its setting, and the next frame's Timeline comes up as the last one was.
TEST_F(FramePanelsTest, TimelineViewCommandsActOnTheTimelinePanelAndComeBackInTheNextFrame)
{
    auto timelineOf = [](CBrivoFrame* pFrame)
    {
        auto* pPage = dynamic_cast<CTimelinePage*>(pFrame->GetPanel(kTimeline));
        return pPage ? pPage->GetTimelineCtrl() : nullptr;
    };
    struct SView
    {
        int nFrameWidth, nRowHeight;
        bool bSeconds, bWaveforms, bOverlaps, bLabels;
        bool operator==(const SView&) const = default;
    };
    auto viewOf = [](const CTimelineCtrl& c)
    {
        return SView{c.GetFrameWidth(),    c.GetRowHeight(),         c.GetShowSeconds(),
                     c.GetShowWaveforms(), c.GetShowSceneOverlaps(), c.GetShowFrameLabels()};
    };
    struct Case
    {
        const char* szName;
        int nCommand;
        const char* szEntry;
        int nStored;
        bool bMarked;
    };
    const Case aCases[] = {
        {"Narrow", 33330, "Width", 75, true},
        {"Tall", 33335, "Height", 150, true},
        {"Show Seconds", 33336, "ShowSeconds", 1, true},
        {"Show Waveforms", 33338, "ShowWaveforms", 1, true},
        {"Show Scene Overlaps", 33525, "ShowSceneOverlaps", 1, true},
        {"Show Frame Labels", 33526, "ShowFrameLabels", 0, false},
        {"Standard Height", 33333, "Height", 100, true},
        {"Wide", 33332, "Width", 150, true},
    };
    SView last{};
    {
        auto pFrame = MakeFrame();
        CTimelineCtrl* pTimeline = timelineOf(pFrame.get());
        ASSERT_NE(pTimeline, nullptr);
        for (const Case& c : aCases)
        {
            SCOPED_TRACE(c.szName);
            const SView before = viewOf(*pTimeline);
            EXPECT_TRUE(pFrame->SendCommand(c.nCommand));
            EXPECT_FALSE(viewOf(*pTimeline) == before);
            const CBrivoFrame::SCommandState state = pFrame->GetCommandState(c.nCommand);
            EXPECT_TRUE(state.bEnabled);
            EXPECT_EQ(state.bChecked, c.bMarked);
            EXPECT_EQ(Profile::GetInt(QStringLiteral("Timeline"), QString::fromLatin1(c.szEntry), -1),
                      c.nStored);
        }
        // Wide leaves Standard Width and Narrow unmarked; Standard Height marks only itself.
        EXPECT_FALSE(pFrame->GetCommandState(33331).bChecked);
        EXPECT_FALSE(pFrame->GetCommandState(33330).bChecked);
        EXPECT_TRUE(pFrame->GetCommandState(33333).bChecked);
        EXPECT_FALSE(pFrame->GetCommandState(33335).bChecked);
        last = viewOf(*pTimeline);
    }
    bztest::SettleEvents();
    auto pFrame = MakeFrame();
    CTimelineCtrl* pTimeline = timelineOf(pFrame.get());
    ASSERT_NE(pTimeline, nullptr);
    EXPECT_TRUE(viewOf(*pTimeline) == last);
    EXPECT_TRUE(pFrame->GetCommandState(33332).bChecked);
    EXPECT_TRUE(pFrame->GetCommandState(33336).bChecked);
    EXPECT_FALSE(pFrame->GetCommandState(33526).bChecked);
}

// A statement with settings chosen from the timeline's Add Script menu brings up the Script panel,
// which shows it with the caret on it and its page open.
TEST_F(FramePanelsTest, AStatementFromTheTimelinesAddScriptMenuShowsInTheScriptPanel)
{
    ASSERT_TRUE(Start());
    CBrivoFrame* pFrame = Frame();
    pFrame->show();
    if (pFrame->GetPanel(kScript)->isVisible())
    {
        pFrame->TogglePanel(kScript);
    }
    ASSERT_FALSE(pFrame->GetPanel(kScript)->isVisible());
    pFrame->ShowPanel(kTimeline);
    auto* pTimeline = dynamic_cast<CTimelinePage*>(pFrame->GetPanel(kTimeline));
    ASSERT_NE(pTimeline, nullptr);
    pTimeline->UpdateFromSelection();
    ASSERT_NE(pTimeline->GetAddMenu(), nullptr);
    QAction* pTrace = nullptr;
    for (QAction* p : pTimeline->GetAddMenu()->actions())
    {
        pTrace = GetMenuCommandId(p) == kTraceStatement ? p : pTrace;
    }
    ASSERT_NE(pTrace, nullptr);
    pTrace->trigger();

    auto* pScene = dynamic_cast<CSceneObj*>(Active()->GetDocObj()->GetCurrentSymbol());
    ASSERT_NE(pScene, nullptr);
    EXPECT_TRUE(pScene->GetScriptText().contains(QStringLiteral("trace(")))
        << pScene->GetScriptText().toStdString();
    ASSERT_TRUE(WaitFor([pFrame] { return pFrame->GetPanel(kScript)->isVisible(); }))
        << "the Script panel did not come up";
    auto* pScript = dynamic_cast<CActionPage*>(pFrame->GetPanel(kScript));
    ASSERT_NE(pScript, nullptr);
    EXPECT_EQ(pScript->GetEditor()->text(), pScene->GetScriptText());
    ASSERT_NE(pScript->GetAssistantPage(), nullptr);
    EXPECT_EQ(pScript->GetAssistantPage()->objectName(), QStringLiteral("CActionTraceDlg"));
}

// Edit > Find and Edit > Replace open the Script panel's find dialog in their own mode, whether the panel
// sits in the frame or in the tab row beside the stage.
TEST_F(FramePanelsTest, FindAndReplaceCommandsOpenTheFindDialogInTheirMode)
{
    ASSERT_TRUE(Start());
    CBrivoFrame* pFrame = Frame();
    pFrame->show();
    auto* pScript = dynamic_cast<CActionPage*>(pFrame->GetPanel(kScript));
    ASSERT_NE(pScript, nullptr);
    const struct
    {
        int nCommand;
        bool bFindOnly;
    } aCases[] = {{kFindCommand, true}, {kReplaceCommand, false}, {kFindCommand, true}};
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.nCommand);
        ASSERT_TRUE(pFrame->SendCommand(c.nCommand));
        bztest::SettleEvents();
        CustomFindReplaceDialog* pDialog = pScript->GetFindReplaceDialog();
        ASSERT_NE(pDialog, nullptr) << "no find dialog opened";
        EXPECT_TRUE(pDialog->isVisible());
        EXPECT_EQ(pDialog->IsFindOnly(), c.bFindOnly);
    }
    pScript->GetFindReplaceDialog()->close();
}

// F3 and Shift+F3 repeat the last search forward and backward while the find dialog is the active
// window too, the keys coming through the window system to the dialog's window; the focus stays in the
// dialog.
TEST_F(FramePanelsTest, FindNextAndPreviousKeysWorkInTheActiveFindDialog)
{
    ASSERT_TRUE(Start());
    CBrivoFrame* pFrame = Frame();
    pFrame->show();
    CDocObj* pDoc = Active()->GetDocObj();
    auto* pScene = DynamicDowncast<CSceneObj>(pDoc->GetFirstSelectedChild());
    ASSERT_NE(pScene, nullptr);
    CSymbolObj* aClips[3] = {};
    for (int i = 0; i < 3; ++i)
    {
        aClips[i] = pScene->AddRectangleShape(i * 2000, 0, i * 2000 + 1000, 1000, false, false);
        aClips[i]->SetNameRaw(QStringLiteral("box%1").arg(i));
    }
    pScene->DeselectAll(false);
    ASSERT_TRUE(pFrame->SendCommand(kFindCommand));
    bztest::SettleEvents();
    auto* pScript = dynamic_cast<CActionPage*>(pFrame->GetPanel(kScript));
    CustomFindReplaceDialog* pDialog = pScript ? pScript->GetFindReplaceDialog() : nullptr;
    ASSERT_NE(pDialog, nullptr);
    pDialog->GetScopeButton(CustomFindReplaceDialog::SCOPE_LAYOUT)->setChecked(true);
    pDialog->GetFindEdit()->setText(QStringLiteral("box"));
    pDialog->GetFindNextButton()->click();
    bztest::SettleEvents();
    const auto selected = [pDoc] { return AsSymbol(pDoc->GetCurrentSymbol()); };
    CSymbolObj* pFirst = selected();
    ASSERT_TRUE(pFirst && pFirst->GetName().startsWith(QLatin1String("box")));

    pDialog->windowHandle()->requestActivate();
    ASSERT_TRUE(bztest_app::WaitFor([pDialog] { return QApplication::activeWindow() == pDialog; }));
    pDialog->GetFindEdit()->setFocus();
    QAction* pNext = pFrame->FindCommand(33015);
    ASSERT_TRUE(pNext && bztest_app::WaitFor([pNext] { return pNext->isEnabled(); }));
    QTest::keyClick(pDialog->windowHandle(), Qt::Key_F3);
    bztest::SettleEvents();
    CSymbolObj* pSecond = selected();
    ASSERT_TRUE(pSecond && pSecond->GetName().startsWith(QLatin1String("box")));
    EXPECT_NE(pSecond, pFirst) << "F3 found nothing new";
    EXPECT_EQ(QApplication::focusWidget(), pDialog->GetFindEdit());
    QTest::keyClick(pDialog->windowHandle(), Qt::Key_F3);
    bztest::SettleEvents();
    EXPECT_NE(selected(), pSecond);
    QTest::keyClick(pDialog->windowHandle(), Qt::Key_F3, Qt::ShiftModifier);
    bztest::SettleEvents();
    EXPECT_EQ(selected(), pSecond) << "Shift+F3 goes back";
    pDialog->close();
}

// Hide Panels hides the panels of the docking areas and, the second time, shows them again as they were:
// the same tabs in front, the same sizes. The Script tab beside the stage is no docked panel and stays,
// also when it is the tab in front.
TEST_F(FramePanelsTest, HidePanelsLeavesTheTabsBesideTheStageAndShowsThePanelsAgainAsTheyWere)
{
    auto pFrame = MakeFrame();
    XDockingDialogBar* pOutline = pFrame->GetPanel(kOutline);
    XDockingDialogBar* pProperties = pFrame->GetPanel(kProperties);
    ASSERT_TRUE(pOutline->IsShownActive());
    ASSERT_TRUE(pProperties->IsShownActive());
    const QSize szOutline = pOutline->size();
    const QSize szProperties = pProperties->size();
    XDockingDialogBar* pScript = pFrame->GetPanel(kScript);
    ASSERT_TRUE(pFrame->GetView()->IsPanelDocked(pScript));
    pFrame->GetView()->GetTabWidget()->setCurrentWidget(pScript);
    bztest::SettleEvents();
    ASSERT_TRUE(pScript->isVisible());
    ASSERT_TRUE(pFrame->GetPanel(kTimeline)->isVisible());

    ASSERT_TRUE(pFrame->SendCommand(kHidePanels));
    bztest::SettleEvents();
    EXPECT_FALSE(pFrame->GetPanel(kTimeline)->isVisible());
    EXPECT_FALSE(pFrame->GetPanel(kOutline)->isVisible());
    EXPECT_TRUE(pScript->isVisible());
    EXPECT_TRUE(pFrame->GetView()->IsPanelDocked(pScript));
    EXPECT_TRUE(pFrame->FindCommand(kHidePanels)->isChecked());

    ASSERT_TRUE(pFrame->SendCommand(kHidePanels));
    bztest::SettleEvents();
    EXPECT_TRUE(pFrame->GetPanel(kTimeline)->isVisible());
    EXPECT_TRUE(pFrame->GetPanel(kOutline)->isVisible());
    EXPECT_TRUE(pScript->isVisible());
    EXPECT_FALSE(pFrame->FindCommand(kHidePanels)->isChecked());
    EXPECT_TRUE(pOutline->IsShownActive());
    EXPECT_TRUE(pProperties->IsShownActive());
    EXPECT_NEAR(pOutline->height(), szOutline.height(), 2);
    EXPECT_NEAR(pProperties->height(), szProperties.height(), 2);
    EXPECT_NEAR(pProperties->width(), szProperties.width(), 2);
}

TEST_F(FramePanelsTest, FloatingGroupsComeBackAtTheNextStart)
{
    // The first start is maximized; the Properties group floats and the Outline's group floats but is
    // closed when the program ends.
    ASSERT_TRUE(Start());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Frame()));
    bztest::SettleEvents();
    XMultiMiniFrame* pFirstGroup = Frame()->FloatGroup(Frame()->GetPanel(kProperties));
    XMultiMiniFrame* pFirstClosed = Frame()->FloatGroup(Frame()->GetPanel(kOutline));
    ASSERT_NE(pFirstGroup, nullptr);
    ASSERT_NE(pFirstClosed, nullptr);
    bztest::SettleEvents();
    pFirstClosed->close();
    bztest::SettleEvents();
    ASSERT_FALSE(Frame()->GetPanel(kOutline)->isVisible());
    const QRect rcGroup = pFirstGroup->geometry();
    for (int i = 0; i < m_pApp->GetDocTemplate().GetDocumentCount(); ++i)
    {
        m_pApp->GetDocTemplate().GetDocument(i)->SetModifiedFlag(false);
    }
    ASSERT_TRUE(Frame()->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_pApp->ExitInstance();
    bztest::SettleEvents();

    m_pApp = std::make_unique<CBrivoApp>();
    m_pApp->SetSingleInstanceName(m_dir.filePath(QStringLiteral("instance")));
    m_pApp->SetFilePrompt([](bool, const QString&) { return QString(); });
    ASSERT_TRUE(Start());
    CBrivoFrame* pFrame = Frame();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pFrame));
    bztest::SettleEvents();
    EXPECT_FALSE(m_pApp->IsFreshWorkspace());
    EXPECT_TRUE(pFrame->isMaximized());
    XMultiMiniFrame* pGroup = pFrame->GetPanel(kProperties)->GetMiniFrame();
    ASSERT_NE(pGroup, nullptr);
    QStringList aFloating;
    for (XDockingDialogBar* p : pGroup->GetPanels())
    {
        aFloating.append(p->GetClassName());
    }
    EXPECT_EQ(aFloating, QStringList({"CObjectPage", "CTransformPage", "CReshapePage"}));
    EXPECT_TRUE(pGroup->isVisible());
    EXPECT_EQ(pGroup->geometry(), rcGroup);
    // The closed group stays closed and floating; its panel's show command opens it where it was.
    XMultiMiniFrame* pClosed = pFrame->GetPanel(kOutline)->GetMiniFrame();
    ASSERT_NE(pClosed, nullptr);
    EXPECT_NE(pClosed, pGroup);
    EXPECT_FALSE(pClosed->isVisible());
    EXPECT_FALSE(pFrame->GetPanel(kOutline)->isVisible());
    pFrame->ShowPanel(kOutline);
    bztest::SettleEvents();
    EXPECT_TRUE(pClosed->isVisible());
    EXPECT_TRUE(pFrame->GetPanel(kOutline)->isVisible());
    // The frame still lays out and docks: the group goes back to its place.
    pFrame->showNormal();
    pFrame->resize(pFrame->width() / 2, pFrame->height() / 2);
    bztest::SettleEvents();
    ASSERT_TRUE(pFrame->DockGroupBack(pGroup));
    bztest::SettleEvents();
    EXPECT_EQ(pFrame->dockWidgetArea(pFrame->GetPanel(kProperties)), Qt::RightDockWidgetArea);
}

TEST_F(FramePanelsTest, DamagedSavedLayoutsStartWithTheBuiltInArrangement)
{
    {
        auto pFrame = std::make_unique<CBrivoFrame>(m_pApp.get());
        pFrame->showMaximized();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pFrame.get()));
        bztest::SettleEvents();
        ASSERT_NE(pFrame->FloatGroup(pFrame->GetPanel(kProperties)), nullptr);
        bztest::SettleEvents();
        pFrame->SaveWorkspace();
    }
    bztest::SettleEvents();
    const QString strSection = QStringLiteral("Settings ZANTH 2009.11.30");
    const QByteArray state = Profile::GetBinary(strSection, QStringLiteral("State"));
    const QString strGroups = Profile::GetString(strSection, QStringLiteral("FloatingGroups"));
    ASSERT_FALSE(state.isEmpty());
    ASSERT_FALSE(strGroups.isEmpty());
    struct SCase
    {
        const char* pszWhat;
        QByteArray state;
        QString strGroups;
        bool bLoads;
    };
    const SCase aCases[] = {
        {"cut short", state.left(state.size() / 2), strGroups, false},
        {"not a layout", QByteArray(64, 'x'), strGroups, false},
        {"a group twice and an unknown panel", state,
         strGroups + QLatin1Char('\n') + strGroups + QStringLiteral("\n1,2,3,4|CNoSuchPage|CNoSuchPage"),
         true},
        {"groups not in their form", state, QStringLiteral("a|b\n1,2|CObjectPage|CObjectPage\n|||||"), true},
        {"a docked panel named in a group", state, QStringLiteral("0,0,200,300|CTimelinePage|CTimelinePage"),
         true},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszWhat);
        Profile::WriteBinary(strSection, QStringLiteral("State"), c.state);
        Profile::WriteString(strSection, QStringLiteral("FloatingGroups"), c.strGroups);
        auto pFrame = std::make_unique<CBrivoFrame>(m_pApp.get());
        EXPECT_EQ(pFrame->LoadWorkspace(), c.bLoads);
        pFrame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pFrame.get()));
        bztest::SettleEvents();
        if (!c.bLoads)
        {
            EXPECT_TRUE(pFrame->GetMiniFrames().isEmpty());
            EXPECT_EQ(pFrame->dockWidgetArea(pFrame->GetPanel(kProperties)), Qt::RightDockWidgetArea);
        }
        else
        {
            EXPECT_LE(pFrame->GetMiniFrames().size(), 2);
        }
        EXPECT_TRUE(pFrame->GetPanel(kProperties)->isVisible());
        pFrame->resize(pFrame->width() / 2, pFrame->height() / 2);
        bztest::SettleEvents();
        pFrame.reset();
        bztest::SettleEvents();
    }
}

TEST_F(FramePanelsTest, DefaultLayoutTakesFloatingGroupsBackIntoTheFrame)
{
    auto pFrame = MakeFrame();
    ASSERT_NE(pFrame->FloatGroup(pFrame->GetPanel(kProperties)), nullptr);
    pFrame->FloatPanel(pFrame->GetPanel(kOutline));
    bztest::SettleEvents();
    ASSERT_TRUE(pFrame->SendCommand(ID_WINDOW_DEFAULT_LAYOUT));
    bztest::SettleEvents();
    EXPECT_TRUE(pFrame->GetMiniFrames().isEmpty());
    EXPECT_FALSE(pFrame->GetPanel(kOutline)->isFloating());
    EXPECT_EQ(pFrame->dockWidgetArea(pFrame->GetPanel(kProperties)), Qt::RightDockWidgetArea);
    EXPECT_EQ(GroupOf(pFrame.get(), kProperties),
              QStringList({"CObjectPage", "CTransformPage", "CReshapePage"}));
    EXPECT_TRUE(pFrame->GetPanel(kProperties)->isVisible());
}

TEST_F(FramePanelsTest, CustomizedToolbarsAndKeysComeBackInTheNextFrame)
{
    {
        auto pFrame = MakeFrame();
        QToolBar* pInsert = pFrame->GetToolBar(9064);
        ASSERT_TRUE(pFrame->SendCommand(ID_TOOLS_CUSTOMIZE));
        auto* pSheet = pFrame->findChild<XToolbarCustomize*>();
        ASSERT_NE(pSheet, nullptr);
        EXPECT_FALSE(pSheet->GetListedToolbars().contains(pFrame->GetToolBar(9171))); // "Hidden"
        pSheet->SelectToolbar(pInsert);
        pSheet->SelectButton(0);
        pSheet->RemoveSelectedButton();
        pSheet->AddButton(ID_FILE_SAVE_ALL); // after the selected button
        pSheet->AssignKeys(ID_FILE_SAVE_ALL, QKeySequence(QStringLiteral("Ctrl+Shift+F9")));
        pSheet->accept();
        EXPECT_EQ(GetToolbarButtons(pInsert).mid(0, 2), QList<int>({33193, ID_FILE_SAVE_ALL}));
    }
    auto pFrame = MakeFrame();
    EXPECT_EQ(GetToolbarButtons(pFrame->GetToolBar(9064)).mid(0, 2), QList<int>({33193, ID_FILE_SAVE_ALL}));
    EXPECT_EQ(pFrame->FindCommand(ID_FILE_SAVE_ALL)->shortcut(),
              QKeySequence(QStringLiteral("Ctrl+Shift+F9")));
    EXPECT_EQ(pFrame->FindCommand(ID_FILE_NEW)->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
}

TEST_F(FramePanelsTest, ToolbarButtonsShowTheirPicturesAndTheOthersTheirTexts)
{
    auto pFrame = MakeFrame();
    QToolBar* pCommon = pFrame->GetToolBar(9192);
    int nPictures = 0;
    for (int nId : GetToolbarButtons(pCommon))
    {
        if (nId == 0)
        {
            continue;
        }
        SCOPED_TRACE(nId);
        const QIcon icon = pFrame->FindCommand(nId)->icon();
        EXPECT_EQ(icon.isNull(), !HasCommandIcon(nId));
        if (icon.isNull())
        {
            continue;
        }
        // A drawing, not an empty square, at the toolbar's size and at twice it.
        for (int nSize : {16, 32})
        {
            const QImage image = icon.pixmap(QSize(nSize, nSize), 1.0).toImage();
            int nInk = 0;
            for (int y = 0; y < image.height(); ++y)
            {
                for (int x = 0; x < image.width(); ++x)
                {
                    nInk += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
                }
            }
            EXPECT_GT(nInk, nSize * nSize / 20);
        }
        ++nPictures;
    }
    EXPECT_GE(nPictures, 15);
    EXPECT_EQ(pCommon->toolButtonStyle(), Qt::ToolButtonIconOnly);
}

// The main window for a screenshot (`scripts/screenshot-gallery.sh mainframe`): the default panels docked,
// the Outline's group floating beside the stage. Runs until the script ends it.
// In a window 720 pixels high the default arrangement fits: the tab strip of the Outline group lies
// wholly above the status bar.
TEST_F(FramePanelsTest, TheOutlineTabsStayAboveTheStatusBarAt720Pixels)
{
    ASSERT_TRUE(Start());
    CBrivoFrame* pFrame = Frame();
    pFrame->showNormal();
    pFrame->setGeometry(0, 0, 1280, 720);
    pFrame->SendCommand(ID_WINDOW_DEFAULT_LAYOUT);
    bztest::SettleEvents();
    ASSERT_EQ(pFrame->height(), 720);
    EXPECT_LE(pFrame->minimumSizeHint().height(), 720);
    const QTabBar* pTabs = nullptr;
    for (const QTabBar* p : pFrame->findChildren<QTabBar*>())
    {
        for (int i = 0; p->isVisible() && i < p->count(); ++i)
        {
            if (p->tabText(i) == pFrame->GetPanel(kOutline)->windowTitle())
            {
                pTabs = p;
            }
        }
    }
    ASSERT_NE(pTabs, nullptr);
    const QRect rcTabs(pTabs->mapTo(pFrame, QPoint(0, 0)), pTabs->size());
    EXPECT_LE(rcTabs.bottom(), pFrame->statusBar()->geometry().top()) << rcTabs.bottom();
}

// In the default arrangement of a window of the screen's usual size the Timeline panel has the height
// its dialog was designed with: the movie's row and at least six object rows show.
TEST_F(FramePanelsTest, TheDefaultArrangementGivesTheTimelineItsDesignHeight)
{
    ASSERT_TRUE(Start());
    CBrivoFrame* pFrame = Frame();
    pFrame->showNormal();
    pFrame->setGeometry(0, 0, 1280, 740);
    pFrame->SendCommand(ID_WINDOW_DEFAULT_LAYOUT);
    bztest::SettleEvents();
    auto* pPage = dynamic_cast<CTimelinePage*>(pFrame->GetPanel(kTimeline));
    ASSERT_NE(pPage, nullptr);
    ASSERT_TRUE(pPage->isVisible());
    EXPECT_GE(pPage->GetDialog()->height(), CTimelinePage::kDesignHeight);
    EXPECT_GE(pPage->GetTimelineCtrl()->GetVisibleRowCount(), 7);
}

// The arrangement made while the frame is still hidden (a movie named on the command line that could
// not be read shows its message before the frame) gives the Timeline its design height when it shows.
TEST_F(FramePanelsTest, AnArrangementMadeBeforeTheFrameShowsGivesTheTimelineItsDesignHeight)
{
    ASSERT_TRUE(Start());
    CBrivoFrame* pFrame = Frame();
    pFrame->hide();
    pFrame->setGeometry(0, 0, 1280, 740);
    pFrame->SendCommand(ID_WINDOW_DEFAULT_LAYOUT);
    bztest::SettleEvents();
    pFrame->showNormal();
    bztest::SettleEvents();
    auto* pPage = dynamic_cast<CTimelinePage*>(pFrame->GetPanel(kTimeline));
    ASSERT_NE(pPage, nullptr);
    ASSERT_TRUE(pPage->isVisible());
    EXPECT_GE(pPage->GetDialog()->height(), CTimelinePage::kDesignHeight);
}

// A docked panel is wide enough for its whole title beside its buttons: the Tools panel, whose
// controls need less room than "Layout: " and the scene's name.
TEST_F(FramePanelsTest, TheToolsPanelShowsItsWholeTitle)
{
    ASSERT_TRUE(Start());
    CBrivoFrame* pFrame = Frame();
    pFrame->SendCommand(ID_WINDOW_DEFAULT_LAYOUT);
    bztest::SettleEvents();
    XDockingDialogBar* pTools = pFrame->GetPanel(kTools);
    ASSERT_NE(pTools, nullptr);
    ASSERT_TRUE(pTools->isVisible());
    ASSERT_TRUE(pTools->windowTitle().startsWith(u"Layout: ")) << pTools->windowTitle().toStdString();
    const int nTitle = pTools->fontMetrics().horizontalAdvance(pTools->windowTitle());
    EXPECT_GE(pTools->width(), nTitle + pTools->GetTitleButtonsWidth());
}

TEST_F(FramePanelsTest, DISABLED_MainWindowGallery)
{
    ASSERT_TRUE(Start());
    CBrivoFrame* pFrame = Frame();
    pFrame->setGeometry(10, 30, 920, 740);
    pFrame->show();
    bztest::SettleEvents();
    XMultiMiniFrame* pMini = pFrame->FloatGroup(pFrame->GetPanel(kOutline));
    ASSERT_NE(pMini, nullptr);
    pMini->setGeometry(940, 200, 330, 380);  // beside the frame: Xvfb shows no window over another
    ASSERT_TRUE(pFrame->SendCommand(33193)); // a button in the movie, selected
    bztest::SettleEvents();
    RunGallery();
}

TEST_F(FramePanelsTest, DISABLED_ExportSheetGallery)
{
    ASSERT_TRUE(Start());
    CBrivoFrame* pFrame = Frame();
    pFrame->setGeometry(10, 30, 610, 740);
    pFrame->show();
    CExportSettingsSheet sheet(Active(), pFrame, CExportSettingsSheet::PAGE_SWF);
    sheet.move(640, 30); // beside the frame: Xvfb shows no window over another
    sheet.show();
    bztest::SettleEvents();
    RunGallery();
}

TEST_F(FramePanelsTest, LayoutFilesSaveAndRestoreTheArrangement)
{
    const QString strPath = Path("work");
    CBrivoFrame::SetLayoutPrompt([&](bool, const QString&) { return strPath; });
    auto pFrame = MakeFrame();
    ASSERT_NE(pFrame->FloatGroup(pFrame->GetPanel(kProperties)), nullptr);
    bztest::SettleEvents();
    ASSERT_TRUE(pFrame->SendCommand(ID_WINDOW_SAVE_LAYOUT));
    const QString strFile = strPath + QStringLiteral(".lyt"); // the extension is added
    ASSERT_TRUE(QFileInfo::exists(strFile));
    EXPECT_EQ(pFrame->GetLayoutPath(), strFile);
    // No scratch section is left behind, neither by a layout file nor by the workspace saved twice.
    pFrame->SaveWorkspace();
    pFrame->SaveWorkspace();
    EXPECT_FALSE(Profile::Contains(QStringLiteral("Save in progress"), QStringLiteral("State")));
    EXPECT_TRUE(Profile::Contains(QStringLiteral("Settings ZANTH 2009.11.30"), QStringLiteral("State")));

    ASSERT_TRUE(pFrame->SendCommand(ID_WINDOW_DEFAULT_LAYOUT));
    bztest::SettleEvents();
    EXPECT_TRUE(pFrame->GetMiniFrames().isEmpty());
    EXPECT_TRUE(pFrame->GetLayoutPath().isEmpty());
    CBrivoFrame::SetLayoutPrompt([&](bool, const QString&) { return strFile; });
    ASSERT_TRUE(pFrame->SendCommand(ID_WINDOW_LOAD_LAYOUT));
    bztest::SettleEvents();
    EXPECT_TRUE(m_messages.m_aMessages.empty());
    ASSERT_EQ(pFrame->GetMiniFrames().size(), 1);
    EXPECT_EQ(pFrame->GetPanel(kProperties)->GetMiniFrame(), pFrame->GetMiniFrames().first());
    EXPECT_EQ(pFrame->GetLayoutPath(), strFile);

    // A cut-off file is reported, and the built-in arrangement takes its place.
    QFile file(strFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    const QString strDamaged = Path("damaged.lyt");
    QFile damaged(strDamaged);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(bytes.left(bytes.size() - 7));
    damaged.close();
    CBrivoFrame::SetLayoutPrompt([&](bool, const QString&) { return strDamaged; });
    ASSERT_TRUE(pFrame->SendCommand(ID_WINDOW_LOAD_LAYOUT));
    bztest::SettleEvents();
    ASSERT_EQ(m_messages.m_aMessages.size(), 1);
    EXPECT_TRUE(m_messages.m_aMessages[0].contains(strDamaged));
    EXPECT_TRUE(pFrame->GetMiniFrames().isEmpty());
    CBrivoFrame::SetLayoutPrompt(nullptr);
}

// A layout saved with the window maximized and loaded into the same maximized window leaves the window
// maximized with its contents filling it, not laid out in the window's smaller normal rectangle.
TEST_F(FramePanelsTest, ALayoutLoadedIntoAMaximizedWindowKeepsItFilled)
{
    const QString strFile = Path("maximized.lyt");
    CBrivoFrame::SetLayoutPrompt([&](bool, const QString&) { return strFile; });
    auto pFrame = MakeFrame();
    pFrame->resize(700, 500);
    bztest::SettleEvents();
    pFrame->showMaximized();
    bztest::SettleEvents();
    ASSERT_TRUE(pFrame->isMaximized());
    const QSize filled = pFrame->size();
    ASSERT_GT(filled.width(), 700);
    ASSERT_TRUE(pFrame->SendCommand(ID_WINDOW_SAVE_LAYOUT));
    ASSERT_TRUE(pFrame->SendCommand(ID_WINDOW_LOAD_LAYOUT));
    bztest::SettleEvents();
    EXPECT_TRUE(pFrame->isMaximized());
    EXPECT_EQ(pFrame->size(), filled);
    CBrivoFrame::SetLayoutPrompt(nullptr);
}

// The layout prompts start in the layouts folder and keep the folder chosen in them under their number.
TEST_F(FramePanelsTest, TheLayoutPromptsStartInTheLayoutsFolderAndRememberTheChosenOne)
{
    const QString strLayouts = Path("layouts");
    const QString strElsewhere = Path("elsewhere");
    ASSERT_TRUE(QDir().mkpath(strLayouts));
    ASSERT_TRUE(QDir().mkpath(strElsewhere));
    {
        LayoutLocation location;
        location.SetMode(1);
        location.SetSpecifiedFolder(strLayouts);
    }
    CBrivoFrame::SetLayoutPrompt(nullptr);
    auto pFrame = MakeFrame();
    bztest::SettleEvents();
    const QString strFile = strElsewhere + QStringLiteral("/mine.lyt");
    for (const int nCommand : {ID_WINDOW_SAVE_LAYOUT, ID_WINDOW_LOAD_LAYOUT})
    {
        SCOPED_TRACE(nCommand);
        Profile::Remove(QStringLiteral("FileDialog"), QStringLiteral("Location-41026"));
        bztest_app::SPromptSeen seen;
        bztest_app::AnswerNextPrompt(strFile, seen);
        ASSERT_TRUE(pFrame->SendCommand(nCommand));
        bztest::SettleEvents();
        ASSERT_TRUE(seen.bProgramPrompt);
        EXPECT_EQ(seen.strOpenedIn, strLayouts);
        EXPECT_TRUE(QFileInfo::exists(strFile));
        EXPECT_EQ(Profile::GetString(QStringLiteral("FileDialog"), QStringLiteral("Location-41026")),
                  strElsewhere + u'/');
    }
    EXPECT_TRUE(m_messages.m_aMessages.empty());
}

TEST_F(FramePanelsTest, TheLayoutsMenuListsTheLayoutFilesAndLoadsTheOneChosen)
{
    const QString strFolder = Path("layouts");
    ASSERT_TRUE(QDir().mkpath(strFolder));
    {
        LayoutLocation location;
        location.SetMode(1);
        location.SetSpecifiedFolder(strFolder);
    }
    auto pFrame = MakeFrame();
    ASSERT_NE(pFrame->FloatGroup(pFrame->GetPanel(kProperties)), nullptr);
    bztest::SettleEvents();
    const QString strWide = strFolder + QStringLiteral("/Wide.lyt");
    ASSERT_TRUE(pFrame->SaveLayoutState(strWide));
    ASSERT_TRUE(pFrame->SendCommand(ID_WINDOW_DEFAULT_LAYOUT));
    ASSERT_TRUE(pFrame->SaveLayoutState(strFolder + QStringLiteral("/compact.lyt")));
    bztest::SettleEvents();

    // The Window menu prepares its Layouts submenu: the files by name, the current one checked.
    QMenu* pWindow = nullptr;
    for (QAction* pTop : pFrame->menuBar()->actions())
    {
        pWindow = pTop->text() == QStringLiteral("&Window") ? pTop->menu() : pWindow;
    }
    ASSERT_NE(pWindow, nullptr);
    auto entries = [&]
    {
        Q_EMIT pWindow->aboutToShow();
        std::vector<QAction*> a;
        for (QAction* pTop : pWindow->actions())
        {
            if (pTop->menu() && pTop->text() == QStringLiteral("La&youts"))
            {
                for (QAction* p : pTop->menu()->actions())
                {
                    if (p->data().toInt() >= ID_LAYOUT_FILE_FIRST && p->data().toInt() <= ID_LAYOUT_FILE_LAST)
                    {
                        a.push_back(p);
                    }
                }
            }
        }
        Q_EMIT pWindow->aboutToHide();
        return a;
    };
    std::vector<QAction*> aEntries = entries();
    ASSERT_EQ(aEntries.size(), 2u);
    EXPECT_EQ(aEntries[0]->text(), QStringLiteral("compact"));
    EXPECT_TRUE(aEntries[0]->isChecked());
    EXPECT_EQ(aEntries[1]->text(), QStringLiteral("Wide"));
    EXPECT_FALSE(aEntries[1]->isChecked());
    aEntries[1]->trigger();
    bztest::SettleEvents();
    EXPECT_EQ(pFrame->GetMiniFrames().size(), 1);
    EXPECT_EQ(QFileInfo(pFrame->GetLayoutPath()).fileName(), QStringLiteral("Wide.lyt"));
    EXPECT_FALSE(pFrame->IsLayoutChanged());

    // Showing a panel changes the layout: its entry is marked until the layout is saved again.
    ASSERT_TRUE(pFrame->SendCommand(kDebug));
    bztest::SettleEvents();
    EXPECT_TRUE(pFrame->IsLayoutChanged());
    aEntries = entries();
    ASSERT_EQ(aEntries.size(), 2u);
    EXPECT_EQ(aEntries[0]->text(), QStringLiteral("compact"));
    EXPECT_EQ(aEntries[1]->text(), QStringLiteral("Wide*"));
    EXPECT_TRUE(aEntries[1]->isChecked());
    ASSERT_TRUE(pFrame->SaveLayoutState(strWide));
    bztest::SettleEvents();
    EXPECT_FALSE(pFrame->IsLayoutChanged());
    EXPECT_EQ(entries()[1]->text(), QStringLiteral("Wide"));
    // Moving the window changes it too.
    pFrame->move(pFrame->pos() + QPoint(7, 5));
    bztest::SettleEvents();
    EXPECT_TRUE(pFrame->IsLayoutChanged());
    ASSERT_TRUE(pFrame->RestoreLayout(strWide));
    bztest::SettleEvents();
    EXPECT_FALSE(pFrame->IsLayoutChanged());

    // A layout chosen as the default one is marked so, and Default Layout brings it back.
    {
        LayoutLocation location;
        location.SetDefaultFile(strWide);
        location.SetLytMode(1);
    }
    aEntries = entries();
    ASSERT_EQ(aEntries.size(), 2u);
    EXPECT_EQ(aEntries[1]->text(), QStringLiteral("Wide (Default)"));
    pFrame->MarkLayoutChanged();
    EXPECT_EQ(entries()[1]->text(), QStringLiteral("Wide (Default)*"));
    pFrame->ResetToDefaultLayout();
    bztest::SettleEvents();
    ASSERT_TRUE(pFrame->GetMiniFrames().isEmpty());
    ASSERT_TRUE(pFrame->SendCommand(ID_WINDOW_DEFAULT_LAYOUT));
    bztest::SettleEvents();
    EXPECT_EQ(pFrame->GetMiniFrames().size(), 1);
}

// Layouts kept in sub-folders of the layouts folder are offered in sub-menus of the Layouts menu, the
// default one among them marked, and one chosen there is loaded; a layout saved into the folder, or
// one renamed, shows the next time the menu opens.
TEST_F(FramePanelsTest, TheLayoutsMenuOffersTheLayoutsOfSubFolders)
{
    const QString strFolder = Path("layouts");
    const QString strSub = strFolder + QStringLiteral("/Dunkle Räume");
    ASSERT_TRUE(QDir().mkpath(strSub));
    ASSERT_TRUE(QDir().mkpath(strFolder + QStringLiteral("/Empty")));
    auto pFrame = MakeFrame();
    bztest::SettleEvents();
    const QString strDark = strSub + QStringLiteral("/Nacht Ω.lyt");
    ASSERT_TRUE(pFrame->SaveLayoutState(strDark));
    ASSERT_TRUE(pFrame->SaveLayoutState(strFolder + QStringLiteral("/Plain.lyt")));
    {
        LayoutLocation location;
        location.SetMode(1);
        location.SetSpecifiedFolder(strFolder);
        location.SetDefaultFile(QStringLiteral("Dunkle Räume\\Nacht Ω"));
        location.SetLytMode(1);
    }
    QMenu* pWindow = nullptr;
    QMenu* pLayouts = nullptr;
    for (QAction* pTop : pFrame->menuBar()->actions())
    {
        pWindow = pTop->text() == QStringLiteral("&Window") ? pTop->menu() : pWindow;
    }
    ASSERT_NE(pWindow, nullptr);
    for (QAction* p : pWindow->actions())
    {
        pLayouts = p->menu() && p->text() == QStringLiteral("La&youts") ? p->menu() : pLayouts;
    }
    ASSERT_NE(pLayouts, nullptr);
    // The entries after the menu's own commands: sub-menus by title with their entries, files by text.
    auto entries = [&]
    {
        Q_EMIT pWindow->aboutToShow();
        QStringList a;
        for (QAction* p : pLayouts->actions())
        {
            if (QMenu* pSub = p->menu())
            {
                for (QAction* pInner : pSub->actions())
                {
                    a.append(pSub->title() + u'>' + pInner->text());
                }
            }
            else if (p->data().toInt() >= ID_LAYOUT_FILE_FIRST && p->data().toInt() <= ID_LAYOUT_FILE_LAST)
            {
                a.append(p->text());
            }
        }
        Q_EMIT pWindow->aboutToHide();
        return a;
    };
    EXPECT_EQ(entries(),
              QStringList({QStringLiteral("Dunkle Räume>Nacht Ω (Default)"), QStringLiteral("Plain")}));

    QAction* pDark = nullptr;
    Q_EMIT pWindow->aboutToShow();
    for (QAction* p : pLayouts->actions())
    {
        pDark = p->menu() ? p->menu()->actions().value(0) : pDark;
    }
    ASSERT_NE(pDark, nullptr);
    pDark->trigger();
    bztest::SettleEvents();
    EXPECT_EQ(QFileInfo(pFrame->GetLayoutPath()).absoluteFilePath(), QFileInfo(strDark).absoluteFilePath());
    EXPECT_TRUE(entries().contains(QStringLiteral("Dunkle Räume>Nacht Ω (Default)")));

    ASSERT_TRUE(
        QFile::rename(strFolder + QStringLiteral("/Plain.lyt"), strFolder + QStringLiteral("/Wide.lyt")));
    ASSERT_TRUE(pFrame->SaveLayoutState(strSub + QStringLiteral("/Abend & Morgen.lyt")));
    EXPECT_EQ(entries(),
              QStringList({QStringLiteral("Dunkle Räume>Abend && Morgen"),
                           QStringLiteral("Dunkle Räume>Nacht Ω (Default)"), QStringLiteral("Wide")}));
}

// Docked in the main window, the timeline fills its panel right of the buttons at every size of the
// window, so its scroll bars and its right edge (where a drag scrolls on) are on the screen.
TEST_F(FramePanelsTest, TheTimelineFillsItsDockedPanel)
{
    auto pFrame = MakeFrame();
    auto* pPage = dynamic_cast<CTimelinePage*>(pFrame->GetPanel(kTimeline));
    ASSERT_NE(pPage, nullptr);
    CTimelineCtrl* pCtrl = pPage->GetTimelineCtrl();
    ASSERT_NE(pCtrl, nullptr);
    for (int nWidth : {1400, 1100, 1300})
    {
        SCOPED_TRACE(nWidth);
        pFrame->resize(nWidth, 880);
        pFrame->show();
        for (int i = 0; i < 5; ++i)
        {
            QApplication::processEvents();
        }
        ASSERT_FALSE(pPage->isFloating());
        const QWidget* pDialog = pPage->GetDialog();
        const QRect rcCtrl = pCtrl->geometry();
        EXPECT_EQ(rcCtrl.left(), pPage->GetButton(1044)->geometry().right() + 1);
        EXPECT_EQ(rcCtrl.right(), pDialog->width() - 1);
        EXPECT_EQ(rcCtrl.bottom(), pDialog->height() - 1);
    }
}
