// The Transform panel driven offscreen on a movie with two rectangles.
#include <cmath>

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "PlacementFixture.h"
#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "document/tests/RecordedMessages.h"
#include "document/undo/StateList.h"
#include "foundation/Profile.h"
#include "foundation/StringTable.h"
#include "model/MovieSettings.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SceneObj.h"
#include "model/timeline/SpriteObj.h"
#include "panels/placement/ui/TransformPage.h"
#include "shapes/fills/FillBitmap.h"
#include "shapes/tests/GraphicObjTestUtil.h"
#include "stage/GroupTransform.h"
#include "ui/framework/controls/FlatButton.h"
#include "ui/framework/dialogs/ControlId.h"

namespace
{
class TransformPanelTest : public CPlacementPanelTest<CTransformPage>
{
public:
    void SetUp() override
    {
        GroupTransformState::Get().SetTransformAsGroup(false);
        m_panelSize = QSize(360, 200);
        CPlacementPanelTest::SetUp();
    }
    QString Text(int nId) const { return m_pPanel->GetEdit(nId)->text(); }
    void Type(int nId, const QString& str) { TypeInto(m_pPanel->GetEdit(nId), str); }
};
} // namespace

// Nothing selected: the stage's defaults; a selected object: its own placement and box.
TEST_F(TransformPanelTest, ReloadsWithTheSelection)
{
    m_pPanel->UpdateFromSelection();
    EXPECT_EQ(Text(2133), QStringLiteral("0"));
    EXPECT_EQ(Text(2132), QStringLiteral("400"));
    EXPECT_EQ(Text(2131), QStringLiteral("300"));
    EXPECT_EQ(Text(1509), QStringLiteral("100"));
    EXPECT_FALSE(m_pPanel->IsApplicable());

    Select({m_pA});
    EXPECT_TRUE(m_pPanel->IsApplicable());
    EXPECT_EQ(Text(2132), QStringLiteral("100"));
    EXPECT_EQ(Text(2131), QStringLiteral("60"));
    const STransformValues a = GetTransformValues(*m_pA);
    EXPECT_EQ(Text(2133), QString::number(a.x));
    EXPECT_EQ(Text(1508), QStringLiteral("0"));

    Select({m_pB});
    EXPECT_EQ(Text(2132), QStringLiteral("50"));
    EXPECT_EQ(Text(2131), QStringLiteral("100"));
}

// The handle picker puts each selected object's transformation point on that handle of its own box,
// as one step named after the container; a typed rotation then turns each about that corner.
TEST_F(TransformPanelTest, HandlePickerSetsEachObjectsTransformationPoint)
{
    Select({m_pA, m_pB});
    ClickHandle(3);
    EXPECT_EQ(LastStep(), QStringLiteral("Change Handle for ") + m_pScene->GetInstanceName());
    EXPECT_EQ(m_pPanel->GetPointControls()->GetPicker()->GetSelection(), 3);
    const CDoublePoint a = PlacedBox(m_pA).GetTopRight(), b = PlacedBox(m_pB).GetTopRight();
    Type(1508, QStringLiteral("90"));
    for (CSymbolObj* p : {m_pA, m_pB})
    {
        EXPECT_TRUE(p->GetTransformOrigin() == p->GetBounds(0, true, false).GetTopRight());
        EXPECT_TRUE(p->GetMatrix().TransformPoint(p->GetTransformOrigin()) == (p == m_pA ? a : b));
    }
    EXPECT_NEAR(GetTransformValues(*m_pA).rotation, 90, 1e-9);
}

// An instance of a library item shows the item's box as its size, whether the item is a group or a movie
// clip, or a shape the instance was linked to by Add to Library, and its size can be typed.
TEST_F(TransformPanelTest, LibraryInstanceShowsTheItemsSize)
{
    const struct
    {
        const char* pszName;
        bool bClip;
        bool bLinkedShape;
    } cases[] = {{"GroupItem", false, false}, {"ClipItem", true, false}, {"ShapeItem", false, true}};
    CDocObj* pDocObj = m_doc.GetDocObj();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        const QString strName = QString::fromLatin1(c.pszName);
        CSymbolObj* pInstance = nullptr;
        if (c.bLinkedShape)
        {
            pInstance = Add(c.pszName, 0, 0, 80, 40)->AddToLibraryAsLink(strName, false);
        }
        else
        {
            CSymbolObj* pItem = c.bClip ? new CSpriteObj : new CSymbolObj;
            pItem->SetNameRaw(strName);
            ASSERT_NE(pDocObj->AddToLibrary(pItem, false), nullptr);
            CSymbolObj* pLibrary = AsSymbol(pDocObj->FindLibraryItem(strName, nullptr));
            ASSERT_NE(pLibrary, nullptr);
            ASSERT_NE(pLibrary->AddRectangleShape(0, 0, 80 * 20, 40 * 20, false, false), nullptr);
            CBrivoObj* pCopy = pDocObj->AddCopyInto(pLibrary, nullptr, true);
            ASSERT_NE(pCopy, nullptr);
            pInstance = AsSymbol(pCopy->SetLibraryItemName(pLibrary->GetName()));
        }
        ASSERT_NE(pInstance, nullptr);
        ASSERT_TRUE(pInstance->HasLibraryItemName());

        Select({pInstance});
        EXPECT_EQ(Text(2132), QStringLiteral("80"));
        EXPECT_EQ(Text(2131), QStringLiteral("40"));
        EXPECT_TRUE(m_pPanel->GetEdit(2132)->isEnabled());
        EXPECT_TRUE(m_pPanel->GetEdit(2131)->isEnabled());
        Type(2132, QStringLiteral("160"));
        EXPECT_DOUBLE_EQ(GetTransformValues(*pInstance).width, 160);
        EXPECT_DOUBLE_EQ(GetTransformValues(*pInstance).xscale, 200);
    }
}

// A typed x moves every selected object's reference point to that x, as one step named after the
// container; each keeps its own y and size.
TEST_F(TransformPanelTest, TypedXMovesEverySelectedObject)
{
    Select({m_pA, m_pB});
    const STransformValues a = GetTransformValues(*m_pA);
    const STransformValues b = GetTransformValues(*m_pB);
    Type(2133, QStringLiteral("50"));
    EXPECT_EQ(NewSteps(), 1);
    EXPECT_EQ(LastStep(), QStringLiteral("Change transform within ") + m_pScene->GetInstanceName());
    const STransformValues a2 = GetTransformValues(*m_pA);
    const STransformValues b2 = GetTransformValues(*m_pB);
    EXPECT_DOUBLE_EQ(a2.x, 50);
    EXPECT_DOUBLE_EQ(b2.x, 50);
    EXPECT_DOUBLE_EQ(a2.y, a.y);
    EXPECT_DOUBLE_EQ(b2.y, b.y);
    EXPECT_DOUBLE_EQ(a2.width, a.width);
    EXPECT_DOUBLE_EQ(b2.height, b.height);

    m_doc.Undo();
    CSymbolObj* pA = Find("A");
    CSymbolObj* pB = Find("B");
    ASSERT_TRUE(pA && pB);
    EXPECT_DOUBLE_EQ(GetTransformValues(*pA).x, a.x);
    EXPECT_DOUBLE_EQ(GetTransformValues(*pB).x, b.x);
}

// One object: rotation, scale and width each change only their own value, as a step named after it;
// leaving an edit unchanged writes nothing.
TEST_F(TransformPanelTest, EditsOfOneObject)
{
    Select({m_pA});
    const STransformValues before = GetTransformValues(*m_pA);
    Type(2133, Text(2133));
    Type(1508, QStringLiteral("0"));
    EXPECT_EQ(NewSteps(), 0) << "unchanged values write nothing";

    Type(1508, QStringLiteral("45"));
    EXPECT_EQ(NewSteps(), 1);
    EXPECT_EQ(LastStep(), QStringLiteral("Change transform for A"));
    STransformValues v = GetTransformValues(*m_pA);
    EXPECT_DOUBLE_EQ(v.rotation, 45);
    EXPECT_DOUBLE_EQ(v.skew, 0);
    EXPECT_DOUBLE_EQ(v.xscale, 100);
    EXPECT_EQ(Text(1508), QStringLiteral("45"));
    // BZ_PANEL_SHOTS names a folder for a picture of the panel (run under a display to see it).
    if (const QString strShots = qEnvironmentVariable("BZ_PANEL_SHOTS"); !strShots.isEmpty())
    {
        m_pPanel->grab().save(strShots + QStringLiteral("/transform-panel.png"));
    }

    Type(1508, QStringLiteral("0"));
    Type(1509, QStringLiteral("50"));
    v = GetTransformValues(*m_pA);
    EXPECT_DOUBLE_EQ(v.xscale, 50);
    EXPECT_DOUBLE_EQ(v.yscale, 100);
    EXPECT_DOUBLE_EQ(v.width, 50);
    EXPECT_DOUBLE_EQ(v.x, before.x) << "scaling keeps the reference point";

    Type(2131, QStringLiteral("30"));
    v = GetTransformValues(*m_pA);
    EXPECT_DOUBLE_EQ(v.height, 30);
    EXPECT_DOUBLE_EQ(v.width, 50);
    EXPECT_EQ(NewSteps(), 4);
}

// A typed value that would flatten an axis for good (a size or scale of 0), one that is no finite
// number, or one so large that the placement leaves the movie's coordinates is refused with a message
// that names the range: nothing is written and the edit shows the object's own value again. Values
// inside the ranges, a mirroring scale among them, are taken.
TEST_F(TransformPanelTest, RefusesValuesOutsideTheirRanges)
{
    const struct
    {
        int nId;
        const char* pszText;
        const char* pszMessage; // null: taken
    } cases[] = {
        // Refused, each on the object as it was.
        {2132, "0", "Please enter a number between 0.05 and 100000."},
        {2131, "0", "Please enter a number between 0.05 and 100000."},
        {2132, "-20", "Please enter a number between 0.05 and 100000."},
        {2132, "0.01", "Please enter a number between 0.05 and 100000."},
        {2132, "1e20", "Please enter a number between 0.05 and 100000."},
        {2132, "inf", "Please enter a number."},
        {2133, "nan", "Please enter a number."},
        {2133, "12px", "Please enter a number."},
        {2134, "-1e9", "Please enter a number between -100000 and 100000."},
        {1509, "0", "Please enter a number between 0.01 and 100000, or between -100000 and -0.01 to mirror."},
        {1511, "1e7",
         "Please enter a number between 0.01 and 100000, or between -100000 and -0.01 to mirror."},
        {1508, "1e300", "Please enter a number between -3600 and 3600."},
        {1510, "-4000", "Please enter a number between -3600 and 3600."},
        // Taken, one after the other.
        {2132, "0.05", nullptr},
        {2131, "100000", nullptr},
        {1509, "-100", nullptr},
        {1508, "-3600", nullptr},
        {2133, "-100000", nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.pszText) + " into " + std::to_string(c.nId));
        Select({m_pA});
        const STransformValues before = GetTransformValues(*m_pA);
        const QString strBefore = Text(c.nId);
        const int nSteps = NewSteps();
        CRecordedMessages messages;
        Type(c.nId, QString::fromLatin1(c.pszText));
        if (!c.pszMessage)
        {
            EXPECT_TRUE(messages.m_aTexts.empty());
            EXPECT_EQ(NewSteps(), nSteps + 1);
            continue;
        }
        ASSERT_EQ(messages.m_aTexts.size(), 1u);
        EXPECT_EQ(messages.m_aTexts[0], QString::fromLatin1(c.pszMessage));
        EXPECT_EQ(NewSteps(), nSteps) << "nothing is written";
        const STransformValues after = GetTransformValues(*m_pA);
        EXPECT_DOUBLE_EQ(after.width, before.width);
        EXPECT_DOUBLE_EQ(after.height, before.height);
        EXPECT_DOUBLE_EQ(after.x, before.x);
        EXPECT_DOUBLE_EQ(after.xscale, before.xscale);
        EXPECT_DOUBLE_EQ(after.rotation, before.rotation);
        EXPECT_EQ(Text(c.nId), strBefore);
        EXPECT_TRUE(m_pPanel->GetEdit(2132)->isEnabled()) << "the width stays editable";
    }
}

// A value the object already has passes unchecked, so that an object placed beyond the ranges (by a
// script or an import) can still be edited in its other values.
TEST_F(TransformPanelTest, ValuesTheObjectHasAreNotChecked)
{
    CMatrix3 m = m_pA->GetMatrix();
    m.SetTranslation(m.GetTranslation() + CDoublePoint(0, 300000 * 20));
    m_pA->SetMatrix(m);
    Select({m_pA});
    CRecordedMessages messages;
    Type(2133, QStringLiteral("10"));
    EXPECT_TRUE(messages.m_aTexts.empty());
    EXPECT_DOUBLE_EQ(GetTransformValues(*m_pA).x, 10);
}

// With the aspect lock on, a typed width rewrites the height before the apply; Reset gives 100 % and
// no turn but keeps the position.
TEST_F(TransformPanelTest, LockedSizeAndReset)
{
    m_pA->SetAspectLock(0, true);
    Select({m_pA});
    QLineEdit* pWidth = m_pPanel->GetEdit(2132);
    pWidth->selectAll();
    QTest::keyClicks(pWidth, QStringLiteral("120"));
    EXPECT_EQ(Text(2131), QStringLiteral("72"));
    QTest::keyClick(pWidth, Qt::Key_Return);
    STransformValues v = GetTransformValues(*m_pA);
    EXPECT_NEAR(v.width, 120, 0.05);
    EXPECT_NEAR(v.height, 72, 0.05);

    Type(1508, QStringLiteral("30"));
    const double x = GetTransformValues(*m_pA).x;
    m_pPanel->OnReset();
    v = GetTransformValues(*m_pA);
    EXPECT_DOUBLE_EQ(v.xscale, 100);
    EXPECT_DOUBLE_EQ(v.yscale, 100);
    EXPECT_DOUBLE_EQ(v.rotation, 0);
    EXPECT_DOUBLE_EQ(v.x, x);
}

// With the aspect locked, a size typed for a turned and skewed object scales it evenly: the other
// side shows the proportion rounded, and the object keeps its angles, whichever side was typed.
TEST_F(TransformPanelTest, LockedSizeKeepsTheAngles)
{
    for (const int nTyped : {2132, 2131})
    {
        SCOPED_TRACE(nTyped);
        Select({m_pA});
        Type(1508, QStringLiteral("30"));
        Type(1510, QStringLiteral("10"));
        m_pA->SetAspectLock(0, true);
        Select({m_pB});
        Select({m_pA});
        const STransformValues before = GetTransformValues(*m_pA);
        QLineEdit* pEdit = m_pPanel->GetEdit(nTyped);
        const double dHalf = std::round((nTyped == 2132 ? before.width : before.height) * 10) / 20;
        Type(nTyped, QString::number(dHalf));
        const STransformValues v = GetTransformValues(*m_pA);
        EXPECT_DOUBLE_EQ(v.rotation, 30);
        EXPECT_DOUBLE_EQ(v.skew, 10);
        EXPECT_DOUBLE_EQ(v.xscale, v.yscale);
        EXPECT_NEAR(nTyped == 2132 ? v.width : v.height, dHalf, 0.05);
        EXPECT_EQ(pEdit->text(), QString::number(dHalf));
        m_pPanel->OnReset();
    }
}

// Only an axis without length greys its size and scale edits and hides the lock; a box too small to
// show in whole twips keeps them, and a width typed there is the width the box then has.
TEST_F(TransformPanelTest, SizeEditsGreyOnlyForAnAxisWithoutLength)
{
    m_pA->SetAspectLock(0, true);
    const struct
    {
        double sx, sy; // A's axis scales (A is 100 by 60 pixels)
        bool bWidth, bHeight;
    } cases[] = {
        {1, 1, true, true},      {1e-3, 1, true, true}, // 2 twips wide
        {2e-4, 1, true, true},                          // 0.4 twips wide: shown as 0
        {1, 1e-4, true, true},                          // 0.12 twips high
        {0, 1, false, true},                            // flattened
        {1, 1e-14, true, false},                        // within 1e-10 of nothing
    };
    const CMatrix3 original = m_pA->GetMatrix();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.sx) + " by " + std::to_string(c.sy));
        CMatrix3 m = original;
        m.SetScales(c.sx, c.sy);
        m_pA->SetMatrix(m);
        Select({m_pA});
        EXPECT_EQ(m_pPanel->GetEdit(2132)->isEnabled(), c.bWidth);
        EXPECT_EQ(m_pPanel->GetEdit(1509)->isEnabled(), c.bWidth);
        EXPECT_EQ(m_pPanel->GetEdit(2131)->isEnabled(), c.bHeight);
        EXPECT_EQ(m_pPanel->GetEdit(1511)->isEnabled(), c.bHeight);
        EXPECT_EQ(FindControl(m_pPanel->GetDialog(), 1283)->isVisible(), c.bWidth && c.bHeight);
    }

    m_pA->SetAspectLock(0, false);
    CMatrix3 m = original;
    m.SetScales(2e-4, 1);
    m_pA->SetMatrix(m);
    Select({m_pA});
    EXPECT_EQ(Text(2132), QStringLiteral("0"));
    Type(2132, QStringLiteral("50"));
    const STransformValues v = GetTransformValues(*m_pA);
    EXPECT_DOUBLE_EQ(v.width, 50);
    EXPECT_DOUBLE_EQ(v.height, 60);
}

// The lock box shows only where the lock can be kept: not for an object whose scaling lock is
// forced, nor for one without a position (its parent keeps its children read-only), whose x and y
// are empty, and it shows off for an axis without length. A lock so hidden or shown off is not
// changed by the next edit.
TEST_F(TransformPanelTest, LockShowsOnlyWhereItCanBeKept)
{
    enum Case
    {
        Plain,
        Forced,
        Flattened,
        NoPosition
    };
    const struct
    {
        Case c;
        const char* pszName;
        bool bLockShown, bLockChecked, bSizes, bPosition;
    } cases[] = {
        {Plain, "plain", true, true, true, true},
        {Forced, "forced lock", false, true, false, true},
        {Flattened, "flattened", false, false, false, true},
        {NoPosition, "parent read-only", false, true, false, false},
    };
    const CMatrix3 original = m_pA->GetMatrix();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        m_pA->SetMatrix(original);
        m_pA->SetAspectLock(0, true);
        m_pA->SetAspectLock(2, c.c == Forced);
        m_pScene->SetReadonlyChildren(c.c == NoPosition);
        if (c.c == Flattened)
        {
            CMatrix3 m = original;
            m.SetScales(1, 0);
            m_pA->SetMatrix(m);
        }
        Select({m_pA});
        QWidget* pLock = FindControl(m_pPanel->GetDialog(), 1283);
        EXPECT_EQ(pLock->isVisible(), c.bLockShown);
        EXPECT_EQ(static_cast<CCheckboxButton*>(pLock)->GetButtonCheck() != 0, c.bLockChecked);
        // The height's edits are fixed for a flattened object as for one locked out.
        EXPECT_EQ(m_pPanel->GetEdit(2131)->isEnabled(), c.c == Plain);
        EXPECT_EQ(m_pPanel->GetEdit(1511)->isEnabled(), c.c == Plain);
        EXPECT_EQ(m_pPanel->GetEdit(2132)->isEnabled(), c.bSizes || c.c == Flattened);
        EXPECT_EQ(m_pPanel->GetEdit(1509)->isEnabled(), c.bSizes || c.c == Flattened);
        EXPECT_EQ(m_pPanel->GetEdit(2133)->isEnabled(), c.bPosition);
        EXPECT_EQ(Text(2133).isEmpty(), !c.bPosition);
        EXPECT_EQ(Text(2134).isEmpty(), !c.bPosition);
        if (c.bPosition)
        {
            // A typed x moves the object and leaves its lock as it was.
            Type(2133, QStringLiteral("150"));
            EXPECT_DOUBLE_EQ(GetTransformValues(*m_pA).x, 150);
        }
        else
        {
            m_pPanel->ApplyToSelection();
        }
        EXPECT_NE(m_pA->GetAspectLock(0), 0);
        EXPECT_EQ(m_pA->GetAspectLock(2) != 0, c.c == Forced);
    }
    m_pScene->SetReadonlyChildren(false);

    // Reset clears the lock even where its box is not shown.
    CMatrix3 m = original;
    m.SetScales(1, 0);
    m_pA->SetMatrix(m);
    m_pA->SetAspectLock(2, false);
    Select({m_pA});
    m_pPanel->OnReset();
    EXPECT_EQ(m_pA->GetAspectLock(0), 0);
}

// Copy on one object and Paste on another gives it the copied position, scales and angles.
TEST_F(TransformPanelTest, CopyAndPaste)
{
    Select({m_pA});
    Type(1508, QStringLiteral("30"));
    m_pPanel->OnCopy();
    const STransformValues a = GetTransformValues(*m_pA);
    Select({m_pB});
    m_pPanel->OnPaste();
    const STransformValues b = GetTransformValues(*m_pB);
    EXPECT_DOUBLE_EQ(b.x, a.x);
    EXPECT_DOUBLE_EQ(b.y, a.y);
    EXPECT_DOUBLE_EQ(b.rotation, 30);
    EXPECT_DOUBLE_EQ(b.xscale, 100);
}

// The page's group button and the stage's handles share one option: each sees what the other set.
TEST_F(TransformPanelTest, GroupOptionIsSharedWithTheStage)
{
    Select({m_pA, m_pB});
    GroupTransformState::Get().SetTransformAsGroup(true);
    m_pPanel->UpdateFromSelection();
    auto* pGroup = qobject_cast<CFlatButton*>(FindControl(m_pPanel->GetDialog(), 2685));
    ASSERT_NE(pGroup, nullptr);
    EXPECT_EQ(pGroup->GetButtonCheck(), 1);
    pGroup->SetButtonCheck(0); // as a click on the check box does
    Q_EMIT pGroup->Command(2685, BN_CLICKED);
    EXPECT_FALSE(GroupTransformState::Get().IsTransformAsGroup());
    EXPECT_EQ(Profile::GetInt(QStringLiteral("Options"), QStringLiteral("TransformAsGroup"), 1), 0);
}

namespace
{
// Beside A and B, a square G of 100 pixels around (200, 150) whose linear gradient spans its box.
class FillTransformPanelTest : public TransformPanelTest
{
public:
    void SetUp() override
    {
        TransformPanelTest::SetUp();
        using namespace bztest_graphic;
        CGraphicObj* pShape =
            NewSquareShape(m_pScene, 1000, TwoStopGradient(false, Rgba(255, 0, 0), Rgba(0, 0, 255), 1000),
                           Placement(4000, 3000));
        pShape->SetNameRaw(QStringLiteral("G"));
        m_nStates = m_doc.GetUndoStore()->GetCount();
    }
    CMatrix3 FillOf(const char* pszName) const
    {
        return *DynamicDowncast<CGraphicObj>(Find(pszName))->GetShapeCore().GetFirstFillMatrix();
    }
    void SetFill(const char* pszName, const CMatrix3& m)
    {
        DynamicDowncast<CGraphicObj>(Find(pszName))->GetShapeCore().GetFirstFillStyle()->SetMatrix(m);
    }
    void SetFillMode(bool b)
    {
        m_doc.GetDocObj()->SetFillTransformMode(b);
        m_pPanel->UpdateFromSelection();
    }
    static void ExpectMatrix(const CMatrix3& m, const CMatrix3& expected)
    {
        for (const CDoublePoint& p : {CDoublePoint(0, 0), CDoublePoint(16384, 0), CDoublePoint(0, 16384)})
        {
            const CDoublePoint a = m.TransformPoint(p);
            const CDoublePoint e = expected.TransformPoint(p);
            EXPECT_NEAR(a.x, e.x, 1e-6) << "at (" << p.x << ", " << p.y << ")";
            EXPECT_NEAR(a.y, e.y, 1e-6) << "at (" << p.x << ", " << p.y << ")";
        }
    }
    QString ResetTip() const { return FindControl(m_pPanel->GetDialog(), 2684)->toolTip(); }
};
} // namespace

// The Fill Transform tool turns the panel into "Fill Transform" on the gradient's matrix: its offset
// from the shape's reference point, its axes and the size of the gradient square so scaled; a shape
// without such a fill shows its own placement and takes no edit.
TEST_F(FillTransformPanelTest, TitleAndValuesFollowTheTool)
{
    using namespace bztest_graphic;
    CMatrix3 m;
    m.SetComponents(200, -100, 0.125, 0.0625, 30, 120);
    SetFill("G", m);
    Select({Find("G")});
    EXPECT_EQ(m_pPanel->GetTitle(), QStringLiteral("Transform"));
    EXPECT_EQ(Text(2132), QStringLiteral("100"));
    EXPECT_EQ(Text(2133), QString::number(GetTransformValues(*Find("G")).x));
    const QString strObjectTip = ResetTip();

    SetFillMode(true);
    EXPECT_EQ(m_pPanel->GetTitle(), QStringLiteral("Fill Transform"));
    EXPECT_EQ(m_pPanel->GetPanelName(), QStringLiteral("Fill Transform"));
    EXPECT_TRUE(m_pPanel->IsApplicable());
    EXPECT_EQ(Text(2133), QStringLiteral("10"));
    EXPECT_EQ(Text(2134), QStringLiteral("-5"));
    EXPECT_EQ(Text(1509), QStringLiteral("12.5"));
    EXPECT_EQ(Text(1511), QStringLiteral("6.25"));
    EXPECT_EQ(Text(1508), QStringLiteral("30"));
    EXPECT_EQ(Text(1510), QStringLiteral("0"));
    // The gradient square, 32768 twips, at 12.5 % and 6.25 %.
    EXPECT_EQ(Text(2132), QStringLiteral("204.8"));
    EXPECT_EQ(Text(2131), QStringLiteral("102.4"));
    EXPECT_EQ(ResetTip(), QStringLiteral("Fit to shape"));

    // A rectangle with a plain colour: its own values, nothing to edit.
    Select({m_pA});
    EXPECT_EQ(m_pPanel->GetTitle(), QStringLiteral("Fill Transform"));
    EXPECT_FALSE(m_pPanel->IsApplicable());
    EXPECT_EQ(Text(2132), QStringLiteral("100"));
    EXPECT_EQ(Text(2131), QStringLiteral("60"));
    EXPECT_FALSE(m_pPanel->GetEdit(2133)->isEnabled());
    EXPECT_FALSE(m_pPanel->GetEdit(1509)->isEnabled());
    EXPECT_EQ(ResetTip(), strObjectTip);

    Select({Find("G")});
    SetFillMode(false);
    EXPECT_EQ(m_pPanel->GetPanelName(), QStringLiteral("Transform"));
    EXPECT_EQ(Text(2132), QStringLiteral("100"));
    EXPECT_EQ(ResetTip(), strObjectTip);
}

// Each typed value changes the fill's matrix as one step and leaves the shape where it is; Undo
// gives the fill back.
TEST_F(FillTransformPanelTest, TypedValuesChangeTheFillAsOneStep)
{
    Select({Find("G")});
    SetFillMode(true);
    const CMatrix3 before = FillOf("G");
    const CMatrix3 placement = Find("G")->GetMatrix();
    const struct
    {
        int nId;
        const char* pszText;
        double sx, sy, ax, ay, tx, ty;
    } cases[] = {
        {2133, "10", 2000.0 / 32768, 2000.0 / 32768, 0, 90, 200, 0},
        {2134, "-4", 2000.0 / 32768, 2000.0 / 32768, 0, 90, 200, -80},
        {1509, "12.5", 0.125, 2000.0 / 32768, 0, 90, 200, -80},
        {1508, "30", 0.125, 2000.0 / 32768, 30, 120, 200, -80},
        {1510, "15", 0.125, 2000.0 / 32768, 30, 135, 200, -80},
        // twice as wide, once turned back: the square at 25 %
        {2132, "409.6", 0.25, 2000.0 / 32768, 0, 90, 200, -80},
    };
    int nSteps = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszText);
        if (c.nId == 2132)
        {
            Type(1508, QStringLiteral("0"));
            Type(1510, QStringLiteral("0"));
            nSteps += 2;
        }
        Type(c.nId, QString::fromLatin1(c.pszText));
        ++nSteps;
        CMatrix3 expected;
        expected.SetComponents(c.tx, c.ty, c.sx, c.sy, c.ax, c.ay);
        ExpectMatrix(FillOf("G"), expected);
        EXPECT_TRUE(Find("G")->GetMatrix() == placement);
        EXPECT_EQ(NewSteps(), nSteps);
        EXPECT_EQ(Text(c.nId), QString::fromLatin1(c.pszText));
    }
    EXPECT_EQ(LastStep(), QStringLiteral("Change transform for G"));
    for (int i = 0; i < nSteps; ++i)
    {
        m_doc.Undo();
    }
    ExpectMatrix(FillOf("G"), before);
}

// Reset fits the gradient over the shape again, as one step; out of range values are refused as on
// objects.
TEST_F(FillTransformPanelTest, ResetFitsTheFillToTheShape)
{
    CMatrix3 m;
    m.SetComponents(700, -300, 0.3, 0.01, 40, 100);
    SetFill("G", m);
    Select({Find("G")});
    SetFillMode(true);
    const QString strBefore = Text(1509);
    {
        CRecordedMessages messages;
        Type(1509, QStringLiteral("0"));
        ASSERT_EQ(messages.m_aTexts.size(), 1u);
        EXPECT_TRUE(messages.m_aTexts[0].startsWith(QStringLiteral("Please enter a number between")));
    }
    ExpectMatrix(FillOf("G"), m);
    EXPECT_EQ(NewSteps(), 0);
    EXPECT_EQ(Text(1509), strBefore);

    m_pPanel->OnReset();
    ExpectMatrix(FillOf("G"), bztest_graphic::GradientOver(1000));
    EXPECT_EQ(NewSteps(), 1);
    EXPECT_EQ(Text(2132), QStringLiteral("100"));
    EXPECT_EQ(Text(2131), QStringLiteral("100"));
    EXPECT_EQ(Text(2133), QStringLiteral("0"));
    EXPECT_EQ(Text(1508), QStringLiteral("0"));
    m_doc.Undo();
    ExpectMatrix(FillOf("G"), m);
}

// A shape that stretches its outline by its geometry shows the fill as stretched with it; a typed
// scale is the one shown afterwards, the stretch taken out again for the fill's own matrix.
TEST_F(FillTransformPanelTest, ScalesCountTheShapesStretch)
{
    CGraphicObj* pShape = DynamicDowncast<CGraphicObj>(Find("G"));
    CMatrix3 stretch;
    stretch.SetScales(2, 1);
    pShape->GetShapeCore().SetGeometryMatrix(stretch);
    Select({pShape});
    SetFillMode(true);
    EXPECT_EQ(Text(1509), QString::number(2 * 2000.0 / 32768 * 100, 'g', 15));
    EXPECT_EQ(Text(1511), QString::number(2000.0 / 32768 * 100, 'g', 15));
    Type(1509, QStringLiteral("50"));
    EXPECT_EQ(Text(1509), QStringLiteral("50"));
    EXPECT_NEAR(FillOf("G").GetScales().x, 0.25, 1e-12);
    Type(2133, QStringLiteral("10"));
    EXPECT_EQ(Text(2133), QStringLiteral("10"));
    EXPECT_EQ(Text(1509), QStringLiteral("50"));
}

namespace
{
// Squares of 100 pixels filled with a 40 by 25 image.
class BitmapFillTransformPanelTest : public FillTransformPanelTest
{
public:
    CSymbolObj* AddImageSquare(const char* pszName, bool bTiled, const CMatrix3& fill)
    {
        using namespace bztest_graphic;
        CBitsJPEG bits;
        QImage image(40, 25, QImage::Format_ARGB32);
        image.fill(0xFF336699);
        bits.SetImage(image);
        CGraphicObj* pShape = NewSquareShape(m_pScene, 1000, new CFillBitmap(nullptr, bTiled, &bits, fill),
                                             Placement(2000, 4000));
        pShape->SetNameRaw(QString::fromLatin1(pszName));
        m_nStates = m_doc.GetUndoStore()->GetCount();
        return pShape;
    }
};
} // namespace

// An image fill shows its offset, its axes and the image's size so scaled, in whole pixels; a size typed
// is the size the image then has, measured against its size before the rounding.
TEST_F(BitmapFillTransformPanelTest, ImageFillShowsAndTakesTheImagesSize)
{
    CMatrix3 m;
    m.SetComponents(300, -200, 0.5, 1.5, 0, 90);
    Select({AddImageSquare("I", false, m)});
    SetFillMode(true);
    const struct
    {
        int nId;
        const char* pszText;
    } shown[] = {{2133, "15"}, {2134, "-10"}, {1509, "50"}, {1511, "150"},
                 {2132, "20"}, {2131, "38"},  {1508, "0"},  {1510, "0"}};
    for (const auto& c : shown)
    {
        EXPECT_EQ(Text(c.nId), QString::fromLatin1(c.pszText)) << c.nId;
    }
    EXPECT_EQ(ResetTip(), QStringLiteral("Fit to shape"));

    // 2.5 pixels high, shown as 3: the height typed is the image's own.
    Type(1511, QStringLiteral("10"));
    EXPECT_EQ(Text(2131), QStringLiteral("3"));
    Type(2131, QStringLiteral("25"));
    EXPECT_NEAR(FillOf("I").GetScales().y, 1, 1e-12);
    EXPECT_EQ(Text(1511), QStringLiteral("100"));
    EXPECT_EQ(Text(2131), QStringLiteral("25"));
    EXPECT_EQ(Text(2132), QStringLiteral("20"));
}

// Reset fits a clipped image over the shape, and gives a tiled one its natural size, unturned and
// centred on the reference point; either as one step, which Undo takes back.
TEST_F(BitmapFillTransformPanelTest, ResetFitsAClippedImageAndGivesATiledOneItsNaturalSize)
{
    const QString strObjectTip = LoadResString(2684);
    const struct
    {
        bool bTiled;
        double sx, sy; // the fill's axes after Reset
        const char *pszWidth, *pszHeight;
        QString strTip;
    } cases[] = {
        {false, 2000.0 / (20 * 40), 2000.0 / (20 * 25), "100", "100", QStringLiteral("Fit to shape")},
        {true, 1, 1, "40", "25", strObjectTip},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.bTiled ? "tiled" : "clipped");
        const char* pszName = c.bTiled ? "T" : "C";
        CMatrix3 m;
        m.SetComponents(300, -200, 0.5, 1.5, 30, 150);
        Select({AddImageSquare(pszName, c.bTiled, m)});
        SetFillMode(true);
        EXPECT_EQ(ResetTip(), c.strTip);
        m_pPanel->OnReset();
        CMatrix3 expected;
        expected.SetComponents(0, 0, c.sx, c.sy, 0, 90);
        ExpectMatrix(FillOf(pszName), expected);
        EXPECT_EQ(LastStep(), QStringLiteral("Change transform for ") + QString::fromLatin1(pszName));
        EXPECT_EQ(Text(2133), QStringLiteral("0"));
        EXPECT_EQ(Text(2134), QStringLiteral("0"));
        EXPECT_EQ(Text(1508), QStringLiteral("0"));
        EXPECT_EQ(Text(1510), QStringLiteral("0"));
        EXPECT_EQ(Text(2132), QString::fromLatin1(c.pszWidth));
        EXPECT_EQ(Text(2131), QString::fromLatin1(c.pszHeight));
        m_doc.Undo();
        ExpectMatrix(FillOf(pszName), m);
        SetFillMode(false);
    }
}
