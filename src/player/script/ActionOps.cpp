// Arithmetic, comparisons, strings, bit operations, variables and members of the action interpreter.
#include <cmath>
#include <cstring>

#include "player/core/Player.h"
#include "player/script/ActionDispatch.h"
#include "player/script/Builtins.h"
#include "player/script/ObjectInstance.h"
#include "player/script/ScriptLimits.h"
#include "player/script/ScriptMessages.h"
#include "player/stream/Clip.h"

bool IsClassMarkerName(const std::string& s);

namespace
{
const std::string kError = "#ERROR#";

std::string ClassMarker(const char* pName)
{
    return std::string("\x01") + pName;
}

bool IsMarker(const std::string& s, const char* pName, bool bNoCase)
{
    if (s.size() < 2 || s[0] != 1)
    {
        return false;
    }
    return bNoCase ? strcasecmp(s.c_str() + 1, pName) == 0 : s.compare(1, std::string::npos, pName) == 0;
}
} // namespace

// ---- Arithmetic ----

void CActionDispatch::Arithmetic(uint8_t nCode)
{
    switch (nCode)
    {
    case ACTION_ADD:
    case ACTION_SUBTRACT:
    case ACTION_MULTIPLY:
    case ACTION_DIVIDE:
    case ACTION_MODULO:
    {
        double a = PopN(), b = PopN();
        static const char* const kNames[] = {"oldAdd", "subtract", "multiply", "divide"};
        if ((nCode == ACTION_DIVIDE || nCode == ACTION_MODULO) && a == 0)
        {
            m_player.PushString(kError.c_str());
        }
        else if (nCode == ACTION_ADD)
        {
            m_player.PushNumber(b + a);
        }
        else if (nCode == ACTION_SUBTRACT)
        {
            m_player.PushNumber(b - a);
        }
        else if (nCode == ACTION_MULTIPLY)
        {
            m_player.PushNumber(b * a);
        }
        else if (nCode == ACTION_DIVIDE)
        {
            m_player.PushNumber(b / a);
        }
        else
        {
            m_player.PushNumber(std::fmod(b, a));
        }
        Verbose(
            [&]
            {
                return QString::asprintf(
                    "%s %g,%g", nCode == ACTION_MODULO ? "modulo" : kNames[nCode - ACTION_ADD], b, a);
            });
        break;
    }
    case ACTION_INCREMENT:
    case ACTION_DECREMENT:
    {
        double x = PopN();
        m_player.PushNumber(nCode == ACTION_INCREMENT ? x + 1 : x - 1);
        Verbose(
            [&]
            { return QString::asprintf(nCode == ACTION_INCREMENT ? "increment %g" : "decrement %g", x); });
        break;
    }
    case ACTION_TO_INTEGER:
    {
        int32_t n = PopI();
        m_player.PushNumber(n);
        Verbose([&] { return QString::asprintf("int %i", n); });
        break;
    }
    case ACTION_TO_NUMBER:
    {
        std::string s = PopS();
        double d = 0;
        if (!TextToNumber(s.c_str(), &d, m_nVersion >= 6) && m_nVersion >= 5)
        {
            d = std::nan("");
        }
        m_player.PushNumber(d);
        Verbose([&] { return QStringLiteral("toNumber \"%1\"").arg(W(s)); });
        break;
    }
    case ACTION_TO_STRING:
    {
        std::string s = PopS();
        m_player.PushString(s.c_str());
        Verbose([&] { return QStringLiteral("toString \"%1\"").arg(W(s)); });
        break;
    }
    default:
        break;
    }
}

// ---- Comparisons and logic ----

void CActionDispatch::Compare(uint8_t nCode)
{
    switch (nCode)
    {
    case ACTION_EQUALS:
    case ACTION_LESS:
    {
        double a = PopN(), b = PopN();
        m_player.PushBoolean(nCode == ACTION_EQUALS ? a == b : b < a);
        Verbose(
            [&] {
                return QString::asprintf(nCode == ACTION_EQUALS ? "oldEquals %g,%g" : "oldLessThan %g,%g", b,
                                         a);
            });
        break;
    }
    case ACTION_AND:
    case ACTION_OR:
    {
        int32_t a = PopI(), b = PopI();
        m_player.PushBoolean(nCode == ACTION_AND ? (a != 0 && b != 0) : (a != 0 || b != 0));
        Verbose([&] { return QString::asprintf(nCode == ACTION_AND ? "and %d,%d" : "or %d,%d", b, a); });
        break;
    }
    case ACTION_NOT:
    {
        double x = PopN();
        m_player.PushBoolean(x == 0);
        Verbose([&] { return QString::asprintf("not %g", x); });
        break;
    }
    case ACTION_ADD2:
    {
        SValue a = PopV(), b = PopV();
        if (a.t != VALUE_STRING && b.t != VALUE_STRING)
        {
            // An empty text counts as 0 here, an unreadable one as NaN.
            auto num = [this](const SValue& v)
            {
                double d = 0;
                if (!v.s.empty() && !TypedTextToNumber(v.s.c_str(), v.t, &d, m_nVersion >= 6))
                {
                    d = std::nan("");
                }
                return d;
            };
            double x = num(a), y = num(b);
            m_player.PushNumber(y + x);
            Verbose([&] { return QString::asprintf("add %g,%g", y, x); });
        }
        else
        {
            // Booleans join as "true" and "false" and null as "null", as in the players; undefined adds
            // nothing.
            std::string sa = ValueToDisplayText(a.s, a.t, m_bUtf8, true);
            std::string sb = ValueToDisplayText(b.s, b.t, m_bUtf8, true);
            m_player.PushString(ScriptTextFits(&m_player, sb.size() + sa.size()) ? (sb + sa).c_str() : "");
            Verbose([&] { return QStringLiteral("add \"%1\",\"%2\"").arg(W(b.s), W(a.s)); });
        }
        break;
    }
    case ACTION_LESS2:
    case ACTION_GREATER:
    {
        SValue a = PopV(), b = PopV();
        int ta = IsObjectRefText(a.s) ? VALUE_OBJECT : a.t, tb = IsObjectRefText(b.s) ? VALUE_OBJECT : b.t;
        const char* pName = nCode == ACTION_LESS2 ? "lessThan" : "greaterThan";
        if (ta != VALUE_STRING || tb != VALUE_STRING)
        {
            double x = 0, y = 0;
            if (!TypedTextToNumber(a.s.c_str(), a.t, &x, m_nVersion >= 6))
            {
                x = std::nan("");
            }
            if (!TypedTextToNumber(b.s.c_str(), b.t, &y, m_nVersion >= 6))
            {
                y = std::nan("");
            }
            m_player.PushBoolean(nCode == ACTION_LESS2 ? y < x : y > x);
            Verbose([&] { return QString::asprintf("%s %g,%g", pName, y, x); });
        }
        else
        {
            int c = QString::compare(MovieTextToWide(b.s, m_bUtf8), MovieTextToWide(a.s, m_bUtf8),
                                     Qt::CaseSensitive);
            m_player.PushBoolean(nCode == ACTION_LESS2 ? c < 0 : c > 0);
            Verbose([&] { return QStringLiteral("%1 \"%2\",\"%3\"").arg(pName, W(b.s), W(a.s)); });
        }
        break;
    }
    case ACTION_EQUALS2:
    {
        SValue a = PopV(), b = PopV();
        m_player.PushBoolean(ValuesEqual(a.s, a.t, b.s, b.t, m_nVersion >= 5, m_nVersion >= 6));
        Verbose([&] { return QStringLiteral("equals %1,%2").arg(W(b.s), W(a.s)); });
        break;
    }
    default:
        break;
    }
}

// ---- Strings ----

void CActionDispatch::StringAction(uint8_t nCode)
{
    switch (nCode)
    {
    case ACTION_STRING_EQUALS:
    case ACTION_STRING_LESS:
    case ACTION_STRING_GREATER:
    {
        std::string a = PopS(), b = PopS();
        int c = QString::compare(MovieTextToWide(b, m_bUtf8), MovieTextToWide(a, m_bUtf8), Qt::CaseSensitive);
        m_player.PushBoolean(nCode == ACTION_STRING_EQUALS ? c == 0
                             : nCode == ACTION_STRING_LESS ? c < 0
                                                           : c > 0);
        const char* pName = nCode == ACTION_STRING_EQUALS ? "stringEq"
                            : nCode == ACTION_STRING_LESS ? "stringLessThan"
                                                          : "stringGreaterThan";
        Verbose([&] { return QStringLiteral("%1 \"%2\",\"%3\"").arg(pName, W(b), W(a)); });
        break;
    }
    case ACTION_STRING_LENGTH:
    case ACTION_MB_STRING_LENGTH:
    {
        std::string s = PopS();
        m_player.PushNumber(ScriptStringLength(s, nCode == ACTION_MB_STRING_LENGTH, m_bUtf8));
        Verbose([&] { return QStringLiteral("stringLength \"%1\"").arg(W(s)); });
        break;
    }
    case ACTION_STRING_EXTRACT:
    case ACTION_MB_STRING_EXTRACT:
    {
        int32_t nCount = PopI(), nIndex = PopI();
        std::string s = PopS();
        // The 1-based index of a damaged script may be the smallest integer: start below it stays put
        // (the substring clamps it to 0 anyway).
        const int32_t nStart = nIndex == INT32_MIN ? INT32_MIN : nIndex - 1;
        m_player.PushString(
            ScriptSubstring(s, nStart, nCount, nCode == ACTION_MB_STRING_EXTRACT, m_bUtf8).c_str());
        Verbose([&] { return QStringLiteral("substring \"%1\",%2,%3").arg(W(s)).arg(nStart).arg(nCount); });
        break;
    }
    case ACTION_STRING_ADD:
    {
        std::string a = PopS(), b = PopS();
        m_player.PushString(ScriptTextFits(&m_player, b.size() + a.size()) ? (b + a).c_str() : "");
        Verbose([&] { return QStringLiteral("concat \"%1\",\"%2\"").arg(W(b), W(a)); });
        break;
    }
    case ACTION_CHAR_TO_ASCII:
    case ACTION_MB_CHAR_TO_ASCII:
    {
        std::string s = PopS();
        double d = 0;
        if (m_bUtf8)
        {
            QString w = MovieTextToWide(s, true);
            d = w.isEmpty() ? 0 : w[0].unicode();
        }
        else if (!s.empty())
        {
            d = uint8_t(s[0]);
        }
        m_player.PushNumber(d);
        Verbose(
            [&] {
                return QStringLiteral("%1 \"%2\"").arg(nCode == ACTION_CHAR_TO_ASCII ? "ord" : "mbord", W(s));
            });
        break;
    }
    case ACTION_ASCII_TO_CHAR:
    case ACTION_MB_ASCII_TO_CHAR:
    {
        int32_t nChar = PopI();
        std::string s;
        if (m_bUtf8)
        {
            s = nChar == 0 ? std::string() : QString(QChar(char16_t(nChar))).toUtf8().toStdString();
        }
        else if (nCode == ACTION_MB_ASCII_TO_CHAR && nChar >= 256)
        {
            s = {char(nChar / 256 & 0xFF), char(nChar % 256)};
        }
        else if (uint8_t(nChar) != 0)
        {
            s = std::string(1, char(nChar));
        }
        m_player.PushString(s.c_str());
        Verbose(
            [&] {
                return QStringLiteral("%1 %2")
                    .arg(nCode == ACTION_ASCII_TO_CHAR ? "chr" : "mbchr")
                    .arg(nChar);
            });
        break;
    }
    default:
        break;
    }
}

// ---- Bit operations ----

void CActionDispatch::Bitwise(uint8_t nCode)
{
    int32_t a = PopI(), b = PopI();
    double r = 0;
    switch (nCode)
    {
    case ACTION_BIT_AND:
        r = b & a;
        break;
    case ACTION_BIT_OR:
        r = b | a;
        break;
    case ACTION_BIT_XOR:
        r = b ^ a;
        break;
    case ACTION_BIT_LSHIFT:
        r = int32_t(uint32_t(b) << (a & 31));
        break;
    case ACTION_BIT_RSHIFT:
        r = b >> (a & 31);
        break;
    default:
        r = uint32_t(b) >> (a & 31);
        break;
    }
    m_player.PushNumber(r);
    static const char* const kNames[] = {"bitwiseAnd %d,%d",    "bitwiseOr %d,%d",     "bitwiseXor %d,%d ->",
                                         "bitwiseLShift %d,%d", "bitwiseRShift %d,%d", "bitwiseUShift %d,%d"};
    Verbose([&] { return QString::asprintf(kNames[nCode - ACTION_BIT_AND], b, a); });
}

// ---- Variables ----

SFunctionLocal* CActionDispatch::FindLocal(const std::string& strName)
{
    // Names hold no NUL, so names that differ in length never match.
    if (m_frame.bFunction)
    {
        for (SFunctionLocal& l : m_frame.aLocals)
        {
            if (l.strName.size() == strName.size() && strcasecmp(l.strName.c_str(), strName.c_str()) == 0)
            {
                return &l;
            }
        }
    }
    return nullptr;
}

bool CActionDispatch::LookupVariable(const std::string& strName, SValue* pOut)
{
    if (const SFunctionLocal* pLocal = FindLocal(strName))
    {
        *pOut = pLocal->bHasValue ? pLocal->value : SValue{std::string(), VALUE_UNDEFINED};
        return true;
    }
    if (m_nVersion >= 5 && IsClassMarkerName(strName))
    {
        *pOut = {ClassMarker(strName.c_str()), VALUE_UNDEFINED};
        return true;
    }
    if (m_nVersion >= 5 && strName == "m_pPlayer" && m_list.pThis)
    {
        *pOut = {SObjectInstance::MakeRef(m_list.pThis), VALUE_UNDEFINED};
        return true;
    }
    if (m_nVersion >= 5 && m_frame.bFunction && m_list.pThis && strcasecmp(strName.c_str(), "this") == 0)
    {
        *pOut = {SObjectInstance::MakeRef(m_list.pThis), VALUE_STRING};
        return true;
    }
    pOut->t = VALUE_UNDEFINED;
    return m_player.GetVariableInClip(Target(), m_list.pClip, strName.c_str(), &pOut->s, &pOut->t, false,
                                      true, true);
}

void CActionDispatch::GetVariableAction()
{
    std::string strName = PopS();
    // A local goes onto the stack straight from its place, without a copy on the way.
    if (const SFunctionLocal* pLocal = FindLocal(strName))
    {
        m_player.Push(pLocal->bHasValue ? pLocal->value.s.c_str() : "",
                      pLocal->bHasValue ? pLocal->value.t : VALUE_UNDEFINED);
    }
    else
    {
        SValue v;
        if (!LookupVariable(strName, &v))
        {
            v = {std::string(), VALUE_UNDEFINED};
        }
        PushV(v);
    }
    Verbose([&] { return QStringLiteral("getVariable \"%1\"").arg(W(strName)); });
}

void CActionDispatch::SetVariableAction()
{
    SValue v = PopV();
    std::string strName = PopS();
    SFunctionLocal* pLocal = FindLocal(strName);
    if (pLocal)
    {
        pLocal->value = v;
        pLocal->bHasValue = true;
    }
    else
    {
        m_player.SetVariableInClip(Target(), m_list.pClip, strName.c_str(), v.s.c_str(), v.t, true, true);
    }
    Line(
        [&]
        {
            return QStringLiteral("setVariable \"%1\",\"%2\"").arg(W(strName), W(v.s)) +
                   (m_ctx.m_bVerbose ? MovieTextToWide(m_player.DescribeStack(), m_bUtf8) : QString());
        });
}

void CActionDispatch::DefineLocal(bool bWithValue)
{
    SValue v;
    if (bWithValue)
    {
        v = PopV();
    }
    std::string strName = PopS();
    QString strSuffix = m_ctx.m_bVerbose ? MovieTextToWide(m_player.DescribeStack(), m_bUtf8) : QString();
    SFunctionLocal* pLocal = nullptr;
    if (m_frame.bFunction)
    {
        for (SFunctionLocal& l : m_frame.aLocals)
        {
            if (strcasecmp(l.strName.c_str(), strName.c_str()) == 0)
            {
                pLocal = &l;
            }
        }
    }
    if (bWithValue)
    {
        if (m_frame.bFunction)
        {
            if (!pLocal)
            {
                m_frame.aLocals.insert(m_frame.aLocals.begin(), SFunctionLocal{strName, {}, false});
                pLocal = &m_frame.aLocals.front();
            }
            pLocal->value = v;
            pLocal->bHasValue = true;
        }
        else
        {
            m_player.SetVariableInClip(Target(), m_list.pClip, strName.c_str(), v.s.c_str(), v.t, true,
                                       false);
        }
        Line([&] { return QStringLiteral("varEquals \"%1\",\"%2\"").arg(W(strName), W(v.s)) + strSuffix; });
        return;
    }
    if (m_frame.bFunction && !pLocal)
    {
        m_frame.aLocals.insert(m_frame.aLocals.begin(),
                               SFunctionLocal{strName, {std::string(), VALUE_UNDEFINED}, false});
    }
    else
    {
        std::string strValue;
        int nType = VALUE_UNDEFINED;
        if (!m_player.GetVariableInClip(Target(), m_list.pClip, strName.c_str(), &strValue, &nType, true,
                                        true, false))
        {
            m_player.SetVariableInClip(Target(), m_list.pClip, strName.c_str(), "", VALUE_UNDEFINED, true,
                                       false);
        }
    }
    Line([&] { return QStringLiteral("var \"%1\"").arg(W(strName)) + strSuffix; });
}

void CActionDispatch::DeleteAction(bool bWithObject)
{
    std::string strName = PopS();
    if (bWithObject)
    {
        SValue o = PopV();
        SObjectInstance* p = m_nVersion >= 5 ? SObjectInstance::FromRef(o.s) : nullptr;
        // The delete expression has a value, true when a member went: scripts pop it, so pushing
        // nothing would take some other value off the stack (a for-in loop's next name, for one).
        bool bDeleted = false;
        if (p)
        {
            bDeleted = DeleteMemberByNarrowName(p, strName.c_str(), m_bUtf8);
        }
        else
        {
            MemberError(o, strName);
        }
        m_player.PushBoolean(bDeleted);
        Line(
            [&]
            {
                return QStringLiteral("delete \"%1\",\"%2\"").arg(W(o.s), W(strName)) +
                       (m_ctx.m_bVerbose ? MovieTextToWide(m_player.DescribeStack(), m_bUtf8) : QString());
            });
        return;
    }
    bool bLocal = false;
    if (m_frame.bFunction)
    {
        for (const SFunctionLocal& l : m_frame.aLocals)
        {
            bLocal = bLocal || strcasecmp(l.strName.c_str(), strName.c_str()) == 0;
        }
    }
    std::string strValue;
    int nType = VALUE_UNDEFINED;
    if (bLocal || !m_player.GetVariableInClip(Target(), m_list.pClip, strName.c_str(), &strValue, &nType,
                                              true, true, true))
    {
        m_player.PushBoolean(false);
    }
    else
    {
        m_player.SetVariableInClip(Target(), m_list.pClip, strName.c_str(), nullptr, -1, true, true);
        m_player.PushBoolean(true);
    }
    Line(
        [&]
        {
            return QStringLiteral("delete2 \"%1\"").arg(W(strName)) +
                   (m_ctx.m_bVerbose ? MovieTextToWide(m_player.DescribeStack(), m_bUtf8) : QString());
        });
}

void CActionDispatch::Enumerate(bool bByValue)
{
    SObjectInstance* pObject = nullptr;
    if (bByValue)
    {
        std::string s = PopR();
        pObject = m_nVersion >= 5 ? SObjectInstance::FromRef(s) : nullptr;
        if (!pObject)
        {
            m_player.Push("", VALUE_NULL);
        }
        Verbose([&] { return QStringLiteral("enumerateValue \"%1\"").arg(W(s)); });
    }
    else
    {
        std::string strName = PopS();
        SValue v;
        if (!LookupVariable(strName, &v))
        {
            m_player.Push("", VALUE_UNDEFINED);
        }
        else if (!(pObject = SObjectInstance::FromRef(v.s)))
        {
            m_player.Push("", VALUE_NULL);
        }
        Verbose([&] { return QStringLiteral("enumerate \"%1\",").arg(W(strName)); });
    }
    if (pObject)
    {
        pObject->PushMemberNames(m_player);
    }
}

void CActionDispatch::TypeOf()
{
    SValue v = PopV();
    const char* pType = nullptr;
    if (m_nVersion < 5)
    {
        double d = 0;
        pType = TextToNumber(v.s.c_str(), &d, false) ? "number" : "string";
    }
    else if (IsNumberType(v.t))
    {
        pType = "number";
    }
    else if (v.t == VALUE_NULL)
    {
        pType = "null";
    }
    else if (v.t == VALUE_UNDEFINED)
    {
        pType = "undefined";
    }
    else if (v.t == VALUE_BOOLEAN)
    {
        pType = "boolean";
    }
    else if (v.t == VALUE_STRING)
    {
        SObjectInstance* p = SObjectInstance::FromRef(v.s);
        pType = !p                                          ? "string"
                : p->m_pDisplayObject                       ? "movieclip"
                : (p->m_bFunction || p->IsNativeFunction()) ? "function"
                                                            : "object";
    }
    if (pType)
    {
        m_player.PushString(pType);
    }
    Verbose([&] { return QStringLiteral("typeof \"%1\"").arg(W(v.s)); });
}

void CActionDispatch::InstanceOf()
{
    std::string strCtor = PopR();
    SValue o = PopV();
    bool bResult = false;
    SObjectInstance* p = m_nVersion >= 5 ? SObjectInstance::FromRef(o.s) : nullptr;
    if (p)
    {
        SObjectInstance* pCtor = SObjectInstance::FromRef(strCtor);
        if (pCtor && pCtor == GetBuiltinObject(BUILTIN_OBJECT))
        {
            bResult = true;
        }
        else if (p->m_pDisplayObject && IsMarker(strCtor, "MovieClip", true))
        {
            bResult = true;
            // Function by name reads as its class marker, through _global as the built-in itself.
        }
        else if (p->m_bFunction && ((pCtor && pCtor == GetBuiltinObject(BUILTIN_FUNCTION)) ||
                                    IsMarker(strCtor, "Function", false)))
        {
            bResult = true;
        }
        else
        {
            bResult = pCtor && p->GetConstructor() == pCtor;
        }
    }
    m_player.PushBoolean(bResult);
    Verbose([&] { return QStringLiteral("instanceOf \"%1\",%2").arg(W(o.s), W(strCtor)); });
}

// ---- Members ----

void CActionDispatch::MemberError(const SValue& o, const std::string& strName)
{
    const char* n = strName.c_str();
    if (IsNumberType(o.t))
    {
        ReportNumberHasNoMember(&m_player, Place(), n);
    }
    else if (o.t == VALUE_BOOLEAN)
    {
        ReportBooleanHasNoMember(&m_player, Place(), n);
    }
    else if (o.t == VALUE_NULL)
    {
        ReportNullHasNoMember(&m_player, Place(), n);
    }
    else if (o.t == VALUE_UNDEFINED)
    {
        ReportUndefinedHasNoMember(&m_player, Place(), n);
    }
    else
    {
        ReportStringHasNoMember(&m_player, Place(), n);
    }
}

void CActionDispatch::GetMemberAction()
{
    std::string strName = PopS();
    SValue o = PopV();
    QString strSuffix;
    SObjectInstance* p = m_nVersion >= 5 ? SObjectInstance::FromRef(o.s) : nullptr;
    if (p)
    {
        SValue v;
        if (!p->GetMemberByNarrowName(strName.c_str(), m_bUtf8, &v.s, &v.t))
        {
            if (strName.empty() || strName[0] != '_')
            {
                ReportCannotFind(&m_player, Place(), strName.c_str());
            }
            v = {std::string(), VALUE_UNDEFINED};
        }
        PushV(v);
    }
    // A string has a length, "" too; other values only when they have a text (a number, true).
    else if (m_nVersion >= 5 && strcasecmp(strName.c_str(), "length") == 0 &&
             (!o.s.empty() || o.t == VALUE_STRING) && !(o.s.size() > 1 && o.s[0] == 1))
    {
        m_player.Push(std::to_string(ScriptStringLength(o.s, true, m_bUtf8)).c_str(), VALUE_INTEGER);
    }
    else if (m_nVersion >= 6 && IsMarker(o.s, "Stage", true))
    {
        StageMember(strName, nullptr);
    }
    else
    {
        MemberError(o, strName);
        m_player.Push("", VALUE_UNDEFINED);
    }
    Verbose([&] { return QStringLiteral("getMember \"%1\",\"%2\"").arg(W(o.s), W(strName)); });
}

void CActionDispatch::SetMemberAction()
{
    SValue v = PopV();
    std::string strName = PopS();
    SValue o = PopV();
    SObjectInstance* p = m_nVersion >= 5 ? SObjectInstance::FromRef(o.s) : nullptr;
    if (p)
    {
        p->SetMemberByNarrowNames(strName.c_str(), v.s.c_str(), m_bUtf8, v.t);
    }
    else if (m_nVersion >= 6 && IsMarker(o.s, "Stage", true))
    {
        StageMember(strName, &v);
    }
    else
    {
        MemberError(o, strName);
    }
    Line(
        [&]
        {
            return QStringLiteral("setMember \"%1\",\"%2\",\"%3\"").arg(W(o.s), W(strName), W(v.s)) +
                   (m_ctx.m_bVerbose ? MovieTextToWide(m_player.DescribeStack(), m_bUtf8) : QString());
        });
}
