#pragma once

#include <list>
#include <memory>
#include <vector>

#include "shapes/core/LayerList.h"
#include "shapes/core/RecordList.h"
#include "shapes/core/ShapeRecord.h"

class CLineStyleArray;
class CShapeWithStyle;
class CSwfArchive;

// The outline of one shape layer (or one font glyph): an ordered, owning list of move-to records and
// edges, with three bounds caches (plain, stroked, dragged) that every change of a record clears.
class CShapeRecords : public CChild
{
    DECLARE_SERIAL(CShapeRecords)

public:
    static constexpr int kSchema = 1;
    using RecordList = CRecordList;
    using Position = RecordList::iterator;
    using LayerList = CShapeLayerList;

    CShapeRecords() = default;
    ~CShapeRecords() override;
    // Layers live in the record pool, like their records.
    static void* operator new(size_t nBytes) { return recordpool::Allocate(nBytes); }
    static void operator delete(void* p, size_t nBytes) noexcept { recordpool::Free(p, nBytes); }
    CShapeRecords(const CShapeRecords&) = delete;
    CShapeRecords& operator=(const CShapeRecords&) = delete;

    void Serialize(CArchive& ar) override;
    void CopyFrom(const CChild* pOther) override;
    bool IsEqual(const CChild* pOther) const override;
    // Reads SWF SHAPERECORDs up to the end record; false when the input runs out first.
    virtual bool ReadSwf(CSwfArchive& ar);
    virtual void MoveOrigin(const CDoublePoint& origin);
    virtual void TransformWithShapeMatrix(const CMatrix3* pMatrix);
    virtual void TransformTwice(const CMatrix3& outer, const CMatrix3& inner);
    virtual void ApplyShapeMatrix();
    virtual void Transform(const CMatrix3& matrix);
    // The layer's line styles (a plain record list has none).
    virtual const CLineStyleArray* GetLineStyleArray() const { return nullptr; }

    // ---- The list ----
    const RecordList& GetRecords() const { return m_aRecords; }
    int GetCount() const { return int(m_aRecords.size()); }
    bool IsEmpty() const { return m_aRecords.empty(); }
    Position AddRecord(CShapeRecord* pRecord)
    {
        return Adopt(m_aRecords.insert(m_aRecords.end(), pRecord), pRecord);
    }
    // Records added at the end one after another, as a reader makes them: the caches are cleared
    // once, when the appender closes. While one is open nothing else uses the records.
    class CAppender
    {
    public:
        explicit CAppender(CShapeRecords& records)
            : m_records(records)
            , m_list(records.m_aRecords)
        {
        }
        ~CAppender() { m_records.InvalidateCaches(); }
        CAppender(const CAppender&) = delete;
        CAppender& operator=(const CAppender&) = delete;
        void Add(CShapeRecord* pRecord)
        {
            pRecord->SetParent(&m_records);
            m_list.Append(pRecord);
        }

    private:
        CShapeRecords& m_records;
        RecordList::CAppender m_list;
    };
    Position InsertBefore(Position pos, CShapeRecord* pRecord);
    Position InsertAfter(Position pos, CShapeRecord* pRecord);
    void RemoveRecord(Position pos);
    void RemoveAll();
    CShapeRecord* AddMoveTo(int x, int y, int nVertexType = VERTEX_CUSP);
    CEdge* AddEdge(const QPoint& end, int nLine, int nFill0, int nFill1);
    CEdge* AddQuadraticEdge(const QPoint& end, const QPoint& control, int nLine, int nFill0, int nFill1,
                            bool bMakeCubic);
    CEdge* AddCubicEdge(const QPoint& end, const QPoint& c1, const QPoint& c2, int nLine, int nFill0,
                        int nFill1);

    // ---- Place in the shape ----
    CShapeCore* GetShape() const;
    // The layer's place in its shape's list (a layer only).
    LayerList::iterator GetLayerPosition() const;
    CShapeRecords* GetNextLayer() const;
    CShapeRecords* GetPreviousLayer() const;
    CMatrix3 GetShapeMatrix() const;

    // ---- Queries ----
    int GetTotalPointCount() const;
    bool IsClosed() const;
    bool CanClose() const;
    void Close();
    CDoubleRect GetBounds() const;
    // The same bounds, measured without keeping them when they are not kept yet: for a caller that
    // measures a layer once and then changes it, and knows the shape matrix (GetShapeMatrix, null
    // when it is no matrix), which a shape of many layers then finds once instead of once a layer.
    CDoubleRect MeasureBounds(const CMatrix3* pShapeMatrix) const;
    CDoubleRect GetStrokeBounds() const;
    CDoubleRect GetDragBounds(const CMatrix3* pDragMatrix) const;
    CDoubleRect GetBoundsEx(const CMatrix3* pViewMatrix, bool bWithStroke, bool bIncludeControls,
                            const CMatrix3* pDragMatrix) const;
    CDoubleRect GetPointsBounds(bool bIncludeLineWidth) const;
    double GetRoundingError(double dScale, double dLimit) const;
    CShapeRecord* HitTest(const CMatrix3* pMatrix, const CDoublePoint& viewPoint, const CMatrix3& viewMatrix,
                          int& nKind, double& t, double dTolerance, CShapeRecord* pStart, int nMode) const;
    void AccumulateFillCrossings(const CDoublePoint& pt, const CMatrix3* pMatrix, bool bSigned,
                                 std::vector<int>& aCounts) const;

    // ---- Editing ----
    void ReplaceStyles(int nOldLine, int nNewLine, int nOldFill0, int nNewFill0, int nOldFill1, int nNewFill1,
                       bool bFillEmpty);
    void MakeQuadraticsCubic();
    // The same, measuring the plain bounds in the same walk (when the layer's shape has no geometry
    // matrix): a shape given to an object is converted and then measured at once to be re-centred,
    // and the second walk over a large shape's records had cost as much as the first.
    void MakeQuadraticsCubicAndMeasure();
    void DeleteVertex(Position pos, bool bKeepCurve, bool bJoin);
    void DeleteSegment(Position from, Position to);
    void AddRectangle(int nLeft, int nTop, int nRight, int nBottom, int nLine, int nFill0, int nFill1);
    void AddEllipse(int nLeft, int nTop, int nRight, int nBottom, int nLine, int nFill0, int nFill1);
    void AddQuarterEllipse(double x, double y, double dWidth, double dHeight, int nQuadrant, bool bMoveFirst,
                           int nLine, int nFill0, int nFill1);
    // Outlines of the set pixels of a byte image (1 set, 0 clear, 2 and more set with a cut corner).
    void TraceBitmap(const uint8_t* pPixels, int nWidth, int nHeight, double dOffsetX, double dOffsetY,
                     double dScale, CDoubleRect& bounds, bool bCutCorners);

    // ---- Output ----
    void WriteGlyphSwf(CSwf& swf, bool bInTwips) const;

    // ---- Caches ----
    void InvalidateCaches()
    {
        m_bBoundsValid = false;
        m_bStrokeBoundsValid = false;
        m_bDragBoundsValid = false;
    }
    void InvalidateStrokeBounds() { m_bStrokeBoundsValid = false; }

private:
    Position Adopt(Position pos, CShapeRecord* pRecord)
    {
        pRecord->SetParent(this);
        InvalidateCaches();
        return pos;
    }
    bool IsMovingInDrag(const CShapeRecord* pRecord) const;
    // Whether the plain bounds kept were measured under pMatrix (null: none).
    bool HasBoundsUnder(const CMatrix3* pMatrix) const;
    CDoubleRect MeasureUnder(const CMatrix3* pMatrix) const;
    // Keeps rc as the plain bounds measured under pMatrix.
    void KeepBounds(const CDoubleRect& rc, const CMatrix3* pMatrix) const;

    // The valid flags of the bounds caches below sit in the space after the list's count.
    [[no_unique_address]] RecordList m_aRecords; // owned
    // A valid flag is only set once the caches exist.
    mutable bool m_bBoundsValid = false;
    mutable bool m_bStrokeBoundsValid = false;
    mutable bool m_bDragBoundsValid = false;
    // The neighbours in the shape's layer list.
    template <typename, typename>
    friend class CLinkedList;
    SListLinks<CShapeWithStyle> m_listLinks;
    // ---- Bounds caches ----
    // Plain, stroked and dragged bounds with the matrices they were measured under. They are made on
    // the first measurement: a layer that is only read and written never needs them. The plain bounds
    // measured without a matrix, all that an imported layer needs when the import re-centres its shape,
    // sit in a small block; the matrices and the other bounds in a second block made when first asked
    // for. As one block they had been 400 bytes a layer, the largest part of an imported movie of many
    // small contours.
    struct SMeasureCaches
    {
        CMatrix3 boundsMatrix;
        bool bStrokeMatrixSet = false;
        CMatrix3 strokeMatrix;
        CDoubleRect rcStrokeBounds;
        bool bDragGeometrySet = false;
        CMatrix3 dragGeometryMatrix;
        CMatrix3 dragMatrix;
        CDoubleRect rcDragBounds;

        static void* operator new(size_t nBytes) { return recordpool::Allocate(nBytes); }
        static void operator delete(void* p, size_t nBytes) noexcept { recordpool::Free(p, nBytes); }
    };
    struct SBoundsCaches
    {
        bool bBoundsMatrixSet = false;
        CDoubleRect rcBounds;
        std::unique_ptr<SMeasureCaches> pMeasure;

        static void* operator new(size_t nBytes) { return recordpool::Allocate(nBytes); }
        static void operator delete(void* p, size_t nBytes) noexcept { recordpool::Free(p, nBytes); }
    };
    SBoundsCaches& Caches() const
    {
        if (!m_pCaches)
        {
            m_pCaches = std::make_unique<SBoundsCaches>();
        }
        return *m_pCaches;
    }
    SMeasureCaches& MeasureCaches() const
    {
        SBoundsCaches& caches = Caches();
        if (!caches.pMeasure)
        {
            caches.pMeasure = std::make_unique<SMeasureCaches>();
        }
        return *caches.pMeasure;
    }
    mutable std::unique_ptr<SBoundsCaches> m_pCaches;
};

CShapeRecord::Position CShapeRecord::GetListPosition() const
{
    const CShapeRecords* pList = GetRecords();
    return {pList ? &pList->GetRecords() : nullptr, const_cast<CShapeRecord*>(this)};
}
