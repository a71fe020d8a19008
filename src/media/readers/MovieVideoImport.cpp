#include "media/readers/MovieVideoImport.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <QFile>

#include "media/StringIds.h"
#include "media/flv/FlvTag.h"
#include "media/video/FlvFrameEncoder.h"

#ifdef BZ_HAVE_FFMPEG_IMPORT
extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}
#endif

namespace
{
// Our encoder takes any size up to 65535, but a picture over 4096 x 4096 is no movie we import.
constexpr int kMaxSide = 4096;
constexpr int kQuality = 80;

#ifdef BZ_HAVE_FFMPEG_IMPORT
struct SFfmpegVideo
{
    AVFormatContext* pFormat = nullptr;
    AVCodecContext* pCodec = nullptr;
    AVPacket* pPacket = av_packet_alloc();
    AVFrame* pFrame = av_frame_alloc();

    SFfmpegVideo() = default;
    SFfmpegVideo(const SFfmpegVideo&) = delete;
    SFfmpegVideo& operator=(const SFfmpegVideo&) = delete;
    ~SFfmpegVideo()
    {
        av_frame_free(&pFrame);
        av_packet_free(&pPacket);
        avcodec_free_context(&pCodec);
        avformat_close_input(&pFormat);
    }
};

// A 4:2:0 picture to 32-bit pixels with the BT.601 weights: luma 16-235 and chroma 16-240 spread to
// 0-255, or taken whole for the full-range (JPEG) form.
void Yuv420ToBgra(const AVFrame& f, bool bFullRange, std::vector<uint8_t>& aOut)
{
    const int w = f.width, h = f.height;
    aOut.resize(size_t(w) * size_t(h) * 4);
    const double kl = bFullRange ? 1.0 : 255.0 / 219, kc = bFullRange ? 1.0 : 255.0 / 224;
    const int nBlack = bFullRange ? 0 : 16;
    for (int y = 0; y < h; ++y)
    {
        const uint8_t* pY = f.data[0] + ptrdiff_t(y) * f.linesize[0];
        const uint8_t* pU = f.data[1] + ptrdiff_t(y / 2) * f.linesize[1];
        const uint8_t* pV = f.data[2] + ptrdiff_t(y / 2) * f.linesize[2];
        uint8_t* pOut = aOut.data() + size_t(y) * size_t(w) * 4;
        for (int x = 0; x < w; ++x, pOut += 4)
        {
            const double l = (pY[x] - nBlack) * kl, u = (pU[x / 2] - 128) * kc, v = (pV[x / 2] - 128) * kc;
            auto clip = [](double d) { return uint8_t(std::clamp(std::lround(d), 0L, 255L)); };
            pOut[0] = clip(l + 1.772 * u);
            pOut[1] = clip(l - 0.344136 * u - 0.714136 * v);
            pOut[2] = clip(l + 1.402 * v);
            pOut[3] = 255;
        }
    }
}
#endif
} // namespace

int ImportMovieVideo(const QString& strPath, SImportedVideo& video)
{
    video = SImportedVideo();
#ifdef BZ_HAVE_FFMPEG_IMPORT
    av_log_set_level(AV_LOG_QUIET);
    SFfmpegVideo r;
    if (!r.pPacket || !r.pFrame ||
        avformat_open_input(&r.pFormat, QFile::encodeName(strPath).constData(), nullptr, nullptr) < 0 ||
        avformat_find_stream_info(r.pFormat, nullptr) < 0)
        return IDS_FILE_NOT_SUPPORTED;
    const AVCodec* pDecoder = nullptr;
    const int nStream = av_find_best_stream(r.pFormat, AVMEDIA_TYPE_VIDEO, -1, -1, &pDecoder, 0);
    if (nStream < 0 || !pDecoder)
        return IDS_FILE_NOT_SUPPORTED;
    AVStream* pStream = r.pFormat->streams[nStream];
    // A sound file's cover picture is no video.
    if (pStream->disposition & AV_DISPOSITION_ATTACHED_PIC)
        return IDS_FILE_NOT_SUPPORTED;
    r.pCodec = avcodec_alloc_context3(pDecoder);
    if (!r.pCodec || avcodec_parameters_to_context(r.pCodec, pStream->codecpar) < 0)
        return IDS_FILE_NOT_SUPPORTED;
    r.pCodec->thread_count = 1;
    if (avcodec_open2(r.pCodec, pDecoder, nullptr) < 0)
        return IDS_FILE_NOT_SUPPORTED;
    const int w = r.pCodec->width, h = r.pCodec->height;
    if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide)
        return IDS_FILE_NOT_SUPPORTED;
    const AVRational rate = av_guess_frame_rate(r.pFormat, pStream, nullptr);
    double dRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0;
    if (!(dRate > 0 && dRate <= 1000))
        dRate = 30;
    const double dTimeBase = av_q2d(pStream->time_base);
    const int nKeyInterval = std::max(1, int(std::lround(dRate)));

    FlvFrameEncoder encoder;
    if (!encoder.Open(2, w, h, 0, -nKeyInterval, 1 / dRate, kQuality, 0, 0, 0))
        return IDS_FILE_NOT_SUPPORTED;
    std::vector<uint8_t> aPixels;
    int64_t nFirstPts = AV_NOPTS_VALUE;
    int nResult = 0;
    auto fail = [&](int nId)
    {
        for (CFLVTag* p : video.aTags)
            delete p;
        video = SImportedVideo();
        return nId;
    };
    // Every picture the decoder hands out, in presentation order.
    auto receive = [&]()
    {
        for (;;)
        {
            const int n = avcodec_receive_frame(r.pCodec, r.pFrame);
            if (n == AVERROR(EAGAIN) || n == AVERROR_EOF)
                return true;
            if (n < 0)
                return false;
            const AVFrame& f = *r.pFrame;
            const bool bPlanar420 = f.format == AV_PIX_FMT_YUV420P || f.format == AV_PIX_FMT_YUVJ420P;
            if (!bPlanar420 || f.width != w || f.height != h)
            {
                nResult = IDS_FILE_NOT_SUPPORTED;
                return false;
            }
            Yuv420ToBgra(f, f.format == AV_PIX_FMT_YUVJ420P || f.color_range == AVCOL_RANGE_JPEG, aPixels);
            const bool bKey = video.aTags.size() % size_t(nKeyInterval) == 0;
            if (!encoder.EncodePicture(aPixels.data(), bKey))
                return false;
            int64_t nPts = f.best_effort_timestamp;
            if (nPts != AV_NOPTS_VALUE && nFirstPts == AV_NOPTS_VALUE)
                nFirstPts = nPts;
            const double dTime = nPts != AV_NOPTS_VALUE ? double(nPts - nFirstPts) * dTimeBase
                                                        : double(video.aTags.size()) / dRate;
            const SharedByteArray& body = encoder.GetOutput();
            auto* pTag = new CFLVTag(body.GetSize(), body.GetData());
            pTag->m_nFlags = uint8_t((bKey ? 0x10 : 0x20) | 2);
            pTag->m_dTime = std::max(0.0, dTime);
            video.aTags.push_back(pTag);
            video.nLargestTag = std::max<int32_t>(video.nLargestTag, int32_t(body.GetSize() + 1));
            video.dDuration = std::max(video.dDuration, pTag->m_dTime + 1 / dRate);
            av_frame_unref(r.pFrame);
        }
    };
    while (av_read_frame(r.pFormat, r.pPacket) >= 0)
    {
        const bool bOurs = r.pPacket->stream_index == nStream;
        const int nSent = bOurs ? avcodec_send_packet(r.pCodec, r.pPacket) : 0;
        av_packet_unref(r.pPacket);
        if (nSent < 0 && nSent != AVERROR(EAGAIN))
            return fail(IDS_IMPORT_ABORTED_ERROR);
        if (!receive())
            return fail(nResult ? nResult : IDS_IMPORT_ABORTED_ERROR);
    }
    avcodec_send_packet(r.pCodec, nullptr);
    if (!receive())
        return fail(nResult ? nResult : IDS_IMPORT_ABORTED_ERROR);
    if (video.aTags.empty())
        return fail(IDS_FILE_NOT_SUPPORTED);
    video.dFrameRate = dRate;
    video.nWidth = w;
    video.nHeight = h;
    return 0;
#else
    (void)strPath;
    return IDS_FILE_NOT_SUPPORTED;
#endif
}
