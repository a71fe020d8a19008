#pragma once

#include <memory>

#include "shapes/LineStyle.h"
#include "shapes/core/ShapeRecords.h"
#include "shapes/fills/FillStyleArray.h"

class CBitsCore;
class CFillStyle;
class CKVValue;

// One layer of a shape character: a record list with its own fill and line lists, like one
// SHAPEWITHSTYLE of SWF. A layer with both lists empty uses the lists of the nearest earlier layer that
// has styles.
class CShapeWithStyle : public CShapeRecords, public ILineStyleHost
{
    DECLARE_SERIAL(CShapeWithStyle)

public:
    static constexpr int kSchema = 1;

    CShapeWithStyle();
    ~CShapeWithStyle() override;
    // Layers take slots of their own size class in the record pool, apart from the edges (80 bytes,
    // as a layer is): a read movie takes slots of both by the million, and sharing one class measured
    // a fifth slower to read.
    static constexpr size_t kSlotPadding = 8;
    static void* operator new(size_t nBytes) { return recordpool::Allocate(nBytes + kSlotPadding); }
    static void operator delete(void* p, size_t nBytes) noexcept
    {
        recordpool::Free(p, nBytes + kSlotPadding);
    }

    void Serialize(CArchive& ar) override;
    void CopyFrom(const CChild* pOther) override;
    bool IsEqual(const CChild* pOther) const override;
    void MoveOrigin(const CDoublePoint& origin) override;
    const CLineStyleArray* GetLineStyleArray() const override { return &Lines(); }
    int GetLineWidthDivisor() const override;
    void OnLineWidthChanged() override { InvalidateStrokeBounds(); }

    // ---- Styles ----
    // The lists to change are made on first use; read through a constant layer, a layer without them
    // has empty lists.
    CFillStyleArray& GetFills() { return Styles().fills; }
    const CFillStyleArray& GetFills() const { return Fills(); }
    // Asks for the style block (step 0), the fill list (1) and the fills (2) that moving the layer
    // reads: requests only, each step reading what the one before asked for.
    void PrefetchStyles(int nStep) const;
    CLineStyleArray& GetLines() { return Styles().lines; }
    const CLineStyleArray& GetLines() const { return Lines(); }
    bool HasStyles() const { return !Fills().IsEmpty() || Lines().GetCount() != 0; }
    CFillStyle* GetFillStyle(int nIndex) const;
    CLineStyle* GetLineStyle(int nIndex) const;
    bool UsesTransparency() const;
    bool HasBitmapFill() const;
    bool HasClippedBitmapFill() const;
    bool HasTiledBitmapFill() const;
    bool HasGradientFill() const;
    bool HasLinearGradientFill() const;
    bool HasRadialGradientFill() const;
    bool HasLineStyle() const;
    bool UsesBitmap(uint32_t nHandle) const;
    bool UsesGradient(uint32_t nHandle) const;
    bool UsesSolidColor(uint32_t nHandle) const;
    bool DropBitmap(uint32_t nHandle);
    bool DropGradient(uint32_t nHandle);
    bool DropSolidColor(uint32_t nHandle);
    void ConjugateFills()
    {
        if (m_pStyles)
        {
            m_pStyles->fills.ConjugateFillsByStrokeScale();
        }
    }

    // ---- Geometry ----
    void OffsetBy(int dx, int dy);
    void TransformBy(const CMatrix3* pMatrix);
    void ApplyTransform(const CMatrix3& matrix, const CMatrix3& geometry, const CDoublePoint& strokeScale);
    void BakeGeometry();
    void ApplyGeometry(const CMatrix3& geometry, const CDoublePoint& strokeScale);
    void PrepareForSwf(CSwf& swf)
    {
        if (m_pStyles)
        {
            m_pStyles->fills.PrepareForSwf(swf);
        }
    }
    void SetBitmapRectangle(CMovieDocument* pDoc, const CBitsCore* pBitmap);

    // ---- Script vertex lists ----
    CKVValue RecordsToVertexArray() const;
    void SetFromVertexArray(const CKVValue& array, int nLine, int nFill0, int nFill1);

private:
    template <typename Pred>
    bool AnyFill(Pred pred) const;
    template <typename Uses>
    bool DropShared(uint32_t nHandle, Uses uses);

    // The style lists, made when the layer first has styles: most layers of a read movie (one per
    // contour) use an earlier layer's lists and stay small without them.
    struct SStyles
    {
        CFillStyleArray fills;
        CLineStyleArray lines;

        static void* operator new(size_t nBytes) { return recordpool::Allocate(nBytes); }
        static void operator delete(void* p, size_t nBytes) noexcept { recordpool::Free(p, nBytes); }
    };
    SStyles& Styles();
    const CFillStyleArray& Fills() const;
    const CLineStyleArray& Lines() const;

    std::unique_ptr<SStyles> m_pStyles;
};
