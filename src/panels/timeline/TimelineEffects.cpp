#include "panels/timeline/TimelineEffects.h"

#include <climits>

#include "document/DocObj.h"
#include "model/EffectObj.h"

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

QColor EffectBarColour(const CEffectObj&, const QColor& window)
{
    return window;
}

QColor EffectBarTextColour(const CEffectObj&, const QColor& windowText)
{
    return windowText;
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
