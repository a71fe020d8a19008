// CSwf: the action emitters. Each answers the number of actions it started (0 when it only appended a
// value to an open Push); SWF 4 stand-ins are written where the version lacks an action.
#include <vector>

#include "foundation/ScriptNames.h"
#include "foundation/TextUtil.h"
#include "swf/writer/Swf.h"

// ---- Actions with a payload ----

int CSwf::EmitSimpleActionV5(uint8_t nCode)
{
    return m_nVersion >= 5 ? EmitSimpleAction(nCode) : 0;
}

int CSwf::EmitTrace()
{
    return IsTraceAllowed() ? EmitSimpleAction(ACTION_TRACE) : 0;
}

int CSwf::EmitGotoFrame(uint32_t nFrame)
{
    if (!m_bActive)
    {
        return 0;
    }
    const int n = BeginAction(ACTION_GOTO_FRAME);
    WriteU16(nFrame);
    EndAction();
    return n;
}

int CSwf::EmitGetURL(const QString& strUrl, const QString& strTarget)
{
    if (!m_bActive)
    {
        return 0;
    }
    const int n = BeginAction(ACTION_GET_URL);
    WriteString(strUrl);
    WriteString(strTarget);
    EndAction();
    return n;
}

int CSwf::EmitActionWithByte(uint8_t nCode, uint32_t nByte)
{
    if (!m_bActive)
    {
        return 0;
    }
    const int n = BeginAction(nCode);
    WriteU8(nByte);
    EndAction();
    return n;
}

// ---- Pushes ----

int CSwf::OpenPushValue(uint8_t nType)
{
    int n = 0;
    if (m_nVersion < 5 || !m_act.bPushOpen)
    {
        n = BeginAction(ACTION_PUSH);
        m_act.bPushOpen = m_nVersion >= 5;
        m_act.nPushRunStart = m_act.nLengthFieldPos - 1;
    }
    else
    {
        SplitOverlongPush();
    }
    FlushBits();
    m_act.nPushValueStart = m_pCur->GetLength();
    WriteU8(nType);
    return n;
}

void CSwf::SplitPushAtLastValue()
{
    if (!m_bActive)
    {
        return;
    }
    FlushBits();
    const uint32_t nField = m_act.nLengthFieldPos;
    const uint32_t nEnd = m_pCur->GetLength();
    if (nField == 0 || nEnd - nField - 2 <= kMaxActionLength)
    {
        return;
    }
    const uint32_t nValue = m_act.nPushValueStart;
    if (nValue <= nField + 2 || nValue >= nEnd)
    {
        m_bActionOverflow = true; // one value alone
        return;
    }
    const std::vector<uint8_t> last(m_pCur->m_pData + nValue, m_pCur->m_pData + nEnd);
    m_pCur->DiscardFrom(nValue);
    EndAction();
    WriteU8(ACTION_PUSH);
    m_act.nLengthFieldPos = m_pCur->GetLength();
    WriteU16(0);
    m_act.nPushValueStart = m_pCur->GetLength();
    WriteBytes(last.data(), last.size());
    if (last.size() > kMaxActionLength)
    {
        m_bActionOverflow = true;
    }
}

void CSwf::ClosePushValue()
{
    if (m_nVersion < 5)
    {
        EndAction(); // SWF 4: every value has a Push of its own
    }
}

int CSwf::PushString(const QString& str)
{
    if (!m_bActive)
    {
        return 0;
    }
    if (m_nVersion < 5)
    {
        const int n = OpenPushValue(0);
        WriteString(str);
        ClosePushValue();
        return n;
    }
    const int nIndex = AddToCurrentConstantPool(str);
    if (nIndex < 0)
    {
        // The block's constant pool is full: the text goes into the Push itself.
        const int n = OpenPushValue(0);
        WriteString(str);
        SplitOverlongPush();
        return n;
    }
    const int n = OpenPushValue(nIndex <= 255 ? 8 : 9);
    if (nIndex <= 255)
    {
        WriteU8(uint32_t(nIndex));
    }
    else
    {
        WriteU16(uint32_t(nIndex));
    }
    return n;
}

int CSwf::PushFloat(float f)
{
    if (!m_bActive)
    {
        return 0;
    }
    const int n = OpenPushValue(1);
    WriteFloat(f);
    ClosePushValue();
    return n;
}

int CSwf::PushDouble(double d)
{
    if (!m_bActive)
    {
        return 0;
    }
    if (m_nVersion < 5)
    {
        // SWF 4 has no doubles: short texts that a float holds exactly go as floats, others as text.
        const QString strText = NumberToString(d);
        if (double(float(d)) == d && strText.size() >= 4 && strText.size() <= 8)
        {
            return PushFloat(float(d));
        }
        return PushString(strText);
    }
    const int n = OpenPushValue(6);
    WriteDouble(d);
    return n;
}

int CSwf::PushInteger(int32_t nValue)
{
    if (!m_bActive)
    {
        return 0;
    }
    if (m_nVersion < 5)
    {
        const QString strText = IntToString(nValue);
        if (strText.size() >= 4 && strText.size() <= 6)
        {
            return PushDouble(nValue);
        }
        return PushString(strText);
    }
    const int n = OpenPushValue(7);
    WriteU32(uint32_t(nValue));
    return n;
}

int CSwf::PushBoolean(bool b)
{
    if (!m_bActive)
    {
        return 0;
    }
    if (m_nVersion < 5)
    {
        return PushInteger(b ? 1 : 0);
    }
    const int n = OpenPushValue(5);
    WriteU8(b ? 1 : 0);
    return n;
}

int CSwf::PushNull()
{
    if (!m_bActive)
    {
        return 0;
    }
    return m_nVersion < 5 ? PushString(QString()) : OpenPushValue(2);
}

int CSwf::PushUndefined()
{
    if (!m_bActive)
    {
        return 0;
    }
    return m_nVersion < 5 ? PushString(QString()) : OpenPushValue(3);
}

int CSwf::PushRegister(int nRegister)
{
    if (!m_bActive)
    {
        return 0;
    }
    if (m_nVersion < 5)
    {
        return EmitGetVariablePath(TempRegisterName(nRegister), QStringLiteral("_level0"));
    }
    const int n = OpenPushValue(4);
    WriteU8(uint32_t(nRegister));
    return n;
}

int CSwf::PushIntegerAsFloat(int32_t nValue)
{
    if (!m_bActive)
    {
        return 0;
    }
    PushFloat(float(nValue));
    return 1;
}

int CSwf::PushTargetAndProperty(const QString& strTarget, int nIndex)
{
    const int n = PushString(ToSlashTargetPath(strTarget));
    return n + PushIntegerAsFloat(nIndex);
}

// ---- Registers ----

int CSwf::EmitStoreRegister(int nRegister)
{
    if (!m_bActive)
    {
        return 0;
    }
    if (m_nVersion < 5)
    {
        const int n = EmitSetVariableFor(TempRegisterName(nRegister), QStringLiteral("_level0"));
        return n + PushRegister(nRegister);
    }
    return EmitActionWithByte(ACTION_STORE_REGISTER, uint32_t(nRegister));
}

int CSwf::EmitStoreRegisterPop(int nRegister)
{
    if (!m_bActive)
    {
        return 0;
    }
    if (m_nVersion < 5)
    {
        return EmitSetVariableFor(TempRegisterName(nRegister), QStringLiteral("_level0"));
    }
    const int n = EmitStoreRegister(nRegister);
    return n + EmitPop();
}

// ---- Conversions emulated for SWF 4 ----

int CSwf::EmitIncrement()
{
    if (m_nVersion >= 5)
    {
        return EmitSimpleAction(ACTION_INCREMENT);
    }
    const int n = PushInteger(1);
    return n + EmitAdd();
}

int CSwf::EmitDecrement()
{
    if (m_nVersion >= 5)
    {
        return EmitSimpleAction(ACTION_DECREMENT);
    }
    const int n = PushInteger(1);
    return n + EmitSubtract();
}

int CSwf::EmitToNumber()
{
    if (m_nVersion >= 5)
    {
        return EmitSimpleAction(ACTION_TO_NUMBER);
    }
    const int n = PushInteger(0);
    return n + EmitAdd();
}

int CSwf::EmitToString()
{
    if (m_nVersion >= 5)
    {
        return EmitSimpleAction(ACTION_TO_STRING);
    }
    const int n = PushString(QString());
    return n + EmitStringAdd();
}

int CSwf::EmitToBoolean()
{
    const int n = EmitNot();
    return n + EmitNot();
}

// ---- Calls and objects ----

int CSwf::EmitCallFrame(int32_t nFrame)
{
    const int n = PushInteger(nFrame);
    return n + EmitCall();
}

int CSwf::EmitCallLabel(const QString& strTarget, int nNumber)
{
    const QString strTargetSlash = ToSlashTargetPath(strTarget);
    const QString strLabel = strTargetSlash.isEmpty() ? QString::number(nNumber)
                                                      : strTargetSlash + u':' + QString::number(nNumber);
    const int n = PushString(strLabel);
    return n + EmitCall();
}

int CSwf::EmitCallMethodOn(int nArgs, const QString& strObject, const QString& strMethod)
{
    int n = PushInteger(nArgs);
    n += PushObjectValue(strObject);
    n += PushString(strMethod);
    return n + EmitCallMethod();
}

int CSwf::EmitCallFunctionNamed(int nArgs, const QString& strName)
{
    int n = PushInteger(nArgs);
    n += PushString(ResolveVariablePath(QString(), strName, true));
    return n + EmitCallFunction();
}

int CSwf::EmitNewObjectNamed(const QString& strClass)
{
    int n = PushInteger(0);
    n += PushString(strClass);
    return n + EmitNewObject();
}

int CSwf::PushLocalName(const QString& strName)
{
    return PushString(ResolveVariablePath(QString(), strName, true));
}

int CSwf::EmitDefineLocalFor(const QString& /*strName*/)
{
    return EmitDefineLocal();
}

int CSwf::PushDefaultVariablePath(const QString& strName)
{
    return PushMemberReference(QString(), strName);
}

int CSwf::EmitStartDragSelf(bool bLockCenter)
{
    int n = PushBoolean(false); // no constraint rectangle
    n += PushBoolean(bLockCenter);
    n += PushString(QString()); // the own timeline
    return n + EmitStartDrag();
}

int CSwf::EmitStartDragTarget(const QString& strTarget, bool bLockCenter)
{
    int n = PushBoolean(false);
    n += PushBoolean(bLockCenter);
    n += PushTargetPath(strTarget, false);
    return n + EmitStartDrag();
}

int CSwf::EmitRandom(int32_t nRange)
{
    const int n = PushInteger(nRange);
    return n + EmitRandomNumber();
}

int CSwf::EmitRandomFraction()
{
    int n = EmitRandom(100000);
    n += PushInteger(100000);
    return n + EmitDivide();
}

int CSwf::EmitRandomFractionInclusive()
{
    int n = EmitRandom(100001);
    n += PushInteger(100000);
    return n + EmitDivide();
}

// ---- Properties ----

bool CSwf::IsPropertyFixApplied(int nIndex) const
{
    return m_nVersion < 5 && m_bPropertyFix && (nIndex == 2 || nIndex == 3 || nIndex == 10);
}

namespace
{
// The "/_prp" support clip's frame numbers for reading and writing _xscale, _yscale and _rotation.
int PropertyFixFrame(int nIndex, bool bWrite)
{
    const int nBase = bWrite ? 5 : 2;
    return nBase + (nIndex == 2 ? 0 : (nIndex == 3 ? 1 : 2));
}
} // namespace

int CSwf::EmitReadProperty(const QString& /*strTarget*/, int nIndex)
{
    if (IsPropertyFixApplied(nIndex))
    {
        return EmitCallLabel(QStringLiteral("/_prp"), PropertyFixFrame(nIndex, false));
    }
    return EmitGetProperty();
}

int CSwf::EmitGetPropertyOf(const QString& strTarget, int nIndex)
{
    // With the fix the support clip reads the target's _target, not the property itself.
    if (IsPropertyFixApplied(nIndex))
    {
        return EmitReadPropertyOf(strTarget, 11);
    }
    return PushTargetAndProperty(strTarget, nIndex);
}

int CSwf::EmitReadPropertyOf(const QString& strTarget, int nIndex)
{
    const int n = EmitGetPropertyOf(strTarget, nIndex);
    return n + EmitReadProperty(strTarget, nIndex);
}

int CSwf::PushPropertyOperands(const QString& strTarget, int nIndex)
{
    if (IsPropertyFixApplied(nIndex))
    {
        return PushVariablePathDefault(GetSwfPropertyName(nIndex));
    }
    return PushTargetAndProperty(strTarget, nIndex);
}

int CSwf::EmitWriteProperty(const QString& strTarget, int nIndex)
{
    if (IsPropertyFixApplied(nIndex))
    {
        const int n = EmitReadPropertyOf(strTarget, 11);
        return n + EmitCallLabel(QStringLiteral("/_prp"), PropertyFixFrame(nIndex, true));
    }
    return EmitSetProperty();
}

// ---- Branches ----

uint32_t CSwf::MarkLabel()
{
    FlushPendingActions();
    return GetBytePosition();
}

uint32_t CSwf::EmitBranchAction(uint8_t nCode)
{
    if (!m_bActive)
    {
        return 0;
    }
    BeginAction(nCode);
    const uint32_t nField = GetBytePosition();
    WriteU16(0);
    EndAction();
    return nField;
}

void CSwf::PatchBranchOffset(uint32_t nTarget, uint32_t nOffsetField)
{
    if (!m_bActive)
    {
        return;
    }
    if (m_act.bTargetPending)
    {
        m_act.bTargetPending = false;
        EmitSetTarget2();
    }
    const int64_t nOffset = int64_t(nTarget) - int64_t(nOffsetField) - 2;
    if (nOffset < -32768 || nOffset > 32767)
    {
        m_bActionOverflow = true;
    }
    PatchU16At(nOffsetField, uint32_t(nOffset) & 0xFFFF);
}

void CSwf::ResolveBranchHere(uint32_t nOffsetField)
{
    if (!m_bActive)
    {
        return;
    }
    FlushPendingActions();
    PatchBranchOffset(GetBytePosition(), nOffsetField);
}

void CSwf::ResolveBranchesHere(const std::vector<uint32_t>& aFields)
{
    for (uint32_t nField : aFields)
    {
        ResolveBranchHere(nField);
    }
}

int CSwf::EmitJumpForwardInto(std::vector<uint32_t>& aList)
{
    if (!m_bActive)
    {
        return 0;
    }
    aList.push_back(EmitJumpForward());
    return 1;
}

int CSwf::EmitIfForwardInto(std::vector<uint32_t>& aList)
{
    if (!m_bActive)
    {
        return 0;
    }
    aList.push_back(EmitIfForward());
    return 1;
}

int CSwf::EmitElse(uint32_t& nPendingIf)
{
    if (!m_bActive)
    {
        return 0;
    }
    const uint32_t nJump = EmitJumpForward();
    ResolveBranchHere(nPendingIf);
    nPendingIf = nJump;
    return 1;
}

int CSwf::EmitBranchIfTrueOrPop()
{
    if (m_act.branchList)
    {
        return EmitIfForwardInto(*m_act.branchList);
    }
    return EmitPop();
}

int CSwf::EmitElseInScope()
{
    if (!m_bActive || !m_act.branchList || m_act.branchList->empty())
    {
        return 0;
    }
    const uint32_t nTaken = m_act.branchList->back();
    m_act.branchList->pop_back();
    EmitJumpForwardInto(*m_act.branchList);
    ResolveBranchHere(nTaken);
    return 0;
}

void CSwf::CloseBranchScope()
{
    if (m_act.branchList)
    {
        ResolveBranchesHere(*m_act.branchList);
    }
    CloseBranchScopeList();
}

// ---- Loops ----

void CSwf::BeginLoop()
{
    OpenLoopBreakList();
    PushLoopStart();
    m_act.nLoopStart = MarkLabel();
}

int CSwf::EmitBreak()
{
    return m_act.breakList ? EmitJumpForwardInto(*m_act.breakList) : 0;
}

int CSwf::EmitBreakIfTrueOrPop()
{
    return m_act.breakList ? EmitIfForwardInto(*m_act.breakList) : EmitPop();
}

int CSwf::EmitContinue()
{
    if (!m_bActive || m_act.nLoopStart < 0)
    {
        return 0;
    }
    const uint32_t nField = EmitJumpForward();
    PatchBranchOffset(uint32_t(m_act.nLoopStart), nField);
    return 1;
}

void CSwf::CloseLoopScope()
{
    if (m_act.breakList)
    {
        ResolveBranchesHere(*m_act.breakList);
    }
    CloseLoopBreakList();
}

// ---- Functions, with and try ----

int CSwf::EmitDefineFunction(const QString& strName, const std::vector<QString>& aParameters,
                             uint32_t& nSizeField)
{
    if (!m_bActive)
    {
        return 0;
    }
    SaveLoopState();
    const int n = BeginAction(ACTION_DEFINE_FUNCTION);
    WriteString(strName);
    WriteU16(uint32_t(aParameters.size()));
    for (const QString& strParameter : aParameters)
    {
        WriteString(strParameter);
    }
    nSizeField = GetBytePosition();
    WriteU16(0);
    EndAction();
    // The body runs in a SetTarget context of its own: the own timeline below, "?" above it.
    m_act.aSavedTargetSet.push_back(m_act.bTargetSet);
    PushWantedTarget();
    SetCurrentTarget(QString());
    SetWantedTarget(QString());
    PushWantedTarget();
    SetTargetUnknown();
    SetWantedTargetUnknown();
    m_act.bTargetSet = true;
    return n;
}

void CSwf::EndFunctionBody(uint32_t nSizeField)
{
    if (!m_bActive)
    {
        return;
    }
    FlushPendingActions();
    PatchCodeSize(nSizeField);
    DropWantedLevel();
    DropWantedLevel();
    if (!m_act.aSavedTargetSet.empty())
    {
        m_act.bTargetSet = m_act.aSavedTargetSet.back();
        m_act.aSavedTargetSet.pop_back();
    }
    RestoreLoopState();
}

void CSwf::PatchCodeSize(uint32_t nSizeField)
{
    const uint32_t nSize = GetBytePosition() - nSizeField - 2;
    if (nSize > 0xFFFF)
    {
        m_bActionOverflow = true;
    }
    PatchU16At(nSizeField, nSize);
}

int CSwf::EmitWith(uint32_t& nSizeField)
{
    if (!m_bActive)
    {
        return 0;
    }
    SaveLoopState();
    nSizeField = EmitBranchAction(ACTION_WITH);
    return 1;
}

void CSwf::EndWithBody(uint32_t nSizeField)
{
    if (!m_bActive)
    {
        return;
    }
    FlushPendingActions();
    PatchCodeSize(nSizeField);
    RestoreLoopState();
}

int CSwf::EmitTry(int nCatchRegister, const QString& strCatchName, bool bHasCatch, bool bHasFinally,
                  SSwfTryFields& fields)
{
    if (!m_bActive)
    {
        return 0;
    }
    const int n = BeginAction(ACTION_TRY);
    WriteU8((nCatchRegister >= 0 ? 4 : 0) | (bHasFinally ? 2 : 0) | (bHasCatch ? 1 : 0));
    fields.nTrySizeField = GetBytePosition();
    WriteU16(0);
    fields.nCatchSizeField = GetBytePosition();
    WriteU16(0);
    fields.nFinallySizeField = GetBytePosition();
    WriteU16(0);
    if (nCatchRegister >= 0)
    {
        WriteU8(uint32_t(nCatchRegister));
    }
    else
    {
        WriteString(strCatchName);
    }
    EndAction();
    fields.nBodyStart = GetBytePosition();
    return n;
}

int CSwf::EmitTryExitJump(bool bHasCatch)
{
    if (!m_bActive || !bHasCatch)
    {
        return 0;
    }
    if (m_act.aTryExitLists.empty())
    {
        m_act.aTryExitLists.emplace_back();
    }
    return EmitJumpForwardInto(m_act.aTryExitLists.back());
}

int CSwf::EndTryBlock(uint32_t& nBlockStart, uint32_t nSizeField, bool bHasCatch)
{
    const int n = EmitTryExitJump(bHasCatch);
    PatchBlockSize(nBlockStart, nSizeField);
    return n;
}

int CSwf::BeginCatchRegisterStore(int nRegister, int64_t nPendingBranch)
{
    if (nPendingBranch >= 0)
    {
        ResolveBranchHere(uint32_t(nPendingBranch));
    }
    return PushTempVariablePath(nRegister);
}

int CSwf::BeginCatchBlock(const QString& strCatchName, int nCatchRegister, int64_t nPendingBranch)
{
    if (nPendingBranch >= 0)
    {
        ResolveBranchHere(uint32_t(nPendingBranch));
    }
    if (nCatchRegister < 0)
    {
        return 0;
    }
    int n = PushLocalName(strCatchName);
    n += PushRegister(nCatchRegister);
    return n + EmitDefineLocal();
}

void CSwf::EndTryStatement(uint32_t& nBlockStart, uint32_t nSizeField, int64_t nPendingBranch)
{
    if (nPendingBranch >= 0)
    {
        ResolveBranchHere(uint32_t(nPendingBranch));
    }
    if (!m_act.aTryExitLists.empty())
    {
        ResolveBranchesHere(m_act.aTryExitLists.back());
        m_act.aTryExitLists.pop_back();
    }
    PatchBlockSize(nBlockStart, nSizeField);
}
