// The simple symbol: local placement, bounds cache and anchors. The writing of placements into a
// generated movie is in SimpleSymbolPlacement.cpp.
#include "SimpleSymbolObj.h"

#include "foundation/Exceptions.h"
#include "swf/writer/Swf.h"

IMPLEMENT_SERIAL(CSimpleSymbolObj, CBrivoObj, VERSIONABLE_SCHEMA | 1)

namespace
{
int g_nGeometryCounter = 0;
} // namespace

int CSimpleSymbolObj::GetGeometryCounter()
{
    return g_nGeometryCounter;
}

void CSimpleSymbolObj::BumpGeometryCounter()
{
    ++g_nGeometryCounter;
}

// ---- Life ----

CSimpleSymbolObj::CSimpleSymbolObj()
    : m_nPassStamp(CSwf::GetGenerationPass() - 1)
{
    ConstructLocal();
}

CSimpleSymbolObj::CSimpleSymbolObj(CBrivoObj* pParent)
    : CBrivoObj(pParent)
    , m_nPassStamp(CSwf::GetGenerationPass() - 1)
{
    ConstructLocal();
}

CSimpleSymbolObj::CSimpleSymbolObj(const CSimpleSymbolObj& source, CBrivoObj* pParent)
    : CBrivoObj(pParent)
    , m_nPassStamp(CSwf::GetGenerationPass() - 1)
{
    ConstructLocal();
    CopyFrom(source);
}

CSimpleSymbolObj::~CSimpleSymbolObj() = default;

// The placement part as a reset leaves it. A new node's base part already stands so (see
// CBrivoObj::Construct), so a constructor sets only this part: an imported movie makes a symbol for
// each object it places, and resetting the base again took a sixth of a symbol's construction.
void CSimpleSymbolObj::ConstructLocal()
{
    m_nBoundsValid = 0;
    m_nBoundsFrame = 0;
    m_bCullOffStage = true;
    m_nBoundsStamp = g_nGeometryCounter - 1;
    m_localMatrix.SetIdentity();
    m_colorTransform.SetIdentity();
    if (m_pPlaceInfo)
    {
        m_pPlaceInfo->Reset();
    }
}

void CSimpleSymbolObj::ResetLocal(bool bReleaseScriptObjects)
{
    CBrivoObj::Reset(bReleaseScriptObjects);
    ConstructLocal();
}

void CSimpleSymbolObj::Reset(bool bReleaseScriptObjects)
{
    ResetLocal(bReleaseScriptObjects);
}

void CSimpleSymbolObj::CopyFrom(const CSimpleSymbolObj& source)
{
    if (&source == this)
    {
        return;
    }
    CBrivoObj::CopyFrom(source);
    m_nBoundsValid = 0;
    m_nBoundsFrame = 0;
    m_nBoundsStamp = g_nGeometryCounter - 1;
    SetLocalMatrix(source.GetLocalMatrix());
    CSimpleSymbolObj::SetColorTransform(source.GetColorTransform());
    if (source.m_pPlaceInfo)
    {
        CPlaceInfo& info = PlaceInfo();
        info = *source.m_pPlaceInfo;
        info.m_aMatrix[CPlaceInfo::PAIR_EXTRA1].SetIdentity();
        info.m_aMatrix[CPlaceInfo::PAIR_EXTRA2].SetIdentity();
        info.m_aColorTransform[CPlaceInfo::PAIR_EXTRA1].SetIdentity();
        info.m_aColorTransform[CPlaceInfo::PAIR_EXTRA2].SetIdentity();
    }
    else if (m_pPlaceInfo)
    {
        // The source's state not made yet is a reset one with its local placement, now this one's.
        m_pPlaceInfo->Reset();
        RefreshPlacementCopies();
    }
}

bool CSimpleSymbolObj::IsEqual(const CBrivoObj* pOther) const
{
    if (pOther == this)
    {
        return true;
    }
    const auto* p = DynamicDowncast<CSimpleSymbolObj>(pOther);
    return p && CBrivoObj::IsEqual(pOther) && m_localMatrix == p->m_localMatrix &&
           m_colorTransform == p->m_colorTransform;
}

// ---- Placement ----

void CSimpleSymbolObj::SetLocalMatrix(const CMatrix3& m)
{
    // Every cached bounds that contains this object goes stale with its placement: without this,
    // an enclosing clip re-centred after a child moved would use the child's old place.
    if (!(m == m_localMatrix))
    {
        MarkBoundsStale();
    }
    m_localMatrix = m;
    if (m_pPlaceInfo)
    {
        m_pPlaceInfo->m_aMatrix[CPlaceInfo::PAIR_LOCAL] = m;
        m_pPlaceInfo->m_aMatrix[CPlaceInfo::PAIR_PREVIEW] = m;
    }
}

void CSimpleSymbolObj::SetColorTransform(const CColorTransform& c)
{
    m_colorTransform = c;
    if (m_pPlaceInfo)
    {
        m_pPlaceInfo->m_aColorTransform[CPlaceInfo::PAIR_LOCAL] = c;
        m_pPlaceInfo->m_aColorTransform[CPlaceInfo::PAIR_PREVIEW] = c;
    }
}

void CSimpleSymbolObj::RefreshPlacementCopies()
{
    // A state not made yet takes its copies when it is made.
    if (!m_pPlaceInfo)
    {
        return;
    }
    CPlaceInfo& info = *m_pPlaceInfo;
    info.m_aMatrix[CPlaceInfo::PAIR_LOCAL] = m_localMatrix;
    info.m_aMatrix[CPlaceInfo::PAIR_PREVIEW] = m_localMatrix;
    info.m_aColorTransform[CPlaceInfo::PAIR_LOCAL] = m_colorTransform;
    info.m_aColorTransform[CPlaceInfo::PAIR_PREVIEW] = m_colorTransform;
}

const SPlaceIds& CSimpleSymbolObj::NewPlaceIds()
{
    static const SPlaceIds ids;
    return ids;
}

CPlaceInfo& CSimpleSymbolObj::MakePlaceInfo() const
{
    m_pPlaceInfo = std::make_unique<CPlaceInfo>();
    CPlaceInfo& info = *m_pPlaceInfo;
    info.Reset();
    info.m_aMatrix[CPlaceInfo::PAIR_LOCAL] = m_localMatrix;
    info.m_aMatrix[CPlaceInfo::PAIR_PREVIEW] = m_localMatrix;
    info.m_aColorTransform[CPlaceInfo::PAIR_LOCAL] = m_colorTransform;
    info.m_aColorTransform[CPlaceInfo::PAIR_PREVIEW] = m_colorTransform;
    return info;
}

CSimpleSymbolObj* CSimpleSymbolObj::SymbolOf(CBrivoObj* pNode)
{
    return pNode ? static_cast<CSimpleSymbolObj*>(pNode->FindSimpleSymbolAncestor()) : nullptr;
}

// ---- Bounds ----

void CSimpleSymbolObj::MarkBoundsStale()
{
    // Only the containers of the change go stale, and each is computed again once from its children's
    // caches. Making every cache stale on every edit had each container of a chain of groups go down
    // to its leaves again on every append: a thousand levels took half a minute to build.
    for (CBrivoObj* p = this; p; p = p->GetParent())
    {
        if (p->IsLibraryItem())
        {
            // Instances show the item's bounds without containing it.
            BumpGeometryCounter();
            return;
        }
        auto* s = p->IsSimpleSymbol() ? static_cast<CSimpleSymbolObj*>(p) : nullptr;
        if (!s)
        {
            continue; // a folder or the document: its containers may still be symbols
        }
        const bool bWasValid = s->m_nBoundsValid != 0 && s->m_nBoundsStamp == g_nGeometryCounter;
        s->m_nBoundsValid = 0;
        s->m_nBoundsFrame = 0;
        s->m_nBoundsStamp = g_nGeometryCounter - 1;
        if (!bWasValid && s != this)
        {
            return; // its containers went stale with it
        }
    }
}

void CSimpleSymbolObj::OnChildrenChanged()
{
    CBrivoObj::OnChildrenChanged();
    MarkBoundsStale();
}

CDoubleRect CSimpleSymbolObj::GetBounds(int nMode, bool bWhole, bool bExtra)
{
    if (m_nBoundsStamp != g_nGeometryCounter)
    {
        m_nBoundsValid = 0;
        m_nBoundsFrame = 0;
    }
    if (nMode != 0)
    {
        if (!(m_nBoundsValid & BV_FRAME) || m_nBoundsFrame != nMode)
        {
            m_rcFrameBounds = ComputeBoundsCounted(nMode, bExtra);
            m_nBoundsValid |= BV_FRAME;
            m_nBoundsFrame = nMode;
            m_nBoundsStamp = g_nGeometryCounter;
        }
        return m_rcFrameBounds;
    }
    if (!bWhole)
    {
        if (!(m_nBoundsValid & BV_WHOLE))
        {
            m_rcWholeBounds = ComputeBoundsCounted(0, bExtra);
            m_nBoundsValid |= BV_WHOLE;
            m_nBoundsStamp = g_nGeometryCounter;
        }
        return m_rcWholeBounds;
    }
    if (bExtra)
    {
        if (!(m_nBoundsValid & BV_EXTRA))
        {
            m_rcExtraBounds = ComputeBoundsCounted(0, true);
            m_nBoundsValid |= BV_EXTRA;
            m_nBoundsStamp = g_nGeometryCounter;
        }
        return m_rcExtraBounds;
    }
    const bool bMultiLayer = IsMultiLayerShape();
    if (((m_nBoundsValid & BV_MULTILAYER) != 0) != bMultiLayer)
    {
        m_nBoundsValid &= static_cast<uint8_t>(~BV_PLAIN);
    }
    if (!(m_nBoundsValid & BV_PLAIN))
    {
        m_rcPlainBounds = ComputeBoundsCounted(0, false);
        m_nBoundsValid = static_cast<uint8_t>((m_nBoundsValid | BV_PLAIN) & ~BV_MULTILAYER);
        if (bMultiLayer)
        {
            m_nBoundsValid |= BV_MULTILAYER;
        }
        m_nBoundsStamp = g_nGeometryCounter;
    }
    return m_rcPlainBounds;
}

CDoubleRect CSimpleSymbolObj::ComputeBoundsCounted(int nMode, bool bExtra)
{
    ++m_nBoundsComputeCount;
    return ComputeBounds(nMode, bExtra);
}

CDoubleRect CSimpleSymbolObj::ComputeBounds(int, bool)
{
    return CDoubleRect();
}

CDoublePoint CSimpleSymbolObj::GetAnchorPointOfRect(int nAnchor, const CDoubleRect& rc)
{
    if (nAnchor < 1 || nAnchor > 9)
    {
        return CDoublePoint(0, 0);
    }
    const int nColumn = (nAnchor - 1) % 3;
    const int nRow = (nAnchor - 1) / 3;
    const double x[3] = {rc.GetLeft(), (rc.GetLeft() + rc.GetRight()) / 2, rc.GetRight()};
    const double y[3] = {rc.GetTop(), (rc.GetTop() + rc.GetBottom()) / 2, rc.GetBottom()};
    return CDoublePoint(x[nColumn], y[nRow]);
}

CDoublePoint CSimpleSymbolObj::GetAnchorPointIn(int nAnchor, const CDoubleRect& rc)
{
    if (nAnchor == 10)
    {
        return GetCustomReferencePoint() + GetAnchorPointOfRect(5, rc);
    }
    return GetAnchorPointOfRect(nAnchor, rc);
}

CDoublePoint CSimpleSymbolObj::GetAnchorPoint(int nAnchor)
{
    if (nAnchor == 0)
    {
        return CDoublePoint(0, 0);
    }
    return GetAnchorPointIn(nAnchor, GetBounds(0, true, false));
}

// ---- Generation state ----

void CSimpleSymbolObj::PrepareForPass(CSwf*, bool)
{
    if (m_nPassStamp == CSwf::GetGenerationPass())
    {
        return;
    }
    m_nPassStamp = CSwf::GetGenerationPass();
    m_bCullOffStage = true;
    // A state not made yet is already the reset one of a new pass.
    if (m_pPlaceInfo)
    {
        m_pPlaceInfo->Reset();
        m_pPlaceInfo->m_nPassState = 0;
        RefreshPlacementCopies();
    }
}

void CSimpleSymbolObj::PushPlaceInfo(bool bReset)
{
    if (static_cast<size_t>(m_nPlaceInfoDepth) >= m_aPlaceInfoStack.size())
    {
        m_aPlaceInfoStack.resize(m_nPlaceInfoDepth + 1);
    }
    m_aPlaceInfoStack[m_nPlaceInfoDepth++] = PlaceInfo();
    if (!bReset)
    {
        return;
    }
    PlaceInfo().m_nDepth = 0;
    PlaceInfo().m_bPlaced = false;
    PlaceInfo().m_nNextDepth = 1;
    for (POSITION pos = GetChildren().GetHeadPosition(); pos;)
    {
        if (CSimpleSymbolObj* p = SymbolOf(GetChildren().GetNext(pos)))
        {
            p->PushPlaceInfo(false);
        }
    }
}

void CSimpleSymbolObj::PopPlaceInfo(bool bRecursive)
{
    if (bRecursive)
    {
        for (POSITION pos = GetChildren().GetHeadPosition(); pos;)
        {
            if (CSimpleSymbolObj* p = SymbolOf(GetChildren().GetNext(pos)))
            {
                p->PopPlaceInfo(false);
            }
        }
    }
    const int nIndex = m_nPlaceInfoDepth - 1;
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_aPlaceInfoStack.size())
    {
        throw CInvalidArgException();
    }
    m_nPlaceInfoDepth = nIndex;
    PlaceInfo() = m_aPlaceInfoStack[nIndex];
}

void CSimpleSymbolObj::ResetPassStamp()
{
    m_nPassStamp = CSwf::GetGenerationPass() - 1;
}

bool CSimpleSymbolObj::HasCharacter() const
{
    // A state not made yet has no ids.
    if (!m_pPlaceInfo)
    {
        return false;
    }
    const SPlaceIds& ids = *m_pPlaceInfo;
    return ids.m_nCharacterId > 0 || ids.m_nSecondCharacterId > 0 || ids.m_nOwnCharacterId > 0;
}

bool CSimpleSymbolObj::IsPlacedOnDisplay() const
{
    const SPlaceIds& ids = PlaceIds();
    return HasCharacter() && (ids.m_bPlaced || ids.m_bOwnPlaced);
}

bool CSimpleSymbolObj::IsOwnCharacterPlaced() const
{
    const SPlaceIds& ids = PlaceIds();
    return ids.m_bOwnPlaced && ids.m_nOwnCharacterId > 0 && ids.m_nDepth > 0;
}

bool CSimpleSymbolObj::HasDrawableContent()
{
    for (POSITION pos = GetChildren().GetHeadPosition(); pos;)
    {
        CSimpleSymbolObj* p = SymbolOf(GetChildren().GetNext(pos));
        if (p && p->HasDrawableContent())
        {
            return true;
        }
    }
    return false;
}

bool CSimpleSymbolObj::IsReadyToPlace(CSwf* pSwf)
{
    if (IsFlattenable(pSwf) && IsAnonymous())
    {
        return CanWriteChildrenFlattened();
    }
    return HasCharacter();
}

bool CSimpleSymbolObj::EnsureDefined(CSwf* pSwf, int nVariant)
{
    return HasCharacter() || WriteDefinition(pSwf, 0, nVariant);
}
