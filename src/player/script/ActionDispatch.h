#pragma once

#include <string>
#include <vector>

#include <QString>

#include "player/script/ActionContext.h"
#include "swf/model/SwfCodes.h"

class SClip;

// The execution of one action list: reads the records within the list's bounds and runs each action.
// Split by family over ActionDispatch.cpp (loop, stack, arithmetic, strings, variables, targets),
// ActionCalls.cpp (functions and calls) and ActionMethods.cpp (methods the interpreter answers itself).
class CActionDispatch
{
public:
    CActionDispatch(SActionContext& ctx, SRunList& list, SRunFrame& frame);
    bool Run();

private:
    // ---- Operands ----
    double PopN();
    int32_t PopI();
    std::string PopS();
    std::string PopR();
    SValue PopV();
    void PushV(const SValue& v);
    SClip* Target() const;
    SDisplayObject* Place() const;
    SClip* ResolveTarget(const std::string& strPath, bool bReport = true);
    std::string Shown(const std::string& s, int t) const;

    // ---- Trace ----
    // The trace lines are made by the callable only while the trace (for Verbose, the verbose trace) is
    // on: most runs have it off, and building the texts would cost more than the actions themselves.
    template <class FMakeLine>
    void Line(FMakeLine&& makeLine)
    {
        if (m_ctx.m_bTrace)
        {
            PostLine(makeLine());
        }
    }
    template <class FMakeLine>
    void Verbose(FMakeLine&& makeLine)
    {
        if (m_ctx.m_bVerbose)
        {
            PostVerbose(makeLine());
        }
    }
    void PostLine(const QString& strLine);
    void PostVerbose(const QString& strLine);
    QString W(const std::string& s) const;

    // ---- Families ----
    void Execute(uint8_t nCode, int32_t nBody, int32_t nBodyLength);
    void TimelineAction(uint8_t nCode, int32_t nBody, int32_t nBodyLength);
    void Arithmetic(uint8_t nCode);
    void StringAction(uint8_t nCode);
    void Compare(uint8_t nCode);
    void Bitwise(uint8_t nCode);
    void Push(int32_t nBody, int32_t nEnd);
    void GetVariableAction();
    void SetVariableAction();
    void GetMemberAction();
    void SetMemberAction();
    void DefineLocal(bool bWithValue);
    void DeleteAction(bool bWithObject);
    void Enumerate(bool bByValue);
    void TypeOf();
    void InstanceOf();
    // The __proto__ and constructor members of an object made by new with that constructor.
    static void LinkToConstructor(SObjectInstance& object, SObjectInstance& constructor);
    void TraceAction();
    // Writes a value as the Trace action shows it.
    void PostTrace(const SValue& v);
    void SetTarget(const std::string& strPath, bool bFromRecord);
    void PropertyAction(bool bSet);
    void CloneSprite();
    void RemoveSprite();
    // Removes a clip placed by a script (depth 16384 and deeper); a loaded level is unloaded.
    void RemoveClip(SClip* pClip);
    void StartDrag();
    void GetURL(const std::string& strUrl, const std::string& strTarget, int nMethod, bool bRecord);
    // Queues the request of GetURL (bRecord) or GetURL2 (flags nMethod); the variables GetURL2's method
    // bits send are those of pSender.
    void RequestURL(const std::string& strUrl, const std::string& strTarget, int nMethod, bool bRecord,
                    SClip* pSender);
    void WaitForFrame2(uint8_t nSkip);
    void GotoFrame2(uint8_t nFlags);
    void ConstantPool(int32_t nBody, int32_t nEnd);
    void StoreRegister(uint8_t nRegister);
    // The local of the running function call with that name (the first, ignoring case), or null.
    SFunctionLocal* FindLocal(const std::string& strName);
    bool LookupVariable(const std::string& strName, SValue* pOut);
    void MemberError(const SValue& o, const std::string& strName);

    // ---- Functions and calls (ActionCalls.cpp) ----
    void DefineFunction(int32_t nBody, int32_t nEnd);
    void CallAction(uint8_t nCode);
    void CallFrameAction();
    // ---- Methods the interpreter answers itself (ActionMethods.cpp) ----
    // What a call action gathers before it dispatches.
    struct SCall
    {
        uint8_t nCode = 0;
        std::string strName;
        bool bHasObject = false;
        SValue object;
        SObjectInstance* pObject = nullptr;
        std::vector<SValue> aArgs; // argument 0 first
        SObjectInstance* pThis = nullptr;
        SClip* pCallClip = nullptr;
        SValue result{std::string(), 2};
        bool bHasResult = false;
        double dNumber = 0;
        int32_t ArgInt(int i, int32_t nDefault, bool* pbRead = nullptr) const;
    };
    void ResolveMethod(SCall& call);
    void StringMethod(SCall& call, const QString& s);
    void ClipMethod(SCall& call);
    // hitTest, getBounds, localToGlobal and globalToLocal of the call clip (ClipGeometry.cpp); false
    // when the call is none of them.
    bool ClipGeometryMethod(SCall& call);
    // getURL, loadMovie, loadVariables and unloadMovie of the call clip; false when the call is none of
    // them.
    bool ClipRequestMethod(SCall& call);
    bool StageMember(const std::string& strName, const SValue* pSet);

    SActionContext& m_ctx;
    SRunList& m_list;
    SRunFrame& m_frame;
    SPlayer& m_player;
    const int m_nVersion;
    const bool m_bUtf8;
    int32_t m_nNext = 0;
    bool m_bEnd = false;
    // Where each catch block of a passed-over Try starts, and its length: the try block runs in place and
    // its end goes on behind the catch block (nothing is ever thrown here, so nothing is caught).
    struct SCatchBlock
    {
        int32_t nStart;
        int32_t nLength;
    };
    std::vector<SCatchBlock> m_aCatchBlocks;
    void PassOverTry(int32_t nBody, int32_t nBodyLength);
    int32_t AfterCatchBlocks(int32_t nPos) const;
};
