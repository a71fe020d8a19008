#pragma once

#include <cmath>
#include <cstdint>

#include "player/core/FixedMath.h"

class SBlockPool;
struct SPaint;

// Edges are stored in 1/256 pixel (24.8 fixed point), finer than device units (pixels, or quarter pixels
// while anti-aliasing), so that an edge keeps the position its twips give it. The edge builder maps
// twips straight to edge units; whoever meets edges with device coordinates scales by this factor.
constexpr int32_t kEdgeSubpixel = 256;
inline int32_t EdgeUnitsPerDevice(bool bAntiAlias)
{
    return bAntiAlias ? kEdgeSubpixel / 4 : kEdgeSubpixel;
}

// A quadratic curve or a straight segment in edge units. A straight one keeps its control point at the
// midpoint of its ends.
struct SCurve
{
    int32_t x0 = 0, y0 = 0; // start
    int32_t cx = 0, cy = 0; // control
    int32_t x2 = 0, y2 = 0; // end
    int32_t bStraight = 0;

    SPoint Start() const { return {x0, y0}; }
    SPoint Control() const { return {cx, cy}; }
    SPoint End() const { return {x2, y2}; }
};

enum : uint8_t
{
    FILLRULE_TWO_PAINTS = 0, // each of two paints toggled when crossed
    FILLRULE_EVEN_ODD = 1,   // one paint toggled when crossed
    FILLRULE_NON_ZERO = 2    // one paint with a signed winding count
};

// One stored edge of an object: monotonic in y, top point first. Allocated from the display list's
// edge pool and chained into the object's edge list.
struct SEdgeRecord
{
    SEdgeRecord* m_pNext = nullptr;
    SPaint* m_pPaint1 = nullptr; // fill style 0, or the line's paint
    SPaint* m_pPaint2 = nullptr; // fill style 1, or null
    int32_t x0 = 0, y0 = 0;      // top
    int32_t cx = 0, cy = 0;      // control
    int32_t x2 = 0, y2 = 0;      // bottom
    uint8_t m_bStraight = 0;     // flatness below 2
    uint8_t m_nRule = FILLRULE_EVEN_ODD;
    int8_t m_nDir = 1; // +1 when the curve ran downward before it was turned top first
};

// ---- Curve helpers ----

// A coordinate rounded half away from zero, as std::llround does, and wrapped to 32 bits; inline, since
// stroking rounds several of them for every piece of a line.
inline int32_t RoundCoord(double v)
{
    if (!(v > -4e18 && v < 4e18))
    {
        return static_cast<int32_t>(static_cast<uint64_t>(std::llround(v)));
    }
    const int64_t t = static_cast<int64_t>(v); // towards zero; v - t is exact
    const double f = v - static_cast<double>(t);
    return static_cast<int32_t>(static_cast<uint64_t>(t + (f >= 0.5) - (f <= -0.5)));
}

int32_t CurveFlatness(const SCurve& c);
int32_t OctagonalLength(int32_t u, int32_t v);
inline SCurve MakeCurve(SPoint s, SPoint c, SPoint e)
{
    return SCurve{s.x, s.y, c.x, c.y, e.x, e.y, 0};
}
inline SCurve MakeLine(SPoint s, SPoint e)
{
    auto mid = [](int32_t a, int32_t b)
    { return static_cast<int32_t>(static_cast<uint32_t>((int64_t(a) + b) >> 1)); };
    return SCurve{s.x, s.y, mid(s.x, e.x), mid(s.y, e.y), e.x, e.y, 1};
}
SRect CurveBounds(const SCurve& c);
void SplitMid(const SCurve& c, SCurve* pA, SCurve* pB);
void SplitAt(const SCurve& c, int32_t t, SCurve* pA, SCurve* pB); // t in 16.16
inline SCurve ReverseCurve(const SCurve& c)
{
    return SCurve{c.x2, c.y2, c.cx, c.cy, c.x0, c.y0, c.bStraight};
}
int CountCrossings(const SCurve& c, SPoint p, int nDepth);
bool TooCurved(const SCurve& c);
SCurve OffsetCurve(const SCurve& c, SPoint a, SPoint b);
SCurve EdgeToCurve(const SEdgeRecord& e);
// The edge in its original direction, rounded to device units of nEdgeUnitsPerDevice edge units.
SCurve EdgeToDeviceCurve(const SEdgeRecord& e, int32_t nEdgeUnitsPerDevice);

// Morph interpolation: s + ((e - s) * ratio + 0x8000) >> 16, ratio in 16.16.
int32_t LerpValue(int32_t s, int32_t e, int32_t nRatio);
SPoint LerpPoint(SPoint s, SPoint e, int32_t nRatio);
SRect LerpRect(const SRect& s, const SRect& e, int32_t nRatio);
SMatrix LerpMatrix(const SMatrix& s, const SMatrix& e, int32_t nRatio);
uint32_t LerpRGBA(uint32_t s, uint32_t e, int32_t nRatio); // four bytes of two packed colours

// Takes the edges a sink makes in place of storing them: the rasteriser flattens the outlines of lines
// stroked again as they are made, without edge records (see SLineStroker::Replay).
class IEdgeTaker
{
public:
    virtual void Take(const SEdgeRecord& e) = 0;

protected:
    ~IEdgeTaker() = default;
};

// Stores curves as edge records on an object's edge list: turns them top first, splits them where they
// are not monotonic in y or higher than 64 pixels, limits them to a clip box or to +-8000 pixels, and
// drops horizontal pieces. The edge builder and the line stroker each keep one. With a taker the
// edges are handed to it one by one instead (m_pNext null) and nothing is stored.
struct SEdgeSink
{
    SBlockPool* m_pPool = nullptr;
    SEdgeRecord** m_ppHead = nullptr;
    IEdgeTaker* m_pTaker = nullptr;
    SPaint* m_pPaint1 = nullptr;
    SPaint* m_pPaint2 = nullptr;
    uint8_t m_nRule = FILLRULE_EVEN_ODD;
    bool m_bLargeBounds = false;
    int m_nDepth = 0; // subdivision depth

    void AddCurve(const SCurve& c, const SRect* pClip);

private:
    void Store(const SCurve& c, int8_t nDir);
    void AddSplit(const SCurve& a, const SCurve& b, const SRect* pClip);
    void AddClipped(const SCurve& c, const SCurve& orig, const SRect& clip);
    void AddLarge(const SCurve& c, const SCurve& orig);
};

// A straight vertical segment at x with the curve's y range clamped to [ymin, ymax], same direction.
SCurve ClampToVertical(const SCurve& c, int32_t x, int32_t ymin, int32_t ymax);
