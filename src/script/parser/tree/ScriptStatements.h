#pragma once

#include "ScriptOp.h"

// ---- The tool's own statements ----

class CScript_PreloadContent : public CScript
{
public:
    int Compile(CScriptCompileContext& ctx) override;
    bool IsValid() const override { return true; }
    CKVValue EvaluateIn(CScriptCompileContext& ctx) override;
};

class CScript_Include : public CScript
{
public:
    explicit CScript_Include(const CScriptHandle& fileIn)
        : file(fileIn)
    {
    }
    bool IsValid() const override { return file.Get() != nullptr; }
    int Compile(CScriptCompileContext& ctx) override;
    CKVValue EvaluateIn(CScriptCompileContext& ctx) override;

    CScriptHandle file;
};

// A frame label; with isAnchor a named anchor.
class CScript_SetLabel : public CScript
{
public:
    CScript_SetLabel(const CScriptHandle& labelIn, bool bAnchor)
        : label(labelIn)
        , isAnchor(bAnchor)
    {
    }
    bool IsValid() const override { return label.Get() != nullptr; }
    int Compile(CScriptCompileContext& ctx) override;
    CKVValue EvaluateIn(CScriptCompileContext& ctx) override;

    CScriptHandle label;
    bool isAnchor;
};

class CScript_StopSound : public CScript
{
public:
    explicit CScript_StopSound(const CScriptHandle& soundIn)
        : sound(soundIn)
    {
    }
    bool IsValid() const override { return sound.Get() != nullptr; }
    int Compile(CScriptCompileContext& ctx) override;
    CKVValue EvaluateIn(CScriptCompileContext& ctx) override;

    CScriptHandle sound;
};

// playSound(name, no multiple, volume, loops, fade in, fade out, effect): seven children in the
// order of the arguments, missing ones empty.
class CScript_PlaySound : public CScript
{
public:
    static constexpr int kArgumentCount = 7;
    explicit CScript_PlaySound(CScriptHandleArray aArguments);
    bool IsValid() const override { return arguments[0].Get() != nullptr; }
    int Compile(CScriptCompileContext& ctx) override;
    CKVValue EvaluateIn(CScriptCompileContext& ctx) override;

    CScriptHandleArray arguments; // always kArgumentCount entries
};

// A function literal or declaration; the getter and setter functions of classes.
class CScript_Function : public CScript
{
public:
    CScript_Function(const QString& strName, CScriptHandleArray aParameters, const CScriptHandle& bodyIn,
                     bool bGetter, bool bSetter)
        : parameters(std::move(aParameters))
        , body(bodyIn)
        , name(strName)
        , isGetter(bGetter)
        , isSetter(bSetter)
    {
        RaiseHeightOver(parameters);
        RaiseHeightOver(body);
    }
    bool IsValid() const override;
    bool IsNamedFunction() const override { return !name.isEmpty(); }
    int Compile(CScriptCompileContext& ctx) override;
    int CompileClassConstructor(CScriptCompileContext& ctx, CScript* pClassBody) override;
    int CompileFunctionDeclarations(CScriptCompileContext& ctx) override;
    int CompileStaticMember(CScriptCompileContext& ctx) override;
    // A method or accessor of the class whose body is compiled, stored on its prototype (or on the
    // class object itself when static).
    int CompileMemberFunction(CScriptCompileContext& ctx, bool bAsStatic);
    // The function value as a class member: its body runs with "this" in scope. Nothing without a
    // writer.
    int CompileFunctionLiteral(CScriptCompileContext& ctx, CScript* pClassBody);
    // The parameter names of DefineFunction.
    std::vector<QString> ParameterNames() const;
    QString GetStaticType(const CScriptCompileContext* ctx) const override
    {
        return QStringLiteral("Function");
    }

    CScriptHandleArray parameters;
    CScriptHandle body;
    QString name;
    bool isGetter;
    bool isSetter;
};

// ---- Statements without children of their own ----

class CScript_Empty : public CScript_Nonary
{
public:
    bool IsValid() const override { return true; }
    bool HasNoEffect() const override { return true; }
    CKVValue EvaluateIn(CScriptCompileContext& ctx) override;
};

class CScript_Nonary_Statement : public CScript_Nonary
{
public:
    QString GetStaticType(const CScriptCompileContext* ctx) const override { return QStringLiteral("void"); }
};

class CScript_Break : public CScript_Nonary_Statement
{
public:
    int Compile(CScriptCompileContext& ctx) override;
    CKVValue EvaluateIn(CScriptCompileContext& ctx) override;
    QString GetText() const override { return QStringLiteral("break"); }
};

class CScript_Continue : public CScript_Nonary_Statement
{
public:
    int Compile(CScriptCompileContext& ctx) override;
    CKVValue EvaluateIn(CScriptCompileContext& ctx) override;
    QString GetText() const override { return QStringLiteral("continue"); }
};

// var or const; typeName is empty when none was given.
class CScript_Var : public CScript_Nonary_Statement
{
public:
    CScript_Var(const CScriptHandle& nameIn, const CScriptHandle& initialValueIn, const QString& strTypeName,
                bool bConst)
        : name(nameIn)
        , initialValue(initialValueIn)
        , isConst(bConst)
        , typeName(strTypeName)
    {
        RaiseHeightOver(name);
        RaiseHeightOver(initialValue);
    }
    bool IsValid() const override { return name.Get() != nullptr; }
    QString GetText() const override;
    int Compile(CScriptCompileContext& ctx) override;
    int CompileVarDeclarations(CScriptCompileContext& ctx) override;
    int CompileStaticMember(CScriptCompileContext& ctx) override;
    CKVValue EvaluateIn(CScriptCompileContext& ctx) override;
    int CompileDeclaration(CScriptCompileContext& ctx, bool bAsInstanceMember, bool bAsStaticMember);
    // Whether the declaration agrees with earlier ones of the name and with its own initial value.
    bool CheckDeclaration(CScriptCompileContext& ctx);

    CScriptHandle name;
    CScriptHandle initialValue; // may be missing
    bool isConst;
    QString typeName;
};

// One catch clause; condition is the type of a typed catch.
class CScript_Catch : public CScript_Nonary_Statement
{
public:
    CScript_Catch(const CScriptHandle& variableIn, const CScriptHandle& conditionIn,
                  const CScriptHandle& bodyIn)
        : variable(variableIn)
        , condition(conditionIn)
        , body(bodyIn)
    {
        RaiseHeightOver(variable);
        RaiseHeightOver(condition);
        RaiseHeightOver(body);
    }
    bool IsValid() const override { return true; }
    CKVValue EvaluateIn(CScriptCompileContext& ctx) override;

    int Compile(CScriptCompileContext& ctx) override;

    CScriptHandle variable;
    CScriptHandle condition; // may be missing
    CScriptHandle body;
};

class CScript_Try : public CScript_Nonary_Statement
{
public:
    CScript_Try(const CScriptHandle& bodyIn, CScriptHandleArray aCatches, const CScriptHandle& finallyIn)
        : body(bodyIn)
        , catches(std::move(aCatches))
        , finallyBody(finallyIn)
    {
        RaiseHeightOver(body);
        RaiseHeightOver(catches);
        RaiseHeightOver(finallyBody);
    }
    bool IsValid() const override { return true; }
    CKVValue EvaluateIn(CScriptCompileContext& ctx) override;

    int Compile(CScriptCompileContext& ctx) override;

    CScriptHandle body;
    CScriptHandleArray catches;
    CScriptHandle finallyBody; // may be missing
};

// An if / else if / else chain: body i runs when condition i holds; a final branch without a
// condition is the else.
class CScript_IfElse : public CScript_Nonary_Statement
{
public:
    void AddBranch(const CScriptHandle& condition, const CScriptHandle& body);
    void AddElse(const CScriptHandle& body);
    bool IsValid() const override;
    int Compile(CScriptCompileContext& ctx) override;
    CKVValue EvaluateIn(CScriptCompileContext& ctx) override;

    CScriptHandleArray conditions;
    CScriptHandleArray bodies;
};

// A statement list: a block or a whole script.
class CScript_Semicolon : public CScript_Nary
{
public:
    using CScript_Nary::CScript_Nary;
    CKVValue EvaluateIn(CScriptCompileContext& ctx) override;
    int Compile(CScriptCompileContext& ctx) override;
    int CompileClassConstructor(CScriptCompileContext& ctx, CScript* pClassBody) override;
    int CompileFunctionDeclarations(CScriptCompileContext& ctx) override;
    int CompileVarDeclarations(CScriptCompileContext& ctx) override;
    int CompileStaticMembers(CScriptCompileContext& ctx) override;
    QString GetStaticType(const CScriptCompileContext* ctx) const override { return QStringLiteral("void"); }
};
