#pragma once

#include <vector>

#include "Script.h"

using CScriptHandleArray = std::vector<CScriptHandle>;

// ---- Structural layers of the operator and statement nodes ----
// Each layer adds one child after its base's: operand, second, third, fourth; Nary holds a list and
// ArgPlusNary an operand with a list of arguments. A child may be missing (the empty handle); IsValid
// tells whether the node has all it needs.

class CScript_Op : public CScript
{
public:
    bool IsOperatorNode() const override { return true; }
};

class CScript_Nonary : public CScript_Op
{
};

class CScript_Unary : public CScript_Nonary
{
public:
    // Children come by value and are moved in: the parser hands each new node the handles it has just
    // made, and a copy would take a reference only to drop the parser's one at once.
    explicit CScript_Unary(CScriptHandle operandIn)
        : operand(std::move(operandIn))
    {
        RaiseHeightOver(operand);
    }
    CScriptHandle GetOperand() const { return operand; }
    int CompileInMode4(CScriptCompileContext& ctx) override;
    bool IsValid() const override { return operand.Get() != nullptr; }
    bool HasNoEffect() const override;
    bool IsConstant(const CScriptCompileContext* ctx) const override;
    void Walk(int nDepth) override;
    virtual void OnWalk(int nDepth) {}
    // Rewrites the operand so that it is read as a member of the object (object.operand).
    virtual void QualifyOperand(const CScriptHandle& object);
    QString GetText() const override;
    // The operator as written: a prefix for unary nodes, an infix for binary ones.
    virtual QString OperatorText() const { return QString(); }

    CScriptHandle operand;

protected:
    static QString ChildText(const CScriptHandle& child) { return child ? child->GetText() : QString(); }
};

class CScript_Binary : public CScript_Unary
{
public:
    CScript_Binary(CScriptHandle left, CScriptHandle right)
        : CScript_Unary(std::move(left))
        , second(std::move(right))
    {
        RaiseHeightOver(second);
    }
    CScriptHandle GetSecond() const { return second; }
    int CompileInMode4(CScriptCompileContext& ctx) override;
    bool IsValid() const override { return CScript_Unary::IsValid() && second.Get() != nullptr; }
    bool HasNoEffect() const override;
    bool IsConstant(const CScriptCompileContext* ctx) const override;
    void Walk(int nDepth) override;
    QString GetText() const override;

    CScriptHandle second;
};

class CScript_Ternary : public CScript_Binary
{
public:
    CScript_Ternary(CScriptHandle a, CScriptHandle b, CScriptHandle c)
        : CScript_Binary(std::move(a), std::move(b))
        , third(std::move(c))
    {
        RaiseHeightOver(third);
    }
    CScriptHandle GetThird() const { return third; }
    int CompileInMode4(CScriptCompileContext& ctx) override;
    bool IsValid() const override { return CScript_Binary::IsValid() && third.Get() != nullptr; }
    bool HasNoEffect() const override;
    bool IsConstant(const CScriptCompileContext* ctx) const override;
    void Walk(int nDepth) override;

    CScriptHandle third;
};

class CScript_Quadary : public CScript_Ternary
{
public:
    CScript_Quadary(CScriptHandle a, CScriptHandle b, CScriptHandle c, CScriptHandle d)
        : CScript_Ternary(std::move(a), std::move(b), std::move(c))
        , fourth(std::move(d))
    {
        RaiseHeightOver(fourth);
    }
    CScriptHandle GetFourth() const { return fourth; }
    int CompileInMode4(CScriptCompileContext& ctx) override;
    bool IsValid() const override { return CScript_Ternary::IsValid() && fourth.Get() != nullptr; }
    bool HasNoEffect() const override;
    bool IsConstant(const CScriptCompileContext* ctx) const override;
    void Walk(int nDepth) override;

    CScriptHandle fourth;
};

// A sequence of children.
class CScript_Nary : public CScript_Nonary
{
public:
    explicit CScript_Nary(CScriptHandleArray aChildren)
        : children(std::move(aChildren))
    {
        RaiseHeightOver(children);
    }
    CScriptHandle GetChild(size_t nIndex) const
    {
        return nIndex < children.size() ? children[nIndex] : CScriptHandle();
    }
    size_t GetChildCount() const { return children.size(); }
    bool IsValid() const override;
    bool HasNoEffect() const override;
    bool IsConstant(const CScriptCompileContext* ctx) const override;
    int CompileInMode4(CScriptCompileContext& ctx) override;

    CScriptHandleArray children;
};

// Base of calls and subscripts: the called or indexed expression as operand, plus arguments.
class CScript_ArgPlusNary : public CScript_Unary
{
public:
    CScript_ArgPlusNary(CScriptHandle operandIn, CScriptHandleArray aArguments)
        : CScript_Unary(std::move(operandIn))
        , arguments(std::move(aArguments))
    {
        RaiseHeightOver(arguments);
    }
    CScriptHandle GetArgument(size_t nIndex) const
    {
        return nIndex < arguments.size() ? arguments[nIndex] : CScriptHandle();
    }
    size_t GetArgumentCount() const { return arguments.size(); }
    bool IsValid() const override;
    int CompileInMode4(CScriptCompileContext& ctx) override;
    QString GetCalleeName() const override;
    bool HasNoEffect() const override { return false; }
    bool IsConstant(const CScriptCompileContext* ctx) const override { return false; }

    CScriptHandleArray arguments;

protected:
    QString ArgumentsText() const;
};
