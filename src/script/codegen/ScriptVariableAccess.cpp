// Plain variable names read, written, deleted and named as targets, with the names that mean something
// of their own: this, $version, $export, and for SWF 4 length, scroll and maxscroll.
#include "ScriptCodegen.h"
#include "foundation/ScriptNames.h"
#include "script/parser/StringIds.h"
#include "script/parser/diagnostics/ScriptErrors.h"
#include "script/parser/words/ScriptWords.h"

namespace
{
const QString kVersionVariable = QStringLiteral("/:$version");

bool IsThis(const CScriptCompileContext& ctx, const QString& strName)
{
    return SameName(ctx, strName, "this");
}

bool IsVersionName(const CScriptCompileContext& ctx, const QString& strName)
{
    return SameName(ctx, strName, "$version");
}

bool IsExportName(const CScriptCompileContext& ctx, const QString& strName)
{
    return SameName(ctx, strName, "$export");
}

bool IsScrollName(const QString& strName)
{
    return strName.compare(QLatin1String("scroll"), Qt::CaseInsensitive) == 0 ||
           strName.compare(QLatin1String("maxscroll"), Qt::CaseInsensitive) == 0;
}

// SWF 4 text fields scroll through the member of their "text" variable.
QString Swf4Name(const CScriptCompileContext& ctx, const QString& strName)
{
    if (IsSwf4(ctx) && IsScrollName(strName))
    {
        return QStringLiteral("text.") + strName.toLower();
    }
    return strName;
}

bool IsSwf4Plain(const CScriptCompileContext& ctx, const QString& strName)
{
    return IsSwf4(ctx) && !IsScrollName(strName);
}

void RefuseName(CScript& node, CScriptCompileContext& ctx, unsigned nId, const QString& strArg)
{
    RefuseWith(ctx, node.GetText(), nId, strArg);
}

// this, $version and $export cannot be stored to or deleted in a path or object.
bool CheckStoreInTarget(CScript_Variable& node, CScriptCompileContext& ctx)
{
    if (IsThis(ctx, node.name))
    {
        RefuseName(node, ctx, IDS_SCRIPT_UNEXPECTED, node.name);
        return false;
    }
    if (IsVersionName(ctx, node.name) || IsExportName(ctx, node.name))
    {
        RefuseName(node, ctx, IDS_SCRIPT_RESERVED_OBJECT_NAME, node.name);
        return false;
    }
    return true;
}

int PushExport(CScriptCompileContext& ctx)
{
    return Out(ctx).PushInteger(SwfVersionOf(ctx));
}
} // namespace

// ---- Reading ----

namespace
{
int ReadThis(CScriptCompileContext& ctx)
{
    CSwf& swf = Out(ctx);
    int n = 0;
    if (IsSwf4(ctx))
    {
        // SWF 4 has no objects: "this" is the current timeline's _target path.
        n += BeginTemporaryTarget(ctx);
        n += swf.EmitSetTarget(swf.IsEventTarget() ? QStringLiteral("..") : QString());
        n += swf.PushTempVariablePath(0);
        n += swf.PushOwnPropertyValue(11);
        n += swf.EmitStoreRegisterPop(0);
        n += EndTemporaryTarget(ctx);
        return n + swf.PushRegister(0);
    }
    n += swf.EmitGetVariableNamed(QStringLiteral("this"));
    if (swf.IsEventTarget())
    {
        n += swf.PushString(QStringLiteral("_parent"));
        n += swf.EmitGetMember();
    }
    return n;
}
} // namespace

int CScript_Variable::Compile(CScriptCompileContext& ctx)
{
    int n = EmitDebugMarker(*this, ctx);
    if (ctx.mode != 0 || !ctx.wantValue)
    {
        return n;
    }
    ctx.valuesLeft = 1;
    if (IsThis(ctx, name))
    {
        return n + ReadThis(ctx);
    }
    if (IsVersionName(ctx, name))
    {
        return n + Out(ctx).EmitGetVariableNamed(kVersionVariable);
    }
    if (IsExportName(ctx, name))
    {
        return n + PushExport(ctx);
    }
    return n + Out(ctx).EmitGetVariableNamed(name);
}

int CScript_Variable::CompileTargetName(CScriptCompileContext& ctx)
{
    int n = EmitDebugMarker(*this, ctx);
    ctx.valuesLeft = 1;
    if (ctx.mode != 0)
    {
        return n;
    }
    if (IsThis(ctx, name))
    {
        const bool bWant = ctx.wantValue;
        ctx.wantValue = true;
        n += Compile(ctx);
        ctx.wantValue = bWant;
        if (!IsSwf4(ctx))
        {
            n += PushPropertyNumber(ctx, 11);
            n += Out(ctx).EmitGetProperty();
        }
        ctx.valuesLeft = 1;
        return n;
    }
    const QString strStatic = GetTargetPath(&ctx);
    return n + PushSlashTargetPath(ctx, strStatic.isEmpty() ? name : strStatic);
}

int CScript_Variable::CompileValueIn(CScriptCompileContext& ctx, const QString& strPath,
                                     const CScriptHandle& object)
{
    const bool bHasObject = object.Get() != nullptr;
    if (bHasObject && (strPath.isEmpty() || SameName(ctx, name, "length") || !IsSwf4(ctx)))
    {
        return CompileValueInObject(ctx, object);
    }
    if (!strPath.isEmpty())
    {
        return CompileValueInPath(ctx, strPath);
    }
    return CompileExpression(ctx);
}

int CScript_Variable::CompileValueInPath(CScriptCompileContext& ctx, const QString& strPath)
{
    int n = EmitDebugMarker(*this, ctx);
    if (ctx.mode != 0)
    {
        return n;
    }
    ctx.valuesLeft = 1;
    if (IsThis(ctx, name))
    {
        RefuseName(*this, ctx, IDS_SCRIPT_UNEXPECTED, name);
        return n;
    }
    return n + Out(ctx).EmitGetMemberOrVariable(strPath, Swf4Name(ctx, name));
}

int CScript_Variable::CompileValueInObject(CScriptCompileContext& ctx, const CScriptHandle& object)
{
    int n = EmitDebugMarker(*this, ctx);
    if (ctx.mode != 0 || object.Get() == nullptr)
    {
        return n;
    }
    ctx.valuesLeft = 1;
    if (IsThis(ctx, name))
    {
        RefuseName(*this, ctx, IDS_SCRIPT_UNEXPECTED, name);
        return n;
    }
    CSwf& swf = Out(ctx);
    if (!IsSwf4(ctx) || IsScrollName(name))
    {
        n += object->CompileTargetObject(ctx);
        n += swf.PushString(Swf4Name(ctx, name));
        n += swf.EmitGetMember();
    }
    else if (SameName(ctx, name, "length"))
    {
        n += object->CompileValue(ctx);
        n += swf.EmitMBStringLength();
    }
    else
    {
        n += object->CompileTargetName(ctx);
        n += swf.PushString(u':' + name);
        n += swf.EmitStringAdd();
        n += swf.EmitGetVariable();
    }
    ctx.valuesLeft = 1;
    return n;
}

// ---- Plain references ----

int CScript_Variable::PushSetReference(CScriptCompileContext& ctx)
{
    int n = EmitDebugMarker(*this, ctx);
    ctx.valuesLeft = 1;
    return ctx.mode == 0 ? n + Out(ctx).PushVariablePathDefault(name) : n;
}

int CScript_Variable::EmitSetReference(CScriptCompileContext& ctx)
{
    int n = EmitDebugMarker(*this, ctx);
    if (ctx.mode != 0)
    {
        return n;
    }
    if (IsBuiltInClassName(name) || IsSpecialName(name) || IsKeyword(name) || IsStatementWord(name) ||
        IsVersionName(ctx, name) || IsExportName(ctx, name))
    {
        RefuseName(*this, ctx, IDS_SCRIPT_RESERVED_OBJECT_NAME, name);
        return n;
    }
    if (FindIdentifierEntry(ctx.constants, name, &ctx) != ctx.constants.cend())
    {
        RefuseName(*this, ctx, IDS_SCRIPT_UNEXPECTED, QStringLiteral("const ") + name);
        return n;
    }
    ctx.valuesLeft = 0;
    return n + Out(ctx).EmitSetVariable();
}

int CScript_Variable::PushGetReference(CScriptCompileContext& ctx)
{
    int n = EmitDebugMarker(*this, ctx);
    if (ctx.mode != 0 || IsVersionName(ctx, name) || IsExportName(ctx, name))
    {
        return n;
    }
    ctx.valuesLeft = 1;
    return n + Out(ctx).PushLocalName(name);
}

int CScript_Variable::EmitGetReference(CScriptCompileContext& ctx)
{
    int n = EmitDebugMarker(*this, ctx);
    ctx.valuesLeft = 1;
    if (ctx.mode != 0)
    {
        return n;
    }
    if (IsKeyword(name) || IsStatementWord(name))
    {
        RefuseName(*this, ctx, IDS_SCRIPT_RESERVED_OBJECT_NAME, name);
        return n;
    }
    if (IsVersionName(ctx, name))
    {
        return n + Out(ctx).EmitGetVariableNamed(kVersionVariable);
    }
    if (IsExportName(ctx, name))
    {
        return n + PushExport(ctx);
    }
    return n + Out(ctx).EmitGetVariable();
}

int CScript_Variable::PushDeleteReference(CScriptCompileContext& ctx)
{
    return PushSetReference(ctx);
}

int CScript_Variable::EmitDeleteReference(CScriptCompileContext& ctx)
{
    int n = EmitDebugMarker(*this, ctx);
    ctx.valuesLeft = 1;
    if (ctx.mode != 0)
    {
        return n;
    }
    if (IsSwfPropertyName(name) || IsBuiltInClassName(name) || IsSpecialName(name) || IsKeyword(name) ||
        IsStatementWord(name) || IsVersionName(ctx, name) || IsExportName(ctx, name))
    {
        RefuseName(*this, ctx, IDS_SCRIPT_RESERVED_OBJECT_NAME, name);
        return n;
    }
    CSwf& swf = Out(ctx);
    if (IsSwf4(ctx))
    {
        n += swf.PushUndefined();
        n += swf.EmitSetVariable();
        n += swf.PushBoolean(true);
    }
    else
    {
        n += swf.EmitDelete2();
    }
    ctx.valuesLeft = 1;
    return n;
}

// ---- References in a path ----

int CScript_Variable::PushSetReferenceInPath(CScriptCompileContext& ctx, const QString& strPath)
{
    int n = EmitDebugMarker(*this, ctx);
    if (ctx.mode != 0)
    {
        return n;
    }
    ctx.valuesLeft = IsSwf4(ctx) ? 1 : 2;
    return n + Out(ctx).BeginStoreMember(strPath, Swf4Name(ctx, name));
}

int CScript_Variable::EmitSetReferenceInPath(CScriptCompileContext& ctx, const QString& strPath)
{
    int n = EmitDebugMarker(*this, ctx);
    if (ctx.mode != 0 || !CheckStoreInTarget(*this, ctx))
    {
        return n;
    }
    ctx.valuesLeft = 0;
    CSwf& swf = Out(ctx);
    return n + (IsSwf4Plain(ctx, name) ? swf.EmitSetVariable()
                                       : swf.EmitSetMemberOrVariable(strPath, Swf4Name(ctx, name)));
}

int CScript_Variable::PushGetReferenceInPath(CScriptCompileContext& ctx, const QString& strPath)
{
    int n = EmitDebugMarker(*this, ctx);
    if (ctx.mode != 0)
    {
        return n;
    }
    ctx.valuesLeft = IsSwf4(ctx) ? 1 : 2;
    CSwf& swf = Out(ctx);
    return n + (IsSwf4Plain(ctx, name) ? swf.PushVariablePath(name, strPath)
                                       : swf.PushMemberReference(strPath, Swf4Name(ctx, name)));
}

int CScript_Variable::EmitGetReferenceInPath(CScriptCompileContext& ctx, const QString& strPath)
{
    int n = EmitDebugMarker(*this, ctx);
    ctx.valuesLeft = 1;
    if (ctx.mode != 0)
    {
        return n;
    }
    if (IsThis(ctx, name))
    {
        RefuseName(*this, ctx, IDS_SCRIPT_UNEXPECTED, name);
        return n;
    }
    return n + (IsSwf4Plain(ctx, name) ? Out(ctx).EmitGetVariable() : EmitReadMemberOrVariable(ctx, strPath));
}

int CScript_Variable::PushDeleteReferenceInPath(CScriptCompileContext& ctx, const QString& strPath)
{
    return PushGetReferenceInPath(ctx, strPath);
}

int CScript_Variable::EmitDeleteReferenceInPath(CScriptCompileContext& ctx, const QString& strPath)
{
    int n = EmitDebugMarker(*this, ctx);
    ctx.valuesLeft = 1;
    if (ctx.mode != 0 || !CheckStoreInTarget(*this, ctx))
    {
        return n;
    }
    if (IsSwf4Plain(ctx, name))
    {
        return n + EmitDeleteReference(ctx);
    }
    n += EmitDeleteMemberOrVariable(ctx, IsSwf4(ctx) ? QString() : strPath);
    ctx.valuesLeft = 1;
    return n;
}

// ---- References in an object ----

int CScript_Variable::PushSetReferenceInObject(CScriptCompileContext& ctx, const CScriptHandle& object)
{
    int n = EmitDebugMarker(*this, ctx);
    if (ctx.mode != 0 || object.Get() == nullptr)
    {
        return n;
    }
    CSwf& swf = Out(ctx);
    if (IsSwf4Plain(ctx, name))
    {
        n += object->CompileTargetName(ctx);
        n += swf.PushString(u':' + name);
        n += swf.EmitStringAdd();
        ctx.valuesLeft = 1;
        return n;
    }
    n += object->CompileTargetObject(ctx);
    n += swf.PushString(Swf4Name(ctx, name));
    ctx.valuesLeft = IsSwf4(ctx) ? 1 : 2;
    return n;
}

int CScript_Variable::EmitSetReferenceInObject(CScriptCompileContext& ctx, const CScriptHandle&)
{
    int n = EmitDebugMarker(*this, ctx);
    if (ctx.mode != 0 || !CheckStoreInTarget(*this, ctx))
    {
        return n;
    }
    ctx.valuesLeft = 0;
    return n + (IsSwf4Plain(ctx, name) ? Out(ctx).EmitSetVariable() : Out(ctx).EmitSetMember());
}

int CScript_Variable::PushGetReferenceInObject(CScriptCompileContext& ctx, const CScriptHandle& object)
{
    return PushSetReferenceInObject(ctx, object);
}

int CScript_Variable::EmitGetReferenceInObject(CScriptCompileContext& ctx, const CScriptHandle&)
{
    int n = EmitDebugMarker(*this, ctx);
    ctx.valuesLeft = 1;
    if (ctx.mode != 0)
    {
        return n;
    }
    if (IsThis(ctx, name))
    {
        RefuseName(*this, ctx, IDS_SCRIPT_UNEXPECTED, name);
        return n;
    }
    return n + (IsSwf4Plain(ctx, name) ? Out(ctx).EmitGetVariable() : Out(ctx).EmitGetMember());
}

int CScript_Variable::PushDeleteReferenceInObject(CScriptCompileContext& ctx, const CScriptHandle& object)
{
    return PushSetReferenceInObject(ctx, object);
}

int CScript_Variable::EmitDeleteReferenceInObject(CScriptCompileContext& ctx, const CScriptHandle&)
{
    int n = EmitDebugMarker(*this, ctx);
    ctx.valuesLeft = 1;
    if (ctx.mode != 0 || !CheckStoreInTarget(*this, ctx))
    {
        return n;
    }
    if (IsSwf4Plain(ctx, name))
    {
        return n + EmitDeleteReference(ctx);
    }
    n += Out(ctx).EmitDelete();
    ctx.valuesLeft = 1;
    return n;
}
