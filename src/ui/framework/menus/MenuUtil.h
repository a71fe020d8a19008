#pragma once

#include <functional>
#include <vector>

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class QAction;
class QMenu;
class QWidget;

// Menus here are QMenus whose command items carry their command id as the action's data (an int);
// separators and sub-menus carry none.
int GetMenuCommandId(const QAction* pAction);
// The menu texts of the commands sit in the string table this far above their command ids.
inline constexpr unsigned kMenuTextBase = 200000;
QAction* AddMenuCommand(QMenu* pMenu, const QString& strText, int nId);
// A name (of a file, folder or movie) as a menu item or button shows it: an ampersand in it is one, not
// the mark of the item's letter.
QString EscapeMenuText(QString strName);

// ---- Tidying and removing ----
// Removes leading, doubled and trailing separators and sub-menus left empty, through the sub-menus.
void TidyMenuSeparators(QMenu* pMenu);
void DeleteAllMenuItems(QMenu* pMenu);
// Removes the command nFirst, or every command from nFirst to nLast when nLast is above nFirst, through the
// sub-menus, then tidies the separators.
void RemoveMenuItems(QMenu* pMenu, int nFirst, int nLast);
// Removes every disabled command not in the exceptions, and the sub-menus left empty; then tidies.
void RemoveDisabledMenuItemsExcept(QMenu* pMenu, const std::vector<int>& aExceptions);
void RemoveDisabledMenuItems(QMenu* pMenu);

// ---- Finding ----
// The (sub-)menu holding the command, and its position there; null when absent.
QMenu* FindMenuOfCommand(QMenu* pMenu, int nId, int* pPosition);
// The position of the command, or of the top-level sub-menu that contains it; -1.
int FindTopLevelPosition(QMenu* pMenu, int nId);
QString GetMenuItemTextById(QMenu* pMenu, int nId);
// Checks and enables the command, wherever it stands in the tree.
void CheckAndEnableMenuItem(QMenu* pMenu, int nId, bool bChecked, bool bEnabled);
int ReplaceInMenuTexts(QMenu* pMenu, const QString& strOld, const QString& strNew);

// ---- Copying and comparing ----
// Appends the source's commands, sub-menus (copied whole) and separators, never two separators in a row.
void CopyMenu(QMenu* pDest, const QMenu* pSource);
// Inserts all source items, or only the one at nOnlyIndex when that is not negative, at the position;
// with separators, one before (unless at 0) and one after (when items follow).
void InsertMenuItems(QMenu* pDest, int nPosition, const QMenu* pSource, bool bWithSeparators,
                     int nOnlyIndex = -1);
bool MenusMatch(const QMenu* pA, const QMenu* pB, bool bRecurse,
                const std::vector<std::pair<int, int>>& aIdPairs = {});

// ---- Showing ----
// The widest top-level command text in the menu font plus room for the check and arrow columns; 0 when no
// item has text.
int GetMenuWidth(const QMenu* pMenu);
enum : unsigned
{
    TRACK_RIGHT_ALIGN = 1,
    TRACK_UPDATE_CMDUI = 2,
    TRACK_REMOVE_DISABLED = 4
};
// Shows the pop-up at the point and returns the chosen command, or 0. Returns 0 at once while Alt is held.
int TrackMenu(QMenu* pMenu, const QPoint& ptScreen, QWidget* pOwner, unsigned nFlags);
// The top-left corner of a pop-up of the size shown at the point, as the point's corner of the menu: the
// menu hangs below and right of the point (left of it when right-aligned), and goes to the other side of
// the point where it would run off the screen and there is room on that side.
QPoint PopupMenuCorner(const QSize& szMenu, const QPoint& pt, bool bRightAlign, const QRect& rcScreen);
// How menus are shown: the default runs the menu modally; tests replace it to pick a command.
using MenuTracker = std::function<int(QMenu* pMenu, const QPoint& ptScreen, bool bRightAlign)>;
void SetMenuTracker(MenuTracker fn);
