// The paste placements (here, effect, script, to the frame), the effect and event copy and cut of the
// effect and event menus, and Paste Special with its choice of format.
#include <QMimeData>

#include "BrivoDocCommands.h"
#include "app/EditClipboard.h"
#include "app/PasteCommands.h"
#include "document/DocObj.h"
#include "document/StringIds.h"
#include "document/import/ClipboardScript.h"
#include "document/import/FileImport.h"
#include "document/import/PasteFormats.h"
#include "model/DocUpdateScope.h"
#include "model/symbol/SymbolObj.h"

namespace
{
enum : int
{
    kPasteSpecial = 57639,
    kPasteHere = 33064,
    kPasteEffect = 33645,
    kPasteScript = 33646,
    kPasteToFrame = 33647,
    kCutEffect = 33696,
    kCopyEffect = 33697,
    kDeleteEffect = 33699,
    kCutEvent = 33686,
    kCopyEvent = 33687,
    kDeleteEvent = 33689
};

// The movie's paste modes: centred, at the remembered point, above the current symbol, and frame
// events renumbered from the current frame.
constexpr int kModeCentre = 2;
constexpr int kModeHere = 4;
constexpr int kModeAboveCurrent = 8;
constexpr int kModeToFrame = 16;

PasteFormatChooser& Chooser()
{
    static PasteFormatChooser s_fnChoose;
    return s_fnChoose;
}

bool HasFormat(unsigned nFormatId)
{
    const QMimeData* pData = GetEditClipboardContents();
    return pData && pData->hasFormat(ClipboardMimeType(nFormatId));
}

// The current symbol takes pasted events: its script is neither concealed nor read-only.
bool CurrentTakesEvents(CDocObj* pDoc)
{
    CSymbolObj* p = AsSymbol(pDoc->GetCurrentSymbol());
    return p && !p->IsScriptConcealed() && !p->IsScriptReadonly() && p->AllowsEvents();
}

// Copies the current symbol's selected effects or events, whatever list has the focus.
void CopyList(CDocObj* pDoc, EClipboardList list)
{
    const EClipboardList previous = GetClipboardListFocus();
    SetClipboardListFocus(list);
    pDoc->CopySelectionToClipboard();
    SetClipboardListFocus(previous);
}

int PasteModeOf(int nId)
{
    switch (nId)
    {
    case kPasteHere:
        return kModeAboveCurrent | kModeHere;
    case kPasteToFrame:
        return kModeToFrame;
    case kPasteSpecial:
        return kModeCentre;
    default:
        return kModeAboveCurrent | kModeCentre;
    }
}
} // namespace

const QMimeData* GetEditClipboardContents()
{
    const QMimeData* pData = GetEditClipboardData();
    return pData && !pData->formats().isEmpty() ? pData : nullptr;
}

void SetPasteFormatChooser(PasteFormatChooser fnChoose)
{
    Chooser() = std::move(fnChoose);
}

namespace doccommands
{
void HandlePasteCommand(CBrivoDoc& doc, int nId, bool bRun, CBrivoDoc::SCommandUi& ui)
{
    CDocObj* pDoc = doc.GetDocObj();
    const bool bCurrent = pDoc->HasChildren() && pDoc->GetCurrentSymbol();
    switch (nId)
    {
    case kPasteHere:
        ui.bEnabled = bCurrent && doc.CanEditCurrentContainer() && GetEditClipboardContents();
        break;
    case kPasteEffect:
    case kPasteScript:
        ui.bEnabled = bCurrent && GetEditClipboardContents();
        break;
    case kPasteToFrame:
        ui.bEnabled = bCurrent && CurrentTakesEvents(pDoc) && HasFormat(IDS_CLIPBOARD_EVENT);
        break;
    case kPasteSpecial:
    {
        const QMimeData* pData = GetEditClipboardContents();
        ui.bEnabled = bCurrent && pData && OfferedStandardFormats(*pData).size() >= 2;
        break;
    }
    case kCutEffect:
    case kCopyEffect:
    case kCutEvent:
    case kCopyEvent:
        ui.bEnabled = true;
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
    case kCopyEffect:
    case kCutEffect:
        CopyList(pDoc, EClipboardList::Effects);
        if (nId == kCutEffect)
        {
            doc.RunMenuCommand(kDeleteEffect);
        }
        return;
    case kCopyEvent:
    case kCutEvent:
        CopyList(pDoc, EClipboardList::Events);
        if (nId == kCutEvent)
        {
            doc.RunMenuCommand(kDeleteEvent);
        }
        return;
    case kPasteSpecial:
    {
        const QMimeData* pData = GetEditClipboardContents();
        const std::vector<int> aFormats = OfferedStandardFormats(*pData);
        const int nFormat = Chooser() ? Chooser()(aFormats) : CLIPFORMAT_NONE;
        if (nFormat != CLIPFORMAT_NONE &&
            PasteStandardFormat(*pDoc, *pData, nFormat, nullptr, PasteModeOf(nId), true))
        {
            doc.InvalidateStage();
        }
        return;
    }
    default:
        if (const QMimeData* pData = GetEditClipboardContents())
        {
            pDoc->PasteFromMimeData(*pData, nullptr, PasteModeOf(nId), true);
            doc.InvalidateStage();
        }
        return;
    }
}
} // namespace doccommands
