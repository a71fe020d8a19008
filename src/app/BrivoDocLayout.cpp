// Modify > Editing: hiding, locking and outlining objects in the layout while the movie is edited,
// and showing all states of buttons. Only Hide All Except and Lock All Except record undo steps;
// the other switches are editing aids.
#include <functional>
#include <vector>

#include "BrivoDoc.h"
#include "BrivoDocCommands.h"
#include "document/DocObj.h"
#include "document/commands/StringIds.h"
#include "foundation/StringTable.h"
#include "model/DocUpdateScope.h"
#include "model/ModelServices.h"
#include "model/button/ButtonObj.h"
#include "model/symbol/SymbolObj.h"

namespace
{
enum : int
{
    kShowHidden = 33071,
    kShowHidden2 = 33436,
    kHide = 33055,
    kHide2 = 33437,
    kToggleHide = 33470,
    kUnlock = 33075,
    kUnlock2 = 33439,
    kLock = 33058,
    kLock2 = 33440,
    kToggleLock = 33469,
    kOutlinesOnly = 33427,
    kShowAllStates = 33072,
    kShowAllStates2 = 33438,
    kHideAllExcept = 33056,
    kLockAllExcept = 33059
};

struct SFlag
{
    bool (CSymbolObj::*pfnGet)() const;
    void (CSymbolObj::*pfnSet)(bool);
};

// The selected objects with drawable content of the deepest selected symbol.
std::vector<CSymbolObj*> DrawableSelection(CSymbolObj* pContainer)
{
    std::vector<CSymbolObj*> a;
    if (!pContainer)
    {
        return a;
    }
    std::vector<CBrivoObj*> aSelected;
    pContainer->CollectSelectedChildren(aSelected);
    for (CBrivoObj* p : aSelected)
    {
        CSymbolObj* s = AsSymbol(p);
        if (s && s->HasDrawableContent())
        {
            a.push_back(s);
        }
    }
    return a;
}

// After a flag changed: the stage redraws the object and the trees' rows show the new flags.
void ShowFlagChange(CBrivoObj* p)
{
    p->Invalidate();
    OutlineTrees().UpdateObjectInAllTrees(p);
}

// The button a selected object belongs to: itself or the button above it.
CButtonObj* ButtonOf(CBrivoObj* p)
{
    for (; p; p = p->GetParent())
    {
        if (auto* b = dynamic_cast<CButtonObj*>(p))
        {
            return b;
        }
    }
    return nullptr;
}
} // namespace

void CBrivoDoc::HandleLayoutCommand(int nId, bool bRun, SCommandUi& ui)
{
    CDocObj* pDoc = GetDocObj();
    CSymbolObj* pContainer = doccommands::DeepestSelectedSymbol(pDoc);
    const bool bEditable = doccommands::IsCurrentSymbolEditable(pDoc);
    const SFlag hide{&CSymbolObj::GetHideInLayout, &CSymbolObj::SetHideInLayout};
    const SFlag lock{&CSymbolObj::GetLockInLayout, &CSymbolObj::SetLockInLayout};
    const std::vector<CSymbolObj*> aDrawable =
        bEditable ? DrawableSelection(pContainer) : std::vector<CSymbolObj*>();
    auto anyWith = [&](const SFlag& f, bool bValue)
    {
        for (CSymbolObj* p : aDrawable)
        {
            if ((p->*f.pfnGet)() == bValue)
            {
                return true;
            }
        }
        return false;
    };
    // Every selected object whose flag is the old value takes the new one.
    auto setAll = [&](const SFlag& f, bool bFrom)
    {
        for (CSymbolObj* p : aDrawable)
        {
            if ((p->*f.pfnGet)() == bFrom)
            {
                (p->*f.pfnSet)(!bFrom);
                ShowFlagChange(p);
            }
        }
    };
    // Hide All Except, Lock All Except: one undo step at the first child with drawable content.
    auto allExcept = [&](const SFlag& f, unsigned nDescriptionId)
    {
        bool bAnnounced = false;
        for (POSITION pos = pContainer->GetChildren().GetHeadPosition(); pos;)
        {
            CSymbolObj* p = AsSymbol(pContainer->GetChildren().GetNext(pos));
            if (!p || !p->HasDrawableContent())
            {
                continue;
            }
            if (!bAnnounced)
            {
                pContainer->AnnounceChange(LoadResString(nDescriptionId) + pContainer->GetInstanceName(),
                                           false, 0);
                bAnnounced = true;
            }
            const bool bOn = !pContainer->IsChildSelected(p);
            if ((p->*f.pfnGet)() != bOn)
            {
                (p->*f.pfnSet)(bOn);
                OutlineTrees().UpdateObjectInAllTrees(p);
            }
        }
        pContainer->Invalidate();
    };

    std::function<void()> fnRun;
    switch (nId)
    {
    case kShowHidden:
    case kShowHidden2:
        ui.bEnabled = anyWith(hide, true);
        fnRun = [&] { setAll(hide, true); };
        break;
    case kHide:
    case kHide2:
        ui.bEnabled = anyWith(hide, false);
        fnRun = [&] { setAll(hide, false); };
        break;
    case kToggleHide:
        ui.bEnabled = !aDrawable.empty();
        ui.bChecked = anyWith(hide, true);
        fnRun = [&, bAny = anyWith(hide, true)] { setAll(hide, bAny); };
        break;
    case kUnlock:
    case kUnlock2:
        ui.bEnabled = anyWith(lock, true);
        fnRun = [&] { setAll(lock, true); };
        break;
    case kLock:
    case kLock2:
        ui.bEnabled = anyWith(lock, false);
        fnRun = [&] { setAll(lock, false); };
        break;
    case kToggleLock:
        ui.bEnabled = !aDrawable.empty();
        ui.bChecked = anyWith(lock, true);
        fnRun = [&, bAny = anyWith(lock, true)] { setAll(lock, bAny); };
        break;
    case kOutlinesOnly:
    {
        const SFlag outline{&CSymbolObj::GetOutlinesOnly, &CSymbolObj::SetOutlinesOnly};
        ui.bEnabled = !aDrawable.empty();
        ui.bChecked = ui.bEnabled && !anyWith(outline, false);
        fnRun = [&, bAll = ui.bChecked]
        {
            for (CSymbolObj* p : aDrawable)
            {
                p->SetOutlinesOnly(!bAll);
                ShowFlagChange(p);
            }
        };
        break;
    }
    case kShowAllStates:
    case kShowAllStates2:
    {
        std::vector<CButtonObj*> aButtons;
        std::vector<CBrivoObj*> aSelected;
        if (pContainer && bEditable)
        {
            pContainer->CollectSelectedChildren(aSelected);
        }
        bool bAll = true;
        for (CBrivoObj* p : aSelected)
        {
            if (CButtonObj* b = ButtonOf(p))
            {
                aButtons.push_back(b);
                bAll = bAll && b->GetShowAllStates();
            }
        }
        ui.bEnabled = !aButtons.empty();
        ui.bChecked = ui.bEnabled && bAll;
        fnRun = [aButtons, bAll]
        {
            for (CButtonObj* b : aButtons)
            {
                b->SetShowAllStates(!bAll);
                ShowFlagChange(b);
            }
        };
        break;
    }
    case kHideAllExcept:
    case kLockAllExcept:
        ui.bEnabled = bEditable && pContainer && pContainer->HasSelection();
        fnRun = [&, nId]
        {
            nId == kHideAllExcept ? allExcept(hide, IDS_UNDO_HIDE_ALL_EXCEPT)
                                  : allExcept(lock, IDS_UNDO_LOCK_ALL_EXCEPT);
        };
        break;
    default:
        return;
    }
    ui.bKnown = true;
    if (bRun && ui.bEnabled)
    {
        CDocUpdateScope scope(pDoc);
        fnRun();
    }
}
