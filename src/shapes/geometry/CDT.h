#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "shapes/geometry/Polygon.h"

class CDoublePoint;

// Constrained Delaunay triangulation of integer points inside the frame square -32768..32767: points
// are inserted with Delaunay legalisation, constraint segments carry a shape edge's line and fill ids
// and its saved curve points, regions are labelled with the fills that cover them, and cells are
// merged into pieces or turned into Voronoi cells. Used by "Break into Pieces".
class CCDT
{
public:
    static constexpr int kFrameMin = -32768;
    static constexpr int kFrameMax = 32767;
    static constexpr uint32_t kNoAttributes = 0xFFFFFFFFu; // line id -1: a cut without ids

    CCDT();
    virtual ~CCDT();
    CCDT(const CCDT&) = delete;
    CCDT& operator=(const CCDT&) = delete;

    // Deletes every cell and creates the frame cell.
    void Reset();
    const CCellList& GetCells() const { return m_aCells; }
    int GetCellCount() const { return int(m_aCells.size()); }

    // A cell with the point as its vertex 0, or null when the point lies outside the frame.
    CPolygon* InsertPoint(int x, int y);
    // 1 when the segment was inserted or merged into an existing edge; 0 for a zero-length segment or a
    // point that could not be inserted. The saved points run from the start to the end.
    int InsertConstraint(int x0, int y0, int x1, int y1, uint32_t nLineId, uint32_t nFill0, uint32_t nFill1,
                         int nPoints, const QPoint* pPoints);
    // Flips edge 1 of a triangle when the Delaunay condition asks for it; 1 after a flip.
    int Legalise(CPolygon* pCell, bool bRecursive);
    // Splits a cell of more than three vertices into Delaunay triangles in place, on the base edge
    // from its last vertex to its first.
    void TriangulateCavity(CPolygon* pCell);
    // Carries the region ids of a labelled cell into every reachable unlabelled cell.
    void LabelRegions(CPolygon* pCell);
    // Labels from the frame and deletes the cells outside every fill that keep no line.
    void RemoveOutside();
    // Merges the cells lying within the convex outline across their unconstrained edges and tags them.
    void MergePieces(const CDoublePoint* pOutline, int nCount, int32_t nValue, intptr_t nData);
    // Absorbs the triangle across an unconstrained edge; returns it for DeleteCell, or null.
    CPolygon* MergeAcross(CPolygon* pCell, int nEdge);
    void DeleteCell(CPolygon* pCell);
    int CountInnerCells() const;
    // Replaces the triangulation by the Voronoi cells of its sites.
    void MakeVoronoiCells();

    // Exact in-circle test of the triangulation's orientation: positive when d lies inside the circle
    // through a, b and c.
    static int InCircleSign(const QPoint& d, const QPoint& a, const QPoint& b, const QPoint& c);

private:
    struct SSegmentAttributes
    {
        uint32_t nLineId;
        uint32_t nFill0;
        uint32_t nFill1;
        std::vector<QPoint> aPoints; // from the segment's start to its end
    };

    CPolygon* AddCell(int nCount);
    // The cell that holds the point; nResult 0 inside, 2 on vertex nIndex, 3 inside edge nIndex.
    CPolygon* LocatePoint(const QPoint& pt, int& nResult, int& nIndex);
    // InsertPoint, telling whether the point was a vertex already: nothing has then changed but the
    // turn of the cell returned, the one point location found.
    CPolygon* PlacePoint(int x, int y, bool& bExisting);
    CPolygon* SplitCellAt(CPolygon* pCell, const QPoint& pt);
    CPolygon* SplitEdgeAt(CPolygon* pCell, int nEdge, const QPoint& pt);
    void LegaliseAll(const std::vector<CPolygon*>& aCells);
    // pAtB, when known, is the cell that locating b would find, with b as its vertex 0.
    int InsertSegment(const QPoint& a, const QPoint& b, const SSegmentAttributes& attr, int nDepth,
                      CPolygon* pAtB = nullptr);
    void MarkEdge(CPolygon* pCell, int nEdge, const SSegmentAttributes& attr, bool bForward);
    bool FindWedge(const QPoint& b, const QPoint& a, CPolygon*& pCell, int& nIndex, CPolygon* pAtB);
    void CarryRegion(CPolygon* pCell, int nEdge);
    void CloseVoronoiCell(CPolygon* pStart, int nSiteIndex, std::vector<CPolygon*>& aOut);

    CCellList m_aCells; // owned; new cells go to the front so point location starts near
    // A reference to an edge of a cell that is about to be removed; the data moves later.
    struct SEdgeRef
    {
        CPolygon* pCell;
        int nEdge;
    };
    // InsertSegment's corridor and cavity sides, kept between constraints so that each does not
    // allocate them anew. A call is done with them before it inserts the rest of its segment.
    struct SCorridor
    {
        std::vector<QPoint> aP, aQ, aEnclosed;
        std::vector<SEdgeRef> aPe, aQe, aPocketEdges;
        std::vector<CPolygon*> aRemoved;
    };

    SCorridor m_corridor;
    // Counts the changes to the cells' corners, links or list. While it stands still, locating the
    // same point again walks the same way to the same cell: PlacePoint keeps the last vertex it found.
    // A closed outline's constraints each locate their start, the end of the one before, and when
    // that one lay along an edge of the mesh already (as on a ring whose edges are Delaunay), nothing
    // has changed in between.
    uint64_t m_nMeshChanges = 0;
    QPoint m_lastVertex;
    CPolygon* m_pLastVertexCell = nullptr; // valid while m_nMeshChanges == m_nLastVertexChanges
    uint64_t m_nLastVertexChanges = ~uint64_t(0);
    std::vector<CPolygon*> m_aFlipStack;  // Legalise's work list, reused
    std::vector<QPoint> m_aCavityCorners; // TriangulateCavity's copy of a cell's corners, reused
};

// Moves an edge's data into another cell's edge slot and repairs the neighbour's back link.
void MoveCellEdge(CPolygon* pTo, int nTo, SCellEdge&& edge);
// Makes two edges each other's neighbour.
void LinkCellEdges(CPolygon* pA, int nA, CPolygon* pB, int nB);
