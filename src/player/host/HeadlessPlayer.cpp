#include "player/host/HeadlessPlayer.h"

#include <algorithm>

#include "foundation/StringTable.h"
#include "player/StringIds.h"
#include "player/host/FrameRenderer.h"

namespace
{
} // namespace

SSwfInput OpenSwfInput(const QByteArray& data)
{
    SSwfInput input;
    if (data.size() < 8 || !((data[0] == 'F' || data[0] == 'C') && data[1] == 'W' && data[2] == 'S'))
    {
        input.strError = LoadResString(IDS_PLAYER_NOT_SWF);
    }
    else if ((input.swf = ExpandCompressedSwf(data)).isEmpty())
    {
        input.strError = LoadResString(IDS_PLAYER_BAD_COMPRESSION);
    }
    return input;
}

void CHeadlessPlayer::StepToNextFrame()
{
    // A load started in one frame is complete before the next, as the independent player does it.
    m_player.WaitForLoads(kLoadLimitMs);
    m_clock.m_nNow += uint32_t(std::max(m_player.m_root.m_nFrameDelay, 1));
    m_player.OnFrameTimer();
}
