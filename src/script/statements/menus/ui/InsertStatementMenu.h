#pragma once

class CBrivoObj;
class QMenu;

// Enables the insert-statement commands of a menu and of all its sub-menus for the object whose
// script is edited, and greys (disables, never hides) those that may not insert there now. Items of
// other commands are left as they are.
void EnableInsertStatementMenu(QMenu* pMenu, CBrivoObj* pScriptOwner);
