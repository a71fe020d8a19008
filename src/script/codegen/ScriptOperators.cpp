// Unary, arithmetic and bitwise operators, with the SWF 4 emulations (typeof, remainder) and the
// simplifications of operations with one constant operand.
#include "ScriptCodegen.h"
#include "script/parser/diagnostics/ScriptErrors.h"

namespace
{
bool IsNumericNode(const CScriptCompileContext& ctx, const CScriptHandle& node)
{
    return node.Get() != nullptr && IsNumericTypeName(node->GetStaticType(&ctx));
}

// A value known to be a 32-bit integer (never NaN or an infinity) whose reading does nothing else:
// multiplied by 0 it is 0 without being read.
bool IsPlainIntegerNode(const CScriptCompileContext& ctx, const CScriptHandle& node)
{
    return node.Get() != nullptr && node->HasNoEffect() && IsIntegerTypeName(node->GetStaticType(&ctx));
}

// x & 0 is 0 whatever x is, so x may go unread when reading it does nothing else; x | 0 and x ^ 0 are
// x only when x is a 32-bit integer already (3.7 | 0 is 3).
bool KeepsBitwiseZero(const CScriptCompileContext& ctx, const CScriptHandle& other, bool bAndZero)
{
    if (other.Get() == nullptr)
    {
        return false;
    }
    return bAndZero ? other->HasNoEffect() : IsIntegerTypeName(other->GetStaticType(&ctx));
}

// The constant value of a node as a number, when it has one.
bool ConstantNumber(CScriptCompileContext& ctx, const CScriptHandle& node, double& dValue)
{
    if (!IsConstantNode(ctx, node))
    {
        return false;
    }
    dValue = ConstantOf(ctx, node).ToNumber();
    return true;
}

bool ConstantIsEmptyString(CScriptCompileContext& ctx, const CScriptHandle& node)
{
    return IsConstantNode(ctx, node) && ConstantOf(ctx, node).ToString().isEmpty();
}

// The common frame: marker, validity and mode. False when the operator emits nothing more.
bool BeginOperator(CScript& node, CScriptCompileContext& ctx, int& n)
{
    n += EmitDebugMarker(node, ctx);
    ctx.valuesLeft = 0;
    return node.IsValid() && ctx.mode == 0;
}

int CompileOperandsAsStatements(CScriptCompileContext& ctx, const CScriptHandle& left,
                                const CScriptHandle& right)
{
    int n = left->CompileStatement(ctx);
    if (right.Get() != nullptr)
    {
        n += right->CompileStatement(ctx);
    }
    ctx.valuesLeft = 0;
    return n;
}

// One operand alone stands for the whole operation.
int OperandAlone(CScriptCompileContext& ctx, const CScriptHandle& operand)
{
    const int n = operand->CompileValue(ctx);
    ctx.valuesLeft = 1;
    return n;
}

int ZeroAlone(CScriptCompileContext& ctx)
{
    ctx.valuesLeft = 1;
    return Out(ctx).PushInteger(0);
}

int OperandThen(CScriptCompileContext& ctx, const CScriptHandle& operand, int (CSwf::*pfnEmit)())
{
    int n = operand->CompileValue(ctx);
    n += (Out(ctx).*pfnEmit)();
    ctx.valuesLeft = 1;
    return n;
}

int RefuseBitwise(CScript& node, CScriptCompileContext& ctx)
{
    Refuse(ctx, node.GetText(), IDS_CODEGEN_NO_BITWISE_SWF4);
    ctx.valuesLeft = 0;
    return 0;
}
} // namespace

// ---- Generic binary form ----

int CScript_Arithmetic::Compile(CScriptCompileContext& ctx)
{
    int n = 0;
    if (!BeginOperator(*this, ctx, n))
    {
        return n;
    }
    if (!ctx.wantValue)
    {
        return n + CompileOperandsAsStatements(ctx, operand, second);
    }
    n += operand->CompileValue(ctx);
    n += second->CompileValue(ctx);
    n += EmitOperator(ctx);
    ctx.valuesLeft = 1;
    return n;
}

// ---- Operator actions ----

namespace
{
// + and += alike: plus and add force the numeric and the string form; SWF 5 on has the typed Add2,
// SWF 4 decides by the static type of the whole expression.
int EmitAddAction(CScriptCompileContext& ctx, const CScript& node, bool bNumeric, bool bString)
{
    ctx.valuesLeft = 1;
    CSwf& swf = Out(ctx);
    if (bNumeric)
    {
        return swf.EmitAdd();
    }
    if (bString)
    {
        return swf.EmitStringAdd();
    }
    if (!IsSwf4(ctx))
    {
        return swf.EmitAdd2();
    }
    return node.GetStaticType(&ctx) == QLatin1String("String") ? swf.EmitStringAdd() : swf.EmitAdd();
}
} // namespace

int CScript_Add::EmitOperator(CScriptCompileContext& ctx)
{
    return EmitAddAction(ctx, *this, numericAdd, stringAdd);
}

int CScript_AddTo::EmitOperator(CScriptCompileContext& ctx)
{
    return EmitAddAction(ctx, *this, numericAdd, stringAdd);
}

#define BZ_OPERATOR_ACTION(Class, emit)                                                                      \
    int CScript_##Class::EmitOperator(CScriptCompileContext& ctx)                                            \
    {                                                                                                        \
        ctx.valuesLeft = 1;                                                                                  \
        return Out(ctx).emit();                                                                              \
    }
BZ_OPERATOR_ACTION(Subtract, EmitSubtract)
BZ_OPERATOR_ACTION(SubtractFrom, EmitSubtract)
BZ_OPERATOR_ACTION(Multiply, EmitMultiply)
BZ_OPERATOR_ACTION(MultiplyBy, EmitMultiply)
BZ_OPERATOR_ACTION(Divide, EmitDivide)
BZ_OPERATOR_ACTION(DivideBy, EmitDivide)
BZ_OPERATOR_ACTION(BitAnd, EmitBitAnd)
BZ_OPERATOR_ACTION(BitAndBy, EmitBitAnd)
BZ_OPERATOR_ACTION(BitOr, EmitBitOr)
BZ_OPERATOR_ACTION(BitOrBy, EmitBitOr)
BZ_OPERATOR_ACTION(BitXor, EmitBitXor)
BZ_OPERATOR_ACTION(BitXorBy, EmitBitXor)
BZ_OPERATOR_ACTION(BitLShift, EmitBitLShift)
BZ_OPERATOR_ACTION(BitLShiftBy, EmitBitLShift)
BZ_OPERATOR_ACTION(BitRShift, EmitBitRShift)
BZ_OPERATOR_ACTION(BitRShiftBy, EmitBitRShift)
BZ_OPERATOR_ACTION(BitURShift, EmitBitURShift)
BZ_OPERATOR_ACTION(BitURShiftBy, EmitBitURShift)
BZ_OPERATOR_ACTION(Negative, EmitSubtract)
BZ_OPERATOR_ACTION(Positive, EmitAdd)
BZ_OPERATOR_ACTION(PreIncrement, EmitIncrement)
BZ_OPERATOR_ACTION(PostIncrement, EmitIncrement)
BZ_OPERATOR_ACTION(PreDecrement, EmitDecrement)
BZ_OPERATOR_ACTION(PostDecrement, EmitDecrement)
#undef BZ_OPERATOR_ACTION

int CScript_Mod::EmitOperator(CScriptCompileContext& ctx)
{
    return 0;
}

int CScript_ModBy::EmitOperator(CScriptCompileContext& ctx)
{
    return 0;
}

// ---- Binary operators with their simplifications ----

int CScript_Add::Compile(CScriptCompileContext& ctx)
{
    int n = 0;
    if (!BeginOperator(*this, ctx, n))
    {
        return n;
    }
    if (!ctx.wantValue)
    {
        return n + CompileOperandsAsStatements(ctx, operand, second);
    }
    double d = 0;
    if (GetStaticType(&ctx) == QLatin1String("String"))
    {
        // "" + x is x when x is a string already (or SWF 4, which joins strings with StringAdd anyway).
        const bool bSwf4 = IsSwf4(ctx);
        if (ConstantIsEmptyString(ctx, operand) &&
            (bSwf4 || second->GetStaticType(&ctx) == QLatin1String("String")))
        {
            return n + OperandAlone(ctx, second);
        }
        if (ConstantIsEmptyString(ctx, second) &&
            (bSwf4 || operand->GetStaticType(&ctx) == QLatin1String("String")))
        {
            return n + OperandAlone(ctx, operand);
        }
        return n + CScript_Arithmetic::Compile(ctx);
    }
    if (ConstantNumber(ctx, operand, d) && IsNumericNode(ctx, second) && (d == 0 || d == 1))
    {
        return n + (d == 0 ? OperandAlone(ctx, second) : OperandThen(ctx, second, &CSwf::EmitIncrement));
    }
    if (ConstantNumber(ctx, second, d) && IsNumericNode(ctx, operand) && (d == 0 || d == 1))
    {
        return n + (d == 0 ? OperandAlone(ctx, operand) : OperandThen(ctx, operand, &CSwf::EmitIncrement));
    }
    return n + CScript_Arithmetic::Compile(ctx);
}

int CScript_Subtract::Compile(CScriptCompileContext& ctx)
{
    int n = 0;
    if (!BeginOperator(*this, ctx, n))
    {
        return n;
    }
    double d = 0;
    if (ctx.wantValue && ConstantNumber(ctx, second, d) && IsNumericNode(ctx, operand) && (d == 0 || d == 1))
    {
        return n + (d == 0 ? OperandAlone(ctx, operand) : OperandThen(ctx, operand, &CSwf::EmitDecrement));
    }
    return n + CScript_Arithmetic::Compile(ctx);
}

int CScript_Multiply::Compile(CScriptCompileContext& ctx)
{
    int n = 0;
    if (!BeginOperator(*this, ctx, n))
    {
        return n;
    }
    double d = 0;
    if (ctx.wantValue)
    {
        if (ConstantNumber(ctx, operand, d) &&
            ((d == 0 && IsPlainIntegerNode(ctx, second)) || (d == 1 && IsNumericNode(ctx, second))))
        {
            return n + (d == 0 ? ZeroAlone(ctx) : OperandAlone(ctx, second));
        }
        if (ConstantNumber(ctx, second, d) &&
            ((d == 0 && IsPlainIntegerNode(ctx, operand)) || (d == 1 && IsNumericNode(ctx, operand))))
        {
            return n + (d == 0 ? ZeroAlone(ctx) : OperandAlone(ctx, operand));
        }
    }
    return n + CScript_Arithmetic::Compile(ctx);
}

int CScript_Divide::Compile(CScriptCompileContext& ctx)
{
    int n = 0;
    if (!BeginOperator(*this, ctx, n))
    {
        return n;
    }
    double d = 0;
    if (ctx.wantValue)
    {
        if (ConstantNumber(ctx, operand, d) && d == 0 && IsNumericNode(ctx, second))
        {
            return n + ZeroAlone(ctx);
        }
        if (ConstantNumber(ctx, second, d) && d == 1 && IsNumericNode(ctx, operand))
        {
            return n + OperandAlone(ctx, operand);
        }
    }
    return n + CScript_Arithmetic::Compile(ctx);
}

namespace
{
// The bitwise operators share their frame: refused for SWF 4 values, simplified with a constant 0.
// bAndZero: x & 0 is 0; otherwise x | 0 and x ^ 0 are x.
int CompileBitwise(CScript_Arithmetic& node, CScriptCompileContext& ctx, bool bSimplify, bool bAndZero)
{
    int n = 0;
    if (!BeginOperator(node, ctx, n))
    {
        return n;
    }
    if (ctx.wantValue && IsSwf4(ctx))
    {
        return n + RefuseBitwise(node, ctx);
    }
    double d = 0;
    if (ctx.wantValue && bSimplify)
    {
        if (ConstantNumber(ctx, node.operand, d) && d == 0 && KeepsBitwiseZero(ctx, node.second, bAndZero))
        {
            return n + (bAndZero ? ZeroAlone(ctx) : OperandAlone(ctx, node.second));
        }
        if (ConstantNumber(ctx, node.second, d) && d == 0 && KeepsBitwiseZero(ctx, node.operand, bAndZero))
        {
            return n + (bAndZero ? ZeroAlone(ctx) : OperandAlone(ctx, node.operand));
        }
    }
    return n + node.CScript_Arithmetic::Compile(ctx);
}
} // namespace

int CScript_BitAnd::Compile(CScriptCompileContext& ctx)
{
    return CompileBitwise(*this, ctx, true, true);
}

int CScript_BitOr::Compile(CScriptCompileContext& ctx)
{
    return CompileBitwise(*this, ctx, true, false);
}

int CScript_BitXor::Compile(CScriptCompileContext& ctx)
{
    return CompileBitwise(*this, ctx, true, false);
}

int CScript_BitLShift::Compile(CScriptCompileContext& ctx)
{
    return CompileBitwise(*this, ctx, false, false);
}

int CScript_BitRShift::Compile(CScriptCompileContext& ctx)
{
    return CompileBitwise(*this, ctx, false, false);
}

int CScript_BitURShift::Compile(CScriptCompileContext& ctx)
{
    return CompileBitwise(*this, ctx, false, false);
}

// ---- Remainder ----

// SWF 4 has no Modulo: n % d = n - d * int(n / d), each operand evaluated once through the default
// target's variables _n and _d. With bLeftPushed the caller has already pushed the value of n under
// the path of _n.
int EmitSwf4Remainder(CScriptCompileContext& ctx, const CScriptHandle& left, const CScriptHandle& right,
                      bool bLeftInVariable)
{
    CSwf& swf = Out(ctx);
    const QString strN = QStringLiteral("_n");
    const QString strD = QStringLiteral("_d");
    const bool bRightConstant = IsConstantNode(ctx, right);
    int n = 0;
    if (!bRightConstant)
    {
        n += swf.PushVariablePathDefault(strD);
        n += right->CompileValue(ctx);
        n += swf.EmitSetVariable();
    }
    auto pushN = [&] { return bLeftInVariable ? swf.EmitGetVariableNamed(strN) : left->CompileValue(ctx); };
    auto pushD = [&] { return bRightConstant ? right->CompileValue(ctx) : swf.EmitGetVariableNamed(strD); };
    if (bLeftInVariable)
    {
        n += swf.EmitSetVariable();
    }
    n += pushN();
    n += pushD();
    n += pushN();
    n += pushD();
    n += swf.EmitDivide();
    n += swf.EmitToInteger();
    n += swf.EmitMultiply();
    n += swf.EmitSubtract();
    ctx.valuesLeft = 1;
    return n;
}

int CScript_Mod::Compile(CScriptCompileContext& ctx)
{
    int n = 0;
    if (!BeginOperator(*this, ctx, n))
    {
        return n;
    }
    if (!ctx.wantValue)
    {
        return n + CompileOperandsAsStatements(ctx, operand, second);
    }
    if (!IsSwf4(ctx))
    {
        n += operand->CompileValue(ctx);
        n += second->CompileValue(ctx);
        n += Out(ctx).EmitModulo();
        ctx.valuesLeft = 1;
        return n;
    }
    const bool bLeftInVariable = !IsConstantNode(ctx, operand);
    if (bLeftInVariable)
    {
        n += Out(ctx).PushVariablePathDefault(QStringLiteral("_n"));
        n += operand->CompileValue(ctx);
    }
    return n + EmitSwf4Remainder(ctx, operand, second, bLeftInVariable);
}

// ---- Unary operators ----

int CScript_Not::Compile(CScriptCompileContext& ctx)
{
    int n = 0;
    if (!BeginOperator(*this, ctx, n))
    {
        return n;
    }
    if (!ctx.wantValue)
    {
        return n + CompileOperandsAsStatements(ctx, operand, CScriptHandle());
    }
    return n + OperandThen(ctx, operand, &CSwf::EmitNot);
}

int CScript_Not::CompileNegatable(CScriptCompileContext& ctx)
{
    int n = 0;
    if (!BeginOperator(*this, ctx, n))
    {
        return n;
    }
    if (!ctx.wantValue)
    {
        return n + CompileOperandsAsStatements(ctx, operand, CScriptHandle());
    }
    return n + OperandAlone(ctx, operand);
}

int CScript_Void::Compile(CScriptCompileContext& ctx)
{
    ctx.valuesLeft = 0;
    if (!IsValid())
    {
        return 0;
    }
    const int n = operand->CompileStatement(ctx);
    ctx.valuesLeft = 0;
    return n;
}

int CScript_Eval::Compile(CScriptCompileContext& ctx)
{
    int n = 0;
    if (!BeginOperator(*this, ctx, n))
    {
        return n;
    }
    return n + OperandThen(ctx, operand, &CSwf::EmitGetVariable);
}

int CScript_Eval::PushSetReference(CScriptCompileContext& ctx)
{
    int n = EmitDebugMarker(*this, ctx);
    if (!IsValid())
    {
        return n;
    }
    n += operand->CompileValue(ctx);
    ctx.valuesLeft = 1;
    return n;
}

int CScript_Eval::PushGetReference(CScriptCompileContext& ctx)
{
    return PushSetReference(ctx);
}

int CScript_Eval::PushDeleteReference(CScriptCompileContext& ctx)
{
    return PushSetReference(ctx);
}

int CScript_Delete::Compile(CScriptCompileContext& ctx)
{
    int n = 0;
    if (!BeginOperator(*this, ctx, n))
    {
        return n;
    }
    n += operand->PushDeleteReference(ctx);
    n += operand->EmitDeleteReference(ctx);
    ctx.valuesLeft = 1;
    return n;
}

int CScript_TypeOf::Compile(CScriptCompileContext& ctx)
{
    int n = 0;
    if (!BeginOperator(*this, ctx, n))
    {
        return n;
    }
    CSwf& swf = Out(ctx);
    if (!IsSwf4(ctx))
    {
        return n + OperandThen(ctx, operand, &CSwf::EmitTypeOf);
    }
    // No TypeOf before SWF 5: "number" when v + 0 equals v as text, "boolean" when !!v does, else
    // "string".
    swf.OpenBranchScope();
    n += swf.PushTempVariablePath(0);
    n += operand->CompileValue(ctx);
    n += swf.EmitStoreRegister(0);
    n += swf.PushInteger(0);
    n += swf.EmitAdd();
    n += swf.PushRegister(0);
    n += swf.EmitStringEquals();
    n += swf.EmitBranchIfTrueOrPop();
    swf.OpenBranchScope();
    n += swf.PushRegister(0);
    n += swf.EmitNot();
    n += swf.EmitNot();
    n += swf.PushRegister(0);
    n += swf.EmitStringEquals();
    n += swf.EmitBranchIfTrueOrPop();
    n += swf.PushString(QStringLiteral("string"));
    n += swf.EmitElseInScope();
    n += swf.PushString(QStringLiteral("boolean"));
    swf.CloseBranchScope();
    n += swf.EmitElseInScope();
    n += swf.PushString(QStringLiteral("number"));
    swf.CloseBranchScope();
    ctx.valuesLeft = 1;
    return n;
}

int CScript_BitNot::Compile(CScriptCompileContext& ctx)
{
    int n = 0;
    if (!BeginOperator(*this, ctx, n))
    {
        return n;
    }
    if (IsSwf4(ctx))
    {
        return n + RefuseBitwise(*this, ctx);
    }
    if (!ctx.wantValue)
    {
        return n + CompileOperandsAsStatements(ctx, operand, CScriptHandle());
    }
    n += operand->CompileValue(ctx);
    n += Out(ctx).PushInteger(-1);
    n += Out(ctx).EmitBitXor();
    ctx.valuesLeft = 1;
    return n;
}

int CScript_PositiveNegative::Compile(CScriptCompileContext& ctx)
{
    int n = 0;
    if (!BeginOperator(*this, ctx, n))
    {
        return n;
    }
    if (!ctx.wantValue)
    {
        return n + CompileOperandsAsStatements(ctx, operand, CScriptHandle());
    }
    const bool bNegative = dynamic_cast<CScript_Negative*>(this) != nullptr;
    if (operand->IsNumberLiteral())
    {
        if (!bNegative)
        {
            return n + OperandAlone(ctx, operand);
        }
        ctx.valuesLeft = 1;
        return n + Out(ctx).PushString(u'-' + operand->GetText());
    }
    n += Out(ctx).PushInteger(0);
    n += operand->CompileValue(ctx);
    n += EmitOperator(ctx);
    ctx.valuesLeft = 1;
    return n;
}

// ---- Increment and decrement ----

int CScript_PrePostOp::Compile(CScriptCompileContext& ctx)
{
    int n = 0;
    if (!BeginOperator(*this, ctx, n))
    {
        return n;
    }
    const bool bWant = ctx.wantValue;
    CTargetReference target(ctx, operand);
    n += target.Keep();
    if (target.IsRefused())
    {
        return n;
    }
    if (bWant && (!IsPrefix() || target.IsKept()))
    {
        // The old value (postfix), or the kept reference to read the new one (prefix).
        n += target.IsKept() ? target.PushGet() : operand->CompileValue(ctx);
        if (target.IsKept() && !IsPrefix())
        {
            n += operand->EmitGetReference(ctx);
        }
    }
    n += target.PushSet();
    n += target.PushGet();
    n += operand->EmitGetReference(ctx);
    n += EmitOperator(ctx);
    n += operand->EmitSetReference(ctx);
    ctx.valuesLeft = 0;
    if (bWant)
    {
        if (IsPrefix())
        {
            n += target.IsKept() ? operand->EmitGetReference(ctx)
                                 : operand->PushGetReference(ctx) + operand->EmitGetReference(ctx);
        }
        ctx.valuesLeft = 1;
    }
    return n;
}

// ---- Parentheses ----

int CScript_Paren::Compile(CScriptCompileContext& ctx)
{
    ctx.valuesLeft = 0;
    return IsValid() ? operand->CompileExpression(ctx) : 0;
}

// Inside a SWF 4 target path the parenthesised expression names a clip below the path, joined at run
// time.
int CScript_Paren::CompileValueInPath(CScriptCompileContext& ctx, const QString& strPath)
{
    if (strPath.isEmpty() || ctx.mode != 0 || !IsValid())
    {
        return CompileExpression(ctx);
    }
    CSwf& swf = Out(ctx);
    int n = swf.PushTempVariablePath(0);
    n += CompileTargetName(ctx);
    n += swf.EmitStoreRegisterPop(0);
    n += swf.EmitJoinConstantAndRegister(strPath, 0, u'/');
    ctx.valuesLeft = 1;
    return n;
}

int CScript_Paren::CompileValueInObject(CScriptCompileContext& ctx, const CScriptHandle& object)
{
    if (object.Get() == nullptr || ctx.mode != 0 || !IsValid())
    {
        return CompileExpression(ctx);
    }
    CSwf& swf = Out(ctx);
    int n = swf.PushTempVariablePath(0);
    n += object->CompileTargetPath(ctx);
    n += swf.PushTempVariablePath(1);
    n += CompileTargetName(ctx);
    n += swf.EmitStoreRegisterPop(1);
    n += swf.EmitStoreRegisterPop(0);
    n += swf.EmitJoinTargetRegisters(0, 1, u'/');
    ctx.valuesLeft = 1;
    return n;
}
