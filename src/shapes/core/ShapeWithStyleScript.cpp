#include "authoring/runtime/KVGlobal.h"
#include "authoring/runtime/KVValue.h"
#include "shapes/core/ShapeWithStyle.h"

// Scripts see a layer as an array of plain objects, one per record, with coordinates in pixels.

namespace
{
KVObjectHandle (*s_pfnNewArray)() = nullptr;
} // namespace

void SetScriptArrayFactory(KVObjectHandle (*pfn)())
{
    s_pfnNewArray = pfn;
}

namespace
{
KVObjectHandle NewObject()
{
    return KVObjectHandle(new CKVObjectBase(CKVGlobal::GetInstance()));
}

// A script array: the runtime's array class when the program installed it, else a plain object with
// indexed members and a length.
KVObjectHandle NewArray()
{
    return s_pfnNewArray ? s_pfnNewArray() : NewObject();
}

void Set(const KVObjectHandle& h, const QString& strName, const CKVValue& value)
{
    h->SetProperty(strName, value, false);
}

CKVValue PointObject(const QPoint& pt)
{
    KVObjectHandle h = NewObject();
    Set(h, u"x"_qs, CKVValue(pt.x() / 20.0));
    Set(h, u"y"_qs, CKVValue(pt.y() / 20.0));
    return CKVValue(h);
}

bool Has(CKVValue& object, const QString& strName)
{
    return !object.GetMember(strName, false).IsUndefined();
}

// A coordinate: "x" absolute (pixels), else "dx" relative to the previous point, else the previous one.
double Coordinate(CKVValue& object, const char16_t* pszAbsolute, const char16_t* pszRelative,
                  double dPrevious)
{
    const CKVValue abs = object.GetMember(QString::fromUtf16(pszAbsolute), false);
    if (!abs.IsUndefined())
    {
        return abs.ToNumber() * 20.0;
    }
    const CKVValue rel = object.GetMember(QString::fromUtf16(pszRelative), false);
    return rel.IsUndefined() ? dPrevious : dPrevious + rel.ToNumber() * 20.0;
}
} // namespace

CKVValue CShapeWithStyle::RecordsToVertexArray() const
{
    static const QString kVertexTypes[3] = {u"cusp"_qs, u"smooth"_qs, u"symmetrical"_qs};
    static const QString kEdgeTypes[3] = {u"linear"_qs, u"quadratic"_qs, u"cubic"_qs};
    KVObjectHandle array = NewArray();
    int i = 0;
    for (const CShapeRecord* p : GetRecords())
    {
        KVObjectHandle h = NewObject();
        Set(h, u"x"_qs, CKVValue(p->GetPt().x() / 20.0));
        Set(h, u"y"_qs, CKVValue(p->GetPt().y() / 20.0));
        const int nType = p->GetVertexType();
        if (nType >= 0 && nType <= 2)
        {
            Set(h, u"vertexType"_qs, CKVValue(kVertexTypes[nType]));
        }
        Set(h, u"isLine"_qs, CKVValue(p->IsEdge() && p->IsStraight()));
        if (!p->IsEdge())
        {
            Set(h, u"edgeType"_qs, CKVValue(u"start"_qs));
        }
        else
        {
            const auto* e = static_cast<const CEdge*>(p);
            Set(h, u"edgeType"_qs, CKVValue(kEdgeTypes[e->GetControlCount()]));
            if (e->GetLine() == 0)
            {
                Set(h, u"noStroke"_qs, CKVValue(true));
            }
            else
            {
                Set(h, u"stroke"_qs, CKVValue(e->GetLine() - 1));
            }
            if (e->GetFill0() != 0 && e->GetFill1() != 0)
            {
                Set(h, u"fillLeft"_qs, CKVValue(e->GetFill0() - 1));
                Set(h, u"fillRight"_qs, CKVValue(e->GetFill1() - 1));
            }
            else if (e->GetFill0() != 0 || e->GetFill1() != 0)
            {
                Set(h, u"fill"_qs, CKVValue(std::max(e->GetFill0(), e->GetFill1()) - 1));
            }
            else
            {
                Set(h, u"noFill"_qs, CKVValue(true));
            }
            if (e->GetControlCount() > 0)
            {
                KVObjectHandle controls = NewArray();
                for (int c = 0; c < e->GetControlCount(); ++c)
                {
                    Set(controls, QString::number(c), PointObject(e->GetControlPoint(c)));
                }
                Set(controls, u"length"_qs, CKVValue(e->GetControlCount()));
                Set(h, u"controlPoints"_qs, CKVValue(controls));
            }
        }
        Set(array, QString::number(i++), CKVValue(h));
    }
    Set(array, u"length"_qs, CKVValue(i));
    return CKVValue(array);
}

void CShapeWithStyle::SetFromVertexArray(const CKVValue& arrayValue, int nLine, int nFill0, int nFill1)
{
    RemoveAll();
    CKVValue array = arrayValue;
    const int n = array.GetMember(u"length"_qs, false).ToInteger();
    CDoublePoint prev(0, 0);
    // An index at or above the list's count, compared unsigned (so negative ones too), becomes the count.
    auto limit = [](int nIndex, int nCount)
    { return uint32_t(nIndex) >= uint32_t(nCount) ? nCount : nIndex; };
    for (int i = 0; i < n; ++i)
    {
        CKVValue object = array.GetMember(QString::number(i), false);
        if (!object.IsObject())
        {
            continue;
        }
        const CDoublePoint pt(Coordinate(object, u"x", u"dx", prev.x),
                              Coordinate(object, u"y", u"dy", prev.y));
        if (Has(object, u"noStroke"_qs))
        {
            nLine = 0;
        }
        else if (Has(object, u"stroke"_qs))
        {
            nLine = object.GetMember(u"stroke"_qs, false).ToInteger() + 1;
        }
        if (Has(object, u"noFill"_qs))
        {
            nFill0 = nFill1 = 0;
        }
        else if (Has(object, u"fill"_qs))
        {
            nFill0 = object.GetMember(u"fill"_qs, false).ToInteger() + 1;
            nFill1 = 0;
        }
        else
        {
            if (Has(object, u"fillLeft"_qs))
            {
                nFill0 = object.GetMember(u"fillLeft"_qs, false).ToInteger() + 1;
            }
            if (Has(object, u"fillRight"_qs))
            {
                nFill1 = object.GetMember(u"fillRight"_qs, false).ToInteger() + 1;
            }
        }
        nLine = limit(nLine, GetLines().GetCount());
        nFill0 = limit(nFill0, GetFills().GetCount());
        nFill1 = limit(nFill1, GetFills().GetCount());
        const QString strVertex = object.GetMember(u"vertexType"_qs, false).ToString();
        const int nVertex = strVertex == u"smooth"_qs ? 1 : (strVertex == u"symmetrical"_qs ? 2 : 0);
        const QString strEdge =
            Has(object, u"edgeType"_qs) ? object.GetMember(u"edgeType"_qs, false).ToString() : QString();
        if (i == 0 || strEdge == u"start"_qs)
        {
            AddMoveTo(pt.ToPoint().x(), pt.ToPoint().y(), nVertex);
        }
        else
        {
            int nControls = strEdge == u"quadratic"_qs ? 1 : (strEdge == u"cubic"_qs ? 2 : 0);
            CKVValue controls = object.GetMember(u"controlPoints"_qs, false);
            if (controls.IsObject())
            {
                const int nLength = controls.GetMember(u"length"_qs, false).ToInteger();
                nControls = nLength <= 2 && nLength >= 0 ? nLength : nControls;
            }
            QPoint c[2];
            for (int k = 0; k < nControls; ++k)
            {
                CKVValue cp =
                    controls.IsObject() ? controls.GetMember(QString::number(k), false) : CKVValue();
                if (cp.IsObject())
                {
                    c[k] =
                        CDoublePoint(Coordinate(cp, u"x", u"dx", prev.x), Coordinate(cp, u"y", u"dy", prev.y))
                            .ToPoint();
                }
            }
            if (nControls == 0)
            {
                AddEdge(pt.ToPoint(), nLine, nFill0, nFill1);
            }
            else if (nControls == 1)
            {
                AddQuadraticEdge(pt.ToPoint(), c[0], nLine, nFill0, nFill1, false);
            }
            else
            {
                AddCubicEdge(pt.ToPoint(), c[0], c[1], nLine, nFill0, nFill1);
            }
        }
        prev = pt;
    }
}
