// Play mode in the stage window through our player, and the rulers with the guides made from them.
#include <algorithm>
#include <string>
#include <utility>

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "GalleryReady.h"
#include "StageToolsFixture.h"
#include "TestSupport.h"
#include "foundation/CachedOptions.h"
#include "foundation/MessageService.h"
#include "foundation/StringTable.h"
#include "foundation/SwitchableMessage.h"
#include "model/EventObj.h"
#include "model/GuideLine.h"
#include "panels/timeline/ui/TimelinePage.h"
#include "player/StringIds.h"
#include "player/host/DownloadSimulation.h"
#include "script/statements/StringIds.h"
#include "stage/ui/StagePlayer.h"
#include "stage/ui/StageRuler.h"
#include "ui/framework/app/ShellUtils.h"
#include "ui/framework/dialogs/DoNotDisplayAgain.h"

namespace
{
// A small hand-made movie: 400 x 300 pixels, two frames, each tracing its number.
class CSwfBytes
{
public:
    void Bits(uint32_t nValue, int nCount)
    {
        for (int i = nCount - 1; i >= 0; --i)
        {
            m_nBitBuffer = (m_nBitBuffer << 1) | ((nValue >> i) & 1);
            if (++m_nBits == 8)
            {
                m_out.append(char(m_nBitBuffer));
                m_nBitBuffer = 0;
                m_nBits = 0;
            }
        }
    }
    void Flush()
    {
        if (m_nBits)
        {
            Bits(0, 8 - m_nBits);
        }
    }
    void U8(int n) { m_out.append(char(n)); }
    void U16(int n) { U8(n & 0xFF), U8((n >> 8) & 0xFF); }
    void Tag(int nCode, const QByteArray& body)
    {
        U16((nCode << 6) | int(body.size()));
        m_out.append(body);
    }
    QByteArray m_out;

private:
    uint32_t m_nBitBuffer = 0;
    int m_nBits = 0;
};

QByteArray TraceAction(const QByteArray& strText)
{
    QByteArray a;
    const int nLength = int(strText.size()) + 2; // type byte, text, terminator
    a.append(char(0x96)).append(char(nLength & 0xFF)).append(char(nLength >> 8)).append(char(0));
    a.append(strText).append(char(0));
    a.append(char(0x26)); // trace
    a.append(char(0));    // end
    return a;
}

// GetURL of an address into a window.
QByteArray GetUrlAction(const QByteArray& strUrl, const QByteArray& strWindow)
{
    QByteArray a;
    const int nLength = int(strUrl.size() + strWindow.size()) + 2;
    a.append(char(0x83)).append(char(nLength & 0xFF)).append(char(nLength >> 8));
    a.append(strUrl).append(char(0)).append(strWindow).append(char(0));
    a.append(char(0)); // end
    return a;
}

// setTarget of a path, and back to the clip itself.
QByteArray SetTargetAction(const QByteArray& strPath)
{
    QByteArray a;
    const int nLength = int(strPath.size()) + 1;
    a.append(char(0x8B))
        .append(char(nLength & 0xFF))
        .append(char(nLength >> 8))
        .append(strPath)
        .append(char(0));
    a.append(char(0x8B)).append(char(1)).append(char(0)).append(char(0));
    a.append(char(0)); // end
    return a;
}

// A movie of 400 x 300 pixels whose frames run the action blocks given for them.
QByteArray StageMovie(const QList<QList<QByteArray>>& aFrames)
{
    CSwfBytes s;
    s.m_out = QByteArray("FWS");
    s.U8(6);
    s.m_out.append(QByteArray(4, '\0')); // length, filled in below
    s.Bits(15, 5);                       // the stage: 0..8000 x 0..6000 twips
    for (int n : {0, 8000, 0, 6000})
    {
        s.Bits(uint32_t(n), 15);
    }
    s.Flush();
    s.U16(12 << 8); // 12 frames per second
    s.U16(int(aFrames.size()));
    s.Tag(9, QByteArray("\xFF\xFF\xFF", 3)); // white background
    for (const QList<QByteArray>& aActions : aFrames)
    {
        for (const QByteArray& actions : aActions)
        {
            s.Tag(12, actions);
        }
        s.Tag(1, QByteArray());
    }
    s.Tag(0, QByteArray());
    const int nSize = int(s.m_out.size());
    for (int i = 0; i < 4; ++i)
    {
        s.m_out[4 + i] = char((nSize >> (8 * i)) & 0xFF);
    }
    return s.m_out;
}

QByteArray TracingMovie()
{
    return StageMovie(
        {{TraceAction("TraceScript:s::frame(1)"), TraceAction("frame 1")}, {TraceAction("frame 2")}});
}

// Takes the addresses the program gives the desktop to open, in place of the user's browser: the
// desktop's opener is a script that writes its argument down and ends with the given exit code.
class CBrowserStandIn
{
public:
    explicit CBrowserStandIn(int nExitCode)
    {
        const QString strScript = m_dir.filePath(QStringLiteral("opener"));
        QFile f(strScript);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1'\nexit %2\n")
                    .arg(m_dir.filePath(QStringLiteral("log")))
                    .arg(nExitCode)
                    .toUtf8());
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        SetShellPlatform({});
        SetDesktopOpener(strScript);
    }
    ~CBrowserStandIn() { SetDesktopOpener({}); }
    CBrowserStandIn(const CBrowserStandIn&) = delete;
    CBrowserStandIn& operator=(const CBrowserStandIn&) = delete;
    // The addresses opened, once every opener started has ended and been answered, sorted: each page
    // opens in its own process, so their lines reach the log in whatever order those processes run.
    QStringList Opened() const
    {
        for (int i = 0;
             i < 1000 &&
             !QCoreApplication::instance()->findChildren<QProcess*>(Qt::FindDirectChildrenOnly).isEmpty();
             ++i)
        {
            QTest::qWait(10);
        }
        QFile f(m_dir.filePath(QStringLiteral("log")));
        QStringList aOpened;
        if (f.open(QIODevice::ReadOnly))
        {
            aOpened = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
        }
        aOpened.sort();
        return aOpened;
    }

    bztest::CRecordingMessageService m_messages;

private:
    QTemporaryDir m_dir;
};
} // namespace

// The Debug panel's "Echo script" as our player shows the movie's statement traces.
struct SEchoScript : IDownloadSimulation
{
    SEchoScript() { pPrevious = SetDownloadSimulation(this); }
    ~SEchoScript() override { SetDownloadSimulation(pPrevious); }
    SEchoScript(const SEchoScript&) = delete;
    SEchoScript& operator=(const SEchoScript&) = delete;
    bool IsScriptTraceOn() override { return bOn; }
    IDownloadSimulation* pPrevious = nullptr;
    bool bOn = false;
};

TEST_F(StageToolsTest, PlayModeRunsTheMovieAndItsTraceReachesTheDebugOutput)
{
    QSignalSpy output(m_pView.get(), &CViewWnd::debugOutput);
    QSignalSpy mode(m_pView.get(), &CViewWnd::playModeChanged);
    QSignalSpy playHead(m_pView.get(), &CViewWnd::playHeadChanged);
    ASSERT_TRUE(m_pView->StartPlay(TracingMovie()));
    EXPECT_TRUE(m_pView->IsPlaying());
    CStagePlayer* pPlayer = m_pView->GetStagePlayer();
    ASSERT_NE(pPlayer, nullptr);
    EXPECT_TRUE(pPlayer->isVisible());
    EXPECT_EQ(pPlayer->geometry(), m_pView->viewport()->rect());
    pPlayer->UseStepClock();
    pPlayer->StepFrame();
    pPlayer->StepFrame();
    QStringList aLines;
    for (const QList<QVariant>& a : output)
    {
        aLines << a[0].toString().trimmed();
    }
    ASSERT_GE(aLines.size(), 2);
    EXPECT_EQ(aLines[0], QStringLiteral("frame 1"));
    EXPECT_EQ(aLines[1], QStringLiteral("frame 2"));
    // The play head followed: the first frame, then the second.
    ASSERT_GE(playHead.count(), 2);
    EXPECT_EQ(playHead[0][0].toInt(), 0);
    EXPECT_EQ(playHead[1][0].toInt(), 1);
    // While the movie plays the tools get nothing: a click selects nothing.
    Click(Px(150, 130));
    EXPECT_EQ(SelectedNames(), QStringList());
    // Leaving play mode restores editing and takes the play head away.
    m_pView->StopPlay();
    EXPECT_FALSE(m_pView->IsPlaying());
    EXPECT_EQ(m_pView->GetStagePlayer(), nullptr);
    EXPECT_EQ(playHead.last()[0].toInt(), -1);
    ASSERT_EQ(mode.count(), 2);
    EXPECT_TRUE(mode[0][0].toBool());
    EXPECT_FALSE(mode[1][0].toBool());
    Click(Px(150, 130));
    EXPECT_EQ(SelectedNames(), QStringList{"A"});
    // Bytes that are no movie do not start play mode.
    EXPECT_FALSE(m_pView->StartPlay(QByteArray("not a movie")));
    EXPECT_FALSE(m_pView->IsPlaying());
}

// With "Echo script" on, the movie's statement trace shows without its mark; off, it does not show.
TEST_F(StageToolsTest, PlayModeShowsTheStatementTraceWhileEchoScriptIsOn)
{
    SEchoScript echo;
    for (bool bOn : {false, true})
    {
        SCOPED_TRACE(bOn);
        echo.bOn = bOn;
        QSignalSpy output(m_pView.get(), &CViewWnd::debugOutput);
        ASSERT_TRUE(m_pView->StartPlay(TracingMovie()));
        m_pView->GetStagePlayer()->UseStepClock();
        m_pView->GetStagePlayer()->StepFrame();
        QStringList aLines;
        for (const QList<QVariant>& a : output)
        {
            aLines << a[0].toString().trimmed();
        }
        m_pView->StopPlay();
        ASSERT_FALSE(aLines.isEmpty());
        if (bOn)
        {
            EXPECT_EQ(aLines[0], QStringLiteral("s::frame(1)"));
        }
        EXPECT_TRUE(aLines.filter(QStringLiteral("TraceScript")).isEmpty())
            << aLines.join(u'|').toStdString();
        EXPECT_TRUE(aLines.contains(QStringLiteral("frame 1")));
    }
}

// getURL to a browser window in play mode: with the option on the page is traced and the user's browser
// is asked to show it (web and mail addresses only); with it off, neither.
TEST_F(StageToolsTest, PlayModeOpensBrowserPagesOnlyWhileTheOptionIsOn)
{
    const QByteArray movie = StageMovie(
        {{GetUrlAction("http://example.com/a", "_blank"), GetUrlAction("ftp://example.com/", "_blank"),
          GetUrlAction("mailto:someone@example.com", "")}});
    const QStringList aTraces = {
        QStringLiteral("LOADING URL (GET) url=\"http://example.com/a\" window=\"_blank\""),
        QStringLiteral("LOADING URL (GET) url=\"ftp://example.com/\" window=\"_blank\""),
        QStringLiteral("LOADING URL (GET) url=\"mailto:someone@example.com\" window=\"_self\""),
    };
    // A desktop that cannot show the pages says so, once for each.
    struct SCase
    {
        bool bOn;
        int nExitCode;
    };
    for (const SCase& c : {SCase{true, 0}, SCase{false, 0}, SCase{true, 3}})
    {
        SCOPED_TRACE(testing::Message() << c.bOn << " exit " << c.nExitCode);
        const bool bOn = c.bOn;
        SetOption(OPT_SPAWN_BROWSER_ON_GET_URL, bOn ? 1 : 0);
        CBrowserStandIn browser(c.nExitCode);
        QSignalSpy output(m_pView.get(), &CViewWnd::debugOutput);
        ASSERT_TRUE(m_pView->StartPlay(movie));
        m_pView->GetStagePlayer()->UseStepClock();
        m_pView->GetStagePlayer()->StepFrame();
        m_pView->StopPlay();
        QStringList aLines;
        for (const QList<QVariant>& a : output)
        {
            aLines << a[0].toString().trimmed();
        }
        EXPECT_EQ(aLines, bOn ? aTraces : QStringList());
        EXPECT_EQ(browser.Opened(), bOn ? QStringList({QStringLiteral("http://example.com/a"),
                                                       QStringLiteral("mailto:someone@example.com")})
                                        : QStringList());
        const auto nUnable =
            std::count_if(browser.m_messages.m_aMessages.begin(), browser.m_messages.m_aMessages.end(),
                          [](const QString& s) { return s.startsWith(QStringLiteral("Unable to open")); });
        EXPECT_EQ(nUnable, c.nExitCode != 0 ? 2 : 0);
    }
    SetOption(OPT_SPAWN_BROWSER_ON_GET_URL, OptionDefault(OPT_SPAWN_BROWSER_ON_GET_URL));
}

// Past the error limit play mode asks whether to go on in the warning box the user may switch off; an
// answer remembered there comes back without asking.
TEST_F(StageToolsTest, PlayModeAsksAboutTooManyErrorsInTheWarningBox)
{
    QList<QByteArray> aActions;
    for (int i = 0; i < GetOption(OPT_PLAYER_MAX_ERRORS) + 5; ++i)
    {
        aActions.append(SetTargetAction(QByteArray("nowhere") + QByteArray::number(i)));
    }
    const QByteArray movie = StageMovie({aActions});
    int nAsked = 0;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, &answer,
                     [&]
                     {
                         QWidget* pModal = QApplication::activeModalWidget();
                         if (!pModal || !pModal->isVisible())
                         {
                             return;
                         }
                         auto* pDlg = qobject_cast<DoNotDisplayAgainDlg*>(pModal);
                         if (!pDlg)
                         {
                             ADD_FAILURE() << "a plain message box instead of the warning's own";
                             pModal->close();
                             return;
                         }
                         ++nAsked;
                         EXPECT_EQ(pDlg->windowTitle(), LoadResString(IDS_SCRIPT_TOO_MANY_TITLE));
                         pDlg->GetCheckBox()->click();
                         pDlg->GetButton(IDYES)->click();
                     });
    answer.start(20);
    for (int nRun : {1, 2})
    {
        SCOPED_TRACE(nRun);
        ASSERT_TRUE(m_pView->StartPlay(movie));
        m_pView->GetStagePlayer()->UseStepClock();
        m_pView->GetStagePlayer()->StepFrame();
        EXPECT_TRUE(m_pView->IsPlaying()) << "the answer was to go on";
        m_pView->StopPlay();
        EXPECT_EQ(nAsked, 1) << "a plain message box, or asked again";
    }
    EXPECT_EQ(GetMessageState(IDS_SCRIPT_TOO_MANY_TITLE), MSGSTATE_POSITIVE);
    SetMessageState(IDS_SCRIPT_TOO_MANY_TITLE, MSGSTATE_SHOWN);
}

// The warnings the Warnings page switches, each where the program shows it: in the warning box while it is
// on, not at all once the page has switched it off, the work then going on as if answered yes.
TEST_F(StageToolsTest, SwitchableWarningsShowWhereTheyBelongUntilSwitchedOff)
{
    // Records the warnings asked and answers each one yes (OK).
    class CRecordingBoxes : public ISwitchableMessages
    {
    public:
        int ShowSwitchableMessage(unsigned nKey, const QString& strText, unsigned nType) override
        {
            aShown.emplace_back(nKey, strText);
            return (nType & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK;
        }
        std::vector<std::pair<unsigned, QString>> aShown;
    };
    struct SCase
    {
        const char* name;
        unsigned nKey;
        QString strText;
        std::function<void()> fnShow; // does what shows the warning
        std::function<bool()> fnDone; // the work was done
    };
    // A movie whose first frame makes two script errors: the first error of a play asks, once.
    const QByteArray errors = StageMovie({{SetTargetAction("nowhere1"), SetTargetAction("nowhere2")}});
    CEventObj* pEvent = nullptr;
    std::unique_ptr<CTimelinePage> pTimeline;
    const std::vector<SCase> cases = {
        {"a script error while playing", IDS_SCRIPT_ERROR_TITLE, LoadResString(IDS_SCRIPT_CONTINUE),
         [&]
         {
             ASSERT_TRUE(m_pView->StartPlay(errors));
             m_pView->GetStagePlayer()->UseStepClock();
             m_pView->GetStagePlayer()->StepFrame();
         },
         [&]
         {
             const bool bPlaying = m_pView->IsPlaying();
             m_pView->StopPlay();
             return bPlaying;
         }},
        {"deleting the frame script's event on the Timeline panel", IDS_CONFIRM_EVENT_DELETE_TITLE,
         QStringLiteral("Do you want to delete the script for the onFrame (1) event?"),
         [&]
         {
             pEvent = new CEventAtFrame(&m_pScene->GetEventList(), 0);
             pEvent->SetText(QStringLiteral(" {\n    stop();\n}\n"));
             m_pScene->GetEventList().AddChildTail(pEvent);
             m_pScene->DeselectAll(false);
             m_pScene->GetEventList().SelectOnlyChild(pEvent);
             CXGetDocument::SetActiveDocumentSource([this] { return &m_doc; });
             pTimeline = std::make_unique<CTimelinePage>();
             pTimeline->InitPanel();
             pTimeline->UpdateFromSelection();
             ASSERT_FALSE(pTimeline->IsDeleteObjectMode());
             pTimeline->OnDelete();
         },
         [&]
         {
             pTimeline.reset();
             CXGetDocument::SetActiveDocumentSource(nullptr);
             return m_pScene->GetEventList().GetChildren().IsEmpty();
         }},
    };
    for (const SCase& c : cases)
    {
        const int nState = GetMessageState(c.nKey);
        for (bool bOn : {true, false})
        {
            SCOPED_TRACE(std::string(c.name) + (bOn ? "" : ", switched off"));
            CRecordingBoxes boxes;
            ISwitchableMessages* pPrevious = SetSwitchableMessages(&boxes);
            EnableMessage(c.nKey, bOn); // as the Warnings page does
            c.fnShow();
            SetSwitchableMessages(pPrevious);
            EXPECT_TRUE(c.fnDone());
            ASSERT_EQ(boxes.aShown.size(), bOn ? 1u : 0u);
            if (bOn)
            {
                EXPECT_EQ(boxes.aShown[0].first, c.nKey);
                EXPECT_EQ(boxes.aShown[0].second, c.strText);
            }
        }
        SetMessageState(c.nKey, nState);
    }
}

// Answered no, each warning's work is not done: the movie stops, the event stays.
TEST_F(StageToolsTest, AnsweringASwitchableWarningNoStopsItsWork)
{
    class CRefusingBoxes : public ISwitchableMessages
    {
    public:
        int ShowSwitchableMessage(unsigned, const QString&, unsigned nType) override
        {
            ++nShown;
            return (nType & MB_TYPEMASK) == MB_YESNO ? IDNO : IDCANCEL;
        }
        int nShown = 0;
    };
    CRefusingBoxes boxes;
    ISwitchableMessages* pPrevious = SetSwitchableMessages(&boxes);
    ASSERT_TRUE(m_pView->StartPlay(StageMovie({{SetTargetAction("nowhere")}, {}})));
    m_pView->GetStagePlayer()->UseStepClock();
    m_pView->GetStagePlayer()->StepFrame();
    bztest::SettleEvents();
    EXPECT_FALSE(m_pView->IsPlaying());
    auto* pEvent = new CEventAtFrame(&m_pScene->GetEventList(), 0);
    m_pScene->GetEventList().AddChildTail(pEvent);
    m_pScene->DeselectAll(false);
    m_pScene->GetEventList().SelectOnlyChild(pEvent);
    CXGetDocument::SetActiveDocumentSource([this] { return &m_doc; });
    {
        CTimelinePage timeline;
        timeline.InitPanel();
        timeline.UpdateFromSelection();
        timeline.OnDelete();
    }
    CXGetDocument::SetActiveDocumentSource(nullptr);
    EXPECT_FALSE(m_pScene->GetEventList().GetChildren().IsEmpty());
    EXPECT_EQ(boxes.nShown, 2);
    SetSwitchableMessages(pPrevious);
}

TEST_F(StageToolsTest, PlayModeShowsTheMovieWhereTheStageShowedIt)
{
    m_pDocObj->EditSettings().m_clrBackground = CColor(255, 255, 255, 255);
    ASSERT_TRUE(m_pView->PlayDocument());
    CStagePlayer* pPlayer = m_pView->GetStagePlayer();
    ASSERT_NE(pPlayer, nullptr);
    pPlayer->UseStepClock();
    pPlayer->StepFrame();
    const QImage frame = pPlayer->GetFrame();
    ASSERT_FALSE(frame.isNull());
    // The rectangle A (100..200 x 100..160 pixels) is inside its box and not beside it.
    EXPECT_NE(QColor(frame.pixel(Px(150, 130))), QColor(Qt::white));
    EXPECT_EQ(QColor(frame.pixel(Px(150, 180))), QColor(Qt::white));
    EXPECT_NE(QColor(frame.pixel(Px(280, 180))), QColor(Qt::white)); // B
    m_pView->StopPlay();
    EXPECT_EQ(NewStates(), 0);
}

// The playing movie does not scroll: both bars are empty while it plays, even when the view recomputes
// them meanwhile, and Stop gives back the edit view's ranges and position.
TEST_F(StageToolsTest, PlayModeEmptiesTheScrollBarsUntilStop)
{
    m_pView->ZoomAroundCentre(4.0);
    QScrollBar* aBars[] = {m_pView->horizontalScrollBar(), m_pView->verticalScrollBar()};
    struct SBar
    {
        int nMin, nMax, nValue;
    };
    auto state = [&](int n) { return SBar{aBars[n]->minimum(), aBars[n]->maximum(), aBars[n]->value()}; };
    const SBar aBefore[] = {state(0), state(1)};
    ASSERT_GT(aBefore[0].nMax, aBefore[0].nMin);
    ASSERT_GT(aBefore[1].nMax, aBefore[1].nMin);
    ASSERT_TRUE(m_pView->PlayDocument());
    for (int n = 0; n < 2; ++n)
    {
        EXPECT_EQ(aBars[n]->minimum(), 0) << n;
        EXPECT_EQ(aBars[n]->maximum(), 0) << n;
    }
    m_pView->UpdateScrollBars(true);
    EXPECT_EQ(aBars[0]->maximum(), 0);
    EXPECT_EQ(aBars[1]->maximum(), 0);
    m_pView->StopPlay();
    for (int n = 0; n < 2; ++n)
    {
        EXPECT_EQ(aBars[n]->minimum(), aBefore[n].nMin) << n;
        EXPECT_EQ(aBars[n]->maximum(), aBefore[n].nMax) << n;
        EXPECT_EQ(aBars[n]->value(), aBefore[n].nValue) << n;
    }
}

TEST_F(StageToolsTest, RulersFollowTheZoomAndMakeGuides)
{
    m_pView->SetShowRulers(true, false);
    CStageRuler* pTop = m_pView->GetRuler(false);
    CStageRuler* pLeft = m_pView->GetRuler(true);
    ASSERT_NE(pTop, nullptr);
    ASSERT_TRUE(pTop->isVisible());
    EXPECT_EQ(pTop->geometry().bottom() + 1, m_pView->viewport()->geometry().top());
    EXPECT_EQ(pLeft->geometry().right() + 1, m_pView->viewport()->geometry().left());
    for (CStageRuler* p : {pTop, pLeft})
    {
        QImage ruler(p->size(), QImage::Format_ARGB32_Premultiplied);
        p->render(&ruler);
    }
    // At 100 per cent the minor ticks are 5 pixels apart.
    EXPECT_EQ(m_pView->GetTickSpacing(false), 100);
    EXPECT_EQ(m_pView->GetTickSpacing(true), 100);
    // Spacings for a ruler's model extents.
    struct
    {
        double dAcross;
        int nMinor, nMedium, nLabel;
    } const cases[] = {
        {380, 100, 200, 1000}, // zoom 1: ticks every 5, 10 and 50 pixels
        {38, 10, 20, 100},     // zoom 10: every 0.5, 1 and 5 model pixels
        {3800, 1000, 2000, 10000},
    };
    for (const auto& c : cases)
    {
        const CStageRuler::STicks t = CStageRuler::TicksFor(100000, c.dAcross);
        EXPECT_EQ(t.nMinor, c.nMinor);
        EXPECT_EQ(t.nMedium, c.nMedium);
        EXPECT_EQ(t.nLabel, c.nLabel);
    }

    auto send = [](QWidget* pTo, QEvent::Type type, const QPoint& pt, Qt::KeyboardModifiers mods)
    {
        QMouseEvent e(type, QPointF(pt), pTo->mapToGlobal(QPointF(pt)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, mods);
        QCoreApplication::sendEvent(pTo, &e);
    };
    // The ruler's own point over a client point (the ruler keeps the mouse while the button is down).
    auto onTop = [&](const QPoint& client) { return client + m_pView->viewport()->pos() - pTop->pos(); };
    const int nGuides = m_pDocObj->GetGuideCount(false);

    // A click on the top ruler adds a vertical guide at the clicked x.
    const QPoint at(Px(120, 0).x(), -5);
    send(pTop, QEvent::MouseButtonPress, onTop(at), Qt::NoModifier);
    send(pTop, QEvent::MouseButtonRelease, onTop(at), Qt::NoModifier);
    ASSERT_EQ(m_pDocObj->GetGuideCount(false), nGuides + 1);
    const CGuideLine* pGuide = m_pDocObj->GetGuide(nGuides, false);
    EXPECT_TRUE(pGuide->IsVertical());
    EXPECT_NEAR(pGuide->GetPosition(), 120 * 20, 1e-6);
    EXPECT_EQ(NewStates(), 1);

    // A drag from the top ruler into the stage makes a horizontal guide that follows the pointer.
    send(pTop, QEvent::MouseButtonPress, onTop(QPoint(Px(50, 0).x(), -5)), Qt::NoModifier);
    send(pTop, QEvent::MouseMove, onTop(Px(50, 40)), Qt::NoModifier);
    send(pTop, QEvent::MouseMove, onTop(Px(50, 77)), Qt::NoModifier);
    ASSERT_EQ(m_pDocObj->GetGuideCount(false), nGuides + 2);
    pGuide = m_pDocObj->GetGuide(nGuides + 1, false);
    EXPECT_FALSE(pGuide->IsVertical());
    EXPECT_NEAR(pGuide->GetPosition(), 77 * 20, 1e-6);
    EXPECT_EQ(m_host.m_strStatus, QStringLiteral("77.0"));
    // With Shift it lands on the ruler's minor ticks (5 pixels).
    send(pTop, QEvent::MouseMove, onTop(Px(50, 83)), Qt::ShiftModifier);
    EXPECT_NEAR(pGuide->GetPosition(), 85 * 20, 1e-6);
    send(pTop, QEvent::MouseButtonRelease, onTop(Px(50, 83)), Qt::ShiftModifier);
    EXPECT_EQ(m_pDocObj->GetGuideCount(false), nGuides + 2);
    EXPECT_EQ(NewStates(), 2);
    // The guide under the pointer shows in the status bar.
    Send(QEvent::MouseMove, Px(300, 85), Qt::NoButton, Qt::NoModifier);
    EXPECT_EQ(m_host.m_strStatus, QStringLiteral("Horizontal guide at: 85.0"));

    // Dragged into the stage and back onto the ruler: the new guide goes again, and so does its step;
    // the next Undo takes back the guide before it.
    m_pDocObj->SetModified(false);
    send(pTop, QEvent::MouseButtonPress, onTop(QPoint(Px(250, 0).x(), -5)), Qt::NoModifier);
    send(pTop, QEvent::MouseMove, onTop(Px(250, 60)), Qt::NoModifier);
    EXPECT_EQ(m_pDocObj->GetGuideCount(false), nGuides + 3);
    EXPECT_EQ(NewStates(), 3);
    send(pTop, QEvent::MouseMove, onTop(QPoint(Px(250, 0).x(), -5)), Qt::NoModifier);
    send(pTop, QEvent::MouseButtonRelease, onTop(QPoint(Px(250, 0).x(), -5)), Qt::NoModifier);
    EXPECT_EQ(m_pDocObj->GetGuideCount(false), nGuides + 2);
    EXPECT_EQ(NewStates(), 2);
    EXPECT_FALSE(m_pDocObj->IsModified());
    m_doc.Undo();
    EXPECT_EQ(m_pDocObj->GetGuideCount(false), nGuides + 1);
}
