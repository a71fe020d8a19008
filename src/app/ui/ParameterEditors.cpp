#include "app/ui/ParameterEditors.h"

#include <QDialog>

#include "app/ui/ImageGalleryDialog.h"
#include "authoring/components/ui/PropEditors.h"
#include "text/ui/TextEntryPopupDialog.h"

namespace
{
class CAppParameterEditors : public IPropValueEditors
{
public:
    // The modal text pop-up: OK hands back its text (lines ended by "\r"), Cancel changes nothing.
    bool EditPopupText(QWidget* pParent, QString& strText) override
    {
        TextEntryPopupDialog dialog(true, pParent);
        dialog.SetPage(nullptr, strText, true);
        if (dialog.exec() != QDialog::Accepted)
        {
            return false;
        }
        strText = dialog.GetText();
        return true;
    }
    // The image gallery: OK hands back the value text of its entries, Cancel changes nothing.
    bool EditFileList(QWidget* pParent, const CProp& prop, QString& strValue) override
    {
        ImageGalleryDialog dialog(prop, pParent);
        if (dialog.exec() != QDialog::Accepted)
        {
            return false;
        }
        strValue = dialog.GetValue();
        return true;
    }
};

CAppParameterEditors s_editors;
IPropValueEditors* s_pPrevious = nullptr;
} // namespace

void InstallParameterEditors()
{
    s_pPrevious = SetPropValueEditors(&s_editors);
}

void UninstallParameterEditors()
{
    SetPropValueEditors(s_pPrevious);
}
