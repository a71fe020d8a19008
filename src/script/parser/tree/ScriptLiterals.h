#pragma once

#include "Script.h"

// ---- Literals ----

// A template placeholder (a back-quoted lexeme); an assignment, declaration or catch clause that
// involves one becomes a placeholder itself. Compiles to nothing.
class CScript_Placeholder : public CScript
{
public:
    explicit CScript_Placeholder(const QString& strText = QString())
        : text(strText)
    {
    }
    bool IsPlaceholder() const override { return true; }
    int Compile(CScriptCompileContext& ctx) override;
    int CompileValueInPath(CScriptCompileContext& ctx, const QString& strPath) override;
    int CompileValueInObject(CScriptCompileContext& ctx, const CScriptHandle& object) override;
    CKVValue EvaluateIn(CScriptCompileContext& ctx) override;
    QString GetText() const override { return u'`' + text + u'`'; }

    QString text;
};

// Base of all literals: its source text.
class CScript_Literal : public CScript
{
public:
    explicit CScript_Literal(const QString& strText)
        : text(strText)
    {
    }
    QString GetText() const override { return text; }
    bool IsLiteral() const override { return true; }
    int Compile(CScriptCompileContext& ctx) override;
    int CompileValueInPath(CScriptCompileContext& ctx, const QString& strPath) override;
    int CompileValueInObject(CScriptCompileContext& ctx, const CScriptHandle& object) override;
    bool HasNoEffect() const override { return true; }
    bool IsConstant(const CScriptCompileContext* ctx) const override { return true; }
    CKVValue EvaluateIn(CScriptCompileContext& ctx) override;

    QString text;
};

class CScript_Number : public CScript_Literal
{
public:
    explicit CScript_Number(double dValue);
    explicit CScript_Number(int nValue);
    bool IsNumberLiteral() const override { return true; }
    int Compile(CScriptCompileContext& ctx) override;
    int CompileNegatable(CScriptCompileContext& ctx) override;
    CKVValue EvaluateIn(CScriptCompileContext& ctx) override;
    QString GetStaticType(const CScriptCompileContext* ctx) const override;

    double value = 0;
    int intValue = 0;
    bool isInteger = false;
};

// The Math constants, each a number literal of a fixed double.
#define BZ_SCRIPT_MATH_CONSTANT(name, bits)                                                                  \
    class CScript_##name : public CScript_Number                                                             \
    {                                                                                                        \
    public:                                                                                                  \
        CScript_##name();                                                                                    \
    };
BZ_SCRIPT_MATH_CONSTANT(PI, 0x400921FB54442D18)
BZ_SCRIPT_MATH_CONSTANT(E, 0x4005BF0A8B145769)
BZ_SCRIPT_MATH_CONSTANT(LN2, 0x3FE62E42FEFA39EF)
BZ_SCRIPT_MATH_CONSTANT(LN10, 0x40026BB1BBB55516)
BZ_SCRIPT_MATH_CONSTANT(LOG2E, 0x3FF71547652B82FE)
BZ_SCRIPT_MATH_CONSTANT(LOG10E, 0x3FDBCB7B1526E50E)
BZ_SCRIPT_MATH_CONSTANT(SQRT2, 0x3FF6A09E667F3BCD)
BZ_SCRIPT_MATH_CONSTANT(SQRT1_2, 0x3FE6A09E667F3BCD)
#undef BZ_SCRIPT_MATH_CONSTANT

class CScript_String : public CScript_Literal
{
public:
    using CScript_Literal::CScript_Literal;
    bool IsStringLiteral() const override { return true; }
    QString GetStaticType(const CScriptCompileContext* ctx) const override
    {
        return QStringLiteral("String");
    }
};

// A string used as a movie-clip target path (tellTarget and target arguments).
class CScript_TargetString : public CScript_String
{
public:
    using CScript_String::CScript_String;
    QString GetTargetPath(const CScriptCompileContext* ctx) const override;
    QString EvaluateTarget(CScriptCompileContext& ctx) override { return GetTargetPath(&ctx); }
    int CompileTargetName(CScriptCompileContext& ctx) override;
};

class CScript_Newline : public CScript_String
{
public:
    CScript_Newline()
        : CScript_String(QStringLiteral("\n"))
    {
    }
};

class CScript_Tab : public CScript_String
{
public:
    CScript_Tab()
        : CScript_String(QStringLiteral("\t"))
    {
    }
};

class CScript_Boolean : public CScript_Literal
{
public:
    explicit CScript_Boolean(bool bValue)
        : CScript_Literal(bValue ? QStringLiteral("true") : QStringLiteral("false"))
        , value(bValue)
    {
    }
    bool IsBooleanLiteral() const override { return true; }
    int Compile(CScriptCompileContext& ctx) override;
    int CompileNegatable(CScriptCompileContext& ctx) override;
    CKVValue EvaluateIn(CScriptCompileContext& ctx) override { return CKVValue(value); }
    QString GetStaticType(const CScriptCompileContext* ctx) const override
    {
        return QStringLiteral("Boolean");
    }

    bool value;
};

class CScript_True : public CScript_Boolean
{
public:
    CScript_True()
        : CScript_Boolean(true)
    {
    }
};

class CScript_False : public CScript_Boolean
{
public:
    CScript_False()
        : CScript_Boolean(false)
    {
    }
};

class CScript_Null : public CScript_Literal
{
public:
    CScript_Null()
        : CScript_Literal(QString())
    {
    }
    CKVValue EvaluateIn(CScriptCompileContext& ctx) override;
    int Compile(CScriptCompileContext& ctx) override;
    int CompileNegatable(CScriptCompileContext& ctx) override;
    QString GetStaticType(const CScriptCompileContext* ctx) const override { return QStringLiteral("Null"); }
    bool IsCompatibleWith(const CScriptCompileContext* ctx, const QString& strWanted) const override;
};

class CScript_Undefined : public CScript_Literal
{
public:
    CScript_Undefined()
        : CScript_Literal(QString())
    {
    }
    bool IsUndefinedLiteral() const override { return true; }
    int Compile(CScriptCompileContext& ctx) override;
    int CompileNegatable(CScriptCompileContext& ctx) override;
    CKVValue EvaluateIn(CScriptCompileContext& ctx) override;
};
