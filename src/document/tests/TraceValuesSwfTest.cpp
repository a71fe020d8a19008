// What trace shows of booleans and undefined in a generated movie, on the roads the generated code adds:
// a clip's load and enterFrame handlers run by its events clip against the clip, a function the events
// clip defines on the clip, called from inside and from the scene, and a component parameter.
#include <QStringList>

#include <gtest/gtest.h>

#include "Oracle.h"
#include "SymbolSwfSupport.h"
#include "authoring/runtime/KVObjectBase.h"
#include "document/DocObj.h"
#include "model/ComponentDefinition.h"
#include "model/MovieSettings.h"
#include "model/timeline/SceneObj.h"
#include "model/timeline/SpriteObj.h"
#include "player/host/ScriptRunner.h"

using namespace symswf;

namespace
{
constexpr int kFrames = 3;

// The clip "ball" carries the boolean parameter "flag"; its handlers and its function trace booleans and
// undefined, and the scene's second frame calls the function from outside and stops.
QByteArray RoadsMovie(CBrivoDoc& app, int nVersion)
{
    CSceneObj* pScene = AddThreeFrameScene(app, QStringLiteral("s"));
    CMovieSettings& settings = app.GetDocObj()->EditSettings();
    settings.m_nSwfVersion = nVersion;
    settings.m_nIncludeTracing = 1;
    CSpriteObj* pClip = AddClip(pScene, QStringLiteral("ball"));
    AddSquare(pClip, 0xFF33CC33, 0, 0);
    pClip->EditComponentDefinition().AddParameter(QStringLiteral("flag"), QStringLiteral("flag"), QString(),
                                                  ptBoolean, 1, QString(), true);
    pClip->OnComponentDefinitionEdited();
    pClip->GetComponentScope().Get()->SetProperty(QStringLiteral("flag"), CKVValue(true), false);
    pClip->SetScriptText(
        QStringLiteral("function answer(b) {\n    return b;\n}\n"
                       "onSelfEvent (load) {\n    trace(true);\n    var lu;\n    trace(lu);\n"
                       "    trace(answer(false));\n    trace(parameters.flag);\n}\n"
                       "onSelfEvent (enterFrame) {\n    trace(answer());\n}\n"));
    AddFrameScript(pScene, 1, QStringLiteral("trace(ball.answer(true));\nstop();"));
    return ExportMovie(app);
}

// The load handler, the enterFrame handler of the first frame, the scene's call, the next enterFrame:
// the events clip keeps each value's type on its way to the trace action.
const QStringList kExpected{QStringLiteral("true"),     QStringLiteral("undefined"), QStringLiteral("false"),
                            QStringLiteral("true"),     QStringLiteral("undefined"), QStringLiteral("true"),
                            QStringLiteral("undefined")};

// A generated movie traces through a call of the function "trace". The independent player's own
// function shows undefined as an empty line before SWF 7; this player writes it as its trace action
// does, "undefined" from SWF 5.
QStringList IndependentLines(int nVersion)
{
    QStringList a = kExpected;
    if (nVersion < 7)
    {
        a.replaceInStrings(QStringLiteral("undefined"), QString());
    }
    return a;
}
} // namespace

TEST(TraceValuesSwf, TheEventsClipsRoadsKeepTheValuesType)
{
    for (const int nVersion : {5, 6, 7})
    {
        SCOPED_TRACE(nVersion);
        CBrivoDoc app;
        SScriptRunRequest req;
        req.nFrames = kFrames;
        const SScriptRunResult r = RunSwfScripts(RoadsMovie(app, nVersion), req);
        EXPECT_EQ(r.aTrace, kExpected)
            << r.aTrace.join(u'|').toStdString() << r.aMessages.join(u'|').toStdString();
    }
}

TEST(TraceValuesSwfOracle, TheEventsClipsRoadsTraceAsInTheIndependentPlayer)
{
    BZ_SKIP_WITHOUT_ORACLE();
    for (const int nVersion : {5, 6, 7})
    {
        SCOPED_TRACE(nVersion);
        CBrivoDoc app;
        const bztest::SOracleResult o =
            bztest::RunOracle(QStringLiteral("trace"), RoadsMovie(app, nVersion),
                              {QStringLiteral("--frames"), QString::number(kFrames)});
        ASSERT_EQ(o.nExitCode, 0) << o.strErrors.toStdString();
        EXPECT_EQ(o.aLines, IndependentLines(nVersion)) << o.aLines.join(u'|').toStdString();
    }
}
