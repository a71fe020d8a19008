#include "TextFontsInTree.h"

#include <algorithm>

#include "model/BrivoObj.h"
#include "swf/writer/SwfFontCollection.h"

namespace
{
void AddTexts(CBrivoObj* pObject, std::vector<const ISwfTextFonts*>& aTexts)
{
    if (pObject == nullptr || pObject->IsExcluded())
    {
        return;
    }
    if (auto* pText = dynamic_cast<ISwfTextFonts*>(pObject))
    {
        aTexts.push_back(pText);
        return;
    }
    const CObjectList& children = pObject->GetChildren();
    for (POSITION pos = children.GetHeadPosition(); pos != nullptr;)
    {
        AddTexts(children.GetNext(pos), aTexts);
    }
}
} // namespace

std::vector<const ISwfTextFonts*> TextsInTree(CBrivoObj* pObject)
{
    std::vector<const ISwfTextFonts*> aTexts;
    AddTexts(pObject, aTexts);
    return aTexts;
}

void CollectFontsInTree(CSwfFontCollection& fonts, CBrivoObj* pObject, int nVersion, bool bWholeMovie,
                        bool bScene)
{
    CollectFontsOfTexts(fonts, TextsInTree(pObject), nVersion, bWholeMovie, bScene);
}

void CollectFontsOfTexts(CSwfFontCollection& fonts, const std::vector<const ISwfTextFonts*>& aTexts,
                         int nVersion, bool bWholeMovie, bool bScene)
{
    for (const ISwfTextFonts* pText : aTexts)
    {
        if (CSwfFontCollection::Qualifies(*pText, bWholeMovie, bScene))
        {
            fonts.CollectTextFonts(*pText, nVersion, true, nullptr);
        }
    }
}

bool HasTextNeedingFonts(const std::vector<const ISwfTextFonts*>& aTexts, bool bWholeMovie, bool bScene)
{
    return std::any_of(aTexts.begin(), aTexts.end(),
                       [&](const ISwfTextFonts* pText)
                       { return CSwfFontCollection::Qualifies(*pText, bWholeMovie, bScene); });
}
