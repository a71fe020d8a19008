#include "stage/GroupTransform.h"

#include <algorithm>
#include <cmath>

#include "document/DocObj.h"
#include "document/commands/CommandSupport.h"
#include "foundation/Numeric.h"
#include "foundation/Profile.h"
#include "model/symbol/SymbolObj.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/object/GraphicObj.h"

namespace
{
const QString kOptions = QStringLiteral("Options");
const QString kTransformAsGroup = QStringLiteral("TransformAsGroup");
} // namespace

GroupTransformState& GroupTransformState::Get()
{
    static GroupTransformState s_state;
    return s_state;
}

GroupTransformState::GroupTransformState() = default;

GroupTransformState::~GroupTransformState()
{
    ReleaseGroup();
}

bool GroupTransformState::IsTransformAsGroup()
{
    if (!m_bOptionRead)
    {
        m_bTransformAsGroup = Profile::GetInt(kOptions, kTransformAsGroup, m_bTransformAsGroup ? 1 : 0) != 0;
        m_bOptionRead = true;
    }
    return m_bTransformAsGroup;
}

void GroupTransformState::SetTransformAsGroup(bool bValue)
{
    if (IsTransformAsGroup() == bValue)
    {
        return;
    }
    EndGroupTransform(false);
    m_bTransformAsGroup = bValue;
    Profile::WriteInt(kOptions, kTransformAsGroup, bValue ? 1 : 0);
}

bool GroupTransformState::IsInEffect(CDocObj* pDoc)
{
    if (!IsTransformAsGroup())
    {
        return false;
    }
    if (!pDoc)
    {
        return true;
    }
    if (pDoc->IsFillTransformMode() || pDoc->GetSelectToolMode() == 2)
    {
        return false;
    }
    CBrivoObj* pContainer = doccmd::ContainerOfActiveTimeline(pDoc);
    if (!pContainer || pContainer->AreChildrenReadonly() || !pContainer->CanEditAtCurrentFrame())
    {
        return false;
    }
    int nCount = 0;
    for (CSymbolObj* p : doccmd::SelectedSymbols(pContainer))
    {
        nCount += p->IsLockedInLayout() ? 0 : 1;
    }
    return nCount > 1;
}

CSymbolObj* GroupTransformState::GetGroup() const
{
    return m_pGroup && m_pGroup->HasChildren() ? m_pGroup.get() : nullptr;
}

bool GroupTransformState::IsGroup(const CBrivoObj* p) const
{
    return p && p == GetGroup();
}

CSymbolObj* GroupTransformState::BeginGroupTransform(CDocObj* pDoc)
{
    if (!pDoc || pDoc->GetSelectToolMode() == 2)
    {
        EndGroupTransform(false);
        return nullptr;
    }
    if (!m_pGroup)
    {
        m_pGroup = std::make_unique<CSymbolObj>();
    }
    CSymbolObj* pContainer = doccmd::ContainerOfActiveTimeline(pDoc);
    const std::vector<CSymbolObj*> aSelected =
        pContainer ? doccmd::SelectedSymbols(pContainer) : std::vector<CSymbolObj*>();
    if (GetGroup() && m_pGroup->GetParent() == pContainer && aSelected == m_aMembers)
    {
        return GetGroup();
    }
    EndGroupTransform(false);
    if (!pContainer || aSelected.size() < 2)
    {
        return nullptr;
    }
    m_pGroup->SetParent(pContainer);
    m_pGroup->SetReferenceAnchor(5, false);
    m_aMembers = aSelected;
    // The box of the members in the container's twips.
    double l = 1e300, t = 1e300, r = -1e300, b = -1e300;
    for (CSymbolObj* p : aSelected)
    {
        m_aSavedMatrices.push_back(p->GetMatrix());
        if (CGraphicObj* pShape = DynamicDowncast<CGraphicObj>(p);
            pShape && !pShape->GetShapeCore().IsUnitStrokeScale())
        {
            m_aSizeBases.push_back(pShape->GetShapeCore().GetGeometryMatrix().GetScales());
        }
        CDoublePoint h[4];
        p->GetHandleRectPoints(h, 4, false);
        p->GetMatrix().TransformPoints(h, 4);
        for (const CDoublePoint& q : h)
        {
            l = std::min(l, q.x);
            t = std::min(t, q.y);
            r = std::max(r, q.x);
            b = std::max(b, q.y);
        }
    }
    const CDoublePoint centre(RoundToInt((l + r) / 2), RoundToInt((t + b) / 2));
    // An invisible rectangle that spans the members gives the group its box.
    auto* pFrame = new CGraphicObj(m_pGroup.get());
    auto* pLayer = new CShapeWithStyle;
    pLayer->AddRectangle(RoundToInt(l - centre.x), RoundToInt(t - centre.y), RoundToInt(r - centre.x),
                         RoundToInt(b - centre.y), 0, 0, 0);
    pFrame->GetShapeCore().AddShapeWithStyle(pLayer);
    m_pGroup->GetChildren().AddTail(pFrame);
    m_pGroup->MarkBoundsStale();
    CMatrix3 m;
    m.SetTranslation(centre);
    m_pGroup->SetMatrix(m);
    m_aSavedMatrices.insert(m_aSavedMatrices.begin(), m_pGroup->GetMatrix());
    return GetGroup();
}

void GroupTransformState::ApplyGroupMatrix(const CMatrix3& newGroup)
{
    if (!GetGroup() || m_aSavedMatrices.size() != m_aMembers.size() + 1)
    {
        return;
    }
    m_pGroup->SetMatrix(newGroup);
    const CMatrix3& G0 = m_aSavedMatrices.front();
    if (G0.IsSingular())
    {
        return;
    }
    // Container to the group's own twips as it was built, then out through its new matrix.
    const CMatrix3 change = G0.GetInverse().Multiplied(newGroup);
    for (size_t i = 0; i < m_aMembers.size(); ++i)
    {
        m_aMembers[i]->SetMatrix(m_aSavedMatrices[i + 1].Multiplied(change));
    }
}

void GroupTransformState::EndGroupTransform(bool bRefresh)
{
    if (!m_pGroup)
    {
        return;
    }
    m_pGroup->SetParent(nullptr);
    if (m_pGroup->HasChildren())
    {
        // The members are not the group's: only its own frame shape goes.
        CObjectList& children = m_pGroup->GetChildren();
        CBrivoObj* pFrame = children.GetHead();
        children.RemoveAll();
        delete pFrame;
        m_pGroup->SetMatrix(CMatrix3());
        m_pGroup->MarkBoundsStale();
    }
    m_aMembers.clear();
    m_aSavedMatrices.clear();
    m_aSizeBases.clear();
    if (bRefresh)
    {
        m_pGroup->ResetContents(false);
    }
}

void GroupTransformState::ReleaseGroup()
{
    EndGroupTransform(false);
    m_pGroup.reset();
}
