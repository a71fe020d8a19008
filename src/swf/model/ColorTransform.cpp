#include "swf/model/ColorTransform.h"

#include <algorithm>
#include <utility>

#include "foundation/Archive.h"
#include "foundation/Color.h"
#include "foundation/Easing.h"
#include "foundation/LoadFailObjs.h"
#include "foundation/Numeric.h"
#include "swf/reader/SwfArchive.h"
#include "swf/writer/Swf.h"

IMPLEMENT_SERIAL(CColorTransform, CObject, VERSIONABLE_SCHEMA | CColorTransform::kSchema)

namespace
{
// The terms are unbounded, so products are taken in 64 bits and the results saturate.
int32_t Saturate(int64_t n)
{
    return static_cast<int32_t>(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX));
}

// One channel: a + (c * m + 128) / 256 with the division truncating toward zero, clamped to 0..255.
uint8_t ApplyChannel(uint8_t c, int32_t m, int32_t a)
{
    const int64_t v = int64_t(a) + (int64_t(c) * m + 128) / 256;
    return static_cast<uint8_t>(std::clamp<int64_t>(v, 0, 255));
}

void ConcatenateChannel(int32_t& m1, int32_t& a1, int32_t m2, int32_t a2)
{
    const int64_t m = (int64_t(m1) * m2 + 128) / 256;
    const int64_t a = (int64_t(a1) * m2 + 128) / 256 + a2;
    m1 = Saturate(m);
    a1 = Saturate(a);
}
} // namespace

CColorTransform::CColorTransform(int32_t nAlphaMul, int32_t nRedMul, int32_t nGreenMul, int32_t nBlueMul,
                                 int32_t nAlphaAdd, int32_t nRedAdd, int32_t nGreenAdd, int32_t nBlueAdd)
{
    SetTerms(nAlphaMul, nRedMul, nGreenMul, nBlueMul, nAlphaAdd, nRedAdd, nGreenAdd, nBlueAdd);
}

void CColorTransform::SetIdentity()
{
    SetTerms(256, 256, 256, 256, 0, 0, 0, 0);
}

void CColorTransform::SetZero()
{
    SetTerms(0, 0, 0, 0, 0, 0, 0, 0);
}

void CColorTransform::SetTint(const CColor& color)
{
    SetTerms(0, 0, 0, 0, color.m_nAlpha, color.m_nRed, color.m_nGreen, color.m_nBlue);
}

bool CColorTransform::IsIdentity() const
{
    return m_nAlphaMul == 256 && m_nRedMul == 256 && m_nGreenMul == 256 && m_nBlueMul == 256 &&
           m_nAlphaAdd == 0 && m_nRedAdd == 0 && m_nGreenAdd == 0 && m_nBlueAdd == 0;
}

void CColorTransform::Apply(CColor& color) const
{
    color.m_nAlpha = ApplyChannel(color.m_nAlpha, m_nAlphaMul, m_nAlphaAdd);
    // SetRgb leaves the HSV cache alone when nothing changes, so a hue kept on a grey survives.
    color.SetRgb(ApplyChannel(color.m_nRed, m_nRedMul, m_nRedAdd),
                 ApplyChannel(color.m_nGreen, m_nGreenMul, m_nGreenAdd),
                 ApplyChannel(color.m_nBlue, m_nBlueMul, m_nBlueAdd));
}

void CColorTransform::Concatenate(const CColorTransform& other)
{
    ConcatenateChannel(m_nAlphaMul, m_nAlphaAdd, other.m_nAlphaMul, other.m_nAlphaAdd);
    ConcatenateChannel(m_nRedMul, m_nRedAdd, other.m_nRedMul, other.m_nRedAdd);
    ConcatenateChannel(m_nGreenMul, m_nGreenAdd, other.m_nGreenMul, other.m_nGreenAdd);
    ConcatenateChannel(m_nBlueMul, m_nBlueAdd, other.m_nBlueMul, other.m_nBlueAdd);
}

CColorTransform CColorTransform::operator*(const CColorTransform& other) const
{
    CColorTransform result(*this);
    result.Concatenate(other);
    return result;
}

void CColorTransform::Serialize(CArchive& ar)
{
    CLoadFailObjs guard(ar, this);
    int32_t* const aTerms[8] = {&m_nAlphaMul, &m_nAlphaAdd, &m_nRedMul,  &m_nRedAdd,
                                &m_nGreenMul, &m_nGreenAdd, &m_nBlueMul, &m_nBlueAdd};
    ExchangeSchemaByte(ar, kSchema); // one version so far
    if (ar.IsStoring())
    {
        for (int32_t* p : aTerms)
        {
            ar << *p;
        }
        return;
    }
    for (int32_t* p : aTerms)
    {
        ar >> *p;
    }
}

int InterpolateEased(int nFrom, int nTo, double dFrame, double dCount, bool bReverse,
                     bool bLastFrameReachesEnd, double dEasing, bool bEaseIn, bool bEaseOut)
{
    const double t = ComputeEasedProgress(dFrame, dCount, bLastFrameReachesEnd, dEasing, bEaseIn, bEaseOut);
    if (bReverse)
    {
        std::swap(nFrom, nTo);
    }
    return RoundToInt(nFrom + (double(nTo) - nFrom) * t);
}

CColorTransform InterpolateColorTransform(const SColorTransformInterpolation& r)
{
    const CColorTransform& start = r.m_bReverse ? r.m_end : r.m_start;
    const CColorTransform& end = r.m_bReverse ? r.m_start : r.m_end;
    if (r.m_dCount <= 1.0 || start == end)
    {
        // Equal ends ease to themselves at every frame (a move keeps its colour).
        return end;
    }
    auto EaseColour = [&](int32_t nFrom, int32_t nTo)
    {
        return InterpolateEased(nFrom, nTo, r.m_dFrame, r.m_dCount, false, r.m_bLastFrameReachesEnd,
                                r.m_dColorEasing, r.m_bColorEaseIn, r.m_bColorEaseOut);
    };
    auto EaseAlpha = [&](int32_t nFrom, int32_t nTo)
    {
        return InterpolateEased(nFrom, nTo, r.m_dFrame, r.m_dCount, false, r.m_bLastFrameReachesEnd,
                                r.m_dAlphaEasing, r.m_bAlphaEaseIn, r.m_bAlphaEaseOut);
    };
    return CColorTransform(
        EaseAlpha(start.m_nAlphaMul, end.m_nAlphaMul), EaseColour(start.m_nRedMul, end.m_nRedMul),
        EaseColour(start.m_nGreenMul, end.m_nGreenMul), EaseColour(start.m_nBlueMul, end.m_nBlueMul),
        EaseAlpha(start.m_nAlphaAdd, end.m_nAlphaAdd), EaseColour(start.m_nRedAdd, end.m_nRedAdd),
        EaseColour(start.m_nGreenAdd, end.m_nGreenAdd), EaseColour(start.m_nBlueAdd, end.m_nBlueAdd));
}

// ---- SWF records ----

void CColorTransform::GetSwfTerms(int32_t* pTerms) const
{
    const int32_t aTerms[8] = {m_nRedMul,  m_nRedAdd,  m_nGreenMul, m_nGreenAdd,
                               m_nBlueMul, m_nBlueAdd, m_nAlphaMul, m_nAlphaAdd};
    std::copy(aTerms, aTerms + 8, pTerms);
}

void CColorTransform::WriteToSwf(CSwf& swf) const
{
    int32_t aTerms[8];
    GetSwfTerms(aTerms);
    swf.WriteCxformWithAlpha(aTerms);
}

bool CColorTransform::ReadFromSwf(CSwfArchive& ar, bool bWithAlpha)
{
    SetIdentity(); // absent terms are those of the identity
    uint32_t nHasAdd = 0;
    uint32_t nHasMul = 0;
    uint32_t nBits = 0;
    if (!ar.ReadUBits(nHasAdd, 1) || !ar.ReadUBits(nHasMul, 1) || !ar.ReadUBits(nBits, 4))
    {
        return false;
    }
    int32_t* const aMul[4] = {&m_nRedMul, &m_nGreenMul, &m_nBlueMul, &m_nAlphaMul};
    int32_t* const aAdd[4] = {&m_nRedAdd, &m_nGreenAdd, &m_nBlueAdd, &m_nAlphaAdd};
    const int nChannels = bWithAlpha ? 4 : 3;
    for (int i = 0; nHasMul && i < nChannels; ++i)
    {
        if (!ar.ReadSBits(*aMul[i], int(nBits)))
        {
            return false;
        }
    }
    for (int i = 0; nHasAdd && i < nChannels; ++i)
    {
        if (!ar.ReadSBits(*aAdd[i], int(nBits)))
        {
            return false;
        }
    }
    return true;
}
