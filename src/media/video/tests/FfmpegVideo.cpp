#include "FfmpegVideo.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#ifdef BZ_HAVE_FFMPEG
extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}
#endif

namespace videotest
{
namespace
{
uint8_t Noise(int x, int y)
{
    uint32_t h = uint32_t(x) * 0x9E3779B1u ^ uint32_t(y) * 0x85EBCA77u;
    h ^= h >> 13;
    h *= 0xC2B2AE3Du;
    return uint8_t((h >> 24) & 15);
}
} // namespace

SYuvPicture ScenePicture(int nWidth, int nHeight, int nFrame)
{
    SYuvPicture p;
    p.nWidth = nWidth;
    p.nHeight = nHeight;
    const int cw = (nWidth + 1) / 2, ch = (nHeight + 1) / 2;
    p.aY.resize(size_t(nWidth) * size_t(nHeight));
    p.aCb.resize(size_t(cw) * size_t(ch));
    p.aCr.resize(size_t(cw) * size_t(ch));
    // The background drifts 1.5 pixels right and 1 down per frame; the square moves 7 pixels a frame.
    const double dx = nFrame * 1.5, dy = nFrame * 1.0;
    const int nSide = std::max(8, nWidth / 6);
    const int sx = (nFrame * 7) % std::max(1, nWidth - nSide), sy = (nHeight - nSide) / 3 + (nFrame * 3) % 11;
    for (int y = 0; y < nHeight; ++y)
    {
        for (int x = 0; x < nWidth; ++x)
        {
            const double u = x - dx, v = y - dy;
            int l = int(110 + 60 * std::sin(u * 0.11) * std::cos(v * 0.07) + 30 * std::sin((u + v) * 0.31));
            if (x >= sx && x < sx + nSide && y >= sy && y < sy + nSide)
            {
                l = 230 - ((x - sx) ^ (y - sy)) % 40;
            }
            p.aY[size_t(y) * size_t(nWidth) + size_t(x)] = uint8_t(std::clamp(l + Noise(x, y) - 8, 0, 255));
        }
    }
    for (int y = 0; y < ch; ++y)
    {
        for (int x = 0; x < cw; ++x)
        {
            const double u = 2 * x - dx, v = 2 * y - dy;
            p.aCb[size_t(y) * size_t(cw) + size_t(x)] = uint8_t(128 + 50 * std::sin(u * 0.05 + 1));
            p.aCr[size_t(y) * size_t(cw) + size_t(x)] = uint8_t(128 + 50 * std::cos(v * 0.06));
        }
    }
    return p;
}

std::vector<uint8_t> SceneBgra(int nWidth, int nHeight, int nFrame)
{
    const SYuvPicture p = ScenePicture(nWidth, nHeight, nFrame);
    std::vector<uint8_t> a(size_t(nWidth) * size_t(nHeight) * 4);
    const int cw = (nWidth + 1) / 2;
    for (int y = 0; y < nHeight; ++y)
    {
        for (int x = 0; x < nWidth; ++x)
        {
            const double l = p.aY[size_t(y) * size_t(nWidth) + size_t(x)];
            const double cb = p.aCb[size_t(y / 2) * size_t(cw) + size_t(x / 2)] - 128.0;
            const double cr = p.aCr[size_t(y / 2) * size_t(cw) + size_t(x / 2)] - 128.0;
            uint8_t* q = a.data() + (size_t(y) * size_t(nWidth) + size_t(x)) * 4;
            q[0] = uint8_t(std::clamp(l + 1.772 * cb, 0.0, 255.0));
            q[1] = uint8_t(std::clamp(l - 0.344 * cb - 0.714 * cr, 0.0, 255.0));
            q[2] = uint8_t(std::clamp(l + 1.402 * cr, 0.0, 255.0));
            q[3] = 255;
        }
    }
    return a;
}

double Psnr(const SYuvPicture& a, const SYuvPicture& b)
{
    double dSum = 0;
    size_t nCount = 0;
    auto add = [&](const std::vector<uint8_t>& p, const std::vector<uint8_t>& q)
    {
        for (size_t i = 0; i < std::min(p.size(), q.size()); ++i)
        {
            const double d = double(p[i]) - double(q[i]);
            dSum += d * d;
        }
        nCount += std::max(p.size(), q.size());
    };
    add(a.aY, b.aY);
    add(a.aCb, b.aCb);
    add(a.aCr, b.aCr);
    if (a.aY.size() != b.aY.size() || a.aCb.size() != b.aCb.size())
    {
        return 0;
    }
    if (dSum == 0)
    {
        return 99;
    }
    return 10 * std::log10(255.0 * 255.0 * double(nCount) / dSum);
}

#ifdef BZ_HAVE_FFMPEG
namespace
{
struct SCodecFree
{
    void operator()(AVCodecContext* p) const { avcodec_free_context(&p); }
};
struct SFrameFree
{
    void operator()(AVFrame* p) const { av_frame_free(&p); }
};
struct SPacketFree
{
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct SInputFree
{
    void operator()(AVFormatContext* p) const { avformat_close_input(&p); }
};
using CodecPtr = std::unique_ptr<AVCodecContext, SCodecFree>;
using FramePtr = std::unique_ptr<AVFrame, SFrameFree>;
using PacketPtr = std::unique_ptr<AVPacket, SPacketFree>;
using InputPtr = std::unique_ptr<AVFormatContext, SInputFree>;

std::string Error(const char* pWhat, int nCode)
{
    char sz[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(nCode, sz, sizeof sz);
    return std::string(pWhat) + ": " + sz;
}

SYuvPicture FromFrame(const AVFrame& f)
{
    SYuvPicture p;
    p.nWidth = f.width;
    p.nHeight = f.height;
    const int cw = (f.width + 1) / 2, ch = (f.height + 1) / 2;
    for (int y = 0; y < f.height; ++y)
    {
        p.aY.insert(p.aY.end(), f.data[0] + ptrdiff_t(y) * f.linesize[0],
                    f.data[0] + ptrdiff_t(y) * f.linesize[0] + f.width);
    }
    for (int y = 0; y < ch; ++y)
    {
        p.aCb.insert(p.aCb.end(), f.data[1] + ptrdiff_t(y) * f.linesize[1],
                     f.data[1] + ptrdiff_t(y) * f.linesize[1] + cw);
        p.aCr.insert(p.aCr.end(), f.data[2] + ptrdiff_t(y) * f.linesize[2],
                     f.data[2] + ptrdiff_t(y) * f.linesize[2] + cw);
    }
    return p;
}

// Decodes every video packet of a file, handing each picture to onFrame.
template <typename F>
std::string DecodeFile(const QString& strPath, F onFrame)
{
    AVFormatContext* pRaw = nullptr;
    int nResult = avformat_open_input(&pRaw, strPath.toUtf8().constData(), nullptr, nullptr);
    if (nResult < 0)
    {
        return Error("open", nResult);
    }
    InputPtr input(pRaw);
    if ((nResult = avformat_find_stream_info(input.get(), nullptr)) < 0)
    {
        return Error("stream info", nResult);
    }
    const int nStream = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (nStream < 0)
    {
        return Error("video stream", nStream);
    }
    const AVCodecParameters* pParams = input->streams[nStream]->codecpar;
    const AVCodec* pCodec = avcodec_find_decoder(pParams->codec_id);
    if (!pCodec)
    {
        return "no decoder";
    }
    CodecPtr codec(avcodec_alloc_context3(pCodec));
    avcodec_parameters_to_context(codec.get(), pParams);
    codec->thread_count = 1;
    if ((nResult = avcodec_open2(codec.get(), pCodec, nullptr)) < 0)
    {
        return Error("decoder", nResult);
    }
    PacketPtr packet(av_packet_alloc());
    FramePtr frame(av_frame_alloc());
    auto drain = [&]()
    {
        while (avcodec_receive_frame(codec.get(), frame.get()) == 0)
        {
            onFrame(*frame);
            av_frame_unref(frame.get());
        }
    };
    while (av_read_frame(input.get(), packet.get()) >= 0)
    {
        if (packet->stream_index == nStream)
        {
            if ((nResult = avcodec_send_packet(codec.get(), packet.get())) < 0)
            {
                return Error("send packet", nResult);
            }
            drain();
        }
        av_packet_unref(packet.get());
    }
    avcodec_send_packet(codec.get(), nullptr);
    drain();
    return {};
}
} // namespace

namespace
{
// nFrames of the scene at 25 a second in the container named, video by the encoder of nVideoCodec with
// options, and, unless nAudioCodec is AV_CODEC_ID_NONE, a second of a 440 Hz tone at 22,050 Hz mono
// per 25 frames by that encoder.
std::string EncodeWithFfmpeg(const QString& strPath, const char* pContainer, AVCodecID nVideoCodec,
                             AVCodecID nAudioCodec, int nWidth, int nHeight, int nFrames,
                             const std::map<std::string, std::string>& options)
{
    const QByteArray path = strPath.toUtf8();
    AVFormatContext* pOut = nullptr;
    int nResult = avformat_alloc_output_context2(&pOut, nullptr, pContainer, path.constData());
    if (nResult < 0)
    {
        return Error("output", nResult);
    }
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> out(pOut,
                                                                     [](AVFormatContext* p)
                                                                     {
                                                                         if (p->pb)
                                                                         {
                                                                             avio_closep(&p->pb);
                                                                         }
                                                                         avformat_free_context(p);
                                                                     });
    const AVCodec* pCodec = avcodec_find_encoder(nVideoCodec);
    if (!pCodec)
    {
        return "no video encoder";
    }
    CodecPtr codec(avcodec_alloc_context3(pCodec));
    codec->width = nWidth;
    codec->height = nHeight;
    codec->pix_fmt = AV_PIX_FMT_YUV420P;
    codec->time_base = AVRational{1, 25};
    codec->framerate = AVRational{25, 1};
    codec->thread_count = 1;
    if (out->oformat->flags & AVFMT_GLOBALHEADER)
    {
        codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    AVDictionary* pOptions = nullptr;
    for (const auto& [key, value] : options)
    {
        av_dict_set(&pOptions, key.c_str(), value.c_str(), 0);
    }
    nResult = avcodec_open2(codec.get(), pCodec, &pOptions);
    av_dict_free(&pOptions);
    if (nResult < 0)
    {
        return Error("encoder", nResult);
    }
    AVStream* pStream = avformat_new_stream(out.get(), nullptr);
    avcodec_parameters_from_context(pStream->codecpar, codec.get());
    pStream->time_base = codec->time_base;
    CodecPtr audio(nullptr);
    AVStream* pAudioStream = nullptr;
    if (nAudioCodec != AV_CODEC_ID_NONE)
    {
        const AVCodec* pAudioCodec = avcodec_find_encoder(nAudioCodec);
        if (!pAudioCodec)
        {
            return "no audio encoder";
        }
        audio.reset(avcodec_alloc_context3(pAudioCodec));
        audio->sample_rate = 22050;
        audio->sample_fmt = nAudioCodec == AV_CODEC_ID_AAC ? AV_SAMPLE_FMT_FLTP : AV_SAMPLE_FMT_S16;
        av_channel_layout_default(&audio->ch_layout, 1);
        audio->time_base = AVRational{1, 22050};
        if (out->oformat->flags & AVFMT_GLOBALHEADER)
        {
            audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        }
        if ((nResult = avcodec_open2(audio.get(), pAudioCodec, nullptr)) < 0)
        {
            return Error("audio encoder", nResult);
        }
        pAudioStream = avformat_new_stream(out.get(), nullptr);
        avcodec_parameters_from_context(pAudioStream->codecpar, audio.get());
        pAudioStream->time_base = audio->time_base;
    }
    if ((nResult = avio_open(&out->pb, path.constData(), AVIO_FLAG_WRITE)) < 0)
    {
        return Error("open file", nResult);
    }
    if ((nResult = avformat_write_header(out.get(), nullptr)) < 0)
    {
        return Error("header", nResult);
    }
    PacketPtr packet(av_packet_alloc());
    auto drainFrom = [&](AVCodecContext* pEncoder, AVStream* pTo) -> std::string
    {
        int n = 0;
        while ((n = avcodec_receive_packet(pEncoder, packet.get())) == 0)
        {
            av_packet_rescale_ts(packet.get(), pEncoder->time_base, pTo->time_base);
            packet->stream_index = pTo->index;
            if ((n = av_interleaved_write_frame(out.get(), packet.get())) < 0)
            {
                return Error("write", n);
            }
        }
        return {};
    };
    auto drain = [&] { return drainFrom(codec.get(), pStream); };
    FramePtr frame(av_frame_alloc());
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = nWidth;
    frame->height = nHeight;
    if ((nResult = av_frame_get_buffer(frame.get(), 0)) < 0)
    {
        return Error("frame", nResult);
    }
    for (int i = 0; i < nFrames; ++i)
    {
        av_frame_make_writable(frame.get());
        const SYuvPicture p = ScenePicture(nWidth, nHeight, i);
        const int cw = (nWidth + 1) / 2, ch = (nHeight + 1) / 2;
        for (int y = 0; y < nHeight; ++y)
        {
            std::memcpy(frame->data[0] + ptrdiff_t(y) * frame->linesize[0], &p.aY[size_t(y * nWidth)],
                        size_t(nWidth));
        }
        for (int y = 0; y < ch; ++y)
        {
            std::memcpy(frame->data[1] + ptrdiff_t(y) * frame->linesize[1], &p.aCb[size_t(y * cw)],
                        size_t(cw));
            std::memcpy(frame->data[2] + ptrdiff_t(y) * frame->linesize[2], &p.aCr[size_t(y * cw)],
                        size_t(cw));
        }
        frame->pts = i;
        if ((nResult = avcodec_send_frame(codec.get(), frame.get())) < 0)
        {
            return Error("send frame", nResult);
        }
        if (std::string s = drain(); !s.empty())
        {
            return s;
        }
    }
    avcodec_send_frame(codec.get(), nullptr);
    if (std::string s = drain(); !s.empty())
    {
        return s;
    }
    if (audio)
    {
        const int nChunk = audio->frame_size > 0 ? audio->frame_size : 882;
        const int nSamples = nFrames * 22050 / 25;
        FramePtr chunk(av_frame_alloc());
        for (int nAt = 0; nAt < nSamples; nAt += nChunk)
        {
            av_frame_unref(chunk.get());
            chunk->format = audio->sample_fmt;
            chunk->sample_rate = 22050;
            av_channel_layout_default(&chunk->ch_layout, 1);
            chunk->nb_samples = std::min(nChunk, nSamples - nAt);
            if (audio->frame_size > 0)
            {
                chunk->nb_samples = nChunk; // the last chunk of a fixed-size encoder runs past the end
            }
            if ((nResult = av_frame_get_buffer(chunk.get(), 0)) < 0)
            {
                return Error("audio frame", nResult);
            }
            for (int i = 0; i < chunk->nb_samples; ++i)
            {
                const double v = 0.5 * std::sin(2 * 3.14159265358979 * 440 * (nAt + i) / 22050.0);
                if (audio->sample_fmt == AV_SAMPLE_FMT_FLTP)
                {
                    reinterpret_cast<float*>(chunk->data[0])[i] = float(v);
                }
                else
                {
                    reinterpret_cast<int16_t*>(chunk->data[0])[i] = int16_t(std::lround(v * 32767));
                }
            }
            chunk->pts = nAt;
            if ((nResult = avcodec_send_frame(audio.get(), chunk.get())) < 0)
            {
                return Error("send audio", nResult);
            }
            if (std::string s = drainFrom(audio.get(), pAudioStream); !s.empty())
            {
                return s;
            }
        }
        avcodec_send_frame(audio.get(), nullptr);
        if (std::string s = drainFrom(audio.get(), pAudioStream); !s.empty())
        {
            return s;
        }
    }
    if ((nResult = av_write_trailer(out.get())) < 0)
    {
        return Error("trailer", nResult);
    }
    return {};
}

} // namespace

std::string EncodeFlvWithFfmpeg(const QString& strPath, int nWidth, int nHeight, int nFrames,
                                const std::map<std::string, std::string>& options)
{
    return EncodeWithFfmpeg(strPath, "flv", AV_CODEC_ID_FLV1, AV_CODEC_ID_NONE, nWidth, nHeight, nFrames,
                            options);
}

std::string EncodeMovieWithFfmpeg(const QString& strPath, const char* pContainer, int nWidth, int nHeight,
                                  int nFrames)
{
    const bool bMp4 = std::string(pContainer) == "mp4";
    return EncodeWithFfmpeg(strPath, pContainer, AV_CODEC_ID_MPEG4,
                            bMp4 ? AV_CODEC_ID_AAC : AV_CODEC_ID_PCM_S16LE, nWidth, nHeight, nFrames,
                            {{"g", "10"}});
}

std::vector<SYuvPicture> DecodeFileWithFfmpeg(const QString& strPath, std::string* pError)
{
    std::vector<SYuvPicture> a;
    std::string s = DecodeFile(strPath, [&](const AVFrame& f) { a.push_back(FromFrame(f)); });
    if (pError)
    {
        *pError = s;
    }
    return a;
}

std::vector<std::vector<uint8_t>> DecodeBgraWithFfmpeg(const QString& strPath, std::string* pError)
{
    std::vector<std::vector<uint8_t>> a;
    std::string s =
        DecodeFile(strPath,
                   [&](const AVFrame& f)
                   {
                       std::vector<uint8_t> b(size_t(f.width) * size_t(f.height) * 4);
                       for (int y = 0; y < f.height; ++y)
                       {
                           for (int x = 0; x < f.width; ++x)
                           {
                               const uint8_t* p = f.data[0] + ptrdiff_t(y) * f.linesize[0] + x * 3;
                               uint8_t* q = b.data() + (size_t(y) * size_t(f.width) + size_t(x)) * 4;
                               q[0] = p[0], q[1] = p[1], q[2] = p[2], q[3] = 255;
                           }
                       }
                       a.push_back(std::move(b));
                   });
    if (pError)
    {
        *pError = s;
    }
    return a;
}

bool FfmpegProbesAs(const QString& strPath, const char* pCodecName)
{
    AVFormatContext* pRaw = nullptr;
    if (avformat_open_input(&pRaw, strPath.toUtf8().constData(), nullptr, nullptr) < 0)
    {
        return false;
    }
    InputPtr input(pRaw);
    if (std::strcmp(input->iformat->name, "flv") != 0 || avformat_find_stream_info(input.get(), nullptr) < 0)
    {
        return false;
    }
    const int nStream = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    return nStream >= 0 &&
           std::strcmp(avcodec_get_name(input->streams[nStream]->codecpar->codec_id), pCodecName) == 0;
}
#endif
} // namespace videotest
