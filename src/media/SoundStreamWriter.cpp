#include "media/SoundStreamWriter.h"

#include <algorithm>
#include <cmath>

#include "foundation/Numeric.h"
#include "media/AudioSamples.h"
#include "media/CodecReview.h"
#include "media/MediaAudioReader.h"
#include "media/MediaObj.h"
#include "media/MediaStreamObj.h"
#include "media/Mp3Encoder.h"
#include "media/Mp3FrameHeader.h"
#include "media/SwfAdpcm.h"
#include "media/flv/FlvFileWriter.h"
#include "model/MediaCore.h"
#include "model/MovieSettings.h"
#include "swf/writer/Swf.h"

namespace
{
constexpr uint32_t kTagSoundStreamHead2 = 45;
constexpr uint32_t kTagSoundStreamBlock = 19;

} // namespace

CSoundStreamWriter::CSoundStreamWriter() = default;
CSoundStreamWriter::~CSoundStreamWriter() = default;

void CSoundStreamWriter::InitSettings(int nCompression, int nRate, int nChannels, int nBitsADPCM,
                                      double dFrameRate, int nMP3Format)
{
    m_nCompression = nCompression == CMediaCore::COMPRESSION_ADPCM ? 1
                     : nCompression == CMediaCore::COMPRESSION_MP3 ? 2
                                                                   : 0;
    m_nRate = CMediaCore::GetRateForIndex(CMediaCore::GetRateIndex(nRate));
    if (m_nCompression == 2 && m_nRate < 11025)
    {
        m_nRate = 11025;
    }
    m_nChannels = nChannels == 1 ? 1 : 2;
    m_nBitsADPCM = std::clamp(nBitsADPCM, 2, 5);
    m_dFrameRate = dFrameRate > 0 ? dFrameRate : 12.0;
    m_nSamplesPerFrame = FloorToInt(m_nRate / m_dFrameRate);
    m_nMp3FrameSamples = m_nRate < 32000 ? 576 : 1152;
    m_nKbps = CMp3Encoder::KbpsForFormat(nMP3Format, m_nRate, m_nChannels);
}

void CSoundStreamWriter::InitForMedia(const CMediaCore& core, double dFrameRate, const CMediaObj* pSource)
{
    InitSettings(core.m_nCompression, core.GetSampleRate(true), core.GetChannels(true), core.m_nBitsADPCM,
                 dFrameRate, core.m_nMP3Format);
    m_dTimeScale = m_dFrameRate;
    if (pSource)
    {
        if ((core.m_nStreams & 1) && pSource->HasSoundStream())
        {
            AddSource(*pSource, 0, CeilToInt(m_dFrameRate * pSource->m_dAudioDuration) - 1);
        }
    }
    else if (core.HasAudio())
    {
        AddStream(core, 0, CeilToInt(m_dFrameRate * core.GetAudioDuration()) - 1);
    }
}

namespace
{
// The soundtrack settings' rate and channel choices: an index names a rate (1 5512, 2 11025, 3 22050,
// 4 44100 Hz) or mono (1) and stereo (2); anything else lets the sounds decide (their highest rate, and
// stereo when any is stereo).
int SoundtrackRate(int nIndex, int nAutomatic)
{
    static const int kRates[5] = {0, 5512, 11025, 22050, 44100};
    return nIndex >= 1 && nIndex <= 4 ? kRates[nIndex] : nAutomatic;
}

int SoundtrackChannels(int nIndex, int nAutomatic)
{
    return nIndex == 1 ? 1 : nIndex == 2 ? 2 : nAutomatic;
}

struct SSoundtrackEntry
{
    const CMediaStreamObj* pStream;
    int nFirst;
    int nContainerStart;
};

// The highest rate and channel count among the entries' sounds, starting from nRate and nChannels.
void HighestFormat(const std::vector<SSoundtrackEntry>& aEntries, int& nRate, int& nChannels)
{
    for (const SSoundtrackEntry& e : aEntries)
    {
        const CMediaCore* pCore = e.pStream->GetMediaCore();
        nRate = std::max(nRate, pCore->GetSampleRate(false));
        nChannels = std::max(nChannels, pCore->GetChannels(false));
    }
}

// Every audio object among the children of each container that is not left out of the movie, has sound
// and is mixed into the soundtrack, from the container's first frame.
std::vector<SSoundtrackEntry> SoundtrackEntries(const std::vector<std::pair<CBrivoObj*, int>>& aTimelines)
{
    std::vector<SSoundtrackEntry> aEntries;
    for (const auto& [pContainer, nStart] : aTimelines)
    {
        if (!pContainer || pContainer->IsExcluded())
        {
            continue;
        }
        const CObjectList& children = pContainer->GetChildren();
        for (POSITION pos = children.GetHeadPosition(); pos;)
        {
            auto* pStream = DynamicDowncast<CAudioObj>(children.GetNext(pos));
            if (pStream && !pStream->IsExcluded() && pStream->HasSound() && pStream->IsMixedIntoSoundtrack())
            {
                aEntries.push_back({pStream, nStart + pStream->GetPlayStartFrame(), nStart});
            }
        }
    }
    return aEntries;
}

void InitFromSettings(CSoundStreamWriter& w, const CMovieSettings* pSettings, double dFrameRate,
                      const std::vector<SSoundtrackEntry>& aEntries)
{
    int nRate = 0, nChannels = 1;
    HighestFormat(aEntries, nRate, nChannels);
    const int nCompression = pSettings ? pSettings->m_nSoundCompression : CMediaCore::COMPRESSION_MP3;
    w.InitSettings(nCompression, SoundtrackRate(pSettings ? pSettings->m_nSoundSampleRate : 0, nRate),
                   SoundtrackChannels(pSettings ? pSettings->m_nSoundChannels : 0, nChannels),
                   pSettings ? pSettings->m_nSoundAdpcmBits : 5, dFrameRate,
                   pSettings ? pSettings->m_nSoundMp3Format : -1);
    for (const SSoundtrackEntry& e : aEntries)
    {
        const CMediaStreamObj* pStream = e.pStream;
        const int nStart = e.nContainerStart;
        w.AddStream(*pStream->GetMediaCore(), e.nFirst, e.nFirst + pStream->GetAudioFrames(dFrameRate) - 1,
                    [pStream, nStart](int nFrame, double adStart[2], double adEnd[2])
                    { pStream->GetVolumeAt(nFrame - nStart, adStart, adEnd); });
    }
}
} // namespace

void CSoundStreamWriter::InitForTimelines(const CMovieSettings& settings,
                                          const std::vector<std::pair<CBrivoObj*, int>>& aTimelines)
{
    InitFromSettings(*this, &settings, settings.m_dFrameRate, SoundtrackEntries(aTimelines));
}

void CSoundStreamWriter::GetSoundtrackFormat(const CMovieSettings& settings,
                                             const std::vector<CBrivoObj*>& aTimelines, int nRate,
                                             int nChannels, int& nOutRate, int& nOutChannels)
{
    std::vector<std::pair<CBrivoObj*, int>> aStarts;
    for (CBrivoObj* p : aTimelines)
    {
        aStarts.emplace_back(p, 0);
    }
    HighestFormat(SoundtrackEntries(aStarts), nRate, nChannels);
    nOutRate = SoundtrackRate(settings.m_nSoundSampleRate, nRate);
    nOutChannels = SoundtrackChannels(settings.m_nSoundChannels, nChannels);
}

void CSoundStreamWriter::InitForStream(const CMediaStreamObj& stream, const CMovieSettings* pSettings,
                                       double dFrameRate)
{
    std::vector<SSoundtrackEntry> aEntries;
    if (stream.HasSound())
    {
        aEntries.push_back({&stream, 0, -stream.GetPlayStartFrame()});
    }
    InitFromSettings(*this, pSettings, dFrameRate, aEntries);
}

void CSoundStreamWriter::AddStream(const CMediaCore& core, int nFirstFrame, int nLastFrame, GainProc gain)
{
    if (core.GetMediaObj())
    {
        AddSource(*core.GetMediaObj(), nFirstFrame, nLastFrame, std::move(gain));
    }
}

void CSoundStreamWriter::AddSource(const CMediaObj& source, int nFirstFrame, int nLastFrame, GainProc gain)
{
    if (nLastFrame < nFirstFrame)
    {
        return;
    }
    SStream s;
    s.aSamples = ReadResampledSamples(source, m_nRate, m_nChannels);
    s.nFirst = nFirstFrame;
    s.nLast = nLastFrame;
    s.gain = std::move(gain);
    m_aStreams.push_back(std::move(s));
    m_nFirstFrame = std::min(m_nFirstFrame, nFirstFrame);
    m_nLastFrame = std::max(m_nLastFrame, nLastFrame);
}

bool CSoundStreamWriter::WriteHead(CSwf* pSwf)
{
    if (m_aStreams.empty())
    {
        return false;
    }
    m_pEncoder.reset();
    m_nLatency = 0;
    if (m_nCompression == 2)
    {
        WarnIfNoMp3Encoder();
        // Without an encoder the blocks carry no data, and the movie still plays its frames.
        m_pEncoder = std::make_unique<CMp3Encoder>();
        if (m_pEncoder->Open(m_nRate, m_nChannels, m_nKbps))
        {
            // The encoder's start-up delay: every block's SeekSamples count it, so that players drop it
            // and the stream starts with its frame, as event sounds do.
            m_nLatency = MeasureMp3Latency(m_nRate, m_nChannels, m_nKbps);
        }
    }
    if (pSwf)
    {
        const int nRateIndex = CMediaCore::GetRateIndex(m_nRate);
        pSwf->BeginTag(kTagSoundStreamHead2);
        pSwf->WriteBits(0, 4, false);
        pSwf->WriteBits(nRateIndex, 2, false);
        pSwf->WriteBits(1, 1, false); // 16-bit
        pSwf->WriteBits(m_nChannels == 2 ? 1 : 0, 1, false);
        pSwf->WriteBits(m_nCompression == 1 ? 1 : m_nCompression == 2 ? 2 : 3, 4, false);
        pSwf->WriteBits(nRateIndex, 2, false);
        pSwf->WriteBits(1, 1, false);
        pSwf->WriteBits(m_nChannels == 2 ? 1 : 0, 1, false);
        pSwf->FlushBits();
        pSwf->WriteU16(static_cast<uint32_t>(m_nSamplesPerFrame));
        if (m_nCompression == 2)
        {
            pSwf->WriteU16(static_cast<uint32_t>(m_nLatency)); // LatencySeek, the first block's seek
        }
        pSwf->EndTag();
    }
    m_nSamplesWritten = 0;
    m_nSamplesProduced = 0;
    m_nMixFrame = m_nFirstFrame;
    m_bPrevBlockHadSound = true;
    m_aMp3Pending.clear();
    return true;
}

bool CSoundStreamWriter::MixSamples(int a, int& n, bool bDetectSilence)
{
    std::vector<int32_t> aSum(static_cast<size_t>(n) * m_nChannels, 0);
    bool bRead = false;
    size_t nLargest = 0;
    for (SStream& s : m_aStreams)
    {
        if (s.nLast < a || s.nFirst > a)
        {
            continue;
        }
        if (a == s.nFirst)
        {
            s.nPosition = 0;
        }
        const size_t nFrames = s.aSamples.size() / static_cast<size_t>(m_nChannels);
        const size_t nCount =
            std::min<size_t>(static_cast<size_t>(n), nFrames - std::min(nFrames, s.nPosition));
        bRead = bRead || nCount > 0;
        nLargest = std::max(nLargest, nCount);
        double adStart[2] = {1.0, 1.0}, adEnd[2] = {1.0, 1.0};
        if (s.gain)
        {
            s.gain(a, adStart, adEnd);
        }
        const double dStepL = (adEnd[0] - adStart[0]) / (n + 1), dStepR = (adEnd[1] - adStart[1]) / (n + 1);
        double l = adStart[0], r = adStart[1];
        const int16_t* p = s.aSamples.data() + s.nPosition * static_cast<size_t>(m_nChannels);
        for (size_t i = 0; i < nCount; ++i)
        {
            // The volume moves from one frame's value towards the next frame's across the block.
            if (s.gain)
            {
                aSum[i * m_nChannels] += RoundToInt(p[i * m_nChannels] * l);
                if (m_nChannels == 2)
                {
                    aSum[i * 2 + 1] += RoundToInt(p[i * 2 + 1] * r);
                }
            }
            else
            {
                for (int c = 0; c < m_nChannels; ++c)
                {
                    aSum[i * m_nChannels + c] += p[i * m_nChannels + c];
                }
            }
            l += dStepL;
            r += dStepR;
        }
        s.nPosition += nCount;
    }
    // The last frame with sound ends where the longest stream ends.
    if (a >= m_nLastFrame)
    {
        n = static_cast<int>(nLargest);
        aSum.resize(nLargest * static_cast<size_t>(m_nChannels));
    }
    m_aOutput.resize(aSum.size());
    bool bNonZero = false;
    for (size_t i = 0; i < aSum.size(); ++i)
    {
        m_aOutput[i] = static_cast<int16_t>(std::clamp(aSum[i], -32768, 32767));
        bNonZero = bNonZero || m_aOutput[i] != 0;
    }
    return bDetectSilence ? bNonZero : bRead;
}

bool CSoundStreamWriter::WriteFrame(CSwf* pSwf, int f, FlvFileWriter* pFlv, double* pTime, int* pBytes,
                                    bool bDetectSilence)
{
    if (m_aStreams.empty())
    {
        return false;
    }
    if (m_nCompression == 2)
    {
        const bool bWritten = WriteMp3Frame(pSwf, f, pFlv, pBytes, bDetectSilence);
        if (pTime)
        {
            *pTime = f / m_dTimeScale;
        }
        return bWritten;
    }
    const int a = m_nFirstFrame + f;
    const int64_t g = FloorToInt(m_nRate * double(f) / m_dFrameRate);
    int n = static_cast<int>(std::max<int64_t>(0, m_nSamplesPerFrame + g - m_nSamplesWritten));
    const bool bSound = n > 0 && MixSamples(a, n, bDetectSilence) && n > 0;
    int nBytes = 0;
    if (bSound)
    {
        if (m_nCompression == 0)
        {
            nBytes = n * m_nChannels * 2;
            if (pSwf)
            {
                pSwf->BeginTag(kTagSoundStreamBlock);
                for (int16_t v : m_aOutput)
                {
                    pSwf->WriteU16(static_cast<uint16_t>(v));
                }
                pSwf->EndTag(true);
            }
            if (pFlv)
            {
                pFlv->WriteAudioTag(f / m_dTimeScale, FlvFileWriter::AUDIO_PCM, m_nRate, 2, m_nChannels,
                                    reinterpret_cast<const uint8_t*>(m_aOutput.data()),
                                    static_cast<size_t>(nBytes));
            }
        }
        else
        {
            if (pSwf)
            {
                pSwf->BeginTag(kTagSoundStreamBlock);
                const uint32_t nStart = pSwf->GetPosition();
                EncodeAdpcm(pSwf, n, m_nChannels, m_aOutput.data(), m_nBitsADPCM, true, nullptr, 0, 0, 0, 0);
                pSwf->FlushBits();
                nBytes = static_cast<int>(pSwf->GetPosition() - nStart);
                pSwf->EndTag(true);
            }
            if (pFlv)
            {
                EncodeAdpcm(nullptr, n, m_nChannels, m_aOutput.data(), m_nBitsADPCM, true, pFlv,
                            double(m_nSamplesWritten) / m_nRate, FlvFileWriter::AUDIO_ADPCM, m_nRate, 2);
            }
        }
    }
    m_nSamplesWritten += n;
    if (pTime)
    {
        *pTime = f / m_dTimeScale;
    }
    if (pBytes)
    {
        *pBytes = nBytes;
    }
    return true;
}

bool CSoundStreamWriter::MixNextFrame(bool bDetectSilence)
{
    const int64_t k = FloorToInt((m_nMixFrame - m_nFirstFrame) * double(m_nRate) / m_dFrameRate) +
                      m_nSamplesPerFrame - m_nSamplesProduced;
    bool bSound = false;
    if (k >= 1)
    {
        int n = static_cast<int>(k);
        bSound = MixSamples(m_nMixFrame, n, bDetectSilence);
        m_nSamplesProduced += n;
        if (m_pEncoder && m_pEncoder->IsOpen() && n > 0)
        {
            m_pEncoder->Encode(m_aOutput.data(), n, m_aMp3Pending);
        }
    }
    ++m_nMixFrame;
    if (m_nMixFrame > m_nLastFrame && m_pEncoder && m_pEncoder->IsOpen())
    {
        m_pEncoder->Finish(m_aMp3Pending);
    }
    return bSound;
}

bool CSoundStreamWriter::ProduceMp3Frames(int a, int& m, std::vector<uint8_t>& aBytes, bool bDetectSilence)
{
    m_nMixFrame = std::max(m_nMixFrame, a);
    bool bSound = false;
    size_t nEnd = 0;
    int nCounted = 0;
    MpegAudioFrameHeader h;
    for (;;)
    {
        // Whole frames pending, from where the last pass stopped.
        while (nCounted < m && nEnd + 4 <= m_aMp3Pending.size() &&
               h.Parse(Mp3HeaderWord(m_aMp3Pending.data() + nEnd)) &&
               nEnd + size_t(h.GetFrameBytes()) <= m_aMp3Pending.size())
        {
            nEnd += size_t(h.GetFrameBytes());
            ++nCounted;
        }
        if (nCounted >= m || m_nMixFrame > m_nLastFrame)
        {
            break;
        }
        bSound = MixNextFrame(bDetectSilence);
    }
    m = nCounted;
    aBytes.assign(m_aMp3Pending.begin(), m_aMp3Pending.begin() + static_cast<ptrdiff_t>(nEnd));
    m_aMp3Pending.erase(m_aMp3Pending.begin(), m_aMp3Pending.begin() + static_cast<ptrdiff_t>(nEnd));
    return bSound;
}

bool CSoundStreamWriter::WriteMp3Frame(CSwf* pSwf, int f, FlvFileWriter* pFlv, int* pBytes,
                                       bool bDetectSilence)
{
    const int64_t o = m_nMp3FrameSamples, s = m_nSamplesPerFrame;
    // Where the frame's sound starts in the decoded stream, which runs the encoder's delay late.
    const int64_t g = FloorToInt(m_nRate * double(f) / m_dFrameRate) + m_nLatency;
    const int64_t w = m_nSamplesWritten;
    if (pBytes)
    {
        *pBytes = 0;
    }
    if (f > 0 && w + o > s + g)
    {
        // No new MP3 frame is due: an empty block after one with sound, so that players keep the stream.
        if (m_bPrevBlockHadSound && pSwf)
        {
            pSwf->BeginTag(kTagSoundStreamBlock);
            pSwf->WriteU16(0);
            pSwf->WriteU16(0);
            pSwf->EndTag(true);
        }
        m_bPrevBlockHadSound = false;
        return true;
    }
    int64_t m = (s + g - w) / o;
    if (m < 2)
    {
        // At frame rates whose frames hold less than one MP3 frame, blocks of two or more frames, as many
        // as fit by the end of the next movie frame.
        m = std::max<int64_t>(2, (g + 2 * s - w) / o);
    }
    int nFrames = static_cast<int>(m);
    std::vector<uint8_t> aBytes;
    m_bPrevBlockHadSound = ProduceMp3Frames(m_nFirstFrame + f, nFrames, aBytes, bDetectSilence);
    const int64_t nSamples = o * nFrames;
    if (!aBytes.empty())
    {
        if (pSwf)
        {
            pSwf->BeginTag(kTagSoundStreamBlock);
            pSwf->WriteU16(static_cast<uint32_t>(nSamples));
            pSwf->WriteU16(static_cast<uint16_t>(static_cast<int16_t>(g - w)));
            pSwf->WriteBytes(aBytes.data(), aBytes.size());
            pSwf->EndTag();
        }
        if (pFlv)
        {
            pFlv->WriteAudioTag(double(w) / m_nRate, FlvFileWriter::AUDIO_MP3, m_nRate, 2, m_nChannels,
                                aBytes.data(), aBytes.size());
        }
        if (pBytes)
        {
            *pBytes = static_cast<int>(aBytes.size());
        }
    }
    m_nSamplesWritten += nSamples;
    return true;
}
