#include "player/raster/CoverageCells.h"

#include <algorithm>

#include "player/raster/RowPieces.h"

namespace
{
// The cells of one band: 32 KB, which fit the processor's nearest cache while one shape after another
// is drawn.
constexpr size_t kCellBudget = 8192;
} // namespace

void CCoverageCells::Setup(int32_t nClipWidth)
{
    // The sweep writes whole groups of four, up to three beyond the window's last cell.
    m_aCovers.resize(size_t(std::max(nClipWidth, 0)) + 8);
}

int32_t CCoverageCells::BandRows(int32_t nWidth)
{
    const size_t nStride = (size_t(std::max(nWidth, 0)) + 2 + 3) & ~size_t(3);
    return int32_t(std::clamp<size_t>(kCellBudget / nStride, 4, kMaxBandRows));
}

// Every cell and bit is zero between bands (the sweep clears what it reads and every cell written is
// marked), so a new window only needs room.
void CCoverageCells::SetWindow(int32_t nX0, int32_t nWidth, int32_t nRows)
{
    m_nX0 = nX0;
    m_nWidth = std::max(nWidth, 0);
    m_nRows = std::max(nRows, 0);
    m_nStride = (size_t(m_nWidth) + 2 + 3) & ~size_t(3); // whole groups of four
    m_nWords = (m_nStride + 255) / 256;
    // One spare row: a line that ends exactly on the band's bottom edge computes an empty piece there.
    const size_t nCells = m_nStride * size_t(m_nRows + 1);
    if (m_aCells.size() < nCells)
    {
        m_aCells.resize(nCells, 0);
    }
    if (m_aBits.size() < m_nWords * size_t(m_nRows + 1))
    {
        m_aBits.resize(m_nWords * size_t(m_nRows + 1), 0);
    }
}

namespace
{
// floor(a / b) for b > 0 (or any sign of b: the quotient is rounded down).
inline int64_t FloorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}
} // namespace

// A line's crossings with row and cell boundaries are the exact crossings rounded down to 1/256 pixel,
// each computed from the line's own ends, so that where the line is cut (bands, the clip rectangle)
// never moves it: the coverage of a pixel does not depend on which band or rectangle it is drawn in.
void CCoverageCells::AddLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1)
{
    const int64_t h = int64_t(m_nRows) * kSubpixel;
    if (y0 == y1 || (y0 <= 0 && y1 <= 0) || (y0 >= h && y1 >= h))
    {
        return;
    }
    // Right of the width nothing is visible; left of 0 a line covers everything to its right, as a
    // vertical line at 0 with the same rows does.
    const int64_t w = int64_t(m_nWidth) * kSubpixel;
    if (x0 >= w && x1 >= w)
    {
        return;
    }
    if (x0 < 0 && x1 < 0)
    {
        x0 = x1 = 0;
    }
    const SBand band = Band();
    if (y0 >= 0 && y0 <= h && y1 >= 0 && y1 <= h && x0 >= 0 && x0 <= w && x1 >= 0 && x1 <= w)
    {
        AddClippedLine(band, int32_t(x0), int32_t(y0), int32_t(x1), int32_t(y1));
        return;
    }
    // Row by row from the line's own ends, only the band's rows.
    const int64_t dx = x1 - x0, dy = y1 - y0;
    auto xAt = [&](int64_t y) { return x0 + FloorDiv((y - y0) * dx, dy); };
    int64_t yTop = std::max<int64_t>(std::min(y0, y1), 0), yBottom = std::min<int64_t>(std::max(y0, y1), h);
    for (int64_t ey = yTop >> 8; ey * kSubpixel < yBottom; ++ey)
    {
        const int64_t rowTop = ey * kSubpixel, rowBottom = rowTop + kSubpixel;
        int64_t ya, yb;
        if (dy > 0)
        {
            ya = std::max(y0, rowTop);
            yb = std::min(y1, rowBottom);
        }
        else
        {
            ya = std::min(y0, rowBottom);
            yb = std::max(y1, rowTop);
        }
        if (ya == yb)
        {
            continue;
        }
        int64_t xa = ya == y0 ? x0 : xAt(ya), xb = yb == y1 ? x1 : xAt(yb);
        RenderPiece(band.Row(int32_t(ey)), xa, int32_t(ya - rowTop), xb, int32_t(yb - rowTop));
    }
}

void CCoverageCells::AddSegments(const SRasterSegment* pSegs, size_t nSegs, int64_t ox, int64_t oy)
{
    const int64_t h = int64_t(m_nRows) * kSubpixel, w = int64_t(m_nWidth) * kSubpixel;
    const SBand band = Band();
    for (size_t i = 0; i < nSegs; ++i)
    {
        // A shape's segments are read once per band, mostly from beyond the nearest caches.
        if (i + 16 < nSegs)
        {
            __builtin_prefetch(pSegs + i + 16);
        }
        const SRasterSegment& s = pSegs[i];
        const int64_t x0 = s.x0 - ox, y0 = s.y0 - oy, x1 = s.x1 - ox, y1 = s.y1 - oy;
        if ((y0 <= 0 && y1 <= 0) || (y0 >= h && y1 >= h))
        {
            continue;
        }
        // Most segments lie inside the band: straight to the cells.
        if (uint64_t(y0) <= uint64_t(h) && uint64_t(y1) <= uint64_t(h) && uint64_t(x0) <= uint64_t(w) &&
            uint64_t(x1) <= uint64_t(w) && (x0 < w || x1 < w))
        {
            AddClippedLine(band, int32_t(x0), int32_t(y0), int32_t(x1), int32_t(y1));
        }
        else
        {
            AddLine(x0, y0, x1, y1);
        }
    }
}

void CCoverageCells::AddSegmentsWithin(const SRasterSegment* pSegs, size_t nSegs, int64_t ox, int64_t oy)
{
    const SBand band = Band();
    for (size_t i = 0; i < nSegs; ++i)
    {
        if (i + 16 < nSegs)
        {
            __builtin_prefetch(pSegs + i + 16);
        }
        const SRasterSegment& s = pSegs[i];
        const int32_t x0 = int32_t(s.x0 - ox), y0 = int32_t(s.y0 - oy), x1 = int32_t(s.x1 - ox),
                      y1 = int32_t(s.y1 - oy);
        if (y0 != y1)
        {
            AddClippedLine(band, x0, y0, x1, y1);
        }
    }
}

// One row's piece of a line that may reach beyond the cells: cells left of 0 add their cover to cell 0
// (they cover every pixel to their right), cells from the width on are not kept.
void CCoverageCells::RenderPiece(SRow row, int64_t x1, int32_t y1, int64_t x2, int32_t y2)
{
    const int64_t w = int64_t(m_nWidth) * kSubpixel;
    if (y1 == y2 || (x1 >= w && x2 >= w))
    {
        return;
    }
    if (x1 < 0 && x2 < 0)
    {
        AddCell(row, 0, y2 - y1, 0);
        return;
    }
    if (x1 >= 0 && x1 <= w && x2 >= 0 && x2 <= w)
    {
        RenderHLine(row, int32_t(x1), y1, int32_t(x2), y2);
        return;
    }
    // Left to right; a piece drawn the other way adds the negated contributions.
    int32_t nSign = 1;
    if (x2 < x1)
    {
        std::swap(x1, x2);
        std::swap(y1, y2);
        nSign = -1;
    }
    const int64_t dx = x2 - x1, dy = int64_t(y2) - y1;
    auto yAt = [&](int64_t x) { return int32_t(y1 + FloorDiv((x - x1) * dy, dx)); };
    int64_t xa = x1;
    int32_t ya = y1;
    if (x1 < 0)
    {
        xa = 0;
        ya = yAt(0);
        AddCell(row, 0, nSign * (ya - y1), 0);
    }
    int64_t xEnd = std::min(x2, w);
    int32_t yEnd = x2 > w ? yAt(w) : y2;
    while (xa < xEnd)
    {
        int32_t ex = int32_t(xa >> 8);
        int64_t xNext = std::min<int64_t>((int64_t(ex) + 1) * kSubpixel, xEnd);
        int32_t yNext = xNext == xEnd ? yEnd : yAt(xNext);
        int32_t fa = int32_t(xa - int64_t(ex) * kSubpixel), fb = int32_t(xNext - int64_t(ex) * kSubpixel);
        int32_t cover = yNext - ya;
        if (cover != 0)
        {
            AddCell(row, ex, nSign * cover, nSign * (fa + fb) * cover);
        }
        xa = xNext;
        ya = yNext;
    }
}

// Walks the rows a line crosses and hands each row's piece to RenderHLine (the classic cell scan
// conversion: per row, the x where the line enters and leaves the row). The steps are reckoned in 32
// bits when the products fit, which most lines' do, and in 64 bits otherwise; both give the same x.
void CCoverageCells::AddClippedLine(const SBand& band, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    if (rowpieces::WithinOneRow(y1, y2))
    {
        const int32_t ey = (y1 < y2 ? y1 : y2) >> 8;
        RenderHLine(band.Row(ey), x1, y1 - (ey << 8), x2, y2 - (ey << 8));
        return;
    }
    const int64_t dx = int64_t(x2) - x1;
    if (dx == 0)
    {
        AddVerticalLine(band, x1, y1, y2);
        // (256 - fy) * dx and 256 * dx stay below 2^31 for |dx| below 2^23 (32,768 pixels). The choice is
        // rowpieces::WalkLine's, made here so that each type's walk stays a function of its own: one walk
        // holding both makes every line's cost grow.
    }
    else if (dx > -(int64_t(1) << 23) && dx < (int64_t(1) << 23))
    {
        WalkRows<int32_t>(band, x1, y1, x2, y2);
    }
    else
    {
        WalkRows<int64_t>(band, x1, y1, x2, y2);
    }
}

// A vertical line across rows, within one column of cells.
void CCoverageCells::AddVerticalLine(const SBand& band, int32_t x, int32_t y1, int32_t y2)
{
    int32_t ey1 = y1 >> 8;
    const int32_t ey2 = y2 >> 8;
    const int32_t fy1 = y1 & 255, fy2 = y2 & 255;
    const int32_t ex = x >> 8;
    const int32_t twoFx = (x - (ex << 8)) << 1;
    int32_t first = 256;
    int32_t incr = 1;
    if (y2 < y1)
    {
        first = 0;
        incr = -1;
    }
    // A line that starts or ends on a row boundary adds nothing to the row beyond it.
    int32_t delta = first - fy1;
    if (delta != 0)
    {
        AddCell(band.Row(ey1), ex, delta, twoFx * delta);
    }
    ey1 += incr;
    delta = first + first - 256;
    const int32_t area = twoFx * delta;
    while (ey1 != ey2)
    {
        AddCell(band.Row(ey1), ex, delta, area);
        ey1 += incr;
    }
    delta = fy2 - 256 + first;
    if (delta != 0)
    {
        AddCell(band.Row(ey1), ex, delta, twoFx * delta);
    }
}

template <class T>
void CCoverageCells::WalkRows(const SBand& band, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    // Inlined into the walk, which hands it every row a line crosses: out of line, each row's piece
    // cost a call, its arguments passed and the band's pointers read again.
    auto piece = [&](int32_t ey, int32_t xa, int32_t ya, int32_t xb, int32_t yb)
        __attribute__((always_inline))
    {
        RenderHLine(band.Row(ey), xa, ya, xb, yb);
    };
    rowpieces::Walk<T>(x1, y1, x2, y2, piece);
}

// One row's piece of a line, from (x1, y1) to (x2, y2) with y the fraction inside the row: its cover
// and area go to the cells it crosses. Every product here fits in 32 bits: y spans at most one row (256)
// and x lies within the band's width. A piece within one or two cells, the most common, is added here;
// longer ones step from cell to cell out of line.
void CCoverageCells::RenderHLine(SRow cellRow, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    if (y1 == y2)
    {
        return;
    }
    const int32_t ex1 = x1 >> 8, ex2 = x2 >> 8;
    const int32_t fx1 = x1 & 255, fx2 = x2 & 255;
    const int32_t dy = y2 - y1;
    int32_t* row = cellRow.pCells;
    if (ex1 == ex2)
    {
        AddCellUnmarked(row, ex1, dy, (fx1 + fx2) * dy);
        MarkFew(cellRow.pBits, ex1, ex1 + 1);
        return;
    }
    if (ex2 - ex1 != 1 && ex1 - ex2 != 1)
    {
        RenderHLineCells(cellRow, x1, y1, x2, y2);
        return;
    }
    // Two neighbouring cells: the piece crosses their common edge once. Drawn rightwards, x1 is
    // 256 - fx1 from that edge, leftwards fx1; either way no further than adx, and adx < 512, so the
    // rounded-down quotient comes from an unsigned division of a number made positive.
    const bool bLeft = ex2 < ex1;
    const int32_t adx = bLeft ? x1 - x2 : x2 - x1;
    const int32_t first = bLeft ? 0 : 256;
    const int32_t p = (bLeft ? fx1 : 256 - fx1) * dy;
    const int32_t delta = int32_t(uint32_t(p + 256 * adx) / uint32_t(adx)) - 256;
    AddCellUnmarked(row, ex1, delta, (fx1 + first) * delta);
    const int32_t rest = dy - delta;
    AddCellUnmarked(row, ex2, rest, (fx2 + 256 - first) * rest);
    const int32_t exLeft = bLeft ? ex2 : ex1;
    MarkFew(cellRow.pBits, exLeft, exLeft + 2);
}

void CCoverageCells::RenderHLineCells(SRow cellRow, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    int32_t ex1 = x1 >> 8;
    const int32_t ex2 = x2 >> 8;
    const int32_t fx1 = x1 & 255, fx2 = x2 & 255;
    int32_t* row = cellRow.pCells;
    // The cells from ex1 to ex2 and the one after the last: marked once for the whole piece.
    if (ex1 < ex2)
    {
        MarkCells(cellRow.pBits, ex1, ex2 + 1);
    }
    else
    {
        MarkCells(cellRow.pBits, ex2, ex1 + 1);
    }
    const bool bLeft = x2 < x1;
    const int32_t first = bLeft ? 0 : 256;
    const int32_t incr = bLeft ? -1 : 1;
    const int32_t dx = bLeft ? x1 - x2 : x2 - x1;
    int32_t delta, mod;
    rowpieces::FloorDivMod<int32_t>((bLeft ? fx1 : 256 - fx1) * (y2 - y1), dx, delta, mod);
    AddCellUnmarked(row, ex1, delta, (fx1 + first) * delta);
    y1 += delta;
    ex1 += incr;
    if (ex1 != ex2)
    {
        int32_t lift, rem;
        rowpieces::FloorDivMod<int32_t>(256 * (y2 - y1 + delta), dx, lift, rem);
        mod -= dx;
        while (ex1 != ex2)
        {
            mod += rem;
            const int32_t carry = ~(mod >> 31) & 1; // mod >= 0
            delta = lift + carry;
            mod -= dx & -carry;
            AddCellUnmarked(row, ex1, delta, 256 * delta);
            y1 += delta;
            ex1 += incr;
        }
    }
    delta = y2 - y1;
    AddCellUnmarked(row, ex2, delta, (fx2 + 256 - first) * delta);
}
