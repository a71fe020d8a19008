#pragma once

#include <functional>

class CBrivoObj;
class CViewWnd;
class QAction;
class QMenu;
class QWidget;

// The add menus of the timeline and its context menus. Every command item carries its command id as
// its action's data (an int).

// Appends the add-effect menu to a menu: every effect kind, Browse... and, with bPresets, the preset files
// of the effects folder.
void InsertEffectMenu(QMenu* pMenu, bool bPresets = true);
// Enables each effect command by what the object accepts.
void EnableEffectMenuItems(QMenu* pMenu, CBrivoObj* pTarget);
// Appends the script statements to a menu, each enabled when the object's script may take it.
void InsertStatementMenu(QMenu* pMenu, CBrivoObj* pTarget);
// The command id of a menu action (0 for separators and submenus).
int MenuCommandId(const QAction* pAction);
// The first action of a menu or its submenus that carries the command; null when none does.
QAction* FindMenuCommand(QMenu* pMenu, int nId);
// A command item with a text of the string table.
QAction* AddMenuCommand(QMenu* pMenu, int nId, unsigned nText);

// The stage's context menu nMenuId for the object (or, without one, for the selection or the container),
// as the lists of objects show it: a text being typed into on the stage is ended first; the effects for
// the object and the statements for it (the container's without one) follow the edit commands; Paste
// Here is left out, and with bNoViewItems the stage's rulers, grid, guide and zoom items too. Null
// without a stage.
QMenu* CreateObjectListMenu(CViewWnd* pView, int nMenuId, CBrivoObj* pObject, CBrivoObj* pContainer,
                            bool bNoViewItems, QWidget* pParent);
