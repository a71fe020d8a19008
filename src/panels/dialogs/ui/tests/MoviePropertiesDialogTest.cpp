// The Movie Properties dialog: what it shows, how the aspect lock links the sides, what OK writes.
#include "panels/dialogs/ui/MoviePropertiesDialog.h"

#include <algorithm>
#include <vector>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "model/MovieSettings.h"
#include "panels/base/ui/tests/PanelTestSupport.h"
#include "ui/framework/controls/XFlat.h"

using namespace bztest_panels;

namespace
{
void Type(QDoubleSpinBox* pEdit, const QString& str)
{
    auto* pLine = pEdit->findChild<QLineEdit*>();
    ASSERT_NE(pLine, nullptr);
    pLine->selectAll();
    QTest::keyClicks(pLine, str);
}

void SetStage(CDocObj* pDoc, double w, double h, bool bLock)
{
    CMovieSettings& s = pDoc->EditSettings();
    s.m_stageSize = CDoublePoint(w, h);
    s.m_nLockStageAspect = bLock ? 1 : 0;
}
} // namespace

TEST(MoviePropertiesDialog, ShowsTheMoviesSettingsAndWritesTheChangedOnesAsOneStep)
{
    SPanelMovie movie;
    SetStage(movie.pDoc, 560, 410, false);
    movie.pDoc->SetFrameRate(12);
    MoviePropertiesDialog dlg(movie.pDoc);
    dlg.show();
    EXPECT_EQ(dlg.GetWidthEdit()->text(), QStringLiteral("560"));
    EXPECT_EQ(dlg.GetHeightEdit()->text(), QStringLiteral("410"));
    EXPECT_EQ(dlg.GetFrameRateEdit()->text(), QStringLiteral("12"));
    EXPECT_FALSE(dlg.GetLockButton()->isChecked());

    const int nSteps = movie.UndoCount();
    Type(dlg.GetWidthEdit(), QStringLiteral("5000")); // beyond the largest stage
    Type(dlg.GetFrameRateEdit(), QStringLiteral("300"));
    dlg.GetStopAtEndCheck()->setChecked(true);
    dlg.accept();
    const CMovieSettings& s = movie.pDoc->GetSettings();
    EXPECT_EQ(s.m_stageSize.x, 3277);
    EXPECT_EQ(s.m_stageSize.y, 410);
    EXPECT_EQ(movie.pDoc->GetFrameRate(), 255);
    EXPECT_EQ(s.m_nStopAtEnd, 1);
    EXPECT_EQ(movie.UndoCount(), nSteps + 1);
    EXPECT_EQ(movie.UndoText(), QStringLiteral("Change Movie settings"));
    movie.app.Undo();
    EXPECT_EQ(movie.app.GetDocObj()->GetSettings().m_stageSize.x, 560);
    EXPECT_EQ(movie.app.GetDocObj()->GetFrameRate(), 12);
}

TEST(MoviePropertiesDialog, TheLockKeepsTheRatioWhileEitherSideIsTyped)
{
    SPanelMovie movie;
    SetStage(movie.pDoc, 560, 410, true);
    MoviePropertiesDialog dlg(movie.pDoc);
    dlg.show();
    ASSERT_TRUE(dlg.GetLockButton()->isChecked());
    Type(dlg.GetWidthEdit(), QStringLiteral("280"));
    EXPECT_EQ(dlg.GetHeightEdit()->text(), QStringLiteral("205"));
    Type(dlg.GetHeightEdit(), QStringLiteral("100"));
    EXPECT_EQ(dlg.GetWidthEdit()->text(), QStringLiteral("136.59")); // rounded to hundredths

    // Unlocked, the sides are independent.
    dlg.GetLockButton()->click();
    ASSERT_FALSE(dlg.GetLockButton()->isChecked());
    Type(dlg.GetWidthEdit(), QStringLiteral("300"));
    EXPECT_EQ(dlg.GetHeightEdit()->text(), QStringLiteral("100"));
}

TEST(MoviePropertiesDialog, LeavingASideOfALockedStageKeepsTheRatioWithinTheLargestStage)
{
    SPanelMovie movie;
    SetStage(movie.pDoc, 560, 410, true);
    MoviePropertiesDialog dlg(movie.pDoc);
    dlg.show();
    Type(dlg.GetWidthEdit(), QStringLiteral("5000"));
    Q_EMIT dlg.GetWidthEdit()->editingFinished(); // the edit is left
    EXPECT_EQ(dlg.GetWidthEdit()->text(), QStringLiteral("3277"));
    EXPECT_EQ(dlg.GetHeightEdit()->text(), QStringLiteral("2399.23"));
    dlg.accept();
    EXPECT_EQ(movie.pDoc->GetSettings().m_stageSize.x, 3277);
    EXPECT_EQ(movie.pDoc->GetSettings().m_stageSize.y, 2399.23);
}

TEST(MoviePropertiesDialog, UpDownStepsStayInRangeAndMoveTheLockedSide)
{
    enum EEdit
    {
        WIDTH,
        HEIGHT,
        RATE
    };
    struct SCase
    {
        const char* pszName;
        bool bLock;
        EEdit nEdit;
        int nSteps;
        QString strWidth, strHeight, strRate;
    };
    const SCase aCases[] = {
        {"width below 1", false, WIDTH, -600, "1", "410", "12"},
        {"width beyond the largest stage", false, WIDTH, 3000, "3277", "410", "12"},
        {"height below 1", false, HEIGHT, -500, "560", "1", "12"},
        {"frame rate below 1", false, RATE, -20, "560", "410", "1"},
        {"frame rate up", false, RATE, 3, "560", "410", "15"},
        {"locked width up", true, WIDTH, 1, "561", "410.73", "12"},
        {"locked height down", true, HEIGHT, -10, "546.34", "400", "12"},
        {"locked width beyond the largest stage", true, WIDTH, 3000, "3277", "2399.23", "12"},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        SPanelMovie movie;
        SetStage(movie.pDoc, 560, 410, c.bLock);
        movie.pDoc->SetFrameRate(12);
        MoviePropertiesDialog dlg(movie.pDoc);
        dlg.show();
        QDoubleSpinBox* apEdits[] = {dlg.GetWidthEdit(), dlg.GetHeightEdit(), dlg.GetFrameRateEdit()};
        apEdits[c.nEdit]->stepBy(c.nSteps);
        EXPECT_EQ(dlg.GetWidthEdit()->text(), c.strWidth);
        EXPECT_EQ(dlg.GetHeightEdit()->text(), c.strHeight);
        EXPECT_EQ(dlg.GetFrameRateEdit()->text(), c.strRate);
    }
}

TEST(MoviePropertiesDialog, NothingChangedRecordsNothingAndAZeroSideDisablesTheLock)
{
    SPanelMovie movie;
    SetStage(movie.pDoc, 560, 410, false);
    {
        MoviePropertiesDialog dlg(movie.pDoc);
        dlg.show();
        const int nSteps = movie.UndoCount();
        dlg.accept();
        EXPECT_EQ(movie.UndoCount(), nSteps);
    }
    SetStage(movie.pDoc, 560, 0, false);
    MoviePropertiesDialog dlg(movie.pDoc);
    dlg.show();
    EXPECT_FALSE(dlg.GetLockButton()->isEnabled());
}

TEST(MoviePropertiesDialog, TheLockButtonShowsThePadlockIcon)
{
    std::vector<int> aAsked;
    CXFlat::SetIconLoader(
        [&aAsked](int nId)
        {
            aAsked.push_back(nId);
            QPixmap pix(16, 16);
            pix.fill(Qt::red);
            return QIcon(pix);
        });
    MoviePropertiesDialog dlg(nullptr);
    CXFlat::SetIconLoader(nullptr);
    EXPECT_NE(std::find(aAsked.begin(), aAsked.end(), int(MoviePropertiesDialog::IDI_LOCK)), aAsked.end());
    EXPECT_FALSE(dlg.GetLockButton()->icon().isNull());
    EXPECT_TRUE(dlg.GetLockButton()->text().isEmpty()); // no character the font may not have
}

TEST(MoviePropertiesDialog, WithoutAMovieOkJustCloses)
{
    MoviePropertiesDialog dlg(nullptr);
    dlg.show();
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}
