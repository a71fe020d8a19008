// A drawing session on the stage window: shapes drawn with the drawing tools over the grid, the
// rulers and guides, the selection's handles on a turned object, a motion path with its tangent
// handles, an auto shape's band while it is dragged and a text edited in place. With BZ_STAGE_SHOTS
// naming a folder, each step is saved there as stage12-*.png (run under Xvfb for the series).
#include <QImage>
#include <QPainter>

#include "StageToolsFixture.h"
#include "model/EffectObj.h"
#include "model/symbol/SymbolLists.h"
#include "stage/ui/AutoShapeDlg.h"
#include "stage/ui/AutoShapeTool.h"
#include "stage/ui/KeyframeTool.h"
#include "stage/ui/PencilTool.h"
#include "stage/ui/ShapeTool.h"
#include "stage/ui/TextTool.h"
#include "stage/ui/ToolCursors.h"
#include "text/TextObj.h"

TEST_F(StageToolsTest, DrawingSessionSeries)
{
    CMovieSettings& s = m_pDocObj->EditSettings();
    s.m_clrBackground = CColor(255, 255, 255, 255);
    s.m_bShowGrid = true;
    s.m_gridSpacing = CDoublePoint(20, 20);
    m_pView->SetShowRulers(true, false);

    CEllipseTool ellipse;
    CLineTool line;
    CPencilTool pencil;
    UseTool(&ellipse);
    Drag(Px(20, 20), Px(80, 70));
    UseTool(&line);
    Drag(Px(20, 250), Px(180, 280));
    UseTool(&pencil);
    Zigzag(300, 230);
    EXPECT_EQ(m_pScene->GetChildren().GetCount(), 5);
    Shot(QStringLiteral("stage12-1-shapes-grid-rulers"));

    // Guides from both rulers' directions, and A turned a quarter of the way about its centre.
    m_pDocObj->AddGuide(true, 220 * 20.0, false, true);
    m_pDocObj->AddGuide(false, 210 * 20.0, false, true);
    UseTool(&m_select);
    Click(Px(150, 130));
    Send(QEvent::MouseButtonPress, Px(208, 92), Qt::LeftButton, Qt::NoModifier);
    for (int i = 1; i <= 8; ++i)
    {
        Send(QEvent::MouseMove, Px(208 - 2 * i, 92 + 8 * i), Qt::LeftButton, Qt::NoModifier);
    }
    Send(QEvent::MouseButtonRelease, Px(192, 156), Qt::NoButton, Qt::NoModifier);
    EXPECT_EQ(SelectedNames(), QStringList{"A"});
    Shot(QStringLiteral("stage12-2-turned-handles-guides"));

    // B's motion path: a vertex with its tangent pulled out, then a curved segment after it.
    CKeyframeTool keyframe;
    m_pScene->SelectOnlyChild(Find("B"));
    UseTool(&keyframe);
    Drag(Px(340, 60), Px(380, 110));
    Click(Px(360, 180));
    Shot(QStringLiteral("stage12-3-motion-path"));
    EXPECT_EQ(Find("B")->GetEffectList().GetChildren().GetCount(), 2);

    // A star's band while it is dragged: the outline and its dotted ellipse.
    CAutoShapeTool autoShape;
    autoShape.SetShapeKind(4);
    UseTool(&autoShape);
    Send(QEvent::MouseButtonPress, Px(30, 100), Qt::LeftButton, Qt::NoModifier);
    Send(QEvent::MouseMove, Px(50, 130), Qt::LeftButton, Qt::NoModifier);
    Send(QEvent::MouseMove, Px(90, 190), Qt::LeftButton, Qt::NoModifier);
    Shot(QStringLiteral("stage12-4-autoshape-band"));
    Send(QEvent::MouseButtonRelease, Px(90, 190), Qt::NoButton, Qt::NoModifier);

    // A text box typed in place, its caret at the end.
    CTextTool text;
    UseTool(&text);
    Drag(Px(120, 200), Px(300, 222));
    Type("Typed on the stage");
    Shot(QStringLiteral("stage12-5-text-in-place"));
    ASSERT_NE(text.GetEditedText(), nullptr);
    EXPECT_EQ(text.GetEditedText()->GetText(), QStringLiteral("Typed on the stage"));
    UseTool(&m_select);
    Shot(QStringLiteral("stage12-6-session-done"));
}

// The paths of two selected objects, both of which the motion-path tool grabs; the selection tool's
// layout handles on a box text, before and after one is dragged; the auto-shape chooser open over the
// stage, then closed by a click on an object, which that click selected. Saved as stage13-*.png.
TEST_F(StageToolsTest, SelectedPathsTextHandlesAndChooserSeries)
{
    CMovieSettings& s = m_pDocObj->EditSettings();
    s.m_clrBackground = CColor(255, 255, 255, 255);
    CKeyframeTool keyframe;
    UseTool(&keyframe);
    m_pScene->SelectOnlyChild(Find("A"));
    Click(Px(120, 250));
    Click(Px(60, 280));
    m_pScene->SelectOnlyChild(Find("B"));
    Click(Px(360, 250));
    m_pScene->SelectOnlyChild(Find("A"));
    m_pScene->SelectWithModifiers(Find("B"), false, true, false);
    // The pointer over B's last vertex: the select-vertex cursor, though A is selected too.
    Send(QEvent::MouseMove, Px(360, 250), Qt::NoButton, Qt::NoModifier);
    EXPECT_EQ(m_pView->GetToolCursorId(), 380);
    Shot(QStringLiteral("stage13-1-paths-of-both-selected"));

    CTextTool text;
    UseTool(&text);
    Drag(Px(20, 170), Px(240, 180));
    Type("Indents and the right margin of a box text");
    text.EndTextEdit(m_pView.get());
    UseTool(&m_select);
    auto* pText = dynamic_cast<CTextObj*>(m_pScene->GetChildren().GetHead());
    ASSERT_NE(pText, nullptr);
    m_pScene->SelectOnlyChild(pText);
    Shot(QStringLiteral("stage13-2-text-handles"));
    const CDoublePoint h =
        CViewTool::WindowMatrix(m_pView.get(), pText).TransformPoint(pText->GetHandlePosition(0)) / 20;
    Drag(h.ToPoint(), h.ToPoint() + QPoint(30, 0));
    Shot(QStringLiteral("stage13-3-first-line-indent-dragged"));

    // The chooser beside the stage window's corner, then a click on B outside it (B where it stands
    // at frame 0: the motion-path tool left the stage previewing the end of its path).
    s.m_nPreviewFrame = 0;
    CAutoShapeDlg chooser(m_pView.get(), 4);
    chooser.show();
    chooser.move(m_pView->mapToGlobal(QPoint(20, 20)));
    QCoreApplication::processEvents();
    ScreenShot(QStringLiteral("stage13-4-chooser-open"));
    const QPoint global = m_pView->viewport()->mapToGlobal(Px(275, 150));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(chooser.mapFromGlobal(global)), QPointF(global),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&chooser, &press);
    QCoreApplication::processEvents();
    Send(QEvent::MouseButtonRelease, Px(275, 150), Qt::NoButton, Qt::NoModifier);
    EXPECT_FALSE(chooser.isVisible());
    EXPECT_EQ(SelectedNames(), QStringList{"B"});
    ScreenShot(QStringLiteral("stage13-5-click-passed-to-stage"));
}

namespace
{
// With BZ_STAGE_SHOTS naming a folder, saves the stage window with the pointer's drawn cursor over it.
void ShotWithCursor(CViewWnd* pView, const QPoint& ptClient, const QString& strName)
{
    const QString strShots = qEnvironmentVariable("BZ_STAGE_SHOTS");
    pView->viewport()->repaint();
    if (strShots.isEmpty())
    {
        return;
    }
    QImage image = pView->grab().toImage();
    const QPixmap cursor = ToolCursorPixmap(pView->GetToolCursorId());
    if (!cursor.isNull())
    {
        QPainter p(&image);
        p.drawPixmap(pView->viewport()->mapTo(pView, ptClient) - QPoint(1, 1), cursor);
    }
    image.save(QStringLiteral("%1/%2.png").arg(strShots, strName));
}
} // namespace

// The selection tool's point cursors in reshape mode (a vertex, a straight edge, a curved edge, a
// control point), a counter handle, and a motion path with its frame marks while the stage previews
// the path's last frame, the pointer on the current mark. Saved as stage14-*.png.
TEST_F(StageToolsTest, PointCursorsAndFrameMarksSeries)
{
    CMovieSettings& s = m_pDocObj->EditSettings();
    s.m_clrBackground = CColor(255, 255, 255, 255);
    CSymbolObj* pOval = m_pScene->AddOvalShape(100 * 20, 200 * 20, 200 * 20, 280 * 20, false, false);
    pOval->SetNameRaw(QStringLiteral("O"));
    m_pScene->DeselectAll(false);
    UseTool(&m_select);
    m_select.SetModeByCommand(m_pDocObj, 33068);
    Click(Px(150, 130));
    Send(QEvent::MouseMove, Px(100, 100), Qt::NoButton, Qt::NoModifier);
    EXPECT_EQ(m_pView->GetToolCursorId(), 335);
    ShotWithCursor(m_pView.get(), Px(100, 100), QStringLiteral("stage14-1-vertex-cursor"));
    Send(QEvent::MouseMove, Px(150, 160), Qt::NoButton, Qt::NoModifier);
    EXPECT_EQ(m_pView->GetToolCursorId(), 373);
    ShotWithCursor(m_pView.get(), Px(150, 160), QStringLiteral("stage14-2-straight-edge-cursor"));
    Click(Px(150, 240));
    Send(QEvent::MouseMove, Px(200, 240), Qt::NoButton, Qt::NoModifier);
    Click(Px(200, 240));
    const QPoint curve = Px(150 + 50 * std::cos(0.4), 240 + 40 * std::sin(0.4));
    Send(QEvent::MouseMove, curve, Qt::NoButton, Qt::NoModifier);
    ShotWithCursor(m_pView.get(), curve, QStringLiteral("stage14-3-curved-edge-cursor"));
    m_select.SetModeByCommand(m_pDocObj, 33070);

    CSymbolObj* pB = Find("B");
    pB->AddHandle(QStringLiteral("count"), CDoublePoint(260 * 20, 110 * 20), 0, 5);
    m_pScene->SelectOnlyChild(pB);
    const CDoublePoint h = pB->GetWorldMatrix(false).TransformPoint(pB->GetHandlePoint(0, false)) / 20;
    Send(QEvent::MouseMove, Px(h.x, h.y), Qt::NoButton, Qt::NoModifier);
    EXPECT_EQ(m_pView->GetToolCursorId(), 338);
    ShotWithCursor(m_pView.get(), Px(h.x, h.y), QStringLiteral("stage14-4-counter-handle-cursor"));

    // B's path: a straight segment, then a curved one; the stage at the first segment's last frame.
    CKeyframeTool keyframe;
    UseTool(&keyframe);
    Click(Px(340, 250));
    Drag(Px(340, 250), Px(370, 280));
    Click(Px(380, 150));
    UseTool(&m_select);
    CObjectList& effects = pB->GetEffectList().GetChildren();
    ASSERT_GE(effects.GetCount(), 1);
    auto* pFirst = DynamicDowncast<CEffectObj>(effects.GetHead());
    s.m_nPreviewFrame = 1;
    SetTimelineCurrentFrame(m_pScene, pFirst->GetLastFrame());
    m_pView->grab();
    const CDoublePoint end = pFirst->GetMotionEnd() / 20;
    Send(QEvent::MouseMove, Px(end.x, end.y), Qt::NoButton, Qt::NoModifier);
    EXPECT_EQ(m_pView->GetToolCursorId(), 328);
    ShotWithCursor(m_pView.get(), Px(end.x, end.y), QStringLiteral("stage14-5-motion-path-marks"));
}
