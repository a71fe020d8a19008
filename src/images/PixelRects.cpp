#include <algorithm>
#include <cmath>

#include <QPainterPath>
#include <QRectF>
#include <QTransform>

#include "images/ImageProcessing.h"

namespace
{
// The part of (x, y, w, h) inside a width x height image, as [x0, x1) x [y0, y1); false when empty.
bool ClipRect(int nWidth, int nHeight, int x, int y, int w, int h, int& x0, int& y0, int& x1, int& y1)
{
    x0 = std::max(x, 0);
    y0 = std::max(y, 0);
    x1 = int(std::min<int64_t>(int64_t(x) + std::max(w, 0), nWidth));
    y1 = int(std::min<int64_t>(int64_t(y) + std::max(h, 0), nHeight));
    return x0 < x1 && y0 < y1;
}
} // namespace

void CropRect(PixelVector& a, int& nWidth, int& nHeight, int x, int y, int w, int h)
{
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!ClipRect(nWidth, nHeight, x, y, w, h, x0, y0, x1, y1))
    {
        a.clear();
        nWidth = nHeight = 0;
        return;
    }
    const int nNewWidth = x1 - x0, nNewHeight = y1 - y0;
    for (int row = 0; row < nNewHeight; ++row)
    {
        // Rows only move towards the start, so copying in place is safe.
        std::copy_n(a.begin() + ptrdiff_t(size_t(row + y0) * size_t(nWidth) + size_t(x0)), nNewWidth,
                    a.begin() + ptrdiff_t(size_t(row) * size_t(nNewWidth)));
    }
    a.resize(size_t(nNewWidth) * size_t(nNewHeight));
    nWidth = nNewWidth;
    nHeight = nNewHeight;
}

void MaskByRegion(PixelVector& a, int nWidth, int nHeight, const QPainterPath& region,
                  const QTransform& matrix)
{
    bool bInvertible = false;
    const QTransform inverse = matrix.inverted(&bInvertible);
    if (!bInvertible)
    {
        std::fill(a.begin(), a.end(), 0u);
        return;
    }
    // A pixel's square taken through the matrix touches the region exactly when the square touches the
    // region taken back through the inverse; only squares near the region's bounds can.
    const QPainterPath local = inverse.map(region);
    const QRectF bounds = local.boundingRect();
    for (int y = 0; y < nHeight; ++y)
    {
        const bool bRowNear = y + 1 >= bounds.top() && y <= bounds.bottom();
        for (int x = 0; x < nWidth; ++x)
        {
            uint32_t& v = a[size_t(y) * size_t(nWidth) + size_t(x)];
            if (!bRowNear || x + 1 < bounds.left() || x > bounds.right() ||
                !local.intersects(QRectF(x, y, 1, 1)))
            {
                v = 0;
            }
        }
    }
}

bool FillRect(uint32_t* p, int nRowWidth, int nHeight, int x, int y, int w, int h, uint32_t nValue)
{
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!p || !ClipRect(nRowWidth, nHeight, x, y, w, h, x0, y0, x1, y1))
    {
        return false;
    }
    for (int row = y0; row < y1; ++row)
    {
        std::fill(p + size_t(row) * size_t(nRowWidth) + size_t(x0),
                  p + size_t(row) * size_t(nRowWidth) + size_t(x1), nValue);
    }
    return true;
}

bool BlendRect(uint32_t* p, int nRowWidth, int nHeight, int x, int y, int w, int h, const uint32_t* pBlock)
{
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!p || !pBlock || !ClipRect(nRowWidth, nHeight, x, y, w, h, x0, y0, x1, y1))
    {
        return false;
    }
    for (int row = y0; row < y1; ++row)
    {
        for (int col = x0; col < x1; ++col)
        {
            const uint32_t s = pBlock[size_t(row - y) * size_t(w) + size_t(col - x)];
            uint32_t& d = p[size_t(row) * size_t(nRowWidth) + size_t(col)];
            const uint32_t nAlpha = s >> 24;
            if (nAlpha == 0)
            {
                continue;
            }
            if (nAlpha == 255)
            {
                d = s;
                continue;
            }
            // The block over the image, both with straight alpha: o = a + d - a d.
            const double dA = nAlpha / 255.0, dD = (d >> 24) / 255.0;
            const double dO = dA + dD - dA * dD;
            const double dBlock = dA / dO, dImage = dD * (1 - dA) / dO;
            uint32_t v = uint32_t(std::lround(dO * 255)) << 24;
            for (const int nShift : {16, 8, 0})
            {
                const double c = double(s >> nShift & 0xFF) * dBlock + double(d >> nShift & 0xFF) * dImage;
                v |= uint32_t(std::min(255L, std::lround(c))) << nShift;
            }
            d = v;
        }
    }
    return true;
}

bool AllPixelsEqual(const uint32_t* p, size_t nCount, uint32_t nValue)
{
    return std::all_of(p, p + nCount, [nValue](uint32_t v) { return v == nValue; });
}
