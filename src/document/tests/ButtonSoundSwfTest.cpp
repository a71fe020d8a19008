// The sounds a button's handlers play: their DefineSound before the button, and the DefineButtonSound
// tag right after it, one entry for each of the four transitions a player plays sounds on.
#include <gtest/gtest.h>

#include "ScriptErrorCapture.h"
#include "SwfTagReader.h"
#include "SymbolSwfSupport.h"
#include "document/DocObj.h"
#include "model/MovieSettings.h"
#include "model/button/ButtonObj.h"
#include "model/timeline/SceneObj.h"
#include "model/timeline/SpriteObj.h"

using namespace symswf;
using swfread::STag;
using swfread::U16;

namespace
{
constexpr uint16_t kDefineSound = 14;
constexpr uint16_t kDefineButton2 = 34;
constexpr uint16_t kDefineButtonSound = 17;

QByteArray Bytes(std::initializer_list<int> a)
{
    QByteArray b;
    for (int n : a)
    {
        b.append(char(n));
    }
    return b;
}

// A scene holding one button with the script, and the library sound "beep".
swfread::SMovie ExportButtonWithSound(CBrivoDoc& app, const QString& strScript)
{
    AddLibrarySound(app, QStringLiteral("beep"));
    AddScriptedButton(app, strScript);
    return swfread::ReadMovie(ExportMovie(app));
}

size_t IndexOfFirst(const std::vector<STag>& aTags, uint16_t nCode)
{
    for (size_t i = 0; i < aTags.size(); ++i)
    {
        if (aTags[i].nCode == nCode)
        {
            return i;
        }
    }
    return aTags.size();
}
} // namespace

// Each entry takes the first handler, in script order, whose conditions include its transition and
// that plays or stops a sound; a handler names one sound per transition, its first. The bytes are the
// entry's sound id and its sound info (0: play as it is; 0x20: stop).
TEST(ButtonSoundSwf, EachTransitionTakesTheFirstHandlerThatPlaysASound)
{
    struct SCase
    {
        const char* name;
        const char* script;
        // The four entries after the button id: -1 stands for the sound's id (two bytes).
        std::vector<int> entries;
    } cases[] = {
        {"roll over and press",
         "on (rollOver) { playSound(\"beep\"); }\n"
         "on (press) { stopSound(\"beep\"); playSound(\"beep\"); }\n"
         "on (release) { a = 1; }\n",
         {0, 0, -1, 0x00, -1, 0x20, 0, 0}},
        {"roll out, release and a later handler passed over",
         "on (rollOut, release) { playSound(\"beep\", true); }\n"
         "on (release) { stopSound(\"beep\"); }\n",
         {-1, 0x10, 0, 0, 0, 0, -1, 0x10}},
        {"release outside and drag out, which a player counts as leaving and entering",
         "on (releaseOutside) { stopSound(\"beep\"); }\n"
         "on (dragOut) { playSound(\"beep\"); }\n",
         {-1, 0x20, -1, 0x00, 0, 0, 0, 0}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        bztest::CCapturedScriptErrors errors;
        CBrivoDoc app;
        const swfread::SMovie m = ExportButtonWithSound(app, QString::fromUtf8(c.script));
        ASSERT_TRUE(m.bOk);
        EXPECT_TRUE(errors.aLines.isEmpty()) << errors.aLines.join(u'\n').toStdString();
        const auto aSounds = swfread::TagsWithCode(m.aTags, kDefineSound);
        ASSERT_EQ(1u, aSounds.size());
        const uint16_t nSound = U16(aSounds[0]->body, 0);

        // The sound is defined before the button, and the button's sounds follow it at once.
        const size_t nButton = IndexOfFirst(m.aTags, kDefineButton2);
        ASSERT_LT(nButton + 1, m.aTags.size());
        EXPECT_LT(IndexOfFirst(m.aTags, kDefineSound), nButton);
        const STag& sounds = m.aTags[nButton + 1];
        ASSERT_EQ(kDefineButtonSound, sounds.nCode);
        EXPECT_EQ(1u, swfread::TagsWithCode(m.aTags, kDefineButtonSound).size());

        QByteArray expected = m.aTags[nButton].body.left(2); // the button's id
        for (int n : c.entries)
        {
            expected += n == -1 ? Bytes({nSound & 0xFF, nSound >> 8}) : Bytes({n});
        }
        EXPECT_EQ(expected.toHex(' ').toStdString(), sounds.body.toHex(' ').toStdString());
    }
}

// Handlers without sounds write no DefineButtonSound; a sound the library lacks is passed over
// silently on the button (the frame scripts are where it is reported).
TEST(ButtonSoundSwf, NoSoundTagWithoutASoundToPlay)
{
    const char* scripts[] = {"on (press) { a = 1; }\n", "on (press) { playSound(\"missing\"); }\n"};
    for (const char* script : scripts)
    {
        SCOPED_TRACE(script);
        bztest::CCapturedScriptErrors errors;
        CBrivoDoc app;
        const swfread::SMovie m = ExportButtonWithSound(app, QString::fromUtf8(script));
        ASSERT_TRUE(m.bOk);
        EXPECT_TRUE(errors.aLines.isEmpty()) << errors.aLines.join(u'\n').toStdString();
        EXPECT_TRUE(swfread::TagsWithCode(m.aTags, kDefineButtonSound).empty());
        EXPECT_TRUE(swfread::TagsWithCode(m.aTags, kDefineSound).empty());
        EXPECT_EQ(1u, swfread::TagsWithCode(m.aTags, kDefineButton2).size());
    }
}

// A movie clip with mouse handlers is wrapped in a button of its own; that button carries the sounds.
TEST(ButtonSoundSwf, AClipsWrapperButtonCarriesItsSounds)
{
    bztest::CCapturedScriptErrors errors;
    CBrivoDoc app;
    app.GetDocObj()->EditSettings().m_nSwfVersion = 6;
    AddLibrarySound(app, QStringLiteral("beep"));
    CSceneObj* pScene = AddScene(app.GetDocObj(), QStringLiteral("s"));
    CSpriteObj* pClip = AddClip(pScene, QStringLiteral("clip"));
    AddSquare(pClip, 0xFF33CC33, 0, 0);
    pClip->SetScriptText(QStringLiteral("on (press) { playSound(\"beep\"); }\n"));
    const swfread::SMovie m = swfread::ReadMovie(ExportMovie(app));
    ASSERT_TRUE(m.bOk);
    EXPECT_TRUE(errors.aLines.isEmpty()) << errors.aLines.join(u'\n').toStdString();
    const auto aSoundTags = swfread::TagsWithCode(m.aTags, kDefineButtonSound);
    ASSERT_EQ(1u, aSoundTags.size());
    const auto aButtons = swfread::TagsWithCode(m.aTags, kDefineButton2);
    ASSERT_EQ(1u, aButtons.size());
    EXPECT_EQ(U16(aButtons[0]->body, 0), U16(aSoundTags[0]->body, 0));
    EXPECT_EQ(0, U16(aSoundTags[0]->body, 2));
    EXPECT_EQ(0, U16(aSoundTags[0]->body, 4));
    EXPECT_NE(0, U16(aSoundTags[0]->body, 6));
}
