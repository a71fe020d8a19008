#include "player/raster/Curves.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "player/core/BlockPool.h"

namespace
{
inline int32_t W(int64_t v)
{
    return static_cast<int32_t>(static_cast<uint32_t>(v));
}

inline int32_t Mid(int32_t a, int32_t b)
{
    return W((int64_t(a) + b) >> 1);
}

inline int32_t Part(int32_t a, int32_t b, int32_t t) // a + (b - a) * t
{
    return W(a + ((int64_t(b - int64_t(a)) * t + 0x8000) >> 16));
}

constexpr int kMaxDepth = 16;
constexpr int32_t kLimit = 8000 * kEdgeSubpixel;
constexpr int32_t kHalfLimit = kLimit / 2;
constexpr int32_t kQuarterPixel = kEdgeSubpixel / 4;
} // namespace

// ---- Metrics and construction ----

int32_t CurveFlatness(const SCurve& c)
{
    if (c.bStraight)
    {
        return 0;
    }
    int64_t d = std::llabs(((int64_t(c.x0) + c.x2) >> 1) - c.cx);
    int64_t e = std::llabs(((int64_t(c.y0) + c.y2) >> 1) - c.cy);
    return W(d + e - (std::min(d, e) >> 1));
}

int32_t OctagonalLength(int32_t u, int32_t v)
{
    int64_t au = std::llabs(int64_t(u));
    int64_t av = std::llabs(int64_t(v));
    return W(au + av - (std::min(au, av) >> 1));
}

SRect CurveBounds(const SCurve& c)
{
    SRect r = SRect::FromPoints(c.x0, c.y0, c.x2, c.y2);
    if (!c.bStraight)
    {
        r.AddPoint(c.Control());
    }
    return r;
}

void SplitMid(const SCurve& c, SCurve* pA, SCurve* pB)
{
    int32_t m1x = Mid(c.x0, c.cx), m1y = Mid(c.y0, c.cy);
    int32_t m2x = Mid(c.cx, c.x2), m2y = Mid(c.cy, c.y2);
    int32_t mx = Mid(m1x, m2x), my = Mid(m1y, m2y);
    *pA = SCurve{c.x0, c.y0, m1x, m1y, mx, my, c.bStraight};
    *pB = SCurve{mx, my, m2x, m2y, c.x2, c.y2, c.bStraight};
}

void SplitAt(const SCurve& c, int32_t t, SCurve* pA, SCurve* pB)
{
    int32_t q1x = Part(c.x0, c.cx, t), q1y = Part(c.y0, c.cy, t);
    int32_t q2x = Part(c.cx, c.x2, t), q2y = Part(c.cy, c.y2, t);
    int32_t mx = Part(q1x, q2x, t), my = Part(q1y, q2y, t);
    *pA = SCurve{c.x0, c.y0, q1x, q1y, mx, my, c.bStraight};
    *pB = SCurve{mx, my, q2x, q2y, c.x2, c.y2, c.bStraight};
}

int CountCrossings(const SCurve& c, SPoint p, int nDepth)
{
    SRect box = CurveBounds(c);
    if (box.xmax < p.x || p.y < box.ymin || p.y >= box.ymax)
    {
        return 0;
    }
    if (box.Contains(p) && nDepth < 12 && box.DiagonalLength() > 4)
    {
        SCurve a, b;
        SplitMid(c, &a, &b);
        return CountCrossings(a, p, nDepth + 1) + CountCrossings(b, p, nDepth + 1);
    }
    if (c.y0 == c.y2)
    {
        return 0;
    }
    int32_t lo = std::min(c.y0, c.y2), hi = std::max(c.y0, c.y2);
    return p.y >= lo && p.y < hi ? 1 : 0;
}

bool TooCurved(const SCurve& c)
{
    if (c.bStraight)
    {
        return false;
    }
    SPoint mid{Mid(c.x0, c.x2), Mid(c.y0, c.y2)};
    int32_t a = PointHalfSpan(c.Control(), mid);
    return a > 6 * kQuarterPixel && int64_t(PointHalfSpan(c.Start(), c.End())) < 2 * int64_t(a);
}

// The offset of a curve keeps the curve's tangents at its ends, so its control point is where the
// tangent lines through a and b meet. Where they barely meet (an almost straight piece) the control
// point is the curve's own arm scaled by the ratio of the chords.
SCurve OffsetCurve(const SCurve& c, SPoint a, SPoint b)
{
    const double ux = double(c.cx) - c.x0, uy = double(c.cy) - c.y0;
    const double vx = double(c.cx) - c.x2, vy = double(c.cy) - c.y2;
    const double den = ux * vy - uy * vx;
    const double lu2 = ux * ux + uy * uy, lv2 = vx * vx + vy * vy;
    // |den| > 1e-3 |u| |v|, squared
    if (lu2 > 0 && lv2 > 0 && den * den > 1e-6 * lu2 * lv2)
    {
        const double inv = 1 / den;
        const double s = ((double(b.x) - a.x) * vy - (double(b.y) - a.y) * vx) * inv;
        const double t = ((double(b.x) - a.x) * uy - (double(b.y) - a.y) * ux) * inv;
        // Both arms keep their direction (a piece turning less than a half turn).
        if (s > 0 && t > 0 && s < 8 && t < 8)
        {
            return MakeCurve(a, SPoint{RoundCoord(a.x + s * ux), RoundCoord(a.y + s * uy)}, b);
        }
    }
    int32_t nChord = PointDistance(c.Start(), c.End());
    int32_t k = nChord == 0 ? kFixedOne : FixedDiv(PointDistance(a, b), nChord);
    SPoint u{W(int64_t(c.cx) - c.x0), W(int64_t(c.cy) - c.y0)};
    SPoint v{W(int64_t(c.cx) - c.x2), W(int64_t(c.cy) - c.y2)};
    SPoint ctl;
    if (OctagonalLength(v.x, v.y) < OctagonalLength(u.x, u.y))
    {
        ctl = {W(int64_t(b.x) + FixedMul(v.x, k)), W(int64_t(b.y) + FixedMul(v.y, k))};
    }
    else
    {
        ctl = {W(int64_t(a.x) + FixedMul(u.x, k)), W(int64_t(a.y) + FixedMul(u.y, k))};
    }
    return MakeCurve(a, ctl, b);
}

SCurve EdgeToCurve(const SEdgeRecord& e)
{
    SCurve c{e.x0, e.y0, e.cx, e.cy, e.x2, e.y2, e.m_bStraight};
    if (e.m_nDir < 0)
    {
        c = ReverseCurve(c);
    }
    return c;
}

SCurve EdgeToDeviceCurve(const SEdgeRecord& e, int32_t k)
{
    auto round = [k](int32_t v)
    {
        int64_t n = int64_t(v) + k / 2;
        return int32_t(n >= 0 ? n / k : -((-n + k - 1) / k));
    };
    SCurve c = EdgeToCurve(e);
    for (int32_t* v : {&c.x0, &c.y0, &c.cx, &c.cy, &c.x2, &c.y2})
    {
        *v = round(*v);
    }
    return c;
}

// ---- Interpolation ----

int32_t LerpValue(int32_t s, int32_t e, int32_t nRatio)
{
    return W(s + ((int64_t(int64_t(e) - s) * nRatio + 0x8000) >> 16));
}

SPoint LerpPoint(SPoint s, SPoint e, int32_t r)
{
    return {LerpValue(s.x, e.x, r), LerpValue(s.y, e.y, r)};
}

SRect LerpRect(const SRect& s, const SRect& e, int32_t r)
{
    if (s.IsEmpty() || e.IsEmpty())
    {
        return s;
    }
    return SRect{LerpValue(s.xmin, e.xmin, r), LerpValue(s.xmax, e.xmax, r), LerpValue(s.ymin, e.ymin, r),
                 LerpValue(s.ymax, e.ymax, r)};
}

SMatrix LerpMatrix(const SMatrix& s, const SMatrix& e, int32_t r)
{
    SMatrix m;
    m.a = LerpValue(s.a, e.a, r);
    m.b = LerpValue(s.b, e.b, r);
    m.c = LerpValue(s.c, e.c, r);
    m.d = LerpValue(s.d, e.d, r);
    m.tx = LerpValue(s.tx, e.tx, r);
    m.ty = LerpValue(s.ty, e.ty, r);
    return m;
}

uint32_t LerpRGBA(uint32_t s, uint32_t e, int32_t r)
{
    if (r <= 0)
    {
        return s;
    }
    if (r >= 0x10000)
    {
        return e;
    }
    uint32_t out = 0;
    for (int k = 0; k < 32; k += 8)
    {
        out |= uint32_t(LerpValue(int32_t((s >> k) & 0xFF), int32_t((e >> k) & 0xFF), r) & 0xFF) << k;
    }
    return out;
}

// ---- Storing edges ----

SCurve ClampToVertical(const SCurve& c, int32_t x, int32_t ymin, int32_t ymax)
{
    int32_t lo = std::max(ymin, -kLimit), hi = std::min(ymax, kLimit);
    int32_t y0 = std::clamp(c.y0, lo, std::max(lo, hi));
    int32_t y2 = std::clamp(c.y2, lo, std::max(lo, hi));
    return SCurve{x, y0, x, Mid(y0, y2), x, y2, 1};
}

void SEdgeSink::Store(const SCurve& c, int8_t nDir)
{
    if (c.y0 == c.y2)
    {
        return;
    }
    SEdgeRecord taken;
    SEdgeRecord* e = &taken;
    if (!m_pTaker)
    {
        if (!m_pPool || !m_ppHead)
        {
            return;
        }
        e = m_pPool->New<SEdgeRecord>();
        if (!e)
        { // an exhausted pool drops the edge; drawing goes on with what exists
            return;
        }
    }
    e->x0 = c.x0;
    e->y0 = c.y0;
    e->cx = c.cx;
    e->cy = c.cy;
    e->x2 = c.x2;
    e->y2 = c.y2;
    e->m_bStraight = (c.bStraight || CurveFlatness(c) < 2) ? 1 : 0;
    e->m_nDir = nDir;
    e->m_nRule = m_nRule;
    e->m_pPaint1 = m_pPaint1;
    e->m_pPaint2 = m_pPaint2;
    if (m_pTaker)
    {
        m_pTaker->Take(taken);
        return;
    }
    e->m_pNext = *m_ppHead;
    *m_ppHead = e;
}

// A piece that would need more than 16 nested splits is dropped alone; the depth is restored so that the
// rest of the shape still draws.
void SEdgeSink::AddSplit(const SCurve& a, const SCurve& b, const SRect* pClip)
{
    if (++m_nDepth > kMaxDepth)
    {
        --m_nDepth;
        return;
    }
    AddCurve(a, pClip);
    AddCurve(b, pClip);
    --m_nDepth;
}

void SEdgeSink::AddCurve(const SCurve& in, const SRect* pClip)
{
    const bool bUp = in.y2 < in.y0;
    const int8_t nDir = bUp ? -1 : 1;
    const int32_t a = bUp ? in.y2 : in.y0, b = bUp ? in.y0 : in.y2;
    SCurve c{bUp ? in.x2 : in.x0, a, in.cx, in.cy, bUp ? in.x0 : in.x2, b, in.bStraight};
    if (!c.bStraight)
    {
        bool bSplitExtremum = false;
        if (c.cy < a)
        {
            if (int64_t(a) - c.cy < 3)
            {
                c.cy = a;
            }
            else
            {
                bSplitExtremum = true;
            }
        }
        else if (c.cy > b)
        {
            if (int64_t(c.cy) - b < 3)
            {
                c.cy = b;
            }
            else
            {
                bSplitExtremum = true;
            }
        }
        if (bSplitExtremum)
        {
            int64_t den = int64_t(in.y0) - 2 * int64_t(in.cy) + in.y2;
            int32_t t =
                den == 0 ? 0 : W(std::clamp<int64_t>(((int64_t(in.y0) - in.cy) << 16) / den, 0, 0x10000));
            SCurve h1, h2;
            SplitAt(in, t, &h1, &h2);
            AddSplit(h1, h2, pClip);
            return;
        }
        if (int64_t(b) - a > 64 * kEdgeSubpixel)
        {
            SCurve h1, h2;
            SplitMid(in, &h1, &h2);
            AddSplit(h1, h2, pClip);
            return;
        }
    }
    if (a == b)
    {
        return;
    }
    if (pClip)
    {
        AddClipped(c, in, *pClip);
    }
    else if (m_bLargeBounds)
    {
        AddLarge(c, in);
    }
    else
    {
        Store(c, nDir);
    }
}

void SEdgeSink::AddClipped(const SCurve& c, const SCurve& in, const SRect& clip)
{
    int8_t nDir = in.y2 < in.y0 ? -1 : 1;
    SRect box = CurveBounds(c);
    if (clip.ymin >= box.ymax || box.ymin >= clip.ymax)
    {
        return;
    }
    if (box.xmin >= clip.xmin && box.xmax <= clip.xmax && box.ymin >= clip.ymin && box.ymax <= clip.ymax)
    {
        Store(c, nDir);
        return;
    }
    if (clip.xmin < box.xmax && box.xmin < clip.xmax)
    {
        if (m_nDepth > 15)
        {
            // Out of splits: what remains is pulled into the box.
            SCurve p = c;
            p.x0 = std::clamp(p.x0, clip.xmin, clip.xmax);
            p.x2 = std::clamp(p.x2, clip.xmin, clip.xmax);
            p.cx = std::clamp(p.cx, clip.xmin, clip.xmax);
            p.y0 = std::clamp(p.y0, clip.ymin, clip.ymax);
            p.y2 = std::clamp(p.y2, clip.ymin, clip.ymax);
            p.cy = std::clamp(p.cy, p.y0, std::max(p.y0, p.y2));
            Store(p, nDir);
            return;
        }
        SCurve h1, h2;
        SplitMid(in, &h1, &h2);
        if ((h1.x0 == h1.x2 && h1.y0 == h1.y2) || (h2.x0 == h2.x2 && h2.y0 == h2.y2))
        {
            // Too small to split: pull the first end outside the box's range into it, per axis.
            SCurve p = in;
            auto pull = [](int32_t& v0, int32_t& v2, int32_t lo, int32_t hi)
            {
                if (v0 < lo || v0 > hi)
                {
                    v0 = std::clamp(v0, lo, hi);
                }
                else if (v2 < lo || v2 > hi)
                {
                    v2 = std::clamp(v2, lo, hi);
                }
            };
            pull(p.x0, p.x2, clip.xmin, clip.xmax);
            pull(p.y0, p.y2, clip.ymin, clip.ymax);
            if (!p.bStraight)
            {
                p.cx = std::clamp(p.cx, clip.xmin, clip.xmax);
                p.cy = std::clamp(p.cy, clip.ymin, clip.ymax);
            }
            else
            {
                p.cx = Mid(p.x0, p.x2);
                p.cy = Mid(p.y0, p.y2);
            }
            if (++m_nDepth <= kMaxDepth)
            {
                AddCurve(p, &clip);
            }
            --m_nDepth;
            return;
        }
        if (++m_nDepth == kMaxDepth)
        {
            // Last split: the shared point is clamped into the box, and a control point outside it on
            // the same side with it.
            int32_t mx = std::clamp(h1.x2, clip.xmin, clip.xmax);
            int32_t my = std::clamp(h1.y2, clip.ymin, clip.ymax);
            h1.x2 = h2.x0 = mx;
            h1.y2 = h2.y0 = my;
            if (!h1.bStraight)
            {
                h1.cx = std::clamp(h1.cx, clip.xmin, clip.xmax);
                h2.cx = std::clamp(h2.cx, clip.xmin, clip.xmax);
            }
        }
        if (m_nDepth <= kMaxDepth)
        {
            AddCurve(h1, &clip);
            AddCurve(h2, &clip);
        }
        --m_nDepth;
        return;
    }
    // Entirely left or right of the box: a vertical edge on its side keeps its effect on the paints.
    int32_t x = box.xmax <= clip.xmin ? clip.xmin : clip.xmax;
    Store(ClampToVertical(c, x, clip.ymin, clip.ymax), nDir);
}

void SEdgeSink::AddLarge(const SCurve& c, const SCurve& in)
{
    int8_t nDir = in.y2 < in.y0 ? -1 : 1;
    SRect box = CurveBounds(c);
    if (box.ymax < -kHalfLimit || box.ymin > kHalfLimit)
    {
        return;
    }
    if (box.xmin >= -kLimit && box.xmax <= kLimit && box.ymin >= -kLimit && box.ymax <= kLimit)
    {
        Store(c, nDir);
        return;
    }
    if (box.xmax < -kHalfLimit)
    {
        Store(ClampToVertical(c, -kLimit, -kLimit, kLimit), nDir);
    }
    else if (box.xmin > kHalfLimit)
    {
        Store(ClampToVertical(c, kLimit, -kLimit, kLimit), nDir);
    }
    else if (m_nDepth < kMaxDepth)
    {
        SCurve h1, h2;
        SplitMid(in, &h1, &h2);
        ++m_nDepth;
        AddCurve(h1, nullptr);
        AddCurve(h2, nullptr);
        --m_nDepth;
    }
    else
    {
        SCurve p = c;
        for (int32_t* v : {&p.x0, &p.y0, &p.cx, &p.cy, &p.x2, &p.y2})
        {
            *v = std::clamp(*v, -kLimit, kLimit);
        }
        Store(p, nDir);
    }
}
