// Panels docked as tabs beside the stage's Layout tab: they come back there, in their order, from the
// workspace and from layout files; records naming no panel are skipped; older layouts without them
// still load; the tabs' menus float and hide their panels.
#include <memory>

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "AppFixture.h"
#include "GalleryReady.h"
#include "RealWindowSession.h"
#include "TestSupport.h"
#include "app/BrivoDoc.h"
#include "app/ui/FrameWizardMode.h"
#include "document/CommandIds.h"
#include "document/DocObj.h"
#include "foundation/Profile.h"
#include "model/BrivoObj.h"
#include "script/statements/editor/ui/ScriptEditCtrl.h"
#include "stage/ViewDockedPanelInfo.h"
#include "stage/ui/BrivoView.h"
#include "ui/framework/docking/PanelBase.h"

namespace
{
enum : int
{
    kDebug = 33369,
    kScript = 33373,
    kOutline = 33375,
    kTimeline = 33377,
    kLayoutId = 3021,
    kScriptId = 5032,
    kDebugId = 5055,
};
const QString kWorkspace = QStringLiteral("Settings ZANTH 2009.11.30");

class ViewDockedPanelsTest : public BrivoAppTest
{
protected:
    // The dialog template ids of the view's tabs, in tab order.
    static std::vector<int> TabIds(CBrivoFrame* pFrame)
    {
        std::vector<int> a;
        for (const ViewDockedPanelInfo& info : pFrame->GetView()->CollectDockedPanels())
        {
            a.push_back(info.m_nPanelId);
        }
        return a;
    }
    // Docks Debug beside the stage after the Script panel (there from the built-in arrangement), Debug's
    // tab brought forward.
    static void DockDebugAfterScript(CBrivoFrame* pFrame)
    {
        CBrivoView* pView = pFrame->GetView();
        pView->DockPanelInView(pFrame->GetPanel(kDebug), true);
        bztest::SettleEvents();
    }
};
} // namespace

// The built-in arrangement puts the Script panel in a tab beside the stage, the stage's tab in front.
// The view is as narrow as its panels allow, and the Script panel allows its tree and editor at their
// least: its button row (wider than 500 pixels) once held the frame wider than a 1024-pixel screen,
// pushing the panels at the right off it.
TEST_F(ViewDockedPanelsTest, TheBuiltInArrangementPutsTheScriptPanelBesideTheStage)
{
    auto pFrame = MakeFrame();
    CBrivoView* pView = pFrame->GetView();
    XDockingDialogBar* pScript = pFrame->GetPanel(kScript);
    EXPECT_EQ(TabIds(pFrame.get()), (std::vector<int>{kLayoutId, kScriptId}));
    EXPECT_EQ(pView->GetTabWidget()->currentIndex(), pView->IndexOfLayoutTab());
    EXPECT_TRUE(pView->IsTabRowShown());
    EXPECT_FALSE(pScript->isFloating());
    EXPECT_LT(pView->minimumSizeHint().width(), 300);
    EXPECT_LE(pFrame->minimumSizeHint().width(), 1024);
    // Floated out, it comes back to its tab with the built-in arrangement, and floats at a place of its
    // own when taken out again.
    pView->UndockPanel(pScript, false);
    bztest::SettleEvents();
    ASSERT_TRUE(pScript->isFloating());
    pFrame->ResetToDefaultLayout();
    bztest::SettleEvents();
    EXPECT_EQ(TabIds(pFrame.get()), (std::vector<int>{kLayoutId, kScriptId}));
    EXPECT_EQ(pView->GetTabWidget()->currentIndex(), pView->IndexOfLayoutTab());
    pView->UndockPanel(pScript, false);
    bztest::SettleEvents();
    EXPECT_TRUE(pScript->isFloating());
    EXPECT_TRUE(pScript->isVisible());
    EXPECT_GE(pScript->width(), 100);
}

// The tabs' tooltips: the Layout tab says it stays, each panel's tab that it can be torn off, also for a
// panel docked later.
TEST_F(ViewDockedPanelsTest, TheTabTooltipsSayWhichTabsTearOff)
{
    auto pFrame = MakeFrame();
    CBrivoView* pView = pFrame->GetView();
    DockDebugAfterScript(pFrame.get());
    QTabWidget* pTabs = pView->GetTabWidget();
    ASSERT_EQ(TabIds(pFrame.get()), (std::vector<int>{kLayoutId, kScriptId, kDebugId}));
    QStringList aTips;
    for (int i = 0; i < pTabs->count(); ++i)
    {
        aTips << pTabs->tabToolTip(i);
    }
    const QString strTearOff = QStringLiteral("Drag tab to tear off panel");
    EXPECT_EQ(aTips.join(u'|').toStdString(),
              QStringList({QStringLiteral("The layout panel cannot be undocked"), strTearOff, strTearOff})
                  .join(u'|')
                  .toStdString());
}

// A layout saved with panels docked beside the stage brings them back there, in the same order, after
// the built-in arrangement took them away; the Layout tab shows, as after every restore.
TEST_F(ViewDockedPanelsTest, ALayoutFileBringsTheDockedTabsBackInTheirOrder)
{
    auto pFrame = MakeFrame();
    CBrivoView* pView = pFrame->GetView();
    XDockingDialogBar* pDebug = pFrame->GetPanel(kDebug);
    DockDebugAfterScript(pFrame.get());
    ASSERT_EQ(TabIds(pFrame.get()), (std::vector<int>{kLayoutId, kScriptId, kDebugId}));
    EXPECT_EQ(pView->GetTabWidget()->currentWidget(), pDebug);
    // The panel's caption gives way to its tab, and it is seen there.
    EXPECT_TRUE(pDebug->isVisible());
    EXPECT_FALSE(pDebug->isFloating());
    EXPECT_EQ(pDebug->features(), QDockWidget::NoDockWidgetFeatures);
    EXPECT_EQ(pView->GetTabWidget()->tabText(2), pDebug->GetDisplayName());
    // Debug's tab goes first: the saved order is the tabs' order.
    pView->GetTabWidget()->tabBar()->moveTab(2, 1);
    const QString strFile = Path("beside.lyt");
    ASSERT_TRUE(pFrame->SaveLayoutState(strFile));

    pFrame->ResetToDefaultLayout();
    bztest::SettleEvents();
    EXPECT_EQ(TabIds(pFrame.get()), (std::vector<int>{kLayoutId, kScriptId}));
    EXPECT_EQ(pDebug->GetHost(), pFrame.get());
    EXPECT_TRUE(pDebug->features().testFlag(QDockWidget::DockWidgetFloatable));
    EXPECT_EQ(pDebug->titleBarWidget(), nullptr);

    ASSERT_TRUE(pFrame->RestoreLayout(strFile));
    bztest::SettleEvents();
    EXPECT_EQ(TabIds(pFrame.get()), (std::vector<int>{kLayoutId, kDebugId, kScriptId}));
    EXPECT_EQ(pView->GetTabWidget()->currentIndex(), pView->IndexOfLayoutTab());
    EXPECT_TRUE(pView->IsTabRowShown());
    // Shown by its command, a docked panel's tab comes forward; the panel stays beside the stage.
    pFrame->ShowPanel(kDebug);
    EXPECT_EQ(pView->GetTabWidget()->currentWidget(), pDebug);
    EXPECT_TRUE(pView->IsPanelDocked(pDebug));
    // Its command again hides it: it leaves the view hidden; once more, and it is back beside the stage,
    // in front.
    ASSERT_TRUE(pFrame->SendCommand(kDebug));
    EXPECT_FALSE(pView->IsPanelDocked(pDebug));
    EXPECT_TRUE(pDebug->isHidden());
    EXPECT_EQ(TabIds(pFrame.get()), (std::vector<int>{kLayoutId, kScriptId}));
    ASSERT_TRUE(pFrame->SendCommand(kDebug));
    EXPECT_EQ(TabIds(pFrame.get()), (std::vector<int>{kLayoutId, kScriptId, kDebugId}));
    EXPECT_EQ(pView->GetTabWidget()->currentWidget(), pDebug);
    EXPECT_TRUE(pDebug->isVisible());
}

// The workspace holds the list too: the next frame docks the panels there. Records naming a panel the
// frame lacks, or one already docked by an earlier record, are skipped; older records (without the
// active flag) are read; a workspace saved before the list existed, or with a damaged list, loads with
// the Layout tab alone.
TEST_F(ViewDockedPanelsTest, TheWorkspaceRestoresTheTabsAndSkipsWhatItCannotDock)
{
    {
        auto pFrame = MakeFrame();
        DockDebugAfterScript(pFrame.get());
        pFrame->SaveWorkspace();
        const QByteArray saved = Profile::GetBinary(kWorkspace, QStringLiteral("ViewTabs"));
        std::vector<ViewDockedPanelInfo> aSaved;
        ASSERT_TRUE(ReadDockedPanelList(std::vector<uint8_t>(saved.begin(), saved.end()), aSaved));
        ASSERT_EQ(aSaved.size(), 3u);
        EXPECT_TRUE(aSaved[2].m_bActive); // Debug's tab was in front
        EXPECT_EQ(Profile::GetInt(kWorkspace, QStringLiteral("ViewSelTab"), -1), 2);
    }
    bztest::SettleEvents();
    {
        auto pFrame = MakeFrame();
        ASSERT_TRUE(pFrame->LoadWorkspace());
        bztest::SettleEvents();
        EXPECT_EQ(TabIds(pFrame.get()), (std::vector<int>{kLayoutId, kScriptId, kDebugId}));
        pFrame->SaveWorkspace();
    }
    bztest::SettleEvents();

    struct SCase
    {
        const char* pszName;
        std::vector<uint8_t> list;
        std::vector<int> expected;
    };
    // Schema 1 records: schema, rectangle, panel id; the count first.
    const std::vector<SCase> aCases = {
        {"a missing panel and Script twice",
         bztest::Hex("04000000"
                     "01000000 00000000 00000000 64000000 64000000 B7130000" // 5047: no such panel
                     "01000000 00000000 00000000 64000000 64000000 A8130000" // Script
                     "01000000 00000000 00000000 64000000 64000000 CD0B0000" // the Layout tab
                     "01000000 0A000000 0A000000 64000000 64000000 A8130000"),
         {kScriptId, kLayoutId}},
        {"no list", {}, {kLayoutId}},
        {"a damaged list", bztest::Hex("02000000 01000000 00000000"), {kLayoutId}},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        if (c.list.empty())
        {
            Profile::Remove(kWorkspace, QStringLiteral("ViewTabs"));
        }
        else
        {
            Profile::WriteBinary(
                kWorkspace, QStringLiteral("ViewTabs"),
                QByteArray(reinterpret_cast<const char*>(c.list.data()), qsizetype(c.list.size())));
        }
        auto pFrame = MakeFrame();
        ASSERT_TRUE(pFrame->LoadWorkspace());
        bztest::SettleEvents();
        EXPECT_EQ(TabIds(pFrame.get()), c.expected);
        EXPECT_EQ(pFrame->GetView()->GetTabWidget()->currentIndex(), pFrame->GetView()->IndexOfLayoutTab());
        // A panel that stayed out of the view is the frame's as usual.
        EXPECT_EQ(pFrame->GetPanel(kDebug)->GetHost(), pFrame.get());
    }
}

// A docked panel's tab menu offers "Float <name> Panel" and "Hide <name> Panel"; the Layout tab has none.
TEST_F(ViewDockedPanelsTest, TheTabMenuFloatsAndHidesItsPanel)
{
    auto pFrame = MakeFrame();
    CBrivoView* pView = pFrame->GetView();
    XDockingDialogBar* pOutline = pFrame->GetPanel(kOutline);
    XDockingDialogBar* pScript = pFrame->GetPanel(kScript);
    pView->DockPanelInView(pOutline, true);
    pView->DockPanelInView(pScript, true);
    bztest::SettleEvents();

    QMenu menu;
    pView->PrepareTabMenu(pView->IndexOfLayoutTab(), &menu);
    EXPECT_TRUE(menu.isEmpty());
    const int nScriptTab = pView->GetTabWidget()->indexOf(pScript);
    pView->PrepareTabMenu(nScriptTab, &menu);
    QStringList aTexts;
    for (QAction* p : menu.actions())
    {
        aTexts.append(p->text());
    }
    const QString strName = pScript->GetDisplayName();
    EXPECT_EQ(aTexts, QStringList({QStringLiteral("Float %1 Panel").arg(strName),
                                   QStringLiteral("Hide %1 Panel").arg(strName)}));
    EXPECT_FALSE(pView->OnTabCommand(nScriptTab, ID_FILE_SAVE));

    // Float: the panel floats on its own again, with its caption.
    ASSERT_TRUE(pView->OnTabCommand(nScriptTab, menu.actions()[0]->data().toInt()));
    bztest::SettleEvents();
    EXPECT_FALSE(pView->IsPanelDocked(pScript));
    EXPECT_TRUE(pScript->isFloating());
    EXPECT_TRUE(pScript->isVisible());
    EXPECT_EQ(pScript->GetHost(), pFrame.get());
    // A double click on the title bar of a panel floated from the tabs takes it back there; one floated
    // from a side of the frame is not taken there. (Floating here, the panels have the window's own title
    // bar.)
    const auto doubleClickTitle = [](XDockingDialogBar* p)
    {
        QMouseEvent click(QEvent::NonClientAreaMouseButtonDblClick, QPointF(10, -8),
                          p->mapToGlobal(QPointF(10, -8)), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(p, &click);
        bztest::SettleEvents();
    };
    doubleClickTitle(pScript);
    EXPECT_TRUE(pView->IsPanelDocked(pScript));
    EXPECT_EQ(pView->GetTabWidget()->currentWidget(), pScript);
    XDockingDialogBar* pTimeline = pFrame->GetPanel(kTimeline);
    pFrame->FloatPanel(pTimeline);
    bztest::SettleEvents();
    ASSERT_TRUE(pTimeline->isFloating());
    doubleClickTitle(pTimeline);
    EXPECT_FALSE(pView->IsPanelDocked(pTimeline));
    ASSERT_TRUE(pView->OnTabCommand(pView->GetTabWidget()->indexOf(pScript), ID_PANEL_FLOAT_PANEL));
    // Hide: out of the view and out of sight.
    ASSERT_TRUE(
        pView->OnTabCommand(pView->GetTabWidget()->indexOf(pOutline), menu.actions()[1]->data().toInt()));
    bztest::SettleEvents();
    EXPECT_FALSE(pView->IsPanelDocked(pOutline));
    EXPECT_TRUE(pOutline->isHidden());
    EXPECT_EQ(TabIds(pFrame.get()), (std::vector<int>{kLayoutId}));
    // Shown again, the panels are the frame's as before.
    pFrame->ShowPanel(kOutline);
    bztest::SettleEvents();
    EXPECT_TRUE(pOutline->isVisible());
    EXPECT_FALSE(pView->IsPanelDocked(pOutline));
}

// Wizard mode edits the project through the wizard alone: the panels beside the stage leave with the
// others (no empty tab stays behind) and come back to their tabs when the mode ends.
TEST_F(ViewDockedPanelsTest, WizardModeTakesTheDockedTabsAwayAndBringsThemBack)
{
    ASSERT_TRUE(Start());
    CBrivoView* pView = Frame()->GetView();
    DockDebugAfterScript(Frame());
    wizardmode::Set(Frame(), true);
    bztest::SettleEvents();
    EXPECT_EQ(TabIds(Frame()), (std::vector<int>{kLayoutId}));
    EXPECT_FALSE(pView->IsTabRowShown());
    EXPECT_TRUE(Frame()->GetPanel(kDebug)->isHidden());
    wizardmode::Set(Frame(), false);
    bztest::SettleEvents();
    EXPECT_EQ(TabIds(Frame()), (std::vector<int>{kLayoutId, kScriptId, kDebugId}));
    EXPECT_TRUE(pView->IsTabRowShown());
}

// A floating panel let go over the tab row beside the stage (or just below it) docks there as a tab; let
// go elsewhere it keeps floating, and a panel that may not dock beside the stage (Debug) never does.
TEST_F(ViewDockedPanelsTest, APanelLetGoOverTheTabRowDocksThere)
{
    auto pFrame = MakeFrame();
    CBrivoView* pView = pFrame->GetView();
    QTabWidget* pTabs = pView->GetTabWidget();
    pView->DockPanelInView(pFrame->GetPanel(kOutline), false); // the row shows with two tabs
    bztest::SettleEvents();
    const QPoint ptRow = pTabs->mapToGlobal(QPoint(pTabs->width() / 2, pTabs->tabBar()->height() / 2));
    const QPoint ptBelow = pTabs->mapToGlobal(QPoint(pTabs->width() / 2, pTabs->tabBar()->height() + 3));
    const QPoint ptStage = pTabs->mapToGlobal(QPoint(pTabs->width() / 2, pTabs->height() / 2));
    XDockingDialogBar* pScript = pFrame->GetPanel(kScript);
    XDockingDialogBar* pDebug = pFrame->GetPanel(kDebug);
    pView->UndockPanel(pScript, true); // out of its tab from the built-in arrangement
    for (XDockingDialogBar* p : {pScript, pDebug})
    {
        pFrame->ShowPanel(p);
        p->FloatAt(QRect(40, 40, 300, 200));
    }
    bztest::SettleEvents();
    ASSERT_TRUE(pScript->isFloating());
    const auto letGo = [](XDockingDialogBar* p, const QPoint& ptGlobal)
    {
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(10, 5), QPointF(ptGlobal), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(p, &release);
        bztest::SettleEvents();
    };
    letGo(pScript, ptStage);
    EXPECT_FALSE(pView->IsPanelDocked(pScript));
    EXPECT_TRUE(pScript->isFloating());
    letGo(pDebug, ptRow);
    EXPECT_FALSE(pView->IsPanelDocked(pDebug));
    letGo(pScript, ptBelow);
    EXPECT_TRUE(pView->IsPanelDocked(pScript));
    EXPECT_EQ(pTabs->currentWidget(), pScript);
    EXPECT_EQ(TabIds(pFrame.get()).back(), kScriptId);
    // The frame's own docking is untouched by a drop outside the row.
    EXPECT_FALSE(pFrame->DropFloatingPanel(pDebug, ptStage));
}

// Through the window system: the Timeline, dragged by its title bar from its place above the stage and
// let go on the tab row, becomes a tab there, below the row.
TEST(RealWindowViewTabs, ATimelineDraggedOntoTheTabRowDocksBesideTheStage)
{
    if (const QString strMissing = bztest_app::CRealWindowSession::MissingTools(); !strMissing.isEmpty())
    {
        GTEST_SKIP() << strMissing.toStdString();
    }
    bztest_app::CRealWindowSession session;
    QString strWhyNot;
    ASSERT_TRUE(session.Start(&strWhyNot)) << strWhyNot.toStdString();
    const QRect rcTab = session.Find(QStringLiteral("Layout"));
    const QRect rcTimeline = session.Find(QStringLiteral("CTimelinePage"));
    ASSERT_TRUE(rcTab.isValid());
    ASSERT_TRUE(rcTimeline.isValid());
    ASSERT_LT(rcTimeline.bottom(), rcTab.top()); // docked above the stage
    session.Drag(QPoint(rcTimeline.left() + 40, rcTimeline.top() + 6), rcTab.center());
    EXPECT_TRUE(session.WaitFor(
        [&]
        {
            // The stage's side moves up into the room the Timeline left: the Layout tab is looked for again.
            const QRect rc = session.Find(QStringLiteral("CTimelinePage"));
            const QRect rcRow = session.Find(QStringLiteral("Layout"));
            return rc.isValid() && rcRow.isValid() && rc.top() > rcRow.bottom() && rc.left() >= rcRow.left();
        }))
        << session.Shot(QStringLiteral("timeline-dropped-on-the-tab-row")).toStdString();
    EXPECT_TRUE(session.IsProgramRunning());
}

// Through the window system: the program quit from its first, maximized window starts again with the
// workspace it saved, the Script panel beside the stage.
TEST(RealWindowViewTabs, TheProgramStartsAgainAfterAQuitFromItsMaximizedWindow)
{
    if (const QString strMissing = bztest_app::CRealWindowSession::MissingTools(); !strMissing.isEmpty())
    {
        GTEST_SKIP() << strMissing.toStdString();
    }
    bztest_app::CRealWindowSession session;
    QString strWhyNot;
    ASSERT_TRUE(session.Start(&strWhyNot)) << strWhyNot.toStdString();
    ASSERT_TRUE(session.Find(QStringLiteral("Layout")).isValid());
    session.Key(QStringLiteral("ctrl+q"));
    ASSERT_TRUE(session.StartAgain(&strWhyNot)) << strWhyNot.toStdString();
    EXPECT_TRUE(session.Find(QStringLiteral("Layout")).isValid())
        << session.Shot(QStringLiteral("started-again")).toStdString();
    EXPECT_TRUE(session.Find(QStringLiteral("Script")).isValid());
    EXPECT_TRUE(session.IsProgramRunning());
}

// The change report button stays in the tab row, just left of the close button, whichever tab is in
// front (a panel's or the Layout tab), and only outside wizard mode.
TEST_F(ViewDockedPanelsTest, TheChangeReportButtonSitsBesideTheCloseButtonOverEveryTab)
{
    ASSERT_TRUE(Start());
    Frame()->resize(1000, 720);
    Frame()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Frame()));
    CBrivoView* pView = Frame()->GetView();
    QTabWidget* pTabs = pView->GetTabWidget();
    QToolButton* pReport = pView->GetChangeReportButton();
    QToolButton* pClose = pView->GetCloseButton();
    ClearRenameLog();
    AddToRenameLog(QStringLiteral("1 bad"), QStringLiteral("_1_bad"));
    Active()->GetDocObj()->BuildChangeReport();
    pView->CheckStartPage();
    const auto placeOf = [pView](QWidget* p) { return QRect(p->mapTo(pView, QPoint(0, 0)), p->size()); };
    for (QWidget* pTab : {static_cast<QWidget*>(Frame()->GetPanel(kScript)), pView->GetLayoutPanel()})
    {
        SCOPED_TRACE(pTabs->tabText(pTabs->indexOf(pTab)).toStdString());
        ASSERT_GE(pTabs->indexOf(pTab), 0);
        pTabs->setCurrentWidget(pTab);
        bztest::SettleEvents();
        ASSERT_TRUE(pReport->isVisible());
        ASSERT_TRUE(pClose->isVisible());
        const QRect rcReport = placeOf(pReport), rcClose = placeOf(pClose);
        const QRect rcRow = placeOf(pTabs->tabBar());
        EXPECT_EQ(rcReport.right() + 1, rcClose.left());
        EXPECT_EQ(rcReport.center().y(), rcClose.center().y());
        EXPECT_TRUE(rcRow.top() <= rcClose.center().y() && rcClose.center().y() <= rcRow.bottom());
        EXPECT_GE(rcReport.left(), placeOf(pTabs).right() - 4 * rcClose.width());
    }
    wizardmode::Set(Frame(), true);
    bztest::SettleEvents();
    EXPECT_FALSE(pReport->isVisible());
    wizardmode::Set(Frame(), false);
    bztest::SettleEvents();
    EXPECT_TRUE(pReport->isVisible());
    ClearRenameLog();
}

// A frame saved maximized keeps the arrangement it loads before it is first shown until it has its size
// (under a window system; the offscreen platform applies it at once): the panels beside the stage leave
// the docking areas before that, so that showing the frame does not reach a panel no longer there.
TEST_F(ViewDockedPanelsTest, AFrameSavedMaximizedLoadsItsWorkspaceBeforeItIsShown)
{
    {
        auto pFrame = std::make_unique<CBrivoFrame>(m_pApp.get());
        pFrame->showMaximized();
        bztest::SettleEvents();
        DockDebugAfterScript(pFrame.get());
        pFrame->SaveWorkspace();
    }
    bztest::SettleEvents();
    auto pFrame = std::make_unique<CBrivoFrame>(m_pApp.get());
    ASSERT_TRUE(pFrame->LoadWorkspace());
    pFrame->show();
    bztest::SettleEvents();
    EXPECT_EQ(TabIds(pFrame.get()), (std::vector<int>{kLayoutId, kScriptId, kDebugId}));
    EXPECT_TRUE(pFrame->GetPanel(kOutline)->isVisible());
}

// Playing the movie while the Script tab is in front, and stopping it, leaves the keys with the script
// editor the user sees: typing goes into the script, not to the stage behind the tab, whose objects stay.
TEST_F(ViewDockedPanelsTest, KeysStayWithTheScriptTabInFrontAcrossPlayAndStop)
{
    ASSERT_TRUE(Start());
    CBrivoFrame* pFrame = Frame();
    pFrame->show();
    ASSERT_NE(m_pApp->OpenDocumentFile(QStringLiteral(BZ_SOURCE_DIR "/examples/media.bzm")), nullptr);
    pFrame->ShowPanel(kScript);
    bztest::SettleEvents();
    QWidget* pScript = pFrame->GetPanel(kScript);
    ASSERT_TRUE(pFrame->GetView()->IsPanelDocked(pScript));
    ASSERT_EQ(pFrame->GetView()->GetTabWidget()->currentWidget(), pScript);
    auto* pEditor = pScript->findChild<ScriptEditCtrl*>();
    ASSERT_NE(pEditor, nullptr);
    pFrame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(pFrame));
    pEditor->setFocus();
    bztest::SettleEvents();
    ASSERT_TRUE(pEditor->hasFocus());
    CBrivoObj* pScene = Active()->GetDocObj()->GetActiveTimelineContainer();
    ASSERT_NE(pScene, nullptr);
    const int nObjects = pScene->GetChildCount();
    ASSERT_GT(nObjects, 0);
    const QString strScript = pEditor->text();

    ASSERT_TRUE(pFrame->SendCommand(33272)); // Play Movie
    bztest::SettleEvents();
    ASSERT_TRUE(Active()->GetDocObj()->IsPlaying());
    // The Debug panel may come up floating for the movie's output, a window of its own: the main window
    // keeps the editor as its focus.
    EXPECT_EQ(pFrame->focusWidget(), pEditor) << "playing";
    ASSERT_TRUE(pFrame->SendCommand(33277)); // Stop
    bztest::SettleEvents();
    EXPECT_EQ(pFrame->focusWidget(), pEditor) << "stopped";
    // The keys the main window takes once it is active again (the user's click on Stop is in it).
    QWidget* pKeys = pFrame->focusWidget();
    ASSERT_NE(pKeys, nullptr);
    QTest::keyClick(pKeys, Qt::Key_Delete);
    QTest::keyClicks(pKeys, QStringLiteral("x"));
    bztest::SettleEvents();
    EXPECT_NE(pEditor->text(), strScript);
    EXPECT_TRUE(pEditor->text().contains(u'x'));
    EXPECT_EQ(pScene->GetChildCount(), nObjects);
}
