#pragma once

// The insert submenus of the script edit boxes' context menu, as text (see ScriptInsertMenu.cpp).
extern const char* const g_pszScriptInsertMenu;
