// The Effect menu's commands and the effect each creates; installed into the model when the
// program's core library loads, so CSymbolObj::AddEffectByCommand knows every effect class.

#include "effects/EffectCommands.h"
#include "effects/EffectPresets.h"
#include "effects/SlideEffect.h"
#include "effects/StringIds.h"
#include "effects/WholeObjectEffects.h"
#include "model/EffectObj.h"
#include "model/symbol/SymbolObj.h"

namespace
{
enum
{
    ID_EFFECT_FADE_IN = 35008,
    ID_EFFECT_FADE_OUT = 35010,
    ID_EFFECT_ZOOM_IN = 35046,
    ID_EFFECT_ZOOM_OUT = 35047,
};

// The commands whose effect is its type's plain default.
constexpr struct
{
    int nCommand;
    unsigned nType;
} kPlainKinds[] = {
    {35001, IDS_EFFECT_TYPE_3D_SPIN},   {35002, IDS_EFFECT_TYPE_3D_WAVE},
    {35003, IDS_EFFECT_TYPE_ALTERNATE}, {35004, IDS_EFFECT_TYPE_BLUR},
    {35005, IDS_EFFECT_TYPE_VORTEX},    {35007, IDS_EFFECT_TYPE_EXPLODE},
    {35014, IDS_EFFECT_TYPE_REMOVE},    {35018, IDS_EFFECT_TYPE_REPEAT_FRAMES},
    {35019, IDS_EFFECT_TYPE_REVERT},    {35020, IDS_EFFECT_TYPE_TRANSFORM},
    {35021, IDS_EFFECT_TYPE_PLACE},     {35038, IDS_EFFECT_TYPE_SNAKE},
    {35040, IDS_EFFECT_TYPE_SQUEEZE},   {35043, IDS_EFFECT_TYPE_TYPEWRITER},
    {35044, IDS_EFFECT_TYPE_WAVE},      {35045, IDS_EFFECT_TYPE_MOVE},
};

// A preset file chosen by the user (Browse) or listed in the effects folder; null when there is none
// or it cannot be read, which the user is told.
CEffectObj* LoadPresetForCommand(int nCommand, CBrivoObj* pOwner)
{
    CSymbolObj* pTarget = pOwner ? AsSymbol(pOwner->GetParent()) : nullptr;
    const QString strPath = pTarget ? GetEffectPresetPath(nCommand) : QString();
    if (strPath.isEmpty())
    {
        return nullptr;
    }
    return LoadEffectPresetOrWarn(pTarget, strPath);
}

CEffectObj* CreateEffect(int nCommand, CBrivoObj* pOwner)
{
    for (int nSide = 0; nSide < CEffectSlide::SIDE_COUNT; ++nSide)
    {
        if (nCommand == kSlideInCommands[nSide] || nCommand == kSlideOutCommands[nSide])
        {
            return new CEffectSlide(nCommand == kSlideOutCommands[nSide], nSide, pOwner);
        }
    }
    for (const auto& kind : kPlainKinds)
    {
        if (kind.nCommand == nCommand)
        {
            return CreateEffectOfTypeId(kind.nType, pOwner);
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
    case ID_EFFECT_BROWSE:
        return LoadPresetForCommand(nCommand, pOwner);
    default:
        return IsEffectPresetCommand(nCommand) ? LoadPresetForCommand(nCommand, pOwner) : nullptr;
    }
}

// The core library is a shared library, so this runs when it loads, before any document exists.
const bool g_bInstalled = (SetEffectFactory(&CreateEffect), true);
} // namespace
