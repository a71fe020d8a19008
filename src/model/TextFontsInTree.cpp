#include "TextFontsInTree.h"

#include <algorithm>

#include "model/BrivoObj.h"
#include "swf/writer/SwfFontCollection.h"

namespace
{
// Stops when the visit answers true.
template <typename Visit>
bool WalkTexts(CBrivoObj* pObject, const Visit& visit)
{
    if (pObject == nullptr || pObject->IsExcluded())
    {
        return false;
    }
    if (auto* pText = dynamic_cast<ISwfTextFonts*>(pObject))
    {
        return visit(*pText);
    }
    const CObjectList& children = pObject->GetChildren();
    for (POSITION pos = children.GetHeadPosition(); pos != nullptr;)
    {
        if (WalkTexts(children.GetNext(pos), visit))
        {
            return true;
        }
    }
    return false;
}
} // namespace

void CollectFontsInTree(CSwfFontCollection& fonts, CBrivoObj* pObject, int nVersion, bool bWholeMovie,
                        bool bScene)
{
    CollectFontsOfTexts(fonts, TextsInTree(pObject), nVersion, bWholeMovie, bScene);
}

bool HasTextNeedingFonts(CBrivoObj* pObject, bool bWholeMovie, bool bScene)
{
    return WalkTexts(pObject, [&](const ISwfTextFonts& text)
                     { return CSwfFontCollection::Qualifies(text, bWholeMovie, bScene); });
}

std::vector<const ISwfTextFonts*> TextsInTree(CBrivoObj* pObject)
{
    std::vector<const ISwfTextFonts*> aTexts;
    WalkTexts(pObject,
              [&](const ISwfTextFonts& text)
              {
                  aTexts.push_back(&text);
                  return false;
              });
    return aTexts;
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
