// The writer as a whole: generation and merge, compressed output, identical definitions, staged sprite
// definitions, deferred frame code and sprite init code.
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

#include <QFile>
#include <QTemporaryDir>

#include <zlib.h>

#include "SwfTestUtil.h"
#include "TestSupport.h"
#include "swf/model/Character.h"
#include "swf/writer/Swf.h"
#include "swf/writer/SwfMovieSource.h"

using bztest::Bytes;
using bztest::BytesEqual;
using bztest::Hex;
using swftest::Written;

namespace
{
// A movie document whose body is written by the test.
class CFakeMovie : public ISwfMovieSource
{
public:
    bool IsReadyForDisplay() const override { return true; }
    int GetSwfVersion() const override { return m_nVersion; }
    bool IsRotateShrinkFixOn() const override { return m_bPropertyFix; }
    bool GetTraceSetting() const override { return false; }
    int GetFrameCount(CBrivoObj*) const override { return m_nFrames; }
    void PrepareForSwf(bool) override { ++m_nPrepared; }
    bool WriteMovieBody(CSwf& swf, bool, CBrivoObj*, CBrivoObj*, int, int) override { return m_body(swf); }
    bool WantsGlobalMouseSupport() const override { return true; }
    bool WantsGlobalMathSupport() const override { return false; }
    void BumpContainerRevision() override { ++m_nBumped; }
    double GetStageWidth() const override { return 200; }
    double GetStageHeight() const override { return 150; }
    double GetFrameRate() const override { return 12; }
    QString GetSceneName(int) const override { return QStringLiteral("Main"); }

    int m_nVersion = 6;
    int m_nFrames = 0;
    bool m_bPropertyFix = false;
    int m_nPrepared = 0;
    int m_nBumped = 0;
    std::function<bool(CSwf&)> m_body = [](CSwf&) { return true; };
};

// A definition tag whose body after the id is given bytes.
class CTestCharacter : public CCharacter
{
public:
    CTestCharacter(uint16_t nCode, Bytes body)
        : CCharacter(nCode)
        , m_body(std::move(body))
    {
    }
    void WriteToSwf(CSwf& swf) override
    {
        swf.BeginTag(m_nCode);
        swf.WriteU16(m_nCharacterId);
        swf.WriteBytes(m_body.data(), m_body.size());
        swf.EndTag();
    }
    Bytes m_body;
};

void WriteBodyHeader(CSwf& swf, int nFrames)
{
    swf.WriteRect(0, 0, 4000, 3000);
    swf.WriteU16(12 << 8);
    swf.WriteU16(uint32_t(nFrames));
    swf.MarkBodyStart();
}

Bytes MovieBytes(const CSwf& swf)
{
    const QByteArray movie = swf.GetMovieBytes();
    return Bytes(movie.begin(), movie.end());
}

// A body of nFrames frames for which the writer selects the given frames in turn, each keeping a
// SetBackgroundColor definition of its colour (none for colour 0: the frame is selected and left empty).
std::function<bool(CSwf&)> FramesWithKeptDefinitions(int nFrames, std::vector<std::pair<int, uint32_t>> aKept)
{
    return [nFrames, aKept](CSwf& swf)
    {
        WriteBodyHeader(swf, nFrames);
        swf.SelectSegment(CSwf::kTimelineSegment);
        swf.MarkFrameStart();
        for (const auto& [nFrame, nColor] : aKept)
        {
            swf.SelectSegment(CSwf::kFrameSegment, nFrame);
            if (nColor != 0)
            {
                swf.BeginTag(9);
                swf.WriteRGB(nColor, false);
                swf.EndTag();
            }
            swf.SelectSegment(CSwf::kTimelineSegment);
        }
        for (int i = 0; i < nFrames; ++i)
        {
            swf.ShowFrame();
        }
        swf.WriteEndTag();
        swf.SelectSegment(0);
        return true;
    };
}

// The body's header fields: the RECT of 200 x 150 pixels, 12 frames per second, one frame.
const char* kHeaderTail = "68 00 1F 40 00 05 DC 00  00 0C 01 00";

TEST(CSwfGeneration, MergesTimelineAndFrameBuffersAndPatchesTheLength)
{
    CFakeMovie doc;
    doc.m_nFrames = 2;
    // A definition kept for frame 1 goes in front of that frame.
    doc.m_body = FramesWithKeptDefinitions(2, {{1, 0x00FF0000}});
    SSwfOptions options;
    options.pDocument = &doc;
    CSwf swf(options);
    ASSERT_TRUE(swf.GetResult());
    EXPECT_EQ(1, doc.m_nPrepared);
    const Bytes expected = Hex(std::string("46 57 53 06 1F 00 00 00 ")
                                   .append(kHeaderTail)
                                   .append(" 40 00  43 02 FF 00 00  40 00  00 00")
                                   .c_str());
    // The frame count in the body is 2.
    Bytes want = expected;
    want[8 + 8 + 2] = 2;
    EXPECT_TRUE(BytesEqual(want, MovieBytes(swf)));
    EXPECT_EQ(31u, swf.GetTotalLength());
    EXPECT_EQ(31u, swf.GetFileSize());
    // Sections: body start, preload before the movie (empty), the joined timeline, the end.
    EXPECT_EQ((std::vector<uint32_t>{20, 20, 20, 31}), swf.GetSections());
}

TEST(CSwfGeneration, EmptyMovieIsHeaderAndBody)
{
    CFakeMovie doc;
    doc.m_body = [](CSwf& swf)
    {
        WriteBodyHeader(swf, 1);
        swf.WriteEndTag();
        return true;
    };
    SSwfOptions options;
    options.pDocument = &doc;
    CSwf swf(options);
    const Bytes bytes = MovieBytes(swf);
    ASSERT_EQ(22u, bytes.size());
    EXPECT_TRUE(BytesEqual(Hex("46 57 53 06 16 00 00 00"), Bytes(bytes.begin(), bytes.begin() + 8)));
}

TEST(CSwfGeneration, CompressedFileAndReportedSize)
{
    auto body = [](CSwf& swf)
    {
        WriteBodyHeader(swf, 1);
        for (int i = 0; i < 200; ++i)
        {
            swf.BeginTag(1);
            swf.EndTag();
        }
        swf.WriteEndTag();
        return true;
    };
    struct SCase
    {
        const char* name;
        int nVersion;
        bool bCompress;
        bool bExpectSmaller;
    };
    const SCase cases[] = {{"SWF 6 compressed", 6, true, true},
                           {"SWF 5 cannot be compressed", 5, true, false},
                           {"SWF 6 uncompressed", 6, false, false}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CFakeMovie doc;
        doc.m_nVersion = c.nVersion;
        doc.m_body = body;
        SSwfOptions options;
        options.pDocument = &doc;
        options.bCompress = c.bCompress;
        CSwf swf(options);
        ASSERT_TRUE(swf.GetResult());
        EXPECT_EQ(422u, swf.GetTotalLength());
        const QByteArray file = swf.GetFileBytes(c.bCompress);
        EXPECT_EQ(swf.GetFileSize(), uint32_t(file.size()));
        EXPECT_EQ(c.bExpectSmaller, swf.GetFileSize() < swf.GetTotalLength());
        if (!c.bExpectSmaller)
        {
            EXPECT_TRUE(file.startsWith("FWS"));
            continue;
        }
        // "CWS", the version, the uncompressed length, then the zlib stream of the rest.
        ASSERT_TRUE(file.startsWith("CWS\x06"));
        EXPECT_EQ(swf.GetTotalLength(), uint32_t(uint8_t(file[4]) | uint8_t(file[5]) << 8));
        std::vector<uint8_t> inflated(swf.GetTotalLength() - 8);
        uLongf nInflated = uLongf(inflated.size());
        ASSERT_EQ(Z_OK,
                  uncompress(inflated.data(), &nInflated,
                             reinterpret_cast<const Bytef*>(file.constData()) + 8, uLong(file.size() - 8)));
        const Bytes movie = MovieBytes(swf);
        EXPECT_TRUE(BytesEqual(Bytes(movie.begin() + 8, movie.end()),
                               Bytes(inflated.begin(), inflated.begin() + nInflated)));
    }
}

// A movie of several hundred KiB, compressed in pieces: the size reported is the size of the file
// handed out and saved, the file inflates to the movie, and a write into the finished movie is not
// lost to the file made for the size.
TEST(CSwfGeneration, LargeCompressedFileMatchesReportedSize)
{
    CFakeMovie doc;
    doc.m_body = [](CSwf& swf)
    {
        WriteBodyHeader(swf, 1);
        uint32_t nSeed = 7;
        for (int i = 0; i < 3000; ++i)
        {
            swf.BeginTag(1000 + i % 7);
            for (int k = 0; k < 100; ++k)
            {
                nSeed = nSeed * 1103515245u + 12345u;
                swf.WriteU8(k % 3 == 0 ? uint8_t(nSeed >> 16) : uint8_t(i + k));
            }
            swf.EndTag();
        }
        swf.WriteEndTag();
        return true;
    };
    SSwfOptions options;
    options.pDocument = &doc;
    options.bCompress = true;
    CSwf swf(options);
    ASSERT_TRUE(swf.GetResult());
    ASSERT_GT(swf.GetTotalLength(), 300000u);
    auto expectFileHoldsMovie = [&swf](const QByteArray& file)
    {
        ASSERT_TRUE(file.startsWith("CWS\x06"));
        const Bytes movie = MovieBytes(swf);
        Bytes inflated(movie.size());
        uLongf nInflated = uLongf(inflated.size());
        ASSERT_EQ(Z_OK,
                  uncompress(inflated.data(), &nInflated,
                             reinterpret_cast<const Bytef*>(file.constData()) + 8, uLong(file.size() - 8)));
        inflated.resize(nInflated);
        EXPECT_TRUE(BytesEqual(Bytes(movie.begin() + 8, movie.end()), inflated));
    };
    const QByteArray file = swf.GetFileBytes(true);
    EXPECT_EQ(swf.GetFileSize(), uint32_t(file.size()));
    expectFileHoldsMovie(file);
    EXPECT_EQ(file, swf.GetFileBytes(true));

    QTemporaryDir dir;
    const QString strPath = dir.filePath(QStringLiteral("large.swf"));
    ASSERT_TRUE(swf.SaveToFile(strPath, true));
    QFile saved(strPath);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(file, saved.readAll());

    swf.WriteU8(0x42);
    expectFileHoldsMovie(swf.GetFileBytes(true));
}

TEST(CSwfGeneration, FailuresAnswerFalse)
{
    bztest::CRecordingMessageService messages;
    CFakeMovie refused;
    refused.m_body = [](CSwf&) { return false; };
    SSwfOptions options;
    options.pDocument = &refused;
    EXPECT_FALSE(CSwf(options).GetResult());
    EXPECT_EQ(1, refused.m_nBumped);

    CFakeMovie throwing;
    throwing.m_body = [](CSwf&) -> bool { throw std::runtime_error("broken"); };
    options.pDocument = &throwing;
    EXPECT_FALSE(CSwf(options).GetResult());
    ASSERT_EQ(1u, messages.m_aMessages.size());
    EXPECT_EQ(QStringLiteral("Error"), messages.m_aMessages[0]);

    CFakeMovie overflowing;
    overflowing.m_body = [](CSwf& swf)
    {
        swf.SetActionOverflow();
        return true;
    };
    options.pDocument = &overflowing;
    EXPECT_FALSE(CSwf(options).GetResult());
}

TEST(CSwfGeneration, DocumentOptionsReachTheWriter)
{
    CFakeMovie doc;
    doc.m_nVersion = 4;
    doc.m_bPropertyFix = true;
    SSwfOptions options;
    options.pDocument = &doc;
    CSwf swf4(options);
    EXPECT_EQ(4, swf4.GetVersion());
    EXPECT_TRUE(swf4.IsPropertyFixOn());
    EXPECT_TRUE(swf4.NeedsGlobalMouseSupport());
    EXPECT_FALSE(swf4.NeedsGlobalMathSupport());
    EXPECT_TRUE(swf4.IsTraceAllowed()); // no output file: a test generation
    doc.m_nVersion = 6;
    options.strOutputPath = QStringLiteral("/tmp/out.swf");
    CSwf swf6(options);
    EXPECT_FALSE(swf6.NeedsGlobalMouseSupport());
    EXPECT_FALSE(swf6.IsTraceAllowed());
}

// ---- Identical definitions ----

TEST(CSwfDefinitions, IdenticalShapeIsRemovedAndItsIdGivenBack)
{
    CSwf swf;
    CTestCharacter a(2, Hex("11 22 33"));
    CTestCharacter b(2, Hex("11 22 33"));
    CTestCharacter c(2, Hex("11 22 34"));
    EXPECT_EQ(1, swf.WriteCharacterTag(&a, 0xFFFF, nullptr));
    EXPECT_EQ(1, swf.WriteCharacterTag(&b, 0xFFFF, nullptr));
    EXPECT_EQ(1, b.GetCharacterId());
    EXPECT_EQ(2, swf.WriteCharacterTag(&c, 0xFFFF, nullptr));
    EXPECT_TRUE(BytesEqual(Hex("85 00 01 00 11 22 33  85 00 02 00 11 22 34"), Written(swf)));
    EXPECT_EQ(14u, swf.GetKindSize(CSwf::KIND_SHAPE));
    // A requested id is kept as it is: no search.
    CTestCharacter d(2, Hex("11 22 33"));
    EXPECT_EQ(40, swf.WriteCharacterTag(&d, 40, nullptr));
}

TEST(CSwfDefinitions, FontsMatchByGlyphDataAndWithoutGlyphsByName)
{
    // DefineFont2: id, flags, language, name length, name, glyph count, glyph data.
    struct SCase
    {
        const char* name;
        const char* first;
        const char* second;
        bool bSame;
    };
    const SCase cases[] = {
        {"different names, same glyphs", "00 01 02 41 42  01 00 AA BB", "00 01 03 41 42 43  01 00 AA BB",
         true},
        {"different glyph data", "00 01 02 41 42  01 00 AA BB", "00 01 02 41 42  01 00 AA BC", false},
        {"different flags", "00 01 02 41 42  01 00 AA BB", "80 01 02 41 42  01 00 AA BB", false},
        {"no glyphs, same names", "00 01 02 41 42  00 00", "00 01 02 41 42  00 00", true},
        {"no glyphs, different names", "00 01 02 41 42  00 00", "00 01 02 41 43  00 00", false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CSwf swf;
        CTestCharacter a(48, Hex(c.first));
        CTestCharacter b(48, Hex(c.second));
        swf.WriteCharacterTag(&a, 0xFFFF, nullptr);
        EXPECT_EQ(c.bSame ? 1 : 2, swf.WriteCharacterTag(&b, 0xFFFF, nullptr));
    }
}

void WriteSprite(CSwf& swf, uint16_t nId, uint8_t nBody)
{
    swf.BeginDefinitionStaging();
    swf.BeginSprite(nId, 1);
    swf.BeginTag(26);
    swf.WriteU8(nBody);
    swf.EndTag();
    swf.EndSprite(true);
    swf.EndDefinitionStaging();
}

TEST(CSwfDefinitions, IdenticalSpritesAndButtonsAreReused)
{
    CSwf swf;
    swf.SelectSegment(CSwf::kTimelineSegment);
    const uint16_t n1 = swf.NewCharacterId();
    WriteSprite(swf, n1, 7);
    swf.SetTagStart(int32_t(swf.GetPosition() - 13));
    EXPECT_EQ(n1, swf.ReuseIdenticalSprite());
    const uint32_t nAfterFirst = swf.GetPosition();
    const uint16_t n2 = swf.NewCharacterId();
    WriteSprite(swf, n2, 7);
    swf.SetTagStart(int32_t(nAfterFirst));
    EXPECT_EQ(n1, swf.ReuseIdenticalSprite());
    EXPECT_EQ(nAfterFirst, swf.GetPosition());
    EXPECT_EQ(n1, swf.GetLastCharacterId()); // the id was given back

    // Buttons compare their DefineButtonSound tags too.
    auto writeButton = [&](uint16_t nId, uint8_t nSound)
    {
        const uint32_t nStart = swf.BeginTag(34);
        swf.WriteU16(nId);
        swf.WriteU8(0x55);
        swf.EndTag();
        swf.BeginTag(17);
        swf.WriteU16(nId);
        swf.WriteU8(nSound);
        swf.EndTag();
        swf.SetTagStart(int32_t(nStart));
        return swf.ReuseIdenticalButton();
    };
    const uint16_t b1 = swf.NewCharacterId();
    EXPECT_EQ(b1, writeButton(b1, 1));
    const uint16_t b2 = swf.NewCharacterId();
    EXPECT_EQ(b1, writeButton(b2, 1));
    const uint16_t b3 = swf.NewCharacterId();
    EXPECT_EQ(b3, writeButton(b3, 2));
}

TEST(CSwfDefinitions, JpegTablesAreWrittenOnce)
{
    struct CTables : CTag
    {
        CTables()
            : CTag(8)
        {
        }
        void WriteToSwf(CSwf& swf) override
        {
            swf.BeginTag(8);
            swf.EndTag();
        }
    };
    CSwf swf;
    CTables tables;
    swf.WriteCharacterTag(&tables, 0xFFFF, nullptr);
    swf.WriteCharacterTag(&tables, 0xFFFF, nullptr);
    EXPECT_TRUE(BytesEqual(Hex("00 02"), Written(swf)));
}

// ---- Staged sprite definitions ----

TEST(CSwfSprites, NestedSpriteEndsUpInFrontOfTheOuterOne)
{
    CSwf swf;
    swf.SelectSegment(CSwf::kTimelineSegment);
    swf.BeginDefinitionStaging();
    swf.BeginSprite(1, 1);
    swf.WriteBytes("\xAA", 1); // part of the outer body before the inner definition
    WriteSprite(swf, 2, 0x22);
    swf.WriteBytes("\xBB", 1);
    swf.EndSprite(true);
    swf.EndDefinitionStaging();
    EXPECT_EQ(CSwf::kTimelineSegment, swf.GetCurrentSegment());
    // Inner: DefineSprite 2 (id, 1 frame, PlaceObject2 22, ShowFrame, End); then the outer with its
    // two bytes, ShowFrame and End.
    EXPECT_TRUE(BytesEqual(Hex("CB 09 02 00 01 00 81 06 22 40 00 00 00"
                               "CA 09 01 00 01 00 AA BB 40 00 00 00"),
                           Written(swf)));
}

TEST(CSwfGeneration, FrameBuffersGoInFrontOfTheirFramesWhicheverFramesAreSelected)
{
    // Frames 0 and 2 keep a definition each, frame 1 is selected and left empty, frame 3 is never
    // selected: only the two definitions are merged, each in front of its own frame.
    CFakeMovie doc;
    doc.m_nFrames = 4;
    doc.m_body = FramesWithKeptDefinitions(4, {{2, 0x00220000}, {1, 0}, {0, 0x00110000}});
    SSwfOptions options;
    options.pDocument = &doc;
    CSwf swf(options);
    ASSERT_TRUE(swf.GetResult());
    Bytes want = Hex(std::string("46 57 53 06 28 00 00 00 ")
                         .append(kHeaderTail)
                         .append(" 43 02 11 00 00  40 00  40 00  43 02 22 00 00  40 00  40 00  00 00")
                         .c_str());
    want[8 + 8 + 2] = 4;
    EXPECT_TRUE(BytesEqual(want, MovieBytes(swf)));
}

TEST(CSwfSprites, PreviewModeWritesInPlace)
{
    const int aHost[4] = {};
    CSwf swf(nullptr, nullptr, nullptr, aHost, false);
    EXPECT_EQ(1, swf.GetMode());
    EXPECT_EQ(0, swf.GetFrameBufferCount());
    const uint32_t nStart = swf.GetPosition();
    swf.BeginDefinitionStaging();
    swf.BeginSprite(1, 1);
    swf.WriteBytes("\xAA", 1);
    WriteSprite(swf, 2, 0x22);
    swf.EndSprite(false);
    swf.EndDefinitionStaging();
    EXPECT_EQ(0, swf.GetCurrentSegment());
    EXPECT_TRUE(BytesEqual(Hex("CB 09 02 00 01 00 81 06 22 40 00 00 00  C7 09 01 00 01 00 AA 00 00"),
                           swftest::WrittenFrom(swf, nStart)));
}

TEST(CSwfSegments, FrameSegmentKeepsItsKeyAndKindsChooseSegments)
{
    CFakeMovie doc;
    doc.m_nFrames = 3;
    doc.m_body = [](CSwf& swf)
    {
        swf.SelectSegment(CSwf::kFrameSegment, 1);
        swf.SelectSegment(CSwf::kFrameSegment, 2); // already current: the key stays
        EXPECT_EQ(1, swf.GetCurrentFrameKey());
        swf.SelectSegment(CSwf::kTimelineSegment);
        EXPECT_EQ(0, swf.SelectSegmentForKind(1, 0)); // preload: segment 2 with the frames at merge
        EXPECT_EQ(CSwf::kPreloadSegment, swf.GetCurrentSegment());
        swf.SelectSegment(1);
        swf.SelectSegmentForKind(1, 0);
        EXPECT_EQ(0, swf.GetCurrentSegment());
        swf.SelectSegment(CSwf::kStagedSpriteSegment);
        swf.SelectSegmentForKind(0, 0);
        EXPECT_EQ(CSwf::kStagedDefinitionSegment, swf.GetCurrentSegment());
        EXPECT_EQ(2, swf.SelectSegmentForKind(5, 2));
        EXPECT_EQ(CSwf::kFrameSegment, swf.GetCurrentSegment());
        // A frame key outside the frames writes into a stand-in buffer, never out of bounds.
        swf.SelectSegment(0);
        swf.SelectSegment(CSwf::kFrameSegment, 99);
        swf.WriteU32(1);
        swf.SelectSegment(0);
        return true;
    };
    SSwfOptions options;
    options.pDocument = &doc;
    CSwf swf(options);
    EXPECT_TRUE(swf.GetResult());
}

// ---- Deferred frame code and sprite init code ----

TEST(CSwfFrameCode, DeferredPiecesBecomeOneDoActionWithOnePool)
{
    CSwf swf;
    swf.SetVersion(6);
    for (const char* text : {"a", "b"})
    {
        swf.BeginDeferredSegment();
        swf.PushString(QString::fromLatin1(text));
        swf.EmitPop();
        swf.RestoreSegment();
    }
    swf.ShowFrame();
    // DoAction: ConstantPool a, b in front of both pieces; then ShowFrame.
    EXPECT_TRUE(BytesEqual(Hex("16 03  88 06 00 02 00 61 00 62 00  96 02 00 08 00 17  96 02 00 08 01 17  00"
                               "  40 00"),
                           Written(swf)));
    EXPECT_EQ(1, swf.GetFrameCounter());
}

TEST(CSwfFrameCode, InitCodeComesFirstAndDuplicatesAreRemovedPerSprite)
{
    CSwf swf;
    swf.SetVersion(6);
    auto initCode = [&](uint16_t nSprite)
    {
        swf.BeginSpriteInitSegment(nSprite);
        swf.EmitStop();
        swf.EndSpriteInitSegment(nSprite);
    };
    swf.BeginDeferredSegment();
    swf.EmitPlay();
    swf.RestoreSegment();
    initCode(3);
    swf.EmitDoInitActionFor(3);
    initCode(3); // the same code for the same sprite again: removed
    swf.EmitDoInitActionFor(3);
    initCode(4); // for another sprite: kept
    swf.ShowFrame();
    EXPECT_TRUE(BytesEqual(Hex("C4 0E 03 00 07 00  C4 0E 04 00 07 00  02 03 06 00  40 00"), Written(swf)));
}
} // namespace
