#pragma once
// The menus of the library pickers, as the tests compare them: each entry as "id text enabled" (a
// separator as "-"), and the texts of the menu that a right click on a picker's cell shows.

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QStringList>
#include <QTimer>

#include "document/DocObj.h"
#include "ui/framework/controls/LibraryPicker.h"

namespace bztest
{
inline QStringList MenuEntries(const QMenu& menu)
{
    QStringList a;
    for (const QAction* p : menu.actions())
    {
        a << (p->isSeparator()
                  ? QStringLiteral("-")
                  : QStringLiteral("%1 %2 %3").arg(p->data().toInt()).arg(p->text()).arg(p->isEnabled()));
    }
    return a;
}

// The entries of the menu that a page or dialog fills for its picker's picked item.
template <class TOwner>
QStringList PickerMenuEntries(const TOwner& owner)
{
    QMenu menu;
    owner.FillPickerMenu(menu);
    return MenuEntries(menu);
}

// Picks the movie's library item of that name in the picker; false when there is none.
inline bool PickByName(CLibraryPicker& picker, CDocObj* pDoc, const QString& strName)
{
    picker.SetSelection(pDoc->FindLibraryItem(strName, nullptr), false);
    return picker.GetSelectedItem() != nullptr;
}

// Right-clicks the picker's cell of the item (laid out first) and answers the entries of the menu it
// shows, closed without a choice; empty when no menu showed.
inline QStringList RightClickMenu(CLibraryPicker& picker, const CBrivoObj* pItem)
{
    picker.viewport()->grab(); // lays the cells out
    QStringList aShown;
    for (const CLibraryPicker::SItem& item : picker.GetItems())
    {
        if (item.pItem != pItem)
        {
            continue;
        }
        QTimer::singleShot(0,
                           [&aShown]
                           {
                               if (auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
                               {
                                   aShown = MenuEntries(*pMenu);
                                   pMenu->close();
                               }
                           });
        const QPoint ptCell = item.rc.center();
        QContextMenuEvent click(QContextMenuEvent::Mouse, ptCell, picker.viewport()->mapToGlobal(ptCell));
        QApplication::sendEvent(picker.viewport(), &click);
    }
    return aShown;
}
} // namespace bztest
