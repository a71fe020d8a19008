#include "player/raster/Rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "player/raster/RasterBands.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "player/raster/Curves.h"
#include "player/raster/LineStroker.h"
#include "player/raster/Paint.h"
#include "player/raster/ReferenceCoverage.h"
#include "player/raster/RowPieces.h"
#include "player/raster/SpanBlend.h"

namespace
{
// Rows of the accumulation buffer that draws a style group's fills.
constexpr int kGroupRows = 64;
constexpr int64_t kCoordLimit = int64_t(1) << 30;
constexpr int kFetchChunk = 256;
// How many rows ahead of the sweep the target's pixels are asked for.
constexpr int kPrefetchRows = 2;
// How far a flattened curve may stray from the true one, in 1/256 pixel.
constexpr double kFlatness = 8;
constexpr int kMaxCurvePieces = 256;
// Kept segments are cut at the edges of rows only when they cross few of them (most of a curve's pieces
// cross one or two); a long line stays whole, for the cells to walk only the rows of the band at hand.
constexpr int64_t kMaxCutRows = 4;
// How far the inner points of a flattened curve are moved off it, in its second difference over the
// pieces squared: 3 - 2 sqrt(2), which makes the end pieces stray no further than the inner ones.
constexpr double kInnerShift = 0.17157287525381;

// Rounds to the nearest; the values are bounded by the coordinate limit, so the cast is safe.
[[maybe_unused]] inline int64_t RoundToInt64(double v)
{
    return int64_t(v >= 0 ? v + 0.5 : v - 0.5);
}

// A row as 64 well-mixed bits, so that sums and exclusive ors of rows cancel only when the rows pair up.
inline uint64_t HashRow(int64_t y)
{
    uint64_t z = uint64_t(y) + 0x9E3779B97F4A7C15u;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
}

// Where coverage goes: a paint blended into the target or added into accumulation rows, optionally
// times a mask. SetRow is called once per row, then Const and Var for its runs.
template <bool bSolid, bool bAccum>
struct PaintSink
{
    const SPaint* pPaint = nullptr;
    uint32_t* pBase = nullptr; // row 0 of the destination at the clip rectangle's left
    int32_t nStride = 0;
    int32_t nX0 = 0, nY0 = 0; // absolute pixel position of the clip rectangle
    int32_t nBandY = 0;       // first row of the band (relative)
    const uint8_t* pMask = nullptr;
    int32_t nMaskStride = 0;
    uint32_t* pFetch = nullptr;
    uint8_t* pTmp = nullptr;
    int32_t* pTouchMin = nullptr;
    int32_t* pTouchMax = nullptr;
    uint8_t* pRemainBase = nullptr; // accumulation: the unclaimed share of each pixel

    uint32_t* pRow = nullptr;
    uint8_t* pRemain = nullptr;
    const uint8_t* pMaskRow = nullptr;
    int32_t nRow = 0; // relative row
    int32_t nBandRow = 0;
    SPaintRow paintRow; // the paint's fetch state for the row, made by its first fetch
    bool bPaintRow = false;
    // Painting four columns at a time as the cells are swept (CCoverageCells::SweepRowGroups): the
    // paint's colours of the row's columns [nFetched0, nFetched1) are in pFetch, indexed by column.
    int32_t nFetched0 = 0, nFetched1 = 0;
    spanblend::SSolidGroups solidGroups{0};

    bool BlendsGroups() const { return !bAccum && !pMask; }
    void SetRow(int32_t r) // r relative to the band
    {
        bPaintRow = false;
        nFetched0 = nFetched1 = 0;
        nBandRow = r;
        nRow = nBandY + r;
        pRow = bAccum ? pBase + size_t(r) * nStride : pBase + size_t(nRow) * nStride;
        pRemain = bAccum ? pRemainBase + size_t(r) * nStride : nullptr;
        pMaskRow = pMask ? pMask + size_t(nRow) * nMaskStride : nullptr;
    }
    // Asks for the pixels [x0, x1) of band row r ahead of their painting: rows lie far apart in the
    // target, so each row's first read would otherwise wait for memory.
    void Prefetch(int32_t r, int32_t x0, int32_t x1) const
    {
        const uint32_t* p = bAccum ? pBase + size_t(r) * nStride : pBase + size_t(nBandY + r) * nStride;
        for (int32_t x = x0; x < x1; x += 16)
        {
            __builtin_prefetch(p + x, 1);
        }
        __builtin_prefetch(p + x1 - 1, 1);
    }
    void Touch(int32_t x0, int32_t x1)
    {
        if (bAccum)
        {
            pTouchMin[nBandRow] = std::min(pTouchMin[nBandRow], x0);
            pTouchMax[nBandRow] = std::max(pTouchMax[nBandRow], x1);
        }
    }
    // The paint's colours of n pixels of the row from column x.
    void Fetch(int32_t x, int n)
    {
        if (!bPaintRow)
        {
            SetPaintRow(*pPaint, nY0 + nRow, &paintRow);
            bPaintRow = true;
        }
        FetchPaintRowSpan(paintRow, nX0 + x, n, pFetch);
    }
    // The paint's colours of the columns [x0, x1) into pFetch at their columns: the touched ones first,
    // then any run of constant coverage beyond them.
    void FetchRow(int32_t x0, int32_t x1)
    {
        if (nFetched0 == nFetched1)
        {
            nFetched0 = nFetched1 = x0;
        }
        if (x1 > nFetched1)
        {
            if (!bPaintRow)
            {
                SetPaintRow(*pPaint, nY0 + nRow, &paintRow);
                bPaintRow = true;
            }
            FetchPaintRowSpan(paintRow, nX0 + nFetched1, x1 - nFetched1, pFetch + nFetched1);
            nFetched1 = x1;
        }
    }
    void RowSpan(int32_t x0, int32_t x1)
    {
        if (!bSolid)
        {
            FetchRow(x0, x1);
        }
    }
    [[gnu::always_inline]] void Group(int32_t x, const uint8_t* covers)
    {
        if (bSolid)
        {
            solidGroups.Blend(pRow + x, covers + x);
        }
        else
        {
            spanblend::SrcGroup(pRow + x, pFetch + x, covers + x);
        }
    }
    void Const(int32_t x0, int32_t x1, int32_t cov)
    {
        if (!bSolid && BlendsGroups())
        {
            FetchRow(x0, x1);
            spanblend::SrcConst(pRow + x0, pFetch + x0, x1 - x0, uint32_t(cov));
            return;
        }
        if (pMaskRow)
        {
            for (int32_t x = x0; x < x1; ++x)
            {
                pTmp[x] = uint8_t((cov * pMaskRow[x] + 127) / 255);
            }
            Var(x0, x1, pTmp, true);
            return;
        }
        Touch(x0, x1);
        if (bSolid)
        {
            if (bAccum)
            {
                spanblend::UnderSolidConst(pRow + x0, pRemain + x0, x1 - x0, pPaint->m_clr, uint32_t(cov));
            }
            else
            {
                spanblend::SolidConst(pRow + x0, x1 - x0, pPaint->m_clr, uint32_t(cov));
            }
            return;
        }
        for (int32_t x = x0; x < x1; x += kFetchChunk)
        {
            int n = std::min<int32_t>(kFetchChunk, x1 - x);
            Fetch(x, n);
            if (bAccum)
            {
                spanblend::UnderSrcConst(pRow + x, pRemain + x, pFetch, n, uint32_t(cov));
            }
            else
            {
                spanblend::SrcConst(pRow + x, pFetch, n, uint32_t(cov));
            }
        }
    }
    void Var(int32_t x0, int32_t x1, const uint8_t* covers, bool bMasked = false)
    {
        if (!bSolid && BlendsGroups())
        {
            FetchRow(x0, x1);
            spanblend::SrcVar(pRow + x0, pFetch + x0, x1 - x0, covers + x0);
            return;
        }
        if (pMaskRow && !bMasked)
        {
            for (int32_t x = x0; x < x1; ++x)
            {
                pTmp[x] = uint8_t((covers[x] * pMaskRow[x] + 127) / 255);
            }
            covers = pTmp;
        }
        Touch(x0, x1);
        if (bSolid)
        {
            if (bAccum)
            {
                spanblend::UnderSolidVar(pRow + x0, pRemain + x0, x1 - x0, pPaint->m_clr, covers + x0);
            }
            else
            {
                spanblend::SolidVar(pRow + x0, x1 - x0, pPaint->m_clr, covers + x0);
            }
            return;
        }
        for (int32_t x = x0; x < x1; x += kFetchChunk)
        {
            int n = std::min<int32_t>(kFetchChunk, x1 - x);
            Fetch(x, n);
            if (bAccum)
            {
                spanblend::UnderSrcVar(pRow + x, pRemain + x, pFetch, n, covers + x);
            }
            else
            {
                spanblend::SrcVar(pRow + x, pFetch, n, covers + x);
            }
        }
    }
};

// Writes coverage into a mask, times the mask of the enclosing clip layer.
struct MaskSink
{
    uint8_t* pMask = nullptr;
    const uint8_t* pParent = nullptr;
    int32_t nStride = 0;
    int32_t nBandY = 0;
    uint8_t* pRow = nullptr;
    const uint8_t* pParentRow = nullptr;

    void Prefetch(int32_t, int32_t, int32_t) const {}
    bool BlendsGroups() const { return false; }
    void RowSpan(int32_t, int32_t) {}
    void Group(int32_t, const uint8_t*) {}
    void SetRow(int32_t r)
    {
        pRow = pMask + size_t(nBandY + r) * nStride;
        pParentRow = pParent ? pParent + size_t(nBandY + r) * nStride : nullptr;
    }
    void Const(int32_t x0, int32_t x1, int32_t cov)
    {
        for (int32_t x = x0; x < x1; ++x)
        {
            pRow[x] = uint8_t(pParentRow ? (cov * pParentRow[x] + 127) / 255 : cov);
        }
    }
    void Var(int32_t x0, int32_t x1, const uint8_t* covers)
    {
        for (int32_t x = x0; x < x1; ++x)
        {
            pRow[x] = uint8_t(pParentRow ? (covers[x] * pParentRow[x] + 127) / 255 : covers[x]);
        }
    }
};
} // namespace

SRasterizer::SRasterizer()
{
    m_rampPool.Init(sizeof(SGradientRamp), 16, true, 0xEEEEEEEE);
}

SRasterizer::~SRasterizer()
{
    DropBands();
}

void SRasterizer::Attach(const SRasterTarget& target, const SRect* pRect, bool bAntiAlias)
{
    m_target = target;
    m_bAntiAlias = bAntiAlias;
    m_rcPixels = SRect::Make(0, target.m_nWidth, 0, target.m_nHeight);
    if (target.m_nWidth <= 0 || target.m_nHeight <= 0 || !target.m_pPixels)
    {
        m_rcPixels.SetEmpty();
    }
    if (pRect)
    {
        m_rcPixels = SRect::Intersect(m_rcPixels, *pRect);
    }
    if (!m_rcPixels.IsEmpty() && (m_rcPixels.xmin >= m_rcPixels.xmax || m_rcPixels.ymin >= m_rcPixels.ymax))
    {
        m_rcPixels.SetEmpty();
    }
}

SRect SRasterizer::GetRasterClip() const
{
    SRect r = m_rcPixels;
    if (m_bAntiAlias && !r.IsEmpty())
    {
        r = SRect::Make(r.xmin * 4, r.xmax * 4, r.ymin * 4, r.ymax * 4);
    }
    return r;
}

void SRasterizer::Reset()
{
    DropBands();
    m_aEntries.clear();
    m_nLayer = 0;
    m_nMasksUsed = 0;
}

void SRasterizer::Append(const Entry& e)
{
    if (m_aEntries.empty())
    {
        StartBands();
    }
    m_aEntries.push_back(e);
    if (m_pBandJob)
    {
        ListEntry();
    }
}

void SRasterizer::FillRect(uint32_t argb)
{
    Entry e;
    e.bFill = true;
    e.nFill = argb | 0xFF000000u;
    Append(e);
}

void SRasterizer::AddObject(SEdgeRecord* pEdges, SPaint* pPaints, SPaint* pClipParent, SFlatEdges* pFlat,
                            const std::vector<SStrokeOp>* pStrokes)
{
    Entry e;
    e.pEdges = pEdges;
    e.pFlat = pFlat;
    e.pStrokes = pStrokes;
    e.pPaints = pPaints;
    e.pClip = pClipParent;
    for (SPaint* p = pPaints; p; p = p->m_pNext)
    {
        // Written only when they change (most frames they do not): drawn across threads, the paint
        // is read by the thread of every band the object reaches, and a write, even of the same
        // value, would take the paint's line from their caches every frame.
        const uint32_t nOrder = (p->m_nOrder & 0xFFFF) | m_nLayer;
        if (p->m_nOrder != nOrder)
        {
            p->m_nOrder = nOrder;
        }
        if (p->m_pClipParent != pClipParent)
        {
            p->m_pClipParent = pClipParent;
        }
        if (p->m_nType == PAINT_CLIP)
        {
            e.pMaskPaint = p;
        }
    }
    m_nLayer += 0x10000;
    Append(e);
}

void SRasterizer::Flush()
{
    if (!m_aEntries.empty())
    {
        Render();
        Reset();
        m_bPicturePresent = true;
    }
}

SGradientRamp* SRasterizer::NewRamp()
{
    return static_cast<SGradientRamp*>(m_rampPool.Alloc());
}

void SRasterizer::FreeRamp(SGradientRamp* p)
{
    m_rampPool.Free(p);
}

void SRasterizer::Render()
{
    if (m_rcPixels.IsEmpty())
    {
        DropBands();
        m_aEntries.clear();
        return;
    }
    if (!m_pBandJob && !m_bReference)
    {
        // The threads were set after the first entry came.
        StartBands();
    }
    if (m_pBandJob)
    {
        RenderBands();
    }
    else
    {
        DrawEntries();
    }
    m_aEntries.clear();
}

void SRasterizer::DrawEntries()
{
    int32_t w = m_rcPixels.xmax - m_rcPixels.xmin;
    m_cells.Setup(w);
    // A span's colours at most, or a whole row's, indexed by column, with a group's worth beyond.
    if (m_aFetch.size() < std::max<size_t>(kFetchChunk, size_t(w) + 4))
    {
        m_aFetch.resize(std::max<size_t>(kFetchChunk, size_t(w) + 4));
    }
    m_aCovers.resize(size_t(w) + 2);
    for (Mask& m : m_aMasks)
    {
        m.bBuilt = m.bBuilding = false, m.pPaint = nullptr;
    }
    m_nMasksUsed = 0;
    const size_t nEntries = m_aEntries.size();
    for (size_t i = 0; i < nEntries; ++i)
    {
        // The objects' paints and flattened edges lie apart in memory: they are asked for two objects
        // ahead, and what they point to one object ahead; not for those the band passes over, which
        // are most of the objects when the frame is drawn in bands across threads (PrefetchFlat reads
        // what the entry points to, and three threads reading it for nothing cost each band time).
        if (i + 2 < nEntries && !OutsideBand(m_aEntries[i + 2]))
        {
            __builtin_prefetch(m_aEntries[i + 2].pPaints);
            __builtin_prefetch(m_aEntries[i + 2].pFlat);
        }
        if (i + 1 < nEntries && !OutsideBand(m_aEntries[i + 1]))
        {
            PrefetchFlat(m_aEntries[i + 1]);
        }
        const Entry& e = m_aEntries[i];
        if (e.bFill)
        {
            FillBackground(e.nFill);
        }
        else if (OutsideBand(e))
        {
            // Wholly above or below this band (RenderBands).
        }
        else if (!e.pMaskPaint)
        {
            DrawObject(e);
        }
    }
}

bool SRasterizer::OutsideBand(const Entry& e) const
{
    return e.bBounded && m_bKeptFlattened &&
           (e.nYMax <= int64_t(m_rcPixels.ymin) * 256 || e.nYMin >= int64_t(m_rcPixels.ymax) * 256);
}

void SRasterizer::PrefetchFlat(const Entry& e)
{
    if (e.pPaints)
    {
        __builtin_prefetch(e.pPaints->m_pNext);
    }
    if (!e.pFlat)
    {
        return;
    }
    // Only the slots: their segments are asked for as the cells take them (CCoverageCells::AddSegments),
    // and reading a slot here to find them would wait for the very memory being asked for.
    for (const SFlatEdges::Part* pPart : {&e.pFlat->m_head, &e.pFlat->m_tail})
    {
        if (pPart->bValid)
        {
            __builtin_prefetch(pPart->aSlots.data());
        }
    }
}

void SRasterizer::FillBackground(uint32_t argb)
{
    for (int32_t y = m_rcPixels.ymin; y < m_rcPixels.ymax; ++y)
    {
        std::fill_n(m_target.m_pPixels + size_t(y) * m_target.m_nStride + m_rcPixels.xmin,
                    m_rcPixels.xmax - m_rcPixels.xmin, argb);
    }
}

// ---- Edges to segments ----

// The rows and columns of the clip rectangle (relative) that segments within the bounds (target 24.8)
// touch. Segments left of the rectangle still count: they cover what lies to their right, so the window
// keeps at least its first column; segments right of it draw nothing.
SRasterizer::Window SRasterizer::WindowOf(int64_t nXMin, int64_t nYMin, int64_t nXMax, int64_t nYMax) const
{
    const int64_t w = m_rcPixels.xmax - m_rcPixels.xmin, h = m_rcPixels.ymax - m_rcPixels.ymin;
    Window win;
    win.r0 = int32_t(std::clamp<int64_t>((nYMin >> 8) - m_rcPixels.ymin, 0, h));
    win.r1 = int32_t(std::clamp<int64_t>(((nYMax + 255) >> 8) - m_rcPixels.ymin, 0, h));
    win.x0 = int32_t(std::clamp<int64_t>((nXMin >> 8) - m_rcPixels.xmin, 0, w));
    win.x1 = int32_t(std::clamp<int64_t>(((nXMax + 255) >> 8) - m_rcPixels.xmin, 0, w));
    if (win.x1 <= win.x0 && win.x0 < w)
    {
        win.x1 = win.x0 + 1;
    }
    return win;
}

void SRasterizer::Slot::Add(const SlotSegs& segs)
{
    bNonZero = bNonZero || segs.bNonZero;
    if (segs.aSegs.empty())
    {
        return;
    }
    nXMin = nParts == 0 ? segs.nXMin : std::min(nXMin, segs.nXMin);
    nYMin = nParts == 0 ? segs.nYMin : std::min(nYMin, segs.nYMin);
    nXMax = nParts == 0 ? segs.nXMax : std::max(nXMax, segs.nXMax);
    nYMax = nParts == 0 ? segs.nYMax : std::max(nYMax, segs.nYMax);
    apParts[nParts++] = &segs;
}

// The weights of a curve's start, control and end points at the inner points of a flattening into n
// pieces: the curve's point at t = i / n, (1 - t)^2, 2 (1 - t) t and t^2, moved by kInnerShift / n^2
// of the second difference towards the curve's outer side (see Flatten), made once for each n.
inline const double* SRasterizer::CurveWeights(int n)
{
    if (size_t(n) < m_aWeightsAt.size() && m_aWeightsAt[size_t(n)] >= 0)
    {
        return m_aWeights.data() + m_aWeightsAt[size_t(n)];
    }
    return MakeCurveWeights(n);
}

const double* SRasterizer::MakeCurveWeights(int n)
{
    if (m_aWeightsAt.empty())
    {
        m_aWeightsAt.assign(kMaxCurvePieces + 1, -1);
    }
    if (m_aWeightsAt[size_t(n)] < 0)
    {
        m_aWeightsAt[size_t(n)] = int32_t(m_aWeights.size());
        const double g = kInnerShift / (double(n) * n);
        for (int i = 1; i < n; ++i)
        {
            const double t = double(i) / n, mt = 1 - t;
            m_aWeights.insert(m_aWeights.end(), {mt * mt - g, 2 * mt * t + 2 * g, t * t - g});
        }
    }
    return m_aWeights.data() + m_aWeightsAt[size_t(n)];
}

// One edge (already 24.8 pixels) as line segments in its original direction; curves are cut into
// pieces within kFlatness of the curve. Nothing depends on the clip rectangle, so the segments serve
// every rectangle the object is drawn in. With bCutRows, segments that are kept for later renders are
// also cut where they cross the edges of rows, as the cells would cut them, so that every render after
// the first takes each piece straight into one row of cells.
template <bool bCutRows>
void SRasterizer::Flatten(const SEdgeRecord& e, SlotSegs& slot1, SlotSegs* pSlot2)
{
    auto conv = [](int32_t v) { return std::clamp<int64_t>(v, -kCoordLimit, kCoordLimit); };
    int64_t y0 = conv(e.y0), y2 = conv(e.y2);
    int64_t x0 = conv(e.x0), x2 = conv(e.x2), cx = conv(e.cx), cy = conv(e.cy);
    // Where the edge starts and ends, as rows: what an open outline leaves unpaired.
    {
        const uint64_t hStart = HashRow(e.m_nDir < 0 ? y2 : y0), hEnd = HashRow(e.m_nDir < 0 ? y0 : y2);
        for (SlotSegs* pSlot : {&slot1, pSlot2})
        {
            if (pSlot)
            {
                pSlot->nEndsSum += hEnd - hStart;
                pSlot->nEndsXor ^= hEnd ^ hStart;
            }
        }
    }
    // The pieces go to the first slot, their bounds kept here until the edge is done; the second slot
    // gets a copy of them.
    std::vector<Segment>& aOut = slot1.aSegs;
    const size_t nFirst = aOut.size();
    const bool bReversed = e.m_nDir < 0;
    int64_t nXMin = INT64_MAX, nYMin = INT64_MAX, nXMax = INT64_MIN, nYMax = INT64_MIN;
    auto emit = [&](int64_t ax, int64_t ay, int64_t bx, int64_t by) __attribute__((always_inline))
    {
        if (ay == by)
        {
            return;
        }
        const int32_t sx = int32_t(bReversed ? bx : ax), sy = int32_t(bReversed ? by : ay);
        const int32_t ex = int32_t(bReversed ? ax : bx), ey = int32_t(bReversed ? ay : by);
        if (!bCutRows || rowpieces::WithinOneRow(sy, ey) || std::abs(int64_t(ey) - sy) > kMaxCutRows * 256)
        {
            aOut.push_back(Segment{sx, sy, ex, ey});
        }
        else
        {
            auto piece = [&](int32_t r, int32_t xa, int32_t ya, int32_t xb, int32_t yb)
            {
                if (ya != yb)
                {
                    aOut.push_back(Segment{xa, r * 256 + ya, xb, r * 256 + yb});
                }
            };
            // The points lie within the coordinate limit (2^30), so rows and crossings fit in 32 bits.
            rowpieces::WalkLine(sx, sy, ex, ey, piece);
        }
        nXMin = std::min(nXMin, std::min(ax, bx));
        nYMin = std::min(nYMin, std::min(ay, by));
        nXMax = std::max(nXMax, std::max(ax, bx));
        nYMax = std::max(nYMax, std::max(ay, by));
    };
    auto bound = [&](SlotSegs & slot, bool bFirst) __attribute__((always_inline))
    {
        slot.nXMin = bFirst ? nXMin : std::min(slot.nXMin, nXMin);
        slot.nYMin = bFirst ? nYMin : std::min(slot.nYMin, nYMin);
        slot.nXMax = bFirst ? nXMax : std::max(slot.nXMax, nXMax);
        slot.nYMax = bFirst ? nYMax : std::max(slot.nYMax, nYMax);
    };
    auto done = [&]() __attribute__((always_inline))
    {
        if (aOut.size() == nFirst)
        {
            return;
        }
        bound(slot1, nFirst == 0);
        if (pSlot2)
        {
            const bool bFirst = pSlot2->aSegs.empty();
            pSlot2->aSegs.insert(pSlot2->aSegs.end(), aOut.begin() + ptrdiff_t(nFirst), aOut.end());
            bound(*pSlot2, bFirst);
        }
    };
    if (e.m_bStraight)
    {
        emit(x0, y0, x2, y2);
        done();
        return;
    }
    double ddx = double(x0) - 2.0 * double(cx) + double(x2);
    double ddy = double(y0) - 2.0 * double(cy) + double(y2);
    double dd = std::max(std::abs(ddx), std::abs(ddy));
    // The curve between two of its points 1/n apart in t strays from their chord by s (1 - s) D / n^2
    // (D the second difference, s the share of the step), up to D / (4 n^2) in the middle, always on
    // the same side. The inner points are moved towards that side by kInnerShift D / n^2, so that the
    // pieces run through the curve rather than inside it: the inner pieces stray by at most
    // kInnerShift D / n^2 either way, and so, with that shift, do the two that keep the curve's ends
    // (by (1 - kInnerShift)^2 / 4 = kInnerShift at most). Along each axis the pieces stay within
    // kFlatness with about a fifth fewer of them than chords would need.
    // The root rounded up; it stays far below the int range (the coordinates are limited).
    const double root = std::sqrt(dd * kInnerShift / kFlatness);
    int n = int(root);
    n += double(n) < root;
    n = std::clamp(n, 1, kMaxCurvePieces);
    const double* w = n > 1 ? CurveWeights(n) : nullptr;
    int64_t px = x0, py = y0;
#ifdef __SSE2__
    // x and y on two lanes, each with the same steps as the plain code below; the points lie within the
    // coordinate limit, so they round to 32 bits.
    const __m128d p0 = _mm_set_pd(double(y0), double(x0)), pc = _mm_set_pd(double(cy), double(cx));
    const __m128d p2 = _mm_set_pd(double(y2), double(x2));
    const __m128d half = _mm_set1_pd(0.5), sign = _mm_set1_pd(-0.0);
    for (int i = 1; i < n; ++i, w += 3)
    {
        const __m128d v =
            _mm_add_pd(_mm_add_pd(_mm_mul_pd(_mm_set1_pd(w[0]), p0), _mm_mul_pd(_mm_set1_pd(w[1]), pc)),
                       _mm_mul_pd(_mm_set1_pd(w[2]), p2));
        const __m128i q = _mm_cvttpd_epi32(_mm_add_pd(v, _mm_or_pd(_mm_and_pd(v, sign), half)));
        const int64_t qx = _mm_cvtsi128_si32(q), qy = _mm_cvtsi128_si32(_mm_shuffle_epi32(q, 1));
        emit(px, py, qx, qy);
        px = qx;
        py = qy;
    }
#else
    const double fx0 = double(x0), fcx = double(cx), fx2 = double(x2);
    const double fy0 = double(y0), fcy = double(cy), fy2 = double(y2);
    for (int i = 1; i < n; ++i, w += 3)
    {
        int64_t qx = RoundToInt64(w[0] * fx0 + w[1] * fcx + w[2] * fx2);
        int64_t qy = RoundToInt64(w[0] * fy0 + w[1] * fcy + w[2] * fy2);
        emit(px, py, qx, qy);
        px = qx;
        py = qy;
    }
#endif
    emit(px, py, x2, y2);
    done();
}

// A fill outline that does not come back to where it started leaves coverage at the end of its rows
// (the edges' covers do not cancel), which would run on to the right side of whatever rectangle is
// drawn. Such an outline is closed by vertical lines at its own rightmost x, so that it covers the same
// pixels in every rectangle and on both paths. Only rows matter for this: a horizontal edge covers
// nothing and is never stored, so the rows where the edges' covers fail to cancel (or, under the
// even-odd rule, cancel only to an odd count) are found from their ends alone.
void SRasterizer::CloseOpenOutline(SlotSegs& slot)
{
    if (slot.aSegs.empty() || (slot.bNonZero ? slot.nEndsSum == 0 : slot.nEndsXor == 0))
    {
        return;
    }
    // Each segment adds its direction over its rows: +1 downwards.
    std::vector<std::pair<int32_t, int32_t>> aSteps;
    aSteps.reserve(slot.aSegs.size() * 2);
    int32_t xMax = INT32_MIN;
    for (const Segment& seg : slot.aSegs)
    {
        const int32_t nDir = seg.y1 > seg.y0 ? 1 : -1;
        aSteps.emplace_back(std::min(seg.y0, seg.y1), nDir);
        aSteps.emplace_back(std::max(seg.y0, seg.y1), -nDir);
        xMax = std::max({xMax, seg.x0, seg.x1});
    }
    std::sort(aSteps.begin(), aSteps.end());
    int32_t nCount = 0;
    std::vector<Segment> aClosing;
    for (size_t i = 0; i < aSteps.size();)
    {
        const int32_t y = aSteps[i].first;
        for (; i < aSteps.size() && aSteps[i].first == y; ++i)
        {
            nCount += aSteps[i].second;
        }
        if (i == aSteps.size())
        {
            break;
        }
        const int32_t yNext = aSteps[i].first;
        // Lines against the count: upwards where it is positive. Under the even-odd rule one line
        // evens an odd count.
        int32_t nLines = slot.bNonZero ? std::abs(nCount) : (nCount & 1);
        for (; nLines > 0; --nLines)
        {
            aClosing.push_back(nCount > 0 || !slot.bNonZero ? Segment{xMax, yNext, xMax, y}
                                                            : Segment{xMax, y, xMax, yNext});
        }
    }
    slot.aSegs.insert(slot.aSegs.end(), aClosing.begin(), aClosing.end());
}

// Spreads edges over the slots of one part, by the paints of the object being drawn (m_aPaints), and
// flattens them.
class SRasterizer::PartWriter final : public IEdgeTaker
{
public:
    PartWriter(SRasterizer& raster, SFlatEdges::Part& part, bool bCutRows)
        : m_raster(raster)
        , m_part(part)
        , m_bCutRows(bCutRows)
    {
        const size_t n = raster.m_aPaints.size();
        if (part.aSlots.size() < n)
        {
            part.aSlots.resize(n);
        }
        for (size_t i = 0; i < n; ++i)
        {
            part.aSlots[i].Clear();
        }
    }
    void Take(const SEdgeRecord& edge) override
    {
        SlotSegs* s1 = SlotOf(edge.m_pPaint1);
        SlotSegs* s2 = edge.m_nRule == FILLRULE_TWO_PAINTS ? SlotOf(edge.m_pPaint2) : nullptr;
        if (s1 == s2)
        { // one paint on both sides: crossing the edge changes nothing
            return;
        }
        if (!s1)
        {
            s1 = s2;
            s2 = nullptr;
        }
        if (!s1)
        {
            return;
        }
        if (edge.m_nRule == FILLRULE_NON_ZERO)
        {
            s1->bNonZero = true;
        }
        if (m_bCutRows)
        {
            m_raster.Flatten<true>(edge, *s1, s2);
        }
        else
        {
            m_raster.Flatten<false>(edge, *s1, s2);
        }
    }
    void Finish()
    {
        for (size_t i = 0; i < m_raster.m_aPaints.size(); ++i)
        {
            CloseOpenOutline(m_part.aSlots[i]);
            // Segments cut at rows are kept for many renders: sorted once, each band of rows (of the
            // cells, of the threads) reads only its own instead of passing over the whole shape.
            if (m_bCutRows)
            {
                m_part.aSlots[i].SortByTop();
            }
        }
        m_part.bValid = true;
        m_part.bCutRows = m_bCutRows;
    }

private:
    SlotSegs* SlotOf(const SPaint* p) const
    {
        const std::vector<SPaint*>& aPaints = m_raster.m_aPaints;
        if (!p || p->m_nSlot < 0 || size_t(p->m_nSlot) >= aPaints.size() || aPaints[size_t(p->m_nSlot)] != p)
        {
            return nullptr;
        }
        return &m_part.aSlots[size_t(p->m_nSlot)];
    }

    SRasterizer& m_raster;
    SFlatEdges::Part& m_part;
    const bool m_bCutRows;
};

// The edges [pFirst, pEnd), and the outlines of the stroker calls where given, spread over the slots of
// the object's paints (m_aPaints) and flattened; bCutRows as Flatten takes it.
void SRasterizer::FlattenPart(const SEdgeRecord* pFirst, const SEdgeRecord* pEnd,
                              const std::vector<SStrokeOp>* pStrokes, SFlatEdges::Part& part, bool bCutRows)
{
    PartWriter writer(*this, part, bCutRows);
    for (const SEdgeRecord* edge = pFirst; edge && edge != pEnd; edge = edge->m_pNext)
    {
        writer.Take(*edge);
    }
    if (pStrokes)
    {
        SLineStroker::Replay(*pStrokes, &writer);
    }
    writer.Finish();
}

// Sorts the object's paints by their order and spreads its edges over them: the parts the object
// keeps flattened are used as they are, the others flattened again.
void SRasterizer::CollectSlots(const Entry& e)
{
    SortPaints(e);
    const SFlatEdges* pFlat = FlattenEntry(e);
    const size_t n = m_aPaints.size();
    if (m_aSlots.size() < n)
    {
        m_aSlots.resize(n);
    }
    for (size_t i = 0; i < n; ++i)
    {
        Slot& slot = m_aSlots[i];
        slot = Slot();
        slot.Add(pFlat->m_head.aSlots[i]);
        slot.Add(pFlat->m_tail.aSlots[i]);
    }
}

void SRasterizer::SortPaints(const Entry& e)
{
    m_aPaints.clear();
    for (SPaint* p = e.pPaints; p; p = p->m_pNext)
    {
        if (p->m_nType != PAINT_CLIP)
        {
            m_aPaints.push_back(p);
        }
    }
    auto before = [](const SPaint* a, const SPaint* b)
    { return (a->m_nOrder & 0xFFFF) < (b->m_nOrder & 0xFFFF); };
    const size_t n = m_aPaints.size();
    if (n <= 16)
    {
        // An object has a few paints: sorted in place, as stable_sort would (it takes a buffer from
        // the heap on every call).
        for (size_t i = 1; i < n; ++i)
        {
            SPaint* p = m_aPaints[i];
            size_t j = i;
            for (; j > 0 && before(p, m_aPaints[j - 1]); --j)
            {
                m_aPaints[j] = m_aPaints[j - 1];
            }
            m_aPaints[j] = p;
        }
    }
    else
    {
        std::stable_sort(m_aPaints.begin(), m_aPaints.end(), before);
    }
    for (size_t i = 0; i < n; ++i)
    {
        // Written only when it changes: bands drawn at once read the slots their paints were given
        // before the bands began.
        if (m_aPaints[i]->m_nSlot != int(i))
        {
            m_aPaints[i]->m_nSlot = int(i);
        }
    }
}

SFlatEdges* SRasterizer::FlattenEntry(const Entry& e)
{
    SFlatEdges* pFlat = e.pFlat;
    if (pFlat && m_bKeptFlattened)
    {
        return pFlat;
    }
    if (!pFlat)
    {
        pFlat = &m_scratch;
        pFlat->SetSplit(nullptr);
        pFlat->Clear();
    }
    if (pFlat->m_pPaints != e.pPaints)
    {
        pFlat->Clear();
        pFlat->m_pPaints = e.pPaints;
    }
    const SEdgeRecord* pSplit = pFlat->m_pSplit;
    if (!pFlat->m_head.bValid)
    {
        FlattenPart(e.pEdges, pSplit, e.pStrokes, pFlat->m_head, false);
    }
    // The fills are flattened as they are for their first render; kept for a second, they are flattened
    // again, cut at the edges of rows, for all the renders that follow (an object that changes every
    // render never pays for the cuts).
    if (!pFlat->m_tail.bValid)
    {
        FlattenPart(pSplit, nullptr, nullptr, pFlat->m_tail, false);
    }
    else if (e.pFlat && !pFlat->m_tail.bCutRows)
    {
        FlattenPart(pSplit, nullptr, nullptr, pFlat->m_tail, true);
    }
    return pFlat;
}

void SRasterizer::DrawObject(const Entry& e)
{
    const uint8_t* pMask = nullptr;
    if (e.pClip)
    {
        pMask = GetMask(e.pClip);
        if (!pMask)
        {
            return;
        }
    }
    CollectSlots(e);
    int n = int(m_aPaints.size());
    for (int i = 0; i < n;)
    {
        if (m_aPaints[i]->m_bLine)
        {
            DrawSlot(m_aPaints[i], m_aSlots[i], pMask);
            ++i;
            continue;
        }
        int j = i;
        int nUsed = 0, nLast = i;
        while (j < n && !m_aPaints[j]->m_bLine)
        {
            if (!m_aSlots[j].Empty())
            {
                ++nUsed;
                nLast = j;
            }
            ++j;
        }
        if (nUsed == 1)
        {
            DrawSlot(m_aPaints[nLast], m_aSlots[nLast], pMask);
        }
        else if (nUsed > 1)
        {
            DrawGroup(i, j, pMask);
        }
        i = j;
    }
}

template <class Sink>
void SRasterizer::Scan(const Slot& slot, const Window& win, int32_t nRow0, int32_t nRow1, Sink& sink)
{
    int32_t nRows = nRow1 - nRow0;
    if (m_bReference)
    {
        // Pixel by pixel over the whole width: every pixel with coverage is handed over on its own.
        const int64_t ox = int64_t(m_rcPixels.xmin) * 256, oy = int64_t(m_rcPixels.ymin) * 256;
        m_aReferenceLines.clear();
        for (int p = 0; p < slot.nParts; ++p)
        {
            for (const Segment& s : slot.apParts[p]->aSegs)
            {
                m_aReferenceLines.push_back({s.x0 - ox, s.y0 - oy, s.x1 - ox, s.y1 - oy});
            }
        }
        int32_t w = m_rcPixels.xmax - m_rcPixels.xmin;
        m_aReferenceRow.resize(size_t(w));
        for (int32_t r = 0; r < nRows; ++r)
        {
            sink.SetRow(r);
            ReferenceRowCoverage(m_aReferenceLines, nRow0 + r, w, slot.bNonZero, m_bAntiAlias,
                                 m_aReferenceRow.data());
            for (int32_t x = 0; x < w; ++x)
            {
                if (m_aReferenceRow[size_t(x)] != 0)
                {
                    sink.Var(x, x + 1, m_aReferenceRow.data());
                }
            }
        }
        return;
    }
    // Segments are in target pixels; the cells start at the window's top left.
    const int64_t ox = int64_t(m_rcPixels.xmin + win.x0) * 256, oy = int64_t(m_rcPixels.ymin + nRow0) * 256;
    m_cells.SetWindow(win.x0, win.x1 - win.x0, nRows);
    // The first rows' pixels are on their way while the lines go into the cells.
    for (int32_t r = 0; r < std::min(nRows, kPrefetchRows); ++r)
    {
        sink.Prefetch(r, win.x0, win.x1);
    }
    // A shape within the band and the window (most are) goes to the cells without cutting its lines.
    const bool bWithin = slot.nYMin >= oy && slot.nYMax <= oy + int64_t(nRows) * 256 && slot.nXMin >= ox &&
                         slot.nXMax <= ox + int64_t(win.x1 - win.x0) * 256;
    for (int p = 0; p < slot.nParts; ++p)
    {
        const auto [pFirst, pEnd] = slot.apParts[p]->Reaching(oy, oy + int64_t(nRows) * 256);
        if (bWithin)
        {
            m_cells.AddSegmentsWithin(pFirst, size_t(pEnd - pFirst), ox, oy);
        }
        else
        {
            m_cells.AddSegments(pFirst, size_t(pEnd - pFirst), ox, oy);
        }
    }
    for (int32_t r = 0; r < nRows; ++r)
    {
        if (r + kPrefetchRows < nRows)
        {
            sink.Prefetch(r + kPrefetchRows, win.x0, win.x1);
        }
        sink.SetRow(r);
        if (sink.BlendsGroups())
        {
            m_cells.SweepRowGroups(r, slot.bNonZero, m_bAntiAlias, sink);
        }
        else
        {
            m_cells.SweepRow(r, slot.bNonZero, m_bAntiAlias, sink);
        }
    }
}

template <class Sink>
void SRasterizer::ScanBands(const Slot& slot, const Window& win, Sink& sink)
{
    if (win.Empty())
    {
        return;
    }
    const int32_t nBand = CCoverageCells::BandRows(win.x1 - win.x0);
    for (int32_t b = win.r0; b < win.r1; b += nBand)
    {
        sink.nBandY = b;
        Scan(slot, win, b, std::min(b + nBand, win.r1), sink);
    }
}

void SRasterizer::DrawSlot(SPaint* pPaint, const Slot& slot, const uint8_t* pMask)
{
    if (slot.Empty())
    {
        return;
    }
    const Window win = WindowOf(slot);
    if (win.Empty())
    {
        return;
    }
    // A gradient's colours lie apart from everything else the shape reads: they are asked for while
    // its lines go into the cells.
    if (pPaint->m_nType == PAINT_GRADIENT && pPaint->m_pRamp)
    {
        for (int i = 0; i < 256; i += 16)
        {
            __builtin_prefetch(pPaint->m_pRamp->aColors + i);
        }
    }
    auto run = [&](auto& sink)
    {
        sink.pPaint = pPaint;
        sink.solidGroups = spanblend::SSolidGroups(pPaint->m_clr);
        sink.pBase = m_target.m_pPixels + size_t(m_rcPixels.ymin) * m_target.m_nStride + m_rcPixels.xmin;
        sink.nStride = m_target.m_nStride;
        sink.nX0 = m_rcPixels.xmin;
        sink.nY0 = m_rcPixels.ymin;
        sink.pMask = pMask;
        sink.nMaskStride = m_rcPixels.xmax - m_rcPixels.xmin;
        sink.pFetch = m_aFetch.data();
        sink.pTmp = m_aCovers.data();
        ScanBands(slot, win, sink);
    };
    if (pPaint->m_nType == PAINT_SOLID)
    {
        PaintSink<true, false> sink;
        run(sink);
    }
    else
    {
        PaintSink<false, false> sink;
        run(sink);
    }
}

// The fills of one style group are accumulated from the top paint down (see spanblend::UnderPixel) and
// the sum is blended over the target once.
void SRasterizer::DrawGroup(int nFirst, int nEnd, const uint8_t* pMask)
{
    int32_t w = m_rcPixels.xmax - m_rcPixels.xmin;
    Window win;
    bool bAny = false;
    for (int i = nFirst; i < nEnd; ++i)
    {
        if (!m_aSlots[i].Empty())
        {
            const Window one = WindowOf(m_aSlots[i]);
            if (one.Empty())
            {
                continue;
            }
            win = bAny ? Window{std::min(win.x0, one.x0), std::max(win.x1, one.x1), std::min(win.r0, one.r0),
                                std::max(win.r1, one.r1)}
                       : one;
            bAny = true;
        }
    }
    if (!bAny)
    {
        return;
    }
    if (m_aAccum.size() < size_t(w) * kGroupRows)
    {
        m_aAccum.assign(size_t(w) * kGroupRows, 0);
        m_aRemain.assign(size_t(w) * kGroupRows, 255);
    }
    const int32_t nBand = std::min(CCoverageCells::BandRows(win.x1 - win.x0), kGroupRows);
    int32_t aMin[kGroupRows], aMax[kGroupRows];
    uint32_t* pTarget = m_target.m_pPixels + size_t(m_rcPixels.ymin) * m_target.m_nStride + m_rcPixels.xmin;
    for (int32_t b = win.r0; b < win.r1; b += nBand)
    {
        int32_t bEnd = std::min(b + nBand, win.r1);
        std::fill_n(aMin, kGroupRows, w);
        std::fill_n(aMax, kGroupRows, 0);
        for (int i = nEnd - 1; i >= nFirst; --i)
        {
            const Slot& slot = m_aSlots[i];
            if (slot.Empty())
            {
                continue;
            }
            auto setup = [&](auto& sink)
            {
                sink.pPaint = m_aPaints[i];
                sink.pBase = m_aAccum.data();
                sink.nStride = w;
                sink.nX0 = m_rcPixels.xmin;
                sink.nY0 = m_rcPixels.ymin;
                sink.nBandY = b;
                sink.pMask = pMask;
                sink.nMaskStride = w;
                sink.pFetch = m_aFetch.data();
                sink.pTmp = m_aCovers.data();
                sink.pTouchMin = aMin;
                sink.pTouchMax = aMax;
                sink.pRemainBase = m_aRemain.data();
                Scan(slot, win, b, bEnd, sink);
            };
            if (m_aPaints[i]->m_nType == PAINT_SOLID)
            {
                PaintSink<true, true> sink;
                setup(sink);
            }
            else
            {
                PaintSink<false, true> sink;
                setup(sink);
            }
        }
        for (int32_t r = 0; r < bEnd - b; ++r)
        {
            uint32_t* acc = m_aAccum.data() + size_t(r) * w;
            uint8_t* remain = m_aRemain.data() + size_t(r) * w;
            uint32_t* dst = pTarget + size_t(b + r) * m_target.m_nStride;
            if (aMin[r] >= aMax[r])
            {
                continue;
            }
            // An empty sum blends to the destination as it is.
            const int32_t nRun = aMax[r] - aMin[r];
            spanblend::SrcConst(dst + aMin[r], acc + aMin[r], nRun, 255);
            std::fill_n(acc + aMin[r], nRun, 0u);
            std::fill_n(remain + aMin[r], nRun, uint8_t(255));
        }
    }
}

// ---- Clip layers ----

// The mask of a clip paint: the union (non-zero) of the edges of every object drawn with it, times
// the mask of the clip layer that encloses it. Built once per render, on first use.
const uint8_t* SRasterizer::GetMask(SPaint* pClip)
{
    for (int i = 0; i < m_nMasksUsed; ++i)
    {
        Mask& m = m_aMasks[size_t(i)];
        if (m.pPaint == pClip)
        {
            return m.bBuilt ? m.aCover.data() : nullptr;
        }
    }
    if (size_t(m_nMasksUsed) >= m_aMasks.size())
    {
        m_aMasks.emplace_back();
    }
    int nIndex = m_nMasksUsed++;
    m_aMasks[size_t(nIndex)].pPaint = pClip;
    m_aMasks[size_t(nIndex)].bBuilding = true;

    const uint8_t* pParent = nullptr;
    bool bParentMissing = false;
    for (const Entry& e : m_aEntries)
    {
        if (e.pMaskPaint == pClip && e.pClip)
        {
            pParent = GetMask(e.pClip);
            bParentMissing = !pParent;
            break;
        }
    }
    Mask& m = m_aMasks[size_t(nIndex)];
    m.bBuilding = false;
    if (bParentMissing)
    {
        return nullptr;
    }
    int32_t w = m_rcPixels.xmax - m_rcPixels.xmin;
    int32_t h = m_rcPixels.ymax - m_rcPixels.ymin;
    m.aCover.assign(size_t(w) * size_t(h), 0);
    m_maskSegs.Clear();
    m_maskSegs.bNonZero = true;
    for (const Entry& e : m_aEntries)
    {
        if (e.pMaskPaint != pClip)
        {
            continue;
        }
        for (const SEdgeRecord* edge = e.pEdges; edge; edge = edge->m_pNext)
        {
            if (edge->m_pPaint1 == pClip || edge->m_pPaint2 == pClip)
            {
                Flatten<false>(*edge, m_maskSegs, nullptr);
            }
        }
    }
    CloseOpenOutline(m_maskSegs);
    m_maskSlot = Slot();
    m_maskSlot.Add(m_maskSegs);
    if (!m_maskSlot.Empty())
    {
        MaskSink sink;
        sink.pMask = m.aCover.data();
        sink.pParent = pParent;
        sink.nStride = w;
        ScanBands(m_maskSlot, WindowOf(m_maskSlot), sink);
    }
    m.bBuilt = true;
    return m.aCover.data();
}
