// The Guides panel driven offscreen: spacing, tolerance, colours and grid placement as one step.
#include <QAction>
#include <QMenu>

#include "PlacementFixture.h"
#include "foundation/Color.h"
#include "panels/placement/ui/GuidePage.h"
#include "ui/framework/colour/ColorButton.h"

namespace
{
class GuidePanelTest : public CPlacementPanelTest<CGuidePage>
{
public:
    const CMovieSettings& Settings() { return m_doc.GetDocObj()->GetSettings(); }
    void Reload() { m_pPanel->UpdateFromSelection(); }
};
} // namespace

TEST_F(GuidePanelTest, ShowsTheMovieSettings)
{
    m_doc.GetDocObj()->EditSettings().m_gridSpacing = CDoublePoint(12.5, 30);
    m_doc.GetDocObj()->EditSettings().m_bShowGrid = true;
    Reload();
    EXPECT_EQ(m_pPanel->GetEdit(CGuidePage::IDC_GRID_H)->text(), QStringLiteral("12.5"));
    EXPECT_EQ(m_pPanel->GetEdit(CGuidePage::IDC_GRID_V)->text(), QStringLiteral("30"));
    EXPECT_EQ(m_pPanel->GetEdit(CGuidePage::IDC_TOLERANCE)->text(), QStringLiteral("6"));
    EXPECT_TRUE(m_pPanel->GetToggle(CGuidePage::ID_SHOW_GRID)->isChecked());
    EXPECT_TRUE(m_pPanel->GetLocationButton()->isEnabled());
}

TEST_F(GuidePanelTest, EditsAreOneChangeGuidesStepAndUnchangedValuesNone)
{
    Reload();
    m_pPanel->SendApplyMessage();
    EXPECT_EQ(NewSteps(), 0);
    // A colour alone.
    m_pPanel->GetColorButton(CGuidePage::IDC_GUIDE_COLOR)->SetColor(CColor(10, 20, 30, 128));
    m_pPanel->SendApplyMessage();
    EXPECT_EQ(NewSteps(), 1);
    EXPECT_EQ(LastStep(), QStringLiteral("Change guides"));
    EXPECT_EQ(Settings().m_clrGuide, CColor(10, 20, 30, 255));
    // Spacing typed and entered.
    TypeInto(m_pPanel->GetEdit(CGuidePage::IDC_GRID_H), QStringLiteral("25"));
    EXPECT_EQ(NewSteps(), 2);
    EXPECT_DOUBLE_EQ(Settings().m_gridSpacing.x, 25);
    // The placement applies at once.
    m_pPanel->GetLocationButton()->Choose(1);
    EXPECT_EQ(Settings().m_nGridPosition, 1);
    EXPECT_EQ(Settings().m_nGridOption, 0) << "the grid placement is the movie's grid position";
    EXPECT_EQ(NewSteps(), 3);
}

// The placement the stage draws by: 0 (a new movie's) keeps the grid under the objects, 1 over them.
TEST_F(GuidePanelTest, ThePlacementIsTheGridPositionTheStageDrawsBy)
{
    Reload();
    const QList<QAction*> aActions = m_pPanel->GetLocationButton()->menu()->actions();
    ASSERT_EQ(aActions.size(), 2);
    EXPECT_EQ(aActions[0]->text(), QStringLiteral("Grid lines below the objects"));
    EXPECT_EQ(aActions[1]->text(), QStringLiteral("Grid lines above the objects"));
    EXPECT_TRUE(aActions[0]->isChecked());
    m_doc.GetDocObj()->EditSettings().m_nGridPosition = 1;
    Reload();
    EXPECT_EQ(m_pPanel->GetLocationButton()->GetValue(), 1);
    EXPECT_TRUE(aActions[1]->isChecked());
    aActions[0]->trigger();
    EXPECT_EQ(Settings().m_nGridPosition, 0);
    EXPECT_EQ(LastStep(), QStringLiteral("Change guides"));
}

TEST_F(GuidePanelTest, AZeroOrEmptyToleranceIsSixPixels)
{
    for (const char* psz : {"0", ""})
    {
        SCOPED_TRACE(psz);
        m_doc.GetDocObj()->EditSettings().m_dSnapTolerance = 3;
        Reload();
        QLineEdit* pEdit = m_pPanel->GetEdit(CGuidePage::IDC_TOLERANCE);
        pEdit->setText(QString::fromLatin1(psz));
        QTest::keyClick(pEdit, Qt::Key_Return);
        EXPECT_DOUBLE_EQ(Settings().m_dSnapTolerance, 6);
    }
}

TEST_F(GuidePanelTest, ATolerancePresetIsWrittenWithoutAStepOfItsOwn)
{
    m_doc.GetDocObj()->SetModified(false);
    Reload();
    m_pPanel->OnToleranceMenu(12);
    EXPECT_DOUBLE_EQ(Settings().m_dSnapTolerance, 12);
    EXPECT_EQ(m_pPanel->GetEdit(CGuidePage::IDC_TOLERANCE)->text(), QStringLiteral("12"));
    EXPECT_EQ(NewSteps(), 0);
    EXPECT_TRUE(m_doc.GetDocObj()->IsModified()) << "the new tolerance must not be lost on closing";
}

TEST(CGuidePage, WithoutAMovieThePlacementIsDisabledAndApplyDoesNothing)
{
    CXGetDocument::SetActiveDocumentSource(nullptr);
    CGuidePage panel;
    panel.InitPanel();
    panel.UpdateFromSelection();
    EXPECT_FALSE(panel.GetLocationButton()->isEnabled());
    panel.ApplyToSelection();
}
