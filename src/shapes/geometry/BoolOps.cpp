#include "shapes/geometry/BoolOps.h"

#include <algorithm>
#include <cmath>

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

// Moves a vertex a tiny way along its edge so that an intersection no longer falls on it exactly.
void MoveAlong(CBoolVertex* pMoved, const CDoublePointArray& curve, bool bAtStart,
               const CDoublePoint& towards)
{
    if (curve.GetSize() > 2)
    {
        pMoved->pt = curve.GetPointAt(bAtStart ? kNudge : 1.0 - kNudge);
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
    const CDoublePointArray cp = ControlPolygon(v->pt, ev, g->pt);
    const CDoublePointArray cq = ControlPolygon(b->pt, eb, e->pt);
    const CDoubleRect bp = cp.GetBounds();
    const CDoubleRect bq = cq.GetBounds();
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
    if (ev.nCount > 0 || eb.nCount > 0)
    {
        std::vector<double> ta, tb;
        CDoublePointArray pa, pb;
        const int n = cp.Intersect(cq, ta, tb, pa, pb, false);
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
    std::vector<double> tP, tQ;
    std::vector<CDoublePoint> pts;
    for (CBoolPolygon* u = p; u; u = u->m_pNext)
    {
        for (CBoolVertex* v = u->First(); v;)
        {
            CBoolVertex* g = NextInput(*u, v);
            if (!g)
            {
                break;
            }
            for (CBoolPolygon* a = q; a; a = a->m_pNext)
            {
                if (a == u->m_pPartner)
                {
                    continue;
                }
                for (CBoolVertex* b = a->First(); b;)
                {
                    CBoolVertex* e = NextInput(*a, b);
                    if (!e)
                    {
                        break;
                    }
                    tP.clear();
                    tQ.clear();
                    pts.clear();
                    const int k = IntersectEdges(u, v, g, a, b, e, tP, tQ, pts);
                    for (int i = 0; i < k; ++i)
                    {
                        auto* r = new CBoolVertex;
                        auto* s = new CBoolVertex;
                        r->pt = s->pt = pts[size_t(i)];
                        r->bIntersection = s->bIntersection = true;
                        r->edge = v->edge;
                        s->edge = b->edge;
                        r->dAlpha = tP[size_t(i)];
                        s->dAlpha = tQ[size_t(i)];
                        r->pNeighbour = s;
                        s->pNeighbour = r;
                        InsertIntersection(r, v, g);
                        InsertIntersection(s, b, e);
                        ++u->m_nCount;
                        ++a->m_nCount;
                    }
                    b = e == a->First() ? nullptr : e;
                }
            }
            v = g == u->First() ? nullptr : g;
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
                        u->saved = u->edge;
                        u->bSaved = true;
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
    CBoolPolygon ray;
    CBoolVertex* r0 = ray.AppendVertex(CDoublePoint(-10000000.0, pt.y), 0);
    CBoolVertex* r1 = ray.AppendVertex(pt, 0);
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
        std::vector<CBoolVertex*> all;
        ForEachVertex(*r, [&all](CBoolVertex* v) { all.push_back(v); });
        for (CBoolVertex* v : all)
        {
            if (v->bIntersection)
            {
                r->RemoveVertex(v);
                continue;
            }
            if (v->bSaved)
            {
                v->edge = v->saved;
                v->bSaved = false;
            }
            v->edge = ReadEdge(*r, *v);
        }
        r->m_pPartner = nullptr;
    }
}
