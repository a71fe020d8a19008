// The Tint panel driven offscreen on a movie with two rectangles.
#include <QLabel>
#include <QToolButton>

#include "PlacementFixture.h"
#include "foundation/Color.h"
#include "panels/placement/ui/TintPage.h"
#include "ui/framework/colour/ColorButton.h"
#include "ui/framework/controls/UpDownCtrl.h"
#include "ui/framework/dialogs/ControlId.h"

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
    void ClickSpin(int nId, bool bUp = true)
    {
        CUpDownCtrl* p = m_pPanel->GetSpin(nId);
        ASSERT_NE(p, nullptr);
        QTest::mouseClick(bUp ? p->GetUpButton() : p->GetDownButton(), Qt::LeftButton);
    }
    bool Shown(int nId) const
    {
        QWidget* p = FindControl(m_pPanel->GetDialog(), nId);
        return p && p->isVisibleTo(m_pPanel->GetDialog());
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

// A custom colour starts as no tint: white at no strength. The colour menu keeps the strength it was
// given, so a colour picked there comes at no strength; over no tint it is taken at full strength, so
// that the object shows it. Once there is a tint, a colour of no strength takes the tint away again.
TEST_F(TintPanelTest, AColourPickedOverNoTintShowsAtFullStrength)
{
    Select({m_pA});
    m_pPanel->OnColorMode(STintValues::COLOR_CUSTOM);
    EXPECT_EQ(m_pPanel->GetColorButton()->GetColor(), CColor(255, 255, 255, 0));
    struct
    {
        CColor picked;
        int nMul, nRedAdd, nBlueAdd, nShownAlpha;
    } const cases[] = {
        {CColor(0, 0, 255, 0), 0, 0, 255, 255},     // over no tint: blue at full strength
        {CColor(255, 0, 0, 0), 256, 0, 0, 0},       // over a tint: no strength is no tint
        {CColor(255, 0, 0, 128), 128, 128, 0, 128}, // a strength of its own is kept
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nMul);
        m_pPanel->GetColorButton()->SetColor(c.picked);
        m_pPanel->OnTintColor();
        const CColorTransform t = m_pA->GetColorTransform();
        EXPECT_EQ(t.m_nRedMul, c.nMul);
        EXPECT_EQ(t.m_nBlueMul, c.nMul);
        EXPECT_EQ(t.m_nRedAdd, c.nRedAdd);
        EXPECT_EQ(t.m_nBlueAdd, c.nBlueAdd);
        EXPECT_EQ(m_pPanel->GetValues().colorMode, int(STintValues::COLOR_CUSTOM));
        EXPECT_EQ(m_pPanel->GetColorButton()->GetColor().m_nAlpha, c.nShownAlpha);
    }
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

// The spin buttons step their value and apply it: the steps of one spin in a row are one undo step,
// another spin starts a new one, and so does the same spin once another object is shown (its change
// would otherwise escape Undo). A custom alpha steps within 0..100.
TEST_F(TintPanelTest, SpinStepsMakeOneUndoStepPerSeries)
{
    Select({m_pA});
    m_pPanel->OnColorMode(STintValues::COLOR_ADVANCED);
    for (int i = 0; i < 3; ++i)
    {
        ClickSpin(2713);
    }
    EXPECT_EQ(m_pPanel->GetEdit(2164)->text(), QStringLiteral("103"));
    EXPECT_EQ(m_pA->GetColorTransform().m_nRedMul, 264);
    EXPECT_EQ(NewSteps(), 1);
    ClickSpin(2717, false);
    EXPECT_EQ(m_pA->GetColorTransform().m_nRedAdd, -1);
    EXPECT_EQ(NewSteps(), 2);
    m_doc.Undo();
    EXPECT_EQ(Find("A")->GetColorTransform().m_nRedAdd, 0);
    EXPECT_EQ(Find("A")->GetColorTransform().m_nRedMul, 264);
    m_doc.Undo();
    EXPECT_EQ(Find("A")->GetColorTransform().m_nRedMul, 256) << "the whole series goes at once";

    m_pA = Find("A");
    m_pB = Find("B");
    Select({m_pA});
    ClickSpin(2713);
    Select({m_pB});
    ClickSpin(2713);
    EXPECT_EQ(m_pB->GetColorTransform().m_nRedMul, 259);
    m_doc.Undo();
    EXPECT_EQ(Find("B")->GetColorTransform().m_nRedMul, 256) << "B's step is its own";
    EXPECT_EQ(Find("A")->GetColorTransform().m_nRedMul, 259);

    Select({Find("A")});
    m_pPanel->OnAlphaMode(STintValues::ALPHA_CUSTOM);
    ClickSpin(2712);
    EXPECT_EQ(m_pPanel->GetEdit(1073)->text(), QStringLiteral("100")) << "a custom alpha stops at 100";
    m_pPanel->OnAlphaMode(STintValues::ALPHA_ADVANCED);
    ClickSpin(2712);
    EXPECT_EQ(m_pPanel->GetEdit(1073)->text(), QStringLiteral("101"));
}

// Each mode shows only its controls: the labels, units and spin buttons go with their edits.
TEST_F(TintPanelTest, ModesShowTheirControls)
{
    Select({m_pA});
    const struct
    {
        int nAlphaMode;
        int nColorMode;
        bool bAlphaPercent;
        bool bAlphaAdd;
        bool bColorButton;
        bool bChannels;
    } cases[] = {{STintValues::ALPHA_UNCHANGED, STintValues::COLOR_UNCHANGED, false, false, false, false},
                 {STintValues::ALPHA_CUSTOM, STintValues::COLOR_CUSTOM, true, false, true, false},
                 {STintValues::ALPHA_ADVANCED, STintValues::COLOR_ADVANCED, true, true, false, true},
                 {STintValues::ALPHA_TRANSPARENT, STintValues::COLOR_BLACK, false, false, false, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.nAlphaMode) + "/" + std::to_string(c.nColorMode));
        m_pPanel->OnAlphaMode(c.nAlphaMode);
        m_pPanel->OnColorMode(c.nColorMode);
        EXPECT_EQ(Shown(1073), c.bAlphaPercent);
        EXPECT_EQ(Shown(2712), c.bAlphaPercent);
        EXPECT_EQ(Shown(1067), c.bAlphaAdd);
        EXPECT_EQ(Shown(2716), c.bAlphaAdd);
        EXPECT_EQ(Shown(1291), c.bColorButton);
        for (const int nId : {2164, 2713, 1782, 2714, 1186, 2715, 2163, 2717, 1781, 2718, 1185, 2719})
        {
            EXPECT_EQ(Shown(nId), c.bChannels) << nId;
        }
        int nLabels = 0;
        for (const QLabel* p : m_pPanel->GetDialog()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        {
            nLabels += p->isVisibleTo(m_pPanel->GetDialog()) ? 1 : 0;
        }
        // "Alpha:" and "Color:", then per row shown its letter and "%", and "+" with an added amount.
        const int nRows = (c.bAlphaPercent ? 1 : 0) + (c.bChannels ? 3 : 0);
        EXPECT_EQ(nLabels, 2 + 2 * nRows + (c.bAlphaAdd ? 1 : 0) + (c.bChannels ? 3 : 0));
    }
    EXPECT_EQ(m_pPanel->GetEdit(1073)->toolTip(), QStringLiteral("Alpha value"));
    EXPECT_EQ(m_pPanel->GetEdit(1185)->toolTip(),
              QStringLiteral("Value to add to the blue RGB color component"));
}
