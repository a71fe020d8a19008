// The audio reader: the sound of a media object's tags decoded by format and resampled piece by piece.
#include "media/MediaAudioReader.h"

#include <cstring>

#include <gtest/gtest.h>

#include "MediaTestSupport.h"
#include "media/AudioSamples.h"
#include "media/MediaObj.h"
#include "media/Mp3FrameHeader.h"
#include "media/SwfAdpcm.h"
#include "media/flv/FlvTag.h"
#include "media/mp3/Mp3Decoder.h"
#include "player/sound/SoundDecomp.h"

namespace
{
// A tag of the given flags byte, time and bytes, appended to the media object.
void AddTag(CMediaObj& media, uint8_t nFlags, double dTime, const std::vector<uint8_t>& aBytes)
{
    auto* pTag = new CFLVTag(aBytes.size(), aBytes.data());
    pTag->m_nFlags = nFlags;
    pTag->m_dTime = dTime;
    media.m_aAudioTags.push_back(pTag);
}

std::vector<uint8_t> PcmBytes(const int16_t* p, size_t n)
{
    std::vector<uint8_t> a(n * 2);
    std::memcpy(a.data(), p, a.size());
    return a;
}

// Everything the reader gives at a rate and channel count, asked for nPiece frames at a time.
std::vector<int16_t> ReadInPieces(const CMediaObj& media, int nRate, int nChannels, int nPiece)
{
    MediaAudioReader reader(&media);
    std::vector<int16_t> aAll, aPiece;
    bool bEnd = false;
    for (int nGuard = 0; !bEnd && nGuard < 100000; ++nGuard)
    {
        reader.ReadResampled(nPiece, aPiece, nRate, nChannels, &bEnd);
        EXPECT_LE(aPiece.size(), size_t(nPiece) * size_t(nChannels));
        aAll.insert(aAll.end(), aPiece.begin(), aPiece.end());
    }
    EXPECT_TRUE(bEnd);
    return aAll;
}

std::vector<uint8_t> AdpcmBytes(const std::vector<int16_t>& aSamples, int nChannels, int nBits)
{
    swfadpcm::CBitWriter bits;
    swfadpcm::EncodeBits(bits, aSamples.data(), static_cast<int>(aSamples.size()) / nChannels, nChannels,
                         nBits, true);
    return bits.GetBytes();
}
} // namespace

TEST(MediaAudioReader, ResamplesByTheRulesOfEachRatio)
{
    struct SCase
    {
        const char* pName;
        std::vector<int16_t> aIn;
        int nInRate, nInChannels, nRate, nChannels;
        std::vector<int16_t> aExpected;
    };
    const SCase aCases[] = {
        {"44 to 11 kHz keeps every fourth frame",
         {0, 10, 20, 30, 40, 50, 60, 70},
         44100,
         1,
         11025,
         1,
         {0, 40}},
        {"44 to 22 kHz keeps every second frame", {0, 10, 20, 30, 40}, 44100, 1, 22050, 1, {0, 20, 40}},
        {"22 kHz mono to 44 kHz stereo interpolates and doubles",
         {0, 101},
         22050,
         1,
         44100,
         2,
         {0, 0, 51, 51, 101, 101}},
        {"stereo to mono is (l + r + 1) / 2, truncated",
         {1, 2, -3, -4, -2, -2},
         22050,
         2,
         22050,
         1,
         {2, -3, -1}},
        {"interpolated stereo to mono", {0, 0, 100, 50}, 22050, 2, 44100, 1, {0, 38, 75}},
        {"11 to 5.5 kHz is no exact ratio: the last frame has no successor",
         {5, 6, 7},
         11025,
         1,
         5512,
         1,
         {5}},
    };
    for (const SCase& c : aCases)
    {
        EXPECT_EQ(c.aExpected, ResampleSamples(c.aIn, c.nInRate, c.nInChannels, c.nRate, c.nChannels))
            << c.pName;
    }
}

TEST(MediaAudioReader, PiecesAcrossTagsGiveTheSoundOfTheWhole)
{
    // The reader's buffers end at tag and request boundaries; the sound must not show them.
    const std::vector<int16_t> aSignal = mediatest::TestSignal(11025 + 17, 2, 11025);
    struct SCase
    {
        int nRate, nChannels, nPiece;
    };
    const SCase aCases[] = {
        {44100, 2, 1000}, {22050, 1, 333}, {5512, 2, 7}, {11025, 1, 4096}, {8000, 2, 501}};
    CMediaObj media;
    for (size_t nAt = 0, nTag = 0; nAt < aSignal.size(); ++nTag)
    {
        const size_t n = std::min(aSignal.size() - nAt, size_t(2 * (1000 + 371 * nTag)));
        AddTag(media, 0x30 | (1 << 2) | 2 | 1, double(nAt / 2) / 11025, PcmBytes(aSignal.data() + nAt, n));
        nAt += n;
    }
    for (const SCase& c : aCases)
    {
        const auto aWhole = ResampleSamples(aSignal, 11025, 2, c.nRate, c.nChannels);
        const auto aRead = ReadInPieces(media, c.nRate, c.nChannels, c.nPiece);
        ASSERT_EQ(aWhole.size(), aRead.size()) << c.nRate << " Hz";
        for (size_t i = 0; i < aWhole.size(); ++i)
        {
            ASSERT_NEAR(aWhole[i], aRead[i], 1) << c.nRate << " Hz, sample " << i;
        }
    }
}

TEST(MediaAudioReader, EightBitPcmIsCentredOnZero)
{
    CMediaObj media;
    AddTag(media, 0x30 | (2 << 2), 0, {0x80, 0xFF, 0x00, 0x81});
    EXPECT_EQ((std::vector<int16_t>{0, 32512, -32768, 256}), ReadResampledSamples(media, 22050, 1));
}

TEST(MediaAudioReader, AdpcmTagsDecodeAsThePlayerDecodesThem)
{
    for (int nChannels : {1, 2})
    {
        for (int nBits : {2, 3, 4, 5})
        {
            const int nFrames = 4096 + 1500;
            const std::vector<int16_t> aSignal = mediatest::TestSignal(nFrames, nChannels, 22050);
            const std::vector<uint8_t> aBytes = AdpcmBytes(aSignal, nChannels, nBits);
            CMediaObj media;
            AddTag(media, 0x10 | (2 << 2) | 2 | (nChannels - 1), 0, aBytes);

            SSound sound;
            sound.nFormat = 0x10 | (2 << 2) | 2 | (nChannels - 1);
            sound.nSampleCount = nFrames;
            sound.pData = aBytes.data();
            sound.nLength = static_cast<int32_t>(aBytes.size());
            CAdpcmDecomp player;
            player.Setup(&sound, true);
            std::vector<int16_t> aPlayer(size_t(nFrames) * nChannels);
            player.Decompress(aPlayer.data(), nFrames);

            // The tag's sample count may take the last byte's padding bits for a few more frames.
            std::vector<int16_t> aRead = ReadResampledSamples(media, 22050, nChannels);
            ASSERT_GE(aRead.size(), aPlayer.size());
            EXPECT_LE(aRead.size(), aPlayer.size() + size_t(3 * nChannels));
            aRead.resize(aPlayer.size());
            EXPECT_EQ(aPlayer, aRead) << nChannels << " channels, " << nBits << " bits";
        }
    }
}

TEST(MediaAudioReader, AdpcmTagLongerThanItsTimeSpanIsCut)
{
    const std::vector<int16_t> aSignal = mediatest::TestSignal(1000, 1, 11025);
    CMediaObj media;
    AddTag(media, 0x10 | (1 << 2) | 2, 0.0, AdpcmBytes(aSignal, 1, 4));
    AddTag(media, 0x10 | (1 << 2) | 2, 0.05, AdpcmBytes(aSignal, 1, 4));
    MediaAudioReader reader(&media);
    EXPECT_EQ(552, reader.DecodeSamples(11025)) << "ceil(11025 x 0.05)";
    reader.GetSampleBuffer().clear();
    EXPECT_LE(1000, reader.DecodeSamples(11025)) << "the last tag keeps all its samples";
    EXPECT_TRUE(reader.IsClosed());
}

TEST(MediaAudioReader, Mp3TagsDecodeAsOneStreamWithGapsSkipped)
{
    if (!mediatest::HaveLame())
    {
        GTEST_SKIP() << "needs LAME";
    }
    struct SCase
    {
        int nRate, nChannels, nMode, nKbps;
    };
    const SCase aCases[] = {{44100, 2, 1, 128}, {22050, 1, 3, 32}, {11025, 2, 0, 0}};
    for (const SCase& c : aCases)
    {
        const std::vector<int16_t> aSignal = mediatest::TestSignal(c.nRate * 2, c.nChannels, c.nRate);
        mediatest::SLameSettings s;
        s.nRate = c.nRate;
        s.nChannels = c.nChannels;
        s.nMode = c.nMode;
        s.nKbps = c.nKbps;
        const std::vector<uint8_t> aMp3 = mediatest::LameEncode(aSignal, s);
        ASSERT_FALSE(aMp3.empty());
        const std::vector<int16_t> aExpected = Mp3DecodeAll(aMp3.data(), aMp3.size());

        // Zero bytes between some frames, and the stream cut into tags at odd places.
        std::vector<uint8_t> aStream;
        MpegAudioFrameHeader h;
        for (size_t nAt = 0, nFrame = 0; nAt + 4 <= aMp3.size() && h.Parse(Mp3HeaderWord(&aMp3[nAt]));
             nAt += size_t(h.GetFrameBytes()), ++nFrame)
        {
            if (nFrame % 7 == 3)
            {
                aStream.insert(aStream.end(), 3, 0);
            }
            aStream.insert(aStream.end(), aMp3.begin() + ptrdiff_t(nAt),
                           aMp3.begin() + ptrdiff_t(std::min(aMp3.size(), nAt + size_t(h.GetFrameBytes()))));
        }
        CMediaObj media;
        media.m_nMP3SampleRate = c.nRate;
        const uint8_t nFlags = 0x20 | (FlvRateCode(c.nRate) << 2) | 2 | (c.nChannels - 1);
        for (size_t nAt = 0, nTag = 0; nAt < aStream.size(); ++nTag)
        {
            const size_t n = std::min(aStream.size() - nAt, size_t(700 + 313 * nTag));
            AddTag(
                media, nFlags, 0.1 * double(nTag),
                std::vector<uint8_t>(aStream.begin() + ptrdiff_t(nAt), aStream.begin() + ptrdiff_t(nAt + n)));
            nAt += n;
        }
        EXPECT_EQ(aExpected, ReadResampledSamples(media, c.nRate, c.nChannels)) << c.nRate << " Hz";

        // At another rate it is the same sound resampled.
        const int nOther = c.nRate == 44100 ? 22050 : 44100;
        const auto aResampled = ReadResampledSamples(media, nOther, 1);
        const auto aDirect = ResampleSamples(aExpected, c.nRate, c.nChannels, nOther, 1);
        ASSERT_EQ(aDirect.size(), aResampled.size());
        EXPECT_LT(mediatest::RmsDifference(aDirect, aResampled), 1.0);
    }
}

TEST(MediaAudioReader, Mp3FramesAreReadWholeOrNotAtAll)
{
    if (!mediatest::HaveLame())
    {
        GTEST_SKIP() << "needs LAME";
    }
    mediatest::SLameSettings s;
    s.nRate = 22050;
    s.nChannels = 1;
    s.nMode = 3;
    s.nKbps = 32;
    const std::vector<uint8_t> aMp3 = mediatest::LameEncode(mediatest::TestSignal(22050, 1, 22050), s);
    ASSERT_GT(aMp3.size(), 400u);
    CMediaObj media;
    // The last frame is cut short.
    AddTag(media, 0x20 | (2 << 2) | 2, 0, std::vector<uint8_t>(aMp3.begin(), aMp3.end() - 10));
    MediaAudioReader reader(&media);
    std::vector<uint8_t> aFrames;
    EXPECT_EQ(3, reader.ReadMP3Frames(3, aFrames));
    EXPECT_EQ(22050, reader.GetSourceRate());
    EXPECT_EQ(1, reader.GetSourceChannels());
    const int nRest = reader.ReadMP3Frames(1000, aFrames);
    EXPECT_GT(nRest, 10);
    EXPECT_LT(nRest, 1000);
    EXPECT_TRUE(reader.IsClosed()) << "the cut frame ends the reading";
    EXPECT_EQ(0, reader.ReadMP3Frames(1, aFrames));
    EXPECT_TRUE(aFrames.empty());
}

TEST(MediaAudioReader, UnknownFormatsAndEmptyObjectsGiveNothing)
{
    CMediaObj empty;
    EXPECT_TRUE(ReadResampledSamples(empty, 22050, 2).empty());
    CMediaObj media;
    AddTag(media, 0x60 | (3 << 2) | 2 | 1, 0, std::vector<uint8_t>(400, 7)); // Nellymoser
    EXPECT_TRUE(ReadResampledSamples(media, 22050, 2).empty());
    CMediaObj pcm;
    AddTag(pcm, 0x30 | (3 << 2) | 2 | 1, 0, {1, 0, 2, 0, 3}); // one whole stereo frame and a stray byte
    EXPECT_EQ((std::vector<int16_t>{1, 2}), ReadResampledSamples(pcm, 44100, 2));
}

// An object whose file bytes give no sound ends at once even when it holds audio tags as well (a
// damaged record): the reader closes, and the waveform built over it is empty instead of never ending.
TEST(MediaAudioReader, FileBytesWithoutSoundEndTheReaderWhateverTagsTheObjectHolds)
{
    CMediaObj media;
    media.m_aRawSource.assign(600, 0x5A);
    media.m_bRawHasAudio = true;
    AddTag(media, 0x30 | (3 << 2) | 2 | 1, 0, std::vector<uint8_t>(400, 7));
    MediaAudioReader reader(&media);
    EXPECT_EQ(reader.DecodeSamples(1024), 0);
    EXPECT_TRUE(reader.IsClosed());
    EXPECT_EQ(reader.DecodeSamples(1024), 0);
    media.BuildWaveform();
    EXPECT_TRUE(ReadResampledSamples(media, 22050, 2).empty());
}
