// Scripts that jump into a scene by its name: the scene's frames are frames of the main timeline, after
// the frames of the scenes before it, and a jump names the frame from the root.
#include "Oracle.h"
#include "ScriptErrorCapture.h"
#include "SymbolSwfSupport.h"
#include "TestSupport.h"
#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "model/MovieSettings.h"
#include "model/timeline/SceneObj.h"
#include "player/host/ScriptRunner.h"

using namespace symswf;

namespace
{
// Three scenes of 3, 2 and 3 frames: Intro starts at frame 1, Middle at 4 and Finale at 6 of the main
// timeline. Finale's second frame is labelled "start". Intro's first frame holds the jump under test.
// SWF 4 pushes each text where it is used, as later versions push an entry of the constant pool.
QByteArray ScenesMovie(CBrivoDoc& app, const QString& strJump, int nSwfVersion = 6)
{
    CMovieSettings& settings = app.GetDocObj()->EditSettings();
    settings.m_nSwfVersion = nSwfVersion;
    settings.m_nIncludeTracing = 1;
    AddScene(app.GetDocObj(), QStringLiteral("Intro"))
        ->SetScriptText(QStringLiteral("onFrame (1) {\n    trace(\"intro\");\n    ") + strJump +
                        QStringLiteral("\n}\nonFrame (3) {\n    trace(\"intro 3\");\n}\n"));
    AddScene(app.GetDocObj(), QStringLiteral("Middle"))
        ->SetScriptText(QStringLiteral("onFrame (1) {\n    trace(\"middle 1\");\n}\n"
                                       "onFrame (2) {\n    trace(\"middle last\");\n    stop();\n}\n"));
    AddScene(app.GetDocObj(), QStringLiteral("Finale"))
        ->SetScriptText(
            QStringLiteral("onFrame (1) {\n    trace(\"finale 1\");\n}\n"
                           "onFrame (2) {\n    setLabel(\"start\");\n    trace(\"finale start\");\n}\n"
                           "onFrame (3) {\n    trace(\"finale 3\");\n"
                           "    gotoAndStop(\"<previous scene>\", -1);\n}\n"));
    return ExportMovie(app);
}

// The actions of a push of one string followed by a GotoFrame2 with its play flag.
QByteArray PushAndGoto(const QByteArray& frame, bool bPlay)
{
    QByteArray a;
    a += char(0x96);
    const int nLength = int(frame.size()) + 2;
    a += char(nLength & 0xFF);
    a += char(nLength >> 8);
    a += char(0);
    a += frame;
    a += char(0);
    a += QByteArray::fromHex("9f0100");
    a += char(bPlay ? 1 : 0);
    return a;
}
} // namespace

// A constant frame is folded into the frame of the main timeline: a number counted from the scene's
// start (from its end when negative), a label as its frame; the scene by name in any letter case or
// relative to the scene of the script.
TEST(SceneJumpSwf, AConstantFrameOfANamedSceneBecomesTheFrameOfTheMainTimeline)
{
    const struct
    {
        const char* pszJump;
        const char* pszFrame;
        bool bPlay;
    } aCases[] = {
        {"gotoAndPlay(\"Finale\", 1);", "/:6", true},
        {"gotoAndStop(\"finale\", \"start\");", "/:7", false},
        {"gotoAndPlay(\"Middle\", -1);", "/:5", true},
        {"gotoSceneAndStop(\"<last scene>\", 3);", "/:8", false},
        {"gotoAndPlay(\"<current scene>\", 2);", "/:2", true},
        {"nextScene();", "/:4", false},
        {"nextSceneAndPlay();", "/:4", true},
        {"gotoAndPlay(\"Finale\", \"7\");", "/:12", true},
        // A label no frame carries goes to the player as written.
        {"gotoAndPlay(\"Finale\", \"nowhere\");", "/:nowhere", true},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszJump);
        CBrivoDoc app;
        const QByteArray movie = ScenesMovie(app, QString::fromLatin1(c.pszJump), 4);
        ASSERT_FALSE(movie.isEmpty());
        EXPECT_TRUE(movie.contains(PushAndGoto(c.pszFrame, c.bPlay)));
    }
}

namespace
{
// Intro jumps to Finale's label, whose last frame goes back to the last frame of Middle, which stops.
QByteArray PlayedMovie(CBrivoDoc& app)
{
    return ScenesMovie(app, QStringLiteral("gotoAndPlay(\"Finale\", \"start\");"));
}
const QStringList kPlayedTrace = {QStringLiteral("intro"), QStringLiteral("finale start"),
                                  QStringLiteral("finale 3"), QStringLiteral("middle last")};
} // namespace

// The jumps play as written in this program's player...
TEST(SceneJumpSwf, TheMoviePlaysTheScenesTheJumpsName)
{
    CBrivoDoc app;
    const QByteArray movie = PlayedMovie(app);
    ASSERT_FALSE(movie.isEmpty());
    SScriptRunRequest req;
    req.nFrames = 8;
    const SScriptRunResult r = RunSwfScripts(movie, req);
    EXPECT_EQ(r.aTrace, kPlayedTrace) << r.aMessages.join(u'|').toStdString();
}

// ...and in the independent one.
TEST(SceneJumpSwf, TheIndependentPlayerPlaysTheScenesTheJumpsNameOracle)
{
    BZ_SKIP_WITHOUT_ORACLE();
    CBrivoDoc app;
    const QByteArray movie = PlayedMovie(app);
    ASSERT_FALSE(movie.isEmpty());
    const bztest::SOracleResult trace =
        bztest::RunOracle(QStringLiteral("trace"), movie, {QStringLiteral("--frames"), QStringLiteral("8")});
    EXPECT_EQ(trace.aLines, kPlayedTrace) << trace.strErrors.toStdString();
}

// A frame known only when the movie plays is added to the scene's start there.
TEST(SceneJumpSwf, AFrameComputedWhenPlayingIsOffsetByTheScenesStart)
{
    CBrivoDoc app;
    const QByteArray movie = ScenesMovie(app, QStringLiteral("f = 2;\n    gotoAndPlay(\"Finale\", f);"), 4);
    ASSERT_FALSE(movie.isEmpty());
    // "/:", f, 5, Add, StringAdd, GotoFrame2 with play.
    const int nGoto = int(movie.indexOf(QByteArray::fromHex("0a219f010001")));
    ASSERT_GT(nGoto, 0);
    EXPECT_GT(movie.lastIndexOf(QByteArrayLiteral("/:"), nGoto), 0);
    // Played, it lands on Finale's second frame as the label does.
    CBrivoDoc played;
    SScriptRunRequest req;
    req.nFrames = 8;
    const SScriptRunResult r =
        RunSwfScripts(ScenesMovie(played, QStringLiteral("f = 2;\n    gotoAndPlay(\"Finale\", f);")), req);
    EXPECT_EQ(r.aTrace, kPlayedTrace) << r.aMessages.join(u'|').toStdString();
}

// What cannot be jumped to is an error of the script, shown with the statement.
TEST(SceneJumpSwf, AJumpThatCannotBeResolvedIsAScriptError)
{
    const struct
    {
        const char* pszJump;
        const char* pszError;
    } aCases[] = {
        {"gotoAndPlay(\"Nowhere\", 1);", "Cannot find scene 'Nowhere'"},
        // The message's own apostrophes hold the name: it is not quoted a second time.
        {"prevScene();", "Cannot find scene '<previous scene>' in"},
        {"gotoAndStop(\"Scene_9\", 1);", "Cannot find scene 'Scene_9' in"},
        {"if (sceneFrameLoaded(\"Finale\", \"nowhere\")) {\n        play();\n    }",
         "Cannot find frame 'nowhere'"},
        {"setLabel(\"twice\");\n    gotoAndPlay(\"Intro\", \"twice\");\n}\nonFrame (2) {\n    "
         "setLabel(\"twice\");",
         "There is more than one frame labelled 'twice'"},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszJump);
        bztest::CRecordingMessageService messages;
        bztest::CCapturedScriptErrors errors;
        CBrivoDoc app;
        ScenesMovie(app, QString::fromLatin1(c.pszJump));
        const QString strErrors = errors.aLines.join(u'\n');
        EXPECT_TRUE(strErrors.contains(QString::fromLatin1(c.pszError))) << strErrors.toStdString();
    }
}
