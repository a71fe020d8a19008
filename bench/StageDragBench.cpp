// One step of an object drag on the stage over a scene of 1,000 shapes against a full frame of the
// same scene. A drag step: the hit test under the pointer, the move of the dragged shape, the frame
// written again and the player's picture of the dirty area only (the shape's old and new bounds).
// A full frame: the frame written and the whole 800 x 600 client drawn. Goal: a drag step at most a
// quarter of a full frame.
#include <algorithm>
#include <cmath>

#include <QCoreApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "document/undo/StateList.h"
#include "model/MovieSettings.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SceneObj.h"
#include "stage/EditFrameSource.h"
#include "stage/StageRenderer.h"

namespace
{
constexpr int kShapes = 1000;
const QSize kClient(800, 600);

struct SScene
{
    SScene()
    {
        CStateList::SetMaxUndoRedoBufferSize(0);
        pDoc = app.GetDocObj();
        pDoc->InitNewMovie();
        pScene = DynamicDowncast<CSceneObj>(pDoc->ResetScenes());
        pDoc->SelectOnlyChild(pScene);
        pDoc->EditSettings().m_stageSize = CDoublePoint(800, 600);
        // 40 x 25 rectangles of 16 x 20 pixels, 20 x 24 apart.
        for (int i = 0; i < kShapes; ++i)
        {
            const int x = (i % 40) * 20, y = (i / 40) * 24;
            pHot = pScene->AddRectangleShape(x * 20, y * 20, (x + 16) * 20, (y + 20) * 20, false, false);
        }
        pScene->DeselectAll(false);
        paint.client = kClient;
        paint.dStageRight = 800 * 20;
        paint.dStageBottom = 600 * 20;
        paint.clrAround = QColor(192, 192, 192);
        paint.clrStage = Qt::white;
    }
    CBrivoDoc app;
    CDocObj* pDoc = nullptr;
    CSceneObj* pScene = nullptr;
    CSymbolObj* pHot = nullptr;
    SStagePaint paint;
};

void BM_FullFrame(benchmark::State& state)
{
    SScene s;
    for (auto _ : state)
    {
        const QImage image = RenderEditFrame(EditFrameSource().WriteEditFrameSwf(&s.app, false), s.paint);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_FullFrame)->Unit(benchmark::kMillisecond);

void BM_DragStep(benchmark::State& state)
{
    SScene s;
    int nStep = 0;
    for (auto _ : state)
    {
        // The pointer over the dragged shape: the topmost child hit there.
        const CDoubleRect before = s.pHot->GetStageBounds(0, false, false);
        const CDoublePoint pointer((before.left + before.right) / 2, (before.top + before.bottom) / 2);
        CBrivoObj* pHit = s.pScene->FindChildAtPoint(0, pointer);
        benchmark::DoNotOptimize(pHit);
        // One pixel right or back.
        CMatrix3 m = s.pHot->GetMatrix();
        m.Translate(CDoublePoint((nStep++ % 2) ? -20.0 : 20.0, 0));
        s.pHot->SetMatrix(m);
        const CDoubleRect after = s.pHot->GetStageBounds(0, false, false);
        // The dirty area in whole pixels, grown by the handles' 4 pixels.
        const int l = int(std::floor(std::min(before.left, after.left) / 20)) - 4;
        const int t = int(std::floor(std::min(before.top, after.top) / 20)) - 4;
        const int r = int(std::ceil(std::max(before.right, after.right) / 20)) + 4;
        const int b = int(std::ceil(std::max(before.bottom, after.bottom) / 20)) + 4;
        SStagePaint dirty = s.paint;
        dirty.client = QSize(r - l, b - t);
        dirty.view.SetTranslation(CDoublePoint(-l * 20.0, -t * 20.0));
        const QImage image = RenderEditFrame(EditFrameSource().WriteEditFrameSwf(&s.app, false), dirty);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_DragStep)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
