#include "panels/timeline/TimelineEffects.h"

#include <climits>

#include "document/DocObj.h"
#include "effects/TextEffects.h"
#include "effects/TextLetterWriter.h"
#include "effects/WholeObjectEffects.h"
#include "model/EffectObj.h"
#include "model/symbol/SymbolObj.h"

int KeyframeFrameOf(const CEffectObj& effect)
{
    if (effect.IsHide())
    {
        return INT_MIN;
    }
    // A slide out has none: it ends beyond the stage, where no edit takes it.
    return effect.IsShow() ? effect.GetStartFrame() : effect.GetEditableFrame();
}

QString EffectDisplayName(const CEffectObj& effect)
{
    return effect.GetLabel();
}

namespace
{
// A letter effect on a text it cannot split into letters, and not set to move the whole object: it
// does nothing of its own there.
bool IsLetterEffectWithoutLetters(const CEffectObj& effect)
{
    const auto* pText = DynamicDowncast<CTextEffectObj>(&effect);
    if (!pText || pText->IsWholeObject())
    {
        return false;
    }
    CSymbolObj* pTarget = AsSymbol(const_cast<CEffectObj&>(effect).FindSymbolAncestor());
    return !pTarget || !CTextLetterWriter::IsSplittable(*pTarget);
}
} // namespace

QColor EffectBarColour(const CEffectObj& effect, const QColor& window)
{
    if (DynamicDowncast<CEffectSoundPlay>(&effect))
    {
        return QColor(153, 153, 255);
    }
    return IsLetterEffectWithoutLetters(effect) ? QColor(0xBB, 0xBB, 0xBB) : window;
}

QColor EffectBarTextColour(const CEffectObj& effect, const QColor& windowText)
{
    return IsLetterEffectWithoutLetters(effect) ? QColor(0x80, 0x80, 0x80) : windowText;
}

bool EffectHasSettingsPages(const CEffectObj& effect)
{
    return !effect.IsHide();
}

void NeighbourScenes(CDocObj* pDoc, const CBrivoObj* pScene, CBrivoObj*& pPrevious, CBrivoObj*& pNext)
{
    pPrevious = pNext = nullptr;
    if (!pDoc)
    {
        return;
    }
    const CObjectList& scenes = pDoc->GetChildren();
    const POSITION pos = scenes.Find(const_cast<CBrivoObj*>(pScene));
    if (!pos)
    {
        return;
    }
    if (const POSITION posPrev = CObjectList::PrevOf(pos))
    {
        pPrevious = scenes.GetAt(posPrev);
    }
    if (const POSITION posNext = CObjectList::NextOf(pos))
    {
        pNext = scenes.GetAt(posNext);
    }
}
