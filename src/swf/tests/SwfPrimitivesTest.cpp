#include <climits>

#include "SwfTestUtil.h"
#include "TestSupport.h"
#include "swf/writer/Swf.h"

using bztest::BytesEqual;
using bztest::Hex;
using swftest::Written;

namespace
{
struct SBitField
{
    int64_t nValue;
    int nBits;
    bool bSigned;
};

TEST(CSwfBits, WritesFieldsMostSignificantFirstAndClamps)
{
    struct SCase
    {
        const char* name;
        std::vector<SBitField> fields;
        const char* expected;
    };
    const SCase cases[] = {
        {"signed 5 in 3 bits clamps to 3", {{5, 3, true}}, "60"},
        {"signed -5 in 3 bits clamps to -4", {{-5, 3, true}}, "80"},
        {"unsigned -1 in 4 bits is 1111", {{-1, 4, false}}, "F0"},
        {"unsigned 20 in 4 bits clamps to 15", {{20, 4, false}}, "F0"},
        {"unsigned -9 in 4 bits clamps to -8", {{-9, 4, false}}, "80"},
        {"zero-bit field writes nothing", {{1, 0, false}}, ""},
        {"field across a byte boundary", {{5, 3, false}, {0x3FF, 10, false}}, "BF F8"},
        {"nine bits then seven", {{0x1FF, 9, false}, {0, 7, false}}, "FF 80"},
        {"full byte stays current", {{0xAB, 8, false}, {1, 1, false}}, "AB 80"},
        {"32-bit unsigned", {{0xDEADBEEF, 32, false}}, "DE AD BE EF"},
        {"32-bit signed minimum", {{INT_MIN, 32, true}}, "80 00 00 00"},
        {"signed -1 in 1 bit", {{-1, 1, true}}, "80"},
        {"after 3 pending bits, a 32-bit field", {{0, 3, false}, {0xFFFFFFFF, 32, false}}, "1F FF FF FF E0"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CSwf swf;
        for (const SBitField& f : c.fields)
        {
            swf.WriteBits(f.nValue, f.nBits, f.bSigned);
        }
        EXPECT_TRUE(BytesEqual(Hex(c.expected), Written(swf)));
    }
}

TEST(CSwfBits, ZeroBitFieldDoesNotMove)
{
    CSwf swf;
    swf.WriteBits(1, 3, false);
    const uint32_t nBefore = swf.GetPosition(false);
    swf.WriteBits(7, 0, false);
    EXPECT_EQ(nBefore, swf.GetPosition(false));
    EXPECT_EQ(3u, nBefore);
}

TEST(CSwfBits, ByteWritersCompleteThePartialByte)
{
    CSwf swf;
    swf.WriteBits(1, 1, false);
    swf.WriteU8(0x55);
    swf.WriteBits(3, 2, false);
    swf.WriteU16(0x1234);
    swf.WriteBits(1, 1, false);
    swf.WriteU32(0xA1B2C3D4);
    EXPECT_TRUE(BytesEqual(Hex("80 55 C0 34 12 80 D4 C3 B2 A1"), Written(swf)));
}

TEST(CSwfBits, SignedBitCounts)
{
    const std::pair<int32_t, int> cases[] = {{0, 0},        {-1, 1},       {1, 2},      {-2, 2},
                                             {-65536, 17},  {65535, 17},   {65536, 18}, {-65537, 18},
                                             {INT_MAX, 32}, {INT_MIN, 32}, {100, 8},    {-20, 6}};
    for (auto [nValue, nBits] : cases)
    {
        SCOPED_TRACE(nValue);
        EXPECT_EQ(nBits, GetSignedBitCount(nValue));
    }
    EXPECT_EQ(0, GetUnsignedBitCount(0));
    EXPECT_EQ(1, GetUnsignedBitCount(1));
    EXPECT_EQ(32, GetUnsignedBitCount(0x80000000u));
}

// ---- Records ----

TEST(CSwfRecords, WritesRectMatrixAndColourTransformLayouts)
{
    struct SCase
    {
        const char* name;
        void (*write)(CSwf&);
        const char* expected;
    };
    const SCase cases[] = {
        {"RECT 550 x 400 pixels", [](CSwf& s) { s.WriteRect(0, 0, 11000, 8000); },
         "78 00 05 5F 00 00 0F A0 00"},
        {"RECT with negative values (Xmin, Xmax, Ymin, Ymax)",
         [](CSwf& s) { s.WriteRect(-1000, -5, 1000, 5); }, "5C 18 7D 1F EC 02 80"},
        {"RECT of zeros is a 5-bit size of 0", [](CSwf& s) { s.WriteRect(0, 0, 0, 0); }, "00"},
        {"RECT of 31-bit fields (129 bits), the extremes clamped",
         [](CSwf& s) { s.WriteRect(INT_MIN, -1, INT_MAX, 1); },
         "FC 00 00 00 07 FF FF FF FF FF FF FF C0 00 00 00 80"},
        {"identity MATRIX is 7 bits", [](CSwf& s) { s.WriteMatrixRecord(nullptr); }, "00"},
        {"MATRIX scale 2, 1 with translation",
         [](CSwf& s)
         {
             SSwfMatrixRecord m;
             m.nScaleX = 131072;
             m.nTranslateX = 100;
             m.nTranslateY = -20;
             s.WriteMatrixRecord(&m);
         },
         "CD 00 00 10 00 02 19 3B 00"},
        {"MATRIX rotation only",
         [](CSwf& s)
         {
             SSwfMatrixRecord m;
             m.nRotateSkew0 = 65536;
             m.nRotateSkew1 = -65536;
             s.WriteMatrixRecord(&m);
         },
         "64 80 00 60 00 00"},
        {"MATRIX of wide fields after three pending bits",
         [](CSwf& s)
         {
             s.WriteBits(5, 3, false);
             // The scale of 2^31 - 1 is clamped into 31 bits.
             const SSwfMatrixRecord m{.nScaleX = 0x7FFFFFFF,
                                      .nRotateSkew0 = 1,
                                      .nRotateSkew1 = -1,
                                      .nScaleY = -0x40000000,
                                      .nTranslateX = -1000000,
                                      .nTranslateY = 999999};
             s.WriteMatrixRecord(&m);
         },
         "BF BF FF FF FF 80 00 00 01 13 D6 17 B8 0F 42 3F"},
        {"CXFORM without terms is 6 bits", [](CSwf& s) { s.WriteCxformWithAlpha(nullptr); }, "00"},
        {"CXFORM identity terms write no terms",
         [](CSwf& s)
         {
             const int32_t t[8] = {256, 0, 256, 0, 256, 0, 256, 0};
             s.WriteCxformWithAlpha(t);
         },
         "00"},
        {"CXFORM multiply terms only",
         [](CSwf& s)
         {
             const int32_t t[8] = {256, 0, 128, 0, 256, 0, 256, 0};
             s.WriteCxformWithAlpha(t);
         },
         "69 00 20 10 04 00"},
        {"CXFORM both kinds of terms",
         [](CSwf& s)
         {
             const int32_t t[8] = {256, 10, 256, -10, 256, 0, 128, 0};
             s.WriteCxformWithAlpha(t);
         },
         "E9 00 40 10 02 00 0A FD 80 00 00"},
        {"CXFORM add terms sized by the unwritten multiply terms",
         [](CSwf& s)
         {
             const int32_t t[8] = {256, -255, 256, 0, 256, 0, 256, 0};
             s.WriteCxformWithAlpha(t);
         },
         "AB 01 00 00 00 00"},
        {"signed pair", [](CSwf& s) { s.WriteSignedPair(3, -4); }, "1B 80"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CSwf swf;
        c.write(swf);
        EXPECT_TRUE(BytesEqual(Hex(c.expected), Written(swf)));
    }
}

TEST(CSwfRecords, WritesNumbersColoursAndStrings)
{
    struct SCase
    {
        const char* name;
        int nVersion;
        void (*write)(CSwf&);
        const char* expected;
    };
    const SCase cases[] = {
        {"float 1.0", 5, [](CSwf& s) { s.WriteFloat(1.0f); }, "00 00 80 3F"},
        {"double 1.5, high half first", 5, [](CSwf& s) { s.WriteDouble(1.5); }, "00 00 F8 3F 00 00 00 00"},
        {"double pi", 5, [](CSwf& s) { s.WriteDouble(3.141592653589793); }, "FB 21 09 40 18 2D 44 54"},
        {"RGB", 5, [](CSwf& s) { s.WriteRGB(0x80112233, false); }, "11 22 33"},
        {"RGBA", 5, [](CSwf& s) { s.WriteRGB(0x80112233, true); }, "11 22 33 80"},
        {"e-acute before SWF 6", 5, [](CSwf& s) { s.WriteString(QStringLiteral("\u00E9")); }, "E9 00"},
        {"e-acute from SWF 6", 6, [](CSwf& s) { s.WriteString(QStringLiteral("\u00E9")); }, "C3 A9 00"},
        {"euro sign before SWF 6 in code page 1252", 5,
         [](CSwf& s) { s.WriteString(QStringLiteral("\u20AC\u0100")); }, "80 3F 00"},
        {"length-prefixed", 6, [](CSwf& s) { s.WriteString(QStringLiteral("ab"), true); }, "02 61 62"},
        {"empty string", 6, [](CSwf& s) { s.WriteString(QString()); }, "00"},
        {"raw bytes", 5,
         [](CSwf& s)
         {
             const uint8_t b[3] = {1, 2, 3};
             s.WriteBytes(b, 3);
         },
         "01 02 03"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CSwf swf;
        swf.SetVersion(c.nVersion);
        c.write(swf);
        EXPECT_TRUE(BytesEqual(Hex(c.expected), Written(swf)));
    }
}

TEST(CSwfRecords, InactiveWriterWritesNothing)
{
    CSwf swf;
    swf.SetActive(false);
    swf.WriteU8(1);
    swf.WriteBits(3, 5, false);
    swf.WriteString(QStringLiteral("x"));
    swf.WriteRect(1, 2, 3, 4);
    EXPECT_EQ(0u, swf.BeginTag(12));
    EXPECT_EQ(0, swf.NewCharacterId());
    EXPECT_EQ(0u, swf.GetPosition());
    swf.SetActive(true);
    EXPECT_TRUE(Written(swf).empty());
}

// ---- Tags and positions ----

TEST(CSwfTags, ShortAndLongHeaders)
{
    struct SCase
    {
        const char* name;
        uint32_t nBody;
        bool bForce;
        uint32_t nExpectedSize;
        const char* expectedHeader;
    };
    const SCase cases[] = {
        {"62-byte body: short header", 62, false, 64, "3E 03"},
        {"63-byte body: long header", 63, false, 69, "3F 03 3F 00 00 00"},
        {"empty body forced long", 0, true, 6, "3F 03 00 00 00 00"},
        {"empty body short", 0, false, 2, "00 03"},
        {"300-byte body", 300, false, 306, "3F 03 2C 01 00 00"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CSwf swf;
        swf.WriteU8(0xEE); // the tag does not start at offset 0
        EXPECT_EQ(1u, swf.BeginTag(12));
        for (uint32_t i = 0; i < c.nBody; ++i)
        {
            swf.WriteU8(i & 0xFF);
        }
        EXPECT_EQ(c.nExpectedSize, swf.EndTag(c.bForce));
        bztest::Bytes all = Written(swf);
        ASSERT_EQ(1 + c.nExpectedSize, all.size());
        const bztest::Bytes header = Hex(c.expectedHeader);
        EXPECT_TRUE(BytesEqual(header, bztest::Bytes(all.begin() + 1, all.begin() + 1 + header.size())));
        for (uint32_t i = 0; i < c.nBody; ++i)
        {
            ASSERT_EQ(i & 0xFF, all[1 + header.size() + i]) << "body byte " << i;
        }
        EXPECT_EQ(12u, swf.GetTagCodeAt(0, 0, 1));
    }
}

TEST(CSwfTags, EndTagCompletesBitsAndReadsBackIds)
{
    CSwf swf;
    swf.BeginTag(2);
    swf.WriteU16(0x0107);
    swf.WriteBits(1, 1, false);
    EXPECT_EQ(5u, swf.EndTag());
    swf.WriteEndTag();
    EXPECT_TRUE(BytesEqual(Hex("83 00 07 01 80 00 00"), Written(swf)));
    EXPECT_EQ(0x0107u, swf.GetTagCharacterIdAt(0, 0, 0));
    EXPECT_EQ(0u, swf.GetTagCodeAt(0, 0, 5));
    // Reads beyond the capacity answer 0 instead of reading out of bounds.
    EXPECT_EQ(0u, swf.GetTagCodeAt(0, 0, 0x7FFFFFFF));
    EXPECT_EQ(0u, swf.GetTagCharacterIdAt(0, 0, 0xFFFFFFF0u));
}

TEST(CSwfTags, HeaderHasSignatureVersionAndRoomForLength)
{
    CSwf swf;
    swf.SetVersion(7);
    swf.WriteHeader();
    swf.WriteU8(0xAA);
    EXPECT_TRUE(BytesEqual(Hex("46 57 53 07 00 00 00 00 AA"), Written(swf)));
}

TEST(CSwfTags, SeekToPatchesAndSeekBackReturns)
{
    CSwf swf;
    swf.WriteU8(0x96);
    const uint32_t nField = swf.GetBytePosition();
    swf.WriteU16(0);
    swf.WriteBytes("abc", 3);
    swf.WriteBits(1, 2, false);
    const uint32_t nBits = swf.GetPosition(false);
    swf.SeekTo(nField);
    swf.WriteU16(3);
    swf.SeekBack();
    EXPECT_EQ(nBits, swf.GetPosition(false));
    swf.WriteBits(1, 2, false);
    EXPECT_TRUE(BytesEqual(Hex("96 03 00 61 62 63 50"), Written(swf)));
}

TEST(CSwfTags, TruncateDiscardsAndZeroFills)
{
    CSwf swf;
    swf.WriteBytes("abcdef", 6);
    swf.TruncateAt(2);
    EXPECT_EQ(2u, swf.GetPosition());
    // The bit writer ORs into the zero-filled byte at the position.
    swf.WriteBits(1, 1, false);
    EXPECT_TRUE(BytesEqual(Hex("61 62 80"), Written(swf)));
}

TEST(CSwfIds, HandsOutIdsFromOneAndGivesBackTheLatest)
{
    CSwf swf;
    EXPECT_EQ(1, swf.NewCharacterId());
    EXPECT_EQ(2, swf.NewCharacterId());
    swf.ReleaseCharacterId(1); // not the latest: kept
    EXPECT_EQ(3, swf.NewCharacterId());
    swf.ReleaseCharacterId(3);
    EXPECT_EQ(3, swf.NewCharacterId());
}
} // namespace
