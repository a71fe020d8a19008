#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "FfmpegVideo.h"
#include "media/MediaObj.h"
#include "media/flv/FlvTag.h"
#include "media/video/FlvFrameDecoder.h"

namespace
{
// Our picture, cropped to the picture size, as planes to compare with FFmpeg's.
videotest::SYuvPicture OurPicture(const FlvFrameDecoder& decoder)
{
    videotest::SYuvPicture p;
    p.nWidth = decoder.GetWidth();
    p.nHeight = decoder.GetHeight();
    const int cw = (p.nWidth + 1) / 2, ch = (p.nHeight + 1) / 2;
    for (int y = 0; y < p.nHeight; ++y)
    {
        p.aY.insert(p.aY.end(), decoder.GetY() + y * decoder.GetLumaPitch(),
                    decoder.GetY() + y * decoder.GetLumaPitch() + p.nWidth);
    }
    for (int y = 0; y < ch; ++y)
    {
        p.aCb.insert(p.aCb.end(), decoder.GetCb() + y * decoder.GetChromaPitch(),
                     decoder.GetCb() + y * decoder.GetChromaPitch() + cw);
        p.aCr.insert(p.aCr.end(), decoder.GetCr() + y * decoder.GetChromaPitch(),
                     decoder.GetCr() + y * decoder.GetChromaPitch() + cw);
    }
    return p;
}
} // namespace

#ifdef BZ_HAVE_FFMPEG
// FLV files made by FFmpeg's flv1 encoder, read by our FLV reader and decoded by our decoder, give
// FFmpeg's own decoder's pictures: every frame at 50 dB or more, not bit-exact (our inverse transform
// is the MPEG-2 reference's, FFmpeg's its own, and they round a few coefficients apart; the worst
// frames measure about 60 dB).
TEST(FlvFrameDecoder, DecodesFfmpegFlv1FilesLikeFfmpeg)
{
    struct SCase
    {
        const char* pName;
        int nWidth, nHeight, nFrames;
        std::map<std::string, std::string> options;
    };
    const SCase aCases[] = {
        {"QCIF at 200 kbit/s", 176, 144, 30, {{"b", "200k"}}},
        {"QVGA at 400 kbit/s, 4 vectors", 320, 240, 30, {{"b", "400k"}, {"flags", "+mv4"}}},
        {"odd macroblock count at a fixed coarse quantiser", 100, 52, 24, {{"qscale", "20"}, {"g", "8"}}},
        {"fine quantiser, long group", 160, 120, 40, {{"qscale", "2"}, {"g", "100"}}},
        {"low bit rate, 4 vectors, trellis",
         352,
         288,
         20,
         {{"b", "80k"}, {"flags", "+mv4"}, {"trellis", "1"}}},
        {"16-bit size field", 528, 64, 12, {{"b", "300k"}, {"mbd", "rd"}}},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pName);
        QTemporaryDir dir;
        const QString strPath = dir.filePath("ffmpeg.flv");
        ASSERT_EQ("", videotest::EncodeFlvWithFfmpeg(strPath, c.nWidth, c.nHeight, c.nFrames, c.options));
        std::string strError;
        const std::vector<videotest::SYuvPicture> aFfmpeg =
            videotest::DecodeFileWithFfmpeg(strPath, &strError);
        ASSERT_EQ("", strError);
        CMediaObj media;
        ASSERT_EQ(0, media.ReadFLV(strPath, true));
        ASSERT_EQ(aFfmpeg.size(), media.m_aVideoTags.size());
        // The reader takes the frame rate from the tag times (25 a second) and describes one stream.
        EXPECT_NEAR(25.0, media.m_dFrameRate, 0.1);
        EXPECT_EQ(1u, media.m_aVideoTypes.size());
        FlvFrameDecoder decoder;
        int nExact = 0, nInter = 0;
        double dWorst = 99;
        for (size_t i = 0; i < aFfmpeg.size(); ++i)
        {
            const CFLVTag& tag = *media.m_aVideoTags[i];
            ASSERT_EQ(2, tag.m_nFlags & 0x0F);
            nInter += (tag.m_nFlags >> 4) != 1;
            ASSERT_TRUE(decoder.DecodeH263(tag.m_data.GetData(), tag.m_data.GetSize(), false))
                << "frame " << i;
            const double dPsnr = videotest::Psnr(OurPicture(decoder), aFfmpeg[i]);
            EXPECT_GE(dPsnr, 50.0) << "frame " << i;
            dWorst = std::min(dWorst, dPsnr);
            nExact += dPsnr == 99;
        }
        EXPECT_GT(nInter, 0);
        std::printf("[          ] %s: %d of %zu frames identical, worst %.1f dB\n", c.pName, nExact,
                    aFfmpeg.size(), dWorst);
    }
}
#endif
