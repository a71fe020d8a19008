// The media character's SWF output: the DefineSound of an event sound (model/MediaCore.h).
#include <algorithm>

#include "media/AudioSamples.h"
#include "media/CodecReview.h"
#include "media/MediaAudioReader.h"
#include "media/MediaObj.h"
#include "media/MediaSwfFormat.h"
#include "media/Mp3Encoder.h"
#include "media/Mp3Formats.h"
#include "media/Mp3FrameHeader.h"
#include "media/SwfAdpcm.h"
#include "media/flv/FlvTag.h"
#include "model/MediaCore.h"
#include "swf/model/SwfCodes.h"
#include "swf/writer/Swf.h"

namespace
{
constexpr int kPcmChunkSeconds = 16;
constexpr int kAdpcmChunkFrames = 65536;

// The MP3 frames of a source's audio tags in order, zero bytes between frames skipped, with the sample
// count of the frames found; a frame cut short by the end of the data is left out.
std::vector<uint8_t> CollectMp3Frames(const CMediaObj& source, int32_t* pSamples)
{
    std::vector<uint8_t> aAll, aFrames;
    for (const CFLVTag* pTag : source.m_aAudioTags)
    {
        if (pTag && pTag->m_data.GetSize())
        {
            aAll.insert(aAll.end(), pTag->m_data.GetData(), pTag->m_data.GetData() + pTag->m_data.GetSize());
        }
    }
    *pSamples = 0;
    size_t i = 0;
    while (i + 4 <= aAll.size())
    {
        if (aAll[i] == 0)
        {
            ++i;
            continue;
        }
        MpegAudioFrameHeader h;
        if (!h.Parse(Mp3HeaderWord(&aAll[i])) || i + size_t(h.GetFrameBytes()) > aAll.size())
        {
            break;
        }
        aFrames.insert(aFrames.end(), aAll.begin() + static_cast<ptrdiff_t>(i),
                       aAll.begin() + static_cast<ptrdiff_t>(i + size_t(h.GetFrameBytes())));
        *pSamples += h.GetSamplesPerFrame();
        i += size_t(h.GetFrameBytes());
    }
    return aFrames;
}
} // namespace

void CMediaCore::WriteToSwf(CSwf& swf)
{
    if (!HasVideo() && HasAudio())
    {
        WriteSound(swf, QString());
    }
}

void CMediaCore::WriteSound(CSwf& swf, const QString& /*strName*/)
{
    CMediaObj* pSource = GetMediaObj();
    if (!pSource || !pSource->HasSoundStream())
    {
        return;
    }
    const int nSegment = swf.GetCurrentSegment();
    const int nFrameKey = swf.GetCurrentFrameKey();
    swf.SelectSegmentForKind(GetOutputKind(), nFrameKey);
    swf.BeginTag(TAG_DEFINE_SOUND);
    swf.WriteU16(GetCharacterId());
    if (CanPassThroughMp3())
    {
        // The source's own MP3 frames fit the settings: they are written as they are.
        int32_t nSamples = 0;
        const std::vector<uint8_t> aFrames = CollectMp3Frames(*pSource, &nSamples);
        swf.WriteBits(2, 4, false);
        swf.WriteBits(GetRateIndex(GetSampleRate(false)), 2, false);
        swf.WriteBits(1, 1, false);
        swf.WriteBits(GetChannels(false) == 2 ? 1 : 0, 1, false);
        swf.FlushBits();
        swf.WriteU32(static_cast<uint32_t>(nSamples));
        swf.WriteU16(0); // SeekSamples
        swf.WriteBytes(aFrames.data(), aFrames.size());
        m_nSampleCount = nSamples;
    }
    else if (GetSoundTagCacheSize() != 0)
    {
        swf.WriteBytes(m_aSoundTagCache.data(), m_aSoundTagCache.size());
    }
    else
    {
        WriteEncodedSound(swf, *pSource);
    }
    swf.EndTag();
    swf.SelectSegment(nSegment, nFrameKey);
}

// MP3 through LAME in chunks of 73,728 frames. SeekSamples (the encoder's start-up delay, which players
// leave out) comes before the first bytes the encoder gives; an encoder that cannot open writes neither,
// and the tag ends after the sample count.
namespace
{
void WriteMp3Frames(CSwf& swf, const std::vector<int16_t>& aSamples, int nRate, int nChannels, int nMP3Format)
{
    WarnIfNoMp3Encoder();
    const int nKbps = CMp3Encoder::KbpsForFormat(nMP3Format, nRate, nChannels);
    CMp3Encoder encoder;
    if (!encoder.Open(nRate, nChannels, nKbps))
    {
        return;
    }
    constexpr int kMp3ChunkFrames = 73728;
    const int nFrames = static_cast<int>(aSamples.size() / static_cast<size_t>(nChannels));
    bool bSeekWritten = false;
    std::vector<uint8_t> aBytes;
    for (int nStart = 0; nStart < nFrames || nStart == 0; nStart += kMp3ChunkFrames)
    {
        const int n = std::min(kMp3ChunkFrames, nFrames - nStart);
        aBytes.clear();
        encoder.Encode(aSamples.data() + static_cast<size_t>(nStart) * nChannels, n, aBytes);
        if (nStart + kMp3ChunkFrames >= nFrames)
        {
            encoder.Finish(aBytes);
        }
        if (!bSeekWritten && !aBytes.empty())
        {
            swf.WriteU16(static_cast<uint16_t>(MeasureMp3Latency(nRate, nChannels, nKbps)));
            bSeekWritten = true;
        }
        swf.WriteBytes(aBytes.data(), aBytes.size());
        if (nFrames == 0)
        {
            break;
        }
    }
}
} // namespace

void GetSwfSoundFormat(const CMediaCore& core, int* pnFormat, int* pnRateCode)
{
    if (core.CanPassThroughMp3())
    {
        *pnFormat = 2;
        *pnRateCode = CMediaCore::GetRateIndex(core.GetSampleRate(false));
        return;
    }
    *pnFormat = core.m_nCompression == CMediaCore::COMPRESSION_PCM     ? 3
                : core.m_nCompression == CMediaCore::COMPRESSION_ADPCM ? 1
                                                                       : 2;
    // MP3 in SWF has no 5.5 kHz rate.
    int nRateIndex = core.m_nSampleIndex;
    if (*pnFormat == 2 && nRateIndex <= 0)
    {
        nRateIndex = 1;
    }
    *pnRateCode = CMediaCore::GetRateIndex(CMediaCore::GetRateForIndex(nRateIndex));
}

void CMediaCore::WriteEncodedSound(CSwf& swf, const CMediaObj& source)
{
    const uint32_t nBodyStart = swf.GetPosition();
    int nFormat = 0;
    int nRateCode = 0;
    GetSwfSoundFormat(*this, &nFormat, &nRateCode);
    const int nRate = GetRateForIndex(nRateCode);
    const int nChannels = m_bMono ? 1 : 2;
    const bool b8Bit = nFormat == 3 && m_bSound8Bit;
    swf.WriteBits(nFormat, 4, false);
    swf.WriteBits(GetRateIndex(nRate), 2, false);
    swf.WriteBits(b8Bit ? 0 : 1, 1, false);
    swf.WriteBits(nChannels - 1, 1, false);
    swf.FlushBits();
    const uint32_t nCountPos = swf.GetPosition();
    swf.WriteU32(0);
    m_nSampleCount = 0;

    const std::vector<int16_t> aSamples = ReadResampledSamples(source, nRate, nChannels);
    const int nFrames = static_cast<int>(aSamples.size() / static_cast<size_t>(nChannels));
    if (nFormat == 3)
    {
        const int nChunk = nRate * kPcmChunkSeconds;
        for (int nStart = 0; nStart < nFrames; nStart += nChunk)
        {
            const int n = std::min(nChunk, nFrames - nStart);
            const int16_t* p = aSamples.data() + static_cast<size_t>(nStart) * nChannels;
            for (int i = 0; i < n * nChannels; ++i)
            {
                if (b8Bit)
                {
                    swf.WriteU8(static_cast<uint32_t>((p[i] + 32768) >> 8));
                }
                else
                {
                    swf.WriteU16(static_cast<uint16_t>(p[i]));
                }
            }
            m_nSampleCount += n;
        }
    }
    else if (nFormat == 1)
    {
        for (int nStart = 0; nStart < nFrames; nStart += kAdpcmChunkFrames)
        {
            const int n = std::min(kAdpcmChunkFrames, nFrames - nStart);
            EncodeAdpcm(&swf, n, nChannels, aSamples.data() + static_cast<size_t>(nStart) * nChannels,
                        m_nBitsADPCM, m_nSampleCount == 0, nullptr, 0.0, 0, 0, 0);
            m_nSampleCount += n;
        }
        swf.FlushBits();
    }
    else
    {
        WriteMp3Frames(swf, aSamples, nRate, nChannels, m_nMP3Format);
        m_nSampleCount = nFrames;
    }
    swf.SeekTo(nCountPos);
    swf.WriteU32(static_cast<uint32_t>(m_nSampleCount));
    swf.SeekBack();
    const uint32_t nBodyEnd = swf.GetPosition();
    SetSoundTagCache(swf.GetDataAt(nBodyStart), nBodyEnd - nBodyStart);
}
