#include "panels/placement/ReshapeValues.h"

#include <cmath>
#include <vector>

#include "foundation/Numeric.h"
#include "foundation/StringTable.h"
#include "model/DocUpdateScope.h"
#include "model/symbol/SymbolObj.h"
#include "panels/placement/StringIds.h"
#include "panels/placement/TransformValues.h"
#include "shapes/object/GraphicObj.h"

namespace
{
constexpr double kTolerance = 1e-10;
constexpr int kKindContainer = 0;
constexpr int kKindObject = 2;
// Aspect lock kinds of a symbol: 1 locks resizing, 3 is its forced form.
constexpr int kLockResizing = 1;
constexpr int kLockResizingForced = 3;

double WholeTwips(double d)
{
    return RoundToInt(d * 20) / 20.0;
}

bool SizeChanged(const SReshapeValues& panel, const SReshapeValues& loaded)
{
    return !SameTransformValue(panel.width, loaded.width) ||
           !SameTransformValue(panel.height, loaded.height) ||
           !SameTransformValue(panel.xstretch, loaded.xstretch) ||
           !SameTransformValue(panel.ystretch, loaded.ystretch);
}

bool AnglesChanged(const SReshapeValues& panel, const SReshapeValues& loaded)
{
    return !SameTransformValue(panel.angle, loaded.angle) || !SameTransformValue(panel.skew, loaded.skew);
}

// Objects whose own frame takes a change of size: a text with a box (its letters keep their size)
// and external media.
bool ResizesOwnFrame(const CSymbolObj& z)
{
    return !z.ArePropertiesLocked() && ((z.IsText() && z.IsFieldText()) || z.IsExternal());
}

// Shapes whose outline takes the change instead of their placement.
bool ReshapesOutline(const CSymbolObj& z, bool bSizeChanged, bool bAnglesChanged)
{
    return dynamic_cast<const CGraphicObj*>(&z) && !z.ArePropertiesLocked() &&
           (bSizeChanged || (bAnglesChanged && !z.HasMotionData()));
}

// Reshapes one object from its values v; answers the placement that carries the change (the one
// the object takes, or for a shape whose outline changed, the one it would have taken).
CMatrix3 ReshapeOne(CSymbolObj& z, const SReshapeValues& v, const SReshapeValues& panel,
                    const SReshapeValues& loaded)
{
    z.InvalidateView();
    const CMatrix3 m = z.GetMatrix();
    CMatrix3 n = m;
    const CDoublePoint a = m.GetAngles();
    const bool bAngle = !SameTransformValue(panel.angle, loaded.angle);
    const bool bSkew = !SameTransformValue(panel.skew, loaded.skew);
    if (bAngle || bSkew)
    {
        const double dAngle = bAngle ? panel.angle : v.angle;
        const double dSkew = bSkew ? panel.skew : v.skew;
        n.SetAngles(a.x + dAngle, a.y + dAngle + dSkew);
        // The transformation point keeps its place.
        const CDoublePoint q = z.GetTransformOrigin();
        n.SetTranslation(n.GetTranslation() - n.TransformPoint(q) + m.TransformPoint(q));
    }
    if (panel.lock != v.lock)
    {
        z.SetAspectLock(kLockResizing, panel.lock);
    }
    const bool bSizeChanged = SizeChanged(panel, loaded);
    if (bSizeChanged)
    {
        double fx = 1, fy = 1;
        if (!SameTransformValue(panel.width, loaded.width) && std::fabs(v.width) >= kTolerance)
        {
            fx = panel.width / v.width;
        }
        if (!SameTransformValue(panel.height, loaded.height) && std::fabs(v.height) >= kTolerance)
        {
            fy = panel.height / v.height;
        }
        if (!SameTransformValue(panel.xstretch, 100))
        {
            fx = panel.xstretch / 100;
        }
        if (!SameTransformValue(panel.ystretch, 100))
        {
            fy = panel.ystretch / 100;
        }
        // Along the object's own axes: the scale comes before its placement.
        CMatrix3 scaled;
        scaled.SetScales(fx, fy);
        scaled *= n;
        n = scaled;
    }
    CMatrix3 change = n;
    if (ReshapesOutline(z, bSizeChanged, bAngle || bSkew))
    {
        if (bSizeChanged)
        {
            // The reference point stays where it is.
            const CDoublePoint r = z.GetReferenceAnchorPoint();
            n.SetTranslation(n.GetTranslation() - n.TransformPoint(r) + m.TransformPoint(r));
        }
        // The outline changes; the placement stays.
        static_cast<CGraphicObj&>(z).TransformContents(m, n, true, false, true);
        z.InvalidateView();
        return n;
    }
    if (bSizeChanged && ResizesOwnFrame(z))
    {
        // The box or frame takes the size; the placement keeps its scales.
        z.ApplyMatrixChange(m, n, 0, 1, 1);
        n = z.GetMatrix();
    }
    z.SetMatrix(n);
    if (!SameTransformValue(panel.x, loaded.x) || !SameTransformValue(panel.y, loaded.y))
    {
        z.SetPosition(CDoublePoint(SameTransformValue(panel.x, loaded.x) ? v.x : panel.x,
                                   SameTransformValue(panel.y, loaded.y) ? v.y : panel.y));
        change.SetTranslation(change.GetTranslation() + z.GetMatrix().GetTranslation() - n.GetTranslation());
    }
    z.InvalidateView();
    return change;
}

// A member of a group that follows the current object's change from its matrix m to to.
void ReshapeWithGroup(CSymbolObj& z, const CMatrix3& m, const CMatrix3& to, bool bSizeChanged,
                      bool bAnglesChanged)
{
    if (ReshapesOutline(z, bSizeChanged, bAnglesChanged))
    {
        static_cast<CGraphicObj&>(z).TransformContents(m, to, true, false, true);
    }
    else if (bSizeChanged && ResizesOwnFrame(z))
    {
        z.ApplyMatrixChange(m, to, 0, 1, 1);
    }
    else
    {
        z.SetMatrix(to);
    }
}
} // namespace

SReshapeValues GetReshapeValues(CSymbolObj& object)
{
    SReshapeValues v;
    const CDoublePoint p = object.GetAnchorPosition(false);
    const CDoubleRect b = object.GetBounds(0, true, false);
    v.x = WholeTwips(p.x);
    v.y = WholeTwips(p.y);
    v.width = WholeTwips(std::fabs(b.GetWidth()) / 20);
    v.height = WholeTwips(std::fabs(b.GetHeight()) / 20);
    v.lock = object.GetAspectLock(kLockResizing) != 0;
    return v;
}

SReshapeLimits GetReshapeLimits(const CSymbolObj& object)
{
    const bool bUnlocked = !object.ArePropertiesLocked();
    const bool bResizable = dynamic_cast<const CGraphicObj*>(&object) || object.IsFieldText();
    SReshapeLimits limits;
    limits.bSizeFixed = !bResizable;
    limits.bAnglesFixed = limits.bSizeFixed || (bUnlocked && (object.IsText() || object.IsExternal())) ||
                          object.HasMotionData();
    limits.bLockedOut = limits.bSizeFixed || object.GetAspectLock(kLockResizingForced) != 0;
    return limits;
}

bool ApplyReshapeValues(CSymbolObj& current, const SReshapeValues& panel, const SReshapeValues& loaded,
                        bool bAsGroup, bool bPasting)
{
    CBrivoObj* pParent = current.GetParent();
    if (!pParent)
    {
        return false;
    }
    const bool bSame = panel.lock == loaded.lock && !SizeChanged(panel, loaded) &&
                       SameTransformValue(panel.x, loaded.x) && SameTransformValue(panel.y, loaded.y) &&
                       !AnglesChanged(panel, loaded);
    if (bSame)
    {
        return false;
    }
    CDocUpdateScope scope(current.GetDocObj());
    if (pParent->HasMultipleSelection())
    {
        CBrivoObj* pContainer = pParent->FindActiveTimelineContainer();
        (pContainer ? pContainer : pParent)
            ->AnnounceChange(LoadResString(IDS_UNDO_RESHAPE_WITHIN) + pParent->GetInstanceName(), false,
                             kKindContainer);
    }
    else
    {
        current.AnnounceChange(LoadResString(IDS_UNDO_RESHAPE) + current.GetInstanceName(), false,
                               kKindObject);
    }
    const std::vector<CSymbolObj*> aTargets = CollectTransformTargets(current);
    if (!bAsGroup)
    {
        for (CSymbolObj* z : aTargets)
        {
            SReshapeValues v = GetReshapeValues(*z);
            if (bPasting)
            {
                v.lock = false;
            }
            ReshapeOne(*z, v, panel, loaded);
        }
        return true;
    }
    // The current object is reshaped; the rest of the selection follows it as one.
    const CMatrix3 old = current.GetMatrix();
    const CMatrix3 change = ReshapeOne(current, loaded, panel, loaded);
    const bool bSizeChanged = SizeChanged(panel, loaded);
    const bool bAnglesChanged = AnglesChanged(panel, loaded);
    MoveTargetsWithCurrent(current, aTargets, old, change,
                           [&](CSymbolObj& z, const CMatrix3& m, const CMatrix3& to)
                           { ReshapeWithGroup(z, m, to, bSizeChanged, bAnglesChanged); });
    return true;
}
