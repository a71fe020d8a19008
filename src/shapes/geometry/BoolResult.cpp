#include <algorithm>
#include <cmath>
#include <unordered_map>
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
CBoolPolygon* Trace(CBoolVertex* pStart, bool bRingOpen, bool bGroup, size_t nLimit)
{
    auto* pOut = new CBoolPolygon;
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

// The vertices of a ring passed so far, in cells twice the touching distance wide, for the first one
// (in ring order) that a vertex touches. Vertices cut out of the ring are marked and skipped.
class CTouchGrid
{
public:
    static constexpr double kTouch = 0.01;

    explicit CTouchGrid(const CBoolPolygon& ring)
    {
        size_t n = 0;
        for (CBoolVertex* v = ring.First(); v;)
        {
            m_order.emplace(v, n++);
            v = v->pNext;
            if (v == ring.First())
            {
                break;
            }
        }
        m_removed.assign(n, false);
    }

    void Add(CBoolVertex* v)
    {
        if (std::isfinite(v->pt.x) && std::isfinite(v->pt.y))
        {
            m_cells[Key(Cell(v->pt.x), Cell(v->pt.y))].push_back({v, m_order.at(v)});
        }
    }

    // Marks the vertices of a ring cut out of the ring as gone.
    void Remove(const CBoolPolygon& loop)
    {
        for (CBoolVertex* v = loop.First(); v;)
        {
            m_removed[m_order.at(v)] = true;
            v = v->pNext;
            if (v == loop.First())
            {
                break;
            }
        }
    }

    // The earliest passed vertex closer than the touching distance to the point, or null.
    CBoolVertex* FirstTouching(const CDoublePoint& pt) const
    {
        if (!std::isfinite(pt.x) || !std::isfinite(pt.y))
        {
            return nullptr; // no distance to such a point is below the touching distance
        }
        const int64_t cx = Cell(pt.x);
        const int64_t cy = Cell(pt.y);
        const SEntry* pBest = nullptr;
        for (int64_t y = cy - 1; y <= cy + 1; ++y)
        {
            for (int64_t x = cx - 1; x <= cx + 1; ++x)
            {
                const auto it = m_cells.find(Key(x, y));
                if (it == m_cells.end())
                {
                    continue;
                }
                for (const SEntry& e : it->second)
                {
                    if (!m_removed[e.nOrder] && (!pBest || e.nOrder < pBest->nOrder) &&
                        e.v->pt.GetDistance(pt) < kTouch)
                    {
                        pBest = &e;
                    }
                }
            }
        }
        return pBest ? pBest->v : nullptr;
    }

private:
    struct SEntry
    {
        CBoolVertex* v;
        size_t nOrder;
    };

    // Far points share the outermost cells, where they are still compared one by one.
    static int64_t Cell(double d)
    {
        return static_cast<int64_t>(std::clamp(std::floor(d / (2 * kTouch)), -1.0e15, 1.0e15));
    }
    static std::pair<int64_t, int64_t> Key(int64_t x, int64_t y) { return {x, y}; }

    struct SKeyHash
    {
        size_t operator()(const std::pair<int64_t, int64_t>& k) const
        {
            return std::hash<uint64_t>()(static_cast<uint64_t>(k.first) * 1000003u ^
                                         static_cast<uint64_t>(k.second));
        }
    };

    std::unordered_map<const CBoolVertex*, size_t> m_order;
    std::vector<bool> m_removed;
    std::unordered_map<std::pair<int64_t, int64_t>, std::vector<SEntry>, SKeyHash> m_cells;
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
        CBoolVertex* pFirst = pRing->First();
        Recount(*pRing);
        CTouchGrid passed(*pRing);
        passed.Add(pFirst);
        for (CBoolVertex* p = pFirst->pNext; p && p != pRing->First();)
        {
            CBoolVertex* r = passed.FirstTouching(p->pt);
            if (!r)
            {
                passed.Add(p);
                p = p->pNext;
                continue;
            }
            // The loop r -> ... -> p leaves the ring: r continues with p's outgoing edge, and p closes the
            // loop with r's former outgoing edge.
            CBoolVertex* pAfterP = p->pNext;
            CBoolVertex* pAfterR = r->pNext;
            const SBoolEdgeData edgeR = r->edge;
            r->edge = p->edge;
            r->pNext = pAfterP;
            pAfterP->pPrev = r;
            p->edge = edgeR;
            p->pNext = pAfterR;
            pAfterR->pPrev = p;
            auto* pLoop = new CBoolPolygon;
            pLoop->SetStartsGroup(bGroup);
            Adopt(*pLoop, p);
            pRing->m_nCount -= pLoop->m_nCount;
            passed.Remove(*pLoop);
            if (IsDegenerateLoop(p, pLoop->GetCount()))
            {
                delete pLoop;
            }
            else
            {
                pLoop->AppendChain(pRing->DetachNext());
                pRing->AppendChain(pLoop);
            }
            p = pAfterP;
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

CBoolPolygon* SBoolOps::BuildResult(CBoolPolygon* p, CBoolPolygon* q, int nOp, bool bGroup)
{
    if (nOp < 0 || nOp > 7)
    {
        return new CBoolPolygon;
    }
    if (nOp == BOOL_EXCLUDE_OVERLAPS)
    {
        CBoolPolygon* a = BuildResult(p, q, BOOL_SUBTRACT, false);
        return Concatenate(a, BuildResult(q, p, BOOL_SUBTRACT, false));
    }
    if (nOp == BOOL_SLICE)
    {
        CBoolPolygon* a = BuildResult(p, q, BOOL_INTERSECT, true);
        a->SetStartsGroup(true);
        p->SetStartsGroup(true);
        q->SetStartsGroup(true);
        CBoolPolygon* b = BuildResult(p, q, BOOL_SUBTRACT, true);
        b->SetStartsGroup(true);
        CBoolPolygon* c = BuildResult(q, p, BOOL_SUBTRACT, true);
        c->SetStartsGroup(true);
        return Concatenate(Concatenate(a, b), c);
    }
    if (nOp == BOOL_CUT)
    {
        // Each side of the knife may fall into several pieces: each becomes a group of its own.
        std::vector<CBoolPolygon*> sideA = TakeRings(BuildResult(p, q, BOOL_CUT_SIDE_A, false));
        std::vector<CBoolPolygon*> sideB = TakeRings(BuildResult(p, q, BOOL_CUT_SIDE_B, false));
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
                CBoolPolygon* c = r->Copy();
                c->m_pKeep.reset();
                add(c);
            }
            continue;
        }
        CUnvisitedScan unvisited(*r);
        for (CBoolVertex* pStart = unvisited.Next(); pStart; pStart = unvisited.Next())
        {
            add(Trace(pStart, r->IsOpen(), bGroup, nLimit));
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
            CBoolPolygon* pCopy = s->Copy();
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
