#include "player/raster/CoverageCells.h"

#include <algorithm>

void CCoverageCells::Setup(int32_t nWidth)
{
    nWidth = std::max(nWidth, 0);
    if (nWidth == m_nWidth && !m_aCells.empty())
        return;
    m_nWidth = nWidth;
    m_nStride = size_t(nWidth) + 2;
    m_nWords = (m_nStride + 255) / 256;
    // One spare row: a line that ends exactly on the band's bottom edge adds an empty piece there.
    m_aCells.assign(m_nStride * (kBandRows + 1), 0);
    m_aBits.assign(m_nWords * (kBandRows + 1), 0);
    m_aCovers.assign(m_nStride, 0);
}

void CCoverageCells::AddLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1, int32_t nBandRows)
{
    const int64_t h = int64_t(nBandRows) * kSubpixel;
    if (y0 == y1 || (y0 <= 0 && y1 <= 0) || (y0 >= h && y1 >= h))
        return;
    // Clip to the band's rows.
    auto atY = [&](int64_t y) { return x0 + (x1 - x0) * (y - y0) / (y1 - y0); };
    int64_t ax = x0, ay = y0, bx = x1, by = y1;
    if (ay < 0)
    {
        ax = atY(0);
        ay = 0;
    }
    else if (ay > h)
    {
        ax = atY(h);
        ay = h;
    }
    if (by < 0)
    {
        bx = atY(0);
        by = 0;
    }
    else if (by > h)
    {
        bx = atY(h);
        by = h;
    }
    if (ay == by)
        return;
    // Right of the width nothing is visible; left of 0 a line still covers everything to its right.
    const int64_t w = int64_t(m_nWidth) * kSubpixel;
    if (ax >= w && bx >= w)
        return;
    auto atX = [&](int64_t x) { return ay + (by - ay) * (x - ax) / (bx - ax); };
    if (ax > w || bx > w)
    {
        int64_t ym = atX(w);
        if (ax > w)
        {
            ax = w;
            ay = ym;
        }
        else
        {
            bx = w;
            by = ym;
        }
    }
    if (ax < 0 || bx < 0)
    {
        if (ax <= 0 && bx <= 0)
        {
            AddClippedLine(0, int32_t(ay), 0, int32_t(by));
            return;
        }
        int64_t ym = atX(0);
        if (ax < 0)
        {
            AddClippedLine(0, int32_t(ay), 0, int32_t(ym));
            ax = 0;
            ay = ym;
        }
        else
        {
            AddClippedLine(0, int32_t(ym), 0, int32_t(by));
            bx = 0;
            by = ym;
        }
    }
    AddClippedLine(int32_t(ax), int32_t(ay), int32_t(bx), int32_t(by));
}

// Walks the rows a line crosses and hands each row's piece to RenderHLine (the classic cell scan
// conversion: per row, the x where the line enters and leaves the row).
void CCoverageCells::AddClippedLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    int32_t ey1 = y1 >> 8, ey2 = y2 >> 8;
    int32_t fy1 = y1 & 255, fy2 = y2 & 255;
    if (ey1 == ey2)
    {
        RenderHLine(ey1, x1, fy1, x2, fy2);
        return;
    }
    int64_t dx = int64_t(x2) - x1;
    int64_t dy = int64_t(y2) - y1;
    int32_t first = 256;
    int32_t incr = 1;
    if (dx == 0)
    {
        int32_t ex = x1 >> 8;
        int32_t twoFx = (x1 - (ex << 8)) << 1;
        if (dy < 0)
        {
            first = 0;
            incr = -1;
        }
        int32_t delta = first - fy1;
        AddCell(ex, ey1, delta, twoFx * delta);
        ey1 += incr;
        delta = first + first - 256;
        int32_t area = twoFx * delta;
        while (ey1 != ey2)
        {
            AddCell(ex, ey1, delta, area);
            ey1 += incr;
        }
        delta = fy2 - 256 + first;
        AddCell(ex, ey1, delta, twoFx * delta);
        return;
    }
    int64_t p = (256 - fy1) * dx;
    if (dy < 0)
    {
        p = fy1 * dx;
        first = 0;
        incr = -1;
        dy = -dy;
    }
    int64_t delta = p / dy;
    int64_t mod = p % dy;
    if (mod < 0)
    {
        --delta;
        mod += dy;
    }
    int32_t xFrom = int32_t(x1 + delta);
    RenderHLine(ey1, x1, fy1, xFrom, first);
    ey1 += incr;
    if (ey1 != ey2)
    {
        p = 256 * dx;
        int64_t lift = p / dy;
        int64_t rem = p % dy;
        if (rem < 0)
        {
            --lift;
            rem += dy;
        }
        mod -= dy;
        while (ey1 != ey2)
        {
            delta = lift;
            mod += rem;
            if (mod >= 0)
            {
                mod -= dy;
                ++delta;
            }
            int32_t xTo = int32_t(xFrom + delta);
            RenderHLine(ey1, xFrom, 256 - first, xTo, first);
            xFrom = xTo;
            ey1 += incr;
        }
    }
    RenderHLine(ey1, xFrom, 256 - first, x2, fy2);
}

// One row's piece of a line, from (x1, y1) to (x2, y2) with y the fraction inside the row: its cover
// and area go to the cells it crosses.
void CCoverageCells::RenderHLine(int32_t ey, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    if (y1 == y2)
        return;
    int32_t ex1 = x1 >> 8, ex2 = x2 >> 8;
    int32_t fx1 = x1 & 255, fx2 = x2 & 255;
    if (ex1 == ex2)
    {
        int32_t delta = y2 - y1;
        AddCell(ex1, ey, delta, (fx1 + fx2) * delta);
        return;
    }
    int64_t p = int64_t(256 - fx1) * (y2 - y1);
    int32_t first = 256;
    int32_t incr = 1;
    int64_t dx = int64_t(x2) - x1;
    if (dx < 0)
    {
        p = int64_t(fx1) * (y2 - y1);
        first = 0;
        incr = -1;
        dx = -dx;
    }
    int64_t delta = p / dx;
    int64_t mod = p % dx;
    if (mod < 0)
    {
        --delta;
        mod += dx;
    }
    AddCell(ex1, ey, int32_t(delta), (fx1 + first) * int32_t(delta));
    y1 += int32_t(delta);
    ex1 += incr;
    if (ex1 != ex2)
    {
        p = 256 * (int64_t(y2) - y1 + delta);
        int64_t lift = p / dx;
        int64_t rem = p % dx;
        if (rem < 0)
        {
            --lift;
            rem += dx;
        }
        mod -= dx;
        while (ex1 != ex2)
        {
            delta = lift;
            mod += rem;
            if (mod >= 0)
            {
                mod -= dx;
                ++delta;
            }
            AddCell(ex1, ey, int32_t(delta), 256 * int32_t(delta));
            y1 += int32_t(delta);
            ex1 += incr;
        }
    }
    delta = y2 - y1;
    AddCell(ex2, ey, int32_t(delta), (fx2 + 256 - first) * int32_t(delta));
}
