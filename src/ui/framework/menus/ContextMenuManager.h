#pragma once

#include <QPoint>
#include <QRect>

class QAction;
class QMenu;
class QWidget;

// A window whose context menus take their command states from it: the panels, the document tabs.
class IMenuCommandState
{
public:
    virtual ~IMenuCommandState() = default;
    // Sets the action's enabled and checked state; false when the window does not know the command, so
    // that the main window is asked next.
    virtual bool UpdateCommandState(QAction* pAction) = 0;
};

// Shows every context menu of the program: the owner's command-state pass, a tidy item list and a
// placement that stays on the desktop. One exists per process, made at start-up.
class XContextMenuManager
{
public:
    XContextMenuManager();
    ~XContextMenuManager();
    XContextMenuManager(const XContextMenuManager&) = delete;
    XContextMenuManager& operator=(const XContextMenuManager&) = delete;
    static XContextMenuManager* Get();

    // The main window, asked for the command states the owner does not know.
    void SetMainWindow(QWidget* pMain) { m_pMain = pMain; }
    // The chosen command, or 0. ptScreen is where the menu opens.
    int TrackPopupMenu(QMenu* pMenu, QPoint ptScreen, QWidget* pOwner, bool bRightAlign);
    // Where and how the menu opens: right-aligned at the work area's edge when it would pass it.
    static QPoint PlaceMenu(int nMenuWidth, QPoint pt, const QRect& rcWork, bool* pRightAlign);
    // Every command of the tree asks the owner, then the main window, for its state.
    static void UpdateMenuCommandUI(QMenu* pMenu, QWidget* pTarget, QWidget* pMain);

private:
    QWidget* m_pMain = nullptr;
};
