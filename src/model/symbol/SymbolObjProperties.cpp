// The script properties of a symbol: placement, appearance and behaviour as authoring scripts see
// them (pixels, percent, degrees).
#include <cmath>

#include "SymbolObj.h"
#include "authoring/runtime/KVObjectBase.h"
#include "authoring/runtime/KVValue.h"
#include "model/ModelServices.h"
#include "model/MovieDocument.h"

namespace
{
// Pixels of a twip value, to the nearest 1/1200 pixel; and back.
double Px(double t)
{
    return RoundToInt(t / 20 * 60 * 20) / 1200.0;
}
double Tw(double v)
{
    return RoundToInt(v * 60 * 20) / 1200.0 * 20;
}
// Percent of a term on the scale of 256; and back.
int Pct(double n)
{
    return RoundToInt(n * 100 * (1.0 / 256));
}
int Fix(double v)
{
    return RoundToInt(v * 256 / 100);
}

uint32_t CustomTint(const CColorTransform& c)
{
    const double m = (c.m_nRedMul + c.m_nGreenMul + c.m_nBlueMul) / 3.0;
    const double k = (256 - m) / 256;
    if (k <= 0)
    {
        return 0x00FFFFFF;
    }
    auto channel = [k](int32_t nAdd) { return uint32_t(RoundToInt(std::clamp(nAdd / k, 0.0, 255.0))); };
    return (uint32_t(RoundToInt(255 * k)) << 24) | (channel(c.m_nRedAdd) << 16) |
           (channel(c.m_nGreenAdd) << 8) | channel(c.m_nBlueAdd);
}

void SetCustomTint(CColorTransform& c, uint32_t n)
{
    const double m = (255 - double((n >> 24) & 0xFF)) * 256 / 255;
    c.m_nRedMul = c.m_nGreenMul = c.m_nBlueMul = RoundToInt(m);
    const double p = 256 - m;
    c.m_nRedAdd = RoundToInt(((n >> 16) & 0xFF) * p / 256);
    c.m_nGreenAdd = RoundToInt(((n >> 8) & 0xFF) * p / 256);
    c.m_nBlueAdd = RoundToInt((n & 0xFF) * p / 256);
}

enum ETail
{
    TAIL_NONE,
    TAIL_P,
    TAIL_I,
    TAIL_L
};
} // namespace

bool CSymbolObj::GetProperty(const QString& s, CKVValue& value, bool bFlag)
{
    if (GetTopLevelProperty(s, value))
    {
        return true;
    }
    const CMatrix3 m = GetMatrix();
    const CDoublePoint sc = m.GetScales();
    const CDoublePoint ang = m.GetAngles();
    const CDoublePoint t = m.GetTranslation();
    const CDoublePoint a = GetAnchorPoint(GetReferenceAnchor());
    CDoubleRect b = GetBounds(0, true, false);
    if (b.IsUnset())
    {
        b = CDoubleRect(0.0, 0.0, 0.0, 0.0);
    }
    const CDoublePoint size = b.GetSize() / 20.0;
    const CDoubleRect mapped = m.TransformRect(b);
    const CColorTransform c = GetColorTransform();
    if (s == u"_x")
    {
        value = CKVValue(Px(t.x + a.x * sc.x));
    }
    else if (s == u"_y")
    {
        value = CKVValue(Px(t.y + a.y * sc.y));
    }
    else if (s == u"_xscale" || s == u"_yscale")
    {
        value = CKVValue((s == u"_xscale" ? sc.x : sc.y) * 100);
    }
    else if (s == u"_rotation")
    {
        value = CKVValue(ang.x);
    }
    else if (s == u"_skew")
    {
        value = CKVValue(ang.y - (ang.x + 90));
    }
    else if (s == u"_widthOriginal" || s == u"widthOriginal")
    {
        value = CKVValue(size.x);
    }
    else if (s == u"_heightOriginal" || s == u"heightOriginal")
    {
        value = CKVValue(size.y);
    }
    else if (s == u"_widthScaled" || s == u"widthScaled")
    {
        value = CKVValue(size.x * sc.x);
    }
    else if (s == u"_heightScaled" || s == u"heightScaled")
    {
        value = CKVValue(size.y * sc.y);
    }
    else if (s == u"_width" || s == u"width")
    {
        value = CKVValue(mapped.GetWidth() / 20);
    }
    else if (s == u"_height" || s == u"height")
    {
        value = CKVValue(mapped.GetHeight() / 20);
    }
    else if (s == u"left" || s == u"right" || s == u"top" || s == u"bottom")
    {
        value = CKVValue(s == u"left"    ? mapped.left
                         : s == u"right" ? mapped.right
                         : s == u"top"   ? mapped.top
                                         : mapped.bottom);
    }
    else if (s == u"_alpha" || s == u"_tintAlphaMul")
    {
        value = CKVValue(Pct(c.m_nAlphaMul));
    }
    else if (s == u"_tintRedMul" || s == u"_tintGreenMul" || s == u"_tintBlueMul")
    {
        value = CKVValue(Pct(s == u"_tintRedMul"     ? c.m_nRedMul
                             : s == u"_tintGreenMul" ? c.m_nGreenMul
                                                     : c.m_nBlueMul));
    }
    else if (s == u"_tintAlphaAdd" || s == u"_tintRedAdd" || s == u"_tintGreenAdd" || s == u"_tintBlueAdd")
    {
        value = CKVValue(Pct(s == u"_tintAlphaAdd"   ? c.m_nAlphaAdd
                             : s == u"_tintRedAdd"   ? c.m_nRedAdd
                             : s == u"_tintGreenAdd" ? c.m_nGreenAdd
                                                     : c.m_nBlueAdd));
    }
    else if (s == u"_tintAdd")
    {
        value = CKVValue(int((uint32_t(c.m_nAlphaAdd & 0xFF) << 24) | (uint32_t(c.m_nRedAdd & 0xFF) << 16) |
                             (uint32_t(c.m_nGreenAdd & 0xFF) << 8) | uint32_t(c.m_nBlueAdd & 0xFF)));
    }
    else if (s == u"_tintMul")
    {
        value = CKVValue(Pct((c.m_nRedMul + c.m_nGreenMul + c.m_nBlueMul) / 3.0));
    }
    else if (s == u"_tintCustom")
    {
        value = CKVValue(int(CustomTint(c)));
    }
    else if (s == u"_visible" || s == u"visible")
    {
        value = CKVValue(!GetHideInLayout());
    }
    else if (s == u"useBoundsForHitRectangleWhenUsedInButton")
    {
        value = CKVValue(UsesBoundsForHitRectangle());
    }
    else if (s == u"matrix")
    {
        KVObjectHandle h = CreatePlainScriptObject();
        CKVObjectBase* p = h.Get();
        p->SetProperty(QStringLiteral("a"), CKVValue(m(0, 0)), false);
        p->SetProperty(QStringLiteral("b"), CKVValue(m(0, 1)), false);
        p->SetProperty(QStringLiteral("c"), CKVValue(m(1, 0)), false);
        p->SetProperty(QStringLiteral("d"), CKVValue(m(1, 1)), false);
        p->SetProperty(QStringLiteral("tx"), CKVValue((t.x + a.x) / 20), false);
        p->SetProperty(QStringLiteral("ty"), CKVValue((t.y + a.y) / 20), false);
        value = CKVValue(h);
    }
    else if (s == u"effects")
    {
        value = CKVValue(m_effectList.GetScriptObject());
    }
    else if (s == u"events" || s == u"scripts")
    {
        SyncScriptText();
        value = CKVValue(EventList().GetScriptObject());
    }
    else if (!GetScriptMethod(s, value))
    {
        return CSimpleSymbolObj::GetProperty(s, value, bFlag);
    }
    return true;
}

bool CSymbolObj::GetTopLevelProperty(const QString& s, CKVValue& value)
{
    if (s == u"elementType")
    {
        value = CKVValue(GetTypeName());
    }
    else if (s == u"instanceType")
    {
        if (CSimpleSymbolObj* pMaster = GetLibraryMaster())
        {
            value = CKVValue(pMaster->GetTypeName());
        }
    }
    else if (s == u"depth")
    {
        CBrivoObj* pParent = GetParent();
        const POSITION pos = pParent ? pParent->FindChildPosition(this) : nullptr;
        value = CKVValue(pos ? pParent->GetChildCount() - pParent->GetChildIndex(pos) : 0);
    }
    else if (s == u"_target")
    {
        value = CKVValue(GetTargetPath());
    }
    else if (s == u"frames")
    {
        value = CKVValue(GetFrameSpan(nullptr, false, false));
    }
    else if (s == u"handles")
    {
        value = CKVValue(GetHandlesObject());
    }
    else if (s == u"hasEffects" || s == u"hasEvents" || s == u"hasTimeline")
    {
        value = CKVValue(s == u"hasEffects" ? HasEffects() : s == u"hasEvents" ? HasEvents() : HasTimeline());
    }
    else if (s == u"script")
    {
        value = CKVValue(GetScriptText());
    }
    else if (s == u"preloadMode")
    {
        value = CKVValue(m_nPreloadMode);
    }
    else if (s == u"trackAsMenu")
    {
        value = CKVValue(m_bTrackAsMenu);
    }
    else if (s == u"buttonTracking")
    {
        value = CKVValue(m_bTrackAsMenu ? QStringLiteral("menu") : QStringLiteral("button"));
    }
    else if (s == u"makeHotspot")
    {
        value = CKVValue(m_bMakeHotspot);
    }
    else if (s == u"hidden" || s == u"locked")
    {
        value = CKVValue(s == u"hidden" ? GetHideInLayout() : GetLockInLayout());
    }
    else if (s == u"aspectLockedForResizing")
    {
        value = CKVValue((m_anAspectLocks[1] || m_anAspectLocks[3]) ? 1 : 0);
    }
    else if (s == u"aspectLockedForScaling")
    {
        value = CKVValue((m_anAspectLocks[0] || m_anAspectLocks[2]) ? 1 : 0);
    }
    else if (s == u"forceAspectLockedForResizing" || s == u"forceAspectLockedForScaling")
    {
        value = CKVValue(m_anAspectLocks[s == u"forceAspectLockedForResizing" ? 3 : 2]);
    }
    else if (s == u"referencePosition")
    {
        value = CKVValue(GetReferencePositionName());
    }
    else if (s == u"referenceX" || s == u"referenceY")
    {
        value = CKVValue(Px(s == u"referenceX" ? m_referencePoint.x : m_referencePoint.y));
    }
    else if (s == u"transformPosition")
    {
        value = CKVValue(GetTransformPositionName());
    }
    else if (s == u"transformX" || s == u"transformY")
    {
        value = CKVValue(Px(s == u"transformX" ? m_transformOrigin.x : m_transformOrigin.y));
    }
    else
    {
        return false;
    }
    return true;
}

bool CSymbolObj::SetProperty(const QString& s, const CKVValue& value, bool bFlag)
{
    CKVValue current;
    if (GetProperty(s, current, false) && current.LooseEquals(value) &&
        current.IsObject() == value.IsObject())
    {
        return true;
    }
    ETail tail = TAIL_I;
    if (!SetTopLevelProperty(s, value))
    {
        CMatrix3 m = GetMatrix();
        const CDoublePoint sc = m.GetScales();
        const CDoublePoint ang = m.GetAngles();
        const CDoublePoint a = GetAnchorPoint(GetReferenceAnchor());
        CDoubleRect b = GetBounds(0, true, false);
        const CDoublePoint size = b.IsUnset() ? CDoublePoint(0, 0) : b.GetSize() / 20.0;
        CColorTransform c = GetColorTransform();
        const double v = value.ToNumber();
        // Scaling, rotating and skewing turn about the reference point.
        auto pivot = [this](auto&& change)
        {
            const CDoublePoint p = GetAnchorPositionOf(GetReferenceAnchor(), false);
            change();
            SetPositionSuspendingAnchor(p.x, p.y, nullptr);
        };
        if (s == u"_x" || s == u"_y")
        {
            CDoublePoint q = m.GetTranslation() + CDoublePoint(a.x * sc.x, a.y * sc.y);
            (s == u"_x" ? q.x : q.y) = Tw(v);
            m.SetTranslation(q - CDoublePoint(a.x * sc.x, a.y * sc.y));
            SetMatrix(m);
        }
        else if (s == u"_xscale" || s == u"_yscale")
        {
            pivot(
                [&]
                {
                    m.SetScales(s == u"_xscale" ? v / 100 : sc.x, s == u"_yscale" ? v / 100 : sc.y);
                    SetMatrix(m);
                });
        }
        else if (s == u"_rotation")
        {
            pivot(
                [&]
                {
                    const double d = v - ang.x;
                    m.SetAngles(ang.x + d, ang.y + d);
                    SetMatrix(m);
                });
        }
        else if (s == u"_skew")
        {
            pivot(
                [&]
                {
                    m.SetAngles(ang.x, v + ang.x + 90);
                    SetMatrix(m);
                });
        }
        else if (s == u"_widthScaled" || s == u"widthScaled" || s == u"_heightScaled" || s == u"heightScaled")
        {
            const bool bWidth = s.contains(QLatin1String("idth"));
            if ((bWidth ? size.x : size.y) != 0)
            {
                pivot(
                    [&]
                    {
                        m.SetScales(bWidth ? v / size.x : sc.x, bWidth ? sc.y : v / size.y);
                        SetMatrix(m);
                    });
            }
        }
        else if (s == u"_widthOriginal" || s == u"widthOriginal")
        {
            ScaleToSize(this, v, size.y);
        }
        else if (s == u"_heightOriginal" || s == u"heightOriginal")
        {
            ScaleToSize(this, size.x, v);
        }
        else if (s == u"_alpha" || s == u"_tintAlphaMul")
        {
            c.m_nAlphaMul = Fix(v);
            SetColorTransform(c);
        }
        else if (s == u"_tintRedMul" || s == u"_tintGreenMul" || s == u"_tintBlueMul")
        {
            (s == u"_tintRedMul"     ? c.m_nRedMul
             : s == u"_tintGreenMul" ? c.m_nGreenMul
                                     : c.m_nBlueMul) = Fix(v);
            SetColorTransform(c);
        }
        else if (s == u"_tintAlphaAdd")
        {
            c.m_nAlphaAdd = Fix(v);
            SetColorTransform(c);
        }
        else if (s == u"_tintRedAdd" || s == u"_tintGreenAdd" || s == u"_tintBlueAdd")
        {
            (s == u"_tintRedAdd"     ? c.m_nRedAdd
             : s == u"_tintGreenAdd" ? c.m_nGreenAdd
                                     : c.m_nBlueAdd) = RoundToInt(v);
            SetColorTransform(c);
        }
        else if (s == u"_tintAdd")
        {
            const uint32_t n = uint32_t(value.ToInteger());
            c.m_nAlphaAdd = int32_t((n >> 24) & 0xFF);
            c.m_nRedAdd = int32_t((n >> 16) & 0xFF);
            c.m_nGreenAdd = int32_t((n >> 8) & 0xFF);
            c.m_nBlueAdd = int32_t(n & 0xFF);
            SetColorTransform(c);
        }
        else if (s == u"_tintMul")
        {
            c.m_nRedMul = c.m_nGreenMul = c.m_nBlueMul = Fix(v);
            SetColorTransform(c);
        }
        else if (s == u"_tintCustom")
        {
            SetCustomTint(c, uint32_t(value.ToInteger()));
            SetColorTransform(c);
        }
        else if (s == u"matrix")
        {
            CKVObjectBase* p = value.GetObjectPointer();
            double aa[6] = {m(0, 0), m(0, 1), m(1, 0), m(1, 1), (m(2, 0) + a.x) / 20, (m(2, 1) + a.y) / 20};
            const char16_t* kNames[6] = {u"a", u"b", u"c", u"d", u"tx", u"ty"};
            for (int i = 0; i < 6 && p; ++i)
            {
                CKVValue member;
                if (p->GetProperty(QString::fromUtf16(kNames[i]), member, false))
                {
                    aa[i] = member.ToNumber();
                }
            }
            const double coefficients[9] = {
                aa[0], aa[1], 0, aa[2], aa[3], 0, aa[4] * 20 - a.x, aa[5] * 20 - a.y, 1};
            m.SetAll(coefficients);
            SetMatrix(m);
        }
        else
        {
            return CSimpleSymbolObj::SetProperty(s, value, bFlag);
        }
    }
    else
    {
        tail = (s == u"hidden" || s == u"visible" || s == u"_visible" || s == u"locked") ? TAIL_L
               : (s == u"targetable" || s == u"script" || s == u"actionScript")          ? TAIL_P
               : (s == u"preloadMode" || s == u"buttonTracking" || s == u"trackAsMenu" || s == u"makeHotspot")
                   ? TAIL_NONE
                   : TAIL_I;
    }
    if (tail == TAIL_L)
    {
        OutlineTrees().UpdateObjectInAllTrees(this);
    }
    if (tail == TAIL_L || tail == TAIL_I)
    {
        Invalidate();
    }
    if (tail != TAIL_NONE)
    {
        if (CMovieDocument* pDoc = GetDocObj())
        {
            pDoc->UpdatePanels();
            pDoc->SetModified(true);
        }
    }
    return true;
}

bool CSymbolObj::SetTopLevelProperty(const QString& s, const CKVValue& value)
{
    if (s == u"targetable")
    {
        SetTargetable(value.ToBoolean());
    }
    else if (s == u"script" || s == u"actionScript")
    {
        SetScriptText(value.ToString(), true);
    }
    else if (s == u"preloadMode")
    {
        m_nPreloadMode = value.ToInteger();
    }
    else if (s == u"buttonTracking")
    {
        const QString str = value.ToString();
        if (str.compare(QLatin1String("button"), Qt::CaseInsensitive) == 0)
        {
            SetTrackAsMenu(false);
        }
        else if (str.compare(QLatin1String("menu"), Qt::CaseInsensitive) == 0)
        {
            SetTrackAsMenu(true);
        }
    }
    else if (s == u"trackAsMenu")
    {
        SetTrackAsMenu(value.ToBoolean());
    }
    else if (s == u"makeHotspot")
    {
        SetMakeHotspot(value.ToBoolean());
    }
    else if (s == u"hidden")
    {
        SetHideInLayout(value.ToBoolean());
    }
    else if (s == u"visible" || s == u"_visible")
    {
        SetHideInLayout(!value.ToBoolean());
    }
    else if (s == u"locked")
    {
        SetLockInLayout(value.ToBoolean());
    }
    else if (s == u"aspectLockedForScaling" || s == u"aspectLockedForResizing" ||
             s == u"forceAspectLockedForScaling" || s == u"forceAspectLockedForResizing")
    {
        const int i = s == u"aspectLockedForScaling"        ? 0
                      : s == u"aspectLockedForResizing"     ? 1
                      : s == u"forceAspectLockedForScaling" ? 2
                                                            : 3;
        SetAspectLock(i, value.ToBoolean());
    }
    else if (s == u"referencePosition")
    {
        SetReferencePositionByName(value.ToString());
    }
    else if (s == u"referenceX" || s == u"referenceY")
    {
        CDoublePoint p = m_referencePoint;
        (s == u"referenceX" ? p.x : p.y) = Tw(value.ToNumber());
        SetReferencePosition(p, true);
    }
    else if (s == u"transformPosition")
    {
        SetTransformPositionByName(value.ToString());
    }
    else if (s == u"transformX" || s == u"transformY")
    {
        CDoublePoint p = m_transformOrigin;
        (s == u"transformX" ? p.x : p.y) = Tw(value.ToNumber());
        SetTransformOrigin(p);
    }
    else
    {
        return false;
    }
    return true;
}
