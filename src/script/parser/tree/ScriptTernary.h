#pragma once

#include "ScriptOp.h"

// c ? a : b
class CScript_Conditional : public CScript_Ternary
{
public:
    using CScript_Ternary::CScript_Ternary;
    CKVValue EvaluateIn(CScriptCompileContext& ctx) override;
    int Compile(CScriptCompileContext& ctx) override;
    QString GetStaticType(const CScriptCompileContext* ctx) const override;
    QString GetText() const override;
};

class CScript_Ternary_Statement : public CScript_Ternary
{
public:
    using CScript_Ternary::CScript_Ternary;
    bool HasNoEffect() const override { return false; }
    bool IsConstant(const CScriptCompileContext* ctx) const override { return false; }
    QString GetStaticType(const CScriptCompileContext* ctx) const override { return QStringLiteral("void"); }
};

// for (variable in object) body; the body may be missing.
class CScript_ForIn : public CScript_Ternary_Statement
{
public:
    using CScript_Ternary_Statement::CScript_Ternary_Statement;
    bool IsValid() const override { return operand.Get() != nullptr && second.Get() != nullptr; }
    CKVValue EvaluateIn(CScriptCompileContext& ctx) override;
    int Compile(CScriptCompileContext& ctx) override;
};

class CScript_Quadary_Statement : public CScript_Quadary
{
public:
    using CScript_Quadary::CScript_Quadary;
    bool HasNoEffect() const override { return false; }
    bool IsConstant(const CScriptCompileContext* ctx) const override { return false; }
    QString GetStaticType(const CScriptCompileContext* ctx) const override { return QStringLiteral("void"); }
};

// for (initialiser; condition; step) body; every part may be missing.
class CScript_For : public CScript_Quadary_Statement
{
public:
    using CScript_Quadary_Statement::CScript_Quadary_Statement;
    bool IsValid() const override { return true; }
    CKVValue EvaluateIn(CScriptCompileContext& ctx) override;
    int Compile(CScriptCompileContext& ctx) override;
};
