#include "player/raster/LineStroker.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
inline int32_t W(int64_t v)
{
    return static_cast<int32_t>(static_cast<uint32_t>(v));
}

SPoint PlusVec(SPoint p, SPoint v)
{
    return {W(int64_t(p.x) + v.x), W(int64_t(p.y) + v.y)};
}

SPoint MinusVec(SPoint p, SPoint v)
{
    return {W(int64_t(p.x) - v.x), W(int64_t(p.y) - v.y)};
}

// A vector scaled to a length in floating point, rounded; a zero vector stays zero.
SPoint ScaleTo(int64_t x, int64_t y, double len)
{
    const double l = std::sqrt(double(x) * double(x) + double(y) * double(y));
    if (l == 0)
    {
        return {0, 0};
    }
    const double k = len / l;
    return {RoundCoord(double(x) * k), RoundCoord(double(y) * k)};
}

// A curve piece whose direction turns by more than about 45 degrees, and that is larger than a quarter
// pixel, is split before it is offset: the offset of a quadratic is no quadratic, and the one made
// (OffsetCurve) strays from it more quickly beyond that turn (by about 1/250 pixel at 45 degrees for a
// 6-pixel line, by up to a pixel at 150 degrees). The error grows with the width: lines up to two
// pixels wide are split only beyond about 60 degrees, where they stray by about 1/100 pixel.
bool TurnsFar(const SCurve& c, int32_t nWidth)
{
    if (c.bStraight)
    {
        return false;
    }
    const double ux = double(c.cx) - c.x0, uy = double(c.cy) - c.y0;
    const double wx = double(c.x2) - c.cx, wy = double(c.y2) - c.cy;
    const double lu2 = ux * ux + uy * uy, lw2 = wx * wx + wy * wy, dot = ux * wx + uy * wy;
    // about 60 or 45 degrees
    const double cosTurn = nWidth <= 2 * kEdgeSubpixel ? 0.5 : 0.7;
    // dot < cosTurn |u| |w|, squared where both sides are positive
    if (dot >= 0 && dot * dot >= cosTurn * cosTurn * lu2 * lw2)
    {
        return false;
    }
    return std::sqrt(lu2) + std::sqrt(lw2) > kEdgeSubpixel / 4;
}

constexpr int32_t kDeg = 0x10000;
// Joins whose ends lie closer than this (half their span, edge units) are straight lines.
constexpr int32_t kTinyJoin = kEdgeSubpixel / 32;
} // namespace

void SLineStroker::RecordOp(SStrokeOp::Kind nKind, const SCurve* pCurve)
{
    SStrokeOp op;
    op.nKind = nKind;
    if (pCurve)
    {
        op.curve = *pCurve;
    }
    m_pRecord->push_back(op);
}

bool SLineStroker::MakesOutlines(const std::vector<SStrokeOp>& aOps)
{
    return std::any_of(aOps.begin(), aOps.end(),
                       [](const SStrokeOp& op) {
                           return op.nKind == SStrokeOp::BEGIN || op.nKind == SStrokeOp::ADD ||
                                  op.nKind == SStrokeOp::EDGE;
                       });
}

void SLineStroker::Replay(const std::vector<SStrokeOp>& aOps, SBlockPool* pEdgePool, SEdgeRecord** ppEdges)
{
    ReplayTo(aOps, pEdgePool, ppEdges, nullptr);
}

void SLineStroker::Replay(const std::vector<SStrokeOp>& aOps, IEdgeTaker* pTaker)
{
    ReplayTo(aOps, nullptr, nullptr, pTaker);
}

void SLineStroker::ReplayTo(const std::vector<SStrokeOp>& aOps, SBlockPool* pEdgePool, SEdgeRecord** ppEdges,
                            IEdgeTaker* pTaker)
{
    if (!MakesOutlines(aOps))
    {
        return;
    }
    SLineStroker s;
    s.m_pTaker = pTaker;
    s.Init(pEdgePool, ppEdges);
    for (const SStrokeOp& op : aOps)
    {
        switch (op.nKind)
        {
        case SStrokeOp::RESET:
            s.Init(pEdgePool, ppEdges);
            break;
        case SStrokeOp::ANTI_ALIAS:
            s.SetAntiAlias(op.aStyle[0] != 0);
            break;
        case SStrokeOp::LARGE_BOUNDS:
            s.SetLargeBounds(op.aStyle[0] != 0);
            break;
        case SStrokeOp::BEGIN:
            s.Begin(op.nValue, op.pPaint);
            break;
        case SStrokeOp::STYLE:
            s.SetStyle(op.aStyle[0], op.aStyle[1], op.aStyle[2], op.nValue);
            break;
        case SStrokeOp::ADD:
            s.Add(op.curve);
            break;
        case SStrokeOp::EDGE:
            s.AddEdge(op.curve);
            break;
        case SStrokeOp::END:
            s.End();
            break;
        }
    }
}

void SLineStroker::SetAntiAlias(bool b)
{
    Record(SStrokeOp::ANTI_ALIAS);
    if (m_pRecord)
    {
        m_pRecord->back().aStyle[0] = b;
    }
    m_bAntiAlias = b;
    m_nUnit = EdgeUnitsPerDevice(b);
}

void SLineStroker::SetLargeBounds(bool b)
{
    Record(SStrokeOp::LARGE_BOUNDS);
    if (m_pRecord)
    {
        m_pRecord->back().aStyle[0] = b;
    }
    m_sink.m_bLargeBounds = b;
}

void SLineStroker::Init(SBlockPool* pEdgePool, SEdgeRecord** ppEdges)
{
    Record(SStrokeOp::RESET);
    if (m_bStarted && m_bWide)
    {
        EmitPending();
    }
    m_sink = SEdgeSink();
    m_sink.m_pPool = pEdgePool;
    m_sink.m_ppHead = ppEdges;
    m_sink.m_pTaker = m_pTaker;
    m_sink.m_nRule = FILLRULE_NON_ZERO;
    m_nDepth = 0;
    SetAntiAlias(false);
    m_bStarted = false;
}

void SLineStroker::Begin(int32_t nWidth, SPaint* pPaint)
{
    Record(SStrokeOp::BEGIN);
    if (m_pRecord)
    {
        m_pRecord->back().nValue = nWidth;
        m_pRecord->back().pPaint = pPaint;
    }
    // A stroke begun again without its end keeps the outlines it has.
    if (m_bStarted && m_bWide)
    {
        EmitPending();
    }
    m_bStarted = false;
    // At least one pixel wide.
    m_nWidth = std::max(nWidth, kEdgeSubpixel);
    m_nDeviceWidth = int32_t((int64_t(m_nWidth) + m_nUnit / 2) / m_nUnit);
    m_bWide = m_bAntiAlias || m_nDeviceWidth > 3;
    m_sink.m_pPaint1 = pPaint;
    m_sink.m_pPaint2 = nullptr;
    m_last = {INT32_MIN, INT32_MIN};
    m_nStartCap = m_nEndCap = CAP_ROUND;
    m_nJoin = JOIN_ROUND;
}

void SLineStroker::SetStyle(uint8_t nStartCap, uint8_t nEndCap, uint8_t nJoin, int32_t nMiterLimit8_8)
{
    Record(SStrokeOp::STYLE);
    if (m_pRecord)
    {
        SStrokeOp& op = m_pRecord->back();
        op.aStyle[0] = nStartCap;
        op.aStyle[1] = nEndCap;
        op.aStyle[2] = nJoin;
        op.nValue = nMiterLimit8_8;
    }
    m_nStartCap = nStartCap;
    m_nEndCap = nEndCap;
    m_nJoin = nJoin;
    m_nMiterLimit = std::max(nMiterLimit8_8, 256);
}

void SLineStroker::AddEdge(const SCurve& c)
{
    Record(SStrokeOp::EDGE, &c);
    Emit(c);
}

void SLineStroker::AddLine(SPoint from, SPoint to)
{
    AddEdge(MakeLine(from, to));
}

void SLineStroker::Emit(const SCurve& c)
{
    m_sink.AddCurve(c, nullptr);
}

void SLineStroker::EmitLine(SPoint from, SPoint to)
{
    if (from.y != to.y)
    { // a level line covers nothing and is never stored
        Emit(MakeLine(from, to));
    }
}

void SLineStroker::Add(const SCurve& in)
{
    Record(SStrokeOp::ADD, &in);
    if (in.x0 == in.x2 && in.y0 == in.y2 && in.cx == in.x0 && in.cy == in.y0)
    {
        return;
    }
    SCurve c = in;
    if (m_bWide)
    {
        // Thin anti-aliased lines that run along an axis sit on pixel centres (1 and 3 pixels wide) or
        // pixel edges (2 pixels), so that they stay sharp.
        if (m_bAntiAlias && c.bStraight)
        {
            const int64_t nLong = 3 * int64_t(kEdgeSubpixel);
            bool bVertical = c.x0 == c.x2 && std::llabs(int64_t(c.y2) - c.y0) > nLong;
            bool bHorizontal = c.y0 == c.y2 && std::llabs(int64_t(c.x2) - c.x0) > nLong;
            auto snap = [this](int32_t v)
            {
                constexpr int32_t kPixel = kEdgeSubpixel, kHalf = kEdgeSubpixel / 2;
                if (m_nDeviceWidth == 4 || m_nDeviceWidth == 12)
                {
                    return (v & ~(kPixel - 1)) | kHalf;
                }
                if (m_nDeviceWidth == 8)
                {
                    return W((int64_t(v) + kHalf) & ~int64_t(kPixel - 1));
                }
                return v;
            };
            if (bVertical)
            {
                c.x0 = c.x2 = c.cx = snap(c.x0);
            }
            if (bHorizontal)
            {
                c.y0 = c.y2 = c.cy = snap(c.y0);
            }
        }
        WideSegment(c);
    }
    else
    {
        ThinSegment(c);
    }
    m_last = c.End();
}

// ---- Wide strokes ----

void SLineStroker::WideSegment(const SCurve& c)
{
    SPoint n0;
    if (c.cx == c.x0 && c.cy == c.y0)
    {
        n0 = ScaleTo(int64_t(c.y2) - c.y0, int64_t(c.x0) - c.x2, m_nWidth / 2.0);
    }
    else
    {
        n0 = ScaleTo(int64_t(c.cy) - c.y0, int64_t(c.x0) - c.cx, m_nWidth / 2.0);
    }
    WidePiece(c, n0, nullptr, true);
}

// A piece of a wide segment with its start normal n0 (half the width long) and, where known, its end
// normal: split in two while it is too curved or turns far. Both halves take the normal of the curve's
// own tangent at the split point, so that their sides meet there exactly and need no join.
void SLineStroker::WidePiece(const SCurve& c, SPoint n0, const SPoint* pN2, bool bJoin)
{
    const double half = m_nWidth / 2.0;
    if ((TooCurved(c) && m_nDepth < 5) || (TurnsFar(c, m_nWidth) && m_nDepth < 8))
    {
        SCurve a, b;
        SplitMid(c, &a, &b);
        ++m_nDepth;
        // The tangent at the split point runs from the first half's control point to the second's; a
        // curve that comes back to its start has none there, and its halves meet at a join.
        const int64_t tx = int64_t(b.cx) - a.cx, ty = int64_t(b.cy) - a.cy;
        if (tx == 0 && ty == 0)
        {
            WidePiece(a, n0, nullptr, bJoin);
            WideSegment(b);
            --m_nDepth;
            return;
        }
        const SPoint nMid = ScaleTo(ty, -tx, half);
        WidePiece(a, n0, &nMid, bJoin);
        WidePiece(b, nMid, pN2, false);
        --m_nDepth;
        return;
    }
    SPoint n2;
    if (pN2)
    {
        n2 = *pN2;
    }
    else if (c.bStraight)
    {
        n2 = n0;
    }
    else if (c.cx == c.x2 && c.cy == c.y2)
    {
        n2 = ScaleTo(int64_t(c.y2) - c.y0, int64_t(c.x0) - c.x2, half);
    }
    else
    {
        n2 = ScaleTo(int64_t(c.y2) - c.cy, int64_t(c.cx) - c.x2, half);
    }
    SPoint p0 = c.Start(), p2 = c.End();
    SPoint l0 = PlusVec(p0, n0), l2 = PlusVec(p2, n2), r0 = MinusVec(p0, n0), r2 = MinusVec(p2, n2);
    const SCurve left = c.bStraight ? MakeLine(l0, l2) : OffsetCurve(c, l0, l2);
    const SCurve right = c.bStraight ? MakeLine(r0, r2) : OffsetCurve(c, r0, r2);
    // Every member given: the sides are made in place rather than cleared first.
    const SSides sides{{left, 0, 1, left.Start(), left.End()}, {right, 0, 1, right.Start(), right.End()}};
    WideConnect(sides, p0, p2, bJoin);
}

// A wide segment's sides wait until the next segment is known (the first one's until the stroke ends):
// then the join between them is made (unless they continue one curve) and the earlier sides are emitted.
void SLineStroker::WideConnect(const SSides& sides, SPoint p0, SPoint p2, bool bJoin)
{
    if (!m_bStarted)
    {
        m_firstSides = sides;
        m_bHaveLastSides = false;
        m_startLeft = sides.left.start;
        m_start = p0;
        m_startRight = sides.right.start;
        m_bStarted = true;
    }
    else
    {
        SSides next = sides;
        if (bJoin)
        {
            Meet(m_bHaveLastSides ? m_lastSides : m_firstSides, next, m_end);
        }
        if (m_bHaveLastSides)
        {
            EmitSide(m_lastSides.left, true);
            EmitSide(m_lastSides.right, false);
        }
        m_lastSides = next;
        m_bHaveLastSides = true;
    }
    m_endLeft = sides.left.end;
    m_end = p2;
    m_endRight = sides.right.end;
}

// The join at z between two segments' sides. The outer side gets the join of the line style. The inner
// sides end where they cross: joined by a straight edge instead, they would overlap near the corner, and
// there the coverage of the overlap would count twice in pixels on the outline's edge. Where they do not
// cross within the two segments (short segments) the straight edge stays.
void SLineStroker::Meet(SSides& prev, SSides& next, SPoint z)
{
    const double px = double(prev.left.end.x) - z.x, py = double(prev.left.end.y) - z.y;
    const double nx = double(next.left.start.x) - z.x, ny = double(next.left.start.y) - z.y;
    // The left normals turn towards the right side when the path turns right: the right side is inner.
    const double cross = px * ny - py * nx;
    const bool bTurns = std::abs(cross) > 1e-2 * std::sqrt((px * px + py * py) * (nx * nx + ny * ny)) &&
                        PointHalfSpan(prev.left.end, next.left.start) > kTinyJoin;
    if (!(bTurns && cross < 0 && TrimAtCrossing(prev.left, next.left)))
    {
        Join(next.left.start, prev.left.end, z, false);
    }
    if (!(bTurns && cross > 0 && TrimAtCrossing(prev.right, next.right)))
    {
        Join(prev.right.end, next.right.start, z, false);
    }
}

// Where the end of prev crosses the start of next (Newton's method from their ends); both are trimmed
// there. False, leaving both as they were, when they do not cross within their kept parts.
bool SLineStroker::TrimAtCrossing(SSide& prev, SSide& next)
{
    auto at = [](const SCurve& c, double t, double& x, double& y)
    {
        const double mt = 1 - t;
        x = mt * mt * c.x0 + 2 * mt * t * c.cx + t * t * c.x2;
        y = mt * mt * c.y0 + 2 * mt * t * c.cy + t * t * c.y2;
    };
    auto tangent = [](const SCurve& c, double t, double& x, double& y)
    {
        x = 2 * ((1 - t) * (double(c.cx) - c.x0) + t * (double(c.x2) - c.cx));
        y = 2 * ((1 - t) * (double(c.cy) - c.y0) + t * (double(c.y2) - c.cy));
    };
    double t = prev.te, u = next.ts;
    bool bMet = false;
    for (int i = 0; i < 16 && !bMet; ++i)
    {
        double ax, ay, bx, by;
        at(prev.c, t, ax, ay);
        at(next.c, u, bx, by);
        const double fx = ax - bx, fy = ay - by;
        if (fx * fx + fy * fy < 1e-6)
        {
            bMet = true;
            break;
        }
        double dax, day, dbx, dby;
        tangent(prev.c, t, dax, day);
        tangent(next.c, u, dbx, dby);
        // dax dt - dbx du = -fx, day dt - dby du = -fy
        const double det = dbx * day - dax * dby;
        if (std::abs(det) < 1e-9 * (dax * dax + day * day + dbx * dbx + dby * dby))
        {
            return false;
        }
        const double inv = 1 / det;
        t += (fx * dby - dbx * fy) * inv;
        u += (day * fx - dax * fy) * inv;
        if (t < -1 || t > 2 || u < -1 || u > 2)
        {
            return false;
        }
    }
    constexpr double kSlack = 1e-9, kMinPart = 1e-6;
    if (!bMet || t <= prev.ts + kMinPart || t > prev.te + kSlack || u < next.ts - kSlack ||
        u >= next.te - kMinPart)
    {
        return false;
    }
    t = std::min(t, prev.te);
    u = std::max(u, next.ts);
    double x, y;
    at(prev.c, t, x, y);
    const SPoint cross{RoundCoord(x), RoundCoord(y)};
    prev.te = t;
    prev.end = cross;
    next.ts = u;
    next.start = cross;
    return true;
}

// The kept part of a side; a part of a quadratic has its control point at the curve's blossom (ts, te).
void SLineStroker::EmitSide(const SSide& side, bool bReversed)
{
    SCurve k;
    const SCurve& c = side.c;
    if (c.bStraight)
    {
        k = MakeLine(side.start, side.end);
    }
    else if (side.ts == 0 && side.te == 1)
    {
        k = c;
    }
    else
    {
        const double a = side.ts, b = side.te;
        const double w0 = (1 - a) * (1 - b), w1 = (1 - a) * b + a * (1 - b), w2 = a * b;
        const SPoint ctl{RoundCoord(w0 * c.x0 + w1 * c.cx + w2 * c.x2),
                         RoundCoord(w0 * c.y0 + w1 * c.cy + w2 * c.y2)};
        k = MakeCurve(side.start, ctl, side.end);
    }
    Emit(bReversed ? ReverseCurve(k) : k);
}

void SLineStroker::EmitPending()
{
    if (m_bHaveLastSides)
    {
        EmitSide(m_lastSides.left, true);
        EmitSide(m_lastSides.right, false);
    }
    EmitSide(m_firstSides.left, true);
    EmitSide(m_firstSides.right, false);
    m_bHaveLastSides = false;
}

// Joins a new thin segment to the previous one by straight edges, or starts the stroke with it; then it
// becomes the last one.
void SLineStroker::ThinConnect(SPoint l0, SPoint p0, SPoint r0, SPoint l2, SPoint p2, SPoint r2)
{
    if (m_bStarted)
    {
        EmitLine(l0, m_endLeft);
        EmitLine(m_endRight, r0);
    }
    else
    {
        m_startLeft = l0;
        m_start = p0;
        m_startRight = r0;
        m_bStarted = true;
    }
    m_endLeft = l2;
    m_end = p2;
    m_endRight = r2;
}

void SLineStroker::Join(SPoint a, SPoint b, SPoint z, bool bCap)
{
    if (bCap || m_nJoin == JOIN_ROUND)
    {
        RoundJoin(a, b, z);
        return;
    }
    if (m_nJoin == JOIN_BEVEL || PointHalfSpan(a, b) <= kTinyJoin)
    {
        EmitLine(a, b);
        return;
    }
    int32_t alpha = PointAngle(a, &z);
    int32_t beta = PointAngle(b, &z);
    int64_t s = int64_t(alpha) - beta;
    while (s < 0)
    {
        s += int64_t(360) * kDeg;
    }
    if (s > kDeg && s <= int64_t(180) * kDeg)
    {
        MiterJoin(a, b, z, W(s));
    }
    else
    {
        EmitLine(a, b);
    }
}

// A round join from a to b around z: the sweep from the direction of a down to that of b, in at most
// four quadratic pieces; a sweep beyond 180 degrees is the inner side of a turn and gets a straight edge.
// The control points lie on a circle a little wider than the line, at the middles of equal steps, and
// are found by turning the first one on by one step at a time. The sweep is never measured as an angle:
// the number of steps comes from its cosine, and the half step's cosine and sine from halving it (and,
// for three steps, from dividing that half by three).
void SLineStroker::RoundJoin(SPoint a, SPoint b, SPoint z)
{
    if (PointHalfSpan(a, b) <= kTinyJoin)
    {
        EmitLine(a, b);
        return;
    }
    const double ax = double(a.x) - z.x, ay = double(a.y) - z.y;
    const double bx = double(b.x) - z.x, by = double(b.y) - z.y;
    const double la2 = ax * ax + ay * ay, lab2 = la2 * (bx * bx + by * by);
    // lab sin s and lab cos s, s the sweep from the direction of b to that of a
    const double sn = bx * ay - by * ax, cs0 = bx * ax + by * ay;
    // Not within (1 degree, 180 degrees]: a straight edge. tan(1 degree) = 0.017455
    if (lab2 == 0 || sn < 0 || (sn == 0 && cs0 >= 0) || (cs0 > 0 && sn <= 0.017455064928217585 * cs0))
    {
        EmitLine(a, b);
        return;
    }
    const double lab = std::sqrt(lab2);
    const double c = std::clamp(cs0 / lab, -1.0, 1.0);
    // One step below 46 degrees, two below 91, three below 136, four up to 180.
    const int n = c > 0.69465837045899725     ? 1
                  : c > -0.017452406437283477 ? 2
                  : c > -0.71933980033865120  ? 3
                                              : 4;
    // cos and sin of half the sweep (at most 90 degrees); the sine from the cross product while the
    // cosine is large, where it is the more precise
    double ch = std::sqrt((1 + c) / 2);
    double sh = ch > 0.5 ? sn / lab / (2 * ch) : std::sqrt((1 - c) / 2);
    auto halve = [](double& co, double& si)
    {
        const double c2 = std::sqrt((1 + co) / 2);
        si = si / (2 * c2);
        co = c2;
    };
    if (n == 2)
    {
        halve(ch, sh);
    }
    else if (n == 4)
    {
        halve(ch, sh);
        halve(ch, sh);
    }
    else if (n == 3)
    {
        // y = cos(x / 3) solves 4 y^3 - 3 y = cos x; x lies between 45 and 68 degrees here, where a
        // straight line starts Newton's method within 1/3000 of y.
        double y = 0.12996038972905136 * ch + 0.8744093471474743;
        for (int i = 0; i < 3; ++i)
        {
            y -= (4 * y * y * y - 3 * y - ch) / (12 * y * y - 3);
        }
        ch = y;
        sh = std::sqrt(1 - y * y);
    }
    const double cs = ch * ch - sh * sh, ss = 2 * ch * sh; // one whole step
    // The first control point: a's direction turned back by half a step, at the radius that makes
    // the pieces touch the circle of half the width.
    const double r = (m_nWidth / 2) / ch / std::sqrt(la2);
    double ux = (ax * ch + ay * sh) * r, uy = (ay * ch - ax * sh) * r;
    SPoint ctl[4];
    for (int k = 0; k < n; ++k)
    {
        ctl[k] = {RoundCoord(z.x + ux), RoundCoord(z.y + uy)};
        const double tx = ux * cs + uy * ss;
        uy = uy * cs - ux * ss;
        ux = tx;
    }
    SPoint prev = a;
    for (int k = 0; k < n; ++k)
    {
        SPoint end = k + 1 < n ? SPoint{W((int64_t(ctl[k].x) + ctl[k + 1].x) >> 1),
                                        W((int64_t(ctl[k].y) + ctl[k + 1].y) >> 1)}
                               : b;
        Emit(MakeCurve(prev, ctl[k], end));
        prev = end;
    }
}

// A miter join on the outer side of a turn: the two offset lines meet at the miter point; when that
// point lies beyond the miter limit (times half the width) the join is bevelled, as players do.
void SLineStroker::MiterJoin(SPoint a, SPoint b, SPoint z, int32_t nSweep)
{
    double half = m_nWidth / 2.0;
    double ca = std::cos(nSweep / 65536.0 * M_PI / 180.0 / 2);
    double bx = (double(a.x) - z.x) + (double(b.x) - z.x), by = (double(a.y) - z.y) + (double(b.y) - z.y);
    double bl = std::sqrt(bx * bx + by * by);
    if (ca < 1e-6 || bl == 0 || 1 / ca > m_nMiterLimit / 256.0)
    {
        EmitLine(a, b);
        return;
    }
    double miter = half / ca;
    SPoint m{RoundCoord(z.x + bx / bl * miter), RoundCoord(z.y + by / bl * miter)};
    EmitLine(a, m);
    EmitLine(m, b);
}

void SLineStroker::Cap(SPoint left, SPoint right, SPoint z, uint8_t nCap)
{
    if (nCap == CAP_ROUND)
    {
        RoundJoin(left, right, z);
        return;
    }
    if (nCap == CAP_NONE)
    {
        EmitLine(left, right);
        return;
    }
    // Square: the outline goes on by half the width beyond the end point.
    // right - z is the normal on the side the outline comes back on; turned a quarter it points away
    // from the stroke at either end.
    SPoint n = MinusVec(right, z);
    SPoint t{W(-int64_t(n.y)), n.x};
    SPoint l2 = PlusVec(left, t), r2 = PlusVec(right, t);
    EmitLine(left, l2);
    EmitLine(l2, r2);
    EmitLine(r2, right);
}

// ---- Thin strokes (1 to 3 pixels, without anti-aliasing) ----

void SLineStroker::ThinSegment(const SCurve& c)
{
    if (!c.bStraight && CurveFlatness(c) > 2 * m_nUnit)
    {
        bool bStartMajorX = std::llabs(int64_t(c.x0) - c.cx) >= std::llabs(int64_t(c.cy) - c.y0);
        bool bEndMajorX = std::llabs(int64_t(c.cx) - c.x2) >= std::llabs(int64_t(c.y2) - c.cy);
        auto sameSign = [](int64_t p, int64_t q) { return p == 0 || q == 0 || (p < 0) == (q < 0); };
        bool bSplit = bStartMajorX != bEndMajorX || !sameSign(int64_t(c.cy) - c.y0, int64_t(c.y2) - c.cy) ||
                      !sameSign(int64_t(c.x0) - c.cx, int64_t(c.cx) - c.x2);
        if (bSplit && m_nDepth < 24)
        {
            SCurve a, b;
            SplitMid(c, &a, &b);
            ++m_nDepth;
            ThinSegment(a);
            ThinSegment(b);
            --m_nDepth;
            return;
        }
    }
    // Two copies of the segment moved along the minor axis.
    bool bMoveY = std::llabs(int64_t(c.x0) - c.x2) >= std::llabs(int64_t(c.y2) - c.y0);
    int64_t d = bMoveY ? int64_t(c.x0) - c.x2 : int64_t(c.y2) - c.y0;
    int32_t s = d > 0 ? 1 : (d < 0 ? -1 : 0);
    int32_t moveA = 0, moveB = 0;
    if (m_nDeviceWidth == 1)
    {
        if (s <= 0)
        {
            moveA = 1;
        }
        else
        {
            moveB = 1;
        }
    }
    else if (m_nDeviceWidth == 2)
    {
        moveB = s;
        moveA = -s;
    }
    else
    {
        moveB = s;
        moveA = -2 * s;
    }
    moveA *= m_nUnit;
    moveB *= m_nUnit;
    SPoint offA = bMoveY ? SPoint{0, moveA} : SPoint{moveA, 0};
    SPoint offB = bMoveY ? SPoint{0, moveB} : SPoint{moveB, 0};
    ThinSide(c, offA, offB);
}

void SLineStroker::ThinSide(const SCurve& c, SPoint offA, SPoint offB)
{
    SCurve a = c, b = c;
    for (SCurve* p : {&a, &b})
    {
        SPoint o = p == &a ? offA : offB;
        p->x0 = W(int64_t(p->x0) + o.x);
        p->x2 = W(int64_t(p->x2) + o.x);
        p->cx = W(int64_t(p->cx) + o.x);
        p->y0 = W(int64_t(p->y0) + o.y);
        p->y2 = W(int64_t(p->y2) + o.y);
        p->cy = W(int64_t(p->cy) + o.y);
    }
    Emit(ReverseCurve(b));
    Emit(a);
    ThinConnect(b.Start(), c.Start(), a.Start(), b.End(), c.End(), a.End());
}

// ---- End of a stroke ----

void SLineStroker::End()
{
    Record(SStrokeOp::END);
    if (!m_bStarted)
    {
        return;
    }
    if (m_start == m_end)
    {
        if (m_bWide && m_bHaveLastSides)
        {
            Meet(m_lastSides, m_firstSides, m_start);
        }
        else if (m_bWide)
        {
            Join(m_startLeft, m_endLeft, m_start, false);
            Join(m_endRight, m_startRight, m_start, false);
        }
        else
        {
            EmitLine(m_startLeft, m_endLeft);
            EmitLine(m_endRight, m_startRight);
        }
    }
    else if (m_bWide)
    {
        Cap(m_startLeft, m_startRight, m_start, m_nStartCap);
        Cap(m_endRight, m_endLeft, m_end, m_nEndCap);
    }
    else
    {
        EmitLine(m_startLeft, m_startRight);
        EmitLine(m_endRight, m_endLeft);
    }
    if (m_bWide)
    {
        EmitPending();
    }
    m_bStarted = false;
}
