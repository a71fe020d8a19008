#include "player/display/DisplayList.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <new>

#include <strings.h>

#include "player/core/Player.h"
#include "player/display/ChildIndex.h"
#include "player/display/EditText.h"
#include "player/host/OffscreenBitmap.h"
#include "player/raster/Curves.h"
#include "player/raster/Paint.h"
#include "player/stream/Clip.h"
#include "swf/model/SwfCodes.h"

namespace
{
// Sprites nested deeper than this get no timeline: a sprite that places itself would otherwise nest
// without end.
constexpr int kMaxSpriteNesting = 64;

int NestingDepth(const SDisplayObject* p)
{
    int n = 0;
    for (; p; p = p->m_pParent)
    {
        ++n;
    }
    return n;
}
} // namespace

SDisplayList::SDisplayList()
{
    m_edgePool.Init(sizeof(SEdgeRecord), 600, false, 0x45444745);
    m_objectPool.Init(sizeof(SDisplayObject), 32, false, 0x4F424A45);
    m_paintPool.Init(sizeof(SPaint), 64, false, 0x5041494E);
    m_aCallFrames.resize(256);
    m_root.m_pOwner = this;
    m_root.m_bVisible = true;
}

SDisplayList::~SDisplayList()
{
    while (m_root.m_pFirstChild)
    {
        RemoveObjectAt(&m_root.m_pFirstChild);
    }
    m_root.FreeEdges();
    for (SClip* p = m_pClipList; p;)
    {
        SClip* pNext = p->m_pNextClip;
        p->m_pDisplay = nullptr;
        p->m_pNextClip = nullptr;
        p->m_pPrevClip = nullptr;
        p = pNext;
    }
    m_pClipList = nullptr;
}

void SDisplayList::AddClip(SClip* pClip)
{
    pClip->m_pDisplay = this;
    pClip->m_pNextClip = m_pClipList;
    pClip->m_pPrevClip = nullptr;
    if (m_pClipList)
    {
        m_pClipList->m_pPrevClip = pClip;
    }
    m_pClipList = pClip;
}

void SDisplayList::RemoveClipReferences(SClip* pClip)
{
    if (m_pPlayer)
    {
        m_pPlayer->ForgetClip(pClip);
    }
    m_actions.CancelClip(pClip);
    for (int i = 0; i < m_nCallFrames && i < int(m_aCallFrames.size()); ++i)
    {
        SCallFrame& f = m_aCallFrames[size_t(i)];
        if (f.pClip == pClip)
        {
            f.pClip = nullptr;
            f.nWord0 = 0;
        }
        if (f.pQueue)
        {
            f.pQueue->CancelClip(pClip);
        }
    }
    if (pClip->m_pPrevClip || m_pClipList == pClip)
    {
        (pClip->m_pPrevClip ? pClip->m_pPrevClip->m_pNextClip : m_pClipList) = pClip->m_pNextClip;
        if (pClip->m_pNextClip)
        {
            pClip->m_pNextClip->m_pPrevClip = pClip->m_pPrevClip;
        }
    }
    pClip->m_pNextClip = nullptr;
    pClip->m_pPrevClip = nullptr;
    if (m_pStepping)
    {
        std::replace(m_pStepping->begin(), m_pStepping->end(), pClip, static_cast<SClip*>(nullptr));
    }
}

// ---- Tree ----

SDisplayObject* SDisplayList::PlaceObject(SDisplayObject* pParent, const SPlaceInfo& info)
{
    auto* obj = m_objectPool.New<SDisplayObject>();
    if (!obj)
    {
        return nullptr;
    }
    obj->m_pOwner = this;
    obj->m_pParent = pParent;
    obj->m_pChar = info.m_pChar;
    obj->m_place = info.m_place;
    obj->m_nDepth = info.m_nDepth;
    obj->m_nRatio = info.m_nRatio;
    obj->m_bScriptMoved = info.m_bScriptMoved;
    uint8_t nType = obj->CharType();
    if (nType != CHAR_SPRITE)
    {
        obj->m_strName = info.m_pName ? info.m_pName : "";
    }
    else if (info.m_pName && *info.m_pName)
    {
        obj->m_strName = info.m_pName;
    }
    else
    {
        obj->m_strName = "instance" + std::to_string(NextInstanceNumber());
    }
    LinkChild(pParent, LinkBefore(pParent, info.m_nDepth), obj);
    obj->m_pClip = pParent->m_pClip;
    obj->m_nClipDepth = (info.m_nFlags & PLACE_CLIP_DEPTH) ? info.m_nClipDepth : 0;
    obj->Modify();
    if (nType == CHAR_BUTTON)
    {
        uint8_t nState = BSTATE_IDLE;
        if (m_pTrackChar && info.m_nDepth == m_nTrackDepth && pParent == m_pTrackParent &&
            info.m_pChar == m_pTrackChar && info.m_nRatio == m_nTrackRatio && m_nTrackState >= BSTATE_IDLE)
        {
            nState = uint8_t(m_nTrackState);
            m_pTrackedButton = obj;
        }
        SetButtonState(obj, nState);
    }
    else if (nType == CHAR_SPRITE)
    {
        ShowSprite(obj);
    }
    else if (nType == CHAR_EDIT_TEXT)
    {
        obj->m_pEditText = new SEditText(obj);
        if (m_pPlayer)
        {
            obj->m_pEditText->FetchVariable(*m_pPlayer);
        }
    }
    else if (nType == CHAR_LOADED_MOVIE && info.m_pChar->m_pMovieClip)
    {
        SClip* pClip = info.m_pChar->m_pMovieClip;
        obj->m_pClip = pClip;
        pClip->m_pObject = obj;
        if (!pClip->m_pDisplay)
        {
            AddClip(pClip);
        }
    }
    return obj;
}

// A sprite gets a timeline of its own over its definition's tags, and shows its first frame.
void SDisplayList::ShowSprite(SDisplayObject* obj)
{
    if (NestingDepth(obj) > kMaxSpriteNesting)
    {
        return;
    }
    SCharacter* pChar = obj->m_pChar;
    auto* pClip = new (std::nothrow) SClip;
    if (!pClip)
    {
        return;
    }
    pClip->m_pPlayer = m_pPlayer;
    pClip->m_nLevel = obj->m_nDepth;
    pClip->m_pObject = obj;
    AddClip(pClip);
    pClip->SetSpriteStream(pChar->m_pClip, pChar->m_nDataPos, pChar->m_nDataEnd, pChar->m_nFrameCount);
    obj->m_pClip = pClip;
    pClip->DrawFrame(0, false);
}

SDisplayObject* SDisplayList::MoveObject(SDisplayObject* pParent, const SPlaceInfo& info)
{
    SDisplayObject* obj = *LinkBefore(pParent, info.m_nDepth);
    if (!obj || obj->m_nDepth != info.m_nDepth || obj->m_bScriptMoved)
    {
        return nullptr;
    }
    obj->Modify();
    if ((info.m_nFlags & PLACE_CHARACTER) && info.m_pChar)
    {
        uint8_t nOld = obj->CharType(), nNew = info.m_pChar->m_nType;
        auto special = [](uint8_t t) { return t == CHAR_SPRITE || t == CHAR_BUTTON; };
        if (nOld == nNew || (!special(nOld) && !special(nNew)))
        {
            obj->FreeEdges();
            obj->m_pChar = info.m_pChar;
        }
    }
    if (info.m_nFlags & PLACE_MATRIX)
    {
        obj->m_place.m_mat = info.m_place.m_mat;
        obj->m_aPropFlags[0] = obj->m_aPropFlags[1] = 0;
        obj->m_aPropValid[0] = obj->m_aPropValid[1] = obj->m_aPropValid[2] = false;
    }
    if (info.m_nFlags & PLACE_CXFORM)
    {
        obj->m_place.m_cxform = info.m_place.m_cxform;
    }
    if (info.m_nFlags & PLACE_RATIO)
    {
        obj->m_nRatio = info.m_nRatio;
    }
    return obj;
}

void SDisplayList::RemoveObject(SDisplayObject* pParent, uint16_t nDepth)
{
    SDisplayObject** link = LinkBefore(pParent, nDepth);
    if (*link && (*link)->m_nDepth == nDepth)
    {
        RemoveObjectAt(link);
    }
}

void SDisplayList::FreeObject(SDisplayObject* obj)
{
    if (obj->m_bDrawn)
    {
        InvalidateRect(obj->m_rcDevice);
    }
    obj->FreeChildren();
    obj->FreeContents();
    if (m_pTrackedButton == obj)
    {
        m_pTrackedButton = nullptr;
    }
    m_objectPool.Delete(obj);
}

void SDisplayList::RemoveObjectAt(SDisplayObject** ppLink)
{
    SDisplayObject* obj = *ppLink;
    if (!obj)
    {
        return;
    }
    UnlinkChild(ppLink);
    FreeObject(obj);
}

SDisplayObject* SDisplayList::FindObject(SDisplayObject* pParent, uint16_t nDepth)
{
    SDisplayObject* p = *LinkBefore(pParent, nDepth);
    return p && p->m_nDepth == nDepth ? p : nullptr;
}

// ---- Links of the child lists ----

SDisplayObject** SDisplayList::LinkBefore(SDisplayObject* pParent, uint16_t nDepth)
{
    if (pParent->m_pChildIndex)
    {
        return pParent->m_pChildIndex->LinkBefore(nDepth);
    }
    int nWalked = 0;
    SDisplayObject** link = &pParent->m_pFirstChild;
    while (*link && (*link)->m_nDepth < nDepth)
    {
        link = &(*link)->m_pNext;
        ++nWalked;
    }
    if (nWalked < SChildIndex::kIndexedLength || pParent == m_pUpdateParent)
    {
        return link;
    }
    // A long list: its index from now on.
    pParent->m_pChildIndex = std::make_unique<SChildIndex>(pParent);
    return pParent->m_pChildIndex->LinkBefore(nDepth);
}

void SDisplayList::LinkChild(SDisplayObject* pParent, SDisplayObject** ppLink, SDisplayObject* pChild)
{
    pChild->m_pNext = *ppLink;
    *ppLink = pChild;
    if (pParent->m_pChildIndex)
    {
        pParent->m_pChildIndex->Added(pChild);
    }
}

void SDisplayList::UnlinkChild(SDisplayObject** ppLink)
{
    SDisplayObject* pChild = *ppLink;
    *ppLink = pChild->m_pNext;
    if (pChild->m_pParent && pChild->m_pParent->m_pChildIndex)
    {
        pChild->m_pParent->m_pChildIndex->Removed(pChild);
    }
    pChild->m_pNext = nullptr;
}

void SDisplayList::RenameObject(SDisplayObject* pObject, const std::string& strName)
{
    const std::string strOld = pObject->m_strName;
    pObject->m_strName = strName;
    if (pObject->m_pParent && pObject->m_pParent->m_pChildIndex)
    {
        pObject->m_pParent->m_pChildIndex->Renamed(pObject, strOld);
    }
}

std::vector<SDisplayObject*> SDisplayList::ChildrenNamed(SDisplayObject* pParent, const std::string& strName)
{
    if (!pParent)
    {
        return {};
    }
    if (!pParent->m_pChildIndex)
    {
        std::vector<SDisplayObject*> a;
        int nWalked = 0;
        for (SDisplayObject* c = pParent->m_pFirstChild; c; c = c->m_pNext, ++nWalked)
        {
            if (!c->m_strName.empty() && strcasecmp(c->m_strName.c_str(), strName.c_str()) == 0)
            {
                a.push_back(c);
            }
        }
        if (nWalked < SChildIndex::kIndexedLength || pParent == m_pUpdateParent)
        {
            return a;
        }
        pParent->m_pChildIndex = std::make_unique<SChildIndex>(pParent);
    }
    return pParent->m_pChildIndex->Named(strName);
}

bool SDisplayList::SwapDepths(SDisplayObject* obj, uint16_t nDepth)
{
    if (obj->m_nDepth == nDepth)
    {
        return true;
    }
    SDisplayObject* pParent = obj->m_pParent;
    if (!pParent || !pParent->m_pFirstChild)
    {
        return false;
    }
    SDisplayObject** ppObj = LinkBefore(pParent, obj->m_nDepth);
    if (*ppObj != obj)
    {
        return false;
    }
    UnlinkChild(ppObj); // unlink, then relink in order
    if (SDisplayObject* pOther = FindObject(pParent, nDepth))
    {
        // The two exchange depths and places: the other goes where the object was.
        UnlinkChild(LinkBefore(pParent, nDepth));
        pOther->m_nDepth = obj->m_nDepth;
        LinkChild(pParent, LinkBefore(pParent, pOther->m_nDepth), pOther);
        pOther->Modify();
    }
    obj->m_nDepth = nDepth;
    LinkChild(pParent, LinkBefore(pParent, nDepth), obj);
    obj->Modify();
    return true;
}

// ---- Rebuilding a timeline ----

void SDisplayList::BeginUpdate(SDisplayObject* pParent)
{
    if (m_pPlayer)
    {
        m_pPlayer->SaveTextFocus();
    }
    m_pUpdateParent = pParent;
    m_pUpdateOld = pParent->m_pFirstChild;
    pParent->m_pFirstChild = nullptr;
    pParent->m_pChildIndex.reset(); // the list is rebuilt link by link; a later search indexes it again
}

// The replayed children are matched against the set-aside ones by depth: an old object that is still
// the same character survives (a sprite keeps its own timeline), new ones replace the others, and
// objects made by scripts (from kClipDepthOffset up) stay.
void SDisplayList::EndUpdate()
{
    SDisplayObject* pParent = m_pUpdateParent;
    if (!pParent)
    {
        return;
    }
    SDisplayObject* pOld = m_pUpdateOld;
    m_pUpdateOld = nullptr;
    while (pOld)
    {
        SDisplayObject* pNextOld = pOld->m_pNext;
        pOld->m_pNext = nullptr;
        SDisplayObject** link = &pParent->m_pFirstChild;
        while (*link && (*link)->m_nDepth < pOld->m_nDepth)
        {
            link = &(*link)->m_pNext;
        }
        SDisplayObject* pNew = *link && (*link)->m_nDepth == pOld->m_nDepth ? *link : nullptr;
        bool bSurvive = false;
        if (pNew)
        {
            bool bSame = pNew->m_pChar == pOld->m_pChar && pNew->m_nRatio == pOld->m_nRatio &&
                         pNew->m_nClipDepth == pOld->m_nClipDepth;
            auto spriteLike = [](uint8_t t) { return t == CHAR_SPRITE || t == CHAR_LOADED_MOVIE; };
            bool bPlaced = !pNew->m_place.Equals(pOld->m_place);
            if (bSame)
            {
                bSurvive = !bPlaced || pOld->CharType() == CHAR_SPRITE;
            }
            else if (pNew->m_nRatio == pOld->m_nRatio && spriteLike(pNew->CharType()) &&
                     spriteLike(pOld->CharType()))
            {
                bSurvive = true;
            }
            if (bSurvive && bPlaced && !pOld->m_bScriptMoved)
            {
                pOld->m_place = pNew->m_place;
                std::copy(std::begin(pNew->m_aPropCache), std::end(pNew->m_aPropCache), pOld->m_aPropCache);
                std::copy(std::begin(pNew->m_aPropFlags), std::end(pNew->m_aPropFlags), pOld->m_aPropFlags);
                pOld->Modify();
            }
        }
        if (bSurvive)
        {
            bool bTracked = m_pTrackedButton == pNew;
            pOld->m_pNext = pNew->m_pNext;
            *link = pOld;
            pNew->m_pNext = nullptr;
            FreeObject(pNew);
            if (bTracked)
            {
                m_pTrackedButton = pOld;
            }
        }
        else if (!pNew && pOld->m_nDepth >= kClipDepthOffset)
        {
            pOld->m_pNext = *link;
            *link = pOld;
        }
        else
        {
            FreeObject(pOld);
        }
        pOld = pNextOld;
    }
    m_pUpdateParent = nullptr;
    if (m_pPlayer)
    {
        m_pPlayer->RestoreTextFocus(pParent);
    }
}

// ---- Camera and background ----

void SDisplayList::SetBitmap(SOffscreenBitmap* pBitmap)
{
    m_pBitmap = pBitmap;
    ModifyCamera();
}

void SDisplayList::SetCamera(const SRect& rcFrame, const SRect& rcWindow, bool bAntiAlias,
                             uint32_t nScaleMode)
{
    int32_t fw = std::max<int32_t>(int32_t(std::min<int64_t>(rcFrame.Width(), INT32_MAX)), 16);
    int32_t fh = std::max<int32_t>(int32_t(std::min<int64_t>(rcFrame.Height(), INT32_MAX)), 16);
    int32_t ww = int32_t(std::min<int64_t>(rcWindow.Width(), INT32_MAX));
    int32_t wh = int32_t(std::min<int64_t>(rcWindow.Height(), INT32_MAX));
    // The scale mode: both the smaller scale, both the larger, each its own, or one to one.
    auto applyScaleMode = [nScaleMode](auto& x, auto& y, auto oneToOne)
    {
        switch (nScaleMode & 15)
        {
        case 0:
            x = y = std::min(x, y);
            break;
        case 1:
            x = y = std::max(x, y);
            break;
        case 2:
            break;
        default:
            x = y = oneToOne;
            break;
        }
    };
    int32_t sx = FixedDiv(ww, fw), sy = FixedDiv(wh, fh);
    applyScaleMode(sx, sy, bAntiAlias ? 13107 : 3276);
    auto align = [](uint32_t nMode, uint32_t nLow, uint32_t nHigh, int32_t lo, int32_t hi) -> int32_t
    {
        if (nMode & nLow)
        {
            return lo;
        }
        if (nMode & nHigh)
        {
            return hi;
        }
        return int32_t((int64_t(lo) + hi) / 2);
    };
    int32_t fx = align(nScaleMode, 0x10, 0x20, rcFrame.xmin, rcFrame.xmax);
    int32_t wx = align(nScaleMode, 0x10, 0x20, rcWindow.xmin, rcWindow.xmax);
    int32_t fy = align(nScaleMode, 0x40, 0x80, rcFrame.ymin, rcFrame.ymax);
    int32_t wy = align(nScaleMode, 0x40, 0x80, rcWindow.ymin, rcWindow.ymax);
    SMatrix m = SMatrix::Scale(sx, sy);
    m.tx = int32_t(int64_t(wx) - ((int64_t(sx) * fx + 0x8000) >> 16));
    m.ty = int32_t(int64_t(wy) - ((int64_t(sy) * fy + 0x8000) >> 16));
    // The same mapping to edge units, from the frame and window themselves rather than from m: its
    // translation keeps the fraction of a device unit that m rounds away.
    const int64_t k = EdgeUnitsPerDevice(bAntiAlias);
    auto fineScale = [&](int32_t w, int32_t f) { return (int64_t(w) * k * 65536 + f / 2) / f; };
    int64_t ex = fineScale(ww, fw), ey = fineScale(wh, fh);
    applyScaleMode(ex, ey, (int64_t(kEdgeSubpixel) * 65536 + 10) / 20); // one twip is 1/20 pixel
    // Where that leaves 32 bits the camera has none, and objects are placed through m alone.
    auto fits = [](int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; };
    SMatrix edge;
    bool bEdge = fits(ex) && fits(ey);
    if (bEdge)
    {
        const int64_t etx = int64_t(wx) * k - ((ex * fx + 0x8000) >> 16);
        const int64_t ety = int64_t(wy) * k - ((ey * fy + 0x8000) >> 16);
        bEdge = fits(etx) && fits(ety);
        edge = SMatrix::Scale(int32_t(ex), int32_t(ey));
        edge.tx = bEdge ? int32_t(etx) : 0;
        edge.ty = bEdge ? int32_t(ety) : 0;
    }
    bool bQuality = bAntiAlias && !m_bAnimation;
    if (m == m_camera.m_mat && bEdge == m_camera.m_bEdge && (!bEdge || edge == m_camera.m_edge) &&
        bAntiAlias == m_bAntiAlias && bQuality == m_bQuality)
    {
        return;
    }
    m_camera.m_mat = m;
    m_camera.m_edge = edge;
    m_camera.m_bEdge = bEdge;
    m_bAntiAlias = bAntiAlias;
    m_bQuality = bQuality;
    ModifyCamera();
}

void SDisplayList::ModifyCamera()
{
    int32_t w = 2000, h = 2000;
    if (m_pBitmap && m_pBitmap->IsValid())
    {
        w = m_pBitmap->Width();
        h = m_pBitmap->Height();
    }
    int32_t k = m_bAntiAlias ? 4 : 1;
    m_rcDevice = SRect::Make(0, w * k, 0, h * k);
    if (m_nDrawMode != DRAWMODE_HOST)
    {
        InvalidateAll();
    }
    m_root.Modify();
}

void SDisplayList::SetBackgroundColor(uint32_t rgb, int nPriority)
{
    if (m_nBackgroundPriority >= nPriority)
    {
        return;
    }
    if (rgb != m_nBackground)
    {
        m_nBackground = rgb;
        InvalidateAll();
    }
    m_nBackgroundPriority = nPriority;
}

void SDisplayList::ResetBackground()
{
    if (m_nBackgroundPriority > 1)
    {
        return;
    }
    m_nBackgroundPriority = 0;
    m_nBackground = 0xFFFFFFFFu;
    InvalidateAll();
}

// ---- Drawing ----

void SDisplayList::UpdateTransforms()
{
    if (!m_bTransformsDirty)
    {
        return;
    }
    m_bTransformsDirty = false;
    if (!UpdateChildrenAcross())
    {
        m_root.UpdateTransforms(m_camera.m_mat, false);
    }
    m_bTransformsDirty = false;
}

namespace
{
// A whole-stage update (the root changed) drawn across threads has its objects updated on every
// thread, runs of them at a time: on the benchmark scene (1,000 objects under the movie's level) it
// took 0.1 ms on the calling thread alone, while the helpers, woken for the render, had nothing to do
// until the first object was listed. Fewer objects are updated where they are.
constexpr size_t kChildrenAcross = 64;
constexpr size_t kUpdateRun = 16;
} // namespace

// The root forced, every object's update is forced too and depends on no other's, but for what it does
// to the list itself: the dirty rectangles it adds (which the threads only ask of the list, see
// AddsToDirty) and the edges it frees are done here after, run by run, in the order one thread would
// have come to them.
bool SDisplayList::UpdateChildrenAcross()
{
    if (!m_root.m_bModified || m_raster.Threads() < 2)
    {
        return false;
    }
    // Down a line of only children (a movie's level) to the first object with more.
    SMatrix m = SMatrix::Concat(m_root.m_place.m_mat, m_camera.m_mat);
    m_root.UpdateOwnBounds(m, nullptr);
    SDisplayObject* pParent = &m_root;
    while (pParent->m_pFirstChild && !pParent->m_pFirstChild->m_pNext)
    {
        pParent = pParent->m_pFirstChild;
        m = SMatrix::Concat(pParent->m_place.m_mat, m);
        pParent->UpdateOwnBounds(m, nullptr);
    }
    m_aUpdateChildren.clear();
    for (SDisplayObject* c = pParent->m_pFirstChild; c; c = c->m_pNext)
    {
        m_aUpdateChildren.push_back(c);
    }
    const size_t nChildren = m_aUpdateChildren.size();
    const size_t nRuns = (nChildren + kUpdateRun - 1) / kUpdateRun;
    m_aUpdateRuns.resize(nRuns);
    m_aUpdateRunNs.assign(nRuns, 0);
    std::atomic<size_t> nNextRun{0};
    const std::function<void(int)> job = [&](int)
    {
        for (size_t r = nNextRun.fetch_add(1, std::memory_order_relaxed); r < nRuns;
             r = nNextRun.fetch_add(1, std::memory_order_relaxed))
        {
            const uint64_t t0 = SRasterizer::ThreadNs();
            SDeferredUpdate& run = m_aUpdateRuns[r];
            run.Clear();
            for (size_t i = r * kUpdateRun; i < std::min(nChildren, (r + 1) * kUpdateRun); ++i)
            {
                m_aUpdateChildren[i]->UpdateTransforms(m, true, &run);
            }
            m_aUpdateRunNs[r] = SRasterizer::ThreadNs() - t0;
        }
    };
    if (nChildren < kChildrenAcross || !m_raster.RunOnThreads(job, m_aUpdateRunNs))
    {
        for (SDisplayObject* c : m_aUpdateChildren)
        {
            c->UpdateTransforms(m, true);
        }
        return true;
    }
    for (const SDeferredUpdate& run : m_aUpdateRuns)
    {
        for (const SRect& rc : run.aDirty)
        {
            InvalidateRect(rc);
        }
        for (SDisplayObject* p : run.aFreed)
        {
            p->FreeEdges();
        }
    }
    return true;
}

void SDisplayList::UpdateScreen()
{
    if (m_nDirtyCount > 0)
    {
        // Drawn across threads, the helpers wake while the transforms are brought up to date.
        m_raster.WakeHelpers();
    }
    UpdateTransforms();
    if (m_nDirtyCount > 0 && m_pBitmap && m_pBitmap->IsValid())
    {
        NormalizeDirtyRects();
        for (int i = 0; i < m_nDirtyCount; ++i)
        {
            SRect r = m_aDirty[i];
            if (m_bAntiAlias)
            {
                r = SRect::Make(r.xmin >> 2, (r.xmax + 3) >> 2, r.ymin >> 2, (r.ymax + 3) >> 2);
            }
            m_rcScreenUpdate.Union(r);
            DrawRect(r);
        }
    }
    m_rcDirtyBounds.SetEmpty();
    m_nDirtyCount = 0;
}

SRect SDisplayList::GetDirtyBounds()
{
    UpdateTransforms();
    SRect r = m_rcDirtyBounds;
    if (m_bAntiAlias && !r.IsEmpty())
    {
        r = SRect::Make(r.xmin >> 2, (r.xmax + 3) >> 2, r.ymin >> 2, (r.ymax + 3) >> 2);
    }
    return r;
}

void SDisplayList::DrawRect(const SRect& rcPixels)
{
    if (!m_pBitmap || !m_pBitmap->IsValid())
    {
        return;
    }
    SRasterTarget target = m_pBitmap->GetTarget();
    m_raster.m_bSmoothBitmaps = m_bAntiAlias;
    m_raster.Attach(target, &rcPixels, m_bAntiAlias);
    m_raster.Reset();
    if (m_nBackground != 0)
    {
        uint32_t c = m_nBackground == 0xFFFFFFFFu ? 0xFFFFFFu : m_nBackground;
        m_raster.FillRect(0xFF000000u | (c & 0xFF) << 16 | (c & 0xFF00) | ((c >> 16) & 0xFF));
    }
    else
    {
        m_raster.m_bPicturePresent = true;
    }
    m_root.Draw(m_raster, m_camera, nullptr);
    // The keyboard focus: four opaque yellow bars, 3 pixels thick, inside the focus rectangle.
    SEdgeRecord* pBars = nullptr;
    SPaint* pBarPaint = nullptr;
    if (m_bShowFocusRect && !m_rcFocus.IsEmpty())
    {
        pBarPaint = m_paintPool.New<SPaint>();
        if (pBarPaint)
        {
            SPaint::Initialise(pBarPaint, &m_raster);
            pBarPaint->SetSolidRgba(0xFF00FFFFu, nullptr);
            pBarPaint->Build();
            SEdgeSink sink;
            sink.m_pPool = &m_edgePool;
            sink.m_ppHead = &pBars;
            sink.m_pPaint1 = pBarPaint;
            sink.m_nRule = FILLRULE_NON_ZERO;
            for (int nSide = 0; nSide < 4; ++nSide)
            {
                SRect b = FocusBarRect(nSide);
                const int32_t k = EdgeUnitsPerDevice(m_bAntiAlias);
                b = SRect::Make(b.xmin * k, b.xmax * k, b.ymin * k, b.ymax * k);
                sink.AddCurve(MakeLine({b.xmin, b.ymin}, {b.xmin, b.ymax}), nullptr);
                sink.AddCurve(MakeLine({b.xmax, b.ymax}, {b.xmax, b.ymin}), nullptr);
            }
            m_raster.AddObject(pBars, pBarPaint, nullptr);
        }
    }
    m_raster.Render();
    while (pBars)
    {
        SEdgeRecord* p = pBars->m_pNext;
        m_edgePool.Delete(pBars);
        pBars = p;
    }
    if (pBarPaint)
    {
        FreePaint(&m_paintPool, pBarPaint);
    }
}

SRect SDisplayList::FocusBarRect(int nSide) const
{
    int32_t t = m_bAntiAlias ? 12 : 3;
    // A focused object far off the stage: its sides are pulled in to a band that still lies far
    // outside any picture (four million pixels), so the bars in edge units (up to 256 a pixel) stay
    // inside 32 bits.
    constexpr int32_t kFar = 1 << 22;
    const SRect f =
        SRect::Make(std::clamp(m_rcFocus.xmin, -kFar, kFar), std::clamp(m_rcFocus.xmax, -kFar, kFar),
                    std::clamp(m_rcFocus.ymin, -kFar, kFar), std::clamp(m_rcFocus.ymax, -kFar, kFar));
    switch (nSide)
    {
    case 0:
        return SRect::Make(f.xmin, f.xmin + t, f.ymin, f.ymax);
    case 1:
        return SRect::Make(f.xmax - t, f.xmax, f.ymin, f.ymax);
    case 2:
        return SRect::Make(f.xmin, f.xmax, f.ymin, f.ymin + t);
    default:
        return SRect::Make(f.xmin, f.xmax, f.ymax - t, f.ymax);
    }
}

// ---- Hit testing ----

SDisplayObject* SDisplayList::HitTestObject(SPoint pt)
{
    if (m_bAntiAlias)
    {
        pt = {pt.x * 4, pt.y * 4};
    }
    UpdateTransforms();
    SDisplayObject* pResult = nullptr;
    for (SDisplayObject* p = m_root.m_pFirstChild; p;)
    {
        if (p->IsClipLayer())
        {
            p = p->FindHitClipLayer(&pResult, m_camera, pt);
        }
        else
        {
            p->FindHit(&pResult, m_camera, pt);
            p = p->m_pNext;
        }
    }
    return pResult;
}

SDisplayObject* SDisplayList::HitTestButton(SPoint pt)
{
    if (m_bAntiAlias)
    {
        pt = {pt.x * 4, pt.y * 4};
    }
    if (!m_rcDevice.Contains(pt))
    {
        return nullptr;
    }
    UpdateTransforms();
    SDisplayObject* pResult = nullptr;
    for (SDisplayObject* p = m_root.m_pFirstChild; p; p = p->m_pNext)
    {
        p->FindButtonHit(&pResult, m_camera, pt);
    }
    return pResult;
}
