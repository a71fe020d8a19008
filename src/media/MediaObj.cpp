#include "media/MediaObj.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_set>

#include <QFileInfo>
#include <QTemporaryFile>

#include "foundation/Archive.h"
#include "foundation/Exceptions.h"
#include "foundation/Folders.h"
#include "foundation/LoadFailObjs.h"
#include "media/MediaTypes.h"
#include "media/Mp3FrameHeader.h"
#include "media/flv/FlvTag.h"

IMPLEMENT_SERIAL(CMediaObj, CObject, VERSIONABLE_SCHEMA | CMediaObj::kSchema)

namespace
{
template <typename T>
void DeleteAll(std::vector<T*>& a)
{
    for (T* p : a)
    {
        delete p;
    }
    a.clear();
}

template <typename T>
void CopyAll(std::vector<T*>& to, const std::vector<T*>& from)
{
    DeleteAll(to);
    for (const T* p : from)
    {
        to.push_back(p ? new T(*p) : nullptr);
    }
}

template <typename T>
bool SameObjects(const std::vector<T*>& a, const std::vector<T*>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const T* x, const T* y) { return x == y || (x && y && *x == *y); });
}

} // namespace

CMediaObj::~CMediaObj()
{
    Reset();
}

void CMediaObj::Reset()
{
    m_dAudioDuration = m_dVideoDuration = m_dFrameRate = 0.0;
    DeleteAll(m_aVideoTags);
    DeleteAll(m_aAudioTags);
    m_aRawSource.clear();
    m_pRawSourceFile.reset();
    m_nRawSourceFileBytes = 0;
    m_nRawWidth = m_nRawHeight = m_nRawBitsPerPixel = 0;
    m_nRawSampleRate = m_nRawChannels = m_nRawBytesPerSample = 0;
    m_bRawHasAudio = false;
    m_aVideoDescriptions.clear();
    m_aAudioDescriptions.clear();
    DeleteAll(m_aDescriptions);
    m_aVideoFormat.clear();
    m_aAudioFormat.clear();
    m_nVideoHandler = 0;
    m_aPaletteChanges.clear();
    m_aPaletteFrames.clear();
    m_nMP3SampleRate = m_nMP3BitRate = m_nMP3FrameBytes = 0;
    DeleteAll(m_aVideoTypes);
    DeleteAll(m_aAudioTypes);
    m_nLargestAudioTag = m_nLargestVideoTag = 0;
    m_strSourceVideoCodec.clear();
    m_pWaveMin.reset();
    m_pWaveMax.reset();
    m_bWaveformStale = true;
}

void CMediaObj::CopyFrom(const CMediaObj& other)
{
    if (&other == this)
    {
        return;
    }
    Reset();
    m_dAudioDuration = other.m_dAudioDuration;
    m_dVideoDuration = other.m_dVideoDuration;
    m_dFrameRate = other.m_dFrameRate;
    m_strPath = other.m_strPath;
    CopyAll(m_aVideoTags, other.m_aVideoTags);
    CopyAll(m_aAudioTags, other.m_aAudioTags);
    m_aRawSource = other.m_aRawSource;
    // The same bytes: the other's copy of them on the disk serves this object's readers too.
    m_pRawSourceFile = other.m_pRawSourceFile;
    m_nRawSourceFileBytes = other.m_nRawSourceFileBytes;
    m_nRawWidth = other.m_nRawWidth;
    m_nRawHeight = other.m_nRawHeight;
    m_nRawBitsPerPixel = other.m_nRawBitsPerPixel;
    m_nRawSampleRate = other.m_nRawSampleRate;
    m_nRawChannels = other.m_nRawChannels;
    m_nRawBytesPerSample = other.m_nRawBytesPerSample;
    m_bRawHasAudio = other.m_bRawHasAudio;
    m_pWaveMin = other.m_pWaveMin;
    m_pWaveMax = other.m_pWaveMax;
    m_bWaveformStale = other.m_bWaveformStale;
    CopyAll(m_aDescriptions, other.m_aDescriptions);
    // The per-tag lists point into the description list: map them onto the copies.
    auto remap = [&](const std::vector<CSampleDescriptionObj*>& from, std::vector<CSampleDescriptionObj*>& to)
    {
        to.clear();
        for (const CSampleDescriptionObj* p : from)
        {
            const auto it = std::find(other.m_aDescriptions.begin(), other.m_aDescriptions.end(), p);
            to.push_back(it == other.m_aDescriptions.end()
                             ? nullptr
                             : m_aDescriptions[it - other.m_aDescriptions.begin()]);
        }
    };
    remap(other.m_aVideoDescriptions, m_aVideoDescriptions);
    remap(other.m_aAudioDescriptions, m_aAudioDescriptions);
    m_aVideoFormat = other.m_aVideoFormat;
    m_aAudioFormat = other.m_aAudioFormat;
    m_nVideoHandler = other.m_nVideoHandler;
    m_aPaletteChanges = other.m_aPaletteChanges;
    m_aPaletteFrames = other.m_aPaletteFrames;
    m_nMP3SampleRate = other.m_nMP3SampleRate;
    m_nMP3BitRate = other.m_nMP3BitRate;
    m_nMP3FrameBytes = other.m_nMP3FrameBytes;
    CopyAll(m_aVideoTypes, other.m_aVideoTypes);
    CopyAll(m_aAudioTypes, other.m_aAudioTypes);
    m_nLargestAudioTag = other.m_nLargestAudioTag;
    m_nLargestVideoTag = other.m_nLargestVideoTag;
    m_strSourceVideoCodec = other.m_strSourceVideoCodec;
}

std::shared_ptr<QTemporaryFile> CMediaObj::GetRawSourceFile() const
{
    if (m_aRawSource.empty())
    {
        return nullptr;
    }
    // Readers of one shared object may ask from more than one thread: the first writes the file, the
    // others wait for it and share it.
    static std::mutex lock;
    const std::lock_guard<std::mutex> guard(lock);
    if (m_pRawSourceFile && m_nRawSourceFileBytes == m_aRawSource.size())
    {
        return m_pRawSourceFile;
    }
    m_pRawSourceFile.reset();
    const QString strSuffix = QFileInfo(m_strPath).suffix();
    auto pFile = std::make_shared<QTemporaryFile>(ProgramTempFolder() + "RAWXXXXXXvideo" +
                                                  (strSuffix.isEmpty() ? "" : "." + strSuffix));
    const auto nSize = static_cast<qint64>(m_aRawSource.size());
    // Asking for the name gives the file one on the disk before it is closed; it stays there until the
    // last holder lets go, and readers open it themselves.
    if (!pFile->open() || pFile->write(reinterpret_cast<const char*>(m_aRawSource.data()), nSize) != nSize ||
        !pFile->flush() || pFile->fileName().isEmpty())
    {
        return nullptr;
    }
    pFile->close();
    m_pRawSourceFile = pFile;
    m_nRawSourceFileBytes = m_aRawSource.size();
    return pFile;
}

bool CMediaObj::IsSameMedia(const CMediaObj& other) const
{
    if (&other == this)
    {
        return true;
    }
    return SameObjects(m_aVideoTags, other.m_aVideoTags) && SameObjects(m_aAudioTags, other.m_aAudioTags) &&
           m_aRawSource == other.m_aRawSource && m_nRawWidth == other.m_nRawWidth &&
           m_nRawHeight == other.m_nRawHeight && m_nRawBitsPerPixel == other.m_nRawBitsPerPixel &&
           m_nRawSampleRate == other.m_nRawSampleRate && m_nRawChannels == other.m_nRawChannels &&
           m_nRawBytesPerSample == other.m_nRawBytesPerSample && m_bRawHasAudio == other.m_bRawHasAudio &&
           SameObjects(m_aDescriptions, other.m_aDescriptions) && m_aVideoFormat == other.m_aVideoFormat &&
           m_aAudioFormat == other.m_aAudioFormat && m_nVideoHandler == other.m_nVideoHandler &&
           m_aPaletteChanges == other.m_aPaletteChanges && m_aPaletteFrames == other.m_aPaletteFrames &&
           m_nMP3SampleRate == other.m_nMP3SampleRate && SameObjects(m_aVideoTypes, other.m_aVideoTypes) &&
           SameObjects(m_aAudioTypes, other.m_aAudioTypes) && m_dAudioDuration == other.m_dAudioDuration &&
           m_dVideoDuration == other.m_dVideoDuration;
}

// ---- Properties ----

bool CMediaObj::HasSoundStream() const
{
    return !m_aRawSource.empty() ? m_bRawHasAudio : !m_aAudioTags.empty();
}

bool CMediaObj::HasVideoStream() const
{
    return !m_aRawSource.empty() ? (m_nRawWidth > 0 && m_nRawHeight > 0) : !m_aVideoTags.empty();
}

int CMediaObj::GetSampleRate() const
{
    if (!m_aRawSource.empty())
    {
        return m_nRawSampleRate;
    }
    if (m_aAudioTags.empty() || !m_aAudioTags[0])
    {
        return 0;
    }
    if (GetAudioFormat() == 0x20 && m_nMP3SampleRate > 0)
    {
        return m_nMP3SampleRate;
    }
    return FlvRateOfCode(m_aAudioTags[0]->m_nFlags >> 2);
}

int CMediaObj::GetChannelCount() const
{
    if (!m_aRawSource.empty())
    {
        return m_nRawChannels;
    }
    if (m_aAudioTags.empty() || !m_aAudioTags[0])
    {
        return 0;
    }
    return (m_aAudioTags[0]->m_nFlags & 1) ? 2 : 1;
}

int CMediaObj::GetBytesPerSample() const
{
    if (!m_aRawSource.empty())
    {
        return m_nRawBytesPerSample;
    }
    if (m_aAudioTags.empty() || !m_aAudioTags[0])
    {
        return 0;
    }
    return (m_aAudioTags[0]->m_nFlags & 2) ? 2 : 1;
}

int CMediaObj::GetAudioFormat() const
{
    if (m_aAudioTags.empty() || !m_aAudioTags[0])
    {
        return 0x30;
    }
    return m_aAudioTags[0]->m_nFlags & 0xF0;
}

void CMediaObj::SetPcmData(const int16_t* pSamples, int nFrames, int nSampleRate, int nChannels)
{
    Reset();
    const size_t nBytes = static_cast<size_t>(std::max(nFrames, 0)) * nChannels * 2;
    auto* pTag = new CFLVTag(nBytes, reinterpret_cast<const uint8_t*>(pSamples));
    pTag->SetAudioFormat(nSampleRate, nChannels, 16, 0);
    pTag->m_nFlags |= 0x30;
    m_aAudioTags.push_back(pTag);
    m_dAudioDuration = nSampleRate > 0 ? double(nFrames) / nSampleRate : 0.0;
    m_nLargestAudioTag = static_cast<int32_t>(nBytes + 1);
}

void CMediaObj::SetMP3Data(const uint8_t* pData, size_t n, int nSampleRate, int nChannels, double dDuration)
{
    Reset();
    auto* pTag = new CFLVTag(n, pData);
    pTag->SetAudioFormat(nSampleRate, nChannels, 16, 0x0C);
    pTag->m_nFlags |= 0x20;
    m_aAudioTags.push_back(pTag);
    m_nMP3SampleRate = nSampleRate;
    m_nMP3BitRate = GetFirstMP3BitRate();
    m_nMP3FrameBytes = GetFirstMP3FrameBytes();
    m_dAudioDuration = dDuration;
    m_nLargestAudioTag = static_cast<int32_t>(n + 1);
}

// ---- Movie-file record ----

void CMediaObj::RefuseSharedElements()
{
    // Each tag and description is owned once; a damaged file can name one object twice through a back
    // reference. The second entries are dropped before refusing, so that the object frees each once.
    std::unordered_set<const CObject*> aSeen;
    bool bShared = false;
    auto check = [&](auto& a)
    {
        for (auto*& p : a)
        {
            if (!p)
            {
                continue;
            }
            if (!aSeen.insert(p).second)
            {
                p = nullptr;
                bShared = true;
            }
        }
    };
    check(m_aVideoTags);
    check(m_aAudioTags);
    check(m_aDescriptions);
    check(m_aVideoTypes);
    check(m_aAudioTypes);
    if (bShared)
    {
        throw CArchiveException(CArchiveException::badIndex, "a media element is stored twice");
    }
}

void CMediaObj::AdoptTagDescriptions()
{
    // The per-tag lists refer to the description list; a damaged file may name one that is not in it,
    // and then the object still has to own it.
    for (auto* pList : {&m_aVideoDescriptions, &m_aAudioDescriptions})
    {
        for (CSampleDescriptionObj* p : *pList)
        {
            if (p && std::find(m_aDescriptions.begin(), m_aDescriptions.end(), p) == m_aDescriptions.end())
            {
                m_aDescriptions.push_back(p);
            }
        }
    }
}

void CMediaObj::LoadDurations(CArchive& ar, unsigned nVersion)
{
    if (nVersion == 2)
    {
        double d = 0.0;
        ar >> d;
        m_dVideoDuration = m_aVideoTags.empty() ? 0.0 : d;
        m_dAudioDuration = m_aAudioTags.empty() ? 0.0 : d;
    }
    else if (nVersion >= 3)
    {
        ar >> m_dVideoDuration >> m_dAudioDuration;
    }
    if (nVersion >= 5)
    {
        ar >> m_dFrameRate;
        return;
    }
    // Older records kept no frame rate: it follows from the video tags.
    const size_t n = m_aVideoTags.size();
    if (n == 1 && m_dVideoDuration > 0)
    {
        m_dFrameRate = 1.0 / m_dVideoDuration;
    }
    else if (n > 1 && m_aVideoTags.back() && m_aVideoTags.back()->m_dTime > 0)
    {
        m_dFrameRate = double(n - 1) / m_aVideoTags.back()->m_dTime;
    }
    else
    {
        m_dFrameRate = 0.0;
    }
}

void CMediaObj::Serialize(CArchive& ar)
{
    const uint8_t nVersion = ExchangeSchemaByte(ar, kSchema);
    if (!ar.IsStoring())
    {
        Reset();
    }
    // The thumbnail and waveform travel only with in-memory copies, which this record is not used for yet.
    if (ar.IsStoring())
    {
        ar << m_strPath;
    }
    else
    {
        ar >> m_strPath;
    }
    SerializeObjectArray(ar, m_aVideoTags);
    if (!ar.IsStoring())
    {
        RefuseSharedElements();
    }
    SerializeObjectArray(ar, m_aAudioTags);
    if (!ar.IsStoring())
    {
        RefuseSharedElements();
    }
    if (ar.IsStoring())
    {
        WriteByteArray(ar, m_aRawSource);
        ar << m_nRawBitsPerPixel << m_nRawSampleRate << m_nRawChannels << m_nRawBytesPerSample
           << m_bRawHasAudio << m_nRawWidth << m_nRawHeight << m_nRawBitsPerPixel;
    }
    else
    {
        if (nVersion >= 7)
        {
            ReadByteArray(ar, m_aRawSource);
        }
        if (nVersion >= 8)
        {
            ar >> m_nRawBitsPerPixel >> m_nRawSampleRate >> m_nRawChannels >> m_nRawBytesPerSample >>
                m_bRawHasAudio >> m_nRawWidth >> m_nRawHeight >> m_nRawBitsPerPixel;
        }
    }
    SerializeObjectArray(ar, m_aDescriptions);
    if (!ar.IsStoring())
    {
        RefuseSharedElements();
    }
    SerializeObjectArray(ar, m_aVideoDescriptions);
    if (!ar.IsStoring())
    {
        AdoptTagDescriptions();
    }
    SerializeObjectArray(ar, m_aAudioDescriptions);
    if (!ar.IsStoring())
    {
        RefuseSharedElements();
        AdoptTagDescriptions();
        if (nVersion < 3)
        {
            std::vector<int32_t> aDropped; // an index list of the first versions that nothing reads
            ReadInt32Array(ar, aDropped);
        }
    }
    SerializeMediaBlock(ar, m_aVideoFormat);
    SerializeMediaBlock(ar, m_aAudioFormat);
    if (ar.IsStoring())
    {
        ar << m_nVideoHandler << static_cast<uint32_t>(m_aPaletteChanges.size());
        for (auto& a : m_aPaletteChanges)
        {
            SerializeMediaBlock(ar, a);
        }
        WriteInt32Array(ar, m_aPaletteFrames);
        ar << m_nMP3SampleRate << m_nMP3BitRate << m_nMP3FrameBytes;
    }
    else
    {
        ar >> m_nVideoHandler;
        if (m_aVideoFormat.empty() && m_aAudioFormat.empty())
        {
            m_nVideoHandler = 0;
        }
        uint32_t nChanges = 0;
        ar >> nChanges;
        // Each change takes at least its 4-byte length.
        if (nChanges > ar.GetRemaining() / 4)
        {
            throw CArchiveException(CArchiveException::endOfFile, "palette change count beyond the record");
        }
        m_aPaletteChanges.resize(nChanges);
        for (auto& a : m_aPaletteChanges)
        {
            SerializeMediaBlock(ar, a);
        }
        ReadInt32Array(ar, m_aPaletteFrames);
        ar >> m_nMP3SampleRate;
        if (nVersion >= 6)
        {
            ar >> m_nMP3BitRate >> m_nMP3FrameBytes;
        }
        else
        {
            m_nMP3BitRate = GetFirstMP3BitRate();
            m_nMP3FrameBytes = GetFirstMP3FrameBytes();
        }
    }
    SerializeObjectArray(ar, m_aVideoTypes);
    if (!ar.IsStoring())
    {
        RefuseSharedElements();
    }
    SerializeObjectArray(ar, m_aAudioTypes);
    if (!ar.IsStoring())
    {
        RefuseSharedElements();
    }
    if (ar.IsStoring())
    {
        ar << m_nLargestAudioTag << m_nLargestVideoTag << m_dVideoDuration << m_dAudioDuration
           << m_dFrameRate;
        return;
    }
    ar >> m_nLargestAudioTag >> m_nLargestVideoTag;
    LoadDurations(ar, nVersion);
}
