#include "player/stream/TagReader.h"

#include <gtest/gtest.h>

#include "SwfBuilder.h"
#include "TestSupport.h"

namespace
{
STagReader ReaderOver(const bztest::Bytes& b)
{
    STagReader r;
    r.InitByteStream(b.data(), 0, int32_t(b.size()));
    return r;
}
} // namespace

TEST(STagReader, TagHeadersNeedTheWholeBody)
{
    bztest::Bytes oneByte = bztest::Hex("40");
    STagReader r = ReaderOver(oneByte);
    EXPECT_EQ(r.GetTag(1), -1);
    EXPECT_EQ(r.m_nPos, 0);

    bztest::Bytes longShort = bztest::Hex("3F 00 05 00 00"); // long header, 3 bytes of length
    r = ReaderOver(longShort);
    EXPECT_EQ(r.GetTag(5), -1);
    EXPECT_EQ(r.m_nPos, 0);

    bztest::Bytes empty = bztest::Hex("40 00");
    r = ReaderOver(empty);
    EXPECT_EQ(r.GetTag(2), 1);
    EXPECT_EQ(r.m_nTagEnd, r.m_nPos);

    bztest::Bytes cut = bztest::Hex("43 00 AA BB"); // code 1, length 3, one byte missing
    r = ReaderOver(cut);
    EXPECT_EQ(r.GetTag(4), -1);
    bztest::Bytes longTag = bztest::Hex("BF 00 02 00 00 00 11 22");
    r = ReaderOver(longTag);
    EXPECT_EQ(r.GetTag(8), 2);
    EXPECT_EQ(r.m_nPos, 6);
    EXPECT_EQ(r.m_nTagEnd, 8);
}

TEST(STagReader, BitsComeMostSignificantFirst)
{
    bztest::Bytes a5 = bztest::Hex("A5 E0");
    STagReader r = ReaderOver(a5);
    EXPECT_EQ(r.GetBits(0), 0u);
    EXPECT_EQ(r.GetBits(5), 20u);
    EXPECT_EQ(r.GetBits(3), 5u);
    EXPECT_EQ(r.GetSBits(4), -2); // 1110
    bztest::Bytes wide = bztest::Hex("FF FF FF FF 80");
    r = ReaderOver(wide);
    EXPECT_EQ(r.GetBits(32), 0xFFFFFFFFu);
    EXPECT_EQ(r.GetBits(1), 1u);
}

TEST(STagReader, ReadsStopAtTheEnd)
{
    bztest::Bytes b = bztest::Hex("41 42 00 43 44");
    STagReader r = ReaderOver(b);
    int32_t n = 0;
    EXPECT_STREQ(r.ReadString(&n), "AB");
    EXPECT_EQ(n, 2);
    r.m_nEnd = 4;
    EXPECT_EQ(r.ReadU16(), 0); // straddles the end
    EXPECT_EQ(r.m_nPos, 4);
    const char* p = r.ReadString(&n);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(p, reinterpret_cast<const char*>(b.data() + 4));
    EXPECT_EQ(r.m_nPos, 4);
    EXPECT_EQ(r.ReadU8(), 0);
    EXPECT_EQ(r.ReadU32(), 0u);
    bztest::Bytes le = bztest::Hex("34 12 78 56 34 12");
    r = ReaderOver(le);
    EXPECT_EQ(r.ReadU16(), 0x1234);
    EXPECT_EQ(r.ReadU32(), 0x12345678u);
}

TEST(STagReader, RecordsOfPlacementTags)
{
    bztest::Bytes rect = swftest::Rect(-20, 100, 5, 7000);
    rect.push_back(0x99);
    STagReader r = ReaderOver(rect);
    EXPECT_EQ(r.ReadRect(), SRect::Make(-20, 100, 5, 7000));
    EXPECT_EQ(r.ReadU8(), 0x99); // the next read starts at the byte after the record

    bztest::Bytes m = swftest::Matrix(40, -20, 2.0, 0.5);
    r = ReaderOver(m);
    SMatrix mat = r.ReadMatrix();
    EXPECT_EQ(mat.a, 0x20000);
    EXPECT_EQ(mat.d, 0x8000);
    EXPECT_EQ(mat.tx, 40);
    EXPECT_EQ(mat.ty, -20);

    // CXFORMWITHALPHA: add and multiply terms, 10 bits each.
    swftest::BitWriter w;
    w.U(1, 1);
    w.U(1, 1);
    w.U(10, 4);
    for (int v : {256, 128, 64, 200, -100, 50, 0, -30})
    {
        w.S(v, 10);
    }
    bztest::Bytes cx = w.Flush();
    r = ReaderOver(cx);
    SColorTransform t = r.ReadColorTransform(true);
    EXPECT_EQ(t.flags, uint32_t(SColorTransform::CXF_MULTIPLY | SColorTransform::CXF_ADD));
    EXPECT_EQ(t.gMul, 128);
    EXPECT_EQ(t.aMul, 200);
    EXPECT_EQ(t.rAdd, -100);
    EXPECT_EQ(t.aAdd, -30);
    // Without alpha the alpha terms stay 256 and 0.
    r = ReaderOver(cx);
    t = r.ReadColorTransform(false);
    EXPECT_EQ(t.aMul, 256);
    EXPECT_EQ(t.aAdd, 0);
}

TEST(STagReader, SoundInfoIsSkippedOrKept)
{
    // Flags: in point, loops, envelope with 9 points (all consumed, 8 kept).
    bztest::Bytes b = bztest::Hex("0D 10 00 00 00 03 00 09");
    for (int i = 0; i < 9; ++i)
    {
        bztest::Bytes pt = bztest::Hex("01 00 00 00 02 00 03 00");
        b.insert(b.end(), pt.begin(), pt.end());
    }
    b.push_back(0x77);
    STagReader r = ReaderOver(b);
    SSoundInfo info;
    r.ReadSoundInfo(&info);
    EXPECT_EQ(info.nInPoint, 16u);
    EXPECT_EQ(info.nLoops, 3);
    EXPECT_EQ(info.nEnvelopeCount, 8);
    EXPECT_EQ(r.ReadU8(), 0x77);
    r = ReaderOver(b);
    r.ReadSoundInfo(nullptr);
    EXPECT_EQ(r.ReadU8(), 0x77);
}

TEST(SBufferReader, CopiesWhatRemains)
{
    std::vector<uint8_t> data(100, 7);
    SBufferReader r{data.data(), 100, 0};
    uint8_t buf[512];
    EXPECT_EQ(r.Read(buf, 512), 100);
    EXPECT_EQ(r.Read(buf, 512), 0);
}
