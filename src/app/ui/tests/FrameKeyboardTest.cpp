// The keyboard of the real main window as the window system hands it over: the tools' single letters
// choose a tool only where no field takes the letter for itself, Shift+F10 opens the stage's context
// menu, and the menus' letters choose one item each.
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "AppFixture.h"
#include "SyntheticMouse.h"
#include "app/ui/MainMenu.h"
#include "document/CommandIds.h"
#include "document/DocObj.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SceneObj.h"
#include "panels/timeline/ui/TimelineCtrl.h"
#include "stage/ui/ShapeTool.h"
#include "stage/ui/ViewWnd.h"
#include "ui/framework/frame/XStatusBar.h"
#include "ui/framework/menus/MenuLetters.h"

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

// A tool letter typed into a combo box or an edit field (a read-only one too), with Shift or without,
// stays with that field and changes no tool; typed on the stage it chooses its tool.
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
        for (const Qt::KeyboardModifiers modifiers : {Qt::NoModifier, Qt::ShiftModifier})
        {
            for (const Qt::Key key : {Qt::Key_R, Qt::Key_E, Qt::Key_2})
            {
                Press(key, modifiers);
                EXPECT_TRUE(IsSelectTool())
                    << QKeySequence(int(key) | int(modifiers)).toString().toStdString();
            }
        }
    }
    // Shift with the letter chooses the tool as the letter alone does: only Control and Alt keep it.
    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool bEllipse;
    } aStageCases[] = {
        {Qt::Key_E, Qt::ShiftModifier, true},
        {Qt::Key_R, Qt::NoModifier, false},
        {Qt::Key_E, Qt::ShiftModifier | Qt::KeypadModifier, true},
        {Qt::Key_R, Qt::ShiftModifier, false},
    };
    for (const auto& c : aStageCases)
    {
        Focus(Frame()->GetViewWnd());
        Press(c.key, c.modifiers);
        const std::string strKey = QKeySequence(int(c.key) | int(c.modifiers)).toString().toStdString();
        if (c.bEllipse)
        {
            EXPECT_NE(dynamic_cast<CEllipseTool*>(Frame()->GetCurrentTool()), nullptr)
                << strKey << " on the stage";
        }
        else
        {
            EXPECT_NE(dynamic_cast<CRectTool*>(Frame()->GetCurrentTool()), nullptr)
                << strKey << " on the stage";
        }
    }
    Focus(Frame()->GetViewWnd());
    Press(Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_NE(dynamic_cast<CRectTool*>(Frame()->GetCurrentTool()), nullptr) << "Ctrl+Shift+E chooses no tool";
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

namespace
{
// The most items of a menu that can have letters of their own: each item takes one of the letters and
// digits of its text, no two the same (a matching found by augmenting paths).
int MostDistinctLetters(const QList<QString>& aTexts)
{
    std::vector<QString> aChoices;
    for (const QString& strText : aTexts)
    {
        QString strChoices;
        for (const QChar c : QString(strText).remove(u'&').toLower())
        {
            if (c.isLetterOrNumber() && !strChoices.contains(c))
            {
                strChoices += c;
            }
        }
        aChoices.push_back(strChoices);
    }
    QMap<QChar, int> owner; // letter -> item
    std::function<bool(int, QSet<QChar>&)> place = [&](int nItem, QSet<QChar>& seen)
    {
        for (const QChar c : aChoices[size_t(nItem)])
        {
            if (seen.contains(c))
            {
                continue;
            }
            seen.insert(c);
            if (!owner.contains(c) || place(owner.value(c), seen))
            {
                owner.insert(c, nItem);
                return true;
            }
        }
        return false;
    };
    int nPlaced = 0;
    for (int i = 0; i < int(aChoices.size()); ++i)
    {
        QSet<QChar> seen;
        nPlaced += place(i, seen) ? 1 : 0;
    }
    return nPlaced;
}
} // namespace

// Alt and a letter open each menu of the menu bar, and in every menu and submenu each item has a letter,
// its own wherever the menu's texts allow it (File, Edit and Modify hold more items than their texts
// have letters): one key press chooses it instead of only stepping between the items that share it.
// The items of lists made from files and open movies are left out; the Edit menu's items renamed for
// what they act on ("Cut Object") keep their letters.
TEST_F(FrameKeyboardTest, EachMenuItemHasALetterOfItsOwn)
{
    auto mnemonic = [](const QAction* pAction)
    { return QKeySequence::mnemonic(pAction->text()).toString().toLower(); };
    QSet<int> fixedItems;
    for (const SMenuRow& row : MainMenuRows())
    {
        if (row.nId > 0)
        {
            fixedItems.insert(row.nId);
        }
    }
    int nMenus = 0;
    std::function<void(QMenu*, const QString&)> check = [&](QMenu* pMenu, const QString& strPath)
    {
        ++nMenus;
        QMap<QString, QString> seen;
        QList<QString> aTexts;
        for (const QAction* pAction : pMenu->actions())
        {
            if (pAction->isSeparator() || (!pAction->menu() && !fixedItems.contains(CommandIdOf(pAction))))
            {
                continue;
            }
            const QString strItem = strPath + u'>' + pAction->text();
            const QString strKey = mnemonic(pAction);
            EXPECT_FALSE(strKey.isEmpty()) << strItem.toStdString() << " has no letter";
            aTexts.append(pAction->text());
            seen.insert(strKey, strItem);
            if (pAction->menu())
            {
                check(pAction->menu(), strItem);
            }
        }
        EXPECT_EQ(seen.size(), MostDistinctLetters(aTexts))
            << strPath.toStdString() << ": items share letters that could be their own";
    };
    QMap<QString, QString> bar;
    for (const QAction* pTop : Frame()->menuBar()->actions())
    {
        const QString strTitle = pTop->text();
        EXPECT_FALSE(mnemonic(pTop).isEmpty()) << strTitle.toStdString();
        EXPECT_FALSE(bar.contains(mnemonic(pTop))) << strTitle.toStdString();
        bar.insert(mnemonic(pTop), strTitle);
        if (pTop->menu())
        {
            check(pTop->menu(), QString(strTitle).remove(u'&'));
        }
    }
    EXPECT_EQ(bar.size(), 9);
    EXPECT_GT(nMenus, 40);

    // Opened, the Edit menu names what Cut, Copy and Delete act on, each with its own letter still.
    QMenu* pEdit = Frame()->menuBar()->actions().at(1)->menu();
    ASSERT_NE(pEdit, nullptr);
    const QMap<int, QString> aOwnLetters = {
        {57635, QStringLiteral("alt+t")}, {57634, QStringLiteral("alt+c")}, {57632, QStringLiteral("alt+d")}};
    Q_EMIT pEdit->aboutToShow();
    for (const QAction* pAction : pEdit->actions())
    {
        if (aOwnLetters.contains(CommandIdOf(pAction)))
        {
            EXPECT_TRUE(pAction->text().contains(u' ')) << "renamed: " << pAction->text().toStdString();
            EXPECT_EQ(mnemonic(pAction), aOwnLetters.value(CommandIdOf(pAction)))
                << pAction->text().toStdString();
        }
    }
    Q_EMIT pEdit->aboutToHide();
}

namespace
{
// The texts of the shown items of the pop-up menu that fnOpen opens (closed again at once).
QStringList ShownItemsOfMenuOpenedBy(const std::function<void()>& fnOpen)
{
    QStringList aItems;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &timer,
                     [&]
                     {
                         if (auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
                         {
                             timer.stop();
                             for (const QAction* pAction : pMenu->actions())
                             {
                                 if (!pAction->isSeparator() && pAction->isVisible())
                                 {
                                     aItems.append(pAction->text());
                                 }
                             }
                             pMenu->close();
                         }
                     });
    timer.start(20);
    fnOpen();
    bztest::SettleEvents();
    timer.stop();
    return aItems;
}
} // namespace

// The context menus (the stage's, a selection's, an object's, the Timeline's names and frames) give
// each shown item a letter, its own wherever the menu's texts allow, also where their commands' texts
// share a letter: Paste, Paste Effect and Paste Script, Paste Here and Insert Horizontal Guide.
TEST_F(FrameKeyboardTest, ContextMenusGiveEachItemALetterOfItsOwn)
{
    CSceneObj* pScene = DynamicDowncast<CSceneObj>(Active()->GetDocObj()->GetFirstSelectedChild());
    ASSERT_NE(pScene, nullptr);
    CSymbolObj* pBox = pScene->AddRectangleShape(0, 0, 400, 200, false, false);
    pBox->SetNameRaw(QStringLiteral("box"));
    pScene->SelectOnlyChild(pBox);
    ASSERT_TRUE(Frame()->SendCommand(57634)); // something to paste
    Frame()->ShowPanel(ID_VIEW_TIMELINE_PANEL);
    bztest::SettleEvents();
    auto* pTimeline = Frame()->findChild<CTimelineCtrl*>();
    ASSERT_NE(pTimeline, nullptr);
    pTimeline->OnContainerChanged();
    CViewWnd* pView = Frame()->GetViewWnd();
    auto rightClick = [](QWidget* pWidget, const QPoint& pt)
    {
        return [pWidget, pt]
        {
            QContextMenuEvent e(QContextMenuEvent::Mouse, pt, pWidget->mapToGlobal(pt));
            QCoreApplication::sendEvent(pWidget, &e);
        };
    };
    auto stagePoint = [pView](double x, double y)
    {
        const CDoublePoint q = pView->GetViewMatrix()->TransformPoint(CDoublePoint(x * 20, y * 20));
        return QPoint(int(std::lround(q.x / 20)), int(std::lround(q.y / 20)));
    };
    const int nRowMiddle = pTimeline->GetRowHeight() / 2;
    const struct
    {
        const char* pszName;
        std::function<void()> fnOpen;
    } aMenus[] = {
        {"the stage", rightClick(pView->viewport(), stagePoint(300, 250))},
        {"the box", rightClick(pView->viewport(), stagePoint(10, 5))},
        {"the Timeline's box",
         rightClick(pTimeline->viewport(), QPoint(20, pTimeline->YFromRow(1) + nRowMiddle))},
        {"the Timeline's scene",
         rightClick(pTimeline->viewport(), QPoint(20, pTimeline->YFromRow(0) + nRowMiddle))},
        {"the Timeline's frames",
         rightClick(pTimeline->viewport(),
                    QPoint(pTimeline->XFromFrame(3) + 2, pTimeline->YFromRow(1) + nRowMiddle))},
    };
    for (const auto& m : aMenus)
    {
        SCOPED_TRACE(m.pszName);
        pScene->SelectOnlyChild(pBox);
        bztest::SettleEvents();
        const QStringList aItems = ShownItemsOfMenuOpenedBy(m.fnOpen);
        ASSERT_FALSE(aItems.isEmpty()) << "no menu opened";
        QSet<QString> letters;
        for (const QString& strItem : aItems)
        {
            const QString strLetter = MenuTextLetter(strItem);
            EXPECT_FALSE(strLetter.isEmpty()) << strItem.toStdString() << " has no letter";
            letters.insert(strLetter);
        }
        EXPECT_EQ(letters.size(), MostDistinctLetters(aItems)) << aItems.join(u'|').toStdString();
    }
}

// A tool chosen by its letter while a drag is under way: the old tool's drag ends there first, so the
// rectangle being dragged is drawn and the tool left behind holds no drag to take up again later.
TEST_F(FrameKeyboardTest, AToolLetterDuringADragEndsTheDragFirst)
{
    CViewWnd* pView = Frame()->GetViewWnd();
    Focus(pView);
    Press(Qt::Key_R);
    auto* pRect = dynamic_cast<CRectTool*>(Frame()->GetCurrentTool());
    ASSERT_NE(pRect, nullptr);
    CBrivoObj* pScene = Frame()->GetActiveBrivoDoc()->GetDocObj()->GetFirstSelectedChild();
    ASSERT_NE(pScene, nullptr);
    const int nBefore = pScene->GetChildCount();
    const CDoublePoint c = pView->GetViewMatrix()->TransformPoint(pView->GetStageCentre()) / 20.0;
    const QPoint from(int(c.x) - 40, int(c.y) - 30), to(int(c.x) + 40, int(c.y) + 30);
    QWidget* vp = pView->viewport();
    bztest::SendMouse(vp, QEvent::MouseButtonPress, from);
    bztest::SendMouse(vp, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    bztest::SendMouse(vp, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    ASSERT_TRUE(pRect->HasToolCapture(pView));
    Press(Qt::Key_V);
    EXPECT_TRUE(IsSelectTool());
    EXPECT_FALSE(pRect->HasToolCapture(pView));
    EXPECT_EQ(pScene->GetChildCount(), nBefore + 1) << "the dragged rectangle is drawn";
    bztest::SendMouse(vp, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    Press(Qt::Key_R);
    bztest::SendMouse(vp, QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
    EXPECT_FALSE(pRect->HasToolCapture(pView));
    EXPECT_EQ(pScene->GetChildCount(), nBefore + 1);
}

// The hint a tool gives while the pointer rests on the stage goes when another tool is chosen; a text of
// the program's own in the message pane stays.
TEST_F(FrameKeyboardTest, ChoosingAnotherToolDropsTheOldToolsHint)
{
    CViewWnd* pView = Frame()->GetViewWnd();
    Focus(pView);
    const CDoublePoint centre = pView->GetViewMatrix()->TransformPoint(pView->GetStageCentre()) / 20.0;
    const QPoint at(int(centre.x), int(centre.y));
    const struct
    {
        Qt::Key from;
        const char* pszHint;
        Qt::Key to;
    } aCases[] = {
        {Qt::Key_R, "Press and drag to draw rectangle", Qt::Key_V},
        {Qt::Key_T, "Press and drag to draw text box", Qt::Key_V},
        {Qt::Key_E, "Press and drag to draw ellipse", Qt::Key_Z},
        {Qt::Key_L, "Press and drag to draw line; Use Shift to constrain to 45 degree multiples", Qt::Key_H},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszHint);
        Press(c.from);
        CBrivoTool* pDrawing = Frame()->GetCurrentTool();
        bztest::SendMouse(pView->viewport(), QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
        ASSERT_EQ(Frame()->GetStatusBar()->GetPaneText(0), QString::fromLatin1(c.pszHint));
        Press(c.to);
        ASSERT_NE(Frame()->GetCurrentTool(), pDrawing);
        EXPECT_EQ(Frame()->GetStatusBar()->GetPaneText(0), QString());
        Press(Qt::Key_V);
    }
    Frame()->ShowStatusText(QStringLiteral("Opened a movie"));
    Press(Qt::Key_R);
    EXPECT_EQ(Frame()->GetStatusBar()->GetPaneText(0), QStringLiteral("Opened a movie"));
}
