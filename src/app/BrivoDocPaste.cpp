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

bool HasCurrent(CDocObj* pDoc)
{
    return pDoc->HasChildren() && pDoc->GetCurrentSymbol();
}

bool Always(CBrivoDoc&, CDocObj*, int)
{
    return true;
}

bool CanPasteHere(CBrivoDoc& doc, CDocObj* pDoc, int)
{
    return HasCurrent(pDoc) && doc.CanEditCurrentContainer() && GetEditClipboardContents();
}

bool CanPasteOnCurrent(CBrivoDoc&, CDocObj* pDoc, int)
{
    return HasCurrent(pDoc) && GetEditClipboardContents();
}

bool CanPasteToFrame(CBrivoDoc&, CDocObj* pDoc, int)
{
    return HasCurrent(pDoc) && CurrentSymbolTakesEvents(*pDoc) && HasFormat(IDS_CLIPBOARD_EVENT);
}

bool CanPasteSpecial(CBrivoDoc&, CDocObj* pDoc, int)
{
    const QMimeData* pData = GetEditClipboardContents();
    return HasCurrent(pDoc) && pData && OfferedStandardFormats(*pData).size() >= 2;
}

// Copies the current symbol's selected effects or events, whatever list has the focus; a cut then
// deletes them with the list's own Delete command (nValue).
void CopyList(CDocObj* pDoc, EClipboardList list)
{
    const EClipboardList previous = GetClipboardListFocus();
    SetClipboardListFocus(list);
    pDoc->CopySelectionToClipboard();
    SetClipboardListFocus(previous);
}

// The list's Delete command is one of the movie's object commands.
void DeleteFromList(CBrivoDoc& doc, int nDelete)
{
    if (nDelete && !doc.RunMenuCommand(nDelete))
    {
        doc.OnObjectCommand(unsigned(nDelete));
    }
}

void CopyEffects(CBrivoDoc& doc, CDocObj* pDoc, int nDelete)
{
    CopyList(pDoc, EClipboardList::Effects);
    DeleteFromList(doc, nDelete);
}

void CopyEvents(CBrivoDoc& doc, CDocObj* pDoc, int nDelete)
{
    CopyList(pDoc, EClipboardList::Events);
    DeleteFromList(doc, nDelete);
}

// Pastes what the clipboard holds in the paste mode nMode.
void Paste(CBrivoDoc& doc, CDocObj* pDoc, int nMode)
{
    if (const QMimeData* pData = GetEditClipboardContents())
    {
        pDoc->PasteFromMimeData(*pData, nullptr, nMode, true);
        doc.InvalidateStage();
    }
}

// Pastes one of the standard formats on the clipboard, as the user chooses.
void PasteChosenFormat(CBrivoDoc& doc, CDocObj* pDoc, int nMode)
{
    const QMimeData* pData = GetEditClipboardContents();
    const std::vector<int> aFormats = OfferedStandardFormats(*pData);
    const int nFormat = Chooser() ? Chooser()(aFormats) : CLIPFORMAT_NONE;
    if (nFormat != CLIPFORMAT_NONE && PasteStandardFormat(*pDoc, *pData, nFormat, nullptr, nMode, true))
    {
        doc.InvalidateStage();
    }
}

constexpr doccommands::SCommandRow kRows[] = {
    {kPasteHere, CanPasteHere, Paste, kModeAboveCurrent | kModeHere},
    {kPasteEffect, CanPasteOnCurrent, Paste, kModeAboveCurrent | kModeCentre},
    {kPasteScript, CanPasteOnCurrent, Paste, kModeAboveCurrent | kModeCentre},
    {kPasteToFrame, CanPasteToFrame, Paste, kModeToFrame},
    {kPasteSpecial, CanPasteSpecial, PasteChosenFormat, kModeCentre},
    {kCopyEffect, Always, CopyEffects, 0},
    {kCutEffect, Always, CopyEffects, kDeleteEffect},
    {kCopyEvent, Always, CopyEvents, 0},
    {kCutEvent, Always, CopyEvents, kDeleteEvent},
};
} // namespace

const QMimeData* GetEditClipboardContents()
{
    const QMimeData* pData = GetEditClipboardData();
    return pData && !pData->formats().isEmpty() ? pData : nullptr;
}

bool CurrentSymbolTakesEvents(CDocObj& doc)
{
    const CSymbolObj* p = AsSymbol(doc.GetCurrentSymbol());
    return p && !p->IsScriptConcealed() && !p->IsScriptReadonly() && p->AllowsEvents();
}

void SetPasteFormatChooser(PasteFormatChooser fnChoose)
{
    Chooser() = std::move(fnChoose);
}

std::span<const doccommands::SCommandRow> doccommands::PasteCommandRows()
{
    return kRows;
}
