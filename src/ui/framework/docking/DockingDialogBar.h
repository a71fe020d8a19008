#pragma once

#include <QAbstractButton>
#include <QDockWidget>
#include <QStringList>

#include "ui/framework/docking/DockingPanel.h"

class QMainWindow;
class QMenu;
class CXMainFrame;
class XMultiMiniFrame;

// Commands of the panel menu.
enum : int
{
    ID_PANEL_DOCK_GROUP = 33304,
    ID_PANEL_FLOAT_PANEL = 33305,
    ID_PANEL_FLOAT_GROUP = 33306,
    ID_PANEL_HIDE_PANEL = 33307,
    ID_PANEL_HIDE_GROUP = 33308,
    ID_PANEL_NONE = 33612,
    ID_PANEL_DOCK_PANEL = 33614
};

// Bits of GetPanelState.
enum : int
{
    PANEL_VISIBLE = 1,
    PANEL_TABBED = 2,
    PANEL_ACTIVE_TAB = 4,
    PANEL_FLOATING = 8
};

// The panel-menu button of a panel's title bar, drawn like the title bar's own buttons: a down arrow
// that opens the panel menu as it is pressed.
class XCaptionButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit XCaptionButton(QWidget* pParent);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
};

// A dockable panel: a dock widget whose content is the panel's dialog, with its panel menu, the
// memory of where it was docked and floated, its sizes and the names of the panels it shared a group
// with. Panels are found by their class name, which is also their name in the saved layout.
class XDockingDialogBar : public QDockWidget, public XDockingPanel
{
    Q_OBJECT
public:
    explicit XDockingDialogBar(QWidget* pParent = nullptr);
    ~XDockingDialogBar() override;

    // The first live panel of exactly that class, or null.
    static XDockingDialogBar* FindPanelByClass(const QString& strClass);
    // The panel's class name; a stand-in panel answers the name of the class it stands in for.
    virtual QString GetClassName() const { return QString::fromLatin1(metaObject()->className()); }
    // The name shown in the panel menu ("Float %name% Panel").
    virtual QString GetDisplayName() const { return windowTitle(); }
    // The dialog whose controls the panel shows.
    QWidget* GetDialog() const { return m_pDialog; }

    // The window holding the panel: the main frame or a floating group frame.
    QMainWindow* GetHost() const;
    XMultiMiniFrame* GetMiniFrame() const;
    bool IsTabbed() const;
    bool IsShownActive() const;
    // The room the panel takes in its host: its own rectangle and, for a tab of a group, the tab bar's.
    QRect GetGroupRect() const;
    int GetPanelState() const;
    // The panels of its group in tab order (itself alone when untabbed).
    QList<XDockingDialogBar*> GetGroup() const;

    // The other panels of its group in tab order, and how many of them came before it.
    void RememberSiblings();
    void ForgetSiblings()
    {
        m_aSiblings.clear();
        m_nSiblingsBefore = 0;
    }
    const QStringList& GetSiblingNames() const { return m_aSiblings; }
    int GetSiblingsBefore() const { return m_nSiblingsBefore; }
    // Siblings named this way all came before it.
    void SetSiblingNames(const QStringList& a)
    {
        m_aSiblings = a;
        m_nSiblingsBefore = int(a.size());
    }
    bool m_bHiddenFromGroup = false;
    // Floated out of the tabs beside the frame's document view: a double click on its title bar takes it
    // back there rather than to a side of the frame.
    bool m_bFloatedFromView = false;

    // Where the panel was last docked in the main frame; none until it has been docked there.
    bool HasRecentDockPosition() const { return m_nRecentArea != Qt::NoDockWidgetArea; }
    Qt::DockWidgetArea GetRecentDockArea() const { return m_nRecentArea; }
    void SetRecentDockArea(Qt::DockWidgetArea area) { m_nRecentArea = area; }
    void ForgetRecentDockPosition() { m_nRecentArea = Qt::NoDockWidgetArea; }

    // Floats at rc (screen), enlarged to at least the minimum size with the caption.
    void FloatAt(QRect rc);
    const QRect& GetFloatingRect() const { return m_rcFloating; }
    QSize GetMinimumSizeWithCaption() const;
    int GetCaptionHeight() const;
    // The room the title bar's float and close buttons and its margins take beside the title.
    int GetTitleButtonsWidth() const;

    // The panel menu as it opens now (texts with the panel's name, only the commands that apply).
    void PreparePanelMenu(QMenu* pMenu);
    // Carries out a command of the panel menu; false when it is not one.
    virtual bool OnPanelMenuCommand(int nId);
    // Opens the panel menu, as a right click on the panel does, at pt (panel coordinates).
    void OpenPanelMenu(const QPoint& pt);
    // The title bar's panel-menu button; hidden while the panel shows no title bar of its own.
    XCaptionButton* GetMenuButton() const { return m_pMenuButton; }

    // The hint of the title bar: how dragging it moves, floats or docks the panel.
    QString GetTitleBarTip() const;

    // ---- XDockingCommonBase / XDockingPanel ----
    QWidget* GetWindow() override { return this; }
    bool IsFloatingWindow() const override;
    QWidget* GetLayoutWindow() override { return m_pDialog; }

protected:
    bool eventFilter(QObject* pObj, QEvent* e) override;
    bool event(QEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    CXMainFrame* GetMainFrame() const;

private:
    // Keeps the panel at least as wide as its title bar needs for the whole title.
    void FitTitle();
    // Puts the panel-menu button left of the title bar's float and close buttons.
    void PlaceMenuButton();

    QWidget* m_pDialog;
    XCaptionButton* m_pMenuButton;
    QObject* m_pTitleWatcher = nullptr;
    QStringList m_aSiblings;
    int m_nSiblingsBefore = 0;
    Qt::DockWidgetArea m_nRecentArea = Qt::NoDockWidgetArea;
    QRect m_rcFloating;
    QSize m_szLastDialog;
};
