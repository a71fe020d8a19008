#include "media/video/FrameConversion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

#include "foundation/Numeric.h"
#include "images/ImageProcessing.h"

namespace
{
constexpr int kClampLow = -228, kClampHigh = 481;

struct SYuvTables
{
    std::array<int, 256> ub{}, ug{}, vg{}, vr{};
    std::array<uint8_t, kClampHigh - kClampLow + 1> clamp{};
};

const SYuvTables& Tables()
{
    static const SYuvTables tables = []
    {
        SYuvTables t;
        for (int i = -128; i < 128; ++i)
        {
            t.ub[size_t(i + 128)] = RoundToInt(i * 1.779);
            t.ug[size_t(i + 128)] = RoundToInt(i * 0.3455);
            t.vg[size_t(i + 128)] = RoundToInt(i * 0.7169);
            t.vr[size_t(i + 128)] = RoundToInt(i * 1.4075);
        }
        for (int i = kClampLow; i <= kClampHigh; ++i)
        {
            t.clamp[size_t(i - kClampLow)] = uint8_t(std::clamp(i, 0, 255));
        }
        return t;
    }();
    return tables;
}

int Padded(int n)
{
    return (n + 15) / 16 * 16;
}

// Visits the 2 x 2 blocks of the padded frame row pair by row pair, left to right: fn(i, j, inside,
// luma of the block's top-left, U sample, V sample).
template <typename Fn>
void ForEachBlock(int nWidth, int nHeight, uint8_t* pDest, Fn fn)
{
    const int W = Padded(nWidth), H = Padded(nHeight);
    uint8_t* pU = pDest + size_t(W) * size_t(H);
    uint8_t* pV = pU + size_t(W / 2) * size_t(H / 2);
    for (int i = 0; i < H; i += 2)
    {
        for (int j = 0; j < W; j += 2)
        {
            uint8_t* pY = pDest + size_t(i) * size_t(W) + size_t(j);
            const size_t c = size_t(i / 2) * size_t(W / 2) + size_t(j / 2);
            fn(i, j, i < nHeight && j < nWidth, pY, pY + W, pU[c], pV[c]);
        }
    }
}
} // namespace

void FlipImageRows(int nWidth, int nHeight, uint8_t* pPixels, bool bOpaque)
{
    if (nWidth <= 0 || nHeight <= 0)
    {
        return;
    }
    const size_t nRow = size_t(nWidth) * 4;
    std::vector<uint8_t> aCopy(nRow * size_t(nHeight));
    for (int y = 0; y < nHeight; ++y)
    {
        std::memcpy(aCopy.data() + size_t(nHeight - 1 - y) * nRow, pPixels + size_t(y) * nRow, nRow);
    }
    std::memcpy(pPixels, aCopy.data(), aCopy.size());
    if (bOpaque)
    {
        for (size_t i = 3; i < aCopy.size(); i += 4)
        {
            pPixels[i] = 255;
        }
    }
}

void ConvertYV12ToPaddedI420(int nWidth, int nHeight, const uint8_t* pSource, uint8_t* pDest)
{
    if (nWidth <= 0 || nHeight <= 0)
    {
        return;
    }
    const size_t S = size_t((nWidth + 31) / 32 * 32);
    const size_t nChromaPlane = S * size_t(nHeight) / 4;
    const uint8_t* pSrcV = pSource + S * size_t(nHeight);
    const uint8_t* pSrcU = pSrcV + nChromaPlane;
    // Each chroma plane holds S x height / 4 bytes: for an odd height the last chroma row is cut off
    // at the plane's end, and a sample past it comes from the row above (from the plane's last byte
    // when there is no whole row).
    auto chroma = [&](int i, int j)
    {
        size_t c = size_t(i / 2) * (S / 2) + size_t(j / 2);
        if (c >= nChromaPlane)
        {
            c = c >= S / 2 ? c - S / 2 : nChromaPlane - 1;
        }
        return c;
    };
    ForEachBlock(nWidth, nHeight, pDest,
                 [&](int i, int j, bool bInside, uint8_t* pRow0, uint8_t* pRow1, uint8_t& u, uint8_t& v)
                 {
                     if (!bInside)
                     {
                         pRow0[0] = pRow0[1] = pRow1[0] = pRow1[1] = 0;
                         u = v = 128;
                         return;
                     }
                     // Pixels past an odd last row or column repeat their neighbours.
                     const int j1 = std::min(j + 1, nWidth - 1), i1 = std::min(i + 1, nHeight - 1);
                     pRow0[0] = pSource[size_t(i) * S + size_t(j)];
                     pRow0[1] = pSource[size_t(i) * S + size_t(j1)];
                     pRow1[0] = pSource[size_t(i1) * S + size_t(j)];
                     pRow1[1] = pSource[size_t(i1) * S + size_t(j1)];
                     const size_t c = chroma(i, j);
                     u = pSrcU[c];
                     v = pSrcV[c];
                 });
}

void ConvertUYVYToPaddedI420(int nWidth, int nHeight, const uint8_t* pSource, uint8_t* pDest)
{
    const size_t nRow = size_t((nWidth + 1) / 2) * 4;
    ForEachBlock(nWidth, nHeight, pDest,
                 [&](int i, int j, bool bInside, uint8_t* pRow0, uint8_t* pRow1, uint8_t& u, uint8_t& v)
                 {
                     if (!bInside)
                     {
                         pRow0[0] = pRow0[1] = pRow1[0] = pRow1[1] = 0;
                         u = v = 0;
                         return;
                     }
                     // An odd width has no whole last pair: the pair is cut at the row's end, so the
                     // last pair of such a row is read as far as it exists.
                     const size_t nPair = std::min(size_t(j / 2) * 4, nRow - 4);
                     const uint8_t* p0 = pSource + size_t(i) * nRow + nPair;
                     const uint8_t* p1 = pSource + size_t(std::min(i + 1, nHeight - 1)) * nRow + nPair;
                     pRow0[0] = p0[1];
                     pRow0[1] = p0[3];
                     pRow1[0] = p1[1];
                     pRow1[1] = p1[3];
                     u = uint8_t((p0[0] + p1[0]) * 0.5 + 0.5);
                     v = uint8_t((p0[2] + p1[2]) * 0.5 + 0.5);
                 });
}

void ConvertBGRAToPaddedI420(int nWidth, int nHeight, const uint8_t* pSource, uint8_t* pDest)
{
    ForEachBlock(nWidth, nHeight, pDest,
                 [&](int i, int j, bool bInside, uint8_t* pRow0, uint8_t* pRow1, uint8_t& u, uint8_t& v)
                 {
                     uint8_t* apLuma[4] = {pRow0, pRow0 + 1, pRow1, pRow1 + 1};
                     double dCb = 0, dCr = 0;
                     int nCounted = 0;
                     for (int k = 0; k < 4; ++k)
                     {
                         const int y = i + (k >> 1), x = j + (k & 1);
                         if (!bInside || y >= nHeight || x >= nWidth)
                         {
                             *apLuma[k] = 0;
                             continue;
                         }
                         const uint8_t* p = pSource + (size_t(y) * size_t(nWidth) + size_t(x)) * 4;
                         const double b = p[0], g = p[1], r = p[2];
                         *apLuma[k] = uint8_t(0.299 * r + 0.587 * g + 0.114 * b + 0.5);
                         dCb += 128 + 0.5 * b - 0.33126 * g - 0.16874 * r;
                         dCr += 128 + 0.5 * r - 0.41869 * g - 0.08131 * b;
                         ++nCounted;
                     }
                     u = nCounted ? uint8_t(std::clamp(dCb / nCounted + 0.5, 0.0, 255.0)) : 128;
                     v = nCounted ? uint8_t(std::clamp(dCr / nCounted + 0.5, 0.0, 255.0)) : 128;
                 });
}

void InitYUVToRGBTables()
{
    Tables();
}

void ConvertI420ToBGRA(int nWidth, int nHeight, const uint8_t* pSource, uint8_t* pDest, int nDestRowBytes,
                       int nLumaRowBytes, int nLumaRows, int nChromaRowBytes, int nChromaRows)
{
    const SYuvTables& t = Tables();
    const uint8_t* pU = pSource + size_t(nLumaRowBytes) * size_t(nLumaRows);
    const uint8_t* pV = pU + size_t(nChromaRowBytes) * size_t(nChromaRows);
    auto clamp = [&](int n) { return t.clamp[size_t(n - kClampLow)]; };
    for (int i = 0; i < nHeight; i += 2)
    {
        for (int j = 0; j < nWidth; j += 2)
        {
            const size_t c = size_t(i / 2) * size_t(nChromaRowBytes) + size_t(j / 2);
            const int nUb = t.ub[pU[c]], nUg = t.ug[pU[c]], nVg = t.vg[pV[c]], nVr = t.vr[pV[c]];
            for (int y = i; y < std::min(i + 2, nHeight); ++y)
            {
                for (int x = j; x < std::min(j + 2, nWidth); ++x)
                {
                    const int Y = pSource[size_t(y) * size_t(nLumaRowBytes) + size_t(x)];
                    uint8_t* p = pDest + size_t(y) * size_t(nDestRowBytes) + size_t(x) * 4;
                    p[0] = clamp(Y + nUb);
                    p[1] = clamp(Y - nVg - nUg);
                    p[2] = clamp(Y + nVr);
                    p[3] = 255;
                }
            }
        }
    }
}

void AdjustFrameColours(int nWidth, int nHeight, uint8_t* pPixels, double a, double b, double c, double d)
{
    constexpr double kNone = 1e-10;
    if (std::abs(a) < kNone && std::abs(b) < kNone && std::abs(c) < kNone && std::abs(d) < kNone)
    {
        return;
    }
    SImageAdjustments adj;
    adj.nContrast = RoundToInt(a);
    adj.nBrightness = RoundToInt(b);
    adj.nSaturation = RoundToInt(c);
    adj.nHue = RoundToInt(d);
    // Our pixels are 0xAARRGGBB values in memory order on this little-endian machine.
    std::vector<uint32_t> aValues(size_t(std::max(nWidth, 0)) * size_t(std::max(nHeight, 0)));
    std::memcpy(aValues.data(), pPixels, aValues.size() * 4);
    AdjustPixels(aValues.data(), nWidth, nHeight, adj);
    for (size_t i = 0; i < aValues.size(); ++i)
    {
        // The fourth byte is kept as it was.
        const uint8_t nAlpha = pPixels[i * 4 + 3];
        std::memcpy(pPixels + i * 4, &aValues[i], 4);
        pPixels[i * 4 + 3] = nAlpha;
    }
}

void PixelateFrame(int nWidth, int nHeight, uint8_t* pPixels, double dAmount)
{
    if (std::abs(dAmount - 1) < 1e-10 || nWidth <= 0 || nHeight <= 0)
    {
        return;
    }
    // Below 0 there would be fewer than one block a side: one block covers the frame.
    const int nCols = std::max(1, RoundToInt(dAmount * (nWidth - 1) + 1));
    const int nRows = std::max(1, RoundToInt(dAmount * (nHeight - 1) + 1));
    if (nCols >= nWidth && nRows >= nHeight)
    {
        // Blocks of a pixel at most (any amount above 1, however large a damaged file makes it): nothing
        // changes, and walking the many empty blocks could take ages.
        return;
    }
    const double dRowStep = double(nHeight) / nRows, dColStep = double(nWidth) / nCols;
    // Block boundaries are the rounded running sums of the steps; the last one is the side itself.
    double dRowEnd = 0;
    for (int r = 0, y0 = 0; r < nRows && y0 < nHeight; ++r)
    {
        dRowEnd += dRowStep;
        const int y1 = r == nRows - 1 ? nHeight : std::min(nHeight, RoundToInt(dRowEnd));
        double dColEnd = 0;
        for (int c = 0, x0 = 0; c < nCols && x0 < nWidth; ++c)
        {
            dColEnd += dColStep;
            const int x1 = c == nCols - 1 ? nWidth : std::min(nWidth, RoundToInt(dColEnd));
            if (x1 > x0 && y1 > y0)
            {
                const double dCount = double(y1 - y0) * double(x1 - x0);
                double adSum[3] = {0, 0, 0};
                for (int y = y0; y < y1; ++y)
                {
                    for (int x = x0; x < x1; ++x)
                    {
                        for (int k = 0; k < 3; ++k)
                        {
                            adSum[k] += pPixels[(size_t(y) * size_t(nWidth) + size_t(x)) * 4 + size_t(k)];
                        }
                    }
                }
                uint8_t aMean[3];
                for (int k = 0; k < 3; ++k)
                {
                    aMean[k] = uint8_t(RoundToInt(adSum[k] / dCount));
                }
                for (int y = y0; y < y1; ++y)
                {
                    for (int x = x0; x < x1; ++x)
                    {
                        std::memcpy(pPixels + (size_t(y) * size_t(nWidth) + size_t(x)) * 4, aMean, 3);
                    }
                }
            }
            x0 = std::max(x0, x1);
        }
        y0 = std::max(y0, y1);
    }
}
