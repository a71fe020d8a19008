#include "DeclarationStatements.h"

#include "OldExpressions.h"
#include "foundation/Archive.h"
#include "foundation/ArchiveRead.h"
#include "foundation/LoadFailObjs.h"
#include "foundation/ScriptNames.h"
#include "foundation/StringTable.h"
#include "foundation/TextUtil.h"
#include "script/statements/StringIds.h"

IMPLEMENT_SERIAL(CActionSetTarget, CConditionalAction, VERSIONABLE_SCHEMA | CActionSetTarget::kSchema)
IMPLEMENT_SERIAL(CActionIfDroppedOn, CActionSetTarget, VERSIONABLE_SCHEMA | CActionIfDroppedOn::kSchema)
IMPLEMENT_SERIAL(CActionIfNear, CActionSetTarget, VERSIONABLE_SCHEMA | CActionIfNear::kSchema)
IMPLEMENT_SERIAL(CActionAssign, CActionObj, VERSIONABLE_SCHEMA | CActionAssign::kSchema)
IMPLEMENT_SERIAL(CActionCallFunction, CActionObj, VERSIONABLE_SCHEMA | CActionCallFunction::kSchema)
IMPLEMENT_SERIAL(CActionDeclaration, CActionObj, VERSIONABLE_SCHEMA | CActionDeclaration::kSchema)
IMPLEMENT_SERIAL(CActionMethod, CActionObj, VERSIONABLE_SCHEMA | CActionMethod::kSchema)
IMPLEMENT_SERIAL(CActionImport, CActionObj, VERSIONABLE_SCHEMA | CActionImport::kSchema)
IMPLEMENT_SERIAL(CActionInclude, CActionObj, VERSIONABLE_SCHEMA | CActionInclude::kSchema)

// ---- Target blocks ----

CActionSetTarget::CActionSetTarget(CBrivoObj* pParent)
    : CConditionalAction(pParent)
{
}

QString CActionSetTarget::GetName() const
{
    return NameFromTable(IDS_STATEMENT_TELL_TARGET);
}

QString CActionSetTarget::GetDisplayText() const
{
    if (!GetTargetPath().isEmpty())
    {
        return GetText();
    }
    // The statement's own text with the placeholder standing for the target, so that a kind built on
    // this one (dropped on) prints its own form around it.
    auto* pThis = const_cast<CActionSetTarget*>(this);
    pThis->m_strTargetPath = LoadResString(IDS_PLACEHOLDER_OBJECT_NAME);
    const QString str = GetText();
    pThis->m_strTargetPath.clear();
    return str;
}

void CActionSetTarget::SetTargetPath(const QString& strPath)
{
    static const QString strPlaceholder = LoadResString(IDS_PLACEHOLDER_OBJECT_NAME);
    CActionObj::SetTargetPath(
        strPath.isEmpty() || strPath == strPlaceholder ? strPath : SlashPathToDotPath(strPath, true));
}

void CActionSetTarget::Serialize(CArchive& ar)
{
    CConditionalAction::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    const unsigned v = ExchangeSchemaByte(ar, kSchema);
    if (ar.IsLoading() && v < 3)
    {
        // The target stood here, in slash syntax, before every statement kept one.
        QString strTarget;
        ar >> strTarget;
        SetTargetPath(SlashPathToDotPath(strTarget, true));
    }
}

CActionIfDroppedOn::CActionIfDroppedOn(CBrivoObj* pParent)
    : CActionSetTarget(pParent)
{
}

QString CActionIfDroppedOn::GetName() const
{
    return NameFromTable(IDS_STATEMENT_IF_DROPPED_ON);
}

void CActionIfDroppedOn::Serialize(CArchive& ar)
{
    CActionSetTarget::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    ExchangeSchemaByte(ar, kSchema);
}

CActionIfNear::CActionIfNear(CBrivoObj* pParent)
    : CActionSetTarget(pParent)
{
}

QString CActionIfNear::GetName() const
{
    return NameFromTable(IDS_STATEMENT_IF_NEAR);
}

QString CActionIfNear::GetText() const
{
    QString str = QStringLiteral("if (") + GetTargetPrefix();
    bool bSeparator = !m_strOther.isEmpty();
    str += bSeparator ? QStringLiteral("isNearTarget(") + m_strOther : QStringLiteral("isNearThis(");
    for (const QString* p : {&m_strFirst, &m_strSecond})
    {
        if (!p->isEmpty())
        {
            str += (bSeparator ? QStringLiteral(", ") : QString()) + *p;
            bSeparator = true;
        }
    }
    return str + QStringLiteral(")) {");
}

void CActionIfNear::Serialize(CArchive& ar)
{
    CActionSetTarget::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    const unsigned v = ExchangeSchemaByte(ar, kSchema);
    if (ar.IsStoring())
    {
        ar << m_strFirst << m_strSecond << m_strOther;
        return;
    }
    m_strOther.clear();
    if (v <= 1)
    {
        // The distances were numbers before they could be expressions.
        double dFirst = 0, dSecond = 0;
        ar >> dFirst >> dSecond;
        m_strFirst = NumberToString(dFirst);
        m_strSecond = NumberToString(dSecond);
    }
    else
    {
        ar >> m_strFirst >> m_strSecond;
    }
    if (v == 4 || v == 5)
    {
        // The other clip was a name, or an expression with its flag; a name meant its _target.
        int32_t nExpression = 0;
        QString strExpression;
        ar >> m_strOther >> nExpression >> strExpression;
        if (nExpression != 0)
        {
            m_strOther = u'(' + strExpression + u')';
        }
        else if (!m_strOther.isEmpty() &&
                 m_strOther.compare(QLatin1String("_target"), Qt::CaseInsensitive) != 0 &&
                 !m_strOther.endsWith(QLatin1String("._target"), Qt::CaseInsensitive))
        {
            m_strOther += QStringLiteral("._target");
        }
    }
    else if (v >= 6)
    {
        ar >> m_strOther;
    }
    m_strFirst = ConvertLoadedExpression(m_strFirst, v, 3, 5);
    m_strSecond = ConvertLoadedExpression(m_strSecond, v, 3, 5);
}

// ---- Assignment ----

const char* CActionAssign::OperatorText(int nCode)
{
    static const char* const kTexts[kOperatorCount] = {
        "=",  "+=", "-=", "*=",  "/=",  "%=",   "=",  "++", "--",
        "|=", "&=", "^=", "<<=", ">>=", ">>>=", "++", "--"};
    return nCode >= 0 && nCode < kOperatorCount ? kTexts[nCode] : "=";
}

CActionAssign::CActionAssign(CBrivoObj* pParent)
    : CActionObj(pParent)
{
}

QString CActionAssign::GetName() const
{
    return NameFromTable(IDS_STATEMENT_ASSIGN);
}

QString CActionAssign::Format(const QString& strName, const QString& strExpression) const
{
    const bool bPrefix = m_nOperator == 15 || m_nOperator == 16;
    const bool bNoValue = bPrefix || m_nOperator == 7 || m_nOperator == 8;
    QString str = bPrefix ? QLatin1String(OperatorText(m_nOperator)) : QString();
    str += GetTargetPrefix() + strName;
    if (!bNoValue)
    {
        str += u' ';
    }
    if (!bPrefix)
    {
        str += QLatin1String(OperatorText(m_nOperator));
    }
    if (!bNoValue && !strExpression.isEmpty())
    {
        str += u' ' + strExpression;
    }
    return str + u';';
}

QString CActionAssign::GetDisplayText() const
{
    return Format(OrPlaceholder(m_strName, IDS_PLACEHOLDER_OBJECT_NAME),
                  OrPlaceholder(m_strExpression, IDS_PLACEHOLDER_EXPRESSION));
}

void CActionAssign::Serialize(CArchive& ar)
{
    CActionObj::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    const unsigned v = ExchangeSchemaByte(ar, kSchema);
    if (ar.IsStoring())
    {
        ar << m_strName << m_nOperator << m_strExpression;
        return;
    }
    m_strName.clear(), m_strExpression.clear();
    m_nOperator = 0;
    if (v >= 8)
    {
        ar >> m_strName >> m_nOperator >> m_strExpression;
    }
    else
    {
        LoadOlder(ar, v);
    }
}

// Older records could name the variable by an expression, and had max and min operators.
void CActionAssign::LoadOlder(CArchive& ar, unsigned v)
{
    QString strTarget;
    int32_t nTargetFlag = 0;
    if (v >= 1)
    {
        ar >> m_strName >> nTargetFlag >> strTarget >> m_nOperator >> m_strExpression;
    }
    if (v < 2 && (m_nOperator == 5 || m_nOperator == 6))
    {
        const QString strVariable = nTargetFlag != 0 ? QStringLiteral("eval(") + strTarget + u')' : m_strName;
        m_strExpression = QLatin1String(m_nOperator == 5 ? "max(" : "min(") + m_strExpression +
                          QStringLiteral(", ") + strVariable + u')';
        m_nOperator = 0;
    }
    if (v < 4 && m_nOperator == 5)
    {
        m_nOperator = 6;
    }
    strTarget = ConvertLoadedExpression(strTarget, v, 5, 7);
    m_strExpression = ConvertLoadedExpression(m_strExpression, v, 5, 7);
    if (v < 7)
    {
        m_strName = ConvertOldExpressionV2(m_strName);
    }
    if (nTargetFlag != 0)
    {
        m_strName = QStringLiteral("variable(") + strTarget + u')';
    }
}

// ---- Function calls ----

CActionCallFunction::CActionCallFunction(CBrivoObj* pParent)
    : CActionObj(pParent)
{
}

QString CActionCallFunction::GetName() const
{
    return NameFromTable(IDS_STATEMENT_CALL_FUNCTION);
}

QString CActionCallFunction::Format(const QString& strFunction) const
{
    return GetTargetPrefix() + strFunction + u'(' + m_aArguments.join(QStringLiteral(", ")) +
           QStringLiteral(");");
}

QString CActionCallFunction::GetText() const
{
    return Format(OrPlaceholder(m_strFunction, IDS_PLACEHOLDER_UNNAMED));
}

QString CActionCallFunction::GetDisplayText() const
{
    return Format(OrPlaceholder(m_strFunction, IDS_PLACEHOLDER_FUNCTION_NAME));
}

void CActionCallFunction::Serialize(CArchive& ar)
{
    CActionObj::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    const unsigned v = ExchangeSchemaByte(ar, kSchema);
    if (ar.IsStoring())
    {
        ar << m_strFunction;
        ar.WriteCount(uint64_t(m_aArguments.size()));
        for (const QString& str : m_aArguments)
        {
            ar << str;
        }
        return;
    }
    m_strFunction.clear();
    m_aArguments.clear();
    if (v == 0)
    {
        return;
    }
    ar >> m_strFunction;
    const uint64_t nCount = ar.ReadCount(4);
    for (uint64_t i = 0; i < nCount; ++i)
    {
        QString str;
        ar >> str;
        m_aArguments << ConvertLoadedExpression(str, v, 2, 3);
    }
}

// ---- Declarations ----

QString SMemberAccess::Words() const
{
    QString str = bPublic ? QStringLiteral("public ") : bPrivate ? QStringLiteral("private ") : QString();
    return bStatic ? str + QStringLiteral("static ") : str;
}

CActionDeclaration::CActionDeclaration(CBrivoObj* pParent, bool bConstant)
    : CActionObj(pParent)
    , m_bConstant(bConstant)
{
}

QString CActionDeclaration::GetName() const
{
    return NameFromTable(m_bConstant ? IDS_STATEMENT_DECLARE_CONST : IDS_STATEMENT_DECLARE_VAR);
}

QString CActionDeclaration::Format(const QString& strName, const QString& strType,
                                   const QString& strValue) const
{
    QString str =
        m_access.Words() + (m_bConstant ? QStringLiteral("const ") : QStringLiteral("var ")) + strName;
    if (!strType.isEmpty())
    {
        str += QStringLiteral(" : ") + strType;
    }
    if (!strValue.isEmpty())
    {
        str += QStringLiteral(" = ") + strValue;
    }
    return str + u';';
}

QString CActionDeclaration::GetDisplayText() const
{
    return Format(OrPlaceholder(m_strName, IDS_PLACEHOLDER_VARIABLE_NAME),
                  OrPlaceholder(m_strType, IDS_PLACEHOLDER_TYPE),
                  OrPlaceholder(m_strValue, IDS_PLACEHOLDER_VALUE));
}

void CActionDeclaration::Serialize(CArchive& ar)
{
    CActionObj::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    ExchangeSchemaByte(ar, kSchema);
    if (ar.IsStoring())
    {
        ar << FlagByte(m_bConstant) << m_strName << m_strType << m_strValue << FlagByte(m_access.bPublic)
           << FlagByte(m_access.bPrivate) << FlagByte(m_access.bStatic);
        return;
    }
    m_bConstant = ReadFlagByte(ar);
    ar >> m_strName >> m_strType >> m_strValue;
    m_access.bPublic = ReadFlagByte(ar);
    m_access.bPrivate = ReadFlagByte(ar);
    m_access.bStatic = ReadFlagByte(ar);
}

CActionMethod::CActionMethod(CBrivoObj* pParent)
    : CActionObj(pParent)
{
}

QString CActionMethod::GetName() const
{
    return NameFromTable(IDS_STATEMENT_DECLARE_METHOD);
}

QString CActionMethod::Format(const QString& strName) const
{
    QString str = m_access.Words() + QStringLiteral("function ");
    str += m_bGet ? QStringLiteral("get ") : m_bSet ? QStringLiteral("set ") : QString();
    str += strName + QStringLiteral(" (") + m_aParameters.join(QStringLiteral(", ")) + u')';
    if (!m_strReturnType.isEmpty())
    {
        str += QStringLiteral(" : ") + m_strReturnType;
    }
    return str;
}

QString CActionMethod::GetText() const
{
    return Format(OrPlaceholder(m_strName, IDS_PLACEHOLDER_UNNAMED));
}

QString CActionMethod::GetDisplayText() const
{
    return Format(OrPlaceholder(m_strName, IDS_PLACEHOLDER_FUNCTION_NAME));
}

void CActionMethod::Serialize(CArchive& ar)
{
    CActionObj::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    const unsigned v = ExchangeSchemaByte(ar, kSchema);
    if (ar.IsStoring())
    {
        ar << m_strName << m_strReturnType << FlagByte(m_access.bPublic) << FlagByte(m_access.bPrivate)
           << FlagByte(m_bGet) << FlagByte(m_bSet) << FlagByte(m_access.bStatic);
        ar.WriteCount(size_t(m_aParameters.size()));
        for (const QString& str : m_aParameters)
        {
            ar << str;
        }
        return;
    }
    ar >> m_strName >> m_strReturnType;
    m_access.bPublic = ReadFlagByte(ar);
    m_access.bPrivate = ReadFlagByte(ar);
    // The getter and setter flags came with the second version.
    m_bGet = v >= 2 && ReadFlagByte(ar);
    m_bSet = v >= 2 && ReadFlagByte(ar);
    m_access.bStatic = ReadFlagByte(ar);
    m_aParameters.clear();
    const uint64_t nCount = ar.ReadCount(4);
    for (uint64_t i = 0; i < nCount; ++i)
    {
        QString str;
        ar >> str;
        m_aParameters << str;
    }
}

CActionImport::CActionImport(CBrivoObj* pParent)
    : CActionObj(pParent)
{
}

QString CActionImport::GetName() const
{
    return NameFromTable(IDS_STATEMENT_IMPORT);
}

QString CActionImport::GetFullName() const
{
    return m_strPackage.isEmpty() ? m_strClass : m_strPackage + u'.' + m_strClass;
}

void CActionImport::SetFullName(const QString& strText)
{
    const qsizetype nSlash = strText.lastIndexOf(u'/');
    const qsizetype nDot = strText.lastIndexOf(u'.');
    const qsizetype nSeparator = std::max(nSlash, nDot);
    if (nSeparator < 0)
    {
        m_strClass = strText;
        return;
    }
    m_strPackage = strText.left(nSeparator);
    m_strClass = strText.mid(nSeparator + 1);
}

void CActionImport::Serialize(CArchive& ar)
{
    CActionObj::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    const unsigned v = ExchangeSchemaByte(ar, kSchema);
    if (ar.IsStoring())
    {
        ar << m_strPackage << m_strClass;
        return;
    }
    if (v == 1)
    {
        // The first import records kept the full name as typed.
        QString strFull;
        ar >> strFull;
        SetFullName(strFull);
        return;
    }
    ar >> m_strPackage >> m_strClass;
}

CActionInclude::CActionInclude(CBrivoObj* pParent)
    : CActionObj(pParent)
{
}

QString CActionInclude::GetName() const
{
    return NameFromTable(IDS_STATEMENT_INCLUDE);
}

QString CActionInclude::GetText() const
{
    return m_strFile.isEmpty() ? QStringLiteral("include")
                               : QStringLiteral("include ") + QuoteScriptString(m_strFile);
}

void CActionInclude::Serialize(CArchive& ar)
{
    CActionObj::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    ExchangeSchemaByte(ar, kSchema);
    if (ar.IsStoring())
    {
        ar << m_strFile;
        return;
    }
    ar >> m_strFile;
}
