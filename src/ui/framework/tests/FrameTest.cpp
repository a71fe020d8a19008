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

// Texts wider than an indicator's sizing text, at widths down to a narrow window: the indicators keep
// the width they were given, so the strip laid out beside them stays there and the messages keep their
// fifty pixels.
TEST_F(StatusBarTest, TheIndicatorsKeepTheirWidthsAndTheMessagesTheirRoomAtEveryWidth)
{
    m_pBar->GetDocumentTabs()->addTab(QStringLiteral("Intro"));
    QLabel* pSize = m_pBar->GetPane(3);
    const int nSizingWidth = pSize->width(); // from "XXXXXXB"
    const QString strWide = QStringLiteral("Unknown Size 1234");
    ASSERT_GT(pSize->fontMetrics().horizontalAdvance(strWide), nSizingWidth);
    for (const int nWidth : {1000, 800, 640, 560, 480, 1200})
    {
        SCOPED_TRACE(nWidth);
        m_pFrame->resize(nWidth, 600);
        QCoreApplication::processEvents();
        ASSERT_EQ(m_pBar->width(), nWidth);
        // The plain form keeps the pane's width; the fitted form makes it as wide as its text.
        const int nBefore = pSize->width();
        m_pBar->SetPaneText(3, strWide);
        QCoreApplication::processEvents();
        EXPECT_EQ(pSize->width(), nBefore);
        m_pBar->SetPaneTextFitted(3, strWide);
        QCoreApplication::processEvents();
        EXPECT_GE(pSize->contentsRect().width(), pSize->fontMetrics().horizontalAdvance(strWide));
        const QRect rcMessage = m_pBar->GetPane(1)->geometry();
        EXPECT_GE(rcMessage.width(), CXStatusBar::kMinMessageWidth);
        EXPECT_LE(m_pBar->GetSplitterRect().right(), rcMessage.left());
        EXPECT_LT(rcMessage.right(), m_pBar->GetPane(2)->geometry().left());
        // Laying out again finds nothing to change.
        const int nStrip = m_pBar->GetStripWidth();
        const int nRight = m_pBar->GetRightLimit();
        m_pBar->LayoutPanes(false);
        QCoreApplication::processEvents();
        EXPECT_EQ(m_pBar->GetStripWidth(), nStrip);
        EXPECT_EQ(m_pBar->GetRightLimit(), nRight);
        EXPECT_EQ(m_pBar->GetPane(1)->geometry(), rcMessage);
        // A short text narrows the pane again, and the pane left of it follows.
        const int nWideWidth = pSize->width();
        const int nPositionLeft = m_pBar->GetPane(2)->geometry().left();
        m_pBar->SetPaneTextFitted(3, QStringLiteral("9 bytes"));
        QCoreApplication::processEvents();
        EXPECT_LT(pSize->width(), nSizingWidth);
        EXPECT_EQ(m_pBar->GetPane(2)->geometry().left() - nPositionLeft, nWideWidth - pSize->width());
        EXPECT_GE(m_pBar->GetPane(1)->width(), CXStatusBar::kMinMessageWidth);
    }
    // A fitted pane without text stands greyed.
    m_pBar->SetPaneTextFitted(2, QString());
    EXPECT_FALSE(m_pBar->GetPane(2)->isEnabled());
    m_pBar->SetPaneTextFitted(2, QStringLiteral("x=1.0 y=2.0"));
    EXPECT_TRUE(m_pBar->GetPane(2)->isEnabled());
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
