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
};

} // namespace

TEST(SRasterizer, SplitSquareFillsBothHalvesWithoutSeam)
{
    SRasterFixture f(20, 20);
    SEdgeRecord* pEdges = nullptr;
    SPaint* pPaints = nullptr;
    SPaint* red = f.Solid(0xFFFF0000u, 1, &pPaints);
    SPaint* blue = f.Solid(0xFF0000FFu, 2, &pPaints);
    SEdgeSink sink;
    sink.m_pPool = &f.edgePool;
    sink.m_ppHead = &pEdges;
    sink.m_nRule = FILLRULE_EVEN_ODD;
    sink.m_pPaint1 = red;
    sink.AddCurve(MakeLine({2, 2}, {18, 2}), nullptr);
    sink.AddCurve(MakeLine({18, 2}, {18, 18}), nullptr);
    sink.m_pPaint1 = blue;
    sink.m_pPaint2 = red;
    sink.m_nRule = FILLRULE_TWO_PAINTS;
    sink.AddCurve(MakeLine({2, 2}, {18, 18}), nullptr);
    sink.m_pPaint2 = nullptr;
    sink.m_nRule = FILLRULE_EVEN_ODD;
    sink.AddCurve(MakeLine({18, 18}, {2, 18}), nullptr);
    sink.AddCurve(MakeLine({2, 18}, {2, 2}), nullptr);
    f.raster.Attach(f.target, nullptr, false);
    f.raster.Reset();
    f.raster.AddObject(pEdges, pPaints, nullptr);
    f.raster.Render();
    EXPECT_EQ(f.At(15, 5), 0xFFFF0000u);
    EXPECT_EQ(f.At(5, 15), 0xFF0000FFu);
    EXPECT_EQ(f.At(19, 10), 0xFFFFFFFFu);
    EXPECT_EQ(f.At(1, 10), 0xFFFFFFFFu);
}
