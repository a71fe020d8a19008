// What authoring scripts see of a vector shape: its properties, its methods (native function objects
// shared by every shape), its contours and the handles of an auto shape.
#include <unordered_map>

#include "GraphicObj.h"
#include "authoring/runtime/KVArray.h"
#include "authoring/runtime/KVFunctionNative.h"
#include "authoring/runtime/KVGlobal.h"
#include "authoring/runtime/KVScope.h"
#include "authoring/runtime/KVValue.h"
#include "foundation/Exceptions.h"
#include "model/BrivoScriptObject.h"
#include "model/MovieDocument.h"
#include "shapes/FillStyle.h"
#include "shapes/autoshapes/AutoShaper.h"
#include "shapes/core/ShapeRecord.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/fills/FillSolid.h"

namespace
{
constexpr int kStarKind = 4;
constexpr int kPolygonKind = 5;

CGraphicObj* ShapeOfCall(CKVScope* pScope)
{
    auto* pWrapper = pScope ? dynamic_cast<CBrivoObj::CKVBrivoObjObject*>(pScope->m_this.Get()) : nullptr;
    return pWrapper ? DynamicDowncast<CGraphicObj>(pWrapper->GetHostObject()) : nullptr;
}

int IntArg(std::vector<CKVValue>& aArgs, size_t i, int nDefault)
{
    return i < aArgs.size() ? aArgs[i].ToInteger() : nDefault;
}

KVObjectHandle NewObject()
{
    return KVObjectHandle(new CKVObjectBase(CKVGlobal::GetInstance()));
}

// The points of the first layer's records in the shape's space; the invalid-argument error with
// fewer than two.
std::vector<CDoublePoint> ParameterPoints(const CShapeWithStyle* pLayer)
{
    std::vector<CDoublePoint> aPoints;
    if (pLayer)
    {
        for (const CShapeRecord* p : pLayer->GetRecords())
        {
            aPoints.push_back(p->GetPointInShape(0));
        }
    }
    if (aPoints.size() < 2)
    {
        throw CInvalidArgException();
    }
    return aPoints;
}

// ---- Methods ----

CKVValue MethodFillCount(CKVScope* pScope, std::vector<CKVValue>& aArgs)
{
    CGraphicObj* p = ShapeOfCall(pScope);
    const CShapeWithStyle* pLayer = p ? p->GetLayerAt(IntArg(aArgs, 0, -1)) : nullptr;
    return pLayer ? CKVValue(pLayer->GetFills().GetCount()) : CKVValue();
}

CKVValue MethodStrokeCount(CKVScope* pScope, std::vector<CKVValue>& aArgs)
{
    CGraphicObj* p = ShapeOfCall(pScope);
    const CShapeWithStyle* pLayer = p ? p->GetLayerAt(IntArg(aArgs, 0, -1)) : nullptr;
    return pLayer ? CKVValue(pLayer->GetLines().GetCount()) : CKVValue();
}

CKVValue MethodGetFill(CKVScope* pScope, std::vector<CKVValue>& aArgs)
{
    CGraphicObj* p = ShapeOfCall(pScope);
    CShapeWithStyle* pLayer = p ? p->GetLayerAt(IntArg(aArgs, 0, -1)) : nullptr;
    return pLayer ? p->DescribeFill(pLayer, IntArg(aArgs, 1, -1)) : CKVValue();
}

CKVValue MethodSetFill(CKVScope* pScope, std::vector<CKVValue>& aArgs)
{
    if (CGraphicObj* p = ShapeOfCall(pScope))
    {
        p->SetFillFromScript(aArgs);
    }
    return CKVValue();
}

CKVValue MethodGetStroke(CKVScope* pScope, std::vector<CKVValue>& aArgs)
{
    CGraphicObj* p = ShapeOfCall(pScope);
    CShapeWithStyle* pLayer = p ? p->GetLayerAt(IntArg(aArgs, 0, -1)) : nullptr;
    return pLayer ? p->DescribeStroke(pLayer, IntArg(aArgs, 1, -1)) : CKVValue();
}

CKVValue MethodSetStroke(CKVScope* pScope, std::vector<CKVValue>& aArgs)
{
    if (CGraphicObj* p = ShapeOfCall(pScope))
    {
        p->SetStrokeFromScript(aArgs);
    }
    return CKVValue();
}

CKVValue MethodGetContour(CKVScope* pScope, std::vector<CKVValue>& aArgs)
{
    CGraphicObj* p = ShapeOfCall(pScope);
    return p ? p->DescribeContours(std::max(IntArg(aArgs, 0, 0), 0)) : CKVValue();
}

CKVValue MethodSetContour(CKVScope* pScope, std::vector<CKVValue>& aArgs)
{
    CGraphicObj* p = ShapeOfCall(pScope);
    if (p && aArgs.size() == 1)
    {
        p->ApplyContours(0, aArgs[0]);
    }
    else if (p && aArgs.size() > 1)
    {
        p->ApplyContours(std::max(aArgs[0].ToInteger(), 0), aArgs[1]);
    }
    return CKVValue();
}

CKVValue MethodGetContours(CKVScope* pScope, std::vector<CKVValue>&)
{
    CGraphicObj* p = ShapeOfCall(pScope);
    return p ? p->DescribeContours(-1) : CKVValue();
}

CKVValue MethodSetContours(CKVScope* pScope, std::vector<CKVValue>& aArgs)
{
    CGraphicObj* p = ShapeOfCall(pScope);
    if (p && !aArgs.empty())
    {
        p->ApplyContours(-1, aArgs[0]);
    }
    return CKVValue();
}

CKVValue MethodGetAutoshapePoints(CKVScope* pScope, std::vector<CKVValue>&)
{
    CGraphicObj* p = ShapeOfCall(pScope);
    return p ? p->GetAutoShapePoints() : CKVValue();
}

CKVValue MethodSetAutoshapePoints(CKVScope* pScope, std::vector<CKVValue>& aArgs)
{
    CGraphicObj* p = ShapeOfCall(pScope);
    if (p && !aArgs.empty())
    {
        p->SetAutoShapePoints(aArgs[0]);
    }
    return CKVValue();
}

CKVValue MethodGetAutoshapeCounts(CKVScope* pScope, std::vector<CKVValue>&)
{
    CGraphicObj* p = ShapeOfCall(pScope);
    const int n = p ? p->GetAutoShapeCount() : -1;
    return n == -1 ? CKVValue() : CKVValue(n);
}

CKVValue MethodSetAutoshapeCounts(CKVScope* pScope, std::vector<CKVValue>& aArgs)
{
    CGraphicObj* p = ShapeOfCall(pScope);
    if (!p || aArgs.empty())
    {
        return CKVValue();
    }
    const int n = aArgs[0].ToInteger();
    p->SetAutoShapeCount(n);
    return CKVValue(n);
}

CKVValue MethodGetShape(CKVScope* pScope, std::vector<CKVValue>&)
{
    CGraphicObj* p = ShapeOfCall(pScope);
    return p ? p->DescribeShape() : CKVValue();
}

CKVValue MethodFit(CKVScope* pScope, std::vector<CKVValue>&)
{
    if (CGraphicObj* p = ShapeOfCall(pScope))
    {
        p->FitFirstFills();
    }
    return CKVValue();
}

CKVValue MethodRecenter(CKVScope* pScope, std::vector<CKVValue>&)
{
    if (CGraphicObj* p = ShapeOfCall(pScope))
    {
        p->Recenter();
    }
    return CKVValue();
}

struct SShapeMethod
{
    const char16_t* pszName;
    KVNativeCallback pfn;
};

const SShapeMethod kShapeMethods[] = {
    {u"fillCount", MethodFillCount},
    {u"strokeCount", MethodStrokeCount},
    {u"getFill", MethodGetFill},
    {u"setFill", MethodSetFill},
    {u"getStroke", MethodGetStroke},
    {u"setStroke", MethodSetStroke},
    {u"getContour", MethodGetContour},
    {u"setContour", MethodSetContour},
    {u"getContours", MethodGetContours},
    {u"setContours", MethodSetContours},
    {u"getAutoshapePoints", MethodGetAutoshapePoints},
    {u"setAutoshapePoints", MethodSetAutoshapePoints},
    {u"getAutoshapeCounts", MethodGetAutoshapeCounts},
    {u"setAutoshapeCounts", MethodSetAutoshapeCounts},
    {u"getShape", MethodGetShape},
    {u"fit", MethodFit},
    {u"recenter", MethodRecenter},
};

// The function object of a shape method, made on its first read and kept to the end of the process;
// an empty handle for other names.
KVObjectHandle ShapeMethod(const QString& strName)
{
    static std::unordered_map<QString, KVObjectHandle> s_methods;
    if (auto it = s_methods.find(strName); it != s_methods.end())
    {
        return it->second;
    }
    for (const SShapeMethod& m : kShapeMethods)
    {
        if (strName == QString::fromUtf16(m.pszName))
        {
            KVObjectHandle h = MakeKVObject(new CKVFunctionNative(CKVGlobal::GetInstance(), m.pfn));
            s_methods.emplace(strName, h);
            return h;
        }
    }
    return KVObjectHandle();
}
} // namespace

// ---- Properties ----

bool CGraphicObj::GetShapeProperty(const QString& strName, CKVValue& value)
{
    const CDoubleRect box = PlainBounds();
    if (strName == u"fillOverlaps")
    {
        value = m_core.GetFillOverlaps();
    }
    else if (strName == u"shapeQuality")
    {
        value = m_dShapeQuality;
    }
    else if (strName == u"hasBitmapFill")
    {
        value = HasBitmapFill();
    }
    else if (strName == u"hasGradientFill")
    {
        value = HasGradientFill();
    }
    else if (strName == u"contourCount")
    {
        value = int(m_core.GetLayers().size());
    }
    else if (strName == u"autoshapeName")
    {
        value = GetAutoShapeName();
    }
    else if (strName == u"autoshapeCount")
    {
        const int n = GetAutoShapeCount();
        value = n == -1 ? CKVValue() : CKVValue(n);
    }
    else if (strName == u"autoshapeWidth" || strName == u"autoshapeHeight")
    {
        double w = 0;
        double h = 0;
        GetAutoShapeSize(w, h);
        value = strName == u"autoshapeWidth" ? w : h;
    }
    else if (strName == u"centerX" || strName == u"originX")
    {
        value = box.GetCenter().x / (strName == u"centerX" ? 20.0 : -20.0);
    }
    else if (strName == u"centerY" || strName == u"originY")
    {
        value = box.GetCenter().y / (strName == u"centerY" ? 20.0 : -20.0);
    }
    else if (strName == u"imageFilename" || strName == u"fillColor")
    {
        const CFillStyle* pFill = GetFillAt(m_core.GetFirstLayer(), -1);
        if (pFill && pFill->GetLinkName().isEmpty())
        {
            CKVValue fill = DescribeFill(m_core.GetFirstLayer(), -1);
            const CKVValue member =
                fill.GetMember(strName == u"fillColor" ? u"color"_qs : u"filename"_qs, false);
            if (!member.IsUndefined())
            {
                value = member;
            }
        }
    }
    else if (strName == u"strokeColor")
    {
        if (const CLineStyle* pLine = GetLineStyleAt(m_core.GetFirstLayer(), -1))
        {
            value = static_cast<int>(pLine->m_pColor ? pLine->m_pColor->m_color.GetArgb() : 0);
        }
    }
    else if (KVObjectHandle h = ShapeMethod(strName))
    {
        value = h;
    }
    else
    {
        return false;
    }
    return true;
}

bool CGraphicObj::GetProperty(const QString& strName, CKVValue& value, bool bFlag)
{
    return GetShapeProperty(strName, value) || CSymbolObj::GetProperty(strName, value, bFlag);
}

bool CGraphicObj::SetShapeProperty(const QString& strName, const CKVValue& value)
{
    if (strName == u"fillOverlaps")
    {
        m_core.SetFillOverlaps(value.ToBoolean());
    }
    else if (strName == u"shapeQuality")
    {
        SetShapeQuality(value.ToNumber());
    }
    else if (strName == u"autoshapeCount")
    {
        if (value.IsUndefined())
        {
            return true;
        }
        SetAutoShapeCount(value.ToInteger());
    }
    else if (strName == u"autoshapeWidth" || strName == u"autoshapeHeight")
    {
        double w = 0;
        double h = 0;
        GetAutoShapeSize(w, h);
        strName == u"autoshapeWidth" ? FitToSize(value.ToNumber(), h) : FitToSize(w, value.ToNumber());
    }
    else if (strName == u"imageFilename" || strName == u"fillColor" || strName == u"strokeColor")
    {
        // These change the first fill or stroke through its script object and announce nothing.
        const bool bStroke = strName == u"strokeColor";
        CShapeWithStyle* pFirst = m_core.GetFirstLayer();
        CKVValue o = bStroke ? DescribeStroke(pFirst, -1) : DescribeFill(pFirst, -1);
        o.SetMember(strName == u"imageFilename" ? u"filename"_qs : u"color"_qs, value, false);
        bStroke ? ApplyStroke(pFirst, -1, o) : ApplyFill(pFirst, -1, o);
        return true;
    }
    else
    {
        return false;
    }
    Invalidate();
    if (CMovieDocument* pDoc = GetDocObj())
    {
        pDoc->UpdatePanels();
        pDoc->SetModified(true);
    }
    return true;
}

bool CGraphicObj::SetProperty(const QString& strName, const CKVValue& value, bool bFlag)
{
    CKVValue current;
    if (GetShapeProperty(strName, current) && current.LooseEquals(value))
    {
        return true;
    }
    return SetShapeProperty(strName, value) || CSymbolObj::SetProperty(strName, value, bFlag);
}

// ---- Auto shapes ----

QString CGraphicObj::GetAutoShapeName() const
{
    QString strName;
    if (IsAutoShape())
    {
        GetAutoShaper(m_core.GetAutoShapeKind())->GetTypeName(strName);
    }
    return strName;
}

int CGraphicObj::GetAutoShapeCount() const
{
    const int nKind = m_core.GetAutoShapeKind();
    const CShapeWithStyle* pFirst = m_core.GetFirstLayer();
    if ((nKind != kStarKind && nKind != kPolygonKind) || !pFirst || pFirst->GetCount() < 3)
    {
        return -1;
    }
    return (*std::next(pFirst->GetRecords().begin(), 2))->GetVertexType();
}

void CGraphicObj::SetAutoShapeCount(int n)
{
    const int nKind = m_core.GetAutoShapeKind();
    CShapeWithStyle* pFirst = m_core.GetFirstLayer();
    if ((nKind == kStarKind || nKind == kPolygonKind) && pFirst && pFirst->GetCount() >= 3)
    {
        // The count rides on the centre record's vertex type; it is no join, so nothing adjusts to it.
        CShapeRecord* pCount = *std::next(pFirst->GetRecords().begin(), 2);
        pCount->SetVertexTypeRaw(n);
        pCount->InvalidateCaches();
    }
}

void CGraphicObj::GetAutoShapeSize(double& dWidth, double& dHeight) const
{
    if (!IsAutoShape())
    {
        return;
    }
    const std::vector<CDoublePoint> aPoints = ParameterPoints(m_core.GetFirstLayer());
    dWidth = (aPoints[1].x - aPoints[0].x) / 20.0;
    dHeight = (aPoints[1].y - aPoints[0].y) / 20.0;
}

CKVValue CGraphicObj::GetAutoShapePoints()
{
    KVObjectHandle array = MakeKVArray();
    if (!IsAutoShape())
    {
        return CKVValue(array);
    }
    const std::vector<CDoublePoint> aPoints = ParameterPoints(m_core.GetFirstLayer());
    const CDoublePoint c((aPoints[0].x + aPoints[1].x) / 2, (aPoints[0].y + aPoints[1].y) / 2);
    for (size_t i = 2; i < aPoints.size(); ++i)
    {
        KVObjectHandle h = NewObject();
        h->SetProperty(u"x"_qs, CKVValue(RoundToInt(aPoints[i].x - c.x) / 20.0), false);
        h->SetProperty(u"y"_qs, CKVValue(RoundToInt(aPoints[i].y - c.y) / 20.0), false);
        array->SetProperty(QString::number(i - 2), CKVValue(h), false);
    }
    return CKVValue(array);
}

void CGraphicObj::SetAutoShapePoints(CKVValue array)
{
    if (!IsAutoShape())
    {
        return;
    }
    CShapeWithStyle* pFirst = m_core.GetFirstLayer();
    std::vector<CDoublePoint> aPoints = ParameterPoints(pFirst);
    const CDoublePoint c((aPoints[0].x + aPoints[1].x) / 2, (aPoints[0].y + aPoints[1].y) / 2);
    for (size_t i = 2; i < aPoints.size(); ++i)
    {
        CKVValue element = array.GetMember(QString::number(i - 2), false);
        if (element.IsUndefined() || element.IsNull())
        {
            continue;
        }
        aPoints[i] = CDoublePoint(element.GetMember(u"x"_qs, false).ToNumber() * 20.0 + c.x,
                                  element.GetMember(u"y"_qs, false).ToNumber() * 20.0 + c.y);
    }
    size_t i = 0;
    for (CShapeRecord* p : pFirst->GetRecords())
    {
        p->SetPointInShape(0, aPoints[i++]);
    }
    MarkBoundsStale();
}

// ---- Contours and the whole shape ----

CKVValue CGraphicObj::DescribeContours(int nIndex)
{
    if (nIndex >= 0)
    {
        const CShapeWithStyle* pLayer = GetLayerAt(nIndex);
        return pLayer ? pLayer->RecordsToVertexArray() : CKVValue(KVObjectHandle());
    }
    KVObjectHandle array = MakeKVArray();
    int i = 0;
    for (const CShapeWithStyle* pLayer : m_core.GetLayers())
    {
        array->SetProperty(QString::number(i++), pLayer->RecordsToVertexArray(), false);
    }
    return CKVValue(array);
}

void CGraphicObj::ApplyContours(int nIndex, CKVValue value)
{
    Invalidate();
    BakeGeometry();
    if (nIndex >= 0)
    {
        if (CShapeWithStyle* pLayer = GetLayerAt(nIndex))
        {
            pLayer->SetFromVertexArray(value, 0, 0, 0);
        }
        MarkBoundsStale();
        return;
    }
    const int n = std::max(value.GetMember(u"length"_qs, false).ToInteger(), 0);
    while (int(m_core.GetLayers().size()) < n)
    {
        m_core.AddShapeWithStyle(new CShapeWithStyle);
    }
    while (int(m_core.GetLayers().size()) > n)
    {
        m_core.RemoveLayer(m_core.GetLayers().back()->GetLayerPosition());
    }
    int i = 0;
    for (CShapeWithStyle* pLayer : m_core.GetLayers())
    {
        pLayer->SetFromVertexArray(value.GetMember(QString::number(i++), false), 0, 0, 0);
    }
    MarkBoundsStale();
}

CKVValue CGraphicObj::DescribeShape()
{
    KVObjectHandle array = MakeKVArray();
    int i = 0;
    for (CShapeWithStyle* pLayer : m_core.GetLayers())
    {
        KVObjectHandle h = NewObject();
        if (!pLayer->GetFills().IsEmpty())
        {
            KVObjectHandle fills = MakeKVArray();
            for (int j = 0; j < pLayer->GetFills().GetCount(); ++j)
            {
                fills->SetProperty(QString::number(j), DescribeFill(pLayer, j), false);
            }
            h->SetProperty(u"fills"_qs, CKVValue(fills), false);
        }
        if (pLayer->GetLines().GetCount() != 0)
        {
            KVObjectHandle strokes = MakeKVArray();
            for (int j = 0; j < pLayer->GetLines().GetCount(); ++j)
            {
                strokes->SetProperty(QString::number(j), DescribeStroke(pLayer, j), false);
            }
            h->SetProperty(u"strokes"_qs, CKVValue(strokes), false);
        }
        h->SetProperty(u"contours"_qs, pLayer->RecordsToVertexArray(), false);
        array->SetProperty(QString::number(i++), CKVValue(h), false);
    }
    return CKVValue(array);
}

void CGraphicObj::FitFirstFills()
{
    for (CShapeWithStyle* pLayer : m_core.GetLayers())
    {
        FitFillToShape(pLayer->GetFills().GetAt(0));
    }
}
