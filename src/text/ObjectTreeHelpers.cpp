// Helpers on the document tree and the SWF character records: children by number, font-style handle
// releases, and the owner and output kind of a character.
#include "text/ObjectTreeHelpers.h"

#include "foundation/Numeric.h"
#include "foundation/SmartHandle.h"
#include "model/BrivoObj.h"
#include "model/symbol/SymbolObj.h"
#include "swf/model/Character.h"
#include "text/TextObj.h"

CBrivoObj* GetChildByIndex(const CBrivoObj* pObject, int nIndex)
{
    // The children of a text are its letters.
    if (const auto* pText = DynamicDowncast<CTextObj>(pObject))
    {
        const std::vector<CCharObj*>& aLetters = pText->GetLetters();
        return nIndex >= 0 && size_t(nIndex) < aLetters.size() ? aLetters[size_t(nIndex)] : nullptr;
    }
    if (!pObject || nIndex < 0 || nIndex >= pObject->GetChildCount())
    {
        return nullptr;
    }
    const POSITION pos = pObject->GetChildren().FindIndex(nIndex);
    return pos ? pObject->GetChildAt(pos) : nullptr;
}

void ReleaseFontStyleHandle(uint32_t nHandle)
{
    if ((nHandle & FontStyleHandle::kWeakBit) == 0)
    {
        FontStyleHandle::Release(nHandle);
    }
}

CBrivoObj* GetOwnerSymbol(const CCharacter* pCharacter)
{
    for (const CCharacter* p = pCharacter; p; p = p->FindParentOf<CCharacter>())
    {
        if (CBrivoObj* pOwner = p->GetOwnerObject())
        {
            return pOwner;
        }
    }
    return nullptr;
}

int GetCharacterKind(const CCharacter* pCharacter)
{
    if (!pCharacter)
    {
        return 0;
    }
    if (pCharacter->GetOutputKind() != CCharacter::kOutputKindFromOwner)
    {
        return pCharacter->GetOutputKind();
    }
    CBrivoObj* pOwner = GetOwnerSymbol(pCharacter);
    CBrivoObj* pSymbol = pOwner ? pOwner->FindSymbolAncestor() : nullptr;
    CSymbolObj* pSymbolObj = pSymbol ? AsSymbol(pSymbol) : nullptr;
    return pSymbolObj ? pSymbolObj->GetEffectivePreloadMode() : 0;
}

QPoint& CTextObj::GetFirstGlyphPosition(QPoint& pt)
{
    UpdateLayout();
    for (const int nOrder : m_aLetterOrder)
    {
        if (nOrder >= 0)
        {
            const STextGlyph& g = m_aGlyphs[size_t(nOrder)];
            pt = CDoublePoint(g.nX, g.nY).ToPoint();
            break;
        }
    }
    return pt;
}
