// What scripts and lists see of an effect: its timing and motion-path settings as script properties,
// and the labels that name it.
#include <cmath>

#include "EffectObj.h"
#include "authoring/runtime/KVValue.h"
#include "foundation/Numeric.h"
#include "foundation/StringTable.h"
#include "model/MovieDocument.h"
#include "model/MovieSettings.h"
#include "model/StringIds.h"
#include "model/symbol/SymbolObj.h"

namespace
{
// The end levels that mean "the level the effect starts from" and "the level before the effect".
constexpr double kStartLevel = -1.0;
constexpr double kLevelBefore = -2.0;
// The document's sound channel setting of a mono soundtrack.
constexpr int kMonoChannels = 1;

bool Is(double d, double dValue)
{
    return IsNearlyEqual(d, dValue);
}

// A pair of levels as the label shows it: "80%", or "80%:20%" for different channels.
QString LevelPair(double dLeft, double dRight, bool bMono)
{
    const int nLeft = RoundToInt(dLeft * 100.0);
    const int nRight = RoundToInt(dRight * 100.0);
    if (bMono || nLeft == nRight)
    {
        return QStringLiteral("%1%").arg(nLeft);
    }
    return QStringLiteral("%1%:%2%").arg(nLeft).arg(nRight);
}

// What the four levels (left and right at the start, left and right at the end) do to the sound.
QString AudioLevelsLabel(const double* a, bool bMono)
{
    const double l0 = a[0];
    const double r0 = bMono ? a[0] : a[1];
    const double l1 = a[2];
    const double r1 = bMono ? a[2] : a[3];
    if (l0 < 0 && r0 < 0 && l1 < 0 && r1 < 0)
    {
        return LoadResString(IDS_AUDIO_UNCHANGED);
    }
    if (Is(l0, 1) && Is(r0, 1) && Is(l1, 1) && Is(r1, 1))
    {
        return LoadResString(IDS_AUDIO_RESET);
    }
    if (Is(l0, 0) && Is(r0, 0) && Is(l1, 0) && Is(r1, 0))
    {
        return LoadResString(IDS_AUDIO_MUTE);
    }
    if (l0 < 0 && r0 < 0 && Is(l1, 1) && Is(r1, 1))
    {
        return LoadResString(IDS_AUDIO_FADE_IN);
    }
    if (l0 < 0 && r0 < 0 && Is(l1, 0) && Is(r1, 0))
    {
        return LoadResString(IDS_AUDIO_FADE_OUT);
    }
    if (l0 < 0 && Is(r0, 0) && l1 < 0 && Is(r1, 0))
    {
        return LoadResString(IDS_AUDIO_LEFT_ONLY);
    }
    if (Is(l0, 0) && r0 < 0 && Is(l1, 0) && r1 < 0)
    {
        return LoadResString(IDS_AUDIO_RIGHT_ONLY);
    }
    if (l0 < 0 && Is(r0, 0) && Is(l1, 0) && Is(r1, kLevelBefore))
    {
        return LoadResString(IDS_AUDIO_PAN_LEFT_TO_RIGHT);
    }
    if (Is(l0, 0) && r0 < 0 && Is(l1, kLevelBefore) && Is(r1, 0))
    {
        return LoadResString(IDS_AUDIO_PAN_RIGHT_TO_LEFT);
    }
    if (l1 == kStartLevel && r1 == kStartLevel)
    {
        return LoadResString(IDS_AUDIO_JUMP_TO).arg(LevelPair(l0, r0, bMono));
    }
    if (l0 == kStartLevel && r0 == kStartLevel)
    {
        return LoadResString(IDS_AUDIO_RAMP_TO).arg(LevelPair(l1, r1, bMono));
    }
    return LoadResString(IDS_AUDIO_FROM_TO).arg(LevelPair(l0, r0, bMono), LevelPair(l1, r1, bMono));
}

// The script properties of every effect; any other name belongs to the node.
enum EEffectProperty
{
    PROP_NONE,
    PROP_COMPLEX,
    PROP_START_FRAME,
    PROP_END_FRAME,
    PROP_DURATION,
    PROP_RESET_AT_START,
    PROP_CONTINUE_FROM_PREVIOUS,
    PROP_SMOOTH_AT_KEYFRAME,
    PROP_PATH_TYPE_AT_KEYFRAME,
    PROP_PATH_TYPE,
    PROP_ORIENT_TO_PATH,
    PROP_ORIENT_OVERRIDE
};

EEffectProperty FindEffectProperty(const QString& strName)
{
    static const std::pair<const char16_t*, EEffectProperty> kNames[] = {
        {u"complex", PROP_COMPLEX},
        {u"startFrame", PROP_START_FRAME},
        {u"endFrame", PROP_END_FRAME},
        {u"duration", PROP_DURATION},
        {u"resetAtStart", PROP_RESET_AT_START},
        {u"continueFromPrevious", PROP_CONTINUE_FROM_PREVIOUS},
        {u"smoothMotionPathAtKeyframe", PROP_SMOOTH_AT_KEYFRAME},
        {u"motionPathTypeAtKeyframe", PROP_PATH_TYPE_AT_KEYFRAME},
        {u"motionPathType", PROP_PATH_TYPE},
        {u"orientToPath", PROP_ORIENT_TO_PATH},
        {u"orientOverride", PROP_ORIENT_OVERRIDE}};
    for (const auto& [pszName, nProperty] : kNames)
    {
        if (strName == QStringView(pszName))
        {
            return nProperty;
        }
    }
    return PROP_NONE;
}

// The effect after this one in its list, which a smooth keyframe joins.
CEffectObj* NextInList(CEffectObj& effect)
{
    CBrivoObj* pList = effect.GetParent();
    if (!pList)
    {
        return nullptr;
    }
    const POSITION pos = pList->GetChildren().Find(&effect);
    const POSITION posNext = pos ? CObjectList::NextOf(pos) : nullptr;
    return posNext ? DynamicDowncast<CEffectObj>(pList->GetChildren().GetAt(posNext)) : nullptr;
}
} // namespace

// ---- Labels ----

QString CEffectObj::GetDisplayLabel() const
{
    auto* pTarget = DynamicDowncast<CSymbolObj>(const_cast<CEffectObj*>(this)->FindSymbolAncestor());
    if (pTarget && pTarget->IsMediaStreamInstance() && !IsShow() && !IsHide() && !IsFrameMapping())
    {
        const CMovieDocument* pDoc = pTarget->GetDocObj();
        const bool bMono = pDoc && pDoc->GetSettings().m_nSoundChannels == kMonoChannels;
        return AudioLevelsLabel(Media().adAudio, bMono);
    }
    const QString str = GetDisplayName();
    return str.isEmpty() ? LoadResString(unsigned(GetDisplayNameId())) : str;
}

QString CEffectObj::GetLabel() const
{
    const QString strName = GetName();
    return strName.isEmpty() ? GetDisplayLabel() : strName;
}

QString CEffectObj::GetListLabel() const
{
    const QString strDisplay = GetDisplayLabel();
    QString str = GetLabel();
    if (str != strDisplay)
    {
        str += LoadResString(IDS_EFFECT_LABEL_TYPE) + strDisplay;
    }
    if (GetFrameCount() == 1)
    {
        return str + LoadResString(IDS_EFFECT_LABEL_FRAME).arg(GetStartFrame() + 1);
    }
    return str + LoadResString(IDS_EFFECT_LABEL_DURATION)
                     .arg(GetFrameCount())
                     .arg(GetStartFrame() + 1)
                     .arg(GetLastFrame() + 1);
}

// ---- Script properties ----

bool CEffectObj::GetProperty(const QString& strName, CKVValue& value, bool bFlag)
{
    switch (FindEffectProperty(strName))
    {
    case PROP_COMPLEX:
        value = CKVValue(IsTextEffect());
        return true;
    case PROP_START_FRAME:
        value = CKVValue(GetStartFrame());
        return true;
    case PROP_END_FRAME:
        value = CKVValue(GetLastFrame());
        return true;
    case PROP_DURATION:
        value = CKVValue(GetFrameCount());
        return true;
    case PROP_RESET_AT_START:
        value = CKVValue(m_bResetAtStart);
        return true;
    case PROP_CONTINUE_FROM_PREVIOUS:
        value = CKVValue(m_bContinueFromPrevious);
        return true;
    case PROP_SMOOTH_AT_KEYFRAME:
        value = CKVValue(m_nKeyframeSmoothing > 0);
        return true;
    case PROP_PATH_TYPE_AT_KEYFRAME:
        value = CKVValue(m_nKeyframeSmoothing);
        return true;
    case PROP_PATH_TYPE:
        value = CKVValue(m_nMotionPathType);
        return true;
    case PROP_ORIENT_TO_PATH:
        value = CKVValue(m_bOrientToPath);
        return true;
    case PROP_ORIENT_OVERRIDE:
        value = CKVValue(m_bOrientOverride);
        return true;
    case PROP_NONE:
        break;
    }
    return CBrivoObj::GetProperty(strName, value, bFlag);
}

bool CEffectObj::SetProperty(const QString& strName, const CKVValue& value, bool bFlag)
{
    const EEffectProperty nProperty = FindEffectProperty(strName);
    if (nProperty == PROP_NONE)
    {
        return CBrivoObj::SetProperty(strName, value, bFlag);
    }
    CKVValue current;
    if (nProperty == PROP_COMPLEX || (GetProperty(strName, current, bFlag) && current.LooseEquals(value)))
    {
        return true;
    }
    switch (nProperty)
    {
    case PROP_START_FRAME:
        SetStartFrame(value.ToInteger());
        break;
    case PROP_END_FRAME:
        // The effect moves: its last frame goes where asked, its length stays.
        SetStartFrame(value.ToInteger() + 1 - GetFrameCount());
        break;
    case PROP_DURATION:
        // Only where the user could set the length; an effect lasts at least one frame.
        if (IsDurationEditable())
        {
            SetFrameCount(std::max(1, value.ToInteger()));
        }
        break;
    case PROP_RESET_AT_START:
        m_bResetAtStart = value.ToBoolean();
        break;
    case PROP_CONTINUE_FROM_PREVIOUS:
        SetContinueFromPrevious(value.ToBoolean());
        break;
    case PROP_SMOOTH_AT_KEYFRAME:
        if (value.ToBoolean())
        {
            SetSmoothAtKeyframe(1, NextInList(*this));
        }
        else
        {
            // The control points stay as they are: only the join is no longer kept smooth.
            m_nKeyframeSmoothing = 0;
        }
        break;
    case PROP_PATH_TYPE_AT_KEYFRAME:
        SetSmoothAtKeyframe(value.ToInteger(), NextInList(*this));
        break;
    case PROP_PATH_TYPE:
        SetMotionPathKind(value.ToInteger());
        break;
    case PROP_ORIENT_TO_PATH:
        m_bOrientToPath = value.ToBoolean();
        break;
    case PROP_ORIENT_OVERRIDE:
        m_bOrientOverride = value.ToBoolean();
        break;
    default:
        break;
    }
    OnScriptChanged();
    return true;
}

void CEffectObj::OnScriptChanged()
{
    // The object is placed anew from the changed effect, and the movie counts as changed.
    if (CBrivoObj* pTarget = FindSymbolAncestor())
    {
        pTarget->BumpRevision();
        pTarget->BumpContainerRevision();
        pTarget->InvalidateView();
    }
    if (CMovieDocument* pDoc = GetDocObj())
    {
        pDoc->SetModified(true);
        pDoc->UpdatePanels();
    }
}
