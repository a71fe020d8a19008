// The shape page: outline and fill of the selected shapes, one undo step named after the change.
#include "panels/object/ui/ShapePage.h"

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "panels/base/ui/tests/PanelTestSupport.h"
#include "panels/object/ui/ObjectPage.h"
#include "shapes/LineStyle.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/fills/FillSolid.h"
#include "shapes/fills/FillStyleArray.h"
#include "shapes/object/GraphicObj.h"
#include "swf/model/RGBA.h"
#include "ui/framework/colour/ColorButton.h"
#include "ui/framework/dialogs/ControlId.h"

using namespace bztest_panels;

namespace
{
struct SShapePanel
{
    SPanelMovie movie;
    CObjectPage panel;
    CGraphicObj* a = nullptr;
    CGraphicObj* b = nullptr;
    SShapePanel()
    {
        a = DynamicDowncast<CGraphicObj>(movie.AddRectangle(QStringLiteral("a")));
        b = DynamicDowncast<CGraphicObj>(movie.AddRectangle(QStringLiteral("b"), 600, 0, 1000, 400));
        panel.InitPanel();
        panel.setFloating(true);
        panel.resize(300, 400);
        panel.show();
    }
    CShapePage* Page() const { return dynamic_cast<CShapePage*>(panel.GetCurrentPage()); }
    template <class T>
    T* Control(int nId) const
    {
        return Page() ? dynamic_cast<T*>(FindControl(Page(), nId)) : nullptr;
    }
    static CColor FillColorOf(const CGraphicObj* p)
    {
        const auto* pFill = dynamic_cast<const CFillSolid*>(p->GetLayerAt(0)->GetFills().GetAt(0));
        return pFill ? pFill->GetColor() : CColor();
    }
    static int LineWidthOf(const CGraphicObj* p)
    {
        const CLineStyle* pLine = p->GetLayerAt(0)->GetLines().GetAt(0);
        return pLine ? pLine->m_nWidth : -1;
    }
};
} // namespace

TEST(CShapePage, ShowsTheSelectedShapesOutlineAndFill)
{
    SShapePanel f;
    ASSERT_NE(f.a, nullptr);
    f.movie.Select({f.b});
    f.movie.Select({f.a});
    ASSERT_NE(f.Page(), nullptr);
    EXPECT_EQ(f.Page()->GetNameEdit()->text(), QStringLiteral("a"));
    auto* pFill = f.Control<XColorButton>(IDC_SHAPE_FILL_COLOR);
    ASSERT_NE(pFill, nullptr);
    EXPECT_EQ(pFill->GetColor(), SShapePanel::FillColorOf(f.a));
    auto* pWidth = f.Control<QDoubleSpinBox>(IDC_SHAPE_LINE_WIDTH);
    ASSERT_NE(pWidth, nullptr);
    EXPECT_DOUBLE_EQ(pWidth->value(), SShapePanel::LineWidthOf(f.a) / 20.0);
}

TEST(CShapePage, AFillColourGoesToEverySelectedShapeUnderOneStep)
{
    struct SCase
    {
        bool bBoth;
        const char* pszStep;
    };
    for (const SCase& c : {SCase{false, "Change fill color for a"}, SCase{true, "Change fill color within "}})
    {
        SCOPED_TRACE(c.pszStep);
        SShapePanel f;
        f.movie.Select({f.b});
        if (c.bBoth)
        {
            f.movie.Select({f.b, f.a});
        }
        else
        {
            f.movie.Select({f.a});
        }
        ASSERT_NE(f.Page(), nullptr);
        const CColor before = SShapePanel::FillColorOf(f.b);
        const int nSteps = f.movie.UndoCount();
        const CColor red(255, 0, 0, 255);
        f.Control<XColorButton>(IDC_SHAPE_FILL_COLOR)->SetColor(red);
        f.Page()->SendApplyMessage();
        EXPECT_EQ(SShapePanel::FillColorOf(f.a), red);
        EXPECT_EQ(SShapePanel::FillColorOf(f.b), c.bBoth ? red : before);
        EXPECT_EQ(f.movie.UndoCount(), nSteps + 1);
        const QString strStep =
            QLatin1String(c.pszStep) + (c.bBoth ? f.movie.pScene->GetInstanceName() : QString());
        EXPECT_EQ(f.movie.UndoText(), strStep);
        // Undo gives the colour back.
        f.movie.app.Undo();
        f.movie.Select({});
        CGraphicObj* pRestored =
            DynamicDowncast<CGraphicObj>(f.movie.pScene->FindChildByInstanceName(QStringLiteral("a")));
        if (pRestored)
        {
            EXPECT_NE(SShapePanel::FillColorOf(pRestored), red);
        }
    }
}

TEST(CShapePage, ALineWidthTypedAndEnteredChangesTheOutline)
{
    SShapePanel f;
    f.movie.Select({f.b});
    f.movie.Select({f.a});
    auto* pWidth = f.Control<QDoubleSpinBox>(IDC_SHAPE_LINE_WIDTH);
    ASSERT_NE(pWidth, nullptr);
    if (!pWidth->isEnabled())
    {
        GTEST_SKIP() << "the rectangle has no outline";
    }
    pWidth->setValue(4.5);
    QTest::keyClick(pWidth, Qt::Key_Return);
    EXPECT_EQ(SShapePanel::LineWidthOf(f.a), 90);
    EXPECT_EQ(f.movie.UndoText(), QStringLiteral("Change line widths for a"));
}

TEST(CShapePage, UnchangedValuesRecordNoStepAndLockedShapesKeepTheirFill)
{
    SShapePanel f;
    f.movie.Select({f.b});
    f.movie.Select({f.a});
    ASSERT_NE(f.Page(), nullptr);
    const int nSteps = f.movie.UndoCount();
    f.Page()->SendApplyMessage();
    EXPECT_EQ(f.movie.UndoCount(), nSteps);
    // A locked shape among the selection keeps its fill; the other changes.
    f.b->SetReadonlyProperties(true);
    f.movie.Select({f.b, f.a});
    const CColor before = SShapePanel::FillColorOf(f.b);
    f.Control<XColorButton>(IDC_SHAPE_FILL_COLOR)->SetColor(CColor(0, 0, 255, 255));
    f.Page()->SendApplyMessage();
    EXPECT_EQ(SShapePanel::FillColorOf(f.b), before);
    EXPECT_EQ(SShapePanel::FillColorOf(f.a), CColor(0, 0, 255, 255));
}

TEST(CShapePage, LineStylesAreKnownByTheirDashLists)
{
    struct SCase
    {
        std::vector<uint32_t> aDashes;
        int nIndex;
    };
    const SCase aCases[] = {
        {{}, 1},     {{18, 6}, 2},   {{9, 3}, 3}, {{3, 3}, 4}, {{9, 6, 3, 6}, 5}, {{9, 3, 3, 3, 3, 3}, 6},
        {{1, 1}, 7}, {{9, 3, 3}, 8},
    };
    for (const SCase& c : aCases)
    {
        EXPECT_EQ(CShapePage::LineStyleIndexOf(c.aDashes), c.nIndex);
        if (c.nIndex < 8)
        {
            EXPECT_EQ(CShapePage::DashesOfLineStyle(c.nIndex), c.aDashes);
        }
    }
}
