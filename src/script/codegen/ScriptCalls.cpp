// Call nodes: the dispatch between built-ins, user functions and methods, the general call forms
// (CallFunction, CallMethod, and the SWF 4 emulation through root variables and Call), the constant
// test's partner (static evaluation of calls) and operand qualification.
#include "ScriptCodegen.h"
#include "ScriptRuntimeCalls.h"
#include "authoring/runtime/KVBuiltIns.h"
#include "foundation/ScriptNames.h"
#include "script/parser/StringIds.h"
#include "script/parser/diagnostics/ScriptErrors.h"
#include "script/parser/words/ScriptWords.h"

// ---- The call node ----

int CScript_MethodCall::Compile(CScriptCompileContext& ctx)
{
    int n = 0;
    if (!BeginStatementCompile(*this, ctx, n))
    {
        return n;
    }
    const QString strName = GetCalleeName();
    if (!strName.isEmpty())
    {
        return n + CompileGlobalCall(ctx, *this, strName, arguments);
    }
    return n + CompileCallOnExpression(ctx, *this, operand, arguments);
}

int CScript_MethodCall::CompileValueIn(CScriptCompileContext& ctx, const QString& strPath,
                                       const CScriptHandle& object)
{
    if (strPath.isEmpty() && object.Get() == nullptr)
    {
        return CompileExpression(ctx);
    }
    int n = 0;
    if (!BeginStatementCompile(*this, ctx, n))
    {
        return n;
    }
    const QString strName = GetCalleeName();
    if (strName.isEmpty())
    {
        if (ctx.mode == 0)
        {
            SetScriptErrorSource(GetText());
            ErrorExpectingVariable();
            ctx.ok = false;
        }
        return n;
    }
    return n + CompileMethodCall(ctx, *this, strPath, object, strName, arguments);
}

// ---- General call forms ----

int CompileArgumentsReversed(CScriptCompileContext& ctx, const CScriptHandleArray& aArgs, size_t nFirst)
{
    int n = 0;
    for (size_t i = aArgs.size(); i > nFirst; --i)
    {
        n += aArgs[i - 1]->CompileValue(ctx);
    }
    return n;
}

int CompilePlainCall(CScriptCompileContext& ctx, const QString& strName, const CScriptHandleArray& aArgs)
{
    if (ctx.mode != 0)
    {
        return 0;
    }
    int n = CompileArgumentsReversed(ctx, aArgs);
    n += Out(ctx).EmitCallFunctionNamed(int(aArgs.size()), strName);
    ctx.valuesLeft = 1;
    return n;
}

int CompileGenericMethodCall(CScriptCompileContext& ctx, const CScriptHandle& object,
                             const QString& strMethod, const CScriptHandleArray& aArgs)
{
    if (ctx.mode != 0)
    {
        return 0;
    }
    CSwf& swf = Out(ctx);
    int n = CompileArgumentsReversed(ctx, aArgs);
    n += swf.PushInteger(int(aArgs.size()));
    n += object->CompileValue(ctx);
    n += swf.PushString(strMethod);
    n += swf.EmitCallMethod();
    ctx.valuesLeft = 1;
    return n;
}

int CompileFirstArgumentMethodCall(CScriptCompileContext& ctx, const QString& strName,
                                   const CScriptHandleArray& aArgs)
{
    if (ctx.mode != 0 || aArgs.empty())
    {
        return 0;
    }
    CSwf& swf = Out(ctx);
    int n = CompileArgumentsReversed(ctx, aArgs, 1);
    n += swf.PushInteger(int(aArgs.size() - 1));
    n += aArgs[0]->CompileValue(ctx);
    n += swf.PushString(strName);
    n += swf.EmitCallMethod();
    ctx.valuesLeft = 1;
    return n;
}

namespace
{
// SWF 4 functions are frames labelled with their names in the clip "_": the arguments go to the root
// variables _0, _1 ..., the result comes back in /:_.
int StoreSwf4Arguments(CScriptCompileContext& ctx, const CScriptHandleArray& aArgs)
{
    CSwf& swf = Out(ctx);
    const QString strRoot = QStringLiteral("/");
    int n = 0;
    for (size_t i = 0; i < aArgs.size(); ++i)
    {
        n += swf.PushVariablePath(u'_' + QString::number(i), strRoot);
        n += aArgs[i]->CompileValue(ctx);
    }
    for (size_t i = aArgs.size(); i > 0; --i)
    {
        n += swf.EmitSetVariable();
    }
    return n;
}

int ReadSwf4Result(CScriptCompileContext& ctx)
{
    ctx.valuesLeft = 0;
    if (!ctx.wantValue)
    {
        return 0;
    }
    ctx.valuesLeft = 1;
    return Out(ctx).EmitGetVariablePath(QStringLiteral("_"), QStringLiteral("/"));
}
} // namespace

int CompileUserFunctionCall(CScriptCompileContext& ctx, const QString& strName,
                            const CScriptHandleArray& aArgs)
{
    if (!IsSwf4(ctx))
    {
        return CompilePlainCall(ctx, strName, aArgs);
    }
    CSwf& swf = Out(ctx);
    int n = StoreSwf4Arguments(ctx, aArgs);
    n += swf.PushString(QStringLiteral("_:") + strName);
    n += swf.EmitCall();
    return n + ReadSwf4Result(ctx);
}

int CompileCallOnExpression(CScriptCompileContext& ctx, const CSourceText& source,
                            const CScriptHandle& callee, const CScriptHandleArray& aArgs)
{
    ctx.valuesLeft = 1;
    if (callee->IsDot())
    {
        const auto* pDot = static_cast<const CScript_Dot*>(callee.Get());
        if (pDot->second.Get() != nullptr && pDot->second->IsId())
        {
            return CompileMethodCall(ctx, source, QString(), pDot->operand, pDot->second->GetText(), aArgs);
        }
    }
    if (ctx.mode != 0)
    {
        return 0;
    }
    CSwf& swf = Out(ctx);
    int n = 0;
    if (IsSwf4(ctx))
    {
        n += StoreSwf4Arguments(ctx, aArgs);
        n += swf.PushString(QStringLiteral("_:"));
        n += callee->CompileValue(ctx);
        n += swf.EmitStringAdd();
        n += swf.EmitCall();
        n += ReadSwf4Result(ctx);
    }
    else
    {
        n += CompileArgumentsReversed(ctx, aArgs);
        n += swf.PushInteger(int(aArgs.size()));
        n += callee->PushGetReference(ctx);
        n += callee->IsDot() || callee->IsSubscript() ? swf.EmitCallMethod() : swf.EmitCallFunction();
        ctx.valuesLeft = 1;
    }
    if (!ctx.ok)
    {
        ctx.valuesLeft = 0;
    }
    return n;
}

int CompileGlobalCallInTarget(CScriptCompileContext& ctx, const CSourceText& source,
                              const QString& strObjectName, const CScriptHandle& object,
                              const QString& strName, const CScriptHandleArray& aArgs)
{
    if (ctx.mode != 0)
    {
        return CompileGlobalCall(ctx, source, strName, aArgs);
    }
    ctx.valuesLeft = 0;
    const bool bSwitch =
        object.Get() == nullptr || !strObjectName.isEmpty() ? NeedsTargetSwitch(ctx, strObjectName) : true;
    int n = bSwitch ? BeginTemporaryTarget(ctx) : 0;
    n += CompileSetTargetToObject(ctx, strObjectName, object);
    n += CompileGlobalCall(ctx, source, strName, aArgs);
    n += AdjustValuesLeft(ctx, 0);
    if (bSwitch)
    {
        n += EndTemporaryTarget(ctx);
    }
    ctx.valuesLeft = 0;
    return n;
}

int ParseGetPostArgument(CScriptCompileContext& ctx, const CScriptHandle& argument)
{
    if (argument.Get() == nullptr)
    {
        return 0;
    }
    if (!argument->IsConstant(&ctx))
    {
        return -1;
    }
    const QString strMethod = argument->EvaluateConstant(ctx).ToString();
    if (strMethod.isEmpty())
    {
        return 0;
    }
    if (strMethod.compare(QLatin1String("GET"), Qt::CaseInsensitive) == 0)
    {
        return 1;
    }
    return strMethod.compare(QLatin1String("POST"), Qt::CaseInsensitive) == 0 ? 2 : -1;
}

// ---- Static evaluation of calls ----

CKVValue CScript_MethodCall::EvaluateIn(CScriptCompileContext& ctx)
{
    if (!IsValid())
    {
        return CKVValue();
    }
    return EvaluateReference(ctx, QString(), CScriptHandle());
}

CKVValue CScript_MethodCall::EvaluateReference(CScriptCompileContext& ctx, const QString&,
                                               const CScriptHandle& object)
{
    if (!IsValid())
    {
        return CKVValue();
    }
    if (ctx.authoring && GetCalleeName() == QLatin1String("{"))
    {
        return EvaluateRuntimeObjectLiteral(ctx, arguments);
    }
    std::vector<CKVValue> aValues;
    aValues.reserve(arguments.size());
    for (const CScriptHandle& argument : arguments)
    {
        aValues.push_back(argument->EvaluateIn(ctx));
    }
    CScriptHandle target;
    QString strName = GetCalleeName();
    if (strName.isEmpty())
    {
        if (operand->IsSubscript())
        {
            static_cast<CScript_Subscript*>(operand.Get())->GetCallBase(ctx, object, target, strName);
        }
        else if (operand->IsDot())
        {
            const auto* pDot = static_cast<const CScript_Dot*>(operand.Get());
            target = object.Get() != nullptr ? CScriptHandle(new CScript_Dot(object, pDot->operand))
                                             : pDot->operand;
            if (pDot->second.Get() != nullptr && pDot->second->IsId())
            {
                strName = pDot->second->GetText();
            }
        }
        else
        {
            strName = operand->EvaluateIn(ctx).ToString();
        }
    }
    if (ctx.writer != nullptr && SwfVersionOf(ctx) <= 5)
    {
        QString strSpelling;
        if (LookupBuiltInName(strName, strSpelling))
        {
            strName = strSpelling;
        }
    }
    if (ctx.swfVersion > 0 && ctx.swfVersion < 7)
    {
        // Before SWF 7 a call was found foldable whatever the case of its name (CHR(65) is chr(65));
        // the evaluator knows each function by its listed spelling only.
        QString strSpelling;
        if (LookupFoldableFunctionName(strName, strSpelling))
        {
            strName = strSpelling;
        }
    }
    if (strName.isEmpty())
    {
        return CKVValue();
    }
    if (ctx.authoring)
    {
        return EvaluateRuntimeCall(ctx, *this, target, strName, aValues);
    }
    const QString strObject = target.Get() != nullptr && target->IsId() ? target->GetText() : QString();
    if (strObject == QLatin1String("String"))
    {
        return EvaluateStringClassMethod(ctx.scope, strName, aValues);
    }
    if (strObject == QLatin1String("Timer"))
    {
        return EvaluateTimerMethod(ctx.scope, strName, aValues);
    }
    if (target.Get() != nullptr && strObject != QLatin1String("Math"))
    {
        return EvaluateValueMethod(target->EvaluateIn(ctx), ctx.scope, strName, aValues);
    }
    return EvaluateGlobalFunction(ctx.scope, strName, aValues);
}

// ---- Operand qualification ----

void CScript_Unary::QualifyOperand(const CScriptHandle& object)
{
    if (operand.Get() == nullptr)
    {
        return;
    }
    if (operand->IsDot() || operand->IsSubscript())
    {
        static_cast<CScript_Unary*>(operand.Get())->QualifyOperand(object);
        return;
    }
    operand = CScriptHandle(new CScript_Dot(object, operand));
}

void CScript_MethodCall::QualifyOperand(const CScriptHandle& object)
{
    if (operand.Get() != nullptr && operand->IsSubscript())
    {
        static_cast<CScript_Unary*>(operand.Get())->QualifyOperand(object);
        return;
    }
    CScript_Unary::QualifyOperand(object);
}
