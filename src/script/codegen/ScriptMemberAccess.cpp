// Member access a.b and subscript access a[k] as values, targets and l-values. SWF 5 and later use the
// member actions; SWF 4 reads and writes variables through path strings, joined at run time when a
// part is not known before.
#include "ScriptCodegen.h"
#include "foundation/ScriptNames.h"
#include "script/parser/StringIds.h"

// ---- a.b ----

namespace
{
bool IsUsableDot(const CScript_Dot& node)
{
    return node.IsValid() && node.operand.Get() != nullptr && node.second.Get() != nullptr;
}

// The temporary node (X.object).member on which the forms inside an object run.
CScriptHandle QualifiedMember(const CScript_Dot& node, const CScriptHandle& object)
{
    CScriptHandle inner(new CScript_Dot(object, node.operand));
    return CScriptHandle(new CScript_Dot(inner, node.second));
}

CScriptHandle TargetStringNode(const QString& strPath)
{
    return CScriptHandle(new CScript_TargetString(strPath));
}
} // namespace

int CScript_Dot::Compile(CScriptCompileContext& ctx)
{
    int n = EmitDebugMarker(*this, ctx);
    if (!IsUsableDot(*this) || ctx.mode != 0)
    {
        return n;
    }
    const int nKey = GetKeyConstantCode();
    if (nKey >= 0)
    {
        ctx.valuesLeft = 1;
        return n + Out(ctx).PushInteger(nKey);
    }
    const QString strPath = operand->GetTargetPath(&ctx);
    return n + second->CompileValueIn(ctx, strPath, operand);
}

int CScript_Dot::CompileTargetName(CScriptCompileContext& ctx)
{
    int n = EmitDebugMarker(*this, ctx);
    ctx.valuesLeft = 1;
    if (!IsUsableDot(*this) || ctx.mode != 0)
    {
        return n;
    }
    CSwf& swf = Out(ctx);
    const QString strOwn = GetTargetPath(&ctx);
    if (!strOwn.isEmpty())
    {
        return n + PushSlashTargetPath(ctx, strOwn);
    }
    const QString strLeft = operand->GetTargetPath(&ctx);
    const QString strRight = second->GetTargetPath(&ctx);
    if (!strLeft.isEmpty() && !strRight.isEmpty())
    {
        n += swf.PushCombinedTargetPath(strLeft, strRight, u'/');
    }
    else if (!strLeft.isEmpty())
    {
        n += swf.PushTempVariablePath(0);
        n += second->CompileTargetName(ctx);
        n += swf.EmitStoreRegisterPop(0);
        n += swf.EmitJoinConstantAndRegister(strLeft, 0, u'/');
    }
    else if (!strRight.isEmpty())
    {
        n += swf.PushTempVariablePath(0);
        n += operand->CompileTargetPath(ctx);
        n += swf.EmitStoreRegisterPop(0);
        n += swf.EmitJoinRegisterAndConstant(0, strRight, u'/');
    }
    else
    {
        n += swf.PushTempVariablePath(0);
        n += operand->CompileTargetPath(ctx);
        n += swf.PushTempVariablePath(1);
        n += second->CompileTargetName(ctx);
        n += swf.EmitStoreRegisterPop(1);
        n += swf.EmitStoreRegisterPop(0);
        n += swf.EmitJoinTargetRegisters(0, 1, u'/');
    }
    ctx.valuesLeft = 1;
    return n;
}

int CScript_Dot::CompileTargetObject(CScriptCompileContext& ctx)
{
    if (!IsUsableDot(*this) || ctx.mode != 0)
    {
        return EmitDebugMarker(*this, ctx);
    }
    return CScript::CompileTargetObject(ctx);
}

int CScript_Dot::CompileValueInPath(CScriptCompileContext& ctx, const QString& strPath)
{
    return CompileValueInObject(ctx, TargetStringNode(strPath));
}

int CScript_Dot::CompileValueInObject(CScriptCompileContext& ctx, const CScriptHandle& object)
{
    if (!IsUsableDot(*this) || object.Get() == nullptr)
    {
        return CompileExpression(ctx);
    }
    return QualifiedMember(*this, object)->CompileExpression(ctx);
}

#define BZ_DOT_FORWARD(Op)                                                                                   \
    int CScript_Dot::Op(CScriptCompileContext& ctx)                                                          \
    {                                                                                                        \
        if (!IsUsableDot(*this))                                                                             \
        {                                                                                                    \
            return EmitDebugMarker(*this, ctx);                                                              \
        }                                                                                                    \
        return second->Op##In(ctx, operand->GetTargetPath(&ctx), operand);                                   \
    }                                                                                                        \
    int CScript_Dot::Op##InPath(CScriptCompileContext& ctx, const QString& strPath)                          \
    {                                                                                                        \
        return Op##InObject(ctx, TargetStringNode(strPath));                                                 \
    }                                                                                                        \
    int CScript_Dot::Op##InObject(CScriptCompileContext& ctx, const CScriptHandle& object)                   \
    {                                                                                                        \
        if (!IsUsableDot(*this) || object.Get() == nullptr)                                                  \
        {                                                                                                    \
            return Op(ctx);                                                                                  \
        }                                                                                                    \
        return QualifiedMember(*this, object)->Op(ctx);                                                      \
    }
BZ_DOT_FORWARD(PushSetReference)
BZ_DOT_FORWARD(EmitSetReference)
BZ_DOT_FORWARD(PushGetReference)
BZ_DOT_FORWARD(EmitGetReference)
BZ_DOT_FORWARD(PushDeleteReference)
BZ_DOT_FORWARD(EmitDeleteReference)
#undef BZ_DOT_FORWARD

// ---- a[k] ----

namespace
{
// The frame of every subscript operation: marker, and the refusal of a[]. False: nothing more.
bool BeginSubscript(CScript_Subscript& node, CScriptCompileContext& ctx, int& n)
{
    n += EmitDebugMarker(node, ctx);
    ctx.valuesLeft = 0;
    if (!node.IsValid())
    {
        return false;
    }
    if (node.arguments.empty())
    {
        if (ctx.mode == 0)
        {
            RefuseWith(ctx, node.GetText(), IDS_SCRIPT_ARGUMENT_COUNT, QStringLiteral("[]"));
        }
        return false;
    }
    return true;
}

// All but the last index for their effect, the last as the key.
int CompileKey(CScript_Subscript& node, CScriptCompileContext& ctx)
{
    int n = 0;
    for (size_t i = 0; i + 1 < node.arguments.size(); ++i)
    {
        n += node.arguments[i]->CompileStatement(ctx);
    }
    n += node.arguments.back()->CompileValue(ctx);
    return n;
}

// SWF 4: the static path of a subscript, or the path joined with the element name at run time.
int PushSwf4ElementInPath(CScript_Subscript& node, CScriptCompileContext& ctx, const QString& strPath,
                          const QString& strStatic)
{
    CSwf& swf = Out(ctx);
    if (!strStatic.isEmpty())
    {
        return swf.PushVariablePath(strStatic, strPath);
    }
    int n = swf.PushString(PathWithColon(strPath));
    n += node.CompileTargetName(ctx);
    return n + swf.EmitStringAdd();
}

int PushSwf4ElementInObject(CScript_Subscript& node, CScriptCompileContext& ctx, const CScriptHandle& object,
                            const QString& strStatic)
{
    CSwf& swf = Out(ctx);
    int n = object->CompileTargetName(ctx);
    n += swf.PushString(u':' + strStatic);
    n += swf.EmitStringAdd();
    if (strStatic.isEmpty())
    {
        n += node.CompileTargetName(ctx);
        n += swf.EmitStringAdd();
    }
    return n;
}
} // namespace

int CScript_Subscript::Compile(CScriptCompileContext& ctx)
{
    int n = 0;
    if (!BeginSubscript(*this, ctx, n) || ctx.mode != 0)
    {
        return n;
    }
    if (IsSwf4(ctx))
    {
        n += CompileTargetName(ctx);
        n += Out(ctx).EmitGetVariable();
    }
    else
    {
        n += operand->CompileValue(ctx);
        n += CompileKey(*this, ctx);
        n += Out(ctx).EmitGetMember();
    }
    ctx.valuesLeft = 1;
    return n;
}

int CScript_Subscript::CompileTargetName(CScriptCompileContext& ctx)
{
    int n = 0;
    if (!BeginSubscript(*this, ctx, n) || ctx.mode != 0)
    {
        ctx.valuesLeft = 1;
        return n;
    }
    CSwf& swf = Out(ctx);
    if (!IsSwf4(ctx))
    {
        return n + CompileValue(ctx);
    }
    const QString strStatic = GetTargetPath(&ctx);
    if (!strStatic.isEmpty())
    {
        ctx.valuesLeft = 1;
        return n + swf.PushString(strStatic);
    }
    const QString strBase = operand->IsId() ? GetCalleeName() : QString();
    if (SameName(ctx, strBase, "this"))
    {
        n += CompileKey(*this, ctx);
    }
    else if (SameName(ctx, strBase, "_root") || SameName(ctx, strBase, "_parent"))
    {
        n += swf.PushTempVariablePath(0);
        n += CompileKey(*this, ctx);
        n += swf.EmitStoreRegisterPop(0);
        n += swf.EmitJoinConstantAndRegister(
            SameName(ctx, strBase, "_root") ? QStringLiteral("/") : QStringLiteral(".."), 0, u'/');
    }
    else
    {
        // The SWF 4 element variable: name[key].
        n += swf.PushString(strBase + u'[');
        n += CompileKey(*this, ctx);
        n += swf.EmitStringAdd();
        n += swf.PushString(QStringLiteral("]"));
        n += swf.EmitStringAdd();
    }
    ctx.valuesLeft = 1;
    return n;
}

int CScript_Subscript::CompileValueInPath(CScriptCompileContext& ctx, const QString& strPath)
{
    int n = 0;
    if (!BeginSubscript(*this, ctx, n))
    {
        return n;
    }
    if (ctx.mode != 0)
    {
        return n + CompileTargetName(ctx);
    }
    if (IsSwf4(ctx))
    {
        n += PushSwf4ElementInPath(*this, ctx, strPath, GetTargetPath(&ctx));
    }
    else
    {
        n += operand->CompileValueInPath(ctx, strPath);
        n += CompileKey(*this, ctx);
    }
    n += IsSwf4(ctx) ? Out(ctx).EmitGetVariable() : Out(ctx).EmitGetMember();
    ctx.valuesLeft = 1;
    return n;
}

int CScript_Subscript::CompileValueInObject(CScriptCompileContext& ctx, const CScriptHandle& object)
{
    int n = 0;
    if (!BeginSubscript(*this, ctx, n))
    {
        return n;
    }
    if (ctx.mode != 0 || object.Get() == nullptr)
    {
        return n + (ctx.mode != 0 ? CompileTargetName(ctx) : CompileExpression(ctx));
    }
    if (IsSwf4(ctx))
    {
        n += PushSwf4ElementInObject(*this, ctx, object, GetTargetPath(&ctx));
    }
    else
    {
        n += operand->CompileValueIn(ctx, QString(), object);
        n += CompileKey(*this, ctx);
    }
    n += IsSwf4(ctx) ? Out(ctx).EmitGetVariable() : Out(ctx).EmitGetMember();
    ctx.valuesLeft = 1;
    return n;
}

// ---- Subscript references ----

int CScript_Subscript::PushSetReference(CScriptCompileContext& ctx)
{
    int n = 0;
    if (!BeginSubscript(*this, ctx, n))
    {
        return n;
    }
    if (ctx.mode != 0 || IsSwf4(ctx))
    {
        return n + CompileTargetName(ctx);
    }
    n += operand->CompileValue(ctx);
    n += CompileKey(*this, ctx);
    ctx.valuesLeft = 2;
    return n;
}

int CScript_Subscript::PushGetReference(CScriptCompileContext& ctx)
{
    return PushSetReference(ctx);
}

int CScript_Subscript::PushDeleteReference(CScriptCompileContext& ctx)
{
    return PushSetReference(ctx);
}

int CScript_Subscript::EmitSetReference(CScriptCompileContext& ctx)
{
    int n = 0;
    if (!BeginSubscript(*this, ctx, n) || ctx.mode != 0)
    {
        return n;
    }
    return n + (IsSwf4(ctx) ? CScript::EmitSetReference(ctx) : Out(ctx).EmitSetMember());
}

int CScript_Subscript::EmitGetReference(CScriptCompileContext& ctx)
{
    int n = 0;
    if (!BeginSubscript(*this, ctx, n) || ctx.mode != 0)
    {
        return n;
    }
    ctx.valuesLeft = 1;
    return n + (IsSwf4(ctx) ? CScript::EmitGetReference(ctx) : Out(ctx).EmitGetMember());
}

int CScript_Subscript::EmitDeleteReference(CScriptCompileContext& ctx)
{
    int n = 0;
    if (!BeginSubscript(*this, ctx, n) || ctx.mode != 0)
    {
        return n;
    }
    if (IsSwf4(ctx))
    {
        return n + CScript::EmitDeleteReference(ctx);
    }
    ctx.valuesLeft = 1;
    return n + Out(ctx).EmitDelete();
}

int CScript_Subscript::PushSetReferenceInPath(CScriptCompileContext& ctx, const QString& strPath)
{
    int n = 0;
    if (!BeginSubscript(*this, ctx, n) || ctx.mode != 0)
    {
        return n;
    }
    if (IsSwf4(ctx))
    {
        n += PushSwf4ElementInPath(*this, ctx, strPath, GetTargetPath(&ctx));
        ctx.valuesLeft = 1;
        return n;
    }
    n += operand->CompileValueInPath(ctx, strPath);
    n += CompileKey(*this, ctx);
    ctx.valuesLeft = 2;
    return n;
}

int CScript_Subscript::PushGetReferenceInPath(CScriptCompileContext& ctx, const QString& strPath)
{
    return PushSetReferenceInPath(ctx, strPath);
}

int CScript_Subscript::PushDeleteReferenceInPath(CScriptCompileContext& ctx, const QString& strPath)
{
    return PushSetReferenceInPath(ctx, strPath);
}

int CScript_Subscript::EmitSetReferenceInPath(CScriptCompileContext& ctx, const QString&)
{
    return EmitSetReference(ctx);
}

int CScript_Subscript::EmitGetReferenceInPath(CScriptCompileContext& ctx, const QString&)
{
    return EmitGetReference(ctx);
}

int CScript_Subscript::EmitDeleteReferenceInPath(CScriptCompileContext& ctx, const QString&)
{
    return EmitDeleteReference(ctx);
}

int CScript_Subscript::PushSetReferenceInObject(CScriptCompileContext& ctx, const CScriptHandle& object)
{
    int n = 0;
    if (!BeginSubscript(*this, ctx, n) || ctx.mode != 0 || object.Get() == nullptr)
    {
        return n;
    }
    if (IsSwf4(ctx))
    {
        n += PushSwf4ElementInObject(*this, ctx, object, GetTargetPath(&ctx));
        ctx.valuesLeft = 1;
        return n;
    }
    n += operand->CompileValueIn(ctx, QString(), object);
    n += CompileKey(*this, ctx);
    ctx.valuesLeft = 2;
    return n;
}

int CScript_Subscript::PushGetReferenceInObject(CScriptCompileContext& ctx, const CScriptHandle& object)
{
    return PushSetReferenceInObject(ctx, object);
}

int CScript_Subscript::PushDeleteReferenceInObject(CScriptCompileContext& ctx, const CScriptHandle& object)
{
    return PushSetReferenceInObject(ctx, object);
}

int CScript_Subscript::EmitSetReferenceInObject(CScriptCompileContext& ctx, const CScriptHandle&)
{
    return EmitSetReference(ctx);
}

int CScript_Subscript::EmitGetReferenceInObject(CScriptCompileContext& ctx, const CScriptHandle&)
{
    return EmitGetReference(ctx);
}

int CScript_Subscript::EmitDeleteReferenceInObject(CScriptCompileContext& ctx, const CScriptHandle&)
{
    return EmitDeleteReference(ctx);
}

void CScript_Subscript::GetCallBase(CScriptCompileContext& ctx, const CScriptHandle& object,
                                    CScriptHandle& base, QString& strTarget)
{
    if (!IsValid())
    {
        return;
    }
    strTarget = EvaluateTarget(ctx);
    base = object.Get() != nullptr ? CScriptHandle(new CScript_Dot(object, operand)) : operand;
}
