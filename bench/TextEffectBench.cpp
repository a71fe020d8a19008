// The export of a movie whose one text of 200 letters moves under the 3D Wave effect for 500 frames:
// every frame projects each letter's corners through the camera and writes a placement for every
// letter, so the export is mostly the effect's evaluation and the PlaceObject2 records; and zlib
// level 9 alone on the same uncompressed bytes, in the same run. The goal is at most 1.5 times zlib's
// time.
#include <vector>

#include <benchmark/benchmark.h>

#include "ZlibReference.h"
#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "effects/TextCameraEffect.h"
#include "model/MovieSettings.h"
#include "model/timeline/SceneObj.h"
#include "swf/writer/Swf.h"
#include "text/TextObj.h"

namespace
{
constexpr int kLetters = 200;
constexpr int kFrames = 500;

struct SBenchMovie
{
    SBenchMovie()
    {
        CMovieSettings& s = app.GetDocObj()->EditSettings();
        s.m_nSwfVersion = 6;
        s.m_nCompressSwf = 1;
        auto* pScene = new CSceneObj;
        app.GetDocObj()->AddChildTail(pScene);
        // Five lines of 40 letters, no spaces: every letter draws.
        QString strText;
        for (int i = 0; i < kLetters; ++i)
        {
            strText += QChar(u'A' + i % 26);
            if (i % 40 == 39 && i + 1 < kLetters)
            {
                strText += QChar(u'\r');
            }
        }
        auto* pText = new CTextObj(strText, nullptr);
        pScene->AddChildTail(pText);
        CMatrix3 at;
        at.SetTranslation(CDoublePoint(400, 400));
        pText->SetLocalMatrix(at);
        auto* pWave = new CEffect3dWave(&pText->GetEffectList());
        pWave->SetStartFrame(0);
        pWave->SetFrameCount(kFrames);
        pWave->m_abHasChannel[CEffect3dWave::CH_Z] = true;
        pWave->m_abHasChannel[CEffect3dWave::CH_COLOR] = true;
        pText->AddEffect(pWave);
        nLetters = int(pText->GetText().size());
    }
    CBrivoDoc app;
    int nLetters = 0;
};

void BM_TextWaveExportOverZlib(benchmark::State& state)
{
    SBenchMovie movie;
    MeasureExportOverZlib(state, InMemoryCompressedExport(movie.app.GetDocObj()));
    state.SetItemsProcessed(int64_t(state.iterations()) * kFrames * kLetters);
}
BENCHMARK(BM_TextWaveExportOverZlib)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

BENCHMARK_MAIN();
