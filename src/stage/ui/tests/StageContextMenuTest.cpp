// The stage window's context menu: a right click selects as a left click does, unless the object is
// already selected, and asks the frame for the menu of what is selected.
#include <QContextMenuEvent>
#include <QCoreApplication>

#include "StageToolsFixture.h"
#include "stage/ui/ViewTool.h"

namespace
{
constexpr int kStageMenu = 9095;

class StageContextMenuTest : public StageToolsTest
{
public:
    void RightClick(const QPoint& pt)
    {
        m_host.m_nMenuId = 0;
        QContextMenuEvent e(QContextMenuEvent::Mouse, pt, m_pView->viewport()->mapToGlobal(pt));
        QCoreApplication::sendEvent(m_pView->viewport(), &e);
    }
    bool IsSelected(const char* psz) { return m_pScene->IsChildSelected(Find(QString::fromLatin1(psz))); }
};
} // namespace

TEST_F(StageContextMenuTest, AnUnselectedObjectIsSelectedAndGivesItsOwnMenu)
{
    Click(Px(120, 120)); // A
    ASSERT_TRUE(IsSelected("A"));
    RightClick(Px(270, 150)); // B
    EXPECT_TRUE(IsSelected("B"));
    EXPECT_FALSE(IsSelected("A"));
    EXPECT_EQ(m_host.m_nMenuId, Find("B")->GetContextMenuId());
    EXPECT_EQ(m_host.m_ptMenu, Px(270, 150));
}

TEST_F(StageContextMenuTest, ASelectedObjectKeepsTheWholeSelection)
{
    Click(Px(120, 120));
    Click(Px(270, 150), Qt::ShiftModifier);
    ASSERT_TRUE(IsSelected("A") && IsSelected("B"));
    RightClick(Px(270, 150));
    EXPECT_TRUE(IsSelected("A"));
    EXPECT_TRUE(IsSelected("B"));
    EXPECT_NE(m_host.m_nMenuId, 0);
}

TEST_F(StageContextMenuTest, EmptyStageGivesTheStageMenuAndAToolWithoutSelectionGivesNone)
{
    Click(Px(120, 120));
    RightClick(Px(50, 250));
    EXPECT_EQ(m_host.m_nMenuId, kStageMenu);
    EXPECT_TRUE(IsSelected("A")); // nothing was clicked away

    CViewTool pan;
    m_host.m_pTool = &pan;
    RightClick(Px(270, 150));
    EXPECT_EQ(m_host.m_nMenuId, 0);
    m_host.m_pTool = &m_select;
}
