// Assignments and compound assignments through the l-value protocol, the declared-type checks of typed
// variables, and comma expressions, which forward every operation to their right part.
#include "ScriptCodegen.h"
#include "script/parser/diagnostics/ScriptErrors.h"

int EmitSwf4Remainder(CScriptCompileContext& ctx, const CScriptHandle& left, const CScriptHandle& right,
                      bool bLeftInVariable);

namespace
{
QString DeclaredTypeOf(const CScriptCompileContext& ctx, const QString& strName)
{
    const auto it = FindIdentifierEntry(ctx.variableTypes, strName, &ctx);
    return it != ctx.variableTypes.cend() ? it.value() : QString();
}

// With a value wanted, the l-value is read again after the store.
int ReadBackIfWanted(CScriptCompileContext& ctx, const CScriptHandle& target, bool bWant)
{
    ctx.valuesLeft = 0;
    if (!bWant)
    {
        return 0;
    }
    int n = target->PushGetReference(ctx);
    n += target->EmitGetReference(ctx);
    ctx.valuesLeft = 1;
    return n;
}

// The result of a store to a kept target: its reference for the read was pushed below the store's.
int ReadBackKept(CScriptCompileContext& ctx, const CScriptHandle& target, bool bWant)
{
    ctx.valuesLeft = 0;
    return bWant ? target->EmitGetReference(ctx) : 0;
}

// x = x op v with the operator action given, the value as in the plain assignment.
int CompileReadModifyWrite(CScriptCompileContext& ctx, const CScriptHandle& x, const CScriptHandle& v,
                           bool bWant, const std::function<int()>& emitOperator)
{
    CTargetReference target(ctx, x);
    int n = target.Keep();
    if (target.IsRefused())
    {
        return n;
    }
    if (target.IsKept() && bWant)
    {
        n += target.PushGet();
    }
    n += target.PushSet();
    n += target.PushGet();
    n += x->EmitGetReference(ctx);
    if (v.Get() != nullptr)
    {
        n += v->CompileValue(ctx);
    }
    n += emitOperator();
    n += x->EmitSetReference(ctx);
    return n + (target.IsKept() ? ReadBackKept(ctx, x, bWant) : ReadBackIfWanted(ctx, x, bWant));
}

bool IsNumericNode(const CScriptCompileContext& ctx, const CScriptHandle& node)
{
    return node.Get() != nullptr && IsNumericTypeName(node->GetStaticType(&ctx));
}

// The simplification rules: a constant right operand that leaves x unchanged or makes the
// operation one action.
enum ESimplified
{
    SIMPLE_NONE,
    SIMPLE_NO_OPERATION,
    SIMPLE_INCREMENT,
    SIMPLE_DECREMENT,
    SIMPLE_PLAIN_ASSIGN,
};
} // namespace

// ---- Plain assignment ----

int CScript_Assign::Compile(CScriptCompileContext& ctx)
{
    int n = 0;
    if (!BeginStatementCompile(*this, ctx, n))
    {
        return n;
    }
    if (ctx.mode != 0)
    {
        n += operand->CompileValue(ctx);
        n += second->CompileValue(ctx);
        ctx.valuesLeft = 0;
        return n;
    }
    const bool bWant = ctx.wantValue;
    if (operand->IsId() && !operand->GetText().isEmpty())
    {
        const QString strType = DeclaredTypeOf(ctx, operand->GetText());
        if (!strType.isEmpty() && !second->IsCompatibleWith(&ctx, strType))
        {
            SetScriptErrorSource(GetText());
            ErrorTypeMismatchAfter(strType, second->GetStaticType(&ctx), QStringLiteral("="));
            ctx.ok = false;
        }
    }
    CTargetReference target(ctx, operand);
    n += target.Keep();
    if (target.IsRefused())
    {
        return n;
    }
    if (target.IsKept() && bWant)
    {
        n += target.PushGet();
    }
    n += target.PushSet();
    n += second->CompileValue(ctx);
    n += operand->EmitSetReference(ctx);
    return n + (target.IsKept() ? ReadBackKept(ctx, operand, bWant) : ReadBackIfWanted(ctx, operand, bWant));
}

// ---- Compound assignments ----

int CScript_OpAssign::Compile(CScriptCompileContext& ctx)
{
    int n = EmitDebugMarker(*this, ctx);
    ctx.valuesLeft = 0;
    if (!IsValid() || ctx.mode != 0)
    {
        return n;
    }
    return n + CompileReadModifyWrite(ctx, operand, second, ctx.wantValue, [&] { return EmitOperator(ctx); });
}

namespace
{
int CompileSimplified(CScript_OpAssign& node, CScriptCompileContext& ctx, ESimplified eRule)
{
    const bool bWant = ctx.wantValue;
    CSwf& swf = Out(ctx);
    switch (eRule)
    {
    case SIMPLE_NO_OPERATION:
        return ReadBackIfWanted(ctx, node.operand, bWant);
    case SIMPLE_INCREMENT:
        return CompileReadModifyWrite(ctx, node.operand, CScriptHandle(), bWant,
                                      [&] { return swf.EmitIncrement(); });
    case SIMPLE_DECREMENT:
        return CompileReadModifyWrite(ctx, node.operand, CScriptHandle(), bWant,
                                      [&] { return swf.EmitDecrement(); });
    case SIMPLE_PLAIN_ASSIGN:
        return node.CScript_Assign::Compile(ctx);
    default:
        return node.CScript_OpAssign::Compile(ctx);
    }
}

// The common frame of the compound classes with rules: marker, validity, mode. False: nothing more.
bool BeginCompound(CScript_OpAssign& node, CScriptCompileContext& ctx, int& n)
{
    n += EmitDebugMarker(node, ctx);
    ctx.valuesLeft = 0;
    return node.IsValid() && ctx.mode == 0;
}

bool ConstantNumber(CScriptCompileContext& ctx, const CScriptHandle& node, double& d)
{
    if (!IsConstantNode(ctx, node))
    {
        return false;
    }
    d = ConstantOf(ctx, node).ToNumber();
    return true;
}

int RefuseBitwiseAssign(CScript& node, CScriptCompileContext& ctx)
{
    Refuse(ctx, node.GetText(), IDS_CODEGEN_NO_BITWISE_SWF4);
    ctx.valuesLeft = 0;
    return 0;
}
} // namespace

int CScript_AddTo::Compile(CScriptCompileContext& ctx)
{
    int n = 0;
    if (!BeginCompound(*this, ctx, n))
    {
        return n;
    }
    const QString strType = GetStaticType(&ctx);
    ESimplified eRule = SIMPLE_NONE;
    double d = 0;
    if (strType == QLatin1String("String"))
    {
        if (IsConstantNode(ctx, second) && ConstantOf(ctx, second).ToString().isEmpty() &&
            (IsSwf4(ctx) || operand->GetStaticType(&ctx) == QLatin1String("String")))
        {
            eRule = SIMPLE_NO_OPERATION;
        }
    }
    else if (IsNumericTypeName(strType) && ConstantNumber(ctx, second, d) && IsNumericNode(ctx, operand))
    {
        eRule = d == 0 ? SIMPLE_NO_OPERATION : (d == 1 ? SIMPLE_INCREMENT : SIMPLE_NONE);
    }
    return n + CompileSimplified(*this, ctx, eRule);
}

int CScript_SubtractFrom::Compile(CScriptCompileContext& ctx)
{
    int n = 0;
    if (!BeginCompound(*this, ctx, n))
    {
        return n;
    }
    ESimplified eRule = SIMPLE_NONE;
    double d = 0;
    if (ConstantNumber(ctx, second, d))
    {
        if (d == 0 && IsNumericNode(ctx, operand))
        {
            eRule = SIMPLE_NO_OPERATION;
        }
        else if (d == 1)
        {
            eRule = SIMPLE_DECREMENT;
        }
    }
    return n + CompileSimplified(*this, ctx, eRule);
}

int CScript_MultiplyBy::Compile(CScriptCompileContext& ctx)
{
    int n = 0;
    if (!BeginCompound(*this, ctx, n))
    {
        return n;
    }
    ESimplified eRule = SIMPLE_NONE;
    double d = 0;
    if (IsNumericNode(ctx, operand) && ConstantNumber(ctx, second, d))
    {
        eRule = d == 0 ? SIMPLE_PLAIN_ASSIGN : (d == 1 ? SIMPLE_NO_OPERATION : SIMPLE_NONE);
    }
    return n + CompileSimplified(*this, ctx, eRule);
}

int CScript_DivideBy::Compile(CScriptCompileContext& ctx)
{
    int n = 0;
    if (!BeginCompound(*this, ctx, n))
    {
        return n;
    }
    double d = 0;
    const bool bOne = IsNumericNode(ctx, operand) && ConstantNumber(ctx, second, d) && d == 1;
    return n + CompileSimplified(*this, ctx, bOne ? SIMPLE_NO_OPERATION : SIMPLE_NONE);
}

int CScript_ModBy::Compile(CScriptCompileContext& ctx)
{
    int n = 0;
    if (!BeginCompound(*this, ctx, n))
    {
        return n;
    }
    const bool bWant = ctx.wantValue;
    CSwf& swf = Out(ctx);
    if (!IsSwf4(ctx))
    {
        return n + CompileReadModifyWrite(ctx, operand, second, bWant, [&] { return swf.EmitModulo(); });
    }
    n += operand->PushSetReference(ctx);
    n += swf.PushVariablePathDefault(QStringLiteral("_n"));
    n += operand->PushGetReference(ctx);
    n += operand->EmitGetReference(ctx);
    n += EmitSwf4Remainder(ctx, operand, second, true);
    n += operand->EmitSetReference(ctx);
    return n + ReadBackIfWanted(ctx, operand, bWant);
}

namespace
{
// &=, |= and ^=: refused for SWF 4; x & 0 makes x = 0, x | 0 and x ^ 0 leave x alone.
int CompileBitwiseAssign(CScript_OpAssign& node, CScriptCompileContext& ctx, bool bAnd, bool bSimplify)
{
    int n = 0;
    if (!BeginCompound(node, ctx, n))
    {
        return n;
    }
    if (IsSwf4(ctx))
    {
        return n + RefuseBitwiseAssign(node, ctx);
    }
    double d = 0;
    ESimplified eRule = SIMPLE_NONE;
    // x |= 0 and x ^= 0 leave only a 32-bit integer unchanged (3.7 | 0 is 3).
    const bool bUnchanged =
        bAnd ? IsNumericNode(ctx, node.operand)
             : node.operand.Get() != nullptr && IsIntegerTypeName(node.operand->GetStaticType(&ctx));
    if (bSimplify && bUnchanged && ConstantNumber(ctx, node.second, d) && d == 0)
    {
        eRule = bAnd ? SIMPLE_PLAIN_ASSIGN : SIMPLE_NO_OPERATION;
    }
    return n + CompileSimplified(node, ctx, eRule);
}
} // namespace

int CScript_BitAndBy::Compile(CScriptCompileContext& ctx)
{
    return CompileBitwiseAssign(*this, ctx, true, true);
}

int CScript_BitOrBy::Compile(CScriptCompileContext& ctx)
{
    return CompileBitwiseAssign(*this, ctx, false, true);
}

int CScript_BitXorBy::Compile(CScriptCompileContext& ctx)
{
    return CompileBitwiseAssign(*this, ctx, false, true);
}

int CScript_BitLShiftBy::Compile(CScriptCompileContext& ctx)
{
    return CompileBitwiseAssign(*this, ctx, false, false);
}

int CScript_BitRShiftBy::Compile(CScriptCompileContext& ctx)
{
    return CompileBitwiseAssign(*this, ctx, false, false);
}

int CScript_BitURShiftBy::Compile(CScriptCompileContext& ctx)
{
    return CompileBitwiseAssign(*this, ctx, false, false);
}

// ---- Declaration check ----

bool CScript_Var::CheckDeclaration(CScriptCompileContext& ctx)
{
    const QString strName = name.Get() != nullptr ? name->GetText() : QString();
    const auto itRetyped = FindIdentifierEntry(
        ctx.variableTypes, strName, &ctx, [this](const QString& strType) { return strType != typeName; });
    if (itRetyped != ctx.variableTypes.cend())
    {
        SetScriptErrorSource(GetText());
        ErrorVariableRetyped(strName, itRetyped.value(), typeName);
        ctx.ok = false;
        return false;
    }
    if (!isConst && FindIdentifierEntry(ctx.constants, strName, &ctx) != ctx.constants.cend())
    {
        SetScriptErrorSource(GetText());
        ErrorConstRedeclared(strName);
        ctx.ok = false;
        return false;
    }
    if (!typeName.isEmpty() && initialValue.Get() != nullptr &&
        !initialValue->IsCompatibleWith(&ctx, typeName))
    {
        SetScriptErrorSource(GetText());
        ErrorTypeMismatch(typeName, initialValue->GetStaticType(&ctx));
        ctx.ok = false;
        return false;
    }
    return true;
}

// ---- Comma expressions: the left part for its effect, the operation on the right part ----

#define BZ_COMMA_FORWARD(Op, leftStep)                                                                       \
    int CScript_Comma::Op(CScriptCompileContext& ctx)                                                        \
    {                                                                                                        \
        int n = EmitDebugMarker(*this, ctx);                                                                 \
        if (!IsValid())                                                                                      \
        {                                                                                                    \
            return n;                                                                                        \
        }                                                                                                    \
        n += leftStep;                                                                                       \
        return n + second->Op(ctx);                                                                          \
    }
BZ_COMMA_FORWARD(CompileInMode1, operand->CompileInMode1(ctx))
BZ_COMMA_FORWARD(CompileInMode2, operand->CompileInMode2(ctx))
BZ_COMMA_FORWARD(CompileInMode3, operand->CompileInMode3(ctx))
BZ_COMMA_FORWARD(CompileInMode5, operand->CompileInMode5(ctx))
BZ_COMMA_FORWARD(CompileValue, operand->CompileStatement(ctx))
BZ_COMMA_FORWARD(CompileStatement, operand->CompileStatement(ctx))
BZ_COMMA_FORWARD(CompileExpression, operand->CompileStatement(ctx))
BZ_COMMA_FORWARD(Compile, operand->CompileStatement(ctx))
BZ_COMMA_FORWARD(CompileValueNegated, operand->CompileStatement(ctx))
BZ_COMMA_FORWARD(CompileNegatable, operand->CompileStatement(ctx))
BZ_COMMA_FORWARD(CompileSetTarget, operand->CompileStatement(ctx))
BZ_COMMA_FORWARD(CompileTargetPath, operand->CompileStatement(ctx))
BZ_COMMA_FORWARD(CompileTargetName, operand->CompileStatement(ctx))
BZ_COMMA_FORWARD(PushSetReference, operand->CompileStatement(ctx))
BZ_COMMA_FORWARD(PushGetReference, operand->CompileStatement(ctx))
BZ_COMMA_FORWARD(PushDeleteReference, operand->CompileStatement(ctx))
BZ_COMMA_FORWARD(EmitSetReference, 0)
BZ_COMMA_FORWARD(EmitGetReference, 0)
BZ_COMMA_FORWARD(EmitDeleteReference, 0)
#undef BZ_COMMA_FORWARD

// Brace initialisation evaluates its elements in order: the left part is emitted before the balancing.
inline int Sequence(std::initializer_list<int> aCounts)
{
    int n = 0;
    for (int nCount : aCounts)
    {
        n += nCount;
    }
    return n;
}
#define Sequence(...) Sequence({__VA_ARGS__})

#define BZ_COMMA_FORWARD_IN(Op, Type, leftStep)                                                              \
    int CScript_Comma::Op(CScriptCompileContext& ctx, Type where)                                            \
    {                                                                                                        \
        int n = EmitDebugMarker(*this, ctx);                                                                 \
        if (!IsValid())                                                                                      \
        {                                                                                                    \
            return n;                                                                                        \
        }                                                                                                    \
        n += leftStep;                                                                                       \
        return n + second->Op(ctx, where);                                                                   \
    }
#define BZ_LEFT_IN_PATH Sequence(operand->CompileValueInPath(ctx, where), AdjustValuesLeft(ctx, 0))
#define BZ_LEFT_IN_OBJECT Sequence(operand->CompileValueIn(ctx, QString(), where), AdjustValuesLeft(ctx, 0))
BZ_COMMA_FORWARD_IN(PushSetReferenceInPath, const QString&, BZ_LEFT_IN_PATH)
BZ_COMMA_FORWARD_IN(PushGetReferenceInPath, const QString&, BZ_LEFT_IN_PATH)
BZ_COMMA_FORWARD_IN(PushDeleteReferenceInPath, const QString&, BZ_LEFT_IN_PATH)
BZ_COMMA_FORWARD_IN(PushSetReferenceInObject, const CScriptHandle&, BZ_LEFT_IN_OBJECT)
BZ_COMMA_FORWARD_IN(PushGetReferenceInObject, const CScriptHandle&, BZ_LEFT_IN_OBJECT)
BZ_COMMA_FORWARD_IN(PushDeleteReferenceInObject, const CScriptHandle&, BZ_LEFT_IN_OBJECT)
BZ_COMMA_FORWARD_IN(EmitSetReferenceInPath, const QString&, 0)
BZ_COMMA_FORWARD_IN(EmitGetReferenceInPath, const QString&, 0)
BZ_COMMA_FORWARD_IN(EmitDeleteReferenceInPath, const QString&, 0)
BZ_COMMA_FORWARD_IN(EmitSetReferenceInObject, const CScriptHandle&, 0)
BZ_COMMA_FORWARD_IN(EmitGetReferenceInObject, const CScriptHandle&, 0)
BZ_COMMA_FORWARD_IN(EmitDeleteReferenceInObject, const CScriptHandle&, 0)
#undef BZ_LEFT_IN_PATH
#undef BZ_LEFT_IN_OBJECT
#undef BZ_COMMA_FORWARD_IN
#undef Sequence

bool CScript_Comma::UsesTargetScope() const
{
    return IsValid() && operand->UsesTargetScope() && second->UsesTargetScope();
}

namespace
{
int CompileCommaInTarget(CScript_Comma& node, CScriptCompileContext& ctx, const QString& strPath,
                         const CScriptHandle& object)
{
    int n = EmitDebugMarker(node, ctx);
    if (!node.IsValid())
    {
        return n;
    }
    const bool bInPath = object.Get() == nullptr;
    const bool bHasTarget = bInPath ? !strPath.isEmpty() : true;
    if (!node.UsesTargetScope())
    {
        n += bInPath ? node.operand->CompileValueInPath(ctx, strPath)
                     : node.operand->CompileValueInObject(ctx, object);
        n += AdjustValuesLeft(ctx, 0);
        return n + (bInPath ? node.second->CompileValueInPath(ctx, strPath)
                            : node.second->CompileValueInObject(ctx, object));
    }
    if (!bHasTarget || ctx.mode != 0)
    {
        n += node.operand->CompileStatement(ctx);
        return n + node.second->CompileExpression(ctx);
    }
    CSwf& swf = Out(ctx);
    const bool bWant = ctx.wantValue;
    n += BeginTemporaryTarget(ctx);
    n += bInPath ? CompileSetTargetToObject(ctx, strPath, CScriptHandle()) : object->CompileSetTarget(ctx);
    n += node.operand->CompileStatement(ctx);
    if (bWant)
    {
        n += swf.PushTempVariablePath(0);
        n += node.second->CompileValue(ctx);
        n += swf.EmitStoreRegisterPop(0);
    }
    else
    {
        n += node.second->CompileStatement(ctx);
    }
    n += EndTemporaryTarget(ctx);
    ctx.valuesLeft = 0;
    if (bWant)
    {
        n += swf.PushRegister(0);
        ctx.valuesLeft = 1;
    }
    return n;
}
} // namespace

int CScript_Comma::CompileValueInPath(CScriptCompileContext& ctx, const QString& strPath)
{
    return CompileCommaInTarget(*this, ctx, strPath, CScriptHandle());
}

int CScript_Comma::CompileValueInObject(CScriptCompileContext& ctx, const CScriptHandle& object)
{
    if (object.Get() == nullptr)
    {
        int n = EmitDebugMarker(*this, ctx);
        if (!IsValid())
        {
            return n;
        }
        n += operand->CompileStatement(ctx);
        return n + second->CompileExpression(ctx);
    }
    return CompileCommaInTarget(*this, ctx, QString(), object);
}
