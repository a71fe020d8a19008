// The main window: its menu tree and command states, toolbars, panels, status bar and the File menu's
// commands across several movies.
#include <map>
#include <set>

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include "AppFixture.h"
#include "GalleryReady.h"
#include "SyntheticMouse.h"
#include "app/MovieExport.h"
#include "app/ui/DocumentSelectorDialog.h"
#include "app/ui/ExportSettingsSheet.h"
#include "app/ui/FrameWizardMode.h"
#include "app/ui/MainMenu.h"
#include "document/CommandIds.h"
#include "document/import/ClipboardScript.h"
#include "foundation/CachedOptions.h"
#include "foundation/LastUsedFolders.h"
#include "foundation/LoadFailObjs.h"
#include "foundation/MessageService.h"
#include "model/symbol/SymbolObj.h"
#include "panels/base/ui/TextPropPage.h"
#include "panels/placement/ui/GuidePage.h"
#include "panels/timeline/ui/TimelineCtrl.h"
#include "panels/trees/ui/OutlinePage.h"
#include "panels/trees/ui/SceneTree.h"
#include "script/statements/editor/ui/ScriptEditCtrl.h"
#include "script/statements/panel/ui/ActionPage.h"
#include "stage/ui/AutoShapeTool.h"
#include "stage/ui/PencilTool.h"
#include "stage/ui/SelectTool.h"
#include "stage/ui/ShapeTool.h"
#include "stage/ui/TextTool.h"
#include "stage/ui/ViewWnd.h"
#include "stage/ui/ZoomPanTools.h"
#include "text/TextObj.h"
#include "ui/framework/frame/XStatusBar.h"

namespace
{
QByteArray ReadAll(const QString& strPath)
{
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The file's inode: a file renamed over a path gives the path a new one.
ino_t InodeOf(const QString& strPath)
{
    struct stat st = {};
    return ::stat(QFile::encodeName(strPath).constData(), &st) == 0 ? st.st_ino : 0;
}

// Every command item of the menu bar with its state, reached as the user reaches it: each menu is
// prepared before it opens, submenus after their menu.
std::map<int, bool> WalkMenus(CBrivoFrame* pFrame)
{
    std::map<int, bool> states;
    std::function<void(QMenu*)> walk = [&](QMenu* pMenu)
    {
        Q_EMIT pMenu->aboutToShow();
        for (QAction* pAction : pMenu->actions())
        {
            if (QMenu* pSub = pAction->menu())
            {
                walk(pSub);
            }
            else if (const int nId = CommandIdOf(pAction); nId > 0 && pAction->isVisible())
            {
                states[nId] = pAction->isEnabled();
            }
            else if (nId > 0)
            {
                states[nId] = false; // removed from the menu as unavailable
            }
        }
    };
    for (QAction* pTop : pFrame->menuBar()->actions())
    {
        walk(pTop->menu());
        Q_EMIT pTop->menu()->aboutToHide();
    }
    return states;
}

// Commands that are available whatever the program shows.
const std::set<int> kAlwaysEnabled = {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_NEW_MOVIE, ID_FILE_NEW_PROJECT,
                                      ID_FILE_OPEN_PROJECT, ID_APP_EXIT, ID_HELP_FINDER, ID_APP_ABOUT,
                                      ID_WINDOW_HIDE_PANELS, ID_WINDOW_DEFAULT_LAYOUT,
                                      // help, web pages, keyboard map and customisation
                                      33175, 33000, 33172, 33171, 33169, 33176, 33168, 33382, 33096,
                                      // layouts
                                      ID_WINDOW_SAVE_LAYOUT, ID_WINDOW_LOAD_LAYOUT, 33213,
                                      // the Update Content tools and Show Formatting
                                      33741, 33742, 33393,
                                      // panels (the two authoring panels only with component authoring)
                                      33377, 33375, 33373, 33715, 33374, 33657, 33378, 33376, 33366, 33365,
                                      33371, 33368, 33367, 33269, 33528, 33370, 33369,
                                      // toolbars
                                      9064, 9090, 9060, 9044, 9192, 9062, 33658, 33659, 33663, 33660, 33664,
                                      // the selection, motion-path, hand and zoom tools
                                      33070, 33062, 33388, 33407};

class MainFrameTest : public BrivoAppTest
{
protected:
    // Gives the keyboard to the Timeline panel and chooses the scene itself, none of its objects.
    static void FocusTimelineOnScene(CBrivoFrame* pFrame, CSymbolObj* pScene)
    {
        pFrame->ShowPanel(33377);
        QCoreApplication::processEvents();
        auto* pTimeline = pFrame->findChild<CTimelineCtrl*>();
        ASSERT_NE(pTimeline, nullptr);
        QApplication::setActiveWindow(pFrame);
        pTimeline->setFocus();
        QCoreApplication::processEvents();
        pScene->ClearSelection();
        pFrame->GetActiveBrivoDoc()->GetDocObj()->SelectOnlyChild(pScene);
        EXPECT_EQ(GetClipboardListFocus(), EClipboardList::Objects);
    }

    // Expects each listed command in the given state, naming the command on failure.
    static void ExpectStates(const std::map<int, bool>& states, std::initializer_list<int> aIds,
                             bool bEnabled)
    {
        for (int nId : aIds)
        {
            SCOPED_TRACE(nId);
            ASSERT_TRUE(states.count(nId)) << "not in the menus";
            EXPECT_EQ(states.at(nId), bEnabled);
        }
    }
};
} // namespace

TEST_F(MainFrameTest, EveryMenuCommandHasItsTextPromptAndKeys)
{
    ASSERT_TRUE(Start());
    QStringList aTitles;
    for (QAction* pTop : Frame()->menuBar()->actions())
    {
        aTitles.append(pTop->text());
    }
    EXPECT_EQ(aTitles, QStringList({"&File", "&Edit", "&View", "&Insert", "&Modify", "&Control", "&Tools",
                                    "&Window", "&Help"}));
    int nCommands = 0;
    for (const SMenuRow& row : MainMenuRows())
    {
        if (row.nId <= 0)
        {
            continue;
        }
        SCOPED_TRACE(row.nId);
        QAction* pAction = Frame()->FindCommand(row.nId);
        ASSERT_NE(pAction, nullptr);
        EXPECT_FALSE(pAction->text().isEmpty());
        EXPECT_FALSE(pAction->statusTip().isEmpty());
        EXPECT_FALSE(pAction->toolTip().isEmpty());
        ++nCommands;
    }
    EXPECT_GT(nCommands, 250);
    const struct
    {
        int nId;
        const char* pszKeys;
        const char* pszText;
    } keys[] = {{ID_FILE_NEW, "Ctrl+N", "&New"},
                {ID_FILE_SAVE_ALL, "Ctrl+Alt+S", "Sa&ve All"},
                {ID_FILE_CLOSE_ALL, "Ctrl+Alt+W", "C&lose All"},
                {ID_EDIT_UNDO, "Ctrl+Z", "&Undo"},
                {ID_VIEW_ZOOM_IN, "Ctrl+=", "Zoom &In"},
                {ID_VIEW_FIT_STAGE, "Ctrl+2", "&Fit Scene in Window"},
                {ID_TEST_IN_PLAYER, "Ctrl+Return", "SWF in Flash &Player"},
                {ID_HELP_FINDER, "F1", "&Help Topics"}};
    for (const auto& k : keys)
    {
        SCOPED_TRACE(k.pszText);
        EXPECT_EQ(Frame()->FindCommand(k.nId)->shortcut(), QKeySequence(QString::fromLatin1(k.pszKeys)));
        EXPECT_EQ(Frame()->FindCommand(k.nId)->text(), QString::fromUtf8(k.pszText));
    }
    EXPECT_EQ(Frame()->FindCommand(33377)->statusTip(),
              QStringLiteral("Shows when script and effects happen within a scene or movie clip"));
    EXPECT_EQ(Frame()->FindCommand(33377)->toolTip(), QStringLiteral("Timeline Panel"));
    const struct
    {
        int nId;
        const char* pszText;
        const char* pszPrompt;
        const char* pszTip;
    } named[] = {
        {35016, "S&mooth", "Make the motion path through this keyframe smooth",
         "Smooth Motion Path At Keyframe"},
        {35015, "C&usp", "Make the motion path through this keyframe cusp", "Cusp Motion Path At Keyframe"},
        {35009, "&Symmetrical", "Make the motion path through this keyframe symmetrical",
         "Symmetrical Motion Path At Keyframe"},
        {35011, "&Linear", "Make the motion path linear", "Linear Motion Path"},
        {35012, "&Quadratic", "Make the motion path quadratic", "Quadratic Motion Path"},
        {35013, "&Cubic", "Make the motion path cubic", "Cubic Motion Path"},
        {33247, "&Properties...", "Modify the settings for this movie including size and framerate",
         "Movie Properties"}};
    for (const auto& c : named)
    {
        SCOPED_TRACE(c.nId);
        QAction* pAction = Frame()->FindCommand(c.nId);
        ASSERT_NE(pAction, nullptr);
        EXPECT_EQ(pAction->text(), QString::fromUtf8(c.pszText));
        EXPECT_EQ(pAction->statusTip(), QString::fromUtf8(c.pszPrompt));
        EXPECT_EQ(pAction->toolTip(), QString::fromUtf8(c.pszTip));
    }
}

// A command in the menus that no handler takes would stay greyed for ever.
TEST_F(MainFrameTest, EveryMenuCommandHasAHandler)
{
    ASSERT_TRUE(Start());
    QList<int> aUnhandled;
    for (const SMenuRow& row : MainMenuRows())
    {
        if (row.nId > 0 && !Frame()->IsCommandHandled(row.nId))
        {
            aUnhandled.append(row.nId);
        }
    }
    EXPECT_EQ(aUnhandled, QList<int>());
}

TEST_F(MainFrameTest, MenuStatesFollowTheProgramsState)
{
    // An empty program: only what needs no movie.
    {
        CBrivoFrame frame(m_pApp.get());
        for (const auto& [nId, bEnabled] : WalkMenus(&frame))
        {
            SCOPED_TRACE(nId);
            // The samples open without a movie.
            EXPECT_EQ(bEnabled, kAlwaysEnabled.count(nId) == 1 || (nId >= 36000 && nId <= 37899));
        }
    }
    // A new movie: its file, export, zoom and insert commands; nothing to undo, save all or revert.
    ASSERT_TRUE(Start());
    std::map<int, bool> states = WalkMenus(Frame());
    for (int nId : kAlwaysEnabled)
    {
        EXPECT_TRUE(states[nId]) << nId;
    }
    ExpectStates(states,
                 {ID_FILE_CLOSE, ID_FILE_CLOSE_ALL, ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_EXPORT_SETTINGS,
                  ID_EXPORT_SWF, ID_EXPORT_HTML, ID_EXPORT_AVI, ID_EXPORT_GIF, ID_EXPORT_PNG, ID_VIEW_ZOOM_IN,
                  ID_VIEW_ZOOM_OUT, ID_VIEW_ZOOM_100, ID_VIEW_FIT_STAGE, 33207, 33193, 33209},
                 true);
    ExpectStates(states, {ID_EDIT_UNDO, ID_EDIT_REDO, ID_FILE_SAVE_ALL, ID_FILE_REVERT, ID_FILE_CLOSE_OTHERS},
                 false);

    // A movie with a selected object: what acts on a selection, and Undo of its insertion.
    ASSERT_TRUE(Frame()->SendCommand(33193)); // Insert > Button
    states = WalkMenus(Frame());
    ExpectStates(states, {ID_EDIT_UNDO, ID_FILE_SAVE_ALL, 57632, 33051, 33123, 33253}, true);
    ExpectStates(states, {ID_EDIT_REDO, ID_FILE_REVERT}, false);

    // The Timeline panel has the keyboard with the scene chosen in it: Copy acts on the scene; Cut and
    // Delete, which would take it out, do not, nor do the commands that need selected objects.
    CSymbolObj* pScene = AsSymbol(Active()->GetDocObj()->GetFirstSelectedChild());
    ASSERT_NE(pScene, nullptr);
    FocusTimelineOnScene(Frame(), pScene);
    states = WalkMenus(Frame());
    ExpectStates(states, {57634, ID_EDIT_UNDO, ID_FILE_SAVE_ALL}, true);
    ExpectStates(states, {57635, 57632, ID_EDIT_REDO, ID_FILE_REVERT}, false);
}

namespace
{
constexpr int kStandardToolBar = 1; // the standard toolbar's resource id
} // namespace

TEST_F(MainFrameTest, ToolbarsAndPanelsStartInTheDefaultArrangement)
{
    ASSERT_TRUE(Start());
    CBrivoFrame* pFrame = Frame();
    int nToolBars = 0;
    for (int nResource : {9064, 9090, 9060, 9044, 9192, 9062, 9164, 9165, 9168, 9169, 9170, 9171})
    {
        SCOPED_TRACE(nResource);
        QToolBar* pBar = pFrame->GetToolBar(nResource);
        ASSERT_NE(pBar, nullptr);
        EXPECT_EQ(pBar->isVisible(), nResource == 9064 || nResource == 9090);
        nToolBars += 1;
    }
    EXPECT_EQ(nToolBars, 12);
    // The standard toolbar shows with Insert and Control; across the rows each command has one button.
    ASSERT_NE(pFrame->GetToolBar(kStandardToolBar), nullptr);
    EXPECT_TRUE(pFrame->GetToolBar(kStandardToolBar)->isVisible());
    EXPECT_EQ(pFrame->GetToolBar(kStandardToolBar)->windowTitle(), QStringLiteral("Standard"));
    QList<int> aShown;
    for (QToolBar* pBar : pFrame->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
    {
        for (QAction* pAction : pBar->isVisible() ? pBar->actions() : QList<QAction*>())
        {
            if (!pAction->isSeparator())
            {
                EXPECT_FALSE(aShown.contains(GetMenuCommandId(pAction)))
                    << pAction->text().toStdString() << " has a second button on "
                    << pBar->windowTitle().toStdString();
                aShown.append(GetMenuCommandId(pAction));
            }
        }
    }
    for (const int nId : std::initializer_list<int>{ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_EDIT_UNDO,
                                                    ID_EDIT_REDO, 33198, 33200})
    {
        EXPECT_TRUE(aShown.contains(nId)) << nId;
    }
    // View > Toolbars shows a toolbar and checks its item.
    ASSERT_TRUE(pFrame->SendCommand(33659));
    EXPECT_TRUE(pFrame->GetToolBar(9165)->isVisible());
    EXPECT_TRUE(pFrame->FindCommand(33659)->isChecked());

    // The screen of the offscreen platform is no taller than 740 pixels: Transform and Reshape are tabs
    // beside Properties, Timeline is on top, the Wizard panel stays hidden.
    EXPECT_TRUE(pFrame->GetPanel(33377)->isVisible());
    EXPECT_EQ(pFrame->dockWidgetArea(pFrame->GetPanel(33377)), Qt::TopDockWidgetArea);
    EXPECT_EQ(pFrame->dockWidgetArea(pFrame->GetPanel(33374)), Qt::RightDockWidgetArea);
    const QList<QDockWidget*> aTabs = pFrame->tabifiedDockWidgets(pFrame->GetPanel(33374));
    EXPECT_TRUE(aTabs.contains(pFrame->GetPanel(33378)));
    EXPECT_TRUE(aTabs.contains(pFrame->GetPanel(33376)));
    EXPECT_FALSE(pFrame->GetPanel(33715)->isVisible());

    // Hide Panels twice shows exactly the panels that showed before.
    std::set<int> aVisible;
    for (int nId : kAlwaysEnabled)
    {
        if (QDockWidget* pDock = pFrame->GetPanel(nId); pDock && pDock->isVisible())
        {
            aVisible.insert(nId);
        }
    }
    ASSERT_FALSE(aVisible.empty());
    ASSERT_TRUE(pFrame->SendCommand(ID_WINDOW_HIDE_PANELS));
    EXPECT_TRUE(pFrame->AreAllPanelsHidden());
    EXPECT_TRUE(pFrame->FindCommand(ID_WINDOW_HIDE_PANELS)->isChecked());
    ASSERT_TRUE(pFrame->SendCommand(ID_WINDOW_HIDE_PANELS));
    for (int nId : kAlwaysEnabled)
    {
        if (QDockWidget* pDock = pFrame->GetPanel(nId))
        {
            EXPECT_EQ(pDock->isVisible(), aVisible.count(nId) == 1) << nId;
        }
    }
    // A panel command toggles its panel and its check mark.
    ASSERT_TRUE(pFrame->SendCommand(33369));
    EXPECT_TRUE(pFrame->GetPanel(33369)->isVisible());
    EXPECT_TRUE(pFrame->FindCommand(33369)->isChecked());
}

TEST_F(MainFrameTest, StatusBarShowsSizePointerAndZoom)
{
    const struct
    {
        int nBytes;
        const char* pszText;
    } sizes[] = {{-1, "Unknown Size"}, {0, "0 bytes"},           {10239, "10239 bytes"},
                 {10240, "10.0 KB"},   {10485759, "10240.0 KB"}, {10485760, "10.0 MB"}};
    for (const auto& s : sizes)
    {
        EXPECT_EQ(CBrivoFrame::FormatMovieSize(s.nBytes), QString::fromLatin1(s.pszText));
    }
    ASSERT_TRUE(Start());
    EXPECT_EQ(Frame()->GetStatusPaneText(2), QStringLiteral("Unknown Size"));
    // The size of the movie last exported goes when another movie is opened or made.
    Frame()->SetMovieSize(224);
    EXPECT_EQ(Frame()->GetStatusPaneText(2), QStringLiteral("224 bytes"));
    ASSERT_TRUE(Frame()->SendCommand(ID_FILE_NEW));
    Frame()->UpdateStatusPanes();
    EXPECT_EQ(Frame()->GetStatusPaneText(2), QStringLiteral("Unknown Size"));
    Frame()->SetPointerPosition(12.34, -5);
    EXPECT_EQ(Frame()->GetStatusPaneText(0), QStringLiteral("x=12.3 y=-5.0"));
    ASSERT_TRUE(Frame()->SendCommand(ID_VIEW_ZOOM_100));
    Frame()->UpdateStatusPanes();
    EXPECT_EQ(Frame()->GetStatusPaneText(1), QStringLiteral("100%"));
}

// However narrow the window, the size and position panes show their texts in full, and the message
// pane keeps its fifty pixels however the texts change.
TEST_F(MainFrameTest, TheStatusBarKeepsRoomForMessagesInANarrowWindow)
{
    ASSERT_TRUE(Start());
    CXStatusBar* pBar = Frame()->GetStatusBar();
    const auto showsInFull = [](const QLabel* pPane)
    { return pPane->contentsRect().width() >= pPane->fontMetrics().horizontalAdvance(pPane->text()); };
    // The docked panels keep the frame from narrowing as far as the bar itself could.
    for (const int nWidth : {1200, 900, 640})
    {
        Frame()->resize(nWidth, 600);
        bztest::SettleEvents();
        SCOPED_TRACE(Frame()->width());
        const struct
        {
            int nBytes;
            double x, y;
        } kSteps[] = {{-1, 1234.5, -678.9}, {9999, 1.0, 2.0}, {-1, -9999.9, -9999.9}};
        for (const auto& step : kSteps)
        {
            Frame()->SetMovieSize(step.nBytes);
            Frame()->SetPointerPosition(step.x, step.y);
            bztest::SettleEvents();
            EXPECT_TRUE(showsInFull(pBar->GetPane(2))) << pBar->GetPaneText(2).toStdString();
            EXPECT_TRUE(showsInFull(pBar->GetPane(4))) << pBar->GetPaneText(4).toStdString();
            EXPECT_GE(pBar->GetPane(1)->width(), CXStatusBar::kMinMessageWidth);
            EXPECT_LE(pBar->GetSplitterRect().right(), pBar->GetPane(1)->geometry().left());
        }
    }
}

// The position pane follows the caret of the script editor that has the focus, with INS or OVR, until
// the pointer moves over the stage; simplified scripting shows the row alone.
TEST_F(MainFrameTest, ThePositionPaneShowsTheScriptCaretAndItsMode)
{
    ASSERT_TRUE(Start());
    auto* pEditor = new ScriptEditCtrl(Frame());
    pEditor->setText(QStringLiteral("abc\ndefgh\n"));
    pEditor->show();
    Frame()->activateWindow();
    pEditor->setFocus();
    bztest::SettleEvents();
    ASSERT_TRUE(pEditor->hasFocus());
    pEditor->setCursorPosition(1, 3);
    bztest::SettleEvents(); // the editor tells of caret moves once it has updated itself
    EXPECT_EQ(Frame()->GetStatusPaneText(0), QStringLiteral("Col 4, Row 2 INS"));
    pEditor->setOverwriteMode(true);
    Frame()->UpdateStatusPanes();
    EXPECT_EQ(Frame()->GetStatusPaneText(0), QStringLiteral("Col 4, Row 2 OVR"));
    Frame()->SetPointerPosition(1, 2);
    EXPECT_EQ(Frame()->GetStatusPaneText(0), QStringLiteral("x=1.0 y=2.0"));
    Frame()->UpdateStatusPanes();
    EXPECT_EQ(Frame()->GetStatusPaneText(0), QStringLiteral("x=1.0 y=2.0")) << "the caret did not move";
    pEditor->setCursorPosition(0, 0);
    bztest::SettleEvents();
    EXPECT_EQ(Frame()->GetStatusPaneText(0), QStringLiteral("Col 1, Row 1 OVR"));
    EXPECT_EQ(CBrivoFrame::FormatCaretPosition(2, 3, false, true), QStringLiteral("Row 4"));
    delete pEditor;
    Frame()->UpdateStatusPanes();
}

TEST_F(MainFrameTest, WindowMenuListsNineMoviesAndTheActiveOne)
{
    ASSERT_TRUE(Start());
    for (int i = 1; i < 12; ++i)
    {
        Active()->SetModifiedFlag(true); // a modified movie is kept beside the new one
        ASSERT_TRUE(Frame()->SendCommand(ID_FILE_NEW));
    }
    ASSERT_EQ(m_pApp->GetDocTemplate().GetDocumentCount(), 12);
    QMenu* pWindow = Frame()->menuBar()->actions()[7]->menu();
    auto entries = [pWindow]
    {
        Q_EMIT pWindow->aboutToShow();
        QStringList aEntries;
        for (QAction* pAction : pWindow->actions())
        {
            const int nId = pAction->data().toInt();
            if (nId >= ID_OPEN_MOVIE_FIRST && nId <= ID_OPEN_MOVIE_LAST && !pAction->isSeparator())
            {
                aEntries.append(pAction->text() +
                                (pAction->isChecked() ? QStringLiteral(" [x]") : QString()));
            }
        }
        return aEntries;
    };
    QStringList aEntries = entries();
    ASSERT_EQ(aEntries.size(), 10);
    EXPECT_EQ(aEntries[0], QStringLiteral("&1 Movie1*"));
    EXPECT_EQ(aEntries[8], QStringLiteral("&9 Movie12 [x]"));
    EXPECT_EQ(aEntries[9], QStringLiteral("More movie windows..."));

    // A movie hidden from the user is not listed: the next one takes its number. The dialog still counts
    // it.
    m_pApp->GetDocTemplate().GetDocument(0)->SetHidden(true);
    aEntries = entries();
    ASSERT_EQ(aEntries.size(), 10);
    EXPECT_EQ(aEntries[0], QStringLiteral("&1 Movie2*"));
    EXPECT_EQ(aEntries[8], QStringLiteral("&9 Movie12 [x]"));
    EXPECT_EQ(aEntries[9], QStringLiteral("More movie windows..."));
    m_pApp->GetDocTemplate().GetDocument(0)->SetHidden(false);

    // The last entry opens the dialog of every open movie.
    int nListed = -1;
    WhenModalOpens(
        [&nListed](QWidget* pModal)
        {
            if (auto* pDlg = qobject_cast<DocumentSelectorDialog*>(pModal))
            {
                nListed = pDlg->GetList()->count();
            }
            pModal->close();
        });
    for (QAction* pAction : pWindow->actions())
    {
        if (pAction->data().toInt() == ID_OPEN_MOVIE_LAST)
        {
            pAction->trigger();
        }
    }
    EXPECT_EQ(nListed, 12);
}

TEST_F(MainFrameTest, TheToolbarsContextMenuShowsEachToolbarAndCustomize)
{
    ASSERT_TRUE(Start());
    std::unique_ptr<QMenu> pMenu(Frame()->createPopupMenu());
    QList<int> aIds;
    for (QAction* pAction : pMenu->actions())
    {
        aIds.append(pAction->isSeparator() ? 0 : pAction->data().toInt());
    }
    EXPECT_EQ(aIds, (QList<int>{59392, 0, 9044, 9060, 9064, 9090, 9192, 0, 33382}));
    EXPECT_EQ(pMenu->actions().at(0)->text().remove(u'&'), QStringLiteral("Standard Toolbar"));
}

// Save All writes each movie to a new file that is renamed over the old one, after a backup of the old
// file. A write that fails on the way (the disk fills up) leaves that movie's file as it was, with no
// temporary file beside it; the other movies are saved and the message names the one that failed.
TEST_F(MainFrameTest, SaveAllSavesSafelyAndNamesWhatFailed)
{
    const QString strGood = WriteMovie(Path("good.bzm"), 300, 0x10);
    const QString strBig = WriteMovie(Path("big.bzm"), 300, 0x10);
    ASSERT_TRUE(Start({strGood}));
    CBrivoDoc* pGood = Active();
    ASSERT_NE(m_pApp->OpenDocumentFile(strBig), nullptr);
    CBrivoDoc* pBig = Active();
    for (CBrivoDoc* pDoc : {pGood, pBig})
    {
        pDoc->GetDocObj()->EditSettings().m_stageSize = CDoublePoint(444, 200);
        pDoc->SetModifiedFlag(true);
    }
    // The big movie's new file is far larger than any file the disk still takes.
    auto* pScene = AsSymbol(pBig->GetDocObj()->GetChildren().GetHead());
    for (int i = 0; i < 2000; ++i)
    {
        pScene->AddRectangleShape(i, i, i + 100, i + 100, false, false);
    }
    const QByteArray goodBefore = ReadAll(strGood);
    const QByteArray bigBefore = ReadAll(strBig);
    const auto nGoodInode = InodeOf(strGood);
    m_messages.m_aMessages.clear();
    m_messages.m_nAnswer = IDOK;
    {
        bztest::CFileSizeLimit limit(uint64_t(std::max(goodBefore.size(), bigBefore.size())) * 4);
        EXPECT_TRUE(Frame()->SendCommand(ID_FILE_SAVE_ALL));
    }
    EXPECT_FALSE(pGood->IsModified());
    EXPECT_TRUE(pBig->IsModified());
    ASSERT_FALSE(m_messages.m_aMessages.empty());
    EXPECT_TRUE(m_messages.m_aMessages.back().contains(strBig));
    EXPECT_FALSE(m_messages.m_aMessages.back().contains(strGood));
    // The good movie: a new file under the old name, the old bytes in its backup.
    EXPECT_NE(InodeOf(strGood), nGoodInode);
    EXPECT_EQ(ReadAll(Path("good.bzk")), goodBefore);
    CBrivoDoc back;
    ASSERT_TRUE(back.OpenDocument(strGood));
    EXPECT_DOUBLE_EQ(back.GetDocObj()->GetSettings().m_stageSize.x, 444);
    // The big movie: its file as it was and nothing left over beside it.
    EXPECT_EQ(ReadAll(strBig), bigBefore);
    const QStringList aMovies =
        QDir(m_dir.path()).entryList({QStringLiteral("*.bz*")}, QDir::Files | QDir::Hidden);
    EXPECT_EQ(aMovies, (QStringList{QStringLiteral("big.bzk"), QStringLiteral("big.bzm"),
                                    QStringLiteral("good.bzk"), QStringLiteral("good.bzm")}));
}

// A movie whose file another build of the program wrote needs saving though it is unchanged: Save All
// is enabled for it and rewrites it as this build's.
TEST_F(MainFrameTest, SaveAllRewritesMoviesOfAnotherBuild)
{
    const QString strOld = WriteMovieOfAnotherBuild(Path("old.bzm"), 300, 0x10);
    ASSERT_TRUE(Start({strOld}));
    ASSERT_FALSE(Active()->IsModified());
    EXPECT_TRUE(Frame()->GetCommandState(ID_FILE_SAVE_ALL).bEnabled);
    ASSERT_TRUE(Frame()->SendCommand(ID_FILE_SAVE_ALL));
    EXPECT_FALSE(Frame()->GetCommandState(ID_FILE_SAVE_ALL).bEnabled);
    CBrivoDoc back;
    ASSERT_TRUE(back.OpenDocument(strOld));
    EXPECT_EQ(back.GetDocObj()->GetCreatorBuildName(), GetRunningBuildName());
}

TEST_F(MainFrameTest, RevertReadsTheSavedMovieAgain)
{
    const QString strMovie = WriteMovie(Path("r.bzm"), 320, 0x20);
    ASSERT_TRUE(Start({strMovie}));
    Frame()->UpdateCommandStates();
    EXPECT_FALSE(Frame()->FindCommand(ID_FILE_REVERT)->isEnabled());
    Active()->GetDocObj()->EditSettings().m_stageSize = CDoublePoint(999, 200);
    Active()->SetModifiedFlag(true);
    m_messages.m_nAnswer = IDNO;
    ASSERT_TRUE(Frame()->SendCommand(ID_FILE_REVERT));
    EXPECT_DOUBLE_EQ(Active()->GetDocObj()->GetSettings().m_stageSize.x, 999);
    m_messages.m_nAnswer = IDYES;
    ASSERT_TRUE(Frame()->SendCommand(ID_FILE_REVERT));
    EXPECT_DOUBLE_EQ(Active()->GetDocObj()->GetSettings().m_stageSize.x, 320);
    EXPECT_FALSE(Active()->IsModified());
}

TEST_F(MainFrameTest, ExportFromTheMenuWritesEachFormatAndSaysWhatCannotBeMade)
{
    const QString strMovie = WriteMovie(Path("e.bzm"), 320, 0x20);
    ASSERT_TRUE(Start({strMovie}));
    m_strSaveAnswer = Path("out");
    ASSERT_TRUE(Frame()->SendCommand(ID_EXPORT_SWF));
    QFile swf(Path("out.swf"));
    ASSERT_TRUE(swf.open(QIODevice::ReadOnly));
    const QByteArray bytes = swf.readAll();
    ASSERT_GE(bytes.size(), 8);
    EXPECT_TRUE(bytes.startsWith("CWS") || bytes.startsWith("FWS"));
    EXPECT_EQ(Frame()->GetStatusPaneText(2), CBrivoFrame::FormatMovieSize(int(bytes.size())));
    m_messages.m_aMessages.clear();
    // Each format gets its own extension when the name has none, and its proposed name beside the movie.
    const struct
    {
        int nId;
        const char* pszFile;
        const char* pszMagic;
    } formats[] = {{ID_EXPORT_HTML, "out.html", "<!DOCTYPE html>"},
                   {ID_EXPORT_GIF, "out.gif", "GIF89a"},
                   {ID_EXPORT_PNG, "out.png", "\x89PNG"},
                   {ID_EXPORT_AVI, "out.avi", "RIFF"}};
    for (const auto& f : formats)
    {
        SCOPED_TRACE(f.pszFile);
        m_aProposed.clear();
        ASSERT_TRUE(Frame()->SendCommand(f.nId));
        ASSERT_EQ(m_aProposed.size(), 1);
        EXPECT_EQ(QFileInfo(m_aProposed[0]).suffix(), QFileInfo(QString::fromLatin1(f.pszFile)).suffix());
        QFile file(Path(f.pszFile));
        if (f.nId == ID_EXPORT_AVI && !IsMovieExportAvailable(MOVIE_EXPORT_AVI))
        {
            EXPECT_FALSE(file.exists());
            continue;
        }
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().startsWith(f.pszMagic));
    }
    EXPECT_TRUE(m_messages.m_aMessages.empty() || !IsMovieExportAvailable(MOVIE_EXPORT_AVI));
    // The projector cannot be made on this system: the command says so and writes nothing.
    m_messages.m_aMessages.clear();
    ASSERT_TRUE(Frame()->SendCommand(ID_EXPORT_EXE));
    ASSERT_EQ(m_messages.m_aMessages.size(), 1u);
    EXPECT_TRUE(m_messages.m_aMessages[0].contains(QStringLiteral("EXE (projector)")));
    EXPECT_TRUE(m_messages.m_aMessages[0].contains(QStringLiteral("not available")));
    // The next export of a kind starts in the folder that kind went to last.
    ASSERT_TRUE(QDir(Path("")).mkpath(QStringLiteral("gifs")));
    m_strSaveAnswer = Path("gifs/anim.gif");
    ASSERT_TRUE(Frame()->SendCommand(ID_EXPORT_GIF));
    m_aProposed.clear();
    m_strSaveAnswer.clear(); // cancelled
    ASSERT_TRUE(Frame()->SendCommand(ID_EXPORT_GIF));
    ASSERT_EQ(m_aProposed.size(), 1);
    EXPECT_EQ(Path("gifs/e.gif"), m_aProposed[0]);
    // A failed export says why.
    m_strSaveAnswer = Path("no/such/folder/x.gif");
    ASSERT_TRUE(Frame()->SendCommand(ID_EXPORT_GIF));
    ASSERT_EQ(m_messages.m_aMessages.size(), 2u);
    EXPECT_TRUE(m_messages.m_aMessages[1].contains(QStringLiteral("x.gif")));
}

// A movie never saved, with no export folder remembered yet, is proposed in the folder of the export's kind
// (the documents folder, or the nearest folder of it that exists), never where the program happens to
// work.
TEST_F(MainFrameTest, AnUnsavedMovieIsProposedInTheExportFolderOfItsKind)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Active()->GetPathName().isEmpty());
    const QString strWork = Path("work");
    ASSERT_TRUE(QDir().mkpath(strWork));
    const QString strOld = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(strWork));
    m_strSaveAnswer.clear(); // cancelled
    for (const int nId : {ID_EXPORT_SWF, ID_EXPORT_GIF})
    {
        SCOPED_TRACE(nId);
        m_aProposed.clear();
        ASSERT_TRUE(Frame()->SendCommand(nId));
        ASSERT_EQ(m_aProposed.size(), 1);
        const QString strFolder = QFileInfo(m_aProposed[0]).absolutePath();
        EXPECT_NE(QDir(strFolder), QDir(strWork));
        EXPECT_EQ(QDir(strFolder),
                  QDir(GetLastUsedFolder(nId == ID_EXPORT_SWF ? FILE_KIND_SWF : FILE_KIND_GIF, true)));
        EXPECT_TRUE(QFileInfo(strFolder).isDir());
        EXPECT_EQ(QFileInfo(m_aProposed[0]).completeBaseName(), Active()->GetTitle());
    }
    QDir::setCurrent(strOld);
}

TEST_F(MainFrameTest, ExportSettingsSheetChangesTheMovieAsOneUndoStep)
{
    ASSERT_TRUE(Start());
    CBrivoDoc* pDoc = Active();
    ASSERT_EQ(pDoc->GetDocObj()->GetSwfVersion(), 7);
    {
        CExportSettingsSheet sheet(pDoc, Frame(), CExportSettingsSheet::PAGE_SCRIPT);
        // SWF5 chosen on the Script page shows on the SWF page, where compression is not offered.
        sheet.GetVersionBox(CExportSettingsSheet::PAGE_SCRIPT)->setCurrentIndex(1);
        EXPECT_EQ(sheet.GetVersionBox(CExportSettingsSheet::PAGE_SWF)->currentIndex(), 1);
        EXPECT_FALSE(sheet.FindCheckBox(QStringLiteral("CompressSwf"))->isEnabled());
        EXPECT_FALSE(sheet.FindCheckBox(QStringLiteral("ExposeSwf6Properties"))->isEnabled());
        sheet.FindCheckBox(QStringLiteral("ImportTextAsText"))->setChecked(false);
        sheet.accept();
    }
    const CMovieSettings& s = pDoc->GetDocObj()->GetSettings();
    EXPECT_EQ(pDoc->GetDocObj()->GetSwfVersion(), 5);
    EXPECT_EQ(s.m_nCompressSwf, 0);
    EXPECT_EQ(s.m_nAllowImportTextAsText, 0);
    EXPECT_TRUE(pDoc->IsModified());
    ASSERT_TRUE(pDoc->CanUndo());
    pDoc->Undo();
    EXPECT_EQ(pDoc->GetDocObj()->GetSwfVersion(), 7);
    EXPECT_EQ(pDoc->GetDocObj()->GetSettings().m_nCompressSwf, 1);
    EXPECT_EQ(pDoc->GetDocObj()->GetSettings().m_nAllowImportTextAsText, 1);
    EXPECT_FALSE(pDoc->CanUndo());
    // The next sheet opens on the page shown last; OK without a change records nothing.
    CExportSettingsSheet again(pDoc, Frame());
    EXPECT_EQ(again.GetCurrentPage(), CExportSettingsSheet::PAGE_SCRIPT);
    again.accept();
    EXPECT_FALSE(pDoc->CanUndo());
}

// "Show export settings dialog when exporting": an export command shows the sheet on the format's page
// first; Cancel stops the export, and "Don't show this dialog on export again" turns the preference off
// whichever button closes the sheet. With the preference off, the export goes straight to its file.
TEST_F(MainFrameTest, ExportCommandsShowTheSettingsFirstWhenThePreferencesAskForThem)
{
    const QString strMovie = WriteMovie(Path("e.bzm"), 320, 0x20);
    ASSERT_TRUE(Start({strMovie}));
    m_strSaveAnswer = Path("out.gif");
    SetOption(OPT_SHOW_EXPORT_SETTINGS, 1);
    struct SCase
    {
        bool bTickDontShow;
        bool bOk;
        bool bExported;
        int nOptionAfter;
    };
    const SCase aCases[] = {
        {false, false, false, 1}, // Cancel: no file prompt, no file
        {true, false, false, 0},  // ticked and Cancel: still no export, but the preference is off
        {true, true, true, 0},    // ticked and OK: the export goes on
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.bTickDontShow);
        SetOption(OPT_SHOW_EXPORT_SETTINGS, 1);
        m_aProposed.clear();
        int nPage = -1;
        bool bBoxShown = false;
        bool bBoxTicked = true;
        WhenModalOpens(
            [&](QWidget* pModal)
            {
                auto* pSheet = qobject_cast<CExportSettingsSheet*>(pModal);
                ASSERT_NE(pSheet, nullptr);
                nPage = pSheet->GetCurrentPage();
                auto* pBox = pSheet->FindCheckBox(QStringLiteral("DontShowOnExport"));
                ASSERT_NE(pBox, nullptr);
                bBoxShown = pBox->isVisible();
                bBoxTicked = pBox->isChecked();
                pBox->setChecked(c.bTickDontShow);
                c.bOk ? pSheet->accept() : pSheet->reject();
            });
        ASSERT_TRUE(Frame()->SendCommand(ID_EXPORT_GIF));
        EXPECT_EQ(nPage, CExportSettingsSheet::PAGE_GIF);
        EXPECT_TRUE(bBoxShown);
        EXPECT_FALSE(bBoxTicked);
        EXPECT_EQ(m_aProposed.size(), c.bExported ? 1 : 0);
        EXPECT_EQ(QFile::exists(Path("out.gif")), c.bExported);
        EXPECT_EQ(GetOption(OPT_SHOW_EXPORT_SETTINGS), c.nOptionAfter);
    }
    // OK goes on to the file; the SWF command opens the SWF page.
    SetOption(OPT_SHOW_EXPORT_SETTINGS, 1);
    m_strSaveAnswer = Path("out.swf");
    int nPage = -1;
    WhenModalOpens(
        [&](QWidget* pModal)
        {
            auto* pSheet = qobject_cast<CExportSettingsSheet*>(pModal);
            ASSERT_NE(pSheet, nullptr);
            nPage = pSheet->GetCurrentPage();
            pSheet->accept();
        });
    ASSERT_TRUE(Frame()->SendCommand(ID_EXPORT_SWF));
    EXPECT_EQ(nPage, CExportSettingsSheet::PAGE_SWF);
    EXPECT_TRUE(QFile::exists(Path("out.swf")));
    EXPECT_EQ(GetOption(OPT_SHOW_EXPORT_SETTINGS), 1);
    // Off: no sheet, the file is written at once.
    SetOption(OPT_SHOW_EXPORT_SETTINGS, 0);
    m_strSaveAnswer = Path("out.gif");
    ASSERT_TRUE(QFile::remove(Path("out.gif")));
    ASSERT_TRUE(Frame()->SendCommand(ID_EXPORT_GIF));
    EXPECT_TRUE(QFile::exists(Path("out.gif")));
    // The sheet opened from the menu never carries the check box.
    CExportSettingsSheet sheet(Active(), Frame());
    EXPECT_EQ(sheet.FindCheckBox(QStringLiteral("DontShowOnExport")), nullptr);
}

// The Tools menu chooses the stage's tool; the selection tool is the default, and a drawing tool hands
// back to it when the frame is asked to.
TEST_F(MainFrameTest, ToolCommandsChooseTheStageTool)
{
    ASSERT_TRUE(Start());
    CBrivoFrame* pFrame = Frame();
    ASSERT_NE(pFrame->GetDefaultTool(), nullptr);
    EXPECT_EQ(pFrame->GetCurrentTool(), pFrame->GetDefaultTool());
    EXPECT_NE(dynamic_cast<CSelectTool*>(pFrame->GetCurrentTool()), nullptr);
    const struct
    {
        int nId;
        bool (*isTool)(CBrivoTool*);
    } tools[] = {{33206, [](CBrivoTool* p) { return dynamic_cast<CRectTool*>(p) != nullptr; }},
                 {33196, [](CBrivoTool* p) { return dynamic_cast<CEllipseTool*>(p) != nullptr; }},
                 {33202, [](CBrivoTool* p) { return dynamic_cast<CLineTool*>(p) != nullptr; }},
                 {33407, [](CBrivoTool* p) { return dynamic_cast<CZoomTool*>(p) != nullptr; }},
                 {33388, [](CBrivoTool* p) { return dynamic_cast<CPanTool*>(p) != nullptr; }},
                 {33205, [](CBrivoTool* p) { return dynamic_cast<CPencilTool*>(p) != nullptr; }},
                 {33043, [](CBrivoTool* p) { return dynamic_cast<CTextTool*>(p) != nullptr; }}};
    for (const auto& t : tools)
    {
        SCOPED_TRACE(t.nId);
        ASSERT_TRUE(pFrame->SendCommand(t.nId));
        EXPECT_TRUE(t.isTool(pFrame->GetCurrentTool()));
        EXPECT_TRUE(pFrame->GetCommandState(t.nId).bChecked);
        EXPECT_FALSE(pFrame->GetCommandState(33070).bChecked);
        pFrame->RevertToDefaultTool();
        EXPECT_EQ(pFrame->GetCurrentTool(), pFrame->GetDefaultTool());
    }
}

// The single-key tool letters: each one is its tool command's key.
TEST_F(MainFrameTest, EachToolLetterChoosesItsTool)
{
    ASSERT_TRUE(Start());
    const struct
    {
        int nId;
        char cKey;
    } letters[] = {{33070, 'V'}, {33068, 'A'}, {33069, 'Q'}, {33052, 'I'}, {33103, 'F'}, {33062, 'M'},
                   {33202, 'L'}, {33205, 'N'}, {33203, 'K'}, {33192, 'P'}, {33043, 'T'}, {33196, 'E'},
                   {33206, 'R'}, {33388, 'H'}, {33407, 'Z'}, {33194, 'X'}};
    for (const auto& l : letters)
    {
        SCOPED_TRACE(l.cKey);
        QAction* pAction = Frame()->FindCommand(l.nId);
        ASSERT_NE(pAction, nullptr);
        EXPECT_EQ(pAction->shortcut(), QKeySequence(QString(QChar::fromLatin1(l.cKey))));
    }
    // The letters of the ten auto shapes choose the auto-shape tool with that shape.
    const QString kShapeLetters = QStringLiteral("OUWSYDCB2J");
    for (int nKind = 1; nKind <= 10; ++nKind)
    {
        SCOPED_TRACE(nKind);
        const QKeySequence key(kShapeLetters.mid(nKind - 1, 1));
        QAction* pFound = nullptr;
        for (QAction* pAction : Frame()->actions())
        {
            pFound = pAction->shortcut() == key ? pAction : pFound;
        }
        ASSERT_NE(pFound, nullptr);
        Frame()->RevertToDefaultTool();
        pFound->trigger();
        auto* pTool = dynamic_cast<CAutoShapeTool*>(Frame()->GetCurrentTool());
        ASSERT_NE(pTool, nullptr);
        EXPECT_EQ(pTool->GetShapeKind(), nKind);
    }
}

TEST_F(MainFrameTest, ControlMenuPlaysTheMovieInTheStageWindowAndViewShowsRulers)
{
    ASSERT_TRUE(Start());
    CBrivoFrame* pFrame = Frame();
    CViewWnd* pView = pFrame->GetViewWnd();
    ASSERT_NE(pView, nullptr);
    EXPECT_TRUE(pFrame->GetCommandState(33272).bEnabled);  // Play Movie
    EXPECT_FALSE(pFrame->GetCommandState(33277).bEnabled); // Stop
    pFrame->SendCommand(33202);                            // the line tool, which Stop brings back
    CBrivoTool* pTool = pFrame->GetCurrentTool();
    ASSERT_TRUE(pFrame->SendCommand(33272));
    EXPECT_TRUE(pView->IsPlaying());
    EXPECT_TRUE(pFrame->GetCommandState(33272).bChecked); // playing the movie: its radio mark
    EXPECT_TRUE(pFrame->GetCommandState(33277).bEnabled);
    EXPECT_EQ(pFrame->GetCurrentTool(), pFrame->GetDefaultTool());
    ASSERT_TRUE(pFrame->SendCommand(33277));
    EXPECT_FALSE(pView->IsPlaying());
    EXPECT_FALSE(pFrame->GetCommandState(33277).bEnabled);
    EXPECT_EQ(pFrame->GetCurrentTool(), pTool);
    // The movie stopping in the window (its player closed) ends the play state as Stop does.
    ASSERT_TRUE(pFrame->SendCommand(33273));
    pView->StopPlay();
    EXPECT_FALSE(pFrame->GetCommandState(33277).bEnabled);

    const bool bShown = pView->AreRulersShown();
    EXPECT_EQ(pFrame->GetCommandState(33391).bChecked, bShown);
    ASSERT_TRUE(pFrame->SendCommand(33391));
    EXPECT_EQ(pView->AreRulersShown(), !bShown);
    EXPECT_EQ(pFrame->GetCommandState(33391).bChecked, !bShown);
    // The rulers' second command does the same.
    EXPECT_EQ(pFrame->GetCommandState(33431).bChecked, !bShown);
    ASSERT_TRUE(pFrame->SendCommand(33431));
    EXPECT_EQ(pView->AreRulersShown(), bShown);
    EXPECT_EQ(pFrame->GetCommandState(33391).bChecked, bShown);

    // The Guides panel's switches follow the commands: the rulers', and the movie's Snap to Grid and
    // Lock Guides, which leave the stage as it is.
    ASSERT_TRUE(pFrame->SendCommand(33371)); // Window > Guides
    auto* pGuides = dynamic_cast<CGuidePage*>(pFrame->GetPanel(33371));
    ASSERT_NE(pGuides, nullptr);
    pGuides->InitPanel();
    pGuides->UpdateFromSelection();
    for (int nId : {33391, 33384, 33165})
    {
        SCOPED_TRACE(nId);
        QToolButton* pToggle = pGuides->GetToggle(nId);
        ASSERT_NE(pToggle, nullptr);
        EXPECT_EQ(pToggle->isChecked(), pFrame->GetCommandState(nId).bChecked);
        ASSERT_TRUE(pFrame->SendCommand(nId));
        bztest::SettleEvents();
        EXPECT_EQ(pToggle->isChecked(), pFrame->GetCommandState(nId).bChecked);
    }
}

// The Script panel has a second command that toggles it, and one that only shows it.
TEST_F(MainFrameTest, TheScriptPanelsOtherCommandsToggleAndShowIt)
{
    ASSERT_TRUE(Start());
    CBrivoFrame* pFrame = Frame();
    QDockWidget* pScript = pFrame->GetPanel(33373);
    ASSERT_NE(pScript, nullptr);
    const bool bShown = pScript->isVisible();
    ASSERT_TRUE(pFrame->SendCommand(33364));
    EXPECT_EQ(pScript->isVisible(), !bShown);
    EXPECT_EQ(pFrame->GetCommandState(33364).bChecked, !bShown);
    EXPECT_EQ(pFrame->GetCommandState(33373).bChecked, !bShown);
    if (pScript->isVisible())
    {
        ASSERT_TRUE(pFrame->SendCommand(33364));
    }
    ASSERT_FALSE(pScript->isVisible());
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_TRUE(pFrame->SendCommand(33380));
        EXPECT_TRUE(pScript->isVisible()) << i;
    }
}

TEST_F(MainFrameTest, PanelsShowTheMovieOfTheStage)
{
    ASSERT_TRUE(Start());
    QCoreApplication::processEvents();
    for (int nCommand : {33377, 33375, 33374, 33378})
    {
        SCOPED_TRACE(nCommand);
        auto* pPanel = dynamic_cast<CTextPropPage*>(Frame()->GetPanel(nCommand));
        ASSERT_NE(pPanel, nullptr);
        EXPECT_EQ(pPanel->GetDocument(), Active());
    }
    Frame()->ShowPanel(33377);
    auto* pTimeline = dynamic_cast<CTextPropPage*>(Frame()->GetPanel(33377));
    pTimeline->UpdateEnabledState();
    EXPECT_TRUE(pTimeline->IsEnabled());
}

namespace
{
// The Edit menu's items as it shows them: command id to text and state. The menu stays open (prepared)
// until the returned closer runs.
struct SOpenEditMenu
{
    QMenu* pMenu = nullptr;
    std::map<int, std::pair<QString, bool>> aItems;
    void Close()
    {
        Q_EMIT pMenu->aboutToHide();
        QCoreApplication::processEvents();
    }
};

SOpenEditMenu OpenEditMenu(CBrivoFrame* pFrame)
{
    SOpenEditMenu open;
    for (QAction* pTop : pFrame->menuBar()->actions())
    {
        if (pTop->text() == QStringLiteral("&Edit"))
        {
            open.pMenu = pTop->menu();
        }
    }
    Q_EMIT open.pMenu->aboutToShow();
    for (QAction* pAction : open.pMenu->actions())
    {
        if (const int nId = CommandIdOf(pAction); nId > 0)
        {
            open.aItems[nId] = {QString(pAction->text()).remove(u'&'),
                                pAction->isVisible() && pAction->isEnabled()};
        }
    }
    return open;
}
// A new text edited on the stage with the text tool: the tool, or null when no text is edited.
CTextTool* EditNewText(CBrivoFrame* pFrame)
{
    if (!pFrame->SendCommand(33043))
    {
        return nullptr;
    }
    CViewWnd* pView = pFrame->GetViewWnd();
    QApplication::setActiveWindow(pFrame);
    pView->setFocus();
    const CDoublePoint at = pView->GetViewMatrix()->TransformPoint(CDoublePoint(20 * 20, 20 * 20));
    bztest::ClickOn(pView->viewport(), QPoint(int(at.x / 20), int(at.y / 20)));
    auto* pTool = dynamic_cast<CTextTool*>(pFrame->GetCurrentTool());
    return pTool && pTool->IsTextEditing() && pTool->GetEditedText() ? pTool : nullptr;
}
} // namespace

// Cut, Copy and Delete of the Edit menu name what they act on, and act on it: the selected objects, or
// the text being edited, whose Cut and Copy need a selection in it.
TEST_F(MainFrameTest, EditCommandsSayWhatTheyActOn)
{
    ASSERT_TRUE(Start());
    CBrivoFrame* pFrame = Frame();
    ASSERT_TRUE(pFrame->SendCommand(33193)); // Insert > Button: a selected object
    CSymbolObj* pScene = AsSymbol(Active()->GetDocObj()->GetFirstSelectedChild());
    ASSERT_NE(pScene, nullptr);
    const int nObjects = pScene->GetChildCount();
    ASSERT_GT(nObjects, 0);
    SOpenEditMenu menu = OpenEditMenu(pFrame);
    EXPECT_EQ(menu.aItems[57635], std::make_pair(QStringLiteral("Cut Object"), true));
    EXPECT_EQ(menu.aItems[57634], std::make_pair(QStringLiteral("Copy Object"), true));
    EXPECT_EQ(menu.aItems[57632], std::make_pair(QStringLiteral("Delete Object"), true));
    // Chosen from the menu, Delete removes the selected object; then the item takes its own text again.
    pFrame->FindCommand(57632)->trigger();
    menu.Close();
    EXPECT_EQ(pScene->GetChildCount(), nObjects - 1);
    EXPECT_EQ(pFrame->FindCommand(57632)->text(), QStringLiteral("&Delete"));

    // The scene chosen in the Timeline panel that has the keyboard: the items name the scene, and Copy
    // puts the scene on the clipboard; Cut and Delete are greyed, as the panel's own Del Scene is.
    FocusTimelineOnScene(pFrame, pScene);
    menu = OpenEditMenu(pFrame);
    EXPECT_EQ(menu.aItems[57635], std::make_pair(QStringLiteral("Cut Scene"), false));
    EXPECT_EQ(menu.aItems[57634], std::make_pair(QStringLiteral("Copy Scene"), true));
    EXPECT_EQ(menu.aItems[57632], std::make_pair(QStringLiteral("Delete Scene"), false));
    QGuiApplication::clipboard()->clear();
    pFrame->FindCommand(57634)->trigger();
    menu.Close();
    const QMimeData* pCopied = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(pCopied, nullptr);
    EXPECT_TRUE(pCopied->hasFormat(QStringLiteral("application/x-brivo.scene")))
        << pCopied->formats().join(' ').toStdString();

    // Script selected in the Script panel that has the keyboard: the items name it, and Copy copies it.
    ASSERT_TRUE(pFrame->SendCommand(33193));
    pFrame->ShowPanel(33373);
    QCoreApplication::processEvents();
    auto* pScriptPage = pFrame->findChild<CActionPage*>();
    ASSERT_NE(pScriptPage, nullptr);
    ASSERT_TRUE(pScriptPage->isVisible());
    ScriptEditCtrl* pEditor = pScriptPage->GetEditor();
    ASSERT_NE(pEditor, nullptr);
    pEditor->setReadOnly(false);
    pEditor->setText(QStringLiteral("stop();"));
    pEditor->setSelection(0, 0, 0, 4);
    // The Script panel was the last panel to have the keyboard (as a click into it makes it).
    SetClipboardListFocus(EClipboardList::Events);
    menu = OpenEditMenu(pFrame);
    EXPECT_EQ(menu.aItems[57635].first, QStringLiteral("Cut Selected Script"));
    EXPECT_EQ(menu.aItems[57634].first, QStringLiteral("Copy Selected Script"));
    EXPECT_EQ(menu.aItems[57632].first, QStringLiteral("Delete Selected Script"));
    QGuiApplication::clipboard()->clear();
    ASSERT_TRUE(menu.aItems[57634].second);
    pFrame->FindCommand(57634)->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("stop"));
    menu.Close();
    SetClipboardListFocus(EClipboardList::Objects);

    // A new text edited on the stage: the items name the text, and Cut and Copy wait for a selection in
    // it.
    ASSERT_TRUE(pFrame->SendCommand(33043));
    CViewWnd* pView = pFrame->GetViewWnd();
    QApplication::setActiveWindow(pFrame);
    pView->setFocus();
    const CDoublePoint at = pView->GetViewMatrix()->TransformPoint(CDoublePoint(20 * 20, 20 * 20));
    bztest::ClickOn(pView->viewport(), QPoint(int(at.x / 20), int(at.y / 20)));
    ASSERT_TRUE(pFrame->GetCurrentTool()->IsTextEditing());
    menu = OpenEditMenu(pFrame);
    EXPECT_EQ(menu.aItems[57635].second, false);
    EXPECT_EQ(menu.aItems[57634].second, false);
    EXPECT_EQ(menu.aItems[57632].first, QStringLiteral("Delete Text"));
    menu.Close();
    // The walk of all menus sees the same.
    const std::map<int, bool> states = WalkMenus(pFrame);
    EXPECT_FALSE(states.at(57635));
    EXPECT_FALSE(states.at(57634));
    EXPECT_TRUE(states.at(ID_EDIT_UNDO));
}

// With nothing selected on the stage the scene is only the one being edited: Cut, Copy and Delete of the
// Edit and object menus have nothing to act on there, whether chosen or sent, and ask nothing. In the
// Outline the chosen scene is what they act on; the Timeline, whose own Del Scene is greyed, lets none of
// them take the scene out.
TEST_F(MainFrameTest, EditCommandsLeaveTheSceneAloneOnAnEmptyStage)
{
    class CCountQuestions : public IMessageService
    {
    public:
        CCountQuestions()
            : m_pPrevious(SetMessageService(this))
        {
        }
        ~CCountQuestions() override { SetMessageService(m_pPrevious); }
        int ShowMessage(const QString&, unsigned nType, unsigned) override
        {
            ++nAsked;
            return DefaultMessageAnswer(nType);
        }
        int nAsked = 0;

    private:
        IMessageService* m_pPrevious;
    };
    ASSERT_TRUE(Start());
    CBrivoFrame* pFrame = Frame();
    ASSERT_TRUE(pFrame->SendCommand(33193)); // Insert > Button
    CDocObj* pMovie = Active()->GetDocObj();
    CSymbolObj* pScene = AsSymbol(pMovie->GetFirstSelectedChild());
    ASSERT_NE(pScene, nullptr);
    const int nObjects = pScene->GetChildCount();
    pScene->ClearSelection();
    QApplication::setActiveWindow(pFrame);
    pFrame->GetViewWnd()->setFocus();
    QCoreApplication::processEvents();

    SOpenEditMenu menu = OpenEditMenu(pFrame);
    EXPECT_EQ(menu.aItems[57635], std::make_pair(QStringLiteral("Cut Object"), false));
    EXPECT_EQ(menu.aItems[57634], std::make_pair(QStringLiteral("Copy Object"), false));
    EXPECT_EQ(menu.aItems[57632], std::make_pair(QStringLiteral("Delete Object"), false));
    menu.Close();
    const std::map<int, bool> states = WalkMenus(pFrame);
    ExpectStates(states, {57635, 57634, 57632}, false);

    CCountQuestions questions;
    QGuiApplication::clipboard()->clear();
    for (int nId : {57635, 57634, 57632, 33690, 33691, 33692})
    {
        SCOPED_TRACE(nId);
        pFrame->SendCommand(nId);
        EXPECT_EQ(pMovie->GetChildCount(), 1);
        EXPECT_EQ(pMovie->GetFirstSelectedChild(), pScene);
        EXPECT_EQ(pScene->GetChildCount(), nObjects);
        EXPECT_EQ(questions.nAsked, 0);
        const QMimeData* pData = QGuiApplication::clipboard()->mimeData();
        EXPECT_TRUE(!pData || pData->formats().isEmpty()) << pData->formats().join(' ').toStdString();
    }

    // The scene chosen in the Timeline that has the keyboard, beside a second scene: as the panel's own
    // Del Scene, Cut and Delete leave it in the movie, whether chosen or sent, and ask nothing.
    ASSERT_NE(pMovie->AddNewScene(), nullptr);
    FocusTimelineOnScene(pFrame, pScene);
    for (int nId : {57635, 57632, 33690, 33692})
    {
        SCOPED_TRACE(nId);
        pFrame->SendCommand(nId);
        EXPECT_EQ(pMovie->GetChildCount(), 2);
        EXPECT_EQ(pMovie->GetFirstSelectedChild(), pScene);
        EXPECT_EQ(questions.nAsked, 0);
    }

    // The scene chosen in the Outline that has the keyboard: the items name the scene and act on it.
    pFrame->ShowPanel(ID_VIEW_OUTLINE_PANEL);
    QCoreApplication::processEvents();
    auto* pOutline = pFrame->findChild<COutlinePage*>();
    ASSERT_NE(pOutline, nullptr);
    QApplication::setActiveWindow(pFrame);
    pOutline->GetTree()->setFocus();
    QCoreApplication::processEvents();
    pScene->ClearSelection();
    pMovie->SelectOnlyChild(pScene);
    menu = OpenEditMenu(pFrame);
    EXPECT_EQ(menu.aItems[57635], std::make_pair(QStringLiteral("Cut Scene"), true));
    EXPECT_EQ(menu.aItems[57632], std::make_pair(QStringLiteral("Delete Scene"), true));
    QGuiApplication::clipboard()->clear();
    pFrame->FindCommand(57634)->trigger();
    menu.Close();
    const QMimeData* pCopied = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(pCopied, nullptr);
    EXPECT_TRUE(pCopied->hasFormat(QStringLiteral("application/x-brivo.scene")));
}

// Paste and Select All of the Edit menu name what they take: the object on the clipboard and the objects
// of the scene; plain text as a new text object; and, while a text is edited on the stage, its text, into
// which they then paste and in which they select. The program's own objects do not go into the text.
TEST_F(MainFrameTest, PasteAndSelectAllSayWhatTheyTake)
{
    ASSERT_TRUE(Start());
    CBrivoFrame* pFrame = Frame();
    ASSERT_TRUE(pFrame->SendCommand(33193)); // Insert > Button: a selected object
    QGuiApplication::clipboard()->clear();
    ASSERT_TRUE(pFrame->SendCommand(33691)); // copy the object
    SOpenEditMenu menu = OpenEditMenu(pFrame);
    EXPECT_EQ(menu.aItems[57637], std::make_pair(QStringLiteral("Paste Object"), true));
    EXPECT_EQ(menu.aItems[57642], std::make_pair(QStringLiteral("Select All Objects"), true));
    menu.Close();
    EXPECT_EQ(pFrame->FindCommand(57637)->text(), QStringLiteral("&Paste"));
    EXPECT_EQ(pFrame->FindCommand(57642)->text(), QStringLiteral("Select &All"));
    QGuiApplication::clipboard()->setText(QStringLiteral("typed"));
    menu = OpenEditMenu(pFrame);
    EXPECT_EQ(menu.aItems[57637], std::make_pair(QStringLiteral("Paste Text"), true));
    menu.Close();

    CTextTool* pTool = EditNewText(pFrame);
    ASSERT_NE(pTool, nullptr);
    CTextObj* pText = pTool->GetEditedText();
    menu = OpenEditMenu(pFrame);
    EXPECT_EQ(menu.aItems[57637], std::make_pair(QStringLiteral("Paste Text"), true));
    EXPECT_FALSE(menu.aItems[57642].second); // a new text: nothing in it to select
    pFrame->FindCommand(57637)->trigger();
    menu.Close();
    ASSERT_EQ(pTool->GetEditedText(), pText);
    EXPECT_EQ(pText->GetText(), QStringLiteral("typed"));
    menu = OpenEditMenu(pFrame);
    EXPECT_EQ(menu.aItems[57634].second, false); // nothing selected in the text yet
    EXPECT_EQ(menu.aItems[57642], std::make_pair(QStringLiteral("Select All Text"), true));
    pFrame->FindCommand(57642)->trigger();
    menu.Close();
    menu = OpenEditMenu(pFrame);
    EXPECT_EQ(menu.aItems[57634], std::make_pair(QStringLiteral("Copy Text"), true));
    menu.Close();

    auto* pObject = new QMimeData;
    pObject->setData(QStringLiteral("application/x-brivo.object"), QByteArray("record"));
    pObject->setText(QStringLiteral("summary"));
    QGuiApplication::clipboard()->setMimeData(pObject);
    menu = OpenEditMenu(pFrame);
    EXPECT_EQ(menu.aItems[57637], std::make_pair(QStringLiteral("Paste Text"), false));
    menu.Close();
    EXPECT_EQ(pText->GetText(), QStringLiteral("typed"));
}

// Paste in Place keeps its one label. While a text is edited on the stage it pastes the clipboard's text
// into that text, not a new object into the movie, and is not offered for the program's own objects.
TEST_F(MainFrameTest, PasteInPlaceGoesIntoTheEditedText)
{
    ASSERT_TRUE(Start());
    CBrivoFrame* pFrame = Frame();
    QGuiApplication::clipboard()->setText(QStringLiteral("typed"));
    SOpenEditMenu menu = OpenEditMenu(pFrame);
    EXPECT_EQ(menu.aItems[33065], std::make_pair(QStringLiteral("Paste In Place"), true));
    menu.Close();
    EXPECT_EQ(pFrame->FindCommand(33065)->text(), QStringLiteral("Paste i&n Place"));

    CTextTool* pTool = EditNewText(pFrame);
    ASSERT_NE(pTool, nullptr);
    CTextObj* pText = pTool->GetEditedText();
    CBrivoObj* pContainer = pText->GetParent();
    ASSERT_NE(pContainer, nullptr);
    const int nChildren = pContainer->GetChildCount();

    menu = OpenEditMenu(pFrame);
    EXPECT_EQ(menu.aItems[33065], std::make_pair(QStringLiteral("Paste In Place"), true));
    pFrame->FindCommand(33065)->trigger();
    menu.Close();
    ASSERT_EQ(pTool->GetEditedText(), pText);
    EXPECT_EQ(pText->GetText(), QStringLiteral("typed"));
    EXPECT_EQ(pContainer->GetChildCount(), nChildren) << "no new object in the movie";

    auto* pObject = new QMimeData;
    pObject->setData(QStringLiteral("application/x-brivo.object"), QByteArray("record"));
    pObject->setText(QStringLiteral("summary"));
    QGuiApplication::clipboard()->setMimeData(pObject);
    menu = OpenEditMenu(pFrame);
    EXPECT_EQ(menu.aItems[33065], std::make_pair(QStringLiteral("Paste In Place"), false));
    menu.Close();
    EXPECT_EQ(pText->GetText(), QStringLiteral("typed"));
}

// The Modify menu shows only what can be done now, also while the pointer goes from one of its submenus
// to another: a submenu closing leaves the open menu as it was prepared. Once the menu closes, its items
// show again where the same commands appear elsewhere.
TEST_F(MainFrameTest, ModifyMenuKeepsUnavailableItemsOutWhileItsSubmenusOpenAndClose)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Frame()->SendCommand(33193)); // Insert > Button: a selected object, no text
    QMenu* pModify = nullptr;
    for (QAction* pTop : Frame()->menuBar()->actions())
    {
        if (pTop->text() == QStringLiteral("&Modify"))
        {
            pModify = pTop->menu();
        }
    }
    ASSERT_NE(pModify, nullptr);
    constexpr int kBreakIntoLetters = 33127;
    constexpr int kFlipHorizontal = 33253; // Modify > Transform
    QAction* pLetters = Frame()->FindCommand(kBreakIntoLetters);
    ASSERT_NE(pLetters, nullptr);
    QMenu* pTransform = nullptr;
    for (QAction* pAction : pModify->actions())
    {
        if (pAction->menu() && pAction->menu()->actions().contains(Frame()->FindCommand(kFlipHorizontal)))
        {
            pTransform = pAction->menu();
        }
    }
    ASSERT_NE(pTransform, nullptr);

    Q_EMIT pModify->aboutToShow();
    ASSERT_FALSE(pLetters->isEnabled());
    EXPECT_FALSE(pLetters->isVisible());
    // The pointer opens Transform, then leaves it for another item; then Escape closes a submenu.
    for (int nRound = 0; nRound < 2; ++nRound)
    {
        Q_EMIT pTransform->aboutToShow();
        EXPECT_TRUE(Frame()->FindCommand(kFlipHorizontal)->isVisible());
        Q_EMIT pTransform->aboutToHide();
        QCoreApplication::processEvents();
        EXPECT_FALSE(pLetters->isVisible()) << nRound;
    }
    Q_EMIT pModify->aboutToHide();
    QCoreApplication::processEvents();
    EXPECT_TRUE(pLetters->isVisible());
    // Opened again, it prunes again.
    Q_EMIT pModify->aboutToShow();
    EXPECT_FALSE(pLetters->isVisible());
    Q_EMIT pModify->aboutToHide();
    EXPECT_TRUE(pLetters->isVisible());
}

// The wizard's own Edit menu takes out what cannot be done while it shows, as the program's does; the
// actions are shared with the toolbars and the full menus, so closing it must bring them back.
TEST_F(MainFrameTest, TheWizardsEditMenuGivesBackTheItemsItTookOut)
{
    ASSERT_TRUE(Start());
    wizardmode::Set(Frame(), true);
    QAction* pUndo = Frame()->FindCommand(ID_EDIT_UNDO);
    ASSERT_NE(pUndo, nullptr);
    QMenu* pEdit = nullptr;
    for (QAction* pTop : Frame()->menuBar()->actions())
    {
        if (pTop->isVisible() && pTop->menu() && pTop->menu()->actions().contains(pUndo))
        {
            pEdit = pTop->menu();
        }
    }
    ASSERT_NE(pEdit, nullptr);
    for (int nRound = 0; nRound < 2; ++nRound)
    {
        Q_EMIT pEdit->aboutToShow();
        ASSERT_FALSE(pUndo->isEnabled()); // nothing done yet
        EXPECT_FALSE(pUndo->isVisible()) << nRound;
        Q_EMIT pEdit->aboutToHide();
        QCoreApplication::processEvents();
        EXPECT_TRUE(pUndo->isVisible()) << nRound;
    }
    wizardmode::Set(Frame(), false);
}
