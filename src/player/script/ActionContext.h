#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <QString>

#include "player/core/PlayerInterfaces.h"
#include "player/display/ActionQueue.h"

class SClip;
class SObjectInstance;
class SPlayer;
struct SDisplayObject;

struct SValue
{
    std::string s;
    int t = 3; // undefined
};

// A local variable of a script function call.
struct SFunctionLocal
{
    std::string strName;
    SValue value;
    bool bHasValue = false;
};

// One level of the interpreter's frame stack: the target chosen by SetTarget, the locals of a function
// call, and the constant pool.
struct SRunFrame
{
    SClip* pTarget = nullptr;
    bool bTargetSet = false;
    bool bFunction = false;
    // Where the relative paths of SetTarget start inside a function: its home clip from SWF 6 on (the
    // clip that defined it); null for the clip of the running list.
    SClip* pPathBase = nullptr;
    std::vector<SFunctionLocal> aLocals;
    SStringList constants;
};

// The action list being executed: its bytes (bounded), its home clip, its this object and constructor.
struct SRunList
{
    const uint8_t* pCode = nullptr;
    int32_t nLength = 0;
    SClip* pClip = nullptr;
    SDisplayObject* pInstance = nullptr;
    SObjectInstance* pThis = nullptr;
    SObjectInstance* pConstructor = nullptr;
    bool bClipGone = false; // the home clip was removed while the list ran
    SValue returnValue;
    bool bReturned = false;
};

class CActionInterpreter;

// One run of the interpreter: the player's queue, or one script function call. Registers, the action
// counter and its limit, the trace switches and the queued URL requests belong to one context.
class SActionContext
{
public:
    SActionContext(CActionInterpreter& interp, SPlayer& player);
    ~SActionContext();

    // Runs one action list to its end (or until the player is aborted); false when aborted.
    bool ExecuteList(SRunList& list, SRunFrame& frame);
    // Performs the queued URL requests.
    void End();
    // Runs a script-defined function synchronously; false when the player was aborted meanwhile.
    bool CallFunction(SObjectInstance* pFunction, SObjectInstance** ppThis, SClip* pClip, bool bConstruct,
                      int nArgs, const SValue* pArgs, SValue* pResult);

    SPlayer& m_player;
    CActionInterpreter& m_interp;

private:
    friend class CActionDispatch;
    struct SUrlRequest
    {
        std::string strUrl, strTarget, strPost;
        int nMethod = 0;
    };

    bool CountAction();
    void TraceTarget(SClip* pTarget);

    SValue m_aRegisters[5];
    bool m_bTrace = false;
    bool m_bVerbose = false;
    std::vector<SUrlRequest> m_aUrls;
    int64_t m_nActionLimit = 100000;
    int64_t m_nActions = 0;
    SClip* m_pLastTarget = nullptr;
    bool m_bTargetTraced = false;
    int m_nSkip = 0;
};

// The player's action runner: drains the action queue through a context, keeps the frame depth and
// forgets clips and objects that go away.
class CActionInterpreter : public IActionRunner
{
public:
    // pPlayer: the player whose script objects go with the interpreter (null: the last one it ran).
    explicit CActionInterpreter(SPlayer* pPlayer = nullptr)
        : m_pPlayer(pPlayer)
    {
    }
    ~CActionInterpreter() override;
    void RunQueue(SPlayer& player) override;
    void ForgetObject(SDisplayObject* pObject) override;
    void ForgetClip(SClip* pClip) override;

    static constexpr int kMaxDepth = 256;
    int m_nDepth = 0;
    int64_t m_nRunActions = 0;         // actions of the current run, its script function calls included
    std::vector<SRunFrame*> m_aFrames; // the frames in use, outermost first
    std::vector<SRunList*> m_aLists;   // the lists in use, outermost first
    SPlayer* m_pPlayer = nullptr;
};

int64_t GetPlayerActionLimit();
// One run of the queue, script function calls included, may run this many times the action limit.
constexpr int64_t kRunLimitFactor = 16;
// The generator of the random action: 0 to nLimit - 1 (0 for a limit <= 0), from the player's state.
int32_t ScriptRandom(SPlayer& player, int32_t nLimit);
