// The main window with a small movie open and each of the Object, Timeline, Outline, Content and Effect
// panels brought up in turn: every panel shows inside the screen with a usable size and content; the
// box's Move bar is picked on the timeline, so the Effect panel shows the effect's pages. With
// BZ_PANEL_SHOTS naming a folder, a picture of the screen is saved there for each panel (run it under a
// virtual X server to see the panels as a designer does).
#include <QDockWidget>
#include <QGuiApplication>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include "AppFixture.h"
#include "document/DocObj.h"
#include "effects_ui/ui/EffectSheetDlg.h"
#include "model/EffectObj.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SceneObj.h"
#include "panels/timeline/ui/TimelineCtrl.h"
#include "stage/ui/ViewWnd.h"

namespace
{
class PanelShotsTest : public BrivoAppTest
{
protected:
    void Shot(const QString& strName)
    {
        const QString strShots = qEnvironmentVariable("BZ_PANEL_SHOTS");
        if (strShots.isEmpty())
        {
            return;
        }
        QTest::qWait(200);
        QPixmap picture;
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
        {
            picture = QGuiApplication::primaryScreen()->grabWindow(0);
        }
        else
        {
            picture = Frame()->grab();
        }
        picture.save(QStringLiteral("%1/%2.png").arg(strShots, strName));
    }
};
} // namespace

TEST_F(PanelShotsTest, EachPanelShowsTheOpenMovieInsideTheWindow)
{
    ASSERT_TRUE(Start());
    CDocObj* pDoc = Active()->GetDocObj();
    pDoc->EditSettings().m_stageSize = CDoublePoint(400, 300);
    auto* pScene = DynamicDowncast<CSceneObj>(pDoc->GetFirstSelectedChild());
    ASSERT_NE(pScene, nullptr);
    CSymbolObj* pBox = pScene->AddRectangleShape(1200, 1600, 3200, 2800, false, false);
    pBox->SetNameRaw(QStringLiteral("box"));
    CSymbolObj* pBar = pScene->AddRectangleShape(4400, 3600, 7000, 4400, false, false);
    pBar->SetNameRaw(QStringLiteral("bar"));
    auto* pMove = new CEffectTransform;
    pMove->SetStartFrame(0);
    pMove->SetFrameCount(24);
    pBox->GetEffectList().AddChildTail(pMove);
    Frame()->resize(1280, 860);
    Frame()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Frame()));
    QCoreApplication::processEvents();
    // The box is picked on the stage as a designer does, so that the panels follow the selection.
    CViewWnd* pView = Frame()->GetViewWnd();
    ASSERT_NE(pView, nullptr);
    const CDoublePoint centre = pView->GetViewMatrix()->TransformPoint(CDoublePoint(2200, 2200));
    QTest::mouseClick(pView->viewport(), Qt::LeftButton, {}, QPoint(int(centre.x / 20), int(centre.y / 20)));
    QCoreApplication::processEvents();
    EXPECT_EQ(pScene->GetFirstSelectedChild(), pBox);

    const struct
    {
        int nCommand;
        const char* pszName;
    } kPanels[] = {
        {33374, "object"}, {33377, "timeline"}, {33375, "outline"}, {33368, "content"}, {33269, "effect"}};
    const QRect screen = Frame()->screen()->geometry();
    for (const auto& panel : kPanels)
    {
        SCOPED_TRACE(panel.pszName);
        Frame()->ShowPanel(panel.nCommand);
        QCoreApplication::processEvents();
        QDockWidget* pDock = Frame()->GetPanel(panel.nCommand);
        ASSERT_NE(pDock, nullptr);
        EXPECT_TRUE(pDock->isVisible());
        EXPECT_TRUE(pDock->isFloating() || Frame()->dockWidgetArea(pDock) != Qt::NoDockWidgetArea);
        const QRect rc(pDock->mapToGlobal(QPoint(0, 0)), pDock->size());
        EXPECT_GE(rc.width(), 120);
        EXPECT_GE(rc.height(), 80);
        EXPECT_TRUE(screen.contains(rc))
            << rc.x() << "," << rc.y() << " " << rc.width() << "x" << rc.height();
        ASSERT_NE(pDock->widget(), nullptr);
        // The content panel shows the movie's objects rather than its (empty) library.
        for (QRadioButton* pRadio : pDock->widget()->findChildren<QRadioButton*>())
        {
            if (pRadio->text() == QLatin1String("Movie"))
            {
                QTest::mouseClick(pRadio, Qt::LeftButton, {}, QPoint(4, pRadio->height() / 2));
            }
        }
        EXPECT_FALSE(pDock->widget()->children().isEmpty());
        if (panel.nCommand == 33377)
        {
            // The Move bar on the box's row is clicked as a designer does.
            auto* pTimeline = pDock->findChild<CTimelineCtrl*>();
            ASSERT_NE(pTimeline, nullptr);
            int nRow = -1;
            for (int r = 1; r <= pTimeline->GetChildCount(); ++r)
            {
                nRow = pTimeline->GetRowObject(r) == pBox ? r : nRow;
            }
            ASSERT_GE(nRow, 1);
            QTest::mouseClick(pTimeline->viewport(), Qt::LeftButton, {},
                              pTimeline->GetCellRect(nRow, 5).center());
            QCoreApplication::processEvents();
            EXPECT_EQ(pBox->GetFirstSelectedEffect(), pMove);
        }
        if (panel.nCommand == 33269)
        {
            // Shown after the pick on the timeline, the panel shows the picked effect by itself.
            auto* pEffectPanel = dynamic_cast<CEffectSheetDlg*>(pDock);
            ASSERT_NE(pEffectPanel, nullptr);
            QCoreApplication::processEvents();
            EXPECT_EQ(pEffectPanel->GetShownEffect(), pMove);
            for (const QLabel* pLabel : pDock->findChildren<QLabel*>())
            {
                EXPECT_FALSE(pLabel->isVisible() && pLabel->text() == QLatin1String("Nothing to view"));
            }
        }
        Shot(QStringLiteral("panel-%1").arg(QLatin1String(panel.pszName)));
    }
}
