#include <algorithm>

#include "shapes/geometry/CDT.h"

// Constraint insertion by the corridor method: the triangles that the segment crosses are removed,
// and the two cavities on either side of it are re-triangulated with the segment as their base.

namespace
{
constexpr int kMaxSplitDepth = 1 << 16;
} // namespace

int CCDT::InsertConstraint(int x0, int y0, int x1, int y1, uint32_t nLineId, uint32_t nFill0, uint32_t nFill1,
                           int nPoints, const QPoint* pPoints)
{
    const QPoint a(x0, y0);
    const QPoint b(x1, y1);
    if (a == b)
    {
        return 0;
    }
    if (!InsertPoint(x0, y0))
    {
        return 0;
    }
    bool bExisting = false;
    CPolygon* pAtB = PlacePoint(x1, y1, bExisting);
    if (!pAtB)
    {
        return 0;
    }
    SSegmentAttributes attr{nLineId, nFill0, nFill1, {}};
    if (pPoints && nPoints > 0)
    {
        attr.aPoints.assign(pPoints, pPoints + nPoints);
    }
    // Where b was a vertex already, locating it again would walk the same way through the same cells
    // to the one its insertion found and turned: the wedge search starts there instead. Most outlines
    // are closed, so every end but the first is a vertex already.
    return InsertSegment(a, b, attr, 0, bExisting ? pAtB : nullptr);
}

bool CCDT::FindWedge(const QPoint& b, const QPoint& a, CPolygon*& pCell, int& nIndex, CPolygon* pAtB)
{
    if (pAtB)
    {
        pCell = pAtB;
        nIndex = 0;
    }
    else
    {
        int nResult = 0;
        pCell = LocatePoint(b, nResult, nIndex);
        if (!pCell || nResult != 2)
        {
            return false;
        }
    }
    // Turn about b through the cells that share it, first across the edge leaving b, then, when the
    // frame stops the turn, the other way round from the start.
    CPolygon* const pStart = pCell;
    const int nStart = nIndex;
    for (int nDirection = 0; nDirection < 2; ++nDirection)
    {
        pCell = pStart;
        nIndex = nStart;
        for (size_t nStep = 0; nStep <= m_aCells.size(); ++nStep)
        {
            const QPoint& u = pCell->GetVertex(pCell->Next(nIndex));
            const QPoint& w = pCell->GetVertex(pCell->Prev(nIndex));
            if (OrientSign(a, b, u) >= 0 && OrientSign(a, w, b) >= 0)
            {
                return true;
            }
            const SCellEdge& e = pCell->GetEdge(nDirection == 0 ? nIndex : pCell->Prev(nIndex));
            if (!e.pNeighbour)
            {
                break;
            }
            CPolygon* pNext = e.pNeighbour;
            nIndex = nDirection == 0 ? pNext->Next(e.nNeighbourEdge) : e.nNeighbourEdge;
            pCell = pNext;
            if (pCell == pStart)
            {
                return false;
            }
        }
    }
    return false;
}

void CCDT::MarkEdge(CPolygon* pCell, int nEdge, const SSegmentAttributes& attr, bool bForward)
{
    auto mark = [&attr](SCellEdge& e, bool bAlong)
    {
        if (attr.nLineId == kNoAttributes)
        {
            if (e.nConstraint == -1)
            {
                e.nConstraint = -2;
            }
            return;
        }
        SEdgeAttributes& to = e.EditAttributes();
        to.aPoints = attr.aPoints;
        if (!bAlong)
        {
            std::reverse(to.aPoints.begin(), to.aPoints.end());
        }
        e.nConstraint = int32_t(to.aPoints.size());
        to.aLineIds.push_back(attr.nLineId);
        to.aFill0Ids.push_back(attr.nFill0);
        to.aFill1Ids.push_back(attr.nFill1);
    };
    SCellEdge& e = pCell->GetEdge(nEdge);
    mark(e, bForward);
    if (e.pNeighbour)
    {
        mark(e.pNeighbour->GetEdge(e.nNeighbourEdge), !bForward);
    }
}

int CCDT::InsertSegment(const QPoint& a, const QPoint& b, const SSegmentAttributes& attr, int nDepth,
                        CPolygon* pAtB)
{
    if (nDepth > kMaxSplitDepth)
    {
        return 0;
    }
    CPolygon* pCell = nullptr;
    int i = 0;
    if (!FindWedge(b, a, pCell, i, pAtB))
    {
        return 0;
    }
    // A segment through a further vertex is inserted in pieces; a piece cannot keep the curve points
    // of the whole segment.
    SSegmentAttributes piece = attr;
    const QPoint u = pCell->GetVertex(pCell->Next(i));
    const QPoint w = pCell->GetVertex(pCell->Prev(i));
    if (OrientSign(a, b, u) == 0)
    {
        if (u != a)
        {
            piece.aPoints.clear();
        }
        MarkEdge(pCell, i, piece, false);
        return u == a ? 1 : InsertSegment(a, u, piece, nDepth + 1);
    }
    if (OrientSign(a, w, b) == 0)
    {
        if (w != a)
        {
            piece.aPoints.clear();
        }
        MarkEdge(pCell, pCell->Prev(i), piece, true);
        return w == a ? 1 : InsertSegment(a, w, piece, nDepth + 1);
    }

    // The corridor walk, read-only: aP runs b, p1 ... end on the side where orient(v; a, b) > 0 with
    // aPe[m] the edge aP[m] -> aP[m + 1]; aQ runs b, q1 ... end on the other side with aQe[m] the edge
    // aQ[m + 1] -> aQ[m].
    std::vector<QPoint>& aP = m_corridor.aP;
    std::vector<QPoint>& aQ = m_corridor.aQ;
    std::vector<SEdgeRef>& aPe = m_corridor.aPe;
    std::vector<SEdgeRef>& aQe = m_corridor.aQe;
    std::vector<CPolygon*>& aRemoved = m_corridor.aRemoved;
    aP.assign(1, b);
    aQ.assign(1, b);
    aPe.clear();
    aQe.clear();
    aRemoved.clear();
    // When crossed constraints have left skinny cells, the corridor can wind all the way round a
    // vertex: the chain comes back to a vertex it holds. What lies between the two visits is inside
    // the cavity; those vertices are inserted again once the cavity is triangulated.
    std::vector<QPoint>& aEnclosed = m_corridor.aEnclosed;
    std::vector<SEdgeRef>& aPocketEdges = m_corridor.aPocketEdges;
    aEnclosed.clear();
    aPocketEdges.clear();
    auto append = [&aEnclosed, &aPocketEdges](std::vector<QPoint>& chain, std::vector<SEdgeRef>& edges,
                                              const QPoint& z, SEdgeRef ref)
    {
        auto it = std::find(chain.begin(), chain.end(), z);
        if (it == chain.end())
        {
            chain.push_back(z);
            edges.push_back(ref);
            return;
        }
        const size_t j = size_t(it - chain.begin());
        aEnclosed.insert(aEnclosed.end(), chain.begin() + long(j) + 1, chain.end());
        aPocketEdges.insert(aPocketEdges.end(), edges.begin() + long(j), edges.end());
        aPocketEdges.push_back(ref);
        chain.resize(j + 1);
        edges.resize(j);
    };
    CPolygon* c = pCell;
    int ip = i;
    int iq = i;
    QPoint end;
    for (size_t nStep = 0;; ++nStep)
    {
        if (nStep > m_aCells.size() || std::find(aRemoved.begin(), aRemoved.end(), c) != aRemoved.end())
        {
            return 0;
        }
        aRemoved.push_back(c);
        int m = c->Next(ip);
        int nSide = 1;
        while (m != iq)
        {
            nSide = OrientSign(c->GetVertex(m), a, b);
            if (nSide <= 0)
            {
                break;
            }
            append(aP, aPe, c->GetVertex(m), {c, c->Prev(m)});
            m = c->Next(m);
        }
        if (m == iq)
        {
            // Every vertex left of the way in is on the P side: the segment leaves through the edge
            // into the Q vertex it came in by. In the first cell that vertex is b itself.
            if (nStep == 0)
            {
                return 0;
            }
            nSide = -1;
        }
        const int nStop = m;
        if (nSide == 0)
        {
            end = c->GetVertex(m);
            append(aP, aPe, end, {c, c->Prev(m)});
        }
        for (int j = c->Prev(iq); j != c->Prev(nStop); j = c->Prev(j))
        {
            append(aQ, aQe, c->GetVertex(j), {c, j});
        }
        if (nSide == 0)
        {
            break;
        }
        // Crossing the edge from the last P vertex to the first Q vertex; a constraint crossed here is
        // lost with the cells (crossing constraints cannot both be kept).
        const SCellEdge& cross = c->GetEdge(c->Prev(nStop));
        if (!cross.pNeighbour)
        {
            return 0;
        }
        iq = cross.nNeighbourEdge;
        c = cross.pNeighbour;
        ip = c->Next(iq);
    }

    // Cells inside a pocket are enclosed by the corridor: they go with it and their vertices are
    // inserted again. A pocket that reaches the frame is no pocket; the segment is then refused.
    std::vector<CPolygon*> aSwallowed;
    for (const SEdgeRef& ref : aPocketEdges)
    {
        std::vector<CPolygon*> aStack{ref.pCell->GetEdge(ref.nEdge).pNeighbour};
        while (!aStack.empty())
        {
            CPolygon* q = aStack.back();
            aStack.pop_back();
            if (!q || std::find(aRemoved.begin(), aRemoved.end(), q) != aRemoved.end() ||
                std::find(aSwallowed.begin(), aSwallowed.end(), q) != aSwallowed.end())
            {
                continue;
            }
            if (q->TouchesFrame() || aSwallowed.size() > m_aCells.size())
            {
                return 0;
            }
            aSwallowed.push_back(q);
            aEnclosed.insert(aEnclosed.end(), q->m_aVertices.begin(), q->m_aVertices.end());
            for (const SCellEdge& e : q->m_aEdges)
            {
                aStack.push_back(e.pNeighbour);
            }
        }
    }

    // The two cavities, each closed by the new edge between the end and b as its last edge.
    if (end != a)
    {
        piece.aPoints.clear();
    }
    const int nP = int(aP.size());
    CPolygon* pP = AddCell(nP);
    pP->m_aVertices = aP;
    const int nQ = int(aQ.size());
    CPolygon* pQ = AddCell(nQ);
    for (int r = 0; r < nQ; ++r)
    {
        pQ->m_aVertices[size_t(r)] = aQ[size_t(nQ - 1 - r)];
    }
    for (int m = 0; m < nP - 1; ++m)
    {
        MoveCellEdge(pP, m, std::move(aPe[size_t(m)].pCell->GetEdge(aPe[size_t(m)].nEdge)));
    }
    for (int r = 0; r < nQ - 1; ++r)
    {
        const SEdgeRef& ref = aQe[size_t(nQ - 2 - r)];
        MoveCellEdge(pQ, r, std::move(ref.pCell->GetEdge(ref.nEdge)));
    }
    LinkCellEdges(pP, nP - 1, pQ, nQ - 1);
    MarkEdge(pP, nP - 1, piece, true);
    aRemoved.insert(aRemoved.end(), aSwallowed.begin(), aSwallowed.end());
    for (CPolygon* pOld : aRemoved)
    {
        m_aCells.erase(pOld->m_posList);
        delete pOld;
    }
    TriangulateCavity(pP);
    TriangulateCavity(pQ);
    for (const QPoint& v : aEnclosed)
    {
        InsertPoint(v.x(), v.y());
    }
    return end == a ? 1 : InsertSegment(a, end, piece, nDepth + 1);
}
