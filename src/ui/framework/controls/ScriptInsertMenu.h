#pragma once

class QMenu;

// The insert submenus of the script edit boxes' and script editors' context menus, as text (see
// ScriptInsertMenu.cpp).
extern const char* const g_pszScriptInsertMenu;

// The first insert command id; the insert items are numbered in menu order from here.
inline constexpr int kFirstScriptInsertId = 34527;

// Appends the insert submenus ("&Operators", "&Functions", "&Math", "O&bject", "&Constants" and
// "Special &Names") to the menu; their items carry the insert command ids from kFirstScriptInsertId.
void AddScriptInsertMenus(QMenu* pMenu);
