#include "ui/framework/menus/MenuButton.h"

#include <QAction>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include "foundation/StringTable.h"
#include "ui/framework/controls/XStyle.h"
#include "ui/framework/menus/MenuUtil.h"

namespace
{
CMenuButton::MenuLoader& Loader()
{
    static CMenuButton::MenuLoader s_fn;
    return s_fn;
}
CMenuButton::MenuHook s_pfnDefaultHook = nullptr;

// Searches in order, descending into each sub-menu before its own entry counts.
bool FindItem(QMenu* pMenu, int nMode, int nCommand, const QString& strText, int* pPos, QAction** ppAction)
{
    const QList<QAction*> a = pMenu->actions();
    for (int i = 0; i < a.size(); ++i)
    {
        if (QMenu* pSub = a[i]->menu())
        {
            if (FindItem(pSub, nMode, nCommand, strText, pPos, ppAction))
            {
                return true;
            }
        }
        const bool bMatch =
            nMode == CMenuButton::SELECT_BY_ID
                ? (!a[i]->isSeparator() && GetMenuCommandId(a[i]) == nCommand)
                : (!a[i]->isSeparator() && a[i]->text().compare(strText, Qt::CaseInsensitive) == 0);
        if (bMatch)
        {
            *pPos = i;
            *ppAction = a[i];
            return true;
        }
    }
    return false;
}
} // namespace

CMenuButton::CMenuButton(QWidget* pParent)
    : CFlatButton(pParent)
    , m_pOwnMenu(std::make_unique<QMenu>())
{
    SetNotifyParent(false);
    SetDropdown(true);
    SetDropArrow(true);
    SetFlat(true);
}

CMenuButton::~CMenuButton() = default;

void CMenuButton::SetMenuLoader(MenuLoader fn)
{
    Loader() = std::move(fn);
}

void CMenuButton::SetDefaultMenuHook(MenuHook pfn)
{
    s_pfnDefaultHook = pfn;
}

void CMenuButton::SetMenuId(int nId)
{
    if (nId == m_nMenuId && (m_nFlags & OWN_MENU))
    {
        return;
    }
    m_pOwnMenu = std::make_unique<QMenu>();
    m_nMenuId = nId;
    if (nId != 0 && Loader() && Loader()(nId, m_pOwnMenu.get()))
    {
        if (MenuHook pfn = m_pfnHook ? m_pfnHook : s_pfnDefaultHook)
        {
            pfn(m_pOwnMenu.get());
        }
    }
    m_pMenu = nullptr;
    SetBit(OWN_MENU, true);
    SetBit(RESOLVED, false);
}

void CMenuButton::SetMenu(QMenu* pMenu)
{
    SetMenuId(0);
    SetBit(OWN_MENU, false);
    m_pMenu = pMenu;
}

QMenu* CMenuButton::GetMenu() const
{
    return (m_nFlags & OWN_MENU) ? m_pOwnMenu.get() : m_pMenu.data();
}

QMenu* CMenuButton::GetPopup()
{
    QMenu* pMenu = GetMenu();
    if (pMenu && !pMenu->actions().isEmpty() && pMenu->actions().first()->menu())
    {
        return pMenu->actions().first()->menu();
    }
    if (!(m_nFlags & OWN_MENU))
    {
        return nullptr;
    }
    ResetMenu();
    return m_pOwnMenu->actions().first()->menu();
}

void CMenuButton::ResetMenu()
{
    if (m_nFlags & OWN_MENU)
    {
        m_pOwnMenu = std::make_unique<QMenu>();
        m_pOwnMenu->addMenu(new QMenu(m_pOwnMenu.get()));
    }
}

void CMenuButton::AddItem(const QString& strText, int nId)
{
    if (!(m_nFlags & OWN_MENU))
    {
        return;
    }
    QMenu* pPopup = GetPopup();
    const int nCount = int(pPopup->actions().size());
    // Every twentieth item starts a new column in the program's menus; QMenu makes columns by itself when
    // the screen is too short, so the id numbering is what remains of it.
    AddMenuCommand(pPopup, strText, nId != 0 ? nId : 10000 + nCount);
}

void CMenuButton::AddStringItem(unsigned nStringId)
{
    AddItem(LoadResString(nStringId), int(nStringId));
}

int CMenuButton::GetItemCount() const
{
    QMenu* pMenu = GetMenu();
    if (!pMenu || pMenu->actions().isEmpty() || !pMenu->actions().first()->menu())
    {
        return 0;
    }
    return int(pMenu->actions().first()->menu()->actions().size());
}

QString CMenuButton::GetItemText(int nPosition) const
{
    if (nPosition < 0 || nPosition >= GetItemCount())
    {
        return {};
    }
    return GetMenu()->actions().first()->menu()->actions().at(nPosition)->text().left(1024);
}

bool CMenuButton::Select(int nMode, int nPosition, int nCommand, const QString& strText, bool bPendingOnly)
{
    if (nMode == SELECT_ANY)
    {
        nMode = nPosition >= 0       ? SELECT_BY_POSITION
                : nCommand != 0      ? SELECT_BY_ID
                : !strText.isEmpty() ? SELECT_BY_TEXT
                                     : -2;
    }
    int nFound = -1;
    QAction* pFound = nullptr;
    QMenu* pPopup = GetItemCount() > 0 ? GetMenu()->actions().first()->menu() : nullptr;
    if (pPopup && nMode == SELECT_BY_POSITION && nPosition >= 0 && nPosition < pPopup->actions().size())
    {
        nFound = nPosition;
        pFound = pPopup->actions().at(nPosition);
    }
    else if (pPopup && (nMode == SELECT_BY_ID || nMode == SELECT_BY_TEXT))
    {
        FindItem(pPopup, nMode, nCommand, strText, &nFound, &pFound);
    }
    m_nPendingPosition = pFound ? nFound : -1;
    m_nPendingCommand = pFound ? GetMenuCommandId(pFound) : 0;
    m_strPendingText = pFound ? pFound->text() : QString();
    if (!bPendingOnly)
    {
        m_nSelectedPosition = m_nPendingPosition;
        m_nSelectedCommand = m_nPendingCommand;
        m_strSelectedText = m_strPendingText;
    }
    SetBit(RESOLVED, true);
    if (IsShowingSelection() && pFound)
    {
        setWindowTitle(m_strSelectedText);
    }
    update();
    return pFound != nullptr;
}

int CMenuButton::SetCurSel(int n)
{
    SelectByPosition(n);
    return m_nSelectedPosition;
}

int CMenuButton::SelectString(const QString& str)
{
    SelectByText(str);
    return m_nSelectedPosition;
}

int CMenuButton::FindStringExact(int nStart, const QString& str) const
{
    for (int i = nStart < 0 ? 0 : nStart + 1; i < GetItemCount(); ++i)
    {
        if (GetItemText(i) == str)
        {
            return i;
        }
    }
    return -1;
}

int CMenuButton::GetLBTextLen(int n) const
{
    return GetItemCount() > 0 ? int(GetItemText(n).size()) : -1;
}

int CMenuButton::GetLBText(int n, QString& strOut) const
{
    strOut.clear();
    if (GetItemCount() == 0)
    {
        return -1;
    }
    strOut = GetItemText(n);
    return int(strOut.size());
}

QPoint CMenuButton::GetMenuPoint(QMenu* pPopup, bool* pRightAlign) const
{
    const QScreen* pScreen = screen();
    const QRect rcScreen = QGuiApplication::screens().size() < 2 || !pScreen
                               ? (pScreen ? pScreen->geometry() : QRect())
                               : pScreen->virtualGeometry();
    const QRect rcButton(mapToGlobal(QPoint(0, 0)), size());
    // The menu's own height: its items with their separators and frame.
    const int nMenuHeight = pPopup->sizeHint().height();
    QPoint pt(rcButton.left(), BottomOf(rcButton));
    const int nBelow = BottomOf(rcScreen) - BottomOf(rcButton), nAbove = rcButton.top() - rcScreen.top();
    if (BottomOf(rcButton) + nMenuHeight > BottomOf(rcScreen) && nAbove >= nBelow)
    {
        pt.setY(rcButton.top());
    }
    *pRightAlign = false;
    if (!rcScreen.isEmpty() && rcButton.left() + GetMenuWidth(pPopup) > RightOf(rcScreen))
    {
        pt.setX(RightOf(rcScreen));
        *pRightAlign = true;
    }
    return pt;
}

void CMenuButton::OpenDropdown()
{
    Select(SELECT_BY_ID, -1, 0, {}, true);
    QMenu* pPopup = GetItemCount() >= 0 ? GetPopup() : nullptr;
    if (!parentWidget() || !pPopup)
    {
        return;
    }
    if (m_nFlags & REMOVE_DISABLED)
    {
        RemoveDisabledMenuItems(pPopup);
    }
    bool bRightAlign = false;
    const QPoint pt = GetMenuPoint(pPopup, &bRightAlign);
    const int nChosen = TrackMenu(pPopup, pt, this, bRightAlign ? TRACK_RIGHT_ALIGN : 0);
    if (nChosen == 0)
    {
        Select(SELECT_BY_ID, -1, 0, {}, true);
        return;
    }
    SelectById(nChosen);
    const int nId = GetDlgCtrlID(this);
    const bool bShow = IsShowingSelection();
    const int nCommand = (m_nFlags & SEND_COMMANDS) ? nChosen : nId;
    QMetaObject::invokeMethod(
        this,
        [this, bShow, nId, nCommand]
        {
            if (bShow)
            {
                Q_EMIT Command(nId, CBN_SELENDOK);
            }
            Q_EMIT Command(nCommand, BN_CLICKED);
        },
        Qt::QueuedConnection);
}

void CMenuButton::keyPressEvent(QKeyEvent* pEvent)
{
    if (pEvent->key() == Qt::Key_Down)
    {
        OnLButtonDown(QPoint(1, 1));
        OnLButtonUp(QPoint(1, 1));
        return;
    }
    CFlatButton::keyPressEvent(pEvent);
}

void CMenuButton::DrawContent(QPainter& dc, QRect& rc, unsigned nState)
{
    rc = Deflated(rect(), 5);
    if (GetIconId() != 0)
    {
        if (rc.width() <= 15)
        {
            rc.adjust(-(17 - rc.width()) / 2, 0, (17 - rc.width() + 1) / 2, 0);
        }
        if (rc.height() <= 15)
        {
            rc.adjust(0, -(17 - rc.height()) / 2, 0, (17 - rc.height() + 1) / 2);
        }
    }
    if (!(m_nFlags & RESOLVED))
    {
        Select(SELECT_ANY, m_nSelectedPosition, m_nSelectedCommand, m_strSelectedText, false);
    }
    if (!GetWindowText().isEmpty() || GetIconId() != 0)
    {
        CFlatButton::DrawContent(dc, rc, nState);
    }
}

// ---- CComboboxButton ----

CComboboxButton::CComboboxButton(bool bNotifyDialog, QWidget* pParent)
    : CMenuButton(pParent)
    , m_bNotifyDialog(bNotifyDialog)
{
    SetSendMenuCommands(false);
    SetShowSelection(true);
    SetFlat(false);
}

void CComboboxButton::OpenDropdown()
{
    if (QMenu* pPopup = GetItemCount() > 0 ? GetPopup() : nullptr)
    {
        // The current choice shows bold with the radio mark.
        const QList<QAction*> a = pPopup->actions();
        for (int i = 0; i < a.size(); ++i)
        {
            a[i]->setCheckable(i == GetCurSel());
            a[i]->setChecked(i == GetCurSel());
        }
        if (GetCurSel() >= 0 && GetCurSel() < a.size())
        {
            pPopup->setDefaultAction(a[GetCurSel()]);
        }
    }
    QPointer<CComboboxButton> pAlive(this);
    CMenuButton::OpenDropdown();
    if (pAlive && m_bNotifyDialog)
    {
        Q_EMIT ButtonChoiceChanged(this);
    }
}

// ---- Data exchange ----

void DDX_MenuButtonWithIcon(CMenuButton& button, int nMenuId, int nIconId)
{
    if (nMenuId != 0)
    {
        button.SetMenuId(nMenuId);
    }
    if (nIconId != 0)
    {
        button.SetIconId(nIconId);
    }
    button.SetCheckGlyph(false);
    button.SetCaptionLeft(true);
}

void DDX_MenuButton(CMenuButton& button, int nMenuId)
{
    DDX_MenuButtonWithIcon(button, nMenuId, 0);
}

namespace
{
void BindCombobox(CMenuButton& button, int nMenuId, bool bFocusOnClick)
{
    button.SetCaptionLeft(true);
    button.SetFocusOnClick(bFocusOnClick);
    if (nMenuId != 0)
    {
        button.SetMenuId(nMenuId);
    }
}
} // namespace

void DDX_ComboboxButton(bool bSave, CMenuButton& button, int nMenuId, int& nPosition, bool bFocusOnClick)
{
    BindCombobox(button, nMenuId, bFocusOnClick);
    if (bSave)
    {
        nPosition = button.GetCurSel();
    }
    else
    {
        button.SelectByPosition(nPosition);
    }
}

void DDX_ComboboxButtonId(bool bSave, CMenuButton& button, int nMenuId, int& nCommand, bool bFocusOnClick)
{
    BindCombobox(button, nMenuId, bFocusOnClick);
    if (bSave)
    {
        nCommand = button.GetSelectedCommand();
    }
    else
    {
        button.SelectById(nCommand);
    }
}
