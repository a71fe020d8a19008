// The Reshape panel driven offscreen on a movie with two rectangles.
#include <QComboBox>

#include "PlacementFixture.h"
#include "panels/placement/TransformValues.h"
#include "panels/placement/ui/ReshapePage.h"

namespace
{
class ReshapePanelTest : public CPlacementPanelTest<CReshapePage>
{
public:
};
} // namespace

// A typed unscaled width changes the shape's outline, not its placement, and keeps its reference
// point; one step "Reshape A".
TEST_F(ReshapePanelTest, TypedWidthReshapesTheOutline)
{
    Select({m_pA});
    EXPECT_EQ(m_pPanel->GetEdit(2189)->text(), QStringLiteral("100"));
    EXPECT_EQ(m_pPanel->GetEdit(2188)->text(), QStringLiteral("60"));
    const CMatrix3 m = m_pA->GetMatrix();
    const SReshapeValues before = GetReshapeValues(*m_pA);
    TypeInto(m_pPanel->GetEdit(2189), QStringLiteral("200"));
    const SReshapeValues after = GetReshapeValues(*m_pA);
    EXPECT_NEAR(after.width, 200, 0.05);
    EXPECT_NEAR(after.height, 60, 0.05);
    EXPECT_TRUE(m_pA->GetMatrix() == m) << "the placement stays";
    EXPECT_NEAR(after.x, before.x, 0.05);
    EXPECT_EQ(NewSteps(), 1);
    EXPECT_EQ(LastStep(), QStringLiteral("Reshape A"));
    EXPECT_EQ(m_pPanel->GetEdit(2189)->text(), QStringLiteral("200"));
}

// A picked stretch preset with the lock on halves the object along both axes, and the list shows
// 100 again; unchanged values write nothing.
TEST_F(ReshapePanelTest, StretchPresetWithTheLock)
{
    m_pA->SetAspectLock(1, true);
    Select({m_pA});
    TypeInto(m_pPanel->GetEdit(2133), m_pPanel->GetEdit(2133)->text());
    EXPECT_EQ(NewSteps(), 0);
    QComboBox* pStretch = m_pPanel->GetCombo(1509);
    pStretch->setCurrentIndex(pStretch->findText(QStringLiteral("50")));
    Q_EMIT pStretch->activated(pStretch->currentIndex());
    const SReshapeValues v = GetReshapeValues(*m_pA);
    EXPECT_NEAR(v.width, 50, 0.05);
    EXPECT_NEAR(v.height, 30, 0.05);
    EXPECT_EQ(pStretch->currentText(), QStringLiteral("100"));
    EXPECT_EQ(NewSteps(), 1);
}
