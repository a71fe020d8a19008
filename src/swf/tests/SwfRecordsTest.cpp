#include "foundation/Exceptions.h"
#include "foundation/tests/FoundationTest.h"
#include "swf/model/ColorTransform.h"
#include "swf/model/Matrix.h"
#include "swf/model/RGBA.h"
#include "swf/model/Tag.h"
#include "swf/reader/SwfArchive.h"
#include "swf/tests/SwfTestUtil.h"

using namespace bztest;

namespace
{
// Bits most significant first, as SWF records pack them; the last byte is zero-padded.
class CBits
{
public:
    CBits& Put(int64_t nValue, int nBits)
    {
        for (int i = nBits - 1; i >= 0; --i)
        {
            if (m_nBits % 8 == 0)
            {
                m_aBytes.push_back(0);
            }
            if ((nValue >> i) & 1)
            {
                m_aBytes.back() |= uint8_t(0x80 >> (m_nBits % 8));
            }
            ++m_nBits;
        }
        return *this;
    }
    Bytes Get() const { return m_aBytes; }
    int Count() const { return m_nBits; }

private:
    Bytes m_aBytes;
    int m_nBits = 0;
};

Bytes WriteMatrix(CMatrix& m, uint32_t* pBits = nullptr)
{
    CSwf swf;
    m.WriteToSwf(swf);
    if (pBits)
    {
        *pBits = swf.GetPosition(false);
    }
    return swftest::Written(swf);
}

void ExpectSameMatrix(const CMatrix& a, const CMatrix& b)
{
    EXPECT_EQ(a.m_dScaleX, b.m_dScaleX);
    EXPECT_EQ(a.m_dScaleY, b.m_dScaleY);
    EXPECT_EQ(a.m_dRotateSkew0, b.m_dRotateSkew0);
    EXPECT_EQ(a.m_dRotateSkew1, b.m_dRotateSkew1);
    EXPECT_EQ(a.m_nTranslateX, b.m_nTranslateX);
    EXPECT_EQ(a.m_nTranslateY, b.m_nTranslateY);
}
} // namespace

// ---- CMatrix ----

TEST(CMatrix, WritesTheMatrixRecord)
{
    struct
    {
        const char* name;
        CMatrix m;
        CBits expected;
    } cases[] = {
        {"identity: seven bits", CMatrix(), CBits().Put(0, 1).Put(0, 1).Put(0, 5)},
        {"scale within half a step of 1", CMatrix(1.0000001, 1.0, 0, 0, 0, 0), CBits().Put(0, 2).Put(0, 5)},
        {"scale 2 needs 19 bits", CMatrix(2.0, 1.0, 0, 0, 0, 0),
         CBits().Put(1, 1).Put(19, 5).Put(131072, 19).Put(65536, 19).Put(0, 1).Put(0, 5)},
        {"translation -1 needs one bit", CMatrix(1, 1, 0, 0, -1, 0),
         CBits().Put(0, 2).Put(1, 5).Put(1, 1).Put(0, 1)},
        {"rotation and translation", CMatrix(1, 1, 0.5, -0.5, 100, -3),
         CBits()
             .Put(0, 1)
             .Put(1, 1)
             .Put(17, 5)
             .Put(32768, 17)
             .Put(-32768, 17)
             .Put(8, 5)
             .Put(100, 8)
             .Put(-3, 8)},
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        uint32_t nBits = 0;
        EXPECT_TRUE(BytesEqual(c.expected.Get(), WriteMatrix(c.m, &nBits)));
        EXPECT_EQ(uint32_t(c.expected.Count()), nBits);
    }
}

TEST(CMatrix, StartsByteAlignedAndReadsBack)
{
    CSwf swf;
    swf.WriteBits(1, 3, false);
    CMatrix m(1.5, -2.25, 0.125, 0, 1234, -5678);
    m.WriteToSwf(swf);
    const Bytes bytes = swftest::Written(swf);
    EXPECT_EQ(0x20, bytes[0]);
    CSwfArchive ar(bytes.data() + 1, bytes.size() - 1);
    CMatrix read;
    ASSERT_TRUE(read.ReadFromSwf(ar));
    ExpectSameMatrix(m, read);
    CSwfArchive shortInput(bytes.data() + 1, 2);
    EXPECT_FALSE(read.ReadFromSwf(shortInput));
}

TEST(CMatrix, EqualityByFixedPointValues)
{
    const CMatrix a(1.0, 2.0, 0.0, 0.0, 5, 6);
    const CMatrix close(1.0 + 0.4 / 65536, 2.0, 0.0, 0.0, 5, 6);
    const CMatrix far(1.0 + 0.6 / 65536, 2.0, 0.0, 0.0, 5, 6);
    EXPECT_TRUE(a.IsEqual(&close));
    EXPECT_FALSE(a.IsEqual(&far));
    EXPECT_TRUE(a.IsDifferent(&far));
    const CMatrix moved(1.0, 2.0, 0.0, 0.0, 5, 7);
    EXPECT_FALSE(a.IsEqual(&moved));
    const CRGBA colour;
    EXPECT_FALSE(a.IsEqual(&colour));
    CMatrix copy;
    copy.CopyFrom(&colour); // another kind: nothing happens
    const CMatrix identity;
    EXPECT_TRUE(copy.IsEqual(&identity));
    std::unique_ptr<CChild> pClone(a.Clone(nullptr));
    EXPECT_TRUE(a.IsEqual(pClone.get()));
}

TEST(CMatrix, RecordRoundTrip)
{
    CMatrix m(1.5, -2.0, 0.25, 0.0, -20, 40);
    const Bytes bytes = StoreRecord(m);
    EXPECT_TRUE(BytesEqual(Join({Hex("02 01"), DoubleBytes(1.5), DoubleBytes(-2.0), DoubleBytes(0.25),
                                 DoubleBytes(0), Hex("ECFFFFFF 28000000")}),
                           bytes));
    CMatrix loaded;
    LoadRecord(bytes, loaded);
    ExpectSameMatrix(m, loaded);
    EXPECT_TRUE(BytesEqual(bytes, StoreRecord(loaded)));
    EXPECT_THROW(LoadRecord(Hex("02 02"), loaded), CUserException);
    // A version-1 base record also carried the parent link (here null), which is dropped.
    CMatrix old;
    LoadRecord(Join({Hex("01 0000 01"), DoubleBytes(1), DoubleBytes(1), DoubleBytes(0), DoubleBytes(0),
                     Hex("00000000 00000000")}),
               old);
    ExpectSameMatrix(CMatrix(), old);
}

// ---- CRGBA ----

TEST(CRGBA, WritesRgbOrRgbaByTheEnclosingTag)
{
    const struct
    {
        uint16_t nCode;
        const char* expected;
    } cases[] = {{2, "102030"},    {22, "102030"},   {32, "10203040"},
                 {33, "10203040"}, {37, "10203040"}, {83, "10203040"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nCode);
        CTag tag(c.nCode);
        CChild middle(&tag);
        CRGBA colour(0x10, 0x20, 0x30, 0x40, &middle);
        CSwf swf;
        colour.WriteToSwf(swf);
        EXPECT_TRUE(BytesEqual(Hex(c.expected), swftest::Written(swf)));
    }
    CRGBA orphan(1, 2, 3, 4);
    CSwf swf;
    orphan.WriteToSwf(swf);
    EXPECT_TRUE(swftest::Written(swf).empty());
}

TEST(CRGBA, ReadsThroughTheColourAndItsCache)
{
    const Bytes bytes = Hex("FF0000 80");
    CTag shape(2);
    CRGBA rgb(0, 0, 0, 0, &shape);
    CSwfArchive ar(bytes.data(), bytes.size());
    ASSERT_TRUE(rgb.ReadFromSwf(ar));
    EXPECT_EQ(0xFFFF0000u, rgb.m_color.GetArgb());
    EXPECT_EQ(1.0, rgb.m_color.m_dValue);

    CTag shape3(32);
    CRGBA rgba(0, 0, 0, 0, &shape3);
    CSwfArchive ar2(bytes.data(), bytes.size());
    ASSERT_TRUE(rgba.ReadFromSwf(ar2));
    EXPECT_EQ(0x80FF0000u, rgba.m_color.GetArgb());

    CRGBA partial(1, 2, 3, 4, &shape3);
    CSwfArchive shortInput(bytes.data(), 2);
    EXPECT_FALSE(partial.ReadFromSwf(shortInput));
    EXPECT_EQ(0xFF, partial.m_color.m_nRed); // the bytes read so far are kept
    CRGBA orphan;
    CSwfArchive ar3(bytes.data(), bytes.size());
    EXPECT_FALSE(orphan.ReadFromSwf(ar3));
    EXPECT_EQ(0u, ar3.GetPosition());
}

TEST(CRGBA, RecordRoundTripAndOlderVersions)
{
    CRGBA colour(10, 20, 30, 40);
    const Bytes bytes = StoreRecord(colour);
    EXPECT_TRUE(
        BytesEqual(Join({Hex("02 02 03 0A141E28"), DoubleBytes(colour.m_color.m_dHue),
                         DoubleBytes(colour.m_color.m_dSaturation), DoubleBytes(colour.m_color.m_dValue)}),
                   bytes));
    CRGBA loaded;
    LoadRecord(bytes, loaded);
    EXPECT_TRUE(loaded.IsEqual(&colour));
    EXPECT_TRUE(BytesEqual(bytes, StoreRecord(loaded)));

    CRGBA v1;
    LoadRecord(Hex("02 01 FF800040"), v1);
    EXPECT_EQ(0x40FF8000u, v1.m_color.GetArgb());
    EXPECT_NEAR(60.0 * 128 / 255, v1.m_color.m_dHue, 1e-9); // the cache follows the bytes
    CRGBA v0;
    LoadRecord(Hex("02 00 01020304"), v0);
    EXPECT_EQ(0x04010203u, v0.m_color.GetArgb());
}

// ---- CColorTransform in SWF ----

TEST(CColorTransform, WritesAndReadsCxformRecords)
{
    const struct
    {
        const char* name;
        CColorTransform t;
        CBits expected;
    } cases[] = {
        {"identity", CColorTransform(), CBits().Put(0, 2).Put(0, 4)},
        {"add terms only", CColorTransform(256, 256, 256, 256, -1, 2, 3, 0),
         CBits().Put(1, 1).Put(0, 1).Put(10, 4).Put(2, 10).Put(3, 10).Put(0, 10).Put(-1, 10)},
        {"multiply terms only", CColorTransform(128, 0, 256, 256, 0, 0, 0, 0),
         CBits().Put(0, 1).Put(1, 1).Put(10, 4).Put(0, 10).Put(256, 10).Put(256, 10).Put(128, 10)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CSwf swf;
        c.t.WriteToSwf(swf);
        const Bytes bytes = swftest::Written(swf);
        EXPECT_TRUE(BytesEqual(c.expected.Get(), bytes));
        CSwfArchive ar(bytes.data(), bytes.size());
        CColorTransform read(1, 1, 1, 1, 1, 1, 1, 1);
        ASSERT_TRUE(read.ReadFromSwf(ar, true));
        EXPECT_TRUE(read == c.t);
    }
    // CXFORM has no alpha terms; they stay the identity's.
    const Bytes cxform = CBits()
                             .Put(1, 1)
                             .Put(1, 1)
                             .Put(10, 4)
                             .Put(128, 10)
                             .Put(256, 10)
                             .Put(0, 10)
                             .Put(5, 10)
                             .Put(6, 10)
                             .Put(-7, 10)
                             .Get();
    CSwfArchive ar(cxform.data(), cxform.size());
    CColorTransform t;
    ASSERT_TRUE(t.ReadFromSwf(ar, false));
    EXPECT_TRUE(t == CColorTransform(256, 128, 256, 0, 0, 5, 6, -7));
    CSwfArchive shortInput(cxform.data(), 2);
    EXPECT_FALSE(t.ReadFromSwf(shortInput, false));
}
