// The main frame's part of Find and Replace: the dialog belongs to the Script panel, which carries out
// the searches (in its script, or through the document in the whole movie).
#include <QDockWidget>

#include "app/ui/BrivoFrame.h"
#include "document/CommandIds.h"
#include "script/statements/panel/ui/ActionPage.h"

void CBrivoFrame::ShowFindDialog(CBrivoDoc* /*pDoc*/, bool bReplace)
{
    QDockWidget* pDock = GetPanel(ID_VIEW_SCRIPT_PANEL);
    CActionPage* pPage = pDock ? pDock->findChild<CActionPage*>() : nullptr;
    if (pPage)
    {
        pPage->ShowFindReplaceDialog(bReplace);
    }
}
