#include "media/MediaObj.h"

#include <gtest/gtest.h>

#include "MediaTestSupport.h"
#include "TestSupport.h"
#include "foundation/Archive.h"
#include "foundation/Exceptions.h"
#include "foundation/File.h"
#include "media/MediaTypes.h"
#include "media/flv/FlvTag.h"

namespace
{

// A source with something in every list, as a video import leaves it.
void FillSource(CMediaObj& obj)
{
    const uint8_t abFrame[] = {0x00, 0x00, 0x84, 0x00, 0x11};
    for (int i = 0; i < 3; ++i)
    {
        auto* pTag = new CFLVTag(sizeof abFrame, abFrame);
        pTag->m_nFlags = i == 0 ? 0x12 : 0x22;
        pTag->m_dTime = i / 10.0;
        obj.m_aVideoTags.push_back(pTag);
    }
    auto* pAudio = new CFLVTag(4);
    pAudio->m_nFlags = 0x3B;
    obj.m_aAudioTags.push_back(pAudio);
    auto* pDescription = new CSampleDescriptionObj;
    pDescription->m_aData = {1, 2, 3};
    obj.m_aDescriptions.push_back(pDescription);
    obj.m_aDescriptions.push_back(new CSampleDescriptionObj);
    obj.m_aVideoDescriptions = {pDescription, pDescription, nullptr};
    obj.m_aAudioDescriptions = {obj.m_aDescriptions[1]};
    auto* pType = new CMediaTypeObj;
    pType->m_majorType[0] = 'v';
    pType->m_nSampleSize = 99;
    pType->m_aFormat = {9, 8, 7};
    obj.m_aVideoTypes.push_back(pType);
    obj.m_aVideoFormat = {40, 0, 0, 0};
    obj.m_nVideoHandler = 0x33504956;
    obj.m_aPaletteChanges = {{1, 2}, {}};
    obj.m_aPaletteFrames = {0, 12};
    obj.m_nRawSampleRate = 0;
    obj.m_nLargestVideoTag = 6;
    obj.m_nLargestAudioTag = 5;
    obj.m_dVideoDuration = 0.3;
    obj.m_dAudioDuration = 0.1;
    obj.m_dFrameRate = 10.0;
    obj.SetFilePath("/video/clip.flv");
}
} // namespace

TEST(CMediaObj, StoresEveryListAndReadsItBack)
{
    CMediaObj obj;
    FillSource(obj);
    const auto bytes = mediatest::StoreRecord(obj);
    CMediaObj loaded;
    mediatest::LoadRecord(loaded, bytes);
    EXPECT_TRUE(loaded.IsSameMedia(obj));
    EXPECT_EQ("/video/clip.flv", loaded.GetFilePath());
    ASSERT_EQ(3u, loaded.m_aVideoDescriptions.size());
    EXPECT_EQ(loaded.m_aDescriptions[0], loaded.m_aVideoDescriptions[0]) << "shared descriptions stay shared";
    EXPECT_EQ(loaded.m_aDescriptions[0], loaded.m_aVideoDescriptions[1]);
    EXPECT_EQ(nullptr, loaded.m_aVideoDescriptions[2]);
    EXPECT_EQ(10.0, loaded.m_dFrameRate);
    EXPECT_TRUE(bztest::BytesEqual(bytes, mediatest::StoreRecord(loaded)));

    CMediaObj copy;
    copy.CopyFrom(obj);
    EXPECT_TRUE(copy.IsSameMedia(obj));
    EXPECT_EQ(copy.m_aDescriptions[0], copy.m_aVideoDescriptions[1]);
    copy.m_aVideoTags[1]->m_data.GetWritableData()[0] = 0x55;
    EXPECT_FALSE(copy.IsSameMedia(obj));
}

TEST(CMediaObj, TellsItsSoundFromTheFirstAudioTag)
{
    struct Case
    {
        const char* name;
        uint8_t nFlags;
        int nRate, nChannels, nBytes, nFormat;
    };
    const Case cases[] = {
        {"PCM 44.1 kHz stereo 16-bit", 0x3F, 44100, 2, 2, 0x30},
        {"MP3 22 kHz mono", 0x2A, 22050, 1, 2, 0x20},
        {"ADPCM 5.5 kHz mono 8-bit", 0x10, 5512, 1, 1, 0x10},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CMediaObj obj;
        auto* pTag = new CFLVTag(1);
        pTag->m_nFlags = c.nFlags;
        obj.m_aAudioTags.push_back(pTag);
        EXPECT_TRUE(obj.HasSoundStream());
        EXPECT_FALSE(obj.HasVideoStream());
        EXPECT_EQ(c.nRate, obj.GetSampleRate());
        EXPECT_EQ(c.nChannels, obj.GetChannelCount());
        EXPECT_EQ(c.nBytes, obj.GetBytesPerSample());
        EXPECT_EQ(c.nFormat, obj.GetAudioFormat());
    }
    CMediaObj empty;
    EXPECT_FALSE(empty.HasSoundStream());
    EXPECT_EQ(0x30, empty.GetAudioFormat());
    EXPECT_EQ(0, empty.GetSampleRate());
}

TEST(CMediaObj, RefusesNewerSharedAndTruncatedRecords)
{
    CMediaObj obj;
    FillSource(obj);
    const auto bytes = mediatest::StoreRecord(obj);
    {
        SCOPED_TRACE("schema 10");
        auto newer = bytes;
        newer[0] = 10;
        bztest::CRecordingMessageService messages;
        CMediaObj loaded;
        EXPECT_THROW(mediatest::LoadRecord(loaded, newer), CException);
    }
    {
        SCOPED_TRACE("one tag stored in both lists");
        CMediaObj shared;
        auto* pTag = new CFLVTag(2);
        shared.m_aVideoTags.push_back(pTag);
        shared.m_aAudioTags.push_back(pTag);
        const auto sharedBytes = mediatest::StoreRecord(shared);
        shared.m_aAudioTags.clear();
        CMediaObj loaded;
        EXPECT_THROW(mediatest::LoadRecord(loaded, sharedBytes), CArchiveException);
    }
    for (size_t n = 0; n < bytes.size(); ++n)
    {
        SCOPED_TRACE(n);
        CMediaObj loaded;
        EXPECT_THROW(
            mediatest::LoadRecord(
                loaded, std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(n))),
            CArchiveException);
    }
}

TEST(CSampleDescriptionObj, StoresNoDataAsFourZeroBytes)
{
    CSampleDescriptionObj d;
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        d.Serialize(ar);
    }
    EXPECT_TRUE(bztest::BytesEqual(bztest::Hex("01 00000000"), file.GetBytes()));
    CSampleDescriptionObj a, b;
    a.m_aData = {1, 2, 3};
    b.m_aData = {1, 2, 4};
    EXPECT_FALSE(a == b);
}
