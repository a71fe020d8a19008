#include "swf/model/Child.h"

#include "foundation/Archive.h"
#include "foundation/LoadFailObjs.h"

IMPLEMENT_SERIAL(CChild, CObject, VERSIONABLE_SCHEMA | CChild::kSchema)

void CChild::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    if (ar.IsStoring())
    {
        ar << uint8_t(kSchema);
        return;
    }
    uint8_t nSchema = 0;
    ar >> nSchema;
    CheckSchemaVersion(ar, nSchema, kSchema);
    if (nSchema == 1)
    {
        // Version 1 also stored the parent link; the loader sets parents itself now, so it is dropped.
        // It names the enclosing record, already read, so this is a back-reference.
        ar.ReadObject(RUNTIME_CLASS(CChild));
    }
}

CChild* CChild::CreateEmpty(CChild* pParent) const
{
    auto* pNew = DynamicDowncast<CChild>(GetRuntimeClass()->CreateObject());
    if (pNew != nullptr && pParent != nullptr)
    {
        pNew->SetParent(pParent);
    }
    return pNew;
}

CChild* CChild::Clone(CChild* pParent) const
{
    CChild* pNew = CreateEmpty(pParent);
    if (pNew != nullptr)
    {
        pNew->CopyFrom(this);
    }
    return pNew;
}

void CChild::CopyFrom(const CChild* /*pOther*/)
{
}

bool CChild::IsEqual(const CChild* /*pOther*/) const
{
    return true;
}

bool CChild::IsDifferent(const CChild* pOther) const
{
    return !IsEqual(pOther);
}

CChild* CChild::FindParentOfKind(const CRuntimeClass* pClass) const
{
    for (CChild* p = m_pParent; p != nullptr; p = p->m_pParent)
    {
        if (p->IsKindOf(pClass))
        {
            return p;
        }
    }
    return nullptr;
}
