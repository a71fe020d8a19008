// A component's parameter values in the generated movie: the clip's events clip assigns them, as
// one object named "parameters" (also "properties"), in the clip's own timeline before its load
// handlers run; unexported parameters stay out.
#include "Oracle.h"
#include "ScriptErrorCapture.h"
#include "SwfTagReader.h"
#include "SymbolSwfSupport.h"
#include "TestSupport.h"
#include "app/BrivoDoc.h"
#include "authoring/runtime/KVObjectBase.h"
#include "document/DocObj.h"
#include "model/ComponentDefinition.h"
#include "model/MovieSettings.h"
#include "model/timeline/SceneObj.h"
#include "model/timeline/SpriteObj.h"
#include "player/host/ScriptRunner.h"
#include "swf/writer/Swf.h"

using namespace symswf;
using swfread::STag;
using swfread::U16;

namespace
{
void AddValue(CBrivoObj* p, const QString& strName, int nType, bool bExported, const CKVValue& value)
{
    p->EditComponentDefinition().AddParameter(strName, strName, QString(), nType, 1, QString(), bExported);
    p->OnComponentDefinitionEdited();
    p->GetComponentScope().Get()->SetProperty(strName, value, false);
}

// The trace of the movie in the built-in player, the messages with it when it is not the one expected.
void ExpectPlayerTrace(const QByteArray& movie, int nFrames, const QStringList& aExpected)
{
    SScriptRunRequest req;
    req.nFrames = nFrames;
    const SScriptRunResult r = RunSwfScripts(movie, req);
    EXPECT_EQ(r.aTrace, aExpected) << r.aMessages.join(u'|').toStdString();
}

// The same in the independent player.
void ExpectOracleTrace(const QByteArray& movie, int nFrames, const QStringList& aExpected)
{
    const bztest::SOracleResult r = bztest::RunOracle(QStringLiteral("trace"), movie,
                                                      {QStringLiteral("--frames"), QString::number(nFrames)});
    ASSERT_EQ(r.nExitCode, 0) << r.strErrors.toStdString();
    EXPECT_EQ(r.aLines, aExpected);
}

struct SValuesCase
{
    const char* pszName;
    QString strClipScript; // the clip's own handlers
    bool bParameters;      // the clip carries the parameters
    QStringList aExpected; // traced by the movie
};

// A scene whose clip "ball" may carry speed 3, title "Hi" and an unexported secret; the scene's
// second frame reads them back from outside the clip and stops.
QByteArray ValuesMovie(CBrivoDoc& app, const SValuesCase& c)
{
    CMovieSettings& settings = app.GetDocObj()->EditSettings();
    settings.m_nSwfVersion = 7;
    settings.m_nIncludeTracing = 1;
    CSceneObj* pScene = AddScene(app.GetDocObj(), QStringLiteral("s"));
    AddSquare(pScene, 0xFF888888, 0, 0);
    CSpriteObj* pClip = AddClip(pScene, QStringLiteral("ball"));
    AddSquare(pClip, 0xFF33CC33, 0, 0);
    AddSquare(pScene, 0xFF3333CC, 400, 0);
    pScene->SetScriptText(QStringLiteral(
        "onFrame (2) {\n    if (typeof(ball.parameters) == \"object\") {\n"
        "        trace(\"outside \" + ball.parameters.speed + \" \" + ball.properties.title);\n"
        "    } else {\n        trace(\"outside none\");\n    }\n    stop();\n}\n"));
    if (c.bParameters)
    {
        AddValue(pClip, QStringLiteral("speed"), ptNumber, true, CKVValue(3));
        AddValue(pClip, QStringLiteral("title"), ptString, true, CKVValue(u"Hi"));
        AddValue(pClip, QStringLiteral("secret"), ptString, false, CKVValue(u"no"));
    }
    pClip->SetScriptText(c.strClipScript);
    return ExportMovie(app);
}

// Each case as the built-in player and the independent player must trace it.
std::vector<SValuesCase> ValuesCases()
{
    const QString strLoad =
        QStringLiteral("onSelfEvent (load) {\n    trace(\"load \" + parameters.speed + \" \" + "
                       "parameters.title + \" \" + properties.title);\n    trace(parameters.secret);\n}\n");
    return {
        {"parameters and a load handler",
         strLoad,
         true,
         {QStringLiteral("load 3 Hi Hi"), QStringLiteral("undefined"), QStringLiteral("outside 3 Hi")}},
        {"parameters alone", QString(), true, {QStringLiteral("outside 3 Hi")}},
        {"a load handler alone",
         QStringLiteral("onSelfEvent (load) {\n    trace(parameters);\n}\n"),
         false,
         {QStringLiteral("undefined"), QStringLiteral("outside none")}},
    };
}
} // namespace

TEST(ComponentValuesSwf, ClipParametersReachTheMovieBeforeItsLoadHandlers)
{
    for (const SValuesCase& c : ValuesCases())
    {
        SCOPED_TRACE(c.pszName);
        CBrivoDoc app;
        const QByteArray movie = ValuesMovie(app, c);
        ASSERT_FALSE(movie.isEmpty());
        ExpectPlayerTrace(movie, 3, c.aExpected);
    }
}

TEST(ComponentValuesSwfOracle, ClipParametersTraceAsInTheIndependentPlayer)
{
    BZ_SKIP_WITHOUT_ORACLE();
    for (const SValuesCase& c : ValuesCases())
    {
        SCOPED_TRACE(c.pszName);
        CBrivoDoc app;
        const QByteArray movie = ValuesMovie(app, c);
        ASSERT_FALSE(movie.isEmpty());
        ExpectOracleTrace(movie, 3, c.aExpected);
    }
}

// The document's values go to the nodes it holds directly (its scenes), not to the clips inside them;
// a clip without parameters or handlers needs no events clip at all.
TEST(ComponentValuesSwf, WhichNodesNeedAnEventsClipForValues)
{
    CBrivoDoc app;
    CSceneObj* pScene = AddScene(app.GetDocObj(), QStringLiteral("s"));
    CSpriteObj* pClip = AddClip(pScene, QStringLiteral("ball"));
    AddSquare(pClip, 0xFF33CC33, 0, 0);
    CSwf writer;
    EXPECT_FALSE(pClip->NeedsEventSprite(&writer));
    AddValue(app.GetDocObj(), QStringLiteral("theme"), ptString, true, CKVValue(u"dark"));
    EXPECT_FALSE(pClip->NeedsEventSprite(&writer));
    EXPECT_TRUE(pScene->NeedsEventSprite(&writer));
    AddValue(pClip, QStringLiteral("speed"), ptNumber, true, CKVValue(3));
    EXPECT_TRUE(pClip->NeedsEventSprite(&writer));
}

namespace
{
struct SSceneCase
{
    const char* pszName;
    bool bDocumentValues;  // the document carries "theme"
    QString strScript;     // the first scene's own handlers
    QStringList aExpected; // traced by the movie
};

// Two scenes of two frames; the first may carry handlers of its own, and, when the document carries its
// value, the first scene's second frame reads it from the main timeline.
QByteArray SceneValuesMovie(CBrivoDoc& app, const SSceneCase& c)
{
    CMovieSettings& settings = app.GetDocObj()->EditSettings();
    settings.m_nSwfVersion = 7;
    settings.m_nIncludeTracing = 1;
    if (c.bDocumentValues)
    {
        AddValue(app.GetDocObj(), QStringLiteral("theme"), ptString, true, CKVValue(u"dark"));
    }
    for (const char* pszScene : {"one", "two"})
    {
        CSceneObj* pScene = AddScene(app.GetDocObj(), QString::fromUtf8(pszScene));
        AddSquare(pScene, 0xFF888888, 0, 0)->AddHideEffect(1, true);
    }
    auto* pFirst = static_cast<CSceneObj*>(app.GetDocObj()->GetChildren().GetHead());
    const QString strRead = QStringLiteral("onFrame (2) {\n    trace(\"theme \" + parameters.theme);\n}\n");
    pFirst->SetScriptText(c.strScript + (c.bDocumentValues ? strRead : QString()));
    return ExportMovie(app);
}

std::vector<SSceneCase> SceneCases()
{
    const QString strLoad = QStringLiteral("onSelfEvent (load) {\n    trace(parameters.theme);\n}\n");
    return {
        {"the document's values", true, QString(), {QStringLiteral("theme dark")}},
        {"values and a load handler", true, strLoad, {QStringLiteral("dark"), QStringLiteral("theme dark")}},
        {"a load handler alone", false, strLoad, {QStringLiteral("undefined")}},
    };
}
} // namespace

// A scene's events clip stands on the main timeline while the scene plays: it gives the main timeline
// the document's values before the scene's load handlers run, and the next scene removes it.
TEST(ComponentValuesSwf, TheDocumentsValuesReachTheMainTimelineThroughTheScenesEventsClip)
{
    for (const SSceneCase& c : SceneCases())
    {
        SCOPED_TRACE(c.pszName);
        CBrivoDoc app;
        const QByteArray movie = SceneValuesMovie(app, c);
        const swfread::SMovie m = swfread::ReadMovie(movie);
        ASSERT_TRUE(m.bOk);
        const auto aFrames = swfread::TagsByFrame(m.aTags);
        ASSERT_GE(aFrames.size(), 3u);
        // The events clip (the one sprite placed in the first frame) is removed at its depth when the
        // second scene starts.
        int nEventsDepth = -1;
        for (const STag* p : aFrames[0])
        {
            const swfread::SPlace place =
                p->nCode == 26 ? swfread::ReadPlaceObject2(p->body) : swfread::SPlace();
            for (const STag* pSprite : swfread::TagsWithCode(m.aTags, 39))
            {
                if (place.nCharacterId != 0 && U16(pSprite->body, 0) == place.nCharacterId)
                {
                    nEventsDepth = place.nDepth;
                }
            }
        }
        ASSERT_GT(nEventsDepth, 0);
        bool bRemoved = false;
        for (const STag* p : aFrames[2])
        {
            bRemoved = bRemoved || (p->nCode == 28 && U16(p->body, 0) == nEventsDepth);
        }
        EXPECT_TRUE(bRemoved);
        ExpectPlayerTrace(movie, 4, c.aExpected);
    }
}

TEST(ComponentValuesSwfOracle, TheDocumentsValuesTraceAsInTheIndependentPlayer)
{
    BZ_SKIP_WITHOUT_ORACLE();
    for (const SSceneCase& c : SceneCases())
    {
        SCOPED_TRACE(c.pszName);
        CBrivoDoc app;
        ExpectOracleTrace(SceneValuesMovie(app, c), 4, c.aExpected);
    }
}
