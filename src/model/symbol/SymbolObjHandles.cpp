// Named handle points of a symbol (points a component author defines, moved by scripts and the
// user), their numeric script properties, and the two script objects that address them by name.
#include <cmath>

#include "SymbolObj.h"
#include "authoring/runtime/KVGlobal.h"
#include "authoring/runtime/KVObjectBase.h"
#include "authoring/runtime/KVValue.h"

namespace
{
constexpr int32_t kNoValue = INT32_MIN;
CSymbolObj::PFN_HANDLE_LIMIT g_pfnHandleLimit = nullptr;

CDoublePoint ApplyLimit(int nLimit, const CDoublePoint& pt, const CDoubleRect& rc)
{
    return (g_pfnHandleLimit && nLimit < -1) ? g_pfnHandleLimit(nLimit, pt, rc) : pt;
}

CDoubleRect Settled0(const CDoubleRect& rc)
{
    return rc.IsUnset() ? CDoubleRect(0.0, 0.0, 0.0, 0.0) : rc;
}

bool IsPercentProperty(const QString& s)
{
    return s == u"xPercent" || s == u"xPercentFromOutside" || s == u"yPercent" ||
           s == u"yPercentFromOutside" || s == u"distancePercent" || s == u"distancePercentFromOutside";
}
} // namespace

// ---- The script objects ----

class CSymbolObj::CKVSymbolObjHandlesListObject : public CKVObjectBase
{
public:
    CKVSymbolObjHandlesListObject(CKVGlobal* pGlobal, CSymbolObj* pSymbol)
        : CKVObjectBase(pGlobal)
        , m_pSymbol(pSymbol)
    {
    }
    QString GetClassName() const override { return QStringLiteral("CKVSymbolObjHandlesListObject"); }
    bool GetProperty(const QString& strName, CKVValue& value, bool bOwnOnly) override
    {
        if (m_pSymbol && m_pSymbol->FindHandle(strName) >= 0)
        {
            value = CKVValue(m_pSymbol->GetHandleObject(strName));
            return true;
        }
        return CKVObjectBase::GetProperty(strName, value, bOwnOnly);
    }
    // The list itself takes no values.
    bool SetProperty(const QString&, const CKVValue&, bool) override { return false; }
    void Detach() override
    {
        m_pSymbol = nullptr;
        CKVObjectBase::Detach();
    }

private:
    CSymbolObj* m_pSymbol;
};

class CSymbolObj::CKVSymbolObjHandleObject : public CKVObjectBase
{
public:
    CKVSymbolObjHandleObject(CKVGlobal* pGlobal, CSymbolObj* pSymbol, const QString& strName)
        : CKVObjectBase(pGlobal)
        , m_pSymbol(pSymbol)
        , m_strName(strName)
    {
    }
    QString GetClassName() const override { return QStringLiteral("CKVSymbolObjHandleObject"); }
    QString GetName() const { return m_strName; }
    bool GetProperty(const QString& strName, CKVValue& value, bool) override
    {
        return m_pSymbol && m_pSymbol->GetHandleProperty(m_strName, strName, value);
    }
    bool SetProperty(const QString& strName, const CKVValue& value, bool) override
    {
        return m_pSymbol && m_pSymbol->SetHandleProperty(m_strName, strName, value);
    }
    void Detach() override
    {
        m_pSymbol = nullptr;
        CKVObjectBase::Detach();
    }

private:
    CSymbolObj* m_pSymbol;
    QString m_strName;
};

KVObjectHandle CSymbolObj::GetHandlesObject()
{
    if (!m_handlesObject.Get())
    {
        m_handlesObject = MakeKVObject(new CKVSymbolObjHandlesListObject(CKVGlobal::GetInstance(), this));
    }
    return m_handlesObject;
}

KVObjectHandle CSymbolObj::GetHandleObject(const QString& strName)
{
    for (const KVObjectHandle& h : m_aHandleObjects)
    {
        auto* p = static_cast<CKVSymbolObjHandleObject*>(h.Get());
        if (p && p->GetName() == strName)
        {
            return h;
        }
    }
    m_aHandleObjects.push_back(
        MakeKVObject(new CKVSymbolObjHandleObject(CKVGlobal::GetInstance(), this, strName)));
    return m_aHandleObjects.back();
}

// ---- Storage ----

CSymbolObj::PFN_HANDLE_LIMIT CSymbolObj::SetHandleLimitFunction(PFN_HANDLE_LIMIT pfn)
{
    PFN_HANDLE_LIMIT pOld = g_pfnHandleLimit;
    g_pfnHandleLimit = pfn;
    return pOld;
}

int CSymbolObj::FindHandle(const QString& strName) const
{
    return m_aHandleNames.indexOf(strName);
}

int CSymbolObj::AddHandle(const QString& strName, const CDoublePoint& pt, int nCode, int nCounter)
{
    if (FindHandle(strName) >= 0)
    {
        return -1;
    }
    m_aHandleNames.append(strName);
    m_handlePositions.Add(HalfTwips(pt));
    m_aHandleLimits.push_back(nCode);
    m_aHandleCounters.push_back(nCounter);
    return m_aHandleNames.size() - 1;
}

void CSymbolObj::ClearHandles()
{
    m_aHandleNames.clear();
    m_handlePositions.RemoveAll();
    m_aHandleLimits.clear();
    m_aHandleCounters.clear();
}

int CSymbolObj::GetHandleCode(int i) const
{
    return (i >= 0 && size_t(i) < m_aHandleLimits.size()) ? m_aHandleLimits[size_t(i)] : kNoValue;
}

int CSymbolObj::GetHandleCounter(int i) const
{
    return (i >= 0 && size_t(i) < m_aHandleCounters.size()) ? m_aHandleCounters[size_t(i)] : kNoValue;
}

CDoublePoint CSymbolObj::GetHandlePoint(int i, bool bInWorld)
{
    if (i < 0 || i >= m_handlePositions.GetSize())
    {
        return CDoublePoint::Unset();
    }
    return bInWorld ? GetWorldMatrix(false).TransformPoint(m_handlePositions[i]) : m_handlePositions[i];
}

bool CSymbolObj::SetHandlePoint(int i, const CDoublePoint& ptIn)
{
    if (i < 0 || i >= m_handlePositions.GetSize())
    {
        return false;
    }
    const CDoublePoint pt =
        HalfTwips(ApplyLimit(GetHandleCode(i), HalfTwips(ptIn), Settled0(GetBounds(0, true, false))));
    if (!pt.IsNear(m_handlePositions[i], 1e-10))
    {
        m_handlePositions[i] = pt;
        m_nLastChangedHandle = i;
        m_bHandleChanged = true;
    }
    return true;
}

bool CSymbolObj::SetHandleCounter(int i, int nValue)
{
    if (i < 0 || size_t(i) >= m_aHandleCounters.size())
    {
        return false;
    }
    if (m_aHandleCounters[size_t(i)] != nValue)
    {
        m_aHandleCounters[size_t(i)] = nValue;
        m_nLastChangedHandle = i;
        m_bHandleChanged = true;
    }
    return true;
}

// ---- Numeric properties ----

bool CSymbolObj::SetHandleProperty(const QString& strHandle, const QString& strProperty,
                                   const CKVValue& value)
{
    const int i = FindHandle(strHandle);
    if (i < 0)
    {
        return false;
    }
    CDoubleRect b = Settled0(GetBounds(0, true, false));
    const double w = std::max(b.GetWidth(), 0.05);
    const double h = std::max(b.GetHeight(), 0.05);
    CDoublePoint p = m_handlePositions[i];
    const bool bPercent = IsPercentProperty(strProperty);
    if (bPercent)
    {
        p = CDoublePoint(p.x * 2 * 100 * 20 / w, p.y * 2 * 100 * 20 / h);
        b = CDoubleRect(-2000.0, -2000.0, 2000.0, 2000.0);
    }
    const CDoublePoint c = b.GetCenter();
    const CDoublePoint a = b.GetAnchorPoint((-GetHandleCode(i)) & 0x0F);
    const double v = value.ToNumber();
    auto polar = [&p](const CDoublePoint& origin, double* pRadius, double* pAngle)
    {
        CDoublePoint r = (p - origin).ToPolar();
        if (pRadius)
        {
            r.x = *pRadius;
        }
        if (pAngle)
        {
            r.y = *pAngle;
        }
        p = origin + r.FromPolar();
    };
    double d = v * 20;
    double angle = v;
    if (strProperty == u"x" || strProperty == u"xPercent")
    {
        p.x = v * 20 + c.x;
    }
    else if (strProperty == u"y" || strProperty == u"yPercent")
    {
        p.y = v * 20 + c.y;
    }
    else if (strProperty == u"xFromOutside" || strProperty == u"xPercentFromOutside")
    {
        p.x = v * 20 + a.x;
    }
    else if (strProperty == u"yFromOutside" || strProperty == u"yPercentFromOutside")
    {
        p.y = v * 20 + a.y;
    }
    else if (strProperty == u"angle")
    {
        polar(c, nullptr, &angle);
    }
    else if (strProperty == u"distance" || strProperty == u"distancePercent")
    {
        polar(c, &d, nullptr);
    }
    else if (strProperty == u"angleFromOutside")
    {
        polar(a, nullptr, &angle);
    }
    else if (strProperty == u"distanceFromOutside" || strProperty == u"distancePercentFromOutside")
    {
        polar(a, &d, nullptr);
    }
    else if (strProperty == u"count")
    {
        SetHandleCounter(i, value.ToInteger());
    }
    else
    {
        return false;
    }
    p = ApplyLimit(GetHandleCode(i), p, b);
    if (bPercent)
    {
        p = CDoublePoint(p.x * 0.5 / 100 / 20 * w, p.y * 0.5 / 100 / 20 * h);
    }
    SetHandlePoint(i, p);
    return true;
}

bool CSymbolObj::GetHandleProperty(const QString& strHandle, const QString& strProperty, CKVValue& value)
{
    const int i = FindHandle(strHandle);
    if (i < 0)
    {
        return false;
    }
    CDoubleRect b = Settled0(GetBounds(0, true, false));
    const double w = std::max(b.GetWidth(), 0.05);
    const double h = std::max(b.GetHeight(), 0.05);
    CDoublePoint p = m_handlePositions[i];
    if (IsPercentProperty(strProperty))
    {
        p = CDoublePoint(p.x * 2 * 100 * 20 / w, p.y * 2 * 100 * 20 / h);
        b = CDoubleRect(-2000.0, -2000.0, 2000.0, 2000.0);
    }
    const CDoublePoint c = b.GetCenter();
    const CDoublePoint a = b.GetAnchorPoint((-GetHandleCode(i)) & 0x0F);
    if (strProperty == u"x" || strProperty == u"xPercent")
    {
        value = CKVValue((p.x - c.x) / 20);
    }
    else if (strProperty == u"y" || strProperty == u"yPercent")
    {
        value = CKVValue((p.y - c.y) / 20);
    }
    else if (strProperty == u"xFromOutside" || strProperty == u"xPercentFromOutside")
    {
        value = CKVValue((p.x - a.x) / 20);
    }
    else if (strProperty == u"yFromOutside" || strProperty == u"yPercentFromOutside")
    {
        value = CKVValue((p.y - a.y) / 20);
    }
    else if (strProperty == u"angle")
    {
        value = CKVValue((p - c).ToPolar().y);
    }
    else if (strProperty == u"distance" || strProperty == u"distancePercent")
    {
        value = CKVValue((p - c).ToPolar().x / 20);
    }
    else if (strProperty == u"angleFromOutside")
    {
        value = CKVValue((p - a).ToPolar().y);
    }
    else if (strProperty == u"distanceFromOutside" || strProperty == u"distancePercentFromOutside")
    {
        value = CKVValue((p - a).ToPolar().x / 20);
    }
    else if (strProperty == u"count")
    {
        value = CKVValue(GetHandleCounter(i));
    }
    else
    {
        return false;
    }
    return true;
}

bool CSymbolObj::GetComponentEventProperty(const QString& strName, CKVValue& value)
{
    if (strName == u"changed")
    {
        value = CKVValue(m_nLastChangedHandle >= 0 && m_nLastChangedHandle < GetHandleCount() &&
                         m_bHandleChanged);
        return true;
    }
    if (strName == u"changedName")
    {
        if (m_nLastChangedHandle >= 0 && m_bHandleChanged)
        {
            value = CKVValue(GetHandleName(m_nLastChangedHandle));
        }
        return true;
    }
    return GetProperty(strName, value, false);
}
