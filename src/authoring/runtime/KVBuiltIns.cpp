#include "KVBuiltIns.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <unordered_map>

namespace
{
constexpr double kDegrees = 57.29577951308232;
constexpr double kRadians = 0.017453292519943295;

using Arguments = std::vector<CKVValue>;

double Arg(const Arguments& a, size_t i)
{
    return i < a.size() ? a[i].ToNumber() : std::numeric_limits<double>::quiet_NaN();
}

QString Text(const Arguments& a, size_t i)
{
    return i < a.size() ? a[i].ToString() : QString();
}

// Integers stay integers, so that folded values print as the player prints them.
CKVValue Number(double d)
{
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 2147483648.0 && !(d == 0 && std::signbit(d)))
    {
        return CKVValue(int(d));
    }
    return CKVValue(d);
}

// ---- Reading integers from text ----

// The value of one digit in radix nRadix, or -1.
int DigitValue(QChar c, int nRadix)
{
    const char16_t u = c.unicode();
    int nDigit = -1;
    if (u >= u'0' && u <= u'9')
    {
        nDigit = u - u'0';
    }
    else if (u >= u'a' && u <= u'z')
    {
        nDigit = u - u'a' + 10;
    }
    else if (u >= u'A' && u <= u'Z')
    {
        nDigit = u - u'A' + 10;
    }
    return nDigit < nRadix ? nDigit : -1;
}

// The C library's string-to-long reading from nPos: blanks, an optional sign, then the digits of
// nRadix as far as they go, kept to the 32-bit range; 0 when no digit is read.
int ReadLong(const QString& s, qsizetype nPos, int nRadix)
{
    while (nPos < s.size() && (s[nPos] == u' ' || (s[nPos] >= u'\t' && s[nPos] <= u'\r')))
    {
        ++nPos;
    }
    bool bNegative = false;
    if (nPos < s.size() && (s[nPos] == u'+' || s[nPos] == u'-'))
    {
        bNegative = s[nPos] == u'-';
        ++nPos;
    }
    int64_t nValue = 0;
    for (int nDigit; nPos < s.size() && (nDigit = DigitValue(s[nPos], nRadix)) >= 0; ++nPos)
    {
        nValue = std::min<int64_t>(nValue * nRadix + nDigit, int64_t(1) << 32);
    }
    nValue = bNegative ? -nValue : nValue;
    return int(std::clamp<int64_t>(nValue, std::numeric_limits<int32_t>::min(),
                                   std::numeric_limits<int32_t>::max()));
}

// ---- Math ----

using NumberFunction = std::function<double(const Arguments&)>;

const std::unordered_map<QString, NumberFunction>& MathFunctions()
{
    static const std::unordered_map<QString, NumberFunction> s_table = {
        {QStringLiteral("abs"), [](const Arguments& a) { return std::fabs(Arg(a, 0)); }},
        {QStringLiteral("acos"), [](const Arguments& a) { return std::acos(Arg(a, 0)); }},
        {QStringLiteral("acosdeg"), [](const Arguments& a) { return std::acos(Arg(a, 0)) * kDegrees; }},
        {QStringLiteral("asin"), [](const Arguments& a) { return std::asin(Arg(a, 0)); }},
        {QStringLiteral("asindeg"), [](const Arguments& a) { return std::asin(Arg(a, 0)) * kDegrees; }},
        {QStringLiteral("atan"), [](const Arguments& a) { return std::atan(Arg(a, 0)); }},
        {QStringLiteral("atandeg"), [](const Arguments& a) { return std::atan(Arg(a, 0)) * kDegrees; }},
        {QStringLiteral("atan2"), [](const Arguments& a) { return std::atan2(Arg(a, 0), Arg(a, 1)); }},
        {QStringLiteral("atan2deg"),
         [](const Arguments& a) { return std::atan2(Arg(a, 0), Arg(a, 1)) * kDegrees; }},
        {QStringLiteral("ceil"), [](const Arguments& a) { return std::ceil(Arg(a, 0)); }},
        {QStringLiteral("cos"), [](const Arguments& a) { return std::cos(Arg(a, 0)); }},
        {QStringLiteral("cosdeg"), [](const Arguments& a) { return std::cos(Arg(a, 0) * kRadians); }},
        {QStringLiteral("degrees"), [](const Arguments& a) { return Arg(a, 0) * kDegrees; }},
        {QStringLiteral("radians"), [](const Arguments& a) { return Arg(a, 0) * kRadians; }},
        {QStringLiteral("exp"), [](const Arguments& a) { return std::exp(Arg(a, 0)); }},
        {QStringLiteral("floor"), [](const Arguments& a) { return std::floor(Arg(a, 0)); }},
        {QStringLiteral("log"), [](const Arguments& a) { return std::log(Arg(a, 0)); }},
        {QStringLiteral("log10"), [](const Arguments& a) { return std::log(Arg(a, 0)) / 2.302585092994046; }},
        {QStringLiteral("round"), [](const Arguments& a) { return std::floor(Arg(a, 0) + 0.5); }},
        {QStringLiteral("sin"), [](const Arguments& a) { return std::sin(Arg(a, 0)); }},
        {QStringLiteral("sindeg"), [](const Arguments& a) { return std::sin(Arg(a, 0) * kRadians); }},
        {QStringLiteral("sqrt"), [](const Arguments& a) { return std::sqrt(Arg(a, 0)); }},
        {QStringLiteral("tan"), [](const Arguments& a) { return std::tan(Arg(a, 0)); }},
        {QStringLiteral("tandeg"), [](const Arguments& a) { return std::tan(Arg(a, 0) * kRadians); }},
        {QStringLiteral("pow"), [](const Arguments& a) { return std::pow(Arg(a, 0), Arg(a, 1)); }},
        {QStringLiteral("approach"),
         [](const Arguments& a) { return Arg(a, 1) + Arg(a, 2) * (Arg(a, 0) - Arg(a, 1)); }},
        {QStringLiteral("clamp"),
         [](const Arguments& a) { return std::min(std::max(Arg(a, 0), Arg(a, 1)), Arg(a, 2)); }},
        {QStringLiteral("distancesq"),
         [](const Arguments& a)
         {
             const double dx = Arg(a, 0) - Arg(a, 2);
             const double dy = Arg(a, 1) - Arg(a, 3);
             return dx * dx + dy * dy;
         }},
        {QStringLiteral("distance"),
         [](const Arguments& a)
         {
             const double dx = Arg(a, 0) - Arg(a, 2);
             const double dy = Arg(a, 1) - Arg(a, 3);
             return std::sqrt(dx * dx + dy * dy);
         }},
        {QStringLiteral("sign"),
         [](const Arguments& a)
         {
             const double d = Arg(a, 0);
             return d < 0 ? -1.0 : (d == 0 ? 0.0 : 1.0);
         }},
        {QStringLiteral("max"),
         [](const Arguments& a)
         {
             double d = Arg(a, 0);
             for (size_t i = 1; i < a.size(); ++i)
             {
                 const double x = Arg(a, i);
                 d = std::isnan(x) || std::isnan(d) ? std::numeric_limits<double>::quiet_NaN()
                                                    : std::max(d, x);
             }
             return d;
         }},
        {QStringLiteral("min"),
         [](const Arguments& a)
         {
             double d = Arg(a, 0);
             for (size_t i = 1; i < a.size(); ++i)
             {
                 const double x = Arg(a, i);
                 d = std::isnan(x) || std::isnan(d) ? std::numeric_limits<double>::quiet_NaN()
                                                    : std::min(d, x);
             }
             return d;
         }},
    };
    return s_table;
}

// ---- Strings (0-based positions, the String methods of the player) ----

int Position(const Arguments& a, size_t i, int nDefault)
{
    if (i >= a.size() || a[i].IsUndefined())
    {
        return nDefault;
    }
    const double d = a[i].ToNumber();
    if (std::isnan(d))
    {
        return 0;
    }
    return int(std::clamp(d, -2147483648.0, 2147483647.0));
}

QString TrimText(const QString& str, bool bLeft, bool bRight)
{
    qsizetype nStart = 0;
    qsizetype nEnd = str.size();
    while (bLeft && nStart < nEnd && str[nStart].unicode() < 33)
    {
        ++nStart;
    }
    while (bRight && nEnd > nStart && str[nEnd - 1].unicode() < 33)
    {
        --nEnd;
    }
    return str.mid(nStart, nEnd - nStart);
}

CKVValue StringMethod(const QString& s, const QString& strName, const Arguments& a)
{
    const int nLength = int(s.size());
    auto clampIndex = [nLength](int n) { return std::clamp(n < 0 ? n + nLength : n, 0, nLength); };
    if (strName == QLatin1String("charAt"))
    {
        const int i = Position(a, 0, 0);
        return CKVValue(i >= 0 && i < nLength ? QString(s[i]) : QString());
    }
    if (strName == QLatin1String("charCodeAt"))
    {
        const int i = Position(a, 0, 0);
        return i >= 0 && i < nLength ? CKVValue(int(s[i].unicode()))
                                     : CKVValue(std::numeric_limits<double>::quiet_NaN());
    }
    if (strName == QLatin1String("concat"))
    {
        QString str = s;
        for (const CKVValue& value : a)
        {
            str += value.ToString();
        }
        return CKVValue(str);
    }
    if (strName == QLatin1String("indexOf"))
    {
        return CKVValue(int(s.indexOf(Text(a, 0), std::max(0, Position(a, 1, 0)))));
    }
    if (strName == QLatin1String("lastIndexOf"))
    {
        return CKVValue(int(s.lastIndexOf(Text(a, 0), Position(a, 1, nLength))));
    }
    if (strName == QLatin1String("slice"))
    {
        const int nStart = clampIndex(Position(a, 0, 0));
        const int nEnd = clampIndex(Position(a, 1, nLength));
        return CKVValue(nStart < nEnd ? s.mid(nStart, nEnd - nStart) : QString());
    }
    if (strName == QLatin1String("substr"))
    {
        const int nStart = clampIndex(Position(a, 0, 0));
        const int nCount = std::max(0, Position(a, 1, nLength));
        return CKVValue(s.mid(nStart, nCount));
    }
    if (strName == QLatin1String("substring"))
    {
        int nStart = std::clamp(Position(a, 0, 0), 0, nLength);
        int nEnd = std::clamp(Position(a, 1, nLength), 0, nLength);
        if (nEnd < nStart)
        {
            std::swap(nStart, nEnd);
        }
        return CKVValue(s.mid(nStart, nEnd - nStart));
    }
    if (strName == QLatin1String("toLowerCase"))
    {
        return CKVValue(s.toLower());
    }
    if (strName == QLatin1String("toUpperCase"))
    {
        return CKVValue(s.toUpper());
    }
    if (strName == QLatin1String("toString"))
    {
        return CKVValue(s);
    }
    if (strName == QLatin1String("trim") || strName == QLatin1String("trimLeft") ||
        strName == QLatin1String("trimRight"))
    {
        return CKVValue(
            TrimText(s, strName != QLatin1String("trimRight"), strName != QLatin1String("trimLeft")));
    }
    return CKVValue();
}

// The string functions of the language's SWF 4 style.
bool StringFunction(const QString& strName, const Arguments& a, CKVValue& result)
{
    if (strName == QLatin1String("chr") || strName == QLatin1String("mbchr"))
    {
        // A code that is no number (chr() or chr(0/0)) gives the character 0; others wrap to 16 bits.
        const double dCode = Arg(a, 0);
        const int64_t nCode =
            std::isfinite(dCode) ? static_cast<int64_t>(std::fmod(std::trunc(dCode), 65536.0)) : 0;
        result = CKVValue(QString(QChar(static_cast<char16_t>(static_cast<uint16_t>(nCode)))));
        return true;
    }
    if (strName == QLatin1String("ord") || strName == QLatin1String("mbord"))
    {
        const QString s = Text(a, 0);
        result = CKVValue(s.isEmpty() ? 0 : int(s[0].unicode()));
        return true;
    }
    if (strName == QLatin1String("length") || strName == QLatin1String("mblength"))
    {
        result = CKVValue(int(Text(a, 0).size()));
        return true;
    }
    if (strName == QLatin1String("fromCharCode"))
    {
        QString str;
        for (size_t i = 0; i < a.size(); ++i)
        {
            str += QChar(char16_t(Arg(a, i)));
        }
        result = CKVValue(str);
        return true;
    }
    if (strName == QLatin1String("substring") && a.size() == 3)
    {
        // substring(s, index, count): SWF 4 positions, 1-based.
        const QString s = Text(a, 0);
        const int nIndex = std::max(1, int(Arg(a, 1)));
        const int nCount = int(Arg(a, 2));
        result = CKVValue(nCount < 0 ? s.mid(nIndex - 1) : s.mid(nIndex - 1, nCount));
        return true;
    }
    return false;
}

bool Conversion(const QString& strName, const Arguments& a, CKVValue& result)
{
    if (strName == QLatin1String("Boolean"))
    {
        result = CKVValue(!a.empty() && a[0].ToBoolean());
    }
    else if (strName == QLatin1String("int"))
    {
        result = CKVValue(a.empty() ? 0 : a[0].ToInteger());
    }
    else if (strName == QLatin1String("Number"))
    {
        result = Number(Arg(a, 0));
    }
    else if (strName == QLatin1String("parseFloat"))
    {
        // The number at the start of the text whatever the value mode ("3.5x" is 3.5, none is 0).
        const bool bNumeric = !a.empty() && (a[0].IsNumber() || a[0].IsInteger() || a[0].IsBoolean());
        result = a.empty()  ? CKVValue()
                 : bNumeric ? a[0]
                            : CKVValue(CKVValue::ComputeNumberLoose(a[0].ToString()));
    }
    else if (strName == QLatin1String("parseInt"))
    {
        if (a.size() == 1)
        {
            result = CKVValue(ParseScriptIntegerWithPrefix(a[0].ToString()));
        }
        else if (a.size() >= 2)
        {
            result = CKVValue(ParseScriptIntegerInRadix(a[0].ToString(), a[1].ToInteger()));
        }
    }
    else if (strName == QLatin1String("isNaN"))
    {
        result = CKVValue(bool(std::isnan(Arg(a, 0))));
    }
    else if (strName == QLatin1String("isFinite"))
    {
        result = CKVValue(bool(std::isfinite(Arg(a, 0))));
    }
    else if (strName == QLatin1String("String") || strName == QLatin1String("toString"))
    {
        result = CKVValue(Text(a, 0));
    }
    else
    {
        return false;
    }
    return true;
}
} // namespace

// parseInt(text): an optional sign, then 0x or 0X for hexadecimal, a leading 0 for octal, else
// decimal; the integer read from the start of the text ("12abc" is 12).
int ParseScriptIntegerWithPrefix(const QString& s)
{
    qsizetype nPos = 0;
    while (nPos < s.size() && (s[nPos] == u' ' || (s[nPos] >= u'\t' && s[nPos] <= u'\r')))
    {
        ++nPos;
    }
    const bool bNegative = nPos < s.size() && s[nPos] == u'-';
    if (nPos < s.size() && (s[nPos] == u'+' || s[nPos] == u'-'))
    {
        ++nPos;
    }
    int nRadix = 10;
    if (nPos < s.size() && s[nPos] == u'0')
    {
        const bool bHex = nPos + 1 < s.size() && (s[nPos + 1] == u'x' || s[nPos + 1] == u'X');
        nRadix = bHex ? 16 : 8;
        nPos += bHex ? 2 : 1;
    }
    if (nPos < s.size() && (s[nPos] == u'+' || s[nPos] == u'-'))
    {
        return 0; // a second sign ends the number before any digit
    }
    const int nValue = ReadLong(s, nPos, nRadix);
    return bNegative ? -nValue : nValue;
}

// parseInt(text, radix): a radix outside 2 to 36 reads as 10; a leading 0, then an x or X, is
// skipped, so "0xff" and "ff" in radix 16 are both 255.
int ParseScriptIntegerInRadix(const QString& s, int nRadix)
{
    if (nRadix < 2 || nRadix > 36)
    {
        nRadix = 10;
    }
    qsizetype nPos = 0;
    if (nPos < s.size() && s[nPos] == u'0')
    {
        ++nPos;
        if (nPos < s.size() && (s[nPos] == u'x' || s[nPos] == u'X'))
        {
            ++nPos;
        }
    }
    return ReadLong(s, nPos, nRadix);
}

// (n).toString(radix): the integer form in that radix, digits 0-9 and a-z, a negative integer as
// its unsigned 32-bit two's complement; radix 10 is the plain string form; any radix outside 2 to 36
// gives undefined.
CKVValue ScriptTextInRadix(const CKVValue& number, int nRadix)
{
    if (nRadix < 2 || nRadix > 36)
    {
        return CKVValue();
    }
    if (nRadix == 10)
    {
        return CKVValue(number.ToString());
    }
    uint32_t nValue = static_cast<uint32_t>(number.ToInteger());
    QString strDigits;
    do
    {
        const uint32_t nDigit = nValue % uint32_t(nRadix);
        strDigits.prepend(QChar(nDigit < 10 ? u'0' + nDigit : u'a' + nDigit - 10));
        nValue /= uint32_t(nRadix);
    } while (nValue != 0);
    return CKVValue(strDigits);
}

CKVValue EvaluateGlobalFunction(CKVScope*, const QString& strName, const std::vector<CKVValue>& aArgs)
{
    const auto& math = MathFunctions();
    const auto it = math.find(strName);
    if (it != math.end())
    {
        return Number(it->second(aArgs));
    }
    CKVValue result;
    if (Conversion(strName, aArgs, result) || StringFunction(strName, aArgs, result))
    {
        return result;
    }
    if (!aArgs.empty())
    {
        // charAt(s, i) and the other methods written as functions of their string.
        return StringMethod(aArgs[0].ToString(), strName, Arguments(aArgs.begin() + 1, aArgs.end()));
    }
    return CKVValue();
}

CKVValue EvaluateValueMethod(const CKVValue& object, CKVScope*, const QString& strName,
                             const std::vector<CKVValue>& aArgs)
{
    if (object.IsObject() || object.IsUndefined())
    {
        return CKVValue();
    }
    if (strName == QLatin1String("toString") && (object.IsNumber() || object.IsInteger()) && !aArgs.empty())
    {
        return ScriptTextInRadix(object, aArgs[0].ToInteger());
    }
    return StringMethod(object.ToString(), strName, aArgs);
}

CKVValue EvaluateStringClassMethod(CKVScope*, const QString& strName, const std::vector<CKVValue>& aArgs)
{
    CKVValue result;
    if (strName == QLatin1String("fromCharCode") && StringFunction(strName, aArgs, result))
    {
        return result;
    }
    return CKVValue();
}

CKVValue EvaluateTimerMethod(CKVScope*, const QString&, const std::vector<CKVValue>&)
{
    return CKVValue();
}
