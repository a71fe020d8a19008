// Whole movies from the body writer, played by an independent player: it must accept them and run the
// scenes' frame scripts in movie order.
#include "Oracle.h"
#include "TestSupport.h"
#include "TestTimeline.h"
#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "model/MovieSettings.h"
#include "swf/writer/Swf.h"

namespace
{
void ExpectPlays(CBrivoDoc& app, int nFrames, const QStringList& aExpected)
{
    SSwfOptions options;
    options.pDocument = app.GetDocObj();
    options.strOutputPath = QStringLiteral("/nonexistent/movie.swf");
    options.bCompress = true;
    CSwf swf(options);
    ASSERT_TRUE(swf.GetResult());
    const QByteArray movie = swf.GetFileBytes(true);
    const QStringList aArgs = {QStringLiteral("--frames"), QString::number(nFrames)};
    const bztest::SOracleResult check = bztest::RunOracle(QStringLiteral("check"), movie, aArgs);
    EXPECT_EQ(0, check.nExitCode) << check.strErrors.toStdString();
    const bztest::SOracleResult trace = bztest::RunOracle(QStringLiteral("trace"), movie, aArgs);
    EXPECT_EQ(aExpected.join(u'\n').toStdString(), trace.aLines.join(u'\n').toStdString())
        << trace.strErrors.toStdString();
}

CTestTimeline* AddScene(CDocObj& doc, const QString& strName, int nFrames, int nOverlap)
{
    auto* p = new CTestTimeline(nFrames, nOverlap, false);
    p->SetNameRaw(strName);
    doc.AddChildTail(p);
    return p;
}

// SWF 6, compressed: two overlapping scenes, the physics clip, stop at the end.
TEST(MovieSwfOracle, ScenesPlayInMovieOrder)
{
    BZ_SKIP_WITHOUT_ORACLE();
    CBrivoDoc app;
    CMovieSettings& s = app.GetDocObj()->EditSettings();
    s.m_nSwfVersion = 6;
    s.m_nPhysicsProperties = 1;
    s.m_nStopAtEnd = 1;
    s.m_nIncludeTracing = 1;
    AddScene(*app.GetDocObj(), QStringLiteral("a"), 3, 1);
    AddScene(*app.GetDocObj(), QStringLiteral("b"), 2, 0);
    ExpectPlays(app, 6, {"a 0", "a 1", "a 2", "b 2", "b 3"});
}

// SWF 4 with every support clip: the player accepts the clips' SWF 4 actions.
TEST(MovieSwfOracle, Swf4SupportClipsAreAccepted)
{
    BZ_SKIP_WITHOUT_ORACLE();
    CBrivoDoc app;
    CMovieSettings& s = app.GetDocObj()->EditSettings();
    s.m_nSwfVersion = 4;
    s.m_nGlobalMouseProperties = 1;
    s.m_nSharedMathLibrary = 1;
    s.m_nPhysicsProperties = 1;
    s.m_nRotateShrinkFix = 1;
    s.m_nIncludeTracing = 1;
    AddScene(*app.GetDocObj(), QStringLiteral("only"), 2, 0);
    ExpectPlays(app, 3, {"only 0", "only 1", "only 0"});
}
} // namespace
