#include "media/video/H263Encoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "FfmpegVideo.h"
#include "media/StringIds.h"
#include "media/flv/FlvFileWriter.h"
#include "media/video/CpuFeatures.h"
#include "media/video/FlvFrameDecoder.h"
#include "media/video/FlvFrameEncoder.h"
#include "media/video/FlvVideoEncoder.h"

namespace
{
// PSNR of a decoded 4:2:0 picture of the 16-235 range against the 32-bit source, over blue, green
// and red.
double RgbPsnr(const videotest::SYuvPicture& p, const std::vector<uint8_t>& aSource)
{
    const int w = p.nWidth, h = p.nHeight, cw = (w + 1) / 2;
    double dSse = 0;
    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            const double l = (p.aY[size_t(y * w + x)] - 16) * 255.0 / 219;
            const double cb = (p.aCb[size_t(y / 2 * cw + x / 2)] - 128) * 255.0 / 219;
            const double cr = (p.aCr[size_t(y / 2 * cw + x / 2)] - 128) * 255.0 / 219;
            const double aBgr[3] = {l + 1.772 * cb, l - 0.344 * cb - 0.714 * cr, l + 1.402 * cr};
            for (int c = 0; c < 3; ++c)
            {
                const double d = std::clamp(aBgr[c], 0.0, 255.0) - aSource[size_t(y * w + x) * 4 + size_t(c)];
                dSse += d * d;
            }
        }
    }
    return dSse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 * w * h * 3 / dSse);
}

// Encodes nFrames of the test scene into an FLV file with our encoder at quality nQuality.
void EncodeScene(const QString& strPath, int nWidth, int nHeight, int nFrames, int nQuality, int nKeyInterval,
                 std::vector<std::vector<uint8_t>>& aSources, std::vector<std::vector<uint8_t>>& aBodies)
{
    FlvFrameEncoder encoder;
    ASSERT_TRUE(encoder.Open(2, nWidth, nHeight, nFrames, -nKeyInterval, 1 / 25.0, nQuality, 0, 0, 0));
    FlvFileWriter writer;
    ASSERT_TRUE(writer.Open(strPath));
    writer.WriteHeader(true, false);
    for (int i = 0; i < nFrames; ++i)
    {
        aSources.push_back(videotest::SceneBgra(nWidth, nHeight, i));
        ASSERT_TRUE(encoder.EncodePicture(aSources.back().data(), false));
        const SharedByteArray& body = encoder.GetOutput();
        aBodies.emplace_back(body.GetData(), body.GetData() + body.GetSize());
        writer.WriteVideoTag(i / 25.0, i % nKeyInterval == 0, 2, body.GetData(), body.GetSize());
    }
    ASSERT_TRUE(writer.Close());
}
} // namespace

#ifdef BZ_HAVE_FFMPEG
// Our H.263 FLV files at the default quality (80): libavformat takes them for FLV with flv1 video,
// FFmpeg decodes every frame at 30 dB or more against the source, and our own decoder gives FFmpeg's
// pictures (within the two inverse transforms' rounding).
TEST(H263Encoder, FfmpegDecodesOurFilesAtTheDefaultQuality)
{
    struct SCase
    {
        const char* pName;
        int nWidth, nHeight, nFrames, nKeyInterval;
    };
    const SCase aCases[] = {{"QVGA, size code 5", 320, 240, 20, 10},
                            {"odd size, 8-bit size fields", 99, 61, 12, 30},
                            {"16-bit size fields", 400, 96, 8, 4}};
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pName);
        QTemporaryDir dir;
        const QString strPath = dir.filePath("ours.flv");
        std::vector<std::vector<uint8_t>> aSources, aBodies;
        EncodeScene(strPath, c.nWidth, c.nHeight, c.nFrames, 80, c.nKeyInterval, aSources, aBodies);
        EXPECT_TRUE(videotest::FfmpegProbesAs(strPath, "flv1"));
        std::string strError;
        const std::vector<videotest::SYuvPicture> aFfmpeg =
            videotest::DecodeFileWithFfmpeg(strPath, &strError);
        ASSERT_EQ("", strError);
        ASSERT_EQ(size_t(c.nFrames), aFfmpeg.size());
        FlvFrameDecoder decoder;
        for (size_t i = 0; i < aFfmpeg.size(); ++i)
        {
            EXPECT_GE(RgbPsnr(aFfmpeg[i], aSources[i]), 30.0) << "frame " << i;
            ASSERT_TRUE(decoder.DecodeH263(aBodies[i].data(), aBodies[i].size(), false));
            videotest::SYuvPicture ours = aFfmpeg[i];
            const int cw = (c.nWidth + 1) / 2;
            for (int y = 0; y < c.nHeight; ++y)
            {
                for (int x = 0; x < c.nWidth; ++x)
                {
                    ours.aY[size_t(y * c.nWidth + x)] = decoder.GetY()[y * decoder.GetLumaPitch() + x];
                }
            }
            for (int y = 0; y < (c.nHeight + 1) / 2; ++y)
            {
                for (int x = 0; x < cw; ++x)
                {
                    ours.aCb[size_t(y * cw + x)] = decoder.GetCb()[y * decoder.GetChromaPitch() + x];
                    ours.aCr[size_t(y * cw + x)] = decoder.GetCr()[y * decoder.GetChromaPitch() + x];
                }
            }
            EXPECT_GE(videotest::Psnr(ours, aFfmpeg[i]), 50.0) << "frame " << i;
        }
    }
}
#endif

// Our encoder maps red, green and blue to 16-235 before its conversion and our decoder spreads them
// back: a flat grey comes back within the integer mapping's step, and a ramp from black to white
// keeps its black and its white (with the full-range conversion black came back at 16, white at 235).
TEST(H263Encoder, OurDecoderGivesBackTheEncodersColourRange)
{
    constexpr int kWidth = 64, kHeight = 48;
    struct SCase
    {
        const char* pName;
        int nGrey; // -1: a ramp from 0 at the left to 255 at the right
        int nMeanLimit, nMaxLimit;
    };
    const SCase aCases[] = {{"black", 0, 1, 1},      {"grey 1", 1, 1, 1},  {"grey 128", 128, 1, 1},
                            {"grey 200", 200, 1, 1}, {"white", 255, 1, 1}, {"ramp", -1, 3, 8}};
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pName);
        std::vector<uint8_t> aSource(size_t(kWidth) * kHeight * 4, 255);
        for (int y = 0; y < kHeight; ++y)
        {
            for (int x = 0; x < kWidth; ++x)
            {
                const int v = c.nGrey >= 0 ? c.nGrey : x * 255 / (kWidth - 1);
                std::memset(&aSource[size_t(y * kWidth + x) * 4], v, 3);
            }
        }
        FlvFrameEncoder encoder;
        ASSERT_TRUE(encoder.Open(2, kWidth, kHeight, 2, -10, 1 / 25.0, 80, 0, 0, 0));
        FlvFrameDecoder decoder;
        for (int nFrame = 0; nFrame < 2; ++nFrame) // an I picture, then a P picture of the same
        {
            SCOPED_TRACE(nFrame);
            ASSERT_TRUE(encoder.EncodePicture(aSource.data(), false));
            ASSERT_TRUE(
                decoder.DecodeH263(encoder.GetOutput().GetData(), encoder.GetOutput().GetSize(), false));
            std::vector<uint8_t> aDecoded(aSource.size());
            ASSERT_TRUE(decoder.CopyBgra(aDecoded.data(), kWidth * 4));
            int nSum = 0, nMax = 0;
            for (size_t i = 0; i < aSource.size(); ++i)
            {
                const int d = std::abs(aDecoded[i] - aSource[i]);
                nSum += d;
                nMax = std::max(nMax, d);
            }
            EXPECT_LE(nSum / int(aSource.size()), c.nMeanLimit);
            EXPECT_LE(nMax, c.nMaxLimit);
            if (c.nGrey < 0)
            {
                EXPECT_LE(aDecoded[0], 6) << "black end";
                EXPECT_GE(aDecoded[size_t(kWidth - 1) * 4], 249) << "white end";
            }
        }
    }
}

// Picture headers: the size code by size, an I picture first with temporal reference 0, then P
// pictures; a picture identical to its reference is one COD bit per macroblock.
TEST(H263Encoder, WritesPictureHeaders)
{
    struct SCase
    {
        int nWidth, nHeight, nSizeCode;
    };
    const SCase aCases[] = {{352, 288, 2}, {176, 144, 3}, {128, 96, 4}, {320, 240, 5},
                            {160, 120, 6}, {200, 150, 0}, {352, 200, 1}};
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(std::to_string(c.nWidth) + " x " + std::to_string(c.nHeight));
        EXPECT_EQ(c.nSizeCode, H263Encoder(c.nWidth, c.nHeight, false).GetSizeCode());
    }
    const int w = 64, h = 48;
    const std::vector<uint8_t> aY(w * h, 90), aC(w * h / 4, 128);
    H263Encoder encoder(w, h, false);
    FlvFrameDecoder decoder;
    for (int i = 0; i < 3; ++i)
    {
        encoder.AnalyseFrame(aY.data(), w, aC.data(), aC.data(), w / 2, i == 0);
        encoder.SetQuantizer(4);
        const size_t n = encoder.EncodePicture();
        encoder.ReconstructPicture(false);
        encoder.NextPicture();
        ASSERT_TRUE(decoder.DecodeH263(encoder.GetBitstream(), n, false));
        EXPECT_EQ(i, decoder.GetTemporalReference());
        EXPECT_EQ(i == 0 ? 0 : 1, decoder.GetPictureType());
        EXPECT_EQ(1, decoder.GetVersion());
        EXPECT_EQ(90, decoder.GetY()[0]);
        if (i > 0)
        { // header of 17 + 5 + 8 + 3 + 16 + 2 + 1 + 5 + 1 bits, then 12 COD bits
            EXPECT_EQ(size_t((58 + 12 + 7) / 8), n);
        }
    }
}

TEST(H263Encoder, SettingsItCannotEncode)
{
    struct SCase
    {
        const char* pName;
        SFlvVideoSettings settings;
        FlvVideoEncoder::EState eState;
        int nErrorId;
    };
    SFlvVideoSettings ok;
    ok.nWidth = 32, ok.nHeight = 32, ok.nKeyFrameInterval = 5, ok.nTotalFrames = 10;
    SFlvVideoSettings zero = ok, deep = ok, vp6 = ok;
    zero.nWidth = 0;
    deep.nBitsPerPixel = 32;
    vp6.nCodec = 1;
    const SCase aCases[] = {{"24-bit H.263", ok, FlvVideoEncoder::STATE_READY, 0},
                            {"width 0", zero, FlvVideoEncoder::STATE_UNSUPPORTED, 0},
                            {"32-bit pictures", deep, FlvVideoEncoder::STATE_UNSUPPORTED, 0},
                            {"VP6", vp6, FlvVideoEncoder::STATE_UNSUPPORTED, IDS_NO_VP62_ENCODER}};
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pName);
        FlvVideoEncoder encoder(c.settings);
        EXPECT_EQ(c.eState, encoder.GetState());
        EXPECT_EQ(c.nErrorId, encoder.GetErrorId());
    }
    // The frame encoder reports the same, and keeps no front end for VP6.
    FlvFrameEncoder frames;
    EXPECT_FALSE(frames.Open(4, 320, 240, 10, -10, 0.1, 80, 0, 500000, 0));
    EXPECT_EQ(IDS_NO_VP62_ENCODER, frames.GetErrorId());
    EXPECT_FALSE(frames.HasFrontEnd());
    ASSERT_TRUE(frames.Open(2, 5, 4, 10, -10, 0.1, 80, 0, 0, 0));
    EXPECT_EQ(16, frames.GetRgb24Pitch());
    ASSERT_TRUE(frames.Open(2, 4, 4, 10, -10, 0.1, 80, 0, 0, 0));
    EXPECT_EQ(12, frames.GetRgb24Pitch());
    frames.Close();
    EXPECT_EQ(0, frames.GetWidth());
    EXPECT_FALSE(frames.HasFrontEnd());
}

// With a frame budget the first frame is an I picture at quantiser 1 (the key frame takes the mean of
// the previous group, which starts as 1), and later frames keep near the budget.
TEST(H263Encoder, FrameBudgetSetsTheQuantiser)
{
    SFlvVideoSettings settings;
    settings.nWidth = 160, settings.nHeight = 120, settings.nKeyFrameInterval = 10,
    settings.nTotalFrames = 10;
    settings.nFrameBudget = 1500;
    FlvVideoEncoder encoder(settings);
    const int nPitch = (160 * 3 + 3) & ~3;
    size_t nTotal = 0;
    for (int i = 0; i < 10; ++i)
    {
        const std::vector<uint8_t> aBgra = videotest::SceneBgra(160, 120, i);
        std::vector<uint8_t> aDib(size_t(nPitch) * 120);
        for (int y = 0; y < 120; ++y)
        {
            for (int x = 0; x < 160; ++x)
            {
                std::memcpy(&aDib[size_t((119 - y) * nPitch + x * 3)], &aBgra[size_t(y * 160 + x) * 4], 3);
            }
        }
        bool bKey = false;
        size_t n = 0;
        ASSERT_NE(nullptr, encoder.EncodeFrame(aDib.data(), bKey, 16, n));
        EXPECT_EQ(i == 0, bKey);
        if (i == 0)
        {
            EXPECT_EQ(1, encoder.GetLastQuantizer());
        }
        nTotal += n + 16;
    }
    // The I picture at quantiser 1 overspends; the P pictures pay it back within the group.
    EXPECT_LE(nTotal, size_t(10 * 1500 * 1.3));
}

// A top-down 32-bit picture codes to the same bytes as its bottom-up 24-bit copy, whatever its fourth
// bytes hold: widths below, at and past the eight pixels the conversion takes at once, and every
// component value.
TEST(H263Encoder, ThirtyTwoBitPicturesCodeLikeTheirTwentyFourBitCopies)
{
    std::mt19937 random(7);
    for (const auto& [nWidth, nHeight] : {std::pair{5, 4}, {8, 2}, {17, 9}, {33, 18}, {176, 144}})
    {
        SCOPED_TRACE(testing::Message() << nWidth << " x " << nHeight);
        SFlvVideoSettings settings;
        settings.nWidth = nWidth, settings.nHeight = nHeight, settings.nKeyFrameInterval = 3;
        settings.nTotalFrames = 4;
        FlvVideoEncoder from24(settings), from32(settings);
        const int nPitch = (nWidth * 3 + 3) & ~3;
        for (int i = 0; i < 4; ++i)
        {
            // Half of the frames a moving scene, half noise over the whole range of values.
            std::vector<uint8_t> aBgra = videotest::SceneBgra(nWidth, nHeight, i);
            for (uint8_t& b : aBgra)
            {
                b = i % 2 ? uint8_t(random()) : b;
            }
            std::vector<uint8_t> aDib(size_t(nPitch) * size_t(nHeight), 0);
            for (int y = 0; y < nHeight; ++y)
            {
                for (int x = 0; x < nWidth; ++x)
                {
                    std::memcpy(&aDib[size_t((nHeight - 1 - y) * nPitch + x * 3)],
                                &aBgra[size_t(y * nWidth + x) * 4], 3);
                }
            }
            bool bKey24 = false, bKey32 = false;
            size_t n24 = 0, n32 = 0;
            const uint8_t* p24 = from24.EncodeFrame(aDib.data(), bKey24, 16, n24);
            const std::vector<uint8_t> a24(p24, p24 + n24);
            const uint8_t* p32 = from32.EncodeFrame32(aBgra.data(), bKey32, 16, n32);
            ASSERT_TRUE(p24 && p32);
            EXPECT_EQ(bKey24, bKey32);
            EXPECT_EQ(a24, std::vector<uint8_t>(p32, p32 + n32)) << "frame " << i;
        }
    }
}

// The AVX2 kernels (transforms, quantisation, colour conversion, motion search) code the same bytes as
// the SSE2 ones: sizes that leave every kind of remainder after sixteen and thirty-two pixels, a moving
// scene and noise over the whole range, high and low quality, either motion search.
TEST(H263Encoder, WideKernelsCodeTheSameBytes)
{
    struct SRestore
    {
        ~SRestore() { video::AllowAvx2(true); }
    } restore;
    if (!video::AllowAvx2(true))
    {
        GTEST_SKIP() << "this processor has no AVX2";
    }
    struct SCase
    {
        int nWidth, nHeight, nQuality, nFlags;
    };
    const SCase aCases[] = {
        {5, 4, 90, 0}, {50, 30, 10, 1}, {97, 33, 100, 0}, {176, 144, 60, 1}, {200, 150, 0, 0}};
    std::mt19937 random(5);
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(testing::Message() << c.nWidth << " x " << c.nHeight << " quality " << c.nQuality);
        std::vector<std::vector<uint8_t>> aPictures;
        for (int i = 0; i < 6; ++i)
        {
            aPictures.push_back(videotest::SceneBgra(c.nWidth, c.nHeight, i));
            if (i == 4)
            {
                for (uint8_t& b : aPictures.back())
                {
                    b = uint8_t(random());
                }
            }
        }
        auto encode = [&](bool bAvx2)
        {
            video::AllowAvx2(bAvx2);
            SFlvVideoSettings settings;
            settings.nWidth = c.nWidth, settings.nHeight = c.nHeight, settings.nKeyFrameInterval = 4;
            settings.nTotalFrames = int(aPictures.size()), settings.nQuality = c.nQuality;
            settings.nFlags = c.nFlags;
            FlvVideoEncoder encoder(settings);
            std::vector<std::vector<uint8_t>> aBodies;
            for (const auto& a : aPictures)
            {
                bool bKey = false;
                size_t n = 0;
                const uint8_t* p = encoder.EncodeFrame32(a.data(), bKey, 16, n);
                aBodies.emplace_back(p, p + (p ? n : 0));
            }
            return aBodies;
        };
        const auto aWide = encode(true), aNarrow = encode(false);
        for (size_t i = 0; i < aWide.size(); ++i)
        {
            const std::vector<uint8_t>& a = aNarrow[i];
            const std::vector<uint8_t>& b = aWide[i];
            ASSERT_FALSE(a.empty());
            const auto nAt = std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin();
            EXPECT_TRUE(a == b) << "frame " << i << " differs from byte " << nAt << " (" << a.size()
                                << " and " << b.size() << " bytes)";
        }
    }
}

// Our decoder rebuilds exactly the pictures the encoder predicts from, I and P, at the quantisers'
// ends and between, with either motion search: noise at quantiser 1 gives the longest escapes and
// pictures larger than the writer's first buffer, a drifting scene gives vectors and skipped
// macroblocks, an odd size gives partial macroblocks.
TEST(H263Encoder, OurDecoderRebuildsTheEncodersPictures)
{
    struct SCase
    {
        int nWidth, nHeight, q;
        bool bWide, bNoise;
    };
    const SCase aCases[] = {{352, 288, 1, false, true},
                            {176, 144, 2, true, false},
                            {33, 17, 7, false, false},
                            {176, 144, 12, false, true},
                            {64, 48, 31, true, false}};
    std::mt19937 random(11);
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(testing::Message() << c.nWidth << " x " << c.nHeight << " q " << c.q);
        const int cw = (c.nWidth + 1) / 2, ch = (c.nHeight + 1) / 2;
        H263Encoder encoder(c.nWidth, c.nHeight, c.bWide);
        FlvFrameDecoder decoder;
        for (int i = 0; i < 4; ++i)
        {
            // The scene drifts 1.5 pixels a picture; noise is added over the whole range of values.
            std::vector<uint8_t> aY(size_t(c.nWidth * c.nHeight)), aCb(size_t(cw * ch)), aCr(aCb.size());
            for (int y = 0; y < c.nHeight; ++y)
            {
                for (int x = 0; x < c.nWidth; ++x)
                {
                    const double u = x - 1.5 * i, v = y - 0.5 * i;
                    const int l = int(128 + 90 * std::sin(u * 0.11) * std::cos(v * 0.07));
                    aY[size_t(y * c.nWidth + x)] = uint8_t(c.bNoise && i % 2 == 0 ? random() : unsigned(l));
                }
            }
            for (size_t j = 0; j < aCb.size(); ++j)
            {
                aCb[j] = uint8_t(c.bNoise ? random() : 128 + j % 40);
                aCr[j] = uint8_t(200 - j % 60);
            }
            encoder.AnalyseFrame(aY.data(), c.nWidth, aCb.data(), aCr.data(), cw, i == 0);
            encoder.SetQuantizer(c.q);
            const size_t n = encoder.EncodePicture();
            encoder.ReconstructPicture(false);
            ASSERT_TRUE(decoder.DecodeH263(encoder.GetBitstream(), n, false)) << "picture " << i;
            const int W = (c.nWidth + 15) / 16 * 16, H = (c.nHeight + 15) / 16 * 16;
            int nDiffering = 0;
            for (int y = 0; y < H; ++y)
            {
                nDiffering +=
                    std::memcmp(decoder.GetY() + y * decoder.GetLumaPitch(),
                                encoder.GetReconstructedY() + y * encoder.GetLumaPitch(), size_t(W)) != 0;
            }
            for (int y = 0; y < H / 2; ++y)
            {
                nDiffering += std::memcmp(decoder.GetCb() + y * decoder.GetChromaPitch(),
                                          encoder.GetReconstructedCb() + y * encoder.GetChromaPitch(),
                                          size_t(W / 2)) != 0;
                nDiffering += std::memcmp(decoder.GetCr() + y * decoder.GetChromaPitch(),
                                          encoder.GetReconstructedCr() + y * encoder.GetChromaPitch(),
                                          size_t(W / 2)) != 0;
            }
            EXPECT_EQ(0, nDiffering) << "rows differing in picture " << i << " of " << n << " bytes";
            encoder.NextPicture();
        }
    }
}

// P pictures follow the motion of the whole picture up to the 16 pixels each way that H.263's vectors
// reach: a textured picture moved by whole and half pixels costs a small part of its I picture, and a
// move past the range still codes, as intra macroblocks at little more than the I picture's cost.
TEST(H263Encoder, PPicturesFollowMotionAcrossTheVectorRange)
{
    struct SCase
    {
        double dx, dy;
        double dMostOfIntra; // the P picture's largest share of the I picture's bytes
    };
    const SCase aCases[] = {{0, 0, 0.05},   {3, 1, 0.2},      {-7.5, 5, 0.25},
                            {15, -15, 0.3}, {-16, 12.5, 0.3}, {24, 0, 1.1}};
    constexpr int kWidth = 352, kHeight = 288, cw = kWidth / 2, ch = kHeight / 2;
    auto picture = [&](double dx, double dy)
    {
        std::vector<uint8_t> aY(size_t(kWidth * kHeight));
        for (int y = 0; y < kHeight; ++y)
        {
            for (int x = 0; x < kWidth; ++x)
            {
                const double u = x - dx, v = y - dy;
                aY[size_t(y * kWidth + x)] = uint8_t(120 + 50 * std::sin(u * 0.09) * std::cos(v * 0.07) +
                                                     30 * std::sin((u + 2 * v) * 0.05));
            }
        }
        return aY;
    };
    const std::vector<uint8_t> aC(size_t(cw * ch), 128);
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(testing::Message() << "moved by " << c.dx << ", " << c.dy);
        H263Encoder encoder(kWidth, kHeight, false);
        FlvFrameDecoder decoder;
        size_t aBytes[2] = {};
        for (int i = 0; i < 2; ++i)
        {
            const std::vector<uint8_t> aY = picture(i * c.dx, i * c.dy);
            encoder.AnalyseFrame(aY.data(), kWidth, aC.data(), aC.data(), cw, i == 0);
            encoder.SetQuantizer(4);
            aBytes[i] = encoder.EncodePicture();
            EXPECT_GT(encoder.ReconstructPicture(true), 35.0) << "picture " << i;
            ASSERT_TRUE(decoder.DecodeH263(encoder.GetBitstream(), aBytes[i], false)) << "picture " << i;
            encoder.NextPicture();
        }
        EXPECT_LT(double(aBytes[1]), c.dMostOfIntra * double(aBytes[0]))
            << aBytes[1] << " bytes after an I picture of " << aBytes[0];
    }
}
