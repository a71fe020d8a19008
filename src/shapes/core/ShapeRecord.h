#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QPoint>

#include "foundation/DoubleRect.h"
#include "foundation/Matrix3.h"
#include "foundation/RecordPool.h"
#include "shapes/core/LinkedList.h"
#include "shapes/core/ShapeEditState.h"
#include "swf/model/Child.h"

class CEdge;
class CLineStyle;
class CLineStyleArray;
class CShapeCore;
class CShapeRecords;
class CSwf;

// Vertex types of a record's point; values below -1 are auto-shape handle kinds.
enum
{
    VERTEX_CUSP = 0,
    VERTEX_SMOOTH = 1,
    VERTEX_SYMMETRICAL = 2,
    VERTEX_HIDDEN = -1 // never reported by the hit tests
};

// Results of the record hit tests.
enum
{
    HIT_NONE = -1,
    HIT_VERTEX = 0,
    HIT_CURVE = -2
};

// A move-to record of a shape layer's outline: the pen jumps to its point and a contour begins. It is
// also the base of the edges. Coordinates are twips (glyph outlines: 1/20 of a twip).
class CShapeRecord : public CChild
{
    DECLARE_SERIAL(CShapeRecord)

public:
    static constexpr int kSchema = 4;
    using Position = CLinkedList<CShapeRecord>::iterator;

    // Records and edges live in the record pool.
    static void* operator new(size_t nBytes) { return recordpool::Allocate(nBytes); }
    static void operator delete(void* p, size_t nBytes) noexcept { recordpool::Free(p, nBytes); }

    CShapeRecord() = default;
    CShapeRecord(const QPoint& pt, int nVertexType)
        : m_pt(pt)
        , m_nVertexType(nVertexType)
    {
    }
    ~CShapeRecord() override;

    // ---- Record interface ----
    void Serialize(CArchive& ar) override;
    void CopyFrom(const CChild* pOther) override;
    bool IsEqual(const CChild* pOther) const override;
    virtual int GetPointCount() const { return 1; }
    virtual CDoublePoint GetPoint(int i) const;
    virtual void SetPoint(int i, const CDoublePoint& pt);
    CDoublePoint GetPointTransformed(int i, const CMatrix3* pMatrix) const;
    void SetPointUnscaled(int i, const CDoublePoint& pt, const CMatrix3& matrix);
    virtual int GetControlCount() const { return 0; }
    virtual QPoint GetControlPoint(int i) const;
    virtual void TransformTwice(const CMatrix3& outer, const CMatrix3& inner);
    virtual void Transform(const CMatrix3& matrix);
    virtual void Offset(int dx, int dy);
    // Offset for a list that moves all its records: the list's bounds are left for the list to drop
    // once, instead of once for every record.
    virtual void OffsetInList(int dx, int dy);
    virtual int HitTest(const CShapeRecord* pPrevious, const CMatrix3* pMatrix, const CDoublePoint& viewPoint,
                        const CMatrix3& viewMatrix, double& t, double dTolerance, int nMode) const;
    // The general bounds; the move-to's is the zero-size rectangle at its (mapped) point.
    virtual CDoubleRect GetBounds(const CShapeRecord* pStart, const CMatrix3* pMatrix, bool bIncludeControls,
                                  const CMatrix3* pDragMatrix, bool bEndMoves, bool bStartMoves) const;
    CDoubleRect GetBounds(const CShapeRecord* pStart, const CMatrix3* pMatrix = nullptr) const;
    virtual int GetLineWidth() const { return 0; }
    virtual int GetScaledLineWidth() const { return 0; }
    virtual void SetVertexType(int nType, bool bNoAdjust);
    virtual bool IsEdge() const { return false; }
    virtual void InvalidateCaches();
    // The same as Clone(pParent) for a list being filled record by record: the copy does not ask its
    // list to drop the list's bounds for each record, so the list must drop them once when it is whole.
    // Copying a shape of a million edges had spent a third of its time in those requests.
    virtual CShapeRecord* CopyForList(CChild* pParent) const;

    // ---- Points and vertex types ----
    const QPoint& GetPt() const { return m_pt; }
    int GetVertexType() const { return m_nVertexType; }
    void SetVertexTypeRaw(int n) { m_nVertexType = n; }
    bool IsStraight() const { return GetPointCount() == 1; }
    bool IsQuadratic() const { return GetPointCount() == 2; }
    bool IsCubic() const { return GetPointCount() == 3; }
    bool IsSmoothVertex() const;
    bool IsSymmetricalVertex() const;
    bool IsCuspVertex() const;
    // An edge on each side of the vertex: it can be made smooth or symmetrical.
    bool HasContourNeighbours() const;
    // One of the edges meeting at the vertex is curved: it can be sharpened.
    bool HasCurvedNeighbour() const;
    void MovePoint(int i, const CDoublePoint& position);
    void StraightenAtVertex();
    CDoubleRect GetPointsBounds(bool bIncludeLineWidth) const;
    double GetRoundingError(double dScale, double dLimit) const;

    // ---- Place in the outline ----
    CShapeRecords* GetRecords() const;
    CShapeCore* GetShape() const;
    // The record's place in its outline's list (defined with the list).
    inline Position GetListPosition() const;
    CShapeRecord* GetPreviousRecord() const;
    CShapeRecord* GetNextRecord() const;
    CShapeRecord* GetPreviousOnContour() const;
    CShapeRecord* GetNextOnContour() const;
    // The effective geometry matrix of the owning shape; identity without one.
    CMatrix3 GetShapeMatrix() const;
    CDoublePoint GetPointInShape(int i) const;
    void SetPointInShape(int i, const CDoublePoint& pt);
    int HitTestAnchor(const CMatrix3* pMatrix, const CDoublePoint& viewPoint, const CMatrix3& viewMatrix,
                      double& t, double dTolerance) const;

    // ---- Point selection ----
    // A record holds only a mark; the selection and the record's place in its list are looked up in a
    // table of the selected records (few, and only in the editor), so unselected records stay small.
    CPointSelection* GetSelection() const;
    CPointSelection::List::iterator GetSelectionNode() const;
    void SetSelection(CPointSelection* pSelection, CPointSelection::List::iterator pos);
    bool IsSelected() const { return (m_marks.n & kMarkSelected) != 0; }
    void RemoveFromSelection();

protected:
    // Maps a point to the view: through the shape matrix (projective) when it is no identity, then the
    // view matrix, rounded.
    static QPoint MapToView(const CDoublePoint& pt, const CMatrix3* pMatrix, const CMatrix3& viewMatrix);
    void SetOwnPoint(const QPoint& pt);
    CDoublePoint ApplyAutoShapeConstraint(const CDoublePoint& pt) const;

    // Marks of the record's state outside its geometry; a copy of a record starts without any.
    enum : uint8_t
    {
        kMarkSelected = 1,     // in a point selection (found in the table of selected records)
        kMarkBoundsValid = 2,  // an edge: its bounds cache holds the current bounds
        kMarkBoundsCached = 4, // an edge: it has an entry in the bounds cache table
    };
    struct SMarks
    {
        SMarks() = default;
        SMarks(const SMarks& /*other*/) {}
        SMarks& operator=(const SMarks& /*other*/) { return *this; }
        uint8_t n = 0;
    };

    QPoint m_pt;

private:
    template <typename, typename>
    friend class CLinkedList;
    // The neighbours in the outline's list.
    SListLinks<CShapeRecord> m_listLinks;

protected:
    // The small fields come last, so that an edge's own small fields fill the space after them.
    int32_t m_nVertexType = VERTEX_CUSP;
    // The current-record mark the record was loaded with, written back as it came: the selection
    // tool's current record follows the pointer, and a saved movie must not depend on where the
    // pointer rests.
    uint8_t m_nCurrentMark = 0;
    mutable SMarks m_marks;
};

// A straight, quadratic or cubic edge from the point of the record before it to its own point, with
// the fill style 0 (left), fill style 1 (right) and line style indexes of the SWF edge model (1-based,
// 0 none).
class CEdge : public CShapeRecord
{
    DECLARE_SERIAL(CEdge)

public:
    static constexpr int kSchema = 2;

    CEdge() = default;
    ~CEdge() override;
    // Made inline: a read movie makes millions of edges.
    CEdge(const QPoint& end, int nLine, int nFill0, int nFill1)
        : CShapeRecord(end, VERTEX_CUSP)
        , m_nFill0(nFill0)
        , m_nFill1(nFill1)
        , m_nLineStyle(nLine)
    {
    }
    CEdge(const QPoint& end, const QPoint& control, int nLine, int nFill0, int nFill1)
        : CEdge(end, nLine, nFill0, nFill1)
    {
        m_aControl[0] = control;
        m_nControlCount = 1;
    }
    CEdge(const QPoint& end, const QPoint& control1, const QPoint& control2, int nLine, int nFill0,
          int nFill1);

    void Serialize(CArchive& ar) override;
    void CopyFrom(const CChild* pOther) override;
    bool IsEqual(const CChild* pOther) const override;
    int GetPointCount() const override { return m_nControlCount + 1; }
    CDoublePoint GetPoint(int i) const override;
    void SetPoint(int i, const CDoublePoint& pt) override;
    int GetControlCount() const override { return m_nControlCount; }
    QPoint GetControlPoint(int i) const override;
    void TransformTwice(const CMatrix3& outer, const CMatrix3& inner) override;
    void Transform(const CMatrix3& matrix) override;
    void Offset(int dx, int dy) override;
    void OffsetInList(int dx, int dy) override;
    int HitTest(const CShapeRecord* pPrevious, const CMatrix3* pMatrix, const CDoublePoint& viewPoint,
                const CMatrix3& viewMatrix, double& t, double dTolerance, int nMode) const override;
    CDoubleRect GetBounds(const CShapeRecord* pStart, const CMatrix3* pMatrix, bool bIncludeControls,
                          const CMatrix3* pDragMatrix, bool bEndMoves, bool bStartMoves) const override;
    using CShapeRecord::GetBounds;
    int GetLineWidth() const override;
    int GetScaledLineWidth() const override;
    void SetVertexType(int nType, bool bNoAdjust) override;
    bool IsEdge() const override { return true; }
    void InvalidateCaches() override;
    CShapeRecord* CopyForList(CChild* pParent) const override;
    CDoublePoint PointAt(double t) const;
    CDoublePoint PointAtInShape(double t) const;

    // ---- Geometry and styles ----
    int GetFill0() const { return m_nFill0; }
    int GetFill1() const { return m_nFill1; }
    int GetLine() const { return m_nLineStyle; }
    void SetFill0(int n) { m_nFill0 = n < 0 ? 0 : n; }
    void SetFill1(int n) { m_nFill1 = n < 0 ? 0 : n; }
    void SetLine(int n);
    void SetGeometry(const QPoint& end, int nLine, int nFill0, int nFill1);
    void SetQuadratic(const QPoint& end, const QPoint& control, int nLine, int nFill0, int nFill1);
    void SetCubic(const QPoint& end, const QPoint& control1, const QPoint& control2, int nLine, int nFill0,
                  int nFill1);
    void SetControlPoint(int i, const QPoint& pt);
    void AddControlPoint(const QPoint& pt);
    const CLineStyle* GetLineStyle(const CLineStyleArray* pLineStyles = nullptr) const;
    void InvalidateStrokeBounds();
    void MakeStraight();
    void MakeQuadratic();
    void MakeCubic();
    bool SplitAt(double t, const CDoublePoint* pSplitPoint, bool bForce);
    int SplitAtParameters(const std::vector<double>& ts, const std::vector<CDoublePoint>& points);
    // The start point: the previous record's point, (0, 0) without one.
    CDoublePoint GetStart() const;
    // The control polygon from the start to the end (2, 3 or 4 points).
    void GetControlPolygon(const CDoublePoint& start, CDoublePoint* pOut) const;

    // Writes the edge's SHAPERECORDs, dashed when its line style has a pattern (Edge SWF output).
    void WriteSwf(CSwf& swf, int nStartX, int nStartY, const CMatrix3& matrix,
                  const CLineStyleArray* pLineStyles, int* pCurrentLine, int nLineBits, int* pDashIndex,
                  int* pDashProgress) const;

private:
    CDoublePoint TakeControl(int i, const CMatrix3* pMatrix, const CMatrix3* pDrag) const;

    // Placed first, in the space after the record's own small fields.
    uint8_t m_nControlCount = 0;
    int32_t m_nFill0 = 0;
    QPoint m_aControl[2];
    int32_t m_nFill1 = 0;
    int32_t m_nLineStyle = 0;
};

// (x·m00 + y·m10 + m20, x·m01 + y·m11 + m21) rounded.
QPoint TransformIntPoint(const CMatrix3& matrix, const QPoint& pt);
// A matrix within 1e-10 of the identity counts as no matrix in the shape code.
inline const CMatrix3* NonIdentity(const CMatrix3* pMatrix)
{
    return (pMatrix && !pMatrix->IsIdentity()) ? pMatrix : nullptr;
}
inline CDoublePoint ToDouble(const QPoint& pt)
{
    return CDoublePoint(pt.x(), pt.y());
}
