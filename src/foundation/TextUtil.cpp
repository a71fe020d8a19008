#include "foundation/TextUtil.h"

#include <charconv>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QStringDecoder>

#include <locale.h>

#include "foundation/Archive.h"
#include "foundation/StringTable.h"

namespace
{
PFN_FORMAT_SCRIPT_NUMBER s_pfnFormatNumber = nullptr;

// 10^n by binary exponentiation, of 0.1 for negative n, in the widest floating type: the digits of
// ScriptNumberText come from this quotient, and a long double keeps the 15th digit right.
long double PowerOfTen(int n)
{
    long double base = n < 0 ? 0.1L : 10.0L;
    unsigned k = unsigned(n < 0 ? -n : n);
    long double result = 1.0L;
    while (k)
    {
        if (k & 1)
        {
            result *= base;
        }
        base *= base;
        k >>= 1;
    }
    return result;
}

QString DefaultFormatNumber(double d)
{
    if (std::isnan(d))
    {
        return QStringLiteral("NaN");
    }
    if (std::isinf(d))
    {
        return d > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    }
    return QString::number(d, 'g', 15);
}

// The C runtime conversions read the C locale whatever the user's locale is.
locale_t CLocale()
{
    static locale_t s_locale = newlocale(LC_ALL_MASK, "C", nullptr);
    return s_locale;
}

bool IsHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool IsUrlUnsafe(char16_t c)
{
    switch (c)
    {
    case u' ':
    case u'%':
    case u'<':
    case u'>':
    case u'$':
    case u'{':
    case u'}':
    case u'|':
    case u'^':
    case u'[':
    case u']':
    case u'\'':
    case u'\\':
    case u'"':
        return true;
    default:
        return false;
    }
}

void AppendEscaped(QString& str, char16_t c)
{
    static const char kHex[] = "0123456789abcdef";
    str += u'%';
    str += QChar(kHex[(c >> 4) & 0xF]);
    str += QChar(kHex[c & 0xF]);
}

// Copies a text, escaping what a URL must not hold. Returns whether a scheme was seen.
bool EscapeUrl(const QString& strText, bool bResolveLocal, QString& strOut)
{
    bool bQuery = false;
    bool bDrive = false;
    bool bScheme = false;
    const qsizetype n = strText.size();
    strOut.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
    {
        const char16_t c = strText[i].unicode();
        const bool bExistingEscape =
            c == u'%' && i + 2 < n && IsHexDigit(strText[i + 1]) && IsHexDigit(strText[i + 2]);
        if (c == u'?')
        {
            bQuery = true;
        }
        if (!bQuery && c == u':')
        {
            if (i <= 1)
            {
                bDrive = true;
            }
            else if (!bDrive)
            {
                bScheme = true;
            }
        }
        const bool bUnsafe = c < 0x20 || (c >= 0x80 && c <= 0xFF) || IsUrlUnsafe(c);
        if (bUnsafe && !bExistingEscape && (bQuery || !bResolveLocal))
        {
            AppendEscaped(strOut, c);
        }
        else
        {
            strOut += QChar(c);
        }
    }
    return bScheme;
}
} // namespace

// ---- Strings and numbers ----

QString LoadResourceString(unsigned nId)
{
    return LoadResString(nId);
}

int StringToInt(const QString& str)
{
    const QByteArray bytes = str.toUtf8();
    const long long n = strtoll_l(bytes.constData(), nullptr, 10, CLocale());
    return static_cast<int>(std::clamp<long long>(n, INT_MIN, INT_MAX));
}

double StringToDouble(const QString& str)
{
    const QByteArray bytes = str.toUtf8();
    return strtod_l(bytes.constData(), nullptr, CLocale());
}

QString IntToString(int n)
{
    return QString::number(n);
}

std::string ScriptNumberText(double x)
{
    if (std::isnan(x))
    {
        return "NaN";
    }
    if (std::isinf(x))
    {
        return x > 0 ? "Infinity" : "-Infinity";
    }
    // Whole numbers below 10^15 come out of the digit loop below as their plain decimal text (-0 as
    // "0"), and they are most of the numbers a script makes: counters, indexes, lengths.
    if (std::fabs(x) < 1e15 && x == std::trunc(x))
    {
        char aText[24];
        const auto r = std::to_chars(aText, aText + sizeof aText, static_cast<long long>(x));
        return std::string(aText, r.ptr);
    }
    std::string out;
    if (x < 0)
    {
        out += '-';
        x = -x;
    }
    int e = 0;
    std::frexp(x, &e);
    double c = (e - 1) * 0.301029995663981;
    int d = int(c < 0 ? std::ceil(c - 0.5) : std::floor(c + 0.5));
    long double r = (long double)x / PowerOfTen(d);
    if ((int)r == 0)
    {
        --d;
        r = (long double)x / PowerOfTen(d);
    }
    auto nextDigit = [&r]()
    {
        int digit = int(r);
        digit = digit < 0 ? 0 : (digit > 9 ? 9 : digit);
        r = (r - digit) * 10.0L;
        return char('0' + digit);
    };
    const bool bScientific = d >= 15 || d <= -6;
    size_t nSpare = std::string::npos; // where the spare "0" that takes a rounding carry sits
    if (bScientific)
    {
        out += nextDigit();
        out += '.';
        for (int i = 0; i < 14; ++i)
        {
            out += nextDigit();
        }
    }
    else if (d < 0)
    {
        nSpare = out.size();
        out += "00.";
        out.append(size_t(-d - 1), '0');
        for (int i = 0; i < 15; ++i)
        {
            out += nextDigit();
        }
    }
    else
    {
        nSpare = out.size();
        out += '0';
        char first = nextDigit();
        if (first != '0')
        {
            out += first;
        }
        for (int i = 0; i < d; ++i)
        {
            out += nextDigit();
        }
        out += '.';
        for (int i = 0; i < 14 - d; ++i)
        {
            out += nextDigit();
        }
    }
    // Rounding on the 16th digit, carrying leftwards over nines.
    if (nextDigit() > '4')
    {
        size_t i = out.size();
        bool bCarry = true;
        while (bCarry && i-- > 0)
        {
            char& ch = out[i];
            if (ch == '.' || ch == '-')
            {
                continue;
            }
            if (ch == '9')
            {
                ch = '0';
            }
            else
            {
                ++ch;
                bCarry = false;
            }
        }
        if (bCarry && bScientific)
        {
            // 9.99...e5 rounded up: the mantissa becomes 1 and the exponent grows.
            size_t nFirst = out[0] == '-' ? 1 : 0;
            out.replace(nFirst, std::string::npos, "1.");
            ++d;
        }
    }
    while (!out.empty() && out.back() == '0')
    {
        out.pop_back();
    }
    if (!out.empty() && out.back() == '.')
    {
        out.pop_back();
    }
    if (bScientific)
    {
        out += "e" + std::to_string(d);
    }
    else if (nSpare < out.size() && out[nSpare] == '0' &&
             !(nSpare + 1 < out.size() && out[nSpare + 1] == '.'))
    {
        out.erase(nSpare, 1); // a carry that reached the spare digit made it the number's first digit
    }
    return out;
}

QString NumberToString(double d)
{
    return s_pfnFormatNumber ? s_pfnFormatNumber(d) : DefaultFormatNumber(d);
}

void SetScriptNumberFormatter(PFN_FORMAT_SCRIPT_NUMBER pfn)
{
    s_pfnFormatNumber = pfn;
}

double PowInt(double x, int n)
{
    long long nExp = n;
    const bool bNegative = nExp < 0;
    if (bNegative)
    {
        nExp = -nExp;
    }
    double dResult = 1.0;
    double dBase = x;
    while (nExp > 0)
    {
        if (nExp & 1)
        {
            dResult *= dBase;
        }
        dBase *= dBase;
        nExp >>= 1;
    }
    return bNegative ? 1.0 / dResult : dResult;
}

int IntPower(int x, int n)
{
    const double d = std::floor(PowInt(x, n) + 0.5);
    if (!(d < 2147483647.0))
    {
        return INT_MAX;
    }
    return d > -2147483648.0 ? static_cast<int>(d) : INT_MIN;
}

QString CharCodeToString(int nCodePage, uint8_t nByte)
{
    const char ch = static_cast<char>(nByte);
    if (nCodePage == 0)
    {
        return QString(QChar(nByte));
    }
    if (nCodePage == -1)
    {
        return DecodeWindows1252(&ch, 1);
    }
    const QByteArray name =
        nCodePage == 65001 ? QByteArray("UTF-8") : "windows-" + QByteArray::number(nCodePage);
    QStringDecoder decoder(name.constData());
    if (!decoder.isValid())
    {
        return DecodeWindows1252(&ch, 1);
    }
    QString str = decoder.decode(QByteArrayView(&ch, 1));
    return str.left(2);
}

// ---- Line endings ----

QString RemoveCarriageReturns(const QString& str)
{
    QString s = str;
    return s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

QString RemoveLineFeeds(const QString& str)
{
    QString s = str;
    return s.replace(QLatin1String("\r\n"), QLatin1String("\r"));
}

QString LineFeedsToCrLf(const QString& str)
{
    QString s;
    s.reserve(str.size() + str.size() / 16);
    for (qsizetype i = 0; i < str.size(); ++i)
    {
        if (str[i] == u'\n' && (i == 0 || str[i - 1] != u'\r'))
        {
            s += u'\r';
        }
        s += str[i];
    }
    return s;
}

QString CarriageReturnsToCrLf(const QString& str)
{
    QString s;
    s.reserve(str.size() + str.size() / 16);
    for (qsizetype i = 0; i < str.size(); ++i)
    {
        s += str[i];
        if (str[i] == u'\r' && (i + 1 == str.size() || str[i + 1] != u'\n'))
        {
            s += u'\n';
        }
    }
    return s;
}

// ---- Safe names ----

QString MakeValidFileName(const QString& strName)
{
    QString str = strName.trimmed();
    static const char* const kDevices[] = {"CON", "PRN", "AUX", "LOCK", "NUL"};
    bool bDevice = false;
    for (const char* p : kDevices)
    {
        bDevice = bDevice || str.compare(QLatin1String(p), Qt::CaseInsensitive) == 0;
    }
    if (str.size() == 4 && (str.startsWith(QLatin1String("COM"), Qt::CaseInsensitive) ||
                            str.startsWith(QLatin1String("LPT"), Qt::CaseInsensitive)))
    {
        bDevice = bDevice || (str[3] >= u'1' && str[3] <= u'9');
    }
    if (bDevice)
    {
        str.prepend(u'_');
    }
    for (qsizetype i = 0; i < str.size() && str[i] == u'.'; ++i)
    {
        str[i] = u'_';
    }
    for (QChar& c : str)
    {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == u'<' || u == u'>' || u == u':' || u == u'/' || u == u'|' || u == u'\\' ||
            u == u'"')
        {
            c = u'_';
        }
    }
    return str;
}

QString MakeValidSceneName(const QString& strName)
{
    if (strName.isEmpty())
    {
        return strName;
    }
    QString str = strName;
    if (str[0].unicode() >= u'0' && str[0].unicode() <= u'9')
    {
        str.prepend(u'_');
    }
    for (QChar& c : str)
    {
        if (c == u'.' || c == u'/' || c == u':')
        {
            c = u'_';
        }
    }
    return str;
}

// ---- URLs and XML ----

QString MakeUrl(const QString& strText, bool bResolveLocal)
{
    if (strText.isEmpty())
    {
        return {};
    }
    if (strText.size() >= 11 && strText.startsWith(QLatin1String("javascript:"), Qt::CaseInsensitive))
    {
        QString str;
        for (QChar c : strText)
        {
            if (c.unicode() >= 0x20)
            {
                str += c;
            }
        }
        return str;
    }
    QString strResult;
    const bool bScheme = EscapeUrl(strText, bResolveLocal, strResult);
    if (!bResolveLocal)
    {
        return strResult;
    }
    if (bScheme)
    {
        return MakeUrl(strText, false);
    }
    // A local file: the path before the first "?" (escaping adds no "?") becomes absolute.
    const qsizetype nQuery = strResult.indexOf(u'?');
    QString strPath = nQuery < 0 ? strResult : strResult.left(nQuery);
    strPath.replace(u'\\', u'/');
    const bool bDriveLetter = strPath.size() >= 2 && strPath[1] == u':';
    if (!bDriveLetter && !strPath.isEmpty())
    {
        strPath = QDir::cleanPath(QDir::current().absoluteFilePath(strPath));
    }
    return nQuery < 0 ? strPath : strPath + strResult.mid(nQuery);
}

QString QuoteXmlAttribute(const QString& strText)
{
    QString str = strText;
    str.replace(u'&', QLatin1String("&amp;"));
    str.replace(u'"', QLatin1String("&quot;"));
    str.replace(u'\'', QLatin1String("&apos;"));
    str.replace(u'<', QLatin1String("&lt;"));
    str.replace(u'>', QLatin1String("&gt;"));
    QString strOut;
    strOut.reserve(str.size() + 2);
    strOut += u'"';
    for (QChar c : str)
    {
        if (c.unicode() >= 1 && c.unicode() <= 31)
        {
            strOut += QStringLiteral("&#%1;").arg(c.unicode());
        }
        else
        {
            strOut += c;
        }
    }
    strOut += u'"';
    return strOut;
}

QString DecodeByteOrderMarked(const QByteArray& bytes)
{
    if (bytes.startsWith("\xFF\xFE"))
    {
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                                  (bytes.size() - 2) / 2);
    }
    if (bytes.startsWith("\xFE\xFF"))
    {
        QString str((bytes.size() - 2) / 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < str.size(); ++i)
        {
            const auto hi = static_cast<uint8_t>(bytes[2 + 2 * i]);
            const auto lo = static_cast<uint8_t>(bytes[3 + 2 * i]);
            str[i] = QChar(char16_t(hi << 8 | lo));
        }
        return str;
    }
    if (bytes.startsWith("\xEF\xBB\xBF"))
    {
        return QString::fromUtf8(bytes.mid(3));
    }
    return QString::fromLocal8Bit(bytes);
}

// ---- Images ----

bool SaveScaledImageCopy(const QString& strSource, const QString& strDest, int nMaxSize, int nQuality)
{
    if (nMaxSize < 1)
    {
        return false;
    }
    QImage image(strSource);
    if (image.isNull())
    {
        return false;
    }
    const double dScale = std::min(double(nMaxSize) / image.width(), double(nMaxSize) / image.height());
    if (dScale < 1.0)
    {
        const int nWidth = std::max(1, static_cast<int>(std::floor(image.width() * dScale + 0.5)));
        const int nHeight = std::max(1, static_cast<int>(std::floor(image.height() * dScale + 0.5)));
        image = image.scaled(nWidth, nHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    QDir().mkpath(QFileInfo(strDest).absolutePath());
    return image.save(strDest, nullptr, nQuality);
}
