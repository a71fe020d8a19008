#include "LibFontObj.h"

#include "authoring/runtime/KVValue.h"
#include "document/DocObj.h"
#include "foundation/Archive.h"
#include "foundation/LoadFailObjs.h"
#include "model/MovieDocument.h"
#include "text/TextStyles.h"

IMPLEMENT_SERIAL(CLibFontObj, CContentObj, VERSIONABLE_SCHEMA | CLibFontObj::kSchema)

CLibFontObj::CLibFontObj() = default;

CLibFontObj::~CLibFontObj()
{
    m_style.Reset();
}

void CLibFontObj::SetFontStyle(const FontStyleHandle& h)
{
    if (h.GetIndex() != m_style.GetIndex())
    {
        m_style = h;
    }
}

void CLibFontObj::Serialize(CArchive& ar)
{
    CMovieDocument* pDoc = GetDocObjFromArchive(ar);
    if (!pDoc)
    {
        pDoc = GetDocObj();
    }
    if (ar.IsLoading())
    {
        PrepareForLoad(pDoc);
    }
    CContentObj::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    if (ar.IsStoring())
    {
        ar << static_cast<uint8_t>(kSchema);
        ar << static_cast<int32_t>(pDoc && pDoc->GetSnapshotContext() ? 1 : 0);
        const CFontStyleCore* pStyle = m_style.Get();
        ar << static_cast<uint8_t>(pStyle ? 1 : 0);
        if (pStyle)
        {
            pStyle->WriteCore(ar);
        }
        return;
    }
    uint8_t v = 0;
    ar >> v;
    CheckSchemaVersion(ar, v, kSchema);
    int32_t nSnapshot = 0;
    ar >> nSnapshot;
    m_style.Reset();
    uint8_t nPresent = 0;
    ar >> nPresent;
    if (nPresent == 0)
    {
        return;
    }
    auto* pStyle = new CFontStyleCore;
    FontStyleHandle h;
    h.Attach(pStyle);
    m_style = h;
    pStyle->ReadCore(ar, true);
}

void CLibFontObj::DeleteContents()
{
    CBrivoObj::DeleteContents();
    m_style.Reset();
}

bool CLibFontObj::IsEqual(const CBrivoObj* pOther) const
{
    if (pOther == this)
    {
        return true;
    }
    const auto* pItem = DynamicDowncast<CLibFontObj>(pOther);
    if (!pItem || !CContentObj::IsEqual(pOther))
    {
        return false;
    }
    if (m_style.GetIndex() != 0 && m_style.GetIndex() == pItem->m_style.GetIndex())
    {
        return true;
    }
    return m_style.Get() && pItem->m_style.Get() && *m_style.Get() == *pItem->m_style.Get();
}

bool CLibFontObj::GetProperty(const QString& strName, CKVValue& value, bool bFlag)
{
    if (strName == QStringLiteral("isFont"))
    {
        value = CKVValue(true);
        return true;
    }
    return CContentObj::GetProperty(strName, value, bFlag);
}

CLibFontObj* AddFontStyleCopyToLibrary(CDocObj& doc, const FontStyleHandle& h, const QString& strName,
                                       bool bReplace)
{
    if (!h)
    {
        return nullptr;
    }
    FontStyleHandle copy(new CFontStyleCore);
    copy->AssignCore(*h.Get());
    auto* pItem = new CLibFontObj;
    pItem->SetFontStyle(copy);
    pItem->SetNameRaw(strName);
    CContentObj* pUsed = doc.AddContentItem(pItem, RUNTIME_CLASS(CLibFontObj), bReplace);
    if (pUsed != pItem)
    {
        pItem->SetParent(nullptr);
        CBrivoObj::DeleteObject(pItem);
    }
    return DynamicDowncast<CLibFontObj>(pUsed);
}
