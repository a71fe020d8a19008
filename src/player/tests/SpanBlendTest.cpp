// The span compositing loops against the per-pixel formulas they stand for: every run length (so
// that groups of four and the pixels after them both occur), every kind of coverage and colours with
// and without alpha, also colours that are not properly premultiplied (their sums carry into the next
// channel, and the loops must carry alike).
#include "player/raster/SpanBlend.h"

#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace
{
struct SRun
{
    std::vector<uint32_t> dst, src;
    std::vector<uint8_t> cov;
};

// Destination, source and coverage of n pixels; coverage mixes 0, 255 and partial values so that
// whole groups of empty and full coverage occur as well as mixed ones.
SRun MakeRun(std::mt19937& rng, int n, bool bOpaqueSource)
{
    SRun r;
    for (int i = 0; i < n; ++i)
    {
        r.dst.push_back(PremultiplyArgb(rng()));
        uint32_t s = bOpaqueSource ? (rng() | 0xFF000000u) : rng();
        r.src.push_back(i % 7 == 3 ? s : PremultiplyArgb(s));
        const uint32_t kind = (uint32_t(i) / 4 + rng() % 2) % 4;
        r.cov.push_back(uint8_t(kind == 0 ? 0 : kind == 1 ? 255 : rng() % 256));
    }
    return r;
}

uint32_t Scaled(uint32_t c, uint32_t cov)
{
    return cov == 255 ? c : ScalePixel(c, cov);
}

TEST(SpanBlend, RunsBlendAsThePixelFormulas)
{
    std::mt19937 rng(7);
    for (int nTrial = 0; nTrial < 40; ++nTrial)
    {
        for (int n = 0; n <= 19; ++n)
        {
            const bool bOpaque = nTrial % 3 == 0;
            const SRun run = MakeRun(rng, n, bOpaque);
            const uint32_t c = run.src.empty() ? 0xFF102030u : run.src[0];
            const uint32_t nConst = nTrial % 4 == 0 ? 255 : rng() % 256;
            std::vector<uint32_t> expect[4], got[4];
            for (int k = 0; k < 4; ++k)
            {
                expect[k] = got[k] = run.dst;
            }
            for (int i = 0; i < n; ++i)
            {
                const uint32_t cv = run.cov[size_t(i)];
                expect[0][size_t(i)] = BlendOver(run.dst[size_t(i)], Scaled(c, nConst));
                expect[1][size_t(i)] = BlendOver(run.dst[size_t(i)], Scaled(c, cv));
                expect[2][size_t(i)] = BlendOver(run.dst[size_t(i)], Scaled(run.src[size_t(i)], nConst));
                expect[3][size_t(i)] = BlendOver(run.dst[size_t(i)], Scaled(run.src[size_t(i)], cv));
            }
            spanblend::SolidConst(got[0].data(), n, c, nConst);
            spanblend::SolidVar(got[1].data(), n, c, run.cov.data());
            spanblend::SrcConst(got[2].data(), run.src.data(), n, nConst);
            spanblend::SrcVar(got[3].data(), run.src.data(), n, run.cov.data());
            for (int k = 0; k < 4; ++k)
            {
                EXPECT_EQ(got[k], expect[k]) << "loop " << k << ", " << n << " pixels, trial " << nTrial;
            }
        }
    }
}
} // namespace
