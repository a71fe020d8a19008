// The Reshape panel driven offscreen on a movie with two rectangles.
#include <QComboBox>

#include "PlacementFixture.h"
#include "panels/placement/TransformValues.h"
#include "panels/placement/ui/ReshapePage.h"
#include "text/TextObj.h"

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

// The panel offers only what the object allows: a shape every control; a text no turn or skew, and
// an unscaled size only when it has a box; a group neither (both keep their stretches).
TEST_F(ReshapePanelTest, OffersTheSizeAndAnglesOnlyWhereTheObjectAllowsThem)
{
    auto* pText = new CTextObj(QStringLiteral("Hello"));
    m_pScene->AddChildTail(pText);
    pText->SetNameRaw(QStringLiteral("T"));
    pText->UpdateLayout();
    auto* pField = new CTextObj(QStringLiteral("Field"));
    m_pScene->AddChildTail(pField);
    pField->SetNameRaw(QStringLiteral("F"));
    pField->m_bFixedWidth = true;
    pField->m_nBoxWidth = 2000;
    pField->UpdateLayout();
    SelectObjects({m_pB});
    CSymbolObj* pGroup = AsSymbol(m_doc.GetDocObj()->GroupAsGroup(false, false));
    ASSERT_NE(pGroup, nullptr);
    const struct
    {
        const char* pszName;
        CSymbolObj* pObject;
        bool bSize;
        bool bAngles;
    } aCases[] = {
        {"shape", m_pA, true, true},
        {"text without a box", pText, false, false},
        {"text with a box", pField, true, false},
        {"group", pGroup, false, false},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        Select({c.pObject});
        EXPECT_EQ(m_pPanel->GetEdit(2189)->isEnabled(), c.bSize);
        EXPECT_EQ(m_pPanel->GetEdit(2188)->isEnabled(), c.bSize);
        EXPECT_EQ(m_pPanel->GetCombo(1508)->isEnabled(), c.bAngles);
        EXPECT_EQ(m_pPanel->GetCombo(1510)->isEnabled(), c.bAngles);
        EXPECT_TRUE(m_pPanel->GetCombo(1509)->isEnabled());
        EXPECT_TRUE(m_pPanel->GetCombo(1511)->isEnabled());
    }
}
