#include "ui/framework/about/TipOfTheDay.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

#include "foundation/MessageService.h"
#include "foundation/Profile.h"
#include "foundation/StringTable.h"
#include "ui/framework/about/StringIds.h"
#include "ui/framework/controls/FlatButton.h"
#include "ui/framework/dialogs/ControlId.h"

namespace
{
const QString kSection = QStringLiteral("~Tip");
const QString kStartUp = QStringLiteral("StartUp");
const QString kFilePos = QStringLiteral("FilePos");
const QString kTimeStamp = QStringLiteral("TimeStamp");

// The file's modification time as the C library's "%c" writes it in the C locale.
QString FormatTimeStamp(const QDateTime& time)
{
    return QLocale::c().toString(time, QStringLiteral("ddd MMM d HH:mm:ss yyyy"));
}

void SetWhiteBackground(QLabel* pLabel)
{
    pLabel->setAutoFillBackground(true);
    QPalette pal = pLabel->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pLabel->setPalette(pal);
}
} // namespace

CXTipOfTheDayDialog::CXTipOfTheDayDialog(QWidget* pParent, const QString& strTipsFile)
    : CXDialog(IDD, pParent)
    , m_file(strTipsFile)
{
    setWindowTitle(LoadResString(IDS_TIP_OF_THE_DAY));
    auto* pGrid = new QGridLayout(this);
    m_pTitle = new QLabel(LoadResString(IDS_DID_YOU_KNOW), this);
    SetControlId(m_pTitle, IDC_TITLE);
    m_pTip = new QLabel(this);
    SetControlId(m_pTip, IDC_TIP);
    m_pTip->setWordWrap(true);
    m_pTip->setTextFormat(Qt::PlainText); // a tip is shown as written, never as markup
    m_pTip->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pTip->setMinimumSize(320, 120);
    m_pTip->setMargin(8);
    m_pTitle->setMargin(8);
    SetWhiteBackground(m_pTitle);
    SetWhiteBackground(m_pTip);
    m_pStartup = new QCheckBox(LoadResString(IDS_SHOW_TIPS_AT_STARTUP), this);
    SetControlId(m_pStartup, IDC_STARTUP);
    m_pNext = new CFlatButton(this, LoadResString(IDS_NEXT_TIP));
    SetControlId(m_pNext, IDC_NEXT_TIP);
    auto* pBox = new QDialogButtonBox(this);
    QPushButton* pOK = pBox->addButton(LoadResString(IDS_TIP_CLOSE_BUTTON), QDialogButtonBox::AcceptRole);
    SetControlId(pOK, IDC_OK);
    connect(pBox, &QDialogButtonBox::accepted, this, &CXTipOfTheDayDialog::accept);
    connect(m_pNext, &CFlatButton::Command, this,
            [this](int, int nCode)
            {
                if (nCode == BN_CLICKED)
                {
                    NextTip();
                }
            });
    pGrid->addWidget(m_pTitle, 0, 0, 1, 2);
    pGrid->addWidget(m_pTip, 1, 0, 1, 2);
    pGrid->addWidget(m_pStartup, 2, 0);
    pGrid->addWidget(m_pNext, 2, 1);
    pGrid->addWidget(pBox, 3, 0, 1, 2);

    m_bStartup = Profile::GetInt(kSection, kStartUp, 0) == 0;
    qint64 nPos = Profile::GetInt(kSection, kFilePos, 0);
    if (!m_file.open(QIODevice::ReadOnly | QIODevice::Text))
    {
        m_strTip = LoadResString(IDS_TIPS_FILE_MISSING);
        return;
    }
    // An edited file starts again at its first tip.
    const QString strStamp = FormatTimeStamp(QFileInfo(m_file).lastModified());
    if (strStamp != Profile::GetString(kSection, kTimeStamp))
    {
        nPos = 0;
        Profile::WriteString(kSection, kTimeStamp, strStamp);
    }
    if (nPos < 0 || nPos > m_file.size() || !m_file.seek(nPos))
    {
        BzMessageBox(IDS_TIPS_FILE_TROUBLE);
        return;
    }
    ReadNextTip();
}

CXTipOfTheDayDialog::~CXTipOfTheDayDialog()
{
    if (m_file.isOpen())
    {
        Profile::WriteInt(kSection, kFilePos, int(m_file.pos()));
    }
}

QString CXTipOfTheDayDialog::GetTipsFilePath()
{
    return GetProgramFolder() + QLatin1Char('/') + QLatin1String(Profile::kApplication) +
           QStringLiteral(".tip");
}

bool CXTipOfTheDayDialog::IsTipLine(const QString& strLine)
{
    return !strLine.isEmpty() && strLine[0].unicode() > ' ' && strLine[0] != QLatin1Char(';');
}

bool CXTipOfTheDayDialog::ReadNextTip()
{
    // At most one pass over the whole file, so that a file without tips does not loop for ever.
    bool bRewound = false;
    const qint64 nStart = m_file.pos();
    for (;;)
    {
        if (m_file.atEnd())
        {
            if (bRewound || !m_file.seek(0))
            {
                return false;
            }
            bRewound = true;
        }
        if (bRewound && m_file.pos() >= nStart && nStart > 0)
        {
            return false;
        }
        const QByteArray line = m_file.readLine();
        if (line.isEmpty() && m_file.error() != QFileDevice::NoError)
        {
            BzMessageBox(IDS_TIPS_FILE_TROUBLE);
            return false;
        }
        QString strLine = QString::fromUtf8(line);
        while (strLine.endsWith(QLatin1Char('\n')) || strLine.endsWith(QLatin1Char('\r')))
        {
            strLine.chop(1);
        }
        if (IsTipLine(strLine))
        {
            m_strTip = strLine;
            return true;
        }
    }
}

void CXTipOfTheDayDialog::NextTip()
{
    if (m_file.isOpen() && ReadNextTip())
    {
        DoDataExchange(false);
    }
}

bool CXTipOfTheDayDialog::OnInitDialog()
{
    if (IsInitialized())
    {
        return true;
    }
    CXDialog::OnInitDialog();
    // The title in a large, heavy roman face.
    QFont font = m_pTitle->font();
    font.setPointSizeF(font.pointSizeF() * 7 / 4);
    font.setWeight(QFont::Black);
    font.setStyleHint(QFont::Serif);
    font.setFamily(QString());
    m_pTitle->setFont(font);
    EnableDlgControl(IDC_NEXT_TIP, m_file.isOpen());
    DoDataExchange(false);
    return true;
}

void CXTipOfTheDayDialog::DoDataExchange(bool bSave)
{
    CXDialog::DoDataExchange(bSave);
    if (bSave)
    {
        m_bStartup = m_pStartup->isChecked();
    }
    else
    {
        m_pStartup->setChecked(m_bStartup);
        m_pTip->setText(m_strTip);
    }
}

void CXTipOfTheDayDialog::accept()
{
    DoDataExchange(true);
    CXDialog::accept();
    Profile::WriteInt(kSection, kStartUp, m_bStartup ? 0 : 1);
}
