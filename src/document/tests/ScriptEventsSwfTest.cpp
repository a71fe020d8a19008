// Where a symbol's handlers land in a generated movie: button condition records, the events clip of a
// movie clip, and the "__Packages." sprites of classes.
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
// One button condition record as read back: its size field, its conditions and its bytes.
struct SRecord
{
    uint16_t nSize = 0;
    uint16_t nConditions = 0;
    QByteArray bytes;
};

// The condition records of a DefineButton2 body, found through its action offset; none when the offset
// is 0. A record's size field is its length, except the last record's, which is 0.
std::vector<SRecord> ConditionRecords(const QByteArray& body)
{
    std::vector<SRecord> a;
    const uint16_t nOffset = U16(body, 3);
    if (nOffset == 0)
    {
        return a;
    }
    for (qsizetype i = 3 + nOffset; i + 4 <= body.size();)
    {
        SRecord r;
        r.nSize = U16(body, i);
        r.nConditions = U16(body, i + 2);
        const qsizetype nLength = r.nSize != 0 ? r.nSize : body.size() - i;
        r.bytes = body.mid(i, nLength);
        a.push_back(r);
        i += nLength;
    }
    return a;
}

const STag* TheButton(const swfread::SMovie& m)
{
    const auto aButtons = swfread::TagsWithCode(m.aTags, 34);
    return aButtons.size() == 1 ? aButtons[0] : nullptr;
}

// A scene holding one button with the script.
swfread::SMovie ExportButton(CBrivoDoc& app, const QString& strScript)
{
    AddScriptedButton(app, strScript);
    return swfread::ReadMovie(ExportMovie(app));
}

} // namespace

TEST(ScriptEventsSwf, MouseAndKeyHandlersBecomeTheButtonsConditionRecordsInListOrder)
{
    CBrivoDoc app;
    const swfread::SMovie m =
        ExportButton(app, QStringLiteral("on (press) { a = 1; }\n"
                                         "on (rollOut) { // nothing to run\n}\n"
                                         "on (release, keyPress(\"<Left>\")) { b = 2; }\n"));
    ASSERT_TRUE(m.bOk);
    const STag* pButton = TheButton(m);
    ASSERT_NE(pButton, nullptr);
    const std::vector<SRecord> a = ConditionRecords(pButton->body);
    // The handler whose body compiles to nothing leaves no record behind.
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0].nConditions, 0x0004);
    EXPECT_EQ(a[0].nSize, a[0].bytes.size());
    EXPECT_EQ(a[1].nConditions, 0x0008 | (1 << 9));
    EXPECT_EQ(a[1].nSize, 0); // the last one
    for (const SRecord& r : a)
    {
        EXPECT_EQ(r.bytes.back(), '\0'); // the end of its actions
        EXPECT_GT(r.bytes.size(), 5);
    }
}

TEST(ScriptEventsSwf, AButtonWithoutHandlersHasNoConditionRecords)
{
    struct SCase
    {
        const char* name;
        const char* script;
    } cases[] = {{"no script", ""},
                 {"only frame code", "onFrame (1) { trace(1); }\n"},
                 {"an empty handler", "on (press) {\n}\n"}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CBrivoDoc app;
        const swfread::SMovie m = ExportButton(app, QString::fromUtf8(c.script));
        ASSERT_TRUE(m.bOk);
        const STag* pButton = TheButton(m);
        ASSERT_NE(pButton, nullptr);
        EXPECT_EQ(U16(pButton->body, 3), 0);
    }
}

// A compile error in one handler reaches the debug output with the handler's context and its line in
// the button's script; the other handlers still become records.
TEST(ScriptEventsSwf, AnErrorInAHandlerIsReportedAndTheOthersAreWritten)
{
    bztest::CCapturedScriptErrors errors;
    CBrivoDoc app;
    const swfread::SMovie m = ExportButton(app, QStringLiteral("on (press) {\n    a = 1;\n}\n"
                                                               "on (release) {\n    b = ;\n}\n"
                                                               "on (rollOver) {\n    c = 3;\n}\n"));
    ASSERT_TRUE(m.bOk);
    ASSERT_FALSE(errors.aLines.isEmpty());
    const QString strAll = errors.aLines.join(u'\n');
    EXPECT_TRUE(strAll.contains(QStringLiteral("::on (release)"))) << strAll.toStdString();
    EXPECT_TRUE(strAll.contains(QStringLiteral("line 5:     b = ;"))) << strAll.toStdString();
    const STag* pButton = TheButton(m);
    ASSERT_NE(pButton, nullptr);
    std::vector<uint16_t> aConditions;
    for (const SRecord& r : ConditionRecords(pButton->body))
    {
        aConditions.push_back(r.nConditions);
    }
    EXPECT_EQ(aConditions.front(), 0x0004);
    EXPECT_EQ(aConditions.back(), 0x0001);
}

// The clip's load and enterFrame moments run in a hidden clip placed inside it, above its children,
// without a name: one frame that stops for load alone; with enterFrame an empty frame and the loop
// frame follow.
TEST(ScriptEventsSwf, AClipsLoadAndEnterFrameHandlersGetAnEventsClip)
{
    struct SCase
    {
        const char* name;
        const char* script;
        int frames; // of the events clip; 0 for none
    } cases[] = {
        {"load", "onSelfEvent (load) { a = 1; }\n", 1},
        {"enterFrame", "onSelfEvent (enterFrame) { a = 1; }\n", 2},
        {"both", "onSelfEvent (load) { a = 1; }\nonSelfEvent (enterFrame) { b = 1; }\n", 3},
        {"frame code only", "onFrame (1) { a = 1; }\n", 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CBrivoDoc app;
        app.GetDocObj()->EditSettings().m_nSwfVersion = 6;
        CSceneObj* pScene = AddScene(app.GetDocObj(), QStringLiteral("s"));
        CSpriteObj* pClip = AddClip(pScene, QStringLiteral("ball"));
        AddSquare(pClip, 0xFF33CC33, 0, 0);
        pClip->SetScriptText(QString::fromUtf8(c.script));
        const swfread::SMovie m = swfread::ReadMovie(ExportMovie(app));
        ASSERT_TRUE(m.bOk);
        const auto aSprites = swfread::TagsWithCode(m.aTags, 39);
        ASSERT_EQ(aSprites.size(), c.frames ? 2u : 1u);
        const STag* pBall = aSprites.back();
        if (c.frames == 0)
        {
            EXPECT_EQ(swfread::TagsWithCode(pBall->aChildren, 26).size(), 1u); // the square alone
            continue;
        }
        const STag* pEvents = aSprites.front();
        EXPECT_EQ(U16(pEvents->body, 2), c.frames);
        // The square at depth 1, the events clip above it, placed once and unnamed.
        const auto aPlaces = swfread::TagsWithCode(pBall->aChildren, 26);
        ASSERT_EQ(aPlaces.size(), 2u);
        const swfread::SPlace place = swfread::ReadPlaceObject2(aPlaces[1]->body);
        EXPECT_EQ(place.nDepth, 2);
        EXPECT_EQ(place.nCharacterId, U16(pEvents->body, 0));
        EXPECT_TRUE(place.strName.isEmpty());
    }
}

// Each class is a one-frame sprite exported as "__Packages." and its name; a base class comes before
// the classes that extend it, whatever the order of the scripts; an interface writes nothing.
TEST(ScriptEventsSwf, ClassesAreExportedSpritesOrderedByInheritance)
{
    CBrivoDoc app;
    app.GetDocObj()->EditSettings().m_nSwfVersion = 6;
    CSceneObj* pScene = AddScene(app.GetDocObj(), QStringLiteral("s"));
    pScene->SetScriptText(QStringLiteral("class a.C extends a.B { }\ninterface a.I { }\n"));
    CSpriteObj* pClip = AddClip(pScene, QStringLiteral("clip"));
    AddSquare(pClip, 0xFF33CC33, 0, 0);
    pClip->SetScriptText(QStringLiteral("class a.B extends A { }\nclass A { }\n"));
    const swfread::SMovie m = swfread::ReadMovie(ExportMovie(app));
    ASSERT_TRUE(m.bOk);
    std::vector<QString> aExports;
    for (const STag* p : swfread::TagsWithCode(m.aTags, 56))
    {
        aExports.push_back(QString::fromUtf8(p->body.mid(4).chopped(1)));
    }
    EXPECT_EQ(aExports,
              std::vector<QString>({QStringLiteral("__Packages.A"), QStringLiteral("__Packages.a.B"),
                                    QStringLiteral("__Packages.a.C")}));
    // Each class's sprite carries its init code.
    EXPECT_EQ(swfread::TagsWithCode(m.aTags, 59).size(), 3u);
}
