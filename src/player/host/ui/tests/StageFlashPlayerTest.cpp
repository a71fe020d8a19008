// The stage's player through the stand-in on step clocks: the movie handed over at the simulated download
// speed with its first frame shown meanwhile, the frames and the play head, trace output, and loads kept to
// the movie's folder with every refusal reported.
#include <algorithm>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>

#include "FlashStandInSupport.h"
#include "ProfileScope.h"
#include "SwfTagReader.h"
#include "TestSupport.h"
#include "script/codegen/ScriptMovie.h"
#include "script/statements/panel/ui/DebugPage.h"
#include "ui/framework/progress/ProgressDlg.h"

using namespace flashtest;

namespace
{
// What the stage window would show in its debug output, and the play head.
struct SStageOutput
{
    QStringList aLines;
    QStringList aErrors;
    std::vector<int> aFrames;
};

std::unique_ptr<CStageFlashPlayer> MakePlayer(QWidget* pParent, SStageOutput& out)
{
    auto p = std::make_unique<CStageFlashPlayer>(
        pParent,
        [&out](const QString& strText, bool bError)
        {
            for (const QString& strLine : strText.split(u'\n', Qt::SkipEmptyParts))
            {
                (bError ? out.aErrors : out.aLines) << strLine;
            }
        },
        [&out](int nFrame) { out.aFrames.push_back(nFrame); });
    p->resize(550, 400);
    return p;
}

QByteArray Compiled(const char* pScript, int nVersion)
{
    const SScriptMovieResult r = CompileScriptMovie(QString::fromUtf8(pScript), nVersion);
    EXPECT_TRUE(r.bOk) << r.aErrors.join(u'\n').toStdString();
    return r.movie;
}

// Hands over the rest of the movie, waits for it and plays nFrames frames.
bool PlayFrames(CStageFlashPlayer& player, int nFrames)
{
    while (player.IsDownloading())
    {
        player.StepDownload();
    }
    if (!player.GetControl()->WaitForMovie() || !player.GetControl()->IsMovieLoaded())
    {
        return false;
    }
    for (int i = 0; i < nFrames; ++i)
    {
        if (!player.GetControl()->StepFrame())
        {
            return false;
        }
    }
    return true;
}
} // namespace

// A movie of three frames that trace their number: one frame per step, looping; the play head follows.
TEST_F(FlashStandInTest, FramesTraceOnePerStepAndThePlayHeadFollows)
{
    QWidget window;
    SStageOutput out;
    std::unique_ptr<CStageFlashPlayer> pPlayer = MakePlayer(&window, out);
    window.show();
    const QByteArray movie = Compiled("trace(\"frame \" + _currentframe);", 6);
    // Three frames of that one script: the frame's DoAction repeated behind each ShowFrame.
    swfread::SMovie read = swfread::ReadMovie(movie);
    ASSERT_TRUE(read.bOk);
    std::vector<swfread::STag> aTags;
    for (int i = 0; i < 3; ++i)
    {
        for (const swfread::STag& t : read.aTags)
        {
            if (t.nCode != 0)
            {
                aTags.push_back(t);
            }
        }
    }
    aTags.push_back(swfread::STag{0, QByteArray(), {}}); // End
    QByteArray header = read.header;
    header[header.size() - 2] = 3; // the frame count
    ASSERT_TRUE(pPlayer->Play(swfread::WriteMovie(header, aTags), QString()));
    ASSERT_TRUE(PlayFrames(*pPlayer, 5));
    EXPECT_EQ(out.aLines.join(u'|').toStdString(), "frame 1|frame 2|frame 3|frame 1|frame 2");
    EXPECT_EQ(out.aFrames, (std::vector<int>{0, 1, 2, 0, 1}));
    EXPECT_EQ(pPlayer->GetFrameNumber(), 1);
    EXPECT_TRUE(out.aErrors.isEmpty()) << out.aErrors.join(u'\n').toStdString();
}

// Loads reach the movie's own folder only: a file beside the movie arrives; its parent's file, an absolute
// path and a file address give the movie nothing, and each refusal is reported.
TEST_F(FlashStandInTest, LoadsOutsideTheMoviesFolderGetNothingAndAreReported)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString strFolder = root.filePath(QStringLiteral("movie"));
    ASSERT_TRUE(QDir().mkpath(strFolder));
    ASSERT_TRUE(WriteFile(strFolder + QStringLiteral("/data.txt"), "v=inside"));
    const QString strSecret = root.filePath(QStringLiteral("secret.txt"));
    ASSERT_TRUE(WriteFile(strSecret, "secret=leaked"));
    const QString strScript = QStringLiteral("function show(label, name) {\n"
                                             "    var v = new LoadVars();\n"
                                             "    v.onData = function(s) { trace(label + \": \" + s); };\n"
                                             "    v.load(name);\n"
                                             "}\n"
                                             "show(\"inside\", \"data.txt\");\n"
                                             "show(\"parent\", \"../secret.txt\");\n"
                                             "show(\"absolute\", \"%1\");\n"
                                             "show(\"file\", \"file://%1\");\n")
                                  .arg(strSecret);
    QWidget window;
    SStageOutput out;
    std::unique_ptr<CStageFlashPlayer> pPlayer = MakePlayer(&window, out);
    window.show();
    ASSERT_TRUE(pPlayer->Play(Compiled(strScript.toUtf8().constData(), 8), strFolder));
    ASSERT_TRUE(PlayFrames(*pPlayer, 3));
    QStringList aSorted = out.aLines;
    aSorted.sort();
    EXPECT_EQ(aSorted.join(u'|').toStdString(),
              "absolute: undefined|file: undefined|inside: v=inside|parent: undefined");
    for (const QString& strLine : out.aLines)
    {
        EXPECT_FALSE(strLine.contains(QLatin1String("leaked"))) << strLine.toStdString();
    }
    // Three refusals, each naming the address refused.
    ASSERT_EQ(out.aErrors.size(), 6) << out.aErrors.join(u'\n').toStdString(); // two lines each
    const QString strErrors = out.aErrors.join(u'\n');
    EXPECT_EQ(strErrors.count(QLatin1String("may only load files from its own folder")), 3);
    EXPECT_TRUE(strErrors.contains(QLatin1String("secret.txt'"))) << strErrors.toStdString();
    EXPECT_TRUE(strErrors.contains(QStringLiteral("file://") + strSecret)) << strErrors.toStdString();
}

// At the slowest line speed a movie of 200 KB shows its first frame (drawn by the program's own player from
// the bytes that have arrived) while most of it is still to come; Ruffle plays it once all has arrived.
TEST_F(FlashStandInTest, ASlowDownloadShowsTheFirstFrameBeforeTheLastByte)
{
    SFakeDownload download;
    download.dKbps = 56.6; // Dial-Up
    // Frame 1: a red stage; frame 2: 200 KB of binary data.
    const QByteArray first = Compiled("trace(\"first\");", 8);
    swfread::SMovie read = swfread::ReadMovie(first);
    ASSERT_TRUE(read.bOk);
    std::vector<swfread::STag> aTags;
    for (swfread::STag t : read.aTags)
    {
        if (t.nCode == 9)
        {
            t.body = QByteArray::fromHex("ff0000");
        }
        if (t.nCode != 0)
        {
            aTags.push_back(t);
        }
    }
    aTags.push_back(swfread::STag{87, QByteArray::fromHex("020000000000") + QByteArray(200 * 1024, 'x'), {}});
    aTags.push_back(swfread::STag{1, QByteArray(), {}});
    aTags.push_back(swfread::STag{0, QByteArray(), {}});
    QByteArray header = read.header;
    header[header.size() - 2] = 2;
    const QByteArray movie = swfread::WriteMovie(header, aTags);
    ASSERT_GT(movie.size(), 200 * 1024);

    QWidget window;
    SStageOutput out;
    std::unique_ptr<CStageFlashPlayer> pPlayer = MakePlayer(&window, out);
    pPlayer->SetViewRect(QRect(0, 0, 11000, 8000));
    window.show();
    ASSERT_TRUE(pPlayer->Play(movie, QString()));
    EXPECT_EQ(download.nBegun, 1);
    // 56.6 kbit/s: 1448 bytes a step of 200 ms.
    int nSteps = 0;
    while (pPlayer->GetLoadingPicture().isNull() && pPlayer->IsDownloading())
    {
        pPlayer->StepDownload();
        ++nSteps;
    }
    ASSERT_FALSE(pPlayer->GetLoadingPicture().isNull());
    EXPECT_LT(pPlayer->GetBytesHandedOver(), movie.size() / 10); // most of the movie still to come
    EXPECT_EQ(pPlayer->GetBytesHandedOver(), 16 + nSteps * 1448);
    EXPECT_EQ(QColor(pPlayer->GetLoadingPicture().pixel(100, 100)), QColor(255, 0, 0));
    EXPECT_GT(download.fProgress, 0.0f);
    EXPECT_LT(download.fProgress, 100.0f);
    EXPECT_FALSE(pPlayer->GetControl()->IsMovieLoaded());
    // Paused, nothing more arrives.
    download.bPaused = true;
    const int nBefore = pPlayer->GetBytesHandedOver();
    pPlayer->StepDownload();
    EXPECT_EQ(pPlayer->GetBytesHandedOver(), nBefore);
    download.bPaused = false;
    ASSERT_TRUE(PlayFrames(*pPlayer, 1));
    EXPECT_EQ(download.nEnded, 1);
    EXPECT_FLOAT_EQ(download.fProgress, 1000.0f);
    EXPECT_TRUE(pPlayer->GetLoadingPicture().isNull());
    EXPECT_EQ(out.aLines, QStringList{QStringLiteral("first")});
}

// A first frame whose script never ends: the picture shown while the movie arrives is drawn by no player of
// the movie, so no message of the action limit comes from it (its OK would stop nothing), and the download
// goes on under its progress window.
TEST_F(FlashStandInTest, TheFirstFramesPictureShowsNoMessageOfTheMoviesScripts)
{
    bztest::CRecordingMessageService messages;
    SFakeDownload download;
    download.dKbps = 56.6;
    const QByteArray movie =
        Compiled("trace(\"before\");\nvar i = 0;\nwhile (true) {\n    i++;\n}\ntrace(\"after\");", 8) +
        QByteArray(8 * 1024, 0);
    QWidget window;
    SStageOutput out;
    std::unique_ptr<CStageFlashPlayer> pPlayer = MakePlayer(&window, out);
    int nStops = 0;
    pPlayer->SetStopFn([&] { ++nStops; });
    pPlayer->SetViewRect(QRect(0, 0, 11000, 8000));
    window.show();
    ASSERT_TRUE(pPlayer->Play(movie, QString()));
    while (pPlayer->GetLoadingPicture().isNull() && pPlayer->IsDownloading())
    {
        pPlayer->StepDownload();
    }
    ASSERT_FALSE(pPlayer->GetLoadingPicture().isNull());
    EXPECT_TRUE(messages.m_aMessages.empty()) << messages.m_aMessages.front().toStdString();
    EXPECT_TRUE(out.aLines.isEmpty());
    EXPECT_TRUE(out.aErrors.isEmpty());
    EXPECT_EQ(nStops, 0);
    EXPECT_TRUE(pPlayer->IsDownloading());
}

// The Debug panel out of sight: a progress window shows the simulated speed and what has arrived while the
// movie is handed over; cancelling it stops the preview. With the panel in sight there is none.
TEST_F(FlashStandInTest, AHiddenDebugPanelGivesAProgressWindowWhoseCancelStopsThePreview)
{
    CProfileScope profile;
    CDebugPage panel;
    panel.SetSpeedSetting(CDebugPage::SPEED_DIALUP);
    const QByteArray movie = Compiled("var s = \"x\";", 8) + QByteArray(8 * 1024, 0);
    QWidget window;
    SStageOutput out;
    std::unique_ptr<CStageFlashPlayer> pPlayer = MakePlayer(&window, out);
    int nStops = 0;
    pPlayer->SetStopFn([&] { ++nStops; });
    window.show();
    ASSERT_TRUE(pPlayer->Play(movie, QString()));
    ASSERT_TRUE(IsProgressOpen());
    EXPECT_EQ(GetProgressDlg()->windowTitle(), QGuiApplication::applicationDisplayName());
    pPlayer->StepDownload();
    EXPECT_EQ(GetProgressDlg()->GetTextControl()->text(),
              QStringLiteral("\nSimulating download speed at 56.6 kbit/s"));
    EXPECT_GT(GetProgressDlg()->GetBar()->value(), 0);
    GetProgressDlg()->Cancel();
    pPlayer->StepDownload();
    EXPECT_EQ(nStops, 1);
    EXPECT_FALSE(IsProgressOpen());
    EXPECT_FALSE(pPlayer->IsDownloading());
    EXPECT_FALSE(panel.IsStreaming());
    // In sight: the panel's own progress bar is enough.
    panel.show();
    std::unique_ptr<CStageFlashPlayer> pShown = MakePlayer(&window, out);
    ASSERT_TRUE(pShown->Play(movie, QString()));
    EXPECT_FALSE(IsProgressOpen());
    EXPECT_TRUE(panel.IsStreaming());
}

// A mail address the movie opens goes to the desktop's mail handler, once per request and as one address;
// a web page it opens goes nowhere, and a script address runs nothing in the player's page.
TEST_F(FlashStandInTest, MailAddressesGoToTheMailHandlerAndNothingElseOpens)
{
    std::vector<QUrl> aOpened;
    CShockwaveFlash::SetMailOpener([&](const QUrl& url) { aOpened.push_back(url); });
    QWidget window;
    SStageOutput out;
    std::unique_ptr<CStageFlashPlayer> pPlayer = MakePlayer(&window, out);
    window.show();
    const QByteArray movie =
        Compiled("getURL(\"mailto:someone@example.com?subject=hello; rm -rf x\", \"_blank\");\n"
                 "getURL(\"http://example.com/page.html\", \"_blank\");\n"
                 "getURL(\"mailto:someone@example.com\");\n"
                 "getURL(\"javascript:window._SWFTRC('run')\");\n"
                 "getURL(\"javascript:window._SWFTRC('run')\", \"_blank\");\n"
                 "trace(\"asked\");",
                 6);
    ASSERT_TRUE(pPlayer->Play(movie, QString()));
    ASSERT_TRUE(PlayFrames(*pPlayer, 2));
    // The page's navigation travels apart from the trace poll, so on a busy machine it can come after the
    // frames have traced: wait for it, within the player's own limit.
    QElapsedTimer bound;
    bound.start();
    while (aOpened.size() < 2 && bound.elapsed() < CShockwaveFlash::kWaitLimitMs)
    {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    CShockwaveFlash::SetMailOpener(nullptr);
    EXPECT_EQ(out.aLines, QStringList{QStringLiteral("asked")});
    // The one to the movie's own window comes as a navigation of the page, before the others' reports.
    std::sort(aOpened.begin(), aOpened.end(),
              [](const QUrl& a, const QUrl& b) { return a.toString() < b.toString(); });
    ASSERT_EQ(aOpened.size(), 2u);
    EXPECT_EQ(aOpened[0], QUrl(QStringLiteral("mailto:someone@example.com")));
    EXPECT_EQ(aOpened[1].scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(aOpened[1].path(), QStringLiteral("someone@example.com"));
    EXPECT_EQ(aOpened[1].query(QUrl::FullyDecoded), QStringLiteral("subject=hello; rm -rf x"));
    EXPECT_TRUE(out.aErrors.isEmpty()) << out.aErrors.join(u'\n').toStdString();
}

// On the real clock (play mode as users have it) the movie is handed over by the download timer and plays
// at its own pace, its trace output arriving through the page's poll.
TEST_F(FlashStandInTest, OnTheRealClockTheMoviePlaysByItself)
{
    CStageFlashPlayer::UseStepClocks(false);
    QWidget window;
    SStageOutput out;
    std::unique_ptr<CStageFlashPlayer> pPlayer = MakePlayer(&window, out);
    window.show();
    ASSERT_TRUE(pPlayer->Play(
        Compiled("var n = 0;\n_root.onEnterFrame = function() { trace(\"tick \" + (++n)); };", 6),
        QString()));
    QElapsedTimer bound; // only stops a broken test from hanging
    bound.start();
    while (out.aLines.size() < 3 && bound.elapsed() < CShockwaveFlash::kWaitLimitMs)
    {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    ASSERT_GE(out.aLines.size(), 3);
    EXPECT_EQ(out.aLines.mid(0, 3).join(u'|').toStdString(), "tick 1|tick 2|tick 3");
    EXPECT_FALSE(pPlayer->IsDownloading());
}

// A player stopped while its page is still starting: the page may ask for the movie as it closes, and
// the movie's stream must still be there to answer (it went before the page did, and the sanitizer
// build stopped at the answer now and then after Play and Stop).
TEST_F(FlashStandInTest, APlayerStoppedWhileItsPageStartsAnswersThePageToTheEnd)
{
    // On the real clock, as the stage plays: the page asks for the movie once it has started.
    CStageFlashPlayer::UseStepClocks(false);
    const QByteArray movie = Compiled("trace(\"frame \" + _currentframe);", 6);
    for (int i = 0; i < 16; ++i)
    {
        SCOPED_TRACE(i);
        QWidget window;
        SStageOutput out;
        std::unique_ptr<CStageFlashPlayer> pPlayer = MakePlayer(&window, out);
        window.show();
        ASSERT_TRUE(pPlayer->Play(movie, QString()));
        QElapsedTimer wait;
        wait.start();
        while (wait.elapsed() < (i % 8) * 250)
        {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        // As the stage stops: the player hidden, and deleted once the step that stopped it has ended.
        pPlayer->hide();
        pPlayer.release()->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}
