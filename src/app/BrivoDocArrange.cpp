// Modify > Arrange, Modify > Align with its two options, and the reference and rotation points.
#include <cmath>

#include "BrivoDoc.h"
#include "BrivoDocCommands.h"
#include "document/DocObj.h"
#include "document/commands/StringIds.h"
#include "foundation/StringTable.h"
#include "model/DocUpdateScope.h"
#include "model/symbol/SymbolObj.h"
#include "stage/GroupTransform.h"

namespace
{
enum : int
{
    kBringForward = 33145,
    kBringToFront = 33146,
    kSendBackward = 33147,
    kSendToBack = 33148,
    kAlignFirst = 33218,
    kAlignLast = 33245,
    kAlignByResizing = 33233,
    kAlignByScaling = 33234,
    kAlignToFirst = 33237, // 33237-33240: relative to all selected, last selected, parent, stage
    kAlignToLast = 33240
};

// Reference point commands and their codes, then the rotation point commands.
constexpr int kReferencePointIds[9] = {33113, 33112, 33114, 33109, 33108, 33110, 33106, 33105, 33107};
constexpr int kRotationPointIds[9] = {33157, 33156, 33158, 33154, 33153, 33155, 33151, 33150, 33152};

int CodeOf(const int (&aIds)[9], int nId)
{
    for (int i = 0; i < 9; ++i)
    {
        if (aIds[i] == nId)
        {
            return i + 1;
        }
    }
    return 0;
}

// The object whose children the arrange commands reorder: the deepest selected symbol, else the movie.
CBrivoObj* ArrangeTarget(CDocObj* pDoc)
{
    CBrivoObj* p = pDoc->GetDeepestSelectedSymbol(false);
    return p ? p : pDoc;
}

bool CanArrange(CBrivoObj* p, bool bForward)
{
    return p && !p->AreChildrenReadonly() && !p->IsButton() && p->HasSelection() &&
           (bForward ? p->CanMoveSelectionForward() : p->CanMoveSelectionBackward());
}

// The point that a code names on the symbol's bounds lies within half a twip of the given point.
bool IsAtCode(CSymbolObj* p, int nCode, const CDoublePoint& pt)
{
    const CDoublePoint at = p->GetAnchorPointOfRect(nCode, p->GetBounds(0, true, false));
    return std::fabs(at.x - pt.x) <= 0.5 && std::fabs(at.y - pt.y) <= 0.5;
}
} // namespace

void CBrivoDoc::HandleArrangeCommand(int nId, bool bRun, SCommandUi& ui)
{
    CDocObj* pDoc = GetDocObj();
    const int nReferenceCode = CodeOf(kReferencePointIds, nId);
    const int nRotationCode = CodeOf(kRotationPointIds, nId);
    if (nId >= kBringForward && nId <= kSendToBack)
    {
        CBrivoObj* p = ArrangeTarget(pDoc);
        ui.bKnown = true;
        ui.bEnabled = CanArrange(p, nId == kBringForward || nId == kBringToFront);
        if (!bRun || !ui.bEnabled)
        {
            return;
        }
        CDocUpdateScope scope(pDoc);
        static const unsigned kDescriptions[] = {IDS_UNDO_SEND_FORWARD, IDS_UNDO_SEND_TO_FRONT,
                                                 IDS_UNDO_SEND_BACKWARD, IDS_UNDO_SEND_TO_BACK};
        p->AnnounceChange(LoadResString(kDescriptions[nId - kBringForward]), false, 0);
        switch (nId)
        {
        case kBringForward:
            p->MoveSelectionForward(1);
            break;
        case kBringToFront:
            p->MoveSelectionToFront();
            break;
        case kSendBackward:
            p->MoveSelectionBackward(1);
            break;
        default:
            p->MoveSelectionToBack();
            break;
        }
        return;
    }
    if ((nId >= kAlignToFirst && nId <= kAlignToLast) || nId == kAlignByResizing || nId == kAlignByScaling)
    {
        CBrivoObj* pCurrent = pDoc->GetCurrentSymbol();
        ui.bKnown = true;
        ui.bEnabled = pDoc->GetFirstSelectedChild() && pDoc->CanChangeSelection() && pCurrent &&
                      !pCurrent->IsScene() && doccommands::IsCurrentSymbolEditable(pDoc) &&
                      !pDoc->IsDirectEditing();
        ui.bChecked = nId == kAlignByResizing  ? CDocObj::GetAlignBy() == 1
                      : nId == kAlignByScaling ? CDocObj::GetAlignBy() == 0
                                               : CDocObj::GetAlignTo() == nId - kAlignToFirst;
        if (bRun && ui.bEnabled)
        {
            CDocUpdateScope scope(pDoc);
            if (nId == kAlignByResizing || nId == kAlignByScaling)
            {
                CDocObj::SetAlignBy(nId == kAlignByResizing ? 1 : 0);
            }
            else
            {
                CDocObj::SetAlignTo(nId - kAlignToFirst);
            }
        }
        return;
    }
    if (nId >= kAlignFirst && nId <= kAlignLast)
    {
        ui.bKnown = true;
        ui.bEnabled = pDoc->CanChangeSelection() && pDoc->CanAlign(nId);
        if (bRun && ui.bEnabled)
        {
            CDocUpdateScope scope(pDoc);
            pDoc->SetAlign(nId);
            // The group that transforms the selection as one was built around the old places: it is
            // built afresh, so the handles frame where the objects now are.
            GroupTransformState::Get().EndGroupTransform(false);
        }
        return;
    }
    if (nReferenceCode == 0 && nRotationCode == 0)
    {
        return;
    }
    ui.bKnown = true;
    ui.bEnabled = pDoc->CanChangeSelection();
    CSymbolObj* pCurrent = AsSymbol(pDoc->GetCurrentSymbol());
    if (pCurrent && !pCurrent->ArePropertiesLocked())
    {
        ui.bChecked = nReferenceCode ? IsAtCode(pCurrent, nReferenceCode, pCurrent->GetReferenceAnchorPoint())
                                     : IsAtCode(pCurrent, nRotationCode, pCurrent->GetTransformOrigin());
    }
    if (!bRun || !ui.bEnabled)
    {
        return;
    }
    CDocUpdateScope scope(pDoc);
    if (nReferenceCode)
    {
        pDoc->SetAlignPoint(true, nReferenceCode);
    }
    else
    {
        pDoc->SetRotationPoint(true, nRotationCode);
    }
}
