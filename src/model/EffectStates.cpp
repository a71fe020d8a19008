#include "model/EffectStates.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>

#include "foundation/Archive.h"
#include "foundation/Easing.h"
#include "foundation/Numeric.h"

// ---- States ----

void SEffectState::SetFromMatrix(const CMatrix3& m)
{
    const CDoublePoint t = m.GetTranslation();
    const CDoublePoint s = m.GetScales();
    const CDoublePoint a = m.GetAngles();
    m_nPositionMode = m_nScaleMode = m_nAngleMode = MODE_ABSOLUTE;
    m_ptPosition = CDoublePoint(t.x / 20.0, t.y / 20.0);
    m_ptScale = CDoublePoint(s.x * 100.0, s.y * 100.0);
    m_ptAngles = a;
}

void SEffectState::SetFromColorTransform(const CColorTransform& c)
{
    m_nAlphaMode = m_nColorMode = MODE_ABSOLUTE_X;
    m_dAlpha = c.m_nAlphaMul * 100.0 / 256.0;
    m_dRed = c.m_nRedMul * 100.0 / 256.0;
    m_dGreen = c.m_nGreenMul * 100.0 / 256.0;
    m_dBlue = c.m_nBlueMul * 100.0 / 256.0;
    m_nAlphaAdd = c.m_nAlphaAdd;
    m_nRedAdd = c.m_nRedAdd;
    m_nGreenAdd = c.m_nGreenAdd;
    m_nBlueAdd = c.m_nBlueAdd;
    m_bSeparateChannels = c.m_nRedMul != c.m_nGreenMul || c.m_nGreenMul != c.m_nBlueMul;
}

CColorTransform SEffectState::GetOwnColorTransform() const
{
    return CColorTransform(RoundToInt(m_dAlpha * 2.56), RoundToInt(m_dRed * 2.56),
                           RoundToInt(m_dGreen * 2.56), RoundToInt(m_dBlue * 2.56), m_nAlphaAdd, m_nRedAdd,
                           m_nGreenAdd, m_nBlueAdd);
}

void SEffectState::Write(CArchive& ar) const
{
    ar << int32_t(m_nPositionMode) << m_ptPosition.x << m_ptPosition.y;
    ar << int32_t(m_nScaleMode) << m_ptScale.x << m_ptScale.y;
    ar << int32_t(m_nAngleMode) << m_ptAngles.x << m_ptAngles.y;
    ar << int32_t(m_nAlphaMode) << m_dAlpha;
    ar << int32_t(m_nColorMode) << int32_t(m_nAlphaAdd) << int32_t(m_nRedAdd) << int32_t(m_nGreenAdd)
       << int32_t(m_nBlueAdd) << m_dRed << m_dGreen << m_dBlue << int32_t(m_bSeparateChannels);
}

void SEffectState::Read(CArchive& ar, bool bWithSeparateFlag)
{
    int32_t n[9] = {};
    ar >> n[0] >> m_ptPosition.x >> m_ptPosition.y;
    ar >> n[1] >> m_ptScale.x >> m_ptScale.y;
    ar >> n[2] >> m_ptAngles.x >> m_ptAngles.y;
    ar >> n[3] >> m_dAlpha;
    ar >> n[4] >> n[5] >> n[6] >> n[7] >> n[8] >> m_dRed >> m_dGreen >> m_dBlue;
    m_nPositionMode = n[0];
    m_nScaleMode = n[1];
    m_nAngleMode = n[2];
    m_nAlphaMode = n[3];
    m_nColorMode = n[4];
    m_nAlphaAdd = n[5];
    m_nRedAdd = n[6];
    m_nGreenAdd = n[7];
    m_nBlueAdd = n[8];
    int32_t nSeparate = 0;
    if (bWithSeparateFlag)
    {
        ar >> nSeparate;
    }
    m_bSeparateChannels = nSeparate;
}

bool SEffectEasing::IsEmpty() const
{
    return std::none_of(std::begin(m_abEaseIn), std::end(m_abEaseIn), [](bool b) { return b; }) &&
           std::none_of(std::begin(m_abEaseOut), std::end(m_abEaseOut), [](bool b) { return b; });
}

double SEffectEasing::Progress(int nChannel, double dFrame, double dCount) const
{
    return ComputeEasedProgress(dFrame, dCount, false, m_aAmount[nChannel], m_abEaseIn[nChannel],
                                m_abEaseOut[nChannel]);
}

// ---- Resolving ----

double ResolveEffectComponent(int nMode, bool bSecond, double dCurrent, double dValue)
{
    const int nShift = bSecond ? 3 : 0;
    if (nMode & (SEffectState::MODE_ABSOLUTE_X << nShift))
    {
        return dValue;
    }
    if (nMode & (SEffectState::MODE_ADD_X << nShift))
    {
        return dCurrent + dValue;
    }
    if (nMode & (SEffectState::MODE_SUBTRACT_X << nShift))
    {
        return dCurrent - dValue;
    }
    return dCurrent;
}

CDoublePoint ResolveEffectPoint(int nMode, const CDoublePoint& current, const CDoublePoint& value)
{
    return CDoublePoint(ResolveEffectComponent(nMode, false, current.x, value.x),
                        ResolveEffectComponent(nMode, true, current.y, value.y));
}

namespace
{
// A zero scale would make the placement matrix singular; the smallest scale keeps it invertible.
CDoublePoint AvoidZeroScale(CDoublePoint s)
{
    s.x = s.x == 0.0 ? 0.0001 : s.x;
    s.y = s.y == 0.0 ? 0.0001 : s.y;
    return s;
}

CDoublePoint Scaled(const CDoublePoint& p, double f)
{
    return CDoublePoint(p.x * f, p.y * f);
}

CDoublePoint Apply(const CMatrix3& m, const CDoublePoint& p)
{
    return m.TransformPoint(p);
}
} // namespace

SEffectTransformStates ComputeEffectTransformStates(const SEffectState& start, const SEffectState& end,
                                                    const CMatrix3& m, const CDoublePoint& ptReference)
{
    SEffectTransformStates r;
    r.m_ptStartScales =
        AvoidZeroScale(ResolveEffectPoint(start.m_nScaleMode, m.GetScales(), Scaled(start.m_ptScale, 0.01)));
    r.m_ptEndScales =
        AvoidZeroScale(ResolveEffectPoint(end.m_nScaleMode, r.m_ptStartScales, Scaled(end.m_ptScale, 0.01)));
    r.m_ptStartAngles = ResolveEffectPoint(start.m_nAngleMode, m.GetAngles(), start.m_ptAngles);
    r.m_ptEndAngles = ResolveEffectPoint(end.m_nAngleMode, r.m_ptStartAngles, end.m_ptAngles);
    r.m_ptStart =
        ResolveEffectPoint(start.m_nPositionMode, m.GetTranslation(), Scaled(start.m_ptPosition, 20.0));
    r.m_ptEnd = ResolveEffectPoint(end.m_nPositionMode, r.m_ptStart, Scaled(end.m_ptPosition, 20.0));

    // Keep the reference point still: where it lands under the current, start and end linear parts
    // moves the translations, so a turn or scaling happens about it.
    const CDoublePoint d = r.m_ptEnd - r.m_ptStart;
    CMatrix3 n = m;
    const CDoublePoint o = Apply(n, ptReference);
    n.SetScalesAndAngles(r.m_ptStartScales.x, r.m_ptStartScales.y, r.m_ptStartAngles.x, r.m_ptStartAngles.y);
    const CDoublePoint u = Apply(n, ptReference);
    n.SetScalesAndAngles(r.m_ptEndScales.x, r.m_ptEndScales.y, r.m_ptEndAngles.x, r.m_ptEndAngles.y);
    const CDoublePoint z = Apply(n, ptReference);
    if (!(start.m_nPositionMode & SEffectState::MODE_ABSOLUTE_X))
    {
        r.m_ptStart.x -= u.x - o.x;
    }
    if (!(start.m_nPositionMode & SEffectState::MODE_ABSOLUTE_Y))
    {
        r.m_ptStart.y -= u.y - o.y;
    }
    if (!(end.m_nPositionMode & SEffectState::MODE_ABSOLUTE_X))
    {
        r.m_ptEnd.x = r.m_ptStart.x - z.x + u.x + d.x;
    }
    if (!(end.m_nPositionMode & SEffectState::MODE_ABSOLUTE_Y))
    {
        r.m_ptEnd.y = r.m_ptStart.y - z.y + u.y + d.y;
    }
    return r;
}

namespace
{
int32_t ResolveTerm(int nMode, int32_t nBase, int32_t nValue)
{
    if (nMode & SEffectState::MODE_ABSOLUTE_X)
    {
        return nValue;
    }
    if (nMode & SEffectState::MODE_ADD_X)
    {
        return nBase + nValue;
    }
    if (nMode & SEffectState::MODE_SUBTRACT_X)
    {
        return nBase - nValue;
    }
    return nBase;
}

CColorTransform ApplyState(const SEffectState& s, const CColorTransform& b)
{
    const CColorTransform t = s.GetOwnColorTransform();
    CColorTransform r = b;
    r.m_nRedMul = ResolveTerm(s.m_nColorMode, b.m_nRedMul, t.m_nRedMul);
    r.m_nGreenMul = ResolveTerm(s.m_nColorMode, b.m_nGreenMul, t.m_nGreenMul);
    r.m_nBlueMul = ResolveTerm(s.m_nColorMode, b.m_nBlueMul, t.m_nBlueMul);
    r.m_nRedAdd = ResolveTerm(s.m_nColorMode, b.m_nRedAdd, t.m_nRedAdd);
    r.m_nGreenAdd = ResolveTerm(s.m_nColorMode, b.m_nGreenAdd, t.m_nGreenAdd);
    r.m_nBlueAdd = ResolveTerm(s.m_nColorMode, b.m_nBlueAdd, t.m_nBlueAdd);
    r.m_nAlphaMul = ResolveTerm(s.m_nAlphaMode, b.m_nAlphaMul, t.m_nAlphaMul);
    r.m_nAlphaAdd = ResolveTerm(s.m_nAlphaMode, b.m_nAlphaAdd, t.m_nAlphaAdd);
    return r;
}
} // namespace

void ComputeEffectColorStates(const SEffectState& start, const SEffectState& end, const CColorTransform& c,
                              const CColorTransform& own, CColorTransform& startOut, CColorTransform& endOut)
{
    startOut = endOut = c;
    if (!start.HasColorChange() && !end.HasColorChange())
    {
        return;
    }
    const CColorTransform s = ApplyState(start, own);
    endOut = ApplyState(end, s);
    if (start.HasColorChange())
    {
        startOut = s;
    }
}

CColorTransform ComputeEffectStartColor(const SEffectState& start, const CColorTransform& c,
                                        const CColorTransform& own)
{
    return start.HasColorChange() ? ApplyState(start, own) : c;
}

CColorTransform InterpolateEffectColor(const SEffectEasing& easing, int nFrame, int nCount,
                                       const CColorTransform& start, const CColorTransform& end)
{
    // Between equal ends every term stays as it is, whatever the easing (most effects move an object
    // without touching its colour).
    if (nCount <= 1 || start == end)
    {
        return end;
    }
    const double ta = easing.Progress(SEffectEasing::CHANNEL_ALPHA, nFrame, nCount);
    const double tc = easing.Progress(SEffectEasing::CHANNEL_COLOR, nFrame, nCount);
    auto lerp = [](double t, int32_t a, int32_t b) { return RoundToInt(a + (b - a) * t); };
    CColorTransform r;
    r.m_nAlphaMul = lerp(ta, start.m_nAlphaMul, end.m_nAlphaMul);
    r.m_nAlphaAdd = lerp(ta, start.m_nAlphaAdd, end.m_nAlphaAdd);
    r.m_nRedMul = lerp(tc, start.m_nRedMul, end.m_nRedMul);
    r.m_nGreenMul = lerp(tc, start.m_nGreenMul, end.m_nGreenMul);
    r.m_nBlueMul = lerp(tc, start.m_nBlueMul, end.m_nBlueMul);
    r.m_nRedAdd = lerp(tc, start.m_nRedAdd, end.m_nRedAdd);
    r.m_nGreenAdd = lerp(tc, start.m_nGreenAdd, end.m_nGreenAdd);
    r.m_nBlueAdd = lerp(tc, start.m_nBlueAdd, end.m_nBlueAdd);
    return r;
}

CDoublePoint ReferencePointAt(const CDoublePoint& ptTranslation, const CDoublePoint& scales,
                              const CDoublePoint& angles, const CDoublePoint& ptReference)
{
    CMatrix3 m;
    m.SetComponents(ptTranslation.x, ptTranslation.y, scales.x, scales.y, angles.x, angles.y);
    return Apply(m, ptReference);
}

void UnwindOrientedAngles(double e0, double e1, double& o0, double& o1)
{
    // The pair with the smaller plain angle comes first; a tie keeps the order.
    const bool bSwap = e1 < e0;
    const double eSmall = bSwap ? e1 : e0;
    const double eLarge = bSwap ? e0 : e1;
    double& oSmall = bSwap ? o1 : o0;
    double& oLarge = bSwap ? o0 : o1;
    const double cSmall = oSmall - eSmall;
    const double cLarge = oLarge - eLarge;
    // Whole turns, truncated towards zero on both sides.
    const long long g = static_cast<long long>(std::trunc(eLarge - eSmall)) / 360;
    const long long h = static_cast<long long>(std::trunc(oLarge - oSmall)) / 360;
    if (g == h)
    {
        return;
    }
    const double o = double(h - g) * 360.0;
    if (std::fabs(cLarge) >= std::fabs(cSmall))
    {
        oLarge -= o;
    }
    else
    {
        oSmall += o;
    }
}

namespace
{
// Whether two channels have the same easing, their amounts bit for bit: their progress is the same.
bool SameChannelEasing(const SEffectEasing& easing, int a, int b)
{
    return std::bit_cast<uint64_t>(easing.m_aAmount[a]) == std::bit_cast<uint64_t>(easing.m_aAmount[b]) &&
           easing.m_abEaseIn[a] == easing.m_abEaseIn[b] && easing.m_abEaseOut[a] == easing.m_abEaseOut[b];
}
} // namespace

SEffectPlacementEnds::SEffectPlacementEnds(const SEffectEasing& easing, const SEffectTransformStates& s)
    : m_a0(s.m_ptStartAngles)
    , m_a1(s.m_ptEndAngles)
    // Progress is a function of the channel's easing alone: angles eased as the scales (most effects
    // ease every channel alike) take the scales' progress.
    , m_bAnglesAsScales(
          SameChannelEasing(easing, SEffectEasing::CHANNEL_SCALE, SEffectEasing::CHANNEL_ANGLES))
{
    // Turns of more than half a circle between two angles are taken the short way round the circle.
    if (std::fabs(m_a1.x - m_a0.x) > 180.0)
    {
        m_a0.x = std::fmod(m_a0.x + 360.0, 360.0);
        m_a1.x = std::fmod(m_a1.x + 360.0, 360.0);
    }
    if (std::fabs(m_a1.y - m_a0.y) > 180.0)
    {
        m_a0.y = std::fmod(m_a0.y + 360.0, 360.0);
        m_a1.y = std::fmod(m_a1.y + 360.0, 360.0);
    }
}

namespace
{
// InterpolateEffectPlacement, with the ends' angles worked out and the flattened path kept in
// pFlattened when one is given.
CMatrix3 PlacementAt(const SEffectEasing& easing, int nFrame, int nCount, const SEffectTransformStates& s,
                     const SEffectPlacementEnds& ends, const CDoublePoint& ptReference,
                     const CDoublePointArray* pPath, const SEffectOrientation* pOrient,
                     SFlattenedMotion* pFlattened)
{
    const CDoublePoint& a0 = ends.m_a0;
    const CDoublePoint& a1 = ends.m_a1;
    auto lerp = [](const CDoublePoint& a, const CDoublePoint& b, double t)
    { return CDoublePoint(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t); };
    CDoublePoint p;
    CDoublePoint tangent;
    if (pPath && pPath->GetSize() >= 2)
    {
        CDoublePointArray::SMotionRequest request;
        request.m_dFrame = nFrame;
        request.m_dCount = nCount;
        request.m_dFlattenTolerance = 1.0;
        request.m_dEasing = easing.m_aAmount[SEffectEasing::CHANNEL_POSITION];
        request.m_bEaseIn = easing.m_abEaseIn[SEffectEasing::CHANNEL_POSITION];
        request.m_bEaseOut = easing.m_abEaseOut[SEffectEasing::CHANNEL_POSITION];
        request.m_bConstantSpeed = true;
        request.m_pFlattened = pFlattened;
        // Only an oriented motion turns with the tangent; on a curved path working it out costs a
        // derivative per frame, which an unoriented one would throw away.
        pPath->GetMotionPathPoint(p, request, pOrient ? &tangent : nullptr);
    }
    else
    {
        const CDoublePoint p0 = ReferencePointAt(s.m_ptStart, s.m_ptStartScales, a0, ptReference);
        const CDoublePoint p1 = ReferencePointAt(s.m_ptEnd, s.m_ptEndScales, a1, ptReference);
        p = lerp(p0, p1, easing.Progress(SEffectEasing::CHANNEL_POSITION, nFrame, nCount));
        tangent = p1 - p0;
    }
    const double tScales = easing.Progress(SEffectEasing::CHANNEL_SCALE, nFrame, nCount);
    const CDoublePoint scales = lerp(s.m_ptStartScales, s.m_ptEndScales, tScales);
    const double tAngles =
        ends.m_bAnglesAsScales ? tScales : easing.Progress(SEffectEasing::CHANNEL_ANGLES, nFrame, nCount);
    CDoublePoint angles = lerp(a0, a1, tAngles);
    if (pOrient && pOrient->m_bOverride)
    {
        // The object turns with the tangent from its start angles on.
        const double d = tangent.GetAngle() - pOrient->m_ptStartTangent.GetAngle();
        angles = CDoublePoint(a0.x + d, a0.y + d);
    }
    else if (pOrient && nFrame != nCount - 1)
    {
        // Each end's angles hold relative to the tangent there; between them the two readings blend.
        const double d0 = NormalizeAngle180(tangent.GetAngle() - pOrient->m_ptStartTangent.GetAngle());
        const double d1 = NormalizeAngle180(tangent.GetAngle() - pOrient->m_ptEndTangent.GetAngle());
        CDoublePoint o0(a0.x + d0, a0.y + d0);
        CDoublePoint o1(a1.x + d1, a1.y + d1);
        UnwindOrientedAngles(a0.x, a1.x, o0.x, o1.x);
        UnwindOrientedAngles(a0.y, a1.y, o0.y, o1.y);
        angles = lerp(o0, o1, tAngles);
    }
    CMatrix3 r;
    r.SetScalesAndAngles(scales.x, scales.y, angles.x, angles.y);
    // The reference point lands on the path: only the translation is left to set.
    const CDoublePoint q = Apply(r, ptReference);
    r.SetTranslation(CDoublePoint(p.x - q.x, p.y - q.y));
    return r;
}
} // namespace

CMatrix3 InterpolateEffectPlacement(const SEffectEasing& easing, int nFrame, int nCount,
                                    const SEffectTransformStates& states, const CDoublePoint& ptReference,
                                    const CDoublePointArray* pPath, const SEffectOrientation* pOrient)
{
    return PlacementAt(easing, nFrame, nCount, states, SEffectPlacementEnds(easing, states), ptReference,
                       pPath, pOrient, nullptr);
}

void CEffectPlacementTrack::Reset(const SEffectEasing& easing, int nCount,
                                  const SEffectTransformStates& states, const CDoublePoint& ptReference,
                                  const SEffectOrientation* pOrient)
{
    m_easing = easing;
    m_nCount = nCount;
    m_states = states;
    m_ends = SEffectPlacementEnds(easing, states);
    m_ptReference = ptReference;
    m_bOriented = pOrient != nullptr;
    m_orient = pOrient ? *pOrient : SEffectOrientation();
    // An empty length list is what has the path flattened again on the first frame that needs it.
    m_flattened.m_polyline.RemoveAll();
    m_flattened.m_aLength.clear();
}

CMatrix3 CEffectPlacementTrack::At(int nFrame) const
{
    return PlacementAt(m_easing, nFrame, m_nCount, m_states, m_ends, m_ptReference, &m_path,
                       m_bOriented ? &m_orient : nullptr, &m_flattened);
}

// ---- Helpers ----

int LerpRound(double t, int a, int b)
{
    return RoundToInt(a + (b - a) * t);
}

namespace
{
int ByteOf(uint32_t c, int i)
{
    return int((c >> (8 * i)) & 0xFF);
}
} // namespace

uint32_t LerpColor(double t, uint32_t c1, uint32_t c2)
{
    uint32_t r = 0;
    for (int i = 0; i < 3; ++i)
    {
        r |= uint32_t(std::clamp(LerpRound(t, ByteOf(c1, i), ByteOf(c2, i)), 0, 255)) << (8 * i);
    }
    return r;
}

double InterpolateThreePoint(double t, double a, double b, double c)
{
    return (1.0 - 2.0 * t) * (1.0 - t) * a + 4.0 * t * (1.0 - t) * b + (2.0 * t - 1.0) * t * c;
}

int InterpolateThreePointRound(double t, double a, double b, double c)
{
    return RoundToInt(InterpolateThreePoint(t, a, b, c));
}

uint32_t InterpolateColorThreePoint(double t, uint32_t c1, uint32_t c2, uint32_t c3)
{
    uint32_t r = 0;
    for (int i = 0; i < 3; ++i)
    {
        const int v = InterpolateThreePointRound(t, ByteOf(c1, i), ByteOf(c2, i), ByteOf(c3, i));
        r |= uint32_t(std::clamp(v, 0, 255)) << (8 * i);
    }
    return r;
}
