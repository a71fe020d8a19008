#pragma once

#include <QStringList>

#include "BlockStatements.h"

// The tellTarget block and the drop-target condition, whose target path names a clip, and the
// declarations of a script: var and const, method headers, imports and includes.

// ---- Target blocks ----

// "tellTarget (path) {": its block runs within the target clip. Paths typed in slash syntax are
// kept in dot syntax.
class CActionSetTarget : public CConditionalAction
{
    DECLARE_SERIAL(CActionSetTarget)
public:
    static constexpr int kSchema = 3;
    CActionSetTarget() = default;
    explicit CActionSetTarget(CBrivoObj* pParent);
    void Serialize(CArchive& ar) override;
    QString GetName() const override;
    QString GetText() const override
    {
        return QStringLiteral("tellTarget (") + GetTargetPath() + QStringLiteral(") {");
    }
    QString GetDisplayText() const override;
    bool UsesTargetPath() const override { return true; }
    void SetTargetPath(const QString& strPath) override;
};

// "if (_droptarget==path._target) {": runs its block when the dragged clip was dropped on the target.
class CActionIfDroppedOn : public CActionSetTarget
{
    DECLARE_SERIAL(CActionIfDroppedOn)
public:
    static constexpr int kSchema = 1;
    CActionIfDroppedOn() = default;
    explicit CActionIfDroppedOn(CBrivoObj* pParent);
    void Serialize(CArchive& ar) override;
    QString GetName() const override;
    QString GetText() const override
    {
        return QStringLiteral("if (_droptarget==") + GetTargetPath() + QStringLiteral("._target) {");
    }
    bool UsesTargetPath() const override { return false; }
};

// "if (isNearThis(50)) {", "if (clip.isNearTarget(box, 10, 20)) {": runs its block when the target
// clip (its own timeline without a target) is near the other clip, or near the mouse without one.
// One distance is a distance, two a horizontal and a vertical one, none the bounding boxes.
class CActionIfNear : public CActionSetTarget
{
    DECLARE_SERIAL(CActionIfNear)
public:
    static constexpr int kSchema = 6;
    CActionIfNear() = default;
    explicit CActionIfNear(CBrivoObj* pParent);
    void Serialize(CArchive& ar) override;
    QString GetName() const override;
    QString GetText() const override;
    // Without a target the test is about its own clip (isNearThis): nothing is missing.
    QString GetDisplayText() const override { return GetText(); }
    bool UsesTargetPath() const override { return false; }
    const QString& GetFirstDistance() const { return m_strFirst; }
    const QString& GetSecondDistance() const { return m_strSecond; }
    const QString& GetOtherTarget() const { return m_strOther; }
    void SetNearness(const QString& strOther, const QString& strFirst, const QString& strSecond)
    {
        m_strOther = strOther, m_strFirst = strFirst, m_strSecond = strSecond;
    }

private:
    QString m_strFirst;
    QString m_strSecond;
    QString m_strOther;
};

// ---- Assignment ----

// "name = value;" and the other assignment operators, on the own timeline or on the target clip:
// "clip.x += 2;", "n++;", "--n;".
class CActionAssign : public CActionObj
{
    DECLARE_SERIAL(CActionAssign)
public:
    static constexpr int kSchema = 8;
    // Operator codes: 0 "=", 1 "+=", 2 "-=", 3 "*=", 4 "/=", 5 "%=", 6 "=" (older files), 7 "++" and
    // 8 "--" after the name, 9 "|=", 10 "&=", 11 "^=", 12 "<<=", 13 ">>=", 14 ">>>=", 15 "++" and
    // 16 "--" before it. 7, 8, 15 and 16 take no expression.
    static constexpr int kOperatorCount = 17;
    static const char* OperatorText(int nCode);

    CActionAssign() = default;
    explicit CActionAssign(CBrivoObj* pParent);
    void Serialize(CArchive& ar) override;
    QString GetName() const override;
    QString GetText() const override { return Format(GetVariableName(), m_strExpression); }
    QString GetDisplayText() const override;
    bool UsesTargetPath() const override { return true; }
    const QString& GetVariableName() const { return m_strName; }
    void SetVariableName(const QString& str) { m_strName = str; }
    int GetOperator() const { return m_nOperator; }
    void SetOperator(int n) { m_nOperator = n; }
    const QString& GetExpression() const { return m_strExpression; }
    void SetExpression(const QString& str) { m_strExpression = str; }

private:
    QString Format(const QString& strName, const QString& strExpression) const;
    void LoadOlder(CArchive& ar, unsigned v);
    QString m_strName;
    int32_t m_nOperator = 0;
    QString m_strExpression;
};

// ---- Function calls ----

// "clip.f(a, 2);": a call of a function or method, its arguments printed as stored.
class CActionCallFunction : public CActionObj
{
    DECLARE_SERIAL(CActionCallFunction)
public:
    static constexpr int kSchema = 3;
    CActionCallFunction() = default;
    explicit CActionCallFunction(CBrivoObj* pParent);
    void Serialize(CArchive& ar) override;
    QString GetName() const override;
    QString GetText() const override;
    QString GetDisplayText() const override;
    const QString& GetFunctionName() const { return m_strFunction; }
    void SetFunctionName(const QString& str) { m_strFunction = str; }
    // The argument at the index; empty past the end.
    QString GetArgument(qsizetype i) const { return m_aArguments.value(i); }
    void AddArgument(const QString& str) { m_aArguments << str; }
    const QStringList& GetArguments() const { return m_aArguments; }
    void SetArguments(const QStringList& a) { m_aArguments = a; }

private:
    QString Format(const QString& strFunction) const;
    QString m_strFunction;
    QStringList m_aArguments;
};

// ---- Declarations ----

// The access words of class members; public and private exclude each other.
struct SMemberAccess
{
    bool bPublic = false;
    bool bPrivate = false;
    bool bStatic = false;
    void SetPublic(bool b) { bPublic = b, bPrivate = bPrivate && !b; }
    void SetPrivate(bool b) { bPrivate = b, bPublic = bPublic && !b; }
    // "public ", "private " and "static " as they stand in front of the member.
    QString Words() const;
};

// "public static const NAME : Type = value;"
class CActionDeclaration : public CActionObj
{
    DECLARE_SERIAL(CActionDeclaration)
public:
    static constexpr int kSchema = 2;
    CActionDeclaration() = default;
    CActionDeclaration(CBrivoObj* pParent, bool bConstant);
    void Serialize(CArchive& ar) override;
    QString GetName() const override;
    QString GetText() const override { return Format(m_strName, m_strType, m_strValue); }
    QString GetDisplayText() const override;
    QString GetListText() const override { return GetText(); }
    void SetTargetPath(const QString&) override {}
    void SetDeclaration(const QString& strName, const QString& strType, const QString& strValue)
    {
        m_strName = strName, m_strType = strType, m_strValue = strValue;
    }
    bool IsConstant() const { return m_bConstant; }
    void SetConstant(bool b) { m_bConstant = b; }
    const QString& GetVariableName() const { return m_strName; }
    void SetVariableName(const QString& str) { m_strName = str; }
    const QString& GetType() const { return m_strType; }
    void SetType(const QString& str) { m_strType = str; }
    const QString& GetValue() const { return m_strValue; }
    void SetValue(const QString& str) { m_strValue = str; }
    // The value on one line, as its page shows it (NormaliseExpressionText).
    QString GetValueLine() const { return NormaliseExpressionText(m_strValue); }
    SMemberAccess m_access;

private:
    QString Format(const QString& strName, const QString& strType, const QString& strValue) const;
    bool m_bConstant = false;
    QString m_strName;
    QString m_strType;
    QString m_strValue;
};

// "private function get size () : Number": the header of a class method; its body follows as
// separate statements.
class CActionMethod : public CActionObj
{
    DECLARE_SERIAL(CActionMethod)
public:
    static constexpr int kSchema = 2;
    CActionMethod() = default;
    explicit CActionMethod(CBrivoObj* pParent);
    void Serialize(CArchive& ar) override;
    QString GetName() const override;
    QString GetText() const override;
    QString GetDisplayText() const override;
    void SetSignature(const QString& strName, const QStringList& aParameters, const QString& strReturnType)
    {
        m_strName = strName, m_aParameters = aParameters, m_strReturnType = strReturnType;
    }
    const QString& GetMethodName() const { return m_strName; }
    void SetMethodName(const QString& str) { m_strName = str; }
    const QString& GetReturnType() const { return m_strReturnType; }
    void SetReturnType(const QString& str) { m_strReturnType = str; }
    // Getter and setter exclude each other.
    bool IsGetter() const { return m_bGet; }
    bool IsSetter() const { return m_bSet; }
    void SetGetter(bool b) { m_bGet = b, m_bSet = m_bSet && !b; }
    void SetSetter(bool b) { m_bSet = b, m_bGet = m_bGet && !b; }
    // The parameters as typed ("name" or "name:Type"); empty text past the end.
    qsizetype GetParameterCount() const { return m_aParameters.size(); }
    QString GetParameter(qsizetype i) const { return m_aParameters.value(i); }
    void AddParameter(const QString& str) { m_aParameters << str; }
    void ClearParameters() { m_aParameters.clear(); }
    const QStringList& GetParameters() const { return m_aParameters; }
    SMemberAccess m_access;

private:
    QString Format(const QString& strName) const;
    bool m_bGet = false;
    bool m_bSet = false;
    QString m_strName;
    QString m_strReturnType;
    QStringList m_aParameters;
};

// "import package.Class" ("*" for every class of the package).
class CActionImport : public CActionObj
{
    DECLARE_SERIAL(CActionImport)
public:
    static constexpr int kSchema = 2;
    CActionImport() = default;
    explicit CActionImport(CBrivoObj* pParent);
    void Serialize(CArchive& ar) override;
    QString GetName() const override;
    QString GetText() const override { return QStringLiteral("import ") + GetFullName(); }
    QString GetFullName() const;
    const QString& GetPackage() const { return m_strPackage; }
    void SetPackage(const QString& str) { m_strPackage = str; }
    const QString& GetClassName() const { return m_strClass; }
    void SetClassName(const QString& str) { m_strClass = str; }
    // The separator of package and class is the later of "." and "/"; without one only the class
    // is set.
    void SetFullName(const QString& strText);

private:
    QString m_strPackage;
    QString m_strClass;
};

// include "file.as"
class CActionInclude : public CActionObj
{
    DECLARE_SERIAL(CActionInclude)
public:
    static constexpr int kSchema = 1;
    CActionInclude() = default;
    explicit CActionInclude(CBrivoObj* pParent);
    void Serialize(CArchive& ar) override;
    QString GetName() const override;
    QString GetText() const override;
    const QString& GetFileName() const { return m_strFile; }
    void SetFileName(const QString& str) { m_strFile = str; }

private:
    QString m_strFile;
};
