// The vector shape object's geometry: recentring, handle points kept in the records' space, hit tests
// and point queries through the placement, and the fill-list helpers of the script interface.
#include "GraphicObj.h"
#include "foundation/Exceptions.h"
#include "foundation/Numeric.h"
#include "foundation/Prefetch.h"
#include "images/BitsCore.h"
#include "model/EffectObj.h"
#include "shapes/FillStyle.h"
#include "shapes/core/ShapeRecord.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/fills/FillBitmap.h"
#include "shapes/fills/FillGrad.h"
#include "shapes/fills/FillSolid.h"
#include "shapes/fills/FillStyleArray.h"

namespace
{
// Records are searched this far (twips) from the pointer.
constexpr double kRecordTolerance = 60.0;

CDoublePoint HalfTwipsOf(const CDoublePoint& pt)
{
    return CDoublePoint(RoundToInt(pt.x * 2) / 2.0, RoundToInt(pt.y * 2) / 2.0);
}

// Asks for the states of every effect of the list ahead of the walk that re-maps them (only a
// request: nothing is read). A movie brought in from a file makes its objects' effects frame after
// frame, so one object's effects lie far apart and have not been touched since the frames that made
// them; read one by one, each effect's misses waited for the work on the one before. Requests made in
// a row are served side by side, while the outline is measured. The re-mapping reads and writes the
// start and end states only, under half of an effect's lines: the rest is not asked for, so that a
// large movie's walk does not bring in memory it leaves untouched.
void PrefetchEffects(const CEffectList& effects)
{
    for (POSITION pos = effects.GetChildren().GetHeadPosition(); pos;)
    {
        const CEffectObj* pEffect = effects.GetNextItem(pos);
        PrefetchObject(pEffect->GetStartState());
        if (&pEffect->GetEndState() != &pEffect->GetStartState()) // a state held once
        {
            PrefetchObject(pEffect->GetEndState());
        }
    }
}

} // namespace

// ---- Recentring ----

// Both ask for the effects first, so that they come in while the outline is measured.
void CGraphicObj::Recenter()
{
    PrefetchEffects(GetEffectList());
    RecenterOn(PlainBounds());
}

void CGraphicObj::RecenterWithoutKeepingBounds()
{
    PrefetchEffects(GetEffectList());
    // The plain bounds PlainBounds answers.
    RecenterOn(m_core.MeasureBounds(true));
}

// The walk's steps for the effects and for the outline go side by side.
bool CGraphicObj::PrefetchForWalk(SWalkPrefetch& walk) const
{
    const bool bEffects = CSymbolObj::PrefetchForWalk(walk);
    if (walk.nShapeStep < 0)
    {
        return bEffects;
    }
    CShapeCore::SPrefetchPlace place{static_cast<const CShapeWithStyle*>(walk.pShapeLayer),
                                     static_cast<const CShapeRecord*>(walk.pShapeRecord),
                                     walk.nShapeStep - 1};
    const bool bShape = m_core.PrefetchForRecentring(place);
    walk.pShapeLayer = place.pLayer;
    walk.pShapeRecord = place.pRecord;
    walk.nShapeStep = bShape ? place.nRecordsAsked + 1 : -1;
    return bEffects || bShape;
}

void CGraphicObj::RecenterOn(const CDoubleRect& box)
{
    const QPoint c = box.IsUnset() ? QPoint(0, 0) : box.GetCenter().ToPoint();
    if (c == QPoint(0, 0))
    {
        m_core.OffsetBy(0, 0);
        MarkBoundsStale();
        return;
    }
    CMatrix3 local = GetLocalMatrix();
    const QPoint p = TransformIntPoint(local, c);
    const CDoublePoint d = local.GetTranslation() - CDoublePoint(p.x(), p.y());
    for (int i = 0; i < GetHandleCount(); ++i)
    {
        SetHandlePoint(i, GetHandlePoint(i, false) + d);
    }
    m_core.OffsetBy(c.x(), c.y());
    local.SetTranslation(CDoublePoint(p.x(), p.y()));
    SetLocalMatrix(local);
    // Effects that keep a position of their own move with the object's origin.
    // (Their states mostly share their scales and angles, whose matrix part is made once.)
    CEffectList& effects = GetEffectList();
    // The centre goes through each state's placement as TransformIntPoint takes it.
    CEffectStatePlacements placements;
    const CDoublePoint centre(c.x(), c.y());
    for (POSITION pos = effects.GetChildren().GetHeadPosition(); pos;)
    {
        CEffectObj* pEffect = effects.GetNextItem(pos);
        const QPoint end = placements.MapThroughEndOf(*pEffect, centre).ToPoint();
        if (pEffect->HasOwnStartPlacement())
        {
            // A state held once maps the centre to the same point as the start and as the end.
            const QPoint start = &pEffect->GetStartState() == &pEffect->GetEndState()
                                     ? end
                                     : placements.MapThroughStartOf(*pEffect, centre).ToPoint();
            pEffect->SetStartAndEndPosition(CDoublePoint(start.x(), start.y()),
                                            CDoublePoint(end.x(), end.y()));
        }
        else
        {
            pEffect->SetEndPosition(CDoublePoint(end.x(), end.y()), false);
        }
    }
    MarkBoundsStale();
}

// ---- Handle points ----

CDoublePoint CGraphicObj::GetHandlePoint(int i, bool bInWorld)
{
    if (i < 0 || i >= GetHandleCount())
    {
        return CDoublePoint::Unset();
    }
    const CDoublePoint stored = CSymbolObj::GetHandlePoint(i, false);
    const CDoublePoint pt = m_core.GetEffectiveGeometryMatrix().TransformPointProjective(stored);
    return bInWorld ? GetWorldMatrix(false).TransformPoint(pt) : pt;
}

bool CGraphicObj::SetHandlePoint(int i, const CDoublePoint& ptIn)
{
    if (i < 0 || i >= GetHandleCount())
    {
        return false;
    }
    // The symbol's setter rounds and constrains the point; the comparison is made in object space
    // and the stored point is taken back through the geometry scales.
    const CDoublePoint current = GetHandlePoint(i, false);
    if (HalfTwipsOf(ptIn).IsNear(current, 1e-10))
    {
        return true;
    }
    const CDoublePoint scales = m_core.GetEffectiveGeometryMatrix().GetScales();
    if (IsNearlyEqual(scales.x, 1.0) && IsNearlyEqual(scales.y, 1.0))
    {
        return CSymbolObj::SetHandlePoint(i, ptIn);
    }
    CDoublePoint pt = HalfTwipsOf(ptIn);
    if (!IsWithinTolerance(scales.x))
    {
        pt.x /= scales.x;
    }
    if (!IsWithinTolerance(scales.y))
    {
        pt.y /= scales.y;
    }
    m_handlePositions[i] = pt;
    m_nLastChangedHandle = i;
    m_bHandleChanged = true;
    return true;
}

// ---- Hit tests and point queries ----

bool CGraphicObj::HitTestShape(const CDoublePoint& pt)
{
    return m_core.HitTest(pt, GetWorldMatrix(false));
}

CShapeWithStyle* CGraphicObj::FindRecordAt(const CDoublePoint& pt, CShapeRecord*& pRecord, int& nKind,
                                           double& t, CShapeWithStyle* pStartLayer)
{
    return m_core.FindRecordNear(pt, GetWorldMatrix(false), kRecordTolerance, pRecord, nKind, t, pStartLayer);
}

void CGraphicObj::GetOutlineCorners(CDoublePoint* pCorners)
{
    m_core.GetBoundingCorners(GetWorldMatrix(false), pCorners);
}

bool CGraphicObj::IsSingleTriangle() const
{
    CDoublePoint aCorners[3];
    return GetTriangleCorners(aCorners);
}

bool CGraphicObj::GetTriangleCorners(CDoublePoint* pCorners) const
{
    if (m_core.GetLayers().size() != 1)
    {
        return false;
    }
    const auto& records = m_core.GetLayers().front()->GetRecords();
    if (records.size() != 4 || records.front()->IsEdge())
    {
        return false;
    }
    const CMatrix3 m = m_core.GetEffectiveGeometryMatrix();
    auto it = records.begin();
    for (int i = 0; i < 3; ++i, ++it)
    {
        if (i > 0 && !(*it)->IsEdge())
        {
            return false;
        }
        pCorners[i] = m.TransformPoint(CDoublePoint((*it)->GetPt().x(), (*it)->GetPt().y()));
    }
    if (!(*it)->IsEdge())
    {
        return false;
    }
    const CDoublePoint last = m.TransformPoint(CDoublePoint((*it)->GetPt().x(), (*it)->GetPt().y()));
    return RoundToInt(last.x) == RoundToInt(pCorners[0].x) && RoundToInt(last.y) == RoundToInt(pCorners[0].y);
}

void CGraphicObj::DrawSelectionOutline(CDrawContext& dc)
{
    const CMatrix3 world = GetWorldMatrix(false);
    m_core.DrawOutline(dc, world, world, false);
}

// ---- Fill lists ----

int CGraphicObj::AddGradientFill(CFillStyleArray& fills, CMovieDocument* pDoc, bool bRadial,
                                 const CColor* pColors, const uint8_t* pRatios, int nCount,
                                 const CMatrix3& matrix)
{
    return fills.AddStyle(new CFillGrad(pDoc, bRadial, pColors, pRatios, nCount, matrix), false);
}

int CGraphicObj::SetGradientFillAt(CFillStyleArray& fills, int nIndex, CMovieDocument* pDoc, bool bRadial,
                                   const CColor* pColors, const uint8_t* pRatios, int nCount,
                                   const CMatrix3& matrix)
{
    return ReplaceFillAt(fills, nIndex, new CFillGrad(pDoc, bRadial, pColors, pRatios, nCount, matrix));
}

int CGraphicObj::SetSolidFillAt(CFillStyleArray& fills, int nIndex, CMovieDocument* pDoc, const CColor& color)
{
    return ReplaceFillAt(fills, nIndex, new CFillSolid(pDoc, color));
}

int CGraphicObj::AddBitmapFill(CFillStyleArray& fills, CMovieDocument* pDoc, bool bTiled, CBitsCore* pBitmap,
                               const CMatrix3& matrix)
{
    return fills.AddStyle(new CFillBitmap(pDoc, bTiled, pBitmap, matrix), false);
}

int CGraphicObj::SetBitmapFillAt(CFillStyleArray& fills, int nIndex, CMovieDocument* pDoc, bool bTiled,
                                 CBitsCore* pBitmap, const CMatrix3& matrix)
{
    return ReplaceFillAt(fills, nIndex, new CFillBitmap(pDoc, bTiled, pBitmap, matrix));
}

// A new fill covers the shape: its natural square (the gradient square, the bitmap at one twip per
// twentieth of a pixel) is mapped onto the shape's record bounds.
void CGraphicObj::FitFillToShape(CFillStyle* pFill)
{
    if (!pFill || !pFill->GetMatrix())
    {
        return;
    }
    CDoubleRect natural;
    pFill->GetNaturalBounds(natural);
    const CDoubleRect box = m_core.GetRecordBounds(true);
    if (natural.IsUnset() || box.IsUnset() || IsWithinTolerance(natural.GetWidth()) ||
        IsWithinTolerance(natural.GetHeight()))
    {
        return;
    }
    CMatrix3 m;
    m.SetScales(box.GetWidth() / natural.GetWidth(), box.GetHeight() / natural.GetHeight());
    const CDoublePoint mapped = m.TransformPoint(natural.GetCenter());
    m.SetTranslation(box.GetCenter() - mapped);
    pFill->SetMatrix(m);
}

// ---- Auto-shape size ----

void CGraphicObj::FitToSize(double dWidth, double dHeight)
{
    CShapeWithStyle* pFirst = m_core.GetFirstLayer();
    if (!IsAutoShape() || !pFirst)
    {
        return;
    }
    BakeGeometry();
    const CDoublePoint r = GetTransformOrigin();
    const CDoublePoint s = GetAnchorPoint(GetReferenceAnchor());
    const CDoubleRect b0 = PlainBounds();
    std::vector<CDoublePoint> aPoints;
    for (const CShapeRecord* p : pFirst->GetRecords())
    {
        aPoints.push_back(p->GetPointInShape(0));
    }
    if (aPoints.size() < 2)
    {
        throw CInvalidArgException();
    }
    const double w = dWidth * 20.0;
    const double h = dHeight * 20.0;
    // Each axis either opens from nothing around the centre or scales about the reference point.
    auto fitAxis =
        [&](double CDoublePoint::*pAxis, double dSize, double dAnchor, double& dScale, double& dOffset)
    {
        const double d = aPoints[1].*pAxis - aPoints[0].*pAxis;
        dScale = 1.0;
        dOffset = 0.0;
        if (IsWithinTolerance(d))
        {
            aPoints[0].*pAxis = -dSize / 2;
            aPoints[1].*pAxis = dSize / 2;
            return;
        }
        dScale = dSize / d;
        dOffset = dAnchor - dAnchor * dScale;
        for (CDoublePoint& pt : aPoints)
        {
            pt.*pAxis = pt.*pAxis * dScale + dOffset;
        }
    };
    double sx, ox, sy, oy;
    fitAxis(&CDoublePoint::x, w, s.x, sx, ox);
    fitAxis(&CDoublePoint::y, h, s.y, sy, oy);
    size_t i = 0;
    for (CShapeRecord* p : pFirst->GetRecords())
    {
        p->SetPointInShape(0, aPoints[i++]);
    }
    MarkBoundsStale();
    CMatrix3 m;
    m.SetScales(sx, sy);
    m.SetTranslation(CDoublePoint(ox, oy));
    const CDoublePoint r1 = m.TransformPoint(r);
    const CDoublePoint s1 = m.TransformPoint(s);
    const CDoubleRect b1 = PlainBounds();
    const CDoublePoint c1 = b1.GetCenter();
    const double fx = IsWithinTolerance(b0.GetWidth()) ? m.GetScales().x : b1.GetWidth() / b0.GetWidth();
    const double fy = IsWithinTolerance(b0.GetHeight()) ? m.GetScales().y : b1.GetHeight() / b0.GetHeight();
    m.SetScales(fx, fy);
    m.SetTranslation(CDoublePoint(b1.GetLeft() - b0.GetLeft() * fx, b1.GetTop() - b0.GetTop() * fy));
    std::vector<CFillStyle*> aFills;
    m_core.CollectMatrixFills(aFills);
    for (CFillStyle* pFill : aFills)
    {
        pFill->SetMatrix(pFill->GetMatrix()->Multiplied(m));
    }
    if (GetStoredTransformAnchor() == 10)
    {
        SetTransformOrigin(CDoublePoint(r1.x - c1.x, r1.y - c1.y));
    }
    if (GetStoredReferenceAnchor() == 10)
    {
        SetReferencePosition(CDoublePoint(s1.x - c1.x, s1.y - c1.y), false);
    }
}
