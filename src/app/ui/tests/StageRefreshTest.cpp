// What the main window draws and reloads after an edit: a change of one object draws only its area of
// the stage again and reloads each shown panel once; hidden panels stay as they are.
#include <map>

#include <QKeyEvent>

#include <gtest/gtest.h>

#include "AppFixture.h"
#include "GalleryReady.h"
#include "document/CommandIds.h"
#include "document/DocObj.h"
#include "model/DocUpdateScope.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SceneObj.h"
#include "model/timeline/SpriteObj.h"
#include "panels/base/ui/TextPropPage.h"
#include "panels/placement/ui/TintPage.h"
#include "shapes/core/ShapeRecord.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/object/GraphicObj.h"
#include "stage/ui/SelectToolGeometry.h"
#include "stage/ui/ViewWnd.h"

namespace
{

class StageRefreshTest : public BrivoAppTest
{
protected:
    void SetUp() override
    {
        BrivoAppTest::SetUp();
        ASSERT_TRUE(Start());
        ASSERT_NE(Active(), nullptr);
        m_pScene = DynamicDowncast<CSceneObj>(Active()->GetDocObj()->GetFirstSelectedChild());
        ASSERT_NE(m_pScene, nullptr);
        // The window takes its size first: with "Adjust zoom on layout change" the view then fits the
        // stage into it, which would move the boxes placed below.
        Settle();
        // Two small boxes, 20 x 10 pixels, apart in the middle of the window; A is selected.
        const CDoublePoint c =
            Stage()->GetViewMatrix()->InverseTransformPoint(Stage()->GetClientCentreTwips());
        const int x = int(c.x), y = int(c.y);
        m_pA = m_pScene->AddRectangleShape(x - 1200, y - 100, x - 800, y + 100, false, false);
        m_pA->SetNameRaw(QStringLiteral("A"));
        m_pB = m_pScene->AddRectangleShape(x + 800, y - 100, x + 1200, y + 100, false, false);
        m_pB->SetNameRaw(QStringLiteral("B"));
        m_pScene->SelectOnlyChild(m_pA);
        if (!Frame()->GetPanel(ID_VIEW_TINT_PANEL)->isVisible())
        {
            ASSERT_TRUE(Frame()->SendCommand(ID_VIEW_TINT_PANEL));
        }
        ASSERT_FALSE(Frame()->GetPanel(ID_VIEW_GUIDE_PANEL)->isVisible());
        Frame()->RefreshAllPanels(Active());
        Settle();
        m_nRenders = Stage()->GetRenderCount();
        TakeReloadCounts();
    }
    CViewWnd* Stage() { return Frame()->GetViewWnd(); }
    // The queued work runs: the stage paints what was invalidated.
    static void Settle() { bztest::SettleEvents(); }
    void TakeReloadCounts()
    {
        m_aReloads.clear();
        for (CTextPropPage* p : CTextPropPage::GetAllPanels())
        {
            m_aReloads[p] = p->GetReloadCount();
        }
    }
    // Each panel's reloads since the last count: shown panels and hidden ones.
    void ExpectReloads(int nShown)
    {
        int nShownPanels = 0;
        for (CTextPropPage* p : CTextPropPage::GetAllPanels())
        {
            SCOPED_TRACE(p->objectName().toStdString());
            const int n = p->GetReloadCount() - m_aReloads[p];
            if (p->isVisible())
            {
                ++nShownPanels;
                EXPECT_EQ(n, nShown);
            }
            else
            {
                EXPECT_EQ(n, 0) << "a hidden panel is not reloaded";
            }
        }
        EXPECT_GE(nShownPanels, 2);
        TakeReloadCounts();
    }
    // The stage drew the movie once since the last count, into an area that holds what changed and is
    // much smaller than the window.
    void ExpectOnePartialRender(const QRect& rcChanged)
    {
        EXPECT_EQ(Stage()->GetRenderCount() - m_nRenders, 1);
        const QRect rc = Stage()->GetLastRenderArea();
        EXPECT_TRUE(rc.contains(rcChanged))
            << "drawn " << rc.x() << "," << rc.y() << " " << rc.width() << "x" << rc.height();
        const QSize client = Stage()->viewport()->size();
        EXPECT_LT(rc.width() * rc.height() * 4, client.width() * client.height());
        m_nRenders = Stage()->GetRenderCount();
    }
    // A's client pixels now.
    QRect AreaOfA()
    {
        const CDoubleRect rc = m_pA->GetStageBounds(0, false, true);
        const CMatrix3* m = Stage()->GetViewMatrix();
        const CDoublePoint a = m->TransformPoint(rc.GetTopLeft()), b = m->TransformPoint(rc.GetBottomRight());
        return QRect(QPoint(int(a.x / 20), int(a.y / 20)), QPoint(int(b.x / 20), int(b.y / 20)));
    }

    CSceneObj* m_pScene = nullptr;
    CSymbolObj* m_pA = nullptr;
    CSymbolObj* m_pB = nullptr;
    int m_nRenders = 0;
    std::map<CTextPropPage*, int> m_aReloads;
};
} // namespace

TEST_F(StageRefreshTest, AMoveATintAndTheirUndoDrawOnlyTheObjectsArea)
{
    // A move by the arrow key: the area before and after.
    const QRect rcBefore = AreaOfA();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QCoreApplication::sendEvent(Stage()->viewport(), &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
    QCoreApplication::sendEvent(Stage()->viewport(), &release);
    ASSERT_GT(AreaOfA().x(), rcBefore.x()) << "the key moved A";
    Settle();
    ExpectOnePartialRender(rcBefore | AreaOfA());
    ExpectReloads(1);

    // A property of A: its tint, from the Tint panel.
    auto* pTint = dynamic_cast<CColorXformPage*>(Frame()->GetPanel(ID_VIEW_TINT_PANEL));
    ASSERT_NE(pTint, nullptr);
    pTint->OnColorMode(STintValues::COLOR_WHITE);
    ASSERT_EQ(m_pA->GetColorTransform().m_nRedAdd, 255);
    Settle();
    ExpectOnePartialRender(AreaOfA());
    ExpectReloads(1);

    // Undo puts A's colour back: again A's area alone (the object is read back anew).
    ASSERT_TRUE(Frame()->SendCommand(ID_EDIT_UNDO));
    m_pA = AsSymbol(m_pScene->GetChildren().GetHead()) == m_pB ? AsSymbol(m_pScene->GetChildren().GetTail())
                                                               : AsSymbol(m_pScene->GetChildren().GetHead());
    ASSERT_EQ(m_pA->GetName(), QStringLiteral("A"));
    EXPECT_EQ(m_pA->GetColorTransform().m_nRedAdd, 0);
    Settle();
    ExpectOnePartialRender(AreaOfA());
    ExpectReloads(1);
}

// A's transform origin (its round handle) dragged far to the right of A: a move and its undo draw the
// handle's place before and after as well, or the stage kept the handle where the move had put it.
TEST_F(StageRefreshTest, AMoveAndItsUndoDrawTheTransformOriginOutsideTheBounds)
{
    const auto originOfA = [this]
    {
        const CDoublePoint p = Stage()->GetViewMatrix()->TransformPoint(
            m_pA->GetWorldMatrix(false).TransformPoint(m_pA->GetTransformOrigin()));
        return QPoint(int(p.x / 20), int(p.y / 20));
    };
    m_pA->SetTransformAnchor(0);
    m_pA->SetTransformOrigin(m_pA->GetBounds(0, true, false).GetCenter() + CDoublePoint(1600, 0));
    const QPoint before = originOfA();
    ASSERT_FALSE(AreaOfA().adjusted(-12, -12, 12, 12).contains(before));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QCoreApplication::sendEvent(Stage()->viewport(), &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
    QCoreApplication::sendEvent(Stage()->viewport(), &release);
    const QPoint moved = originOfA();
    ASSERT_GT(moved.x(), before.x()) << "the key moved A";
    Settle();
    ExpectOnePartialRender(QRect(before, before) | QRect(moved, moved));

    ASSERT_TRUE(Frame()->SendCommand(ID_EDIT_UNDO));
    m_pA = AsSymbol(m_pScene->GetChildren().GetHead()) == m_pB ? AsSymbol(m_pScene->GetChildren().GetTail())
                                                               : AsSymbol(m_pScene->GetChildren().GetHead());
    ASSERT_EQ(originOfA(), before);
    Settle();
    ExpectOnePartialRender(QRect(before, before) | QRect(moved, moved));
}

// A control point of A's first edge pulled far above A, as a point edit does: the edit and its undo
// draw the control point's place too, where a selected point shows its handle, or the stage kept the
// handle drawn after the undo.
TEST_F(StageRefreshTest, APointEditAndItsUndoDrawTheControlPointsOutsideTheOutline)
{
    auto* pShape = DynamicDowncast<CGraphicObj>(m_pA);
    ASSERT_NE(pShape, nullptr);
    auto* pEdge =
        dynamic_cast<CEdge*>(*std::next(pShape->GetShapeCore().GetFirstLayer()->GetRecords().begin()));
    ASSERT_NE(pEdge, nullptr);
    const CDoublePoint control = pEdge->GetPoint(0) + CDoublePoint(0, -2400);
    {
        CDocUpdateScope scope(Active()->GetDocObj());
        m_pA->AnnounceChange(QStringLiteral("Drag edge for A"), false, 4);
        pEdge->MakeCubic();
        pEdge->SetPoint(1, control);
        pShape->MarkBoundsStale();
    }
    const CDoublePoint w =
        Stage()->GetViewMatrix()->TransformPoint(
            m_pA->GetWorldMatrix(false).TransformPoint(selecttool::RecordToOwn(*pShape, control))) /
        20;
    const QPoint handle(int(w.x), int(w.y));
    ASSERT_FALSE(AreaOfA().adjusted(-12, -12, 12, 12).contains(handle));
    Settle();
    ExpectOnePartialRender(QRect(handle, handle));

    ASSERT_TRUE(Frame()->SendCommand(ID_EDIT_UNDO));
    Settle();
    ExpectOnePartialRender(QRect(handle, handle));
}

TEST_F(StageRefreshTest, ABatchOfEditsRefreshesOnceAtItsEnd)
{
    {
        CDocUpdateScope outer(Active()->GetDocObj());
        for (int i = 0; i < 5; ++i)
        {
            CDocUpdateScope inner(Active()->GetDocObj());
            m_pA->AnnounceChange(QStringLiteral("Move"), false, 2);
            CMatrix3 m = m_pA->GetMatrix();
            m.Translate(CDoublePoint(20, 0));
            m_pA->SetMatrix(m);
            Active()->GetDocObj()->OnModified();
        }
        ExpectReloads(0);
    }
    Settle();
    ExpectReloads(1);
    ExpectOnePartialRender(AreaOfA());

    // A change of the whole movie (its background) draws the whole stage.
    {
        CDocUpdateScope scope(Active()->GetDocObj());
        Active()->GetDocObj()->AnnounceChange(QStringLiteral("Background"), false, 0);
        Active()->GetDocObj()->EditSettings().m_clrBackground = CColor(0, 128, 0, 255);
        Active()->GetDocObj()->OnModified();
    }
    Settle();
    ExpectReloads(1);
    EXPECT_EQ(Stage()->GetRenderCount() - m_nRenders, 1);
    EXPECT_EQ(Stage()->GetLastRenderArea(), QRect(QPoint(0, 0), Stage()->viewport()->size()));
}

// Another tool draws the whole stage again: what the old one drew over the movie (the motion-path tool's
// tangent handle, its paths) does not stay behind.
TEST_F(StageRefreshTest, AToolChangeDrawsTheWholeStage)
{
    for (const int nTool : {33062, 33070})
    {
        SCOPED_TRACE(nTool);
        ASSERT_TRUE(Frame()->SendCommand(nTool));
        Settle();
        EXPECT_EQ(Stage()->GetRenderCount() - m_nRenders, 1);
        EXPECT_EQ(Stage()->GetLastRenderArea(), QRect(QPoint(0, 0), Stage()->viewport()->size()));
        m_nRenders = Stage()->GetRenderCount();
    }
}

// A movie clip opened in the layout shows its content in its own coordinates. Closed while it stays
// selected (Up from its timeline's row 0), the clip changes both the picture and its coordinates: the
// whole stage is drawn again, or the content stayed behind where the open clip had drawn it.
TEST_F(StageRefreshTest, ClosingAnOpenMovieClipDrawsTheWholeStage)
{
    auto* pClip = new CSpriteObj(m_pScene, 0);
    m_pScene->AddChildTail(pClip);
    pClip->AddRectangleShape(4000, 3000, 6000, 4000, false, false);
    pClip->SetExpanded(false, false);
    {
        CDocUpdateScope scope(Active()->GetDocObj());
        m_pScene->SelectOnlyChild(pClip);
        pClip->OpenForEditing();
    }
    ASSERT_EQ(Active()->GetDocObj()->GetOpenTimelineContainer(), pClip);
    Settle();
    m_nRenders = Stage()->GetRenderCount();

    {
        CDocUpdateScope scope(Active()->GetDocObj());
        pClip->SetExpanded(false, false);
        m_pScene->SelectOnlyChild(pClip);
    }
    ASSERT_EQ(Active()->GetDocObj()->GetOpenTimelineContainer(), m_pScene);
    Settle();
    EXPECT_EQ(Stage()->GetRenderCount() - m_nRenders, 1);
    EXPECT_EQ(Stage()->GetLastRenderArea(), QRect(QPoint(0, 0), Stage()->viewport()->size()));
}
