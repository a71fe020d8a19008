#pragma once

#include <QDialog>
#include <QTabBar>
#include <QTabWidget>
#include <QVector>

#include "ui/framework/app/ShellUtils.h"

class CXAutoToolTips;
class CXPropertyPage;
class QFrame;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The tab row of the program's sheets: a tab bar that reports double clicks and drag starts on its tabs
// to its sheet, and whose position follows the sheet's tab style.
class CXPropertySheetTabControl : public QTabBar
{
    Q_OBJECT
public:
    explicit CXPropertySheetTabControl(QWidget* pParent = nullptr);

    enum : int
    {
        TCS_BOTTOM = 0x02, // also "right" with TCS_VERTICAL
        TCS_VERTICAL = 0x80,
        kStyleMask = 0x82
    };
    int GetStyle() const { return m_nStyle; }
    void SetStyle(int nStyle) { m_nStyle = nStyle; }

Q_SIGNALS:
    void TabDoubleClicked(Qt::KeyboardModifiers keys, int nTab);
    // A drag started on a tab; a handler that takes the drag sets *pbHandled.
    void TabBeginDrag(Qt::KeyboardModifiers keys, int nTab, bool* pbHandled);

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    int m_nStyle = -1;
    int m_nDragTab = -1;
    QPoint m_ptPress;
};

// The page area of a sheet: a tab widget whose tab row is the program's tab control.
class CXSheetTabWidget : public QTabWidget
{
    Q_OBJECT
public:
    explicit CXSheetTabWidget(QWidget* pParent = nullptr);
    CXPropertySheetTabControl* GetTabControl() const { return m_pTabs; }

private:
    CXPropertySheetTabControl* m_pTabs;
};

// The program's property sheet: pages behind tabs, or (the tree look) behind a navigation tree with
// a drawn header above the page. OK and Apply check the active page and then apply every page.
class CPropertySheetWithTree : public QDialog, public CXGetDocument
{
    Q_OBJECT
public:
    enum : int
    {
        IDC_TABS = 0x3020,
        IDC_APPLY = 0x3021,
        kTreeWidth = 160
    };
    CPropertySheetWithTree(unsigned nCaptionId, QWidget* pParent = nullptr, int nSelectPage = 0);
    CPropertySheetWithTree(const QString& strCaption, QWidget* pParent = nullptr, int nSelectPage = 0);
    ~CPropertySheetWithTree() override;

    // The inset of the tree and of the header's title.
    virtual int GetHeaderMargin() const { return 12; }
    // Shows the pages through a navigation tree with a header above each page instead of tabs.
    void SetTreeLook();
    bool IsTreeLook() const { return m_bTreeLook; }
    int GetHeaderHeight() const;

    // ---- Pages (the sheet does not own them here; the resizable sheet does) ----
    virtual void AddPage(CXPropertyPage* pPage);
    virtual void RemovePage(CXPropertyPage* pPage);
    int GetPageCount() const { return int(m_aPages.size()); }
    CXPropertyPage* GetPage(int nIndex) const;
    int GetPageIndex(const CXPropertyPage* pPage) const { return int(m_aPages.indexOf(pPage)); }
    CXPropertyPage* GetActivePage() const;
    int GetActiveIndex() const { return m_nActive; }
    // Leaves the active page (it must accept its data) and activates pPage.
    virtual bool SetActivePage(CXPropertyPage* pPage);
    bool SetActivePage(int nIndex);

    // The caption the sheet was given (the window may show the active page's title instead).
    QString GetCaption() const { return m_strCaption; }
    // The title a page is listed under: its title when it has one, else its window text.
    static QString GetPageTitle(const CXPropertyPage* pPage);

    // Runs the framework parts once (exec and show run it first); every page is built with it.
    virtual bool OnInitDialog();
    bool IsInitialized() const { return m_bInitialized; }
    // OK and Apply: the active page checks its data, then every page applies; false when refused.
    bool ApplyChanges();

    CXSheetTabWidget* GetTabWidget() const { return m_pTabWidget; }
    CXPropertySheetTabControl* GetTabControl() const { return m_pTabWidget->GetTabControl(); }
    QTreeWidget* GetTree() const { return m_pTree; }
    QWidget* GetHeader() const { return m_pHeader; }
    QWidget* GetButtonRow() const { return m_pButtonRow; }
    QPushButton* GetButton(int nId) const;
    CXAutoToolTips* GetToolTips() const { return m_pToolTips; }

    void accept() override;

Q_SIGNALS:
    void ActivePageChanged(int nIndex);

protected:
    // A page was added, removed or activated (the resizable sheet updates its tab row here).
    virtual void OnPagesChanged() {}
    virtual void OnActivePageChanged();
    void showEvent(QShowEvent* e) override;
    void SetCaptionText(const QString& strCaption) { m_strCaption = strCaption; }

private:
    void Build(int nSelectPage);
    void RebuildTree();
    void OnTabChanged(int nIndex);
    void OnTreeItemChanged(QTreeWidgetItem* pItem);

    QString m_strCaption;
    QVector<CXPropertyPage*> m_aPages;
    int m_nActive = -1;
    int m_nSelectFirst = 0;
    bool m_bTreeLook = false;
    bool m_bInitialized = false;
    bool m_bSwitching = false;
    CXSheetTabWidget* m_pTabWidget = nullptr;
    QTreeWidget* m_pTree = nullptr;
    QWidget* m_pHeader = nullptr;
    QFrame* m_pSeparator = nullptr;
    QWidget* m_pButtonRow = nullptr;
    CXAutoToolTips* m_pToolTips = nullptr;
};
