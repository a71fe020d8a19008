// CSwf: runtime support sequences: trace output the preview can collect, target paths joined at run
// time, typed values, typed catch clauses, class inheritance before SWF 7 and property shortcuts.
#include "authoring/runtime/KVValue.h"
#include "foundation/ScriptNames.h"
#include "swf/writer/Swf.h"
#include "swf/writer/SwfServices.h"

namespace
{
const QString kTraceVariable = QStringLiteral("SWFVGetVar");
const QString kLevel0 = QStringLiteral("_level0");
} // namespace

// ---- Trace support ----

int CSwf::PushTraceDestination()
{
    if (!m_bActive || !IsTraceAllowed() || m_nVersion >= 5)
    {
        return 0;
    }
    const int n = PushVariablePath(kTraceVariable, kLevel0);
    return n + PushTempVariablePath(0);
}

int CSwf::EmitTraceCall()
{
    if (!m_bActive)
    {
        return 0;
    }
    if (!IsTraceAllowed())
    {
        return EmitPop();
    }
    if (m_nVersion >= 5)
    {
        const int n = EmitCallFunctionNamed(1, QStringLiteral("trace"));
        return n + EmitPop();
    }
    // SWF 4: trace natively, then append the text and the marker "_S-X#4" to _level0:SWFVGetVar, where
    // the stage window collects SWF 4 trace output. The destination paths are on the stack below the
    // value (PushTraceDestination).
    int n = EmitStoreRegisterPop(0);
    n += PushRegister(0);
    n += EmitTrace();
    n += PushTempVariablePath(0);
    n += PushRegister(0);
    n += PushString(QStringLiteral("_S-X#4"));
    n += EmitStringAdd();
    n += EmitStoreRegisterPop(0);
    n += EmitGetVariablePath(kTraceVariable, kLevel0);
    n += PushRegister(0);
    n += EmitStringAdd();
    return n + EmitSetVariableFor(kTraceVariable, kLevel0);
}

bool CSwf::WantsTraceStart() const
{
    const SSwfServices& services = GetSwfServices();
    return m_bActive && m_nMode == 0 && IsTraceAllowed() && services.pfnIsStageDebugOutputOn != nullptr &&
           services.pfnIsStageDebugOutputOn();
}

// The text is made only when it is emitted: a script compile asks at every statement.
int CSwf::EmitTraceStart(QLatin1String prefix, const QString& strName)
{
    if (!WantsTraceStart())
    {
        return 0;
    }
    const bool bTargetPending = m_act.bTargetPending;
    m_act.bTargetPending = false;
    int n = PushTraceDestination();
    n += PushString(prefix + strName);
    n += EmitTraceCall();
    EndAction();
    m_act.bTargetPending = bTargetPending;
    return n;
}

int CSwf::EmitTraceScriptStart(const QString& strScriptName)
{
    return EmitTraceStart(QLatin1String("TraceScript:"), strScriptName);
}

int CSwf::EmitTraceEventStart(const QString& strEventName)
{
    return EmitTraceStart(QLatin1String("TraceScriptEvent:"), strEventName);
}

int CSwf::EmitTraceChannelInit()
{
    if (!m_bActive || m_nMode != 0 || !m_strOutputPath.isEmpty() || m_nVersion < 6)
    {
        return 0;
    }
    // if (_level0.SWFVGetVar == undefined) { _level0.SWFVGetVar = ""; ASSetPropFlags(_level0, "SWFVGetVar",
    // 3); }
    OpenBranchScope();
    int n = EmitGetMemberOrVariable(kLevel0, kTraceVariable);
    n += PushUndefined();
    n += EmitEquals2();
    n += EmitNot();
    n += EmitBranchIfTrueOrPop();
    n += BeginStoreMember(kLevel0, kTraceVariable);
    n += PushString(QString());
    n += EmitSetMemberOrVariable(kLevel0, kTraceVariable);
    n += PushInteger(3);
    n += PushString(kTraceVariable);
    n += PushVariableValue(kLevel0);
    n += EmitCallFunctionNamed(3, QStringLiteral("ASSetPropFlags"));
    n += EmitPop();
    CloseBranchScope();
    return n;
}

// ---- Run-time target paths ----

int CSwf::EmitStringEquality()
{
    return m_nVersion < 5 ? EmitStringEquals() : EmitEquals2();
}

int CSwf::EmitStringJoin()
{
    return m_nVersion < 5 ? EmitStringAdd() : EmitAdd2();
}

int CSwf::EmitRegisterPrefixTest(int nRegister, int nLength, const QString& strCompare)
{
    // MBStringExtract(register, 1, length) == text
    int n = PushRegister(nRegister);
    n += PushInteger(1);
    n += PushInteger(nLength);
    n += EmitMBStringExtract();
    n += PushString(strCompare);
    return n + EmitStringEquality();
}

int CSwf::EmitRegisterIsEmptyTest(int nRegister)
{
    int n = PushRegister(nRegister);
    n += PushString(QString());
    return n + EmitStringEquality();
}

int CSwf::EmitJoinTargetRegisters(int nBaseRegister, int nRelativeRegister, QChar chSeparator)
{
    if (!m_bActive)
    {
        return 0;
    }
    const QString strSeparator(chSeparator);
    std::vector<uint32_t> aRelative;
    std::vector<uint32_t> aEnd;
    int n = EmitRegisterIsEmptyTest(nBaseRegister);
    n += EmitIfForwardInto(aRelative);
    n += EmitRegisterIsEmptyTest(nRelativeRegister);
    const uint32_t nBase = EmitIfForward();
    ++n;
    n += EmitRegisterPrefixTest(nRelativeRegister, 1, strSeparator);
    n += EmitIfForwardInto(aRelative);
    n += EmitRegisterPrefixTest(nRelativeRegister, 6, QStringLiteral("_level"));
    n += EmitIfForwardInto(aRelative);
    n += PushRegister(nBaseRegister);
    n += PushString(strSeparator);
    n += EmitStringJoin();
    n += PushRegister(nRelativeRegister);
    n += EmitStringJoin();
    n += EmitJumpForwardInto(aEnd);
    ResolveBranchHere(nBase);
    n += PushRegister(nBaseRegister);
    n += EmitJumpForwardInto(aEnd);
    ResolveBranchesHere(aRelative);
    n += PushRegister(nRelativeRegister);
    ResolveBranchesHere(aEnd);
    return n;
}

int CSwf::EmitJoinConstantAndRegister(const QString& strBase, int nRelativeRegister, QChar chSeparator)
{
    if (!m_bActive)
    {
        return 0;
    }
    if (strBase.isEmpty())
    {
        return PushRegister(nRelativeRegister);
    }
    QString strRoot;
    if (strBase.startsWith(QLatin1String("_level")))
    {
        strRoot = strBase.left(strBase.indexOf(chSeparator));
    }
    const QString strSeparator(chSeparator);
    std::vector<uint32_t> aEnd;
    int n = EmitRegisterIsEmptyTest(nRelativeRegister);
    const uint32_t nEmpty = EmitIfForward();
    ++n;
    n += EmitRegisterPrefixTest(nRelativeRegister, 1, strSeparator);
    const uint32_t nAbsolute = EmitIfForward();
    ++n;
    n += PushString(strBase.endsWith(chSeparator) ? strBase : strBase + chSeparator);
    n += PushRegister(nRelativeRegister);
    n += EmitStringJoin();
    n += EmitJumpForwardInto(aEnd);
    ResolveBranchHere(nAbsolute);
    if (strRoot.isEmpty())
    {
        n += PushRegister(nRelativeRegister);
    }
    else
    {
        n += PushString(strRoot);
        n += PushRegister(nRelativeRegister);
        n += EmitStringJoin();
    }
    n += EmitJumpForwardInto(aEnd);
    ResolveBranchHere(nEmpty);
    n += PushString(chSeparator == u'/' ? ToSlashTargetPath(strRoot) : ToDotTargetPath(strRoot));
    ResolveBranchesHere(aEnd);
    return n;
}

int CSwf::EmitJoinRegisterAndConstant(int nBaseRegister, const QString& strRelative, QChar chSeparator)
{
    if (!m_bActive)
    {
        return 0;
    }
    if (strRelative.isEmpty())
    {
        return PushRegister(nBaseRegister);
    }
    const QString strSeparator(chSeparator);
    std::vector<uint32_t> aEnd;
    int n = EmitRegisterIsEmptyTest(nBaseRegister);
    const uint32_t nEmpty = EmitIfForward();
    ++n;
    if (!strRelative.startsWith(chSeparator))
    {
        // register, a separator unless the register ends with one, the constant
        n += PushRegister(nBaseRegister);
        n += PushRegister(nBaseRegister);
        n += PushRegister(nBaseRegister);
        n += EmitMBStringLength();
        n += PushInteger(1);
        n += EmitMBStringExtract();
        n += PushString(strSeparator);
        n += EmitStringEquality();
        const uint32_t nHasSeparator = EmitIfForward();
        ++n;
        n += PushString(strSeparator);
        n += EmitStringJoin();
        ResolveBranchHere(nHasSeparator);
        n += PushString(strRelative);
        n += EmitStringJoin();
    }
    else
    {
        // An absolute constant follows the register's level, or stands alone.
        n += EmitRegisterPrefixTest(nBaseRegister, 6, QStringLiteral("_level"));
        const uint32_t nLevel = EmitIfForward();
        ++n;
        n += PushString(strRelative);
        n += EmitJumpForwardInto(aEnd);
        ResolveBranchHere(nLevel);
        n += PushRegister(nBaseRegister);
        n += PushString(strRelative);
        n += EmitStringJoin();
    }
    n += EmitJumpForwardInto(aEnd);
    ResolveBranchHere(nEmpty);
    n += PushString(strRelative);
    ResolveBranchesHere(aEnd);
    return n;
}

// ---- Values and small sequences ----

int CSwf::PushScriptValue(const CKVValue& value)
{
    if (!m_bActive)
    {
        return 0;
    }
    if (value.IsBoolean())
    {
        PushBoolean(value.ToBoolean());
    }
    else if (value.IsInteger())
    {
        PushInteger(value.ToInteger());
    }
    else if (value.IsNumber())
    {
        PushDouble(value.ToNumber());
    }
    else if (value.IsUndefined())
    {
        PushUndefined();
    }
    else if (value.IsNull())
    {
        PushNull();
    }
    else
    {
        PushString(value.ToString());
    }
    return 1;
}

int CSwf::EmitNotThenBranch()
{
    const int n = EmitNot();
    return n + EmitBranchIfTrueOrPop();
}

int CSwf::EndLoop()
{
    const int n = EmitContinue();
    CloseLoopScope();
    PopLoopStart();
    return n;
}

int CSwf::PushOwnPropertyValue(int nIndex)
{
    const int n = EmitGetOwnProperty(nIndex);
    return n + EmitReadOwnProperty(nIndex);
}

int CSwf::BeginTypedCatch(const QString& strCatchName, int nCaughtRegister, int nResultRegister,
                          uint32_t& nPendingBranch)
{
    if (!m_bActive)
    {
        return 0;
    }
    // The type is on the stack: cast the caught value to it; null means the clause does not apply.
    int n = PushTempVariablePath(nResultRegister);
    n += PushRegister(nCaughtRegister);
    n += EmitCastOp();
    n += EmitStoreRegister(nResultRegister);
    n += PushNull();
    n += EmitEquals();
    nPendingBranch = EmitIfForward();
    ++n;
    n += PushLocalName(strCatchName);
    n += PushRegister(nResultRegister);
    return n + EmitDefineLocal();
}

int CSwf::EndTypedCatches(int nCaughtRegister, int64_t nPendingBranch)
{
    if (nPendingBranch >= 0)
    {
        ResolveBranchHere(uint32_t(nPendingBranch));
    }
    // A value no clause accepted is thrown again.
    const int n = PushRegister(nCaughtRegister);
    return n + EmitThrow();
}

// ---- Classes ----

int CSwf::EmitExtends(const QString& strClass, const QString& strSuperclass)
{
    if (!m_bActive)
    {
        return 0;
    }
    if (m_nVersion >= 7)
    {
        int n = PushVariableValue(strClass);
        n += PushVariableValue(strSuperclass);
        return n + EmitExtendsAction();
    }
    const QString strPrototype = QStringLiteral("prototype");
    const QString strProto = QStringLiteral("prototype.__proto__");
    const QString strConstructor = QStringLiteral("prototype.__constructor__");
    // class.prototype = new Object();
    int n = BeginStoreMember(strClass, strPrototype);
    n += EmitNewObjectNamed(QStringLiteral("Object"));
    n += EmitSetMemberOrVariable(strClass, strPrototype);
    // class.prototype.__proto__ = superclass.prototype;
    n += BeginStoreMember(strClass, strProto);
    n += EmitGetMemberOrVariable(strSuperclass, strPrototype);
    n += EmitSetMemberOrVariable(strClass, strProto);
    // class.prototype.__constructor__ = superclass;
    n += BeginStoreMember(strClass, strConstructor);
    n += PushVariableValue(strSuperclass);
    return n + EmitSetMemberOrVariable(strClass, strConstructor);
}
