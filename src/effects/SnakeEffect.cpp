#include "effects/SnakeEffect.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <type_traits>

#include "effects/TextLetterWriter.h"
#include "foundation/ArchiveRead.h"
#include "foundation/Numeric.h"
#include "model/symbol/SymbolObj.h"

namespace
{
constexpr int kColorChannel = 9;
const ScaleLetterKey kNeutralKey;
} // namespace

IMPLEMENT_SERIAL(CEffectSnake, CEffectScaleLetter, VERSIONABLE_SCHEMA | CEffectSnake::kSchema)

void CEffectSnake::InitSnakeDefaults()
{
    m_bAnimate = true;
    m_bFollow = false;
    m_bCyclesOrPeriod = true;
    m_bForward = true;
    m_bStartStraight = false;
    for (int c = 0; c < kChannelCount; ++c)
    {
        m_anWave[c] = c <= 1 ? 1 : 0;
        m_adPeriod[c] = 1.0;
        m_adPhase[c] = c == 1 ? 90 : 0;
        m_adDecay[c] = 0;
        m_anWhich[c] = 1;
        m_abDecayAmplitude[c] = m_abDecayPeriod[c] = false;
    }
    m_startKey.xOffset = m_startKey.yOffset = -100;
    m_endKey.xOffset = m_endKey.yOffset = 100;
    m_startKey.xScale = m_startKey.yScale = m_endKey.xScale = m_endKey.yScale = 100;
    m_bCascading = false;
}

bool CEffectSnake::IsEqual(const CBrivoObj* pOther) const
{
    const auto* p = DynamicDowncast<CEffectSnake>(pOther);
    auto same = [](const auto* a, const auto* b) { return std::equal(a, a + kChannelCount, b); };
    return p && CEffectScaleLetter::IsEqual(pOther) && p->m_bAnimate == m_bAnimate &&
           p->m_bFollow == m_bFollow && p->m_bCyclesOrPeriod == m_bCyclesOrPeriod &&
           p->m_bForward == m_bForward && p->m_bStartStraight == m_bStartStraight &&
           same(m_anWave, p->m_anWave) && same(m_adPeriod, p->m_adPeriod) && same(m_adPhase, p->m_adPhase) &&
           same(m_adDecay, p->m_adDecay) && same(m_anWhich, p->m_anWhich) &&
           same(m_abDecayAmplitude, p->m_abDecayAmplitude) && same(m_abDecayPeriod, p->m_abDecayPeriod);
}

double CEffectSnake::SnakeWave(int nType, double x, double dPeriod)
{
    double a = std::fmod(x, 360.0);
    a += a < 0 ? 360 : 0;
    double v = 0;
    auto triangle = [a]() { return a < 90 ? a / 90 : a < 270 ? (180 - a) / 90 : (a - 360) / 90; };
    switch (nType)
    {
    case 1:
        v = std::sin(x * std::numbers::pi / 180);
        break;
    case 2:
        v = triangle();
        break;
    case 3:
        v = a < 180 ? 1 : -1;
        break;
    case 4:
        v = (a - 180) / 180;
        break;
    case 5:
        v = (180 - a) / 180;
        break;
    case 6:
        v = std::clamp(2 * triangle(), -1.0, 1.0);
        break;
    case 7:
        v = 1 - 2 * ((a - 180) / 180) * ((a - 180) / 180);
        break;
    case 8:
        v = 1 - 2 * (x / 180) * (x / 180); // one arch, not repeated
        break;
    case 9:
        v = a <= 1 + 360 / dPeriod ? 1 : -1;
        break;
    default:
        v = 0;
        break;
    }
    return IsWithinTolerance(v) ? 0.0 : v;
}

double CEffectSnake::SnakeWaveAt(int nType, double dPosition, double dPhase, double dPeriod)
{
    return IsWithinTolerance(dPeriod) ? 0.0 : SnakeWave(nType, dPosition / dPeriod * 360 + dPhase, dPeriod);
}

double CEffectSnake::PeriodFrames(int c, double L) const
{
    if (m_bCyclesOrPeriod)
    {
        return IsWithinTolerance(m_adPeriod[c]) ? L : L / m_adPeriod[c];
    }
    return m_adPeriod[c] * L / 100;
}

double CEffectSnake::SnakeChannelValue(int c, double u, double L, double s, double m, double e) const
{
    L = IsWithinTolerance(L) ? 1.0 : L;
    if (!m_abHasMiddle[c])
    {
        m = (s + e) * 0.5;
    }
    if (m_anWave[c] == 0)
    {
        return m;
    }
    if (!IsWithinTolerance(m_adDecay[c]) && (m_abDecayAmplitude[c] || m_abDecayPeriod[c]))
    {
        const double d = m_anWhich[c] >= 3 ? L - u - 1 : u;
        const double D = std::pow(0.5, d / (L * m_adDecay[c] / 100));
        if (m_abDecayAmplitude[c])
        {
            switch (m_anWhich[c] % 3)
            {
            case 0:
                m = s + D * (m - s);
                e = s + D * (e - s);
                break;
            case 1:
                s = m + D * (s - m);
                e = m + D * (e - m);
                break;
            default:
                s = e + D * (s - e);
                m = e + D * (m - e);
                break;
            }
        }
        if (m_abDecayPeriod[c] && !IsWithinTolerance(D))
        {
            u = d / D;
        }
    }
    const double w = SnakeWaveAt(m_anWave[c], u + 1, m_adPhase[c], PeriodFrames(c, L));
    const double t = (w + 1) * 0.5;
    return m_abHasMiddle[c] ? InterpolateThreePoint(t, s, m, e) : s + t * (e - s);
}

uint32_t CEffectSnake::SnakeChannelColor(double u, double L) const
{
    uint32_t r = 0;
    for (int nShift = 0; nShift < 24; nShift += 8)
    {
        auto byte = [nShift](uint32_t c) { return double((c >> nShift) & 0xFF); };
        const double v = SnakeChannelValue(kColorChannel, u, L, byte(m_startKey.colorAdd),
                                           byte(m_middleKey.colorAdd), byte(m_endKey.colorAdd));
        r |= uint32_t(std::clamp(RoundToInt(v), 0, 255)) << nShift;
    }
    return r;
}

double CEffectSnake::Value(int c, double u, double L) const
{
    return SnakeChannelValue(c, u, L, m_startKey.Channel(c), m_middleKey.Channel(c), m_endKey.Channel(c));
}

void CEffectSnake::BeginLetterFrame(const STextEffectTarget& target, int nFrame, int nCount)
{
    CEffectScaleLetter::BeginLetterFrame(target, nFrame, nCount);
    const double L = m_dLetterTimelineLength;
    const double Px = PeriodFrames(0, L), Py = PeriodFrames(1, L);
    const double sx = m_startKey.xOffset, ex = m_endKey.xOffset, sy = m_startKey.yOffset,
                 ey = m_endKey.yOffset;
    const double ax = !IsWithinTolerance(Px) && m_anWave[0] != 0 ? (sx - ex) / Px * 0.5 : 0.0;
    const double ay = !IsWithinTolerance(Py) && m_anWave[1] != 0 ? (sy - ey) / Py * 0.5 : 0.0;
    m_dPathStep = (std::abs(ay) + std::abs(ax)) * 20 * std::numbers::pi;
    GetLetterExtent(target, nCount, m_dLetterMinX, m_dLetterMaxX);
    const double tx = (SnakeWaveAt(m_anWave[0], 0, m_adPhase[0], Px) + 1) * 0.5;
    const double ty = (SnakeWaveAt(m_anWave[1], 0, m_adPhase[1], Py) + 1) * 0.5;
    m_ptPathStart = CDoublePoint(20 * (sx + tx * (ex - sx)), 20 * (sy + ty * (ey - sy)));
}

void CEffectSnake::ComputeLetterState(SLetterValues& v, const SEffectLetter& letter, const SLetterTime& time)
{
    const double L = time.m_dLength;
    const double dLocal = time.m_bLoop ? FoldForwardBackward(time.m_dLocal, L) : time.m_dLocal;
    const SLetterValues v0 = v;
    v.m_pos = CDoublePoint(Value(2, dLocal, L) * v0.m_pos.x / 100, Value(3, dLocal, L) * v0.m_pos.y / 100);
    const double E = m_bForward ? m_dLetterMinX : m_dLetterMaxX;
    double u = dLocal;
    double s = 0;
    if (m_bAnimate)
    {
        s = IsWithinTolerance(m_dPathStep) ? 0.0 : (v.m_pos.x - (m_bStartStraight ? E : 0.0)) / m_dPathStep;
        u = m_bForward ? dLocal - s : dLocal + s;
        v.m_pos.x = 0;
        if (m_bStartStraight && u < 0)
        {
            // Lead-in: a straight line from the layout to where the path begins.
            const double s1 = std::abs(s);
            const double u1 = u + s1;
            SLetterValues head = v0;
            head.m_pos = CDoublePoint(0, v0.m_pos.y);
            m_bAnimate = m_bStartStraight = false;
            SLetterTime t0;
            t0.m_dLength = L;
            t0.m_nIndex = time.m_nIndex;
            ComputeLetterState(head, letter, t0);
            m_bAnimate = m_bStartStraight = true;
            head.m_pos = CDoublePoint(head.m_pos.x - m_ptPathStart.x + E, head.m_pos.y - m_ptPathStart.y);
            SLetterKeys k;
            k.pos.a = v0.m_pos, k.pos.c = head.m_pos;
            k.angles.a = v0.m_angles, k.angles.c = head.m_angles;
            k.scales.a = v0.m_scales, k.scales.c = head.m_scales;
            k.alpha.a = v0.m_dAlpha, k.alpha.c = head.m_dAlpha;
            k.tint.a = v0.m_dTint, k.tint.c = head.m_dTint;
            k.nColorA = v0.m_nColor, k.nColorC = head.m_nColor;
            SLetterTime lead;
            lead.m_dLocal = u1;
            lead.m_dLength = s1;
            InterpolateLetterState(v, k, lead);
            return;
        }
    }
    const bool bFollow = m_bFollow;
    if (bFollow)
    {
        auto Q = [&](double w) { return CDoublePoint(Value(0, w, L) * 20, Value(1, w, L) * 20); };
        const CDoublePoint a = Q(u - 0.5), b = Q(u + 0.5);
        const double dAngle = std::atan2(a.y - b.y, a.x - b.x) * 180 / std::numbers::pi;
        v.m_angles.x += dAngle;
        v.m_angles.y += dAngle;
    }
    v.m_pos.x += Value(0, u, L) * 20;
    v.m_pos.y += Value(1, u, L) * 20;
    v.m_scales.x *= Value(4, u, L) / 100;
    v.m_scales.y *= Value(5, u, L) / 100;
    v.m_angles.x += Value(6, u, L);
    v.m_angles.y += Value(7, u, L);
    v.m_dAlpha *= Value(8, u, L) / 100;
    v.m_dTint = Value(9, u, L) / 100;
    v.m_nColor = SnakeChannelColor(u, L);
    if (m_bAnimate && m_bStartStraight)
    {
        v.m_pos = CDoublePoint(v.m_pos.x - m_ptPathStart.x + E, v.m_pos.y - m_ptPathStart.y);
    }
}

void CEffectSnake::Serialize(CArchive& ar)
{
    SerializeLeaf(
        ar, kSchema, [&] { StoreBody(ar); },
        [&](int v)
        {
            if (v >= 10)
            {
                LoadBody(ar);
            }
            else
            {
                LoadOldBody(ar, v);
            }
        });
}

void CEffectSnake::StoreBody(CArchive& ar) const
{
    const bool bDecay =
        std::find(m_abDecayAmplitude, m_abDecayAmplitude + kChannelCount, true) !=
            m_abDecayAmplitude + kChannelCount ||
        std::find(m_abDecayPeriod, m_abDecayPeriod + kChannelCount, true) != m_abDecayPeriod + kChannelCount;
    for (int n : m_anWave)
    {
        ar << int32_t(n);
    }
    for (double d : m_adPeriod)
    {
        ar << d;
    }
    for (double d : m_adPhase)
    {
        ar << d;
    }
    ar << int32_t(bDecay);
    if (bDecay)
    {
        for (bool b : m_abDecayAmplitude)
        {
            ar << int32_t(b);
        }
        for (bool b : m_abDecayPeriod)
        {
            ar << int32_t(b);
        }
        for (double d : m_adDecay)
        {
            ar << d;
        }
        for (int n : m_anWhich)
        {
            ar << int32_t(n);
        }
    }
    ar << int32_t((int(m_bAnimate) << 8) | int(m_bFollow))
       << int32_t((int(m_bStartStraight) << 8) | int(m_bForward)) << int32_t(m_bCyclesOrPeriod)
       << CEffectScaleLetter::kSchema;
    WriteScaleLetterBlock(ar);
}

// Versions 10 and later: the waveforms, then the Transform's own block.
void CEffectSnake::LoadBody(CArchive& ar)
{
    for (int& n : m_anWave)
    {
        n = ReadValue<int32_t>(ar);
    }
    for (double& d : m_adPeriod)
    {
        ar >> d;
    }
    for (double& d : m_adPhase)
    {
        ar >> d;
    }
    if (ReadValue<int32_t>(ar) != 0)
    {
        for (bool& b : m_abDecayAmplitude)
        {
            b = ReadValue<int32_t>(ar) != 0;
        }
        for (bool& b : m_abDecayPeriod)
        {
            b = ReadValue<int32_t>(ar) != 0;
        }
        for (double& d : m_adDecay)
        {
            ar >> d;
        }
        for (int& n : m_anWhich)
        {
            n = ReadValue<int32_t>(ar);
        }
    }
    else
    {
        for (int c = 0; c < kChannelCount; ++c)
        {
            m_abDecayAmplitude[c] = m_abDecayPeriod[c] = false;
            m_adDecay[c] = 0;
            m_anWhich[c] = 1;
        }
    }
    ReadPackedFlags(ar, true);
    m_bCyclesOrPeriod = ReadValue<int32_t>(ar) != 0;
    ReadScaleLetterBlock(ar, ReadValue<uint8_t>(ar));
}

// Two flags a LONG: the second one's low byte in the record's second byte.
void CEffectSnake::ReadPackedFlags(CArchive& ar, bool bStraightForward)
{
    const int32_t nAnimateFollow = ReadValue<int32_t>(ar);
    m_bAnimate = ((nAnimateFollow >> 8) & 0xFF) != 0;
    m_bFollow = (nAnimateFollow & 0xFF) != 0;
    if (!bStraightForward)
    {
        return;
    }
    const int32_t nStraightForward = ReadValue<int32_t>(ar);
    m_bStartStraight = ((nStraightForward >> 8) & 0xFF) != 0;
    m_bForward = (nStraightForward & 0xFF) != 0;
}

// ---- Old Snake layouts ----

namespace
{
// The channels versions before 4 stored: no spacing and no tint.
bool IsOldSnakeChannel(int c, int nVersion)
{
    return nVersion >= 4 || (c != 2 && c != 3 && c != kColorChannel);
}
} // namespace

// One key as versions 0 to 9 stored it, channel by channel; the tint as its amount and colour.
void CEffectSnake::ReadOldKey(CArchive& ar, ScaleLetterKey& key, int v)
{
    for (int c = 0; c < kChannelCount; ++c)
    {
        if (!IsOldSnakeChannel(c, v))
        {
            continue;
        }
        ar >> key.Channel(c);
        if (c == kColorChannel)
        {
            key.colorAdd = uint32_t(ReadValue<int32_t>(ar));
        }
    }
}

template <class T>
void CEffectSnake::ReadOldGroup(CArchive& ar, T* pValues, int v)
{
    for (int c = 0; c < kChannelCount; ++c)
    {
        if (IsOldSnakeChannel(c, v))
        {
            pValues[c] = T(ReadValue<std::conditional_t<std::is_same_v<T, double>, double, int32_t>>(ar));
        }
    }
}

// Versions 0 to 9 carried the Transform's values themselves, without its block; each step reads
// what its versions stored and fills in what the older ones lacked.
void CEffectSnake::LoadOldBody(CArchive& ar, int v)
{
    if (v >= 1)
    {
        LoadOldWaves(ar, v);
    }
    // Version 2 kept the cascade settings of its time among its own.
    if (v == 2)
    {
        m_nAtEnd = AT_FREEZE;
        m_nTimingMode = TIMING_OVERLAP;
        m_nAtStart = AT_ADD_OR_REMOVE;
        m_bCascading = ReadValue<int32_t>(ar) != 0;
        const int32_t n = ReadValue<int32_t>(ar);
        if (m_nFrameCount != 0)
        {
            m_dTimingPercent = double(n) / m_nFrameCount * 100.0;
        }
        m_nDirection = ReadValue<int32_t>(ar);
        m_nInclude = ReadValue<int32_t>(ar);
    }
    // The middle key and its flags from version 8; a channel without its flag runs through the mean.
    m_middleKey = kNeutralKey;
    std::fill(std::begin(m_abHasMiddle), std::end(m_abHasMiddle), false);
    if (v >= 8)
    {
        for (int c = 0; c < kChannelCount; ++c)
        {
            double d = ReadValue<double>(ar);
            m_middleKey.Channel(c) = IsWithinTolerance(d) ? 0.0 : d;
        }
        m_middleKey.colorAdd = uint32_t(ReadValue<int32_t>(ar));
        for (bool& b : m_abHasMiddle)
        {
            b = ReadValue<int32_t>(ar) != 0;
        }
    }
    else
    {
        for (int c = 0; c < kChannelCount; ++c)
        {
            m_middleKey.Channel(c) = 0.0;
        }
        m_middleKey.colorAdd = 0;
    }
    for (int c = 0; c < kChannelCount; ++c)
    {
        if (!m_abHasMiddle[c])
        {
            ResetMiddleToMean(c);
        }
    }
    // Half-lives were counted in frames.
    if (m_nFrameCount != 0)
    {
        for (double& d : m_adDecay)
        {
            d = d / m_nFrameCount * 100.0;
        }
    }
    // Versions 3 and 4 wrote the cascade block before it had a schema byte of its own.
    if (v >= 3)
    {
        ReadCascadeBlock(ar, v <= 4 ? 1 : 0);
    }
    if (v <= 8)
    {
        CorrectOldSpacing();
    }
    // Periods in frames wait for the loaded text to tell the letters' timeline (ConvertLegacyPeriods).
    if (!m_bCyclesOrPeriod)
    {
        m_nFrameCount = -m_nFrameCount;
    }
}

// The keys, waveforms, flags and decay settings of versions 1 to 9, up to the middle key.
void CEffectSnake::LoadOldWaves(CArchive& ar, int v)
{
    ScaleLetterKey& s = m_startKey;
    ScaleLetterKey& e = m_endKey;
    if (v <= 2)
    {
        m_nAtStart = ReadValue<int32_t>(ar) == 0 ? AT_FREEZE : AT_ADD_OR_REMOVE;
        m_nAtEnd = ReadValue<int32_t>(ar) == 0 ? AT_FREEZE : AT_ADD_OR_REMOVE;
    }
    ReadOldKey(ar, s, v);
    ReadOldKey(ar, e, v);
    ReadOldGroup(ar, m_anWave, v);
    ReadOldGroup(ar, m_adPeriod, v);
    ReadOldGroup(ar, m_adPhase, v);
    ReadOldGroup(ar, m_adDecay, v);
    ReadOldGroup(ar, m_anWhich, v);
    ReadPackedFlags(ar, v >= 7);
    if (v <= 6)
    {
        m_bForward = true;
        m_bStartStraight = false;
    }
    // Without spacing channels x spacing followed the x scale; y spacing and the tint stood still.
    if (v <= 3)
    {
        const auto copyTiming = [this](int nTo, int nFrom)
        {
            m_adPeriod[nTo] = m_adPeriod[nFrom];
            m_adPhase[nTo] = m_adPhase[nFrom];
            m_adDecay[nTo] = m_adDecay[nFrom];
            m_anWhich[nTo] = m_anWhich[nFrom];
        };
        s.xSpacing = s.xScale, e.xSpacing = e.xScale;
        m_anWave[2] = m_anWave[4];
        copyTiming(2, 4);
        s.ySpacing = e.ySpacing = 100.0;
        m_anWave[3] = 0;
        copyTiming(3, 5);
        s.colorMul = e.colorMul = 0.0;
        s.colorAdd = e.colorAdd = 0;
        m_anWave[kColorChannel] = 0;
        copyTiming(kColorChannel, 8);
    }
    if (v >= 6)
    {
        for (bool& b : m_abDecayAmplitude)
        {
            b = ReadValue<int32_t>(ar) != 0;
        }
        for (bool& b : m_abDecayPeriod)
        {
            b = ReadValue<int32_t>(ar) != 0;
        }
    }
    else
    {
        // Before the flags a decay always shrank the swing.
        for (int c = 0; c < kChannelCount; ++c)
        {
            m_abDecayAmplitude[c] = !IsWithinTolerance(m_adDecay[c]);
            m_abDecayPeriod[c] = false;
        }
    }
    m_bCyclesOrPeriod = v == 9 && ReadValue<int32_t>(ar) != 0;
}

// Old records spread the letters by the spacing along the one waved offset axis only; the share of
// that axis in the path's extent brings the spacing to what the letters showed.
void CEffectSnake::CorrectOldSpacing()
{
    ScaleLetterKey& s = m_startKey;
    ScaleLetterKey& e = m_endKey;
    const double dx = std::abs(s.xOffset - e.xOffset);
    const double dy = std::abs(s.yOffset - e.yOffset);
    const double dSum = dx + dy;
    const bool bX = m_anWave[0] != 0;
    const bool bY = m_anWave[1] != 0;
    if (dSum <= 0 || bX == bY)
    {
        return;
    }
    const double f = bX ? dx / dSum : dy / dSum;
    if (f == 1.0)
    {
        return;
    }
    s.xSpacing *= f, e.xSpacing *= f;
    s.ySpacing *= f, e.ySpacing *= f;
}

void CEffectSnake::ConvertLegacyPeriods()
{
    if (m_nFrameCount >= 0)
    {
        return;
    }
    m_nFrameCount = -m_nFrameCount;
    double L = m_nFrameCount;
    if (auto* pTarget = DynamicDowncast<CSymbolObj>(FindSymbolAncestor()))
    {
        CTextLetterWriter writer;
        STextEffectTarget text;
        writer.Build(*pTarget, text);
        BuildLetterTable(text);
        L = GetLetterTimelineLengthFrames();
    }
    if (!(L > 0))
    {
        L = 1;
    }
    for (double& d : m_adPeriod)
    {
        d = d / L * 100.0;
    }
}
