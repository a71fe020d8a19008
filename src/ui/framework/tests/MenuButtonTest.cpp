#include "ui/framework/menus/MenuButton.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "ui/framework/menus/ContextMenuManager.h"
#include "ui/framework/menus/MenuUtil.h"

namespace
{
// Picks a command instead of showing the menu, and remembers where the menu would have opened.
class FakeTracker
{
public:
    explicit FakeTracker(int nPick)
    {
        SetMenuTracker(
            [this, nPick](QMenu* pMenu, const QPoint& pt, bool bRightAlign)
            {
                ++m_nShown;
                m_pt = pt;
                m_bRightAlign = bRightAlign;
                m_pMenu = pMenu;
                return nPick;
            });
    }
    ~FakeTracker() { SetMenuTracker(nullptr); }
    int m_nShown = 0;
    QPoint m_pt;
    bool m_bRightAlign = false;
    QMenu* m_pMenu = nullptr;
};

QStringList Texts(const QMenu& menu)
{
    QStringList a;
    for (const QAction* p : menu.actions())
    {
        a << (p->isSeparator() ? QStringLiteral("-")
              : p->menu()      ? QStringLiteral(">") + p->text()
                               : p->text());
    }
    return a;
}
} // namespace

TEST(CMenuButton, EmptyMenuGetsAPopupAndNumberedItems)
{
    CMenuButton button;
    EXPECT_EQ(button.GetItemCount(), 0);
    ASSERT_NE(button.GetPopup(), nullptr);
    for (int i = 0; i < 21; ++i)
    {
        button.AddItem(QStringLiteral("Item %1").arg(i));
    }
    EXPECT_EQ(button.GetItemCount(), 21);
    EXPECT_TRUE(button.SelectByPosition(20));
    EXPECT_EQ(button.GetSelectedCommand(), 10020);
    EXPECT_EQ(button.GetCurSel(), 20);
    EXPECT_FALSE(button.SelectByPosition(21));
    EXPECT_EQ(button.GetCurSel(), -1);
}

TEST(CMenuButton, ComboAnswersAndSelection)
{
    CComboboxButton button;
    button.AddItem(QStringLiteral("Red"), 101);
    button.AddItem(QStringLiteral("Green"), 102);
    button.AddItem(QStringLiteral("Blue"), 103);
    QMenu* pSub = button.GetPopup()->addMenu(QStringLiteral("More"));
    AddMenuCommand(pSub, QStringLiteral("Cyan"), 104);
    // Select string ignores case, find string exact does not.
    EXPECT_EQ(button.SelectString(QStringLiteral("green")), 1);
    EXPECT_EQ(button.GetWindowText(), QStringLiteral("Green"));
    EXPECT_EQ(button.FindStringExact(-1, QStringLiteral("green")), -1);
    EXPECT_EQ(button.FindStringExact(-1, QStringLiteral("Green")), 1);
    EXPECT_EQ(button.FindStringExact(1, QStringLiteral("Green")), -1);
    EXPECT_EQ(button.SetCurSel(2), 2);
    QString str;
    EXPECT_EQ(button.GetLBText(0, str), 3);
    EXPECT_EQ(str, QStringLiteral("Red"));
    EXPECT_EQ(button.GetLBTextLen(1), 5);
    // A match inside a sub-menu keeps its position there.
    EXPECT_TRUE(button.SelectById(104));
    EXPECT_EQ(button.GetCurSel(), 0);
    EXPECT_EQ(button.GetSelectedText(), QStringLiteral("Cyan"));

    int nPos = 7;
    DDX_ComboboxButton(false, button, 0, nPos, true);
    EXPECT_EQ(button.GetCurSel(), -1);
    DDX_ComboboxButton(true, button, 0, nPos, true);
    EXPECT_EQ(nPos, -1);
    int nCommand = 102;
    DDX_ComboboxButtonId(false, button, 0, nCommand, false);
    EXPECT_EQ(button.GetCurSel(), 1);
    nCommand = 0;
    DDX_ComboboxButtonId(true, button, 0, nCommand, false);
    EXPECT_EQ(nCommand, 102);

    CMenuButton empty;
    empty.SetMenu(nullptr);
    EXPECT_EQ(empty.GetLBTextLen(0), -1);
    EXPECT_EQ(empty.FindStringExact(-1, QStringLiteral("x")), -1);
}

TEST(CMenuButton, PickingSendsTheCommandAfterTheMenuCloses)
{
    QWidget parent;
    parent.resize(200, 100);
    auto* pButton = new CComboboxButton(true, &parent);
    SetDlgCtrlID(pButton, 77);
    pButton->setGeometry(10, 10, 100, 24);
    pButton->AddItem(QStringLiteral("One"), 201);
    pButton->AddItem(QStringLiteral("Two"), 202);
    pButton->SelectByPosition(0);
    parent.show();
    FakeTracker tracker(202);
    QSignalSpy spy(pButton, &CFlatButton::Command);
    QSignalSpy spyChoice(pButton, &CComboboxButton::ButtonChoiceChanged);
    QTest::mouseClick(pButton, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(tracker.m_nShown, 1);
    // The current choice was marked in the menu.
    ASSERT_NE(tracker.m_pMenu, nullptr);
    EXPECT_TRUE(tracker.m_pMenu->actions().at(0)->isChecked());
    EXPECT_EQ(spyChoice.count(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 77);
    EXPECT_EQ(spy.at(0).at(1).toInt(), int(CBN_SELENDOK));
    EXPECT_EQ(spy.at(1).at(0).toInt(), 77); // not the item's command: the combo configuration
    EXPECT_EQ(pButton->GetCurSel(), 1);
    EXPECT_EQ(pButton->GetWindowText(), QStringLiteral("Two"));
    EXPECT_EQ(tracker.m_pt, pButton->mapToGlobal(QPoint(0, 24)));

    // Down arrow opens the menu too; nothing chosen leaves the selection.
    FakeTracker none(0);
    pButton->setFocus();
    QTest::keyClick(pButton, Qt::Key_Down);
    EXPECT_EQ(none.m_nShown, 1);
    EXPECT_EQ(pButton->GetCurSel(), 1);
    EXPECT_EQ(pButton->GetPendingCommand(), 0);
}

TEST(CMenuButton, CommandButtonSendsTheItemsCommand)
{
    QWidget parent;
    auto* pButton = new CMenuButton(&parent);
    pButton->setGeometry(0, 0, 80, 24);
    pButton->AddItem(QStringLiteral("Do it"), 33001);
    parent.show();
    FakeTracker tracker(33001);
    QSignalSpy spy(pButton, &CFlatButton::Command);
    QTest::mouseClick(pButton, Qt::LeftButton, {}, QPoint(5, 5));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 33001);
}

TEST(MenuUtil, TidyRemoveFindCopy)
{
    QMenu menu;
    menu.addSeparator();
    AddMenuCommand(&menu, QStringLiteral("A"), 1);
    menu.addSeparator();
    menu.addSeparator();
    QMenu* pSub = menu.addMenu(QStringLiteral("Sub"));
    AddMenuCommand(pSub, QStringLiteral("B"), 2);
    AddMenuCommand(pSub, QStringLiteral("C old"), 3)->setEnabled(false);
    menu.addMenu(QStringLiteral("Empty"));
    AddMenuCommand(&menu, QStringLiteral("D old"), 4);
    menu.addSeparator();
    TidyMenuSeparators(&menu);
    EXPECT_EQ(Texts(menu), (QStringList{QStringLiteral("A"), QStringLiteral("-"), QStringLiteral(">Sub"),
                                        QStringLiteral("D old")}));
    int nPos = -1;
    EXPECT_EQ(FindMenuOfCommand(&menu, 3, &nPos), pSub);
    EXPECT_EQ(nPos, 1);
    EXPECT_EQ(FindTopLevelPosition(&menu, 3), 2);
    EXPECT_EQ(GetMenuItemTextById(&menu, 4), QStringLiteral("D old"));
    EXPECT_EQ(ReplaceInMenuTexts(&menu, QStringLiteral("old"), QStringLiteral("new")), 2);

    QMenu copy;
    CopyMenu(&copy, &menu);
    EXPECT_TRUE(MenusMatch(&menu, &copy, true));
    EXPECT_FALSE(copy.actions().at(2)->menu()->actions().at(1)->isEnabled());
    RemoveDisabledMenuItems(&copy);
    EXPECT_FALSE(MenusMatch(&menu, &copy, true));
    EXPECT_TRUE(MenusMatch(&menu, &copy, false));
    RemoveMenuItems(&menu, 2, 3); // the sub-menu empties and goes
    EXPECT_EQ(Texts(menu), (QStringList{QStringLiteral("A"), QStringLiteral("-"), QStringLiteral("D new")}));

    QMenu dest;
    AddMenuCommand(&dest, QStringLiteral("X"), 9);
    AddMenuCommand(&dest, QStringLiteral("Y"), 10);
    InsertMenuItems(&dest, 1, &menu, true, 0);
    EXPECT_EQ(Texts(dest), (QStringList{QStringLiteral("X"), QStringLiteral("-"), QStringLiteral("A"),
                                        QStringLiteral("-"), QStringLiteral("Y")}));
    EXPECT_GT(GetMenuWidth(&dest), 0);
    DeleteAllMenuItems(&dest);
    EXPECT_EQ(GetMenuWidth(&dest), 0);
}

// The corner a pop-up is shown at: it hangs from the point and goes to the other side of the point where
// the screen ends, as a menu button near the bottom or the right edge needs it to, clear of the button.
TEST(MenuUtil, APopupThatDoesNotFitGoesToTheOtherSideOfThePoint)
{
    const QRect rcScreen(0, 0, 1280, 900);
    const QSize szMenu(120, 220), szTall(120, 850);
    struct SCase
    {
        QPoint pt;
        bool bRightAlign;
        QSize sz;
        QPoint ptCorner;
    };
    const SCase aCases[] = {
        {{100, 300}, false, szMenu, {100, 300}},   // room below and right
        {{100, 860}, false, szMenu, {100, 640}},   // a button's top edge near the bottom: the menu ends there
        {{100, 680}, false, szMenu, {100, 680}},   // just fits below
        {{100, 681}, false, szMenu, {100, 461}},   // one pixel too low
        {{1250, 300}, false, szMenu, {1130, 300}}, // too far right: it hangs left of the point
        {{1280, 300}, true, szMenu, {1160, 300}},  // right-aligned to the screen's edge
        {{60, 300}, true, szMenu, {60, 300}},      // right-aligned with no room on the left: right of it
        {{100, 100}, false, szTall, {100, 100}},   // taller than the room either way: left as it is
    };
    for (const SCase& c : aCases)
    {
        EXPECT_EQ(PopupMenuCorner(c.sz, c.pt, c.bRightAlign, rcScreen), c.ptCorner)
            << c.pt.x() << "," << c.pt.y() << (c.bRightAlign ? " right-aligned" : "");
    }
}

// A menu shown near the bottom of the screen opens upwards from the point instead of covering it.
TEST(MenuUtil, AMenuShownNearTheBottomOfTheScreenEndsAtThePoint)
{
    const QRect rcScreen = QGuiApplication::primaryScreen()->availableGeometry();
    QMenu menu;
    for (int i = 0; i < 8; ++i)
    {
        AddMenuCommand(&menu, QStringLiteral("Item %1").arg(i), 100 + i);
    }
    const QPoint pt(rcScreen.left() + 50, rcScreen.bottom() - 20);
    QRect rcShown;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &menu,
                     [&]
                     {
                         if (menu.isVisible())
                         {
                             rcShown = menu.geometry();
                             menu.close();
                         }
                     });
    timer.start(10);
    EXPECT_EQ(TrackMenu(&menu, pt, nullptr, 0), 0);
    ASSERT_FALSE(rcShown.isNull());
    EXPECT_EQ(rcShown.bottom() + 1, pt.y());
    EXPECT_EQ(rcShown.left(), pt.x());
}

namespace
{
// A panel that knows one command: 5 is disabled, 6 checked.
class CStatePanel : public QWidget, public IMenuCommandState
{
public:
    bool UpdateCommandState(QAction* pAction) override
    {
        const int n = GetMenuCommandId(pAction);
        if (n == 5)
        {
            pAction->setEnabled(false);
            return true;
        }
        return false;
    }
};
class CMainState : public QWidget, public IMenuCommandState
{
public:
    bool UpdateCommandState(QAction* pAction) override
    {
        pAction->setCheckable(true);
        pAction->setChecked(GetMenuCommandId(pAction) == 6);
        return true;
    }
};
} // namespace

TEST(XContextMenuManager, StatesTidyingAndPlacement)
{
    XContextMenuManager manager;
    EXPECT_EQ(XContextMenuManager::Get(), &manager);
    CMainState main;
    manager.SetMainWindow(&main);
    CStatePanel panel;
    QWidget child(&panel);
    QMenu menu;
    menu.addSeparator();
    AddMenuCommand(&menu, QStringLiteral("Five"), 5);
    AddMenuCommand(&menu, QStringLiteral("Six"), 6);
    menu.addSeparator();
    FakeTracker tracker(6);
    EXPECT_EQ(manager.TrackPopupMenu(&menu, QPoint(10, 10), &child, false), 6);
    EXPECT_EQ(Texts(menu), (QStringList{QStringLiteral("Five"), QStringLiteral("Six")}));
    EXPECT_FALSE(menu.actions().at(0)->isEnabled());
    EXPECT_TRUE(menu.actions().at(1)->isChecked());
    EXPECT_FALSE(tracker.m_bRightAlign);

    bool bRight = false;
    EXPECT_EQ(XContextMenuManager::PlaceMenu(200, QPoint(900, 50), QRect(0, 0, 1000, 700), &bRight),
              QPoint(1000, 50));
    EXPECT_TRUE(bRight);
    bRight = false;
    EXPECT_EQ(XContextMenuManager::PlaceMenu(50, QPoint(900, 50), QRect(0, 0, 1000, 700), &bRight),
              QPoint(900, 50));
    EXPECT_FALSE(bRight);
}
