#include "media/mp3/Mp3Decoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "MediaTestSupport.h"
#include "media/mp3/Mp3Tables.h"

namespace
{
// A signal that makes LAME use the whole format: tones and a sweep, with bursts of noise that bring in
// short blocks, below full scale.
std::vector<int16_t> RichSignal(int nFrames, int nChannels, int nRate)
{
    std::vector<int16_t> a = mediatest::TestSignal(nFrames, nChannels, nRate);
    std::mt19937 rng(1234);
    std::uniform_int_distribution<int> noise(-6000, 6000);
    for (int i = 0; i < nFrames; ++i)
    {
        if ((i % (nRate / 4)) >= nRate / 50)
        {
            continue;
        }
        for (int c = 0; c < nChannels; ++c)
        {
            int16_t& s = a[size_t(i) * nChannels + c];
            s = static_cast<int16_t>(std::clamp(s + noise(rng), -28000, 28000));
        }
    }
    return a;
}

// Feeds the whole stream the way the player does (fill the free input when asked, then announce the end)
// and collects every frame; pStatuses (optional) receives each frame's status.
template <typename T>
std::vector<T> DecodeAll(const std::vector<uint8_t>& aMp3, std::vector<uint32_t>* pStatuses = nullptr)
{
    Mp3Decoder decoder;
    std::vector<T> aOut;
    std::vector<T> aFrame(1152 * 2);
    size_t nFed = 0;
    for (int nGuard = 0; nGuard < 1000000; ++nGuard)
    {
        int nCount = 0;
        uint32_t nStatus = 0;
        if constexpr (std::is_same_v<T, float>)
        {
            nStatus = decoder.DecodeFloat(aFrame.data(), static_cast<int>(aFrame.size()), &nCount);
        }
        else
        {
            nStatus = decoder.Decode(aFrame.data(), static_cast<int>(aFrame.size()), &nCount);
        }
        if (nStatus == MP3_W_END_OF_STREAM)
        {
            break;
        }
        if (nStatus == MP3_W_NEED_SYNC_DATA || nStatus == MP3_W_NEED_FRAME_DATA)
        {
            if (nFed == aMp3.size())
            {
                decoder.SetEndOfStream();
            }
            else
            {
                nFed += decoder.Fill(aMp3.data() + nFed, static_cast<int>(aMp3.size() - nFed));
            }
            continue;
        }
        if (Mp3Succeeded(nStatus))
        {
            aOut.insert(aOut.end(), aFrame.begin(), aFrame.begin() + nCount);
            if (pStatuses)
            {
                pStatuses->push_back(nStatus);
            }
        }
    }
    return aOut;
}

bool WriteFile(const QString& strPath, const std::vector<uint8_t>& a)
{
    QFile f(strPath);
    return f.open(QIODevice::WriteOnly) &&
           f.write(reinterpret_cast<const char*>(a.data()), qint64(a.size())) == qint64(a.size());
}

// One frame of silence in MPEG-1 Layer III, 128 kbit/s, 44.1 kHz, mono, no CRC: all side information zero.
std::vector<uint8_t> SilentFrame(uint8_t nHeaderByte1 = 0xFB, uint8_t nHeaderByte2 = 0x90)
{
    std::vector<uint8_t> a(417, 0);
    a[0] = 0xFF;
    a[1] = nHeaderByte1;
    a[2] = nHeaderByte2;
    a[3] = 0xC0; // single channel
    return a;
}
} // namespace

// ---- Code tables ----

TEST(Mp3Tables, EveryCodeWordDecodesToItsValue)
{
    for (int nTable = 1; nTable < 34; ++nTable)
    {
        const uint16_t* pCodes = nullptr;
        const uint8_t* pLengths = nullptr;
        int nWidth = 0;
        const int nEntries = Mp3CodeTableEntries(nTable, &pCodes, &pLengths, &nWidth);
        if (nEntries == 0)
        {
            continue;
        }
        const uint16_t* pNodes =
            nTable >= 32 ? Mp3Count1Tree(nTable - 32).pNodes : Mp3BigValueTree(nTable).pNodes;
        ASSERT_NE(pNodes, nullptr) << "table " << nTable;
        double dKraft = 0.0;
        for (int e = 0; e < nEntries; ++e)
        {
            SCOPED_TRACE(testing::Message() << "table " << nTable << " entry " << e);
            dKraft += std::ldexp(1.0, -pLengths[e]);
            // The code word at the top of a 32-bit window, then walked two bits at a time.
            const uint32_t nWindow = uint32_t(pCodes[e]) << (32 - pLengths[e]);
            int nNode = 0, nShift = 30, nEntry = 0;
            while (!((nEntry = pNodes[nNode * 4 + ((nWindow >> nShift) & 3)]) >> 8))
            {
                nNode = nEntry;
                nShift -= 2;
                ASSERT_GE(nShift, 0);
            }
            EXPECT_EQ(nEntry >> 8, pLengths[e]);
            const int nValue = nWidth ? ((e / nWidth) << 4) | (e % nWidth) : e;
            EXPECT_EQ(nEntry & 0xFF, nValue);
        }
        // Complete prefix codes: every bit pattern starts some code word.
        EXPECT_DOUBLE_EQ(dKraft, 1.0) << "table " << nTable;
    }
}

TEST(Mp3Tables, SynthesisWindowMirrorsWithItsSignPattern)
{
    EXPECT_FLOAT_EQ(Mp3SynthesisWindow(0), 0.0f);
    EXPECT_NEAR(Mp3SynthesisWindow(1), -0.000015259, 1e-9);
    EXPECT_NEAR(Mp3SynthesisWindow(256), 1.144989014, 1e-9);
    EXPECT_FLOAT_EQ(Mp3SynthesisWindow(511), -Mp3SynthesisWindow(1));
    EXPECT_FLOAT_EQ(Mp3SynthesisWindow(448), Mp3SynthesisWindow(64));
}

// ---- Accuracy against FFmpeg's floating-point decoder ----

// ISO/IEC 11172-4 full accuracy: the RMS of the difference below 2^-15 / sqrt(12) of full scale, and no
// sample off by more than 2^-14. Files made by LAME at each sample-rate family, mode and bit-rate kind.
TEST(Mp3Decoder, MatchesFfmpegWithinFullAccuracy)
{
    if (!mediatest::HaveFfmpeg() || !mediatest::HaveLame())
    {
        GTEST_SKIP() << "needs ffmpeg and LAME";
    }
    struct SCase
    {
        const char* pName;
        mediatest::SLameSettings settings;
    };
    const SCase aCases[] = {
        {"MPEG-1 44.1 kHz joint stereo 128k", {44100, 2, 1, 128, false}},
        {"MPEG-1 48 kHz stereo 192k", {48000, 2, 0, 192, false}},
        {"MPEG-1 32 kHz mono 64k with CRC", {32000, 1, 3, 64, true}},
        {"MPEG-1 44.1 kHz joint stereo VBR", {44100, 2, 1, 0, false}},
        {"MPEG-2 22.05 kHz joint stereo 64k", {22050, 2, 1, 64, false}},
        {"MPEG-2 24 kHz mono 32k", {24000, 1, 3, 32, false}},
        {"MPEG-2 16 kHz stereo VBR", {16000, 2, 0, 0, false}},
        {"MPEG-2.5 11.025 kHz joint stereo 32k", {11025, 2, 1, 32, false}},
        {"MPEG-2.5 12 kHz mono 24k", {12000, 1, 3, 24, false}},
        {"MPEG-2.5 8 kHz mono 16k", {8000, 1, 3, 16, false}},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pName);
        const auto& s = c.settings;
        const std::vector<uint8_t> aMp3 =
            mediatest::LameEncode(RichSignal(s.nRate * 2, s.nChannels, s.nRate), s);
        ASSERT_FALSE(aMp3.empty());
        const QString strPath = dir.filePath("case.mp3");
        ASSERT_TRUE(WriteFile(strPath, aMp3));
        const std::vector<float> aRef = mediatest::FfmpegDecodeMp3Float(strPath);
        const std::vector<float> aOurs = DecodeAll<float>(aMp3);
        ASSERT_FALSE(aRef.empty());
        ASSERT_EQ(aOurs.size(), aRef.size());
        double dSum = 0.0, dMax = 0.0;
        size_t nWorst = 0;
        for (size_t i = 0; i < aRef.size(); ++i)
        {
            const double d = std::fabs(double(aOurs[i]) / 32768.0 - double(aRef[i]));
            dSum += d * d;
            if (d > dMax)
            {
                dMax = d, nWorst = i;
            }
        }
        const double dRms = std::sqrt(dSum / double(aRef.size()));
        EXPECT_LT(dRms, std::ldexp(1.0, -15) / std::sqrt(12.0));
        EXPECT_LE(dMax, std::ldexp(1.0, -14))
            << "sample " << nWorst << ": ours " << aOurs[nWorst] / 32768.0 << ", FFmpeg " << aRef[nWorst];
        // The 16-bit output is the same within the truncation.
        const std::vector<int16_t> aPcm = DecodeAll<int16_t>(aMp3);
        ASSERT_EQ(aPcm.size(), aRef.size());
        int nMaxPcm = 0;
        for (size_t i = 0; i < aRef.size(); ++i)
        {
            nMaxPcm = std::max(nMaxPcm, int(std::fabs(aPcm[i] - double(aRef[i]) * 32768.0)));
        }
        EXPECT_LE(nMaxPcm, 2);
    }
}

// ---- Finding frames ----

TEST(Mp3Decoder, LocksAfterJunkThatIsNotWholeBytes)
{
    // 13 bits of junk, then three silent frames: every byte of the stream straddles two of the frames'.
    std::vector<uint8_t> aFrames;
    for (int i = 0; i < 3; ++i)
    {
        const std::vector<uint8_t> f = SilentFrame();
        aFrames.insert(aFrames.end(), f.begin(), f.end());
    }
    std::vector<uint8_t> aStream(aFrames.size() + 2, 0);
    const uint32_t nJunk = 0x1555; // 1 0101 0101 0101
    aStream[0] = static_cast<uint8_t>(nJunk >> 5);
    aStream[1] = static_cast<uint8_t>((nJunk & 31) << 3);
    for (size_t i = 0; i < aFrames.size(); ++i)
    {
        aStream[i + 1] |= aFrames[i] >> 5;
        aStream[i + 2] |= static_cast<uint8_t>(aFrames[i] << 3);
    }
    std::vector<uint32_t> aStatuses;
    const std::vector<int16_t> aPcm = DecodeAll<int16_t>(aStream, &aStatuses);
    EXPECT_EQ(aPcm.size(), 3u * 1152u);
    EXPECT_EQ(aStatuses, std::vector<uint32_t>(3, MP3_OK));
    EXPECT_TRUE(std::all_of(aPcm.begin(), aPcm.end(), [](int16_t v) { return v == 0; }));
}

TEST(Mp3Decoder, OneFrameAloneNeverLocks)
{
    // Locking needs the header after the frame; the last frame of a locked stream needs none.
    const std::vector<uint8_t> aOne = SilentFrame();
    EXPECT_TRUE(DecodeAll<int16_t>(aOne).empty());
    std::vector<uint8_t> aTwo = aOne;
    aTwo.insert(aTwo.end(), aOne.begin(), aOne.end());
    EXPECT_EQ(DecodeAll<int16_t>(aTwo).size(), 2u * 1152u);
}

TEST(Mp3Decoder, RefusesHeadersItCannotDecode)
{
    const struct
    {
        const char* pName;
        uint8_t nByte1, nByte2;
    } aCases[] = {
        {"free format (bit-rate index 0)", 0xFB, 0x00},
        {"bit-rate index 15", 0xFB, 0xF0},
        {"sample-rate index 3", 0xFB, 0x9C},
        {"Layer II", 0xFD, 0x90},
        {"reserved version", 0xEB, 0x90},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pName);
        std::vector<uint8_t> aStream;
        for (int i = 0; i < 4; ++i)
        {
            const std::vector<uint8_t> f = SilentFrame(c.nByte1, c.nByte2);
            aStream.insert(aStream.end(), f.begin(), f.end());
        }
        EXPECT_TRUE(DecodeAll<int16_t>(aStream).empty());
    }
}

// ---- The flat interface ----

TEST(Mp3Decoder, FlatInterfaceChecksItsArguments)
{
    EXPECT_EQ(Mp3DecOpen(nullptr, 0, 0, 0, 0), MP3_E_INVALID_ARG);
    EXPECT_EQ(Mp3DecClose(nullptr), MP3_E_INVALID_HANDLE);
    EXPECT_EQ(Mp3DecReset(nullptr), MP3_E_INVALID_HANDLE);
    int16_t aOut[4];
    int nProduced = -1;
    EXPECT_EQ(Mp3DecDecode(nullptr, aOut, sizeof(aOut), &nProduced), MP3_E_INVALID_HANDLE);
    EXPECT_EQ(nProduced, 0);

    Mp3DecHandle h = nullptr;
    ASSERT_EQ(Mp3DecOpen(&h, 0, 0, 0, 0), MP3_OK);
    const uint8_t aByte[1] = {0};
    EXPECT_EQ(Mp3DecFill(h, aByte, 1, nullptr), MP3_E_INVALID_ARG);
    EXPECT_EQ(Mp3DecGetFreeInput(h, nullptr), MP3_E_INVALID_ARG);
    int nFree = 0;
    EXPECT_EQ(Mp3DecGetFreeInput(h, &nFree), MP3_OK);
    EXPECT_EQ(nFree, 8192);
    EXPECT_EQ(Mp3DecDecode(h, aOut, sizeof(aOut), &nProduced), MP3_W_NEED_SYNC_DATA);
    EXPECT_EQ(Mp3DecClose(h), MP3_OK);
}

TEST(Mp3Decoder, StereoFrameNeedsRoomForAllItsSamples)
{
    std::vector<uint8_t> aStream;
    for (int i = 0; i < 2; ++i)
    {
        std::vector<uint8_t> f = SilentFrame();
        f[3] = 0x00; // stereo
        aStream.insert(aStream.end(), f.begin(), f.end());
    }
    Mp3DecHandle h = nullptr;
    ASSERT_EQ(Mp3DecOpen(&h, 0, 0, 0, 0), MP3_OK);
    int nAccepted = 0;
    ASSERT_EQ(Mp3DecFill(h, aStream.data(), static_cast<int>(aStream.size()), &nAccepted), MP3_OK);
    std::vector<int16_t> aOut(2304);
    int nProduced = -1;
    EXPECT_EQ(Mp3DecDecode(h, aOut.data(), 4607, &nProduced), MP3_E_OUTPUT_TOO_SMALL);
    EXPECT_EQ(nProduced, 0);
    EXPECT_EQ(Mp3DecDecode(h, aOut.data(), 4608, &nProduced), MP3_OK);
    EXPECT_EQ(nProduced, 4608);
    Mp3DecSetEndOfStream(h);
    EXPECT_EQ(Mp3DecDecode(h, aOut.data(), 4608, &nProduced), MP3_OK);
    EXPECT_EQ(Mp3DecDecode(h, aOut.data(), 4608, &nProduced), MP3_W_END_OF_STREAM);
    Mp3DecClose(h);
}

// ---- Damaged streams ----

TEST(Mp3Decoder, FrameFailingItsCrcIsReportedAndDecodingGoesOn)
{
    if (!mediatest::HaveLame())
    {
        GTEST_SKIP() << "needs LAME";
    }
    mediatest::SLameSettings s;
    s.bCrc = true;
    std::vector<uint8_t> aMp3 = mediatest::LameEncode(RichSignal(44100, 2, 44100), s);
    ASSERT_GT(aMp3.size(), 4000u);
    std::vector<uint32_t> aClean;
    const size_t nFrames = DecodeAll<int16_t>(aMp3, &aClean).size() / 2304;
    EXPECT_EQ(std::count(aClean.begin(), aClean.end(), MP3_I_CRC_ERROR), 0);
    // The fifth frame's first side-information byte (after the 4-byte header and the 2-byte CRC).
    MpegAudioFrameHeader h;
    size_t nPos = 0;
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_TRUE(h.Parse(Mp3HeaderWord(&aMp3[nPos])));
        nPos += size_t(h.GetFrameBytes());
    }
    aMp3[nPos + 6] ^= 0x5A;
    std::vector<uint32_t> aStatuses;
    EXPECT_EQ(DecodeAll<int16_t>(aMp3, &aStatuses).size() / 2304, nFrames);
    ASSERT_GT(aStatuses.size(), 4u);
    EXPECT_EQ(aStatuses[4], MP3_I_CRC_ERROR);
    EXPECT_EQ(std::count(aStatuses.begin(), aStatuses.end(), MP3_I_CRC_ERROR), 1);
}

TEST(Mp3Decoder, DamagedStreamsDecodeWithoutFault)
{
    if (!mediatest::HaveLame())
    {
        GTEST_SKIP() << "needs LAME";
    }
    const std::vector<uint8_t> aMp3 = mediatest::LameEncode(RichSignal(22050, 2, 44100), {});
    std::mt19937 rng(77);
    for (int nRound = 0; nRound < 40; ++nRound)
    {
        SCOPED_TRACE(testing::Message() << "round " << nRound);
        std::vector<uint8_t> a = aMp3;
        std::uniform_int_distribution<size_t> pos(0, a.size() - 1);
        for (int i = 0; i < 1 + nRound * 4; ++i)
        {
            a[pos(rng)] = static_cast<uint8_t>(rng());
        }
        const std::vector<float> aOut = DecodeAll<float>(a);
        EXPECT_TRUE(std::all_of(aOut.begin(), aOut.end(), [](float f) { return std::isfinite(f); }));
    }
}

TEST(Mp3Decoder, FullScaleNeverGivesTheMostNegativeSample)
{
    if (!mediatest::HaveLame())
    {
        GTEST_SKIP() << "needs LAME";
    }
    std::vector<int16_t> aSquare(44100 * 2);
    for (size_t i = 0; i < aSquare.size(); ++i)
    {
        aSquare[i] = ((i / 2) / 50) % 2 ? 32767 : -32768;
    }
    const std::vector<int16_t> aPcm = DecodeAll<int16_t>(mediatest::LameEncode(aSquare, {}));
    ASSERT_FALSE(aPcm.empty());
    EXPECT_EQ(*std::min_element(aPcm.begin(), aPcm.end()), -32767);
}
