#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include <QPoint>

#include "foundation/RecordPool.h"
#include "shapes/geometry/CellArray.h"

class CDoublePoint;
class CPolygon;

// List nodes from the shape record pool, for the triangulation's list of cells, which gains and loses a
// node with every cell.
template <typename T>
struct SRecordPoolAllocator
{
    using value_type = T;
    SRecordPoolAllocator() = default;
    template <typename U>
    SRecordPoolAllocator(const SRecordPoolAllocator<U>&) noexcept
    {
    }
    T* allocate(size_t nCount) { return static_cast<T*>(recordpool::Allocate(nCount * sizeof(T))); }
    void deallocate(T* p, size_t nCount) noexcept { recordpool::Free(p, nCount * sizeof(T)); }
    bool operator==(const SRecordPoolAllocator&) const { return true; }
};
using CCellList = std::list<CPolygon*, SRecordPoolAllocator<CPolygon*>>;

// The shape edges lying on a cell edge: its saved curve points, and entry m of each id list for the
// m-th shape edge (its line id, 0 none, and fill ids).
struct SEdgeAttributes
{
    std::vector<QPoint> aPoints; // saved curve points, in the owning cell's direction of travel
    std::vector<uint32_t> aLineIds;
    std::vector<uint32_t> aFill0Ids;
    std::vector<uint32_t> aFill1Ids;

    static void* operator new(size_t nBytes) { return recordpool::Allocate(nBytes); }
    static void operator delete(void* p, size_t nBytes) noexcept { recordpool::Free(p, nBytes); }
};

// One side of a cell: edge i runs from vertex i to vertex (i + 1) mod n. Most edges of a triangulation
// are free and carry no attributes, so these live apart and the record stays three words: a mesh of
// 10,000 points walks some 60,000 of them, and four empty vectors each made it four times the size.
struct SCellEdge
{
    CPolygon* pNeighbour = nullptr; // not owned; the cell on the other side, null on the frame
    int32_t nNeighbourEdge = 0;     // index of this edge in the neighbour
    // -1 free (flippable, mergeable); -2 constrained without attributes; n >= 0 constrained with n
    // saved points.
    int32_t nConstraint = -1;

    SCellEdge() = default;
    // Copies share nothing; inline, as flips and new cells copy attribute-free edges all the time.
    SCellEdge(const SCellEdge& other)
        : pNeighbour(other.pNeighbour)
        , nNeighbourEdge(other.nNeighbourEdge)
        , nConstraint(other.nConstraint)
        , m_pAttributes(other.m_pAttributes ? std::make_unique<SEdgeAttributes>(*other.m_pAttributes)
                                            : nullptr)
    {
    }
    SCellEdge& operator=(const SCellEdge& other)
    {
        if (this != &other)
        {
            pNeighbour = other.pNeighbour;
            nNeighbourEdge = other.nNeighbourEdge;
            nConstraint = other.nConstraint;
            m_pAttributes =
                other.m_pAttributes ? std::make_unique<SEdgeAttributes>(*other.m_pAttributes) : nullptr;
        }
        return *this;
    }
    SCellEdge(SCellEdge&&) noexcept = default;
    SCellEdge& operator=(SCellEdge&&) noexcept = default;
    ~SCellEdge() = default;

    bool IsFree() const { return nConstraint == -1; }
    bool IsMergeable() const { return nConstraint < 0; }
    // Empty lists when the edge has none.
    const SEdgeAttributes& Attributes() const { return m_pAttributes ? *m_pAttributes : kEmptyAttributes; }
    bool HasAttributes() const { return m_pAttributes != nullptr; }
    // The edge's own attributes, created empty when it had none.
    SEdgeAttributes& EditAttributes();

private:
    static const SEdgeAttributes kEmptyAttributes;
    std::unique_ptr<SEdgeAttributes> m_pAttributes;
};

// A convex cell of the constrained triangulation: integer corners in the triangulation's orientation,
// with per-edge neighbours and constraint attributes, and the fill ids that cover it.
class CPolygon
{
public:
    static constexpr uint32_t kOutsideId = 0xFFFFFFFFu; // the region id -1

    CPolygon() = default;
    explicit CPolygon(int nCount);
    virtual ~CPolygon() = default;
    // Cells live in the shape record pool: a triangulation makes and drops them by the ten thousand
    // (each point replaces one cell by three, each constraint the cells of its corridor).
    static void* operator new(size_t nBytes) { return recordpool::Allocate(nBytes); }
    static void operator delete(void* p, size_t nBytes) noexcept { recordpool::Free(p, nBytes); }

    int GetCount() const { return int(m_aVertices.size()); }
    const QPoint& GetVertex(int i) const { return m_aVertices[size_t(i)]; }
    SCellEdge& GetEdge(int i) { return m_aEdges[size_t(i)]; }
    const SCellEdge& GetEdge(int i) const { return m_aEdges[size_t(i)]; }
    int Next(int i) const { return i + 1 == GetCount() ? 0 : i + 1; }
    int Prev(int i) const { return i == 0 ? GetCount() - 1 : i - 1; }
    // Index of the vertex at the point, -1 when none.
    int FindVertex(const QPoint& pt) const;
    bool TouchesFrame() const;
    bool IsOutside() const { return !m_aRegionIds.empty() && m_aRegionIds[0] == kOutsideId; }

    // True when every vertex lies inside the convex outline or within the squared distance dTolerance
    // of one of its sides.
    bool IsWithin(const CDoublePoint* pOutline, int nCount, double dTolerance) const;
    // The circumcentre of a triangle (with the flag), else the perimeter-weighted centre of the edges.
    QPoint GetCenter(bool bCircumcentreForTriangles) const;
    // 0 inside or on an edge (nIndex = count), 1 beyond edge nIndex, 2 on vertex nIndex.
    int Locate(const QPoint& pt, int& nIndex) const;
    // Moves every corner outwards along its bisector by the distance.
    void ExpandCorners(double dDistance);
    // k < 0: |k| times the first vertex and edge move to the end; k > 0: the last ones to the front.
    // Neighbours' back links are repaired. False for an empty polygon.
    bool Rotate(int k);
    // Repairs the back links of every neighbour to this cell.
    void RelinkNeighbours();

    // The corners and edges come first: a walk through the mesh reads a triangle's corners and the
    // neighbours of its edges from the first two cache lines of the cell.
    static constexpr size_t kInlineCorners = 3;
    CCellArray<QPoint, kInlineCorners> m_aVertices;
    CCellArray<SCellEdge, kInlineCorners> m_aEdges;
    CCellList::iterator m_posList; // node in the owning triangulation's list
    int32_t m_nPieceValue = 0;
    intptr_t m_nPieceData = 0;
    std::vector<uint32_t> m_aRegionIds; // sorted fill ids covering the cell; {-1} outside
};

// The sign of (b.x - p.x)(a.y - p.y) - (b.y - p.y)(a.x - p.x), exact on integer points: positive when p
// lies on the inner side of a -> b in the triangulation's orientation. Doubles would lose the sign of
// nearly collinear points far from the origin, and a wrong sign makes point location walk in circles.
inline int OrientSign(const QPoint& p, const QPoint& a, const QPoint& b)
{
    const __int128 v = __int128(int64_t(b.x()) - p.x()) * (int64_t(a.y()) - p.y()) -
                       __int128(int64_t(b.y()) - p.y()) * (int64_t(a.x()) - p.x());
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}
