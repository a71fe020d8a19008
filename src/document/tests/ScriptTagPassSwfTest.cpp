// What frame scripts put among their frame's tags besides labels: the library sounds that playSound
// and stopSound start and stop (their DefineSound written once, before the first StartSound), the
// named anchors the movie records, and scene names counted with the labels in the duplicate check.
#include <gtest/gtest.h>

#include "Oracle.h"
#include "ScriptErrorCapture.h"
#include "SwfTagReader.h"
#include "SymbolSwfSupport.h"
#include "document/DocObj.h"
#include "document/MovieSwf.h"
#include "model/MovieSettings.h"
#include "model/timeline/SceneObj.h"
#include "model/timeline/SpriteObj.h"

using namespace symswf;
using swfread::STag;
using swfread::U16;

namespace
{
constexpr uint16_t kDefineSound = 14;
constexpr uint16_t kStartSound = 15;
constexpr uint16_t kShowFrame = 1;

// The StartSound bodies of the main timeline, frame by frame.
std::vector<std::vector<QByteArray>> StartSoundsByFrame(const std::vector<STag>& aTags)
{
    std::vector<std::vector<QByteArray>> aFrames(1);
    for (const STag& t : aTags)
    {
        if (t.nCode == kShowFrame)
        {
            aFrames.emplace_back();
        }
        else if (t.nCode == kStartSound)
        {
            aFrames.back().push_back(t.body);
        }
    }
    aFrames.pop_back();
    return aFrames;
}
} // namespace

TEST(ScriptTagPassSwf, SoundStatementsStartAndStopALibrarySound)
{
    bztest::CCapturedScriptErrors errors;
    CBrivoDoc app;
    CSceneObj* pScene = AddThreeFrameScene(app, QStringLiteral("s"));
    AddLibrarySound(app, QStringLiteral("beep"));
    AddFrameScript(pScene, 0, QStringLiteral("playSound(\"beep\");"));
    AddFrameScript(pScene, 1, QStringLiteral("playSound(\"beep\", true, 50, 3, false, false, \"fade in\");"));
    AddFrameScript(pScene, 2, QStringLiteral("stopSound(\"beep\");\nplaySound(\"beep\", false, 0);"));
    const swfread::SMovie m = swfread::ReadMovie(ExportMovie(app));
    ASSERT_TRUE(m.bOk);
    EXPECT_TRUE(errors.aLines.isEmpty()) << errors.aLines.join(u'\n').toStdString();

    // One definition, before the first StartSound, for the three frames that use it.
    const auto aDefinitions = swfread::TagsWithCode(m.aTags, kDefineSound);
    ASSERT_EQ(1u, aDefinitions.size());
    const uint16_t nId = U16(aDefinitions[0]->body, 0);
    const auto itDefine =
        std::find_if(m.aTags.begin(), m.aTags.end(), [](const STag& t) { return t.nCode == kDefineSound; });
    const auto itStart =
        std::find_if(m.aTags.begin(), m.aTags.end(), [](const STag& t) { return t.nCode == kStartSound; });
    EXPECT_LT(itDefine, itStart);

    const auto aFrames = StartSoundsByFrame(m.aTags);
    ASSERT_EQ(3u, aFrames.size());
    // Plain play: the id and an empty sound info.
    ASSERT_EQ(1u, aFrames[0].size());
    EXPECT_EQ(nId, U16(aFrames[0][0], 0));
    EXPECT_EQ(3, aFrames[0][0].size());
    EXPECT_EQ(0x00, uint8_t(aFrames[0][0][2]));
    // No multiple, an envelope (half volume, fade in over the whole sound: the effect named in any
    // letter case) and three loops.
    ASSERT_EQ(1u, aFrames[1].size());
    const QByteArray& play = aFrames[1][0];
    EXPECT_EQ(nId, U16(play, 0));
    EXPECT_EQ(0x1C, uint8_t(play[2]));
    EXPECT_EQ(3, U16(play, 3));
    ASSERT_GT(play.size(), 10);
    const int nPoints = uint8_t(play[5]);
    EXPECT_GE(nPoints, 2);
    EXPECT_EQ(0, U16(play, 10)); // the first point is silent: the fade starts from nothing
    // stopSound and a play at volume 0 both write the stop form.
    ASSERT_EQ(2u, aFrames[2].size());
    for (const QByteArray& stop : aFrames[2])
    {
        EXPECT_EQ(nId, U16(stop, 0));
        EXPECT_EQ(0x20, uint8_t(stop[2]));
    }
}

// A sound the library does not hold is reported with the script; the frame's other statements and the
// rest of the movie are written.
TEST(ScriptTagPassSwf, AMissingSoundIsReportedAndWritesNothing)
{
    bztest::CCapturedScriptErrors errors;
    CBrivoDoc app;
    CSceneObj* pScene = AddThreeFrameScene(app, QStringLiteral("s"));
    AddFrameScript(pScene, 1, QStringLiteral("setLabel(\"here\");\nstopSound(\"nothing\");"));
    const swfread::SMovie m = swfread::ReadMovie(ExportMovie(app));
    ASSERT_TRUE(m.bOk);
    const QString strAll = errors.aLines.join(u'\n');
    EXPECT_TRUE(strAll.contains(QStringLiteral("Cannot find sound"))) << strAll.toStdString();
    EXPECT_TRUE(strAll.contains(QStringLiteral("nothing"))) << strAll.toStdString();
    EXPECT_TRUE(swfread::TagsWithCode(m.aTags, kStartSound).empty());
    EXPECT_TRUE(swfread::TagsWithCode(m.aTags, kDefineSound).empty());
    EXPECT_EQ(1u, swfread::TagsWithCode(m.aTags, 43).size());
    EXPECT_EQ(3u, swfread::TagsWithCode(m.aTags, kShowFrame).size());
}

// A scene that labels its first frame with its name holds that label: a frame script of the main
// timeline that sets it again is a duplicate. Named anchors of the main timeline, the scene's and the
// scripts', are recorded with the movie once each; a movie clip's are not.
TEST(ScriptTagPassSwf, SceneNamesAreLabelsAndAnchorsAreRecorded)
{
    bztest::CCapturedScriptErrors errors;
    CBrivoDoc app;
    CSceneObj* pScene = AddThreeFrameScene(app, QStringLiteral("intro"));
    pScene->SetLabelScene(true);
    pScene->SetAnchor(true);
    CSpriteObj* pClip = AddClip(pScene, QStringLiteral("clip"));
    AddSquare(pClip, 0xFF33CC33, 0, 0);
    AddFrameScript(pClip, 0, QStringLiteral("setLabelAnchor(\"inClip\");"));
    AddFrameScript(pScene, 1, QStringLiteral("setLabelAnchor(\"middle\");"));
    AddFrameScript(pScene, 2, QStringLiteral("setLabelAnchor(\"middle2\");"));
    const swfread::SMovie m1 = swfread::ReadMovie(ExportMovie(app));
    ASSERT_TRUE(m1.bOk);
    EXPECT_TRUE(errors.aLines.isEmpty()) << errors.aLines.join(u'\n').toStdString();
    QStringList aAnchors = app.GetDocObj()->SwfState().aFrameLabelNames;
    aAnchors.sort();
    EXPECT_EQ((QStringList{QStringLiteral("intro"), QStringLiteral("middle"), QStringLiteral("middle2")}),
              aAnchors);

    AddFrameScript(pScene, 0, QStringLiteral("setLabel(\"Intro\");"));
    const swfread::SMovie m2 = swfread::ReadMovie(ExportMovie(app));
    ASSERT_TRUE(m2.bOk);
    const QString strAll = errors.aLines.join(u'\n');
    EXPECT_TRUE(strAll.contains(QStringLiteral("There is more than one frame labelled")))
        << strAll.toStdString();
    EXPECT_TRUE(strAll.contains(QStringLiteral("Intro"))) << strAll.toStdString();
}

// A movie whose frames start, restart louder and stop a library sound plays on through its frame scripts
// in an independent player: the sound tags do not disturb the frames that carry them.
TEST(ScriptTagPassOracle, FramesThatPlayAndStopSoundsRunTheirScripts)
{
    BZ_SKIP_WITHOUT_ORACLE();
    CBrivoDoc app;
    CSceneObj* pScene = AddThreeFrameScene(app, QStringLiteral("s"));
    app.GetDocObj()->EditSettings().m_nIncludeTracing = 1;
    AddLibrarySound(app, QStringLiteral("beep"));
    AddFrameScript(pScene, 0, QStringLiteral("playSound(\"beep\");\ntrace(\"start\");"));
    AddFrameScript(pScene, 1,
                   QStringLiteral("playSound(\"beep\", true, 50, 3, false, false, \"Fade In\");\n"
                                  "trace(\"louder\");"));
    AddFrameScript(pScene, 2, QStringLiteral("stopSound(\"beep\");\ntrace(\"stopped\");\nstop();"));
    const QByteArray movie = ExportMovie(app);
    ASSERT_FALSE(movie.isEmpty());
    const bztest::SOracleResult trace =
        bztest::RunOracle(QStringLiteral("trace"), movie, {QStringLiteral("--frames"), QStringLiteral("5")});
    EXPECT_EQ("start\nlouder\nstopped", trace.aLines.join(u'\n').toStdString())
        << trace.strErrors.toStdString();
}
