#pragma once

#include <vector>

#include <QWidget>

#include "stage/ViewDockedPanelInfo.h"

class QTabWidget;
class CViewWnd;
class IStageHost;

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
    // Takes a docked panel out of the view, hiding it or leaving it floating; never the Layout panel.
    void UndockPanel(QWidget* pPanel, bool bHide);
    int IndexOfLayoutTab() const;
    std::vector<ViewDockedPanelInfo> CollectDockedPanels() const;

private:
    void OnTabDoubleClicked(int nIndex);

    QTabWidget* m_pTabs = nullptr;
    QWidget* m_pLayoutPanel = nullptr;
    CViewWnd* m_pViewWnd = nullptr;
};
