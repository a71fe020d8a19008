#pragma once

#include "panels/base/ui/PanelFrame.h"
#include "panels/base/ui/TextPropPageBase.h"
#include "ui/framework/docking/PanelBase.h"

class CApplyTriggers;
class CSubDlg;

// The base of every docked panel: it shows the current selection (UpdateFromSelection) and writes
// edited values back (ApplyToSelection). A user action on one of its controls sends the panel the
// apply event, whose handler applies and reloads under the document's apply-in-progress flag. The panel
// is also the host through which the pages it shows reach the document, the selection and the tool.
class CTextPropPage : public XPanelBase, public CTextPropPageBase
{
    Q_OBJECT
public:
    explicit CTextPropPage(QWidget* pParent = nullptr);
    ~CTextPropPage() override;

    // Builds the panel's controls once (OnInitDialog), gives it its title and binds its controls.
    void InitPanel();
    bool IsPanelInitialized() const { return m_bInitialized; }

    // ---- What panels override ----
    virtual void OnInitDialog() {}
    // The caption, from the string table.
    virtual QString GetTitle() const { return QString(); }
    virtual void ActivatePage();
    // True when there is a movie with at least one scene.
    bool IsApplicable() const override;
    virtual void UpdateFromSelection() {}
    virtual void ApplyToSelection() {}
    virtual bool UpdatesWhileDragging() const { return false; }
    virtual bool CanDockInView() const { return true; }
    virtual void UpdateSubPage() {}
    virtual void PrepareActivation() {}
    virtual CSubDlg* GetCurrentPage() const { return nullptr; }
    virtual bool WantsButtonCmdUI() const { return false; }
    // The idle update of the panel's own buttons (panels that want it).
    virtual void UpdateButtonCmdUI() {}
    // Lets the layout settle, then reloads.
    virtual int RelayoutAndRefresh();

    // ---- Apply and reload ----
    // Sends the apply event to the panel itself (synchronously).
    void SendApplyMessage();
    // Applies and reloads, unless another apply of the same document runs.
    void ApplyAndRefresh();
    // The panel's reload guard: set while UpdateFromSelection runs, so that it does not re-enter.
    bool IsReloading() const { return m_bReloading; }
    // Binds the controls added since the panel was built to the apply triggers.
    void BindApplyTriggers();
    // Writes back an edit the panel still holds (a value typed into a box that has not been left or
    // entered yet) before a command of the main window runs, so that saving or exporting straight after
    // typing loses nothing.
    virtual void CommitPendingEdit();

    // ---- The host interface ----
    CDocObj* GetDocObj() const override;
    CBrivoTool* GetCurrentTool() const override;
    IPanelFrame* GetFrame() const;

    // The first live panel whose class is exactly strClass; null when none.
    static CTextPropPage* FindPanelByClassName(const QString& strClass);
    // Every live panel, in the order they were made.
    static const std::vector<CTextPropPage*>& GetAllPanels();
    // How often the frame's reload of its panels has reloaded this one.
    int GetReloadCount() const { return m_nReloadCount; }

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;

    // Reload guard for derived panels: answers false when a reload already runs.
    class CReloadGuard
    {
    public:
        explicit CReloadGuard(CTextPropPage* p)
            : m_p(p)
            , m_bEntered(!p->m_bReloading)
        {
            m_p->m_bReloading = true;
        }
        ~CReloadGuard()
        {
            if (m_bEntered)
            {
                m_p->m_bReloading = false;
            }
        }
        CReloadGuard(const CReloadGuard&) = delete;
        CReloadGuard& operator=(const CReloadGuard&) = delete;
        bool Entered() const { return m_bEntered; }

    private:
        CTextPropPage* m_p;
        bool m_bEntered;
    };

private:
    friend void UpdatePanels(bool bLiveDrag);
    bool m_bReloading = false;
    int m_nReloadCount = 0;
    bool m_bInitialized = false;
    CApplyTriggers* m_pTriggers = nullptr;
};

// The program's main frame: the nearest one above pFrom, else the first top-level one; null when none.
IPanelFrame* FindBrivoFrame(const QWidget* pFrom);

// The main frame's reload of its panels after the outermost document update scope: first the
// property-list and project wizard panels, then every other one; with bLiveDrag only the panels that
// update while dragging; afterwards the modal Object form. Guarded against re-entry.
void UpdatePanels(bool bLiveDrag = false);
// The movie's selection changed: unless a reload of the panels follows anyway (the end of the edit
// batch the change was made in), the panels reload once the events of the moment have been handled,
// so that a selection made through the model shows as one made by the user.
void NoteSelectionChanged();
// The main frame's idle update: the buttons of every panel that wants button updates.
void UpdatePanelButtons();
// The modal Object form (while one is open) reloads with the panels.
void SetModalPanelReload(std::function<void()> fn);
