#include "swf/reader/SwfArchive.h"

#include <algorithm>

#include "SwfTestUtil.h"
#include "TestSupport.h"

using bztest::Hex;

namespace
{
CSwfArchive ArchiveOf(const bztest::Bytes& bytes)
{
    return CSwfArchive(QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
}

TEST(CSwfArchive, ReadsBitsAcrossBytesAndSignExtends)
{
    CSwfArchive ar = ArchiveOf(Hex("BF F8 80"));
    uint32_t u = 0;
    int32_t s = 0;
    ASSERT_TRUE(ar.ReadUBits(u, 3));
    EXPECT_EQ(5u, u);
    ASSERT_TRUE(ar.ReadUBits(u, 10));
    EXPECT_EQ(0x3FFu, u);
    ASSERT_TRUE(ar.ReadSBits(s, 3)); // 000
    EXPECT_EQ(0, s);
    ASSERT_TRUE(ar.ReadSBits(s, 2)); // 10
    EXPECT_EQ(-2, s);
    ASSERT_TRUE(ar.ReadUBits(u, 0));
    EXPECT_EQ(0u, u);
    EXPECT_FALSE(ar.ReadUBits(u, 7)); // 6 bits remain
    EXPECT_FALSE(ar.ReadUBits(u, 1));
    EXPECT_EQ(3u, ar.GetPosition());
}

// Fields of every width from every bit offset, in the middle of the data and over its last bytes (where
// the reader cannot load eight bytes at once), against the bits counted out one by one; a field that
// runs past the end keeps the bits that were there at its high end.
TEST(CSwfArchive, BitFieldsMatchTheBitsOneByOne)
{
    QByteArray data;
    uint32_t nSeed = 12345;
    for (int i = 0; i < 40; ++i)
    {
        nSeed = nSeed * 1103515245u + 12345u;
        data.append(char(nSeed >> 16));
    }
    const size_t nTotalBits = size_t(data.size()) * 8;
    auto bitAt = [&data](size_t nBit) { return (uint8_t(data[qsizetype(nBit / 8)]) >> (7 - nBit % 8)) & 1u; };
    for (size_t nStart : {size_t(0), size_t(3), size_t(77), nTotalBits - 70, nTotalBits - 33, nTotalBits - 9})
    {
        for (int nWidth = 0; nWidth <= 32; ++nWidth)
        {
            SCOPED_TRACE(testing::Message() << "start " << nStart << " width " << nWidth);
            CSwfArchive ar(data);
            uint32_t u = 0;
            for (size_t nSkipped = 0; nSkipped < nStart; nSkipped += 5)
            {
                ASSERT_TRUE(ar.ReadUBits(u, int(std::min<size_t>(5, nStart - nSkipped))));
            }
            uint32_t nExpected = 0;
            for (int i = 0; i < nWidth; ++i)
            {
                const size_t nBit = nStart + size_t(i);
                nExpected = nExpected << 1 | (nBit < nTotalBits ? bitAt(nBit) : 0u);
            }
            const bool bFits = nStart + size_t(nWidth) <= nTotalBits;
            EXPECT_EQ(bFits, ar.ReadUBits(u, nWidth));
            EXPECT_EQ(nExpected, u);
            const size_t nEnd = bFits ? nStart + size_t(nWidth) : nTotalBits;
            EXPECT_EQ((nEnd + 7) / 8, ar.GetPosition());
            // The next byte read starts after the byte the field ended in.
            uint8_t b = 0;
            if (nEnd / 8 + (nEnd % 8 != 0) < size_t(data.size()))
            {
                ASSERT_TRUE(ar.ReadU8(&b));
                EXPECT_EQ(uint8_t(data[qsizetype((nEnd + 7) / 8)]), b);
            }
            int32_t s = 0;
            CSwfArchive signedAr(data);
            for (size_t nSkipped = 0; nSkipped < nStart; nSkipped += 5)
            {
                ASSERT_TRUE(signedAr.ReadUBits(u, int(std::min<size_t>(5, nStart - nSkipped))));
            }
            signedAr.ReadSBits(s, nWidth);
            const bool bNegative = nWidth > 0 && nWidth < 32 && (nExpected >> (nWidth - 1)) != 0;
            EXPECT_EQ(bNegative ? int32_t(nExpected | ~((1u << nWidth) - 1)) : int32_t(nExpected), s);
        }
    }
    CSwfArchive ar(data);
    uint32_t u = 7;
    EXPECT_FALSE(ar.ReadUBits(u, 33));
    EXPECT_FALSE(ar.ReadUBits(u, -1));
    EXPECT_EQ(0u, ar.GetPosition());
}

// A bit cursor reads field for field what the archive itself reads, in the middle of the data, over its
// last bytes and past its end, and hands the position back and forth around byte reads.
TEST(CSwfBitCursor, ReadsWhatTheArchiveReads)
{
    QByteArray data;
    uint32_t nSeed = 777;
    auto next = [&nSeed]
    {
        nSeed = nSeed * 1103515245u + 12345u;
        return nSeed >> 16;
    };
    for (int i = 0; i < 40; ++i)
    {
        data.append(char(next()));
    }
    for (int nFirstWidth = 0; nFirstWidth <= 32; ++nFirstWidth)
    {
        SCOPED_TRACE(testing::Message() << "first width " << nFirstWidth);
        CSwfArchive plain(data);
        CSwfArchive viaCursor(data);
        CSwfBitCursor bits(viaCursor);
        int nWidth = nFirstWidth;
        for (int i = 0; i < 60; ++i)
        {
            SCOPED_TRACE(testing::Message() << "field " << i << " width " << nWidth);
            if (i % 9 == 4)
            {
                bits.Store();
                uint8_t a = 0, b = 0;
                EXPECT_EQ(plain.ReadU8(&a), viaCursor.ReadU8(&b));
                EXPECT_EQ(a, b);
                bits.Load();
            }
            else if (i % 3 == 0)
            {
                int32_t a = 0, b = 0;
                EXPECT_EQ(plain.ReadSBits(a, nWidth), bits.ReadSBits(b, nWidth));
                EXPECT_EQ(a, b);
            }
            else if (i % 3 == 1)
            {
                uint32_t a = 0, b = 0;
                EXPECT_EQ(plain.ReadUBits(a, nWidth), bits.ReadUBits(b, nWidth));
                EXPECT_EQ(a, b);
            }
            else
            {
                int32_t a[2] = {}, b[2] = {};
                EXPECT_EQ(plain.ReadBitPair(a[0], a[1]), bits.ReadBitPair(b[0], b[1]));
                EXPECT_EQ(a[0], b[0]);
                EXPECT_EQ(a[1], b[1]);
            }
            nWidth = int(next() % 33);
        }
        bits.Store();
        EXPECT_EQ(plain.GetPosition(), viaCursor.GetPosition());
    }
}

TEST(CSwfArchive, ByteReadsAlignAndStopAtTheEnd)
{
    CSwfArchive ar = ArchiveOf(Hex("FF 34 12 78 56 34 12 AA"));
    uint32_t u = 0;
    ASSERT_TRUE(ar.ReadUBits(u, 1));
    uint16_t w = 0;
    ASSERT_TRUE(ar.ReadU16(&w)); // the pending bits of the first byte are discarded
    EXPECT_EQ(0x1234, w);
    uint32_t d = 0;
    ASSERT_TRUE(ar.ReadU32(&d));
    EXPECT_EQ(0x12345678u, d);
    uint16_t two[2] = {};
    EXPECT_FALSE(ar.ReadU16(two, 2));
    EXPECT_EQ(8u, ar.GetPosition());
    uint8_t b = 0;
    EXPECT_FALSE(ar.ReadU8(&b));
    EXPECT_FALSE(ar.ReadBytes(&d, 4));
    ASSERT_TRUE(ar.Seek(1, CSwfArchive::begin));
    uint8_t bytes[2] = {};
    ASSERT_TRUE(ar.ReadU8(bytes, 2));
    EXPECT_EQ(0x34, bytes[0]);
    EXPECT_FALSE(ar.Seek(100, CSwfArchive::current));
    EXPECT_FALSE(ar.Seek(-1, CSwfArchive::begin));
    EXPECT_EQ(3u, ar.GetPosition());
}

TEST(CSwfArchive, ReadsColoursInBgraOrder)
{
    CSwfArchive ar = ArchiveOf(Hex("11 22 33 44 55 66 77 80 99"));
    uint8_t bgra[4] = {};
    ASSERT_TRUE(ar.ReadRGB(bgra));
    EXPECT_EQ((std::vector<uint8_t>{0x33, 0x22, 0x11, 0xFF}), std::vector<uint8_t>(bgra, bgra + 4));
    ASSERT_TRUE(ar.ReadRGBA(bgra));
    EXPECT_EQ((std::vector<uint8_t>{0x66, 0x55, 0x44, 0x77}), std::vector<uint8_t>(bgra, bgra + 4));
    uint8_t partial[4] = {1, 2, 3, 4};
    EXPECT_FALSE(ar.ReadRGBA(partial));
    // Red and green came; blue and alpha keep their earlier values.
    EXPECT_EQ((std::vector<uint8_t>{1, 0x99, 0x80, 4}), std::vector<uint8_t>(partial, partial + 4));
}

TEST(CSwfArchive, ReadsWhatTheWriterWrites)
{
    CSwf swf;
    SSwfMatrixRecord m;
    m.nScaleX = 131072;
    m.nScaleY = -32768;
    m.nRotateSkew0 = 6554;
    m.nRotateSkew1 = -1;
    m.nTranslateX = -20;
    m.nTranslateY = 100000;
    swf.WriteMatrixRecord(&m);
    swf.WriteMatrixRecord(nullptr);
    const bztest::Bytes bytes = swftest::Written(swf);
    CSwfArchive ar = ArchiveOf(bytes);
    SSwfMatrixFields f;
    ASSERT_TRUE(ar.ReadMatrix(f));
    EXPECT_DOUBLE_EQ(2.0, f.dScaleX);
    EXPECT_DOUBLE_EQ(-0.5, f.dScaleY);
    EXPECT_DOUBLE_EQ(6554 / 65536.0, f.dRotateSkew0);
    EXPECT_DOUBLE_EQ(-1 / 65536.0, f.dRotateSkew1);
    EXPECT_EQ(-20, f.nTranslateX);
    EXPECT_EQ(100000, f.nTranslateY);
    ASSERT_TRUE(ar.ReadMatrix(f)); // starts at a byte boundary
    EXPECT_DOUBLE_EQ(1.0, f.dScaleX);
    EXPECT_DOUBLE_EQ(0.0, f.dRotateSkew0);
    EXPECT_EQ(0, f.nTranslateY);
    EXPECT_EQ(bytes.size(), ar.GetPosition());
}

TEST(CSwfArchive, TruncatedMatrixFails)
{
    // HasScale with 31-bit fields, but only two bytes.
    CSwfArchive ar = ArchiveOf(Hex("FF FF"));
    SSwfMatrixFields f;
    EXPECT_FALSE(ar.ReadMatrix(f));
    CSwfArchive empty = ArchiveOf({});
    EXPECT_FALSE(empty.ReadMatrix(f));
    CSwfArchive none(nullptr, 10);
    uint8_t b = 0;
    EXPECT_FALSE(none.ReadU8(&b));
}
} // namespace
