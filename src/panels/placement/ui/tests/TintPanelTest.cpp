// The Tint panel driven offscreen on a movie with two rectangles.
#include "PlacementFixture.h"
#include "foundation/Color.h"
#include "panels/placement/ui/TintPage.h"
#include "ui/framework/colour/ColorButton.h"

namespace
{
class TintPanelTest : public CPlacementPanelTest<CColorXformPage>
{
public:
    void SetUp() override
    {
        m_panelSize = QSize(300, 180);
        CPlacementPanelTest::SetUp();
    }
};
} // namespace

// The mode menus write their cases and are recognised again at the next reload.
TEST_F(TintPanelTest, ModesAreWrittenAndRecognised)
{
    Select({m_pA});
    m_pPanel->OnAlphaMode(STintValues::ALPHA_TRANSPARENT);
    EXPECT_EQ(m_pA->GetColorTransform().m_nAlphaMul, 0);
    EXPECT_EQ(m_pA->GetColorTransform().m_nAlphaAdd, 0);
    EXPECT_EQ(m_pPanel->GetValues().alphaMode, int(STintValues::ALPHA_TRANSPARENT));
    EXPECT_EQ(NewSteps(), 1);
    EXPECT_EQ(LastStep(), QStringLiteral("Change tint for A"));

    m_pPanel->OnColorMode(STintValues::COLOR_WHITE);
    CColorTransform c = m_pA->GetColorTransform();
    EXPECT_EQ(c.m_nRedMul, 0);
    EXPECT_EQ(c.m_nBlueAdd, 255);
    Select({m_pB});
    Select({m_pA});
    EXPECT_EQ(m_pPanel->GetValues().colorMode, int(STintValues::COLOR_WHITE));

    // Red at half strength: percentages 50, adds (128, 0, 0), shown as a custom tint.
    m_pPanel->OnColorMode(STintValues::COLOR_CUSTOM);
    m_pPanel->GetColorButton()->SetColor(CColor(255, 0, 0, 128));
    m_pPanel->OnTintColor();
    c = m_pA->GetColorTransform();
    EXPECT_EQ(c.m_nRedMul, 128);
    EXPECT_EQ(c.m_nRedAdd, 128);
    EXPECT_EQ(c.m_nGreenAdd, 0);
    EXPECT_EQ(m_pPanel->GetValues().colorMode, int(STintValues::COLOR_CUSTOM));
    EXPECT_EQ(m_pPanel->GetColorButton()->GetColor().m_nRed, 255);
    EXPECT_EQ(m_pPanel->GetColorButton()->GetColor().m_nAlpha, 128);

    m_doc.Undo();
    EXPECT_EQ(Find("A")->GetColorTransform().m_nRedAdd, 255) << "back to white";
}

// With two objects of different alpha selected, changing the red percentage leaves each alpha.
TEST_F(TintPanelTest, OnlyTheChangedTermsGoIntoEveryObject)
{
    m_pA->SetColorTransform(CColorTransform(128, 256, 256, 256, 0, 0, 0, 0));
    m_pB->SetColorTransform(CColorTransform(64, 256, 256, 256, 0, 0, 0, 0));
    Select({m_pA, m_pB});
    m_pPanel->OnColorMode(STintValues::COLOR_ADVANCED);
    EXPECT_EQ(NewSteps(), 0) << "choosing advanced changes no value";
    TypeInto(m_pPanel->GetEdit(2164), QStringLiteral("50"));
    EXPECT_EQ(m_pA->GetColorTransform().m_nRedMul, 128);
    EXPECT_EQ(m_pB->GetColorTransform().m_nRedMul, 128);
    EXPECT_EQ(m_pA->GetColorTransform().m_nAlphaMul, 128);
    EXPECT_EQ(m_pB->GetColorTransform().m_nAlphaMul, 64);
    EXPECT_EQ(NewSteps(), 1);
    EXPECT_EQ(LastStep(), QStringLiteral("Change tint within ") + m_pScene->GetInstanceName());

    // Equal percentages with a negative add are advanced.
    m_pA->SetColorTransform(CColorTransform(256, 128, 128, 128, 0, -10, 0, 0));
    STintValues v;
    LoadTintValues(m_pA->GetColorTransform(), v);
    EXPECT_EQ(v.colorMode, int(STintValues::COLOR_ADVANCED));
}
