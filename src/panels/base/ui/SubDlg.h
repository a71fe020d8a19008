#pragma once

#include "ui/framework/dialogs/XDialog.h"

class CApplyTriggers;
class CBrivoObj;
class CBrivoTool;
class CDocObj;
class CEffectObj;
class CEventObj;
class CTextPropPageBase;

// The base of the pages a panel hosts and swaps by the selection or the current tool (the Object
// panel's pages, the tool option panes, the script panel's pages). A page reaches the document only
// through its host. It follows the panel's apply-and-update cycle on its own window: a user action on
// one of its controls applies the page and reloads it. A page of a class keeps its state across swaps
// in the prototype of that class, which the host keeps without a window.
//
// A page can also run as a stand-alone dialog: it loads itself when shown, ignores the apply event
// and applies on OK.
class CSubDlg : public CXDialog
{
    Q_OBJECT
public:
    explicit CSubDlg(int nTemplateId = 0, QWidget* pParent = nullptr);
    ~CSubDlg() override;

    // A new page of the same class, without a window (the host makes its shown page from the prototype).
    virtual CSubDlg* CreateSameClass() const { return nullptr; }

    // Makes the page a child window of pParent hosted by pHost; a prototype hands over its state.
    bool Create(int nTemplateId, QWidget* pParent, CTextPropPageBase* pHost, CSubDlg* pPrototype);
    // Lets the prototype take over the page's state.
    void SaveStateToPrototype();
    CSubDlg* GetPrototype() const { return m_pPrototype; }
    CTextPropPageBase* GetHost() const { return m_pHost; }
    // Stops the page's controls from asking for applies (while the page is being removed).
    void BlockApplyTriggers();

    // ---- What pages override ----
    virtual bool AppendPanelMenuItems(QMenu*) { return true; }
    // Answers true when the command is not handled here.
    virtual bool OnPanelMenuCommand(int) { return true; }
    virtual int GetPageTemplateId() const { return GetTemplateId(); }
    virtual QString GetTemplateTitle() const;
    virtual bool IsStandalone() const { return false; }
    // Remembers the object, fills the controls and saves the state into the prototype.
    virtual void LoadFromObject();
    // Reads the controls; false when the page's object is no longer the one it loaded (then nothing
    // may be written). bUndo asks for an undo step.
    virtual bool Apply(bool bUndo);
    virtual bool UpdatesWhileDragging() const { return false; }
    virtual void CopyFrom(const CSubDlg* pOther) { Q_UNUSED(pOther); }
    virtual void FocusPage() { setFocus(); }
    virtual bool WantsTab() const { return false; }

    // ---- The host's answers (null without a host) ----
    virtual CDocObj* GetDocObj() const;
    virtual CBrivoObj* GetCurrentScene() const;
    virtual CBrivoObj* GetActiveTimelineContainer() const;
    virtual CBrivoObj* GetOpenTimelineContainer() const;
    // What the page edits: the host's current symbol.
    virtual CBrivoObj* GetObject() const;
    virtual CBrivoObj* GetEditedSymbol() const;
    virtual CEffectObj* GetSelectedEffect() const;
    virtual CEventObj* GetSelectedEvent() const;
    virtual CBrivoObj* GetSelectedStatement() const;
    virtual CBrivoTool* GetCurrentTool() const;
    virtual CBrivoTool* GetOptionsTool() const;

    // ---- Apply and reload ----
    void SendApplyMessage();
    // Applies with an undo step and reloads, unless another apply of the same document runs.
    virtual void ApplyAndRefresh();
    // The object the page showed at its last load (compared only, never followed).
    const CBrivoObj* GetLoadedObject() const { return m_pLoadedObject; }

    // ---- Dialog ----
    bool OnInitDialog() override;
    // Stand-alone: apply and close. Hosted in a modal form: apply and end the form (OK or Cancel).
    void accept() override;
    void reject() override;

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void OnEnter();
    // Ends the modal host window with a result.
    void EndModalHost(int nResult);

private:
    CSubDlg* m_pPrototype = nullptr;
    CTextPropPageBase* m_pHost = nullptr;
    const CBrivoObj* m_pLoadedObject = nullptr;
    CApplyTriggers* m_pTriggers = nullptr;
};
