#include "effects/BlurEffect.h"

#include <cmath>

#include "foundation/ArchiveRead.h"
#include "foundation/Easing.h"
#include "foundation/LoadFailObjs.h"
#include "foundation/Numeric.h"
#include "foundation/StringTable.h"

IMPLEMENT_SERIAL(CEffectBlur, CEffectObj, VERSIONABLE_SCHEMA | CEffectBlur::kSchema)

namespace
{
constexpr int kCreatedFrameCount = 20;
} // namespace

CEffectBlur::CEffectBlur()
{
    m_nFrameCount = kCreatedFrameCount;
}

CEffectBlur::CEffectBlur(CBrivoObj* pOwner)
    : CEffectObj(pOwner)
{
    m_nFrameCount = kCreatedFrameCount;
}

// The direction is written twice since schema 1; the second copy wins.
void CEffectBlur::Serialize(CArchive& ar)
{
    CEffectObj::Serialize(ar);
    const uint8_t nSchema = ExchangeSchemaByte(ar, kSchema);
    if (ar.IsStoring())
    {
        ar << int32_t(m_nBlurDirection) << int32_t(m_nBlurCopies) << int32_t(m_bBlurOut)
           << int32_t(m_nBlurDirection) << int32_t(m_nBlurSpread) << int32_t(m_nBlurMode) << m_dBlurEasing
           << int32_t(m_bBlurEaseIn) << int32_t(m_bBlurEaseOut) << int32_t(m_bBlurFade);
        return;
    }
    if (nSchema >= 1)
    {
        m_nBlurDirection = ReadValue<int32_t>(ar);
        m_nBlurCopies = ReadValue<int32_t>(ar);
        m_bBlurOut = ReadValue<int32_t>(ar) != 0;
        m_nBlurDirection = ReadValue<int32_t>(ar);
        m_nBlurSpread = ReadValue<int32_t>(ar);
        m_nBlurMode = ReadValue<int32_t>(ar);
    }
    m_dBlurEasing = 0.0;
    m_bBlurEaseIn = m_bBlurEaseOut = false;
    if (nSchema >= 2)
    {
        ar >> m_dBlurEasing;
        m_bBlurEaseIn = ReadValue<int32_t>(ar) != 0;
        m_bBlurEaseOut = ReadValue<int32_t>(ar) != 0;
    }
    m_bBlurFade = nSchema >= 3 ? ReadValue<int32_t>(ar) != 0 : true;
    // A damaged count must not make the writer loop over millions of copies.
    if (m_nBlurCopies < 0 || m_nBlurCopies > 1000)
    {
        throw CArchiveException(CArchiveException::badIndex,
                                QStringLiteral("blur copies %1").arg(m_nBlurCopies));
    }
}

bool CEffectBlur::IsEqual(const CBrivoObj* pOther) const
{
    const auto* p = DynamicDowncast<CEffectBlur>(pOther);
    return p && CEffectObj::IsEqual(pOther) && p->m_nBlurMode == m_nBlurMode &&
           p->m_nBlurDirection == m_nBlurDirection && p->m_bBlurOut == m_bBlurOut &&
           p->m_nBlurCopies == m_nBlurCopies && p->m_nBlurSpread == m_nBlurSpread &&
           p->m_dBlurEasing == m_dBlurEasing && p->m_bBlurEaseIn == m_bBlurEaseIn &&
           p->m_bBlurEaseOut == m_bBlurEaseOut && p->m_bBlurFade == m_bBlurFade;
}

QString CEffectBlur::GetDisplayName() const
{
    return LoadResString(GetDisplayNameId());
}

void CEffectBlur::SetBlur(int nMode, int nDirection, bool bOut, int nCopies, int nSpread)
{
    m_nBlurMode = nMode;
    m_nBlurDirection = nDirection;
    m_bBlurOut = bOut;
    m_nBlurCopies = nCopies;
    m_nBlurSpread = nSpread;
}

void CEffectBlur::SetBlurEasing(double dAmount, bool bIn, bool bOut)
{
    m_dBlurEasing = dAmount;
    m_bBlurEaseIn = bIn;
    m_bBlurEaseOut = bOut;
}

// From the spread value (0) to the object's own (1); the last frame reaches it exactly, and a blur
// out runs the other way.
double CEffectBlur::Progress(int nFrame) const
{
    const double t =
        ComputeEasedProgress(nFrame, GetFrameCount(), true, m_dBlurEasing, m_bBlurEaseIn, m_bBlurEaseOut);
    return m_bBlurOut ? 1.0 - t : t;
}

int CEffectBlur::GetCopyAlpha(double e) const
{
    // n + 1 layers of alpha a cover 1 - (1 - a)^(n + 1): that is 90 % of e for this a.
    return RoundToInt((1.0 - std::pow(1.0 - e * 0.9 / 256.0, 1.0 / (m_nBlurCopies + 1))) * 256.0);
}

std::vector<CEffectBlur::SPlacement> CEffectBlur::GetPlacements(int nFrame, const CMatrix3& m,
                                                                const CColorTransform& c,
                                                                const CDoubleRect& rcBounds) const
{
    std::vector<SPlacement> a;
    if (nFrame >= GetFrameCount() - 1)
    {
        if (!m_bBlurOut)
        {
            a.push_back({0, m, c});
        }
        return a;
    }
    const double t = Progress(nFrame);
    const double e = m_bBlurFade ? c.m_nAlphaMul * t : c.m_nAlphaMul;
    CColorTransform copy = c;
    copy.m_nAlphaMul = GetCopyAlpha(e);
    const double dSpread = m_nBlurSpread / 100.0;
    auto lerp = [t](double from, double to) { return from + (to - from) * t; };
    if (m_nBlurMode == BLUR_OFFSET)
    {
        const CDoublePoint p = m.GetTranslation();
        for (int i = 1; i <= m_nBlurCopies; ++i)
        {
            const double dx = (i - 0.5) * dSpread * rcBounds.GetWidth();
            const double dy = (i - 0.5) * dSpread * rcBounds.GetHeight();
            CDoublePoint a1 = p;
            CDoublePoint a2 = p;
            switch (m_nBlurDirection)
            {
            case 0:
                a1.x -= dx, a2.x += dx;
                break;
            case 1:
                a1.y -= dy, a2.y += dy;
                break;
            case 2:
                a1 = CDoublePoint(p.x - dx, p.y + dy), a2 = CDoublePoint(p.x + dx, p.y - dy);
                break;
            default:
                a1 = CDoublePoint(p.x - dx, p.y - dy), a2 = CDoublePoint(p.x + dx, p.y + dy);
                break;
            }
            CMatrix3 m1 = m;
            m1.SetTranslation(CDoublePoint(lerp(a1.x, p.x), lerp(a1.y, p.y)));
            CMatrix3 m2 = m;
            m2.SetTranslation(CDoublePoint(lerp(a2.x, p.x), lerp(a2.y, p.y)));
            // The first pair takes the object's own depth and the one below it.
            a.push_back({i == 1 ? 0 : 2 * i - 2, m1, copy});
            a.push_back({2 * i - 1, m2, copy});
        }
        return a;
    }
    a.push_back({0, m, copy});
    for (int i = 1; i <= m_nBlurCopies; ++i)
    {
        const double s = lerp(1.0 + dSpread * i, 1.0);
        CMatrix3 stretch(m_nBlurDirection == 1 ? 1.0 : s, 0, 0, 0, m_nBlurDirection == 0 ? 1.0 : s, 0, 0, 0,
                         1);
        a.push_back({i, stretch.Multiplied(m), copy});
    }
    return a;
}
