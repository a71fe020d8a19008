// Control flow: if and if-else chains, switch, break, continue, return, throw, try/catch/finally, the
// loops and the conditional operator. Every branch offset is fixed from real output positions.
#include <functional>

#include "ScriptCodegen.h"
#include "script/parser/StringIds.h"
#include "script/parser/eval/ScriptFold.h"

namespace
{
int StatementOf(CScriptCompileContext& ctx, const CScriptHandle& node)
{
    return node.Get() != nullptr ? node->CompileStatement(ctx) : 0;
}

int ValueOf(CScriptCompileContext& ctx, const CScriptHandle& node)
{
    return node.Get() != nullptr ? node->CompileValue(ctx) : 0;
}

// A collection pass over the (value, statement) pairs of an if-else chain or a switch.
int ScanValuesAndStatements(CScriptCompileContext& ctx, const std::vector<CScriptHandle>& aValues,
                            const std::vector<CScriptHandle>& aStatements)
{
    CScanFlagsGuard guard(ctx);
    int n = 0;
    for (size_t i = 0; i < aValues.size(); ++i)
    {
        n += ValueOf(ctx, aValues[i]);
        n += StatementOf(ctx, aStatements[i]);
    }
    return n;
}

// Saves the for-in bookkeeping of the context for the duration of a construct.
class CForInGuard
{
public:
    CForInGuard(CScriptCompileContext& ctx, bool bBreakInForIn, bool bResetOpen)
        : m_ctx(ctx)
        , m_nOpen(ctx.openForIns)
        , m_bBreak(ctx.breakInForIn)
    {
        ctx.breakInForIn = bBreakInForIn;
        if (bResetOpen)
        {
            ctx.openForIns = 0;
        }
    }
    ~CForInGuard()
    {
        m_ctx.openForIns = m_nOpen;
        m_ctx.breakInForIn = m_bBreak;
    }

private:
    CScriptCompileContext& m_ctx;
    int m_nOpen;
    bool m_bBreak;
};
} // namespace

// ---- if and if-else chains ----

int CScript_If::Compile(CScriptCompileContext& ctx)
{
    int n = 0;
    if (!BeginBodyConstructCompile(*this, ctx, second, n))
    {
        return n;
    }
    if (IsConstantNode(ctx, operand))
    {
        if (ScriptTruth(ConstantOf(ctx, operand)))
        {
            n += second->CompileStatement(ctx);
        }
        ctx.valuesLeft = 0;
        return n;
    }
    n += operand->CompileValueNegated(ctx);
    uint32_t nPending = 0;
    n += IfForward(ctx, nPending);
    n += second->CompileStatement(ctx);
    Out(ctx).ResolveBranchHere(nPending);
    ctx.valuesLeft = 0;
    return n;
}

int CScript_IfElse::Compile(CScriptCompileContext& ctx)
{
    int n = 0;
    if (!BeginStatementCompile(*this, ctx, n))
    {
        return n;
    }
    if (ctx.mode != 0)
    {
        n += ScanValuesAndStatements(ctx, conditions, bodies);
        ctx.valuesLeft = 0;
        return n;
    }
    CSwf& swf = Out(ctx);
    std::vector<uint32_t> aEnds;
    for (size_t i = 0; i < conditions.size() && i < bodies.size(); ++i)
    {
        const CScriptHandle& condition = conditions[i];
        if (condition.Get() == nullptr)
        {
            n += StatementOf(ctx, bodies[i]);
            break;
        }
        if (IsConstantNode(ctx, condition))
        {
            if (ScriptTruth(ConstantOf(ctx, condition)))
            {
                n += StatementOf(ctx, bodies[i]);
                break;
            }
            continue;
        }
        n += condition->CompileValueNegated(ctx);
        uint32_t nPending = 0;
        n += IfForward(ctx, nPending);
        n += StatementOf(ctx, bodies[i]);
        n += swf.EmitElse(nPending);
        aEnds.push_back(nPending);
    }
    swf.ResolveBranchesHere(aEnds);
    ctx.valuesLeft = 0;
    return n;
}

// ---- switch ----

int CScript_Switch::Compile(CScriptCompileContext& ctx)
{
    int n = 0;
    if (!BeginStatementCompile(*this, ctx, n))
    {
        return n;
    }
    if (ctx.mode != 0)
    {
        return n + ScanValuesAndStatements(ctx, labels, statements);
    }
    CSwf& swf = Out(ctx);
    CForInGuard forIns(ctx, false, true);
    swf.OpenLoopBreakList();
    n += swf.PushTempVariablePath(0);
    n += operand->CompileValue(ctx);
    n += swf.EmitStoreRegisterPop(0);
    const size_t nEntries = std::min(labels.size(), statements.size());
    std::vector<int64_t> aTargets(nEntries, -1);
    int64_t nDefault = -1;
    for (size_t i = 0; i < nEntries; ++i)
    {
        if (statements[i].Get() != nullptr)
        {
            continue;
        }
        const CScriptHandle& label = labels[i];
        if (label.Get() == nullptr)
        {
            nDefault = int64_t(i);
            continue;
        }
        if (IsConstantNode(ctx, label))
        {
            n += swf.PushRegister(0);
            n += swf.PushScriptValue(ConstantOf(ctx, label));
        }
        else
        {
            // The case value may change register 0: it is stored again from the copy on the stack.
            n += swf.PushTempVariablePath(0);
            n += swf.PushRegister(0);
            n += swf.PushTempVariablePath(1);
            n += label->CompileValue(ctx);
            n += swf.EmitStoreRegisterPop(1);
            n += swf.EmitStoreRegister(0);
            n += swf.PushRegister(1);
        }
        if (!IsSwf4(ctx))
        {
            n += swf.EmitEquals2();
        }
        else
        {
            n += label->GetStaticType(&ctx) == QLatin1String("String") ? swf.EmitStringEquals()
                                                                       : swf.EmitEquals();
        }
        uint32_t nField = 0;
        n += IfForward(ctx, nField);
        aTargets[i] = nField;
    }
    if (nDefault >= 0)
    {
        uint32_t nField = 0;
        n += JumpForward(ctx, nField);
        aTargets[size_t(nDefault)] = nField;
    }
    else
    {
        n += swf.EmitBreak();
    }
    for (size_t i = 0; i < nEntries; ++i)
    {
        if (statements[i].Get() != nullptr)
        {
            n += statements[i]->CompileStatement(ctx);
        }
        else if (aTargets[i] > 0)
        {
            swf.ResolveBranchHere(uint32_t(aTargets[i]));
        }
    }
    swf.CloseLoopScope();
    ctx.valuesLeft = 0;
    return n;
}

// ---- break, continue, return, throw ----

int CScript_Break::Compile(CScriptCompileContext& ctx)
{
    int n = EmitDebugMarker(*this, ctx);
    if (ctx.mode != 0)
    {
        return n;
    }
    if (ctx.breakInForIn)
    {
        n += EmitEnumerationDrain(ctx);
    }
    return n + Out(ctx).EmitBreak();
}

int CScript_Continue::Compile(CScriptCompileContext& ctx)
{
    int n = EmitDebugMarker(*this, ctx);
    return ctx.mode == 0 ? n + Out(ctx).EmitContinue() : n;
}

namespace
{
// return and throw leave the loops around them: each open enumeration is popped first. The count
// stays, so a later return in another branch of the same body drains them as well.
int DrainOpenEnumerations(CScriptCompileContext& ctx)
{
    int n = 0;
    for (int i = 0; i < ctx.openForIns; ++i)
    {
        n += EmitEnumerationDrain(ctx);
    }
    return n;
}
} // namespace

int CScript_Return::Compile(CScriptCompileContext& ctx)
{
    int n = EmitDebugMarker(*this, ctx);
    ctx.valuesLeft = 0;
    if (ctx.mode != 0)
    {
        return n;
    }
    CSwf& swf = Out(ctx);
    n += DrainOpenEnumerations(ctx);
    if (!IsSwf4(ctx))
    {
        n += operand.Get() != nullptr ? operand->CompileValue(ctx) : swf.PushUndefined();
        n += swf.EmitReturn();
        ctx.valuesLeft = 0;
        return n;
    }
    // SWF 4 functions are frames: the result goes to /:_ and the code jumps to the routine's end.
    n += swf.PushVariablePath(QStringLiteral("_"), QStringLiteral("/"));
    n += operand.Get() != nullptr ? operand->CompileValue(ctx) : swf.PushUndefined();
    n += swf.EmitSetVariable();
    uint32_t nField = 0;
    n += JumpForward(ctx, nField);
    if (nField != 0 && ctx.returnJumps != nullptr)
    {
        ctx.returnJumps->push_back(nField);
    }
    ctx.valuesLeft = 0;
    return n;
}

int CScript_Throw::Compile(CScriptCompileContext& ctx)
{
    int n = EmitDebugMarker(*this, ctx);
    ctx.valuesLeft = 0;
    if (!IsValid() || ctx.mode != 0)
    {
        return n;
    }
    n += DrainOpenEnumerations(ctx);
    if (SwfVersionOf(ctx) < 7)
    {
        Refuse(ctx, GetText(), IDS_CODEGEN_SWF7_METHOD);
        return n;
    }
    n += operand->CompileValue(ctx);
    n += Out(ctx).EmitThrow();
    ctx.valuesLeft = 0;
    return n;
}

// ---- try / catch / finally ----

int CScript_Catch::Compile(CScriptCompileContext& ctx)
{
    int n = EmitDebugMarker(*this, ctx);
    if (body.Get() != nullptr)
    {
        n += body->Compile(ctx);
    }
    ctx.valuesLeft = 0;
    return n;
}

namespace
{
QString CatchVariableName(const CScriptHandle& clause)
{
    const auto* pCatch = dynamic_cast<const CScript_Catch*>(clause.Get());
    return pCatch != nullptr && pCatch->variable.Get() != nullptr ? pCatch->variable->GetText() : QString();
}

CScriptHandle CatchCondition(const CScriptHandle& clause)
{
    const auto* pCatch = dynamic_cast<const CScript_Catch*>(clause.Get());
    return pCatch != nullptr ? pCatch->condition : CScriptHandle();
}
} // namespace

int CScript_Try::Compile(CScriptCompileContext& ctx)
{
    int n = EmitDebugMarker(*this, ctx);
    ctx.valuesLeft = 0;
    if (ctx.mode != 0)
    {
        n += StatementOf(ctx, body);
        for (const CScriptHandle& clause : catches)
        {
            n += StatementOf(ctx, clause);
        }
        return n + StatementOf(ctx, finallyBody);
    }
    if (SwfVersionOf(ctx) < 7)
    {
        Refuse(ctx, GetText(), IDS_CODEGEN_SWF7_METHOD);
        return n;
    }
    CSwf& swf = Out(ctx);
    bool bTyped = false;
    bool bUntyped = false;
    for (const CScriptHandle& clause : catches)
    {
        (CatchCondition(clause).Get() != nullptr ? bTyped : bUntyped) = true;
    }
    const bool bHasCatch = !catches.empty();
    const bool bHasFinally = finallyBody.Get() != nullptr;
    const bool bRegister = bTyped || catches.size() != 1;
    const int nCatchRegister = bRegister ? 0 : -1;
    const QString strLastName = bHasCatch ? CatchVariableName(catches.back()) : QString();
    SSwfTryFields fields;
    n += swf.EmitTry(nCatchRegister, strLastName, bHasCatch, bHasFinally, fields);
    uint32_t nBlock = fields.nBodyStart;
    swf.BeginTry();
    n += StatementOf(ctx, body);
    n += swf.FlushPendingActions();
    n += swf.EndTryBlock(nBlock, fields.nTrySizeField, bHasCatch);
    int64_t nPending = -1;
    if (bTyped)
    {
        for (const CScriptHandle& clause : catches)
        {
            const CScriptHandle condition = CatchCondition(clause);
            if (condition.Get() == nullptr)
            {
                continue;
            }
            if (nPending >= 0)
            {
                swf.ResolveBranchHere(uint32_t(nPending));
            }
            n += condition->CompileValue(ctx);
            uint32_t nField = 0;
            n += swf.BeginTypedCatch(CatchVariableName(clause), 0, 1, nField);
            nPending = nField;
            n += clause->CompileStatement(ctx);
            n += swf.EmitTryExitJump(true);
        }
    }
    if (bUntyped)
    {
        for (const CScriptHandle& clause : catches)
        {
            if (CatchCondition(clause).Get() != nullptr)
            {
                continue;
            }
            n += swf.BeginCatchBlock(CatchVariableName(clause), nCatchRegister, nPending);
            nPending = -1;
            n += clause->CompileStatement(ctx);
        }
    }
    else if (bTyped)
    {
        n += swf.EndTypedCatches(0, nPending);
        nPending = -1;
    }
    n += swf.FlushPendingActions();
    swf.EndTryStatement(nBlock, fields.nCatchSizeField, nPending);
    n += StatementOf(ctx, finallyBody);
    n += swf.FlushPendingActions();
    swf.EndTryBlockSize(nBlock, fields.nFinallySizeField);
    ctx.valuesLeft = 0;
    return n;
}

// ---- Loops ----

int CScript_While::Compile(CScriptCompileContext& ctx)
{
    int n = 0;
    if (!BeginBodyConstructCompile(*this, ctx, second, n))
    {
        return n;
    }
    CSwf& swf = Out(ctx);
    CForInGuard forIns(ctx, false, false);
    swf.BeginLoop();
    n += operand->CompileValueNegated(ctx);
    n += swf.EmitBreakIfTrueOrPop();
    n += second->CompileStatement(ctx);
    n += swf.EndLoop();
    ctx.valuesLeft = 0;
    return n;
}

int CScript_DoWhile::Compile(CScriptCompileContext& ctx)
{
    ctx.valuesLeft = 0;
    if (!IsValid())
    {
        return 0;
    }
    int n = 0;
    if (ctx.mode != 0)
    {
        n += EmitDebugMarker(*this, ctx);
        CScanFlagsGuard guard(ctx);
        return n + operand->CompileStatement(ctx);
    }
    CSwf& swf = Out(ctx);
    CForInGuard forIns(ctx, false, false);
    uint32_t nSkip = 0;
    n += JumpForward(ctx, nSkip);
    swf.BeginLoop();
    n += EmitDebugMarker(*this, ctx);
    n += second->CompileValueNegated(ctx);
    n += swf.EmitBreakIfTrueOrPop();
    swf.ResolveBranchHere(nSkip);
    n += operand->CompileStatement(ctx);
    n += swf.EndLoop();
    ctx.valuesLeft = 0;
    return n;
}

int CScript_For::Compile(CScriptCompileContext& ctx)
{
    int n = EmitDebugMarker(*this, ctx);
    ctx.valuesLeft = 0;
    if (ctx.mode != 0)
    {
        CScanFlagsGuard guard(ctx);
        n += StatementOf(ctx, operand);
        n += ValueOf(ctx, second);
        n += StatementOf(ctx, third);
        n += StatementOf(ctx, fourth);
        ctx.valuesLeft = 0;
        return n;
    }
    CSwf& swf = Out(ctx);
    CForInGuard forIns(ctx, false, false);
    n += StatementOf(ctx, operand);
    uint32_t nSkip = 0;
    if (third.Get() != nullptr)
    {
        n += JumpForward(ctx, nSkip);
    }
    swf.BeginLoop();
    if (third.Get() != nullptr)
    {
        n += third->CompileStatement(ctx);
        swf.ResolveBranchHere(nSkip);
    }
    if (second.Get() != nullptr)
    {
        n += second->CompileValueNegated(ctx);
        n += swf.EmitBreakIfTrueOrPop();
    }
    n += StatementOf(ctx, fourth);
    n += swf.EndLoop();
    ctx.valuesLeft = 0;
    return n;
}

int CScript_ForIn::Compile(CScriptCompileContext& ctx)
{
    int n = 0;
    if (!BeginStatementCompile(*this, ctx, n))
    {
        return n;
    }
    if (ctx.mode != 0)
    {
        CScanFlagsGuard guard(ctx);
        n += second->CompileValue(ctx);
        n += StatementOf(ctx, third);
        ctx.valuesLeft = 0;
        return n;
    }
    if (!operand->IsCompatibleWithString(&ctx))
    {
        Refuse(ctx, GetText(), IDS_SCRIPT_EXPECTING_STRING_VARIABLE);
        return n;
    }
    if (IsSwf4(ctx))
    {
        Refuse(ctx, GetText(), IDS_CODEGEN_NO_FOR_IN_SWF4);
        return n;
    }
    CSwf& swf = Out(ctx);
    if (SwfVersionOf(ctx) >= 6)
    {
        n += second->CompileValue(ctx);
        n += swf.EmitEnumerate2();
    }
    else
    {
        if (!second->IsId())
        {
            Refuse(ctx, GetText(), IDS_SCRIPT_EXPECTING_VARIABLE);
            return n;
        }
        n += second->PushGetReference(ctx);
        n += swf.EmitEnumerate();
    }
    CForInGuard forIns(ctx, true, false);
    ++ctx.openForIns;
    swf.BeginLoop();
    n += swf.PushTempVariablePath(0);
    n += swf.EmitStoreRegister(0);
    n += swf.PushNull();
    n += swf.EmitEquals2();
    n += swf.EmitBreakIfTrueOrPop();
    n += operand->PushSetReference(ctx);
    n += swf.PushRegister(0);
    n += operand->EmitSetReference(ctx);
    n += StatementOf(ctx, third);
    n += swf.EndLoop();
    ctx.valuesLeft = 0;
    return n;
}

// ---- Conditional operator ----

int CScript_Conditional::Compile(CScriptCompileContext& ctx)
{
    int n = 0;
    if (!BeginStatementCompile(*this, ctx, n))
    {
        return n;
    }
    if (ctx.mode != 0)
    {
        CScanFlagsGuard guard(ctx);
        n += operand->CompileExpression(ctx);
        n += second->CompileExpression(ctx);
        n += third->CompileExpression(ctx);
        ctx.valuesLeft = 0;
        return n;
    }
    if (IsConstantNode(ctx, operand))
    {
        const CScriptHandle& chosen = ScriptTruth(ConstantOf(ctx, operand)) ? second : third;
        return n + chosen->CompileExpression(ctx);
    }
    CSwf& swf = Out(ctx);
    // The true branch is compiled after the false one; its count is learnt first by a dry run
    // without writer, so that the false branch can pad to the same stack shape before the join.
    int nTrueLeft = 0;
    {
        CScriptCompileContext dry = ctx;
        const bool bActive = swf.IsActive();
        swf.SetActive(false);
        second->CompileExpression(dry);
        swf.SetActive(bActive);
        nTrueLeft = dry.valuesLeft;
    }

    n += operand->CompileValue(ctx);
    uint32_t nPending = 0;
    n += IfForward(ctx, nPending);
    CScriptCompileContext copyA = ctx;
    n += third->CompileExpression(copyA);
    const int nLeft = std::max(copyA.valuesLeft, nTrueLeft);
    n += AdjustValuesLeft(copyA, nLeft);
    n += swf.EmitElse(nPending);
    CScriptCompileContext copyB = ctx;
    n += second->CompileExpression(copyB);
    n += AdjustValuesLeft(copyB, nLeft);
    swf.ResolveBranchHere(nPending);
    ctx.valuesLeft = nLeft;
    ctx.ok = ctx.ok && copyA.ok && copyB.ok;
    return n;
}
