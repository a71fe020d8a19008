#include "KVArray.h"

#include <algorithm>

#include "KVGlobal.h"
#include "KVRunLimits.h"
#include "KVScope.h"

namespace
{
const QString kLength = QStringLiteral("length");

CKVObjectBase* CreateArray()
{
    return new CKVArray(nullptr);
}

struct SRegisterArrayKind
{
    SRegisterArrayKind() { RegisterKVObjectKind(okArray, CreateArray); }
} s_registerArrayKind;

// Whether a name parses completely as an integer: an optional sign, then decimal digits, 0x or
// 0X and hexadecimal digits, or a leading 0 and octal digits. nValue receives the integer.
bool ParseIndexName(const QString& strName, qint64& nValue)
{
    qsizetype i = 0;
    const qsizetype n = strName.size();
    bool bNegative = false;
    if (i < n && (strName[i] == u'+' || strName[i] == u'-'))
    {
        bNegative = strName[i] == u'-';
        ++i;
    }
    int nRadix = 10;
    if (i + 1 < n && strName[i] == u'0' && (strName[i + 1] == u'x' || strName[i + 1] == u'X'))
    {
        nRadix = 16;
        i += 2;
    }
    else if (i + 1 < n && strName[i] == u'0')
    {
        nRadix = 8;
        ++i;
    }
    if (i >= n || n - i > 12)
    {
        return false;
    }
    qint64 nResult = 0;
    for (; i < n; ++i)
    {
        const char16_t u = strName[i].unicode();
        const int nDigit = (u >= u'0' && u <= u'9')   ? u - u'0'
                           : (u >= u'a' && u <= u'f') ? u - u'a' + 10
                           : (u >= u'A' && u <= u'F') ? u - u'A' + 10
                                                      : 99;
        if (nDigit >= nRadix)
        {
            return false;
        }
        nResult = nResult * nRadix + nDigit;
    }
    nValue = bNegative ? -nResult : nResult;
    return true;
}

// The decimal text of an index name, and its index (-1 when it is no element index).
QString CanonicalName(const QString& strName, int& nIndex)
{
    nIndex = -1;
    if (strName.isEmpty())
    {
        return strName;
    }
    // Most names are plain decimal indices or plain words: both leave quickly.
    const QChar c = strName[0];
    if (!(c.isDigit() || c == u'+' || c == u'-'))
    {
        return strName;
    }
    qint64 nValue = 0;
    if (!ParseIndexName(strName, nValue))
    {
        return strName;
    }
    if (nValue >= 0 && nValue < 0x7FFFFFFF)
    {
        nIndex = int(nValue);
    }
    return QString::number(nValue);
}

QString IndexName(int i)
{
    return QString::number(i);
}

// Index clamping of indexOf, lastIndexOf, slice and splice.
int ClampStart(int s, int nLength)
{
    if (s < 0)
    {
        s += nLength;
    }
    if (s > nLength - 1)
    {
        s = nLength - 1;
    }
    return std::max(s, 0);
}
} // namespace

CKVArray::CKVArray(CKVGlobal* pGlobal)
    : CKVObject(pGlobal)
{
}

void CKVArray::Initialize()
{
    if (GetGlobal())
    {
        InitInstance(GetGlobal()->GetArrayClass());
    }
    SealProperties();
}

void CKVArray::SealProperties()
{
    StoreLength();
}

void CKVArray::StoreLength()
{
    SetPropertyFlags(kLength, 0, pfReadOnly);
    CKVObjectBase::SetProperty(kLength, CKVValue(m_length), false);
    SetPropertyFlags(kLength, pfHidden | pfPermanent, pfHidden | pfPermanent);
}

QString CKVArray::ToString()
{
    return Join(QStringLiteral(",")).ToString();
}

bool CKVArray::GetProperty(const QString& strName, CKVValue& value, bool bOwnOnly)
{
    int nIndex = -1;
    return CKVObject::GetProperty(CanonicalName(strName, nIndex), value, bOwnOnly);
}

bool CKVArray::SetProperty(const QString& strName, const CKVValue& value, bool bOnlyIfPresent)
{
    int nIndex = -1;
    const QString strCanonical = CanonicalName(strName, nIndex);
    if (nIndex >= kMaxKVArrayLength)
    {
        // a[2000000000] = 1 would make every walk over the elements (join, slice, reverse) take
        // billions of steps: nothing is stored past the largest array.
        return RefuseKVGrowth();
    }
    if (nIndex >= m_length && (!bOnlyIfPresent || FindPropertyRecord(strCanonical) != nullptr))
    {
        m_length = nIndex + 1;
        StoreLength();
    }
    return CKVObjectBase::SetProperty(strCanonical, value, bOnlyIfPresent);
}

void CKVArray::Clear()
{
    CKVObject::Clear();
    m_length = 0;
}

bool CKVArray::Load(CArchive& ar)
{
    const int nBefore = m_length;
    m_length = 0;
    CKVObjectBase::Load(ar);
    QStringList aNames;
    GetPropertyNames(aNames);
    int nLength = 0;
    for (const QString& strName : aNames)
    {
        int nIndex = -1;
        CanonicalName(strName, nIndex);
        if (nIndex < kMaxKVArrayLength)
        {
            nLength = std::max(nLength, nIndex + 1);
        }
    }
    m_length = nLength;
    if (m_length != nBefore || FindPropertyRecord(kLength) == nullptr)
    {
        StoreLength();
    }
    return true;
}

void CKVArray::RemoveElement(const QString& strNameIn)
{
    QString strName = strNameIn;
    if (GetGlobal())
    {
        GetGlobal()->NormalizeGlobalName(strName);
    }
    int nRemoved = -1;
    const QString strCanonical = CanonicalName(strName, nRemoved);
    DeleteProperty(strCanonical, false);
    if (nRemoved < 0)
    {
        return;
    }
    // The last element still present settles it without a walk over every name.
    if (nRemoved < m_length - 1 && FindPropertyRecord(IndexName(m_length - 1)) != nullptr)
    {
        return;
    }
    bool bAnyIndex = false;
    bool bHigher = false;
    QStringList aNames;
    GetPropertyNames(aNames);
    for (const QString& strOther : aNames)
    {
        int nIndex = -1;
        CanonicalName(strOther, nIndex);
        bAnyIndex = bAnyIndex || nIndex >= 0;
        bHigher = bHigher || nIndex > nRemoved;
    }
    if (!bHigher)
    {
        m_length = bAnyIndex ? nRemoved : 0;
    }
    if (FindPropertyRecord(kLength) != nullptr)
    {
        StoreLength();
    }
}

void CKVArray::Append(const CKVValue& value)
{
    SetProperty(IndexName(m_length), value, false);
}

CKVValue CKVArray::GetElement(int nIndex)
{
    return GetPropertyValue(IndexName(nIndex), true);
}

bool CKVArray::GetOwnElement(int nIndex, CKVValue& value)
{
    return CKVObjectBase::GetProperty(IndexName(nIndex), value, true);
}

void CKVArray::MoveElement(int nFrom, int nTo)
{
    CKVValue value;
    if (GetOwnElement(nFrom, value))
    {
        SetProperty(IndexName(nTo), value, false);
        RemoveElement(IndexName(nFrom));
    }
    else
    {
        RemoveElement(IndexName(nTo));
    }
}

KVObjectHandle CKVArray::NewArray(CKVScope* pScope) const
{
    return MakeKVArray(pScope ? pScope->m_pGlobal : nullptr);
}

// ---- Methods ----

CKVValue CKVArray::Join(const QString& strSeparator)
{
    const CKVNesting nesting; // an array that holds itself would join without end
    if (!nesting.Entered())
    {
        return CKVValue(QString());
    }
    QString str;
    for (int i = 0; i < m_length; ++i)
    {
        if (i > 0)
        {
            str += strSeparator;
        }
        CKVValue value;
        if (GetOwnElement(i, value))
        {
            const QString strElement = value.ToString();
            // The elements may all share one long text: the joined text is bounded as it grows.
            if (str.size() + strElement.size() > kMaxKVText)
            {
                RefuseKVGrowth();
                return CKVValue(QString());
            }
            str += strElement;
        }
    }
    return CKVValue(str);
}

CKVValue CKVArray::Search(const std::vector<CKVValue>& a, bool bForward)
{
    if (a.empty())
    {
        return CKVValue();
    }
    const int L = m_length;
    if (!bForward && L == 0)
    {
        return CKVValue(-1);
    }
    const int nFrom = a.size() > 1 ? ClampStart(a[1].ToInteger(), L) : (bForward ? 0 : L - 1);
    for (int i = nFrom; bForward ? i < L : i >= 0; i += bForward ? 1 : -1)
    {
        CKVValue value;
        if (GetOwnElement(i, value) && value.LooseEquals(a[0]))
        {
            return CKVValue(i);
        }
    }
    return CKVValue(-1);
}

CKVValue CKVArray::Slice(CKVScope* pScope, const std::vector<CKVValue>& a)
{
    if (a.empty())
    {
        return CKVValue();
    }
    const int L = m_length;
    const int nStart = ClampStart(a[0].ToInteger(), L);
    int nEnd = L;
    if (a.size() > 1)
    {
        nEnd = a[1].ToInteger();
        nEnd = std::clamp(nEnd < 0 ? nEnd + L : nEnd, 0, L);
    }
    nEnd = std::max(nEnd, nStart);
    KVObjectHandle result = NewArray(pScope);
    auto* pResult = static_cast<CKVArray*>(result.Get());
    for (int i = nStart; i < nEnd; ++i)
    {
        CKVValue value;
        if (GetOwnElement(i, value))
        {
            pResult->SetProperty(IndexName(i - nStart), value, false);
        }
    }
    return CKVValue(result);
}

CKVValue CKVArray::Splice(CKVScope* pScope, const std::vector<CKVValue>& a)
{
    if (a.empty())
    {
        return CKVValue();
    }
    const int L = m_length;
    const int nStart = ClampStart(a[0].ToInteger(), L);
    const int nCount = std::clamp(a.size() > 1 ? a[1].ToInteger() : L - nStart, 0, std::max(0, L - nStart));
    KVObjectHandle result = NewArray(pScope);
    auto* pResult = static_cast<CKVArray*>(result.Get());
    for (int i = 0; i < nCount; ++i)
    {
        CKVValue value;
        if (GetOwnElement(nStart + i, value))
        {
            pResult->SetProperty(IndexName(i), value, false);
            RemoveElement(IndexName(nStart + i));
        }
    }
    const int k = a.size() > 2 ? int(a.size()) - 2 : 0;
    if (k > nCount)
    {
        for (int i = L - 1; i >= nStart + nCount; --i)
        {
            MoveElement(i, i + k - nCount);
        }
    }
    else if (k < nCount)
    {
        for (int i = nStart + nCount; i < m_length; ++i)
        {
            MoveElement(i, i - (nCount - k));
        }
    }
    for (int i = 0; i < k; ++i)
    {
        SetProperty(IndexName(nStart + i), a[size_t(i) + 2], false);
    }
    return CKVValue(result);
}

CKVValue CKVArray::Concat(CKVScope* pScope, const std::vector<CKVValue>& a)
{
    KVObjectHandle result = NewArray(pScope);
    auto* pResult = static_cast<CKVArray*>(result.Get());
    int nNext = 0;
    auto appendElements = [&](CKVObjectBase* pSource)
    {
        const int nCount = pSource->GetPropertyValue(kLength, true).ToInteger();
        for (int i = 0; i < nCount; ++i)
        {
            CKVValue value;
            if (pSource->GetProperty(IndexName(i), value, true))
            {
                pResult->SetProperty(IndexName(nNext), value, false);
            }
            ++nNext;
        }
    };
    appendElements(this);
    for (const CKVValue& argument : a)
    {
        if (argument.IsArray())
        {
            appendElements(argument.GetObjectPointer());
        }
        else
        {
            pResult->SetProperty(IndexName(nNext++), argument, false);
        }
    }
    return CKVValue(result);
}

void CKVArray::Sort(const std::vector<CKVValue>& a)
{
    std::vector<CKVValue> aValues(size_t(std::max(m_length, 0)));
    for (int i = 0; i < m_length; ++i)
    {
        GetOwnElement(i, aValues[size_t(i)]);
    }
    // UNIQUESORT and RETURNINDEXEDARRAY are accepted and have no effect. A stable sort keeps equal
    // elements in their order, which the unstable library sort left to chance.
    const int nFlags = !a.empty() && a[0].IsExactInteger() ? a[0].ToInteger() : 0;
    std::stable_sort(aValues.begin(), aValues.end(),
                     [nFlags](const CKVValue& x, const CKVValue& y)
                     { return CKVValue::CompareValuesForSort(x, y, nFlags) < 0; });
    for (size_t i = 0; i < aValues.size(); ++i)
    {
        // Holes stay holes: the values sorted onto them are dropped.
        SetProperty(IndexName(int(i)), aValues[i], true);
    }
}

CKVValue CKVArray::Shift()
{
    const int L = m_length;
    CKVValue first;
    GetOwnElement(0, first);
    RemoveElement(IndexName(0));
    if (L > 1)
    {
        for (int i = 1; i < m_length; ++i)
        {
            MoveElement(i, i - 1);
        }
    }
    return first;
}

CKVValue CKVArray::Unshift(const std::vector<CKVValue>& a)
{
    const int k = int(a.size());
    if (k > 0)
    {
        for (int i = m_length - 1; i >= 0; --i)
        {
            MoveElement(i, i + k);
        }
        for (int i = 0; i < k; ++i)
        {
            SetProperty(IndexName(i), a[size_t(i)], false);
        }
    }
    return CKVValue(m_length);
}

CKVValue CKVArray::CallMethod(CKVScope* pScope, const QString& strName, std::vector<CKVValue>& aArgs)
{
    if (strName == QLatin1String("push"))
    {
        for (const CKVValue& value : aArgs)
        {
            SetProperty(IndexName(m_length), value, false);
        }
        return CKVValue(m_length);
    }
    if (strName == QLatin1String("pop"))
    {
        CKVValue last;
        if (m_length > 0 && GetOwnElement(m_length - 1, last))
        {
            RemoveElement(IndexName(m_length - 1));
            return last;
        }
        return CKVValue();
    }
    if (strName == QLatin1String("join"))
    {
        return Join(aArgs.empty() ? QStringLiteral(",") : aArgs[0].ToString());
    }
    if (strName == QLatin1String("indexOf") || strName == QLatin1String("lastIndexOf"))
    {
        return Search(aArgs, strName == QLatin1String("indexOf"));
    }
    if (strName == QLatin1String("slice"))
    {
        return Slice(pScope, aArgs);
    }
    if (strName == QLatin1String("splice"))
    {
        return Splice(pScope, aArgs);
    }
    if (strName == QLatin1String("concat"))
    {
        return Concat(pScope, aArgs);
    }
    if (strName == QLatin1String("sort"))
    {
        Sort(aArgs);
        return CKVValue();
    }
    if (strName == QLatin1String("sortOn"))
    {
        return CKVValue();
    }
    if (strName == QLatin1String("reverse"))
    {
        for (int i = 0, j = m_length - 1; i < j; ++i, --j)
        {
            CKVValue a;
            CKVValue b;
            const bool bA = GetOwnElement(i, a);
            const bool bB = GetOwnElement(j, b);
            bB ? (void)SetProperty(IndexName(i), b, false) : RemoveElement(IndexName(i));
            bA ? (void)SetProperty(IndexName(j), a, false) : RemoveElement(IndexName(j));
        }
        return CKVValue();
    }
    if (strName == QLatin1String("shift"))
    {
        return Shift();
    }
    if (strName == QLatin1String("unshift"))
    {
        return Unshift(aArgs);
    }
    return CKVObject::CallMethod(pScope, strName, aArgs);
}

KVObjectHandle MakeKVArray(CKVGlobal* pGlobal)
{
    return MakeKVObject(new CKVArray(pGlobal));
}

KVObjectHandle MakeKVArray()
{
    return MakeKVArray(CKVGlobal::GetInstance());
}
