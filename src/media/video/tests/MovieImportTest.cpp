#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include "FfmpegVideo.h"
#include "media/MediaAudioReader.h"
#include "media/MediaObj.h"
#include "media/StringIds.h"
#include "media/VideoObj.h"
#include "media/flv/FlvTag.h"
#include "media/readers/MediaVideoReader.h"
#include "media/readers/RawSourceSequencer.h"
#include "model/MediaCore.h"

#ifdef BZ_HAVE_FFMPEG
namespace
{
constexpr int kWidth = 64, kHeight = 48, kFrames = 30;

// The luma PSNR of a picture in the reader's planar layout against the scene's frame.
double LumaPsnr(const std::vector<uint8_t>& aPlanar, int nFrame)
{
    const videotest::SYuvPicture scene = videotest::ScenePicture(kWidth, kHeight, nFrame);
    double dSse = 0;
    for (int y = 0; y < kHeight; ++y)
    {
        for (int x = 0; x < kWidth; ++x)
        {
            const double d = aPlanar[size_t(y * kWidth + x)] - scene.aY[size_t(y * kWidth + x)];
            dSse += d * d;
        }
    }
    return dSse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 * kWidth * kHeight / dSse);
}
// Pictures 0, 7 and 28 of an imported movie, read by their times: the movie's size and, for the test
// scene, its pictures at 30 dB or better.
void ExpectPictures(const CMediaObj& media, bool bScene)
{
    MediaVideoReader reader(&media, 0, 100);
    for (int i : {0, 7, 28})
    {
        SCOPED_TRACE(i);
        int nWidth = 0, nHeight = 0;
        bool bKey = false;
        std::vector<uint8_t> aPlanar;
        ASSERT_TRUE(reader.DecodeFrame(i / 25.0 + 0.001, nWidth, nHeight, &aPlanar, bKey, true));
        EXPECT_EQ(kWidth, nWidth);
        EXPECT_EQ(kHeight, nHeight);
        if (bScene)
        {
            EXPECT_GE(LumaPsnr(aPlanar, i), 30.0);
        }
    }
}

// A short AVI movie that FFmpeg made, opened for import.
class MovieImportOfAvi : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString strMovie = dir.filePath("movie.avi");
        ASSERT_EQ("", videotest::EncodeMovieWithFfmpeg(strMovie, "avi", kWidth, kHeight, kFrames));
        ASSERT_EQ(0, media.Open(strMovie, true));
    }
    QTemporaryDir dir;
    CMediaObj media;
};
} // namespace

// An MP4 file (MPEG-4 video, AAC) made by FFmpeg imports as H.263 FLV video tags (a key frame a second,
// the pictures' times) with its sound; the pictures survive both generations of coding at 30 dB.
// Without video asked for, only the sound comes in.
TEST(MovieImport, Mp4BecomesFlvVideoWithSound)
{
    QTemporaryDir dir;
    const QString strPath = dir.filePath("movie.mp4");
    ASSERT_EQ("", videotest::EncodeMovieWithFfmpeg(strPath, "mp4", kWidth, kHeight, kFrames));
    CMediaObj media;
    ASSERT_EQ(0, media.Open(strPath, true));
    EXPECT_TRUE(media.m_aRawSource.empty());
    // The MP4 muxer's edit list ends the stream one picture early for FFmpeg's demuxer too (ffprobe
    // counts 29 of the 30 pictures written).
    const size_t nPictures = media.m_aVideoTags.size();
    ASSERT_TRUE(nPictures == size_t(kFrames) || nPictures == size_t(kFrames) - 1) << nPictures;
    EXPECT_NEAR(25.0, media.m_dFrameRate, 0.01);
    EXPECT_NEAR(double(nPictures) / 25.0, media.m_dVideoDuration, 0.01);
    for (int i = 0; i < int(nPictures); ++i)
    {
        const CFLVTag& tag = *media.m_aVideoTags[size_t(i)];
        EXPECT_EQ(i % 25 == 0 ? 0x12 : 0x22, tag.m_nFlags) << "tag " << i;
        EXPECT_NEAR(i / 25.0, tag.m_dTime, 0.002) << "tag " << i;
    }
    EXPECT_TRUE(media.HasSoundStream());
    EXPECT_NEAR(kFrames / 25.0, media.m_dAudioDuration, 0.1);
    EXPECT_EQ(22050, media.GetSampleRate());

    ExpectPictures(media, true);

    CMediaObj sound;
    ASSERT_EQ(0, sound.Open(strPath, false));
    EXPECT_TRUE(sound.m_aVideoTags.empty());
    EXPECT_TRUE(sound.HasSoundStream());
}

// Movie kinds that only a system decoder reads (AVI, QuickTime, MPEG, Windows Media) keep their file's
// own bytes, with the picture size, sound format, frame rate and duration the sequencer finds; the
// readers then give their pictures and sound. The scene's files are compared picture by picture.
TEST(MovieImport, SequencerKindsKeepTheFileBytes)
{
    struct SCase
    {
        const char* pName;
        const char* pVideoCodec; // made with the ffmpeg program; null: the scene through libavformat
        const char* pAudioCodec;
        double dDuration;
    };
    const SCase aCases[] = {{"movie.avi", nullptr, nullptr, 1.2},   {"movie.mov", nullptr, nullptr, 1.2},
                            {"clip.mpg", "mpeg1video", "mp2", 1.2}, {"clip.MPEG", "mpeg1video", "mp2", 1.2},
                            {"clip.wmv", "wmv2", "wmav2", 1.2},     {"clip.asf", "wmv2", "wmav2", 1.2}};
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pName);
        QTemporaryDir dir;
        const QString strPath = dir.filePath(c.pName);
        const bool bScene = c.pVideoCodec == nullptr;
        if (bScene)
        {
            ASSERT_EQ("", videotest::EncodeMovieWithFfmpeg(strPath,
                                                           QFileInfo(strPath).suffix().toLatin1().constData(),
                                                           kWidth, kHeight, kFrames));
        }
        else
        {
            QProcess ffmpeg;
            ffmpeg.start("ffmpeg",
                         {"-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                          QString("testsrc=size=%1x%2:rate=25:duration=1.2").arg(kWidth).arg(kHeight), "-f",
                          "lavfi", "-i", "sine=frequency=440:sample_rate=22050:duration=1.2", "-c:v",
                          c.pVideoCodec, "-c:a", c.pAudioCodec, "-ac", "1", strPath});
            if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
            {
                GTEST_SKIP() << "the ffmpeg program is not installed";
            }
        }
        QFile file(strPath);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();

        CMediaObj media;
        ASSERT_EQ(0, media.Open(strPath, true));
        EXPECT_EQ(strPath, media.GetFilePath());
        ASSERT_EQ(size_t(bytes.size()), media.m_aRawSource.size());
        EXPECT_EQ(0, std::memcmp(bytes.data(), media.m_aRawSource.data(), media.m_aRawSource.size()));
        EXPECT_TRUE(media.m_aVideoTags.empty());
        EXPECT_TRUE(media.m_aAudioTags.empty());
        EXPECT_TRUE(media.HasVideoStream());
        EXPECT_EQ(kWidth, media.m_nRawWidth);
        EXPECT_EQ(kHeight, media.m_nRawHeight);
        EXPECT_EQ(24, media.m_nRawBitsPerPixel);
        ASSERT_TRUE(media.HasSoundStream());
        EXPECT_EQ(22050, media.GetSampleRate());
        EXPECT_EQ(1, media.GetChannelCount());
        EXPECT_EQ(2, media.GetBytesPerSample());
        EXPECT_NEAR(25.0, media.m_dFrameRate, 0.01);
        EXPECT_NEAR(c.dDuration, media.m_dVideoDuration, 0.15);
        EXPECT_EQ(media.m_dVideoDuration, media.m_dAudioDuration);

        ExpectPictures(media, bScene);
        // The 440 Hz tone (at an eighth of full scale from the ffmpeg program, half from the scene's files).
        const std::vector<int16_t> aSound = ReadResampledSamples(media, 22050, 1);
        EXPECT_NEAR(c.dDuration * 22050, double(aSound.size()), 0.15 * 22050);
        int nPeak = 0;
        for (int16_t v : aSound)
        {
            nPeak = std::max(nPeak, std::abs(int(v)));
        }
        EXPECT_GT(nPeak, bScene ? 8192 : 3000);

        // A video object of the movie takes its size.
        CVideoObj video;
        auto* pCore = new CMediaCore;
        auto* pCopy = new CMediaObj;
        pCopy->CopyFrom(media);
        pCore->SetMediaObj(pCopy);
        video.AttachMediaCore(pCore);
        EXPECT_EQ(CDoublePoint(kWidth, kHeight), video.GetVideoFrameSize());

        // Asked for sound alone, the file still comes in whole: the character chooses its streams.
        CMediaObj sound;
        ASSERT_EQ(0, sound.Open(strPath, false));
        EXPECT_EQ(media.m_aRawSource.size(), sound.m_aRawSource.size());
    }
}

// Files that are no movie, or a movie cut short before its index, end in the text that says the file
// is not supported, with nothing imported.
TEST(MovieImport, DamagedFilesGiveAClearError)
{
    QTemporaryDir dir;
    const QString strMovie = dir.filePath("whole.mp4");
    ASSERT_EQ("", videotest::EncodeMovieWithFfmpeg(strMovie, "mp4", kWidth, kHeight, kFrames));
    QFile whole(strMovie);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray aWhole = whole.readAll();
    struct SCase
    {
        const char* pName;
        QByteArray aBytes;
    };
    QByteArray aNoise(4000, '\0');
    for (int i = 0; i < aNoise.size(); ++i)
    {
        aNoise[i] = char((i * 7919 + 13) & 0xFF);
    }
    // An AVI whose headers are whole but whose pictures are cut off: the sequencer opens it, yet no
    // picture decodes.
    const QString strAvi = dir.filePath("whole.avi");
    ASSERT_EQ("", videotest::EncodeMovieWithFfmpeg(strAvi, "avi", kWidth, kHeight, kFrames));
    QFile wholeAvi(strAvi);
    ASSERT_TRUE(wholeAvi.open(QIODevice::ReadOnly));
    const QByteArray aAvi = wholeAvi.readAll();
    const qsizetype nMovi = aAvi.indexOf("movi");
    ASSERT_GT(nMovi, 0);
    const SCase aCases[] = {{"empty.avi", QByteArray()},
                            {"noise.mp4", aNoise},
                            {"noise.wmv", aNoise},
                            {"cut.mp4", aWhole.left(aWhole.size() / 3)},
                            {"riff-only.avi", QByteArray("RIFF\x10\0\0\0AVI LIST", 16)},
                            {"headers-only.avi", aAvi.left(nMovi + 4)}};
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pName);
        const QString strPath = dir.filePath(c.pName);
        QFile f(strPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.aBytes);
        f.close();
        CMediaObj media;
        const int nResult = media.Open(strPath, true);
        EXPECT_TRUE(nResult == IDS_FILE_NOT_SUPPORTED || nResult == IDS_IMPORT_ABORTED_ERROR) << nResult;
        EXPECT_TRUE(media.m_aVideoTags.empty());
        EXPECT_TRUE(media.m_aAudioTags.empty());
        EXPECT_TRUE(media.m_aRawSource.empty());
        EXPECT_FALSE(media.HasVideoStream());
        EXPECT_FALSE(media.HasSoundStream());
    }
}
// An imported movie converts to an FLV file that FFmpeg reads: H.263 pictures close to the scene after
// both generations of coding, and its sound in the character's format. Cancelling leaves no file.
TEST_F(MovieImportOfAvi, ImportedMovieExportsAsFlvWithSound)
{
    struct SCase
    {
        int nCompression;
        const char* pAudioCodec;
    };
    const SCase aCases[] = {{CMediaCore::COMPRESSION_PCM, "pcm_s16le"},
                            {CMediaCore::COMPRESSION_ADPCM, "adpcm_swf"}};
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pAudioCodec);
        CMediaCore core;
        core.m_nStreams = 3;
        core.m_nVideoCodec = 2;
        core.m_nCompression = c.nCompression;
        core.m_nSampleIndex = 2;
        const QString strFlv = dir.filePath("movie.flv");
        ASSERT_EQ(unsigned(IDS_CONVERT_SUCCESS), media.ExportFLV(strFlv, 25.0, core));
        ASSERT_TRUE(videotest::FfmpegProbesAs(strFlv, "flv1"));
        std::string strError;
        const std::vector<videotest::SYuvPicture> aPictures =
            videotest::DecodeFileWithFfmpeg(strFlv, &strError);
        ASSERT_GE(aPictures.size(), size_t(kFrames) - 1) << strError;
        // The last picture too: each frame's time (its number over the rate) names its own picture.
        for (int i : {0, 7, 28, 29})
        {
            EXPECT_GE(videotest::Psnr(aPictures[size_t(i)], videotest::ScenePicture(kWidth, kHeight, i)),
                      25.0)
                << "picture " << i;
        }
        QProcess probe;
        probe.start("ffprobe", {"-v", "error", "-select_streams", "a:0", "-show_entries", "stream=codec_name",
                                "-of", "csv=p=0", strFlv});
        ASSERT_TRUE(probe.waitForFinished(30000));
        EXPECT_EQ(c.pAudioCodec, probe.readAllStandardOutput().trimmed().toStdString());
    }

    CMediaCore core;
    core.m_nStreams = 3;
    const QString strCancelled = dir.filePath("cancelled.flv");
    int nCalls = 0;
    EXPECT_EQ(unsigned(IDS_CONVERT_CANCELLED),
              media.ExportFLV(strCancelled, 25.0, core, [&](double) { return ++nCalls < 5; }));
    EXPECT_FALSE(QFile::exists(strCancelled));
    EXPECT_EQ(unsigned(IDS_CONVERT_FAILED),
              media.ExportFLV(dir.filePath("no/such/folder/x.flv"), 25.0, core));
}

// A converted video has the frames its duration takes at the chosen rate and none past its end: 30
// pictures at 25 a second (1.2 seconds) make 30 frames at 25, 12 at 10 and 15 at 12 (the last one
// shorter).
TEST_F(MovieImportOfAvi, ConvertedVideoEndsWithItsLastFrame)
{
    struct SCase
    {
        double dRate;
        int nFrames;
    };
    for (const SCase& c : {SCase{25, kFrames}, SCase{10, 12}, SCase{12, 15}})
    {
        SCOPED_TRACE(c.dRate);
        CMediaCore core;
        core.m_nStreams = 2;
        core.m_nVideoCodec = 2;
        const QString strFlv = dir.filePath("frames.flv");
        ASSERT_EQ(unsigned(IDS_CONVERT_SUCCESS), media.ExportFLV(strFlv, c.dRate, core));
        QProcess count;
        count.start("ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                                "stream=nb_read_frames", "-of", "csv=p=0", strFlv});
        ASSERT_TRUE(count.waitForFinished(30000));
        EXPECT_EQ(std::to_string(c.nFrames), count.readAllStandardOutput().trimmed().toStdString());
    }
}

// The FLV's onMetaData as FFmpeg reads it back: the duration, picture size and frame rate, the data
// rates and sizes patched in at the end, and the creator and dates, beside the streams themselves.
TEST_F(MovieImportOfAvi, FlvMetaDataReadsBackInFfprobe)
{
    CMediaCore core;
    core.m_nStreams = 3;
    core.m_nVideoCodec = 2;
    core.m_nCompression = CMediaCore::COMPRESSION_ADPCM;
    core.m_nSampleIndex = 2;
    core.m_nFrameWidthPercent = 50;
    core.m_nFrameHeightPercent = 50;
    const QString strFlv = dir.filePath("meta.flv");
    ASSERT_EQ(unsigned(IDS_CONVERT_SUCCESS), media.ExportFLV(strFlv, 25.0, core));
    QProcess probe;
    probe.start("ffprobe", {"-v", "error", "-show_format", "-show_streams", strFlv});
    ASSERT_TRUE(probe.waitForFinished(30000));
    const QString strProbe = QString::fromUtf8(probe.readAllStandardOutput());
    // The data sizes of the file's audio, video and script tags, from their headers.
    QFile file(strFlv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    uint64_t anSizes[19] = {};
    for (qsizetype i = 13; i + 11 <= bytes.size();)
    {
        const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData() + i);
        const uint32_t nSize = uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
        anSizes[std::min<int>(p[0], 18)] += nSize;
        i += 11 + qsizetype(nSize) + 4;
    }
    const double dDuration = 1.2; // 30 pictures at 25 a second
    // FFmpeg gives a stream the metadata's data rate as its bit rate, counting 1,024 bits a kilobit.
    const auto rate = [&](uint64_t nBytes)
    { return QString::number(int64_t(uint32_t(nBytes * 8) / dDuration / 1000 * 1024)); };
    for (const QString& strLine :
         {QStringLiteral("codec_name=flv1\ncodec_long_name"), QStringLiteral("width=32\nheight=24"),
          QStringLiteral("r_frame_rate=25/1"), QStringLiteral("codec_name=adpcm_swf"),
          QStringLiteral("sample_rate=22050"), QStringLiteral("format_name=flv"),
          QStringLiteral("duration=1.200000\nsize=%1").arg(bytes.size()),
          QStringLiteral("bit_rate=%1").arg(rate(anSizes[9])),
          QStringLiteral("bit_rate=%1").arg(rate(anSizes[8])),
          QStringLiteral("TAG:metadatacreator=Brivo Zanth FLV writer"), QStringLiteral("TAG:metadatadate=20"),
          QStringLiteral("TAG:creationdate="), QStringLiteral("TAG:canSeekToEnd=true"),
          QStringLiteral("TAG:videosize=%1").arg(anSizes[9]),
          QStringLiteral("TAG:audiosize=%1").arg(anSizes[8]),
          QStringLiteral("TAG:datasize=%1").arg(anSizes[18]), QStringLiteral("TAG:svTitle=meta")})
    {
        EXPECT_TRUE(strProbe.contains(strLine)) << strLine.toStdString() << "\n" << strProbe.toStdString();
    }
    // The sound alone: the metadata's zero picture size makes no video stream of it.
    core.m_nStreams = 1;
    const QString strSound = dir.filePath("sound.flv");
    ASSERT_EQ(unsigned(IDS_CONVERT_SUCCESS), media.ExportFLV(strSound, 25.0, core));
    QProcess sound;
    sound.start("ffprobe", {"-v", "error", "-show_streams", strSound});
    ASSERT_TRUE(sound.waitForFinished(30000));
    const QString strSoundProbe = QString::fromUtf8(sound.readAllStandardOutput());
    EXPECT_EQ(strSoundProbe.count(QStringLiteral("codec_type=audio")), 1) << strSoundProbe.toStdString();
    EXPECT_EQ(strSoundProbe.count(QStringLiteral("codec_type=video")), 0) << strSoundProbe.toStdString();
}

// Navigation cue points every half second at 10 frames a second: frames 0, 5 and 10 carry them in the
// metadata and are key frames, as are the first and the last (1.2 seconds make 12 frames, the last at
// 1.1); with cue-point mode 0 and a key frame every 4 frames, the cue points are the key frames' (0, 4,
// 8, 11) and nothing else is.
TEST_F(MovieImportOfAvi, CuePointsMarkKeyFrames)
{
    struct SCase
    {
        int nMode;
        double dCueInterval, dKeyInterval;
        std::vector<double> aKeyTimes;
        int nCues;
    };
    const SCase aCases[] = {{1, 0.5, 100, {0, 0.5, 1.0, 1.1}, 3}, {0, 0, 0.4, {0, 0.4, 0.8, 1.1}, 4}};
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.nMode);
        CMediaCore core;
        core.m_nStreams = 2;
        core.m_nVideoCodec = 2;
        core.m_nNavigationMode = c.nMode;
        core.m_dNavigationInterval = c.dCueInterval;
        core.m_dKeyframeInterval = c.dKeyInterval;
        const QString strFlv = dir.filePath("cues.flv");
        ASSERT_EQ(unsigned(IDS_CONVERT_SUCCESS), media.ExportFLV(strFlv, 10.0, core));
        ASSERT_TRUE(videotest::FfmpegProbesAs(strFlv, "flv1"));
        QFile file(strFlv);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_EQ(bytes.count("cuePoints"), 1);
        EXPECT_EQ(bytes.count("navigation"), c.nCues);
        CMediaObj flv;
        ASSERT_EQ(0, flv.Open(strFlv, true));
        std::vector<double> aKeyTimes;
        for (const CFLVTag* pTag : flv.m_aVideoTags)
        {
            if ((pTag->m_nFlags >> 4) == 1)
            {
                aKeyTimes.push_back(std::round(pTag->m_dTime * 1000) / 1000);
            }
        }
        EXPECT_EQ(aKeyTimes, c.aKeyTimes);
    }
}

// The file's own bytes are written out for the readers once, not once per reader: every reader of
// pictures or sound reads the same copy, which stays while the object keeps those bytes, and copies of
// the object read it too; once the last holder lets go, the file is gone.
TEST_F(MovieImportOfAvi, ReadersShareOneCopyOfTheFileBytes)
{
    QString strName;
    {
        CRawSourceSequencer pictures, sound;
        ASSERT_TRUE(pictures.Open(media, true));
        ASSERT_TRUE(sound.Open(media, false));
        strName = pictures.FileName();
        EXPECT_EQ(strName, sound.FileName());
    }
    ASSERT_TRUE(QFile::exists(strName));
    ExpectPictures(media, true);
    EXPECT_FALSE(ReadResampledSamples(media, 22050, 1).empty());
    std::shared_ptr<QTemporaryFile> pFile = media.GetRawSourceFile();
    ASSERT_TRUE(pFile);
    EXPECT_EQ(strName, pFile->fileName());
    EXPECT_EQ(qint64(media.m_aRawSource.size()), QFileInfo(strName).size());
    {
        CMediaObj copy;
        copy.CopyFrom(media);
        CRawSourceSequencer reader;
        ASSERT_TRUE(reader.Open(copy, true));
        EXPECT_EQ(strName, reader.FileName());
        media.Reset();
        EXPECT_FALSE(media.GetRawSourceFile());
        EXPECT_EQ(pFile, copy.GetRawSourceFile());
        media.CopyFrom(copy);
    }
    pFile.reset();
    EXPECT_TRUE(QFile::exists(strName));
    media.Reset();
    EXPECT_FALSE(QFile::exists(strName));
}
#endif
