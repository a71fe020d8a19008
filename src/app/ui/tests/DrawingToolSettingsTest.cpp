// The style of the next drawn shape, chosen in the Properties panel in the real main window: picking a
// drawing tool brings up the shape page for the tool's settings, its changes go to those settings only,
// and the shape the tool draws next takes them.
#include <cmath>

#include <QDoubleSpinBox>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include "AppFixture.h"
#include "SyntheticMouse.h"
#include "document/DocObj.h"
#include "document/undo/StateList.h"
#include "model/DocUpdateScope.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SceneObj.h"
#include "model/timeline/SpriteObj.h"
#include "panels/object/ui/ObjectPage.h"
#include "panels/object/ui/ShapePage.h"
#include "panels/object/ui/SymbolKindPages.h"
#include "shapes/LineStyle.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/fills/FillSolid.h"
#include "shapes/fills/FillStyleArray.h"
#include "shapes/object/GraphicObj.h"
#include "stage/ui/ViewWnd.h"
#include "ui/framework/colour/ColorButton.h"
#include "ui/framework/dialogs/ControlId.h"

namespace
{
// The tools' commands and the Properties panel's.
enum : int
{
    kRectangleTool = 33206,
    kEllipseTool = 33196,
    kSelectionTool = 33070,
    kObjectPanel = 33374,
    kCloseSymbolEditorButton = 33587,
};

class DrawingToolSettingsTest : public BrivoAppTest
{
protected:
    CSceneObj* Scene() { return DynamicDowncast<CSceneObj>(Active()->GetDocObj()->GetFirstSelectedChild()); }
    CShapePage* ShapePage()
    {
        auto* pPanel = dynamic_cast<CObjectPage*>(Frame()->GetPanel(kObjectPanel));
        return pPanel ? dynamic_cast<CShapePage*>(pPanel->GetCurrentPage()) : nullptr;
    }
    // Draws with the current tool from one movie point to another.
    void Drag(int x1, int y1, int x2, int y2)
    {
        CViewWnd* pView = Frame()->GetViewWnd();
        const auto px = [pView](int x, int y)
        {
            const CDoublePoint q = pView->GetViewMatrix()->TransformPoint(CDoublePoint(x * 20, y * 20));
            return QPoint(int(std::lround(q.x / 20)), int(std::lround(q.y / 20)));
        };
        bztest::DragOn(pView->viewport(), px(x1, y1), px(x2, y2));
    }
    static const CLineStyle* LineOf(const CGraphicObj* p) { return p->GetLayerAt(0)->GetLines().GetAt(0); }
    static const CFillSolid* FillOf(const CGraphicObj* p)
    {
        return dynamic_cast<const CFillSolid*>(p->GetLayerAt(0)->GetFills().GetAt(0));
    }
};
} // namespace

// With only the scene selected, each drawing tool shows the page of its settings; a width and a fill
// colour set there leave the scene as it was, record no step, and the next rectangle has them.
TEST_F(DrawingToolSettingsTest, TheShapePageSetsTheStyleOfTheNextShape)
{
    ASSERT_TRUE(Start());
    ASSERT_NE(Scene(), nullptr);
    const QString strScene = Scene()->GetName();
    auto* pPanel = dynamic_cast<CObjectPage*>(Frame()->GetPanel(kObjectPanel));
    ASSERT_NE(pPanel, nullptr);
    for (const int nTool : {kEllipseTool, kRectangleTool})
    {
        SCOPED_TRACE(nTool);
        // The selection tool with the scene selected: the panel shows the scene.
        ASSERT_TRUE(Frame()->SendCommand(kSelectionTool));
        pPanel->UpdateFromSelection();
        ASSERT_EQ(ShapePage(), nullptr);
        ASSERT_TRUE(Frame()->SendCommand(nTool));
        QCoreApplication::processEvents();
        ASSERT_NE(ShapePage(), nullptr) << "the Properties panel shows no shape page for the tool";
        EXPECT_TRUE(Frame()->GetPanel(kObjectPanel)->isVisible());
    }
    CShapePage* pPage = ShapePage();
    const int nSteps = Active()->GetUndoStore()->GetCount();
    auto* pWidth = dynamic_cast<QDoubleSpinBox*>(FindControl(pPage, IDC_SHAPE_LINE_WIDTH));
    ASSERT_NE(pWidth, nullptr);
    ASSERT_TRUE(pWidth->isEnabled());
    pWidth->setValue(3);
    QTest::keyClick(pWidth, Qt::Key_Return);
    const CColor green(0, 160, 0, 255);
    auto* pColour = dynamic_cast<XColorButton*>(FindControl(ShapePage(), IDC_SHAPE_FILL_COLOR));
    ASSERT_NE(pColour, nullptr);
    pColour->SetColor(green);
    ShapePage()->SendApplyMessage();
    QCoreApplication::processEvents();

    EXPECT_EQ(Scene()->GetName(), strScene);
    EXPECT_EQ(Scene()->GetChildren().GetCount(), 0);
    EXPECT_EQ(Active()->GetUndoStore()->GetCount(), nSteps);
    CGraphicObj* pSettings = Active()->GetDocObj()->GetDrawingToolSettings();
    ASSERT_NE(LineOf(pSettings), nullptr);
    EXPECT_EQ(LineOf(pSettings)->m_nWidth, 60);
    ASSERT_NE(FillOf(pSettings), nullptr);
    EXPECT_EQ(FillOf(pSettings)->GetColor(), green);
    // The page, loaded again, shows what the settings now hold.
    ASSERT_NE(ShapePage(), nullptr);
    pWidth = dynamic_cast<QDoubleSpinBox*>(FindControl(ShapePage(), IDC_SHAPE_LINE_WIDTH));
    EXPECT_DOUBLE_EQ(pWidth->value(), 3.0);

    Frame()->GetViewWnd()->setFocus();
    Drag(40, 40, 140, 100);
    ASSERT_EQ(Scene()->GetChildren().GetCount(), 1);
    auto* pShape = DynamicDowncast<CGraphicObj>(AsSymbol(Scene()->GetChildren().GetHead()));
    ASSERT_NE(pShape, nullptr);
    ASSERT_NE(LineOf(pShape), nullptr);
    EXPECT_EQ(LineOf(pShape)->m_nWidth, 60);
    ASSERT_NE(FillOf(pShape), nullptr);
    EXPECT_EQ(FillOf(pShape)->GetColor(), green);
}

// A drawing tool picked in the symbol editor, then the selection tool, then the editor closed: the panel
// shows the movie clip that is selected again, never the settings page of the drawing tool.
TEST_F(DrawingToolSettingsTest, ClosingTheSymbolEditorShowsTheSelectedClipNotTheLastDrawingTool)
{
    ASSERT_TRUE(Start());
    CDocObj* pDoc = Active()->GetDocObj();
    auto* pPanel = dynamic_cast<CObjectPage*>(Frame()->GetPanel(kObjectPanel));
    ASSERT_NE(pPanel, nullptr);
    CSceneObj* pScene = Scene();
    auto* pClip = new CSpriteObj(pScene, 0);
    pScene->AddChildTail(pClip);
    pClip->AddRectangleShape(0, 0, 400, 400, false, false);
    {
        CDocUpdateScope scope(pDoc);
        pScene->SelectOnlyChild(pClip);
        pDoc->StartDirectEditing(pClip);
    }
    ASSERT_TRUE(pDoc->IsDirectEditing());
    ASSERT_TRUE(Frame()->SendCommand(kEllipseTool));
    QCoreApplication::processEvents();
    ASSERT_NE(ShapePage(), nullptr) << "the ellipse tool shows its settings";
    const auto toolCaption = [pPanel]
    {
        auto* pPage = dynamic_cast<CSymbolPage*>(pPanel->GetCurrentPage());
        return pPage && pPage->GetToolCaption()->isVisibleTo(pPage) ? pPage->GetToolCaption()->text()
                                                                    : QString();
    };
    ASSERT_EQ(toolCaption(), QStringLiteral("Ellipse Tool"));
    ASSERT_TRUE(Frame()->SendCommand(kSelectionTool));
    QCoreApplication::processEvents();
    EXPECT_EQ(toolCaption(), QString()) << "the selection tool has no settings of its own";
    ASSERT_TRUE(Frame()->SendCommand(kCloseSymbolEditorButton));
    QCoreApplication::processEvents();
    ASSERT_FALSE(pDoc->IsDirectEditing());
    ASSERT_NE(pDoc->GetCurrentSymbol(), nullptr);
    EXPECT_NE(DynamicDowncast<CSpriteObj>(pDoc->GetCurrentSymbol()), nullptr);
    EXPECT_EQ(ShapePage(), nullptr);
    EXPECT_NE(dynamic_cast<CSpritePage*>(pPanel->GetCurrentPage()), nullptr) << "the panel shows the clip";
    EXPECT_EQ(toolCaption(), QString());
}
