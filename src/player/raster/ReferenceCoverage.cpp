#include "player/raster/ReferenceCoverage.h"

#include <algorithm>

#include "player/raster/CoverageCells.h"

namespace
{
constexpr int64_t kOne = CCoverageCells::kSubpixel;

int64_t FloorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// The point where the line from (ax, ay) to (bx, by) crosses y = v (or x = v), rounded down.
int64_t XAtY(int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t v)
{
    return ax + FloorDiv((v - ay) * (bx - ax), by - ay);
}
} // namespace

void ReferenceRowCoverage(const std::vector<SReferenceLine>& aLines, int32_t nRow, int32_t nWidth,
                          bool bNonZero, bool bAntiAlias, uint8_t* pOut)
{
    // cells[i + 1] holds cell i; cells[0] gathers everything left of pixel 0.
    std::vector<int64_t> cells(size_t(nWidth) + 3, 0);
    auto add = [&](int64_t ex, int64_t cover, int64_t area)
    {
        if (ex >= nWidth)
        {
            return;
        }
        if (ex < 0)
        {
            cells[0] += cover * 2 * kOne;
            return;
        }
        cells[size_t(ex) + 1] += cover * 2 * kOne - area;
        cells[size_t(ex) + 2] += area;
    };
    const int64_t top = int64_t(nRow) * kOne, bottom = top + kOne;
    for (const SReferenceLine& l : aLines)
    {
        if (l.y0 == l.y1 || std::max(l.y0, l.y1) <= top || std::min(l.y0, l.y1) >= bottom)
        {
            continue;
        }
        // The piece inside the row, in the line's direction.
        int64_t ya = l.y0 < l.y1 ? std::max(l.y0, top) : std::min(l.y0, bottom);
        int64_t yb = l.y0 < l.y1 ? std::min(l.y1, bottom) : std::max(l.y1, top);
        int64_t xa = ya == l.y0 ? l.x0 : XAtY(l.x0, l.y0, l.x1, l.y1, ya);
        int64_t xb = yb == l.y1 ? l.x1 : XAtY(l.x0, l.y0, l.x1, l.y1, yb);
        ya -= top;
        yb -= top;
        // The piece cell by cell, from its left end; drawn leftwards it adds the negated amounts.
        int64_t sign = 1;
        if (xb < xa)
        {
            std::swap(xa, xb);
            std::swap(ya, yb);
            sign = -1;
        }
        int64_t x = xa, y = ya;
        for (;;)
        {
            int64_t ex = FloorDiv(x, kOne);
            int64_t xEnd = std::min(xb, (ex + 1) * kOne);
            int64_t yEnd = xEnd == xb ? yb : XAtY(ya, xa, yb, xb, xEnd);
            int64_t cover = yEnd - y;
            int64_t fa = x - ex * kOne, fb = xEnd - ex * kOne;
            add(ex, sign * cover, sign * (fa + fb) * cover);
            if (xEnd == xb)
            {
                break;
            }
            x = xEnd;
            y = yEnd;
        }
    }
    int64_t acc = cells[0];
    for (int32_t i = 0; i < nWidth; ++i)
    {
        acc += cells[size_t(i) + 1];
        pOut[i] = uint8_t(CCoverageCells::Coverage(int32_t(acc), bNonZero, bAntiAlias));
    }
}
