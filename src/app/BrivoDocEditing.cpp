// The Edit menu's Properties and the commands that open and close symbols for editing: expand and
// collapse in place, open a movie clip on its own timeline and close it again, and close the symbol
// editor.
#include "BrivoDoc.h"
#include "BrivoDocCommands.h"
#include "document/DocObj.h"
#include "document/commands/CommandSupport.h"
#include "foundation/CachedOptions.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SpriteObj.h"

namespace
{
enum : int
{
    kProperties = 33066,
    kExpand = 33054,
    kCollapse = 33050,
    kOpenInLayout = 33063,
    kCloseClip = 33049,
    kCloseClipToolbar = 33589,
    kCloseSymbolEditor = 33583,
    kCloseSymbolEditorButton = 33587
};

// A movie clip open on its own timeline (Open in Layout). A clip only expanded in place is no open
// clip: Collapse closes it, not Close Movie Clip.
CSpriteObj* AsOpenClip(CBrivoObj* p)
{
    auto* pClip = p ? DynamicDowncast<CSpriteObj>(p) : nullptr;
    return pClip && pClip->IsOpen() && pClip->IsExpanded() ? pClip : nullptr;
}

// The current symbol when the open and close commands may act on it: no scene, no exported symbol
// (its content belongs to the movies that import it) and no movie clip open on its timeline.
CSymbolObj* OpenableCurrent(CDocObj* pDoc)
{
    CSymbolObj* p = AsSymbol(pDoc->GetCurrentSymbol());
    return p && !p->IsScene() && p->GetLinkageExportName().isEmpty() && !AsOpenClip(p) ? p : nullptr;
}

// The movie clip the close commands close: the current symbol (bCurrent, Edit menu) or the open timeline
// container (the stage's button), which falls back on the current symbol; none while a symbol is edited
// in place.
CSpriteObj* ClipToClose(CDocObj* pDoc, bool bCurrent)
{
    if (pDoc->IsDirectEditing())
    {
        return nullptr;
    }
    if (CSpriteObj* pOpen = bCurrent ? nullptr : AsOpenClip(pDoc->GetOpenTimelineContainer()))
    {
        return pOpen;
    }
    return AsOpenClip(pDoc->GetCurrentSymbol());
}

bool HasScene(CBrivoDoc&, CDocObj* pDoc, int)
{
    return pDoc->HasChildren();
}

bool CanExpand(CBrivoDoc&, CDocObj* pDoc, int)
{
    // A movie clip expanded in place is expanded already (the model lets an expanded clip expand again
    // as its own timeline, which Open in Layout does).
    CSymbolObj* p = OpenableCurrent(pDoc);
    return p && p->CanExpand() && !(p->IsSprite() && p->IsExpanded());
}

bool CanCollapse(CBrivoDoc&, CDocObj* pDoc, int)
{
    CSymbolObj* p = OpenableCurrent(pDoc);
    return p && p->IsExpanded() && p->CanShowChildren();
}

bool CanOpenInLayout(CBrivoDoc&, CDocObj* pDoc, int)
{
    CSymbolObj* p = AsSymbol(pDoc->GetCurrentSymbol());
    return p && !pDoc->IsDirectEditing() && p->GetLinkageExportName().isEmpty() && p->CanOpenAsTimeline();
}

bool CanCloseClip(CBrivoDoc&, CDocObj* pDoc, int bCurrent)
{
    return ClipToClose(pDoc, bCurrent) != nullptr;
}

// The button closes the symbol editor whenever the movie is in it; the Edit menu's command while what
// is edited in place is held by a symbol editor, whichever timeline inside it is open (a movie clip
// opened in the editor included).
bool CanCloseSymbolEditor(CBrivoDoc&, CDocObj* pDoc, int bEditorOnly)
{
    if (!pDoc->IsDirectEditing())
    {
        return false;
    }
    return !bEditorOnly || pDoc->GetDirectEditor() != nullptr;
}

void CloseSymbolEditor(CBrivoDoc& doc, CDocObj* pDoc, int)
{
    pDoc->EndDirectEditing(nullptr, nullptr);
    doc.UpdateViews();
    doc.InvalidateStage();
}

void ShowProperties(CBrivoDoc& doc, CDocObj*, int)
{
    DocumentFrame().ShowPropertiesPanel(&doc, false);
}

void Expand(CBrivoDoc& doc, CDocObj* pDoc, int)
{
    CSymbolObj* pObject = OpenableCurrent(pDoc);
    // With "open movie clips on double click" on, an expanded clip would open on its own timeline;
    // the option rests while the clip expands in place.
    const bool bOpensClips = GetOption(OPT_OPEN_SPRITE_ON_DOUBLE_CLICK) != 0;
    if (bOpensClips)
    {
        SetOption(OPT_OPEN_SPRITE_ON_DOUBLE_CLICK, 0);
    }
    pObject->ExpandForEditing();
    if (bOpensClips)
    {
        SetOption(OPT_OPEN_SPRITE_ON_DOUBLE_CLICK, 1);
    }
    doccmd::ShowSelected(pObject);
    DocumentFrame().ShowPropertiesPanel(&doc, false);
    doc.InvalidateStage();
}

void Collapse(CBrivoDoc& doc, CDocObj* pDoc, int)
{
    OpenableCurrent(pDoc)->CloseForEditing();
    DocumentFrame().ShowPropertiesPanel(&doc, false);
    doc.InvalidateStage();
}

void OpenInLayout(CBrivoDoc& doc, CDocObj* pDoc, int)
{
    if (pDoc->IsPlaying())
    {
        doc.StopPlaying();
    }
    AsSymbol(pDoc->GetCurrentSymbol())->OpenForEditing();
    DocumentFrame().ShowPropertiesPanel(&doc, false);
    doc.UpdateViews();
    doc.InvalidateStage();
}

void CloseClip(CBrivoDoc& doc, CDocObj* pDoc, int bCurrent)
{
    ClipToClose(pDoc, bCurrent)->CloseSprite();
    doc.UpdateViews();
    doc.InvalidateStage();
}

constexpr doccommands::SCommandRow kRows[] = {
    {kProperties, HasScene, ShowProperties, 0, nullptr, false},
    {kExpand, CanExpand, Expand},
    {kCollapse, CanCollapse, Collapse},
    {kOpenInLayout, CanOpenInLayout, OpenInLayout},
    {kCloseClip, CanCloseClip, CloseClip, 1},
    {kCloseClipToolbar, CanCloseClip, CloseClip, 0},
    {kCloseSymbolEditor, CanCloseSymbolEditor, CloseSymbolEditor, 1},
    {kCloseSymbolEditorButton, CanCloseSymbolEditor, CloseSymbolEditor, 0},
};
} // namespace

std::span<const doccommands::SCommandRow> doccommands::EditingCommandRows()
{
    return kRows;
}
