// Statement lists with their imports and function hoisting, var and const declarations, with,
// tellTarget, function definitions and the class passes that fill _global with a class.
#include "ScriptCodegen.h"
#include "foundation/ScriptNames.h"
#include "script/parser/diagnostics/ScriptErrors.h"

namespace
{
// The constants and declared types that a body sees; restored when it ends.
class CScopeMapsGuard
{
public:
    CScopeMapsGuard(CScriptCompileContext& ctx, bool bHide)
        : m_ctx(ctx)
        , m_constants(ctx.constants)
        , m_types(ctx.variableTypes)
    {
        if (bHide)
        {
            ctx.constants.clear();
            ctx.variableTypes.clear();
        }
    }
    ~CScopeMapsGuard()
    {
        m_ctx.constants = m_constants;
        m_ctx.variableTypes = m_types;
    }

private:
    CScriptCompileContext& m_ctx;
    QMap<QString, CScriptHandle> m_constants;
    QMap<QString, QString> m_types;
};

// One statement of a list. An action that it made too long for its length field (the writer splits
// what can be split) is refused at the statement's line; the first statement that does so is named.
int CompileListedStatement(const CScriptHandle& child, CScriptCompileContext& ctx)
{
    const bool bOverflowBefore = ctx.writer != nullptr && ctx.writer->HasActionOverflow();
    const int n = child->CompileStatement(ctx);
    if (!bOverflowBefore && ctx.writer != nullptr && ctx.writer->HasActionOverflow())
    {
        ctx.ok = false;
        SetScriptErrorSource(child->GetText());
        ErrorActionTooLong(child->GetStatementTextPos(), child->GetStatementTextLine());
    }
    return n;
}

int RefuseFunctionsInSwf4(CScript& node, CScriptCompileContext& ctx)
{
    Refuse(ctx, node.GetText(), IDS_CODEGEN_NO_FUNCTIONS_SWF4);
    ctx.valuesLeft = 0;
    return 0;
}
} // namespace

// ---- Statement lists ----

int CScript_Semicolon::Compile(CScriptCompileContext& ctx)
{
    int n = EmitDebugMarker(*this, ctx);
    if (!IsValid())
    {
        return n;
    }
    if (ctx.mode != 0)
    {
        for (const CScriptHandle& child : children)
        {
            n += child->CompileStatement(ctx);
        }
        ctx.valuesLeft = 0;
        return n;
    }
    CSwf& swf = Out(ctx);
    std::vector<uint32_t> aPackageWiths;
    int nClassImports = 0;
    // Which statements are named functions, noted while each is at hand: a long list's statements lie
    // far apart, and asking each of them again to pick out the functions missed the cache each time.
    // Only their places are kept: most lists have none, and need no storage for them.
    std::vector<size_t> aFunctions;
    for (size_t i = 0; i < children.size(); ++i)
    {
        const CScript* pChild = children[i].Get();
        if (pChild->IsNamedFunction())
        {
            aFunctions.push_back(i);
        }
        if (!pChild->IsPackageAndClass())
        {
            continue;
        }
        const auto* pImport = static_cast<const CScript_PackageAndClass*>(pChild);
        if (pImport->GetText().contains(u'*'))
        {
            // Inside a With on the package when it exists at run time; the duplicate is dropped when not.
            swf.OpenBranchScope();
            n += swf.PushVariableValue(pImport->packageName);
            n += swf.EmitPushDuplicate();
            n += swf.PushUndefined();
            n += swf.EmitEquals2();
            n += swf.EmitBranchIfTrueOrPop();
            uint32_t nSizeField = 0;
            n += swf.EmitWith(nSizeField);
            aPackageWiths.push_back(nSizeField);
            n += swf.EmitElseInScope();
            n += swf.EmitPop();
            swf.CloseBranchScope();
        }
        else
        {
            swf.ActionState().aAliasNames.push_back(pImport->className);
            swf.ActionState().aAliasPaths.push_back(pImport->GetText());
            ++nClassImports;
        }
    }
    for (const size_t i : aFunctions)
    {
        n += CompileListedStatement(children[i], ctx);
    }
    size_t nNextFunction = 0;
    for (size_t i = 0; i < children.size(); ++i)
    {
        if (nNextFunction < aFunctions.size() && aFunctions[nNextFunction] == i)
        {
            ++nNextFunction;
            continue;
        }
        n += CompileListedStatement(children[i], ctx);
    }
    SSwfActionState& state = swf.ActionState();
    for (int i = 0; i < nClassImports && !state.aAliasNames.empty(); ++i)
    {
        state.aAliasNames.pop_back();
        state.aAliasPaths.pop_back();
    }
    for (auto it = aPackageWiths.rbegin(); it != aPackageWiths.rend(); ++it)
    {
        swf.EndWithBody(*it);
    }
    ctx.valuesLeft = 0;
    return n;
}

int CScript_Semicolon::CompileClassConstructor(CScriptCompileContext& ctx, CScript* pClassBody)
{
    if (!IsValid())
    {
        return 0;
    }
    int n = 0;
    for (const CScriptHandle& child : children)
    {
        n += child->CompileClassConstructor(ctx, pClassBody);
    }
    if (n == 0)
    {
        // A class without constructor still gets its class object: an empty function.
        CScriptHandle constructor(
            new CScript_Function(ctx.className, CScriptHandleArray(),
                                 CScriptHandle(new CScript_Semicolon(CScriptHandleArray())), false, false));
        n += constructor->CompileClassConstructor(ctx, pClassBody);
    }
    return n;
}

#define BZ_SEMICOLON_PASS(Op)                                                                                \
    int CScript_Semicolon::Op(CScriptCompileContext& ctx)                                                    \
    {                                                                                                        \
        int n = 0;                                                                                           \
        if (IsValid())                                                                                       \
        {                                                                                                    \
            for (const CScriptHandle& child : children)                                                      \
            {                                                                                                \
                n += child->Op(ctx);                                                                         \
            }                                                                                                \
        }                                                                                                    \
        return n;                                                                                            \
    }
BZ_SEMICOLON_PASS(CompileFunctionDeclarations)
BZ_SEMICOLON_PASS(CompileVarDeclarations)
BZ_SEMICOLON_PASS(CompileStaticMembers)
#undef BZ_SEMICOLON_PASS

int CScript_Static::CompileStaticMembers(CScriptCompileContext& ctx)
{
    return IsValid() ? operand->CompileStaticMember(ctx) : 0;
}

// ---- var and const ----

int CScript_Var::Compile(CScriptCompileContext& ctx)
{
    return IsValid() ? CompileDeclaration(ctx, false, false) : EmitDebugMarker(*this, ctx);
}

int CScript_Var::CompileVarDeclarations(CScriptCompileContext& ctx)
{
    return IsValid() ? CompileDeclaration(ctx, true, false) : 0;
}

int CScript_Var::CompileStaticMember(CScriptCompileContext& ctx)
{
    return IsValid() ? CompileDeclaration(ctx, false, true) : 0;
}

namespace
{
void RegisterDeclaration(CScript_Var& node, CScriptCompileContext& ctx, const QString& strName)
{
    if (node.isConst && node.initialValue.Get() != nullptr && node.initialValue->IsConstant(&ctx))
    {
        ctx.constants.insert(strName, node.initialValue);
    }
    if (FindIdentifierEntry(ctx.variableTypes, strName, &ctx) == ctx.variableTypes.cend())
    {
        ctx.variableTypes.insert(strName, node.typeName);
    }
}

bool IsPlainTypeName(const QString& strType)
{
    return IsNumericTypeName(strType) || strType == QLatin1String("Boolean") ||
           strType == QLatin1String("String");
}

// The conversion of an initial value to the declared type.
int EmitConversion(CScriptCompileContext& ctx, const QString& strType)
{
    CSwf& swf = Out(ctx);
    if (strType == QLatin1String("int") || strType == QLatin1String("uint"))
    {
        return IsSwf4(ctx) ? swf.EmitToNumber() : swf.EmitToInteger();
    }
    if (strType == QLatin1String("Number"))
    {
        return swf.EmitToNumber();
    }
    if (strType == QLatin1String("Boolean"))
    {
        return swf.EmitToBoolean();
    }
    if (strType == QLatin1String("String"))
    {
        return swf.EmitToString();
    }
    return SwfVersionOf(ctx) >= 7 ? swf.EmitCastOp() : 0;
}

int PushTypeDefault(CScriptCompileContext& ctx, const QString& strType)
{
    CSwf& swf = Out(ctx);
    if (strType == QLatin1String("Number"))
    {
        return swf.EmitGetVariableNamed(QStringLiteral("NaN"));
    }
    if (strType == QLatin1String("int") || strType == QLatin1String("uint"))
    {
        return swf.PushInteger(0);
    }
    if (strType == QLatin1String("Boolean"))
    {
        return swf.PushBoolean(false);
    }
    return swf.PushNull();
}
} // namespace

int CScript_Var::CompileDeclaration(CScriptCompileContext& ctx, bool bAsInstanceMember, bool bAsStaticMember)
{
    int n = EmitDebugMarker(*this, ctx);
    ctx.valuesLeft = 0;
    if (!IsValid() || (ctx.mode != 0 && ctx.mode != 5))
    {
        return n;
    }
    const QString strName = name->GetText();
    if (ctx.mode == 5)
    {
        bool bKnown = false;
        for (const QString& strDeclared : ctx.declaredVariables)
        {
            bKnown = bKnown || IdentifiersEqualIn(strDeclared, strName, &ctx);
        }
        if (!bKnown)
        {
            ctx.declaredVariables.append(strName);
        }
        return n + 1;
    }
    if (ctx.writer == nullptr || !CheckDeclaration(ctx))
    {
        RegisterDeclaration(*this, ctx, strName);
        return n;
    }
    RegisterDeclaration(*this, ctx, strName);
    CSwf& swf = Out(ctx);
    const QString& T = typeName;
    const bool bConvert = !T.isEmpty() && T != QLatin1String("Object") && initialValue.Get() != nullptr &&
                          initialValue->GetStaticType(&ctx) != T &&
                          !(IsNumericTypeName(T) && IsNumericTypeName(initialValue->GetStaticType(&ctx)));
    if (IsSwf4(ctx))
    {
        n += swf.PushVariablePathDefault(strName);
        if (initialValue.Get() != nullptr)
        {
            n += initialValue->CompileValue(ctx);
            n += bConvert && IsPlainTypeName(T) ? EmitConversion(ctx, T) : 0;
        }
        else
        {
            n += swf.EmitGetVariableNamed(strName);
        }
        n += swf.EmitSetVariable();
        ctx.valuesLeft = 0;
        return n;
    }
    const QString strObject = bAsStaticMember ? ctx.classPath : QStringLiteral("this");
    const bool bMember = bAsStaticMember || bAsInstanceMember;
    if (initialValue.Get() != nullptr)
    {
        n += bMember ? swf.BeginStoreMember(strObject, strName) : swf.PushString(strName);
        const bool bClassCast = bConvert && !IsPlainTypeName(T) && SwfVersionOf(ctx) >= 7;
        if (bClassCast)
        {
            n += swf.EmitGetVariableNamed(T);
        }
        n += initialValue->CompileValue(ctx);
        if (bConvert && (IsPlainTypeName(T) || bClassCast))
        {
            n += EmitConversion(ctx, T);
        }
        n += bMember ? swf.EmitSetMemberOrVariable(strObject, strName) : swf.EmitDefineLocal();
    }
    else if (!T.isEmpty())
    {
        if (bMember)
        {
            n += swf.BeginStoreMember(strObject, strName);
            n += PushTypeDefault(ctx, T);
            n += swf.EmitSetMemberOrVariable(strObject, strName);
        }
        else
        {
            // Only an undefined variable gets the type's default.
            swf.OpenBranchScope();
            swf.EnterDebugResolve();
            n += swf.EmitGetVariableNamed(strName);
            n += swf.PushUndefined();
            swf.LeaveDebugResolve();
            n += swf.EmitEquals2();
            n += swf.EmitNotThenBranch();
            n += swf.PushLocalName(strName);
            n += PushTypeDefault(ctx, T);
            n += swf.EmitDefineLocal();
            swf.CloseBranchScope();
        }
    }
    else if (bMember)
    {
        n += swf.BeginStoreMember(strObject, strName);
        n += swf.PushUndefined();
        n += swf.EmitSetMemberOrVariable(strObject, strName);
    }
    else
    {
        swf.EnterDebugResolve();
        n += swf.PushString(strName);
        n += swf.EmitDefineLocal2();
        swf.LeaveDebugResolve();
    }
    ctx.valuesLeft = 0;
    return n;
}

CKVValue CScript_Var::EvaluateIn(CScriptCompileContext& ctx)
{
    if (!IsValid())
    {
        return CKVValue();
    }
    RegisterDeclaration(*this, ctx, name->GetText());
    if (!CheckDeclaration(ctx) || initialValue.Get() == nullptr)
    {
        return CKVValue();
    }
    const CKVValue value = initialValue->EvaluateIn(ctx);
    if (ctx.scope != nullptr)
    {
        name->AssignValue(ctx, value);
    }
    return value;
}

// ---- Functions ----

std::vector<QString> CScript_Function::ParameterNames() const
{
    std::vector<QString> aNames;
    for (const CScriptHandle& parameter : parameters)
    {
        const CScript* pNode = parameter.Get();
        if (pNode != nullptr && pNode->IsId())
        {
            aNames.push_back(pNode->GetText());
        }
        else if (const auto* pVar = dynamic_cast<const CScript_Var*>(pNode); pVar != nullptr && pVar->name)
        {
            aNames.push_back(pVar->name->GetText());
        }
        else
        {
            aNames.push_back(QString());
        }
    }
    return aNames;
}

namespace
{
// The body of a function: the context's scope bookkeeping saved around it; a constructor first
// initialises the class's instance variables.
int CompileFunctionBody(CScript_Function& node, CScriptCompileContext& ctx, bool bStatementForm,
                        CScript* pClassBody)
{
    CSwf& swf = Out(ctx);
    CScopeMapsGuard maps(ctx, false);
    const bool bEventTarget = swf.IsEventTarget();
    swf.SetEventTarget(false);
    CBrivoObj* pContainer = ctx.container;
    ctx.container = nullptr;
    const int nOpen = ctx.openForIns;
    const bool bBreak = ctx.breakInForIn;
    const bool bWant = ctx.wantValue;
    const QStringList aTargets = ctx.temporaryTargets;
    ctx.openForIns = 0;
    ctx.breakInForIn = false;
    ctx.wantValue = false;
    ctx.temporaryTargets.clear();
    int n = 0;
    if (bStatementForm && bEventTarget && SwfVersionOf(ctx) != 5)
    {
        n += swf.EmitSetTarget(QStringLiteral(".."));
    }
    if (pClassBody != nullptr)
    {
        n += pClassBody->CompileVarDeclarations(ctx);
    }
    n += node.body->CompileExpression(ctx);
    n += AdjustValuesLeft(ctx, 0);
    ctx.openForIns = nOpen;
    ctx.breakInForIn = bBreak;
    ctx.wantValue = bWant;
    ctx.temporaryTargets = aTargets;
    ctx.container = pContainer;
    swf.SetEventTarget(bEventTarget);
    ctx.valuesLeft = 1;
    return n;
}

// DefineFunction with no name, the body (optionally wrapped) and the patched code size. The current
// target of the enclosing code is kept across the body.
int CompileDefinitionPart(CScript_Function& node, CScriptCompileContext& ctx, bool bStatementForm,
                          CScript* pClassBody, bool bWithThis)
{
    CSwf& swf = Out(ctx);
    const QString strTarget = swf.GetCurrentTarget();
    uint32_t nSizeField = 0;
    int n = swf.EmitDefineFunction(QString(), node.ParameterNames(), nSizeField);
    uint32_t nWithField = 0;
    if (bWithThis)
    {
        n += swf.EmitGetVariableNamed(QStringLiteral("this"));
        n += swf.EmitWith(nWithField);
    }
    n += CompileFunctionBody(node, ctx, bStatementForm, pClassBody);
    if (bWithThis)
    {
        swf.EndWithBody(nWithField);
    }
    swf.EndFunctionBody(nSizeField);
    swf.SetCurrentTarget(strTarget);
    ctx.valuesLeft = 1;
    return n;
}
} // namespace

int CScript_Function::Compile(CScriptCompileContext& ctx)
{
    int n = EmitDebugMarker(*this, ctx);
    ctx.valuesLeft = 0;
    if (!IsValid() || ctx.mode != 0)
    {
        return n;
    }
    if (IsSwf4(ctx))
    {
        return n + RefuseFunctionsInSwf4(*this, ctx);
    }
    CSwf& swf = Out(ctx);
    if (!name.isEmpty())
    {
        n += swf.PushLocalName(name);
        n += CompileDefinitionPart(*this, ctx, true, nullptr, false);
        n += swf.EmitDefineLocal();
        ctx.valuesLeft = 0;
        return n;
    }
    return n + CompileDefinitionPart(*this, ctx, true, nullptr, false);
}

int CScript_Function::CompileFunctionLiteral(CScriptCompileContext& ctx, CScript* pClassBody)
{
    if (ctx.writer == nullptr || !IsValid() || ctx.mode != 0)
    {
        return 0;
    }
    if (IsSwf4(ctx))
    {
        return RefuseFunctionsInSwf4(*this, ctx);
    }
    CSwf& swf = Out(ctx);
    const int nForm = swf.GetFunctionLiteralForm();
    if (nForm == 0)
    {
        return CompileDefinitionPart(*this, ctx, false, pClassBody, true);
    }
    if (nForm != 1)
    {
        return 0;
    }
    // A forwarding function: inside a With on this, the real function is called through apply with this
    // and the arguments.
    const QString strTarget = swf.GetCurrentTarget();
    uint32_t nSizeField = 0;
    int n = swf.EmitDefineFunction(QString(), {}, nSizeField);
    n += swf.EmitGetVariableNamed(QStringLiteral("this"));
    n += swf.EmitPushDuplicate();
    uint32_t nWithField = 0;
    n += swf.EmitWith(nWithField);
    n += swf.EmitGetVariableNamed(QStringLiteral("arguments"));
    n += swf.EmitStackSwap();
    n += swf.PushInteger(2);
    n += CompileDefinitionPart(*this, ctx, false, pClassBody, false);
    n += swf.PushString(QStringLiteral("apply"));
    n += swf.EmitCallMethod();
    n += swf.EmitReturn();
    swf.EndWithBody(nWithField);
    swf.EndFunctionBody(nSizeField);
    swf.SetCurrentTarget(strTarget);
    ctx.valuesLeft = 1;
    return n;
}

int CScript_Function::CompileClassConstructor(CScriptCompileContext& ctx, CScript* pClassBody)
{
    if (!IsValid() || name != ctx.className || ctx.mode != 0)
    {
        return 0;
    }
    CSwf& swf = Out(ctx);
    const QString strGlobal = QStringLiteral("_global");
    int n = swf.BeginStoreMember(strGlobal, ctx.classPath);
    n += CompileFunctionLiteral(ctx, pClassBody);
    n += swf.EmitSetMemberOrVariable(strGlobal, ctx.classPath);
    ctx.valuesLeft = 0;
    return n;
}

int CScript_Function::CompileFunctionDeclarations(CScriptCompileContext& ctx)
{
    return IsValid() ? CompileMemberFunction(ctx, false) : 0;
}

int CScript_Function::CompileStaticMember(CScriptCompileContext& ctx)
{
    return IsValid() ? CompileMemberFunction(ctx, true) : 0;
}

namespace
{
// An accessor not defined yet reads as undefined; addProperty wants null for it.
int ReadAccessor(CScriptCompileContext& ctx, const QString& strObject, const QString& strMember,
                 bool bReplaceUndefined)
{
    CSwf& swf = Out(ctx);
    int n = swf.EmitGetMemberOrVariable(strObject, strMember);
    if (bReplaceUndefined)
    {
        swf.OpenBranchScope();
        n += swf.EmitPushDuplicate();
        n += swf.PushUndefined();
        n += swf.EmitEquals2();
        n += swf.EmitNotThenBranch();
        n += swf.EmitPop();
        n += swf.PushNull();
        swf.CloseBranchScope();
    }
    return n;
}
} // namespace

int CScript_Function::CompileMemberFunction(CScriptCompileContext& ctx, bool bAsStatic)
{
    if (!IsValid() || name == ctx.className || ctx.mode != 0)
    {
        return 0;
    }
    CSwf& swf = Out(ctx);
    const QString strObject = bAsStatic ? ctx.classPath : ctx.classPath + QStringLiteral(".prototype");
    const QString strMember =
        isGetter ? QStringLiteral("__get_") + name : (isSetter ? QStringLiteral("__set_") + name : name);
    int n = swf.BeginStoreMember(strObject, strMember);
    n += CompileFunctionLiteral(ctx, nullptr);
    n += swf.EmitSetMemberOrVariable(strObject, strMember);
    if (isGetter || isSetter)
    {
        swf.EnterDebugResolve();
        n += ReadAccessor(ctx, strObject, QStringLiteral("__set_") + name, !isSetter);
        n += ReadAccessor(ctx, strObject, QStringLiteral("__get_") + name, !isGetter);
        n += swf.PushString(name);
        n += swf.EmitCallMethodOn(3, strObject, QStringLiteral("addProperty"));
        n += swf.EmitPop();
        swf.LeaveDebugResolve();
    }
    ctx.valuesLeft = 0;
    return n;
}

// ---- with and tellTarget ----

int CScript_With::Compile(CScriptCompileContext& ctx)
{
    int n = 0;
    if (!BeginBodyConstructCompile(*this, ctx, second, n))
    {
        return n;
    }
    CSwf& swf = Out(ctx);
    if (IsSwf4(ctx))
    {
        // SWF 4 has no With: the body runs under SetTarget, like tellTarget.
        const QString strPath = operand->GetTargetPath(&ctx);
        CScopeMapsGuard maps(ctx, true);
        n += second->CompileValueIn(ctx, strPath, operand);
        n += AdjustValuesLeft(ctx, 0);
        return n;
    }
    n += operand->CompileValue(ctx);
    uint32_t nSizeField = 0;
    n += swf.EmitWith(nSizeField);
    {
        CScopeMapsGuard maps(ctx, true);
        n += second->CompileExpression(ctx);
        n += AdjustValuesLeft(ctx, 0);
    }
    swf.EndWithBody(nSizeField);
    ctx.valuesLeft = 0;
    return n;
}

int CScript_TellTarget::Compile(CScriptCompileContext& ctx)
{
    int n = 0;
    if (!BeginBodyConstructCompile(*this, ctx, second, n))
    {
        return n;
    }
    CSwf& swf = Out(ctx);
    const QString strPath = operand->GetTargetPath(&ctx);
    CScopeMapsGuard maps(ctx, true);
    CBrivoObj* pContainer = ctx.container;
    ctx.container = nullptr;
    swf.SaveLoopState();
    n += BeginTemporaryTarget(ctx);
    n += CompileSetTargetToObject(ctx, strPath, operand);
    n += second->CompileStatement(ctx);
    n += EndTemporaryTarget(ctx);
    swf.RestoreLoopState();
    ctx.container = pContainer;
    ctx.valuesLeft = 0;
    return n;
}
