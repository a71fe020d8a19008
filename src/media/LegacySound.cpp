#include "media/LegacySound.h"

#include <algorithm>

#include "foundation/Archive.h"
#include "foundation/ArchiveRead.h"
#include "foundation/Exceptions.h"
#include "foundation/LoadFailObjs.h"
#include "media/MediaContentObj.h"
#include "media/MediaObj.h"
#include "media/MediaStreamObj.h"
#include "model/ContentList.h"
#include "model/EffectObj.h"
#include "model/MediaCore.h"
#include "model/MovieDocument.h"

IMPLEMENT_SERIAL(CSoundObj, CContentObj, VERSIONABLE_SCHEMA | CSoundObj::kSchema)
IMPLEMENT_SERIAL(CSoundPCM, CSoundObj, VERSIONABLE_SCHEMA | CSoundPCM::kSchema)
IMPLEMENT_SERIAL(CSoundWave, CSoundPCM, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CSoundMP3, CSoundObj, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CSoundtrackObj, CSymbolObj, VERSIONABLE_SCHEMA | 2)

namespace
{
constexpr int kRates[4] = {5512, 11025, 22050, 44100};

// n elements of a record's data, read a megabyte at a time, so that a damaged count ends at the end of
// the file rather than in one huge allocation.
template <typename T>
void ReadArray(CArchive& ar, int64_t n, std::vector<T>& a)
{
    a.clear();
    if (n < 0)
    {
        throw CArchiveException(CArchiveException::endOfFile, "negative sound data size");
    }
    constexpr int64_t kChunk = (int64_t(1) << 20) / int64_t(sizeof(T));
    for (int64_t nDone = 0; nDone < n;)
    {
        const int64_t nPart = std::min(kChunk, n - nDone);
        a.resize(size_t(nDone + nPart));
        ar.ReadExact(a.data() + nDone, uint64_t(nPart) * sizeof(T));
        nDone += nPart;
    }
}
} // namespace

int RateIndexForRate(int nRate)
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

int RateForIndex(int nIndex)
{
    return kRates[std::clamp(nIndex, 0, 3)];
}

// ---- Records ----

void CSoundObj::Serialize(CArchive& ar)
{
    CContentObj::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    const unsigned v = ExchangeSchemaByte(ar, kSchema);
    if (ar.IsStoring())
    {
        ar << m_nChannels << m_nFrames << m_nBytesPerSample << m_nSampleRate << m_nExportKind
           << m_strFileName;
        return;
    }
    m_nChannels = m_nFrames = m_nBytesPerSample = 0;
    m_nSampleRate = 0;
    if (v >= 1)
    {
        m_nChannels = ReadValue<int32_t>(ar);
        m_nFrames = ReadValue<int32_t>(ar);
        m_nBytesPerSample = ReadValue<int32_t>(ar);
        m_nSampleRate = ReadValue<uint32_t>(ar);
    }
    m_nExportKind = v >= 2 ? ReadValue<uint32_t>(ar) : 4;
    // Before schema 3 the file name was the library item's own text.
    m_strFileName = v >= 3 ? ar.ReadString() : GetLegacyText();
}

void CSoundPCM::Serialize(CArchive& ar)
{
    CSoundObj::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    const unsigned v = ExchangeSchemaByte(ar, kSchema);
    if (ar.IsStoring())
    {
        ar.Write(m_aSamples.data(), m_aSamples.size() * 2);
        ar << m_nCompression << m_nUseLame << m_nBitsADPCM << m_nRateIndex << int32_t(m_b8Bit ? 1 : 0)
           << int32_t(m_bMono ? 1 : 0);
        return;
    }
    m_aSamples.clear();
    if (v >= 1)
    {
        ReadArray(ar, int64_t(std::max(m_nChannels, 0)) * std::max(m_nFrames, 0), m_aSamples);
    }
    m_nCompression = v >= 2 ? ReadValue<uint32_t>(ar) : 2;
    m_nUseLame = v >= 3 ? ReadValue<uint32_t>(ar) : 1;
    if (v >= 4)
    {
        m_nBitsADPCM = ReadValue<uint32_t>(ar);
        m_nRateIndex = ReadValue<int32_t>(ar);
        m_b8Bit = ReadValue<int32_t>(ar) != 0;
        m_bMono = ReadValue<int32_t>(ar) != 0;
    }
    else
    {
        m_nBitsADPCM = 5;
        m_nRateIndex = RateIndexForRate(int(m_nSampleRate));
        m_b8Bit = m_nBytesPerSample < 2;
        m_bMono = m_nChannels < 2;
    }
}

int CSoundPCM::GetChannelCount(bool bOutput) const
{
    return bOutput ? (m_bMono ? 1 : 2) : m_nChannels;
}

int CSoundPCM::GetSampleRate(bool bOutput) const
{
    return bOutput ? RateForIndex(m_nRateIndex) : int(m_nSampleRate);
}

int CSoundPCM::GetBytesPerSample(bool bOutput) const
{
    return bOutput ? (m_b8Bit ? 1 : 2) : m_nBytesPerSample;
}

void CSoundWave::Serialize(CArchive& ar)
{
    CSoundPCM::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    ExchangeSchemaByte(ar, 1);
}

void CSoundMP3::Serialize(CArchive& ar)
{
    CSoundObj::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    const unsigned v = ExchangeSchemaByte(ar, 1);
    if (ar.IsStoring())
    {
        ar << int32_t(m_aData.size());
        ar.Write(m_aData.data(), m_aData.size());
        return;
    }
    m_aData.clear();
    if (v >= 1)
    {
        ReadArray(ar, ReadValue<int32_t>(ar), m_aData);
    }
}

CSoundtrackObj::~CSoundtrackObj()
{
    if (m_pMediaItem && m_pMediaItem->GetName().isEmpty())
    {
        CBrivoObj::DeleteObject(m_pMediaItem);
    }
}

void CSoundtrackObj::DeleteContents()
{
    CSymbolObj::DeleteContents();
    if (m_pMediaItem && m_pMediaItem->GetName().isEmpty())
    {
        CBrivoObj::DeleteObject(m_pMediaItem);
    }
    m_pMediaItem = nullptr;
}

void CSoundtrackObj::Serialize(CArchive& ar)
{
    CSymbolObj::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    const unsigned v = ExchangeSchemaByte(ar, 2);
    if (ar.IsStoring())
    {
        ar << int32_t(0);
        ar.WriteObject(m_pMediaItem);
        return;
    }
    if (v < 2)
    {
        m_strLegacyName = ar.ReadString();
        SetNameRaw(m_strLegacyName);
    }
    if (v >= 1)
    {
        ReadValue<int32_t>(ar);
    }
    if (v >= 2)
    {
        CObject* pObject = ar.ReadObject(nullptr);
        m_pMediaItem = DynamicDowncast<CMediaContentObj>(pObject);
        if (!m_pMediaItem && pObject)
        {
            delete pObject;
        }
    }
}

CMediaContentObj* CSoundtrackObj::GetMediaContent()
{
    if (!m_pMediaItem && !m_strLegacyName.isEmpty())
    {
        CMovieDocument* pDocument = GetDocObj();
        m_pMediaItem = pDocument ? DynamicDowncast<CMediaContentObj>(pDocument->FindLibraryItem(
                                       m_strLegacyName, RUNTIME_CLASS(CMediaContentObj)))
                                 : nullptr;
        if (m_pMediaItem)
        {
            m_strLegacyName.clear();
        }
    }
    return m_pMediaItem;
}

// ---- Conversion ----

CMediaCore* MediaCoreFromLegacySound(const CSoundObj& sound)
{
    auto* pCore = new CMediaCore;
    auto* pSource = new CMediaObj;
    const int nRate = std::max(1, int(sound.m_nSampleRate));
    const int nChannels = std::clamp(int(sound.m_nChannels), 1, 2);
    if (const auto* pMp3 = DynamicDowncast<CSoundMP3>(&sound))
    {
        pSource->SetMP3Data(pMp3->m_aData.data(), pMp3->m_aData.size(), nRate, nChannels,
                            double(std::max(sound.m_nFrames, 0)) / nRate);
        pCore->m_nCompression = CMediaCore::COMPRESSION_MP3;
        pCore->m_nBitsADPCM = 5;
        pCore->m_nSampleIndex = RateIndexForRate(nRate);
        pCore->m_bMono = nChannels == 1;
    }
    else if (const auto* pPcm = DynamicDowncast<CSoundPCM>(&sound))
    {
        const int nFrames = int(pPcm->m_aSamples.size() / size_t(nChannels));
        pSource->SetPcmData(pPcm->m_aSamples.data(), nFrames, nRate, nChannels);
        pCore->m_nCompression = int32_t(std::min<uint32_t>(pPcm->m_nCompression, 2));
        pCore->m_nBitsADPCM = int32_t(std::clamp<uint32_t>(pPcm->m_nBitsADPCM, 2, 5));
        pCore->m_nSampleIndex = std::clamp(pPcm->m_nRateIndex, 0, 3);
        pCore->m_bSound8Bit = pPcm->m_b8Bit;
        pCore->m_bMono = pPcm->m_bMono;
        pCore->m_bUseLame = pPcm->m_nUseLame != 0;
    }
    pSource->SetFilePath(sound.GetFileName());
    pCore->SetMediaObj(pSource);
    pCore->SetOutputKind(int(sound.m_nExportKind));
    return pCore;
}

namespace
{
// The audio object that takes a soundtrack's place: its name, its item's sound, and for a first effect a
// transform effect over the same frames.
CAudioObj* AudioFromSoundtrack(CSoundtrackObj& track, const CMediaContentObj& item)
{
    auto* pAudio = new CAudioObj;
    pAudio->SetNameRaw(track.GetName());
    pAudio->SetLocalMatrix(track.GetLocalMatrix());
    pAudio->SetMediaName(item.GetName());
    CEffectList& effects = track.GetEffectList();
    if (const CEffectObj* pFirst = effects.GetItemAt(effects.GetChildren().GetHeadPosition()))
    {
        auto* pMove = new CEffectTransform(&pAudio->GetEffectList());
        pMove->SetStartFrame(pFirst->GetStartFrame());
        pMove->SetFrameCount(pFirst->GetFrameCount());
        pAudio->GetEffectList().AddChildTail(pMove);
    }
    return pAudio;
}

// Replaces the soundtracks under pNode that play pItem (any item when null).
bool ReplaceSoundtracks(CBrivoObj* pNode, const CMediaContentObj* pItem)
{
    bool bChanged = false;
    for (POSITION pos = pNode->GetChildren().GetHeadPosition(); pos;)
    {
        const POSITION posThis = pos;
        CBrivoObj* pChild = pNode->GetChildren().GetNext(pos);
        auto* pTrack = DynamicDowncast<CSoundtrackObj>(pChild);
        if (!pTrack)
        {
            bChanged |= ReplaceSoundtracks(pChild, pItem);
            continue;
        }
        const CMediaContentObj* pPlayed = pTrack->GetMediaContent();
        if (!pPlayed || (pItem && pPlayed->GetName() != pItem->GetName()))
        {
            continue;
        }
        pNode->ReplaceChildAt(posThis, AudioFromSoundtrack(*pTrack, *pPlayed));
        CBrivoObj::DeleteObject(pTrack);
        bChanged = true;
    }
    return bChanged;
}
} // namespace

bool ConvertLegacySounds(CMovieDocument* pDocument)
{
    CContentList* pList = pDocument ? pDocument->GetContentList() : nullptr;
    if (!pList)
    {
        return false;
    }
    bool bChanged = false;
    for (POSITION pos = pList->GetChildren().GetHeadPosition(); pos;)
    {
        const POSITION posThis = pos;
        auto* pSound = DynamicDowncast<CSoundObj>(pList->GetChildren().GetNext(pos));
        if (!pSound)
        {
            continue;
        }
        auto* pItem = new CMediaContentObj;
        pItem->SetNameRaw(pSound->GetName());
        MediaHandle hCore;
        hCore.Attach(MediaCoreFromLegacySound(*pSound));
        pItem->SetMediaCore(hCore);
        pList->ReplaceChildAt(posThis, pItem);
        CBrivoObj::DeleteObject(pSound);
        ReplaceSoundtracks(pDocument, pItem);
        bChanged = true;
    }
    bChanged |= ReplaceSoundtracks(pDocument, nullptr);
    return bChanged;
}
