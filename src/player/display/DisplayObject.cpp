#include "player/display/DisplayObject.h"

#include <cstdlib>

#include "player/core/Player.h"
#include "player/display/ChildIndex.h"
#include "player/display/DisplayList.h"
#include "player/display/EditText.h"
#include "player/raster/Curves.h"
#include "player/raster/EdgeBuilder.h"
#include "player/raster/EditorShapes.h"
#include "player/raster/Paint.h"
#include "player/stream/Clip.h"
#include "player/stream/VideoStream.h"
#include "swf/model/SwfCodes.h"

SDisplayObject::SDisplayObject() = default;
SDisplayObject::~SDisplayObject() = default;

STransform STransform::Concat(const STransform& own) const
{
    STransform t;
    t.m_mat = SMatrix::Concat(own.m_mat, m_mat);
    t.m_cxform = m_cxform;
    t.m_cxform.Concat(own.m_cxform);
    t.m_bEdge = m_bEdge;
    if (m_bEdge)
    {
        t.m_edge = SMatrix::Concat(own.m_mat, m_edge);
    }
    return t;
}

SMatrix STransform::EdgeMatrix(bool bAntiAlias) const
{
    const SMatrix scaled = SEdgeBuilder::ToEdgeUnits(m_mat, bAntiAlias);
    if (!m_bEdge)
    {
        return scaled;
    }
    // Both come from the same twips: apart from rounding (a few device units at most) they agree.
    const int64_t k = EdgeUnitsPerDevice(bAntiAlias);
    auto near = [k](int32_t fine, int64_t device)
    {
        const int64_t d = device * k;
        return std::llabs(fine - d) <= std::llabs(d) / 64 + 64 * k;
    };
    if (near(m_edge.a, m_mat.a) && near(m_edge.b, m_mat.b) && near(m_edge.c, m_mat.c) &&
        near(m_edge.d, m_mat.d) && near(m_edge.tx, m_mat.tx) && near(m_edge.ty, m_mat.ty))
    {
        return m_edge;
    }
    return scaled;
}

uint8_t SDisplayObject::CharType() const
{
    return m_pChar ? m_pChar->m_nType : uint8_t(CHAR_LEVEL);
}

void SDisplayObject::Modify()
{
    m_bModified = true;
    if (m_pOwner)
    {
        m_pOwner->m_bTransformsDirty = true;
    }
}

// ---- Transforms and bounds ----

bool SDisplayObject::UpdateTransforms(const SMatrix& parent, bool bForce, SDeferredUpdate* pDefer)
{
    SMatrix m = SMatrix::Concat(m_place.m_mat, parent);
    bForce = bForce || m_bModified;
    if (bForce)
    {
        UpdateOwnBounds(m, pDefer);
    }
    bool bChildForce = bForce;
    for (SDisplayObject* c = m_pFirstChild; c; c = c->m_pNext)
    {
        bool bChanged = c->UpdateTransforms(m, bChildForce, pDefer);
        if (bChanged && !bChildForce)
        {
            // A changed child changes what a masking parent draws, and a clip layer among the
            // earlier children may mask it: they are rebuilt too.
            if (IsClipLayer())
            {
                FreeEdges();
            }
            for (SDisplayObject* e = m_pFirstChild; e != c; e = e->m_pNext)
            {
                e->UpdateTransforms(m, true);
            }
            bChildForce = true;
        }
    }
    return bChildForce;
}

void SDisplayObject::UpdateOwnBounds(const SMatrix& m, SDeferredUpdate* pDefer)
{
    auto invalidate = [&](const SRect& rc)
    {
        if (!pDefer)
        {
            m_pOwner->InvalidateRect(rc);
        }
        else if (m_pOwner->AddsToDirty(rc))
        {
            pDefer->aDirty.push_back(rc);
        }
    };
    // Forced from above only: the edges may still fit (BuildEdges checks the transform).
    if (!m_bModified && m_bEdgesReusable)
    {
        m_bEdgesStale = true;
    }
    else if (pDefer)
    {
        pDefer->aFreed.push_back(this);
    }
    else
    {
        FreeEdges();
    }
    const bool bWasDrawn = m_bDrawn;
    const SRect rcWas = m_rcDevice;
    if (bWasDrawn)
    {
        invalidate(rcWas);
    }
    m_bDrawn = false;
    UpdateDeviceBounds(m);
    // A rectangle just invalidated lies inside the dirty ones, and invalidating it again adds
    // nothing: an object whose bounds did not move (most of a forced update) is not asked twice.
    if (m_pOwner->m_nDrawMode != DRAWMODE_HOST && !(bWasDrawn && m_rcDevice == rcWas))
    {
        invalidate(m_rcDevice);
    }
    m_bModified = false;
}

void SDisplayObject::UpdateDeviceBounds(const SMatrix& m)
{
    if (!m_pChar)
    {
        m_rcDevice.SetEmpty();
        return;
    }
    SRect r = m_pChar->m_rcBounds;
    if (m_pChar->m_nType == CHAR_MORPH)
    {
        r = LerpRect(r, m_pChar->m_rcEndBounds, int32_t(int64_t(m_nRatio) * 65536 / 65535));
    }
    m_rcDevice = m.TransformRect(r);
}

SRect SDisplayObject::GetBounds(const SMatrix& m) const
{
    SRect r;
    if (m_pChar)
    {
        r = m.TransformRect(m_pChar->m_rcBounds);
    }
    for (const SDisplayObject* c = m_pFirstChild; c; c = c->m_pNext)
    {
        r.Union(c->GetBounds(SMatrix::Concat(c->m_place.m_mat, m)));
    }
    return r;
}

SMatrix SDisplayObject::GlobalMatrix() const
{
    SMatrix m;
    for (const SDisplayObject* p = this; p && p->m_pParent; p = p->m_pParent)
    {
        m = SMatrix::Concat(m, p->m_place.m_mat);
    }
    return m;
}

SPoint SDisplayObject::LocalToGlobal(SPoint p) const
{
    return GlobalMatrix().TransformPoint(p);
}

SPoint SDisplayObject::GlobalToLocal(SPoint p) const
{
    return GlobalMatrix().Inverted().TransformPoint(p);
}

// ---- Edges ----

void SDisplayObject::FreeEdges()
{
    m_pFillEdges = nullptr;
    m_flat.SetSplit(nullptr);
    m_flat.Clear();
    m_aStrokeOps.clear();
    m_bStrokesPending = false;
    m_bEdgesReusable = m_bEdgesStale = false;
    if (!m_pOwner)
    {
        return;
    }
    while (m_pEdges)
    {
        SEdgeRecord* p = m_pEdges->m_pNext;
        m_pOwner->m_edgePool.Delete(m_pEdges);
        m_pEdges = p;
    }
    FreePaintList(&m_pOwner->m_paintPool, &m_pPaints);
}

bool SDisplayObject::CanKeepEdges(const STransform& t, SPaint* pClipPaint) const
{
    return m_bEdgesReusable && !pClipPaint && !IsClipLayer() && m_pChar == m_pBuiltChar &&
           m_nRatio == m_nBuiltRatio && m_pOwner->m_bAntiAlias == m_bBuiltAntiAlias &&
           t.Equals(m_builtTransform);
}

namespace
{
// Puts a list of stroke outlines in front of the edges at *ppEdges.
void LinkInFront(SEdgeRecord* pStrokes, SEdgeRecord** ppEdges)
{
    if (!pStrokes)
    {
        return;
    }
    SEdgeRecord* pTail = pStrokes;
    while (pTail->m_pNext)
    {
        pTail = pTail->m_pNext;
    }
    pTail->m_pNext = *ppEdges;
    *ppEdges = pStrokes;
}
} // namespace

// The fills stay; the stroke outlines in front of them are made again from the recorded calls, when they
// are drawn or their edges are read (MakeStrokeEdges). An object without lines keeps no calls (see
// BuildEdges) and has nothing to make again.
void SDisplayObject::StrokeAgain()
{
    while (m_pEdges && m_pEdges != m_pFillEdges)
    {
        SEdgeRecord* p = m_pEdges->m_pNext;
        m_pOwner->m_edgePool.Delete(m_pEdges);
        m_pEdges = p;
    }
    if (m_aStrokeOps.empty())
    {
        return;
    }
    m_flat.DropHead();
    m_bStrokesPending = true;
}

// The stroker puts each outline edge in front of the list, so they come before the fills as they did.
// They flatten to the segments the rasteriser made from the calls, so what it keeps stays valid.
void SDisplayObject::MakeStrokeEdges()
{
    if (!m_bStrokesPending)
    {
        return;
    }
    m_bStrokesPending = false;
    SLineStroker::Replay(m_aStrokeOps, &m_pOwner->m_edgePool, &m_pEdges);
}

void SDisplayObject::BuildEdges(const STransform& t, SPaint* pClipPaint)
{
    if (m_bEdgesStale)
    {
        m_bEdgesStale = false;
        if (CanKeepEdges(t, pClipPaint))
        {
            StrokeAgain();
            return;
        }
        FreeEdges();
    }
    if (m_pEdges || m_pPaints || !m_pChar || !m_pOwner)
    {
        return;
    }
    SClip* pDict = m_pChar->m_pClip;
    if (pDict && pDict->m_nError != CLIP_OK)
    {
        return;
    }
    SBuildTarget target;
    target.m_pEdgePool = &m_pOwner->m_edgePool;
    target.m_pPaintPool = &m_pOwner->m_paintPool;
    target.m_pRaster = &m_pOwner->m_raster;
    target.m_ppEdges = &m_pEdges;
    target.m_ppPaints = &m_pPaints;
    target.m_bAntiAlias = m_pOwner->m_bAntiAlias;
    const SCharacter& ch = *m_pChar;
    switch (ch.m_nType)
    {
    case CHAR_SHAPE:
    case CHAR_MORPH:
    case CHAR_TEXT:
    {
        // Fills and strokes of these characters depend on nothing but the character, the ratio and the
        // transform (the editor's live objects excepted), so they can be kept while those stay.
        const bool bKeepable = !pClipPaint && !IsClipLayer() && ch.m_nTagCode != TAG_PREVIEW_SHAPE &&
                               ch.m_nTagCode != TAG_PREVIEW_TEXT;
        SEdgeRecord* pStrokes = nullptr;
        if (bKeepable)
        {
            target.m_ppStrokeEdges = &pStrokes;
            target.m_pStrokeOps = &m_aStrokeOps;
        }
        {
            SEdgeBuilder b(target, pDict);
            b.Init(ch.m_pBuffer, ch.m_nDataPos, ch.m_nDataEnd, t.m_mat, t.m_cxform);
            b.SetEdgeMatrix(t.EdgeMatrix(m_pOwner->m_bAntiAlias));
            b.SetTagCode(ch.m_nTagCode);
            b.SetNonZero(pClipPaint != nullptr);
            b.SetClipLayer(IsClipLayer() && !pClipPaint);
            if (ch.m_nTagCode == TAG_PREVIEW_SHAPE || ch.m_nTagCode == TAG_PREVIEW_TEXT)
            {
                const IPreviewObjects* pObjects =
                    m_pOwner->m_pPlayer ? m_pOwner->m_pPlayer->GetPreviewObjects() : nullptr;
                BuildEditorCharacter(b, pObjects, ch, &m_rcDevice, pClipPaint);
            }
            else if (ch.m_nType == CHAR_SHAPE)
            {
                b.BuildShape(true, &m_rcDevice, nullptr, pClipPaint);
            }
            else if (ch.m_nType == CHAR_MORPH)
            {
                b.SetRatio(int32_t(int64_t(m_nRatio) * 65536 / 65535));
                b.BuildMorphShape(&m_rcDevice, pClipPaint);
            }
            else
            {
                b.BuildText(pClipPaint);
            }
        }
        if (bKeepable)
        {
            if (!SLineStroker::MakesOutlines(m_aStrokeOps))
            {
                m_aStrokeOps.clear();
            }
            m_pFillEdges = m_pEdges;
            m_flat.SetSplit(m_pFillEdges);
            LinkInFront(pStrokes, &m_pEdges);
            m_builtTransform = t;
            m_pBuiltChar = m_pChar;
            m_nBuiltRatio = m_nRatio;
            m_bBuiltAntiAlias = m_pOwner->m_bAntiAlias;
            m_bEdgesReusable = true;
        }
        break;
    }
    case CHAR_SPRITE:
    case CHAR_BUTTON:
    case CHAR_LEVEL:
    case CHAR_LOADED_MOVIE:
    {
        if (IsClipLayer() && !pClipPaint)
        {
            pClipPaint = SEdgeBuilder::NewClipPaint(target);
        }
        for (SDisplayObject* c = m_pFirstChild; c; c = c->m_pNext)
        {
            c->BuildEdges(t.Concat(c->m_place), pClipPaint);
        }
        break;
    }
    case CHAR_EDIT_TEXT:
        if (m_pEditText)
        {
            SEdgeBuilder b(target, pDict);
            // Glyphs are placed through device matrices (BuildFontGlyph), so the field's box is too.
            b.Init(ch.m_pBuffer, ch.m_nDataPos, ch.m_nDataEnd, t.m_mat, t.m_cxform);
            b.SetNonZero(true);
            SPlayer* pPlayer = m_pOwner->m_pPlayer;
            const bool bFocused = pPlayer && pPlayer->m_pFocusedText == this;
            SPaint* pMask = pClipPaint;
            if (!pMask && IsClipLayer())
            {
                pMask = SEdgeBuilder::NewClipPaint(target);
            }
            m_pEditText->BuildGlyphs(b, t, bFocused, bFocused && pPlayer->m_bCaretVisible, pMask);
        }
        break;
    case CHAR_VIDEO:
        if (ch.m_pVideo && ch.m_pVideo->ShowFrame(m_nRatio))
        {
            SEdgeBuilder b(target, pDict);
            b.Init(ch.m_pBuffer, ch.m_nDataPos, ch.m_nDataEnd, t.m_mat, t.m_cxform);
            b.SetEdgeMatrix(t.EdgeMatrix(m_pOwner->m_bAntiAlias));
            b.SetNonZero(true);
            if (IsClipLayer() || pClipPaint)
            {
                b.FillRect(ch.m_rcBounds, pClipPaint ? pClipPaint : SEdgeBuilder::NewClipPaint(target));
            }
            else
            {
                BuildVideoPicture(b, *ch.m_pVideo, ch.m_rcBounds, t.m_cxform);
            }
        }
        break;
    default:
        break; // bitmaps are drawn through fills
    }
}

// The picture fills the stream's box, scaled to it when the pictures have another size.
void SDisplayObject::BuildVideoPicture(SEdgeBuilder& b, SVideoStream& video, const SRect& rcBox,
                                       const SColorTransform& cxform)
{
    SPaint* p = b.NewPaint();
    if (!p)
    {
        return;
    }
    const SBitmap& picture = video.m_picture;
    p->m_nOrder = 1;
    p->SetSolidRgba(0xFF000000u, nullptr);
    p->m_nType = PAINT_BITMAP;
    p->m_nFillType = (video.m_nFlags & 1) ? FILL_BITMAP_CLIP : FILL_BITMAP_CLIP_HARD;
    p->m_pBitmap = &video.m_picture;
    p->m_cxform = cxform;
    p->m_bTransparent = cxform.MayBeTransparent();
    p->m_matFill =
        SMatrix::Scale(int32_t(int64_t(rcBox.Width()) * kFixedOne / std::max(picture.m_nWidth, 1)),
                       int32_t(int64_t(rcBox.Height()) * kFixedOne / std::max(picture.m_nHeight, 1)));
    b.FinishPaint(p);
    b.FillRect(rcBox, p);
}

// ---- Drawing traversal ----

void SDisplayObject::Draw(SRasterizer& raster, const STransform& t, SPaint* pClipPaint)
{
    if (!m_bVisible)
    {
        return;
    }
    STransform t2 = t.Concat(m_place);
    if (m_rcDevice.Overlaps(raster.GetRasterClip()))
    {
        // The clip paint masks what this object draws; it does not become the object's own paint.
        BuildEdges(t2, nullptr);
        if (m_pEdges || m_bStrokesPending)
        {
            raster.AddObject(m_pEdges, m_pPaints, pClipPaint, &m_flat,
                             m_bStrokesPending ? &m_aStrokeOps : nullptr);
        }
        m_bDrawn = true;
    }
    for (SDisplayObject* c = m_pFirstChild; c;)
    {
        if (c->IsClipLayer())
        {
            c = c->DrawClipLayer(raster, t2, pClipPaint);
        }
        else
        {
            c->Draw(raster, t2, pClipPaint);
            c = c->m_pNext;
        }
    }
}

// A clip layer masks its following siblings up to its clip depth: they are drawn with its clip paint
// as their clip parent, and its own edges make the mask.
SDisplayObject* SDisplayObject::DrawClipLayer(SRasterizer& raster, const STransform& t, SPaint* pClipPaint)
{
    STransform t2 = t.Concat(m_place);
    BuildEdges(t2, nullptr);
    SPaint* pMask = nullptr;
    for (SPaint* p = m_pPaints; p; p = p->m_pNext)
    {
        if (p->m_nType == PAINT_CLIP)
        {
            pMask = p;
        }
    }
    SDisplayObject* pNext = m_pNext;
    if (!pMask)
    {
        return pNext;
    }
    while (pNext && pNext->m_nDepth <= m_nClipDepth)
    {
        if (pNext->IsClipLayer())
        {
            pNext = pNext->DrawClipLayer(raster, t, pMask);
        }
        else
        {
            pNext->Draw(raster, t, pMask);
            pNext = pNext->m_pNext;
        }
    }
    AddToRaster(raster, m_pPaints, pClipPaint);
    return pNext;
}

void SDisplayObject::AddToRaster(SRasterizer& raster, SPaint* pPaints, SPaint* pClipPaint)
{
    uint8_t nType = CharType();
    if (nType == CHAR_BUTTON || nType == CHAR_SPRITE || nType == CHAR_LEVEL || nType == CHAR_LOADED_MOVIE)
    {
        for (SDisplayObject* c = m_pFirstChild; c; c = c->m_pNext)
        {
            c->AddToRaster(raster, pPaints, pClipPaint);
        }
        return;
    }
    m_bDrawn = true;
    MakeStrokeEdges();
    if (m_pEdges)
    {
        raster.AddObject(m_pEdges, pPaints, pClipPaint);
    }
}

// ---- Freeing ----

void SDisplayObject::FreeContents()
{
    FreeEdges();
    if (m_pOwner)
    {
        if (m_pOwner->m_pTrackedButton == this)
        {
            m_pOwner->m_pTrackedButton = nullptr;
        }
        if (m_pOwner->m_pPlayer)
        {
            m_pOwner->m_pPlayer->ForgetObject(this);
        }
    }
    uint8_t nType = CharType();
    if (nType == CHAR_SPRITE && m_pClip && m_pClip->m_pObject == this)
    {
        SClip* pClip = m_pClip;
        m_pClip = nullptr;
        delete pClip;
    }
    else if (nType == CHAR_LOADED_MOVIE && m_pClip && m_pClip->m_pObject == this)
    {
        // The loaded movie's timeline lives as long as the object that shows it.
        SClip* pClip = m_pClip;
        m_pClip = nullptr;
        pClip->m_pObject = nullptr;
        if (m_pChar->m_pMovieClip == pClip)
        {
            m_pChar->m_pMovieClip = nullptr;
        }
        delete pClip;
    }
    delete m_pEditText;
    m_pEditText = nullptr;
    m_strName.clear();
    m_strDropTarget.clear();
}

void SDisplayObject::FreeChildren()
{
    m_pChildIndex.reset(); // every child goes
    while (m_pFirstChild)
    {
        m_pOwner->RemoveObjectAt(&m_pFirstChild);
    }
}
