// The reference point and the transform origin: anchor codes, stored points, positions in the
// parent and on the stage, moving an object by its anchor, and the scope that keeps anchors of
// groups and sprites while their children change.
#include <vector>

#include "SymbolObj.h"
#include "model/MovieDocument.h"

namespace
{
const char* const kAnchorNames[10] = {"",       "topLeft", "top",        "topRight", "left",
                                      "center", "right",   "bottomLeft", "bottom",   "bottomRight"};

// The held symbols of the open scopes with their saved anchor codes, newest at the back; null
// entries separate one scope's entries from those of the scope around it.
struct SScopeEntry
{
    CSymbolObj* pSymbol;
    int nReference;
    int nTransform;
};
std::vector<SScopeEntry>& ScopeStack()
{
    static std::vector<SScopeEntry> s_stack;
    return s_stack;
}

int AnchorCodeOfName(const QString& strName)
{
    for (int n = 9; n >= 1; --n)
    {
        if (strName.compare(QLatin1String(kAnchorNames[n]), Qt::CaseInsensitive) == 0)
        {
            return n;
        }
    }
    return 0;
}
} // namespace

CDoublePoint CSymbolObj::HalfTwips(const CDoublePoint& pt)
{
    return CDoublePoint(RoundToInt(pt.x * 2) / 2.0, RoundToInt(pt.y * 2) / 2.0);
}

bool CSymbolObj::IsPlainSprite() const
{
    return IsSprite() && !HasLibraryItemName();
}

// ---- Codes ----

int CSymbolObj::GetReferenceAnchor() const
{
    if (IsSymbolEditor())
    {
        return 0;
    }
    if (IsSprite() && !IsLeaf())
    {
        CMovieDocument* pDoc = GetDocObj();
        CBrivoObj* pOpen = pDoc ? pDoc->GetActiveTimelineContainer() : nullptr;
        if (pDoc && pOpen && pOpen->IsSprite() && pDoc->IsPreviewFrameActive())
        {
            return 0;
        }
    }
    return m_nReferenceAnchor;
}

int CSymbolObj::GetTransformAnchor() const
{
    if (IsSprite())
    {
        CMovieDocument* pDoc = GetDocObj();
        CBrivoObj* pOpen = pDoc ? pDoc->GetActiveTimelineContainer() : nullptr;
        if (pDoc && pOpen && pOpen->IsSprite() && pDoc->IsPreviewFrameActive())
        {
            return 0;
        }
    }
    return m_nTransformAnchor;
}

// ---- Transform origin ----

CDoublePoint CSymbolObj::GetTransformAnchorPoint(int nCode, const CDoubleRect& rc) const
{
    if (nCode >= 1 && nCode <= 9)
    {
        return GetAnchorPointOfRect(nCode, rc);
    }
    if (nCode == 0)
    {
        return m_transformOrigin;
    }
    if (nCode == 10)
    {
        return m_transformOrigin + GetAnchorPointOfRect(5, rc);
    }
    return CDoublePoint(0, 0);
}

CDoublePoint CSymbolObj::GetTransformOriginAt(int nCode)
{
    if (nCode == 0)
    {
        return m_transformOrigin;
    }
    return GetTransformAnchorPoint(nCode, GetBounds(0, true, false));
}

void CSymbolObj::StoreTransformOrigin(const CDoublePoint& pt)
{
    m_transformOrigin = HalfTwips(pt);
}

bool CSymbolObj::SetTransformOrigin(const CDoublePoint& pt)
{
    const CDoublePoint r = HalfTwips(pt);
    if (r.IsNear(m_transformOrigin, 1e-10))
    {
        return false;
    }
    m_transformOrigin = r;
    return true;
}

bool CSymbolObj::SetTransformAnchor(int nCode)
{
    bool bPlain = false;
    while (m_nTransformAnchor != nCode)
    {
        if (nCode == 0)
        {
            StoreTransformOrigin(GetTransformOrigin());
        }
        m_nTransformAnchor = nCode;
        bPlain = IsPlainSprite() && nCode != 0 && nCode != 10;
        if (!bPlain)
        {
            break;
        }
        nCode = 0;
    }
    return bPlain;
}

void CSymbolObj::SetTransformPositionByName(const QString& strName)
{
    const int n = AnchorCodeOfName(strName);
    if (n == 0)
    {
        return;
    }
    const CDoublePoint c = GetBounds(0, true, false).GetCenter();
    if (IsPlainSprite())
    {
        SetTransformAnchor(0);
        SetTransformOrigin(GetTransformOriginAt(n));
        return;
    }
    const CDoublePoint target = GetTransformOriginAt(n);
    if (m_nTransformAnchor != 10)
    {
        SetTransformAnchor(10);
    }
    SetTransformOrigin(target - c);
}

// ---- Positions ----

CDoublePoint CSymbolObj::ComputeAnchorPosition(int nCode, bool bIncludeDocument, bool bLive)
{
    const CDoublePoint p = HalfTwips(GetAnchorPoint(nCode));
    return AccumulateMatrix(bIncludeDocument, true, bLive).TransformPoint(p) / 20.0;
}

CDoublePoint CSymbolObj::ComputeTransformOriginPosition(int nCode, bool bIncludeDocument, bool bLive)
{
    const CDoublePoint p = HalfTwips(GetTransformOriginAt(nCode));
    return AccumulateMatrix(bIncludeDocument, true, bLive).TransformPoint(p) / 20.0;
}

CDoublePoint CSymbolObj::GetTransformOriginPosition(bool bLive)
{
    return ComputeTransformOriginPosition(GetTransformAnchor(), false, bLive);
}

CDoublePoint CSymbolObj::GetTransformOriginStagePosition(bool bLive)
{
    return ComputeTransformOriginPosition(GetTransformAnchor(), true, bLive);
}

CDoublePoint CSymbolObj::GetTransformOriginPositionOf(int nCode, bool bLive)
{
    return ComputeTransformOriginPosition(nCode, false, bLive);
}

CBrivoObj* CSymbolObj::SetLibraryItemName(const QString& strName)
{
    if (strName == GetLibraryItemName())
    {
        CBrivoObj* r = CSimpleSymbolObj::SetLibraryItemName(strName);
        MarkBoundsStale();
        return r;
    }
    const CDoublePoint origin = GetTransformOrigin();
    CBrivoObj* r = CSimpleSymbolObj::SetLibraryItemName(strName);
    MarkBoundsStale();
    CSymbolObj* pItem = AsSymbol(r);
    if (pItem && pItem != this)
    {
        const CDoublePoint c = pItem->GetBounds(0, true, false).GetCenter();
        pItem->SetTransformOrigin(origin - c);
        pItem->SetTransformAnchor(10);
    }
    return r;
}

// ---- Reference point ----

void CSymbolObj::SetReferencePointRaw(const CDoublePoint& pt)
{
    m_referencePoint = HalfTwips(pt);
}

void CSymbolObj::SetReferencePosition(const CDoublePoint& ptIn, bool bPropagate)
{
    const CDoublePoint pt = HalfTwips(ptIn);
    if (pt.IsNear(m_referencePoint, 1e-10))
    {
        return;
    }
    if (m_nReferenceAnchor != 10)
    {
        m_referencePoint = pt;
        return;
    }
    CSymbolObj* pMaster = AsSymbol(GetLibraryMaster());
    CSymbolObj* pTarget =
        pMaster ? pMaster : ((!GetName().isEmpty() && !HasLibraryItemName()) ? this : nullptr);
    CMovieDocument* pDoc = GetDocObj();
    if (bPropagate && pTarget && pDoc)
    {
        pDoc->PropagateReferenceAnchor(pTarget, 10, pt, false);
        return;
    }
    const CDoublePoint a = m_referencePoint;
    m_referencePoint = pt;
    if (pMaster ? !pMaster->OriginFollowsReference() : !OriginFollowsReference())
    {
        return;
    }
    if (!pMaster && !IsLeaf())
    {
        OnTransformChanged();
        return;
    }
    const CDoublePoint q = MapPointByLocalMatrix(pt - a);
    if (q.ToPoint() != GetLocalTranslation().ToPoint())
    {
        SetLocalTranslation(q);
    }
    RefreshPlacementCopies();
}

void CSymbolObj::SetReferenceAnchor(int nCode, bool bPropagate)
{
    if (nCode == m_nReferenceAnchor)
    {
        return;
    }
    if (bPropagate)
    {
        CSymbolObj* pMaster = AsSymbol(GetLibraryMaster());
        CSymbolObj* pTarget =
            pMaster ? pMaster : ((!GetName().isEmpty() && !HasLibraryItemName()) ? this : nullptr);
        CMovieDocument* pDoc = GetDocObj();
        if (pTarget && pDoc)
        {
            pDoc->PropagateReferenceAnchor(pTarget, nCode, m_referencePoint, false);
            return;
        }
    }
    InvalidateCachedFrame();
    CSymbolObj* pMaster = AsSymbol(GetLibraryMaster());
    const bool bMasterKind = !pMaster || pMaster->IsGroup() || pMaster->IsSprite() || pMaster->IsButton();
    if (IsLeaf() && (IsGroup() || IsSprite()) && bMasterKind)
    {
        const CDoubleRect rc = GetBounds(0, true, false);
        m_nReferenceAnchor = nCode;
        CDoublePoint p(0, 0);
        if (nCode >= 1 && nCode <= 9)
        {
            p = GetAnchorPointOfRect(nCode, rc);
        }
        else if (nCode == 10)
        {
            p = m_referencePoint + rc.GetCenter();
        }
        else
        {
            m_originOffset = rc.GetCenter().Negated();
        }
        const CDoublePoint q = m_localMatrix.TransformPoint(p);
        if (q.ToPoint() != GetLocalTranslation().ToPoint())
        {
            SetLocalTranslation(q);
        }
        RefreshPlacementCopies();
    }
    else
    {
        m_nReferenceAnchor = nCode;
        OnTransformChanged();
    }
    if (IsPlainSprite() && nCode != 0 && nCode != 10)
    {
        SetReferenceAnchor(0, true);
    }
}

void CBrivoObj::PropagateReferenceAnchor(CBrivoObj* pMaster, int nCode, const CDoublePoint& pt,
                                         bool bSyncFirst)
{
    CSymbolObj* pMasterSymbol = AsSymbol(pMaster);
    // Instances find their item by its name, or are registered with it: an unnamed object without
    // instances is nobody's item, and the walk over the movie would find nothing to change.
    const bool bNobodysItem =
        pMasterSymbol && pMasterSymbol->GetName().isEmpty() && pMasterSymbol->GetInstances().IsEmpty();
    for (POSITION pos = bNobodysItem ? nullptr : GetChildren().GetHeadPosition(); pos;)
    {
        CBrivoObj* pChild = GetChildren().GetNext(pos);
        CSymbolObj* pSymbol = AsSymbol(pChild);
        if (pSymbol && pMasterSymbol && pSymbol->GetLibraryMaster() == pMasterSymbol)
        {
            if (bSyncFirst)
            {
                pMasterSymbol->SetReferenceAnchor(pSymbol->GetStoredReferenceAnchor(), false);
                if (pMasterSymbol->GetStoredReferenceAnchor() == 10)
                {
                    pMasterSymbol->SetReferencePosition(pSymbol->GetReferencePoint(), false);
                }
            }
            pSymbol->SetReferenceAnchor(nCode, false);
            if (nCode == 10)
            {
                pSymbol->SetReferencePosition(pt, false);
            }
        }
        if (!pChild->IsText())
        {
            pChild->PropagateReferenceAnchor(pMaster, nCode, pt, false);
        }
    }
    if (IsDocObj() && pMasterSymbol)
    {
        pMasterSymbol->SetReferenceAnchor(nCode, false);
        if (nCode == 10)
        {
            pMasterSymbol->SetReferencePosition(pt, false);
        }
    }
}

void CSymbolObj::SetReferencePositionByName(const QString& strName)
{
    const int n = AnchorCodeOfName(strName);
    if (n == 0)
    {
        return;
    }
    const CDoublePoint c = GetBounds(0, true, false).GetCenter();
    if (m_nReferenceAnchor != 10)
    {
        SetReferencePosition(GetAnchorPoint(GetReferenceAnchor()) - c, true);
        SetReferenceAnchor(10, false);
    }
    SetReferencePosition(GetAnchorPointOfRect(n, GetBounds(0, true, false)) - c, true);
    if (IsSprite())
    {
        SetReferenceAnchor(0, true);
    }
}

QString CSymbolObj::GetReferencePositionName()
{
    const QPoint r = HalfTwips(GetAnchorPoint(GetReferenceAnchor())).ToPoint();
    const CDoubleRect rc = GetBounds(0, true, false);
    for (int n = 9; n >= 1; --n)
    {
        if (HalfTwips(GetAnchorPointOfRect(n, rc)).ToPoint() == r)
        {
            return QLatin1String(kAnchorNames[n]);
        }
    }
    return QStringLiteral("custom");
}

QString CSymbolObj::GetTransformPositionName()
{
    const QPoint r = HalfTwips(GetTransformOrigin()).ToPoint();
    for (int n = 9; n >= 1; --n)
    {
        if (HalfTwips(GetTransformOriginAt(n)).ToPoint() == r)
        {
            return QLatin1String(kAnchorNames[n]);
        }
    }
    return QStringLiteral("custom");
}

// ---- Positioning ----

namespace
{
void MoveAnchorTo(CSymbolObj* pSymbol, CDoublePoint pt, const CMatrix3& w, const CDoublePoint& anchor)
{
    pt = w.InverseTransformPoint(pt * 20.0);
    CMatrix3 m = pSymbol->GetMatrix();
    const CDoublePoint t = m.GetTranslation();
    const CDoublePoint mapped = pSymbol->MapPointToParent(anchor);
    m.SetTranslation(pt + (t - mapped));
    pSymbol->SetMatrix(m);
    pSymbol->OnTransformChanged();
}
} // namespace

void CSymbolObj::SetPosition(const CDoublePoint& ptPixels)
{
    InvalidateCachedFrame();
    CSymbolObj* pParent = AsSymbol(GetParent());
    const CMatrix3 w = pParent ? pParent->GetMatrixToContainer(true) : CMatrix3();
    MoveAnchorTo(this, ptPixels, w, GetReferenceAnchorPoint());
}

void CSymbolObj::SetStagePosition(const CDoublePoint& ptPixels)
{
    InvalidateCachedFrame();
    CSymbolObj* pParent = AsSymbol(GetParent());
    const CMatrix3 w = pParent ? pParent->GetWorldMatrix(false) : DocumentMatrix(GetDocObj());
    MoveAnchorTo(this, ptPixels, w, GetReferenceAnchorPoint());
}

void CSymbolObj::SetPositionByTransformOrigin(const CDoublePoint& ptPixels)
{
    InvalidateCachedFrame();
    CSymbolObj* pParent = AsSymbol(GetParent());
    const CMatrix3 w = pParent ? pParent->GetMatrixToContainer(true) : CMatrix3();
    MoveAnchorTo(this, ptPixels, w, GetTransformOrigin());
}

void CSymbolObj::SetPositionSuspendingAnchor(double x, double y, CSymbolObj* pHolder)
{
    int nSaved = 0;
    CMovieDocument* pDoc = pHolder ? pHolder->GetDocObj() : nullptr;
    if (pHolder && pDoc && pDoc->IsPreviewFrameActive())
    {
        nSaved = pHolder->m_nReferenceAnchor;
        pHolder->m_nReferenceAnchor = 0;
    }
    if (pHolder)
    {
        pHolder->SetHoldFlag(true);
    }
    SetPosition(CDoublePoint(x, y));
    if (pHolder)
    {
        pHolder->SetHoldFlag(false);
        if (nSaved != 0)
        {
            pHolder->m_nReferenceAnchor = nSaved;
        }
    }
}

bool CSymbolObj::RefreshTransform()
{
    CMovieDocument* pDoc = GetDocObj();
    if (IsScene() || (pDoc && pDoc->IsPreviewFrameActive()))
    {
        return false;
    }
    return OnTransformChanged();
}

// ---- The anchor-preserving scope ----

void CSymbolObj::BeginRecalcScope()
{
    std::vector<SScopeEntry>& stack = ScopeStack();
    if (m_bRecalcScopeMark || !(IsSprite() || IsGroup()))
    {
        stack.push_back(SScopeEntry{nullptr, 0, 0});
        return;
    }
    // The entries join the stack only after the walk: a scope opened and closed by the freezing below
    // must find the separator of the scope around it, not this scope's first entries.
    std::vector<SScopeEntry> aHeld;
    for (CSymbolObj* p = this; p && !p->m_bRecalcScopeMark && !p->IsScene(); p = AsSymbol(p->GetParent()))
    {
        p->m_bRecalcScopeMark = true;
        aHeld.push_back(SScopeEntry{p, p->GetReferenceAnchor(), p->GetTransformAnchor()});
        if (p->HasChildren())
        {
            p->SetReferenceAnchor(0, false);
            p->SetTransformAnchor(0);
        }
    }
    // The innermost symbol goes in first, so that the outermost stands next to the separator and is
    // restored first.
    stack.insert(stack.end(), aHeld.begin(), aHeld.end());
    stack.push_back(SScopeEntry{nullptr, 0, 0});
}

void CSymbolObj::EndRecalcScope()
{
    std::vector<SScopeEntry>& stack = ScopeStack();
    if (stack.empty())
    {
        return;
    }
    stack.pop_back();
    while (!stack.empty() && stack.back().pSymbol)
    {
        const SScopeEntry e = stack.back();
        stack.pop_back();
        CSymbolObj* s = e.pSymbol;
        s->m_bRecalcScopeMark = false;
        const CDoublePoint c = s->GetBounds(0, true, false).GetCenter();
        if (e.nReference == 10)
        {
            s->SetReferencePointRaw(c.Negated());
        }
        if (e.nTransform == 10)
        {
            s->StoreTransformOrigin(s->GetTransformOrigin() - c);
        }
        s->SetReferenceAnchor(e.nReference, false);
        s->SetTransformAnchor(e.nTransform);
    }
}
