#include "media/readers/FfmpegStream.h"

SFfmpegStream::~SFfmpegStream()
{
    av_frame_free(&pFrame);
    av_packet_free(&pPacket);
    avcodec_free_context(&pCodec);
    avformat_close_input(&pFormat);
}

bool SFfmpegStream::Open(const QByteArray& path, AVMediaType type)
{
    const AVCodec* pDecoder = nullptr;
    if (!pPacket || !pFrame || avformat_open_input(&pFormat, path.constData(), nullptr, nullptr) < 0 ||
        avformat_find_stream_info(pFormat, nullptr) < 0)
    {
        return false;
    }
    nStream = av_find_best_stream(pFormat, type, -1, -1, &pDecoder, 0);
    if (nStream < 0 || !pDecoder)
    {
        return false;
    }
    AVStream* pStream = pFormat->streams[nStream];
    // A sound file's cover picture is no video.
    if (pStream->disposition & AV_DISPOSITION_ATTACHED_PIC)
    {
        return false;
    }
    pCodec = avcodec_alloc_context3(pDecoder);
    if (!pCodec || avcodec_parameters_to_context(pCodec, pStream->codecpar) < 0)
    {
        return false;
    }
    pCodec->thread_count = 1;
    if (avcodec_open2(pCodec, pDecoder, nullptr) < 0)
    {
        return false;
    }
    dTimeBase = av_q2d(pStream->time_base);
    dStart = pFormat->start_time == AV_NOPTS_VALUE ? 0.0 : double(pFormat->start_time) / AV_TIME_BASE;
    return true;
}

bool SFfmpegStream::Next()
{
    av_frame_unref(pFrame);
    while (!bEnded)
    {
        const int n = avcodec_receive_frame(pCodec, pFrame);
        if (n == 0)
        {
            return true;
        }
        if (n == AVERROR_EOF || bFlushed)
        {
            bEnded = true;
            break;
        }
        if (av_read_frame(pFormat, pPacket) < 0)
        {
            avcodec_send_packet(pCodec, nullptr);
            bFlushed = true;
            continue;
        }
        if (pPacket->stream_index == nStream)
        {
            avcodec_send_packet(pCodec, pPacket);
        }
        av_packet_unref(pPacket);
    }
    return false;
}

double SFfmpegStream::FrameSeconds(double dFallback) const
{
    const int64_t nPts = pFrame->best_effort_timestamp;
    return nPts == AV_NOPTS_VALUE ? dFallback : double(nPts) * dTimeBase - dStart;
}
