#include "player/sound/SoundMix.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "player/core/PlayerInterfaces.h"

namespace
{
int FrameBytes(int32_t nFormat)
{
    return BytesPerSoundFrame(nFormat);
}

// Fills n frames of a format with silence: 0 for 16-bit samples, 128 for 8-bit.
void FillSilence(uint8_t* p, int32_t nFrames, int32_t nFormat)
{
    if (nFrames > 0)
    {
        std::memset(p, (nFormat & 2) ? 0 : 128, static_cast<size_t>(nFrames) * FrameBytes(nFormat));
    }
}

int16_t Get16(const uint8_t* p)
{
    int16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

void Put16(uint8_t* p, int32_t v)
{
    const auto s = static_cast<int16_t>(v);
    std::memcpy(p, &s, 2);
}
} // namespace

// ---- Channel ----

SSoundChannel::~SSoundChannel()
{
    if (m_pMixer)
    {
        AddRef();
        m_pMixer->RemoveChannel(this);
        --m_nRefCount;
    }
}

void SSoundChannel::Release()
{
    if (--m_nRefCount <= 0)
    {
        delete this;
    }
}

void SSoundChannel::Stop()
{
    if (m_pMixer)
    {
        m_pMixer->RemoveChannel(this);
    }
}

void SSoundChannel::SetSoundInfo(const SSoundInfo& info)
{
    m_nSyncFlags = info.nFlags;
    m_nInPoint = static_cast<int32_t>(std::min<uint32_t>(info.nInPoint, 2147483647u));
    m_nOutPoint =
        info.nOutPoint ? static_cast<int32_t>(std::min<uint32_t>(info.nOutPoint, 2147483647u)) : 2147483647;
    m_nLoops = info.nLoops;
    m_nEnvelopeCount = std::clamp(info.nEnvelopeCount, 0, SSoundInfo::kMaxEnvelope);
    std::copy(info.aEnvelope, info.aEnvelope + m_nEnvelopeCount, m_aEnvelope);
}

int32_t SSoundChannel::GetStreamFrame(uint32_t nNowMs) const
{
    if (!m_pMixer || m_sound.nSampleCount <= 0)
    {
        return 0;
    }
    const int nShift = soundfmt::RateShift(m_sound.nFormat);
    int64_t nElapsed =
        m_bStalled ? 0 : std::min<int64_t>(static_cast<int32_t>(nNowMs - m_nLastBufferTime), 255);
    nElapsed = std::max<int64_t>(nElapsed, 0);
    const int64_t r = nShift > 0 ? 1 << (nShift - 1) : 0;
    const int64_t nPerBlock = m_sound.nSampleCount;
    return static_cast<int32_t>((m_nSamplesPlayed + ((nElapsed * 44 + r) >> nShift) + nPerBlock / 2) /
                                nPerBlock);
}

// ---- Mixer: channels ----

CSoundMix::CSoundMix(IAudioOut* pOut, IPlayerClock* pClock)
    : m_pOut(pOut)
    , m_pClock(pClock)
{
}

CSoundMix::~CSoundMix()
{
    Shutdown();
}

uint32_t CSoundMix::Now() const
{
    return m_pClock ? m_pClock->GetTime() : 0;
}

int CSoundMix::GetBytesPerBuffer() const
{
    return (soundfmt::kFramesAt44 >> soundfmt::RateShift(m_nDeviceFormat)) * FrameBytes(m_nDeviceFormat);
}

bool CSoundMix::AddChannel(SSoundChannel* pChannel)
{
    SSoundChannel& ch = *pChannel;
    // ADPCM and MP3 always decode to 16-bit samples, whatever size bit a damaged sound carries.
    const int32_t nCompression = ch.m_sound.nFormat & 0xF0;
    if (nCompression == 0x10 || nCompression == 0x20)
    {
        ch.m_sound.nFormat |= 2;
    }
    ch.m_pDecomp.reset(CreateSoundDecomp(nCompression));
    if (!ch.m_pDecomp)
    {
        return false;
    }
    if (ch.m_pfnStream)
    {
        std::fill(std::begin(ch.m_aBufferSamples), std::end(ch.m_aBufferSamples), 0);
        ch.m_nLastBufferTime = Now();
    }
    else
    {
        if (ch.m_nSyncFlags & 2)
        {
            StopSound(&ch.m_sound);
            return false;
        }
        if ((ch.m_nSyncFlags & 1) && IsSoundPlaying(&ch.m_sound))
        {
            return false;
        }
        const int nShift = soundfmt::RateShift(ch.m_sound.nFormat);
        ch.m_nCurrent = ch.m_nInPoint >> nShift;
        ch.m_nEnd = std::min(ch.m_nOutPoint >> nShift, ch.m_sound.nSampleCount);
        ch.m_nEnvelopePos = 0;
        if (ch.m_nCurrent >= ch.m_nEnd)
        {
            return false;
        }
        ch.m_pDecomp->Setup(&ch.m_sound, true);
        ch.m_pDecomp->Decompress(nullptr, ch.m_nCurrent);
    }
    ch.m_bHasPrevFrame = false;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    Purge();
    ch.AddRef();
    ch.m_pMixer = this;
    ch.m_pNext = nullptr;
    SSoundChannel** pp = &m_pFirst;
    while (*pp)
    {
        pp = &(*pp)->m_pNext;
    }
    *pp = pChannel;
    if (m_bAutoStart && !m_bOpen)
    {
        OpenAndStart();
        // Without a device nothing plays, this channel included.
        if (!m_bOpen)
        {
            RemoveAll();
        }
    }
    return true;
}

void CSoundMix::Purge()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    SSoundChannel** pp = &m_pFirst;
    while (SSoundChannel* p = *pp)
    {
        if (!p->m_bRemove)
        {
            pp = &p->m_pNext;
            continue;
        }
        *pp = p->m_pNext;
        p->m_bRemove = false;
        p->m_pNext = nullptr;
        p->m_pMixer = nullptr;
        p->Release();
    }
}

void CSoundMix::RemoveAll()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    for (SSoundChannel* p = m_pFirst; p; p = p->m_pNext)
    {
        p->m_bRemove = true;
    }
    Purge();
}

void CSoundMix::RemoveOwner(const void* pOwner)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    for (SSoundChannel* p = m_pFirst; p; p = p->m_pNext)
    {
        if (p->m_pOwner == pOwner)
        {
            p->m_bRemove = true;
        }
    }
    Purge();
}

void CSoundMix::StopSound(const SSound* pSound)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    for (SSoundChannel* p = m_pFirst; p; p = p->m_pNext)
    {
        if (p->m_sound.pData == pSound->pData && p->m_sound.nFormat == pSound->nFormat)
        {
            p->m_bRemove = true;
        }
    }
    Purge();
}

void CSoundMix::RemoveChannel(SSoundChannel* pChannel)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    pChannel->m_bRemove = true;
    Purge();
}

bool CSoundMix::IsSoundPlaying(const SSound* pSound)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    for (SSoundChannel* p = m_pFirst; p; p = p->m_pNext)
    {
        if (!p->m_bRemove && p->m_sound.pData == pSound->pData && p->m_sound.nFormat == pSound->nFormat)
        {
            return true;
        }
    }
    return false;
}

void CSoundMix::Shutdown()
{
    RemoveAll();
    CloseDevice();
}

// ---- Mixer: device and thread ----

void CSoundMix::OpenAndStart()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (m_bOpen || !m_pOut)
    {
        return;
    }
    // A thread that closed the device by itself has left its loop (it cleared the open flag under this
    // lock); all that remains of it is returning, so joining here cannot wait on the lock.
    if (m_thread.joinable())
    {
        m_thread.join();
    }
    m_nDeviceFormat = soundfmt::kDevice;
    m_bOpen = m_pOut->Open(soundfmt::SampleRate(m_nDeviceFormat), (m_nDeviceFormat & 1) ? 2 : 1);
    if (!m_bOpen)
    {
        return;
    }
    m_nIdle = 0;
    m_bStopThread = false;
    m_thread = std::thread([this] { ThreadMain(); });
}

void CSoundMix::CloseDevice()
{
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        m_bStopThread = true;
        m_wake.notify_all();
    }
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
    {
        m_thread.join();
    }
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (m_bOpen && m_pOut)
    {
        m_pOut->Close();
    }
    m_bOpen = false;
}

// Mixes a buffer, hands it to the device and counts it played. A device that takes buffers at once
// (the silent one) would let the thread race ahead of the movie, so the thread never runs more than a
// few buffers ahead of real time; a device that blocks on a full queue paces it by itself.
void CSoundMix::ThreadMain()
{
    using Clock = std::chrono::steady_clock;
    const int nFrames = soundfmt::kFramesAt44 >> soundfmt::RateShift(m_nDeviceFormat);
    const auto bufferTime =
        std::chrono::microseconds(int64_t(nFrames) * 1000000 / soundfmt::SampleRate(m_nDeviceFormat));
    constexpr int kBuffersAhead = 4;
    std::unique_ptr<uint8_t[]> pBuffer(new uint8_t[static_cast<size_t>(GetBytesPerBuffer())]);
    auto next = Clock::now();
    int nIndex = 0;
    std::unique_lock<std::recursive_mutex> lock(m_lock);
    while (!m_bStopThread)
    {
        const bool bActive = BuildBuffer(nIndex, pBuffer.get());
        m_nIdle = bActive ? 0 : m_nIdle + 1;
        if (m_nIdle > kBuffersAhead)
        {
            // Everything has finished and its tail has played: give the device back.
            if (m_pOut)
            {
                m_pOut->Close();
            }
            m_bOpen = false;
            break;
        }
        lock.unlock();
        m_pOut->Write(reinterpret_cast<const int16_t*>(pBuffer.get()), nFrames);
        lock.lock();
        BufferDone(nIndex, Now());
        nIndex = (nIndex + 1) % SSoundChannel::kMaxBuffers;
        next += bufferTime;
        const auto now = Clock::now();
        if (next < now - bufferTime * kBuffersAhead)
        {
            next = now;
        }
        m_wake.wait_until(lock, next - bufferTime * kBuffersAhead, [this] { return m_bStopThread; });
    }
}

void CSoundMix::BufferDone(int nBufferIndex, uint32_t nNowMs)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    for (SSoundChannel* p = m_pFirst; p; p = p->m_pNext)
    {
        p->m_nSamplesPlayed += p->m_aBufferSamples[nBufferIndex];
        p->m_aBufferSamples[nBufferIndex] = 0;
        p->m_nLastBufferTime = nNowMs;
    }
}

// ---- Mixer: building a buffer ----

bool CSoundMix::BuildBuffer(int nBufferIndex, uint8_t* pOut)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!m_pScratch)
    {
        m_pScratch.reset(new uint8_t[kScratchBuffers * kScratchBytes]);
    }
    int nUsed = 0;
    for (SSoundChannel* p = m_pFirst; p; p = p->m_pNext)
    {
        if (p->m_bRemove)
        {
            continue;
        }
        // A channel beyond the eighth keeps its timing but is not heard.
        uint8_t* pScratch = nUsed < kScratchBuffers ? m_pScratch.get() + nUsed * kScratchBytes : nullptr;
        MixChannel(*p, nBufferIndex, pScratch);
        if (pScratch)
        {
            ++nUsed;
        }
    }
    const int32_t nSamples = GetBytesPerBuffer() / ((m_nDeviceFormat & 2) ? 2 : 1);
    if (nUsed == 0)
    {
        FillSilence(pOut, soundfmt::kFramesAt44 >> soundfmt::RateShift(m_nDeviceFormat), m_nDeviceFormat);
        return false;
    }
    const uint8_t* pScratch = m_pScratch.get();
    if (m_nDeviceFormat & 2)
    {
        for (int32_t i = 0; i < nSamples; ++i)
        {
            int32_t nSum = 0;
            for (int c = 0; c < nUsed; ++c)
            {
                nSum += Get16(pScratch + c * kScratchBytes + 2 * i);
            }
            Put16(pOut + 2 * i, std::clamp(nSum, -32768, 32767));
        }
    }
    else
    {
        for (int32_t i = 0; i < nSamples; ++i)
        {
            int32_t nSum = -128 * (nUsed - 1);
            for (int c = 0; c < nUsed; ++c)
            {
                nSum += pScratch[c * kScratchBytes + i];
            }
            pOut[i] = static_cast<uint8_t>(std::clamp(nSum, 0, 255));
        }
    }
    return true;
}

void CSoundMix::MixChannel(SSoundChannel& ch, int nBufferIndex, uint8_t* pScratch)
{
    const int32_t nFormat = ch.m_sound.nFormat & 0x0F;
    const int32_t nFrames = soundfmt::kFramesAt44 >> soundfmt::RateShift(nFormat);
    if (ch.m_pfnStream)
    {
        MixStream(ch, nBufferIndex, pScratch, nFrames);
    }
    else
    {
        MixEvent(ch, pScratch, nFrames);
    }
    if (!pScratch)
    {
        return;
    }
    const int nFrameBytes = FrameBytes(nFormat);
    uint8_t abLast[4];
    std::memcpy(abLast, pScratch + (nFrames - 1) * nFrameBytes, static_cast<size_t>(nFrameBytes));
    if (!ch.m_bHasPrevFrame)
    {
        std::memcpy(ch.m_abPrevFrame, pScratch, static_cast<size_t>(nFrameBytes));
    }
    ConvertFormat(pScratch, nFormat, m_nDeviceFormat, ch.m_abPrevFrame);
    std::memcpy(ch.m_abPrevFrame, abLast, static_cast<size_t>(nFrameBytes));
    ch.m_bHasPrevFrame = true;
    if (ch.m_nEnvelopeCount > 0)
    {
        ApplyEnvelope(m_nDeviceFormat, pScratch, soundfmt::kFramesAt44, ch.m_nEnvelopePos, ch.m_aEnvelope,
                      ch.m_nEnvelopeCount);
        ch.m_nEnvelopePos += soundfmt::kFramesAt44;
    }
}

void CSoundMix::MixEvent(SSoundChannel& ch, uint8_t* pScratch, int32_t nFrames)
{
    const int32_t nFormat = ch.m_sound.nFormat & 0x0F;
    const int nFrameBytes = FrameBytes(nFormat);
    int32_t nDone = 0;
    while (nDone < nFrames)
    {
        const int32_t n = std::min(nFrames - nDone, ch.m_nEnd - ch.m_nCurrent);
        if (n < 1)
        {
            if (--ch.m_nLoops < 1)
            {
                if (pScratch)
                {
                    FillSilence(pScratch + nDone * nFrameBytes, nFrames - nDone, nFormat);
                }
                ch.m_bRemove = true;
                return;
            }
            ch.m_nCurrent = ch.m_nInPoint >> soundfmt::RateShift(nFormat);
            ch.m_pDecomp->Setup(&ch.m_sound, true);
            ch.m_pDecomp->Decompress(nullptr, ch.m_nCurrent);
            continue;
        }
        ch.m_pDecomp->Decompress(pScratch ? pScratch + nDone * nFrameBytes : nullptr, n);
        ch.m_nCurrent += n;
        nDone += n;
    }
}

void CSoundMix::MixStream(SSoundChannel& ch, int nBufferIndex, uint8_t* pScratch, int32_t nFrames)
{
    const int32_t nFormat = ch.m_sound.nFormat & 0x0F;
    const int nFrameBytes = FrameBytes(nFormat);
    ch.m_aBufferSamples[nBufferIndex] = 0;
    int32_t nDone = 0;
    while (nDone < nFrames)
    {
        if (ch.m_nBlockSamplesLeft < 1)
        {
            ch.m_bStalled = ch.m_pfnStream(&ch) == 0;
            if (ch.m_nBlockSamplesLeft < 1)
            {
                ch.m_bSilence = true;
                if (ch.m_bFirstBlock)
                {
                    ch.m_bFirstBlock = false;
                    if (ch.m_nLeadIn < 0)
                    {
                        ch.m_nBlockSamplesLeft = -ch.m_nLeadIn;
                        ch.m_nLeadIn = 0;
                    }
                    continue; // no lead-in: ask for a block again
                }
                ch.m_nBlockSamplesLeft = ch.m_sound.nSampleCount;
                if (ch.m_nBlockSamplesLeft < 1)
                {
                    // A stream without samples per frame cannot make progress: silence to the end.
                    if (pScratch)
                    {
                        FillSilence(pScratch + nDone * nFrameBytes, nFrames - nDone, nFormat);
                    }
                    break;
                }
            }
            else
            {
                ch.m_bSilence = false;
            }
            continue;
        }
        const int32_t n = std::min(nFrames - nDone, ch.m_nBlockSamplesLeft);
        uint8_t* pAt = pScratch ? pScratch + nDone * nFrameBytes : nullptr;
        if (ch.m_bSilence)
        {
            if (pAt)
            {
                FillSilence(pAt, n, nFormat);
            }
        }
        else
        {
            ch.m_pDecomp->Decompress(pAt, n);
        }
        if (!ch.m_bStalled)
        {
            ch.m_aBufferSamples[nBufferIndex] += n;
        }
        ch.m_nBlockSamplesLeft -= n;
        nDone += n;
    }
    if (ch.m_bFadeIn && pScratch)
    {
        // The first buffer of a stream fades in over 46 ms, so it does not start with a click.
        ch.m_bFadeIn = false;
        const SSoundInfo::EnvelopePoint aFade[2] = {{0, 0, 0}, {soundfmt::kFramesAt44, 32768, 32768}};
        ApplyEnvelope(nFormat, pScratch, soundfmt::kFramesAt44, 0, aFade, 2);
    }
}

// ---- Format conversion and envelopes ----

void CSoundMix::ConvertFormat(uint8_t* pData, int32_t nFrom, int32_t nTo, const uint8_t* pPrevFrame)
{
    nFrom &= 0x0F;
    nTo &= 0x0F;
    if (nFrom == nTo)
    {
        return;
    }
    int32_t nCount = soundfmt::kFramesAt44 >> soundfmt::RateShift(nFrom);
    const bool bStereo = nFrom & 1;
    const bool b16 = nFrom & 2;
    const int nChannels = bStereo ? 2 : 1;
    const int nSamples = nChannels; // samples per frame
    auto get = [&](const uint8_t* p, int32_t i) -> int32_t { return b16 ? Get16(p + 2 * i) : p[i]; };
    auto put = [&](uint8_t* p, int32_t i, int32_t v)
    {
        if (b16)
        {
            Put16(p + 2 * i, v);
        }
        else
        {
            p[i] = static_cast<uint8_t>(v);
        }
    };
    auto avg = [&](int32_t a, int32_t b) { return b16 ? (a + b) / 2 : (a + b) >> 1; };
    int nRate = (nFrom >> 2) & 3;
    const int nToRate = (nTo >> 2) & 3;
    // Rate down: halve, averaging pairs of stereo frames; mono keeps the first of each pair.
    for (; nRate > nToRate; --nRate)
    {
        nCount /= 2;
        for (int32_t i = 0; i < nCount; ++i)
        {
            for (int c = 0; c < nSamples; ++c)
            {
                const int32_t a = get(pData, 2 * i * nSamples + c);
                const int32_t b = get(pData, (2 * i + 1) * nSamples + c);
                put(pData, i * nSamples + c, bStereo ? avg(a, b) : a);
            }
        }
    }
    // Rate up: double in place from the end; the frame before the first is the previous block's last.
    for (; nRate < nToRate; ++nRate)
    {
        for (int32_t i = nCount - 1; i >= 0; --i)
        {
            for (int c = 0; c < nSamples; ++c)
            {
                const int32_t v = get(pData, i * nSamples + c);
                const int32_t prev = i > 0 ? get(pData, (i - 1) * nSamples + c) : get(pPrevFrame, c);
                put(pData, (2 * i + 1) * nSamples + c, v);
                put(pData, 2 * i * nSamples + c, avg(prev, v));
            }
        }
        nCount *= 2;
    }
    // Sample size, then channels, each in place in the direction that never overwrites unread data.
    const int32_t nTotal = nCount * nSamples;
    bool bNow16 = b16;
    if (!b16 && (nTo & 2))
    {
        for (int32_t i = nTotal - 1; i >= 0; --i)
        {
            Put16(pData + 2 * i, (int32_t(pData[i]) - 128) * 256);
        }
        bNow16 = true;
    }
    else if (b16 && !(nTo & 2))
    {
        for (int32_t i = 0; i < nTotal; ++i)
        {
            pData[i] = static_cast<uint8_t>((Get16(pData + 2 * i) >> 8) + 128);
        }
        bNow16 = false;
    }
    if (bStereo && !(nTo & 1))
    {
        for (int32_t i = 0; i < nCount; ++i)
        {
            if (bNow16)
            {
                Put16(pData + 2 * i, (Get16(pData + 4 * i) + Get16(pData + 4 * i + 2)) / 2);
            }
            else
            {
                pData[i] = static_cast<uint8_t>((pData[2 * i] + pData[2 * i + 1]) >> 1);
            }
        }
    }
    else if (!bStereo && (nTo & 1))
    {
        for (int32_t i = nCount - 1; i >= 0; --i)
        {
            if (bNow16)
            {
                const int16_t v = Get16(pData + 2 * i);
                Put16(pData + 4 * i, v);
                Put16(pData + 4 * i + 2, v);
            }
            else
            {
                pData[2 * i + 1] = pData[2 * i] = pData[i];
            }
        }
    }
}

namespace
{
// The level of one side (left or right) at a 44 kHz position, in 15-bit fixed point (32768 << 15 full).
int64_t EnvelopeValue(const SSoundInfo::EnvelopePoint* pPoints, int nPoints, int64_t nPos44, int nShift,
                      bool bRight)
{
    auto level = [&](int i) -> int64_t { return bRight ? pPoints[i].nRight : pPoints[i].nLeft; };
    if (nPos44 <= pPoints[0].nPos44)
    {
        return level(0) << 15;
    }
    for (int i = 0; i + 1 < nPoints; ++i)
    {
        const int64_t p = pPoints[i].nPos44, q = pPoints[i + 1].nPos44;
        if (nPos44 >= q)
        {
            continue;
        }
        const int64_t nSpan = (q - p) >> nShift;
        if (nSpan <= 0)
        {
            return level(i + 1) << 15;
        }
        const int64_t nSlope = ((level(i + 1) - level(i)) << 15) / nSpan;
        return (level(i) << 15) + ((nPos44 >> nShift) - (p >> nShift)) * nSlope;
    }
    return level(nPoints - 1) << 15;
}
} // namespace

void CSoundMix::ApplyEnvelope(int32_t nFormat, uint8_t* pData, int32_t nCount44, int32_t nPosition44,
                              const SSoundInfo::EnvelopePoint* pPoints, int nPoints)
{
    if (nPoints <= 0)
    {
        return;
    }
    const int nShift = soundfmt::RateShift(nFormat);
    const int32_t nFrames = nCount44 >> nShift;
    const bool bStereo = nFormat & 1;
    const bool b16 = nFormat & 2;
    auto scale = [&](uint8_t* p, int64_t nValue)
    {
        const int64_t v = nValue >> 15;
        if (b16)
        {
            Put16(p, static_cast<int32_t>((Get16(p) * v) >> 15));
        }
        else
        {
            *p = static_cast<uint8_t>((((int32_t(*p) - 128) * v) >> 15) + 128);
        }
    };
    for (int32_t f = 0; f < nFrames; ++f)
    {
        const int64_t nPos = int64_t(nPosition44) + (int64_t(f) << nShift);
        const int64_t l = EnvelopeValue(pPoints, nPoints, nPos, nShift, false);
        const int64_t r = EnvelopeValue(pPoints, nPoints, nPos, nShift, true);
        const int nSampleBytes = b16 ? 2 : 1;
        uint8_t* p = pData + f * nSampleBytes * (bStereo ? 2 : 1);
        if (bStereo)
        {
            scale(p, l);
            scale(p + nSampleBytes, r);
        }
        else
        {
            scale(p, (l + r) / 2);
        }
    }
}
