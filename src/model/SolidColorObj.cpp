#include "SolidColorObj.h"

#include "authoring/runtime/KVValue.h"
#include "foundation/Archive.h"
#include "foundation/LoadFailObjs.h"
#include "model/MovieDocument.h"
#include "swf/model/SolidColor.h"

IMPLEMENT_SERIAL(CSolidColorObj, CContentObj, VERSIONABLE_SCHEMA | CSolidColorObj::kSchema)

namespace
{
const QString kColor = QStringLiteral("color");

// The colour belongs to the handle table, not to the item whose record read it.
void ClearOwner(const SolidColorHandle& h)
{
    if (CSolidColor* p = h.Get())
    {
        p->SetParent(nullptr);
    }
}
} // namespace

CSolidColorObj::CSolidColorObj() = default;

CSolidColorObj::~CSolidColorObj()
{
    m_solidColor.Reset();
}

void CSolidColorObj::SetSolidColor(const SolidColorHandle& h)
{
    m_solidColor = h;
    ClearOwner(m_solidColor);
}

void CSolidColorObj::Serialize(CArchive& ar)
{
    CContentObj::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    if (ar.IsStoring())
    {
        ar << static_cast<uint8_t>(kSchema);
        CheckSchemaVersion(ar, kSchema, kSchema);
        CMovieDocument* pDoc = GetDocObjFromArchive(ar);
        const bool bTransfer =
            pDoc && (pDoc->IsCopyingObjects() || pDoc->IsPasteInProgress() || pDoc->GetSnapshotContext());
        ar << static_cast<int32_t>(bTransfer ? 1 : 0);
        ar.WriteObject(m_solidColor.Get());
    }
    else
    {
        uint8_t v = 0;
        ar >> v;
        CheckSchemaVersion(ar, v, kSchema);
        if (v < 2)
        {
            SetName(ar.ReadString());
        }
        int32_t nTransfer = 0;
        ar >> nTransfer;
        auto* pColor = static_cast<CSolidColor*>(ar.ReadObject(RUNTIME_CLASS(CSolidColor)));
        SolidColorHandle h;
        h.Attach(pColor);
        m_solidColor = h;
    }
    ClearOwner(m_solidColor);
}

void CSolidColorObj::DeleteContents()
{
    CBrivoObj::DeleteContents();
    ClearOwner(m_solidColor);
    m_solidColor.Reset();
}

bool CSolidColorObj::IsEqual(const CBrivoObj* pOther) const
{
    if (pOther == this)
    {
        return true;
    }
    const auto* pItem = DynamicDowncast<CSolidColorObj>(pOther);
    if (!pItem || !CContentObj::IsEqual(pOther))
    {
        return false;
    }
    if (m_solidColor.GetIndex() == pItem->m_solidColor.GetIndex())
    {
        return true;
    }
    return m_solidColor.Get() && pItem->m_solidColor.Get() &&
           m_solidColor.Get()->IsEqual(pItem->m_solidColor.Get());
}

bool CSolidColorObj::GetProperty(const QString& strName, CKVValue& value, bool bFlag)
{
    if (strName == kColor)
    {
        const CSolidColor* p = m_solidColor.Get();
        value = CKVValue(static_cast<int>(p ? p->m_color.GetArgb() : CColor().GetArgb()));
        return true;
    }
    return CContentObj::GetProperty(strName, value, bFlag);
}

bool CSolidColorObj::SetProperty(const QString& strName, const CKVValue& value, bool bFlag)
{
    CKVValue current;
    if (GetProperty(strName, current, bFlag) && current.LooseEquals(value))
    {
        return true;
    }
    if (strName != kColor)
    {
        return CContentObj::SetProperty(strName, value, bFlag);
    }
    // The integer's top byte is the alpha: 0xFF0000 is a fully transparent red.
    const auto nArgb = static_cast<uint32_t>(value.ToInteger());
    CColor color;
    if (nArgb != color.GetArgb())
    {
        color.SetRgba(static_cast<uint8_t>(nArgb >> 16), static_cast<uint8_t>(nArgb >> 8),
                      static_cast<uint8_t>(nArgb), static_cast<uint8_t>(nArgb >> 24));
        color.UpdateHsv();
    }
    if (!m_solidColor.Get())
    {
        SolidColorHandle h;
        h.Attach(new CSolidColor);
        m_solidColor = h;
    }
    m_solidColor.Get()->m_color = color;
    Invalidate();
    if (CMovieDocument* pDoc = GetDocObj())
    {
        pDoc->UpdatePanels();
        pDoc->SetModified(true);
    }
    return true;
}
