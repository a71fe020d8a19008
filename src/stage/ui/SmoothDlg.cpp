#include "stage/ui/SmoothDlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/StringTable.h"
#include "stage/StringIds.h"
#include "stage/ui/PencilTool.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/sheets/StringIds.h"

namespace
{
constexpr int IDD_SMOOTH = 5986;
constexpr int IDC_AMOUNT = 3333;
constexpr int IDC_APPLY = 3298;
} // namespace

CSmoothDlg::CSmoothDlg(int nAmount, std::vector<CDoublePoint> aStroke, std::vector<uint8_t> aCorners,
                       PreviewSink fnPreview, QWidget* pParent)
    : CXDialog(IDD_SMOOTH, pParent)
    , m_nAmount(nAmount)
    , m_aStroke(std::move(aStroke))
    , m_aCorners(std::move(aCorners))
    , m_fnPreview(std::move(fnPreview))
{
    m_aCorners.resize(m_aStroke.size(), 0);
    setWindowTitle(LoadResString(IDS_SMOOTH_TITLE));
    auto* pLayout = new QVBoxLayout(this);
    auto* pRow = new QHBoxLayout;
    pRow->addWidget(new QLabel(LoadResString(IDS_SMOOTH_LABEL), this));
    m_pAmount = new QLineEdit(this);
    m_pAmount->setValidator(new QIntValidator(0, 100000, this));
    SetControlId(m_pAmount, IDC_AMOUNT);
    pRow->addWidget(m_pAmount);
    auto* pApply = new QPushButton(LoadResString(IDS_SHEET_APPLY), this);
    SetControlId(pApply, IDC_APPLY);
    pApply->setAutoDefault(false);
    connect(pApply, &QPushButton::clicked, this, &CSmoothDlg::Apply);
    pRow->addWidget(pApply);
    pLayout->addLayout(pRow);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetControlId(pButtons->button(QDialogButtonBox::Ok), IDC_OK);
    SetControlId(pButtons->button(QDialogButtonBox::Cancel), IDC_CANCEL);
    pButtons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(pButtons, &QDialogButtonBox::accepted, this, &CSmoothDlg::accept);
    connect(pButtons, &QDialogButtonBox::rejected, this, &CSmoothDlg::reject);
    pLayout->addWidget(pButtons);
    m_pAmount->setText(QString::number(m_nAmount));
}

CSmoothDlg::~CSmoothDlg()
{
    ClearPreview();
}

bool CSmoothDlg::OnInitDialog()
{
    CXDialog::OnInitDialog();
    Apply();
    return true;
}

void CSmoothDlg::DoDataExchange(bool bSave)
{
    CXDialog::DoDataExchange(bSave);
    if (bSave)
    {
        bool bOk = false;
        const int n = m_pAmount->text().trimmed().toInt(&bOk);
        if (bOk)
        {
            m_nAmount = n;
        }
    }
    else
    {
        m_pAmount->setText(QString::number(m_nAmount));
    }
}

void CSmoothDlg::Recompute()
{
    m_aOut.clear();
    m_aOutFlags.clear();
    CPencilTool::SmoothStroke(m_aStroke, m_aCorners, m_nAmount, m_aOut, m_aOutFlags);
}

void CSmoothDlg::Apply()
{
    DoDataExchange(true);
    Recompute();
    if (m_fnPreview)
    {
        m_fnPreview(m_aOut, m_aOutFlags);
    }
}

void CSmoothDlg::ClearPreview()
{
    if (m_fnPreview)
    {
        m_fnPreview({}, {});
    }
}

void CSmoothDlg::accept()
{
    DoDataExchange(true);
    Recompute();
    ClearPreview();
    CXDialog::accept();
}

void CSmoothDlg::reject()
{
    ClearPreview();
    CXDialog::reject();
}
