// libFuzzer target: damaged SWF data through the player's stream, tag dispatcher, shape parsing and
// rasteriser. The input is a movie's body after its 8-byte header (a header with the input's own
// length is put in front), or a whole movie when it starts with "FWS" (its length field is set to the
// input's size, so the fuzzer explores tags rather than truncation). Three frames are drawn at 64 x 48
// with a clock that moves by hand; the mouse is moved over the stage and clicks there, and a few keys
// are pressed (the key conditions of buttons, the editing keys of a focused text field, focus moves).
#include <cstdint>
#include <cstring>
#include <vector>

#include "player/display/EditText.h"
#include "player/host/NativePlayerWnd.h"

namespace
{
class CHandClock : public IPlayerClock
{
public:
    uint32_t GetTime() override { return m_nNow; }
    uint32_t m_nNow = 100;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize > 1 << 20)
    {
        return 0;
    }
    std::vector<uint8_t> movie;
    if (nSize >= 8 && std::memcmp(pData, "FWS", 3) == 0)
    {
        movie.assign(pData, pData + nSize);
    }
    else
    {
        static const uint8_t kHeader[8] = {'F', 'W', 'S', 8, 0, 0, 0, 0};
        movie.assign(kHeader, kHeader + 8);
        movie.insert(movie.end(), pData, pData + nSize);
    }
    uint32_t nLength = uint32_t(movie.size());
    std::memcpy(movie.data() + 4, &nLength, 4);

    CHandClock clock;
    NativePlayerWnd player(&clock);
    player.Attach(nullptr);
    player.SetStageRect(SRect::Make(0, 64, 0, 48));
    player.SetLoop(true);
    player.PlayFromMemory(movie.data(), int64_t(movie.size()));
    player.SetViewRect(0, 0, 64 * 20, 48 * 20);
    for (int i = 0; i < 3; ++i)
    {
        player.Paint(SRect::Make(0, 64, 0, 48));
        player.OnMouseMove(10 + 15 * i, 20, i == 1);
        if (i == 1)
        {
            player.OnMouseDown(25, 20);
            player.OnMouseUp(25, 20);
            for (int nKey : {int('a'), int(PKEY_ENTER), int(PKEY_LEFT), int(PKEY_BACKSPACE), int(PKEY_TAB)})
            {
                player.OnKey(nKey, 0);
            }
        }
        clock.m_nNow += uint32_t(std::max(player.m_root.m_nFrameDelay, 1));
        player.OnFrameTimer();
    }
    return 0;
}
