#pragma once

#include "shapes/geometry/BoolPolygon.h"

// The steps of the polygon boolean operations, on chains of rings.
struct SBoolOps
{
    // The edge data of a vertex, with a sourced curve's control points re-read from its shape record.
    static SBoolEdgeData ReadEdge(const CBoolPolygon& ring, const CBoolVertex& v);
    static CBoolVertex* NextInput(const CBoolPolygon& ring, CBoolVertex* v);
    static bool IsSameOutline(const CBoolPolygon& a, const CBoolPolygon& b);
    // Intersections of the edge v -> g of ring P with B -> E of ring Q (points with both parameters);
    // intersections that touch an end are removed by nudging that end.
    static int IntersectEdges(const CBoolPolygon* pP, CBoolVertex* v, CBoolVertex* g, const CBoolPolygon* pQ,
                              CBoolVertex* b, CBoolVertex* e, std::vector<double>& tP,
                              std::vector<double>& tQ, std::vector<CDoublePoint>& pts);
    static void FindIntersections(CBoolPolygon* p, CBoolPolygon* q);
    static bool ContainsPoint(CBoolPolygon* pChain, CDoublePoint pt);
    // The result's rings take their vertices from the operation's pool.
    static CBoolPolygon* BuildResult(CBoolPolygon* p, CBoolPolygon* q, int nOp, bool bGroup,
                                     const std::shared_ptr<CBoolVertexPool>& pPool);
    static void Restore(CBoolPolygon* pChain);
};
