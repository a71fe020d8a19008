#include "ui/framework/sheets/XPropertySheet.h"

#include <algorithm>

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLayout>
#include <QStackedWidget>

#include "ui/framework/dialogs/XResizable.h"

CXPropertySheet::CXPropertySheet(const QString& strCaption, QWidget* pParent, int nSelectPage)
    : CPropertySheetWithTree(strCaption, pParent, nSelectPage)
    , m_pResizable(new CXResizable(this))
{
    GetTabWidget()->setUsesScrollButtons(false); // stacked rows, as the sheet always showed them
    SetHideSingleTab(false);
    SetFlagA(false);
    SetTabStyle(0);
    AddPage(&m_placebo);
    qApp->installEventFilter(this);
}

CXPropertySheet::~CXPropertySheet()
{
    m_bDestroying = true;
    qApp->removeEventFilter(this);
    GetTabWidget()->disconnect(this);
    // The sheet owns its pages; the placeholder is a member and goes with it.
    for (int i = GetPageCount() - 1; i >= 0; --i)
    {
        if (GetPage(i) != &m_placebo)
        {
            delete GetPage(i);
        }
    }
}

void CXPropertySheet::ActivateAllPages()
{
    CRedrawScope redraw(this);
    for (int i = 0; i < GetPageCount(); ++i)
    {
        GetPage(i)->OnInitDialog();
    }
}

bool CXPropertySheet::HasRealPages() const
{
    return GetPageCount() > 1 || (GetPageCount() == 1 && GetPage(0) != &m_placebo);
}

CXPropertySheet::PageClass CXPropertySheet::GetPageClass(int nIndex) const
{
    const CXPropertyPage* pPage = GetPage(nIndex);
    return pPage ? PageClass(typeid(*pPage)) : PageClass(typeid(void));
}

CXPropertyPage* CXPropertySheet::FindPage(PageClass cls) const
{
    for (int i = 0; i < GetPageCount(); ++i)
    {
        if (GetPageClass(i) == cls)
        {
            return GetPage(i);
        }
    }
    return nullptr;
}

void CXPropertySheet::SetHideSingleTab(bool b)
{
    m_bHideSingleTab = b;
    UpdateTabVisibility();
}

QRect CXPropertySheet::GetTabRect() const
{
    return GetTabWidget()->geometry();
}

QRect CXPropertySheet::GetPageRect() const
{
    if (GetTabControl()->isHidden())
    {
        return GetTabRect();
    }
    const auto* pStack = GetTabWidget()->findChild<QStackedWidget*>();
    return pStack ? QRect(pStack->mapTo(this, QPoint(0, 0)), pStack->size()) : GetTabRect();
}

QSize CXPropertySheet::GetMaxPageDesignSize() const
{
    QSize sz(0, 0);
    for (int i = 0; i < GetPageCount(); ++i)
    {
        if (const CXPropertyPage* pPage = GetPage(i); pPage->IsInitialized())
        {
            sz = sz.expandedTo(pPage->GetResizable()->GetMinTrackSize());
        }
    }
    return sz.isNull() ? GetPageSize() : sz;
}

QSize CXPropertySheet::GetMaxPageTrackSize() const
{
    QSize sz(0, 0);
    for (int i = 0; i < GetPageCount(); ++i)
    {
        if (const CXPropertyPage* pPage = GetPage(i); pPage->IsInitialized())
        {
            sz = sz.expandedTo(pPage->minimumSizeHint().expandedTo(pPage->minimumSize()));
        }
    }
    return sz.isNull() ? GetPageSize() : sz;
}

void CXPropertySheet::SetTabStyle(int nStyle)
{
    if (nStyle == m_nTabStyle && GetTabControl()->GetStyle() >= 0)
    {
        return;
    }
    m_nTabStyle = nStyle;
    GetTabControl()->SetStyle(nStyle & CXPropertySheetTabControl::kStyleMask);
    const bool bVertical = nStyle & CXPropertySheetTabControl::TCS_VERTICAL;
    const bool bBottom = nStyle & CXPropertySheetTabControl::TCS_BOTTOM;
    GetTabWidget()->setTabPosition(bVertical ? (bBottom ? QTabWidget::East : QTabWidget::West)
                                             : (bBottom ? QTabWidget::South : QTabWidget::North));
    update();
}

void CXPropertySheet::AddPage(CXPropertyPage* pPage)
{
    if (!pPage || IsPage(pPage))
    {
        return;
    }
    {
        CRedrawScope redraw(this);
        CPropertySheetWithTree::AddPage(pPage);
        if (!HasPageClass(typeid(*pPage)))
        {
            m_aPageClasses.push_back(typeid(*pPage));
        }
        if (pPage != &m_placebo && IsPage(&m_placebo))
        {
            CPropertySheetWithTree::RemovePage(&m_placebo);
        }
    }
    UpdateTabVisibility();
}

void CXPropertySheet::RemovePage(CXPropertyPage* pPage)
{
    if (!IsPage(pPage))
    {
        return;
    }
    {
        CRedrawScope redraw(this);
        if (GetPageCount() == 1 && pPage != &m_placebo)
        {
            AddPage(&m_placebo);
        }
        CPropertySheetWithTree::RemovePage(pPage);
    }
    const PageClass cls = typeid(*pPage);
    std::erase(m_aPageClasses, cls);
    if (pPage != &m_placebo)
    {
        delete pPage;
    }
    UpdateTabVisibility();
}

void CXPropertySheet::RemovePagesOfClass(PageClass cls)
{
    for (int i = GetPageCount() - 1; i >= 0; --i)
    {
        if (GetPageClass(i) == cls)
        {
            RemovePage(GetPage(i));
        }
    }
}

void CXPropertySheet::RemovePagesFrom(int nIndex)
{
    for (int i = GetPageCount() - 1; i >= std::max(nIndex, 0); --i)
    {
        if (GetPage(i) != &m_placebo)
        {
            RemovePage(GetPage(i));
        }
    }
}

void CXPropertySheet::RemoveAllPages()
{
    RemovePagesFrom(0);
    m_aPageClasses.clear();
}

bool CXPropertySheet::HasPageClass(PageClass cls) const
{
    return std::find(m_aPageClasses.begin(), m_aPageClasses.end(), cls) != m_aPageClasses.end();
}

bool CXPropertySheet::ValidateActivePage()
{
    CXPropertyPage* pPage = GetActivePage();
    if (!pPage || !pPage->IsInitialized())
    {
        return true;
    }
    const bool bValid = pPage->OnKillActive();
    if (bValid)
    {
        pPage->OnApply();
    }
    return bValid;
}

bool CXPropertySheet::SetActivePage(CXPropertyPage* pPage)
{
    if (!pPage || GetPageCount() == 0)
    {
        return false;
    }
    if (pPage == GetActivePage())
    {
        return true;
    }
    bool bDone = false;
    {
        CRedrawScope redraw(this);
        bDone = CPropertySheetWithTree::SetActivePage(pPage);
    }
    if (bDone)
    {
        UpdateTabVisibility();
    }
    return bDone;
}

QRect CXPropertySheet::WindowRectForPageSize(QSize szPage) const
{
    const QRect rcWindow = frameGeometry();
    const QSize szFrame = rcWindow.size() - GetPageSize();
    return QRect(rcWindow.topLeft(), szFrame + szPage);
}

void CXPropertySheet::Reposition()
{
    if (geometry().isEmpty())
    {
        return;
    }
    if (layout())
    {
        layout()->activate();
    }
}

QString CXPropertySheet::GetTitle() const
{
    const CXPropertyPage* pPage = GetActivePage();
    return pPage ? GetPageTitle(pPage) : QString();
}

void CXPropertySheet::SetRedraw(bool bRedraw)
{
    if (!bRedraw)
    {
        if (m_nRedrawLocks <= 0)
        {
            setUpdatesEnabled(false);
        }
        ++m_nRedrawLocks;
        return;
    }
    if (--m_nRedrawLocks == 0)
    {
        setUpdatesEnabled(true);
        update();
    }
}

void CXPropertySheet::EnablePaint(bool bEnable)
{
    m_bAllowPaint = bEnable;
    if (bEnable)
    {
        update();
    }
}

bool CXPropertySheet::OnInitDialog()
{
    if (IsInitialized())
    {
        return true;
    }
    CPropertySheetWithTree::OnInitDialog();
    m_pResizable->OnInitDialog();
    {
        CRedrawScope redraw(this);
        ActivateAllPages();
    }
    UpdateTabVisibility();
    return true;
}

void CXPropertySheet::OnActivePageChanged()
{
    CPropertySheetWithTree::OnActivePageChanged();
    const QString strTitle = GetTitle();
    setWindowTitle(strTitle.isEmpty() ? GetCaption() : strTitle);
}

void CXPropertySheet::UpdateTabVisibility()
{
    if (m_bDestroying)
    {
        return;
    }
    if (m_bHideSingleTab && !IsTreeLook())
    {
        const bool bShow = GetPageCount() > 1;
        GetTabControl()->setVisible(bShow);
        GetTabWidget()->setDocumentMode(!bShow); // no frame: the page fills the tab area
    }
    else if (!IsTreeLook() && GetTabControl()->isHidden())
    {
        GetTabControl()->show();
        GetTabWidget()->setDocumentMode(false);
    }
    Reposition();
}

int CXPropertySheet::FindMnemonicTab(int nKey) const
{
    if (nKey <= 32 || nKey > 0xFFFF)
    {
        return -1;
    }
    const QString strMnemonic = QLatin1Char('&') + QChar(nKey);
    for (int i = 0; i < GetTabControl()->count(); ++i)
    {
        if (GetTabControl()->tabText(i).left(255).contains(strMnemonic, Qt::CaseSensitive))
        {
            return i;
        }
    }
    return -1;
}

bool CXPropertySheet::ActivateMnemonic(int nKey)
{
    const int nTab = FindMnemonicTab(nKey);
    if (nTab < 0)
    {
        return false;
    }
    SetActivePage(nTab);
    return true;
}

bool CXPropertySheet::eventFilter(QObject* pObj, QEvent* e)
{
    const QEvent::Type type = e->type();
    if (type != QEvent::Paint && type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
    {
        return CPropertySheetWithTree::eventFilter(pObj, e);
    }
    // The filter sees every object of the program, the web view's among them (the player that plays
    // movies), whose classes are built without type information: asking one of those what it is
    // stopped the sanitizer build at the first key typed into a played movie. A key's receiver is
    // therefore found among the sheet's own widgets by its address alone.
    QWidget* pWidget = nullptr;
    if (type == QEvent::Paint)
    {
        pWidget = qobject_cast<QWidget*>(pObj); // only widgets are painted
    }
    else if (pObj == this)
    {
        pWidget = this;
    }
    else
    {
        const QList<QWidget*> aOwn = findChildren<QWidget*>();
        const auto it = std::find(aOwn.begin(), aOwn.end(), pObj);
        pWidget = it == aOwn.end() ? nullptr : *it;
    }
    if (!pWidget || (pWidget != this && !isAncestorOf(pWidget)))
    {
        return CPropertySheetWithTree::eventFilter(pObj, e);
    }
    if (type == QEvent::Paint)
    {
        return !m_bAllowPaint;
    }
    auto* pKey = static_cast<QKeyEvent*>(e);
    if (!(pKey->modifiers() & Qt::AltModifier) || (pKey->modifiers() & Qt::ControlModifier))
    {
        return false;
    }
    const int nKey = pKey->key();
    if (type == QEvent::ShortcutOverride)
    {
        // The sheet decides on its tabs' mnemonics itself (case-sensitively), not the tab row.
        bool bTabMnemonic = FindMnemonicTab(nKey) >= 0;
        for (int i = 0; !bTabMnemonic && i < GetTabControl()->count(); ++i)
        {
            bTabMnemonic =
                QKeySequence::mnemonic(GetTabControl()->tabText(i)) == QKeySequence(Qt::ALT | nKey);
        }
        if (bTabMnemonic)
        {
            e->accept();
        }
        return bTabMnemonic;
    }
    return ActivateMnemonic(nKey);
}

// ---- CXPropertySheetModeless ----

CXPropertySheetModeless::CXPropertySheetModeless(QWidget* pParent, const QString& strCaption)
    : CXPropertySheet(strCaption, pParent)
{
    setWindowFlags(Qt::Widget);
    SetFlagA(false);
    SetOwnButtons(true);
    connect(GetTabControl(), &CXPropertySheetTabControl::TabDoubleClicked, this,
            &CXPropertySheetModeless::TabDoubleClicked);
    connect(GetTabControl(), &CXPropertySheetTabControl::TabBeginDrag, this,
            &CXPropertySheetModeless::TabBeginDrag);
    if (pParent)
    {
        pParent->installEventFilter(this);
    }
    Reposition();
    show(); // it shows with its panel
}

void CXPropertySheetModeless::SetOwnButtons(bool b)
{
    m_bOwnButtons = b;
    GetButtonRow()->setVisible(!b);
    if (layout())
    {
        layout()->setContentsMargins(b ? QMargins() : QMargins(9, 9, 9, 9));
    }
}

void CXPropertySheetModeless::Reposition()
{
    if (QWidget* pParent = parentWidget())
    {
        setGeometry(pParent->rect());
    }
    CXPropertySheet::Reposition();
}

bool CXPropertySheetModeless::OnInitDialog()
{
    if (IsInitialized())
    {
        return true;
    }
    CXPropertySheet::OnInitDialog();
    // It takes the size of its panel, however small.
    setMinimumSize(0, 0);
    Reposition();
    return true;
}

bool CXPropertySheetModeless::eventFilter(QObject* pObj, QEvent* e)
{
    if (pObj == parentWidget() && e->type() == QEvent::Resize)
    {
        Reposition();
    }
    return CXPropertySheet::eventFilter(pObj, e);
}
