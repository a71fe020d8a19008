// The effect record: the node record, a schema byte, then the body. Schemas 0 to 10 are an older
// layout (the states channel by channel, start and end side by side); 11 to 24 the layout written
// today, whose later schemas added fields at the end or in the middle.

#include <cmath>
#include <utility>

#include "foundation/ArchiveRead.h"
#include "foundation/LoadFailObjs.h"
#include "foundation/Numeric.h"
#include "model/EffectObj.h"

namespace
{
// A stored string takes at least its one-byte length; a custom row holds three strings (and three
// ints from schema 15), an expression pair two strings.
constexpr size_t kCustomRowMinSize = 3;
constexpr size_t kExpressionMinSize = 2;

// A 32-bit count, checked against what remains before anything is allocated for it.
size_t ReadCheckedCount(CArchive& ar, size_t nMinElementSize)
{
    int32_t n = 0;
    ar >> n;
    if (n < 0 || uint64_t(n) > ar.GetRemaining() / nMinElementSize)
    {
        throw CArchiveException(CArchiveException::badIndex,
                                QStringLiteral("count %1 exceeds the remaining data").arg(n));
    }
    return size_t(n);
}

void ReadPointChannel(CArchive& ar, int& nMode, CDoublePoint& pt)
{
    nMode = ReadValue<int32_t>(ar);
    ar >> pt.x >> pt.y;
}

// Old files kept 1 for "relative" and 2 for "absolute" for both components of a channel.
int ConvertOldMode(int nMode)
{
    return nMode == 1 ? SEffectState::MODE_ADD : nMode == 2 ? SEffectState::MODE_ABSOLUTE : nMode;
}

bool IsAbsoluteAngleMode(int nMode)
{
    return nMode == 2 || nMode == SEffectState::MODE_ABSOLUTE;
}

// Positions are kept to a twentieth of a pixel: a twip, the unit the movie stores.
double RoundToTwip(double d)
{
    return RoundToInt(d * 20.0) / 20.0;
}

void WriteMotionPath(CArchive& ar, int nType, const CDoublePoint& a, const CDoublePoint& b)
{
    if (nType > 0)
    {
        ar << a.x << a.y;
    }
    if (nType > 1)
    {
        ar << b.x << b.y;
    }
}

void ReadMotionPath(CArchive& ar, int nType, CDoublePoint& a, CDoublePoint& b)
{
    if (nType > 0)
    {
        ar >> a.x >> a.y;
    }
    if (nType > 1)
    {
        ar >> b.x >> b.y;
    }
}
} // namespace

void CEffectObj::Serialize(CArchive& ar)
{
    CBrivoObj::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    const int nSchema = ExchangeSchemaByte(ar, kSchema);
    if (ar.IsStoring())
    {
        StoreBody(ar);
    }
    else
    {
        LoadBody(ar, nSchema);
    }
}

void CEffectObj::StoreBody(CArchive& ar) const
{
    ar << int32_t(m_nStartFrame) << int32_t(m_nFrameCount) << int32_t(m_nTransformPageOptions)
       << int32_t(m_bResetAtStart);
    ar << uint8_t(m_nKeyframeSmoothing) << int8_t(m_nMotionPathType);
    WriteMotionPath(ar, m_nMotionPathType, m_ptStartControl, m_ptEndControl);
    ar << uint8_t(m_bOrientToPath) << uint8_t(m_bOrientOverride) << uint8_t(m_bContinueFromPrevious);
    for (const SEffectState* p : {&m_start, &GetEndState()})
    {
        ar << uint8_t(p->IsEmpty());
        if (!p->IsEmpty())
        {
            p->Write(ar);
        }
    }
    const SEffectEasing& easing = GetEasing();
    ar << uint8_t(easing.IsEmpty());
    if (!easing.IsEmpty())
    {
        uint8_t nIn = 0;
        uint8_t nOut = 0;
        for (int i = 0; i < SEffectEasing::CHANNEL_COUNT; ++i)
        {
            ar << easing.m_aAmount[i];
            nIn |= uint8_t(easing.m_abEaseIn[i] ? 1 << i : 0);
            nOut |= uint8_t(easing.m_abEaseOut[i] ? 1 << i : 0);
        }
        ar << nIn << nOut;
    }
    const SRareSettings& rare = Rare();
    ar << int32_t(rare.aCustom.size());
    for (const SCustomRow& r : rare.aCustom)
    {
        ar << r.m_strName << r.m_strLabel << r.m_nKind << r.m_nMinimum << r.m_nMaximum << r.m_strValue;
    }
    ar << int32_t(rare.aExpressions.size());
    for (const auto& e : rare.aExpressions)
    {
        ar << e.first << e.second;
    }
    ar << int32_t(m_bCustomPageFlag) << int32_t(m_nMotionPathType);
    WriteMotionPath(ar, m_nMotionPathType, m_ptStartControl, m_ptEndControl);
    const SMediaSettings& media = Media();
    for (double d : media.adAudio)
    {
        ar << d;
    }
    // The video ints in the order the record has kept since they were added one by one.
    for (int i : {0, 1, 5, 7, 8, 3, 4, 6, 2})
    {
        ar << media.anVideoInt[i];
    }
    for (int i = 0; i < 5; ++i)
    {
        ar << media.adVideoStart[i] << media.adVideoEnd[i];
    }
    ar << media.nAudioOption << media.nVideoColorStart << media.nVideoColorEnd;
}

void CEffectObj::LoadBody(CArchive& ar, int nSchema)
{
    if (nSchema <= 10)
    {
        LoadOldLayout(ar, nSchema);
        FinishLoading(nSchema);
        return;
    }
    m_nStartFrame = ReadValue<int32_t>(ar);
    m_nFrameCount = ReadValue<int32_t>(ar);
    m_nTransformPageOptions = ReadValue<int32_t>(ar);
    if (nSchema >= 14)
    {
        m_bResetAtStart = ReadValue<int32_t>(ar) != 0;
    }
    m_nKeyframeSmoothing = ReadValue<uint8_t>(ar);
    if (nSchema >= 24)
    {
        m_nMotionPathType = int8_t(ReadValue<uint8_t>(ar));
        ReadMotionPath(ar, m_nMotionPathType, m_ptStartControl, m_ptEndControl);
    }
    m_bOrientToPath = ReadValue<uint8_t>(ar) != 0;
    m_bOrientOverride = ReadValue<uint8_t>(ar) != 0;
    m_bContinueFromPrevious = ReadValue<uint8_t>(ar) != 0;
    SEffectState end;
    for (SEffectState* p : {&m_start, &end})
    {
        p->Clear();
        if (ReadValue<uint8_t>(ar) == 0)
        {
            p->Read(ar, nSchema >= 22);
            // Schemas 11 to 13 kept the reset flag at the end of the start state.
            if (p == &m_start && nSchema <= 13)
            {
                m_bResetAtStart = ReadValue<int32_t>(ar) != 0;
            }
        }
    }
    SetEndState(end);
    m_pEasing.reset();
    if (ReadValue<uint8_t>(ar) == 0)
    {
        SEffectEasing& easing = Easing();
        const int nChannels = nSchema >= 16 ? SEffectEasing::CHANNEL_COUNT : SEffectEasing::CHANNEL_AUDIO;
        for (int i = 0; i < nChannels; ++i)
        {
            easing.m_aAmount[i] = ReadValue<double>(ar);
        }
        const uint8_t nIn = ReadValue<uint8_t>(ar);
        const uint8_t nOut = ReadValue<uint8_t>(ar);
        for (int i = 0; i < nChannels; ++i)
        {
            easing.m_abEaseIn[i] = (nIn >> i) & 1;
            easing.m_abEaseOut[i] = (nOut >> i) & 1;
        }
    }
    ClearCustomAndExpressions();
    if (nSchema >= 12)
    {
        std::vector<SCustomRow> rows(ReadCheckedCount(ar, kCustomRowMinSize));
        for (SCustomRow& r : rows)
        {
            ar >> r.m_strName >> r.m_strLabel;
            if (nSchema >= 15)
            {
                ar >> r.m_nKind >> r.m_nMinimum >> r.m_nMaximum;
            }
            ar >> r.m_strValue;
        }
        ExpressionTable expressions(ReadCheckedCount(ar, kExpressionMinSize));
        for (auto& e : expressions)
        {
            ar >> e.first >> e.second;
        }
        if (!rows.empty() || !expressions.empty())
        {
            SRareSettings& rare = EditRare();
            rare.aCustom = std::move(rows);
            rare.aExpressions = std::move(expressions);
        }
    }
    if (nSchema >= 13)
    {
        m_bCustomPageFlag = ReadValue<int32_t>(ar) != 0;
    }
    // Schema 24 carries the path twice; the later copy wins.
    if (nSchema >= 23)
    {
        m_nMotionPathType = ReadValue<int32_t>(ar);
        ReadMotionPath(ar, m_nMotionPathType, m_ptStartControl, m_ptEndControl);
    }
    LoadMedia(ar, nSchema);
    if (nSchema < 23 && m_nKeyframeSmoothing != 0)
    {
        m_nKeyframeSmoothing = 1;
    }
    if (m_nKeyframeSmoothing != 0 && m_nKeyframeSmoothing != 2)
    {
        m_nKeyframeSmoothing = 1;
    }
    FinishLoading(nSchema);
}

void CEffectObj::LoadMedia(CArchive& ar, int nSchema)
{
    // What an older record leaves out stays as it was.
    SMediaSettings media = Media();
    if (nSchema >= 16)
    {
        for (double& d : media.adAudio)
        {
            d = ReadValue<double>(ar);
        }
    }
    if (nSchema >= 17)
    {
        media.anVideoInt[0] = ReadValue<int32_t>(ar);
    }
    if (nSchema >= 18)
    {
        for (int i : {1, 5, 7, 8, 3, 4, 6, 2})
        {
            media.anVideoInt[i] = ReadValue<int32_t>(ar);
        }
        for (int i = 0; i < 5; ++i)
        {
            media.adVideoStart[i] = ReadValue<double>(ar);
            media.adVideoEnd[i] = ReadValue<double>(ar);
        }
    }
    if (nSchema >= 19)
    {
        media.nAudioOption = ReadValue<int32_t>(ar);
    }
    if (nSchema >= 20)
    {
        ar >> media.nVideoColorStart >> media.nVideoColorEnd;
    }
    SetMedia(media);
}

// Schemas 1 to 10 wrote each channel's start and end side by side.
void CEffectObj::LoadOldLayout(CArchive& ar, int nSchema)
{
    ClearStates();
    ClearCustomAndExpressions();
    m_nKeyframeSmoothing = 0;
    if (nSchema == 0)
    {
        return;
    }
    SEffectState& s = m_start;
    SEffectState e;
    m_nStartFrame = ReadValue<int32_t>(ar);
    m_nFrameCount = ReadValue<int32_t>(ar);
    ReadPointChannel(ar, s.m_nPositionMode, s.m_ptPosition);
    ReadPointChannel(ar, e.m_nPositionMode, e.m_ptPosition);
    // Schemas 1 to 4 could tie the y component to the x component of the end scale and angle.
    const bool bTies = nSchema <= 4;
    const bool bSameScale = bTies && ReadValue<int32_t>(ar) != 0;
    ReadPointChannel(ar, s.m_nScaleMode, s.m_ptScale);
    ReadPointChannel(ar, e.m_nScaleMode, e.m_ptScale);
    if (bSameScale)
    {
        e.m_ptScale.y = e.m_ptScale.x;
    }
    const bool bSameAngle = bTies && ReadValue<int32_t>(ar) != 0;
    ReadPointChannel(ar, s.m_nAngleMode, s.m_ptAngles);
    ReadPointChannel(ar, e.m_nAngleMode, e.m_ptAngles);
    if (bSameAngle)
    {
        e.m_ptAngles.y = e.m_ptAngles.x + (IsAbsoluteAngleMode(e.m_nAngleMode) ? 90.0 : 0.0);
    }
    s.m_nAlphaMode = ReadValue<int32_t>(ar);
    s.m_dAlpha = ReadValue<double>(ar);
    e.m_nAlphaMode = ReadValue<int32_t>(ar);
    e.m_dAlpha = ReadValue<double>(ar);
    m_nTransformPageOptions = nSchema >= 2 ? ReadValue<int32_t>(ar) : 0;
    if (nSchema >= 3 && nSchema <= 4)
    {
        if (ReadValue<int32_t>(ar) != 0)
        {
            s.m_ptScale.y = s.m_ptScale.x;
        }
        if (ReadValue<int32_t>(ar) != 0)
        {
            s.m_ptAngles.y = s.m_ptAngles.x + (IsAbsoluteAngleMode(s.m_nAngleMode) ? 90.0 : 0.0);
        }
    }
    m_bResetAtStart = nSchema >= 4 && ReadValue<int32_t>(ar) != 0;
    if (nSchema < 5)
    {
        for (SEffectState* p : {&s, &e})
        {
            p->m_nPositionMode = ConvertOldMode(p->m_nPositionMode);
            p->m_nScaleMode = ConvertOldMode(p->m_nScaleMode);
            p->m_nAngleMode = ConvertOldMode(p->m_nAngleMode);
            p->m_nAlphaMode = ConvertOldMode(p->m_nAlphaMode);
            p->m_nColorMode = ConvertOldMode(p->m_nColorMode);
        }
    }
    else
    {
        s.m_nColorMode = ReadValue<int32_t>(ar);
        e.m_nColorMode = ReadValue<int32_t>(ar);
        for (SEffectState* p : {&s, &e})
        {
            p->m_nAlphaAdd = ReadValue<int32_t>(ar);
        }
        for (int* pTerm :
             {&s.m_nRedAdd, &e.m_nRedAdd, &s.m_nGreenAdd, &e.m_nGreenAdd, &s.m_nBlueAdd, &e.m_nBlueAdd})
        {
            *pTerm = ReadValue<int32_t>(ar);
        }
        for (double* pTerm : {&s.m_dRed, &e.m_dRed, &s.m_dGreen, &e.m_dGreen, &s.m_dBlue, &e.m_dBlue})
        {
            *pTerm = ReadValue<double>(ar);
        }
        SEffectEasing& easing = Easing();
        for (int i = 0; i < SEffectEasing::CHANNEL_AUDIO; ++i)
        {
            easing.m_aAmount[i] = nSchema >= 6 ? ReadValue<double>(ar) : ReadValue<int32_t>(ar);
        }
        for (bool* pFlags : {easing.m_abEaseIn, easing.m_abEaseOut})
        {
            for (int i = 0; i < SEffectEasing::CHANNEL_AUDIO; ++i)
            {
                pFlags[i] = ReadValue<int32_t>(ar) != 0;
            }
        }
    }
    if (nSchema >= 7)
    {
        m_nKeyframeSmoothing = ReadValue<int32_t>(ar) != 0 ? 1 : 0;
    }
    m_bOrientToPath = nSchema >= 8 && ReadValue<int32_t>(ar) != 0;
    m_bOrientOverride = nSchema >= 9 && ReadValue<int32_t>(ar) != 0;
    m_bContinueFromPrevious = nSchema >= 10 ? ReadValue<int32_t>(ar) != 0 : s.IsEmpty();
    SetEndState(e);
}

void CEffectObj::FinishLoading(int nSchema)
{
    // Before schema 21 a silent pair of start levels with "as before" end levels stood for no change.
    const double* adAudio = Media().adAudio;
    if (nSchema < 21 && IsWithinTolerance(adAudio[0]) && IsWithinTolerance(adAudio[1]) &&
        IsWithinTolerance(adAudio[2] + 2.0) && IsWithinTolerance(adAudio[3] + 2.0))
    {
        SMediaSettings& media = EditMedia();
        media.adAudio[0] = media.adAudio[1] = -1.0;
        media.adAudio[2] = media.adAudio[3] = 1.0;
    }
    SEffectState end = GetEndState();
    for (SEffectState* p : {&m_start, &end})
    {
        p->m_bSeparateChannels =
            p->m_bSeparateChannels || p->m_dGreen != p->m_dRed || p->m_dBlue != p->m_dGreen;
        p->m_ptPosition.x = RoundToTwip(p->m_ptPosition.x);
        p->m_ptPosition.y = RoundToTwip(p->m_ptPosition.y);
    }
    SetEndState(end);
}
