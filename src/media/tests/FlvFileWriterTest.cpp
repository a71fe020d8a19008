#include "media/flv/FlvFileWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "MediaTestSupport.h"
#include "TestSupport.h"
#include "media/SwfAdpcm.h"
#include "player/sound/SoundDecomp.h"

namespace
{
// Runs one writer on a file in a temporary folder and answers the bytes it wrote.
template <typename F>
bztest::Bytes WriteFlv(F write)
{
    QTemporaryDir dir;
    const QString strPath = dir.filePath("out.flv");
    FlvFileWriter w;
    EXPECT_TRUE(w.Open(strPath));
    write(w);
    EXPECT_TRUE(w.Close());
    return mediatest::ReadFileBytes(strPath);
}
} // namespace

TEST(FlvFileWriter, TagTimesAreWholeMillisecondsWithTheExtendedByte)
{
    struct Case
    {
        const char* name;
        double dTime;
        const char* expected;
    };
    const Case cases[] = {
        {"1.5 s", 1.5, "08 000000 0005DC 00 000000 0000000B"},
        {"20000 s", 20000.0, "08 000000 312D00 01 000000 0000000B"},
        {"rounds half up", 0.0025, "08 000000 000003 00 000000 0000000B"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto bytes = WriteFlv(
            [&](FlvFileWriter& w)
            {
                w.BeginTag(FlvFileWriter::TAG_AUDIO, c.dTime);
                EXPECT_EQ(0u, w.EndTag()) << "an empty body";
            });
        EXPECT_TRUE(bztest::BytesEqual(bztest::Hex(c.expected), bytes));
    }
}

TEST(FlvFileWriter, WritesAmfValuesAndPatchesTheirPositions)
{
    int64_t nNumberPos = 0, nBoolPos = 0;
    const auto bytes = WriteFlv(
        [&](FlvFileWriter& w)
        {
            w.WriteAmfNumber(1.0, &nNumberPos);
            w.WriteAmfBoolean(true, &nBoolPos);
            w.WriteAmfNumber(-2.5);
            w.WriteUIntBE(0xABCDEF, 3);
            w.PatchUInt24(nNumberPos, 0x123456);
            w.PatchUInt24(0, 0xFFFFFF); // position 0 means "none"
            w.WriteBoolByte(false);
        });
    EXPECT_EQ(1, nNumberPos);
    EXPECT_EQ(10, nBoolPos);
    EXPECT_TRUE(
        bztest::BytesEqual(bztest::Hex("00 123456 0000000000 01 01 00 C004000000000000 ABCDEF 00"), bytes));
}

TEST(FlvFileWriter, AudioTagFlagsAndTotals)
{
    struct Case
    {
        const char* name;
        int nFormat, nRate, nBytes, nChannels;
        uint8_t byFlags;
    };
    const Case cases[] = {
        {"MP3 44.1 kHz stereo", FlvFileWriter::AUDIO_MP3, 44100, 2, 2, 0x2F},
        {"ADPCM 22 kHz mono", FlvFileWriter::AUDIO_ADPCM, 22050, 2, 1, 0x1A},
        {"PCM 8-bit 5.5 kHz mono", FlvFileWriter::AUDIO_PCM, 5512, 1, 1, 0x00},
        {"PCM 16-bit 11 kHz stereo", FlvFileWriter::AUDIO_PCM, 11025, 2, 2, 0x07},
        {"32 kHz goes to the 44 kHz code", FlvFileWriter::AUDIO_MP3, 32000, 2, 1, 0x2E},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const uint8_t abData[] = {0xAA, 0xBB};
        double dDuration = 0;
        uint64_t nTotal = 0;
        const auto bytes = WriteFlv(
            [&](FlvFileWriter& w)
            {
                EXPECT_EQ(3u, w.WriteAudioTag(2.0, c.nFormat, c.nRate, c.nBytes, c.nChannels, abData, 2));
                w.WriteAudioTag(1.0004, c.nFormat, c.nRate, c.nBytes, c.nChannels, abData, 1);
                dDuration = w.GetAudioDuration();
                nTotal = w.GetAudioDataSize();
            });
        ASSERT_EQ(2u * 11 + 3 + 2 + 2 * 4, bytes.size());
        EXPECT_EQ(c.byFlags, bytes[11]);
        EXPECT_EQ(2.0, dDuration);
        EXPECT_EQ(5u, nTotal);
    }
}

TEST(FlvFileWriter, OpenFailsOnAFolderThatDoesNotExist)
{
    QTemporaryDir dir;
    FlvFileWriter w;
    EXPECT_FALSE(w.Open(dir.filePath("no/such/folder/out.flv")));
    w.WriteUIntBE(1, 4); // nothing to write into, and no crash
    EXPECT_TRUE(w.Close());
}

// FFmpeg reads the files we write: linear PCM comes back exactly, ADPCM within its codec's error.
TEST(FlvFileWriter, FfmpegDecodesOurAudioTags)
{
    if (!mediatest::HaveFfmpeg())
    {
        GTEST_SKIP() << "ffmpeg is not installed";
    }
    const int nRate = 22050, nChannels = 2, nFrames = 3 * 4096 + 100;
    const std::vector<int16_t> aInput = mediatest::TestSignal(nFrames, nChannels, nRate);
    QTemporaryDir dir;
    struct Case
    {
        const char* name;
        int nFormat;
        int nBits; // ADPCM code size
        double dMaxRmsError;
    };
    const Case cases[] = {
        {"PCM", FlvFileWriter::AUDIO_PCM, 0, 0.0},
        {"ADPCM 5-bit", FlvFileWriter::AUDIO_ADPCM, 5, 150.0},
        {"ADPCM 4-bit", FlvFileWriter::AUDIO_ADPCM, 4, 400.0},
        {"ADPCM 2-bit", FlvFileWriter::AUDIO_ADPCM, 2, 3000.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const QString strPath = dir.filePath(QString("%1.flv").arg(c.name).replace(' ', '_'));
        FlvFileWriter w;
        ASSERT_TRUE(w.Open(strPath));
        w.WriteHeader(false, true);
        // Tags of one second or less, as the exporters write them.
        const int nChunk = c.nFormat == FlvFileWriter::AUDIO_PCM ? 5000 : 8192;
        for (int nStart = 0; nStart < nFrames; nStart += nChunk)
        {
            const int n = std::min(nChunk, nFrames - nStart);
            const int16_t* p = aInput.data() + static_cast<size_t>(nStart) * nChannels;
            const double dTime = double(nStart) / nRate;
            if (c.nFormat == FlvFileWriter::AUDIO_PCM)
            {
                w.WriteAudioTag(dTime, c.nFormat, nRate, 2, nChannels, reinterpret_cast<const uint8_t*>(p),
                                static_cast<size_t>(n) * nChannels * 2);
            }
            else
            {
                EncodeAdpcm(nullptr, n, nChannels, p, c.nBits, true, &w, dTime, c.nFormat, nRate, 2);
            }
        }
        ASSERT_TRUE(w.Close());

        const QString strProbe = mediatest::FfprobeAudio(strPath);
        EXPECT_TRUE(strProbe.contains(c.nFormat == FlvFileWriter::AUDIO_PCM ? "pcm_s16le" : "adpcm_swf"))
            << strProbe.toStdString();
        EXPECT_TRUE(strProbe.contains("22050")) << strProbe.toStdString();
        std::vector<int16_t> aDecoded = mediatest::FfmpegDecode(strPath);
        // FFmpeg counts ADPCM frames from the tag's size, so the zero bits that pad the last byte of a
        // 2-bit stereo tag can read as one more frame.
        ASSERT_GE(aDecoded.size(), aInput.size());
        ASSERT_LE(aDecoded.size(),
                  aInput.size() + (c.nFormat == FlvFileWriter::AUDIO_PCM ? 0 : 2 * nChannels));
        aDecoded.resize(aInput.size());
        if (c.dMaxRmsError == 0.0)
        {
            EXPECT_EQ(aInput, aDecoded);
        }
        else
        {
            EXPECT_LT(mediatest::RmsDifference(aInput, aDecoded), c.dMaxRmsError);
        }
    }
}

// The player's ADPCM decoder and FFmpeg's read our ADPCM the same way, sample for sample.
TEST(FlvFileWriter, FfmpegAndThePlayerDecodeOurAdpcmAlike)
{
    if (!mediatest::HaveFfmpeg())
    {
        GTEST_SKIP() << "ffmpeg is not installed";
    }
    QTemporaryDir dir;
    for (int nChannels = 1; nChannels <= 2; ++nChannels)
    {
        for (int nBits = 2; nBits <= 5; ++nBits)
        {
            SCOPED_TRACE(testing::Message() << nChannels << " channels, " << nBits << "-bit codes");
            const int nRate = 11025, nFrames = 2 * 4096 + 1000;
            const auto aInput = mediatest::TestSignal(nFrames, nChannels, nRate);
            const QString strPath = dir.filePath(QString("a%1%2.flv").arg(nChannels).arg(nBits));
            FlvFileWriter w;
            ASSERT_TRUE(w.Open(strPath));
            w.WriteHeader(false, true);
            EncodeAdpcm(nullptr, nFrames, nChannels, aInput.data(), nBits, true, &w, 0.0,
                        FlvFileWriter::AUDIO_ADPCM, nRate, 2);
            ASSERT_TRUE(w.Close());
            const auto aFile = mediatest::ReadFileBytes(strPath);
            ASSERT_GT(aFile.size(), 13u + 11 + 1 + 4);

            SSound sound;
            sound.nFormat = aFile[13 + 11];
            sound.pData = aFile.data() + 13 + 11 + 1;
            sound.nLength = static_cast<int32_t>(aFile.size() - (13 + 11 + 1 + 4));
            sound.nSampleCount = nFrames;
            std::unique_ptr<CSoundDecomp> pDecomp(CreateSoundDecomp(sound.nFormat & 0xF0));
            ASSERT_NE(nullptr, pDecomp);
            pDecomp->Setup(&sound, true);
            std::vector<int16_t> aOurs(aInput.size());
            pDecomp->Decompress(aOurs.data(), nFrames);

            std::vector<int16_t> aFfmpeg = mediatest::FfmpegDecode(strPath);
            ASSERT_GE(aFfmpeg.size(), aInput.size());
            aFfmpeg.resize(aInput.size());
            EXPECT_EQ(aFfmpeg, aOurs);
        }
    }
}

namespace
{
// One AMF0 value of a script tag as text: numbers with %g, booleans as true/false, strings as they are,
// dates as "date:" and their milliseconds, arrays as "[" and their properties "key=value" joined by ","
// "]".
struct SAmfReader
{
    const std::vector<uint8_t>& a;
    size_t i;
    bool bOk = true;

    uint64_t Uint(int n)
    {
        uint64_t v = 0;
        for (int k = 0; k < n; ++k)
        {
            v = v << 8 | (i < a.size() ? a[i] : 0);
            ++i;
        }
        bOk = bOk && i <= a.size();
        return v;
    }
    std::string Key()
    {
        const size_t n = size_t(Uint(2));
        std::string s(a.begin() + std::ptrdiff_t(std::min(i, a.size())),
                      a.begin() + std::ptrdiff_t(std::min(i + n, a.size())));
        i += n;
        return s;
    }
    double Number()
    {
        const uint64_t n = Uint(8);
        double x;
        std::memcpy(&x, &n, 8);
        return x;
    }
    std::string Value()
    {
        char sz[64];
        switch (Uint(1))
        {
        case 0:
            std::snprintf(sz, sizeof sz, "%g", Number());
            return sz;
        case 1:
            return Uint(1) ? "true" : "false";
        case 2:
            return Key();
        case 8:
        {
            const uint64_t nCount = Uint(4);
            std::string s = "[" + std::to_string(nCount) + ":";
            for (;;)
            {
                const std::string strKey = Key();
                if (strKey.empty() && i < a.size() && a[i] == 9)
                {
                    ++i;
                    return s + "]";
                }
                if (!bOk)
                {
                    return s + "...";
                }
                s += (s.back() == ':' ? "" : ",") + strKey + "=" + Value();
            }
        }
        case 11:
        {
            std::snprintf(sz, sizeof sz, "date:%.0f", Number());
            Uint(2);
            return sz;
        }
        default:
            bOk = false;
            return "?";
        }
    }
};
} // namespace

// The onMetaData tag in the order of its properties, with the statistics patched at the close: the last
// times of the audio and video tags, the file's size, the data sizes of each kind of tag and the data
// rates over the duration. The tag's size covers the nested cue-point arrays; every count is patched.
TEST(FlvFileWriter, MetaDataIsPatchedWithTheFilesStatistics)
{
    const int64_t nTime = 1700000000; // 2023-11-14 22:13:20 UTC
    const std::string strDate = FlvFileWriter::AsctimeText(nTime).toStdString();
    const uint8_t abVideo[] = {1, 2, 3}, abAudio[] = {4, 5};
    struct SCase
    {
        const char* pName;
        double dDuration;
        bool bCues;
        const char* pszStatistics; // "lasttimestamp" to "audiodatarate", then what follows
    };
    const SCase cases[] = {
        {"two seconds with cue points", 2.0, true,
         "lasttimestamp=1.5,lastkeyframetimestamp=1,filesize=%FILE%,videosize=8,audiosize=3,datasize=%DATA%,"
         "videodatarate=0.032,audiodatarate=0.012,svTitle=clip,cuePoints=[2:0=[3:name=,time=0,type="
         "navigation],"
         "1=[3:name=,time=1.235,type=navigation]]]"},
        {"no duration: nothing patched", 0.0, false,
         "lasttimestamp=0,lastkeyframetimestamp=0,filesize=0,videosize=0,audiosize=0,datasize=0,"
         "videodatarate=0,audiodatarate=0,svTitle=clip]"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.pName);
        uint64_t nScript = 0;
        const auto bytes = WriteFlv(
            [&](FlvFileWriter& w)
            {
                w.SetCreationTime(nTime);
                w.WriteHeader(true, true);
                w.WriteMetaData(25, c.dDuration, 320, 240, 2, 1, true);
                w.AddStringProperty("svTitle", "clip");
                if (c.bCues)
                {
                    w.BeginCuePoints();
                    w.AddNavigationCuePoint(0);
                    w.AddNavigationCuePoint(1.2345);
                    w.EndArray();
                }
                w.EndScriptTag();
                nScript = w.GetScriptDataSize();
                w.WriteVideoTag(0.0, true, 2, abVideo, 3);
                w.WriteVideoTag(1.0, true, 2, abVideo, 1);
                w.WriteVideoTag(1.2, false, 2, abVideo, 1);
                w.WriteAudioTag(1.5, FlvFileWriter::AUDIO_ADPCM, 22050, 2, 1, abAudio, 2);
            });
        ASSERT_GT(bytes.size(), 13u + 11u);
        // The script tag: type 18, its data size, time 0; its previous-tag size follows the data.
        EXPECT_EQ(18, bytes[13]);
        const uint32_t nSize = uint32_t(bytes[14]) << 16 | uint32_t(bytes[15]) << 8 | bytes[16];
        EXPECT_EQ(nSize, nScript);
        SAmfReader tail{bytes, 13 + 11 + nSize};
        EXPECT_EQ(nSize + 11, tail.Uint(4));
        SAmfReader r{bytes, 13 + 11};
        EXPECT_EQ("onMetaData", r.Value());
        std::string strExpected = std::string("[20:metadatacreator=") + FlvFileWriter::MetaDataCreator() +
                                  ",metadatadate=date:1700000000000,creationdate=" + strDate +
                                  ",duration=" + (c.dDuration > 0 ? "2" : "0") +
                                  ",width=320,height=240,framerate=25,videocodecid=2,audiocodecid=1,"
                                  "canSeekToEnd=true," +
                                  c.pszStatistics;
        if (!c.bCues)
        {
            strExpected.replace(1, 2, "19"); // no cue-point array
        }
        const auto put = [&](const char* pszMark, uint64_t n)
        {
            const size_t at = strExpected.find(pszMark);
            if (at != std::string::npos)
            {
                strExpected.replace(at, std::strlen(pszMark), std::to_string(n));
            }
        };
        put("%FILE%", bytes.size());
        put("%DATA%", nScript);
        EXPECT_EQ(strExpected, r.Value());
        EXPECT_TRUE(r.bOk);
        EXPECT_EQ(r.i, 13 + 11 + nSize) << "the tag's size covers the whole array";
    }
}

// "creationdate" is the C library's asctime text of the local time: 24 characters and a line feed.
TEST(FlvFileWriter, CreationDateHasTheAsctimeForm)
{
    for (int64_t nTime : {int64_t(0), int64_t(1700000000), int64_t(951782400) /* 29 Feb 2000 */})
    {
        SCOPED_TRACE(nTime);
        const QByteArray text = FlvFileWriter::AsctimeText(nTime);
        const std::time_t t = std::time_t(nTime);
        std::tm local{};
        char sz[32];
        ASSERT_NE(nullptr, asctime_r(localtime_r(&t, &local), sz));
        EXPECT_EQ(std::string(sz), text.toStdString());
        EXPECT_EQ(25, text.size());
        EXPECT_TRUE(text.endsWith('\n'));
    }
}
