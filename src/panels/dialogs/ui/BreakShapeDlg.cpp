#include "panels/dialogs/ui/BreakShapeDlg.h"

#include <algorithm>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "foundation/MessageService.h"
#include "foundation/Numeric.h"
#include "foundation/StringTable.h"
#include "panels/dialogs/StringIds.h"
#include "panels/placement/StringIds.h"
#include "ui/framework/controls/XFlat.h"
#include "ui/framework/dialogs/ControlId.h"

namespace
{
constexpr int IDD_BREAK_SHAPE = 5043;
constexpr int IDC_KIND = 1203;
constexpr int IDC_COUNT = 1289;
constexpr int IDC_ROWS = 2222;
constexpr int IDC_ALLOW_ANY = 1063;
constexpr int IDC_TRIANGULATE = 2689;
constexpr int IDC_INFLATE = 1174;
constexpr int IDC_INFLATE_BY = 2690;
constexpr int IDC_ORDER_SEED_LABEL = 1927;
constexpr int IDC_ORDER_SEED = 2092;
constexpr int kRandomPolygons = 3;
constexpr int kFewestPolygons = 4;

// The cascade orders' radio buttons, in order; each one's tooltip is the text of its id.
constexpr std::array<int, CBreakShapeDlg::kOrderCount> kOrderIds = {
    1972, 2598, 2202, 2599, 2665, 1973, 2688, 2226, 2398, 2583, 2549, 2584, 2585, 2399, 2589, 2550, 2203};

// Their pictures, in the same order.
constexpr std::array<int, CBreakShapeDlg::kOrderCount> kOrderIcons = {
    620, 633, 622, 634, 635, 621, 636, 624, 625, 629, 627, 630, 631, 626, 632, 628, 623};

QString IntText(int n)
{
    return QString::number(n);
}

int IntOf(const QLineEdit* pEdit, int nDefault)
{
    bool bOk = false;
    const int n = pEdit->text().trimmed().toInt(&bOk);
    return bOk ? n : nDefault;
}
} // namespace

CBreakShapeDlg::CBreakShapeDlg(const SPieceSettings& settings, QWidget* pParent)
    : CXDialog(IDD_BREAK_SHAPE, pParent)
    , m_settings(settings)
{
    setWindowTitle(LoadResString(IDS_BREAK_PIECES_TITLE));
    Build();
}

void CBreakShapeDlg::Build()
{
    auto* pLayout = new QVBoxLayout(this);
    auto* pGrid = new QGridLayout;
    pLayout->addLayout(pGrid);

    auto edit = [this](int nId, QValidator* pValidator)
    {
        auto* p = new QLineEdit(this);
        SetControlId(p, nId);
        p->setValidator(pValidator);
        connect(p, &QLineEdit::textEdited, this, &CBreakShapeDlg::OnControlChanged);
        return p;
    };

    m_pKind = new QComboBox(this);
    SetControlId(m_pKind, IDC_KIND);
    for (unsigned nText : {IDS_BREAK_REGULAR_GRID, IDS_BREAK_TRIANGULAR_MESH, IDS_BREAK_RANDOM_TRIANGLES,
                           IDS_BREAK_RANDOM_POLYGONS})
    {
        m_pKind->addItem(LoadResString(nText));
    }
    connect(m_pKind, &QComboBox::activated, this, &CBreakShapeDlg::OnControlChanged);
    pGrid->addWidget(new QLabel(LoadResString(IDS_BREAK_WITH), this), 0, 0);
    pGrid->addWidget(m_pKind, 0, 1);

    m_pCountLabel = new QLabel(this);
    m_pCount = edit(IDC_COUNT, new QIntValidator(0, 100000, this));
    pGrid->addWidget(m_pCountLabel, 1, 0);
    pGrid->addWidget(m_pCount, 1, 1);
    m_pRowsLabel = new QLabel(this);
    m_pRows = edit(IDC_ROWS, new QIntValidator(this));
    pGrid->addWidget(m_pRowsLabel, 2, 0);
    pGrid->addWidget(m_pRows, 2, 1);

    m_pAllowAny = new QRadioButton(LoadResString(IDS_BREAK_ALLOW_NON_TRIANGULAR), this);
    SetControlId(m_pAllowAny, IDC_ALLOW_ANY);
    m_pTriangulate = new QRadioButton(LoadResString(IDS_BREAK_TRIANGULATE_ALL), this);
    SetControlId(m_pTriangulate, IDC_TRIANGULATE);
    pLayout->addWidget(m_pAllowAny);
    pLayout->addWidget(m_pTriangulate);

    auto* pInflateRow = new QHBoxLayout;
    m_pInflate = new QCheckBox(LoadResString(IDS_BREAK_INFLATE_BY), this);
    SetControlId(m_pInflate, IDC_INFLATE);
    connect(m_pInflate, &QCheckBox::clicked, this, &CBreakShapeDlg::OnControlChanged);
    auto* pInflateValidator = new QDoubleValidator(this);
    pInflateValidator->setLocale(QLocale::c());
    m_pInflateBy = edit(IDC_INFLATE_BY, pInflateValidator);
    pInflateRow->addWidget(m_pInflate);
    pInflateRow->addWidget(m_pInflateBy);
    pInflateRow->addWidget(new QLabel(LoadResString(IDS_SNAP_PIXELS_UNIT), this));
    pLayout->addLayout(pInflateRow);

    auto* pOrderBox = new QGroupBox(LoadResString(IDS_BREAK_CASCADE_ORDER), this);
    auto* pOrderGrid = new QGridLayout(pOrderBox);
    m_pOrder = new QButtonGroup(this);
    for (int i = 0; i < kOrderCount; ++i)
    {
        auto* pButton = new QRadioButton(pOrderBox);
        SetControlId(pButton, kOrderIds[size_t(i)]);
        pButton->setToolTip(LoadResString(unsigned(kOrderIds[size_t(i)])));
        pButton->setIcon(CXFlat::LoadIconById(kOrderIcons[size_t(i)]));
        m_pOrder->addButton(pButton, i);
        pOrderGrid->addWidget(pButton, i / 9, i % 9);
    }
    connect(m_pOrder, &QButtonGroup::idClicked, this, &CBreakShapeDlg::OnControlChanged);
    pLayout->addWidget(pOrderBox);

    auto* pSeedRow = new QHBoxLayout;
    m_pOrderSeedLabel = new QLabel(LoadResString(IDS_BREAK_RANDOM_SEED), this);
    SetControlId(m_pOrderSeedLabel, IDC_ORDER_SEED_LABEL);
    m_pOrderSeed = edit(IDC_ORDER_SEED, new QIntValidator(this));
    pSeedRow->addWidget(m_pOrderSeedLabel);
    pSeedRow->addWidget(m_pOrderSeed);
    pLayout->addLayout(pSeedRow);

    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetControlId(pButtons->button(QDialogButtonBox::Ok), IDC_OK);
    SetControlId(pButtons->button(QDialogButtonBox::Cancel), IDC_CANCEL);
    connect(pButtons, &QDialogButtonBox::accepted, this, &CBreakShapeDlg::accept);
    connect(pButtons, &QDialogButtonBox::rejected, this, &CBreakShapeDlg::reject);
    pLayout->addWidget(pButtons);
}

const std::array<int, CBreakShapeDlg::kOrderCount>& CBreakShapeDlg::GetOrderIconIds()
{
    return kOrderIcons;
}

bool CBreakShapeDlg::OnInitDialog()
{
    CXDialog::OnInitDialog();
    DoDataExchange(false);
    return true;
}

void CBreakShapeDlg::DoDataExchange(bool bSave)
{
    CXDialog::DoDataExchange(bSave);
    m_bExchanging = true;
    SPieceSettings& s = m_settings;
    if (bSave)
    {
        s.nKind = std::max(m_pKind->currentIndex(), 0);
        s.nColumns = IntOf(m_pCount, s.nColumns);
        s.nRows = IntOf(m_pRows, s.nRows);
        s.bTriangulate = m_pTriangulate->isChecked();
        s.bInflate = m_pInflate->isChecked();
        bool bOk = false;
        const double dPixels = m_pInflateBy->text().trimmed().toDouble(&bOk);
        if (bOk)
        {
            s.nInflateTwips = RoundToInt(dPixels * 20);
        }
        s.nOrder = std::max(m_pOrder->checkedId(), 0);
        s.nOrderSeed = IntOf(m_pOrderSeed, s.nOrderSeed);
    }
    else
    {
        if (s.nKind == kRandomPolygons && s.nColumns < kFewestPolygons)
        {
            s.nColumns = kFewestPolygons;
        }
        m_pKind->setCurrentIndex(std::clamp(s.nKind, 0, kRandomPolygons));
        m_pCount->setText(IntText(s.nColumns));
        m_pRows->setText(IntText(s.nRows));
        (s.bTriangulate ? m_pTriangulate : m_pAllowAny)->setChecked(true);
        m_pInflate->setChecked(s.bInflate);
        m_pInflateBy->setText(QString::number(s.nInflateTwips / 20.0));
        if (QAbstractButton* p = m_pOrder->button(std::clamp(s.nOrder, 0, kOrderCount - 1)))
        {
            p->setChecked(true);
        }
        m_pOrderSeed->setText(IntText(s.nOrderSeed));
    }
    m_bExchanging = false;
    UpdateDependentControls();
}

void CBreakShapeDlg::UpdateDependentControls()
{
    const int nKind = m_settings.nKind;
    const bool bRandom = nKind >= 2;
    m_pCountLabel->setText(LoadResString(nKind == 2                 ? IDS_BREAK_MINIMUM_NUMBER
                                         : nKind == kRandomPolygons ? IDS_BREAK_NUMBER
                                                                    : IDS_BREAK_COLUMNS));
    m_pRowsLabel->setText(LoadResString(bRandom ? IDS_BREAK_RANDOM_SEED : IDS_BREAK_ROWS));
    const bool bOrderSeed = m_settings.nOrder == kRandomOrder;
    m_pOrderSeedLabel->setVisible(bOrderSeed);
    m_pOrderSeed->setVisible(bOrderSeed);
    m_pInflateBy->setEnabled(m_settings.bInflate);
}

void CBreakShapeDlg::OnControlChanged()
{
    if (m_bExchanging)
    {
        return;
    }
    DoDataExchange(true);
}

void CBreakShapeDlg::accept()
{
    DoDataExchange(true);
    const QString strProblem = m_settings.Validate();
    if (!strProblem.isEmpty())
    {
        BzMessageBox(strProblem, MB_OK | MB_ICONWARNING);
        m_pCount->setFocus();
        return;
    }
    CXDialog::accept();
}
