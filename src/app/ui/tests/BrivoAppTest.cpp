#include "app/ui/BrivoApp.h"

#include <algorithm>
#include <functional>

#include <QAbstractItemView>
#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>
#include <unistd.h>

#include "AppFixture.h"
#include "HostileMovie.h"
#include "ScriptErrorCapture.h"
#include "TestSupport.h"
#include "app/BrivoDoc.h"
#include "app/CrashHandler.h"
#include "app/files/FilePath.h"
#include "app/ui/BrivoFrame.h"
#include "app/ui/DocumentSelectorTabCtrl.h"
#include "authoring/runtime/KVRunLimits.h"
#include "document/CommandIds.h"
#include "document/DocObj.h"
#include "foundation/CachedOptions.h"
#include "foundation/MessageService.h"
#include "foundation/Profile.h"
#include "images/ImageServices.h"
#include "model/MovieSettings.h"
#include "script/statements/panel/ui/DebugPage.h"
#include "stage/ui/ViewWnd.h"
#include "ui/framework/app/SingleInstance.h"
#include "ui/framework/colour/RecentColours.h"
#include "ui/framework/dialogs/DoNotDisplayAgain.h"
#include "ui/framework/dialogs/FileDialogEx.h"
#include "ui/framework/frame/XStatusBar.h"
#include "ui/framework/progress/ProgressDlg.h"

TEST(BrivoDocTemplate, KnowsTheProgramsFileTypes)
{
    BrivoDocTemplate t;
    struct
    {
        const char* pszPath;
        EDocMatch match;
    } const cases[] = {{"/m/a.bzm", MATCH_YES_NATIVE},  {"/m/A.BZM", MATCH_YES_NATIVE},
                       {"/m/b.BZK", MATCH_YES_NATIVE},  {"/m/p.Bzp", MATCH_YES_NATIVE},
                       {"/m/x.swf", MATCH_YES_FOREIGN}, {"/m/x.png", MATCH_YES_FOREIGN}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszPath);
        EXPECT_EQ(t.MatchDocType(QString::fromUtf8(c.pszPath)), c.match);
    }
    QStringList s = BrivoDocTemplate::GetDocString(1);
    ASSERT_GE(s.size(), 7);
    EXPECT_EQ(s[4], QStringLiteral(".bzm"));
    EXPECT_EQ(s[5], QStringLiteral("Brivo.Movie"));
    EXPECT_EQ(BrivoDocTemplate::NormalisePath(QStringLiteral("\"/m/a.bzm\"")), QStringLiteral("/m/a.bzm"));
}

TEST_F(BrivoAppTest, StartsWithANewMovieOnTheStage)
{
    ASSERT_TRUE(Start());
    ASSERT_NE(Frame(), nullptr);
    EXPECT_TRUE(Frame()->isVisible());
    ASSERT_NE(Active(), nullptr);
    EXPECT_EQ(Active()->GetTitle(), QStringLiteral("Movie1"));
    EXPECT_FALSE(Active()->IsModified());
    EXPECT_TRUE(Frame()->windowTitle().contains(QStringLiteral("Brivo Zanth")));
    EXPECT_TRUE(m_pApp->IsFreshWorkspace());
}

TEST_F(BrivoAppTest, OpenReusesTheUntouchedMovieAndShowsItsStage)
{
    const QString strMovie = WriteMovie(Path("wide.bzm"), 640, 0xC0);
    ASSERT_TRUE(Start());
    CBrivoDoc* pFirst = Active();
    m_strOpenAnswer = strMovie;
    ASSERT_TRUE(Frame()->SendCommand(ID_FILE_OPEN));
    EXPECT_EQ(Active(), pFirst); // loaded into the untouched new movie
    EXPECT_EQ(m_pApp->GetDocTemplate().GetDocumentCount(), 1);
    EXPECT_EQ(Active()->GetPathName(), strMovie);
    EXPECT_DOUBLE_EQ(Active()->GetDocObj()->GetSettings().m_stageSize.x, 640);
    EXPECT_EQ(m_pApp->GetRecentFileList().GetAt(0), strMovie);
    EXPECT_EQ(QDir::currentPath(), m_dir.path());
    // The stage now shows this movie's background.
    CViewWnd* pStage = Frame()->GetViewWnd();
    QCoreApplication::processEvents(); // the queued re-centring after the window's first sizes
    ASSERT_GT(pStage->viewport()->width(), 100);
    QImage image(pStage->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    pStage->viewport()->render(&image);
    EXPECT_EQ(QColor(image.pixel(image.width() / 2, image.height() / 2)), QColor(0xC0, 0x40, 0x40));
    // The same path again only activates it; a missing ".bzm" is supplied.
    EXPECT_EQ(m_pApp->OpenDocumentFile(Path("wide")), pFirst);
    EXPECT_EQ(m_pApp->GetDocTemplate().GetDocumentCount(), 1);
}

// A movie opens from any path the system allows: deep folders past 259 characters, a double quote in
// its name, quotes around the whole path.
TEST_F(BrivoAppTest, MoviesOpenFromLongPathsAndNamesWithQuotes)
{
    const QString strDeep = m_dir.filePath(QString(120, u'a') + u'/' + QString(120, u'b'));
    ASSERT_TRUE(QDir().mkpath(strDeep));
    const QString strLong = WriteMovie(strDeep + QStringLiteral("/long.bzm"), 320, 0x10);
    ASSERT_GT(strLong.size(), 259);
    const QString strQuoted = WriteMovie(Path("say \"hello\".bzm"), 400, 0x20);
    ASSERT_TRUE(Start());
    const struct
    {
        const char* pszName;
        QString strOpen;
        QString strPath;
    } cases[] = {
        {"long path", strLong, strLong},
        {"quote in the name", strQuoted, strQuoted},
        {"quotes around the path", u'"' + strLong + u'"', strLong},
        {"without its extension", strLong.chopped(4), strLong},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        m_messages.m_aMessages.clear();
        CBrivoDoc* pDoc = m_pApp->OpenDocumentFile(c.strOpen);
        ASSERT_NE(pDoc, nullptr);
        EXPECT_EQ(pDoc->GetPathName(), c.strPath);
        EXPECT_TRUE(m_messages.m_aMessages.empty())
            << (m_messages.m_aMessages.empty() ? std::string() : m_messages.m_aMessages[0].toStdString());
    }
    EXPECT_EQ(m_pApp->GetDocTemplate().GetDocumentCount(), 2);
    EXPECT_EQ(m_pApp->FindOpenDocumentByPath(strLong)->GetPathName(), strLong);
}

TEST_F(BrivoAppTest, OpenBesideAModifiedMovieKeepsBoth)
{
    const QString strMovie = WriteMovie(Path("b.bzm"), 300, 0x10);
    ASSERT_TRUE(Start());
    CBrivoDoc* pFirst = Active();
    pFirst->SetModifiedFlag(true);
    CBrivoDoc* pOpened = m_pApp->OpenDocumentFile(strMovie);
    ASSERT_NE(pOpened, nullptr);
    EXPECT_NE(pOpened, pFirst);
    EXPECT_EQ(m_pApp->GetDocTemplate().GetDocumentCount(), 2);
    EXPECT_EQ(Active(), pOpened);
    EXPECT_TRUE(pFirst->IsModified());
}

// One file is one movie, whichever path names it: a folder reached through a link, or a second link to
// the file, shows the movie already open instead of opening a second copy that would save over it.
TEST_F(BrivoAppTest, AMovieOpenUnderAnotherPathIsShownNotOpenedTwice)
{
    QDir(m_dir.path()).mkpath(QStringLiteral("work"));
    const QString strMovie = WriteMovie(Path("work/one.bzm"), 300, 0x10);
    ASSERT_TRUE(QFile::link(Path("work"), Path("linked")));
    ASSERT_EQ(
        ::link(QFile::encodeName(strMovie).constData(), QFile::encodeName(Path("second.bzm")).constData()),
        0);
    ASSERT_TRUE(Start({strMovie}));
    CBrivoDoc* pDoc = Active();
    ASSERT_EQ(pDoc->GetPathName(), strMovie);
    pDoc->SetModifiedFlag(true); // the changes stay: nothing is read again
    for (const char* psz : {"linked/one.bzm", "work/../linked/one.bzm", "second.bzm", "linked/one"})
    {
        SCOPED_TRACE(psz);
        EXPECT_EQ(m_pApp->OpenDocumentFile(Path(psz)), pDoc);
        EXPECT_EQ(m_pApp->GetDocTemplate().GetDocumentCount(), 1);
        EXPECT_EQ(pDoc->GetPathName(), strMovie);
        EXPECT_TRUE(pDoc->IsModified());
    }
}

// Save As onto the file of another open movie is refused: the two movies would save over each other.
TEST_F(BrivoAppTest, SaveAsKeepsOffTheFileOfAnotherOpenMovie)
{
    QDir(m_dir.path()).mkpath(QStringLiteral("work"));
    const QString strOther = WriteMovie(Path("work/other.bzm"), 300, 0x10);
    const QString strMine = WriteMovie(Path("mine.bzm"), 400, 0x20);
    ASSERT_TRUE(QFile::link(Path("work"), Path("linked")));
    QFile file(strOther);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    ASSERT_TRUE(Start({strOther}));
    CBrivoDoc* pOther = Active();
    CBrivoDoc* pMine = m_pApp->OpenDocumentFile(strMine);
    ASSERT_NE(pMine, pOther);
    pMine->SetModifiedFlag(true);
    for (const QString& strAnswer : {strOther, Path("linked/other.bzm")})
    {
        SCOPED_TRACE(strAnswer.toStdString());
        const size_t nMessages = m_messages.m_aMessages.size();
        m_strSaveAnswer = strAnswer;
        EXPECT_FALSE(m_pApp->OnFileSaveAs(pMine));
        ASSERT_EQ(m_messages.m_aMessages.size(), nMessages + 1);
        EXPECT_TRUE(m_messages.m_aMessages.back().contains(QStringLiteral("open as another movie")));
        EXPECT_EQ(pMine->GetPathName(), strMine);
        EXPECT_TRUE(pMine->IsModified());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before);
        file.close();
    }
    // Its own file, and any file no other movie holds, are saved as before.
    m_strSaveAnswer = strMine;
    EXPECT_TRUE(m_pApp->OnFileSaveAs(pMine));
    m_strSaveAnswer = Path("work/third.bzm");
    EXPECT_TRUE(m_pApp->OnFileSaveAs(pMine));
    EXPECT_EQ(pMine->GetPathName(), Path("work/third.bzm"));
    EXPECT_FALSE(pMine->IsModified());
}

// The Debug panel's output stays while the same movies stay open, saved under new names or all at once,
// and is emptied when a movie opens, when another comes to the front and when one closes.
TEST_F(BrivoAppTest, TheDebugOutputFollowsTheOpenMoviesNotTheirSaving)
{
    const QString strFirst = WriteMovie(Path("first.bzm"), 300, 0x10);
    const QString strSecond = WriteMovie(Path("second.bzm"), 400, 0x20);
    ASSERT_TRUE(Start({strFirst}));
    CDebugPage* pDebug = CDebugPage::GetActive();
    ASSERT_NE(pDebug, nullptr);
    CBrivoDoc* pFirst = Active();
    CBrivoDoc* pSecond = nullptr;
    struct SCase
    {
        const char* name;
        std::function<void()> fnDo;
        bool bEmptied;
    };
    const std::vector<SCase> cases = {
        {"Save As",
         [&]
         {
             m_strSaveAnswer = Path("renamed.bzm");
             EXPECT_TRUE(m_pApp->OnFileSaveAs(pFirst));
         },
         false},
        {"Save All",
         [&]
         {
             pFirst->SetModifiedFlag(true);
             EXPECT_TRUE(m_pApp->OnFileSaveAll());
         },
         false},
        {"opening a movie",
         [&]
         {
             pSecond = m_pApp->OpenDocumentFile(strSecond);
             ASSERT_NE(pSecond, nullptr);
         },
         true},
        {"another movie to the front", [&] { EXPECT_TRUE(m_pApp->ActivateDocument(pFirst, true)); }, true},
        {"closing a movie", [&] { m_pApp->OnFileClose(pSecond); }, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        pDebug->AppendOutput(QStringLiteral("trace line"));
        c.fnDo();
        EXPECT_EQ(pDebug->GetOutputText().isEmpty(), c.bEmptied);
    }
}

// In the Save As prompt the file of another open movie is refused as it is chosen, before any question
// about replacing it: the prompt stays open, and another name is saved as usual.
TEST_F(BrivoAppTest, TheSaveAsPromptRefusesTheFileOfAnotherOpenMovieBeforeAskingToReplaceIt)
{
    const QString strOther = WriteMovie(Path("other.bzm"), 300, 0x10);
    const QString strMine = WriteMovie(Path("mine.bzm"), 400, 0x20);
    ASSERT_TRUE(Start({strOther}));
    CBrivoDoc* pMine = m_pApp->OpenDocumentFile(strMine);
    ASSERT_NE(pMine, nullptr);
    pMine->SetModifiedFlag(true);
    m_pApp->SetFilePrompt(nullptr); // the program's own prompt, filled in as a user would
    m_messages.m_nAnswer = IDYES;   // a question to replace the file would be answered Yes
    bool bStillOpen = false;
    std::vector<QString> aMessagesAtRefusal;
    QTimer::singleShot(0, Frame(),
                       [&]
                       {
                           auto* pDialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                           ASSERT_NE(pDialog, nullptr);
                           auto* pEdit = pDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                           auto* pList = pDialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
                           ASSERT_TRUE(pEdit && pList);
                           // Typed into the name field, a name replaces the file chosen in the list.
                           const auto choose = [&](const char* pszName)
                           {
                               pList->clearSelection();
                               pEdit->setText(QString::fromUtf8(pszName));
                               QMetaObject::invokeMethod(pDialog, "accept", Qt::DirectConnection);
                           };
                           choose("other");
                           bStillOpen = pDialog->isVisible();
                           aMessagesAtRefusal = m_messages.m_aMessages;
                           choose("third");
                       });
    EXPECT_TRUE(m_pApp->OnFileSaveAs(pMine));
    EXPECT_TRUE(bStillOpen);
    ASSERT_EQ(aMessagesAtRefusal.size(), 1u);
    EXPECT_TRUE(aMessagesAtRefusal[0].contains(QStringLiteral("open as another movie")))
        << aMessagesAtRefusal[0].toStdString();
    EXPECT_EQ(pMine->GetPathName(), Path("third.bzm"));
    EXPECT_EQ(m_messages.m_aMessages.size(), 1u);
    CBrivoDoc other;
    ASSERT_TRUE(other.OpenDocument(strOther));
    EXPECT_DOUBLE_EQ(other.GetDocObj()->GetSettings().m_stageSize.x, 300);
}

// The end of the desktop session asks about the changed movies as Exit does, and a cancel keeps the
// session; a session that allows no questions has copies of them rescued, the movies left as they are.
TEST_F(BrivoAppTest, TheEndOfTheDesktopSessionAsksAboutChangedMoviesOrRescuesCopies)
{
    const QString strMine = WriteMovie(Path("mine.bzm"), 400, 0x20);
    ASSERT_TRUE(Start({strMine}));
    CBrivoDoc* pMine = Active();
    pMine->GetDocObj()->EditSettings().m_stageSize = CDoublePoint(555, 200);
    pMine->SetModifiedFlag(true);
    CBrivoApp* pApp = m_pApp.get();
    ASSERT_TRUE(crashhandler::Install(Path("crash"), [pApp](const QString& strFolder)
                                      { pApp->RescueOpenMovies(strFolder); }));
    m_messages.m_nAnswer = IDCANCEL;
    EXPECT_FALSE(m_pApp->OnSessionEnd(true));
    ASSERT_EQ(m_messages.m_aMessages.size(), 1u);
    EXPECT_TRUE(m_messages.m_aMessages[0].contains(QStringLiteral("Save changes")));
    EXPECT_TRUE(pMine->IsModified());
    EXPECT_TRUE(QDir(Path("crash")).entryList({QStringLiteral("*.bzm")}).isEmpty());

    EXPECT_TRUE(m_pApp->OnSessionEnd(false));
    EXPECT_EQ(m_messages.m_aMessages.size(), 1u);
    const QStringList aRescued = crashhandler::RescuedSince(Path("crash"), QDateTime());
    ASSERT_EQ(aRescued.size(), 1);
    CBrivoDoc rescued;
    ASSERT_TRUE(rescued.OpenDocument(aRescued[0]));
    EXPECT_DOUBLE_EQ(rescued.GetDocObj()->GetSettings().m_stageSize.x, 555);
    EXPECT_EQ(pMine->GetPathName(), strMine);
    EXPECT_TRUE(pMine->IsModified());

    m_messages.m_nAnswer = IDYES;
    EXPECT_TRUE(m_pApp->OnSessionEnd(true));
    EXPECT_FALSE(pMine->IsModified());
    CBrivoDoc saved;
    ASSERT_TRUE(saved.OpenDocument(strMine));
    EXPECT_DOUBLE_EQ(saved.GetDocObj()->GetSettings().m_stageSize.x, 555);
    crashhandler::Uninstall();
}

// After a crash the next start names the copies its rescue saved, once, and opens them when asked.
TEST_F(BrivoAppTest, TheStartAfterACrashOffersTheRescuedMovies)
{
    QDir(m_dir.path()).mkpath(QStringLiteral("crash"));
    const QDateTime then = QDateTime::currentDateTime().addSecs(-60);
    const auto rescue = [&](const char* pszName, int nWidth, int nSecondsLater)
    {
        const QString strPath = WriteMovie(Path(pszName), nWidth, 0x30);
        QFile file(strPath);
        EXPECT_TRUE(file.open(QIODevice::ReadWrite));
        EXPECT_TRUE(file.setFileTime(then.addSecs(nSecondsLater), QFileDevice::FileModificationTime));
        return strPath;
    };
    const QString strFirst = rescue("crash/Movie1 (rescued).bzm", 301, 0);
    const QString strSecond = rescue("crash/Movie1 (rescued 2).bzm", 302, 1);
    rescue("crash/kept.bzm", 303, 2); // not a rescued copy
    ASSERT_TRUE(Start());
    m_messages.m_nAnswer = IDYES;
    m_pApp->TellAboutRescuedMovies(Path("crash"));
    ASSERT_EQ(m_messages.m_aMessages.size(), 1u);
    EXPECT_TRUE(m_messages.m_aMessages[0].contains(strFirst));
    EXPECT_TRUE(m_messages.m_aMessages[0].contains(strSecond));
    EXPECT_FALSE(m_messages.m_aMessages[0].contains(QStringLiteral("kept.bzm")));
    ASSERT_EQ(m_pApp->GetDocTemplate().GetDocumentCount(), 2);
    EXPECT_EQ(m_pApp->GetDocTemplate().GetDocument(0)->GetPathName(), strFirst);
    EXPECT_EQ(m_pApp->GetDocTemplate().GetDocument(1)->GetPathName(), strSecond);
    // Told once: the next start is silent until another crash rescues another copy.
    m_pApp->TellAboutRescuedMovies(Path("crash"));
    EXPECT_EQ(m_messages.m_aMessages.size(), 1u);
    const QString strLater = rescue("crash/Other (rescued).bzm", 304, 3);
    m_messages.m_nAnswer = IDNO;
    m_pApp->TellAboutRescuedMovies(Path("crash"));
    ASSERT_EQ(m_messages.m_aMessages.size(), 2u);
    EXPECT_TRUE(m_messages.m_aMessages[1].contains(strLater));
    EXPECT_FALSE(m_messages.m_aMessages[1].contains(strSecond));
    EXPECT_EQ(m_pApp->GetDocTemplate().GetDocumentCount(), 2); // No opens nothing
}

// After a crash the next start names the crash report too, also when there was no unsaved movie to
// rescue; an end from outside left no report to name.
TEST_F(BrivoAppTest, TheStartAfterACrashNamesTheReport)
{
    ASSERT_TRUE(Start());
    m_messages.m_nAnswer = IDNO;
    const QString strFolder = Path("crash");
    ASSERT_TRUE(QDir().mkpath(strFolder));
    const QString strLog = QDir::toNativeSeparators(crashhandler::ReportPathIn(strFolder));
    const QString strLogText =
        QStringLiteral("Information about this error has been saved to this log file:");
    const auto note = [&](const char* pszEnding)
    {
        QFile ending(QDir(strFolder).filePath(QStringLiteral("ending.txt")));
        EXPECT_TRUE(ending.open(QIODevice::WriteOnly));
        ending.write(pszEnding);
    };
    const auto rescue = [&]
    {
        Active()->GetDocObj()->EditSettings().m_stageSize.x += 1;
        Active()->SetModifiedFlag(true);
        m_pApp->RescueOpenMovies(strFolder);
        QThread::msleep(20); // the copies of each run are told apart by their time
    };
    struct
    {
        const char* pszName;
        const char* pszEnding;
        bool bReport; // the run left a report
        bool bRescue; // and a copy
        bool bTold;   // the start says something
        bool bNamesLog;
        const char* pszWords;
    } const cases[] = {
        {"crash with a copy", "crashed\n", true, true, true, true, "Copies of the movies"},
        {"crash with nothing to rescue", "crashed\n", true, false, true, true,
         "There was no unsaved movie to save"},
        {"crash without a report", "crashed\n", false, false, false, false, ""},
        {"end from outside with a copy", "ended\n", true, true, true, false, "was ended from outside"},
        {"end from outside with nothing", "ended\n", true, false, false, false, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        QFile::remove(crashhandler::ReportPathIn(strFolder));
        if (c.bReport)
        {
            QFile report(crashhandler::ReportPathIn(strFolder));
            ASSERT_TRUE(report.open(QIODevice::WriteOnly));
            report.write("report\r\n");
        }
        note(c.pszEnding);
        if (c.bRescue)
        {
            rescue();
        }
        const size_t nBefore = m_messages.m_aMessages.size();
        m_pApp->TellAboutRescuedMovies(strFolder);
        ASSERT_EQ(m_messages.m_aMessages.size(), nBefore + (c.bTold ? 1 : 0));
        if (c.bTold)
        {
            const QString& strMessage = m_messages.m_aMessages.back();
            EXPECT_TRUE(strMessage.contains(QLatin1String(c.pszWords))) << strMessage.toStdString();
            EXPECT_EQ(strMessage.contains(strLogText), c.bNamesLog) << strMessage.toStdString();
            EXPECT_EQ(strMessage.contains(strLog), c.bNamesLog);
        }
    }
}

// The start says which way the program went: a crash in the crash's words, an end from outside (the
// session, a shutdown, kill, the display gone) plainly as such; a crash among the runs since the user
// was last told wins, and a run that rescued nothing leaves no word for later copies.
TEST_F(BrivoAppTest, TheStartAfterAnEndFromOutsideSaysTheProgramWasEnded)
{
    ASSERT_TRUE(Start());
    m_messages.m_nAnswer = IDNO;
    const QString strFolder = Path("crash");
    CBrivoApp* pApp = m_pApp.get();
    ASSERT_TRUE(crashhandler::Install(strFolder, [pApp](const QString& strRescue)
                                      { pApp->RescueOpenMovies(strRescue); }));
    const auto noteAndRescue = [&](const char* pszEnding)
    {
        QFile ending(QDir(strFolder).filePath(QStringLiteral("ending.txt")));
        EXPECT_TRUE(ending.open(QIODevice::Append));
        ending.write(pszEnding);
        ending.close();
        CBrivoDoc* pDoc = Active();
        pDoc->GetDocObj()->EditSettings().m_stageSize.x += 1;
        pDoc->SetModifiedFlag(true);
        m_pApp->RescueOpenMovies(strFolder);
        QThread::msleep(20); // the copies of each run are told apart by their time
    };
    const QString strEnded = QStringLiteral("was ended from outside");
    const QString strCrashed = QStringLiteral("stopped unexpectedly");
    // The desktop session ended without questions: the handler itself notes the end.
    Active()->SetModifiedFlag(true);
    crashhandler::RescueCopies();
    QThread::msleep(20);
    struct
    {
        const char* pszName;
        std::vector<const char*> aRuns; // each run's word, then its rescue
        bool bEnded;
    } const cases[] = {
        {"ended", {"ended\n"}, true},
        {"crashed", {"crashed\n"}, false},
        {"ended, then crashed", {"ended\n", "crashed\n"}, false},
        {"crashed, then ended", {"crashed\n", "ended\n"}, false},
        {"no word (an older program)", {""}, false},
    };
    m_pApp->TellAboutRescuedMovies(strFolder);
    ASSERT_EQ(m_messages.m_aMessages.size(), 1u);
    EXPECT_TRUE(m_messages.m_aMessages.back().contains(strEnded))
        << m_messages.m_aMessages.back().toStdString();
    EXPECT_FALSE(m_messages.m_aMessages.back().contains(strCrashed));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        for (const char* pszRun : c.aRuns)
        {
            noteAndRescue(pszRun);
        }
        const size_t nBefore = m_messages.m_aMessages.size();
        m_pApp->TellAboutRescuedMovies(strFolder);
        ASSERT_EQ(m_messages.m_aMessages.size(), nBefore + 1);
        const QString& strMessage = m_messages.m_aMessages.back();
        EXPECT_EQ(strMessage.contains(strEnded), c.bEnded) << strMessage.toStdString();
        EXPECT_EQ(strMessage.contains(strCrashed), !c.bEnded);
        EXPECT_TRUE(strMessage.contains(QStringLiteral("(rescued")));
    }
    // A crash that rescued nothing is forgotten at the next start: a later end is told as an end.
    QFile ending(QDir(strFolder).filePath(QStringLiteral("ending.txt")));
    ASSERT_TRUE(ending.open(QIODevice::WriteOnly));
    ending.write("crashed\n");
    ending.close();
    const size_t nBefore = m_messages.m_aMessages.size();
    m_pApp->TellAboutRescuedMovies(strFolder);
    EXPECT_EQ(m_messages.m_aMessages.size(), nBefore);
    noteAndRescue("ended\n");
    m_pApp->TellAboutRescuedMovies(strFolder);
    ASSERT_EQ(m_messages.m_aMessages.size(), nBefore + 1);
    EXPECT_TRUE(m_messages.m_aMessages.back().contains(strEnded));
    crashhandler::Uninstall();
}

TEST_F(BrivoAppTest, DamagedOrForeignFilesLeaveTheOpenMovieAlone)
{
    QFile bad(Path("bad.bzm"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a movie at all");
    bad.close();
    ASSERT_TRUE(Start());
    CBrivoDoc* pFirst = Active();
    EXPECT_EQ(m_pApp->OpenDocumentFile(Path("bad.bzm")), nullptr);
    EXPECT_EQ(m_pApp->OpenDocumentFile(Path("picture.png")), nullptr);
    EXPECT_EQ(m_pApp->OpenDocumentFile(Path("missing.bzm")), nullptr);
    EXPECT_EQ(Active(), pFirst);
    EXPECT_EQ(m_pApp->GetDocTemplate().GetDocumentCount(), 1);
    EXPECT_GE(m_messages.m_aMessages.size(), 3u);
}

// A long load shows the progress window; Cancel there ends the load, and the movie open before stays.
TEST_F(BrivoAppTest, CancellingALongLoadLeavesTheOpenMovie)
{
    {
        CBrivoDoc doc;
        doc.GetDocObj()->ResetScenes();
        for (int i = 0; i < 5; ++i)
        {
            doc.GetDocObj()->AddNewScene();
        }
        ASSERT_TRUE(doc.SaveDocument(Path("long.bzm")));
    }
    ASSERT_TRUE(Start());
    CBrivoDoc* pFirst = Active();
    // Every look at the clock finds ten seconds gone; the user clicks Cancel once the window shows.
    int64_t nNow = 0;
    bool bShown = false;
    SetProgressClock(
        [&]
        {
            CProgressDlg* pDlg = GetProgressDlg();
            if (pDlg && pDlg->isVisible() && !bShown)
            {
                bShown = true;
                QPushButton* pCancel = pDlg->GetCancelButton();
                const QPointF pt = QPointF(pCancel->rect().center());
                for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
                {
                    QCoreApplication::postEvent(
                        pCancel,
                        new QMouseEvent(type, pt, pCancel->mapToGlobal(pt), Qt::LeftButton,
                                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                        Qt::NoModifier));
                }
            }
            return nNow += 10000;
        });
    EXPECT_EQ(m_pApp->OpenDocumentFile(Path("long.bzm")), nullptr);
    SetProgressClock(nullptr);
    EXPECT_TRUE(bShown);
    EXPECT_FALSE(IsProgressOpen());
    EXPECT_EQ(Active(), pFirst);
    EXPECT_EQ(m_pApp->GetDocTemplate().GetDocumentCount(), 1);
}

TEST_F(BrivoAppTest, SaveAndSaveAsWriteTheMovieBack)
{
    const QString strMovie = WriteMovie(Path("s.bzm"), 320, 0x20);
    ASSERT_TRUE(Start({strMovie}));
    CBrivoDoc* pDoc = Active();
    ASSERT_EQ(pDoc->GetPathName(), strMovie);
    pDoc->GetDocObj()->EditSettings().m_stageSize = CDoublePoint(123, 200);
    pDoc->SetModifiedFlag(true);
    ASSERT_TRUE(Frame()->SendCommand(ID_FILE_SAVE));
    EXPECT_FALSE(pDoc->IsModified());
    m_strSaveAnswer = Path("copy.bzm");
    ASSERT_TRUE(Frame()->SendCommand(ID_FILE_SAVE_AS));
    EXPECT_EQ(m_aProposed.last(), strMovie);
    EXPECT_EQ(pDoc->GetPathName(), Path("copy.bzm"));
    for (const QString& s : {strMovie, Path("copy.bzm")})
    {
        CBrivoDoc back;
        ASSERT_TRUE(back.OpenDocument(s));
        EXPECT_DOUBLE_EQ(back.GetDocObj()->GetSettings().m_stageSize.x, 123);
    }
    // A cancelled prompt saves nothing.
    m_strSaveAnswer.clear();
    EXPECT_FALSE(m_pApp->OnFileSaveAs(pDoc));
}

// The window is titled after the active movie, the movie first: a new movie by its name, a movie with a
// file by its path without ".bzm", with "*" while it has changes; its tab shows the name alone. So after
// New, Open, Save and Save As.
TEST_F(BrivoAppTest, TheWindowTitleNamesTheActiveMovieAfterNewOpenSaveAndSaveAs)
{
    const QString strOther = WriteMovie(Path("other.bzm"), 320, 0x20);
    ASSERT_TRUE(Start());
    auto* pTabs = qobject_cast<DocumentSelectorTabCtrl*>(Frame()->GetStatusBar()->GetDocumentTabs());
    ASSERT_NE(pTabs, nullptr);
    const auto expectTitles = [&](const QString& strDocument, const QString& strTab)
    {
        bztest::SettleEvents();
        EXPECT_EQ(Frame()->windowTitle(), strDocument + QStringLiteral(" - Brivo Zanth"));
        EXPECT_EQ(pTabs->tabText(pTabs->currentIndex()), strTab);
    };
    CBrivoDoc* pDoc = Active();
    {
        SCOPED_TRACE("new");
        expectTitles(QStringLiteral("Movie1"), QStringLiteral("Movie1"));
        pDoc->SetModifiedFlag(true);
        expectTitles(QStringLiteral("Movie1*"), QStringLiteral("Movie1*"));
    }
    // The new movie has changes when it is first saved.
    const struct
    {
        const char* pszTrace;
        int nCommand;
        bool bChangeFirst;
        const char* pszName;
    } saves[] = {
        {"save of a new movie", ID_FILE_SAVE, false, "first"},
        {"save", ID_FILE_SAVE, true, "first"},
        {"save as, without changes", ID_FILE_SAVE_AS, false, "second"},
        {"save as, with changes", ID_FILE_SAVE_AS, true, "third"},
    };
    QString strBefore; // the name of the file saved last
    for (const auto& c : saves)
    {
        SCOPED_TRACE(c.pszTrace);
        const QString strName = QString::fromLatin1(c.pszName);
        if (c.bChangeFirst)
        {
            pDoc->SetModifiedFlag(true);
            expectTitles(m_dir.filePath(strBefore + u'*'), strBefore + u'*');
        }
        m_strSaveAnswer = m_dir.filePath(strName + QStringLiteral(".bzm"));
        ASSERT_TRUE(Frame()->SendCommand(c.nCommand));
        expectTitles(m_dir.filePath(strName), strName);
        strBefore = strName;
    }
    {
        SCOPED_TRACE("open");
        m_strOpenAnswer = strOther;
        ASSERT_TRUE(Frame()->SendCommand(ID_FILE_OPEN));
        ASSERT_NE(Active(), pDoc);
        expectTitles(Path("other"), QStringLiteral("other"));
    }
    {
        SCOPED_TRACE("new beside them");
        m_pApp->OnFileNew();
        ASSERT_EQ(m_pApp->GetDocTemplate().GetDocumentCount(), 3);
        ASSERT_TRUE(Active()->GetPathName().isEmpty());
        expectTitles(Active()->GetTitle(), Active()->GetTitle());
        EXPECT_TRUE(Active()->GetTitle().startsWith(QStringLiteral("Movie")));
    }
}

// A read-only movie is not saved over: the program says so and offers to save it under another name.
TEST_F(BrivoAppTest, ReadOnlyMovieOffersSaveAs)
{
    const QString strMovie = WriteMovie(Path("locked.bzm"), 320, 0x20);
    QFile file(strMovie);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    ASSERT_TRUE(QFile::setPermissions(strMovie, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    ASSERT_TRUE(Start({strMovie}));
    CBrivoDoc* pDoc = Active();
    pDoc->GetDocObj()->EditSettings().m_stageSize = CDoublePoint(123, 200);
    pDoc->SetModifiedFlag(true);
    const size_t nMessages = m_messages.m_aMessages.size();
    m_messages.m_nAnswer = IDNO;
    EXPECT_FALSE(m_pApp->OnFileSave(pDoc));
    ASSERT_EQ(m_messages.m_aMessages.size(), nMessages + 1);
    EXPECT_TRUE(m_messages.m_aMessages.back().contains(QStringLiteral("is read-only")));
    EXPECT_TRUE(pDoc->IsModified());
    m_messages.m_nAnswer = IDYES;
    m_strSaveAnswer = Path("copy.bzm");
    EXPECT_TRUE(m_pApp->OnFileSave(pDoc));
    EXPECT_EQ(m_aProposed.last(), strMovie);
    EXPECT_EQ(pDoc->GetPathName(), Path("copy.bzm"));
    EXPECT_FALSE(pDoc->IsModified());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

// A change undone after saving is a change the file does not have: closing asks to save it. Redone,
// the movie is what was saved and closes without a question.
TEST_F(BrivoAppTest, ClosingAsksWhenUndoLeftTheSavedStep)
{
    const QString strMovie = WriteMovie(Path("walk.bzm"), 300, 0x10);
    ASSERT_TRUE(Start({strMovie}));
    CBrivoDoc* pDoc = Active();
    pDoc->GetDocObj()->AnnounceChange(QStringLiteral("Stage size"), true, 0);
    pDoc->GetDocObj()->EditSettings().m_stageSize = CDoublePoint(777, 200);
    ASSERT_TRUE(m_pApp->OnFileSave(pDoc));
    ASSERT_FALSE(pDoc->IsModified());
    pDoc->Undo();
    EXPECT_TRUE(pDoc->IsModified());
    const size_t nMessages = m_messages.m_aMessages.size();
    m_messages.m_nAnswer = IDCANCEL;
    m_pApp->OnFileClose(pDoc);
    ASSERT_EQ(m_messages.m_aMessages.size(), nMessages + 1);
    EXPECT_TRUE(m_messages.m_aMessages.back().contains(QStringLiteral("walk")));
    ASSERT_EQ(Active(), pDoc); // Cancel keeps it open, as it is
    pDoc->Redo();
    EXPECT_FALSE(pDoc->IsModified());
    EXPECT_EQ(pDoc->GetDocObj()->GetSettings().m_stageSize, CDoublePoint(777, 200));
}

TEST_F(BrivoAppTest, BackupsWarnAndAreNeverSavedOver)
{
    const QString strBackup = WriteMovie(Path("old.bzk"), 250, 0x30);
    ASSERT_TRUE(Start());
    ASSERT_NE(m_pApp->OpenDocumentFile(strBackup), nullptr);
    ASSERT_EQ(m_messages.m_aMessages.size(), 1u);
    EXPECT_TRUE(m_messages.m_aMessages[0].contains(QStringLiteral("backup")));
    EXPECT_TRUE(m_pApp->GetRecentFileList().GetAt(0).isEmpty()); // backups stay out of the list
    m_strSaveAnswer = Path("new.bzm");
    EXPECT_TRUE(m_pApp->OnFileSave(Active()));
    EXPECT_TRUE(m_aProposed.last().isEmpty()); // the backup's name is not offered
    EXPECT_EQ(Active()->GetPathName(), Path("new.bzm"));
}

TEST_F(BrivoAppTest, ModifiedMovieAsksBeforeClosing)
{
    ASSERT_TRUE(Start());
    Active()->SetModifiedFlag(true);
    m_messages.m_nAnswer = IDCANCEL;
    EXPECT_FALSE(Frame()->close());
    EXPECT_TRUE(Frame()->isVisible());
    ASSERT_EQ(m_messages.m_aMessages.size(), 1u);
    EXPECT_TRUE(m_messages.m_aMessages[0].contains(QStringLiteral("Movie1")));
    m_messages.m_nAnswer = IDYES;
    m_strSaveAnswer = Path("kept.bzm");
    EXPECT_TRUE(Frame()->close());
    EXPECT_TRUE(QFile::exists(Path("kept.bzm")));
}

TEST_F(BrivoAppTest, CloseReplacesTheLastMovieWithANewOne)
{
    const QString strMovie = WriteMovie(Path("c.bzm"), 300, 0x50);
    ASSERT_TRUE(Start({strMovie}));
    Active()->SetModifiedFlag(true);
    m_messages.m_nAnswer = IDNO;
    ASSERT_TRUE(Frame()->SendCommand(ID_FILE_CLOSE));
    EXPECT_EQ(m_pApp->GetDocTemplate().GetDocumentCount(), 1);
    EXPECT_TRUE(Active()->GetPathName().isEmpty());
    EXPECT_FALSE(Active()->IsModified());
}

// File > New beside a new movie not yet changed makes a second movie; the empty movie under the start
// page is the only one a new movie takes the place of. Closing the last movie leaves one fresh movie.
TEST_F(BrivoAppTest, FileNewBesideANewMovieMakesAnotherOne)
{
    ASSERT_TRUE(Start());
    BrivoDocTemplate& docs = m_pApp->GetDocTemplate();
    CBrivoDoc* pFirst = Active();
    ASSERT_FALSE(pFirst->IsModified());
    ASSERT_GT(pFirst->GetDocObj()->GetChildCount(), 0);
    m_pApp->OnFileNew();
    ASSERT_EQ(docs.GetDocumentCount(), 2);
    EXPECT_NE(Active(), pFirst);
    EXPECT_EQ(pFirst->GetTitle(), QStringLiteral("Movie1"));
    EXPECT_EQ(Active()->GetTitle(), QStringLiteral("Movie2"));
    SetStartupScreenEnabled(false);
    ASSERT_TRUE(Frame()->SendCommand(ID_FILE_CLOSE));
    ASSERT_TRUE(Frame()->SendCommand(ID_FILE_CLOSE));
    ASSERT_EQ(docs.GetDocumentCount(), 1);
    EXPECT_GT(Active()->GetDocObj()->GetChildCount(), 0);
    SetStartupScreenEnabled(true);
    ASSERT_TRUE(Frame()->SendCommand(ID_FILE_CLOSE));
    ASSERT_EQ(docs.GetDocumentCount(), 1);
    ASSERT_EQ(Active()->GetDocObj()->GetChildCount(), 0);
    m_pApp->OnFileNew();
    EXPECT_EQ(docs.GetDocumentCount(), 1);
    EXPECT_GT(Active()->GetDocObj()->GetChildCount(), 0);
}

// A new movie never takes the name of a movie already open, in whatever letter case its file is named.
TEST_F(BrivoAppTest, ANewMovieIsNotNamedLikeAnOpenMovie)
{
    const QString strSecond = WriteMovie(Path("Movie2.bzm"), 300, 0x10);
    const QString strThird = WriteMovie(Path("movie3.bzm"), 300, 0x20);
    ASSERT_TRUE(Start());
    Active()->SetModifiedFlag(true); // kept beside the movies opened
    ASSERT_NE(m_pApp->OpenDocumentFile(strSecond), nullptr);
    ASSERT_NE(m_pApp->OpenDocumentFile(strThird), nullptr);
    ASSERT_EQ(m_pApp->GetDocTemplate().GetDocumentCount(), 3);
    m_pApp->OnFileNew();
    ASSERT_EQ(m_pApp->GetDocTemplate().GetDocumentCount(), 4);
    EXPECT_EQ(Active()->GetTitle(), QStringLiteral("Movie4"));
    m_pApp->OnFileNew();
    EXPECT_EQ(Active()->GetTitle(), QStringLiteral("Movie5"));
}

// Closing one of several movies brings back the one worked on last among the others, not the one
// opened last.
TEST_F(BrivoAppTest, ClosingAMovieShowsTheOneWorkedOnLast)
{
    ASSERT_TRUE(Start({WriteMovie(Path("a.bzm"), 300, 0x10)}));
    CBrivoDoc* pA = Active();
    CBrivoDoc* pB = m_pApp->OpenDocumentFile(WriteMovie(Path("b.bzm"), 300, 0x20));
    CBrivoDoc* pC = m_pApp->OpenDocumentFile(WriteMovie(Path("c.bzm"), 300, 0x30));
    ASSERT_TRUE(pA && pB && pC);
    ASSERT_EQ(m_pApp->GetDocTemplate().GetDocumentCount(), 3);
    m_pApp->ActivateDocument(pA, true);
    m_pApp->ActivateDocument(pC, true);
    ASSERT_TRUE(Frame()->SendCommand(ID_FILE_CLOSE));
    EXPECT_EQ(Active(), pA);
    ASSERT_TRUE(Frame()->SendCommand(ID_FILE_CLOSE));
    EXPECT_EQ(Active(), pB);
}

// File > Close leaves a movie its scripts made unclosable open, and has nothing to close on the start
// page.
TEST_F(BrivoAppTest, CloseIsOffForAnUnclosableMovieAndOnTheStartPage)
{
    ASSERT_TRUE(Start({WriteMovie(Path("a.bzm"), 300, 0x10)}));
    CBrivoDoc* pA = Active();
    ASSERT_NE(m_pApp->OpenDocumentFile(WriteMovie(Path("b.bzm"), 300, 0x20)), nullptr);
    m_pApp->ActivateDocument(pA, true);
    pA->SetUnclosable(true);
    EXPECT_FALSE(Frame()->SendCommand(ID_FILE_CLOSE));
    ASSERT_EQ(m_pApp->GetDocTemplate().GetDocumentCount(), 2);
    EXPECT_EQ(Active(), pA);
    pA->SetUnclosable(false);
    ASSERT_TRUE(Frame()->SendCommand(ID_FILE_CLOSE));
    SetStartupScreenEnabled(true);
    ASSERT_TRUE(Frame()->SendCommand(ID_FILE_CLOSE));
    ASSERT_EQ(Active()->GetDocObj()->GetChildCount(), 0);
    EXPECT_FALSE(Frame()->SendCommand(ID_FILE_CLOSE));
}

// Close All closes every movie open, a new one not yet changed too: what stays is the empty movie
// under the start page, or a fresh new movie when the start page is off.
TEST_F(BrivoAppTest, CloseAllClosesANewMovieNotYetChanged)
{
    const QString strMovie = WriteMovie(Path("a.bzm"), 300, 0x50);
    for (const bool bStartPage : {true, false})
    {
        SCOPED_TRACE(bStartPage ? "start page" : "no start page");
        SetStartupScreenEnabled(bStartPage);
        if (!Frame())
        {
            ASSERT_TRUE(Start({strMovie}));
        }
        else
        {
            ASSERT_NE(m_pApp->OpenDocumentFile(strMovie), nullptr);
        }
        m_pApp->OnFileNew();
        BrivoDocTemplate& docs = m_pApp->GetDocTemplate();
        ASSERT_EQ(docs.GetDocumentCount(), 2);
        CBrivoDoc* pNew = docs.GetDocument(1);
        const QString strNewTitle = pNew->GetTitle();
        ASSERT_FALSE(pNew->IsModified());
        ASSERT_GT(pNew->GetDocObj()->GetChildCount(), 0);
        ASSERT_TRUE(Frame()->SendCommand(ID_FILE_CLOSE_ALL));
        ASSERT_EQ(docs.GetDocumentCount(), 1);
        EXPECT_TRUE(Active()->GetPathName().isEmpty());
        EXPECT_NE(Active()->GetTitle(), strNewTitle);
        EXPECT_EQ(Active()->GetDocObj()->GetChildCount() == 0, bStartPage);
    }
}

// Close Other Movies and Close All leave the movies their scripts made unclosable open, without asking
// about their changes; with only such movies shown, neither has anything to close.
TEST_F(BrivoAppTest, CloseAllAndCloseOthersLeaveUnclosableMoviesOpen)
{
    ASSERT_TRUE(Start({WriteMovie(Path("a.bzm"), 300, 0x10)}));
    CBrivoDoc* pA = Active();
    CBrivoDoc* pB = m_pApp->OpenDocumentFile(WriteMovie(Path("b.bzm"), 300, 0x20));
    CBrivoDoc* pC = m_pApp->OpenDocumentFile(WriteMovie(Path("c.bzm"), 300, 0x30));
    CBrivoDoc* pD = m_pApp->OpenDocumentFile(WriteMovie(Path("d.bzm"), 300, 0x40));
    ASSERT_TRUE(pA && pB && pC && pD);
    BrivoDocTemplate& docs = m_pApp->GetDocTemplate();
    pA->SetUnclosable(true);
    pA->SetModifiedFlag(true);
    m_pApp->ActivateDocument(pD, true);
    ASSERT_TRUE(Frame()->SendCommand(ID_FILE_CLOSE_OTHERS));
    ASSERT_EQ(docs.GetDocumentCount(), 2);
    EXPECT_EQ(docs.GetDocument(0), pA);
    EXPECT_EQ(Active(), pD);
    EXPECT_FALSE(Frame()->SendCommand(ID_FILE_CLOSE_OTHERS));

    ASSERT_TRUE(Frame()->SendCommand(ID_FILE_CLOSE_ALL));
    ASSERT_EQ(docs.GetDocumentCount(), 1);
    EXPECT_EQ(docs.GetDocument(0), pA);
    EXPECT_TRUE(pA->IsModified());
    EXPECT_TRUE(m_messages.m_aMessages.empty());
    EXPECT_FALSE(Frame()->SendCommand(ID_FILE_CLOSE_ALL));
    EXPECT_FALSE(Frame()->SendCommand(ID_FILE_CLOSE_OTHERS));
}

// Close All is judged by the first movie shown: a movie a script keeps hidden in front of it in the list
// neither withholds the command from a movie with scenes nor offers it over the empty movie under the
// start page.
TEST_F(BrivoAppTest, CloseAllLooksAtTheFirstShownMovie)
{
    ASSERT_TRUE(Start({WriteMovie(Path("a.bzm"), 300, 0x10)}));
    CBrivoDoc* pHidden = Active();
    CBrivoDoc* pShown = m_pApp->OpenDocumentFile(WriteMovie(Path("b.bzm"), 300, 0x20));
    ASSERT_NE(pShown, nullptr);
    ASSERT_EQ(m_pApp->GetDocTemplate().GetDocument(0), pHidden);
    pHidden->SetHidden(true);
    pHidden->DeleteContents();
    ASSERT_EQ(pHidden->GetDocObj()->GetChildCount(), 0);
    EXPECT_TRUE(Frame()->GetCommandState(ID_FILE_CLOSE_ALL).bEnabled);

    ASSERT_TRUE(pHidden->OpenDocument(Path("a.bzm")));
    ASSERT_GT(pHidden->GetDocObj()->GetChildCount(), 0);
    pShown->DeleteContents();
    EXPECT_FALSE(Frame()->GetCommandState(ID_FILE_CLOSE_ALL).bEnabled);
}

TEST_F(BrivoAppTest, UndoAndRedoRunFromTheMenu)
{
    ASSERT_TRUE(Start());
    CBrivoDoc* pDoc = Active();
    Frame()->UpdateCommandStates();
    EXPECT_FALSE(Frame()->FindCommand(ID_EDIT_UNDO)->isEnabled());
    CDocObj* pMovie = pDoc->GetDocObj();
    pMovie->AnnounceChange(QStringLiteral("Stage size"), true, 0);
    pMovie->EditSettings().m_stageSize = CDoublePoint(999, 200);
    EXPECT_TRUE(pDoc->IsModified());
    ASSERT_TRUE(Frame()->SendCommand(ID_EDIT_UNDO));
    EXPECT_DOUBLE_EQ(pDoc->GetDocObj()->GetSettings().m_stageSize.x, 560);
    EXPECT_FALSE(Frame()->FindCommand(ID_EDIT_UNDO)->isEnabled() && !pDoc->CanUndo());
    ASSERT_TRUE(Frame()->SendCommand(ID_EDIT_REDO));
    EXPECT_DOUBLE_EQ(pDoc->GetDocObj()->GetSettings().m_stageSize.x, 999);
}

TEST_F(BrivoAppTest, RecentEntryThatNoLongerOpensLeavesTheList)
{
    const QString strGone = Path("gone.bzm");
    Profile::WriteString(QStringLiteral("Recent File List"), QStringLiteral("File1"), strGone);
    ASSERT_TRUE(Start());
    EXPECT_EQ(m_pApp->GetRecentFileList().GetAt(0), strGone);
    EXPECT_TRUE(Frame()->FindCommand(ID_FILE_MRU_FIRST)->isVisible());
    ASSERT_TRUE(Frame()->SendCommand(ID_FILE_MRU_FIRST));
    EXPECT_TRUE(m_pApp->GetRecentFileList().GetAt(0).isEmpty());
    EXPECT_FALSE(Frame()->FindCommand(ID_FILE_MRU_FIRST)->isVisible());
}

// An entry further down either list that no longer opens is the one that leaves it, though opening a
// project first moves it to the front; the entries above it stay in their order.
TEST_F(BrivoAppTest, AFailedRecentEntryBelowTheFirstLeavesTheListAndOnlyIt)
{
    ASSERT_TRUE(Start());
    struct SCase
    {
        bool bProjects;
        int nFirstCommand;
        const char* pszKept;
        const char* pszGone;
    };
    const SCase kCases[] = {
        {false, ID_FILE_MRU_FIRST, "kept.bzm", "gone.bzm"},
        {true, 33461, "kept.bzp", "gone.bzp"},
    };
    for (const SCase& c : kCases)
    {
        SCOPED_TRACE(c.pszGone);
        CXRecentFileList& list = c.bProjects ? m_pApp->GetRecentProjectList() : m_pApp->GetRecentFileList();
        while (!list.GetAt(0).isEmpty())
        {
            list.Remove(0);
        }
        list.Add(Path(c.pszGone));
        list.Add(Path(c.pszKept));
        Frame()->RebuildRecentMenu();
        m_messages.m_nAnswer = IDOK;
        ASSERT_TRUE(Frame()->SendCommand(c.nFirstCommand + 1));
        EXPECT_EQ(list.GetAt(0), Path(c.pszKept));
        EXPECT_TRUE(list.GetAt(1).isEmpty());
        EXPECT_TRUE(Frame()->FindCommand(c.nFirstCommand)->isVisible());
        EXPECT_FALSE(Frame()->FindCommand(c.nFirstCommand + 1)->isVisible());
    }
}

TEST_F(BrivoAppTest, ProjectOpensTheMovieItNames)
{
    QDir(m_dir.path()).mkpath(QStringLiteral("sub"));
    const QString strMovie = WriteMovie(Path("sub/inner.bzm"), 333, 0x60);
    QFile project(Path("show.bzp"));
    ASSERT_TRUE(project.open(QIODevice::WriteOnly | QIODevice::Text));
    QTextStream(&project) << "title=Show\nopen=sub/inner.bzm\n";
    project.close();
    ASSERT_TRUE(Start());
    CBrivoDoc* pDoc = m_pApp->OpenDocumentFile(Path("show.bzp"));
    ASSERT_NE(pDoc, nullptr);
    EXPECT_EQ(pDoc->GetPathName(), strMovie);
    EXPECT_EQ(m_pApp->GetRecentProjectList().GetAt(0), Path("show.bzp"));
}

// The user opened the project, so a project that cannot open names itself, with the movie it was to
// open when that is what is missing; no movie opens in its place.
TEST_F(BrivoAppTest, AProjectThatCannotOpenIsNamedInItsError)
{
    WriteMovie(Path("lost.bzm"), 320, 0x30); // beside a project that does not exist
    QFile project(Path("show.bzp"));
    ASSERT_TRUE(project.open(QIODevice::WriteOnly | QIODevice::Text));
    QTextStream(&project) << "open=sub/missing.bzm\n";
    project.close();
    ASSERT_TRUE(Start());
    struct SCase
    {
        const char* pszProject;
        QStringList aNamed;
    };
    const SCase kCases[] = {
        {"show.bzp", {Path("show.bzp"), Path("sub/missing.bzm")}},
        {"lost.bzp", {Path("lost.bzp"), QStringLiteral("no such file")}},
    };
    for (const SCase& c : kCases)
    {
        SCOPED_TRACE(c.pszProject);
        m_messages.m_aMessages.clear();
        EXPECT_EQ(m_pApp->OpenDocumentFile(Path(c.pszProject)), nullptr);
        ASSERT_EQ(m_messages.m_aMessages.size(), 1u);
        const QString& strMessage = m_messages.m_aMessages[0];
        EXPECT_TRUE(strMessage.contains(QStringLiteral("The project"))) << strMessage.toStdString();
        for (const QString& strNamed : c.aNamed)
        {
            EXPECT_TRUE(strMessage.contains(strNamed)) << strMessage.toStdString();
        }
        EXPECT_TRUE(Active()->GetPathName().isEmpty());
    }
    EXPECT_EQ(m_pApp->GetDocTemplate().GetDocumentCount(), 1);
}

// A movie file that holds no scene (only its library) opens as a movie of its own, with an empty first
// scene and its tab, and the next file opened beside it does not take its place.
TEST_F(BrivoAppTest, AMovieWithoutAnySceneOpensWithAnEmptyScene)
{
    const QString strBare = Path("bare.bzm");
    {
        CBrivoDoc doc;
        doc.GetDocObj()->EditSettings().m_stageSize = CDoublePoint(222, 111);
        ASSERT_TRUE(doc.SaveDocument(strBare));
        ASSERT_EQ(doc.GetDocObj()->GetChildCount(), 0);
    }
    const QString strOther = WriteMovie(Path("other.bzm"), 300, 0x20);
    ASSERT_TRUE(Start());
    CBrivoDoc* pBare = m_pApp->OpenDocumentFile(strBare);
    ASSERT_NE(pBare, nullptr);
    EXPECT_EQ(pBare->GetDocObj()->GetChildCount(), 1);
    EXPECT_EQ(pBare->GetDocObj()->GetSettings().m_stageSize.x, 222);
    EXPECT_FALSE(pBare->IsModified());
    CBrivoDoc* pOther = m_pApp->OpenDocumentFile(strOther);
    ASSERT_NE(pOther, nullptr);
    EXPECT_NE(pOther, pBare);
    EXPECT_EQ(m_pApp->GetDocTemplate().GetDocumentCount(), 2);
    EXPECT_EQ(pBare->GetPathName(), strBare);
    auto* pTabs = Frame()->GetStatusBar()->GetDocumentTabs();
    ASSERT_NE(pTabs, nullptr);
    EXPECT_EQ(pTabs->count(), 2);
}

TEST_F(BrivoAppTest, SecondStartHandsItsFileToTheFirst)
{
    const QString strMovie = WriteMovie(Path("h.bzm"), 480, 0x70);
    ASSERT_TRUE(Start());
    CSingleInstance second(m_dir.filePath(QStringLiteral("instance")));
    EXPECT_FALSE(second.Start(JoinCommandLine({QStringLiteral("brivozanth"), strMovie})));
    ASSERT_TRUE(WaitFor([&] { return Active() && Active()->GetPathName() == strMovie; }));
}

// A dialog open in the running instance keeps its movie: the handed-over file opens once it has closed.
TEST_F(BrivoAppTest, SecondStartWaitsForAnOpenDialogBeforeOpeningItsFile)
{
    const QString strMovie = WriteMovie(Path("d.bzm"), 480, 0x70);
    ASSERT_TRUE(Start());
    const QString strBefore = Active()->GetPathName();
    CSingleInstance second(m_dir.filePath(QStringLiteral("instance")));
    bool bStepRan = false;
    WhenModalOpens(
        [&](QWidget* pModal)
        {
            bStepRan = true;
            EXPECT_FALSE(second.Start(JoinCommandLine({QStringLiteral("brivozanth"), strMovie})));
            EXPECT_TRUE(WaitFor([&] { return m_pApp->GetSingleInstance()->GetLastHandover() == strMovie; }));
            EXPECT_EQ(m_pApp->GetPendingHandovers().join(u'|'), strMovie);
            EXPECT_EQ(Active()->GetPathName(), strBefore);
            static_cast<QDialog*>(pModal)->reject();
        });
    QDialog dlg(Frame());
    dlg.exec();
    EXPECT_TRUE(bStepRan);
    ASSERT_TRUE(WaitFor([&] { return Active() && Active()->GetPathName() == strMovie; }));
    EXPECT_TRUE(m_pApp->GetPendingHandovers().isEmpty());
}

namespace
{
// The program with steps of its own: one just before its main window is made (where a warning of the
// start lets other events in), and opens that let events in as a long load does between its progress
// reports.
class CBrivoAppWithSteps : public CBrivoApp
{
public:
    std::function<void()> m_fnBeforeMainWindow;
    bool m_bSlowOpens = false;
    int m_nOpenDepth = 0;
    int m_nDeepestOpen = 0;
    QStringList m_aOpened;

    QWidget* CreateMainWindow() override
    {
        if (m_fnBeforeMainWindow)
        {
            m_fnBeforeMainWindow();
        }
        return CBrivoApp::CreateMainWindow();
    }
    CBrivoDoc* OpenDocumentFile(const QString& strPath) override
    {
        m_nDeepestOpen = std::max(m_nDeepestOpen, ++m_nOpenDepth);
        m_aOpened.append(strPath);
        if (m_bSlowOpens)
        {
            QElapsedTimer timer;
            timer.start();
            while (timer.elapsed() < 400)
            {
                QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers, 20);
            }
        }
        CBrivoDoc* pDoc = CBrivoApp::OpenDocumentFile(strPath);
        --m_nOpenDepth;
        return pDoc;
    }
};

// The fixture's program replaced by one with steps of its own, under the same single-instance name.
CBrivoAppWithSteps* UseAppWithSteps(std::unique_ptr<CBrivoApp>& pApp, const QString& strInstanceName)
{
    pApp.reset();
    auto* pWithSteps = new CBrivoAppWithSteps;
    pApp.reset(pWithSteps);
    pApp->SetSingleInstanceName(strInstanceName);
    pApp->SetFilePrompt([](bool, const QString&) { return QString(); });
    return pWithSteps;
}

// Closes the program's window and ends the run; a new program object stands ready for the next start,
// on the same settings.
void EndAndRenew(std::unique_ptr<CBrivoApp>& pApp, const QString& strInstanceName)
{
    ASSERT_TRUE(pApp->GetMainFrame()->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    pApp->ExitInstance();
    pApp = std::make_unique<CBrivoApp>();
    pApp->SetSingleInstanceName(strInstanceName);
    pApp->SetFilePrompt([](bool, const QString&) { return QString(); });
}
} // namespace

// A later start while the program is still starting (a warning of the start is open before the main
// window is there): its file opens once the main window is shown, instead of being dropped.
TEST_F(BrivoAppTest, AFileHandedOverWhileTheProgramStartsOpensOnceItsWindowIsShown)
{
    const QString strMovie = WriteMovie(Path("s.bzm"), 480, 0x70);
    const QString strName = m_dir.filePath(QStringLiteral("instance"));
    CBrivoAppWithSteps* pApp = UseAppWithSteps(m_pApp, strName);
    CSingleInstance second(strName);
    pApp->m_fnBeforeMainWindow = [&]
    {
        EXPECT_FALSE(second.Start(JoinCommandLine({QStringLiteral("brivozanth"), strMovie})));
        EXPECT_TRUE(WaitFor([&] { return m_pApp->GetSingleInstance()->GetLastHandover() == strMovie; }));
    };
    ASSERT_TRUE(Start());
    ASSERT_NE(Active(), nullptr);
    EXPECT_EQ(Active()->GetPathName(), strMovie);
    EXPECT_TRUE(m_pApp->GetPendingHandovers().isEmpty());
}

// Files handed over while a dialog was open open one after the other once it has closed, in the order
// they came, even where opening one lets events in as a long load does: the next is never opened inside
// the load of the one before.
TEST_F(BrivoAppTest, HandedOverFilesOpenOneAfterTheOtherWhileALoadLetsEventsIn)
{
    const QString strFirst = WriteMovie(Path("one.bzm"), 480, 0x70);
    const QString strSecond = WriteMovie(Path("two.bzm"), 480, 0x80);
    const QString strName = m_dir.filePath(QStringLiteral("instance"));
    CBrivoAppWithSteps* pApp = UseAppWithSteps(m_pApp, strName);
    ASSERT_TRUE(Start());
    pApp->m_bSlowOpens = true;
    pApp->m_aOpened.clear();
    WhenModalOpens(
        [&](QWidget* pModal)
        {
            for (const QString& strMovie : {strFirst, strSecond})
            {
                CSingleInstance later(strName);
                EXPECT_FALSE(later.Start(JoinCommandLine({QStringLiteral("brivozanth"), strMovie})));
                EXPECT_TRUE(
                    WaitFor([&] { return m_pApp->GetSingleInstance()->GetLastHandover() == strMovie; }));
            }
            EXPECT_EQ(m_pApp->GetPendingHandovers(), QStringList({strFirst, strSecond}));
            static_cast<QDialog*>(pModal)->reject();
        });
    QDialog dlg(Frame());
    dlg.exec();
    ASSERT_TRUE(WaitFor([&] { return pApp->m_aOpened.size() == 2 && pApp->m_nOpenDepth == 0; }));
    EXPECT_EQ(pApp->m_aOpened, QStringList({strFirst, strSecond}));
    EXPECT_EQ(pApp->m_nDeepestOpen, 1);
    EXPECT_EQ(Active()->GetPathName(), strSecond);
}

// A program whose main window has closed is ending: a start then runs on its own instead of handing
// its file to it, where nothing would open it any more.
TEST_F(BrivoAppTest, OnceTheMainWindowHasClosedALaterStartRunsOnItsOwn)
{
    const QString strMovie = WriteMovie(Path("late.bzm"), 480, 0x70);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Frame()->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    CSingleInstance later(m_dir.filePath(QStringLiteral("instance")));
    EXPECT_TRUE(later.Start(JoinCommandLine({QStringLiteral("brivozanth"), strMovie})));
    EXPECT_TRUE(later.IsFirstInstance());
}

// With "Log changes" on, every change writes the whole movie: each start says so.
TEST_F(BrivoAppTest, EachStartSaysThatChangesAreLoggedWhileThatOptionIsOn)
{
    const QString strNote = QStringLiteral("You have the log changes option enabled. This will affect "
                                           "performance.\nChoose Tools->Preferences->Editing from the "
                                           "main menu to change this option.");
    for (const bool bLog : {false, true})
    {
        SCOPED_TRACE(bLog ? "log on" : "log off");
        SetOption(OPT_ALWAYS_SAVE_LOG, bLog ? 1 : 0);
        m_messages.m_aMessages.clear();
        ASSERT_TRUE(Start());
        EXPECT_EQ(std::count(m_messages.m_aMessages.begin(), m_messages.m_aMessages.end(), strNote),
                  bLog ? 1 : 0);
        EndAndRenew(m_pApp, m_dir.filePath(QStringLiteral("instance")));
    }
    SetOption(OPT_ALWAYS_SAVE_LOG, 0);
}

TEST_F(BrivoAppTest, SecondStartRestoresAMinimisedWindowToItsFormerState)
{
    const QString strMovie = WriteMovie(Path("m.bzm"), 480, 0x70);
    ASSERT_TRUE(Start());
    CSingleInstance second(m_dir.filePath(QStringLiteral("instance")));
    for (bool bMaximised : {true, false})
    {
        SCOPED_TRACE(bMaximised ? "maximised" : "normal");
        if (bMaximised)
        {
            Frame()->showMaximized();
        }
        else
        {
            Frame()->showNormal();
        }
        Frame()->setWindowState(Frame()->windowState() | Qt::WindowMinimized);
        ASSERT_TRUE(Frame()->isMinimized());
        EXPECT_FALSE(second.Start(JoinCommandLine({QStringLiteral("brivozanth"), strMovie})));
        ASSERT_TRUE(WaitFor([&] { return !Frame()->isMinimized(); }));
        EXPECT_EQ(Frame()->isMaximized(), bMaximised);
        EXPECT_TRUE(Frame()->isVisible());
    }
}

TEST_F(BrivoAppTest, ClosingKeepsTheWindowLayoutForTheNextStart)
{
    ASSERT_TRUE(Start());
    EXPECT_TRUE(m_pApp->IsFreshWorkspace());
    Frame()->showNormal();
    Frame()->resize(900, 650);
    EndAndRenew(m_pApp, m_dir.filePath(QStringLiteral("instance")));
    ASSERT_TRUE(Start());
    EXPECT_FALSE(m_pApp->IsFreshWorkspace());
    EXPECT_FALSE(CXWinApp::IsSavingStateSet());
}

// The runs of one user share the program's temporary folder: the last one to end empties it, and one
// that ends while another run still uses it leaves the files there.
TEST_F(BrivoAppTest, OnlyTheLastRunToEndEmptiesTheTemporaryFolder)
{
    for (const bool bOtherRun : {true, false})
    {
        SCOPED_TRACE(bOtherRun ? "another run goes on" : "the last run ends");
        ASSERT_TRUE(Start());
        const QString strFile =
            CFileSpec(CFileSpec::FS_PROGRAM_TEMP).GetFullPath() + QStringLiteral("test.swf");
        QFile file(strFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        auto pOther = bOtherRun ? std::make_unique<CProgramTempUse>() : nullptr;
        ASSERT_TRUE(Frame()->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_pApp->ExitInstance();
        EXPECT_EQ(QFile::exists(strFile), bOtherRun);
        pOther.reset();
        m_pApp = std::make_unique<CBrivoApp>();
        m_pApp->SetSingleInstanceName(m_dir.filePath(QStringLiteral("instance")));
        m_pApp->SetFilePrompt([](bool, const QString&) { return QString(); });
    }
}

// Both when the program is ended from outside (which writes only the end settings) and after Exit.
TEST_F(BrivoAppTest, TheRecentlyUsedColoursAreOfferedAgainAfterARestart)
{
    ASSERT_TRUE(Start());
    for (const bool bExit : {false, true})
    {
        SCOPED_TRACE(bExit ? "exit" : "ended from outside");
        const uint32_t nFirst = bExit ? 0x0080FFu : 0x00FF80u;
        AddRecentColour(nFirst, 255);
        AddRecentColour(0x123456u, 128);
        if (bExit)
        {
            ASSERT_TRUE(Frame()->close());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            m_pApp->ExitInstance();
        }
        else
        {
            m_pApp->WriteEndSettings();
        }
        // The next start reads the list from the profile again.
        ResetRecentColours();
        ASSERT_GE(GetRecentColourCount(), 2);
        EXPECT_EQ(GetRecentColour(0), 0x123456u);
        EXPECT_EQ(GetRecentAlpha(0), 128);
        EXPECT_EQ(GetRecentColour(1), nFirst);
        EXPECT_EQ(GetRecentAlpha(1), 255);
    }
}

TEST_F(BrivoAppTest, ImageWorkIsReportedInTheStatusBar)
{
    ASSERT_TRUE(Start());
    ShowImageStatus(QStringLiteral("Compressing sky.png..."));
    // The message pane of the status bar, beside the movie tabs.
    EXPECT_EQ(Frame()->GetStatusBar()->GetPaneText(0), QStringLiteral("Compressing sky.png..."));
}

// File > Open of a SWF movie imports it into a movie named after it, asking under the caption "Open";
// the movie takes no path, so Save never writes over the SWF. A file that cannot be read opens nothing
// and says why.
TEST_F(BrivoAppTest, OpeningASwfImportsItIntoAMovieNamedAfterIt)
{
    ASSERT_TRUE(Start());
    const QString strSwf = Path("sprites.swf");
    ASSERT_TRUE(QFile::copy(QStringLiteral(BZ_SOURCE_DIR "/tests/data/player/sprites.swf"), strSwf));
    QString strCaption;
    WhenModalOpens(
        [&strCaption](QWidget* pModal)
        {
            strCaption = pModal->windowTitle();
            QMetaObject::invokeMethod(pModal, "accept");
        });
    CBrivoDoc* pDoc = m_pApp->OpenDocumentFile(strSwf);
    ASSERT_NE(pDoc, nullptr);
    EXPECT_EQ(strCaption, QStringLiteral("Open"));
    EXPECT_EQ(Active(), pDoc);
    EXPECT_EQ(pDoc->GetTitle(), QStringLiteral("sprites"));
    EXPECT_TRUE(pDoc->GetPathName().isEmpty());
    const CBrivoObj* pScene = pDoc->GetDocObj()->GetChildren().GetHead();
    ASSERT_NE(pScene, nullptr);
    EXPECT_GT(pScene->GetChildCount(), 0);

    const QString strBroken = Path("broken.swf");
    QFile broken(strBroken);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("FWS\x06not a movie at all");
    broken.close();
    const size_t nMessages = m_messages.m_aMessages.size();
    const size_t nDocs = m_pApp->GetOpenDocuments(CBrivoApp::DOC_ORDER_OPENED).size();
    EXPECT_EQ(m_pApp->OpenDocumentFile(strBroken), nullptr);
    ASSERT_EQ(m_messages.m_aMessages.size(), nMessages + 1);
    EXPECT_TRUE(m_messages.m_aMessages.back().contains(QStringLiteral("broken.swf")));
    EXPECT_EQ(m_pApp->GetOpenDocuments(CBrivoApp::DOC_ORDER_OPENED).size(), nDocs);
    EXPECT_EQ(Active(), pDoc);
    // The imported movie holds what the SWF brought: a movie opened next comes beside it.
    CBrivoDoc* pNext = m_pApp->OpenDocumentFile(WriteMovie(Path("next.bzm"), 300, 0x20));
    ASSERT_NE(pNext, nullptr);
    EXPECT_NE(pNext, pDoc);
    EXPECT_EQ(m_pApp->GetOpenDocuments(CBrivoApp::DOC_ORDER_OPENED).size(), nDocs + 1);
    EXPECT_EQ(pDoc->GetTitle(), QStringLiteral("sprites"));
}

// A movie from elsewhere with misbehaving stored scripts: opened in the window it asks first. Allowed,
// its scripts run within the bounds of their run, write only beside the movie and report where they
// stopped; the answer is kept for the file. Refused, they stay in the movie and nothing runs.
TEST_F(BrivoAppTest, AMovieFromElsewhereAsksBeforeItsScriptsRun)
{
    SKVRunLimits small;
    small.nMaxWork = 20000;
    small.nMaxBytes = int64_t(1) << 20;
    const SKVRunLimits previous = SetKVRunLimits(small);
    for (const char* psz : {"yes", "no", "outside"})
    {
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(QLatin1String(psz)));
    }
    const bztest::SHostileMovie yes = bztest::WriteHostileMovie(Path("yes"), Path("outside"));
    const bztest::SHostileMovie no = bztest::WriteHostileMovie(Path("no"), Path("outside"));
    ASSERT_TRUE(Start());
    const QString strQuestion = QStringLiteral("This movie contains scripts that run when it is opened");
    auto questions = [&]
    {
        return std::count_if(m_messages.m_aMessages.begin(), m_messages.m_aMessages.end(),
                             [&](const QString& s) { return s.contains(strQuestion); });
    };
    bztest::CCapturedScriptErrors errors;
    m_messages.m_nAnswer = IDYES;
    CBrivoDoc* pYes = m_pApp->OpenDocumentFile(yes.strMovie);
    ASSERT_NE(pYes, nullptr);
    EXPECT_EQ(questions(), 1);
    EXPECT_TRUE(QFile::exists(yes.strInside));
    EXPECT_FALSE(QFile::exists(yes.strOutside));
    const QString strErrors = errors.aLines.join(u'\n');
    EXPECT_TRUE(strErrors.contains(QStringLiteral("more work than one script may do")))
        << strErrors.toStdString();
    EXPECT_TRUE(strErrors.contains(QStringLiteral("passed 1 MB"))) << strErrors.toStdString();
    // Closed without saving and opened again, the file is not asked about again.
    m_messages.m_nAnswer = IDNO;
    ASSERT_TRUE(Frame()->SendCommand(ID_FILE_CLOSE));
    QFile::remove(yes.strInside);
    ASSERT_NE(m_pApp->OpenDocumentFile(yes.strMovie), nullptr);
    EXPECT_EQ(questions(), 1);
    EXPECT_TRUE(QFile::exists(yes.strInside));

    m_messages.m_nAnswer = IDNO;
    CBrivoDoc* pNo = m_pApp->OpenDocumentFile(no.strMovie);
    ASSERT_NE(pNo, nullptr);
    EXPECT_EQ(questions(), 2);
    EXPECT_FALSE(QFile::exists(no.strInside));
    EXPECT_EQ(pNo->GetDocObj()->GetSettings().m_aPendingAfterOpenScripts.size(), 1u);
    EXPECT_FALSE(QFile::exists(no.strOutside));
    SetKVRunLimits(previous);
}

// Each kind of file keeps its own folder in the import prompts, at first the documents folder, not the
// movie's; no name is filled in, so Enter does not import the movie itself. Importing to the stage or
// into the library shares the kind's folder.
TEST_F(BrivoAppTest, ImportPromptsKeepAFolderPerKindOfFile)
{
    const QString strMovie = WriteMovie(Path("movie.bzm"), 300, 0x10);
    ASSERT_TRUE(QDir().mkpath(Path("pictures")) && QDir().mkpath(Path("texts")));
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(BZ_SOURCE_DIR "/tests/data/images/rgb.png"), Path("pictures/rgb.png")));
    {
        QFile text(Path("texts/lines.txt"));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("a line\n");
    }
    ASSERT_TRUE(Start({strMovie}));
    const QString strDocuments = GetDefaultFileDialogFolder();
    struct SCase
    {
        int nCommand;
        QString strFolder; // where the prompt must open
        QString strChoose; // the file chosen in it, or none: Cancel
    };
    const SCase aCases[] = {
        {33180, strDocuments, Path("pictures/rgb.png")}, // image to the stage
        {33539, strDocuments, Path("texts/lines.txt")},  // text: a folder of its own
        {33179, Path("pictures"), QString()},            // image into the library
        {33534, Path("texts"), QString()},
        {33180, Path("pictures"), QString()}, // Cancel kept the folder
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.nCommand);
        bool bSeen = false;
        WhenModalOpens(
            [&](QWidget* pModal)
            {
                auto* p = qobject_cast<QFileDialog*>(pModal);
                ASSERT_NE(p, nullptr);
                bSeen = true;
                auto* pEdit = p->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                ASSERT_NE(pEdit, nullptr);
                EXPECT_TRUE(pEdit->text().isEmpty());
                EXPECT_EQ(QDir(p->directory()).absolutePath().toStdString(),
                          QDir(c.strFolder).absolutePath().toStdString());
                if (c.strChoose.isEmpty())
                {
                    p->reject();
                    return;
                }
                // Typed in full: a selection made in the list is lost when the name box has the keys.
                pEdit->setText(c.strChoose);
                QMetaObject::invokeMethod(p, "accept", Qt::DirectConnection);
                if (p->isVisible())
                {
                    ADD_FAILURE() << "the prompt stayed open";
                    p->reject();
                }
            });
        ASSERT_TRUE(Frame()->SendCommand(c.nCommand));
        EXPECT_TRUE(bSeen);
    }
}
