// A clip's loading method in a SWF 4 movie reads its arguments where the call stands: a URL held by the
// calling timeline loads the variables into the clip. Checked in the independent player, which serves
// the file beside the movie.
#include <QFile>
#include <QTemporaryDir>

#include "Oracle.h"
#include "SymbolSwfSupport.h"
#include "TestSupport.h"
#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "model/MovieSettings.h"
#include "model/timeline/SceneObj.h"
#include "model/timeline/SpriteObj.h"

using namespace symswf;

TEST(ClipLoadMethodsOracle, AUrlOfTheCallerLoadsIntoTheClip)
{
    BZ_SKIP_WITHOUT_ORACLE();
    CBrivoDoc app;
    CSceneObj* pScene = AddThreeFrameScene(app, QStringLiteral("s"));
    CMovieSettings& settings = app.GetDocObj()->EditSettings();
    settings.m_nSwfVersion = 4;
    settings.m_nIncludeTracing = 1;
    CSpriteObj* pClip = AddClip(pScene, QStringLiteral("one"));
    AddSquare(pClip, 0xFF33CC33, 0, 0);
    // The clip holds no u of its own: read inside it the URL would be empty and nothing would load.
    pScene->SetScriptText(QStringLiteral("onFrame (1) {\n    u = \"/v.txt\";\n    one.loadVariables(u);\n}\n"
                                         "onFrame (3) {\n    trace(one.msg);\n}\n"));
    const QByteArray movie = ExportMovie(app);
    ASSERT_FALSE(movie.isEmpty());
    QTemporaryDir dir;
    QFile variables(dir.filePath(QStringLiteral("v.txt")));
    ASSERT_TRUE(variables.open(QIODevice::WriteOnly));
    variables.write("msg=loaded");
    variables.close();
    const QString strMovie = dir.filePath(QStringLiteral("movie.swf"));
    QFile file(strMovie);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(movie);
    file.close();
    const bztest::SOracleResult r = bztest::RunOracleOnFile(
        QStringLiteral("trace"), strMovie, {QStringLiteral("--frames"), QStringLiteral("12")});
    ASSERT_EQ(r.nExitCode, 0) << r.strErrors.toStdString();
    EXPECT_TRUE(r.aLines.contains(QStringLiteral("loaded"))) << r.aLines.join(u'|').toStdString();
}
