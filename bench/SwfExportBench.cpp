// The whole export of a movie document against zlib alone: a 500-frame movie that defines and places
// 2,000 shapes (four new ones a frame, the twenty newest moving every frame) through the movie body
// writer, compressed as the export compresses SWF 6 movies ("CWS", zlib level 9); and zlib level 9 on
// the same uncompressed bytes. The export's goal is at most 1.2 times zlib's time.
//
// Scenes, movie clips and buttons are not in the model yet, so the timeline here is the benchmark's
// own: it writes its shapes and placements straight through the writer, as a scene will.
#include <chrono>
#include <vector>

#include <benchmark/benchmark.h>

#include "ZlibReference.h"
#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "document/MovieSettings.h"
#include "document/SwfTimeline.h"
#include "foundation/Color.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/fills/FillSolid.h"
#include "swf/writer/Swf.h"

namespace
{
constexpr int kFrames = 500;
constexpr int kNewPerFrame = 4; // 2,000 objects in all
constexpr int kMoving = 20;

class CBenchTimeline : public CBrivoObj, public ISwfTimeline
{
public:
    CBenchTimeline()
    {
        // Each shape differs (colour and size), so none is dropped as a repeat.
        for (int i = 0; i < kFrames * kNewPerFrame; ++i)
        {
            auto pShape = std::make_unique<CShapeCore>();
            auto* pLayer = new CShapeWithStyle;
            pShape->AddShapeWithStyle(pLayer);
            const int nFill = pLayer->GetFills().AddStyle(
                new CFillSolid(nullptr, CColor(uint8_t(i * 37), uint8_t(i * 11), uint8_t(i), 255)), true);
            pLayer->AddRectangle(0, 0, 200 + i % 400, 100 + i % 300, 0, nFill, 0);
            m_aShapes.push_back(std::move(pShape));
        }
    }
    bool IsScene() const override { return true; }
    int GetSwfFrameCount() const override { return kFrames; }
    int GetStartFrame() const override { return 0; }
    void SetStartFrame(int) override {}
    int GetNextFreeDepth() const override { return 1 + kFrames * kNewPerFrame; }
    int GetCurrentFrame() const override { return 0; }
    void SetCurrentFrame(int) override {}
    void WriteRemoveAll(CSwf&) override {}
    bool WriteFrames(CSwf& swf, CBrivoObj*, int nFrame, int nFirstDepth, int, bool, int, int) override
    {
        const int nFirstNew = nFrame * kNewPerFrame;
        for (int i = std::max(0, nFirstNew - kMoving); i < nFirstNew + kNewPerFrame; ++i)
        {
            const bool bNew = i >= nFirstNew;
            const uint16_t nId =
                bNew ? swf.WriteCharacterTag(m_aShapes[size_t(i)].get(), 0xFFFF, nullptr, nullptr) : 0;
            CMatrix3 m;
            m.SetTranslation(
                CDoublePoint(20.0 * (i % 500) + nFrame * 13, 15.0 * (i / 10 % 300) + nFrame * 7));
            swf.WritePlaceObject2(nId, &m, nullptr, uint16_t(nFirstDepth + i), !bNew, QString(), 0, 0);
        }
        return true;
    }

private:
    std::vector<std::unique_ptr<CShapeCore>> m_aShapes;
};

struct SBenchMovie
{
    SBenchMovie()
    {
        CMovieSettings& s = app.GetDocObj()->EditSettings();
        s.m_nSwfVersion = 6;
        s.m_nCompressSwf = 1;
        auto* p = new CBenchTimeline;
        app.GetDocObj()->AddChildTail(p);
    }
    CBrivoDoc app;
};

SSwfOptions Options(SBenchMovie& movie)
{
    SSwfOptions options;
    options.pDocument = movie.app.GetDocObj();
    options.strOutputPath = QStringLiteral("/nonexistent/bench.swf"); // generated in memory only
    options.bCompress = true;
    return options;
}

// Export and zlib alone in one run, on the same bytes: the export's time over zlib's.
void BM_ExportOverZlib(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    SBenchMovie movie;
    double dExport = 0;
    double dZlib = 0;
    qsizetype nFile = 0;
    qsizetype nMovie = 0;
    std::vector<Bytef> out;
    for (auto _ : state)
    {
        const auto t0 = Clock::now();
        CSwf swf(Options(movie));
        const QByteArray file = swf.GetFileBytes(true);
        const auto t1 = Clock::now();
        const QByteArray uncompressed = swf.GetMovieBytes();
        const auto t2 = Clock::now();
        CompressBody9(uncompressed, out);
        const auto t3 = Clock::now();
        dExport += std::chrono::duration<double>(t1 - t0).count();
        dZlib += std::chrono::duration<double>(t3 - t2).count();
        nFile = file.size();
        nMovie = uncompressed.size();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kFrames * kNewPerFrame);
    state.counters["export_ms"] = 1000 * dExport / double(state.iterations());
    state.counters["zlib9_ms"] = 1000 * dZlib / double(state.iterations());
    state.counters["export_over_zlib"] = dExport / dZlib;
    state.counters["movie_bytes"] = double(nMovie);
    state.counters["cws_bytes"] = double(nFile);
}
BENCHMARK(BM_ExportOverZlib)->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace

BENCHMARK_MAIN();
