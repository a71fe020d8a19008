// A designer's first movie made through the real main window with synthetic mouse and key input only:
// a rectangle drawn with the rectangle tool, filled on the shape page, moved by a Move effect added from
// the timeline's menu and ended in the Effect panel, a frame script typed in the script panel, then
// saved, reopened and exported. Our player and the independent one both play the result.
#include <cmath>
#include <functional>

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "AppFixture.h"
#include "Oracle.h"
#include "SyntheticMouse.h"
#include "app/ui/ExportSettingsSheet.h"
#include "document/CommandIds.h"
#include "effects_ui/ui/EffectSheetDlg.h"
#include "effects_ui/ui/EffectTransformPages.h"
#include "model/EffectObj.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SceneObj.h"
#include "panels/object/ui/ObjectPage.h"
#include "panels/object/ui/ShapePage.h"
#include "panels/timeline/ui/TimelineCtrl.h"
#include "panels/timeline/ui/TimelinePage.h"
#include "player/host/FrameRenderer.h"
#include "player/host/ScriptRunner.h"
#include "script/statements/editor/ui/ScriptEditCtrl.h"
#include "script/statements/panel/ui/ActionPage.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/fills/FillSolid.h"
#include "shapes/fills/FillStyleArray.h"
#include "shapes/object/GraphicObj.h"
#include "stage/ui/BrivoView.h"
#include "stage/ui/ViewWnd.h"
#include "ui/framework/colour/ColorButton.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/menus/MenuUtil.h"
#include "ui/framework/sheets/XPropertySheet.h"

namespace
{
constexpr int kRectangleTool = 33206;
constexpr int kSelectionTool = 33070;
constexpr int kMoveEffect = 35045;
constexpr int kEndXRowButton = 2129; // the Motion page's X row: its command button and value box
constexpr int kEndXValue = 2127;
constexpr int kJumpTo = 33002;

// The rectangle the user draws, in movie pixels, and where the Move effect takes its centre.
const QRect kDrawn(60, 80, 100, 60);
constexpr int kEndX = 250;
const QColor kFill(0xE0, 0x20, 0x20);

// The middle of the first run of pixels of the fill colour on a row of a frame; -1 when there is none.
int FillCentreOnRow(const QImage& image, int y)
{
    int nFirst = -1, nLast = -1;
    for (int x = 0; x < image.width(); ++x)
    {
        const QColor c(image.pixel(x, y));
        if (std::abs(c.red() - kFill.red()) < 24 && std::abs(c.green() - kFill.green()) < 24 &&
            std::abs(c.blue() - kFill.blue()) < 24)
        {
            nFirst = nFirst < 0 ? x : nFirst;
            nLast = x;
        }
    }
    return nFirst < 0 ? -1 : (nFirst + nLast) / 2;
}

class EndToEndScenario : public BrivoAppTest
{
protected:
    template <class T>
    T* Panel(int nCommand)
    {
        Frame()->ShowPanel(nCommand);
        QCoreApplication::processEvents();
        // Shown, a panel docks at a side, floats, or is the tab in front beside the stage; never loose
        // over the window's menu bar.
        QDockWidget* pDock = Frame()->GetPanel(nCommand);
        EXPECT_TRUE(pDock->isFloating() || Frame()->dockWidgetArea(pDock) != Qt::NoDockWidgetArea ||
                    Frame()->GetView()->GetTabWidget()->currentWidget() == pDock);
        return dynamic_cast<T*>(Frame()->GetPanel(nCommand));
    }
    CSceneObj* Scene() { return DynamicDowncast<CSceneObj>(Active()->GetDocObj()->GetFirstSelectedChild()); }
    CSymbolObj* OnlyChild()
    {
        CSceneObj* pScene = Scene();
        return pScene && pScene->GetChildren().GetCount() == 1 ? AsSymbol(pScene->GetChildren().GetHead())
                                                               : nullptr;
    }

    // With BZ_PANEL_SHOTS naming a folder, saves a picture of the whole window there.
    void Shot(const char* pszName)
    {
        const QString strShots = qEnvironmentVariable("BZ_PANEL_SHOTS");
        if (!strShots.isEmpty())
        {
            QCoreApplication::processEvents();
            Frame()->grab().save(QStringLiteral("%1/%2.png").arg(strShots, QLatin1String(pszName)));
        }
    }

    // The window comes to the front and the stage takes the keyboard, as a click on it does.
    void FocusStage()
    {
        QApplication::setActiveWindow(Frame());
        Frame()->GetViewWnd()->setFocus();
        ASSERT_TRUE(Frame()->GetViewWnd()->hasFocus());
    }

    void DrawRectangle()
    {
        ASSERT_TRUE(Frame()->SendCommand(kRectangleTool));
        CViewWnd* pView = Frame()->GetViewWnd();
        ASSERT_NE(pView, nullptr);
        FocusStage();
        const auto px = [pView](int x, int y)
        {
            const CDoublePoint q = pView->GetViewMatrix()->TransformPoint(CDoublePoint(x * 20, y * 20));
            return QPoint(int(std::lround(q.x / 20)), int(std::lround(q.y / 20)));
        };
        bztest::DragOn(pView->viewport(), px(kDrawn.left(), kDrawn.top()),
                       px(kDrawn.left() + kDrawn.width(), kDrawn.top() + kDrawn.height()));
        CSymbolObj* pRect = OnlyChild();
        ASSERT_NE(pRect, nullptr) << "the drag made no shape";
        EXPECT_TRUE(Scene()->IsChildSelected(pRect));
        const CDoubleRect rc = pRect->GetStageBounds(0, false, false);
        EXPECT_NEAR(rc.left / 20, kDrawn.left(), 1.5);
        EXPECT_NEAR(rc.top / 20, kDrawn.top(), 1.5);
    }

    void FillOnTheShapePage()
    {
        auto* pObjectPanel = Panel<CObjectPage>(ID_VIEW_PROPERTIES_PANEL);
        ASSERT_NE(pObjectPanel, nullptr);
        pObjectPanel->UpdateFromSelection();
        CSubDlg* pPage = pObjectPanel->GetCurrentPage();
        ASSERT_NE(dynamic_cast<CShapePage*>(pPage), nullptr) << "the Object panel shows no shape page";
        auto* pButton = dynamic_cast<XColorButton*>(FindControl(pPage, IDC_SHAPE_FILL_COLOR));
        ASSERT_NE(pButton, nullptr);
        pButton->SetColor(CColor(uint8_t(kFill.red()), uint8_t(kFill.green()), uint8_t(kFill.blue()), 255));
        pPage->SendApplyMessage();
        auto* pShape = DynamicDowncast<CGraphicObj>(OnlyChild());
        ASSERT_NE(pShape, nullptr);
        const auto* pFill = dynamic_cast<const CFillSolid*>(pShape->GetLayerAt(0)->GetFills().GetAt(0));
        ASSERT_NE(pFill, nullptr);
        EXPECT_EQ(pFill->GetColor(),
                  CColor(uint8_t(kFill.red()), uint8_t(kFill.green()), uint8_t(kFill.blue()), 255));
    }

    void AddMoveFromTheTimeline()
    {
        auto* pTimelinePanel = Panel<CTimelinePage>(ID_VIEW_TIMELINE_PANEL);
        ASSERT_NE(pTimelinePanel, nullptr);
        CTimelineCtrl* pTimeline = pTimelinePanel->GetTimelineCtrl();
        ASSERT_NE(pTimeline, nullptr);
        pTimeline->OnContainerChanged();
        ASSERT_EQ(pTimeline->GetChildCount(), 1);
        // The rectangle's row at the first frame, right-clicked: the frames menu, Move.
        const QPoint cell(pTimeline->XFromFrame(0) + 3, pTimeline->YFromRow(1) + 4);
        ChooseFromNextPopup(kMoveEffect);
        QContextMenuEvent e(QContextMenuEvent::Mouse, cell, pTimeline->viewport()->mapToGlobal(cell));
        QCoreApplication::sendEvent(pTimeline->viewport(), &e);
        CSymbolObj* pRect = OnlyChild();
        ASSERT_NE(pRect, nullptr);
        ASSERT_EQ(pRect->GetEffectList().GetChildCount(), 1) << "the menu added no effect";
        CEffectObj* pMove = pRect->GetEffectAt(pRect->GetEffectList().GetChildren().GetHeadPosition());
        EXPECT_NE(DynamicDowncast<CEffectTransform>(pMove), nullptr);
        m_nEffectFrames = pMove->GetFrameCount();
        EXPECT_GT(m_nEffectFrames, 1);
    }

    void EndPositionInTheEffectPanel()
    {
        auto* pEffectPanel = Panel<CEffectSheetDlg>(ID_VIEW_EFFECT_PANEL);
        ASSERT_NE(pEffectPanel, nullptr);
        pEffectPanel->UpdateFromSelection();
        ASSERT_NE(pEffectPanel->GetShownEffect(), nullptr) << "the Effect panel shows no effect";
        auto* pMotion = dynamic_cast<CEffectTransformEndPage*>(
            pEffectPanel->GetSheet()->FindPage(typeid(CEffectTransformEndPage)));
        ASSERT_NE(pMotion, nullptr);
        pEffectPanel->GetSheet()->SetActivePage(pMotion);
        QWidget* pRowButton = FindControl(pMotion, kEndXRowButton);
        ASSERT_NE(pRowButton, nullptr);
        ChooseFromNextPopup(kJumpTo);
        QTest::mouseClick(pRowButton, Qt::LeftButton);
        QCoreApplication::processEvents(); // the button reports the choice once its menu has closed
        auto* pValue = qobject_cast<QLineEdit*>(FindControl(pMotion, kEndXValue));
        ASSERT_NE(pValue, nullptr);
        ASSERT_TRUE(pValue->isEnabled()) << "choosing the row's command left its value box disabled";
        pValue->setFocus();
        pValue->selectAll();
        QTest::keyClicks(pValue, QString::number(kEndX));
        QTest::keyClick(pValue, Qt::Key_Return);
        CSymbolObj* pRect = OnlyChild();
        ASSERT_NE(pRect, nullptr);
        CEffectObj* pMove = pRect->GetEffectAt(pRect->GetEffectList().GetChildren().GetHeadPosition());
        ASSERT_NE(pMove, nullptr);
        EXPECT_EQ(pMove->GetEndState().m_ptPosition.x, double(kEndX));
    }

    void TypeTheFrameScript()
    {
        // A click on the empty stage selects nothing, and the script panel shows the scene's script.
        Frame()->RevertToDefaultTool();
        CViewWnd* pView = Frame()->GetViewWnd();
        const CDoublePoint q = pView->GetViewMatrix()->TransformPoint(CDoublePoint(20 * 20, 20 * 20));
        const QPoint empty(int(q.x / 20), int(q.y / 20));
        FocusStage();
        bztest::ClickOn(pView->viewport(), empty);
        ASSERT_EQ(Scene()->GetFirstSelectedChild(), nullptr);

        auto* pScriptPanel = Panel<CActionPage>(ID_VIEW_SCRIPT_PANEL);
        ASSERT_NE(pScriptPanel, nullptr);
        pScriptPanel->UpdateFromSelection();
        ScriptEditCtrl* pEditor = pScriptPanel->GetEditor();
        ASSERT_NE(pEditor, nullptr);
        pEditor->setFocus();
        QTest::keyClick(pEditor, Qt::Key_End, Qt::ControlModifier);
        for (const char* pszLine : {"onFrame (1) {", "trace(\"done\");", "}"})
        {
            QTest::keyClicks(pEditor, QString::fromLatin1(pszLine));
            QTest::keyClick(pEditor, Qt::Key_Return);
        }
        EXPECT_TRUE(pEditor->text().contains(QStringLiteral("    trace(\"done\");\n}")));
        // Saved at once, before the editor's pause has run out: the save takes what was typed.
    }

    // The movie's trace actions go into exported files only when the export settings say so.
    void IncludeTracingInTheExport()
    {
        bool bSeen = false;
        WhenModalOpens(
            [&bSeen](QWidget* pModal)
            {
                auto* pSheet = dynamic_cast<CExportSettingsSheet*>(pModal);
                if (!pSheet)
                {
                    ADD_FAILURE() << "another dialog opened: " << pModal->metaObject()->className();
                    QTest::keyClick(pModal, Qt::Key_Escape);
                    return;
                }
                bSeen = true;
                pSheet->SetCurrentPage(CExportSettingsSheet::PAGE_SCRIPT);
                QCheckBox* pBox = pSheet->FindCheckBox(QStringLiteral("IncludeTracing"));
                if (!pBox || pBox->isChecked())
                {
                    ADD_FAILURE() << "no unchecked tracing box on the Script page";
                    pSheet->reject();
                    return;
                }
                QTest::mouseClick(pBox, Qt::LeftButton, {}, QPoint(4, pBox->height() / 2));
                auto* pButtons = pSheet->findChild<QDialogButtonBox*>();
                QTest::mouseClick(pButtons->button(QDialogButtonBox::Ok), Qt::LeftButton);
            });
        ASSERT_TRUE(Frame()->SendCommand(ID_EXPORT_SETTINGS));
        ASSERT_TRUE(bSeen);
        EXPECT_NE(Active()->GetDocObj()->GetSettings().m_nIncludeTracing, 0);
    }

    // The whole scenario; the exported movie's bytes in *pMovie.
    void MakeTheMovie(QByteArray* pMovie)
    {
        ASSERT_TRUE(Start());
        Active()->GetDocObj()->EditSettings().m_stageSize = CDoublePoint(400, 300);
        ASSERT_NO_FATAL_FAILURE(DrawRectangle());
        ASSERT_NO_FATAL_FAILURE(FillOnTheShapePage());
        ASSERT_NO_FATAL_FAILURE(AddMoveFromTheTimeline());
        ASSERT_NO_FATAL_FAILURE(EndPositionInTheEffectPanel());
        Shot("end-to-end-effect");
        ASSERT_NO_FATAL_FAILURE(TypeTheFrameScript());
        Shot("end-to-end-script");
        ASSERT_NO_FATAL_FAILURE(IncludeTracingInTheExport());

        m_strSaveAnswer = Path("first.bzm");
        ASSERT_TRUE(Frame()->SendCommand(ID_FILE_SAVE));
        ASSERT_FALSE(Active()->IsModified());
        EXPECT_TRUE(Scene()->GetScriptText().contains(QStringLiteral("trace(\"done\");")))
            << Scene()->GetScriptText().toStdString();
        m_messages.m_nAnswer = IDNO;
        ASSERT_TRUE(Frame()->SendCommand(ID_FILE_CLOSE));
        m_strOpenAnswer = Path("first.bzm");
        ASSERT_TRUE(Frame()->SendCommand(ID_FILE_OPEN));
        ASSERT_EQ(Active()->GetPathName(), Path("first.bzm"));
        CSymbolObj* pRect = OnlyChild();
        ASSERT_NE(pRect, nullptr) << "the reopened movie lost the rectangle";
        ASSERT_EQ(pRect->GetEffectList().GetChildCount(), 1);
        Frame()->ShowPanel(ID_VIEW_CONTENT_PANEL);
        Shot("end-to-end-reopened");

        m_strSaveAnswer = Path("first.swf");
        ASSERT_TRUE(Frame()->SendCommand(ID_EXPORT_SWF));
        QFile swf(Path("first.swf"));
        ASSERT_TRUE(swf.open(QIODevice::ReadOnly));
        *pMovie = swf.readAll();
        ASSERT_FALSE(pMovie->isEmpty());
    }

    // The rectangle's horizontal centre at a frame as a player drew it.
    static int CentreAt(const QImage& frame)
    {
        return FillCentreOnRow(frame, kDrawn.top() + kDrawn.height() / 2);
    }
    // The Move goes from where the rectangle was drawn to its end position, its centre at kEndX, in equal
    // steps; the effect's first frame is already its first step.
    int StartCentre() const
    {
        const int nDrawn = kDrawn.left() + kDrawn.width() / 2;
        return nDrawn + (kEndX - nDrawn) / m_nEffectFrames;
    }

    int m_nEffectFrames = 0;
};
} // namespace

TEST_F(EndToEndScenario, ANewMovieIsDrawnAnimatedScriptedSavedAndExported)
{
    QByteArray movie;
    ASSERT_NO_FATAL_FAILURE(MakeTheMovie(&movie));

    SScriptRunRequest run;
    run.nFrames = 3;
    const SScriptRunResult traced = RunSwfScripts(movie, run);
    EXPECT_TRUE(traced.strError.isEmpty()) << traced.strError.toStdString();
    EXPECT_EQ(traced.aTrace, QStringList{QStringLiteral("done")});

    SFrameRenderRequest first;
    const SFrameRenderResult start = RenderSwfFrame(movie, first);
    ASSERT_FALSE(start.image.isNull()) << start.strError.toStdString();
    EXPECT_NEAR(CentreAt(start.image), StartCentre(), 2);
    SFrameRenderRequest last;
    last.nFrame = m_nEffectFrames;
    const SFrameRenderResult end = RenderSwfFrame(movie, last);
    ASSERT_FALSE(end.image.isNull()) << end.strError.toStdString();
    EXPECT_NEAR(CentreAt(end.image), kEndX, 2);
}

// A resize on the stage shows at once on the shape page, and the next change made on the page (a fill
// colour) writes only that change: the new size stays.
TEST_F(EndToEndScenario, AResizeOnTheStageShowsInTheShapePageAndStaysThroughItsNextChange)
{
    ASSERT_TRUE(Start());
    Active()->GetDocObj()->EditSettings().m_stageSize = CDoublePoint(400, 300);
    ASSERT_NO_FATAL_FAILURE(DrawRectangle());
    ASSERT_NO_FATAL_FAILURE(FillOnTheShapePage());
    auto* pObjectPanel = Panel<CObjectPage>(ID_VIEW_PROPERTIES_PANEL);
    CSubDlg* pPage = pObjectPanel->GetCurrentPage();
    auto* pXSize = dynamic_cast<QDoubleSpinBox*>(FindControl(pPage, IDC_SHAPE_XSIZE));
    ASSERT_NE(pXSize, nullptr);
    EXPECT_NEAR(pXSize->value(), kDrawn.width(), 1.5);

    // The selection tool drags the bottom-right handle 40 pixels to the right.
    ASSERT_TRUE(Frame()->SendCommand(kSelectionTool));
    CViewWnd* pView = Frame()->GetViewWnd();
    FocusStage();
    const auto px = [pView](double x, double y)
    {
        const CDoublePoint q = pView->GetViewMatrix()->TransformPoint(CDoublePoint(x * 20, y * 20));
        return QPoint(int(std::lround(q.x / 20)), int(std::lround(q.y / 20)));
    };
    const CDoubleRect before = OnlyChild()->GetStageBounds(0, false, false);
    const QPoint corner = px(before.right / 20, before.bottom / 20);
    bztest::DragOn(pView->viewport(), corner, corner + QPoint(40, 0));
    const double dWidth = OnlyChild()->GetStageBounds(0, false, false).GetWidth() / 20;
    ASSERT_GT(dWidth, kDrawn.width() + 30) << "the handle drag did not resize";
    pPage = pObjectPanel->GetCurrentPage();
    pXSize = dynamic_cast<QDoubleSpinBox*>(FindControl(pPage, IDC_SHAPE_XSIZE));
    ASSERT_NE(pXSize, nullptr);
    EXPECT_NEAR(pXSize->value(), dWidth, 1.5) << "the page still shows the size before the resize";

    // A new fill colour from the page; the size is the page's untouched value.
    auto* pButton = dynamic_cast<XColorButton*>(FindControl(pPage, IDC_SHAPE_FILL_COLOR));
    ASSERT_NE(pButton, nullptr);
    pButton->SetColor(CColor(0x20, 0x80, 0x20, 255));
    pPage->SendApplyMessage();
    EXPECT_NEAR(OnlyChild()->GetStageBounds(0, false, false).GetWidth() / 20, dWidth, 0.5);
}

TEST_F(EndToEndScenario, TheExportedMoviePlaysAlikeInTheIndependentPlayerOracle)
{
    BZ_SKIP_WITHOUT_ORACLE();
    QByteArray movie;
    ASSERT_NO_FATAL_FAILURE(MakeTheMovie(&movie));
    const QStringList aFrames = {QStringLiteral("--frames"), QString::number(m_nEffectFrames)};
    const bztest::SOracleResult check = bztest::RunOracle(QStringLiteral("check"), movie, aFrames);
    EXPECT_EQ(check.nExitCode, 0) << check.strErrors.toStdString();
    const bztest::SOracleResult trace = bztest::RunOracle(QStringLiteral("trace"), movie, aFrames);
    EXPECT_EQ(trace.aLines, QStringList{QStringLiteral("done")}) << trace.strErrors.toStdString();

    QTemporaryDir out;
    const bztest::SOracleResult render =
        bztest::RunOracle(QStringLiteral("render"), movie,
                          {QStringLiteral("--out"), out.path(), QStringLiteral("--frames"),
                           QStringLiteral("1-%1").arg(m_nEffectFrames)});
    ASSERT_EQ(render.nExitCode, 0) << render.strErrors.toStdString();
    const QImage start(out.filePath(QStringLiteral("frame-1.png")));
    const QImage end(out.filePath(QStringLiteral("frame-%1.png").arg(m_nEffectFrames)));
    ASSERT_FALSE(start.isNull());
    ASSERT_FALSE(end.isNull());
    EXPECT_NEAR(CentreAt(start), StartCentre(), 2);
    EXPECT_NEAR(CentreAt(end), kEndX, 2);
}
