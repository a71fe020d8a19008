// A program that crashes on purpose with a changed movie open: the report is appended to the log and a
// rescued copy is written, the copy opens, the movie's own file stays as it was. A program ended from
// outside (SIGTERM, SIGHUP, SIGINT, its display gone) rescues its changed movies the same way and keeps
// its settings, but leaves no crash report: nothing crashed.
#include "app/CrashHandler.h"

#include <csignal>
#include <cstdlib>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>
#include <unistd.h>

#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "model/MovieSettings.h"

namespace
{
QByteArray ReadAll(const QString& strPath)
{
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opens the movie, changes it and crashes with the signal; never returns.
[[noreturn]] void CrashWithChangedMovie(const QString& strMovie, const QString& strFolder, int nSignal)
{
    CBrivoDoc doc;
    if (!doc.OpenDocument(strMovie))
    {
        std::_Exit(3);
    }
    doc.GetDocObj()->EditSettings().m_stageSize = CDoublePoint(777, 200);
    doc.SetModifiedFlag(true);
    crashhandler::Install(strFolder, [&doc](const QString& strRescue)
                          { crashhandler::RescueMovies({&doc}, strRescue); });
    std::raise(nSignal);
    std::_Exit(4); // not reached: the handler ends the process with the signal
}

void Mark(const QString& strFolder, const char* pszWhat)
{
    QFile mark(QDir(strFolder).filePath(QStringLiteral("%1-%2").arg(QLatin1String(pszWhat)).arg(getpid())));
    (void)mark.open(QIODevice::WriteOnly);
}

// Opens the movie, changes it unless told not to, and installs the handler, whose rescue and settings
// leave marks naming the process that ran them; the process leaves its own mark.
void OpenAndInstall(CBrivoDoc& doc, const QString& strMovie, const QString& strFolder, bool bChange)
{
    if (!doc.OpenDocument(strMovie))
    {
        std::_Exit(3);
    }
    if (bChange)
    {
        doc.GetDocObj()->EditSettings().m_stageSize = CDoublePoint(888, 200);
        doc.SetModifiedFlag(true);
    }
    crashhandler::Install(
        strFolder,
        [&doc](const QString& strRescue)
        {
            crashhandler::RescueMovies({&doc}, strRescue);
            Mark(strRescue, "saved-by");
        },
        [strFolder] { Mark(strFolder, "settings-by"); });
    Mark(strFolder, "process");
}

// Opens the movie, changes it unless told not to, and is sent the signal, then runs its event loop or,
// with bBusy, never returns to it; never returns.
[[noreturn]] void EndWithChangedMovie(const QString& strMovie, const QString& strFolder, int nSignal,
                                      bool bBusy, bool bChange = true)
{
    // Started as from a desktop, whatever the test runner ignores.
    signal(nSignal, SIG_DFL);
    CBrivoDoc doc;
    OpenAndInstall(doc, strMovie, strFolder, bChange);
    kill(getpid(), nSignal);
    if (bBusy)
    {
        for (int i = 0; i < 30; ++i)
        {
            sleep(1);
        }
    }
    else
    {
        QEventLoop loop;
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    std::_Exit(4); // not reached: the handler ends the process with the signal
}

// Opens the movie, changes it and loses its display: the platform says so and ends the program at once,
// as Qt does.
[[noreturn]] void LoseDisplayWithChangedMovie(const QString& strMovie, const QString& strFolder)
{
    CBrivoDoc doc;
    OpenAndInstall(doc, strMovie, strFolder, true);
    qWarning("Some other warning");
    qWarning("The X11 connection broke (error 1). Did the X11 server die?");
    std::_Exit(1);
}

// A saved movie, and the folder for the reports and the rescued copies.
class CrashHandlerDeathTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        {
            CBrivoDoc doc;
            doc.GetDocObj()->ResetScenes();
            ASSERT_TRUE(doc.SaveDocument(m_strMovie));
        }
        m_original = ReadAll(m_strMovie);
    }

    QTemporaryDir m_dir;
    const QString m_strMovie = m_dir.filePath(QStringLiteral("story.bzm"));
    const QString m_strFolder = m_dir.filePath(QStringLiteral("crash"));
    QByteArray m_original;
};
} // namespace

// Each crash appends a report to the log "error.log" in the folder: a separator line, the program, the
// time in UTC, the build, the system, the signal, the backtrace and the rescue, ending with its end line.
TEST_F(CrashHandlerDeathTest, ReportsAreAppendedToTheLogAndTheOriginalIsUntouched)
{
    const QString strLog = QDir(m_strFolder).filePath(QStringLiteral("error.log"));
    struct
    {
        int nSignal;
        const char* pszCode;
        const char* pszCopy;
    } const cases[] = {{SIGSEGV, "Exception code: 0000000B SIGSEGV", "story (rescued).bzm"},
                       {SIGABRT, "Exception code: 00000006 SIGABRT", "story (rescued 2).bzm"}};
    int nReports = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nSignal);
        const QDateTime before = QDateTime::currentDateTimeUtc();
        EXPECT_EXIT(CrashWithChangedMovie(m_strMovie, m_strFolder, c.nSignal),
                    testing::KilledBySignal(c.nSignal), "crashed; report written to .*error.log");
        ++nReports;
        const QString strLogText = QString::fromUtf8(ReadAll(strLog));
        const QString strSeparator =
            QStringLiteral("\r\n//=====================================================\r\n");
        // The earlier report stays; the new one follows it.
        ASSERT_EQ(strLogText.count(strSeparator), nReports);
        ASSERT_EQ(strLogText.count(QStringLiteral("---End-of-Error-Report---\r\n")), nReports);
        const QString strReport = strLogText.mid(strLogText.lastIndexOf(strSeparator));
        EXPECT_TRUE(strReport.endsWith(QStringLiteral("---End-of-Error-Report---\r\n")));
        const QStringList aLines = strReport.split(QStringLiteral("\r\n"));
        ASSERT_GE(aLines.size(), 8);
        EXPECT_TRUE(aLines[2].startsWith(QStringLiteral("Fault occured in: /"))) << aLines[2].toStdString();
        EXPECT_TRUE(QFileInfo(aLines[2].mid(18)).isExecutable()) << aLines[2].toStdString();
        // "Monday, January 02, 2006 15:04:05 GMT", the time of the crash.
        ASSERT_TRUE(aLines[3].startsWith(QStringLiteral("Fault occured at: "))) << aLines[3].toStdString();
        const QDateTime at =
            QLocale::c().toDateTime(aLines[3].mid(18), QStringLiteral("dddd, MMMM dd, yyyy HH:mm:ss 'GMT'"));
        ASSERT_TRUE(at.isValid()) << aLines[3].toStdString();
        const QDateTime atUtc(at.date(), at.time(), Qt::UTC);
        EXPECT_LE(std::abs(atUtc.secsTo(before)), 60) << aLines[3].toStdString();
        EXPECT_EQ(aLines[4], QStringLiteral("Brivozanth2 Build: " BZ_VERSION));
        EXPECT_TRUE(aLines[5].startsWith(QStringLiteral("Operating System: Linux ")))
            << aLines[5].toStdString();
        EXPECT_TRUE(strReport.contains(QLatin1String(c.pszCode))) << strReport.toStdString();
        EXPECT_TRUE(strReport.contains(QStringLiteral("\r\nFault address:  ")));
        EXPECT_TRUE(strReport.contains(QStringLiteral("\r\n\r\nCall stack:\r\n")));
        EXPECT_GE(strReport.count(u'\n'), 16);
        EXPECT_TRUE(strReport.contains(QStringLiteral("Rescue finished.")));
        // The rescued copy opens with the change; the movie's file is as it was.
        CBrivoDoc rescued;
        ASSERT_TRUE(rescued.OpenDocument(QDir(m_strFolder).filePath(QLatin1String(c.pszCopy))));
        EXPECT_DOUBLE_EQ(rescued.GetDocObj()->GetSettings().m_stageSize.x, 777);
        EXPECT_EQ(ReadAll(m_strMovie), m_original);
        EXPECT_EQ(crashhandler::TakeEnding(m_strFolder), crashhandler::EEnding::ENDING_CRASHED);
        EXPECT_EQ(crashhandler::TakeEnding(m_strFolder), crashhandler::EEnding::ENDING_UNKNOWN); // read once
    }
    // The copies were written whole and renamed into place: no temporary file is left beside them.
    EXPECT_EQ(QDir(m_strFolder).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral("error.log"), QStringLiteral("story (rescued 2).bzm"),
                           QStringLiteral("story (rescued).bzm")}));
    EXPECT_EQ(crashhandler::ReportPathIn(m_strFolder), strLog);
}

// Ended from outside, the program rescues its changed movies, writes its settings and then ends with the
// signal: from its event loop, in the program itself; when it is too busy to get there, from a child
// process as at a crash, leaving the settings alone. No crash report is written.
TEST_F(CrashHandlerDeathTest, AProgramEndedFromOutsideRescuesItsChangedMoviesWithoutAReport)
{
    struct
    {
        int nSignal;
        const char* pszName;
        bool bBusy;
        bool bChanged;
    } const cases[] = {{SIGTERM, "SIGTERM", false, true},
                       {SIGHUP, "SIGHUP", false, true},
                       {SIGINT, "SIGINT", false, true},
                       {SIGTERM, "SIGTERM", true, true},
                       {SIGTERM, "SIGTERM", false, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.pszName) + (c.bBusy ? " busy" : " in the event loop") +
                     (c.bChanged ? "" : " unchanged"));
        QDir(m_strFolder).removeRecursively();
        EXPECT_EXIT(EndWithChangedMovie(m_strMovie, m_strFolder, c.nSignal, c.bBusy, c.bChanged),
                    testing::KilledBySignal(c.nSignal),
                    std::string("ended by ") + c.pszName + ".*; any changed movies are rescued into");
        EXPECT_FALSE(QFileInfo::exists(QDir(m_strFolder).filePath(QStringLiteral("error.log"))));
        const QStringList aProcess = QDir(m_strFolder).entryList({QStringLiteral("process-*")});
        ASSERT_EQ(aProcess.size(), 1);
        const QString strPid = aProcess[0].mid(8);
        // The event loop saves the copies and the settings in the ended program; a busy one has a child
        // save the copies.
        EXPECT_EQ(QDir(m_strFolder).entryList({QStringLiteral("saved-by-*")}).size(), 1);
        EXPECT_EQ(QFileInfo::exists(QDir(m_strFolder).filePath(QStringLiteral("saved-by-") + strPid)),
                  !c.bBusy);
        EXPECT_EQ(QDir(m_strFolder).entryList({QStringLiteral("settings-by-*")}),
                  c.bBusy ? QStringList() : QStringList{QStringLiteral("settings-by-") + strPid});
        const QString strCopy = QDir(m_strFolder).filePath(QStringLiteral("story (rescued).bzm"));
        EXPECT_EQ(QFileInfo::exists(strCopy), c.bChanged);
        if (c.bChanged)
        {
            CBrivoDoc rescued;
            ASSERT_TRUE(rescued.OpenDocument(strCopy));
            EXPECT_DOUBLE_EQ(rescued.GetDocObj()->GetSettings().m_stageSize.x, 888);
        }
        EXPECT_EQ(ReadAll(m_strMovie), m_original);
        // The next start learns that the program was ended, not that it crashed.
        EXPECT_EQ(crashhandler::TakeEnding(m_strFolder), crashhandler::EEnding::ENDING_FROM_OUTSIDE);
    }
}

// A program whose display is gone is ended by the platform right after its word: on that word the
// copies are saved from a child process (drawing could end the program at once) and the settings in the
// program; no report.
TEST_F(CrashHandlerDeathTest, AProgramWhoseDisplayIsGoneRescuesItsChangedMoviesBeforeItEnds)
{
    EXPECT_EXIT(LoseDisplayWithChangedMovie(m_strMovie, m_strFolder), testing::ExitedWithCode(1),
                "Some other warning.*The X11 connection broke.*the display is gone; any changed movies");
    EXPECT_FALSE(QFileInfo::exists(QDir(m_strFolder).filePath(QStringLiteral("error.log"))));
    const QStringList aProcess = QDir(m_strFolder).entryList({QStringLiteral("process-*")});
    ASSERT_EQ(aProcess.size(), 1);
    const QString strPid = aProcess[0].mid(8);
    const QStringList aSaved = QDir(m_strFolder).entryList({QStringLiteral("saved-by-*")});
    ASSERT_EQ(aSaved.size(), 1);
    EXPECT_NE(aSaved[0], QStringLiteral("saved-by-") + strPid);
    EXPECT_EQ(QDir(m_strFolder).entryList({QStringLiteral("settings-by-*")}),
              QStringList{QStringLiteral("settings-by-") + strPid});
    CBrivoDoc rescued;
    ASSERT_TRUE(rescued.OpenDocument(QDir(m_strFolder).filePath(QStringLiteral("story (rescued).bzm"))));
    EXPECT_DOUBLE_EQ(rescued.GetDocObj()->GetSettings().m_stageSize.x, 888);
    EXPECT_EQ(ReadAll(m_strMovie), m_original);
    EXPECT_EQ(crashhandler::TakeEnding(m_strFolder), crashhandler::EEnding::ENDING_FROM_OUTSIDE);
}

TEST(CrashHandler, KnowsThePlatformsWordThatTheDisplayIsGone)
{
    struct
    {
        const char* psz;
        bool bLost;
    } const cases[] = {{"The X11 connection broke (error 1). Did the X11 server die?", true},
                       {"The X11 connection broke: I/O error (code 1)", true},
                       {"The Wayland connection broke. Did the Wayland compositor die?", true},
                       {"QXcbConnection: XCB error: 3 (BadWindow), sequence: 1234", false},
                       {"Some other warning", false},
                       {"", false}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(crashhandler::IsDisplayLostMessage(QString::fromLatin1(c.psz)), c.bLost) << c.psz;
    }
}

namespace
{
QStringList s_aRecorded;
void Record(QtMsgType, const QMessageLogContext&, const QString& str)
{
    s_aRecorded << str;
}
} // namespace

// The handler passes every message on to the one before it and puts that one back when removed.
TEST(CrashHandler, MessagesStillReachTheHandlerBeforeIt)
{
    QTemporaryDir dir;
    const QtMessageHandler pfnBefore = qInstallMessageHandler(Record);
    s_aRecorded.clear();
    ASSERT_TRUE(crashhandler::Install(dir.filePath(QStringLiteral("crash")), {}));
    qWarning("first");
    crashhandler::Uninstall();
    qWarning("second");
    EXPECT_EQ(qInstallMessageHandler(pfnBefore), &Record);
    EXPECT_EQ(s_aRecorded, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
}

// A rescued copy is only a copy: the movie keeps its file, its name and its changes.
TEST_F(CrashHandlerDeathTest, ARescueLeavesTheMovieAsItWas)
{
    CBrivoDoc doc;
    ASSERT_TRUE(doc.OpenDocument(m_strMovie));
    doc.GetDocObj()->EditSettings().m_stageSize = CDoublePoint(640, 200);
    doc.SetModifiedFlag(true);
    ASSERT_TRUE(QDir().mkpath(m_strFolder));
    const QStringList aCopies = crashhandler::RescueMovies({&doc}, m_strFolder);
    ASSERT_EQ(aCopies, QStringList{QDir(m_strFolder).filePath(QStringLiteral("story (rescued).bzm"))});
    EXPECT_EQ(doc.GetPathName(), m_strMovie);
    EXPECT_EQ(doc.GetTitle(), QStringLiteral("story"));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(ReadAll(m_strMovie), m_original);
    CBrivoDoc rescued;
    ASSERT_TRUE(rescued.OpenDocument(aCopies[0]));
    EXPECT_DOUBLE_EQ(rescued.GetDocObj()->GetSettings().m_stageSize.x, 640);
}
