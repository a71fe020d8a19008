// Merging scenes and splitting them, deleting the selection, and removing the authoring data of
// components from the selected objects.
#include <vector>

#include "document/DocObj.h"
#include "document/commands/EventDeletion.h"
#include "document/commands/StringIds.h"
#include "foundation/MessageService.h"
#include "foundation/StringTable.h"
#include "foundation/SwitchableMessage.h"
#include "model/EventObj.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SceneObj.h"
#include "script/statements/StringIds.h"
#include "shapes/object/GraphicObj.h"

namespace
{
const QString kMergeScenes = QStringLiteral("Merge scenes");
const QString kSplitIntoScenes = QStringLiteral("Split into scenes");
const QString kDeleteScene = QStringLiteral("Delete scene");
const QString kDeleteWithin = QStringLiteral("Delete within ");
const QString kRemoveAuthoringWithin = QStringLiteral("Remove Authoring within ");
const QString kRemoveAuthoring = QStringLiteral("Remove Authoring ");

// The selected scenes in scene order when the scenes themselves are the selection (the movie is
// its own deepest selection) and the movie may be changed; empty otherwise.
std::vector<CSceneObj*> SelectedScenes(CDocObj* pDoc, bool bRespectLocks)
{
    std::vector<CSceneObj*> a;
    if (pDoc->FollowSelection(false, false) != pDoc || (bRespectLocks && pDoc->AreChildrenReadonly()))
    {
        return a;
    }
    for (POSITION p = pDoc->GetChildren().GetHeadPosition(); p;)
    {
        CBrivoObj* pChild = pDoc->GetChildren().GetNext(p);
        if (pDoc->IsChildSelected(pChild))
        {
            if (CSceneObj* s = DynamicDowncast<CSceneObj>(pChild))
            {
                a.push_back(s);
            }
        }
    }
    return a;
}

// A selected scene that the split may change.
bool IsUsable(const CSceneObj* s, bool bRespectLocks)
{
    return !(bRespectLocks && s->ArePropertiesLocked());
}
} // namespace

// ---- Merge and split ----

bool CDocObj::CanMergeScenes(bool bRespectLocks)
{
    const std::vector<CSceneObj*> a = SelectedScenes(this, bRespectLocks);
    if (a.size() < 2)
    {
        return false;
    }
    int nPrevious = -1;
    for (CSceneObj* s : a)
    {
        const int n = GetChildIndex(FindChildPosition(s));
        if (s->IsSymbolEditor() || s->IsBackground() != a.front()->IsBackground() ||
            (nPrevious >= 0 && n != nPrevious + 1))
        {
            return false;
        }
        nPrevious = n;
    }
    return true;
}

void CDocObj::MergeScenes(bool bAnnounce, bool bRespectLocks)
{
    const std::vector<CSceneObj*> a = SelectedScenes(this, bRespectLocks);
    if (a.size() < 2)
    {
        return;
    }
    if (bAnnounce)
    {
        AnnounceChange(kMergeScenes, false, 0);
    }
    CSceneObj* pFirst = a.front();
    int b = pFirst->GetFrameCount() - pFirst->GetOverlap();
    for (size_t i = 1; i < a.size(); ++i)
    {
        CSceneObj* s = a[i];
        // Its length before its objects move over decides where the next one starts.
        const int nLength = s->GetFrameCount() - s->GetOverlap();
        pFirst->AppendScene(s, b);
        DeleteChildAt(FindChildPosition(s));
        b += nLength;
    }
    SelectOnlyChild(pFirst);
}

bool CDocObj::CanSplitIntoScenes(bool bRespectLocks)
{
    const std::vector<CSceneObj*> a = SelectedScenes(this, bRespectLocks);
    bool bAny = false;
    for (CSceneObj* s : a)
    {
        if (!IsUsable(s, bRespectLocks))
        {
            continue;
        }
        if (s->IsSymbolEditor() || s->IsBackground())
        {
            return false;
        }
        bAny = true;
    }
    return bAny;
}

void CDocObj::SplitIntoScenes(bool bAnnounce, bool bRespectLocks)
{
    const std::vector<CSceneObj*> a = SelectedScenes(this, bRespectLocks);
    if (a.empty())
    {
        return;
    }
    if (bAnnounce)
    {
        AnnounceChange(kSplitIntoScenes, false, 0);
    }
    QString strReport;
    for (CSceneObj* s : a)
    {
        if (!IsUsable(s, bRespectLocks) || s->IsBackground())
        {
            continue;
        }
        const QString strName = s->GetName();
        const int n = s->SplitIntoSmallerScenes(false);
        strReport += n < 2 ? FormatResString(IDS_CANNOT_SPLIT_SCENE, {strName})
                           : FormatResString(IDS_SCENE_SPLIT_INTO, {strName, QString::number(n)});
        strReport += QLatin1Char('\n');
    }
    if (!strReport.isEmpty())
    {
        BzMessageBox(strReport, MB_OK | MB_ICONINFORMATION);
    }
}

// ---- Delete ----

namespace
{
// The node whose selected children Delete removes: the deepest selection below the movie, null when
// it has nothing selected or is a button (its states are not deleted one by one).
CBrivoObj* DeleteTarget(CDocObj* pDoc)
{
    CBrivoObj* s = pDoc->FollowSelection(false, true);
    if (!s || !s->HasSelection() || !s->GetFirstSelectedChild() || s->IsButton())
    {
        return nullptr;
    }
    return s;
}
} // namespace

bool CDocObj::CanDeleteSelection()
{
    return DeleteTarget(this) != nullptr;
}

void CDocObj::DeleteSelection(bool bAnnounce)
{
    CBrivoObj* s = DeleteTarget(this);
    if (!s)
    {
        return;
    }
    if (s == this)
    {
        if (bAnnounce)
        {
            if (BzMessageBox(IDS_DELETE_SCENES_ASK, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
            {
                return;
            }
            AnnounceChange(kDeleteScene, false, 0);
        }
        DeleteSelectedChildren();
        if (!HasChildren())
        {
            ResetScenes();
        }
        return;
    }
    // An event's script goes with it: the user confirms, unless that question was switched off.
    CBrivoObj* pFirst = s->GetFirstSelectedChild();
    const auto* pEvent = DynamicDowncast<CEventObj>(pFirst);
    if (pEvent && !ConfirmEventDeletion(*pEvent))
    {
        return;
    }
    CSymbolObj* pEventSymbol = pEvent ? AsSymbol(s->FindSymbolAncestor()) : nullptr;
    if (bAnnounce)
    {
        s->AnnounceChange(kDeleteWithin + s->GetInstanceName(), false, 0);
    }
    const bool bObjects = pFirst->IsSymbol();
    if (pEventSymbol && s == &pEventSymbol->GetEventList())
    {
        // The events' texts leave the script with them.
        pEventSymbol->DeleteSelectedEvents();
    }
    else
    {
        s->DeleteSelectedChildren();
    }
    if (CBrivoObj* pSymbol = s->FindSymbolAncestor())
    {
        pSymbol->Invalidate();
        if (!bObjects)
        {
            pSymbol->BumpContainerRevision();
        }
    }
}

bool ConfirmEventDeletion(const CEventObj& event)
{
    return !IsSwitchableMessageOn(IDS_CONFIRM_EVENT_DELETE_TITLE) ||
           BzSwitchableMessageBox(IDS_CONFIRM_EVENT_DELETE_TITLE,
                                  FormatResString(IDS_CONFIRM_EVENT_DELETE, {event.GetHeaderText()}),
                                  MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
}

// ---- Remove authoring ----

namespace
{
CSymbolObj* AuthoringContainer(CDocObj* pDoc, bool bRespectLocks)
{
    CBrivoObj* pFirst = pDoc->GetFirstSelectedChild();
    CSymbolObj* c = pFirst ? AsSymbol(pFirst->GetDeepestSelectedSymbol(false)) : nullptr;
    if (!c || (bRespectLocks && c->AreChildrenReadonly()) || !c->HasSelection())
    {
        return nullptr;
    }
    return c;
}

std::vector<CBrivoObj*> UsableSelection(CSymbolObj* c, bool bRespectLocks)
{
    std::vector<CBrivoObj*> a;
    for (POSITION p = c->GetSelection().GetHeadPosition(); p;)
    {
        const POSITION entry = p;
        c->GetSelection().GetNext(p);
        CBrivoObj* o = c->GetSelectedChildSymbol(entry);
        if (o && !(bRespectLocks && o->ArePropertiesLocked()))
        {
            a.push_back(o);
        }
    }
    return a;
}

bool IsAutoShape(CBrivoObj* o)
{
    const auto* g = DynamicDowncast<CGraphicObj>(o);
    return g && g->IsAutoShape();
}
} // namespace

bool CDocObj::CanRemoveAuthoring(bool bRespectLocks)
{
    CSymbolObj* c = AuthoringContainer(this, bRespectLocks);
    if (!c)
    {
        return false;
    }
    for (CBrivoObj* o : UsableSelection(c, bRespectLocks))
    {
        if (o->HasComponentDefinition() || IsAutoShape(o))
        {
            return true;
        }
    }
    return false;
}

void CDocObj::RemoveAuthoring(bool bRespectLocks)
{
    CSymbolObj* c = AuthoringContainer(this, bRespectLocks);
    if (!c)
    {
        return;
    }
    const std::vector<CBrivoObj*> a = UsableSelection(c, bRespectLocks);
    if (a.empty())
    {
        return;
    }
    if (c->HasMultipleSelection())
    {
        c->AnnounceChange(kRemoveAuthoringWithin + c->GetInstanceName(), false, 0);
    }
    else
    {
        a.front()->AnnounceChange(kRemoveAuthoring + c->GetInstanceName(), false, 0);
    }
    for (CBrivoObj* o : a)
    {
        o->ResetComponentDefinition();
        o->Invalidate();
    }
}
