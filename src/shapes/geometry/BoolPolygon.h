#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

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
    double dAlpha = 0.0;               // an intersection's parameter on the input edge it was found on
    int nVertexType = 0;
    bool bIntersection = false;
    bool bForward = false; // the traversal leaves this intersection along pNext
    bool bVisited = false;

    void SetVisited();
};

// The vertices of the rings of one chain (an operand, or the result of one operation), made and freed by
// the hundred thousand on a large outline: they are carved from blocks instead of taken one by one from
// the heap, and freed vertices are reused by the same chain. The blocks go back to the system with the
// last ring that uses the pool. A pool serves one thread at a time, as the chain it belongs to does.
class CBoolVertexPool
{
public:
    CBoolVertexPool() = default;
    ~CBoolVertexPool();
    CBoolVertexPool(const CBoolVertexPool&) = delete;
    CBoolVertexPool& operator=(const CBoolVertexPool&) = delete;

    CBoolVertex* New();
    void Delete(CBoolVertex* v);

private:
    union USlot;
    struct SBlock
    {
        USlot* pSlots;
        size_t nSlots;
        bool bHuge; // from aligned_alloc, else from new[]
    };
    void Grow();

    std::vector<SBlock> m_blocks;
    USlot* m_pFree = nullptr; // freed slots
    USlot* m_pBump = nullptr; // the untouched rest of the newest block
    USlot* m_pBumpEnd = nullptr;
};

// One ring of a chain; the chain stands for the even-odd union of its rings. A ring owns its vertices
// and the rest of the chain.
class CBoolPolygon
{
public:
    CBoolPolygon() = default;
    // A ring whose vertices come from the given pool (shared with the other rings of its chain).
    explicit CBoolPolygon(std::shared_ptr<CBoolVertexPool> pPool)
        : m_pPool(std::move(pPool))
    {
    }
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
    // A copy with a pool of its own, or with the given pool.
    CBoolPolygon* Copy() const;
    CBoolPolygon* Copy(const std::shared_ptr<CBoolVertexPool>& pPool) const;
    // A vertex from the ring's pool, not yet linked into the ring, and freeing one that was unlinked.
    CBoolVertex* NewVertex();
    void DeleteVertex(CBoolVertex* v);
    const std::shared_ptr<CBoolVertexPool>& GetPool();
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
    std::shared_ptr<CBoolVertexPool> m_pPool; // where the vertices come from; made with the first one
    // Curves without a source record that an operation split, with their whole control points.
    std::vector<std::pair<CBoolVertex*, SBoolEdgeData>> m_splitCurves;
};
