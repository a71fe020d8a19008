// Which pages the Effect panel shows for an effect, in tab order: the custom parameter pages, the
// effect's own pages (each effect's first, then those of the effects it is built on), then the
// standard pages of its placement, easing and media.
#include "effects/BlurEffect.h"
#include "effects/LetterEffects.h"
#include "effects/RepeatFramesEffect.h"
#include "effects/SlideEffect.h"
#include "effects/SnakeEffect.h"
#include "effects/TextCameraEffect.h"
#include "effects/WholeObjectEffects.h"
#include "effects_ui/ui/EffectCustomPages.h"
#include "effects_ui/ui/EffectMediaPages.h"
#include "effects_ui/ui/EffectSettingsPage.h"
#include "effects_ui/ui/EffectSheetDlg.h"
#include "effects_ui/ui/EffectTransformPages.h"
#include "effects_ui/ui/LetterPages.h"
#include "effects_ui/ui/SnakePage.h"
#include "effects_ui/ui/Text3dPages.h"
#include "effects_ui/ui/WaveTypewriterPages.h"
#include "effects_ui/ui/WholeObjectPages.h"
#include "model/EffectObj.h"
#include "ui/framework/sheets/XPropertySheet.h"

namespace
{
bool HasSettingsPages(const CEffectObj& effect)
{
    return !effect.IsHide() && !effect.PlaysSound();
}
} // namespace

void CEffectSheetDlg::AddSettingsPages()
{
    CEffectObj& effect = *m_pEffect;
    if (!HasSettingsPages(effect))
    {
        return;
    }
    const bool bAuthoring = IsEffectAuthoringMode();
    if (bAuthoring)
    {
        AddPageOfClass<CEffectEditCustomDlg>();
    }
    if (bAuthoring || !effect.GetCustomRows().empty())
    {
        AddPageOfClass<CEffectCustomDlg>();
    }
    // An effect whose custom page stands for its own settings shows that page alone, unless the
    // author works on it.
    if (bAuthoring || !effect.IsCustomPageShown())
    {
        AddOwnPages(effect);
    }
    AddStandardPages(effect);
}

void CEffectSheetDlg::AddOwnPages(CEffectObj& effect)
{
    if (DynamicDowncast<CEffectFade>(&effect))
    {
        AddPageOfClass<CEffectFadeDlg>();
    }
    else if (DynamicDowncast<CEffectZoom>(&effect))
    {
        AddPageOfClass<CEffectZoomDlg>();
    }
    else if (DynamicDowncast<CEffectSlide>(&effect))
    {
        AddPageOfClass<CEffectSlideDlg>();
    }
    else if (DynamicDowncast<CEffectBlur>(&effect))
    {
        AddPageOfClass<CEffectBlurDlg>();
    }
    else if (DynamicDowncast<CEffectRepeatFrames>(&effect))
    {
        AddPageOfClass<CEffectRepeatFramesDlg>();
    }
    else if (DynamicDowncast<CEffectTypewriter>(&effect))
    {
        AddPageOfClass<CEffectTypewriterDlg>();
    }
    if (!DynamicDowncast<CTextEffectWithCascadeObj>(&effect))
    {
        return;
    }
    // The letter effects: the leaf's page, the pages of its bases, the cascade last.
    if (DynamicDowncast<CEffectAlternate>(&effect))
    {
        AddPageOfClass<CEffectAlternateDlg>();
    }
    else if (DynamicDowncast<CEffectSqueeze>(&effect))
    {
        AddPageOfClass<CEffectSqueezeDlg>();
    }
    else if (DynamicDowncast<CEffectSnake>(&effect))
    {
        AddPageOfClass<CEffectSnakeDlg>();
    }
    else if (DynamicDowncast<CEffectWave>(&effect))
    {
        AddPageOfClass<CEffectWaveDlg>();
    }
    else if (DynamicDowncast<CEffect3dSpin>(&effect))
    {
        AddPageOfClass<CEffect3dSpinDlg>();
    }
    else if (DynamicDowncast<CEffect3dWave>(&effect))
    {
        AddPageOfClass<CEffect3dWaveDlg>();
    }
    else if (DynamicDowncast<CEffectCartwheel>(&effect))
    {
        AddPageOfClass<CEffectCartwheelDlg>();
    }
    else if (DynamicDowncast<CEffectExplode>(&effect))
    {
        AddPageOfClass<CEffectExplodeDlg>();
    }
    if (DynamicDowncast<CEffectScaleLetter>(&effect))
    {
        AddPageOfClass<CEffectScaleLetterDlg>();
    }
    if (DynamicDowncast<CTextEffectWithCameraObj>(&effect))
    {
        AddPageOfClass<CCameraDlg>();
    }
    AddPageOfClass<CEffectCascadeDlg>();
}

void CEffectSheetDlg::AddStandardPages(CEffectObj& effect)
{
    const STargetMedia target = GetEffectTarget(effect);
    const bool bSingleFrame = effect.IsSingleFrame();
    if (!bSingleFrame && !ShowsMoreTabs() && effect.StandardPagesAreExtra())
    {
        return;
    }
    if (bSingleFrame)
    {
        if (target.m_bDrawable)
        {
            AddPageOfClass<CEffectTransformStartPage>();
        }
    }
    else
    {
        if (target.m_bDrawable)
        {
            AddPageOfClass<CEffectTransformEndPage>();
        }
        if (!effect.IsContinueFromPrevious() && !effect.IsFrameMapping() && target.m_bDrawable)
        {
            AddPageOfClass<CEffectTransformStartPage>();
        }
        AddPageOfClass<CEffectTransformEasingPage>();
    }
    if (target.HasAudioPage())
    {
        AddPageOfClass<CEffectAudioPage>();
    }
    if (target.HasVideoPage())
    {
        AddPageOfClass<CEffectVideoPage>();
    }
}

bool CEffectSheetDlg::AcceptsPageClass(std::type_index cls) const
{
    if (m_pSheet->HasPageClass(cls))
    {
        return false;
    }
    // A sound-only object has no placement to change: its volume and its easing, besides the custom
    // parameters.
    if (m_pEffect && GetEffectTarget(*m_pEffect).IsSoundOnly())
    {
        return cls == typeid(CEffectTransformEasingPage) || cls == typeid(CEffectAudioPage) ||
               cls == typeid(CEffectEditCustomDlg) || cls == typeid(CEffectCustomDlg);
    }
    return true;
}
