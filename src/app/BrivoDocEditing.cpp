// The Edit menu's Properties and the commands that open and close symbols for editing: expand and
// collapse in place, open a movie clip on its own timeline and close it again.
#include "BrivoDoc.h"
#include "document/DocObj.h"
#include "model/DocUpdateScope.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SpriteObj.h"

namespace
{
enum : int
{
    kProperties = 33066,
    kExpand = 33054,
    kCollapse = 33050,
    kOpenInLayout = 33063,
    kCloseClip = 33049,
    kCloseClipToolbar = 33589
};

// A movie clip open on its own timeline.
CSpriteObj* AsOpenClip(CBrivoObj* p)
{
    auto* pClip = p ? DynamicDowncast<CSpriteObj>(p) : nullptr;
    return pClip && pClip->AcceptsActiveTimeline() && pClip->IsExpanded() ? pClip : nullptr;
}

// The current symbol when the open and close commands may act on it: no scene, no exported symbol
// (its content belongs to the movies that import it) and no movie clip open on its timeline.
CSymbolObj* OpenableCurrent(CDocObj* pDoc)
{
    CSymbolObj* p = AsSymbol(pDoc->GetCurrentSymbol());
    return p && !p->IsScene() && p->GetLinkageExportName().isEmpty() && !AsOpenClip(p) ? p : nullptr;
}

// The movie clip the close commands close: the current symbol (Edit menu) or the open timeline
// container (toolbar); none while a symbol is edited in place.
CSpriteObj* ClipToClose(CDocObj* pDoc, int nId)
{
    if (pDoc->IsDirectEditing())
    {
        return nullptr;
    }
    return AsOpenClip(nId == kCloseClip ? pDoc->GetCurrentSymbol() : pDoc->GetOpenTimelineContainer());
}
} // namespace

void CBrivoDoc::HandleDocumentCommand(int nId, bool bRun, SCommandUi& ui)
{
    CDocObj* pDoc = GetDocObj();
    CSymbolObj* pCurrent = OpenableCurrent(pDoc);
    switch (nId)
    {
    case kProperties:
        ui.bEnabled = pDoc->HasChildren();
        break;
    case kExpand:
        ui.bEnabled = pCurrent && pCurrent->CanExpand();
        break;
    case kCollapse:
        ui.bEnabled = pCurrent && pCurrent->IsExpanded() && pCurrent->CanShowChildren();
        break;
    case kOpenInLayout:
    {
        CSymbolObj* p = AsSymbol(pDoc->GetCurrentSymbol());
        ui.bEnabled =
            p && !pDoc->IsDirectEditing() && p->GetLinkageExportName().isEmpty() && p->CanOpenAsTimeline();
        break;
    }
    case kCloseClip:
    case kCloseClipToolbar:
        ui.bEnabled = ClipToClose(pDoc, nId) != nullptr;
        break;
    default:
        return;
    }
    ui.bKnown = true;
    if (!bRun || !ui.bEnabled)
    {
        return;
    }
    if (nId == kProperties)
    {
        DocumentFrame().ShowPropertiesPanel(this, false);
        return;
    }
    CDocUpdateScope scope(pDoc);
    switch (nId)
    {
    case kExpand:
        pCurrent->ExpandForEditing();
        DocumentFrame().ShowPropertiesPanel(this, false);
        break;
    case kCollapse:
        pCurrent->CloseForEditing();
        DocumentFrame().ShowPropertiesPanel(this, false);
        break;
    case kOpenInLayout:
        if (pDoc->IsPlaying())
        {
            StopPlaying();
        }
        AsSymbol(pDoc->GetCurrentSymbol())->OpenForEditing();
        DocumentFrame().ShowPropertiesPanel(this, false);
        UpdateViews();
        break;
    default:
        ClipToClose(pDoc, nId)->CloseSprite();
        UpdateViews();
        break;
    }
    InvalidateStage();
}
