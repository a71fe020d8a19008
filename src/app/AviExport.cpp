// The AVI export: the movie's pictures through FFmpeg's encoders and AVI writer, with the movie's sound
// as it plays beside them ("Export audio"). Without FFmpeg the format says that it is not available.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "app/ExportFrames.h"
#include "app/MovieExportParts.h"
#include "app/StringIds.h"
#include "document/DocObj.h"
#include "foundation/FileWrite.h"
#include "foundation/StringTable.h"
#include "media/video/AviCodecChoice.h"
#include "model/MovieSettings.h"
#include "player/host/FrameRenderer.h"

#ifdef BZ_HAVE_FFMPEG_IMPORT
extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
}
#endif

#ifdef BZ_HAVE_FFMPEG_IMPORT
namespace
{
// The AVI file is built in memory and written whole at the end; the writer seeks back to fill in sizes.
struct SMemoryOutput
{
    QByteArray bytes;
    int64_t nPos = 0;
};

int MemoryWrite(void* pOpaque, uint8_t* pData, int nSize)
{
    auto* p = static_cast<SMemoryOutput*>(pOpaque);
    const int64_t nEnd = p->nPos + nSize;
    if (nEnd > std::numeric_limits<int>::max())
    {
        return AVERROR(ENOMEM);
    }
    if (nEnd > p->bytes.size())
    {
        p->bytes.resize(qsizetype(nEnd));
    }
    std::memcpy(p->bytes.data() + p->nPos, pData, size_t(nSize));
    p->nPos = nEnd;
    return nSize;
}

int64_t MemorySeek(void* pOpaque, int64_t nOffset, int nWhence)
{
    auto* p = static_cast<SMemoryOutput*>(pOpaque);
    switch (nWhence & ~AVSEEK_FORCE)
    {
    case SEEK_SET:
        p->nPos = nOffset;
        break;
    case SEEK_CUR:
        p->nPos += nOffset;
        break;
    case SEEK_END:
        p->nPos = p->bytes.size() + nOffset;
        break;
    case AVSEEK_SIZE:
        return p->bytes.size();
    default:
        return -1;
    }
    return p->nPos;
}

// The encoder a stored codec names: none or "DIB " is uncompressed; Cinepak and Motion JPEG are FFmpeg's.
struct SAviCodec
{
    AVCodecID eId;
    AVPixelFormat eFormat;
};
bool FindAviCodec(uint32_t nFourcc, SAviCodec* pCodec)
{
    switch (nFourcc)
    {
    case 0:
    case kFourccUncompressed:
        *pCodec = {AV_CODEC_ID_RAWVIDEO, AV_PIX_FMT_BGR24};
        return true;
    case kFourccCinepak:
        *pCodec = {AV_CODEC_ID_CINEPAK, AV_PIX_FMT_RGB24};
        return true;
    case 0x47504a4du: // 'MJPG'
        *pCodec = {AV_CODEC_ID_MJPEG, AV_PIX_FMT_YUVJ420P};
        return true;
    default:
        return false;
    }
}

// One picture in the encoder's pixel layout, top row first (FFmpeg's writer turns uncompressed frames into
// AVI's bottom-up rows itself).
void FillFrame(const QImage& image, AVFrame* pFrame, AVPixelFormat eFormat)
{
    const int w = image.width(), h = image.height();
    for (int y = 0; y < h; ++y)
    {
        const auto* pSrc = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
        if (eFormat == AV_PIX_FMT_YUVJ420P)
        {
            uint8_t* pY = pFrame->data[0] + y * pFrame->linesize[0];
            for (int x = 0; x < w; ++x)
            {
                const int r = (pSrc[x] >> 16) & 0xFF, g = (pSrc[x] >> 8) & 0xFF, b = pSrc[x] & 0xFF;
                pY[x] = uint8_t(std::clamp((77 * r + 150 * g + 29 * b + 128) >> 8, 0, 255));
                if ((y & 1) == 0 && (x & 1) == 0)
                {
                    pFrame->data[1][(y / 2) * pFrame->linesize[1] + x / 2] =
                        uint8_t(std::clamp(((-43 * r - 85 * g + 128 * b + 128) >> 8) + 128, 0, 255));
                    pFrame->data[2][(y / 2) * pFrame->linesize[2] + x / 2] =
                        uint8_t(std::clamp(((128 * r - 107 * g - 21 * b + 128) >> 8) + 128, 0, 255));
                }
            }
            continue;
        }
        uint8_t* pDst = pFrame->data[0] + y * pFrame->linesize[0];
        if (eFormat == AV_PIX_FMT_BGRA)
        {
            for (int x = 0; x < w; ++x)
            {
                pDst[4 * x + 0] = uint8_t(pSrc[x]);
                pDst[4 * x + 1] = uint8_t(pSrc[x] >> 8);
                pDst[4 * x + 2] = uint8_t(pSrc[x] >> 16);
                pDst[4 * x + 3] = uint8_t(pSrc[x] >> 24);
            }
            continue;
        }
        for (int x = 0; x < w; ++x)
        {
            const uint8_t r = uint8_t(pSrc[x] >> 16), g = uint8_t(pSrc[x] >> 8), b = uint8_t(pSrc[x]);
            pDst[3 * x + 0] = eFormat == AV_PIX_FMT_BGR24 ? b : r;
            pDst[3 * x + 1] = g;
            pDst[3 * x + 2] = eFormat == AV_PIX_FMT_BGR24 ? r : b;
        }
    }
}

// Owns the writer's parts for one export. The pictures are encoded first and kept, with the movie's
// sound mixed beside them, so that the file gets a sound stream only when the movie made a sound.
struct SAviWriter
{
    AVFormatContext* pFormat = nullptr;
    AVCodecContext* pCodec = nullptr;
    AVFrame* pFrame = nullptr;
    AVPacket* pPacket = nullptr;
    AVIOContext* pIo = nullptr;
    SMemoryOutput output;
    std::vector<AVPacket*> aVideo; // encoded, in the encoder's time base

    ~SAviWriter()
    {
        for (AVPacket*& p : aVideo)
        {
            av_packet_free(&p);
        }
        av_packet_free(&pPacket);
        av_frame_free(&pFrame);
        avcodec_free_context(&pCodec);
        if (pIo)
        {
            av_freep(&pIo->buffer);
            avio_context_free(&pIo);
        }
        avformat_free_context(pFormat);
    }

    // Sends one picture (nullptr: the end) and keeps what the encoder gives back.
    bool Encode(const AVFrame* pPicture)
    {
        if (avcodec_send_frame(pCodec, pPicture) < 0)
        {
            return false;
        }
        for (;;)
        {
            const int rc = avcodec_receive_packet(pCodec, pPacket);
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
            {
                return true;
            }
            if (rc < 0)
            {
                return false;
            }
            aVideo.push_back(av_packet_alloc());
            if (!aVideo.back())
            {
                return false;
            }
            av_packet_move_ref(aVideo.back(), pPacket);
        }
    }

    // The AVI container in memory: the video stream and, when aSound is not empty, a 16-bit stereo PCM
    // stream, then every picture and, after each, the sound of its frame (dFrameSamples sample frames a
    // picture, the last taking what is left).
    bool WriteFile(const std::vector<int16_t>& aSound, double dFrameSamples)
    {
        if (avformat_alloc_output_context2(&pFormat, nullptr, "avi", nullptr) < 0)
        {
            return false;
        }
        pFormat->flags |= AVFMT_FLAG_BITEXACT;
        AVStream* pVideo = avformat_new_stream(pFormat, nullptr);
        if (!pVideo || avcodec_parameters_from_context(pVideo->codecpar, pCodec) < 0)
        {
            return false;
        }
        pVideo->time_base = pCodec->time_base;
        AVStream* pAudio = aSound.empty() ? nullptr : avformat_new_stream(pFormat, nullptr);
        if (!aSound.empty())
        {
            if (!pAudio)
            {
                return false;
            }
            AVCodecParameters* p = pAudio->codecpar;
            p->codec_type = AVMEDIA_TYPE_AUDIO;
            p->codec_id = AV_CODEC_ID_PCM_S16LE;
            p->sample_rate = CSwfFrameSequence::kSoundRate;
            p->ch_layout = AV_CHANNEL_LAYOUT_STEREO;
            p->bits_per_coded_sample = 16;
            p->block_align = kSoundFrameBytes;
            p->bit_rate = int64_t(CSwfFrameSequence::kSoundRate) * kSoundFrameBytes * 8;
            pAudio->time_base = AVRational{1, CSwfFrameSequence::kSoundRate};
        }
        if (!OpenMemoryOutput() || avformat_write_header(pFormat, nullptr) < 0)
        {
            return false;
        }
        const int64_t nSoundFrames = int64_t(aSound.size()) / 2;
        int64_t nNextSound = 0;
        for (size_t i = 0; i < aVideo.size(); ++i)
        {
            AVPacket* pPicture = aVideo[i];
            av_packet_rescale_ts(pPicture, pCodec->time_base, pVideo->time_base);
            pPicture->stream_index = pVideo->index;
            if (av_interleaved_write_frame(pFormat, pPicture) < 0)
            {
                return false;
            }
            const int64_t nEnd =
                i + 1 == aVideo.size()
                    ? nSoundFrames
                    : std::min<int64_t>(nSoundFrames, std::llround(double(i + 1) * dFrameSamples));
            if (pAudio && nEnd > nNextSound && !WriteSound(pAudio, aSound, nNextSound, nEnd))
            {
                return false;
            }
            nNextSound = std::max(nNextSound, nEnd);
        }
        const bool bOk = av_write_trailer(pFormat) >= 0;
        avio_flush(pIo);
        return bOk;
    }

private:
    static constexpr int kSoundFrameBytes = 4; // 16-bit stereo

    bool OpenMemoryOutput()
    {
        constexpr int kIoBuffer = 64 * 1024;
        auto* pBuffer = static_cast<unsigned char*>(av_malloc(kIoBuffer));
        pIo = pBuffer ? avio_alloc_context(pBuffer, kIoBuffer, 1, &output, nullptr, MemoryWrite, MemorySeek)
                      : nullptr;
        if (!pIo)
        {
            av_free(pBuffer);
            return false;
        }
        pFormat->pb = pIo;
        pFormat->flags |= AVFMT_FLAG_CUSTOM_IO;
        return true;
    }

    // Sample frames nFrom to nTo of the sound as one packet stamped with its first frame.
    bool WriteSound(AVStream* pAudio, const std::vector<int16_t>& aSound, int64_t nFrom, int64_t nTo)
    {
        const int nBytes = int((nTo - nFrom) * kSoundFrameBytes);
        if (av_new_packet(pPacket, nBytes) < 0)
        {
            return false;
        }
        std::memcpy(pPacket->data, aSound.data() + nFrom * 2, size_t(nBytes));
        pPacket->pts = pPacket->dts = nFrom;
        pPacket->duration = nTo - nFrom;
        pPacket->stream_index = pAudio->index;
        pPacket->flags |= AV_PKT_FLAG_KEY;
        return av_interleaved_write_frame(pFormat, pPacket) >= 0;
    }
};
} // namespace
#endif

bool IsAviExportAvailable()
{
#ifdef BZ_HAVE_FFMPEG_IMPORT
    return av_guess_format("avi", nullptr, nullptr) != nullptr &&
           avcodec_find_encoder(AV_CODEC_ID_RAWVIDEO) != nullptr;
#else
    return false;
#endif
}

SMovieExportResult ExportAviMovie(CDocObj* pDoc, const QString& strOutput, const QString& strBaseFolder,
                                  IGenerationProgress* pProgress)
{
    SMovieExportResult result;
#ifdef BZ_HAVE_FFMPEG_IMPORT
    const CMovieSettings& s = pDoc->GetSettings();
    SAviCodec codec{};
    const AVCodec* pEncoder = nullptr;
    if (!FindAviCodec(s.m_nAviCodec, &codec) || !(pEncoder = avcodec_find_encoder(codec.eId)))
    {
        const QString strName =
            s.m_strAviCodecName.isEmpty()
                ? QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(&s.m_nAviCodec), 4)).trimmed()
                : s.m_strAviCodecName;
        result.strError = FormatResString(IDS_EXPORT_AVI_NO_CODEC, {strName});
        return result;
    }
    // The width is raised to a multiple of 4 and the height kept, as the AVI page shows them; only
    // FFmpeg's Cinepak encoder refuses a height that is not a multiple of 4, so it alone gets it raised.
    const QSize picture = ExportPictureSize(pDoc, s.m_nAviUseMovieSize != 0, s.m_nAviWidth, s.m_nAviHeight);
    int nWidth = 0, nHeight = 0;
    ComputeAviFrameSize(picture.width(), picture.height(), false, 1.0, nWidth, nHeight);
    if (codec.eId == AV_CODEC_ID_CINEPAK)
    {
        nHeight = (nHeight + 3) / 4 * 4; // at most 2048, itself a multiple of 4
    }
    const QSize size(nWidth, nHeight);
    const bool bAudio = s.m_nAviExportAudio != 0;
    // "Export transparency" keeps the background see-through in uncompressed 32-bit frames; Cinepak
    // and Motion JPEG carry no alpha, so their frames stay opaque.
    const bool bTransparent = s.m_nAviTransparency != 0 && codec.eId == AV_CODEC_ID_RAWVIDEO;
    if (bTransparent)
    {
        codec.eFormat = AV_PIX_FMT_BGRA;
    }
    CExportFrames frames;
    if (!frames.Open(pDoc, strOutput, strBaseFolder, size, s.m_nAviExtraFrames, bTransparent,
                     &result.strError, bAudio, pProgress))
    {
        result.bCancelled = frames.IsCancelled();
        return result;
    }
    SAviWriter writer;
    const AVRational timeBase = av_d2q(1.0 / frames.GetFrameRate(), 100000);
    writer.pCodec = avcodec_alloc_context3(pEncoder);
    writer.pFrame = av_frame_alloc();
    writer.pPacket = av_packet_alloc();
    bool bOk = writer.pCodec && writer.pFrame && writer.pPacket;
    if (bOk)
    {
        writer.pCodec->width = size.width();
        writer.pCodec->height = size.height();
        writer.pCodec->pix_fmt = codec.eFormat;
        writer.pCodec->time_base = timeBase;
        writer.pCodec->framerate = av_inv_q(timeBase);
        writer.pCodec->gop_size = std::max(s.m_nAviKeyFrameEvery, 1);
        writer.pCodec->thread_count = 1; // the same bytes on every machine
        writer.pCodec->flags |= AV_CODEC_FLAG_BITEXACT;
        if (codec.eId == AV_CODEC_ID_MJPEG)
        {
            // The stored quality runs 0 to 10000; JPEG's scale runs from 2 (best) to 31.
            writer.pCodec->flags |= AV_CODEC_FLAG_QSCALE;
            writer.pCodec->global_quality =
                FF_QP2LAMBDA * std::clamp(31 - s.m_nAviQuality * 29 / 10000, 2, 31);
        }
        bOk = avcodec_open2(writer.pCodec, pEncoder, nullptr) >= 0;
    }
    if (bOk)
    {
        writer.pFrame->format = codec.eFormat;
        writer.pFrame->width = size.width();
        writer.pFrame->height = size.height();
        bOk = av_frame_get_buffer(writer.pFrame, 0) >= 0;
    }
    // The sound of each frame is mixed once the frame has been shown, so the sounds its tags start
    // begin with it.
    std::vector<int16_t> aSound;
    CPictureProgress progress(pProgress, IDS_EXPORT_AVI_PROGRESS, frames.GetCount());
    for (int i = 0; bOk && i < frames.GetCount(); ++i)
    {
        bOk = av_frame_make_writable(writer.pFrame) >= 0;
        const QImage picture = bOk ? frames.NextFrame() : QImage();
        if (bOk && picture.isNull())
        {
            result.strError = frames.DescribeMissingFrame(i);
            return result;
        }
        if (bOk)
        {
            FillFrame(picture, writer.pFrame, codec.eFormat);
            writer.pFrame->pts = i;
            bOk = writer.Encode(writer.pFrame);
            result.nFrames += bOk ? 1 : 0;
            frames.MixSoundOfFrames(i + 1, aSound);
        }
        if (bOk && !progress.Report(i + 1))
        {
            // The file is written whole at the end: nothing of it exists yet.
            result.nFrames = 0;
            result.bCancelled = true;
            return result;
        }
    }
    bOk = bOk && writer.Encode(nullptr);
    // Exactly the movie's duration; a movie without a sound gets no sound stream.
    aSound.resize(frames.HasSound() ? size_t(frames.SoundFramesUntil(frames.GetCount())) * 2 : 0);
    bOk = bOk && writer.WriteFile(aSound, double(CSwfFrameSequence::kSoundRate) / frames.GetFrameRate());
    if (!bOk)
    {
        result.strError = LoadResString(IDS_EXPORT_AVI_FAILED);
        return result;
    }
    QString strReason;
    if (!WriteWholeFile(strOutput, writer.output.bytes, &strReason))
    {
        result.strError = FormatResString(IDS_EXPORT_FILE_NOT_WRITTEN, {strOutput, strReason});
        return result;
    }
    result.aFiles << strOutput;
    result.nWidth = size.width();
    result.nHeight = size.height();
    result.bOk = true;
#else
    Q_UNUSED(pDoc);
    Q_UNUSED(strOutput);
    Q_UNUSED(strBaseFolder);
    Q_UNUSED(pProgress);
    result.strError = FormatResString(IDS_EXPORT_FORMAT_UNAVAILABLE, {QStringLiteral("AVI")});
#endif
    return result;
}
