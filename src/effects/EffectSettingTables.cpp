// The settings each effect publishes to expressions and exchanges with its pages, in the order the
// pages and the scripts list them: the bases' first, then the leaf's own.
#include <algorithm>
#include <iterator>
#include <utility>

#include "effects/BlurEffect.h"
#include "effects/EffectSettings.h"
#include "effects/RepeatFramesEffect.h"
#include "effects/SlideEffect.h"
#include "effects/SnakeEffect.h"
#include "effects/TextCameraEffect.h"
#include "effects/WholeObjectEffects.h"
#include "foundation/Numeric.h"

namespace
{
QString Name(const char* pszPrefix, const char* pszWord, const char* pszSuffix = "")
{
    return QLatin1String(pszPrefix) + QLatin1String(pszWord) + QLatin1String(pszSuffix);
}

// ---- Cascade and Transform ----

void AddCascade(EffectSettingTable& t, CTextEffectWithCascadeObj& e)
{
    t.push_back({QStringLiteral("_iswholeobject"), &e.m_bWholeObject});
    t.push_back({QStringLiteral("_iscascading"), &e.m_bCascading});
    t.push_back({QStringLiteral("_cdirection"), &e.m_nDirection});
    t.push_back({QStringLiteral("_cisinterleaved"), &e.m_bInterleaved});
    t.push_back({QStringLiteral("_isloop"), &e.m_bLoop});
    t.push_back({QStringLiteral("_catstart"), &e.m_nAtStart});
    t.push_back({QStringLiteral("_catend"), &e.m_nAtEnd});
    t.push_back({QStringLiteral("_cinclude"), &e.m_nInclude});
}

// The Transform channels' words; the Snake names the tint channel "color".
const char* const kChannelWords[CEffectScaleLetter::kChannelCount] = {
    "xoffset", "yoffset", "xspacing", "yspacing", "xscale", "yscale", "xangle", "yangle", "alpha", "color"};

// The eleven values of a key: the ten channels, then the tint colour.
void AddKey(EffectSettingTable& t, ScaleLetterKey& key, const char* pszKey)
{
    for (int i = 0; i < CEffectScaleLetter::kChannelCount; ++i)
    {
        const char* pszWord = i == CEffectScaleLetter::kChannelCount - 1 ? "colormul" : kChannelWords[i];
        t.push_back({Name("_", pszWord, pszKey), &key.Channel(i)});
    }
    t.push_back({Name("_coloradd", pszKey), &key.colorAdd});
}

// The 43 Transform settings: start key, end key, middle key, then the ten has-middle flags.
void AddScaleLetter(EffectSettingTable& t, CEffectScaleLetter& e)
{
    AddKey(t, e.m_startKey, "start");
    AddKey(t, e.m_endKey, "end");
    AddKey(t, e.m_middleKey, "middle");
    for (int i = 0; i < CEffectScaleLetter::kChannelCount; ++i)
    {
        t.push_back({Name("_has", kChannelWords[i], "middle"), &e.m_abHasMiddle[i]});
    }
}

void AddAlternate(EffectSettingTable& t, CEffectAlternate& e)
{
    t.push_back({QStringLiteral("_period"), &e.m_dPeriod});
    t.push_back({QStringLiteral("_phase"), &e.m_dPhase});
    for (int i = 0; i < CEffectScaleLetter::kChannelCount; ++i)
    {
        t.push_back({Name("_", kChannelWords[i], "alt"), &e.m_anMode[i]});
    }
}

// The 75 Snake settings: five flags, then per group the ten channels.
void AddSnake(EffectSettingTable& t, CEffectSnake& e)
{
    t.push_back({QStringLiteral("_isfollow"), &e.m_bFollow});
    t.push_back({QStringLiteral("_isanimate"), &e.m_bAnimate});
    t.push_back({QStringLiteral("_isforward"), &e.m_bForward});
    t.push_back({QStringLiteral("_isstartstraight"), &e.m_bStartStraight});
    t.push_back({QStringLiteral("_iscyclesorperiod"), &e.m_bCyclesOrPeriod});
    const auto group = [&t](const char* pszSuffix, auto* pValues)
    {
        for (int c = 0; c < CEffectScaleLetter::kChannelCount; ++c)
        {
            t.push_back({Name("_", kChannelWords[c], pszSuffix), &pValues[c]});
        }
    };
    group("wave", e.m_anWave);
    group("period", e.m_adPeriod);
    group("phase", e.m_adPhase);
    group("decay", e.m_adDecay);
    group("which", e.m_anWhich);
    group("decayamplitude", e.m_abDecayAmplitude);
    group("decayperiod", e.m_abDecayPeriod);
}

// ---- Wave ----

// The wave's own settings; its direction is the cascade's and its whole-object flag is published
// with the cascade's.
void AddWave(EffectSettingTable& t, CEffectWave& e)
{
    double* aValues[] = {&e.m_dXOffset, &e.m_dYOffset, &e.m_dXSpacing, &e.m_dYSpacing, &e.m_dXScale,
                         &e.m_dYScale,  &e.m_dXAngle,  &e.m_dYAngle,   &e.m_dAlpha,    &e.m_dColorMul};
    const char* const kWords[] = {"xoffset", "yoffset", "xspacing", "yspacing", "xscale",
                                  "yscale",  "xangle",  "yangle",   "alpha",    "colormul"};
    for (size_t i = 0; i < std::size(aValues); ++i)
    {
        t.push_back({Name("_", kWords[i]), aValues[i]});
    }
    t.push_back({QStringLiteral("_coloradd"), &e.m_nColorAdd});
    const char* const kPhases[] = {"_xphase",      "_yphase",      "_xspacingphase", "_yspacingphase",
                                   "_xscalephase", "_yscalephase", "_xanglephase",   "_yanglephase",
                                   "_alphaphase",  "_colorphase"};
    for (int i = 0; i < CEffectWave::PHASE_COUNT; ++i)
    {
        t.push_back({QLatin1String(kPhases[i]), &e.m_abPhase[i]});
    }
    t.push_back({QStringLiteral("_wavelength"), &e.m_dWavelength});
    t.push_back({QStringLiteral("_cycles"), &e.m_nCycles});
    t.push_back({QStringLiteral("_playdirection"), &e.m_nDirection});
    t.push_back({QStringLiteral("_isrotate"), &e.m_bRotate});
    t.push_back({QStringLiteral("_isdecay"), &e.m_bDecay});
    t.push_back({QStringLiteral("_isstartstraight"), &e.m_bStartStraight});
    t.push_back({QStringLiteral("_isendstraight"), &e.m_bEndStraight});
}

// ---- Camera and the 3-D leaves ----

// A point's three coordinates: prefix + x|y|z + suffix.
void AddPoint(EffectSettingTable& t, CDouble3DPoint& p, const QString& strPrefix, const QString& strSuffix)
{
    t.push_back({strPrefix + QLatin1Char('x') + strSuffix, &p.x});
    t.push_back({strPrefix + QLatin1Char('y') + strSuffix, &p.y});
    t.push_back({strPrefix + QLatin1Char('z') + strSuffix, &p.z});
}

// The 34 camera settings; a middle mode shows as a has-middle value per axis.
void AddCamera(EffectSettingTable& t, CTextEffectWithCameraObj& e)
{
    t.push_back({QStringLiteral("_cameraisperspective"), &e.m_bPerspective});
    t.push_back({QStringLiteral("_cameraiscascading"), &e.m_bPerLetterCamera});
    t.push_back({QStringLiteral("_camerahasrotatemiddle"), &e.m_roll.bHasMiddle});
    t.push_back({QStringLiteral("_camerarotatestart"), &e.m_roll.dStart});
    t.push_back({QStringLiteral("_camerarotatemiddle"), &e.m_roll.dMiddle});
    t.push_back({QStringLiteral("_camerarotateend"), &e.m_roll.dEnd});
    t.push_back({QStringLiteral("_camerazoomstart"), &e.m_zoom.dStart});
    t.push_back({QStringLiteral("_camerahaszoommiddle"), &e.m_zoom.bHasMiddle});
    t.push_back({QStringLiteral("_camerazoommiddle"), &e.m_zoom.dMiddle});
    t.push_back({QStringLiteral("_camerazoomend"), &e.m_zoom.dEnd});
    const QString strCamera = QStringLiteral("_camera");
    const auto addPath = [&](const char* pszWord, CDouble3DPoint* pPoints, int* pMode)
    {
        const QString strWord = QLatin1String(pszWord);
        AddPoint(t, pPoints[0], strCamera, strWord + QStringLiteral("start"));
        const char* const kAxes[] = {"x", "y", "z"};
        for (int nAxis = 0; nAxis < 3; ++nAxis)
        {
            t.push_back({Name("_camerahas", kAxes[nAxis], pszWord) + QStringLiteral("middle"),
                         SEffectSetting::SModeAxis{pMode, nAxis}});
        }
        AddPoint(t, pPoints[1], strCamera, strWord + QStringLiteral("middle"));
        AddPoint(t, pPoints[2], strCamera, strWord + QStringLiteral("end"));
    };
    addPath("pos", e.m_aPosition, &e.m_nPositionMiddleMode);
    addPath("tar", e.m_aTarget, &e.m_nTargetMiddleMode);
}

// A keyed value as start, has-middle, middle and end.
void AddKeyed(EffectSettingTable& t, SKeyedValue& v, const char* pszStart, const char* pszHas,
              const char* pszMid, const char* pszEnd)
{
    t.push_back({QLatin1String(pszStart), &v.dStart});
    t.push_back({QLatin1String(pszHas), &v.bHasMiddle});
    t.push_back({QLatin1String(pszMid), &v.dMiddle});
    t.push_back({QLatin1String(pszEnd), &v.dEnd});
}

void AddAlphaAndTint(EffectSettingTable& t, CTextEffectWithCameraObj& e)
{
    AddKeyed(t, e.m_alpha, "_alphastart", "_hasalphamid", "_alphamid", "_alphaend");
    AddKeyed(t, e.m_tint, "_colormulstart", "_hascolormid", "_colormulmid", "_colormulend");
    t.push_back({QStringLiteral("_coloraddstart"), &e.m_anTintColor[0]});
    t.push_back({QStringLiteral("_coloraddmid"), &e.m_anTintColor[1]});
    t.push_back({QStringLiteral("_coloraddend"), &e.m_anTintColor[2]});
}

void AddSpin(EffectSettingTable& t, CEffect3dSpin& e)
{
    AddKeyed(t, e.m_aAngle[0], "_xanglestart", "_hasxanglemid", "_xanglemid", "_xangleend");
    AddKeyed(t, e.m_aAngle[1], "_yanglestart", "_hasyanglemid", "_yanglemid", "_yangleend");
    AddKeyed(t, e.m_aAngle[2], "_zanglestart", "_haszanglemid", "_zanglemid", "_zangleend");
    t.push_back({QStringLiteral("_rotate"), &e.m_nRotationOrder});
    t.push_back({QStringLiteral("_playdirection"), &e.m_nPlayDirection});
    t.push_back({QStringLiteral("_commonaxis"), &e.m_bCommonAxis});
    AddKeyed(t, e.m_scale, "_scalestart", "_hasscalemid", "_scalemid", "_scaleend");
    AddAlphaAndTint(t, e);
}

void AddWave3d(EffectSettingTable& t, CEffect3dWave& e)
{
    AddAlphaAndTint(t, e);
    const char* const kChannels[] = {"x", "y", "z", "color", "alpha"};
    const std::pair<const char*, double*> rows[] = {{"_amplitude", e.m_adAmplitude},
                                                    {"_frequencyhorz", e.m_adFrequencyHorz},
                                                    {"_frequencyvert", e.m_adFrequencyVert},
                                                    {"_frequencytime", e.m_adFrequencyTime},
                                                    {"_frequencyradius", e.m_adFrequencyRadius},
                                                    {"_phase", e.m_adPhase}};
    for (const auto& [pszRow, pValues] : rows)
    {
        for (int c = 0; c < CEffect3dWave::CHANNEL_COUNT; ++c)
        {
            t.push_back({Name(pszRow, kChannels[c]), &pValues[c]});
        }
    }
    const std::pair<const char*, bool*> flags[] = {
        {"_mirrorhorz", &e.m_bMirrorHorz}, {"_mirrorvert", &e.m_bMirrorVert},
        {"_fixleft", &e.m_bFixLeft},       {"_fixright", &e.m_bFixRight},
        {"_fixtop", &e.m_bFixTop},         {"_fixbottom", &e.m_bFixBottom}};
    for (const auto& [pszName, pFlag] : flags)
    {
        t.push_back({QLatin1String(pszName), pFlag});
    }
    for (int c = 0; c < CEffect3dWave::CHANNEL_COUNT; ++c)
    {
        t.push_back({Name("_has", kChannels[c]), &e.m_abHasChannel[c]});
    }
    t.push_back({QStringLiteral("_delayin"), &e.m_dDelayIn});
    t.push_back({QStringLiteral("_decayout"), &e.m_dDecayOut});
}

// The start and end of scale, alpha and tint, and the play direction, that Vortex and Explode share.
void AddCameraEnds(EffectSettingTable& t, CTextEffectWithCameraObj& e)
{
    t.push_back({QStringLiteral("_scalestart"), &e.m_scale.dStart});
    t.push_back({QStringLiteral("_scaleend"), &e.m_scale.dEnd});
    t.push_back({QStringLiteral("_alphastart"), &e.m_alpha.dStart});
    t.push_back({QStringLiteral("_alphaend"), &e.m_alpha.dEnd});
    t.push_back({QStringLiteral("_colormulstart"), &e.m_tint.dStart});
    t.push_back({QStringLiteral("_colormulend"), &e.m_tint.dEnd});
    t.push_back({QStringLiteral("_coloraddstart"), &e.m_anTintColor[0]});
    t.push_back({QStringLiteral("_coloraddend"), &e.m_anTintColor[2]});
    t.push_back({QStringLiteral("_playdirection"), &e.m_nPlayDirection});
}

void AddVortex(EffectSettingTable& t, CEffectCartwheel& e)
{
    t.push_back({QStringLiteral("_gravitation"), &e.m_nGravitationAnchor});
    AddPoint(t, e.m_gravitation, QStringLiteral("_"), QStringLiteral("gravitation"));
    t.push_back({QStringLiteral("_midpoint"), &e.m_nMidpointMode});
    AddPoint(t, e.m_midpoint, QStringLiteral("_"), QStringLiteral("midpoint"));
    t.push_back({QStringLiteral("_rotate"), &e.m_nRotationOrder});
    t.push_back({QStringLiteral("_xrotate"), &e.m_adRotate[0]});
    t.push_back({QStringLiteral("_yrotate"), &e.m_adRotate[1]});
    t.push_back({QStringLiteral("_zrotate"), &e.m_adRotate[2]});
    AddCameraEnds(t, e);
    t.push_back({QStringLiteral("_commonaxis"), &e.m_bCommonAxis});
}

void AddExplode(EffectSettingTable& t, CEffectExplode& e)
{
    t.push_back({QStringLiteral("_xcenter"), &e.m_dCenterX});
    t.push_back({QStringLiteral("_ycenter"), &e.m_dCenterY});
    t.push_back({QStringLiteral("_zcenter"), &e.m_dCenterZ});
    t.push_back({QStringLiteral("_zspread"), &e.m_dZSpread});
    t.push_back({QStringLiteral("_centerrandom"), &e.m_dCenterRandom});
    t.push_back({QStringLiteral("_gravitydirection"), &e.m_dGravityDirection});
    t.push_back({QStringLiteral("_gravitystrength"), &e.m_dGravityStrength});
    t.push_back({QStringLiteral("_velocity"), &e.m_dVelocity});
    t.push_back({QStringLiteral("_randomseed"), &e.m_nRandomSeed});
    t.push_back({QStringLiteral("_rotate"), &e.m_dRotate});
    t.push_back({QStringLiteral("_isrotateuniform"), &e.m_bRotateUniform});
    t.push_back({QStringLiteral("_iscenterindividual"), &e.m_bCenterIndividual});
    AddCameraEnds(t, e);
}
} // namespace

EffectSettingTable GetEffectSettings(CEffectObj& effect)
{
    EffectSettingTable t;
    auto* pCascade = DynamicDowncast<CTextEffectWithCascadeObj>(&effect);
    if (!pCascade)
    {
        return t;
    }
    AddCascade(t, *pCascade);
    if (auto* p = DynamicDowncast<CEffectScaleLetter>(&effect))
    {
        AddScaleLetter(t, *p);
        if (auto* pAlternate = DynamicDowncast<CEffectAlternate>(&effect))
        {
            AddAlternate(t, *pAlternate);
        }
        else if (auto* pSqueeze = DynamicDowncast<CEffectSqueeze>(&effect))
        {
            t.push_back({QStringLiteral("_alignment"), &pSqueeze->m_nAlignment});
        }
        else if (auto* pSnake = DynamicDowncast<CEffectSnake>(&effect))
        {
            AddSnake(t, *pSnake);
        }
    }
    else if (auto* pWave = DynamicDowncast<CEffectWave>(&effect))
    {
        AddWave(t, *pWave);
    }
    else if (auto* pCamera = DynamicDowncast<CTextEffectWithCameraObj>(&effect))
    {
        AddCamera(t, *pCamera);
        if (auto* pSpin = DynamicDowncast<CEffect3dSpin>(&effect))
        {
            AddSpin(t, *pSpin);
        }
        else if (auto* pWave3d = DynamicDowncast<CEffect3dWave>(&effect))
        {
            AddWave3d(t, *pWave3d);
        }
        else if (auto* pVortex = DynamicDowncast<CEffectCartwheel>(&effect))
        {
            AddVortex(t, *pVortex);
        }
        else if (auto* pExplode = DynamicDowncast<CEffectExplode>(&effect))
        {
            AddExplode(t, *pExplode);
        }
    }
    return t;
}

namespace
{
using SAccessor = SEffectSetting::SAccessor;

// A flag shown through the effect's own getter and setter.
template <class T>
SEffectSetting FlagAccess(const char* pszName, T& e, bool (T::*pfnGet)() const, void (T::*pfnSet)(bool))
{
    return {QLatin1String(pszName), SAccessor{[&e, pfnGet] { return (e.*pfnGet)() ? 1.0 : 0.0; },
                                              [&e, pfnSet](double d) { (e.*pfnSet)(d != 0.0); }}};
}

void AddBlur(EffectSettingTable& t, CEffectBlur& e)
{
    t.push_back({QStringLiteral("blurmode"), &e.m_nBlurMode});
    t.push_back({QStringLiteral("blurdirection"), &e.m_nBlurDirection});
    t.push_back({QStringLiteral("blurfade"), &e.m_bBlurFade});
    // More copies than a movie file holds would make the saved movie unreadable.
    t.push_back({QStringLiteral("blurcopies"),
                 SAccessor{[&e] { return double(e.m_nBlurCopies); }, [&e](double d)
                           { e.m_nBlurCopies = std::clamp(RoundToInt(d), 0, CEffectBlur::kMaxCopies); }}});
    t.push_back({QStringLiteral("blurspread"), &e.m_nBlurSpread});
    t.push_back({QStringLiteral("blurout"), &e.m_bBlurOut});
    t.push_back({QStringLiteral("blureasein"), &e.m_bBlurEaseIn});
    t.push_back({QStringLiteral("blureaseout"), &e.m_bBlurEaseOut});
    t.push_back({QStringLiteral("blureasing"), &e.m_dBlurEasing});
}

// The range shown as it applies now; a first frame stored relative to the effect's start is shown
// relative again. What the user sets is kept as given and normalised once the page is stored.
void AddRepeatFrames(EffectSettingTable& t, CEffectRepeatFrames& e)
{
    t.push_back(
        {QStringLiteral("repeatfirst"),
         SAccessor{[&e]
                   {
                       const int nFirst = e.Normalize().m_nFirst;
                       return double(e.GetRepeatFirst() < 0 ? nFirst - e.GetStartFrame() : nFirst);
                   },
                   [&e](double d) { e.SetRepeat(RoundToInt(d), e.GetRepeatLength(), e.GetRepeatCount()); }}});
    t.push_back({QStringLiteral("repeatlength"),
                 SAccessor{[&e] { return double(e.Normalize().m_nLength); }, [&e](double d)
                           { e.SetRepeat(e.GetRepeatFirst(), RoundToInt(d), e.GetRepeatCount()); }}});
    t.push_back({QStringLiteral("repeatcount"),
                 SAccessor{[&e] { return double(e.Normalize().m_nCount); }, [&e](double d)
                           { e.SetRepeat(e.GetRepeatFirst(), e.GetRepeatLength(), RoundToInt(d)); }}});
}

void AddTypewriter(EffectSettingTable& t, CEffectTypewriter& e)
{
    t.push_back({QStringLiteral("charinterval"), &e.m_dCharInterval});
    t.push_back({QStringLiteral("flashinterval"), &e.m_dFlashInterval});
    t.push_back({QStringLiteral("flashesatlinestart"), &e.m_nFlashesAtLineStart});
    t.push_back({QStringLiteral("flashesatlineend"), &e.m_nFlashesAtLineEnd});
    t.push_back({QStringLiteral("cursorchar"), &e.m_nCursorChar});
    t.push_back({QStringLiteral("showcursor"), &e.m_bShowCursorWhileTyping});
}
} // namespace

EffectSettingTable GetEffectPageSettings(CEffectObj& effect)
{
    EffectSettingTable t;
    if (auto* pFade = DynamicDowncast<CEffectFade>(&effect))
    {
        t.push_back(FlagAccess("fadeout", *pFade, &CEffectFade::IsFadeOut, &CEffectFade::SetFadeOut));
    }
    else if (auto* pZoom = DynamicDowncast<CEffectZoom>(&effect))
    {
        t.push_back(FlagAccess("zoomout", *pZoom, &CEffectZoom::IsZoomOut, &CEffectZoom::SetZoomOut));
    }
    else if (auto* pSlide = DynamicDowncast<CEffectSlide>(&effect))
    {
        t.push_back(FlagAccess("slideout", *pSlide, &CEffectSlide::IsSlideOut, &CEffectSlide::SetSlideOut));
        t.push_back({QStringLiteral("slideside"),
                     SAccessor{[pSlide] { return double(pSlide->GetSlideSide()); },
                               [pSlide](double d) { pSlide->SetSlideSide(RoundToInt(d)); }}});
    }
    else if (auto* pBlur = DynamicDowncast<CEffectBlur>(&effect))
    {
        AddBlur(t, *pBlur);
    }
    else if (auto* pRepeat = DynamicDowncast<CEffectRepeatFrames>(&effect))
    {
        AddRepeatFrames(t, *pRepeat);
    }
    else if (auto* pTypewriter = DynamicDowncast<CEffectTypewriter>(&effect))
    {
        AddTypewriter(t, *pTypewriter);
    }
    return t;
}
