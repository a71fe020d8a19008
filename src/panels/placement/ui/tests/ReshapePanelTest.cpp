// The Reshape panel driven offscreen on a movie with two rectangles.
#include <QComboBox>

#include "PlacementFixture.h"
#include "document/tests/RecordedMessages.h"
#include "media/ExternalObj.h"
#include "panels/placement/TransformPoints.h"
#include "panels/placement/TransformValues.h"
#include "panels/placement/ui/ReshapePage.h"
#include "panels/placement/ui/TransformPointControls.h"
#include "shapes/object/GraphicObj.h"
#include "shapes/object/NewAutoShape.h"
#include "stage/GroupTransform.h"
#include "text/TextObj.h"
#include "ui/framework/controls/FlatButton.h"
#include "ui/framework/dialogs/ControlId.h"

namespace
{
class ReshapePanelTest : public CPlacementPanelTest<CReshapePage>
{
public:
    void SetUp() override
    {
        GroupTransformState::Get().SetTransformAsGroup(false);
        PointsTogether() = false;
        CPlacementPanelTest::SetUp();
    }
    void TearDown() override
    {
        PointsTogether() = false;
        CPlacementPanelTest::TearDown();
    }
    CFlatButton* Button(int nId) const
    {
        return qobject_cast<CFlatButton*>(FindControl(m_pPanel->GetDialog(), nId));
    }
    // A click on a check box: it toggles, then sends its command.
    void Toggle(int nId)
    {
        CFlatButton* p = Button(nId);
        p->SetButtonCheck(p->GetButtonCheck() ? 0 : 1);
        Q_EMIT p->Command(nId, BN_CLICKED);
    }
    void PickStretch(int nId, const char* pszPreset)
    {
        QComboBox* p = m_pPanel->GetCombo(nId);
        p->setCurrentIndex(p->findText(QString::fromLatin1(pszPreset)));
        Q_EMIT p->activated(p->currentIndex());
    }
    // A text "F" in a box 100 pixels wide.
    CTextObj* AddField()
    {
        auto* p = new CTextObj(QStringLiteral("Field"));
        m_pScene->AddChildTail(p);
        p->SetNameRaw(QStringLiteral("F"));
        p->m_bFixedWidth = true;
        p->m_nBoxWidth = 2000;
        p->UpdateLayout();
        return p;
    }
    // External media "E" of 160 x 120 pixels centred at (200, 250).
    CExternalObj* AddExternal()
    {
        auto* p = new CExternalObj;
        m_pScene->AddChildTail(p);
        p->SetNameRaw(QStringLiteral("E"));
        CMatrix3 m;
        m.SetTranslation(CDoublePoint(4000, 5000));
        p->SetMatrix(m);
        return p;
    }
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

// A typed width or stretch of 0 would flatten the outline for good, a huge one leave the movie's
// coordinates: each is refused with the range, and the outline and the edit stay as they were.
TEST_F(ReshapePanelTest, RefusesASizeOrStretchOfZeroAndHugeValues)
{
    const struct
    {
        int nId;
        const char* pszText;
        const char* pszMessage;
    } cases[] = {
        {2189, "0", "Please enter a number between 0.05 and 100000."},
        {2188, "1e20", "Please enter a number between 0.05 and 100000."},
        {1509, "0", "Please enter a number between 0.01 and 100000, or between -100000 and -0.01 to mirror."},
        {2133, "nan", "Please enter a number."}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.pszText) + " into " + std::to_string(c.nId));
        Select({m_pA});
        const SReshapeValues before = GetReshapeValues(*m_pA);
        CRecordedMessages messages;
        if (QLineEdit* pEdit = m_pPanel->GetEdit(c.nId))
        {
            TypeInto(pEdit, QString::fromLatin1(c.pszText));
        }
        else
        {
            QComboBox* pCombo = m_pPanel->GetCombo(c.nId);
            ASSERT_NE(pCombo, nullptr);
            pCombo->setEditText(QString::fromLatin1(c.pszText));
            QTest::keyClick(pCombo, Qt::Key_Return);
        }
        ASSERT_EQ(messages.m_aTexts.size(), 1u);
        EXPECT_EQ(messages.m_aTexts[0], QString::fromLatin1(c.pszMessage));
        const SReshapeValues after = GetReshapeValues(*m_pA);
        EXPECT_DOUBLE_EQ(after.width, before.width);
        EXPECT_DOUBLE_EQ(after.height, before.height);
        EXPECT_DOUBLE_EQ(after.x, before.x);
        EXPECT_EQ(NewSteps(), 0);
        EXPECT_TRUE(m_pPanel->GetEdit(2189)->isEnabled()) << "the width stays editable";
    }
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

// With the lock on, a typed width brings the height along in the loaded proportion (and back), and
// a stretch typed into one list is copied into the other: the shape keeps its aspect. Without the
// lock the other side stays.
TEST_F(ReshapePanelTest, LockLinksTypedSizesAndStretches)
{
    const struct
    {
        bool bLock;
        int nId;
        const char* pszText;
        const char* pszOther;
        double dWidth;
        double dHeight;
    } cases[] = {{true, 2189, "200", "120", 200, 120},
                 {true, 2188, "30", "50", 50, 30},
                 {true, 1509, "50", "50", 50, 30},
                 {false, 2189, "200", "60", 200, 60},
                 {false, 1509, "50", "100", 50, 60}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.nId) + (c.bLock ? " locked" : " unlocked"));
        m_doc.GetDocObj()->SelectOnlyChild(m_pScene);
        CSymbolObj* pShape = Add("S", 100, 100, 200, 160);
        pShape->SetAspectLock(1, c.bLock);
        Select({pShape});
        const int nOther = c.nId == 2189 ? 2188 : c.nId == 2188 ? 2189 : 1511;
        const bool bList = m_pPanel->GetEdit(c.nId) == nullptr;
        QLineEdit* pEdit = bList ? m_pPanel->GetCombo(c.nId)->lineEdit() : m_pPanel->GetEdit(c.nId);
        pEdit->selectAll();
        QTest::keyClicks(pEdit, QString::fromLatin1(c.pszText));
        EXPECT_EQ(bList ? m_pPanel->GetCombo(nOther)->currentText() : m_pPanel->GetEdit(nOther)->text(),
                  QString::fromLatin1(c.pszOther));
        QTest::keyClick(pEdit, Qt::Key_Return);
        const SReshapeValues v = GetReshapeValues(*pShape);
        EXPECT_NEAR(v.width, c.dWidth, 0.05);
        EXPECT_NEAR(v.height, c.dHeight, 0.05);
    }
}

// The panel offers only what the object allows: a shape every control; a parametric shape (an auto
// shape, a shape with custom handles) its size but no turn or skew; a text no turn or skew, and an
// unscaled size only when it has a box; a group neither (all keep their stretches).
TEST_F(ReshapePanelTest, OffersTheSizeAndAnglesOnlyWhereTheObjectAllowsThem)
{
    CGraphicObj* pStar = AddAutoShape(m_pScene, QPoint(6000, 2000), QPoint(8000, 4000), 4);
    ASSERT_NE(pStar, nullptr);
    ASSERT_TRUE(pStar->IsAutoShape());
    auto* pHandled =
        dynamic_cast<CGraphicObj*>(m_pScene->AddRectangleShape(6000, 6000, 8000, 8000, false, false));
    ASSERT_NE(pHandled, nullptr);
    ASSERT_GE(pHandled->AddHandle(QStringLiteral("corner"), CDoublePoint(100, 100), 0, -2147483648), 0);
    auto* pText = new CTextObj(QStringLiteral("Hello"));
    m_pScene->AddChildTail(pText);
    pText->SetNameRaw(QStringLiteral("T"));
    pText->UpdateLayout();
    CTextObj* pField = AddField();
    CExternalObj* pExternal = AddExternal();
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
        {"auto shape", pStar, true, false},
        {"shape with custom handles", pHandled, true, false},
        {"text without a box", pText, false, false},
        {"text with a box", pField, true, false},
        {"external media", pExternal, false, false},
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

// With the group option the selection stretches as one about the current object's reference point
// (its centre; the current object is the last selected, B): the distance of A's centre from B's
// doubles. Without it each stretches about its own centre. One undo step, "Reshape within " the
// scene, which Undo takes back.
TEST_F(ReshapePanelTest, GroupOptionStretchesTheSelectionAsOne)
{
    for (const bool bAsGroup : {false, true})
    {
        SCOPED_TRACE(bAsGroup ? "as a group" : "each on its own");
        m_pScene->DeselectAll(false);
        m_pPanel->UpdateFromSelection();
        if ((Button(2190)->GetButtonCheck() != 0) != bAsGroup)
        {
            Toggle(2190);
        }
        EXPECT_EQ(GroupTransformState::Get().IsTransformAsGroup(), bAsGroup);
        Select({m_pA, m_pB});
        ASSERT_EQ(m_doc.GetDocObj()->GetCurrentSymbol(), m_pB);
        const CDoubleRect a0 = PlacedBox(m_pA), b0 = PlacedBox(m_pB);
        PickStretch(1509, "200");
        const CDoubleRect a1 = PlacedBox(m_pA), b1 = PlacedBox(m_pB);
        EXPECT_NEAR(a1.GetWidth(), 2 * a0.GetWidth(), 1);
        EXPECT_NEAR(b1.GetWidth(), 2 * b0.GetWidth(), 1);
        EXPECT_NEAR(a1.GetHeight(), a0.GetHeight(), 1);
        EXPECT_NEAR(b1.GetCenter().x, b0.GetCenter().x, 1);
        const double dApart = a0.GetCenter().x - b0.GetCenter().x;
        EXPECT_NEAR(a1.GetCenter().x - b1.GetCenter().x, bAsGroup ? 2 * dApart : dApart, 1);
        EXPECT_EQ(LastStep(), QStringLiteral("Reshape within ") + m_pScene->GetInstanceName());
        m_doc.Undo();
        m_pA = Find("A");
        m_pB = Find("B");
        EXPECT_NEAR(PlacedBox(m_pA).GetWidth(), a0.GetWidth(), 1e-6);
        EXPECT_NEAR(PlacedBox(m_pA).GetLeft(), a0.GetLeft(), 1e-6);
        EXPECT_NEAR(PlacedBox(m_pB).GetWidth(), b0.GetWidth(), 1e-6);
    }
}

// A text with a box takes a new width in its box, by the factor of the typed width: its letters
// keep their size (the placement keeps its scale).
TEST_F(ReshapePanelTest, TextWithABoxResizesItsBox)
{
    CTextObj* pField = AddField();
    Select({pField});
    const double dWidth = GetReshapeValues(*pField).width;
    TypeInto(m_pPanel->GetEdit(2189), QString::number(2 * dWidth));
    EXPECT_NEAR(pField->GetMatrix().GetScales().x, 1, 1e-9);
    EXPECT_EQ(pField->m_nBoxWidth, 4000);
    EXPECT_EQ(LastStep(), QStringLiteral("Reshape F"));
}

// External media take a stretch in their frame, on their own and when they follow the current
// object as a group: the placement keeps its scale and the frame its centre. Undo brings back the
// old frame.
TEST_F(ReshapePanelTest, ExternalMediaStretchesItsFrame)
{
    AddExternal();
    for (const bool bAsGroup : {false, true})
    {
        SCOPED_TRACE(bAsGroup ? "following A as a group" : "on its own");
        GroupTransformState::Get().SetTransformAsGroup(bAsGroup);
        // Looked up afresh: Undo replaces the objects.
        auto* pExternal = dynamic_cast<CExternalObj*>(Find("E"));
        ASSERT_NE(pExternal, nullptr);
        m_pA = Find("A");
        const CMatrix3 m = pExternal->GetMatrix();
        if (bAsGroup)
        {
            Select({pExternal, m_pA});
            ASSERT_EQ(m_doc.GetDocObj()->GetCurrentSymbol(), m_pA);
        }
        else
        {
            Select({pExternal});
        }
        PickStretch(1509, "50");
        EXPECT_EQ(pExternal->GetWidth(), 80);
        EXPECT_EQ(pExternal->GetHeight(), 120);
        EXPECT_NEAR(pExternal->GetMatrix().GetScales().x, 1, 1e-9);
        EXPECT_NEAR(pExternal->GetMatrix().GetScales().y, 1, 1e-9);
        if (!bAsGroup)
        {
            EXPECT_TRUE(pExternal->GetMatrix() == m) << "the centre stays";
            EXPECT_EQ(LastStep(), QStringLiteral("Reshape E"));
        }
        m_doc.Undo();
        pExternal = dynamic_cast<CExternalObj*>(Find("E"));
        ASSERT_NE(pExternal, nullptr);
        EXPECT_EQ(pExternal->GetWidth(), 160);
    }
}

// The handle picker puts the transformation point on the picked handle of the box (one undo step
// "Change Handle for A") and shows it after the reload; a turn then keeps that corner in place.
// With points together the reference point goes there too, and the together box puts a
// transformation point that was moved alone back on the reference point.
TEST_F(ReshapePanelTest, HandlePickerMovesTheTransformationPoint)
{
    Select({m_pA});
    CHandlesCtrl* pPicker = m_pPanel->GetPointControls()->GetPicker();
    EXPECT_TRUE(pPicker->isEnabled());
    const CDoublePoint ref0 = m_pA->GetReferenceAnchorPoint();
    ClickHandle(9);
    const CDoubleRect box = m_pA->GetBounds(0, true, false);
    EXPECT_TRUE(m_pA->GetTransformOrigin() == box.GetBottomRight());
    EXPECT_TRUE(m_pA->GetReferenceAnchorPoint() == ref0) << "the reference point stays";
    EXPECT_EQ(pPicker->GetSelection(), 9);
    EXPECT_EQ(LastStep(), QStringLiteral("Change Handle for A"));
    EXPECT_EQ(Button(1281)->GetButtonCheck(), 0);

    const CDoublePoint corner = PlacedBox(m_pA).GetBottomRight();
    PickStretch(1508, "90");
    EXPECT_TRUE(m_pA->GetMatrix().TransformPoint(m_pA->GetTransformOrigin()) == corner);

    Toggle(1281);
    EXPECT_TRUE(PointsTogether());
    EXPECT_TRUE(m_pA->GetTransformOrigin() == m_pA->GetReferenceAnchorPoint());
    EXPECT_EQ(Button(1281)->GetButtonCheck(), 1);

    ClickHandle(1);
    const CDoubleRect box1 = m_pA->GetBounds(0, true, false);
    EXPECT_TRUE(m_pA->GetTransformOrigin() == box1.GetTopLeft());
    EXPECT_TRUE(m_pA->GetReferenceAnchorPoint() == box1.GetTopLeft()) << "the reference point follows";
    EXPECT_EQ(pPicker->GetSelection(), 1);
}

// An object whose properties are locked makes the panel inapplicable: the handle picker and the
// together box are disabled with the rest, and come back for an unlocked shape.
TEST_F(ReshapePanelTest, HandleControlsFollowTheObject)
{
    m_pB->SetReadonlyProperties(true);
    CHandlesCtrl* pPicker = m_pPanel->GetPointControls()->GetPicker();
    for (const auto& [pObject, bEnabled] : {std::pair{m_pB, false}, std::pair{m_pA, true}})
    {
        SCOPED_TRACE(bEnabled ? "unlocked" : "locked");
        Select({pObject});
        EXPECT_EQ(pPicker->isEnabled(), bEnabled);
        EXPECT_EQ(Button(1281)->isEnabled(), bEnabled);
        EXPECT_EQ(m_pPanel->GetEdit(2189)->isEnabled(), bEnabled);
    }
}
