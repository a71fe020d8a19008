#pragma once

#include <typeindex>
#include <vector>

#include "ui/framework/sheets/PropertySheetWithTree.h"
#include "ui/framework/sheets/XPropertyPage.h"

class CXResizable;

// A resizable sheet whose pages are managed by class: pages come and go while it is open, it always
// shows at least one page (the "Nothing to view" placeholder), its tab row can hide itself when one
// page is left, and it owns every page it holds. Its caption is the active page's title.
class CXPropertySheet : public CPropertySheetWithTree
{
    Q_OBJECT
public:
    using PageClass = std::type_index;

    CXPropertySheet(const QString& strCaption, QWidget* pParent = nullptr, int nSelectPage = 0);
    ~CXPropertySheet() override;

    // Builds every page (under one redraw suspension) and keeps the active one.
    virtual void ActivateAllPages();
    bool HasRealPages() const;
    CXPropertyPage* GetXPage(int nIndex) const { return GetPage(nIndex); }
    // The class of the page at nIndex; null class (void) when there is none.
    PageClass GetPageClass(int nIndex) const;
    CXPropertyPage* GetActiveXPage() const { return GetActivePage(); }
    PageClass GetActivePageClass() const { return GetPageClass(GetActiveIndex()); }
    CXPropertyPage* FindPage(PageClass cls) const;
    bool IsHideSingleTab() const { return m_bHideSingleTab; }
    void SetHideSingleTab(bool b);
    // The tab row and page area, in the sheet's coordinates.
    QRect GetTabRect() const;
    QRect GetPageRect() const;
    QSize GetPageSize() const { return GetPageRect().size(); }
    // The largest design and tracking sizes among the built pages; the page size when none is known.
    QSize GetMaxPageDesignSize() const;
    QSize GetMaxPageTrackSize() const;
    int GetTabStyle() const { return m_nTabStyle; }
    // Tab row at the bottom (0x02), at the left (0x80) or the right (0x82).
    void SetTabStyle(int nStyle);
    bool GetFlagA() const { return m_bFlagA; }
    void SetFlagA(bool b) { m_bFlagA = b; }
    bool GetFlagB() const { return m_bFlagB; }
    void SetFlagB(bool b) { m_bFlagB = b; }

    // Page management by class: at most one page of a class is added this way.
    template <class TPage>
    TPage* CreatePage()
    {
        return HasPageClass(typeid(TPage)) ? nullptr : new TPage;
    }
    template <class TPage>
    void AddPageOfClass()
    {
        if (TPage* pPage = CreatePage<TPage>())
        {
            AddPage(pPage);
        }
    }
    void AddPage(CXPropertyPage* pPage) override;
    // Removes and deletes pages; the placeholder takes the place of the last one.
    void RemovePage(CXPropertyPage* pPage) override;
    void RemovePagesOfClass(PageClass cls);
    void RemovePagesFrom(int nIndex);
    void RemoveAllPages();
    bool HasPageClass(PageClass cls) const;
    bool ActivatePageOfClass(PageClass cls) { return SetActivePage(FindPage(cls)); }
    bool IsPage(const CXPropertyPage* pPage) const { return GetPageIndex(pPage) >= 0; }
    CXPropertyPage* GetPlacebo() { return &m_placebo; }
    // The active page checks its data and applies them; true when they were valid (or no page).
    bool ValidateActivePage();
    using CPropertySheetWithTree::SetActivePage;
    bool SetActivePage(CXPropertyPage* pPage) override;

    // The window rectangle that shows a page of that size.
    QRect WindowRectForPageSize(QSize szPage) const;
    // Fits the sheet to its rectangle again and lays the pages out.
    virtual void Reposition();
    // The active page's title; empty when there is none.
    QString GetTitle() const;

    // Nested suspension of drawing: only the outermost resume repaints.
    void SetRedraw(bool bRedraw);
    int GetRedrawDepth() const { return m_nRedrawLocks; }
    // While off, the sheet does not paint (a sheet that rebuilds its pages switches it off).
    void EnablePaint(bool bEnable);
    bool IsPaintEnabled() const { return m_bAllowPaint; }

    CXResizable* GetResizable() const { return m_pResizable; }
    bool OnInitDialog() override;

    // Holds one redraw suspension for the length of a scope.
    class CRedrawScope
    {
    public:
        explicit CRedrawScope(CXPropertySheet* pSheet)
            : m_pSheet(pSheet)
        {
            m_pSheet->SetRedraw(false);
        }
        ~CRedrawScope() { m_pSheet->SetRedraw(true); }
        CRedrawScope(const CRedrawScope&) = delete;
        CRedrawScope& operator=(const CRedrawScope&) = delete;

    private:
        CXPropertySheet* m_pSheet;
    };

protected:
    void OnActivePageChanged() override;
    void UpdateTabVisibility();
    bool eventFilter(QObject* pObj, QEvent* e) override;
    // Alt+letter: the first tab whose caption holds "&" and that letter (case-sensitive).
    bool ActivateMnemonic(int nKey);
    int FindMnemonicTab(int nKey) const;

private:
    CXPropertyPagePlacebo m_placebo;
    std::vector<PageClass> m_aPageClasses;
    int m_nTabStyle = 0;
    bool m_bHideSingleTab = false;
    bool m_bFlagA = false;
    bool m_bFlagB = false;
    int m_nRedrawLocks = 0;
    bool m_bAllowPaint = true;
    bool m_bDestroying = false;
    CXResizable* m_pResizable;
};

// A sheet embedded as a child window of a panel: it fills its parent, shows no button row while its
// owner has buttons of its own, and hands double clicks and drag starts on its tabs to its owner.
class CXPropertySheetModeless : public CXPropertySheet
{
    Q_OBJECT
public:
    explicit CXPropertySheetModeless(QWidget* pParent, const QString& strCaption = QString());

    bool HasOwnButtons() const { return m_bOwnButtons; }
    void SetOwnButtons(bool b);
    void Reposition() override;
    bool OnInitDialog() override;

Q_SIGNALS:
    void TabDoubleClicked(Qt::KeyboardModifiers keys, int nTab);
    void TabBeginDrag(Qt::KeyboardModifiers keys, int nTab, bool* pbHandled);

protected:
    bool eventFilter(QObject* pObj, QEvent* e) override;

private:
    bool m_bOwnButtons = true;
};
