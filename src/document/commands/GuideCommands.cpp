// The movie's global guides, the local guides of the container being edited, and the objects that
// follow a local guide while it is dragged.
#include <cmath>

#include "CommandSupport.h"
#include "document/DocObj.h"
#include "document/commands/StringIds.h"
#include "foundation/DoubleRect.h"
#include "foundation/Matrix3.h"
#include "model/GuideLine.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SceneObj.h"

namespace
{
constexpr int kKindGuide = 4;
constexpr int kKindAllGuides = 0;
// An edge lies on a guide when it is nearer than this (twips).
constexpr double kAttachTolerance = 32.0;

enum : int
{
    kEdgeCentre = 1,
    kEdgeLeft = 2,
    kEdgeRight = 4,
    kEdgeTop = 8,
    kEdgeBottom = 16,
    kEdgeReference = 32
};

CSceneObj* LocalGuideOwner(CDocObj* pDoc)
{
    return DynamicDowncast<CSceneObj>(pDoc->GetActiveTimelineContainer());
}

// An object's bounds and reference point as placed in its parent; inside a sprite both are
// shifted by the sprite's reference position.
struct SPlacement
{
    CDoubleRect bounds;
    CDoublePoint anchor;
};

SPlacement PlacementOf(CSymbolObj* p)
{
    SPlacement r;
    r.bounds = p->GetBoundsInParent(0, false);
    r.anchor = p->GetReferenceAnchorPoint() + p->GetLocalTranslation();
    CSymbolObj* pParent = AsSymbol(p->GetParent());
    if (pParent && pParent->IsSprite())
    {
        const CDoublePoint shift = pParent->GetAnchorPosition(false) * 20.0;
        r.bounds += shift;
        r.anchor += shift;
    }
    return r;
}

// The edge of the placement that lies on the guide, first match in the order top (left), centre,
// bottom (right), reference point; 0 when none does.
int EdgeOnGuide(const SPlacement& pl, const CGuideLine& guide)
{
    const double d = guide.GetPosition();
    auto near = [d](double v) { return std::fabs(d - v) < kAttachTolerance; };
    const CDoublePoint centre = pl.bounds.GetCenter();
    if (guide.IsVertical())
    {
        return near(pl.bounds.left)    ? kEdgeLeft
               : near(centre.x)        ? kEdgeCentre
               : near(pl.bounds.right) ? kEdgeRight
               : near(pl.anchor.x)     ? kEdgeReference
                                       : 0;
    }
    return near(pl.bounds.top)      ? kEdgeTop
           : near(centre.y)         ? kEdgeCentre
           : near(pl.bounds.bottom) ? kEdgeBottom
           : near(pl.anchor.y)      ? kEdgeReference
                                    : 0;
}

void CollectFrom(CBrivoObj* pParent, const CSceneObj& owner, int nGuideIndex,
                 std::vector<SGuideAttachment>& aRecords)
{
    const CGuideLine& guide = *owner.GetGuide(nGuideIndex);
    for (POSITION pos = pParent->GetChildren().GetHeadPosition(); pos;)
    {
        CSymbolObj* p = AsSymbol(pParent->GetChildren().GetNext(pos));
        if (!p)
        {
            continue;
        }
        if (p->IsExpanded())
        {
            CollectFrom(p, owner, nGuideIndex, aRecords);
            continue;
        }
        const SPlacement pl = PlacementOf(p);
        const int nEdge = EdgeOnGuide(pl, guide);
        if (nEdge == 0)
        {
            continue;
        }
        SGuideAttachment record{p, nEdge, 0};
        for (int i = 0; i < owner.GetGuideCount(); ++i)
        {
            const int nOther = i == nGuideIndex ? 0 : EdgeOnGuide(pl, *owner.GetGuide(i));
            if (nOther != 0 && nOther != nEdge)
            {
                record.nOtherEdges |= nOther;
            }
        }
        aRecords.push_back(record);
    }
}
} // namespace

CGuideLine* CDocObj::AddGuide(bool bVertical, double dPosition, bool bAnnounce, bool bGlobal)
{
    if (!bGlobal)
    {
        CSceneObj* pOwner = LocalGuideOwner(this);
        if (!pOwner)
        {
            return nullptr;
        }
        doccmd::AnnounceOn(pOwner, IDS_UNDO_ADD_GUIDELINE, kKindGuide);
        return pOwner->AddGuide(bVertical, dPosition, false);
    }
    if (bAnnounce)
    {
        doccmd::AnnounceOn(this, IDS_UNDO_ADD_GUIDELINE, kKindGuide);
    }
    m_aGuides.push_back(new CGuideLine(bVertical, dPosition));
    return m_aGuides.back();
}

void CDocObj::RemoveGuide(int nIndex, bool bGlobal, bool bAnnounce)
{
    if (!bGlobal)
    {
        CSceneObj* pOwner = LocalGuideOwner(this);
        if (pOwner && pOwner->GetGuide(nIndex))
        {
            doccmd::AnnounceOn(pOwner, IDS_UNDO_REMOVE_GUIDELINE, kKindGuide);
            pOwner->RemoveGuide(nIndex, false);
        }
        return;
    }
    if (nIndex < 0 || nIndex >= int(m_aGuides.size()))
    {
        return;
    }
    if (bAnnounce)
    {
        doccmd::AnnounceOn(this, IDS_UNDO_REMOVE_GUIDELINE, kKindGuide);
    }
    delete m_aGuides[size_t(nIndex)];
    m_aGuides.erase(m_aGuides.begin() + nIndex);
}

void CDocObj::RemoveAllGuides(bool bAnnounce)
{
    if (bAnnounce)
    {
        doccmd::AnnounceOn(this, IDS_UNDO_REMOVE_ALL_GUIDELINES, kKindAllGuides);
    }
    DeleteAllGuides();
    if (CSceneObj* pOwner = LocalGuideOwner(this))
    {
        pOwner->RemoveAllGuides(false);
    }
}

int CDocObj::GetGuideCount(bool bGlobal)
{
    if (bGlobal)
    {
        return int(m_aGuides.size());
    }
    const CSceneObj* pOwner = LocalGuideOwner(this);
    return pOwner ? pOwner->GetGuideCount() : 0;
}

CGuideLine* CDocObj::GetGuide(int nIndex, bool bGlobal)
{
    if (bGlobal)
    {
        return nIndex >= 0 && nIndex < int(m_aGuides.size()) ? m_aGuides[size_t(nIndex)] : nullptr;
    }
    const CSceneObj* pOwner = LocalGuideOwner(this);
    return pOwner ? pOwner->GetGuide(nIndex) : nullptr;
}

void CDocObj::SetGuidePosition(int nIndex, bool bGlobal, double dPosition)
{
    if (CGuideLine* p = GetGuide(nIndex, bGlobal))
    {
        p->SetPosition(dPosition);
    }
}

void CDocObj::CollectGuideAttachments(int nGuideIndex)
{
    m_aGuideAttachments.clear();
    const CSceneObj* pOwner = LocalGuideOwner(this);
    CBrivoObj* pStart = GetFirstSelectedChild();
    if (!pOwner || !pStart || !pOwner->GetGuide(nGuideIndex))
    {
        return;
    }
    CollectFrom(pStart, *pOwner, nGuideIndex, m_aGuideAttachments);
}

void CDocObj::MoveAttachedObjects(int nGuideIndex, bool bGlobal)
{
    const CGuideLine* pGuide = GetGuide(nGuideIndex, bGlobal);
    if (!pGuide)
    {
        return;
    }
    const double dPosition = pGuide->GetPosition();
    const bool bVertical = pGuide->IsVertical();
    for (const SGuideAttachment& record : m_aGuideAttachments)
    {
        CSymbolObj* p = AsSymbol(record.pObject);
        if (!p)
        {
            continue;
        }
        const SPlacement pl = PlacementOf(p);
        const CDoubleRect& b = pl.bounds;
        double dOffset = 0;
        switch (record.nEdge)
        {
        case kEdgeCentre:
            dOffset = dPosition - (bVertical ? b.GetCenter().x : b.GetCenter().y);
            break;
        case kEdgeLeft:
            dOffset = bVertical ? dPosition - b.left : 0;
            break;
        case kEdgeRight:
            dOffset = bVertical ? dPosition - b.right : 0;
            break;
        case kEdgeTop:
            dOffset = bVertical ? 0 : dPosition - b.top;
            break;
        case kEdgeBottom:
            dOffset = bVertical ? 0 : dPosition - b.bottom;
            break;
        case kEdgeReference:
            dOffset = dPosition - (bVertical ? pl.anchor.x : pl.anchor.y);
            break;
        default:
            break;
        }
        if (dOffset == 0)
        {
            continue;
        }
        const CDoublePoint shift = bVertical ? CDoublePoint(dOffset, 0) : CDoublePoint(0, dOffset);
        p->Invalidate();
        if (record.nOtherEdges != 0)
        {
            // Held by another guide too: the edge on that guide stays and the object stretches.
            CDoubleRect target = b + shift;
            if (!bVertical && record.nEdge == kEdgeTop && (record.nOtherEdges & kEdgeBottom))
            {
                target = CDoubleRect(b.left, dPosition, b.right, b.bottom);
            }
            else if (!bVertical && record.nEdge == kEdgeBottom && (record.nOtherEdges & kEdgeTop))
            {
                target = CDoubleRect(b.left, b.top, b.right, dPosition);
            }
            else if (bVertical && record.nEdge == kEdgeLeft && (record.nOtherEdges & kEdgeRight))
            {
                target = CDoubleRect(dPosition, b.top, b.right, b.bottom);
            }
            else if (bVertical && record.nEdge == kEdgeRight && (record.nOtherEdges & kEdgeLeft))
            {
                target = CDoubleRect(b.left, b.top, dPosition, b.bottom);
            }
            CMatrix3 stretch;
            if (stretch.MapRect(b, target))
            {
                CMatrix3 m = p->GetLocalMatrix();
                m.Multiply(stretch);
                p->SetMatrix(m);
            }
        }
        else
        {
            p->SetPosition(p->GetAnchorPosition(false) + shift / 20.0);
        }
        p->Invalidate();
    }
}

void CDocObj::ClearGuideAttachments()
{
    m_aGuideAttachments.clear();
}

int CDocObj::GetGuideAttachmentCount() const
{
    return int(m_aGuideAttachments.size());
}
