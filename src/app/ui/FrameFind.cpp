// The main frame's part of Find and Replace: the dialog belongs to the Script panel, which carries out
// the searches (in its script, or through the document in the whole movie).
#include <QApplication>

#include "app/ui/BrivoFrame.h"
#include "document/CommandIds.h"
#include "script/statements/panel/ui/ActionPage.h"
#include "script/statements/panel/ui/CustomFindReplaceDialog.h"

namespace
{
// The frame's keys that repeat the last search forward and backward.
constexpr int kFindNextCommand = 33015;
constexpr int kFindPreviousCommand = 33041;
} // namespace

void CBrivoFrame::ShowFindDialog(CBrivoDoc* /*pDoc*/, bool bReplace)
{
    // The Script panel is itself the docked panel, wherever it docks (the frame or the tab row beside the
    // stage).
    auto* pPage = qobject_cast<CActionPage*>(GetPanel(ID_VIEW_SCRIPT_PANEL));
    if (!pPage)
    {
        return;
    }
    pPage->ShowFindReplaceDialog(bReplace);
    // Find Next and Find Previous repeat the search from the dialog's own window too.
    if (CustomFindReplaceDialog* pDialog = pPage->GetFindReplaceDialog())
    {
        for (int nId : {kFindNextCommand, kFindPreviousCommand})
        {
            pDialog->addAction(GetCommand(nId));
        }
    }
}

void CBrivoFrame::FocusFindDialog(CBrivoDoc* /*pDoc*/)
{
    auto* pPage = qobject_cast<CActionPage*>(GetPanel(ID_VIEW_SCRIPT_PANEL));
    CustomFindReplaceDialog* pDialog = pPage ? pPage->GetFindReplaceDialog() : nullptr;
    QWidget* pFocus = QApplication::focusWidget();
    if (pDialog && pDialog->isVisible() && !(pFocus && pDialog->isAncestorOf(pFocus)))
    {
        pDialog->MakeActive();
    }
}
