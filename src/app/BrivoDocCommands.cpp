// The dispatch of the Modify and View menu handlers by command id, and what they share.
#include "BrivoDocCommands.h"

#include "BrivoDoc.h"
#include "document/DocObj.h"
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
    for (auto pfn : {&doccommands::HandleTextFormatCommand, &doccommands::HandleMotionPathCommand,
                     &doccommands::HandlePasteCommand})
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

namespace doccommands
{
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
