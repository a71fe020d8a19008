#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

class SRasterizer;
struct SEdgeRecord;
struct SPaint;

// A piece of a flattened edge: 24.8 pixels of the target, in the edge's original direction.
struct SRasterSegment
{
    int32_t x0, y0, x1, y1;
};

// The line segments an object's edges were flattened into, kept by the object beside its edges so that
// a render need not flatten edges it has flattened before. The edge list is seen as a head (the edges
// before the split: an object's stroke outlines, made again when it is stroked again) and a tail (from
// the split on: its fills). The owner says what changed: Clear when the edges or paints are freed,
// DropHead when only the edges before the split were made again. Segments are in target pixels, so
// they serve every dirty rectangle.
class SFlatEdges
{
public:
    void Clear()
    {
        m_head.bValid = m_tail.bValid = false;
        m_pPaints = nullptr;
    }
    void DropHead() { m_head.bValid = false; }
    // The first edge of the tail (null: the whole list is the head).
    void SetSplit(const SEdgeRecord* p)
    {
        if (p != m_pSplit)
        {
            Clear();
        }
        m_pSplit = p;
    }

private:
    friend class SRasterizer;
    struct SlotSegs
    {
        std::vector<SRasterSegment> aSegs;
        int64_t nXMin = 0, nYMin = 0, nXMax = 0, nYMax = 0; // the segments' bounds
        bool bNonZero = false;
        // The edges' start and end rows, hashed: summed with signs (non-zero rule) and exclusive-ored
        // (even-odd). A closed outline leaves both at zero (see SRasterizer::CloseOpenOutline).
        uint64_t nEndsSum = 0, nEndsXor = 0;
        // Kept segments are sorted by their top (SortByTop), so that a band of rows reads only those
        // that reach it: none is taller than nMaxRise (24.8).
        bool bByTop = false;
        int64_t nMaxRise = 0;
        void Clear()
        {
            aSegs.clear();
            bNonZero = false;
            nEndsSum = nEndsXor = 0;
            bByTop = false;
            nMaxRise = 0;
        }
        void SortByTop();
        // The segments that may reach rows [nTop, nBottom) (24.8): all of them unless sorted.
        std::pair<const SRasterSegment*, const SRasterSegment*> Reaching(int64_t nTop, int64_t nBottom) const;
    };
    struct Part
    {
        std::vector<SlotSegs> aSlots; // by the paint's place in the object's drawing order
        bool bValid = false;
        bool bCutRows = false; // the segments are cut at the edges of rows (see SRasterizer::Flatten)
    };
    Part m_head, m_tail;
    const SEdgeRecord* m_pSplit = nullptr;
    const SPaint* m_pPaints = nullptr; // the paint list the slots were made for
};

// 32-bit premultiplied pixels the rasteriser draws into (rows top to bottom).
struct SRasterTarget
{
    uint32_t* m_pPixels = nullptr;
    int32_t m_nStride = 0; // pixels per row
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
};
