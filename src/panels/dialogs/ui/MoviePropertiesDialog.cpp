#include "panels/dialogs/ui/MoviePropertiesDialog.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "foundation/StringTable.h"
#include "model/DocUpdateScope.h"
#include "model/MovieSettings.h"
#include "panels/dialogs/StringIds.h"
#include "ui/framework/colour/ColorButton.h"
#include "ui/framework/controls/XFlat.h"
#include "ui/framework/dialogs/ControlId.h"

namespace
{
constexpr double kMaxStageSide = 3277;
constexpr double kMaxStep = 32767;

// An edit with its up-down: shows its number as "%g" does at 15 digits ("205", not "205.00"), and
// takes any number typed; the dialog's exchange puts it into its range. Its up-down steps go to the
// dialog, which keeps them in range and the other side of a locked stage in step.
class CNumberEdit : public QDoubleSpinBox
{
public:
    explicit CNumberEdit(QWidget* pParent)
        : QDoubleSpinBox(pParent)
    {
        setRange(-1e9, 1e9);
        setDecimals(6);
        setKeyboardTracking(true);
    }
    QString textFromValue(double d) const override { return QString::number(d, 'g', 15); }
    void stepBy(int nSteps) override
    {
        if (m_fnStep)
        {
            m_fnStep(nSteps);
        }
        else
        {
            QDoubleSpinBox::stepBy(nSteps);
        }
    }
    std::function<void(int)> m_fnStep;
};

// The linked side rounded to two decimals, as the lock shows it.
double RoundToHundredths(double d)
{
    return static_cast<int>(d * 100 + 0.5) / 100.0;
}

bool IsZero(double d)
{
    return std::fabs(d) <= std::numeric_limits<float>::min();
}
} // namespace

MoviePropertiesDialog::MoviePropertiesDialog(CDocObj* pDoc, QWidget* pParent)
    : CXDialog(IDD, pParent)
{
    Build();
    if (!pDoc)
    {
        CBrivoDoc* pActive = GetDocument();
        pDoc = pActive ? pActive->GetDocObj() : nullptr;
    }
    Load(pDoc);
}

void MoviePropertiesDialog::Build()
{
    setWindowTitle(LoadResString(IDS_MOVIE_PROPERTIES_TITLE));
    auto* pLayout = new QVBoxLayout(this);
    auto* pGrid = new QGridLayout;
    pLayout->addLayout(pGrid);

    m_pBackground = new CColorMenuButton(false, false, this);
    SetControlId(m_pBackground, IDC_BACKGROUND);
    pGrid->addWidget(new QLabel(LoadResString(IDS_MOVIE_BACKGROUND), this), 0, 0);
    pGrid->addWidget(m_pBackground, 0, 1);

    auto addNumber = [&](int nRow, unsigned nLabel, unsigned nUnit, int nId, unsigned nTip)
    {
        auto* pEdit = new CNumberEdit(this);
        SetControlId(pEdit, nId);
        if (nTip)
        {
            pEdit->setToolTip(LoadResString(nTip));
        }
        pGrid->addWidget(new QLabel(LoadResString(nLabel), this), nRow, 0);
        pGrid->addWidget(pEdit, nRow, 1);
        pGrid->addWidget(new QLabel(LoadResString(nUnit), this), nRow, 2);
        return pEdit;
    };
    m_pWidth = addNumber(1, IDS_MOVIE_WIDTH, IDS_MOVIE_PIXELS, IDC_WIDTH, IDS_TIP_STAGE_WIDTH);
    m_pHeight = addNumber(2, IDS_MOVIE_HEIGHT, IDS_MOVIE_PIXELS, IDC_HEIGHT, IDS_TIP_STAGE_HEIGHT);
    m_pFrameRate = addNumber(3, IDS_MOVIE_FRAME_RATE, IDS_MOVIE_FRAMES_PER_SEC, IDC_FRAME_RATE, 0);
    for (QDoubleSpinBox* pEdit : {m_pWidth, m_pHeight, m_pFrameRate})
    {
        static_cast<CNumberEdit*>(pEdit)->m_fnStep = [this, pEdit](int nSteps) { OnStep(pEdit, nSteps); };
    }

    // The bracket joining width and height, and the lock beside it.
    m_pLink = new QFrame(this);
    m_pLink->setFrameShape(QFrame::Box);
    m_pLink->setFixedWidth(6);
    SetControlId(m_pLink, IDC_LINK);
    pGrid->addWidget(m_pLink, 1, 3, 2, 1);
    m_pLock = new QToolButton(this);
    m_pLock->setCheckable(true);
    // The program's padlock icon; a padlock character where no icons are loaded.
    const QIcon lock = CXFlat::LoadIconById(IDI_LOCK);
    if (lock.isNull())
    {
        m_pLock->setText(QString::fromUtf8("\xF0\x9F\x94\x92"));
    }
    else
    {
        m_pLock->setIcon(lock);
    }
    m_pLock->setToolTip(LoadResString(IDS_MOVIE_LOCK_ASPECT));
    m_pLock->setAccessibleName(LoadResString(IDS_MOVIE_LOCK_ASPECT));
    SetControlId(m_pLock, IDC_LOCK);
    pGrid->addWidget(m_pLock, 1, 4, 2, 1);

    m_pStopAtEnd = new QCheckBox(LoadResString(IDS_MOVIE_STOP_AT_END), this);
    SetControlId(m_pStopAtEnd, IDC_STOP_AT_END);
    pGrid->addWidget(m_pStopAtEnd, 4, 0, 1, 5);

    auto* pExport = new QPushButton(LoadResString(IDS_MOVIE_EXPORT_SETTINGS), this);
    pExport->setToolTip(LoadResString(IDS_TIP_MOVIE_EXPORT_SETTINGS));
    SetControlId(pExport, IDC_EXPORT_SETTINGS);
    pGrid->addWidget(pExport, 5, 0, 1, 5);

    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetControlId(pButtons->button(QDialogButtonBox::Ok), IDC_OK);
    SetControlId(pButtons->button(QDialogButtonBox::Cancel), IDC_CANCEL);
    connect(pButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    pLayout->addWidget(pButtons);

    connect(m_pLock, &QToolButton::clicked, this, [this] { OnLock(); });
    connect(m_pWidth, &QDoubleSpinBox::valueChanged, this, [this] { OnSizeEdited(true); });
    connect(m_pHeight, &QDoubleSpinBox::valueChanged, this, [this] { OnSizeEdited(false); });
    // Leaving a side puts both back into their range, the other one following while locked.
    connect(m_pWidth, &QDoubleSpinBox::editingFinished, this, [this] { OnSizeLeft(true); });
    connect(m_pHeight, &QDoubleSpinBox::editingFinished, this, [this] { OnSizeLeft(false); });
    connect(pExport, &QPushButton::clicked, this,
            [this]
            {
                if (m_fnExportSettings && m_pDoc)
                {
                    m_fnExportSettings(m_pDoc);
                }
            });
}

void MoviePropertiesDialog::Load(CDocObj* pDoc)
{
    m_pDoc = pDoc;
    m_dWidth = m_dHeight = m_dFrameRate = 0;
    m_bLock = m_bStopAtEnd = false;
    m_nBackground = 0xFFFFFF;
    if (pDoc)
    {
        const CMovieSettings& s = pDoc->GetSettings();
        m_bLock = s.m_nLockStageAspect != 0;
        m_dFrameRate = pDoc->GetFrameRate();
        m_dWidth = s.m_stageSize.x;
        m_dHeight = s.m_stageSize.y;
        m_nBackground = s.m_clrBackground.GetColorRef();
        m_bStopAtEnd = s.m_nStopAtEnd != 0;
    }
    m_dAspect = IsZero(m_dHeight) ? 1 : m_dWidth / m_dHeight;
}

bool MoviePropertiesDialog::OnInitDialog()
{
    const bool bFirst = !IsInitialized();
    CXDialog::OnInitDialog();
    if (bFirst)
    {
        DoDataExchange(false);
    }
    return true;
}

void MoviePropertiesDialog::DoDataExchange(bool bSave)
{
    CXDialog::DoDataExchange(bSave);
    const bool bReentry = m_bReentry;
    m_bReentry = true; // writing the controls is not an edit of the user's
    if (bSave)
    {
        m_nBackground = m_pBackground->GetColor().GetColorRef();
        m_bStopAtEnd = m_pStopAtEnd->isChecked();
        m_bLock = m_pLock->isChecked();
        m_dWidth = std::clamp(m_pWidth->value(), 1.0, kMaxStageSide);
        m_dHeight = std::clamp(m_pHeight->value(), 1.0, kMaxStageSide);
        m_dFrameRate = std::clamp(m_pFrameRate->value(), 1.0, kMaxStep);
    }
    else
    {
        m_dWidth = std::clamp(m_dWidth, 0.0, kMaxStageSide);
        m_dHeight = std::clamp(m_dHeight, 0.0, kMaxStageSide);
        m_pBackground->SetColorRef(m_nBackground, 255);
        m_pStopAtEnd->setChecked(m_bStopAtEnd);
        m_pLock->setChecked(m_bLock);
        m_pWidth->setValue(m_dWidth);
        m_pHeight->setValue(m_dHeight);
        m_pFrameRate->setValue(m_dFrameRate);
    }
    m_bReentry = bReentry;
    UpdateLockControls();
}

void MoviePropertiesDialog::UpdateLockControls()
{
    m_pLink->setEnabled(m_pLock->isChecked());
    m_pLock->setEnabled(!IsZero(m_pWidth->value()) && !IsZero(m_pHeight->value()));
}

void MoviePropertiesDialog::OnLock()
{
    DoDataExchange(true);
    if (!IsZero(m_dHeight))
    {
        m_dAspect = m_dWidth / m_dHeight;
    }
    DoDataExchange(false);
}

void MoviePropertiesDialog::OnSizeEdited(bool bWidth)
{
    if (m_bReentry || !m_pLock->isChecked() || IsZero(m_dAspect))
    {
        return;
    }
    m_bReentry = true;
    if (bWidth)
    {
        m_pHeight->setValue(RoundToHundredths(m_pWidth->value() / m_dAspect));
    }
    else
    {
        m_pWidth->setValue(RoundToHundredths(m_dAspect * m_pHeight->value()));
    }
    m_bReentry = false;
    UpdateLockControls();
}

void MoviePropertiesDialog::FollowLockedSide(bool bWidth)
{
    if (!m_bLock || IsZero(m_dAspect))
    {
        return;
    }
    if (bWidth)
    {
        m_dHeight = RoundToHundredths(m_dWidth / m_dAspect);
    }
    else
    {
        m_dWidth = RoundToHundredths(m_dAspect * m_dHeight);
    }
}

void MoviePropertiesDialog::OnSizeLeft(bool bWidth)
{
    DoDataExchange(true);
    FollowLockedSide(bWidth);
    DoDataExchange(false);
}

void MoviePropertiesDialog::OnStep(QDoubleSpinBox* pEdit, int nSteps)
{
    DoDataExchange(true);
    double& dValue = pEdit == m_pWidth ? m_dWidth : pEdit == m_pHeight ? m_dHeight : m_dFrameRate;
    dValue = std::clamp(dValue + nSteps * pEdit->singleStep(), 1.0, kMaxStep);
    if (pEdit != m_pFrameRate)
    {
        // The other side follows the side as the stage can take it.
        dValue = std::min(dValue, kMaxStageSide);
        FollowLockedSide(pEdit == m_pWidth);
    }
    DoDataExchange(false);
}

void MoviePropertiesDialog::OnDocumentActivated(CBrivoDoc* pDoc)
{
    Load(pDoc ? pDoc->GetDocObj() : nullptr);
    DoDataExchange(false);
}

void MoviePropertiesDialog::accept()
{
    DoDataExchange(true);
    CDocObj* pDoc = m_pDoc;
    if (!pDoc)
    {
        QDialog::accept();
        return;
    }
    const CMovieSettings& s = pDoc->GetSettings();
    const bool bBackgroundChanged = s.m_clrBackground.GetColorRef() != m_nBackground;
    const bool bSizeChanged = s.m_stageSize.x != m_dWidth || s.m_stageSize.y != m_dHeight;
    if (pDoc->GetFrameRate() == m_dFrameRate && !bSizeChanged && !bBackgroundChanged &&
        (s.m_nStopAtEnd != 0) == m_bStopAtEnd && (s.m_nLockStageAspect != 0) == m_bLock)
    {
        QDialog::accept();
        return;
    }
    {
        CDocUpdateScope scope(pDoc);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        pDoc->AnnounceDocumentChange(true, LoadResString(IDS_CHANGE_MOVIE_SETTINGS), false, 0);
        if (bSizeChanged || bBackgroundChanged)
        {
            pDoc->OnModified();
        }
        pDoc->SetFrameRate(m_dFrameRate);
        CMovieSettings& edit = pDoc->EditSettings();
        edit.m_stageSize = CDoublePoint(m_dWidth, m_dHeight);
        CColor background(m_nBackground, 255);
        background.UpdateHsv();
        edit.m_clrBackground = background;
        edit.m_nStopAtEnd = m_bStopAtEnd ? 1 : 0;
        edit.m_nLockStageAspect = m_bLock ? 1 : 0;
        if (bBackgroundChanged)
        {
            pDoc->UpdatePanels();
        }
        else
        {
            pDoc->UpdateViews();
        }
        QApplication::restoreOverrideCursor();
    }
    QDialog::accept();
}
