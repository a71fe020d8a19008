// SWF 4 has no functions: a timeline's function entries become labelled frames of its events clip,
// which the calls reach with Call, passing the arguments and the result through root variables. Played
// by the built-in player and by the independent player, such a movie traces what the script says.
#include "Oracle.h"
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
// Three functions: one whose return leaves statements behind it, one that calls another, one without
// parameters or return. The frame's own a and s have the names of a parameter and of a local: the calls
// leave them as they were.
const char* const kScript = "function add(a, b) {\n"
                            "    var s = a + b;\n"
                            "    return s;\n"
                            "    trace(\"after return\");\n"
                            "}\n"
                            "function twice(x) {\n"
                            "    return add(x, x);\n"
                            "}\n"
                            "function hello() {\n"
                            "    trace(\"hello\");\n"
                            "}\n"
                            "onFrame (1) {\n"
                            "    a = \"outer a\";\n"
                            "    s = \"outer s\";\n"
                            "    trace(add(2, 3));\n"
                            "    trace(twice(4));\n"
                            "    hello();\n"
                            "    trace(a + \", \" + s);\n"
                            "    stop();\n"
                            "}\n";
const char* const kExpected = "5\n8\nhello\nouter a, outer s";

QByteArray FunctionsMovie(CBrivoDoc& app)
{
    CSceneObj* pScene = AddThreeFrameScene(app, QStringLiteral("s"));
    CMovieSettings& settings = app.GetDocObj()->EditSettings();
    settings.m_nSwfVersion = 4;
    settings.m_nIncludeTracing = 1;
    pScene->SetScriptText(QString::fromLatin1(kScript));
    return ExportMovie(app);
}
} // namespace

TEST(Swf4FunctionsPlayed, CallsReachTheFunctionFramesAndKeepTheCallersVariables)
{
    CBrivoDoc app;
    const QByteArray movie = FunctionsMovie(app);
    ASSERT_FALSE(movie.isEmpty());
    SScriptRunRequest req;
    req.nFrames = 2;
    const SScriptRunResult r = RunSwfScripts(movie, req);
    EXPECT_EQ(r.aTrace.join(u'\n').toStdString(), kExpected) << r.aMessages.join(u'|').toStdString();
}

TEST(Swf4FunctionsPlayedOracle, CallsReachTheFunctionFramesInTheIndependentPlayer)
{
    BZ_SKIP_WITHOUT_ORACLE();
    CBrivoDoc app;
    const QByteArray movie = FunctionsMovie(app);
    ASSERT_FALSE(movie.isEmpty());
    const bztest::SOracleResult r =
        bztest::RunOracle(QStringLiteral("trace"), movie, {QStringLiteral("--frames"), QStringLiteral("2")});
    ASSERT_EQ(r.nExitCode, 0) << r.strErrors.toStdString();
    EXPECT_EQ(r.aLines.join(u'\n').toStdString(), kExpected);
}
