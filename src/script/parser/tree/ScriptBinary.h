#pragma once

#include "ScriptOp.h"

// ---- Assignments ----

class CScript_Assign : public CScript_Binary
{
public:
    using CScript_Binary::CScript_Binary;
    CKVValue EvaluateIn(CScriptCompileContext& ctx) override;
    bool HasNoEffect() const override { return false; }
    bool IsConstant(const CScriptCompileContext* ctx) const override { return false; }
    QString GetStaticType(const CScriptCompileContext* ctx) const override;
    QString OperatorText() const override { return QStringLiteral("="); }
    int Compile(CScriptCompileContext& ctx) override;
};

// a op= b; folds like its plain operator.
class CScript_OpAssign : public CScript_Assign
{
public:
    using CScript_Assign::CScript_Assign;
    virtual CKVValue FoldValues(const CKVValue& left, const CKVValue& right) const { return right; }
    CKVValue EvaluateIn(CScriptCompileContext& ctx) override;
    QString GetStaticType(const CScriptCompileContext* ctx) const override
    {
        return QStringLiteral("Number");
    }
    int Compile(CScriptCompileContext& ctx) override;
    // The action of the plain operator, shared with it.
    virtual int EmitOperator(CScriptCompileContext& ctx) { return 0; }
};

// ---- Arithmetic, bitwise and comparison operators ----

class CScript_Arithmetic : public CScript_Binary
{
public:
    using CScript_Binary::CScript_Binary;
    virtual CKVValue FoldValues(const CKVValue& left, const CKVValue& right) const { return right; }
    CKVValue EvaluateIn(CScriptCompileContext& ctx) override;
    int Compile(CScriptCompileContext& ctx) override;
    virtual int EmitOperator(CScriptCompileContext& ctx) { return 0; }
    QString GetStaticType(const CScriptCompileContext* ctx) const override
    {
        return QStringLiteral("Number");
    }
};

// Addition and its compound form share their folding and type through this mixin's helpers.
CKVValue FoldAdd(const CKVValue& left, const CKVValue& right, bool bNumericAdd, bool bStringAdd);
QString AddStaticType(const CScript_Binary& node, const CScriptCompileContext* ctx, bool bNumericAdd,
                      bool bStringAdd);

// a + b; the older words "plus" (numeric) and "add" (string) force the kind of addition.
class CScript_Add : public CScript_Arithmetic
{
public:
    CScript_Add(CScriptHandle left, CScriptHandle right, bool bNumericAdd = false, bool bStringAdd = false)
        : CScript_Arithmetic(std::move(left), std::move(right))
        , numericAdd(bNumericAdd)
        , stringAdd(bStringAdd)
    {
    }
    CKVValue FoldValues(const CKVValue& left, const CKVValue& right) const override
    {
        return FoldAdd(left, right, numericAdd, stringAdd);
    }
    QString GetStaticType(const CScriptCompileContext* ctx) const override
    {
        return AddStaticType(*this, ctx, numericAdd, stringAdd);
    }
    QString OperatorText() const override;
    int Compile(CScriptCompileContext& ctx) override;
    int EmitOperator(CScriptCompileContext& ctx) override;

    bool numericAdd;
    bool stringAdd;
};

class CScript_AddTo : public CScript_OpAssign
{
public:
    CScript_AddTo(const CScriptHandle& left, const CScriptHandle& right, bool bNumericAdd = false,
                  bool bStringAdd = false)
        : CScript_OpAssign(left, right)
        , numericAdd(bNumericAdd)
        , stringAdd(bStringAdd)
    {
    }
    CKVValue FoldValues(const CKVValue& left, const CKVValue& right) const override
    {
        return FoldAdd(left, right, numericAdd, stringAdd);
    }
    QString GetStaticType(const CScriptCompileContext* ctx) const override;
    QString OperatorText() const override { return QStringLiteral("+="); }
    int Compile(CScriptCompileContext& ctx) override;
    int EmitOperator(CScriptCompileContext& ctx) override;

    bool numericAdd;
    bool stringAdd;
};

// The other arithmetic and bitwise operators with their compound forms: one fold per pair.
#define BZ_SCRIPT_ARITHMETIC(Plain, Compound, fold, op)                                                      \
    CKVValue fold(const CKVValue& left, const CKVValue& right);                                              \
    class CScript_##Plain : public CScript_Arithmetic                                                        \
    {                                                                                                        \
    public:                                                                                                  \
        using CScript_Arithmetic::CScript_Arithmetic;                                                        \
        CKVValue FoldValues(const CKVValue& l, const CKVValue& r) const override { return fold(l, r); }      \
        QString OperatorText() const override { return QStringLiteral(op); }                                 \
        int Compile(CScriptCompileContext& ctx) override;                                                    \
        int EmitOperator(CScriptCompileContext& ctx) override;                                               \
    };                                                                                                       \
    class CScript_##Compound : public CScript_OpAssign                                                       \
    {                                                                                                        \
    public:                                                                                                  \
        using CScript_OpAssign::CScript_OpAssign;                                                            \
        CKVValue FoldValues(const CKVValue& l, const CKVValue& r) const override { return fold(l, r); }      \
        QString OperatorText() const override { return QStringLiteral(op "="); }                             \
        int Compile(CScriptCompileContext& ctx) override;                                                    \
        int EmitOperator(CScriptCompileContext& ctx) override;                                               \
    };
BZ_SCRIPT_ARITHMETIC(Subtract, SubtractFrom, FoldSubtract, "-")
BZ_SCRIPT_ARITHMETIC(Multiply, MultiplyBy, FoldMultiply, "*")
BZ_SCRIPT_ARITHMETIC(Divide, DivideBy, FoldDivide, "/")
BZ_SCRIPT_ARITHMETIC(Mod, ModBy, FoldMod, "%")
BZ_SCRIPT_ARITHMETIC(BitAnd, BitAndBy, FoldBitAnd, "&")
BZ_SCRIPT_ARITHMETIC(BitOr, BitOrBy, FoldBitOr, "|")
BZ_SCRIPT_ARITHMETIC(BitXor, BitXorBy, FoldBitXor, "^")
BZ_SCRIPT_ARITHMETIC(BitLShift, BitLShiftBy, FoldBitLShift, "<<")
BZ_SCRIPT_ARITHMETIC(BitRShift, BitRShiftBy, FoldBitRShift, ">>")
// >>> and >>>=: the shift that fills with zeros, so a negative number becomes a large positive one.
BZ_SCRIPT_ARITHMETIC(BitURShift, BitURShiftBy, FoldBitURShift, ">>>")
#undef BZ_SCRIPT_ARITHMETIC

enum ScriptComparisonOp
{
    CMP_EQ,
    CMP_NE,
    CMP_LT,
    CMP_GE,
    CMP_GT,
    CMP_LE
};

// Comparisons. negated is set while a comparison compiles (and folds) as its own negation.
class CScript_Comparison : public CScript_Arithmetic
{
public:
    using CScript_Arithmetic::CScript_Arithmetic;
    QString GetStaticType(const CScriptCompileContext* ctx) const override
    {
        return QStringLiteral("Boolean");
    }
    virtual bool ComparesAsStrings(const CScriptCompileContext* ctx) const;
    virtual bool ComparesAsNumbers(const CScriptCompileContext* ctx) const;
    virtual ScriptComparisonOp ComparisonOp() const = 0;
    int Compile(CScriptCompileContext& ctx) override;
    int CompileNegatable(CScriptCompileContext& ctx) override;
    int EmitOperator(CScriptCompileContext& ctx) override;

    bool negated = false;
};

// > and <= (and their string forms) are compiled with the operands swapped where the player lacks the
// action.
class CScript_ComparisonReversed : public CScript_Comparison
{
public:
    using CScript_Comparison::CScript_Comparison;
    bool SwapsOperands(const CScriptCompileContext* ctx) const;
};

// The string comparisons of the older word operators always compare as strings.
class CScript_StringComparison : public CScript_Comparison
{
public:
    using CScript_Comparison::CScript_Comparison;
    bool ComparesAsStrings(const CScriptCompileContext* ctx) const override { return true; }
    bool ComparesAsNumbers(const CScriptCompileContext* ctx) const override { return false; }
};

class CScript_StringComparisonReversed : public CScript_ComparisonReversed
{
public:
    using CScript_ComparisonReversed::CScript_ComparisonReversed;
    bool ComparesAsStrings(const CScriptCompileContext* ctx) const override { return true; }
    bool ComparesAsNumbers(const CScriptCompileContext* ctx) const override { return false; }
};

CKVValue FoldComparison(const CKVValue& left, const CKVValue& right, ScriptComparisonOp op, bool bStrings,
                        bool bNegated, bool bStrict = false);

#define BZ_SCRIPT_COMPARISON(Name, Base, op, bStrings, text, bStrict)                                        \
    class CScript_##Name : public Base                                                                       \
    {                                                                                                        \
    public:                                                                                                  \
        using Base::Base;                                                                                    \
        CKVValue FoldValues(const CKVValue& l, const CKVValue& r) const override                             \
        {                                                                                                    \
            return FoldComparison(l, r, op, bStrings, this->negated, bStrict);                               \
        }                                                                                                    \
        QString OperatorText() const override { return QStringLiteral(text); }                               \
        ScriptComparisonOp ComparisonOp() const override { return op; }                                      \
    };
BZ_SCRIPT_COMPARISON(EQ, CScript_Comparison, CMP_EQ, false, "==", false)
BZ_SCRIPT_COMPARISON(EQStrict, CScript_Comparison, CMP_EQ, false, "===", true)
BZ_SCRIPT_COMPARISON(NE, CScript_Comparison, CMP_NE, false, "!=", false)
BZ_SCRIPT_COMPARISON(NEStrict, CScript_Comparison, CMP_NE, false, "!==", true)
BZ_SCRIPT_COMPARISON(LT, CScript_Comparison, CMP_LT, false, "<", false)
BZ_SCRIPT_COMPARISON(GE, CScript_Comparison, CMP_GE, false, ">=", false)
BZ_SCRIPT_COMPARISON(GT, CScript_ComparisonReversed, CMP_GT, false, ">", false)
BZ_SCRIPT_COMPARISON(LE, CScript_ComparisonReversed, CMP_LE, false, "<=", false)
BZ_SCRIPT_COMPARISON(EQString, CScript_StringComparison, CMP_EQ, true, "eq", false)
BZ_SCRIPT_COMPARISON(NEString, CScript_StringComparison, CMP_NE, true, "ne", false)
BZ_SCRIPT_COMPARISON(LTString, CScript_StringComparison, CMP_LT, true, "lt", false)
BZ_SCRIPT_COMPARISON(GEString, CScript_StringComparison, CMP_GE, true, "ge", false)
BZ_SCRIPT_COMPARISON(GTString, CScript_StringComparisonReversed, CMP_GT, true, "gt", false)
BZ_SCRIPT_COMPARISON(LEString, CScript_StringComparisonReversed, CMP_LE, true, "le", false)
#undef BZ_SCRIPT_COMPARISON

// ---- Type tests ----

class CScript_Instanceof : public CScript_Binary
{
public:
    using CScript_Binary::CScript_Binary;
    CKVValue EvaluateIn(CScriptCompileContext& ctx) override { return CKVValue(false); }
    QString GetStaticType(const CScriptCompileContext* ctx) const override
    {
        return QStringLiteral("Boolean");
    }
    QString OperatorText() const override { return QStringLiteral("instanceof"); }
    int Compile(CScriptCompileContext& ctx) override;
    // The test of the value on the stack (SWF 4: in register 0) against the type the right operand names.
    virtual int CompileTypeTest(CScriptCompileContext& ctx);
};

class CScript_Is : public CScript_Instanceof
{
public:
    using CScript_Instanceof::CScript_Instanceof;
    QString OperatorText() const override { return QStringLiteral("is"); }
    int CompileTypeTest(CScriptCompileContext& ctx) override;
};

class CScript_As : public CScript_Is
{
public:
    using CScript_Is::CScript_Is;
    QString GetStaticType(const CScriptCompileContext* ctx) const override;
    QString OperatorText() const override { return QStringLiteral("as"); }
    int CompileTypeTest(CScriptCompileContext& ctx) override;
};

// ---- Logical operators ----

class CScript_Logical : public CScript_Binary
{
public:
    using CScript_Binary::CScript_Binary;
    bool HasNoEffect() const override { return false; }
    QString GetStaticType(const CScriptCompileContext* ctx) const override;
};

class CScript_And : public CScript_Logical
{
public:
    using CScript_Logical::CScript_Logical;
    CKVValue EvaluateIn(CScriptCompileContext& ctx) override;
    QString OperatorText() const override { return QStringLiteral("&&"); }
    int Compile(CScriptCompileContext& ctx) override;
    int CompileNegatable(CScriptCompileContext& ctx) override;
};

class CScript_Or : public CScript_Logical
{
public:
    using CScript_Logical::CScript_Logical;
    CKVValue EvaluateIn(CScriptCompileContext& ctx) override;
    QString OperatorText() const override { return QStringLiteral("||"); }
    int Compile(CScriptCompileContext& ctx) override;
    int CompileNegatable(CScriptCompileContext& ctx) override;
};

// ---- Sequence, control statements and member access ----

// a, b: a for its effect, then b.
class CScript_Comma : public CScript_Binary
{
public:
    using CScript_Binary::CScript_Binary;
    CKVValue EvaluateIn(CScriptCompileContext& ctx) override;
    QString GetStaticType(const CScriptCompileContext* ctx) const override;
    QString OperatorText() const override { return QStringLiteral(","); }
    int CompileInMode1(CScriptCompileContext& ctx) override;
    int CompileInMode2(CScriptCompileContext& ctx) override;
    int CompileInMode3(CScriptCompileContext& ctx) override;
    int CompileInMode5(CScriptCompileContext& ctx) override;
    int CompileValue(CScriptCompileContext& ctx) override;
    int CompileStatement(CScriptCompileContext& ctx) override;
    int CompileExpression(CScriptCompileContext& ctx) override;
    int Compile(CScriptCompileContext& ctx) override;
    int CompileValueNegated(CScriptCompileContext& ctx) override;
    int CompileNegatable(CScriptCompileContext& ctx) override;
    int CompileSetTarget(CScriptCompileContext& ctx) override;
    int CompileTargetPath(CScriptCompileContext& ctx) override;
    int CompileTargetName(CScriptCompileContext& ctx) override;
    int CompileValueInPath(CScriptCompileContext& ctx, const QString& strPath) override;
    int CompileValueInObject(CScriptCompileContext& ctx, const CScriptHandle& object) override;
    bool UsesTargetScope() const override;
    BZ_SCRIPT_REFERENCE_OVERRIDES
};

class CScript_If : public CScript_Binary
{
public:
    using CScript_Binary::CScript_Binary;
    int Compile(CScriptCompileContext& ctx) override;
    CKVValue EvaluateIn(CScriptCompileContext& ctx) override;
    bool HasNoEffect() const override { return false; }
    QString GetStaticType(const CScriptCompileContext* ctx) const override { return QStringLiteral("void"); }
};

class CScript_While : public CScript_Binary
{
public:
    using CScript_Binary::CScript_Binary;
    int Compile(CScriptCompileContext& ctx) override;
    CKVValue EvaluateIn(CScriptCompileContext& ctx) override;
    bool HasNoEffect() const override { return false; }
    QString GetStaticType(const CScriptCompileContext* ctx) const override { return QStringLiteral("void"); }
};

// do operand while (second): the first child is the body.
class CScript_DoWhile : public CScript_Binary
{
public:
    using CScript_Binary::CScript_Binary;
    int Compile(CScriptCompileContext& ctx) override;
    CKVValue EvaluateIn(CScriptCompileContext& ctx) override;
    bool HasNoEffect() const override { return false; }
    QString GetStaticType(const CScriptCompileContext* ctx) const override { return QStringLiteral("void"); }
};

class CScript_TellTarget : public CScript_Binary
{
public:
    using CScript_Binary::CScript_Binary;
    int Compile(CScriptCompileContext& ctx) override;
    CKVValue EvaluateIn(CScriptCompileContext& ctx) override;
    bool HasNoEffect() const override { return false; }
    QString GetStaticType(const CScriptCompileContext* ctx) const override { return QStringLiteral("void"); }
};

class CScript_With : public CScript_Binary
{
public:
    using CScript_Binary::CScript_Binary;
    int Compile(CScriptCompileContext& ctx) override;
    CKVValue EvaluateIn(CScriptCompileContext& ctx) override;
    bool HasNoEffect() const override { return false; }
    QString GetStaticType(const CScriptCompileContext* ctx) const override { return QStringLiteral("void"); }
};

// operand.second
class CScript_Dot : public CScript_Binary
{
public:
    using CScript_Binary::CScript_Binary;
    // The key code of Key.LEFT, Key.a, Key.N5 ...; -1 when the access is no key constant.
    int GetKeyConstantCode() const;
    bool IsDot() const override { return true; }
    bool IsAssignable() const override;
    bool IsConstant(const CScriptCompileContext* ctx) const override;
    QString GetTargetPath(const CScriptCompileContext* ctx) const override;
    QString EvaluateTarget(CScriptCompileContext& ctx) override;
    CKVValue EvaluateIn(CScriptCompileContext& ctx) override;
    CKVValue EvaluateReference(CScriptCompileContext& ctx, const QString& strName,
                               const CScriptHandle& object) override;
    void AssignValue(CScriptCompileContext& ctx, const CKVValue& value) override;
    QString GetStaticType(const CScriptCompileContext* ctx) const override;
    QString GetText() const override { return ChildText(operand) + u'.' + ChildText(second); }
    int Compile(CScriptCompileContext& ctx) override;
    int CompileTargetName(CScriptCompileContext& ctx) override;
    int CompileTargetObject(CScriptCompileContext& ctx) override;
    int CompileValueInPath(CScriptCompileContext& ctx, const QString& strPath) override;
    int CompileValueInObject(CScriptCompileContext& ctx, const CScriptHandle& object) override;
    bool UsesTargetScope() const override { return false; }
    BZ_SCRIPT_REFERENCE_OVERRIDES

private:
    CKVValue MemberObject(CScriptCompileContext& ctx);
};
