#include "media/MediaObj.h"

#include <algorithm>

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

namespace
{
// The record of an older version, written field by field the way that version laid it out.
std::vector<uint8_t> OldRecord(CMediaObj& obj, uint8_t nVersion)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar << nVersion << obj.m_strPath;
        SerializeObjectArray(ar, obj.m_aVideoTags);
        SerializeObjectArray(ar, obj.m_aAudioTags);
        if (nVersion >= 7)
        {
            WriteByteArray(ar, obj.m_aRawSource);
        }
        if (nVersion >= 8)
        {
            ar << int32_t(1) << obj.m_nRawSampleRate << obj.m_nRawChannels << obj.m_nRawBytesPerSample
               << obj.m_bRawHasAudio << obj.m_nRawWidth << obj.m_nRawHeight << obj.m_nRawBitsPerPixel;
        }
        SerializeObjectArray(ar, obj.m_aDescriptions);
        SerializeObjectArray(ar, obj.m_aVideoDescriptions);
        SerializeObjectArray(ar, obj.m_aAudioDescriptions);
        if (nVersion < 3)
        {
            WriteInt32Array(ar, {7, 8, 9});
        }
        SerializeMediaBlock(ar, obj.m_aVideoFormat);
        SerializeMediaBlock(ar, obj.m_aAudioFormat);
        ar << obj.m_nVideoHandler << uint32_t(0);
        WriteInt32Array(ar, {});
        ar << obj.m_nMP3SampleRate;
        if (nVersion >= 6)
        {
            ar << int32_t(1) << int32_t(2);
        }
        SerializeObjectArray(ar, obj.m_aVideoTypes);
        SerializeObjectArray(ar, obj.m_aAudioTypes);
        ar << obj.m_nLargestAudioTag << obj.m_nLargestVideoTag;
        if (nVersion == 2)
        {
            ar << 1.5;
        }
        if (nVersion >= 3)
        {
            ar << obj.m_dVideoDuration << obj.m_dAudioDuration;
        }
        if (nVersion >= 5)
        {
            ar << 12.5;
        }
    }
    return file.GetBytes();
}
} // namespace

TEST(CMediaObj, ReadsRecordsOfEveryVersion)
{
    // An MP3 sound of one 128 kbit/s, 44.1 kHz frame, three video frames a tenth of a second apart.
    CMediaObj obj;
    std::vector<uint8_t> aFrame(417, 0);
    const uint8_t abHeader[] = {0xFF, 0xFB, 0x90, 0x64};
    std::copy(abHeader, abHeader + 4, aFrame.begin());
    obj.SetMP3Data(aFrame.data(), aFrame.size(), 44100, 2, 0.026);
    for (int i = 0; i < 3; ++i)
    {
        auto* pTag = new CFLVTag(3);
        pTag->m_nFlags = 0x12;
        pTag->m_dTime = i / 10.0;
        obj.m_aVideoTags.push_back(pTag);
    }
    obj.m_aRawSource = {1, 2, 3};
    obj.m_nRawSampleRate = 22050;
    obj.m_nRawBitsPerPixel = 24;
    obj.m_dVideoDuration = 0.3;
    obj.SetFilePath("/sound/old.mp3");
    for (uint8_t v = 2; v <= CMediaObj::kSchema; ++v)
    {
        SCOPED_TRACE(testing::Message() << "version " << int(v));
        CMediaObj loaded;
        mediatest::LoadRecord(loaded, OldRecord(obj, v));
        EXPECT_EQ("/sound/old.mp3", loaded.GetFilePath());
        ASSERT_EQ(3u, loaded.m_aVideoTags.size());
        ASSERT_EQ(1u, loaded.m_aAudioTags.size());
        EXPECT_TRUE(*loaded.m_aAudioTags[0] == *obj.m_aAudioTags[0]);
        EXPECT_EQ(v >= 7 ? 3u : 0u, loaded.m_aRawSource.size());
        EXPECT_EQ(v >= 8 ? 22050 : 0, loaded.m_nRawSampleRate);
        EXPECT_EQ(v >= 8 ? 24 : 0, loaded.m_nRawBitsPerPixel) << "the second bits-per-pixel value is kept";
        // Before version 6 the MP3 bit rate and frame size come from the first frame.
        EXPECT_EQ(v >= 6 ? 1 : 128000, loaded.m_nMP3BitRate);
        EXPECT_EQ(v >= 6 ? 2 : 417, loaded.m_nMP3FrameBytes);
        EXPECT_EQ(v == 2 ? 1.5 : 0.3, loaded.m_dVideoDuration);
        EXPECT_EQ(v == 2 ? 1.5 : 0.026, loaded.m_dAudioDuration);
        // Without a stored frame rate it follows from the video tags: two intervals in 0.2 s.
        EXPECT_DOUBLE_EQ(v >= 5 ? 12.5 : 10.0, loaded.m_dFrameRate);
    }
}
