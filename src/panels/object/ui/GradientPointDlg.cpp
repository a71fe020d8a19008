#include "panels/object/ui/GradientPointDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "foundation/StringTable.h"
#include "panels/object/StringIds.h"
#include "ui/framework/colour/ColorButton.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/dialogs/DialogButtons.h"

GradientPointDlg::GradientPointDlg(const CColor& clr, int nPosition, QWidget* pParent)
    : CXDialog(IDD_GRADIENT_POINT, pParent)
{
    setWindowTitle(LoadResString(IDS_GRADIENT_POINT_TITLE));
    auto* pLayout = new QVBoxLayout(this);
    auto* pForm = new QFormLayout;
    m_pColor = new CColorMenuButton(true, false, this);
    m_pColor->SetColor(clr);
    SetControlId(m_pColor, IDC_POINT_COLOR);
    pForm->addRow(LoadResString(IDS_GRADIENT_POINT_COLOR), m_pColor);
    // The spin box keeps the position within 0 to 255 as the up-down control does.
    m_pPosition = new QSpinBox(this);
    m_pPosition->setRange(0, 255);
    m_pPosition->setValue(nPosition);
    SetControlId(m_pPosition, IDC_POINT_POSITION);
    pForm->addRow(LoadResString(IDS_GRADIENT_POINT_POSITION), m_pPosition);
    pLayout->addLayout(pForm);
    AddOkCancelButtons(this, pLayout);
}

CColor GradientPointDlg::GetColor() const
{
    return m_pColor->GetColor();
}

int GradientPointDlg::GetPosition() const
{
    return m_pPosition->value();
}
