// The document's scene, frame and insert commands (Insert menu, Modify > Scenes) and the id ranges
// through which the Insert menus add effects, script statements and events to the selection.
#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "document/commands/StringIds.h"
#include "foundation/CachedOptions.h"
#include "foundation/MessageService.h"
#include "media/ExternalObj.h"
#include "model/DocUpdateScope.h"
#include "model/EffectObj.h"
#include "model/symbol/SymbolObj.h"

namespace
{
enum : unsigned
{
    ID_INSERT_SCENE = 33207,
    ID_INSERT_BUTTON = 33193,
    ID_INSERT_MOVIE_CLIP = 33209,
    ID_INSERT_EXTERNAL_MEDIA = 33198,
    ID_INSERT_FRAME = 33199,
    ID_INSERT_SECOND = 33208,
    ID_DELETE_FRAME = 33039,
    ID_DELETE_SECOND = 33040,
    ID_INSERT_KEYFRAME = 33201,
    ID_SPLIT_SCENE = 33296,
    ID_MERGE_SCENES = 33217,
    ID_PRESET_EFFECTS = 35042
};

const QString kInsertScene = QStringLiteral("Insert Scene");

bool InRange(unsigned n, unsigned a, unsigned b)
{
    return n >= a && n <= b;
}

bool IsEffectId(unsigned n)
{
    return InRange(n, 35000, 35099) || InRange(n, 38000, 39999);
}

bool IsStatementId(unsigned n)
{
    return InRange(n, 35100, 35199);
}

bool IsEventId(unsigned n)
{
    return InRange(n, 35300, 35399) || InRange(n, 35400, 35499) || InRange(n, 35600, 35699);
}

} // namespace

bool CBrivoDoc::CanEditCurrentContainer()
{
    CBrivoObj* pFirst = GetDocObj()->GetFirstSelectedChild();
    CBrivoObj* pEditable = pFirst ? pFirst->GetEditableSymbol() : nullptr;
    return pEditable && !pEditable->AreChildrenReadonly();
}

bool CBrivoDoc::UpdateTimelineCommand(unsigned nId, SDocCommandState& state)
{
    CDocObj* pDoc = GetDocObj();
    state = SDocCommandState();
    switch (nId)
    {
    case ID_INSERT_SCENE:
        state.bEnabled = !pDoc->IsDirectEditing() && pDoc->HasChildren();
        return true;
    case ID_INSERT_BUTTON:
        state.bEnabled = CanEditCurrentContainer() && pDoc->CanInsertButton();
        return true;
    case ID_INSERT_MOVIE_CLIP:
    case ID_INSERT_EXTERNAL_MEDIA:
        state.bEnabled = CanEditCurrentContainer();
        return true;
    case ID_INSERT_FRAME:
    case ID_INSERT_SECOND:
        state.bEnabled = pDoc->CanInsertFrames();
        return true;
    case ID_DELETE_FRAME:
    case ID_DELETE_SECOND:
        state.bEnabled = pDoc->CanDeleteFrames();
        return true;
    case ID_INSERT_KEYFRAME:
        state.bEnabled = pDoc->CanInsertKeyframe();
        return true;
    case ID_SPLIT_SCENE:
        state.bEnabled = pDoc->CanSplitIntoScenes(true);
        return true;
    case ID_MERGE_SCENES:
        state.bEnabled = pDoc->CanMergeScenes(true);
        return true;
    default:
        break;
    }
    if (IsEffectId(nId))
    {
        // The placeholder of the preset effects stays enabled: the tree replaces it when it opens.
        state.bEnabled = nId == ID_PRESET_EFFECTS || pDoc->CanAddEffect(int(nId));
        return true;
    }
    if (IsStatementId(nId))
    {
        state.bEnabled = pDoc->CanAddAction(int(nId));
        return true;
    }
    if (IsEventId(nId))
    {
        state.bEnabled = pDoc->CanAddEvent(int(nId));
        return true;
    }
    return false;
}

bool CBrivoDoc::OnTimelineCommand(unsigned nId)
{
    SDocCommandState state;
    if (!UpdateTimelineCommand(nId, state))
    {
        return false;
    }
    CDocObj* pDoc = GetDocObj();
    CDocUpdateScope scope(pDoc);
    switch (nId)
    {
    case ID_INSERT_SCENE:
        if (state.bEnabled)
        {
            pDoc->AnnounceChange(kInsertScene, false, 0);
            pDoc->AddNewScene();
            FinishInsert(true);
        }
        return true;
    case ID_INSERT_BUTTON:
        if (!pDoc->InsertButton(false))
        {
            BzMessageBox(IDS_BUTTON_INSIDE_BUTTON, MB_OK | MB_ICONERROR);
            return true;
        }
        FinishInsert(false);
        return true;
    case ID_INSERT_MOVIE_CLIP:
        if (pDoc->InsertSprite(false))
        {
            FinishInsert(true);
        }
        return true;
    case ID_INSERT_EXTERNAL_MEDIA:
        if (CSymbolObj* pContainer = pDoc->GetInsertTarget())
        {
            pContainer->InsertObject(new CExternalObj(pContainer), false);
            FinishInsert(true);
        }
        return true;
    case ID_INSERT_FRAME:
        pDoc->InsertFrames(-1);
        return true;
    case ID_INSERT_SECOND:
        pDoc->InsertSecond();
        return true;
    case ID_DELETE_FRAME:
        pDoc->DeleteFrames(-1);
        return true;
    case ID_DELETE_SECOND:
        pDoc->DeleteSecond();
        return true;
    case ID_INSERT_KEYFRAME:
        pDoc->InsertKeyframe(true);
        ShowCurrentEffectSettings();
        return true;
    case ID_SPLIT_SCENE:
        pDoc->SplitIntoScenes(true, true);
        ShowPropertiesPanel(false, false);
        return true;
    case ID_MERGE_SCENES:
        pDoc->MergeScenes(true, true);
        ShowPropertiesPanel(false, false);
        return true;
    default:
        break;
    }
    if (IsEffectId(nId))
    {
        if (nId != ID_PRESET_EFFECTS)
        {
            pDoc->AddEffect(true, int(nId), 2);
        }
    }
    else if (IsStatementId(nId))
    {
        // A statement with settings to fill in brings the Script panel up, where its page opens.
        if (pDoc->AddAction(true, int(nId)))
        {
            DocumentFrame().ShowScriptPanel(this);
        }
    }
    else
    {
        pDoc->AddEvent(true, int(nId));
    }
    return true;
}

void CBrivoDoc::FinishInsert(bool bShowProperties)
{
    // The new object's properties come forward (the keyboard stays where it is), and drawing
    // tools give way to the default tool.
    if (bShowProperties)
    {
        ShowPropertiesPanel(true, false);
    }
    DocumentFrame().SelectDefaultTool(this);
}

void CBrivoDoc::ShowCurrentEffectSettings()
{
    // "Show dialog when inserting effect" also opens the effect a new keyframe leaves selected.
    CSymbolObj* pObject = AsSymbol(GetDocObj()->GetCurrentSymbol());
    CEffectObj* pCurrent = pObject ? pObject->GetFirstSelectedEffect() : nullptr;
    if (pCurrent && GetOption(OPT_SHOW_EFFECT_SETTINGS) != 0)
    {
        ShowEffectSettingsFor(pCurrent);
    }
}
