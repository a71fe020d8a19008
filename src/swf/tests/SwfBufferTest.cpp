#include "swf/writer/SwfBuffer.h"

#include <algorithm>

#include "TestSupport.h"

namespace
{
bool AllZeroFrom(const CSwfBuffer& buf, uint32_t nFrom)
{
    const uint8_t* p = buf.GetDataOrNull();
    return std::all_of(p + nFrom, p + buf.GetCapacity(), [](uint8_t b) { return b == 0; });
}

void Fill(CSwfBuffer& buf, uint32_t n, uint8_t b)
{
    buf.EnsureCapacity(int64_t(buf.GetLength()) + n);
    std::fill_n(buf.m_pData + buf.m_nLength, n, b);
    buf.m_nLength += n;
}

class CSwfBufferTest : public ::testing::Test
{
protected:
    void SetUp() override { m_nSavedPreferred = CSwfBuffer::GetPreferredCapacity(); }
    void TearDown() override { CSwfBuffer::SetPreferredCapacity(m_nSavedPreferred); }
    uint32_t m_nSavedPreferred = 0;
};

TEST_F(CSwfBufferTest, ResetChoosesTheCapacity)
{
    CSwfBuffer buf;
    EXPECT_FALSE(buf.HasBlock());
    CSwfBuffer::SetPreferredCapacity(65536);
    buf.Reset(true);
    EXPECT_EQ(65536u, buf.GetCapacity());
    buf.Reset(false, true);
    EXPECT_EQ(8192u, buf.GetCapacity());
    buf.Reset(false);
    EXPECT_EQ(32768u, buf.GetCapacity());
    buf.Reset(true, false, 100);
    EXPECT_EQ(100u, buf.GetCapacity());
    EXPECT_EQ(-1, buf.GetCutMark());
    EXPECT_TRUE(AllZeroFrom(buf, 0));
}

TEST_F(CSwfBufferTest, GrowsInStepsKeepsZerosAndLearnsThePreferredCapacity)
{
    CSwfBuffer::SetPreferredCapacity(32768);
    CSwfBuffer buf;
    buf.Reset(false, true); // 8,192
    // n + 16 < capacity - 16: nothing happens.
    buf.EnsureCapacity(8192 - 33);
    EXPECT_EQ(8192u, buf.GetCapacity());
    buf.EnsureCapacity(8192 - 32);
    EXPECT_EQ(16384u, buf.GetCapacity());
    // The smallest multiple of 16,384 strictly above n + 16.
    buf.EnsureCapacity(16384 - 16);
    EXPECT_EQ(32768u, buf.GetCapacity());
    Fill(buf, 100, 0xAB);
    buf.EnsureCapacity(100000);
    EXPECT_EQ(114688u, buf.GetCapacity());
    EXPECT_EQ(0xAB, buf.m_pData[99]);
    EXPECT_TRUE(AllZeroFrom(buf, 100));
    EXPECT_EQ(114688u, CSwfBuffer::GetPreferredCapacity());
    buf.EnsureCapacity(2000000);
    EXPECT_EQ(0x80000u, CSwfBuffer::GetPreferredCapacity()); // at most 512 KiB
    // A buffer without a block gets one on the first request.
    CSwfBuffer fresh;
    fresh.EnsureCapacity(-1);
    EXPECT_TRUE(fresh.HasBlock());
}

// Each growth copies the block, so the block grows by half at least: writing 16 MB a few bytes at a
// time reallocates it a few dozen times, where steps of 16 KB alone took a thousand copies.
TEST_F(CSwfBufferTest, GrowsByHalfAtLeastSoThatLongBlocksAreCopiedFewTimes)
{
    CSwfBuffer buf;
    buf.Reset(false); // 32,768
    int nGrowths = 0;
    uint32_t nCapacity = buf.GetCapacity();
    while (buf.GetLength() < 16u * 1024 * 1024)
    {
        Fill(buf, 7, 0x5A);
        if (buf.GetCapacity() != nCapacity)
        {
            EXPECT_GE(buf.GetCapacity(), nCapacity + nCapacity / 2);
            EXPECT_EQ(buf.GetCapacity() % CSwfBuffer::kGrowStep, 0u);
            nCapacity = buf.GetCapacity();
            ++nGrowths;
        }
    }
    EXPECT_LE(nGrowths, 20);
    EXPECT_EQ(0x5A, buf.m_pData[buf.GetLength() - 1]);
    EXPECT_TRUE(AllZeroFrom(buf, buf.GetLength()));
}

TEST_F(CSwfBufferTest, CutWithoutMarkPushesAnEmptyCut)
{
    CSwfBuffer buf;
    buf.Reset(false);
    Fill(buf, 10, 1);
    buf.CutAfterMark();
    EXPECT_EQ(10, buf.GetCutMark());
    EXPECT_EQ(10u, buf.GetLength());
    Fill(buf, 5, 2);
    EXPECT_TRUE(buf.RestoreCut());
    EXPECT_EQ(-1, buf.GetCutMark());
    EXPECT_EQ(15u, buf.GetLength());
}

TEST_F(CSwfBufferTest, CutPutsTheTailAsideAndRestoreAppendsIt)
{
    CSwfBuffer buf;
    buf.Reset(false);
    Fill(buf, 4, 1);
    buf.SetCutMark(4);
    Fill(buf, 3, 2); // the unfinished outer definition
    buf.CutAfterMark();
    EXPECT_EQ(4u, buf.GetLength());
    EXPECT_TRUE(AllZeroFrom(buf, 4));
    Fill(buf, 2, 3); // a nested definition written in front
    EXPECT_TRUE(buf.RestoreCut());
    const uint8_t expected[] = {1, 1, 1, 1, 3, 3, 2, 2, 2};
    ASSERT_EQ(sizeof(expected), buf.GetLength());
    EXPECT_TRUE(std::equal(expected, expected + sizeof(expected), buf.m_pData));

    // Two nested cuts: only the outermost restore answers true.
    buf.SetCutMark(int32_t(buf.GetLength()));
    buf.CutAfterMark();
    buf.CutAfterMark();
    EXPECT_FALSE(buf.RestoreCut());
    EXPECT_TRUE(buf.RestoreCut());
}

TEST_F(CSwfBufferTest, AppendRelocatesKindLists)
{
    CSwfBuffer target;
    target.Reset(false);
    Fill(target, 1000, 7);
    target.KindList(7).push_back(3);
    CSwfBuffer source;
    source.Reset(false);
    Fill(source, 20, 9);
    source.KindList(7).push_back(10);
    source.KindList(0).push_back(0);
    target.Append(source);
    EXPECT_EQ(1020u, target.GetLength());
    EXPECT_EQ((std::vector<uint32_t>{3, 1010}), target.KindList(7));
    EXPECT_EQ((std::vector<uint32_t>{1000}), target.KindList(0));
    EXPECT_EQ(9, target.m_pData[1019]);
    EXPECT_FALSE(source.HasBlock());
    EXPECT_TRUE(source.KindList(7).empty());
}

TEST_F(CSwfBufferTest, PushAndPopContent)
{
    CSwfBuffer buf;
    buf.Reset(false, false, 64);
    Fill(buf, 3, 5);
    buf.PushContent();
    EXPECT_EQ(0u, buf.GetLength());
    EXPECT_EQ(64u, buf.GetCapacity());
    EXPECT_TRUE(AllZeroFrom(buf, 0));
    Fill(buf, 2, 6);
    buf.PopContent();
    EXPECT_EQ(3u, buf.GetLength());
    EXPECT_EQ(5, buf.m_pData[0]);
    buf.PopContent(); // empty stack: nothing
    EXPECT_EQ(3u, buf.GetLength());
}
} // namespace
