// Methods the interpreter answers itself when a called name is no function: toString with a radix, the
// string methods, Key and Mouse, the movie clip methods, parseInt, parseFloat, escape and unescape, and the
// Stage members.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include <strings.h>

#include "player/core/Player.h"
#include "player/script/ActionDispatch.h"
#include "player/script/Builtins.h"
#include "player/script/ObjectInstance.h"
#include "player/script/ScriptLimits.h"
#include "player/script/ScriptMessages.h"
#include "player/stream/Clip.h"

namespace
{
bool NameIs(const std::string& s, const char* p)
{
    return strcasecmp(s.c_str(), p) == 0;
}

bool IsMarkerText(const std::string& s, const char* pName, bool bNoCase)
{
    if (s.size() < 2 || s[0] != 1)
    {
        return false;
    }
    return bNoCase ? strcasecmp(s.c_str() + 1, pName) == 0 : s.compare(1, std::string::npos, pName) == 0;
}

std::string InRadix(uint32_t n, int nRadix)
{
    std::string s;
    do
    {
        int d = int(n % uint32_t(nRadix));
        s.insert(s.begin(), char(d < 10 ? '0' + d : 'a' + d - 10));
        n /= uint32_t(nRadix);
    } while (n);
    return s;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
    {
        return c - '0';
    }
    c = char(c | 0x20);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// escape: every byte of the movie text other than an ASCII letter or digit becomes "%" and two upper-case
// hexadecimal digits, so a UTF-8 character gives one escape per byte.
std::string EscapeUrlText(const std::string& s)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(s.size());
    for (char c : s)
    {
        const auto b = uint8_t(c);
        if ((b >= '0' && b <= '9') || ((b | 0x20) >= 'a' && (b | 0x20) <= 'z'))
        {
            out += c;
        }
        else
        {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 15];
        }
    }
    return out;
}

// unescape: "%" and two hexadecimal digits give that byte and "+" a space, as a URL query is read; a
// "%" that two digits do not follow is dropped with the characters read for it, as the other players do.
std::string UnescapeUrlText(const std::string& s)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i)
    {
        if (s[i] == '+')
        {
            out += ' ';
        }
        else if (s[i] != '%')
        {
            out += s[i];
        }
        else if (i + 1 < s.size())
        {
            const int nHigh = HexDigit(s[++i]);
            if (nHigh >= 0 && i + 1 < s.size())
            {
                const int nLow = HexDigit(s[++i]);
                if (nLow >= 0)
                {
                    out += char(nHigh * 16 + nLow);
                }
            }
        }
    }
    return out;
}
} // namespace

void CActionDispatch::ResolveMethod(SCall& call)
{
    const int nArgs = int(call.aArgs.size());
    const char* n = call.strName.c_str();
    auto text = [this](const QString& s) { return SValue{WideToMovieText(s, m_bUtf8), VALUE_STRING}; };
    auto undefinedWithReport = [&]()
    {
        ReportNoSuchMember(&m_player, Place(), n);
        call.result = {std::string(), VALUE_UNDEFINED};
    };
    if (!call.bHasObject && NameIs(call.strName, "trace") && nArgs == 1)
    {
        // From SWF 5 this program's movies write trace(x) as a call of the function "trace". Preview
        // movies define it (it writes the Trace action and feeds the stage window's trace channel), but
        // a movie exported on its own does not, and played here it would trace nothing at all. Unknown
        // otherwise, the call writes its argument as the Trace action does.
        PostTrace(call.aArgs[0]);
        call.result = {std::string(), VALUE_UNDEFINED};
        return;
    }
    if (NameIs(call.strName, "toString") && nArgs <= 1)
    {
        if (!call.bHasObject)
        {
            call.result = {std::string(), VALUE_STRING};
            return;
        }
        // A boolean gives "true" or "false", as in the players.
        std::string s =
            ValueToDisplayText(call.object.s, call.object.t, m_bUtf8, call.object.t == VALUE_BOOLEAN);
        if (nArgs == 1 && IsNumberType(call.object.t))
        {
            int32_t nRadix = call.ArgInt(0, 0);
            if (nRadix < 2 || nRadix > 36)
            {
                ReportBadRadix(&m_player, Place(), n);
            }
            else if (nRadix != 10)
            {
                int32_t v = 0;
                TextToInteger(call.object.s.c_str(), &v, m_nVersion >= 6);
                s = InRadix(uint32_t(v), nRadix);
            }
        }
        call.result = {s, VALUE_STRING};
        return;
    }
    if (!call.pCallClip)
    {
        if (!call.bHasObject)
        {
            return undefinedWithReport();
        }
        if (call.object.t == VALUE_STRING && !call.pObject &&
            !(call.object.s.size() > 1 && call.object.s[0] == 1))
        {
            return StringMethod(call, MovieTextToWide(call.object.s, m_bUtf8));
        }
        if (IsMarkerText(call.object.s, "Key", false))
        {
            if (NameIs(call.strName, "getAscii") && nArgs == 0)
            {
                call.result = {std::to_string(m_player.m_nLastKeyCode), VALUE_NUMBER};
            }
            else if (NameIs(call.strName, "getCode") && nArgs == 0)
            {
                call.result = {std::to_string(m_player.m_nLastVirtualKey), VALUE_NUMBER};
            }
            else if (NameIs(call.strName, "isDown") && nArgs == 1)
            {
                const int32_t nKey = call.ArgInt(0, 0);
                const bool bDown = nKey > 0 && nKey < 256 && m_player.m_abKeyDown[nKey];
                call.result = {bDown ? "1" : "", VALUE_BOOLEAN};
            }
            else if (NameIs(call.strName, "isToggled") && nArgs == 1)
            {
                call.result = {std::string(), VALUE_BOOLEAN};
            }
            else
            {
                undefinedWithReport();
            }
            if (call.result.t == VALUE_BOOLEAN && m_nVersion < 5)
            {
                call.result.s = "0";
            }
            return;
        }
        if (IsMarkerText(call.object.s, "Mouse", false))
        {
            bool bShow = NameIs(call.strName, "show");
            if ((bShow || NameIs(call.strName, "hide")) && nArgs == 0)
            {
                bool bWas = m_player.m_display.m_bCursorShown;
                m_player.m_display.m_bCursorShown = bShow;
                call.result = {bWas ? "1" : (m_nVersion >= 5 ? "" : "0"), VALUE_BOOLEAN};
            }
            else
            {
                undefinedWithReport();
            }
            return;
        }
        return undefinedWithReport();
    }
    if (NameIs(call.strName, "getBytesLoaded") || NameIs(call.strName, "getBytesTotal"))
    {
        SClip* pLevel = call.pCallClip->m_pLevelRoot;
        double d =
            NameIs(call.strName, "getBytesLoaded") ? pLevel->m_nDataLength : double(pLevel->m_nTotalLength);
        call.result = {NumberToText(d), VALUE_NUMBER};
        return;
    }
    ClipMethod(call);
    if (call.bHasResult)
    {
        return;
    }
    if (call.bHasObject)
    {
        return undefinedWithReport();
    }
    if (NameIs(call.strName, "parseFloat") && nArgs == 1)
    {
        double d = 0;
        TextToNumber(call.aArgs[0].s.c_str(), &d, false);
        call.result = {NumberToText(d), VALUE_NUMBER};
    }
    else if (NameIs(call.strName, "parseInt") && (nArgs == 1 || nArgs == 2))
    {
        int32_t v = 0;
        if (nArgs == 1)
        {
            TextToInteger(call.aArgs[0].s.c_str(), &v, true);
        }
        else
        {
            int32_t nRadix = call.ArgInt(1, 10);
            if (nRadix < 2 || nRadix > 36)
            {
                ReportBadRadix(&m_player, Place(), n);
                nRadix = 10;
            }
            const char* p = call.aArgs[0].s.c_str();
            if (*p == '0')
            {
                ++p;
                if (*p == 'x' || *p == 'X')
                {
                    ++p;
                }
            }
            v = int32_t(std::strtol(p, nullptr, nRadix));
        }
        call.result = {std::to_string(v), VALUE_NUMBER};
    }
    else if (NameIs(call.strName, "escape") || NameIs(call.strName, "unescape"))
    {
        // The argument as a string (none is the empty text); arguments after the first are not read.
        const std::string strIn =
            nArgs ? ValueToDisplayText(call.aArgs[0].s, call.aArgs[0].t, m_bUtf8, true) : std::string();
        std::string strOut = NameIs(call.strName, "escape") ? EscapeUrlText(strIn) : UnescapeUrlText(strIn);
        if (!ScriptTextFits(&m_player, strOut.size()))
        {
            strOut.clear();
        }
        AddScriptWork(m_player, strOut.size());
        call.result = {std::move(strOut), VALUE_STRING};
    }
    else
    {
        call.result = {"0", VALUE_NUMBER};
    }
    (void)text;
}

// ---- String methods ----

void CActionDispatch::StringMethod(SCall& call, const QString& s)
{
    const int n = int(s.size());
    const int nArgs = int(call.aArgs.size());
    auto arg = [&](int i)
    { return i < nArgs ? MovieTextToWide(call.aArgs[size_t(i)].s, m_bUtf8) : QString(); };
    auto out = [&](const QString& r) { call.result = {WideToMovieText(r, m_bUtf8), VALUE_STRING}; };
    auto num = [&](double d) { call.result = {NumberToText(d), VALUE_NUMBER}; };
    const std::string& name = call.strName;
    if ((NameIs(name, "toLowerCase") || NameIs(name, "toUpperCase")) && nArgs == 0)
    {
        // Each 16-bit unit changes case on its own, so the text keeps its length: "ß" stays "ß" (where a
        // whole-text upper-casing would give "SS").
        const bool bUpper = NameIs(name, "toUpperCase");
        QString r = s;
        for (QChar& c : r)
        {
            c = bUpper ? c.toUpper() : c.toLower();
        }
        out(r);
    }
    else if (NameIs(name, "charAt") && nArgs == 1)
    {
        int i = call.ArgInt(0, 0);
        out(i < 0 || i >= n ? QString() : QString(s[i]));
    }
    else if (NameIs(name, "charCodeAt") && nArgs == 1)
    {
        int i = call.ArgInt(0, 0);
        num(i < 0 || i >= n ? 0 : s[i].unicode());
    }
    else if (NameIs(name, "concat"))
    {
        QString r = s;
        for (int i = 0; i < nArgs; ++i)
        {
            if (!AppendScriptText(&m_player, r, ValueToWideDisplayText(call.aArgs[size_t(i)].s, m_bUtf8)))
            {
                r.clear();
                break;
            }
        }
        out(r);
    }
    else if (NameIs(name, "indexOf") && (nArgs == 1 || nArgs == 2))
    {
        int nStart = call.ArgInt(1, 0);
        QString needle = arg(0);
        if (nStart < 0 || nStart >= n)
        {
            num(-1);
        }
        else
        {
            num(needle.isEmpty() ? nStart : s.indexOf(needle, nStart));
        }
    }
    else if (NameIs(name, "lastIndexOf") && (nArgs == 1 || nArgs == 2))
    {
        int nFrom = call.ArgInt(1, n - 1);
        QString needle = arg(0);
        int nResult = -1;
        if (nFrom >= 0 && nFrom < n && !needle.isEmpty())
        {
            for (int i = s.indexOf(needle); i >= 0 && i <= nFrom;
                 i = s.indexOf(needle, i + int(needle.size())))
            {
                nResult = i;
            }
        }
        num(nResult);
    }
    else if (NameIs(name, "slice") && (nArgs == 1 || nArgs == 2))
    {
        int a = call.ArgInt(0, 0), b = call.ArgInt(1, n);
        a = a < 0 ? std::max(0, a + n) : a;
        b = b < 0 ? std::max(0, b + n) : b;
        a = std::min(a, n);
        b = std::min(b, n);
        out(a >= b ? QString() : s.mid(a, b - a));
    }
    else if (NameIs(name, "substr") && (nArgs == 1 || nArgs == 2))
    {
        int nStart = call.ArgInt(0, 0), nCount = call.ArgInt(1, n);
        if (nStart < 0)
        {
            nStart = std::max(0, nStart + n);
        }
        nStart = std::min(nStart, n);
        nCount = std::min(std::clamp(nCount, 0, n), n - nStart);
        out(nStart >= n || nCount < 1 ? QString() : s.mid(nStart, nCount));
    }
    else if (NameIs(name, "substring") && (nArgs == 1 || nArgs == 2))
    {
        int a = call.ArgInt(0, 0), b = call.ArgInt(1, n);
        if (b < a)
        {
            std::swap(a, b);
        }
        a = std::min(std::max(a, 0), n);
        b = std::min(std::max(b, 0), n);
        out(a >= n ? QString() : s.mid(a, b - a));
    }
    else if (NameIs(name, "split") && nArgs <= 2)
    {
        // An undefined separator is no separator: it never cuts the text into single characters.
        const bool bSepGiven = nArgs >= 1 && call.aArgs[0].t != VALUE_UNDEFINED;
        QString strSep = bSepGiven ? arg(0) : (m_nVersion >= 6 ? QString() : QStringLiteral(","));
        bool bHasSep = bSepGiven || m_nVersion < 6;
        // One part more than an array may hold is enough to know the script has to stop.
        int nLimit = std::min(call.ArgInt(1, 2147483647), kMaxArrayElements + 1);
        QStringList aParts;
        if (bHasSep && !strSep.isEmpty())
        {
            int nFrom = 0;
            while (aParts.size() < nLimit)
            {
                int i = s.indexOf(strSep, nFrom);
                if (i < 0)
                {
                    aParts.append(s.mid(nFrom));
                    break;
                }
                aParts.append(s.mid(nFrom, i - nFrom));
                nFrom = i + int(strSep.size());
            }
        }
        else if (bHasSep && m_nVersion >= 6)
        {
            for (int i = 0; i < std::min(nLimit, n); ++i)
            {
                aParts.append(QString(s[i]));
            }
        }
        else
        {
            aParts.append(s);
        }
        AddScriptWork(m_player, size_t(n) * sizeof(QChar) + size_t(aParts.size()) * sizeof(CStringAndType));
        if (aParts.size() > kMaxArrayElements)
        {
            StopRunawayScript(m_player);
            call.result = {std::string(), VALUE_UNDEFINED};
            return;
        }
        std::vector<int> aTypes(size_t(aParts.size()), VALUE_STRING);
        std::vector<std::string> aTexts;
        for (const QString& p : aParts)
        {
            aTexts.push_back(WideToMovieText(p, m_bUtf8));
        }
        SClip* pHome = m_list.pClip ? m_list.pClip : Target();
        SObjectInstance* pArray =
            CreateArrayObject(&m_player, pHome, int(aTexts.size()), aTypes.data(), aTexts.data());
        call.result = {SObjectInstance::MakeRef(pArray), VALUE_STRING};
    }
    else
    {
        ReportNoSuchMember(&m_player, Place(), name.c_str());
        call.result = {std::string(), VALUE_UNDEFINED};
    }
}

// ---- Movie clip methods ----

void CActionDispatch::ClipMethod(SCall& call)
{
    SClip* pClip = call.pCallClip;
    SDisplayObject* o = pClip->m_pObject;
    const int nArgs = int(call.aArgs.size());
    const std::string& name = call.strName;
    call.bHasResult = true;
    if ((NameIs(name, "duplicateMovieClip") && nArgs >= 2) ||
        (NameIs(name, "createEmptyMovieClip") && nArgs == 2))
    {
        bool bDuplicate = NameIs(name, "duplicateMovieClip");
        int nDepth = call.ArgInt(1, 0) + kClipDepthOffset;
        AddScriptWork(m_player, kClipWorkBytes);
        SDisplayObject* pNew = nullptr;
        if (bDuplicate && o && o->m_pParent && o->m_pParent->m_pClip && pClip->m_bSpriteClip)
        {
            pNew =
                o->m_pParent->m_pClip->CreateSpriteObject(pClip, call.aArgs[0].s.c_str(), uint16_t(nDepth));
        }
        else if (!bDuplicate)
        {
            pNew = pClip->CreateEmptySprite(call.aArgs[0].s.c_str(), uint16_t(nDepth));
        }
        call.result =
            m_nVersion >= 6 && pNew
                ? SValue{SObjectInstance::MakeRef(SObjectInstance::ForDisplayObject(pNew)), VALUE_STRING}
                : SValue{std::string(), VALUE_UNDEFINED};
        if (m_list.bClipGone && m_nVersion >= 5)
        {
            m_bEnd = true;
        }
    }
    else if (NameIs(name, "stop") && nArgs == 0)
    {
        pClip->Stop();
        call.result = {std::string(), VALUE_UNDEFINED};
    }
    // From SWF 5 the script compiler writes play(), nextFrame(), prevFrame(), gotoAndPlay(f) and
    // gotoAndStop(f) on the own timeline as calls of functions of those names, which reach the timeline
    // here; they move it as the frame actions of SWF 4 do. A frame given as text is a number, a label or
    // a path and a frame, read as GotoFrame2 reads its operand.
    else if (NameIs(name, "play") && nArgs == 0)
    {
        pClip->Play(false);
        call.result = {std::string(), VALUE_UNDEFINED};
    }
    else if ((NameIs(name, "nextFrame") || NameIs(name, "prevFrame")) && nArgs == 0)
    {
        pClip->GotoFrame(pClip->m_nCurFrame + (NameIs(name, "nextFrame") ? 1 : -1));
        call.result = {std::string(), VALUE_UNDEFINED};
    }
    // From SWF 5 clip.removeMovieClip() is compiled as a call of that method: it removes the clip as the
    // RemoveSprite action of SWF 4 does, only clips placed by a script.
    else if (NameIs(name, "removeMovieClip") && nArgs == 0)
    {
        RemoveClip(pClip);
        call.result = {std::string(), VALUE_UNDEFINED};
    }
    else if ((NameIs(name, "gotoAndPlay") || NameIs(name, "gotoAndStop")) && nArgs == 1)
    {
        int nFrame = 0;
        if (SClip* pFound = m_player.ResolveFrame(call.aArgs[0].s.c_str(), pClip, &nFrame))
        {
            pFound->GotoFrame(nFrame);
            if (NameIs(name, "gotoAndPlay"))
            {
                pFound->Play(false);
            }
        }
        call.result = {std::string(), VALUE_UNDEFINED};
    }
    else if (NameIs(name, "getDepth") && nArgs == 0 && m_nVersion >= 6 && o)
    {
        call.result = {NumberToText(double(o->m_nDepth) - kClipDepthOffset), VALUE_NUMBER};
    }
    else if (NameIs(name, "swapDepths") && nArgs == 1 && m_nVersion >= 5 && o)
    {
        const SValue& a = call.aArgs[0];
        if (a.t != VALUE_STRING)
        {
            bool bRead = false;
            int32_t n = call.ArgInt(0, 0, &bRead);
            if (bRead)
            {
                m_player.m_display.SwapDepths(o, uint16_t(n + kClipDepthOffset));
            }
        }
        else
        {
            SObjectInstance* pOther = SObjectInstance::FromRef(a.s);
            SDisplayObject* pTarget = pOther && pOther->m_pDisplayObject
                                          ? pOther->m_pDisplayObject
                                          : m_player.FindTarget(o, a.s.c_str(), false);
            if (pTarget)
            {
                m_player.m_display.SwapDepths(o, pTarget->m_nDepth);
            }
            else
            {
                ReportTargetError(&m_player, pClip, Place(), a.s.c_str());
            }
        }
        call.result = {"0", VALUE_NUMBER};
    }
    else if (ClipGeometryMethod(call) || ClipRequestMethod(call))
    {
        return;
    }
    else
    {
        call.bHasResult = false;
    }
}

// From SWF 5 getURL(url, window, method), loadMovie(url, method), loadVariables(url, method) and
// unloadMovie() in a script are calls of functions of those names, or of methods of a clip, and reach
// the timeline or the clip here. Each makes the request of the GetURL2 action that the same statement
// of SWF 4 writes with the clip as the current target: getURL opens the URL or loads it into the level
// its window names; the others load into or unload the clip itself. A method "GET" or "POST" sends the
// clip's variables.
bool CActionDispatch::ClipRequestMethod(SCall& call)
{
    const std::string& name = call.strName;
    const int nArgs = int(call.aArgs.size());
    const bool bGetUrl = NameIs(name, "getURL") && nArgs >= 1 && nArgs <= 3;
    const bool bLoadMovie = NameIs(name, "loadMovie") && nArgs >= 1 && nArgs <= 2;
    const bool bLoadVariables = NameIs(name, "loadVariables") && nArgs >= 1 && nArgs <= 2;
    const bool bUnload = NameIs(name, "unloadMovie") && nArgs == 0;
    // A method called on a value that is no clip (a misspelt clip name) finds no clip to load into.
    const bool bOnClip = !call.bHasObject || (call.pObject && call.pObject->m_pDisplayObject);
    if ((!bGetUrl && !bLoadMovie && !bLoadVariables && !bUnload) || !bOnClip)
    {
        return false;
    }
    call.bHasResult = true;
    call.result = {std::string(), VALUE_UNDEFINED};
    SClip* pClip = call.pCallClip;
    const int nMethodArg = bGetUrl ? 2 : 1;
    int nMethod = 0;
    if (nArgs > nMethodArg)
    {
        const std::string& strMethod = call.aArgs[size_t(nMethodArg)].s;
        nMethod = NameIs(strMethod, "GET") ? 1 : NameIs(strMethod, "POST") ? 2 : 0;
    }
    const std::string strUrl = bUnload ? std::string() : call.aArgs[0].s;
    if (bGetUrl)
    {
        const SValue* pWindow = nArgs >= 2 ? &call.aArgs[1] : nullptr;
        const bool bNoWindow = !pWindow || pWindow->t == VALUE_UNDEFINED || pWindow->t == VALUE_NULL;
        RequestURL(strUrl, bNoWindow ? std::string() : pWindow->s, nMethod, false, pClip);
        return true;
    }
    if (!pClip->m_pObject)
    {
        return true;
    }
    std::string strPath;
    m_player.GetTargetPath(pClip->m_pObject, false, &strPath);
    nMethod |= bLoadVariables ? 0xC0 : 0x40;
    RequestURL(strUrl, strPath == "/" ? std::string("_level0") : strPath, nMethod, false, pClip);
    return true;
}

// ---- Stage ----

bool CActionDispatch::StageMember(const std::string& strName, const SValue* pSet)
{
    uint32_t& mode = m_player.m_nScaleMode;
    static const char* const kModes[] = {"showAll", "noBorder", "exactFit", "noScale"};
    if (pSet)
    {
        if (NameIs(strName, "scaleMode"))
        {
            uint32_t n = 0;
            for (uint32_t i = 0; i < 4; ++i)
            {
                if (NameIs(pSet->s, kModes[i]))
                {
                    n = i;
                }
            }
            mode = (mode & ~0xFu) | n;
        }
        else if (NameIs(strName, "align"))
        {
            static const struct
            {
                const char* a;
                const char* b;
                uint32_t bits;
            } kAlign[] = {{"T", "T", 64},   {"B", "B", 128},  {"L", "L", 16},    {"R", "R", 32},
                          {"TL", "LT", 80}, {"TR", "RT", 96}, {"BL", "LB", 144}, {"BR", "RB", 160}};
            uint32_t n = 0;
            for (const auto& a : kAlign)
            {
                if (NameIs(pSet->s, a.a) || NameIs(pSet->s, a.b))
                {
                    n = a.bits;
                }
            }
            mode = (mode & ~0xF0u) | n;
        }
        else
        {
            return false;
        }
        m_player.UpdateView(2);
        return true;
    }
    if (NameIs(strName, "width") || NameIs(strName, "height"))
    {
        bool bWidth = NameIs(strName, "width");
        int64_t n;
        if ((mode & 15) != 3)
        {
            n = (bWidth ? m_player.m_root.m_rcFrame.Width() : m_player.m_root.m_rcFrame.Height()) / 20;
        }
        else
        {
            const SRect& rc = m_player.m_display.m_rcDevice;
            n = bWidth ? rc.Width() : rc.Height();
            if (m_player.m_display.m_bAntiAlias)
            {
                n /= 4;
            }
        }
        m_player.Push(std::to_string(n).c_str(), VALUE_INTEGER);
    }
    else if (NameIs(strName, "scaleMode"))
    {
        if ((mode & 15) < 4)
        {
            m_player.PushString(kModes[mode & 15]);
        }
        else
        {
            m_player.Push("", VALUE_UNDEFINED);
        }
    }
    else if (NameIs(strName, "align"))
    {
        std::string s;
        if (mode & 16)
        {
            s += 'L';
        }
        if (mode & 32)
        {
            s += 'R';
        }
        if (mode & 64)
        {
            s += 'T';
        }
        if (mode & 128)
        {
            s += 'B';
        }
        m_player.PushString(s.c_str());
    }
    else
    {
        ReportCannotFind(&m_player, Place(), strName.c_str());
        m_player.Push("", VALUE_UNDEFINED);
    }
    return true;
}
