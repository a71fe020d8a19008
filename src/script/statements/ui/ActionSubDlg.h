#pragma once

#include <QWidget>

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
    // Writes the changed event's header into the script in place of its old header line (one undo
    // step when bit 0 of nFlags is set); false when nothing could be written.
    virtual bool ApplyAssistantEvent(CEventObj* /*pEvent*/, int /*nFlags*/) { return false; }
};

// With simplified scripting on: false, after saying so in a message box, when the symbol's script
// parses now but strText (the script after a change, or one of its entries) would not. True otherwise
// (also while the script has errors already: a change then cannot make it worse).
bool CheckSimplifiedScriptChange(CSymbolObj* pSymbol, const QString& strText);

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

private:
    IScriptAssistantHost* m_pHost;
    bool m_bReloadRequested = false;
    bool m_bBusy = false;
    bool m_bKeepControls = false;
};
