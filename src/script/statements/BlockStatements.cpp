#include "BlockStatements.h"

#include "OldExpressions.h"
#include "Statements.h"
#include "foundation/Archive.h"
#include "foundation/LoadFailObjs.h"
#include "foundation/StringTable.h"
#include "script/statements/StringIds.h"

IMPLEMENT_SERIAL(CConditionalAction, CActionObj, VERSIONABLE_SCHEMA | CConditionalAction::kSchema)
IMPLEMENT_SERIAL(CActionIf, CConditionalAction, VERSIONABLE_SCHEMA | CActionIf::kSchema)
IMPLEMENT_SERIAL(CActionElse, CActionObj, VERSIONABLE_SCHEMA | CActionElse::kSchema)
IMPLEMENT_SERIAL(CActionIfRandom, CConditionalAction, VERSIONABLE_SCHEMA | CActionIfRandom::kSchema)
IMPLEMENT_SERIAL(CActionFor, CConditionalAction, VERSIONABLE_SCHEMA | CActionFor::kSchema)
IMPLEMENT_SERIAL(CActionWhile, CConditionalAction, VERSIONABLE_SCHEMA | CActionWhile::kSchema)
IMPLEMENT_SERIAL(CActionDo, CConditionalAction, VERSIONABLE_SCHEMA | CActionDo::kSchema)
IMPLEMENT_SERIAL(CActionWith, CConditionalAction, VERSIONABLE_SCHEMA | CActionWith::kSchema)
IMPLEMENT_SERIAL(CActionSwitch, CConditionalAction, VERSIONABLE_SCHEMA | CActionSwitch::kSchema)
IMPLEMENT_SERIAL(CActionCase, CActionObj, VERSIONABLE_SCHEMA | CActionCase::kSchema)
IMPLEMENT_SERIAL(CActionDefault, CActionObj, VERSIONABLE_SCHEMA | CActionDefault::kSchema)

namespace
{
// The one-string record of a kind: the text from version 1 on, empty before.
void ExchangeText(CArchive& ar, unsigned v, QString& str)
{
    if (ar.IsStoring())
    {
        ar << str;
        return;
    }
    str.clear();
    if (v >= 1)
    {
        ar >> str;
    }
}

// One indentation step and "break;": the text a new case or default is inserted with.
QString BreakLine()
{
    return u'\n' + CActionObj::Indentation(1) + CActionBreak().GetText();
}
} // namespace

// ---- Block base ----

CConditionalAction::CConditionalAction(CBrivoObj* pParent)
    : CActionObj(pParent)
{
}

void CConditionalAction::Serialize(CArchive& ar)
{
    CActionObj::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    ExchangeSchemaByte(ar, kSchema);
}

QString CConditionalAction::GetIndentedText(int nLevel) const
{
    const QString strIndent = Indentation(nLevel);
    QString str = CActionObj::GetIndentedText(nLevel);
    if (!str.endsWith(u'{'))
    {
        str += u'\n' + strIndent + u'{';
    }
    for (const CActionObj* p : GetStatements())
    {
        str += u'\n';
        if (p->IsElse())
        {
            // "} else {" on the if's own level.
            str += strIndent + QStringLiteral("} ") + p->GetIndentedText(0);
            if (!str.endsWith(u'{'))
            {
                str += u'\n' + strIndent + u'{';
            }
        }
        else
        {
            str += p->GetIndentedText(nLevel + 1);
        }
    }
    str += u'\n' + strIndent + GetClosingText();
    str.remove(u'\r');
    return str;
}

// ---- Conditions ----

CActionIf::CActionIf(CBrivoObj* pParent)
    : CConditionalAction(pParent)
{
}

QString CActionIf::GetName() const
{
    return NameFromTable(IDS_STATEMENT_IF);
}

QString CActionIf::GetText() const
{
    return QStringLiteral("if (") + m_strCondition + QStringLiteral(") {");
}

QString CActionIf::GetDisplayText() const
{
    return QStringLiteral("if (") + OrPlaceholder(m_strCondition, IDS_PLACEHOLDER_CONDITION) +
           QStringLiteral(") {");
}

void CActionIf::Serialize(CArchive& ar)
{
    CConditionalAction::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    const unsigned v = ExchangeSchemaByte(ar, kSchema);
    ExchangeText(ar, v, m_strCondition);
    if (ar.IsLoading())
    {
        m_strCondition = ConvertLoadedExpression(m_strCondition, v, 2, 3);
    }
}

CActionElse::CActionElse(CBrivoObj* pParent, bool bElseIf)
    : CActionObj(pParent)
    , m_nElseIf(bElseIf ? 1 : 0)
{
}

QString CActionElse::GetName() const
{
    return NameFromTable(m_nElseIf ? IDS_STATEMENT_ELSE_IF : IDS_STATEMENT_ELSE);
}

QString CActionElse::GetText() const
{
    return m_nElseIf ? QStringLiteral("else if (") + m_strCondition + QStringLiteral(") {")
                     : QStringLiteral("else {");
}

QString CActionElse::GetDisplayText() const
{
    return m_nElseIf ? QStringLiteral("else if (") +
                           OrPlaceholder(m_strCondition, IDS_PLACEHOLDER_CONDITION) + QStringLiteral(") {")
                     : GetText();
}

void CActionElse::Serialize(CArchive& ar)
{
    CActionObj::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    const unsigned v = ExchangeSchemaByte(ar, kSchema);
    if (ar.IsStoring())
    {
        ar << m_strCondition << m_nElseIf;
        return;
    }
    // The first two versions had no fields: a plain else.
    m_strCondition.clear();
    if (v >= 2)
    {
        ar >> m_strCondition >> m_nElseIf;
    }
    m_strCondition = ConvertLoadedExpression(m_strCondition, v, 3, 4);
}

CActionIfRandom::CActionIfRandom(CBrivoObj* pParent)
    : CConditionalAction(pParent)
{
}

QString CActionIfRandom::GetName() const
{
    return NameFromTable(IDS_STATEMENT_IF_RANDOM);
}

void CActionIfRandom::Serialize(CArchive& ar)
{
    CConditionalAction::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    const unsigned v = ExchangeSchemaByte(ar, kSchema);
    if (ar.IsStoring())
    {
        ar << m_strChance;
        return;
    }
    if (v >= 2)
    {
        ar >> m_strChance;
        return;
    }
    // The chance was a number before it could be an expression.
    double dChance = 0;
    ar >> dChance;
    m_strChance = QString::number(dChance, 'g', 15);
}

// ---- Loops and with ----

CActionFor::CActionFor(CBrivoObj* pParent, bool bForIn)
    : CConditionalAction(pParent)
    , m_nForIn(bForIn ? 1 : 0)
{
}

QString CActionFor::GetName() const
{
    return NameFromTable(m_nForIn ? IDS_STATEMENT_FOR_IN : IDS_STATEMENT_FOR);
}

QString CActionFor::Format(const QString& strInit, const QString& strCondition, const QString& strStep) const
{
    if (m_nForIn)
    {
        return QStringLiteral("for (") + strInit + QStringLiteral(" in ") + strStep + QStringLiteral(") {");
    }
    return QStringLiteral("for (") + strInit + QStringLiteral("; ") + strCondition + QStringLiteral("; ") +
           strStep + QStringLiteral(") {");
}

QString CActionFor::GetText() const
{
    return Format(m_strInit, m_strCondition, m_strStep);
}

QString CActionFor::GetDisplayText() const
{
    if (m_nForIn)
    {
        return Format(OrPlaceholder(m_strInit, IDS_PLACEHOLDER_VARIABLE_NAME), QString(),
                      OrPlaceholder(m_strStep, IDS_PLACEHOLDER_EXPRESSION));
    }
    return Format(OrPlaceholder(m_strInit, IDS_PLACEHOLDER_INIT_LOOP),
                  OrPlaceholder(m_strCondition, IDS_PLACEHOLDER_LOOP_CONDITION),
                  OrPlaceholder(m_strStep, IDS_PLACEHOLDER_END_LOOP));
}

QString CActionFor::GetListText() const
{
    // The list shows what the panel's page edits, and the page keeps the placeholder it shows.
    auto* pThis = const_cast<CActionFor*>(this);
    static const QString strInitLoop = LoadResString(IDS_PLACEHOLDER_INIT_LOOP);
    static const QString strEndLoop = LoadResString(IDS_PLACEHOLDER_END_LOOP);
    static const QString strVariable = LoadResString(IDS_PLACEHOLDER_VARIABLE_NAME);
    static const QString strExpression = LoadResString(IDS_PLACEHOLDER_EXPRESSION);
    if (!m_nForIn)
    {
        pThis->m_strInit = m_strInit == strVariable ? strInitLoop : m_strInit;
        pThis->m_strStep = m_strStep == strExpression ? strEndLoop : m_strStep;
        return GetText();
    }
    const bool bInitEmpty = m_strInit.isEmpty(), bConditionEmpty = m_strCondition.isEmpty();
    const bool bStepEmpty = m_strStep.isEmpty();
    pThis->m_strInit = bInitEmpty || m_strInit == strInitLoop ? strVariable : m_strInit;
    pThis->m_strStep = bStepEmpty || m_strStep == strEndLoop ? strExpression : m_strStep;
    const QString str = GetText();
    pThis->m_strInit = bInitEmpty ? QString() : m_strInit;
    pThis->m_strCondition = bConditionEmpty ? QString() : m_strCondition;
    pThis->m_strStep = bStepEmpty ? QString() : m_strStep;
    return str;
}

void CActionFor::Serialize(CArchive& ar)
{
    CConditionalAction::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    const unsigned v = ExchangeSchemaByte(ar, kSchema);
    if (ar.IsStoring())
    {
        ar << m_strInit << m_strCondition << m_strStep << m_nForIn;
        return;
    }
    m_strInit.clear(), m_strCondition.clear(), m_strStep.clear();
    m_nForIn = 0;
    if (v >= 1)
    {
        ar >> m_strInit >> m_strCondition >> m_strStep;
    }
    if (v >= 2)
    {
        ar >> m_nForIn;
    }
}

CActionWhile::CActionWhile(CBrivoObj* pParent)
    : CConditionalAction(pParent)
{
}

QString CActionWhile::GetName() const
{
    return NameFromTable(m_nDoWhile ? IDS_STATEMENT_DO_WHILE : IDS_STATEMENT_WHILE);
}

QString CActionWhile::GetText() const
{
    return m_nDoWhile ? QStringLiteral("do {")
                      : QStringLiteral("while (") + m_strCondition + QStringLiteral(") {");
}

QString CActionWhile::GetDisplayText() const
{
    return m_nDoWhile
               ? GetText()
               : QStringLiteral("while (") + OrPlaceholder(m_strCondition, IDS_PLACEHOLDER_WHILE_CONDITION) +
                     QStringLiteral(") {");
}

QString CActionWhile::GetClosingText() const
{
    return m_nDoWhile ? QStringLiteral("} while (") + m_strCondition + QStringLiteral(");")
                      : QStringLiteral("}");
}

void CActionWhile::Serialize(CArchive& ar)
{
    CConditionalAction::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    const unsigned v = ExchangeSchemaByte(ar, kSchema);
    if (ar.IsStoring())
    {
        ar << m_strCondition << m_nDoWhile << uint8_t(m_bClosesDo ? 1 : 0);
        return;
    }
    m_strCondition.clear();
    m_nDoWhile = 0;
    m_bClosesDo = false;
    if (v >= 1)
    {
        ar >> m_strCondition;
    }
    if (v >= 2)
    {
        ar >> m_nDoWhile;
    }
    if (v >= 5)
    {
        uint8_t nClosesDo = 0;
        ar >> nClosesDo;
        m_bClosesDo = nClosesDo != 0;
    }
    m_strCondition = ConvertLoadedExpression(m_strCondition, v, 3, 4);
}

CActionDo::CActionDo(CBrivoObj* pParent)
    : CConditionalAction(pParent)
{
}

QString CActionDo::GetName() const
{
    return NameFromTable(IDS_STATEMENT_DO_WHILE);
}

QString CActionDo::GetDisplayText() const
{
    // A new do block is inserted with its closing while, which has no semicolon yet.
    return QStringLiteral("do {\n} while (") + LoadResString(IDS_PLACEHOLDER_WHILE_CONDITION) + u')';
}

void CActionDo::Serialize(CArchive& ar)
{
    CConditionalAction::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    ExchangeSchemaByte(ar, kSchema);
}

CActionWith::CActionWith(CBrivoObj* pParent)
    : CConditionalAction(pParent)
{
}

QString CActionWith::GetName() const
{
    return NameFromTable(IDS_STATEMENT_WITH);
}

QString CActionWith::GetDisplayText() const
{
    return QStringLiteral("with (") + OrPlaceholder(m_strObject, IDS_PLACEHOLDER_EXPRESSION) +
           QStringLiteral(") {");
}

void CActionWith::Serialize(CArchive& ar)
{
    CConditionalAction::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    const unsigned v = ExchangeSchemaByte(ar, kSchema);
    ExchangeText(ar, v, m_strObject);
}

// ---- Switch ----

CActionSwitch::CActionSwitch(CBrivoObj* pParent)
    : CConditionalAction(pParent)
{
}

QString CActionSwitch::GetName() const
{
    return NameFromTable(IDS_STATEMENT_SWITCH);
}

QString CActionSwitch::GetDisplayText() const
{
    return QStringLiteral("switch (") + OrPlaceholder(m_strValue, IDS_PLACEHOLDER_VALUE_TO_TEST) +
           QStringLiteral(") {\n") + CActionCase().GetDisplayText() + u'\n' +
           CActionDefault().GetDisplayText() + QStringLiteral("\n}");
}

QString CActionSwitch::GetListText() const
{
    if (m_strValue.isEmpty())
    {
        const_cast<CActionSwitch*>(this)->m_strValue = LoadResString(IDS_PLACEHOLDER_VALUE_TO_TEST);
    }
    return GetText();
}

void CActionSwitch::Serialize(CArchive& ar)
{
    CConditionalAction::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    const unsigned v = ExchangeSchemaByte(ar, kSchema);
    ExchangeText(ar, v, m_strValue);
}

CActionCase::CActionCase(CBrivoObj* pParent)
    : CActionObj(pParent)
{
}

QString CActionCase::GetName() const
{
    return NameFromTable(IDS_STATEMENT_CASE);
}

QString CActionCase::GetListText() const
{
    return QStringLiteral("case ") + OrPlaceholder(m_strValue, IDS_PLACEHOLDER_TEST_VALUE) +
           QStringLiteral(" :");
}

QString CActionCase::GetDisplayText() const
{
    return GetListText() + BreakLine();
}

void CActionCase::Serialize(CArchive& ar)
{
    CActionObj::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    const unsigned v = ExchangeSchemaByte(ar, kSchema);
    ExchangeText(ar, v, m_strValue);
}

BZ_STATEMENT_WITHOUT_FIELDS(CActionDefault, IDS_STATEMENT_DEFAULT)

QString CActionDefault::GetDisplayText() const
{
    return GetText() + BreakLine();
}
