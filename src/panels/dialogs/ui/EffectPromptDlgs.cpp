#include "panels/dialogs/ui/EffectPromptDlgs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "effects_ui/StringIds.h"
#include "foundation/StringTable.h"
#include "panels/dialogs/StringIds.h"
#include "ui/framework/dialogs/ControlId.h"

namespace
{
constexpr int IDD_EFFECT_TYPE = 5128;
constexpr int IDC_EFFECT_TYPE = 1565;
constexpr int IDD_ADD_MOTION_PATH = 5980;
constexpr int IDC_REVERSE = 2195;
constexpr int IDC_EASE_START = 2125;
constexpr int IDC_EASE_END = 2124;
constexpr int IDC_ORIENT = 2095;
constexpr int IDC_OVERRIDE = 2094;
constexpr int IDC_REMOVE_PATH = 3315;
constexpr int IDC_VELOCITY = 1753;
constexpr int IDC_ACCELERATION = 2126;

QDialogButtonBox* OkCancel(QDialog* pDlg)
{
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, pDlg);
    SetControlId(pButtons->button(QDialogButtonBox::Ok), IDC_OK);
    SetControlId(pButtons->button(QDialogButtonBox::Cancel), IDC_CANCEL);
    QObject::connect(pButtons, &QDialogButtonBox::accepted, pDlg, &QDialog::accept);
    QObject::connect(pButtons, &QDialogButtonBox::rejected, pDlg, &QDialog::reject);
    return pButtons;
}

QLineEdit* NumberEdit(QWidget* pParent, int nId)
{
    auto* p = new QLineEdit(pParent);
    auto* pValidator = new QDoubleValidator(p);
    pValidator->setLocale(QLocale::c());
    p->setValidator(pValidator);
    SetControlId(p, nId);
    return p;
}

void ReadNumber(const QLineEdit* pEdit, double& d)
{
    bool bOk = false;
    const double v = pEdit->text().trimmed().toDouble(&bOk);
    if (bOk)
    {
        d = v;
    }
}
} // namespace

// ---- Effect Type ----

CPromptForEffectTypeDlg::CPromptForEffectTypeDlg(QWidget* pParent)
    : CXDialog(IDD_EFFECT_TYPE, pParent)
{
    setWindowTitle(LoadResString(IDS_EFFECT_TYPE_TITLE));
    auto* pLayout = new QVBoxLayout(this);
    auto* pRow = new QHBoxLayout;
    auto* pText = new QLabel(LoadResString(IDS_EFFECT_TYPE_PROMPT), this);
    pText->setWordWrap(true);
    pRow->addWidget(pText, 1);
    m_pList = new QComboBox(this);
    SetControlId(m_pList, IDC_EFFECT_TYPE);
    m_pList->addItems(TypeNames());
    m_pList->setCurrentIndex(-1);
    pRow->addWidget(m_pList, 1, Qt::AlignTop);
    pLayout->addLayout(pRow);
    pLayout->addWidget(OkCancel(this));
}

const QStringList& CPromptForEffectTypeDlg::TypeNames()
{
    static const QStringList s_names = {
        QStringLiteral("3D Spin"),    QStringLiteral("Alternate"),     QStringLiteral("Blur"),
        QStringLiteral("Vortex"),     QStringLiteral("Explode"),       QStringLiteral("Fade"),
        QStringLiteral("Remove"),     QStringLiteral("Repeat Frames"), QStringLiteral("Revert"),
        QStringLiteral("Transform"),  QStringLiteral("Place"),         QStringLiteral("Slide"),
        QStringLiteral("Snake"),      QStringLiteral("Squeeze"),       QStringLiteral("Move"),
        QStringLiteral("Typewriter"), QStringLiteral("Wave"),          QStringLiteral("Zoom")};
    return s_names;
}

void CPromptForEffectTypeDlg::DoDataExchange(bool bSave)
{
    CXDialog::DoDataExchange(bSave);
    if (bSave)
    {
        m_strTypeName = m_pList->currentText();
    }
    else
    {
        m_pList->setCurrentIndex(m_pList->findText(m_strTypeName));
    }
}

void CPromptForEffectTypeDlg::accept()
{
    DoDataExchange(true);
    CXDialog::accept();
}

// ---- Convert to Motion Path ----

CAddMotionPathDlg::CAddMotionPathDlg(const SOptions& options, QWidget* pParent)
    : CXDialog(IDD_ADD_MOTION_PATH, pParent)
    , m_options(options)
{
    setWindowTitle(LoadResString(IDS_MOTION_PATH_TITLE));
    auto* pLayout = new QVBoxLayout(this);
    m_pReverse = Check(IDC_REVERSE, IDS_MOTION_PATH_REVERSE);
    pLayout->addWidget(m_pReverse);

    auto* pGrid = new QGridLayout;
    pGrid->addWidget(new QLabel(LoadResString(IDS_COLUMN_START), this), 0, 1);
    pGrid->addWidget(new QLabel(LoadResString(IDS_COLUMN_END), this), 0, 2);
    pGrid->addWidget(new QLabel(LoadResString(IDS_LABEL_ACCELERATION), this), 0, 3);
    pGrid->addWidget(new QLabel(LoadResString(IDS_MOTION_PATH_EASING), this), 1, 0);
    m_pEaseStart = Check(IDC_EASE_START, 0);
    m_pEaseEnd = Check(IDC_EASE_END, 0);
    m_pAcceleration = NumberEdit(this, IDC_ACCELERATION);
    pGrid->addWidget(m_pEaseStart, 1, 1);
    pGrid->addWidget(m_pEaseEnd, 1, 2);
    pGrid->addWidget(m_pAcceleration, 1, 3);
    pLayout->addLayout(pGrid);

    m_pOrient = Check(IDC_ORIENT, IDS_MOTION_PATH_ORIENT);
    m_pOverride = Check(IDC_OVERRIDE, IDS_MOTION_PATH_OVERRIDE);
    m_pRemove = Check(IDC_REMOVE_PATH, IDS_MOTION_PATH_REMOVE);
    pLayout->addWidget(m_pOrient);
    pLayout->addWidget(m_pOverride);
    pLayout->addWidget(m_pRemove);

    auto* pVelocityRow = new QHBoxLayout;
    m_pVelocity = NumberEdit(this, IDC_VELOCITY);
    pVelocityRow->addWidget(new QLabel(LoadResString(IDS_MOTION_PATH_VELOCITY), this));
    pVelocityRow->addWidget(m_pVelocity);
    pVelocityRow->addWidget(new QLabel(LoadResString(IDS_MOTION_PATH_UNIT), this));
    pLayout->addLayout(pVelocityRow);
    pLayout->addWidget(OkCancel(this));

    // A click on the orient or easing boxes enables what depends on them at once.
    for (QCheckBox* p : {m_pOrient, m_pEaseStart, m_pEaseEnd})
    {
        connect(p, &QCheckBox::clicked, this, [this] { DoDataExchange(true); });
    }
    DoDataExchange(false);
}

QCheckBox* CAddMotionPathDlg::Check(int nId, unsigned nText)
{
    auto* p = new QCheckBox(nText ? LoadResString(nText) : QString(), this);
    SetControlId(p, nId);
    return p;
}

bool CAddMotionPathDlg::OnInitDialog()
{
    CXDialog::OnInitDialog();
    DoDataExchange(false);
    return true;
}

void CAddMotionPathDlg::DoDataExchange(bool bSave)
{
    CXDialog::DoDataExchange(bSave);
    SOptions& o = m_options;
    const std::pair<QCheckBox*, bool*> aChecks[] = {
        {m_pReverse, &o.bReverse},     {m_pEaseStart, &o.bEaseStart},    {m_pEaseEnd, &o.bEaseEnd},
        {m_pOrient, &o.bOrientToPath}, {m_pOverride, &o.bOverrideAngle}, {m_pRemove, &o.bRemovePathShape}};
    for (const auto& [pCheck, pValue] : aChecks)
    {
        if (bSave)
        {
            *pValue = pCheck->isChecked();
        }
        else
        {
            pCheck->setChecked(*pValue);
        }
    }
    if (bSave)
    {
        ReadNumber(m_pVelocity, o.dVelocity);
        ReadNumber(m_pAcceleration, o.dAcceleration);
    }
    else
    {
        m_pVelocity->setText(QString::number(o.dVelocity));
        m_pAcceleration->setText(QString::number(o.dAcceleration));
    }
    UpdateEnabling();
}

void CAddMotionPathDlg::UpdateEnabling()
{
    m_pOverride->setEnabled(m_options.bOrientToPath);
    m_pAcceleration->setEnabled(m_options.bEaseStart || m_options.bEaseEnd);
}

void CAddMotionPathDlg::accept()
{
    DoDataExchange(true);
    CXDialog::accept();
}
