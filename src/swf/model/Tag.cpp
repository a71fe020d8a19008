#include "swf/model/Tag.h"

#include "foundation/Archive.h"
#include "foundation/LoadFailObjs.h"

IMPLEMENT_SERIAL(CTag, CChild, VERSIONABLE_SCHEMA | CTag::kSchema)

void CTag::Serialize(CArchive& ar)
{
    CChild::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    if (ar.IsStoring())
    {
        ar << uint8_t(kSchema) << m_nCode;
        return;
    }
    uint8_t nSchema = 0;
    ar >> nSchema;
    CheckSchemaVersion(ar, nSchema, kSchema);
    ar >> m_nCode;
}

void CTag::CopyFrom(const CChild* pOther)
{
    if (const CTag* pTag = DynamicDowncast<CTag>(pOther))
    {
        m_nLength = pTag->m_nLength;
    }
}

bool CTag::IsEqual(const CChild* pOther) const
{
    const CTag* pTag = DynamicDowncast<CTag>(pOther);
    return pTag != nullptr && pTag->m_nCode == m_nCode;
}

bool CTag::ReadFromSwf(CSwfArchive& /*ar*/)
{
    return true;
}

void CTag::WriteToSwf(CSwf& /*swf*/)
{
}

void CTag::PrepareForSwf(CSwf& /*swf*/)
{
}
