// The media character's settings, queries and movie-file record (model/MediaCore.h).
#include "model/MediaCore.h"

#include <algorithm>
#include <cmath>

#include <QCoreApplication>

#include "foundation/Archive.h"
#include "foundation/Exceptions.h"
#include "foundation/LoadFailObjs.h"
#include "foundation/Numeric.h"
#include "foundation/Profile.h"
#include "foundation/StringTable.h"
#include "media/MediaObj.h"
#include "media/Mp3Formats.h"
#include "media/SoundSize.h"
#include "media/StringIds.h"
#include "model/BrivoObj.h"
#include "swf/model/SwfCodes.h"

IMPLEMENT_SERIAL(CMediaCore, CCharacter, VERSIONABLE_SCHEMA | CMediaCore::kSchema)

namespace
{
constexpr int kRates[4] = {5512, 11025, 22050, 44100};

// Profile writes only happen in the running program, never in tools that load movies without one.
void WriteProfile(const char* pSection, const char* pEntry, int nValue)
{
    if (QCoreApplication::instance())
    {
        Profile::WriteInt(pSection, pEntry, nValue);
    }
}

int ReadProfile(const char* pSection, const char* pEntry, int nDefault)
{
    return QCoreApplication::instance() ? Profile::GetInt(pSection, pEntry, nDefault) : nDefault;
}
} // namespace

// ---- Construction ----

CMediaCore::CMediaCore()
    : CCharacter(TAG_DEFINE_SOUND)
{
    m_nOutputKind = kCharacterKind;
    ReadProfileDefaults();
}

CMediaCore::CMediaCore(CBrivoObj* pOwner, uint16_t nCode)
    : CCharacter(nCode)
    , m_pOwnerObj(pOwner)
{
    m_nOutputKind = kCharacterKind;
    ReadProfileDefaults();
}

CMediaCore::~CMediaCore()
{
    auto& a = CodecReview();
    a.erase(std::remove(a.begin(), a.end(), this), a.end());
}

std::vector<CMediaCore*>& CMediaCore::CodecReview()
{
    static std::vector<CMediaCore*> s_a;
    return s_a;
}

void CMediaCore::ReadProfileDefaults()
{
    m_nCompression = ReadProfile("Sound", "Compression", COMPRESSION_MP3);
    m_nBitsADPCM = ReadProfile("Sound", "BitsADPCM", 5);
    m_bSound8Bit = ReadProfile("Sound", "Sound8Bit", 0) != 0;
    m_bMono = ReadProfile("Sound", "Mono", 0) != 0;
    ReadProfile("Sound", "UseLame", 0); // read, but a new character never starts with it
    m_bUseLame = false;
    m_nSampleIndex = ReadProfile("Sound", "SampleIndex", 2);
    if (m_nSampleIndex == -1)
    {
        m_nSampleIndex = 2;
    }
    m_b2Pass = ReadProfile("Video", "2Pass", 0) != 0;
    m_nQuality = static_cast<uint8_t>(ReadProfile("Video", "Quality", 80));
    m_nQualityMode = static_cast<uint8_t>(ReadProfile("Video", "QualityMode", 4));
    m_nBitRate = ReadProfile("Video", "BitRate", 100);
    m_bDeepMotion = ReadProfile("Video", "DeepMotion", 0) != 0;
    const int nByteRate = ReadProfile("Sound", "MP3ByteRate", 0);
    const int nFlags = ReadProfile("Sound", "MP3Flags", -1);
    const QString strDriver =
        QCoreApplication::instance() ? Profile::GetString("Sound", "MP3DriverName") : QString();
    m_nMP3Format = mp3formats::FindBestMp3Format(GetSampleRate(true), GetChannels(true), nByteRate, strDriver,
                                                 static_cast<uint32_t>(nFlags));
    m_hMediaObj.Attach(new CMediaObj);
}

// ---- Rates and queries ----

int CMediaCore::GetRateIndex(int nRate)
{
    for (int i = 0; i < 3; ++i)
    {
        if (kRates[i] >= nRate)
        {
            return i;
        }
    }
    return 3;
}

int CMediaCore::GetRateForIndex(int nIndex)
{
    return kRates[std::clamp(nIndex, 0, 3)];
}

CMediaObj* CMediaCore::GetMediaObj() const
{
    return m_hMediaObj.Get();
}

bool CMediaCore::HasAudio() const
{
    return (m_nStreams & 1) && GetMediaObj() && GetMediaObj()->HasSoundStream();
}

bool CMediaCore::HasVideo() const
{
    return (m_nStreams & 2) && GetMediaObj() && GetMediaObj()->HasVideoStream();
}

bool CMediaCore::HasNoMedia() const
{
    const CMediaObj* p = GetMediaObj();
    return !p || (!p->HasSoundStream() && !p->HasVideoStream());
}

int CMediaCore::GetChannels(bool bOutput) const
{
    if (bOutput)
    {
        return m_bMono ? 1 : 2;
    }
    return GetMediaObj() ? GetMediaObj()->GetChannelCount() : 0;
}

int CMediaCore::GetSampleRate(bool bOutput) const
{
    if (bOutput)
    {
        return GetRateForIndex(m_nSampleIndex);
    }
    return GetMediaObj() ? GetMediaObj()->GetSampleRate() : 0;
}

int CMediaCore::GetBytesPerSample(bool bOutput) const
{
    if (bOutput)
    {
        return m_bSound8Bit ? 1 : 2;
    }
    return GetMediaObj() ? GetMediaObj()->GetBytesPerSample() : 0;
}

int CMediaCore::GetSourceAudioFormat() const
{
    return GetMediaObj() ? GetMediaObj()->GetAudioFormat() : 0x30;
}

int CMediaCore::GetAudioByteRate(bool bOutput) const
{
    if (bOutput && m_nCompression == COMPRESSION_MP3)
    {
        const CACMMP3Format* pFormat = mp3formats::GetMp3Format(m_nMP3Format);
        return pFormat ? pFormat->m_nBytesPerSecond : 2147483647;
    }
    if (GetSourceAudioFormat() == 0x20 && GetMediaObj())
    {
        return GetMediaObj()->m_nMP3BitRate / 8;
    }
    return 2147483647;
}

bool CMediaCore::CanPassThroughMp3() const
{
    if (GetSourceAudioFormat() != 0x20)
    {
        return false;
    }
    const int nRate = GetSampleRate(false);
    if (std::find(std::begin(kRates), std::end(kRates), nRate) == std::end(kRates))
    {
        return false;
    }
    if (GetSampleRate(true) < nRate || GetChannels(true) < GetChannels(false))
    {
        return false;
    }
    if (nRate == GetSampleRate(true) && GetChannels(false) == GetChannels(true))
    {
        const int nOut = GetAudioByteRate(true);
        if (nOut != 0 && nOut < GetAudioByteRate(false))
        {
            return false;
        }
    }
    return true;
}

double CMediaCore::GetAudioDuration() const
{
    return GetMediaObj() ? GetMediaObj()->m_dAudioDuration : 0.0;
}

int CMediaCore::GetVideoBytesPerSecond() const
{
    switch (m_nQualityMode)
    {
    case 1:
        return m_nBitRate * 1000 / 8;
    case 2:
        return 7000;
    case 3:
        return 8000;
    case 4:
        return 64000;
    case 5:
        return 192000;
    case 6:
        return 384000;
    default:
        return 0;
    }
}

int CMediaCore::GetKeyframeFrames(double dFps) const
{
    return RoundToInt(m_dKeyframeInterval * dFps);
}

int CMediaCore::EstimateSoundSizeKB() const
{
    return ::EstimateSoundSizeKB(GetAudioDuration(), m_nCompression, GetSampleRate(true), GetChannels(true),
                                 GetBytesPerSample(true), m_nBitsADPCM, m_nMP3Format);
}

QString CMediaCore::GetCompressionName(int nCompression)
{
    switch (nCompression)
    {
    case COMPRESSION_PCM:
        return "PCM";
    case COMPRESSION_ADPCM:
        return "ADPCM";
    case COMPRESSION_MP3:
        return "MP3";
    default:
        return LoadResString(IDS_UNKNOWN_CODEC);
    }
}

// ---- Setters ----

void CMediaCore::InvalidateSound()
{
    ClearSoundTagCache();
}

void CMediaCore::SetCompression(int n)
{
    if (n == m_nCompression)
    {
        return;
    }
    InvalidateSound();
    m_nCompression = n;
    WriteProfile("Sound", "Compression", n);
}

void CMediaCore::SetBitsADPCM(int n)
{
    if (n == m_nBitsADPCM)
    {
        return;
    }
    InvalidateSound();
    m_nBitsADPCM = n;
    WriteProfile("Sound", "BitsADPCM", n);
}

void CMediaCore::SetSampleIndex(int n)
{
    if (n == -1)
    {
        n = 2;
    }
    if (n == m_nSampleIndex)
    {
        return;
    }
    InvalidateSound();
    m_nSampleIndex = n;
    WriteProfile("Sound", "SampleIndex", n);
}

void CMediaCore::SetSound8Bit(bool b)
{
    if (b == m_bSound8Bit)
    {
        return;
    }
    InvalidateSound();
    m_bSound8Bit = b;
    WriteProfile("Sound", "Sound8Bit", b);
}

void CMediaCore::SetMono(bool b)
{
    if (b == m_bMono)
    {
        return;
    }
    InvalidateSound();
    m_bMono = b;
    WriteProfile("Sound", "Mono", b);
}

void CMediaCore::SetUseLame(bool b)
{
    if (b == m_bUseLame)
    {
        return;
    }
    InvalidateSound();
    m_bUseLame = b;
    WriteProfile("Sound", "UseLame", b);
}

void CMediaCore::SetMP3Format(int n)
{
    if (n == m_nMP3Format)
    {
        return;
    }
    m_nMP3Format = n;
    InvalidateSound();
    if (const CACMMP3Format* pFormat = mp3formats::GetMp3Format(n))
    {
        if (QCoreApplication::instance())
        {
            Profile::WriteString("Sound", "MP3DriverName", pFormat->m_pDriver->m_strName);
        }
        WriteProfile("Sound", "MP3ByteRate", pFormat->m_nBytesPerSecond);
        WriteProfile("Sound", "MP3Flags", static_cast<int>(pFormat->m_nFlags));
    }
}

void CMediaCore::SetQuality(int n)
{
    if (n == m_nQuality)
    {
        return;
    }
    m_nQuality = static_cast<uint8_t>(n);
    WriteProfile("Video", "Quality", n);
}

void CMediaCore::SetQualityMode(int n)
{
    if (n == m_nQualityMode)
    {
        return;
    }
    m_nQualityMode = static_cast<uint8_t>(n);
    WriteProfile("Video", "QualityMode", n);
}

void CMediaCore::SetBitRate(int n)
{
    if (n == m_nBitRate)
    {
        return;
    }
    m_nBitRate = n;
    WriteProfile("Video", "BitRate", n);
}

void CMediaCore::SetDeepMotion(bool b)
{
    if (b == m_bDeepMotion)
    {
        return;
    }
    m_bDeepMotion = b;
    WriteProfile("Video", "DeepMotion", b);
}

void CMediaCore::Set2Pass(bool b)
{
    if (b == m_b2Pass)
    {
        return;
    }
    WriteProfile("Video", "2Pass", b);
    m_b2Pass = b;
}

void CMediaCore::SetStreams(int n)
{
    if (n == m_nStreams)
    {
        return;
    }
    m_nStreams = static_cast<uint8_t>(n);
    InvalidateSound();
}

void CMediaCore::SetKeyframeInterval(double d)
{
    m_dKeyframeInterval = d;
}

// ---- Media source ----

void CMediaCore::ResetMediaObj()
{
    m_hMediaObj.Attach(new CMediaObj);
}

void CMediaCore::SetMediaObj(CMediaObj* pSource)
{
    m_hMediaObj.Attach(pSource ? pSource : new CMediaObj);
}

// ---- Format check ----

// A stored MP3 format that no longer fits the output rate and channels is dropped when the source's
// own MP3 frames can be written unchanged; otherwise the user is asked about it after the load.
void CMediaCore::CheckMp3Format()
{
    const CACMMP3Format* pFormat = mp3formats::GetMp3Format(m_nMP3Format);
    if (!pFormat ||
        (pFormat->m_nSampleRate == GetSampleRate(true) && pFormat->m_nChannels == GetChannels(true)))
    {
        return;
    }
    if (CanPassThroughMp3())
    {
        m_nMP3Format = -1;
        return;
    }
    auto& a = CodecReview();
    if (std::find(a.begin(), a.end(), this) == a.end())
    {
        a.push_back(this);
    }
}

// ---- Copy and comparison ----

void CMediaCore::CopyFrom(const CChild* pOther)
{
    const CMediaCore* p = DynamicDowncast<CMediaCore>(pOther);
    if (!p || p == this)
    {
        return;
    }
    CCharacter::CopyFrom(pOther);
    m_nCharacterId = p->m_nCharacterId;
    m_hMediaObj = p->m_hMediaObj;
    SetCompression(p->m_nCompression);
    SetBitsADPCM(p->m_nBitsADPCM);
    SetSampleIndex(p->m_nSampleIndex);
    SetMono(p->m_bMono);
    SetUseLame(p->m_bUseLame);
    SetSound8Bit(p->m_bSound8Bit);
    SetMP3Format(p->m_nMP3Format);
    m_nQualityMode = p->m_nQualityMode;
    m_nStreams = p->m_nStreams;
    m_nVideoCodec = p->m_nVideoCodec;
    m_nQuality = p->m_nQuality;
    m_nEncoderLevel = p->m_nEncoderLevel;
    m_bDeepMotion = p->m_bDeepMotion;
    m_nBlockWidth = p->m_nBlockWidth;
    m_nBlockHeight = p->m_nBlockHeight;
    m_dKeyframeInterval = p->m_dKeyframeInterval;
    m_crBackground = p->m_crBackground;
    m_strReserved = p->m_strReserved;
    m_bWidthInPixels = p->m_bWidthInPixels;
    m_bHeightInPixels = p->m_bHeightInPixels;
    m_nStageWidth = p->m_nStageWidth;
    m_nStageHeight = p->m_nStageHeight;
    m_bLockStageAspect = p->m_bLockStageAspect;
    m_nFrameWidthPercent = p->m_nFrameWidthPercent;
    m_nFrameHeightPercent = p->m_nFrameHeightPercent;
    m_bLockFrameAspect = p->m_bLockFrameAspect;
    m_nNavigationMode = p->m_nNavigationMode;
    m_dNavigationInterval = p->m_dNavigationInterval;
    m_b2Pass = p->m_b2Pass;
    InvalidateSound();
    CheckMp3Format();
}

bool CMediaCore::IsSameSettings(const CMediaCore& o) const
{
    return m_nCompression == o.m_nCompression && m_nBitsADPCM == o.m_nBitsADPCM &&
           m_nSampleIndex == o.m_nSampleIndex && m_bMono == o.m_bMono && m_bUseLame == o.m_bUseLame &&
           m_bSound8Bit == o.m_bSound8Bit && m_nMP3Format == o.m_nMP3Format &&
           m_nQualityMode == o.m_nQualityMode && m_nStreams == o.m_nStreams &&
           m_nVideoCodec == o.m_nVideoCodec && m_nQuality == o.m_nQuality &&
           m_nEncoderLevel == o.m_nEncoderLevel && m_bDeepMotion == o.m_bDeepMotion &&
           m_b2Pass == o.m_b2Pass && m_nBlockWidth == o.m_nBlockWidth && m_nBlockHeight == o.m_nBlockHeight &&
           m_dKeyframeInterval == o.m_dKeyframeInterval && m_crBackground == o.m_crBackground &&
           m_strReserved == o.m_strReserved && m_bWidthInPixels == o.m_bWidthInPixels &&
           m_bHeightInPixels == o.m_bHeightInPixels && m_nStageWidth == o.m_nStageWidth &&
           m_nStageHeight == o.m_nStageHeight && m_bLockStageAspect == o.m_bLockStageAspect &&
           m_nFrameWidthPercent == o.m_nFrameWidthPercent &&
           m_nFrameHeightPercent == o.m_nFrameHeightPercent && m_bLockFrameAspect == o.m_bLockFrameAspect &&
           m_nNavigationMode == o.m_nNavigationMode && m_dNavigationInterval == o.m_dNavigationInterval;
}

bool CMediaCore::IsEqual(const CChild* pOther) const
{
    const CMediaCore* p = DynamicDowncast<CMediaCore>(pOther);
    if (!p || !CCharacter::IsEqual(pOther))
    {
        return false;
    }
    const CMediaObj* a = GetMediaObj();
    const CMediaObj* b = p->GetMediaObj();
    const bool bSameSource =
        m_hMediaObj.GetIndex() == p->m_hMediaObj.GetIndex() || (a && b && a->IsSameMedia(*b));
    return bSameSource && IsSameSettings(*p);
}

// ---- Movie-file record ----

void CMediaCore::LoadSource(CArchive& ar)
{
    int32_t nByReference = 0;
    ar >> nByReference;
    if (nByReference != 0)
    {
        // Sources stored once per document and referenced by index need the document's source table,
        // which a plain archive does not have.
        int32_t nIndex = 0;
        ar >> nIndex;
        throw CArchiveException(CArchiveException::badIndex, "media source stored by reference");
    }
    SetMediaObj(ar.ReadObjectOf<CMediaObj>());
}

void CMediaCore::Serialize(CArchive& ar)
{
    CCharacter::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    if (ar.IsStoring())
    {
        const CACMMP3Format* pFormat = mp3formats::GetMp3Format(m_nMP3Format);
        ar << uint8_t(kSchema) << int32_t(0);
        ar.WriteObject(GetMediaObj());
        ar << m_nCompression << m_nBitsADPCM << m_nSampleIndex << m_bSound8Bit;
        ar << int32_t(pFormat ? pFormat->m_nBytesPerSecond : 0)
           << (pFormat ? pFormat->m_pDriver->m_strName : QString())
           << int32_t(pFormat ? static_cast<int32_t>(pFormat->m_nFlags) : -1);
        ar << m_bMono << m_bUseLame << m_nStreams << m_nVideoCodec << m_nQuality << m_nEncoderLevel
           << m_bDeepMotion << m_b2Pass << m_bWidthInPixels << m_bHeightInPixels << m_nStageWidth
           << m_nStageHeight << m_bLockStageAspect << m_nFrameWidthPercent << m_nFrameHeightPercent
           << m_bLockFrameAspect << m_nNavigationMode << m_dNavigationInterval << m_nQualityMode << m_nBitRate
           << m_nBlockWidth << m_nBlockHeight << m_dKeyframeInterval << static_cast<int32_t>(m_crBackground)
           << m_strReserved;
        m_id.Serialize(ar);
        return;
    }

    uint8_t nStored = 0;
    ar >> nStored;
    const unsigned v = CheckSchemaVersion(ar, nStored, kSchema);
    if (CBrivoObj* pDocument = DynamicDowncast<CBrivoObj>(ar.m_pDocument))
    {
        m_pOwnerObj = pDocument;
    }
    LoadSource(ar);
    ar >> m_nCompression >> m_nBitsADPCM >> m_nSampleIndex;
    if (m_nSampleIndex < 0)
    {
        m_nSampleIndex = 2;
    }
    // MP3 is never written at 5512 Hz.
    if (m_nSampleIndex == 0 && m_nCompression == COMPRESSION_MP3)
    {
        m_nSampleIndex = 1;
    }
    ar >> m_bSound8Bit;
    int32_t nByteRate = 0, nFlags = -1;
    QString strDriver;
    if (v >= 11)
    {
        ar >> nByteRate >> strDriver >> nFlags;
    }
    else if (v == 10)
    {
        int32_t nOldFormat = 0; // a format number of the encoder list of its day, meaningless now
        ar >> nOldFormat;
    }
    ar >> m_bMono;
    m_nMP3Format = -1;
    if (v >= 11)
    {
        m_nMP3Format =
            mp3formats::FindMp3FormatByText(strDriver, static_cast<uint32_t>(nFlags), nByteRate,
                                            GetRateIndex(GetSampleRate(true)) + 1, GetChannels(true));
    }
    ar >> m_bUseLame >> m_nStreams >> m_nVideoCodec;
    const CACMMP3Format* pFormat = mp3formats::GetMp3Format(m_nMP3Format);
    if (!pFormat || pFormat->m_nSampleRate != GetSampleRate(true) ||
        pFormat->m_nChannels != GetChannels(true))
    {
        m_nMP3Format = mp3formats::FindBestMp3Format(GetSampleRate(true), GetChannels(true), nByteRate,
                                                     strDriver, static_cast<uint32_t>(nFlags));
    }
    CheckMp3Format();
    if (v <= 6)
    {
        uint8_t nDroppedByte = 0; // video settings of the first versions that no encoder reads any more
        int32_t nDroppedInt = 0;
        ar >> nDroppedByte >> nDroppedInt;
    }
    ar >> m_nQuality;
    if (v <= 6)
    {
        uint8_t nDropped = 0;
        ar >> nDropped;
    }
    ar >> m_nEncoderLevel >> m_bDeepMotion;
    m_b2Pass = false;
    if (v >= 13)
    {
        ar >> m_b2Pass;
    }
    if (v >= 6)
    {
        ar >> m_bWidthInPixels >> m_bHeightInPixels >> m_nStageWidth >> m_nStageHeight >> m_bLockStageAspect;
    }
    if (v >= 12)
    {
        ar >> m_nFrameWidthPercent >> m_nFrameHeightPercent >> m_bLockFrameAspect;
    }
    m_nNavigationMode = 0;
    m_dNavigationInterval = 0.0;
    if (v >= 9)
    {
        ar >> m_nNavigationMode >> m_dNavigationInterval;
    }
    if (v >= 2)
    {
        ar >> m_nQualityMode;
        if (v < 5)
        {
            int32_t nDropped = 0;
            ar >> nDropped;
        }
        ar >> m_nBitRate;
    }
    ar >> m_nBlockWidth >> m_nBlockHeight;
    if (v >= 8)
    {
        ar >> m_dKeyframeInterval;
    }
    else
    {
        // Before version 8 the interval was a 16-bit count, which has always been read as that many
        // times 30 seconds.
        uint16_t nFrames = 0;
        ar >> nFrames;
        m_dKeyframeInterval = nFrames * 30.0;
    }
    int32_t nBackground = 0;
    ar >> nBackground;
    m_crBackground = static_cast<uint32_t>(nBackground);
    if (v >= 4)
    {
        ar >> m_strReserved;
    }
    if (v >= 3)
    {
        m_id.Serialize(ar);
    }
    ClearSoundTagCache();
    m_nOutputKind = kCharacterKind;
}
