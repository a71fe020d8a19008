#include "EventKinds.h"

#include "foundation/Archive.h"
#include "foundation/ArchiveRead.h"
#include "foundation/LoadFailObjs.h"
#include "foundation/ScriptNames.h"

IMPLEMENT_SERIAL(CEventEnterFrame, CEventAtFrame, VERSIONABLE_SCHEMA | CEventEnterFrame::kSchema)
IMPLEMENT_SERIAL(CEventLoad, CEventAtFrame, VERSIONABLE_SCHEMA | CEventLoad::kSchema)
IMPLEMENT_SERIAL(CEventInit, CEventAtFrame, VERSIONABLE_SCHEMA | CEventInit::kSchema)
IMPLEMENT_SERIAL(CEventChanged, CEventAtFrame, VERSIONABLE_SCHEMA | CEventChanged::kSchema)
IMPLEMENT_SERIAL(CEventFunction, CEventAtFrame, VERSIONABLE_SCHEMA | CEventFunction::kSchema)
IMPLEMENT_SERIAL(CEventClass, CEventAtFrame, VERSIONABLE_SCHEMA | CEventClass::kSchema)
IMPLEMENT_SERIAL(CEventComment, CEventObj, VERSIONABLE_SCHEMA | CEventComment::kSchema)
IMPLEMENT_SERIAL(CEventInclude, CEventObj, VERSIONABLE_SCHEMA | CEventInclude::kSchema)
IMPLEMENT_SERIAL(CEventImport, CEventObj, VERSIONABLE_SCHEMA | CEventImport::kSchema)

void SplitQualifiedName(const QString& strText, QString& strPackage, QString& strName)
{
    const qsizetype nDot = strText.lastIndexOf(u'.');
    const qsizetype nSlash = strText.lastIndexOf(u'/');
    const qsizetype nCut = std::max(nDot, nSlash);
    strPackage = nCut < 0 ? QString() : strText.left(nCut);
    strName = nCut < 0 ? strText : strText.mid(nCut + 1);
}

// ---- Self events ----

void CEventEnterFrame::Serialize(CArchive& ar)
{
    CEventAtFrame::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    const unsigned v = ExchangeSchemaByte(ar, kSchema);
    if (ar.IsStoring())
    {
        ar << int32_t(m_bEveryFrame ? 1 : 0);
        return;
    }
    int32_t n = 0;
    if (v >= 2)
    {
        ar >> n;
    }
    else
    {
        // The first enterFrame handlers also ran on the first frame.
        n = GetRuntimeClass() == RUNTIME_CLASS(CEventEnterFrame) ? 1 : 0;
    }
    m_bEveryFrame = n != 0;
}

QString CEventEnterFrame::FormatHeader() const
{
    return m_bEveryFrame ? QStringLiteral("onSelfEvent (enterFrame, includingFirstFrame)")
                         : QStringLiteral("onSelfEvent (enterFrame)");
}

void CEventLoad::Serialize(CArchive& ar)
{
    CEventAtFrame::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    ExchangeSchemaByte(ar, kSchema);
}

void CEventInit::Serialize(CArchive& ar)
{
    CEventAtFrame::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    ExchangeSchemaByte(ar, kSchema);
}

void CEventChanged::Serialize(CArchive& ar)
{
    CEventAtFrame::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    ExchangeSchemaByte(ar, kSchema);
}

QString CEventChanged::FormatHeader() const
{
    return m_bSelf ? QStringLiteral("onSelfEvent (changed)") : QStringLiteral("on (changed)");
}

// ---- Definitions ----

void CEventFunction::SetSignature(const QString& strName, const QStringList& aParameters,
                                  const QString& strReturnType)
{
    m_strName = strName;
    m_aParameters = aParameters;
    m_strReturnType = strReturnType;
}

QStringList CEventFunction::GetDefinedParameters() const
{
    // A parameter may carry its type after a colon.
    QStringList aNames;
    for (const QString& strParameter : m_aParameters)
    {
        aNames << strParameter.section(u':', 0, 0).trimmed();
    }
    return aNames;
}

QString CEventFunction::FormatHeader() const
{
    QString str = QStringLiteral("function ") +
                  (m_strName.isEmpty() ? QStringLiteral("unnamed") : m_strName) + QStringLiteral(" (") +
                  m_aParameters.join(u',') + u')';
    if (!m_strReturnType.isEmpty())
    {
        str += QStringLiteral(" : ") + m_strReturnType;
    }
    return str;
}

void CEventFunction::Serialize(CArchive& ar)
{
    CEventAtFrame::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    const unsigned v = ExchangeSchemaByte(ar, kSchema);
    std::vector<QString> a(m_aParameters.begin(), m_aParameters.end());
    if (ar.IsStoring())
    {
        ar << m_strName << m_strReturnType;
        WriteStringArray(ar, a);
        return;
    }
    ar >> m_strName;
    m_strReturnType.clear();
    if (v >= 2)
    {
        ar >> m_strReturnType;
    }
    ReadStringArray(ar, a);
    m_aParameters = QStringList(a.begin(), a.end());
}

QString CEventClass::GetQualifiedClassName() const
{
    return m_strPackage.isEmpty() ? m_strName : m_strPackage + u'.' + m_strName;
}

void CEventClass::SetQualifiedClassName(const QString& strText)
{
    SplitQualifiedName(strText, m_strPackage, m_strName);
}

void CEventClass::SetDeclaration(const QString& strExtends, const QString& strImplements, bool bDynamic,
                                 bool bInterface, bool bIntrinsic)
{
    m_strExtends = strExtends;
    m_strImplements = strImplements;
    m_bDynamic = bDynamic;
    m_bInterface = bInterface;
    m_bIntrinsic = bIntrinsic;
}

QString CEventClass::FormatHeader() const
{
    QString str = m_bDynamic ? QStringLiteral("dynamic ") : QString();
    str += m_bInterface ? QStringLiteral("interface ")
                        : (m_bIntrinsic ? QStringLiteral("intrinsic ") : QStringLiteral("class "));
    const QString strName = GetQualifiedClassName();
    str += strName.isEmpty() ? QStringLiteral("unnamed") : strName;
    if (!m_strExtends.isEmpty())
    {
        str += QStringLiteral(" extends ") + m_strExtends;
    }
    if (!m_strImplements.isEmpty())
    {
        str += QStringLiteral(" implements ") + m_strImplements;
    }
    return str;
}

void CEventClass::Serialize(CArchive& ar)
{
    CEventAtFrame::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    const unsigned v = ExchangeSchemaByte(ar, kSchema);
    if (ar.IsStoring())
    {
        ar << m_strPackage << m_strName << m_strExtends << m_strImplements << FlagByte(m_bInterface)
           << FlagByte(m_bIntrinsic) << FlagByte(m_bDynamic);
        return;
    }
    ar >> m_strPackage >> m_strName >> m_strExtends;
    m_strImplements.clear();
    m_bInterface = m_bIntrinsic = m_bDynamic = false;
    if (v >= 3)
    {
        ar >> m_strImplements;
        m_bInterface = ReadFlagByte(ar);
        m_bIntrinsic = ReadFlagByte(ar);
    }
    if (v >= 2)
    {
        m_bDynamic = ReadFlagByte(ar);
    }
}

// ---- Lines without code ----

QString CEventComment::FormatHeader() const
{
    return m_bBlock ? QStringLiteral("/*") + m_strComment + QStringLiteral("*/")
                    : QStringLiteral("//") + m_strComment;
}

void CEventComment::Serialize(CArchive& ar)
{
    CEventObj::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    const unsigned v = ExchangeSchemaByte(ar, kSchema);
    if (ar.IsStoring())
    {
        ar << m_strComment << FlagByte(m_bBlock);
        return;
    }
    m_strComment.clear();
    m_bBlock = false;
    if (v >= 1)
    {
        ar >> m_strComment;
        m_bBlock = ReadFlagByte(ar);
    }
}

QString CEventInclude::FormatHeader() const
{
    return QStringLiteral("include ") + QuoteScriptString(m_strFile);
}

void CEventInclude::Serialize(CArchive& ar)
{
    CEventObj::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    const unsigned v = ExchangeSchemaByte(ar, kSchema);
    if (ar.IsStoring())
    {
        ar << m_strFile;
        return;
    }
    m_strFile.clear();
    if (v >= 1)
    {
        ar >> m_strFile;
    }
}

QString CEventImport::GetQualifiedImportName() const
{
    return m_strPackage.isEmpty() ? m_strName : m_strPackage + u'.' + m_strName;
}

void CEventImport::SetQualifiedImportName(const QString& strText)
{
    SplitQualifiedName(strText, m_strPackage, m_strName);
}

QString CEventImport::FormatHeader() const
{
    return QStringLiteral("import ") + GetQualifiedImportName();
}

void CEventImport::Serialize(CArchive& ar)
{
    CEventObj::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    ExchangeSchemaByte(ar, kSchema);
    if (ar.IsStoring())
    {
        ar << m_strPackage << m_strName;
        return;
    }
    ar >> m_strPackage >> m_strName;
}
