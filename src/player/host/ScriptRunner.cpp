#include "player/host/ScriptRunner.h"

#include "foundation/StringTable.h"
#include "player/StringIds.h"
#include "player/core/PlayerInterfaces.h"
#include "player/host/HeadlessPlayer.h"
#include "player/script/ScriptMessages.h"

namespace
{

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

SScriptRunResult RunSwfScripts(const QByteArray& data, const SScriptRunRequest& req)
{
    SScriptRunResult result;
    const SSwfInput input = OpenSwfInput(data);
    if (!input.strError.isEmpty())
    {
        result.strError = input.strError;
        return result;
    }
    const QByteArray& swf = input.swf;
    CCollectingOutput output(req, result);
    {
        CHeadlessPlayer headless;
        NativePlayerWnd& player = headless.Player();
        player.SetScriptOutput(&output);
        player.SetMovieFolder(req.strMovieFolder);
        player.SetStageRect(SRect::Make(0, 40, 0, 30));
        if (!player.PlayFromMemory(reinterpret_cast<const uint8_t*>(swf.constData()), swf.size()))
        {
            result.strError = LoadResString(IDS_PLAYER_NOT_SWF);
            return result;
        }
        // Frame 1 has run once the movie started; each further frame is one tick of the clock.
        for (int i = 1; i < req.nFrames && !player.m_bAbort; ++i)
            headless.StepToNextFrame();
        result.bAborted = player.m_bAbort;
        player.SetScriptOutput(nullptr);
    }
    return result;
}
