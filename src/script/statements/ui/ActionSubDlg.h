#pragma once

#include <functional>

#include <QWidget>

#include "ui/framework/controls/ScriptEdit.h"

class CActionObj;
class CBrivoDoc;
class CEventObj;
class CSymbolObj;

// What a statement page needs of the panel that hosts it (the Script panel): the statement under the
// caret, and writing a changed statement back into the script.
class IScriptAssistantHost
{
public:
    virtual ~IScriptAssistantHost() = default;
    // The statement the page edits (owned by the host), or null.
    virtual CActionObj* GetEditedStatement() = 0;
    // Prints the statement back into the script in place of its old text; false when the change was
    // refused (the text is then unchanged).
    virtual bool ApplyAssistantStatement(int nFlags) = 0;
    virtual CBrivoDoc* GetHostDocument() = 0;
    // The symbol whose script the statement stands in, or null.
    virtual CSymbolObj* GetHostSymbol() { return nullptr; }
    // The event whose header holds the caret (its page edits it in place), or null.
    virtual CEventObj* GetEditedEvent() { return nullptr; }
    // The event the caret stands in (its header or its body), or null.
    virtual CEventObj* GetCaretEvent() { return GetEditedEvent(); }
    // Writes the changed event's header into the script in place of its old header line (one undo
    // step when bit 0 of nFlags is set); false when nothing could be written.
    virtual bool ApplyAssistantEvent(CEventObj* /*pEvent*/, int /*nFlags*/) { return false; }
};

// With simplified scripting on: false, after saying so in a message box, when the symbol's script
// parses now but strText (the script after a change, or one of its entries) would not. True otherwise
// (also while the script has errors already: a change then cannot make it worse).
bool CheckSimplifiedScriptChange(CSymbolObj* pSymbol, const QString& strText);

// A box of a statement page for one piece of script: the script font, the text checked as the user
// types (red when it would not compile, blue otherwise) and the script box's context menu with its
// operators and functions. Like a one-line edit box it reports editingFinished on Enter, or when it
// loses the focus after a change.
class CActionScriptBox : public CXEditForScript
{
    Q_OBJECT
public:
    enum ECheck
    {
        CHECK_NONE,       // a name or a literal: shown in the script font, never checked
        CHECK_EXPRESSION, // one expression
        CHECK_STATEMENTS, // statements
        CHECK_EXPRESSION_OR_STATEMENTS
    };
    explicit CActionScriptBox(QWidget* pParent);

    QString text() const { return toPlainText(); }
    // Shows the text (one line: line breaks removed, tabs as spaces) without reporting a change.
    void setText(const QString& strText);
    void SetCheck(ECheck eCheck);
    ECheck GetCheck() const { return m_eCheck; }
    // One line high: the scroll area's minimum would make room for its scroll bars' arrows.
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void editingFinished();

protected:
    void keyPressEvent(QKeyEvent* pEvent) override;
    void focusOutEvent(QFocusEvent* pEvent) override;

private:
    void Finish();
    ECheck m_eCheck = CHECK_EXPRESSION;
    QString m_strFinished;
};

// Base of every statement and event page of the Script Assistant: loads the page from the statement
// under the caret, applies the user's change (Enter, or a box losing the focus) and hands the statement
// back to the host, without reloading while the user keeps typing.
class CActionSubDlg : public QWidget
{
    Q_OBJECT
public:
    CActionSubDlg(IScriptAssistantHost* pHost, QWidget* pParent);

    // The statement under the caret, or null.
    CActionObj* GetEditedStatement() const;
    // The event whose header holds the caret, or null.
    CEventObj* GetEditedEvent() const;
    // Whether the page can edit the statement under the caret (its kind is the page's).
    virtual bool CanEdit() const { return GetEditedStatement() != nullptr; }
    // Copies the statement's fields into the page's controls.
    virtual void LoadFields() {}
    // Reads the controls into the statement; true when it changed (and was handed back).
    virtual bool Apply(int /*nFlags*/) { return false; }

    // Reloads the controls, unless the page is applying (the load then waits) or the user is typing.
    void LoadFromObject();
    // Applies the page, then reloads it once.
    void ApplyAndRefresh();
    // After a page changed its statement: the host writes it back into the script.
    bool NotifyStatementApplied(int nFlags);

    // The host is going away: the page edits nothing more (a box losing the focus then applies nothing).
    void DetachHost() { m_pHost = nullptr; }

    // Marks whether the statement at the caret is inside the range the page edits.
    void SetApplicable(bool b) { setEnabled(b); }

protected:
    IScriptAssistantHost* GetHost() const { return m_pHost; }
    // Asked before each apply-and-refresh: false holds the change back (nothing is applied).
    virtual bool AcceptApplyAndRefresh() { return true; }
    // CheckSimplifiedScriptChange for the host's symbol.
    bool CheckScriptText(const QString& strText) const;
    // Every edit box of a page applies the page when the user presses Enter or leaves it.
    void ConnectApply(class QLineEdit* pEdit);
    void ConnectApply(CActionScriptBox* pBox);
    // A script box of the page: checked against the host's script, applying the page like any box.
    CActionScriptBox* CreateScriptBox(CActionScriptBox::ECheck eCheck);
    // Opens the expression dialog over the box (as wide as it, five times as high) on the text, with
    // its line breaks and tabs as the script editor shows them; fnAccepted gets what the user confirms
    // (line breaks as line feeds) when it differs from what the dialog showed.
    class ExpressionEditDialog* OpenExpressionDialog(QWidget* pAnchor, const QString& strText,
                                                     std::function<void(const QString&)> fnAccepted);

private:
    IScriptAssistantHost* m_pHost;
    bool m_bReloadRequested = false;
    bool m_bBusy = false;
    bool m_bKeepControls = false;
};
