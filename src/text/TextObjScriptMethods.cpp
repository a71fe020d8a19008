// The text format methods of the authoring scripts: getTextFormat, setTextFormat, getTextAttr and
// setTextAttr, native functions shared by every text object that work on the text they are called on.
#include <algorithm>
#include <cfloat>
#include <climits>
#include <unordered_map>

#include "authoring/runtime/KVFunctionNative.h"
#include "authoring/runtime/KVGlobal.h"
#include "authoring/runtime/KVScope.h"
#include "authoring/runtime/KVValue.h"
#include "model/BrivoScriptObject.h"
#include "text/TextObj.h"

namespace
{
const char16_t* const kFontTypeNames[] = {u"Vector",       u"Vector Aligned", u"Pixel",
                                          u"Pixel Smooth", u"FlashType",      u"FlashType Aligned"};

CTextObj* TextOfCall(CKVScope* pScope)
{
    auto* pWrapper = pScope ? dynamic_cast<CBrivoObj::CKVBrivoObjObject*>(pScope->m_this.Get()) : nullptr;
    CBrivoObj* p = pWrapper ? pWrapper->GetHostObject() : nullptr;
    return p && p->IsText() ? DynamicDowncast<CTextObj>(p) : nullptr;
}

// The colour as scripts see it: alpha, red, green and blue in one signed 32-bit number.
int ColorNumber(const CColor& c)
{
    return int32_t(c.GetArgb());
}

CColor ColorFromNumber(const CKVValue& v)
{
    const uint32_t n = uint32_t(int64_t(v.ToNumber()));
    return CColor(uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n), uint8_t(n >> 24));
}

bool IsMixed(const CColor& c)
{
    CColor mixed;
    mixed.SetHsv(0, 0, -1);
    return c == mixed;
}

// A font type name's number; -1 for any other name.
int FontTypeOfName(const QString& str)
{
    for (int i = 0; i < 6; ++i)
    {
        if (str == QString::fromUtf16(kFontTypeNames[i]))
        {
            return i;
        }
    }
    return -1;
}

// [begin, end) of getTextFormat and setTextFormat: absent or negative bounds are the whole text.
std::pair<int, int> FormatRange(const std::vector<CKVValue>& aArgs, size_t nFirst)
{
    int b = nFirst < aArgs.size() ? aArgs[nFirst].ToInteger() : -1;
    int e = nFirst + 1 < aArgs.size() ? aArgs[nFirst + 1].ToInteger() : -1;
    return {b < 0 ? 0 : b, e < 0 ? INT_MAX : e};
}

// The range of getTextAttr and setTextAttr: the whole text without a begin; [b, b) without an end,
// [b, e - 1) with one.
std::pair<int, int> AttrRange(const std::vector<CKVValue>& aArgs, size_t nFirst)
{
    if (nFirst >= aArgs.size())
    {
        return {0, INT_MAX};
    }
    const int b = aArgs[nFirst].ToInteger();
    if (nFirst + 1 >= aArgs.size())
    {
        return {b, b};
    }
    const int e = aArgs[nFirst + 1].ToInteger();
    return {b, e < 0 ? INT_MAX : e - 1};
}

QString AlignmentName(int n, bool bAttr)
{
    switch (n)
    {
    case 0:
        return QStringLiteral("left");
    case 1:
        return QStringLiteral("center");
    case 2:
        return QStringLiteral("right");
    case 3:
        return bAttr ? QStringLiteral("Justification") : QStringLiteral("full");
    default:
        return QString();
    }
}

CKVValue MethodGetTextFormat(CKVScope* pScope, std::vector<CKVValue>& aArgs)
{
    CTextObj* t = TextOfCall(pScope);
    if (!t)
    {
        return CKVValue();
    }
    const auto [b, e] = FormatRange(aArgs, 0);
    KVObjectHandle h(new CKVObjectBase(CKVGlobal::GetInstance()));
    auto set = [&](const char16_t* pszName, const CKVValue& v)
    { h->SetProperty(QString::fromUtf16(pszName), v, false); };
    if (const QString str = AlignmentName(t->GetAlignmentInRange(b, e), false); !str.isEmpty())
    {
        set(u"align", str);
    }
    if (const int n = t->GetBoldInRange(b, e); n >= 0)
    {
        set(u"bold", n != 0);
    }
    if (const CColor c = t->GetColorInRange(b, e); !IsMixed(c))
    {
        set(u"color", ColorNumber(c));
    }
    if (const QString strFace = t->GetFontFaceInRange(b, e); !strFace.isEmpty())
    {
        set(u"font", strFace);
        const int nType = t->GetFontTypeInRange(b, e);
        set(u"fontType", nType >= 0 && nType < 6 ? QString::fromUtf16(kFontTypeNames[nType]) : QString());
    }
    if (const int n = t->GetIndentInRange(b, e); n != INT_MIN)
    {
        set(u"indent", n / 20.0);
    }
    if (const int n = t->GetItalicInRange(b, e); n >= 0)
    {
        set(u"italic", n != 0);
    }
    if (const double d = t->GetLineSpacingInRange(b, e); d != DBL_MAX)
    {
        set(u"leading", d);
    }
    set(u"leftMargin", t->GetHangingIndent(0));
    set(u"rightMargin", t->m_nBoxWidth / 20.0);
    if (const int n = t->GetSelectionFontSize(); n >= 0)
    {
        set(u"size", n);
    }
    return CKVValue(h);
}

CKVValue MethodSetTextFormat(CKVScope* pScope, std::vector<CKVValue>& aArgs)
{
    CTextObj* t = TextOfCall(pScope);
    if (!t || aArgs.empty())
    {
        return CKVValue();
    }
    CKVObjectBase* pFormat = aArgs[0].GetObjectPointer();
    if (!pFormat)
    {
        return CKVValue();
    }
    const auto [b, e] = FormatRange(aArgs, 1);
    CKVValue v;
    auto has = [&](const char16_t* pszName)
    { return pFormat->GetProperty(QString::fromUtf16(pszName), v, false); };
    if (has(u"align"))
    {
        const QString str = v.ToString();
        t->SetParagraphAlignment(b, e, str == u"center" ? 1 : str == u"right" ? 2 : str == u"full" ? 3 : 0);
    }
    if (has(u"bold"))
    {
        t->SetBoldInRange(b, e, v.ToBoolean());
    }
    if (has(u"color"))
    {
        t->SetColorInRange(b, e, ColorFromNumber(v));
    }
    if (has(u"font"))
    {
        t->SetFontFaceInRange(b, e, v.ToString());
    }
    if (has(u"fontType"))
    {
        if (const int n = FontTypeOfName(v.ToString()); n >= 0)
        {
            t->SetFontTypeInRange(b, e, n);
        }
    }
    if (has(u"indent"))
    {
        t->SetParagraphIndent(b, e, v.ToNumber());
    }
    if (has(u"italic"))
    {
        t->SetItalicInRange(b, e, v.ToBoolean());
    }
    if (has(u"leading"))
    {
        t->SetParagraphLineSpacing(b, e, v.ToNumber());
    }
    if (has(u"rightMargin"))
    {
        t->SetRightMargin(v.ToNumber());
    }
    if (has(u"size"))
    {
        t->SetFontSizeInRange(b, e, v.ToInteger());
    }
    t->UpdateLayout();
    return CKVValue();
}

CKVValue MethodGetTextAttr(CKVScope* pScope, std::vector<CKVValue>& aArgs)
{
    CTextObj* t = TextOfCall(pScope);
    if (!t || aArgs.empty())
    {
        return CKVValue();
    }
    const QString strName = aArgs[0].ToString();
    const auto [b, e] = AttrRange(aArgs, 1);
    if (strName == u"aliasText")
    {
        const int n = t->GetEffectiveFontTypeOfRun(0);
        return CKVValue(n != FontTypeVector && n != FontTypeFlashType);
    }
    if (strName == u"alignment")
    {
        const QString str = AlignmentName(t->GetAlignmentInRange(b, e), true);
        return str.isEmpty() ? CKVValue() : CKVValue(str);
    }
    if (strName == u"autoKern" || strName == u"bold" || strName == u"italic")
    {
        const int n = strName == u"autoKern" ? t->GetAutoKernInRange(b, e)
                      : strName == u"bold"   ? t->GetBoldInRange(b, e)
                                             : t->GetItalicInRange(b, e);
        return CKVValue(n > 0);
    }
    if (strName == u"characterSpacing")
    {
        const double d = t->GetCharacterSpacingInRange(b, e);
        return d == DBL_MAX ? CKVValue() : CKVValue(d);
    }
    if (strName == u"face")
    {
        const QString str = t->GetFontFaceInRange(b, e);
        return str.isEmpty() ? CKVValue() : CKVValue(str);
    }
    if (strName == u"fontType")
    {
        const int n = t->GetFontTypeInRange(b, e);
        return CKVValue(n >= 0 && n < 6 ? QString::fromUtf16(kFontTypeNames[n]) : QString());
    }
    if (strName == u"fillcolor")
    {
        const CColor c = t->GetColorInRange(b, e);
        return IsMixed(c) ? CKVValue() : CKVValue(ColorNumber(c));
    }
    if (strName == u"indent")
    {
        const int n = t->GetIndentInRange(b, e);
        return n == INT_MIN ? CKVValue() : CKVValue(n / 20.0);
    }
    if (strName == u"leftMargin")
    {
        return CKVValue(t->GetHangingIndent(0));
    }
    if (strName == u"lineSpacing")
    {
        const double d = t->GetLineSpacingInRange(b, e);
        return d == DBL_MAX ? CKVValue() : CKVValue(d);
    }
    if (strName == u"rightMargin")
    {
        return CKVValue(t->m_nBoxWidth / 20.0);
    }
    if (strName == u"rotation")
    {
        return CKVValue(t->m_nDirection == 1);
    }
    if (strName == u"size")
    {
        const int n = t->GetFontSizeInRange(b, e);
        return n < 0 ? CKVValue() : CKVValue(n);
    }
    return CKVValue();
}

CKVValue MethodSetTextAttr(CKVScope* pScope, std::vector<CKVValue>& aArgs)
{
    CTextObj* t = TextOfCall(pScope);
    if (!t || aArgs.size() < 2)
    {
        return CKVValue();
    }
    const QString strName = aArgs[0].ToString();
    if (strName.isEmpty())
    {
        return CKVValue();
    }
    const CKVValue& v = aArgs[1];
    const auto [b, e] = AttrRange(aArgs, 2);
    if (strName == u"aliasText")
    {
        if (t->NeedsTextField())
        {
            const auto [s0, s1] = t->GetSelectionRange(true);
            const int nType = t->GetFontTypeInRange(s0, s1);
            if (!IsPixelFontType(t->GetEffectiveFontTypeOfRun(t->FindFontRun(s0))))
            {
                const bool bFlash = IsFlashTypeFontType(nType);
                t->SetFontTypeInRange(
                    s0, s1,
                    v.ToBoolean() ? (bFlash ? FontTypeFlashTypePixelAligned : FontTypeVectorPixelAligned)
                                  : (bFlash ? FontTypeFlashType : FontTypeVector));
            }
        }
    }
    else if (strName == u"alignment")
    {
        const QString str = v.ToString();
        t->SetParagraphAlignment(b, e,
                                 str == u"right"     ? 2
                                 : str == u"center"  ? 1
                                 : str == u"justify" ? 3
                                                     : 0);
    }
    else if (strName == u"autoKern")
    {
        t->SetAutoKernInRange(b, e, v.ToBoolean());
    }
    else if (strName == u"bold")
    {
        t->SetBoldInRange(b, e, v.ToBoolean());
    }
    else if (strName == u"italic")
    {
        t->SetItalicInRange(b, e, v.ToBoolean());
    }
    else if (strName == u"characterSpacing")
    {
        t->SetCharacterSpacingInRange(b, e, v.ToNumber());
    }
    else if (strName == u"face")
    {
        t->SetFontFaceInRange(b, e, v.ToString());
    }
    else if (strName == u"fontSize")
    {
        t->SetFontSizeInRange(b, e, v.ToInteger());
    }
    else if (strName == u"fontType")
    {
        if (const int n = FontTypeOfName(v.ToString()); n >= 0)
        {
            t->SetFontTypeInRange(b, e, n);
        }
    }
    else if (strName == u"fillColor")
    {
        t->SetColorInRange(b, e, ColorFromNumber(v));
    }
    else if (strName == u"indent")
    {
        t->SetSelectionIndent(v.ToNumber());
    }
    else if (strName == u"leftMargin")
    {
        t->SetSelectionIndent(-v.ToNumber());
    }
    else if (strName == u"lineSpacing")
    {
        t->SetParagraphLineSpacing(b, e, v.ToNumber());
    }
    else if (strName == u"rightMargin")
    {
        t->SetRightMargin(v.ToNumber());
    }
    else if (strName == u"rotation")
    {
        t->m_nDirection = v.ToBoolean() ? 1 : 0; // kept as it is until the next layout
        return CKVValue();
    }
    t->UpdateLayout();
    return CKVValue();
}

struct STextMethod
{
    const char16_t* pszName;
    KVNativeCallback pfn;
};

const STextMethod kTextMethods[] = {
    {u"getTextFormat", MethodGetTextFormat},
    {u"setTextFormat", MethodSetTextFormat},
    {u"getTextAttr", MethodGetTextAttr},
    {u"setTextAttr", MethodSetTextAttr},
};
} // namespace

KVObjectHandle CTextObj::GetFormatMethod(const QString& strName)
{
    static std::unordered_map<QString, KVObjectHandle> s_methods;
    if (auto it = s_methods.find(strName); it != s_methods.end())
    {
        return it->second;
    }
    for (const STextMethod& m : kTextMethods)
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
