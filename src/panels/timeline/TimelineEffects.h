#pragma once

#include <vector>

#include <QColor>
#include <QString>

#include "model/PointerList.h"

class CBrivoObj;
class CDocObj;
class CEffectObj;

// What the timeline needs to know of effects and scenes beyond the object model's own accessors.

// The frame of an effect's keyframe: the start frame of a Place, none (INT_MIN) for a Remove and a
// slide out, the last frame of every other effect.
int KeyframeFrameOf(const CEffectObj& effect);
// The name an effect's bar, tooltip and undo texts show: its own, or its kind's ("Move", "Fade In").
QString EffectDisplayName(const CEffectObj& effect);
// The colours of an unselected effect bar: a sound's Play bar is lilac, a letter effect on a text it
// cannot split (and not moving the whole object) is grey on grey; every other bar takes the window
// colours given.
QColor EffectBarColour(const CEffectObj& effect, const QColor& window);
QColor EffectBarTextColour(const CEffectObj& effect, const QColor& windowText);
// Whether an effect has settings pages the Effect panel can show (not a Remove).
bool EffectHasSettingsPages(const CEffectObj& effect);
// The scenes before and after a scene in the movie's scene list; null where there is none.
void NeighbourScenes(CDocObj* pDoc, const CBrivoObj* pScene, CBrivoObj*& pPrevious, CBrivoObj*& pNext);

// The selected entries of a list (effects, events), in the order they were selected.
template <typename TItem, typename TList>
std::vector<TItem*> SelectedInOrder(const TList& list)
{
    std::vector<TItem*> a;
    const CPosList& sel = list.GetSelection();
    for (POSITION s = sel.GetHeadPosition(); s;)
    {
        a.push_back(list.GetItemAt(sel.GetNext(s)));
    }
    return a;
}
