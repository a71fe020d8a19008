// The Edit menu's Cut, Copy and Paste and the object menu's cut, copy and paste placements: the
// movie copies its selection to the system clipboard and pastes what the clipboard holds.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "BrivoDoc.h"
#include "BrivoDocCommands.h"
#include "app/EditClipboard.h"
#include "document/DocObj.h"
#include "document/StringIds.h"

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

bool g_bSceneListFocus = false;
bool g_bSceneDeletionFocus = false;

// The clipboard's contents; null when it holds nothing.
const QMimeData* ClipboardData()
{
    const QMimeData* pData = GetEditClipboardData();
    return pData && !pData->formats().isEmpty() ? pData : nullptr;
}

} // namespace

void SetEditClipboardSource(EditClipboardSource fnSource)
{
    Source() = std::move(fnSource);
}

void SetSceneListFocus(bool bFocused)
{
    g_bSceneListFocus = bFocused;
}

bool HasSceneListFocus()
{
    return g_bSceneListFocus;
}

void SetSceneDeletionFocus(bool bFocused)
{
    g_bSceneDeletionFocus = bFocused;
}

bool HasSceneDeletionFocus()
{
    return g_bSceneDeletionFocus;
}

bool HasEditSelection(CDocObj& movie)
{
    const unsigned nContext = movie.HasChildren() ? movie.GetSelectionContext() : 0;
    return nContext != 0 && (nContext != IDS_CLIPBOARD_SCENE || HasSceneListFocus());
}

bool CanDeleteEditSelection(CDocObj& movie)
{
    // Delete reaches into the focused effect or event list as well; it removes scenes only when they are
    // chosen with nothing inside them.
    return movie.CanDeleteSelection() &&
           (HasSceneDeletionFocus() || movie.FollowSelection(false, true) != &movie);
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

namespace
{
bool HasSelection(CBrivoDoc&, CDocObj* pDoc, int)
{
    return HasEditSelection(*pDoc);
}

bool CanCut(CBrivoDoc& doc, CDocObj* pDoc, int)
{
    return HasSelection(doc, pDoc, 0) && CanDeleteEditSelection(*pDoc);
}

bool CanPasteInPlace(CBrivoDoc&, CDocObj* pDoc, int)
{
    return pDoc->HasChildren() && pDoc->GetCurrentSymbol() && ClipboardData();
}

bool CanPaste(CBrivoDoc& doc, CDocObj* pDoc, int)
{
    return CanPasteInPlace(doc, pDoc, 0) && doc.CanEditCurrentContainer();
}

void Copy(CBrivoDoc&, CDocObj* pDoc, int)
{
    pDoc->CopySelectionToClipboard();
}

void Cut(CBrivoDoc& doc, CDocObj* pDoc, int)
{
    if (CanCut(doc, pDoc, 0))
    {
        pDoc->CopySelectionToClipboard();
        pDoc->DeleteSelection(true);
    }
}

void Paste(CBrivoDoc& doc, CDocObj* pDoc, int nMode)
{
    if (const QMimeData* pData = ClipboardData())
    {
        pDoc->PasteFromMimeData(*pData, nullptr, nMode, true);
        doc.InvalidateStage();
    }
}

constexpr doccommands::SCommandRow kRows[] = {
    {kEditCopy, HasSelection, Copy},
    {kEditCut, CanCut, Cut},
    // The object menus' Cut and Copy are the Edit menu's, offered on the same terms.
    {kObjectCopy, HasSelection, Copy},
    {kObjectCut, CanCut, Cut},
    {kEditPaste, CanPaste, Paste, kPasteCentre},
    {kPasteCentred, CanPaste, Paste, kPasteAboveCurrent | kPasteCentre},
    {kPasteInPlace, CanPasteInPlace, Paste, kPasteAboveCurrent},
};
} // namespace

std::span<const doccommands::SCommandRow> doccommands::ClipboardCommandRows()
{
    return kRows;
}
