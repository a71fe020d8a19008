// The sample movies of examples/, exported as a designer would, trace the same lines in the built-in
// player as in the independent one, frame for frame: the lines each frame adds are compared, so a line
// that moves to another frame is caught even when the whole trace reads the same.
#include <QDir>

#include <gtest/gtest.h>

#include "Oracle.h"
#include "PlayerLimits.h"
#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "player/host/ScriptRunner.h"
#include "swf/writer/Swf.h"

namespace
{
// The samples have two frames: the third is the loop back to the first.
constexpr int kFrames = 3;

QByteArray ExportSample(const QString& strPath)
{
    CBrivoDoc app;
    QString strError;
    EXPECT_TRUE(app.OpenDocument(strPath, &strError)) << strError.toStdString();
    SSwfOptions options;
    options.pDocument = app.GetDocObj();
    options.strOutputPath = QStringLiteral("/nonexistent/movie.swf"); // written in memory only
    CSwf swf(options);
    return swf.GetResult() ? swf.GetFileBytes(false) : QByteArray();
}

// The lines a run of n frames prints beyond those of a run of n - 1 frames.
QStringList FrameLines(const QStringList& aUpTo, const QStringList& aBefore)
{
    EXPECT_EQ(aUpTo.mid(0, aBefore.size()), aBefore) << "a longer run starts with the shorter run's lines";
    return aUpTo.mid(aBefore.size());
}
} // namespace

TEST(SampleMoviesOracle, EachFrameTracesTheSameLinesInBothPlayers)
{
    BZ_SKIP_WITHOUT_ORACLE();
    const QDir examples(QStringLiteral(BZ_SOURCE_DIR "/examples"));
    const QStringList aSamples = examples.entryList({QStringLiteral("*.bzm")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(aSamples.isEmpty());
    int nTracedFrames = 0; // some samples only animate; the script samples must trace in every frame
    for (const QString& strName : aSamples)
    {
        SCOPED_TRACE(strName.toStdString());
        const QByteArray movie = ExportSample(examples.filePath(strName));
        ASSERT_FALSE(movie.isEmpty());
        // A sample that traces nothing in all its frames in either player needs no run per frame.
        SScriptRunRequest whole;
        whole.nFrames = kFrames;
        const SScriptRunResult all = RunSwfScripts(movie, whole);
        // Classes are defined by initialisation actions, which this player leaves out (and says so): the
        // sample that has one is traced by the independent player alone, without an error.
        if (bztest::LeavesOutInitActions(all.aMessages))
        {
            const bztest::SOracleResult theirs =
                bztest::RunOracle(QStringLiteral("trace"), movie, {"--frames", QString::number(kFrames)});
            ASSERT_EQ(theirs.nExitCode, 0) << theirs.strErrors.toStdString();
            EXPECT_FALSE(theirs.strErrors.contains(QStringLiteral("ruffle: ERROR")))
                << theirs.strErrors.toStdString();
            EXPECT_FALSE(theirs.aLines.isEmpty());
            continue;
        }
        if (all.aTrace.isEmpty())
        {
            const bztest::SOracleResult theirs =
                bztest::RunOracle(QStringLiteral("trace"), movie, {"--frames", QString::number(kFrames)});
            ASSERT_EQ(theirs.nExitCode, 0) << theirs.strErrors.toStdString();
            EXPECT_EQ(theirs.aLines.join(u'\n').toStdString(), "");
            continue;
        }
        QStringList aOursBefore;
        QStringList aTheirsBefore;
        for (int nFrame = 1; nFrame <= kFrames; ++nFrame)
        {
            SCOPED_TRACE(nFrame);
            SScriptRunRequest request;
            request.nFrames = nFrame;
            const SScriptRunResult ours = RunSwfScripts(movie, request);
            ASSERT_TRUE(ours.strError.isEmpty()) << ours.strError.toStdString();
            EXPECT_TRUE(ours.aMessages.isEmpty()) << ours.aMessages.join(u'|').toStdString();
            const bztest::SOracleResult theirs =
                bztest::RunOracle(QStringLiteral("trace"), movie, {"--frames", QString::number(nFrame)});
            ASSERT_EQ(theirs.nExitCode, 0) << theirs.strErrors.toStdString();
            EXPECT_FALSE(theirs.strErrors.contains(QStringLiteral("ruffle: ERROR")))
                << theirs.strErrors.toStdString();
            const QStringList aOurFrame = FrameLines(ours.aTrace, aOursBefore);
            const QStringList aTheirFrame = FrameLines(theirs.aLines, aTheirsBefore);
            EXPECT_EQ(aOurFrame.join(u'\n').toStdString(), aTheirFrame.join(u'\n').toStdString());
            nTracedFrames += aTheirFrame.isEmpty() ? 0 : 1;
            aOursBefore = ours.aTrace;
            aTheirsBefore = theirs.aLines;
        }
    }
    EXPECT_GE(nTracedFrames, kFrames);
}
