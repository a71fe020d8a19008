// Comparisons (also compiled as their own negation), && and ||, and the type tests instanceof, is and as.
#include "ScriptCodegen.h"
#include "foundation/ScriptNames.h"

// ---- Comparisons ----

namespace
{
// The comparison's class by what the node says of itself: the reversed classes are those of > and <=
// (and gt, le), the string classes those of the word operators. A dynamic_cast for every comparison
// cost more than compiling its operator; the asserts hold the answers to the dynamic_cast ones.
bool IsStringComparisonClass(const CScript_Comparison& node)
{
    const QString strText = node.OperatorText();
    const bool bString = !strText.isEmpty() && strText[0].isLetter();
    Q_ASSERT(bString == (dynamic_cast<const CScript_StringComparison*>(&node) != nullptr ||
                         dynamic_cast<const CScript_StringComparisonReversed*>(&node) != nullptr));
    return bString;
}

const CScript_ComparisonReversed* AsReversedComparison(const CScript_Comparison& node)
{
    const ScriptComparisonOp op = node.ComparisonOp();
    const auto* pReversed =
        op == CMP_GT || op == CMP_LE ? static_cast<const CScript_ComparisonReversed*>(&node) : nullptr;
    Q_ASSERT(pReversed == dynamic_cast<const CScript_ComparisonReversed*>(&node));
    return pReversed;
}
} // namespace

int CScript_Comparison::Compile(CScriptCompileContext& ctx)
{
    int n = EmitDebugMarker(*this, ctx);
    ctx.valuesLeft = 0;
    if (!IsValid() || ctx.mode != 0)
    {
        return n;
    }
    if (!ctx.wantValue)
    {
        n += operand->CompileStatement(ctx);
        n += second->CompileStatement(ctx);
        ctx.valuesLeft = 0;
        return n;
    }
    CSwf& swf = Out(ctx);
    // A test against undefined must not trigger the debug handler's name resolution.
    const bool bUndefined = second->IsUndefinedLiteral() || operand->IsUndefinedLiteral();
    if (bUndefined)
    {
        swf.EnterDebugResolve();
    }
    const auto* pReversed = AsReversedComparison(*this);
    if (pReversed != nullptr && pReversed->SwapsOperands(&ctx))
    {
        n += second->CompileValue(ctx);
        n += operand->CompileValue(ctx);
    }
    else
    {
        n += operand->CompileValue(ctx);
        n += second->CompileValue(ctx);
    }
    n += EmitOperator(ctx);
    if (bUndefined)
    {
        swf.LeaveDebugResolve();
    }
    ctx.valuesLeft = 1;
    return n;
}

int CScript_Comparison::CompileNegatable(CScriptCompileContext& ctx)
{
    negated = !negated;
    const int n = CompileValue(ctx);
    negated = !negated;
    return n;
}

int CScript_Comparison::EmitOperator(CScriptCompileContext& ctx)
{
    CSwf& swf = Out(ctx);
    const ScriptComparisonOp op = ComparisonOp();
    const bool bStringClass = IsStringComparisonClass(*this);
    const bool bStrict = OperatorText().size() == 3;
    const bool bStrings = ComparesAsStrings(&ctx);
    const bool bNumbers = ComparesAsNumbers(&ctx);
    const auto* pReversed = AsReversedComparison(*this);
    const bool bSwapped = pReversed != nullptr && pReversed->SwapsOperands(&ctx);
    const bool bInverted = op == CMP_NE || op == CMP_GE || op == CMP_LE;
    int n = 0;
    if (op == CMP_EQ || op == CMP_NE)
    {
        if (bStringClass)
        {
            n += swf.EmitStringEquals();
        }
        else if (bStrict && SwfVersionOf(ctx) >= 6)
        {
            n += swf.EmitStrictEquals();
        }
        else
        {
            n += bStrings ? swf.EmitStringEquals() : (bNumbers ? swf.EmitEquals() : swf.EmitEquals2());
        }
    }
    else if (op == CMP_LT || op == CMP_GE || bSwapped)
    {
        n += bStringClass || bStrings ? swf.EmitStringLess() : (bNumbers ? swf.EmitLess() : swf.EmitLess2());
    }
    else
    {
        n += bStringClass || bStrings ? swf.EmitStringGreater() : swf.EmitGreater();
    }
    if (negated != bInverted)
    {
        n += swf.EmitNot();
    }
    ctx.valuesLeft = 1;
    return n;
}

// ---- && and || ----

namespace
{
// SWF 5 and later: a, Dup, [Not], If L, Pop, b, L. bNotFirst: leave when a is false (&&).
int ShortCircuit5(CScriptCompileContext& ctx, const CScriptHandle& a, const CScriptHandle& b, bool bNotFirst,
                  bool bNegated)
{
    CSwf& swf = Out(ctx);
    int n = bNegated ? a->CompileValueNegated(ctx) : a->CompileValue(ctx);
    n += swf.EmitPushDuplicate();
    if (bNotFirst)
    {
        n += swf.EmitNot();
    }
    uint32_t nField = 0;
    n += IfForward(ctx, nField);
    n += swf.EmitPop();
    n += bNegated ? b->CompileValueNegated(ctx) : b->CompileValue(ctx);
    swf.ResolveBranchHere(nField);
    return n;
}

// SWF 4 has no PushDuplicate. &&: a, If L1, Push false, Jump L2, L1, b, L2. ||: a, If L1, b, Jump L2,
// L1, Push true, L2.
int ShortCircuit4(CScriptCompileContext& ctx, const CScriptHandle& a, const CScriptHandle& b, bool bAnd,
                  bool bNegated)
{
    CSwf& swf = Out(ctx);
    int n = bNegated ? a->CompileValueNegated(ctx) : a->CompileValue(ctx);
    uint32_t nPending = 0;
    n += IfForward(ctx, nPending);
    if (bAnd)
    {
        n += swf.PushBoolean(false);
        n += swf.EmitElse(nPending);
        n += bNegated ? b->CompileValueNegated(ctx) : b->CompileValue(ctx);
    }
    else
    {
        n += bNegated ? b->CompileValueNegated(ctx) : b->CompileValue(ctx);
        n += swf.EmitElse(nPending);
        n += swf.PushBoolean(true);
    }
    swf.ResolveBranchHere(nPending);
    return n;
}

// bAnd: the operator is && (as written). bNegated: compile the negation (De Morgan: !a || !b).
int CompileLogical(CScript_Logical& node, CScriptCompileContext& ctx, bool bAnd, bool bNegated)
{
    int n = EmitDebugMarker(node, ctx);
    ctx.valuesLeft = 0;
    if (!node.IsValid() || ctx.mode != 0)
    {
        return n;
    }
    if (!ctx.wantValue)
    {
        n += node.operand->CompileStatement(ctx);
        n += node.second->CompileStatement(ctx);
        ctx.valuesLeft = 0;
        return n;
    }
    const bool bEffectiveAnd = bAnd != bNegated;
    if (IsSwf4(ctx))
    {
        n += ShortCircuit4(ctx, node.operand, node.second, bEffectiveAnd, bNegated);
    }
    else
    {
        n += ShortCircuit5(ctx, node.operand, node.second, bEffectiveAnd, bNegated);
    }
    ctx.valuesLeft = 1;
    return n;
}
} // namespace

int CScript_And::Compile(CScriptCompileContext& ctx)
{
    return CompileLogical(*this, ctx, true, false);
}

int CScript_And::CompileNegatable(CScriptCompileContext& ctx)
{
    return CompileLogical(*this, ctx, true, true);
}

int CScript_Or::Compile(CScriptCompileContext& ctx)
{
    return CompileLogical(*this, ctx, false, false);
}

int CScript_Or::CompileNegatable(CScriptCompileContext& ctx)
{
    return CompileLogical(*this, ctx, false, true);
}

// ---- Type tests ----

namespace
{
QString TypeNameOf(const CScriptCompileContext& ctx, const CScriptHandle& type)
{
    return type.Get() != nullptr ? SlashPathToDotPath(type->GetTargetPath(&ctx), false) : QString();
}

// SWF 5 has no InstanceOf: walk v's __proto__ chain looking for the constructor's prototype.
int EmitPrototypeWalk(CScriptCompileContext& ctx, const CScriptHandle& type)
{
    CSwf& swf = Out(ctx);
    int n = swf.EmitStoreRegisterPop(0);
    n += swf.PushBoolean(false);
    n += swf.PushTempVariablePath(1);
    n += type->CompileValue(ctx);
    n += swf.PushString(QStringLiteral("prototype"));
    n += swf.EmitGetMember();
    n += swf.EmitStoreRegisterPop(1);
    swf.BeginLoop();
    n += swf.PushTempVariablePath(0);
    n += swf.PushRegister(0);
    n += swf.PushString(QStringLiteral("__proto__"));
    n += swf.EmitGetMember();
    n += swf.EmitStoreRegister(0);
    n += swf.PushNull();
    n += swf.EmitEquals2();
    n += swf.EmitBreakIfTrueOrPop();
    swf.OpenBranchScope();
    n += swf.PushRegister(0);
    n += swf.PushRegister(1);
    n += swf.EmitEquals2();
    n += swf.EmitNotThenBranch();
    n += swf.EmitPop();
    n += swf.PushBoolean(true);
    n += swf.EmitBreak();
    swf.CloseBranchScope();
    n += swf.EndLoop();
    return n;
}
} // namespace

int CScript_Instanceof::Compile(CScriptCompileContext& ctx)
{
    int n = EmitDebugMarker(*this, ctx);
    ctx.valuesLeft = 0;
    if (!IsValid() || ctx.mode != 0)
    {
        return n;
    }
    CSwf& swf = Out(ctx);
    if (IsSwf4(ctx))
    {
        n += swf.PushTempVariablePath(0);
        n += operand->CompileValue(ctx);
        n += swf.EmitStoreRegisterPop(0);
    }
    else
    {
        swf.EnterDebugResolve();
        n += operand->CompileValue(ctx);
        swf.LeaveDebugResolve();
    }
    n += CompileTypeTest(ctx);
    ctx.valuesLeft = 1;
    return n;
}

int CScript_Instanceof::CompileTypeTest(CScriptCompileContext& ctx)
{
    CSwf& swf = Out(ctx);
    const int nVersion = SwfVersionOf(ctx);
    int n = 0;
    if (nVersion >= 6)
    {
        n += second->CompileValue(ctx);
        n += swf.EmitInstanceOf();
    }
    else if (nVersion == 5)
    {
        n += EmitPrototypeWalk(ctx, second);
    }
    else
    {
        const QString strType = TypeNameOf(ctx, second);
        if (SameName(ctx, strType, "Object") || SameName(ctx, strType, "MovieClip"))
        {
            n += swf.PushRegister(0);
            n += swf.PushString(QString());
            n += swf.EmitStringEquals();
            n += swf.EmitNot();
        }
        else
        {
            n += swf.PushBoolean(false);
        }
    }
    ctx.valuesLeft = 1;
    return n;
}

namespace
{
int TypeOfEquals(CSwf& swf, const char* pszType)
{
    int n = swf.EmitTypeOf();
    n += swf.PushString(QLatin1String(pszType));
    return n + swf.EmitEquals2();
}

// The is test of the value on the stack (SWF 4: in register 0), leaving a boolean.
int EmitIsTest(CScript_Instanceof& node, CScriptCompileContext& ctx)
{
    CSwf& swf = Out(ctx);
    const QString strType = TypeNameOf(ctx, node.second);
    const bool bSwf4 = IsSwf4(ctx);
    int n = 0;
    if (SameName(ctx, strType, "Object"))
    {
        if (bSwf4)
        {
            return swf.PushBoolean(true);
        }
        n += swf.EmitPushDuplicate();
        n += swf.PushNull();
        n += swf.EmitEquals2();
        n += swf.EmitStackSwap();
        n += swf.PushUndefined();
        n += swf.EmitEquals2();
        n += swf.EmitOr();
        return n + swf.EmitNot();
    }
    if (SameName(ctx, strType, "Null") || SameName(ctx, strType, "void"))
    {
        const bool bNull = SameName(ctx, strType, "Null");
        if (bSwf4)
        {
            // Null and undefined both reach SWF 4 as the empty string.
            n += swf.PushRegister(0);
            n += swf.PushString(QString());
            return n + swf.EmitStringEquals();
        }
        n += bNull ? swf.PushNull() : swf.PushUndefined();
        return n + swf.EmitEquals2();
    }
    if (IsNumericTypeName(strType))
    {
        if (!bSwf4)
        {
            return TypeOfEquals(swf, "number");
        }
        n += swf.PushRegister(0);
        n += swf.PushRegister(0);
        n += swf.PushInteger(0);
        n += swf.EmitAdd();
        return n + swf.EmitStringEquals();
    }
    if (SameName(ctx, strType, "Boolean"))
    {
        if (!bSwf4)
        {
            return TypeOfEquals(swf, "boolean");
        }
        n += swf.PushRegister(0);
        n += swf.PushRegister(0);
        n += swf.EmitNot();
        n += swf.EmitNot();
        return n + swf.EmitStringEquals();
    }
    if (SameName(ctx, strType, "String"))
    {
        return bSwf4 ? swf.PushBoolean(true) : TypeOfEquals(swf, "string");
    }
    return node.CScript_Instanceof::CompileTypeTest(ctx);
}
} // namespace

int CScript_Is::CompileTypeTest(CScriptCompileContext& ctx)
{
    CSwf& swf = Out(ctx);
    swf.EnterDebugResolve();
    const int n = EmitIsTest(*this, ctx);
    swf.LeaveDebugResolve();
    ctx.valuesLeft = 1;
    return n;
}

int CScript_As::CompileTypeTest(CScriptCompileContext& ctx)
{
    CSwf& swf = Out(ctx);
    int n = 0;
    if (!IsSwf4(ctx))
    {
        n += swf.EmitPushDuplicate();
        swf.OpenBranchScope();
        n += CScript_Is::CompileTypeTest(ctx);
        n += swf.EmitBranchIfTrueOrPop();
        n += swf.EmitPop();
        n += swf.PushNull();
        swf.CloseBranchScope();
    }
    else
    {
        swf.OpenBranchScope();
        n += CScript_Is::CompileTypeTest(ctx);
        n += swf.EmitBranchIfTrueOrPop();
        n += swf.PushNull();
        n += swf.EmitElseInScope();
        n += swf.PushRegister(0);
        swf.CloseBranchScope();
    }
    ctx.valuesLeft = 1;
    return n;
}
