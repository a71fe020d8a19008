// Shape geometry: the boolean union and intersection of two polygons of N vertices each, and the
// constrained triangulation of a simple polygon of N points (a circle with a seeded radial jitter), from
// point insertion through constraints to the removal of the outside; and the writing of a shape of N
// straight edges in one fill as a DefineShape tag, which should grow as N.
//
// The boolean operands are two overlapping wavy circles (ten waves) that cross each other ten times at
// every size. They grow with N, so that their edges stay some 50 units long: drawn at one size, the
// vertices of the largest ones would fall closer together than the whole units of a shape's points,
// and a third of their edges would round to nothing. The operation's work should grow as N log N.
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include "GrowthReport.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/fills/FillSolid.h"
#include "shapes/geometry/BoolPolygon.h"
#include "shapes/geometry/CDT.h"
#include "swf/writer/Swf.h"

namespace
{
constexpr double kPi = 3.14159265358979323846;

std::vector<QPoint> WavyCircle(int n, double cx, double cy, double r, double dWave)
{
    std::vector<QPoint> pts;
    for (int i = 0; i < n; ++i)
    {
        const double t = 2 * kPi * i / n;
        const double rr = r * (1.0 + dWave * std::sin(t * 10));
        pts.push_back(CDoublePoint(cx + rr * std::cos(t), cy + rr * std::sin(t)).ToPoint());
    }
    return pts;
}

std::unique_ptr<CShapeCore> PolygonShape(const std::vector<QPoint>& pts)
{
    auto shape = std::make_unique<CShapeCore>(0);
    auto* pLayer = new CShapeWithStyle;
    shape->AddShapeWithStyle(pLayer);
    pLayer->GetFills().AddStyle(new CFillSolid(nullptr, CColor(255, 0, 0, 255)), true);
    pLayer->AddMoveTo(pts[0].x(), pts[0].y());
    for (size_t i = 1; i <= pts.size(); ++i)
    {
        pLayer->AddEdge(pts[i % pts.size()], 0, 1, 0);
    }
    return shape;
}

// Both operands are built from the shapes in each iteration, as the shape commands do.
void BooleanOperation(benchmark::State& state, int nOp)
{
    const int n = int(state.range(0));
    const double k = n / 1000.0;
    const auto a = PolygonShape(WavyCircle(n, 10000 * k, 10000 * k, 8000 * k, 0.1));
    const auto b = PolygonShape(WavyCircle(n, 12000 * k, 10500 * k, 8000 * k, 0.1));
    for (auto _ : state)
    {
        std::unique_ptr<CBoolPolygon> p(CBoolPolygon::FromShape(*a, nullptr));
        std::unique_ptr<CBoolPolygon> q(CBoolPolygon::FromShape(*b, nullptr));
        std::unique_ptr<CBoolPolygon> r(CBoolPolygon::Combine(p.get(), q.get(), nOp));
        benchmark::DoNotOptimize(r.get());
    }
    state.SetItemsProcessed(state.iterations() * 2 * n);
}

void BM_BooleanUnion(benchmark::State& state)
{
    BooleanOperation(state, BOOL_UNION);
}
BENCHMARK(BM_BooleanUnion)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_BooleanIntersect(benchmark::State& state)
{
    BooleanOperation(state, BOOL_INTERSECT);
}
BENCHMARK(BM_BooleanIntersect)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Inserts the ring's points, then its edges as constraints, and removes the outside, as "Break into
// Pieces" does for a shape's outline.
void TriangulateRing(benchmark::State& state, const std::vector<QPoint>& pts)
{
    for (auto _ : state)
    {
        CCDT cdt;
        for (const QPoint& p : pts)
        {
            cdt.InsertPoint(p.x(), p.y());
        }
        for (size_t i = 0; i < pts.size(); ++i)
        {
            const QPoint& p = pts[i];
            const QPoint& q = pts[(i + 1) % pts.size()];
            cdt.InsertConstraint(p.x(), p.y(), q.x(), q.y(), 0, 1, 0, 0, nullptr);
        }
        cdt.RemoveOutside();
        benchmark::DoNotOptimize(cdt.GetCellCount());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(pts.size()));
}

// N points round a circle of radius 30000 with the radius jittered by up to dJitter of itself.
std::vector<QPoint> JitteredRing(int n, double dJitter)
{
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> jitter(1 - dJitter, 1 + dJitter);
    std::vector<QPoint> pts;
    for (int i = 0; i < n; ++i)
    {
        const double t = 2 * kPi * i / n;
        const double r = 30000 * jitter(rng);
        pts.push_back(CDoublePoint(r * std::cos(t), r * std::sin(t)).ToPoint());
    }
    return pts;
}

// A fixed jitter of 5% of the radius: the more points, the more the outline zigzags across the ring
// (at 10,000 points each edge is some 50 times longer than the gap between neighbours, against 5 at
// 1,000), so each constraint crosses more edges and the work per point grows with the input itself.
void BM_Triangulate(benchmark::State& state)
{
    constexpr double kJitter = 0.05;
    TriangulateRing(state, JitteredRing(int(state.range(0)), kJitter));
}
BENCHMARK(BM_Triangulate)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same ring with the jitter kept to the gap between neighbouring points, so that the outline has
// the same shape at every size. The points are then nearly on one circle: the Delaunay cells are long
// slivers across it, and the walk that locates each point crosses more of them the more points there
// are (40 to 75 cells a location at 10,000). Most of those walks are the constraints': the outline's
// edges are in the mesh already, so they make no cells, and each walk starts at the newest cell, by the
// last point inserted, across the ring. The cell a walk ends in decides the output, so that start
// stays: the instructions per point grow x1.45 from 1,000 to 10,000, where a start at the previous
// constraint's end would give x1.1. Over that range the mesh also outgrows a core's cache (some
// 0.5 MB against 5 MB).
void BM_TriangulateEvenRing(benchmark::State& state)
{
    const int n = int(state.range(0));
    const double dJitter = 2 * kPi / n;
    TriangulateRing(state, JitteredRing(n, dJitter));
}
BENCHMARK(BM_TriangulateEvenRing)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// An outline of N straight edges (a traced or pencil-drawn shape), written to a movie.
void BM_WriteShapeTag(benchmark::State& state)
{
    const int n = int(state.range(0));
    const double k = n / 1000.0;
    const auto shape = PolygonShape(WavyCircle(n, 10000 * k, 10000 * k, 8000 * k, 0.1));
    shape->SetCharacterId(1);
    for (auto _ : state)
    {
        CSwf swf;
        shape->WriteToSwf(swf);
        benchmark::DoNotOptimize(swf.GetMovieBytes().size());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_WriteShapeTag)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchgrowth::RunWithGrowthReport();
    benchmark::Shutdown();
    return 0;
}
