#include "effects/EffectCommands.h"

#include "effects/StringIds.h"
#include "foundation/StringTable.h"

namespace
{
struct SRow
{
    int nId;
    unsigned nGroup; // 0: the menu itself
    unsigned nText;
};

// The sides in the order of the Slide commands.
constexpr unsigned kSides[] = {IDS_EFFECT_SIDE_LEFT,        IDS_EFFECT_SIDE_RIGHT,
                               IDS_EFFECT_SIDE_TOP,         IDS_EFFECT_SIDE_BOTTOM,
                               IDS_EFFECT_SIDE_TOP_LEFT,    IDS_EFFECT_SIDE_TOP_RIGHT,
                               IDS_EFFECT_SIDE_BOTTOM_LEFT, IDS_EFFECT_SIDE_BOTTOM_RIGHT};

constexpr SRow kRows[] = {
    {35021, 0, IDS_EFFECT_NAME_PLACE},
    {35014, 0, IDS_EFFECT_NAME_REMOVE},
    {35045, 0, IDS_EFFECT_NAME_MOVE},
    {35008, IDS_EFFECT_TYPE_FADE, IDS_EFFECT_NAME_FADE_IN},
    {35010, IDS_EFFECT_TYPE_FADE, IDS_EFFECT_NAME_FADE_OUT},
    {35046, IDS_EFFECT_TYPE_ZOOM, IDS_EFFECT_NAME_ZOOM_IN},
    {35047, IDS_EFFECT_TYPE_ZOOM, IDS_EFFECT_NAME_ZOOM_OUT},
    {35004, 0, IDS_EFFECT_NAME_BLUR},
    {35018, 0, IDS_EFFECT_NAME_REPEAT_FRAMES},
    {35019, 0, IDS_EFFECT_NAME_REVERT},
    {35001, IDS_EFFECT_MENU_CORE, IDS_EFFECT_NAME_3D_SPIN},
    {35002, IDS_EFFECT_MENU_CORE, IDS_EFFECT_NAME_3D_WAVE},
    {35003, IDS_EFFECT_MENU_CORE, IDS_EFFECT_NAME_ALTERNATE},
    {35007, IDS_EFFECT_MENU_CORE, IDS_EFFECT_NAME_EXPLODE},
    {35038, IDS_EFFECT_MENU_CORE, IDS_EFFECT_NAME_SNAKE},
    {35040, IDS_EFFECT_MENU_CORE, IDS_EFFECT_NAME_SQUEEZE},
    {35020, IDS_EFFECT_MENU_CORE, IDS_EFFECT_NAME_TRANSFORM},
    {35043, IDS_EFFECT_MENU_CORE, IDS_EFFECT_NAME_TYPEWRITER},
    {35005, IDS_EFFECT_MENU_CORE, IDS_EFFECT_NAME_VORTEX},
    {35044, IDS_EFFECT_MENU_CORE, IDS_EFFECT_NAME_WAVE},
};
} // namespace

const std::vector<SEffectMenuItem>& EffectMenuItems()
{
    static const std::vector<SEffectMenuItem> s_aItems = []
    {
        std::vector<SEffectMenuItem> a;
        auto add = [&a](const SRow& row) {
            a.push_back(
                {row.nId, row.nGroup ? LoadResString(row.nGroup) : QString(), LoadResString(row.nText)});
        };
        // Place, Remove, Move, Fade and Zoom, then the slides, then the rest.
        for (size_t i = 0; i < 7; ++i)
        {
            add(kRows[i]);
        }
        const QString strSlide = LoadResString(IDS_EFFECT_TYPE_SLIDE);
        for (int nOut = 0; nOut < 2; ++nOut)
        {
            const QString strWay = LoadResString(nOut ? IDS_EFFECT_SLIDE_OUT_TO : IDS_EFFECT_SLIDE_IN_FROM);
            for (size_t nSide = 0; nSide < std::size(kSides); ++nSide)
            {
                a.push_back({nOut ? kSlideOutCommands[nSide] : kSlideInCommands[nSide], strSlide,
                             strWay + u' ' + LoadResString(kSides[nSide])});
            }
        }
        for (size_t i = 7; i < std::size(kRows); ++i)
        {
            add(kRows[i]);
        }
        return a;
    }();
    return s_aItems;
}
