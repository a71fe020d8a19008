// Frame labels that frame scripts set: FrameLabel tags in the frame they label, named anchors, the
// duplicate check per timeline, and the label look-up that go-to statements use.
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ScriptErrorCapture.h"
#include "SwfTagReader.h"
#include "SymbolSwfSupport.h"
#include "document/DocObj.h"
#include "document/MovieSwf.h"
#include "model/MovieSettings.h"
#include "model/timeline/SceneObj.h"
#include "model/timeline/SpriteObj.h"
#include "script/parser/lexer/ScriptSource.h"
#include "script/statements/Statements.h"

using namespace symswf;
using swfread::STag;

namespace
{
// The FrameLabel bodies of each frame of a tag list, as texts ("name" or "name+anchor").
std::vector<QStringList> LabelsByFrame(const std::vector<STag>& aTags)
{
    std::vector<QStringList> aFrames(1);
    for (const STag& t : aTags)
    {
        if (t.nCode == 1)
        {
            aFrames.emplace_back();
        }
        else if (t.nCode == 43)
        {
            const qsizetype nZero = t.body.indexOf('\0');
            QString str = QString::fromUtf8(t.body.left(nZero));
            if (nZero + 1 < t.body.size() && t.body[nZero + 1] == 1)
            {
                str += QStringLiteral("+anchor");
            }
            aFrames.back() << str;
        }
    }
    aFrames.pop_back(); // after the last ShowFrame
    return aFrames;
}

} // namespace

TEST(FrameLabelSwf, LabelsSetByFrameScriptsLabelTheirFrames)
{
    bztest::CCapturedScriptErrors errors;
    CBrivoDoc app;
    CSceneObj* pScene = AddThreeFrameScene(app, QStringLiteral("s"));
    AddFrameScript(pScene, 0, QStringLiteral("setLabel(\"intro\");\ntrace(\"a\");"));
    AddFrameScript(pScene, 2, QStringLiteral("setLabelAnchor(\"end\");\nstop();"));
    const swfread::SMovie m = swfread::ReadMovie(ExportMovie(app));
    ASSERT_TRUE(m.bOk);
    const auto aLabels = LabelsByFrame(m.aTags);
    ASSERT_EQ(3u, aLabels.size());
    EXPECT_EQ(QStringList{QStringLiteral("intro")}, aLabels[0]);
    EXPECT_TRUE(aLabels[1].isEmpty());
    EXPECT_EQ(QStringList{QStringLiteral("end+anchor")}, aLabels[2]);
    EXPECT_TRUE(errors.aLines.isEmpty()) << errors.aLines.join(u'\n').toStdString();

    // The timeline finds its frames by those labels, ignoring letter case, and marks the stopping frame.
    bool bUnique = false;
    EXPECT_EQ(0, pScene->FindFrameLabel(QStringLiteral("Intro"), bUnique));
    EXPECT_TRUE(bUnique);
    EXPECT_EQ(2, pScene->FindFrameLabel(QStringLiteral("end"), bUnique));
    EXPECT_EQ(-1, pScene->FindFrameLabel(QStringLiteral("middle"), bUnique));
    std::vector<int> aStops;
    EXPECT_TRUE(pScene->GetFramesWithFirstMarker(aStops));
    EXPECT_EQ(std::vector<int>{2}, aStops);
}

// The timeline reads the frame scripts' labels and markers whenever it paints: the include files of
// the scene's script are read once for the script, not again for each frame script or each paint.
// A relative include is found beside the movie.
TEST(FrameLabelSwf, TheTimelineReadsTheIncludesOfAScriptOnce)
{
    bztest::CCapturedScriptErrors errors;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    {
        QFile lib(dir.filePath(QStringLiteral("lib.as")));
        ASSERT_TRUE(lib.open(QIODevice::WriteOnly));
        lib.write("function fromLib() {\n    return \"from lib\";\n}\n");
    }
    CBrivoDoc app;
    app.SetPathName(dir.filePath(QStringLiteral("movie.bzm")));
    CSceneObj* pScene = AddThreeFrameScene(app, QStringLiteral("s"));
    const int nReadsBefore = GetIncludeFileReadCount();
    pScene->SetScriptText(
        QStringLiteral("#include \"lib.as\"\nonFrame (1) {\n    setLabel(\"intro\");\n}\n"
                       "onFrame (2) {\n    trace(fromLib());\n}\nonFrame (3) {\n    stop();\n}\n"));
    std::vector<int> aStops;
    std::vector<int> aJumps;
    bool bUnique = false;
    for (int nPaint = 0; nPaint < 3; ++nPaint)
    {
        EXPECT_TRUE(pScene->GetFramesWithFirstMarker(aStops));
        pScene->GetFramesWithSecondMarker(aJumps);
        EXPECT_EQ(0, pScene->FindFrameLabel(QStringLiteral("intro"), bUnique));
    }
    EXPECT_EQ(std::vector<int>{2}, aStops);
    EXPECT_EQ(GetIncludeFileReadCount() - nReadsBefore, 1);

    const QByteArray movie = ExportMovie(app);
    EXPECT_TRUE(movie.contains("from lib"));
    EXPECT_TRUE(errors.aLines.isEmpty()) << errors.aLines.join(u'\n').toStdString();
}

// A label that another frame of the same timeline carries is written but reported; a movie clip's
// labels live in its own timeline and may repeat the main timeline's.
TEST(FrameLabelSwf, ADuplicateLabelIsReportedPerTimeline)
{
    bztest::CCapturedScriptErrors errors;
    CBrivoDoc app;
    CSceneObj* pScene = AddThreeFrameScene(app, QStringLiteral("s"));
    CSpriteObj* pClip = AddClip(pScene, QStringLiteral("clip"));
    AddSquare(pClip, 0xFF33CC33, 0, 0);
    AddFrameScript(pClip, 0, QStringLiteral("setLabel(\"intro\");"));
    AddFrameScript(pScene, 0, QStringLiteral("setLabel(\"intro\");"));
    const swfread::SMovie m1 = swfread::ReadMovie(ExportMovie(app));
    ASSERT_TRUE(m1.bOk);
    EXPECT_TRUE(errors.aLines.isEmpty()) << errors.aLines.join(u'\n').toStdString();
    const auto aSprites = swfread::TagsWithCode(m1.aTags, 39);
    ASSERT_EQ(1u, aSprites.size());
    EXPECT_EQ(QStringList{QStringLiteral("intro")}, LabelsByFrame(aSprites[0]->aChildren).at(0));

    AddFrameScript(pScene, 1, QStringLiteral("setLabel(\"INTRO\");"));
    const swfread::SMovie m2 = swfread::ReadMovie(ExportMovie(app));
    ASSERT_TRUE(m2.bOk);
    const QString strAll = errors.aLines.join(u'\n');
    EXPECT_TRUE(strAll.contains(QStringLiteral("There is more than one frame labelled")))
        << strAll.toStdString();
    EXPECT_EQ(QStringList{QStringLiteral("INTRO")}, LabelsByFrame(m2.aTags).at(1));
    bool bUnique = true;
    EXPECT_EQ(0, pScene->FindFrameLabel(QStringLiteral("intro"), bUnique));
    EXPECT_FALSE(bUnique);
}

// A label may only be set by a frame's own script: elsewhere the script is refused and no tag appears.
TEST(FrameLabelSwf, ALabelOutsideAFrameScriptIsRefused)
{
    bztest::CCapturedScriptErrors errors;
    CBrivoDoc app;
    CSceneObj* pScene = AddThreeFrameScene(app, QStringLiteral("s"));
    CSpriteObj* pClip = AddClip(pScene, QStringLiteral("clip"));
    AddSquare(pClip, 0xFF33CC33, 0, 0);
    pClip->SetScriptText(QStringLiteral("onSelfEvent (load) {\n    setLabel(\"x\");\n}\n"));
    const swfread::SMovie m = swfread::ReadMovie(ExportMovie(app));
    ASSERT_TRUE(m.bOk);
    EXPECT_FALSE(errors.aLines.isEmpty());
    for (const STag* p : swfread::TagsWithCode(m.aTags, 39))
    {
        EXPECT_TRUE(swfread::TagsWithCode(p->aChildren, 43).empty());
    }
    EXPECT_TRUE(swfread::TagsWithCode(m.aTags, 43).empty());
}

// A Set Label inserted into a frame script and never filled in writes its placeholder as the label
// text; exporting it labels no frame with that placeholder but says that the label is missing, for the
// plain and the anchor form alike, while the filled-in label of another frame is written as ever.
TEST(FrameLabelSwf, AnUnfilledSetLabelLabelsNoFrameAndIsReported)
{
    bztest::CCapturedScriptErrors errors;
    CBrivoDoc app;
    CSceneObj* pScene = AddThreeFrameScene(app, QStringLiteral("s"));
    CActionLabel unfilled;
    const QString strInserted = unfilled.GetDisplayText();
    ASSERT_TRUE(strInserted.contains(QStringLiteral("`label`"))) << strInserted.toStdString();
    unfilled.SetAnchor(true);
    AddFrameScript(pScene, 0, strInserted);
    AddFrameScript(pScene, 1, unfilled.GetDisplayText());
    AddFrameScript(pScene, 2, QStringLiteral("setLabel(\"end\");"));
    const swfread::SMovie m = swfread::ReadMovie(ExportMovie(app));
    ASSERT_TRUE(m.bOk);
    const auto aLabels = LabelsByFrame(m.aTags);
    ASSERT_EQ(3u, aLabels.size());
    EXPECT_TRUE(aLabels[0].isEmpty()) << aLabels[0].join(u',').toStdString();
    EXPECT_TRUE(aLabels[1].isEmpty()) << aLabels[1].join(u',').toStdString();
    EXPECT_EQ(QStringList{QStringLiteral("end")}, aLabels[2]);
    const QString strAll = errors.aLines.join(u'\n');
    EXPECT_EQ(2, strAll.count(QStringLiteral("No frame label given: '`label`'"))) << strAll.toStdString();
    EXPECT_TRUE(app.GetDocObj()->SwfState().aFrameLabelNames.isEmpty());
}
