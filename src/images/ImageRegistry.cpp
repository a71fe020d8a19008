#include "images/ImageRegistry.h"

#include <algorithm>

#include "images/BitsObj.h"

namespace
{
std::vector<CImageRegistry*>& LiveRegistries()
{
    static std::vector<CImageRegistry*> s_aRegistries;
    return s_aRegistries;
}
} // namespace

CImageRegistry::CImageRegistry()
{
    LiveRegistries().push_back(this);
}

CImageRegistry::~CImageRegistry()
{
    for (CBitsObj* p : m_aImages)
    {
        p->m_pRegistry = nullptr;
    }
    auto& a = LiveRegistries();
    a.erase(std::remove(a.begin(), a.end(), this), a.end());
}

CSmartHandle<CBitsObj> CImageRegistry::Share(CBitsObj* pImage)
{
    if (pImage->m_pRegistry == this)
    {
        return CSmartHandle<CBitsObj>(pImage);
    }
    for (CBitsObj* p : m_aImages)
    {
        if (p->IsSameImage(*pImage))
        {
            return CSmartHandle<CBitsObj>(p);
        }
    }
    // An image of another movie stays that movie's (its owner copies it first, CBitsCore).
    if (pImage->m_pRegistry)
    {
        return CSmartHandle<CBitsObj>(pImage);
    }
    m_aImages.push_back(pImage);
    pImage->m_pRegistry = this;
    return CSmartHandle<CBitsObj>(pImage);
}

void CImageRegistry::Remove(CBitsObj* pImage)
{
    if (pImage->m_pRegistry != this)
    {
        return;
    }
    m_aImages.erase(std::remove(m_aImages.begin(), m_aImages.end(), pImage), m_aImages.end());
    pImage->m_pRegistry = nullptr;
}

const std::vector<CImageRegistry*>& CImageRegistry::GetAll()
{
    return LiveRegistries();
}
