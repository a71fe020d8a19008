// The check-mark options of the current button, movie clip or scene (context menus), Remove
// Authoring, and the delete and selection commands of the Edit and context menus.
#include "app/BrivoDoc.h"
#include "app/EditClipboard.h"
#include "document/DocObj.h"
#include "model/DocUpdateScope.h"
#include "model/button/ButtonObj.h"
#include "model/timeline/SceneObj.h"
#include "model/timeline/SpriteObj.h"

namespace
{
enum : unsigned
{
    ID_BUTTON_SEPARATE_OVER = 33024,
    ID_BUTTON_SEPARATE_DOWN = 33022,
    ID_BUTTON_SEPARATE_HIT = 33023,
    ID_BUTTON_BOUNDING_BOX_HIT = 33585,
    ID_TRACK_AS_MENU = 33073,
    ID_CLIP_STOP_AT_END = 33301,
    ID_CLIP_MASKED = 33300,
    ID_SCENE_STOP_AT_END = 33292,
    ID_SCENE_LABEL = 33291,
    ID_SCENE_BACKGROUND = 33287,
    ID_REMOVE_AUTHORING = 33743,
    ID_EDIT_DELETE = 57632,
    ID_OBJECT_DELETE = 33692,
    ID_EFFECT_DELETE = 33699,
    ID_EVENT_DELETE = 33689,
    ID_SELECT_ALL = 57642,
    ID_DESELECT_ALL = 33051
};

// The current symbol as the class a command needs, when it may be changed.
template <typename T>
T* CurrentAs(CDocObj* pDoc)
{
    CBrivoObj* p = pDoc->GetCurrentSymbol();
    T* t = p ? DynamicDowncast<T>(p) : nullptr;
    return t && !t->ArePropertiesLocked() ? t : nullptr;
}

// One check-mark option: its object, whether it may change, whether it is on, and how it is inverted.
bool UpdateOption(CDocObj* pDoc, bool bEditable, unsigned nId, bool& bEnabled, bool& bChecked, bool bInvert)
{
    bEnabled = bChecked = false;
    switch (nId)
    {
    case ID_BUTTON_SEPARATE_OVER:
    case ID_BUTTON_SEPARATE_DOWN:
    case ID_BUTTON_SEPARATE_HIT:
    {
        CButtonObj* p = CurrentAs<CButtonObj>(pDoc);
        if (!bEditable || !p)
        {
            return true;
        }
        // A state of its own is a child of the button, kept when its children are read-only.
        bEnabled = !p->AreChildrenReadonly();
        const bool bAuto = nId == ID_BUTTON_SEPARATE_OVER   ? p->GetAutoOverState()
                           : nId == ID_BUTTON_SEPARATE_DOWN ? p->GetAutoDownState()
                                                            : p->GetAutoHitState();
        bChecked = !bAuto;
        if (bInvert && bEnabled)
        {
            p->Invalidate();
            if (nId == ID_BUTTON_SEPARATE_OVER)
            {
                p->SetAutoOverState(!bAuto);
            }
            else if (nId == ID_BUTTON_SEPARATE_DOWN)
            {
                p->SetAutoDownState(!bAuto);
            }
            else
            {
                p->SetAutoHitState(!bAuto);
            }
            p->Invalidate();
        }
        return true;
    }
    case ID_BUTTON_BOUNDING_BOX_HIT:
    {
        auto* p = DynamicDowncast<CButtonObj>(pDoc->GetCurrentSymbol());
        if (!bEditable || !p)
        {
            return true;
        }
        bEnabled = p->GetAutoHitState();
        bChecked = p->GetUseBoundingBox();
        if (bInvert && bEnabled && !p->ArePropertiesLocked())
        {
            p->Invalidate();
            p->SetUseBoundingBox(!bChecked);
            p->Invalidate();
        }
        return true;
    }
    case ID_TRACK_AS_MENU:
    {
        CSymbolObj* p = CurrentAs<CSymbolObj>(pDoc);
        if (!bEditable || !p || p->HasLibraryItemName() || !(p->IsButton() || p->IsSprite()))
        {
            return true;
        }
        bEnabled = true;
        bChecked = p->GetTrackAsMenu();
        if (bInvert)
        {
            p->SetTrackAsMenu(!bChecked);
        }
        return true;
    }
    case ID_CLIP_STOP_AT_END:
    case ID_CLIP_MASKED:
    {
        CSpriteObj* p = CurrentAs<CSpriteObj>(pDoc);
        if (!bEditable || !p || p->HasLibraryItemName())
        {
            return true;
        }
        // Masked needs a bottom object that can clip the clip's content.
        bEnabled = nId != ID_CLIP_MASKED || p->CanMask();
        bChecked = nId == ID_CLIP_MASKED ? p->IsMasked() : p->IsStopAtEnd();
        if (!bEnabled)
        {
            return true;
        }
        if (bInvert && nId == ID_CLIP_MASKED)
        {
            p->Invalidate();
            p->SetMasked(!bChecked);
            p->Invalidate();
        }
        else if (bInvert)
        {
            p->SetStopAtEnd(!bChecked);
        }
        return true;
    }
    case ID_SCENE_STOP_AT_END:
    case ID_SCENE_LABEL:
    case ID_SCENE_BACKGROUND:
    {
        CSceneObj* p = CurrentAs<CSceneObj>(pDoc);
        if (!bEditable || !p || p->IsSprite())
        {
            return true;
        }
        bEnabled = true;
        bChecked = nId == ID_SCENE_STOP_AT_END ? p->GetStopAtEndField()
                   : nId == ID_SCENE_LABEL     ? p->GetLabelScene()
                                               : p->IsBackground();
        if (!bInvert)
        {
            return true;
        }
        if (nId == ID_SCENE_STOP_AT_END)
        {
            p->SetStopAtEndField(!bChecked);
        }
        else if (nId == ID_SCENE_LABEL)
        {
            p->SetLabelScene(!bChecked);
        }
        else
        {
            p->SetBackground(!bChecked);
            pDoc->InvalidateDocumentView();
        }
        return true;
    }
    default:
        return false;
    }
}
} // namespace

bool CBrivoDoc::UpdateObjectCommand(unsigned nId, SDocCommandState& state)
{
    CDocObj* pDoc = GetDocObj();
    state = SDocCommandState();
    switch (nId)
    {
    case ID_REMOVE_AUTHORING:
        state.bEnabled = pDoc->CanRemoveAuthoring(true);
        return true;
    case ID_EDIT_DELETE:
    case ID_OBJECT_DELETE: // the object menus' Delete is the Edit menu's
        state.bEnabled = CanDeleteEditSelection(*pDoc);
        return true;
    case ID_EFFECT_DELETE:
    case ID_EVENT_DELETE:
        state.bEnabled = true;
        return true;
    case ID_SELECT_ALL:
        state.bEnabled = pDoc->CanSelectAll();
        return true;
    case ID_DESELECT_ALL:
        state.bEnabled = pDoc->CanDeselectAll();
        return true;
    default:
        return UpdateOption(pDoc, CanEditCurrentContainer(), nId, state.bEnabled, state.bChecked, false);
    }
}

bool CBrivoDoc::OnObjectCommand(unsigned nId)
{
    SDocCommandState state;
    if (!UpdateObjectCommand(nId, state))
    {
        return false;
    }
    CDocObj* pDoc = GetDocObj();
    CDocUpdateScope scope(pDoc);
    switch (nId)
    {
    case ID_REMOVE_AUTHORING:
        pDoc->RemoveAuthoring(true);
        break;
    case ID_EDIT_DELETE:
    case ID_OBJECT_DELETE:
    case ID_EFFECT_DELETE:
    case ID_EVENT_DELETE:
        if (state.bEnabled)
        {
            pDoc->DeleteSelection(true);
        }
        break;
    case ID_SELECT_ALL:
        pDoc->SelectAllCommand(false);
        break;
    case ID_DESELECT_ALL:
        pDoc->DeselectAllCommand();
        break;
    default:
        // The options are stored in the movie without an undo description of their own.
        UpdateOption(pDoc, CanEditCurrentContainer(), nId, state.bEnabled, state.bChecked, state.bEnabled);
        break;
    }
    return true;
}
