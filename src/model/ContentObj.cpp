#include "ContentObj.h"

#include "foundation/Archive.h"
#include "foundation/LoadFailObjs.h"
#include "model/MediaCore.h"

IMPLEMENT_SERIAL(CContentObj, CBrivoObj, VERSIONABLE_SCHEMA | CContentObj::kSchema)

CContentObj::CContentObj() = default;

CContentObj::CContentObj(const CContentObj& source, CBrivoObj* pParent)
    : CBrivoObj(source, pParent)
    , m_pSourceSymbol(source.m_pSourceSymbol)
{
}

void CContentObj::Serialize(CArchive& ar)
{
    CBrivoObj::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    if (ar.IsStoring())
    {
        ar << static_cast<uint8_t>(kSchema);
        CheckSchemaVersion(ar, kSchema, kSchema);
        return;
    }
    uint8_t v = 0;
    ar >> v;
    CheckSchemaVersion(ar, v, kSchema);
    m_pSourceSymbol = nullptr;
    if (v == 2 || v == 3)
    {
        m_strLegacyText = ar.ReadString();
    }
    if (v == 3 || v == 4)
    {
        int32_t nDropped = 0;
        ar >> nDropped;
    }
}

bool CContentObj::IsEqual(const CBrivoObj* pOther) const
{
    if (pOther == this)
    {
        return true;
    }
    const auto* pItem = DynamicDowncast<CContentObj>(pOther);
    return pItem && CBrivoObj::IsEqual(pOther) && pItem->m_pSourceSymbol == m_pSourceSymbol;
}

void CContentObj::OnAfterLoad()
{
    CBrivoObj::OnAfterLoad();
    m_pSourceSymbol = nullptr;
}

void CContentObj::Reset(bool bReleaseScriptObjects)
{
    CBrivoObj::Reset(bReleaseScriptObjects);
    m_pSourceSymbol = nullptr;
}

MediaHandle CContentObj::GetMediaHandle() const
{
    return MediaHandle();
}
