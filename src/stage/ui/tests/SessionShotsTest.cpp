// A drawing session on the stage window: shapes drawn with the drawing tools over the grid, the
// rulers and guides, the selection's handles on a turned object, a motion path with its tangent
// handles, an auto shape's band while it is dragged and a text edited in place. With BZ_STAGE_SHOTS
// naming a folder, each step is saved there as stage12-*.png (run under Xvfb for the series).
#include <QImage>

#include "StageToolsFixture.h"
#include "model/EffectObj.h"
#include "model/symbol/SymbolLists.h"
#include "stage/ui/AutoShapeTool.h"
#include "stage/ui/KeyframeTool.h"
#include "stage/ui/PencilTool.h"
#include "stage/ui/ShapeTool.h"
#include "stage/ui/TextTool.h"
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
    ASSERT_NE(CTextTool::GetEditedText(), nullptr);
    EXPECT_EQ(CTextTool::GetEditedText()->GetText(), QStringLiteral("Typed on the stage"));
    UseTool(&m_select);
    Shot(QStringLiteral("stage12-6-session-done"));
}
