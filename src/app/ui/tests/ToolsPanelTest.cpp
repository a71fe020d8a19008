// The Tools panel in the real main window: its buttons choose the frame's tools, the option pane
// follows the tool, the zoom button shows the stage's zoom and the title follows the edited timeline.
#include <QApplication>
#include <QDockWidget>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "AppFixture.h"
#include "GalleryReady.h"
#include "app/ui/FrameWizardMode.h"
#include "document/CommandIds.h"
#include "document/DocObj.h"
#include "foundation/CachedOptions.h"
#include "foundation/DrawingToolsMode.h"
#include "model/timeline/SceneObj.h"
#include "model/timeline/SpriteObj.h"
#include "panels/tools/ui/LayoutPage.h"
#include "stage/ui/AutoShapeButton.h"
#include "stage/ui/AutoShapeDlg.h"
#include "stage/ui/AutoShapeTool.h"
#include "stage/ui/PencilTool.h"
#include "stage/ui/ShapeTool.h"
#include "stage/ui/ToolOptionPanes.h"
#include "stage/ui/ViewWnd.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/frame/XStatusBar.h"

namespace
{
constexpr int kPencil = 33205;
constexpr int kRectangle = 33206;
constexpr int kSelect = 33070;
constexpr int kZoomFactorButton = 1936;
constexpr int kAutoShape = 33191;
constexpr int kToolName = 3141; // the Properties panel's tool caption

class ToolsPanelTest : public BrivoAppTest
{
protected:
    void SetUp() override
    {
        BrivoAppTest::SetUp();
        ASSERT_TRUE(Start());
        Frame()->ShowPanel(ID_VIEW_TOOLS_PANEL);
        QCoreApplication::processEvents();
        m_pPanel = dynamic_cast<CLayoutPage*>(Frame()->GetPanel(ID_VIEW_TOOLS_PANEL));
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

// A kind chosen in the auto-shape button's chooser is the tool's before the tool is chosen: the
// Properties panel names the tool with that kind, whether the tool was current already or not.
TEST_F(ToolsPanelTest, TheChosenAutoShapeKindNamesTheTool)
{
    Frame()->ShowPanel(ID_VIEW_PROPERTIES_PANEL);
    auto* pButton = dynamic_cast<CAutoShapeButton*>(m_pPanel->GetButton(kAutoShape));
    ASSERT_NE(pButton, nullptr);
    for (const auto& [nKind, strName] :
         {std::pair(2, "Autoshape Tool - Heart"), std::pair(4, "Autoshape Tool - Star")})
    {
        pButton->SetKind(nKind);
        Q_EMIT pButton->kindChosen(nKind);
        bztest::SettleEvents();
        auto* pTool = dynamic_cast<CAutoShapeTool*>(Frame()->GetCurrentTool());
        ASSERT_NE(pTool, nullptr);
        EXPECT_EQ(pTool->GetShapeKind(), nKind);
        auto* pCaption =
            qobject_cast<QLabel*>(FindControl(Frame()->GetPanel(ID_VIEW_PROPERTIES_PANEL), kToolName));
        ASSERT_NE(pCaption, nullptr);
        EXPECT_EQ(pCaption->text(), QString::fromLatin1(strName));
    }
}

// A shape key chooses the auto-shape tool with its kind: the button shows that kind and names it in its
// tooltip, and a click on the button afterwards keeps drawing that kind.
TEST_F(ToolsPanelTest, TheAutoShapeButtonFollowsTheShapeKeys)
{
    auto* pButton = dynamic_cast<CAutoShapeButton*>(m_pPanel->GetButton(kAutoShape));
    ASSERT_NE(pButton, nullptr);
    EXPECT_EQ(pButton->toolTip(), QStringLiteral("Autoshape Tool\nRounded Rect\nPress and hold to select"));
    for (const auto& [nKind, strTip] : {std::pair(4, "Autoshape Tool\nStar\nPress and hold to select"),
                                        std::pair(2, "Autoshape Tool\nHeart\nPress and hold to select")})
    {
        QAction* pKey = nullptr;
        for (QAction* pAction : Frame()->actions())
        {
            if (pAction->shortcut() == QKeySequence(CAutoShapeDlg::KeyOfKind(nKind)))
            {
                pKey = pAction;
            }
        }
        ASSERT_NE(pKey, nullptr) << nKind;
        pKey->trigger();
        bztest::SettleEvents();
        m_pPanel->UpdateButtonCmdUI(); // as the frame's idle update does
        EXPECT_EQ(pButton->GetKind(), nKind);
        EXPECT_EQ(pButton->toolTip(), QString::fromLatin1(strTip));
        Click(kSelect);
        Click(kAutoShape);
        auto* pTool = dynamic_cast<CAutoShapeTool*>(Frame()->GetCurrentTool());
        ASSERT_NE(pTool, nullptr);
        EXPECT_EQ(pTool->GetShapeKind(), nKind);
    }
}

// While the movie plays no tool button is down; Stop brings the chosen tool and its button back.
TEST_F(ToolsPanelTest, NoToolIsDownWhileTheMoviePlays)
{
    Click(kRectangle);
    ASSERT_TRUE(m_pPanel->GetButton(kRectangle)->isChecked());
    ASSERT_TRUE(Frame()->SendCommand(33272)); // Play Movie
    bztest::SettleEvents();
    for (const int nTool : {kRectangle, kSelect, kPencil})
    {
        EXPECT_FALSE(m_pPanel->GetButton(nTool)->isChecked()) << nTool;
        EXPECT_FALSE(Frame()->GetCommandState(nTool).bChecked) << nTool;
    }
    ASSERT_TRUE(Frame()->SendCommand(33277)); // Stop
    bztest::SettleEvents();
    EXPECT_TRUE(m_pPanel->GetButton(kRectangle)->isChecked());
    EXPECT_FALSE(m_pPanel->GetButton(kSelect)->isChecked());
}

// A tool's letter chooses the tool while the movie is stopped; while it plays, letters are the movie's
// keys and leave the tools alone (the tool letters, an auto shape's letter, upper or lower case).
TEST_F(ToolsPanelTest, ToolLettersWaitWhileTheMoviePlays)
{
    auto typeAt = [](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* pFocus = QApplication::focusWidget();
        ASSERT_NE(pFocus, nullptr);
        QTest::keyClick(pFocus, key, modifiers);
        bztest::SettleEvents();
    };
    Frame()->GetViewWnd()->setFocus();
    bztest::SettleEvents();
    typeAt(Qt::Key_R);
    ASSERT_NE(dynamic_cast<CRectTool*>(Frame()->GetCurrentTool()), nullptr) << "R chooses the rectangle tool";
    CBrivoTool* pBefore = Frame()->GetCurrentTool();
    ASSERT_TRUE(Frame()->SendCommand(33272)); // Play Movie
    bztest::SettleEvents();
    for (const auto& [key, modifiers] :
         {std::pair(Qt::Key_N, Qt::NoModifier), std::pair(Qt::Key_B, Qt::NoModifier),
          std::pair(Qt::Key_V, Qt::ShiftModifier), std::pair(Qt::Key_H, Qt::NoModifier)})
    {
        SCOPED_TRACE(QKeySequence(key | modifiers).toString().toStdString());
        typeAt(key, modifiers);
        EXPECT_EQ(Frame()->GetCurrentTool(), Frame()->GetDefaultTool());
        EXPECT_TRUE(Frame()->GetViewWnd()->IsPlaying());
    }
    ASSERT_TRUE(Frame()->SendCommand(33277)); // Stop
    bztest::SettleEvents();
    EXPECT_EQ(Frame()->GetCurrentTool(), pBefore);
    typeAt(Qt::Key_N);
    EXPECT_NE(dynamic_cast<CPencilTool*>(Frame()->GetCurrentTool()), nullptr)
        << "N chooses the pencil after Stop";
}

// The pencil and the knife tell at once, chosen by their keys, what a drag on the stage does; the
// pointer need not move over the stage first.
TEST_F(ToolsPanelTest, TheToolKeyShowsThePencilAndKnifeHintsAtOnce)
{
    Frame()->GetViewWnd()->setFocus();
    bztest::SettleEvents();
    const struct
    {
        Qt::Key key;
        const char* pszText;
    } aCases[] = {
        {Qt::Key_N, "Press and drag to draw a freehand curve; Use Alt to create closed shape"},
        {Qt::Key_K, "Press and drag to cut selected object(s); Use Alt to cut a straight line; Shift to "
                    "constrain to 45 degree multiples"},
        {Qt::Key_N, "Press and drag to draw a freehand curve; Use Alt to create closed shape"},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszText);
        QWidget* pFocus = QApplication::focusWidget();
        ASSERT_NE(pFocus, nullptr);
        QTest::keyClick(pFocus, c.key);
        bztest::SettleEvents();
        EXPECT_EQ(Frame()->GetStatusBar()->GetPaneText(0), QString::fromLatin1(c.pszText));
    }
}

// While the movie plays, the keys it types and edits with reach the stage as key presses: an auto shape's
// digit chooses no tool, and Select All, Copy, Paste, Undo and Redo leave their keys to the movie.
TEST_F(ToolsPanelTest, TypingAndEditingKeysGoToThePlayingMovie)
{
    Frame()->GetViewWnd()->setFocus();
    bztest::SettleEvents();
    CBrivoTool* pBefore = Frame()->GetCurrentTool();
    ASSERT_TRUE(Frame()->SendCommand(33272)); // Play Movie
    bztest::SettleEvents();
    QWidget* pFocus = QApplication::focusWidget();
    ASSERT_NE(pFocus, nullptr);
    struct CPressCounter : QObject
    {
        int nKey = 0;
        int nPresses = 0;
        bool eventFilter(QObject*, QEvent* pEvent) override
        {
            nPresses += pEvent->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(pEvent)->key() == nKey;
            return false;
        }
    } counter;
    pFocus->installEventFilter(&counter);
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
        {Qt::Key_2, Qt::NoModifier},         {Qt::Key_A, Qt::ControlModifier},
        {Qt::Key_C, Qt::ControlModifier},    {Qt::Key_V, Qt::ControlModifier},
        {Qt::Key_Z, Qt::ControlModifier},    {Qt::Key_Y, Qt::ControlModifier},
        {Qt::Key_Backspace, Qt::NoModifier}, {Qt::Key_Home, Qt::ShiftModifier},
    };
    for (const auto& [key, modifiers] : keys)
    {
        SCOPED_TRACE(QKeySequence(key | modifiers).toString().toStdString());
        counter.nKey = key;
        counter.nPresses = 0;
        QTest::keyClick(pFocus, key, modifiers);
        bztest::SettleEvents();
        EXPECT_EQ(counter.nPresses, 1);
        EXPECT_EQ(Frame()->GetCurrentTool(), Frame()->GetDefaultTool());
        EXPECT_TRUE(Frame()->GetViewWnd()->IsPlaying());
    }
    pFocus->removeEventFilter(&counter);
    ASSERT_TRUE(Frame()->SendCommand(33277)); // Stop
    bztest::SettleEvents();
    EXPECT_EQ(Frame()->GetCurrentTool(), pBefore);
}

// Every tool and view button shows its own picture instead of text, at the panel's size and at the
// toolbars' size; the tooltips keep the names.
TEST_F(ToolsPanelTest, ButtonsShowPictures)
{
    const int aButtons[] = {33070, 33068, 33069, 33052, 33103, 33062, 33202, 33205, 33192, 33043, 33196,
                            33206, 33191, 33194, 33203, 33388, 33407, 33412, 33410, 33408, 33597};
    for (const int nSize : {16, 24})
    {
        QImage blank(nSize, nSize, QImage::Format_ARGB32_Premultiplied);
        blank.fill(Qt::transparent);
        QList<QImage> aSeen;
        for (const int nId : aButtons)
        {
            SCOPED_TRACE(nId);
            QToolButton* pButton = m_pPanel->GetButton(nId);
            ASSERT_NE(pButton, nullptr);
            EXPECT_TRUE(pButton->text().isEmpty());
            EXPECT_FALSE(pButton->toolTip().isEmpty());
            const QImage image = pButton->icon()
                                     .pixmap(QSize(nSize, nSize), 1.0)
                                     .toImage()
                                     .convertToFormat(QImage::Format_ARGB32_Premultiplied);
            EXPECT_EQ(image.size(), QSize(nSize, nSize));
            EXPECT_NE(image, blank);
            EXPECT_FALSE(aSeen.contains(image)) << "the same picture as another button";
            aSeen.append(image);
        }
    }
    EXPECT_EQ(m_pPanel->GetButton(33043)->toolTip(), QStringLiteral("Text Tool (T)"));
}

// The compact layout hides the tool buttons and puts the captions "Tools:" and "View:", the zoom button
// and the view buttons (with zoom in, zoom out and close wizard) in one row; the normal layout comes back.
TEST_F(ToolsPanelTest, CompactLayoutIsOneRowOfViewButtons)
{
    auto* pTools = qobject_cast<QLabel*>(FindControl(m_pPanel->GetDialog(), 2581));
    auto* pView = qobject_cast<QLabel*>(FindControl(m_pPanel->GetDialog(), 2582));
    ASSERT_NE(pTools, nullptr);
    ASSERT_NE(pView, nullptr);
    const auto visible = [this](int nId) { return !m_pPanel->GetButton(nId)->isHidden(); };
    EXPECT_EQ(pTools->text(), QStringLiteral("Tools"));
    EXPECT_FALSE(visible(33413));

    m_pPanel->SetCompactLayout(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(pTools->text(), QStringLiteral("Tools:"));
    EXPECT_EQ(pView->text(), QStringLiteral("View:"));
    EXPECT_FALSE(visible(kSelect));
    EXPECT_FALSE(visible(kRectangle));
    for (const int nId : {33412, 33410, 33408, 33597, 33413, 33414, 33588})
    {
        SCOPED_TRACE(nId);
        EXPECT_TRUE(visible(nId));
        const QRect rc = m_pPanel->GetButton(nId)->geometry();
        EXPECT_LT(std::abs(rc.center().y() - pView->geometry().center().y()), rc.height());
        EXPECT_GT(rc.left(), pView->geometry().left());
    }
    EXPECT_EQ(m_pPanel->GetButton(33588)->toolTip(), QStringLiteral("Close Wizard"));

    m_pPanel->SetCompactLayout(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(pTools->text(), QStringLiteral("Tools"));
    EXPECT_TRUE(visible(kSelect));
    EXPECT_FALSE(visible(33588));
    EXPECT_GT(pView->geometry().top(), m_pPanel->GetButton(kSelect)->geometry().bottom());
}

// In the compact layout the zoom-in and zoom-out buttons zoom the stage by 1.5 and by 2/3.
TEST_F(ToolsPanelTest, TheCompactLayoutsZoomButtonsZoomInAndOut)
{
    CViewWnd* pStage = Frame()->GetViewWnd();
    ASSERT_NE(pStage, nullptr);
    m_pPanel->SetCompactLayout(true);
    bztest::SettleEvents();
    pStage->ZoomTo100();
    bztest::SettleEvents();
    for (const auto& [nId, dZoom] : {std::pair{33413, 1.5}, std::pair{33414, 1.0}, std::pair{33414, 2.0 / 3}})
    {
        SCOPED_TRACE(nId);
        ASSERT_TRUE(m_pPanel->GetButton(nId)->isEnabled());
        Click(nId);
        bztest::SettleEvents();
        EXPECT_NEAR(pStage->GetZoom(), dZoom, 1e-9);
    }
    m_pPanel->SetCompactLayout(false);
}

// In a 1024 by 800 window with the Script panel docked below the stage the Tools panel is short: its
// buttons wrap into more columns, every one stays inside the panel and none reaches the panel below.
// Given its height back, the panel returns to two columns and narrows to them.
TEST_F(ToolsPanelTest, ButtonsStayInsideAShortPanel)
{
    CBrivoFrame* pFrame = Frame();
    pFrame->setGeometry(0, 0, 1024, 800);
    pFrame->show();
    ASSERT_NE(m_pApp->OpenDocumentFile(QStringLiteral(BZ_SOURCE_DIR "/examples/hello.bzm")), nullptr);
    pFrame->ShowPanel(ID_VIEW_SCRIPT_PANEL);
    XDockingDialogBar* pScript = pFrame->GetPanel(ID_VIEW_SCRIPT_PANEL);
    ASSERT_NE(pScript, nullptr);
    pFrame->DockPanelAt(pScript, Qt::BottomDockWidgetArea);
    bztest::SettleEvents();
    pFrame->resizeDocks({pScript}, {380}, Qt::Vertical);
    bztest::SettleEvents();
    ASSERT_EQ(pFrame->height(), 800);

    const auto inFrame = [pFrame](const QWidget* p) { return QRect(p->mapTo(pFrame, QPoint()), p->size()); };
    std::vector<QWidget*> aButtons{FindControl(m_pPanel->GetDialog(), kZoomFactorButton)};
    for (const int nId : {33070, 33068, 33069, 33052, 33103, 33062, 33202, 33205, 33192, 33043, 33196,
                          33206, 33191, 33194, 33203, 33388, 33407, 33412, 33410, 33408, 33597})
    {
        aButtons.push_back(m_pPanel->GetButton(nId));
    }
    const auto checkInside = [&]
    {
        const QRect rcTools = inFrame(m_pPanel);
        EXPECT_TRUE(rcTools.bottom() < pFrame->statusBar()->geometry().top());
        EXPECT_FALSE(pScript->isVisible() && rcTools.intersects(inFrame(pScript)));
        for (QWidget* pButton : aButtons)
        {
            ASSERT_NE(pButton, nullptr);
            SCOPED_TRACE(pButton->toolTip().toStdString());
            EXPECT_TRUE(pButton->isVisible());
            EXPECT_TRUE(rcTools.contains(inFrame(pButton)));
        }
    };
    EXPECT_GT(m_pPanel->GetToolColumns(), 2);
    checkInside();

    pScript->hide();
    bztest::SettleEvents();
    EXPECT_EQ(m_pPanel->GetToolColumns(), 2);
    checkInside();
    // No empty strip is left where the other columns were.
    EXPECT_LE(m_pPanel->width(), std::max(m_pPanel->minimumWidth(), m_pPanel->minimumSizeHint().width()));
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

// Each mode of the selection tool draws the stage anew, also when the selection tool stays the tool:
// the points of reshaping give way to the box handles and back.
TEST_F(ToolsPanelTest, TheSelectionToolsModesRedrawTheStage)
{
    CViewWnd* pView = Frame()->GetViewWnd();
    ASSERT_NE(pView, nullptr);
    for (const int nId : {33068, kSelect, 33069, 33052, 33103, kSelect})
    {
        QCoreApplication::processEvents();
        const int nRenders = pView->GetRenderCount();
        Click(nId);
        QCoreApplication::processEvents();
        EXPECT_GT(pView->GetRenderCount(), nRenders) << nId;
    }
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

    // The motion-path tool shows its speed.
    Click(33062);
    EXPECT_NE(dynamic_cast<CToolKeyframeDlg*>(m_pPanel->GetCurrentPage()), nullptr);

    Click(kRectangle);
    EXPECT_EQ(m_pPanel->GetCurrentPage(), nullptr);
    EXPECT_TRUE(m_pPanel->GetOptionsCaption()->isHidden());

    // A tool that hands over by itself (the motion-path tool on Escape) takes its options with it.
    Click(33062);
    ASSERT_NE(dynamic_cast<CToolKeyframeDlg*>(m_pPanel->GetCurrentPage()), nullptr);
    Frame()->RevertToDefaultTool();
    bztest::SettleEvents();
    EXPECT_EQ(m_pPanel->GetCurrentPage(), nullptr);
    EXPECT_TRUE(m_pPanel->GetOptionsCaption()->isHidden());
}

// An option pane fits the panel as it is: choosing the pencil keeps the panel's width and the stage's,
// and the pane shows all its controls; the buttons stay in the panel's columns; the stage gives nothing.
TEST_F(ToolsPanelTest, AnOptionPaneKeepsThePanelsWidth)
{
    Frame()->resize(1280, 800);
    QCoreApplication::processEvents();
    CViewWnd* pStage = Frame()->GetViewWnd();
    ASSERT_NE(pStage, nullptr);
    const int nPanelWidth = m_pPanel->width(), nStageWidth = pStage->width();
    Click(kPencil);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    auto* pPane = dynamic_cast<CToolPencilDlg*>(m_pPanel->GetCurrentPage());
    ASSERT_NE(pPane, nullptr);
    EXPECT_LE(m_pPanel->width(), nPanelWidth + 2);
    EXPECT_GE(pStage->width(), nStageWidth - 2);
    EXPECT_LE(pPane->width(), m_pPanel->width());
    QWidget* pEdit = FindControl(pPane, 3333);
    ASSERT_NE(pEdit, nullptr);
    EXPECT_TRUE(pPane->rect().contains(pEdit->geometry()));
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

// The zoom button's menu lists the factors with their own texts, two thirds as "66%"; choosing an entry
// zooms the stage to its factor.
TEST_F(ToolsPanelTest, TheZoomMenuListsItsFactors)
{
    auto* pZoom = qobject_cast<QToolButton*>(FindControl(m_pPanel->GetDialog(), 1936));
    ASSERT_NE(pZoom, nullptr);
    ASSERT_NE(pZoom->menu(), nullptr);
    QStringList aTexts;
    QAction* pTwoThirds = nullptr;
    for (QAction* pAction : pZoom->menu()->actions())
    {
        aTexts << (pAction->isSeparator() ? QStringLiteral("-") : pAction->text());
        if (pAction->text() == QLatin1String("66%"))
        {
            pTwoThirds = pAction;
        }
    }
    EXPECT_EQ(aTexts.join(u' ').toStdString(),
              "10% 25% 33% 50% 66% 75% - 100% - 150% 200% 300% 400% 500% 1000%");
    ASSERT_NE(pTwoThirds, nullptr);
    pTwoThirds->trigger();
    EXPECT_NEAR(Frame()->GetViewWnd()->GetZoom(), 2.0 / 3, 1e-9);
    EXPECT_EQ(m_pPanel->GetSelectedZoomCommand(), 33424);
}

// Typing in the open zoom list goes to the entry whose text starts with what was typed, as in a drop-down
// list, and Return chooses it: "1000" is 1000% and "25" is 25%. Text that starts no entry ("800%", "x")
// leaves the zoom as it was; a single key never picks an entry on its own (a "1" used to choose 100% at
// once, and the "0" of "800%" 10%).
TEST_F(ToolsPanelTest, TypingInTheZoomListGoesToTheEntryThatStartsWithIt)
{
    auto* pZoom = qobject_cast<QToolButton*>(FindControl(m_pPanel->GetDialog(), 1936));
    ASSERT_NE(pZoom, nullptr);
    QMenu* pMenu = pZoom->menu();
    ASSERT_NE(pMenu, nullptr);
    CViewWnd* pStage = Frame()->GetViewWnd();
    struct SCase
    {
        const char* pszTyped;
        double dZoom; // 0: unchanged
    };
    const SCase aCases[] = {{"1000", 10},  {"25", 0.25}, {"1", 0.1}, {"100", 1},
                            {"150%", 1.5}, {"800%", 0},  {"x", 0},   {"66", 2.0 / 3}};
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszTyped);
        pStage->ZoomAroundCentre(1.63);
        const double dBefore = pStage->GetZoom();
        pMenu->popup(pZoom->mapToGlobal(QPoint(0, pZoom->height())));
        bztest::SettleEvents();
        ASSERT_TRUE(pMenu->isVisible());
        for (QAction* pAction : pMenu->actions())
        {
            EXPECT_FALSE(pAction->text().contains(u'&')) << pAction->text().toStdString();
        }
        for (const char* p = c.pszTyped; *p; ++p)
        {
            QTest::keyClick(pMenu, *p);
            ASSERT_NEAR(pStage->GetZoom(), dBefore, 1e-9) << "a key alone chose an entry";
        }
        QTest::keyClick(pMenu, Qt::Key_Return);
        bztest::SettleEvents();
        pMenu->hide();
        EXPECT_NEAR(pStage->GetZoom(), c.dZoom ? c.dZoom : dBefore, 1e-9);
    }
}

// The zoom box follows every zoom of the stage by itself, the fit of the stage into the window among them,
// so that it and the status bar never disagree (100% in the box while the stage showed 68%).
TEST_F(ToolsPanelTest, TheZoomBoxFollowsTheStagesZoom)
{
    auto* pZoom = qobject_cast<QToolButton*>(FindControl(m_pPanel->GetDialog(), 1936));
    ASSERT_NE(pZoom, nullptr);
    CViewWnd* pStage = Frame()->GetViewWnd();
    for (const double dZoom : {1.63, 0.5})
    {
        SCOPED_TRACE(dZoom);
        pStage->ZoomAroundCentre(dZoom);
        EXPECT_EQ(pZoom->text(), CLayoutPage::ZoomText(pStage->GetZoom()));
    }
    pStage->FitStageInWindow();
    EXPECT_EQ(pZoom->text(), CLayoutPage::ZoomText(pStage->GetZoom()));
}

// The title is "Layout: " and the edited scene's name.
TEST_F(ToolsPanelTest, TitleFollowsTheTimeline)
{
    CBrivoObj* pScene = Active()->GetDocObj()->GetActiveTimelineContainer();
    ASSERT_NE(pScene, nullptr);
    EXPECT_EQ(m_pPanel->windowTitle(), QStringLiteral("Layout: ") + pScene->GetName());
}

// A movie clip opened in the layout is the edited timeline at once, while the clip itself is still what
// is selected: the title names it and new shapes go into it until it is closed again.
TEST_F(ToolsPanelTest, TitleNamesAMovieClipOpenedInTheLayout)
{
    constexpr int kOpenInLayout = 33063;
    constexpr int kCloseMovieClip = 33049;
    CDocObj* pMovie = Active()->GetDocObj();
    auto* pScene = dynamic_cast<CSceneObj*>(pMovie->GetActiveTimelineContainer());
    ASSERT_NE(pScene, nullptr);
    auto* pClip = new CSpriteObj(pScene, 0);
    pClip->SetNameRaw(QStringLiteral("Wheel"));
    pScene->AddChildTail(pClip);
    pClip->AddRectangleShape(0, 0, 200, 200, false, false);
    pClip->SetExpanded(false, false);
    pScene->SelectOnlyChild(pClip);
    bztest::SettleEvents();
    ASSERT_EQ(m_pPanel->windowTitle(), QStringLiteral("Layout: ") + pScene->GetName());

    ASSERT_TRUE(Frame()->SendCommand(kOpenInLayout));
    bztest::SettleEvents();
    ASSERT_TRUE(pClip->IsOpen());
    EXPECT_TRUE(pScene->IsChildSelected(pClip));
    EXPECT_FALSE(pClip->HasSelection());
    EXPECT_EQ(pMovie->GetActiveTimelineContainer(), pClip);
    EXPECT_EQ(pMovie->GetOpenTimelineContainer(), pClip);
    EXPECT_EQ(m_pPanel->windowTitle(), QStringLiteral("Layout: Wheel"));
    EXPECT_EQ(pScene->GetEditableSymbol(), pClip) << "the drawing tools' target";

    ASSERT_TRUE(Frame()->SendCommand(kCloseMovieClip));
    bztest::SettleEvents();
    EXPECT_FALSE(pClip->IsExpanded());
    EXPECT_EQ(pMovie->GetActiveTimelineContainer(), pScene);
    EXPECT_EQ(m_pPanel->windowTitle(), QStringLiteral("Layout: ") + pScene->GetName());
    EXPECT_EQ(pScene->GetEditableSymbol(), pScene);
}

// The frame's wizard mode (the script's allowManualEditing set to false) hides the other panels and the
// toolbars and puts the Tools panel in its compact layout; Close Wizard puts everything back.
TEST_F(ToolsPanelTest, WizardModeUsesTheCompactLayoutUntilCloseWizard)
{
    constexpr int kTimeline = 33377;
    Frame()->ShowPanel(kTimeline);
    QCoreApplication::processEvents();
    QDockWidget* pTimeline = Frame()->GetPanel(kTimeline);
    ASSERT_NE(pTimeline, nullptr);
    ASSERT_FALSE(pTimeline->isHidden());
    EXPECT_FALSE(wizardmode::IsOn(Frame()));

    wizardmode::Set(Frame(), true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(wizardmode::IsOn(Frame()));
    EXPECT_TRUE(m_pPanel->IsCompactLayout());
    EXPECT_FALSE(m_pPanel->isHidden());
    EXPECT_TRUE(pTimeline->isHidden());

    Click(33588);
    QCoreApplication::processEvents();
    EXPECT_FALSE(wizardmode::IsOn(Frame()));
    EXPECT_FALSE(m_pPanel->IsCompactLayout());
    EXPECT_FALSE(pTimeline->isHidden());
}

namespace
{
// The stage shows the model rectangle as a zoom straight to it does: at that zoom, centred.
void ExpectZoomedTo(CViewWnd* pStage, const CDoubleRect& rc)
{
    const double dZoom = pStage->GetZoom();
    const CDoublePoint centre =
        pStage->GetViewMatrix()->InverseTransformPoint(pStage->GetClientCentreTwips());
    pStage->ZoomTo100();
    pStage->ZoomToRect(rc.GetLeft(), rc.GetTop(), rc.GetRight(), rc.GetBottom());
    EXPECT_NEAR(dZoom, pStage->GetZoom(), 1e-9);
    EXPECT_NEAR(centre.x, (rc.GetLeft() + rc.GetRight()) / 2, 20.0);
    EXPECT_NEAR(centre.y, (rc.GetTop() + rc.GetBottom()) / 2, 20.0);
}
} // namespace

// Fit Object(s) in Window and the panel's Fit Selected Objects button zoom the selected objects into the
// window, every object when none is selected, and fit the stage when the scene is empty.
TEST_F(ToolsPanelTest, FitObjectsZoomsToTheSelectionOrEveryObject)
{
    CDocObj* pMovie = Active()->GetDocObj();
    auto* pScene = dynamic_cast<CSceneObj*>(pMovie->GetActiveTimelineContainer());
    ASSERT_NE(pScene, nullptr);
    CViewWnd* pStage = Frame()->GetViewWnd();
    ASSERT_NE(pStage, nullptr);
    ASSERT_GT(pStage->GetClientSizeTwips().x, 0.0);
    ASSERT_TRUE(Frame()->SendCommand(ID_VIEW_FIT_STAGE));
    const double dStageZoom = pStage->GetZoom();
    const auto fitWith = [&](int nId)
    {
        pStage->ZoomTo100();
        if (nId == ID_VIEW_FIT_OBJECTS_BUTTON)
        {
            Click(nId); // the Layout panel's button
        }
        else
        {
            EXPECT_TRUE(Frame()->SendCommand(nId));
        }
    };
    const int aCommands[] = {ID_VIEW_FIT_OBJECTS, ID_VIEW_FIT_OBJECTS_BUTTON};
    for (const int nId : aCommands)
    {
        SCOPED_TRACE(nId);
        fitWith(nId);
        EXPECT_DOUBLE_EQ(pStage->GetZoom(), dStageZoom);
    }

    CSymbolObj* pSmall = pScene->AddRectangleShape(400, 400, 800, 600, false, true);
    CSymbolObj* pFar = pScene->AddRectangleShape(5000, 3000, 5600, 3400, false, true);
    ASSERT_TRUE(pSmall && pFar);
    pScene->SelectOnlyChild(pSmall);
    bztest::SettleEvents();
    m_pPanel->UpdateFromSelection();
    const CDoubleRect rcSmall = pSmall->GetStageBounds(0, false, false);
    for (const int nId : aCommands)
    {
        SCOPED_TRACE(nId);
        fitWith(nId);
        EXPECT_GT(pStage->GetZoom(), dStageZoom);
        ExpectZoomedTo(pStage, rcSmall);
    }

    pScene->DeselectAll(true);
    bztest::SettleEvents();
    const CDoubleRect rcFar = pFar->GetStageBounds(0, false, false);
    const CDoubleRect rcBoth(
        std::min(rcSmall.GetLeft(), rcFar.GetLeft()), std::min(rcSmall.GetTop(), rcFar.GetTop()),
        std::max(rcSmall.GetRight(), rcFar.GetRight()), std::max(rcSmall.GetBottom(), rcFar.GetBottom()));
    for (const int nId : aCommands)
    {
        SCOPED_TRACE(nId);
        fitWith(nId);
        ExpectZoomedTo(pStage, rcBoth);
    }
}

// The fit commands and the tools are enabled by what they can act on: in a movie clip opened in the
// layout the stage's Fit Scene and the panel's Fit Selected Objects are not; in a container whose
// objects are read-only no drawing tool is, while the selection, hand, zoom and motion-path tools are.
TEST_F(ToolsPanelTest, FitCommandsAndToolsFollowTheEditedContainer)
{
    constexpr int kOpenInLayout = 33063;
    CDocObj* pMovie = Active()->GetDocObj();
    auto* pScene = dynamic_cast<CSceneObj*>(pMovie->GetActiveTimelineContainer());
    ASSERT_NE(pScene, nullptr);
    const auto enabled = [this](int nId) { return Frame()->GetCommandState(nId).bEnabled; };
    const int aFits[] = {ID_VIEW_FIT_STAGE, ID_VIEW_FIT_STAGE_BUTTON, ID_VIEW_FIT_OBJECTS,
                         ID_VIEW_FIT_OBJECTS_BUTTON};
    const int aDrawingTools[] = {33202, 33205, 33203, 33206, 33196, 33191, 33194, 33043, 33192};
    const int aFreeTools[] = {33070, 33388, 33407, 33062};
    for (const int nId : aFits)
    {
        EXPECT_TRUE(enabled(nId)) << nId;
    }
    for (const int nId : aDrawingTools)
    {
        EXPECT_TRUE(enabled(nId)) << nId;
    }

    auto* pClip = new CSpriteObj(pScene, 0);
    pScene->AddChildTail(pClip);
    pClip->AddRectangleShape(0, 0, 200, 200, false, false);
    pClip->SetExpanded(false, false);
    pScene->SelectOnlyChild(pClip);
    ASSERT_TRUE(Frame()->SendCommand(kOpenInLayout));
    bztest::SettleEvents();
    ASSERT_EQ(pMovie->GetActiveTimelineContainer(), pClip);
    EXPECT_FALSE(enabled(ID_VIEW_FIT_STAGE));
    EXPECT_FALSE(enabled(ID_VIEW_FIT_OBJECTS_BUTTON));
    EXPECT_TRUE(enabled(ID_VIEW_FIT_STAGE_BUTTON));
    EXPECT_TRUE(enabled(ID_VIEW_FIT_OBJECTS));
    m_pPanel->UpdateFromSelection();
    EXPECT_FALSE(m_pPanel->GetButton(ID_VIEW_FIT_OBJECTS_BUTTON)->isEnabled());
    EXPECT_TRUE(m_pPanel->GetButton(ID_VIEW_FIT_STAGE_BUTTON)->isEnabled());
    for (const int nId : aDrawingTools)
    {
        EXPECT_TRUE(enabled(nId)) << nId;
    }

    // The clip's objects read-only, new ones would go to the scene; with the scene's read-only too, to
    // nowhere.
    pClip->SetReadonlyChildren(true);
    pScene->SetReadonlyChildren(true);
    ASSERT_TRUE(pClip->AreChildrenReadonly());
    for (const int nId : aDrawingTools)
    {
        EXPECT_FALSE(enabled(nId)) << nId;
    }
    for (const int nId : aFreeTools)
    {
        EXPECT_TRUE(enabled(nId)) << nId;
    }
    m_pPanel->UpdateFromSelection();
    EXPECT_FALSE(m_pPanel->GetButton(kRectangle)->isEnabled());
    EXPECT_TRUE(m_pPanel->GetButton(kSelect)->isEnabled());
}

// The panel's automatic-zoom button switches the option and shows it switched on.
TEST_F(ToolsPanelTest, AutomaticZoomButtonSwitchesTheOption)
{
    constexpr int kAutoZoom = 33597;
    SetOption(OPT_ADJUST_ZOOM_ON_LAYOUT_CHANGE, 0);
    m_pPanel->UpdateFromSelection();
    QToolButton* pButton = m_pPanel->GetButton(kAutoZoom);
    ASSERT_TRUE(pButton->isEnabled());
    EXPECT_FALSE(pButton->isChecked());
    Click(kAutoZoom);
    EXPECT_EQ(GetOption(OPT_ADJUST_ZOOM_ON_LAYOUT_CHANGE), 1);
    EXPECT_TRUE(pButton->isChecked());
    EXPECT_TRUE(Frame()->GetCommandState(kAutoZoom).bChecked);
    Click(kAutoZoom);
    EXPECT_EQ(GetOption(OPT_ADJUST_ZOOM_ON_LAYOUT_CHANGE), 0);
    EXPECT_FALSE(pButton->isChecked());
}
