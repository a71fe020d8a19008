// The Effect panel inside the real main window: it follows effects picked on the timeline, whether it
// is hidden at the time (closed, or a tab behind another panel) and shown afterwards, or showing.
#include <QApplication>
#include <QDockWidget>
#include <QLineEdit>

#include <gtest/gtest.h>

#include "SyntheticMouse.h"
#include "app/ui/tests/AppFixture.h"
#include "effects_ui/ui/EffectSheetDlg.h"
#include "effects_ui/ui/EffectTransformPages.h"
#include "model/EffectObj.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SceneObj.h"
#include "panels/timeline/ui/TimelineCtrl.h"
#include "panels/timeline/ui/TimelinePage.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/sheets/XPropertySheet.h"

namespace
{
constexpr int kTimelinePanel = 33377;
constexpr int kEffectPanel = 33269;
constexpr int kOutlinePanel = 33375;
constexpr int kMoveEffect = 35045;
constexpr int kEndXValue = 2127;

class EffectPanelInWindow : public BrivoAppTest
{
protected:
    void SetUp() override
    {
        BrivoAppTest::SetUp();
        ASSERT_TRUE(Start());
        CDocObj* pDoc = Active()->GetDocObj();
        m_pScene = DynamicDowncast<CSceneObj>(pDoc->GetFirstSelectedChild());
        ASSERT_NE(m_pScene, nullptr);
        m_pB = AddMovingRectangle(QStringLiteral("B"), 200, 0, 150);
        m_pA = AddMovingRectangle(QStringLiteral("A"), 40, 12, 320);
        m_pScene->DeselectAll(false);
        pDoc->UpdatePanels();
        auto* pTimeline = dynamic_cast<CTimelinePage*>(Frame()->GetPanel(kTimelinePanel));
        ASSERT_NE(pTimeline, nullptr);
        Frame()->ShowPanel(kTimelinePanel);
        m_pTimeline = pTimeline->GetTimelineCtrl();
        ASSERT_NE(m_pTimeline, nullptr);
        m_pTimeline->OnContainerChanged();
        m_pPanel = dynamic_cast<CEffectSheetDlg*>(Frame()->GetPanel(kEffectPanel));
        ASSERT_NE(m_pPanel, nullptr);
    }

    // A rectangle with a Move effect over frames nStart..nStart+9 that ends at x = nEndX.
    CSymbolObj* AddMovingRectangle(const QString& strName, int x, int nStart, int nEndX)
    {
        CSymbolObj* p = m_pScene->AddRectangleShape(x * 20, 2000, (x + 50) * 20, 3000, false, false);
        p->SetNameRaw(strName);
        CEffectObj* e = CreateEffectForCommand(kMoveEffect, &p->GetEffectList());
        e->SetStartFrame(nStart);
        e->SetFrameCount(10);
        e->EndState().m_nPositionMode = SEffectState::MODE_ABSOLUTE_X;
        e->EndState().m_ptPosition.x = nEndX;
        p->AddEffect(e);
        return p;
    }

    CEffectObj* MoveOf(CSymbolObj* p)
    {
        return p->GetEffectAt(p->GetEffectList().GetChildren().GetHeadPosition());
    }

    // A left click on the middle of the object's effect bar, as the user picks it.
    void PickEffectBar(CSymbolObj* p)
    {
        int nRow = -1;
        for (int r = 1; r <= m_pTimeline->GetChildCount(); ++r)
        {
            if (m_pTimeline->GetRowObject(r) == p)
            {
                nRow = r;
            }
        }
        ASSERT_GT(nRow, 0);
        const int nFrame = MoveOf(p)->GetStartFrame() + 4;
        const QPoint cell((m_pTimeline->XFromFrame(nFrame) + m_pTimeline->XFromFrame(nFrame + 1)) / 2,
                          (m_pTimeline->YFromRow(nRow) + m_pTimeline->YFromRow(nRow + 1)) / 2);
        bztest::SendMouse(m_pTimeline->viewport(), QEvent::MouseButtonPress, cell, Qt::LeftButton,
                          Qt::LeftButton);
        bztest::SendMouse(m_pTimeline->viewport(), QEvent::MouseButtonRelease, cell, Qt::LeftButton,
                          Qt::NoButton);
        QCoreApplication::processEvents();
        ASSERT_EQ(p->GetFirstSelectedEffect(), MoveOf(p)) << "the click picked no effect";
    }

    // What the panel's Motion page shows as the end x; empty without that page.
    QString ShownEndX()
    {
        auto* pMotion = dynamic_cast<CEffectTransformEndPage*>(
            m_pPanel->GetSheet()->FindPage(typeid(CEffectTransformEndPage)));
        auto* pEdit = pMotion ? qobject_cast<QLineEdit*>(FindControl(pMotion, kEndXValue)) : nullptr;
        return pEdit ? pEdit->text() : QString();
    }

    CSceneObj* m_pScene = nullptr;
    CSymbolObj* m_pA = nullptr;
    CSymbolObj* m_pB = nullptr;
    CTimelineCtrl* m_pTimeline = nullptr;
    CEffectSheetDlg* m_pPanel = nullptr;
};
} // namespace

TEST_F(EffectPanelInWindow, ShownAfterATimelinePickItShowsThePickedEffect)
{
    enum EHidden
    {
        CLOSED,
        TAB_BEHIND_ANOTHER
    };
    for (const EHidden hidden : {CLOSED, TAB_BEHIND_ANOTHER})
    {
        SCOPED_TRACE(hidden == CLOSED ? "closed" : "a tab behind another panel");
        m_pScene->DeselectAll(false);
        Frame()->ShowPanel(kEffectPanel);
        QCoreApplication::processEvents();
        if (hidden == CLOSED)
        {
            m_pPanel->hide();
        }
        else
        {
            QDockWidget* pOutline = Frame()->GetPanel(kOutlinePanel);
            ASSERT_TRUE(Frame()->tabifiedDockWidgets(pOutline).contains(m_pPanel));
            Frame()->ShowPanel(kOutlinePanel);
        }
        QCoreApplication::processEvents();
        ASSERT_TRUE(m_pPanel->visibleRegion().isEmpty()) << "the panel still shows";
        ASSERT_NO_FATAL_FAILURE(PickEffectBar(hidden == CLOSED ? m_pA : m_pB));
        CSymbolObj* pPicked = hidden == CLOSED ? m_pA : m_pB;

        Frame()->ShowPanel(kEffectPanel);
        QCoreApplication::processEvents();
        EXPECT_EQ(m_pPanel->GetShownEffect(), MoveOf(pPicked));
        EXPECT_EQ(ShownEndX().toDouble(), MoveOf(pPicked)->GetEndState().m_ptPosition.x);

        // Showing, it follows the next pick at once.
        CSymbolObj* pOther = pPicked == m_pA ? m_pB : m_pA;
        ASSERT_NO_FATAL_FAILURE(PickEffectBar(pOther));
        EXPECT_EQ(m_pPanel->GetShownEffect(), MoveOf(pOther));
        EXPECT_EQ(ShownEndX().toDouble(), MoveOf(pOther)->GetEndState().m_ptPosition.x);
    }
}
