// A program that crashes on purpose with a changed movie open: the report and a rescued copy are
// written, the copy opens, the movie's own file stays as it was.
#include "app/CrashHandler.h"

#include <csignal>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
} // namespace

TEST(CrashHandlerDeathTest, ReportAndRescuedCopyAreWrittenAndTheOriginalIsUntouched)
{
    QTemporaryDir dir;
    const QString strMovie = dir.filePath(QStringLiteral("story.bzm"));
    {
        CBrivoDoc doc;
        doc.GetDocObj()->ResetScenes();
        ASSERT_TRUE(doc.SaveDocument(strMovie));
    }
    const QByteArray original = ReadAll(strMovie);
    const QString strFolder = dir.filePath(QStringLiteral("crash"));
    for (int nSignal : {SIGSEGV, SIGABRT})
    {
        SCOPED_TRACE(nSignal);
        QDir(strFolder).removeRecursively();
        EXPECT_EXIT(CrashWithChangedMovie(strMovie, strFolder, nSignal), testing::KilledBySignal(nSignal),
                    "crashed; report written");
        // The report names the signal and carries a backtrace.
        const QStringList aReports = QDir(strFolder).entryList({QStringLiteral("crash-*.txt")});
        ASSERT_EQ(aReports.size(), 1);
        const QString strReport = QString::fromUtf8(ReadAll(QDir(strFolder).filePath(aReports[0])));
        EXPECT_TRUE(
            strReport.contains(nSignal == SIGSEGV ? QStringLiteral("SIGSEGV") : QStringLiteral("SIGABRT")));
        EXPECT_TRUE(strReport.contains(QStringLiteral("Backtrace:")));
        EXPECT_GE(strReport.count(u'\n'), 8);
        EXPECT_TRUE(strReport.contains(QStringLiteral("Rescue finished.")));
        // The rescued copy opens with the change; the movie's file is as it was.
        CBrivoDoc rescued;
        ASSERT_TRUE(rescued.OpenDocument(QDir(strFolder).filePath(QStringLiteral("story (rescued).bzm"))));
        EXPECT_DOUBLE_EQ(rescued.GetDocObj()->GetSettings().m_stageSize.x, 777);
        EXPECT_EQ(ReadAll(strMovie), original);
        // The copy was written whole and renamed into place: no temporary file is left beside it.
        EXPECT_EQ(QDir(strFolder).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                  (QStringList{aReports[0], QStringLiteral("story (rescued).bzm")}));
    }
}
