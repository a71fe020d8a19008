// The motion-path commands: Convert Last Selected Shape to Motion Path, and those of the effect menus
// (the smoothing at the keyframe that ends each selected effect, and the kind of each selected effect's
// path segment).
#include <vector>

#include "BrivoDocCommands.h"
#include "app/StringIds.h"
#include "document/DocObj.h"
#include "document/commands/MotionPathApply.h"
#include "foundation/StringTable.h"
#include "model/DocUpdateScope.h"
#include "model/EffectObj.h"
#include "model/KeyframeTangents.h"
#include "model/symbol/SymbolLists.h"
#include "model/symbol/SymbolObj.h"

namespace
{
constexpr int kConvertToMotionPath = 33727;

struct SMotionPathCommand
{
    int nId;
    bool bSmoothing; // the smoothing at the keyframe, else the path kind
    int nValue;
    unsigned nUndoPrefix;
};

constexpr SMotionPathCommand kCommands[] = {
    {35016, true, 1, IDS_UNDO_MOTION_PATH_SMOOTH},      {35015, true, 0, IDS_UNDO_MOTION_PATH_CUSP},
    {35009, true, 2, IDS_UNDO_MOTION_PATH_SYMMETRICAL}, {35011, false, 0, IDS_UNDO_MOTION_PATH_LINEAR},
    {35012, false, 1, IDS_UNDO_MOTION_PATH_QUADRATIC},  {35013, false, 2, IDS_UNDO_MOTION_PATH_CUBIC}};

const SMotionPathCommand* FindCommand(int nId)
{
    for (const SMotionPathCommand& c : kCommands)
    {
        if (c.nId == nId)
        {
            return &c;
        }
    }
    return nullptr;
}

// The effect after pEffect in its object's effect list; null for the last.
CEffectObj* NextEffect(CSymbolObj& object, const CEffectObj* pEffect)
{
    CObjectList& list = object.GetEffectList().GetChildren();
    for (POSITION pos = list.GetHeadPosition(); pos;)
    {
        if (list.GetNext(pos) == pEffect)
        {
            return pos ? DynamicDowncast<CEffectObj>(list.GetAt(pos)) : nullptr;
        }
    }
    return nullptr;
}

// The smoothing a keyframe shows: the last effect of a path joins nothing, so it reads as a cusp,
// unless the motion-path tool holds the tangent of the segment that comes next.
int SmoothingOf(CSymbolObj& object, const CEffectObj* pEffect, const CDoublePoint* pPending)
{
    return NextEffect(object, pEffect) || pPending ? pEffect->GetSmoothing() : 0;
}

int ValueOf(const SMotionPathCommand& c, CSymbolObj& object, const CEffectObj* pEffect,
            const CDoublePoint* pPending)
{
    return c.bSmoothing ? SmoothingOf(object, pEffect, pPending) : pEffect->GetKeyCount();
}

// The smoothing at the keyframe that ends the effect. At the end of the path the pending tangent of
// the motion-path tool stands for the next segment's start; without it the keyframe is a cusp.
void SetSmoothing(CSymbolObj& object, CEffectObj& effect, int nMode, CDoublePoint* pPending)
{
    CEffectObj* pNext = NextEffect(object, &effect);
    if (pNext || !pPending || nMode <= 0)
    {
        effect.SetSmoothAtKeyframe(nMode, pNext);
        return;
    }
    effect.SetMotionPathKind(2);
    CDoublePoint arriving = effect.GetLastKeyPoint();
    AlignKeyframeTangents(nMode, arriving, *pPending);
    effect.SetLastKeyPoint(arriving);
    *pPending = pPending->Rounded();
    effect.SetSmoothing(nMode);
}

// The selected effects of the object, in selection order.
std::vector<CEffectObj*> SelectedEffects(CSymbolObj& object)
{
    std::vector<CEffectObj*> a;
    std::vector<CBrivoObj*> aSelected;
    object.GetEffectList().CollectSelectedChildren(aSelected);
    for (CBrivoObj* p : aSelected)
    {
        if (auto* pEffect = DynamicDowncast<CEffectObj>(p))
        {
            a.push_back(pEffect);
        }
    }
    return a;
}
} // namespace

namespace doccommands
{
void HandleMotionPathCommand(CBrivoDoc& doc, int nId, bool bRun, CBrivoDoc::SCommandUi& ui)
{
    if (nId == kConvertToMotionPath)
    {
        ui.bKnown = true;
        CDocObj* pDoc = doc.GetDocObj();
        ui.bEnabled = pDoc && doccmd::CanAddMotionPath(*pDoc);
        if (!bRun || !ui.bEnabled)
        {
            return;
        }
        BeginPanelLock(doc);
        {
            CDocUpdateScope scope(pDoc);
            if (doccmd::AddMotionPath(*pDoc))
            {
                doc.SetModifiedFlag(true);
            }
        }
        EndPanelLock(doc);
        return;
    }
    const SMotionPathCommand* pCommand = FindCommand(nId);
    if (!pCommand)
    {
        return;
    }
    ui.bKnown = true;
    CDocObj* pDoc = doc.GetDocObj();
    CSymbolObj* pObject = AsSymbol(pDoc->GetCurrentSymbol());
    CEffectObj* pCurrent = pObject ? pObject->GetFirstSelectedEffect() : nullptr;
    CDoublePoint* pPending = pCurrent ? DocumentFrame().PendingMotionTangent(&doc, pObject) : nullptr;
    if (pPending && pPending->IsNearZero())
    {
        pPending = nullptr;
    }
    ui.bEnabled = pCurrent != nullptr;
    ui.bChecked = pCurrent && ValueOf(*pCommand, *pObject, pCurrent, pPending) == pCommand->nValue;
    if (!bRun || !ui.bEnabled)
    {
        return;
    }
    // Only the effects whose value differs change; when none does, nothing is recorded.
    std::vector<CEffectObj*> aChanging;
    for (CEffectObj* pEffect : SelectedEffects(*pObject))
    {
        if (ValueOf(*pCommand, *pObject, pEffect, pPending) != pCommand->nValue)
        {
            aChanging.push_back(pEffect);
        }
    }
    if (aChanging.empty())
    {
        return;
    }
    CDocUpdateScope scope(pDoc);
    pObject->AnnounceChange(LoadResString(pCommand->nUndoPrefix) + pObject->GetName(), false, 0);
    // Paths of older movies take explicit controls first, so that the change starts from their shape.
    pObject->UpgradeMotionPaths();
    for (CEffectObj* pEffect : aChanging)
    {
        pEffect->Invalidate();
        if (pCommand->bSmoothing)
        {
            SetSmoothing(*pObject, *pEffect, pCommand->nValue, pPending);
        }
        else
        {
            pEffect->SetMotionPathKind(pCommand->nValue);
        }
        pEffect->Invalidate();
    }
    // The place kept for the last frame asked for lay on the old path.
    pObject->InvalidateCachedFrame();
    doc.SetModifiedFlag(true);
}
} // namespace doccommands
