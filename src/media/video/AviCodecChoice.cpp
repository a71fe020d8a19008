#include "media/video/AviCodecChoice.h"

#include <algorithm>

#include "foundation/StringTable.h"
#include "media/StringIds.h"

#ifdef BZ_HAVE_FFMPEG_IMPORT
extern "C"
{
#include <libavcodec/avcodec.h>
}
#endif

namespace
{
#ifdef BZ_HAVE_FFMPEG_IMPORT
// The installed compressor of a code: FFmpeg's encoder of a codec the AVI export writes with. Other
// codes that AVI files know (FFmpeg has encoders for several) stay without one, since the export
// could not write their frames.
const AVCodec* FindCompressor(uint32_t nCodec)
{
    switch (nCodec)
    {
    case kFourccCinepak:
        return avcodec_find_encoder(AV_CODEC_ID_CINEPAK);
    case kFourccMotionJpeg:
        return avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    default:
        return nullptr;
    }
}
#endif
} // namespace

uint32_t GetUncompressedAviCodec()
{
    return kFourccDib;
}

bool IsCompressedAviCodec(uint32_t nCodec)
{
    return nCodec != 0 && nCodec != kFourccDib;
}

uint32_t GetDefaultAviCodec()
{
#ifdef BZ_HAVE_FFMPEG_IMPORT
    if (FindCompressor(kFourccCinepak))
    {
        return kFourccCinepak;
    }
#endif
    return kFourccDib;
}

QString GetAviCodecName(uint32_t nCodec)
{
    if (!IsCompressedAviCodec(nCodec))
    {
        return LoadResString(IDS_UNCOMPRESSED);
    }
#ifdef BZ_HAVE_FFMPEG_IMPORT
    if (const AVCodec* p = FindCompressor(nCodec); p && p->long_name && *p->long_name)
    {
        return QString::fromUtf8(p->long_name).left(127);
    }
#endif
    return LoadResString(IDS_UNKNOWN_CODEC);
}

bool IsAviCodecCompatible(uint32_t nCodec, const SBitmapInfoHeader& format)
{
    if (!IsCompressedAviCodec(nCodec))
    {
        return true;
    }
#ifdef BZ_HAVE_FFMPEG_IMPORT
    const AVCodec* pEncoder = FindCompressor(nCodec);
    if (!pEncoder || format.nWidth <= 0 || format.nHeight == 0 || format.nBitCount != 24 ||
        format.nCompression != 0)
    {
        return false;
    }
    // The compressor accepts the format when it opens for frames of that size.
    AVCodecContext* pContext = avcodec_alloc_context3(pEncoder);
    if (!pContext)
    {
        return false;
    }
    av_log_set_level(AV_LOG_QUIET);
    pContext->width = format.nWidth;
    pContext->height = format.nHeight < 0 ? -format.nHeight : format.nHeight;
    pContext->time_base = AVRational{1, 25};
    pContext->pix_fmt = pEncoder->pix_fmts ? pEncoder->pix_fmts[0] : AV_PIX_FMT_YUV420P;
    pContext->thread_count = 1;
    const bool bOk = avcodec_open2(pContext, pEncoder, nullptr) >= 0;
    avcodec_free_context(&pContext);
    return bOk;
#else
    (void)format;
    return false;
#endif
}

std::unique_ptr<SBitmapInfoHeader> MakeAviCodecQueryFormat(int nWidth, int nHeight)
{
    auto p = std::make_unique<SBitmapInfoHeader>();
    p->nSize = 40;
    p->nPlanes = 1;
    p->nBitCount = 24;
    p->nWidth = nWidth;
    p->nHeight = nHeight;
    return p;
}

void ComputeAviFrameSize(double dWidth, double dHeight, bool bKeepAspect, double dAspect, int& nWidth,
                         int& nHeight)
{
    // Out-of-range sides and a negative result compare as large unsigned values and become 2048.
    auto clampSide = [](int64_t n) { return int(n < 0 ? 2048 : std::clamp<int64_t>(n, 4, 2048)); };
    auto truncate = [](double d) { return d >= -9e18 && d <= 9e18 ? int64_t(d) : int64_t(-1); };
    int64_t w = truncate(dWidth), h = truncate(dHeight);
    if (w % 4 != 0)
    {
        w = w - w % 4 + 4;
    }
    nWidth = clampSide(w);
    if (bKeepAspect)
    {
        h = truncate(nWidth / dAspect + 0.5);
    }
    nHeight = clampSide(h);
}
