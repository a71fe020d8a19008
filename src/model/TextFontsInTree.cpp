#include "TextFontsInTree.h"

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
    WalkTexts(pObject,
              [&](const ISwfTextFonts& text)
              {
                  if (CSwfFontCollection::Qualifies(text, bWholeMovie, bScene))
                  {
                      fonts.CollectTextFonts(text, nVersion, true, nullptr);
                  }
                  return false;
              });
}

bool HasTextNeedingFonts(CBrivoObj* pObject, bool bWholeMovie, bool bScene)
{
    return WalkTexts(pObject, [&](const ISwfTextFonts& text)
                     { return CSwfFontCollection::Qualifies(text, bWholeMovie, bScene); });
}
