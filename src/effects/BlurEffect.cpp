#include "effects/BlurEffect.h"

#include <algorithm>
#include <cmath>

#include "foundation/ArchiveRead.h"
#include "foundation/Easing.h"
#include "foundation/LoadFailObjs.h"
#include "foundation/Numeric.h"
#include "foundation/StringTable.h"
#include "model/MovieDocument.h"
#include "model/MovieSettings.h"
#include "model/symbol/SymbolObj.h"
#include "swf/writer/Swf.h"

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
    if (m_nBlurCopies < 0 || m_nBlurCopies > kMaxCopies)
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
                                                                const CDoubleRect& rcBounds,
                                                                const CDoubleRect& rcStage) const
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
    if (m_nBlurMode == BLUR_STREAK)
    {
        AddStreakPlacements(a, nFrame, m, c, rcBounds, rcStage);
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

// ---- Streak ----

double CEffectBlur::GetStreakAlpha(double e) const
{
    // n + 1 layers of alpha k a / (256 (n + 1)), k = 1 .. n + 1, leave the product P uncovered; the
    // a with P = 1 - 0.9 e / 256 is found by halving 0 .. 256 to half a level.
    const int nLayers = m_nBlurCopies + 1;
    double lo = 0.0;
    double hi = 256.0;
    while (hi - lo >= 0.5)
    {
        const double mid = (lo + hi) / 2.0;
        double p = 1.0;
        for (int k = 1; k <= nLayers; ++k)
        {
            p *= 1.0 - k * mid / (256.0 * nLayers);
        }
        const double f = p + 0.9 * e / 256.0 - 1.0;
        if (f < 0.0)
        {
            hi = mid;
        }
        else if (f > 0.0)
        {
            lo = mid;
        }
        else
        {
            return mid;
        }
    }
    return (lo + hi) / 2.0;
}

// The object and n copies race in from the stage edge of the side one behind the other and stop
// on the object (blur in), or wait on it and race out one after the other (blur out).
void CEffectBlur::AddStreakPlacements(std::vector<SPlacement>& a, int nFrame, const CMatrix3& m,
                                      const CColorTransform& c, const CDoubleRect& b,
                                      const CDoubleRect& rcStage) const
{
    const int n = m_nBlurCopies;
    const double sp = m_nBlurSpread / 1000.0;
    const double w = rcStage.GetWidth();
    const double h = rcStage.GetHeight();
    // The step that takes the object off the stage through the side (twips).
    static constexpr int kLeft = 1, kRight = 2, kTop = 4, kBottom = 8;
    static constexpr int kSides[8] = {kLeft,         kRight,          kTop | kLeft, kTop,
                                      kTop | kRight, kBottom | kLeft, kBottom,      kBottom | kRight};
    const int nSide = kSides[std::clamp(m_nBlurDirection, 0, 7)];
    const CDoublePoint d((nSide & kLeft)    ? -b.GetRight()
                         : (nSide & kRight) ? w - b.GetLeft()
                                            : 0.0,
                         (nSide & kTop)      ? -b.GetBottom()
                         : (nSide & kBottom) ? h - b.GetTop()
                                             : 0.0);
    const double dAxis = m_nBlurDirection <= 1 ? d.x : d.y;
    const CDoublePoint t0 = m.GetTranslation();
    const double dProgress =
        ComputeEasedProgress(nFrame, GetFrameCount(), true, m_dBlurEasing, m_bBlurEaseIn, m_bBlurEaseOut);
    const double dAlpha = GetStreakAlpha(c.m_nAlphaMul);
    for (int i = 0; i <= n; ++i)
    {
        const double dFrom = m_bBlurOut ? -i * sp : 1.0 + i * sp;
        const double dTo = m_bBlurOut ? 1.0 + (n - i) * sp : -(n - i) * sp;
        const double k = dFrom + (dTo - dFrom) * dProgress;
        CDoublePoint p(t0.x + k * d.x, t0.y + k * d.y);
        // Past the object, away from its side (k < 0), a placement waits on the object; the side's
        // axis decides, so a box touching the axis (no step along it) never waits.
        if (k < 0.0 && dAxis != 0.0)
        {
            p = t0;
        }
        CMatrix3 placed = m;
        placed.SetTranslation(p);
        CColorTransform color = c;
        color.m_nAlphaMul = RoundToInt(m_bBlurFade && n > 0 ? dAlpha * (1.0 - double(i) / n) : dAlpha);
        a.push_back({i, placed, color});
    }
}

// ---- Writing ----

bool CEffectBlur::WriteOwnFrame(CSymbolObj& target, CSwf* pSwf, int nOffset, const CMatrix3& m,
                                const CColorTransform& c) const
{
    if (!pSwf)
    {
        return false;
    }
    const int nDepth = target.GetPlaceInfo().m_nFirstDepth;
    const bool bLast = nOffset >= GetFrameCount() - 1;
    if (bLast)
    {
        // The copies leave their depths (a previewed frame never placed them); the object stays
        // placed unless it has blurred out.
        for (int i = 1; pSwf->IsExportMode() && i <= GetExtraCopies() && nDepth - i > 0; ++i)
        {
            pSwf->WriteRemoveObject2(uint16_t(nDepth - i));
        }
        if (m_bBlurOut)
        {
            // The object alone: what its other effects placed in its stead stays.
            target.CSimpleSymbolObj::RemoveFromFrame(pSwf);
        }
        else
        {
            target.WriteFrame(pSwf, m, c, false);
        }
        return true;
    }
    const CDoubleRect rcBounds = m.TransformRect(target.GetBounds(0, false, false));
    CDoubleRect rcStage;
    if (const CMovieDocument* pDoc = target.GetDocObj())
    {
        const CDoublePoint size = pDoc->GetSettings().m_stageSize;
        rcStage = CDoubleRect(0.0, 0.0, size.x * 20.0, size.y * 20.0);
    }
    for (const SPlacement& p : GetPlacements(nOffset, m, c, rcBounds, rcStage))
    {
        if (p.m_nDepthBelow == 0)
        {
            target.WriteFrame(pSwf, p.m_matrix, p.m_color, false);
            continue;
        }
        // A copy shows the object's own character; an object written as its parts has none.
        const int nId = target.GetPlaceInfo().m_nCharacterId;
        const int nCopyDepth = nDepth - p.m_nDepthBelow;
        if (nId <= 0 || nCopyDepth <= 0 || !pSwf->IsOutputOn())
        {
            continue;
        }
        // The first frame puts the copies on their depths; later frames move them. The stage's
        // previewed frame is a movie of that one frame, so it puts them there too.
        const bool bMove = nOffset > 0 && pSwf->GetMode() != 2;
        pSwf->WritePlaceObject2(uint16_t(nId), &p.m_matrix, &p.m_color, uint16_t(nCopyDepth), bMove,
                                QString(), 0, 0);
    }
    return true;
}
