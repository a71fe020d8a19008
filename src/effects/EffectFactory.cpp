// The Effect menu's commands and the effect each creates; installed into the model when the
// program's core library loads, so CSymbolObj::AddEffectByCommand knows every effect class.

#include "effects/BlurEffect.h"
#include "effects/RepeatFramesEffect.h"
#include "effects/SlideEffect.h"
#include "effects/WholeObjectEffects.h"
#include "model/EffectObj.h"

namespace
{
enum
{
    ID_EFFECT_BLUR = 35004,
    ID_EFFECT_FADE_IN = 35008,
    ID_EFFECT_FADE_OUT = 35010,
    ID_EFFECT_REMOVE = 35014,
    ID_EFFECT_REPEAT_FRAMES = 35018,
    ID_EFFECT_PLACE = 35021,
    ID_EFFECT_MOVE = 35045,
    ID_EFFECT_ZOOM_IN = 35046,
    ID_EFFECT_ZOOM_OUT = 35047,
};

// Slide commands by side (left, right, top, bottom, top left, top right, bottom left, bottom right).
constexpr int kSlideIn[] = {35025, 35026, 35027, 35022, 35028, 35029, 35023, 35024};
constexpr int kSlideOut[] = {35033, 35034, 35035, 35030, 35036, 35037, 35031, 35032};

CEffectObj* CreateEffect(int nCommand, CBrivoObj* pOwner)
{
    for (int nSide = 0; nSide < CEffectSlide::SIDE_COUNT; ++nSide)
    {
        if (nCommand == kSlideIn[nSide] || nCommand == kSlideOut[nSide])
        {
            return new CEffectSlide(nCommand == kSlideOut[nSide], nSide, pOwner);
        }
    }
    switch (nCommand)
    {
    case ID_EFFECT_FADE_IN:
    case ID_EFFECT_FADE_OUT:
        return new CEffectFade(nCommand == ID_EFFECT_FADE_OUT, pOwner);
    case ID_EFFECT_ZOOM_IN:
    case ID_EFFECT_ZOOM_OUT:
        return new CEffectZoom(nCommand == ID_EFFECT_ZOOM_OUT, pOwner);
    case ID_EFFECT_REMOVE:
        return new CEffectHide(pOwner);
    case ID_EFFECT_PLACE:
        return new CEffectShow(pOwner);
    case ID_EFFECT_MOVE:
        return new CEffectTransform(pOwner);
    case ID_EFFECT_BLUR:
        return new CEffectBlur(pOwner);
    case ID_EFFECT_REPEAT_FRAMES:
        return new CEffectRepeatFrames(pOwner);
    default:
        return nullptr;
    }
}

// The core library is a shared library, so this runs when it loads, before any document exists.
const bool g_bInstalled = (SetEffectFactory(&CreateEffect), true);
} // namespace
