#include "effects_ui/EffectPageValues.h"

#include <algorithm>
#include <cmath>

#include "effects/EffectSettings.h"
#include "effects/TextEffects.h"
#include "foundation/Numeric.h"
#include "media/MediaStreamObj.h"
#include "media/VideoObj.h"
#include "model/EffectObj.h"
#include "model/symbol/SymbolObj.h"

namespace
{
constexpr double kTolerance = 1e-10;

bool Differs(double a, double b)
{
    return std::fabs(a - b) > kTolerance;
}
template <class T>
bool Differs(const T& a, const T& b)
{
    return !(a == b);
}

// Takes one page value into the effect's value where the user changed it (the page differs from
// the shown effect) and the effect does not hold it yet.
template <class T>
void Merge(T& target, const T& page, const T& shown, bool& bChanged)
{
    if (Differs(page, shown) && Differs(page, target))
    {
        target = page;
        bChanged = true;
    }
}

// A mode word merged by its two axes, so that choosing the x mode leaves every effect's y mode.
void MergeMode(int& target, int page, int shown, bool& bChanged)
{
    for (const int nMask :
         {SEffectState::MODE_ADD_X | SEffectState::MODE_SUBTRACT_X | SEffectState::MODE_ABSOLUTE_X,
          SEffectState::MODE_ADD_Y | SEffectState::MODE_SUBTRACT_Y | SEffectState::MODE_ABSOLUTE_Y})
    {
        if ((page & nMask) != (shown & nMask) && (page & nMask) != (target & nMask))
        {
            target = (target & ~nMask) | (page & nMask);
            bChanged = true;
        }
    }
}

bool ShowsStartState(const CEffectObj& effect, bool bStartPage)
{
    return bStartPage && !effect.IsSingleFrame();
}

constexpr int kStartPageDisabledRows = (1 << ROW_SMOOTHING) | (1 << ROW_PATH);

CEffectObj* NextEffect(CEffectObj& effect)
{
    CBrivoObj* pList = effect.GetParent();
    if (!pList)
    {
        return nullptr;
    }
    bool bFound = false;
    for (POSITION pos = pList->GetChildren().GetHeadPosition(); pos;)
    {
        CBrivoObj* p = pList->GetChildren().GetNext(pos);
        if (bFound)
        {
            return DynamicDowncast<CEffectObj>(p);
        }
        bFound = p == &effect;
    }
    return nullptr;
}

// After a change of an effect's length: the effects after it in the list start no earlier than
// the end of the one before them.
void PushLaterEffects(CEffectObj& effect)
{
    CBrivoObj* pList = effect.GetParent();
    if (!pList)
    {
        return;
    }
    bool bAfter = false;
    int nEnd = effect.GetEndFrame();
    for (POSITION pos = pList->GetChildren().GetHeadPosition(); pos;)
    {
        auto* p = DynamicDowncast<CEffectObj>(pList->GetChildren().GetNext(pos));
        if (!p)
        {
            continue;
        }
        if (p == &effect)
        {
            bAfter = true;
            continue;
        }
        if (!bAfter)
        {
            continue;
        }
        if (p->GetStartFrame() < nEnd)
        {
            p->SetStartFrame(nEnd);
        }
        nEnd = std::max(nEnd, p->GetEndFrame());
    }
}
} // namespace

// ---- Header ----

QString GetEffectLabel(const CEffectObj& effect)
{
    return effect.GetLabel();
}

QString GetEffectUndoDescription(const CEffectObj& effect)
{
    return GetEffectLabel(effect);
}

void FillPanelHeader(const CEffectObj& effect, SEffectHeaderValues& header)
{
    header.m_strName = GetEffectLabel(effect);
    header.m_nDuration = effect.GetFrameCount();
    header.m_bContinuePrevious = effect.IsContinueFromPrevious();
    header.m_bResetElements = effect.IsResetAtStart();
    header.m_bSingleFrame = effect.IsSingleFrame();
    // Only the frame-replaying effects start from no state of their own.
    header.m_bNoStartState = effect.IsFrameMapping();
}

bool HeaderDiffers(const CEffectObj& effect, const SEffectHeaderValues& header)
{
    return header.m_strName != GetEffectLabel(effect) ||
           header.m_bContinuePrevious != effect.IsContinueFromPrevious() ||
           header.m_bResetElements != effect.IsResetAtStart() ||
           (effect.IsDurationEditable() && header.m_nDuration != effect.GetFrameCount());
}

bool ApplyPanelHeader(CEffectObj& effect, const CEffectObj& shown, const SEffectHeaderValues& header)
{
    bool bChanged = false;
    if (header.m_strName != GetEffectLabel(shown) && header.m_strName != GetEffectLabel(effect))
    {
        effect.SetName(header.m_strName);
        bChanged = true;
    }
    if (header.m_bContinuePrevious != shown.IsContinueFromPrevious() &&
        header.m_bContinuePrevious != effect.IsContinueFromPrevious())
    {
        effect.SetContinueFromPrevious(header.m_bContinuePrevious);
        bChanged = true;
    }
    if (header.m_bResetElements != shown.IsResetAtStart() &&
        header.m_bResetElements != effect.IsResetAtStart())
    {
        effect.SetResetAtStart(header.m_bResetElements);
        bChanged = true;
    }
    // A length below one frame is no effect at all.
    const int nDuration = std::max(1, header.m_nDuration);
    if (effect.IsDurationEditable() && nDuration != shown.GetFrameCount() &&
        nDuration != effect.GetFrameCount())
    {
        effect.SetFrameCount(nDuration);
        PushLaterEffects(effect);
        bChanged = true;
    }
    if (bChanged)
    {
        effect.SetSettingsChanged(true);
    }
    return bChanged;
}

// ---- Transform pages ----

void LoadTransformPage(const CEffectObj& effect, bool bStartPage, STransformPageValues& v)
{
    const SEffectState& s =
        ShowsStartState(effect, bStartPage) ? effect.GetStartState() : effect.GetEndState();
    v.m_nPositionMode = s.m_nPositionMode;
    v.m_dX = s.m_ptPosition.x;
    v.m_dY = s.m_ptPosition.y;
    v.m_nScaleMode = s.m_nScaleMode;
    v.m_dXScale = s.m_ptScale.x;
    v.m_dYScale = s.m_ptScale.y;
    v.m_nAngleMode = s.m_nAngleMode;
    v.m_dXAngle = s.m_ptAngles.x;
    // A y axis 90 degrees above the x axis is no skew: the page shows the skew.
    v.m_dYAngle = (s.m_nAngleMode & SEffectState::MODE_ABSOLUTE_Y) ? s.m_ptAngles.y - 90.0 : s.m_ptAngles.y;
    v.m_nAlphaMode = s.m_nAlphaMode;
    v.m_dAlpha = s.m_dAlpha;
    v.m_nAlphaAdd = s.m_nAlphaAdd;
    v.m_nColorMode = s.m_nColorMode;
    v.m_dRed = s.m_dRed;
    v.m_dGreen = s.m_dGreen;
    v.m_dBlue = s.m_dBlue;
    v.m_nRedAdd = s.m_nRedAdd;
    v.m_nGreenAdd = s.m_nGreenAdd;
    v.m_nBlueAdd = s.m_nBlueAdd;
    v.m_dColorAmount = 100.0 - (v.m_dRed + v.m_dGreen + v.m_dBlue) / 3.0;
    v.m_nColor = 0;
    if (v.m_dColorAmount != 0)
    {
        const auto channel = [&](int nAdd)
        { return uint32_t(std::clamp(RoundToInt(nAdd * 100.0 / v.m_dColorAmount), 0, 255)); };
        v.m_nColor = channel(v.m_nRedAdd) | (channel(v.m_nGreenAdd) << 8) | (channel(v.m_nBlueAdd) << 16);
    }
    v.m_bAdvancedColor = v.m_dRed != v.m_dGreen || v.m_dGreen != v.m_dBlue;
    v.m_bOrientToPath = effect.IsOrientToPath();
    v.m_bOverrideAngle = effect.IsOrientOverride();
    v.m_nSmoothing = effect.GetSmoothing();
    v.m_nPathKind = effect.GetKeyCount();
    v.m_nDisabledRows = effect.GetTransformPageOptions() | (bStartPage ? kStartPageDisabledRows : 0);
}

bool SaveTransformPage(CEffectObj& effect, const CEffectObj& shown, bool bStartPage,
                       const STransformPageValues& page)
{
    STransformPageValues before;
    STransformPageValues target;
    LoadTransformPage(shown, bStartPage, before);
    LoadTransformPage(effect, bStartPage, target);
    bool bChanged = false;
    MergeMode(target.m_nPositionMode, page.m_nPositionMode, before.m_nPositionMode, bChanged);
    MergeMode(target.m_nScaleMode, page.m_nScaleMode, before.m_nScaleMode, bChanged);
    MergeMode(target.m_nAngleMode, page.m_nAngleMode, before.m_nAngleMode, bChanged);
    MergeMode(target.m_nAlphaMode, page.m_nAlphaMode, before.m_nAlphaMode, bChanged);
    MergeMode(target.m_nColorMode, page.m_nColorMode, before.m_nColorMode, bChanged);
    Merge(target.m_dX, page.m_dX, before.m_dX, bChanged);
    Merge(target.m_dY, page.m_dY, before.m_dY, bChanged);
    Merge(target.m_dXScale, page.m_dXScale, before.m_dXScale, bChanged);
    Merge(target.m_dYScale, page.m_dYScale, before.m_dYScale, bChanged);
    Merge(target.m_dXAngle, page.m_dXAngle, before.m_dXAngle, bChanged);
    Merge(target.m_dYAngle, page.m_dYAngle, before.m_dYAngle, bChanged);
    Merge(target.m_dAlpha, page.m_dAlpha, before.m_dAlpha, bChanged);
    Merge(target.m_nAlphaAdd, page.m_nAlphaAdd, before.m_nAlphaAdd, bChanged);
    Merge(target.m_dRed, page.m_dRed, before.m_dRed, bChanged);
    Merge(target.m_dGreen, page.m_dGreen, before.m_dGreen, bChanged);
    Merge(target.m_dBlue, page.m_dBlue, before.m_dBlue, bChanged);
    Merge(target.m_nRedAdd, page.m_nRedAdd, before.m_nRedAdd, bChanged);
    Merge(target.m_nGreenAdd, page.m_nGreenAdd, before.m_nGreenAdd, bChanged);
    Merge(target.m_nBlueAdd, page.m_nBlueAdd, before.m_nBlueAdd, bChanged);
    if (bChanged)
    {
        SEffectState& s = ShowsStartState(effect, bStartPage) ? effect.StartState() : effect.EndState();
        s.m_nPositionMode = target.m_nPositionMode;
        s.m_ptPosition = CDoublePoint(target.m_dX, target.m_dY);
        s.m_nScaleMode = target.m_nScaleMode;
        s.m_ptScale = CDoublePoint(target.m_dXScale, target.m_dYScale);
        s.m_nAngleMode = target.m_nAngleMode;
        const bool bYSet = (target.m_nAngleMode & SEffectState::MODE_ABSOLUTE_Y) != 0;
        s.m_ptAngles = CDoublePoint(target.m_dXAngle, bYSet ? target.m_dYAngle + 90.0 : target.m_dYAngle);
        s.m_nAlphaMode = target.m_nAlphaMode;
        s.m_dAlpha = target.m_dAlpha;
        s.m_nAlphaAdd = target.m_nAlphaAdd;
        s.m_nColorMode = target.m_nColorMode;
        s.m_dRed = target.m_dRed;
        s.m_dGreen = target.m_dGreen;
        s.m_dBlue = target.m_dBlue;
        s.m_nRedAdd = target.m_nRedAdd;
        s.m_nGreenAdd = target.m_nGreenAdd;
        s.m_nBlueAdd = target.m_nBlueAdd;
        s.m_bSeparateChannels = s.m_dRed != s.m_dGreen || s.m_dGreen != s.m_dBlue;
    }
    if (!bStartPage)
    {
        bool bPathChanged = false;
        Merge(target.m_bOrientToPath, page.m_bOrientToPath, before.m_bOrientToPath, bPathChanged);
        Merge(target.m_bOverrideAngle, page.m_bOverrideAngle, before.m_bOverrideAngle, bPathChanged);
        effect.SetOrientToPath(target.m_bOrientToPath);
        effect.SetOrientOverride(target.m_bOverrideAngle);
        if (Differs(page.m_nPathKind, before.m_nPathKind) && Differs(page.m_nPathKind, target.m_nPathKind))
        {
            effect.SetMotionPathKind(page.m_nPathKind);
            bPathChanged = true;
        }
        if (Differs(page.m_nSmoothing, before.m_nSmoothing) &&
            Differs(page.m_nSmoothing, target.m_nSmoothing))
        {
            effect.SetSmoothAtKeyframe(page.m_nSmoothing, NextEffect(effect));
            bPathChanged = true;
        }
        bChanged = bChanged || bPathChanged;
    }
    if (bChanged)
    {
        // A start state means nothing to an effect that continues from the one before it.
        if (bStartPage && effect.IsContinueFromPrevious() && !effect.IsSingleFrame())
        {
            effect.DropOwnStartPlacement();
        }
        effect.SetSettingsChanged(true);
    }
    return bChanged;
}

// ---- Easing ----

bool SaveEasingPage(CEffectObj& effect, const CEffectObj& shown, const SEffectEasing& page)
{
    const SEffectEasing& before = shown.GetEasing();
    SEffectEasing& target = effect.Easing();
    bool bChanged = false;
    for (int i = 0; i < SEffectEasing::CHANNEL_COUNT; ++i)
    {
        Merge(target.m_abEaseIn[i], page.m_abEaseIn[i], before.m_abEaseIn[i], bChanged);
        Merge(target.m_abEaseOut[i], page.m_abEaseOut[i], before.m_abEaseOut[i], bChanged);
        Merge(target.m_aAmount[i], page.m_aAmount[i], before.m_aAmount[i], bChanged);
    }
    if (bChanged)
    {
        effect.SetSettingsChanged(true);
    }
    return bChanged;
}

// ---- Own settings ----

namespace
{
const SEffectSetting* FindIn(const EffectSettingTable& scripted, const EffectSettingTable& pageOnly,
                             const QString& strName)
{
    if (strName.isEmpty())
    {
        return nullptr;
    }
    const SEffectSetting* p = FindEffectSetting(scripted, strName);
    return p ? p : FindEffectSetting(pageOnly, strName);
}
} // namespace

int LoadSettingValues(CEffectObj& effect, SSettingValue* pValues, int nCount)
{
    const EffectSettingTable table = GetEffectSettings(effect);
    const EffectSettingTable pageTable = GetEffectPageSettings(effect);
    int nFound = 0;
    for (int i = 0; i < nCount; ++i)
    {
        SSettingValue& v = pValues[i];
        if (const SEffectSetting* p = FindIn(table, pageTable, v.m_strProperty))
        {
            v.m_dValue = p->Get();
            ++nFound;
        }
        if (!v.m_strExpressionProperty.isEmpty())
        {
            v.m_strExpression = effect.GetExpression(v.m_strExpressionProperty);
        }
    }
    return nFound;
}

bool SaveSettingValues(CEffectObj& effect, CEffectObj& shown, const SSettingValue* pValues, int nCount)
{
    const EffectSettingTable table = GetEffectSettings(effect);
    const EffectSettingTable pageTable = GetEffectPageSettings(effect);
    const EffectSettingTable shownTable = GetEffectSettings(shown);
    const EffectSettingTable shownPageTable = GetEffectPageSettings(shown);
    bool bChanged = false;
    for (int i = 0; i < nCount; ++i)
    {
        const SSettingValue& v = pValues[i];
        const SEffectSetting* pTarget = FindIn(table, pageTable, v.m_strProperty);
        const SEffectSetting* pShown = FindIn(shownTable, shownPageTable, v.m_strProperty);
        if (pTarget && pShown && Differs(v.m_dValue, pShown->Get()) && Differs(v.m_dValue, pTarget->Get()))
        {
            TakeEffectSetting(effect, *pTarget, v.m_dValue);
            bChanged = true;
        }
        const QString& strName = v.m_strExpressionProperty;
        if (!strName.isEmpty() && v.m_strExpression != shown.GetExpression(strName) &&
            v.m_strExpression != effect.GetExpression(strName))
        {
            effect.SetExpression(strName, v.m_strExpression);
            bChanged = true;
        }
    }
    if (bChanged)
    {
        RefreshAfterSettingsChange(effect);
        effect.SetSettingsChanged(true);
    }
    return bChanged;
}

// ---- Cascade timing ----

namespace
{
bool Repeats(const CTextEffectWithCascadeObj& c)
{
    return c.m_nAtStart == CTextEffectWithCascadeObj::AT_REPEATING ||
           c.m_nAtEnd == CTextEffectWithCascadeObj::AT_REPEATING;
}
} // namespace

void LoadCascadeTiming(CEffectObj& effect, SCascadeTiming& timing)
{
    auto* pCascade = DynamicDowncast<CTextEffectWithCascadeObj>(&effect);
    if (!pCascade)
    {
        return;
    }
    const int n = CountCascadeSlots(*pCascade);
    const int F = pCascade->GetFrameCount();
    timing.m_nMode = pCascade->m_nTimingMode;
    if (F <= 0)
    {
        std::fill(std::begin(timing.m_adPercent), std::end(timing.m_adPercent), 0.0);
        return;
    }
    timing.m_adPercent[0] = pCascade->GetCascadeDelay(n, F) / F * 100.0;
    timing.m_adPercent[1] = pCascade->GetCascadeOverlap(n, F) / F * 100.0;
    timing.m_adPercent[2] = pCascade->GetLetterDuration(n, F) / F * 100.0;
}

bool SaveCascadeTiming(CEffectObj& effect, CEffectObj& shown, const SCascadeTiming& timing)
{
    auto* pCascade = DynamicDowncast<CTextEffectWithCascadeObj>(&effect);
    if (!pCascade || !DynamicDowncast<CTextEffectWithCascadeObj>(&shown))
    {
        return false;
    }
    int nMode = std::clamp(timing.m_nMode, 0, 2);
    if (nMode == CTextEffectWithCascadeObj::TIMING_DURATION && Repeats(*pCascade))
    {
        nMode = CTextEffectWithCascadeObj::TIMING_DELAY;
    }
    const double dPercent = timing.m_adPercent[nMode];
    SCascadeTiming before;
    LoadCascadeTiming(shown, before);
    if (nMode == before.m_nMode && !Differs(dPercent, before.m_adPercent[nMode]))
    {
        return false;
    }
    if (nMode == pCascade->m_nTimingMode && !Differs(dPercent, pCascade->m_dTimingPercent))
    {
        return false;
    }
    pCascade->m_nTimingMode = nMode;
    pCascade->m_dTimingPercent = dPercent;
    RefreshAfterSettingsChange(effect);
    effect.SetSettingsChanged(true);
    return true;
}

// ---- Protection ----

bool IsEffectLocked(CEffectObj& effect)
{
    CBrivoObj* pTarget = effect.FindSymbolAncestor();
    return pTarget && pTarget->ArePropertiesLocked();
}

// ---- The effect's object ----

STargetMedia GetEffectTarget(CEffectObj& effect)
{
    STargetMedia target;
    auto* pSymbol = DynamicDowncast<CSymbolObj>(effect.FindSymbolAncestor());
    if (!pSymbol)
    {
        return target;
    }
    target.m_bDrawable = pSymbol->HasDrawableContent();
    if (const auto* pStream = DynamicDowncast<CMediaStreamObj>(pSymbol))
    {
        target.m_bSound = pStream->HasSound();
        target.m_bScriptTarget = pStream->IsTargetable();
    }
    if (const auto* pVideo = DynamicDowncast<CVideoObj>(pSymbol))
    {
        target.m_bVideo = pVideo->HasVideo();
    }
    return target;
}
