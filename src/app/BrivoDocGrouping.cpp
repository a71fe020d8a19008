// Modify > Grouping, Break, Convert and Shape Operations: the questions that decide what happens to effects
// and events, then the movie's operation.
#include "BrivoDoc.h"
#include "BrivoDocCommands.h"
#include "document/DocObj.h"
#include "document/commands/CommandSupport.h"
#include "document/commands/PieceSettings.h"
#include "document/commands/StringIds.h"
#include "foundation/MessageService.h"
#include "model/DocUpdateScope.h"
#include "model/symbol/SymbolObj.h"
#include "shapes/geometry/BoolPolygon.h"

namespace
{
enum : int
{
    kGroupAsGroup = 33123,
    kGroupAsButton = 33122,
    kGroupAsMovieClip = 33125,
    kGroupAsShape = 33124,
    kUngroup = 33130,
    kBreakIntoShapes = 33128,
    kBreakIntoLetters = 33127,
    kConvertToButton = 33126,
    kConvertToMovieClip = 33129,
    kBreakIntoPieces = 33121,
    kShapeAdd = 33729,
    kShapeSubtract = 33730,
    kShapeIntersect = 33731,
    kShapeExcludeOverlaps = 33732,
    kShapeSlice = 33733
};

// The boolean operation of a Shape Operations command; -1 for another command.
int ShapeOperationOf(int nId)
{
    switch (nId)
    {
    case kShapeAdd:
        return BOOL_UNION;
    case kShapeSubtract:
        return BOOL_SUBTRACT;
    case kShapeIntersect:
        return BOOL_INTERSECT;
    case kShapeExcludeOverlaps:
        return BOOL_EXCLUDE_OVERLAPS;
    case kShapeSlice:
        return BOOL_SLICE;
    default:
        return -1;
    }
}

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
    if (const int nOperation = ShapeOperationOf(nId); nOperation >= 0)
    {
        ui.bKnown = true;
        ui.bEnabled = pDoc->CanShapeOperation(true);
        if (bRun && ui.bEnabled)
        {
            CDocUpdateScope scope(pDoc);
            pDoc->ShapeOperation(nOperation, true, true);
        }
        return;
    }
    switch (nId)
    {
    case kGroupAsGroup:
        ui.bEnabled = pDoc->CanChangeSelection() && bEditable;
        break;
    case kGroupAsButton:
    case kGroupAsShape:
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
    case kBreakIntoPieces:
        ui.bEnabled = pDoc->CanSplitEachIntoPieces(true) && bEditable;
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
    case kGroupAsShape:
    {
        // Yes empties the overlaps of shapes that share a fill style; No (the default) keeps them.
        const int nAnswer =
            BzMessageBox(IDS_ASK_EMPTY_OVERLAPS, MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2);
        CSymbolObj* pContainer = doccmd::GuardedContainer(doccmd::ContainerOfFirstSelectedChild(pDoc), true);
        if (nAnswer == IDCANCEL || !pContainer)
        {
            return;
        }
        doccmd::AnnounceOn(pContainer, IDS_UNDO_GROUP_AS_SHAPE, 0);
        pContainer->MergeSelectionIntoShape(nAnswer == IDYES);
        break;
    }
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
    case kBreakIntoPieces:
    {
        // The user confirms or changes the settings of the last time; Cancel does nothing.
        SPieceSettings settings = SPieceSettings::Load();
        if (DocumentFrame().ChoosePieceSettings(settings))
        {
            pDoc->SplitEachIntoPieces(true, true, settings);
        }
        break;
    }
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
