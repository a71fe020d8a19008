// The whole export of a movie document against zlib alone: a 505-frame scene that defines and places
// 2,000 objects (four appear each frame, each then moves for five frames) through the movie body
// writer and the symbols' own frame writers, compressed as the export compresses SWF 6 movies ("CWS",
// zlib level 9); and zlib level 9 on the same uncompressed bytes. The export's goal is at most 1.2
// times zlib's time.
#include <vector>

#include <benchmark/benchmark.h>

#include "ZlibReference.h"
#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "foundation/Color.h"
#include "model/EffectObj.h"
#include "model/MovieSettings.h"
#include "model/timeline/SceneObj.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/fills/FillSolid.h"
#include "swf/writer/Swf.h"

namespace
{
constexpr int kFrames = 500;
constexpr int kNewPerFrame = 4; // 2,000 objects in all
constexpr int kMoveFrames = 5;

// A leaf object with a filled rectangle of its own, as a shape object writes it.
class CBenchShapeObj : public CSymbolObj
{
public:
    explicit CBenchShapeObj(int i)
    {
        // Each shape differs (colour and size), so none is dropped as a repeat.
        auto* pLayer = new CShapeWithStyle;
        m_shape.AddShapeWithStyle(pLayer);
        const int nFill = pLayer->GetFills().AddStyle(
            new CFillSolid(nullptr, CColor(uint8_t(i * 37), uint8_t(i * 11), uint8_t(i), 255)), true);
        pLayer->AddRectangle(0, 0, 200 + i % 400, 100 + i % 300, 0, nFill, 0);
    }
    bool HasDrawableContent() override { return true; }
    bool WriteDefinition(CSwf* pSwf, int, int) override
    {
        if (pSwf && !HasCharacter())
        {
            SetCharacterId(pSwf->WriteCharacterTag(&m_shape, 0xFFFF, this, nullptr));
        }
        return pSwf != nullptr;
    }

private:
    CShapeCore m_shape;
};

CMatrix3 At(double x, double y)
{
    CMatrix3 m;
    m.SetTranslation(CDoublePoint(x, y));
    return m;
}

// Object i is placed at frame i / 4 and moves over the five frames after.
void AddBenchObjects(CSceneObj* pScene)
{
    for (int i = 0; i < kFrames * kNewPerFrame; ++i)
    {
        auto* p = new CBenchShapeObj(i);
        pScene->AddChildTail(p);
        const int nStart = i / kNewPerFrame;
        const CMatrix3 from = At(20.0 * (i % 500), 15.0 * (i / 10 % 300));
        p->AddPlaceEffect(nStart, from, CColorTransform(), true);
        auto* pMove = new CEffectTransform;
        pMove->SetStartFrame(nStart + 1);
        pMove->SetFrameCount(kMoveFrames);
        pMove->SetStartMatrix(from);
        pMove->SetEndMatrix(At(20.0 * (i % 500) + 13 * kMoveFrames, 15.0 * (i / 10 % 300) + 7 * kMoveFrames));
        p->AddEffect(pMove);
    }
}

struct SBenchMovie
{
    SBenchMovie()
    {
        CMovieSettings& s = app.GetDocObj()->EditSettings();
        s.m_nSwfVersion = 6;
        s.m_nCompressSwf = 1;
        auto* p = new CSceneObj;
        app.GetDocObj()->AddChildTail(p);
        AddBenchObjects(p);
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
    SBenchMovie movie;
    MeasureExportOverZlib(state, Options(movie));
    state.SetItemsProcessed(int64_t(state.iterations()) * kFrames * kNewPerFrame);
}
BENCHMARK(BM_ExportOverZlib)->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace

BENCHMARK_MAIN();
