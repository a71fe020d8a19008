#include "Statements.h"

#include "FrameStatements.h"
#include "OldExpressions.h"
#include "foundation/Archive.h"
#include "foundation/LoadFailObjs.h"
#include "foundation/ScriptNames.h"
#include "foundation/StringTable.h"
#include "script/statements/StringIds.h"

IMPLEMENT_SERIAL(CActionStatement, CActionObj, VERSIONABLE_SCHEMA | CActionStatement::kSchema)
IMPLEMENT_SERIAL(CActionComment, CActionObj, VERSIONABLE_SCHEMA | CActionComment::kSchema)
IMPLEMENT_SERIAL(CActionCall, CActionObj, VERSIONABLE_SCHEMA | CActionCall::kSchema)
IMPLEMENT_SERIAL(CActionLabel, CActionObj, VERSIONABLE_SCHEMA | CActionLabel::kSchema)
IMPLEMENT_SERIAL(CActionPlay, CActionObj, VERSIONABLE_SCHEMA | CActionPlay::kSchema)
IMPLEMENT_SERIAL(CActionStop, CActionObj, VERSIONABLE_SCHEMA | CActionStop::kSchema)
IMPLEMENT_SERIAL(CActionWait, CActionObj, VERSIONABLE_SCHEMA | CActionWait::kSchema)
IMPLEMENT_SERIAL(CActionTry, CActionObj, VERSIONABLE_SCHEMA | CActionTry::kSchema)
IMPLEMENT_SERIAL(CActionFinally, CActionObj, VERSIONABLE_SCHEMA | CActionFinally::kSchema)
IMPLEMENT_SERIAL(CActionCatch, CActionObj, VERSIONABLE_SCHEMA | CActionCatch::kSchema)
IMPLEMENT_SERIAL(CActionThrow, CActionObj, VERSIONABLE_SCHEMA | CActionThrow::kSchema)
IMPLEMENT_SERIAL(CActionReturn, CActionObj, VERSIONABLE_SCHEMA | CActionReturn::kSchema)
IMPLEMENT_SERIAL(CActionTrace, CActionObj, VERSIONABLE_SCHEMA | CActionTrace::kSchema)
IMPLEMENT_SERIAL(CActionBlock, CActionObj, VERSIONABLE_SCHEMA | CActionBlock::kSchema)
IMPLEMENT_SERIAL(CActionCloseBlock, CActionObj, VERSIONABLE_SCHEMA | CActionCloseBlock::kSchema)
IMPLEMENT_SERIAL(CActionBreak, CActionObj, VERSIONABLE_SCHEMA | CActionBreak::kSchema)
IMPLEMENT_SERIAL(CActionContinue, CActionObj, VERSIONABLE_SCHEMA | CActionContinue::kSchema)

namespace
{
// A one-string record (return value, trace message): every version but 0 holds the string; texts
// before version 2 get both old conversions, those of version 2 the newer one.
void ExchangeValueText(CArchive& ar, unsigned v, int nSchema, QString& strValue, bool bReadAtZero)
{
    if (ar.IsStoring())
    {
        ar << strValue;
        return;
    }
    strValue.clear();
    if (v == 0 && !bReadAtZero)
    {
        return;
    }
    ar >> strValue;
    if (v < 2)
    {
        strValue = ConvertOldExpressionV1(strValue);
    }
    if (v < unsigned(nSchema))
    {
        strValue = ConvertOldExpressionV2(strValue);
    }
}

} // namespace

// ---- Free text ----

CActionStatement::CActionStatement(CBrivoObj* pParent, const QString& strText)
    : CActionObj(pParent)
{
    SetName(strText);
}

void CActionStatement::SetName(const QString& strText)
{
    QString str = strText;
    while (str.endsWith(u';'))
    {
        str.chop(1);
    }
    m_strText = str;
}

QString CActionStatement::GetText() const
{
    QString str = m_strText.trimmed();
    if (!str.isEmpty() && !str.endsWith(u';'))
    {
        str += u';';
    }
    return str;
}

void CActionStatement::Serialize(CArchive& ar)
{
    CActionObj::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    const unsigned v = ExchangeSchemaByte(ar, kSchema);
    if (ar.IsStoring())
    {
        ar << m_strText;
        return;
    }
    m_strText.clear();
    if (v >= 1)
    {
        ar >> m_strText;
    }
    if (v < 2)
    {
        m_strText = ConvertOldExpressionV1(m_strText);
    }
    if (v < 3)
    {
        m_strText = ConvertOldExpressionV2(m_strText);
    }
}

CActionComment::CActionComment(CBrivoObj* pParent, bool bBlock)
    : CActionObj(pParent)
    , m_bBlock(bBlock)
{
}

QString CActionComment::GetName() const
{
    return NameFromTable(m_bBlock ? IDS_STATEMENT_COMMENT : IDS_STATEMENT_COMMENT_EOL);
}

QString CActionComment::GetText() const
{
    return m_bBlock ? QStringLiteral("/*") + m_strText + QStringLiteral("*/")
                    : QStringLiteral("//") + m_strText;
}

void CActionComment::Serialize(CArchive& ar)
{
    CActionObj::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    const unsigned v = ExchangeSchemaByte(ar, kSchema);
    if (ar.IsStoring())
    {
        ar << m_strText << uint8_t(m_bBlock ? 1 : 0);
        return;
    }
    m_strText.clear();
    m_bBlock = false;
    if (v >= 1)
    {
        ar >> m_strText;
    }
    if (v >= 2)
    {
        uint8_t nBlock = 0;
        ar >> nBlock;
        m_bBlock = nBlock != 0;
    }
    else if (v == 1)
    {
        // The first comment records had no form; a comment over several lines was a block.
        m_bBlock = m_strText.contains(QLatin1String("\r\n"));
    }
}

// ---- Timeline control ----

CActionCall::CActionCall(CBrivoObj* pParent)
    : CActionObj(pParent)
{
}

QString CActionCall::GetName() const
{
    return NameFromTable(IDS_STATEMENT_CALL);
}

QString CActionCall::GetText() const
{
    return GetTargetPrefix() + QStringLiteral("call(") +
           (m_nExpression ? m_strLabel : QuoteScriptString(m_strLabel)) + QStringLiteral(");");
}

void CActionCall::Serialize(CArchive& ar)
{
    CActionObj::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    const unsigned v = ExchangeSchemaByte(ar, kSchema);
    if (ar.IsStoring())
    {
        ar << m_nExpression << m_strLabel;
        return;
    }
    m_strLabel.clear();
    m_nExpression = 0;
    if (v >= 3)
    {
        ar >> m_nExpression >> m_strLabel;
    }
    else if (v >= 1)
    {
        // The label and the expression were two fields; the flag chose between them.
        QString strExpression;
        ar >> m_strLabel >> m_nExpression >> strExpression;
        if (v == 1)
        {
            strExpression = ConvertOldExpressionV1(strExpression);
        }
        strExpression = ConvertOldExpressionV2(strExpression);
        if (m_nExpression != 0)
        {
            m_strLabel = strExpression;
        }
    }
}

CActionLabel::CActionLabel(CBrivoObj* pParent)
    : CActionObj(pParent)
{
}

QString CActionLabel::GetName() const
{
    return NameFromTable(IDS_STATEMENT_SET_LABEL);
}

QString CActionLabel::GetLabelName() const
{
    return MakeFrameLabelName(CBrivoObj::GetName());
}

void CActionLabel::SetLabelName(const QString& str)
{
    CBrivoObj::SetName(MakeFrameLabelName(str.trimmed()));
}

QString CActionLabel::TextFor(const QString& strName) const
{
    return (m_bAnchor ? QStringLiteral("setLabelAnchor(") : QStringLiteral("setLabel(")) +
           (strName.isEmpty() ? QString() : QuoteScriptString(strName)) + QStringLiteral(");");
}

QString CActionLabel::GetText() const
{
    return TextFor(GetLabelName());
}

QString CActionLabel::GetDisplayText() const
{
    return TextFor(OrPlaceholder(GetLabelName(), IDS_PLACEHOLDER_LABEL));
}

void CActionLabel::Serialize(CArchive& ar)
{
    CActionObj::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    const unsigned v = ExchangeSchemaByte(ar, kSchema);
    if (ar.IsStoring())
    {
        ar << int32_t(m_bAnchor ? 1 : 0);
        return;
    }
    m_bAnchor = false;
    if (v >= 2)
    {
        int32_t n = 0;
        ar >> n;
        m_bAnchor = n != 0;
    }
    if (v >= 1)
    {
        // Names from older files take the frame-label form.
        SetLabelName(GetLabelName());
    }
}

BZ_STATEMENT_WITHOUT_FIELDS(CActionPlay, IDS_STATEMENT_PLAY)
BZ_STATEMENT_WITHOUT_FIELDS(CActionStop, IDS_STATEMENT_STOP)
BZ_STATEMENT_WITHOUT_FIELDS(CActionTry, IDS_STATEMENT_TRY)
BZ_STATEMENT_WITHOUT_FIELDS(CActionFinally, IDS_STATEMENT_FINALLY)
BZ_STATEMENT_WITHOUT_FIELDS(CActionBlock, IDS_STATEMENT_BLOCK)
BZ_STATEMENT_WITHOUT_FIELDS(CActionCloseBlock, IDS_STATEMENT_CLOSE_BLOCK)
BZ_STATEMENT_WITHOUT_FIELDS(CActionBreak, IDS_STATEMENT_BREAK)
BZ_STATEMENT_WITHOUT_FIELDS(CActionContinue, IDS_STATEMENT_CONTINUE)

CActionWait::CActionWait(CBrivoObj* pParent)
    : CActionObj(pParent)
{
}

QString CActionWait::GetName() const
{
    return NameFromTable(IDS_STATEMENT_WAIT);
}

void CActionWait::Serialize(CArchive& ar)
{
    // The wait record is read whatever its version byte says.
    CActionObj::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    if (ar.IsStoring())
    {
        ar << uint8_t(kSchema) << m_nSeconds;
        return;
    }
    uint8_t v = 0;
    ar >> v >> m_nSeconds;
}

// ---- Exceptions, return and trace ----

CActionCatch::CActionCatch(CBrivoObj* pParent)
    : CActionObj(pParent)
{
}

QString CActionCatch::GetName() const
{
    return NameFromTable(IDS_STATEMENT_CATCH);
}

QString CActionCatch::Format(const QString& strVariable, const QString& strType)
{
    return QStringLiteral("catch (") + strVariable +
           (strType.isEmpty() ? QString() : QStringLiteral(" : ") + strType) + QStringLiteral(") {");
}

QString CActionCatch::GetText() const
{
    return Format(m_strVariable, m_strType);
}

QString CActionCatch::GetDisplayText() const
{
    return Format(OrPlaceholder(m_strVariable, IDS_PLACEHOLDER_VARIABLE),
                  OrPlaceholder(m_strType, IDS_PLACEHOLDER_VARIABLE_TYPE));
}

QString CActionCatch::GetListText() const
{
    return Format(OrPlaceholder(m_strVariable, IDS_PLACEHOLDER_VARIABLE), m_strType);
}

void CActionCatch::Serialize(CArchive& ar)
{
    CActionObj::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    ExchangeSchemaByte(ar, kSchema);
    if (ar.IsStoring())
    {
        ar << m_strVariable << m_strType;
        return;
    }
    ar >> m_strVariable >> m_strType;
}

CActionThrow::CActionThrow(CBrivoObj* pParent)
    : CActionObj(pParent)
{
}

QString CActionThrow::GetName() const
{
    return NameFromTable(IDS_STATEMENT_THROW);
}

QString CActionThrow::GetDisplayText() const
{
    return QStringLiteral("throw ") + OrPlaceholder(m_strValue, IDS_PLACEHOLDER_VALUE) + u';';
}

void CActionThrow::Serialize(CArchive& ar)
{
    CActionObj::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    ExchangeSchemaByte(ar, kSchema);
    if (ar.IsStoring())
    {
        ar << m_strValue;
        return;
    }
    ar >> m_strValue;
}

CActionReturn::CActionReturn(CBrivoObj* pParent)
    : CActionObj(pParent)
{
}

QString CActionReturn::GetName() const
{
    return NameFromTable(IDS_STATEMENT_RETURN);
}

QString CActionReturn::GetText() const
{
    return m_strValue.isEmpty() ? QStringLiteral("return;") : QStringLiteral("return ") + m_strValue + u';';
}

void CActionReturn::Serialize(CArchive& ar)
{
    CActionObj::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    const unsigned v = ExchangeSchemaByte(ar, kSchema);
    ExchangeValueText(ar, v, kSchema, m_strValue, true);
}

CActionTrace::CActionTrace(CBrivoObj* pParent)
    : CActionObj(pParent)
{
}

QString CActionTrace::GetName() const
{
    return NameFromTable(IDS_STATEMENT_TRACE);
}

QString CActionTrace::GetDisplayText() const
{
    return QStringLiteral("trace(") + OrPlaceholder(m_strMessage, IDS_PLACEHOLDER_EXPRESSION) +
           QStringLiteral(");");
}

void CActionTrace::Serialize(CArchive& ar)
{
    CActionObj::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    const unsigned v = ExchangeSchemaByte(ar, kSchema);
    ExchangeValueText(ar, v, kSchema, m_strMessage, false);
}
