// The keyboard of the real main window as the window system hands it over: the tools' single letters
// choose a tool only where no field takes the letter for itself, Shift+F10 opens the stage's context
// menu, and the menus' letters choose one item each.
#include <QApplication>
#include <QComboBox>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "AppFixture.h"
#include "document/CommandIds.h"
#include "stage/ui/ShapeTool.h"
#include "stage/ui/ViewWnd.h"

namespace
{
class FrameKeyboardTest : public BrivoAppTest
{
protected:
    void SetUp() override
    {
        BrivoAppTest::SetUp();
        ASSERT_TRUE(Start());
        for (const int nPanel : {ID_VIEW_PROPERTIES_PANEL, ID_VIEW_DEBUG_PANEL})
        {
            Frame()->ShowPanel(nPanel);
        }
        bztest::SettleEvents();
    }
    // The first shown widget of the kind in the panel that passes the test.
    template <class T>
    T* FindIn(
        int nPanel, const std::function<bool(T*)>& fnTest = [](T*) { return true; })
    {
        for (T* p : Frame()->GetPanel(nPanel)->template findChildren<T*>())
        {
            if (p->isVisible() && p->isEnabled() && fnTest(p))
            {
                return p;
            }
        }
        return nullptr;
    }
    // Focus in the widget's window (a floating panel is a window of its own), which is made active.
    void Focus(QWidget* pWidget)
    {
        pWidget->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(pWidget->window()));
        pWidget->setFocus(Qt::OtherFocusReason);
        bztest::SettleEvents();
        ASSERT_EQ(QApplication::focusWidget(), pWidget);
    }
    // The key as the window system hands it to the active window.
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(ActiveWindow(), key, modifiers);
        bztest::SettleEvents();
    }
    static QWindow* ActiveWindow() { return QApplication::activeWindow()->windowHandle(); }
    bool IsSelectTool() { return Frame()->GetCurrentTool() == Frame()->GetDefaultTool(); }
};

// Presses the key in the main window and gives the items of the pop-up menu that opened on it (closed
// again at once), or nothing when none opened.
QStringList MenuOpenedBy(QWindow* pWindow, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QStringList aItems;
    bool bOpened = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &timer,
                     [&]
                     {
                         if (auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
                         {
                             bOpened = true;
                             timer.stop();
                             for (const QAction* pAction : pMenu->actions())
                             {
                                 aItems.append(pAction->text());
                             }
                             pMenu->close();
                         }
                     });
    timer.start(20);
    QTest::keyClick(pWindow, key, modifiers);
    // A menu opened on the key runs in the key's handling; one that did not open has no reason to wait for.
    bztest::SettleEvents();
    timer.stop();
    EXPECT_TRUE(!bOpened || !aItems.isEmpty());
    return aItems;
}
} // namespace

// A tool letter typed into a combo box or an edit field (a read-only one too) stays with that field and
// changes no tool; typed on the stage it chooses its tool.
TEST_F(FrameKeyboardTest, ToolLettersStayWithTheFieldsThatTakeThem)
{
    QComboBox* pCombo =
        FindIn<QComboBox>(ID_VIEW_PROPERTIES_PANEL, [](QComboBox* p) { return !p->isEditable(); });
    QPlainTextEdit* pReadOnly =
        FindIn<QPlainTextEdit>(ID_VIEW_DEBUG_PANEL, [](QPlainTextEdit* p) { return p->isReadOnly(); });
    ASSERT_NE(pCombo, nullptr) << "the scene's page has a list to pick from";
    ASSERT_NE(pReadOnly, nullptr) << "the Debug panel's output";
    const struct
    {
        const char* pszWhere;
        QWidget* pFocus;
    } aCases[] = {{"combo box", pCombo}, {"read-only edit", pReadOnly}};
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszWhere);
        ASSERT_TRUE(IsSelectTool());
        Focus(c.pFocus);
        for (const Qt::Key key : {Qt::Key_R, Qt::Key_E, Qt::Key_2})
        {
            Press(key);
            EXPECT_TRUE(IsSelectTool()) << QKeySequence(key).toString().toStdString();
        }
    }
    Focus(Frame()->GetViewWnd());
    Press(Qt::Key_R);
    EXPECT_NE(dynamic_cast<CRectTool*>(Frame()->GetCurrentTool()), nullptr) << "R on the stage";
}

// Shift+F10 opens the stage's context menu, as a right click there does (the menu of the stage when
// nothing is under the point); Shift with another function key opens nothing.
TEST_F(FrameKeyboardTest, ShiftF10OpensTheStagesContextMenu)
{
    Focus(Frame()->GetViewWnd());
    const QStringList aItems = MenuOpenedBy(ActiveWindow(), Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_FALSE(aItems.isEmpty()) << "no menu opened";
    Focus(Frame()->GetViewWnd());
    EXPECT_TRUE(MenuOpenedBy(ActiveWindow(), Qt::Key_F9, Qt::ShiftModifier).isEmpty());
}

// Alt and a letter open each menu of the menu bar, and in the menus whose items stay put (whatever is
// selected) each item's letter is its own, so one key press chooses it instead of only stepping between
// the items that share the letter.
TEST_F(FrameKeyboardTest, EachMenuItemHasALetterOfItsOwn)
{
    auto mnemonic = [](const QAction* pAction)
    { return QKeySequence::mnemonic(pAction->text()).toString().toLower(); };
    std::function<void(QMenu*, const QString&)> check = [&](QMenu* pMenu, const QString& strPath)
    {
        Q_EMIT pMenu->aboutToShow(); // the lists a menu fills as it opens
        QMap<QString, QString> seen;
        for (const QAction* pAction : pMenu->actions())
        {
            if (pAction->isSeparator() || !pAction->isVisible())
            {
                continue;
            }
            const QString strItem = strPath + u'>' + pAction->text();
            const QString strKey = mnemonic(pAction);
            if (!strKey.isEmpty())
            {
                EXPECT_FALSE(seen.contains(strKey))
                    << strItem.toStdString() << " and " << seen.value(strKey).toStdString();
                seen.insert(strKey, strItem);
            }
            if (pAction->menu())
            {
                check(pAction->menu(), strItem);
            }
        }
    };
    const QStringList aFixedMenus = {QStringLiteral("View"),    QStringLiteral("Insert"),
                                     QStringLiteral("Control"), QStringLiteral("Tools"),
                                     QStringLiteral("Window"),  QStringLiteral("Help")};
    QMap<QString, QString> bar;
    for (const QAction* pTop : Frame()->menuBar()->actions())
    {
        const QString strTitle = pTop->text();
        EXPECT_FALSE(mnemonic(pTop).isEmpty()) << strTitle.toStdString();
        EXPECT_FALSE(bar.contains(mnemonic(pTop))) << strTitle.toStdString();
        bar.insert(mnemonic(pTop), strTitle);
        const QString strPlain = QString(strTitle).remove(u'&');
        if (pTop->menu() && aFixedMenus.contains(strPlain))
        {
            check(pTop->menu(), strPlain);
        }
    }
    EXPECT_EQ(bar.size(), 9);
}
