#include "media/MediaStreamObj.h"

#include <algorithm>
#include <limits>

#include "foundation/Archive.h"
#include "foundation/ArchiveRead.h"
#include "foundation/Easing.h"
#include "foundation/Exceptions.h"
#include "foundation/LoadFailObjs.h"
#include "foundation/Numeric.h"
#include "foundation/StringTable.h"
#include "media/MediaContentObj.h"
#include "media/MediaObj.h"
#include "media/SoundStreamWriter.h"
#include "media/StringIds.h"
#include "media/cache/MediaCache.h"
#include "model/EffectObj.h"
#include "model/LibrarySound.h"
#include "model/MediaCore.h"
#include "model/MovieDocument.h"
#include "model/MovieSettings.h"
#include "model/symbol/SymbolServices.h"
#include "swf/writer/Swf.h"

IMPLEMENT_SERIAL(CMediaStreamObj, CSymbolObj, VERSIONABLE_SCHEMA | CMediaStreamObj::kSchema)
IMPLEMENT_SERIAL(CAudioObj, CMediaStreamObj, VERSIONABLE_SCHEMA | CAudioObj::kSchema)

CMediaStreamObj::CMediaStreamObj() = default;

CMediaStreamObj::CMediaStreamObj(CBrivoObj* pParent)
    : CSymbolObj(pParent)
{
}

CMediaStreamObj::~CMediaStreamObj() = default;

// ---- Media ----

CMediaCore* CMediaStreamObj::FindLibraryMedia(CMovieDocument* pDocument, const QString& strName) const
{
    if (!pDocument || strName.isEmpty())
    {
        return nullptr;
    }
    // A library item with media (a media item or an audio or video symbol) answers it.
    return LibraryItemMedia(pDocument->FindLibraryItem(strName, nullptr)).Get();
}

namespace
{
// A chain of library links longer than this is treated as a cycle.
constexpr size_t kMaxLinkDepth = 64;

// The streams whose library link is being followed on this thread, innermost last. A link that leads
// back to one of them (a stream naming itself, or streams naming each other) is a cycle: it is not
// followed again, and the streams on the cycle keep the media they hold. t_nCycleFrom is the place in
// the chain where the first cycle found begins.
thread_local std::vector<const CMediaStreamObj*> t_aResolving;
thread_local size_t t_nCycleFrom = SIZE_MAX;

class CResolvingScope
{
public:
    explicit CResolvingScope(const CMediaStreamObj* pStream)
        : m_nIndex(t_aResolving.size())
    {
        if (m_nIndex == 0)
        {
            t_nCycleFrom = SIZE_MAX;
        }
        t_aResolving.push_back(pStream);
    }
    ~CResolvingScope() { t_aResolving.pop_back(); }
    CResolvingScope(const CResolvingScope&) = delete;
    CResolvingScope& operator=(const CResolvingScope&) = delete;
    // The stream of this scope lies on a cycle found while its link was followed.
    bool IsOnCycle() const { return t_nCycleFrom <= m_nIndex; }

private:
    size_t m_nIndex;
};
} // namespace

MediaHandle CMediaStreamObj::ResolveMediaHandle(bool bOwnOnly) const
{
    CMovieDocument* pDocument = GetDocObj();
    if (bOwnOnly || m_strMediaName.isEmpty() || !pDocument)
    {
        return m_hMedia;
    }
    const auto itSeen = std::find(t_aResolving.begin(), t_aResolving.end(), this);
    if (itSeen != t_aResolving.end() || t_aResolving.size() >= kMaxLinkDepth)
    {
        // A chain too long to be anything but a cycle counts as one from its start.
        const size_t nFrom = itSeen != t_aResolving.end() ? size_t(itSeen - t_aResolving.begin()) : 0;
        t_nCycleFrom = std::min(t_nCycleFrom, nFrom);
        return m_hMedia;
    }
    CBrivoObj* pItem = pDocument->FindLibraryItem(m_strMediaName, nullptr);
    if (!DynamicDowncast<CSymbolObj>(pItem) && !DynamicDowncast<CMediaContentObj>(pItem))
    {
        m_strMediaName.clear();
        return m_hMedia;
    }
    MediaHandle hItem;
    bool bOnCycle = false;
    {
        const CResolvingScope scope(this);
        hItem = LibraryItemMedia(pItem);
        bOnCycle = scope.IsOnCycle();
    }
    if (!hItem.Get())
    {
        return m_hMedia;
    }
    if (bOnCycle)
    {
        // Nothing is dropped on a cycle: the stream's own media, else what the chain gave.
        return m_hMedia.Get() ? m_hMedia : hItem;
    }
    m_hMedia.Reset();
    return hItem;
}

bool CMediaStreamObj::LinkLeadsBack(CMovieDocument* pDocument, const QString& strName) const
{
    std::vector<const CMediaStreamObj*> aSeen;
    QString strNext = strName;
    while (!strNext.isEmpty() && aSeen.size() < kMaxLinkDepth)
    {
        const auto* pStream = DynamicDowncast<CMediaStreamObj>(pDocument->FindLibraryItem(strNext, nullptr));
        if (pStream == this)
        {
            return true;
        }
        // The end of the chain, or a cycle among other streams.
        if (!pStream || std::find(aSeen.begin(), aSeen.end(), pStream) != aSeen.end())
        {
            return false;
        }
        aSeen.push_back(pStream);
        strNext = pStream->m_strMediaName;
    }
    return !strNext.isEmpty();
}

void CMediaStreamObj::SetMediaName(const QString& strName)
{
    if (strName == m_strMediaName)
    {
        return;
    }
    CMovieDocument* pDocument = GetDocObj();
    if (!strName.isEmpty())
    {
        if (pDocument && (LinkLeadsBack(pDocument, strName) || !FindLibraryMedia(pDocument, strName)))
        {
            return;
        }
        m_strMediaName = strName;
        OnMediaHook();
        return;
    }
    const MediaHandle hUsed = ResolveMediaHandle(false);
    m_strMediaName.clear();
    CopyMediaSettings(pDocument, hUsed.Get());
    OnMediaHook();
}

void CMediaStreamObj::AttachMediaCore(CMediaCore* pCore)
{
    m_hMedia.Attach(pCore);
    if (pCore)
    {
        pCore->m_pOwnerObj = nullptr;
    }
}

void CMediaStreamObj::EnsureMediaCore(CMovieDocument* pDocument)
{
    SetMediaName(QString());
    if (CMediaCore* pCore = ResolveMediaHandle(false).Get())
    {
        if (pDocument)
        {
            pCore->m_pOwnerObj = nullptr;
        }
        return;
    }
    AttachMediaCore(new CMediaCore);
}

void CMediaStreamObj::CopyMediaSettings(CMovieDocument* pDocument, const CMediaCore* pFrom)
{
    if (!pFrom)
    {
        return;
    }
    // Kept alive while the own character replaces the one it came from.
    const MediaHandle hFrom(const_cast<CMediaCore*>(pFrom));
    EnsureMediaCore(pDocument);
    CMediaCore* pOwn = m_hMedia.Get();
    if (pOwn && pOwn != pFrom)
    {
        pOwn->CopyFrom(pFrom);
        pOwn->SetCharacterId(pFrom->GetCharacterId());
    }
}

bool CMediaStreamObj::ReleaseMediaIfUsed(const MediaHandle& h)
{
    if (ResolveMediaHandle(false).GetIndex() != h.GetIndex() || !h.Get())
    {
        return false;
    }
    SetMediaName(QString());
    ResolveMediaHandle(false);
    return true;
}

bool CMediaStreamObj::UsesMedia(const MediaHandle& h) const
{
    return h.Get() && ResolveMediaHandle(false).GetIndex() == h.GetIndex();
}

void CMediaStreamObj::DropMedia(const MediaHandle& h, bool bDeleteUsers)
{
    if (!bDeleteUsers)
    {
        ReleaseMediaIfUsed(h);
    }
}

void CMediaStreamObj::CollectMediaUsers(MediaCache& cache)
{
    cache.RebindOwner(this);
    if (CMediaCore* pCore = GetMediaCore())
    {
        cache.RebindMediaCore(pCore);
    }
    CSymbolObj::CollectMediaUsers(cache);
}

void CMediaStreamObj::CollectMediaUsers2(MediaCache& cache)
{
    const UObjectId none(true);
    cache.MarkValid(GetObjectId(), none, 1);
    if (const CMediaCore* pCore = GetMediaCore())
    {
        cache.MarkValid(GetObjectId(), pCore->m_id, 1);
        cache.MarkValid(none, pCore->m_id, 1);
    }
    CSymbolObj::CollectMediaUsers2(cache);
}

CBrivoObj* CMediaStreamObj::RenameLibraryReferences(const QString& strOld, const QString& strNew)
{
    if (!m_strMediaName.isEmpty() && m_strMediaName == strOld)
    {
        m_strMediaName = strNew;
    }
    return CSymbolObj::RenameLibraryReferences(strOld, strNew);
}

void CMediaStreamObj::DeleteContents()
{
    CSymbolObj::DeleteContents();
    if (CMediaCore* pOwn = m_hMedia.Get())
    {
        pOwn->m_pOwnerObj = nullptr;
    }
    m_hMedia.Reset();
}

// ---- Timing and levels ----

bool CMediaStreamObj::HasSound() const
{
    const CMediaCore* pCore = GetMediaCore();
    return pCore && pCore->HasAudio();
}

int CMediaStreamObj::GetAudioFrames(double dFrameRate) const
{
    const CMediaCore* pCore = GetMediaCore();
    if (!pCore || !pCore->HasAudio() || dFrameRate <= 0)
    {
        return 0;
    }
    return std::max(0, CeilToInt(pCore->GetAudioDuration() * dFrameRate));
}

int CMediaStreamObj::GetVideoFrames(double dFrameRate) const
{
    const CMediaCore* pCore = GetMediaCore();
    if (!pCore || !pCore->HasVideo() || dFrameRate <= 0 || !pCore->GetMediaObj())
    {
        return 0;
    }
    return std::max(0, CeilToInt(pCore->GetMediaObj()->m_dVideoDuration * dFrameRate));
}

double CMediaStreamObj::GetMovieFrameRate() const
{
    const CMovieDocument* pDocument = GetDocObj();
    return pDocument ? pDocument->GetSettings().m_dFrameRate : 12.0;
}

int CMediaStreamObj::GetFrameSpan(int* pnStart, bool bMedia, bool bIgnoreTargetable)
{
    int s = 0;
    const int e = CSymbolObj::GetFrameSpan(&s, bMedia, bIgnoreTargetable);
    if (pnStart)
    {
        *pnStart = s;
    }
    // The object's first stream is its picture (video objects only), the second its sound. A sound
    // plays to its end unless its last effect moves it; a picture shows to its end only when no
    // effect, or one that leaves it hidden, ends its run.
    const double dRate = GetMovieFrameRate();
    const int nPicture = GetVideoFrames(dRate);
    const int nSound = GetAudioFrames(dRate);
    if (nSound <= 0 && nPicture <= 0)
    {
        return e;
    }
    const CEffectObj* pLast = GetEffectList().GetTailItem();
    bool bExtend = false;
    if (bMedia || nSound <= 0)
    {
        bExtend = !pLast || !pLast->LeavesVisible();
    }
    else if (nPicture <= 0)
    {
        bExtend = !pLast || !pLast->HasMovement();
    }
    else
    {
        bExtend = !(pLast && pLast->LeavesVisible() && pLast->HasMovement());
    }
    if (!bExtend)
    {
        return e;
    }
    if (!bIgnoreTargetable && GetTargetable())
    {
        return std::max(e, s + 1);
    }
    const int n = bMedia ? nPicture : (pLast && pLast->LeavesVisible() ? nSound : std::max(nSound, nPicture));
    return std::max(e, s + n);
}

int CMediaStreamObj::GetPlayStartFrame() const
{
    const CEffectList& effects = GetEffectList();
    const POSITION pos = effects.GetChildren().GetHeadPosition();
    return pos ? std::max(0, effects.GetItemAt(pos)->GetStartFrame()) : 0;
}

void CMediaStreamObj::GetVolumeAt(int nFrame, double adStart[2], double adEnd[2]) const
{
    GetVolumeOfEffectsAt(GetEffectList(), nFrame, adStart, adEnd);
}

namespace
{
// Progress of an effect's audio levels at a point of its frames (0 its first frame's beginning,
// count the last frame's end), along its audio easing.
double AudioProgress(const CEffectObj& effect, int nPoint)
{
    const SEffectEasing& easing = effect.GetEasing();
    constexpr int kAudio = SEffectEasing::CHANNEL_AUDIO;
    return ComputeEasedProgress(nPoint, effect.GetFrameCount() + 1, true, easing.m_aAmount[kAudio],
                                easing.m_abEaseIn[kAudio], easing.m_abEaseOut[kAudio]);
}
} // namespace

void CMediaStreamObj::GetVolumeOfEffectsAt(const CEffectList& effects, int nFrame, double adStart[2],
                                           double adEnd[2])
{
    double aLevels[2] = {1.0, 1.0};
    for (POSITION pos = effects.GetChildren().GetHeadPosition(); pos;)
    {
        const CEffectObj* e = effects.GetNextItem(pos);
        if (e->GetStartFrame() > nFrame)
        {
            break;
        }
        double aFrom[2], aTo[2];
        e->ResolveAudioLevels(aLevels, aFrom, aTo);
        if (nFrame > e->GetLastFrame())
        {
            std::copy(aTo, aTo + 2, aLevels);
            continue;
        }
        const int nPoint = nFrame - e->GetStartFrame();
        const double dBegin = AudioProgress(*e, nPoint), dEnd = AudioProgress(*e, nPoint + 1);
        for (int c = 0; c < 2; ++c)
        {
            adStart[c] = aFrom[c] + (aTo[c] - aFrom[c]) * dBegin;
            adEnd[c] = aFrom[c] + (aTo[c] - aFrom[c]) * dEnd;
        }
        return;
    }
    std::copy(aLevels, aLevels + 2, adStart);
    std::copy(aLevels, aLevels + 2, adEnd);
}

// ---- Movie output ----

bool CMediaStreamObj::PlaceClipAtStart(CSwf* pSwf, int nFrame, const CMatrix3& m, const CColorTransform& c,
                                       int nMediaOffset)
{
    if (nFrame != GetPlayStartFrame())
    {
        return true;
    }
    WriteDefinition(pSwf, 0, nFrame);
    if (!HasCharacter())
    {
        return true;
    }
    return CSymbolObj::WriteExportFrame(pSwf, -1, m, c, nMediaOffset);
}

void CMediaStreamObj::WriteStreamClip(CSwf* pSwf, int nFrames, const std::function<void(int)>& writeFrame)
{
    const CMovieDocument* pDocument = GetDocObj();
    const double dRate = GetMovieFrameRate();
    const uint16_t nId = BeginSpriteDefinition(pSwf, nFrames);
    CSoundStreamWriter sound;
    sound.InitForStream(*this, pDocument ? &pDocument->GetSettings() : nullptr, dRate);
    sound.WriteHead(pSwf);
    for (int f = 0; f < std::max(1, nFrames); ++f)
    {
        sound.WriteFrame(pSwf, f, nullptr, nullptr, nullptr, true);
        writeFrame(f);
        if (f + 1 >= nFrames)
        {
            pSwf->BeginDeferredSegment();
            pSwf->EmitStop();
            pSwf->RestoreSegment();
            pSwf->FlushDeferredCode();
        }
        else
        {
            pSwf->ShowFrame();
        }
    }
    const uint16_t nUsed = EndSpriteDefinition(pSwf, nId, true);
    SetCharacterId(nUsed);
    pSwf->SetSpriteName(nUsed, GetPathName());
    if (pSwf->GetVersion() > 4 && GetLinkageExport() && !GetLinkageExportName().isEmpty())
    {
        pSwf->WriteExportAssets(nUsed, GetLinkageExportName(), GetLinkageClassName());
    }
}

// ---- Record ----

void CMediaStreamObj::Serialize(CArchive& ar)
{
    CSymbolObj::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    if (ar.IsStoring())
    {
        ar << uint8_t(kSchema) << int32_t(0);
        // A stream that follows a library item stores a full copy of the item's character, so that
        // the record plays without the library. The copy carries the item's stamp: a stamp of its
        // own would be a new one with every save, and the same movie would save differently each time.
        MediaHandle hStored = m_hMedia;
        if (!m_strMediaName.isEmpty())
        {
            if (const CMediaCore* pItem = FindLibraryMedia(GetDocObj(), m_strMediaName))
            {
                auto* pCopy = new CMediaCore;
                hStored.Attach(pCopy);
                pCopy->CopyFrom(pItem);
                pCopy->SetCharacterId(pItem->GetCharacterId());
                pCopy->m_id.CopyFrom(pItem->m_id);
            }
        }
        ar.WriteObject(hStored.Get());
        ar << m_strMediaName;
        return;
    }
    uint8_t nStored = 0;
    ar >> nStored;
    const unsigned v = CheckSchemaVersion(ar, nStored, kSchema);
    m_hMedia.Reset();
    m_strMediaName.clear();
    if (v >= 6)
    {
        ReadValue<int32_t>(ar);
        AttachMediaCore(ar.ReadObjectOf<CMediaCore>());
        ar >> m_strMediaName;
    }
    else
    {
        LoadOldRecord(ar, v);
    }
    AfterLoadLink(GetDocObjFromArchive(ar));
}

void CMediaStreamObj::LoadOldRecord(CArchive& ar, unsigned v)
{
    if (v < 2)
    {
        // The media was named after a library item; such items hold no media character here.
        SetNameRaw(ar.ReadString());
    }
    if (v >= 1)
    {
        ReadValue<int32_t>(ar);
    }
    if (v >= 2)
    {
        CObject* pObject = ar.ReadObject(nullptr);
        if (auto* pCore = DynamicDowncast<CMediaCore>(pObject))
        {
            AttachMediaCore(pCore);
        }
        else
        {
            if (auto* pSymbol = DynamicDowncast<CSymbolObj>(pObject))
            {
                m_hMedia = pSymbol->GetMediaHandle();
            }
            delete pObject;
        }
    }
    CMediaCore* pCore = m_hMedia.Get();
    if (!pCore)
    {
        return;
    }
    pCore->m_pOwnerObj = nullptr;
    if (v >= 3)
    {
        // The character's settings followed the stream then.
        uint8_t a[10] = {};
        for (uint8_t& b : a)
        {
            ar >> b;
        }
        pCore->m_nStreams = a[0];
        pCore->m_nVideoCodec = a[1];
        pCore->m_nQuality = a[4];
        pCore->m_nEncoderLevel = a[6];
        pCore->m_bDeepMotion = a[7] != 0;
        pCore->m_nBlockWidth = a[8];
        pCore->m_nBlockHeight = a[9];
    }
    if (v >= 4)
    {
        // Counted in frames at 30 frames per second.
        pCore->m_dKeyframeInterval = ReadValue<int16_t>(ar) / 30.0;
    }
    if (v >= 5)
    {
        pCore->m_crBackground = ReadValue<uint32_t>(ar);
    }
}

void CMediaStreamObj::AfterLoadLink(CMovieDocument* pDocument)
{
    if (!m_hMedia.Get() || m_strMediaName.isEmpty() || !pDocument)
    {
        return;
    }
    // The stream follows the library item again once the item has media of its own. Pasted media that
    // differs from the item of its name is asked about: it may become an item under a new name, or
    // follow another item.
    if (const CMediaCore* pItem = FindLibraryMedia(pDocument, m_strMediaName))
    {
        if (pDocument->IsCopyingObjects() && !pItem->IsEqual(m_hMedia.Get()))
        {
            QString strName = m_strMediaName;
            const int nAnswer = SymbolDocumentCommands().AskMediaPasteConflict(pDocument, strName);
            if (nAnswer == 2)
            {
                const QString strItem =
                    SymbolDocumentCommands().AddMediaToLibrary(pDocument, m_hMedia, strName);
                if (!strItem.isEmpty())
                {
                    m_strMediaName = strItem;
                }
            }
            else if (nAnswer == 3 && !strName.isEmpty())
            {
                m_strMediaName = strName;
            }
        }
        m_hMedia.Reset();
        return;
    }
    // A stream copied or pasted into a movie whose library lacks its item brings the item along, so
    // that it stays linked there.
    if (pDocument->IsCopyingObjects())
    {
        const QString strItem =
            SymbolDocumentCommands().AddMediaToLibrary(pDocument, m_hMedia, m_strMediaName);
        if (!strItem.isEmpty())
        {
            m_strMediaName = strItem;
            m_hMedia.Reset();
        }
    }
}

// ---- Audio object ----

CAudioObj::CAudioObj() = default;

CAudioObj::CAudioObj(CBrivoObj* pParent)
    : CMediaStreamObj(pParent)
{
}

void CAudioObj::Serialize(CArchive& ar)
{
    CMediaStreamObj::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    ExchangeSchemaByte(ar, kSchema);
}

QString CAudioObj::GetDisplayName() const
{
    return GetName().isEmpty() ? LoadResString(IDS_SOUNDTRACK_NAME) : GetName();
}

void CAudioObj::ConvertSoundPlayEffects()
{
    CEffectList& effects = GetEffectList();
    const POSITION pos = effects.GetChildren().GetHeadPosition();
    CEffectObj* pPlay = effects.GetItemAt(pos);
    if (!pPlay || !pPlay->PlaysSound())
    {
        return;
    }
    const double dRate = GetMovieFrameRate();
    auto* pMove = new CEffectTransform(&effects);
    pMove->SetStartFrame(pPlay->GetStartFrame());
    pMove->SetFrameCount(std::max(GetAudioFrames(dRate), GetVideoFrames(dRate)));
    effects.RemoveChildAt(pos);
    effects.AddChildTail(pMove);
    CBrivoObj::DeleteObject(pPlay);
}

bool CAudioObj::IsMixedIntoSoundtrack() const
{
    return !NeedsInstance(0);
}

bool CAudioObj::WriteExportFrame(CSwf* pSwf, int nFrame, const CMatrix3& m, const CColorTransform& c,
                                 int nMediaOffset)
{
    if (IsMixedIntoSoundtrack())
    {
        return true; // the timeline's soundtrack carries the sound
    }
    return PlaceClipAtStart(pSwf, nFrame, m, c, nMediaOffset);
}

bool CAudioObj::WriteDefinition(CSwf* pSwf, int, int)
{
    if (!pSwf)
    {
        return false;
    }
    if (!HasCharacter() && !IsMixedIntoSoundtrack())
    {
        WriteStreamClip(pSwf, GetAudioFrames(GetMovieFrameRate()), [](int) {});
    }
    return true;
}

void CAudioObj::GetExportFrameRanges(std::vector<std::pair<int, int>>& aRanges)
{
    aRanges.clear();
    const int nStart = GetPlayStartFrame();
    aRanges.emplace_back(nStart, nStart);
}
