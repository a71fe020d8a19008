#include "ui/framework/dialogs/SmallDialogs.h"

#include <cmath>

#include <QCheckBox>
#include <QCursor>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QToolTip>
#include <QVBoxLayout>

#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "foundation/Profile.h"
#include "foundation/StringTable.h"
#include "model/GuideLine.h"
#include "model/SwfTimeline.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/dialogs/StringIds.h"

namespace
{
const QString kGuideSection = QStringLiteral("GuideSettings");
const QString kAcrossScene = QStringLiteral("AcrossScene");

// OK and Cancel, with their control ids, wired to the dialog.
QDialogButtonBox* AddOkCancel(QDialog* pDialog)
{
    auto* pBox = new QDialogButtonBox(pDialog);
    QPushButton* pOK = pBox->addButton(LoadResString(IDS_XDLG_BUTTON_OK), QDialogButtonBox::AcceptRole);
    QPushButton* pCancel =
        pBox->addButton(LoadResString(IDS_XDLG_BUTTON_CANCEL), QDialogButtonBox::RejectRole);
    SetControlId(pOK, IDC_OK);
    SetControlId(pCancel, IDC_CANCEL);
    QObject::connect(pBox, &QDialogButtonBox::accepted, pDialog, &QDialog::accept);
    QObject::connect(pBox, &QDialogButtonBox::rejected, pDialog, &QDialog::reject);
    return pBox;
}

constexpr double kTwipsPerPixel = 20;

// Refuses a field's text: the field keeps the focus with its text selected, and the user is told why.
void RefuseField(QLineEdit* pEdit, const QString& strWhy)
{
    pEdit->setFocus();
    pEdit->selectAll();
    QToolTip::showText(pEdit->mapToGlobal(QPoint(0, pEdit->height())), strWhy, pEdit);
}

void RefuseField(QLineEdit* pEdit, unsigned nMessage)
{
    RefuseField(pEdit, LoadResString(nMessage));
}

// A guide position brought to two decimals; one too large for that keeps its value (it has no decimals
// left to round) rather than turning into infinity.
double RoundPosition(double d)
{
    const double dHundredths = d * 100;
    return std::isfinite(dHundredths) ? std::round(dHundredths) / 100 : d;
}

QRect DesktopArea()
{
    QRect rc;
    for (QScreen* pScreen : QGuiApplication::screens())
    {
        rc = rc.united(pScreen->geometry());
    }
    return rc;
}
} // namespace

// ---- CEditGuideDlg ----

CEditGuideDlg::CEditGuideDlg(QWidget* pParent, bool bOfferAcrossScenes, bool bExisting, bool bHorizontal,
                             bool bAtPointer)
    : CXDialog(IDD, pParent)
    , m_bAcrossScenes(Profile::GetInt(kGuideSection, kAcrossScene, 0) != 0)
    , m_bOfferAcrossScenes(bOfferAcrossScenes)
    , m_bExisting(bExisting)
    , m_bHorizontal(bHorizontal)
    , m_bAtPointer(bAtPointer)
{
    setWindowTitle(LoadResString(IDS_EDIT_GUIDE));
    auto* pGrid = new QGridLayout(this);
    pGrid->addWidget(new QLabel(LoadResString(IDS_GUIDE_POSITION), this), 0, 0);
    m_pPosition = new QLineEdit(this);
    SetControlId(m_pPosition, IDC_POSITION);
    pGrid->addWidget(m_pPosition, 0, 1);
    m_pAcross = new QCheckBox(LoadResString(IDS_ACROSS_ALL_SCENES), this);
    SetControlId(m_pAcross, IDC_ACROSS_SCENES);
    pGrid->addWidget(m_pAcross, 1, 0, 1, 2, Qt::AlignLeft); // as wide as its text, however wide the dialog
    pGrid->addWidget(AddOkCancel(this), 2, 0, 1, 2);
    connect(m_pAcross, &QCheckBox::clicked, this,
            [this]
            {
                if (IsInitialized()) // before the dialog opens its field shows nothing yet
                {
                    ReadControls();
                }
                m_bAcrossScenes = !m_bAcrossScenes;
                UpdateControls();
            });
    connect(m_pPosition, &QLineEdit::editingFinished, this,
            [this]
            {
                if (ReadControls())
                {
                    UpdateControls();
                }
            });
}

CEditGuideDlg::~CEditGuideDlg()
{
    m_pPosition->disconnect(this); // its focus goes as the dialog is torn down
    Profile::WriteInt(kGuideSection, kAcrossScene, m_bAcrossScenes ? 1 : 0);
}

bool CEditGuideDlg::OnInitDialog()
{
    if (IsInitialized())
    {
        return true;
    }
    CXDialog::OnInitDialog();
    if (!m_bExisting)
    {
        setWindowTitle(
            LoadResString(m_bHorizontal ? IDS_INSERT_HORIZONTAL_GUIDE : IDS_INSERT_VERTICAL_GUIDE));
    }
    FitWidthToCaption(this);
    if (m_bAtPointer)
    {
        move(PlaceAtPointer(frameGeometry(), QCursor::pos(), m_bExisting, DesktopArea()).topLeft());
    }
    UpdateControls();
    return true;
}

QRect CEditGuideDlg::PlaceAtPointer(QRect rc, QPoint pt, bool bExisting, const QRect& rcDesktop)
{
    if (bExisting)
    {
        rc.moveTo(pt.x() - rc.width() / 2, pt.y() - rc.height() / 2);
    }
    else
    {
        rc.moveTo(pt.x() + 40 - rc.width(), pt.y() - 40);
    }
    const int nRight = rcDesktop.x() + rcDesktop.width(), nBottom = rcDesktop.y() + rcDesktop.height();
    if (rc.x() + rc.width() > nRight - 20)
    {
        rc.moveLeft(nRight - 20 - rc.width());
    }
    if (rc.left() < rcDesktop.left() + 20)
    {
        rc.moveLeft(rcDesktop.left() + 20);
    }
    if (rc.y() + rc.height() > nBottom - 50)
    {
        rc.moveTop(nBottom - 50 - rc.height());
    }
    if (rc.top() < rcDesktop.top() + 50)
    {
        rc.moveTop(rcDesktop.top() + 50);
    }
    return rc;
}

bool CEditGuideDlg::ReadControls()
{
    bool bOK = false;
    const double d = QLocale::c().toDouble(m_pPosition->text().trimmed(), &bOK);
    if (!bOK || !std::isfinite(d))
    {
        RefuseField(m_pPosition, IDS_ENTER_NUMBER);
        return false;
    }
    // The position is in pixels; the movie keeps it in twips.
    if (!CGuideLine::IsPositionInMovie(d * kTwipsPerPixel))
    {
        const QString strLargest =
            QString::number(std::floor(CGuideLine::kLargestPosition / kTwipsPerPixel), 'f', 0);
        RefuseField(m_pPosition,
                    FormatResString(IDS_GUIDE_POSITION_RANGE, {QLatin1Char('-') + strLargest, strLargest}));
        return false;
    }
    m_dPosition = d;
    return true;
}

void CEditGuideDlg::UpdateControls()
{
    m_dPosition = RoundPosition(m_dPosition);
    ShowDlgControl(IDC_ACROSS_SCENES, m_bOfferAcrossScenes);
    DoDataExchange(false);
}

void CEditGuideDlg::DoDataExchange(bool bSave)
{
    CXDialog::DoDataExchange(bSave);
    if (bSave)
    {
        return void(ReadControls());
    }
    m_pPosition->setText(QString::number(m_dPosition, 'g', 15));
    m_pAcross->setChecked(m_bAcrossScenes);
}

void CEditGuideDlg::accept()
{
    if (!ReadControls())
    {
        return;
    }
    m_dPosition = RoundPosition(m_dPosition);
    CXDialog::accept();
}

// ---- CDelImageDlg ----

CDelImageDlg::CDelImageDlg(QWidget* pParent)
    : CXDialog(IDD, pParent)
{
    setWindowTitle(LoadResString(IDS_DELETE_CONTENT));
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(new QLabel(LoadResString(IDS_LINKS_IN_USE), this));
    pLayout->addWidget(new QLabel(LoadResString(IDS_TWO_WAYS_TO_DELETE), this));
    m_pDelete = new QRadioButton(LoadResString(IDS_DELETE_ALL_LINKED), this);
    m_pConvert = new QRadioButton(LoadResString(IDS_CONVERT_LINKS), this);
    SetControlId(m_pDelete, IDC_DELETE_LINKED);
    SetControlId(m_pConvert, IDC_CONVERT_LINKS);
    pLayout->addWidget(m_pDelete);
    pLayout->addWidget(m_pConvert);
    pLayout->addWidget(AddOkCancel(this));
}

bool CDelImageDlg::OnInitDialog()
{
    if (IsInitialized())
    {
        return true;
    }
    CXDialog::OnInitDialog();
    FitWidthToCaption(this);
    DoDataExchange(false);
    return true;
}

void CDelImageDlg::DoDataExchange(bool bSave)
{
    CXDialog::DoDataExchange(bSave);
    if (bSave)
    {
        m_nChoice = m_pConvert->isChecked() ? 1 : 0;
    }
    else
    {
        (m_nChoice == 1 ? m_pConvert : m_pDelete)->setChecked(true);
    }
}

void CDelImageDlg::accept()
{
    DoDataExchange(true);
    CXDialog::accept();
}

// ---- GotoFrameDialog ----

GotoFrameDialog::GotoFrameDialog(QWidget* pParent)
    : CXDialog(IDD, pParent)
{
    setWindowTitle(LoadResString(IDS_GOTO_FRAME));
    auto* pLayout = new QVBoxLayout(this);
    m_pPrompt = new QLabel(this);
    SetControlId(m_pPrompt, IDC_PROMPT);
    m_pFrame = new QLineEdit(this);
    SetControlId(m_pFrame, IDC_FRAME);
    pLayout->addWidget(m_pPrompt);
    pLayout->addWidget(m_pFrame);
    pLayout->addWidget(AddOkCancel(this));

    int nFrameCount = 0, nCurrent = 0;
    if (CBrivoDoc* pDoc = GetDocument(); pDoc && pDoc->GetDocObj())
    {
        CDocObj* pMovie = pDoc->GetDocObj();
        CBrivoObj* pScene = pMovie->GetOpenTimelineContainer();
        if (auto* pTimeline = dynamic_cast<ISwfTimeline*>(pScene))
        {
            nFrameCount = pMovie->GetFrameCount(pScene);
            nCurrent = pTimeline->GetCurrentFrame();
        }
    }
    Prepare(nFrameCount, nCurrent);
}

void GotoFrameDialog::Prepare(int nFrameCount, int nCurrentFrame)
{
    m_strPrompt.clear();
    m_nFrame = 1;
    if (nFrameCount > 0)
    {
        m_strPrompt =
            FormatResString(IDS_GOTO_FRAME_PROMPT, {QString::number(1), QString::number(nFrameCount)});
        m_nFrame = nCurrentFrame + 1;
    }
    if (IsInitialized())
    {
        DoDataExchange(false);
    }
}

bool GotoFrameDialog::OnInitDialog()
{
    if (IsInitialized())
    {
        return true;
    }
    CXDialog::OnInitDialog();
    FitWidthToCaption(this);
    DoDataExchange(false);
    m_pFrame->setFocus();
    m_pFrame->selectAll();
    return true;
}

void GotoFrameDialog::DoDataExchange(bool bSave)
{
    CXDialog::DoDataExchange(bSave);
    if (bSave)
    {
        bool bOK = false;
        const int n = m_pFrame->text().trimmed().toInt(&bOK);
        if (bOK)
        {
            m_nFrame = n;
        }
    }
    else
    {
        m_pPrompt->setText(m_strPrompt);
        m_pFrame->setText(QString::number(m_nFrame));
    }
    // Without a scene there is nothing to go to.
    EnableDlgControl(IDC_FRAME, !m_strPrompt.isEmpty());
    EnableDlgControl(IDC_OK, !m_strPrompt.isEmpty());
}

void GotoFrameDialog::accept()
{
    bool bOK = false;
    m_pFrame->text().trimmed().toInt(&bOK);
    if (m_strPrompt.isEmpty())
    {
        return;
    }
    if (!bOK)
    {
        return RefuseField(m_pFrame, IDS_ENTER_INTEGER);
    }
    DoDataExchange(true);
    CXDialog::accept();
}
