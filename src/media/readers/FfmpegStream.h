#pragma once

// Only for files built with FFmpeg's libraries (BZ_HAVE_FFMPEG_IMPORT).
extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <QByteArray>

// One stream of a media file with its own demultiplexer and decoder (one thread), read forward.
struct SFfmpegStream
{
    AVFormatContext* pFormat = nullptr;
    AVCodecContext* pCodec = nullptr;
    AVPacket* pPacket = av_packet_alloc();
    AVFrame* pFrame = av_frame_alloc();
    int nStream = -1;
    double dTimeBase = 0; // seconds per time stamp unit
    double dStart = 0;    // the file's start time, seconds
    bool bFlushed = false, bEnded = false;

    SFfmpegStream() = default;
    SFfmpegStream(const SFfmpegStream&) = delete;
    SFfmpegStream& operator=(const SFfmpegStream&) = delete;
    ~SFfmpegStream();

    // Opens the file at path (encoded for the file system) and the best stream of the type with its
    // decoder. A sound file's cover picture is no video stream. False when any of that fails.
    bool Open(const QByteArray& path, AVMediaType type);
    // The next decoded frame into pFrame; false once the stream is over. Damaged packets are left out,
    // as a player would.
    bool Next();
    // The time of pFrame in seconds from the file's start, or dFallback when it has none.
    double FrameSeconds(double dFallback) const;
    AVStream* Stream() const { return pFormat->streams[nStream]; }
};
