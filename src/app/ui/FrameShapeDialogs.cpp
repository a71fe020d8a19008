// The dialogs the frame runs for shape commands of the documents.
#include "app/ui/BrivoFrame.h"
#include "document/commands/PieceSettings.h"
#include "panels/dialogs/ui/BreakShapeDlg.h"

bool CBrivoFrame::ChoosePieceSettings(SPieceSettings& settings)
{
    CBreakShapeDlg dlg(settings, this);
    if (dlg.exec() != QDialog::Accepted)
    {
        return false;
    }
    settings = dlg.GetSettings();
    return true;
}
