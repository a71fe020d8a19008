#include "images/ImageProcessing.h"

#include <algorithm>
#include <cmath>

#include "foundation/Color.h"
#include "foundation/Hextree.h"
#include "foundation/Numeric.h"

namespace
{
inline int Channel(uint32_t c, int nShift)
{
    return int((c >> nShift) & 0xFF);
}

inline uint32_t MakePixel(int a, int r, int g, int b)
{
    return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

inline int ClampByte(double d)
{
    return int(std::clamp(std::floor(d + 0.5), 0.0, 255.0));
}

// ---- Tone curve ----

double ToneCurve(double x, const SImageAdjustments& adj)
{
    if (adj.bInvert)
    {
        x = 1.0 - x;
    }
    const double m = adj.nMidtone / 100.0;
    if (m != 0.0)
    {
        const double k = (m + 1.0) / 2.0;
        x = x > 0.5 ? (1.0 - k) * (2.0 * x - 1.0) + k : 2.0 * x * k;
    }
    const double c = adj.nContrast / 100.0;
    if (c != 0.0)
    {
        const double f = c >= 0.0 ? 1.0 / std::max(1.0 - c, 1.0 / 256.0) : c + 1.0;
        x = f * (x - 0.5) + 0.5;
    }
    const double b = adj.nBrightness / 100.0;
    if (b != 0.0)
    {
        x = b <= 0.0 ? (b + 1.0) * x : x + (1.0 - x) * b;
    }
    return std::clamp(x, 0.0, 1.0);
}

uint32_t AdjustColour(uint32_t c, const SImageAdjustments& adj)
{
    double r = Channel(c, 16), g = Channel(c, 8), b = Channel(c, 0);
    const double s = adj.nSaturation / 100.0, l = adj.nLightness / 100.0;
    if (adj.nHue != 0 || s != 0.0 || l != 0.0)
    {
        double h = 0, sat = 0, v = 0;
        RgbToHsv(r, g, b, h, sat, v);
        h += adj.nHue;
        if (s != 0.0)
        {
            if (sat < 1.0 / 256.0)
            {
                sat = 0.0;
            }
            else if (s > 255.0 / 256.0)
            {
                sat = 1.0;
            }
            else
            {
                sat = s > 0.0 ? sat / (1.0 - s) : sat * (s + 1.0);
            }
        }
        if (l != 0.0)
        {
            v = l > 0.0 ? v + l * (1.0 - v) : (l + 1.0) * v;
        }
        h = std::fmod(std::fmod(h + 360.0, 360.0) + 360.0, 360.0);
        HsvToRgb(h, double(float(std::min(sat, 1.0))), double(float(std::clamp(v, 0.0, 1.0))), r, g, b);
        r = ClampByte(r);
        g = ClampByte(g);
        b = ClampByte(b);
    }
    if (adj.nBrightness != 0 || adj.nContrast != 0 || adj.nMidtone != 0 || adj.bInvert)
    {
        r = ClampByte(ToneCurve(r / 255.0, adj) * 255.0);
        g = ClampByte(ToneCurve(g / 255.0, adj) * 255.0);
        b = ClampByte(ToneCurve(b / 255.0, adj) * 255.0);
    }
    return MakePixel(Channel(c, 24), int(r), int(g), int(b));
}

// ---- 3 x 3 filters ----

struct SFilter
{
    int aKernel[9];
    int nDivisor; // 0: the mode chooses among the nine values
    int nOffset;  // with divisor 0: 6 maximum, 7 minimum, 8 speckle, 9 median
};

const SFilter kFilters[9] = {{{1, 2, 1, 2, 0, 2, 1, 2, 1}, 12, 0},
                             {{-1, -2, -1, -2, 14, -2, -1, -2, -1}, 2, 0},
                             {{2, 1, 0, 1, 0, -1, 0, -1, -2}, 1, 128},
                             {{-2, -1, 0, -1, 0, 1, 0, 1, 2}, 1, 128},
                             {{1, 2, 1, 2, -12, 2, 1, 2, 1}, 1, 0},
                             {{1, 1, 1, 1, 1, 1, 1, 1, 1}, 0, IMAGE_EFFECT_MAXIMUM},
                             {{1, 1, 1, 1, 1, 1, 1, 1, 1}, 0, IMAGE_EFFECT_MINIMUM},
                             {{1, 1, 1, 1, 1, 1, 1, 1, 1}, 0, IMAGE_EFFECT_SPECKLE},
                             {{1, 1, 1, 1, 1, 1, 1, 1, 1}, 0, IMAGE_EFFECT_DESPECKLE}};

int FilterValue(const SFilter& f, int (&v)[9])
{
    int nSum = 0;
    for (int i = 0; i < 9; ++i)
    {
        v[i] *= f.aKernel[i];
        nSum += v[i];
    }
    if (f.nDivisor != 0)
    {
        // Integer division of a possibly negative sum, as the kernels were designed with.
        return (nSum + f.nDivisor / 2) / f.nDivisor + f.nOffset;
    }
    const auto [itLo, itHi] = std::minmax_element(v, v + 9);
    switch (f.nOffset)
    {
    case IMAGE_EFFECT_MAXIMUM:
        return *itHi;
    case IMAGE_EFFECT_MINIMUM:
        return *itLo;
    case IMAGE_EFFECT_SPECKLE:
    {
        const int nMean = (nSum + 4) / 9;
        return *itHi - nMean > nMean - *itLo ? *itHi : *itLo;
    }
    default:
        std::nth_element(v, v + 4, v + 9);
        return v[4];
    }
}

void ApplyFilter(uint32_t* p, int w, int h, int nEffect, double e)
{
    const SFilter& f = kFilters[std::min(nEffect, 9) - 1];
    // A work grid one pixel larger on every side, the border repeating the edge pixels.
    const int gw = w + 2;
    std::vector<uint32_t> grid(size_t(gw) * size_t(h + 2));
    for (int y = -1; y <= h; ++y)
    {
        const uint32_t* pRow = p + size_t(std::clamp(y, 0, h - 1)) * size_t(w);
        for (int x = -1; x <= w; ++x)
        {
            grid[size_t(y + 1) * size_t(gw) + size_t(x + 1)] = pRow[std::clamp(x, 0, w - 1)];
        }
    }
    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            uint32_t& out = p[size_t(y) * size_t(w) + size_t(x)];
            uint32_t result = out & 0xFF000000u;
            for (int nShift = 0; nShift <= 16; nShift += 8)
            {
                int v[9];
                for (int k = 0; k < 9; ++k)
                {
                    v[k] = Channel(grid[size_t(y + k / 3) * size_t(gw) + size_t(x + k % 3)], nShift);
                }
                const double dValue = e * FilterValue(f, v) + (1.0 - e) * Channel(out, nShift);
                result |= uint32_t(ClampByte(dValue)) << nShift;
            }
            out = result;
        }
    }
}

void KeyOutColour(uint32_t* p, size_t n, uint32_t clrKey)
{
    const int t = 255 - Channel(clrKey, 24);
    const int64_t nLimit = 3 * int64_t(t) * t;
    for (size_t i = 0; i < n; ++i)
    {
        const int dr = Channel(p[i], 16) - Channel(clrKey, 16);
        const int dg = Channel(p[i], 8) - Channel(clrKey, 8);
        const int db = Channel(p[i], 0) - Channel(clrKey, 0);
        if (nLimit >= int64_t(dr) * dr + int64_t(dg) * dg + int64_t(db) * db)
        {
            p[i] &= 0x00FFFFFFu;
        }
    }
}

void Posterise(uint32_t* p, size_t n, int nBits)
{
    const int r = 1 << (7 - nBits);
    auto level = [&](int c)
    {
        int v = (c + r) >> (8 - nBits);
        if (v != 0)
        {
            v = (v << (8 - nBits)) | (15 >> nBits);
        }
        return std::min(v, 255);
    };
    for (size_t i = 0; i < n; ++i)
    {
        p[i] = MakePixel(Channel(p[i], 24), level(Channel(p[i], 16)), level(Channel(p[i], 8)),
                         level(Channel(p[i], 0)));
    }
}
} // namespace

bool SImageAdjustments::IsNeutral() const
{
    return nBrightness == 0 && nContrast == 0 && nMidtone == 0 && nHue == 0 && nSaturation == 0 &&
           nLightness == 0 && !bInvert && (nEffect == 0 || nEffectBlend == 0) && !bHasTransparentColor &&
           !(nBitsPerChannel >= 1 && nBitsPerChannel <= 7) && !(nColorCount >= 1 && nColorCount <= 256);
}

// ---- Crop and resampling ----

void CropPixels(PixelVector& a, int& nWidth, int& nHeight, int nLeft, int nTop, int nRight, int nBottom)
{
    nLeft = std::max(nLeft, 0);
    nTop = std::max(nTop, 0);
    nRight = std::max(nRight, 0);
    nBottom = std::max(nBottom, 0);
    if ((nLeft | nTop | nRight | nBottom) == 0)
    {
        return;
    }
    auto side = [](int nSide, int nLow, int nHigh, int& nStart)
    {
        const int64_t n = int64_t(nSide) - nLow - nHigh;
        if (n < 0)
        {
            nStart = 0;
            return nSide;
        }
        nStart = n == 0 ? std::min(nLow, nSide - 1) : nLow;
        return n == 0 ? 1 : int(n);
    };
    int x0 = 0, y0 = 0;
    const int w = side(nWidth, nLeft, nRight, x0);
    const int h = side(nHeight, nTop, nBottom, y0);
    for (int y = 0; y < h; ++y)
    {
        std::copy_n(a.begin() + ptrdiff_t(size_t(y + y0) * size_t(nWidth) + size_t(x0)), w,
                    a.begin() + ptrdiff_t(size_t(y) * size_t(w)));
    }
    a.resize(size_t(w) * size_t(h));
    nWidth = w;
    nHeight = h;
}

void ScalePixels(PixelVector& a, int& nWidth, int& nHeight, double dFactor, bool bSmooth)
{
    if (dFactor == 1.0 || dFactor < 0.0)
    {
        return;
    }
    const int w = std::max(1, int(std::lround(nWidth * dFactor)));
    const int h = std::max(1, int(std::lround(nHeight * dFactor)));
    ResizePixels(a, nWidth, nHeight, w, h, bSmooth);
}

void ResizePixels(PixelVector& a, int& nWidth, int& nHeight, int nNewWidth, int nNewHeight, bool bSmooth)
{
    if (nNewWidth == nWidth && nNewHeight == nHeight)
    {
        return;
    }
    PixelVector result(size_t(nNewWidth) * size_t(nNewHeight));
    Resample(a.data(), nWidth, nHeight, result.data(), nNewWidth, nNewHeight, bSmooth);
    a.swap(result);
    nWidth = nNewWidth;
    nHeight = nNewHeight;
}

namespace
{
// The weights of the source columns (or rows) that cover target index i: from floor(x0) to floor(x1).
struct SSpan
{
    int nFirst = 0;
    std::vector<double> aWeights;
};

SSpan MakeSpan(int i, double c)
{
    const double x0 = i * c, x1 = i * c + c;
    SSpan s;
    s.nFirst = int(std::floor(x0));
    const int nLast = int(std::floor(x1));
    s.aWeights.assign(size_t(nLast - s.nFirst + 1), 1.0);
    s.aWeights.front() = 1.0 - (x0 - s.nFirst);
    if (nLast == s.nFirst)
    {
        // One column: only the ratio to the other direction's weights matters.
        s.aWeights.front() += x1 - nLast;
    }
    else
    {
        s.aWeights.back() = x1 - nLast;
    }
    return s;
}
} // namespace

void Resample(const uint32_t* pSource, int nSourceWidth, int nSourceHeight, uint32_t* pTarget,
              int nTargetWidth, int nTargetHeight, bool bSmooth)
{
    if (nSourceWidth == nTargetWidth && nSourceHeight == nTargetHeight)
    {
        if (pSource != pTarget)
        {
            std::copy_n(pSource, size_t(nSourceWidth) * size_t(nSourceHeight), pTarget);
        }
        return;
    }
    const double cx = double(nSourceWidth) / nTargetWidth, cy = double(nSourceHeight) / nTargetHeight;
    if (!bSmooth)
    {
        for (int j = 0; j < nTargetHeight; ++j)
        {
            const int sy = std::min(int(std::lround(j * cy)), nSourceHeight - 1);
            for (int i = 0; i < nTargetWidth; ++i)
            {
                const int sx = std::min(int(std::lround(i * cx)), nSourceWidth - 1);
                pTarget[size_t(j) * size_t(nTargetWidth) + size_t(i)] =
                    pSource[size_t(sy) * size_t(nSourceWidth) + size_t(sx)];
            }
        }
        return;
    }
    std::vector<SSpan> aColumns(static_cast<size_t>(nTargetWidth));
    for (int i = 0; i < nTargetWidth; ++i)
    {
        aColumns[size_t(i)] = MakeSpan(i, cx);
    }
    for (int j = 0; j < nTargetHeight; ++j)
    {
        const SSpan rows = MakeSpan(j, cy);
        for (int i = 0; i < nTargetWidth; ++i)
        {
            const SSpan& cols = aColumns[size_t(i)];
            double aSum[4] = {}, dWeights = 0;
            for (size_t ky = 0; ky < rows.aWeights.size(); ++ky)
            {
                const int sy = std::min(rows.nFirst + int(ky), nSourceHeight - 1);
                const uint32_t* pRow = pSource + size_t(sy) * size_t(nSourceWidth);
                for (size_t kx = 0; kx < cols.aWeights.size(); ++kx)
                {
                    const double wgt = rows.aWeights[ky] * cols.aWeights[kx];
                    if (wgt == 0.0)
                    {
                        continue;
                    }
                    const uint32_t c = pRow[std::min(cols.nFirst + int(kx), nSourceWidth - 1)];
                    for (int n = 0; n < 4; ++n)
                    {
                        aSum[n] += wgt * Channel(c, n * 8);
                    }
                    dWeights += wgt;
                }
            }
            uint32_t result = 0;
            for (int n = 0; n < 4 && dWeights > 0; ++n)
            {
                result |= uint32_t(ClampByte(aSum[n] / dWeights)) << (n * 8);
            }
            pTarget[size_t(j) * size_t(nTargetWidth) + size_t(i)] = result;
        }
    }
}

// ---- Adjustments ----

void AdjustPixels(uint32_t* p, int nWidth, int nHeight, const SImageAdjustments& adj)
{
    if (adj.IsNeutral() || nWidth <= 0 || nHeight <= 0)
    {
        return;
    }
    const size_t n = size_t(nWidth) * size_t(nHeight);
    if (adj.nEffect >= 1 && adj.nEffectBlend != 0)
    {
        ApplyFilter(p, nWidth, nHeight, adj.nEffect, adj.nEffectBlend / 100.0);
    }
    if (adj.nBrightness != 0 || adj.nContrast != 0 || adj.nMidtone != 0 || adj.bInvert || adj.nHue != 0 ||
        adj.nSaturation != 0 || adj.nLightness != 0)
    {
        for (size_t i = 0; i < n; ++i)
        {
            p[i] = AdjustColour(p[i], adj);
        }
    }
    if (adj.bHasTransparentColor)
    {
        KeyOutColour(p, n, adj.clrTransparent);
    }
    if (adj.nBitsPerChannel >= 1 && adj.nBitsPerChannel <= 7)
    {
        Posterise(p, n, adj.nBitsPerChannel);
    }
    if (adj.nColorCount >= 1 && adj.nColorCount <= 256)
    {
        ReduceColours(p, n, adj.nColorCount);
    }
}

// ---- Premultiplication ----

void Premultiply(uint32_t* p, size_t nCount, bool* pHasAlpha)
{
    // Most pictures are opaque: one AND over every value (which the compiler vectorises) settles that
    // at memory speed, before the pixel-by-pixel pass.
    uint32_t nAll = 0xFFFFFFFFu;
    for (size_t i = 0; i < nCount; ++i)
    {
        nAll &= p[i];
    }
    if ((nAll >> 24) == 255)
    {
        if (pHasAlpha)
        {
            *pHasAlpha = false;
        }
        return;
    }
    bool bAlpha = false;
    for (size_t i = 0; i < nCount; ++i)
    {
        const uint32_t a = p[i] >> 24;
        if (a == 255)
        {
            continue;
        }
        bAlpha = true;
        if (a == 0)
        {
            p[i] = 0;
            continue;
        }
        p[i] = a << 24 | ((a + 1) * Channel(p[i], 16) >> 8) << 16 | ((a + 1) * Channel(p[i], 8) >> 8) << 8 |
               ((a + 1) * Channel(p[i], 0) >> 8);
    }
    if (pHasAlpha)
    {
        *pHasAlpha = bAlpha;
    }
}

void Unpremultiply(uint32_t* p, size_t nCount, bool* pChanged)
{
    bool bChanged = false;
    for (size_t i = 0; i < nCount; ++i)
    {
        const uint32_t a = p[i] >> 24;
        if (a == 0 || a == 255)
        {
            continue;
        }
        auto up = [a](int c) { return std::min(255u, (uint32_t(c) * 256 + a) / (a + 1)); };
        const uint32_t v =
            a << 24 | up(Channel(p[i], 16)) << 16 | up(Channel(p[i], 8)) << 8 | up(Channel(p[i], 0));
        bChanged = bChanged || v != p[i];
        p[i] = v;
    }
    if (pChanged)
    {
        *pChanged = bChanged;
    }
}

bool HasPartialAlpha(const uint32_t* p, size_t nCount)
{
    return std::any_of(p, p + nCount,
                       [](uint32_t c)
                       {
                           const uint32_t a = c >> 24;
                           return a != 0 && a != 255;
                       });
}
