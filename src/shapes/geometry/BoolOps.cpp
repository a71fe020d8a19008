#include "shapes/geometry/BoolOps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "foundation/DoublePointArray.h"
#include "shapes/core/ShapeRecord.h"

// ---- Edges ----

namespace
{
constexpr double kNudge = 0.00001;

// Calls f for every vertex of a ring, in order; f may not remove vertices.
template <typename F>
void ForEachVertex(const CBoolPolygon& ring, F f)
{
    for (CBoolVertex* v = ring.First(); v;)
    {
        CBoolVertex* pNext = v->pNext;
        f(v);
        v = pNext;
        if (v == ring.First())
        {
            break;
        }
    }
}

CDoublePointArray ControlPolygon(const CDoublePoint& a, const SBoolEdgeData& e, const CDoublePoint& b)
{
    CDoublePointArray c;
    c.Add(a);
    for (int i = 0; i < e.nCount; ++i)
    {
        c.Add(e.aControl[i]);
    }
    c.Add(b);
    return c;
}

// The control polygon of one edge on the stack: most edges are straight, and the pairs tested run into
// the millions, so an array from the heap is only made for the curves that need one.
struct SEdgePoints
{
    CDoublePoint aPoints[4];
    int nPoints = 0;

    SEdgePoints(const CDoublePoint& a, const SBoolEdgeData& e, const CDoublePoint& b)
    {
        aPoints[nPoints++] = a;
        for (int i = 0; i < std::clamp(e.nCount, 0, 2); ++i)
        {
            aPoints[nPoints++] = e.aControl[i];
        }
        aPoints[nPoints++] = b;
    }
    bool IsCurve() const { return nPoints > 2; }
    CDoubleRect Bounds() const
    {
        CDoubleRect rc;
        rc.BoundsOfPoints(aPoints, nPoints);
        return rc;
    }
    CDoublePointArray ToArray() const
    {
        CDoublePointArray c;
        for (int i = 0; i < nPoints; ++i)
        {
            c.Add(aPoints[i]);
        }
        return c;
    }
};

// Moves a vertex a tiny way along its edge so that an intersection no longer falls on it exactly.
void MoveAlong(CBoolVertex* pMoved, const SEdgePoints& edge, bool bAtStart, const CDoublePoint& towards)
{
    if (edge.IsCurve())
    {
        pMoved->pt = edge.ToArray().GetPointAt(bAtStart ? kNudge : 1.0 - kNudge);
        return;
    }
    CDoublePoint d = towards - pMoved->pt;
    d.Normalize();
    pMoved->pt = pMoved->pt + d * kNudge;
}
} // namespace

SBoolEdgeData SBoolOps::ReadEdge(const CBoolPolygon& ring, const CBoolVertex& v)
{
    SBoolEdgeData e = v.edge;
    if (e.pSource && e.nCount > 0)
    {
        for (int i = 0; i < e.nCount && i < e.pSource->GetControlCount(); ++i)
        {
            const CDoublePoint p = ToDouble(e.pSource->GetControlPoint(i));
            e.aControl[i] = ring.m_bHasMatrix ? ring.m_matrix.TransformPoint(p) : p;
        }
    }
    return e;
}

CBoolVertex* SBoolOps::NextInput(const CBoolPolygon& /*ring*/, CBoolVertex* v)
{
    CBoolVertex* w = v->pNext;
    while (w && w != v && w->bIntersection)
    {
        w = w->pNext;
    }
    return w == v ? nullptr : w;
}

int SBoolOps::IntersectEdges(const CBoolPolygon* pP, CBoolVertex* v, CBoolVertex* g, const CBoolPolygon* pQ,
                             CBoolVertex* b, CBoolVertex* e, std::vector<double>& tP, std::vector<double>& tQ,
                             std::vector<CDoublePoint>& pts)
{
    const SBoolEdgeData ev = ReadEdge(*pP, *v);
    const SBoolEdgeData eb = ReadEdge(*pQ, *b);
    const SEdgePoints cp(v->pt, ev, g->pt);
    const SEdgePoints cq(b->pt, eb, e->pt);
    const CDoubleRect bp = cp.Bounds();
    const CDoubleRect bq = cq.Bounds();
    if (bp.right < bq.left || bq.right < bp.left || bp.bottom < bq.top || bq.bottom < bp.top)
    {
        return 0;
    }
    // An intersection on a vertex is removed by moving that vertex, first rule that applies.
    auto nudge = [&](double p, double q)
    {
        if (p == 0.0)
        {
            MoveAlong(v, cp, true, g->pt);
        }
        else if (p == 1.0)
        {
            MoveAlong(g, cp, false, v->pt);
        }
        else if (q == 0.0)
        {
            MoveAlong(b, cq, true, e->pt);
        }
        else if (q == 1.0)
        {
            MoveAlong(e, cq, false, b->pt);
        }
    };
    auto isEnd = [](double t) { return t == 0.0 || t == 1.0; };
    if (cp.IsCurve() || cq.IsCurve())
    {
        std::vector<double> ta, tb;
        CDoublePointArray pa, pb;
        const int n = cp.ToArray().Intersect(cq.ToArray(), ta, tb, pa, pb, false);
        int nFound = 0;
        for (int i = n - 1; i >= 0; --i)
        {
            if (isEnd(ta[size_t(i)]) || isEnd(tb[size_t(i)]))
            {
                nudge(ta[size_t(i)], tb[size_t(i)]);
                continue;
            }
            tP.push_back(ta[size_t(i)]);
            tQ.push_back(tb[size_t(i)]);
            pts.push_back(pa[i]);
            ++nFound;
        }
        std::reverse(tP.end() - nFound, tP.end());
        std::reverse(tQ.end() - nFound, tQ.end());
        std::reverse(pts.end() - nFound, pts.end());
        return nFound;
    }
    const CDoublePoint d1 = g->pt - v->pt;
    const CDoublePoint d2 = e->pt - b->pt;
    const double den = d2.y * d1.x - d2.x * d1.y;
    if (den == 0.0)
    {
        return 0;
    }
    const double p = (d2.x * (v->pt.y - b->pt.y) - d2.y * (v->pt.x - b->pt.x)) / den;
    const double q = (d1.x * (v->pt.y - b->pt.y) - d1.y * (v->pt.x - b->pt.x)) / den;
    // Only a contact that really touches both segments moves a vertex: an end lying on the other
    // edge's line far beyond it is no intersection.
    if ((isEnd(p) && q >= 0.0 && q <= 1.0) || (isEnd(q) && p >= 0.0 && p <= 1.0))
    {
        nudge(p, q);
        return 0;
    }
    if (p > 0.0 && p < 1.0 && q > 0.0 && q < 1.0)
    {
        tP.push_back(p);
        tQ.push_back(q);
        pts.push_back(v->pt + d1 * p);
        return 1;
    }
    return 0;
}

// ---- Identical rings ----

bool SBoolOps::IsSameOutline(const CBoolPolygon& a, const CBoolPolygon& b)
{
    if (a.GetCount() != b.GetCount())
    {
        return false;
    }
    if (a.GetCount() == 0)
    {
        return true;
    }
    CBoolVertex* pStart = nullptr;
    ForEachVertex(b,
                  [&](CBoolVertex* v)
                  {
                      if (!pStart && v->pt == a.First()->pt)
                      {
                          pStart = v;
                      }
                  });
    if (!pStart)
    {
        return false;
    }
    auto sameEdge = [](const SBoolEdgeData& x, const SBoolEdgeData& y)
    {
        if (x.nCount != y.nCount)
        {
            return false;
        }
        for (int i = 0; i < x.nCount; ++i)
        {
            if (x.aControl[i] != y.aControl[i])
            {
                return false;
            }
        }
        return true;
    };
    for (const bool bForward : {true, false})
    {
        CBoolVertex* va = a.First();
        CBoolVertex* vb = pStart;
        bool bSame = true;
        for (int i = 0; i < a.GetCount() && bSame; ++i)
        {
            CBoolVertex* nb = bForward ? vb->pNext : vb->pPrev;
            if (!va->pNext || !nb || va->pt != vb->pt)
            {
                bSame = va->pt == vb->pt && !va->pNext && !nb;
                break;
            }
            const SBoolEdgeData eb = bForward ? ReadEdge(b, *vb) : ReadEdge(b, *nb).Reversed();
            bSame = sameEdge(ReadEdge(a, *va), eb);
            va = va->pNext;
            vb = nb;
        }
        if (bSame && va == a.First() && vb == pStart)
        {
            return true;
        }
    }
    return false;
}

// ---- Intersections ----

namespace
{
void InsertIntersection(CBoolVertex* pNew, CBoolVertex* v, CBoolVertex* g)
{
    CBoolVertex* w = v->pNext;
    while (w != g && w->dAlpha < pNew->dAlpha)
    {
        w = w->pNext;
    }
    pNew->pNext = w;
    pNew->pPrev = w->pPrev;
    w->pPrev->pNext = pNew;
    w->pPrev = pNew;
}
} // namespace

// ---- Candidate edge pairs ----

namespace
{
// An input edge (v to the next input vertex g) with the bounds of its control polygon, grown by how far
// the nudges of its ends may move them.
struct SSweepEdge
{
    CBoolPolygon* pRing = nullptr;
    CBoolVertex* v = nullptr;
    CBoolVertex* g = nullptr;
    double dLeft = 0.0;
    double dTop = 0.0;
    double dRight = 0.0;
    double dBottom = 0.0;

    bool IsFinite() const
    {
        return std::isfinite(dLeft) && std::isfinite(dTop) && std::isfinite(dRight) && std::isfinite(dBottom);
    }
};

// A nudge moves a vertex 0.00001 along a straight edge and a parameter step of 0.00001 along a curve
// (at most a few times that step times the curve's size). An edge's ends are nudged along it or along
// its neighbours, so its bounds grow by a margin far above what even many nudges of one end add up to.
constexpr double kMarginAbsolute = 0.001;
constexpr double kMarginOfSize = 0.001;

// The arrays of one search for intersections. They are kept for the next operation on the same thread:
// a large outline's arrays span hundreds of pages, and the system handing them back and faulting them
// in again page by page cost more than filling them. Arrays beyond a bound are given back at once.
// An edge in the order of the sweep, and an edge the sweep has passed the left side of, with what the
// sweep compares kept beside the edge's number so that the scans run through one array.
struct SSweepKey
{
    double dLeft;
    uint32_t nEdge;
};
struct SActiveEdge
{
    double dRight;
    double dTop;
    double dBottom;
    uint32_t nEdge;
};

struct SSweepArrays
{
    std::vector<SSweepEdge> edges[2];
    std::vector<double> size;
    std::vector<SSweepKey> order[2];
    std::vector<SActiveEdge> active[2];
    std::vector<std::pair<uint32_t, uint32_t>> pairs;
    bool bInUse = false;

    static constexpr size_t kKeptBytes = size_t(32) << 20;

    template <typename T>
    static size_t Bytes(const std::vector<T>& v)
    {
        return v.capacity() * sizeof(T);
    }
    size_t Bytes() const
    {
        return Bytes(edges[0]) + Bytes(edges[1]) + Bytes(size) + Bytes(order[0]) + Bytes(order[1]) +
               Bytes(active[0]) + Bytes(active[1]) + Bytes(pairs);
    }
    void Release() { *this = SSweepArrays(); }
};

// The thread's arrays while an operation uses them; a search started while they are in use (none
// does today) gets arrays of its own.
class CSweepArraysLease
{
public:
    CSweepArraysLease()
    {
        SSweepArrays& kept = Kept();
        m_pArrays = kept.bInUse ? &m_own : &kept;
        m_pArrays->bInUse = true;
    }
    ~CSweepArraysLease()
    {
        m_pArrays->bInUse = false;
        if (m_pArrays->Bytes() > SSweepArrays::kKeptBytes)
        {
            m_pArrays->Release();
        }
    }
    CSweepArraysLease(const CSweepArraysLease&) = delete;
    CSweepArraysLease& operator=(const CSweepArraysLease&) = delete;
    SSweepArrays& operator*() const { return *m_pArrays; }

private:
    static SSweepArrays& Kept()
    {
        thread_local SSweepArrays s_arrays;
        return s_arrays;
    }
    SSweepArrays m_own;
    SSweepArrays* m_pArrays;
};

// The input edges of a chain in the order the rings and their vertices come.
void InputEdges(CBoolPolygon* pChain, std::vector<SSweepEdge>& edges, std::vector<double>& size)
{
    edges.clear();
    size_t nVertices = 0;
    for (CBoolPolygon* u = pChain; u; u = u->Next())
    {
        nVertices += size_t(std::max(u->GetCount(), 0));
    }
    edges.reserve(nVertices);
    for (CBoolPolygon* u = pChain; u; u = u->Next())
    {
        const size_t nFirst = edges.size();
        for (CBoolVertex* v = u->First(); v;)
        {
            CBoolVertex* g = SBoolOps::NextInput(*u, v);
            if (!g)
            {
                break;
            }
            SSweepEdge e;
            e.pRing = u;
            e.v = v;
            e.g = g;
            // The bounds of the control polygon: the ends and the edge's control points.
            const SBoolEdgeData data = SBoolOps::ReadEdge(*u, *v);
            e.dLeft = e.dRight = v->pt.x;
            e.dTop = e.dBottom = v->pt.y;
            auto include = [&e](const CDoublePoint& pt)
            {
                e.dLeft = std::min(e.dLeft, pt.x);
                e.dRight = std::max(e.dRight, pt.x);
                e.dTop = std::min(e.dTop, pt.y);
                e.dBottom = std::max(e.dBottom, pt.y);
            };
            for (int i = 0; i < data.nCount; ++i)
            {
                include(data.aControl[i]);
            }
            include(g->pt);
            edges.push_back(e);
            v = g == u->First() ? nullptr : g;
        }
        const size_t n = edges.size() - nFirst;
        size.resize(n);
        for (size_t i = 0; i < n; ++i)
        {
            const SSweepEdge& e = edges[nFirst + i];
            size[i] = std::max(e.dRight - e.dLeft, e.dBottom - e.dTop);
        }
        const bool bClosed = !u->IsOpen();
        for (size_t i = 0; i < n; ++i)
        {
            double dSize = size[i];
            if (i > 0 || bClosed)
            {
                dSize = std::max(dSize, size[(i + n - 1) % n]);
            }
            if (i + 1 < n || bClosed)
            {
                dSize = std::max(dSize, size[(i + 1) % n]);
            }
            const double dMargin = kMarginAbsolute + kMarginOfSize * dSize;
            SSweepEdge& e = edges[nFirst + i];
            e.dLeft -= dMargin;
            e.dTop -= dMargin;
            e.dRight += dMargin;
            e.dBottom += dMargin;
        }
    }
}

// The pairs of an edge of a and an edge of b whose grown bounds meet, by a sweep over the left sides:
// each edge is compared only with the other side's edges still open at its left side. Edges with
// bounds that are not numbers pair with everything. The pairs come sorted, as the all-pairs loop meets
// them, in the arrays' pairs.
void CandidatePairs(SSweepArrays& arrays)
{
    std::vector<std::pair<uint32_t, uint32_t>>& pairs = arrays.pairs;
    pairs.clear();
    for (int s = 0; s < 2; ++s)
    {
        const std::vector<SSweepEdge>& edges = arrays.edges[s];
        std::vector<SSweepKey>& order = arrays.order[s];
        order.clear();
        arrays.active[s].clear();
        order.reserve(edges.size());
        for (uint32_t i = 0; i < edges.size(); ++i)
        {
            if (edges[i].IsFinite())
            {
                order.push_back({edges[i].dLeft, i});
                continue;
            }
            for (uint32_t j = 0; j < arrays.edges[1 - s].size(); ++j)
            {
                pairs.emplace_back(s == 0 ? i : j, s == 0 ? j : i);
            }
        }
        std::sort(order.begin(), order.end(),
                  [](const SSweepKey& x, const SSweepKey& y) { return x.dLeft < y.dLeft; });
    }
    const std::vector<SSweepKey>* order = arrays.order;
    size_t next[2] = {0, 0};
    while (next[0] < order[0].size() || next[1] < order[1].size())
    {
        const int s = next[1] >= order[1].size() || (next[0] < order[0].size() &&
                                                     order[0][next[0]].dLeft <= order[1][next[1]].dLeft)
                          ? 0
                          : 1;
        const uint32_t i = order[s][next[s]++].nEdge;
        const SSweepEdge& e = arrays.edges[s][i];
        std::vector<SActiveEdge>& others = arrays.active[1 - s];
        size_t nKept = 0;
        for (const SActiveEdge& o : others)
        {
            if (o.dRight < e.dLeft)
            {
                continue; // closed for good: every later edge starts further right
            }
            others[nKept++] = o;
            if (o.dTop <= e.dBottom && e.dTop <= o.dBottom)
            {
                pairs.emplace_back(s == 0 ? i : o.nEdge, s == 0 ? o.nEdge : i);
            }
        }
        others.resize(nKept);
        arrays.active[s].push_back({e.dRight, e.dTop, e.dBottom, i});
    }
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
}
} // namespace

void SBoolOps::FindIntersections(CBoolPolygon* p, CBoolPolygon* q)
{
    for (CBoolPolygon* u = p; u; u = u->m_pNext)
    {
        for (CBoolPolygon* a = q; a; a = a->m_pNext)
        {
            if (u->First() && a->First() && IsSameOutline(*u, *a))
            {
                u->m_pPartner = a;
                a->m_pPartner = u;
            }
        }
    }
    // Every edge of p against every edge of q, in ring and vertex order, but only the pairs whose
    // bounds can meet: the others find nothing and nudge nothing. The order matters, since a nudge
    // moves a vertex for the pairs after it.
    const CSweepArraysLease lease;
    SSweepArrays& arrays = *lease;
    InputEdges(p, arrays.edges[0], arrays.size);
    InputEdges(q, arrays.edges[1], arrays.size);
    CandidatePairs(arrays);
    const std::vector<SSweepEdge>& edgesP = arrays.edges[0];
    const std::vector<SSweepEdge>& edgesQ = arrays.edges[1];
    std::vector<double> tP, tQ;
    std::vector<CDoublePoint> pts;
    for (const auto& [iP, iQ] : arrays.pairs)
    {
        const SSweepEdge& ep = edgesP[iP];
        const SSweepEdge& eq = edgesQ[iQ];
        if (eq.pRing == ep.pRing->m_pPartner)
        {
            continue;
        }
        tP.clear();
        tQ.clear();
        pts.clear();
        const int k = IntersectEdges(ep.pRing, ep.v, ep.g, eq.pRing, eq.v, eq.g, tP, tQ, pts);
        for (int i = 0; i < k; ++i)
        {
            CBoolVertex* r = ep.pRing->NewVertex();
            CBoolVertex* s = eq.pRing->NewVertex();
            r->pt = s->pt = pts[size_t(i)];
            r->bIntersection = s->bIntersection = true;
            r->edge = ep.v->edge;
            s->edge = eq.v->edge;
            r->dAlpha = tP[size_t(i)];
            s->dAlpha = tQ[size_t(i)];
            r->pNeighbour = s;
            s->pNeighbour = r;
            InsertIntersection(r, ep.v, ep.g);
            InsertIntersection(s, eq.v, eq.g);
            ++ep.pRing->m_nCount;
            ++eq.pRing->m_nCount;
        }
    }
    // Curves are split where they were crossed, so that every piece keeps its own control points.
    for (CBoolPolygon* chain : {p, q})
    {
        for (CBoolPolygon* r = chain; r; r = r->m_pNext)
        {
            ForEachVertex(
                *r,
                [r](CBoolVertex* u)
                {
                    if (u->bIntersection || u->edge.nCount == 0 || !u->pNext || !u->pNext->bIntersection)
                    {
                        return;
                    }
                    CBoolVertex* g = NextInput(*r, u);
                    if (!g)
                    {
                        return;
                    }
                    if (!u->edge.pSource)
                    {
                        // Without a record to read it back from, the whole curve is kept for Restore.
                        r->m_splitCurves.emplace_back(u, u->edge);
                    }
                    CDoublePointArray curve = ControlPolygon(u->pt, ReadEdge(*r, *u), g->pt);
                    double t0 = 0.0;
                    CBoolVertex* pBefore = u;
                    for (CBoolVertex* w = u->pNext; w != g && w->bIntersection; w = w->pNext)
                    {
                        CDoublePointArray left, right;
                        const double s = IsNearlyEqual(t0, 1.0) ? 1.0 : (w->dAlpha - t0) / (1.0 - t0);
                        curve.SplitAt(left, right, s);
                        for (int i = 0; i < pBefore->edge.nCount; ++i)
                        {
                            pBefore->edge.aControl[i] = left[i + 1];
                        }
                        if (w->pNext != g && w->pNext->bIntersection)
                        {
                            curve = right;
                            t0 = w->dAlpha;
                        }
                        else
                        {
                            for (int i = 0; i < w->edge.nCount; ++i)
                            {
                                w->edge.aControl[i] = right[i + 1];
                            }
                        }
                        pBefore = w;
                    }
                });
        }
    }
}

// ---- Containment ----

bool SBoolOps::ContainsPoint(CBoolPolygon* pChain, CDoublePoint pt)
{
    if (pt.x <= -10000000.0)
    {
        return false;
    }
    // The ray is a lone edge of two vertices that belong to no ring's pool.
    const CBoolPolygon ray;
    CBoolVertex aRay[2];
    aRay[0].pt = CDoublePoint(-10000000.0, pt.y);
    aRay[1].pt = pt;
    aRay[0].pNext = aRay[0].pPrev = &aRay[1];
    aRay[1].pNext = aRay[1].pPrev = &aRay[0];
    CBoolVertex* r0 = &aRay[0];
    CBoolVertex* r1 = &aRay[1];
    int nCount = 0;
    std::vector<double> tP, tQ;
    std::vector<CDoublePoint> pts;
    for (CBoolPolygon* r = pChain; r; r = r->m_pNext)
    {
        ForEachVertex(*r,
                      [&](CBoolVertex* v)
                      {
                          if (v->bIntersection && v->edge.pSource)
                          {
                              return; // the input vertex before it stands for the whole curve
                          }
                          CBoolVertex* g = v->edge.pSource ? NextInput(*r, v) : v->pNext;
                          if (!g)
                          {
                              return;
                          }
                          tP.clear();
                          tQ.clear();
                          pts.clear();
                          nCount += IntersectEdges(&ray, r0, r1, r, v, g, tP, tQ, pts);
                      });
    }
    return (nCount % 2) != 0;
}

// ---- Restoring the operands ----

void SBoolOps::Restore(CBoolPolygon* pChain)
{
    for (CBoolPolygon* r = pChain; r; r = r->m_pNext)
    {
        // The walk goes round a closed ring from an input vertex, which stays; an open ring is walked
        // from its start to its end.
        CBoolVertex* pStart = r->First();
        if (pStart && pStart->pPrev)
        {
            for (CBoolVertex* w = pStart->pNext; pStart->bIntersection && w != r->First(); w = w->pNext)
            {
                pStart = w;
            }
        }
        if (pStart && pStart->pPrev && pStart->bIntersection)
        {
            while (r->First()) // nothing but intersections
            {
                r->RemoveVertex(r->First());
            }
        }
        for (CBoolVertex* v = r->First() ? pStart : nullptr; v;)
        {
            CBoolVertex* pNext = v->pNext;
            if (v->bIntersection)
            {
                r->RemoveVertex(v);
            }
            else
            {
                v->edge = ReadEdge(*r, *v);
            }
            v = pNext == pStart ? nullptr : pNext;
        }
        for (const auto& [v, edge] : r->m_splitCurves)
        {
            v->edge = edge;
        }
        r->m_splitCurves.clear();
        r->m_pPartner = nullptr;
    }
}
