#pragma once
// The movie clip opened in the layout while it is itself the selection.
#include "model/timeline/SpriteObj.h"

// A movie clip opened in the layout and selected alone in the symbol that holds the selection: its own
// timeline is the one edited, and new objects go into it, although nothing inside it is selected yet.
// Null when the selection is anything else.
inline CSpriteObj* SelectedOpenClip(CBrivoObj* pSymbol)
{
    auto* pClip = pSymbol && pSymbol->HasSingleSelection()
                      ? DynamicDowncast<CSpriteObj>(pSymbol->GetFirstSelectedChild())
                      : nullptr;
    return pClip && pClip->IsOpen() && pClip->IsExpanded() ? pClip : nullptr;
}
