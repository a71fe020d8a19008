// Placement matrices and colour transforms along the tree and through the effects at a frame,
// edits of the placement while a frame is previewed, and the origin kept on the reference point.
#include <algorithm>
#include <cmath>
#include <limits>

#include "SymbolObj.h"
#include "model/EffectObj.h"
#include "model/GuideLine.h"
#include "model/ModelServices.h"
#include "model/MovieDocument.h"
#include "model/MovieSettings.h"

namespace
{
bool Near(double a, double b)
{
    return std::fabs(a - b) <= 1e-10;
}

CBrivoObj* FindOpenSprite(CBrivoObj* pNode)
{
    CMovieDocument* pDoc = pNode ? pNode->GetDocObj() : nullptr;
    CBrivoObj* p = pDoc ? pDoc->GetActiveTimelineContainer() : nullptr;
    return (p && p->IsSprite()) ? p : nullptr;
}
} // namespace

CMatrix3 DocumentMatrix(CMovieDocument*)
{
    // The stage is the document's own coordinate space; the view adds its zoom on top.
    return CMatrix3();
}

// ---- Along the tree ----

CMatrix3 CBrivoObj::AccumulateMatrix(bool bIncludeDocument, bool bStopAtOpenSprite, bool bUseDrag)
{
    CBrivoObj* pOpen = FindOpenSprite(this);
    CMatrix3 m;
    CBrivoObj* p = this;
    while (!bStopAtOpenSprite || p != pOpen)
    {
        CSymbolObj* pSymbol = AsSymbol(p);
        if (bUseDrag && pSymbol && pSymbol->IsDragMatrixSet())
        {
            m.Multiply(pSymbol->GetDragMatrix());
            bUseDrag = false;
        }
        else if (pSymbol)
        {
            m.Multiply(pSymbol->GetMatrix());
        }
        CBrivoObj* pParent = p->GetParent();
        if (!bIncludeDocument && (!pParent || !pParent->GetParent()))
        {
            return m;
        }
        p = pParent;
        if (!p)
        {
            return m;
        }
    }
    if (bIncludeDocument)
    {
        m.Multiply(DocumentMatrix(GetDocObj()));
    }
    return m;
}

CMatrix3 CBrivoObj::GetMatrixToContainer(bool bStopAtOpenSprite)
{
    return AccumulateMatrix(false, bStopAtOpenSprite, false);
}

CMatrix3 CBrivoObj::GetWorldMatrix(bool bUseDrag)
{
    return AccumulateMatrix(true, true, bUseDrag);
}

CColorTransform CBrivoObj::GetAccumulatedColorTransform(bool bStopAtOpenSprite)
{
    CBrivoObj* pOpen = FindOpenSprite(this);
    CColorTransform c;
    for (CBrivoObj* p = this; p && !p->IsScene() && !(bStopAtOpenSprite && p == pOpen);)
    {
        if (CSymbolObj* pSymbol = AsSymbol(p))
        {
            c.Concatenate(pSymbol->GetEditorColorTransform());
        }
        p = p->GetParent();
        if (!p || !p->GetParent())
        {
            break;
        }
    }
    return c;
}

CDoublePoint CBrivoObj::MapPointByLocalMatrix(const CDoublePoint& pt)
{
    CSimpleSymbolObj* p = DynamicDowncast<CSimpleSymbolObj>(this);
    return p ? p->GetLocalMatrix().TransformPoint(pt) : pt;
}

CDoublePoint CBrivoObj::GetOriginOnStage()
{
    return GetMatrixToContainer(true).TransformPoint(CDoublePoint(0, 0)) / 20.0;
}

void CBrivoObj::ScaleBy(CBrivoObj* pObject, double fx, double fy)
{
    CSymbolObj* p = AsSymbol(pObject);
    if (!p)
    {
        return;
    }
    const CMatrix3 m = p->GetMatrix();
    CMatrix3 m2 = m;
    const CDoublePoint scales = m.GetScales();
    m2.SetScales(scales.x * fx, scales.y * fy);
    p->Invalidate();
    p->ApplyMatrixChange(m, m2, 0, 1, 1);
    p->Invalidate();
}

void CBrivoObj::ScaleToSize(CBrivoObj* pObject, double dWidthPx, double dHeightPx)
{
    CSymbolObj* p = AsSymbol(pObject);
    if (!p)
    {
        return;
    }
    CDoublePoint size = p->GetBounds(0, true, false).GetSize() / 20.0;
    if (Near(size.x, 0))
    {
        size.x = 0.05;
    }
    if (Near(size.y, 0))
    {
        size.y = 0.05;
    }
    ScaleBy(pObject, dWidthPx / size.x, dHeightPx / size.y);
}

CMatrix3 CSymbolObj::GetParentWorldMatrix()
{
    if (CSymbolObj* pParent = AsSymbol(GetParent()))
    {
        return pParent->GetWorldMatrix(false);
    }
    CMovieDocument* pDoc = GetDocObj();
    return pDoc ? DocumentMatrix(pDoc) : CMatrix3();
}

const CMatrix3& CSymbolObj::GetDragMatrix() const
{
    static const CMatrix3 kUnset(1, 0, 0, 0, 1, 0, 0, 0, 0);
    return m_pDragMatrix ? *m_pDragMatrix : kUnset;
}

void CSymbolObj::SetDragMatrix(const CMatrix3& m)
{
    if (m_pDragMatrix)
    {
        *m_pDragMatrix = m;
    }
    else
    {
        m_pDragMatrix = std::make_unique<CMatrix3>(m);
    }
}

bool CSymbolObj::IsDragMatrixSet() const
{
    return m_pDragMatrix && !Near((*m_pDragMatrix)(2, 2), 0);
}

CBrivoObj* CSymbolObj::GetTimelineContainerAbove()
{
    return GetParent() ? GetParent()->FindTimelineContainer() : nullptr;
}

void CSymbolObj::InvalidateCachedFramesUpward()
{
    for (CBrivoObj* p = this; p && !p->IsScene(); p = p->GetParent())
    {
        if (CSymbolObj* pSymbol = AsSymbol(p))
        {
            pSymbol->InvalidateCachedFrame();
        }
    }
}

// ---- The editor's matrix and colour transform ----

CMatrix3 CSymbolObj::GetMatrix()
{
    CMovieDocument* pDoc = GetDocObj();
    if (IgnoresPreview() || !pDoc || !pDoc->IsPreviewFrameActive())
    {
        return m_localMatrix;
    }
    CBrivoObj* pContainer = GetParent() ? GetParent()->FindTimelineContainer() : nullptr;
    if (pContainer && pContainer == GetParent())
    {
        return GetMatrixAtFrame(TimelineCurrentFrame(pContainer));
    }
    return PlaceInfo().m_aMatrix[CPlaceInfo::PAIR_PREVIEW];
}

CColorTransform CSymbolObj::GetEditorColorTransform()
{
    CMovieDocument* pDoc = GetDocObj();
    if (IgnoresPreview() || !pDoc || !pDoc->IsPreviewFrameActive())
    {
        return GetColorTransform();
    }
    CBrivoObj* pContainer = GetParent() ? GetParent()->FindTimelineContainer() : nullptr;
    if (pContainer && pContainer == GetParent())
    {
        return GetColorTransformAtFrame(TimelineCurrentFrame(pContainer));
    }
    return PlaceInfo().m_aColorTransform[CPlaceInfo::PAIR_PREVIEW];
}

// ---- At a frame ----

namespace
{
// Narrows [nFirst, nLast] to the frames to which an effect stands as it does to nFrame: ended before
// it, covering it or not yet started.
void KeepStanding(const CEffectObj& e, int nFrame, int& nFirst, int& nLast)
{
    if (e.GetLastFrame() < nFrame)
    {
        nFirst = std::max(nFirst, e.GetLastFrame() + 1);
    }
    else if (e.GetStartFrame() <= nFrame)
    {
        nFirst = std::max(nFirst, e.GetStartFrame());
        nLast = std::min(nLast, e.GetLastFrame());
    }
    else
    {
        nLast = std::min(nLast, e.GetStartFrame() - 1);
    }
}

// Whether an effect runs in the parent's coordinates on an object that has (bParentPlaced) or has not
// a parent placement: a sound plays nowhere and the letter effects place their letters themselves.
bool RunsInParentCoordinates(bool bParentPlaced, const CEffectObj& effect)
{
    return bParentPlaced && !effect.PlaysSound() && !effect.IsTextEffect();
}

// Matrices with the same coefficients, exactly.
bool SameCoefficients(const CMatrix3& a, const CMatrix3& b)
{
    for (int i = 0; i < 9; ++i)
    {
        if (a(i / 3, i % 3) != b(i / 3, i % 3))
        {
            return false;
        }
    }
    return true;
}
} // namespace

CSymbolObj::SKeptEffectWalks& CSymbolObj::KeptEffectWalks()
{
    if (!m_pKeptWalks)
    {
        m_pKeptWalks = std::make_unique<SKeptEffectWalks>();
    }
    return *m_pKeptWalks;
}

void CSymbolObj::InvalidateCachedFrame()
{
    m_nCachedFrame = -1;
    DropKeptEffectWalks();
}

CMatrix3 CSymbolObj::SMatrixWalk::At(int nFrame) const
{
    if (!m_bCovered)
    {
        return m_ended;
    }
    // GetMatrixAt's clamp: an offset past the effect's frames gives its last frame.
    return TrackAt(std::min(nFrame - m_nCoveringStart, m_track.GetFrameCount() - 1));
}

CMatrix3 CSymbolObj::SMatrixWalk::TrackAt(int nIndex) const
{
    if (nIndex != m_track.GetFrameCount() - 1)
    {
        return m_track.At(nIndex);
    }
    if (!m_trackEnd)
    {
        m_trackEnd.emplace(m_track.At(nIndex));
    }
    return *m_trackEnd;
}

CColorTransform CSymbolObj::SColorWalk::At(int nFrame) const
{
    return m_bCovered ? m_track.At(nFrame - m_nCoveringStart) : m_ended;
}

// Each effect starts where the one before it left the object. The walk runs with the frame already
// cached, as the object's own placement copies are refreshed for the effects to read.
//
// The walk is a function of where it starts and of which effects have ended. So when the walk this
// one replaces started from the same placements and had a track for an effect that has now ended,
// with the same effects before it ended, that effect's end is the track's last frame: it is not
// worked out again (a writer moving on from one effect to the next would otherwise build the motion
// path of the finished effect a second time).
void CSymbolObj::WalkEffectMatrices(int nFrame, SMatrixWalk& walk)
{
    CPlaceInfo& info = PlaceInfo();
    const CEffectObj* pKeptEffect = walk.m_pTrackEffect;
    const int nKeptEnded = walk.m_nEndedBeforeTrack;
    walk.m_pTrackEffect = nullptr;
    walk.m_nEndedBeforeTrack = 0;
    int nEnded = 0;
    walk.m_nFirstFrame = std::numeric_limits<int>::min();
    walk.m_nLastFrame = std::numeric_limits<int>::max();
    walk.m_bApplied = false;
    walk.m_bCovered = false;
    walk.m_local = m_localMatrix;
    walk.m_parent = info.m_aMatrix[CPlaceInfo::PAIR_EXTRA2];
    const CMatrix3 saved1 = info.m_aMatrix[CPlaceInfo::PAIR_LOCAL];
    const CMatrix3 saved3 = info.m_aMatrix[CPlaceInfo::PAIR_PREVIEW];
    info.m_aMatrix[CPlaceInfo::PAIR_LOCAL] = m_localMatrix;
    info.m_aMatrix[CPlaceInfo::PAIR_PREVIEW] = m_localMatrix;
    m_frameMatrix = m_localMatrix;
    SEffectContext ctx = MakeEffectContext();
    const CMatrix3& parent = walk.m_parent;
    // The walk leaves the parent placement as it is: whether there is one is asked once.
    const bool bParentPlaced = !info.m_aMatrix[CPlaceInfo::PAIR_EXTRA2].IsIdentity();
    for (POSITION pos = m_effectList.GetChildren().GetHeadPosition(); pos;)
    {
        const CEffectObj* p = m_effectList.GetNextItem(pos);
        KeepStanding(*p, nFrame, walk.m_nFirstFrame, walk.m_nLastFrame);
        ctx.m_pNext = pos ? m_effectList.GetItemAt(pos) : nullptr;
        // In the parent's coordinates the effect runs on the parent placement followed by the
        // object's; at its end the result is taken back out of the parent placement, so the next
        // effect starts from the object's own coordinates again.
        const bool bParentMode = RunsInParentCoordinates(bParentPlaced, *p);
        if (bParentMode)
        {
            ctx.m_matrix = parent.Multiplied(m_frameMatrix);
        }
        else
        {
            ctx.m_matrix = m_frameMatrix; // assigned from, without a copy made first
        }
        if (p->GetLastFrame() < nFrame)
        {
            // The kept track was made in the context this effect has now (the same start, the same
            // effects ended before it), unless its end is taken in other coordinates below.
            const bool bKeptEnd = p == pKeptEffect && nEnded == nKeptEnded;
            const auto endOf = [&](const SEffectContext& c)
            {
                return bKeptEnd ? walk.TrackAt(std::min(p->GetFrameCount(), walk.m_track.GetFrameCount() - 1))
                                : p->GetMatrixAt(p->GetFrameCount(), c);
            };
            if (bParentMode && !parent.IsSingular())
            {
                m_frameMatrix = parent.GetInverse().Multiplied(endOf(ctx));
            }
            else if (!bParentMode)
            {
                m_frameMatrix = endOf(ctx);
            }
            else
            {
                // A parent placement without an inverse: the effect's end in the object's own
                // coordinates instead.
                ctx.m_matrix = m_frameMatrix;
                m_frameMatrix = p->GetMatrixAt(p->GetFrameCount(), ctx);
            }
            ++nEnded;
            ctx.m_pPrevious = p;
            ctx.m_previousStartMatrix = ctx.m_matrix;
            info.m_aMatrix[CPlaceInfo::PAIR_PREVIEW] = m_frameMatrix;
            ctx.m_bPreviousVisible = p->LeavesVisible();
            walk.m_bApplied = true;
        }
        else if (p->GetStartFrame() <= nFrame)
        {
            p->FillPlacementTrack(ctx, walk.m_track);
            walk.m_trackEnd.reset();
            walk.m_pTrackEffect = p;
            walk.m_nEndedBeforeTrack = nEnded;
            walk.m_bCovered = true;
            walk.m_nCoveringStart = p->GetStartFrame();
            walk.m_bApplied = true;
            break;
        }
    }
    walk.m_ended = m_frameMatrix;
    info.m_aMatrix[CPlaceInfo::PAIR_LOCAL] = saved1;
    info.m_aMatrix[CPlaceInfo::PAIR_PREVIEW] = saved3;
}

CMatrix3 CSymbolObj::GetMatrixAtFrame(int nFrame, bool* pbApplied)
{
    if (pbApplied)
    {
        *pbApplied = false;
    }
    if (nFrame < 0)
    {
        return m_localMatrix;
    }
    nFrame = MapEffectFrame(nFrame);
    if (nFrame != m_nCachedFrame)
    {
        m_nCachedFrame = nFrame;
        SMatrixWalk walk;
        WalkEffectMatrices(nFrame, walk);
        m_frameMatrix = walk.At(nFrame);
        if (pbApplied)
        {
            *pbApplied = walk.m_bApplied;
        }
    }
    return m_frameMatrix;
}

CMatrix3 CSymbolObj::GetMatrixAtFrameKept(uint64_t nKey, int nFrame)
{
    if (nFrame < 0 || nKey == 0)
    {
        return GetMatrixAtFrame(nFrame);
    }
    return KeptMatrixAtMappedFrame(nKey, MapEffectFrameKept(nKey, nFrame));
}

CMatrix3 CSymbolObj::KeptMatrixAtMappedFrame(uint64_t nKey, int nFrame)
{
    if (nFrame != m_nCachedFrame)
    {
        m_nCachedFrame = nFrame;
        SMatrixWalk& walk = KeptEffectWalks().m_matrix;
        const bool bSameStart =
            walk.m_nKey == nKey && SameCoefficients(walk.m_local, m_localMatrix) &&
            SameCoefficients(walk.m_parent, PlaceInfo().m_aMatrix[CPlaceInfo::PAIR_EXTRA2]);
        if (!walk.Holds(nKey, nFrame) || !bSameStart)
        {
            if (!bSameStart)
            {
                walk.m_pTrackEffect = nullptr; // its track was made for another start
            }
            walk.m_nKey = 0;
            WalkEffectMatrices(nFrame, walk);
            walk.m_nKey = nKey;
        }
        m_frameMatrix = walk.At(nFrame);
    }
    return m_frameMatrix;
}

// The effects answer from their own start and end transforms and leave the placement state as it
// is, so it needs no saving around them (a copy of it costs more than the answer). An ended effect's
// end is taken from the track kept for it as in WalkEffectMatrices.
void CSymbolObj::WalkEffectColors(int nFrame, SColorWalk& walk) const
{
    const CEffectObj* pKeptEffect = walk.m_pTrackEffect;
    const int nKeptEnded = walk.m_nEndedBeforeTrack;
    walk.m_pTrackEffect = nullptr;
    walk.m_nEndedBeforeTrack = 0;
    int nEnded = 0;
    walk.m_nFirstFrame = std::numeric_limits<int>::min();
    walk.m_nLastFrame = std::numeric_limits<int>::max();
    walk.m_bApplied = false;
    walk.m_bCovered = false;
    walk.m_own = GetColorTransform();
    walk.m_parent = PlaceInfo().m_aColorTransform[CPlaceInfo::PAIR_EXTRA2];
    CColorTransform c = walk.m_own;
    SEffectContext ctx = MakeEffectContext();
    const bool bParentPlaced = !PlaceInfo().m_aMatrix[CPlaceInfo::PAIR_EXTRA2].IsIdentity();
    for (POSITION pos = m_effectList.GetChildren().GetHeadPosition(); pos;)
    {
        const CEffectObj* p = m_effectList.GetNextItem(pos);
        KeepStanding(*p, nFrame, walk.m_nFirstFrame, walk.m_nLastFrame);
        ctx.m_color = c;
        if (p->GetLastFrame() < nFrame)
        {
            // A track made in the parent's colour is not the end, which is taken in the object's own.
            const bool bKeptEnd =
                p == pKeptEffect && nEnded == nKeptEnded && !RunsInParentCoordinates(bParentPlaced, *p);
            c = bKeptEnd ? walk.m_track.At(p->GetFrameCount())
                         : p->GetColorTransformAt(p->GetFrameCount(), ctx);
            ++nEnded;
            ctx.m_bPreviousVisible = p->LeavesVisible();
            walk.m_bApplied = true;
        }
        else if (p->GetStartFrame() <= nFrame)
        {
            // The frames of an effect in the parent's coordinates also carry the parent's colour; its
            // end (above) is taken in the object's own.
            if (RunsInParentCoordinates(bParentPlaced, *p))
            {
                ctx.m_color = walk.m_parent * c;
                ctx.m_ownColor = walk.m_parent * ctx.m_ownColor;
            }
            walk.m_track = p->GetColorTrack(ctx);
            walk.m_pTrackEffect = p;
            walk.m_nEndedBeforeTrack = nEnded;
            walk.m_bCovered = true;
            walk.m_nCoveringStart = p->GetStartFrame();
            walk.m_bApplied = true;
            break;
        }
    }
    walk.m_ended = c;
}

CColorTransform CSymbolObj::GetColorTransformAtFrame(int nFrame)
{
    if (nFrame < 0)
    {
        return GetColorTransform();
    }
    nFrame = MapEffectFrame(nFrame);
    SColorWalk walk;
    WalkEffectColors(nFrame, walk);
    return walk.At(nFrame);
}

CColorTransform CSymbolObj::GetColorTransformAtFrameKept(uint64_t nKey, int nFrame)
{
    if (nFrame < 0 || nKey == 0)
    {
        return GetColorTransformAtFrame(nFrame);
    }
    return KeptColorAtMappedFrame(nKey, MapEffectFrameKept(nKey, nFrame));
}

CColorTransform CSymbolObj::KeptColorAtMappedFrame(uint64_t nKey, int nFrame)
{
    SColorWalk& walk = KeptEffectWalks().m_color;
    const bool bSameStart = walk.m_nKey == nKey && walk.m_own == GetColorTransform() &&
                            walk.m_parent == PlaceInfo().m_aColorTransform[CPlaceInfo::PAIR_EXTRA2];
    if (!walk.Holds(nKey, nFrame) || !bSameStart)
    {
        if (!bSameStart)
        {
            walk.m_pTrackEffect = nullptr; // its track was made for another start
        }
        walk.m_nKey = 0;
        WalkEffectColors(nFrame, walk);
        walk.m_nKey = nKey;
    }
    return walk.At(nFrame);
}

CSymbolObj::SPlacementAtFrame CSymbolObj::GetPlacementAtFrameKept(uint64_t nKey, int nFrame)
{
    if (nFrame < 0 || nKey == 0)
    {
        return SPlacementAtFrame{GetMatrixAtFrame(nFrame), GetColorTransformAtFrame(nFrame)};
    }
    const int nMapped = MapEffectFrameKept(nKey, nFrame);
    return SPlacementAtFrame{KeptMatrixAtMappedFrame(nKey, nMapped), KeptColorAtMappedFrame(nKey, nMapped)};
}

// A frame under a frame-mapping effect (Repeat Frames) shows the earlier frame it maps to; that frame
// lies outside the effect, but may lie under another such effect, so the mapping repeats, at most
// once per effect (a chain longer than the list would be a loop).
int CSymbolObj::MapEffectFrame(int nFrame) const
{
    for (int nStep = 0; nStep <= m_effectList.GetChildren().GetCount(); ++nStep)
    {
        int nMapped = -1;
        for (POSITION pos = m_effectList.GetChildren().GetHeadPosition(); pos;)
        {
            const CEffectObj* p = m_effectList.GetNextItem(pos);
            if (p->IsFrameMapping() && p->GetStartFrame() <= nFrame && nFrame <= p->GetLastFrame())
            {
                nMapped = p->MapFrame(nFrame - p->GetStartFrame());
                break;
            }
        }
        if (nMapped < 0)
        {
            return nFrame;
        }
        nFrame = nMapped;
    }
    return nFrame;
}

// Whether an effect maps frames is asked of each effect at every frame; under a key it is asked once,
// as the effects do not change while the key holds (edits drop what is kept).
int CSymbolObj::MapEffectFrameKept(uint64_t nKey, int nFrame)
{
    SKeptEffectWalks& kept = KeptEffectWalks();
    if (kept.m_nUnmappedKey == nKey)
    {
        return nFrame;
    }
    for (POSITION pos = m_effectList.GetChildren().GetHeadPosition(); pos;)
    {
        if (m_effectList.GetNextItem(pos)->IsFrameMapping())
        {
            return MapEffectFrame(nFrame);
        }
    }
    kept.m_nUnmappedKey = nKey;
    return nFrame;
}

// An object whose writer gave it a parent placement (pair 5) runs its effects in the parent's
// coordinates.
bool CSymbolObj::UsesParentMatrix(const CEffectObj& effect) const
{
    return RunsInParentCoordinates(!PlaceInfo().m_aMatrix[CPlaceInfo::PAIR_EXTRA2].IsIdentity(), effect);
}

namespace
{
// The context's copy of a placement, as assigning it to the identity the context starts with gives
// it: when both caches of the placement hold, the assignment takes them and every coefficient, so a
// plain copy is the same matrix without the identity made first and the assignment's tests.
CMatrix3 ContextCopyOf(const CMatrix3& m)
{
    if (m.AreScalesValid() && m.AreAnglesValid())
    {
        return m;
    }
    CMatrix3 assigned;
    assigned = m;
    return assigned;
}
} // namespace

SEffectContext CSymbolObj::MakeEffectContext() const
{
    const CMovieDocument* pDoc = GetDocObj();
    const CDoublePoint stage = pDoc ? pDoc->GetSettings().m_stageSize : CDoublePoint(0, 0);
    return SEffectContext{.m_matrix = ContextCopyOf(m_localMatrix),
                          .m_color = GetColorTransform(),
                          .m_ownColor = GetColorTransform(),
                          .m_ptReference = GetReferencePoint(),
                          .m_bHasTarget = true,
                          .m_bBitmapFilled = HasBitmapFill(),
                          .m_previousStartMatrix = CMatrix3(),
                          .m_ownMatrix = ContextCopyOf(m_localMatrix),
                          .m_rcStage =
                              pDoc ? CDoubleRect(0.0, 0.0, stage.x * 20.0, stage.y * 20.0) : CDoubleRect(),
                          .m_pTarget = const_cast<CSymbolObj*>(this)};
}

// ---- Setters used by the editing commands ----

namespace
{
// The effect that takes a placement edit made while frame f is previewed: the effect ending at f,
// the effect before a gap holding f, or (when bAfterLast) the last effect when f is after it.
// pBefore receives the effect before the one answered (null for the first).
CEffectObj* EffectForEdit(CEffectList& list, int f, bool bAfterLast, bool& bFirst, CEffectObj*& pBefore)
{
    CEffectObj* pPrevious = nullptr;
    CEffectObj* pBeforePrevious = nullptr;
    bFirst = false;
    pBefore = nullptr;
    for (POSITION pos = list.GetChildren().GetHeadPosition(); pos;)
    {
        CEffectObj* p = list.GetNextItem(pos);
        if (p->GetLastFrame() == f)
        {
            bFirst = p == list.GetHeadItem();
            pBefore = pPrevious;
            return p;
        }
        if (pPrevious && pPrevious->GetLastFrame() < f && f < p->GetStartFrame())
        {
            bFirst = pPrevious == list.GetHeadItem();
            pBefore = pBeforePrevious;
            return pPrevious;
        }
        pBeforePrevious = pPrevious;
        pPrevious = p;
    }
    if (bAfterLast && pPrevious && pPrevious->GetLastFrame() < f)
    {
        bFirst = pPrevious == list.GetHeadItem();
        pBefore = pBeforePrevious;
        return pPrevious;
    }
    return nullptr;
}
} // namespace

void CSymbolObj::SetMatrix(const CMatrix3& m)
{
    CMovieDocument* pDoc = GetDocObj();
    CBrivoObj* pContainer = GetTimelineContainerAbove();
    if (!IgnoresPreview() && pDoc && pDoc->IsPreviewFrameActive() && pContainer)
    {
        bool bFirst = false;
        CEffectObj* pBefore = nullptr;
        if (CEffectObj* p =
                EffectForEdit(m_effectList, TimelineCurrentFrame(pContainer), true, bFirst, pBefore))
        {
            // The frame is worked out again from the effects: the edit may not be taken as it stands
            // (a key is kept to a twip; a slide out ends beyond the stage whatever the edit), and the
            // stage shows the frame as the movie plays it.
            InvalidateCachedFrame();
            if (p->GetKeyMatrix(m, pBefore) && bFirst)
            {
                // The generation state keeps the placement before this edit in its local pair.
                PlaceInfo();
                m_localMatrix = m;
            }
            return;
        }
    }
    InvalidateCachedFrame();
    m_frameMatrix.SetIdentity();
    SetLocalMatrix(m);
}

void CSymbolObj::SetColorTransform(const CColorTransform& c)
{
    CMovieDocument* pDoc = GetDocObj();
    CBrivoObj* pContainer = GetTimelineContainerAbove();
    if (!IgnoresPreview() && pDoc && pDoc->IsPreviewFrameActive() && pContainer)
    {
        bool bFirst = false;
        CEffectObj* pBefore = nullptr;
        if (CEffectObj* p =
                EffectForEdit(m_effectList, TimelineCurrentFrame(pContainer), false, bFirst, pBefore))
        {
            DropKeptEffectWalks();
            if (p->SetEndColorTransform(c) && bFirst)
            {
                // As for the matrix above.
                PlaceInfo();
                m_colorTransform = c;
            }
            return;
        }
    }
    CSimpleSymbolObj::SetColorTransform(c);
}

void CSymbolObj::SetLocalTranslation(const CDoublePoint& pt)
{
    if (pt.IsUnset())
    {
        return;
    }
    CMatrix3 m = m_localMatrix;
    m.SetTranslation(pt);
    SetLocalMatrix(m);
}

void CSymbolObj::MoveBy(const CDoublePoint& offset)
{
    if (!offset.IsNearZero())
    {
        for (int i : {CPlaceInfo::PAIR_LOCAL, CPlaceInfo::PAIR_WRITTEN, CPlaceInfo::PAIR_PREVIEW})
        {
            PlaceInfo().m_aMatrix[i].Translate(offset);
        }
        CMatrix3 m = m_localMatrix;
        m.Translate(offset);
        SetLocalMatrix(m);
    }
    for (POSITION pos = m_effectList.GetChildren().GetHeadPosition(); pos;)
    {
        CEffectObj* p = m_effectList.GetNextItem(pos);
        p->SetStartPosition(p->GetStartPosition() + offset, true);
        p->SetEndPosition(p->GetEndPosition() + offset, true);
    }
}

bool CSymbolObj::IsTransformed() const
{
    const CMatrix3& m = m_localMatrix;
    const bool bIdentityLinear = Near(m(0, 0), 1) && Near(m(1, 1), 1) && Near(m(0, 1), 0) &&
                                 Near(m(0, 2), 0) && Near(m(1, 0), 0) && Near(m(1, 2), 0) && Near(m(2, 2), 1);
    if (bIdentityLinear && !Near(m(2, 0), 0) && !Near(m(2, 1), 0))
    {
        return !GetColorTransform().IsIdentity();
    }
    return true;
}

CDoublePoint CSymbolObj::StageToLocal(const CDoublePoint* pPoint)
{
    if (!pPoint && !IsTimelineContainer() && !IsGroup())
    {
        return CDoublePoint(0, 0);
    }
    CDoublePoint pt;
    if (pPoint)
    {
        pt = *pPoint;
    }
    else
    {
        CMovieDocument* pDoc = GetDocObj();
        pt = pDoc ? pDoc->GetSettings().m_stageSize * 20.0 / 2.0 : CDoublePoint(0, 0);
    }
    CDoublePoint r = GetWorldMatrix(false).InverseTransformPoint(pt);
    if (Near(r.x, 0))
    {
        r.x = 0;
    }
    if (Near(r.y, 0))
    {
        r.y = 0;
    }
    return r;
}

CDoublePoint CSymbolObj::StageToLocalIn(const CDoublePoint& pt, CBrivoObj* pContainer)
{
    CSymbolObj* p = AsSymbol(pContainer);
    return p ? p->StageToLocal(&pt) : StageToLocal(&pt);
}

void CSymbolObj::TransformGeometry(const CMatrix3& m, int nFlags)
{
    for (POSITION pos = GetChildren().GetHeadPosition(); pos;)
    {
        if (CSymbolObj* p = AsSymbol(GetChildren().GetNext(pos)))
        {
            p->TransformGeometry(m, nFlags);
        }
    }
}

// ---- The origin kept on the reference point ----

bool CSymbolObj::OnTransformChanged()
{
    if (m_bTransformChangedGuard)
    {
        return false;
    }
    struct SGuard
    {
        bool& b;
        ~SGuard() { b = false; }
    } guard{m_bTransformChangedGuard};
    m_bTransformChangedGuard = true;
    if (!OriginFollowsReference())
    {
        return false;
    }
    if (StageTools().GetTransformGroup() == this)
    {
        StageTools().InvalidateTransformGroup();
    }
    const CDoublePoint a = GetReferenceAnchorPoint();
    const CDoublePoint p = m_localMatrix.TransformPoint(a);
    const bool bMoved = p.ToPoint() != GetLocalTranslation().ToPoint();
    if (bMoved)
    {
        SetLocalTranslation(p);
    }
    RefreshPlacementCopies();
    InvalidateCachedFrame();
    MarkBoundsStale();
    if (!bMoved)
    {
        return false;
    }
    if (IsSprite())
    {
        ShiftGuides(a);
    }
    for (int i = 0; i < m_handlePositions.GetSize(); ++i)
    {
        SetHandlePoint(i, HalfTwips(m_handlePositions[i] - a));
    }
    for (POSITION pos = GetChildren().GetHeadPosition(); pos;)
    {
        CSymbolObj* pChild = AsSymbol(GetChildren().GetNext(pos));
        if (!pChild || !pChild->IsVisualObject())
        {
            continue;
        }
        pChild->SetLocalTranslation(pChild->GetLocalTranslation() - a);
        pChild->RefreshPlacementCopies();
        pChild->InvalidateCachedFrame();
        for (POSITION e = pChild->m_effectList.GetChildren().GetHeadPosition(); e;)
        {
            CEffectObj* pEffect = pChild->m_effectList.GetNextItem(e);
            pEffect->SetStartPosition(pEffect->GetStartPosition() - a, false);
            pEffect->SetEndPosition(pEffect->GetEndPosition() - a, false);
        }
    }
    for (POSITION e = m_effectList.GetChildren().GetHeadPosition(); e;)
    {
        CEffectObj* pEffect = m_effectList.GetNextItem(e);
        pEffect->SetStartPosition(pEffect->GetStartPosition() + a, false);
        pEffect->SetEndPosition(pEffect->GetEndPosition() + a, false);
    }
    return true;
}
