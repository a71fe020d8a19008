#include "shapes/core/OutlineSlice.h"

#include <vector>

#include "shapes/core/ShapeRecords.h"

bool SliceOutline(CShapeRecords& list, CShapeRecord* pStart, CShapeRecord* pEnd)
{
    if (!pStart || !pEnd || pStart->GetRecords() != &list || pEnd->GetRecords() != &list)
    {
        return false;
    }
    // A closed contour's start vertex is also its closing edge's end: the slice leaves from the
    // move-to and arrives at the closing edge, so that neither crosses the contour's start.
    if (pStart->IsEdge() && pStart->GetNextOnContour() && !pStart->GetNextOnContour()->IsEdge())
    {
        pStart = pStart->GetNextOnContour();
    }
    if (!pEnd->IsEdge() && pEnd->GetPreviousOnContour())
    {
        pEnd = pEnd->GetPreviousOnContour();
    }
    // The records between, found along the contour; an open contour that ends first is walked the
    // other way round.
    auto between = [](CShapeRecord* pFrom, CShapeRecord* pTo, std::vector<CShapeRecord*>& aOut)
    {
        aOut.clear();
        for (CShapeRecord* p = pFrom->GetNextOnContour(); p; p = p->GetNextOnContour())
        {
            if (p == pTo)
            {
                return true;
            }
            if (p == pFrom)
            {
                return false;
            }
            if (p->IsEdge())
            {
                aOut.push_back(p);
            }
        }
        return false;
    };
    std::vector<CShapeRecord*> aDoomed;
    if (pStart == pEnd || !between(pStart, pEnd, aDoomed))
    {
        // Reversed on an open contour: the start's own form at the far end is the move-to.
        CShapeRecord* pFrom = pEnd;
        CShapeRecord* pTo = pStart;
        if (pTo->IsEdge() && pTo->GetNextOnContour() && !pTo->GetNextOnContour()->IsEdge())
        {
            pTo = pTo->GetNextOnContour();
        }
        if (pFrom == pTo || !between(pFrom, pTo, aDoomed))
        {
            return false;
        }
        pStart = pFrom;
        pEnd = pTo;
    }
    for (CShapeRecord* p : aDoomed)
    {
        list.DeleteVertex(p->GetListPosition(), false, true);
    }
    if (auto* e = dynamic_cast<CEdge*>(pEnd))
    {
        e->MakeStraight();
    }
    list.InvalidateCaches();
    return true;
}
