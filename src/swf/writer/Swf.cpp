// CSwf: construction, generation, the merge of the segments, segment selection and tag framing.
#include "swf/writer/Swf.h"

#include <atomic>
#include <cstring>
#include <new>

#include <zlib.h>

#include "foundation/Exceptions.h"
#include "foundation/FileWrite.h"
#include "foundation/MessageService.h"
#include "foundation/Object.h"
#include "swf/StringIds.h"
#include "swf/model/CharacterIdRestore.h"
#include "swf/writer/ParallelDeflate.h"
#include "swf/writer/SwfMovieSource.h"
#include "swf/writer/SwfServices.h"

namespace
{
SSwfServices s_services;
// The program holds the size of the extra part for every writer of the process.
std::atomic<uint32_t> s_nExtraPartSize{0};
std::atomic<uint64_t> s_nLastGenerationId{0};

// Whether a "CWS" file made earlier still holds this movie: a write into segment 0 after the merge
// changes its header or its body, and with it the Adler-32 at the end of the zlib stream.
bool StillCompressesTo(const QByteArray& file, const uint8_t* pMovie, size_t nLength)
{
    if (file.size() < 8 + 6 || std::memcmp(file.constData() + 1, pMovie + 1, 7) != 0)
    {
        return false;
    }
    const auto* pEnd = reinterpret_cast<const uint8_t*>(file.constData()) + file.size();
    const uLong nStored = uLong(pEnd[-4]) << 24 | uLong(pEnd[-3]) << 16 | uLong(pEnd[-2]) << 8 | pEnd[-1];
    return adler32(1, pMovie + 8, uInt(nLength - 8)) == nStored;
}

// The "CWS" file of a movie, its body finished by the early deflate when there is one.
QByteArray CompressMovieBody(const uint8_t* pMovie, size_t nLength, CSpeculativeDeflate* pEarly)
{
    if (nLength < 8)
    {
        return {};
    }
    QByteArray out;
    out.reserve(qsizetype(compressBound(uLong(nLength - 8)) + 8 + 64));
    // "CWS", the version and the uncompressed length stay as they are in the movie.
    out.append(reinterpret_cast<const char*>(pMovie), 8);
    out[0] = 'C';
    const bool bOk = pEarly ? pEarly->Finish(pMovie + 8, nLength - 8, out)
                            : CParallelDeflate::Compress(pMovie + 8, nLength - 8, 9, out);
    return bOk ? out : QByteArray();
}
} // namespace

SSwfServices SetSwfServices(const SSwfServices& services)
{
    const SSwfServices previous = s_services;
    s_services = services;
    return previous;
}

const SSwfServices& GetSwfServices()
{
    return s_services;
}

void CSwf::SetExtraPartSize(uint32_t n)
{
    s_nExtraPartSize = n;
}

// ---- Construction ----

CSwf::CSwf()
{
    Initialise(nullptr, nullptr, nullptr, 0, -1, -1);
}

CSwf::CSwf(const SSwfOptions& options)
{
    Initialise(options.pDocument, options.pFirstScene, options.pLastScene, 0, options.nFirstFrame,
               options.nLastFrame);
    std::memcpy(m_aExportFlags, options.aExportFlags, sizeof(m_aExportFlags));
    m_bCompress = options.bCompress;
    m_bExtraParts = options.bExtraParts;
    m_bAllowDefinitions = options.bAllowDefinitions;
    m_bTestSupport = options.bTestSupport;
    m_bTraceSetting = options.pDocument != nullptr && options.pDocument->GetTraceSetting();
    SetOrigin(options.bHasOrigin, options.dOriginX, options.dOriginY);
    m_strOutputPath = options.strOutputPath;
    m_strBaseFolder = options.strBaseFolder;
    if (m_bCompress && CParallelDeflate::GetAvailableCores() > 1)
    {
        m_pEarlyDeflate = std::make_unique<CSpeculativeDeflate>(9);
    }
    m_bResult = Generate();
    if (m_bResult)
    {
        ComputeFileSize();
    }
    m_pEarlyDeflate.reset();
}

CSwf::CSwf(ISwfMovieSource* pDocument, CBrivoObj* pFirstScene, CBrivoObj* pLastScene,
           const int aHostValues[4], bool bPreviewKind)
{
    if (pDocument != nullptr && !pDocument->IsReadyForDisplay())
    {
        return; // stays empty and inactive
    }
    Initialise(pDocument, pFirstScene, pLastScene, bPreviewKind ? 2 : 1, -1, -1);
    if (aHostValues != nullptr)
    {
        std::memcpy(m_aHostValues, aHostValues, sizeof(m_aHostValues));
    }
    m_bResult = Generate();
}

CSwf::~CSwf()
{
    // The characters kept for this writer take back the ids they had before; the objects it adopted die
    // after this, with its members.
    RestoreCharacterIds(this);
}

void CSwf::Initialise(ISwfMovieSource* pDocument, CBrivoObj* pFirst, CBrivoObj* pLast, int nMode,
                      int nFirstFrame, int nLastFrame)
{
    if (nMode == 0 && s_services.pfnResetMediaKeyList != nullptr)
    {
        s_services.pfnResetMediaKeyList();
    }
    m_deferredSave = {};
    m_stagingSave = {};
    m_explicitSave = {};
    m_aDeferredSaveStack.clear();
    m_nFrameCounter = 0;
    m_nFramesAtMerge = 0;
    m_nCurrentSegment = 0;
    m_nCurrentFrameKey = 0;
    m_nSpriteDepth = 0;
    m_nGenerationId = ++s_nLastGenerationId;
    m_act = SSwfActionState();
    m_pools.clear();
    m_pCurrentPool = nullptr;
    m_spriteCode.clear();
    m_nCurrentPoolKey = kMainPoolKey;

    m_pDocument = pDocument;
    m_nVersion = 5;
    m_bPrepared = false;
    m_strOutputPath.clear();
    m_strBaseFolder.clear();
    m_nMode = nMode;
    m_pFirstScene = pFirst;
    m_pLastScene = pLast;
    m_nFirstFrame = nFirstFrame;
    m_nLastFrame = nLastFrame;
    ResetTransformState();
    m_bActive = true;
    m_bAllowDefinitions = true;
    m_bTestSupport = false;
    m_bResult = false;
    m_nCurrentFrameIndex = -1;
    m_nPendingBits = 0;
    m_nTotalLength = 0;
    m_nFileSize = 0;

    for (int i = 0; i < kSegmentCount; ++i)
    {
        // Export mode starts the main segments at the capacity earlier movies needed. Blocks are
        // allocated on first use.
        m_aSegments[i].Free();
        m_aSegments[i].SetFirstCapacity(nMode == 0 && i <= 4 ? 0 : CSwfBuffer::kDefaultCapacity);
    }
    m_aFrameBuffers.clear();
    if (nMode == 0 && pDocument != nullptr)
    {
        int nFrames = pDocument->GetFrameCount(pFirst);
        if (nFirstFrame >= 0 && nLastFrame >= 0)
        {
            nFrames = std::max(nFrames, nLastFrame - nFirstFrame + 1);
        }
        CreateFrameBuffers(std::max(nFrames, 0));
    }
    SelectCurrentBuffer();

    m_aSections.clear();
    m_aFrameStartsInTimeline.clear();
    m_nEarlyFrames = 0;
    m_aFrameStartsInJoined.clear();
    m_spriteNames.clear();
    m_mediaExports.clear();
    m_exportedNames.clear();
    m_importedAssets.clear();
    m_bActionOverflow = false;
    m_nNextCharacterId = 0;
    // No random generator is seeded here: whatever draws numbers owns its generator and seed, so a
    // movie generates the same bytes every time, and a later save does not depend on the generation.
    m_bJpegTablesWritten = false;
    std::fill(std::begin(m_aKindSizes), std::end(m_aKindSizes), 0u);
    for (auto& counts : m_aDigestCounts)
    {
        counts.clear();
    }
    std::fill(std::begin(m_aDigestModes), std::end(m_aDigestModes), 0u);
}

void CSwf::AdoptObject(CObject* pObject)
{
    m_aOwnedObjects.emplace_back(pObject);
}

void CSwf::SetVersion(int nVersion)
{
    m_nVersion = nVersion;
    CSwfBuffer& seg0 = m_aSegments[0];
    uint8_t* p = const_cast<uint8_t*>(seg0.GetDataOrNull());
    if (p != nullptr && seg0.GetLength() >= 8 && std::memcmp(p, "FWS", 3) == 0)
    {
        p[3] = uint8_t(nVersion);
    }
}

bool CSwf::NeedsGlobalMouseSupport() const
{
    return m_nVersion <= 4 && m_pDocument != nullptr && m_pDocument->WantsGlobalMouseSupport();
}

bool CSwf::NeedsGlobalMathSupport() const
{
    return m_nVersion <= 4 && m_pDocument != nullptr && m_pDocument->WantsGlobalMathSupport();
}

bool CSwf::IsTraceAllowed() const
{
    return m_nMode == 0 && (m_strOutputPath.isEmpty() || m_bTraceSetting);
}

// ---- Generation ----

namespace
{
int g_nGenerationPass = 0;
std::atomic<uint64_t> g_nLastGenerationKey{0};

// Gives a writer its generation key for the life of the guard.
class CGenerationKeyScope
{
public:
    explicit CGenerationKeyScope(uint64_t& nKey)
        : m_nKey(nKey)
        , m_nOuter(nKey)
    {
        m_nKey = ++g_nLastGenerationKey;
    }
    ~CGenerationKeyScope() { m_nKey = m_nOuter; }
    CGenerationKeyScope(const CGenerationKeyScope&) = delete;
    CGenerationKeyScope& operator=(const CGenerationKeyScope&) = delete;

private:
    uint64_t& m_nKey;
    const uint64_t m_nOuter;
};
} // namespace

int CSwf::GetGenerationPass()
{
    return g_nGenerationPass;
}

void CSwf::BumpGenerationPass()
{
    ++g_nGenerationPass;
}

bool CSwf::Generate()
{
    if (!m_bActive)
    {
        return false;
    }
    m_bActionOverflow = false;
    BumpGenerationPass();
    const CGenerationKeyScope keyScope(m_nGenerationKey);
    try
    {
        if (m_pDocument != nullptr)
        {
            m_nVersion = m_pDocument->GetSwfVersion();
            if (m_nMode == 0 && m_pDocument->IsRotateShrinkFixOn())
            {
                m_bPropertyFix = true;
            }
            m_pDocument->PrepareForSwf(m_nMode == 0);
            m_bPrepared = true;
        }
        WriteHeader();
        bool bOk = true;
        if (m_pDocument != nullptr)
        {
            bOk = m_pDocument->WriteMovieBody(*this, m_strOutputPath.isEmpty(), m_pFirstScene, m_pLastScene,
                                              m_nFirstFrame, m_nLastFrame);
            if (!bOk)
            {
                m_pDocument->BumpContainerRevision();
            }
        }
        MergeSegments();
        return bOk && !m_bActionOverflow;
    }
    catch (const CMemoryException&)
    {
        BzMessageBox(IDS_SWF_OUT_OF_MEMORY, MB_OK);
    }
    catch (const std::bad_alloc&)
    {
        BzMessageBox(IDS_SWF_OUT_OF_MEMORY, MB_OK);
    }
    catch (const std::exception&)
    {
        BzMessageBox(IDS_SWF_ERROR, MB_OK | MB_ICONERROR);
    }
    if (s_services.pfnCloseProgress != nullptr)
    {
        s_services.pfnCloseProgress();
    }
    return false;
}

void CSwf::MarkBodyStart()
{
    m_nBodyStart = m_pCur->GetLength();
}

void CSwf::MergeSegments()
{
    if (!m_bActive)
    {
        return;
    }
    FlushBits();
    if (m_nMode == 0)
    {
        CSwfBuffer& seg1 = m_aSegments[1];
        // Sections: the preload before the movie, then each preload and scene as the body writer marked
        // them in the main timeline.
        m_aSections.insert(m_aSections.begin(), seg1.GetLength() + m_aSegments[2].GetLength());
        m_aSections.insert(m_aSections.begin(), seg1.GetLength());
        seg1.Append(m_aSegments[2]);
        m_aFrameStartsInJoined.clear();
        for (uint32_t nStart : m_aFrameStartsInTimeline)
        {
            m_aFrameStartsInJoined.push_back(nStart + seg1.GetLength());
        }
        m_aFrameStartsInTimeline.clear();
        // Section boundaries marked in the timeline move with it.
        for (size_t i = 2; i < m_aSections.size(); ++i)
        {
            m_aSections[i] += seg1.GetLength();
        }
        seg1.Append(m_aSegments[kTimelineSegment]);
        m_nFramesAtMerge = m_nFrameCounter;

        CSwfBuffer& seg0 = m_aSegments[0];
        int64_t nTotal = int64_t(seg0.GetLength()) + seg1.GetLength();
        for (const auto& pFrame : m_aFrameBuffers)
        {
            nTotal += pFrame ? pFrame->GetLength() : 0;
        }
        seg0.EnsureCapacity(nTotal);

        // Each frame's own buffer goes in front of its frame.
        uint32_t nCopied = 0;   // bytes of segment 1 copied so far
        uint32_t nInserted = 0; // frame-buffer bytes placed in front of them
        const uint32_t nBase = seg0.GetLength();
        auto copySeg1Until = [&](uint32_t nEnd)
        {
            nEnd = std::min(nEnd, seg1.GetLength());
            if (nEnd > nCopied)
            {
                std::memcpy(seg0.m_pData + seg0.m_nLength, seg1.m_pData + nCopied, nEnd - nCopied);
                seg0.m_nLength += nEnd - nCopied;
                for (uint32_t& nBoundary : m_aSections)
                {
                    if (nBoundary > nCopied && nBoundary <= nEnd)
                    {
                        nBoundary += nInserted;
                    }
                }
                nCopied = nEnd;
            }
        };
        for (size_t s = 0; s < m_aFrameBuffers.size(); ++s)
        {
            if (!m_aFrameBuffers[s] || m_aFrameBuffers[s]->GetLength() == 0 ||
                s >= m_aFrameStartsInJoined.size())
            {
                continue;
            }
            const CSwfBuffer& frame = *m_aFrameBuffers[s];
            copySeg1Until(m_aFrameStartsInJoined[s]);
            std::memcpy(seg0.m_pData + seg0.m_nLength, frame.m_pData, frame.GetLength());
            seg0.m_nLength += frame.GetLength();
            nInserted += frame.GetLength();
        }
        copySeg1Until(seg1.GetLength());
        // Boundaries are offsets into the finished movie.
        for (uint32_t& nBoundary : m_aSections)
        {
            nBoundary += nBase;
        }
        m_aSections.insert(m_aSections.begin(), m_nBodyStart);
        m_aSections.push_back(seg0.GetLength());

        m_nCurrentSegment = 0;
        m_nCurrentFrameKey = 0;
        for (int i = 1; i < kSegmentCount; ++i)
        {
            m_aSegments[i].Free();
        }
        m_aFrameBuffers.clear();
        SelectCurrentBuffer();
    }
    CSwfBuffer& seg0 = m_aSegments[0];
    m_nTotalLength = m_nFileSize = seg0.GetLength();
    if (seg0.GetLength() >= 8)
    {
        uint8_t* p = seg0.m_pData + 4;
        p[0] = uint8_t(m_nTotalLength);
        p[1] = uint8_t(m_nTotalLength >> 8);
        p[2] = uint8_t(m_nTotalLength >> 16);
        p[3] = uint8_t(m_nTotalLength >> 24);
    }
}

void CSwf::ComputeFileSize()
{
    m_nFileSize = m_nTotalLength;
    m_compressedFile.clear();
    const CSwfBuffer& seg0 = m_aSegments[0];
    if (m_bCompress && m_nVersion >= 6 && m_nTotalLength > 8 && seg0.GetDataOrNull() != nullptr)
    {
        m_compressedFile = CompressMovieBody(seg0.GetDataOrNull(), seg0.GetLength(), m_pEarlyDeflate.get());
        m_nEarlyKept = m_pEarlyDeflate ? m_pEarlyDeflate->GetKeptPieces() : 0;
        m_pEarlyDeflate.reset();
        if (!m_compressedFile.isEmpty())
        {
            m_nFileSize = uint32_t(m_compressedFile.size());
        }
    }
    if (m_bExtraParts)
    {
        m_nFileSize += 4 + s_nExtraPartSize;
    }
}

QByteArray CSwf::CompressMovie(const uint8_t* pMovie, size_t nLength)
{
    return CompressMovieBody(pMovie, nLength, nullptr);
}

QByteArray CSwf::GetMovieBytes() const
{
    const CSwfBuffer& seg0 = m_aSegments[0];
    const uint8_t* p = seg0.GetDataOrNull();
    return p ? QByteArray(reinterpret_cast<const char*>(p), qsizetype(seg0.GetLength())) : QByteArray();
}

QByteArray CSwf::GetFileBytes(bool bCompress) const
{
    const CSwfBuffer& seg0 = m_aSegments[0];
    const uint8_t* p = seg0.GetDataOrNull();
    if (!bCompress || m_nVersion < 6 || p == nullptr || seg0.GetLength() < 8)
    {
        return GetMovieBytes();
    }
    if (StillCompressesTo(m_compressedFile, p, seg0.GetLength()))
    {
        return m_compressedFile;
    }
    return CompressMovie(p, seg0.GetLength());
}

bool CSwf::SaveToFile(const QString& strPath, bool bCompress) const
{
    const QByteArray bytes = GetFileBytes(bCompress);
    if (bytes.isEmpty())
    {
        return false;
    }
    return WriteWholeFile(strPath, bytes, nullptr);
}

// ---- Segments ----

void CSwf::SelectCurrentBuffer()
{
    m_pCur = GetSegmentBuffer(m_nCurrentSegment, m_nCurrentFrameKey);
}

CSwfBuffer* CSwf::GetSegmentBuffer(int nSegment, int nFrameKey)
{
    if (nSegment == kFrameSegment)
    {
        if (nFrameKey >= 0 && size_t(nFrameKey) < m_aFrameBuffers.size())
        {
            std::unique_ptr<CSwfBuffer>& pBuffer = m_aFrameBuffers[size_t(nFrameKey)];
            if (!pBuffer)
            {
                pBuffer = std::make_unique<CSwfBuffer>();
                pBuffer->SetFirstCapacity(CSwfBuffer::kSmallCapacity);
            }
            return pBuffer.get();
        }
        // A key outside the frames (a bad frame number) must not write out of bounds.
        return &m_scratchFrameBuffer;
    }
    if (nSegment < 0 || nSegment >= kSegmentCount)
    {
        nSegment = 0;
    }
    return &m_aSegments[nSegment];
}

void CSwf::SelectSegment(int nSegment, int nFrameKey)
{
    if (!m_bActive)
    {
        return;
    }
    FlushBits();
    if (nSegment == m_nCurrentSegment)
    {
        return;
    }
    m_nCurrentSegment = nSegment;
    if (nSegment == kFrameSegment)
    {
        m_nCurrentFrameKey = nFrameKey;
    }
    SelectCurrentBuffer();
    FlushBits();
}

int CSwf::SelectSegmentForKind(int nOutputKind, int nFrameKey)
{
    if (!m_bActive)
    {
        return 0;
    }
    switch (nOutputKind)
    {
    case 1:
        if (m_nCurrentSegment == 0 || m_nCurrentSegment == 1)
        {
            SelectSegment(0);
            return 0;
        }
        SelectSegment(kPreloadSegment);
        return m_nFramesAtMerge;
    case 2:
        SelectSegment(0);
        return 0;
    case 3:
        if (m_nCurrentFrameIndex != -1)
        {
            SelectSegment(kFrameSegment, m_nCurrentFrameIndex);
            return m_nCurrentFrameIndex;
        }
        if (m_nCurrentSegment == kStagedSpriteSegment)
        {
            SelectSegment(kStagedDefinitionSegment);
        }
        return 0;
    case 5:
        SelectSegment(kFrameSegment, nFrameKey);
        return nFrameKey;
    default:
        // Definitions met while a sprite is staged go in front of it.
        if (m_nCurrentSegment == kStagedSpriteSegment)
        {
            SelectSegment(kStagedDefinitionSegment);
        }
        return m_nFrameCounter;
    }
}

void CSwf::SetCurrentFrameKey(int nKey)
{
    FlushBits();
    m_nCurrentFrameKey = nKey;
    if (m_nCurrentSegment == kFrameSegment)
    {
        SelectCurrentBuffer();
    }
}

void CSwf::EnsureCapacity(int nSegment, int nFrameKey, int64_t n)
{
    GetSegmentBuffer(nSegment, nFrameKey)->EnsureCapacity(n);
}

void CSwf::CreateFrameBuffers(int nCount)
{
    m_aFrameBuffers.clear();
    m_aFrameBuffers.resize(size_t(std::max(nCount, 0)));
    SelectCurrentBuffer();
}

void CSwf::SaveSegment()
{
    m_explicitSave = {m_nCurrentSegment, m_nCurrentFrameKey};
}

void CSwf::RestoreSavedSegment()
{
    if (m_explicitSave.nSegment >= 0)
    {
        SelectSegment(m_explicitSave.nSegment, m_explicitSave.nFrameKey);
        SetCurrentFrameKey(m_explicitSave.nFrameKey);
    }
}

void CSwf::MarkFrameStart()
{
    if (m_bActive && m_nSpriteDepth == 0 && m_nMode == 0)
    {
        m_aFrameStartsInTimeline.push_back(m_aSegments[kTimelineSegment].GetLength());
        FeedEarlyDeflate();
    }
}

void CSwf::FeedEarlyDeflate()
{
    if (!m_pEarlyDeflate || m_nVersion < 6)
    {
        return;
    }
    // The merge lays out segment 0, the preload segments, then the timeline with frame buffer s
    // after frame start s. What lies in front of the newest frame start is expected to stay as it
    // is; anything written there later only costs the pieces it touches, which are made again.
    auto feed = [this](const CSwfBuffer& buffer, uint32_t nFrom, uint32_t nTo)
    {
        const uint8_t* p = buffer.GetDataOrNull();
        nTo = std::min(nTo, buffer.GetLength());
        if (p != nullptr && nTo > nFrom)
        {
            m_pEarlyDeflate->Append(p + nFrom, nTo - nFrom);
        }
    };
    const CSwfBuffer& timeline = m_aSegments[kTimelineSegment];
    for (; m_nEarlyFrames < m_aFrameStartsInTimeline.size(); ++m_nEarlyFrames)
    {
        const size_t j = m_nEarlyFrames;
        if (j == 0)
        {
            const CSwfBuffer& seg0 = m_aSegments[0];
            feed(seg0, 8, seg0.GetLength());
            feed(m_aSegments[1], 0, m_aSegments[1].GetLength());
            feed(m_aSegments[kPreloadSegment], 0, m_aSegments[kPreloadSegment].GetLength());
            feed(timeline, 0, m_aFrameStartsInTimeline[0]);
            continue;
        }
        if (j - 1 < m_aFrameBuffers.size() && m_aFrameBuffers[j - 1])
        {
            feed(*m_aFrameBuffers[j - 1], 0, m_aFrameBuffers[j - 1]->GetLength());
        }
        feed(timeline, m_aFrameStartsInTimeline[j - 1], m_aFrameStartsInTimeline[j]);
    }
}

void CSwf::MarkSection()
{
    if (m_bActive && m_nMode == 0)
    {
        m_aSections.push_back(m_aSegments[kTimelineSegment].GetLength());
    }
}

void CSwf::SetCurrentFrameToLastStart()
{
    m_nCurrentFrameIndex = int(m_aFrameStartsInTimeline.size()) - 1;
}

// ---- Position and patching ----

uint32_t CSwf::GetPosition(bool bInBytes) const
{
    if (!m_bActive)
    {
        return 0;
    }
    return bInBytes ? m_pCur->m_nLength : m_pCur->m_nLength * 8 + uint32_t(m_nPendingBits);
}

uint32_t CSwf::GetBytePosition()
{
    if (!m_bActive)
    {
        return 0;
    }
    FlushBits();
    return m_pCur->m_nLength;
}

void CSwf::SetPosition(uint32_t nOffset, int nPendingBits)
{
    if (!m_bActive)
    {
        return;
    }
    m_pCur->EnsureCapacity(nOffset);
    m_pCur->m_nLength = nOffset;
    m_nPendingBits = nPendingBits;
}

void CSwf::TruncateAt(uint32_t nOffset)
{
    if (!m_bActive)
    {
        return;
    }
    m_pCur->DiscardFrom(nOffset);
    m_pCur->m_nLength = std::min(nOffset, m_pCur->m_nCapacity);
    m_nPendingBits = 0;
}

void CSwf::SeekTo(uint32_t nOffset)
{
    if (!m_bActive)
    {
        return;
    }
    m_nSeekSaveOffset = m_pCur->m_nLength;
    m_nSeekSaveBits = m_nPendingBits;
    m_pCur->m_nLength = nOffset;
    m_nPendingBits = 0;
}

void CSwf::SeekBack()
{
    if (!m_bActive)
    {
        return;
    }
    m_pCur->m_nLength = m_nSeekSaveOffset;
    m_nPendingBits = m_nSeekSaveBits;
}

void CSwf::PatchU16At(uint32_t nOffset, uint32_t v)
{
    if (!m_bActive || uint64_t(nOffset) + 2 > m_pCur->m_nCapacity)
    {
        return;
    }
    m_pCur->m_pData[nOffset] = uint8_t(v);
    m_pCur->m_pData[nOffset + 1] = uint8_t(v >> 8);
}

// ---- Tags ----

void CSwf::WriteHeader()
{
    if (!m_bActive)
    {
        return;
    }
    m_pCur->EnsureCapacity(8);
    uint8_t* p = m_pCur->GetData();
    std::memcpy(p, "FWS", 3);
    p[3] = uint8_t(m_nVersion);
    std::memset(p + 4, 0, 4);
    m_pCur->m_nLength = 8;
    m_nPendingBits = 0;
}

uint32_t CSwf::BeginTag(uint32_t nCode)
{
    if (!m_bActive)
    {
        return 0;
    }
    FlushBits();
    m_nTagStart = int32_t(m_pCur->m_nLength);
    WriteU16(nCode << 6);
    return uint32_t(m_nTagStart);
}

uint32_t CSwf::EndTag(bool bForceLong)
{
    if (!m_bActive || m_nTagStart < 0 || uint32_t(m_nTagStart) + 2 > m_pCur->m_nLength)
    {
        return 0;
    }
    FlushBits();
    CSwfBuffer& buf = *m_pCur;
    const uint32_t nStart = uint32_t(m_nTagStart);
    const uint32_t nBody = buf.m_nLength - nStart - 2;
    uint8_t* pHeader = buf.m_pData + nStart;
    if (nBody < 63 && !bForceLong)
    {
        pHeader[0] = uint8_t((pHeader[0] & 0xC0) | nBody);
        return nBody + 2;
    }
    buf.Reserve(4);
    pHeader = buf.m_pData + nStart;
    pHeader[0] |= 0x3F;
    std::memmove(pHeader + 6, pHeader + 2, nBody);
    pHeader[2] = uint8_t(nBody);
    pHeader[3] = uint8_t(nBody >> 8);
    pHeader[4] = uint8_t(nBody >> 16);
    pHeader[5] = uint8_t(nBody >> 24);
    buf.m_nLength += 4;
    return nBody + 6;
}

void CSwf::WriteEndTag()
{
    BeginTag(TAG_END);
    EndTag(false);
}

uint32_t CSwf::GetTagCodeAt(int nSegment, int nFrameKey, uint32_t nOffset)
{
    const CSwfBuffer* pBuf = GetSegmentBuffer(nSegment, nFrameKey);
    const uint8_t* p = pBuf->GetDataOrNull();
    if (p == nullptr || uint64_t(nOffset) + 2 > pBuf->GetCapacity())
    {
        return 0;
    }
    return uint32_t(p[nOffset] | (p[nOffset + 1] << 8)) >> 6;
}

uint32_t CSwf::GetTagCharacterIdAt(int nSegment, int nFrameKey, uint32_t nOffset)
{
    const CSwfBuffer* pBuf = GetSegmentBuffer(nSegment, nFrameKey);
    const uint8_t* p = pBuf->GetDataOrNull();
    if (p == nullptr || uint64_t(nOffset) + 2 > pBuf->GetCapacity())
    {
        return 0;
    }
    const bool bLong = (p[nOffset] & 0x3F) == 0x3F;
    const uint64_t nIdAt = uint64_t(nOffset) + (bLong ? 6 : 2);
    if (nIdAt + 2 > pBuf->GetCapacity())
    {
        return 0;
    }
    return uint32_t(p[nIdAt] | (p[nIdAt + 1] << 8));
}
