#include "player/sound/SoundDecomp.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "media/SwfAdpcm.h"
#include "media/mp3/Mp3Decoder.h"
#include "media/tests/LameTestEncoder.h"

namespace
{
std::vector<int16_t> Signal(int nFrames, int nChannels)
{
    std::vector<int16_t> a(static_cast<size_t>(nFrames) * nChannels);
    for (size_t i = 0; i < a.size(); ++i)
    {
        a[i] = static_cast<int16_t>(
            std::lround(12000.0 * std::sin(double(i) * 0.013) + 5000.0 * std::sin(i * 0.21)));
    }
    return a;
}

// An ADPCM sound as a DefineSound body holds it: the code-size header, then the packets.
std::vector<uint8_t> EncodeSound(const std::vector<int16_t>& aSamples, int nChannels, int nBits)
{
    swfadpcm::CBitWriter w;
    swfadpcm::EncodeBits(w, aSamples.data(), static_cast<int>(aSamples.size()) / nChannels, nChannels, nBits,
                         true);
    return w.GetBytes();
}

std::vector<int16_t> Decode(CSoundDecomp& d, int32_t nSkip, int32_t nFrames, int nChannels)
{
    std::vector<int16_t> a(static_cast<size_t>(nFrames) * nChannels);
    d.Decompress(nullptr, nSkip);
    d.Decompress(a.data(), nFrames);
    return a;
}
} // namespace

TEST(CreateSoundDecomp, ChoosesByFormatNibble)
{
    struct Case
    {
        int32_t nNibble;
        bool bPcm, bAdpcm, bMp3;
    };
    const Case cases[] = {{0, true, false, false},   {48, true, false, false},  {16, false, true, false},
                          {32, false, false, true},  {96, false, false, false}, {64, false, false, false},
                          {-16, false, false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nNibble);
        std::unique_ptr<CSoundDecomp> p(CreateSoundDecomp(c.nNibble));
        EXPECT_EQ(c.bPcm, dynamic_cast<CPCMDecomp*>(p.get()) != nullptr);
        EXPECT_EQ(c.bAdpcm, dynamic_cast<CAdpcmDecomp*>(p.get()) != nullptr);
        EXPECT_EQ(c.bMp3, dynamic_cast<CMp3Decomp*>(p.get()) != nullptr);
    }
}

TEST(CPCMDecomp, CopiesFramesSkipsAndPadsShortDataWithSilence)
{
    const uint8_t abData[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    struct Case
    {
        const char* name;
        int32_t nFormat;
        int32_t nSkip, nFrames;
        std::vector<uint8_t> expected;
    };
    const Case cases[] = {
        {"8-bit mono", 0x30, 2, 3, {3, 4, 5}},
        {"16-bit stereo", 0x3F, 1, 1, {5, 6, 7, 8}},
        {"8-bit past the end", 0x00, 8, 4, {9, 10, 128, 128}},
        {"16-bit mono past the end", 0x02, 4, 2, {9, 10, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SSound sound;
        sound.nFormat = c.nFormat;
        sound.pData = abData;
        sound.nLength = sizeof abData;
        CPCMDecomp d;
        d.Setup(&sound, false);
        std::vector<uint8_t> out(c.expected.size(), 0xEE);
        d.Decompress(nullptr, c.nSkip);
        d.Decompress(out.data(), c.nFrames);
        EXPECT_EQ(c.expected, out);
    }
}

// Skipping moves over whole packets by their size; whatever the route, decoding afterwards must give
// the frames a straight decode gives.
TEST(CAdpcmDecomp, SkippingLandsWhereDecodingWould)
{
    struct Case
    {
        const char* name;
        int nChannels, nBits;
        int32_t nFirst, nSkip;
    };
    const Case cases[] = {
        {"10000 from the start, 2-bit mono", 1, 2, 0, 10000},
        {"from mid-packet past its end, 4-bit stereo", 2, 4, 1000, 3500},
        {"within a packet, 5-bit stereo", 2, 5, 10, 20},
        {"exactly to a packet start, 3-bit mono", 1, 3, 96, 4000},
        {"several packets from mid-packet, 5-bit mono", 1, 5, 4095, 8193},
    };
    const int nFrames = 5 * 4096 + 77;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto aInput = Signal(nFrames, c.nChannels);
        const auto aBytes = EncodeSound(aInput, c.nChannels, c.nBits);
        SSound sound;
        sound.nFormat = 0x10 | 0x0A | (c.nChannels == 2 ? 1 : 0);
        sound.pData = aBytes.data();
        sound.nLength = static_cast<int32_t>(aBytes.size());
        sound.nSampleCount = nFrames;

        CAdpcmDecomp all;
        all.Setup(&sound, false);
        const auto aAll = Decode(all, 0, nFrames, c.nChannels);

        CAdpcmDecomp part;
        part.Setup(&sound, false);
        Decode(part, 0, c.nFirst, c.nChannels);
        const int32_t nStart = c.nFirst + c.nSkip;
        const auto aRest = Decode(part, c.nSkip, nFrames - nStart, c.nChannels);
        const std::vector<int16_t> aExpected(aAll.begin() + static_cast<ptrdiff_t>(nStart) * c.nChannels,
                                             aAll.end());
        EXPECT_EQ(aExpected, aRest);
    }
}

TEST(CAdpcmDecomp, PiecesAddUpToTheWholeSoundDecoder)
{
    // The player reads a sound in pieces of any size; together they are what the one-call decoder
    // gives for the whole sound, at every code size, mono and stereo, across packet starts.
    const int nFrames = 2 * 4096 + 333;
    const int32_t aPieces[] = {1, 4095, 1, 700, 3000, 4096, 333};
    for (int nChannels : {1, 2})
    {
        for (int nBits = 2; nBits <= 5; ++nBits)
        {
            SCOPED_TRACE(testing::Message() << nChannels << " channel(s), " << nBits << "-bit");
            const auto aBytes = EncodeSound(Signal(nFrames, nChannels), nChannels, nBits);
            SSound sound;
            sound.nFormat = 0x10 | 0x0A | (nChannels == 2 ? 1 : 0);
            sound.pData = aBytes.data();
            sound.nLength = static_cast<int32_t>(aBytes.size());
            CAdpcmDecomp d;
            d.Setup(&sound, false);
            std::vector<int16_t> aPieced;
            int32_t nLeft = nFrames;
            for (int32_t nPiece : aPieces)
            {
                const int32_t n = std::min(nPiece, nLeft);
                const auto a = Decode(d, 0, n, nChannels);
                aPieced.insert(aPieced.end(), a.begin(), a.end());
                nLeft -= n;
            }
            ASSERT_EQ(0, nLeft);
            EXPECT_EQ(swfadpcm::Decode(aBytes.data(), aBytes.size(), nChannels, nFrames), aPieced);
        }
    }
}

TEST(CAdpcmDecomp, PacketsStartWithTheStoredSampleAndDecodeCloseToTheInput)
{
    const int nFrames = 3 * 4096;
    for (int nBits = 2; nBits <= 5; ++nBits)
    {
        SCOPED_TRACE(nBits);
        const auto aInput = Signal(nFrames, 2);
        const auto aBytes = EncodeSound(aInput, 2, nBits);
        // 2 header bits, then per channel and packet 22 bits and 4095 codes.
        EXPECT_EQ((2 + 3 * 2 * (22 + 4095 * nBits) + 7) / 8, static_cast<int>(aBytes.size()));
        SSound sound;
        sound.nFormat = 0x1B;
        sound.pData = aBytes.data();
        sound.nLength = static_cast<int32_t>(aBytes.size());
        CAdpcmDecomp d;
        d.Setup(&sound, false);
        const auto aOut = Decode(d, 0, nFrames, 2);
        double dSum = 0;
        for (size_t i = 0; i < aOut.size(); ++i)
        {
            if ((i / 2) % 4096 == 0)
            {
                EXPECT_EQ(aInput[i], aOut[i]) << "packet start " << i;
            }
            dSum += (aOut[i] - aInput[i]) * double(aOut[i] - aInput[i]);
        }
        const double dRms = std::sqrt(dSum / aOut.size());
        EXPECT_LT(dRms, 6000.0 / (1 << (2 * (nBits - 2)))) << "RMS error " << dRms;
    }
}

TEST(CAdpcmDecomp, ClampsSamplesAndReadsNothingBeyondTheData)
{
    // Mono, 5-bit codes: a packet start at full scale with step index 63, then the largest step
    // outwards. The data ends there; what follows reads as zero bits.
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        int16_t nStart, nClamped;
    };
    const Case cases[] = {
        {"positive", {0xDF, 0xFF, 0xFF, 0x78}, 32767, 32767},
        {"negative", {0xE0, 0x00, 0x3F, 0xF8}, -32768, -32768},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SSound sound;
        sound.nFormat = 0x12;
        sound.pData = c.bytes.data();
        sound.nLength = static_cast<int32_t>(c.bytes.size());
        CAdpcmDecomp d;
        d.Setup(&sound, false);
        std::vector<int16_t> aOut(3);
        d.Decompress(aOut.data(), 3);
        EXPECT_EQ(c.nStart, aOut[0]);
        EXPECT_EQ(c.nClamped, aOut[1]);
        // A zero code adds the smallest step: upwards, so the positive case stays clamped.
        if (c.nStart > 0)
        {
            EXPECT_EQ(32767, aOut[2]);
        }
        else
        {
            EXPECT_GT(aOut[2], -32768);
        }
        // A damaged sample count asks for far more than the data holds: silence-like output, no read
        // past the bytes (the address sanitizer watches).
        std::vector<int16_t> aMany(20000);
        d.Decompress(aMany.data(), 20000);
        d.Decompress(nullptr, 1 << 30);
    }
}

// ---- MP3 ----

namespace
{
// The sound decoded frame by frame straight through our decoder: what the decompressor must deliver.
std::vector<int16_t> DecodeDirectly(const std::vector<uint8_t>& aMp3)
{
    return Mp3DecodeAll(aMp3.data(), aMp3.size());
}

struct SMp3Sound
{
    std::vector<uint8_t> aBytes;
    SSound sound;
};

SMp3Sound MakeMp3Sound(int nSeconds)
{
    SMp3Sound s;
    s.aBytes = mediatest::LameEncode(Signal(44100 * nSeconds, 2), {});
    s.sound.nFormat = (2 << 4) | (3 << 2) | 2 | 1; // MP3, 44 kHz, 16-bit, stereo
    s.sound.nSampleCount = 44100 * nSeconds;
    s.sound.pData = s.aBytes.data();
    s.sound.nLength = static_cast<int32_t>(s.aBytes.size());
    return s;
}
} // namespace

TEST(CMp3Decomp, DeliversTheDecodersSamplesInRequestsOfAnySize)
{
    if (!mediatest::HaveLame())
    {
        GTEST_SKIP() << "needs LAME";
    }
    const SMp3Sound s = MakeMp3Sound(2);
    const std::vector<int16_t> aExpected = DecodeDirectly(s.aBytes);
    ASSERT_GE(aExpected.size(), size_t(s.sound.nSampleCount) * 2);
    std::unique_ptr<CSoundDecomp> p(CreateSoundDecomp(32));
    ASSERT_NE(dynamic_cast<CMp3Decomp*>(p.get()), nullptr);
    p->Setup(&s.sound, true);
    std::vector<int16_t> aGot;
    const int aChunks[] = {1, 575, 1152, 4000, 37, 2304};
    for (int i = 0; aGot.size() < size_t(s.sound.nSampleCount) * 2; ++i)
    {
        const int nFrames =
            std::min<int>(aChunks[i % 6], s.sound.nSampleCount - static_cast<int>(aGot.size() / 2));
        std::vector<int16_t> a(size_t(nFrames) * 2);
        p->Decompress(a.data(), nFrames);
        aGot.insert(aGot.end(), a.begin(), a.end());
    }
    ASSERT_EQ(aGot.size(), size_t(s.sound.nSampleCount) * 2);
    EXPECT_TRUE(std::equal(aGot.begin(), aGot.end(), aExpected.begin()));

    // Set up again with a reset: the same samples from the start, the seek samples left out.
    SSound sound = s.sound;
    sound.nSeekSamples = 1105;
    p->Setup(&sound, true);
    std::vector<int16_t> a(2000 * 2);
    p->Decompress(a.data(), 2000);
    EXPECT_TRUE(std::equal(a.begin(), a.end(), aExpected.begin() + 1105 * 2));
}

TEST(CMp3Decomp, SkipsByFrameHeadersAndComesBackInStep)
{
    if (!mediatest::HaveLame())
    {
        GTEST_SKIP() << "needs LAME";
    }
    const SMp3Sound s = MakeMp3Sound(2);
    const std::vector<int16_t> aExpected = DecodeDirectly(s.aBytes);
    CMp3Decomp d;
    d.Setup(&s.sound, true);
    const int nSkip = 50000;
    d.Decompress(nullptr, nSkip);
    std::vector<int16_t> a(20000 * 2);
    d.Decompress(a.data(), 20000);
    // The frames decoded just before the target stand in for the skipped ones: from three frames on, the
    // decoder's reservoir, overlap and synthesis history are the same as after decoding everything.
    const size_t nFrom = 3 * 1152 * 2;
    EXPECT_TRUE(std::equal(a.begin() + nFrom, a.end(), aExpected.begin() + nSkip * 2 + nFrom));
}
