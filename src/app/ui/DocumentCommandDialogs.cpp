// Add To Library and Edit Guide asked for the document commands, over the active window.
#include "app/ui/DocumentCommandDialogs.h"

#include <QApplication>
#include <QCheckBox>

#include "document/commands/AddToLibrary.h"
#include "panels/library/ui/LibraryNameDialogs.h"
#include "ui/framework/dialogs/SmallDialogs.h"

namespace
{
class CAddToLibraryDialogChooser : public IAddToLibraryChooser
{
public:
    // The dialog's mode 0 links the object to the new item, 1 adds a copy.
    bool Choose(CDocObj& doc, SAddToLibraryChoice& choice) override
    {
        CAddToLibraryDlg dlg(&doc, QApplication::activeWindow(), false, false, false);
        dlg.SetName(choice.strName);
        if (choice.bForceCopy)
        {
            dlg.SetMode(1);
            dlg.SetChoiceFixed(true);
        }
        if (dlg.RunModal() != QDialog::Accepted || dlg.GetName().isEmpty())
        {
            return false;
        }
        choice.strName = dlg.GetName();
        choice.bLink = dlg.GetMode() == 0 && !choice.bForceCopy;
        return true;
    }
};
} // namespace

IAddToLibraryChooser* AddToLibraryDialogChooser()
{
    static CAddToLibraryDialogChooser s_chooser;
    return &s_chooser;
}

bool CGuideDialogs::GetRememberedAcrossScenes()
{
    return CEditGuideDlg(nullptr, true, false, true, false).IsAcrossScenes();
}

bool CGuideDialogs::RunGuideDialog(CBrivoDoc*, SGuideDialog& dialog)
{
    CEditGuideDlg dlg(QApplication::activeWindow(), dialog.bOfferAcross, dialog.bExisting, dialog.bHorizontal,
                      dialog.bAtPointer);
    dlg.SetPosition(dialog.dPosition);
    if (dlg.IsAcrossScenes() != dialog.bAcrossScenes)
    {
        dlg.GetAcrossScenesCheck()->click(); // the box keeps the dialog's own value in step
    }
    if (dlg.exec() != QDialog::Accepted)
    {
        return false;
    }
    dialog.dPosition = dlg.GetPosition();
    dialog.bAcrossScenes = dlg.IsAcrossScenes() && dialog.bOfferAcross;
    return true;
}
