#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "player/raster/FlatEdges.h"

// Exact-area anti-aliasing by cells: every line piece adds its signed coverage to the cells it crosses,
// and a prefix sum along each row gives the coverage of every pixel. Cells live in a dense band of rows
// with one bit per four cells marking the touched ones, so a row is swept by skipping untouched runs:
// between two marked groups the coverage is constant and comes out as one span. Sweeping clears the
// cells it reads, so the band is ready for the next object without a full clear.
//
// The band covers a window of the clip rectangle's columns, only as wide as the shape being drawn, and
// as many rows as fit in a small budget of cells: every shape reuses the same few kilobytes, which stay
// in the processor's nearest cache. Coordinates are 24.8 fixed-point pixels relative to the window's
// left edge and the band's first row; the sweep hands out columns of the clip rectangle.
class CCoverageCells
{
public:
    static constexpr int kMaxBandRows = 256;
    static constexpr int kSubpixel = 256;

    // A row of nClipWidth coverage values, the clip rectangle's width.
    void Setup(int32_t nClipWidth);
    // How many rows a band of a window nWidth pixels wide holds.
    static int32_t BandRows(int32_t nWidth);
    // The window: columns [nX0, nX0 + nWidth) of the clip rectangle (cells beyond the width are
    // sentinels), nRows rows (at most BandRows(nWidth)).
    void SetWindow(int32_t nX0, int32_t nWidth, int32_t nRows);
    int32_t GetWidth() const { return m_nWidth; }

    // Adds the segments that reach into the band; (ox, oy) is the band's top left in the segments'
    // coordinates.
    void AddSegments(const SRasterSegment* pSegs, size_t nSegs, int64_t ox, int64_t oy);
    // The same for segments that all lie within the band and the window (their bounds say so), which
    // need no cutting.
    void AddSegmentsWithin(const SRasterSegment* pSegs, size_t nSegs, int64_t ox, int64_t oy);

    // Sweeps row r of the band, calling sink.Const(x0, x1, cover) for constant runs and
    // sink.Var(x0, x1, covers) for runs of varying coverage (covers indexed by x). Coverage is 0..255;
    // x counts columns of the clip rectangle.
    template <class Sink>
    void SweepRow(int r, bool bNonZero, bool bAntiAlias, Sink& sink);
    // Sweeps row r as SweepRow does, for a sink that paints four columns at a time as they are swept:
    // first sink.RowSpan(x0, x1) with the columns of the touched cells, then each touched group of four
    // cells within the width as sink.Group(x, covers) (its columns x to x + 3), the runs of constant
    // coverage between and after them as sink.Const, and a group cut by the width as sink.Var. A row
    // without touched cells calls nothing.
    template <class Sink>
    void SweepRowGroups(int r, bool bNonZero, bool bAntiAlias, Sink& sink);

    // The coverage (0..255) of an accumulated cell sum under a fill rule: the covered share of the pixel
    // times 255, rounded to the nearest level.
    static int32_t Coverage(int32_t acc, bool bNonZero, bool bAntiAlias)
    {
        if (bNonZero)
        {
            return bAntiAlias ? CoverageAs<true, true>(acc) : CoverageAs<true, false>(acc);
        }
        return bAntiAlias ? CoverageAs<false, true>(acc) : CoverageAs<false, false>(acc);
    }

    // Four cells swept: their running sum from acc, their coverages into covers, the cells cleared.
    // Returns the sum after the fourth.
    template <bool bNonZero, bool bAntiAlias>
    static int32_t SweepGroup(int32_t* cells, int32_t acc, uint8_t* covers)
    {
        return SumOf(SweepGroupLanes<bNonZero, bAntiAlias>(cells, SumLanes(acc), covers));
    }

private:
    // The running sum as the sweep carries it from group to group: with SSE2 in every lane of a
    // register, so that it never leaves the vector unit between groups.
#ifdef __SSE2__
    using Sum = __m128i;
    static Sum SumLanes(int32_t acc)
    {
        return _mm_set1_epi32(acc);
    }
    static int32_t SumOf(Sum sum)
    {
        return _mm_cvtsi128_si32(sum);
    }
#else
    using Sum = int32_t;
    static Sum SumLanes(int32_t acc)
    {
        return acc;
    }
    static int32_t SumOf(Sum sum)
    {
        return sum;
    }
#endif
    template <bool bNonZero, bool bAntiAlias>
    static Sum SweepGroupLanes(int32_t* cells, Sum acc, uint8_t* covers);
    // The rule fixed at compile time, so that the sweep's loops carry no tests of it.
    template <bool bNonZero, bool bAntiAlias>
    static int32_t CoverageAs(int32_t acc)
    {
        uint32_t a = acc < 0 ? 0u - uint32_t(acc) : uint32_t(acc);
        if (!bNonZero)
        {
            a &= 0x3FFFF;
            if (a > 0x20000)
            {
                a = 0x40000 - a;
            }
        }
        a = a > 0x20000 ? 0x20000 : a;
        int32_t c = int32_t((a * 255 + 0x10000) >> 17);
        if (!bAntiAlias)
        {
            c = c >= 128 ? 255 : 0;
        }
        return c;
    }
    template <bool bNonZero, bool bAntiAlias, class Sink>
    void SweepRowAs(int r, Sink& sink);
    template <bool bNonZero, bool bAntiAlias, class Sink>
    void SweepRowGroupsAs(int r, Sink& sink);
    // One row of the band: its cells and its touched bits.
    struct SRow
    {
        int32_t* pCells;
        uint64_t* pBits;
    };
    // Where lines go, taken out of the members once for all the lines of a call, so that the stores
    // into the cells and bits need not be followed by reading the members again.
    struct SBand
    {
        int32_t* pCells;
        uint64_t* pBits;
        ptrdiff_t nStride, nWords;
        SRow Row(int32_t ey) const { return {pCells + ey * nStride, pBits + ey * nWords}; }
    };
    SBand Band()
    {
        return {m_aCells.data(), m_aBits.data(), ptrdiff_t(m_nStride), ptrdiff_t(m_nWords)};
    }
    // Defined in CoverageCells.cpp and used there only. Inline, so that they are inlined into one
    // another, and not exported: in a shared library the calls of an exported function, inline or not,
    // go through the procedure linkage table.
    // A line in 24.8 coordinates relative to the band (y in [0, nRows * 256)); the parts above or below
    // the band are dropped, left of x = 0 they cover as a line along x = 0 would, right of the width
    // they drop. The line is never moved by these cuts.
    [[gnu::noinline, gnu::visibility("hidden")]] void AddLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1);
    [[gnu::always_inline, gnu::visibility("hidden")]] inline void
    AddClippedLine(const SBand& band, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    [[gnu::noinline, gnu::visibility("hidden")]] void AddVerticalLine(const SBand& band, int32_t x,
                                                                      int32_t y0, int32_t y1);
    template <class T>
    [[gnu::visibility("hidden")]] inline void WalkRows(const SBand& band, int32_t x0, int32_t y0, int32_t x1,
                                                       int32_t y1);
    [[gnu::always_inline]] static inline void RenderHLine(SRow row, int32_t x1, int32_t y1, int32_t x2,
                                                          int32_t y2);
    [[gnu::noinline, gnu::visibility("hidden")]] static void
    RenderHLineCells(SRow row, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    [[gnu::visibility("hidden")]] inline void RenderPiece(SRow row, int64_t x1, int32_t y1, int64_t x2,
                                                          int32_t y2);
    // A cell's cover and area go to the cell and the one after it (see SweepRowAs); AddCell marks both
    // as touched, AddCellUnmarked leaves the marking to its caller (MarkCells).
    static void AddCellUnmarked(int32_t* pRow, int32_t ex, int32_t nCover, int32_t nArea)
    {
        pRow[ex] += nCover * 512 - nArea;
        pRow[ex + 1] += nArea;
    }
    static void AddCell(SRow row, int32_t ex, int32_t nCover, int32_t nArea)
    {
        AddCellUnmarked(row.pCells, ex, nCover, nArea);
        MarkFew(row.pBits, ex, ex + 1);
    }
    // Marks cells [exFirst, exLast] of a row, at most five: their groups are the same or neighbours.
    static void MarkFew(uint64_t* bits, int32_t exFirst, int32_t exLast)
    {
        const uint32_t g0 = uint32_t(exFirst) >> 2, g1 = uint32_t(exLast) >> 2;
        const uint32_t nShift = g0 & 63, nNext = g1 - g0; // nNext: 0 or 1
        if (nShift + nNext < 64)
        {
            // One word holds both bits: one read and write.
            bits[g0 >> 6] |= uint64_t(1 | (nNext << 1)) << nShift;
            return;
        }
        bits[g0 >> 6] |= uint64_t(1) << 63;
        bits[g1 >> 6] |= 1;
    }
    // Marks cells [exFirst, exLast] of a row as touched (one bit per four cells).
    static void MarkCells(uint64_t* bits, int32_t exFirst, int32_t exLast)
    {
        const int32_t g0 = exFirst >> 2, g1 = exLast >> 2;
        int32_t w0 = g0 >> 6;
        const int32_t w1 = g1 >> 6;
        const uint64_t lo = ~uint64_t(0) << (g0 & 63), hi = ~uint64_t(0) >> (63 - (g1 & 63));
        if (w0 == w1)
        {
            bits[w0] |= lo & hi;
            return;
        }
        bits[w0] |= lo;
        while (++w0 < w1)
        {
            bits[w0] = ~uint64_t(0);
        }
        bits[w1] |= hi;
    }
    int32_t m_nX0 = 0;
    int32_t m_nWidth = 0;
    int32_t m_nRows = 0;
    size_t m_nStride = 0; // cells per row: width + 2, rounded up to whole groups of four
    size_t m_nWords = 0;  // bit words per row
    std::vector<int32_t> m_aCells;
    std::vector<uint64_t> m_aBits;
    std::vector<uint8_t> m_aCovers;
};

template <bool bNonZero, bool bAntiAlias>
CCoverageCells::Sum CCoverageCells::SweepGroupLanes(int32_t* cells, Sum acc, uint8_t* covers)
{
#ifdef __SSE2__
    // The same steps as CoverageAs on four lanes.
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cells), _mm_setzero_si128());
    v = _mm_add_epi32(v, _mm_slli_si128(v, 4));
    v = _mm_add_epi32(v, _mm_slli_si128(v, 8));
    v = _mm_add_epi32(v, acc);
    const __m128i nLast = _mm_shuffle_epi32(v, 0xFF);
    const __m128i sign = _mm_srai_epi32(v, 31);
    __m128i a = _mm_sub_epi32(_mm_xor_si128(v, sign), sign);
    const __m128i half = _mm_set1_epi32(0x20000);
    if (!bNonZero)
    {
        // Folded to at most half, so no clamp is needed.
        a = _mm_and_si128(a, _mm_set1_epi32(0x3FFFF));
        const __m128i over = _mm_cmpgt_epi32(a, half);
        a = _mm_or_si128(_mm_andnot_si128(over, a),
                         _mm_and_si128(over, _mm_sub_epi32(_mm_set1_epi32(0x40000), a)));
    }
    __m128i c =
        _mm_srli_epi32(_mm_add_epi32(_mm_sub_epi32(_mm_slli_epi32(a, 8), a), _mm_set1_epi32(0x10000)), 17);
    if (bNonZero)
    {
        // A sum of a whole pixel or more (unsigned, as |INT_MIN| is) covers it fully: such lanes, whose
        // product above overflowed, get at least 255, which the saturating packs below bring to 255.
        const __m128i full = _mm_cmpgt_epi32(_mm_srli_epi32(a, 17), _mm_setzero_si128());
        c = _mm_or_si128(c, _mm_srli_epi32(full, 24));
    }
    if (!bAntiAlias)
    {
        c = _mm_and_si128(_mm_cmpgt_epi32(c, _mm_set1_epi32(127)), _mm_set1_epi32(255));
    }
    c = _mm_packs_epi32(c, c);
    const int32_t nBytes = _mm_cvtsi128_si32(_mm_packus_epi16(c, c));
    std::memcpy(covers, &nBytes, 4);
    return nLast;
#else
    for (int i = 0; i < 4; ++i)
    {
        acc += cells[i];
        cells[i] = 0;
        covers[i] = uint8_t(CoverageAs<bNonZero, bAntiAlias>(acc));
    }
    return acc;
#endif
}

template <class Sink>
void CCoverageCells::SweepRow(int r, bool bNonZero, bool bAntiAlias, Sink& sink)
{
    if (bNonZero)
    {
        if (bAntiAlias)
        {
            SweepRowAs<true, true>(r, sink);
        }
        else
        {
            SweepRowAs<true, false>(r, sink);
        }
    }
    else if (bAntiAlias)
    {
        SweepRowAs<false, true>(r, sink);
    }
    else
    {
        SweepRowAs<false, false>(r, sink);
    }
}

template <bool bNonZero, bool bAntiAlias, class Sink>
void CCoverageCells::SweepRowAs(int r, Sink& sink)
{
    int32_t* cells = &m_aCells[size_t(r) * m_nStride];
    uint64_t* bits = &m_aBits[size_t(r) * m_nWords];
    const int32_t xo = m_nX0;
    uint8_t* covers = m_aCovers.data() + xo; // indexed by the window's columns
    const int32_t w = m_nWidth;
    Sum acc = SumLanes(0);
    int32_t x = 0;          // first cell not yet swept
    int32_t nVarStart = -1; // pending run of varying coverage [nVarStart, x)
    auto flushVar = [&]
    {
        if (nVarStart >= 0 && nVarStart < (x < w ? x : w))
        {
            sink.Var(xo + nVarStart, xo + (x < w ? x : w), m_aCovers.data());
        }
        nVarStart = -1;
    };
    for (size_t wi = 0; wi < m_nWords; ++wi)
    {
        uint64_t word = bits[wi];
        if (!word)
        {
            continue;
        }
        bits[wi] = 0;
        while (word)
        {
            int32_t cx = int32_t((wi * 64 + size_t(__builtin_ctzll(word))) * 4);
            word &= word - 1;
            if (cx > x)
            {
                flushVar();
                int32_t c = CoverageAs<bNonZero, bAntiAlias>(SumOf(acc));
                if (c != 0 && x < w)
                {
                    sink.Const(xo + x, xo + (cx < w ? cx : w), c);
                }
            }
            // Rows hold whole groups; covers beyond the width are written but never handed out.
            acc = SweepGroupLanes<bNonZero, bAntiAlias>(cells + cx, acc, covers + cx);
            if (cx < w && nVarStart < 0)
            {
                nVarStart = cx;
            }
            x = cx + 4;
        }
    }
    flushVar();
    if (x < w)
    {
        int32_t c = CoverageAs<bNonZero, bAntiAlias>(SumOf(acc));
        if (c != 0)
        {
            sink.Const(xo + x, xo + w, c);
        }
    }
}

template <class Sink>
void CCoverageCells::SweepRowGroups(int r, bool bNonZero, bool bAntiAlias, Sink& sink)
{
    if (bNonZero)
    {
        if (bAntiAlias)
        {
            SweepRowGroupsAs<true, true>(r, sink);
        }
        else
        {
            SweepRowGroupsAs<true, false>(r, sink);
        }
    }
    else if (bAntiAlias)
    {
        SweepRowGroupsAs<false, true>(r, sink);
    }
    else
    {
        SweepRowGroupsAs<false, false>(r, sink);
    }
}

template <bool bNonZero, bool bAntiAlias, class Sink>
void CCoverageCells::SweepRowGroupsAs(int r, Sink& sink)
{
    int32_t* cells = &m_aCells[size_t(r) * m_nStride];
    uint64_t* bits = &m_aBits[size_t(r) * m_nWords];
    size_t wFirst = 0;
    while (wFirst < m_nWords && !bits[wFirst])
    {
        ++wFirst;
    }
    if (wFirst == m_nWords)
    {
        return; // nothing touched: no coverage anywhere in the row
    }
    size_t wLast = m_nWords - 1;
    while (!bits[wLast])
    {
        --wLast;
    }
    const int32_t xo = m_nX0;
    const int32_t w = m_nWidth;
    uint8_t* covers = m_aCovers.data() + xo; // indexed by the window's columns
    // Left of the first touched group every cell is zero, and so is the coverage.
    int32_t x = int32_t((wFirst * 64 + size_t(__builtin_ctzll(bits[wFirst]))) * 4);
    const int32_t xEnd = int32_t((wLast * 64 + 63 - size_t(__builtin_clzll(bits[wLast]))) * 4) + 4;
    sink.RowSpan(xo + x, xo + (xEnd < w ? xEnd : w));
    Sum acc = SumLanes(0);
    for (size_t wi = wFirst; wi <= wLast; ++wi)
    {
        uint64_t word = bits[wi];
        if (!word)
        {
            continue;
        }
        bits[wi] = 0;
        while (word)
        {
            const int32_t cx = int32_t((wi * 64 + size_t(__builtin_ctzll(word))) * 4);
            word &= word - 1;
            if (cx > x && x < w)
            {
                const int32_t c = CoverageAs<bNonZero, bAntiAlias>(SumOf(acc));
                if (c != 0)
                {
                    sink.Const(xo + x, xo + (cx < w ? cx : w), c);
                }
            }
            // Rows hold whole groups; covers beyond the width are written but never handed out.
            acc = SweepGroupLanes<bNonZero, bAntiAlias>(cells + cx, acc, covers + cx);
            if (cx + 4 <= w)
            {
                sink.Group(xo + cx, m_aCovers.data());
            }
            else if (cx < w)
            {
                sink.Var(xo + cx, xo + w, m_aCovers.data());
            }
            x = cx + 4;
        }
    }
    if (x < w)
    {
        const int32_t c = CoverageAs<bNonZero, bAntiAlias>(SumOf(acc));
        if (c != 0)
        {
            sink.Const(xo + x, xo + w, c);
        }
    }
}
