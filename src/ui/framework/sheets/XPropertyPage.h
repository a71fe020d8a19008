#pragma once

#include <QString>
#include <QWidget>

#include "ui/framework/app/ShellUtils.h"

class CXAutoToolTips;
class CXResizable;

// The base of every property page: the services the dialog base gives a dialog (automatic tooltips
// and help, re-layout on resizing, enabled-state propagation) for a page shown in a sheet or hosted
// by a panel. Every page is built with its sheet, not on first activation.
class CXPropertyPage : public QWidget, public CXGetDocument
{
    Q_OBJECT
public:
    explicit CXPropertyPage(int nTemplateId = 0, QWidget* pParent = nullptr);
    ~CXPropertyPage() override;

    // The template id, which is also the page's context-help id.
    virtual int GetTemplateId() const { return m_nTemplateId; }
    // A radio or choice button of the page changed.
    virtual void OnButtonChoiceChanged(QWidget* pButton) { Q_UNUSED(pButton); }
    virtual void SetTitle(const QString& strTitle);
    virtual QString GetTitle() const;
    bool GetUserFlag() const { return m_bUserFlag; }
    void SetUserFlag(bool b) { m_bUserFlag = b; }

    void ShowDlgControl(int nId, bool bShow);
    virtual void ShowChild(QWidget* pWnd, bool bShow);
    void EnableDlgControl(int nId, bool bEnable);
    // Enables a control only while the page itself is enabled.
    virtual void EnableChild(QWidget* pWnd, bool bEnable);
    // Applies the state to every control of the page and of nested dialogs and pages; the page
    // window itself stays enabled.
    virtual void SetEnabledState(bool bEnabled);
    virtual bool WantsEnabled() const { return true; }
    void UpdateEnabledState() { SetEnabledState(WantsEnabled()); }
    bool IsEnabledState() const { return m_bEnabled; }
    // The template a page created without an explicit one uses (0: none).
    virtual int GetDefaultTemplateId() const { return 0; }

    // Builds the page's framework parts once its controls exist; the sheet runs it for every page it
    // holds, a hosted page when it is created or first shown.
    virtual bool OnInitDialog();
    bool IsInitialized() const { return m_bInitialized; }
    // Moves data between the controls and the page (bSave: from the controls); false when what the
    // user entered is not valid. Subclasses call the base first: it re-applies the enabled state.
    virtual bool DoDataExchange(bool bSave);
    bool UpdateData(bool bSave = true) { return DoDataExchange(bSave); }
    // The page is about to be left: its data are read back and checked (false keeps it active).
    virtual bool OnKillActive() { return UpdateData(true); }
    // The page becomes active.
    virtual bool OnSetActive() { return true; }
    // OK or Apply was pressed.
    virtual bool OnApply() { return true; }

    // Makes the page a child of pParent (a panel or a sheet that hosts pages itself) and builds it;
    // a template id of 0 takes the default template.
    bool Create(int nTemplateId, QWidget* pParent);

    CXResizable* GetResizable() const { return m_pResizable; }
    CXAutoToolTips* GetToolTips() const { return m_pToolTips; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    int m_nTemplateId;
    bool m_bEnabled = true;
    bool m_bUserFlag = false;
    bool m_bInitialized = false;
    CXResizable* m_pResizable;
    CXAutoToolTips* m_pToolTips;
};

// The page a sheet shows when it has no real page: "Nothing to view".
class CXPropertyPagePlacebo : public CXPropertyPage
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5901
    };
    explicit CXPropertyPagePlacebo(QWidget* pParent = nullptr);
    int GetDefaultTemplateId() const override { return IDD; }
};
