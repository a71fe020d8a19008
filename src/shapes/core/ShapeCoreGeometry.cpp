#include <cmath>

#include "foundation/CachedOptions.h"
#include "foundation/Exceptions.h"
#include "foundation/Prefetch.h"
#include "shapes/autoshapes/AutoShapeOutlines.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/core/ShapeRecord.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/fills/FillBitmap.h"
#include "shapes/geometry/ConstrainHandlePoint.h"

// ---- Matrices ----

void CShapeCore::SetGeometryMatrixUnitStroke(const CMatrix3& m)
{
    m_geometryMatrix = m;
    m_bUnitStrokeScale = true;
}

void CShapeCore::SetGeometryMatrixWithScale(const CMatrix3& m)
{
    m_geometryMatrix = m;
    m_bUnitStrokeScale = false;
}

CMatrix3 CShapeCore::GetEffectiveGeometryMatrix() const
{
    CMatrix3 m = m_geometryMatrix;
    if (m_nOutputScaleDivisor != 1)
    {
        const CDoublePoint s = m.GetScales();
        m.SetScales(s.x / m_nOutputScaleDivisor, s.y / m_nOutputScaleDivisor);
    }
    return m;
}

CDoublePoint CShapeCore::GetStrokeScale() const
{
    CDoublePoint s = m_bUnitStrokeScale ? CDoublePoint(1, 1) : m_geometryMatrix.GetScales();
    if (m_nOutputScaleDivisor != 1)
    {
        s = s / double(m_nOutputScaleDivisor);
    }
    return s;
}

double CShapeCore::QualityToTolerance(double dQuality)
{
    const double q = std::clamp(dQuality, 0.0, 100.0);
    return std::pow((100.0 - q) / 100.0, 4.0) * 100.0;
}

CMatrix3& CShapeCore::GetLiveGeometryMatrix()
{
    if (!m_pLiveGeometryMatrix)
    {
        // Unset until a transform drag starts: m22 = 0.
        m_pLiveGeometryMatrix = std::make_unique<CMatrix3>();
        m_pLiveGeometryMatrix->SetCoefficients(1, 0, 0, 0, 1, 0, 0, 0, 0);
    }
    return *m_pLiveGeometryMatrix;
}

bool CShapeCore::IsLiveMatrixSet() const
{
    return m_pLiveGeometryMatrix && !IsWithinTolerance((*m_pLiveGeometryMatrix)(2, 2));
}

void CShapeCore::BakeGeometryMatrix()
{
    if (m_nAutoShapeKind != 0)
    {
        return;
    }
    const CMatrix3 m = GetEffectiveGeometryMatrix();
    const CDoublePoint s = GetStrokeScale();
    if (!m.IsIdentity() || s != CDoublePoint(1, 1))
    {
        for (CShapeWithStyle* p : m_aLayers)
        {
            if (p)
            {
                p->ApplyGeometry(m, s);
            }
        }
    }
    m_geometryMatrix.SetIdentity();
    m_bUnitStrokeScale = false;
    m_nOutputScaleDivisor = 1;
}

void CShapeCore::TransformBy(const CMatrix3* pMatrix)
{
    if (m_nAutoShapeKind != 0)
    {
        return;
    }
    if (!NonIdentity(pMatrix))
    {
        BakeGeometryMatrix();
        return;
    }
    const CMatrix3 m = GetEffectiveGeometryMatrix();
    const CDoublePoint s = GetStrokeScale();
    for (CShapeWithStyle* p : m_aLayers)
    {
        if (p)
        {
            p->ApplyTransform(*pMatrix, m, s);
        }
    }
    m_geometryMatrix.SetIdentity();
    m_bUnitStrokeScale = false;
    m_nOutputScaleDivisor = 1;
}

void CShapeCore::OffsetBy(int dx, int dy)
{
    for (CShapeWithStyle* p : m_aLayers)
    {
        if (p)
        {
            p->OffsetBy(dx, dy);
        }
    }
}

// ---- Auto shapes ----

namespace
{
bool ShowOriginalPosition()
{
    return GetOption(OPT_SHOW_ORIGINAL_POSITION) != 0;
}
} // namespace

void CShapeCore::GetAutoShapeHandles(std::vector<CDoublePoint>& aPoints, std::vector<int>& aKinds,
                                     bool bForDrawing) const
{
    aPoints.clear();
    aKinds.clear();
    const CShapeWithStyle* pLayer = m_aLayers.empty() ? nullptr : m_aLayers.front();
    if (!pLayer)
    {
        return;
    }
    const bool bStored = (!bForDrawing && ShowOriginalPosition()) || !IsLiveMatrixSet();
    const CDoublePoint s = bStored ? m_geometryMatrix.GetScales() : m_pLiveGeometryMatrix->GetScales();
    for (const CShapeRecord* p : pLayer->GetRecords())
    {
        aPoints.push_back(ToDouble(p->GetPt()) * s);
        aKinds.push_back(p->GetVertexType());
    }
    if (aPoints.size() >= 2)
    {
        const CDoubleRect r(aPoints[0].x, aPoints[0].y, aPoints[1].x, aPoints[1].y);
        for (size_t i = 2; i < aPoints.size(); ++i)
        {
            ConstrainHandlePoint(aPoints[i], aKinds[i], r);
        }
    }
}

bool CShapeCore::BuildAutoShape(const CShapeCore& source, bool bForDrawing)
{
    SetOwnerObject(source.GetOwnerObject());
    if (source.m_nAutoShapeKind == 0)
    {
        return false;
    }
    Clear();
    SetCharacterId(source.GetCharacterId());
    SetCode(source.GetCode());
    m_outputOffset = source.m_outputOffset;
    auto* pLayer = new CShapeWithStyle;
    AddShapeWithStyle(pLayer);
    const CShapeWithStyle* pSource = source.m_aLayers.empty() ? nullptr : source.m_aLayers.front();
    int nLine = 0, nFill = 0;
    if (pSource && pSource->GetLineStyle(1))
    {
        nLine = pLayer->GetLines().AddStyle(
                    static_cast<CLineStyle*>(pSource->GetLineStyle(1)->Clone(&pLayer->GetLines())), true)
                    ? 1
                    : 0;
    }
    if (pSource && pSource->GetFillStyle(1))
    {
        const CFillStyle* pFill = pSource->GetFillStyle(1);
        auto* pClone = static_cast<CFillStyle*>(pFill->Clone(&pLayer->GetFills()));
        if (const auto* b = DynamicDowncast<CFillBitmap>(pFill))
        {
            const CFillBitmap::Handle hs = b->GetBitmapHandle();
            const CFillBitmap::Handle hc = static_cast<CFillBitmap*>(pClone)->GetBitmapHandle();
            if (hs && hc)
            {
                hc->SetCharacterId(hs->GetCharacterId());
            }
        }
        nFill = pLayer->GetFills().AddStyle(pClone, true) ? 1 : 0;
    }
    std::vector<CDoublePoint> aHandles;
    std::vector<int> aKinds;
    source.GetAutoShapeHandles(aHandles, aKinds, bForDrawing);
    const bool bStored = (!bForDrawing && ShowOriginalPosition()) || !source.IsLiveMatrixSet();
    const CDoublePoint s =
        bStored ? source.m_geometryMatrix.GetScales() : source.m_pLiveGeometryMatrix->GetScales();
    CMatrix3 scale;
    scale.SetScales(s.x, s.y);
    pLayer->GetFills().TransformFills(scale, CDoublePoint(1, 1));
    if (aHandles.size() < 2)
    {
        throw CInvalidArgException();
    }
    BuildAutoShapeOutline(source.m_nAutoShapeKind, *this, *pLayer, aHandles, aKinds, nLine, nFill);
    m_nOutputScaleDivisor = source.m_nOutputScaleDivisor;
    m_dQualityTolerance = source.m_dQualityTolerance;
    return true;
}

// ---- Bounds ----

namespace
{
CDoubleRect ZeroWhenUnset(const CDoubleRect& rc, bool bRounded)
{
    if (rc.IsUnset())
    {
        return CDoubleRect(0.0, 0.0, 0.0, 0.0);
    }
    if (!bRounded)
    {
        return rc;
    }
    return CDoubleRect(std::floor(rc.left), std::floor(rc.top), std::ceil(rc.right), std::ceil(rc.bottom));
}
} // namespace

CDoubleRect CShapeCore::GetBounds(bool bWithStrokes, bool bWithHandles, bool bRounded) const
{
    if (m_nAutoShapeKind != 0 && bWithStrokes)
    {
        CShapeCore outline;
        outline.BuildAutoShape(*this, false);
        if (bWithHandles)
        {
            std::vector<CDoublePoint> aHandles;
            std::vector<int> aKinds;
            GetAutoShapeHandles(aHandles, aKinds, false);
            auto* pLayer = new CShapeWithStyle;
            for (const CDoublePoint& p : aHandles)
            {
                pLayer->AddMoveTo(p.ToPoint().x(), p.ToPoint().y());
            }
            outline.AddShapeWithStyle(pLayer);
        }
        return outline.GetBounds(true, false, bRounded);
    }
    CDoubleRect rc;
    for (const CShapeWithStyle* p : m_aLayers)
    {
        if (p)
        {
            rc |= bWithStrokes ? p->GetStrokeBounds() : p->GetBounds();
        }
    }
    return ZeroWhenUnset(rc, bRounded);
}

bool CShapeCore::PrefetchForRecentring(SPrefetchPlace& place) const
{
    if (place.nRecordsAsked < 0)
    {
        PrefetchObject(m_aLayers);
        PrefetchObject(m_geometryMatrix);
        place.pLayer = m_aLayers.front();
        place.nRecordsAsked = 0;
        PrefetchLines(place.pLayer, sizeof(CShapeWithStyle));
        return place.pLayer != nullptr;
    }
    // The layer has come: its records are asked for one after the other, its fills beside the first.
    const CShapeWithStyle* pLayer = place.pLayer;
    if (!pLayer)
    {
        return false;
    }
    if (place.nRecordsAsked < 3)
    {
        pLayer->PrefetchStyles(place.nRecordsAsked);
    }
    place.pRecord =
        place.nRecordsAsked == 0 ? pLayer->GetRecords().front() : CRecordList::NextOf(place.pRecord);
    if (place.pRecord)
    {
        PrefetchLines(place.pRecord, 1);
        ++place.nRecordsAsked;
        if (place.nRecordsAsked == 1)
        {
            PrefetchLines(CShapeLayerList::NextOf(pLayer), sizeof(CShapeWithStyle));
        }
        return true;
    }
    place.pLayer = CShapeLayerList::NextOf(pLayer);
    place.nRecordsAsked = 0;
    return place.pLayer != nullptr;
}

CDoubleRect CShapeCore::MeasureBounds(bool bRounded) const
{
    // Each layer's shape matrix, the layers being this shape's.
    const CMatrix3 shape = GetEffectiveGeometryMatrix();
    const CMatrix3* pMatrix = NonIdentity(&shape);
    CDoubleRect rc;
    for (const CShapeWithStyle* p : m_aLayers)
    {
        if (p)
        {
            rc |= p->MeasureBounds(pMatrix);
        }
    }
    return ZeroWhenUnset(rc, bRounded);
}

CDoubleRect CShapeCore::GetBoundsThrough(const CMatrix3& matrix, bool bWithStrokes,
                                         bool /*bWithHandles*/) const
{
    const CDoublePoint s = matrix.GetScales();
    CMatrix3 m = matrix;
    if (!IsNearlyEqual(s.x, s.y))
    {
        m = CMatrix3();
        m.SetScales(s.x, s.y);
    }
    CDoubleRect rc;
    for (const CShapeWithStyle* p : m_aLayers)
    {
        if (p)
        {
            rc |= p->GetBoundsEx(&m, bWithStrokes, false, nullptr);
        }
    }
    return ZeroWhenUnset(rc, false);
}

void CShapeCore::GetBoundingCorners(const CMatrix3& matrix, CDoublePoint* pCorners) const
{
    const CDoublePoint s = matrix.GetScales();
    CDoubleRect rc;
    CMatrix3 rest = matrix;
    if (!IsNearlyEqual(s.x, s.y))
    {
        // Measured in the scaled space, then turned and moved by the rest of the matrix.
        rc = GetBoundsThrough(matrix, true, false);
        rest.SetScales(1.0, 1.0);
    }
    else
    {
        rc = GetBounds(true, false, false);
    }
    rc.GetCorners(pCorners);
    rest.TransformPoints(pCorners, 4);
}

CDoubleRect CShapeCore::GetRecordBounds(bool bRounded)
{
    const CMatrix3 saved = m_geometryMatrix;
    const int nDivisor = m_nOutputScaleDivisor;
    m_geometryMatrix.SetIdentity();
    m_nOutputScaleDivisor = 1;
    for (CShapeWithStyle* p : m_aLayers)
    {
        if (p)
        {
            p->InvalidateCaches();
        }
    }
    const CDoubleRect rc = GetBounds(false, false, bRounded);
    m_geometryMatrix = saved;
    m_nOutputScaleDivisor = nDivisor;
    for (CShapeWithStyle* p : m_aLayers)
    {
        if (p)
        {
            p->InvalidateCaches();
        }
    }
    return rc;
}

CDoubleRect CShapeCore::GetOutlineBounds() const
{
    CDoubleRect rc;
    for (const CShapeWithStyle* p : m_aLayers)
    {
        if (p)
        {
            rc |= p->GetBounds();
        }
    }
    return rc;
}
