// The selection tool's modes and the drags that depend on them: the temporary group of a group
// transform, the perspective corners of a shape, and the frame of a shape's gradient or bitmap fill.
#include <algorithm>
#include <cmath>
#include <vector>

#include "document/DocObj.h"
#include "foundation/Numeric.h"
#include "model/ModelServices.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SceneObj.h"
#include "shapes/FillStyle.h"
#include "shapes/object/GraphicObj.h"
#include "stage/GroupTransform.h"
#include "stage/QuadGeometry.h"
#include "stage/ui/HandleDrawing.h"
#include "stage/ui/SelectTool.h"
#include "stage/ui/ViewWnd.h"

namespace
{
constexpr int kSelectOnlyCommand = 33070;
constexpr int kTransformCommand = 33069;
constexpr int kPerspectiveCommand = 33052;
constexpr int kReshapeCommand = 33068;
constexpr int kFillTransformCommand = 33103;

// What the movie tree asks of the stage's tools: the group of a group transform ends whenever the
// selection changes or an undo step reloads the objects.
class CStageToolServices : public IStageTools
{
public:
    void EndGroupTransform() override { GroupTransformState::Get().EndGroupTransform(false); }
    CBrivoObj* GetTransformGroup() const override { return GroupTransformState::Get().GetGroup(); }
};

CGraphicObj* AsShape(CSymbolObj* p)
{
    return DynamicDowncast<CGraphicObj>(p);
}

CDoublePoint GeometryScale(const CShapeCore& core)
{
    return core.IsUnitStrokeScale() ? CDoublePoint(1, 1) : core.GetGeometryMatrix().GetScales();
}

// The matrix that places a shape's fill space in its container: its first fill's matrix, its
// geometry scale, then the shape's own matrix.
CMatrix3 FillToContainer(CGraphicObj& shape)
{
    const CShapeCore& core = shape.GetShapeCore();
    const CDoublePoint s = GeometryScale(core);
    return core.GetFirstFillMatrix()
        ->Multiplied(CMatrix3(s.x, 0, 0, 0, s.y, 0, 0, 0, 1))
        .Multiplied(shape.GetMatrix());
}

// Every fill of the shape with a matrix takes the one that places fill space at m in the container.
void SetFillsFromContainerMatrix(CGraphicObj& shape, const CMatrix3& m)
{
    const CDoublePoint s = quad::GeometryScale(shape.GetShapeCore());
    const CMatrix3 toOwn = shape.GetMatrix();
    if (toOwn.IsSingular() || std::fabs(s.x * s.y) < 1e-10)
    {
        return;
    }
    const CMatrix3 G =
        m.Multiplied(toOwn.GetInverse()).Multiplied(CMatrix3(1 / s.x, 0, 0, 0, 1 / s.y, 0, 0, 0, 1));
    std::vector<CFillStyle*> aFills;
    shape.GetShapeCore().CollectMatrixFills(aFills);
    for (CFillStyle* p : aFills)
    {
        p->SetMatrix(G);
    }
}

// The corner of the box that stays where it is while handle n is dragged.
int FixedCorner(int n)
{
    return n < 4 ? (n + 2) % 4 : (n - 4 + 3) % 4;
}

// Keeps q on the side of the line through u and v where r is (bSame) or is not.
bool KeepBeside(CDoublePoint& q, const CDoublePoint& u, const CDoublePoint& v, const CDoublePoint& r,
                bool bSame)
{
    const int nSide = r.Rounded().GetSide(u.Rounded(), v.Rounded());
    if (nSide == 0)
    {
        return false;
    }
    // KeepPointOnSide keeps the point where GetSide(b, a) answers -1.
    const bool bMinusFromUV = (nSide == -1) == bSame;
    return bMinusFromUV ? quad::KeepPointOnSide(v, q, u) : quad::KeepPointOnSide(u, q, v);
}
} // namespace

void InstallPointEditHost(bool bInstall); // SelectToolPoints.cpp

void InstallStageToolServices(bool bInstall)
{
    static CStageToolServices s_services;
    if (bInstall)
    {
        SetStageTools(&s_services);
    }
    else if (&StageTools() == &s_services)
    {
        SetStageTools(nullptr);
    }
    InstallPointEditHost(bInstall);
}

// ---- Modes ----

bool CSelectTool::IsModeCommand(int nCommand)
{
    return nCommand == kSelectOnlyCommand || nCommand == kTransformCommand ||
           nCommand == kPerspectiveCommand || nCommand == kReshapeCommand ||
           nCommand == kFillTransformCommand;
}

void CSelectTool::SetModeByCommand(CDocObj* pDoc, int nCommand)
{
    m_transformMode = nCommand == kTransformCommand;
    m_perspectiveMode = nCommand == kPerspectiveCommand;
    m_reshapeMode = nCommand == kReshapeCommand;
    m_pHotRecord = nullptr;
    m_nHotPointIndex = -1;
    m_dHotEdgeParam = 0;
    GroupTransformState::Get().EndGroupTransform(false);
    if (pDoc)
    {
        pDoc->SetSelectToolMode(m_transformMode ? 0 : (m_perspectiveMode ? 2 : 1));
        pDoc->SetFillTransformMode(nCommand == kFillTransformCommand);
    }
}

bool CSelectTool::IsModeChecked(CDocObj* pDoc, int nCommand) const
{
    const bool bFill = pDoc && pDoc->IsFillTransformMode();
    switch (nCommand)
    {
    case kSelectOnlyCommand:
        return !m_transformMode && !m_perspectiveMode && !m_reshapeMode && !bFill;
    case kTransformCommand:
        return m_transformMode;
    case kPerspectiveCommand:
        return m_perspectiveMode;
    case kReshapeCommand:
        return m_reshapeMode;
    case kFillTransformCommand:
        return bFill;
    default:
        return false;
    }
}

bool CSelectTool::IsShapePerspectiveEditable(CSymbolObj* pObject) const
{
    CGraphicObj* pShape = AsShape(pObject);
    return m_perspectiveMode && !IsTemporaryPan() && pShape && !pShape->IsLockedInLayout() &&
           !pShape->HasMotionData() && pShape->GetDocObj() && !pShape->GetShapeCore().IsEmpty();
}

bool CSelectTool::IsShapeReshapable(CSymbolObj* pObject) const
{
    CGraphicObj* pShape = AsShape(pObject);
    return m_reshapeMode && !IsTemporaryPan() && pShape && !pShape->IsLockedInLayout() &&
           !pShape->HasMotionData() && pShape->GetDocObj() && !pShape->GetShapeCore().IsEmpty();
}

bool CSelectTool::IsFillTransformActiveFor(CSymbolObj* pObject)
{
    CGraphicObj* pShape = AsShape(pObject);
    auto* pDoc = pShape ? dynamic_cast<CDocObj*>(pShape->GetDocObj()) : nullptr;
    return !s_bSpaceDown && pDoc && pDoc->IsFillTransformMode() && !pShape->IsLockedInLayout() &&
           pShape->GetShapeCore().GetFirstFillMatrix();
}

int CSelectTool::GetEditState(CViewWnd* w) const
{
    CDocObj* pDoc = DocObjOf(w);
    CBrivoObj* pContainer = pDoc ? pDoc->GetOpenTimelineContainer() : nullptr;
    if (!pContainer || pContainer->AreChildrenReadonly())
    {
        return 0;
    }
    CBrivoObj* pEdited =
        pContainer->IsSymbolEditorWithContent() ? pContainer->GetChildren().GetHead() : nullptr;
    if (pEdited && pContainer->IsSymbolEditor() && !pEdited->IsExpanded())
    {
        // A collapsed symbol is edited as a whole; in transform mode only its fill's frame is.
        const bool bTemporary = IsTemporaryPan() || (CViewWnd::LastModifiers() & Qt::ControlModifier);
        if (!m_transformMode || bTemporary)
        {
            return 1;
        }
        CGraphicObj* pShape = DynamicDowncast<CGraphicObj>(m_pHotObject);
        return pShape && pShape->GetShapeCore().GetFirstFillMatrix() && pDoc->IsFillTransformMode() &&
                       pDoc->CanEditAtCurrentFrame()
                   ? 1
                   : 0;
    }
    if (pContainer->IsSymbolEditorWithContent() && !(pEdited && pEdited->HasSelection()))
    {
        return 0;
    }
    if (!pDoc->IsPreviewFrameActive())
    {
        return 1;
    }
    // A previewed frame: an edit before every selected object's first effect changes the objects,
    // a later one the effect's key frame; a frame inside a running effect takes none.
    if (!pContainer->CanEditAtCurrentFrame())
    {
        return 0;
    }
    auto* pScene = DynamicDowncast<CSceneObj>(pContainer);
    return !pScene || pScene->IsBeforeSelectedEffects() ? 1 : 2;
}

CSelectTool::SHandleColors CSelectTool::GetObjectHandleColors(CViewWnd* w, CSymbolObj* pObject) const
{
    const int nState = GetEditState(w);
    if (nState == 0 || (pObject && pObject->IsLockedInLayout()))
    {
        return {handles::DisabledColor(), handles::DisabledColor()};
    }
    return {nState == 2 ? handles::KeyFrameColor() : handles::HighlightColor(), QColor(Qt::white)};
}

int CSelectTool::GetHandleOutline(CSymbolObj* pObject, CDoublePoint* pOwn, CMatrix3& toContainer) const
{
    toContainer = pObject->GetMatrix();
    if (IsFillTransformActiveFor(pObject))
    {
        CGraphicObj& shape = *AsShape(pObject);
        CDoubleRect rc;
        shape.GetShapeCore().GetFirstFillStyle()->GetNaturalBounds(rc);
        rc.GetHandlePoints(pOwn, 8);
        toContainer = FillToContainer(shape);
        return 8;
    }
    if (IsShapePerspectiveEditable(pObject))
    {
        CShapeCore& core = AsShape(pObject)->GetShapeCore();
        core.GetRecordBounds(false).GetHandlePoints(pOwn, 4);
        core.GetGeometryMatrix().TransformPointsProjective(pOwn, 4);
        return 4;
    }
    pObject->GetHandleRectPoints(pOwn, 8, false);
    return 8;
}

int CSelectTool::OutlinePixels(CViewWnd* w, CSymbolObj* pObject, CDoublePoint* pPixels) const
{
    CMatrix3 toContainer;
    const int n = GetHandleOutline(pObject, pPixels, toContainer);
    CBrivoObj* pParent = pObject->GetParent();
    const CMatrix3 m = pParent ? toContainer.Multiplied(WindowMatrix(w, pParent)) : toContainer;
    for (int i = 0; i < n; ++i)
    {
        const CDoublePoint q = m.TransformPoint(pPixels[i]);
        pPixels[i] = CDoublePoint(q.x / 20, q.y / 20);
    }
    return n;
}

std::vector<CSymbolObj*> CSelectTool::HandleObjects(CViewWnd* w, CBrivoObj* pContainer) const
{
    GroupTransformState& group = GroupTransformState::Get();
    CDocObj* pDoc = DocObjOf(w);
    if (pDoc && !m_reshapeMode && group.IsInEffect(pDoc))
    {
        if (CSymbolObj* pGroup = group.BeginGroupTransform(pDoc); pGroup && pGroup->GetParent() == pContainer)
        {
            return {pGroup};
        }
    }
    return SelectedObjects(pContainer);
}

// ---- Drags ----

void CSelectTool::BeginSpecialDrag(CViewWnd* w, CBrivoObj* pContainer)
{
    m_bFillDrag = m_bPerspectiveDrag = false;
    m_bGroupDrag = GroupTransformState::Get().IsGroup(m_pHotObject);
    if (m_bGroupDrag)
    {
        // The announcement reloads nothing, but a selection change would have ended the group: build
        // it again over the same selection (the same object).
        GroupTransformState::Get().BeginGroupTransform(DocObjOf(w));
        m_aDragged.assign(1, m_pHotObject);
        m_startMatrices.assign(1, m_pHotObject->GetMatrix());
        m_pHotObject->GetHandleRectPoints(m_outlineStart, 8, false);
        return;
    }
    (void)pContainer;
    CMatrix3 toContainer;
    if (IsFillTransformActiveFor(m_pHotObject))
    {
        m_bFillDrag = true;
        GetHandleOutline(m_pHotObject, m_outlineStart, toContainer);
        m_startMatrices.assign(1, toContainer);
        m_aDragged.assign(1, m_pHotObject);
    }
    else if (IsShapePerspectiveEditable(m_pHotObject) && m_hotHandle >= 0 && m_hotHandle < 4)
    {
        m_bPerspectiveDrag = true;
        CShapeCore& core = AsShape(m_pHotObject)->GetShapeCore();
        GetHandleOutline(m_pHotObject, m_outlineStart, toContainer);
        core.GetRecordBounds(false).GetHandlePoints(m_rawQuad, 4);
        m_startGeometry = core.GetGeometryMatrix();
        m_bStartUnitStroke = core.IsUnitStrokeScale();
        m_aDragged.assign(1, m_pHotObject);
        m_startMatrices.assign(1, m_pHotObject->GetMatrix());
    }
}

void CSelectTool::DragPerspective(CViewWnd*, unsigned nFlags, const CDoublePoint& pointer)
{
    CGraphicObj* pShape = AsShape(m_pHotObject);
    const CMatrix3& S = m_startMatrices[0];
    if (!pShape || S.IsSingular())
    {
        return;
    }
    const int h = m_hotHandle;
    CDoublePoint start[4], q[4];
    for (int i = 0; i < 4; ++i)
    {
        start[i] = q[i] = S.TransformPoint(m_outlineStart[i]);
    }
    CDoublePoint p = pointer;
    if (IsShiftPressed(nFlags))
    {
        // Onto the nearer of the two sides through the corner, extended.
        CDoublePoint best = p;
        double dBest = 1e300;
        for (int k : {1, 3})
        {
            const CDoublePoint n = start[(h + k) % 4];
            const CDoublePoint d = start[h] - n;
            const double dLength2 = d.x * d.x + d.y * d.y;
            if (dLength2 < 1e-10)
            {
                continue;
            }
            const CDoublePoint proj = n + d * (((p.x - n.x) * d.x + (p.y - n.y) * d.y) / dLength2);
            if (proj.GetDistance(p) < dBest)
            {
                dBest = proj.GetDistance(p);
                best = proj;
            }
        }
        p = best;
    }
    q[h] = p;
    const int o = (h + 2) % 4;
    if (!IsShiftPressed(nFlags) && IsAltDown())
    {
        q[o] = start[o] - (p - start[h]);
    }
    // The quad stays convex: the dragged corner stops short of every line that would fold it.
    for (int nRound = 0; nRound < 8; ++nRound)
    {
        bool bMoved = KeepBeside(q[h], q[(h + 3) % 4], q[(h + 1) % 4], q[o], false);
        bMoved |= KeepBeside(q[h], q[(h + 1) % 4], q[o], q[(h + 3) % 4], true);
        bMoved |= KeepBeside(q[h], q[o], q[(h + 3) % 4], q[(h + 1) % 4], true);
        if (!bMoved)
        {
            break;
        }
    }
    CDoublePoint own[4];
    S.InverseTransformPointsTo(q, own, 4);
    CMatrix3 G;
    if (!G.SetPerspectiveFromQuads(m_rawQuad, own))
    {
        return; // the shape stays as the previous step left it
    }
    pShape->GetShapeCore().SetGeometryMatrixUnitStroke(G);
    pShape->InvalidateCaches();
    pShape->MarkBoundsStale();
}

void CSelectTool::DragFill(CViewWnd*, unsigned nFlags, const CDoublePoint& p)
{
    CGraphicObj* pShape = AsShape(m_pHotObject);
    if (!pShape || !pShape->GetShapeCore().GetFirstFillMatrix())
    {
        return;
    }
    const CMatrix3& S = m_startMatrices[0];
    if (m_bRotateZone)
    {
        const CDoublePoint centre = S.TransformPoint((m_outlineStart[0] + m_outlineStart[2]) / 2);
        const double dTurn = std::atan2(p.y - centre.y, p.x - centre.x) -
                             std::atan2(m_dragOffset.y - centre.y, m_dragOffset.x - centre.x);
        const double d = dTurn * 180.0 / M_PI;
        const double dx = (m_hotHandle < 4 || m_hotHandle == 5 || m_hotHandle == 7) ? d : 0;
        const double dy = (m_hotHandle < 4 || m_hotHandle == 4 || m_hotHandle == 6) ? d : 0;
        SetFillsFromContainerMatrix(*pShape, RotatedMatrix(S, centre, dx, dy, IsShiftPressed(nFlags)));
        return;
    }
    // With Alt the frame grows on both sides alike.
    const CDoublePoint centre = (m_outlineStart[0] + m_outlineStart[2]) / 2;
    const bool bAlt = IsAltDown();
    const CMatrix3 N =
        ResizedMatrix(S, m_outlineStart, m_hotHandle, p, IsShiftPressed(nFlags), bAlt ? &centre : nullptr);
    CDoublePoint quadCorners[4];
    N.TransformPointsTo(m_outlineStart, quadCorners, 4);
    quad::ApplyFillQuad(*pShape, FixedCorner(m_hotHandle), quadCorners);
}

void CSelectTool::DragFillMove(const CDoublePoint& p)
{
    if (CGraphicObj* pShape = AsShape(m_pHotObject); pShape && pShape->GetShapeCore().GetFirstFillMatrix())
    {
        CMatrix3 m = m_startMatrices[0];
        m.Translate(p - m_dragOffset);
        SetFillsFromContainerMatrix(*pShape, m);
    }
}

void CSelectTool::EndObjectDrag(CViewWnd* w)
{
    GroupTransformState& group = GroupTransformState::Get();
    if (m_bGroupDrag || (m_hotHandle >= 0 && m_hotHandle < 8))
    {
        // The group is built again around where its members are now.
        group.EndGroupTransform(false);
    }
    else if (group.GetGroup())
    {
        group.EndGroupTransform(false);
        if (!m_reshapeMode && group.IsInEffect(DocObjOf(w)))
        {
            group.BeginGroupTransform(DocObjOf(w));
        }
    }
    m_bGroupDrag = m_bFillDrag = m_bPerspectiveDrag = false;
}
