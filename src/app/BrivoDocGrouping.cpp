// Modify > Grouping, Break, Convert and Shape Operations: the questions that decide what happens to effects
// and events, then the movie's operation.
#include "BrivoDoc.h"
#include "BrivoDocCommands.h"
#include "document/DocObj.h"
#include "document/commands/CloseShapes.h"
#include "document/commands/CommandSupport.h"
#include "document/commands/PieceSettings.h"
#include "document/commands/StringIds.h"
#include "document/undo/StateList.h"
#include "foundation/MessageService.h"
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
    kShapeSlice = 33733,
    kCloseShape = 33211
};

// Yes (the default) keeps or converts, No the other way, Cancel stops: -1.
int Ask(unsigned nQuestion)
{
    const int n = BzMessageBox(nQuestion, MB_YESNOCANCEL | MB_ICONQUESTION);
    return n == IDCANCEL ? -1 : (n == IDYES ? 1 : 0);
}
} // namespace

namespace
{
using doccommands::IsCurrentSymbolEditable;

bool CanShapeOperation(CBrivoDoc&, CDocObj* pDoc, int)
{
    return pDoc->CanShapeOperation(true);
}

void RunShapeOperation(CBrivoDoc&, CDocObj* pDoc, int nOperation)
{
    pDoc->ShapeOperation(nOperation, true, true);
}

bool CanCloseShape(CBrivoDoc&, CDocObj* pDoc, int)
{
    return doccmd::CanCloseShapes(pDoc, true);
}

void CloseShape(CBrivoDoc&, CDocObj* pDoc, int)
{
    doccmd::CloseShapes(pDoc, true, true);
}

bool CanGroupAsGroup(CBrivoDoc&, CDocObj* pDoc, int)
{
    return pDoc->CanChangeSelection() && IsCurrentSymbolEditable(pDoc);
}

bool CanGroupAsButton(CBrivoDoc&, CDocObj* pDoc, int)
{
    return pDoc->CanGroupAsButton(true) && IsCurrentSymbolEditable(pDoc);
}

// Whether an object can become part of a merged shape: no timeline container, button or sound; a
// group only when, its children not locked, one of its objects can.
bool CanMergeIntoShape(const CSymbolObj* p)
{
    if (!p || p->IsTimelineContainer() || p->IsButton() || p->IsAudio())
    {
        return false;
    }
    if (!p->IsGroup())
    {
        return true;
    }
    if (p->AreChildrenReadonly())
    {
        return false;
    }
    for (POSITION pos = p->GetChildren().GetHeadPosition(); pos;)
    {
        if (CanMergeIntoShape(AsSymbol(p->GetChildren().GetNext(pos))))
        {
            return true;
        }
    }
    return false;
}

bool CanGroupAsShape(CBrivoDoc& doc, CDocObj* pDoc, int n)
{
    return CanGroupAsButton(doc, pDoc, n) &&
           doccmd::AnyUsable(doccmd::ContainerOfFirstSelectedChild(pDoc), true,
                             [](CSymbolObj* p) { return CanMergeIntoShape(p); });
}

bool CanGroupAsMovieClip(CBrivoDoc&, CDocObj* pDoc, int)
{
    return pDoc->CanGroupAsMovieClip(true) && IsCurrentSymbolEditable(pDoc);
}

bool CanUngroup(CBrivoDoc&, CDocObj* pDoc, int)
{
    return pDoc->CanUngroup(true) && IsCurrentSymbolEditable(pDoc);
}

bool CanBreakIntoShapes(CBrivoDoc&, CDocObj* pDoc, int)
{
    return pDoc->CanSplitEachIntoShapes(true) && IsCurrentSymbolEditable(pDoc);
}

bool CanBreakIntoLetters(CBrivoDoc&, CDocObj* pDoc, int)
{
    return pDoc->CanSplitEachIntoLetters(true) && IsCurrentSymbolEditable(pDoc);
}

bool CanBreakIntoPieces(CBrivoDoc&, CDocObj* pDoc, int)
{
    return pDoc->CanSplitEachIntoPieces(true) && IsCurrentSymbolEditable(pDoc);
}

bool CanConvertToButton(CBrivoDoc&, CDocObj* pDoc, int)
{
    return pDoc->CanGroupEachAsButton(true) && IsCurrentSymbolEditable(pDoc);
}

bool CanConvertToMovieClip(CBrivoDoc&, CDocObj* pDoc, int)
{
    return pDoc->CanGroupEachAsMovieClip(true) && IsCurrentSymbolEditable(pDoc);
}

void GroupAsGroup(CBrivoDoc& doc, CDocObj* pDoc, int)
{
    // Yes (and nothing to ask) puts the objects with effects into movie clips first; No groups them
    // as they are, their effects lost.
    CSymbolObj* pContainer = doccommands::DeepestSelectedSymbol(pDoc);
    int nConvert = 1;
    if (pContainer && pContainer->SelectionHasEffects())
    {
        nConvert = Ask(IDS_ASK_CONVERT_EFFECTS_BEFORE_GROUPING);
    }
    if (nConvert < 0)
    {
        return;
    }
    pDoc->GroupAsGroup(true, true, nConvert == 1);
    doc.ShowPropertiesPanel(true, false);
}

void GroupAsButton(CBrivoDoc& doc, CDocObj* pDoc, int)
{
    pDoc->GroupAsButton(true, true);
    doc.ShowPropertiesPanel(true, false);
}

void GroupAsShape(CBrivoDoc& doc, CDocObj* pDoc, int)
{
    // Yes empties the overlaps of shapes that share a fill style; No (the default) keeps them.
    const int nAnswer =
        BzMessageBox(IDS_ASK_EMPTY_OVERLAPS, MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2);
    CSymbolObj* pContainer = doccmd::GuardedContainer(doccmd::ContainerOfFirstSelectedChild(pDoc), true);
    if (nAnswer == IDCANCEL || !pContainer)
    {
        return;
    }
    CStateList* pStore = doc.GetUndoStore();
    const int nStepsBefore = pStore ? pStore->GetCount() : 0;
    doccmd::AnnounceOn(pContainer, IDS_UNDO_GROUP_AS_SHAPE, 0);
    if (pContainer->MergeSelectionIntoShape(nAnswer == IDYES))
    {
        doc.ShowPropertiesPanel(true, false);
    }
    else if (pStore && pStore->GetCount() > nStepsBefore && pStore->IsNewestUnchanged())
    {
        // A merge that found nothing to merge changed nothing: it leaves no step to undo.
        doc.DiscardLastUndoState();
    }
}

void GroupAsMovieClip(CBrivoDoc& doc, CDocObj* pDoc, int)
{
    // A preview running before would go on showing the movie as it was.
    const bool bWasPlaying = pDoc->IsPlaying();
    pDoc->GroupAsMovieClip(true, true);
    if (bWasPlaying)
    {
        doc.StopPlaying();
    }
    doc.ShowPropertiesPanel(true, false);
}

void Ungroup(CBrivoDoc&, CDocObj* pDoc, int)
{
    pDoc->Ungroup(true, true);
}

void BreakIntoShapes(CBrivoDoc& doc, CDocObj* pDoc, int)
{
    pDoc->SplitEachIntoShapes(true, true);
    doc.ShowPropertiesPanel(true, false);
}

void BreakIntoLetters(CBrivoDoc& doc, CDocObj* pDoc, int)
{
    pDoc->SplitEachIntoLetters(true, true);
    doc.ShowPropertiesPanel(true, false);
}

void BreakIntoPieces(CBrivoDoc& doc, CDocObj* pDoc, int)
{
    // The user confirms or changes the settings of the last time; Cancel does nothing.
    SPieceSettings settings = SPieceSettings::Load();
    if (DocumentFrame().ChoosePieceSettings(settings))
    {
        pDoc->SplitEachIntoPieces(true, true, settings);
        doc.ShowPropertiesPanel(true, false);
    }
}

// Convert each into a button (bButton) or a movie clip: whether effects, transforms and events stay
// on the object itself.
void ConvertEach(CBrivoDoc& doc, CDocObj* pDoc, int bButton)
{
    CSymbolObj* pContainer = doccommands::DeepestSelectedSymbol(pDoc);
    int nKeepEffects = 1;
    int nKeepEvents = 1;
    if (pContainer && (pContainer->SelectionHasEffects() || pContainer->SelectionHasTransformed()))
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
    if (bButton)
    {
        pDoc->GroupEachAsButton(true, nKeepEffects == 1, nKeepEvents == 1, true);
    }
    else
    {
        pDoc->GroupEachAsMovieClip(true, nKeepEffects == 1, nKeepEvents == 1, true);
    }
    doc.ShowPropertiesPanel(true, false);
}

constexpr doccommands::SCommandRow kRows[] = {
    {kShapeAdd, CanShapeOperation, RunShapeOperation, BOOL_UNION},
    {kShapeSubtract, CanShapeOperation, RunShapeOperation, BOOL_SUBTRACT},
    {kShapeIntersect, CanShapeOperation, RunShapeOperation, BOOL_INTERSECT},
    {kShapeExcludeOverlaps, CanShapeOperation, RunShapeOperation, BOOL_EXCLUDE_OVERLAPS},
    {kShapeSlice, CanShapeOperation, RunShapeOperation, BOOL_SLICE},
    {kCloseShape, CanCloseShape, CloseShape},
    {kGroupAsGroup, CanGroupAsGroup, GroupAsGroup},
    {kGroupAsButton, CanGroupAsButton, GroupAsButton},
    {kGroupAsShape, CanGroupAsShape, GroupAsShape},
    {kGroupAsMovieClip, CanGroupAsMovieClip, GroupAsMovieClip},
    {kUngroup, CanUngroup, Ungroup},
    {kBreakIntoShapes, CanBreakIntoShapes, BreakIntoShapes},
    {kBreakIntoLetters, CanBreakIntoLetters, BreakIntoLetters},
    {kBreakIntoPieces, CanBreakIntoPieces, BreakIntoPieces},
    {kConvertToButton, CanConvertToButton, ConvertEach, 1},
    {kConvertToMovieClip, CanConvertToMovieClip, ConvertEach},
};
} // namespace

std::span<const doccommands::SCommandRow> doccommands::GroupingCommandRows()
{
    return kRows;
}
