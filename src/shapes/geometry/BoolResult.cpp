#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <vector>

#include "shapes/geometry/BoolOps.h"

// Building the result of an operation from two chains whose intersections are found: each intersection
// is marked with the direction the traversal leaves it in, the rings are traced through the
// intersections, rings without intersections are kept or dropped by containment, and rings that touch
// themselves are split.

namespace
{
bool HasIntersection(const CBoolPolygon& ring)
{
    for (CBoolVertex* v = ring.First(); v;)
    {
        if (v->bIntersection)
        {
            return true;
        }
        v = v->pNext;
        if (v == ring.First())
        {
            break;
        }
    }
    return false;
}

// The chain a + b, either of which may be empty (a first ring without vertex), which is then freed.
CBoolPolygon* Concatenate(CBoolPolygon* a, CBoolPolygon* b)
{
    if (!a || !a->First())
    {
        delete a;
        return b;
    }
    if (!b || !b->First())
    {
        delete b;
        return a;
    }
    a->AppendChain(b);
    return a;
}

// A chain built by appending at its end, which it keeps track of.
class CChainBuilder
{
public:
    CBoolPolygon* Get() const { return m_pFirst; }
    void Append(CBoolPolygon* pChain)
    {
        if (!m_pFirst)
        {
            m_pFirst = pChain;
        }
        else
        {
            m_pLast->AppendChain(pChain);
        }
        m_pLast = pChain;
        while (m_pLast->Next())
        {
            m_pLast = m_pLast->Next();
        }
    }

private:
    CBoolPolygon* m_pFirst = nullptr;
    CBoolPolygon* m_pLast = nullptr;
};

// Flips the direction at each intersection of a ring, starting with the given one.
void MarkRing(CBoolPolygon& ring, bool bValue)
{
    for (CBoolVertex* v = ring.First(); v;)
    {
        if (v->bIntersection)
        {
            v->bForward = bValue;
            v->bVisited = false;
            bValue = !bValue;
        }
        v = v->pNext;
        if (v == ring.First())
        {
            break;
        }
    }
}

// A copy of a vertex for an output ring, with the edge data of the way it is left.
void AppendCopy(CBoolPolygon& out, const CBoolVertex& v, bool bForward)
{
    CBoolVertex* c = out.AppendVertex(v.pt, v.nVertexType);
    c->bIntersection = v.bIntersection;
    if (bForward)
    {
        c->edge = v.edge;
    }
    else if (v.pPrev)
    {
        c->edge = v.pPrev->edge.Reversed();
    }
    c->edge.pSource = nullptr;
}

// Traces one output ring from an unvisited intersection of ring R.
CBoolPolygon* Trace(CBoolVertex* pStart, bool bRingOpen, bool bGroup, size_t nLimit,
                    const std::shared_ptr<CBoolVertexPool>& pPool)
{
    auto* pOut = new CBoolPolygon(pPool);
    pOut->SetStartsGroup(bGroup);
    CBoolVertex* pCur = pStart;
    size_t nAppended = 0;
    for (;;)
    {
        pCur->SetVisited();
        const bool bForward = pCur->bForward;
        CBoolVertex* v = pCur;
        for (;;)
        {
            AppendCopy(*pOut, *v, bForward);
            CBoolVertex* pNext = bForward ? v->pNext : v->pPrev;
            if (!pNext || ++nAppended > nLimit)
            {
                pOut->MakeOpen(); // the walk ran off the end of an open outline
                return pOut;
            }
            v = pNext;
            if (v->bIntersection && (!v->bVisited || v == pStart || v->pNeighbour == pStart))
            {
                break;
            }
        }
        if (v == pStart || v->pNeighbour == pStart)
        {
            return pOut; // back at the first source vertex: closed
        }
        if (bRingOpen)
        {
            CBoolVertex* c = pOut->AppendVertex(v->pt, v->nVertexType);
            c->bIntersection = true;
            v->SetVisited();
            pOut->MakeOpen();
            return pOut;
        }
        if (!v->pNeighbour)
        {
            pOut->MakeOpen();
            return pOut;
        }
        pCur = v->pNeighbour;
        if (pCur == pStart)
        {
            return pOut;
        }
    }
}

// The unvisited intersections of a ring in turn: from its second vertex on, the first last. Tracing
// only ever marks vertices visited, so each search goes on from where the last one stopped.
class CUnvisitedScan
{
public:
    explicit CUnvisitedScan(const CBoolPolygon& ring)
        : m_pFirst(ring.First())
        , m_pNext(m_pFirst ? m_pFirst->pNext : nullptr)
    {
    }

    CBoolVertex* Next()
    {
        if (!m_pFirst)
        {
            return nullptr;
        }
        for (; m_pNext && m_pNext != m_pFirst; m_pNext = m_pNext->pNext)
        {
            if (m_pNext->bIntersection && !m_pNext->bVisited)
            {
                return m_pNext;
            }
        }
        return (m_pFirst->bIntersection && !m_pFirst->bVisited) ? m_pFirst : nullptr;
    }

private:
    CBoolVertex* m_pFirst;
    CBoolVertex* m_pNext;
};

int CountVertices(const CBoolPolygon& ring)
{
    int n = 0;
    for (CBoolVertex* v = ring.First(); v;)
    {
        ++n;
        v = v->pNext;
        if (v == ring.First())
        {
            break;
        }
    }
    return n;
}
} // namespace

// ---- Touching vertices ----

namespace
{
bool IsDegenerateLoop(CBoolVertex* pLoop, int nCount)
{
    if (nCount == 1)
    {
        const SBoolEdgeData& e = pLoop->edge;
        if (e.nCount < 2)
        {
            return true;
        }
        const double d = e.aControl[0].GetLineDistanceSquared(pLoop->pt, e.aControl[1]);
        return d <= 0.0001;
    }
    if (nCount == 2)
    {
        const SBoolEdgeData& a = pLoop->edge;
        const SBoolEdgeData& b = pLoop->pNext->edge;
        if (a.nCount == 0 && b.nCount == 0)
        {
            return true;
        }
        if (a.nCount == b.nCount)
        {
            const SBoolEdgeData r = b.Reversed();
            for (int i = 0; i < a.nCount; ++i)
            {
                if (a.aControl[i].GetDistance(r.aControl[i]) >= 0.01)
                {
                    return false;
                }
            }
            return true;
        }
    }
    return false;
}
} // namespace

// Which vertices of a ring touch earlier ones. The vertices do not move while a ring is split, so the
// pairs closer than the touching distance are found once, from the vertices sorted by cells twice that
// distance wide (a pair can only lie in the same or in neighbouring cells); most vertices touch nothing
// and are not looked at again. The walk then passes the vertices in ring order and cuts loops of passed
// vertices out of the ring; a vertex cut out no longer counts.
class CTouchGrid
{
public:
    static constexpr double kTouch = 0.01;
    static constexpr size_t kNone = SIZE_MAX;

    explicit CTouchGrid(const CBoolPolygon& ring)
    {
        for (CBoolVertex* v = ring.First(); v;)
        {
            m_vertices.push_back(v);
            v = v->pNext;
            if (v == ring.First())
            {
                break;
            }
        }
        FindTouchingPairs();
    }

    CBoolVertex* Vertex(size_t n) const { return m_vertices[n]; }
    // The walk's vertex: the one after the last vertex passed or cut out, or null at the end of the ring.
    CBoolVertex* Current() const { return m_nCurrent < m_vertices.size() ? m_vertices[m_nCurrent] : nullptr; }
    // The walk goes on past the current vertex, which stays in the ring.
    void Pass() { ++m_nCurrent; }

    // The earliest vertex before the current one and still in the ring that the current one touches.
    size_t FirstTouching()
    {
        // The walk only goes forwards, and so does its place among the touching vertices.
        while (m_nTouching < m_touching.size() && m_touching[m_nTouching].nIndex < m_nCurrent)
        {
            ++m_nTouching;
        }
        if (m_nTouching == m_touching.size() || m_touching[m_nTouching].nIndex != m_nCurrent)
        {
            return kNone;
        }
        const auto it = m_touching.begin() + ptrdiff_t(m_nTouching);
        for (uint32_t i = it->nFirst; i < it->nEnd; ++i)
        {
            if (!m_bCut[m_earlier[i]])
            {
                return m_earlier[i];
            }
        }
        return kNone;
    }

    // The current vertex closed a loop from an earlier one: the vertices after that one up to the current
    // one have left the ring, and the walk goes on after the current vertex.
    void CutLoop(size_t nTouched)
    {
        // Only vertices that others touch are ever asked about; those cut before are skipped.
        size_t k =
            Alive(size_t(std::upper_bound(m_touched.begin(), m_touched.end(), nTouched) - m_touched.begin()));
        while (k < m_touched.size() && m_touched[k] <= m_nCurrent)
        {
            m_bCut[m_touched[k]] = true;
            m_nextAlive[k] = k + 1;
            k = Alive(k + 1);
        }
        ++m_nCurrent;
    }

private:
    struct STouching
    {
        uint32_t nIndex; // a vertex that touches earlier ones
        uint32_t nFirst; // the earlier ones it touches: m_earlier[nFirst, nEnd), in ring order
        uint32_t nEnd;
    };

    // Far points share the outermost cells, where they are still compared one by one.
    static int64_t Cell(double d)
    {
        return static_cast<int64_t>(std::clamp(std::floor(d / (2 * kTouch)), -1.0e15, 1.0e15));
    }

    // The first position of m_touched from k on whose vertex was not cut out.
    size_t Alive(size_t k)
    {
        size_t r = k;
        while (r < m_nextAlive.size() && m_nextAlive[r] != r)
        {
            r = m_nextAlive[r];
        }
        while (k != r) // shorten the path for the next search
        {
            const size_t n = m_nextAlive[k];
            m_nextAlive[k] = r;
            k = n;
        }
        return r;
    }

    void FindTouchingPairs()
    {
        struct SCellEntry
        {
            int64_t cx;
            int64_t cy;
            uint32_t n;
            bool operator<(const SCellEntry& o) const
            {
                return std::tie(cx, cy, n) < std::tie(o.cx, o.cy, o.n);
            }
        };
        std::vector<SCellEntry> cells;
        cells.reserve(m_vertices.size());
        for (uint32_t i = 0; i < m_vertices.size(); ++i)
        {
            const CDoublePoint& pt = m_vertices[i]->pt;
            if (std::isfinite(pt.x) && std::isfinite(pt.y)) // no distance to other points is small
            {
                cells.push_back({Cell(pt.x), Cell(pt.y), i});
            }
        }
        std::sort(cells.begin(), cells.end());
        std::vector<std::pair<uint32_t, uint32_t>> pairs; // (later, earlier) in ring order
        auto test = [&](const SCellEntry& a, const SCellEntry& b)
        {
            if (m_vertices[a.n]->pt.GetDistance(m_vertices[b.n]->pt) < kTouch)
            {
                pairs.emplace_back(std::max(a.n, b.n), std::min(a.n, b.n));
            }
        };
        size_t k = 0; // in the next column, the first entry not below the row under the current one
        for (size_t i = 0; i < cells.size(); ++i)
        {
            const SCellEntry& a = cells[i];
            // The rest of this cell and the cell above it.
            for (size_t j = i + 1; j < cells.size() && cells[j].cx == a.cx && cells[j].cy <= a.cy + 1; ++j)
            {
                test(a, cells[j]);
            }
            // The three neighbouring cells of the next column.
            k = std::max(k, i + 1);
            while (k < cells.size() &&
                   (cells[k].cx < a.cx + 1 || (cells[k].cx == a.cx + 1 && cells[k].cy < a.cy - 1)))
            {
                ++k;
            }
            for (size_t j = k; j < cells.size() && cells[j].cx == a.cx + 1 && cells[j].cy <= a.cy + 1; ++j)
            {
                test(a, cells[j]);
            }
        }
        std::sort(pairs.begin(), pairs.end());
        for (size_t i = 0; i < pairs.size();)
        {
            STouching t{pairs[i].first, uint32_t(m_earlier.size()), 0};
            for (; i < pairs.size() && pairs[i].first == t.nIndex; ++i)
            {
                m_earlier.push_back(pairs[i].second);
                m_touched.push_back(pairs[i].second);
            }
            t.nEnd = uint32_t(m_earlier.size());
            m_touching.push_back(t);
        }
        std::sort(m_touched.begin(), m_touched.end());
        m_touched.erase(std::unique(m_touched.begin(), m_touched.end()), m_touched.end());
        m_nextAlive.resize(m_touched.size());
        for (size_t i = 0; i < m_nextAlive.size(); ++i)
        {
            m_nextAlive[i] = i;
        }
        m_bCut.assign(m_touching.empty() ? 0 : m_vertices.size(), false);
    }

    std::vector<CBoolVertex*> m_vertices; // in ring order
    std::vector<STouching> m_touching;    // by vertex
    std::vector<uint32_t> m_earlier;
    std::vector<uint32_t> m_touched; // the vertices others touch, in ring order
    std::vector<size_t> m_nextAlive; // per position of m_touched: itself, or a later position to look at
    std::vector<bool> m_bCut;
    size_t m_nCurrent = 1;
    size_t m_nTouching = 0; // the first of m_touching not behind the walk
};

struct SBoolTouching
{
    // Cuts the loops of a ring that returns to one of its earlier vertices out into rings of their own.
    static void Split(CBoolPolygon* pRing, bool bGroup)
    {
        if (!pRing->First() || pRing->IsOpen())
        {
            return;
        }
        Recount(*pRing);
        CTouchGrid touching(*pRing);
        for (CBoolVertex* p = touching.Current(); p; p = touching.Current())
        {
            const size_t nTouched = touching.FirstTouching();
            if (nTouched == CTouchGrid::kNone)
            {
                touching.Pass();
                continue;
            }
            // The loop r -> ... -> p leaves the ring: r continues with p's outgoing edge, and p closes the
            // loop with r's former outgoing edge.
            CBoolVertex* r = touching.Vertex(nTouched);
            CBoolVertex* pAfterP = p->pNext;
            CBoolVertex* pAfterR = r->pNext;
            const SBoolEdgeData edgeR = r->edge;
            r->edge = p->edge;
            r->pNext = pAfterP;
            pAfterP->pPrev = r;
            p->edge = edgeR;
            p->pNext = pAfterR;
            pAfterR->pPrev = p;
            auto* pLoop = new CBoolPolygon(pRing->GetPool());
            pLoop->SetStartsGroup(bGroup);
            Adopt(*pLoop, p);
            pRing->m_nCount -= pLoop->m_nCount;
            touching.CutLoop(nTouched);
            if (IsDegenerateLoop(p, pLoop->GetCount()))
            {
                delete pLoop;
            }
            else
            {
                pLoop->AppendChain(pRing->DetachNext());
                pRing->AppendChain(pLoop);
            }
        }
    }

    static void Adopt(CBoolPolygon& ring, CBoolVertex* pFirst)
    {
        ring.m_pFirst = pFirst;
        Recount(ring);
    }

    static void Recount(CBoolPolygon& ring) { ring.m_nCount = CountVertices(ring); }
};

// ---- The pieces of a cut ----

namespace
{
// A point on the first edge of a ring, halfway along it.
CDoublePoint PointOnRing(const CBoolPolygon& ring)
{
    const CBoolVertex* v = ring.First();
    if (!v->pNext)
    {
        return v->pt;
    }
    const CDoublePoint& a = v->pt;
    const CDoublePoint& b = v->pNext->pt;
    const SBoolEdgeData& e = v->edge;
    switch (e.nCount)
    {
    case 1:
        return a * 0.25 + e.aControl[0] * 0.5 + b * 0.25;
    case 2:
        return a * 0.125 + e.aControl[0] * 0.375 + e.aControl[1] * 0.375 + b * 0.125;
    default:
        return (a + b) * 0.5;
    }
}

// The rings of a chain, taken apart; rings that enclose nothing are freed: rings without vertices,
// open ones (the knife's stroke where it cuts no outline), a lone vertex where the knife met an edge
// at one of its own vertices, or two vertices joined both ways by straight edges.
std::vector<CBoolPolygon*> TakeRings(CBoolPolygon* pChain)
{
    std::vector<CBoolPolygon*> rings;
    for (CBoolPolygon* r = pChain; r;)
    {
        CBoolPolygon* pNext = r->DetachNext();
        if (!r->First() || r->IsOpen() || (r->GetCount() <= 2 && IsDegenerateLoop(r->First(), r->GetCount())))
        {
            delete r;
        }
        else
        {
            rings.push_back(r);
        }
        r = pNext;
    }
    return rings;
}

// Whether a ring the knife crossed (one with intersections) among the rings encloses the point.
bool InsideCrossedRing(const std::vector<CBoolPolygon*>& rings, const CDoublePoint& pt)
{
    for (CBoolPolygon* r : rings)
    {
        if (!r->IsOpen() && HasIntersection(*r) && r->ContainsPoint(pt))
        {
            return true;
        }
    }
    return false;
}

// The rings of one side of a cut grouped into its pieces: each outer ring starts a group of its
// own, followed by the holes whose innermost enclosing ring it is.
CBoolPolygon* GroupIntoPieces(std::vector<CBoolPolygon*>& rings)
{
    const size_t n = rings.size();
    std::vector<int> depth(n, 0);
    std::vector<std::vector<bool>> inside(n, std::vector<bool>(n, false)); // ring i lies in ring j
    for (size_t i = 0; i < n; ++i)
    {
        if (!rings[i]->First() || rings[i]->IsOpen())
        {
            continue;
        }
        const CDoublePoint probe = PointOnRing(*rings[i]);
        for (size_t j = 0; j < n; ++j)
        {
            if (j != i && rings[j]->First() && !rings[j]->IsOpen() && rings[j]->ContainsPoint(probe))
            {
                inside[i][j] = true;
                ++depth[i];
            }
        }
    }
    // A hole belongs to the enclosing outer ring one level up.
    std::vector<int> owner(n, -1);
    for (size_t i = 0; i < n; ++i)
    {
        for (size_t j = 0; j < n && depth[i] % 2 == 1; ++j)
        {
            if (inside[i][j] && depth[j] == depth[i] - 1)
            {
                owner[i] = int(j);
            }
        }
    }
    CChainBuilder out;
    for (size_t i = 0; i < n; ++i)
    {
        if (owner[i] >= 0)
        {
            continue;
        }
        rings[i]->SetStartsGroup(true);
        out.Append(rings[i]);
        for (size_t k = 0; k < n; ++k)
        {
            if (owner[k] == int(i))
            {
                rings[k]->SetStartsGroup(false);
                out.Append(rings[k]);
            }
        }
    }
    return out.Get();
}
} // namespace

// ---- The result ----

CBoolPolygon* SBoolOps::BuildResult(CBoolPolygon* p, CBoolPolygon* q, int nOp, bool bGroup,
                                    const std::shared_ptr<CBoolVertexPool>& pPool)
{
    if (nOp < 0 || nOp > 7)
    {
        return new CBoolPolygon;
    }
    if (nOp == BOOL_EXCLUDE_OVERLAPS)
    {
        CBoolPolygon* a = BuildResult(p, q, BOOL_SUBTRACT, false, pPool);
        return Concatenate(a, BuildResult(q, p, BOOL_SUBTRACT, false, pPool));
    }
    if (nOp == BOOL_SLICE)
    {
        CBoolPolygon* a = BuildResult(p, q, BOOL_INTERSECT, true, pPool);
        a->SetStartsGroup(true);
        p->SetStartsGroup(true);
        q->SetStartsGroup(true);
        CBoolPolygon* b = BuildResult(p, q, BOOL_SUBTRACT, true, pPool);
        b->SetStartsGroup(true);
        CBoolPolygon* c = BuildResult(q, p, BOOL_SUBTRACT, true, pPool);
        c->SetStartsGroup(true);
        return Concatenate(Concatenate(a, b), c);
    }
    if (nOp == BOOL_CUT)
    {
        // Each side of the knife may fall into several pieces: each becomes a group of its own.
        std::vector<CBoolPolygon*> sideA = TakeRings(BuildResult(p, q, BOOL_CUT_SIDE_A, false, pPool));
        std::vector<CBoolPolygon*> sideB = TakeRings(BuildResult(p, q, BOOL_CUT_SIDE_B, false, pPool));
        // The rings the knife did not cross were all kept on side A; those lying in a piece of side B
        // (holes, islands in holes) belong there.
        std::vector<CBoolPolygon*> keptA;
        for (CBoolPolygon* r : sideA)
        {
            const bool bMove = !HasIntersection(*r) && !r->IsOpen() &&
                               InsideCrossedRing(sideB, PointOnRing(*r)) &&
                               !InsideCrossedRing(sideA, PointOnRing(*r));
            (bMove ? sideB : keptA).push_back(r);
        }
        CChainBuilder out;
        for (std::vector<CBoolPolygon*>* pSide : {&keptA, &sideB})
        {
            if (!pSide->empty())
            {
                out.Append(GroupIntoPieces(*pSide));
            }
        }
        return out.Get() ? out.Get() : new CBoolPolygon;
    }
    const bool k = !(nOp == BOOL_UNION || nOp == BOOL_SUBTRACT);
    const bool l = nOp != BOOL_UNION;
    for (CBoolPolygon* r = p; r; r = r->m_pNext)
    {
        if (!r->First())
        {
            continue;
        }
        const bool bStart = nOp == BOOL_CUT_SIDE_A   ? !k
                            : nOp == BOOL_CUT_SIDE_B ? k
                                                     : (ContainsPoint(q, r->First()->pt) ? !k : k);
        MarkRing(*r, bStart);
    }
    const bool bFirstClosed = p->First() && !p->IsOpen();
    for (CBoolPolygon* s = q; s; s = s->m_pNext)
    {
        if (!s->First())
        {
            continue;
        }
        const bool bInside = ContainsPoint(p, s->First()->pt);
        MarkRing(*s, l == !bInside);
        if (s->IsOpen() && bFirstClosed)
        {
            // An open path across a closed shape: its ends lie outside, so its first and last pieces are
            // not part of any output ring.
            CBoolVertex* pFirstX = nullptr;
            CBoolVertex* pLastX = nullptr;
            for (CBoolVertex* v = s->First(); v; v = v->pNext)
            {
                if (v->bIntersection)
                {
                    pFirstX = pFirstX ? pFirstX : v;
                    pLastX = v;
                }
            }
            if (pFirstX && !pFirstX->bForward)
            {
                pFirstX->SetVisited();
            }
            if (pLastX && !pLastX->bVisited && pLastX->bForward)
            {
                pLastX->SetVisited();
            }
        }
    }
    size_t nLimit = 16;
    for (CBoolPolygon* r : {p, q})
    {
        for (; r; r = r->m_pNext)
        {
            nLimit += size_t(CountVertices(*r)) * 2;
        }
    }
    CChainBuilder result;
    auto add = [&result](CBoolPolygon* pRing) { result.Append(pRing); };
    for (CBoolPolygon* r = p; r && r->First(); r = r->m_pNext)
    {
        if (!HasIntersection(*r))
        {
            bool bKeep = false;
            switch (nOp)
            {
            case BOOL_UNION:
            case BOOL_CUT_SIDE_A:
                bKeep = true;
                break;
            case BOOL_SUBTRACT:
                bKeep = !ContainsPoint(q, r->First()->pt);
                break;
            case BOOL_INTERSECT:
                bKeep = r->m_pPartner || (ContainsPoint(q, r->First()->pt) &&
                                          !(q->First() && ContainsPoint(r, q->First()->pt)));
                break;
            default:
                bKeep = r->m_pPartner != nullptr;
                break;
            }
            if (bKeep)
            {
                CBoolPolygon* c = r->Copy(pPool);
                c->m_pKeep.reset();
                add(c);
            }
            continue;
        }
        CUnvisitedScan unvisited(*r);
        for (CBoolVertex* pStart = unvisited.Next(); pStart; pStart = unvisited.Next())
        {
            add(Trace(pStart, r->IsOpen(), bGroup, nLimit, pPool));
        }
    }
    for (CBoolPolygon* s = q; s && s->First(); s = s->m_pNext)
    {
        if (s->m_pPartner || HasIntersection(*s))
        {
            continue;
        }
        const bool c = ContainsPoint(p, s->First()->pt);
        if ((nOp == BOOL_UNION && !c) || (nOp != BOOL_UNION && c))
        {
            CBoolPolygon* pCopy = s->Copy(pPool);
            pCopy->m_pKeep.reset();
            if (result.Get())
            {
                pCopy->SetStartsGroup(false);
            }
            add(pCopy);
        }
    }
    // Empty rings go; for every operation but the union, rings that touch themselves are split.
    CChainBuilder clean;
    for (CBoolPolygon* r = result.Get(); r;)
    {
        CBoolPolygon* pNext = r->DetachNext();
        if (!r->First())
        {
            delete r;
        }
        else
        {
            clean.Append(r);
        }
        r = pNext;
    }
    CBoolPolygon* pClean = clean.Get();
    if (nOp != BOOL_UNION)
    {
        for (CBoolPolygon* r = pClean; r; r = r->m_pNext)
        {
            SBoolTouching::Split(r, bGroup);
        }
    }
    return pClean ? pClean : new CBoolPolygon;
}
