#pragma once

#include "ui/framework/app/ShellUtils.h"
#include "ui/framework/docking/DockingDialogBar.h"

// The base of every docked panel dialog: enable-state propagation to all its controls (nested panels
// and dialogs too), a counted suspension of redrawing and an activation notice.
class XPanelBase : public XDockingDialogBar, public CXGetDocument
{
    Q_OBJECT
public:
    explicit XPanelBase(QWidget* pParent = nullptr);

    void SetPanelName(const QString& strName);
    QString GetPanelName() const { return windowTitle(); }
    bool GetProperty() const { return m_bProperty; }
    void SetProperty(bool b) { m_bProperty = b; }

    // Announces the panel's activation (ActivatePage arrives from the event loop).
    void PostActivatePage();
    // false: stops drawing (counted); true: the last resume draws the panel again at once.
    void SuspendRedraw(bool bResume);
    int GetRedrawSuspension() const { return m_nSuspend; }

    void ShowDlgControl(int nId, bool bShow);
    virtual void ShowChild(QWidget* pWnd, bool bShow);
    void EnableDlgControl(int nId, bool bEnable);
    // Enables a control only while the panel itself is enabled.
    virtual void EnableChild(QWidget* pWnd, bool bEnable);
    // Applies the state to every control of the panel, nested panels, dialogs and pages included.
    void SetEnabled(bool bEnable);
    bool IsEnabled() const { return m_bEnabled; }
    virtual bool IsApplicable() const { return true; }
    void UpdateEnabledState() { SetEnabled(IsApplicable()); }
    virtual int GetTemplateId() const { return 0; }

Q_SIGNALS:
    // The panel was activated (clicked or its window became active).
    void ActivatePage();

protected:
    bool event(QEvent* e) override;

private:
    bool m_bEnabled = true;
    int m_nSuspend = 0;
    bool m_bProperty = false;
};

// Applies an enabled state to every descendant of pParent: program dialogs and panels apply it their
// own way, any other control goes through pfnEnableChild. Shared by dialogs, pages and panels.
void PropagateEnabledState(QWidget* pParent, bool bEnable,
                           const std::function<void(QWidget*, bool)>& fnEnableChild);
// Applies an enabled state to a dialog, page or panel: the window itself stays enabled, and its controls
// (under pControls) change only when the state bState changes.
void ApplyWindowEnabledState(QWidget* pWindow, QWidget* pControls, bool& bState, bool bEnable,
                             const std::function<void(QWidget*, bool)>& fnEnableChild);
// Shows or hides one control of a dialog, page or panel; a control already showing is left alone.
void ShowChildControl(QWidget* pWnd, bool bShow);
