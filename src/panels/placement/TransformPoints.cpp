#include "panels/placement/TransformPoints.h"

#include <algorithm>

#include "foundation/Numeric.h"
#include "foundation/StringTable.h"
#include "model/DocUpdateScope.h"
#include "model/symbol/SymbolObj.h"
#include "panels/placement/StringIds.h"
#include "panels/placement/TransformValues.h"

namespace
{
// Undo kinds: the container with its children, or the object's own record.
constexpr int kKindContainer = 0;
constexpr int kKindObject = 2;
constexpr int kCustomAnchor = 10;

CDoublePoint WholeTwips(const CDoublePoint& pt)
{
    return CDoublePoint(RoundToInt(pt.x), RoundToInt(pt.y));
}

CDoubleRect OwnBox(CSymbolObj& object)
{
    return object.GetBounds(0, true, false);
}

bool OwnsChildren(const CSymbolObj& object)
{
    return object.IsSprite() && !object.HasLibraryItemName() && object.HasChildren();
}

void AnnounceHandleChange(CSymbolObj& current, int nObjectKind)
{
    CBrivoObj* pParent = current.GetParent();
    const QString strText = LoadResString(IDS_UNDO_HANDLE_FOR);
    if (pParent && pParent->HasMultipleSelection())
    {
        pParent->AnnounceChange(strText + pParent->GetInstanceName(), false, kKindContainer);
    }
    else
    {
        current.AnnounceChange(strText + current.GetInstanceName(), false, nObjectKind);
    }
}

void MoveTransformPoint(CSymbolObj& z, int nHandle, bool bTogether)
{
    CDoubleRect box = OwnBox(z);
    CDoublePoint c = box.GetCenter();
    if (bTogether && !KeepsItemReference(z))
    {
        if (z.GetReferenceAnchor() != kCustomAnchor)
        {
            // The present reference point becomes a point of its own first.
            z.SetReferencePosition(z.GetReferenceAnchorPoint() - c, true);
            z.SetReferenceAnchor(kCustomAnchor, false);
        }
        z.SetReferencePosition(CSymbolObj::GetAnchorPointOfRect(nHandle, box) - c, true);
        if (OwnsChildren(z))
        {
            z.SetReferenceAnchor(0, true);
        }
        box = OwnBox(z);
        c = box.GetCenter();
    }
    const CDoublePoint pt = CSymbolObj::GetAnchorPointOfRect(nHandle, box);
    if (OwnsChildren(z))
    {
        z.SetTransformAnchor(0);
        z.SetTransformOrigin(pt);
    }
    else
    {
        z.SetTransformAnchor(kCustomAnchor);
        z.SetTransformOrigin(pt - c);
    }
}
} // namespace

bool& PointsTogether()
{
    static bool s_bTogether = false;
    return s_bTogether;
}

int FindTransformHandle(CSymbolObj& object, int nKept)
{
    const CDoublePoint p = WholeTwips(object.GetTransformOrigin());
    const CDoubleRect box = OwnBox(object);
    const auto sitsOn = [&](int n) { return object.GetTransformAnchorPoint(n, box) == p; };
    if (nKept > 0 && nKept <= 9 && sitsOn(nKept))
    {
        return nKept;
    }
    for (int n = 9; n >= 1; --n)
    {
        if (sitsOn(n))
        {
            return n;
        }
    }
    return 0;
}

bool TransformPointLeavesReference(CSymbolObj& object)
{
    return !object.GetTransformOrigin().IsNear(object.GetReferenceAnchorPoint(), 1e-10);
}

bool KeepsItemReference(const CSymbolObj& object)
{
    return object.HasLibraryItemName();
}

void PickTransformHandle(CSymbolObj& current, int nHandle, bool bTogether)
{
    if (nHandle < 1 || nHandle > 9 || !current.GetParent())
    {
        return;
    }
    AnnounceHandleChange(current, bTogether && !KeepsItemReference(current) ? kKindContainer : kKindObject);
    CDocUpdateScope scope(current.GetDocObj());
    for (CSymbolObj* z : CollectTransformTargets(current))
    {
        z->InvalidateView();
        MoveTransformPoint(*z, nHandle, bTogether);
        z->InvalidateView();
        if (!KeepsItemReference(*z))
        {
            PointsTogether() = bTogether;
        }
    }
}

void JoinTransformPoints(CSymbolObj& current)
{
    if (!current.GetParent())
    {
        return;
    }
    const std::vector<CSymbolObj*> aTargets = CollectTransformTargets(current);
    if (std::none_of(aTargets.begin(), aTargets.end(),
                     [](CSymbolObj* z) { return TransformPointLeavesReference(*z); }))
    {
        return;
    }
    AnnounceHandleChange(current, kKindObject);
    CDocUpdateScope scope(current.GetDocObj());
    for (CSymbolObj* z : aTargets)
    {
        if (!TransformPointLeavesReference(*z))
        {
            continue;
        }
        z->InvalidateView();
        const int nReference = z->GetReferenceAnchor();
        z->SetTransformAnchor(nReference);
        z->SetTransformOrigin(nReference == 0 ? CDoublePoint(0, 0) : z->GetCustomReferencePoint());
        z->InvalidateView();
    }
}
