#include "TextFontsInTree.h"

#include <algorithm>
#include <typeinfo>
#include <utility>

#include "model/BrivoObj.h"
#include "swf/writer/SwfFontCollection.h"

namespace
{
// One walk's texts and the dynamic types it met that are not texts. The cross cast to the text
// interface searches the object's whole class graph (some hundreds of instructions on every shape of
// a large movie); whether it succeeds depends on the dynamic type alone, and a tree holds few types,
// so a walk asks it once for each type that is not a text.
struct STextWalk
{
    std::vector<const ISwfTextFonts*> aTexts;
    std::vector<const std::type_info*> aOtherTypes;
};

void AddTexts(CBrivoObj* pObject, STextWalk& walk)
{
    if (pObject == nullptr || pObject->IsExcluded())
    {
        return;
    }
    const std::type_info* pType = &typeid(*pObject);
    if (std::find(walk.aOtherTypes.begin(), walk.aOtherTypes.end(), pType) == walk.aOtherTypes.end())
    {
        if (auto* pText = dynamic_cast<ISwfTextFonts*>(pObject))
        {
            walk.aTexts.push_back(pText);
            return;
        }
        walk.aOtherTypes.push_back(pType);
    }
    const CObjectList& children = pObject->GetChildren();
    for (POSITION pos = children.GetHeadPosition(); pos != nullptr;)
    {
        AddTexts(children.GetNext(pos), walk);
    }
}
} // namespace

std::vector<const ISwfTextFonts*> TextsInTree(CBrivoObj* pObject)
{
    STextWalk walk;
    AddTexts(pObject, walk);
    return std::move(walk.aTexts);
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
