#include "media/readers/MediaSequencer.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "FfmpegVideo.h"
#include "TestSupport.h"
#include "foundation/Folders.h"
#include "media/MediaAudioReader.h"
#include "media/MediaObj.h"
#include "media/readers/MediaVideoReader.h"
#include "media/readers/RawSourceSequencer.h"

namespace
{
void PutLe(std::vector<uint8_t>& a, uint32_t n, int nBytes)
{
    for (int i = 0; i < nBytes; ++i)
    {
        a.push_back(uint8_t(n >> (8 * i)));
    }
}

// A plain PCM WAV file of the given layout around the sample bytes.
QByteArray WavFile(int nChannels, int nBits, int nRate, const std::vector<uint8_t>& aData)
{
    std::vector<uint8_t> a;
    const uint32_t nAlign = uint32_t(nChannels * nBits / 8);
    a.insert(a.end(), {'R', 'I', 'F', 'F'});
    PutLe(a, uint32_t(36 + aData.size()), 4);
    a.insert(a.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLe(a, 16, 4);
    PutLe(a, 1, 2);
    PutLe(a, uint32_t(nChannels), 2);
    PutLe(a, uint32_t(nRate), 4);
    PutLe(a, uint32_t(nRate) * nAlign, 4);
    PutLe(a, nAlign, 2);
    PutLe(a, uint32_t(nBits), 2);
    a.insert(a.end(), {'d', 'a', 't', 'a'});
    PutLe(a, uint32_t(aData.size()), 4);
    a.insert(a.end(), aData.begin(), aData.end());
    return QByteArray(reinterpret_cast<const char*>(a.data()), qsizetype(a.size()));
}

bool WriteFile(const QString& strPath, const QByteArray& bytes)
{
    QFile f(strPath);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

bool HaveFfmpegTool()
{
    QProcess p;
    p.start("ffmpeg", {"-version"});
    return p.waitForFinished(10000) && p.exitCode() == 0;
}
} // namespace

// The back-end follows the name: QuickTime names (any case), the general road for the rest, and an
// ".mp3" name never asks for pictures. A run of '#' becomes a zero-padded number field.
TEST(MediaSequencer, NameRulesChooseTheBackEnd)
{
    struct SCase
    {
        const char* pName;
        int nKind;
        bool bVideoKept;
    };
    const SCase cases[] = {
        {"clip.MOV", MediaSequencer::KIND_QUICKTIME, true},
        {"a.moov", MediaSequencer::KIND_QUICKTIME, true},
        {"b.Qt", MediaSequencer::KIND_QUICKTIME, true},
        {"movie.swf", MediaSequencer::KIND_QUICKTIME, true},
        {"song.mp3", MediaSequencer::KIND_DIRECTSHOW, false},
        {"movie.avi", MediaSequencer::KIND_DIRECTSHOW, true},
        {"c.wmv", MediaSequencer::KIND_DIRECTSHOW, true},
        {"noextension", MediaSequencer::KIND_DIRECTSHOW, true},
        {"d.mp4", MediaSequencer::KIND_DIRECTSHOW, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.pName);
        bool bVideo = true;
        EXPECT_EQ(c.nKind, ChooseSequencerBackEnd(c.pName, bVideo));
        EXPECT_EQ(c.bVideoKept, bVideo);
    }
    int nHashes = 0;
    EXPECT_EQ("img%03d.png", SequencerPattern("img###.png", nHashes));
    EXPECT_EQ(3, nHashes);
    EXPECT_EQ("a%01db#.avi", SequencerPattern("a#b#.avi", nHashes));
    EXPECT_EQ(2, nHashes);
    EXPECT_EQ("plain.avi", SequencerPattern("plain.avi", nHashes));
    EXPECT_EQ(0, nHashes);
}

// A missing file is unreadable, a file of no media kind does not open, and a numbered pattern opens
// nothing; a sequencer that is not open has no frames, no sound and leaves the output alone.
TEST(MediaSequencer, FilesThatDoNotOpen)
{
    QTemporaryDir dir;
    MediaSequencer seq;
    seq.OpenMedia(dir.filePath("missing.avi"), 20, true, true);
    EXPECT_EQ(MediaSequencer::KIND_UNREADABLE, seq.GetKind());

    const QString strJunk = dir.filePath("junk.avi");
    ASSERT_TRUE(WriteFile(strJunk, QByteArray(5000, 'x')));
    seq.OpenMedia(strJunk, 20, true, true);
    EXPECT_EQ(MediaSequencer::KIND_CLOSED, seq.GetKind());

    ASSERT_TRUE(WriteFile(dir.filePath("frame7.wav"), WavFile(1, 16, 8000, std::vector<uint8_t>(800, 0))));
    seq.OpenMedia(dir.filePath("frame#.wav"), 20, true, true);
    EXPECT_EQ(dir.filePath("frame%01d.wav"), seq.GetPath());
    EXPECT_FALSE(seq.IsOpen());

    int nFirst = 0, nLast = 0;
    seq.GetFrameRange(nFirst, nLast);
    EXPECT_EQ(-1, nFirst);
    EXPECT_EQ(-1, nLast);
    EXPECT_EQ(0.0, seq.GetFrameRate());
    SBitmapInfoHeader header;
    EXPECT_EQ(1, seq.GetVideoFormat(header));
    EXPECT_EQ(nullptr, seq.GetSoundFormat());
    std::vector<uint8_t> aOut(64, 0xab);
    EXPECT_EQ(1, seq.ReadFrame(0, aOut.data(), aOut.size()));
    EXPECT_EQ(std::vector<uint8_t>(64, 0xab), aOut);
    bool bEnd = false;
    EXPECT_EQ(0, seq.ReadAudio(10, aOut.data(), &bEnd));
}

// Six channels of 24-bit sound report a stereo 16-bit format (block align and byte rate the source's)
// while the samples come in the source's own layout, byte for byte. Without pictures the frame
// duration follows the default rate: 20 a second gives 50 ms.
TEST(MediaSequencer, SoundComesInTheSourceLayout)
{
    constexpr int kRate = 8000, kFrames = 1000, kChannels = 6;
    std::vector<uint8_t> aData(size_t(kFrames) * kChannels * 3);
    for (size_t i = 0; i < aData.size(); ++i)
    {
        aData[i] = uint8_t(i * 7 + i / 5);
    }
    QTemporaryDir dir;
    const QString strPath = dir.filePath("six.wav");
    ASSERT_TRUE(WriteFile(strPath, WavFile(kChannels, 24, kRate, aData)));

    MediaSequencer seq;
    seq.OpenMedia(strPath, 20, true, true);
    ASSERT_EQ(MediaSequencer::KIND_DIRECTSHOW, seq.GetKind());
    EXPECT_EQ(kChannels, seq.GetSourceChannels());
    EXPECT_EQ(24, seq.GetSourceBits());
    const SWaveFormat* pFormat = seq.GetSoundFormat();
    ASSERT_NE(nullptr, pFormat);
    EXPECT_EQ(1, pFormat->nFormatTag);
    EXPECT_EQ(2, pFormat->nChannels);
    EXPECT_EQ(16, pFormat->nBitsPerSample);
    EXPECT_EQ(uint32_t(kRate), pFormat->nSamplesPerSec);
    EXPECT_EQ(kChannels * 3, pFormat->nBlockAlign);
    EXPECT_EQ(uint32_t(kRate * kChannels * 3), pFormat->nAvgBytesPerSec);
    EXPECT_DOUBLE_EQ(50.0, seq.GetFrameMilliseconds());
    EXPECT_DOUBLE_EQ(20.0, seq.GetFrameRate());
    SBitmapInfoHeader header;
    EXPECT_EQ(1, seq.GetVideoFormat(header));

    std::vector<uint8_t> aRead;
    std::vector<uint8_t> aChunk(size_t(333) * pFormat->nBlockAlign);
    bool bEnd = false;
    for (int nGuard = 0; !bEnd && nGuard < 100; ++nGuard)
    {
        const int n = seq.ReadAudio(333, aChunk.data(), &bEnd);
        aRead.insert(aRead.end(), aChunk.begin(), aChunk.begin() + n * pFormat->nBlockAlign);
    }
    EXPECT_TRUE(bEnd);
    EXPECT_EQ(aData, aRead);
}

#ifdef BZ_HAVE_FFMPEG
// Pictures of a movie file by index: 24-bit rows bottom up, the picture shown at index x the frame
// duration, close to the scene that was encoded; the range and rate are the movie's. A QuickTime name
// reads the same file the same way.
TEST(MediaSequencer, PicturesOfAMovieByIndex)
{
    constexpr int kWidth = 50, kHeight = 36, kFrames = 20; // 50 x 3 = 150: rows padded to 152 bytes
    QTemporaryDir dir;
    const QString strPath = dir.filePath("movie.avi");
    ASSERT_EQ("", videotest::EncodeMovieWithFfmpeg(strPath, "avi", kWidth, kHeight, kFrames));
    ASSERT_TRUE(QFile::copy(strPath, dir.filePath("clip.MOV")));
    for (const char* pName : {"movie.avi", "clip.MOV"})
    {
        SCOPED_TRACE(pName);
        MediaSequencer seq;
        seq.OpenMedia(dir.filePath(pName), 20, true, true);
        ASSERT_EQ(pName[0] == 'm' ? MediaSequencer::KIND_DIRECTSHOW : MediaSequencer::KIND_QUICKTIME,
                  seq.GetKind());
        SBitmapInfoHeader header;
        ASSERT_EQ(0, seq.GetVideoFormat(header));
        EXPECT_EQ(40u, header.nSize);
        EXPECT_EQ(kWidth, header.nWidth);
        EXPECT_EQ(kHeight, header.nHeight);
        EXPECT_EQ(24, header.nBitCount);
        EXPECT_EQ(uint32_t(152 * kHeight), header.nSizeImage);
        EXPECT_NEAR(25.0, seq.GetFrameRate(), 1e-9);
        EXPECT_NEAR(double(kWidth) / kHeight, seq.GetPixelAspect(), 1e-9);
        int nFirst = -1, nLast = -1;
        seq.GetFrameRange(nFirst, nLast);
        EXPECT_EQ(0, nFirst);
        EXPECT_EQ(kFrames - 1, nLast);
        EXPECT_EQ(800, seq.GetDurationMilliseconds());
        ASSERT_NE(nullptr, seq.GetSoundFormat());

        std::vector<uint8_t> aOut(header.nSizeImage);
        EXPECT_EQ(1, seq.ReadFrame(0, aOut.data(), aOut.size() - 1)); // too small a buffer
        for (int i : {0, 1, 2, 7, 19})
        {
            SCOPED_TRACE(i);
            ASSERT_EQ(0, seq.ReadFrame(i, aOut.data(), aOut.size()));
            EXPECT_EQ(i, seq.GetLastFrame());
            const std::vector<uint8_t> scene = videotest::SceneBgra(kWidth, kHeight, i);
            double dError = 0;
            for (int y = 0; y < kHeight; ++y)
            {
                for (int x = 0; x < kWidth; ++x)
                {
                    for (int k = 0; k < 3; ++k)
                    {
                        dError +=
                            std::abs(int(aOut[size_t(kHeight - 1 - y) * 152 + size_t(x) * 3 + size_t(k)]) -
                                     int(scene[(size_t(y) * kWidth + size_t(x)) * 4 + size_t(k)]));
                    }
                }
            }
            EXPECT_LT(dError / (kWidth * kHeight * 3), 12.0);
            EXPECT_EQ(0, aOut[150]); // row padding
        }
    }
}

// Sound that starts half a second into the file begins with that much silence (22,050 frames at
// 44,100 Hz), then the tone.
TEST(MediaSequencer, LateSoundBeginsWithSilence)
{
    if (!HaveFfmpegTool())
    {
        GTEST_SKIP() << "ffmpeg is not installed";
    }
    QTemporaryDir dir;
    const QString strPath = dir.filePath("late.mkv");
    ASSERT_EQ(0,
              QProcess::execute("ffmpeg", {"-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                                           "color=red:s=32x32:r=20:d=2", "-itsoffset", "0.5", "-f", "lavfi",
                                           "-i", "sine=frequency=440:sample_rate=44100:duration=1", "-c:v",
                                           "mpeg4", "-c:a", "pcm_s16le", strPath}));
    MediaSequencer seq;
    seq.OpenMedia(strPath, 20, true, false);
    ASSERT_TRUE(seq.IsOpen());
    ASSERT_NE(nullptr, seq.GetSoundFormat());
    EXPECT_EQ(44100u, seq.GetSoundFormat()->nSamplesPerSec);
    SBitmapInfoHeader header;
    EXPECT_EQ(1, seq.GetVideoFormat(header)); // pictures not asked for
    std::vector<int16_t> aPcm(30000);
    bool bEnd = false;
    ASSERT_EQ(30000, seq.ReadAudio(30000, reinterpret_cast<uint8_t*>(aPcm.data()), &bEnd));
    EXPECT_EQ(std::vector<int16_t>(22050, 0), std::vector<int16_t>(aPcm.begin(), aPcm.begin() + 22050));
    int nLoud = 0;
    for (size_t i = 22050; i < aPcm.size(); ++i)
    {
        nLoud += std::abs(aPcm[i]) > 1000;
    }
    EXPECT_GT(nLoud, 5000);
    EXPECT_FALSE(bEnd);
}
#endif

#ifdef BZ_HAVE_FFMPEG
namespace
{
// A media object that holds an AVI file's own bytes, as older movies keep their imported movies.
void HoldFileBytes(const QString& strPath, CMediaObj& media, int nWidth, int nHeight)
{
    QFile f(strPath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    media.m_aRawSource.assign(bytes.begin(), bytes.end());
    media.m_strPath = "C:/movies/held.avi";
    media.m_nRawWidth = nWidth;
    media.m_nRawHeight = nHeight;
    media.m_nRawBitsPerPixel = 24;
    media.m_bRawHasAudio = true;
    media.m_nRawSampleRate = 22050;
    media.m_nRawChannels = 1;
    media.m_nRawBytesPerSample = 2;
    media.m_dFrameRate = 25;
}
} // namespace

// The readers read a media object's own file bytes through a sequencer: the video reader hands out a
// picture once per index (the same time twice gives it once; an earlier time opens the file again and
// delivers the earlier picture), the audio reader the whole tone as 16-bit samples.
TEST(MediaSequencer, ReadersReadHeldFileBytes)
{
    constexpr int kWidth = 48, kHeight = 32, kFrames = 25;
    QTemporaryDir dir;
    const QString strPath = dir.filePath("movie.avi");
    ASSERT_EQ("", videotest::EncodeMovieWithFfmpeg(strPath, "avi", kWidth, kHeight, kFrames));
    CMediaObj media;
    HoldFileBytes(strPath, media, kWidth, kHeight);

    MediaVideoReader video(&media, -1, 100);
    int w = 0, h = 0;
    bool bKey = false;
    std::vector<uint8_t> aFirst, aPicture;
    ASSERT_TRUE(video.DecodeFrame(0.0, w, h, &aFirst, bKey, false));
    EXPECT_EQ(kWidth, w);
    EXPECT_EQ(kHeight, h);
    ASSERT_EQ(size_t(kWidth * kHeight * 4), aFirst.size());
    EXPECT_EQ(255, aFirst[3]);
    EXPECT_FALSE(video.DecodeFrame(0.01, w, h, &aPicture, bKey, false));
    EXPECT_EQ(aFirst, aPicture);
    ASSERT_TRUE(video.DecodeFrame(0.5, w, h, &aPicture, bKey, false));
    EXPECT_NE(aFirst, aPicture);
    EXPECT_EQ(12, video.GetCurrentFrame());
    ASSERT_TRUE(video.DecodeFrame(0.0, w, h, &aPicture, bKey, false));
    EXPECT_EQ(aFirst, aPicture);

    const std::vector<int16_t> aPcm = ReadResampledSamples(media, 22050, 1);
    EXPECT_NEAR(22050.0, double(aPcm.size()), 22050 * 0.05);
    int nLoud = 0;
    for (int16_t s : aPcm)
    {
        nLoud += std::abs(s) > 8000;
    }
    EXPECT_GT(nLoud, int(aPcm.size()) / 2);
}

// The held bytes are read from a copy in the program's own temporary folder, which the last run to end
// empties, so a run that crashes leaves no copy behind for good; the copy stays for the next reader and
// goes when the media object lets go of the bytes.
TEST(MediaSequencer, HeldFileBytesAreCopiedIntoTheProgramsTemporaryFolder)
{
    QTemporaryDir dir;
    const QString strPath = dir.filePath("movie.avi");
    ASSERT_EQ("", videotest::EncodeMovieWithFfmpeg(strPath, "avi", 16, 16, 2));
    CMediaObj media;
    HoldFileBytes(strPath, media, 16, 16);
    QString strCopy;
    {
        CRawSourceSequencer raw;
        ASSERT_TRUE(raw.Open(media, true));
        strCopy = raw.FileName();
        EXPECT_EQ(QFileInfo(strCopy).absolutePath() + u'/', ProgramTempFolder());
        EXPECT_EQ(QFileInfo(strCopy).suffix(), "avi");
        EXPECT_TRUE(QFileInfo::exists(strCopy));
    }
    EXPECT_TRUE(QFileInfo::exists(strCopy));
    media.Reset();
    EXPECT_FALSE(QFileInfo::exists(strCopy));
}
#endif

// Samples of other widths become 16-bit: 8-bit 128 is silence and 0 the lowest value; wider samples
// keep their two most significant bytes; only the first two of more channels stay.
TEST(MediaSequencer, SamplesBecomeSixteenBit)
{
    std::vector<int16_t> aOut;
    const uint8_t a8[] = {128, 0, 255, 129};
    AppendAs16Bit(a8, 2, 2, 8, 2, aOut);
    EXPECT_EQ((std::vector<int16_t>{0, -32768, 32512, 256}), aOut);
    aOut.clear();
    const uint8_t a24[] = {0x11, 0x22, 0x33, 0xff, 0xfe, 0x80};
    AppendAs16Bit(a24, 1, 2, 24, 2, aOut);
    EXPECT_EQ((std::vector<int16_t>{0x3322, int16_t(0x80fe)}), aOut);
    aOut.clear();
    std::vector<uint8_t> a51(2 * 6 * 2);
    for (size_t i = 0; i < a51.size(); i += 2)
    {
        a51[i] = uint8_t(i / 2);
    }
    AppendAs16Bit(a51.data(), 2, 6, 16, 2, aOut);
    EXPECT_EQ((std::vector<int16_t>{0, 1, 6, 7}), aOut);
}

#ifdef BZ_HAVE_FFMPEG
// A movie cut short or with its middle overwritten still opens or refuses cleanly, and reading every
// picture and all the sound ends.
TEST(MediaSequencer, DamagedMoviesEndCleanly)
{
    constexpr int kWidth = 32, kHeight = 32, kFrames = 20;
    QTemporaryDir dir;
    const QString strPath = dir.filePath("movie.avi");
    ASSERT_EQ("", videotest::EncodeMovieWithFfmpeg(strPath, "avi", kWidth, kHeight, kFrames));
    QFile f(strPath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray whole = f.readAll();
    QByteArray scrambled = whole;
    for (int i = scrambled.size() / 3; i < scrambled.size() * 2 / 3; ++i)
    {
        scrambled[i] = char(i * 131);
    }
    const QByteArray damaged[] = {whole.left(whole.size() / 2), scrambled, whole.left(300)};
    for (const QByteArray& bytes : damaged)
    {
        SCOPED_TRACE(bytes.size());
        const QString strDamaged = dir.filePath("damaged.avi");
        ASSERT_TRUE(WriteFile(strDamaged, bytes));
        MediaSequencer seq;
        seq.OpenMedia(strDamaged, 20, true, true);
        if (!seq.IsOpen())
        {
            continue;
        }
        SBitmapInfoHeader header;
        if (seq.GetVideoFormat(header) == 0)
        {
            // Either no picture decodes at all, or every index gives the picture reached.
            std::vector<uint8_t> aOut(header.nSizeImage);
            const int nFirst = seq.ReadFrame(0, aOut.data(), aOut.size());
            for (int i = 1; i < kFrames + 5; ++i)
            {
                EXPECT_EQ(nFirst, seq.ReadFrame(i, aOut.data(), aOut.size()));
            }
        }
        if (const SWaveFormat* pFormat = seq.GetSoundFormat())
        {
            std::vector<uint8_t> aOut(size_t(1000) * pFormat->nBlockAlign);
            bool bEnd = false;
            int nGuard = 0;
            while (!bEnd && ++nGuard < 1000)
            {
                seq.ReadAudio(1000, aOut.data(), &bEnd);
            }
            EXPECT_TRUE(bEnd);
        }
    }
}

// An FLV whose second picture header gives another size than the first: the pictures of the other size
// are not shown, and none is read past its end.
TEST(MediaSequencer, PicturesOfAnotherSizeAreNotShown)
{
    QFile seed(bztest::DataPath(QStringLiteral("fuzz/video/size-change")));
    ASSERT_TRUE(seed.open(QIODevice::ReadOnly));
    QTemporaryDir dir;
    const QString strPath = dir.filePath("changes.avi");
    ASSERT_TRUE(WriteFile(strPath, seed.readAll().mid(1))); // after the fuzz target's mode byte
    MediaSequencer seq;
    seq.OpenMedia(strPath, 20, true, true);
    SBitmapInfoHeader header;
    ASSERT_EQ(0, seq.GetVideoFormat(header));
    std::vector<uint8_t> aOut(header.nSizeImage);
    int nShown = 0;
    for (int i = 0; i < 40; ++i)
    {
        nShown += seq.ReadFrame(i, aOut.data(), aOut.size()) == 0;
    }
    EXPECT_LT(nShown, 40);
}
#endif
