// The base compile operations of every node (value and statement forms, constant folding, negation,
// class passes), the base l-value protocol, and the code of the literals.
#include "ScriptCodegen.h"
#include "foundation/ScriptNames.h"
#include "foundation/StringTable.h"
#include "script/parser/StringIds.h"
#include "script/parser/diagnostics/ScriptErrors.h"

// ---- Value, statement and expression forms ----

int CScript::CompileValue(CScriptCompileContext& ctx)
{
    int n = EmitDebugMarker(*this, ctx);
    const bool bWant = ctx.wantValue;
    ctx.valuesLeft = 0;
    ctx.wantValue = true;
    n += CompileExpression(ctx);
    n += AdjustValuesLeft(ctx, 1);
    ctx.wantValue = bWant;
    return n;
}

int CScript::CompileStatement(CScriptCompileContext& ctx)
{
    int n = EmitDebugMarker(*this, ctx);
    const bool bWant = ctx.wantValue;
    ctx.valuesLeft = 0;
    ctx.wantValue = false;
    n += CompileExpression(ctx);
    n += AdjustValuesLeft(ctx, 0);
    ctx.wantValue = bWant;
    return n;
}

int CScript::CompileValueNegated(CScriptCompileContext& ctx)
{
    int n = EmitDebugMarker(*this, ctx);
    const bool bWant = ctx.wantValue;
    ctx.valuesLeft = 0;
    ctx.wantValue = true;
    n += CompileNegatable(ctx);
    n += AdjustValuesLeft(ctx, 1);
    ctx.wantValue = bWant;
    return n;
}

int CScript::CompileAs(CScriptCompileContext& ctx, int nKind)
{
    const bool bWant = ctx.wantValue;
    ctx.valuesLeft = 0;
    ctx.wantValue = false;
    int n = 0;
    switch (nKind)
    {
    case 1:
        n += CompileClassConstructor(ctx, this);
        break;
    case 2:
        n += CompileFunctionDeclarations(ctx);
        break;
    case 3:
        n += CompileStaticMembers(ctx);
        break;
    default:
        break;
    }
    n += AdjustValuesLeft(ctx, 0);
    ctx.wantValue = bWant;
    return n;
}

namespace
{
bool IsArgumentCountError(const QString& strMessage)
{
    const QString strForm = LoadResString(IDS_SCRIPT_ARGUMENT_COUNT);
    const qsizetype nInsert = strForm.indexOf(QLatin1String("%1"));
    return nInsert >= 0 && strMessage.startsWith(strForm.left(nInsert)) &&
           strMessage.endsWith(strForm.mid(nInsert + 2));
}

// Compiles a constant call once without writer: false when the compile finds the wrong number of
// arguments. A constant of another kind than the built-in asks for (parseInt(12)) folds as it always
// has, and the trial's message is dropped.
bool CompilesWithoutRefusal(CScript& node, const CScriptCompileContext& ctx)
{
    const bool bHadError = HasScriptError();
    CScriptCompileContext trial = ctx;
    trial.writer = nullptr;
    trial.checkingFold = true;
    trial.ok = true;
    trial.valuesLeft = 0;
    node.Compile(trial);
    if (trial.ok || bHadError)
    {
        return trial.ok;
    }
    if (IsArgumentCountError(GetScriptError()))
    {
        return false;
    }
    ClearScriptError();
    return true;
}
} // namespace

int CScript::CompileExpression(CScriptCompileContext& ctx)
{
    int n = EmitDebugMarker(*this, ctx);
    ctx.valuesLeft = 0;
    if (!IsConstant(&ctx))
    {
        return n + Compile(ctx);
    }
    if (ctx.mode != 0)
    {
        return n;
    }
    if (IsMethodCall() && (ctx.checkingFold || !CompilesWithoutRefusal(*this, ctx)))
    {
        // A built-in called with too few or too many arguments compiles as a call, which reports it.
        return n + Compile(ctx);
    }
    const CKVValue value = EvaluateConstant(ctx);
    n += Out(ctx).PushScriptValue(value);
    ctx.valuesLeft = 1;
    return n;
}

int CScript::Compile(CScriptCompileContext& ctx)
{
    return 0;
}

int CScript::CompileNegatable(CScriptCompileContext& ctx)
{
    int n = CompileExpression(ctx);
    if (ctx.wantValue && ctx.mode == 0)
    {
        n += AdjustValuesLeft(ctx, 1);
        n += Out(ctx).EmitNot();
    }
    return n;
}

// ---- Targets ----

int CScript::CompileSetTarget(CScriptCompileContext& ctx)
{
    int n = EmitDebugMarker(*this, ctx);
    if (ctx.mode != 0)
    {
        return n;
    }
    const QString strPath = GetTargetPath(&ctx);
    if (IsLevelPath(ctx, strPath) && !strPath.contains(u'/') && !strPath.contains(u'.') &&
        !strPath.contains(u','))
    {
        n += EmitSetTargetPath(ctx, strPath);
    }
    else
    {
        n += CompileTargetObject(ctx);
        n += Out(ctx).EmitSetTarget2();
    }
    ctx.valuesLeft = 0;
    return n;
}

int CScript::CompileTargetPath(CScriptCompileContext& ctx)
{
    int n = CompileTargetName(ctx);
    if (ctx.mode == 0)
    {
        n += PushPropertyNumber(ctx, 11);
        n += Out(ctx).EmitGetProperty();
    }
    ctx.valuesLeft = 1;
    return n;
}

int CScript::CompileTargetName(CScriptCompileContext& ctx)
{
    int n = 0;
    const CScriptHandle argument = GetEvalArgument();
    if (IsSwf4(ctx) && IsEval() && argument.Get() != nullptr)
    {
        n += argument->CompileValue(ctx);
    }
    else
    {
        n += CompileValue(ctx);
    }
    ctx.valuesLeft = 1;
    return n;
}

int CScript::CompileTargetObject(CScriptCompileContext& ctx)
{
    int n = IsSwf4(ctx) ? CompileTargetPath(ctx) : CompileValue(ctx);
    ctx.valuesLeft = 1;
    return n;
}

// ---- Class passes (the statement lists and declarations give them their code) ----

int CScript::CompileClassConstructor(CScriptCompileContext& ctx, CScript* pClassBody)
{
    return 0;
}

int CScript::CompileFunctionDeclarations(CScriptCompileContext& ctx)
{
    return 0;
}

int CScript::CompileVarDeclarations(CScriptCompileContext& ctx)
{
    return 0;
}

int CScript::CompileStaticMembers(CScriptCompileContext& ctx)
{
    return 0;
}

int CScript::CompileStaticMember(CScriptCompileContext& ctx)
{
    return 0;
}

// ---- Values inside a target ----

int CScript::CompileValueIn(CScriptCompileContext& ctx, const QString& strPath, const CScriptHandle& object)
{
    if (!strPath.isEmpty() && IsSwf4(ctx))
    {
        return CompileValueInPath(ctx, strPath);
    }
    if (object.Get() != nullptr)
    {
        return CompileValueInObject(ctx, object);
    }
    return CompileExpression(ctx);
}

namespace
{
// The node evaluated with the target switched: its value goes through register 0 so that the switch back
// leaves it on top.
int CompileUnderTarget(CScript& node, CScriptCompileContext& ctx)
{
    CSwf& swf = Out(ctx);
    int n = 0;
    const bool bWant = ctx.wantValue;
    if (bWant)
    {
        n += swf.PushTempVariablePath(0);
        n += node.CompileValue(ctx);
        n += swf.EmitStoreRegisterPop(0);
    }
    else
    {
        n += node.CompileStatement(ctx);
    }
    return n;
}

int FinishUnderTarget(CScriptCompileContext& ctx, bool bWant)
{
    if (!bWant)
    {
        ctx.valuesLeft = 0;
        return 0;
    }
    ctx.valuesLeft = 1;
    return Out(ctx).PushRegister(0);
}
} // namespace

int CScript::CompileValueInPath(CScriptCompileContext& ctx, const QString& strPath)
{
    if (strPath.isEmpty() || ctx.mode != 0)
    {
        return CompileExpression(ctx);
    }
    const bool bWant = ctx.wantValue;
    const bool bSwitch = NeedsTargetSwitch(ctx, strPath);
    int n = bSwitch ? BeginTemporaryTarget(ctx) : 0;
    n += CompileSetTargetToObject(ctx, strPath, CScriptHandle());
    n += CompileUnderTarget(*this, ctx);
    if (bSwitch)
    {
        n += EndTemporaryTarget(ctx);
    }
    return n + FinishUnderTarget(ctx, bWant);
}

int CScript::CompileValueInObject(CScriptCompileContext& ctx, const CScriptHandle& object)
{
    if (object.Get() == nullptr)
    {
        return CompileExpression(ctx);
    }
    if (ctx.mode != 0)
    {
        int n = object->CompileStatement(ctx);
        return n + CompileExpression(ctx);
    }
    const bool bWant = ctx.wantValue;
    int n = BeginTemporaryTarget(ctx);
    n += object->CompileSetTarget(ctx);
    n += CompileUnderTarget(*this, ctx);
    n += EndTemporaryTarget(ctx);
    return n + FinishUnderTarget(ctx, bWant);
}

// ---- Plain references: the node's value is the name ----

int CScript::PushSetReference(CScriptCompileContext& ctx)
{
    return CompileValue(ctx);
}

int CScript::EmitSetReference(CScriptCompileContext& ctx)
{
    ctx.valuesLeft = 0;
    return ctx.mode == 0 ? Out(ctx).EmitSetVariable() : 0;
}

int CScript::PushGetReference(CScriptCompileContext& ctx)
{
    return PushSetReference(ctx);
}

int CScript::EmitGetReference(CScriptCompileContext& ctx)
{
    ctx.valuesLeft = 1;
    return ctx.mode == 0 ? Out(ctx).EmitGetVariable() : 0;
}

int CScript::PushDeleteReference(CScriptCompileContext& ctx)
{
    return PushSetReference(ctx);
}

int CScript::EmitDeleteReference(CScriptCompileContext& ctx)
{
    int n = 0;
    if (ctx.mode == 0)
    {
        CSwf& swf = Out(ctx);
        if (IsSwf4(ctx))
        {
            // SWF 4 cannot delete: the variable is emptied and the delete reports success.
            n += swf.PushUndefined();
            n += EmitSetReference(ctx);
            n += swf.PushBoolean(true);
        }
        else
        {
            n += swf.EmitDelete2();
        }
    }
    ctx.valuesLeft = 1;
    return n;
}

// ---- Dispatch by situation ----

#define BZ_REFERENCE_DISPATCH(Op)                                                                            \
    int CScript::Op##In(CScriptCompileContext& ctx, const QString& strPath, const CScriptHandle& object)     \
    {                                                                                                        \
        if (!strPath.isEmpty())                                                                              \
        {                                                                                                    \
            return Op##InPath(ctx, strPath);                                                                 \
        }                                                                                                    \
        if (object.Get() != nullptr)                                                                         \
        {                                                                                                    \
            return Op##InObject(ctx, object);                                                                \
        }                                                                                                    \
        return Op(ctx);                                                                                      \
    }
BZ_REFERENCE_DISPATCH(PushSetReference)
BZ_REFERENCE_DISPATCH(EmitSetReference)
BZ_REFERENCE_DISPATCH(PushGetReference)
BZ_REFERENCE_DISPATCH(EmitGetReference)
BZ_REFERENCE_DISPATCH(PushDeleteReference)
BZ_REFERENCE_DISPATCH(EmitDeleteReference)
#undef BZ_REFERENCE_DISPATCH

// ---- References in a path ----

namespace
{
// SWF 4: the path string with its colon, the name, StringAdd; SWF 5 and later: the path's object and the
// name.
int PushInPath(CScript& node, CScriptCompileContext& ctx, const QString& strPath,
               int (CScript::*pfnPush)(CScriptCompileContext&))
{
    CSwf& swf = Out(ctx);
    int n = 0;
    if (IsSwf4(ctx))
    {
        n += swf.PushString(PathWithColon(strPath));
        n += (node.*pfnPush)(ctx);
        n += swf.EmitStringAdd();
        ctx.valuesLeft = 1;
        return n;
    }
    n += swf.PushObjectValue(strPath);
    n += (node.*pfnPush)(ctx);
    ctx.valuesLeft = 2;
    return n;
}

int PushInObject(CScript& node, CScriptCompileContext& ctx, const CScriptHandle& object,
                 int (CScript::*pfnPush)(CScriptCompileContext&))
{
    CSwf& swf = Out(ctx);
    int n = 0;
    if (IsSwf4(ctx))
    {
        n += object->CompileTargetName(ctx);
        n += swf.PushString(QStringLiteral(":"));
        n += swf.EmitStringAdd();
        n += (node.*pfnPush)(ctx);
        n += swf.EmitStringAdd();
        ctx.valuesLeft = 1;
        return n;
    }
    n += object->CompileTargetObject(ctx);
    n += (node.*pfnPush)(ctx);
    ctx.valuesLeft = 2;
    return n;
}
} // namespace

int CScript::PushSetReferenceInPath(CScriptCompileContext& ctx, const QString& strPath)
{
    return PushInPath(*this, ctx, strPath, &CScript::PushSetReference);
}

int CScript::EmitSetReferenceInPath(CScriptCompileContext& ctx, const QString& strPath)
{
    if (IsSwf4(ctx))
    {
        return EmitSetReference(ctx);
    }
    ctx.valuesLeft = 0;
    return ctx.mode == 0 ? Out(ctx).EmitSetMember() : 0;
}

int CScript::PushGetReferenceInPath(CScriptCompileContext& ctx, const QString& strPath)
{
    return PushInPath(*this, ctx, strPath, &CScript::PushGetReference);
}

int CScript::EmitGetReferenceInPath(CScriptCompileContext& ctx, const QString& strPath)
{
    if (IsSwf4(ctx))
    {
        return EmitGetReference(ctx);
    }
    ctx.valuesLeft = 1;
    return ctx.mode == 0 ? Out(ctx).EmitGetMember() : 0;
}

int CScript::PushDeleteReferenceInPath(CScriptCompileContext& ctx, const QString& strPath)
{
    return PushInPath(*this, ctx, strPath, &CScript::PushDeleteReference);
}

int CScript::EmitDeleteReferenceInPath(CScriptCompileContext& ctx, const QString& strPath)
{
    if (IsSwf4(ctx))
    {
        return EmitDeleteReference(ctx);
    }
    ctx.valuesLeft = 1;
    return ctx.mode == 0 ? Out(ctx).EmitDelete() : 0;
}

// ---- References in an object ----

namespace
{
// The finishing halves in a path or object: SWF 4 the plain form, later versions the member action.
int EmitMemberFinish(CScriptCompileContext& ctx, int nValues, int (CSwf::*pfnEmit)())
{
    ctx.valuesLeft = nValues;
    return ctx.mode == 0 ? (Out(ctx).*pfnEmit)() : 0;
}
} // namespace

int CScript::PushSetReferenceInObject(CScriptCompileContext& ctx, const CScriptHandle& object)
{
    return PushInObject(*this, ctx, object, &CScript::PushSetReference);
}

int CScript::EmitSetReferenceInObject(CScriptCompileContext& ctx, const CScriptHandle& object)
{
    return IsSwf4(ctx) ? EmitSetReference(ctx) : EmitMemberFinish(ctx, 0, &CSwf::EmitSetMember);
}

int CScript::PushGetReferenceInObject(CScriptCompileContext& ctx, const CScriptHandle& object)
{
    return PushInObject(*this, ctx, object, &CScript::PushGetReference);
}

int CScript::EmitGetReferenceInObject(CScriptCompileContext& ctx, const CScriptHandle& object)
{
    return IsSwf4(ctx) ? EmitGetReference(ctx) : EmitMemberFinish(ctx, 1, &CSwf::EmitGetMember);
}

int CScript::PushDeleteReferenceInObject(CScriptCompileContext& ctx, const CScriptHandle& object)
{
    return PushInObject(*this, ctx, object, &CScript::PushDeleteReference);
}

int CScript::EmitDeleteReferenceInObject(CScriptCompileContext& ctx, const CScriptHandle& object)
{
    return IsSwf4(ctx) ? EmitDeleteReference(ctx) : EmitMemberFinish(ctx, 1, &CSwf::EmitDelete);
}

// ---- Literals ----

namespace
{
// A literal pushes its value only in code generation and when a value is wanted.
template <typename F>
int PushLiteral(CScriptCompileContext& ctx, F push)
{
    ctx.valuesLeft = 0;
    if (ctx.mode != 0 || !ctx.wantValue)
    {
        return 0;
    }
    ctx.valuesLeft = 1;
    return push(Out(ctx));
}
} // namespace

int CScript_Placeholder::Compile(CScriptCompileContext& ctx)
{
    ctx.valuesLeft = 0;
    return 0;
}

int CScript_Placeholder::CompileValueInPath(CScriptCompileContext& ctx, const QString&)
{
    return CompileExpression(ctx);
}

int CScript_Placeholder::CompileValueInObject(CScriptCompileContext& ctx, const CScriptHandle&)
{
    return CompileExpression(ctx);
}

int CScript_Literal::Compile(CScriptCompileContext& ctx)
{
    return PushLiteral(ctx, [this](CSwf& swf) { return swf.PushString(text); });
}

int CScript_Literal::CompileValueInPath(CScriptCompileContext& ctx, const QString&)
{
    return CompileExpression(ctx);
}

int CScript_Literal::CompileValueInObject(CScriptCompileContext& ctx, const CScriptHandle&)
{
    return CompileExpression(ctx);
}

int CScript_Number::Compile(CScriptCompileContext& ctx)
{
    return PushLiteral(ctx, [this](CSwf& swf)
                       { return isInteger ? swf.PushInteger(intValue) : swf.PushDouble(value); });
}

int CScript_Number::CompileNegatable(CScriptCompileContext& ctx)
{
    return PushLiteral(ctx, [this](CSwf& swf) { return swf.PushBoolean(value == 0); });
}

int CScript_TargetString::CompileTargetName(CScriptCompileContext& ctx)
{
    ctx.valuesLeft = 1;
    return ctx.mode == 0 ? PushSlashTargetPath(ctx, GetTargetPath(&ctx)) : 0;
}

int CScript_Boolean::Compile(CScriptCompileContext& ctx)
{
    return PushLiteral(ctx, [this](CSwf& swf) { return swf.PushBoolean(value); });
}

int CScript_Boolean::CompileNegatable(CScriptCompileContext& ctx)
{
    return PushLiteral(ctx, [this](CSwf& swf) { return swf.PushBoolean(!value); });
}

int CScript_Null::Compile(CScriptCompileContext& ctx)
{
    return PushLiteral(ctx, [](CSwf& swf) { return swf.PushNull(); });
}

int CScript_Null::CompileNegatable(CScriptCompileContext& ctx)
{
    return PushLiteral(ctx, [](CSwf& swf) { return swf.PushBoolean(true); });
}

int CScript_Undefined::Compile(CScriptCompileContext& ctx)
{
    return PushLiteral(ctx, [](CSwf& swf) { return swf.PushUndefined(); });
}

int CScript_Undefined::CompileNegatable(CScriptCompileContext& ctx)
{
    return PushLiteral(ctx, [](CSwf& swf) { return swf.PushBoolean(true); });
}
