#pragma once

#include <QList>
#include <QMainWindow>
#include <QPointer>

class CXStatusBar;
class XDockingDialogBar;
class XMultiMiniFrame;
class XSlider;
class XToolbarCustomize;
class QAction;
class QMenu;

// A top-level document frame of a program that may have several: every frame is in one process-wide
// list, oldest first; closing one of several closes only it.
class CXMTIFrameWnd : public QMainWindow
{
    Q_OBJECT
public:
    explicit CXMTIFrameWnd(QWidget* pParent = nullptr);
    ~CXMTIFrameWnd() override;

    static const QList<CXMTIFrameWnd*>& GetFrames();
    // The frame the user worked in last (the newest when none was activated).
    static CXMTIFrameWnd* GetActiveFrame();
    // Asks every frame to close (the Exit command).
    static void CloseAllFrames();

protected:
    bool event(QEvent* e) override;
};

// The main frame's services: the status bar, panels shown, hidden, created and placed, panel groups
// floated and docked back together, the title text and the saved layout of the panels.
class CXMainFrame : public CXMTIFrameWnd
{
    Q_OBJECT
public:
    enum : int
    {
        ID_STATUS_BAR = 59393,
        ID_VIEW_TOOLBAR = 59392,
        // Panels of this template float 7/4 as large as their stored default size.
        IDD_LARGE_FLOATING_PANEL = 5032
    };

    explicit CXMainFrame(QWidget* pParent = nullptr);
    ~CXMainFrame() override;

    CXStatusBar* GetStatusBar() const { return m_pStatusBar; }

    // ---- Panels ----
    // Gives the panel its window in this frame and floats it centred on the frame at its default
    // floating size (7/4 of it for template 5032).
    bool CreatePanel(XDockingDialogBar* pPanel, Qt::DockWidgetAreas alignment = Qt::AllDockWidgetAreas);
    bool CreatePanelEx(XDockingDialogBar* pPanel, const QString& strTitle, int nTemplateId,
                       Qt::DockWidgetAreas alignment);
    // Docks a panel at a side of the frame (the program's first layout).
    void DockPanelAt(XDockingDialogBar* pPanel, Qt::DockWidgetArea area);
    virtual void ShowPanel(XDockingDialogBar* pPanel);
    virtual void HidePanel(XDockingDialogBar* pPanel);
    // A floating panel let go at ptGlobal (the end of a drag by its title bar): a frame that takes it in
    // somewhere of its own (beside its document, say) answers true. The base keeps it floating.
    virtual bool DropFloatingPanel(XDockingDialogBar* /*pPanel*/, const QPoint& /*ptGlobal*/)
    {
        return false;
    }
    // A panel floated out of the tabs beside the document view, docked back by a double click on its title:
    // a frame with such tabs takes it back there and answers true.
    virtual bool ReturnPanelToView(XDockingDialogBar* /*pPanel*/) { return false; }
    void ShowPanelByName(const QString& strClass);
    void HidePanelByName(const QString& strClass);
    bool IsPanelVisible(const QString& strClass) const;
    void HideAllPanels();
    // Hides every panel and forgets the saved layout (Default Layout).
    virtual void ResetLayout();
    // The panel holding the keyboard focus, or null.
    XDockingDialogBar* GetFocusedPanel() const;

    // ---- Groups ----
    // Docks pPanel as a tab of pTarget's group and shows its tab.
    void DockAsTab(XDockingDialogBar* pTarget, XDockingDialogBar* pPanel);
    // Floats the panel alone (tears it off its group).
    void FloatPanel(XDockingDialogBar* pPanel);
    // Docks a floating panel back to its last place in the frame.
    bool DockPanel(XDockingDialogBar* pPanel);
    // Floats the panel's whole group in one frame, keeping the tabs.
    XMultiMiniFrame* FloatGroup(XDockingDialogBar* pPanel);
    // Docks a floating group back to its panels' places, tabbed as they float; refused (with a beep)
    // when a panel of it has never been docked.
    bool DockGroupBack(XMultiMiniFrame* pFrame);
    QList<XMultiMiniFrame*> GetMiniFrames() const;
    // Takes the panels of every floating group back into the frame (to their last docking sides) and
    // ends the group frames.
    void DissolveMiniFrames();

    // ---- Commands and their customisation ----
    // The action of a command (its menu items and toolbar buttons); null when there is none.
    virtual QAction* FindCommandAction(int nId);
    // Customize: the customisation sheet of the toolbars and keys, shown modeless (one at a time).
    XToolbarCustomize* OnCustomize();
    // Keyboard Map: the commands with their keys, shown modally.
    void OnKeyboardMap();
    // The toolbars' context menu: Standard Toolbar, the program's toolbars by their show commands, then
    // Customize; commands the frame does not have are left out. The caller owns the menu.
    QMenu* createPopupMenu() override;

    // ---- Sliders ----
    // The collapse button of the divider on one side (left, right, top or bottom).
    XSlider* GetSlider(Qt::DockWidgetArea area) const;
    // Puts every divider's button back on its divider (after the panels moved).
    void UpdateSliders();
    // Forgets every collapsed divider (a new arrangement of the panels replaces the old one).
    void ResetSliders();

    // ---- The saved layout ----
    // The window placement and the panels' places, in the layout section of the profile.
    void SaveDockingState(const QString& strSection);
    bool LoadDockingState(const QString& strSection);

    // ---- Title ----
    // "path" without a ".bzm" ending (any letter case), "*" appended when modified.
    static QString ComposeDocumentText(const QString& strPath, bool bModified);
    // Frame title and document text as the frame composes them: "title - document".
    static QString ComposeFrameTitle(const QString& strTitle, const QString& strDocument,
                                     bool bPrefix = false, int nWindow = 0);
    void UpdateFrameTitle(const QString& strPath, bool bModified);
    const QString& GetTitleText() const { return m_strTitleText; }
    void SetFrameTitle(const QString& strTitle) { m_strFrameTitle = strTitle; }

    // ---- Screen ----
    // Where a floating frame goes when the screen shrinks from szOld to szNew (unchanged when it fits).
    static QPoint KeepInsideScreen(const QRect& rcFrame, QSize szOld, QSize szNew);
    // The screen changed size: floating frames beyond the new edges come back inside.
    void OnDisplayChange(QSize szNew);
    void SetRememberedScreenSize(QSize sz) { m_szScreen = sz; }

protected:
    bool eventFilter(QObject* pObj, QEvent* e) override;
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    // Double-clicking a tab of a panel group floats that panel alone.
    void WatchDockTabs();
    QList<XDockingDialogBar*> GetPanels() const;

private:
    // Makes the floating groups of a saved layout, not shown yet, taking their panels out of the frame.
    QList<XMultiMiniFrame*> RestoreMiniFrames(const QString& strGroups);

    CXStatusBar* m_pStatusBar;
    QList<XSlider*> m_aSliders;
    QPointer<XToolbarCustomize> m_pCustomize;
    QString m_strTitleText;
    QString m_strFrameTitle;
    QSize m_szScreen;
    // Floating panels and groups of a layout loaded before the frame was first shown: they appear once
    // it is on the screen, so that the window manager keeps them above it.
    QList<QPointer<QWidget>> m_aFloatingToShow;
};
