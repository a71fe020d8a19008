#include <memory>

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStatusTipEvent>
#include <QTest>

#include <gtest/gtest.h>

#include "FrameworkTestSupport.h"
#include "foundation/Profile.h"
#include "ui/framework/docking/MultiMiniFrame.h"
#include "ui/framework/frame/XMainFrame.h"
#include "ui/framework/frame/XStatusBar.h"

TEST(FrameTitle, AMovieIsTitledByItsPathWithoutTheMovieEnding)
{
    struct Case
    {
        const char* pszName;
        QString strPath;
        bool bModified;
        QString strExpected;
    } kCases[] = {
        {"movie", QStringLiteral("/m/Intro.bzm"), false, QStringLiteral("/m/Intro")},
        {"modified movie", QStringLiteral("/m/Intro.BZM"), true, QStringLiteral("/m/Intro*")},
        {"another kind", QStringLiteral("/m/Intro.bzk"), true, QStringLiteral("/m/Intro.bzk*")},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(CXMainFrame::ComposeDocumentText(c.strPath, c.bModified), c.strExpected);
    }
    EXPECT_EQ(CXMainFrame::ComposeFrameTitle(QStringLiteral("Brivo Zanth"), QStringLiteral("/m/Intro*")),
              QStringLiteral("Brivo Zanth - /m/Intro*"));
    EXPECT_EQ(CXMainFrame::ComposeFrameTitle(QStringLiteral("Brivo Zanth"), QStringLiteral("Intro"), true, 2),
              QStringLiteral("Intro:2 - Brivo Zanth"));
    CXMainFrame frame;
    frame.SetFrameTitle(QStringLiteral("Brivo Zanth"));
    frame.UpdateFrameTitle(QStringLiteral("/m/Intro.bzm"), true);
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("Brivo Zanth - /m/Intro*"));
    EXPECT_EQ(frame.GetTitleText(), QStringLiteral("/m/Intro*"));
    frame.UpdateFrameTitle(QString(), false);
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("Brivo Zanth"));
}

TEST(FrameList, ExitClosesEveryFrameAndClosingOneLeavesTheOther)
{
    auto pFirst = std::make_unique<CXMainFrame>();
    auto pSecond = std::make_unique<CXMainFrame>();
    pFirst->show();
    pSecond->show();
    EXPECT_EQ(CXMTIFrameWnd::GetFrames().size(), 2);
    EXPECT_EQ(CXMTIFrameWnd::GetFrames().first(), pFirst.get());
    pSecond->close();
    EXPECT_TRUE(pFirst->isVisible());
    pSecond.reset();
    EXPECT_EQ(CXMTIFrameWnd::GetFrames().size(), 1);
    EXPECT_EQ(CXMTIFrameWnd::GetActiveFrame(), pFirst.get());
    auto pThird = std::make_unique<CXMainFrame>();
    pThird->show();
    CXMTIFrameWnd::CloseAllFrames();
    EXPECT_FALSE(pFirst->isVisible());
    EXPECT_FALSE(pThird->isVisible());
}

TEST(FrameScreen, AScreenGrownSmallerThanTheLastRunsBringsFloatingGroupsInside)
{
    CProfileScope profile;
    QScreen* pScreen = QGuiApplication::primaryScreen();
    ASSERT_NE(pScreen, nullptr);
    const QSize szNow = pScreen->size();
    // The program last ended on a screen 400 pixels wider; a group floats where that screen reached.
    Profile::WriteInt(QStringLiteral("Settings"), QStringLiteral("nLastKnownResnCx"), szNow.width() + 400);
    Profile::WriteInt(QStringLiteral("Settings"), QStringLiteral("nLastKnownResnCy"), szNow.height());
    auto pFrame = std::make_unique<CXMainFrame>();
    auto* pGroup = new XMultiMiniFrame(pFrame.get());
    pGroup->setGeometry(szNow.width() + 100, 50, 200, 150);
    const QRect rcBefore = pGroup->frameGeometry();
    // The screen reports its change as it does when its resolution is set.
    Q_EMIT pScreen->geometryChanged(pScreen->geometry());
    EXPECT_EQ(pGroup->frameGeometry().right() + 1, szNow.width());
    EXPECT_EQ(pGroup->frameGeometry().top(), rcBefore.top());
    // The size the frame knew at its end is the next run's.
    pFrame.reset();
    EXPECT_EQ(Profile::GetInt(QStringLiteral("Settings"), QStringLiteral("nLastKnownResnCx"), 0),
              szNow.width());
    EXPECT_EQ(Profile::GetInt(QStringLiteral("Settings"), QStringLiteral("nLastKnownResnCy"), 0),
              szNow.height());
}

namespace
{
// The status bar of a 1000-pixel frame with the program's panes.
class StatusBarTest : public ::testing::Test
{
protected:
    void SetUp() override { Start(); }
    void Start()
    {
        m_pFrame = std::make_unique<CXMainFrame>();
        m_pBar = m_pFrame->GetStatusBar();
        m_pBar->SetIndicators({{CXStatusBar::ID_PANE_POINTER, QStringLiteral("x=9999.9 y=9999.9")},
                               {CXStatusBar::ID_PANE_SIZE, QStringLiteral("XXXXXXB")}});
        m_pBar->LoadState();
        m_pBar->CreateDocumentTabs();
        m_pFrame->resize(1000, 600);
        m_pFrame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pFrame.get()));
    }
    CProfileScope m_profile;
    std::unique_ptr<CXMainFrame> m_pFrame;
    CXStatusBar* m_pBar = nullptr;
};
} // namespace

TEST_F(StatusBarTest, WithoutAStoredWidthTheTabsTakeHalfTheRoomLeftOfTheCoordinates)
{
    m_pBar->GetDocumentTabs()->addTab(QStringLiteral("Intro"));
    const int nRight = m_pBar->GetRightLimit();
    EXPECT_GT(nRight, 500);
    EXPECT_EQ(m_pBar->GetStripWidth(), nRight / 2);
    EXPECT_EQ(m_pBar->GetDocumentTabs()->width(), nRight / 2);
}

TEST_F(StatusBarTest, TheSplitterDragStopsAtItsLimitsAndTheWidthIsRemembered)
{
    m_pBar->GetDocumentTabs()->addTab(QStringLiteral("Intro"));
    const QPoint ptSplitter = m_pBar->GetSplitterRect().center();
    const int nGrab = ptSplitter.x() - m_pBar->GetStripWidth();
    SendMouse(m_pBar, QEvent::MouseButtonPress, ptSplitter);
    SendMouse(m_pBar, QEvent::MouseMove, QPoint(40, 5), Qt::NoButton);
    SendMouse(m_pBar, QEvent::MouseButtonRelease, QPoint(40, 5), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(m_pBar->GetStripWidth(), 100 - nGrab);

    SendMouse(m_pBar, QEvent::MouseButtonPress, m_pBar->GetSplitterRect().center());
    SendMouse(m_pBar, QEvent::MouseButtonRelease, QPoint(5000, 5), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(m_pBar->GetStripWidth(), m_pBar->GetMaxStripWidth() - nGrab);

    SendMouse(m_pBar, QEvent::MouseButtonPress, m_pBar->GetSplitterRect().center());
    SendMouse(m_pBar, QEvent::MouseButtonRelease, QPoint(300 + nGrab, 5), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(m_pBar->GetStripWidth(), 300);
    m_pBar->SaveState();
    EXPECT_EQ(Profile::GetInt(CXStatusBar::GetProfileSection(), QStringLiteral("tw"), 0), 300);

    // A new start applies the remembered width once its tabs arrive.
    m_pFrame.reset();
    Start();
    m_pBar->GetDocumentTabs()->addTab(QStringLiteral("Intro"));
    EXPECT_EQ(m_pBar->GetStripWidth(), 300);
    // The frame's resizing keeps the user's width.
    m_pFrame->resize(1100, 600);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_pBar->GetStripWidth(), 300);
}

TEST_F(StatusBarTest, AStoredWidthOfFiftyOrLessIsNotApplied)
{
    m_pFrame.reset();
    Profile::WriteInt(CXStatusBar::GetProfileSection(), QStringLiteral("tw"), 50);
    Start();
    m_pBar->GetDocumentTabs()->addTab(QStringLiteral("Intro"));
    EXPECT_EQ(m_pBar->GetStripWidth(), m_pBar->GetRightLimit() / 2);
    // Nor does resizing the frame bring it back: the strip keeps a width it was given.
    m_pFrame->resize(1100, 600);
    QCoreApplication::processEvents();
    EXPECT_GT(m_pBar->GetStripWidth(), 50);
    EXPECT_EQ(m_pBar->GetUserWidth(), -1);
}

TEST_F(StatusBarTest, ANarrowFrameKeepsFiftyPixelsForMessages)
{
    m_pBar->GetDocumentTabs()->addTab(QStringLiteral("Intro"));
    m_pFrame->resize(300, 600);
    QCoreApplication::processEvents();
    const int nRight = m_pBar->GetRightLimit();
    ASSERT_LT(nRight - nRight / 2 - 20, 50); // half the room would leave the messages too little
    m_pBar->LayoutPanes(true);
    EXPECT_EQ(m_pBar->GetStripWidth(), std::max(0, m_pBar->GetMaxStripWidth()));
}

TEST_F(StatusBarTest, MessagesForTheFirstPaneAppearInTheMessagePane)
{
    m_pBar->SetPaneText(0, QStringLiteral("Ready"));
    EXPECT_EQ(m_pBar->GetPaneText(1), QStringLiteral("Ready"));
    QStatusTipEvent tip(QStringLiteral("Opens a movie"));
    QCoreApplication::sendEvent(m_pFrame.get(), &tip);
    EXPECT_EQ(m_pBar->GetPaneText(1), QStringLiteral("Opens a movie"));
    m_pBar->SetPaneText(2, QStringLiteral("x=1.0 y=2.0"));
    EXPECT_EQ(m_pBar->GetPaneText(2), QStringLiteral("x=1.0 y=2.0"));
    m_pBar->SetPaneEnabled(3, false);
    EXPECT_FALSE(m_pBar->GetPane(3)->isEnabled());
}
