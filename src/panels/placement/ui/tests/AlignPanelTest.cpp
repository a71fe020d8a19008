// The Align panel driven offscreen on a movie with two rectangles.
#include "PlacementFixture.h"
#include "panels/placement/TransformValues.h"
#include "panels/placement/ui/AlignPage.h"
#include "ui/framework/controls/FlatButton.h"

namespace
{
constexpr int kAlignLeft = 33231;
constexpr int kSpaceBoth = 33242;

class AlignPanelTest : public CPlacementPanelTest<CAlignPage>
{
public:
    void SetUp() override
    {
        CDocObj::SetAlignTo(0);
        CPlacementPanelTest::SetUp();
    }
    void TearDown() override
    {
        CPlacementPanelTest::TearDown();
        CDocObj::SetAlignTo(0);
    }
    bool Enabled(int nCommand) const { return m_pPanel->GetCommandButton(nCommand)->isEnabled(); }
};
} // namespace

// One object aligns only to its parent or the stage; two or more align among themselves.
TEST_F(AlignPanelTest, ButtonsFollowTheSelectionAndTheReference)
{
    SelectObjects({m_pA});
    m_pPanel->UpdateFromSelection();
    EXPECT_FALSE(Enabled(kAlignLeft));
    m_pPanel->OnAlignTo(3);
    EXPECT_EQ(CDocObj::GetAlignTo(), 3);
    EXPECT_TRUE(Enabled(kAlignLeft));
    EXPECT_FALSE(Enabled(kSpaceBoth)) << "one object has nothing to space";

    m_pPanel->OnAlignTo(0);
    SelectObjects({m_pA, m_pB});
    m_pPanel->UpdateFromSelection();
    EXPECT_TRUE(Enabled(kAlignLeft));
    EXPECT_TRUE(Enabled(kSpaceBoth));
}

// A click aligns the selection as one undo step named after its container.
TEST_F(AlignPanelTest, AligningIsOneUndoStep)
{
    SelectObjects({m_pA, m_pB});
    m_pPanel->UpdateFromSelection();
    QTest::mouseClick(m_pPanel->GetCommandButton(kAlignLeft), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(NewSteps(), 1);
    EXPECT_EQ(LastStep(), QStringLiteral("Set align within ") + m_pScene->GetInstanceName());
    const CDoubleRect a = m_pA->GetBoundsInParent(0, false);
    const CDoubleRect b = m_pB->GetBoundsInParent(0, false);
    EXPECT_NEAR(a.GetLeft(), b.GetLeft(), 0.5);
}
