// A compressed movie deflated beside its generation: the "CWS" file is byte for byte the one made by
// compressing the finished movie afterwards, and on more than one core most of its body was deflated
// while the frames were still being written.
#include <gtest/gtest.h>
#include <zlib.h>

#include "SymbolSwfSupport.h"
#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "model/EffectObj.h"
#include "model/MovieSettings.h"
#include "model/timeline/SceneObj.h"
#include "swf/writer/ParallelDeflate.h"
#include "swf/writer/Swf.h"

using namespace symswf;

namespace
{
CMatrix3 At(double x, double y)
{
    CMatrix3 m;
    m.SetTranslation(CDoublePoint(x, y));
    return m;
}

// Square k comes in at frame k / 4 and moves over the three frames after: some 150 KB of movie.
void AddMovers(CBrivoDoc& app, int nMovers)
{
    CSceneObj* pScene = AddScene(app.GetDocObj(), QStringLiteral("main"));
    for (int k = 0; k < nMovers; ++k)
    {
        CTestSquareObj* p = AddSquare(pScene, 0xFF000000u | uint32_t(k * 2654435761u >> 8), 0, 0);
        const CMatrix3 from = At(20.0 * (k % 500), 15.0 * (k / 10 % 300));
        p->AddPlaceEffect(k / 4, from, CColorTransform(), true);
        auto* pMove = new CEffectTransform;
        pMove->SetStartFrame(k / 4 + 1);
        pMove->SetFrameCount(3);
        pMove->SetStartMatrix(from);
        pMove->SetEndMatrix(At(20.0 * (k % 500) + 39, 15.0 * (k / 10 % 300) + 21));
        p->AddEffect(pMove);
    }
}
} // namespace

TEST(CompressedExport, EarlyDeflateGivesTheBytesOfCompressingAfterwards)
{
    CBrivoDoc app;
    app.GetDocObj()->EditSettings().m_nSwfVersion = 6;
    AddMovers(app, 1600);
    SSwfOptions options;
    options.pDocument = app.GetDocObj();
    options.strOutputPath = QStringLiteral("/nonexistent/movie.swf");
    options.bCompress = true;
    CSwf swf(options);
    ASSERT_TRUE(swf.GetResult());
    const QByteArray movie = swf.GetMovieBytes();
    const QByteArray file = swf.GetFileBytes(true);
    const size_t nPieces =
        size_t(movie.size() - 8 + CParallelDeflate::kBlockSize - 1) / CParallelDeflate::kBlockSize;
    ASSERT_GE(nPieces, 4u) << "the movie should span several pieces";
    ASSERT_TRUE(file.startsWith("CWS"));
    EXPECT_EQ(CSwf::CompressMovie(reinterpret_cast<const uint8_t*>(movie.constData()), size_t(movie.size())),
              file);
    EXPECT_EQ(qsizetype(swf.GetFileSize()), file.size());
    // The body reads back as the movie's.
    QByteArray body(movie.size() - 8, '\0');
    uLongf nOut = uLongf(body.size());
    ASSERT_EQ(Z_OK, uncompress(reinterpret_cast<Bytef*>(body.data()), &nOut,
                               reinterpret_cast<const Bytef*>(file.constData()) + 8, uLong(file.size() - 8)));
    EXPECT_EQ(movie.mid(8), body);
    // How many pieces the second thread had begun depends on scheduling; whatever it was, the file
    // above is the plain compression.
    EXPECT_LE(swf.GetEarlyDeflatedPieces(), nPieces);
}
