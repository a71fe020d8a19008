#include "ui/framework/menus/MenuUtil.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QStyle>

namespace
{
MenuTracker& Tracker()
{
    static MenuTracker s_fn;
    return s_fn;
}

bool IsCommand(const QAction* p)
{
    return !p->isSeparator() && !p->menu();
}

void RemoveAction(QMenu* pMenu, QAction* pAction)
{
    pMenu->removeAction(pAction);
    if (pAction->parent() == pMenu)
    {
        delete pAction;
    }
}

int RunTracker(QMenu* pMenu, const QPoint& pt, bool bRightAlign)
{
    if (Tracker())
    {
        return Tracker()(pMenu, pt, bRightAlign);
    }
    const QScreen* pScreen = QGuiApplication::screenAt(pt);
    if (!pScreen)
    {
        pScreen = QGuiApplication::primaryScreen();
    }
    const QRect rcScreen = pScreen ? pScreen->availableGeometry() : QRect();
    const QAction* pChosen = pMenu->exec(PopupMenuCorner(pMenu->sizeHint(), pt, bRightAlign, rcScreen));
    return pChosen ? GetMenuCommandId(pChosen) : 0;
}
} // namespace

int GetMenuCommandId(const QAction* pAction)
{
    return pAction ? pAction->data().toInt() : 0;
}

QAction* AddMenuCommand(QMenu* pMenu, const QString& strText, int nId)
{
    QAction* p = pMenu->addAction(strText);
    p->setData(nId);
    return p;
}

QString EscapeMenuText(QString strName)
{
    return strName.replace(u'&', QStringLiteral("&&"));
}

void TidyMenuSeparators(QMenu* pMenu)
{
    bool bLastWasSeparator = true; // a separator at the top is removed
    for (QAction* p : pMenu->actions())
    {
        if (QMenu* pSub = p->menu())
        {
            TidyMenuSeparators(pSub);
            if (pSub->actions().isEmpty())
            {
                RemoveAction(pMenu, p);
                continue;
            }
            bLastWasSeparator = false;
        }
        else if (p->isSeparator())
        {
            if (bLastWasSeparator)
            {
                RemoveAction(pMenu, p);
                continue;
            }
            bLastWasSeparator = true;
        }
        else
        {
            bLastWasSeparator = false;
        }
    }
    const QList<QAction*> a = pMenu->actions();
    if (!a.isEmpty() && a.last()->isSeparator())
    {
        RemoveAction(pMenu, a.last());
    }
}

void DeleteAllMenuItems(QMenu* pMenu)
{
    const QList<QAction*> a = pMenu->actions();
    for (auto it = a.rbegin(); it != a.rend(); ++it)
    {
        RemoveAction(pMenu, *it);
    }
}

namespace
{
void RemoveWhere(QMenu* pMenu, const std::function<bool(const QAction*)>& fnRemove)
{
    for (QAction* p : pMenu->actions())
    {
        if (QMenu* pSub = p->menu())
        {
            RemoveWhere(pSub, fnRemove);
        }
        else if (IsCommand(p) && fnRemove(p))
        {
            RemoveAction(pMenu, p);
        }
    }
}
} // namespace

void RemoveMenuItems(QMenu* pMenu, int nFirst, int nLast)
{
    RemoveWhere(pMenu,
                [nFirst, nLast](const QAction* p)
                {
                    const int n = GetMenuCommandId(p);
                    return nLast <= nFirst ? n == nFirst : (n >= nFirst && n <= nLast);
                });
    TidyMenuSeparators(pMenu);
}

void RemoveDisabledMenuItemsExcept(QMenu* pMenu, const std::vector<int>& aExceptions)
{
    RemoveWhere(pMenu,
                [&aExceptions](const QAction* p)
                {
                    return !p->isEnabled() && std::find(aExceptions.begin(), aExceptions.end(),
                                                        GetMenuCommandId(p)) == aExceptions.end();
                });
    TidyMenuSeparators(pMenu);
}

void RemoveDisabledMenuItems(QMenu* pMenu)
{
    RemoveDisabledMenuItemsExcept(pMenu, {});
}

QMenu* FindMenuOfCommand(QMenu* pMenu, int nId, int* pPosition)
{
    if (!pMenu)
    {
        return nullptr;
    }
    const QList<QAction*> a = pMenu->actions();
    for (int i = 0; i < a.size(); ++i)
    {
        if (QMenu* pSub = a[i]->menu())
        {
            if (QMenu* pFound = FindMenuOfCommand(pSub, nId, pPosition))
            {
                return pFound;
            }
        }
        else if (IsCommand(a[i]) && GetMenuCommandId(a[i]) == nId)
        {
            if (pPosition)
            {
                *pPosition = i;
            }
            return pMenu;
        }
    }
    return nullptr;
}

int FindTopLevelPosition(QMenu* pMenu, int nId)
{
    const QList<QAction*> a = pMenu ? pMenu->actions() : QList<QAction*>();
    for (int i = 0; i < a.size(); ++i)
    {
        if (a[i]->menu() ? FindMenuOfCommand(a[i]->menu(), nId, nullptr) != nullptr
                         : (IsCommand(a[i]) && GetMenuCommandId(a[i]) == nId))
        {
            return i;
        }
    }
    return -1;
}

QString GetMenuItemTextById(QMenu* pMenu, int nId)
{
    int nPos = -1;
    QMenu* p = FindMenuOfCommand(pMenu, nId, &nPos);
    return p ? p->actions().at(nPos)->text() : QString();
}

void CheckAndEnableMenuItem(QMenu* pMenu, int nId, bool bChecked, bool bEnabled)
{
    int nPos = -1;
    if (QMenu* p = FindMenuOfCommand(pMenu, nId, &nPos))
    {
        QAction* pAction = p->actions().at(nPos);
        pAction->setCheckable(bChecked || pAction->isCheckable());
        pAction->setChecked(bChecked);
        pAction->setEnabled(bEnabled);
    }
}

int ReplaceInMenuTexts(QMenu* pMenu, const QString& strOld, const QString& strNew)
{
    int n = 0;
    for (QAction* p : pMenu->actions())
    {
        if (QMenu* pSub = p->menu())
        {
            n += ReplaceInMenuTexts(pSub, strOld, strNew);
        }
        else if (IsCommand(p) && p->text().contains(strOld))
        {
            QString str = p->text();
            n += int(str.count(strOld));
            p->setText(str.replace(strOld, strNew));
        }
    }
    return n;
}

void CopyMenu(QMenu* pDest, const QMenu* pSource)
{
    for (const QAction* p : pSource->actions())
    {
        if (p->isSeparator())
        {
            const QList<QAction*> a = pDest->actions();
            if (!a.isEmpty() && !a.last()->isSeparator())
            {
                pDest->addSeparator();
            }
        }
        else if (const QMenu* pSub = p->menu())
        {
            CopyMenu(pDest->addMenu(p->text()), pSub);
        }
        else
        {
            AddMenuCommand(pDest, p->text(), GetMenuCommandId(p))->setEnabled(p->isEnabled());
        }
    }
}

void InsertMenuItems(QMenu* pDest, int nPosition, const QMenu* pSource, bool bWithSeparators, int nOnlyIndex)
{
    const QList<QAction*> aSource = pSource->actions();
    nPosition = std::clamp(nPosition, 0, int(pDest->actions().size()));
    auto before = [&]() -> QAction*
    {
        const QList<QAction*> a = pDest->actions();
        return nPosition < a.size() ? a[nPosition] : nullptr;
    };
    auto insert = [&](QAction* pNew)
    {
        pDest->insertAction(before(), pNew);
        ++nPosition;
    };
    if (bWithSeparators && nPosition > 0)
    {
        auto* pSep = new QAction(pDest);
        pSep->setSeparator(true);
        insert(pSep);
    }
    for (int i = 0; i < aSource.size(); ++i)
    {
        if (nOnlyIndex >= 0 && i != nOnlyIndex)
        {
            continue;
        }
        const QAction* p = aSource[i];
        auto* pNew = new QAction(p->text(), pDest);
        if (p->isSeparator())
        {
            pNew->setSeparator(true);
        }
        else if (const QMenu* pSub = p->menu())
        {
            auto* pCopy = new QMenu(p->text(), pDest);
            CopyMenu(pCopy, pSub);
            pNew->setMenu(pCopy);
        }
        else
        {
            pNew->setData(p->data());
            pNew->setEnabled(p->isEnabled());
            pNew->setCheckable(p->isCheckable());
            pNew->setChecked(p->isChecked());
        }
        insert(pNew);
    }
    if (bWithSeparators && nPosition < pDest->actions().size())
    {
        auto* pSep = new QAction(pDest);
        pSep->setSeparator(true);
        insert(pSep);
    }
}

bool MenusMatch(const QMenu* pA, const QMenu* pB, bool bRecurse,
                const std::vector<std::pair<int, int>>& aIdPairs)
{
    if (!pA || !pB)
    {
        return false;
    }
    const QList<QAction*> a = pA->actions(), b = pB->actions();
    if (a.size() != b.size())
    {
        return false;
    }
    for (int i = 0; i < a.size(); ++i)
    {
        const int na = GetMenuCommandId(a[i]), nb = GetMenuCommandId(b[i]);
        if (na != nb && std::find(aIdPairs.begin(), aIdPairs.end(), std::pair{na, nb}) == aIdPairs.end())
        {
            return false;
        }
        if (bRecurse && (a[i]->menu() || b[i]->menu()) &&
            !MenusMatch(a[i]->menu(), b[i]->menu(), true, aIdPairs))
        {
            return false;
        }
    }
    return true;
}

int GetMenuWidth(const QMenu* pMenu)
{
    const QFontMetrics fm(pMenu->font());
    int nWidest = 0;
    for (const QAction* p : pMenu->actions())
    {
        if (IsCommand(p) && !p->text().isEmpty())
        {
            nWidest = std::max(nWidest, fm.horizontalAdvance(QString(p->text()).remove(u'&')));
        }
    }
    if (nWidest == 0)
    {
        return 0;
    }
    const int nItem = pMenu->style()->pixelMetric(QStyle::PM_SmallIconSize);
    return nWidest + 2 * nItem;
}

QPoint PopupMenuCorner(const QSize& szMenu, const QPoint& pt, bool bRightAlign, const QRect& rcScreen)
{
    QPoint ptCorner(bRightAlign ? pt.x() - szMenu.width() : pt.x(), pt.y());
    if (rcScreen.isEmpty())
    {
        return ptCorner;
    }
    // A menu that does not fit below the point opens above it (a menu button near the bottom of the
    // screen opens upwards from its top edge, clear of the button); one that fits neither way is left for
    // the menu to keep on the screen.
    if (pt.y() + szMenu.height() > rcScreen.bottom() + 1 && pt.y() - szMenu.height() >= rcScreen.top())
    {
        ptCorner.setY(pt.y() - szMenu.height());
    }
    if (!bRightAlign && pt.x() + szMenu.width() > rcScreen.right() + 1 &&
        pt.x() - szMenu.width() >= rcScreen.left())
    {
        ptCorner.setX(pt.x() - szMenu.width());
    }
    else if (bRightAlign && ptCorner.x() < rcScreen.left() && pt.x() + szMenu.width() <= rcScreen.right() + 1)
    {
        ptCorner.setX(pt.x());
    }
    return ptCorner;
}

void SetMenuTracker(MenuTracker fn)
{
    Tracker() = std::move(fn);
}

int TrackMenu(QMenu* pMenu, const QPoint& ptScreen, QWidget*, unsigned nFlags)
{
    if (QApplication::keyboardModifiers() & Qt::AltModifier)
    {
        return 0;
    }
    if (nFlags & TRACK_REMOVE_DISABLED)
    {
        RemoveDisabledMenuItems(pMenu);
    }
    return RunTracker(pMenu, ptScreen, nFlags & TRACK_RIGHT_ALIGN);
}
