// The round trip through the SWF import, played by an independent player: a movie exported, imported
// into a new movie and exported again must trace the same lines (SWF 5 and later) and draw its first
// and last frames, and a frame after its end, within 2% of the pixels of the first export. The frame
// after the end shows whether the movie stops or loops as it did.
#include <algorithm>
#include <cstdlib>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include "DocTestSupport.h"
#include "Oracle.h"
#include "document/import/SwfImport.h"
#include "model/MovieSettings.h"
#include "model/timeline/SceneObj.h"
#include "model/timeline/SpriteObj.h"
#include "shapes/object/GraphicObj.h"
#include "swf/reader/SwfFile.h"
#include "swf/writer/Swf.h"

namespace
{
// Generated for a file, as a movie is before someone imports it: a generation without a file is the
// editing view's, with the stage's outline shapes, which an import would take for the movie's own.
QByteArray Export(CDocObj& doc)
{
    SSwfOptions options;
    options.pDocument = &doc;
    options.strOutputPath = QStringLiteral("movie.swf");
    CSwf swf(options);
    EXPECT_TRUE(swf.GetResult());
    return swf.GetFileBytes(swf.GetVersion() >= 6);
}

struct SPlayed
{
    QStringList aTrace;
    std::vector<QImage> aFrames;
};

SPlayed Play(const QByteArray& movie, int nLastFrame)
{
    SPlayed played;
    QTemporaryDir dir;
    const QString strFrames = nLastFrame > 1 ? QStringLiteral("1,%1,%2").arg(nLastFrame).arg(nLastFrame + 3)
                                             : QStringLiteral("1,4");
    const bztest::SOracleResult result =
        bztest::RunOracle(QStringLiteral("render"), movie,
                          {QStringLiteral("--out"), dir.path(), QStringLiteral("--frames"), strFrames,
                           QStringLiteral("--renderer"), QStringLiteral("canvas")});
    EXPECT_EQ(result.nExitCode, 0) << result.strErrors.toStdString();
    QFile trace(dir.filePath(QStringLiteral("trace.txt")));
    if (trace.open(QIODevice::ReadOnly))
    {
        played.aTrace = QString::fromUtf8(trace.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    for (const QString& strFrame : strFrames.split(u','))
    {
        played.aFrames.push_back(QImage(dir.filePath(QStringLiteral("frame-%1.png").arg(strFrame)))
                                     .convertToFormat(QImage::Format_RGB32));
    }
    return played;
}

// The share of pixels whose colour differs by more than the edge smoothing explains.
double DifferentShare(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
    {
        return 1.0;
    }
    int64_t nDifferent = 0;
    for (int y = 0; y < a.height(); ++y)
    {
        for (int x = 0; x < a.width(); ++x)
        {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 24 || std::abs(qGreen(p) - qGreen(q)) > 24 ||
                std::abs(qBlue(p) - qBlue(q)) > 24)
            {
                ++nDifferent;
            }
        }
    }
    return double(nDifferent) / (double(a.width()) * a.height());
}

void ExpectRoundTrip(CDocObj& original)
{
    const QByteArray first = Export(original);
    CBrivoDoc imported;
    CDocObj* pDoc = imported.GetDocObj();
    pDoc->InitNewMovie();
    pDoc->ResetScenes();
    CSwfFile swf(pDoc);
    ASSERT_TRUE(swf.ImportData(first, QStringLiteral("first.swf"))) << swf.GetReport().toStdString();
    ASSERT_NE(ImportSwfMovie(pDoc, swf, SSwfConvertOptions(), true), nullptr);
    // The imported scripts trace as the movie did only when the new movie keeps its traces.
    pDoc->EditSettings().m_nIncludeTracing = 1;
    const QByteArray second = Export(*pDoc);
    const int nLast = std::max<int>(1, swf.GetFrameCount());
    const SPlayed a = Play(first, nLast);
    const SPlayed b = Play(second, nLast);
    // A SWF 4 movie traces with the Trace action into the stage's trace channel, a sequence of register
    // actions that the decompiler leaves out: only the pictures of those movies are compared.
    if (swf.GetVersion() >= 5)
    {
        EXPECT_EQ(a.aTrace.join(u'\n').toStdString(), b.aTrace.join(u'\n').toStdString());
    }
    ASSERT_EQ(a.aFrames.size(), b.aFrames.size());
    for (size_t i = 0; i < a.aFrames.size(); ++i)
    {
        SCOPED_TRACE(testing::Message() << "rendered frame " << i);
        EXPECT_LE(DifferentShare(a.aFrames[i], b.aFrames[i]), 0.02);
    }
}

TEST(SwfImportOracle, ExampleMoviesSurviveTheRoundTrip)
{
    BZ_SKIP_WITHOUT_ORACLE();
    // Two samples hold what the import keeps only as plain tags or refuses: the video of media.bzm
    // (DefineVideoStream and its VideoFrame tags are carried through unread, so the imported movie
    // places no video), and the class of content.bzm, whose init actions use registration actions that
    // the import's script conversion refuses and reports. Their other content is checked by the
    // import's own tests.
    const QStringList aNotRoundTripped = {QStringLiteral("media.bzm"), QStringLiteral("content.bzm")};
    for (const QString& strPath : ExampleMoviePaths())
    {
        if (aNotRoundTripped.contains(QFileInfo(strPath).fileName()))
        {
            continue;
        }
        SCOPED_TRACE(QFileInfo(strPath).fileName().toStdString());
        CBrivoDoc app;
        QString strError;
        ASSERT_TRUE(app.OpenDocument(strPath, &strError)) << strError.toStdString();
        app.GetDocObj()->EditSettings().m_nIncludeTracing = 1;
        ExpectRoundTrip(*app.GetDocObj());
    }
}

// A generated movie: rectangles that move, disappear and come back, and frame scripts that trace.
TEST(SwfImportOracle, AnAnimatedMovieSurvivesTheRoundTrip)
{
    BZ_SKIP_WITHOUT_ORACLE();
    CBrivoDoc app;
    CDocObj* pDoc = app.GetDocObj();
    pDoc->InitNewMovie();
    auto* pScene = DynamicDowncast<CSceneObj>(pDoc->ResetScenes());
    ASSERT_NE(pScene, nullptr);
    CMovieSettings& s = pDoc->EditSettings();
    s.m_stageSize = CDoublePoint(200, 100);
    s.m_nSwfVersion = 6;
    s.m_nIncludeTracing = 1;
    CGraphicObj* pRed = pDoc->AddBackgroundRectangle(pScene, 0, 0, 800, 600, CColor(255, 0, 0, 255), true);
    CGraphicObj* pBlue = pDoc->AddBackgroundRectangle(pScene, 0, 0, 600, 400, CColor(0, 0, 255, 255), true);
    CMatrix3 m;
    for (int nFrame = 0; nFrame < 4; ++nFrame)
    {
        m.SetTranslation(CDoublePoint(400 + 500 * nFrame, 600));
        pRed->AddPlaceEffect(nFrame, pRed->GetLocalMatrix().Multiplied(m), CColorTransform(), true);
    }
    pBlue->AddPlaceEffect(0, pBlue->GetLocalMatrix(), CColorTransform(), true);
    pBlue->AddHideEffect(2, true);
    pBlue->AddPlaceEffect(3, pBlue->GetLocalMatrix(), CColorTransform(), true);
    pScene->SetScriptText(QStringLiteral("onFrame (1) {\n    trace(\"one\");\n}\n"
                                         "onFrame (4) {\n    trace(\"four\");\n    stop();\n}\n"));
    ExpectRoundTrip(*pDoc);
}

// A masked movie clip (a blue bar seen through a green mask) and outlines from a hairline to a thick
// line: the clip comes back masked and each outline keeps its width.
TEST(SwfImportOracle, AMaskedClipAndHairlinesSurviveTheRoundTrip)
{
    BZ_SKIP_WITHOUT_ORACLE();
    STestMovie movie;
    CDocObj* pDoc = movie.pDoc;
    CSymbolObj* pScene = movie.pScene;
    pDoc->EditSettings().m_stageSize = CDoublePoint(300, 200);
    auto* pClip = new CSpriteObj(pScene, 1);
    pClip->SetNameRaw(QStringLiteral("clip"));
    pScene->AddChildTail(pClip);
    pDoc->AddBackgroundRectangle(pClip, 0, 0, 6000, 2000, CColor(30, 30, 220, 255), false);
    pDoc->AddBackgroundRectangle(pClip, 2000, 0, 4000, 3000, CColor(30, 180, 30, 255), false);
    pClip->SetMasked(true);
    int nLeft = 200;
    for (uint16_t nWidth : {uint16_t(0), uint16_t(20), uint16_t(100)})
    {
        AddOutlinedRectangle(pScene, nLeft, 2400, nLeft + 1000, 3600, 0xFF000000, nWidth);
        nLeft += 1600;
    }
    ExpectRoundTrip(*pDoc);
}
} // namespace
