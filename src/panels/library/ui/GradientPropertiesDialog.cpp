#include "panels/library/ui/GradientPropertiesDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/StringTable.h"
#include "panels/library/StringIds.h"
#include "panels/object/StringIds.h"
#include "panels/object/ui/FillStyleCtrl.h"
#include "shapes/fills/Gradient.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/dialogs/DialogButtons.h"

GradientPropertiesDialog::GradientPropertiesDialog(const CGradient* pGradient, QWidget* pParent)
    : CXDialog(IDD_GRADIENT_DETAILS, pParent)
    , m_pGradient(pGradient ? std::make_unique<CGradient>(*pGradient) : std::make_unique<CGradient>())
{
    setWindowTitle(LoadResString(IDS_GRADIENT_DETAILS_TITLE));
    auto* pLayout = new QVBoxLayout(this);
    auto* pForm = new QFormLayout;
    m_pName = new QLineEdit(this);
    m_pName->setEnabled(false);
    SetControlId(m_pName, IDC_GRADIENT_NAME);
    pForm->addRow(LoadResString(IDS_GRADIENT_DETAILS_NAME), m_pName);
    m_pType = new QComboBox(this);
    m_pType->addItems({LoadResString(IDS_SHAPE_LINEAR_GRADIENT), LoadResString(IDS_SHAPE_RADIAL_GRADIENT)});
    m_pType->setCurrentIndex(m_pGradient->IsRadial() ? 1 : 0);
    SetControlId(m_pType, IDC_GRADIENT_TYPE);
    connect(m_pType, QOverload<int>::of(&QComboBox::activated), this,
            [this](int nIndex)
            {
                m_pGradient->SetRadial(nIndex == 1);
                m_pBar->update();
            });
    pForm->addRow(LoadResString(IDS_GRADIENT_DETAILS_TYPE), m_pType);
    pLayout->addLayout(pForm);
    // The bar edits the dialog's copy; nothing else hears of its changes.
    m_pBar = new CFillStyleCtrl(this, [this] { return m_pGradient.get(); }, {});
    m_pBar->setMinimumWidth(240);
    SetControlId(m_pBar, IDC_GRADIENT_BAR);
    pLayout->addWidget(m_pBar);
    AddOkCancelButtons(this, pLayout);
    FitWidthToCaption(this);
}

GradientPropertiesDialog::~GradientPropertiesDialog() = default;

void GradientPropertiesDialog::SetName(const QString& strName)
{
    m_pName->setText(strName);
}
