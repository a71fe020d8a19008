#include "ContentStatements.h"

#include "foundation/Archive.h"
#include "foundation/LoadFailObjs.h"
#include "foundation/ScriptNames.h"
#include "foundation/SoundEffects.h"
#include "foundation/TextUtil.h"
#include "model/ContentObj.h"
#include "model/LibrarySound.h"
#include "model/MediaCore.h"
#include "model/MovieDocument.h"
#include "script/statements/StringIds.h"

IMPLEMENT_SERIAL(CActionContent, CActionObj, VERSIONABLE_SCHEMA | CActionContent::kSchema)
IMPLEMENT_SERIAL(CActionPlaySound, CActionContent, VERSIONABLE_SCHEMA | CActionPlaySound::kSchema)
IMPLEMENT_SERIAL(CActionPreloadContent, CActionContent, VERSIONABLE_SCHEMA | CActionPreloadContent::kSchema)

// ---- Library content ----

CActionContent::CActionContent(CBrivoObj* pParent)
    : CActionObj(pParent)
{
}

void CActionContent::SetContentName(const QString& str)
{
    if (str != m_strContentName)
    {
        m_strContentName = str;
    }
}

const CRuntimeClass* CActionContent::GetContentClass() const
{
    return RUNTIME_CLASS(CContentObj);
}

CContentObj* CActionContent::GetContentObj() const
{
    CMovieDocument* pDoc = GetDocObj();
    if (!pDoc)
    {
        return nullptr;
    }
    return DynamicDowncast<CContentObj>(pDoc->FindLibraryItem(m_strContentName, GetContentClass()));
}

void CActionContent::Serialize(CArchive& ar)
{
    CActionObj::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    const unsigned v = ExchangeSchemaByte(ar, kSchema);
    if (ar.IsStoring())
    {
        // The number after the name is read past and never used; no library item follows it, so a
        // record says the same wherever it is written.
        ar << m_strContentName << int32_t(0);
        return;
    }
    m_strContentName.clear();
    if (v >= 1)
    {
        ar >> m_strContentName;
    }
    if (v >= 2)
    {
        int32_t nIgnored = 0;
        ar >> nIgnored;
    }
}

// ---- Play and stop sound ----

namespace
{
QString BoolText(int32_t n)
{
    return n != 0 ? QStringLiteral("true") : QStringLiteral("false");
}
} // namespace

CActionPlaySound::CActionPlaySound(CBrivoObj* pParent, bool bStop)
    : CActionContent(pParent)
    , m_nStop(bStop ? 1 : 0)
{
}

QString CActionPlaySound::EffectName(int nEffect)
{
    return SoundEffectName(nEffect);
}

int CActionPlaySound::EffectFromName(const QString& strName)
{
    return SoundEffectFromName(strName);
}

MediaHandle CActionPlaySound::GetSoundMedia() const
{
    return FindLibrarySound(GetDocObj(), m_strContentName);
}

CActionPlaySound::SSoundSettings CActionPlaySound::GetSoundSettings() const
{
    SSoundSettings settings;
    settings.bNoRepeat = IsNoRepeat();
    settings.nLoops = GetLoopCount();
    settings.dVolume = m_dVolume;
    settings.bFadeIn = IsFadeInFirstLoop();
    settings.bFadeOut = IsFadeOutLastLoop();
    settings.nEffect = m_nEffect;
    return settings;
}

void CActionPlaySound::SetSoundSettings(const SSoundSettings& settings)
{
    SetNoRepeat(settings.bNoRepeat);
    SetLoopCount(settings.nLoops);
    SetVolume(settings.dVolume);
    SetFadeInFirstLoop(settings.bFadeIn);
    SetFadeOutLastLoop(settings.bFadeOut);
    SetEffect(settings.nEffect);
}

bool CActionPlaySound::EditSoundSettings(const std::function<bool(CActionPlaySound&)>& edit)
{
    if (IsStop() || !edit)
    {
        return false;
    }
    const SSoundSettings saved = GetSoundSettings();
    if (edit(*this))
    {
        return true;
    }
    SetSoundSettings(saved);
    return false;
}

QString CActionPlaySound::GetName() const
{
    return NameFromTable(IsStop() ? IDS_STATEMENT_STOP_SOUND : IDS_STATEMENT_PLAY_SOUND);
}

QString CActionPlaySound::GetText() const
{
    const QString strName = QuoteScriptString(m_strContentName);
    if (IsStop())
    {
        return QStringLiteral("stopSound(") + strName + QStringLiteral(");");
    }
    // An argument is written when it or a later one differs from its default, so trailing defaults
    // are left out: each step below also holds when any later one does.
    const bool bEffect = m_nEffect != EFFECT_NONE;
    const bool bFadeOut = m_nFadeOut != 0 || bEffect;
    const bool bFadeIn = m_nFadeIn != 0 || bFadeOut;
    const bool bLoops = GetLoopCount() > 1 || bFadeIn;
    const bool bVolume = m_dVolume != 100.0 || bLoops;
    const bool bNoRepeat = m_nNoRepeat != 0 || bVolume;
    QString str = QStringLiteral("playSound(") + strName;
    if (bNoRepeat)
    {
        str += u',' + BoolText(m_nNoRepeat);
    }
    if (bVolume)
    {
        str += u',' + NumberToString(m_dVolume);
    }
    if (bLoops)
    {
        str += u',' + QString::number(GetLoopCount());
    }
    if (bFadeIn)
    {
        str += u',' + BoolText(m_nFadeIn);
    }
    if (bFadeOut)
    {
        str += u',' + BoolText(m_nFadeOut);
    }
    if (bEffect)
    {
        str += QStringLiteral(",'") + EffectName(m_nEffect) + u'\'';
    }
    return str + QStringLiteral(");");
}

void CActionPlaySound::Serialize(CArchive& ar)
{
    CActionContent::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    const unsigned v = ExchangeSchemaByte(ar, kSchema);
    if (ar.IsStoring())
    {
        ar << uint16_t(GetLoopCount()) << m_nStop << m_nNoRepeat << m_nEffect << m_dVolume << m_nFadeIn
           << m_nFadeOut;
        return;
    }
    // Each version added the fields after the previous ones; missing ones keep what those files
    // meant: one loop, playing, not repeating, no effect, full volume, no fades.
    uint16_t nLoops = 1;
    m_nStop = 0;
    m_nNoRepeat = 1;
    m_nEffect = EFFECT_NONE;
    m_dVolume = 100.0;
    m_nFadeIn = m_nFadeOut = 0;
    if (v >= 2)
    {
        ar >> nLoops;
    }
    if (v >= 3)
    {
        ar >> m_nStop;
    }
    if (v >= 4)
    {
        ar >> m_nNoRepeat;
    }
    if (v >= 5)
    {
        ar >> m_nEffect;
    }
    if (v >= 6)
    {
        ar >> m_dVolume;
    }
    if (v >= 7)
    {
        ar >> m_nFadeIn >> m_nFadeOut;
    }
    SetLoopCount(nLoops);
}

// ---- Preload ----

CActionPreloadContent::CActionPreloadContent(CBrivoObj* pParent)
    : CActionContent(pParent)
{
}

QString CActionPreloadContent::GetName() const
{
    return NameFromTable(IDS_STATEMENT_PRELOAD_CONTENT);
}

void CActionPreloadContent::Serialize(CArchive& ar)
{
    CActionContent::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    ExchangeSchemaByte(ar, kSchema);
}
