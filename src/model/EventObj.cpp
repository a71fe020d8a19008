#include "EventObj.h"

#include "foundation/Archive.h"
#include "foundation/LoadFailObjs.h"

IMPLEMENT_SERIAL(CEventObj, CBrivoObj, VERSIONABLE_SCHEMA | CEventObj::kSchema)
IMPLEMENT_SERIAL(CEventAtFrame, CEventObj, VERSIONABLE_SCHEMA | CEventObj::kSchema)

namespace
{
SScriptServices g_scriptServices;
QString g_strLastConverterError;
} // namespace

CEventObj::CEventObj() = default;

CEventObj::CEventObj(CBrivoObj* pOwner)
    : CBrivoObj(pOwner)
{
}

void CEventObj::Reset(bool bReleaseScriptObjects)
{
    CBrivoObj::Reset(bReleaseScriptObjects);
    m_strText.clear();
    m_strHeader.clear();
    SetPositions(0, 0, 0, 0);
    m_aLabels.clear();
    m_bFirstMarker = m_bSecondMarker = m_bDeclarationsStale = false;
}

bool CEventObj::IsEqual(const CBrivoObj* pOther) const
{
    if (pOther == this)
    {
        return true;
    }
    const auto* p = DynamicDowncast<CEventObj>(pOther);
    return p && CBrivoObj::IsEqual(pOther) && m_nKind == p->m_nKind && m_nFrame == p->m_nFrame &&
           m_strText == p->m_strText && m_strHeader == p->m_strHeader;
}

void CEventObj::Serialize(CArchive& ar)
{
    CBrivoObj::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    ExchangeSchemaByte(ar, kSchema);
    if (ar.IsStoring())
    {
        ar << int32_t(m_nFrame) << uint32_t(m_nKind) << m_strHeader << m_strText;
        return;
    }
    int32_t nFrame = -1;
    uint32_t nKind = 0;
    ar >> nFrame >> nKind >> m_strHeader >> m_strText;
    m_nFrame = nFrame;
    m_nKind = nKind;
}

void CEventObj::SetPositions(int nLeading, int nHeader, int nBody, int nClose)
{
    m_anPositions[0] = nLeading;
    m_anPositions[1] = nHeader;
    m_anPositions[2] = nBody;
    m_anPositions[3] = nClose;
}

SScriptServices SetScriptServices(const SScriptServices& services)
{
    SScriptServices old = g_scriptServices;
    g_scriptServices = services;
    return old;
}

const SScriptServices& GetScriptServices()
{
    return g_scriptServices;
}

QString GetLastScriptConverterError()
{
    return g_strLastConverterError;
}

void SetLastScriptConverterError(const QString& str)
{
    g_strLastConverterError = str;
}
