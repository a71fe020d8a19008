#include "StatementTestSupport.h"
#include "model/EventObj.h"
#include "model/timeline/SceneObj.h"
#include "model/timeline/SpriteObj.h"
#include "script/statements/FrameStatements.h"
#include "script/statements/OldExpressions.h"

using namespace stmttest;

TEST(CActionGotoFrame, PrintsTheFormOfItsKindSceneAndPlayFlag)
{
    struct SCase
    {
        const char* name;
        int kind;
        bool play;
        const char* scene;
        const char* frame;
        const char* text;
    } cases[] = {
        {"number", 0, true, "", "5", "gotoAndPlay(5);"},
        {"expression", 0, false, "", "n * 2", "gotoAndStop(n * 2);"},
        {"label", 1, true, "", "intro", "gotoAndPlay(\"intro\");"},
        {"next frame", 2, false, "", "1", "nextFrameAndStop();"},
        {"skip 0 is the next frame", 2, true, "", "0", "nextFrameAndPlay();"},
        {"previous frame", 2, true, "", "-1", "prevFrameAndPlay();"},
        {"skip", 2, true, "", "k", "skipFrameAndPlay(k);"},
        {"next scene", 0, true, "<next scene>", "1", "nextSceneAndPlay();"},
        {"previous scene", 0, false, "<previous scene>", "1", "prevSceneAndStop();"},
        {"a frame of the next scene", 0, true, "<next scene>", "4", "gotoSceneAndPlay(\"<next scene>\", 4);"},
        {"named scene", 0, false, "Menu", "2", "gotoSceneAndStop(\"Menu\", 2);"},
        {"unknown kind", 7, true, "", "1", ""},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CActionGotoFrame statement(nullptr, c.kind, c.play, S(c.scene), S(c.frame));
        EXPECT_EQ(statement.GetText(), S(c.text));
    }
    CActionGotoFrame label(nullptr, 0, true, QString(), S("2nd.part"));
    label.SetFrameKind(CActionGotoFrame::FRAME_LABEL);
    EXPECT_EQ(label.GetFrame(), S("_2nd_part"));
    EXPECT_EQ(label.GetName(), S("Goes to a frame label\nGoto Frame Label"));
}

TEST(CActionGotoFrame, RecordsRoundTripAndOlderOnesLoad)
{
    ClearExpressionChanges();
    CActionGotoFrame statement(nullptr, CActionGotoFrame::FRAME_LABEL, false, S("Menu"), S("top"));
    statement.SetTargetPath(S("clip"));
    CActionGotoFrame back;
    Load(back, Store(statement));
    EXPECT_EQ(back.GetText(), S("clip.gotoAndStop(\"top\");"));
    EXPECT_EQ(back.GetScene(), S("Menu"));
    EXPECT_FALSE(back.IsLegacyRecord());

    // The first records counted frames from 0 and had a kind of their own for the previous frame.
    struct SCase
    {
        const char* name;
        std::function<void(CArchive&)> write;
        const char* text;
        bool legacy;
    } cases[] = {
        {"version 2 frame index",
         [](CArchive& ar) {
             ar << uint8_t(2) << QString() << int32_t(0) << int32_t(0) << QString() << int32_t(1)
                << int32_t(0);
         },
         "gotoAndPlay(1);", true},
        {"version 1 previous frame",
         [](CArchive& ar)
         { ar << uint8_t(1) << QString() << int32_t(3) << int32_t(0) << QString() << int32_t(0); },
         "prevFrameAndStop();", true},
        {"version 2 next scene word",
         [](CArchive& ar)
         {
             ar << uint8_t(2) << QString(S("_next_scene_")) << int32_t(0) << int32_t(0) << QString()
                << int32_t(1) << int32_t(0);
         },
         "nextSceneAndPlay();", true},
        {"version 5 expression",
         [](CArchive& ar)
         {
             ar << uint8_t(5) << QString() << int32_t(1) << QString(S("1")) << QString(S("lab")) << int32_t(1)
                << QString(S("f & 1")) << QString(S("0")) << int32_t(1);
         },
         "gotoAndPlay(f & 1);", false},
        {"version 4 label with a leading digit",
         [](CArchive& ar)
         {
             ar << uint8_t(4) << QString() << int32_t(1) << QString() << QString(S("2go")) << int32_t(0)
                << QString() << QString() << int32_t(0);
         },
         "gotoAndStop(\"_2go\");", false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CActionGotoFrame older;
        Load(older, OlderRecord(
                        [&](CArchive& ar)
                        {
                            WriteStatementBase(ar, false);
                            c.write(ar);
                        }));
        EXPECT_EQ(older.GetText(), S(c.text));
        EXPECT_EQ(older.IsLegacyRecord(), c.legacy);
    }
    ClearExpressionChanges();
}

// A jump into a scene from a clip's script addresses the root timeline, and from a scene's script its
// own; the target follows the statement's place each time it prints. Jumps of the first record versions
// wait for the loaded movie's fix-up, which drops a scene that a clip's jump named and has no use for.
TEST(CActionGotoFrame, AJumpIntoASceneTargetsTheRootFromAClip)
{
    CSpriteObj clip;
    CSceneObj scene;
    CEventObj clipEvent(&clip);
    CEventObj sceneEvent(&scene);
    struct SCase
    {
        const char* name;
        CEventObj* pEvent;
        const char* scene;
        const char* before; // the target path set before printing
        const char* text;
        const char* target;
    } cases[] = {
        {"clip, label in a scene", &clipEvent, "Menu", "", "_root.gotoAndPlay(\"top\");", "_root"},
        {"scene, label in a scene", &sceneEvent, "Menu", "_root", "gotoAndPlay(\"top\");", ""},
        {"clip without a scene keeps its target", &clipEvent, "", "box", "box.gotoAndPlay(\"top\");", "box"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CActionGotoFrame jump(c.pEvent, CActionGotoFrame::FRAME_LABEL, true, S(c.scene), S("top"));
        jump.SetTargetPath(S(c.before));
        EXPECT_EQ(jump.GetIndentedText(0).toStdString(), c.text);
        EXPECT_EQ(jump.GetTargetPath(), S(c.target));
    }

    // A version 2 record naming a scene, loaded into a clip's script and into a scene's.
    const Bytes older = OlderRecord(
        [](CArchive& ar)
        {
            WriteStatementBase(ar, false);
            ar << uint8_t(2) << QString(S("Menu")) << int32_t(0) << int32_t(2) << QString() << int32_t(1)
               << int32_t(0);
        });
    CActionGotoFrame fromClip(&clipEvent, 0, true, QString(), QString());
    CActionGotoFrame fromScene(&sceneEvent, 0, true, QString(), QString());
    Load(fromClip, older);
    Load(fromScene, older);
    EXPECT_TRUE(fromClip.IsLegacyRecord());
    fromClip.FixLegacyRecord();
    fromScene.FixLegacyRecord();
    EXPECT_FALSE(fromClip.IsLegacyRecord());
    EXPECT_EQ(fromClip.GetIndentedText(0), S("gotoAndPlay(3);"));
    EXPECT_EQ(fromScene.GetIndentedText(0), S("gotoSceneAndPlay(\"Menu\", 3);"));
    EXPECT_EQ(fromScene.GetTargetPath(), QString());
}

TEST(CActionIfFrameLoaded, PrintsTheFormOfItsKindAndScene)
{
    struct SCase
    {
        const char* name;
        int kind;
        const char* scene;
        const char* target;
        const char* frame;
        const char* text;
    } cases[] = {
        {"number", 0, "", "", "10", "if (frameLoaded(10)) {"},
        {"frames ahead", 2, "", "", "5", "if (frameLoaded(_currentframe + (5))) {"},
        {"label of a clip", 1, "", "clip", "intro", "if (clip.frameLoaded(\"intro\")) {"},
        {"scene", 0, "Scene 2", "clip", "1", "if (sceneFrameLoaded(\"Scene 2\", 1)) {"},
        {"frames ahead ignore the scene", 2, "Scene 2", "clip", "1",
         "if (clip.frameLoaded(_currentframe + (1))) {"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CActionIfFrameLoaded statement(nullptr);
        statement.SetFrameKind(c.kind);
        statement.SetFrame(S(c.frame));
        statement.SetScene(S(c.scene));
        statement.SetTargetPath(S(c.target));
        EXPECT_EQ(statement.GetText(), S(c.text));
    }
    CActionIfFrameLoaded statement(nullptr);
    EXPECT_EQ(statement.GetName(),
              S("Performs script within only if a specified frame is loaded\nIf Frame Loaded"));
}

TEST(CActionIfFrameLoaded, RecordsRoundTripAndOlderOnesLoad)
{
    ClearExpressionChanges();
    CActionIfFrameLoaded statement(nullptr);
    statement.SetFrameKind(CActionGotoFrame::FRAME_LABEL);
    statement.SetFrame(S("2nd"));
    statement.SetTargetPath(S("clip"));
    CActionIfFrameLoaded back;
    Load(back, Store(statement));
    EXPECT_EQ(back.GetText(), S("if (clip.frameLoaded(\"_2nd\")) {"));
    EXPECT_FALSE(back.IsLegacyRecord());

    struct SCase
    {
        const char* name;
        std::function<void(CArchive&)> write;
        const char* text;
        const char* scene;
        bool legacy;
    } cases[] = {
        {"version 0 tests the first frame", [](CArchive& ar) { ar << uint8_t(0); }, "if (frameLoaded(1)) {",
         "", true},
        {"version 2 counted frames from 0",
         [](CArchive& ar)
         { ar << uint8_t(2) << QString() << int32_t(0) << int32_t(0) << QString() << int32_t(7); },
         "if (frameLoaded(1)) {", "", true},
        {"version 3 next scene word",
         [](CArchive& ar)
         { ar << uint8_t(3) << QString(S("_next_scene_")) << int32_t(0) << int32_t(4) << QString(); },
         "if (sceneFrameLoaded(\"<next scene>\", 5)) {", "<next scene>", true},
        {"version 6 expression replaces a label",
         [](CArchive& ar)
         {
             ar << uint8_t(6) << QString() << int32_t(1) << QString(S("3")) << QString(S("lab")) << int32_t(1)
                << QString(S("n + 1")) << QString(S("0"));
         },
         "if (frameLoaded(n + 1)) {", "", false},
        {"version 5 older expression conversion",
         [](CArchive& ar)
         {
             ar << uint8_t(5) << QString() << int32_t(0) << QString(S("a&b")) << QString() << int32_t(0)
                << QString() << QString(S("0"));
         },
         "if (frameLoaded(a add b)) {", "", false},
        {"version 4 frames ahead",
         [](CArchive& ar)
         {
             ar << uint8_t(4) << QString(S("_THIS_SCENE_")) << int32_t(2) << QString(S("1")) << QString()
                << int32_t(0) << QString() << QString(S("2"));
         },
         "if (frameLoaded(_currentframe + (2))) {", "<current scene>", false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CActionIfFrameLoaded older;
        Load(older, OlderRecord(
                        [&](CArchive& ar)
                        {
                            WriteStatementBase(ar, true);
                            c.write(ar);
                        }));
        EXPECT_EQ(older.GetText(), S(c.text));
        EXPECT_EQ(older.GetScene(), S(c.scene));
        EXPECT_EQ(older.IsLegacyRecord(), c.legacy);
    }
    ClearExpressionChanges();
}
