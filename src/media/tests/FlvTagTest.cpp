#include "media/flv/FlvTag.h"

#include <gtest/gtest.h>

#include "MediaTestSupport.h"
#include "TestSupport.h"
#include "foundation/Archive.h"
#include "foundation/Exceptions.h"
#include "foundation/File.h"

TEST(CFLVTag, StoresBytesTimeAndFlagsAndReadsThemBack)
{
    const uint8_t abBody[] = {1, 2, 3, 4, 5};
    CFLVTag tag(sizeof abBody, abBody);
    tag.m_dTime = 1.5;
    tag.m_nFlags = 0x2F;
    const auto bytes = mediatest::StoreRecord(tag);
    // Schema byte, 16-bit count, the bytes, the time as a double, the flags byte.
    EXPECT_TRUE(bztest::BytesEqual(bztest::Hex("01 05 00 01 02 03 04 05 00 00 00 00 00 00 F8 3F 2F"), bytes));

    CFLVTag loaded;
    mediatest::LoadRecord(loaded, bytes);
    EXPECT_EQ(tag, loaded);
    EXPECT_EQ(1.5, loaded.m_dTime);
    EXPECT_EQ(0x2F, loaded.m_nFlags);
    EXPECT_TRUE(bztest::BytesEqual(bytes, mediatest::StoreRecord(loaded)));
}

TEST(CFLVTag, EmptyTagStaysEmptyThroughStoreAndLoad)
{
    CFLVTag tag(0);
    EXPECT_EQ(0u, tag.m_data.GetSize());
    CFLVTag loaded(3);
    mediatest::LoadRecord(loaded, mediatest::StoreRecord(tag));
    EXPECT_EQ(0u, loaded.m_data.GetSize());
    EXPECT_EQ(nullptr, loaded.m_data.GetData());
}

TEST(CFLVTag, CopiesShareBytesUntilOneWrites)
{
    const uint8_t abBody[] = {9, 8, 7};
    CFLVTag a(sizeof abBody, abBody);
    CFLVTag b;
    b = a;
    EXPECT_TRUE(a.m_data.SharesWith(b.m_data));
    EXPECT_TRUE(bztest::BytesEqual(mediatest::StoreRecord(a), mediatest::StoreRecord(b)));
    b.m_data.GetWritableData()[0] = 1;
    EXPECT_FALSE(a.m_data.SharesWith(b.m_data));
    EXPECT_EQ(9, a.m_data.GetData()[0]);
    EXPECT_EQ(1, b.m_data.GetData()[0]);
}

TEST(CFLVTag, RefusesNewerSchemaAndTruncatedRecord)
{
    CFLVTag tag(2);
    auto bytes = mediatest::StoreRecord(tag);
    {
        SCOPED_TRACE("schema 2");
        auto newer = bytes;
        newer[0] = 2;
        bztest::CRecordingMessageService messages;
        CFLVTag loaded;
        EXPECT_ANY_THROW(mediatest::LoadRecord(loaded, newer));
    }
    {
        SCOPED_TRACE("cut in the time field");
        bytes.resize(bytes.size() - 4);
        CFLVTag loaded;
        EXPECT_THROW(mediatest::LoadRecord(loaded, bytes), CArchiveException);
    }
    {
        SCOPED_TRACE("count beyond the record");
        CFLVTag loaded;
        EXPECT_THROW(mediatest::LoadRecord(loaded, bztest::Hex("01 FF FF 00 00 00 10")), CArchiveException);
    }
}

TEST(CFLVTag, RawSampleTagsIgnoreTheCaptureAddress)
{
    struct Case
    {
        const char* name;
        uint8_t nFlags;
        bool bEqual;
    };
    const Case cases[] = {
        {"raw video sample", 0x1F, true},
        {"raw audio sample", 0xF8, true},
        {"FLV audio tag", 0x2A, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CFLVTag a(80), b(80);
        a.m_nFlags = b.m_nFlags = c.nFlags;
        b.m_data.GetWritableData()[41] = 0x55;
        EXPECT_EQ(c.bEqual, a == b);
        b.m_data.GetWritableData()[70] = 1;
        EXPECT_FALSE(a == b) << "the sample bytes always count";
    }
}

TEST(CFLVTag, SetAudioFormatBuildsRateSizeAndChannelBits)
{
    struct Case
    {
        int nRate, nChannels, nBits;
        uint8_t byFallback, byExpected;
    };
    const Case cases[] = {
        {32000, 2, 16, 0x20, 0x23}, {22050, 1, 8, 0x77, 0x08}, {44100, 2, 16, 0, 0x0F},
        {5512, 1, 16, 0, 0x02},     {11025, 2, 8, 0, 0x05},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nRate);
        CFLVTag tag;
        tag.m_nFlags = 0xF0;
        tag.SetAudioFormat(c.nRate, c.nChannels, c.nBits, c.byFallback);
        EXPECT_EQ(c.byExpected, tag.m_nFlags);
    }
}
