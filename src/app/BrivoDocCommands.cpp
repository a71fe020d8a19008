// The dispatch of the Modify and View menu handlers by command id, and what they share.
#include "BrivoDocCommands.h"

#include <map>

#include "BrivoDoc.h"
#include "document/DocObj.h"
#include "model/DocUpdateScope.h"
#include "model/symbol/SymbolObj.h"

CBrivoDoc::SCommandUi CBrivoDoc::DispatchMenuCommand(int nId, bool bRun)
{
    SCommandUi ui;
    for (auto pfn :
         {&CBrivoDoc::HandleGroupingCommand, &CBrivoDoc::HandleArrangeCommand,
          &CBrivoDoc::HandleTransformCommand, &CBrivoDoc::HandleLayoutCommand, &CBrivoDoc::HandleGuideCommand,
          &CBrivoDoc::HandleLibraryCommand, &CBrivoDoc::HandleFindCommand, &CBrivoDoc::HandlePlaybackCommand,
          &CBrivoDoc::HandleTestCommand, &CBrivoDoc::HandleImportCommand, &CBrivoDoc::HandleClipboardCommand,
          &CBrivoDoc::HandleDocumentCommand})
    {
        (this->*pfn)(nId, bRun, ui);
        if (ui.bKnown)
        {
            return ui;
        }
    }
    for (auto pfnRows : {&doccommands::MovieCommandRows, &doccommands::TextFieldCommandRows,
                         &doccommands::PasteCommandRows, &doccommands::ViewCommandRows})
    {
        doccommands::DispatchCommandRows(pfnRows(), *this, nId, bRun, ui);
        if (ui.bKnown)
        {
            return ui;
        }
    }
    for (auto pfn : {&doccommands::HandleTextFormatCommand, &doccommands::HandleMotionPathCommand})
    {
        pfn(*this, nId, bRun, ui);
        if (ui.bKnown)
        {
            break;
        }
    }
    return ui;
}

bool CBrivoDoc::RunMenuCommand(int nId)
{
    const SCommandUi ui = DispatchMenuCommand(nId, true);
    return ui.bKnown && ui.bEnabled;
}

CBrivoDoc::SCommandUi CBrivoDoc::UpdateMenuCommand(int nId)
{
    return DispatchMenuCommand(nId, false);
}

// The table-driven handler areas.
void CBrivoDoc::HandleGroupingCommand(int nId, bool bRun, SCommandUi& ui)
{
    doccommands::DispatchCommandRows(doccommands::GroupingCommandRows(), *this, nId, bRun, ui);
}

void CBrivoDoc::HandleLibraryCommand(int nId, bool bRun, SCommandUi& ui)
{
    doccommands::DispatchCommandRows(doccommands::LibraryCommandRows(), *this, nId, bRun, ui);
}

void CBrivoDoc::HandleClipboardCommand(int nId, bool bRun, SCommandUi& ui)
{
    doccommands::DispatchCommandRows(doccommands::ClipboardCommandRows(), *this, nId, bRun, ui);
}

void CBrivoDoc::HandleDocumentCommand(int nId, bool bRun, SCommandUi& ui)
{
    doccommands::DispatchCommandRows(doccommands::EditingCommandRows(), *this, nId, bRun, ui);
}

namespace doccommands
{
void DispatchCommandRows(std::span<const SCommandRow> aRows, CBrivoDoc& doc, int nId, bool bRun,
                         CBrivoDoc::SCommandUi& ui)
{
    for (const SCommandRow& row : aRows)
    {
        if (row.nId != nId)
        {
            continue;
        }
        CDocObj* pDoc = doc.GetDocObj();
        ui.bKnown = true;
        ui.bEnabled = row.pfnEnabled(doc, pDoc, row.nValue);
        ui.bChecked = row.pfnChecked && row.pfnChecked(doc, pDoc, row.nValue);
        if (!bRun || !ui.bEnabled)
        {
            return;
        }
        if (!row.bUpdateScope)
        {
            row.pfnRun(doc, pDoc, row.nValue);
            return;
        }
        BeginPanelLock(doc);
        {
            CDocUpdateScope scope(pDoc);
            row.pfnRun(doc, pDoc, row.nValue);
        }
        EndPanelLock(doc);
        return;
    }
}

namespace
{
// The panel locks held on each document: how deep they nest.
std::map<const CBrivoDoc*, int>& PanelLocks()
{
    static std::map<const CBrivoDoc*, int> s_locks;
    return s_locks;
}

PanelEditCommitter& Committer()
{
    static PanelEditCommitter s_fn;
    return s_fn;
}
} // namespace

PanelEditCommitter SetPanelEditCommitter(PanelEditCommitter fn)
{
    PanelEditCommitter previous = std::move(Committer());
    Committer() = std::move(fn);
    return previous;
}

void BeginPanelLock(CBrivoDoc& doc)
{
    if (PanelLocks()[&doc]++ > 0)
    {
        return;
    }
    if (Committer())
    {
        Committer()(doc);
    }
    else
    {
        doc.FinishFocusedPanelEdit();
    }
}

void EndPanelLock(CBrivoDoc& doc)
{
    doc.UpdateViews();
    doc.RefreshPanels();
    auto it = PanelLocks().find(&doc);
    if (it != PanelLocks().end() && --it->second <= 0)
    {
        PanelLocks().erase(it);
    }
}

bool IsPanelLocked(const CBrivoDoc& doc)
{
    return PanelLocks().count(&doc) != 0;
}

bool IsCurrentSymbolEditable(CDocObj* pDoc)
{
    CBrivoObj* pCurrent = pDoc->GetCurrentSymbol();
    return pCurrent && pCurrent != pDoc->GetActiveTimelineContainer();
}

CSymbolObj* DeepestSelectedSymbol(CDocObj* pDoc)
{
    CBrivoObj* pFirst = pDoc->GetFirstSelectedChild();
    CBrivoObj* p = pFirst ? pFirst->GetDeepestSelectedSymbol(false) : nullptr;
    return AsSymbol(p ? p : pFirst);
}
} // namespace doccommands
