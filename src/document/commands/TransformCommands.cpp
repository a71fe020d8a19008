// Reference and rotation points, rotating, flipping and resetting the selected objects.
#include "CommandSupport.h"
#include "document/DocObj.h"
#include "document/commands/StringIds.h"
#include "foundation/Matrix3.h"
#include "model/ModelServices.h"
#include "model/symbol/SymbolObj.h"
#include "shapes/object/GraphicObj.h"

namespace
{
constexpr double kAxisAngleX = 0.0;
constexpr double kAxisAngleY = 90.0;

// The object's matrix rotated by (dX, dY) degrees per axis or scaled by (dX, dY), about its
// transform origin: the origin stays where it was in the parent.
CMatrix3 TransformedMatrix(CSymbolObj* p, double dX, double dY, bool bRotate)
{
    const CMatrix3 m = p->GetMatrix();
    CMatrix3 m2 = m;
    if (bRotate)
    {
        const CDoublePoint angles = m.GetAngles();
        m2.SetAngles(angles.x + dX, angles.y + dY);
    }
    else
    {
        const CDoublePoint scales = m.GetScales();
        m2.SetScales(scales.x * dX, scales.y * dY);
    }
    const CDoublePoint origin = p->GetTransformOrigin();
    CMatrix3 linear = m2;
    linear.SetTranslation(CDoublePoint(0, 0));
    m2.SetTranslation(m.TransformPoint(origin) - linear.TransformPoint(origin));
    return m2;
}
} // namespace

void CDocObj::SetAlignPoint(bool bAnnounce, int nCode)
{
    doccmd::RunPerObjectCommand(
        doccmd::ContainerOfActiveTimeline(this), bAnnounce, false, IDS_UNDO_SET_ALIGN_POINT_FOR,
        IDS_UNDO_SET_ALIGN_POINT_WITHIN,
        [nCode](CSymbolObj* p) { return p->GetStoredReferenceAnchor() != nCode; },
        [nCode](CSymbolObj* p) { p->SetReferenceAnchor(nCode, false); },
        true); // a container's content moves with its reference point
}

void CDocObj::SetRotationPoint(bool bAnnounce, int nCode)
{
    doccmd::RunPerObjectCommand(
        doccmd::ContainerOfActiveTimeline(this), bAnnounce, false, IDS_UNDO_SET_ROTATION_POINT_FOR,
        IDS_UNDO_SET_ROTATION_POINT_WITHIN,
        [nCode](CSymbolObj* p) { return p->GetStoredTransformAnchor() != nCode; },
        [nCode](CSymbolObj* p) { p->SetTransformAnchor(nCode); });
}

void CDocObj::TransformSelection(bool bAnnounce, double dX, double dY, bool bRotate, bool bReshape,
                                 bool bRespectLocks)
{
    CSymbolObj* pContainer = doccmd::ContainerOfActiveTimeline(this);
    // While the selection is transformed as one group, the group turns or flips about its own origin and
    // every object takes the group's change; the group keeps framing them.
    auto* pGroup = dynamic_cast<CSymbolObj*>(StageTools().GetTransformGroup());
    if (pGroup && (pGroup->GetParent() != pContainer || pGroup->GetMatrix().IsSingular()))
    {
        pGroup = nullptr;
    }
    const CMatrix3 groupMatrix = pGroup ? TransformedMatrix(pGroup, dX, dY, bRotate) : CMatrix3();
    const CMatrix3 groupChange =
        pGroup ? pGroup->GetMatrix().GetInverse().Multiplied(groupMatrix) : CMatrix3();
    // Locked objects are skipped by the shared walk; shapes with locked properties keep their outline.
    const int nChanged = doccmd::RunPerObjectCommand(
        pContainer, bAnnounce, bRespectLocks, IDS_UNDO_ROTATE_FOR, IDS_UNDO_ROTATE_WITHIN,
        [](CSymbolObj*) { return true; },
        [=](CSymbolObj* p)
        {
            const CMatrix3 m = p->GetMatrix();
            const CMatrix3 m2 = pGroup ? m.Multiplied(groupChange) : TransformedMatrix(p, dX, dY, bRotate);
            auto* pShape = dynamic_cast<CGraphicObj*>(p);
            if (bReshape && pShape && !(bRotate && pShape->HasMotionData()))
            {
                // The change goes into the outline and the fills; the placement stays.
                pShape->TransformContents(m, m2, true, false, true);
                return;
            }
            p->SetMatrix(m2);
        });
    if (pGroup && nChanged > 0)
    {
        if (bReshape)
        {
            // The outlines changed under placements that stayed: the group is built afresh around them.
            StageTools().EndGroupTransform();
        }
        else
        {
            pGroup->SetMatrix(groupMatrix);
        }
    }
}

void CDocObj::ResetTransform(bool bAnnounce, int nMode)
{
    const int nChanged = doccmd::RunPerObjectCommand(
        doccmd::ContainerOfActiveTimeline(this), bAnnounce, false, IDS_UNDO_RESET_TRANSFORM_FOR,
        IDS_UNDO_RESET_TRANSFORM_WITHIN, [](CSymbolObj*) { return true; },
        [nMode](CSymbolObj* p)
        {
            CMatrix3 m = p->GetMatrix();
            const CDoublePoint scales = m.GetScales();
            switch (nMode)
            {
            case 1:
                m.SetScalesAndAngles(scales.x, scales.x, kAxisAngleX, kAxisAngleY);
                break;
            case 2:
                m.SetScalesAndAngles(scales.y, scales.y, kAxisAngleX, kAxisAngleY);
                break;
            default:
                m.SetScalesAndAngles(1, 1, kAxisAngleX, kAxisAngleY);
                break;
            }
            p->SetMatrix(m);
        });
    // Each object changed on its own: a group that transforms the selection as one is built afresh, so
    // that its handles frame where the objects now are.
    if (nChanged > 0)
    {
        StageTools().EndGroupTransform();
    }
}
