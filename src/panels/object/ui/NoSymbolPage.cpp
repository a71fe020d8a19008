#include "panels/object/ui/NoSymbolPage.h"

#include <QWidget>

void CNoSymbolPage::DoDataExchange(bool bSave)
{
    CSymbolPage::DoDataExchange(bSave);
    for (QWidget* p : GetHeaderControls())
    {
        if (p)
        {
            p->hide();
            p->setEnabled(false);
        }
    }
}
