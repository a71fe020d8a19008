#include "effects/WholeObjectEffects.h"

#include "foundation/ArchiveRead.h"
#include "foundation/LoadFailObjs.h"
#include "foundation/StringTable.h"
#include "media/MediaStreamObj.h"
#include "model/symbol/SymbolObj.h"

IMPLEMENT_SERIAL(CEffectFade, CEffectObj, VERSIONABLE_SCHEMA | CEffectFade::kSchema)
IMPLEMENT_SERIAL(CEffectFadeIn, CEffectFade, VERSIONABLE_SCHEMA | CEffectFade::kSchema)
IMPLEMENT_SERIAL(CEffectFadeOut, CEffectFade, VERSIONABLE_SCHEMA | CEffectFade::kSchema)
IMPLEMENT_SERIAL(CEffectZoom, CEffectObj, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CSoundEffectObj, CEffectObj, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CEffectSoundPlay, CSoundEffectObj, VERSIONABLE_SCHEMA | 1)

namespace
{
// Transform page options the fade and zoom pages open with.
constexpr int kFadePageOptions = 64;
constexpr int kZoomPageOptions = 12;
constexpr int kCreatedFrameCount = 10;

void ExchangeDirection(CArchive& ar, bool& b)
{
    if (ar.IsStoring())
    {
        ar << int32_t(b);
        return;
    }
    int32_t n = 0;
    ar >> n;
    b = n != 0;
}
} // namespace

// ---- Fade ----

CEffectFade::CEffectFade()
{
    m_nFrameCount = kCreatedFrameCount;
    m_nTransformPageOptions = kFadePageOptions;
}

CEffectFade::CEffectFade(bool bFadeOut, CBrivoObj* pOwner)
    : CEffectObj(pOwner)
    , m_bFadeOut(bFadeOut)
{
    m_nFrameCount = kCreatedFrameCount;
    m_nTransformPageOptions = kFadePageOptions;
}

void CEffectFade::Serialize(CArchive& ar)
{
    CEffectObj::Serialize(ar);
    ExchangeSchemaByte(ar, kSchema);
    ExchangeDirection(ar, m_bFadeOut);
}

bool CEffectFade::IsEqual(const CBrivoObj* pOther) const
{
    const auto* p = DynamicDowncast<CEffectFade>(pOther);
    return p && CEffectObj::IsEqual(pOther) && p->m_bFadeOut == m_bFadeOut;
}

QString CEffectFade::GetDisplayName() const
{
    return LoadResString(GetDisplayNameId());
}

void CEffectFade::SetupStates(const SEffectContext& ctx, SEffectState& start, SEffectState& end) const
{
    CEffectObj::SetupStates(ctx, start, end);
    // A shape with a bitmap fill is drawn as a bitmap from full alpha 255: 256 would not be opaque
    // in every player, so full opacity there is 255/256.
    const double dFull = ctx.m_bBitmapFilled ? 99.609375 : 100.0;
    start.m_nAlphaMode = end.m_nAlphaMode = SEffectState::MODE_ABSOLUTE;
    start.m_dAlpha = m_bFadeOut ? dFull : 0.0;
    if (ctx.m_bPreviousVisible && ctx.m_bHasTarget)
    {
        start.m_dAlpha = ctx.m_color.m_nAlphaMul / 2.56;
    }
    end.m_dAlpha = m_bFadeOut ? 0.0 : dFull;
}

// Old files kept one class per direction; schema 2 added an int that later fades do not use. They
// are stored as fades.
void CEffectFade::LoadOldDirectionClass(CArchive& ar, bool bFadeOut)
{
    CEffectObj::Serialize(ar);
    if (ExchangeSchemaByte(ar, kSchema) >= 2)
    {
        ReadValue<int32_t>(ar);
    }
    m_bFadeOut = bFadeOut;
}

void CEffectFadeIn::Serialize(CArchive& ar)
{
    ar.IsStoring() ? CEffectFade::Serialize(ar) : LoadOldDirectionClass(ar, false);
}

void CEffectFadeOut::Serialize(CArchive& ar)
{
    ar.IsStoring() ? CEffectFade::Serialize(ar) : LoadOldDirectionClass(ar, true);
}

// ---- Zoom ----

CEffectZoom::CEffectZoom()
{
    m_nFrameCount = kCreatedFrameCount;
    m_nTransformPageOptions = kZoomPageOptions;
}

CEffectZoom::CEffectZoom(bool bZoomOut, CBrivoObj* pOwner)
    : CEffectObj(pOwner)
    , m_bZoomOut(bZoomOut)
{
    m_nFrameCount = kCreatedFrameCount;
    m_nTransformPageOptions = kZoomPageOptions;
}

void CEffectZoom::Serialize(CArchive& ar)
{
    CEffectObj::Serialize(ar);
    ExchangeSchemaByte(ar, 1);
    ExchangeDirection(ar, m_bZoomOut);
}

bool CEffectZoom::IsEqual(const CBrivoObj* pOther) const
{
    const auto* p = DynamicDowncast<CEffectZoom>(pOther);
    return p && CEffectObj::IsEqual(pOther) && p->m_bZoomOut == m_bZoomOut;
}

QString CEffectZoom::GetDisplayName() const
{
    return LoadResString(GetDisplayNameId());
}

void CEffectZoom::SetupStates(const SEffectContext& ctx, SEffectState& start, SEffectState& end) const
{
    CEffectObj::SetupStates(ctx, start, end);
    start.m_nScaleMode = end.m_nScaleMode = SEffectState::MODE_ABSOLUTE;
    if (ctx.m_bPreviousVisible && ctx.m_bHasTarget)
    {
        const CDoublePoint s = ctx.m_matrix.GetScales();
        start.m_ptScale = CDoublePoint(s.x * 100.0, s.y * 100.0);
    }
    else
    {
        start.m_ptScale = m_bZoomOut ? CDoublePoint(100, 100) : CDoublePoint(0, 0);
    }
    end.m_ptScale = m_bZoomOut ? CDoublePoint(0, 0) : CDoublePoint(100, 100);
}

// ---- Play ----

void CSoundEffectObj::Serialize(CArchive& ar)
{
    CEffectObj::Serialize(ar);
    ExchangeSchemaByte(ar, 1);
}

CEffectSoundPlay::CEffectSoundPlay()
{
    m_nFrameCount = 1;
}

CEffectSoundPlay::CEffectSoundPlay(CBrivoObj* pOwner)
    : CSoundEffectObj(pOwner)
{
    m_nFrameCount = 1;
    RefreshTiming();
}

void CEffectSoundPlay::Serialize(CArchive& ar)
{
    CSoundEffectObj::Serialize(ar);
    ExchangeSchemaByte(ar, 1);
    if (ar.IsStoring())
    {
        ar << int32_t(m_nStartFrame);
        return;
    }
    // The start frame is stored twice; this copy is the one the sound is timed from.
    const int32_t nStart = ReadValue<int32_t>(ar);
    if (nStart < 0)
    {
        throw CArchiveException(CArchiveException::badIndex, QStringLiteral("play start %1").arg(nStart));
    }
    m_nStartFrame = nStart;
}

QString CEffectSoundPlay::GetDisplayName() const
{
    return LoadResString(GetDisplayNameId());
}

CAudioObj* CSoundEffectObj::GetAudioObject()
{
    return DynamicDowncast<CAudioObj>(FindSymbolAncestor());
}

void CEffectSoundPlay::RefreshTiming()
{
    const CAudioObj* pTarget = GetAudioObject();
    const int nLength = pTarget ? pTarget->GetAudioFrames(pTarget->GetMovieFrameRate()) : 0;
    if (nLength > 0)
    {
        m_nFrameCount = nLength;
    }
}
