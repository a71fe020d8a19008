// The Flash player stand-in (Ruffle in a Qt WebEngine view, through the developer tool swfpreview) traces
// the project's script corpora as the independent player printed them, frame for frame: the player corpus
// (tests/data/scripts/player, each script a frame of one movie per SWF version, as the interpreter's
// comparison with the independent player builds it) and the code generator's corpus (tests/data/scripts/
// codegen, all scripts of a version in one frame). The expected lines are the independent player's own
// output, recorded beside the scripts.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ActionAsm.h"
#include "CodegenCorpus.h"
#include "ScriptCorpus.h"
#include "player/host/FlashPlayerFiles.h"

using namespace acttest;

namespace
{
constexpr int kRunLimitMs = 300000;

struct SPreviewRun
{
    int nExitCode = -1;
    QStringList aLines;
    QString strErrors;
};

// Why swfpreview cannot run here; empty when it can.
QString WhyNoPreview()
{
    if (!QFile::exists(QStringLiteral(BZ_BINARY_DIR "/swfpreview")))
    {
        return QStringLiteral("swfpreview is not built (it needs the interface library)");
    }
    if (!flashfiles::HasRuffleFiles(flashfiles::RuffleFolder()))
    {
        return QStringLiteral("Ruffle's player files are not in %1 (./test installs them)")
            .arg(flashfiles::RuffleFolder());
    }
    return QString();
}

SPreviewRun RunPreview(const QByteArray& movie, int nFrames)
{
    SPreviewRun run;
    QTemporaryDir dir;
    const QString strMovie = dir.filePath(QStringLiteral("corpus.swf"));
    QFile file(strMovie);
    if (!file.open(QIODevice::WriteOnly) || file.write(movie) != movie.size())
    {
        run.strErrors = QStringLiteral("cannot write the movie");
        return run;
    }
    file.close();
    QProcess process;
    process.start(
        QStringLiteral(BZ_BINARY_DIR "/swfpreview"),
        {strMovie, QStringLiteral("--trace"), QStringLiteral("--frames"), QString::number(nFrames)});
    if (!process.waitForFinished(kRunLimitMs))
    {
        process.kill();
        process.waitForFinished();
        run.strErrors = QStringLiteral("swfpreview did not finish");
        return run;
    }
    run.nExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.aLines = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n');
    if (!run.aLines.isEmpty() && run.aLines.back().isEmpty())
    {
        run.aLines.removeLast();
    }
    run.strErrors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Where two traces part: the line and both sides; empty when they agree.
std::string FirstDifference(const QStringList& aActual, const QStringList& aExpected)
{
    for (qsizetype i = 0; i < std::max(aActual.size(), aExpected.size()); ++i)
    {
        const QString strActual = i < aActual.size() ? aActual[i] : QStringLiteral("<end>");
        const QString strExpected = i < aExpected.size() ? aExpected[i] : QStringLiteral("<end>");
        if (strActual != strExpected)
        {
            return QStringLiteral("line %1: \"%2\", expected \"%3\"")
                .arg(i + 1)
                .arg(strActual, strExpected)
                .toStdString();
        }
    }
    return std::string();
}
} // namespace

TEST(StandInCorpus, SwfPreviewTracesThePlayerCorpusAsTheIndependentPlayerPrintedIt)
{
    const QString strWhyNot = WhyNoPreview();
    if (!strWhyNot.isEmpty())
    {
        GTEST_SKIP() << strWhyNot.toStdString();
    }
    for (int v = 4; v <= 7; ++v)
    {
        SCOPED_TRACE(v);
        std::vector<Bytes> aTags = {TracePrelude(v)};
        QStringList aExpected;
        for (const SCorpusScript& s : CorpusScripts())
        {
            if (std::find(s.aVersions.begin(), s.aVersions.end(), v) != s.aVersions.end())
            {
                aTags.push_back(CorpusFrame(s, v));
                aExpected += CorpusExpected(s, v);
            }
        }
        const int nFrames = int(aTags.size()) - 1;
        const SPreviewRun run = RunPreview(Movie(uint8_t(v), aTags, uint16_t(nFrames)), nFrames);
        ASSERT_EQ(run.nExitCode, 0) << run.strErrors.toStdString();
        EXPECT_EQ(FirstDifference(run.aLines, aExpected), "") << run.strErrors.toStdString();
    }
}

TEST(StandInCorpus, SwfPreviewTracesTheCodegenCorpusAsTheIndependentPlayerPrintedIt)
{
    const QString strWhyNot = WhyNoPreview();
    if (!strWhyNot.isEmpty())
    {
        GTEST_SKIP() << strWhyNot.toStdString();
    }
    const std::vector<bztest::SCodegenScript> aScripts = bztest::LoadCodegenCorpus();
    ASSERT_GE(aScripts.size(), 10u);
    for (int v = 4; v <= 7; ++v)
    {
        SCOPED_TRACE(v);
        QStringList aErrors;
        const QByteArray movie = bztest::CodegenVersionMovie(aScripts, v, &aErrors);
        ASSERT_FALSE(movie.isEmpty()) << aErrors.join(u'\n').toStdString();
        const SPreviewRun run = RunPreview(movie, 1);
        ASSERT_EQ(run.nExitCode, 0) << run.strErrors.toStdString();
        EXPECT_EQ(FirstDifference(run.aLines, bztest::CodegenVersionTrace(aScripts, v)), "")
            << run.strErrors.toStdString();
    }
}
