#include "text/ui/TextEntryPopupDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/Profile.h"
#include "foundation/StringTable.h"
#include "text/ui/StringIds.h"
#include "ui/framework/dialogs/ControlId.h"

namespace
{
const char* const kOptionEntry = "UpD";
} // namespace

TextEntryPopupDialog::TextEntryPopupDialog(bool bModal, QWidget* pParent)
    : CXDialog(IDD_TEXT_ENTRY_POPUP, pParent)
    , m_bModal(bModal)
{
    setWindowTitle(LoadResString(IDS_TEXT_POPUP_TITLE));
    setSizeGripEnabled(true);
    auto* pLayout = new QVBoxLayout(this);
    m_pEdit = new QPlainTextEdit(this);
    SetControlId(m_pEdit, IDC_TEXT_POPUP_EDIT);
    pLayout->addWidget(m_pEdit, 1);
    auto* pRow = new QHBoxLayout;
    m_pAsYouType = new QCheckBox(LoadResString(IDS_TEXT_POPUP_AS_YOU_TYPE), this);
    SetControlId(m_pAsYouType, IDC_TEXT_POPUP_AS_YOU_TYPE);
    m_pAsYouType->setToolTip(LoadResString(IDS_TEXT_POPUP_AS_YOU_TYPE_TIP));
    m_pApply = new QPushButton(LoadResString(IDS_TEXT_POPUP_APPLY), this);
    SetControlId(m_pApply, IDC_TEXT_POPUP_APPLY);
    m_pClose = new QPushButton(LoadResString(IDS_TEXT_POPUP_CLOSE), this);
    SetControlId(m_pClose, IDC_TEXT_POPUP_CLOSE);
    pRow->addWidget(m_pAsYouType);
    pRow->addStretch(1);
    pRow->addWidget(m_pApply);
    pRow->addWidget(m_pClose);
    pLayout->addLayout(pRow);
    m_timer.setSingleShot(true);
    // A pause of half a double-click time counts as the end of a burst of typing.
    m_timer.setInterval(std::max(1, QApplication::doubleClickInterval() / 2));
    connect(&m_timer, &QTimer::timeout, this, &TextEntryPopupDialog::OnTypingPause);
    connect(m_pEdit, &QPlainTextEdit::textChanged, this, &TextEntryPopupDialog::OnEdited);
    connect(m_pApply, &QPushButton::clicked, this, &TextEntryPopupDialog::Apply);
    connect(m_pClose, &QPushButton::clicked, this, &TextEntryPopupDialog::Close);
    connect(m_pAsYouType, &QCheckBox::toggled, this, &TextEntryPopupDialog::SetApplyAsYouType);
    connect(qApp, &QApplication::focusChanged, this, &TextEntryPopupDialog::OnFocusChanged);
    m_bApplyAsYouType =
        Profile::GetInt(QLatin1String(ProfileSection(m_bModal)), QLatin1String(kOptionEntry), 0) != 0;
    {
        const QSignalBlocker block(m_pAsYouType);
        m_pAsYouType->setChecked(m_bApplyAsYouType);
    }
    m_pAsYouType->setVisible(!m_bModal);
    if (!m_bModal)
    {
        setAttribute(Qt::WA_DeleteOnClose);
    }
    UpdateButtons();
}

TextEntryPopupDialog::~TextEntryPopupDialog()
{
    // The base destructor moves the focus off the edit; by then this is no pop-up to hear of it.
    disconnect(qApp, &QApplication::focusChanged, this, &TextEntryPopupDialog::OnFocusChanged);
}

QString TextEntryPopupDialog::ToEditLineEnds(const QString& str)
{
    QString strOut = FromEditLineEnds(str);
    strOut.replace(u'\r', QStringLiteral("\r\n"));
    return strOut;
}

QString TextEntryPopupDialog::FromEditLineEnds(const QString& str)
{
    QString strOut = str;
    strOut.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    strOut.replace(u'\n', u'\r');
    return strOut;
}

void TextEntryPopupDialog::SetPage(ITextPopupHost* pHost, const QString& strText, bool bStopTimer)
{
    if (bStopTimer)
    {
        m_timer.stop();
    }
    const bool bHostChanged = pHost != m_pHost;
    m_pHost = pHost;
    if (bHostChanged)
    {
        EnableChild(m_pEdit, m_pHost != nullptr);
        EnableChild(m_pAsYouType, m_pHost != nullptr);
        UpdateButtons();
    }
    if (bHostChanged || strText != m_strText)
    {
        m_strText = strText;
        const QString strEdit = ToEditLineEnds(strText);
        // The edit shows "\n" between lines; the line ends are "\r\n" in what it hands on.
        if (FromEditLineEnds(m_pEdit->toPlainText()) != FromEditLineEnds(strEdit))
        {
            m_bLoading = true;
            m_pEdit->setPlainText(QString(strEdit).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
            m_bLoading = false;
        }
    }
}

QString TextEntryPopupDialog::GetText() const
{
    return FromEditLineEnds(m_pEdit->toPlainText());
}

bool TextEntryPopupDialog::OnInitDialog()
{
    CXDialog::OnInitDialog();
    m_pEdit->setFocus();
    QTextCursor cursor = m_pEdit->textCursor();
    cursor.movePosition(QTextCursor::Start);
    m_pEdit->setTextCursor(cursor);
    return true;
}

void TextEntryPopupDialog::UpdateButtons()
{
    if (m_bModal)
    {
        m_pApply->setText(LoadResString(IDS_TEXT_POPUP_OK));
        m_pClose->setText(LoadResString(IDS_TEXT_POPUP_CANCEL));
        return;
    }
    m_pClose->setText(
        LoadResString(m_bApplyAsYouType || m_bAppliedOnce ? IDS_TEXT_POPUP_CLOSE : IDS_TEXT_POPUP_CANCEL));
    EnableChild(m_pApply, !m_bApplyAsYouType && m_pHost != nullptr);
}

void TextEntryPopupDialog::OnEdited()
{
    if (m_bLoading)
    {
        return;
    }
    m_timer.stop();
    m_strText = GetText();
    m_bChanged = true;
    if (!m_bModal && m_bApplyAsYouType)
    {
        m_timer.start();
    }
}

void TextEntryPopupDialog::OnTypingPause()
{
    m_timer.stop();
    Apply();
}

void TextEntryPopupDialog::Apply()
{
    if (m_bModal || !m_pHost)
    {
        m_strText = GetText();
        m_timer.stop();
        m_bChanged = false;
        CXDialog::accept();
        return;
    }
    m_strText = GetText();
    m_bAppliedOnce = true;
    m_timer.stop();
    m_bChanged = false;
    m_pHost->SetTextFromPopup(m_strText);
    UpdateButtons();
}

void TextEntryPopupDialog::SetApplyAsYouType(bool b)
{
    m_timer.stop();
    m_bApplyAsYouType = b;
    {
        const QSignalBlocker block(m_pAsYouType);
        m_pAsYouType->setChecked(b);
    }
    if (b && !m_bModal && m_pHost)
    {
        Apply();
    }
    Profile::WriteInt(QLatin1String(ProfileSection(m_bModal)), QLatin1String(kOptionEntry), b ? 1 : 0);
    UpdateButtons();
}

void TextEntryPopupDialog::OnFocusChanged(QWidget* pOld, QWidget* pNew)
{
    // Leaving the pop-up for another window hands the text over, as a field losing the focus does.
    if (m_bModal || m_bClosing || !m_pHost || !m_bChanged || !pOld || !isAncestorOf(pOld))
    {
        return;
    }
    if (!pNew || !isAncestorOf(pNew))
    {
        Apply();
    }
}

void TextEntryPopupDialog::Close()
{
    m_strText = GetText();
    if (!m_bModal && m_bApplyAsYouType && m_bChanged && m_pHost)
    {
        Apply();
    }
    Finish();
}

void TextEntryPopupDialog::reject()
{
    // Escape closes as the Close button does.
    Close();
}

void TextEntryPopupDialog::closeEvent(QCloseEvent* pEvent)
{
    // The title bar's close button closes without applying what was typed last (the dialog's own
    // reject would apply it).
    const bool bByTitleBar = !m_bClosing;
    m_timer.stop();
    m_bClosing = true;
    QDialog::done(QDialog::Rejected);
    pEvent->accept();
    if (bByTitleBar && !m_bModal)
    {
        NotifyClosed();
    }
}

void TextEntryPopupDialog::NotifyClosed()
{
    ITextPopupHost* pHost = m_pHost;
    m_pHost = nullptr;
    if (pHost)
    {
        pHost->OnTextPopupClosed();
    }
}

void TextEntryPopupDialog::Finish()
{
    m_timer.stop();
    m_bClosing = true;
    if (m_bModal)
    {
        QDialog::done(QDialog::Rejected);
        return;
    }
    NotifyClosed();
    close();
}
