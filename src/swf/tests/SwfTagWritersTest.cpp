// The tags the writer writes itself: placements, removals, sounds, assets and edges.
#include <functional>

#include "SwfTestUtil.h"
#include "TestSupport.h"
#include "swf/model/Character.h"
#include "swf/writer/Swf.h"
#include "swf/writer/SwfServices.h"

using bztest::BytesEqual;
using bztest::Hex;
using swftest::Written;

namespace
{
using swftest::SWriteCase;

SSwfPlacement Placement(uint16_t nId, uint16_t nDepth)
{
    SSwfPlacement place;
    place.nCharacterId = nId;
    place.nDepth = nDepth;
    return place;
}

TEST(CSwfTagWriters, PlaceObject2FlagsAndFieldOrder)
{
    const SWriteCase cases[] = {
        {"new placement: flags, depth, id", 6, [](CSwf& s) { s.WritePlaceObject2Record(Placement(5, 1)); },
         "85 06 02 01 00 05 00"},
        {"a move never writes the id or the name", 6,
         [](CSwf& s)
         {
             SSwfPlacement p = Placement(5, 1);
             p.bMove = true;
             p.bHasMatrix = true;
             p.strName = QStringLiteral("n");
             s.WritePlaceObject2Record(p);
         },
         "84 06 05 01 00 00"},
        {"ratio 70,000 is 65,535", 6,
         [](CSwf& s)
         {
             SSwfPlacement p = Placement(5, 1);
             p.nRatio = 70000;
             s.WritePlaceObject2Record(p);
         },
         "87 06 12 01 00 05 00 FF FF"},
        {"ratio -5 is 0 with HasRatio set", 6,
         [](CSwf& s)
         {
             SSwfPlacement p = Placement(5, 1);
             p.nRatio = -5;
             s.WritePlaceObject2Record(p);
         },
         "87 06 12 01 00 05 00 00 00"},
        {"name and clip depth after the other fields", 6,
         [](CSwf& s)
         {
             SSwfPlacement p = Placement(5, 1);
             p.strName = QStringLiteral("a");
             p.nClipDepth = 2;
             s.WritePlaceObject2Record(p);
         },
         "89 06 62 01 00 05 00 61 00 02 00"},
        {"matrix and colour transform", 6,
         [](CSwf& s)
         {
             SSwfPlacement p = Placement(5, 1);
             p.bHasMatrix = true;
             p.matrix.nTranslateX = 100;
             p.matrix.nTranslateY = -20;
             p.bHasColorTransform = true;
             p.aColorTerms[2] = 128;
             s.WritePlaceObject2Record(p);
         },
         "8E 06 0E 01 00 05 00 10 C9 D8 69 00 20 10 04 00"},
        {"RemoveObject2", 6, [](CSwf& s) { s.WriteRemoveObject2(3); }, "02 07 03 00"},
        {"SetBackgroundColor", 6, [](CSwf& s) { s.WriteSetBackgroundColor(0xFF112233); }, "43 02 11 22 33"},
    };
    swftest::ExpectWrites(cases);
}

SSwfSoundSettings Sound()
{
    SSwfSoundSettings sound;
    sound.nSoundId = 5;
    sound.nSampleCount = 100;
    sound.nRateCode = 3;
    return sound;
}

TEST(CSwfTagWriters, StartSoundInfoAndEnvelopes)
{
    const SWriteCase cases[] = {
        {"full volume, no effect: no envelope, no loops", 6, [](CSwf& s) { s.WriteStartSound(Sound()); },
         "C3 03 05 00 00"},
        {"volume 50: one envelope point at half level", 6,
         [](CSwf& s)
         {
             SSwfSoundSettings sound = Sound();
             sound.dVolume = 50;
             s.WriteStartSound(sound);
         },
         "CC 03 05 00 08 01 00 00 00 00 00 40 00 40"},
        {"three loops without fades, no multiple", 6,
         [](CSwf& s)
         {
             SSwfSoundSettings sound = Sound();
             sound.nLoops = 3;
             sound.bNoMultiple = true;
             s.WriteStartSound(sound);
         },
         "C5 03 05 00 14 03 00"},
        {"volume 0 stops the sound", 6,
         [](CSwf& s)
         {
             SSwfSoundSettings sound = Sound();
             sound.dVolume = 0;
             s.WriteStartSound(sound);
         },
         "C3 03 05 00 20"},
        {"three loops fading out over the last loop", 6,
         [](CSwf& s)
         {
             SSwfSoundSettings sound = Sound();
             sound.nLoops = 3;
             sound.bFadeOut = true;
             s.WriteStartSound(sound);
         },
         "E6 03 05 00 0C 03 00 04  00 00 00 00 00 80 00 80  C8 00 00 00 00 80 00 80"
         "  FA 00 00 00 00 40 00 40  2C 01 00 00 00 00 00 00"},
        {"left to right over one loop at 11 kHz (positions in 44.1 kHz samples)", 6,
         [](CSwf& s)
         {
             SSwfSoundSettings sound = Sound();
             sound.nRateCode = 1;
             sound.nEffect = 4;
             s.WriteStartSound(sound);
         },
         "D6 03 05 00 0C 01 00 02  00 00 00 00 00 80 00 00  90 01 00 00 00 00 00 80"},
        {"stop sound embedded in another record", 6, [](CSwf& s) { s.WriteStopSound(9, false); }, "09 00 20"},
    };
    swftest::ExpectWrites(cases);
}

QStringList s_aScriptMessages;

TEST(CSwfTagWriters, ExportAndImportAssetsAreWrittenOnce)
{
    s_aScriptMessages.clear();
    SSwfServices services;
    services.pfnReportScriptMessage = [](const QString& str) { s_aScriptMessages.push_back(str); };
    const SSwfServices previous = SetSwfServices(services);
    CSwf swf;
    swf.SetVersion(7);
    swf.WriteExportAssets(3, QStringLiteral("sym"), QString());
    swf.WriteExportAssets(3, QStringLiteral("sym"), QString());
    swf.WriteExportAssets(4, QStringLiteral("sym"), QString());
    EXPECT_EQ(4u, swf.WriteImportAssets(4, QStringLiteral("lib.swf"), QStringLiteral("thing")));
    EXPECT_EQ(4u, swf.WriteImportAssets(9, QStringLiteral("lib.swf"), QStringLiteral("thing")));
    SetSwfServices(previous);
    EXPECT_TRUE(BytesEqual(Hex("08 0E 01 00 03 00 73 79 6D 00"
                               "  52 0E 6C 69 62 2E 73 77 66 00 01 00 04 00 74 68 69 6E 67 00"),
                           Written(swf)));
    ASSERT_EQ(1, s_aScriptMessages.size());
    EXPECT_EQ(QStringLiteral("WARNING: Multiple named assets with the same name: sym"), s_aScriptMessages[0]);

    // SWF 8 writes ImportAssets2 with its two extra bytes; a runtime-shared character is imported and
    // exported under the id it is given.
    CSwf swf8;
    swf8.SetVersion(8);
    CCharacter shared(2);
    shared.SetLinkageImportForRS(true);
    shared.SetLinkageURL(QStringLiteral("u"));
    shared.SetLinkageImportName(QStringLiteral("n"));
    shared.SetLinkageExport(true);
    shared.SetLinkageExportName(QStringLiteral("e"));
    EXPECT_EQ(6, swf8.WriteAssetLinkage(6, &shared));
    EXPECT_TRUE(
        BytesEqual(Hex("CA 11 75 00 01 00 01 00 06 00 6E 00  06 0E 01 00 06 00 65 00"), Written(swf8)));
    EXPECT_EQ(6, swf8.WriteAssetLinkage(6, nullptr));
}

TEST(CSwfTagWriters, StraightEdgesSplitAtTheRangeOf17Bits)
{
    const SWriteCase cases[] = {
        {"horizontal 100,000 becomes 65,535 and 34,465", 6, [](CSwf& s) { s.WriteStraightEdge(100000, 0); },
         "FC 7F FF FE 21 A8 40"},
        {"general (100,000, 50,000)", 6, [](CSwf& s) { s.WriteStraightEdge(100000, 50000); },
         "FE FF FF 40 00 7F 43 50 90 D4 00"},
        {"small general edge", 6, [](CSwf& s) { s.WriteStraightEdge(3, -4); }, "C6 E0"},
        {"vertical edge", 6, [](CSwf& s) { s.WriteStraightEdge(0, -2); }, "C1 80"},
        {"zero length writes nothing", 6, [](CSwf& s) { s.WriteStraightEdge(0, 0); }, ""},
    };
    swftest::ExpectWrites(cases);
}

TEST(CSwfPaths, SplitAndJoinVariablePaths)
{
    struct SCase
    {
        const char* name;
        int nVersion;
        const char* object;
        const char* member;
        const char* splitObject;
        const char* splitMember;
        const char* joined;
    };
    const SCase cases[] = {
        {"dotted member, SWF 6", 6, "", "a.b.c", "a.b", "c", "a.b.c"},
        {"slash path with a variable, SWF 4", 4, "", "/a/b:c", "/a/b", "c", "/a/b:c"},
        {"object and dotted member, SWF 6", 6, "x", "y.z", "x.y", "z", "x.y.z"},
        {"empty member takes the object, SWF 6", 6, "v", "", "", "v", "v"},
        {"dot path in SWF 4 becomes slashes", 4, "", "a.b.c", "a/b", "c", "a/b:c"},
        {"alias without object", 6, "", "me", "_root", "clip", "_root.clip"},
        // Words kept for later versions of the language name variables as written.
        {"object named text, SWF 6", 6, "", "text.html", "text", "html", "text.html"},
        {"object named filters, SWF 7", 7, "filters", "length", "filters", "length", "filters.length"},
        {"object named get, SWF 4", 4, "", "get.x", "get", "x", "get:x"},
        {"_parent still converts in SWF 4", 4, "", "_parent.x", "..", "x", "..:x"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CSwf swf;
        swf.SetVersion(c.nVersion);
        swf.SetAliases({QStringLiteral("me")}, {QStringLiteral("_root.clip")});
        QString strObject = QString::fromLatin1(c.object);
        QString strMember = QString::fromLatin1(c.member);
        swf.SplitVariablePath(strObject, strMember, true);
        EXPECT_EQ(QString::fromLatin1(c.splitObject), strObject);
        EXPECT_EQ(QString::fromLatin1(c.splitMember), strMember);
        EXPECT_EQ(QString::fromLatin1(c.joined), swf.JoinVariablePath(strObject, strMember));
    }
    EXPECT_EQ(QStringLiteral("_t3"), CSwf::TempRegisterName(3));
    EXPECT_EQ(QStringLiteral("_ff"), CSwf::CharacterIdName(255));
}

TEST(CSwfPaths, PropertyFixCallsTheSupportClipInSwf4)
{
    struct SCase
    {
        const char* name;
        int nIndex;
        const char* expected;
    };
    // _rotation (10) goes through "/_prp:4"; _alpha (6) is read with GetProperty.
    const SCase cases[] = {
        {"_rotation", 10,
         "96 02 00 00 00  96 05 00 01 00 00 30 41  22  96 09 00 00 2F 5F 70 72 70 3A 34 00  9E 00 00"},
        {"_alpha", 6, "96 02 00 00 00  96 05 00 01 00 00 C0 40  22"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CSwf swf;
        swf.SetVersion(4);
        swf.SetPropertyFix(true);
        swf.EmitReadPropertyOf(QString(), c.nIndex);
        swf.CloseActionBlock();
        EXPECT_TRUE(BytesEqual(Hex(c.expected), Written(swf)));
    }
}
} // namespace
