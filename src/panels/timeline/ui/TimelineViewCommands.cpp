#include "panels/timeline/ui/TimelineViewCommands.h"

#include <algorithm>
#include <cmath>

#include <QMenu>

#include "foundation/StringTable.h"
#include "panels/timeline/ui/TimelineCtrl.h"
#include "ui/framework/menus/MenuUtil.h"

namespace
{
enum : int
{
    ID_NARROW = 33330,
    ID_STANDARD_WIDTH = 33331,
    ID_WIDE = 33332,
    ID_STANDARD_HEIGHT = 33333,
    ID_SHORT = 33334,
    ID_TALL = 33335,
    ID_SHOW_SECONDS = 33336,
    ID_SHOW_WAVEFORMS = 33338,
    ID_SHOW_SCENE_OVERLAPS = 33525,
    ID_SHOW_FRAME_LABELS = 33526
};

// How far from 1 a factor still counts as standard.
constexpr double kStandardTolerance = 0.1;

// Which mark a scale command takes: the factor below, near or above 1.
enum class EStep
{
    kSmaller,
    kStandard,
    kLarger
};

// The scale commands: the width and height factors each sets (0 leaves that dimension).
struct SScaleCommand
{
    int nId;
    double dWidth;
    double dHeight;
    EStep step;
};
constexpr SScaleCommand kScaleCommands[] = {
    {ID_NARROW, 0.75, 0, EStep::kSmaller},
    {ID_STANDARD_WIDTH, 1, 0, EStep::kStandard},
    {ID_WIDE, 1.5, 0, EStep::kLarger},
    {ID_SHORT, 0, 0.75, EStep::kSmaller},
    {ID_STANDARD_HEIGHT, 0, 1, EStep::kStandard},
    {ID_TALL, 0, 1.5, EStep::kLarger},
};

// The show commands: the timeline's getter and setter of each switch.
struct SShowCommand
{
    int nId;
    bool (CTimelineCtrl::*pfnGet)() const;
    void (CTimelineCtrl::*pfnSet)(bool);
};
constexpr SShowCommand kShowCommands[] = {
    {ID_SHOW_SECONDS, &CTimelineCtrl::GetShowSeconds, &CTimelineCtrl::SetShowSeconds},
    {ID_SHOW_WAVEFORMS, &CTimelineCtrl::GetShowWaveforms, &CTimelineCtrl::SetShowWaveforms},
    {ID_SHOW_SCENE_OVERLAPS, &CTimelineCtrl::GetShowSceneOverlaps, &CTimelineCtrl::SetShowSceneOverlaps},
    {ID_SHOW_FRAME_LABELS, &CTimelineCtrl::GetShowFrameLabels, &CTimelineCtrl::SetShowFrameLabels},
};

bool IsStepOf(double dFactor, EStep step)
{
    switch (step)
    {
    case EStep::kSmaller:
        return dFactor < 1;
    case EStep::kStandard:
        return std::abs(dFactor - 1) <= kStandardTolerance;
    case EStep::kLarger:
        return dFactor > 1;
    }
    return false;
}
} // namespace

const std::vector<int>& TimelineViewCommands()
{
    static const std::vector<int> s_aCommands = {ID_NARROW,
                                                 ID_STANDARD_WIDTH,
                                                 ID_WIDE,
                                                 ID_SHORT,
                                                 ID_STANDARD_HEIGHT,
                                                 ID_TALL,
                                                 ID_SHOW_SECONDS,
                                                 ID_SHOW_WAVEFORMS,
                                                 ID_SHOW_SCENE_OVERLAPS,
                                                 ID_SHOW_FRAME_LABELS};
    return s_aCommands;
}

bool IsTimelineViewCommand(int nId)
{
    const std::vector<int>& a = TimelineViewCommands();
    return std::find(a.begin(), a.end(), nId) != a.end();
}

bool RunTimelineViewCommand(CTimelineCtrl& timeline, int nId)
{
    for (const SScaleCommand& c : kScaleCommands)
    {
        if (c.nId == nId)
        {
            timeline.SetScale(c.dWidth, c.dHeight);
            return true;
        }
    }
    for (const SShowCommand& c : kShowCommands)
    {
        if (c.nId == nId)
        {
            (timeline.*c.pfnSet)(!(timeline.*c.pfnGet)());
            return true;
        }
    }
    return false;
}

bool IsTimelineViewCommandChecked(const CTimelineCtrl& timeline, int nId)
{
    double dWidth = 1;
    double dHeight = 1;
    timeline.GetScale(dWidth, dHeight);
    for (const SScaleCommand& c : kScaleCommands)
    {
        if (c.nId == nId)
        {
            return IsStepOf(c.dWidth != 0 ? dWidth : dHeight, c.step);
        }
    }
    for (const SShowCommand& c : kShowCommands)
    {
        if (c.nId == nId)
        {
            return (timeline.*c.pfnGet)();
        }
    }
    return false;
}

void AppendTimelineViewCommands(QMenu* pMenu, const CTimelineCtrl& timeline)
{
    pMenu->addSeparator();
    for (const int nId : TimelineViewCommands())
    {
        QAction* pAction = pMenu->addAction(LoadResString(kMenuTextBase + unsigned(nId)));
        pAction->setData(nId);
        const QString strPrompt = LoadResString(unsigned(nId));
        pAction->setStatusTip(strPrompt.section(u'\n', 0, 0));
        pAction->setCheckable(true);
        pAction->setChecked(IsTimelineViewCommandChecked(timeline, nId));
    }
}
