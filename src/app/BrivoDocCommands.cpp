// The dispatch of the Modify and View menu handlers by command id, and what they share.
#include "BrivoDocCommands.h"

#include "BrivoDoc.h"
#include "document/DocObj.h"
#include "model/symbol/SymbolObj.h"

bool CBrivoDoc::RunMenuCommand(int nId)
{
    SCommandUi ui;
    for (auto pfn : {&CBrivoDoc::HandleGroupingCommand, &CBrivoDoc::HandleArrangeCommand,
                     &CBrivoDoc::HandleTransformCommand, &CBrivoDoc::HandleLayoutCommand,
                     &CBrivoDoc::HandleGuideCommand})
    {
        (this->*pfn)(nId, true, ui);
        if (ui.bKnown)
        {
            return ui.bEnabled;
        }
    }
    return false;
}

CBrivoDoc::SCommandUi CBrivoDoc::UpdateMenuCommand(int nId)
{
    SCommandUi ui;
    for (auto pfn : {&CBrivoDoc::HandleGroupingCommand, &CBrivoDoc::HandleArrangeCommand,
                     &CBrivoDoc::HandleTransformCommand, &CBrivoDoc::HandleLayoutCommand,
                     &CBrivoDoc::HandleGuideCommand})
    {
        (this->*pfn)(nId, false, ui);
        if (ui.bKnown)
        {
            return ui;
        }
    }
    return ui;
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
