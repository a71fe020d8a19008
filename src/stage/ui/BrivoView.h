#pragma once

#include <array>
#include <vector>

#include <QIcon>
#include <QWidget>

#include "stage/ViewDockedPanelInfo.h"

class QMenu;
class QTabWidget;
class QToolButton;
class CStartPageView;
class CViewWnd;
class IStageHost;
class XDockingDialogBar;

// The view of the movie window: a tabbed area whose first tab, the Layout panel, holds the stage
// window; other panels can be docked beside it as tabs and taken out again.
class CBrivoView : public QWidget
{
    Q_OBJECT
public:
    explicit CBrivoView(IStageHost* pHost, QWidget* pParent = nullptr);
    ~CBrivoView() override;

    CViewWnd* GetViewWnd() const { return m_pViewWnd; }
    QWidget* GetLayoutPanel() const { return m_pLayoutPanel; }
    QTabWidget* GetTabWidget() const { return m_pTabs; }

    // Docks a panel as a tab (activated unless the current tab is to stay active).
    void DockPanelInView(QWidget* pPanel, const QString& strName, int nPanelId, bool bKeepActive);
    // Docks a panel of the main frame as a tab, known by its dialog template; its caption and its own
    // docking rest while it is there.
    void DockPanelInView(XDockingDialogBar* pPanel, bool bKeepActive);
    // Takes a docked panel out of the view, hiding it or leaving it floating at its floating rectangle;
    // a panel of the main frame goes back to the frame. Never the Layout panel.
    void UndockPanel(QWidget* pPanel, bool bHide);
    // Tab 0 becomes active, and every panel but the Layout panel leaves the view.
    void UndockAllPanels(bool bHide);
    bool IsPanelDocked(const QWidget* pPanel) const;
    int IndexOfLayoutTab() const;
    // One record per tab, in tab order: floating rectangle, dialog template id, whether it is active.
    std::vector<ViewDockedPanelInfo> CollectDockedPanels() const;
    // The menu of a tab: none for the Layout panel; for another panel its Float and Hide items.
    void PrepareTabMenu(int nTab, QMenu* pMenu) const;
    // Float (33305) or Hide (33307) of the tab's panel; false for another command.
    bool OnTabCommand(int nTab, int nId);
    // Docks the panels a layout names (see RestoreDockedPanels).
    void SetDockedPanels(const std::vector<ViewDockedPanelInfo>& aPanels);
    // Docks the frame's panel of each record that is not docked here yet (records naming no such panel
    // are skipped), brings the tabs into the records' order and shows the Layout tab.
    void RestoreDockedPanels();

    // ---- The close button of the tab row ----
    // Chooses what the button closes from the active movie: the symbol editor with content (33587), the
    // movie clip open on its own timeline that Close Movie Clip would close (33589), or else the movie
    // itself (57602, "Close this movie").
    void UpdateCloseButton();
    int GetCloseCommand() const { return m_nCloseCommand; }
    QToolButton* GetCloseButton() const { return m_pCloseButton; }
    // Shown outside wizard mode while the active movie has a change report; it views the report.
    QToolButton* GetChangeReportButton() const { return m_pReportButton; }
    // Every picture the tab row's buttons ask for.
    static std::vector<int> GetButtonImageIds();
    // The program's pictures of the button for what it closes (normal, hot, pressed); the style's close
    // picture stands in when the resources lack them.
    const std::array<QIcon, 3>& GetCloseImages() const { return m_aCloseImages; }
    // In wizard mode the tab row is hidden while the Layout panel is the only tab, so that the project is
    // edited through the wizard alone (a hidden movie keeps its row), and the close button is hidden
    // whenever the mode is on.
    void SetWizardMode(bool bWizard);
    bool IsTabRowShown() const;

    // ---- The start page ----
    // Checks the start page once the events of the moment are handled (several requests make one check).
    void PostCheckStartPage();
    // Shows the start page over the tabs while the view's movie has no scene and the "Startup Screen"
    // setting is on, with the recent lists as they are now; hides and blanks it otherwise.
    void CheckStartPage();
    bool IsStartPageShown() const { return m_bStartPageShown; }
    CStartPageView* GetStartPage() const { return m_pStartPage; }
    // The page text with its files and settings filled in, as built when the page was first shown.
    const QString& GetStartPageHtml() const { return m_strStartPageHtml; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* pObj, QEvent* e) override;

private:
    void OnTabDoubleClicked(int nIndex);
    void BuildStartPage();
    void UpdateTabRow();
    void ShowCloseImage(int nState);
    void ShowButtonImage(QToolButton* pButton, const std::array<QIcon, 3>& aImages, int nState);
    void SetupReportButton();
    // The frame's panel with that dialog template, or null.
    XDockingDialogBar* FindFramePanel(int nPanelId) const;
    void ShowTabMenu(int nTab, const QPoint& ptGlobal);
    void OrderTabsAs(const std::vector<ViewDockedPanelInfo>& aPanels);

    QTabWidget* m_pTabs = nullptr;
    QWidget* m_pLayoutPanel = nullptr;
    CViewWnd* m_pViewWnd = nullptr;
    IStageHost* m_pHost = nullptr;
    CStartPageView* m_pStartPage = nullptr; // made the first time the page shows
    bool m_bStartPageShown = false;
    bool m_bStartPageCheckPosted = false;
    QString m_strStartPageHtml;
    QToolButton* m_pCloseButton = nullptr;
    int m_nCloseCommand = 0;
    bool m_bCloseHidden = false;
    std::array<QIcon, 3> m_aCloseImages;
    QToolButton* m_pReportButton = nullptr;
    std::array<QIcon, 3> m_aReportImages;
    bool m_bWizardMode = false;
    std::vector<ViewDockedPanelInfo> m_aDockedPanels; // a layout's records until they are restored
};
