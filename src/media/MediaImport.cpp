#include "media/MediaImport.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <QFile>
#include <QFileInfo>

#include "foundation/StringTable.h"
#include "media/MediaObj.h"
#include "media/MediaTypes.h"
#include "media/Mp3Formats.h"
#include "media/Mp3FrameHeader.h"
#include "media/StringIds.h"
#include "media/flv/FlvTag.h"
#include "media/readers/MediaSequencer.h"
#include "media/readers/MovieVideoImport.h"
#include "model/MediaCore.h"

#ifdef BZ_HAVE_FFMPEG_IMPORT
extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}
#endif

namespace
{
constexpr int kRates[4] = {5512, 11025, 22050, 44100};
// A sound file larger than this is refused rather than read into memory; an hour of 44.1 kHz stereo
// PCM is 635 MB.
constexpr qint64 kMaxFileBytes = qint64(1) << 30;

bool ReadWholeFile(const QString& strPath, std::vector<uint8_t>& aBytes)
{
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes)
    {
        return false;
    }
    aBytes.resize(static_cast<size_t>(file.size()));
    return aBytes.empty() || file.read(reinterpret_cast<char*>(aBytes.data()), file.size()) == file.size();
}

// ID3v2: "ID3", version, flags, then a size of four 7-bit bytes; a footer adds 10 bytes.
size_t Id3v2Length(const uint8_t* p, size_t n)
{
    if (n < 10 || std::memcmp(p, "ID3", 3) != 0 || p[3] == 0xFF || p[4] == 0xFF ||
        ((p[6] | p[7] | p[8] | p[9]) & 0x80))
    {
        return 0;
    }
    const size_t nBody = (size_t(p[6]) << 21) | (size_t(p[7]) << 14) | (size_t(p[8]) << 7) | size_t(p[9]);
    return 10 + nBody + ((p[5] & 0x10) ? 10 : 0);
}

bool ParseAt(const uint8_t* pData, size_t nSize, size_t nAt, MpegAudioFrameHeader& h)
{
    return nAt + 4 <= nSize && h.Parse(Mp3HeaderWord(pData + nAt));
}

void PutLE(std::vector<uint8_t>& a, size_t nAt, uint32_t n, int nBytes)
{
    for (int i = 0; i < nBytes; ++i)
    {
        a[nAt + i] = static_cast<uint8_t>(n >> (8 * i));
    }
}

CMediaTypeObj::Guid FourccGuid(const char* pFourcc)
{
    CMediaTypeObj::Guid g = {0,    0,    0,    0,    0x00, 0x00, 0x10, 0x00,
                             0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    std::memcpy(g.data(), pFourcc, 4);
    return g;
}

// FORMAT_WaveFormatEx {05589f81-c356-11ce-bf01-00aa0055595a}; FORMAT_VideoInfo differs in its first byte.
CMediaTypeObj::Guid FormatGuid(uint8_t nFirst)
{
    return {nFirst, 0x9F, 0x58, 0x05, 0x56, 0xC3, 0xCE, 0x11, 0xBF, 0x01, 0x00, 0xAA, 0x00, 0x55, 0x59, 0x5A};
}

} // namespace

QString SMediaImport::ErrorText() const
{
    return nErrorId ? LoadResString(nErrorId) : QString();
}

void FlvTagFrameSize(const CFLVTag& tag, int& nWidth, int& nHeight)
{
    nWidth = nHeight = 0;
    const uint8_t* p = tag.m_data.GetData();
    const size_t n = tag.m_data.GetSize();
    auto bits = [&](size_t nFirst, int nCount)
    {
        uint32_t v = 0;
        for (int i = 0; i < nCount; ++i)
        {
            const size_t b = nFirst + i;
            v = (v << 1) | ((b / 8 < n) ? (p[b / 8] >> (7 - b % 8)) & 1 : 0);
        }
        return static_cast<int>(v);
    };
    if ((tag.m_nFlags & 0x0F) == 3 && n >= 4)
    {
        nWidth = bits(4, 12);
        nHeight = bits(20, 12);
        return;
    }
    if ((tag.m_nFlags & 0x0F) == 4 || (tag.m_nFlags & 0x0F) == 5)
    {
        // VP6: the adjustment byte (the columns and rows the stored macroblocks cover past the
        // picture), for VP6 with alpha a 24-bit offset to the alpha data, then the frame. Only a key
        // frame tells its size: after the quantizer byte comes the version byte and, when the
        // coefficients are stored apart or the profile is simple, a 16-bit offset; then the stored
        // macroblock rows and columns.
        const size_t nFrame = (tag.m_nFlags & 0x0F) == 5 ? 4 : 1;
        if (n < nFrame + 2 || (p[nFrame] & 0x80) != 0)
        {
            return;
        }
        const size_t nSizes = nFrame + ((p[nFrame] & 1) != 0 || (p[nFrame + 1] & 0x06) == 0 ? 4 : 2);
        if (n < nSizes + 2 || p[nSizes] == 0 || p[nSizes + 1] == 0)
        {
            return;
        }
        nWidth = std::max(0, p[nSizes + 1] * 16 - (p[0] >> 4));
        nHeight = std::max(0, p[nSizes] * 16 - (p[0] & 0x0F));
        return;
    }
    if ((tag.m_nFlags & 0x0F) != 2 || n < 5)
    {
        return;
    }
    // 17-bit start code, 5-bit version, 8-bit temporal reference, then the 3-bit picture size.
    static const int kSizes[5][2] = {{352, 288}, {176, 144}, {128, 96}, {320, 240}, {160, 120}};
    const int nCode = bits(30, 3);
    if (nCode == 0 || nCode == 1)
    {
        const int nBits = nCode == 0 ? 8 : 16;
        nWidth = bits(33, nBits);
        nHeight = bits(33 + nBits, nBits);
    }
    else if (nCode < 7)
    {
        nWidth = kSizes[nCode - 2][0];
        nHeight = kSizes[nCode - 2][1];
    }
}
int64_t FindFirstMp3Frame(const uint8_t* pData, size_t nSize)
{
    size_t nAt = 0;
    while (size_t nTag = Id3v2Length(pData + nAt, nSize - nAt))
    {
        if (nTag > nSize - nAt)
        {
            return -1;
        }
        nAt += nTag;
    }
    MpegAudioFrameHeader h, next;
    for (; nAt + 4 <= nSize; ++nAt)
    {
        if (!ParseAt(pData, nSize, nAt, h))
        {
            continue;
        }
        // A sync word inside other data is taken only when the next frame follows it, or the file ends
        // (or its ID3v1 tag begins) where the frame does.
        const size_t nNext = nAt + static_cast<size_t>(h.GetFrameBytes());
        if (ParseAt(pData, nSize, nNext, next) || nNext + 4 > nSize ||
            (nNext + 3 <= nSize && std::memcmp(pData + nNext, "TAG", 3) == 0))
        {
            return static_cast<int64_t>(nAt);
        }
    }
    return -1;
}

int64_t FlvAudioTagSampleCount(const uint8_t* pData, size_t nSize, uint8_t nFlags)
{
    const int nChannels = (nFlags & 1) ? 2 : 1;
    switch (nFlags & 0xF0)
    {
    case 0x00:
    case 0x30:
        return static_cast<int64_t>(nSize / (nChannels * ((nFlags & 2) ? 2 : 1)));
    case 0x10:
    {
        // Two bits of code size, then blocks of 4,096 samples: per channel a 16-bit first sample and a
        // 6-bit step index, then codes for the other 4,095.
        if (nSize < 1)
        {
            return 0;
        }
        const int64_t nBits = int64_t(nSize) * 8 - 2;
        const int64_t nCode = (pData[0] >> 6) + 2;
        const int64_t nHead = 22 * nChannels, nBlock = nHead + 4095 * nChannels * nCode;
        const int64_t nRest = nBits % nBlock;
        return nBits / nBlock * 4096 + (nRest >= nHead ? 1 + (nRest - nHead) / (nChannels * nCode) : 0);
    }
    case 0x20:
    {
        int64_t nSamples = 0;
        MpegAudioFrameHeader h;
        // Whole frames only: one that runs past the tag's end holds no samples a player can decode.
        for (size_t nAt = 0; ParseAt(pData, nSize, nAt, h) && nAt + size_t(h.GetFrameBytes()) <= nSize;
             nAt += static_cast<size_t>(h.GetFrameBytes()))
        {
            nSamples += h.GetSamplesPerFrame();
        }
        return nSamples;
    }
    default:
        return 0;
    }
}

CMediaTypeObj* NewFlvAudioMediaType(int nRate, int nChannels, int nBytesPerSample, uint32_t nLargestDecoded)
{
    auto* pType = new CMediaTypeObj;
    pType->m_majorType = FourccGuid("auds");
    pType->m_subtype = FourccGuid("FLVA");
    pType->m_formatType = FormatGuid(0x81);
    std::vector<uint8_t>& a = pType->m_aFormat;
    a.assign(24, 0);
    const int nAlign = nBytesPerSample * nChannels;
    PutLE(a, 2, uint32_t(nChannels), 2);
    PutLE(a, 4, uint32_t(nRate), 4);
    PutLE(a, 8, uint32_t(nAlign * nRate), 4);
    PutLE(a, 12, uint32_t(nAlign), 2);
    PutLE(a, 14, uint32_t(nBytesPerSample * 8), 2);
    PutLE(a, 16, 4, 2);
    PutLE(a, 20, nLargestDecoded, 4);
    return pType;
}

CMediaTypeObj* NewFlvVideoMediaType(int nWidth, int nHeight, int nCodec)
{
    auto* pType = new CMediaTypeObj;
    pType->m_majorType = FourccGuid("vids");
    pType->m_subtype = FourccGuid("FLVV");
    pType->m_bTemporalCompression = 1;
    pType->m_formatType = FormatGuid(0x80);
    std::vector<uint8_t>& a = pType->m_aFormat;
    a.assign(88, 0);
    for (size_t nRect : {size_t(0), size_t(16)})
    {
        PutLE(a, nRect + 8, uint32_t(nWidth), 4);
        PutLE(a, nRect + 12, uint32_t(nHeight), 4);
    }
    PutLE(a, 48, 40, 4);
    PutLE(a, 52, uint32_t(nWidth), 4);
    PutLE(a, 56, uint32_t(nHeight), 4);
    PutLE(a, 60, 1, 2);
    PutLE(a, 64, uint32_t(nCodec), 4);
    return pType;
}

// ---- CMediaObj: opening roads ----

int CMediaObj::Open(const QString& strPath, bool bIncludeVideo)
{
    const QString strExt = QFileInfo(strPath).suffix().toLower();
    static const QStringList kMovies = {"png", "mov", "qt", "moov", "avi"};
    int nResult = IDS_FILE_NOT_SUPPORTED;
    if (kMovies.contains(strExt))
    {
        nResult = OpenMovie(strPath, bIncludeVideo);
    }
    else if (strExt == "flv")
    {
        nResult = ReadFLV(strPath, bIncludeVideo);
    }
    else if (strExt == "mp3")
    {
        int nRate = 0, nBitRate = 0, nChannels = 0, nFrameBits = 0;
        double dMilliseconds = 0;
        if (ReadMP3Info(strPath, nRate, nBitRate, nChannels, nFrameBits, dMilliseconds))
        {
            nResult = ReadMP3File(strPath);
        }
    }
    // Whatever another road could not read, FFmpeg gets to try: WAV files come this way on purpose.
    if (nResult != 0 && nResult != IDS_FLV_CODEC_QUESTION && !kMovies.contains(strExt))
    {
        nResult = OpenMovie(strPath, bIncludeVideo);
    }
    if (nResult == 0)
    {
        m_strPath = strPath;
    }
    else
    {
        Reset();
    }
    return nResult;
}

bool CMediaObj::ReadMP3Info(const QString& strPath, int& nSampleRate, int& nBitRate, int& nChannels,
                            int& nFrameBits, double& dMilliseconds)
{
    nSampleRate = nBitRate = nChannels = nFrameBits = 0;
    dMilliseconds = 0;
    std::vector<uint8_t> aBytes;
    if (!ReadWholeFile(strPath, aBytes))
    {
        return false;
    }
    MpegAudioFrameHeader h;
    for (size_t nAt = 0; ParseAt(aBytes.data(), aBytes.size(), nAt, h); nAt += size_t(h.GetFrameBytes()))
    {
        nChannels = h.channels;
        nSampleRate = h.sampleRate;
        nBitRate = h.bitrate;
        nFrameBits = h.frameBits;
        dMilliseconds += h.frameMilliseconds;
    }
    if (nFrameBits == 0)
    {
        const int64_t nFirst = FindFirstMp3Frame(aBytes.data(), aBytes.size());
        if (nFirst >= 0 && ParseAt(aBytes.data(), aBytes.size(), size_t(nFirst), h))
        {
            nChannels = h.channels;
            nSampleRate = h.sampleRate;
            nBitRate = h.bitrate;
            nFrameBits = h.frameBits;
        }
    }
    return nSampleRate >= 1 && nBitRate >= 1 && nFrameBits >= 1;
}

int CMediaObj::ReadMP3File(const QString& strPath)
{
    std::vector<uint8_t> aBytes;
    if (!ReadWholeFile(strPath, aBytes))
    {
        return IDS_FILE_NOT_SUPPORTED;
    }
    const int64_t nFirst = FindFirstMp3Frame(aBytes.data(), aBytes.size());
    if (nFirst < 0)
    {
        return IDS_FILE_NOT_SUPPORTED;
    }
    MpegAudioFrameHeader first, h;
    ParseAt(aBytes.data(), aBytes.size(), size_t(nFirst), first);
    // Whole frames from the first to the first bytes that are no frame header (an ID3v1 tag, junk, or
    // the cut end of a damaged file).
    size_t nEnd = size_t(nFirst);
    double dMilliseconds = 0;
    int64_t nSamples = 0;
    while (ParseAt(aBytes.data(), aBytes.size(), nEnd, h) &&
           nEnd + size_t(h.GetFrameBytes()) <= aBytes.size())
    {
        nEnd += size_t(h.GetFrameBytes());
        dMilliseconds += h.frameMilliseconds;
        nSamples += h.GetSamplesPerFrame();
    }
    if (dMilliseconds <= 0 || nEnd == size_t(nFirst))
    {
        return IDS_MP3_FILE_EMPTY;
    }
    Reset();
    m_nMP3SampleRate = first.sampleRate;
    m_nMP3BitRate = first.bitrate;
    m_nMP3FrameBytes = first.GetFrameBytes();
    const size_t nTotal = nEnd - size_t(nFirst);
    m_nLargestAudioTag = static_cast<int32_t>(nTotal + 1);
    m_dAudioDuration = dMilliseconds / 1000.0;
    auto* pTag = new CFLVTag(nTotal, aBytes.data() + nFirst);
    pTag->SetAudioFormat(first.sampleRate, first.channels, 16, 0);
    pTag->m_nFlags |= 0x20;
    m_aAudioTags.push_back(pTag);
    m_aAudioTypes.push_back(NewFlvAudioMediaType(first.sampleRate, first.channels, 2,
                                                 static_cast<uint32_t>(nSamples * 2 * first.channels)));
    return 0;
}

int CMediaObj::ReadFLV(const QString& strPath, bool bIncludeVideo)
{
    std::vector<uint8_t> aBytes;
    if (!ReadWholeFile(strPath, aBytes) || aBytes.size() < 9 || std::memcmp(aBytes.data(), "FLV", 3) != 0)
    {
        return IDS_FILE_NOT_SUPPORTED;
    }
    const uint8_t* p = aBytes.data();
    const size_t n = aBytes.size();
    auto be = [&](size_t nAt, int nBytes)
    {
        uint32_t v = 0;
        for (int i = 0; i < nBytes; ++i)
        {
            v = (v << 8) | p[nAt + i];
        }
        return v;
    };
    size_t nAt = be(5, 4);
    if (nAt > n || n - nAt < 4)
    {
        return IDS_FILE_NOT_SUPPORTED;
    }
    nAt += 4;
    Reset();
    m_nLargestAudioTag = m_nLargestVideoTag = 0;
    // Each tag: type, 24-bit data size, 24-bit milliseconds, extended time byte, 24-bit stream id, then
    // the data (its first byte the tag's flags) and the 32-bit size of the tag just read.
    while (n - nAt >= 4)
    {
        const uint8_t nType = p[nAt];
        const uint32_t nDataSize = be(nAt + 1, 3);
        nAt += 4;
        const bool bAudio = nType == 8, bVideo = nType == 9 && bIncludeVideo;
        auto* pTag = new CFLVTag(nDataSize > 1 ? nDataSize - 1 : 0);
        const bool bKeep = (bAudio || bVideo) && nDataSize > 1;
        if (bKeep)
        {
            (bAudio ? m_aAudioTags : m_aVideoTags).push_back(pTag);
        }
        if (bKeep && bAudio)
        {
            m_nLargestAudioTag = std::max<int32_t>(m_nLargestAudioTag, int32_t(nDataSize));
        }
        if (bKeep && bVideo)
        {
            m_nLargestVideoTag = std::max<int32_t>(m_nLargestVideoTag, int32_t(nDataSize));
        }
        bool bShort = n - nAt < 8;
        if (!bShort)
        {
            pTag->m_dTime = be(nAt, 3) / 1000.0;
            pTag->m_nFlags = p[nAt + 7];
            nAt += 8;
        }
        const size_t nBody = nDataSize > 1 ? nDataSize - 1 : 0;
        const size_t nHave = bShort ? 0 : std::min(nBody, n - nAt);
        if (nHave && bKeep)
        {
            std::memcpy(pTag->m_data.GetWritableData(), p + nAt, nHave);
        }
        // The reading stops at a codec we do not decode; its tag keeps what it holds, for its size.
        if (!bShort && bVideo && (pTag->m_nFlags & 0x0F) > 3)
        {
            if (!bKeep)
            {
                delete pTag;
            }
            return IDS_FLV_CODEC_QUESTION;
        }
        nAt += nHave;
        // PCM in machine order is PCM little-endian on every machine we run on.
        if (bKeep && bAudio && (pTag->m_nFlags & 0xF0) == 0)
        {
            pTag->m_nFlags |= 0x30;
        }
        if (!bKeep)
        {
            delete pTag;
        }
        if (bShort || nHave < nBody || n - nAt < 4)
        {
            break;
        }
        nAt += 4;
    }
    if (!m_aVideoTags.empty())
    {
        // The last picture is shown for one frame period as every other is, so the video lasts that
        // long past its time (in whole milliseconds, as tag times are); a single picture, or pictures
        // that all share one time, last a millisecond.
        const double dLast = m_aVideoTags.back()->m_dTime;
        const double dPeriod = m_aVideoTags.size() == 1 ? 0.0 : dLast / double(m_aVideoTags.size() - 1);
        m_dVideoDuration = std::round((dLast + std::max(dPeriod, 0.001)) * 1000.0) / 1000.0;
        m_dFrameRate = m_aVideoTags.size() == 1 ? 1.0 / m_dVideoDuration
                                                : double(m_aVideoTags.size() - 1) / std::max(dLast, 0.001);
        int nWidth = 0, nHeight = 0;
        FlvTagFrameSize(*m_aVideoTags.front(), nWidth, nHeight);
        m_aVideoTypes.push_back(NewFlvVideoMediaType(nWidth, nHeight, m_aVideoTags.front()->m_nFlags & 0x0F));
    }
    if (!m_aAudioTags.empty())
    {
        const CFLVTag& first = *m_aAudioTags.front();
        const int nRate = kRates[(first.m_nFlags >> 2) & 3];
        const int nChannels = (first.m_nFlags & 1) ? 2 : 1, nBytes = (first.m_nFlags & 2) ? 2 : 1;
        int64_t nLargest = 0;
        for (const CFLVTag* pTag : m_aAudioTags)
        {
            nLargest = std::max(nLargest, FlvAudioTagSampleCount(pTag->m_data.GetData(),
                                                                 pTag->m_data.GetSize(), pTag->m_nFlags));
        }
        const CFLVTag& last = *m_aAudioTags.back();
        m_dAudioDuration =
            last.m_dTime +
            double(FlvAudioTagSampleCount(last.m_data.GetData(), last.m_data.GetSize(), last.m_nFlags)) /
                nRate;
        m_aAudioTypes.push_back(NewFlvAudioMediaType(
            nRate, nChannels, nBytes,
            static_cast<uint32_t>(std::min<int64_t>(nLargest * nChannels * nBytes, UINT32_MAX))));
        m_nMP3BitRate = GetFirstMP3BitRate();
        m_nMP3FrameBytes = GetFirstMP3FrameBytes();
        m_nMP3SampleRate = nRate;
    }
    return 0;
}

#ifdef BZ_HAVE_FFMPEG_IMPORT
namespace
{
// FFmpeg's objects of one read, freed together whichever way the read ends.
struct SFfmpegRead
{
    AVFormatContext* pFormat = nullptr;
    AVCodecContext* pCodec = nullptr;
    SwrContext* pResampler = nullptr;
    AVPacket* pPacket = av_packet_alloc();
    AVFrame* pFrame = av_frame_alloc();

    SFfmpegRead() = default;
    SFfmpegRead(const SFfmpegRead&) = delete;
    SFfmpegRead& operator=(const SFfmpegRead&) = delete;
    ~SFfmpegRead()
    {
        av_frame_free(&pFrame);
        av_packet_free(&pPacket);
        swr_free(&pResampler);
        avcodec_free_context(&pCodec);
        avformat_close_input(&pFormat);
    }
};

// Decodes the file's first audio stream to interleaved PCM; false when FFmpeg cannot.
bool DecodeWithFfmpeg(const QString& strPath, std::vector<uint8_t>& aPcm, int& nRate, int& nChannels,
                      int& nBytesPerSample)
{
    av_log_set_level(AV_LOG_QUIET);
    SFfmpegRead r;
    if (!r.pPacket || !r.pFrame ||
        avformat_open_input(&r.pFormat, QFile::encodeName(strPath).constData(), nullptr, nullptr) < 0 ||
        avformat_find_stream_info(r.pFormat, nullptr) < 0)
    {
        return false;
    }
    const AVCodec* pDecoder = nullptr;
    const int nStream = av_find_best_stream(r.pFormat, AVMEDIA_TYPE_AUDIO, -1, -1, &pDecoder, 0);
    if (nStream < 0 || !pDecoder)
    {
        return false;
    }
    const AVCodecParameters* pPar = r.pFormat->streams[nStream]->codecpar;
    // MP3 is read by our own road, which keeps its frames; what ends here is MP3 our decoder cannot play
    // (free format, Layers I and II), and a movie made of it would be silent.
    if (pPar->codec_id == AV_CODEC_ID_MP3 || pPar->codec_id == AV_CODEC_ID_MP2 ||
        pPar->codec_id == AV_CODEC_ID_MP1)
    {
        return false;
    }
    r.pCodec = avcodec_alloc_context3(pDecoder);
    if (!r.pCodec || avcodec_parameters_to_context(r.pCodec, pPar) < 0 ||
        avcodec_open2(r.pCodec, pDecoder, nullptr) < 0)
    {
        return false;
    }
    const int nInRate = r.pCodec->sample_rate;
    const int nInChannels = r.pCodec->ch_layout.nb_channels;
    if (nInRate <= 0 || nInRate > kMaxSoundSampleRate || nInChannels <= 0)
    {
        return false;
    }
    nRate = kRates[3];
    for (int nFlvRate : kRates)
    {
        if (nFlvRate >= nInRate)
        {
            nRate = nFlvRate;
            break;
        }
    }
    nChannels = std::min(nInChannels, 2);
    const bool b8Bit = r.pCodec->sample_fmt == AV_SAMPLE_FMT_U8 || r.pCodec->sample_fmt == AV_SAMPLE_FMT_U8P;
    nBytesPerSample = b8Bit ? 1 : 2;
    AVChannelLayout outLayout;
    av_channel_layout_default(&outLayout, nChannels);
    const int nSwr =
        swr_alloc_set_opts2(&r.pResampler, &outLayout, b8Bit ? AV_SAMPLE_FMT_U8 : AV_SAMPLE_FMT_S16, nRate,
                            &r.pCodec->ch_layout, r.pCodec->sample_fmt, nInRate, 0, nullptr);
    av_channel_layout_uninit(&outLayout);
    if (nSwr < 0 || swr_init(r.pResampler) < 0)
    {
        return false;
    }
    const size_t nFrameBytes = size_t(nChannels) * size_t(nBytesPerSample);
    auto convert = [&](const uint8_t** ppIn, int nIn)
    {
        const int nRoom = swr_get_out_samples(r.pResampler, nIn);
        if (nRoom <= 0)
        {
            return nRoom == 0;
        }
        const size_t nOld = aPcm.size();
        if (nOld + size_t(nRoom) * nFrameBytes > size_t(kMaxFileBytes))
        {
            return false;
        }
        aPcm.resize(nOld + size_t(nRoom) * nFrameBytes);
        uint8_t* pOut = aPcm.data() + nOld;
        const int nGot = swr_convert(r.pResampler, &pOut, nRoom, ppIn, nIn);
        aPcm.resize(nOld + size_t(std::max(nGot, 0)) * nFrameBytes);
        return nGot >= 0;
    };
    auto drain = [&]()
    {
        while (avcodec_receive_frame(r.pCodec, r.pFrame) == 0)
        {
            const bool bOk =
                convert(const_cast<const uint8_t**>(r.pFrame->extended_data), r.pFrame->nb_samples);
            av_frame_unref(r.pFrame);
            if (!bOk)
            {
                return false;
            }
        }
        return true;
    };
    while (av_read_frame(r.pFormat, r.pPacket) >= 0)
    {
        // A damaged packet is left out, as a player would; the rest of the sound still counts.
        if (r.pPacket->stream_index == nStream)
        {
            avcodec_send_packet(r.pCodec, r.pPacket);
        }
        av_packet_unref(r.pPacket);
        if (!drain())
        {
            return false;
        }
    }
    avcodec_send_packet(r.pCodec, nullptr);
    if (!drain() || !convert(nullptr, 0))
    {
        return false;
    }
    return !aPcm.empty();
}

// The sound decoded to PCM tags and, when wanted, the pictures re-encoded as H.263 tags.
int ReadDecodedMovie(CMediaObj& media, const QString& strPath, bool bIncludeVideo)
{
    // The pictures, when wanted, become H.263 FLV video; a movie without sound imports as video alone.
    if (bIncludeVideo)
    {
        SImportedVideo video;
        const int nVideo = ImportMovieVideo(strPath, video);
        if (nVideo == IDS_IMPORT_ABORTED_ERROR)
        {
            return nVideo;
        }
        if (nVideo == 0)
        {
            media.m_aVideoTags = std::move(video.aTags);
            media.m_dVideoDuration = video.dDuration;
            media.m_dFrameRate = video.dFrameRate;
            media.m_nLargestVideoTag = video.nLargestTag;
            media.m_strSourceVideoCodec = video.strCodecName;
            media.m_aVideoTypes.push_back(NewFlvVideoMediaType(video.nWidth, video.nHeight, 2));
        }
    }
    std::vector<uint8_t> aPcm;
    int nRate = 0, nChannels = 0, nBytesPerSample = 0;
    if (!DecodeWithFfmpeg(strPath, aPcm, nRate, nChannels, nBytesPerSample))
    {
        return media.m_aVideoTags.empty() ? IDS_FILE_NOT_SUPPORTED : 0;
    }
    // One tag a second, as a capture would deliver them, and each well inside an FLV tag's 24-bit size.
    const size_t nFrameBytes = size_t(nChannels) * size_t(nBytesPerSample);
    const size_t nTagBytes = size_t(nRate) * nFrameBytes;
    for (size_t nAt = 0; nAt < aPcm.size(); nAt += nTagBytes)
    {
        const size_t nBytes = std::min(nTagBytes, aPcm.size() - nAt);
        auto* pTag = new CFLVTag(nBytes, aPcm.data() + nAt);
        pTag->SetAudioFormat(nRate, nChannels, nBytesPerSample * 8, 0);
        pTag->m_nFlags |= 0x30;
        pTag->m_dTime = double(nAt / nFrameBytes) / nRate;
        media.m_aAudioTags.push_back(pTag);
        media.m_nLargestAudioTag = std::max<int32_t>(media.m_nLargestAudioTag, int32_t(nBytes + 1));
    }
    media.m_dAudioDuration = double(aPcm.size() / nFrameBytes) / nRate;
    media.m_aAudioTypes.push_back(NewFlvAudioMediaType(
        nRate, nChannels, nBytesPerSample, static_cast<uint32_t>(std::min(nTagBytes, aPcm.size()))));
    return 0;
}
} // namespace
#endif

int CMediaObj::OpenMovie(const QString& strPath, bool bIncludeVideo)
{
    static const QStringList kSequencerKinds = {"avi", "mpg", "mpeg", "asx", "asf", "wmv", "mov"};
    int nResult = IDS_FILE_NOT_SUPPORTED;
    if (kSequencerKinds.contains(QFileInfo(strPath).suffix().toLower()))
    {
        nResult = OpenWithSequencer(strPath, true);
    }
    else
    {
        Reset();
#ifdef BZ_HAVE_FFMPEG_IMPORT
        nResult = ReadDecodedMovie(*this, strPath, bIncludeVideo);
#else
        (void)bIncludeVideo;
#endif
    }
    if ((!m_aRawSource.empty() || !m_aVideoTags.empty()) && std::abs(m_dVideoDuration) < 1e-10)
    {
        m_dVideoDuration = 0.001;
    }
    return nResult;
}

int CMediaObj::OpenWithSequencer(const QString& strPath, bool bExpectVideo)
{
    Reset();
    MediaSequencer sequencer;
    sequencer.OpenMedia(strPath, 20, true, bExpectVideo);
    SBitmapInfoHeader picture;
    const bool bPicture = sequencer.GetVideoFormat(picture) == 0;
    const SWaveFormat* pSound = sequencer.GetSoundFormat();
    if (bExpectVideo)
    {
        if (!bPicture || picture.nWidth < 2 || picture.nHeight < 2 || picture.nWidth > 20000 ||
            picture.nHeight > 20000)
        {
            return IDS_FILE_NOT_SUPPORTED;
        }
        // A file whose header reads but whose pictures do not is damaged: it is refused now rather than
        // giving an empty video later.
        std::vector<uint8_t> aFirst(picture.nSizeImage);
        if (sequencer.ReadFrame(0, aFirst.data(), aFirst.size()) != 0)
        {
            return IDS_FILE_NOT_SUPPORTED;
        }
    }
    else if (!pSound)
    {
        return IDS_FILE_NOT_SUPPORTED;
    }
    std::vector<uint8_t> aBytes;
    if (!ReadWholeFile(strPath, aBytes) || aBytes.empty())
    {
        return IDS_FILE_NOT_SUPPORTED;
    }
    if (bPicture)
    {
        m_nRawWidth = picture.nWidth;
        m_nRawHeight = picture.nHeight;
        m_nRawBitsPerPixel = picture.nBitCount;
    }
    m_bRawHasAudio = pSound != nullptr;
    if (pSound)
    {
        m_nRawSampleRate = int32_t(pSound->nSamplesPerSec);
        m_nRawChannels = pSound->nChannels;
        m_nRawBytesPerSample = pSound->nBitsPerSample / 8;
    }
    int nFirst = 0, nLast = 0;
    sequencer.GetFrameRange(nFirst, nLast);
    const double dSeconds = sequencer.GetDurationMilliseconds() / 1000.0;
    m_dVideoDuration = dSeconds;
    m_dAudioDuration = pSound ? dSeconds : 0;
    m_dFrameRate = sequencer.GetFrameRate();
    m_aRawSource = std::move(aBytes);
    return 0;
}

// ---- Entry points by file kind ----

namespace
{
template <typename Read>
SMediaImport ImportWith(const QString& strPath, Read read)
{
    SMediaImport result;
    auto pMedia = std::make_unique<CMediaObj>();
    const int nResult = read(*pMedia);
    if (nResult == 0)
    {
        pMedia->SetFilePath(strPath);
        result.pMedia = std::move(pMedia);
    }
    else
    {
        result.nErrorId = static_cast<unsigned>(nResult);
    }
    return result;
}
} // namespace

SMediaImport ImportMediaFile(const QString& strPath)
{
    return ImportWith(strPath, [&](CMediaObj& media) { return media.Open(strPath, false); });
}

SMediaImport ImportMp3File(const QString& strPath)
{
    return ImportWith(strPath, [&](CMediaObj& media) { return media.ReadMP3File(strPath); });
}

SMediaImport ImportFlvFile(const QString& strPath)
{
    return ImportWith(strPath, [&](CMediaObj& media) { return media.ReadFLV(strPath, false); });
}

SMediaImport ImportDecodedSoundFile(const QString& strPath)
{
    return ImportWith(strPath, [&](CMediaObj& media) { return media.OpenMovie(strPath, false); });
}

unsigned OpenMediaFile(CMediaCore& core, const QString& strPath, bool bIncludeVideo)
{
    SMediaImport result =
        ImportWith(strPath, [&](CMediaObj& media) { return media.Open(strPath, bIncludeVideo); });
    if (!result)
    {
        return result.nErrorId;
    }
    result.pMedia->SetFilePath(strPath);
    core.SetMediaObj(result.pMedia.release());
    const CMediaObj* pSource = core.GetMediaObj();
    core.m_bSound8Bit = pSource->GetBytesPerSample() == 1;
    core.m_bMono = pSource->GetChannelCount() == 1;
    core.m_nSampleIndex = CMediaCore::GetRateIndex(pSource->GetSampleRate());
    core.m_nStageWidth = core.m_nStageHeight = 100;
    core.m_bWidthInPixels = core.m_bHeightInPixels = 0;
    core.m_bLockStageAspect = 1;
    core.m_nFrameWidthPercent = core.m_nFrameHeightPercent = 100;
    core.m_bLockFrameAspect = 1;
    core.m_nCompression = CMediaCore::COMPRESSION_MP3;
    if (core.m_nSampleIndex == 0)
    {
        core.m_nSampleIndex = 1;
    }
    core.m_bUseLame = false;
    core.m_nMP3Format = mp3formats::FindBestMp3Format(
        core.GetSampleRate(true), core.GetChannels(true),
        static_cast<int>(std::lround(pSource->m_nMP3BitRate * 0.125)), QString(), 0xFFFFFFFFu);
    // Chosen for the new rate and channels, the MP3 format fits them; the old encoding is of no use.
    core.ClearSoundTagCache();
    return 0;
}

SFlvVideoInfo ReadFlvVideoInfo(const QString& strPath)
{
    SFlvVideoInfo info;
    CMediaObj media;
    const int nResult = media.ReadFLV(strPath, true);
    if (nResult == int(IDS_FLV_CODEC_QUESTION))
    {
        // Stopped at the first video tag of a codec we do not decode: the tag says which, and a VP6
        // key frame its size.
        info.nCodec = 4;
        info.bVideo = true;
        if (!media.m_aVideoTags.empty() && (media.m_aVideoTags.back()->m_nFlags & 0x0F) > 3)
        {
            const CFLVTag& last = *media.m_aVideoTags.back();
            info.nCodec = last.m_nFlags & 0x0F;
            FlvTagFrameSize(last, info.nWidth, info.nHeight);
        }
        return info;
    }
    if (nResult != 0 || media.m_aVideoTags.empty())
    {
        return info;
    }
    const CFLVTag& first = *media.m_aVideoTags.front();
    info.bVideo = true;
    info.nCodec = first.m_nFlags & 0x0F;
    FlvTagFrameSize(first, info.nWidth, info.nHeight);
    return info;
}
