#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "foundation/DoublePoint.h"
#include "shapes/geometry/CDT.h"

// ---- Region labels ----

namespace
{
// Adds an absent id in order, removes a present one: crossing a boundary of a fill twice leaves it.
void ToggleId(std::vector<uint32_t>& ids, uint32_t nId)
{
    auto it = std::lower_bound(ids.begin(), ids.end(), nId);
    if (it != ids.end() && *it == nId)
    {
        ids.erase(it);
    }
    else
    {
        ids.insert(it, nId);
    }
}
} // namespace

void CCDT::CarryRegion(CPolygon* pCell, int nEdge)
{
    SCellEdge& e = pCell->GetEdge(nEdge);
    CPolygon* pN = e.pNeighbour;
    if (e.nConstraint < 0)
    {
        pN->m_aRegionIds = pCell->m_aRegionIds;
        return;
    }
    SEdgeAttributes& ea = e.EditAttributes();
    SEdgeAttributes& na = pN->GetEdge(e.nNeighbourEdge).EditAttributes();
    const size_t n = std::min({ea.aLineIds.size(), ea.aFill0Ids.size(), ea.aFill1Ids.size()});
    na.aLineIds.resize(std::max(na.aLineIds.size(), n));
    na.aFill0Ids.resize(std::max(na.aFill0Ids.size(), n));
    na.aFill1Ids.resize(std::max(na.aFill1Ids.size(), n));
    std::vector<uint32_t> ids;
    if (pCell->IsOutside())
    {
        // Entering the shape from outside: each edge's filled side is the one that applies.
        for (size_t m = 0; m < n; ++m)
        {
            const uint32_t nBig = std::max(ea.aFill0Ids[m], ea.aFill1Ids[m]);
            na.aFill0Ids[m] = nBig;
            na.aFill1Ids[m] = 0;
            ea.aFill0Ids[m] = 0;
            ea.aFill1Ids[m] = 0;
            if (nBig != 0)
            {
                ToggleId(ids, nBig);
            }
        }
    }
    else
    {
        // Each fill of this side that an edge bounds is left behind and the edge's other side
        // taken; fills no edge mentions continue across.
        for (const uint32_t nId : pCell->m_aRegionIds)
        {
            bool bMentioned = false;
            for (size_t m = 0; m < n; ++m)
            {
                if (nId != 0 && ea.aFill0Ids[m] == nId)
                {
                    na.aFill0Ids[m] = ea.aFill1Ids[m];
                    na.aFill1Ids[m] = 0;
                    ea.aFill0Ids[m] = 0;
                    ea.aFill1Ids[m] = 0;
                    bMentioned = true;
                }
                else if (nId != 0 && ea.aFill1Ids[m] == nId)
                {
                    na.aFill0Ids[m] = ea.aFill0Ids[m];
                    na.aFill1Ids[m] = 0;
                    na.aLineIds[m] = 0;
                    ea.aFill0Ids[m] = 0;
                    ea.aFill1Ids[m] = 0;
                    bMentioned = true;
                }
            }
            if (!bMentioned)
            {
                ids.insert(std::lower_bound(ids.begin(), ids.end(), nId), nId);
            }
        }
        for (size_t m = 0; m < n; ++m)
        {
            const uint32_t nBig = std::max(na.aFill0Ids[m], na.aFill1Ids[m]);
            if (nBig != 0)
            {
                ToggleId(ids, nBig);
            }
        }
    }
    if (ids.empty())
    {
        ids.push_back(CPolygon::kOutsideId);
    }
    pN->m_aRegionIds = std::move(ids);
}

void CCDT::LabelRegions(CPolygon* pCell)
{
    // Depth first, each neighbour's region finished before the cell's next edge; an explicit stack
    // keeps large meshes off the call stack.
    struct SFrame
    {
        CPolygon* pCell;
        int nNext;
    };
    std::vector<SFrame> aStack{{pCell, 0}};
    while (!aStack.empty())
    {
        SFrame& f = aStack.back();
        if (f.nNext >= f.pCell->GetCount())
        {
            aStack.pop_back();
            continue;
        }
        CPolygon* c = f.pCell;
        const int i = f.nNext++;
        CPolygon* pN = c->GetEdge(i).pNeighbour;
        if (pN && pN->m_aRegionIds.empty())
        {
            CarryRegion(c, i);
            aStack.push_back({pN, 0});
        }
    }
}

void CCDT::RemoveOutside()
{
    for (CPolygon* p : m_aCells)
    {
        if (p->TouchesFrame())
        {
            p->m_aRegionIds = {CPolygon::kOutsideId};
            LabelRegions(p);
            break;
        }
    }
    const std::vector<CPolygon*> aCells(m_aCells.begin(), m_aCells.end());
    for (CPolygon* p : aCells)
    {
        if (!p->m_aRegionIds.empty() && !p->IsOutside())
        {
            continue;
        }
        bool bKeep = false;
        if (p->IsOutside())
        {
            // Outside every fill a cell survives only for the lines it carries.
            for (SCellEdge& e : p->m_aEdges)
            {
                if (!e.HasAttributes())
                {
                    continue;
                }
                SEdgeAttributes& ea = e.EditAttributes();
                const size_t n = std::min({ea.aLineIds.size(), ea.aFill0Ids.size(), ea.aFill1Ids.size()});
                size_t nKept = 0;
                for (size_t m = 0; m < n; ++m)
                {
                    if (ea.aLineIds[m] != 0)
                    {
                        ea.aLineIds[nKept] = ea.aLineIds[m];
                        ea.aFill0Ids[nKept] = ea.aFill0Ids[m];
                        ea.aFill1Ids[nKept] = ea.aFill1Ids[m];
                        ++nKept;
                    }
                }
                ea.aLineIds.resize(nKept);
                ea.aFill0Ids.resize(nKept);
                ea.aFill1Ids.resize(nKept);
                bKeep = bKeep || nKept > 0;
            }
        }
        if (bKeep)
        {
            p->m_aRegionIds.clear();
        }
        else
        {
            DeleteCell(p);
        }
    }
}

// ---- Merging ----

CPolygon* CCDT::MergeAcross(CPolygon* pCell, int i)
{
    ++m_nMeshChanges;
    SCellEdge& e = pCell->GetEdge(i);
    CPolygon* t = e.pNeighbour;
    if (!e.IsMergeable() || !t || t == pCell || t->GetCount() != 3)
    {
        return nullptr;
    }
    const int k = e.nNeighbourEdge;
    const int k1 = (k + 1) % 3; // v_i -> z
    const int k2 = (k + 2) % 3; // z -> v_(i+1)
    const QPoint z = t->GetVertex(k2);
    const int n = pCell->GetCount();
    const int iNext = pCell->Next(i);
    const int iPrev = pCell->Prev(i);
    std::vector<QPoint> aV;
    std::vector<SCellEdge> aE;
    const SCellEdge& eNext = pCell->GetEdge(iNext);
    const SCellEdge& ePrev = pCell->GetEdge(iPrev);
    if (eNext.pNeighbour == t && eNext.IsMergeable())
    {
        // The triangle fills the notch at v_(i+1): that vertex goes.
        for (int j = 0; j < n; ++j)
        {
            if (j == iNext)
            {
                continue;
            }
            aV.push_back(pCell->GetVertex(j));
            aE.push_back(j == i ? std::move(t->GetEdge(k1)) : std::move(pCell->GetEdge(j)));
        }
    }
    else if (ePrev.pNeighbour == t && ePrev.IsMergeable())
    {
        for (int j = 0; j < n; ++j)
        {
            if (j == i)
            {
                continue;
            }
            aV.push_back(pCell->GetVertex(j));
            aE.push_back(j == iPrev ? std::move(t->GetEdge(k2)) : std::move(pCell->GetEdge(j)));
        }
    }
    else
    {
        for (int j = 0; j < n; ++j)
        {
            aV.push_back(pCell->GetVertex(j));
            if (j == i)
            {
                aE.push_back(std::move(t->GetEdge(k1)));
                aV.push_back(z);
                aE.push_back(std::move(t->GetEdge(k2)));
            }
            else
            {
                aE.push_back(std::move(pCell->GetEdge(j)));
            }
        }
    }
    pCell->m_aVertices = std::move(aV);
    pCell->m_aEdges = std::move(aE);
    pCell->RelinkNeighbours();
    for (SCellEdge& te : t->m_aEdges)
    {
        te.pNeighbour = nullptr;
    }
    return t;
}

void CCDT::MergePieces(const CDoublePoint* pOutline, int nCount, int32_t nValue, intptr_t nData)
{
    std::vector<CPolygon*> aInside;
    for (CPolygon* p : m_aCells)
    {
        if (p->IsWithin(pOutline, nCount, 1.0))
        {
            aInside.push_back(p);
        }
    }
    std::unordered_set<CPolygon*> alive(aInside.begin(), aInside.end());
    for (CPolygon* c : aInside)
    {
        if (!alive.count(c))
        {
            continue;
        }
        for (bool bMerged = true; bMerged;)
        {
            bMerged = false;
            for (int i = 0; i < c->GetCount() && !bMerged; ++i)
            {
                CPolygon* pN = c->GetEdge(i).pNeighbour;
                if (!pN || pN == c || !alive.count(pN))
                {
                    continue;
                }
                if (CPolygon* t = MergeAcross(c, i))
                {
                    alive.erase(t);
                    DeleteCell(t);
                    bMerged = true;
                }
            }
        }
        c->m_nPieceValue = nValue;
        c->m_nPieceData = nData;
    }
}

// ---- Voronoi cells ----

namespace
{
uint32_t SiteKey(const QPoint& p)
{
    return (uint32_t(uint16_t(p.y())) << 16) | uint16_t(p.x());
}

bool IsFrameVertex(const QPoint& p)
{
    return p.x() == CCDT::kFrameMin || p.x() == CCDT::kFrameMax;
}

QPoint ClampToFrame(const QPoint& p)
{
    return QPoint(std::clamp(p.x(), CCDT::kFrameMin, CCDT::kFrameMax),
                  std::clamp(p.y(), CCDT::kFrameMin, CCDT::kFrameMax));
}

// The half of an edge's curve (its ends with its saved points) that touches one end: the first half
// when bFirst, else the second; the result holds the curve from its start to its end.
std::vector<CDoublePoint> HalfCurve(const QPoint& from, const std::vector<QPoint>& aInner, const QPoint& to,
                                    bool bFirst)
{
    std::vector<CDoublePoint> p{CDoublePoint(from.x(), from.y())};
    for (const QPoint& q : aInner)
    {
        p.emplace_back(q.x(), q.y());
    }
    p.emplace_back(to.x(), to.y());
    // de Casteljau at 0.5: the left points are the first of each row, the right ones the last.
    std::vector<CDoublePoint> aLeft, aRight;
    for (std::vector<CDoublePoint> row = p; !row.empty();)
    {
        aLeft.push_back(row.front());
        aRight.insert(aRight.begin(), row.back());
        std::vector<CDoublePoint> next;
        for (size_t j = 0; j + 1 < row.size(); ++j)
        {
            next.push_back((row[j] + row[j + 1]) * 0.5);
        }
        row = std::move(next);
    }
    return bFirst ? aLeft : aRight;
}

SCellEdge HalfEdge(const std::vector<CDoublePoint>& aCurve, const SCellEdge& source)
{
    SCellEdge h;
    for (size_t j = 1; j + 1 < aCurve.size(); ++j)
    {
        h.EditAttributes().aPoints.push_back(aCurve[j].ToPoint());
    }
    h.nConstraint = int32_t(h.Attributes().aPoints.size());
    if (source.HasAttributes())
    {
        h.EditAttributes().aLineIds = source.Attributes().aLineIds;
    }
    return h;
}
} // namespace

void CCDT::CloseVoronoiCell(CPolygon* pStart, int nSite, std::vector<CPolygon*>& aOut)
{
    const QPoint site = pStart->GetVertex(nSite);
    struct SStep
    {
        CPolygon* pCell;
        int nSite;
    };
    // Forward through the free edges leaving the site.
    std::vector<SStep> aSteps{{pStart, nSite}};
    bool bClosed = false;
    for (size_t nGuard = 0; nGuard <= m_aCells.size(); ++nGuard)
    {
        const SStep& s = aSteps.back();
        const SCellEdge& out = s.pCell->GetEdge(s.nSite);
        if (!out.IsFree() || !out.pNeighbour)
        {
            break;
        }
        CPolygon* pN = out.pNeighbour;
        if (pN == pStart)
        {
            bClosed = true;
            break;
        }
        aSteps.push_back({pN, pN->Next(out.nNeighbourEdge)});
    }
    if (!bClosed)
    {
        // Backward from the start to the other boundary edge.
        for (size_t nGuard = 0; nGuard <= m_aCells.size(); ++nGuard)
        {
            const SStep& s = aSteps.front();
            const SCellEdge& in = s.pCell->GetEdge(s.pCell->Prev(s.nSite));
            if (!in.IsFree() || !in.pNeighbour)
            {
                break;
            }
            CPolygon* pN = in.pNeighbour;
            aSteps.insert(aSteps.begin(), {pN, in.nNeighbourEdge});
        }
    }
    std::vector<QPoint> aV;
    std::vector<SCellEdge> aE;
    if (!bClosed)
    {
        // The cell runs through the site between the midpoints of the two boundary edges.
        const SStep& first = aSteps.front();
        const SStep& last = aSteps.back();
        const SCellEdge& eIn = first.pCell->GetEdge(first.pCell->Prev(first.nSite));
        const SCellEdge& eOut = last.pCell->GetEdge(last.nSite);
        const std::vector<CDoublePoint> aIn = HalfCurve(
            first.pCell->GetVertex(first.pCell->Prev(first.nSite)), eIn.Attributes().aPoints, site, false);
        const std::vector<CDoublePoint> aOutHalf = HalfCurve(
            site, eOut.Attributes().aPoints, last.pCell->GetVertex(last.pCell->Next(last.nSite)), true);
        aV.push_back(aIn.front().ToPoint());
        aE.push_back(HalfEdge(aIn, eIn));
        aV.push_back(site);
        aE.push_back(HalfEdge(aOutHalf, eOut));
        aV.push_back(aOutHalf.back().ToPoint());
        aE.emplace_back();
        for (auto it = aSteps.rbegin(); it != aSteps.rend(); ++it)
        {
            aV.push_back(ClampToFrame(it->pCell->GetCenter(true)));
            aE.emplace_back();
        }
    }
    else
    {
        for (const SStep& s : aSteps)
        {
            aV.push_back(ClampToFrame(s.pCell->GetCenter(true)));
            aE.emplace_back();
        }
    }
    // Keep the triangulation's orientation (negative area in the usual y-up sense).
    double dArea = 0.0;
    for (size_t j = 0; j < aV.size(); ++j)
    {
        const QPoint& a = aV[j];
        const QPoint& b = aV[(j + 1) % aV.size()];
        dArea += double(a.x()) * b.y() - double(a.y()) * b.x();
    }
    if (dArea > 0.0)
    {
        std::reverse(aV.begin(), aV.end());
        std::reverse(aE.begin(), aE.end());
        // Edge j ran v_j -> v_(j+1); after reversing the vertices it runs between new j and j + 1.
        std::rotate(aE.begin(), aE.begin() + 1, aE.end());
        for (SCellEdge& e : aE)
        {
            if (e.HasAttributes())
            {
                std::vector<QPoint>& pts = e.EditAttributes().aPoints;
                std::reverse(pts.begin(), pts.end());
            }
        }
    }
    CPolygon* pCell = new CPolygon(0);
    pCell->m_aVertices = std::move(aV);
    pCell->m_aEdges = std::move(aE);
    pCell->m_aRegionIds = pStart->m_aRegionIds;
    aOut.push_back(pCell);
}

void CCDT::MakeVoronoiCells()
{
    ++m_nMeshChanges;
    std::unordered_set<uint32_t> seen;
    std::vector<CPolygon*> aCells;
    for (CPolygon* t : m_aCells)
    {
        if (t->GetCount() != 3)
        {
            continue;
        }
        for (int j = 0; j < 3; ++j)
        {
            const QPoint& v = t->GetVertex(j);
            if (IsFrameVertex(v) || !seen.insert(SiteKey(v)).second)
            {
                continue;
            }
            CloseVoronoiCell(t, j, aCells);
        }
    }
    for (CPolygon* p : m_aCells)
    {
        delete p;
    }
    m_aCells.clear();
    for (CPolygon* p : aCells)
    {
        m_aCells.push_back(p);
        p->m_posList = std::prev(m_aCells.end());
    }
}
