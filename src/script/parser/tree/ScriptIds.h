#pragma once

#include "Script.h"

// ---- Names ----

// Any identifier.
class CScript_Id : public CScript
{
public:
    explicit CScript_Id(const QString& strName)
        : name(strName)
    {
    }
    QString GetText() const override { return name; }
    bool IsId() const override { return true; }
    bool HasNoEffect() const override { return true; }
    QString EvaluateTarget(CScriptCompileContext& ctx) override { return name; }
    CKVValue EvaluateIn(CScriptCompileContext& ctx) override;
    void AssignValue(CScriptCompileContext& ctx, const CKVValue& value) override;

    QString name;
};

// A built-in movie-clip property name (_x, _alpha, _root, _level0 ...).
class CScript_Property : public CScript_Id
{
public:
    explicit CScript_Property(const QString& strName);
    // Properties 0 to 18 can be read and set by number; the others only by name.
    bool HasPropertyNumber() const { return propertyNumber >= 0 && propertyNumber <= 18; }
    bool IsProperty() const override { return true; }
    int Compile(CScriptCompileContext& ctx) override;
    int CompileValueInPath(CScriptCompileContext& ctx, const QString& strPath) override;
    int CompileValueInObject(CScriptCompileContext& ctx, const CScriptHandle& object) override;
    int CompileTargetName(CScriptCompileContext& ctx) override;
    int CompileTargetPath(CScriptCompileContext& ctx) override;
    bool UsesTargetScope() const override { return false; }
    BZ_SCRIPT_REFERENCE_OVERRIDES
    bool IsAssignable() const override { return true; }
    QString GetTargetPath(const CScriptCompileContext* ctx) const override;
    QString GetStaticType(const CScriptCompileContext* ctx) const override;
    CKVValue EvaluateIn(CScriptCompileContext& ctx) override;

    int propertyNumber = -1;
};

// A variable name.
class CScript_Variable : public CScript_Id
{
public:
    using CScript_Id::CScript_Id;
    bool IsVariable() const override { return true; }
    int Compile(CScriptCompileContext& ctx) override;
    int CompileTargetName(CScriptCompileContext& ctx) override;
    int CompileValueIn(CScriptCompileContext& ctx, const QString& strPath,
                       const CScriptHandle& object) override;
    int CompileValueInPath(CScriptCompileContext& ctx, const QString& strPath) override;
    int CompileValueInObject(CScriptCompileContext& ctx, const CScriptHandle& object) override;
    bool UsesTargetScope() const override { return false; }
    BZ_SCRIPT_REFERENCE_OVERRIDES
    bool IsAssignable() const override;
    bool IsConstant(const CScriptCompileContext* ctx) const override;
    QString GetTargetPath(const CScriptCompileContext* ctx) const override;
    QString GetStaticType(const CScriptCompileContext* ctx) const override;
    CKVValue EvaluateIn(CScriptCompileContext& ctx) override;
    CKVValue EvaluateMemberOf(CScriptCompileContext& ctx, const CScriptHandle& object) override;
};

// An identifier that names a built-in class (Array, Math, MovieClip ...).
class CScript_TypeName : public CScript_Variable
{
public:
    using CScript_Variable::CScript_Variable;
    bool IsConstant(const CScriptCompileContext* ctx) const override { return false; }
    QString GetStaticType(const CScriptCompileContext* ctx) const override
    {
        return QStringLiteral("Function");
    }
};

// A class name with its package (class declarations, imports, typed names).
class CScript_PackageAndClass : public CScript_Id
{
public:
    explicit CScript_PackageAndClass(const QString& strFullName);
    bool IsPackageAndClass() const override { return true; }
    bool IsValid() const override { return true; }

    QString packageName;
    QString className;
};

// The word new in new X(...).
class CScript_New : public CScript_Id
{
public:
    CScript_New()
        : CScript_Id(QStringLiteral("new"))
    {
    }
    bool IsNew() const override { return true; }
};
