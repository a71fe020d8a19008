#include "panels/placement/TransformValues.h"

#include <cmath>

#include "document/DocObj.h"
#include "foundation/Numeric.h"
#include "foundation/StringTable.h"
#include "model/DocUpdateScope.h"
#include "model/MovieSettings.h"
#include "model/symbol/SymbolObj.h"
#include "panels/placement/StringIds.h"
#include "shapes/FillStyle.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/fills/FillBitmap.h"
#include "shapes/object/GraphicObj.h"
#include "stage/GroupTransform.h"
#include "stage/QuadGeometry.h"

namespace
{
constexpr double kTolerance = 1e-10;
// Undo kinds: the object's own record, or the container with its children.
constexpr int kKindContainer = 0;
constexpr int kKindObject = 2;
// The object's aspect locks for scaling: its own, and the one forced on it.
constexpr int kLockScaling = 0;
constexpr int kLockScalingForced = 2;

// The ranges of typed values: positions and sizes in pixels, scales in percent, angles in degrees.
constexpr double kLargestPosition = 100000;
constexpr double kSmallestSize = 0.05;
constexpr double kLargestSize = 100000;
constexpr double kSmallestScale = 0.01;
constexpr double kLargestScale = 100000;
constexpr double kLargestAngle = 3600;

QString BetweenMessage(double dLow, double dHigh)
{
    return QStringLiteral("Please enter a number between %1 and %2.").arg(dLow).arg(dHigh);
}

double RoundTo(double d, double dFactor)
{
    return RoundToInt(d * dFactor) / dFactor;
}

CDoubleRect OwnBounds(CSymbolObj& object)
{
    return object.GetBounds(0, true, false);
}

// The edited values of one object, as the panel would load them.
STransformValues ValuesOf(CSymbolObj& object, bool bIgnoreLock)
{
    STransformValues v = GetTransformValues(object);
    if (bIgnoreLock)
    {
        v.lock = false;
    }
    return v;
}

// The matrix m with the user's changes of angles, size and scales; a turn keeps the point *pPivot
// (in m's own terms) where m puts it, or m's translation without one.
CMatrix3 ChangedMatrix(const CMatrix3& m, const CDoublePoint* pPivot, const STransformValues& v,
                       const STransformValues& panel, const STransformValues& loaded)
{
    CMatrix3 n = m;
    const bool bRotation = !SameTransformValue(panel.rotation, loaded.rotation);
    const bool bSkew = !SameTransformValue(panel.skew, loaded.skew);
    if (bRotation || bSkew)
    {
        const double dRotation = bRotation ? panel.rotation : v.rotation;
        const double dSkew = bSkew ? panel.skew : v.skew;
        n.SetAngles(dRotation, dSkew + 90 + dRotation);
        if (pPivot)
        {
            n.SetTranslation(n.GetTranslation() - n.TransformPoint(*pPivot) + m.TransformPoint(*pPivot));
        }
    }
    const bool bWidth = !SameTransformValue(panel.width, loaded.width);
    const bool bHeight = !SameTransformValue(panel.height, loaded.height);
    if (bWidth || bHeight)
    {
        // With the aspect locked, the side the panel linked to the typed one shows the proportion
        // rounded: the box keeps the loaded proportion itself, so that the angles stay as they were.
        double dWidth = panel.width;
        double dHeight = panel.height;
        double dLinked = 0;
        if (bWidth && bHeight && panel.lock && loaded.lock)
        {
            if (LinkedTransformValue(panel.width, loaded.width, loaded.height, 100, dLinked) &&
                SameTransformValue(dLinked, panel.height) && std::fabs(loaded.exactWidth) >= kTolerance)
            {
                dHeight = panel.width * loaded.exactHeight / loaded.exactWidth;
            }
            else if (LinkedTransformValue(panel.height, loaded.height, loaded.width, 100, dLinked) &&
                     SameTransformValue(dLinked, panel.width) && std::fabs(loaded.exactHeight) >= kTolerance)
            {
                dWidth = panel.height * loaded.exactWidth / loaded.exactHeight;
            }
        }
        // Measured against the size unrounded, so that the box takes exactly the size typed.
        const double fx = bWidth && std::fabs(v.exactWidth) >= kTolerance ? dWidth / v.exactWidth : 1.0;
        const double fy = bHeight && std::fabs(v.exactHeight) >= kTolerance ? dHeight / v.exactHeight : 1.0;
        // Along the parent's axes, so that the box as placed takes the typed size.
        CMatrix3 scale;
        scale.SetScales(fx, fy);
        n *= scale;
    }
    const bool bXScale = !SameTransformValue(panel.xscale, loaded.xscale);
    const bool bYScale = !SameTransformValue(panel.yscale, loaded.yscale);
    if (bXScale || bYScale)
    {
        n.SetScales((bXScale ? panel.xscale : v.xscale) / 100, (bYScale ? panel.yscale : v.yscale) / 100);
    }
    return n;
}

// The object's matrix with the user's changes; a turn keeps the transformation point in place.
CMatrix3 TransformedMatrix(CSymbolObj& z, const STransformValues& v, const STransformValues& panel,
                           const STransformValues& loaded)
{
    const CDoublePoint q = z.GetTransformOrigin();
    return ChangedMatrix(z.GetMatrix(), &q, v, panel, loaded);
}

// Moves the object's reference point to the panel's position where the user typed one; an object
// turned in place keeps its position otherwise.
void PlaceObject(CSymbolObj& z, const STransformValues& v, const STransformValues& panel,
                 const STransformValues& loaded)
{
    CDoublePoint pt(v.x, v.y);
    bool bReplaced = false;
    if (!SameTransformValue(panel.x, loaded.x))
    {
        pt.x = panel.x;
        bReplaced = true;
    }
    if (!SameTransformValue(panel.y, loaded.y))
    {
        pt.y = panel.y;
        bReplaced = true;
    }
    const bool bTurned =
        !SameTransformValue(panel.rotation, loaded.rotation) || !SameTransformValue(panel.skew, loaded.skew);
    if (bReplaced || !bTurned)
    {
        z.SetPosition(pt);
    }
}
// The width of the gradient square, in twips.
constexpr double kGradientSquare = 32768;

// The scale from the fill's space into the object's own: the shape's geometry scale, or none.
CDoublePoint FillGeometryScale(CSymbolObj& object)
{
    auto* pShape = DynamicDowncast<CGraphicObj>(&object);
    return pShape ? quad::GeometryScale(pShape->GetShapeCore()) : CDoublePoint(1, 1);
}

// The fill's matrix as it places the fill in the object, its translation taken from the object's
// reference point and in pixels.
CMatrix3 EditedFillMatrix(CSymbolObj& object, const CMatrix3& fillMatrix)
{
    const CDoublePoint g = FillGeometryScale(object);
    CMatrix3 m = fillMatrix.Multiplied(CMatrix3(g.x, 0, 0, 0, g.y, 0, 0, 0, 1));
    m.SetTranslation((m.GetTranslation() - object.GetReferenceAnchorPoint()) / 20);
    return m;
}

// Writes a matrix of the form EditedFillMatrix gives back into the fill.
void SetEditedFillMatrix(CSymbolObj& object, CFillStyle& fill, const CMatrix3& edited)
{
    CMatrix3 m = edited;
    m.SetTranslation(m.GetTranslation() * 20 + object.GetReferenceAnchorPoint());
    const CDoublePoint g = FillGeometryScale(object);
    // An axis the shape flattens to nothing cannot be scaled back.
    const double gx = std::fabs(g.x) < kTolerance ? 1 : g.x;
    const double gy = std::fabs(g.y) < kTolerance ? 1 : g.y;
    fill.SetMatrix(m.Multiplied(CMatrix3(1 / gx, 0, 0, 0, 1 / gy, 0, 0, 0, 1)));
}

// The pixel size of an image fill's bitmap; (0, 0) for gradients and images without pixels.
CDoublePoint FillBitmapSize(const CFillStyle& fill)
{
    if (fill.IsBitmap())
    {
        if (const CBitsCore* pBits = static_cast<const CFillBitmap&>(fill).GetBitmapHandle().Get();
            pBits && pBits->GetWidth() > 0 && pBits->GetHeight() > 0)
        {
            return CDoublePoint(pBits->GetWidth(), pBits->GetHeight());
        }
    }
    return CDoublePoint(0, 0);
}

// The fill's matrix with the user's changes of angles, size, scales and offset; the fill turns about
// its own centre.
CMatrix3 TransformedFillMatrix(CSymbolObj& z, const CFillStyle& fill, const STransformValues& v,
                               const STransformValues& panel, const STransformValues& loaded)
{
    CMatrix3 n = ChangedMatrix(EditedFillMatrix(z, *fill.GetMatrix()), nullptr, v, panel, loaded);
    // Each fill keeps its own offset unless the user typed one.
    n.SetTranslation(CDoublePoint(SameTransformValue(panel.x, loaded.x) ? v.x : panel.x,
                                  SameTransformValue(panel.y, loaded.y) ? v.y : panel.y));
    return n;
}
} // namespace

bool SameTransformValue(double a, double b)
{
    return std::fabs(a - b) <= kTolerance;
}

bool LinkedTransformValue(double dNew, double dLoadedThis, double dLoadedOther, double dFactor,
                          double& dOther)
{
    if (std::fabs(dLoadedThis) < kTolerance)
    {
        return false;
    }
    dOther = RoundToInt(dLoadedOther * dFactor * dNew / dLoadedThis) / dFactor;
    return true;
}

QString TypedTransformValueError(ETransformField field, double d)
{
    if (!std::isfinite(d))
    {
        return QStringLiteral("Please enter a number.");
    }
    switch (field)
    {
    case ETransformField::Position:
        return std::fabs(d) <= kLargestPosition ? QString()
                                                : BetweenMessage(-kLargestPosition, kLargestPosition);
    case ETransformField::Size:
        return d >= kSmallestSize && d <= kLargestSize ? QString()
                                                       : BetweenMessage(kSmallestSize, kLargestSize);
    case ETransformField::Scale:
        if (std::fabs(d) >= kSmallestScale && std::fabs(d) <= kLargestScale)
        {
            return QString();
        }
        return QStringLiteral("Please enter a number between %1 and %2, or between %3 and %4 to mirror.")
            .arg(kSmallestScale)
            .arg(kLargestScale)
            .arg(-kLargestScale)
            .arg(-kSmallestScale);
    case ETransformField::Angle:
        return std::fabs(d) <= kLargestAngle ? QString() : BetweenMessage(-kLargestAngle, kLargestAngle);
    }
    return QString();
}

QString ReadTypedTransformValue(const QString& strText, double dLoaded, ETransformField field, double& d)
{
    bool bOk = false;
    const double dTyped = strText.trimmed().toDouble(&bOk);
    if (!bOk)
    {
        return QStringLiteral("Please enter a number.");
    }
    const QString strError =
        SameTransformValue(dTyped, dLoaded) ? QString() : TypedTransformValueError(field, dTyped);
    if (strError.isEmpty())
    {
        d = dTyped;
    }
    return strError;
}

STransformValues GetTransformValues(CSymbolObj& object)
{
    const CDoublePoint p = object.GetAnchorPosition(false);
    const CMatrix3 m = object.GetMatrix();
    const CDoublePoint s = m.GetScales();
    const CDoublePoint a = m.GetAngles();
    CMatrix3 t;
    t.SetComponents(p.x * 20, p.y * 20, s.x, s.y, a.x, a.y);
    const CDoubleRect exact = t.TransformRect(OwnBounds(object));
    const CDoubleRect box = exact.Rounded();
    STransformValues v;
    v.width = box.GetWidth() / 20;
    v.height = box.GetHeight() / 20;
    v.exactWidth = exact.GetWidth() / 20;
    v.exactHeight = exact.GetHeight() / 20;
    v.x = RoundTo(p.x, 20);
    v.y = RoundTo(p.y, 20);
    v.xscale = RoundTo(s.x * 100, 1000);
    v.yscale = RoundTo(s.y * 100, 1000);
    v.rotation = RoundTo(a.x, 1000);
    v.skew = RoundTo(a.y - (v.rotation + 90), 1000);
    v.lock = object.GetAspectLock(kLockScaling) != 0;
    return v;
}

STransformLimits GetTransformLimits(const CSymbolObj& object, const STransformValues& v, bool bFill)
{
    STransformLimits limits;
    const CBrivoObj* pParent = object.GetParent();
    limits.bNoPosition = !bFill && (object.IsInSymbolEditor() || (pParent && pParent->AreChildrenReadonly()));
    limits.bLockedOut = limits.bNoPosition || object.GetAspectLock(kLockScalingForced) != 0;
    if (limits.bLockedOut)
    {
        limits.bZeroWidth = limits.bZeroHeight = true;
        return limits;
    }
    limits.bZeroWidth = std::fabs(v.exactWidth) < kTolerance;
    limits.bZeroHeight = std::fabs(v.exactHeight) < kTolerance;
    limits.bLockShownOff = limits.bZeroWidth || limits.bZeroHeight;
    return limits;
}

CFillStyle* GetShapeFillForTransform(CSymbolObj& object)
{
    auto* pShape = DynamicDowncast<CGraphicObj>(&object);
    auto* pDoc = pShape ? dynamic_cast<CDocObj*>(pShape->GetDocObj()) : nullptr;
    if (!pDoc || !pDoc->IsFillTransformMode())
    {
        return nullptr;
    }
    CFillStyle* pFill = pShape->GetShapeCore().GetFirstFillStyle();
    return pFill && (pFill->IsGradient() || pFill->IsBitmap()) && pFill->GetMatrix() ? pFill : nullptr;
}

bool HasTransformableFill(CSymbolObj& object)
{
    return GetShapeFillForTransform(object) != nullptr;
}

STransformValues GetFillTransformValues(CSymbolObj& object)
{
    const CFillStyle* pFill = GetShapeFillForTransform(object);
    return pFill ? FillTransformValuesOf(object, *pFill->GetMatrix()) : STransformValues();
}

STransformValues FillTransformValuesOf(CSymbolObj& object, const CMatrix3& fillMatrix)
{
    STransformValues v;
    const CFillStyle* pFill = GetShapeFillForTransform(object);
    if (!pFill)
    {
        return v;
    }
    const CMatrix3 m = EditedFillMatrix(object, fillMatrix);
    const CDoublePoint s = m.GetScales();
    const CDoublePoint a = m.GetAngles();
    v.x = m.GetTranslation().x;
    v.y = m.GetTranslation().y;
    v.xscale = s.x * 100;
    v.yscale = s.y * 100;
    v.rotation = RoundTo(a.x, 100);
    // The y axis measured from the x axis turned a quarter, within one turn.
    double dY = a.y - 90;
    if (dY < -180)
    {
        dY += 360;
    }
    v.skew = RoundTo(dY - a.x, 100);
    v.lock = false;
    const CDoublePoint bitmap = FillBitmapSize(*pFill);
    if (bitmap.x > 0)
    {
        // An image in whole pixels.
        v.exactWidth = bitmap.x * v.xscale / 100;
        v.exactHeight = bitmap.y * v.yscale / 100;
        v.width = RoundToInt(v.exactWidth);
        v.height = RoundToInt(v.exactHeight);
    }
    else
    {
        v.exactWidth = v.xscale * kGradientSquare / 100 / 20;
        v.exactHeight = v.yscale * kGradientSquare / 100 / 20;
        v.width = RoundToInt(v.xscale * kGradientSquare / 100) / 20.0;
        v.height = RoundToInt(v.yscale * kGradientSquare / 100) / 20.0;
    }
    return v;
}

STransformValues GetStageTransformValues(CDocObj& doc)
{
    STransformValues v;
    v.width = v.exactWidth = doc.GetSettings().m_stageSize.x;
    v.height = v.exactHeight = doc.GetSettings().m_stageSize.y;
    return v;
}

std::vector<CSymbolObj*> CollectTransformTargets(CSymbolObj& current)
{
    std::vector<CSymbolObj*> a;
    if (CBrivoObj* pParent = current.GetParent())
    {
        std::vector<CBrivoObj*> aSelected;
        pParent->CollectSelectionInOrder(aSelected);
        for (CBrivoObj* p : aSelected)
        {
            if (CSymbolObj* pSymbol = AsSymbol(p ? p->FindSymbolAncestor() : nullptr))
            {
                if (std::find(a.begin(), a.end(), pSymbol) == a.end())
                {
                    a.push_back(pSymbol);
                }
            }
        }
    }
    if (a.empty())
    {
        a.push_back(&current);
    }
    return a;
}

void MoveTargetsWithCurrent(const CSymbolObj& current, const std::vector<CSymbolObj*>& aTargets,
                            const CMatrix3& oldMatrix, const CMatrix3& newMatrix,
                            const FnPlaceWithGroup& fnPlace)
{
    if (std::fabs(oldMatrix.GetDeterminant()) > kTolerance)
    {
        CMatrix3 d = oldMatrix.GetInverse();
        d *= newMatrix;
        for (CSymbolObj* z : aTargets)
        {
            if (z == &current)
            {
                continue;
            }
            z->InvalidateView();
            const CMatrix3 m = z->GetMatrix();
            CMatrix3 to = m;
            to *= d;
            fnPlace(*z, m, to);
            z->InvalidateView();
        }
    }
    GroupTransformState::Get().EndGroupTransform(false);
}

bool ApplyTransformValues(CSymbolObj& current, const STransformValues& panel, const STransformValues& loaded,
                          bool bAsGroup, bool bPasting)
{
    CBrivoObj* pParent = current.GetParent();
    if (!pParent)
    {
        return false;
    }
    const bool bSizeChanged =
        !SameTransformValue(panel.width, loaded.width) || !SameTransformValue(panel.height, loaded.height);
    const bool bScaleChanged =
        !SameTransformValue(panel.xscale, loaded.xscale) || !SameTransformValue(panel.yscale, loaded.yscale);
    if (panel.lock == loaded.lock && !bSizeChanged && !bScaleChanged &&
        SameTransformValue(panel.x, loaded.x) && SameTransformValue(panel.y, loaded.y) &&
        SameTransformValue(panel.rotation, loaded.rotation) && SameTransformValue(panel.skew, loaded.skew))
    {
        return false;
    }

    const std::vector<CSymbolObj*> aTargets = CollectTransformTargets(current);
    const bool bFill = HasTransformableFill(current);
    const bool bSeveral = pParent->HasMultipleSelection();
    CDocUpdateScope scope(current.GetDocObj());
    if (bSeveral)
    {
        CBrivoObj* pContainer = pParent->FindActiveTimelineContainer();
        (pContainer ? pContainer : pParent)
            ->AnnounceChange(LoadResString(IDS_UNDO_TRANSFORM_WITHIN) + pParent->GetInstanceName(), false,
                             kKindContainer);
    }
    else
    {
        current.AnnounceChange(LoadResString(IDS_UNDO_TRANSFORM_FOR) + current.GetInstanceName(), false,
                               kKindObject);
    }

    const auto transformOne = [&](CSymbolObj& z, const STransformValues& v)
    {
        z.InvalidateView();
        if (panel.lock != v.lock)
        {
            z.SetAspectLock(kLockScaling, panel.lock);
        }
        z.SetMatrix(TransformedMatrix(z, v, panel, loaded));
        PlaceObject(z, v, panel, loaded);
        z.InvalidateView();
    };
    if (bFill)
    {
        // The fills change; the objects keep their places. A selected object without such a fill
        // has nothing to take the values.
        for (CSymbolObj* z : aTargets)
        {
            if (CFillStyle* pFill = GetShapeFillForTransform(*z))
            {
                z->InvalidateView();
                SetEditedFillMatrix(
                    *z, *pFill, TransformedFillMatrix(*z, *pFill, GetFillTransformValues(*z), panel, loaded));
                z->InvalidateView();
            }
        }
    }
    else if (!bAsGroup)
    {
        for (CSymbolObj* z : aTargets)
        {
            transformOne(*z, ValuesOf(*z, bPasting));
        }
    }
    else
    {
        // The current object is transformed; the rest of the selection moves rigidly with it.
        const CMatrix3 old = current.GetMatrix();
        transformOne(current, loaded);
        MoveTargetsWithCurrent(current, aTargets, old, current.GetMatrix(),
                               [](CSymbolObj& z, const CMatrix3&, const CMatrix3& to) { z.SetMatrix(to); });
    }
    return true;
}

STransformValues& CopiedTransform()
{
    static STransformValues s_copied;
    return s_copied;
}

void FlipOrTurnSelection(CDocObj& doc, int nButton, bool bReshape)
{
    // The document names these steps itself.
    CDocUpdateScope scope(&doc);
    switch (nButton)
    {
    case 1701:
        doc.FlipHorizontal(true, bReshape, true);
        break;
    case 1702:
        doc.FlipVertical(true, bReshape, true);
        break;
    case 2214:
        doc.Rotate(true, 90, bReshape, true);
        break;
    case 2213:
        doc.Rotate(true, -90, bReshape, true);
        break;
    case 2212:
        doc.Rotate(true, 180, bReshape, true);
        break;
    default:
        break;
    }
}
