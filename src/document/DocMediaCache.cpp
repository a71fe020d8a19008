// The movie's cache of encoded media frames: what the objects drop from it when they change, and the
// index of it that every undo state carries.
#include "document/DocObj.h"
#include "foundation/Archive.h"
#include "media/cache/MediaCache.h"
#include "model/ContentList.h"

void CDocObj::DropCachedMediaOf(CBrivoObj* pObject, int nKind)
{
    if (!m_pMediaCache)
    {
        return;
    }
    // Any other kind (the frame rate changed) empties the cache.
    if (nKind != MediaCacheObj::KIND_VIDEO && nKind != MediaCacheObj::KIND_SOUND)
    {
        m_pMediaCache->Clear();
        return;
    }
    m_pMediaCache->RemoveOwnerEntries(nKind, pObject);
}

void CDocObj::SerializeMediaCache(CArchive& ar)
{
    MediaCache& cache = *m_pMediaCache;
    // Every undo state carries the index, and the walks over the movie below only touch entries the
    // cache holds: a movie without cached media frames (most of them) skips them, which keeps a
    // one-object undo step from visiting every object.
    if (ar.IsStoring())
    {
        if (cache.GetCount() > 0)
        {
            CollectMediaUsers2(cache);
        }
        cache.Sweep();
        cache.BuildIndex();
        cache.SerializeIndex(ar);
        return;
    }
    cache.SerializeIndex(ar);
    cache.ApplyIndex();
    if (cache.GetCount() > 0)
    {
        CollectMediaUsers(cache);
    }
}

namespace
{
template <typename Fn>
void ForBothChildLists(CObjectList& scenes, CObjectList& directEditChildren, Fn fn)
{
    for (CObjectList* pList : {&scenes, &directEditChildren})
    {
        for (POSITION pos = pList->GetHeadPosition(); pos;)
        {
            if (CBrivoObj* p = pList->GetNext(pos))
            {
                fn(*p);
            }
        }
    }
}
} // namespace

void CDocObj::CollectMediaUsers(MediaCache& cache)
{
    // The movie heads its own timeline: the stream sound of the scenes is its entry.
    cache.RebindOwner(this);
    if (m_pContentList)
    {
        m_pContentList->CollectMediaUsers(cache);
    }
    ForBothChildLists(CBrivoObj::GetChildren(), m_directEditChildren,
                      [&cache](CBrivoObj& child) { child.CollectMediaUsers(cache); });
}

void CDocObj::CollectMediaUsers2(MediaCache& cache)
{
    cache.MarkValid(GetObjectId(), UObjectId(true), 1);
    if (m_pContentList)
    {
        m_pContentList->CollectMediaUsers2(cache);
    }
    ForBothChildLists(CBrivoObj::GetChildren(), m_directEditChildren,
                      [&cache](CBrivoObj& child) { child.CollectMediaUsers2(cache); });
}
