#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "player/core/BlockPool.h"
#include "player/core/FixedMath.h"
#include "player/raster/CoverageCells.h"
#include "player/raster/FlatEdges.h"
#include "player/raster/ReferenceCoverage.h"

struct SEdgeRecord;
struct SPaint;
struct SGradientRamp;
struct SStrokeOp;
class CRasterBands;

// Fills the edge lists of the display list's objects into the off-screen bitmap. For each dirty
// rectangle the display list attaches the bitmap and the rectangle, resets, adds every visible object
// from back to front, and renders.
//
// Each object is drawn by paint: the edges of one paint are flattened into line segments and scan
// converted by exact-area cell coverage (CCoverageCells), and the coverage runs are composited with
// the paint's span function. The fills of one style group share edges, so their coverages are summed
// in an accumulation row and blended once: no background shows through the seam between two fills.
// Lines are drawn above the fills of their group. A clip layer's paint is never drawn: its coverage
// becomes a mask that the objects it masks multiply into their own.
class SRasterizer
{
public:
    SRasterizer();
    ~SRasterizer();
    SRasterizer(const SRasterizer&) = delete;
    SRasterizer& operator=(const SRasterizer&) = delete;

    // The clip rectangle is the target's area intersected with pRect (pixels). GetRasterClip gives it in
    // device units (quarter pixels when anti-aliasing); edges come in edge units (1/256 pixel).
    void Attach(const SRasterTarget& target, const SRect* pRect, bool bAntiAlias);
    void Reset();
    // An opaque fill of the whole clip rectangle (the background), in drawing order.
    void FillRect(uint32_t argb);
    // Adds one object's edges with its paint list; pClipParent is the clip paint that masks it. pFlat,
    // where given, keeps the edges' flattened segments for the next render (see SFlatEdges). pStrokes,
    // where given, are the recorded stroker calls of outlines that belong in front of the edges but have
    // no edge records: they are made again and flattened as the head is (SLineStroker::Replay).
    void AddObject(SEdgeRecord* pEdges, SPaint* pPaints, SPaint* pClipParent, SFlatEdges* pFlat = nullptr,
                   const std::vector<SStrokeOp>* pStrokes = nullptr);
    void Render();
    void Flush();

    SGradientRamp* NewRamp();
    void FreeRamp(SGradientRamp* p);

    bool IsAntiAliased() const { return m_bAntiAlias; }
    const SRect& GetPixelClip() const { return m_rcPixels; }
    SRect GetRasterClip() const;

    // Draws through the reference path (ReferenceCoverage.h): plain per-pixel coverage, each pixel
    // composited on its own. The fast path gives the same pixels; tests compare the two.
    void SetReferencePath(bool b) { m_bReference = b; }
    // Draws each render in horizontal bands across n threads (1: on the calling thread alone). The
    // pixels are the same for any n: a pixel's coverage does not depend on the rectangle it is drawn in.
    void SetThreads(int n);
    int Threads() const;
    // A render is coming: drawn across threads, the helpers are woken now, as waking a sleeping thread
    // takes a while (0.1 ms on the benchmark scene) and they are wanted from the first object added.
    void WakeHelpers();
    // Processor time in ns of the renders drawn across threads so far: what their steps would take on
    // idle cores, and the calling thread's share (CRasterBands::Times).
    std::pair<uint64_t, uint64_t> BandTimesNs() const;
    // Calls job(k) on the render's threads k (0: the calling thread) and returns once every call has;
    // false, calling none, on one thread or while a render is under way. The job is one whose work any
    // thread may take, job(0) doing what is left: a helper that comes to it only once job(0) has
    // returned does not call it (CRasterBands::Run). The job fills aStepNs with its steps' processor
    // times (ThreadNs), counted as a render's are (BandTimesNs).
    bool RunOnThreads(const std::function<void(int)>& job, const std::vector<uint64_t>& aStepNs);
    static uint64_t ThreadNs(); // the calling thread's processor time

    bool m_bSmoothBitmaps = false; // bitmap fills may sample bilinearly
    bool m_bPicturePresent = false;

private:
    using Segment = SRasterSegment;
    using SlotSegs = SFlatEdges::SlotSegs;
    // The segments of one paint: up to two parts (an object's head and tail), target pixels.
    struct Slot
    {
        const SlotSegs* apParts[2] = {};
        int nParts = 0;
        int64_t nXMin = 0, nYMin = 0, nXMax = 0, nYMax = 0;
        bool bNonZero = false;
        bool Empty() const { return nParts == 0; }
        void Add(const SlotSegs& segs);
    };
    struct Entry
    {
        SEdgeRecord* pEdges = nullptr;
        SPaint* pPaints = nullptr;
        SPaint* pClip = nullptr;
        SFlatEdges* pFlat = nullptr;
        const std::vector<SStrokeOp>* pStrokes = nullptr;
        SPaint* pMaskPaint = nullptr; // the clip paint this entry's edges draw into, for clip layers
        uint32_t nFill = 0;
        bool bFill = false;
        // The rows of the object's kept segments (target 24.8), where RenderBands has noted them.
        bool bBounded = false;
        int64_t nYMin = 0, nYMax = 0;
    };
    struct Mask
    {
        SPaint* pPaint = nullptr;
        std::vector<uint8_t> aCover; // width x height of the clip rectangle
        bool bBuilt = false;
        bool bBuilding = false;
    };

    void Append(const Entry& e);
    // Draws the entries into the clip rectangle (the reference path, or one band).
    void DrawEntries();
    // The entries flattened by the threads in turn, then drawn band by band (RasterBands.cpp).
    void RenderBands();
    // A render drawn across threads begins (its first entry): its job goes to the helpers at once,
    // and they flatten the entries added so far (ListEntry) while the rest are added.
    void StartBands();
    // The entry just added, for the helpers to flatten while the list grows.
    void ListEntry();
    // A render begun across threads that will not be drawn: the helpers leave its job.
    void DropBands();
    // What the thread k does in a render across threads.
    void BandJob(int k);
    // The rows an entry's flattened segments reach (target 24.8), noted by the thread that flattened
    // it and put into the entry list once the threads are done.
    struct SNotedRows
    {
        size_t nEntry = 0;
        int64_t nYMin = 0, nYMax = 0;
    };
    void NoteRows(size_t nEntry, const SFlatEdges& flat);
    // What the threads share while they draw a render (RasterBands.cpp).
    struct SBandJob;
    struct SBandJobDelete
    {
        void operator()(SBandJob* p) const;
    };
    // The listed entries' runs of the helper r until the list is complete (ListEntry).
    void FlattenListed(SRasterizer& r, SBandJob& job);
    // Entry i's edges flattened by the thread of r, where they are kept for the bands.
    static void FlattenKept(SRasterizer& r, const Entry& e, size_t i);
    void FlattenShare(SRasterizer& r, int k, SBandJob& job);
    void TakeNotedRows(int nThreads);
    void DrawBands(SRasterizer& r, int k, const SRect& rcAll, SBandJob& job);
    // The thread that draws first the band of aCuts (rows of the clip rectangle) of each entry's
    // middle row, for the next render (CRasterBands::OwnersOf).
    void NoteOwners(const std::vector<int32_t>& aCuts, int nThreads, std::vector<uint8_t>& aOwnerOf) const;
    void DrawObject(const Entry& e);
    // The entry lies wholly above or below the band being drawn (RenderBands noted its rows).
    bool OutsideBand(const Entry& e) const;
    // Asks for the memory CollectSlots reads first for e.
    static void PrefetchFlat(const Entry& e);
    // The part of the clip rectangle (relative) that segments within bounds reach, in pixels.
    struct Window
    {
        int32_t x0 = 0, x1 = 0, r0 = 0, r1 = 0;
        bool Empty() const { return r0 >= r1 || x0 >= x1; }
    };
    Window WindowOf(int64_t nXMin, int64_t nYMin, int64_t nXMax, int64_t nYMax) const;
    Window WindowOf(const Slot& slot) const
    {
        return WindowOf(slot.nXMin, slot.nYMin, slot.nXMax, slot.nYMax);
    }
    void CollectSlots(const Entry& e);
    // The object's paints in m_aPaints by order, each told its slot.
    void SortPaints(const Entry& e);
    // The object's kept edges (or the scratch) with both parts flattened, for the paints SortPaints set.
    SFlatEdges* FlattenEntry(const Entry& e);
    class PartWriter;
    // The head of an object's edges (its stroke outlines) is made again whenever the object is stroked
    // again; its tail (the fills) is kept, and once kept its segments are cut at the edges of rows
    // (bCutRows).
    void FlattenPart(const SEdgeRecord* pFirst, const SEdgeRecord* pEnd,
                     const std::vector<SStrokeOp>* pStrokes, SFlatEdges::Part& part, bool bCutRows);
    template <bool bCutRows>
    void Flatten(const SEdgeRecord& edge, SlotSegs& slot1, SlotSegs* pSlot2);
    const double* CurveWeights(int n);
    const double* MakeCurveWeights(int n);
    static void CloseOpenOutline(SlotSegs& slot);
    void DrawSlot(SPaint* pPaint, const Slot& slot, const uint8_t* pMask);
    void DrawGroup(int nFirst, int nEnd, const uint8_t* pMask);
    const uint8_t* GetMask(SPaint* pClipPaint);
    void FillBackground(uint32_t argb);
    // Scans the slot's rows [nRow0, nRow1) of the window's columns into the sink.
    template <class Sink>
    void Scan(const Slot& slot, const Window& win, int32_t nRow0, int32_t nRow1, Sink& sink);
    // Every band of the window.
    template <class Sink>
    void ScanBands(const Slot& slot, const Window& win, Sink& sink);

    SRasterTarget m_target;
    SRect m_rcPixels;
    bool m_bAntiAlias = false;
    bool m_bReference = false;
    uint32_t m_nLayer = 0;
    CCoverageCells m_cells;
    std::vector<Entry> m_aEntries;
    std::vector<SPaint*> m_aPaints; // the paints of the object being drawn, by order
    std::vector<Slot> m_aSlots;
    SFlatEdges m_scratch; // the segments of an object that keeps none
    SlotSegs m_maskSegs;
    Slot m_maskSlot;
    std::vector<Mask> m_aMasks;
    int m_nMasksUsed = 0;
    std::vector<uint32_t> m_aAccum;    // accumulation rows of a band
    std::vector<uint8_t> m_aRemain;    // the unclaimed share of each accumulated pixel
    std::vector<uint32_t> m_aFetch;    // fetched colours of a span
    std::vector<uint8_t> m_aCovers;    // coverage times mask
    std::vector<double> m_aWeights;    // CurveWeights: three for each inner point, n after n
    std::vector<int32_t> m_aWeightsAt; // where the weights for n pieces start (-1: not made yet)
    SBlockPool m_rampPool;
    std::vector<SReferenceLine> m_aReferenceLines;
    std::vector<uint8_t> m_aReferenceRow;
    std::unique_ptr<CRasterBands> m_pBands; // the threads of SetThreads(n > 1)
    std::vector<SNotedRows> m_aNotedRows;   // NoteRows
    // The render across threads begun (StartBands) and not yet drawn, and the job the helpers run.
    std::unique_ptr<SBandJob, SBandJobDelete> m_pBandJob;
    std::function<void(int)> m_bandJob;
    // The entries added while the helpers flatten them, as many as the largest render had: they read
    // these, which never move while m_aEntries grows.
    std::vector<Entry> m_aListed;
    // Drawing one band of a render whose kept edges were flattened before the bands began: they are
    // read as they are, by every band at once.
    bool m_bKeptFlattened = false;
};
