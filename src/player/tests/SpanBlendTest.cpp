// The span compositing loops against the per-pixel formulas they stand for: every run length (so
// that groups of four and eight and the pixels after them all occur), in each form the processor runs
// (the four-lane loops, and the eight-lane ones where the processor has them), every kind of coverage and
// colours with and without alpha, also colours that are not properly premultiplied (their sums carry into the
// next channel, and the loops must carry alike).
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
// whole groups of empty and full coverage occur as well as mixed ones: for groups of four with a
// random pixel here and there, for groups of eight (nGroup 8) in turn.
SRun MakeRun(std::mt19937& rng, int n, bool bOpaqueSource, int nGroup)
{
    SRun r;
    for (int i = 0; i < n; ++i)
    {
        r.dst.push_back(PremultiplyArgb(rng()));
        uint32_t s = bOpaqueSource ? (rng() | 0xFF000000u) : rng();
        r.src.push_back(i % 7 == 3 ? s : PremultiplyArgb(s));
        const uint32_t kind = nGroup == 8 ? uint32_t(i) / 8 % 4 : (uint32_t(i) / 4 + rng() % 2) % 4;
        r.cov.push_back(uint8_t(kind == 0 ? 0 : kind == 1 ? 255 : rng() % 256));
    }
    return r;
}

uint32_t Scaled(uint32_t c, uint32_t cov)
{
    return cov == 255 ? c : ScalePixel(c, cov);
}

// One form of the four loops.
struct SForm
{
    const char* pName;
    void (*solidConst)(uint32_t*, int, uint32_t, uint32_t);
    void (*solidVar)(uint32_t*, int, uint32_t, const uint8_t*);
    void (*srcConst)(uint32_t*, const uint32_t*, int, uint32_t);
    void (*srcVar)(uint32_t*, const uint32_t*, int, const uint8_t*);
};

std::vector<SForm> Forms()
{
    std::vector<SForm> forms = {
        {"chosen", spanblend::SolidConst, spanblend::SolidVar, spanblend::SrcConst, spanblend::SrcVar},
        {"narrow", spanblend::narrow::SolidConst, spanblend::narrow::SolidVar, spanblend::narrow::SrcConst,
         spanblend::narrow::SrcVar}};
    if (spanblend::WideLanes())
    {
        forms.push_back({"wide", spanblend::wide::SolidConst, spanblend::wide::SolidVar,
                         spanblend::wide::SrcConst, spanblend::wide::SrcVar});
    }
    return forms;
}

TEST(SpanBlend, RunsBlendAsThePixelFormulas)
{
    for (const SForm& form : Forms())
    {
        SCOPED_TRACE(form.pName);
        std::mt19937 rng(7);
        for (int nTrial = 0; nTrial < 40; ++nTrial)
        {
            for (int n = 0; n <= 35; ++n)
            {
                const bool bOpaque = nTrial % 3 == 0;
                const SRun run = MakeRun(rng, n, bOpaque, nTrial % 5 == 4 ? 8 : 4);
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
                form.solidConst(got[0].data(), n, c, nConst);
                form.solidVar(got[1].data(), n, c, run.cov.data());
                form.srcConst(got[2].data(), run.src.data(), n, nConst);
                form.srcVar(got[3].data(), run.src.data(), n, run.cov.data());
                for (int k = 0; k < 4; ++k)
                {
                    EXPECT_EQ(got[k], expect[k]) << "loop " << k << ", " << n << " pixels, trial " << nTrial;
                }
            }
        }
    }
}
} // namespace
