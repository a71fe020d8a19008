#include "media/readers/MediaSequencer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <QFile>
#include <QFileInfo>

#include "media/readers/PictureConversion.h"

#ifdef BZ_HAVE_FFMPEG_IMPORT
#include "media/readers/FfmpegStream.h"
extern "C"
{
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}
#endif

int ChooseSequencerBackEnd(const QString& strPath, bool& bWantVideo)
{
    const int nDot = strPath.lastIndexOf('.');
    const QString strExt = nDot < 0 ? QString() : strPath.mid(nDot).toLower();
    for (const char* p : {".mov", ".moov", ".qt", ".swf"})
    {
        if (strExt == QLatin1String(p))
        {
            return MediaSequencer::KIND_QUICKTIME;
        }
    }
    if (strExt == QLatin1String(".mp3"))
    {
        bWantVideo = false;
    }
    // Every other name (no program association decides it here) reads through the general road.
    return MediaSequencer::KIND_DIRECTSHOW;
}

QString SequencerPattern(const QString& strPath, int& nHashes)
{
    nHashes = static_cast<int>(strPath.count('#'));
    const int nFirst = static_cast<int>(strPath.indexOf('#'));
    if (nFirst < 0)
    {
        return strPath;
    }
    int nRun = 0;
    while (nFirst + nRun < strPath.size() && strPath[nFirst + nRun] == '#')
    {
        ++nRun;
    }
    return strPath.left(nFirst) + QString::asprintf("%%0%dd", nRun) + strPath.mid(nFirst + nRun);
}

#ifdef BZ_HAVE_FFMPEG_IMPORT
namespace
{
int64_t RoundMs(double dMs)
{
    return static_cast<int64_t>(std::floor(dMs + 0.5));
}
} // namespace

struct MediaSequencer::SVideoLane : SFfmpegStream
{
    // The picture held (its time in ms) and the one after it, decoded ahead to know when it starts.
    std::vector<uint8_t> aHeld, aNext;
    int64_t nHeldMs = 0, nNextMs = 0;
    bool bHasHeld = false, bHasNext = false;
    int nDecoded = 0;

    bool Decode(std::vector<uint8_t>& aOut, int64_t& nMs, double dFrameMs)
    {
        if (!Next())
        {
            return false;
        }
        const double dFallback = nDecoded * dFrameMs / 1000;
        ++nDecoded;
        if (!FrameToBgra(*pFrame, aOut))
        {
            return false;
        }
        nMs = RoundMs(FrameSeconds(dFallback) * 1000);
        return true;
    }
};

struct MediaSequencer::SAudioLane : SFfmpegStream
{
    SwrContext* pResampler = nullptr;
    AVSampleFormat outFormat = AV_SAMPLE_FMT_S16;
    int nBits = 16, nBlockAlign = 0;
    std::vector<uint8_t> aHeld; // converted bytes not yet taken, in the source's layout
    double dFirstSeconds = -1;

    ~SAudioLane() { swr_free(&pResampler); }

    bool Prepare(int nBits_)
    {
        nBits = nBits_;
        outFormat = nBits == 8 ? AV_SAMPLE_FMT_U8 : nBits == 16 ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_S32;
        const int nChannels = pCodec->ch_layout.nb_channels;
        nBlockAlign = nChannels * nBits / 8;
        return swr_alloc_set_opts2(&pResampler, &pCodec->ch_layout, outFormat, pCodec->sample_rate,
                                   &pCodec->ch_layout, pCodec->sample_fmt, pCodec->sample_rate, 0,
                                   nullptr) >= 0 &&
               swr_init(pResampler) >= 0;
    }

    // Decodes one more frame into aHeld; false once the sound is over.
    bool Fill()
    {
        if (!Next())
        {
            return false;
        }
        if (dFirstSeconds < 0)
        {
            dFirstSeconds = std::max(0.0, FrameSeconds(0));
        }
        const int nIn = pFrame->nb_samples;
        const int nRoom = swr_get_out_samples(pResampler, nIn);
        if (nRoom <= 0)
        {
            return true;
        }
        const int nChannels = pCodec->ch_layout.nb_channels;
        const size_t nWide = size_t(nChannels) * size_t(av_get_bytes_per_sample(outFormat));
        std::vector<uint8_t> aConverted(size_t(nRoom) * nWide);
        uint8_t* pOut = aConverted.data();
        const int nGot =
            swr_convert(pResampler, &pOut, nRoom, const_cast<const uint8_t**>(pFrame->extended_data), nIn);
        if (nGot <= 0)
        {
            return true;
        }
        if (nBits == 24)
        {
            // 32-bit samples keep their three most significant bytes.
            const size_t nSamples = size_t(nGot) * size_t(nChannels);
            const size_t nOld = aHeld.size();
            aHeld.resize(nOld + nSamples * 3);
            for (size_t i = 0; i < nSamples; ++i)
            {
                std::memcpy(&aHeld[nOld + i * 3], &aConverted[i * 4 + 1], 3);
            }
        }
        else
        {
            aHeld.insert(aHeld.end(), aConverted.begin(),
                         aConverted.begin() + ptrdiff_t(size_t(nGot) * nWide));
        }
        return true;
    }
};
#else
struct MediaSequencer::SVideoLane
{
};
struct MediaSequencer::SAudioLane
{
};
#endif

MediaSequencer::MediaSequencer() = default;

MediaSequencer::~MediaSequencer()
{
    Close();
}

void MediaSequencer::Close()
{
    m_pVideo.reset();
    m_pAudio.reset();
    m_nKind = KIND_CLOSED;
    m_picture = SBitmapInfoHeader();
    m_sound = SWaveFormat();
    m_dPixelAspect = 0;
    m_nSourceChannels = m_nSourceBits = 0;
    m_dFrameMs = 0;
    m_nDurationMs = 0;
    m_nDuration100ns = 0;
    m_nLastFrame = -1;
    m_dAudioStartDelay = -1;
}

void MediaSequencer::OpenMedia(const QString& strPath, double dDefaultFps, bool bWantAudio, bool bWantVideo)
{
    Close();
    m_strPath = SequencerPattern(strPath, m_nHashes);
    m_dDefaultFps = dDefaultFps > 0 ? dDefaultFps : 20;
    m_bWantAudio = bWantAudio;
    m_bWantVideo = bWantVideo;
    const int nBackEnd = ChooseSequencerBackEnd(m_strPath, m_bWantVideo);
    QFile probe(m_strPath);
    if (!probe.open(QIODevice::ReadOnly))
    {
        m_nKind = KIND_UNREADABLE;
        return;
    }
    probe.close();
#ifdef BZ_HAVE_FFMPEG_IMPORT
    av_log_set_level(AV_LOG_QUIET);
    const QByteArray path = QFile::encodeName(m_strPath);
    if (m_bWantVideo)
    {
        auto pVideo = std::make_unique<SVideoLane>();
        if (pVideo->Open(path, AVMEDIA_TYPE_VIDEO) && pVideo->pCodec->width > 0 &&
            pVideo->pCodec->height > 0 && pVideo->pCodec->width <= kMaxPictureSide &&
            pVideo->pCodec->height <= kMaxPictureSide)
        {
            m_pVideo = std::move(pVideo);
        }
    }
    if (m_bWantAudio)
    {
        auto pAudio = std::make_unique<SAudioLane>();
        if (pAudio->Open(path, AVMEDIA_TYPE_AUDIO) && pAudio->pCodec->sample_rate > 0 &&
            pAudio->pCodec->sample_rate <= kMaxSoundSampleRate && pAudio->pCodec->ch_layout.nb_channels > 0)
        {
            // PCM keeps its own sample width; decoders of compressed sound hand out 16-bit PCM.
            int nBits = 16;
            switch (pAudio->pCodec->codec_id)
            {
            case AV_CODEC_ID_PCM_U8:
                nBits = 8;
                break;
            case AV_CODEC_ID_PCM_S24LE:
                nBits = 24;
                break;
            case AV_CODEC_ID_PCM_S32LE:
                nBits = 32;
                break;
            default:
                break;
            }
            if (pAudio->Prepare(nBits))
            {
                m_pAudio = std::move(pAudio);
            }
        }
    }
    if (!m_pVideo && !m_pAudio)
    {
        return;
    }
    const AVFormatContext* pFormat = m_pVideo ? m_pVideo->pFormat : m_pAudio->pFormat;
    if (pFormat->duration != AV_NOPTS_VALUE && pFormat->duration > 0)
    {
        m_nDuration100ns = pFormat->duration * 10;
    }
    m_nDurationMs = int(std::min<int64_t>(m_nDuration100ns / 10000, INT32_MAX));
    m_dFrameMs = 1000 / m_dDefaultFps;
    if (m_pVideo)
    {
        const AVCodecContext& c = *m_pVideo->pCodec;
        AVStream* pStream = m_pVideo->pFormat->streams[m_pVideo->nStream];
        const AVRational rate = av_guess_frame_rate(m_pVideo->pFormat, pStream, nullptr);
        if (rate.num > 0 && rate.den > 0 && av_q2d(rate) <= 1000)
        {
            m_dFrameMs = 1000 / av_q2d(rate);
        }
        m_picture.nSize = 40;
        m_picture.nPlanes = 1;
        m_picture.nBitCount = 24;
        m_picture.nWidth = c.width;
        m_picture.nHeight = c.height;
        m_picture.nSizeImage = uint32_t(c.height) * ((uint32_t(c.width) * 3 + 3) & ~3u);
        const AVRational sar = c.sample_aspect_ratio;
        m_dPixelAspect = sar.num > 0 && sar.den > 0 ? double(c.width) * sar.num / (double(c.height) * sar.den)
                                                    : double(c.width) / c.height;
    }
    if (m_pAudio)
    {
        const AVCodecContext& c = *m_pAudio->pCodec;
        m_nSourceChannels = c.ch_layout.nb_channels;
        m_nSourceBits = m_pAudio->nBits;
        m_sound.nFormatTag = 1;
        m_sound.nChannels = uint16_t(std::min(m_nSourceChannels, 2));
        m_sound.nSamplesPerSec = uint32_t(c.sample_rate);
        m_sound.nBlockAlign = uint16_t(m_pAudio->nBlockAlign);
        m_sound.nAvgBytesPerSec = uint32_t(c.sample_rate) * uint32_t(m_pAudio->nBlockAlign);
        m_sound.nBitsPerSample = uint16_t(std::min(m_nSourceBits, 16));
    }
    m_nKind = nBackEnd;
#else
    (void)nBackEnd;
#endif
}

int MediaSequencer::GetVideoFormat(SBitmapInfoHeader& header) const
{
    if (!IsOpen() || !m_pVideo)
    {
        return 1;
    }
    header = m_picture;
    return 0;
}

const SWaveFormat* MediaSequencer::GetSoundFormat() const
{
    return IsOpen() && m_pAudio ? &m_sound : nullptr;
}

double MediaSequencer::GetFrameRate() const
{
    return IsOpen() && m_dFrameMs > 0 ? 1000 / m_dFrameMs : 0;
}

void MediaSequencer::GetFrameRange(int& nFirst, int& nLast)
{
    if (!IsOpen())
    {
        nFirst = nLast = -1;
        return;
    }
    const int64_t nFrames = std::max<int64_t>(1, int64_t(double(m_nDuration100ns) / m_dFrameMs / 10000));
    nFirst = 0;
    nLast = int(std::min<int64_t>(nFrames, INT32_MAX)) - 1;
    m_nDurationMs = int(std::min<int64_t>(m_nDuration100ns / 10000, INT32_MAX));
}

int MediaSequencer::ReadFrame(int nIndex, uint8_t* pOut, size_t nOutSize)
{
    if (!IsOpen())
    {
        return 1;
    }
    if (!m_pVideo)
    {
        return 0;
    }
    if (!pOut || nOutSize < m_picture.nSizeImage)
    {
        return 1;
    }
#ifdef BZ_HAVE_FFMPEG_IMPORT
    SVideoLane& v = *m_pVideo;
    if (!v.bHasHeld)
    {
        v.bHasHeld = v.Decode(v.aHeld, v.nHeldMs, m_dFrameMs);
        v.bHasNext = v.bHasHeld && v.Decode(v.aNext, v.nNextMs, m_dFrameMs);
    }
    // A stream none of whose pictures decodes (a damaged file) has nothing to give.
    if (!v.bHasHeld)
    {
        return 1;
    }
    const int64_t nWanted = RoundMs(std::max(0, nIndex) * m_dFrameMs);
    // The picture shown at the wanted time is the last one that starts at or before it.
    while (v.bHasNext && v.nNextMs <= nWanted)
    {
        std::swap(v.aHeld, v.aNext);
        v.nHeldMs = v.nNextMs;
        v.bHasNext = v.Decode(v.aNext, v.nNextMs, m_dFrameMs);
    }
    // A picture of another size than the stream's (a damaged file, or one whose pictures change size)
    // is not shown: it would not fill the picture asked for, or would be read past its end.
    if (v.aHeld.size() != size_t(std::max(m_picture.nWidth, 0)) * size_t(std::max(m_picture.nHeight, 0)) * 4)
    {
        return 1;
    }
    BgraToBottomUpBgr(v.aHeld.data(), m_picture.nWidth, m_picture.nHeight, pOut);
#endif
    m_nLastFrame = nIndex;
    return 0;
}

int MediaSequencer::ReadAudio(int nFrames, uint8_t* pOut, bool* pEnd)
{
    if (pEnd)
    {
        *pEnd = false;
    }
    if (!IsOpen() || !m_pAudio || nFrames <= 0 || !pOut)
    {
        if (pEnd && IsOpen() && !m_pAudio)
        {
            *pEnd = true;
        }
        return 0;
    }
#ifdef BZ_HAVE_FFMPEG_IMPORT
    SAudioLane& a = *m_pAudio;
    const size_t nAlign = size_t(a.nBlockAlign);
    if (m_dAudioStartDelay < 0)
    {
        while (a.dFirstSeconds < 0 && a.Fill())
        {
        }
        m_dAudioStartDelay = std::max(0.0, a.dFirstSeconds);
    }
    if (a.aHeld.empty() && !a.Fill())
    {
        if (pEnd)
        {
            *pEnd = true;
        }
        return 0;
    }
    const double dRate = m_sound.nSamplesPerSec;
    int nSilent = 0;
    if (m_dAudioStartDelay > 0)
    {
        nSilent = int(std::min<double>(nFrames, std::floor(m_dAudioStartDelay * dRate + 0.5)));
        std::memset(pOut, nAlign / size_t(m_nSourceChannels) == 1 ? 0x80 : 0, size_t(nSilent) * nAlign);
        m_dAudioStartDelay = std::max(0.0, m_dAudioStartDelay - (nSilent + 0.5) / dRate);
        if (nSilent == nFrames)
        {
            return nSilent;
        }
    }
    const size_t nWanted = size_t(nFrames - nSilent) * nAlign;
    while (a.aHeld.size() < nWanted && a.Fill())
    {
    }
    const size_t nCopied = std::min(nWanted, a.aHeld.size() / nAlign * nAlign);
    uint8_t* pDest = pOut + size_t(nSilent) * nAlign;
    std::memcpy(pDest, a.aHeld.data(), nCopied);
    a.aHeld.erase(a.aHeld.begin(), a.aHeld.begin() + ptrdiff_t(nCopied));
    return nSilent + int(nCopied / nAlign);
#else
    return 0;
#endif
}
