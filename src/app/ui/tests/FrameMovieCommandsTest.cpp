// The File menu's saves into content folders, the default template of new movies, the Update Content
// tools, the movie's own help, the display switches and the component tool.
#include <set>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QImage>
#include <QMenuBar>
#include <QStyleHints>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "AppFixture.h"
#include "SyntheticMouse.h"
#include "app/MovieTemplateUpdate.h"
#include "app/files/FileLocation.h"
#include "app/ui/content/ComponentTool.h"
#include "app/ui/content/ComponentToolButton.h"
#include "app/ui/content/ContentCommands.h"
#include "authoring/components/ui/Prop.h"
#include "authoring/runtime/KVObjectBase.h"
#include "authoring/runtime/KVValue.h"
#include "document/CommandIds.h"
#include "foundation/CachedOptions.h"
#include "model/ComponentDefinition.h"
#include "model/symbol/SymbolObj.h"
#include "panels/tools/ui/LayoutPage.h"
#include "panels/trees/ui/ComponentsPage.h"
#include "player/ui/PreviewControl.h"
#include "script/statements/events/EventCommands.h"
#include "stage/ui/ViewWnd.h"
#include "ui/framework/app/ShellUtils.h"
#include "ui/framework/dialogs/ReportWindow.h"
#include "ui/framework/menus/MenuUtil.h"

namespace
{
enum : int
{
    kSaveAsTemplate = 33098,
    kSaveAsDefaultTemplate = 33541,
    kSaveAsComponent = 33682,
    kShowFormatting = 33393,
    kUpdateMovie = 33741,
    kUpdateProject = 33742,
    kMovieHelp = 33173,
    kShowAdvancedActions = 33702,
    kComponentTool = 33194,
    kToolsPanel = 33372,
    kTestReport = 33102
};

void AllowComponentAuthoring(bool bAllow)
{
    Profile::WriteInt(QStringLiteral("Options"), QStringLiteral("AllowComponentAuthoring"), bAllow ? 1 : 0);
}

// Points a content location at a folder of the test's own.
QString UseFolder(FileLocation& location, const QString& strFolder)
{
    QDir().mkpath(strFolder);
    location.SetMode(1);
    location.SetSpecifiedFolder(strFolder);
    return strFolder;
}

// A movie whose root is a wizard with one parameter "title", saved to a file.
QString WriteWizardMovie(const QString& strPath, int nWidth, const QString& strTitle)
{
    CBrivoDoc doc;
    CDocObj* pDoc = doc.GetDocObj();
    pDoc->EditSettings().m_stageSize = CDoublePoint(nWidth, 200);
    pDoc->ResetScenes();
    pDoc->EditComponentDefinition().AddParameter(QStringLiteral("title"), QStringLiteral("Title"), QString(),
                                                 ptString, pcEdit, QString(), true);
    pDoc->OnComponentDefinitionEdited();
    pDoc->GetComponentScope().Get()->SetProperty(QStringLiteral("title"), CKVValue(strTitle), false);
    EXPECT_TRUE(doc.SaveDocument(strPath));
    return strPath;
}

// A component: a movie whose scene holds a 100 by 50 pixel rectangle.
QString WriteComponent(const QString& strPath, int nWidth)
{
    CBrivoDoc doc;
    CDocObj* pDoc = doc.GetDocObj();
    pDoc->EditSettings().m_stageSize = CDoublePoint(nWidth, 200);
    pDoc->ResetScenes();
    AsSymbol(pDoc->GetChildren().GetHead())->AddRectangleShape(0, 0, 2000, 1000, false, false);
    EXPECT_TRUE(doc.SaveDocument(strPath));
    return strPath;
}

QString WizardTitle(CDocObj* pDoc)
{
    return pDoc->GetComponentScope().Get()->GetPropertyValue(QStringLiteral("title"), true).ToString();
}

class FrameMovieCommandsTest : public BrivoAppTest
{
protected:
    void SetUp() override
    {
        BrivoAppTest::SetUp();
        SetContentFilePrompt(
            [this](bool bSave, const QString& strProposed)
            {
                m_aProposed.append(strProposed);
                return bSave ? m_strSaveAnswer : m_strOpenAnswer;
            });
        SetContentFolderPrompt([this](const QString&) { return m_strFolderAnswer; });
    }
    void TearDown() override
    {
        SetContentFilePrompt(nullptr);
        SetContentFolderPrompt(nullptr);
        CloseReportWindow();
        BrivoAppTest::TearDown();
    }
    QString m_strFolderAnswer;
    // The component tool's button in the Tools panel, shown; null when there is none.
    QToolButton* ComponentButton()
    {
        Frame()->ShowPanel(kToolsPanel);
        QCoreApplication::processEvents();
        auto* pPage = dynamic_cast<CLayoutPage*>(Frame()->GetPanel(kToolsPanel));
        return pPage ? pPage->GetButton(kComponentTool) : nullptr;
    }
    std::string ReportText()
    {
        CDetailsDlg* pReport = FindReportWindow();
        // The window shows its text with CR LF line ends.
        return pReport ? QString(pReport->GetText()).remove(u'\r').toStdString() : std::string();
    }
};
} // namespace

// Save as Movie Template and Save as Component write the movie with its thumbnail into their folder,
// which their lists then show; the open movie keeps its own file and title.
TEST_F(FrameMovieCommandsTest, SavesIntoTheContentFolderOfEachKind)
{
    MovieTemplateLocation templates;
    ComponentsLocation components;
    const struct
    {
        int nCommand;
        QString strFolder;
    } cases[] = {{kSaveAsTemplate, UseFolder(templates, Path("templates"))},
                 {kSaveAsComponent, UseFolder(components, Path("components"))}};
    AllowComponentAuthoring(true);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Active()->SaveDocument(Path("own.bzm")));
    Active()->SetPathName(Path("own.bzm"));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nCommand);
        m_aProposed.clear();
        m_strSaveAnswer = QDir(c.strFolder).filePath(QStringLiteral("Intro.bzm"));
        Active()->SetModifiedFlag(true); // the window's title follows the writing of the copy
        ASSERT_TRUE(Frame()->SendCommand(c.nCommand));
        ASSERT_EQ(m_aProposed.size(), 1);
        EXPECT_EQ(QFileInfo(m_aProposed[0]).absolutePath(), QFileInfo(c.strFolder).absoluteFilePath());
        EXPECT_TRUE(QFileInfo(m_strSaveAnswer).isFile());
        EXPECT_TRUE(QFileInfo(QDir(c.strFolder).filePath(QStringLiteral("Intro.jpg"))).isFile());
        EXPECT_EQ(Active()->GetPathName(), Path("own.bzm"));
        EXPECT_TRUE(Active()->IsModified()) << "the movie's own file lacks the changes the copy holds";
        // The window and the movie's tab go on naming the movie's own file.
        EXPECT_FALSE(Frame()->windowTitle().contains(QStringLiteral("Intro")))
            << Frame()->windowTitle().toStdString();
        for (QTabBar* pTabs : Frame()->findChildren<QTabBar*>())
        {
            for (int i = 0; i < pTabs->count(); ++i)
            {
                EXPECT_NE(pTabs->tabText(i), QStringLiteral("Intro"));
            }
        }
    }
    // Without component authoring allowed, Save as Component is greyed and leaves the File menu.
    AllowComponentAuthoring(false);
    EXPECT_FALSE(Frame()->GetCommandState(kSaveAsComponent).bEnabled);
}

// A component saved with Save as Component is listed in the Components panel at once: nobody has to
// reload the panel by hand.
TEST_F(FrameMovieCommandsTest, SaveAsComponentListsItInTheComponentsPanel)
{
    ComponentsLocation components;
    const QString strFolder = UseFolder(components, Path("components"));
    AllowComponentAuthoring(true);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Frame()->SendCommand(ID_VIEW_COMPONENTS_PANEL));
    bztest::SettleEvents();
    const QList<CComponentsTree*> aTrees = Frame()->findChildren<CComponentsTree*>();
    ASSERT_FALSE(aTrees.isEmpty());
    const auto listed = [&] {
        return !aTrees[0]
                    ->findItems(QStringLiteral("Intro"), Qt::MatchContains | Qt::MatchRecursive)
                    .isEmpty();
    };
    EXPECT_FALSE(listed());
    m_strSaveAnswer = QDir(strFolder).filePath(QStringLiteral("Intro.bzm"));
    ASSERT_TRUE(Frame()->SendCommand(kSaveAsComponent));
    EXPECT_TRUE(listed());
}

// Save as Default Movie Template puts the movie in the templates folder as the default, and File New
// then starts every movie as a copy of it: untitled, with the template's settings. An existing default
// is replaced only when the user agrees.
TEST_F(FrameMovieCommandsTest, DefaultTemplateMakesNewMovies)
{
    MovieTemplateLocation location;
    const QString strFolder = UseFolder(location, Path("templates"));
    ASSERT_TRUE(Start());
    Active()->GetDocObj()->EditSettings().m_stageSize = CDoublePoint(321, 123);
    ASSERT_TRUE(Frame()->SendCommand(kSaveAsDefaultTemplate));
    const QString strDefault = QDir(strFolder).filePath(QStringLiteral("default.bzm"));
    ASSERT_TRUE(QFileInfo(strDefault).isFile());
    MovieTemplateLocation reread;
    EXPECT_EQ(QFileInfo(reread.GetDefaultFile().GetFullPath()).absoluteFilePath(),
              QFileInfo(strDefault).absoluteFilePath());

    ASSERT_TRUE(Frame()->SendCommand(ID_FILE_NEW));
    CBrivoDoc* pNew = Active();
    EXPECT_EQ(pNew->GetDocObj()->GetSettings().m_stageSize.x, 321);
    EXPECT_TRUE(pNew->GetPathName().isEmpty());
    EXPECT_EQ(QFileInfo(pNew->GetTemplatePath()).absoluteFilePath(),
              QFileInfo(strDefault).absoluteFilePath());
    EXPECT_FALSE(pNew->IsModified());

    // A second default: No keeps the first.
    pNew->GetDocObj()->EditSettings().m_stageSize = CDoublePoint(400, 300);
    const QDateTime before = QFileInfo(strDefault).lastModified();
    m_messages.m_aMessages.clear();
    m_messages.m_nAnswer = IDNO;
    EXPECT_TRUE(Frame()->SendCommand(kSaveAsDefaultTemplate));
    EXPECT_EQ(m_messages.m_aMessages.size(), 1u);
    EXPECT_EQ(QFileInfo(strDefault).lastModified(), before);
}

// A default template that cannot be read is tried once: new movies get the default contents.
TEST_F(FrameMovieCommandsTest, BrokenDefaultTemplateIsSkipped)
{
    MovieTemplateLocation location;
    const QString strFolder = UseFolder(location, Path("templates"));
    QFile broken(QDir(strFolder).filePath(QStringLiteral("default.bzm")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a movie");
    broken.close();
    location.SetDefaultFile(broken.fileName());
    ASSERT_TRUE(Start());
    m_messages.m_aMessages.clear();
    ASSERT_TRUE(Frame()->SendCommand(ID_FILE_NEW));
    ASSERT_TRUE(Frame()->SendCommand(ID_FILE_NEW));
    EXPECT_GT(Active()->GetDocObj()->GetChildCount(), 0);
    EXPECT_TRUE(Active()->GetTemplatePath().isEmpty());
}

// Show Formatting and Show Advanced Actions switch their setting and carry its check mark; the
// advanced-actions item is checked while the full menus show.
TEST_F(FrameMovieCommandsTest, DisplaySwitchesToggleTheirSettings)
{
    ASSERT_TRUE(Start());
    const struct
    {
        int nCommand;
        std::function<bool()> fnChecked;
    } cases[] = {
        {kShowFormatting, [] { return GetOption(OPT_SHOW_FORMATTING) != 0; }},
        {kShowAdvancedActions,
         []
         {
             // The script panel's menus read the same setting as the command.
             const bool bFull = !IsShortActionMenu();
             EXPECT_EQ(bFull,
                       Profile::GetInt(QStringLiteral("ScriptPanel"), QStringLiteral("shMenu"), 0) == 0);
             return bFull;
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nCommand);
        const bool bBefore = c.fnChecked();
        EXPECT_EQ(Frame()->GetCommandState(c.nCommand).bChecked, bBefore);
        ASSERT_TRUE(Frame()->SendCommand(c.nCommand));
        EXPECT_NE(c.fnChecked(), bBefore);
        EXPECT_EQ(Frame()->GetCommandState(c.nCommand).bChecked, !bBefore);
        ASSERT_TRUE(Frame()->SendCommand(c.nCommand));
        EXPECT_EQ(c.fnChecked(), bBefore);
    }
}

// Movie Help is there only for a movie with a help file beside it, and opens that file; a file the
// desktop cannot open says why.
TEST_F(FrameMovieCommandsTest, MovieHelpOpensTheHelpFileBesideTheMovie)
{
    QStringList aOpened;
    int nResult = 42;
    SShellPlatform platform;
    platform.execute = [&](const QString&, const QString& strFile, const QString&)
    {
        aOpened.append(strFile);
        return nResult;
    };
    SetShellPlatform(platform);
    WriteMovie(Path("plain.bzm"), 300, 1);
    WriteMovie(Path("helped.bzm"), 300, 2);
    QFile help(Path("helped.chm"));
    ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    help.close();
    ASSERT_TRUE(Start({Path("plain.bzm")}));
    EXPECT_FALSE(Frame()->GetCommandState(kMovieHelp).bEnabled);
    ASSERT_NE(m_pApp->OpenDocumentFile(Path("helped.bzm")), nullptr);
    ASSERT_TRUE(Frame()->GetCommandState(kMovieHelp).bEnabled);
    m_messages.m_aMessages.clear();
    ASSERT_TRUE(Frame()->SendCommand(kMovieHelp));
    EXPECT_EQ(aOpened, QStringList{Path("helped.chm")});
    EXPECT_TRUE(m_messages.m_aMessages.empty());
    nResult = kShellNoAssociation;
    ASSERT_TRUE(Frame()->SendCommand(kMovieHelp));
    ASSERT_EQ(m_messages.m_aMessages.size(), 1u);
    EXPECT_TRUE(m_messages.m_aMessages[0].contains(GetShellErrorText(kShellNoAssociation)));
    SetShellPlatform({});
}

// File > Test > Report shows the size report of the generated movie in the report window (a message
// box holding the whole report grew taller than the screen, its OK button out of reach).
TEST_F(FrameMovieCommandsTest, TheSizeReportShowsInTheReportWindow)
{
    ASSERT_TRUE(Start());
    CSymbolObj* pScene = AsSymbol(Active()->GetDocObj()->GetFirstSelectedChild());
    ASSERT_NE(pScene, nullptr);
    pScene->AddRectangleShape(0, 0, 2000, 1000, false, false);
    m_messages.m_aMessages.clear();
    ASSERT_TRUE(Frame()->SendCommand(kTestReport));
    EXPECT_TRUE(m_messages.m_aMessages.empty());
    CDetailsDlg* pReport = FindReportWindow();
    ASSERT_NE(pReport, nullptr);
    EXPECT_TRUE(pReport->windowTitle().startsWith(QStringLiteral("Size Report for ")))
        << pReport->windowTitle().toStdString();
    EXPECT_NE(ReportText().find("- Frame Lengths"), std::string::npos) << ReportText();
}

// The Update Content tools refuse while a movie the user works on is open, and report what became of
// every movie of a project folder.
TEST_F(FrameMovieCommandsTest, UpdateContentToolsReport)
{
    ASSERT_TRUE(Start());
    // A modified movie is open: the tools say so and do nothing more.
    Active()->SetModifiedFlag(true);
    for (int nCommand : {kUpdateMovie, kUpdateProject})
    {
        m_messages.m_aMessages.clear();
        ASSERT_TRUE(Frame()->SendCommand(nCommand));
        ASSERT_EQ(m_messages.m_aMessages.size(), 1u) << nCommand;
        EXPECT_EQ(m_messages.m_aMessages[0],
                  QStringLiteral("You must close all open movies before updating"));
    }
    Active()->SetModifiedFlag(false);

    // A project folder without movies.
    QDir().mkpath(Path("empty"));
    m_strFolderAnswer = Path("empty");
    m_messages.m_nAnswer = IDOK;
    ASSERT_TRUE(Frame()->SendCommand(kUpdateProject));
    EXPECT_EQ(ReportText(), "No BZM files were found to update");

    // Movies read from files have no template to update from; names are relative to the project.
    QDir().mkpath(Path("project/sub"));
    WriteMovie(Path("project/a.bzm"), 300, 1);
    WriteMovie(Path("project/sub/b.bzm"), 300, 2);
    m_strFolderAnswer = Path("project");
    ASSERT_TRUE(Frame()->SendCommand(kUpdateProject));
    EXPECT_EQ(ReportText(), "The following BZM files had no template from which to update:\n\ta.bzm\n\t" +
                                QDir::toNativeSeparators(QStringLiteral("sub/b.bzm")).toStdString() + "\n\n");

    // Update Movie with an unreadable file lists it as skipped; Cancel at the first question does nothing.
    QFile junk(Path("junk.bzm"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("junk");
    junk.close();
    m_strOpenAnswer = Path("junk.bzm");
    ASSERT_TRUE(Frame()->SendCommand(kUpdateMovie));
    EXPECT_EQ(ReportText(),
              "The following BZM files were skipped:\n\t" + Path("junk.bzm").toStdString() + "\n\n");
    CloseReportWindow();
    m_messages.m_nAnswer = IDCANCEL;
    ASSERT_TRUE(Frame()->SendCommand(kUpdateMovie));
    EXPECT_EQ(FindReportWindow(), nullptr);
}

// Updating a movie from its template takes the template's content and keeps the wizard values the
// user set; the movie keeps its own file.
TEST_F(FrameMovieCommandsTest, UpdateFromTemplateKeepsWizardSettings)
{
    const QString strTemplate = WriteWizardMovie(Path("template.bzm"), 640, QStringLiteral("Template"));
    WriteMovie(Path("mine.bzm"), 300, 1);
    CBrivoDoc doc;
    ASSERT_TRUE(doc.OpenDocument(Path("mine.bzm")));
    doc.SetPathName(Path("mine.bzm"));
    ASSERT_TRUE(doc.OpenAsTemplate(strTemplate));
    doc.SetPathName(Path("mine.bzm"));
    doc.GetDocObj()->GetComponentScope().Get()->SetProperty(QStringLiteral("title"),
                                                            CKVValue(QStringLiteral("Mine")), false);
    // The template changes after the movie was made from it.
    WriteWizardMovie(strTemplate, 800, QStringLiteral("Newer"));

    QString strUsed;
    ASSERT_TRUE(UpdateMovieFromTemplate(doc, strUsed));
    EXPECT_EQ(strUsed, strTemplate);
    EXPECT_EQ(doc.GetDocObj()->GetSettings().m_stageSize.x, 800);
    EXPECT_EQ(WizardTitle(doc.GetDocObj()), QStringLiteral("Mine"));
    EXPECT_EQ(doc.GetPathName(), Path("mine.bzm"));

    // A movie made from nothing has no template.
    CBrivoDoc plain;
    plain.GetDocObj()->ResetScenes();
    strUsed = QStringLiteral("x");
    EXPECT_FALSE(UpdateMovieFromTemplate(plain, strUsed));
    EXPECT_TRUE(strUsed.isEmpty());
}

// A movie made from a template keeps the template's path in its file: reopened, it updates from the
// template (one undo step takes the update back), and the Update Movie tool finds the template too.
TEST_F(FrameMovieCommandsTest, SavedMovieUpdatesFromItsTemplate)
{
    MovieTemplateLocation location;
    const QString strFolder = UseFolder(location, Path("templates"));
    const QString strTemplate = WriteWizardMovie(QDir(strFolder).filePath(QStringLiteral("wizard.bzm")), 640,
                                                 QStringLiteral("Template"));
    const QString strMine = Path("mine.bzm");
    {
        CBrivoDoc made;
        ASSERT_TRUE(made.OpenAsTemplate(strTemplate));
        made.GetDocObj()->GetComponentScope().Get()->SetProperty(QStringLiteral("title"),
                                                                 CKVValue(QStringLiteral("Mine")), false);
        ASSERT_TRUE(made.SaveDocument(strMine));
    }
    // The template changes after the movie was saved.
    WriteWizardMovie(strTemplate, 800, QStringLiteral("Newer"));
    {
        CBrivoDoc reopened;
        ASSERT_TRUE(reopened.OpenDocument(strMine));
        EXPECT_EQ(reopened.GetTemplatePath(), strTemplate);
        QString strUsed;
        ASSERT_TRUE(UpdateMovieFromTemplate(reopened, strUsed));
        EXPECT_EQ(strUsed, strTemplate);
        EXPECT_EQ(reopened.GetDocObj()->GetSettings().m_stageSize.x, 800);
        EXPECT_EQ(WizardTitle(reopened.GetDocObj()), QStringLiteral("Mine"));
        ASSERT_TRUE(reopened.CanUndo());
        reopened.Undo();
        EXPECT_EQ(reopened.GetDocObj()->GetSettings().m_stageSize.x, 640);
        EXPECT_EQ(WizardTitle(reopened.GetDocObj()), QStringLiteral("Mine"));
        EXPECT_EQ(reopened.GetTemplatePath(), strTemplate);
        EXPECT_FALSE(reopened.CanUndo());
    }

    ASSERT_TRUE(Start());
    m_messages.m_nAnswer = IDOK;
    m_strOpenAnswer = strMine;
    ASSERT_TRUE(Frame()->SendCommand(kUpdateMovie));
    EXPECT_EQ(ReportText(), "The following BZM files were successfully updated:\n\t" + strMine.toStdString() +
                                " <-- " + strTemplate.toStdString() + "\n\n");
    CBrivoDoc updated;
    ASSERT_TRUE(updated.OpenDocument(strMine));
    EXPECT_EQ(updated.GetDocObj()->GetSettings().m_stageSize.x, 800);
    EXPECT_EQ(WizardTitle(updated.GetDocObj()), QStringLiteral("Mine"));
    EXPECT_EQ(updated.GetTemplatePath(), strTemplate);
}

// The component tool keeps nine components at most: a tenth takes the oldest one's place; a file that
// is no component is not taken and leaves the list.
TEST_F(FrameMovieCommandsTest, ComponentToolKeepsRecentComponents)
{
    ASSERT_TRUE(Start());
    auto* pTool = dynamic_cast<CComponentTool*>(Frame()->GetTool(kComponentTool));
    ASSERT_NE(pTool, nullptr);
    // The name the Properties panel shows for the tool carries its key letter, component or none.
    EXPECT_EQ(pTool->GetToolName(), QStringLiteral("Component Tool (X)"));
    QStringList aPaths;
    for (int i = 0; i < 10; ++i)
    {
        aPaths.append(WriteComponent(Path(qPrintable(QStringLiteral("c%1.bzm").arg(i))), 100 + i));
        ASSERT_TRUE(pTool->SelectComponent(aPaths.back())) << i;
        EXPECT_EQ(pTool->GetActiveComponentPath(), aPaths.back());
    }
    const QStringList aRecent = pTool->GetRecentPaths();
    ASSERT_EQ(aRecent.size(), CComponentTool::kMaxRecent);
    EXPECT_TRUE(aRecent.contains(aPaths[9]));
    // Touching a listed file in other letters adds nothing.
    pTool->TouchComponent(aPaths[9].toUpper());
    EXPECT_EQ(pTool->GetRecentPaths().size(), CComponentTool::kMaxRecent);

    QFile junk(Path("junk.bzm"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("junk");
    junk.close();
    EXPECT_FALSE(pTool->SelectComponent(Path("junk.bzm")));
    EXPECT_EQ(pTool->GetActiveComponent(), nullptr);
    EXPECT_FALSE(pTool->GetRecentPaths().contains(Path("junk.bzm")));

    // The list comes back in the next run, and the active component with it.
    ASSERT_TRUE(pTool->SelectComponent(aPaths[3]));
    EXPECT_EQ(pTool->GetToolName(), QStringLiteral("Component Tool (X)"));
    CComponentTool next;
    EXPECT_EQ(next.GetRecentPaths().size(), CComponentTool::kMaxRecent);
    EXPECT_EQ(next.GetActiveComponentPath(), aPaths[3]);
}

// A click with the component tool places the active component on the stage; a drag places it scaled
// to the dragged rectangle.
TEST_F(FrameMovieCommandsTest, ComponentToolPlacesTheActiveComponent)
{
    ASSERT_TRUE(Start());
    const QString strComponent = WriteComponent(Path("button.bzm"), 200);
    auto* pTool = dynamic_cast<CComponentTool*>(Frame()->GetTool(kComponentTool));
    ASSERT_TRUE(pTool->SelectComponent(strComponent));
    ASSERT_TRUE(Frame()->SendCommand(kComponentTool));
    EXPECT_TRUE(Frame()->FindCommand(kComponentTool)->isChecked());
    CViewWnd* pView = Frame()->GetViewWnd();
    ASSERT_NE(pView, nullptr);
    // The window comes to the front and the stage takes the keyboard, as a click on it does.
    QApplication::setActiveWindow(Frame());
    pView->setFocus();
    CSymbolObj* pScene = AsSymbol(Active()->GetDocObj()->GetFirstSelectedChild());
    ASSERT_NE(pScene, nullptr);
    const int nBefore = pScene->GetChildCount();
    std::set<CBrivoObj*> aOld;
    const auto px = [pView](int x, int y)
    {
        const CDoublePoint q = pView->GetViewMatrix()->TransformPoint(CDoublePoint(x * 20, y * 20));
        return QPoint(int(std::lround(q.x / 20)), int(std::lround(q.y / 20)));
    };
    bztest::ClickOn(pView->viewport(), px(50, 60));
    ASSERT_EQ(pScene->GetChildCount(), nBefore + 1) << "the click placed nothing";
    // At its natural size (100 by 50), its reference point (the top-left corner here) on the click.
    const CDoubleRect clicked = AsSymbol(pScene->GetChildren().GetHead())->GetStageBounds(0, false, false);
    EXPECT_NEAR(clicked.left / 20, 50, 2);
    EXPECT_NEAR(clicked.top / 20, 60, 2);
    EXPECT_NEAR(clicked.GetWidth() / 20, 100, 2);
    // A drag fills the dragged rectangle; with Shift the component keeps its proportions (2 to 1): the
    // width is the drag's and the height follows it.
    const struct
    {
        Qt::KeyboardModifiers mods;
        int nHeight;
    } drags[] = {{Qt::NoModifier, 200}, {Qt::ShiftModifier, 100}};
    for (const auto& d : drags)
    {
        SCOPED_TRACE(d.mods.toInt());
        aOld.clear();
        for (POSITION pos = pScene->GetChildren().GetHeadPosition(); pos;)
        {
            aOld.insert(pScene->GetChildren().GetNext(pos));
        }
        const int nCount = pScene->GetChildCount();
        bztest::DragOn(pView->viewport(), px(100, 100), px(300, 300), d.mods);
        ASSERT_EQ(pScene->GetChildCount(), nCount + 1) << "the drag placed nothing";
        CSymbolObj* pDragged = nullptr;
        for (POSITION pos = pScene->GetChildren().GetHeadPosition(); pos;)
        {
            CBrivoObj* p = pScene->GetChildren().GetNext(pos);
            if (!aOld.count(p))
            {
                pDragged = AsSymbol(p);
            }
        }
        ASSERT_NE(pDragged, nullptr);
        const CDoubleRect rc = pDragged->GetStageBounds(0, false, false);
        EXPECT_NEAR(rc.left / 20, 100, 3);
        EXPECT_NEAR(rc.top / 20, 100, 3);
        EXPECT_NEAR(rc.GetWidth() / 20, 200, 3);
        EXPECT_NEAR(rc.GetHeight() / 20, d.nHeight, 3);
    }
}

// The component tool's button in the Tools panel: a quick click only chooses the tool; held down it
// opens the menu of the components used lately (the active one checked, then adding and taking them off
// the list), where a highlighted component with a picture beside it shows the picture; a right press
// opens the menu at once, and so does any press while no component is chosen.
TEST_F(FrameMovieCommandsTest, ComponentButtonOpensTheRecentComponents)
{
    ASSERT_TRUE(Start());
    QToolButton* pButton = ComponentButton();
    ASSERT_NE(pButton, nullptr);
    auto* pFilter = pButton->findChild<CComponentToolButton*>();
    ASSERT_NE(pFilter, nullptr);
    auto* pTool = dynamic_cast<CComponentTool*>(Frame()->GetTool(kComponentTool));
    const QString strFirst = WriteComponent(Path("first.bzm"), 100);
    const QString strSecond = WriteComponent(Path("second.bzm"), 120);
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(Path("first.png")));
    ASSERT_TRUE(pTool->SelectComponent(strFirst));
    ASSERT_TRUE(pTool->SelectComponent(strSecond));

    struct SShown
    {
        QStringList aTexts;
        QString strChecked;
        bool bPreviewOnFirst = false;
        bool bPreviewOnSecond = false;
    };
    std::vector<SShown> aShown;
    int nPick = 0;
    SetMenuTracker(
        [&](QMenu* pMenu, const QPoint&, bool)
        {
            SShown shown;
            for (QAction* pAction : pMenu->actions())
            {
                shown.aTexts.append(pAction->text());
                if (pAction->isChecked())
                {
                    shown.strChecked = pAction->text();
                }
            }
            if (pMenu->actions().size() > 1)
            {
                Q_EMIT pMenu->hovered(pMenu->actions()[0]);
                shown.bPreviewOnFirst = pFilter->GetPreview() && pFilter->GetPreview()->isVisible();
                Q_EMIT pMenu->hovered(pMenu->actions()[1]);
                shown.bPreviewOnSecond = pFilter->GetPreview() && pFilter->GetPreview()->isVisible();
            }
            aShown.push_back(shown);
            return nPick;
        });

    // A quick click chooses the tool and shows no menu.
    QTest::mouseClick(pButton, Qt::LeftButton);
    EXPECT_EQ(Frame()->GetCurrentTool(), pTool);
    EXPECT_TRUE(aShown.empty());

    // Held: the menu; the first component chosen there becomes the active one.
    nPick = CComponentTool::kFirstRecentCommand;
    QTest::mousePress(pButton, Qt::LeftButton);
    ASSERT_TRUE(pFilter->IsHoldPending());
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() / 2 + 200);
    QTest::mouseRelease(pButton, Qt::LeftButton);
    ASSERT_EQ(aShown.size(), 1u);
    EXPECT_EQ(aShown[0].aTexts, (QStringList{QStringLiteral("first"), QStringLiteral("second"), QString(),
                                             QStringLiteral("Add Component to Component Tool..."),
                                             QStringLiteral("Remove all components from list"),
                                             QStringLiteral("Remove selected component from list")}));
    EXPECT_EQ(aShown[0].strChecked, QStringLiteral("second"));
    EXPECT_TRUE(aShown[0].bPreviewOnFirst);
    EXPECT_FALSE(aShown[0].bPreviewOnSecond);
    EXPECT_EQ(pTool->GetActiveComponentPath(), strFirst);
    EXPECT_EQ(Frame()->GetCurrentTool(), pTool);
    EXPECT_FALSE(pButton->isDown());

    // A right press: the menu at once; the active component leaves the list and the next one takes over.
    nPick = CComponentTool::kRemoveSelectedCommand;
    QTest::mousePress(pButton, Qt::RightButton);
    QTest::mouseRelease(pButton, Qt::RightButton);
    ASSERT_EQ(aShown.size(), 2u);
    EXPECT_EQ(aShown[1].strChecked, QStringLiteral("first"));
    EXPECT_EQ(pTool->GetRecentPaths(), QStringList{strSecond});
    EXPECT_EQ(pTool->GetActiveComponentPath(), strSecond);

    // Emptied, the list leaves only the adding command, and a press opens the menu without waiting.
    nPick = CComponentTool::kRemoveAllCommand;
    QTest::mousePress(pButton, Qt::RightButton);
    QTest::mouseRelease(pButton, Qt::RightButton);
    EXPECT_TRUE(pTool->GetRecentPaths().isEmpty());
    EXPECT_TRUE(pTool->GetActiveComponentPath().isEmpty());
    nPick = 0;
    QTest::mousePress(pButton, Qt::LeftButton);
    EXPECT_FALSE(pFilter->IsHoldPending());
    QCoreApplication::processEvents();
    QTest::mouseRelease(pButton, Qt::LeftButton);
    ASSERT_EQ(aShown.size(), 4u);
    EXPECT_EQ(aShown[3].aTexts, QStringList{QStringLiteral("Add Component to Component Tool...")});
    SetMenuTracker(nullptr);
}

// The component tool's button names the tool with its key and, once a component is chosen, that
// component.
TEST_F(FrameMovieCommandsTest, ComponentButtonTipNamesTheComponent)
{
    ASSERT_TRUE(Start());
    QToolButton* pButton = ComponentButton();
    ASSERT_NE(pButton, nullptr);
    auto* pTool = dynamic_cast<CComponentTool*>(Frame()->GetTool(kComponentTool));
    ASSERT_NE(pTool, nullptr);
    const QString strComponent = WriteComponent(Path("banner.bzm"), 100);
    struct SCase
    {
        QString strPath;
        const char* pszTip;
    };
    for (const SCase& c : {SCase{QString(), "Component Tool (X)\nPress and hold to select"},
                           SCase{strComponent, "Component Tool (X)\nbanner\nPress and hold to select"}})
    {
        SCOPED_TRACE(c.pszTip);
        if (!c.strPath.isEmpty())
        {
            ASSERT_TRUE(pTool->SelectComponent(c.strPath));
        }
        // As the pointer resting on the button asks for its tip.
        QHelpEvent ask(QEvent::ToolTip, QPoint(2, 2), pButton->mapToGlobal(QPoint(2, 2)));
        QCoreApplication::sendEvent(pButton, &ask);
        EXPECT_EQ(pButton->toolTip(), QString::fromLatin1(c.pszTip));
    }
}

// The File menu holds the recent lists as the submenus "Recent Movies" and "Recent Projects", each
// numbered from 1; an empty list leaves its submenu out, and a project that no longer opens leaves the
// list.
TEST_F(FrameMovieCommandsTest, FileMenuListsRecentProjects)
{
    ASSERT_TRUE(Start());
    QMenu* pFile = Frame()->menuBar()->actions().value(0)->menu();
    ASSERT_NE(pFile, nullptr);
    auto submenu = [pFile](const QString& strTitle) -> QAction*
    {
        for (QAction* pAction : pFile->actions())
        {
            if (pAction->menu() && QString(pAction->text()).remove(u'&') == strTitle)
            {
                return pAction;
            }
        }
        return nullptr;
    };
    QAction* pMovies = submenu(QStringLiteral("Recent Movies"));
    QAction* pProjects = submenu(QStringLiteral("Recent Projects"));
    ASSERT_NE(pMovies, nullptr);
    ASSERT_NE(pProjects, nullptr);
    Q_EMIT pFile->aboutToShow();
    EXPECT_FALSE(pMovies->isVisible());
    EXPECT_FALSE(pProjects->isVisible());
    Q_EMIT pFile->aboutToHide();

    const QString strMovie = WriteMovie(Path("movie.bzm"), 300, 1);
    m_pApp->GetRecentFileList().Add(strMovie);
    m_pApp->GetRecentProjectList().Add(Path("gone.bzp"));
    Q_EMIT pFile->aboutToShow();
    EXPECT_TRUE(pMovies->isVisible());
    EXPECT_TRUE(pProjects->isVisible());
    QAction* pMovie = Frame()->FindCommand(ID_FILE_MRU_FIRST);
    QAction* pProject = Frame()->FindCommand(33461);
    ASSERT_NE(pMovie, nullptr);
    ASSERT_NE(pProject, nullptr);
    EXPECT_TRUE(pMovies->menu()->actions().contains(pMovie));
    EXPECT_TRUE(pProjects->menu()->actions().contains(pProject));
    EXPECT_FALSE(pFile->actions().contains(pMovie));
    EXPECT_TRUE(pProject->isVisible());
    EXPECT_EQ(pMovie->text(), QStringLiteral("&1 ") + strMovie);
    EXPECT_EQ(pProject->text(), QStringLiteral("&1 ") + Path("gone.bzp"));
    EXPECT_FALSE(Frame()->FindCommand(33462)->isVisible());
    Q_EMIT pFile->aboutToHide();
    // An "&" in a folder's name shows as itself; the item's letter stays its number.
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("R&D")));
    const QString strAmpersand = WriteMovie(Path("R&D/plan.bzm"), 300, 1);
    m_pApp->GetRecentFileList().Add(strAmpersand);
    Q_EMIT pFile->aboutToShow();
    EXPECT_EQ(pMovie->text(), QStringLiteral("&1 ") + Path("R&&D/plan.bzm"));
    EXPECT_EQ(Frame()->FindCommand(ID_FILE_MRU_FIRST + 1)->text(), QStringLiteral("&2 ") + strMovie);
    Q_EMIT pFile->aboutToHide();
    m_messages.m_nAnswer = IDOK;
    ASSERT_TRUE(Frame()->SendCommand(33461));
    EXPECT_TRUE(m_pApp->GetRecentProjectList().GetAt(0).isEmpty());
    EXPECT_FALSE(pProject->isVisible());
    Q_EMIT pFile->aboutToShow();
    EXPECT_FALSE(pProjects->isVisible());
    EXPECT_TRUE(pMovies->isVisible());
    Q_EMIT pFile->aboutToHide();
}

// A new project copies the template's folder over whatever the project folder held, and every copied
// movie names its original as its template: when the templates change, Update Project brings the
// project's movies up to date and keeps their wizard values.
TEST_F(FrameMovieCommandsTest, NewProjectMoviesUpdateFromTheirTemplates)
{
    QDir().mkpath(Path("templates/site/pages"));
    const QString strSite =
        WriteWizardMovie(Path("templates/site/site.bzm"), 640, QStringLiteral("Template"));
    const QString strPage =
        WriteWizardMovie(Path("templates/site/pages/page.bzm"), 640, QStringLiteral("Page"));
    QFile notes(Path("templates/site/notes.txt"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("read me");
    notes.close();
    ASSERT_TRUE(notes.setPermissions(QFileDevice::ReadOwner));
    // A linked folder that leads back to the templates is copied as the link, and neither the copy nor
    // Update Project follows it.
    ASSERT_TRUE(QFile::link(Path("templates"), Path("templates/site/shared")));
    QDir().mkpath(Path("work/site"));
    WriteMovie(Path("work/site/old.bzm"), 300, 1);

    ASSERT_TRUE(Start());
    CBrivoDoc* pDoc = m_pApp->NewProjectFromTemplate(strSite, Path("work/site"));
    ASSERT_NE(pDoc, nullptr);
    EXPECT_EQ(pDoc->GetPathName(), Path("work/site/site.bzm"));
    EXPECT_EQ(pDoc->GetTemplatePath(), strSite);
    EXPECT_TRUE(m_messages.m_aMessages.empty());
    EXPECT_FALSE(QFile::exists(Path("work/site/old.bzm")));
    EXPECT_TRUE(QFileInfo(Path("work/site/notes.txt")).isWritable());
    EXPECT_EQ(QFileInfo(Path("work/site/shared")).symLinkTarget(), Path("templates"));
    {
        CBrivoDoc page;
        ASSERT_TRUE(page.OpenDocument(Path("work/site/pages/page.bzm")));
        EXPECT_EQ(page.GetTemplatePath(), strPage);
        page.GetDocObj()->GetComponentScope().Get()->SetProperty(QStringLiteral("title"),
                                                                 CKVValue(QStringLiteral("Mine")), false);
        ASSERT_TRUE(page.SaveDocument(Path("work/site/pages/page.bzm")));
    }
    Frame()->SendCommand(ID_FILE_CLOSE);

    // The templates change; Update Project answered Yes for every movie takes the changes.
    WriteWizardMovie(strSite, 800, QStringLiteral("Newer"));
    WriteWizardMovie(strPage, 900, QStringLiteral("Newer"));
    m_messages.m_nAnswer = 0;
    m_strFolderAnswer = Path("work/site");
    ASSERT_TRUE(Frame()->SendCommand(kUpdateProject));
    EXPECT_EQ(ReportText(), "The following BZM files were successfully updated:\n\t" +
                                QDir::toNativeSeparators(QStringLiteral("pages/page.bzm")).toStdString() +
                                " <-- " + strPage.toStdString() + "\n\tsite.bzm <-- " +
                                strSite.toStdString() + "\n\n");
    CBrivoDoc page;
    ASSERT_TRUE(page.OpenDocument(Path("work/site/pages/page.bzm")));
    EXPECT_EQ(page.GetDocObj()->GetSettings().m_stageSize.x, 900);
    EXPECT_EQ(WizardTitle(page.GetDocObj()), QStringLiteral("Mine"));
}

// A project template whose movie cannot be read is copied as it is, and the project's open fails: the
// reader's message comes once, for the copy that the project opens, and then the project's own.
TEST_F(FrameMovieCommandsTest, ADamagedProjectTemplateIsReportedOnce)
{
    QDir().mkpath(Path("templates/quiz"));
    QFile damaged(Path("templates/quiz/quiz.bzm"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a movie");
    damaged.close();
    ASSERT_TRUE(Start());
    m_messages.m_aMessages.clear();
    EXPECT_EQ(m_pApp->NewProjectFromTemplate(Path("templates/quiz/quiz.bzm"), Path("work/quiz")), nullptr);
    ASSERT_EQ(m_messages.m_aMessages.size(), 2U)
        << QStringList(m_messages.m_aMessages.begin(), m_messages.m_aMessages.end())
               .join(u'\n')
               .toStdString();
    EXPECT_TRUE(m_messages.m_aMessages[0].contains(Path("work/quiz/quiz.bzm")));
    EXPECT_EQ(m_messages.m_aMessages[1], QStringLiteral("Could not open the project"));
    EXPECT_TRUE(QFile::exists(Path("work/quiz/quiz.bzm")));
}

// A project folder that cannot be made, or one that holds the template, is refused with its message and
// the template is left as it was.
TEST_F(FrameMovieCommandsTest, NewProjectFailuresSayWhatFailed)
{
    QDir().mkpath(Path("templates/site"));
    const QString strSite =
        WriteWizardMovie(Path("templates/site/site.bzm"), 640, QStringLiteral("Template"));
    QFile blocker(Path("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ASSERT_TRUE(Start());
    const struct
    {
        const char* pszTarget;
        const char* pszMessage;
    } aCases[] = {
        {"file/site", "Cannot create target folder"},
        {"templates", "Could not copy the required files"},
        {"templates/site/inner", "Could not copy the required files"},
    };
    for (const auto& row : aCases)
    {
        SCOPED_TRACE(row.pszTarget);
        m_messages.m_aMessages.clear();
        EXPECT_EQ(m_pApp->NewProjectFromTemplate(strSite, Path(row.pszTarget)), nullptr);
        ASSERT_EQ(m_messages.m_aMessages.size(), 1U);
        EXPECT_EQ(m_messages.m_aMessages[0], QString::fromUtf8(row.pszMessage));
        EXPECT_TRUE(QFile::exists(strSite));
    }
}
