#include "StatementTestSupport.h"
#include "model/MediaCore.h"
#include "script/statements/ContentStatements.h"

using namespace stmttest;

namespace
{
struct SSound
{
    bool bStop = false;
    bool bNoRepeat = false;
    double dVolume = 100.0;
    int nLoops = 1;
    bool bFadeIn = false;
    bool bFadeOut = false;
    int nEffect = 0;
};

void Apply(CActionPlaySound& s, const SSound& f)
{
    s.SetContentName(S("boom"));
    s.SetStop(f.bStop);
    s.SetNoRepeat(f.bNoRepeat);
    s.SetVolume(f.dVolume);
    s.SetLoopCount(f.nLoops);
    s.SetFadeInFirstLoop(f.bFadeIn);
    s.SetFadeOutLastLoop(f.bFadeOut);
    s.SetEffect(f.nEffect);
}
} // namespace

// Trailing arguments at their defaults are left out; one that differs brings every argument before it.
TEST(CActionPlaySound, PrintsOnlyTheArgumentsUpToTheLastChangedOne)
{
    struct SCase
    {
        const char* name;
        SSound fields;
        const char* text;
        const char* kind;
    } cases[] = {
        {"defaults", {}, "playSound(\"boom\");", "Play Sound"},
        {"no repeat", {false, true}, "playSound(\"boom\",true);", "Play Sound"},
        {"three loops", {false, false, 100.0, 3}, "playSound(\"boom\",false,100,3);", "Play Sound"},
        {"volume", {false, false, 50.5}, "playSound(\"boom\",false,50.5);", "Play Sound"},
        {"fade out",
         {false, false, 100.0, 1, false, true},
         "playSound(\"boom\",false,100,1,false,true);",
         "Play Sound"},
        {"pan",
         {false, false, 100.0, 1, false, false, 4},
         "playSound(\"boom\",false,100,1,false,false,'Pan Left to Right');",
         "Play Sound"},
        {"custom",
         {false, false, 100.0, 1, false, false, 1},
         "playSound(\"boom\",false,100,1,false,false,'Custom');",
         "Play Sound"},
        {"unknown effect",
         {false, false, 100.0, 1, false, false, 9},
         "playSound(\"boom\",false,100,1,false,false,'None');",
         "Play Sound"},
        {"stop", {true, true, 20.0, 4}, "stopSound(\"boom\");", "Stop Sound"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CActionPlaySound s;
        Apply(s, c.fields);
        s.SetTargetPath(S("clip"));
        EXPECT_EQ(s.GetText().toStdString(), c.text);
        EXPECT_TRUE(s.GetName().endsWith(u'\n' + S(c.kind))) << s.GetName().toStdString();
        EXPECT_EQ(s.HasSoundSettings(), !c.fields.bStop);
    }
    CActionPreloadContent preload;
    preload.SetContentName(S("intro"));
    EXPECT_EQ(preload.GetText(), S("preloadContent();"));
    EXPECT_FALSE(preload.HasOptions());
    EXPECT_TRUE(preload.GetName().endsWith(S("\nPreload Content")));
}

TEST(CActionPlaySound, KeepsItsLoopCountWithinRange)
{
    CActionPlaySound s;
    for (const auto& [nSet, nKept] : {std::pair{0, 1}, {-5, 1}, {7, 7}, {70000, 65535}})
    {
        SCOPED_TRACE(nSet);
        s.SetLoopCount(nSet);
        EXPECT_EQ(s.GetLoopCount(), nKept);
    }
    EXPECT_EQ(CActionPlaySound::EffectFromName(S("fade OUT")), CActionPlaySound::EFFECT_FADE_OUT);
    EXPECT_EQ(CActionPlaySound::EffectFromName(S("Echo")), CActionPlaySound::EFFECT_NONE);
}

TEST(CActionPlaySound, RecordsRoundTripAndOlderOnesLoad)
{
    CActionPlaySound s;
    Apply(s, {false, true, 75.0, 2, true, false, 3});
    CActionPlaySound back;
    const Bytes bytes = Store(s);
    Load(back, bytes);
    EXPECT_EQ(back.GetText(), s.GetText());
    EXPECT_EQ(back.GetContentName(), S("boom"));
    EXPECT_TRUE(bztest::BytesEqual(bytes, Store(back)));

    // The content record (version 1: the name alone), then the sound's version and fields.
    struct SCase
    {
        const char* name;
        std::function<void(CArchive&)> write;
        const char* text;
    } cases[] = {
        // Before version 4 sounds never played twice at once; before 6 at full volume.
        {"version 3", [](CArchive& ar) { ar << uint8_t(3) << uint16_t(0) << int32_t(0); },
         "playSound(\"boom\",true);"},
        {"version 1", [](CArchive& ar) { ar << uint8_t(1); }, "playSound(\"boom\",true);"},
        {"version 3 stop", [](CArchive& ar) { ar << uint8_t(3) << uint16_t(2) << int32_t(1); },
         "stopSound(\"boom\");"},
        {"version 5 effect",
         [](CArchive& ar) { ar << uint8_t(5) << uint16_t(1) << int32_t(0) << int32_t(0) << int32_t(6); },
         "playSound(\"boom\",false,100,1,false,false,'Left Channel Only');"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CActionPlaySound older;
        Load(older, OlderRecord(
                        [&](CArchive& ar)
                        {
                            WriteStatementBase(ar, false);
                            ar << uint8_t(1) << QString(S("boom"));
                            c.write(ar);
                        }));
        EXPECT_EQ(older.GetText().toStdString(), c.text);
    }

    // A preload record: the content record at version 2 (name and the unused number), then its own.
    CActionPreloadContent preload;
    Load(preload, OlderRecord(
                      [](CArchive& ar)
                      {
                          WriteStatementBase(ar, false);
                          ar << uint8_t(2) << QString(S("intro")) << int32_t(1) << uint8_t(1);
                      }));
    EXPECT_EQ(preload.GetContentName(), S("intro"));
}

// The "Sound Effect" dialog writes into the statement; when it is not confirmed every setting returns
// exactly as it was, a fractional volume included. A stop statement has nothing to edit.
TEST(CActionPlaySound, EditsItsSoundSettingsAndPutsThemBackWhenNotConfirmed)
{
    CActionPlaySound play(nullptr, false);
    play.SetContentName(S("boom"));
    CActionPlaySound::SSoundSettings before;
    before.bNoRepeat = true;
    before.nLoops = 4;
    before.dVolume = 150.5;
    before.bFadeIn = true;
    before.nEffect = CActionPlaySound::EFFECT_PAN_LEFT_TO_RIGHT;
    play.SetSoundSettings(before);
    ASSERT_EQ(before, play.GetSoundSettings());

    auto change = [](CActionPlaySound& p)
    {
        p.SetVolume(20);
        p.SetLoopCount(0);
        p.SetNoRepeat(false);
        p.SetFadeOutLastLoop(true);
        p.SetEffect(CActionPlaySound::EFFECT_FADE_OUT);
    };
    EXPECT_FALSE(play.EditSoundSettings(
        [&](CActionPlaySound& p)
        {
            change(p);
            return false;
        }));
    EXPECT_EQ(before, play.GetSoundSettings());

    EXPECT_TRUE(play.EditSoundSettings(
        [&](CActionPlaySound& p)
        {
            change(p);
            return true;
        }));
    const CActionPlaySound::SSoundSettings after = play.GetSoundSettings();
    EXPECT_EQ(20.0, after.dVolume);
    EXPECT_EQ(1, after.nLoops);
    EXPECT_TRUE(after.bFadeOut);
    EXPECT_EQ(CActionPlaySound::EFFECT_FADE_OUT, after.nEffect);

    CActionPlaySound stop(nullptr, true);
    bool bRan = false;
    EXPECT_FALSE(stop.EditSoundSettings(
        [&](CActionPlaySound&)
        {
            bRan = true;
            return true;
        }));
    EXPECT_FALSE(bRan);
    // Outside a movie no sound is found.
    EXPECT_EQ(nullptr, play.GetSoundMedia().Get());
}
