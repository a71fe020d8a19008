#pragma once

#include <cstdint>
#include <vector>

#include "player/raster/Curves.h"

// Cap and join styles of SWF 8 line styles (LINESTYLE2); older shapes use round caps and joins.
enum : uint8_t
{
    CAP_ROUND = 0,
    CAP_NONE = 1,
    CAP_SQUARE = 2
};
enum : uint8_t
{
    JOIN_ROUND = 0,
    JOIN_BEVEL = 1,
    JOIN_MITER = 2
};

// One call made on a stroker. A stroker that records its calls can make the same outlines again without
// the shape being read: an object whose geometry and matrix did not change strokes its lines again from
// them (SLineStroker::Replay).
struct SStrokeOp
{
    enum Kind : uint8_t
    {
        RESET,
        ANTI_ALIAS,
        LARGE_BOUNDS,
        BEGIN,
        STYLE,
        ADD,
        EDGE,
        END
    };
    Kind nKind = RESET;
    uint8_t aStyle[3] = {}; // STYLE: start cap, end cap, join; ANTI_ALIAS, LARGE_BOUNDS: the flag
    int32_t nValue = 0;     // BEGIN: the width; STYLE: the miter limit
    SPaint* pPaint = nullptr;
    SCurve curve; // ADD, EDGE
};

// Turns a stroked path (edge units) into filled outlines: the two sides of every segment, joined and capped,
// stored with the non-zero rule on the object's edge list, so the rasteriser needs no separate line drawing.
// One stroker serves one shape build; Begin/Add/End once per run of one line style.
class SLineStroker
{
public:
    void Init(SBlockPool* pEdgePool, SEdgeRecord** ppEdges);
    // Every later call is also appended to *pOps (null: none are); Init does not change this.
    void RecordTo(std::vector<SStrokeOp>* pOps) { m_pRecord = pOps; }
    // Makes the outlines of recorded calls again, on the head of *ppEdges.
    static void Replay(const std::vector<SStrokeOp>& aOps, SBlockPool* pEdgePool, SEdgeRecord** ppEdges);
    // Makes them again as edges handed to pTaker one by one, the same edges in the reverse order of the
    // list the other form makes; no record is stored.
    static void Replay(const std::vector<SStrokeOp>& aOps, IEdgeTaker* pTaker);
    // Whether recorded calls make any outline (most objects have no lines: their calls are settings).
    static bool MakesOutlines(const std::vector<SStrokeOp>& aOps);
    void SetAntiAlias(bool b);
    void SetLargeBounds(bool b);
    // nWidth in edge units; caps and joins default to round.
    void Begin(int32_t nWidth, SPaint* pPaint);
    void SetStyle(uint8_t nStartCap, uint8_t nEndCap, uint8_t nJoin, int32_t nMiterLimit8_8);
    void Add(const SCurve& c);
    void End();
    void AddLine(SPoint from, SPoint to);
    void AddEdge(const SCurve& c);

    bool IsStarted() const { return m_bStarted; }
    int32_t GetWidth() const { return m_nWidth; }

private:
    // One side of a wide segment, along the path: the part [ts, te] of its curve is kept, from start to
    // end. A join trims the inner sides of its two segments where they cross, so that the outline does not
    // fold over itself there.
    struct SSide
    {
        SCurve c;
        double ts = 0, te = 1;
        SPoint start, end;
    };
    struct SSides
    {
        SSide left, right;
    };

    void WideSegment(const SCurve& c);
    void WidePiece(const SCurve& c, SPoint n0, const SPoint* pN2, bool bJoin);
    void WideConnect(const SSides& sides, SPoint p0, SPoint p2, bool bJoin);
    void Meet(SSides& prev, SSides& next, SPoint z);
    static bool TrimAtCrossing(SSide& prev, SSide& next);
    void EmitSide(const SSide& side, bool bReversed);
    void EmitPending();
    void ThinSegment(const SCurve& c);
    void ThinSide(const SCurve& c, SPoint offA, SPoint offB);
    void Join(SPoint a, SPoint b, SPoint z, bool bCap);
    void RoundJoin(SPoint a, SPoint b, SPoint z);
    void MiterJoin(SPoint a, SPoint b, SPoint z, int32_t nSweep);
    void Cap(SPoint left, SPoint right, SPoint z, uint8_t nCap);
    void ThinConnect(SPoint left0, SPoint p0, SPoint right0, SPoint left2, SPoint p2, SPoint right2);

    void Record(SStrokeOp::Kind nKind, const SCurve* pCurve = nullptr)
    {
        if (m_pRecord)
        {
            RecordOp(nKind, pCurve);
        }
    }
    void RecordOp(SStrokeOp::Kind nKind, const SCurve* pCurve);
    void Emit(const SCurve& c); // an outline piece, not recorded
    void EmitLine(SPoint from, SPoint to);

    static void ReplayTo(const std::vector<SStrokeOp>& aOps, SBlockPool* pEdgePool, SEdgeRecord** ppEdges,
                         IEdgeTaker* pTaker);

    SEdgeSink m_sink;
    IEdgeTaker* m_pTaker = nullptr; // kept across Init
    std::vector<SStrokeOp>* m_pRecord = nullptr;
    bool m_bAntiAlias = false;
    bool m_bWide = false;
    bool m_bStarted = false;
    int32_t m_nWidth = 1;
    int32_t m_nUnit = kEdgeSubpixel; // edge units per device unit
    int32_t m_nDeviceWidth = 1;      // the width in whole device units
    int m_nDepth = 0;
    uint8_t m_nStartCap = CAP_ROUND;
    uint8_t m_nEndCap = CAP_ROUND;
    uint8_t m_nJoin = JOIN_ROUND;
    int32_t m_nMiterLimit = 3 << 8;
    SPoint m_startLeft, m_start, m_startRight;
    SPoint m_endLeft, m_end, m_endRight;
    SPoint m_last{INT32_MIN, INT32_MIN};
    // The sides of a wide stroke's first and last segments, not yet emitted: the next join may trim them,
    // and the first one's start is trimmed when the stroke closes.
    SSides m_firstSides, m_lastSides;
    bool m_bHaveLastSides = false;
};
