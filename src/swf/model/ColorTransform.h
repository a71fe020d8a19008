#pragma once

#include <cstdint>

#include "foundation/Object.h"

class CColor;
class CSwf;
class CSwfArchive;

// The colour effect of a placed object, in the integer form of the SWF colour-transform record: per
// channel a multiply term in 8.8 fixed point (256 = 1.0) and an add term in channel units (negative
// allowed). No range is enforced on any term. The default is the identity.
class CColorTransform : public CObject
{
    DECLARE_SERIAL(CColorTransform)
public:
    static constexpr uint8_t kSchema = 1;

    int32_t m_nAlphaMul = 256;
    int32_t m_nAlphaAdd = 0;
    int32_t m_nRedMul = 256;
    int32_t m_nRedAdd = 0;
    int32_t m_nGreenMul = 256;
    int32_t m_nGreenAdd = 0;
    int32_t m_nBlueMul = 256;
    int32_t m_nBlueAdd = 0;

    CColorTransform() = default;
    // The four multiply terms (alpha, red, green, blue), then the four add terms in the same order.
    CColorTransform(int32_t nAlphaMul, int32_t nRedMul, int32_t nGreenMul, int32_t nBlueMul,
                    int32_t nAlphaAdd, int32_t nRedAdd, int32_t nGreenAdd, int32_t nBlueAdd);
    CColorTransform(const CColorTransform& other)
        : CObject()
    {
        *this = other;
    }
    CColorTransform& operator=(const CColorTransform& other)
    {
        SetTerms(other.m_nAlphaMul, other.m_nRedMul, other.m_nGreenMul, other.m_nBlueMul, other.m_nAlphaAdd,
                 other.m_nRedAdd, other.m_nGreenAdd, other.m_nBlueAdd);
        return *this;
    }

    void SetTerms(int32_t nAlphaMul, int32_t nRedMul, int32_t nGreenMul, int32_t nBlueMul, int32_t nAlphaAdd,
                  int32_t nRedAdd, int32_t nGreenAdd, int32_t nBlueAdd)
    {
        m_nAlphaMul = nAlphaMul;
        m_nRedMul = nRedMul;
        m_nGreenMul = nGreenMul;
        m_nBlueMul = nBlueMul;
        m_nAlphaAdd = nAlphaAdd;
        m_nRedAdd = nRedAdd;
        m_nGreenAdd = nGreenAdd;
        m_nBlueAdd = nBlueAdd;
    }
    void SetIdentity();
    void SetZero();                    // every colour becomes transparent black
    void SetTint(const CColor& color); // every colour becomes that colour
    bool IsIdentity() const;
    bool operator==(const CColorTransform& other) const
    {
        return m_nAlphaMul == other.m_nAlphaMul && m_nRedMul == other.m_nRedMul &&
               m_nGreenMul == other.m_nGreenMul && m_nBlueMul == other.m_nBlueMul &&
               m_nAlphaAdd == other.m_nAlphaAdd && m_nRedAdd == other.m_nRedAdd &&
               m_nGreenAdd == other.m_nGreenAdd && m_nBlueAdd == other.m_nBlueAdd;
    }
    bool operator!=(const CColorTransform& other) const { return !(*this == other); }

    void Apply(CColor& color) const;
    // This transform followed by the other.
    void Concatenate(const CColorTransform& other);
    CColorTransform operator*(const CColorTransform& other) const;

    void Serialize(CArchive& ar) override;

    // ---- SWF colour-transform records ----
    // The terms in the record's order: multiply red, add red, multiply green, add green, multiply
    // blue, add blue, multiply alpha, add alpha.
    void GetSwfTerms(int32_t* pTerms) const;
    // CXFORMWITHALPHA.
    void WriteToSwf(CSwf& swf) const;
    // CXFORMWITHALPHA, or CXFORM (alpha terms left at the identity) without bWithAlpha. False when the
    // input ends; the terms read so far are kept.
    bool ReadFromSwf(CSwfArchive& ar, bool bWithAlpha);
};

// An eased integer between two terms; reverse exchanges them.
int InterpolateEased(int nFrom, int nTo, double dFrame, double dCount, bool bReverse,
                     bool bLastFrameReachesEnd, double dEasing, bool bEaseIn, bool bEaseOut);

// One frame of a colour-transform change: colour terms follow the colour easing, alpha terms the alpha
// easing.
struct SColorTransformInterpolation
{
    CColorTransform m_start;
    CColorTransform m_end;
    double m_dFrame = 0.0;
    double m_dCount = 1.0;
    bool m_bReverse = false;
    bool m_bLastFrameReachesEnd = false;
    double m_dColorEasing = 0.0;
    bool m_bColorEaseIn = false;
    bool m_bColorEaseOut = false;
    double m_dAlphaEasing = 0.0;
    bool m_bAlphaEaseIn = false;
    bool m_bAlphaEaseOut = false;
};
CColorTransform InterpolateColorTransform(const SColorTransformInterpolation& request);
