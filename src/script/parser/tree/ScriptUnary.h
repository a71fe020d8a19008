#pragma once

#include "ScriptOp.h"

// ---- Unary operators ----

class CScript_Unary_Void : public CScript_Unary
{
public:
    using CScript_Unary::CScript_Unary;
    bool IsConstant(const CScriptCompileContext* ctx) const override { return true; }
    QString GetStaticType(const CScriptCompileContext* ctx) const override { return QStringLiteral("void"); }
};

class CScript_Void : public CScript_Unary_Void
{
public:
    using CScript_Unary_Void::CScript_Unary_Void;
    CKVValue EvaluateIn(CScriptCompileContext& ctx) override;
    int Compile(CScriptCompileContext& ctx) override;
    QString OperatorText() const override { return QStringLiteral("void "); }
};

class CScript_Unary_Boolean : public CScript_Unary
{
public:
    using CScript_Unary::CScript_Unary;
    QString GetStaticType(const CScriptCompileContext* ctx) const override
    {
        return QStringLiteral("Boolean");
    }
};

class CScript_Not : public CScript_Unary_Boolean
{
public:
    using CScript_Unary_Boolean::CScript_Unary_Boolean;
    CKVValue EvaluateIn(CScriptCompileContext& ctx) override;
    int Compile(CScriptCompileContext& ctx) override;
    int CompileNegatable(CScriptCompileContext& ctx) override;
    QString OperatorText() const override { return QStringLiteral("!"); }
};

class CScript_Delete : public CScript_Unary_Boolean
{
public:
    using CScript_Unary_Boolean::CScript_Unary_Boolean;
    CKVValue EvaluateIn(CScriptCompileContext& ctx) override;
    bool HasNoEffect() const override { return false; }
    bool IsConstant(const CScriptCompileContext* ctx) const override { return false; }
    QString OperatorText() const override { return QStringLiteral("delete "); }
    int Compile(CScriptCompileContext& ctx) override;
};

class CScript_Unary_String : public CScript_Unary
{
public:
    using CScript_Unary::CScript_Unary;
    QString GetStaticType(const CScriptCompileContext* ctx) const override
    {
        return QStringLiteral("String");
    }
};

class CScript_TypeOf : public CScript_Unary_String
{
public:
    using CScript_Unary_String::CScript_Unary_String;
    CKVValue EvaluateIn(CScriptCompileContext& ctx) override;
    bool HasNoEffect() const override { return false; }
    QString OperatorText() const override { return QStringLiteral("typeof "); }
    int Compile(CScriptCompileContext& ctx) override;
};

// Numeric unary operators have the operand's type ("void" without one).
class CScript_Unary_Numeric : public CScript_Unary
{
public:
    using CScript_Unary::CScript_Unary;
    QString GetStaticType(const CScriptCompileContext* ctx) const override;
};

class CScript_BitNot : public CScript_Unary_Numeric
{
public:
    using CScript_Unary_Numeric::CScript_Unary_Numeric;
    CKVValue EvaluateIn(CScriptCompileContext& ctx) override;
    QString OperatorText() const override { return QStringLiteral("~"); }
    int Compile(CScriptCompileContext& ctx) override;
};

class CScript_PositiveNegative : public CScript_Unary_Numeric
{
public:
    using CScript_Unary_Numeric::CScript_Unary_Numeric;
    CKVValue EvaluateIn(CScriptCompileContext& ctx) override;
    virtual CKVValue FoldValue(const CKVValue& value) const { return value; }
    int Compile(CScriptCompileContext& ctx) override;
    virtual int EmitOperator(CScriptCompileContext& ctx) { return 0; }
};

class CScript_Negative : public CScript_PositiveNegative
{
public:
    using CScript_PositiveNegative::CScript_PositiveNegative;
    CKVValue FoldValue(const CKVValue& value) const override;
    QString GetStaticType(const CScriptCompileContext* ctx) const override;
    QString OperatorText() const override { return QStringLiteral("-"); }
    int EmitOperator(CScriptCompileContext& ctx) override;
};

class CScript_Positive : public CScript_PositiveNegative
{
public:
    using CScript_PositiveNegative::CScript_PositiveNegative;
    CKVValue FoldValue(const CKVValue& value) const override;
    QString OperatorText() const override { return QStringLiteral("+"); }
    int EmitOperator(CScriptCompileContext& ctx) override;
};

// ++ and --, prefix and postfix.
class CScript_PrePostOp : public CScript_Unary_Numeric
{
public:
    using CScript_Unary_Numeric::CScript_Unary_Numeric;
    virtual bool IsPrefix() const { return false; }
    virtual CKVValue FoldValue(const CKVValue& value) const { return value; }
    CKVValue EvaluateIn(CScriptCompileContext& ctx) override;
    int Compile(CScriptCompileContext& ctx) override;
    // Increment or Decrement (SWF 4: push 1 and Add or Subtract).
    virtual int EmitOperator(CScriptCompileContext& ctx) { return 0; }
    bool HasNoEffect() const override { return false; }
    bool IsConstant(const CScriptCompileContext* ctx) const override { return false; }
    QString GetText() const override;
};

class CScript_PreIncrement : public CScript_PrePostOp
{
public:
    using CScript_PrePostOp::CScript_PrePostOp;
    bool IsPrefix() const override { return true; }
    CKVValue FoldValue(const CKVValue& value) const override;
    QString OperatorText() const override { return QStringLiteral("++"); }
    int EmitOperator(CScriptCompileContext& ctx) override;
};

class CScript_PostIncrement : public CScript_PrePostOp
{
public:
    using CScript_PrePostOp::CScript_PrePostOp;
    CKVValue FoldValue(const CKVValue& value) const override;
    QString OperatorText() const override { return QStringLiteral("++"); }
    int EmitOperator(CScriptCompileContext& ctx) override;
};

class CScript_PreDecrement : public CScript_PrePostOp
{
public:
    using CScript_PrePostOp::CScript_PrePostOp;
    bool IsPrefix() const override { return true; }
    CKVValue FoldValue(const CKVValue& value) const override;
    QString OperatorText() const override { return QStringLiteral("--"); }
    int EmitOperator(CScriptCompileContext& ctx) override;
};

class CScript_PostDecrement : public CScript_PrePostOp
{
public:
    using CScript_PrePostOp::CScript_PrePostOp;
    CKVValue FoldValue(const CKVValue& value) const override;
    QString OperatorText() const override { return QStringLiteral("--"); }
    int EmitOperator(CScriptCompileContext& ctx) override;
};

// ---- Statements with one expression ----

class CScript_Unary_Statement : public CScript_Unary
{
public:
    using CScript_Unary::CScript_Unary;
    bool HasNoEffect() const override { return false; }
    bool IsConstant(const CScriptCompileContext* ctx) const override { return false; }
    QString GetStaticType(const CScriptCompileContext* ctx) const override { return QStringLiteral("void"); }
};

class CScript_Trace : public CScript_Unary_Statement
{
public:
    using CScript_Unary_Statement::CScript_Unary_Statement;
    QString GetText() const override { return QStringLiteral("trace(") + ChildText(operand) + u')'; }
    CKVValue EvaluateIn(CScriptCompileContext& ctx) override;
    int Compile(CScriptCompileContext& ctx) override;
};

// return with an optional value.
class CScript_Return : public CScript_Unary_Statement
{
public:
    using CScript_Unary_Statement::CScript_Unary_Statement;
    bool IsValid() const override { return true; }
    CKVValue EvaluateIn(CScriptCompileContext& ctx) override;
    QString OperatorText() const override { return QStringLiteral("return "); }
    int Compile(CScriptCompileContext& ctx) override;
};

class CScript_Throw : public CScript_Unary_Statement
{
public:
    using CScript_Unary_Statement::CScript_Unary_Statement;
    CKVValue EvaluateIn(CScriptCompileContext& ctx) override;
    QString OperatorText() const override { return QStringLiteral("throw "); }
    int Compile(CScriptCompileContext& ctx) override;
};

// switch (operand) { ... }: one entry per case label (value, no statement), default (neither) or
// statement (no value).
class CScript_Switch : public CScript_Unary_Statement
{
public:
    using CScript_Unary_Statement::CScript_Unary_Statement;
    void AddCase(const CScriptHandle& value);
    void AddDefault();
    void AddStatement(const CScriptHandle& statement);
    CKVValue EvaluateIn(CScriptCompileContext& ctx) override;
    int Compile(CScriptCompileContext& ctx) override;

    CScriptHandleArray labels;
    CScriptHandleArray statements;
};

// A static class member; the operand is the member's declaration.
class CScript_Static : public CScript_Unary
{
public:
    using CScript_Unary::CScript_Unary;
    bool HasNoEffect() const override { return false; }
    bool IsConstant(const CScriptCompileContext* ctx) const override { return false; }
    QString GetStaticType(const CScriptCompileContext* ctx) const override { return QStringLiteral("void"); }
    QString OperatorText() const override { return QStringLiteral("static "); }
    int CompileStaticMembers(CScriptCompileContext& ctx) override;
};

class CScript_Paren : public CScript_Unary
{
public:
    using CScript_Unary::CScript_Unary;
    CKVValue EvaluateIn(CScriptCompileContext& ctx) override;
    QString GetStaticType(const CScriptCompileContext* ctx) const override;
    QString GetText() const override { return u'(' + ChildText(operand) + u')'; }
    int Compile(CScriptCompileContext& ctx) override;
    int CompileValueInPath(CScriptCompileContext& ctx, const QString& strPath) override;
    int CompileValueInObject(CScriptCompileContext& ctx, const CScriptHandle& object) override;
};

// eval(expr): a variable whose name is computed.
class CScript_Eval : public CScript_Unary
{
public:
    using CScript_Unary::CScript_Unary;
    CScriptHandle GetEvalArgument() const override { return operand; }
    bool IsEval() const override { return true; }
    bool IsAssignable() const override { return true; }
    bool IsConstant(const CScriptCompileContext* ctx) const override { return false; }
    QString GetTargetPath(const CScriptCompileContext* ctx) const override;
    CKVValue EvaluateIn(CScriptCompileContext& ctx) override;
    void AssignValue(CScriptCompileContext& ctx, const CKVValue& value) override;
    QString GetText() const override { return QStringLiteral("eval(") + ChildText(operand) + u')'; }
    int Compile(CScriptCompileContext& ctx) override;
    int PushSetReference(CScriptCompileContext& ctx) override;
    int PushGetReference(CScriptCompileContext& ctx) override;
    int PushDeleteReference(CScriptCompileContext& ctx) override;

private:
    QString EvaluateName(CScriptCompileContext& ctx);
};

// ---- Calls and subscripts ----

// a[i]: the operand is the indexed object, the arguments the index expressions.
class CScript_Subscript : public CScript_ArgPlusNary
{
public:
    using CScript_ArgPlusNary::CScript_ArgPlusNary;
    bool IsSubscript() const override { return true; }
    bool IsAssignable() const override { return !IsConstant(nullptr); }
    void Walk(int nDepth) override;
    QString GetTargetPath(const CScriptCompileContext* ctx) const override;
    QString EvaluateTarget(CScriptCompileContext& ctx) override;
    CKVValue EvaluateIn(CScriptCompileContext& ctx) override;
    CKVValue EvaluateReference(CScriptCompileContext& ctx, const QString& strName,
                               const CScriptHandle& object) override;
    void AssignValue(CScriptCompileContext& ctx, const CKVValue& value) override;
    QString GetText() const override { return ChildText(operand) + u'[' + ArgumentsText() + u']'; }
    int Compile(CScriptCompileContext& ctx) override;
    int CompileTargetName(CScriptCompileContext& ctx) override;
    int CompileValueInPath(CScriptCompileContext& ctx, const QString& strPath) override;
    int CompileValueInObject(CScriptCompileContext& ctx, const CScriptHandle& object) override;
    bool UsesTargetScope() const override { return false; }
    BZ_SCRIPT_REFERENCE_OVERRIDES
    // The base of a subscript in callee position (object.base when an object is given) and the text of
    // the subscript as the method name.
    void GetCallBase(CScriptCompileContext& ctx, const CScriptHandle& object, CScriptHandle& base,
                     QString& strTarget);

private:
    CKVValue ReadFrom(CScriptCompileContext& ctx, CKVValue base);
};

// f(args) and obj.m(args); new C(args) is a call of the word new with the class as first argument;
// [a, b] and {k: v} are calls of the identifiers "[" and "{".
class CScript_MethodCall : public CScript_ArgPlusNary
{
public:
    using CScript_ArgPlusNary::CScript_ArgPlusNary;
    bool IsMethodCall() const override { return true; }
    int CompileInMode4(CScriptCompileContext& ctx) override { return CScript::CompileInMode4(ctx); }
    void Walk(int nDepth) override;
    bool IsConstant(const CScriptCompileContext* ctx) const override;
    QString GetStaticType(const CScriptCompileContext* ctx) const override;
    QString GetText() const override;
    int Compile(CScriptCompileContext& ctx) override;
    int CompileValueIn(CScriptCompileContext& ctx, const QString& strPath,
                       const CScriptHandle& object) override;
    bool UsesTargetScope() const override { return false; }
    CKVValue EvaluateIn(CScriptCompileContext& ctx) override;
    CKVValue EvaluateReference(CScriptCompileContext& ctx, const QString& strName,
                               const CScriptHandle& object) override;
    void QualifyOperand(const CScriptHandle& object) override;

private:
    QString FindCallName(CScriptHandle& object) const;
};
