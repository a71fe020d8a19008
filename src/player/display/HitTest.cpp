// Hit testing: a ray from the point towards +x crosses an object's edges; their fill rules applied to
// the paints tell whether the point is inside anything the object draws.
#include <algorithm>
#include <vector>

#include "player/display/ButtonRecords.h"
#include "player/display/DisplayList.h"
#include "player/raster/Curves.h"
#include "player/raster/Paint.h"
#include "player/stream/Clip.h"
#include "swf/model/SwfCodes.h"

bool SDisplayObject::HitTest(const STransform& t, SPoint p)
{
    if (!m_rcDevice.Contains(p))
    {
        return false;
    }
    BuildEdges(t, nullptr); // when there are none, or kept ones may not fit
    MakeStrokeEdges();
    // Edges are finer than device units; the test is made at device resolution.
    const int32_t k = EdgeUnitsPerDevice(m_pOwner && m_pOwner->m_bAntiAlias);
    std::vector<SPaint*> aTouched;
    bool bCrossed = false;
    SPaint* pClip = nullptr;
    for (SEdgeRecord* e = m_pEdges; e; e = e->m_pNext)
    {
        const SCurve c = EdgeToDeviceCurve(*e, k);
        if (!(std::min(c.y0, c.y2) <= p.y && p.y < std::max(c.y0, c.y2)))
        {
            continue;
        }
        if (CountCrossings(c, p, 0) == 0)
        {
            continue;
        }
        bCrossed = true;
        SPaint* p1 = e->m_pPaint1;
        SPaint* p2 = e->m_pPaint2;
        if (p1)
        {
            aTouched.push_back(p1);
            if (e->m_nRule == FILLRULE_NON_ZERO)
            {
                p1->m_nState = int8_t(p1->m_nState + e->m_nDir);
            }
            else
            {
                p1->m_nState = int8_t(p1->m_nState ? 0 : 1);
            }
            if (!pClip && p1->m_nType == PAINT_CLIP)
            {
                pClip = p1;
            }
        }
        if (p2 && e->m_nRule == FILLRULE_TWO_PAINTS)
        {
            aTouched.push_back(p2);
            p2->m_nState = int8_t(p2->m_nState ? 0 : 1);
        }
    }
    bool bHit = false;
    if (bCrossed)
    {
        if (pClip)
        {
            bHit = pClip->m_nState != 0;
        }
        else
        {
            for (SPaint* q : aTouched)
            {
                bHit = bHit || q->m_nState != 0;
            }
        }
    }
    for (SPaint* q : aTouched)
    {
        q->m_nState = 0;
    }
    return bHit;
}

void SDisplayObject::FindHit(SDisplayObject** ppResult, const STransform& t, SPoint p)
{
    if (!m_bVisible)
    {
        return;
    }
    STransform t2 = t.Concat(m_place);
    if (HitTest(t2, p))
    {
        *ppResult = this;
    }
    for (SDisplayObject* c = m_pFirstChild; c;)
    {
        if (c->IsClipLayer())
        {
            c = c->FindHitClipLayer(ppResult, t2, p);
        }
        else
        {
            c->FindHit(ppResult, t2, p);
            c = c->m_pNext;
        }
    }
}

// A point outside the mask hits none of the masked siblings: they are skipped.
SDisplayObject* SDisplayObject::FindHitClipLayer(SDisplayObject** ppResult, const STransform& t, SPoint p)
{
    SDisplayObject* pMaskHit = nullptr;
    FindHit(&pMaskHit, t, p);
    SDisplayObject* pNext = m_pNext;
    while (pNext && pNext->m_nDepth <= m_nClipDepth)
    {
        if (pMaskHit)
        {
            if (pNext->IsClipLayer())
            {
                pNext = pNext->FindHitClipLayer(ppResult, t, p);
                continue;
            }
            pNext->FindHit(ppResult, t, p);
        }
        pNext = pNext->m_pNext;
    }
    return pNext;
}

bool SDisplayObject::DrawsAt(const STransform& t, SPoint p) const
{
    if (!m_bVisible)
    {
        return false;
    }
    const STransform t2 = t.Concat(m_place);
    const int nType = CharType();
    if ((nType == CHAR_SHAPE || nType == CHAR_MORPH || nType == CHAR_TEXT) && m_pChar->HasData())
    {
        // A stand-in of the same character, so that the object's own kept edges stay as they are.
        SDisplayObject tmp;
        tmp.m_pOwner = m_pOwner;
        tmp.m_pChar = m_pChar;
        tmp.m_nRatio = m_nRatio;
        tmp.m_nDepth = m_nDepth;
        tmp.UpdateDeviceBounds(t2.m_mat);
        const bool bHit = tmp.HitTest(t2, p);
        tmp.FreeEdges();
        if (bHit)
        {
            return true;
        }
    }
    else if (nType == CHAR_EDIT_TEXT && t2.m_mat.TransformRect(m_pChar->m_rcBounds).Contains(p))
    {
        return true; // a text field is hit anywhere in its box
    }
    for (const SDisplayObject* c = m_pFirstChild; c; c = c->m_pNext)
    {
        if (!c->IsClipLayer())
        {
            if (c->DrawsAt(t2, p))
            {
                return true;
            }
            continue;
        }
        // A mask draws nothing itself; the layers it masks count only where it covers the point.
        const bool bInMask = c->DrawsAt(t2, p);
        while (c->m_pNext && c->m_pNext->m_nDepth <= c->m_nClipDepth)
        {
            c = c->m_pNext;
            if (bInMask && !c->IsClipLayer() && c->DrawsAt(t2, p))
            {
                return true;
            }
        }
    }
    return false;
}

void SDisplayObject::FindButtonHit(SDisplayObject** ppResult, const STransform& t, SPoint p)
{
    if (!m_bVisible)
    {
        return;
    }
    STransform t2 = t.Concat(m_place);
    if (CharType() == CHAR_BUTTON && m_pChar->HasData())
    {
        // A button is hit where its hit-test records are: each is drawn into a temporary object.
        const SCharacter& ch = *m_pChar;
        STagReader r = ButtonRecordReader(ch);
        SDisplayButtonRecord rec;
        while (ReadButtonRecord(r, ch.m_nTagCode == TAG_DEFINE_BUTTON2, &rec))
        {
            if (!(rec.nFlags & 0x08))
            {
                continue;
            }
            SCharacter* pChar = ch.m_pClip ? ch.m_pClip->FindCharacter(rec.nId) : nullptr;
            if (!pChar || pChar->m_nType == CHAR_BUTTON)
            {
                continue;
            }
            SDisplayObject tmp;
            tmp.m_pOwner = m_pOwner;
            tmp.m_pChar = pChar;
            tmp.m_nDepth = uint16_t(m_nDepth + rec.nLayer);
            tmp.m_place.m_mat = rec.mat;
            STransform t3 = t2.Concat(tmp.m_place);
            tmp.UpdateDeviceBounds(t3.m_mat);
            bool bHit = tmp.HitTest(t3, p);
            tmp.FreeEdges();
            if (bHit)
            {
                *ppResult = this;
                break;
            }
        }
        return;
    }
    for (SDisplayObject* c = m_pFirstChild; c;)
    {
        if (c->IsClipLayer() && c->CharType() != CHAR_BUTTON)
        {
            SDisplayObject* pMaskHit = nullptr;
            c->FindHit(&pMaskHit, t2, p);
            SDisplayObject* pNext = c->m_pNext;
            while (pNext && pNext->m_nDepth <= c->m_nClipDepth)
            {
                if (pMaskHit)
                {
                    pNext->FindButtonHit(ppResult, t2, p);
                }
                pNext = pNext->m_pNext;
            }
            c = pNext;
            continue;
        }
        c->FindButtonHit(ppResult, t2, p);
        c = c->m_pNext;
    }
}

SRect SDisplayObject::GetHitBounds() const
{
    if (CharType() != CHAR_BUTTON || !m_pChar->HasData())
    {
        return SRect();
    }
    SMatrix m = GlobalMatrix();
    if (m_pOwner)
    {
        m = SMatrix::Concat(m, m_pOwner->m_camera.m_mat);
    }
    SRect out;
    STagReader r = ButtonRecordReader(*m_pChar);
    SDisplayButtonRecord rec;
    while (ReadButtonRecord(r, m_pChar->m_nTagCode == TAG_DEFINE_BUTTON2, &rec))
    {
        if (!(rec.nFlags & 0x08))
        {
            continue;
        }
        SCharacter* pChar = m_pChar->m_pClip ? m_pChar->m_pClip->FindCharacter(rec.nId) : nullptr;
        if (pChar)
        {
            out.Union(SMatrix::Concat(rec.mat, m).TransformRect(pChar->m_rcBounds));
        }
    }
    return out;
}
