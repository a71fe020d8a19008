// The movies the document tests generate trace the same lines in the built-in player as in the
// independent one, frame for frame. The movies are gathered by running the document test program with
// BZ_KEEP_TEST_MOVIES (every movie its tests export or hand to the independent player is written to a
// folder). Each movie that carries actions then gets a marker trace at the start of every frame of its
// main timeline, and both players run the marked movie once: a line that moves to another frame lands
// on the other side of a marker, so one run per player compares the frames as runs of 1, 2, ... frames
// would.
#include <set>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "Oracle.h"
#include "SwfTagReader.h"
#include "player/host/ScriptRunner.h"

namespace
{
// The suites of the document tests that export movies or send them to the independent player.
constexpr const char* kMovieSuites =
    "*Swf*:*Oracle*:ScriptEvents*:CDeepMovie*:CMovieOutput*:ExportLeavesMovie*:LegacySoundConversion*:"
    "MediaInsertTest*:MediaLinkCycle*:ImportUndoTest*";

// The longest run: enough to see every frame of the generated movies and the loop back to the first.
constexpr int kMostFrames = 8;

// Movies whose trace this player's rules make differ from the independent player's: this player
// reports the message named instead (checked here; an empty one when the movie's own test compares
// both players' lines), and the independent player is not run for them.
const struct
{
    const char* pMovie;
    const char* pMessage;
    const char* pWhy;
} kOwnRules[] = {
    {"ExternalMediaSwfOracle.WrapperIsAnInstanceOfThePlayerClass.",
     "ERROR: DoInitAction is not supported in the internal player",
     "the player class of an external media wrapper is defined in a sprite's initialisation actions, which "
     "this player does not run: the wrapper's methods are undefined here"},
    {"MediaInsertTest.OraclePlaysAVideoWithAControlSet.",
     "ERROR: DoInitAction is not supported in the internal player",
     "the control set's classes are defined in initialisation actions, which this player does not run"},
    {"ScriptEventsOracle.ButtonHandlersFireOnMouseAndKeyInput.",
     "ERROR: DoInitAction is not supported in the internal player",
     "the movie's class (its \"circle of shape\" line) is defined in initialisation actions, which this "
     "player does not run"},
    {"SymbolSwfOracle.WrapperForwardsTheButtonsProperties.",
     "ERROR: DoInitAction is not supported in the internal player",
     "the button wrapper's class, whose properties forward to the button, is defined in initialisation "
     "actions, which this player does not run"},
    {"CMovieOutput.SavingAndExportingTwiceGiveTheSameBytes.1.",
     "ERROR: DoInitAction is not supported in the internal player",
     "the sample content.bzm has an AS2 class, defined in initialisation actions, which this player does not "
     "run"},
    {"ClipLoadMethodsOracle.AUrlOfTheCallerLoadsIntoTheClip.", "ERROR: Cannot load movie",
     "the movie loads variables from a file that its own test puts beside it; this player loads nothing from "
     "an unknown folder and says so, the independent player is given no file here"},
    {"TraceValuesSwf.TheEventsClipsRoadsKeepTheValuesType.", "",
     "before SWF 7 the independent player's function \"trace\" shows undefined as an empty line, this player "
     "\"undefined\" as its trace action does; the movie's own test says so"},
};

const char* OwnRuleMessage(const QString& strMovie)
{
    for (const auto& rule : kOwnRules)
    {
        if (strMovie.startsWith(QLatin1String(rule.pMovie)))
        {
            return rule.pMessage;
        }
    }
    return nullptr;
}

// True when some tag of the list (or of its sprites) carries actions: frame, initialisation, button or
// clip event actions.
bool HasActions(const std::vector<swfread::STag>& aTags)
{
    for (const swfread::STag& t : aTags)
    {
        switch (t.nCode)
        {
        case 7:  // DefineButton
        case 12: // DoAction
        case 34: // DefineButton2
        case 59: // DoInitAction
            return true;
        case 26: // PlaceObject2 with clip actions
        case 70: // PlaceObject3
            if (!t.body.isEmpty() && (uint8_t(t.body[0]) & 0x80))
            {
                return true;
            }
            break;
        case 39: // DefineSprite
            if (HasActions(t.aChildren))
            {
                return true;
            }
            break;
        default:
            break;
        }
    }
    return false;
}

swfread::STag MarkerTag(int nFrame)
{
    const QByteArray text = "[frame " + QByteArray::number(nFrame) + "]";
    QByteArray actions;
    actions.append(char(0x96)); // Push the text
    const uint16_t nPush = uint16_t(text.size() + 2);
    actions.append(char(nPush & 0xFF)).append(char(nPush >> 8));
    actions.append('\0').append(text).append('\0');
    actions.append(char(0x26)); // Trace
    actions.append('\0');
    return {12, actions, {}};
}

// The movie with a marker DoAction first in each frame of its main timeline (after FileAttributes).
QByteArray WithFrameMarkers(const swfread::SMovie& movie)
{
    std::vector<swfread::STag> aTags;
    int nFrame = 1;
    bool bFrameStart = true;
    for (const swfread::STag& t : movie.aTags)
    {
        if (bFrameStart && t.nCode != 0 && t.nCode != 69)
        {
            aTags.push_back(MarkerTag(nFrame++));
            bFrameStart = false;
        }
        aTags.push_back(t);
        if (t.nCode == 1)
        { // ShowFrame
            bFrameStart = true;
        }
    }
    return swfread::WriteMovie(movie.header, aTags);
}

// Runs the document tests that make movies, writing their movies into the folder; false when the
// program is not built.
bool GatherDocumentTestMovies(const QString& strFolder, QString* pWhyNot)
{
    const QString strProgram = QStringLiteral(BZ_BINARY_DIR "/test_document");
    if (!QFileInfo(strProgram).isExecutable())
    {
        *pWhyNot = strProgram + QStringLiteral(" is not built");
        return false;
    }
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(bztest::kKeepTestMoviesVariable), strFolder);
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(strProgram, {QStringLiteral("--gtest_filter=") + QLatin1String(kMovieSuites)});
    // The tests' own verdicts do not matter here (those that would run the oracle fail at once).
    if (!process.waitForFinished(30 * 60 * 1000))
    {
        process.kill();
        process.waitForFinished();
        *pWhyNot = QStringLiteral("the document tests did not finish");
        return false;
    }
    return true;
}
} // namespace

TEST(GeneratedMoviesOracle, EachFrameTracesTheSameLinesInBothPlayers)
{
    BZ_SKIP_WITHOUT_ORACLE();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QString strWhyNot;
    if (!GatherDocumentTestMovies(folder.path(), &strWhyNot))
    {
        GTEST_SKIP() << strWhyNot.toStdString();
    }
    const QStringList aFiles =
        QDir(folder.path()).entryList({QStringLiteral("*.swf")}, QDir::Files, QDir::Name);
    ASSERT_GE(aFiles.size(), 20) << "the document tests make many movies";
    std::set<QByteArray> seen;
    int nCompared = 0;
    int nTraced = 0;
    int nQuiet = 0;
    for (const QString& strName : aFiles)
    {
        QFile file(QDir(folder.path()).filePath(strName));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const swfread::SMovie movie = swfread::ReadMovie(file.readAll());
        if (!movie.bOk)
        {
            continue; // not a whole movie
        }
        const QByteArray marked = WithFrameMarkers(movie);
        if (!seen.insert(QCryptographicHash::hash(marked, QCryptographicHash::Sha1)).second)
        {
            continue; // one already compared
        }
        if (!HasActions(movie.aTags))
        {
            continue; // nothing to trace
        }
        SCOPED_TRACE(strName.toStdString());
        const int nFrames = std::min(int(movie.nFrames) + 1, kMostFrames);
        SScriptRunRequest request;
        request.nFrames = nFrames;
        const SScriptRunResult ours = RunSwfScripts(marked, request);
        ASSERT_TRUE(ours.strError.isEmpty()) << ours.strError.toStdString();
        // From SWF 5 a generated movie traces through its function "trace"; a movie without that name
        // traces nothing in either player, and only this player's run is checked (the independent
        // player takes a browser start per movie).
        if (movie.nVersion >= 5 && !marked.contains("trace"))
        {
            for (const QString& strLine : ours.aTrace)
            {
                EXPECT_TRUE(strLine.startsWith(QLatin1String("[frame "))) << strLine.toStdString();
            }
            ++nQuiet;
            continue;
        }
        if (const char* pMessage = OwnRuleMessage(strName))
        {
            EXPECT_TRUE(ours.aMessages.join(u'|').contains(QLatin1String(pMessage)))
                << ours.aMessages.join(u'|').toStdString();
            continue;
        }
        const bztest::SOracleResult theirs =
            bztest::RunOracle(QStringLiteral("trace"), marked, {"--frames", QString::number(nFrames)});
        ASSERT_EQ(theirs.nExitCode, 0) << theirs.strErrors.toStdString();
        EXPECT_EQ(ours.aTrace.join(u'\n').toStdString(), theirs.aLines.join(u'\n').toStdString())
            << "messages of this player: " << ours.aMessages.join(u'|').toStdString();
        ++nCompared;
        nTraced += theirs.aLines.size() > nFrames ? 1 : 0; // more than the markers
    }
    EXPECT_GE(nCompared, 10);
    EXPECT_GE(nTraced, 5);
    EXPECT_GE(nQuiet, 10);
}
