// The Edit menu's Cut, Copy and Paste and the object menu's cut, copy and paste placements: the
// movie copies its selection to the system clipboard and pastes what the clipboard holds.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "BrivoDoc.h"
#include "app/EditClipboard.h"
#include "document/DocObj.h"
#include "model/DocUpdateScope.h"
#include "model/symbol/SymbolObj.h"

namespace
{
enum : int
{
    kEditCut = 57635,
    kEditCopy = 57634,
    kEditPaste = 57637,
    kPasteInPlace = 33065,
    kPasteCentred = 33591,
    kObjectCut = 33690,
    kObjectCopy = 33691
};

// The paste modes of the movie: centred on the target's insert point, and inserted above the current
// symbol as the object menu's placements do.
constexpr int kPasteCentre = 2;
constexpr int kPasteAboveCurrent = 8;

EditClipboardSource& Source()
{
    static EditClipboardSource s_fnSource;
    return s_fnSource;
}

// The clipboard's contents; null when it holds nothing.
const QMimeData* ClipboardData()
{
    const QMimeData* pData = GetEditClipboardData();
    return pData && !pData->formats().isEmpty() ? pData : nullptr;
}

int PasteModeOf(int nId)
{
    switch (nId)
    {
    case kPasteInPlace:
        return kPasteAboveCurrent;
    case kPasteCentred:
        return kPasteAboveCurrent | kPasteCentre;
    default:
        return kPasteCentre;
    }
}
} // namespace

void SetEditClipboardSource(EditClipboardSource fnSource)
{
    Source() = std::move(fnSource);
}

const QMimeData* GetEditClipboardData()
{
    if (Source())
    {
        return Source()();
    }
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    {
        return nullptr;
    }
    return QGuiApplication::clipboard()->mimeData();
}

void CBrivoDoc::HandleClipboardCommand(int nId, bool bRun, SCommandUi& ui)
{
    CDocObj* pDoc = GetDocObj();
    const bool bHasScene = pDoc->HasChildren();
    switch (nId)
    {
    case kEditCopy:
        ui.bEnabled = bHasScene && pDoc->GetSelectionContext() != 0;
        break;
    case kEditCut:
        ui.bEnabled = bHasScene && pDoc->GetSelectionContext() != 0 && pDoc->CanDeleteSelection();
        break;
    case kObjectCut:
    case kObjectCopy:
        ui.bEnabled = true;
        break;
    case kEditPaste:
    case kPasteCentred:
        ui.bEnabled = bHasScene && pDoc->GetCurrentSymbol() && CanEditCurrentContainer() && ClipboardData();
        break;
    case kPasteInPlace:
        ui.bEnabled = bHasScene && pDoc->GetCurrentSymbol() && ClipboardData();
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
    case kEditCopy:
    case kObjectCopy:
        pDoc->CopySelectionToClipboard();
        break;
    case kEditCut:
    case kObjectCut:
        if (pDoc->GetSelectionContext() != 0)
        {
            pDoc->CopySelectionToClipboard();
            pDoc->DeleteSelection(true);
        }
        break;
    default:
        if (const QMimeData* pData = ClipboardData())
        {
            pDoc->PasteFromMimeData(*pData, nullptr, PasteModeOf(nId), true);
            InvalidateStage();
        }
        break;
    }
}
