#include "player/script/ActionContext.h"

#include "foundation/CachedOptions.h"
#include "player/core/Player.h"
#include "player/script/ObjectInstance.h"
#include "player/script/ScriptLimits.h"
#include "player/script/ScriptMessages.h"
#include "player/stream/Clip.h"

IActionRunner* CreateActionInterpreter(SPlayer& player)
{
    return new CActionInterpreter(&player);
}

int64_t GetPlayerActionLimit()
{
    // Read once: players on worker threads share the value without touching the option cache.
    static const int64_t s_nLimit = std::max(1, GetOption(OPT_PLAYER_MAX_ITERATIONS));
    return s_nLimit;
}

// ---- Work limits ----

void AddScriptWork(SPlayer& player, size_t nBytes)
{
    player.m_nScriptWork += int64_t(nBytes / size_t(kWorkBytesPerAction));
}

void StopRunawayScript(SPlayer& player)
{
    if (player.m_bAbort)
    {
        return;
    }
    ReportActionLimitExceeded(player);
    player.m_bAbort = true;
}

void StopAtScriptHeapLimit(SPlayer& player)
{
    if (player.m_bAbort)
    {
        return;
    }
    ReportScriptHeapLimit(player, int(player.m_nScriptHeapLimit >> 20));
    player.m_bAbort = true;
}

bool ScriptTextFits(SPlayer* pPlayer, size_t nLength)
{
    if (nLength <= kMaxScriptText)
    {
        return true;
    }
    if (pPlayer)
    {
        StopRunawayScript(*pPlayer);
    }
    return false;
}

bool AppendScriptText(SPlayer* pPlayer, QString& out, const QString& add)
{
    if (!ScriptTextFits(pPlayer, size_t(out.size()) + size_t(add.size())))
    {
        return false;
    }
    out += add;
    return true;
}

// ---- The runner ----

CActionInterpreter::~CActionInterpreter()
{
    SObjectInstance::DestroyAll(m_pPlayer);
}

void CActionInterpreter::RunQueue(SPlayer& player)
{
    m_pPlayer = &player;
    if (m_nDepth == 0)
    {
        m_nRunActions = 0;
        player.m_nScriptWork = 0;
    }
    SPlayer* pSavedPlayer = SObjectInstance::s_pCurrentPlayer;
    SObjectInstance::s_pCurrentPlayer = &player;
    SActionContext ctx(*this, player);
    SRunFrame frame;
    m_aFrames.push_back(&frame);
    ++m_nDepth;
    SActionQueue& q = player.m_display.m_actions;
    SActionEntry e;
    bool bKeepTarget = false;
    while (SPlayer::s_bRunActions && !player.m_bAbort && q.Pop(&e))
    {
        if (!e.pActions)
        {
            continue; // cancelled: its clip died
        }
        if (!bKeepTarget)
        {
            frame.pTarget = nullptr;
            frame.bTargetSet = false;
        }
        bKeepTarget = false;
        SRunList list;
        list.pCode = e.pActions;
        list.nLength = e.nLength;
        list.pClip = e.pClip;
        list.pInstance = static_cast<SDisplayObject*>(e.pInstance);
        ctx.ExecuteList(list, frame);
    }
    if (player.m_bAbort || !SPlayer::s_bRunActions)
    {
        q.Clear();
    }
    --m_nDepth;
    m_aFrames.pop_back();
    ctx.End();
    SObjectInstance::s_pCurrentPlayer = pSavedPlayer;
}

void CActionInterpreter::ForgetObject(SDisplayObject* pObject)
{
    SObjectInstance::ForgetDisplayObject(pObject);
    for (SRunList* p : m_aLists)
    {
        if (p->pInstance == pObject)
        {
            p->pInstance = nullptr;
        }
    }
}

void CActionInterpreter::ForgetClip(SClip* pClip)
{
    SObjectInstance::ForgetClip(pClip);
    for (SRunFrame* f : m_aFrames)
    {
        if (f->pTarget == pClip)
        {
            f->pTarget = nullptr;
        }
    }
    for (SRunList* p : m_aLists)
    {
        if (p->pClip == pClip)
        {
            p->pClip = nullptr;
            p->bClipGone = true;
        }
    }
}

// ---- Contexts ----

SActionContext::SActionContext(CActionInterpreter& interp, SPlayer& player)
    : m_player(player)
    , m_interp(interp)
{
    if (IScriptOutput* pOut = player.GetScriptOutput())
    {
        m_bTrace = pOut->IsActionTraceOn();
        m_bVerbose = m_bTrace && pOut->GetVerbosity() > 0;
    }
    m_nActionLimit = GetPlayerActionLimit();
}

SActionContext::~SActionContext() = default;

bool SActionContext::CountAction()
{
    // Every script function call counts its own actions against the limit, so a script whose calls
    // branch (function f() { f(); f(); }) would never reach it: the whole run is held to a multiple
    // of the limit as well, and stops with the same message. The action also counts the large values
    // it copied (AddScriptWork).
    const int64_t nCost = 1 + m_player.m_nScriptWork;
    m_player.m_nScriptWork = 0;
    m_interp.m_nRunActions += nCost;
    m_nActions += nCost;
    if (m_nActions > m_nActionLimit || m_interp.m_nRunActions > m_nActionLimit * kRunLimitFactor)
    {
        StopRunawayScript(m_player);
    }
    if (!SPlayer::s_bRunActions)
    {
        m_player.m_bAbort = true;
    }
    return !m_player.m_bAbort;
}

void SActionContext::TraceTarget(SClip* pTarget)
{
    if (m_bTargetTraced && pTarget == m_pLastTarget)
    {
        return;
    }
    m_bTargetTraced = true;
    m_pLastTarget = pTarget;
    if (!m_bTrace)
    {
        return;
    }
    std::string strPath;
    if (pTarget && pTarget->m_pObject)
    {
        m_player.GetTargetPath(pTarget->m_pObject, false, &strPath);
    }
    PostActionTraceLine(&m_player,
                        QStringLiteral("TARGET=\"%1\"").arg(MovieTextToWide(strPath, m_player.IsUtf8())));
}

void SActionContext::End()
{
    // URL requests wait until the whole queue has run, then go out in order.
    std::vector<SUrlRequest> aUrls;
    aUrls.swap(m_aUrls);
    for (const SUrlRequest& r : aUrls)
    {
        m_player.GetURL(r.strUrl, r.strTarget, r.strPost, r.nMethod);
    }
}
