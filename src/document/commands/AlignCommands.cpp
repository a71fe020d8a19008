// Align, distribute, space evenly and make the same size: the selected objects of the container
// relative to each other, to the last selected one, to the parent or to the stage.
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "CommandSupport.h"
#include "document/DocObj.h"
#include "document/commands/StringIds.h"
#include "foundation/DoubleRect.h"
#include "foundation/Matrix3.h"
#include "foundation/Profile.h"
#include "model/MovieSettings.h"
#include "model/symbol/SymbolObj.h"
#include "model/symbol/SymbolServices.h"
#include "shapes/object/GraphicObj.h"

namespace
{
enum : int
{
    kAlignReferenceH = 33218,
    kAlignReferenceV = 33219,
    kAlignBottom = 33220,
    kAlignCentreH = 33221,
    kAlignCentreV = 33222,
    kDistributeReferenceH = 33223,
    kDistributeReferenceV = 33224,
    kDistributeBottom = 33225,
    kDistributeCentreH = 33226,
    kDistributeCentreV = 33227,
    kDistributeLeft = 33228,
    kDistributeRight = 33229,
    kDistributeTop = 33230,
    kAlignLeft = 33231,
    kSameBoth = 33232,
    kSameWidth = 33235,
    kSameHeight = 33236,
    kAlignRight = 33241,
    kSpaceBoth = 33242,
    kSpaceH = 33243,
    kSpaceV = 33244,
    kAlignTop = 33245
};

enum : int
{
    kToAllSelected = 0,
    kToLastSelected = 1,
    kToParent = 2,
    kToStage = 3
};

constexpr int kKindContainer = 0;

int g_nAlignBy = -1; // read from the profile on first use

bool IsAlign(int n)
{
    return n == kAlignReferenceH || n == kAlignReferenceV || n == kAlignBottom || n == kAlignCentreH ||
           n == kAlignCentreV || n == kAlignLeft || n == kAlignRight || n == kAlignTop;
}
bool IsDistribute(int n)
{
    return n >= kDistributeReferenceH && n <= kDistributeTop;
}
bool IsMakeSame(int n)
{
    return n == kSameBoth || n == kSameWidth || n == kSameHeight;
}
bool IsSpaceEvenly(int n)
{
    return n == kSpaceBoth || n == kSpaceH || n == kSpaceV;
}
bool UsesReferencePoints(int n)
{
    return n == kAlignReferenceH || n == kAlignReferenceV || n == kDistributeReferenceH ||
           n == kDistributeReferenceV;
}

// An object's bounds as placed in its parent, and its reference point there.
struct SPlaced
{
    CSymbolObj* p = nullptr;
    CDoubleRect bounds;
    CDoublePoint anchor;
};

// The reference point goes through the whole placement: a scaled or turned object's reference point
// is not its own anchor point shifted by the translation.
SPlaced Placed(CSymbolObj* p)
{
    return SPlaced{p, p->GetBoundsInParent(0, false), p->MapPointToParent(p->GetReferenceAnchorPoint())};
}

CDoubleRect AreaOf(const SPlaced& o, bool bPoints)
{
    return bPoints ? CDoubleRect(o.anchor) : o.bounds;
}

// The stage as seen from the container's own space, where its children are placed: for a group or
// a clip that has been moved, scaled or turned, the box of the stage's corners brought into it.
CDoubleRect StageRect(CDocObj* pDoc, CSymbolObj* pContainer)
{
    const CDoublePoint size = pDoc->GetSettings().m_stageSize * 20.0;
    const CDoubleRect rc(0.0, 0.0, size.x, size.y);
    if (pContainer->IsScene())
    {
        return rc;
    }
    const CMatrix3 m = pContainer->AccumulateMatrix(false, false, false);
    if (m.IsSingular())
    {
        return rc;
    }
    CDoubleRect r(1e30, 1e30, -1e30, -1e30);
    for (const CDoublePoint& corner : {CDoublePoint(rc.left, rc.top), CDoublePoint(rc.right, rc.top),
                                       CDoublePoint(rc.left, rc.bottom), CDoublePoint(rc.right, rc.bottom)})
    {
        const CDoublePoint q = m.InverseTransformPoint(corner);
        r = CDoubleRect(std::min(r.left, q.x), std::min(r.top, q.y), std::max(r.right, q.x),
                        std::max(r.bottom, q.y));
    }
    return r;
}

// The rectangle the command aligns to; unset when there is none.
CDoubleRect ReferenceRect(CDocObj* pDoc, CSymbolObj* pContainer, const std::vector<SPlaced>& aObjects,
                          int nCommand)
{
    const bool bPoints = UsesReferencePoints(nCommand);
    if (IsMakeSame(nCommand))
    {
        CSymbolObj* pLast = aObjects.front().p;
        return pLast->IsScene() ? CDoubleRect() : aObjects.front().bounds;
    }
    const int nTo = CDocObj::GetAlignTo();
    if (!IsSpaceEvenly(nCommand))
    {
        if (nTo == kToStage || (nTo == kToParent && pContainer->IsScene()))
        {
            const CDoubleRect rc = StageRect(pDoc, pContainer);
            return bPoints ? CDoubleRect(rc.GetCenter()) : rc;
        }
        if (nTo == kToParent)
        {
            // The children's placed bounds are in the container's own space: so are its bounds.
            const CDoubleRect rc = pContainer->GetBounds(0, true, false);
            return bPoints ? CDoubleRect(pContainer->GetReferenceAnchorPoint()) : rc;
        }
        if (nTo == kToLastSelected)
        {
            return AreaOf(aObjects.front(), bPoints);
        }
    }
    CDoubleRect rc(1e30, 1e30, -1e30, -1e30);
    for (const SPlaced& o : aObjects)
    {
        const CDoubleRect a = AreaOf(o, bPoints);
        rc = CDoubleRect(std::min(rc.left, a.left), std::min(rc.top, a.top), std::max(rc.right, a.right),
                         std::max(rc.bottom, a.bottom));
    }
    return rc;
}

// The offset is measured in the parent's space; the position is given where the parent itself is
// placed, so a scaled or turned parent (a group) carries the offset there first.
void MoveBy(const SPlaced& o, const CDoublePoint& offset)
{
    if (offset.x == 0 && offset.y == 0)
    {
        return;
    }
    CSymbolObj* pParent = AsSymbol(o.p->GetParent());
    const CMatrix3 w = pParent ? pParent->GetMatrixToContainer(true) : CMatrix3();
    o.p->Invalidate();
    o.p->SetPosition(w.TransformPoint(o.anchor + offset) / 20.0);
    o.p->Invalidate();
}

// Sorted by key ascending; among equal keys the later one in selection order comes first.
std::vector<SPlaced> SortedBy(const std::vector<SPlaced>& aObjects,
                              const std::function<double(const SPlaced&)>& key)
{
    std::vector<SPlaced> a;
    for (const SPlaced& o : aObjects)
    {
        auto it = std::find_if(a.begin(), a.end(), [&](const SPlaced& x) { return !(key(x) < key(o)); });
        a.insert(it, o);
    }
    return a;
}

bool Align(int nCommand, const std::vector<SPlaced>& aObjects, const CDoubleRect& r)
{
    bool bMoved = false;
    for (const SPlaced& o : aObjects)
    {
        const CDoubleRect& b = o.bounds;
        CDoublePoint offset(0, 0);
        switch (nCommand)
        {
        case kAlignLeft:
            offset.x = r.left - b.left;
            break;
        case kAlignRight:
            offset.x = r.right - b.right;
            break;
        case kAlignTop:
            offset.y = r.top - b.top;
            break;
        case kAlignBottom:
            offset.y = r.bottom - b.bottom;
            break;
        case kAlignCentreH:
            offset.x = r.GetCenter().x - b.GetCenter().x;
            break;
        case kAlignCentreV:
            offset.y = r.GetCenter().y - b.GetCenter().y;
            break;
        case kAlignReferenceH:
            offset.x = r.GetCenter().x - o.anchor.x;
            break;
        default:
            offset.y = r.GetCenter().y - o.anchor.y;
            break;
        }
        bMoved |= offset.x != 0 || offset.y != 0;
        MoveBy(o, offset);
    }
    return bMoved;
}

bool Distribute(int nCommand, const std::vector<SPlaced>& aObjects, const CDoubleRect& r, bool bToArea)
{
    const bool bHorizontal = nCommand == kDistributeReferenceH || nCommand == kDistributeCentreH ||
                             nCommand == kDistributeLeft || nCommand == kDistributeRight;
    auto key = [nCommand](const SPlaced& o)
    {
        const CDoubleRect& b = o.bounds;
        switch (nCommand)
        {
        case kDistributeReferenceH:
            return o.anchor.x;
        case kDistributeReferenceV:
            return o.anchor.y;
        case kDistributeBottom:
            return b.bottom;
        case kDistributeCentreH:
            return b.GetCenter().x;
        case kDistributeCentreV:
            return b.GetCenter().y;
        case kDistributeLeft:
            return b.left;
        case kDistributeRight:
            return b.right;
        default:
            return b.top;
        }
    };
    const std::vector<SPlaced> a = SortedBy(aObjects, key);
    double dFirst = key(a.front());
    double dLast = key(a.back());
    if (bToArea)
    {
        const CDoubleRect& b0 = a.front().bounds;
        const CDoubleRect& b1 = a.back().bounds;
        switch (nCommand)
        {
        case kDistributeReferenceH:
            dFirst = r.left, dLast = r.right;
            break;
        case kDistributeReferenceV:
            dFirst = r.top, dLast = r.bottom;
            break;
        case kDistributeLeft:
            dFirst = r.left, dLast = r.right - b1.GetWidth();
            break;
        case kDistributeTop:
            dFirst = r.top, dLast = r.bottom - b1.GetHeight();
            break;
        case kDistributeBottom:
            dFirst = r.top + b0.GetHeight(), dLast = r.bottom;
            break;
        case kDistributeRight:
            dFirst = r.left + b0.GetWidth(), dLast = r.right;
            break;
        case kDistributeCentreH:
            dFirst = r.left + b0.GetWidth() / 2, dLast = r.right - b1.GetWidth() / 2;
            break;
        default:
            dFirst = r.top + b0.GetHeight() / 2, dLast = r.bottom - b1.GetHeight() / 2;
            break;
        }
    }
    const double dStep = (dLast - dFirst) / std::max<double>(double(a.size()) - 1, 1);
    bool bMoved = false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        const double d = dFirst + double(i) * dStep - key(a[i]);
        bMoved |= d != 0;
        MoveBy(a[i], bHorizontal ? CDoublePoint(d, 0) : CDoublePoint(0, d));
    }
    return bMoved;
}

bool SpaceEvenly(bool bHorizontal, const std::vector<SPlaced>& aObjects, const CDoubleRect& r)
{
    const std::vector<SPlaced> a = SortedBy(aObjects, [bHorizontal](const SPlaced& o)
                                            { return bHorizontal ? o.bounds.left : o.bounds.top; });
    double dSum = 0;
    for (const SPlaced& o : a)
    {
        dSum += bHorizontal ? o.bounds.GetWidth() : o.bounds.GetHeight();
    }
    const double dSpan = bHorizontal ? r.GetWidth() : r.GetHeight();
    const double dGap = (dSpan - dSum) / std::max<double>(double(a.size()) - 1, 1);
    double dAt = bHorizontal ? r.left : r.top;
    bool bMoved = false;
    for (const SPlaced& o : a)
    {
        const double d = dAt - (bHorizontal ? o.bounds.left : o.bounds.top);
        bMoved |= d != 0;
        MoveBy(o, bHorizontal ? CDoublePoint(d, 0) : CDoublePoint(0, d));
        dAt += (bHorizontal ? o.bounds.GetWidth() : o.bounds.GetHeight()) + dGap;
    }
    return bMoved;
}

// Scaling by (fx, fy) along the parent's axes about the point t of the parent.
CMatrix3 ScalingAbout(const CDoublePoint& t, double fx, double fy)
{
    return CMatrix3(fx, 0, 0, 0, fy, 0, t.x * (1 - fx), t.y * (1 - fy), 1);
}

// The object's matrix or its shape's geometry takes a change of size measured on its placed bounds.
// The change is made along the parent's axes, so that a turned object's bounds take the size too
// (for one turned by a quarter, its own x scale makes its placed height); for an object that is not
// turned this is the same as multiplying its scales. Answers false when the object cannot take it.
bool ScalePlaced(CSymbolObj* p, double fx, double fy)
{
    const CMatrix3 m = p->GetMatrix();
    // A zero factor collapses the object: its scales become 0 and its angles stay for growing back.
    const bool bCollapse = fx == 0 || fy == 0 || m.IsSingular();
    auto* pShape = dynamic_cast<CGraphicObj*>(p);
    if (CDocObj::GetAlignBy() == 0 || p->IsText())
    {
        CMatrix3 changed = m;
        if (bCollapse)
        {
            const CDoublePoint s = m.GetScales();
            changed.SetScales(s.x * fx, s.y * fy);
        }
        else
        {
            changed = m.Multiplied(ScalingAbout(m.GetTranslation(), fx, fy));
        }
        p->SetMatrix(changed);
        return true;
    }
    if (!pShape)
    {
        return false;
    }
    // Resizing keeps the object's matrix: the outline changes in the object's own space by the
    // parent-axes scaling brought into it. Along the object's own axes (it is not turned, or turned by
    // quarters) that is a scaling of the outline's geometry about its origin.
    CMatrix3 g = pShape->GetShapeCore().GetGeometryMatrix();
    const CMatrix3 scaled = m.Multiplied(ScalingAbout(m.GetTranslation(), fx, fy));
    CMatrix3 local = bCollapse ? CMatrix3() : scaled.Multiplied(m.GetInverse());
    if (bCollapse)
    {
        const CDoublePoint s = g.GetScales();
        g.SetScales(s.x * fx, s.y * fy);
    }
    else if (std::abs(local(0, 1)) > 1e-9 || std::abs(local(1, 0)) > 1e-9)
    {
        // Turned by other than quarters, the change would skew the outline's own axes, which its
        // geometry cannot hold: the placement takes it, as in scaling.
        p->SetMatrix(scaled);
        return true;
    }
    else
    {
        local.SetTranslation(CDoublePoint(0, 0));
        const CDoublePoint origin = g.GetTranslation();
        g.SetTranslation(CDoublePoint(0, 0));
        g = g.Multiplied(local);
        g.SetTranslation(origin);
    }
    pShape->GetShapeCore().SetGeometryMatrixWithScale(g);
    pShape->MarkBoundsStale();
    return true;
}

bool MakeSame(int nCommand, const std::vector<SPlaced>& aObjects, const CDoubleRect& r)
{
    bool bChanged = false;
    for (const SPlaced& o : aObjects)
    {
        const CDoubleRect& b = o.bounds;
        double fx = 1;
        double fy = 1;
        if (nCommand != kSameHeight)
        {
            fx = b.GetWidth() == 0 ? 0 : r.GetWidth() / b.GetWidth();
        }
        if (nCommand != kSameWidth)
        {
            fy = b.GetHeight() == 0 ? 0 : r.GetHeight() / b.GetHeight();
        }
        if (fx == 1 && fy == 1)
        {
            continue;
        }
        o.p->Invalidate();
        bChanged |= ScalePlaced(o.p, fx, fy);
        o.p->Invalidate();
    }
    return bChanged;
}
} // namespace

int CDocObj::GetAlignTo()
{
    return SymbolDocumentCommands().GetAlignToPreference();
}

void CDocObj::SetAlignTo(int n)
{
    SymbolDocumentCommands().SetAlignToPreference(n);
}

int CDocObj::GetAlignBy()
{
    if (g_nAlignBy < 0)
    {
        g_nAlignBy = Profile::GetInt(QStringLiteral("Movie"), QStringLiteral("AlignBy"), 1);
    }
    return g_nAlignBy;
}

void CDocObj::SetAlignBy(int n)
{
    if (GetAlignBy() != n)
    {
        g_nAlignBy = n;
        Profile::WriteInt(QStringLiteral("Movie"), QStringLiteral("AlignBy"), n);
    }
}

bool CDocObj::SetAlignWithin(CBrivoObj* pObject, int nCommand)
{
    CBrivoObj* pDeepest = pObject ? pObject->GetDeepestSelectedSymbol(false) : nullptr;
    CSymbolObj* pContainer = AsSymbol(pDeepest ? pDeepest : pObject);
    if (!pContainer || !pContainer->HasSelection())
    {
        return false;
    }
    std::vector<SPlaced> aObjects;
    for (CSymbolObj* p : doccmd::SelectedSymbols(pContainer))
    {
        aObjects.push_back(Placed(p));
    }
    if (aObjects.empty())
    {
        return false;
    }
    doccmd::AnnounceOn(pContainer, IDS_UNDO_SET_ALIGN_WITHIN, kKindContainer);
    const CDoubleRect r = ReferenceRect(this, pContainer, aObjects, nCommand);
    if (r.IsUnset())
    {
        return false;
    }
    pContainer->InvalidateAll();
    bool bChanged = false;
    if (IsAlign(nCommand))
    {
        bChanged = Align(nCommand, aObjects, r);
    }
    else if (IsDistribute(nCommand))
    {
        const int nTo = GetAlignTo();
        bChanged = Distribute(nCommand, aObjects, r, nTo == kToParent || nTo == kToStage);
    }
    else if (nCommand == kSpaceH || nCommand == kSpaceV)
    {
        bChanged = SpaceEvenly(nCommand == kSpaceH, aObjects, r);
    }
    else if (nCommand == kSpaceBoth)
    {
        // Both directions: the vertical pass follows only a horizontal one that moved something,
        // and measures the objects where that pass left them.
        bChanged = SpaceEvenly(true, aObjects, r);
        if (bChanged)
        {
            std::vector<SPlaced> aMoved;
            for (const SPlaced& o : aObjects)
            {
                aMoved.push_back(Placed(o.p));
            }
            SpaceEvenly(false, aMoved, r);
        }
    }
    else if (IsMakeSame(nCommand))
    {
        bChanged = MakeSame(nCommand, aObjects, r);
    }
    pContainer->InvalidateAll();
    return bChanged;
}

bool CDocObj::CanAlign(int nCommand)
{
    CBrivoObj* pOpen = GetOpenTimelineContainer();
    const bool bOpenSprite = pOpen && pOpen->IsSprite() && pOpen->IsExpanded() && !pOpen->IsScene();
    const bool bInPlace = IsDirectEditing() || bOpenSprite;
    CBrivoObj* pCurrent = GetCurrentSymbol();
    if (!pCurrent)
    {
        return false;
    }
    const int nTo = GetAlignTo();
    if (bInPlace && (nTo == kToStage || (nTo == kToParent && pCurrent->GetParent() == pOpen)))
    {
        return IsMakeSame(nCommand);
    }
    if (pCurrent->IsScene() || pCurrent == pOpen)
    {
        return false;
    }
    CBrivoObj* pParent = pCurrent->GetParent();
    if (pParent && pParent->GetSelection().GetCount() > 1)
    {
        return true;
    }
    if (IsDistribute(nCommand) || IsMakeSame(nCommand) || IsSpaceEvenly(nCommand))
    {
        return false;
    }
    return nTo == kToParent || nTo == kToStage;
}
