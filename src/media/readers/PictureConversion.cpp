#include "media/readers/PictureConversion.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#ifdef BZ_HAVE_FFMPEG_IMPORT
extern "C"
{
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
}
#endif

void BgraToBottomUpBgr(const uint8_t* pBgra, int nWidth, int nHeight, uint8_t* pOut)
{
    const size_t nStride = (size_t(nWidth) * 3 + 3) & ~size_t(3);
    for (int y = 0; y < nHeight; ++y)
    {
        const uint8_t* pIn = pBgra + size_t(y) * size_t(nWidth) * 4;
        uint8_t* pRow = pOut + size_t(nHeight - 1 - y) * nStride;
        for (int x = 0; x < nWidth; ++x)
        {
            std::memcpy(pRow + size_t(x) * 3, pIn + size_t(x) * 4, 3);
        }
        std::memset(pRow + size_t(nWidth) * 3, 0, nStride - size_t(nWidth) * 3);
    }
}

#ifdef BZ_HAVE_FFMPEG_IMPORT
namespace
{
uint8_t Clip(double d)
{
    return uint8_t(std::clamp(std::lround(d), 0L, 255L));
}

void YuvToBgra(const AVFrame& f, const AVPixFmtDescriptor& d, bool bFullRange, uint8_t* pOut)
{
    const double kl = bFullRange ? 1.0 : 255.0 / 219, kc = bFullRange ? 1.0 : 255.0 / 224;
    const int nBlack = bFullRange ? 0 : 16;
    for (int y = 0; y < f.height; ++y)
    {
        const uint8_t* pY = f.data[0] + ptrdiff_t(y) * f.linesize[0];
        const uint8_t* pU = f.data[1] + ptrdiff_t(y >> d.log2_chroma_h) * f.linesize[1];
        const uint8_t* pV = f.data[2] + ptrdiff_t(y >> d.log2_chroma_h) * f.linesize[2];
        for (int x = 0; x < f.width; ++x, pOut += 4)
        {
            const int c = x >> d.log2_chroma_w;
            const double l = (pY[x] - nBlack) * kl, u = (pU[c] - 128) * kc, v = (pV[c] - 128) * kc;
            pOut[0] = Clip(l + 1.772 * u);
            pOut[1] = Clip(l - 0.344136 * u - 0.714136 * v);
            pOut[2] = Clip(l + 1.402 * v);
            pOut[3] = 255;
        }
    }
}

// Packed 8-bit RGB (any order, with or without alpha or padding) and 8-bit grey.
void PackedToBgra(const AVFrame& f, const AVPixFmtDescriptor& d, uint8_t* pOut)
{
    const bool bGrey = d.nb_components <= 2 && !(d.flags & AV_PIX_FMT_FLAG_RGB);
    for (int y = 0; y < f.height; ++y)
    {
        const uint8_t* pIn = f.data[0] + ptrdiff_t(y) * f.linesize[0];
        for (int x = 0; x < f.width; ++x, pOut += 4)
        {
            if (bGrey)
            {
                pOut[0] = pOut[1] = pOut[2] = pIn[size_t(x) * d.comp[0].step + d.comp[0].offset];
            }
            else
            {
                for (int k = 0; k < 3; ++k)
                {
                    pOut[2 - k] = pIn[size_t(x) * d.comp[k].step + d.comp[k].offset];
                }
            }
            pOut[3] = 255;
        }
    }
}
} // namespace

bool FrameToBgra(const AVFrame& f, std::vector<uint8_t>& aOut)
{
    aOut.clear();
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(AVPixelFormat(f.format));
    if (!d || f.width < 1 || f.height < 1 ||
        (d->flags &
         (AV_PIX_FMT_FLAG_BE | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_BITSTREAM | AV_PIX_FMT_FLAG_HWACCEL)))
    {
        return false;
    }
    for (int k = 0; k < d->nb_components; ++k)
    {
        if (d->comp[k].depth != 8 || d->comp[k].shift != 0)
        {
            return false;
        }
    }
    const bool bRgb = d->flags & AV_PIX_FMT_FLAG_RGB;
    const bool bPlanar = d->flags & AV_PIX_FMT_FLAG_PLANAR;
    const bool bYuv = bPlanar && !bRgb && d->nb_components >= 3 && d->comp[0].plane == 0 &&
                      d->comp[1].plane == 1 && d->comp[2].plane == 2;
    const bool bPacked = !bPlanar && (bRgb ? d->nb_components >= 3 : d->nb_components <= 2);
    if (!bYuv && !bPacked)
    {
        return false;
    }
    aOut.resize(size_t(f.width) * size_t(f.height) * 4);
    if (bYuv)
    {
        const bool bFull = f.color_range == AVCOL_RANGE_JPEG || f.format == AV_PIX_FMT_YUVJ420P ||
                           f.format == AV_PIX_FMT_YUVJ422P || f.format == AV_PIX_FMT_YUVJ444P ||
                           f.format == AV_PIX_FMT_YUVJ440P || f.format == AV_PIX_FMT_YUVJ411P;
        YuvToBgra(f, *d, bFull, aOut.data());
    }
    else
    {
        PackedToBgra(f, *d, aOut.data());
    }
    return true;
}
#endif
