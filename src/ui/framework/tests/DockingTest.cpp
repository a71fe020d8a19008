#include <functional>
#include <initializer_list>
#include <memory>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWhatsThis>

#include <gtest/gtest.h>

#include "FrameworkTestSupport.h"
#include "GalleryReady.h"
#include "foundation/Profile.h"
#include "ui/framework/app/HelpTopicMap.h"
#include "ui/framework/dialogs/AutoToolTips.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/dialogs/DoNotDisplayAgain.h"
#include "ui/framework/dialogs/XDialog.h"
#include "ui/framework/docking/DockingDialogBar.h"
#include "ui/framework/docking/MultiMiniFrame.h"
#include "ui/framework/docking/PanelBase.h"
#include "ui/framework/docking/Slider.h"
#include "ui/framework/docking/SplitterWnd.h"
#include "ui/framework/frame/XMainFrame.h"

// Three panels of their own classes, as the program's panels are found by class.
namespace
{
void FillPanel(XPanelBase* pPanel, const QString& strTitle)
{
    pPanel->setWindowTitle(strTitle);
    auto* pLayout = new QVBoxLayout(pPanel->GetDialog());
    auto* pButton = new QPushButton(QStringLiteral("Apply"), pPanel->GetDialog());
    SetControlId(pButton, 1001);
    pLayout->addWidget(pButton);
    pLayout->addWidget(new QTextEdit(pPanel->GetDialog()));
}
} // namespace

class CObjectPanelT : public XPanelBase
{
    Q_OBJECT
public:
    CObjectPanelT() { FillPanel(this, QStringLiteral("Object")); }
};

class CTextPanelT : public XPanelBase
{
    Q_OBJECT
public:
    CTextPanelT() { FillPanel(this, QStringLiteral("Text")); }
};

class CLibraryPanelT : public XPanelBase
{
    Q_OBJECT
public:
    CLibraryPanelT() { FillPanel(this, QStringLiteral("Library")); }
};

namespace
{
const QString kLayout = QStringLiteral("Settings ZANTH 2009.11.30");

QStringList MenuTexts(XDockingDialogBar* pPanel)
{
    QMenu menu;
    pPanel->PreparePanelMenu(&menu);
    QStringList a;
    for (QAction* p : menu.actions())
    {
        if (!p->isSeparator())
        {
            a.append(p->text());
        }
    }
    return a;
}

// A double click on the panel's title bar, as the window system reports it for a floating panel.
void DoubleClickTitle(XDockingDialogBar* p)
{
    QMouseEvent click(QEvent::NonClientAreaMouseButtonDblClick, QPointF(10, -8),
                      p->mapToGlobal(QPointF(10, -8)), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(p, &click);
    bztest::SettleEvents();
}

QStringList ClassNames(const QList<XDockingDialogBar*>& aPanels)
{
    QStringList a;
    for (XDockingDialogBar* p : aPanels)
    {
        a.append(p->GetClassName());
    }
    return a;
}

// The main frame with three panels, as the program starts it; Restart() ends it and starts it anew on
// the same profile.
class DockingTest : public ::testing::Test
{
protected:
    void SetUp() override { Start(); }
    void TearDown() override { m_pFrame.reset(); }

    void Start(bool bShow = true)
    {
        m_pFrame = std::make_unique<CXMainFrame>();
        m_pFrame->setCentralWidget(new QTextEdit);
        m_pFrame->resize(1000, 700);
        m_pObject = new CObjectPanelT;
        m_pText = new CTextPanelT;
        m_pLibrary = new CLibraryPanelT;
        m_pObject->setParent(m_pFrame.get());
        m_pText->setParent(m_pFrame.get());
        m_pLibrary->setParent(m_pFrame.get());
        m_pFrame->DockPanelAt(m_pObject, Qt::LeftDockWidgetArea);
        m_pFrame->DockPanelAt(m_pText, Qt::LeftDockWidgetArea);
        m_pFrame->DockPanelAt(m_pLibrary, Qt::RightDockWidgetArea);
        if (!bShow)
        {
            return;
        }
        m_pFrame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pFrame.get()));
        bztest::SettleEvents();
    }
    void Restart()
    {
        m_pFrame->SaveDockingState(kLayout);
        m_pFrame.reset();
        Start();
        EXPECT_TRUE(m_pFrame->LoadDockingState(kLayout));
        bztest::SettleEvents();
    }

    CProfileScope m_profile;
    std::unique_ptr<CXMainFrame> m_pFrame;
    XDockingDialogBar* m_pObject = nullptr;
    XDockingDialogBar* m_pText = nullptr;
    XDockingDialogBar* m_pLibrary = nullptr;
};
} // namespace

TEST_F(DockingTest, PanelsDockTabTogetherFloatAsAGroupAndDockBack)
{
    EXPECT_EQ(m_pFrame->dockWidgetArea(m_pObject), Qt::LeftDockWidgetArea);
    EXPECT_EQ(m_pObject->GetPanelState(), PANEL_VISIBLE);
    EXPECT_EQ(XDockingDialogBar::FindPanelByClass(QStringLiteral("CTextPanelT")), m_pText);

    m_pFrame->DockAsTab(m_pObject, m_pLibrary);
    bztest::SettleEvents();
    EXPECT_EQ(ClassNames(m_pObject->GetGroup()), QStringList({"CObjectPanelT", "CLibraryPanelT"}));
    EXPECT_EQ(m_pFrame->dockWidgetArea(m_pLibrary), Qt::LeftDockWidgetArea);
    EXPECT_EQ(m_pLibrary->GetPanelState(), PANEL_VISIBLE | PANEL_TABBED | PANEL_ACTIVE_TAB);
    EXPECT_EQ(m_pObject->GetPanelState(), PANEL_VISIBLE | PANEL_TABBED);

    XMultiMiniFrame* pMini = m_pFrame->FloatGroup(m_pObject);
    bztest::SettleEvents();
    ASSERT_NE(pMini, nullptr);
    EXPECT_TRUE(pMini->isVisible());
    EXPECT_EQ(ClassNames(pMini->GetPanels()), QStringList({"CObjectPanelT", "CLibraryPanelT"}));
    EXPECT_EQ(pMini->GetActivePanel(), m_pLibrary);
    EXPECT_EQ(pMini->windowTitle(), QStringLiteral("Library"));
    EXPECT_EQ(m_pLibrary->GetPanelState(), PANEL_VISIBLE | PANEL_TABBED | PANEL_ACTIVE_TAB | PANEL_FLOATING);
    EXPECT_EQ(m_pText->GetPanelState(), PANEL_VISIBLE); // the panel that was not in the group stays

    QPointer<XMultiMiniFrame> pGuard(pMini);
    EXPECT_TRUE(m_pFrame->DockGroupBack(pMini));
    bztest::SettleEvents();
    EXPECT_TRUE(pGuard.isNull());
    EXPECT_EQ(m_pObject->GetHost(), m_pFrame.get());
    EXPECT_EQ(m_pFrame->dockWidgetArea(m_pObject), Qt::LeftDockWidgetArea);
    EXPECT_EQ(ClassNames(m_pObject->GetGroup()), QStringList({"CObjectPanelT", "CLibraryPanelT"}));
    EXPECT_TRUE(m_pLibrary->IsShownActive());
}

TEST_F(DockingTest, PlacesComeBackAfterARestart)
{
    m_pFrame->DockAsTab(m_pText, m_pObject);
    m_pText->raise();
    bztest::SettleEvents();
    Restart();
    EXPECT_EQ(m_pFrame->dockWidgetArea(m_pText), Qt::LeftDockWidgetArea);
    EXPECT_EQ(m_pFrame->dockWidgetArea(m_pLibrary), Qt::RightDockWidgetArea);
    EXPECT_EQ(ClassNames(m_pText->GetGroup()), QStringList({"CTextPanelT", "CObjectPanelT"}));
    EXPECT_TRUE(m_pText->IsShownActive());
    EXPECT_FALSE(m_pObject->IsShownActive());
}

TEST_F(DockingTest, AFloatingGroupFloatsAgainAfterARestartAndDocksBackToItsPlace)
{
    m_pFrame->DockAsTab(m_pLibrary, m_pText);
    bztest::SettleEvents();
    XMultiMiniFrame* pMini = m_pFrame->FloatGroup(m_pText);
    ASSERT_NE(pMini, nullptr);
    pMini->setGeometry(120, 140, 300, 400);
    bztest::SettleEvents();
    Restart();
    const QList<XMultiMiniFrame*> aFrames = m_pFrame->GetMiniFrames();
    ASSERT_EQ(aFrames.size(), 1);
    EXPECT_EQ(ClassNames(aFrames[0]->GetPanels()), QStringList({"CLibraryPanelT", "CTextPanelT"}));
    EXPECT_EQ(aFrames[0]->geometry(), QRect(120, 140, 300, 400));
    EXPECT_EQ(aFrames[0]->GetActivePanel(), m_pText);
    EXPECT_EQ(m_pObject->GetHost(), m_pFrame.get());
    // Its panels still know where they docked before the restart.
    EXPECT_TRUE(m_pFrame->DockGroupBack(aFrames[0]));
    bztest::SettleEvents();
    EXPECT_EQ(m_pFrame->dockWidgetArea(m_pLibrary), Qt::RightDockWidgetArea);
    EXPECT_EQ(ClassNames(m_pLibrary->GetGroup()), QStringList({"CLibraryPanelT", "CTextPanelT"}));
}

// A floating group whose panels are all hidden, by its menu or by their show commands, leaves no empty
// frame on the screen; showing one of its panels brings the frame back with it.
TEST_F(DockingTest, AFloatingGroupWithEveryPanelHiddenLeavesNoEmptyFrame)
{
    m_pFrame->DockAsTab(m_pLibrary, m_pText);
    bztest::SettleEvents();
    QPointer<XMultiMiniFrame> pMini = m_pFrame->FloatGroup(m_pText);
    ASSERT_NE(pMini, nullptr);
    bztest::SettleEvents();
    ASSERT_TRUE(pMini->isVisible());

    EXPECT_TRUE(m_pText->OnPanelMenuCommand(ID_PANEL_HIDE_GROUP));
    bztest::SettleEvents();
    ASSERT_FALSE(pMini.isNull());
    EXPECT_FALSE(pMini->isVisible());

    m_pFrame->ShowPanel(m_pText);
    bztest::SettleEvents();
    EXPECT_TRUE(pMini->isVisible());
    EXPECT_TRUE(m_pText->isVisible());
    EXPECT_EQ(m_pText->GetMiniFrame(), pMini);
    EXPECT_TRUE(m_pLibrary->isHidden());

    m_pFrame->HidePanel(m_pText); // the last one shown, as its Window-menu command hides it
    bztest::SettleEvents();
    EXPECT_FALSE(pMini->isVisible());
}

TEST_F(DockingTest, FloatingPanelsOfALayoutLoadedBeforeTheFrameShowsAppearAfterIt)
{
    m_pFrame->FloatPanel(m_pText);
    m_pFrame->DockAsTab(m_pObject, m_pLibrary);
    bztest::SettleEvents();
    ASSERT_NE(m_pFrame->FloatGroup(m_pObject), nullptr);
    bztest::SettleEvents();
    m_pFrame->SaveDockingState(kLayout);
    m_pFrame.reset();
    Start(false); // as the program starts: the layout comes before the frame is on the screen
    EXPECT_TRUE(m_pFrame->LoadDockingState(kLayout));
    bztest::SettleEvents();
    const QList<XMultiMiniFrame*> aFrames = m_pFrame->GetMiniFrames();
    ASSERT_EQ(aFrames.size(), 1);
    EXPECT_TRUE(m_pText->isFloating());
    EXPECT_FALSE(m_pText->isVisible());
    EXPECT_FALSE(aFrames[0]->isVisible());
    m_pFrame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pFrame.get()));
    bztest::SettleEvents();
    EXPECT_TRUE(m_pText->isVisible());
    EXPECT_TRUE(m_pText->isFloating());
    EXPECT_TRUE(aFrames[0]->isVisible());
    EXPECT_EQ(ClassNames(aFrames[0]->GetPanels()), QStringList({"CObjectPanelT", "CLibraryPanelT"}));
}

TEST_F(DockingTest, AGroupWithAPanelThatNeverDockedStaysFloating)
{
    auto* pNew = new CObjectPanelT;
    pNew->setObjectName(QStringLiteral("second"));
    pNew->setParent(m_pFrame.get());
    ASSERT_TRUE(m_pFrame->CreatePanel(pNew));
    EXPECT_TRUE(pNew->isFloating());
    EXPECT_FALSE(pNew->HasRecentDockPosition());
    EXPECT_EQ(MenuTexts(pNew), QStringList({"Hide Object Panel"}));
    auto* pMini = new XMultiMiniFrame(m_pFrame.get());
    pMini->AddPanels({pNew, m_pText}, pNew);
    EXPECT_FALSE(m_pFrame->DockGroupBack(pMini));
    EXPECT_EQ(pNew->GetMiniFrame(), pMini);
    delete pNew;
}

TEST_F(DockingTest, AHiddenPanelReturnsToItsGroupAsTheActiveTab)
{
    m_pFrame->DockAsTab(m_pObject, m_pText);
    bztest::SettleEvents();
    m_pFrame->HidePanel(m_pText);
    bztest::SettleEvents();
    EXPECT_FALSE(m_pFrame->IsPanelVisible(QStringLiteral("CTextPanelT")));
    EXPECT_EQ(m_pText->GetSiblingNames(), QStringList({"CObjectPanelT"}));
    // Meanwhile the group's other panel moves to the other side.
    m_pFrame->DockPanelAt(m_pObject, Qt::RightDockWidgetArea);
    m_pFrame->ShowPanelByName(QStringLiteral("CTextPanelT"));
    bztest::SettleEvents();
    EXPECT_TRUE(m_pFrame->IsPanelVisible(QStringLiteral("CTextPanelT")));
    EXPECT_EQ(m_pFrame->dockWidgetArea(m_pText), Qt::RightDockWidgetArea);
    EXPECT_TRUE(m_pText->IsTabbed());
    EXPECT_TRUE(m_pText->IsShownActive());
    EXPECT_TRUE(m_pText->GetSiblingNames().isEmpty());
}

// Hidden out of a group and shown again, a panel's tab comes back where it was among the others,
// whichever of the group's panels was hidden.
TEST_F(DockingTest, AHiddenPanelsTabComesBackWhereItWas)
{
    m_pFrame->DockAsTab(m_pObject, m_pText);
    m_pFrame->DockAsTab(m_pObject, m_pLibrary);
    bztest::SettleEvents();
    const QStringList aOrder({"CObjectPanelT", "CTextPanelT", "CLibraryPanelT"});
    ASSERT_EQ(ClassNames(m_pObject->GetGroup()), aOrder);
    for (XDockingDialogBar* pPanel : {m_pText, m_pObject, m_pLibrary})
    {
        SCOPED_TRACE(pPanel->GetClassName().toStdString());
        m_pFrame->HidePanel(pPanel);
        bztest::SettleEvents();
        ASSERT_FALSE(pPanel->isVisible());
        m_pFrame->ShowPanel(pPanel);
        bztest::SettleEvents();
        EXPECT_EQ(ClassNames(pPanel->GetGroup()), aOrder);
        EXPECT_TRUE(pPanel->IsShownActive());
    }
}

TEST_F(DockingTest, AFloatingPanelOffTheTopOfTheScreenComesBackAtTheOrigin)
{
    m_pFrame->FloatPanel(m_pText);
    bztest::SettleEvents();
    m_pText->move(-40, -30);
    bztest::SettleEvents();
    m_pFrame->HidePanel(m_pText);
    m_pFrame->ShowPanel(m_pText);
    bztest::SettleEvents();
    EXPECT_EQ(m_pText->frameGeometry().topLeft(), QPoint(0, 0));
    EXPECT_TRUE(m_pText->isVisible());
}

TEST_F(DockingTest, LargeFloatingPanelsFloatSevenQuartersAsLarge)
{
    auto* pPlain = new CObjectPanelT;
    auto* pLarge = new CTextPanelT;
    pPlain->setParent(m_pFrame.get());
    pLarge->setParent(m_pFrame.get());
    ASSERT_TRUE(m_pFrame->CreatePanelEx(pPlain, QStringLiteral("Plain"), 0, Qt::AllDockWidgetAreas));
    ASSERT_TRUE(m_pFrame->CreatePanelEx(pLarge, QStringLiteral("Large"),
                                        CXMainFrame::IDD_LARGE_FLOATING_PANEL, Qt::AllDockWidgetAreas));
    const QSize szHint = pPlain->GetDialog()->sizeHint();
    EXPECT_EQ(pPlain->GetFloatingRect().size(), szHint);
    EXPECT_EQ(pLarge->GetFloatingRect().size(), QSize(szHint.width() * 7 / 4, szHint.height() * 7 / 4));
    // Both float centred on the frame.
    const QPoint ptOff = pLarge->GetFloatingRect().center() - m_pFrame->frameGeometry().center();
    EXPECT_LE(ptOff.manhattanLength(), 2);
}

TEST_F(DockingTest, ThePanelMenuOffersWhatApplies)
{
    EXPECT_EQ(MenuTexts(m_pObject), QStringList({"Float Object Panel", "Hide Object Panel"}));
    m_pFrame->FloatPanel(m_pObject);
    EXPECT_TRUE(m_pObject->isFloating());
    EXPECT_EQ(MenuTexts(m_pObject), QStringList({"Dock Object Panel", "Hide Object Panel"}));
    EXPECT_TRUE(m_pObject->OnPanelMenuCommand(ID_PANEL_DOCK_PANEL));
    EXPECT_FALSE(m_pObject->isFloating());
    EXPECT_EQ(m_pFrame->dockWidgetArea(m_pObject), Qt::LeftDockWidgetArea);

    m_pFrame->DockAsTab(m_pObject, m_pText);
    bztest::SettleEvents();
    EXPECT_EQ(MenuTexts(m_pText),
              QStringList({"Float Panel Group", "Hide Panel Group", "Float Text Panel", "Hide Text Panel"}));
    m_pText->OnPanelMenuCommand(ID_PANEL_FLOAT_GROUP);
    bztest::SettleEvents();
    EXPECT_EQ(MenuTexts(m_pText),
              QStringList({"Dock Panel Group", "Hide Panel Group", "Float Text Panel", "Hide Text Panel"}));
    m_pText->OnPanelMenuCommand(ID_PANEL_HIDE_GROUP);
    EXPECT_TRUE(m_pText->isHidden());
    EXPECT_TRUE(m_pObject->isHidden());
}

TEST_F(DockingTest, ThePanelMenuButtonOpensThePanelMenuBelowItAsItIsPressed)
{
    XCaptionButton* pButton = m_pObject->GetMenuButton();
    const auto* pFloat = m_pObject->findChild<QAbstractButton*>(QStringLiteral("qt_dockwidget_floatbutton"));
    ASSERT_NE(pFloat, nullptr);
    ASSERT_TRUE(pButton->isVisible());
    EXPECT_EQ(pButton->toolTip(), QStringLiteral("Panel Menu"));
    // In the title bar, just left of its own buttons.
    EXPECT_EQ(pButton->y(), pFloat->y());
    EXPECT_LT(pButton->geometry().right(), pFloat->x());
    EXPECT_GE(pButton->geometry().right(), pFloat->x() - 2);

    // The press opens the menu; choosing from it carries the command out and the button shows released.
    QStringList aTexts;
    QPoint ptMenu;
    QTimer::singleShot(0,
                       [&]
                       {
                           auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                           ASSERT_NE(pMenu, nullptr);
                           ptMenu = pMenu->geometry().topLeft();
                           for (QAction* p : pMenu->actions())
                           {
                               aTexts.append(p->text());
                           }
                           pMenu->setActiveAction(pMenu->actions().last());
                           QTest::keyClick(pMenu, Qt::Key_Return);
                       });
    const QPoint ptExpected = pButton->mapToGlobal(pButton->rect().bottomLeft() + QPoint(0, 1));
    QTest::mousePress(pButton, Qt::LeftButton, {}, pButton->rect().center());
    EXPECT_EQ(aTexts, QStringList({"Float Object Panel", "Hide Object Panel"}));
    EXPECT_EQ(ptMenu, ptExpected);
    EXPECT_TRUE(m_pObject->isHidden());
    EXPECT_FALSE(pButton->isDown());
    QTest::mouseRelease(pButton, Qt::LeftButton, {}, pButton->rect().center());

    // A panel shown without a title bar of its own has no button.
    m_pText->setTitleBarWidget(new QWidget(m_pText));
    bztest::SettleEvents();
    EXPECT_TRUE(m_pText->GetMenuButton()->isHidden());
    delete m_pText->titleBarWidget();
    m_pText->setTitleBarWidget(nullptr);
    bztest::SettleEvents();
    EXPECT_TRUE(m_pText->GetMenuButton()->isVisible());
}

TEST_F(DockingTest, ADoubleClickDocksAFloatingPanelOnlyWhereItWasDocked)
{
    // Created floating, the panel has never been docked: it stays floating, as its menu offers no docking.
    auto* pNew = new CLibraryPanelT;
    pNew->setParent(m_pFrame.get());
    ASSERT_TRUE(m_pFrame->CreatePanelEx(pNew, QStringLiteral("New"), 0, Qt::AllDockWidgetAreas));
    m_pFrame->ShowPanel(pNew);
    bztest::SettleEvents();
    ASSERT_TRUE(pNew->isFloating());
    DoubleClickTitle(pNew);
    EXPECT_TRUE(pNew->isFloating());
    EXPECT_EQ(MenuTexts(pNew), QStringList({"Hide New Panel"}));
    // Floated from its place, it docks back there.
    m_pFrame->FloatPanel(m_pText);
    bztest::SettleEvents();
    ASSERT_TRUE(m_pText->isFloating());
    DoubleClickTitle(m_pText);
    EXPECT_FALSE(m_pText->isFloating());
    EXPECT_EQ(m_pFrame->dockWidgetArea(m_pText), Qt::LeftDockWidgetArea);
}

TEST_F(DockingTest, APanelDockedBackIntoItsGroupIsTheTabInFront)
{
    m_pFrame->DockAsTab(m_pObject, m_pText);
    bztest::SettleEvents();
    const struct
    {
        const char* pszHow;
        std::function<void()> dockBack;
    } aCases[] = {
        {"Dock Text Panel", [this] { EXPECT_TRUE(m_pText->OnPanelMenuCommand(ID_PANEL_DOCK_PANEL)); }},
        {"a double click on its title", [this] { DoubleClickTitle(m_pText); }},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszHow);
        m_pFrame->FloatPanel(m_pText);
        bztest::SettleEvents();
        ASSERT_TRUE(m_pText->isFloating());
        c.dockBack();
        bztest::SettleEvents();
        EXPECT_FALSE(m_pText->isFloating());
        EXPECT_EQ(ClassNames(m_pText->GetGroup()), QStringList({"CObjectPanelT", "CTextPanelT"}));
        EXPECT_TRUE(m_pText->IsShownActive());
        EXPECT_FALSE(m_pObject->IsShownActive());
    }
}

TEST_F(DockingTest, TheTitleBarHintSaysWhatADragThereDoes)
{
    EXPECT_EQ(m_pObject->GetTitleBarTip(), QStringLiteral("Drag titlebar to float panel"));
    m_pFrame->FloatPanel(m_pObject);
    EXPECT_EQ(m_pObject->GetTitleBarTip(),
              QStringLiteral("Drag titlebar to move panel\nDrag gripper to dock panel"));
    // A tabbed panel's title bar is its own: dragging it floats that panel, not the group.
    m_pFrame->DockAsTab(m_pText, m_pLibrary);
    bztest::SettleEvents();
    EXPECT_EQ(m_pText->GetTitleBarTip(), QStringLiteral("Drag titlebar to float panel"));
    QHelpEvent tip(QEvent::ToolTip, QPoint(10, 5), m_pText->mapToGlobal(QPoint(10, 5)));
    EXPECT_TRUE(QCoreApplication::sendEvent(m_pText, &tip));
    ASSERT_NE(m_pFrame->FloatGroup(m_pText), nullptr);
    bztest::SettleEvents();
    EXPECT_EQ(m_pLibrary->GetTitleBarTip(), QStringLiteral("Drag titlebar to float panel"));
}

TEST_F(DockingTest, DoubleClickingATabFloatsThatPanelAlone)
{
    m_pFrame->DockAsTab(m_pObject, m_pText);
    bztest::SettleEvents();
    QTabBar* pBar = nullptr;
    int nTab = -1;
    for (QTabBar* p : m_pFrame->findChildren<QTabBar*>(Qt::FindDirectChildrenOnly))
    {
        for (int i = 0; i < p->count() && !p->isHidden(); ++i)
        {
            if (p->tabData(i).value<quintptr>() == reinterpret_cast<quintptr>(m_pText))
            {
                pBar = p;
                nTab = i;
            }
        }
    }
    ASSERT_NE(pBar, nullptr);
    QTest::mouseDClick(pBar, Qt::LeftButton, Qt::NoModifier, pBar->tabRect(nTab).center());
    bztest::SettleEvents();
    EXPECT_TRUE(m_pText->isFloating());
    EXPECT_FALSE(m_pObject->isFloating());
    EXPECT_FALSE(m_pObject->IsTabbed());
}

TEST_F(DockingTest, LowerScreenResolutionBringsFloatingFramesInside)
{
    struct Case
    {
        const char* pszName;
        QRect rc;
        QSize szOld, szNew;
        QPoint ptExpected;
    } kCases[] = {
        {"fits", QRect(100, 100, 200, 200), QSize(1600, 1200), QSize(1024, 768), QPoint(100, 100)},
        {"crosses the old right edge", QRect(900, 100, 800, 200), QSize(1600, 1200), QSize(1024, 768),
         QPoint(324, 100)},
        {"starts beyond the new width", QRect(1100, 100, 200, 200), QSize(1600, 1200), QSize(1024, 768),
         QPoint(824, 100)},
        {"starts beyond the new width and crosses the old edge", QRect(1500, 100, 200, 200),
         QSize(1600, 1200), QSize(1024, 768), QPoint(824, 100)},
        {"beyond the new bottom", QRect(10, 900, 200, 200), QSize(1600, 1200), QSize(1024, 768),
         QPoint(10, 568)},
        {"larger screen moves nothing", QRect(1500, 100, 200, 200), QSize(1024, 768), QSize(1600, 1200),
         QPoint(1500, 100)},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(CXMainFrame::KeepInsideScreen(c.rc, c.szOld, c.szNew), c.ptExpected);
    }
}

TEST(DockingGripperTips, FiveGripperDragsSwitchTheImmediateHintsOff)
{
    CProfileScope profile;
    XDockingCommonBase::ForgetGripperTipCount();
    XDockingCommonBase::SetImmediateGripperTips(true);
    EXPECT_EQ(XDockingCommonBase::GetGripperTipCount(), 5);
    EXPECT_TRUE(XDockingCommonBase::ImmediateGripperTips());
    EXPECT_EQ(XDockingCommonBase::GetGripperTipDelay(), 100);
    for (int i = 0; i < 4; ++i)
    {
        XDockingCommonBase::CountDownGripperTips();
    }
    EXPECT_TRUE(XDockingCommonBase::ImmediateGripperTips());
    XDockingCommonBase::CountDownGripperTips();
    EXPECT_FALSE(XDockingCommonBase::ImmediateGripperTips());
    EXPECT_FALSE(IsMessageEnabled(6265));
    EXPECT_EQ(Profile::GetInt(QStringLiteral("Settings"), QStringLiteral("DockGripperCount"), -1), 0);
    XDockingCommonBase::ForgetGripperTipCount();
}

// ---- Panel sizes and child layout ----

namespace
{
class CSizedPanel : public XDockingPanel
{
public:
    QWidget m_wnd;
    QSize GetMinimumPercent() const override { return QSize(50, 80); }
    QWidget* GetLayoutWindow() override { return &m_wnd; }
    QWidget* GetWindow() override { return &m_wnd; }
    bool IsFloatingWindow() const override { return false; }
};
} // namespace

TEST(DockingPanelSizes, TheFirstSizeFixesDesignAndMinimum)
{
    CSizedPanel panel;
    panel.OnSizeChanged(200, 300);
    EXPECT_EQ(panel.GetDesignRect(), QRect(0, 0, 200, 300));
    EXPECT_EQ(panel.GetMinimumSize(), QSize(100, 240));
    panel.OnSizeChanged(80, 100);
    EXPECT_EQ(panel.GetCurrentRect(), QRect(0, 0, 100, 240));
    EXPECT_EQ(panel.GetPreviousRect(), QRect(0, 0, 200, 300));
}

TEST(DockingPanelSizes, BatchedChangesLayOutOnceAtTheFinalSize)
{
    CSizedPanel panel;
    panel.m_wnd.resize(200, 300);
    panel.OnSizeChanged(200, 300);
    const int nBefore = panel.GetLayoutCount();
    XDockingPanel::SetLayoutBatch(true);
    for (int i = 0; i < 10; ++i)
    {
        panel.OnSizeChanged(210 + i, 320);
    }
    EXPECT_EQ(panel.GetLayoutCount(), nBefore);
    panel.m_wnd.resize(260, 330);
    XDockingPanel::SetLayoutBatch(false);
    EXPECT_EQ(panel.GetLayoutCount(), nBefore + 1);
    EXPECT_EQ(panel.GetCurrentRect(), QRect(0, 0, 260, 330));
}

TEST(DockingPanelSizes, ControlsFollowTheirAnchors)
{
    const QRect rcTab(10, 50, 180, 100); // the tab control in the middle of a 200 x 200 panel
    struct Case
    {
        const char* pszName;
        QRect rc, rcRef;
        bool bIcon;
        int nFlags;
        QRect rcExpected; // after 200 x 200 -> 300 x 260 with the design size 200 x 200
    } kCases[] = {
        {"no tab: stretches in proportion", QRect(10, 10, 80, 20), QRect(), false, 17,
         QRect(15, 10, 120, 20)},
        {"below the tab: moves down", QRect(10, 160, 80, 20), rcTab, false, 2321, QRect(15, 220, 120, 20)},
        {"right of the tab: moves right", QRect(192, 60, 6, 20), rcTab, false, 1764, QRect(292, 81, 6, 20)},
        {"the tab itself stretches", rcTab, rcTab, false, 2080, QRect(10, 50, 280, 160)},
        {"an icon above keeps its size", QRect(90, 10, 20, 20), rcTab, true, 27, QRect(140, 10, 20, 20)},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        const int nFlags = DefaultAnchorFlags(c.rc, c.rcRef, c.bIcon);
        EXPECT_EQ(nFlags, c.nFlags);
        EXPECT_EQ(ApplyAnchorFlags(nFlags, c.rc, QSize(200, 200), QSize(300, 260), QSize(200, 200)),
                  c.rcExpected);
    }
}

// ---- The panel base ----

TEST(DockingPanelBase, DisablingAPanelDisablesEveryControlItHoldsAndKeepsThemDisabled)
{
    CObjectPanelT panel;
    auto* pNested = new CXDialog(0, panel.GetDialog());
    pNested->setWindowFlags(Qt::Widget);
    auto* pEdit = new QLineEdit(pNested);
    SetControlId(pEdit, 2001);
    pNested->OnInitDialog();
    panel.GetDialog()->layout()->addWidget(pNested);
    QWidget* pButton = FindControl(panel.GetDialog(), 1001);
    ASSERT_NE(pButton, nullptr);

    panel.SetEnabled(false);
    EXPECT_FALSE(pButton->isEnabled());
    EXPECT_FALSE(pEdit->isEnabled());
    EXPECT_TRUE(pNested->isEnabled());
    EXPECT_TRUE(panel.isEnabled());
    EXPECT_FALSE(pNested->IsEnabledState());
    panel.EnableDlgControl(1001, true);
    EXPECT_FALSE(pButton->isEnabled());

    panel.SetEnabled(true);
    EXPECT_TRUE(pButton->isEnabled());
    EXPECT_TRUE(pEdit->isEnabled());
}

TEST(DockingPanelBase, NestedRedrawSuspensionsResumeOnlyAtTheLast)
{
    CObjectPanelT panel;
    panel.SuspendRedraw(false);
    panel.SuspendRedraw(false);
    panel.SuspendRedraw(true);
    EXPECT_FALSE(panel.updatesEnabled());
    panel.SuspendRedraw(true);
    EXPECT_TRUE(panel.updatesEnabled());
}

TEST(DockingPanelBase, ActivationIsAnnouncedFromTheEventLoop)
{
    CObjectPanelT panel;
    int nActivated = 0;
    QObject::connect(&panel, &XPanelBase::ActivatePage, [&] { ++nActivated; });
    panel.PostActivatePage();
    EXPECT_EQ(nActivated, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(nActivated, 1);
}

// In What's-This mode (Shift+F1) the pointer shows that help is there over the controls of a dialog and
// of a panel, and the click that picks a control gives its help and ends the mode.
TEST(DockingPanelBase, WhatsThisModeOffersHelpOverControlsAndEndsWithTheClick)
{
    CXDialog dlg(4300);
    auto* pOK = new QPushButton(QStringLiteral("OK"), &dlg);
    SetControlId(pOK, IDC_OK);
    dlg.OnInitDialog();
    dlg.show();
    CObjectPanelT panel;
    panel.show();
    auto* pApply = panel.GetDialog()->findChild<QPushButton*>();
    ASSERT_TRUE(pApply);
    std::vector<int> aHelp;
    CXAutoToolTips::SetHelpHandler([&](int nId, uint32_t) { aHelp.push_back(nId); });
    struct Case
    {
        const char* pszName;
        QWidget* pControl;
        int nHelpId;
    } kCases[] = {
        {"a dialog's button", pOK, int(kHelpControlBase) + IDC_OK},
        {"a panel's button", pApply, int(kHelpControlBase) + 1001},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        aHelp.clear();
        QWhatsThis::enterWhatsThisMode();
        const QPointF pt(5, 5);
        QMouseEvent move(QEvent::MouseMove, pt, c.pControl->mapToGlobal(pt), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(c.pControl, &move);
        ASSERT_TRUE(QGuiApplication::overrideCursor());
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WhatsThisCursor);
        QTest::mouseClick(c.pControl, Qt::LeftButton, Qt::NoModifier, pt.toPoint());
        EXPECT_EQ(aHelp, std::vector<int>{c.nHelpId});
        EXPECT_FALSE(QWhatsThis::inWhatsThisMode());
        QWhatsThis::leaveWhatsThisMode();
    }
    CXAutoToolTips::SetHelpHandler(nullptr);
}

// ---- The splitter bar ----

namespace
{
class SplitterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_owner.resize(1000, 100);
        m_pBar = new CXSplitterWnd(&m_owner, 77);
        m_pBar->m_bHasButton = true;
        m_pBar->setGeometry(495, 0, 10, 100);
        QObject::connect(m_pBar, &CXSplitterWnd::SplitterMoved,
                         [this](int n, CXSplitterWnd*) { m_aSent.push_back(n); });
    }
    void Click()
    {
        const QPoint pt = m_pBar->GetButtonRect().center();
        SendMouse(m_pBar, QEvent::MouseButtonPress, pt);
        SendMouse(m_pBar, QEvent::MouseButtonRelease, pt, Qt::LeftButton, Qt::NoButton);
    }
    CProfileScope m_profile;
    QWidget m_owner;
    CXSplitterWnd* m_pBar = nullptr;
    std::vector<int> m_aSent;
};
} // namespace

TEST_F(SplitterTest, TheButtonSendsTheBarToTheFarEndAndBack)
{
    EXPECT_EQ(m_pBar->GetPosition(), 14000); // nothing stored yet
    Click();
    ASSERT_EQ(m_aSent.size(), 1u);
    EXPECT_EQ(m_aSent[0], 16384);
    EXPECT_EQ(m_pBar->GetPosition(), 8110); // 495 of 1000
    EXPECT_EQ(Profile::GetInt(QStringLiteral("Splitter77"), QStringLiteral("collPos"), 0), 8110);
    m_pBar->move(1000, 0); // the owner put it at the far end
    Click();
    EXPECT_EQ(m_aSent.back(), 8110);
    // An owner that keeps the whole bar inside: its far edge at the far end is the far end too.
    m_pBar->move(495, 0);
    Click();
    EXPECT_EQ(m_aSent.back(), 16384);
    m_pBar->move(990, 0);
    EXPECT_TRUE(m_pBar->IsAtFarEnd());
    Click();
    EXPECT_EQ(m_aSent.back(), 8110);
}

TEST_F(SplitterTest, DragsAreClampedAndEscapeOrARightPressEndsThemWhereTheMouseWas)
{
    SendMouse(m_pBar, QEvent::MouseButtonPress, QPoint(5, 10));
    SendMouse(m_pBar, QEvent::MouseMove, QPoint(905, 10), Qt::NoButton);
    SendMouse(m_pBar, QEvent::MouseButtonRelease, QPoint(905, 10), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(m_aSent.back(), 16384);

    m_pBar->move(495, 0);
    SendMouse(m_pBar, QEvent::MouseButtonPress, QPoint(5, 10));
    SendMouse(m_pBar, QEvent::MouseMove, QPoint(-895, 10), Qt::NoButton);
    SendMouse(m_pBar, QEvent::MouseButtonRelease, QPoint(-895, 10), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(m_aSent.back(), 0);

    m_pBar->move(495, 0);
    SendMouse(m_pBar, QEvent::MouseButtonPress, QPoint(5, 10));
    SendMouse(m_pBar, QEvent::MouseMove, QPoint(-95, 10), Qt::NoButton);
    QTest::keyClick(m_pBar, Qt::Key_Escape);
    EXPECT_EQ(m_aSent.back(), 6472); // 395 of 1000

    // A right-button press ends the drag there too; the left release that follows sends nothing more.
    m_pBar->move(495, 0);
    m_aSent.clear();
    SendMouse(m_pBar, QEvent::MouseButtonPress, QPoint(5, 10));
    SendMouse(m_pBar, QEvent::MouseMove, QPoint(105, 10), Qt::NoButton);
    // The bar followed the mouse, so the mouse is where it was on the bar.
    SendMouse(m_pBar, QEvent::MouseButtonPress, QPoint(5, 10), Qt::RightButton,
              Qt::LeftButton | Qt::RightButton);
    EXPECT_EQ(m_aSent, std::vector<int>{9748}); // 595 of 1000
    SendMouse(m_pBar, QEvent::MouseButtonRelease, QPoint(205, 10), Qt::LeftButton, Qt::RightButton);
    EXPECT_EQ(m_aSent, std::vector<int>{9748});
}

TEST_F(SplitterTest, PressingTheButtonAndMovingOffItBecomesADrag)
{
    const QPoint pt = m_pBar->GetButtonRect().center();
    SendMouse(m_pBar, QEvent::MouseButtonPress, pt);
    EXPECT_EQ(m_pBar->GetButtonState(), CXSplitterWnd::BUTTON_PRESSED);
    SendMouse(m_pBar, QEvent::MouseMove, pt + QPoint(100, 0), Qt::NoButton);
    EXPECT_EQ(m_pBar->GetButtonState(), CXSplitterWnd::BUTTON_NORMAL);
    // The bar followed the mouse, so the mouse is where it was on the bar.
    SendMouse(m_pBar, QEvent::MouseButtonRelease, pt, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(m_aSent.back(), 9748); // 595 of 1000
}

#include "DockingTest.moc"

// ---- The collapse button of the dividers ----

TEST_F(DockingTest, TheDividerButtonCollapsesASideAndAClickOpensItAgain)
{
    m_pFrame->UpdateSliders();
    XSlider* pLeft = m_pFrame->GetSlider(Qt::LeftDockWidgetArea);
    ASSERT_NE(pLeft, nullptr);
    EXPECT_TRUE(pLeft->isVisible());
    EXPECT_FALSE(m_pFrame->GetSlider(Qt::TopDockWidgetArea)->isVisible()); // nothing docked on top
    const int nExtent = pLeft->GetBarsExtent();
    ASSERT_GT(nExtent, 20);
    EXPECT_EQ(pLeft->GetArrow(), Qt::LeftArrow);

    // A click on the button (left side: the divider goes left by the panels' width).
    QTest::mouseClick(pLeft, Qt::LeftButton, {}, pLeft->rect().center());
    bztest::SettleEvents();
    EXPECT_TRUE(pLeft->IsCollapsed());
    EXPECT_EQ(pLeft->GetCollapseOffset(), nExtent - 1);
    EXPECT_FALSE(m_pObject->isVisible());
    EXPECT_FALSE(m_pText->isVisible());
    EXPECT_TRUE(m_pLibrary->isVisible()); // the other side stays
    EXPECT_EQ(pLeft->GetArrow(), Qt::RightArrow);
    EXPECT_TRUE(pLeft->isVisible()); // at the stage's edge, to open the side again

    QTest::mouseClick(pLeft, Qt::LeftButton, {}, pLeft->rect().center());
    bztest::SettleEvents();
    EXPECT_FALSE(pLeft->IsCollapsed());
    EXPECT_TRUE(m_pObject->isVisible());
    EXPECT_TRUE(m_pText->isVisible());
    EXPECT_NEAR(pLeft->GetBarsExtent(), nExtent, 1);
    // Collapsing and opening again and again gives the panels back their width every time.
    for (int i = 0; i < 3; ++i)
    {
        pLeft->Click();
        bztest::SettleEvents();
        pLeft->Click();
        bztest::SettleEvents();
    }
    EXPECT_NEAR(pLeft->GetBarsExtent(), nExtent, 1);

    // The right side collapses the other way round.
    XSlider* pRight = m_pFrame->GetSlider(Qt::RightDockWidgetArea);
    const int nRight = pRight->GetBarsExtent();
    pRight->SetCollapsed(true);
    EXPECT_EQ(pRight->GetCollapseOffset(), -(nRight - 1));
    pRight->SetCollapsed(true); // already: nothing changes
    EXPECT_EQ(pRight->GetCollapseOffset(), -(nRight - 1));
}

TEST_F(DockingTest, DraggingACollapsedDividerOpensThePanelsAtLeastAtTheirMinimum)
{
    XSlider* pLeft = m_pFrame->GetSlider(Qt::LeftDockWidgetArea);
    m_pObject->GetDialog()->setMinimumWidth(180);
    bztest::SettleEvents();
    pLeft->Click();
    bztest::SettleEvents();
    ASSERT_TRUE(pLeft->IsCollapsed());
    const int nMinimum = pLeft->GetLargestMinimum();
    EXPECT_GE(nMinimum, 180);
    pLeft->Drag(20);
    bztest::SettleEvents();
    EXPECT_FALSE(pLeft->IsCollapsed());
    EXPECT_TRUE(m_pObject->isVisible());
    EXPECT_GE(pLeft->GetBarsExtent(), nMinimum);
    EXPECT_LE(pLeft->GetBarsExtent(), nMinimum + 4);

    // A drag of an open divider moves it.
    const int nBefore = pLeft->GetBarsExtent();
    pLeft->Drag(60);
    bztest::SettleEvents();
    EXPECT_NEAR(pLeft->GetBarsExtent(), nBefore + 60, 2);
}

// A group of tabs opens again with the tab in front that was in front when its side collapsed, however
// the side opens: a click, a drag, or a collapsed side kept over a restart.
TEST_F(DockingTest, ACollapsedGroupOpensWithTheSameTabInFront)
{
    m_pFrame->DockAsTab(m_pObject, m_pText);
    bztest::SettleEvents();
    const struct
    {
        const char* pszHow;
        std::function<void(XSlider*)> open;
        bool bRestart;
    } aCases[] = {
        {"a click", [](XSlider* p) { p->Click(); }, false},
        {"a drag", [](XSlider* p) { p->Drag(20); }, false},
        {"a click after a restart", [](XSlider* p) { p->Click(); }, true},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszHow);
        for (int nFront = 0; nFront < 2; ++nFront)
        {
            XDockingDialogBar* pFront = nFront == 0 ? m_pObject : m_pText;
            pFront->raise();
            bztest::SettleEvents();
            ASSERT_TRUE(pFront->IsShownActive());
            m_pFrame->GetSlider(Qt::LeftDockWidgetArea)->Click();
            bztest::SettleEvents();
            ASSERT_TRUE(m_pFrame->GetSlider(Qt::LeftDockWidgetArea)->IsCollapsed());
            if (c.bRestart)
            {
                const QString strFront = pFront->GetClassName();
                Restart();
                pFront = XDockingDialogBar::FindPanelByClass(strFront);
                ASSERT_NE(pFront, nullptr);
            }
            c.open(m_pFrame->GetSlider(Qt::LeftDockWidgetArea));
            bztest::SettleEvents();
            EXPECT_FALSE(m_pFrame->GetSlider(Qt::LeftDockWidgetArea)->IsCollapsed());
            EXPECT_TRUE(m_pObject->isVisible() || m_pText->isVisible());
            EXPECT_TRUE(pFront->IsShownActive()) << pFront->GetClassName().toStdString();
        }
    }
    // A panel shown by its command while its side is collapsed opens the side and is the tab in front.
    m_pText->raise();
    bztest::SettleEvents();
    m_pFrame->GetSlider(Qt::LeftDockWidgetArea)->Click();
    bztest::SettleEvents();
    m_pFrame->ShowPanel(m_pObject);
    m_pFrame->UpdateSliders();
    bztest::SettleEvents();
    EXPECT_FALSE(m_pFrame->GetSlider(Qt::LeftDockWidgetArea)->IsCollapsed());
    EXPECT_TRUE(m_pObject->IsShownActive());
}

// Two panels stacked on a side, one a group of tabs, share its height again as they did before the side
// collapsed, however it opens, and as often as it does.
TEST_F(DockingTest, StackedPanelsKeepTheirHeightsWhenTheirSideOpensAgain)
{
    XSlider* pLeft = m_pFrame->GetSlider(Qt::LeftDockWidgetArea);
    m_pFrame->DockAsTab(m_pObject, m_pLibrary);
    bztest::SettleEvents();
    m_pObject->raise();
    bztest::SettleEvents();
    ASSERT_EQ(m_pObject->geometry().left(), m_pText->geometry().left()) << "one over the other";
    const int nTotal = m_pObject->GetGroupRect().height() + m_pText->height();
    m_pFrame->resizeDocks({m_pObject, m_pText}, {nTotal * 3 / 4, nTotal / 4}, Qt::Vertical);
    bztest::SettleEvents();
    const int nObject = m_pObject->height();
    ASSERT_GT(nObject, m_pText->height() * 2);
    for (const auto& open :
         std::initializer_list<std::function<void()>>{[&] { pLeft->Click(); }, [&] { pLeft->Drag(20); },
                                                      [&] { m_pFrame->ShowPanel(m_pText); }})
    {
        pLeft->Click();
        bztest::SettleEvents();
        ASSERT_TRUE(pLeft->IsCollapsed());
        open();
        m_pFrame->UpdateSliders();
        bztest::SettleEvents();
        ASSERT_FALSE(pLeft->IsCollapsed());
        EXPECT_NEAR(m_pObject->height(), nObject, 2);
        EXPECT_NEAR(m_pObject->GetGroupRect().height() + m_pText->height(), nTotal, 2);
    }
}

TEST_F(DockingTest, ACollapsedSideStaysCollapsedAfterARestartAndAPanelShownOpensIt)
{
    XSlider* pLeft = m_pFrame->GetSlider(Qt::LeftDockWidgetArea);
    pLeft->Click();
    bztest::SettleEvents();
    const int nOffset = pLeft->GetCollapseOffset();
    ASSERT_NE(nOffset, 0);
    Restart();
    pLeft = m_pFrame->GetSlider(Qt::LeftDockWidgetArea);
    EXPECT_EQ(pLeft->GetCollapseOffset(), nOffset);
    EXPECT_FALSE(m_pObject->isVisible());
    EXPECT_FALSE(m_pText->isVisible());
    // Showing one of its panels opens the side with all of them.
    m_pFrame->ShowPanel(m_pText);
    m_pFrame->UpdateSliders();
    bztest::SettleEvents();
    EXPECT_FALSE(pLeft->IsCollapsed());
    EXPECT_TRUE(m_pObject->isVisible());

    // Expanded before the save at exit, the side opens after the restart.
    pLeft->Click();
    XSlider::ExpandAll(m_pFrame.get());
    bztest::SettleEvents();
    Restart();
    EXPECT_FALSE(m_pFrame->GetSlider(Qt::LeftDockWidgetArea)->IsCollapsed());
    EXPECT_TRUE(m_pObject->isVisible());
}

namespace
{
QTabBar* TabBarOf(QMainWindow* pHost, XDockingDialogBar* pPanel)
{
    for (QTabBar* p : pHost->findChildren<QTabBar*>(Qt::FindDirectChildrenOnly))
    {
        for (int i = 0; i < p->count() && !p->isHidden(); ++i)
        {
            if (p->tabData(i).value<quintptr>() == reinterpret_cast<quintptr>(pPanel))
            {
                return p;
            }
        }
    }
    return nullptr;
}
// Drags a tab by the mouse onto another's place, as the user reorders the tabs.
void DragTab(QTabBar* pBar, int nFrom, int nTo)
{
    const QPoint ptFrom = pBar->tabRect(nFrom).center();
    const QPoint ptTo = pBar->tabRect(nTo).center();
    auto send = [pBar](QEvent::Type type, QPoint pt, Qt::MouseButtons buttons)
    {
        QMouseEvent e(type, pt, pBar->mapToGlobal(pt), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(pBar, &e);
    };
    send(QEvent::MouseButtonPress, ptFrom, Qt::LeftButton);
    for (int i = 1; i <= 10; ++i)
    {
        send(QEvent::MouseMove, ptFrom + (ptTo - ptFrom) * i / 10, Qt::LeftButton);
    }
    send(QEvent::MouseButtonRelease, ptTo, Qt::NoButton);
    bztest::SettleEvents();
}
QStringList TabTexts(QTabBar* p)
{
    QStringList a;
    for (int i = 0; p && i < p->count(); ++i)
    {
        a.append(p->tabText(i));
    }
    return a;
}
} // namespace

// A floating group comes back with its tabs in the order the user left them, also when some or all of its
// panels were hidden (the frame closed) when the program ended.
TEST_F(DockingTest, AFloatingGroupKeepsItsTabOrderAcrossARestart)
{
    struct SCase
    {
        const char* pszWhat;
        int nHide; // 0 none, 1 the first tab, 2 the frame closed
    };
    for (const SCase& c : {SCase{"all shown", 0}, SCase{"the first tab hidden", 1}, SCase{"frame closed", 2}})
    {
        SCOPED_TRACE(c.pszWhat);
        m_pFrame->DockAsTab(m_pLibrary, m_pText);
        m_pFrame->DockAsTab(m_pLibrary, m_pObject);
        bztest::SettleEvents();
        XMultiMiniFrame* pMini = m_pFrame->FloatGroup(m_pText);
        ASSERT_NE(pMini, nullptr);
        bztest::SettleEvents();
        // The user drags the last tab to the front.
        QTabBar* pBar = TabBarOf(pMini, m_pText);
        ASSERT_NE(pBar, nullptr);
        DragTab(pBar, 2, 0);
        const QStringList aOrder = TabTexts(TabBarOf(pMini, m_pText));
        ASSERT_EQ(aOrder, QStringList({"Object", "Library", "Text"}));
        if (c.nHide == 1)
        {
            m_pFrame->HidePanel(m_pObject);
        }
        else if (c.nHide == 2)
        {
            pMini->close();
        }
        bztest::SettleEvents();
        Restart();
        pMini = m_pFrame->GetMiniFrames().value(0);
        ASSERT_NE(pMini, nullptr);
        EXPECT_EQ(ClassNames(pMini->GetPanels()),
                  QStringList({"CObjectPanelT", "CLibraryPanelT", "CTextPanelT"}));
        for (XDockingDialogBar* p : {m_pObject, m_pLibrary, m_pText})
        {
            m_pFrame->ShowPanel(p);
        }
        bztest::SettleEvents();
        EXPECT_EQ(TabTexts(TabBarOf(pMini, m_pText)), aOrder);
        m_pFrame.reset();
        Start();
    }
}

// The caption of a floating group's frame names the panel whose tab is in front, also when a panel
// behind it or in front of it is renamed.
TEST_F(DockingTest, AFloatingGroupsCaptionNamesThePanelInFront)
{
    m_pFrame->DockAsTab(m_pLibrary, m_pText);
    bztest::SettleEvents();
    XMultiMiniFrame* pMini = m_pFrame->FloatGroup(m_pText);
    ASSERT_NE(pMini, nullptr);
    bztest::SettleEvents();
    ASSERT_EQ(pMini->GetActivePanel(), m_pText);
    EXPECT_EQ(pMini->windowTitle(), QStringLiteral("Text"));
    QTabBar* pBar = TabBarOf(pMini, m_pLibrary);
    ASSERT_NE(pBar, nullptr);
    const int nLibrary = TabTexts(pBar).indexOf(QStringLiteral("Library"));
    ASSERT_GE(nLibrary, 0);
    QTest::mouseClick(pBar, Qt::LeftButton, Qt::NoModifier, pBar->tabRect(nLibrary).center());
    bztest::SettleEvents();
    ASSERT_EQ(pMini->GetActivePanel(), m_pLibrary);
    EXPECT_EQ(pMini->windowTitle(), QStringLiteral("Library"));
    // The panel behind is renamed (as the Transform panel names the selection): the caption stays.
    static_cast<XPanelBase*>(m_pText)->SetPanelName(QStringLiteral("Text: Title"));
    EXPECT_EQ(pMini->windowTitle(), QStringLiteral("Library"));
    static_cast<XPanelBase*>(m_pLibrary)->SetPanelName(QStringLiteral("Library: Movie"));
    EXPECT_EQ(pMini->windowTitle(), QStringLiteral("Library: Movie"));
    // The frame closed with the other panel in front, the one that was behind is shown alone in it.
    m_pFrame->ShowPanel(m_pText);
    bztest::SettleEvents();
    EXPECT_EQ(pMini->windowTitle(), QStringLiteral("Text: Title"));
    pMini->close();
    bztest::SettleEvents();
    m_pFrame->ShowPanel(m_pLibrary);
    bztest::SettleEvents();
    ASSERT_TRUE(pMini->isVisible());
    EXPECT_EQ(pMini->windowTitle(), QStringLiteral("Library: Movie"));
}
