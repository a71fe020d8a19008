#include "media/cache/MediaCache.h"

#include <algorithm>

#include "foundation/Archive.h"
#include "foundation/ArchiveRead.h"
#include "foundation/Exceptions.h"
#include "model/BrivoObj.h"
#include "model/MediaCore.h"

namespace
{
// Serial numbers of entries: unique within one run of the program.
int TakeEntrySerial()
{
    static int s_nNext = 0;
    return ++s_nNext;
}

UObjectId OwnerIdOf(const CBrivoObj* pOwner)
{
    return pOwner ? pOwner->GetObjectId() : UObjectId(true);
}

UObjectId MediaIdOf(const CMediaCore* pMedia)
{
    return pMedia ? pMedia->m_id : UObjectId(true);
}
} // namespace

// ---- Entries ----

MediaCacheObj::MediaCacheObj(CBrivoObj* pOwner, CMediaCore* pMedia)
    : m_pOwner(pOwner)
    , m_ownerId(OwnerIdOf(pOwner))
    , m_pMedia(pMedia)
    , m_mediaId(MediaIdOf(pMedia))
    , m_nSerial(TakeEntrySerial())
{
}

MediaCacheObjAudio::MediaCacheObjAudio(CBrivoObj* pOwner)
    : MediaCacheObj(pOwner, nullptr)
{
}

void MediaCacheObjAudio::SetFrameCount(int n)
{
    m_aFrames.assign(static_cast<size_t>(std::max(n, 0)), MediaCacheObjAudioFrame());
}

MediaCacheObjAudioFrame* MediaCacheObjAudio::GetFrame(int i)
{
    return i >= 0 && i < GetFrameCount() ? &m_aFrames[static_cast<size_t>(i)] : nullptr;
}

MediaCacheObjVideo::MediaCacheObjVideo(CBrivoObj* pOwner, CMediaCore* pMedia)
    : MediaCacheObj(pOwner, pMedia)
{
}

void MediaCacheObjVideo::SetFrameCount(int n)
{
    m_aFrames.assign(static_cast<size_t>(std::max(n, 0)), MediaCacheObjVideoFrame());
}

const MediaCacheObjVideoFrame* MediaCacheObjVideo::GetFrame(int i) const
{
    return i >= 0 && i < GetFrameCount() ? &m_aFrames[static_cast<size_t>(i)] : nullptr;
}

void MediaCacheObjVideo::SetVideoFrame(int i, const SharedByteArray& data, double dTime, int32_t nValue1,
                                       int32_t nValue2, uint8_t byValue1, uint8_t byValue2)
{
    if (i < 0 || i >= GetFrameCount())
    {
        return;
    }
    MediaCacheObjVideoFrame& f = m_aFrames[static_cast<size_t>(i)];
    f.dTime = dTime;
    f.data = data;
    f.nValue1 = nValue1;
    f.nValue2 = nValue2;
    f.byValue1 = byValue1;
    f.byValue2 = byValue2;
    f.bEmpty = false;
}

int64_t MediaCacheObjVideo::GetVideoBytes() const
{
    int64_t n = 0;
    for (const MediaCacheObjVideoFrame& f : m_aFrames)
    {
        n += static_cast<int64_t>(f.data.GetSize());
    }
    return n;
}

void MediaCacheObjMap::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << nSerial;
    }
    else
    {
        nSerial = ReadValue<int32_t>(ar);
    }
    ownerId.Serialize(ar);
    mediaId.Serialize(ar);
    if (ar.IsStoring())
    {
        ar << nKind;
    }
    else
    {
        nKind = ReadValue<int32_t>(ar);
    }
}

// ---- The cache ----

MediaCache::MediaCache() = default;
MediaCache::~MediaCache() = default;

MediaCacheObj* MediaCache::FindEntry(int nKind, const CMediaCore* pMedia) const
{
    for (const auto& p : m_aEntries)
    {
        if (p->GetKind() == nKind && p->GetMediaCore() == pMedia)
        {
            return p.get();
        }
    }
    return nullptr;
}

MediaCacheObj* MediaCache::FindEntry(int nKind, const CBrivoObj* pOwner, const CMediaCore* pMedia) const
{
    // The stamps must still be the ones the entry was made for: an owner or character changed since
    // (its revision bumped), or a new object where a deleted one was, finds nothing.
    for (const auto& p : m_aEntries)
    {
        if (p->GetKind() == nKind && p->GetOwner() == pOwner && p->GetMediaCore() == pMedia &&
            p->GetOwnerId().IsEqual(OwnerIdOf(pOwner)) && p->GetMediaId().IsEqual(MediaIdOf(pMedia)))
        {
            return p.get();
        }
    }
    return nullptr;
}

MediaCacheObj* MediaCache::FindBySerial(int nSerial) const
{
    for (const auto& p : m_aEntries)
    {
        if (p->GetSerial() == nSerial)
        {
            return p.get();
        }
    }
    return nullptr;
}

bool MediaCache::HasSoundEntries() const
{
    return std::any_of(m_aEntries.begin(), m_aEntries.end(),
                       [](const auto& p) { return p->GetKind() == MediaCacheObj::KIND_SOUND; });
}

bool MediaCache::HasVideoEntries() const
{
    return std::any_of(m_aEntries.begin(), m_aEntries.end(),
                       [](const auto& p) { return p->GetKind() == MediaCacheObj::KIND_VIDEO; });
}

MediaCacheObjVideo* MediaCache::AddVideoEntry(CBrivoObj* pOwner, CMediaCore* pMedia)
{
    RemoveEntry(MediaCacheObj::KIND_VIDEO, pOwner, pMedia);
    auto* p = new MediaCacheObjVideo(pOwner, pMedia);
    m_aEntries.emplace_back(p);
    return p;
}

MediaCacheObjAudio* MediaCache::AddSoundEntry(CBrivoObj* pOwner)
{
    RemoveOwnerEntries(MediaCacheObj::KIND_SOUND, pOwner);
    auto* p = new MediaCacheObjAudio(pOwner);
    m_aEntries.emplace_back(p);
    return p;
}

MediaCacheObjVideo* MediaCache::CopyVideoEntry(int nKind, const CMediaCore* pMedia, CBrivoObj* pNewOwner,
                                               CMediaCore* pNewMedia)
{
    const auto* pSource = dynamic_cast<const MediaCacheObjVideo*>(FindEntry(nKind, pMedia));
    if (!pSource)
    {
        return nullptr;
    }
    // The frames are copied before the new entry may replace the source (the same pair).
    MediaCacheObjVideo frames(nullptr, nullptr);
    frames.CopyFramesFrom(*pSource);
    MediaCacheObjVideo* pCopy = AddVideoEntry(pNewOwner, pNewMedia);
    pCopy->CopyFramesFrom(frames);
    return pCopy;
}

template <typename Pred>
void MediaCache::RemoveIf(Pred pred, bool bFirstOnly)
{
    for (auto it = m_aEntries.begin(); it != m_aEntries.end();)
    {
        if (!pred(**it))
        {
            ++it;
            continue;
        }
        it = m_aEntries.erase(it);
        if (bFirstOnly)
        {
            return;
        }
    }
}

void MediaCache::RemoveEntry(int nKind, const CBrivoObj* pOwner, const CMediaCore* pMedia)
{
    RemoveIf([&](const MediaCacheObj& e)
             { return e.GetKind() == nKind && e.GetOwner() == pOwner && e.GetMediaCore() == pMedia; },
             true);
}

void MediaCache::RemoveEntries(int nKind, const CMediaCore* pMedia)
{
    RemoveIf([&](const MediaCacheObj& e) { return e.GetKind() == nKind && e.GetMediaCore() == pMedia; },
             false);
}

void MediaCache::RemoveOwnerEntries(int nKind, const CBrivoObj* pOwner)
{
    RemoveIf([&](const MediaCacheObj& e) { return e.GetKind() == nKind && e.GetOwner() == pOwner; }, false);
}

void MediaCache::RemoveSoundEntries()
{
    RemoveIf([](const MediaCacheObj& e) { return e.GetKind() == MediaCacheObj::KIND_SOUND; }, false);
}

void MediaCache::Clear()
{
    m_aEntries.clear();
    m_aIndex.clear();
}

void MediaCache::RebindOwner(CBrivoObj* pOwner)
{
    if (!pOwner)
    {
        return;
    }
    for (const auto& p : m_aEntries)
    {
        if (p->GetOwnerId().IsEqual(pOwner->GetObjectId()))
        {
            p->RebindOwner(pOwner);
        }
    }
}

void MediaCache::RebindMediaCore(CMediaCore* pMedia)
{
    if (!pMedia)
    {
        return;
    }
    for (const auto& p : m_aEntries)
    {
        if (p->GetMediaId().IsEqual(pMedia->m_id))
        {
            p->RebindMediaCore(pMedia);
        }
    }
}

void MediaCache::MarkValid(const UObjectId& ownerId, const UObjectId& mediaId, int nMark)
{
    for (const auto& p : m_aEntries)
    {
        if (p->GetOwnerId().IsEqual(ownerId) && p->GetMediaId().IsEqual(mediaId))
        {
            p->SetMark(nMark);
        }
    }
}

void MediaCache::Sweep()
{
    RemoveIf([](const MediaCacheObj& e) { return e.GetMark() == 0; }, false);
    for (const auto& p : m_aEntries)
    {
        p->SetMark(0);
    }
}

void MediaCache::BuildIndex()
{
    m_aIndex.clear();
    m_aIndex.reserve(m_aEntries.size());
    for (const auto& p : m_aEntries)
    {
        MediaCacheObjMap r;
        r.nSerial = p->GetSerial();
        r.ownerId = p->GetOwnerId();
        r.mediaId = p->GetMediaId();
        r.nKind = p->GetKind();
        m_aIndex.push_back(r);
    }
}

void MediaCache::SerializeIndex(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << static_cast<int32_t>(m_aIndex.size());
        for (MediaCacheObjMap& r : m_aIndex)
        {
            r.Serialize(ar);
        }
        return;
    }
    m_aIndex.clear();
    const int32_t nCount = ReadValue<int32_t>(ar);
    // Each record takes more than one byte: a count beyond the bytes left is damage, not a size.
    if (nCount > 0 && static_cast<uint64_t>(nCount) > ar.GetRemaining())
    {
        throw CArchiveException(CArchiveException::endOfFile, QStringLiteral("Bad media cache index count"));
    }
    for (int32_t i = 0; i < nCount; ++i)
    {
        MediaCacheObjMap r;
        r.Serialize(ar);
        m_aIndex.push_back(r);
    }
}

void MediaCache::ApplyIndex()
{
    for (const MediaCacheObjMap& r : m_aIndex)
    {
        MediaCacheObj* p = FindBySerial(r.nSerial);
        if (p && p->GetOwnerId().IsEqual(r.ownerId) && p->GetMediaId().IsEqual(r.mediaId))
        {
            p->SetMark(1);
        }
    }
    m_aIndex.clear();
    Sweep();
}
