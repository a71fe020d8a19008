#include <limits>

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "ui/framework/progress/ProgressDlg.h"

namespace
{
// The progress functions on a clock the test steps by hand.
class ProgressTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetProgressClock([this] { return m_nNow; });
    }
    void TearDown() override
    {
        if (IsProgressOpen())
        {
            ProgressClose();
        }
        SetProgressClock(nullptr);
    }
    int64_t m_nNow = 100000;
};

// A stand-in for long work: reports its progress after every step, stepping the clock by the step's
// length, and stops when the report says the user cancelled.
int RunStandInTask(int64_t& nNow, int nSteps, int nStepMs, const std::function<void(int)>& fnAfterStep = {})
{
    ProgressOpen(QStringLiteral("Exporting"), true, true, false);
    int nDone = 0;
    for (int i = 1; i <= nSteps; ++i)
    {
        nNow += nStepMs;
        const QString strText = QStringLiteral("Frame %1").arg(i);
        if (!ProgressUpdate(&strText, double(i) / nSteps))
        {
            return nDone;
        }
        nDone = i;
        if (fnAfterStep)
        {
            fnAfterStep(i);
        }
    }
    ProgressClose();
    return nDone;
}
} // namespace

TEST(ProgressTime, MillisecondsReadAsSecondsOrMinutes)
{
    EXPECT_EQ(FormatProgressTime(59999), QStringLiteral("59 s"));
    EXPECT_EQ(FormatProgressTime(60000), QStringLiteral("60 s"));
    EXPECT_EQ(FormatProgressTime(125000), QStringLiteral("2:05 s"));
}

TEST_F(ProgressTest, ShortWorkNeverShowsTheWindow)
{
    bool bEverShown = false;
    EXPECT_EQ(RunStandInTask(m_nNow, 10, 40, [&](int) { bEverShown |= GetProgressDlg()->isVisible(); }), 10);
    EXPECT_FALSE(bEverShown);
    EXPECT_FALSE(IsProgressOpen());
}

TEST_F(ProgressTest, LongWorkShowsElapsedAndRemainingTimeAndThePercentage)
{
    ProgressOpen(QStringLiteral("Exporting"), true, true, false);
    m_nNow += 600;
    const QString strText = QStringLiteral("Frame 1");
    EXPECT_TRUE(ProgressUpdate(&strText, 0.9)); // about 667 ms in all: stays hidden
    EXPECT_FALSE(GetProgressDlg()->isVisible());
    EXPECT_TRUE(GetProgressDlg()->GetElapsed()->text().isEmpty());
    EXPECT_EQ(GetProgressDlg()->GetTextControl()->text(), strText);
    ProgressClose();

    ProgressOpen(QStringLiteral("Exporting"), true, true, false);
    m_nNow += 600;
    EXPECT_TRUE(ProgressUpdate(nullptr, 0.1)); // about 6 s in all: shown
    CProgressDlg* pDlg = GetProgressDlg();
    EXPECT_TRUE(pDlg->isVisible());
    EXPECT_TRUE(IsProgressShown());
    EXPECT_EQ(pDlg->GetElapsed()->text(), QStringLiteral("0 s"));
    EXPECT_EQ(pDlg->GetRemaining()->text(), QStringLiteral("5 s"));
    EXPECT_EQ(pDlg->GetPercent()->text(), QStringLiteral("10% downloaded..."));
    EXPECT_EQ(pDlg->GetBar()->value(), 3276);
    m_nNow += 61000;
    EXPECT_TRUE(ProgressUpdate(nullptr, 0.5));
    EXPECT_EQ(pDlg->GetElapsed()->text(), QStringLiteral("1:01 s"));
    EXPECT_EQ(pDlg->GetRemaining()->text(), QStringLiteral("1:01 s"));
    EXPECT_EQ(pDlg->GetPercent()->text(), QStringLiteral("50% downloaded..."));
}

TEST_F(ProgressTest, AForcedWindowShowsAtTheFirstReport)
{
    ProgressOpen(QStringLiteral("Loading"), false, false, true);
    m_nNow += 10;
    EXPECT_TRUE(ProgressUpdate(nullptr, 0.5));
    EXPECT_TRUE(GetProgressDlg()->isVisible());
    EXPECT_FALSE(GetProgressDlg()->HasCancel());
    EXPECT_TRUE(GetProgressDlg()->GetPercent()->isHidden());
}

TEST_F(ProgressTest, TheBarMovesOnlyForNonNegativeFractions)
{
    ProgressOpen(QStringLiteral("Loading"), true, false, false);
    EXPECT_TRUE(ProgressUpdate(nullptr, 0));
    EXPECT_EQ(GetProgressDlg()->GetBar()->value(), 1);
    EXPECT_TRUE(GetProgressDlg()->GetElapsed()->text().isEmpty());
    EXPECT_TRUE(ProgressUpdate(nullptr, -1));
    EXPECT_EQ(GetProgressDlg()->GetBar()->value(), 1);
    // More than all of the work (a script reports what it likes) fills the bar.
    for (const double dFraction : {1.5, 1e12, 1e300, std::numeric_limits<double>::infinity()})
    {
        EXPECT_TRUE(ProgressUpdate(nullptr, dFraction));
        EXPECT_EQ(GetProgressDlg()->GetBar()->value(), int(CProgressDlg::kBarRange)) << dFraction;
    }
}

TEST_F(ProgressTest, CancelEndsTheWorkAtItsNextReport)
{
    const int nDone =
        RunStandInTask(m_nNow, 100, 100,
                       [](int i)
                       {
                           if (i == 30)
                           {
                               ASSERT_TRUE(GetProgressDlg()->isVisible());
                               QTest::mouseClick(GetProgressDlg()->GetCancelButton(), Qt::LeftButton);
                           }
                       });
    EXPECT_EQ(nDone, 30);
    EXPECT_FALSE(IsProgressOpen());
    EXPECT_TRUE(ProgressUpdate(nullptr, 0.5)); // nothing open: nothing to cancel
}

// The work's wait cursor covers every window: over a window with Cancel the arrow takes its place, and
// leaving the window or closing it gives the wait cursor back.
TEST_F(ProgressTest, TheArrowOverTheWindowStandsInForTheWaitCursorUntilItCloses)
{
    const auto shape = []
    { return QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : -1; };
    for (bool bCancel : {true, false})
    {
        SCOPED_TRACE(bCancel);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ProgressOpen(QStringLiteral("Exporting"), bCancel, false, true);
        ASSERT_TRUE(ProgressUpdate(nullptr, 0.5));
        CProgressDlg* pDlg = GetProgressDlg();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pDlg));
        const QPoint ptInside = pDlg->frameGeometry().center();
        const QPoint ptOutside = pDlg->frameGeometry().bottomRight() + QPoint(40, 40);
        QCursor::setPos(ptInside);
        ASSERT_EQ(QCursor::pos(), ptInside);
        ASSERT_TRUE(ProgressUpdate(nullptr, 0.6)); // every report looks at the pointer
        EXPECT_EQ(shape(), bCancel ? Qt::ArrowCursor : Qt::WaitCursor);
        QCursor::setPos(ptOutside);
        pDlg->OnTimer();
        EXPECT_EQ(shape(), Qt::WaitCursor);
        QCursor::setPos(ptInside);
        pDlg->OnTimer();
        EXPECT_EQ(shape(), bCancel ? Qt::ArrowCursor : Qt::WaitCursor);
        ProgressClose();
        EXPECT_EQ(shape(), Qt::WaitCursor);
        QApplication::restoreOverrideCursor();
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the work's own wait cursor ends as it began";
    }
    // Work that ended its wait cursor before the window closed keeps no cursor of the window's.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ProgressOpen(QStringLiteral("Exporting"), true, false, true);
    ASSERT_TRUE(ProgressUpdate(nullptr, 0.5));
    QCursor::setPos(GetProgressDlg()->frameGeometry().center());
    GetProgressDlg()->OnTimer();
    QApplication::restoreOverrideCursor();
    ProgressClose();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ProgressTest, DisabledReportingOpensNothing)
{
    EnableProgress(false);
    ProgressOpen(QStringLiteral("Nested"), true, false, true);
    EXPECT_FALSE(IsProgressOpen());
    EXPECT_TRUE(ProgressUpdate(nullptr, 0.5));
    EnableProgress(true);
}

// The window belongs to the main window and keeps in front of it, but a message box opened during the
// work (a slow download of the movie being played, say) stays in front of it and keeps the keys: its
// buttons must stay in sight and answer. Once the box is answered, the window is active again.
TEST_F(ProgressTest, AMessageBoxOpenedDuringTheWorkStaysInFrontOfTheWindow)
{
    QWidget main;
    main.resize(640, 480);
    main.show();
    SetProgressOwner(&main);
    ProgressOpen(QStringLiteral("Downloading"), true, false, false);
    CProgressDlg* pDlg = GetProgressDlg();
    ASSERT_NE(pDlg, nullptr);
    EXPECT_EQ(pDlg->window()->parentWidget(), &main);
    EXPECT_FALSE(pDlg->windowFlags() & Qt::WindowStaysOnTopHint);

    QDialog box(&main);
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    box.activateWindow();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::activeModalWidget(), &box);
    // Shown for the first time and reported to again and again while the box waits.
    for (int i = 1; i <= 5; ++i)
    {
        m_nNow += 600;
        EXPECT_TRUE(ProgressUpdate(nullptr, 0.1 * i));
        QCoreApplication::processEvents();
        EXPECT_TRUE(pDlg->isVisible());
        EXPECT_EQ(QApplication::activeWindow(), &box) << "report " << i;
    }
    box.hide();
    QCoreApplication::processEvents();
    m_nNow += 600;
    EXPECT_TRUE(ProgressUpdate(nullptr, 0.8));
    EXPECT_TRUE(QTest::qWaitFor([pDlg] { return QApplication::activeWindow() == pDlg; }, 2000));
    ProgressClose();
    SetProgressOwner(nullptr);
}

// Work that reports from inside one long call: between its reports the window answers Cancel, but what
// the user types or clicks in the rest of the program meanwhile, and a close of the main window, are
// dropped, so that nothing changes the movie or takes it away under the work.
TEST_F(ProgressTest, ALongCallsReportsAnswerOnlyTheWindow)
{
    QWidget main;
    auto* pField = new QLineEdit(&main);
    main.resize(320, 200);
    main.show();
    pField->setFocus();
    SetProgressOwner(&main);
    ProgressOpen(QStringLiteral("Loading"), true, false, true);
    m_nNow += 600;
    ASSERT_TRUE(ProgressUpdateExclusive(nullptr, 0.1));
    CProgressDlg* pDlg = GetProgressDlg();
    ASSERT_TRUE(pDlg->isVisible());

    QCoreApplication::postEvent(pField, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
    QCoreApplication::postEvent(pField,
                                new QMouseEvent(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2),
                                                Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(&main, new QCloseEvent);
    m_nNow += 600;
    EXPECT_TRUE(ProgressUpdateExclusive(nullptr, 0.2));
    EXPECT_TRUE(pField->text().isEmpty());
    EXPECT_TRUE(main.isVisible());

    QPushButton* pCancel = pDlg->GetCancelButton();
    const QPointF pt = QPointF(pCancel->rect().center());
    QCoreApplication::postEvent(pCancel,
                                new QMouseEvent(QEvent::MouseButtonPress, pt, pCancel->mapToGlobal(pt),
                                                Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(pCancel,
                                new QMouseEvent(QEvent::MouseButtonRelease, pt, pCancel->mapToGlobal(pt),
                                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    m_nNow += 600;
    EXPECT_FALSE(ProgressUpdateExclusive(nullptr, 0.3));
    EXPECT_FALSE(IsProgressOpen());
    SetProgressOwner(nullptr);

    // Once the work is over the program takes input again.
    QTest::keyClicks(pField, QStringLiteral("b"));
    EXPECT_EQ(pField->text(), QStringLiteral("b"));
}
