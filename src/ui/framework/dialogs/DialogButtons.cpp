#include "ui/framework/dialogs/DialogButtons.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QPushButton>

#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/dialogs/XDialog.h"

QDialogButtonBox* AddOkCancelButtons(CXDialog* pDialog, QBoxLayout* pLayout)
{
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, pDialog);
    SetControlId(pButtons->button(QDialogButtonBox::Ok), IDC_OK);
    SetControlId(pButtons->button(QDialogButtonBox::Cancel), IDC_CANCEL);
    pButtons->button(QDialogButtonBox::Ok)->setDefault(true);
    QObject::connect(pButtons, &QDialogButtonBox::accepted, pDialog, &QDialog::accept);
    QObject::connect(pButtons, &QDialogButtonBox::rejected, pDialog, &QDialog::reject);
    pLayout->addWidget(pButtons);
    return pButtons;
}
