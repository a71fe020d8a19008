#pragma once

#include <functional>

class CBrivoObj;
class QAction;
class QMenu;

// Enables the insert-statement commands of a menu and of all its sub-menus for the object whose
// script is edited, and greys (disables, never hides) those that may not insert there now. Items of
// other commands are left as they are.
void EnableInsertStatementMenu(QMenu* pMenu, CBrivoObj* pScriptOwner);

// Called for each command item a builder below adds, with its command id (also the action's data).
using FnMenuItemAdded = std::function<void(QAction*, int nCommand)>;

// Appends the event commands of the full Script menu: the Events submenu (Frame, Text, Button and Self
// events), then Define function and Define class.
void AppendEventMenuItems(QMenu* pMenu, const FnMenuItemAdded& fnAdded = {});

// Appends the full Script menu: every statement command under its script text, the load and unload
// commands in the external files submenu, then the event commands.
void AppendScriptMenu(QMenu* pMenu, const FnMenuItemAdded& fnAdded = {});
