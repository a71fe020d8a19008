// The reader's records and signature search, and the tag classes of imported timelines read from
// hand-built tag bodies.
#include <memory>

#include "SwfImportTestUtil.h"
#include "SwfTestUtil.h"
#include "TestSupport.h"
#include "foundation/Archive.h"
#include "foundation/Exceptions.h"
#include "foundation/File.h"
#include "foundation/LoadFailObjs.h"
#include "swf/model/AssetTags.h"
#include "swf/model/ButtonTags.h"
#include "swf/model/CharacterMap.h"
#include "swf/model/DefineSprite.h"
#include "swf/model/DisplayList.h"
#include "swf/model/EditTextTag.h"
#include "swf/model/FontTags.h"
#include "swf/model/Matrix.h"
#include "swf/reader/SwfArchive.h"
#include "swf/writer/Swf.h"

using bztest::Hex;
using swfimport::CMovieBuilder;
using swfimport::ToQByteArray;

namespace
{
// ---- Archive ----

TEST(SwfReaderArchive, FindsTheSignatureInFourByteStepsAndAfterAnExecutable)
{
    // A Windows executable: "MZ", the PE header at 64, one section whose raw data ends at 0x180.
    bztest::Bytes exe(0x180, 0);
    exe[0] = 'M';
    exe[1] = 'Z';
    exe[60] = 64;
    const bztest::Bytes pe = Hex("50 45 00 00  4C 01  01 00"); // "PE", machine, 1 section
    std::copy(pe.begin(), pe.end(), exe.begin() + 64);
    // The optional header's magic 16 bytes later; the first section's size and pointer of raw data
    // 238 bytes after it.
    exe[64 + 8 + 16] = 0x0B;
    exe[64 + 8 + 17] = 0x01;
    const size_t nSection = 64 + 8 + 18 + 238;
    CMovieBuilder::AppendU32(exe, 0); // placeholder, overwritten below
    exe.resize(0x180);
    const uint32_t aRaw[2] = {0x80, 0x100}; // 0x80 bytes at 0x100: the image ends at 0x180
    for (int i = 0; i < 2; ++i)
    {
        for (int b = 0; b < 4; ++b)
        {
            exe[nSection + size_t(i) * 4 + size_t(b)] = uint8_t(aRaw[i] >> (8 * b));
        }
    }
    bztest::Bytes appended = exe;
    for (uint8_t c : Hex("46 57 53 07  10 00 00 00"))
    {
        appended.push_back(c);
    }
    bztest::Bytes noSections = appended;
    noSections[64 + 6] = 0;
    bztest::Bytes badMagic = appended;
    badMagic[64 + 8 + 16] = 0x0C;
    struct SCase
    {
        const char* name;
        bztest::Bytes bytes;
        uint32_t nSignature;
        uint32_t nPosition; // after the signature
    };
    const SCase cases[] = {
        {"plain", Hex("46 57 53 06 00"), 0x06535746, 4},
        {"compressed", Hex("43 57 53 0A"), 0x0A535743, 4},
        {"rubbish, then FWS at 4", Hex("00 11 22 33 46 57 53 05"), 0x05535746, 8},
        {"FWS at 2 is not found", Hex("00 11 46 57 53 05 00 00"), 0, 0},
        {"text", Hex("48 65 6C 6C 6F 0A"), 0, 0},
        {"appended to an executable", appended, 0x07535746, 0x184},
        {"executable without sections", noSections, 0, 0},
        {"executable of unknown magic", badMagic, 0, 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CSwfArchive ar(ToQByteArray(c.bytes));
        EXPECT_EQ(c.nSignature, ar.ReadSignature());
        if (c.nSignature != 0)
        {
            EXPECT_EQ(c.nSignature >> 24, ar.GetVersion());
            EXPECT_EQ(c.nPosition, ar.GetPosition());
        }
    }
}

TEST(SwfReaderArchive, ReadsStringsRectsAndColourTransforms)
{
    QString str;
    CSwfArchive zeroEnded(ToQByteArray(Hex("61 62 63 00 64")));
    ASSERT_TRUE(zeroEnded.ReadString(str, -1));
    EXPECT_EQ(QStringLiteral("abc"), str);
    EXPECT_EQ(4u, zeroEnded.GetPosition());
    EXPECT_FALSE(zeroEnded.ReadString(str, -1)); // no terminator before the end
    CSwfArchive counted(ToQByteArray(Hex("03 61 62 63")));
    ASSERT_TRUE(counted.ReadString(str, 0));
    EXPECT_EQ(QStringLiteral("abc"), str);
    CSwfArchive tooLong(ToQByteArray(Hex("09 61 62 63")));
    EXPECT_FALSE(tooLong.ReadString(str, 0));
    CSwfArchive utf8(ToQByteArray(Hex("C3 A9 00")));
    utf8.SetVersion(6);
    ASSERT_TRUE(utf8.ReadString(str, -1));
    EXPECT_EQ(QString(QChar(0xE9)), str);
    CSwfArchive latin1(ToQByteArray(Hex("E9 00")));
    latin1.SetVersion(5);
    ASSERT_TRUE(latin1.ReadString(str, -1));
    EXPECT_EQ(QString(QChar(0xE9)), str);

    int32_t rect[4] = {1, 1, 1, 1};
    CSwfArchive empty(ToQByteArray(Hex("00")));
    ASSERT_TRUE(empty.ReadRect(rect));
    EXPECT_EQ(0, rect[0] | rect[1] | rect[2] | rect[3]);
    CSwfArchive frame(ToQByteArray(Hex("78 00 05 5F 00 00 0F A0 00")));
    ASSERT_TRUE(frame.ReadRect(rect));
    EXPECT_EQ(11000, rect[2]);
    EXPECT_EQ(8000, rect[3]);

    // HasAdd, HasMult, 4-bit terms without alpha: multiply -1, 2, 3 and add 4, -5, 6.
    int32_t terms[8] = {};
    CSwfArchive cx(ToQByteArray(Hex("D3 C8 D2 D8")));
    ASSERT_TRUE(cx.ReadCxform(terms, false));
    const int32_t expected[8] = {-1, 2, 3, 256, 4, -5, 6, 0};
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(expected[i], terms[i]) << i;
    }
}

// ---- Timelines ----

// A timeline read into a sprite over a fresh character map.
struct STimeline
{
    explicit STimeline(const CMovieBuilder& tags, uint8_t nVersion = 6)
    {
        data = ToQByteArray(tags.Tags());
        auto ar = std::make_unique<CSwfArchive>(data);
        ar->SetVersion(nVersion);
        sprite.SetLength(uint32_t(data.size()));
        bOk = sprite.ReadTimelineTags(*ar, &map, -1);
        strError = ar->GetError();
        aWarnings = ar->GetWarnings();
    }
    const CFrame& Frame(size_t i) const { return *sprite.GetFrames().at(i); }

    QByteArray data;
    CCharacterMap map;
    CDefineSprite sprite;
    bool bOk = false;
    QString strError;
    QStringList aWarnings;
};

// DefineShape of the id with no styles and no edges.
bztest::Bytes EmptyShape(uint8_t nId)
{
    return bztest::Bytes{nId, 0, 0x00, 0x00, 0x00, 0x00, 0x00};
}

// PlaceObject2 with a character (and a clip depth when given), at a depth, without a matrix.
bztest::Bytes Place(uint8_t nDepth, uint8_t nId, uint8_t nClipDepth = 0)
{
    bztest::Bytes b = {uint8_t(nClipDepth != 0 ? 0x42 : 0x02), nDepth, 0, nId, 0};
    if (nClipDepth != 0)
    {
        b.push_back(nClipDepth);
        b.push_back(0);
    }
    return b;
}

TEST(SwfReaderTimeline, BuildsFramesWithTheirDisplayLists)
{
    CMovieBuilder tags;
    tags.Tag(2, EmptyShape(1)).Tag(2, EmptyShape(2));
    tags.Tag(26, Place(1, 1)).ShowFrame();
    // Frame 1: a move with a new matrix keeps the character; another character at depth 1 without
    // Move adds a second entry after the first.
    tags.Tag(26, "05 01 00 00").Tag(26, Place(1, 2)).ShowFrame();
    tags.Tag(28, "01 00").ShowFrame(); // removes the first entry at depth 1
    tags.Tag(1, "").End();
    const STimeline t(tags);
    ASSERT_TRUE(t.bOk) << t.strError.toStdString();
    ASSERT_EQ(4u, t.sprite.GetFrames().size());
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(i, t.Frame(i).GetFrameNumber());
    }
    ASSERT_EQ(1u, t.Frame(0).GetEntries().size());
    ASSERT_EQ(2u, t.Frame(1).GetEntries().size());
    EXPECT_EQ(1, t.Frame(1).GetEntries()[0]->GetCharacterId());
    EXPECT_EQ(2, t.Frame(1).GetEntries()[1]->GetCharacterId());
    ASSERT_EQ(1u, t.Frame(2).GetEntries().size());
    EXPECT_EQ(2, t.Frame(2).GetEntries()[0]->GetCharacterId());
    EXPECT_EQ(2u, t.map.GetCount());
    const SSwfImportCounts& c = t.sprite.GetCounts();
    EXPECT_EQ(2u, c.aCount[SWF_CAT_SHAPES]);
    EXPECT_EQ(3u, c.aCount[SWF_CAT_PLACEMENTS]);
    EXPECT_EQ(1u, c.aCount[SWF_CAT_REMOVALS]);
    EXPECT_EQ(4u, c.aCount[SWF_CAT_FRAME_ENDS]);
}

TEST(SwfReaderTimeline, LabelsActionsMasksAndNestedSpritesAreCounted)
{
    CMovieBuilder tags;
    tags.Tag(2, EmptyShape(1));
    tags.Tag(43, "69 6E 74 72 6F 00"); // "intro", no anchor
    tags.Tag(12, "06 07 00");          // Play, Stop, End
    // Two placements of one character at one depth with a clip depth: one mask.
    tags.Tag(26, Place(1, 1, 5)).Tag(26, Place(1, 1, 5));
    // A sprite holding three shapes in its own frame.
    CMovieBuilder inner;
    inner.Tag(2, EmptyShape(11)).Tag(2, EmptyShape(12)).Tag(2, EmptyShape(13)).ShowFrame().End();
    bztest::Bytes sprite = {20, 0, 1, 0};
    sprite.insert(sprite.end(), inner.Tags().begin(), inner.Tags().end());
    tags.Tag(39, sprite).ShowFrame().End();
    const STimeline t(tags);
    ASSERT_TRUE(t.bOk) << t.strError.toStdString();
    ASSERT_EQ(1u, t.sprite.GetFrames().size());
    const auto& actions = t.Frame(0).GetActions();
    ASSERT_EQ(2u, actions.size());
    EXPECT_EQ(QStringLiteral("intro"), actions[0].strLabel);
    EXPECT_FALSE(actions[0].bNamedAnchor);
    EXPECT_EQ(Hex("06 07 00"), bztest::Bytes(actions[1].actionBytes.begin(), actions[1].actionBytes.end()));
    const SSwfImportCounts& c = t.sprite.GetCounts();
    EXPECT_EQ(1u, c.nFrameEvents);
    EXPECT_EQ(3u, c.nFrameActions); // the label and two actions
    EXPECT_EQ(1u, c.nMasks);
    EXPECT_EQ(4u, c.aCount[SWF_CAT_SHAPES]);
    EXPECT_EQ(1u, c.aCount[SWF_CAT_SPRITES]);
    CCharacter* pCharacter = nullptr;
    ASSERT_TRUE(t.map.Lookup(20, pCharacter));
    auto* pSprite = DynamicDowncast<CDefineSprite>(pCharacter);
    ASSERT_NE(nullptr, pSprite);
    EXPECT_EQ(1u, pSprite->GetFrames().size());
    EXPECT_TRUE(t.map.Lookup(12, pCharacter)); // nested definitions join the file's map
}

TEST(SwfReaderTimeline, ClipActionsFollowTheVersionsFlagLayout)
{
    // SWF 5: 16-bit flags. Load (1) with Play, End.
    CMovieBuilder v5;
    v5.Tag(2, EmptyShape(1));
    v5.Tag(26, "82 01 00 01 00  00 00 01 00  01 00 02 00 00 00 06 00  00 00").ShowFrame();
    const STimeline t5(v5, 5);
    ASSERT_TRUE(t5.bOk) << t5.strError.toStdString();
    const auto& clips5 = t5.Frame(0).GetEntries().at(0)->GetClipActions();
    ASSERT_EQ(1u, clips5.size());
    EXPECT_EQ(1u, clips5[0].nEventFlags);
    EXPECT_EQ(0, clips5[0].nKeyCode);
    // SWF 6: 32-bit flags. KeyPress (bit 17) carries a key code byte; Initialize (bit 9) does not.
    CMovieBuilder v6;
    v6.Tag(2, EmptyShape(1));
    v6.Tag(26, "82 01 00 01 00  00 00 00 02 02 00"
               "00 00 02 00 03 00 00 00 41 06 00"
               "00 02 00 00 02 00 00 00 07 00"
               "00 00 00 00")
        .ShowFrame();
    const STimeline t6(v6, 6);
    ASSERT_TRUE(t6.bOk) << t6.strError.toStdString();
    const auto& clips6 = t6.Frame(0).GetEntries().at(0)->GetClipActions();
    ASSERT_EQ(2u, clips6.size());
    EXPECT_EQ(1u << 17, clips6[0].nEventFlags);
    EXPECT_EQ(0x41, clips6[0].nKeyCode);
    EXPECT_EQ(1u << 9, clips6[1].nEventFlags);
    EXPECT_EQ(2u, t6.sprite.GetCounts().nClipEvents);
    // An action record longer than its clip action's size is refused.
    CMovieBuilder bad;
    bad.Tag(2, EmptyShape(1));
    bad.Tag(26, "82 01 00 01 00  00 00 01 00  01 00 04 00 00 00 96 09 00 00  00 00").ShowFrame();
    EXPECT_FALSE(STimeline(bad, 5).bOk);
}

TEST(SwfReaderTimeline, AMovedPlacementKeepsItsNameAndClipActions)
{
    // Frame 1: character 1 at depth 1 named "a" with a Load handler (Play, End); frame 2 moves it by 16
    // twips; frame 3 places character 1 at depth 2 with neither.
    CMovieBuilder b;
    b.Tag(2, EmptyShape(1));
    b.Tag(26, "A2 01 00 01 00 61 00  00 00 01 00  01 00 02 00 00 00 06 00  00 00").ShowFrame();
    b.Tag(26, "05 01 00 10 20 00").ShowFrame();
    b.Tag(26, "02 02 00 01 00").ShowFrame();
    const STimeline t(b, 5);
    ASSERT_TRUE(t.bOk) << t.strError.toStdString();
    const auto* pFirst = DynamicDowncast<CPlaceObject2>(t.Frame(0).GetEntries().at(0));
    const auto* pMoved = DynamicDowncast<CPlaceObject2>(t.Frame(1).GetEntries().at(0));
    const auto* pPlain = DynamicDowncast<CPlaceObject2>(t.Frame(2).GetEntries().at(1));
    ASSERT_TRUE(pFirst && pMoved && pPlain);
    ASSERT_NE(pFirst, pMoved);
    EXPECT_EQ(0.0, pFirst->GetMatrix()(2, 0));
    EXPECT_EQ(16.0, pMoved->GetMatrix()(2, 0));
    for (const CPlaceObject2* p : {pFirst, pMoved})
    {
        EXPECT_EQ(QStringLiteral("a"), p->GetName());
        ASSERT_EQ(1u, p->GetClipActions().size());
        EXPECT_EQ(1u, p->GetClipActions()[0].nEventFlags);
        EXPECT_EQ(QByteArray("\x06\x00", 2), p->GetClipActions()[0].actionBytes);
    }
    EXPECT_TRUE(pPlain->GetName().isEmpty());
    EXPECT_TRUE(pPlain->GetClipActions().empty());
    EXPECT_FALSE(pPlain->IsEqual(pFirst));
    // A copy equals its original, and a copy renamed leaves the original as it was.
    std::unique_ptr<CPlaceObject2> pCopy(static_cast<CPlaceObject2*>(pFirst->Clone(nullptr)));
    EXPECT_TRUE(pCopy->IsEqual(pFirst));
    pCopy->SetName(QString());
    EXPECT_FALSE(pCopy->IsEqual(pFirst));
    EXPECT_EQ(QStringLiteral("a"), pFirst->GetName());
    EXPECT_EQ(1u, pCopy->GetClipActions().size());
}

TEST(SwfReaderTimeline, ButtonsReadTheirRecordsAndConditions)
{
    CMovieBuilder tags;
    tags.Tag(2, EmptyShape(1));
    // DefineButton 5: two records (Up, Hit) and no actions; DefineButton 6: Play, End.
    tags.Tag(7, "05 00  01 01 00 01 00 00  08 01 00 02 00 00  00  00");
    tags.Tag(7, "06 00  01 01 00 01 00 00  00  06 00");
    // DefineButton2 7: a record with a colour transform, two conditions (sizes 8 and 0).
    tags.Tag(34, "07 00 00 0A 00  01 01 00 01 00 00 00  00"
                 "08 00 01 00 06 00"
                 "00 00 00 01 07 00");
    tags.ShowFrame().End();
    const STimeline t(tags);
    ASSERT_TRUE(t.bOk) << t.strError.toStdString();
    auto button = [&t](uint16_t nId)
    {
        CCharacter* p = nullptr;
        t.map.Lookup(nId, p);
        return DynamicDowncast<CDefineButton>(p);
    };
    ASSERT_NE(nullptr, button(5));
    EXPECT_EQ(2u, button(5)->GetButtonRecords().size());
    EXPECT_TRUE(button(5)->GetConditions().empty());
    ASSERT_EQ(1u, button(6)->GetConditions().size());
    EXPECT_EQ(8, button(6)->GetConditions()[0]);
    auto* pButton2 = button(7);
    ASSERT_NE(nullptr, DynamicDowncast<CDefineButton2>(pButton2));
    EXPECT_EQ(1u, pButton2->GetRecordColorTransforms().size());
    ASSERT_EQ(2u, pButton2->GetConditions().size());
    EXPECT_EQ(1, pButton2->GetConditions()[0]);
    EXPECT_EQ(0x100, pButton2->GetConditions()[1]);
    const SSwfImportCounts& c = t.sprite.GetCounts();
    EXPECT_EQ(3u, c.nButtonEvents);
    EXPECT_EQ(3u, c.nButtonActions);
}

TEST(SwfReaderTimeline, FontsTextsAndFieldsAreRead)
{
    CMovieBuilder tags;
    // DefineFont2 1 without layout: "Ab", one glyph (a single end record), the code 'A'.
    tags.Tag(48, "01 00 00 00 02 41 62 01 00  04 00 05 00  00  41");
    // DefineFontInfo2 for font 1 with an empty name: the codes fill the rest of the body.
    tags.Tag(62, "01 00 00 03 07 42 00");
    // DefineText 2: bounds, identity matrix, 8-bit glyph and advance fields, one record with font 1,
    // height 240 and two glyphs.
    tags.Tag(11, "02 00 00 00 08 08  88 01 00 F0 00 02 00 00 0A 14  00");
    // DefineEditText 3: no font, colour, limit or layout; variable "v" and initial text "hi".
    tags.Tag(37, "03 00 00 80 00 76 00 68 69 00");
    tags.ShowFrame().End();
    const STimeline t(tags);
    ASSERT_TRUE(t.bOk) << t.strError.toStdString();
    CCharacter* p = nullptr;
    ASSERT_TRUE(t.map.Lookup(1, p));
    auto* pFont = DynamicDowncast<CDefineFont>(p);
    ASSERT_NE(nullptr, pFont);
    EXPECT_EQ(1u, pFont->GetGlyphs().size());
    ASSERT_NE(nullptr, pFont->GetFontInfo());
    EXPECT_EQ(std::vector<uint16_t>{0x42}, pFont->GetFontInfo()->aCodeTable); // merged from the info
    EXPECT_TRUE(pFont->GetFontInfo()->bBold);
    ASSERT_TRUE(t.map.Lookup(2, p));
    auto* pText = DynamicDowncast<CDefineText>(p);
    ASSERT_NE(nullptr, pText);
    ASSERT_EQ(1u, pText->GetRecords().size());
    EXPECT_EQ(240, pText->GetRecords()[0].nTextHeight);
    EXPECT_EQ((std::vector<uint32_t>{0, 10}), pText->GetRecords()[0].aGlyphIndexes);
    EXPECT_EQ((std::vector<int32_t>{0, 20}), pText->GetRecords()[0].aAdvances);
    ASSERT_TRUE(t.map.Lookup(3, p));
    auto* pField = DynamicDowncast<CDefineEditText>(p);
    ASSERT_NE(nullptr, pField);
    EXPECT_TRUE(pField->m_bHasText);
    EXPECT_EQ(QStringLiteral("v"), pField->m_strVariableName);
    EXPECT_EQ(QStringLiteral("hi"), pField->m_strInitialText);
    // Written again, the field has the same body.
    CSwf swf;
    swf.SetVersion(6);
    pField->WriteToSwf(swf);
    const bztest::Bytes written = swftest::Written(swf);
    const bztest::Bytes body = Hex("03 00 00 80 00 76 00 68 69 00");
    ASSERT_EQ(body.size() + 2, written.size());
    EXPECT_TRUE(bztest::BytesEqual(body, bztest::Bytes(written.begin() + 2, written.end())));
}

TEST(TextCoreRecord, AStaticTextKeepsEveryFieldThroughTheMovieFile)
{
    CMovieBuilder tags;
    // DefineText2 2: bounds, identity matrix, 8-bit glyph and advance fields, one record with font 1,
    // colour 11 22 33 at alpha 128, y offset -10, height 240 and two glyphs.
    tags.Tag(33, "02 00 00 00 08 08  8E 01 00 11 22 33 80 F6 FF F0 00 02 00 00 0A 14  00");
    tags.ShowFrame().End();
    const STimeline t(tags);
    ASSERT_TRUE(t.bOk) << t.strError.toStdString();
    CCharacter* p = nullptr;
    ASSERT_TRUE(t.map.Lookup(2, p));
    auto* pText = DynamicDowncast<CDefineText>(p);
    ASSERT_NE(nullptr, pText);
    ASSERT_EQ(1u, pText->GetRecords().size());
    EXPECT_EQ(0x80112233u, pText->GetRecords()[0].nArgb);
    EXPECT_EQ(-10, pText->GetRecords()[0].nYOffset);

    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar.WriteObject(pText);
        ar.Close();
    }
    CMemFile in(file.GetBytes());
    CArchive ar(&in, CArchive::load);
    std::unique_ptr<CObject> pLoaded(ar.ReadObject(RUNTIME_CLASS(CTextCore)));
    EXPECT_EQ(0u, ar.GetRemaining());
    const auto* pCopy = DynamicDowncast<CDefineText>(pLoaded.get());
    ASSERT_NE(nullptr, pCopy);
    EXPECT_EQ(33, pCopy->GetCode());
    EXPECT_EQ(2, pCopy->GetCharacterId());
    EXPECT_EQ(pText->GetRecords(), pCopy->GetRecords());
    EXPECT_TRUE(pCopy->IsEqual(pText));
    // The bare core takes the content, but the tag class equals only its own class.
    CTextCore core;
    core.CopyFrom(pText);
    EXPECT_TRUE(core.IsEqual(pText));
    EXPECT_FALSE(pText->IsEqual(&core));
}

TEST(FontCoreRecord, AFontKeepsItsGlyphsAndInformationThroughTheMovieFile)
{
    CMovieBuilder tags;
    // DefineFont2 1 without layout: "Ab", one glyph (a single end record), the code 'A'; then
    // DefineFontInfo2 for it with the code 'B'.
    tags.Tag(48, "01 00 00 00 02 41 62 01 00  04 00 05 00  00  41");
    tags.Tag(62, "01 00 00 03 07 42 00");
    tags.ShowFrame().End();
    const STimeline t(tags);
    ASSERT_TRUE(t.bOk) << t.strError.toStdString();
    CCharacter* p = nullptr;
    ASSERT_TRUE(t.map.Lookup(1, p));
    auto* pFont = DynamicDowncast<CDefineFont>(p);
    ASSERT_NE(nullptr, pFont);

    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar.WriteObject(pFont);
        ar.Close();
    }
    CMemFile in(file.GetBytes());
    CArchive ar(&in, CArchive::load);
    std::unique_ptr<CObject> pLoaded(ar.ReadObject(RUNTIME_CLASS(CFontCore)));
    EXPECT_EQ(0u, ar.GetRemaining());
    const auto* pCopy = DynamicDowncast<CDefineFont>(pLoaded.get());
    ASSERT_NE(nullptr, pCopy);
    EXPECT_EQ(48, pCopy->GetCode());
    EXPECT_EQ(1, pCopy->GetCharacterId());
    EXPECT_EQ(pFont->GetGlyphs(), pCopy->GetGlyphs());
    ASSERT_NE(nullptr, pCopy->GetFontInfo());
    EXPECT_EQ(*pFont->GetFontInfo(), *pCopy->GetFontInfo());
    EXPECT_TRUE(pCopy->IsEqual(pFont));

    // A bare core: glyphs only, no information; a font copied from it keeps its own information but
    // has no layout; copying a font onto itself changes nothing.
    CFontCore core;
    core.CopyFrom(pFont);
    EXPECT_EQ(nullptr, core.GetFontInfo());
    EXPECT_EQ(pFont->GetGlyphs(), core.GetGlyphs());
    CDefineFont font(48);
    font.SetFontInfo(SFontInfo());
    font.CopyFrom(&core);
    EXPECT_EQ(core.GetGlyphs(), font.GetGlyphs());
    EXPECT_NE(nullptr, font.GetFontInfo());
    EXPECT_TRUE(font.GetAdvances().empty());
    EXPECT_FALSE(font.IsEqual(&core));
    font.CopyFrom(&font);
    EXPECT_EQ(core.GetGlyphs(), font.GetGlyphs());
}

TEST(FontCoreRecord, GlyphBytesAreReadBackAndDamageIsRefused)
{
    CCharacter character(10);
    character.SetCharacterId(4);
    bztest::Bytes bytes = swftest::Store(character);
    // Schema 1, two glyphs: one byte 00, two bytes 11 22.
    for (const uint8_t b : {0x01, 0x02, 0x00, 0x01, 0x00, 0x00, 0x02, 0x00, 0x11, 0x22})
    {
        bytes.push_back(b);
    }
    CFontCore core;
    swftest::Load(core, bytes);
    EXPECT_EQ(4, core.GetCharacterId());
    ASSERT_EQ(2u, core.GetGlyphs().size());
    EXPECT_EQ(QByteArray(1, '\0'), core.GetGlyphs()[0]);
    EXPECT_EQ(QByteArray("\x11\x22"), core.GetGlyphs()[1]);

    bytes.resize(bytes.size() - 1); // the last glyph's second byte
    CFontCore truncated;
    EXPECT_ANY_THROW(swftest::Load(truncated, bytes));

    bztest::CRecordingMessageService messages;
    ResetNewerFileWarning();
    bztest::Bytes newer = swftest::Store(character);
    newer.push_back(2);
    CFontCore refused;
    EXPECT_THROW(swftest::Load(refused, newer), CUserException);
    ResetNewerFileWarning();
}

TEST(TextCoreRecord, VersionOneHeldASwfMatrixRecord)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        CCharacter character(11);
        character.SetCharacterId(7);
        character.Serialize(ar);
        ar << uint8_t(1); // the text core's schema
        ar.WriteCount(1);
        ar << uint8_t(0x08) << uint16_t(3) << uint32_t(0xFF000000u) << int16_t(0) << int16_t(0)
           << uint16_t(200);
        ar.WriteCount(1);
        ar << uint32_t(5) << int32_t(0);
        // Scales 2 and 0.5, no rotation, moved by (100, 200).
        CMatrix old(2.0, 0.5, 0.0, 0.0, 100, 200);
        old.Serialize(ar);
        ar << int32_t(-20) << int32_t(-40) << int32_t(300) << int32_t(60);
        ar << uint8_t(1); // the tag class's schema
        ar.Close();
    }
    CMemFile in(file.GetBytes());
    CArchive ar(&in, CArchive::load);
    CDefineText loaded;
    loaded.Serialize(ar);
    EXPECT_EQ(0u, ar.GetRemaining());
    EXPECT_EQ(11, loaded.GetCode());
    EXPECT_EQ(7, loaded.GetCharacterId());
    EXPECT_EQ(CMatrix3(2.0, 0.0, 0.0, 0.0, 0.5, 0.0, 100.0, 200.0, 1.0), loaded.GetMatrix());
    ASSERT_EQ(1u, loaded.GetRecords().size());
    EXPECT_EQ(3, loaded.GetRecords()[0].nFontId);
    EXPECT_EQ(200, loaded.GetRecords()[0].nTextHeight);
    EXPECT_EQ(std::vector<uint32_t>{5}, loaded.GetRecords()[0].aGlyphIndexes);
    const int32_t aBounds[4] = {-20, -40, 300, 60};
    EXPECT_TRUE(std::equal(aBounds, aBounds + 4, loaded.GetBounds()));
}

TEST(TextCoreRecord, NewerTruncatedAndOversizedRecordsAreRefused)
{
    bztest::CRecordingMessageService messages;
    ResetNewerFileWarning();
    CCharacter character(11);
    bztest::Bytes newer = swftest::Store(character);
    newer.push_back(3);
    CDefineText text;
    EXPECT_THROW(swftest::Load(text, newer), CUserException);
    ResetNewerFileWarning();

    CDefineText full(33);
    bztest::Bytes stored = swftest::Store(full);
    stored.resize(stored.size() - 10);
    CDefineText truncated;
    EXPECT_ANY_THROW(swftest::Load(truncated, stored));

    // A record count far beyond what the bytes can hold.
    bztest::Bytes huge = swftest::Store(character);
    for (const uint8_t b : {uint8_t(2), uint8_t(0xFF), uint8_t(0xFF), uint8_t(0xFF), uint8_t(0xFF),
                            uint8_t(0xFF), uint8_t(0x7F)})
    {
        huge.push_back(b);
    }
    CDefineText oversized;
    EXPECT_ANY_THROW(swftest::Load(oversized, huge));
    EXPECT_TRUE(oversized.GetRecords().empty());
}

TEST(SwfReaderTimeline, PlacementsAndFieldsWriteWhatTheyRead)
{
    // PlaceObject2 with character, matrix, colour transform, ratio, name and clip depth.
    CPlaceObject2 place;
    place.SetHasCharacter(true);
    place.SetCharacterId(3);
    place.SetDepth(7);
    place.SetHasMatrix(true);
    place.SetMatrix(CMatrix3(2.0, 0.0, 0.0, 0.0, 0.5, 0.0, 200.0, -40.0, 1.0));
    place.SetHasColorTransform(true);
    SSwfCxform cx;
    cx.aTerms[3] = 128;
    cx.aTerms[4] = -10;
    place.SetColorTransform(cx);
    place.SetRatio(9);
    place.SetName(QStringLiteral("clip"));
    place.SetClipDepth(12);
    CSwf swf;
    swf.SetVersion(6);
    place.WriteToSwf(swf);
    const bztest::Bytes written = swftest::Written(swf);
    CSwfArchive ar(ToQByteArray(written));
    ar.SetVersion(6);
    std::unique_ptr<CTag> pRead(CTag::CreateTagFromSwf(ar, nullptr, -1));
    ASSERT_NE(nullptr, pRead);
    EXPECT_TRUE(pRead->IsEqual(&place));
    auto* pPlace = DynamicDowncast<CPlaceObject2>(pRead.get());
    ASSERT_NE(nullptr, pPlace);
    EXPECT_EQ(200.0, pPlace->GetMatrix()(2, 0));
    EXPECT_EQ(0.5, pPlace->GetMatrix()(1, 1));
    EXPECT_EQ(QStringLiteral("clip"), pPlace->GetName());
    EXPECT_EQ(12, pPlace->GetClipDepth());
    EXPECT_EQ(9, pPlace->GetRatio());
    EXPECT_EQ(3, pPlace->GetCharacterId());
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(cx.aTerms[i], pPlace->GetColorTransform().aTerms[i]) << i;
    }
    // A colour transform whose terms need more than 15 bits is written in 15-bit fields.
    SSwfCxform wide;
    wide.aTerms[0] = 1 << 19;
    CSwf swf2;
    wide.WriteToSwf(swf2, false);
    const bztest::Bytes wideBytes = swftest::Written(swf2);
    ASSERT_FALSE(wideBytes.empty());
    EXPECT_EQ(0x1F, wideBytes[0] >> 2); // HasAdd 0, HasMult 1, 1111
}
} // namespace
