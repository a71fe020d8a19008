// The sound items of movies from earlier versions: their records in every schema, damaged ones, and
// the media characters made from them.
#include "media/LegacySound.h"

#include <gtest/gtest.h>

#include "MediaTestSupport.h"
#include "TestSupport.h"
#include "foundation/Archive.h"
#include "foundation/Exceptions.h"
#include "foundation/File.h"
#include "media/AudioSamples.h"
#include "media/MediaObj.h"
#include "model/MediaCore.h"

namespace
{
// A PCM item's record as schema nSchema wrote it, with 4 frames of the given format.
std::vector<uint8_t> PcmRecord(unsigned nSchema, int nChannels, int nBytesPerSample, uint32_t nRate,
                               int32_t nFrames = 4)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        CContentObj content;
        content.Serialize(ar);
        ar << uint8_t(3) << int32_t(nChannels) << nFrames << int32_t(nBytesPerSample) << nRate << uint32_t(4)
           << QStringLiteral("old.wav");
        ar << uint8_t(nSchema);
        for (int i = 0; i < std::min(nFrames, 4) * nChannels; ++i)
        {
            ar << int16_t(1000 * i - 3000);
        }
        if (nSchema >= 2)
        {
            ar << uint32_t(1); // ADPCM
        }
        if (nSchema >= 3)
        {
            ar << uint32_t(0);
        }
        if (nSchema >= 4)
        {
            ar << uint32_t(3) << int32_t(2) << int32_t(0) << int32_t(1);
        }
    }
    return file.GetBytes();
}
} // namespace

TEST(LegacySound, RateTable)
{
    EXPECT_EQ(RateIndexForRate(11025), 1);
    EXPECT_EQ(RateIndexForRate(11026), 2);
    EXPECT_EQ(RateIndexForRate(8000), 1);
    EXPECT_EQ(RateIndexForRate(48000), 3);
    EXPECT_EQ(RateForIndex(7), 44100);
    EXPECT_EQ(RateForIndex(-1), 5512);
}

TEST(LegacySound, PcmRecordsOfEverySchemaLoad)
{
    struct SCase
    {
        unsigned nSchema;
        int nChannels, nBytes;
        uint32_t nRate;
        uint32_t nCompression, nBits;
        int nRateIndex;
        bool b8Bit, bMono;
    };
    const SCase cases[] = {
        {3, 1, 1, 8000, 1, 5, 1, true, true},    {3, 2, 2, 44100, 1, 5, 3, false, false},
        {3, 2, 2, 48000, 1, 5, 3, false, false}, {1, 1, 2, 22050, 2, 5, 2, false, true},
        {4, 2, 2, 44100, 1, 3, 2, false, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "schema " << c.nSchema << ", " << c.nRate);
        CSoundPCM sound;
        mediatest::LoadRecord(sound, PcmRecord(c.nSchema, c.nChannels, c.nBytes, c.nRate));
        EXPECT_EQ(sound.GetFileName(), QStringLiteral("old.wav"));
        EXPECT_EQ(sound.m_aSamples.size(), size_t(4 * c.nChannels));
        EXPECT_EQ(sound.m_aSamples[1], -2000);
        EXPECT_EQ(sound.m_nCompression, c.nCompression);
        EXPECT_EQ(sound.m_nBitsADPCM, c.nBits);
        EXPECT_EQ(sound.m_nRateIndex, c.nRateIndex);
        EXPECT_EQ(sound.m_b8Bit, c.b8Bit);
        EXPECT_EQ(sound.m_bMono, c.bMono);
    }
    // The current record reads back as it was.
    CSoundPCM sound;
    mediatest::LoadRecord(sound, PcmRecord(4, 2, 2, 44100));
    CSoundPCM again;
    mediatest::LoadRecord(again, mediatest::StoreRecord(sound));
    EXPECT_EQ(again.m_aSamples, sound.m_aSamples);
    EXPECT_EQ(mediatest::StoreRecord(again), mediatest::StoreRecord(sound));
}

// A sound item's own part in schemas 0 to 2, after a library-item record of schema 3, which still held
// the file name: schema 0 has no format, schema 1 the format and export kind 4, and before schema 3 the
// file name is the library item's.
TEST(LegacySound, OlderSoundRecordsTakeTheFileNameOfTheLibraryItem)
{
    const struct
    {
        unsigned nSchema;
        int32_t nChannels;
        uint32_t nRate, nExportKind;
    } cases[] = {{0, 0, 0, 4}, {1, 2, 22050, 4}, {2, 2, 22050, 7}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nSchema);
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            CContentObj content;
            content.CBrivoObj::Serialize(ar);
            ar << uint8_t(3) << QStringLiteral("older.wav") << int32_t(0);
            ar << uint8_t(c.nSchema);
            if (c.nSchema >= 1)
            {
                ar << int32_t(2) << int32_t(0) << int32_t(2) << uint32_t(22050);
            }
            if (c.nSchema >= 2)
            {
                ar << uint32_t(7);
            }
        }
        CSoundObj sound;
        mediatest::LoadRecord(sound, file.GetBytes());
        EXPECT_EQ(sound.GetFileName(), QStringLiteral("older.wav"));
        EXPECT_EQ(sound.GetChannelCount(false), c.nChannels);
        EXPECT_EQ(sound.GetSampleRate(false), int(c.nRate));
        EXPECT_EQ(sound.m_nExportKind, c.nExportKind);
    }
}

TEST(LegacySound, DamagedRecordsEndInAnError)
{
    bztest::CRecordingMessageService messages;
    // A frame count far beyond the data, and a negative one.
    for (const int32_t nFrames : {int32_t(0x3FFFFFFF), int32_t(-5)})
    {
        SCOPED_TRACE(nFrames);
        CSoundPCM sound;
        std::vector<uint8_t> bytes = PcmRecord(4, 2, 2, 44100, nFrames);
        if (nFrames < 0)
        {
            mediatest::LoadRecord(sound, bytes);
            EXPECT_TRUE(sound.m_aSamples.empty());
            continue;
        }
        EXPECT_THROW(mediatest::LoadRecord(sound, bytes), CException);
    }
    // A newer schema.
    CSoundPCM newer;
    EXPECT_THROW(mediatest::LoadRecord(newer, PcmRecord(5, 1, 2, 11025)), CException);
}

TEST(LegacySound, MediaCharacterTakesTheSoundAndItsSettings)
{
    CSoundPCM sound;
    mediatest::LoadRecord(sound, PcmRecord(4, 2, 2, 44100));
    CMediaCore* pCore = MediaCoreFromLegacySound(sound);
    MediaHandle h;
    h.Attach(pCore);
    EXPECT_EQ(pCore->m_nCompression, CMediaCore::COMPRESSION_ADPCM);
    EXPECT_EQ(pCore->m_nBitsADPCM, 3);
    EXPECT_EQ(pCore->m_nSampleIndex, 2);
    EXPECT_TRUE(pCore->m_bMono);
    EXPECT_TRUE(pCore->HasAudio());
    EXPECT_EQ(pCore->GetSampleRate(false), 44100);
    EXPECT_EQ(pCore->GetChannels(false), 2);
    EXPECT_EQ(pCore->GetMediaObj()->GetFilePath(), QStringLiteral("old.wav"));
}
