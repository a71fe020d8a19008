#include "ClipStatements.h"

#include "DeclarationStatements.h"
#include "OldExpressions.h"
#include "foundation/Archive.h"
#include "foundation/LoadFailObjs.h"
#include "foundation/ScriptNames.h"
#include "foundation/StringTable.h"
#include "foundation/TextUtil.h"
#include "model/EventObj.h"
#include "script/statements/StringIds.h"

IMPLEMENT_SERIAL(CActionDuplicateSprite, CActionObj, VERSIONABLE_SCHEMA | CActionDuplicateSprite::kSchema)
IMPLEMENT_SERIAL(CActionRemoveSprite, CActionObj, VERSIONABLE_SCHEMA | CActionRemoveSprite::kSchema)
IMPLEMENT_SERIAL(CActionStartDrag, CActionObj, VERSIONABLE_SCHEMA | CActionStartDrag::kSchema)
IMPLEMENT_SERIAL(CActionStopDrag, CActionObj, VERSIONABLE_SCHEMA | CActionStopDrag::kSchema)
IMPLEMENT_SERIAL(CActionStopSounds, CActionObj, VERSIONABLE_SCHEMA | CActionStopSounds::kSchema)
IMPLEMENT_SERIAL(CActionTransform, CActionObj, VERSIONABLE_SCHEMA | CActionTransform::kSchema)
IMPLEMENT_SERIAL(CActionGotoURL, CActionObj, VERSIONABLE_SCHEMA | CActionGotoURL::kSchema)
IMPLEMENT_SERIAL(CActionMailto, CActionObj, VERSIONABLE_SCHEMA | CActionMailto::kSchema)
IMPLEMENT_SERIAL(CActionJavascript, CActionObj, VERSIONABLE_SCHEMA | CActionJavascript::kSchema)
IMPLEMENT_SERIAL(CActionFSCommand, CActionObj, VERSIONABLE_SCHEMA | CActionFSCommand::kSchema)

namespace
{
// One field of an older host record: a literal text, an expression text and the flag that chose
// between them. The expression passes through the conversions of its version.
struct SOlderField
{
    QString strLiteral;
    QString strExpression;
    int32_t nFlag = 0;

    void ApplyTo(SScriptField& field, unsigned v, unsigned nOlderBelow, unsigned nNewerBelow) const
    {
        const QString strConverted = ConvertLoadedExpression(strExpression, v, nOlderBelow, nNewerBelow);
        field.nExpression = nFlag;
        field.strText = nFlag != 0 ? strConverted : strLiteral;
    }
};

void ExchangeField(CArchive& ar, SScriptField& field)
{
    if (ar.IsStoring())
    {
        ar << field.nExpression << field.strText;
    }
    else
    {
        ar >> field.nExpression >> field.strText;
    }
}
} // namespace

QString SScriptField::Printed() const
{
    return nExpression != 0 ? strText : QuoteScriptString(strText);
}

// ---- Movie clips and sounds ----

CActionDuplicateSprite::CActionDuplicateSprite(CBrivoObj* pParent)
    : CActionObj(pParent)
{
}

QString CActionDuplicateSprite::GetName() const
{
    return NameFromTable(IDS_STATEMENT_DUPLICATE_SPRITE);
}

QString CActionDuplicateSprite::GetText() const
{
    return GetTargetPrefix() + QStringLiteral("duplicateMovieClip(") +
           (m_nExpression ? m_strName : QuoteScriptString(m_strName)) + QStringLiteral(", ") + m_strDepth +
           QStringLiteral(");");
}

void CActionDuplicateSprite::Serialize(CArchive& ar)
{
    CActionObj::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    const unsigned v = ExchangeSchemaByte(ar, kSchema);
    if (ar.IsStoring())
    {
        ar << m_strName << m_nExpression << m_strDepth;
        return;
    }
    m_strName.clear();
    m_nExpression = 0;
    m_strDepth = QStringLiteral("1");
    if (v >= 3)
    {
        ar >> m_strName >> m_nExpression >> m_strDepth;
    }
    else if (v >= 1)
    {
        // The literal name and the name expression were two fields; the flag chose between them.
        QString strExpression;
        ar >> m_strName >> m_nExpression >> strExpression >> m_strDepth;
        const int nPasses = v == 1 ? 2 : 1;
        for (int i = 0; i < nPasses; ++i)
        {
            strExpression = ConvertOldExpressionV1(strExpression);
            m_strDepth = ConvertOldExpressionV1(m_strDepth);
        }
        if (m_nExpression != 0)
        {
            m_strName = strExpression;
        }
    }
}

CActionStartDrag::CActionStartDrag(CBrivoObj* pParent)
    : CActionObj(pParent)
{
}

QString CActionStartDrag::GetName() const
{
    return NameFromTable(IDS_STATEMENT_START_DRAG);
}

void CActionStartDrag::SetBounds(const QString& strLeft, const QString& strTop, const QString& strRight,
                                 const QString& strBottom)
{
    m_strLeft = strLeft, m_strTop = strTop, m_strRight = strRight, m_strBottom = strBottom;
}

QString CActionStartDrag::Format(const QString& strEmptyBound) const
{
    QString strPrefix = GetTargetPrefix();
    if (strPrefix == u"_target.")
    {
        strPrefix.clear();
    }
    QString str = strPrefix + QStringLiteral("startDrag(");
    if (strPrefix.isEmpty())
    {
        str += QStringLiteral("_target");
        if (!m_strLock.isEmpty())
        {
            str += QStringLiteral(", ");
        }
    }
    str += m_strLock;
    if (m_nConstrain)
    {
        const auto bound = [&strEmptyBound](const QString& s) { return s.isEmpty() ? strEmptyBound : s; };
        str += QStringLiteral(", ") + bound(m_strLeft) + QStringLiteral(", ") + bound(m_strTop) +
               QStringLiteral(", ") + bound(m_strRight) + QStringLiteral(", ") + bound(m_strBottom);
    }
    return str + QStringLiteral(");");
}

QString CActionStartDrag::GetText() const
{
    return Format(QString());
}

QString CActionStartDrag::GetDisplayText() const
{
    return Format(LoadResString(IDS_PLACEHOLDER_EXPRESSION));
}

void CActionStartDrag::Serialize(CArchive& ar)
{
    CActionObj::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    const unsigned v = ExchangeSchemaByte(ar, kSchema);
    if (ar.IsStoring())
    {
        ar << m_strLock << m_nConstrain << m_strLeft << m_strRight << m_strTop << m_strBottom;
        return;
    }
    SetLocked(false);
    m_nConstrain = 0;
    m_strLeft.clear(), m_strRight.clear(), m_strTop.clear(), m_strBottom.clear();
    if (v >= 4)
    {
        ar >> m_strLock >> m_nConstrain >> m_strLeft >> m_strRight >> m_strTop >> m_strBottom;
        return;
    }
    if (v == 0)
    {
        return;
    }
    // The lock was a flag, and the first records kept the bounds as numbers.
    int32_t nLock = 0;
    ar >> nLock >> m_nConstrain;
    SetLocked(nLock != 0);
    QString* aBounds[] = {&m_strLeft, &m_strRight, &m_strTop, &m_strBottom};
    for (QString* p : aBounds)
    {
        if (v == 1)
        {
            double d = 0;
            ar >> d;
            *p = NumberToString(d);
        }
        else
        {
            ar >> *p;
        }
        *p = ConvertLoadedExpression(*p, v, 3, 4);
    }
}

BZ_STATEMENT_WITHOUT_FIELDS(CActionRemoveSprite, IDS_STATEMENT_REMOVE_SPRITE)
BZ_STATEMENT_WITHOUT_FIELDS(CActionStopDrag, IDS_STATEMENT_STOP_DRAG)
BZ_STATEMENT_WITHOUT_FIELDS(CActionStopSounds, IDS_STATEMENT_STOP_SOUNDS)

// ---- The older transform statement ----

const char* CActionTransform::PropertyName(int i)
{
    static const char* const s_apNames[kPropertyCount] = {"_x",        "_y",     "_xscale", "_yscale",
                                                          "_rotation", "_alpha", "_visible"};
    return s_apNames[i];
}

QString CActionTransform::GetValueText(int i) const
{
    return m_astrExpressions[i].isEmpty() ? NumberToString(m_adValues[i]) : m_astrExpressions[i];
}

void CActionTransform::Serialize(CArchive& ar)
{
    CActionObj::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    const unsigned v = ExchangeSchemaByte(ar, kSchema);
    if (ar.IsStoring())
    {
        for (int32_t n : m_anModes)
        {
            ar << n;
        }
        for (double d : m_adValues)
        {
            ar << d;
        }
        for (const QString& str : m_astrExpressions)
        {
            ar << str;
        }
        return;
    }
    for (int i = 0; i < kPropertyCount; ++i)
    {
        m_anModes[i] = 0;
        m_adValues[i] = 0;
        m_astrExpressions[i].clear();
    }
    if (v == 0)
    {
        return;
    }
    for (int32_t& n : m_anModes)
    {
        ar >> n;
    }
    for (double& d : m_adValues)
    {
        ar >> d;
    }
    // The first version had numbers only.
    if (v >= 2)
    {
        for (QString& str : m_astrExpressions)
        {
            ar >> str;
            str = ConvertLoadedExpression(str, v, 3, 4);
        }
    }
}

namespace
{
// Replaces the first transform statement found below pOwner, depth first; false when none is left.
bool ReplaceFirstTransform(CBrivoObj* pOwner)
{
    for (POSITION pos = pOwner->GetChildren().GetHeadPosition(); pos;)
    {
        const POSITION posChild = pos;
        CBrivoObj* pChild = pOwner->GetChildren().GetNext(pos);
        auto* pTransform = DynamicDowncast<CActionTransform>(pChild);
        if (!pTransform)
        {
            if (ReplaceFirstTransform(pChild))
            {
                return true;
            }
            continue;
        }
        for (int i = 0; i < CActionTransform::kPropertyCount; ++i)
        {
            if (pTransform->GetMode(i) == 0)
            {
                continue;
            }
            auto* pAssign = new CActionAssign(pOwner);
            pAssign->SetTargetPath(pTransform->GetTargetPath());
            pAssign->SetVariableName(QString::fromLatin1(CActionTransform::PropertyName(i)));
            pAssign->SetOperator(pTransform->GetMode(i) - 1);
            pAssign->SetExpression(pTransform->GetValueText(i));
            pOwner->InsertChildBefore(posChild, pAssign);
        }
        pOwner->DeleteChildAt(posChild);
        return true;
    }
    return false;
}
} // namespace

void ConvertTransformStatements(CBrivoObj* pOwner)
{
    while (pOwner && ReplaceFirstTransform(pOwner))
    {
    }
}

namespace
{
// Events of the first record versions held transform statements; they are replaced as they load.
const bool g_bTransformConverterInstalled = []
{
    SetOlderStatementsConverter(&ConvertTransformStatements);
    return true;
}();
} // namespace

// ---- Browser and host ----

CActionGotoURL::CActionGotoURL(CBrivoObj* pParent)
    : CActionObj(pParent)
{
}

QString CActionGotoURL::GetName() const
{
    return NameFromTable(IDS_STATEMENT_GOTO_URL);
}

QString CActionGotoURL::GetText() const
{
    QString str = QStringLiteral("getURL(") + m_url.Printed();
    const QString strWindow = m_window.Printed();
    if (m_nVariables != 0 || !strWindow.isEmpty())
    {
        str += QStringLiteral(", ") + strWindow;
    }
    if (m_nVariables == 1)
    {
        str += QStringLiteral(",\"GET\"");
    }
    else if (m_nVariables == 2)
    {
        str += QStringLiteral(",\"POST\"");
    }
    return str + QStringLiteral(");");
}

void CActionGotoURL::Serialize(CArchive& ar)
{
    CActionObj::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    const unsigned v = ExchangeSchemaByte(ar, kSchema);
    if (ar.IsStoring() || v >= 5)
    {
        ExchangeField(ar, m_url);
        ExchangeField(ar, m_window);
        ar.IsStoring() ? ar << m_nVariables : ar >> m_nVariables;
        return;
    }
    SOlderField url, window;
    m_nVariables = 0;
    if (v >= 1)
    {
        ar >> url.strLiteral >> window.strLiteral;
    }
    if (v >= 2)
    {
        ar >> window.strExpression >> url.strExpression >> window.nFlag >> url.nFlag;
    }
    if (v >= 3)
    {
        ar >> m_nVariables;
    }
    url.ApplyTo(m_url, v, 4, 5);
    window.ApplyTo(m_window, v, 4, 5);
}

CActionMailto::CActionMailto(CBrivoObj* pParent)
    : CActionObj(pParent)
{
}

QString CActionMailto::GetName() const
{
    return NameFromTable(IDS_STATEMENT_MAILTO);
}

QString CActionMailto::GetText() const
{
    return QStringLiteral("mailTo(") + m_aFields[0].Printed() + QStringLiteral(", ") +
           m_aFields[1].Printed() + QStringLiteral(", ") + m_aFields[2].Printed() + QStringLiteral(", ") +
           m_aFields[3].Printed() + QStringLiteral(");");
}

void CActionMailto::Serialize(CArchive& ar)
{
    CActionObj::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    const unsigned v = ExchangeSchemaByte(ar, kSchema);
    if (ar.IsStoring() || v >= 4)
    {
        for (SScriptField& field : m_aFields)
        {
            ExchangeField(ar, field);
        }
        return;
    }
    SOlderField aOlder[4];
    if (v >= 1)
    {
        for (SOlderField& f : aOlder)
        {
            ar >> f.strLiteral;
        }
    }
    if (v >= 2)
    {
        for (SOlderField& f : aOlder)
        {
            ar >> f.strExpression;
        }
        for (SOlderField& f : aOlder)
        {
            ar >> f.nFlag;
        }
    }
    for (int i = 0; i < 4; ++i)
    {
        aOlder[i].ApplyTo(m_aFields[i], v, 3, 4);
    }
}

CActionJavascript::CActionJavascript(CBrivoObj* pParent)
    : CActionObj(pParent)
{
}

QString CActionJavascript::GetName() const
{
    return NameFromTable(IDS_STATEMENT_JAVASCRIPT);
}

void CActionJavascript::Serialize(CArchive& ar)
{
    CActionObj::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    const unsigned v = ExchangeSchemaByte(ar, kSchema);
    if (ar.IsStoring() || v >= 4)
    {
        ExchangeField(ar, m_text);
        return;
    }
    SOlderField text;
    if (v >= 1)
    {
        ar >> text.strLiteral;
    }
    if (v >= 2)
    {
        ar >> text.nFlag >> text.strExpression;
    }
    text.ApplyTo(m_text, v, 3, 4);
}

CActionFSCommand::CActionFSCommand(CBrivoObj* pParent)
    : CActionObj(pParent)
{
}

QString CActionFSCommand::GetName() const
{
    return NameFromTable(IDS_STATEMENT_FSCOMMAND);
}

QString CActionFSCommand::GetText() const
{
    const QString strArgument = m_argument.Printed();
    if (strArgument == u"\"\"")
    {
        return QStringLiteral("fscommand(%1);").arg(m_command.Printed());
    }
    return QStringLiteral("fscommand(%1,%2);").arg(m_command.Printed(), strArgument);
}

void CActionFSCommand::Serialize(CArchive& ar)
{
    CActionObj::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    const unsigned v = ExchangeSchemaByte(ar, kSchema);
    if (ar.IsStoring() || v >= 4)
    {
        ExchangeField(ar, m_command);
        ExchangeField(ar, m_argument);
        return;
    }
    SOlderField command, argument;
    if (v >= 1)
    {
        ar >> command.strLiteral >> argument.strLiteral;
    }
    if (v >= 2)
    {
        ar >> command.nFlag >> argument.nFlag >> command.strExpression >> argument.strExpression;
    }
    command.ApplyTo(m_command, v, 3, 4);
    argument.ApplyTo(m_argument, v, 3, 4);
}
