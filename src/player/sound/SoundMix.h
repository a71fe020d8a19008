#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "player/sound/SoundDecomp.h"
#include "player/stream/TagReader.h"

class CSoundMix;
class IAudioOut;
class IPlayerClock;
struct SSoundChannel;

// Sound format words: the low nibble of the SWF sound flags byte. Bit 0 stereo, bit 1 16-bit, bits 2-3
// the rate index (5512, 11025, 22050, 44100 Hz). The rate shift (3 for 5.5 kHz ... 0 for 44 kHz) turns
// positions at 44.1 kHz into positions at the format's rate.
namespace soundfmt
{
inline int RateShift(int32_t nFormat)
{
    return 3 - ((nFormat >> 2) & 3);
}
inline int SampleRate(int32_t nFormat)
{
    constexpr int kRates[4] = {5512, 11025, 22050, 44100};
    return kRates[(nFormat >> 2) & 3];
}
// 22 kHz 16-bit stereo: what the mixer asks of the device.
constexpr int32_t kDevice = 11;
// A buffer covers 2048 samples at 44.1 kHz (46 ms): 2048 >> shift frames at the format's rate.
constexpr int kFramesAt44 = 2048;
} // namespace soundfmt

// Called under the mixer lock whenever a streaming channel's block is used up: points the channel's
// sound at the next block, sets it up and sets the samples left. Non-zero when it delivered a block.
using SoundStreamProc = int (*)(SSoundChannel* pChannel);

// One playing sound: an event sound started by a StartSound tag or a button, or a timeline's streaming
// sound. Reference-counted: the creator holds one reference and the mixer one while it is listed.
struct SSoundChannel
{
    static constexpr int kMaxBuffers = 32;

    SSoundChannel() = default;
    ~SSoundChannel();
    SSoundChannel(const SSoundChannel&) = delete;
    SSoundChannel& operator=(const SSoundChannel&) = delete;

    void AddRef() { ++m_nRefCount; }
    void Release();
    // Removes the channel from its mixer when it is listed.
    void Stop();
    // Stream blocks played, for a timeline that follows its streaming sound.
    int32_t GetStreamFrame(uint32_t nNowMs) const;
    // The SOUNDINFO record: flags, in and out points, loops and envelope.
    void SetSoundInfo(const SSoundInfo& info);

    CSoundMix* m_pMixer = nullptr;
    SSoundChannel* m_pNext = nullptr;
    int32_t m_nRefCount = 0;
    bool m_bRemove = false;
    const void* m_pOwner = nullptr; // the clip or display list that started it; null for a stream
    SSound m_sound;
    int32_t m_nEnvelopeCount = 0;
    SSoundInfo::EnvelopePoint m_aEnvelope[SSoundInfo::kMaxEnvelope];
    int32_t m_nSyncFlags = 0; // bit 0 no-multiple, bit 1 stop
    int32_t m_nLoops = 0;     // 0 and 1 both play once
    int32_t m_nInPoint = 0;   // at 44 kHz
    int32_t m_nOutPoint = 2147483647;
    SoundStreamProc m_pfnStream = nullptr;
    void* m_pStreamClip = nullptr;
    int32_t m_aBufferSamples[kMaxBuffers] = {}; // stream samples mixed into each buffer, not yet played
    int32_t m_nSamplesPlayed = 0;
    uint32_t m_nLastBufferTime = 0; // ms
    int32_t m_nBlockSamplesLeft = 0;
    int32_t m_nLeadIn = 0; // negative: that many samples of silence before the first block
    bool m_bFirstBlock = false;
    bool m_bFadeIn = true;
    bool m_bSilence = false;
    bool m_bStalled = false;
    int32_t m_nEnvelopePos = 0; // at 44 kHz
    int32_t m_nCurrent = 0;     // event sounds, at the sound's rate
    int32_t m_nEnd = 0;
    bool m_bHasPrevFrame = false;
    uint8_t m_abPrevFrame[4] = {};
    std::unique_ptr<CSoundDecomp> m_pDecomp;
};

// The mixer of one player: decompresses, converts, envelopes and sums up to eight channels into
// buffers of the device format, 46 ms each, and plays them on a thread of its own through the audio
// output. Mixing itself needs no device: BuildBuffer fills a buffer on the caller's thread.
class CSoundMix
{
public:
    // pOut is borrowed; null plays nothing. pClock (borrowed, may be null) times the stream positions.
    explicit CSoundMix(IAudioOut* pOut, IPlayerClock* pClock = nullptr);
    ~CSoundMix();
    CSoundMix(const CSoundMix&) = delete;
    CSoundMix& operator=(const CSoundMix&) = delete;

    // ---- Channels ----
    // Starts a channel; false when it does not play (no decompressor, a stop request, already playing
    // with the no-multiple flag, an empty range). Opens the device when it is closed.
    bool AddChannel(SSoundChannel* pChannel);
    void RemoveAll();
    void RemoveOwner(const void* pOwner);
    void StopSound(const SSound* pSound);
    void RemoveChannel(SSoundChannel* pChannel);
    bool IsSoundPlaying(const SSound* pSound);
    void Shutdown();

    // ---- Mixing ----
    // Mixes the next 46 ms of every listed channel into pOut in the device format; nBufferIndex (0..31)
    // says which buffer the streams' played counts go to. Answers false when no channel sounded.
    bool BuildBuffer(int nBufferIndex, uint8_t* pOut);
    // The device has played buffer nBufferIndex: the streams' samples in it count as played.
    void BufferDone(int nBufferIndex, uint32_t nNowMs);
    int32_t GetDeviceFormat() const { return m_nDeviceFormat; }
    int GetBytesPerBuffer() const;
    // Opening and starting the device is left to AddChannel unless a test mixes by hand.
    void SetAutoStart(bool b) { m_bAutoStart = b; }
    bool IsOpen() const { return m_bOpen; }

    static void ConvertFormat(uint8_t* pData, int32_t nFrom, int32_t nTo, const uint8_t* pPrevFrame);
    static void ApplyEnvelope(int32_t nFormat, uint8_t* pData, int32_t nCount44, int32_t nPosition44,
                              const SSoundInfo::EnvelopePoint* pPoints, int nPoints);

private:
    void Purge();
    void OpenAndStart();
    void CloseDevice();
    void ThreadMain();
    void MixChannel(SSoundChannel& ch, int nBufferIndex, uint8_t* pScratch);
    void MixEvent(SSoundChannel& ch, uint8_t* pScratch, int32_t nFrames);
    void MixStream(SSoundChannel& ch, int nBufferIndex, uint8_t* pScratch, int32_t nFrames);
    uint32_t Now() const;

    IAudioOut* m_pOut;
    IPlayerClock* m_pClock;
    std::recursive_mutex m_lock;
    std::condition_variable_any m_wake;
    std::thread m_thread;
    SSoundChannel* m_pFirst = nullptr;
    int32_t m_nDeviceFormat = soundfmt::kDevice;
    bool m_bOpen = false;
    bool m_bStopThread = false;
    bool m_bAutoStart = true;
    int m_nIdle = 0;
    static constexpr int kScratchBuffers = 8;
    static constexpr int kScratchBytes = 8192;
    std::unique_ptr<uint8_t[]> m_pScratch; // kScratchBuffers x kScratchBytes, allocated on first use
};
