// Play Movie in the main window through the Flash player stand-in: a movie with an AS2 class, try and catch,
// the drawing API and an onEnterFrame handler traces in the Debug panel exactly what the independent player
// prints for the exported file, the Timeline panel's play head follows the frames, and Stop brings editing
// back. Where Ruffle's files are missing, the "Flash Player Not Installed" dialog comes once and our own
// player plays.
#include <functional>
#include <memory>
#include <set>

#include <QEventLoop>
#include <QLabel>
#include <QTemporaryDir>

#include "FlashStandInSupport.h"
#include "Oracle.h"
#include "app/MovieExport.h"
#include "app/ui/tests/AppFixture.h"
#include "document/CommandIds.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SceneObj.h"
#include "panels/timeline/ui/TimelineCtrl.h"
#include "panels/timeline/ui/TimelinePage.h"
#include "script/statements/panel/ui/DebugPage.h"
#include "stage/ui/StagePlayer.h"
#include "stage/ui/ViewWnd.h"

namespace
{
constexpr int kPlayMovie = 33272;
constexpr int kStop = 33277;
constexpr int kRectangleTool = 33206;
constexpr int kFrames = 6;

const char kScript[] = "class Counter {\n"
                       "    var n;\n"
                       "    function Counter() { n = 0; }\n"
                       "    function next() { n++; return n; }\n"
                       "}\n"
                       "onFrame (1) {\n"
                       "    var c = new Counter();\n"
                       "    trace(\"class \" + c.next() + \" \" + c.next());\n"
                       "    try {\n"
                       "        trace(\"try\");\n"
                       "        throw \"oops\";\n"
                       "    } catch (e) {\n"
                       "        trace(\"caught \" + e);\n"
                       "    } finally {\n"
                       "        trace(\"finally\");\n"
                       "    }\n"
                       "    _root.createEmptyMovieClip(\"pen\", 10);\n"
                       "    pen.lineStyle(4, 0xFF0000, 100);\n"
                       "    pen.moveTo(10, 10);\n"
                       "    pen.lineTo(110, 10);\n"
                       "    trace(\"drawn \" + Math.round(pen._width));\n"
                       "    var ticks = 0;\n"
                       "    _root.onEnterFrame = function() {\n"
                       "        ticks++;\n"
                       "        if (ticks <= 3) {\n"
                       "            trace(\"enterFrame \" + ticks);\n"
                       "        }\n"
                       "    };\n"
                       "}\n"
                       "onFrame (4) {\n"
                       "    trace(\"frame 4\");\n"
                       "}\n";

// What the independent player prints for the exported movie's first six frames (swf-oracle trace, checked
// by the Oracle test below).
const QStringList kExpected = {
    QStringLiteral("class 1 2"),    QStringLiteral("try"),          QStringLiteral("caught oops"),
    QStringLiteral("finally"),      QStringLiteral("drawn 104"),    QStringLiteral("enterFrame 1"),
    QStringLiteral("enterFrame 2"), QStringLiteral("enterFrame 3"), QStringLiteral("frame 4"),
};

class StagePlayTest : public BrivoAppTest
{
protected:
    void SetUp() override
    {
        BrivoAppTest::SetUp();
        flashfiles::SetStandInAllowed(true);
        CStageFlashPlayer::UseStepClocks(true);
    }
    void TearDown() override
    {
        CStageFlashPlayer::UseStepClocks(false);
        flashfiles::SetStandInAllowed(false);
        BrivoAppTest::TearDown();
        if (m_pNoRuffle)
        {
            qputenv(flashfiles::kRuffleFolderVariable, m_previousRuffle);
        }
    }
    // Ruffle's files in an empty folder for the rest of the test: our own player plays.
    void UseOwnPlayer()
    {
        m_pNoRuffle = std::make_unique<QTemporaryDir>();
        m_previousRuffle = qgetenv(flashfiles::kRuffleFolderVariable);
        qputenv(flashfiles::kRuffleFolderVariable, m_pNoRuffle->path().toLocal8Bit());
    }
    // The new movie of the started program: the script on its scene, a shape that makes six frames.
    CSceneObj* MakeMovie()
    {
        CDocObj* pDoc = Active()->GetDocObj();
        pDoc->EditSettings().m_nSwfVersion = 8;
        pDoc->EditSettings().m_nIncludeTracing = 1;
        auto* pScene = DynamicDowncast<CSceneObj>(pDoc->GetActiveTimelineContainer());
        if (pScene)
        {
            pScene->AddRectangleShape(0, 0, 2000, 2000, false, false)->AddHideEffect(kFrames, true);
            pScene->SetScriptText(QString::fromLatin1(kScript));
        }
        return pScene;
    }
    QStringList DebugLines()
    {
        CDebugPage* pDebug = CDebugPage::GetActive();
        return pDebug ? pDebug->GetOutputText().split(u'\n', Qt::SkipEmptyParts) : QStringList();
    }
    // Closes each modal dialog as it comes, and records it as its title, "|" and its text.
    static void CloseDialogs(QTimer& closer, QStringList& aDialogs)
    {
        QObject::connect(&closer, &QTimer::timeout,
                         [&aDialogs]
                         {
                             QWidget* pModal = QApplication::activeModalWidget();
                             if (pModal && pModal->isVisible())
                             {
                                 const QLabel* pText = pModal->findChild<QLabel*>(QStringLiteral("Text"));
                                 aDialogs
                                     << pModal->windowTitle() + u'|' + (pText ? pText->text() : QString());
                                 pModal->close();
                             }
                         });
        closer.start(20);
    }
    // Plays the open movie in the stand-in and hands all of it over; null when that play did not start.
    CStageFlashPlayer* PlayAllHandedOver()
    {
        Frame()->ShowPanel(ID_VIEW_DEBUG_PANEL);
        CViewWnd* pView = Frame()->GetViewWnd();
        if (!Frame()->SendCommand(kPlayMovie) || !pView->IsPlaying())
        {
            return nullptr;
        }
        CStageFlashPlayer* pPlayer = pView->GetFlashPlayer();
        while (pPlayer && pPlayer->IsDownloading())
        {
            pPlayer->StepDownload();
        }
        return pPlayer;
    }
    std::unique_ptr<QTemporaryDir> m_pNoRuffle;
    QByteArray m_previousRuffle;
    int PlayHead()
    {
        auto* pPage = dynamic_cast<CTimelinePage*>(Frame()->GetPanel(ID_VIEW_TIMELINE_PANEL));
        return pPage && pPage->GetTimelineCtrl() ? pPage->GetTimelineCtrl()->GetPlayPosition() : -2;
    }
};
} // namespace

TEST_F(StagePlayTest, PlayTracesAsTheIndependentPlayerAndThePlayHeadFollowsTheFrames)
{
    if (CShockwaveFlash::Availability() != CShockwaveFlash::FLASH_AVAILABLE)
    {
        GTEST_SKIP() << "the Flash player stand-in cannot play here";
    }
    ASSERT_TRUE(Start());
    ASSERT_NE(MakeMovie(), nullptr);
    Frame()->ShowPanel(ID_VIEW_TIMELINE_PANEL);
    Frame()->ShowPanel(ID_VIEW_DEBUG_PANEL);
    ASSERT_TRUE(Frame()->SendCommand(kPlayMovie));
    CViewWnd* pView = Frame()->GetViewWnd();
    ASSERT_TRUE(pView->IsPlaying());
    CStageFlashPlayer* pPlayer = pView->GetFlashPlayer();
    ASSERT_NE(pPlayer, nullptr);
    EXPECT_EQ(pView->GetStagePlayer(), nullptr);
    while (pPlayer->IsDownloading())
    {
        pPlayer->StepDownload();
    }
    ASSERT_TRUE(pPlayer->GetControl()->WaitForMovie());
    ASSERT_TRUE(pPlayer->GetControl()->IsMovieLoaded());
    std::vector<int> aPlayHead;
    for (int i = 0; i < kFrames; ++i)
    {
        ASSERT_TRUE(pPlayer->GetControl()->StepFrame());
        aPlayHead.push_back(PlayHead());
    }
    EXPECT_EQ(DebugLines().join(u'\n').toStdString(), kExpected.join(u'\n').toStdString());
    EXPECT_EQ(aPlayHead, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // The stage as Ruffle drew it at the edit view's 100 %: the rectangle, the line the script drew over it.
    const QImage frame = pPlayer->GetControl()->CaptureFrame();
    ASSERT_FALSE(frame.isNull());
    const QColor line(frame.pixel(60, 10)), shape(frame.pixel(50, 50)), empty(frame.pixel(300, 300));
    EXPECT_TRUE(line.red() > 200 && line.green() < 80 && line.blue() < 80) << line.name().toStdString();
    EXPECT_TRUE(shape.blue() > shape.red() && shape != QColor(Qt::white)) << shape.name().toStdString();
    EXPECT_EQ(empty, QColor(Qt::white));
    // Stop: editing comes back, the play head goes.
    ASSERT_TRUE(Frame()->SendCommand(kStop));
    EXPECT_FALSE(pView->IsPlaying());
    EXPECT_EQ(pView->GetFlashPlayer(), nullptr);
    EXPECT_EQ(PlayHead(), -1);
    EXPECT_TRUE(Frame()->GetCommandState(kPlayMovie).bEnabled);
}

// The physics sample (two scenes of one frame each, the physics support clip, 30 frames per second) plays
// both of its frames on the stage, tracing what the independent player traces for its exported file; the
// first frame's picture shown while the movie arrived is gone once it plays.
TEST_F(StagePlayTest, ThePhysicsSamplePlaysEveryFrameOnTheStage)
{
    if (CShockwaveFlash::Availability() != CShockwaveFlash::FLASH_AVAILABLE)
    {
        GTEST_SKIP() << "the Flash player stand-in cannot play here";
    }
    ASSERT_TRUE(Start());
    ASSERT_NE(m_pApp->OpenDocumentFile(QStringLiteral(BZ_SOURCE_DIR "/examples/physics.bzm")), nullptr);
    CStageFlashPlayer* pPlayer = PlayAllHandedOver();
    ASSERT_NE(pPlayer, nullptr);
    ASSERT_TRUE(pPlayer->GetControl()->WaitForMovie());
    std::vector<int> aFrames;
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_TRUE(pPlayer->GetControl()->StepFrame());
        aFrames.push_back(pPlayer->GetFrameNumber());
    }
    EXPECT_EQ(aFrames, (std::vector<int>{0, 1, 0, 1}));
    EXPECT_TRUE(pPlayer->GetLoadingPicture().isNull());
    const QStringList aExpected = {QStringLiteral("Spinner"), QStringLiteral("Intro"),
                                   QStringLiteral("Menu"),    QStringLiteral("Intro"),
                                   QStringLiteral("Spinner"), QStringLiteral("Menu")};
    EXPECT_EQ(DebugLines().mid(0, aExpected.size()).join(u'\n').toStdString(),
              aExpected.join(u'\n').toStdString());
    ASSERT_TRUE(Frame()->SendCommand(kStop));
}

// A movie the player does not start: the first frame's picture does not stay up as if the movie played,
// and the Debug panel says what the player said.
TEST_F(StagePlayTest, AMovieThePlayerDoesNotStartIsReportedAndItsPictureGoes)
{
    if (CShockwaveFlash::Availability() != CShockwaveFlash::FLASH_AVAILABLE)
    {
        GTEST_SKIP() << "the Flash player stand-in cannot play here";
    }
    ASSERT_TRUE(Start());
    ASSERT_NE(MakeMovie(), nullptr);
    CStageFlashPlayer* pPlayer = PlayAllHandedOver();
    ASSERT_NE(pPlayer, nullptr);
    ASSERT_FALSE(pPlayer->GetLoadingPicture().isNull());
    Q_EMIT pPlayer->GetControl()->movieFailed(QStringLiteral("the movie is damaged"));
    EXPECT_TRUE(pPlayer->GetLoadingPicture().isNull());
    EXPECT_TRUE(DebugLines().contains(QStringLiteral("ERROR: The player could not start this movie: "
                                                     "the movie is damaged")))
        << DebugLines().join(u'|').toStdString();
    ASSERT_TRUE(Frame()->SendCommand(kStop));
}

TEST_F(StagePlayTest, TheIndependentPlayerTracesTheExportedMovieSoOracle)
{
    BZ_SKIP_WITHOUT_ORACLE();
    ASSERT_TRUE(Start());
    ASSERT_NE(MakeMovie(), nullptr);
    const QString strSwf = m_dir.filePath(QStringLiteral("played.swf"));
    ASSERT_TRUE(ExportSwfFile(Active()->GetDocObj(), strSwf, m_dir.path()).bOk);
    const bztest::SOracleResult r = bztest::RunOracleOnFile(
        QStringLiteral("trace"), strSwf, {QStringLiteral("--frames"), QString::number(kFrames)});
    ASSERT_EQ(r.nExitCode, 0) << r.strErrors.toStdString();
    EXPECT_EQ(r.aLines.join(u'\n').toStdString(), kExpected.join(u'\n').toStdString());
}

// Ruffle's files in an empty folder: the dialog says what to install, once, and our own player plays.
TEST_F(StagePlayTest, WithoutRuffleTheDialogComesOnceAndTheProgramsOwnPlayerPlays)
{
    QTemporaryDir empty;
    const QByteArray previous = qgetenv(flashfiles::kRuffleFolderVariable);
    qputenv(flashfiles::kRuffleFolderVariable, empty.path().toLocal8Bit());
    ASSERT_TRUE(Start());
    ASSERT_NE(MakeMovie(), nullptr);
    Frame()->ShowPanel(ID_VIEW_TIMELINE_PANEL);
    QStringList aDialogs;
    QTimer closer;
    CloseDialogs(closer, aDialogs);
    CViewWnd* pView = Frame()->GetViewWnd();
    for (int nPlay = 0; nPlay < 2; ++nPlay)
    {
        SCOPED_TRACE(nPlay);
        ASSERT_TRUE(Frame()->SendCommand(kPlayMovie));
        EXPECT_TRUE(WaitFor([&] { return aDialogs.size() == 1; }));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        EXPECT_TRUE(pView->IsPlaying());
        EXPECT_EQ(pView->GetFlashPlayer(), nullptr);
        CStagePlayer* pPlayer = pView->GetStagePlayer();
        ASSERT_NE(pPlayer, nullptr);
        // The play head follows our own player's frames as it follows the stand-in's.
        pPlayer->UseStepClock();
        std::vector<int> aPlayHead, aShown;
        for (int i = 0; i < kFrames + 1; ++i)
        {
            pPlayer->StepFrame();
            aPlayHead.push_back(PlayHead());
            aShown.push_back(pPlayer->GetFrameNumber() - 1);
        }
        EXPECT_EQ(aPlayHead, aShown);
        EXPECT_GE(std::set<int>(aShown.begin(), aShown.end()).size(), size_t(kFrames));
        ASSERT_TRUE(Frame()->SendCommand(kStop));
        EXPECT_EQ(PlayHead(), -1);
    }
    closer.stop();
    ASSERT_EQ(aDialogs.size(), 1);
    EXPECT_TRUE(aDialogs[0].startsWith(QStringLiteral("Flash Player Not Installed|")))
        << aDialogs[0].toStdString();
    // What to install: Ruffle's package and where it belongs (or, in a build without it, Qt WebEngine).
    QString strWhatToInstall;
    EXPECT_EQ(CShockwaveFlash::Availability(&strWhatToInstall), CShockwaveFlash::FLASH_MISSING);
    EXPECT_TRUE(aDialogs[0].contains(strWhatToInstall)) << aDialogs[0].toStdString();
    EXPECT_TRUE(strWhatToInstall.contains(empty.path()) ||
                strWhatToInstall.contains(QLatin1String("qt6-webengine-dev")))
        << strWhatToInstall.toStdString();
    qputenv(flashfiles::kRuffleFolderVariable, previous);
}

// "Press OK to stop execution": a frame script that never ends stops at the action limit. Play mode has
// ended when the message shows (the play head is gone, Stop is off), and after it the stage is back in
// editing, as after Stop, with the tool chosen before Play.
TEST_F(StagePlayTest, OkOnTheActionLimitMessageEndsThePreview)
{
    UseOwnPlayer();
    ASSERT_TRUE(Start());
    CSceneObj* pScene = MakeMovie();
    ASSERT_NE(pScene, nullptr);
    pScene->SetScriptText(
        QStringLiteral("onFrame (1) {\n    trace(\"before\");\n    i = 0;\n"
                       "    while (true) {\n        i++;\n    }\n    trace(\"after\");\n}\n"));
    Frame()->ShowPanel(ID_VIEW_TIMELINE_PANEL);
    QStringList aDialogs;
    QTimer closer;
    CloseDialogs(closer, aDialogs);
    CViewWnd* pView = Frame()->GetViewWnd();
    // The state of the stage as each message shows, then the answer of the test's service (OK).
    struct CStateAtMessage : IMessageService
    {
        int ShowMessage(const QString& strText, unsigned nType, unsigned nHelpId) override
        {
            if (strText.startsWith(QLatin1String("The maximum number of actions allowed")))
            {
                aStates << fnState();
            }
            return pNext->ShowMessage(strText, nType, nHelpId);
        }
        IMessageService* pNext = nullptr;
        std::function<QString()> fnState;
        QStringList aStates;
    } atMessage;
    atMessage.fnState = [&]
    {
        return QStringLiteral("playing %1, play head %2, stop %3")
            .arg(int(pView->IsPlaying()))
            .arg(PlayHead())
            .arg(int(Frame()->GetCommandState(kStop).bEnabled));
    };
    atMessage.pNext = SetMessageService(&atMessage);
    const QString strEditing = QStringLiteral("playing 0, play head -1, stop 0");
    CBrivoTool* pTool = Frame()->GetTool(kRectangleTool);
    ASSERT_NE(pTool, nullptr);
    ASSERT_TRUE(Frame()->SendCommand(kRectangleTool));
    ASSERT_EQ(Frame()->GetCurrentTool(), pTool);
    for (int nPlay = 0; nPlay < 2; ++nPlay)
    {
        // Playing again runs the movie afresh, to the same message and the same end.
        atMessage.aStates.clear();
        ASSERT_TRUE(Frame()->SendCommand(kPlayMovie));
        EXPECT_TRUE(WaitFor([&] { return !atMessage.aStates.isEmpty(); }));
        EXPECT_EQ(atMessage.aStates.join(u'|').toStdString(), strEditing.toStdString());
        EXPECT_TRUE(WaitFor([&] { return pView->GetStagePlayer() == nullptr; }));
        EXPECT_FALSE(pView->IsPlaying());
        EXPECT_EQ(PlayHead(), -1);
        EXPECT_EQ(Frame()->GetCurrentTool(), pTool);
        EXPECT_TRUE(DebugLines().contains(QStringLiteral("before")));
        EXPECT_FALSE(DebugLines().contains(QStringLiteral("after")));
    }
    SetMessageService(atMessage.pNext);
    closer.stop();
}

namespace
{
// What happens while the action limit's message waits for its OK (the program's timers and a movie handed
// over by another start of the program go on meanwhile), and after it.
struct SLimitOrder
{
    const char* pszName;
    int nLoopFrame; // the frame whose script never ends: 1 runs as the movie starts, 3 from the frame timer
    enum EStep
    {
        NOTHING,
        STOP,             // the stop command
        STOP_TWICE,       // the stop command, then the stage window's own stop
        CLOSE_PLAYING,    // the playing movie closes
        CLOSE_OTHER,      // the other movie closes
        SWITCH_TO_OTHER,  // the other movie becomes the active one
        SWITCH_AND_CLOSE, // the other movie becomes active, then the playing one closes
    };
    EStep nWhileUp;
    EStep nAfter;
};

class ActionLimitOrderTest : public StagePlayTest, public ::testing::WithParamInterface<SLimitOrder>
{
protected:
    void Run(SLimitOrder::EStep nStep, CBrivoDoc* pPlaying, CBrivoDoc* pOther)
    {
        auto isOpen = [this](CBrivoDoc* pDoc)
        {
            for (int i = 0; i < m_pApp->GetDocTemplate().GetDocumentCount(); ++i)
            {
                if (m_pApp->GetDocTemplate().GetDocument(i) == pDoc)
                {
                    return true;
                }
            }
            return false;
        };
        switch (nStep)
        {
        case SLimitOrder::NOTHING:
            break;
        case SLimitOrder::STOP:
            Frame()->SendCommand(kStop);
            break;
        case SLimitOrder::STOP_TWICE:
            Frame()->SendCommand(kStop);
            Frame()->GetViewWnd()->StopPlay();
            break;
        case SLimitOrder::CLOSE_PLAYING:
            if (isOpen(pPlaying))
            {
                pPlaying->SetModifiedFlag(false);
                m_pApp->OnFileClose(pPlaying);
            }
            break;
        case SLimitOrder::CLOSE_OTHER:
            if (isOpen(pOther))
            {
                pOther->SetModifiedFlag(false);
                m_pApp->OnFileClose(pOther);
            }
            break;
        case SLimitOrder::SWITCH_TO_OTHER:
            if (isOpen(pOther))
            {
                m_pApp->ActivateDocument(pOther, true);
            }
            break;
        case SLimitOrder::SWITCH_AND_CLOSE:
            Run(SLimitOrder::SWITCH_TO_OTHER, pPlaying, pOther);
            Run(SLimitOrder::CLOSE_PLAYING, pPlaying, pOther);
            break;
        }
    }
};
} // namespace

// However the message and Stop, a switch of movies or a closed movie follow each other, the preview ends
// when the message has been answered, without harm, and no movie is left playing.
TEST_P(ActionLimitOrderTest, ThePreviewEndsOnceWhateverHappensAroundTheMessage)
{
    const SLimitOrder order = GetParam();
    UseOwnPlayer();
    ASSERT_TRUE(Start());
    CSceneObj* pScene = MakeMovie();
    ASSERT_NE(pScene, nullptr);
    pScene->SetScriptText(QStringLiteral("onFrame (%1) {\n    trace(\"before\");\n    i = 0;\n"
                                         "    while (true) {\n        i++;\n    }\n}\n")
                              .arg(order.nLoopFrame));
    CBrivoDoc* pPlaying = Active();
    pPlaying->SetModifiedFlag(true); // kept beside the movie opened, not replaced by it
    const QString strOther = Path("other.bzm");
    WriteMovie(strOther, 300, 0x80);
    CBrivoDoc* pOther = m_pApp->OpenDocumentFile(strOther);
    ASSERT_NE(pOther, nullptr);
    ASSERT_NE(pOther, pPlaying);
    ASSERT_TRUE(m_pApp->ActivateDocument(pPlaying, true));
    ASSERT_EQ(Active(), pPlaying);
    QStringList aDialogs;
    QTimer closer;
    CloseDialogs(closer, aDialogs);
    // The message box: the program's events go on until it is answered with OK.
    struct CWaitingMessage : IMessageService
    {
        int ShowMessage(const QString& strText, unsigned nType, unsigned nHelpId) override
        {
            if (!strText.startsWith(QLatin1String("The maximum number of actions allowed")))
            {
                return pNext->ShowMessage(strText, nType, nHelpId);
            }
            ++nShown;
            QEventLoop loop;
            QTimer::singleShot(50, &loop,
                               [&]
                               {
                                   fnWhileUp();
                                   QTimer::singleShot(50, &loop, &QEventLoop::quit);
                               });
            loop.exec();
            return IDOK;
        }
        IMessageService* pNext = nullptr;
        std::function<void()> fnWhileUp;
        int nShown = 0;
    } message;
    message.fnWhileUp = [&] { Run(order.nWhileUp, pPlaying, pOther); };
    message.pNext = SetMessageService(&message);
    CViewWnd* pView = Frame()->GetViewWnd();
    ASSERT_TRUE(Frame()->SendCommand(kPlayMovie));
    EXPECT_TRUE(WaitFor([&] { return message.nShown > 0 && pView->GetStagePlayer() == nullptr; }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Run(order.nAfter, pPlaying, pOther);
    for (int i = 0; i < 5; ++i)
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    SetMessageService(message.pNext);
    closer.stop();
    EXPECT_EQ(message.nShown, 1);
    EXPECT_FALSE(pView->IsPlaying());
    EXPECT_EQ(pView->GetStagePlayer(), nullptr);
    for (int i = 0; i < m_pApp->GetDocTemplate().GetDocumentCount(); ++i)
    {
        CBrivoDoc* pDoc = m_pApp->GetDocTemplate().GetDocument(i);
        EXPECT_FALSE(pDoc->GetDocObj()->IsPlaying()) << pDoc->GetTitle().toStdString();
    }
    ASSERT_NE(Active(), nullptr);
    EXPECT_FALSE(Frame()->GetCommandState(kStop).bEnabled);
    EXPECT_TRUE(Frame()->GetCommandState(kPlayMovie).bEnabled || Active() != pPlaying);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, ActionLimitOrderTest,
    ::testing::Values(
        SLimitOrder{"OkThenStop", 1, SLimitOrder::NOTHING, SLimitOrder::STOP},
        SLimitOrder{"LaterFrameOkThenStop", 3, SLimitOrder::NOTHING, SLimitOrder::STOP},
        SLimitOrder{"StopWhileUp", 3, SLimitOrder::STOP, SLimitOrder::STOP},
        SLimitOrder{"TwoStopsWhileUp", 3, SLimitOrder::STOP_TWICE, SLimitOrder::STOP_TWICE},
        SLimitOrder{"FirstFrameTwoStopsWhileUp", 1, SLimitOrder::STOP_TWICE, SLimitOrder::STOP},
        SLimitOrder{"ClosedWhileUp", 3, SLimitOrder::CLOSE_PLAYING, SLimitOrder::STOP},
        SLimitOrder{"FirstFrameClosedWhileUp", 1, SLimitOrder::CLOSE_PLAYING, SLimitOrder::STOP},
        SLimitOrder{"OtherClosedWhileUp", 3, SLimitOrder::CLOSE_OTHER, SLimitOrder::STOP},
        SLimitOrder{"SwitchedWhileUp", 3, SLimitOrder::SWITCH_TO_OTHER, SLimitOrder::STOP},
        SLimitOrder{"FirstFrameSwitchedWhileUp", 1, SLimitOrder::SWITCH_TO_OTHER,
                    SLimitOrder::SWITCH_AND_CLOSE},
        SLimitOrder{"SwitchedAndClosedWhileUp", 3, SLimitOrder::SWITCH_AND_CLOSE, SLimitOrder::STOP},
        SLimitOrder{"OkThenSwitchAndClose", 3, SLimitOrder::NOTHING, SLimitOrder::SWITCH_AND_CLOSE}),
    [](const ::testing::TestParamInfo<SLimitOrder>& info) { return std::string(info.param.pszName); });

// The stage shows the active movie only: another movie coming to it while one plays, chosen or opened,
// ends the play as Stop does; the movie played is in editing again when it comes back.
TEST_F(StagePlayTest, AnotherMovieComingToTheStageEndsThePlay)
{
    UseOwnPlayer();
    ASSERT_TRUE(Start());
    ASSERT_NE(MakeMovie(), nullptr);
    CBrivoDoc* pPlaying = Active();
    pPlaying->SetModifiedFlag(true); // kept beside the movies opened, not replaced by them
    const QString strOther = Path("other.bzm");
    const QString strThird = Path("third.bzm");
    WriteMovie(strOther, 300, 0x80);
    WriteMovie(strThird, 320, 0x90);
    CBrivoDoc* pOther = m_pApp->OpenDocumentFile(strOther);
    ASSERT_NE(pOther, nullptr);
    QStringList aDialogs;
    QTimer closer;
    CloseDialogs(closer, aDialogs);
    CViewWnd* pView = Frame()->GetViewWnd();
    const std::vector<std::pair<const char*, std::function<void()>>> aWays = {
        {"chosen", [&] { m_pApp->ActivateDocument(pOther, true); }},
        {"opened", [&] { ASSERT_NE(m_pApp->OpenDocumentFile(strThird), nullptr); }},
    };
    for (const auto& [pszWay, fnBring] : aWays)
    {
        SCOPED_TRACE(pszWay);
        ASSERT_TRUE(m_pApp->ActivateDocument(pPlaying, true));
        ASSERT_TRUE(Frame()->SendCommand(kPlayMovie));
        ASSERT_TRUE(pView->IsPlaying());
        ASSERT_NE(pView->GetStagePlayer(), nullptr);
        fnBring();
        EXPECT_NE(Active(), pPlaying);
        EXPECT_FALSE(pView->IsPlaying());
        EXPECT_EQ(pView->GetStagePlayer(), nullptr);
        EXPECT_FALSE(pPlaying->GetDocObj()->IsPlaying());
        EXPECT_FALSE(Frame()->GetCommandState(kStop).bEnabled);
        ASSERT_TRUE(m_pApp->ActivateDocument(pPlaying, true));
        EXPECT_FALSE(Frame()->GetCommandState(kStop).bEnabled);
        EXPECT_TRUE(Frame()->GetCommandState(kPlayMovie).bEnabled);
    }
    closer.stop();
}
