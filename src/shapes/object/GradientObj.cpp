#include "GradientObj.h"

#include "authoring/runtime/KVValue.h"
#include "foundation/Archive.h"
#include "foundation/LoadFailObjs.h"
#include "model/MovieDocument.h"

IMPLEMENT_SERIAL(CGradientObj, CContentObj, VERSIONABLE_SCHEMA | CGradientObj::kSchema)

namespace
{
// The gradient belongs to the handle table, not to the item whose record read it.
void ClearOwner(const GradientHandle& h)
{
    if (CGradient* p = h.Get())
    {
        p->SetParent(nullptr);
    }
}

// "color0" .. "color7" and "ratio0" .. "ratio7": the stop index, else -1.
int StopIndexOf(const QString& strName, const char16_t* pszPrefix)
{
    const QString strPrefix = QString::fromUtf16(pszPrefix);
    if (strName.size() != strPrefix.size() + 1 || !strName.startsWith(strPrefix))
    {
        return -1;
    }
    const QChar c = strName.back();
    return (c >= u'0' && c <= u'7') ? c.unicode() - u'0' : -1;
}

CColor ColorOfArgb(uint32_t nArgb)
{
    CColor color;
    color.SetRgba(uint8_t(nArgb >> 16), uint8_t(nArgb >> 8), uint8_t(nArgb), uint8_t(nArgb >> 24));
    color.UpdateHsv();
    return color;
}
} // namespace

CGradientObj::CGradientObj() = default;

CGradientObj::~CGradientObj()
{
    m_gradient.Reset();
}

void CGradientObj::SetGradientHandle(const GradientHandle& h)
{
    m_gradient = h;
    ClearOwner(m_gradient);
}

void CGradientObj::Serialize(CArchive& ar)
{
    CContentObj::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    if (ar.IsStoring())
    {
        ar << static_cast<uint8_t>(kSchema);
        CMovieDocument* pDoc = GetDocObj();
        ar << static_cast<uint32_t>(pDoc && pDoc->IsLiveDocument() ? 1 : 0);
        ar.WriteObject(m_gradient.Get());
    }
    else
    {
        uint8_t v = 0;
        ar >> v;
        CheckSchemaVersion(ar, v, kSchema);
        if (v < 2)
        {
            SetName(ar.ReadString()); // the name moved into the node record
        }
        uint32_t nLive = 0; // whether the writer was shown in a frame; nothing depends on it
        ar >> nLive;
        GradientHandle h;
        h.Attach(static_cast<CGradient*>(ar.ReadObject(RUNTIME_CLASS(CGradient))));
        m_gradient = h;
    }
    ClearOwner(m_gradient);
}

void CGradientObj::DeleteContents()
{
    CBrivoObj::DeleteContents();
    ClearOwner(m_gradient);
    m_gradient.Reset();
}

bool CGradientObj::IsEqual(const CBrivoObj* pOther) const
{
    if (pOther == this)
    {
        return true;
    }
    const auto* pItem = DynamicDowncast<CGradientObj>(pOther);
    if (!pItem || !CContentObj::IsEqual(pOther))
    {
        return false;
    }
    if (m_gradient.GetIndex() == pItem->m_gradient.GetIndex())
    {
        return true;
    }
    return m_gradient.Get() && pItem->m_gradient.Get() && m_gradient.Get()->IsEqual(pItem->m_gradient.Get());
}

// ---- Script properties ----

bool CGradientObj::GetProperty(const QString& strName, CKVValue& value, bool bFlag)
{
    const CGradient* pGradient = m_gradient.Get();
    if (strName == u"isGradient")
    {
        value = true;
        return true;
    }
    if (strName == u"isRadial")
    {
        value = pGradient && pGradient->IsRadial();
        return true;
    }
    if (strName == u"length")
    {
        value = pGradient ? pGradient->GetCount() : 0;
        return true;
    }
    const int nColor = StopIndexOf(strName, u"color");
    const int nRatio = StopIndexOf(strName, u"ratio");
    if (nColor < 0 && nRatio < 0)
    {
        return CContentObj::GetProperty(strName, value, bFlag);
    }
    // A stop past the end leaves the value as the caller passed it.
    const CGradRecord* pStop = pGradient ? pGradient->GetRecord(std::max(nColor, nRatio)) : nullptr;
    if (pStop && nColor >= 0)
    {
        value = static_cast<int>(pStop->m_color.GetArgb());
    }
    else if (pStop)
    {
        value = static_cast<int>(pStop->m_nRatio);
    }
    return true;
}

bool CGradientObj::SetStopCount(int nCount)
{
    CGradient* pGradient = m_gradient.Get();
    if (!pGradient)
    {
        return false;
    }
    // The middle stops go first, so the two ends of the gradient survive.
    while (pGradient->GetCount() > std::max(nCount, 0))
    {
        pGradient->RemoveRecord(pGradient->GetCount() / 2);
    }
    for (int i = pGradient->GetCount(); i < nCount; ++i)
    {
        pGradient->AddStop(CColor(), 0, true); // refused beyond eight stops
    }
    return true;
}

bool CGradientObj::SetProperty(const QString& strName, const CKVValue& value, bool bFlag)
{
    CKVValue current;
    if (GetProperty(strName, current, bFlag) && current.LooseEquals(value))
    {
        return true;
    }
    const int nColor = StopIndexOf(strName, u"color");
    const int nRatio = StopIndexOf(strName, u"ratio");
    CGradient* pGradient = m_gradient.Get();
    if (strName == u"length")
    {
        SetStopCount(value.ToInteger());
    }
    else if (nColor >= 0 || nRatio >= 0)
    {
        CGradRecord* pStop = pGradient ? pGradient->GetRecord(std::max(nColor, nRatio)) : nullptr;
        if (!pStop)
        {
            return true;
        }
        if (nColor >= 0)
        {
            pStop->m_color = ColorOfArgb(static_cast<uint32_t>(value.ToInteger()));
        }
        else
        {
            pStop->m_nRatio = static_cast<uint8_t>(value.ToInteger()); // in place, not re-sorted
        }
    }
    else
    {
        return CContentObj::SetProperty(strName, value, bFlag);
    }
    if (CMovieDocument* pDoc = GetDocObj())
    {
        pDoc->UpdatePanels();
        pDoc->SetModified(true);
    }
    return true;
}
