// Scripts see the running program through `_app`: its open movies, opening and closing them, and
// the Wizard panel.
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QProgressBar>

#include <dlfcn.h>
#include <gtest/gtest.h>

#include "AppFixture.h"
#include "ScriptFolders.h"
#include "app/AppScriptObject.h"
#include "app/BrivoDoc.h"
#include "app/MovieExport.h"
#include "app/ui/BrivoFrame.h"
#include "app/ui/FtpPlugin.h"
#include "authoring/runtime/KVGlobal.h"
#include "authoring/runtime/KVHostServices.h"
#include "authoring/runtime/KVScope.h"
#include "document/DocObj.h"
#include "model/symbol/SymbolObj.h"
#include "script/statements/panel/ui/DebugPage.h"
#include "ui/framework/progress/ProgressDlg.h"

namespace
{
CKVValue Evaluate(const QString& strExpression)
{
    KVObjectHandle host = MakeKVObject(new CKVObjectBase(CKVGlobal::GetInstance()));
    CKVScope scope;
    scope.Init(host, CKVGlobal::GetInstance());
    bool bOk = false;
    const CKVValue value = scope.EvaluateExpression(strExpression, bOk);
    EXPECT_TRUE(bOk) << strExpression.toStdString();
    return value;
}

void Execute(const QString& strStatements)
{
    KVObjectHandle host = MakeKVObject(new CKVObjectBase(CKVGlobal::GetInstance()));
    CKVScope scope;
    scope.Init(host, CKVGlobal::GetInstance());
    bool bOk = false;
    scope.ExecuteScript(strStatements, bOk);
    EXPECT_TRUE(bOk) << strStatements.toStdString();
}
} // namespace

TEST_F(BrivoAppTest, ScriptsSeeTheProgramsMoviesAndWizardPanel)
{
    const QString strFirst = WriteMovie(Path("first.bzm"), 300, 0x10);
    const QString strSecond = WriteMovie(Path("second.bzm"), 400, 0x20);
    ASSERT_TRUE(Start({strFirst}));
    ASSERT_TRUE(Active());
    EXPECT_EQ(Evaluate(QStringLiteral("_app.movies.length")).ToNumber(), 1.0);

    // Opening through the script adds the movie; opening it again finds the open one.
    Execute(QStringLiteral("_app.open('%1')").arg(strSecond));
    EXPECT_EQ(Evaluate(QStringLiteral("_app.movies.length")).ToNumber(), 2.0);
    EXPECT_TRUE(Evaluate(QStringLiteral("_app.isOpen('%1')").arg(strSecond)).ToBoolean());
    Execute(QStringLiteral("_app.open('%1')").arg(strSecond));
    EXPECT_EQ(Evaluate(QStringLiteral("_app.movies.length")).ToNumber(), 2.0);
    EXPECT_FALSE(Evaluate(QStringLiteral("_app.activeMovie")).IsNull());

    // The Wizard panel follows the property both ways.
    QDockWidget* pWizard = Frame()->GetPanel(33715);
    ASSERT_TRUE(pWizard);
    pWizard->hide();
    EXPECT_FALSE(Evaluate(QStringLiteral("_app.wizardPanelVisible")).ToBoolean());
    Execute(QStringLiteral("_app.wizardPanelVisible = true"));
    EXPECT_FALSE(pWizard->isHidden());
    EXPECT_TRUE(Evaluate(QStringLiteral("_app.wizardPanelVisible")).ToBoolean());
    Execute(QStringLiteral("_app.wizardPanelVisible = false"));
    EXPECT_TRUE(pWizard->isHidden());
}

// allowManualEditing false puts the frame into wizard mode: the Wizard panel docked on the left, the
// other panels and the toolbars hidden; true brings the layout back.
TEST_F(BrivoAppTest, ScriptsLockManualEditingInWizardMode)
{
    ASSERT_TRUE(Start());
    Frame()->show();
    QDockWidget* pWizard = Frame()->GetPanel(33715);
    QDockWidget* pTimeline = Frame()->GetPanel(33377);
    ASSERT_TRUE(pWizard && pTimeline);
    pWizard->hide();
    pTimeline->show();
    EXPECT_TRUE(Evaluate(QStringLiteral("_app.allowManualEditing")).ToBoolean());

    Execute(QStringLiteral("_app.allowManualEditing = false"));
    EXPECT_FALSE(Evaluate(QStringLiteral("_app.allowManualEditing")).ToBoolean());
    EXPECT_FALSE(pWizard->isHidden());
    EXPECT_EQ(Frame()->dockWidgetArea(pWizard), Qt::LeftDockWidgetArea);
    EXPECT_TRUE(pTimeline->isHidden());
    Execute(QStringLiteral("_app.allowManualEditing = false")); // again: no change
    EXPECT_FALSE(pWizard->isHidden());

    Execute(QStringLiteral("_app.allowManualEditing = true"));
    EXPECT_TRUE(Evaluate(QStringLiteral("_app.allowManualEditing")).ToBoolean());
    EXPECT_FALSE(pTimeline->isHidden());
    EXPECT_TRUE(pWizard->isHidden());
}

// Movies a script opens open in the background: the one the user works on stays active.
TEST_F(BrivoAppTest, ScriptsOpenMoviesBehindTheActiveOne)
{
    const QString strFirst = WriteMovie(Path("first.bzm"), 300, 0x10);
    const QString strSecond = WriteMovie(Path("second.bzm"), 400, 0x20);
    const QString strThird = WriteMovie(Path("third.bzm"), 500, 0x30);
    ASSERT_TRUE(Start({strFirst}));
    CBrivoDoc* pFirst = Active();
    ASSERT_TRUE(pFirst);
    const CKVValue third = Evaluate(QStringLiteral("_app.open(['%1', '%2'])").arg(strSecond, strThird));
    ASSERT_EQ(m_pApp->GetDocTemplate().GetDocumentCount(), 3);
    EXPECT_EQ(Active(), pFirst);
    CBrivoDoc* pThird = m_pApp->FindOpenDocumentByPath(strThird);
    ASSERT_TRUE(pThird);
    EXPECT_TRUE(third.LooseEquals(CKVValue(pThird->GetDocObj()->GetScriptObject())));
    // "movie" and a movie already open: found, and still behind.
    EXPECT_TRUE(Evaluate(QStringLiteral("_app.movie('%1') == _app.movies[1]").arg(strSecond)).ToBoolean());
    EXPECT_EQ(Active(), pFirst);
    EXPECT_EQ(m_pApp->GetDocTemplate().GetDocumentCount(), 3);
}

// The progress window that scripts open is the program's own: shown at once when the script asks,
// only for long work otherwise, and a Cancel reaches the script.
TEST_F(BrivoAppTest, ScriptsDriveTheProgramsProgressWindow)
{
    ASSERT_TRUE(Start());
    SetProgressClock([] { return int64_t(0); }); // the work takes no time at all
    Execute(QStringLiteral("_app.startProgress('Building', true)"));
    ASSERT_TRUE(IsProgressOpen());
    EXPECT_EQ(GetProgressDlg()->windowTitle(), QStringLiteral("Building"));
    EXPECT_TRUE(Evaluate(QStringLiteral("_app.setProgress(5, 10, 'Half way')")).ToBoolean());
    EXPECT_TRUE(IsProgressShown());
    EXPECT_EQ(GetProgressDlg()->GetTextControl()->text(), QStringLiteral("Half way"));
    EXPECT_EQ(GetProgressDlg()->GetBar()->value(), CProgressDlg::kBarRange / 2);
    GetProgressDlg()->Cancel();
    EXPECT_FALSE(Evaluate(QStringLiteral("_app.setProgress(6, 10)")).ToBoolean());
    EXPECT_FALSE(IsProgressOpen());

    Execute(QStringLiteral("_app.startProgress('Quick')"));
    EXPECT_TRUE(Evaluate(QStringLiteral("_app.setProgress(99)")).ToBoolean());
    EXPECT_TRUE(IsProgressOpen());
    EXPECT_FALSE(IsProgressShown());
    Execute(QStringLiteral("_app.endProgress()"));
    EXPECT_FALSE(IsProgressOpen());
    SetProgressClock(nullptr);
}

// showFTPDialog opens the bound plug-in's connection dialog, with the values the FTP command gives it.
TEST_F(BrivoAppTest, ScriptsOpenTheFtpPluginsDialog)
{
    ASSERT_TRUE(Start());
    CFtpPlugin& plugin = CFtpPlugin::Get();
    ASSERT_FALSE(plugin.IsBound());
    EXPECT_FALSE(Evaluate(QStringLiteral("_app.showFTPDialog()")).ToBoolean());
    ASSERT_TRUE(plugin.Load(QStringLiteral(BZ_FAKE_FTP_PLUGIN)));
    EXPECT_TRUE(Evaluate(QStringLiteral("_app.showFTPDialog()")).ToBoolean());
    void* pLibrary = dlopen(BZ_FAKE_FTP_PLUGIN, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_TRUE(pLibrary);
    auto pfnLaunches = reinterpret_cast<int (*)(int*, int*)>(dlsym(pLibrary, "FakeFtp_Launches"));
    ASSERT_TRUE(pfnLaunches);
    int nValue = -1;
    int nProduct = -1;
    EXPECT_EQ(pfnLaunches(&nValue, &nProduct), 1);
    EXPECT_EQ(nValue, 0);
    EXPECT_EQ(nProduct, 27);
    dlclose(pLibrary);
    plugin.Unload();
}

// The working folder of the movie mode is the folder of the movie opened last.
TEST_F(BrivoAppTest, ScriptsReadTheWorkingFolderTheMoviesLeft)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("shows")));
    const QString strMovie = WriteMovie(Path("shows/first.bzm"), 300, 0x10);
    ASSERT_TRUE(Start({strMovie}));
    Execute(QStringLiteral("_app.workingFolderMode = 'BZM'"));
    EXPECT_EQ(Evaluate(QStringLiteral("_app.workingFolder")).ToString(), Path("shows/"));
}

// A path written by a script enters the recent-file list.
TEST_F(BrivoAppTest, ScriptWrittenPathEntersTheRecentFiles)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Active());
    const QString strPath = Path("named.bzm");
    Execute(QStringLiteral("_app.activeMovie.path = '%1'").arg(strPath));
    EXPECT_EQ(Active()->GetPathName(), strPath);
    EXPECT_EQ(m_pApp->GetRecentFileList().GetAt(0), strPath);
}

TEST_F(BrivoAppTest, ScriptThumbnailsFitTheirSquareWithoutEnlarging)
{
    const bztest::CAllowedScriptFolder allowed(m_dir.path()); // the user's folder of pictures
    ASSERT_TRUE(Start());
    QImage wide(200, 100, QImage::Format_RGB32);
    wide.fill(Qt::red);
    ASSERT_TRUE(wide.save(Path("wide.png")));
    QImage small(20, 10, QImage::Format_RGB32);
    small.fill(Qt::blue);
    ASSERT_TRUE(small.save(Path("small.png")));
    ASSERT_TRUE(QFile(Path("broken.png")).open(QIODevice::WriteOnly));

    const struct
    {
        const char* pszSource;
        const char* pszCall; // %1 source, %2 destination
        bool bMade;
        QSize size;
    } cases[] = {
        {"wide.png", "makeThumbnail('%1', '%2', 50)", true, QSize(50, 25)},
        {"wide.png", "makeThumbnail('%1', '%2')", true, QSize(32, 16)},
        {"small.png", "makeThumbnail('%1', '%2', 50)", true, QSize(20, 10)},
        {"broken.png", "makeThumbnail('%1', '%2', 50)", false, QSize(0, 0)},
        {"missing.png", "makeThumbnail('%1', '%2', 50)", false, QSize(0, 0)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszSource);
        const QString strOut = Path("thumb.png");
        QFile::remove(strOut);
        const QString strCall = QString::fromUtf8(c.pszCall).arg(Path(c.pszSource), strOut);
        EXPECT_EQ(Evaluate(strCall).ToBoolean(), c.bMade);
        EXPECT_EQ(QImage(strOut).size(), c.size);
    }
}

TEST_F(BrivoAppTest, ScriptsPlayMoviesInTheTestWindowAndTraceForTheDebugPanel)
{
    const bztest::CAllowedScriptFolder allowed(m_dir.path()); // where the movie is exported
    ASSERT_TRUE(Start());
    CBrivoDoc* pDoc = Active();
    pDoc->GetDocObj()->EditSettings().m_stageSize = CDoublePoint(320, 240);
    pDoc->GetDocObj()->EditSettings().m_nIncludeTracing =
        1; // a file export keeps trace actions only when asked
    AsSymbol(pDoc->GetDocObj()->GetOpenTimelineContainer())
        ->SetScriptText(QStringLiteral("onFrame (1) {\n    trace(\"played in the test window\");\n}\n"));
    const QString strSwf = Path("movie.swf");
    ASSERT_TRUE(ExportSwfFile(pDoc->GetDocObj(), strSwf, m_dir.path()).bOk);
    Execute(QStringLiteral("openInPlayer('%1')").arg(strSwf));
    QWidget* pWindow = nullptr;
    for (QWidget* p : QApplication::topLevelWidgets())
    {
        if (p->isVisible() && p->windowTitle().contains(QStringLiteral("movie")))
        {
            pWindow = p;
        }
    }
    ASSERT_TRUE(pWindow);
    EXPECT_EQ(pWindow->size(), QSize(320, 240));
    // The movie's trace output reaches the Debug panel.
    CDebugPage* pDebug = CDebugPage::GetActive();
    ASSERT_TRUE(pDebug);
    EXPECT_TRUE(WaitFor(
        [&] { return pDebug->GetOutputText().contains(QStringLiteral("played in the test window")); }));

    Execute(QStringLiteral("trace('seen by the debug panel')"));
    EXPECT_TRUE(pDebug->GetOutputText().contains(QStringLiteral("seen by the debug panel")));
}
