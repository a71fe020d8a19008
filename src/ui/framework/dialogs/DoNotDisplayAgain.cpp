#include "ui/framework/dialogs/DoNotDisplayAgain.h"

#include <memory>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

#include "foundation/MessageService.h"
#include "foundation/Profile.h"
#include "foundation/StringTable.h"
#include "foundation/SwitchableMessage.h"
#include "ui/framework/dialogs/AutoToolTips.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/dialogs/StringIds.h"

namespace
{
const QString kSection = QStringLiteral("SuppressWarning");
constexpr unsigned kStartupScreenKey = 5159;
// The least width of the box's text in dialog units (a quarter of the font's average character width
// each), so that the box of a short warning is still wide enough for its title.
constexpr int kTextWidthDialogUnits = 278;
} // namespace

int GetMessageState(unsigned nKey)
{
    return Profile::GetInt(kSection, QString::number(nKey), MSGSTATE_NEVER);
}

void SetMessageState(unsigned nKey, int nState)
{
    Profile::WriteInt(kSection, QString::number(nKey), nState);
}

bool IsMessageEnabled(unsigned nKey)
{
    return IsSwitchableMessageOn(nKey);
}

void RegisterMessage(unsigned nKey)
{
    if (GetMessageState(nKey) == MSGSTATE_NEVER)
    {
        SetMessageState(nKey, MSGSTATE_SHOWN);
    }
}

void EnableMessage(unsigned nKey, bool bEnable)
{
    SetMessageState(nKey, bEnable ? MSGSTATE_SHOWN : MSGSTATE_OFF);
}

std::vector<std::pair<QString, bool>> ListMessageStates()
{
    std::vector<std::pair<QString, bool>> aStates;
    const QString strFile = Profile::GetFile();
    auto pSettings = strFile.isEmpty()
                         ? std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                                       QString::fromLatin1(Profile::kOrganization),
                                                       QString::fromLatin1(Profile::kApplication))
                         : std::make_unique<QSettings>(strFile, QSettings::IniFormat);
    QSettings& settings = *pSettings;
    settings.beginGroup(kSection);
    for (const QString& strName : settings.childKeys())
    {
        const int nState = settings.value(strName).toInt();
        aStates.emplace_back(strName, nState != MSGSTATE_NEVER && nState != MSGSTATE_SHOWN);
    }
    return aStates;
}

bool IsStartupScreenEnabled()
{
    return IsMessageEnabled(kStartupScreenKey);
}

void SetStartupScreenEnabled(bool bEnable)
{
    EnableMessage(kStartupScreenKey, bEnable);
}

// ---- The dialog ----

DoNotDisplayAgainDlg::DoNotDisplayAgainDlg(unsigned nKey, const QString& strMessage, QWidget* pParent,
                                           int nStyle)
    : QDialog(pParent)
    , m_nKey(nKey)
    , m_strMessage(strMessage)
    , m_nStyle(nStyle)
    , m_nState(GetMessageState(nKey))
{
    setWindowTitle(LoadResString(nKey));
    // Tips and What's-This help as in every dialog of the program.
    setProperty("bzTemplateId", int(IDD));
    m_pToolTips = new CXAutoToolTips(this);
    auto* pLayout = new QVBoxLayout(this);
    m_pText = new QLabel(strMessage, this);
    m_pText->setWordWrap(true);
    m_pText->setTextFormat(Qt::PlainText);
    m_pText->setMinimumWidth(kTextWidthDialogUnits * m_pText->fontMetrics().averageCharWidth() / 4);
    SetControlId(m_pText, IDC_TEXT);
    pLayout->addWidget(m_pText, 1);

    auto* pRow = new QHBoxLayout;
    m_pCheck = new QCheckBox(LoadResString(IDS_DO_NOT_DISPLAY_AGAIN), this);
    m_pCheck->setChecked(m_nState != MSGSTATE_NEVER && m_nState != MSGSTATE_SHOWN);
    SetControlId(m_pCheck, IDC_CHECK);
    pRow->addWidget(m_pCheck);
    pRow->addStretch(1);
    auto makeButton = [&](int nId, unsigned nText)
    {
        auto* pButton = new QPushButton(LoadResString(nText), this);
        SetControlId(pButton, nId);
        pRow->addWidget(pButton);
        connect(pButton, &QPushButton::clicked, this, [this, nId] { Answer(nId); });
        return pButton;
    };
    // The positive button sits left of the negative one; an OK alone takes the rightmost place.
    m_pYes = makeButton(IDYES, IDS_XDLG_BUTTON_YES);
    m_pOK = makeButton(IDOK, IDS_XDLG_BUTTON_OK);
    m_pNo = makeButton(IDNO, IDS_XDLG_BUTTON_NO);
    m_pCancel = makeButton(IDCANCEL, IDS_XDLG_BUTTON_CANCEL);
    pLayout->addLayout(pRow);

    m_pYes->setVisible(nStyle == YES_NO);
    m_pNo->setVisible(nStyle == YES_NO);
    m_pOK->setVisible(nStyle != YES_NO);
    m_pCancel->setVisible(nStyle == OK_CANCEL);
    QPushButton* pDefault = nStyle == YES_NO ? m_pYes : m_pOK;
    pDefault->setDefault(true);
    // A message box: its size follows the message, and the window manager offers no resize or maximise.
    setSizeGripEnabled(false);
    pLayout->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
}

QPushButton* DoNotDisplayAgainDlg::GetButton(int nId) const
{
    switch (nId)
    {
    case IDOK:
        return m_pOK;
    case IDCANCEL:
        return m_pCancel;
    case IDYES:
        return m_pYes;
    case IDNO:
        return m_pNo;
    default:
        return nullptr;
    }
}

int DoNotDisplayAgainDlg::GetPositiveAnswer() const
{
    return m_nStyle == YES_NO ? IDYES : IDOK;
}

int DoNotDisplayAgainDlg::GetNegativeAnswer() const
{
    switch (m_nStyle)
    {
    case YES_NO:
        return IDNO;
    case OK_CANCEL:
        return IDCANCEL;
    default:
        return IDOK;
    }
}

void DoNotDisplayAgainDlg::Answer(int nResult)
{
    m_nAnswer = nResult;
    done(nResult);
}

int DoNotDisplayAgainDlg::DoModal()
{
    switch (m_nState)
    {
    case MSGSTATE_OFF:
        return GetNegativeAnswer();
    case MSGSTATE_POSITIVE:
        return GetPositiveAnswer();
    case MSGSTATE_NEGATIVE:
        // A remembered refusal of an OK-only warning still reads as Cancel.
        return m_nStyle == YES_NO ? IDNO : IDCANCEL;
    default:
        break;
    }
    if (m_nKey == 0)
    {
        return GetNegativeAnswer();
    }
    m_nAnswer = IDCANCEL;
    exec();
    // Escape and the window's close button answer Cancel (No in a Yes/No box).
    if (m_nAnswer == IDCANCEL && m_nStyle == YES_NO)
    {
        m_nAnswer = IDNO;
    }
    if (m_pCheck->isChecked())
    {
        const bool bNegative = m_nStyle != OK_ONLY && (m_nAnswer == IDNO || m_nAnswer == IDCANCEL);
        SetMessageState(m_nKey, bNegative ? MSGSTATE_NEGATIVE : MSGSTATE_POSITIVE);
    }
    return m_nAnswer;
}
