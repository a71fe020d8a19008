// Built-in movie-clip properties (_x, _alpha, _root ...) read, written and named as targets. SWF 4
// reads and writes them by number with GetProperty and SetProperty; later versions as variables and
// members.
#include "ScriptCodegen.h"
#include "foundation/ScriptNames.h"
#include "script/parser/StringIds.h"
#include "script/parser/diagnostics/ScriptErrors.h"

namespace
{
// The "/_prp" support clip's frames that read (2..4) or write (5..7) _xscale, _yscale and _rotation.
int PropertySupportFrame(int nProperty, bool bWrite)
{
    return (bWrite ? 5 : 2) + (nProperty == 2 ? 0 : (nProperty == 3 ? 1 : 2));
}

int PushUndefinedAndRefuse(CScript& node, CScriptCompileContext& ctx, const QString& strName, unsigned nId)
{
    RefuseWith(ctx, node.GetText(), nId, strName);
    ctx.valuesLeft = 1;
    return Out(ctx).PushUndefined();
}
} // namespace

// ---- Reading ----

namespace
{
int ReadMouseGlobal(CScriptCompileContext& ctx, bool bX)
{
    CSwf& swf = Out(ctx);
    if (swf.NeedsGlobalMouseSupport())
    {
        return swf.EmitReadPropertyOf(QStringLiteral("/_mse"), bX ? 0 : 1);
    }
    return swf.EmitReadPropertyOf(QStringLiteral("/"), bX ? 20 : 21);
}

int ReadRoot(CScriptCompileContext& ctx, const QString& strPath)
{
    CSwf& swf = Out(ctx);
    if (strPath.size() > 6 && IsLevelPath(ctx, strPath))
    {
        qsizetype nEnd = strPath.size();
        for (QChar ch : {QChar(u'.'), QChar(u'/')})
        {
            const qsizetype i = strPath.indexOf(ch);
            if (i >= 0 && i < nEnd)
            {
                nEnd = i;
            }
        }
        const QString strLevel = strPath.left(nEnd);
        return IsSwf4(ctx) ? PushSlashTargetPath(ctx, strLevel) : swf.EmitGetVariableNamed(strLevel);
    }
    return IsSwf4(ctx) ? swf.PushString(QStringLiteral("/"))
                       : swf.EmitGetVariableNamed(QStringLiteral("_root"));
}

int ReadParent(CScriptCompileContext& ctx, const QString& strPath, const CScriptHandle& object)
{
    CSwf& swf = Out(ctx);
    const QString strParent = QStringLiteral("_parent");
    int n = 0;
    if (!strPath.isEmpty())
    {
        if (IsSwf4(ctx))
        {
            return swf.EmitReadPropertyOf(
                JoinTargetPath(ToSlashTargetPath(strPath), QStringLiteral(".."), u'/'), 11);
        }
        n += swf.EmitGetVariableNamed(strPath);
        n += swf.PushString(strParent);
        return n + Out(ctx).EmitGetMember();
    }
    if (object.Get() != nullptr)
    {
        if (IsSwf4(ctx))
        {
            n += swf.PushTempVariablePath(0);
            n += object->CompileTargetPath(ctx);
            n += swf.EmitStoreRegisterPop(0);
            n += swf.EmitJoinRegisterAndConstant(0, QStringLiteral(".."), u'/');
            n += PushPropertyNumber(ctx, 11);
            return n + Out(ctx).EmitGetProperty();
        }
        n += object->CompileTargetObject(ctx);
        n += swf.PushString(strParent);
        return n + Out(ctx).EmitGetMember();
    }
    return IsSwf4(ctx) ? swf.EmitReadPropertyOf(QStringLiteral(".."), 11)
                       : swf.EmitGetVariableNamed(strParent);
}
} // namespace

static int ReadProperty(CScript_Property& node, CScriptCompileContext& ctx, const QString& strPath,
                        const CScriptHandle& object)
{
    int n = EmitDebugMarker(node, ctx);
    if (ctx.mode != 0)
    {
        return n;
    }
    CSwf& swf = Out(ctx);
    const QString& strName = node.name;
    const int nProperty = node.propertyNumber;
    ctx.valuesLeft = 1;
    if (strName.compare(QLatin1String("_xmouseglobal"), Qt::CaseInsensitive) == 0 ||
        strName.compare(QLatin1String("_ymouseglobal"), Qt::CaseInsensitive) == 0)
    {
        return n + ReadMouseGlobal(ctx, strName[1].toLower() == u'x');
    }
    if (SameName(ctx, strName, "_root"))
    {
        return n + ReadRoot(ctx, strPath);
    }
    if (SameName(ctx, strName, "_parent"))
    {
        return n + ReadParent(ctx, strPath, object);
    }
    if (IsLevelPath(ctx, strName))
    {
        return n + (IsSwf4(ctx) ? PushSlashTargetPath(ctx, strName) : swf.EmitGetVariableNamed(strName));
    }
    if (!strPath.isEmpty())
    {
        if (!IsSwf4(ctx))
        {
            return n + Out(ctx).EmitGetMemberOrVariable(strPath, strName);
        }
        if (nProperty == -1)
        {
            return n + Out(ctx).EmitGetVariablePath(strName, strPath);
        }
        if (node.HasPropertyNumber())
        {
            return n + Out(ctx).EmitReadPropertyOf(strPath, nProperty);
        }
    }
    else if (object.Get() != nullptr)
    {
        if (!IsSwf4(ctx))
        {
            n += object->CompileTargetObject(ctx);
            n += swf.PushString(strName);
            ctx.valuesLeft = 1;
            return n + Out(ctx).EmitGetMember();
        }
        if (nProperty == -1)
        {
            n += swf.PushTempVariablePath(0);
            n += object->CompileTargetPath(ctx);
            n += swf.EmitStoreRegisterPop(0);
            n += swf.EmitJoinRegisterAndConstant(0, strName, u'/');
            ctx.valuesLeft = 1;
            return n + Out(ctx).EmitGetVariable();
        }
        if (node.HasPropertyNumber())
        {
            n += object->CompileTargetName(ctx);
            n += PushPropertyNumber(ctx, nProperty);
            ctx.valuesLeft = 1;
            return n + Out(ctx).EmitGetProperty();
        }
    }
    else if (!IsSwf4(ctx))
    {
        return n + Out(ctx).PushVariableValue(strName);
    }
    else if (node.HasPropertyNumber())
    {
        return n + Out(ctx).PushOwnPropertyValue(nProperty);
    }
    return n + PushUndefinedAndRefuse(node, ctx, strName, IDS_SCRIPT_EXPECTING_PROPERTY_FOUND);
}

int CScript_Property::Compile(CScriptCompileContext& ctx)
{
    return ReadProperty(*this, ctx, QString(), CScriptHandle());
}

int CScript_Property::CompileValueInPath(CScriptCompileContext& ctx, const QString& strPath)
{
    return ReadProperty(*this, ctx, strPath, CScriptHandle());
}

int CScript_Property::CompileValueInObject(CScriptCompileContext& ctx, const CScriptHandle& object)
{
    return ReadProperty(*this, ctx, QString(), object);
}

// ---- As a target ----

int CScript_Property::CompileTargetName(CScriptCompileContext& ctx)
{
    int n = EmitDebugMarker(*this, ctx);
    ctx.valuesLeft = 1;
    if (ctx.mode != 0)
    {
        return n;
    }
    if (!IsSwf4(ctx))
    {
        return n + PushSlashTargetPath(ctx, name);
    }
    const QString strStatic = GetTargetPath(&ctx);
    if (!strStatic.isEmpty())
    {
        return n + PushSlashTargetPath(ctx, strStatic);
    }
    if (propertyNumber == -1)
    {
        return n + PushSlashTargetPath(ctx, name);
    }
    if (HasPropertyNumber())
    {
        return n + Out(ctx).PushOwnPropertyValue(propertyNumber);
    }
    return n + PushUndefinedAndRefuse(*this, ctx, name, IDS_SCRIPT_EXPECTING_PROPERTY_FOUND);
}

int CScript_Property::CompileTargetPath(CScriptCompileContext& ctx)
{
    int n = CompileTargetName(ctx);
    const bool bPathName = !IsSwf4(ctx) || !GetTargetPath(&ctx).isEmpty() || propertyNumber == -1;
    if (ctx.mode == 0 && ctx.ok && bPathName)
    {
        n += PushPropertyNumber(ctx, 11);
        n += Out(ctx).EmitGetProperty();
    }
    ctx.valuesLeft = 1;
    return n;
}

// ---- References ----

namespace
{
// The checks of the reference forms: 6049 for a name that is no property, 6050 for one that cannot be
// written (when writing). True when the form may go on.
bool CheckProperty(CScript_Property& node, CScriptCompileContext& ctx, bool bWrite)
{
    if (node.propertyNumber == -1)
    {
        RefuseWith(ctx, node.GetText(), IDS_SCRIPT_EXPECTING_PROPERTY_FOUND, node.name);
        return false;
    }
    if (bWrite && !IsSwfPropertySettable(node.propertyNumber, SwfVersionOf(ctx)))
    {
        RefuseWith(ctx, node.GetText(), IDS_SCRIPT_EXPECTING_WRITABLE_PROPERTY, node.name);
        return false;
    }
    return true;
}

// SWF 4 forms that need a property number: refused with a placeholder value otherwise.
template <typename F>
int Swf4PropertyForm(CScript_Property& node, CScriptCompileContext& ctx, F form)
{
    if (!node.HasPropertyNumber())
    {
        return PushUndefinedAndRefuse(node, ctx, node.name, IDS_SCRIPT_EXPECTING_PROPERTY_FOUND);
    }
    return form(Out(ctx));
}

int RefuseDelete(CScript_Property& node, CScriptCompileContext& ctx)
{
    int n = EmitDebugMarker(node, ctx);
    if (ctx.mode == 0)
    {
        RefuseWith(ctx, node.GetText(), IDS_SCRIPT_EXPECTING_PROPERTY_FOUND, node.name);
    }
    ctx.valuesLeft = 1;
    return n;
}
} // namespace

namespace
{
// Every property form starts alike: the debug marker, then the property check; false when the form
// stops there (a collection pass, or a refused property).
bool BeginPropertyForm(CScript_Property& node, CScriptCompileContext& ctx, bool bWrite, int& n)
{
    n = EmitDebugMarker(node, ctx);
    return ctx.mode == 0 && CheckProperty(node, ctx, bWrite);
}
} // namespace

int CScript_Property::PushSetReference(CScriptCompileContext& ctx)
{
    int n = 0;
    if (!BeginPropertyForm(*this, ctx, true, n))
    {
        return n;
    }
    ctx.valuesLeft = 1;
    if (!IsSwf4(ctx))
    {
        return n + Out(ctx).PushVariablePathDefault(name);
    }
    return n + Swf4PropertyForm(*this, ctx,
                                [P = propertyNumber](CSwf& s) { return s.PushOwnPropertyOperands(P); });
}

int CScript_Property::EmitSetReference(CScriptCompileContext& ctx)
{
    int n = 0;
    if (!BeginPropertyForm(*this, ctx, true, n))
    {
        return n;
    }
    ctx.valuesLeft = 0;
    if (!IsSwf4(ctx))
    {
        return n + Out(ctx).EmitSetVariable();
    }
    return n +
           Swf4PropertyForm(*this, ctx, [P = propertyNumber](CSwf& s) { return s.EmitWriteOwnProperty(P); });
}

int CScript_Property::PushGetReference(CScriptCompileContext& ctx)
{
    int n = 0;
    if (!BeginPropertyForm(*this, ctx, false, n))
    {
        return n;
    }
    ctx.valuesLeft = 1;
    if (!IsSwf4(ctx))
    {
        return n + Out(ctx).PushLocalName(name);
    }
    return n +
           Swf4PropertyForm(*this, ctx, [P = propertyNumber](CSwf& s) { return s.EmitGetOwnProperty(P); });
}

int CScript_Property::EmitGetReference(CScriptCompileContext& ctx)
{
    int n = 0;
    if (!BeginPropertyForm(*this, ctx, false, n))
    {
        return n;
    }
    ctx.valuesLeft = 1;
    if (!IsSwf4(ctx))
    {
        return n + Out(ctx).EmitGetVariable();
    }
    return n +
           Swf4PropertyForm(*this, ctx, [P = propertyNumber](CSwf& s) { return s.EmitReadOwnProperty(P); });
}

int CScript_Property::PushDeleteReference(CScriptCompileContext& ctx)
{
    return RefuseDelete(*this, ctx);
}

int CScript_Property::EmitDeleteReference(CScriptCompileContext& ctx)
{
    return RefuseDelete(*this, ctx);
}

int CScript_Property::PushSetReferenceInPath(CScriptCompileContext& ctx, const QString& strPath)
{
    int n = 0;
    if (!BeginPropertyForm(*this, ctx, true, n))
    {
        return n;
    }
    ctx.valuesLeft = IsSwf4(ctx) ? 1 : 2;
    if (!IsSwf4(ctx))
    {
        return n + Out(ctx).BeginStoreMember(strPath, name);
    }
    return n + Swf4PropertyForm(*this, ctx,
                                [P = propertyNumber, &strPath](CSwf& s)
                                { return s.PushPropertyOperands(strPath, P); });
}

int CScript_Property::EmitSetReferenceInPath(CScriptCompileContext& ctx, const QString& strPath)
{
    int n = 0;
    if (!BeginPropertyForm(*this, ctx, true, n))
    {
        return n;
    }
    ctx.valuesLeft = 0;
    if (!IsSwf4(ctx))
    {
        return n + Out(ctx).EmitSetMemberOrVariable(strPath, name);
    }
    return n + Swf4PropertyForm(*this, ctx,
                                [P = propertyNumber, &strPath](CSwf& s)
                                { return s.EmitWriteProperty(strPath, P); });
}

int CScript_Property::PushGetReferenceInPath(CScriptCompileContext& ctx, const QString& strPath)
{
    int n = 0;
    if (!BeginPropertyForm(*this, ctx, false, n))
    {
        return n;
    }
    ctx.valuesLeft = IsSwf4(ctx) ? 1 : 2;
    if (!IsSwf4(ctx))
    {
        return n + Out(ctx).PushMemberReference(strPath, name);
    }
    return n + Swf4PropertyForm(*this, ctx,
                                [P = propertyNumber, &strPath](CSwf& s)
                                { return s.EmitGetPropertyOf(strPath, P); });
}

int CScript_Property::EmitGetReferenceInPath(CScriptCompileContext& ctx, const QString& strPath)
{
    int n = 0;
    if (!BeginPropertyForm(*this, ctx, false, n))
    {
        return n;
    }
    ctx.valuesLeft = 1;
    if (!IsSwf4(ctx))
    {
        return n + EmitReadMemberOrVariable(ctx, strPath);
    }
    return n + Swf4PropertyForm(*this, ctx,
                                [P = propertyNumber, &strPath](CSwf& s)
                                { return s.EmitReadProperty(strPath, P); });
}

int CScript_Property::PushDeleteReferenceInPath(CScriptCompileContext& ctx, const QString&)
{
    return RefuseDelete(*this, ctx);
}

int CScript_Property::EmitDeleteReferenceInPath(CScriptCompileContext& ctx, const QString&)
{
    return RefuseDelete(*this, ctx);
}

namespace
{
// SWF 4 reference of a property of an object: the support variable and the object's path joined at run
// time, or the object's name and the property number.
int PushSwf4PropertyOfObject(CScript_Property& node, CScriptCompileContext& ctx, const CScriptHandle& object)
{
    CSwf& swf = Out(ctx);
    const int P = node.propertyNumber;
    int n = 0;
    if (swf.IsPropertyFixApplied(P))
    {
        n += swf.PushVariablePathDefault(GetSwfPropertyName(P));
        n += swf.PushTempVariablePath(0);
        n += object->CompileTargetPath(ctx);
        n += swf.EmitStoreRegisterPop(0);
        return n + Out(ctx).EmitJoinRegisterAndConstant(0, GetSwfPropertyName(P), u'/');
    }
    if (node.HasPropertyNumber())
    {
        n += object->CompileTargetName(ctx);
        return n + PushPropertyNumber(ctx, P);
    }
    return PushUndefinedAndRefuse(node, ctx, node.name, IDS_SCRIPT_EXPECTING_PROPERTY_FOUND);
}

int FinishSwf4PropertyOfObject(CScript_Property& node, CScriptCompileContext& ctx,
                               const CScriptHandle& object, bool bWrite)
{
    CSwf& swf = Out(ctx);
    const int P = node.propertyNumber;
    if (swf.IsPropertyFixApplied(P))
    {
        int n = object->CompileTargetPath(ctx);
        return n + Out(ctx).EmitCallLabel(QStringLiteral("/_prp"), PropertySupportFrame(P, bWrite));
    }
    if (node.HasPropertyNumber())
    {
        return bWrite ? swf.EmitSetProperty() : swf.EmitGetProperty();
    }
    return PushUndefinedAndRefuse(node, ctx, node.name, IDS_SCRIPT_EXPECTING_PROPERTY_FOUND);
}
} // namespace

int CScript_Property::PushSetReferenceInObject(CScriptCompileContext& ctx, const CScriptHandle& object)
{
    int n = 0;
    if (!BeginPropertyForm(*this, ctx, false, n))
    {
        return n;
    }
    if (IsSwf4(ctx))
    {
        n += PushSwf4PropertyOfObject(*this, ctx, object);
        ctx.valuesLeft = 1;
        return n;
    }
    n += object->CompileTargetObject(ctx);
    n += Out(ctx).PushString(name);
    ctx.valuesLeft = 2;
    return n;
}

int CScript_Property::EmitSetReferenceInObject(CScriptCompileContext& ctx, const CScriptHandle& object)
{
    int n = 0;
    if (!BeginPropertyForm(*this, ctx, true, n))
    {
        return n;
    }
    ctx.valuesLeft = 0;
    return n +
           (IsSwf4(ctx) ? FinishSwf4PropertyOfObject(*this, ctx, object, true) : Out(ctx).EmitSetMember());
}

int CScript_Property::PushGetReferenceInObject(CScriptCompileContext& ctx, const CScriptHandle& object)
{
    return PushSetReferenceInObject(ctx, object);
}

int CScript_Property::EmitGetReferenceInObject(CScriptCompileContext& ctx, const CScriptHandle& object)
{
    int n = 0;
    if (!BeginPropertyForm(*this, ctx, false, n))
    {
        return n;
    }
    n += IsSwf4(ctx) ? FinishSwf4PropertyOfObject(*this, ctx, object, false) : Out(ctx).EmitGetMember();
    ctx.valuesLeft = 1;
    return n;
}

int CScript_Property::PushDeleteReferenceInObject(CScriptCompileContext& ctx, const CScriptHandle&)
{
    return RefuseDelete(*this, ctx);
}

int CScript_Property::EmitDeleteReferenceInObject(CScriptCompileContext& ctx, const CScriptHandle&)
{
    return RefuseDelete(*this, ctx);
}

#undef BZ_PROPERTY_FORM_BEGIN
