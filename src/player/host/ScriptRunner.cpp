#include "player/host/ScriptRunner.h"

#include "foundation/StringTable.h"
#include "player/core/PlayerInterfaces.h"
#include "player/host/FrameRenderer.h"
#include "player/host/NativePlayerWnd.h"
#include "player/script/ScriptMessages.h"

namespace
{
constexpr int IDS_NOT_SWF = 8600;
constexpr int IDS_BAD_COMPRESSION = 8601;

class CStepClock : public IPlayerClock
{
public:
    uint32_t GetTime() override { return m_nNow; }
    uint32_t m_nNow = 1000;
};

// Collects the player's script output: plain lines from trace actions, composed messages and the action
// trace apart.
class CCollectingOutput : public IScriptOutput
{
public:
    explicit CCollectingOutput(const SScriptRunRequest& req, SScriptRunResult& result)
        : m_req(req)
        , m_result(result)
    {
    }
    void PostDebugOutput(const QString& strText, bool bScriptMessage, bool) override
    {
        if (bScriptMessage || strText.startsWith(QLatin1String("::")))
            m_result.aMessages.append(strText);
        else
            m_result.aTrace.append(strText);
    }
    bool IsActionTraceOn() const override { return m_req.bActionTrace; }
    int GetVerbosity() const override { return m_req.nVerbosity; }

private:
    const SScriptRunRequest& m_req;
    SScriptRunResult& m_result;
};
} // namespace

SScriptRunResult RunSwfScripts(const QByteArray& swfIn, const SScriptRunRequest& req)
{
    SScriptRunResult result;
    if (swfIn.size() < 8 || !((swfIn[0] == 'F' || swfIn[0] == 'C') && swfIn[1] == 'W' && swfIn[2] == 'S'))
    {
        result.strError = LoadResString(IDS_NOT_SWF);
        return result;
    }
    QByteArray swf = ExpandCompressedSwf(swfIn);
    if (swf.isEmpty())
    {
        result.strError = LoadResString(IDS_BAD_COMPRESSION);
        return result;
    }
    ResetScriptMessages();
    CStepClock clock;
    CCollectingOutput output(req, result);
    {
        NativePlayerWnd player(&clock);
        player.Attach(nullptr);
        player.SetScriptOutput(&output);
        player.SetStageRect(SRect::Make(0, 40, 0, 30));
        if (!player.PlayFromMemory(reinterpret_cast<const uint8_t*>(swf.constData()), swf.size()))
        {
            result.strError = LoadResString(IDS_NOT_SWF);
            return result;
        }
        // Frame 1 has run once the movie started; each further frame is one tick of the clock.
        for (int i = 1; i < req.nFrames && !player.m_bAbort; ++i)
        {
            clock.m_nNow += uint32_t(std::max(player.m_root.m_nFrameDelay, 1));
            player.OnFrameTimer();
        }
        result.bAborted = player.m_bAbort;
        player.SetScriptOutput(nullptr);
    }
    return result;
}
