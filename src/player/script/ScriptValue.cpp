#include "player/script/ScriptValue.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "foundation/TextUtil.h"
#include "player/script/ObjectInstance.h"

// ---- Numbers ----

namespace
{
// The length of the longest beginning of a text that reads as a C decimal number: white space, sign,
// digits, fraction, exponent. Hexadecimal forms, "inf" and "nan" are not numbers to a script.
size_t DecimalPrefixLength(const char* p)
{
    size_t i = 0;
    while (p[i] && std::isspace(uint8_t(p[i])))
    {
        ++i;
    }
    if (p[i] == '+' || p[i] == '-')
    {
        ++i;
    }
    size_t nDigits = 0;
    while (std::isdigit(uint8_t(p[i])))
    {
        ++i, ++nDigits;
    }
    if (p[i] == '.')
    {
        ++i;
        while (std::isdigit(uint8_t(p[i])))
        {
            ++i, ++nDigits;
        }
    }
    if (nDigits == 0)
    {
        return 0;
    }
    if (p[i] == 'e' || p[i] == 'E')
    {
        size_t j = i + 1;
        if (p[j] == '+' || p[j] == '-')
        {
            ++j;
        }
        if (std::isdigit(uint8_t(p[j])))
        {
            while (std::isdigit(uint8_t(p[j])))
            {
                ++j;
            }
            i = j;
        }
    }
    return i;
}
} // namespace

std::string NumberToText(double x)
{
    return ScriptNumberText(x);
}

std::string IntegerToText(int32_t n)
{
    return std::to_string(n);
}

bool TextToInteger(const char* pText, int32_t* pOut, bool bRadixPrefix)
{
    if (!pText)
    {
        return false;
    }
    const char* p = pText;
    bool bNegative = false;
    if (*p == '+' || *p == '-')
    {
        bNegative = *p++ == '-';
    }
    if (!*p)
    {
        return false;
    }
    uint32_t nRadix = 10;
    const char* pAfterZero = nullptr;
    if (bRadixPrefix && *p == '0')
    {
        if (p[1] == 'x' || p[1] == 'X')
        {
            nRadix = 16;
            p += 2;
        }
        else
        {
            nRadix = 8;
            pAfterZero = ++p;
        }
    }
    int32_t nValue = 0;
    for (;; ++p)
    {
        char ch = *p;
        if (!ch)
        {
            *pOut = bNegative ? int32_t(0u - uint32_t(nValue)) : nValue;
            return true;
        }
        if (ch == '.' && nRadix == 8)
        {
            // "010.5": an octal reading that meets a point starts again as a decimal one.
            nRadix = 10;
            p = pAfterZero - 1;
            nValue = 0;
            continue;
        }
        uint32_t nDigit = 99;
        if (ch >= '0' && ch <= '9')
        {
            nDigit = uint32_t(ch - '0');
        }
        else if (nRadix == 16 && ch >= 'a' && ch <= 'f')
        {
            nDigit = uint32_t(ch - 'a' + 10);
        }
        else if (nRadix == 16 && ch >= 'A' && ch <= 'F')
        {
            nDigit = uint32_t(ch - 'A' + 10);
        }
        if (nDigit >= nRadix)
        {
            break;
        }
        int32_t nTimes = int32_t(uint32_t(nValue) * nRadix);
        if (nTimes / int32_t(nRadix) != nValue)
        {
            break; // 32-bit overflow
        }
        nValue = int32_t(uint32_t(nTimes) + nDigit);
    }
    *pOut = bNegative ? int32_t(0u - uint32_t(nValue)) : nValue;
    return false;
}

bool TextToNumber(const char* pText, double* pOut, bool bRadixPrefix)
{
    if (!pText || !*pText)
    {
        *pOut = 0;
        return false;
    }
    if ((pText[0] | 0x20) == 'n' && (pText[1] | 0x20) == 'a' && (pText[2] | 0x20) == 'n' && !pText[3])
    {
        *pOut = std::nan("");
        return true;
    }
    int32_t n = 0;
    if (TextToInteger(pText, &n, bRadixPrefix))
    {
        *pOut = n;
        return true;
    }
    size_t nLen = DecimalPrefixLength(pText);
    if (nLen == 0)
    {
        *pOut = 0;
        return false;
    }
    std::string prefix(pText, nLen);
    *pOut = std::strtod(prefix.c_str(), nullptr);
    return pText[nLen] == 0;
}

bool TypedTextToNumber(const char* pText, int nType, double* pOut, bool bRadixPrefix)
{
    if (IsNumberType(nType) && pText && (pText[0] == 'I' || (pText[0] == '-' && pText[1] == 'I')))
    {
        const bool bNegative = pText[0] == '-';
        if (std::strcmp(pText + (bNegative ? 1 : 0), "Infinity") == 0)
        {
            *pOut = bNegative ? -HUGE_VAL : HUGE_VAL;
            return true;
        }
    }
    return TextToNumber(pText, pOut, bRadixPrefix);
}

double ValueToNumber(const std::string& strText, int nType, int nVersion)
{
    double d = 0;
    if (!TypedTextToNumber(strText.c_str(), nType, &d, nVersion >= 6) && nType == VALUE_STRING &&
        nVersion >= 5)
    {
        return std::nan("");
    }
    return d;
}

int32_t NumberToInt32(double d)
{
    if (std::isnan(d) || d >= 2147483648.0 || d < -2147483648.0)
    {
        return INT32_MIN;
    }
    return int32_t(d);
}

bool BooleanTextIsTrue(const char* pText)
{
    int32_t n = 0;
    return TextToInteger(pText, &n, true) && n != 0;
}

bool TextIsTrue(const char* pText)
{
    double d = 0;
    if (TextToNumber(pText, &d, true))
    {
        return d != 0 || std::isnan(d);
    }
    return pText && (strcasecmp(pText, "true") == 0 || strcasecmp(pText, "yes") == 0);
}

// ---- Equality ----

namespace
{
bool NumbersEqual(const std::string& a, const std::string& b, bool bFrom6)
{
    // A number text "-0" is not a number to the comparison.
    if (a == "-0" || b == "-0")
    {
        return false;
    }
    double x = 0, y = 0;
    if (!TypedTextToNumber(a.c_str(), VALUE_NUMBER, &x, bFrom6))
    {
        x = std::nan("");
    }
    if (!TypedTextToNumber(b.c_str(), VALUE_NUMBER, &y, bFrom6))
    {
        y = std::nan("");
    }
    return x == y;
}

// A string compared with a number reads as a number; the texts of infinities are numbers only as number
// values, so such a string equals nothing.
bool IsInfinityText(const std::string& s)
{
    return s == "Infinity" || s == "-Infinity";
}

bool SameTypeEqual(const std::string& a, const std::string& b, int nType, bool bFrom6)
{
    switch (nType)
    {
    case VALUE_STRING:
        return a == b;
    case VALUE_FLOAT:
    case VALUE_NUMBER:
    case VALUE_INTEGER:
        return NumbersEqual(a, b, bFrom6);
    case VALUE_NULL:
    case VALUE_UNDEFINED:
        return true;
    case VALUE_BOOLEAN:
    {
        int32_t x = 0, y = 0;
        if (!TextToInteger(a.c_str(), &x, bFrom6))
        {
            x = 0;
        }
        if (!TextToInteger(b.c_str(), &y, bFrom6))
        {
            y = 0;
        }
        return (x == 0) == (y == 0);
    }
    case VALUE_OBJECT:
        return SObjectInstance::FromRef(a) != nullptr &&
               SObjectInstance::FromRef(a) == SObjectInstance::FromRef(b);
    default:
        return false;
    }
}

bool IsScalarForObject(int t)
{
    return t == VALUE_STRING || IsNumberType(t);
}
} // namespace

bool ValuesEqual(const std::string& a, int ta, const std::string& b, int tb, bool bFrom5, bool bFrom6)
{
    if (IsObjectRefText(a))
    {
        ta = VALUE_OBJECT;
    }
    if (IsObjectRefText(b))
    {
        tb = VALUE_OBJECT;
    }
    if (ta == tb)
    {
        return SameTypeEqual(a, b, ta, bFrom6);
    }
    if ((ta == VALUE_NULL && tb == VALUE_UNDEFINED) || (ta == VALUE_UNDEFINED && tb == VALUE_NULL))
    {
        return true;
    }
    if (IsNumberType(ta) && tb == VALUE_STRING)
    {
        return !IsInfinityText(b) && ValuesEqual(a, ta, b, ta, bFrom5, bFrom6);
    }
    if (ta == VALUE_STRING && IsNumberType(tb))
    {
        return !IsInfinityText(a) && ValuesEqual(a, tb, b, tb, bFrom5, bFrom6);
    }
    if (IsNumberType(ta) && IsNumberType(tb))
    {
        return NumbersEqual(a, b, bFrom6);
    }
    if (ta == VALUE_BOOLEAN)
    {
        return ValuesEqual(BooleanTextIsTrue(a.c_str()) ? "1" : "0", VALUE_INTEGER, b, tb, bFrom5, bFrom6);
    }
    if (tb == VALUE_BOOLEAN)
    {
        return ValuesEqual(a, VALUE_BOOLEAN, BooleanTextIsTrue(b.c_str()) ? "1" : "0", VALUE_INTEGER, bFrom5,
                           bFrom6);
    }
    if (IsScalarForObject(ta) && tb == VALUE_OBJECT)
    {
        return ValuesEqual(a, ta, WideToMovieText(ValueToWideDisplayText(b, bFrom6), bFrom6), VALUE_STRING,
                           bFrom5, bFrom6);
    }
    if (ta == VALUE_OBJECT && IsScalarForObject(tb))
    {
        return ValuesEqual(WideToMovieText(ValueToWideDisplayText(a, bFrom6), bFrom6), VALUE_STRING, b, tb,
                           bFrom5, bFrom6);
    }
    return false;
}

// ---- Encodings ----

QString MovieTextToWide(const char* pText, bool bUtf8)
{
    if (!pText)
    {
        return QString();
    }
    return bUtf8 ? QString::fromUtf8(pText) : QString::fromLatin1(pText);
}

std::string WideToMovieText(const QString& str, bool bUtf8)
{
    // ASCII reads the same in both encodings: most member names and values are, and they need no
    // intermediate byte array.
    std::string out(size_t(str.size()), '\0');
    for (qsizetype i = 0; i < str.size(); ++i)
    {
        const char16_t ch = str[i].unicode();
        if (ch >= 0x80)
        {
            return bUtf8 ? str.toUtf8().toStdString() : str.toLatin1().toStdString();
        }
        out[size_t(i)] = char(ch);
    }
    return out;
}

std::string ValueToDisplayText(const std::string& strText, int nType, bool bUtf8, bool bConvertScalars)
{
    if (SObjectInstance* pObject = SObjectInstance::FromRef(strText))
    {
        return WideToMovieText(pObject->ToDisplayText(), bUtf8);
    }
    if (bConvertScalars && nType == VALUE_BOOLEAN)
    {
        return BooleanTextIsTrue(strText.c_str()) ? "true" : "false";
    }
    if (bConvertScalars && nType == VALUE_NULL)
    {
        return "null";
    }
    return strText;
}

QString ValueToWideDisplayText(const std::string& strText, bool bUtf8)
{
    if (SObjectInstance* pObject = SObjectInstance::FromRef(strText))
    {
        return pObject->ToDisplayText();
    }
    return MovieTextToWide(strText, bUtf8);
}

QString WideValueToDisplayText(const QString& str)
{
    if (SObjectInstance* pObject = SObjectInstance::FromWideRef(str))
    {
        return pObject->ToDisplayText();
    }
    return str;
}

// ---- Characters ----

int ScriptStringLength(const std::string& strText, bool bMultiByte, bool bUtf8)
{
    if (bUtf8)
    {
        return int(QString::fromUtf8(strText.c_str()).size());
    }
    if (!bMultiByte)
    {
        return int(std::strlen(strText.c_str()));
    }
    int n = 0;
    for (const char* p = strText.c_str(); *p; ++p, ++n)
    {
        if (IsLeadByte(uint8_t(*p)) && p[1])
        {
            ++p;
        }
    }
    return n;
}

std::string ScriptSubstring(const std::string& strText, int nStart, int nCount, bool bMultiByte, bool bUtf8)
{
    int n = ScriptStringLength(strText, bMultiByte, bUtf8);
    nStart = nStart < 0 ? 0 : (nStart > n ? n : nStart);
    if (nCount < 0 || nCount > n - nStart)
    {
        nCount = n - nStart;
    }
    if (bUtf8)
    {
        return QString::fromUtf8(strText.c_str()).mid(nStart, nCount).toUtf8().toStdString();
    }
    // Single-byte texts: characters are bytes (a lead byte would take its trail byte along).
    const char* p = strText.c_str();
    for (int i = 0; i < nStart && *p; ++i)
    {
        p += IsLeadByte(uint8_t(*p)) && bMultiByte && p[1] ? 2 : 1;
    }
    const char* q = p;
    for (int i = 0; i < nCount && *q; ++i)
    {
        q += IsLeadByte(uint8_t(*q)) && bMultiByte && q[1] ? 2 : 1;
    }
    return std::string(p, size_t(q - p));
}

// ---- Object-reference texts ----

bool IsObjectRefText(const std::string& s)
{
    return s.size() == kObjectRefLength && s[0] == 1 && s[1] == 1 && s[2] == 1 && s[3] == 1;
}

bool IsObjectRefText(const QString& s)
{
    return s.size() == kObjectRefLength && s[0] == QChar(1) && s[1] == QChar(1) && s[2] == QChar(1) &&
           s[3] == QChar(1);
}
