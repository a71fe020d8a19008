// The View menu's guide insert and edit commands and the Reshape menu's Transform as Group switch.
#include "BrivoDocViewCommands.h"

#include "BrivoDoc.h"
#include "BrivoDocCommands.h"
#include "document/DocObj.h"
#include "document/DocumentServices.h"
#include "document/commands/StringIds.h"
#include "foundation/StringTable.h"
#include "model/GuideLine.h"
#include "model/timeline/SceneObj.h"
#include "stage/GroupTransform.h"

namespace
{
enum : int
{
    kTransformAsGroup = 33074,
    kTransformAsGroupReshape = 33446,
    kInsertHorizontalGuide = 33621,
    kInsertVerticalGuide = 33624,
    kEditGuide = 33627,
    kInsertHorizontalGuideHere = 33628,
    kInsertVerticalGuideHere = 33629
};

constexpr double kTwipsPerPixel = 20.0;

IGuideCommandView*& InstalledView()
{
    static IGuideCommandView* s_pView = nullptr;
    return s_pView;
}

bool HasScene(CDocObj* pDoc)
{
    return pDoc->GetFirstSelectedChild() != nullptr;
}

bool CanTransformAsGroup(CBrivoDoc&, CDocObj* pDoc, int)
{
    return HasScene(pDoc) && doccommands::IsCurrentSymbolEditable(pDoc);
}

bool IsTransformAsGroup(CBrivoDoc&, CDocObj*, int)
{
    return GroupTransformState::Get().IsTransformAsGroup();
}

// An option of the stage tools, not a change of the movie: no undo step.
void ToggleTransformAsGroup(CBrivoDoc& doc, CDocObj*, int)
{
    GroupTransformState& state = GroupTransformState::Get();
    state.SetTransformAsGroup(!state.IsTransformAsGroup());
    doc.InvalidateStage();
}

// A guide goes into the movie's global list only outside the symbol editor.
bool IsGlobal(CDocObj* pDoc, bool bAcrossScenes)
{
    return bAcrossScenes && !pDoc->IsDirectEditing();
}

// The guide shown while the dialog is open is no change of the movie: it is added and removed without
// an undo step, in the movie's list or the edited container's own.
void AddProvisionalGuide(CDocObj* pDoc, bool bVertical, double dTwips, bool bGlobal)
{
    if (bGlobal)
    {
        pDoc->AddGuide(bVertical, dTwips, false, true);
    }
    else if (auto* pOwner = DynamicDowncast<CSceneObj>(pDoc->GetActiveTimelineContainer()))
    {
        pOwner->AddGuide(bVertical, dTwips, false);
    }
}

void RemoveProvisionalGuide(CDocObj* pDoc, int nIndex, bool bGlobal)
{
    if (bGlobal)
    {
        pDoc->RemoveGuide(nIndex, true, false);
    }
    else if (auto* pOwner = DynamicDowncast<CSceneObj>(pDoc->GetActiveTimelineContainer()))
    {
        pOwner->RemoveGuide(nIndex, false);
    }
}

// Shows the provisional guide while the dialog is open; on OK the guide is added as one undo step
// at the dialog's position, on Cancel nothing is left of it.
void InsertGuide(CBrivoDoc& doc, CDocObj* pDoc, bool bHorizontal, double dTwips, bool bAtPointer)
{
    IGuideCommandView& view = GuideCommandView();
    SGuideDialog dialog;
    dialog.bHorizontal = bHorizontal;
    dialog.bAtPointer = bAtPointer;
    dialog.bOfferAcross = !pDoc->IsDirectEditing();
    dialog.bAcrossScenes = view.GetRememberedAcrossScenes();
    dialog.dPosition = dTwips / kTwipsPerPixel;
    const bool bProvisionalGlobal = IsGlobal(pDoc, dialog.bAcrossScenes);
    const int nBefore = pDoc->GetGuideCount(bProvisionalGlobal);
    AddProvisionalGuide(pDoc, !bHorizontal, dTwips, bProvisionalGlobal);
    if (pDoc->GetGuideCount(bProvisionalGlobal) != nBefore + 1)
    {
        return;
    }
    doc.InvalidateStage();
    doccommands::EndPanelLock(doc);
    // The command's edit batch holds the stage's redraw back until it ends, after the dialog: the
    // stage is drawn now, so that the guide shows while the dialog is open.
    StagePreview().RedrawStageNow(pDoc);
    // A position the movie cannot hold would leave a guide no one sees: nothing is added.
    const bool bOk =
        view.RunGuideDialog(&doc, dialog) && CGuideLine::IsPositionInMovie(dialog.dPosition * kTwipsPerPixel);
    RemoveProvisionalGuide(pDoc, nBefore, bProvisionalGlobal);
    if (bOk)
    {
        pDoc->AddGuide(!bHorizontal, dialog.dPosition * kTwipsPerPixel, true,
                       IsGlobal(pDoc, dialog.bAcrossScenes));
    }
    doc.InvalidateStage();
    doccommands::EndPanelLock(doc);
}

bool CanInsertGuide(CBrivoDoc& doc, CDocObj* pDoc, int)
{
    return GuideCommandView().HasView(&doc) && HasScene(pDoc);
}

// The row's value: 1 for a horizontal guide. The stage's middle, not at the pointer.
void InsertMiddleGuide(CBrivoDoc& doc, CDocObj* pDoc, int nHorizontal)
{
    const double dPixels = nHorizontal ? pDoc->GetStageHeight() / 2 : pDoc->GetStageWidth() / 2;
    InsertGuide(doc, pDoc, nHorizontal != 0, dPixels * kTwipsPerPixel, false);
}

// A menu opened away from the stage (the Timeline's) has no point to insert at.
bool CanInsertGuideHere(CBrivoDoc& doc, CDocObj*, int)
{
    bool bGlobal = false;
    CDoublePoint pt;
    return GuideCommandView().GetContextPoint(&doc, pt) &&
           GuideCommandView().GetCurrentGuide(&doc, bGlobal) < 0;
}

// Through the point where the view's context menu opened.
void InsertGuideHere(CBrivoDoc& doc, CDocObj* pDoc, int nHorizontal)
{
    CDoublePoint pt;
    if (GuideCommandView().GetContextPoint(&doc, pt))
    {
        InsertGuide(doc, pDoc, nHorizontal != 0, nHorizontal ? pt.y : pt.x, true);
    }
}

bool CanEditGuide(CBrivoDoc& doc, CDocObj*, int)
{
    bool bGlobal = false;
    return GuideCommandView().HasView(&doc) && GuideCommandView().GetCurrentGuide(&doc, bGlobal) >= 0;
}

void EditGuide(CBrivoDoc& doc, CDocObj*, int)
{
    bool bGlobal = false;
    const int nIndex = GuideCommandView().GetCurrentGuide(&doc, bGlobal);
    EditGuideInDialog(doc, nIndex, bGlobal, LoadResString(IDS_UNDO_EDIT_GUIDELINE));
}

constexpr doccommands::SCommandRow kRows[] = {
    {kTransformAsGroup, CanTransformAsGroup, ToggleTransformAsGroup, 0, IsTransformAsGroup},
    {kTransformAsGroupReshape, CanTransformAsGroup, ToggleTransformAsGroup, 0, IsTransformAsGroup},
    {kInsertHorizontalGuide, CanInsertGuide, InsertMiddleGuide, 1},
    {kInsertVerticalGuide, CanInsertGuide, InsertMiddleGuide, 0},
    {kInsertHorizontalGuideHere, CanInsertGuideHere, InsertGuideHere, 1},
    {kInsertVerticalGuideHere, CanInsertGuideHere, InsertGuideHere, 0},
    {kEditGuide, CanEditGuide, EditGuide},
};
} // namespace

IGuideCommandView* SetGuideCommandView(IGuideCommandView* p)
{
    IGuideCommandView* pOld = InstalledView();
    InstalledView() = p;
    return pOld;
}

IGuideCommandView& GuideCommandView()
{
    static IGuideCommandView s_none;
    IGuideCommandView* p = InstalledView();
    return p ? *p : s_none;
}

std::span<const doccommands::SCommandRow> doccommands::ViewCommandRows()
{
    return kRows;
}

// A new position is one undo step; a guide moved to the other list is added there and leaves its
// old one in the same step.
bool EditGuideInDialog(CBrivoDoc& doc, int nIndex, bool bGlobal, const QString& strUndo)
{
    CDocObj* pDoc = doc.GetDocObj();
    IGuideCommandView& view = GuideCommandView();
    const CGuideLine* pGuide = pDoc ? pDoc->GetGuide(nIndex, bGlobal) : nullptr;
    if (!pGuide)
    {
        return false;
    }
    SGuideDialog dialog;
    dialog.bExisting = true;
    dialog.bHorizontal = !pGuide->IsVertical();
    dialog.bAtPointer = true;
    dialog.bOfferAcross = !pDoc->IsDirectEditing();
    dialog.bAcrossScenes = bGlobal;
    dialog.dPosition = pGuide->GetPosition() / kTwipsPerPixel;
    const bool bVertical = pGuide->IsVertical();
    const double dOld = pGuide->GetPosition();
    if (!view.RunGuideDialog(&doc, dialog))
    {
        return true;
    }
    const double dNew = dialog.dPosition * kTwipsPerPixel;
    if (!CGuideLine::IsPositionInMovie(dNew))
    {
        return true; // the guide stays where it was
    }
    if (dialog.bAcrossScenes == bGlobal)
    {
        if (dNew != dOld)
        {
            pDoc->AnnounceMovieChange(strUndo, false, 0);
            pDoc->SetGuidePosition(nIndex, bGlobal, dNew);
        }
    }
    else
    {
        // One whole-movie step for both lists: the removal from a local list would record its own.
        doc.BeginSingleUndoStep();
        pDoc->AnnounceMovieChange(strUndo, false, 0);
        pDoc->AddGuide(bVertical, dNew, true, IsGlobal(pDoc, dialog.bAcrossScenes));
        pDoc->RemoveGuide(nIndex, bGlobal, false);
        doc.EndSingleUndoStep();
    }
    pDoc->OnModified();
    doc.InvalidateStage();
    return true;
}
