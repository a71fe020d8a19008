#include "shapes/geometry/CDT.h"

#include <cmath>
#include <functional>
#include <utility>

// ---- Edge plumbing ----

void MoveCellEdge(CPolygon* pTo, int nTo, SCellEdge&& edge)
{
    SCellEdge& slot = pTo->GetEdge(nTo);
    slot = std::move(edge);
    if (slot.pNeighbour)
    {
        SCellEdge& back = slot.pNeighbour->GetEdge(slot.nNeighbourEdge);
        back.pNeighbour = pTo;
        back.nNeighbourEdge = nTo;
    }
}

void LinkCellEdges(CPolygon* pA, int nA, CPolygon* pB, int nB)
{
    pA->GetEdge(nA).pNeighbour = pB;
    pA->GetEdge(nA).nNeighbourEdge = nB;
    pB->GetEdge(nB).pNeighbour = pA;
    pB->GetEdge(nB).nNeighbourEdge = nA;
}

namespace
{
// Takes a cell out of its list and frees it without touching its neighbours: their links have
// already been moved to the cells that replace it.
void DiscardCell(CCellList& list, CPolygon* pCell)
{
    list.erase(pCell->m_posList);
    delete pCell;
}
} // namespace

// ---- Construction ----

CCDT::CCDT()
{
    Reset();
}

CCDT::~CCDT()
{
    for (CPolygon* p : m_aCells)
    {
        delete p;
    }
}

void CCDT::Reset()
{
    for (CPolygon* p : m_aCells)
    {
        delete p;
    }
    m_aCells.clear();
    CPolygon* pFrame = AddCell(4);
    pFrame->m_aVertices = {QPoint(kFrameMin, kFrameMin), QPoint(kFrameMin, kFrameMax),
                           QPoint(kFrameMax, kFrameMax), QPoint(kFrameMax, kFrameMin)};
}

CPolygon* CCDT::AddCell(int nCount)
{
    ++m_nMeshChanges;
    CPolygon* p = new CPolygon(nCount);
    m_aCells.push_front(p);
    p->m_posList = m_aCells.begin();
    return p;
}

void CCDT::DeleteCell(CPolygon* pCell)
{
    ++m_nMeshChanges;
    for (int i = 0; i < pCell->GetCount(); ++i)
    {
        SCellEdge& e = pCell->GetEdge(i);
        if (e.pNeighbour && e.nNeighbourEdge < e.pNeighbour->GetCount())
        {
            SCellEdge& back = e.pNeighbour->GetEdge(e.nNeighbourEdge);
            if (back.pNeighbour == pCell)
            {
                back.pNeighbour = nullptr;
            }
        }
    }
    DiscardCell(m_aCells, pCell);
}

int CCDT::CountInnerCells() const
{
    int n = 0;
    for (const CPolygon* p : m_aCells)
    {
        n += p->TouchesFrame() ? 0 : 1;
    }
    return n;
}

// ---- Predicates ----

namespace
{
// The sign of the lifted determinant is -1, 0 or 1 for a point inside, on or outside the circle in the
// usual y-up sense; unknown when the double evaluation cannot settle it.
constexpr int kSignUnknown = 2;

// The determinant in doubles with its forward error bound (the standard one for this expansion, after
// Shewchuk's robust predicates): beyond the bound the rounded value has the exact sign. Only nearly
// cocircular points fall within it, and Delaunay tests meet those far less often than clear cases.
int InCircleSignInDoubles(const QPoint& d, const QPoint& a, const QPoint& b, const QPoint& c)
{
    constexpr double kHalfUlp = 1.0 / 9007199254740992.0; // 2^-53
    constexpr double kErrorBound = (10.0 + 96.0 * kHalfUlp) * kHalfUlp;
    const double adx = double(a.x()) - d.x(), ady = double(a.y()) - d.y();
    const double bdx = double(b.x()) - d.x(), bdy = double(b.y()) - d.y();
    const double cdx = double(c.x()) - d.x(), cdy = double(c.y()) - d.y();
    const double bdxcdy = bdx * cdy, cdxbdy = cdx * bdy;
    const double cdxady = cdx * ady, adxcdy = adx * cdy;
    const double adxbdy = adx * bdy, bdxady = bdx * ady;
    const double aLift = adx * adx + ady * ady;
    const double bLift = bdx * bdx + bdy * bdy;
    const double cLift = cdx * cdx + cdy * cdy;
    const double det = aLift * (bdxcdy - cdxbdy) + bLift * (cdxady - adxcdy) + cLift * (adxbdy - bdxady);
    const double permanent = (std::fabs(bdxcdy) + std::fabs(cdxbdy)) * aLift +
                             (std::fabs(cdxady) + std::fabs(adxcdy)) * bLift +
                             (std::fabs(adxbdy) + std::fabs(bdxady)) * cLift;
    const double bound = kErrorBound * permanent;
    if (det > bound)
    {
        return 1;
    }
    if (det < -bound)
    {
        return -1;
    }
    return kSignUnknown;
}
} // namespace

int CCDT::InCircleSign(const QPoint& d, const QPoint& a, const QPoint& b, const QPoint& c)
{
    // Cells run clockwise in the usual y-up sense, where the standard determinant is negative for a
    // point inside the circle.
    const int nQuick = InCircleSignInDoubles(d, a, b, c);
    if (nQuick != kSignUnknown)
    {
        return -nQuick;
    }
    // The lifted determinant taken relative to d, in exact 128-bit integers: coordinates of the frame
    // differ by at most 2^16, so each product stays below 2^70.
    const __int128 adx = int64_t(a.x()) - d.x(), ady = int64_t(a.y()) - d.y();
    const __int128 bdx = int64_t(b.x()) - d.x(), bdy = int64_t(b.y()) - d.y();
    const __int128 cdx = int64_t(c.x()) - d.x(), cdy = int64_t(c.y()) - d.y();
    const __int128 aLift = adx * adx + ady * ady;
    const __int128 bLift = bdx * bdx + bdy * bdy;
    const __int128 cLift = cdx * cdx + cdy * cdy;
    const __int128 det = adx * (bdy * cLift - cdy * bLift) - ady * (bdx * cLift - cdx * bLift) +
                         aLift * (bdx * cdy - bdy * cdx);
    return det < 0 ? 1 : (det > 0 ? -1 : 0);
}

// ---- Point location and insertion ----

namespace
{
// OrientSign for points of the frame square: their differences stay within 2^16 and each product
// within 2^32, so 64-bit integers hold the determinant exactly and give the same sign at a fraction
// of the cost. Point location spends most of its time here.
int OrientSignInFrame(const QPoint& p, const QPoint& a, const QPoint& b)
{
    const int64_t v = (int64_t(b.x()) - p.x()) * (int64_t(a.y()) - p.y()) -
                      (int64_t(b.y()) - p.y()) * (int64_t(a.x()) - p.x());
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}
} // namespace

CPolygon* CCDT::LocatePoint(const QPoint& pt, int& nResult, int& nIndex)
{
    // The first edge that has the point beyond it decides the way on; nSkip is the edge the walk came
    // in by, which has the point strictly on its inner side and so can decide nothing.
    auto test = [&](CPolygon* pCell, int nSkip, int& nBeyond)
    {
        int nOnEdge = -1;
        for (int i = 0; i < pCell->GetCount(); ++i)
        {
            if (i == nSkip)
            {
                continue;
            }
            const QPoint& a = pCell->GetVertex(i);
            const QPoint& b = pCell->GetVertex(pCell->Next(i));
            const int o = OrientSignInFrame(pt, a, b);
            if (o < 0)
            {
                nBeyond = i;
                return -1;
            }
            if (o == 0)
            {
                if (pt == a || pt == b)
                {
                    nIndex = pt == a ? i : pCell->Next(i);
                    return 2;
                }
                nOnEdge = i;
            }
        }
        nIndex = nOnEdge;
        return nOnEdge >= 0 ? 3 : 0;
    };
    // The straight walk ends in a Delaunay triangulation; constraints can make it circle, so it is
    // bounded and a plain scan finishes the search.
    CPolygon* pCell = m_aCells.empty() ? nullptr : m_aCells.front();
    int nSkip = -1;
    for (size_t nStep = 0; pCell && nStep <= m_aCells.size() + 16; ++nStep)
    {
        int nBeyond = -1;
        nResult = test(pCell, nSkip, nBeyond);
        if (nResult >= 0)
        {
            return pCell;
        }
        const SCellEdge& out = pCell->GetEdge(nBeyond);
        CPolygon* pNext = out.pNeighbour;
        if (!pNext)
        {
            return nullptr;
        }
        // Linked edges are twins over the same two corners (the mesh's invariant), so the edge the walk
        // enters by has the point strictly inside.
        nSkip = out.nNeighbourEdge;
        pCell = pNext;
    }
    for (CPolygon* p : m_aCells)
    {
        int nBeyond = -1;
        nResult = test(p, -1, nBeyond);
        if (nResult >= 0)
        {
            return p;
        }
    }
    return nullptr;
}

CPolygon* CCDT::InsertPoint(int x, int y)
{
    bool bExisting = false;
    return PlacePoint(x, y, bExisting);
}

CPolygon* CCDT::PlacePoint(int x, int y, bool& bExisting)
{
    bExisting = false;
    if (x < kFrameMin || x > kFrameMax || y < kFrameMin || y > kFrameMax)
    {
        return nullptr;
    }
    const QPoint pt(x, y);
    if (m_pLastVertexCell && m_nLastVertexChanges == m_nMeshChanges && pt == m_lastVertex)
    {
        bExisting = true;
        return m_pLastVertexCell;
    }
    int nResult = 0;
    int nIndex = 0;
    CPolygon* pCell = LocatePoint(pt, nResult, nIndex);
    if (!pCell)
    {
        return nullptr;
    }
    if (nResult == 2)
    {
        if (nIndex != 0)
        {
            pCell->Rotate(-nIndex);
            ++m_nMeshChanges;
        }
        m_lastVertex = pt;
        m_pLastVertexCell = pCell;
        m_nLastVertexChanges = m_nMeshChanges;
        bExisting = true;
        return pCell;
    }
    if (nResult == 3)
    {
        return SplitEdgeAt(pCell, nIndex, pt);
    }
    return SplitCellAt(pCell, pt);
}

CPolygon* CCDT::SplitCellAt(CPolygon* pCell, const QPoint& pt)
{
    const int n = pCell->GetCount();
    std::vector<CPolygon*> aNew(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
    {
        CPolygon* t = AddCell(3);
        t->m_aVertices = {pt, pCell->GetVertex(i), pCell->GetVertex(pCell->Next(i))};
        aNew[size_t(i)] = t;
    }
    for (int i = 0; i < n; ++i)
    {
        MoveCellEdge(aNew[size_t(i)], 1, std::move(pCell->GetEdge(i)));
        LinkCellEdges(aNew[size_t(i)], 0, aNew[size_t(i == 0 ? n - 1 : i - 1)], 2);
    }
    DiscardCell(m_aCells, pCell);
    LegaliseAll(aNew);
    return aNew[0];
}

namespace
{
// The halves of an edge split by a new vertex keep its constraint and ids; saved curve points
// describe the whole edge and are dropped.
SCellEdge HalfOf(const SCellEdge& e)
{
    SCellEdge h;
    h.nConstraint = e.nConstraint >= 0 ? 0 : e.nConstraint;
    if (e.HasAttributes())
    {
        const SEdgeAttributes& from = e.Attributes();
        SEdgeAttributes& to = h.EditAttributes();
        to.aLineIds = from.aLineIds;
        to.aFill0Ids = from.aFill0Ids;
        to.aFill1Ids = from.aFill1Ids;
    }
    return h;
}

// Fans a cell around a point on its edge nSkip; out[0] starts at the edge's end vertex and the last
// triangle ends at its start vertex.
std::vector<CPolygon*> FanAround(CPolygon* pCell, int nSkip, const QPoint& pt,
                                 const std::function<CPolygon*()>& addCell)
{
    const int n = pCell->GetCount();
    std::vector<CPolygon*> aFan;
    for (int m = 1; m < n; ++m)
    {
        const int i = (nSkip + m) % n;
        CPolygon* t = addCell();
        t->m_aVertices = {pt, pCell->GetVertex(i), pCell->GetVertex(pCell->Next(i))};
        MoveCellEdge(t, 1, std::move(pCell->GetEdge(i)));
        if (!aFan.empty())
        {
            LinkCellEdges(t, 0, aFan.back(), 2);
        }
        aFan.push_back(t);
    }
    return aFan;
}
} // namespace

CPolygon* CCDT::SplitEdgeAt(CPolygon* pCell, int nEdge, const QPoint& pt)
{
    // A point inside an edge would leave a flat triangle in a plain fan: both cells that share the edge
    // are fanned around it instead, without that edge, and the edge becomes two halves.
    CPolygon* pOther = pCell->GetEdge(nEdge).pNeighbour;
    const int nOtherEdge = pCell->GetEdge(nEdge).nNeighbourEdge;
    const SCellEdge half = HalfOf(pCell->GetEdge(nEdge));
    auto add = [this] { return AddCell(3); };
    std::vector<CPolygon*> aFan = FanAround(pCell, nEdge, pt, add);
    DiscardCell(m_aCells, pCell);
    aFan.front()->GetEdge(0) = half;
    aFan.back()->GetEdge(2) = half;
    std::vector<CPolygon*> aAll = aFan;
    if (pOther)
    {
        const SCellEdge otherHalf = HalfOf(pOther->GetEdge(nOtherEdge));
        std::vector<CPolygon*> aOtherFan = FanAround(pOther, nOtherEdge, pt, add);
        DiscardCell(m_aCells, pOther);
        aOtherFan.front()->GetEdge(0) = otherHalf;
        aOtherFan.back()->GetEdge(2) = otherHalf;
        // This side's first triangle runs pt -> end of the edge; the other side's last one runs
        // that vertex -> pt.
        LinkCellEdges(aFan.front(), 0, aOtherFan.back(), 2);
        LinkCellEdges(aFan.back(), 2, aOtherFan.front(), 0);
        aAll.insert(aAll.end(), aOtherFan.begin(), aOtherFan.end());
    }
    LegaliseAll(aAll);
    return aFan.front();
}

// ---- Legalisation ----

void CCDT::LegaliseAll(const std::vector<CPolygon*>& aCells)
{
    for (CPolygon* p : aCells)
    {
        Legalise(p, true);
    }
}

int CCDT::Legalise(CPolygon* pCell, bool bRecursive)
{
    int nResult = 0;
    // Every inserted point legalises its new cells: the stack is kept between calls so that the
    // flips do not allocate one each time.
    std::vector<CPolygon*>& aStack = m_aFlipStack;
    aStack.assign(1, pCell);
    // Exact predicates make Lawson's flips terminate; the budget only guards against a broken mesh.
    size_t nBudget = 64 + 8 * m_aCells.size();
    while (!aStack.empty() && nBudget-- > 0)
    {
        CPolygon* c = aStack.back();
        aStack.pop_back();
        if (c->GetCount() != 3 || !c->GetEdge(1).IsFree() || !c->GetEdge(1).pNeighbour)
        {
            continue;
        }
        CPolygon* pN = c->GetEdge(1).pNeighbour;
        if (pN->GetCount() != 3)
        {
            continue;
        }
        const int k = c->GetEdge(1).nNeighbourEdge;
        const QPoint v0 = c->GetVertex(0);
        const QPoint v1 = c->GetVertex(1);
        const QPoint v2 = c->GetVertex(2);
        const QPoint d = pN->GetVertex((k + 2) % 3);
        const int s = InCircleSign(d, v0, v1, v2);
        if (s < 0 || (s == 0 && v0.x() >= d.x() && v0.y() >= d.y()))
        {
            continue;
        }
        SCellEdge a = std::move(c->GetEdge(0));
        SCellEdge b = std::move(c->GetEdge(2));
        SCellEdge cn = std::move(pN->GetEdge((k + 1) % 3));
        SCellEdge dn = std::move(pN->GetEdge((k + 2) % 3));
        c->m_aVertices = {v0, v1, d};
        pN->m_aVertices = {v0, d, v2};
        c->m_aEdges.assign(3, SCellEdge());
        pN->m_aEdges.assign(3, SCellEdge());
        MoveCellEdge(c, 0, std::move(a));
        MoveCellEdge(c, 1, std::move(cn));
        MoveCellEdge(pN, 1, std::move(dn));
        MoveCellEdge(pN, 2, std::move(b));
        LinkCellEdges(c, 2, pN, 0);
        nResult = 1;
        ++m_nMeshChanges;
        if (!bRecursive)
        {
            break;
        }
        aStack.push_back(pN);
        aStack.push_back(c);
    }
    return nResult;
}

// ---- Cavities ----

void CCDT::TriangulateCavity(CPolygon* pCell)
{
    ++m_nMeshChanges;
    std::vector<CPolygon*> aStack{pCell};
    while (!aStack.empty())
    {
        CPolygon* c = aStack.back();
        aStack.pop_back();
        const int n = c->GetCount();
        if (n <= 3)
        {
            continue;
        }
        std::vector<QPoint>& v = m_aCavityCorners;
        v.assign(c->m_aVertices.begin(), c->m_aVertices.end());
        int p = 1;
        for (int i = 2; i <= n - 2; ++i)
        {
            if (InCircleSign(v[size_t(i)], v[0], v[size_t(p)], v[size_t(n - 1)]) > 0)
            {
                p = i;
            }
        }
        auto aOld = std::move(c->m_aEdges);
        c->m_aEdges.assign(3, SCellEdge());
        c->m_aVertices = {v[0], v[size_t(p)], v[size_t(n - 1)]};
        if (p > 1)
        {
            CPolygon* a = AddCell(p + 1);
            for (int m = 0; m <= p; ++m)
            {
                a->m_aVertices[size_t(m)] = v[size_t(m)];
            }
            for (int m = 0; m < p; ++m)
            {
                MoveCellEdge(a, m, std::move(aOld[size_t(m)]));
            }
            LinkCellEdges(a, p, c, 0);
            aStack.push_back(a);
        }
        else
        {
            MoveCellEdge(c, 0, std::move(aOld[0]));
        }
        if (p < n - 2)
        {
            const int nb = n - p;
            CPolygon* b = AddCell(nb);
            for (int m = 0; m < nb; ++m)
            {
                b->m_aVertices[size_t(m)] = v[size_t(p + m)];
            }
            for (int m = 0; m < nb - 1; ++m)
            {
                MoveCellEdge(b, m, std::move(aOld[size_t(p + m)]));
            }
            LinkCellEdges(b, nb - 1, c, 1);
            aStack.push_back(b);
        }
        else
        {
            MoveCellEdge(c, 1, std::move(aOld[size_t(n - 2)]));
        }
        MoveCellEdge(c, 2, std::move(aOld[size_t(n - 1)]));
    }
}
