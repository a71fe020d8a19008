#include "effects/LetterEffects.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

#include "effects/TextLetterWriter.h"
#include "foundation/ArchiveRead.h"
#include "foundation/Numeric.h"
#include "foundation/StringTable.h"
#include "model/symbol/SymbolObj.h"

IMPLEMENT_SERIAL(CEffectScaleLetter, CTextEffectWithCascadeObj,
                 VERSIONABLE_SCHEMA | CEffectScaleLetter::kSchema)
IMPLEMENT_SERIAL(CEffectRevertText, CTextEffectWithCascadeObj,
                 VERSIONABLE_SCHEMA | CEffectRevertText::kSchema)

namespace
{
constexpr int kCreatedFrameCount = 20;
constexpr int kColorChannel = 9;
const ScaleLetterKey kNeutralKey;
} // namespace

// ---- Key states ----

double& ScaleLetterKey::Channel(int i)
{
    double* a[] = {&xOffset, &yOffset, &xSpacing, &ySpacing, &xScale,
                   &yScale,  &xAngle,  &yAngle,   &alpha,    &colorMul};
    return *a[i];
}

bool ScaleLetterKey::IsNeutral() const
{
    for (int i = 0; i < CEffectScaleLetter::kChannelCount; ++i)
    {
        if (!IsWithinTolerance(Channel(i) - kNeutralKey.Channel(i)))
        {
            return false;
        }
    }
    return colorAdd == 0;
}

// ---- Transform ----

void CEffectScaleLetter::InitDefaults()
{
    m_nFrameCount = kCreatedFrameCount;
    m_startKey = ScaleLetterKey{};
    m_startKey.xScale = m_startKey.yScale = 200;
    m_endKey = m_middleKey = ScaleLetterKey{};
    std::fill(std::begin(m_abHasMiddle), std::end(m_abHasMiddle), false);
    m_nAtStart = AT_ADD_OR_REMOVE;
    m_nAtEnd = AT_FREEZE;
}

bool CEffectScaleLetter::IsEqual(const CBrivoObj* pOther) const
{
    const auto* p = DynamicDowncast<CEffectScaleLetter>(pOther);
    return p && CTextEffectWithCascadeObj::IsEqual(pOther) && p->m_startKey == m_startKey &&
           p->m_endKey == m_endKey && p->m_middleKey == m_middleKey &&
           std::equal(m_abHasMiddle, m_abHasMiddle + kChannelCount, p->m_abHasMiddle);
}

// An end state that is transparent or without width or height leaves nothing, unless the letters
// cascade and do not freeze at their end.
bool CEffectScaleLetter::LeavesVisible() const
{
    return CTextEffectWithCascadeObj::LeavesVisible() &&
           ((!IsWholeObject() && m_bCascading && m_nAtEnd != AT_FREEZE) ||
            (m_endKey.alpha > 0 && !IsWithinTolerance(std::abs(m_endKey.xScale)) &&
             !IsWithinTolerance(std::abs(m_endKey.yScale))));
}

double CEffectScaleLetter::MidValue(int i) const
{
    return m_abHasMiddle[i] ? m_middleKey.Channel(i) : (m_startKey.Channel(i) + m_endKey.Channel(i)) * 0.5;
}

void CEffectScaleLetter::GetLetterKeyStates(SLetterKeys& k, const SLetterValues& cur, const SLetterTime&)
{
    const ScaleLetterKey* apKeys[3] = {&m_startKey, &m_middleKey, &m_endKey};
    CDoublePoint* apPos[3] = {&k.pos.a, &k.pos.b, &k.pos.c};
    CDoublePoint* apAngles[3] = {&k.angles.a, &k.angles.b, &k.angles.c};
    CDoublePoint* apScales[3] = {&k.scales.a, &k.scales.b, &k.scales.c};
    double* apAlpha[3] = {&k.alpha.a, &k.alpha.b, &k.alpha.c};
    double* apTint[3] = {&k.tint.a, &k.tint.b, &k.tint.c};
    for (int j = 0; j < 3; ++j)
    {
        // The middle key's channels are the middle values or the means of start and end.
        auto v = [&](int i) { return j == 1 ? MidValue(i) : apKeys[j]->Channel(i); };
        *apPos[j] = CDoublePoint(cur.m_pos.x * v(2) / 100 + v(0) * 20, cur.m_pos.y * v(3) / 100 + v(1) * 20);
        *apAngles[j] = CDoublePoint(cur.m_angles.x + v(6), cur.m_angles.y + v(7));
        *apScales[j] = CDoublePoint(cur.m_scales.x * v(4) / 100, cur.m_scales.y * v(5) / 100);
        *apAlpha[j] = v(8) * cur.m_dAlpha / 100;
        *apTint[j] = v(9) / 100;
    }
    k.pos.bMidX = m_abHasMiddle[0] || m_abHasMiddle[2];
    k.pos.bMidY = m_abHasMiddle[1] || m_abHasMiddle[3];
    k.scales.bMidX = m_abHasMiddle[4];
    k.scales.bMidY = m_abHasMiddle[5];
    k.angles.bMidX = m_abHasMiddle[6];
    k.angles.bMidY = m_abHasMiddle[7];
    k.alpha.bMid = m_abHasMiddle[8];
    k.tint.bMid = k.bColorMid = m_abHasMiddle[kColorChannel];
    k.nColorA = m_startKey.colorAdd;
    k.nColorC = m_endKey.colorAdd;
    k.nColorB = k.bColorMid ? m_middleKey.colorAdd : MeanColor(k.nColorA, k.nColorC);
}

uint32_t CEffectScaleLetter::MeanColor(uint32_t a, uint32_t c)
{
    uint32_t n = 0;
    for (int nShift = 0; nShift < 24; nShift += 8)
    {
        n |= ((((a >> nShift) & 0xFF) + ((c >> nShift) & 0xFF)) >> 1) << nShift;
    }
    return n;
}

void CEffectScaleLetter::ResetMiddleToMean(int c)
{
    m_middleKey.Channel(c) = (m_startKey.Channel(c) + m_endKey.Channel(c)) * 0.5;
    if (c == kColorChannel)
    {
        m_middleKey.colorAdd = MeanColor(m_startKey.colorAdd, m_endKey.colorAdd);
    }
}

void CEffectScaleLetter::WriteScaleLetterBlock(CArchive& ar) const
{
    for (const ScaleLetterKey* pKey : {&m_startKey, &m_endKey})
    {
        const bool bPresent = !pKey->IsNeutral();
        ar << uint8_t(bPresent ? 1 : 0);
        if (bPresent)
        {
            for (int i = 0; i < kChannelCount; ++i)
            {
                ar << pKey->Channel(i);
            }
            ar << int32_t(pKey->colorAdd);
        }
    }
    const bool bMiddle =
        std::find(m_abHasMiddle, m_abHasMiddle + kChannelCount, true) != m_abHasMiddle + kChannelCount;
    ar << uint8_t(bMiddle ? 1 : 0);
    if (bMiddle)
    {
        for (int i = 0; i < kChannelCount; ++i)
        {
            ar << int32_t(m_abHasMiddle[i]);
            if (m_abHasMiddle[i])
            {
                ar << m_middleKey.Channel(i);
                if (i == kColorChannel)
                {
                    ar << int32_t(m_middleKey.colorAdd);
                }
            }
        }
    }
    WriteCascadeBlock(ar);
}

void CEffectScaleLetter::ReadScaleLetterBlock(CArchive& ar, int nVersion)
{
    if (nVersion < 11)
    {
        ReadOldScaleLetterBlock(ar, nVersion);
        return;
    }
    for (ScaleLetterKey* pKey : {&m_startKey, &m_endKey})
    {
        *pKey = kNeutralKey;
        if (ReadValue<uint8_t>(ar) != 0)
        {
            for (int i = 0; i < kChannelCount; ++i)
            {
                ar >> pKey->Channel(i);
            }
            pKey->colorAdd = uint32_t(ReadValue<int32_t>(ar));
        }
    }
    m_middleKey = kNeutralKey;
    std::fill(std::begin(m_abHasMiddle), std::end(m_abHasMiddle), false);
    if (ReadValue<uint8_t>(ar) != 0)
    {
        for (int i = 0; i < kChannelCount; ++i)
        {
            m_abHasMiddle[i] = ReadValue<int32_t>(ar) != 0;
            if (m_abHasMiddle[i])
            {
                ar >> m_middleKey.Channel(i);
                if (i == kColorChannel)
                {
                    m_middleKey.colorAdd = uint32_t(ReadValue<int32_t>(ar));
                }
            }
        }
    }
    ReadCascadeBlock(ar, 0);
}

// ---- Old layouts ----
// The records before the keyed block (Transform before 11, Alternate before 11, Squeeze before 12)
// share these steps, each run at the version its class added the values.

// Records of one axis: the y scale and angle follow x.
void CEffectScaleLetter::ReadOldYChannels(CArchive& ar, bool bStored)
{
    ScaleLetterKey& s = m_startKey;
    ScaleLetterKey& e = m_endKey;
    if (bStored)
    {
        ar >> s.yScale >> e.yScale >> s.yAngle >> e.yAngle;
        return;
    }
    s.yScale = s.xScale, e.yScale = e.xScale;
    s.yAngle = s.xAngle, e.yAngle = e.xAngle;
}

// Spacing and tint; records without them have no tint and 100 % spacing (the x spacing only when
// bXSpacingToo: the Squeeze kept it elsewhere).
void CEffectScaleLetter::ReadOldSpacingAndTint(CArchive& ar, bool bStored, bool bXSpacingToo)
{
    for (ScaleLetterKey* pKey : {&m_startKey, &m_endKey})
    {
        if (bStored)
        {
            ar >> pKey->xSpacing >> pKey->ySpacing >> pKey->colorMul;
            pKey->colorAdd = uint32_t(ReadValue<int32_t>(ar));
            continue;
        }
        if (bXSpacingToo)
        {
            pKey->xSpacing = 100.0;
        }
        pKey->ySpacing = 100.0;
        pKey->colorMul = 0.0;
        pKey->colorAdd = 0;
    }
}

// The middle key with its flags, or a neutral one with none.
void CEffectScaleLetter::ReadOldMiddle(CArchive& ar, bool bStored)
{
    m_middleKey = kNeutralKey;
    std::fill(std::begin(m_abHasMiddle), std::end(m_abHasMiddle), false);
    if (!bStored)
    {
        return;
    }
    for (int i = 0; i < kChannelCount; ++i)
    {
        ar >> m_middleKey.Channel(i);
    }
    m_middleKey.colorAdd = uint32_t(ReadValue<int32_t>(ar));
    for (bool& b : m_abHasMiddle)
    {
        b = ReadValue<int32_t>(ar) != 0;
    }
}

// Before end values were stored the effect ran towards the text's own look from a transparency;
// a reversed one ran from the text's look instead.
void CEffectScaleLetter::SetOldEnds(bool bReversed)
{
    ScaleLetterKey& s = m_startKey;
    ScaleLetterKey& e = m_endKey;
    e.xOffset = e.yOffset = e.xAngle = 0.0;
    e.xScale = e.alpha = 100.0;
    s.alpha = 100.0 - s.alpha;
    if (bReversed)
    {
        std::swap(s.xOffset, e.xOffset);
        std::swap(s.yOffset, e.yOffset);
        std::swap(s.xScale, e.xScale);
        std::swap(s.xAngle, e.xAngle);
        std::swap(s.alpha, e.alpha);
    }
}

// Versions 0 to 10 stored every value unconditionally, in the order the settings were added; the
// cascade settings lived among them until version 7. Each step reads what its versions stored and
// fills in what the older ones lacked.
void CEffectScaleLetter::ReadOldScaleLetterBlock(CArchive& ar, int v)
{
    ScaleLetterKey& s = m_startKey;
    ScaleLetterKey& e = m_endKey;
    // Version 1 kept a value nothing reads.
    if (v == 1)
    {
        ReadValue<int32_t>(ar);
    }
    // Up to version 6 the letters overlapped by a number of frames.
    if (v >= 1 && v <= 6)
    {
        const int32_t d = ReadValue<int32_t>(ar);
        m_nTimingMode = TIMING_OVERLAP;
        m_dTimingPercent = m_nFrameCount > 0 ? d * 100.0 / m_nFrameCount : 0.0;
    }
    if (v >= 1)
    {
        ar >> s.xScale >> s.xAngle >> s.alpha >> s.xOffset >> s.yOffset;
    }
    // Before the cascade block a single flag said whether letters appear (and stay) or vanish.
    bool bReversed = false;
    if (v >= 1 && v <= 6)
    {
        m_nDirection = ReadValue<int32_t>(ar);
        bReversed = ReadValue<int32_t>(ar) != 0;
        m_nAtStart = bReversed ? AT_FREEZE : AT_ADD_OR_REMOVE;
        m_nAtEnd = bReversed ? AT_ADD_OR_REMOVE : AT_FREEZE;
    }
    if (v >= 2 && v <= 6)
    {
        m_nInclude = ReadValue<int32_t>(ar);
    }
    else if (v <= 1)
    {
        m_nInclude = 1;
    }
    if (v >= 3 && v <= 6)
    {
        m_bCascading = ReadValue<int32_t>(ar) != 0;
    }
    else if (v <= 2)
    {
        m_dTimingPercent = -m_dTimingPercent;
    }
    if (v >= 4)
    {
        ar >> e.xOffset >> e.yOffset >> e.xScale >> e.xAngle >> e.alpha;
    }
    else
    {
        SetOldEnds(bReversed);
    }
    if (v == 5 || v == 6)
    {
        m_nAtStart = ReadValue<int32_t>(ar) == 0 ? AT_FREEZE : AT_ADD_OR_REMOVE;
    }
    else if (v <= 4)
    {
        m_nAtStart = m_nAtEnd == AT_ADD_OR_REMOVE ? AT_FREEZE : AT_ADD_OR_REMOVE;
    }
    ReadOldYChannels(ar, v >= 6);
    ReadOldSpacingAndTint(ar, v >= 8, true);
    ReadOldMiddle(ar, v == 10);
    // Versions 7 and 8 wrote the cascade block before it had a schema byte of its own.
    if (v >= 7)
    {
        ReadCascadeBlock(ar, v <= 8 ? 1 : 0);
    }
}

void CEffectScaleLetter::Serialize(CArchive& ar)
{
    SerializeLeaf(
        ar, kSchema, [&] { WriteScaleLetterBlock(ar); }, [&](int v) { ReadScaleLetterBlock(ar, v); });
}

// ---- Revert ----

void CEffectRevertText::InitDefaults()
{
    m_nFrameCount = kCreatedFrameCount;
    m_bCascading = false;
}

// The nine coefficients blend one by one, so a turned letter goes back through a straight blend of
// the two matrices rather than turning back.
void CEffectRevertText::ApplyLetterState(CMatrix3& m, CColorTransform& c, const SEffectLetter& letter,
                                         const SLetterTime& time)
{
    const double dLocal = time.m_bLoop ? FoldForwardBackward(time.m_dLocal, time.m_dLength) : time.m_dLocal;
    const double t = LetterProgress(dLocal, time.m_dLength);
    CMatrix3 goal = letter.m_localMatrix;
    goal.SetTranslation(goal.TransformPoint(letter.m_ptAnchor));
    double a[9];
    for (int i = 0; i < 9; ++i)
    {
        a[i] = m(i / 3, i % 3) + t * (goal(i / 3, i % 3) - m(i / 3, i % 3));
    }
    m.SetAll(a);
    if (time.m_dLength <= 1)
    {
        c = letter.m_ownColor;
        return;
    }
    const CColorTransform& g = letter.m_ownColor;
    auto lerp = [t](int32_t from, int32_t to) { return RoundToInt(from + t * (to - from)); };
    c = CColorTransform(lerp(c.m_nAlphaMul, g.m_nAlphaMul), lerp(c.m_nRedMul, g.m_nRedMul),
                        lerp(c.m_nGreenMul, g.m_nGreenMul), lerp(c.m_nBlueMul, g.m_nBlueMul),
                        lerp(c.m_nAlphaAdd, g.m_nAlphaAdd), lerp(c.m_nRedAdd, g.m_nRedAdd),
                        lerp(c.m_nGreenAdd, g.m_nGreenAdd), lerp(c.m_nBlueAdd, g.m_nBlueAdd));
}

void CEffectRevertText::Serialize(CArchive& ar)
{
    SerializeLeaf(
        ar, kSchema, [&] { WriteCascadeBlock(ar); },
        [&](int nVersion)
        {
            const int F = GetFrameCount();
            auto percentOf = [F](double dFrames) { return F > 0 ? dFrames / F * 100 : 0.0; };
            if (nVersion < 3)
            {
                m_bCascading = false;
                m_nDirection = 0;
                m_nAtStart = m_nAtEnd = AT_FREEZE;
                m_nInclude = 1;
                m_nTimingMode = TIMING_OVERLAP;
                m_dTimingPercent = percentOf(2);
            }
            else if (nVersion == 3)
            {
                m_nAtStart = m_nAtEnd = AT_FREEZE;
                m_bCascading = ReadValue<int32_t>(ar) != 0;
                m_nInclude = ReadValue<int32_t>(ar);
                m_nDirection = ReadValue<int32_t>(ar);
                m_nTimingMode = TIMING_OVERLAP;
                m_dTimingPercent = percentOf(ReadValue<int32_t>(ar));
            }
            else
            {
                ReadCascadeBlock(ar, nVersion == 4 ? 1 : 0);
            }
        });
}

// ---- Alternate ----

IMPLEMENT_SERIAL(CEffectAlternate, CEffectScaleLetter, VERSIONABLE_SCHEMA | CEffectAlternate::kSchema)

void CEffectAlternate::InitAlternateDefaults()
{
    m_bCascading = false;
    m_dPeriod = 2;
    m_dPhase = 0;
    std::fill(std::begin(m_anMode), std::end(m_anMode), int(ALT_SAME));
    m_anMode[0] = m_anMode[1] = ALT_OPPOSITE;
    m_startKey.xScale = m_startKey.yScale = m_endKey.xScale = m_endKey.yScale = 100;
    m_startKey.yOffset = 50;
}

bool CEffectAlternate::IsEqual(const CBrivoObj* pOther) const
{
    const auto* p = DynamicDowncast<CEffectAlternate>(pOther);
    return p && CEffectScaleLetter::IsEqual(pOther) && p->m_dPeriod == m_dPeriod && p->m_dPhase == m_dPhase &&
           std::equal(m_anMode, m_anMode + kChannelCount, p->m_anMode);
}

double CEffectAlternate::GetFactor(int nMode, int i) const
{
    double w = -std::cos(360.0 * (i - m_dPhase) / m_dPeriod * std::numbers::pi / 180);
    if (IsWithinTolerance(w) || !std::isfinite(w))
    {
        w = 0; // a period of 0 leaves every letter its own values
    }
    switch (nMode)
    {
    case ALT_OPPOSITE:
        return w;
    case ALT_SAME:
        return std::abs(w);
    default:
        return 1;
    }
}

void CEffectAlternate::GetLetterKeyStates(SLetterKeys& k, const SLetterValues& cur, const SLetterTime& t)
{
    CEffectScaleLetter::GetLetterKeyStates(k, cur, t); // flags and the unweighted middle colour
    double f[kChannelCount];
    for (int i = 0; i < kChannelCount; ++i)
    {
        f[i] = GetFactor(m_anMode[i], t.m_nIndex);
    }
    const ScaleLetterKey* apKeys[3] = {&m_startKey, &m_middleKey, &m_endKey};
    CDoublePoint* apPos[3] = {&k.pos.a, &k.pos.b, &k.pos.c};
    CDoublePoint* apAngles[3] = {&k.angles.a, &k.angles.b, &k.angles.c};
    CDoublePoint* apScales[3] = {&k.scales.a, &k.scales.b, &k.scales.c};
    double* apAlpha[3] = {&k.alpha.a, &k.alpha.b, &k.alpha.c};
    double* apTint[3] = {&k.tint.a, &k.tint.b, &k.tint.c};
    const double hAlpha = std::abs(f[8]), hColor = std::abs(f[9]);
    for (int j = 0; j < 3; ++j)
    {
        auto v = [&](int i) { return j == 1 ? MidValue(i) : apKeys[j]->Channel(i); };
        // A weight blends between the letter's own value (0) and the Transform's (1).
        auto blend = [&](int i, double dNeutral) { return 1 - f[i] + f[i] * v(i) / dNeutral; };
        *apPos[j] = CDoublePoint(cur.m_pos.x * blend(2, 100) + f[0] * v(0) * 20,
                                 cur.m_pos.y * blend(3, 100) + f[1] * v(1) * 20);
        *apScales[j] = CDoublePoint(cur.m_scales.x * blend(4, 100), cur.m_scales.y * blend(5, 100));
        *apAngles[j] = CDoublePoint(cur.m_angles.x + f[6] * v(6), cur.m_angles.y + f[7] * v(7));
        *apAlpha[j] = (1 - hAlpha + hAlpha * v(8) / 100) * cur.m_dAlpha;
        *apTint[j] = hColor * v(9) / 100;
    }
    auto scaled = [hColor](uint32_t c)
    {
        uint32_t r = 0;
        for (int nShift = 0; nShift < 24; nShift += 8)
        {
            r |= uint32_t(int(((c >> nShift) & 0xFF) * hColor)) << nShift;
        }
        return r;
    };
    k.nColorA = scaled(k.nColorA);
    k.nColorB = scaled(k.nColorB);
    k.nColorC = scaled(k.nColorC);
    // A negative weight plays opacity and tint from end to start.
    if (f[8] < 0)
    {
        std::swap(k.alpha.a, k.alpha.c);
    }
    if (f[9] < 0)
    {
        std::swap(k.tint.a, k.tint.c);
        std::swap(k.nColorA, k.nColorC);
    }
}

void CEffectAlternate::Serialize(CArchive& ar)
{
    SerializeLeaf(
        ar, kSchema,
        [&]
        {
            ar << m_dPeriod << m_dPhase;
            for (int nMode : m_anMode)
            {
                ar << int32_t(nMode);
            }
            ar << CEffectScaleLetter::kSchema;
            WriteScaleLetterBlock(ar);
        },
        [&](int nVersion)
        {
            if (nVersion < 11)
            {
                ReadOldAlternateBlock(ar, nVersion);
                return;
            }
            ar >> m_dPeriod >> m_dPhase;
            for (int& nMode : m_anMode)
            {
                nMode = ReadValue<int32_t>(ar);
            }
            ReadScaleLetterBlock(ar, ReadValue<uint8_t>(ar));
        });
}

// ---- Squeeze ----

IMPLEMENT_SERIAL(CEffectSqueeze, CEffectScaleLetter, VERSIONABLE_SCHEMA | CEffectSqueeze::kSchema)

void CEffectSqueeze::InitSqueezeDefaults()
{
    m_nAlignment = 0;
    m_bCascading = false;
    m_startKey.xScale = m_startKey.yScale = m_endKey.xScale = m_endKey.yScale = 100;
    m_startKey.xSpacing = 200;
}

bool CEffectSqueeze::IsEqual(const CBrivoObj* pOther) const
{
    const auto* p = DynamicDowncast<CEffectSqueeze>(pOther);
    return p && CEffectScaleLetter::IsEqual(pOther) && p->m_nAlignment == m_nAlignment;
}

void CEffectSqueeze::BeginLetterFrame(const STextEffectTarget& target, int nFrame, int nCount)
{
    CEffectScaleLetter::BeginLetterFrame(target, nFrame, nCount);
    GetLetterExtent(target, nCount, m_dLeftX, m_dRightX);
}

void CEffectSqueeze::GetLetterKeyStates(SLetterKeys& k, const SLetterValues& cur, const SLetterTime& t)
{
    CEffectScaleLetter::GetLetterKeyStates(k, cur, t);
    const double c = m_nAlignment == 1 ? m_dLeftX : m_dRightX;
    const bool bKnown = m_nAlignment >= 0 && m_nAlignment <= 2;
    const double anchor = m_nAlignment == 0 ? 0.0 : c;
    const ScaleLetterKey* apKeys[3] = {&m_startKey, &m_middleKey, &m_endKey};
    CDoublePoint* apPos[3] = {&k.pos.a, &k.pos.b, &k.pos.c};
    for (int j = 0; j < 3; ++j)
    {
        auto v = [&](int i) { return j == 1 ? MidValue(i) : apKeys[j]->Channel(i); };
        // The y spacing plays no part: letters close up only across.
        const double x = bKnown ? anchor + v(2) / 100 * (cur.m_pos.x - anchor) : 0.0;
        *apPos[j] = CDoublePoint(x + v(0) * 20, cur.m_pos.y + v(1) * 20);
    }
}

void CEffectSqueeze::Serialize(CArchive& ar)
{
    SerializeLeaf(
        ar, kSchema,
        [&]
        {
            ar << int32_t(m_nAlignment) << CEffectScaleLetter::kSchema;
            WriteScaleLetterBlock(ar);
        },
        [&](int nVersion)
        {
            if (nVersion < 12)
            {
                ReadOldSqueezeBlock(ar, nVersion);
                return;
            }
            m_nAlignment = ReadValue<int32_t>(ar);
            ReadScaleLetterBlock(ar, ReadValue<uint8_t>(ar));
        });
}

// Before version 11 the Alternate block held the Transform and cascade settings itself, each step
// reading what its versions stored and filling in what older ones lacked.
void CEffectAlternate::ReadOldAlternateBlock(CArchive& ar, int v)
{
    enum
    {
        X_OFFSET,
        Y_OFFSET,
        X_SPACING,
        Y_SPACING,
        X_SCALE,
        Y_SCALE,
        X_ANGLE,
        Y_ANGLE,
        ALPHA,
        COLOR
    };
    ScaleLetterKey& s = m_startKey;
    ScaleLetterKey& e = m_endKey;
    if (v >= 1)
    {
        ar >> s.xOffset >> s.yOffset >> s.xAngle >> s.xScale >> s.alpha;
        // The cascade settings this stood for are set again below.
        if (v <= 5)
        {
            ReadValue<int32_t>(ar);
        }
    }
    m_nTimingMode = TIMING_OVERLAP;
    if (v >= 2)
    {
        ar >> m_dPeriod;
    }
    if (v >= 2 && v <= 5)
    {
        m_nAtStart = m_nAtEnd = AT_FREEZE;
        m_bCascading = ReadValue<int32_t>(ar) != 0;
        const int32_t d = ReadValue<int32_t>(ar);
        m_dTimingPercent = m_nFrameCount > 0 ? d * 100.0 / m_nFrameCount : 0.0;
        m_nDirection = ReadValue<int32_t>(ar);
        m_nInclude = ReadValue<int32_t>(ar);
    }
    else if (v <= 1)
    {
        m_dPeriod = 4.0;
        m_bCascading = false;
        m_nDirection = 0;
        m_nAtStart = m_nAtEnd = AT_FREEZE;
        m_nInclude = 1;
        m_dTimingPercent = m_nFrameCount > 0 ? 2 * 100.0 / m_nFrameCount : 0.0;
    }
    if (v >= 3)
    {
        if (v <= 5)
        {
            const bool bR = ReadValue<int32_t>(ar) != 0;
            m_nAtStart = bR ? AT_ADD_OR_REMOVE : AT_FREEZE;
            m_nAtEnd = bR ? AT_FREEZE : AT_ADD_OR_REMOVE;
        }
        ar >> e.xOffset >> e.yOffset >> e.xScale >> e.xAngle >> e.alpha;
        for (int n : {X_OFFSET, Y_OFFSET, X_ANGLE, X_SCALE, ALPHA})
        {
            m_anMode[n] = ReadValue<int32_t>(ar);
        }
    }
    else
    {
        // Offsets went opposite ways and the rest the same way.
        SetOldEnds(false);
        m_anMode[X_OFFSET] = m_anMode[Y_OFFSET] = 1;
        m_anMode[X_SCALE] = m_anMode[X_ANGLE] = m_anMode[ALPHA] = 2;
        m_nAtStart = AT_ADD_OR_REMOVE;
    }
    m_dPhase = v >= 4 ? ReadValue<double>(ar) : 0.0;
    if (v >= 5)
    {
        ar >> s.yScale >> e.yScale;
        m_anMode[Y_SCALE] = ReadValue<int32_t>(ar);
        ar >> s.yAngle >> e.yAngle;
        m_anMode[Y_ANGLE] = ReadValue<int32_t>(ar);
    }
    else
    {
        ReadOldYChannels(ar, false);
        m_anMode[Y_SCALE] = m_anMode[X_SCALE];
        m_anMode[Y_ANGLE] = m_anMode[X_ANGLE];
    }
    if (v >= 7)
    {
        for (int n : {X_SPACING, Y_SPACING, COLOR})
        {
            m_anMode[n] = ReadValue<int32_t>(ar);
        }
    }
    else
    {
        m_anMode[X_SPACING] = m_anMode[Y_SPACING] = m_anMode[COLOR] = 2;
    }
    ReadOldSpacingAndTint(ar, v >= 8, true);
    ReadOldMiddle(ar, v == 10);
    // Versions 6 to 8 wrote the cascade block before it had a schema byte of its own.
    if (v >= 6)
    {
        ReadCascadeBlock(ar, v <= 8 ? 1 : 0);
    }
}

// Before version 12 the Squeeze block held the Transform and cascade settings itself, each step
// reading what its versions stored and filling in what older ones lacked.
void CEffectSqueeze::ReadOldSqueezeBlock(CArchive& ar, int v)
{
    ScaleLetterKey& s = m_startKey;
    ScaleLetterKey& e = m_endKey;
    int32_t p = 0;
    int32_t q = 0;
    if (v >= 1)
    {
        if (v <= 8)
        {
            p = ReadValue<int32_t>(ar);
            q = ReadValue<int32_t>(ar);
            s.xSpacing = p;
            e.xSpacing = q;
        }
        m_nAlignment = ReadValue<int32_t>(ar);
    }
    if (v == 2)
    {
        s.alpha = ReadValue<int32_t>(ar);
        s.xScale = 100.0, s.xAngle = 0.0;
    }
    else if (v >= 3)
    {
        ar >> s.xScale >> s.xAngle >> s.alpha;
    }
    else
    {
        s.alpha = 0.0, s.xScale = 100.0, s.xAngle = 0.0;
    }
    m_nTimingMode = TIMING_OVERLAP;
    if (v >= 4 && v <= 7)
    {
        m_nAtStart = m_nAtEnd = AT_FREEZE;
        m_bCascading = ReadValue<int32_t>(ar) != 0;
        m_nInclude = ReadValue<int32_t>(ar);
        m_nDirection = ReadValue<int32_t>(ar);
        const int32_t d = ReadValue<int32_t>(ar);
        m_dTimingPercent = m_nFrameCount > 0 ? d * 100.0 / m_nFrameCount : 0.0;
    }
    else if (v <= 3)
    {
        m_bCascading = false;
        m_nDirection = 0;
        m_nInclude = 1;
        m_dTimingPercent = m_nFrameCount > 0 ? 2 * 100.0 / m_nFrameCount : 0.0;
    }
    if (v >= 5)
    {
        ar >> s.xOffset >> s.yOffset >> e.xOffset >> e.yOffset >> e.xScale >> e.xAngle >> e.alpha;
    }
    else
    {
        // A squeeze that opened up ran the other way.
        s.xOffset = s.yOffset = 0.0;
        SetOldEnds(p < q);
    }
    if (v == 6 || v == 7)
    {
        m_nAtStart = ReadValue<int32_t>(ar) == 0 ? AT_FREEZE : AT_ADD_OR_REMOVE;
        m_nAtEnd = ReadValue<int32_t>(ar) == 0 ? AT_FREEZE : AT_ADD_OR_REMOVE;
    }
    else if (v <= 5)
    {
        m_nAtStart = m_nAtEnd = AT_FREEZE;
    }
    ReadOldYChannels(ar, v >= 7);
    // The x spacing of older records came with the alignment (or the defaults in version 0).
    ReadOldSpacingAndTint(ar, v >= 9, false);
    ReadOldMiddle(ar, v == 11);
    // Versions 8 and 9 wrote the cascade block before it had a schema byte of its own.
    if (v >= 8)
    {
        ReadCascadeBlock(ar, v <= 9 ? 1 : 0);
    }
}

// ---- Wave ----

IMPLEMENT_SERIAL(CEffectWave, CTextEffectWithCascadeObj, VERSIONABLE_SCHEMA | CEffectWave::kSchema)

namespace
{
double SinDegrees(double d)
{
    return std::sin(d * std::numbers::pi / 180);
}

double CosDegrees(double d)
{
    return std::cos(d * std::numbers::pi / 180);
}
} // namespace

void CEffectWave::InitWaveDefaults()
{
    m_nFrameCount = kCreatedFrameCount;
    m_bCascading = false;
}

bool CEffectWave::IsEqual(const CBrivoObj* pOther) const
{
    const auto* p = DynamicDowncast<CEffectWave>(pOther);
    return p && CTextEffectWithCascadeObj::IsEqual(pOther) && p->m_nCycles == m_nCycles &&
           p->m_dWavelength == m_dWavelength && p->m_bRotate == m_bRotate && p->m_bDecay == m_bDecay &&
           p->m_dXOffset == m_dXOffset && p->m_dYOffset == m_dYOffset && p->m_dXSpacing == m_dXSpacing &&
           p->m_dYSpacing == m_dYSpacing && p->m_dXScale == m_dXScale && p->m_dYScale == m_dYScale &&
           p->m_dXAngle == m_dXAngle && p->m_dYAngle == m_dYAngle && p->m_dAlpha == m_dAlpha &&
           p->m_dColorMul == m_dColorMul && p->m_nColorAdd == m_nColorAdd &&
           std::equal(m_abPhase, m_abPhase + PHASE_COUNT, p->m_abPhase) &&
           p->m_bStartStraight == m_bStartStraight && p->m_bEndStraight == m_bEndStraight;
}

double CEffectWave::Wavelength() const
{
    return IsWithinTolerance(m_dWavelength) ? 1.0 : m_dWavelength;
}

// The span of phases over which a letter moves: whole turns of the train, less the part of a
// wavelength the letters themselves span.
void CEffectWave::BeginLetterFrame(const STextEffectTarget& target, int nFrame, int nCount)
{
    CTextEffectWithCascadeObj::BeginLetterFrame(target, nFrame, nCount);
    GetLetterExtent(target, nCount, m_dMinX, m_dMaxX);
    double w = m_dMaxX - m_dMinX;
    if (m_nDirection == 2 || m_nDirection == 3)
    {
        w /= 2;
    }
    const double g = w / Wavelength() / 20;
    const double c = m_nCycles + (IsWithinTolerance(w) ? 0 : 1);
    m_dPhaseSpan = 360 * std::floor(c - (g - std::floor(g)));
    while (m_dPhaseSpan <= 0)
    {
        m_dPhaseSpan += 360;
    }
}

void CEffectWave::ComputeLetterState(SLetterValues& v, const SEffectLetter&, const SLetterTime& t)
{
    const double lambda = Wavelength();
    const double w = m_dMaxX - m_dMinX;
    const double mid = (m_dMinX + m_dMaxX) / 2;
    const double c = m_nCycles + (IsWithinTolerance(w) ? 0 : 1);
    const double P = (std::floor(w / lambda / 20) + c) * 360 * (t.m_nFrame + 1) / t.m_dLength;
    const double x = v.m_pos.x;
    auto sideA = [&](double from) { return 360 * (x - from) / (20 * lambda) - P; };
    auto sideB = [&](double from) { return P + 360 * (x - from) / (20 * lambda); };
    int nSide = 0; // 1 A, 2 B
    double h = 0;
    switch (m_nDirection)
    {
    case 0:
        nSide = 1, h = sideA(m_dMinX);
        break;
    case 1:
        nSide = 2, h = sideB(m_dMaxX);
        break;
    case 2:
        nSide = x < mid ? 1 : 2, h = x < mid ? sideA(m_dMinX) : sideB(m_dMaxX);
        break;
    case 3:
        nSide = x < mid ? 2 : 1, h = x < mid ? sideB(mid) : sideA(mid);
        break;
    default:
        return;
    }
    const bool bActive = nSide == 1 ? (!m_bStartStraight || h <= 0) && (!m_bEndStraight || h >= -m_dPhaseSpan)
                                    : (!m_bStartStraight || h >= 0) && (!m_bEndStraight || h <= m_dPhaseSpan);
    if (!bActive)
    {
        return;
    }
    const double hShifted = nSide == 1 ? h : h + 180;
    double s = (SinDegrees(h - 90) + 1) / 2;
    double q = SinDegrees(hShifted) / 2;
    double e = 1;
    if (m_bDecay)
    {
        e = std::max(0.0, (m_dPhaseSpan - std::abs(h)) / m_dPhaseSpan);
        s *= e;
        q *= e;
    }
    for (double* p : {&e, &s, &q})
    {
        *p = IsWithinTolerance(*p) ? 0.0 : *p;
    }
    auto value = [&](int nPhase) { return m_abPhase[nPhase] ? q : s; };
    v.m_pos.x += value(PH_XSPACING) * (m_dXSpacing / 100 - 1) * v.m_pos.x;
    v.m_pos.y += value(PH_YSPACING) * (m_dYSpacing / 100 - 1) * v.m_pos.y;
    v.m_pos.x += value(PH_X) * m_dXOffset * 20;
    v.m_pos.y += value(PH_Y) * m_dYOffset * 20;
    v.m_angles.x += value(PH_XANGLE) * m_dXAngle;
    v.m_angles.y += value(PH_YANGLE) * m_dYAngle;
    if (m_bRotate)
    {
        // The slope of the offset wave: its derivative along x, from the offset that lifts the letter.
        const bool bAlongY = m_dYOffset != 0;
        const double dSign = bAlongY ? (m_dYOffset > 0 ? 1 : -1)
                                     : (m_dXOffset > 0   ? 1
                                        : m_dXOffset < 0 ? -1
                                                         : 0);
        const double K = std::sqrt(m_dXOffset * m_dXOffset + m_dYOffset * m_dYOffset) * dSign * e * 0.5 /
                         lambda * 2 * std::numbers::pi;
        const double A = m_abPhase[bAlongY ? PH_Y : PH_X] ? hShifted : h - 90;
        const double dSlope = std::atan(CosDegrees(A) * K) * 180 / std::numbers::pi;
        v.m_angles.x += dSlope;
        v.m_angles.y += dSlope;
    }
    v.m_scales.x += value(PH_XSCALE) * (m_dXScale / 100 - 1);
    v.m_scales.y += value(PH_YSCALE) * (m_dYScale / 100 - 1);
    v.m_dAlpha += std::abs(m_abPhase[PH_ALPHA] ? 2 * q : s) * (m_dAlpha / 100 - 1) * 256;
    const double dTint = m_abPhase[PH_COLOR] ? std::abs(2 * q) : std::abs(s);
    v.m_dTint = m_dColorMul / 100 * dTint;
    v.m_nColor = 0;
    for (int nShift = 0; nShift < 24; nShift += 8)
    {
        const int nByte = std::clamp(RoundToInt(((m_nColorAdd >> nShift) & 0xFF) * dTint), 0, 255);
        v.m_nColor |= uint32_t(nByte) << nShift;
    }
}

void CEffectWave::Serialize(CArchive& ar)
{
    SerializeLeaf(
        ar, kSchema,
        [&]
        {
            ar << int32_t(m_nCycles) << m_dWavelength << int32_t(m_nDirection) << int32_t(m_bRotate)
               << m_dXOffset << m_dYOffset << m_dXScale << m_dYScale << m_dAlpha << m_dXSpacing << m_dYSpacing
               << m_dXAngle << m_dYAngle;
            for (bool b : m_abPhase)
            {
                ar << int32_t(b);
            }
            ar << m_dColorMul << int32_t(m_nColorAdd) << int32_t(m_bDecay) << int32_t(m_bWholeObject)
               << int32_t(m_bStartStraight) << int32_t(m_bEndStraight);
        },
        [&](int v)
        {
            m_nLegacyPeriod = 0;
            m_bNeedsLegacyConversion = false;
            if (v >= 1)
            {
                (v >= 7 ? m_nCycles : m_nLegacyPeriod) = ReadValue<int32_t>(ar);
                ar >> m_dWavelength;
                m_nDirection = ReadValue<int32_t>(ar);
                const bool bOldAxisX = v < 2 && ReadValue<int32_t>(ar) != 0;
                m_bRotate = ReadValue<int32_t>(ar) != 0;
                if (v < 2)
                {
                    const double d = ReadValue<double>(ar);
                    m_dXOffset = bOldAxisX ? d : 0.0;
                    m_dYOffset = bOldAxisX ? 0.0 : d;
                }
                else
                {
                    ar >> m_dXOffset >> m_dYOffset;
                }
                ar >> m_dXScale >> m_dYScale >> m_dAlpha;
            }
            if (v == 2)
            {
                (void)ReadValue<int32_t>(ar);
            }
            if (v >= 3)
            {
                ar >> m_dXSpacing >> m_dYSpacing >> m_dXAngle >> m_dYAngle;
                for (bool& b : m_abPhase)
                {
                    b = ReadValue<int32_t>(ar) != 0;
                }
                ar >> m_dColorMul;
                m_nColorAdd = uint32_t(ReadValue<int32_t>(ar));
            }
            else
            {
                m_nColorAdd = 0;
                m_dColorMul = m_dXAngle = m_dYAngle = m_dXSpacing = m_dYSpacing = 0;
                std::fill(std::begin(m_abPhase), std::end(m_abPhase), false);
                m_dAlpha = -m_dAlpha;
            }
            m_bDecay = v >= 4 && ReadValue<int32_t>(ar) != 0;
            if (v < 5)
            {
                // Older records held the change from 100 %, and the alpha as a reduction.
                for (double* p : {&m_dXScale, &m_dYScale, &m_dXSpacing, &m_dYSpacing, &m_dAlpha})
                {
                    *p += 100;
                }
            }
            if (v >= 6)
            {
                m_bWholeObject = ReadValue<int32_t>(ar) != 0;
            }
            if (v < 7)
            {
                m_nLegacyPeriod = std::max(1, m_nLegacyPeriod);
                m_nCycles = std::max(1, (GetFrameCount() - 1) / m_nLegacyPeriod);
                m_bNeedsLegacyConversion = true;
            }
            if (v >= 8)
            {
                m_bStartStraight = (ReadValue<int32_t>(ar) != 0) != (v == 8);
                m_bEndStraight = (ReadValue<int32_t>(ar) != 0) != (v == 8);
            }
            else
            {
                m_bStartStraight = m_bEndStraight = true;
            }
        });
}

void CEffectWave::ConvertToCurrentForm()
{
    auto* pTarget = DynamicDowncast<CSymbolObj>(FindSymbolAncestor());
    if (!m_bNeedsLegacyConversion || !pTarget)
    {
        return;
    }
    m_bNeedsLegacyConversion = false;
    if (IsWithinTolerance(m_dWavelength))
    {
        m_dWavelength = 1.0;
    }
    // The frames the wave takes to cross the text, when its letters move one by one.
    int nExtra = 0;
    if (!IsWholeObject())
    {
        CTextLetterWriter writer;
        STextEffectTarget text;
        if (writer.Build(*pTarget, text) > 1)
        {
            double dMin = DBL_MAX;
            double dMax = -DBL_MAX;
            for (const SEffectLetter& letter : text.m_aLetters)
            {
                const double x = GetLetterPosition(letter).x;
                dMin = std::min(dMin, x);
                dMax = std::max(dMax, x);
            }
            nExtra = RoundToInt((dMax - dMin) / 20.0 * m_nLegacyPeriod / m_dWavelength);
        }
    }
    const int F = m_nFrameCount;
    m_nCycles = std::max(1, (F - nExtra) / m_nLegacyPeriod);
    const int N = m_nCycles * m_nLegacyPeriod + nExtra;
    if (N >= F)
    {
        return;
    }
    m_nFrameCount = N;
    if (F - N <= 1)
    {
        return;
    }
    // The object stays where the wave leaves it for the frames the train no longer covers, and the
    // frame before the train holds the wave's end state.
    auto makePlace = [&](int nStart, bool bResetAtStart)
    {
        auto* pPlace = new CEffectShow(&pTarget->GetEffectList());
        pPlace->SetStartFrame(nStart);
        pPlace->SetResetAtStart(bResetAtStart);
        pPlace->SetSmoothing(GetSmoothing());
        pPlace->SetOrientToPath(IsOrientToPath());
        pPlace->SetOrientOverride(IsOrientOverride());
        return pPlace;
    };
    pTarget->AddEffect(makePlace(m_nStartFrame + F - 1, false));
    pTarget->SortEffectsByStartFrame();
    const int nOldStart = m_nStartFrame;
    m_nStartFrame += 1;
    CEffectShow* pHold = makePlace(nOldStart, IsResetAtStart());
    pHold->SetStartMatrix(GetEndMatrix());
    pHold->SetEndMatrix(GetEndMatrix());
    pHold->SetStartColorTransform(GetEndColorTransform());
    pHold->SetEndColorTransform(GetEndColorTransform());
    pTarget->AddEffect(pHold);
    pTarget->SortEffectsByStartFrame();
}

// ---- Typewriter ----

IMPLEMENT_SERIAL(CEffectTypewriter, CTextEffectObj, VERSIONABLE_SCHEMA | CEffectTypewriter::kSchema)

namespace
{
bool IsLineBreak(const SEffectLetter& l)
{
    return l.m_nChar == 13 || l.m_nChar == 10;
}

CDoublePoint CentreOf(const CDoubleRect& rc)
{
    return CDoublePoint((rc.GetLeft() + rc.GetRight()) / 2, (rc.GetTop() + rc.GetBottom()) / 2);
}
} // namespace

bool CEffectTypewriter::IsEqual(const CBrivoObj* pOther) const
{
    const auto* p = DynamicDowncast<CEffectTypewriter>(pOther);
    return p && CEffectObj::IsEqual(pOther) && p->m_dCharInterval == m_dCharInterval &&
           p->m_dFlashInterval == m_dFlashInterval && p->m_nFlashesAtLineStart == m_nFlashesAtLineStart &&
           p->m_nFlashesAtLineEnd == m_nFlashesAtLineEnd && p->m_nCursorChar == m_nCursorChar &&
           p->m_bShowCursorWhileTyping == m_bShowCursorWhileTyping;
}

int CEffectTypewriter::UpdateFrameCount(const STextEffectTarget& target)
{
    const int a = std::max(1, int(target.m_aLetters.size()));
    int R = 0, N = 0;
    for (const SEffectLetter& l : target.m_aLetters)
    {
        R += l.m_nChar == 13 ? 1 : 0;
        N += l.m_nChar == 10 ? 1 : 0;
    }
    const double x = m_dFlashInterval, s = m_nFlashesAtLineStart, e = m_nFlashesAtLineEnd,
                 c = m_dCharInterval;
    const int nLength = CeilToInt((x + 2 * s * x) * (N + 1) + 2 * e * x * (R + 1) + c * (a - N - R));
    m_nFrameCount = std::max(1, nLength);
    return m_nFrameCount;
}

void CEffectTypewriter::RefreshTiming()
{
    if (auto* pTarget = DynamicDowncast<CSymbolObj>(FindSymbolAncestor()))
    {
        CTextLetterWriter writer;
        STextEffectTarget text;
        writer.Build(*pTarget, text);
        UpdateFrameCount(text);
    }
}

bool CEffectTypewriter::NeedsCursor() const
{
    return m_bShowCursorWhileTyping ||
           (!IsWithinTolerance(m_dFlashInterval) && (m_nFlashesAtLineStart != 0 || m_nFlashesAtLineEnd != 0));
}

void CEffectTypewriter::OnLettersBuilt(CSymbolObj& target, CTextLetterWriter& writer)
{
    m_cursor = SEffectLetter{};
    if (NeedsCursor())
    {
        writer.BuildCursor(target, m_nCursorChar, m_cursor);
    }
}

std::vector<SLetterPlacement> CEffectTypewriter::ComputeFrame(int nFrame,
                                                              const STextEffectTarget& target) const
{
    std::vector<SLetterPlacement> aOut;
    const double x = m_dFlashInterval, s = m_nFlashesAtLineStart, e = m_nFlashesAtLineEnd;
    const double dFirst = x + 2 * s * x;
    if (!IsComplex(target))
    {
        // The whole text appears once the first flashes are over.
        if (nFrame >= dFirst)
        {
            aOut.push_back(SLetterPlacement{-1, target.m_text.m_matrix, target.m_text.m_color, false});
        }
        return aOut;
    }
    const auto& aLetters = target.m_aLetters;
    const int n = int(aLetters.size());
    double m = dFirst, T = 0;
    bool bFlash = true;
    int nPos = 0;
    for (; nPos < n && nFrame >= m; ++nPos)
    {
        T = m;
        const int nChar = aLetters[size_t(nPos)].m_nChar;
        bFlash = nChar == 13 || nChar == 10;
        m += nChar == 13 ? 2 * e * x : nChar == 10 ? dFirst : m_dCharInterval;
    }
    if (nPos >= n)
    {
        bFlash = true;
        nPos = -1; // all typed
    }
    for (int i = 0; i < (nPos < 0 ? n : nPos); ++i)
    {
        const SEffectLetter& l = aLetters[size_t(i)];
        if (l.m_bDrawable)
        {
            aOut.push_back(SLetterPlacement{i, l.m_matrix, l.m_color, false});
        }
    }
    if (n == 0 || !NeedsCursor())
    {
        return aOut;
    }
    // The cursor stands on the letter to be typed, or after the last one typed on its line. While
    // a line's end flashes run it stays after that line, also where the line ends in a carriage
    // return alone (as the texts of this program do) and the next letter is already an ordinary one.
    const bool bLineEnding = nPos > 0 && aLetters[size_t(nPos - 1)].m_nChar == 13;
    const bool bAfter = nPos < 0 || IsLineBreak(aLetters[size_t(nPos)]) || bLineEnding;
    int nRef = nPos;
    if (bAfter)
    {
        nRef = -1;
        for (int i = (nPos < 0 ? n : nPos) - 1; i >= 0; --i)
        {
            if (!IsLineBreak(aLetters[size_t(i)]))
            {
                nRef = i;
                break;
            }
        }
        nRef = nRef < 0 ? n - 1 : nRef;
    }
    const SEffectLetter& p = aLetters[size_t(nRef)];
    // The cursor's glyph origin meets the reference letter's: both letters are centred on their glyphs.
    const CDoublePoint C = CentreOf(m_cursor.m_rcGlyph);
    CDoublePoint D = p.m_bDrawable ? CentreOf(p.m_rcGlyph) : CDoublePoint(0, 0);
    if (target.m_bRightToLeft)
    {
        // Right to left, the cursor after the typed letters stands one cursor width to their left.
        if (bAfter || !p.m_bDrawable)
        {
            D.x += m_cursor.m_dAdvance;
        }
    }
    else if (bAfter)
    {
        D.x -= p.m_dAdvance; // after the letter, at the pen's next position
    }
    CMatrix3 cursor = m_cursor.m_localMatrix;
    cursor.SetTranslation(p.m_matrix.GetTranslation() + CDoublePoint(C.x - D.x, C.y - D.y));
    bool bVisible = m_bShowCursorWhileTyping;
    if (bFlash && !IsWithinTolerance(x))
    {
        const int k = int((nFrame - T) / x);
        bVisible = nPos >= 0 && bAfter ? k % 2 != 0 : k % 2 == 0;
    }
    // The effect's last frame takes the cursor away.
    bVisible = bVisible && nFrame < GetFrameCount() - 1;
    aOut.push_back(SLetterPlacement{kCursor, cursor, m_cursor.m_ownColor * p.m_color, !bVisible});
    return aOut;
}

void CEffectTypewriter::Serialize(CArchive& ar)
{
    SerializeLeaf(
        ar, kSchema,
        [&]
        {
            ar << m_dCharInterval << m_dFlashInterval << int32_t(m_nFlashesAtLineStart)
               << int32_t(m_nFlashesAtLineEnd) << int32_t(m_nCursorChar) << int32_t(m_bShowCursorWhileTyping);
        },
        [&](int v)
        {
            if (v == 0)
            {
                return;
            }
            if (v == 1)
            {
                m_dCharInterval = ReadValue<int32_t>(ar);
                m_dFlashInterval = ReadValue<int32_t>(ar);
            }
            else
            {
                ar >> m_dCharInterval >> m_dFlashInterval;
            }
            m_nFlashesAtLineStart = ReadValue<int32_t>(ar);
            m_nFlashesAtLineEnd = ReadValue<int32_t>(ar);
            m_nCursorChar = ReadValue<int32_t>(ar);
            m_bShowCursorWhileTyping = v == 1 || ReadValue<int32_t>(ar) != 0;
        });
}
