#pragma once

#include <cstddef>
#include <memory>

#include "foundation/Matrix3.h"

class CEdge;
class CShapeCore;

// Boolean operations on shape outlines whose edges may be straight or curved: each operand's outline
// becomes a chain of rings, two chains are combined, and the result is written back as shape records.
// A Greiner-Hormann clipper extended to curves: intersections are found by curve subdivision, curves
// are split there, and intersections that touch a vertex exactly are removed by nudging the vertex.

enum ShapeBooleanOp
{
    BOOL_UNION = 0,
    BOOL_INTERSECT = 1,
    BOOL_SUBTRACT = 2,
    BOOL_EXCLUDE_OVERLAPS = 3,
    BOOL_SLICE = 4,
    BOOL_CUT = 5,
    BOOL_CUT_SIDE_A = 6,
    BOOL_CUT_SIDE_B = 7
};

// The control data of the edge that leaves a vertex.
struct SBoolEdgeData
{
    int nCount = 0;                 // 0 straight, 1 quadratic, 2 cubic
    CDoublePoint aControl[2];       // in the direction of travel
    const CEdge* pSource = nullptr; // the unsplit edge the data came from, or null

    SBoolEdgeData Reversed() const;
};

// One node of a ring.
struct CBoolVertex
{
    CDoublePoint pt;
    CBoolVertex* pNext = nullptr;      // null at the end of an open ring
    CBoolVertex* pPrev = nullptr;      // null at the start of an open ring
    SBoolEdgeData edge;                // the edge to pNext
    CBoolVertex* pNeighbour = nullptr; // an intersection's twin on the other operand
    bool bIntersection = false;
    bool bForward = false; // the traversal leaves this intersection along pNext
    bool bVisited = false;
    double dAlpha = 0.0; // an intersection's parameter on the input edge it was found on
    int nVertexType = 0;
    SBoolEdgeData saved; // an unsourced curve before it was split
    bool bSaved = false;

    void SetVisited();

    // Vertices are made and freed by the hundred thousand in one operation on a large outline: they
    // come from a free list of vertex-sized slots instead of the heap.
    static void* operator new(size_t nSize);
    static void operator delete(void* p, size_t nSize);
};

// One ring of a chain; the chain stands for the even-odd union of its rings. A ring owns its vertices
// and the rest of the chain.
class CBoolPolygon
{
public:
    CBoolPolygon() = default;
    ~CBoolPolygon();
    CBoolPolygon(const CBoolPolygon&) = delete;
    CBoolPolygon& operator=(const CBoolPolygon&) = delete;

    // A chain of the outline of a shape, mapped through the matrix when given.
    static CBoolPolygon* FromShape(const CShapeCore& shape, const CMatrix3* pMatrix);
    // A new chain: p and q combined by the operation. p and q are left as they were built.
    static CBoolPolygon* Combine(CBoolPolygon* p, CBoolPolygon* q, int nOp);
    // Writes the rings of one output group into the shape's first layer; answers the next group's first
    // ring, or null.
    static CBoolPolygon* WriteToShape(CBoolPolygon* pChain, CShapeCore& shape, const CMatrix3* pMatrix);
    // Even-odd containment of a point in the chain from this ring on.
    bool ContainsPoint(CDoublePoint pt);
    static void Free(CBoolPolygon* pChain) { delete pChain; }

    // ---- Rings ----
    CBoolVertex* First() const { return m_pFirst; }
    int GetCount() const { return m_nCount; }
    CBoolPolygon* Next() const { return m_pNext; }
    bool IsOpen() const { return m_pFirst && !m_pFirst->pPrev; }
    bool StartsGroup() const { return m_bStartsGroup; }
    void SetStartsGroup(bool b) { m_bStartsGroup = b; }
    CBoolVertex* AppendVertex(const CDoublePoint& pt, int nVertexType);
    CBoolVertex* RemoveVertex(CBoolVertex* v);
    void MakeOpen();
    CBoolPolygon* Copy() const;
    // The signed area of the ring's control polygons (straight edges), for tests and checks.
    double GetArea() const;
    // Appends a chain at the end of this chain.
    void AppendChain(CBoolPolygon* pChain);
    // Detaches the rest of the chain (this ring no longer owns it).
    CBoolPolygon* DetachNext();

private:
    friend struct SBoolOps;
    friend struct SBoolTouching;

    CBoolVertex* m_pFirst = nullptr; // owns the ring
    int m_nCount = 0;
    CBoolPolygon* m_pNext = nullptr;    // owns the rest of the chain
    CBoolPolygon* m_pPartner = nullptr; // the identical ring of the other operand
    bool m_bStartsGroup = false;
    bool m_bHasMatrix = false;
    CMatrix3 m_matrix;
    std::shared_ptr<CShapeCore> m_pKeep; // an auto shape's generated outline that source edges point into
};
