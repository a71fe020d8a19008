// The Control menu's play commands through the application document, with a stage that records what
// it was asked to play: enabling and radio marks, what each command plays, Stop bringing the tools
// back, the zoom limit and the temporary preview file.
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ClipsCommandSupport.h"
#include "document/DocumentServices.h"
#include "foundation/Folders.h"
#include "model/MovieSettings.h"
#include "player/host/ScriptRunner.h"

namespace
{
// A stage window that plays whatever it is given and remembers it.
struct SRecordingStage : IStagePreview
{
    SRecordingStage() { pPrevious = SetStagePreview(this); }
    ~SRecordingStage() override { SetStagePreview(pPrevious); }
    SRecordingStage(const SRecordingStage&) = delete;
    SRecordingStage& operator=(const SRecordingStage&) = delete;

    bool IsStageReady(CDocObj*) override { return bReady; }
    double GetStageZoom(CDocObj*) override { return dZoom; }
    void SetStageZoom(CDocObj*, double d) override { dZoom = d; }
    void WarnZoomReduced(unsigned, const QString& strText) override { aWarnings.push_back(strText); }
    bool PlayInStage(CDocObj*, const QByteArray& swf, bool bFocus) override
    {
        aCalls.push_back("play");
        aPlayed.push_back(swf);
        bFocused = bFocus;
        bPlaying = bAccept;
        return bAccept;
    }
    bool IsStagePlaying(CDocObj*) override { return bPlaying; }
    void StopStagePlay(CDocObj*) override
    {
        bPlaying = false;
        ++nStops;
    }
    void ClearDebugOutput() override { aCalls.push_back("clear"); }
    void ShowDebugOutput() override { aCalls.push_back("show"); }
    void SuspendTools(bool bRemember) override
    {
        if (bRemember)
        {
            nRemembered = nTool;
        }
        nTool = 0;
    }
    void RestoreTools() override
    {
        nTool = nRemembered;
        nRemembered = 0;
        ++nRestores;
    }

    IStagePreview* pPrevious = nullptr;
    bool bReady = true;
    bool bAccept = true;
    bool bPlaying = false;
    bool bFocused = false;
    double dZoom = 1.0;
    int nStops = 0;
    int nRestores = 0;
    int nTool = 7; // the current tool: 0 none, 1 the selection tool, 7 another
    int nRemembered = 0;
    std::vector<QByteArray> aPlayed;
    std::vector<QString> aWarnings;
    std::vector<std::string> aCalls; // the Debug panel's requests and the plays, in order
};

constexpr int kPlayMovie = 33272;
constexpr int kPlayTimeline = 33273;
constexpr int kPlayEffect = 33270;
constexpr int kPlayFrames = 33271;
constexpr int kStop = 33277;

struct SPlayMovie : SClipsMovie
{
    SPlayMovie()
    {
        AddMove(a, 0, 10);
        pScene->SetCurrentFrame(2, false);
    }
    SRecordingStage stage;
};
} // namespace

TEST(PlaybackCommands, EnablingOnEmptyNewAndSelectedStates)
{
    struct SCase
    {
        const char* name;
        std::function<void(SPlayMovie&)> setup;
        bool aEnabled[5]; // Play Movie, Timeline, Effect, Frames, Stop
    };
    const SCase cases[] = {
        {"no stage to play in",
         [](SPlayMovie& m) { m.stage.bReady = false; },
         {false, false, false, false, false}},
        {"a new movie without a scene",
         [](SPlayMovie& m)
         {
             m.pDoc->InitNewMovie();
             m.pScene = nullptr;
         },
         {false, false, false, false, false}},
        {"a scene, nothing selected inside", [](SPlayMovie&) {}, {true, true, false, true, false}},
        {"an object selected without effects",
         [](SPlayMovie& m) { m.pScene->AddToSelection(m.b, false); },
         {true, true, false, true, false}},
        {"an object with a selected effect",
         [](SPlayMovie& m)
         {
             m.pScene->AddToSelection(m.a, false);
             m.a->GetEffectList().AddToSelection(m.a->GetEffectList().GetChildren().GetHead(), false);
         },
         {true, true, true, true, false}},
        {"while the movie plays",
         [](SPlayMovie& m) { ASSERT_TRUE(m.app.RunMenuCommand(kPlayMovie)); },
         {true, true, false, true, true}},
    };
    const int aIds[] = {kPlayMovie, kPlayTimeline, kPlayEffect, kPlayFrames, kStop};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SPlayMovie m;
        c.setup(m);
        for (int i = 0; i < 5; ++i)
        {
            SCOPED_TRACE(aIds[i]);
            const CBrivoDoc::SCommandUi ui = m.app.UpdateMenuCommand(aIds[i]);
            EXPECT_TRUE(ui.bKnown);
            EXPECT_EQ(ui.bEnabled, c.aEnabled[i]);
        }
    }
}

TEST(PlaybackCommands, PlayMovieThenStopBringsTheToolBack)
{
    SPlayMovie m;
    const bztest::Bytes before = SaveToBytes(m.app);
    ASSERT_TRUE(m.app.RunMenuCommand(kPlayMovie));
    EXPECT_TRUE(m.pDoc->IsPlaying());
    EXPECT_EQ(m.pDoc->GetPreviewKind(), CDocObj::kPreviewMovie);
    ASSERT_EQ(m.stage.aPlayed.size(), 1u);
    EXPECT_TRUE(m.stage.aPlayed[0].startsWith("FWS"));
    EXPECT_TRUE(m.stage.bFocused);
    EXPECT_EQ(m.stage.nTool, 0);
    EXPECT_TRUE(m.app.UpdateMenuCommand(kPlayMovie).bChecked);
    EXPECT_FALSE(m.app.UpdateMenuCommand(kPlayTimeline).bChecked);
    // Stepping and the frame preview wait until the movie stops.
    EXPECT_FALSE(m.app.UpdateMenuCommand(33390).bEnabled);
    EXPECT_FALSE(m.app.UpdateMenuCommand(33276).bEnabled);

    ASSERT_TRUE(m.app.RunMenuCommand(kStop));
    EXPECT_FALSE(m.pDoc->IsPlaying());
    EXPECT_FALSE(m.stage.bPlaying);
    EXPECT_EQ(m.stage.nTool, 7);
    EXPECT_FALSE(m.app.UpdateMenuCommand(kStop).bEnabled);
    // Playing changes nothing in the movie and records no undo step.
    EXPECT_EQ(SaveToBytes(m.app), before);
    EXPECT_FALSE(m.app.CanUndo());
}

TEST(PlaybackCommands, PlayMovieWhileAnEffectPlaysRestartsTheWholeMovie)
{
    SPlayMovie m;
    m.pScene->AddToSelection(m.a, false);
    m.a->GetEffectList().AddToSelection(m.a->GetEffectList().GetChildren().GetHead(), false);
    ASSERT_TRUE(m.app.RunMenuCommand(kPlayEffect));
    EXPECT_EQ(m.pDoc->GetPreviewKind(), CDocObj::kPreviewEffect);
    EXPECT_TRUE(m.app.UpdateMenuCommand(kPlayEffect).bChecked);
    EXPECT_FALSE(m.stage.bFocused);

    ASSERT_TRUE(m.app.RunMenuCommand(kPlayMovie));
    EXPECT_EQ(m.stage.nStops, 1);
    EXPECT_EQ(m.pDoc->GetPreviewKind(), CDocObj::kPreviewMovie);
    EXPECT_EQ(m.stage.aPlayed.size(), 2u);
    EXPECT_TRUE(m.pDoc->IsPlaying());
}

TEST(PlaybackCommands, FramesAndEffectChooseTheirRange)
{
    SPlayMovie m;
    // Frames 7 to 3 selected play 3 to 7.
    m.pScene->SetFrameSelection(7, 3);
    ASSERT_TRUE(m.app.RunMenuCommand(kPlayFrames));
    EXPECT_EQ(m.pDoc->GetPreviewKind(), CDocObj::kPreviewFrames);
    EXPECT_EQ(m.pDoc->GetPreviewFirstFrame(), 3);
    EXPECT_EQ(m.pDoc->GetPreviewLastFrame(), 7);
    EXPECT_TRUE(m.app.UpdateMenuCommand(kPlayTimeline).bChecked);
    EXPECT_TRUE(m.app.UpdateMenuCommand(kPlayFrames).bChecked);

    // No frames selected: the current frame alone; a repeat plays that frame again after it moved.
    m.pScene->SetFrameSelection(-1, -1);
    ASSERT_TRUE(m.app.RunMenuCommand(kPlayFrames));
    EXPECT_EQ(m.pDoc->GetPreviewFirstFrame(), 2);
    EXPECT_EQ(m.pDoc->GetPreviewLastFrame(), 2);
    m.pScene->SetCurrentFrame(5, false);
    m.pDoc->RepeatLastPreview();
    EXPECT_EQ(m.pDoc->GetPreviewFirstFrame(), 2);
    EXPECT_EQ(m.stage.aPlayed.size(), 3u);

    // Play Effect on an object without a selected effect plays the open timeline.
    m.pScene->AddToSelection(m.b, false);
    m.pDoc->PreviewEffect();
    EXPECT_EQ(m.pDoc->GetPreviewKind(), CDocObj::kPreviewTimeline);
}

TEST(PlaybackCommands, PlayMovieDoesNothingWhileEditingInTheSymbolEditor)
{
    SPlayMovie m;
    m.pDoc->PreviewFrames(false);
    ASSERT_EQ(m.pDoc->GetPreviewKind(), CDocObj::kPreviewFrames);
    m.pDoc->SetDirectEditing(true);
    EXPECT_FALSE(m.app.UpdateMenuCommand(kPlayMovie).bEnabled);
    const size_t nPlayed = m.stage.aPlayed.size();
    m.pDoc->PreviewMovie();
    m.pDoc->SetDirectEditing(false);
    EXPECT_EQ(m.pDoc->GetPreviewKind(), CDocObj::kPreviewFrames);
    EXPECT_EQ(m.stage.aPlayed.size(), nPlayed);
}

TEST(PlaybackCommands, ZoomAbove1000PercentIsReducedWithAWarning)
{
    SPlayMovie m;
    m.stage.dZoom = 12.0;
    ASSERT_TRUE(m.app.RunMenuCommand(kPlayMovie));
    EXPECT_DOUBLE_EQ(m.stage.dZoom, 10.0);
    ASSERT_EQ(m.stage.aWarnings.size(), 1u);
    EXPECT_EQ(m.stage.aWarnings[0],
              QStringLiteral("Your zoom level was too high for playback.  It has been reduced accordingly."));
    // Exactly 1000 per cent plays as it is.
    ASSERT_TRUE(m.app.RunMenuCommand(kPlayMovie));
    EXPECT_EQ(m.stage.aWarnings.size(), 1u);
}

TEST(PlaybackCommands, EveryPlayStartsWithAnEmptyDebugPanel)
{
    // Each generated movie clears the panel before it plays; the panel is asked to come up after.
    SPlayMovie m;
    ASSERT_TRUE(m.app.RunMenuCommand(kPlayMovie));
    ASSERT_TRUE(m.app.RunMenuCommand(kStop));
    ASSERT_TRUE(m.app.RunMenuCommand(kPlayTimeline));
    const std::vector<std::string> aOnePlay = {"clear", "play", "show"};
    std::vector<std::string> aTwoPlays = aOnePlay;
    aTwoPlays.insert(aTwoPlays.end(), aOnePlay.begin(), aOnePlay.end());
    EXPECT_EQ(m.stage.aCalls, aTwoPlays);
}

TEST(PlaybackCommands, AStageThatCannotPlayLeavesNothingPlaying)
{
    SPlayMovie m;
    m.stage.bAccept = false;
    EXPECT_TRUE(m.app.RunMenuCommand(kPlayMovie));
    EXPECT_FALSE(m.pDoc->IsPlaying());
    EXPECT_FALSE(m.app.UpdateMenuCommand(kStop).bEnabled);
    EXPECT_EQ(m.stage.nTool, 7); // the tool came back
}

TEST(PlaybackCommands, StopDeletesOnlyATemporaryPreviewFile)
{
    SPlayMovie m;
    // In the program's own temporary folder or the system's: deleted.
    for (const QString& strFolder : {ProgramTempFolder(), QDir::tempPath()})
    {
        SCOPED_TRACE(strFolder.toStdString());
        const QString strTemp = QDir(strFolder).filePath(
            QStringLiteral("bz-preview-%1.swf").arg(QCoreApplication::applicationPid()));
        {
            QFile f(strTemp);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("FWS");
        }
        m.pDoc->SetPreviewFile(strTemp, strFolder);
        m.pDoc->StopStagePreview();
        EXPECT_FALSE(QFile::exists(strTemp));
        EXPECT_TRUE(m.pDoc->GetPreviewFile().isEmpty());
    }

    // Elsewhere: kept, and only the playing flag is cleared.
    QTemporaryDir dir;
    const QString strKept = dir.filePath(QStringLiteral("kept.swf"));
    {
        QFile f(strKept);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    m.pDoc->SetPlaying(true);
    m.pDoc->SetPreviewFile(strKept, dir.path());
    m.pDoc->StopStagePreview();
    EXPECT_TRUE(QFile::exists(strKept));
    EXPECT_FALSE(m.pDoc->IsPlaying());
    EXPECT_EQ(m.stage.nStops, 0);
}

TEST(PlaybackCommands, FramePreviewStepsMoveTheCurrentFrameOnlyInPreviewMode)
{
    SPlayMovie m;
    const int nLast = TimelineFrameCount(m.pScene) - 1;
    ASSERT_GT(nLast, 1);
    EXPECT_FALSE(m.app.UpdateMenuCommand(33276).bEnabled);
    EXPECT_FALSE(m.app.UpdateMenuCommand(33390).bChecked);
    ASSERT_TRUE(m.app.RunMenuCommand(33390));
    EXPECT_TRUE(m.app.UpdateMenuCommand(33566).bChecked);

    // The Timeline can choose a frame beyond the last one (-1: leave the current frame): Step Forward never
    // moves back from there, Step Back moves one frame back.
    const struct
    {
        int nStart;
        int nId;
        int nExpected;
    } aSteps[] = {{-1, 33268, nLast},
                  {-1, 33275, nLast - 1},
                  {-1, 33276, nLast},
                  {-1, 33276, nLast},
                  {-1, 33274, 0},
                  {-1, 33275, 0},
                  {nLast + 5, 33276, nLast + 5},
                  {nLast + 5, 33275, nLast + 4}};
    for (const auto& s : aSteps)
    {
        SCOPED_TRACE(s.nId);
        if (s.nStart >= 0)
        {
            SetTimelineCurrentFrame(m.pScene, s.nStart);
        }
        EXPECT_TRUE(m.app.RunMenuCommand(s.nId));
        EXPECT_EQ(TimelineCurrentFrame(m.pScene), s.nExpected);
    }
    // Rewind and Cue to End need the stage; the steps do not.
    m.stage.bReady = false;
    EXPECT_FALSE(m.app.UpdateMenuCommand(33274).bEnabled);
    EXPECT_FALSE(m.app.UpdateMenuCommand(33268).bEnabled);
    EXPECT_TRUE(m.app.UpdateMenuCommand(33275).bEnabled);
    ASSERT_TRUE(m.app.RunMenuCommand(33566));
    EXPECT_EQ(m.pDoc->GetSettings().m_nPreviewFrame, 0);
    EXPECT_FALSE(m.app.RunMenuCommand(33275));
}

// The movie written for playing carries the support sprites with their initialisation actions; the
// built-in player (the fallback of play mode) passes over them without a message on every play.
TEST(PlaybackCommands, ThePlayedMoviesSupportSpritesRaiseNoMessageInTheBuiltInPlayer)
{
    SPlayMovie m;
    ASSERT_TRUE(m.app.RunMenuCommand(kPlayMovie));
    ASSERT_EQ(m.stage.aPlayed.size(), 1u);
    const QByteArray& swf = m.stage.aPlayed[0];
    EXPECT_TRUE(swf.contains("SWFDEBUGGINGOBJECT"));
    EXPECT_TRUE(swf.contains("SWFNETSTREAMFIX"));
    SScriptRunRequest request;
    request.nFrames = 3;
    const SScriptRunResult run = RunSwfScripts(swf, request);
    EXPECT_TRUE(run.strError.isEmpty()) << run.strError.toStdString();
    EXPECT_TRUE(run.aMessages.isEmpty()) << run.aMessages.join(u'|').toStdString();
}
