// What each audio and video tag of a media object holds: channels, sample size and rate, sound format,
// sample count, picture size and depth, and the codecs' display names. FLV tags answer from their
// flags byte and header; the private codes of tags captured from other sources answer from what
// describes them: the AVI format blocks (0xD0, Windows structures, little-endian), the QuickTime sample
// descriptions (0xE0, big-endian) and the DirectShow media types (0xF0).
#include <cmath>
#include <cstring>

#include "foundation/StringTable.h"
#include "media/MediaImport.h"
#include "media/MediaObj.h"
#include "media/MediaTypes.h"
#include "media/Mp3FrameHeader.h"
#include "media/StringIds.h"
#include "media/flv/FlvTag.h"
#include "media/readers/MediaVideoReader.h"

namespace
{
enum : int
{
    FORMAT_PCM_NATIVE = 0x00,
    FORMAT_ADPCM = 0x10,
    FORMAT_MP3 = 0x20,
    FORMAT_PCM = 0x30,
    CODE_AVI = 0xD0,
    CODE_QUICKTIME = 0xE0,
    CODE_DIRECTSHOW = 0xF0,
    UNKNOWN_FORMAT = 255,
};
enum : int
{
    VIDEO_H263 = 2,
    VIDEO_SCREEN = 3,
    VIDEO_VP6 = 4,
    VIDEO_AVI = 13,
    VIDEO_QUICKTIME = 14,
    VIDEO_DIRECTSHOW = 15,
};
// Wave format tags.
enum : uint32_t
{
    WAVE_PCM = 1,
    WAVE_MSADPCM = 2,
    WAVE_DVIADPCM = 17,
    WAVE_MPEG = 80,
    WAVE_MPEGLAYER3 = 85,
};
// Bitmap compressions.
enum : uint32_t
{
    BI_RGB = 0,
    BI_RLE8 = 1,
    BI_RLE4 = 2,
    BI_BITFIELDS = 3,
    BI_JPEG = 4,
    BI_PNG = 5,
    BI_LAST_RESERVED = 32,
};

constexpr uint32_t Fourcc(char a, char b, char c, char d)
{
    return uint32_t(uint8_t(a)) << 24 | uint32_t(uint8_t(b)) << 16 | uint32_t(uint8_t(c)) << 8 | uint8_t(d);
}
// QuickTime's sound codes, as their descriptions hold them.
constexpr uint32_t kQtRaw = Fourcc('r', 'a', 'w', ' ');
constexpr uint32_t kQtTwos = Fourcc('t', 'w', 'o', 's');
constexpr uint32_t kQtSowt = Fourcc('s', 'o', 'w', 't');
constexpr uint32_t kQtMp3 = Fourcc('.', 'm', 'p', '3');
// Microsoft's wave formats inside QuickTime: "ms" and the format tag.
constexpr uint32_t kQtMsMp3 = 0x6D730055u;
constexpr uint32_t kQtMsAdpcm = 0x6D730002u;
constexpr uint32_t kQtDviAdpcm = 0x6D730011u;

// The private sample header before a DirectShow sample's bytes: the media type's index at byte 36, the
// media stop time at 56 (milliseconds).
constexpr size_t kTypeIndexAt = 36;
constexpr size_t kStopTimeAt = 56;

// Format GUIDs as they lie in memory.
using Guid = CMediaTypeObj::Guid;
constexpr Guid kVideoInfo = {0x80, 0x9F, 0x58, 0x05, 0x56, 0xC3, 0xCE, 0x11,
                             0xBF, 0x01, 0x00, 0xAA, 0x00, 0x55, 0x59, 0x5A};
constexpr Guid kWaveFormatEx = {0x81, 0x9F, 0x58, 0x05, 0x56, 0xC3, 0xCE, 0x11,
                                0xBF, 0x01, 0x00, 0xAA, 0x00, 0x55, 0x59, 0x5A};
constexpr Guid kMpegVideo = {0x82, 0x9F, 0x58, 0x05, 0x56, 0xC3, 0xCE, 0x11,
                             0xBF, 0x01, 0x00, 0xAA, 0x00, 0x55, 0x59, 0x5A};
constexpr Guid kVideoInfo2 = {0xA0, 0x76, 0x2A, 0xF7, 0x0A, 0xEB, 0xD0, 0x11,
                              0xAC, 0xE4, 0x00, 0x00, 0xC0, 0xCC, 0x16, 0xBA};
constexpr Guid kMpeg2Video = {0xE3, 0x80, 0x6D, 0xE0, 0x46, 0xDB, 0xCF, 0x11,
                              0xB4, 0xD1, 0x00, 0x80, 0x5F, 0x6C, 0xBB, 0xEA};

// Little- and big-endian fields of a block; 0 beyond its end.
uint32_t LE(const std::vector<uint8_t>& a, size_t nAt, int nBytes)
{
    uint32_t v = 0;
    for (int i = nBytes - 1; i >= 0; --i)
    {
        v = v << 8 | (nAt + size_t(i) < a.size() ? a[nAt + size_t(i)] : 0);
    }
    return v;
}
uint32_t BE(const std::vector<uint8_t>& a, size_t nAt, int nBytes)
{
    uint32_t v = 0;
    for (int i = 0; i < nBytes; ++i)
    {
        v = v << 8 | (nAt + size_t(i) < a.size() ? a[nAt + size_t(i)] : 0);
    }
    return v;
}

// A code's four characters, lowest byte first.
QString FourCharacters(uint32_t n)
{
    QString str;
    for (int i = 0; i < 4; ++i)
    {
        str += QChar(char16_t((n >> (8 * i)) & 0xFF));
    }
    return str;
}

// The fields of a QuickTime description (size, format, 6 reserved bytes and a reference index, then the
// version, revision and vendor): sound channels at 24, sample rate (16.16) at 32; picture width and
// height at 32 and 34, depth at 82.
constexpr size_t kQtFormatAt = 4;
constexpr size_t kQtSoundRateAt = 32;
constexpr size_t kQtWidthAt = 32;
constexpr size_t kQtHeightAt = 34;
constexpr size_t kQtDepthAt = 82;

// The fields of a Windows bitmap header inside a block: width at +4, height at +8, bit count at +14,
// compression at +16. The wave format: format tag at 0, sample rate at 4.
constexpr size_t kBiWidth = 4, kBiHeight = 8, kBiBitCount = 14, kBiCompression = 16;
constexpr size_t kWaveRateAt = 4;
// Where the bitmap header of a video media type's format begins.
constexpr size_t kVideoInfoHeaderAt = 48, kVideoInfo2HeaderAt = 72;

const char* WaveTagName(uint32_t nTag, const char* pszOther)
{
    switch (nTag)
    {
    case WAVE_PCM:
        return "PCM";
    case WAVE_MSADPCM:
        return "MSADPCM";
    case WAVE_DVIADPCM:
        return "DVIADPCM";
    case WAVE_MPEG:
    case WAVE_MPEGLAYER3:
        return "MP3";
    default:
        return pszOther;
    }
}
} // namespace

// ---- Finding what describes a tag ----

namespace
{
const CFLVTag* TagAt(const std::vector<CFLVTag*>& a, int i)
{
    return i >= 0 && size_t(i) < a.size() ? a[size_t(i)] : nullptr;
}

const CSampleDescriptionObj* DescriptionAt(const std::vector<CSampleDescriptionObj*>& a, int i)
{
    return i >= 0 && size_t(i) < a.size() ? a[size_t(i)] : nullptr;
}

// The media type a DirectShow sample's header names.
const CMediaTypeObj* TypeOf(const CFLVTag& tag, const std::vector<CMediaTypeObj*>& aTypes)
{
    std::vector<uint8_t> head(tag.m_data.GetData(),
                              tag.m_data.GetData() + std::min(tag.m_data.GetSize(), CFLVTag::kRawHeaderSize));
    const uint32_t n = LE(head, kTypeIndexAt, 4);
    return n < aTypes.size() ? aTypes[n] : nullptr;
}

bool HasWaveFormat(const CMediaTypeObj* p)
{
    return p && p->m_formatType == kWaveFormatEx;
}

// Where the bitmap header of a video media type's format lies; -1 for other format types.
int64_t BitmapHeaderOf(const CMediaTypeObj* p)
{
    if (!p)
    {
        return -1;
    }
    if (p->m_formatType == kVideoInfo || p->m_formatType == kMpegVideo)
    {
        return int64_t(kVideoInfoHeaderAt);
    }
    if (p->m_formatType == kVideoInfo2 || p->m_formatType == kMpeg2Video)
    {
        return int64_t(kVideoInfo2HeaderAt);
    }
    return -1;
}
} // namespace

// ---- Sound ----

int CMediaObj::GetChannels(int i) const
{
    if (!m_aRawSource.empty())
    {
        return m_nRawChannels;
    }
    const CFLVTag* p = TagAt(m_aAudioTags, i);
    return !p ? 0 : (p->m_nFlags & 1) ? 2 : 1;
}

int CMediaObj::GetBytesPerSample(int i) const
{
    if (!m_aRawSource.empty())
    {
        return m_nRawBytesPerSample;
    }
    const CFLVTag* p = TagAt(m_aAudioTags, i);
    return !p ? 0 : (p->m_nFlags & 2) ? 2 : 1;
}

int CMediaObj::GetAudioFormat(int i) const
{
    if (!m_aRawSource.empty())
    {
        return CODE_DIRECTSHOW;
    }
    const CFLVTag* p = TagAt(m_aAudioTags, i);
    if (!p)
    {
        return UNKNOWN_FORMAT;
    }
    const int nCode = p->m_nFlags & 0xF0;
    if (nCode == CODE_AVI)
    {
        const uint32_t nTag = LE(m_aAudioFormat, 0, 2);
        return nTag == WAVE_PCM ? FORMAT_PCM : nTag == WAVE_MPEGLAYER3 ? FORMAT_MP3 : CODE_AVI;
    }
    if (nCode == CODE_QUICKTIME)
    {
        const CSampleDescriptionObj* pDesc = DescriptionAt(m_aAudioDescriptions, i);
        const uint32_t n = pDesc ? BE(pDesc->m_aData, kQtFormatAt, 4) : 0;
        if (n == 0 || n == kQtRaw || n == kQtTwos || n == kQtSowt)
        {
            return FORMAT_PCM;
        }
        return n == kQtMp3 || n == kQtMsMp3 ? FORMAT_MP3 : CODE_QUICKTIME;
    }
    if (nCode == CODE_DIRECTSHOW)
    {
        return HasWaveFormat(TypeOf(*p, m_aAudioTypes)) ? CODE_DIRECTSHOW : UNKNOWN_FORMAT;
    }
    return nCode;
}

int CMediaObj::GetSampleRate(int i) const
{
    if (!m_aRawSource.empty())
    {
        return m_nRawSampleRate;
    }
    const CFLVTag* p = TagAt(m_aAudioTags, i);
    if (!p)
    {
        return 0;
    }
    switch (p->m_nFlags & 0xF0)
    {
    case FORMAT_PCM_NATIVE:
    case FORMAT_ADPCM:
    case FORMAT_PCM:
        return FlvRateOfCode(p->m_nFlags >> 2);
    case FORMAT_MP3:
        return (p->m_nFlags & 0x0C) == 0 ? m_nMP3SampleRate : FlvRateOfCode(p->m_nFlags >> 2);
    case CODE_AVI:
        return int(LE(m_aAudioFormat, kWaveRateAt, 4));
    case CODE_QUICKTIME:
    {
        const CSampleDescriptionObj* pDesc = DescriptionAt(m_aAudioDescriptions, i);
        return pDesc ? int(BE(pDesc->m_aData, kQtSoundRateAt, 2)) : 0; // the 16.16 rate's whole part
    }
    case CODE_DIRECTSHOW:
    {
        const CMediaTypeObj* pType = TypeOf(*p, m_aAudioTypes);
        return HasWaveFormat(pType) ? int(LE(pType->m_aFormat, kWaveRateAt, 4)) : 0;
    }
    default:
        return 0;
    }
}

int64_t CMediaObj::GetSampleCount(int i) const
{
    if (!m_aRawSource.empty())
    {
        return m_bRawHasAudio ? std::llround(m_nRawSampleRate * m_dAudioDuration) : 0;
    }
    const CFLVTag* p = TagAt(m_aAudioTags, i);
    if (!p || p->m_data.GetSize() == 0)
    {
        return 0;
    }
    if (p->m_nFlags >= CODE_DIRECTSHOW)
    {
        std::vector<uint8_t> head(p->m_data.GetData(),
                                  p->m_data.GetData() +
                                      std::min(p->m_data.GetSize(), CFLVTag::kRawHeaderSize));
        int64_t nStop = 0;
        const uint64_t n = uint64_t(LE(head, kStopTimeAt, 4)) | uint64_t(LE(head, kStopTimeAt + 4, 4)) << 32;
        std::memcpy(&nStop, &n, sizeof nStop);
        return std::llround(GetSampleRate(i) * (double(nStop) / 1000.0));
    }
    if ((p->m_nFlags & 0xF0) == CODE_QUICKTIME)
    {
        const CFLVTag* pNext = TagAt(m_aAudioTags, i + 1);
        const double dEnd = pNext ? pNext->m_dTime : m_dAudioDuration;
        return std::llround(GetSampleRate(i) * (dEnd - p->m_dTime));
    }
    return FlvAudioTagSampleCount(p->m_data.GetData(), p->m_data.GetSize(), p->m_nFlags);
}

namespace
{
// The header of the first MP3 tag whose first bytes are one.
bool FirstMp3Header(const std::vector<CFLVTag*>& aTags, MpegAudioFrameHeader& h)
{
    for (const CFLVTag* p : aTags)
    {
        if (p && (p->m_nFlags & 0xF0) == FORMAT_MP3 && p->m_data.GetSize() >= 4 &&
            h.Parse(Mp3HeaderWord(p->m_data.GetData())) && h.GetFrameBytes() >= 1)
        {
            return true;
        }
    }
    return false;
}
} // namespace

int CMediaObj::GetFirstMP3BitRate() const
{
    MpegAudioFrameHeader h;
    return FirstMp3Header(m_aAudioTags, h) ? h.bitrate : 0;
}

int CMediaObj::GetFirstMP3FrameBytes() const
{
    MpegAudioFrameHeader h;
    return FirstMp3Header(m_aAudioTags, h) ? h.GetFrameBytes() : 0;
}

// ---- Pictures ----

void CMediaObj::GetFrameSize(int i, int& nWidth, int& nHeight) const
{
    nWidth = nHeight = 0;
    if (!m_aRawSource.empty())
    {
        nWidth = m_nRawWidth;
        nHeight = m_nRawHeight;
        return;
    }
    const CFLVTag* p = TagAt(m_aVideoTags, i);
    if (!p)
    {
        return;
    }
    switch (p->m_nFlags & 0x0F)
    {
    case VIDEO_H263:
    case VIDEO_SCREEN:
        FlvTagFrameSize(*p, nWidth, nHeight);
        break;
    case VIDEO_AVI:
        nWidth = int(LE(m_aVideoFormat, kBiWidth, 4));
        nHeight = int(LE(m_aVideoFormat, kBiHeight, 4));
        break;
    case VIDEO_QUICKTIME:
        if (const CSampleDescriptionObj* pDesc = DescriptionAt(m_aVideoDescriptions, i))
        {
            nWidth = int(BE(pDesc->m_aData, kQtWidthAt, 2));
            nHeight = int(BE(pDesc->m_aData, kQtHeightAt, 2));
        }
        break;
    case VIDEO_DIRECTSHOW:
    {
        const CMediaTypeObj* pType = TypeOf(*p, m_aVideoTypes);
        const int64_t nAt = BitmapHeaderOf(pType);
        if (nAt >= 0)
        {
            nWidth = int(LE(pType->m_aFormat, size_t(nAt) + kBiWidth, 4));
            nHeight = int(LE(pType->m_aFormat, size_t(nAt) + kBiHeight, 4));
        }
        break;
    }
    default:
        break;
    }
}

int CMediaObj::GetBitsPerPixel(int i) const
{
    if (!m_aRawSource.empty())
    {
        return m_nRawBitsPerPixel;
    }
    const CFLVTag* p = TagAt(m_aVideoTags, i);
    if (!p)
    {
        return 0;
    }
    switch (p->m_nFlags & 0x0F)
    {
    case VIDEO_H263:
        return 12;
    case VIDEO_SCREEN:
        return 24;
    case VIDEO_AVI:
        return int(LE(m_aVideoFormat, kBiBitCount, 2));
    case VIDEO_QUICKTIME:
    {
        const CSampleDescriptionObj* pDesc = DescriptionAt(m_aVideoDescriptions, i);
        return pDesc ? int(BE(pDesc->m_aData, kQtDepthAt, 2)) : 0;
    }
    case VIDEO_DIRECTSHOW:
    {
        const CMediaTypeObj* pType = TypeOf(*p, m_aVideoTypes);
        if (pType && (pType->m_formatType == kMpegVideo || pType->m_formatType == kMpeg2Video))
        {
            return 12;
        }
        const int64_t nAt = BitmapHeaderOf(pType);
        return nAt >= 0 ? int(LE(pType->m_aFormat, size_t(nAt) + kBiBitCount, 2)) : 0;
    }
    default:
        return 0;
    }
}

void CMediaObj::GetDecodedFrameSize(int& nWidth, int& nHeight) const
{
    nWidth = nHeight = 0;
    if (m_aVideoTags.empty())
    {
        return;
    }
    MediaVideoReader reader(this, 0, std::max(m_dVideoDuration, m_dAudioDuration));
    bool bKey = false;
    reader.DecodeFrame(0, nWidth, nHeight, nullptr, bKey, false);
}

// ---- Codec names ----

QString CMediaObj::GetSourceVideoCodecName() const
{
    return m_strSourceVideoCodec.isEmpty() ? GetVideoCodecName(0) : m_strSourceVideoCodec;
}

QString CMediaObj::GetVideoCodecName(int i) const
{
    if (!m_aRawSource.empty())
    {
        return QStringLiteral("DShow");
    }
    const CFLVTag* p = TagAt(m_aVideoTags, i);
    switch (p ? p->m_nFlags & 0x0F : -1)
    {
    case VIDEO_H263:
        return LoadResString(IDS_CODEC_DU_DARIV);
    case VIDEO_SCREEN:
        return LoadResString(IDS_CODEC_SCREEN_VIDEO);
    case VIDEO_VP6:
        return LoadResString(IDS_CODEC_FLASH8_VIDEO);
    case VIDEO_AVI:
    {
        const uint32_t n = LE(m_aVideoFormat, kBiCompression, 4);
        return n == BI_RGB         ? QStringLiteral("RGB")
               : n == BI_BITFIELDS ? QStringLiteral("Bitfields")
                                   : FourCharacters(n);
    }
    case VIDEO_QUICKTIME:
        if (const CSampleDescriptionObj* pDesc = DescriptionAt(m_aVideoDescriptions, i))
        {
            return QString::fromLatin1(reinterpret_cast<const char*>(pDesc->m_aData.data()) + kQtFormatAt,
                                       pDesc->m_aData.size() >= kQtFormatAt + 4 ? 4 : 0);
        }
        break;
    case VIDEO_DIRECTSHOW:
    {
        const CMediaTypeObj* pType = TypeOf(*p, m_aVideoTypes);
        if (pType && pType->m_formatType == kMpegVideo)
        {
            return QStringLiteral("MPEG1");
        }
        if (pType && pType->m_formatType == kMpeg2Video)
        {
            return QStringLiteral("MPEG2");
        }
        const int64_t nAt = BitmapHeaderOf(pType);
        if (nAt < 0)
        {
            break;
        }
        static const char* const kNames[] = {"RGB", "RLE8", "RLE4", "Bitfields", "JPEG", "PNG"};
        const uint32_t n = LE(pType->m_aFormat, size_t(nAt) + kBiCompression, 4);
        if (n <= BI_PNG)
        {
            return QString::fromLatin1(kNames[n]);
        }
        if (n > BI_LAST_RESERVED)
        {
            return FourCharacters(n);
        }
        break;
    }
    default:
        break;
    }
    return LoadResString(IDS_CODEC_UNKNOWN);
}

QString CMediaObj::GetAudioCodecName(int i) const
{
    if (!m_aRawSource.empty())
    {
        return QStringLiteral("DX");
    }
    const CFLVTag* p = TagAt(m_aAudioTags, i);
    switch (p ? p->m_nFlags & 0xF0 : -1)
    {
    case FORMAT_ADPCM:
        return QStringLiteral("ADPCM");
    case FORMAT_MP3:
        return QStringLiteral("MP3");
    case FORMAT_PCM:
        return QStringLiteral("PCM");
    case CODE_AVI:
        return QString::fromLatin1(WaveTagName(LE(m_aAudioFormat, 0, 2), "AVI"));
    case CODE_QUICKTIME:
    {
        const CSampleDescriptionObj* pDesc = DescriptionAt(m_aAudioDescriptions, i);
        const uint32_t n = pDesc ? BE(pDesc->m_aData, kQtFormatAt, 4) : 0;
        if (n == 0 || n == kQtRaw || n == kQtTwos || n == kQtSowt)
        {
            return QStringLiteral("PCM");
        }
        if (n == kQtMp3 || n == kQtMsMp3)
        {
            return QStringLiteral("MP3");
        }
        if (n == kQtMsAdpcm || n == kQtDviAdpcm)
        {
            return QString::fromLatin1(n == kQtMsAdpcm ? "MSADPCM" : "DVIADPCM");
        }
        return QString::fromLatin1(reinterpret_cast<const char*>(pDesc->m_aData.data()) + kQtFormatAt, 4);
    }
    case CODE_DIRECTSHOW:
    {
        const CMediaTypeObj* pType = TypeOf(*p, m_aAudioTypes);
        if (HasWaveFormat(pType))
        {
            return QString::fromLatin1(WaveTagName(LE(pType->m_aFormat, 0, 2), "DX"));
        }
        break;
    }
    default:
        break;
    }
    return LoadResString(IDS_CODEC_UNKNOWN);
}
