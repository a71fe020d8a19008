// The Tools panel in the real main window: its buttons choose the frame's tools, the option pane
// follows the tool, the zoom button shows the stage's zoom and the title follows the edited timeline.
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "AppFixture.h"
#include "foundation/DrawingToolsMode.h"
#include "panels/tools/ui/LayoutPage.h"
#include "stage/ui/PencilTool.h"
#include "stage/ui/ShapeTool.h"
#include "stage/ui/ToolOptionPanes.h"
#include "stage/ui/ViewWnd.h"
#include "ui/framework/dialogs/ControlId.h"

namespace
{
constexpr int kToolsPanel = 33372;
constexpr int kPencil = 33205;
constexpr int kRectangle = 33206;
constexpr int kSelect = 33070;

class ToolsPanelTest : public BrivoAppTest
{
protected:
    void SetUp() override
    {
        BrivoAppTest::SetUp();
        ASSERT_TRUE(Start());
        Frame()->ShowPanel(kToolsPanel);
        QCoreApplication::processEvents();
        m_pPanel = dynamic_cast<CLayoutPage*>(Frame()->GetPanel(kToolsPanel));
        ASSERT_NE(m_pPanel, nullptr);
        m_pPanel->UpdateFromSelection();
    }
    void Click(int nId) { QTest::mouseClick(m_pPanel->GetButton(nId), Qt::LeftButton); }

    CLayoutPage* m_pPanel = nullptr;
};
} // namespace

// A click asks the frame for the tool; the buttons show the current tool; each button's tooltip names
// its tool and key.
TEST_F(ToolsPanelTest, ButtonsChooseTheFramesTool)
{
    EXPECT_EQ(m_pPanel->GetButton(kPencil)->toolTip(), QStringLiteral("Pencil Tool (N)"));
    EXPECT_EQ(m_pPanel->GetButton(33203)->toolTip(), QStringLiteral("Knife Tool (K)"));
    EXPECT_TRUE(m_pPanel->GetButton(kSelect)->isChecked());
    Click(kRectangle);
    EXPECT_NE(dynamic_cast<CRectTool*>(Frame()->GetCurrentTool()), nullptr);
    EXPECT_TRUE(m_pPanel->GetButton(kRectangle)->isChecked());
    EXPECT_FALSE(m_pPanel->GetButton(kSelect)->isChecked());
    // A click on the current tool's button leaves it checked.
    Click(kRectangle);
    EXPECT_TRUE(m_pPanel->GetButton(kRectangle)->isChecked());
}

// The tool stays after drawing unless the drawing tools mode is on; a double click keeps it regardless.
TEST_F(ToolsPanelTest, KeepToolFollowsTheModeAndDoubleClicks)
{
    SetDrawingToolsMode(true);
    Click(kRectangle);
    EXPECT_FALSE(Frame()->IsKeepTool());
    QTest::mouseDClick(m_pPanel->GetButton(kRectangle), Qt::LeftButton);
    EXPECT_TRUE(Frame()->IsKeepTool());
    SetDrawingToolsMode(false);
    Click(kRectangle);
    EXPECT_TRUE(Frame()->IsKeepTool());
}

// The pencil shows its pane under "Options"; the rectangle tool has none.
TEST_F(ToolsPanelTest, OptionPaneFollowsTheTool)
{
    EXPECT_EQ(m_pPanel->GetCurrentPage(), nullptr);
    Click(kPencil);
    auto* pPane = dynamic_cast<CToolPencilDlg*>(m_pPanel->GetCurrentPage());
    ASSERT_NE(pPane, nullptr);
    EXPECT_FALSE(m_pPanel->GetOptionsCaption()->isHidden());
    auto* pEdit = qobject_cast<QLineEdit*>(FindControl(pPane, 3333));
    ASSERT_NE(pEdit, nullptr);
    EXPECT_EQ(pEdit->text(), QStringLiteral("50"));
    // An edit of the pane reaches the document; the same value again writes nothing.
    CDocObj* pDoc = Active()->GetDocObj();
    pEdit->selectAll();
    QTest::keyClicks(pEdit, QStringLiteral("20"));
    QTest::keyClick(pEdit, Qt::Key_Return);
    EXPECT_EQ(pDoc->GetSettings().m_nPencilSmoothing, 20);
    pDoc->SetModified(false);
    EXPECT_FALSE(pPane->Apply(false));
    EXPECT_FALSE(pDoc->IsModified());

    Click(kRectangle);
    EXPECT_EQ(m_pPanel->GetCurrentPage(), nullptr);
    EXPECT_TRUE(m_pPanel->GetOptionsCaption()->isHidden());
}

// The zoom as the zoom button shows it and the menu entry it selects.
TEST_F(ToolsPanelTest, ZoomDisplay)
{
    const struct
    {
        double dZoom;
        const char* pszText;
        int nCommand;
    } aCases[] = {{1.0 / 3, "33%", 33420},
                  {1.2, "120%", 0},
                  {1.5, "150%", 33416},
                  {120, "12000", 0},
                  {1500, "------%", 0}};
    for (const auto& c : aCases)
    {
        EXPECT_EQ(CLayoutPage::ZoomText(c.dZoom), QLatin1String(c.pszText)) << c.dZoom;
        EXPECT_EQ(CLayoutPage::ZoomCommandOf(c.dZoom), c.nCommand) << c.dZoom;
    }
    Frame()->GetViewWnd()->ZoomAroundCentre(2.0);
    m_pPanel->UpdateFromSelection();
    auto* pZoom = qobject_cast<QToolButton*>(FindControl(m_pPanel->GetDialog(), 1936));
    ASSERT_NE(pZoom, nullptr);
    EXPECT_EQ(pZoom->text(), QStringLiteral("200%"));
    EXPECT_EQ(m_pPanel->GetSelectedZoomCommand(), 33417);
}

// The title is "Layout: " and the edited scene's name.
TEST_F(ToolsPanelTest, TitleFollowsTheTimeline)
{
    CBrivoObj* pScene = Active()->GetDocObj()->GetActiveTimelineContainer();
    ASSERT_NE(pScene, nullptr);
    EXPECT_EQ(m_pPanel->windowTitle(), QStringLiteral("Layout: ") + pScene->GetName());
}
