#pragma once

#include <functional>
#include <span>

#include "ui/framework/menus/MenuUtil.h"

class QAction;
class QMenu;
class QMenuBar;
class QString;

// The main window's menu tree as data: one row per item, indented by depth. A row with a command id
// is that command's item; a row without one is a submenu (with a title) or a separator (without).
struct SMenuRow
{
    int nDepth;
    int nId;        // command id; 0 for a submenu or separator; a list marker below
    unsigned nText; // string id of the item's text (the submenu's title)
    const char* pszKeys;
};

// Markers of the rows that stand for lists the frame fills itself.
inline constexpr int kRecentMoviesList = -1;
inline constexpr int kOpenMoviesList = -2;
inline constexpr int kLayoutFilesList = -3;
inline constexpr int kSamplesList = -4;
inline constexpr int kEffectMenuList = -5;
inline constexpr int kScriptMenuList = -6;

std::span<const SMenuRow> MainMenuRows();

// The frame's keys for commands that no menu shows: the command, its keys, and the string ids of its
// text and of its status-bar prompt (0: the command's own).
struct SAcceleratorRow
{
    int nId;
    const char* pszKeys;
    unsigned nText;
    unsigned nPrompt;
};
std::span<const SAcceleratorRow> FrameAcceleratorRows();

// Fills the menu bar from the rows. makeAction gives the command's action (made once per id, so that an
// id in two menus is one command); onList is told the menu and place of each list marker.
void BuildMenuBar(QMenuBar* pBar, std::span<const SMenuRow> aRows,
                  const std::function<QAction*(int)>& makeAction,
                  const std::function<void(int nMarker, QMenu* pMenu, QAction* pBefore)>& onList,
                  const std::function<void(QMenu*)>& onMenu);

// Hides leading, trailing and doubled separators and empty submenus; shows the others again. Answers
// whether the menu has a visible item.
bool TidySeparators(QMenu* pMenu);

// The command id of a menu's action (0 for separators and submenus).
int CommandIdOf(const QAction* pAction);
