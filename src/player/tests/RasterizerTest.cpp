#include "player/raster/Rasterizer.h"

#include <vector>

#include <gtest/gtest.h>

#include "player/core/BlockPool.h"
#include "player/raster/Curves.h"
#include "player/raster/Paint.h"

namespace
{
// A small target and the pools to build objects by hand.
struct SRasterFixture
{
    std::vector<uint32_t> aPixels;
    SRasterTarget target;
    SRasterizer raster;
    SBlockPool edgePool;
    SBlockPool paintPool;

    SRasterFixture(int w, int h)
        : aPixels(size_t(w) * size_t(h), 0xFFFFFFFFu)
    {
        target.m_pPixels = aPixels.data();
        target.m_nStride = w;
        target.m_nWidth = w;
        target.m_nHeight = h;
        edgePool.Init(sizeof(SEdgeRecord), 64, false, 1);
        paintPool.Init(sizeof(SPaint), 16, false, 2);
    }
    ~SRasterFixture() { edgePool.FreeAll(); }
    SPaint* Solid(uint32_t argb, uint32_t order, SPaint** ppList)
    {
        SPaint* p = paintPool.New<SPaint>();
        SPaint::Initialise(p, &raster);
        p->m_clr = argb;
        p->m_nOrder = order;
        p->m_pNext = *ppList;
        *ppList = p;
        p->Build();
        return p;
    }
    uint32_t At(int x, int y) const { return aPixels[size_t(y) * size_t(target.m_nWidth) + size_t(x)]; }
    // A sink that stores edges of one paint on a list.
    SEdgeSink Sink(SEdgeRecord** ppEdges, SPaint* pPaint, uint8_t nRule = FILLRULE_EVEN_ODD)
    {
        SEdgeSink sink;
        sink.m_pPool = &edgePool;
        sink.m_ppHead = ppEdges;
        sink.m_pPaint1 = pPaint;
        sink.m_nRule = nRule;
        return sink;
    }
    void Draw(SEdgeRecord* pEdges, SPaint* pPaints, bool bAntiAlias, const SRect* pRect = nullptr)
    {
        raster.Attach(target, pRect, bAntiAlias);
        raster.Reset();
        raster.AddObject(pEdges, pPaints, nullptr);
        raster.Render();
    }
};

// A line between two points in pixels, as edges hold it (1/256 pixel).
SCurve PxLine(SPoint a, SPoint b)
{
    return MakeLine({a.x * kEdgeSubpixel, a.y * kEdgeSubpixel}, {b.x * kEdgeSubpixel, b.y * kEdgeSubpixel});
}

} // namespace

TEST(SRasterizer, SplitSquareFillsBothHalvesWithoutSeam)
{
    SRasterFixture f(20, 20);
    SEdgeRecord* pEdges = nullptr;
    SPaint* pPaints = nullptr;
    SPaint* red = f.Solid(0xFFFF0000u, 1, &pPaints);
    SPaint* blue = f.Solid(0xFF0000FFu, 2, &pPaints);
    SEdgeSink sink = f.Sink(&pEdges, red);
    sink.AddCurve(PxLine({2, 2}, {18, 2}), nullptr);
    sink.AddCurve(PxLine({18, 2}, {18, 18}), nullptr);
    sink.m_pPaint1 = blue;
    sink.m_pPaint2 = red;
    sink.m_nRule = FILLRULE_TWO_PAINTS;
    sink.AddCurve(PxLine({2, 2}, {18, 18}), nullptr);
    sink.m_pPaint2 = nullptr;
    sink.m_nRule = FILLRULE_EVEN_ODD;
    sink.AddCurve(PxLine({18, 18}, {2, 18}), nullptr);
    sink.AddCurve(PxLine({2, 18}, {2, 2}), nullptr);
    f.Draw(pEdges, pPaints, false);
    EXPECT_EQ(f.At(15, 5), 0xFFFF0000u);
    EXPECT_EQ(f.At(5, 15), 0xFF0000FFu);
    EXPECT_EQ(f.At(19, 10), 0xFFFFFFFFu);
    EXPECT_EQ(f.At(1, 10), 0xFFFFFFFFu);
}

TEST(SRasterizer, TopOpaqueFillHidesTheOneBelowAndTranslucentBlends)
{
    SRasterFixture f(20, 10);
    SEdgeRecord* pEdges = nullptr;
    SPaint* pPaints = nullptr;
    SPaint* red = f.Solid(0xFFFF0000u, 1, &pPaints);
    SPaint* green = f.Solid(0xFF00FF00u, 2, &pPaints);
    SEdgeSink sink = f.Sink(&pEdges, nullptr);
    auto box = [&](SPaint* p, int x0, int x1)
    {
        sink.m_pPaint1 = p;
        sink.AddCurve(PxLine({x0, 0}, {x0, 10}), nullptr);
        sink.AddCurve(PxLine({x1, 10}, {x1, 0}), nullptr);
    };
    box(red, 0, 12);
    box(green, 8, 20); // overlaps red on 8..12 and orders above it
    f.Draw(pEdges, pPaints, false);
    EXPECT_EQ(f.At(4, 5), 0xFFFF0000u);
    EXPECT_EQ(f.At(10, 5), 0xFF00FF00u);
    EXPECT_EQ(f.At(15, 5), 0xFF00FF00u);

    // A half-transparent object over it: blended with what lies below.
    SEdgeRecord* pEdges2 = nullptr;
    SPaint* pPaints2 = nullptr;
    SPaint* blue = f.Solid(0x80000080u, 1, &pPaints2); // premultiplied
    sink.m_ppHead = &pEdges2;
    box(blue, 0, 20);
    f.Draw(pEdges2, pPaints2, false);
    EXPECT_EQ(f.At(4, 5), 0xFF7F0080u);
}

TEST(SRasterizer, HalfCoveredPixelsGetHalfTheColour)
{
    // A vertical edge at 10.5 pixels: pixel 10 is half covered.
    SRasterFixture f(20, 4);
    SEdgeRecord* pEdges = nullptr;
    SPaint* pPaints = nullptr;
    SPaint* black = f.Solid(0xFF000000u, 1, &pPaints);
    SEdgeSink sink = f.Sink(&pEdges, black);
    sink.AddCurve(PxLine({0, 0}, {0, 4}), nullptr);
    sink.AddCurve(MakeLine({10 * kEdgeSubpixel + kEdgeSubpixel / 2, 4 * kEdgeSubpixel},
                           {10 * kEdgeSubpixel + kEdgeSubpixel / 2, 0}),
                  nullptr);
    f.Draw(pEdges, pPaints, true);
    EXPECT_EQ(f.At(9, 1), 0xFF000000u);
    EXPECT_NEAR(int(f.At(10, 1) & 0xFF), 127, 2);
    EXPECT_EQ(f.At(11, 1), 0xFFFFFFFFu);
}

TEST(SRasterizer, EvenOddAndNonZeroRules)
{
    // Two nested squares drawn the same way round: even-odd leaves a hole, non-zero does not.
    for (uint8_t rule : {FILLRULE_EVEN_ODD, FILLRULE_NON_ZERO})
    {
        SCOPED_TRACE(int(rule));
        SRasterFixture f(20, 20);
        SEdgeRecord* pEdges = nullptr;
        SPaint* pPaints = nullptr;
        SPaint* black = f.Solid(0xFF000000u, 1, &pPaints);
        SEdgeSink sink = f.Sink(&pEdges, black, rule);
        for (int inset : {0, 5})
        {
            sink.AddCurve(PxLine({inset, inset}, {inset, 20 - inset}), nullptr);
            sink.AddCurve(PxLine({20 - inset, 20 - inset}, {20 - inset, inset}), nullptr);
        }
        f.Draw(pEdges, pPaints, false);
        EXPECT_EQ(f.At(2, 10), 0xFF000000u);
        EXPECT_EQ(f.At(10, 10), rule == FILLRULE_EVEN_ODD ? 0xFFFFFFFFu : 0xFF000000u);
    }
}

TEST(SRasterizer, ClipPaintMasksAndIsNotDrawn)
{
    SRasterFixture f(20, 10);
    // The mask: x 5..10; the masked object: x 0..20.
    SEdgeRecord* pMaskEdges = nullptr;
    SPaint* pMaskPaints = nullptr;
    SPaint* clip = f.Solid(0xFF000000u, 0, &pMaskPaints);
    clip->m_nType = PAINT_CLIP;
    SEdgeSink sink = f.Sink(&pMaskEdges, clip, FILLRULE_NON_ZERO);
    sink.AddCurve(PxLine({5, 0}, {5, 10}), nullptr);
    sink.AddCurve(PxLine({10, 10}, {10, 0}), nullptr);
    SEdgeRecord* pEdges = nullptr;
    SPaint* pPaints = nullptr;
    SPaint* red = f.Solid(0xFFFF0000u, 1, &pPaints);
    sink.m_ppHead = &pEdges;
    sink.m_pPaint1 = red;
    sink.AddCurve(PxLine({0, 0}, {0, 10}), nullptr);
    sink.AddCurve(PxLine({20, 10}, {20, 0}), nullptr);
    f.raster.Attach(f.target, nullptr, false);
    f.raster.Reset();
    f.raster.AddObject(pEdges, pPaints, clip); // masked object first, as the traversal adds them
    f.raster.AddObject(pMaskEdges, pMaskPaints, nullptr);
    f.raster.Render();
    EXPECT_EQ(f.At(2, 5), 0xFFFFFFFFu);
    EXPECT_EQ(f.At(7, 5), 0xFFFF0000u);
    EXPECT_EQ(f.At(15, 5), 0xFFFFFFFFu);
}

TEST(SRasterizer, DrawsOnlyInsideItsRectangle)
{
    SRasterFixture f(20, 20);
    SEdgeRecord* pEdges = nullptr;
    SPaint* pPaints = nullptr;
    SPaint* red = f.Solid(0xFFFF0000u, 1, &pPaints);
    SEdgeSink sink = f.Sink(&pEdges, red);
    // Far beyond the target on every side.
    sink.AddCurve(PxLine({-25000, -22500}, {-25000, 22500}), nullptr);
    sink.AddCurve(PxLine({25000, 22500}, {25000, -22500}), nullptr);
    SRect rc = SRect::Make(5, 10, 5, 10);
    f.Draw(pEdges, pPaints, true, &rc);
    EXPECT_EQ(f.At(7, 7), 0xFFFF0000u);
    EXPECT_EQ(f.At(4, 7), 0xFFFFFFFFu);
    EXPECT_EQ(f.At(7, 10), 0xFFFFFFFFu);
}
