// What a media object says of each of its tags: the sound's channels, size, rate, format and sample
// count, the pictures' size and depth, and the codecs' names, for FLV tags and for the private codes
// described by format blocks, sample descriptions and media types.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "media/MediaObj.h"
#include "media/MediaTypes.h"
#include "media/flv/FlvTag.h"
#include "media/video/FlvFrameEncoder.h"

namespace
{
using Bytes = std::vector<uint8_t>;

void PutLE(Bytes& a, size_t nAt, uint64_t n, int nBytes)
{
    a.resize(std::max(a.size(), nAt + size_t(nBytes)));
    for (int i = 0; i < nBytes; ++i)
    {
        a[nAt + size_t(i)] = uint8_t(n >> (8 * i));
    }
}

void PutBE(Bytes& a, size_t nAt, uint32_t n, int nBytes)
{
    a.resize(std::max(a.size(), nAt + size_t(nBytes)));
    for (int i = 0; i < nBytes; ++i)
    {
        a[nAt + size_t(i)] = uint8_t(n >> (8 * (nBytes - 1 - i)));
    }
}

CFLVTag* Tag(uint8_t nFlags, const Bytes& data, double dTime = 0)
{
    auto* p = new CFLVTag(data.size(), data.empty() ? nullptr : data.data());
    p->m_nFlags = nFlags;
    p->m_dTime = dTime;
    return p;
}

// A QuickTime description: its size, the format code, then zeros up to what the fields need.
CSampleDescriptionObj* QtDescription(const char* pszFormat, size_t nSize)
{
    auto* p = new CSampleDescriptionObj;
    p->m_aData.assign(nSize, 0);
    PutBE(p->m_aData, 0, uint32_t(nSize), 4);
    std::memcpy(p->m_aData.data() + 4, pszFormat, 4);
    return p;
}

// A DirectShow sample: the 64-byte header naming media type nType and a stop time, then the bytes.
Bytes DirectShowSample(uint32_t nType, int64_t nStopMs, size_t nBytes)
{
    Bytes a(CFLVTag::kRawHeaderSize + nBytes, 0x11);
    PutLE(a, 36, nType, 4);
    PutLE(a, 48, 0, 8);
    PutLE(a, 56, uint64_t(nStopMs), 8);
    return a;
}

CMediaTypeObj* MediaType(uint8_t nFormatFirst, const CMediaTypeObj::Guid* pFormat, Bytes format)
{
    auto* p = new CMediaTypeObj;
    if (pFormat)
    {
        p->m_formatType = *pFormat;
    }
    else
    {
        p->m_formatType = {nFormatFirst, 0x9F, 0x58, 0x05, 0x56, 0xC3, 0xCE, 0x11,
                           0xBF,         0x01, 0x00, 0xAA, 0x00, 0x55, 0x59, 0x5A};
    }
    p->m_aFormat = std::move(format);
    return p;
}

uint32_t Fourcc(const char* p)
{
    return uint32_t(uint8_t(p[0])) | uint32_t(uint8_t(p[1])) << 8 | uint32_t(uint8_t(p[2])) << 16 |
           uint32_t(uint8_t(p[3])) << 24;
}

// A video media type's format: a bitmap header at nAt of that size, depth and compression.
Bytes VideoFormat(size_t nAt, int nWidth, int nHeight, int nBits, uint32_t nCompression)
{
    Bytes a(nAt + 40, 0);
    PutLE(a, nAt, 40, 4);
    PutLE(a, nAt + 4, uint32_t(nWidth), 4);
    PutLE(a, nAt + 8, uint32_t(nHeight), 4);
    PutLE(a, nAt + 14, uint32_t(nBits), 2);
    PutLE(a, nAt + 16, nCompression, 4);
    return a;
}

Bytes WaveFormat(uint32_t nTag, int nRate)
{
    Bytes a(18, 0);
    PutLE(a, 0, nTag, 2);
    PutLE(a, 2, 2, 2);
    PutLE(a, 4, uint32_t(nRate), 4);
    return a;
}

// One whole MPEG-1 Layer III frame of 128 kbit/s at 44.1 kHz: its header and 413 bytes of nothing.
Bytes Mp3Frame()
{
    Bytes a(417, 0);
    a[0] = 0xFF;
    a[1] = 0xFB;
    a[2] = 0x90;
    a[3] = 0x64;
    return a;
}

const CMediaTypeObj::Guid kVideoInfo2 = {0xA0, 0x76, 0x2A, 0xF7, 0x0A, 0xEB, 0xD0, 0x11,
                                         0xAC, 0xE4, 0x00, 0x00, 0xC0, 0xCC, 0x16, 0xBA};
const CMediaTypeObj::Guid kMpeg2Video = {0xE3, 0x80, 0x6D, 0xE0, 0x46, 0xDB, 0xCF, 0x11,
                                         0xB4, 0xD1, 0x00, 0x80, 0x5F, 0x6C, 0xBB, 0xEA};
} // namespace

// Each audio tag answers for itself: FLV tags by their flags byte, the private codes by what describes
// them; an index out of range answers 0, format 255 and "unknown".
TEST(MediaObjQueries, AudioTagsAnswerByTheirFormat)
{
    CMediaObj media;
    media.m_nMP3SampleRate = 48000;
    media.m_dAudioDuration = 10.0;
    media.m_aAudioFormat = WaveFormat(2, 32000); // MS ADPCM in an AVI file
    auto& a = media.m_aAudioTags;
    a.push_back(Tag(0x3B, Bytes(400)));                         // 0: PCM 22 kHz 16-bit stereo
    a.push_back(Tag(0x20, Mp3Frame()));                         // 1: MP3 with rate bits 0: 48 kHz
    a.push_back(Tag(0x28, Bytes(10)));                          // 2: MP3 at 22 kHz whatever the field says
    a.push_back(Tag(0x10, Bytes(2)));                           // 3: ADPCM mono, 2-bit codes
    a.push_back(Tag(0x10, Bytes(3)));                           // 4
    a.push_back(Tag(0x10, Bytes(1027)));                        // 5
    a.push_back(Tag(0xD0, Bytes(100)));                         // 6: AVI chunk, MS ADPCM
    a.push_back(Tag(0xE0, Bytes(100), 1.0));                    // 7: QuickTime "twos" at 44.1 kHz
    a.push_back(Tag(0xE0, Bytes(100), 1.5));                    // 8: QuickTime "ima4"
    a.push_back(Tag(0xF0, DirectShowSample(0, 250, 16), 10.0)); // 9: DirectShow, MP3 wave format
    a.push_back(Tag(0xF0, DirectShowSample(1, 250, 16)));       // 10: DirectShow, no wave format
    a.push_back(Tag(0x3B, Bytes()));                            // 11: empty
    media.m_aDescriptions = {QtDescription("twos", 36), QtDescription("ima4", 36)};
    PutBE(media.m_aDescriptions[0]->m_aData, 32, 44100, 2);
    PutBE(media.m_aDescriptions[1]->m_aData, 32, 8000, 2);
    media.m_aAudioDescriptions.assign(a.size(), nullptr);
    media.m_aAudioDescriptions[7] = media.m_aDescriptions[0];
    media.m_aAudioDescriptions[8] = media.m_aDescriptions[1];
    media.m_aAudioTypes = {MediaType(0x81, nullptr, WaveFormat(0x55, 44100)),
                           MediaType(0x80, nullptr, VideoFormat(48, 1, 1, 24, 0))};
    struct SCase
    {
        int i;
        int nChannels, nBytes, nRate, nFormat;
        int64_t nSamples;
        const char* pszName;
    };
    const SCase cases[] = {
        {0, 2, 2, 22050, 0x30, 100, "PCM"},   {1, 1, 1, 48000, 0x20, 1152, "MP3"},
        {2, 1, 1, 22050, 0x20, 0, "MP3"},     {3, 1, 1, 5512, 0x10, 0, "ADPCM"},
        {4, 1, 1, 5512, 0x10, 1, "ADPCM"},    {5, 1, 1, 5512, 0x10, 4096, "ADPCM"},
        {6, 1, 1, 32000, 0xD0, 0, "MSADPCM"}, {7, 1, 1, 44100, 0x30, 22050, "PCM"},
        {8, 1, 1, 8000, 0xE0, 68000, "ima4"}, {9, 1, 1, 44100, 0xF0, 11025, "MP3"},
        {10, 1, 1, 0, 255, 0, "unknown"},     {11, 2, 2, 22050, 0x30, 0, "PCM"},
        {12, 0, 0, 0, 255, 0, "unknown"},     {-1, 0, 0, 0, 255, 0, "unknown"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.i);
        EXPECT_EQ(media.GetChannels(c.i), c.nChannels);
        EXPECT_EQ(media.GetBytesPerSample(c.i), c.nBytes);
        EXPECT_EQ(media.GetSampleRate(c.i), c.nRate);
        EXPECT_EQ(media.GetAudioFormat(c.i), c.nFormat);
        EXPECT_EQ(media.GetSampleCount(c.i), c.nSamples);
        EXPECT_EQ(media.GetAudioCodecName(c.i).toStdString(), c.pszName);
    }
    // An AVI file's audio by its format tag.
    struct SWave
    {
        uint32_t nTag;
        int nFormat;
        const char* pszName;
    };
    for (const SWave& w : {SWave{1, 0x30, "PCM"}, SWave{0x55, 0x20, "MP3"}, SWave{80, 0xD0, "MP3"},
                           SWave{17, 0xD0, "DVIADPCM"}, SWave{0x161, 0xD0, "AVI"}})
    {
        SCOPED_TRACE(w.nTag);
        media.m_aAudioFormat = WaveFormat(w.nTag, 11025);
        EXPECT_EQ(media.GetAudioFormat(6), w.nFormat);
        EXPECT_EQ(media.GetAudioCodecName(6).toStdString(), w.pszName);
    }
}

// Each video tag answers with the size its header or description gives, its depth and its codec's name.
TEST(MediaObjQueries, VideoTagsAnswerByTheirCodec)
{
    FlvFrameEncoder encoder;
    ASSERT_TRUE(encoder.Open(2, 64, 48, 1, -1, 1 / 12.0, 80, 0, 0, 0));
    const Bytes aGrey(64 * 48 * 4, 0x80);
    ASSERT_TRUE(encoder.EncodePicture(aGrey.data(), true));
    const Bytes h263(encoder.GetOutput().GetData(),
                     encoder.GetOutput().GetData() + encoder.GetOutput().GetSize());

    CMediaObj media;
    media.m_aVideoFormat = VideoFormat(0, 640, 480, 24, Fourcc("DIVX"));
    media.m_dVideoDuration = 1.0;
    auto& v = media.m_aVideoTags;
    v.push_back(Tag(0x12, h263));                      // 0: H.263
    v.push_back(Tag(0x13, {0x30, 0xA0, 0x30, 0x78}));  // 1: Screen Video, 160 x 120 in 64-pixel blocks
    v.push_back(Tag(0x14, Bytes(8)));                  // 2: VP6
    v.push_back(Tag(0x1D, Bytes(8)));                  // 3: AVI frame
    v.push_back(Tag(0x1E, Bytes(8)));                  // 4: QuickTime "avc1"
    v.push_back(Tag(0x1F, DirectShowSample(0, 0, 8))); // 5: VideoInfo, PNG
    v.push_back(Tag(0x1F, DirectShowSample(1, 0, 8))); // 6: VideoInfo2, "XVID"
    v.push_back(Tag(0x1F, DirectShowSample(2, 0, 8))); // 7: MPEG-2 video
    v.push_back(Tag(0x1F, DirectShowSample(3, 0, 8))); // 8: VideoInfo, a reserved compression
    media.m_aDescriptions = {QtDescription("avc1", 86)};
    PutBE(media.m_aDescriptions[0]->m_aData, 32, 320, 2);
    PutBE(media.m_aDescriptions[0]->m_aData, 34, 180, 2);
    PutBE(media.m_aDescriptions[0]->m_aData, 82, 24, 2);
    for (size_t i = 0; i < v.size(); ++i)
    {
        v[i]->m_dTime = 0.1 * double(i);
    }
    media.m_aVideoDescriptions.assign(v.size(), nullptr);
    media.m_aVideoDescriptions[4] = media.m_aDescriptions[0];
    media.m_aVideoTypes = {MediaType(0x80, nullptr, VideoFormat(48, 160, 120, 32, 5)),
                           MediaType(0, &kVideoInfo2, VideoFormat(72, 176, 144, 16, Fourcc("XVID"))),
                           MediaType(0, &kMpeg2Video, VideoFormat(72, 720, 576, 0, 0)),
                           MediaType(0x80, nullptr, VideoFormat(48, 8, 8, 8, 20))};
    struct SCase
    {
        int i;
        int nWidth, nHeight, nBits;
        const char* pszName;
    };
    const SCase cases[] = {
        {0, 64, 48, 12, "DU Dariv"}, {1, 160, 120, 24, "Screen Video"}, {2, 0, 0, 0, "Flash 8 Video"},
        {3, 640, 480, 24, "DIVX"},   {4, 320, 180, 24, "avc1"},         {5, 160, 120, 32, "PNG"},
        {6, 176, 144, 16, "XVID"},   {7, 720, 576, 12, "MPEG2"},        {8, 8, 8, 8, "unknown"},
        {9, 0, 0, 0, "unknown"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.i);
        int w = -1, h = -1;
        media.GetFrameSize(c.i, w, h);
        EXPECT_EQ(w, c.nWidth);
        EXPECT_EQ(h, c.nHeight);
        EXPECT_EQ(media.GetBitsPerPixel(c.i), c.nBits);
        EXPECT_EQ(media.GetVideoCodecName(c.i).toStdString(), c.pszName);
    }
    for (const auto& [nCompression, pszName] : {std::pair{0u, "RGB"}, {3u, "Bitfields"}})
    {
        media.m_aVideoFormat = VideoFormat(0, 640, 480, 16, nCompression);
        EXPECT_EQ(media.GetVideoCodecName(3).toStdString(), pszName);
    }
    // The decoder's own view of the first picture.
    int w = 0, h = 0;
    media.GetDecodedFrameSize(w, h);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 48);
    CMediaObj none;
    none.GetDecodedFrameSize(w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
}

// A raw object answers from the fields the sequencer filled in, its codecs named "DShow" and "DX".
TEST(MediaObjQueries, RawObjectAnswersFromItsFields)
{
    CMediaObj media;
    media.m_aRawSource = {1, 2, 3};
    media.m_nRawWidth = 320;
    media.m_nRawHeight = 200;
    media.m_nRawBitsPerPixel = 24;
    media.m_nRawSampleRate = 11025;
    media.m_nRawChannels = 2;
    media.m_nRawBytesPerSample = 2;
    media.m_bRawHasAudio = true;
    media.m_dAudioDuration = 2.0;
    int w = 0, h = 0;
    media.GetFrameSize(5, w, h);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 200);
    EXPECT_EQ(media.GetBitsPerPixel(5), 24);
    EXPECT_EQ(media.GetSampleRate(5), 11025);
    EXPECT_EQ(media.GetChannels(5), 2);
    EXPECT_EQ(media.GetBytesPerSample(5), 2);
    EXPECT_EQ(media.GetAudioFormat(5), 0xF0);
    EXPECT_EQ(media.GetSampleCount(5), 22050);
    EXPECT_EQ(media.GetVideoCodecName(0), QStringLiteral("DShow"));
    EXPECT_EQ(media.GetAudioCodecName(0), QStringLiteral("DX"));
    media.m_bRawHasAudio = false;
    EXPECT_EQ(media.GetSampleCount(0), 0);
}

// The first MP3 tag whose first bytes are a frame header gives the bit rate and frame length.
TEST(MediaObjQueries, FirstMp3FrameOfAnyTag)
{
    CMediaObj media;
    EXPECT_EQ(media.GetFirstMP3BitRate(), 0);
    media.m_aAudioTags.push_back(Tag(0x3B, {0xFF, 0xFB, 0x90, 0x64})); // PCM, whatever its bytes
    media.m_aAudioTags.push_back(Tag(0x2E, {0x00, 0x00, 0x00, 0x00})); // MP3 without a header
    media.m_aAudioTags.push_back(Tag(0x2E, Mp3Frame()));               // 128 kbit/s, 44.1 kHz
    EXPECT_EQ(media.GetFirstMP3BitRate(), 128000);
    EXPECT_EQ(media.GetFirstMP3FrameBytes(), 417);
}
