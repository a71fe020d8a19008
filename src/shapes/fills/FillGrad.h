#pragma once

#include "foundation/Matrix3.h"
#include "foundation/SmartHandle.h"
#include "shapes/FillStyle.h"
#include "shapes/fills/Gradient.h"

class CColorTransform;
class QImage;

// A gradient fill (SWF fill types 0x10 and 0x12, and 0x13 for a focal gradient in a DefineShape4): a shared
// gradient mapped from the gradient square
// (-16384 to 16384 twips on both axes) into the shape by the fill matrix.
class CFillGrad : public CFillStyle
{
    DECLARE_SERIAL(CFillGrad)

public:
    static constexpr int kSchema = 6;
    using Handle = CSmartHandle<CGradient>;

    CFillGrad();
    CFillGrad(CMovieDocument* pDoc, bool bRadial);
    CFillGrad(CMovieDocument* pDoc, bool bRadial, const CColor* pColors, const uint8_t* pRatios, int nCount,
              const CMatrix3& matrix);
    CFillGrad(CMovieDocument* pDoc, const Handle& gradient, const CMatrix3& matrix);

    void Serialize(CArchive& ar) override;
    void CopyFrom(const CChild* pOther) override;
    bool IsEqual(const CChild* pOther) const override;
    uint8_t GetSwfType() const override;
    uint8_t GetSwfTypeFor(uint16_t nTagCode) const override;
    bool ReadFromSwf(CSwfArchive& ar) override;
    void WriteToSwf(CSwf& swf) override;
    bool IsGradient() const override { return true; }
    void GetNaturalBounds(CDoubleRect& rc) const override;
    CMatrix3* GetMatrix() override { return &m_matrix; }
    const CMatrix3* GetMatrix() const override { return &m_matrix; }
    void SetMatrix(const CMatrix3& matrix) override { m_matrix = matrix; }
    void SetLinkName(const QString& strName) override { SetCheckedLinkName(strName); }
    virtual void BreakLink(CMovieDocument* pDoc);

    Handle GetGradientHandle() const;
    void SetGradientFrom(CMovieDocument* pDoc, const CGradient* pGradient);
    bool IsRadialGradient() const;
    // The matrix written into SWF: the fill matrix with the shape's stroke scale, moved by the shape's
    // output offset. Answers the SWF fill type.
    uint8_t ComputeSwfMatrix(const CShapeCore* pShape, uint16_t nTagCode, CMatrix3& out) const;
    // Paints the fill into an image whose pixel (0, 0) is the device pixel origin; matrix maps the shape
    // to device twips (20 per pixel).
    void PaintIntoImage(QImage& image, const QPoint& origin, const CShapeCore* pShape, const CMatrix3& matrix,
                        const CColorTransform* pColorTransform, uint32_t nBackground) const;
    // The type byte read before the record (0x13 carries a focal point).
    void SetSwfReadType(uint8_t n) { m_nSwfReadType = n; }

protected:
    ELibraryKind GetLibraryKind() const override { return LIBRARY_GRADIENT; }
    uint32_t GetOwnHandle() const override { return m_gradient.GetIndex(); }
    void ResetOwnHandle() override { m_gradient.Reset(); }
    void CopyOwnDataFrom(uint32_t nHandle) override;
    bool OwnDataDiffersFrom(uint32_t nHandle) const override;
    void SetOwnGradient(CGradient* pGradient);

    CMatrix3 m_matrix;
    Handle m_gradient;
    uint8_t m_nSwfReadType = FILL_LINEAR;
};

// A gradient fill kind of older movie files: always linear.
class CFillLinearGrad : public CFillGrad
{
    DECLARE_SERIAL(CFillLinearGrad)

public:
    static constexpr int kSchema = 1;
    CFillLinearGrad();
    void Serialize(CArchive& ar) override;
    bool IsLinear() const override { return true; }
};

// A gradient fill kind of older movie files: always radial.
class CFillRadialGrad : public CFillGrad
{
    DECLARE_SERIAL(CFillRadialGrad)

public:
    static constexpr int kSchema = 1;
    CFillRadialGrad();
    void Serialize(CArchive& ar) override;
    bool IsRadial() const override { return true; }
};

// Composites a colour (after the colour transform) over the background as the software painting does:
// alpha 0 gives the background, alpha 255 the colour.
uint32_t CompositeOverBackground(const CColor& color, const CColorTransform* pColorTransform,
                                 uint32_t nBackground);
