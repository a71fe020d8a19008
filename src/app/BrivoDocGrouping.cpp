// Modify > Grouping, Break and Convert: the questions that decide what happens to effects and
// events, then the movie's operation.
#include "BrivoDoc.h"
#include "BrivoDocCommands.h"
#include "document/DocObj.h"
#include "document/commands/StringIds.h"
#include "foundation/MessageService.h"
#include "model/DocUpdateScope.h"
#include "model/symbol/SymbolObj.h"

namespace
{
enum : int
{
    kGroupAsGroup = 33123,
    kGroupAsButton = 33122,
    kGroupAsMovieClip = 33125,
    kUngroup = 33130,
    kBreakIntoShapes = 33128,
    kBreakIntoLetters = 33127,
    kConvertToButton = 33126,
    kConvertToMovieClip = 33129
};

// Yes (the default) keeps or converts, No the other way, Cancel stops: -1.
int Ask(unsigned nQuestion)
{
    const int n = BzMessageBox(nQuestion, MB_YESNOCANCEL | MB_ICONQUESTION);
    return n == IDCANCEL ? -1 : (n == IDYES ? 1 : 0);
}
} // namespace

void CBrivoDoc::HandleGroupingCommand(int nId, bool bRun, SCommandUi& ui)
{
    CDocObj* pDoc = GetDocObj();
    const bool bEditable = doccommands::IsCurrentSymbolEditable(pDoc);
    switch (nId)
    {
    case kGroupAsGroup:
        ui.bEnabled = pDoc->CanChangeSelection() && bEditable;
        break;
    case kGroupAsButton:
        ui.bEnabled = pDoc->CanGroupAsButton(true) && bEditable;
        break;
    case kGroupAsMovieClip:
        ui.bEnabled = pDoc->CanGroupAsMovieClip(true) && bEditable;
        break;
    case kUngroup:
        ui.bEnabled = pDoc->CanUngroup(true) && bEditable;
        break;
    case kBreakIntoShapes:
        ui.bEnabled = pDoc->CanSplitEachIntoShapes(true) && bEditable;
        break;
    case kBreakIntoLetters:
        ui.bEnabled = pDoc->CanSplitEachIntoLetters(true) && bEditable;
        break;
    case kConvertToButton:
        ui.bEnabled = pDoc->CanGroupEachAsButton(true) && bEditable;
        break;
    case kConvertToMovieClip:
        ui.bEnabled = pDoc->CanGroupEachAsMovieClip(true) && bEditable;
        break;
    default:
        return;
    }
    ui.bKnown = true;
    if (!bRun || !ui.bEnabled)
    {
        return;
    }
    CDocUpdateScope scope(pDoc);
    switch (nId)
    {
    case kGroupAsGroup:
    {
        CSymbolObj* pContainer = doccommands::DeepestSelectedSymbol(pDoc);
        if (pContainer && pContainer->SelectionHasEffects() &&
            Ask(IDS_ASK_CONVERT_EFFECTS_BEFORE_GROUPING) < 0)
        {
            return;
        }
        pDoc->GroupAsGroup(true, true);
        break;
    }
    case kGroupAsButton:
        pDoc->GroupAsButton(true, true);
        break;
    case kGroupAsMovieClip:
        pDoc->GroupAsMovieClip(true, true);
        break;
    case kUngroup:
        pDoc->Ungroup(true, true);
        break;
    case kBreakIntoShapes:
        pDoc->SplitEachIntoShapes(true, true);
        break;
    case kBreakIntoLetters:
        pDoc->SplitEachIntoLetters(true, true);
        break;
    default:
    {
        // Convert each: whether effects, transforms and events stay on the object itself.
        CSymbolObj* pContainer = doccommands::DeepestSelectedSymbol(pDoc);
        int nKeepEffects = 1;
        int nKeepEvents = 1;
        if (pContainer && pContainer->SelectionHasEffects())
        {
            nKeepEffects = Ask(IDS_ASK_KEEP_EFFECTS_WITH_OBJECT);
        }
        if (nKeepEffects >= 0 && pContainer && pContainer->SelectionHasEvents())
        {
            nKeepEvents = Ask(IDS_ASK_KEEP_EVENTS_WITH_OBJECT);
        }
        if (nKeepEffects < 0 || nKeepEvents < 0)
        {
            return;
        }
        // Kept with the original object, they end up inside the new container with it.
        if (nId == kConvertToButton)
        {
            pDoc->GroupEachAsButton(true, nKeepEffects == 1, nKeepEvents == 1, true);
        }
        else
        {
            pDoc->GroupEachAsMovieClip(true, nKeepEffects == 1, nKeepEvents == 1, true);
        }
        break;
    }
    }
}
