#pragma once

#include <QString>
#include <QTimer>

#include "ui/framework/dialogs/XDialog.h"

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

// Template and control ids of the text entry pop-up.
enum : int
{
    IDD_TEXT_ENTRY_POPUP = 5146,
    IDC_TEXT_POPUP_EDIT = 2601,
    IDC_TEXT_POPUP_AS_YOU_TYPE = 2707,
    IDC_TEXT_POPUP_APPLY = 12321,
    IDC_TEXT_POPUP_CLOSE = 8,
};

// What the pop-up hands its text to: the text properties page.
class ITextPopupHost
{
public:
    virtual ~ITextPopupHost() = default;
    // The edited text, with "\r" between its lines.
    virtual void SetTextFromPopup(const QString& strText) = 0;
    // The modeless pop-up has closed (it deletes itself).
    virtual void OnTextPopupClosed() = 0;
};

// "Enter Text": a resizable window in which the text of a text object, or a long text parameter, is
// typed comfortably. Beside the text page it stays open (modeless) and hands the text back on Apply, on
// leaving it, or - with "Apply changes as you type" - after each pause in typing of half the
// double-click time; for a text parameter it runs modally with OK and Cancel. The option is kept per
// use in the profile ("TextPopup" or "TextParameter", value "UpD").
class TextEntryPopupDialog : public CXDialog
{
    Q_OBJECT
public:
    TextEntryPopupDialog(bool bModal, QWidget* pParent = nullptr);
    ~TextEntryPopupDialog() override;

    // Gives the pop-up its host and text. With bStopTimer a pause being timed is dropped. Without a
    // host the edit and the option are disabled; the text is shown with "\r\n" line ends.
    void SetPage(ITextPopupHost* pHost, const QString& strText, bool bStopTimer);
    // The edit's text with every line end as "\r".
    QString GetText() const;
    bool IsChanged() const { return m_bChanged; }
    bool IsApplyAsYouType() const { return m_bApplyAsYouType; }
    bool IsModal() const { return m_bModal; }
    bool IsTypingTimerActive() const { return m_timer.isActive(); }

    // The end of a pause in typing: the text is applied.
    void OnTypingPause();
    // "Apply": hands the text to the host (modal, or without a host: ends with OK).
    void Apply();
    // "Close", Escape: applies with apply-as-you-type, then closes (modal: Cancel).
    void Close();
    void SetApplyAsYouType(bool b);

    bool OnInitDialog() override;
    void reject() override;

    // The section the option is kept in.
    static const char* ProfileSection(bool bModal) { return bModal ? "TextParameter" : "TextPopup"; }
    // "\r" and lone "\n" as "\r\n" (for the edit), and back to "\r".
    static QString ToEditLineEnds(const QString& str);
    static QString FromEditLineEnds(const QString& str);

    QPlainTextEdit* GetEdit() const { return m_pEdit; }
    QCheckBox* GetAsYouTypeBox() const { return m_pAsYouType; }
    QPushButton* GetApplyButton() const { return m_pApply; }
    QPushButton* GetCloseButton() const { return m_pClose; }

protected:
    void closeEvent(QCloseEvent* pEvent) override;

private:
    void OnEdited();
    void OnFocusChanged(QWidget* pOld, QWidget* pNew);
    void UpdateButtons();
    void Finish();
    void NotifyClosed();

    bool m_bModal;
    ITextPopupHost* m_pHost = nullptr; // not owned; the host takes itself away before it goes
    QString m_strText;
    bool m_bApplyAsYouType = false;
    bool m_bClosing = false;
    bool m_bAppliedOnce = false;
    bool m_bChanged = false;
    bool m_bLoading = false;
    QTimer m_timer;
    QPlainTextEdit* m_pEdit = nullptr;
    QCheckBox* m_pAsYouType = nullptr;
    QPushButton* m_pApply = nullptr;
    QPushButton* m_pClose = nullptr;
};
