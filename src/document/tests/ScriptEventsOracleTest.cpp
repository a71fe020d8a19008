// Movies whose scripts are read into events and compiled from them, played by an independent player.
#include "Oracle.h"
#include "SymbolSwfSupport.h"
#include "TestSupport.h"
#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "model/MovieSettings.h"
#include "model/timeline/SceneObj.h"

using namespace symswf;

// Frame scripts call a function that the scene's script defines; each frame's handler runs when
// the frame is reached, and the last one stops the movie.
TEST(ScriptEventsOracle, FrameHandlersRunInFrameOrderAndCallTheScriptsFunctions)
{
    BZ_SKIP_WITHOUT_ORACLE();
    CBrivoDoc app;
    CMovieSettings& settings = app.GetDocObj()->EditSettings();
    settings.m_nSwfVersion = 6;
    settings.m_nIncludeTracing = 1;
    CSceneObj* pScene = AddScene(app.GetDocObj(), QStringLiteral("s"));
    pScene->SetScriptText(QStringLiteral("// greetings\n"
                                         "onFrame (2) {\n    trace(\"frame 2\");\n}\n"
                                         "function greet(n) {\n    trace(\"hello \" + n);\n}\n"
                                         "onFrame (1) {\n    greet(1);\n}\n"
                                         "onFrame (3) {\n    greet(3);\n    stop();\n}\n"));
    const QByteArray movie = ExportMovie(app);
    ASSERT_FALSE(movie.isEmpty());
    const QStringList aArgs = {QStringLiteral("--frames"), QStringLiteral("5")};
    const bztest::SOracleResult trace = bztest::RunOracle(QStringLiteral("trace"), movie, aArgs);
    EXPECT_EQ("hello 1\nframe 2\nhello 3", trace.aLines.join(u'\n').toStdString())
        << trace.strErrors.toStdString();
}
