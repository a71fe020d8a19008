#include "ButtonObj.h"

#include "authoring/runtime/KVValue.h"
#include "foundation/Archive.h"
#include "foundation/LoadFailObjs.h"
#include "foundation/StringTable.h"
#include "model/ModelServices.h"
#include "model/MovieDocument.h"
#include "model/StringIds.h"
#include "swf/writer/Swf.h"

IMPLEMENT_SERIAL(CButtonObj, CSymbolObj, VERSIONABLE_SCHEMA | CButtonObj::kSchema)

namespace
{
CButtonObj::PFN_RECTANGLE_SHAPE g_pfnRectangleShape = nullptr;

int32_t ReadInt(CArchive& ar)
{
    int32_t n = 0;
    ar >> n;
    return n;
}
} // namespace

CButtonObj::PFN_RECTANGLE_SHAPE CButtonObj::SetRectangleShapeFactory(PFN_RECTANGLE_SHAPE pfn)
{
    PFN_RECTANGLE_SHAPE pOld = g_pfnRectangleShape;
    g_pfnRectangleShape = pfn;
    return pOld;
}

CButtonObj::CButtonObj()
{
    ResetButton();
}

CButtonObj::CButtonObj(CBrivoObj* pParent)
    : CSymbolObj(pParent)
{
    ResetButton();
}

void CButtonObj::Reset(bool bReleaseScriptObjects)
{
    CSymbolObj::Reset(bReleaseScriptObjects);
    ResetButton();
}

void CButtonObj::ResetButton()
{
    m_bAutoOver = m_bAutoDown = m_bAutoHit = true;
    m_bUseBoundingBox = m_bShowAllStates = false;
}

QString CButtonObj::GetDisplayName() const
{
    return LoadResString(IDS_BUTTON);
}

// ---- States ----

QString CButtonObj::GetButtonStateName(int n)
{
    static const QString s_aNames[5] = {LoadResString(IDS_GROUP), LoadResString(IDS_BUTTON_UP),
                                        LoadResString(IDS_BUTTON_OVER), LoadResString(IDS_BUTTON_DOWN),
                                        LoadResString(IDS_BUTTON_HIT)};
    return (n >= 0 && n <= 4) ? s_aNames[n] : QString();
}

QString CButtonObj::GetStateChildName(int n)
{
    return FormatResString(IDS_BUTTON_STATE_NAME, {GetButtonStateName(n)});
}

CSymbolObj* CButtonObj::GetStateChild(int n) const
{
    for (POSITION pos = GetChildren().GetHeadPosition(); pos;)
    {
        CSymbolObj* p = AsSymbol(GetChildren().GetNext(pos));
        if (p && p->GetButtonState() == n)
        {
            return p;
        }
    }
    return nullptr;
}

CSymbolObj* CButtonObj::NewStateChild(int nState)
{
    auto* p = new CSymbolObj(this);
    p->SetNameRaw(GetStateChildName(nState));
    p->SetButtonState(nState);
    return p;
}

void CButtonObj::CreateDefaultStates()
{
    CSymbolObj* pUp = new CSymbolObj(this);
    pUp->SetButtonState(STATE_UP);
    AddChildTail(pUp);
    const bool abAuto[3] = {m_bAutoOver, m_bAutoDown, m_bAutoHit};
    for (int n = STATE_OVER; n <= STATE_HIT; ++n)
    {
        if (!abAuto[n - STATE_OVER])
        {
            AddChildTail(NewStateChild(n));
        }
    }
    UpdateUpStateName();
}

void CButtonObj::UpdateUpStateName()
{
    CSymbolObj* pUp = GetStateChild(STATE_UP);
    if (!pUp)
    {
        return;
    }
    QString str = GetButtonStateName(STATE_UP);
    const bool abAuto[3] = {m_bAutoOver, m_bAutoDown, m_bAutoHit};
    for (int n = STATE_OVER; n <= STATE_HIT; ++n)
    {
        if (abAuto[n - STATE_OVER])
        {
            str += QLatin1Char('/') + GetButtonStateName(n);
        }
    }
    pUp->SetNameRaw(FormatResString(IDS_BUTTON_STATE_NAME, {str}));
}

bool CButtonObj::SetAutoState(bool& bFlag, int nState, bool b)
{
    if (b == bFlag)
    {
        return bFlag;
    }
    bFlag = b;
    UpdateUpStateName();
    if (b)
    {
        CSymbolObj* p = GetStateChild(nState);
        const POSITION pos = p ? FindChildPosition(p) : nullptr;
        if (pos)
        {
            // The child leaves the tree through the deferred deletion, so no unlinked state leaks.
            DetachChildAt(pos, true);
            GetChildren().RemoveAt(pos);
            p->SetParent(nullptr);
            CBrivoObj::DeleteObject(p);
        }
    }
    else if (nState == STATE_HIT)
    {
        MakeHitState();
    }
    else
    {
        MakeState(nState);
    }
    if (CMovieDocument* pDoc = GetDocObj())
    {
        pDoc->RefreshPanels();
    }
    return bFlag;
}

bool CButtonObj::SetAutoOverState(bool b)
{
    return SetAutoState(m_bAutoOver, STATE_OVER, b);
}

bool CButtonObj::SetAutoDownState(bool b)
{
    return SetAutoState(m_bAutoDown, STATE_DOWN, b);
}

bool CButtonObj::SetAutoHitState(bool b)
{
    return SetAutoState(m_bAutoHit, STATE_HIT, b);
}

void CButtonObj::MakeState(int nState)
{
    CSymbolObj* pUp = GetStateChild(STATE_UP);
    CSymbolObj* p = GetStateChild(nState);
    if (p)
    {
        p->DeleteAllChildren();
    }
    else
    {
        p = NewStateChild(nState);
        // A button without an Up state gives the new state the identity placement.
        if (pUp)
        {
            p->SetLocalMatrix(pUp->GetLocalMatrix());
        }
        AddChildTail(p);
    }
    if (pUp)
    {
        p->SetReferenceAnchor(pUp->GetStoredReferenceAnchor(), false);
        p->ReplaceChildrenFrom(pUp);
    }
}

void CButtonObj::MakeHitState()
{
    CSymbolObj* pUp = GetStateChild(STATE_UP);
    CSymbolObj* p = GetStateChild(STATE_HIT);
    if (p)
    {
        p->DeleteAllChildren();
    }
    else
    {
        p = NewStateChild(STATE_HIT);
        if (pUp)
        {
            p->SetLocalMatrix(pUp->GetLocalMatrix());
        }
        AddChildTail(p);
    }
    if (!pUp)
    {
        return;
    }
    p->SetReferenceAnchor(pUp->GetStoredReferenceAnchor(), false);
    if (UseBoundsForHitRectangle())
    {
        CreateHitRectangle(pUp->GetBounds(0, false, false));
    }
    else
    {
        p->ReplaceChildrenFrom(pUp);
    }
}

void CButtonObj::CreateHitRectangle(const CDoubleRect& rc)
{
    CSymbolObj* pHit = AsSymbol(HasChildren() ? GetChildren().GetTail() : nullptr);
    if (pHit)
    {
        pHit->DeleteAllChildren();
    }
    else
    {
        pHit = NewStateChild(STATE_HIT);
        AddChildTail(pHit);
    }
    // An Up state with nothing in it has no bounds to cover.
    if (!g_pfnRectangleShape || rc.IsUnset())
    {
        return;
    }
    const QPoint tl = rc.GetTopLeft().ToPoint();
    const QPoint br = rc.GetBottomRight().ToPoint();
    CSymbolObj* pShape = g_pfnRectangleShape(pHit, CDoubleRect(tl.x(), tl.y(), br.x(), br.y()));
    if (pShape)
    {
        pShape->SetNameRaw(LoadResString(IDS_HIT_RECTANGLE));
        pHit->AddChildTail(pShape);
    }
}

bool CButtonObj::UseBoundsForHitRectangle() const
{
    if (m_bUseBoundingBox)
    {
        return true;
    }
    CSymbolObj* pUp = GetStateChild(STATE_UP);
    for (POSITION pos = pUp ? pUp->GetChildren().GetHeadPosition() : nullptr; pos;)
    {
        const CSymbolObj* p = AsSymbol(pUp->GetChildren().GetNext(pos));
        if (p && p->UsesBoundsForHitRectangle())
        {
            return true;
        }
    }
    return false;
}

// ---- Answers ----

CDoubleRect CButtonObj::ComputeBounds(int nMode, bool bExtra)
{
    CDoubleRect rc;
    if (!HasChildren())
    {
        return rc;
    }
    const bool bSelectedOnly = HasSelection();
    for (POSITION pos = GetChildren().GetHeadPosition(); pos;)
    {
        CSymbolObj* p = AsSymbol(GetChildren().GetNext(pos));
        if (!p || (bSelectedOnly && !IsChildSelected(p)))
        {
            continue;
        }
        const CDoubleRect r = p->GetBoundsInParent(nMode, bExtra);
        if (r.IsUnset())
        {
            continue;
        }
        if (rc.IsUnset())
        {
            rc = r;
        }
        else
        {
            rc.Union(r);
        }
    }
    return rc;
}

bool CButtonObj::IsNamedInstance(CSwf* pSwf, bool bRequireName)
{
    if (CSymbolObj::IsNamedInstance(pSwf, bRequireName))
    {
        return true;
    }
    if (bRequireName && GetName().isEmpty())
    {
        return false;
    }
    CMovieDocument* pDoc = GetDocObj();
    const int nVersion = pSwf ? pSwf->GetVersion() : (pDoc ? pDoc->GetSwfVersion() : 0);
    return (pSwf || pDoc) && nVersion >= 6;
}

bool CButtonObj::CanHaveButtonMouseEvents() const
{
    CBrivoObj* pParent = GetParent();
    return !(pParent && pParent->FindButtonAncestor());
}

// ---- Record ----

void CButtonObj::Serialize(CArchive& ar)
{
    CSymbolObj::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    const unsigned v = ExchangeSchemaByte(ar, kSchema);
    if (ar.IsStoring())
    {
        ar << int32_t(m_bAutoHit) << int32_t(m_bUseBoundingBox) << int32_t(m_bAutoOver)
           << int32_t(m_bAutoDown) << int32_t(m_bShowAllStates);
        return;
    }
    if (v < 2)
    {
        SetTrackAsMenu(false);
    }
    else if (v < 5)
    {
        uint8_t b = 0;
        ar >> b;
        SetTrackAsMenu(b != 0);
    }
    if (v >= 3)
    {
        m_bAutoHit = ReadInt(ar) != 0;
        m_bUseBoundingBox = ReadInt(ar) != 0;
    }
    else
    {
        m_bAutoHit = false;
        m_bUseBoundingBox = true;
    }
    m_bAutoOver = v >= 4 ? ReadInt(ar) != 0 : false;
    m_bAutoDown = v >= 4 ? ReadInt(ar) != 0 : false;
    LoadOldStateNumbers(v);
    if (v < 6)
    {
        const bool abRead[3] = {m_bAutoOver, m_bAutoDown, m_bAutoHit};
        m_bAutoOver = m_bAutoDown = m_bAutoHit = false;
        SetAutoOverState(abRead[0]);
        SetAutoDownState(abRead[1]);
        SetAutoHitState(abRead[2]);
    }
    if (v >= 9)
    {
        m_bShowAllStates = ReadInt(ar) != 0;
    }
}

void CButtonObj::LoadOldStateNumbers(unsigned v)
{
    if (v >= 8)
    {
        return;
    }
    int n = 1;
    bool bFirst = true;
    for (POSITION pos = GetChildren().GetHeadPosition(); pos;)
    {
        CSymbolObj* p = AsSymbol(GetChildren().GetNext(pos));
        if (!p)
        {
            continue;
        }
        if (v < 6)
        {
            p->SetButtonState(n++);
            continue;
        }
        if (v == 6)
        {
            if (bFirst)
            {
                p->SetButtonState(STATE_UP);
            }
            else
            {
                for (int k = 1; k <= 4; ++k)
                {
                    if (p->GetName().compare(GetStateChildName(k), Qt::CaseInsensitive) == 0)
                    {
                        p->SetButtonState(k);
                        break;
                    }
                }
            }
            bFirst = false;
            continue;
        }
        // Version 7 stored every state as Up: the order, less the automatic states, numbers them.
        if (!bFirst && p->HasButtonState(STATE_UP))
        {
            while ((n == 2 && m_bAutoOver) || (n == 3 && m_bAutoDown) || (n == 4 && m_bAutoHit))
            {
                ++n;
            }
            p->SetButtonState(n);
        }
        bFirst = false;
        ++n;
    }
}

// ---- Script properties ----

bool CButtonObj::GetProperty(const QString& s, CKVValue& value, bool bFlag)
{
    if (s == u"showAllStates")
    {
        value = CKVValue(m_bShowAllStates);
    }
    else if (s == u"upState" || s == u"overState" || s == u"downState" || s == u"hitState")
    {
        const int n = s == u"upState" ? 1 : s == u"overState" ? 2 : s == u"downState" ? 3 : 4;
        CSymbolObj* p = GetStateChild(n);
        // An automatic state has no object of its own: the value stays undefined.
        if (p)
        {
            value = CKVValue(p->GetScriptObject());
        }
    }
    else if (s == u"autoOverState" || s == u"autoDownState" || s == u"autoHitState")
    {
        value = CKVValue(s == u"autoOverState"   ? m_bAutoOver
                         : s == u"autoDownState" ? m_bAutoDown
                                                 : m_bAutoHit);
    }
    else if (s == u"useBoundingBox")
    {
        value = CKVValue(m_bUseBoundingBox);
    }
    else if (s == u"useBoundsForHitRectangle")
    {
        value = CKVValue(UseBoundsForHitRectangle());
    }
    else
    {
        return CSymbolObj::GetProperty(s, value, bFlag);
    }
    return true;
}

bool CButtonObj::SetProperty(const QString& s, const CKVValue& value, bool bFlag)
{
    const bool bOwn = s == u"showAllStates" || s == u"autoOverState" || s == u"autoDownState" ||
                      s == u"autoHitState" || s == u"useBoundingBox";
    if (!bOwn)
    {
        return CSymbolObj::SetProperty(s, value, bFlag);
    }
    CKVValue current;
    if (GetProperty(s, current, false) && current.LooseEquals(value))
    {
        return true;
    }
    const bool b = value.ToBoolean();
    if (s == u"showAllStates")
    {
        m_bShowAllStates = b;
    }
    else if (s == u"useBoundingBox")
    {
        m_bUseBoundingBox = b;
    }
    else
    {
        s == u"autoOverState"   ? SetAutoOverState(b)
        : s == u"autoDownState" ? SetAutoDownState(b)
                                : SetAutoHitState(b);
        OutlineTrees().InvalidateAllTrees();
    }
    Invalidate();
    if (CMovieDocument* pDoc = GetDocObj())
    {
        pDoc->UpdatePanels();
        pDoc->SetModified(true);
    }
    return true;
}
