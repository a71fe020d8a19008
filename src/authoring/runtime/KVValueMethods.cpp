// Methods of script values (s.substr(1, 2), n.toString(16), o.toScript()) and the String class
// functions. Indices and lengths count UTF-16 code units; the mb names behave as the plain ones.
#include <algorithm>

#include "KVArray.h"
#include "KVBuiltIns.h"
#include "KVClasses.h"
#include "KVScope.h"
#include "KVValue.h"

namespace
{
using Arguments = std::vector<CKVValue>;

QString Trim(const QString& s, bool bLeft, bool bRight)
{
    qsizetype nStart = 0;
    qsizetype nEnd = s.size();
    while (bLeft && nStart < nEnd && s[nStart].unicode() >= 1 && s[nStart].unicode() <= 32)
    {
        ++nStart;
    }
    while (bRight && nEnd > nStart && s[nEnd - 1].unicode() >= 1 && s[nEnd - 1].unicode() <= 32)
    {
        --nEnd;
    }
    return s.mid(nStart, nEnd - nStart);
}

CKVValue IndexOf(const QString& s, const Arguments& a, bool bForward)
{
    if (a.empty())
    {
        return CKVValue();
    }
    const QString strFind = a[0].ToString();
    if (strFind.isEmpty())
    {
        return CKVValue(0);
    }
    const int nLength = int(s.size());
    const int nMaxStart = nLength - int(strFind.size()) + 1;
    int nFrom = a.size() > 1 ? a[1].ToInteger() : (bForward ? 0 : nMaxStart);
    nFrom = std::min(std::max(nFrom, 0), nMaxStart);
    if (strFind.size() > s.size())
    {
        return CKVValue(-1);
    }
    if (bForward)
    {
        return CKVValue(int(s.indexOf(strFind, nFrom)));
    }
    // Matches are found left to right without overlap; the last at or before nFrom wins.
    int nFound = -1;
    for (qsizetype i = s.indexOf(strFind, 0); i >= 0 && i <= nFrom;
         i = s.indexOf(strFind, i + strFind.size()))
    {
        nFound = int(i);
    }
    return CKVValue(nFound);
}

CKVValue Split(const QString& s, CKVScope* pScope, const Arguments& a)
{
    KVObjectHandle array = MakeKVArray(pScope ? pScope->m_pGlobal : nullptr);
    auto* pArray = static_cast<CKVArray*>(array.Get());
    if (a.empty())
    {
        pArray->Append(CKVValue(true));
        return CKVValue(array);
    }
    const QString strSeparator = a[0].ToString();
    const int nLength = int(s.size());
    const int nLimit = a.size() > 1 ? std::min(a[1].ToInteger(), nLength) : nLength;
    if (strSeparator.isEmpty())
    {
        for (int i = 0; i < nLimit; ++i)
        {
            pArray->Append(CKVValue(QString(s[i])));
        }
        return CKVValue(array);
    }
    qsizetype nPos = 0;
    for (int k = 0; k < nLimit; ++k)
    {
        const qsizetype nNext = s.indexOf(strSeparator, nPos);
        pArray->Append(CKVValue(s.mid(nPos, nNext < 0 ? -1 : nNext - nPos)));
        if (nNext < 0)
        {
            break;
        }
        nPos = nNext + strSeparator.size();
    }
    return CKVValue(array);
}

CKVValue Substring(const QString& s, const Arguments& a)
{
    if (a.empty())
    {
        return CKVValue();
    }
    const int nLength = int(s.size());
    int nStart = std::clamp(a[0].ToInteger(), 0, nLength);
    int nEnd = std::clamp(a.size() > 1 ? a[1].ToInteger() : nLength, 0, nLength);
    if (nStart > nEnd)
    {
        std::swap(nStart, nEnd);
    }
    return CKVValue(s.mid(nStart, nEnd - nStart));
}

CKVValue Slice(const QString& s, const Arguments& a)
{
    if (a.empty())
    {
        return CKVValue();
    }
    const int nLength = int(s.size());
    auto position = [nLength](int n) { return std::min(std::max(n < 0 ? n + nLength : n, 0), nLength); };
    const int nStart = position(a[0].ToInteger());
    const int nEnd = a.size() > 1 ? position(a[1].ToInteger()) : nLength;
    return CKVValue(nStart < nEnd ? s.mid(nStart, nEnd - nStart) : QString());
}

CKVValue Substr(const QString& s, const Arguments& a)
{
    if (a.empty())
    {
        return CKVValue();
    }
    const int nLength = int(s.size());
    int nStart = a[0].ToInteger();
    nStart = std::min(std::max(nStart < 0 ? nStart + nLength : nStart, 0), nLength);
    const int nCount = std::clamp(a.size() > 1 ? a[1].ToInteger() : nLength, 0, nLength);
    return CKVValue(nCount == 0 ? QString() : s.mid(nStart, nCount));
}

CKVValue StringMethod(const QString& s, CKVScope* pScope, const QString& strName, const Arguments& a)
{
    const int nLength = int(s.size());
    if (strName == QLatin1String("substring"))
    {
        return Substring(s, a);
    }
    if (strName == QLatin1String("charAt") || strName == QLatin1String("charCodeAt"))
    {
        if (a.empty())
        {
            return CKVValue();
        }
        const int i = a[0].ToInteger();
        const bool bInside = i >= 0 && i < nLength;
        if (strName == QLatin1String("charAt"))
        {
            return bInside ? CKVValue(QString(s[i])) : CKVValue();
        }
        return CKVValue(bInside ? int(s[i].unicode()) : 0);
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
    if (strName == QLatin1String("indexOf") || strName == QLatin1String("lastIndexOf"))
    {
        return IndexOf(s, a, strName == QLatin1String("indexOf"));
    }
    if (strName == QLatin1String("length") || strName == QLatin1String("mblength"))
    {
        return CKVValue(nLength);
    }
    if (strName == QLatin1String("ord") || strName == QLatin1String("mbord"))
    {
        return CKVValue(s.isEmpty() ? 0 : int(s[0].unicode()));
    }
    if (strName == QLatin1String("slice"))
    {
        return Slice(s, a);
    }
    if (strName == QLatin1String("split"))
    {
        return Split(s, pScope, a);
    }
    if (strName == QLatin1String("substr"))
    {
        return Substr(s, a);
    }
    if (strName == QLatin1String("toLowerCase") || strName == QLatin1String("toUpperCase"))
    {
        return CKVValue(strName == QLatin1String("toLowerCase") ? s.toLower() : s.toUpper());
    }
    if (strName == QLatin1String("trim") || strName == QLatin1String("trimLeft") ||
        strName == QLatin1String("trimRight"))
    {
        return CKVValue(Trim(s, strName != QLatin1String("trimRight"), strName != QLatin1String("trimLeft")));
    }
    return CKVValue();
}
} // namespace

CKVValue CKVValue::CallMethod(CKVScope* pScope, const QString& strName, std::vector<CKVValue>& aArgs) const
{
    if (strName == QLatin1String("toString"))
    {
        return aArgs.empty() ? CKVValue(ToString()) : ScriptTextInRadix(*this, aArgs[0].ToInteger());
    }
    if (strName == QLatin1String("toScript"))
    {
        return aArgs.empty() ? CKVValue(ToScriptItem(false, 4, 0))
                             : CKVValue(ToScriptItem(true, aArgs[0].ToInteger(), 0));
    }
    if (strName == QLatin1String("valueOf"))
    {
        return *this;
    }
    if (IsObject())
    {
        CKVObjectBase* pObject = GetObjectPointer();
        return pObject ? pObject->CallMethod(pScope, strName, aArgs) : CKVValue();
    }
    if (IsString())
    {
        return StringMethod(ToString(), pScope, strName, aArgs);
    }
    return CKVValue();
}

CKVValue CKVValue::CallMethod(CKVScope* pScope, const QString& strName) const
{
    std::vector<CKVValue> aArgs;
    return CallMethod(pScope, strName, aArgs);
}

CKVValue StringClassFunction(const QString& strName, const std::vector<CKVValue>& a)
{
    static bool s_bBusy = false;
    CKVReentrancyGuard guard(s_bBusy);
    if (!guard.Entered() || a.empty())
    {
        return CKVValue();
    }
    if (strName == QLatin1String("chr") || strName == QLatin1String("mbchr"))
    {
        return CKVValue(QString(QChar(char16_t(a[0].ToInteger() & 0xFFFF))));
    }
    if (strName == QLatin1String("fromCharCode"))
    {
        QString str;
        for (const CKVValue& code : a)
        {
            str += QChar(char16_t(code.ToInteger() & 0xFFFF));
        }
        return CKVValue(str);
    }
    if (strName == QLatin1String("substring") && a.size() >= 2)
    {
        // substring(text, index, count): the index counts from 1.
        const QString s = a[0].ToString();
        const int nLength = int(s.size());
        const int nStart = std::clamp(std::max(a[1].ToInteger(), 1) - 1, 0, nLength);
        const int nCount = std::clamp(a.size() > 2 ? a[2].ToInteger() : nLength, 0, nLength);
        return CKVValue(s.mid(nStart, nCount));
    }
    return CKVValue();
}
