#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include <QString>

#include "foundation/SmartHandle.h"
#include "model/ObjectId.h"
#include "swf/model/Character.h"

class CMediaObj;

// The media character: one imported sound or video carried into the movie, with every setting that
// decides how it is written (streams used, video codec, rate and size, sound compression, rate,
// channels and MP3 format). Audio and video objects and library items share it through a MediaHandle;
// it shares its media source (CMediaObj) with other characters of the same media. The media subsystem
// (media/) implements it.
class CMediaCore : public CCharacter
{
    DECLARE_SERIAL(CMediaCore)

public:
    static constexpr uint8_t kSchema = 13;
    static constexpr int kCharacterKind = 4;
    enum : int
    {
        COMPRESSION_PCM = 0,
        COMPRESSION_ADPCM = 1,
        COMPRESSION_MP3 = 2,
    };

    // New characters take the user's last choices from the profile sections "Video" and "Sound".
    CMediaCore();
    CMediaCore(CBrivoObj* pOwner, uint16_t nCode);
    ~CMediaCore() override;
    CMediaCore(const CMediaCore&) = delete;
    CMediaCore& operator=(const CMediaCore&) = delete;

    // The handle table's end of life: through the virtual destructor, so a derived core ends whole.
    void DeleteFromHandle() { delete this; }

    void Serialize(CArchive& ar) override;
    void CopyFrom(const CChild* pOther) override;
    bool IsEqual(const CChild* pOther) const override;
    bool IsSameSettings(const CMediaCore& other) const;

    // ---- SWF output ----
    // An event sound writes its DefineSound.
    void WriteToSwf(CSwf& swf) override;
    // The DefineSound: the source's own MP3 frames when they fit the settings, else the sound encoded
    // by the settings; the encoded body is kept and reused until a sound setting changes.
    void WriteSound(CSwf& swf, const QString& strName);

    // ---- Rates ----
    // 0..3 for 5512, 11025, 22050, 44100 Hz: the first rate not below nRate, 3 above 22050.
    static int GetRateIndex(int nRate);
    static int GetRateForIndex(int nIndex); // clamps the index to 0..3

    // ---- Queries (bOutput: the character's settings; else the media source's own properties) ----
    bool HasAudio() const;
    bool HasVideo() const;
    bool HasNoMedia() const;
    int GetChannels(bool bOutput) const;
    int GetSampleRate(bool bOutput) const;
    int GetBytesPerSample(bool bOutput) const;
    int GetSourceAudioFormat() const;
    int GetAudioByteRate(bool bOutput) const;
    bool CanPassThroughMp3() const;
    double GetAudioDuration() const;
    int GetVideoBytesPerSecond() const;
    int GetKeyframeFrames(double dFps) const;
    int EstimateSoundSizeKB() const;
    static QString GetCompressionName(int nCompression);

    // ---- Setters: each stores a changed value, drops what was built from it and remembers the
    // sound settings (and some video ones) in the profile as the user's last choice ----
    void SetCompression(int n);
    void SetBitsADPCM(int n);
    void SetSampleIndex(int n); // -1 means 2
    void SetSound8Bit(bool b);
    void SetMono(bool b);
    void SetUseLame(bool b);
    void SetMP3Format(int n);
    void SetQuality(int n);
    void SetQualityMode(int n);
    void SetBitRate(int n);
    void SetDeepMotion(bool b);
    void Set2Pass(bool b);
    void SetStreams(int n);
    void SetKeyframeInterval(double d);
    // Screen Video block sides in pixels: whole multiples of 16 up to 240, the most 8 bits hold.
    void SetBlockWidth(int n) { m_nBlockWidth = uint8_t(std::clamp(n / 16 * 16, 16, 240)); }
    void SetBlockHeight(int n) { m_nBlockHeight = uint8_t(std::clamp(n / 16 * 16, 16, 240)); }
    void SetWidthInPixels(bool b) { m_bWidthInPixels = b ? 1 : 0; }
    void SetHeightInPixels(bool b) { m_bHeightInPixels = b ? 1 : 0; }
    void SetStageWidth(int n) { m_nStageWidth = n; }
    void SetStageHeight(int n) { m_nStageHeight = n; }
    void SetLockStageAspect(bool b) { m_bLockStageAspect = b ? 1 : 0; }
    void SetFrameWidthPercent(int n) { m_nFrameWidthPercent = n; }
    void SetFrameHeightPercent(int n) { m_nFrameHeightPercent = n; }
    void SetLockFrameAspect(bool b) { m_bLockFrameAspect = b ? 1 : 0; }

    // ---- Media source ----
    CMediaObj* GetMediaObj() const;
    // A new empty source, shared with nobody.
    void ResetMediaObj();
    void SetMediaObj(CMediaObj* pSource);

    // ---- Sound tag cache: the DefineSound body of the last encoding ----
    void SetSoundTagCache(const uint8_t* p, size_t n) { m_aSoundTagCache.assign(p, p + n); }
    const std::vector<uint8_t>& GetSoundTagCache() const { return m_aSoundTagCache; }
    size_t GetSoundTagCacheSize() const { return m_aSoundTagCache.size(); }
    void ClearSoundTagCache() { m_aSoundTagCache.clear(); }

    // Characters whose stored MP3 format no longer fits their rate and channels, for the question after
    // a movie is loaded; the document empties it when a load ends.
    static std::vector<CMediaCore*>& CodecReview();

    CBrivoObj* m_pOwnerObj = nullptr; // not owned
    uint8_t m_nQualityMode = 4;
    int32_t m_nBitRate = 100; // kbit/s
    uint8_t m_nBlockWidth = 64, m_nBlockHeight = 64;
    uint8_t m_nQuality = 80;
    uint8_t m_nStreams = 3; // bit 0 sound, bit 1 video
    uint8_t m_nVideoCodec = 2;
    uint8_t m_nEncoderLevel = 3;
    bool m_bDeepMotion = false;
    bool m_b2Pass = false;
    uint32_t m_crBackground = 0xFFFFFF; // 0x00BBGGRR
    double m_dKeyframeInterval = 1.0;   // seconds
    int32_t m_bWidthInPixels = 0, m_bHeightInPixels = 0;
    int32_t m_nStageWidth = 100, m_nStageHeight = 100;
    int32_t m_bLockStageAspect = 1;
    int32_t m_nFrameWidthPercent = 100, m_nFrameHeightPercent = 100;
    int32_t m_bLockFrameAspect = 1;
    int32_t m_nNavigationMode = 0;
    double m_dNavigationInterval = 0.0;
    int32_t m_nCompression = COMPRESSION_MP3;
    int32_t m_nBitsADPCM = 5;
    int32_t m_nSampleIndex = 2;
    bool m_bSound8Bit = false;
    bool m_bMono = false;
    bool m_bUseLame = false;
    int32_t m_nMP3Format = -1;
    int32_t m_nSampleCount = 0;
    QString m_strReserved;
    UObjectId m_id;

private:
    void ReadProfileDefaults();
    void InvalidateSound();
    void CheckMp3Format();
    void LoadMp3Format(CArchive& ar, unsigned nVersion, int32_t* pByteRate, QString* pDriver,
                       int32_t* pFlags);
    void LoadSource(CArchive& ar);
    void WriteEncodedSound(CSwf& swf, const CMediaObj& source);

    CSmartHandle<CMediaObj> m_hMediaObj;
    std::vector<uint8_t> m_aSoundTagCache;
};

// The option "Reset Movie Clip to initial state" on closing a movie clip (profile "Options",
// "ResetFrameOnCollapseSprite", on by default): read from the profile once, then kept in memory; the
// setter writes only a changed value. Kept with the media readers (media/readers/MediaVideoReader.cpp).
bool GetResetFrameOnCollapseSprite();
void SetResetFrameOnCollapseSprite(bool b);
// Forgets the value kept in memory, so that the next read takes the profile's again (tests that give
// themselves a profile of their own).
void ForgetResetFrameOnCollapseSprite();
