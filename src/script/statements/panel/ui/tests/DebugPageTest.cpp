#include "script/statements/panel/ui/DebugPage.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "ProfileScope.h"
#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "document/DocumentActivityObserver.h"
#include "model/MovieSettings.h"
#include "model/timeline/SceneObj.h"
#include "player/ui/PreviewControl.h"
#include "script/statements/panel/DebugOutputHold.h"
#include "swf/writer/Swf.h"
#include "swf/writer/SwfServices.h"
#include "ui/framework/frame/XMainFrame.h"

namespace
{
// Writes the movie of a document whose one scene has the script; its bytes (empty when it failed).
QByteArray WriteMovieOfScript(CBrivoDoc& app, const QString& strScript)
{
    auto* pScene = new CSceneObj;
    pScene->SetNameRaw(QStringLiteral("s"));
    app.GetDocObj()->AddChildTail(pScene);
    pScene->SetScriptText(strScript);
    SSwfOptions options;
    options.pDocument = app.GetDocObj();
    CSwf swf(options);
    return swf.GetResult() ? swf.GetFileBytes(false) : QByteArray();
}
} // namespace

TEST(CDebugPage, ShowsLinesKeepsTheTailAndStops)
{
    CDebugPage page;
    page.AppendOutput(QStringLiteral("one\r\ntwo\rthree  "));
    EXPECT_EQ(page.GetOutputText(), QStringLiteral("one\ntwo\nthree\n"));
    page.SetOutputStopped(true);
    page.AppendOutput(QStringLiteral("dropped"));
    EXPECT_EQ(page.GetOutputText(), QStringLiteral("one\ntwo\nthree\n"));
    page.SetOutputStopped(false);
    page.ClearOutput();
    for (int i = 0; i < 40; ++i)
    {
        QStringList aLines;
        for (int j = 0; j < 100; ++j)
        {
            aLines << QStringLiteral("line %1").arg(i * 100 + j);
        }
        page.AppendOutput(aLines.join(u'\n'));
    }
    // The tail is kept, from a line start.
    EXPECT_LE(page.GetOutputText().size(), 32000);
    EXPECT_TRUE(page.GetOutputText().startsWith(QStringLiteral("line ")));
    EXPECT_TRUE(page.GetOutputText().endsWith(QStringLiteral("line 3999\n")));
}

TEST(CDebugPage, TakesPreviewTraceAndPendingOutput)
{
    CDebugPage::DebugOutput(QStringLiteral("before any panel"));
    CDebugPage page;
    EXPECT_EQ(CDebugPage::GetActive(), &page);
    EXPECT_EQ(page.GetOutputText(), QStringLiteral("before any panel\n"));
    CDebugPage::GetPreviewOutput()->PostDebugOutput(QStringLiteral("hello from the movie"), false, false);
    EXPECT_TRUE(page.GetOutputText().endsWith(QStringLiteral("hello from the movie\n")));
}

TEST(CDebugPage, ShowsTheScriptErrorsOfCompilingTheMovie)
{
    CDebugPage page;
    CBrivoDoc app;
    WriteMovieOfScript(app, QStringLiteral("onFrame (1) {\n    x = ;\n}\n"));
    EXPECT_FALSE(page.GetOutputText().isEmpty());
    EXPECT_TRUE(page.GetOutputText().contains(QStringLiteral("x = ;"))) << page.GetOutputText().toStdString();
}

// A movie played in a preview window sends its trace output and its script errors to the Debug panel,
// as it runs.
TEST(CDebugPage, ShowsTheTraceAndErrorsOfAMoviePlayingInThePreview)
{
    QTemporaryDir dir;
    const QString strPath = dir.filePath(QStringLiteral("preview.swf"));
    {
        CBrivoDoc app;
        app.GetDocObj()->EditSettings().m_nIncludeTracing = 1;
        auto* pScene = new CSceneObj;
        pScene->SetNameRaw(QStringLiteral("s"));
        app.GetDocObj()->AddChildTail(pScene);
        pScene->SetScriptText(QStringLiteral(
            "onFrame (1) {\n    trace(\"from the preview \" + (2 + 3));\n    var n;\n    n.go();\n}\n"));
        SSwfOptions options;
        options.pDocument = app.GetDocObj();
        options.strOutputPath = strPath;
        CSwf swf(options);
        ASSERT_TRUE(swf.GetResult());
        QFile file(strPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(swf.GetFileBytes(false));
    }
    CDebugPage page;
    CPicture preview(CPicture::LOAD_DIRECT, false);
    preview.SetScriptOutput(CDebugPage::GetPreviewOutput());
    preview.resize(200, 150);
    preview.show();
    ASSERT_TRUE(preview.SetFile(strPath));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return page.GetOutputText().contains(QStringLiteral("from the preview 5")); }, 10000))
        << page.GetOutputText().toStdString();
    // The script error of the next statement follows the trace, with where it happened.
    EXPECT_TRUE(QTest::qWaitFor(
        [&]
        {
            return page.GetOutputText().contains(
                QStringLiteral("from the preview 5\nERROR: Cannot find function or member 'go'\nReferenced "
                               "from: \"_root\""));
        },
        10000))
        << page.GetOutputText().toStdString();
}

// The simulated download of the movie playing on the stage: the line speed by the speed setting (the
// custom one kept between 0.1 and 100000 kbit/s), both remembered in the settings; Pause and Play and the
// progress while a limited download runs; the newest panel is the one the stage asks.
TEST(CDebugPage, SetsTheSimulatedDownloadSpeedAndShowsItsProgress)
{
    const struct
    {
        int nSetting;
        double dKbps;
    } aSpeeds[] = {
        {CDebugPage::SPEED_NONE, IDownloadSimulation::kNoSpeedLimit},
        {CDebugPage::SPEED_DIALUP, 56.6},
        {CDebugPage::SPEED_ISDN, 64},
        {CDebugPage::SPEED_CABLE, 512},
        {CDebugPage::SPEED_ADSL, 1536},
        {CDebugPage::SPEED_T1, 3072},
        {CDebugPage::SPEED_CUSTOM, 512}, // the custom speed's default
    };
    {
        CDebugPage page;
        EXPECT_EQ(&DownloadSimulation(), &page);
        for (const auto& c : aSpeeds)
        {
            SCOPED_TRACE(c.nSetting);
            page.SetSpeedSetting(c.nSetting);
            EXPECT_DOUBLE_EQ(DownloadSimulation().GetDownloadSpeed(), c.dKbps);
        }
        page.SetCustomSpeed(200000);
        EXPECT_DOUBLE_EQ(page.GetDownloadSpeed(), 100000);
        page.SetCustomSpeed(0.01);
        EXPECT_DOUBLE_EQ(page.GetDownloadSpeed(), 0.1);
        page.SetCustomSpeed(96.5);
        // A limited download: Pause while it runs, Play once paused, the progress bar meanwhile.
        auto* pPause = page.findChild<QWidget*>(QStringLiteral("PauseButton"));
        auto* pPlay = page.findChild<QWidget*>(QStringLiteral("PlayButton"));
        auto* pProgress = page.findChild<QWidget*>(QStringLiteral("DownloadProgress"));
        ASSERT_TRUE(pPause && pPlay && pProgress);
        EXPECT_TRUE(pPause->isHidden() && pPlay->isHidden() && pProgress->isHidden());
        page.BeginDownload();
        EXPECT_FALSE(pPause->isHidden());
        EXPECT_FALSE(pProgress->isHidden());
        EXPECT_TRUE(page.IsDownloadRunning());
        page.SetPaused(true);
        EXPECT_FALSE(page.IsDownloadRunning());
        EXPECT_TRUE(pPause->isHidden());
        EXPECT_FALSE(pPlay->isHidden());
        page.SetDownloadProgress(250);
        EXPECT_FLOAT_EQ(page.GetProgress(), 250);
        page.EndDownload();
        EXPECT_TRUE(page.IsDownloadRunning());
        EXPECT_TRUE(pPause->isHidden() && pPlay->isHidden() && pProgress->isHidden());
    }
    // Without a panel the neutral answers hold; a new panel takes the remembered settings.
    EXPECT_DOUBLE_EQ(DownloadSimulation().GetDownloadSpeed(), IDownloadSimulation::kNoSpeedLimit);
    CDebugPage again;
    EXPECT_EQ(again.GetSpeedSetting(), CDebugPage::SPEED_CUSTOM);
    EXPECT_DOUBLE_EQ(again.GetDownloadSpeed(), 96.5);
}

// "Echo script": the movie written for play traces each statement before it runs, and the stage shows
// those lines; off, the movie has no such trace.
TEST(CDebugPage, EchoScriptHasTheMovieTraceItsStatements)
{
    CDebugPage page;
    auto movieTracesStatements = []
    {
        CBrivoDoc app;
        app.GetDocObj()->EditSettings().m_nIncludeTracing = 1;
        return WriteMovieOfScript(app, QStringLiteral("onFrame (1) {\n    x = 1;\n}\n"))
            .contains("TraceScript:");
    };
    auto* pEcho = page.findChild<QCheckBox*>(QStringLiteral("EchoScriptButton"));
    ASSERT_NE(pEcho, nullptr);
    EXPECT_EQ(pEcho->text(), QStringLiteral("Echo script"));
    EXPECT_FALSE(DownloadSimulation().IsScriptTraceOn());
    EXPECT_FALSE(movieTracesStatements());
    pEcho->click();
    EXPECT_TRUE(page.IsEchoScript());
    EXPECT_TRUE(DownloadSimulation().IsScriptTraceOn());
    EXPECT_TRUE(movieTracesStatements());
    pEcho->click();
    EXPECT_FALSE(DownloadSimulation().IsScriptTraceOn());
    EXPECT_FALSE(movieTracesStatements());
}

// Output shows the hidden panel through its main frame while auto-show is on (also with "Stop Debugs"
// pressed, which drops the text); the auto-show button turns it off, remembered in the settings.
TEST(CDebugPage, OutputShowsTheHiddenPanelWhileAutoShowIsOn)
{
    CProfileScope profile;
    CXMainFrame frame;
    auto* pPage = new CDebugPage;
    ASSERT_TRUE(frame.CreatePanel(pPage));
    frame.show();
    auto* pAutoShow = pPage->findChild<QToolButton*>(QStringLiteral("AutoShowButton"));
    ASSERT_NE(pAutoShow, nullptr);
    EXPECT_TRUE(pAutoShow->isChecked());
    EXPECT_EQ(pAutoShow->toolTip(), QStringLiteral("Display the debug panel when trace output is generated"));
    frame.HidePanel(pPage);
    ASSERT_FALSE(pPage->isVisible());
    CDebugPage::DebugOutput(QStringLiteral("shown"));
    EXPECT_TRUE(pPage->isVisible());
    EXPECT_EQ(pPage->GetOutputText(), QStringLiteral("shown\n"));
    pPage->SetOutputStopped(true);
    frame.HidePanel(pPage);
    CDebugPage::DebugOutput(QStringLiteral("dropped"));
    EXPECT_TRUE(pPage->isVisible());
    EXPECT_EQ(pPage->GetOutputText(), QStringLiteral("shown\n"));
    pPage->SetOutputStopped(false);
    pPage->ToggleAutoShow();
    EXPECT_FALSE(pAutoShow->isChecked());
    EXPECT_FALSE(CDebugPage::IsAutoShowDebug());
    EXPECT_EQ(Profile::GetInt(QStringLiteral("Settings"), QStringLiteral("AutoShowDebug"), 1), 0);
    frame.HidePanel(pPage);
    CDebugPage::DebugOutput(QStringLiteral("kept"));
    EXPECT_FALSE(pPage->isVisible());
    EXPECT_EQ(pPage->GetOutputText(), QStringLiteral("shown\nkept\n"));
    // A new panel starts from the remembered setting.
    CDebugPage again;
    EXPECT_FALSE(again.findChild<QToolButton*>(QStringLiteral("AutoShowButton"))->isChecked());
}

// Opening a movie, bringing another to the front and a change of the open movies empty the output; a
// save under a new name keeps it (the same movies stay open), and so does every notification while a
// hold keeps the output (the project wizard applying a setting), Clear included.
TEST(CDebugPage, DocumentChangesEmptyTheOutputUnlessItIsKept)
{
    struct SCase
    {
        const char* name;
        std::function<void()> fnNotify;
        bool bEmptied;
    };
    CBrivoDoc doc;
    CDebugPage page;
    const std::vector<SCase> cases = {
        {"the open movies changed", [] { NotifyDocumentsChanged(); }, true},
        {"a movie opened or brought to the front", [&] { NotifyDocumentActivated(&doc); }, true},
        {"a movie closed", [&] { NotifyDocumentClose(&doc); }, true},
        {"Clear", [&] { page.ClearOutput(); }, true},
        {"saved under a new name", [] { NotifyDocumentNamesChanged(); }, false},
        {"the modified mark changed", [&] { NotifyModifiedChanged(&doc, true); }, false},
    };
    for (bool bKept : {false, true})
    {
        for (const SCase& c : cases)
        {
            SCOPED_TRACE(std::string(c.name) + (bKept ? ", output kept" : ""));
            page.AppendOutput(QStringLiteral("trace line"));
            std::optional<CDebugOutputHold> hold;
            if (bKept)
            {
                hold.emplace();
            }
            c.fnNotify();
            EXPECT_EQ(page.GetOutputText().isEmpty(), c.bEmptied && !bKept);
            hold.reset();
            EXPECT_FALSE(CDebugOutputHold::IsOutputKept()) << "the hold puts the state back";
            page.ClearOutput();
        }
    }
    // Holds nest: the outer one still keeps the output when the inner one ends.
    page.AppendOutput(QStringLiteral("trace line"));
    {
        CDebugOutputHold outer;
        {
            CDebugOutputHold inner;
        }
        NotifyDocumentsChanged();
        EXPECT_FALSE(page.GetOutputText().isEmpty());
    }
}
