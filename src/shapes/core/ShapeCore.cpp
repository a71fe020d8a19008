#include "shapes/core/ShapeCore.h"

#include "foundation/Archive.h"
#include "foundation/Exceptions.h"
#include "foundation/LoadFailObjs.h"
#include "foundation/OwnedRecords.h"
#include "shapes/FillStyle.h"
#include "shapes/core/ShapeEditorView.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/fills/FillBitmap.h"
#include "swf/model/SwfCodes.h"

IMPLEMENT_SERIAL(CShapeCore, CCharacter, VERSIONABLE_SCHEMA | CShapeCore::kSchema)

CShapeCore::CShapeCore(uint16_t nTagCode)
    : CCharacter(nTagCode)
{
}

CShapeCore::~CShapeCore()
{
    ForgetPreviewShape(this);
    Clear();
}

// ---- Layers ----

CShapeCore::LayerList::iterator CShapeCore::AddShapeWithStyle(CShapeWithStyle* pLayer)
{
    pLayer->SetParent(this);
    return m_aLayers.insert(m_aLayers.end(), pLayer);
}

CShapeCore::LayerList::iterator CShapeCore::AddShapeWithStyleFirst(CShapeWithStyle* pLayer)
{
    pLayer->SetParent(this);
    return m_aLayers.insert(m_aLayers.begin(), pLayer);
}

void CShapeCore::RemoveLayer(LayerList::iterator pos)
{
    CShapeWithStyle* p = *pos;
    m_aLayers.erase(pos);
    delete p;
}

void CShapeCore::Clear()
{
    while (!m_aLayers.empty())
    {
        RemoveLayer(m_aLayers.begin());
    }
    m_geometryMatrix.SetIdentity();
    m_nAutoShapeKind = 0;
    m_nOutputScaleDivisor = 1;
}

CShapeWithStyle* CShapeCore::GetFirstLayer() const
{
    return IsEmpty() || m_aLayers.empty() ? nullptr : m_aLayers.front();
}

CFillStyle* CShapeCore::GetFirstFillStyle() const
{
    const CShapeWithStyle* p = GetFirstLayer();
    return p ? p->GetFillStyle(1) : nullptr;
}

CLineStyle* CShapeCore::GetFirstLineStyle() const
{
    const CShapeWithStyle* p = GetFirstLayer();
    return p ? p->GetLineStyle(1) : nullptr;
}

CMatrix3* CShapeCore::GetFirstFillMatrix() const
{
    CFillStyle* p = GetFirstFillStyle();
    return p ? p->GetMatrix() : nullptr;
}

bool CShapeCore::IsEmpty() const
{
    for (const CShapeWithStyle* p : m_aLayers)
    {
        if (p && !p->IsEmpty())
        {
            return false;
        }
    }
    return true;
}

// ---- Copy and comparison ----

bool CShapeCore::CopyShapeSettings(const CShapeCore* pOther)
{
    if (!pOther)
    {
        return false;
    }
    // A shape read from a DefineShape4 tag stays one in its copies: its line caps and joins, and its
    // gradients' focal points, have no place in the older shape tags. Other codes are chosen on output.
    if (pOther->GetCode() == TAG_DEFINE_SHAPE4 || GetCode() == TAG_DEFINE_SHAPE4)
    {
        SetCode(pOther->GetCode() == TAG_DEFINE_SHAPE4 ? TAG_DEFINE_SHAPE4 : 0);
    }
    m_bUnitStrokeScale = pOther->m_bUnitStrokeScale;
    m_bLiveMatrixActive = pOther->m_bLiveMatrixActive;
    m_bFillOverlaps = pOther->m_bFillOverlaps;
    m_geometryMatrix = pOther->m_geometryMatrix;
    m_nOutputScaleDivisor = pOther->m_nOutputScaleDivisor;
    m_dQualityTolerance = pOther->m_dQualityTolerance;
    m_nAutoShapeKind = pOther->m_nAutoShapeKind;
    return true;
}

void CShapeCore::CopyShape(const CShapeCore& other)
{
    CCharacter::CopyFrom(&other);
    Clear();
    CopyShapeSettings(&other);
    for (const CShapeWithStyle* pLayer : other.m_aLayers)
    {
        if (!pLayer)
        {
            continue;
        }
        // A plain layer is made directly rather than through its class's name: a shape read from a
        // movie has a layer for each contour, and making them by name had been a tenth of the copy.
        CShapeWithStyle* pCopy = nullptr;
        if (pLayer->GetRuntimeClass() == RUNTIME_CLASS(CShapeWithStyle))
        {
            pCopy = new CShapeWithStyle;
            pCopy->SetParent(this);
            pCopy->CopyFrom(pLayer);
        }
        else
        {
            pCopy = static_cast<CShapeWithStyle*>(pLayer->Clone(this));
        }
        if (pCopy)
        {
            AddShapeWithStyle(pCopy);
        }
    }
}

void CShapeCore::TakeShape(CShapeCore& other)
{
    if (&other == this)
    {
        return;
    }
    CCharacter::CopyFrom(&other);
    Clear();
    CopyShapeSettings(&other);
    while (!other.m_aLayers.empty())
    {
        CShapeWithStyle* pLayer = other.m_aLayers.front();
        other.m_aLayers.erase(other.m_aLayers.begin());
        AddShapeWithStyle(pLayer);
    }
}

void CShapeCore::CopyFrom(const CChild* pOther)
{
    const auto* p = DynamicDowncast<CShapeCore>(pOther);
    if (p && p != this)
    {
        CopyShape(*p);
    }
}

bool CShapeCore::IsEqual(const CChild* pOther) const
{
    const auto* p = DynamicDowncast<CShapeCore>(pOther);
    if (!p || p->m_bUnitStrokeScale != m_bUnitStrokeScale || p->m_bLiveMatrixActive != m_bLiveMatrixActive ||
        p->m_bFillOverlaps != m_bFillOverlaps || !p->m_geometryMatrix.IsEqual(m_geometryMatrix, 1e-10) ||
        p->m_nOutputScaleDivisor != m_nOutputScaleDivisor || p->m_dQualityTolerance != m_dQualityTolerance ||
        p->m_nAutoShapeKind != m_nAutoShapeKind || !AreOwnedRecordsEqual(m_aLayers, p->m_aLayers))
    {
        return false;
    }
    return CCharacter::IsEqual(pOther);
}

// ---- Movie file ----

void CShapeCore::Serialize(CArchive& ar)
{
    if (ar.IsLoading())
    {
        Clear();
    }
    CCharacter::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    const uint8_t nSchema = ExchangeSchemaByte(ar, kSchema);
    ar.MapObject(this);
    if (ar.IsStoring())
    {
        WriteOwnedRecords(ar, m_aLayers);
        SerializeMatrix(ar, m_geometryMatrix);
        ar << int32_t(m_bUnitStrokeScale ? 1 : 0) << m_nAutoShapeKind << int32_t(m_bFillOverlaps ? 1 : 0);
        return;
    }
    ReadOwnedRecords<CShapeWithStyle>(ar,
                                      [this](CShapeWithStyle* p)
                                      {
                                          if (p)
                                          {
                                              AddShapeWithStyle(p);
                                          }
                                      });
    if (nSchema >= 7)
    {
        SerializeMatrix(ar, m_geometryMatrix);
    }
    else if (nSchema >= 2)
    {
        double sx = 1.0, sy = 1.0;
        ar >> sx >> sy;
        m_geometryMatrix = CMatrix3(sx, 0, 0, 0, sy, 0, 0, 0, 1);
    }
    if (nSchema >= 9)
    {
        int32_t n = 0;
        ar >> n;
        m_bUnitStrokeScale = n != 0;
    }
    else
    {
        // Versions 7 and 8 marked a shape whose strokes do not scale by a projective term.
        m_bUnitStrokeScale = nSchema >= 7 && (!IsWithinTolerance(m_geometryMatrix(0, 2)) ||
                                              !IsWithinTolerance(m_geometryMatrix(1, 2)));
    }
    if (nSchema >= 3 && nSchema <= 9)
    {
        int32_t nDropped = 0;
        ar >> nDropped;
    }
    if (nSchema == 3)
    {
        CompactStyles();
    }
    m_nAutoShapeKind = 0;
    if (nSchema >= 5)
    {
        ar >> m_nAutoShapeKind;
    }
    m_bFillOverlaps = false;
    if (nSchema >= 8)
    {
        int32_t n = 0;
        ar >> n;
        m_bFillOverlaps = n != 0;
    }
    m_nOutputScaleDivisor = 1;
    if (nSchema == 5 && m_nAutoShapeKind != 0)
    {
        ConvertSchema5Handles();
    }
    if (nSchema < 11 && !ar.IsOldSymbolRecordLoad())
    {
        ConvertOldFills();
    }
}

void CShapeCore::ConvertOldFills()
{
    if (m_nAutoShapeKind != 0 || m_geometryMatrix.IsIdentity())
    {
        return;
    }
    for (CShapeWithStyle* p : m_aLayers)
    {
        if (p)
        {
            p->ConjugateFills();
        }
    }
}

void CShapeCore::ConvertSchema5Handles()
{
    CShapeWithStyle* pLayer = m_aLayers.empty() ? nullptr : m_aLayers.front();
    if (!pLayer || (m_nAutoShapeKind != 7 && m_nAutoShapeKind != 8))
    {
        return;
    }
    std::vector<CDoublePoint> aPoints;
    std::vector<int> aTypes;
    for (const CShapeRecord* p : pLayer->GetRecords())
    {
        aPoints.push_back(ToDouble(p->GetPt()));
        aTypes.push_back(p->GetVertexType());
    }
    if (m_nAutoShapeKind == 8)
    {
        if (aPoints.size() < 2)
        {
            throw CInvalidArgException();
        }
        const CDoublePoint& a = aPoints[0];
        const CDoublePoint& b = aPoints[1];
        const CDoublePoint light((7 * a.x + b.x) / 8, (15 * a.y + b.y) / 16);
        pLayer->AddMoveTo(light.ToPoint().x(), light.ToPoint().y(), -6);
        aPoints.push_back(light);
        aTypes.push_back(-6);
    }
    else
    {
        if (aPoints.size() < 7)
        {
            throw CInvalidArgException();
        }
        const double x0 = aPoints[0].x, x1 = aPoints[1].x;
        const double a = (3 * x0 + 5 * x1) / 8, b = (5 * x0 + 3 * x1) / 8;
        const bool b5 = aTypes[5] == 1, b6 = aTypes[6] == 1;
        // Both coordinates of the new light handle come from x coordinates, as the old files had it.
        aPoints[4] = CDoublePoint(b5 ? a : 2 * b, b6 ? a : b);
        aTypes[4] = aTypes[3];
        aPoints.resize(5);
        aTypes.resize(5);
    }
    while (pLayer->GetCount() > int(aPoints.size()))
    {
        pLayer->RemoveRecord(pLayer->GetRecords().back()->GetListPosition());
    }
    size_t i = 0;
    for (CShapeRecord* p : pLayer->GetRecords())
    {
        p->SetPoint(0, aPoints[i]);
        p->SetVertexType(aTypes[i], true);
        ++i;
    }
}

// ---- Bitmaps ----

void CShapeCore::PrepareForSwf(CSwf& swf)
{
    for (CShapeWithStyle* p : m_aLayers)
    {
        if (p)
        {
            p->PrepareForSwf(swf);
        }
    }
}

bool CShapeCore::RemapCharacterId(uint16_t nOldId, uint16_t nNewId)
{
    bool bChanged = false;
    for (CShapeWithStyle* pLayer : m_aLayers)
    {
        for (int i = 0; pLayer && i < pLayer->GetFills().GetCount(); ++i)
        {
            const auto* b = DynamicDowncast<CFillBitmap>(pLayer->GetFills().GetAt(i));
            const CFillBitmap::Handle h = b ? b->GetBitmapHandle() : CFillBitmap::Handle();
            if (h && h->GetCharacterId() == nOldId)
            {
                h->SetCharacterId(nNewId);
                bChanged = true;
            }
        }
    }
    return bChanged;
}

void CShapeCore::FreeBitmapStorage()
{
    for (CShapeWithStyle* p : m_aLayers)
    {
        if (p)
        {
            p->GetFills().FreeBitmapStorage();
        }
    }
}
