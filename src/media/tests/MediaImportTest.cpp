#include "media/MediaImport.h"

#include <cstring>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "MediaTestSupport.h"
#include "TestSupport.h"
#include "media/AudioSamples.h"
#include "media/MediaAudioReader.h"
#include "media/MediaObj.h"
#include "media/MediaTypes.h"
#include "media/Mp3FrameHeader.h"
#include "media/StringIds.h"
#include "media/SwfAdpcm.h"
#include "media/flv/FlvFileWriter.h"
#include "media/flv/FlvTag.h"

namespace
{
using mediatest::PutLE;
using mediatest::WaveFile;
using mediatest::WriteFile;

bztest::Bytes SampleBytes(const std::vector<int16_t>& aSamples, int nBits)
{
    bztest::Bytes a;
    for (int16_t s : aSamples)
    {
        if (nBits == 8)
        {
            a.push_back(static_cast<uint8_t>((s >> 8) + 128));
        }
        else
        {
            PutLE(a, uint16_t(s), 2);
        }
    }
    return a;
}

// Every audio tag's bytes one after the other.
bztest::Bytes AudioBytes(const CMediaObj& media)
{
    bztest::Bytes a;
    for (const CFLVTag* pTag : media.m_aAudioTags)
    {
        a.insert(a.end(), pTag->m_data.GetData(), pTag->m_data.GetData() + pTag->m_data.GetSize());
    }
    return a;
}

void ExpectStoresAndLoadsAlike(CMediaObj& media)
{
    CMediaObj loaded;
    mediatest::LoadRecord(loaded, mediatest::StoreRecord(media));
    EXPECT_TRUE(loaded.IsSameMedia(media));
}

// The frames LAME makes of a test signal.
bztest::Bytes Mp3Frames(int nRate, int nChannels, int nKbps)
{
    mediatest::SLameSettings s;
    s.nRate = nRate;
    s.nChannels = nChannels;
    s.nMode = nChannels == 1 ? 3 : 1;
    s.nKbps = nKbps;
    return mediatest::LameEncode(mediatest::TestSignal(nRate / 2, nChannels, nRate), s);
}

// An ID3v2.3 tag whose body holds what looks like an MP3 frame header, as cover pictures often do.
bztest::Bytes Id3v2Tag()
{
    bztest::Bytes a = {'I', 'D', '3', 3, 0, 0, 0, 0, 1, 0}; // 128 bytes of body
    bztest::Bytes body(128, 0);
    const uint8_t abFalseSync[] = {0xFF, 0xFB, 0x90, 0x64};
    std::memcpy(body.data() + 20, abFalseSync, 4);
    a.insert(a.end(), body.begin(), body.end());
    return a;
}

bztest::Bytes Id3v1Tag()
{
    bztest::Bytes a(128, ' ');
    std::memcpy(a.data(), "TAG", 3);
    return a;
}
} // namespace

TEST(MediaImport, WavFilesOfEverySampleSizeChannelCountAndRate)
{
    struct Case
    {
        const char* name;
        const char* file;
        int nRate, nChannels, nBits;
        int nImportedRate; // the FLV rate at or above the file's
    };
    const Case cases[] = {
        {"8-bit mono 11 kHz", "a.wav", 11025, 1, 8, 11025},
        {"8-bit stereo 5.5 kHz", "b.wav", 5512, 2, 8, 5512},
        {"16-bit mono 22 kHz", "c.wav", 22050, 1, 16, 22050},
        {"16-bit stereo 44 kHz, capital extension", "D.WAV", 44100, 2, 16, 44100},
        {"16-bit stereo 48 kHz", "e.wav", 48000, 2, 16, 44100},
        {"16-bit mono 8 kHz", "f.wav", 8000, 1, 16, 11025},
    };
    QTemporaryDir dir;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int nFrames = c.nRate * 5 / 2; // two and a half seconds: three tags
        const auto aSignal = mediatest::TestSignal(nFrames, c.nChannels, c.nRate);
        const bztest::Bytes aSamples = SampleBytes(aSignal, c.nBits);
        const QString strPath = dir.filePath(c.file);
        WriteFile(strPath, WaveFile(aSamples, c.nRate, c.nChannels, c.nBits));

        const SMediaImport result = ImportMediaFile(strPath);
        ASSERT_TRUE(result) << result.ErrorText().toStdString();
        const CMediaObj& media = *result.pMedia;
        EXPECT_EQ(strPath, media.GetFilePath());
        EXPECT_EQ(c.nImportedRate, media.GetSampleRate());
        EXPECT_EQ(c.nChannels, media.GetChannelCount());
        EXPECT_EQ(c.nBits / 8, media.GetBytesPerSample());
        EXPECT_EQ(0x30, media.GetAudioFormat());
        ASSERT_EQ(3u, media.m_aAudioTags.size());
        EXPECT_EQ(1.0, media.m_aAudioTags[1]->m_dTime);
        EXPECT_NEAR(2.5, media.m_dAudioDuration, 0.001);
        ASSERT_EQ(1u, media.m_aAudioTypes.size());
        if (c.nImportedRate == c.nRate)
        {
            EXPECT_TRUE(bztest::BytesEqual(aSamples, AudioBytes(media)))
                << "PCM at its own rate is kept exactly";
        }
        else
        {
            // Another rate is converted by FFmpeg's resampler: the length follows the rates, and the sound
            // matches our own linear conversion closely.
            const auto aOurs = ResampleSamples(aSignal, c.nRate, c.nChannels, c.nImportedRate, c.nChannels);
            const auto aTheirs = ReadResampledSamples(media, c.nImportedRate, c.nChannels);
            EXPECT_NEAR(double(aOurs.size()), double(aTheirs.size()), 4.0 * c.nChannels);
            EXPECT_LT(mediatest::RmsDifference(aOurs, aTheirs), 400.0);
        }
        ExpectStoresAndLoadsAlike(*result.pMedia);
    }
}

TEST(MediaImport, Mp3FilesKeepTheirFramesWithoutTheirTags)
{
    if (!mediatest::HaveLame())
    {
        GTEST_SKIP() << "needs LAME";
    }
    struct Case
    {
        const char* name;
        int nRate, nChannels, nKbps; // 0 kbit/s: variable bit rate
        bool bId3v2, bId3v1;
        uint8_t nFlags;
    };
    const Case cases[] = {
        {"CBR 44 kHz stereo", 44100, 2, 128, false, false, 0x2F},
        {"CBR 22 kHz mono with both ID3 tags", 22050, 1, 48, true, true, 0x2A},
        {"VBR 44 kHz stereo behind an ID3v2 tag", 44100, 2, 0, true, false, 0x2F},
        {"VBR 32 kHz mono before an ID3v1 tag", 32000, 1, 0, false, true, 0x22},
        {"CBR 11 kHz stereo", 11025, 2, 32, false, false, 0x27},
    };
    QTemporaryDir dir;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const bztest::Bytes aFrames = Mp3Frames(c.nRate, c.nChannels, c.nKbps);
        ASSERT_FALSE(aFrames.empty());
        bztest::Bytes aFile = c.bId3v2 ? Id3v2Tag() : bztest::Bytes();
        aFile.insert(aFile.end(), aFrames.begin(), aFrames.end());
        if (c.bId3v1)
        {
            const bztest::Bytes aTag = Id3v1Tag();
            aFile.insert(aFile.end(), aTag.begin(), aTag.end());
        }
        const QString strPath = dir.filePath("sound.Mp3");
        WriteFile(strPath, aFile);

        int nRate = 0, nBitRate = 0, nChannels = 0, nFrameBits = 0;
        double dMilliseconds = 0;
        ASSERT_TRUE(CMediaObj::ReadMP3Info(strPath, nRate, nBitRate, nChannels, nFrameBits, dMilliseconds));
        EXPECT_EQ(c.nRate, nRate);
        EXPECT_EQ(c.nChannels, nChannels);

        const SMediaImport result = ImportMediaFile(strPath);
        ASSERT_TRUE(result) << result.ErrorText().toStdString();
        const CMediaObj& media = *result.pMedia;
        ASSERT_EQ(1u, media.m_aAudioTags.size());
        EXPECT_EQ(c.nFlags, media.m_aAudioTags[0]->m_nFlags);
        EXPECT_TRUE(bztest::BytesEqual(aFrames, AudioBytes(media)));
        EXPECT_EQ(c.nRate, media.GetSampleRate());
        EXPECT_EQ(c.nChannels, media.GetChannelCount());
        MpegAudioFrameHeader h;
        ASSERT_TRUE(h.Parse(Mp3HeaderWord(aFrames.data())));
        EXPECT_EQ(h.bitrate, media.m_nMP3BitRate);
        EXPECT_EQ(h.GetFrameBytes(), media.m_nMP3FrameBytes);
        const int64_t nSamples = FlvAudioTagSampleCount(aFrames.data(), aFrames.size(), 0x20);
        EXPECT_NEAR(double(nSamples) / c.nRate, media.m_dAudioDuration, 0.001);
        EXPECT_GE(nSamples, c.nRate / 2);
        ASSERT_EQ(1u, media.m_aAudioTypes.size());
        EXPECT_EQ(size_t(24), media.m_aAudioTypes[0]->m_aFormat.size());
        ExpectStoresAndLoadsAlike(*result.pMedia);
    }
}

TEST(MediaImport, RefusesFilesItCannotUseWithTheirReason)
{
    QTemporaryDir dir;
    bztest::Bytes aFreeFormat;
    if (mediatest::HaveLame())
    {
        // Free format: LAME's frames with the bit-rate index of every header cleared; the frame length is
        // then known only from the distance to the next sync word, which our decoder does not follow.
        aFreeFormat = Mp3Frames(44100, 2, 128);
        MpegAudioFrameHeader h;
        for (size_t nAt = 0; nAt + 4 <= aFreeFormat.size() && h.Parse(Mp3HeaderWord(&aFreeFormat[nAt]));)
        {
            const size_t nNext = nAt + size_t(h.GetFrameBytes());
            aFreeFormat[nAt + 2] &= 0x0F;
            nAt = nNext;
        }
    }
    bztest::Bytes aCutFrame = {0xFF, 0xFB, 0x90, 0x64, 0, 0, 0, 0};
    bztest::Bytes aNoise(5000);
    for (size_t i = 0; i < aNoise.size(); ++i)
    {
        aNoise[i] = static_cast<uint8_t>(i * 7919 >> 3);
    }
    struct Case
    {
        const char* name;
        const char* file;
        bztest::Bytes bytes;
        unsigned nOpenError, nMp3Error;
    };
    const Case cases[] = {
        {"free-format MP3", "free.mp3", aFreeFormat, IDS_FILE_NOT_SUPPORTED, IDS_FILE_NOT_SUPPORTED},
        {"MP3 of one cut frame", "cut.mp3", aCutFrame, IDS_FILE_NOT_SUPPORTED, IDS_MP3_FILE_EMPTY},
        {"ID3 tag and nothing else", "tag.mp3", Id3v2Tag(), IDS_FILE_NOT_SUPPORTED, IDS_FILE_NOT_SUPPORTED},
        {"empty file", "empty.mp3", {}, IDS_FILE_NOT_SUPPORTED, IDS_FILE_NOT_SUPPORTED},
        {"noise called a WAV file", "noise.wav", aNoise, IDS_FILE_NOT_SUPPORTED, IDS_FILE_NOT_SUPPORTED},
        {"WAV header without samples", "short.wav", WaveFile({}, 22050, 1, 16), IDS_FILE_NOT_SUPPORTED,
         IDS_FILE_NOT_SUPPORTED},
        {"FLV signature wrong", "bad.flv", bztest::Hex("46 4C 56 01 05 00 00 00 09"), IDS_FILE_NOT_SUPPORTED,
         IDS_FILE_NOT_SUPPORTED},
        {"FLV header past the end", "far.flv", bztest::Hex("46 4C 56 01 05 00 10 00 09 00 00 00 00"),
         IDS_FILE_NOT_SUPPORTED, IDS_FILE_NOT_SUPPORTED},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (std::string(c.file) == "free.mp3" && c.bytes.empty())
        {
            continue; // built without LAME
        }
        const QString strPath = dir.filePath(c.file);
        WriteFile(strPath, c.bytes);
        const SMediaImport result = ImportMediaFile(strPath);
        EXPECT_FALSE(result);
        EXPECT_EQ(c.nOpenError, result.nErrorId);
        EXPECT_FALSE(result.ErrorText().isEmpty());
        if (QString(c.file).endsWith(".mp3"))
        {
            EXPECT_EQ(c.nMp3Error, ImportMp3File(strPath).nErrorId);
        }
        CMediaObj media;
        media.m_dAudioDuration = 3;
        EXPECT_NE(0, media.Open(strPath, true));
        EXPECT_EQ(0.0, media.m_dAudioDuration) << "a failed open leaves the object reset";
    }
    EXPECT_EQ(IDS_FILE_NOT_SUPPORTED, ImportMediaFile(dir.filePath("missing.wav")).nErrorId);
}

TEST(MediaImport, FfmpegReadsOtherKindsOfSoundFile)
{
    if (!mediatest::HaveFfmpeg())
    {
        GTEST_SKIP() << "ffmpeg is not installed";
    }
    QTemporaryDir dir;
    const auto aSignal = mediatest::TestSignal(30000, 2, 22050);
    const bztest::Bytes aSamples = SampleBytes(aSignal, 16);
    const QString strWave = dir.filePath("source.wav");
    WriteFile(strWave, WaveFile(aSamples, 22050, 2, 16));
    for (const char* pKind : {"flac", "aiff"})
    {
        SCOPED_TRACE(pKind);
        const QString strPath = dir.filePath(QString("sound.") + pKind);
        ASSERT_EQ(0, QProcess::execute("ffmpeg", {"-v", "error", "-nostdin", "-y", "-i", strWave, strPath}));
        const SMediaImport result = ImportMediaFile(strPath);
        ASSERT_TRUE(result) << result.ErrorText().toStdString();
        EXPECT_EQ(22050, result.pMedia->GetSampleRate());
        EXPECT_EQ(2, result.pMedia->GetChannelCount());
        EXPECT_TRUE(bztest::BytesEqual(aSamples, AudioBytes(*result.pMedia)))
            << "lossless kinds read exactly";
    }
}

TEST(MediaImport, ReencodedMovieVideoKeepsTheNameOfTheFilesOwnCodec)
{
    if (!mediatest::HaveFfmpeg())
    {
        GTEST_SKIP() << "ffmpeg is not installed";
    }
    struct
    {
        const char* pFile;
        const char* pEncoder;
        const char* pName;
    } const aCases[] = {
        {"clip.mp4", "libx264", "avc1"}, // the container's four-character code
        {"clip.mkv", "libx264", "h264"}, // none in the container: FFmpeg's name
        {"clip.m4v", "mpeg4", "mp4v"},
    };
    QTemporaryDir dir;
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pFile);
        const QString strPath = dir.filePath(c.pFile);
        ASSERT_EQ(0, QProcess::execute("ffmpeg", {"-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                                                  "testsrc=size=64x48:rate=10:duration=0.5", "-c:v",
                                                  c.pEncoder, "-pix_fmt", "yuv420p", strPath}));
        CMediaObj media;
        ASSERT_EQ(0, media.Open(strPath, true));
        ASSERT_FALSE(media.m_aVideoTags.empty());
        EXPECT_EQ(media.GetVideoCodecName(0), QStringLiteral("DU Dariv")) << "the tags are H.263";
        EXPECT_EQ(media.GetSourceVideoCodecName(), QLatin1String(c.pName));
        CMediaObj copy;
        copy.CopyFrom(media);
        EXPECT_EQ(copy.GetSourceVideoCodecName(), QLatin1String(c.pName));
        media.Reset();
        EXPECT_TRUE(media.m_strSourceVideoCodec.isEmpty());
    }
    CMediaObj flv;
    EXPECT_EQ(flv.GetSourceVideoCodecName(), flv.GetVideoCodecName(0)) << "tags of the file's own";
}

TEST(MediaImport, FlvFilesReadBackTheTagsWeWrite)
{
    QTemporaryDir dir;
    const QString strPath = dir.filePath("clip.flv");
    const auto aSignal = mediatest::TestSignal(11025, 2, 11025);
    const bztest::Bytes aPcm = SampleBytes(aSignal, 16);
    const std::vector<int16_t> aMono(aSignal.begin(), aSignal.begin() + 8192);
    swfadpcm::CBitWriter adpcm;
    swfadpcm::EncodeBits(adpcm, aMono.data(), 8192, 1, 4, true);
    const bztest::Bytes aAdpcm = adpcm.GetBytes();
    const uint8_t abVideo[] = {0x00, 0x00, 0x84, 0x03, 0x00, 0x0F, 0x00}; // H.263, size code 6: 160 x 120
    {
        FlvFileWriter w;
        ASSERT_TRUE(w.Open(strPath));
        w.WriteHeader(true, true);
        w.BeginTag(18, 0);
        w.WriteAmfNumber(1.0);
        w.EndTag();
        w.WriteAudioTag(0.0, FlvFileWriter::AUDIO_PCM, 11025, 2, 2, aPcm.data(), aPcm.size() / 2);
        w.BeginTag(9, 0.0);
        w.WriteUIntBE(0x12, 1);
        w.WriteBytes(abVideo, sizeof abVideo);
        w.EndTag();
        w.WriteAudioTag(0.5, FlvFileWriter::AUDIO_PCM, 11025, 2, 2, aPcm.data() + aPcm.size() / 2,
                        aPcm.size() / 2);
        w.WriteAudioTag(1.0, FlvFileWriter::AUDIO_ADPCM, 11025, 2, 1, aAdpcm.data(), aAdpcm.size());
        ASSERT_TRUE(w.Close());
    }
    const SMediaImport result = ImportFlvFile(strPath);
    ASSERT_TRUE(result) << result.ErrorText().toStdString();
    const CMediaObj& media = *result.pMedia;
    EXPECT_TRUE(media.m_aVideoTags.empty()) << "a sound import leaves the video out";
    ASSERT_EQ(3u, media.m_aAudioTags.size());
    EXPECT_EQ(0x37, media.m_aAudioTags[0]->m_nFlags) << "PCM in machine order reads as little-endian PCM";
    EXPECT_EQ(0.5, media.m_aAudioTags[1]->m_dTime);
    EXPECT_EQ(0x16, media.m_aAudioTags[2]->m_nFlags);
    EXPECT_TRUE(
        bztest::BytesEqual(aAdpcm, bztest::Bytes(media.m_aAudioTags[2]->m_data.GetData(),
                                                 media.m_aAudioTags[2]->m_data.GetData() + aAdpcm.size())));
    EXPECT_EQ(8192, FlvAudioTagSampleCount(aAdpcm.data(), aAdpcm.size(), 0x16));
    EXPECT_NEAR(1.0 + 8192.0 / 11025, media.m_dAudioDuration, 1e-9);
    EXPECT_EQ(int32_t(aPcm.size() / 2 + 1), media.m_nLargestAudioTag);
    ASSERT_EQ(1u, media.m_aAudioTypes.size());
    const auto& aFormat = media.m_aAudioTypes[0]->m_aFormat;
    ASSERT_EQ(24u, aFormat.size());
    EXPECT_EQ(2, aFormat[2]);
    EXPECT_EQ(11025u, uint32_t(aFormat[4] | aFormat[5] << 8));
    EXPECT_EQ(8192u * 4, uint32_t(aFormat[20] | aFormat[21] << 8 | aFormat[22] << 16))
        << "largest decoded tag";

    CMediaObj withVideo;
    ASSERT_EQ(0, withVideo.Open(strPath, true));
    ASSERT_EQ(1u, withVideo.m_aVideoTags.size());
    EXPECT_EQ(0x12, withVideo.m_aVideoTags[0]->m_nFlags);
    ASSERT_EQ(1u, withVideo.m_aVideoTypes.size());
    EXPECT_EQ(160, withVideo.m_aVideoTypes[0]->m_aFormat[52]) << "width of the first frame";
    EXPECT_EQ(120, withVideo.m_aVideoTypes[0]->m_aFormat[56]);
    ExpectStoresAndLoadsAlike(withVideo);

    // Cut inside the last tag: the tags before it stay whole and the cut one keeps the bytes it has.
    bztest::Bytes aFile = mediatest::ReadFileBytes(strPath);
    aFile.resize(aFile.size() - 4 - aAdpcm.size() / 2);
    WriteFile(strPath, aFile);
    const SMediaImport cut = ImportFlvFile(strPath);
    ASSERT_TRUE(cut);
    ASSERT_EQ(3u, cut.pMedia->m_aAudioTags.size());
    EXPECT_EQ(aAdpcm.size(), cut.pMedia->m_aAudioTags[2]->m_data.GetSize());
    EXPECT_EQ(0, cut.pMedia->m_aAudioTags[2]->m_data.GetData()[aAdpcm.size() - 1]);
}

// The last picture of an FLV file shows for one frame period as the others do: the video lasts that long
// past the last picture's time.
TEST(MediaImport, FlvVideoLastsOneFramePeriodPastItsLastPicture)
{
    struct SCase
    {
        const char* pName;
        std::vector<int> aMilliseconds; // picture times
        double dDuration;
        double dFrameRate;
    } const kCases[] = {
        {"ten pictures at 10 fps", {0, 100, 200, 300, 400, 500, 600, 700, 800, 900}, 1.0, 10.0},
        {"three pictures at 25 fps", {0, 40, 80}, 0.12, 25.0},
        {"one picture", {0}, 0.001, 1000.0},
        {"pictures sharing one time", {0, 0, 0}, 0.001, 2.0 / 0.001},
    };
    const uint8_t abVideo[] = {0x00, 0x00, 0x84, 0x03, 0x00, 0x0F, 0x00}; // H.263, 160 x 120
    QTemporaryDir dir;
    for (const SCase& c : kCases)
    {
        SCOPED_TRACE(c.pName);
        const QString strPath = dir.filePath("pictures.flv");
        {
            FlvFileWriter w;
            ASSERT_TRUE(w.Open(strPath));
            w.WriteHeader(true, false);
            for (const int nMs : c.aMilliseconds)
            {
                w.BeginTag(9, nMs / 1000.0);
                w.WriteUIntBE(0x12, 1);
                w.WriteBytes(abVideo, sizeof abVideo);
                w.EndTag();
            }
            ASSERT_TRUE(w.Close());
        }
        CMediaObj media;
        ASSERT_EQ(0, media.Open(strPath, true));
        ASSERT_EQ(c.aMilliseconds.size(), media.m_aVideoTags.size());
        EXPECT_DOUBLE_EQ(c.dDuration, media.m_dVideoDuration);
        EXPECT_DOUBLE_EQ(c.dFrameRate, media.m_dFrameRate);
    }
}
