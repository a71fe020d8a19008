// The stage's context menus in the program: Paste Here pastes where the menu was opened, the stage and
// selection menus hold the frame's commands, and the movie commands open the frame's dialogs.
#include <QApplication>
#include <QContextMenuEvent>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "AppFixture.h"
#include "GalleryReady.h"
#include "app/ui/FrameClipboardFocus.h"
#include "document/CommandIds.h"
#include "document/DocObj.h"
#include "media/MediaObj.h"
#include "media/flv/FlvTag.h"
#include "model/EffectObj.h"
#include "model/GuideLine.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SceneObj.h"
#include "panels/dialogs/ui/InsertVideoDlg.h"
#include "panels/dialogs/ui/MoviePropertiesDialog.h"
#include "panels/timeline/ui/TimelineCtrl.h"
#include "stage/ui/ViewWnd.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/dialogs/SmallDialogs.h"

namespace
{
constexpr int kStageMenu = 9095;
constexpr int kSelectionMenu = 9076;
constexpr int kCopy = 57634;
constexpr int kPasteHere = 33064;
constexpr int kProperties = 33066;

class StageContextMenusTest : public BrivoAppTest
{
protected:
    CSceneObj* Scene() { return DynamicDowncast<CSceneObj>(Active()->GetDocObj()->GetFirstSelectedChild()); }
    // Model pixels to client pixels of the stage window.
    QPoint Px(double x, double y)
    {
        const CDoublePoint q =
            Frame()->GetViewWnd()->GetViewMatrix()->TransformPoint(CDoublePoint(x * 20, y * 20));
        return QPoint(int(std::lround(q.x / 20)), int(std::lround(q.y / 20)));
    }
    // The Timeline panel shown in the main window, and its control.
    CTimelineCtrl* ShowTimeline()
    {
        Frame()->ShowPanel(ID_VIEW_TIMELINE_PANEL);
        bztest::SettleEvents();
        return Frame()->findChild<CTimelineCtrl*>();
    }
    void RightClick(const QPoint& pt)
    {
        QWidget* pViewport = Frame()->GetViewWnd()->viewport();
        QContextMenuEvent e(QContextMenuEvent::Mouse, pt, pViewport->mapToGlobal(pt));
        QCoreApplication::sendEvent(pViewport, &e);
    }
    static std::vector<int> Commands(QMenu* pMenu)
    {
        std::vector<int> a;
        for (QAction* pAction : pMenu->actions())
        {
            if (QMenu* pSub = pAction->menu())
            {
                const std::vector<int> aSub = Commands(pSub);
                a.insert(a.end(), aSub.begin(), aSub.end());
            }
            else if (!pAction->isSeparator())
            {
                a.push_back(pAction->data().toInt());
            }
        }
        return a;
    }
    static bool Has(const std::vector<int>& a, int n) { return std::find(a.begin(), a.end(), n) != a.end(); }
};
} // namespace

TEST_F(StageContextMenusTest, PasteHereFromTheStageMenuPastesAtThePointOfTheClick)
{
    ASSERT_TRUE(Start());
    ASSERT_NE(Active(), nullptr);
    CSceneObj* pScene = Scene();
    ASSERT_NE(pScene, nullptr);
    CSymbolObj* pBox = pScene->AddRectangleShape(0, 0, 400, 200, false, false); // 20 x 10 pixels
    pBox->SetNameRaw(QStringLiteral("box"));
    pScene->SelectOnlyChild(pBox);
    ASSERT_TRUE(Frame()->SendCommand(kCopy));
    const int nChildren = pScene->GetChildCount();

    ChooseFromNextPopup(kPasteHere);
    RightClick(Px(150, 120)); // empty stage: the stage menu
    ASSERT_EQ(Scene()->GetChildCount(), nChildren + 1);
    CSymbolObj* pPasted = AsSymbol(Scene()->GetFirstSelectedSymbol());
    ASSERT_NE(pPasted, nullptr);
    const CDoubleRect rc = pPasted->GetBoundsInParent(0, true);
    EXPECT_NEAR(rc.GetCenter().x, 150 * 20, 30);
    EXPECT_NEAR(rc.GetCenter().y, 120 * 20, 30);
}

// The menus hold their commands, and of them only what can be done now.
TEST_F(StageContextMenusTest, TheStageAndSelectionMenusHoldTheirCommands)
{
    ASSERT_TRUE(Start());
    CViewWnd* pView = Frame()->GetViewWnd();
    CSymbolObj* pBox = Scene()->AddRectangleShape(0, 0, 400, 200, false, false);
    Scene()->SelectOnlyChild(pBox);
    const std::vector<int> aStage =
        Commands(Frame()->CreateStageContextMenu(pView, kStageMenu, QPoint()).get());
    for (int n : {57635, kCopy, 57642, 33391, 33383, 33247})
    {
        EXPECT_TRUE(Has(aStage, n)) << n;
    }
    const std::vector<int> aSelection =
        Commands(Frame()->CreateStageContextMenu(pView, kSelectionMenu, QPoint()).get());
    for (int n : {33690, 33691, 33692, 33076})
    {
        EXPECT_TRUE(Has(aSelection, n)) << n;
    }
    EXPECT_FALSE(Has(aSelection, 33247));
    for (const std::vector<int>* pItems : {&aStage, &aSelection})
    {
        for (int n : *pItems)
        {
            EXPECT_TRUE(n == kPasteHere || Frame()->GetCommandState(n).bEnabled) << n << " is shown disabled";
        }
    }
    EXPECT_FALSE(Has(aStage, 33049)) << "no movie clip is open: Close Movie Clip is left out";
}

// A right click on the empty stage offers Cut, Copy and Delete only while something on the stage is
// selected: with nothing selected they would take the scene itself.
TEST_F(StageContextMenusTest, TheStageMenuOffersCutCopyAndDeleteOnlyForASelection)
{
    ASSERT_TRUE(Start());
    CSymbolObj* pBox = Scene()->AddRectangleShape(0, 0, 400, 200, false, false); // 20 x 10 pixels
    const struct
    {
        const char* pszName;
        bool bSelectBox;
    } aCases[] = {{"nothing selected", false}, {"the box selected", true}};
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        Scene()->DeselectAll(true);
        if (c.bSelectBox)
        {
            Scene()->SelectOnlyChild(pBox);
        }
        bztest::SettleEvents();
        std::vector<int> aItems;
        bool bShown = false;
        auto* pTimer = new QTimer(qApp);
        QObject::connect(pTimer, &QTimer::timeout, pTimer,
                         [pTimer, &aItems, &bShown]
                         {
                             auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                             if (!pMenu)
                             {
                                 return;
                             }
                             pTimer->stop();
                             pTimer->deleteLater();
                             bShown = true;
                             aItems = Commands(pMenu);
                             QTest::keyClick(pMenu, Qt::Key_Escape);
                         });
        pTimer->start(10);
        RightClick(Px(150, 120)); // empty stage: the stage menu
        ASSERT_TRUE(bShown);
        EXPECT_TRUE(Has(aItems, 57642)) << "Select All";
        for (int n : {57635, kCopy, 57632})
        {
            EXPECT_EQ(Has(aItems, n), c.bSelectBox) << n;
        }
        EXPECT_EQ(Scene()->IsChildSelected(pBox), c.bSelectBox)
            << "the click on the empty stage keeps the selection";
    }
}

// The selection menu's Cut, Copy, Paste and Delete are the Edit menu's, offered exactly when the Edit
// menu enables its own: one rule decides both, whatever is selected.
TEST_F(StageContextMenusTest, TheSelectionMenusEditItemsFollowTheEditMenu)
{
    ASSERT_TRUE(Start());
    CViewWnd* pView = Frame()->GetViewWnd();
    CSymbolObj* pBox = Scene()->AddRectangleShape(0, 0, 400, 200, false, false);
    const std::pair<int, int> aPairs[] = {{33690, 57635}, {33691, kCopy}, {33591, 57637}, {33692, 57632}};
    CDocObj* pMovie = Active()->GetDocObj();
    CSceneObj* pScene = Scene();
    const struct
    {
        const char* pszName;
        int nSelect; // 2 the box, 1 only the scene, 0 nothing at all
        bool bCopyFirst;
        bool bOffered; // Cut, Copy and Delete
    } aCases[] = {
        {"a selected box", 2, false, true},
        {"a selected box and something to paste", 2, true, true},
        // The scene being edited is no selection of the stage's: they act on it where the scenes are
        // listed (the Outline, the Timeline), not here.
        {"only the scene selected", 1, true, false},
        {"nothing selected", 0, true, false},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        pMovie->SelectOnlyChild(pScene);
        pScene->SelectOnlyChild(pBox);
        if (c.bCopyFirst)
        {
            ASSERT_TRUE(Frame()->SendCommand(kCopy));
        }
        if (c.nSelect < 2)
        {
            pScene->DeselectAll(true);
        }
        if (c.nSelect < 1)
        {
            pMovie->DeselectAll(true);
        }
        bztest::SettleEvents();
        const std::vector<int> aItems =
            Commands(Frame()->CreateStageContextMenu(pView, kSelectionMenu, QPoint()).get());
        for (const auto& [nObject, nEdit] : aPairs)
        {
            EXPECT_EQ(Has(aItems, nObject), Frame()->GetCommandState(nEdit).bEnabled) << nObject;
        }
        EXPECT_EQ(Has(aItems, 33690), c.bOffered);
        EXPECT_EQ(Has(aItems, 33691), c.bOffered);
        EXPECT_EQ(Has(aItems, 33692), c.bOffered);
    }
}

// The effect menu of the Timeline marks the smoothing at the selected effect's keyframe and the kind of
// its path segment, as the frame's commands answer; the last effect of a path reads as a cusp.
TEST_F(StageContextMenusTest, TheTimelinesEffectMenuMarksTheSmoothingAndThePathKind)
{
    ASSERT_TRUE(Start());
    CTimelineCtrl* pTimeline = ShowTimeline();
    ASSERT_NE(pTimeline, nullptr);
    CSymbolObj* pBox = Scene()->AddRectangleShape(0, 0, 400, 200, false, false);
    CEffectObj* aEffects[2] = {new CEffectTransform, new CEffectTransform};
    for (int i = 0; i < 2; ++i)
    {
        aEffects[i]->SetStartFrame(i * 10);
        aEffects[i]->SetFrameCount(10);
        pBox->GetEffectList().AddChildTail(aEffects[i]);
    }
    aEffects[0]->SetMotionPathKind(1);
    aEffects[0]->SetSmoothing(1);
    aEffects[1]->SetMotionPathKind(2);
    aEffects[1]->SetSmoothing(2);
    Scene()->SelectOnlyChild(pBox);
    pTimeline->OnContainerChanged();
    bztest::SettleEvents();
    const struct
    {
        int nEffect;
        std::vector<int> aMarked;
    } aCases[] = {{0, {35016, 35012}}, {1, {35015, 35013}}};
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.nEffect);
        pBox->GetEffectList().SelectOnlyChild(aEffects[c.nEffect]);
        bztest::SettleEvents();
        const QPoint pt(pTimeline->XFromFrame(c.nEffect * 10 + 5), pTimeline->YFromRow(1) + 2);
        std::unique_ptr<QMenu> pMenu(pTimeline->BuildContextMenu(pt));
        ASSERT_TRUE(pMenu);
        const QList<QAction*> aActions = pMenu->actions();
        for (int nId : {35009, 35016, 35015, 35013, 35012, 35011})
        {
            const auto it = std::find_if(aActions.begin(), aActions.end(),
                                         [&](QAction* p) { return p->data().toInt() == nId; });
            ASSERT_NE(it, aActions.end()) << nId;
            EXPECT_TRUE((*it)->isEnabled()) << nId;
            EXPECT_EQ((*it)->isChecked(), Has(c.aMarked, nId)) << nId;
        }
    }
}

// The Timeline's names offer the stage's menu: for the selected object its kind's menu, with Paste
// Centered and the frame's other commands; for the scene the stage's menu without its view settings, and
// without Cut and Delete, which the Timeline does not do to a scene. Paste Here, which pastes at a point
// of the stage, is not offered, and the chosen command runs once.
TEST_F(StageContextMenusTest, TheTimelinesNamesOfferTheStagesMenus)
{
    ASSERT_TRUE(Start());
    CTimelineCtrl* pTimeline = ShowTimeline();
    ASSERT_NE(pTimeline, nullptr);
    CSymbolObj* pBox = Scene()->AddRectangleShape(0, 0, 400, 200, false, false);
    pBox->SetNameRaw(QStringLiteral("box"));
    Scene()->SelectOnlyChild(pBox);
    ASSERT_TRUE(Frame()->SendCommand(kCopy));
    bztest::SettleEvents();
    pTimeline->OnContainerChanged();
    const QPoint ptName(20, pTimeline->YFromRow(1) + pTimeline->GetRowHeight() / 2);
    const struct
    {
        const char* pszName;
        bool bObject;
        std::vector<int> aOffered;
        std::vector<int> aLeftOut;
    } aCases[] = {
        {"the box", true, {33690, 33691, 33591, 33692, 33076}, {kPasteHere, 33247}},
        {"the scene",
         false,
         {kCopy, 57637, 33065, 57642, 33247},
         {57635, 57632, kPasteHere, 33391, 33383, 33413, 33165}},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        if (!c.bObject)
        {
            Scene()->DeselectAll(true);
            // The right button's press gives the Timeline the keyboard, as it does any press.
            QApplication::setActiveWindow(Frame());
            pTimeline->setFocus();
            bztest::SettleEvents();
        }
        std::unique_ptr<QMenu> pMenu(pTimeline->BuildContextMenu(ptName));
        ASSERT_TRUE(pMenu);
        const std::vector<int> aItems = Commands(pMenu.get());
        for (int n : c.aOffered)
        {
            EXPECT_TRUE(Has(aItems, n)) << n;
        }
        for (int n : c.aLeftOut)
        {
            EXPECT_FALSE(Has(aItems, n)) << n;
        }
    }
    // Paste Centered from the box's menu pastes one copy.
    Scene()->SelectOnlyChild(pBox);
    bztest::SettleEvents();
    const int nChildren = Scene()->GetChildCount();
    ChooseFromNextPopup(33591);
    QContextMenuEvent e(QContextMenuEvent::Mouse, ptName, pTimeline->viewport()->mapToGlobal(ptName));
    QCoreApplication::sendEvent(pTimeline->viewport(), &e);
    bztest::SettleEvents();
    EXPECT_EQ(Scene()->GetChildCount(), nChildren + 1);
}

// Properties is offered while its panel is not in front; with a selected effect the Effect panel counts.
TEST_F(StageContextMenusTest, PropertiesIsOfferedWhileItsPanelIsNotInFront)
{
    ASSERT_TRUE(Start());
    CViewWnd* pView = Frame()->GetViewWnd();
    CSymbolObj* pBox = Scene()->AddRectangleShape(0, 0, 400, 200, false, false);
    Scene()->SelectOnlyChild(pBox);
    auto menuHasProperties = [&]
    {
        return Has(Commands(Frame()->CreateStageContextMenu(pView, kSelectionMenu, QPoint()).get()),
                   kProperties);
    };
    XDockingDialogBar* pPanel = Frame()->GetPanel(ID_VIEW_PROPERTIES_PANEL);
    ASSERT_NE(pPanel, nullptr);
    if (!pPanel->IsShownActive())
    {
        ASSERT_TRUE(Frame()->SendCommand(ID_VIEW_PROPERTIES_PANEL));
        bztest::SettleEvents();
    }
    ASSERT_TRUE(pPanel->IsShownActive());
    EXPECT_FALSE(menuHasProperties());
    ASSERT_TRUE(Frame()->SendCommand(ID_VIEW_PROPERTIES_PANEL)); // hides it
    bztest::SettleEvents();
    ASSERT_FALSE(pPanel->IsShownActive());
    EXPECT_TRUE(menuHasProperties());
}

TEST_F(StageContextMenusTest, GotoFrameAndMoviePropertiesOpenTheirDialogs)
{
    ASSERT_TRUE(Start());
    CSceneObj* pScene = Scene();
    ASSERT_NE(pScene, nullptr);
    CSymbolObj* pBox = pScene->AddRectangleShape(0, 0, 400, 200, false, false);
    auto* pMove = new CEffectTransform;
    pMove->SetStartFrame(0);
    pMove->SetFrameCount(30);
    pBox->GetEffectList().AddChildTail(pMove);
    ASSERT_EQ(pScene->GetFrameCount(), 30);

    WhenModalOpens(
        [](QWidget* pModal)
        {
            auto* pDlg = qobject_cast<GotoFrameDialog*>(pModal);
            ASSERT_NE(pDlg, nullptr);
            pDlg->GetFrameEdit()->setText(QStringLiteral("12"));
            pDlg->accept();
        });
    // The command has no menu item: its key opens the dialog, wherever the frame has the focus.
    QAction* pGoto = Frame()->FindCommand(33684);
    ASSERT_NE(pGoto, nullptr);
    EXPECT_EQ(pGoto->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+G")));
    EXPECT_EQ(pGoto->statusTip(), QStringLiteral("Jump to a specific frame in the timeline"));
    Frame()->show();
    Frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
    Frame()->GetViewWnd()->setFocus();
    QTest::keyClick(Frame()->GetViewWnd(), Qt::Key_G, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(Scene()->GetCurrentFrame(), 11);

    WhenModalOpens(
        [](QWidget* pModal)
        {
            auto* pDlg = qobject_cast<MoviePropertiesDialog*>(pModal);
            ASSERT_NE(pDlg, nullptr);
            pDlg->GetFrameRateEdit()->setValue(30);
            pDlg->accept();
        });
    ASSERT_TRUE(Frame()->SendCommand(33247));
    EXPECT_EQ(Active()->GetDocObj()->GetFrameRate(), 30);
}

TEST_F(StageContextMenusTest, TheCopyListFollowsThePanelWithTheFocus)
{
    ASSERT_TRUE(Start());
    struct SCase
    {
        int nPanel;
        EClipboardList list;
        bool bScenes;        // the panel lists the movie's scenes
        bool bDeletesScenes; // and a scene chosen there can be deleted
    };
    const SCase aCases[] = {{33269, EClipboardList::Effects, false, false},  // Effect panel
                            {33373, EClipboardList::Events, false, false},   // Script panel
                            {33377, EClipboardList::Objects, true, false},   // Timeline
                            {33375, EClipboardList::Objects, true, true},    // Outline
                            {33374, EClipboardList::Objects, false, false}}; // Properties
    for (const SCase& c : aCases)
    {
        XDockingDialogBar* pPanel = Frame()->GetPanel(c.nPanel);
        ASSERT_NE(pPanel, nullptr) << c.nPanel;
        auto* pInside = new QWidget(pPanel->widget() ? pPanel->widget() : pPanel);
        EXPECT_EQ(ClipboardListOf(pInside), c.list) << c.nPanel;
        EXPECT_EQ(ListsScenes(pInside), c.bScenes) << c.nPanel;
        EXPECT_EQ(DeletesScenes(pInside), c.bDeletesScenes) << c.nPanel;
        delete pInside;
    }
    EXPECT_EQ(ClipboardListOf(Frame()->GetViewWnd()), EClipboardList::Objects);
    EXPECT_EQ(ClipboardListOf(nullptr), EClipboardList::Objects);
    EXPECT_FALSE(ListsScenes(Frame()->GetViewWnd()));
    EXPECT_FALSE(ListsScenes(nullptr));
    EXPECT_FALSE(DeletesScenes(Frame()->GetViewWnd()));
    EXPECT_FALSE(DeletesScenes(nullptr));
}

// The stage menu's guide insert proposes the point of the click; OK adds the guide there.
TEST_F(StageContextMenusTest, AGuideInsertedFromTheStageMenuLiesAtTheClick)
{
    ASSERT_TRUE(Start());
    ASSERT_NE(Scene(), nullptr);
    CDocObj* pDoc = Active()->GetDocObj();
    const int nBefore = pDoc->GetGuideCount(true) + pDoc->GetGuideCount(false);
    QString strProposed;
    WhenModalOpens(
        [&strProposed](QWidget* pModal)
        {
            auto* pDlg = qobject_cast<CEditGuideDlg*>(pModal);
            ASSERT_NE(pDlg, nullptr);
            strProposed = QString::number(pDlg->GetPosition());
            pDlg->accept();
        });
    ChooseFromNextPopup(33628); // Insert Horizontal Guide, here
    RightClick(Px(150, 120));
    ASSERT_EQ(pDoc->GetGuideCount(true) + pDoc->GetGuideCount(false), nBefore + 1);
    const bool bGlobal = pDoc->GetGuideCount(true) > 0;
    const CGuideLine* pGuide = pDoc->GetGuide(pDoc->GetGuideCount(bGlobal) - 1, bGlobal);
    ASSERT_NE(pGuide, nullptr);
    EXPECT_FALSE(pGuide->IsVertical());
    EXPECT_NEAR(pGuide->GetPosition(), 120 * 20, 20) << strProposed.toStdString();
}

// Convert Video to FLV: the chosen movie opens in the Import Video dialog in conversion mode, and the
// FLV file and frame rate chosen there are the ones the conversion writes.
TEST_F(StageContextMenusTest, ConvertVideoToFlvWritesWhatTheImportVideoDialogChose)
{
    const QString strMovie = Path("clip.avi"), strFlv = Path("chosen.flv");
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                            "testsrc=size=64x48:rate=25:duration=1", "-c:v", "mpeg4", strMovie});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
    {
        GTEST_SKIP() << "ffmpeg is not installed";
    }
    ASSERT_TRUE(Start());
    bool bSawDialog = false;
    WhenModalOpens(
        [&](QWidget* pModal)
        {
            auto* pFiles = qobject_cast<QFileDialog*>(pModal);
            ASSERT_NE(pFiles, nullptr);
            WhenModalOpens(
                [&](QWidget* pNext)
                {
                    auto* pDlg = qobject_cast<CInsertVideoDlg*>(pNext);
                    ASSERT_NE(pDlg, nullptr);
                    bSawDialog = true;
                    EXPECT_EQ(pDlg->GetMode(), int(CInsertVideoDlg::MODE_CONVERT));
                    auto* pName =
                        qobject_cast<QLineEdit*>(FindControl(pDlg, CImportVideoFLVPage::IDC_FILENAME));
                    auto* pRate =
                        qobject_cast<QDoubleSpinBox*>(FindControl(pDlg, CImportVideoFLVPage::IDC_FRAMERATE));
                    ASSERT_NE(pName, nullptr);
                    ASSERT_NE(pRate, nullptr);
                    pName->setText(strFlv);
                    pRate->setValue(10);
                    pDlg->accept();
                });
            auto* pEdit = pFiles->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(pEdit, nullptr);
            pEdit->setText(strMovie);
            QMetaObject::invokeMethod(pFiles, "accept", Qt::DirectConnection);
        });
    ASSERT_TRUE(Frame()->SendCommand(33037));
    EXPECT_TRUE(bSawDialog);
    ASSERT_TRUE(QFile::exists(strFlv));
    CMediaObj flv;
    ASSERT_EQ(flv.Open(strFlv, true), 0);
    // A second of pictures at the chosen 10 a second.
    ASSERT_GE(flv.m_aVideoTags.size(), 9u);
    EXPECT_LE(flv.m_aVideoTags.size(), 11u);
    EXPECT_NEAR(flv.m_aVideoTags[1]->m_dTime, 0.1, 0.002);
}
