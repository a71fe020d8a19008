// The command line: its switches and parameters, and the export of a movie without a window.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include "Oracle.h"
#include "PlayerLimits.h"
#include "TestSupport.h"
#include "app/BrivoCommandLineInfo.h"
#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "model/MovieSettings.h"
#include "player/host/FrameRenderer.h"
#include "player/host/ScriptRunner.h"

namespace
{
CBrivoCommandLineInfo Parse(const QStringList& aArgs)
{
    CBrivoCommandLineInfo info;
    info.ParseCommandLine(aArgs);
    return info;
}

struct SRun
{
    int nExitCode = -1;
    QString strOut;
    QString strErr;
};

SRun Export(const QStringList& aArgs)
{
    SRun run;
    QTextStream out(&run.strOut);
    QTextStream err(&run.strErr);
    run.nExitCode = RunCommandLineExport(Parse(aArgs), out, err);
    return run;
}

QString SaveMovie(const QDir& dir, const QString& strName, int nVersion, bool bCompress)
{
    CBrivoDoc doc;
    CMovieSettings& s = doc.GetDocObj()->EditSettings();
    s.m_nSwfVersion = nVersion;
    s.m_nCompressSwf = bCompress ? 1 : 0;
    s.m_stageSize = CDoublePoint(320, 240);
    s.m_dFrameRate = 15;
    const QString strPath = dir.filePath(strName);
    EXPECT_TRUE(doc.SaveDocument(strPath));
    return strPath;
}

TEST(CBrivoCommandLineInfo, ParsesExportSwitchesAndParameters)
{
    struct SCase
    {
        const char* name;
        QStringList aArgs;
        int nCommand;
        QString strFile;
        QString strOutput;
    };
    const SCase cases[] = {
        {"switch in any case", {"-EXPORTswf", "a.bzm"}, 7, "a.bzm", ""},
        {"slash switch and output", {"/exportSWF", "a.bzm", "out.swf"}, 7, "a.bzm", "out.swf"},
        {"AVI and HTML", {"-exportAVI", "a.bzm"}, 8, "a.bzm", ""},
        {"a lone movie opens it", {"a.bzm"}, 1, "a.bzm", ""},
        {"output before the switch is ignored", {"a.bzm", "b.swf", "-exportSWF"}, 7, "a.bzm", ""},
        {"a third parameter is ignored", {"-exportSWF", "a.bzm", "b.swf", "c.swf"}, 7, "a.bzm", "b.swf"},
        {"absolute paths are no switches", {"/exportSWF", "/a.bzm", "/b"}, 7, "/a.bzm", "/b"},
        {"nothing", {}, 0, "", ""},
        {"a mistyped switch opens nothing of its own", {"-exprtSWF", "a.bzm"}, 1, "a.bzm", ""},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const CBrivoCommandLineInfo info = Parse(c.aArgs);
        EXPECT_EQ(c.nCommand, info.m_nShellCommand);
        EXPECT_EQ(c.strFile, info.m_strFileName);
        EXPECT_EQ(c.strOutput, info.m_strOutputFile);
    }
}

// A switch the program does not know is named in an error; the known ones, in any case, are not.
TEST(CBrivoCommandLineInfo, NamesTheFirstUnknownSwitch)
{
    struct SCase
    {
        QStringList aArgs;
        const char* pszError; // nullptr: none
    };
    const SCase cases[] = {
        {{"-exprtSWF", "a.bzm"}, "unknown option \"-exprtSWF\""},
        {{"-exportSWF", "-quiet", "-x", "a.bzm"}, "unknown option \"-quiet\""},
        {{"-RUNSCRIPTS", "-exportPng", "a.bzm"}, nullptr},
        {{"/tmp/a.bzm", "--help"}, nullptr},
        {{"/nosuchswitch"}, nullptr}, // a path, as "/" starts every absolute one
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.aArgs.join(u' ').toStdString());
        const QString strError = UnknownSwitchError(Parse(c.aArgs));
        if (c.pszError)
        {
            EXPECT_TRUE(strError.contains(QLatin1String(c.pszError))) << strError.toStdString();
            EXPECT_TRUE(strError.contains(QLatin1String("--help"))) << strError.toStdString();
        }
        else
        {
            EXPECT_TRUE(strError.isEmpty()) << strError.toStdString();
        }
    }
}

TEST(CBrivoCommandLineInfo, DerivesTheOutputBesideTheMovie)
{
    EXPECT_EQ("dir/movie.swf", Parse({"-exportSWF", "dir/movie.bzm"}).GetOutputPath());
    EXPECT_EQ("./movie.html", Parse({"-exportHTML", "movie.bzm"}).GetOutputPath());
    EXPECT_EQ("x.swf", Parse({"-exportSWF", "dir/movie.bzm", "x.swf"}).GetOutputPath());
}

TEST(CommandLineExport, WritesTheMovieAndReportsItsSize)
{
    QTemporaryDir dir;
    const QString strMovie = SaveMovie(QDir(dir.path()), QStringLiteral("m.bzm"), 7, true);
    // Without its extension the movie is found with ".bzm" appended; the output goes beside it.
    const SRun run = Export({"-exportSWF", dir.filePath("m")});
    ASSERT_EQ(0, run.nExitCode) << run.strErr.toStdString();
    QFile file(dir.filePath("m.swf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_GE(bytes.size(), 8);
    EXPECT_EQ("CWS", bytes.left(3).toStdString());
    EXPECT_EQ(7, bytes[3]);
    EXPECT_TRUE(run.strOut.contains(QStringLiteral("SWF 7, 320 x 240 pixels, 15 frames per second")))
        << run.strOut.toStdString();
    EXPECT_TRUE(run.strOut.contains(QStringLiteral("CWS compressed, %1 bytes").arg(bytes.size())))
        << run.strOut.toStdString();
}

TEST(CommandLineExport, UncompressedBeforeSwf6)
{
    QTemporaryDir dir;
    const QString strMovie = SaveMovie(QDir(dir.path()), QStringLiteral("m.bzm"), 5, true);
    const SRun run = Export({"-exportSWF", strMovie, dir.filePath("out.swf")});
    ASSERT_EQ(0, run.nExitCode) << run.strErr.toStdString();
    QFile file(dir.filePath("out.swf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ("FWS", file.read(3).toStdString());
    EXPECT_TRUE(run.strOut.contains(QStringLiteral("uncompressed"))) << run.strOut.toStdString();
}

TEST(CommandLineExport, FailuresExitNonZeroWithAMessage)
{
    QTemporaryDir dir;
    const QString strMovie = SaveMovie(QDir(dir.path()), QStringLiteral("m.bzm"), 7, true);
    QFile damaged(dir.filePath("damaged.bzm"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray::fromHex("00ffff0100") + QByteArray(40, '\x7f'));
    damaged.close();
    struct SCase
    {
        const char* name;
        QStringList aArgs;
        const char* pszMessage;
    };
    ASSERT_TRUE(QFile::link(strMovie, dir.filePath("alias.swf")));
    QFile movie(strMovie);
    ASSERT_TRUE(movie.open(QIODevice::ReadOnly));
    const QByteArray movieBytes = movie.readAll();
    movie.close();
    const SCase cases[] = {
        {"missing movie", {"-exportSWF", dir.filePath("none.bzm")}, "no such file"},
        {"a folder as the movie", {"-exportSWF", dir.path()}, "is a folder, not a movie file"},
        {"the movie as its own output", {"-exportSWF", strMovie, strMovie}, "is the movie itself"},
        {"the movie through a link",
         {"-exportSWF", strMovie, dir.filePath("alias.swf")},
         "is the movie itself"},
        {"damaged movie", {"-exportSWF", damaged.fileName()}, "could not be opened"},
        {"unwritable output", {"-exportSWF", strMovie, dir.filePath("no/such/dir/out.swf")}, "cannot write"},
        {"no movie named", {"-exportSWF"}, "no movie named"},
        {"an unknown switch", {"-exportSWF", "-quiet", strMovie}, "unknown option \"-quiet\""},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const SRun run = Export(c.aArgs);
        EXPECT_NE(0, run.nExitCode);
        EXPECT_TRUE(run.strErr.contains(QLatin1String(c.pszMessage))) << run.strErr.toStdString();
        EXPECT_TRUE(run.strOut.isEmpty());
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("damaged.swf")));
    EXPECT_FALSE(QFile::exists(dir.filePath("m.swf")));
    ASSERT_TRUE(movie.open(QIODevice::ReadOnly));
    EXPECT_EQ(movie.readAll(), movieBytes);
}

// A write that fails (a full disk here) is seen before anything is replaced: the previous SWF stays
// whole, nothing claims an export and the exit code says it failed.
TEST(CommandLineExport, AFullDiskKeepsThePreviousSwf)
{
    QTemporaryDir dir;
    const QString strMovie = SaveMovie(QDir(dir.path()), QStringLiteral("m.bzm"), 7, false);
    const QString strOut = dir.filePath("m.swf");
    ASSERT_EQ(0, Export({"-exportSWF", strMovie, strOut}).nExitCode);
    QFile out(strOut);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QByteArray previous = out.readAll();
    out.close();
    ASSERT_GT(previous.size(), 16);
    SRun run;
    {
        bztest::CFileSizeLimit fullDisk(16);
        run = Export({"-exportSWF", strMovie, strOut});
    }
    EXPECT_EQ(1, run.nExitCode);
    EXPECT_TRUE(run.strOut.isEmpty()) << run.strOut.toStdString();
    EXPECT_TRUE(run.strErr.contains(QStringLiteral("cannot write"))) << run.strErr.toStdString();
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll(), previous);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2); // no temporary file left
}

// A device or a pipe as the output is written into and stays what it was.
TEST(CommandLineExport, DevicesStayDevices)
{
    QTemporaryDir dir;
    const QString strMovie = SaveMovie(QDir(dir.path()), QStringLiteral("m.bzm"), 7, false);
    const SRun run = Export({"-exportSWF", strMovie, "/dev/full"});
    EXPECT_EQ(1, run.nExitCode);
    EXPECT_TRUE(run.strErr.contains(QStringLiteral("No space left on device"))) << run.strErr.toStdString();
    EXPECT_TRUE(run.strOut.isEmpty());
    EXPECT_TRUE(QFileInfo(QStringLiteral("/dev/full")).exists());
    EXPECT_FALSE(QFileInfo(QStringLiteral("/dev/full")).isFile()); // still the device, not a regular file
    EXPECT_TRUE(QDir(QStringLiteral("/dev")).entryList({QStringLiteral("full.*")}, QDir::Files).isEmpty());
}

// Started without a display, the program says what it needs instead of stopping inside Qt (exit 134);
// the export switch needs no display at all.
TEST(ProgramStart, WithoutADisplayItSaysSoAndStillExports)
{
    const QString strProgram = QStringLiteral(BZ_BINARY_DIR "/brivozanth");
    if (!QFileInfo::exists(strProgram))
    {
        GTEST_SKIP() << "the program is not built in " BZ_BINARY_DIR;
    }
    QTemporaryDir dir;
    const QString strMovie = SaveMovie(QDir(dir.path()), QStringLiteral("m.bzm"), 7, false);
    struct SCase
    {
        const char* name;
        QString strDisplay; // empty: none set
        QStringList aArgs;
        int nExitCode;
        const char* pszMessage;
    };
    const SCase cases[] = {
        {"no display", {}, {}, 2, "there is no display"},
        {"a display that cannot be reached",
         QStringLiteral(":65000"),
         {},
         2,
         "cannot open the program's windows"},
        {"the export", {}, {"-exportSWF", strMovie, dir.filePath("m.swf")}, 0, nullptr},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* psz : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        {
            env.remove(QLatin1String(psz));
        }
        if (!c.strDisplay.isEmpty())
        {
            env.insert(QStringLiteral("DISPLAY"), c.strDisplay);
        }
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(strProgram, c.aArgs);
        ASSERT_TRUE(program.waitForFinished(60000)); // a bound for a broken program, not a timing
        const QString strErr = QString::fromLocal8Bit(program.readAllStandardError());
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), c.nExitCode) << strErr.toStdString();
        if (c.pszMessage)
        {
            EXPECT_TRUE(strErr.contains(QLatin1String(c.pszMessage))) << strErr.toStdString();
            EXPECT_TRUE(strErr.contains(QLatin1String("-exportSWF"))) << strErr.toStdString();
        }
    }
    EXPECT_TRUE(QFileInfo(dir.filePath("m.swf")).isFile());
}

// A mistyped switch ends the program with the error before any window opens, with or without an
// export switch beside it and with or without a display; Qt's own options are no mistake.
TEST(ProgramStart, AnUnknownSwitchIsAnErrorAndOpensNoWindow)
{
    const QString strProgram = QStringLiteral(BZ_BINARY_DIR "/brivozanth");
    if (!QFileInfo::exists(strProgram))
    {
        GTEST_SKIP() << "the program is not built in " BZ_BINARY_DIR;
    }
    QTemporaryDir dir;
    const QString strMovie = SaveMovie(QDir(dir.path()), QStringLiteral("m.bzm"), 7, false);
    struct SCase
    {
        bool bDisplay; // false: none at all
        QStringList aArgs;
    };
    const SCase aCases[] = {
        {true, {"-exprtSWF", strMovie}},
        {true, {"-exportSWF", "-quiet", strMovie}},
        {true, {"-platform", "offscreen", "-exprtSWF", strMovie}},
        {false, {"-exprtSWF", strMovie}},
    };
    for (const auto& [bDisplay, aArgs] : aCases)
    {
        SCOPED_TRACE(aArgs.join(u' ').toStdString());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* psz : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        {
            env.remove(QLatin1String(psz));
        }
        if (bDisplay)
        {
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        }
        env.insert(QStringLiteral("HOME"), dir.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(strProgram, aArgs);
        ASSERT_TRUE(program.waitForFinished(60000)); // a bound for a broken program, not a timing
        const QString strErr = QString::fromLocal8Bit(program.readAllStandardError());
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 2) << strErr.toStdString();
        EXPECT_TRUE(strErr.contains(QLatin1String("unknown option \"-"))) << strErr.toStdString();
        EXPECT_FALSE(strErr.contains(QLatin1String("-platform"))) << strErr.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("m.swf")));
}

// Every sample movie of examples/ exports, an independent player accepts the result, and the built-in
// player traces the same lines as it over the first three frames (the samples have two, so the third is
// the loop back to the first).
TEST(CommandLineExportOracle, ExamplesExportToMoviesThePlayerAccepts)
{
    BZ_SKIP_WITHOUT_ORACLE();
    QTemporaryDir dir;
    const QDir examples(QStringLiteral(BZ_SOURCE_DIR "/examples"));
    const QStringList aMovies = examples.entryList({QStringLiteral("*.bzm")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(aMovies.isEmpty());
    bool bAnyTraced = false; // some samples only animate; the script samples must trace something
    for (const QString& strName : aMovies)
    {
        SCOPED_TRACE(strName.toStdString());
        const QString strOut = dir.filePath(strName + QStringLiteral(".swf"));
        const SRun run = Export({"-exportSWF", examples.filePath(strName), strOut});
        ASSERT_EQ(0, run.nExitCode) << run.strErr.toStdString();
        QFile file(strOut);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray movie = file.readAll();
        // One run of three frames: the trace of a longer run starts with that of a shorter one, so this
        // also compares the first frames; an error the player reports while running fails the example.
        SScriptRunRequest request;
        request.nFrames = 3;
        const SScriptRunResult ours = RunSwfScripts(movie, request);
        // The sample with an AS2 class is traced by the independent player alone: ours leaves the
        // class's initialisation actions out by design.
        const bool bClasses = bztest::LeavesOutInitActions(ours.aMessages);
        EXPECT_TRUE(bClasses || ours.aMessages.isEmpty()) << ours.aMessages.join(u'|').toStdString();
        const bztest::SOracleResult theirs = bztest::RunOracleOnFile(
            QStringLiteral("trace"), strOut, {QStringLiteral("--frames"), QStringLiteral("3")});
        ASSERT_EQ(0, theirs.nExitCode) << theirs.strErrors.toStdString();
        EXPECT_FALSE(theirs.strErrors.contains(QStringLiteral("ruffle: ERROR")))
            << theirs.strErrors.toStdString();
        bAnyTraced = bAnyTraced || !theirs.aLines.isEmpty();
        if (!bClasses)
        {
            EXPECT_EQ(ours.aTrace.join(u'\n').toStdString(), theirs.aLines.join(u'\n').toStdString());
        }
    }
    EXPECT_TRUE(bAnyTraced);
}

// The same samples, checked by the independent player, draw their first three frames as our player draws
// them: at most 2 % of the pixels more than 24 levels apart (edges and text are drawn by other
// rasterisers).
TEST(CommandLineExportOracle, ExamplesRenderAsOurPlayerDrawsThem)
{
    BZ_SKIP_WITHOUT_ORACLE();
    QTemporaryDir dir;
    const QDir examples(QStringLiteral(BZ_SOURCE_DIR "/examples"));
    for (const QString& strName : examples.entryList({QStringLiteral("*.bzm")}, QDir::Files, QDir::Name))
    {
        SCOPED_TRACE(strName.toStdString());
        const QString strOut = dir.filePath(strName + QStringLiteral(".swf"));
        const SRun run = Export({"-exportSWF", examples.filePath(strName), strOut});
        ASSERT_EQ(0, run.nExitCode) << run.strErr.toStdString();
        const bztest::SOracleResult check = bztest::RunOracleOnFile(
            QStringLiteral("check"), strOut, {QStringLiteral("--frames"), QStringLiteral("3")});
        EXPECT_EQ(0, check.nExitCode) << check.strErrors.toStdString();
        const QString strFrames = dir.filePath(strName + QStringLiteral("-frames"));
        const bztest::SOracleResult render = bztest::RunOracleOnFile(
            QStringLiteral("render"), strOut,
            {QStringLiteral("--out"), strFrames, QStringLiteral("--frames"), QStringLiteral("1-3")});
        ASSERT_EQ(0, render.nExitCode) << render.strErrors.toStdString();
        QFile file(strOut);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray movie = file.readAll();
        for (int nFrame = 1; nFrame <= 3; ++nFrame)
        {
            SCOPED_TRACE(nFrame);
            SFrameRenderRequest request;
            request.nFrame = nFrame;
            const QImage ours = RenderSwfFrame(movie, request).image.convertToFormat(QImage::Format_RGB32);
            const QImage theirs = QImage(QStringLiteral("%1/frame-%2.png").arg(strFrames).arg(nFrame))
                                      .convertToFormat(QImage::Format_RGB32);
            ASSERT_EQ(ours.size(), theirs.size());
            int nDiffering = 0;
            for (int y = 0; y < ours.height(); ++y)
            {
                for (int x = 0; x < ours.width(); ++x)
                {
                    const QColor a(ours.pixel(x, y)), b(theirs.pixel(x, y));
                    nDiffering += std::abs(a.red() - b.red()) > 24 || std::abs(a.green() - b.green()) > 24 ||
                                  std::abs(a.blue() - b.blue()) > 24;
                }
            }
            EXPECT_LE(nDiffering, ours.width() * ours.height() * 2 / 100);
        }
    }
}
} // namespace
