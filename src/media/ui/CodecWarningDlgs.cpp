#include "media/ui/CodecWarningDlgs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "foundation/Profile.h"
#include "foundation/StringTable.h"
#include "media/Mp3Formats.h"
#include "media/StringIds.h"
#include "ui/framework/about/HyperLink.h"
#include "ui/framework/dialogs/ControlId.h"

namespace
{
// The profile value behind "Do not show this warning again": named by the string id of the warning's
// description.
const QString kSuppressSection = QStringLiteral("SuppressWarning");
const QString kSuppressEntry = QString::number(IDS_WARN_NO_MP3_ENCODER);
constexpr int kSuppressed = 1, kShown = 2;

QLabel* WarningIcon(QWidget* pParent, int nId)
{
    auto* pIcon = new QLabel(pParent);
    SetControlId(pIcon, nId);
    const int nSize = pParent->style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
    pIcon->setPixmap(pParent->style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(nSize, nSize));
    return pIcon;
}

// "Click here" and the rest of its sentence, the link opening the address.
QHBoxLayout* LinkRow(QWidget* pParent, CHyperLink*& pLink, int nId, unsigned nUrl, unsigned nTail)
{
    auto* pRow = new QHBoxLayout;
    pLink = new CHyperLink(pParent, LoadResString(IDS_CLICK_HERE));
    SetControlId(pLink, nId);
    pLink->SetURL(LoadResString(nUrl));
    pRow->addWidget(pLink);
    if (nTail)
    {
        pRow->addWidget(new QLabel(LoadResString(nTail), pParent));
    }
    pRow->addStretch(1);
    return pRow;
}
} // namespace

// ---- MP3 Encoder Warning ----

CACMWarningDlg::CACMWarningDlg(QWidget* pParent)
    : CXDialog(IDD, pParent)
{
    setWindowTitle(LoadResString(IDS_MP3_WARNING_TITLE));
    auto* pLayout = new QVBoxLayout(this);
    auto* pTop = new QHBoxLayout;
    pTop->addWidget(WarningIcon(this, 0), 0, Qt::AlignTop);
    auto* pText = new QVBoxLayout;
    pText->addWidget(new QLabel(LoadResString(IDS_MP3_WARNING_TEXT), this));
    pText->addLayout(LinkRow(this, m_pLink, IDC_LINK, IDS_MP3_ENCODER_HELP_URL, IDS_MP3_WARNING_LINK_TAIL));
    pTop->addLayout(pText, 1);
    pLayout->addLayout(pTop);
    m_pDoNotShow = new QCheckBox(LoadResString(IDS_DO_NOT_SHOW_AGAIN), this);
    SetControlId(m_pDoNotShow, IDC_DO_NOT_SHOW);
    m_pDoNotShow->setChecked(Profile::GetInt(kSuppressSection, kSuppressEntry, kShown) == kSuppressed);
    m_pDoNotShow->hide();
    pLayout->addWidget(m_pDoNotShow);
    auto* pButtons = new QDialogButtonBox(this);
    m_pClose = pButtons->addButton(LoadResString(IDS_CLOSE), QDialogButtonBox::AcceptRole);
    pLayout->addWidget(pButtons);
    connect(m_pClose, &QPushButton::clicked, this, &CACMWarningDlg::OnClose);
}

bool CACMWarningDlg::OnInitDialog()
{
    if (IsInitialized())
    {
        return true;
    }
    CXDialog::OnInitDialog();
    if (mp3formats::GetFormatsFound() > 0 || IsMp3WarningShown())
    {
        m_bClosedItself = true;
        // Closed once the dialog's start has run, as a window that ends itself while it opens.
        QTimer::singleShot(0, this, [this] { done(QDialog::Rejected); });
    }
    return true;
}

void CACMWarningDlg::OnClose()
{
    Profile::WriteInt(kSuppressSection, kSuppressEntry, m_pDoNotShow->isChecked() ? kSuppressed : kShown);
    SetMp3WarningShown(true);
    accept();
}

// ---- Audio Codecs ----

CAudioCodecWarningDlg::CAudioCodecWarningDlg(QWidget* pParent, bool bOneSound)
    : CXDialog(IDD, pParent)
{
    setWindowTitle(LoadResString(IDS_AUDIO_CODECS_TITLE));
    auto* pLayout = new QVBoxLayout(this);
    auto* pTop = new QHBoxLayout;
    pTop->addWidget(WarningIcon(this, IDC_ICON), 0, Qt::AlignTop);
    auto* pText = new QVBoxLayout;
    m_pText = new QLabel(LoadResString(bOneSound ? IDS_CODEC_REVIEW_ONE : IDS_CODEC_REVIEW_SOME), this);
    SetControlId(m_pText, IDC_TEXT);
    m_pText->setWordWrap(true);
    pText->addWidget(m_pText);
    pText->addLayout(LinkRow(this, m_pLink, IDC_LINK, IDS_MP3_ENCODER_HELP_URL, 0));
    pText->addWidget(new QLabel(LoadResString(IDS_CODEC_REVIEW_QUESTION), this));
    pText->addWidget(new QLabel(LoadResString(IDS_CODEC_REVIEW_NOTE), this));
    pTop->addLayout(pText, 1);
    pLayout->addLayout(pTop);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Yes | QDialogButtonBox::No, this);
    pLayout->addWidget(pButtons);
    connect(pButtons->button(QDialogButtonBox::Yes), &QPushButton::clicked, this,
            [this] { done(IDYES_BUTTON); });
    connect(pButtons->button(QDialogButtonBox::No), &QPushButton::clicked, this,
            [this] { done(IDNO_BUTTON); });
}

// ---- Importing Video ----

CASFReaderErrorDlg::CASFReaderErrorDlg(QWidget* pParent)
    : CXDialog(IDD, pParent)
{
    setWindowTitle(LoadResString(IDS_IMPORTING_VIDEO_TITLE));
    auto* pLayout = new QVBoxLayout(this);
    auto* pTop = new QHBoxLayout;
    m_pIcon = new QLabel(this);
    SetControlId(m_pIcon, IDC_ICON);
    pTop->addWidget(m_pIcon, 0, Qt::AlignTop);
    auto* pText = new QVBoxLayout;
    pText->addWidget(new QLabel(LoadResString(IDS_VIDEO_IMPORT_PROBLEM), this));
    pText->addLayout(LinkRow(this, m_pLink, IDC_LINK, IDS_VIDEO_IMPORT_HELP_URL, IDS_VIDEO_IMPORT_LINK_TAIL));
    pTop->addLayout(pText, 1);
    pLayout->addLayout(pTop);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(pButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    pLayout->addWidget(pButtons);
}

bool CASFReaderErrorDlg::OnInitDialog()
{
    if (IsInitialized())
    {
        return true;
    }
    m_pLink->SetURL(LoadResString(IDS_VIDEO_IMPORT_HELP_URL));
    CXDialog::OnInitDialog();
    const int nSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
    m_pIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(nSize, nSize));
    return true;
}

// ---- The media code's dialogs ----

CMediaWarningDialogs::CMediaWarningDialogs(QWidget* pParent)
    : m_pParent(pParent)
    , m_pOldQuestion(SetAudioCodecQuestion(this))
    , m_pOldWarning(SetMp3EncoderWarning(this))
    , m_pOldImportError(SetVideoImportError(this))
{
}

CMediaWarningDialogs::~CMediaWarningDialogs()
{
    SetAudioCodecQuestion(m_pOldQuestion);
    SetMp3EncoderWarning(m_pOldWarning);
    SetVideoImportError(m_pOldImportError);
}

bool CMediaWarningDialogs::AskToChangeSettings(int nCount)
{
    CAudioCodecWarningDlg dialog(m_pParent, nCount == 1);
    return dialog.exec() == CAudioCodecWarningDlg::IDYES_BUTTON;
}

void CMediaWarningDialogs::ShowNoEncoderWarning()
{
    CACMWarningDlg dialog(m_pParent);
    dialog.exec();
}

void CMediaWarningDialogs::ShowVideoImportError()
{
    CASFReaderErrorDlg dialog(m_pParent);
    dialog.exec();
}
