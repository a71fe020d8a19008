#include "panels/placement/ReshapeValues.h"

#include <cmath>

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

void ReshapeOne(CSymbolObj& z, const SReshapeValues& v, const SReshapeValues& panel,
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
    const bool bSizeChanged = !SameTransformValue(panel.width, loaded.width) ||
                              !SameTransformValue(panel.height, loaded.height) ||
                              !SameTransformValue(panel.xstretch, loaded.xstretch) ||
                              !SameTransformValue(panel.ystretch, loaded.ystretch);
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
    auto* pShape = dynamic_cast<CGraphicObj*>(&z);
    if (pShape && !z.ArePropertiesLocked() && (bSizeChanged || ((bAngle || bSkew) && !z.HasMotionData())))
    {
        if (bSizeChanged)
        {
            // The reference point stays where it is.
            const CDoublePoint r = z.GetReferenceAnchorPoint();
            n.SetTranslation(n.GetTranslation() - n.TransformPoint(r) + m.TransformPoint(r));
        }
        // The outline changes; the placement stays.
        pShape->TransformContents(m, n, true, false, true);
    }
    else
    {
        z.SetMatrix(n);
        if (!SameTransformValue(panel.x, loaded.x) || !SameTransformValue(panel.y, loaded.y))
        {
            z.SetPosition(CDoublePoint(SameTransformValue(panel.x, loaded.x) ? v.x : panel.x,
                                       SameTransformValue(panel.y, loaded.y) ? v.y : panel.y));
        }
    }
    z.InvalidateView();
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
                        bool bPasting)
{
    CBrivoObj* pParent = current.GetParent();
    if (!pParent)
    {
        return false;
    }
    const bool bSame = panel.lock == loaded.lock && SameTransformValue(panel.width, loaded.width) &&
                       SameTransformValue(panel.height, loaded.height) &&
                       SameTransformValue(panel.xstretch, loaded.xstretch) &&
                       SameTransformValue(panel.ystretch, loaded.ystretch) &&
                       SameTransformValue(panel.x, loaded.x) && SameTransformValue(panel.y, loaded.y) &&
                       SameTransformValue(panel.angle, loaded.angle) &&
                       SameTransformValue(panel.skew, loaded.skew);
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
    for (CSymbolObj* z : CollectTransformTargets(current))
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
