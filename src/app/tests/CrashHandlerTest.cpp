// A program that crashes on purpose with a changed movie open: the report and a rescued copy are
// written, the copy opens, the movie's own file stays as it was. A program that the system ends
// (SIGTERM, SIGHUP) rescues its changed movies the same way.
#include "app/CrashHandler.h"

#include <csignal>

#include <QDir>
#include <QEventLoop>
#include <QFile>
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

// Opens the movie, changes it and is sent the signal, then runs its event loop or, with bBusy, never
// returns to it; never returns. The rescue leaves a mark naming the process that saved the copies.
[[noreturn]] void EndWithChangedMovie(const QString& strMovie, const QString& strFolder, int nSignal,
                                      bool bBusy)
{
    CBrivoDoc doc;
    if (!doc.OpenDocument(strMovie))
    {
        std::_Exit(3);
    }
    doc.GetDocObj()->EditSettings().m_stageSize = CDoublePoint(888, 200);
    doc.SetModifiedFlag(true);
    crashhandler::Install(strFolder,
                          [&doc](const QString& strRescue)
                          {
                              crashhandler::RescueMovies({&doc}, strRescue);
                              QFile mark(
                                  QDir(strRescue).filePath(QStringLiteral("saved-by-%1").arg(getpid())));
                              (void)mark.open(QIODevice::WriteOnly);
                          });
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

TEST_F(CrashHandlerDeathTest, ReportAndRescuedCopyAreWrittenAndTheOriginalIsUntouched)
{
    for (int nSignal : {SIGSEGV, SIGABRT})
    {
        SCOPED_TRACE(nSignal);
        QDir(m_strFolder).removeRecursively();
        EXPECT_EXIT(CrashWithChangedMovie(m_strMovie, m_strFolder, nSignal), testing::KilledBySignal(nSignal),
                    "crashed; report written");
        // The report names the signal and carries a backtrace.
        const QStringList aReports = QDir(m_strFolder).entryList({QStringLiteral("crash-*.txt")});
        ASSERT_EQ(aReports.size(), 1);
        const QString strReport = QString::fromUtf8(ReadAll(QDir(m_strFolder).filePath(aReports[0])));
        EXPECT_TRUE(
            strReport.contains(nSignal == SIGSEGV ? QStringLiteral("SIGSEGV") : QStringLiteral("SIGABRT")));
        EXPECT_TRUE(strReport.contains(QStringLiteral("Backtrace:")));
        EXPECT_GE(strReport.count(u'\n'), 8);
        EXPECT_TRUE(strReport.contains(QStringLiteral("Rescue finished.")));
        // The rescued copy opens with the change; the movie's file is as it was.
        CBrivoDoc rescued;
        ASSERT_TRUE(rescued.OpenDocument(QDir(m_strFolder).filePath(QStringLiteral("story (rescued).bzm"))));
        EXPECT_DOUBLE_EQ(rescued.GetDocObj()->GetSettings().m_stageSize.x, 777);
        EXPECT_EQ(ReadAll(m_strMovie), m_original);
        // The copy was written whole and renamed into place: no temporary file is left beside it.
        EXPECT_EQ(QDir(m_strFolder).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                  (QStringList{aReports[0], QStringLiteral("story (rescued).bzm")}));
    }
}

// Ended by the system, the program rescues its changed movies and then ends with the signal: from its
// event loop, in the program itself; when it is too busy to get there, from a child process as at a
// crash.
TEST_F(CrashHandlerDeathTest, AProgramEndedByTheSystemRescuesItsChangedMovies)
{
    struct
    {
        int nSignal;
        const char* pszName;
        bool bBusy;
    } const cases[] = {{SIGTERM, "SIGTERM", false}, {SIGHUP, "SIGHUP", false}, {SIGTERM, "SIGTERM", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.pszName) + (c.bBusy ? " busy" : " in the event loop"));
        QDir(m_strFolder).removeRecursively();
        EXPECT_EXIT(EndWithChangedMovie(m_strMovie, m_strFolder, c.nSignal, c.bBusy),
                    testing::KilledBySignal(c.nSignal), "ended by a signal; report written");
        const QStringList aReports = QDir(m_strFolder).entryList({QStringLiteral("crash-*.txt")});
        ASSERT_EQ(aReports.size(), 1);
        const QString strReport = QString::fromUtf8(ReadAll(QDir(m_strFolder).filePath(aReports[0])));
        EXPECT_TRUE(strReport.contains(QString::fromUtf8(c.pszName)));
        EXPECT_TRUE(strReport.contains(QStringLiteral("Rescue finished.")));
        // The event loop saves the copies in the ended program; a busy one has a child save them.
        const QString strPid = aReports[0].mid(6).chopped(4);
        const QStringList aMarks = QDir(m_strFolder).entryList({QStringLiteral("saved-by-*")});
        ASSERT_EQ(aMarks.size(), 1);
        EXPECT_EQ(aMarks[0] == QStringLiteral("saved-by-") + strPid, !c.bBusy);
        CBrivoDoc rescued;
        ASSERT_TRUE(rescued.OpenDocument(QDir(m_strFolder).filePath(QStringLiteral("story (rescued).bzm"))));
        EXPECT_DOUBLE_EQ(rescued.GetDocObj()->GetSettings().m_stageSize.x, 888);
        EXPECT_EQ(ReadAll(m_strMovie), m_original);
    }
}
