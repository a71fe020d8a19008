#include "KVValue.h"

#include <cmath>
#include <limits>

#include "KVObjectBase.h"
#include "foundation/Archive.h"
#include "foundation/ScriptNames.h"
#include "foundation/TextUtil.h"

namespace
{
uint8_t s_nScriptValueMode = 1;

constexpr uint8_t kNumericForms = vtNumber | vtInteger | vtBoolean;

// Sums and differences this close to zero are taken as zero, so that 0.1 + 0.2 - 0.3 is 0 as the
// authoring scripts expect when they compare positions.
double SnapToZero(double x)
{
    return (x > -1e-10 && x < 1e-10) ? 0.0 : x;
}

int32_t WrappingAdd(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

int32_t WrappingSubtract(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

bool IsSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
}

// Length of a decimal floating-point number at the start of str (sign, digits, fraction,
// exponent), or 0 when there is none.
qsizetype ScanDecimalNumber(const QString& str, qsizetype nStart)
{
    qsizetype i = nStart;
    const qsizetype n = str.size();
    if (i < n && (str[i] == u'+' || str[i] == u'-'))
    {
        ++i;
    }
    qsizetype nDigits = 0;
    while (i < n && str[i].isDigit() && str[i].unicode() < 128)
    {
        ++i;
        ++nDigits;
    }
    if (i < n && str[i] == u'.')
    {
        ++i;
        while (i < n && str[i].unicode() >= u'0' && str[i].unicode() <= u'9')
        {
            ++i;
            ++nDigits;
        }
    }
    if (nDigits == 0)
    {
        return 0;
    }
    if (i < n && (str[i] == u'e' || str[i] == u'E'))
    {
        qsizetype j = i + 1;
        if (j < n && (str[j] == u'+' || str[j] == u'-'))
        {
            ++j;
        }
        qsizetype nExpDigits = 0;
        while (j < n && str[j].unicode() >= u'0' && str[j].unicode() <= u'9')
        {
            ++j;
            ++nExpDigits;
        }
        if (nExpDigits > 0)
        {
            i = j;
        }
    }
    return i - nStart;
}

QString Blanks(int n)
{
    return QString(std::max(n, 0), u' ');
}
} // namespace

uint8_t GetScriptValueMode()
{
    return s_nScriptValueMode;
}

void SetScriptValueMode(uint8_t nMode)
{
    s_nScriptValueMode = nMode;
}

CScriptValueModeScope::CScriptValueModeScope(uint8_t nMode)
    : m_nSaved(s_nScriptValueMode)
{
    s_nScriptValueMode = nMode;
}

CScriptValueModeScope::~CScriptValueModeScope()
{
    s_nScriptValueMode = m_nSaved;
}

// ---- Construction ----

CKVValue::CKVValue(double x)
    : m_number(x)
    , m_boolean(x != 0.0 || std::isnan(x))
    , m_type(vtNumber)
    , m_valid(vtNumber | vtBoolean)
{
}

CKVValue::CKVValue(int n)
    : m_number(n)
    , m_integer(n)
    , m_boolean(n != 0)
    , m_type(vtInteger)
    , m_valid(kNumericForms)
{
}

CKVValue::CKVValue(bool b)
    : m_number(b ? 1.0 : 0.0)
    , m_integer(b ? 1 : 0)
    , m_boolean(b)
    , m_type(vtBoolean)
    , m_valid(kNumericForms)
{
}

CKVValue::CKVValue(const QString& str)
    : m_string(str)
    , m_type(vtString)
    , m_valid(vtString)
{
}

CKVValue::CKVValue(const char16_t* psz)
    : CKVValue(QString::fromUtf16(psz))
{
}

CKVValue::CKVValue(const KVObjectHandle& h)
    : m_object(h)
    , m_type(vtObject)
    , m_valid(vtObject)
{
}

CKVValue::CKVValue(const CKVValue& other)
    : m_number(other.m_number)
    , m_integer(other.m_integer)
    , m_boolean(other.m_boolean)
    , m_string(other.m_string)
    , m_object(other.m_object)
    , m_type(other.m_type)
    , m_valid(other.m_valid)
{
}

CKVValue& CKVValue::operator=(const CKVValue& other)
{
    if (this != &other)
    {
        m_number = other.m_number;
        m_integer = other.m_integer;
        m_boolean = other.m_boolean;
        m_string = other.m_string;
        m_object = other.m_object;
        m_type = other.m_type;
        m_valid = other.m_valid;
    }
    return *this;
}

CKVValue::~CKVValue() = default;

bool CKVValue::IsNull() const
{
    return m_type == vtObject && !m_object.Get();
}

bool CKVValue::IsArray() const
{
    CKVObjectBase* p = GetObjectPointer();
    return p && p->IsArray();
}

CKVObjectBase* CKVValue::GetObjectPointer() const
{
    return m_type == vtObject ? m_object.Get() : nullptr;
}

void CKVValue::ZeroNumericForms() const
{
    m_number = 0.0;
    m_integer = 0;
    m_boolean = 0;
}

bool CKVValue::FillFormsOfUndefinedOrBoolean() const
{
    // Undefined counts as 0 and a boolean as 0 or 1 in every numeric conversion.
    if (m_type == vtUndefined)
    {
        ZeroNumericForms();
    }
    else if (m_type == vtBoolean)
    {
        m_integer = m_boolean ? 1 : 0;
        m_number = m_integer;
    }
    else
    {
        return false;
    }
    SetValid(kNumericForms);
    return true;
}

// ---- Conversions ----

double CKVValue::ToNumber() const
{
    if (HasForm(vtNumber))
    {
        return m_number;
    }
    if (FillFormsOfUndefinedOrBoolean())
    {
        return m_number;
    }
    switch (m_type)
    {
    case vtInteger:
        m_number = m_integer;
        SetValid(vtInteger | vtNumber);
        break;
    case vtString:
        m_number = GetScriptValueMode() == 1 ? ComputeNumberStrict(m_string) : ComputeNumberLoose(m_string);
        SetValid(vtString | vtNumber);
        break;
    default:
        break;
    }
    return m_number;
}

int CKVValue::ToInteger() const
{
    if (HasForm(vtInteger))
    {
        return m_integer;
    }
    if (FillFormsOfUndefinedOrBoolean())
    {
        return m_integer;
    }
    switch (m_type)
    {
    case vtNumber:
        // Out-of-range numbers, infinities and NaN all give the integer indefinite value.
        if (std::isfinite(m_number) && m_number > -2147483649.0 && m_number < 2147483648.0)
        {
            m_integer = static_cast<int32_t>(std::trunc(m_number));
        }
        else
        {
            m_integer = std::numeric_limits<int32_t>::min();
        }
        SetValid(vtNumber | vtInteger);
        break;
    case vtString:
        m_integer = StringToInt(m_string);
        m_number = m_integer;
        SetValid(vtString | vtInteger | vtNumber);
        break;
    default:
        break;
    }
    return m_integer;
}

bool CKVValue::ToBoolean() const
{
    if (HasForm(vtBoolean))
    {
        return m_boolean != 0;
    }
    switch (m_type)
    {
    case vtUndefined:
        ZeroNumericForms();
        SetValid(kNumericForms);
        break;
    case vtInteger:
        m_boolean = m_integer != 0;
        m_number = m_boolean;
        SetValid(kNumericForms);
        break;
    case vtNumber:
        // NaN fails both comparisons and so counts as true.
        m_boolean = !(m_number > -1e-10 && m_number < 1e-10);
        m_integer = m_boolean;
        SetValid(kNumericForms);
        break;
    case vtString:
        m_boolean = StringToInt(m_string) != 0;
        m_integer = m_boolean;
        m_number = m_boolean;
        SetValid(vtString | kNumericForms);
        break;
    default:
        break;
    }
    return m_boolean != 0;
}

void CKVValue::UpdateString() const
{
    if (HasForm(vtString))
    {
        return;
    }
    switch (m_type)
    {
    case vtUndefined:
        m_string.clear();
        SetValid(vtString);
        break;
    case vtBoolean:
        if (GetScriptValueMode() == 1)
        {
            m_string = m_boolean ? QStringLiteral("true") : QStringLiteral("false");
        }
        else
        {
            m_string = m_boolean ? QStringLiteral("1") : QStringLiteral("0");
        }
        SetValid(vtBoolean | vtString);
        break;
    case vtInteger:
        m_string = QString::number(m_integer);
        SetValid(vtInteger | vtString);
        break;
    case vtNumber:
        // The player's text, so that a value a script builds here reads as the movie would show it
        // ("1.5e-7", "0.00001", and "0" for a negative zero).
        m_string = QString::fromLatin1(ScriptNumberText(m_number));
        SetValid(vtNumber | vtString);
        break;
    case vtObject:
        // Never cached: the object's text may change while the value holds it.
        m_string = m_object.Get() ? m_object.Get()->ToString() : QStringLiteral("null");
        break;
    default:
        break;
    }
}

QString CKVValue::ToString() const
{
    UpdateString();
    return m_string;
}

bool CKVValue::PrepareString() const
{
    UpdateString();
    return true;
}

void CKVValue::PrepareObject()
{
    if (m_type == vtObject)
    {
        return;
    }
    ZeroNumericForms();
    m_object.Reset();
    m_string.clear();
    SetValid(vtObject);
}

KVObjectHandle CKVValue::GetObject()
{
    PrepareObject();
    return m_object;
}

bool CKVValue::IsNumeric() const
{
    switch (m_type)
    {
    case vtBoolean:
        m_integer = m_boolean ? 1 : 0;
        m_number = m_integer;
        m_valid |= vtInteger | vtNumber;
        return true;
    case vtInteger:
        m_number = m_integer;
        m_valid |= vtNumber;
        if (m_integer == 0 || m_integer == 1)
        {
            m_boolean = m_integer;
            m_valid |= vtBoolean;
        }
        return true;
    case vtNumber:
        return true;
    default:
        return false;
    }
}

bool CKVValue::IsExactInteger() const
{
    switch (m_type)
    {
    case vtBoolean:
    case vtInteger:
        IsNumeric();
        return true;
    case vtNumber:
        if (!std::isfinite(m_number) || m_number <= -2147483649.0 || m_number >= 2147483648.0 ||
            std::trunc(m_number) != m_number)
        {
            return false;
        }
        m_integer = static_cast<int32_t>(m_number);
        m_valid |= vtInteger;
        if (m_integer == 0 || m_integer == 1)
        {
            m_boolean = m_integer;
            m_valid |= vtBoolean;
        }
        return true;
    default:
        return false;
    }
}

bool CKVValue::IsExactBoolean() const
{
    switch (m_type)
    {
    case vtBoolean:
        IsNumeric();
        return true;
    case vtInteger:
        if (m_integer != 0 && m_integer != 1)
        {
            return false;
        }
        m_boolean = m_integer;
        m_valid |= vtBoolean;
        return true;
    case vtNumber:
        if (m_number != 0.0 && m_number != 1.0)
        {
            return false;
        }
        m_integer = m_number == 1.0 ? 1 : 0;
        m_boolean = m_integer;
        m_valid |= vtInteger | vtBoolean;
        return true;
    default:
        return false;
    }
}

double CKVValue::ComputeNumberStrict(const QString& str)
{
    if (str.isEmpty())
    {
        return 0.0;
    }
    qsizetype i = 0;
    while (i < str.size() && IsSpace(str[i]))
    {
        ++i;
    }
    const qsizetype nLength = ScanDecimalNumber(str, i);
    if (nLength == 0 || i + nLength != str.size())
    {
        return std::numeric_limits<double>::quiet_NaN();
    }
    return str.mid(i, nLength).toDouble();
}

double CKVValue::ComputeNumberLoose(const QString& str)
{
    return StringToDouble(str);
}

// ---- Comparisons ----

bool CKVValue::IsSameValue(const CKVValue& other) const
{
    if (m_type == vtUndefined && other.m_type == vtUndefined)
    {
        return true;
    }
    if (m_type != other.m_type)
    {
        return false;
    }
    switch (m_type)
    {
    case vtString:
        return m_string == other.m_string;
    case vtBoolean:
        return (m_boolean != 0) == (other.m_boolean != 0);
    case vtInteger:
        return m_integer == other.m_integer;
    case vtNumber:
        return m_number == other.m_number; // NaN is unequal to everything
    case vtObject:
        return m_object.Get() == other.m_object.Get();
    default:
        return false;
    }
}

bool CKVValue::LooseEquals(const CKVValue& other) const
{
    if (IsSameValue(other))
    {
        return true;
    }
    if ((IsUndefined() && other.IsNull()) || (IsNull() && other.IsUndefined()))
    {
        return true;
    }
    if (IsNumeric() && other.IsNumeric())
    {
        return ToNumber() == other.ToNumber();
    }
    return false;
}

bool CKVValue::IsEquivalent(const CKVValue& other) const
{
    if (m_type == vtObject && other.m_type == vtObject)
    {
        CKVObjectBase* a = m_object.Get();
        CKVObjectBase* b = other.m_object.Get();
        if (a == b)
        {
            return true;
        }
        if (!a || !b)
        {
            return false;
        }
        return a->IsEquivalent(b);
    }
    return LooseEquals(other);
}

QString CKVValue::TypeOf() const
{
    switch (m_type)
    {
    case vtNumber:
    case vtInteger:
        return QStringLiteral("number");
    case vtBoolean:
        return QStringLiteral("boolean");
    case vtString:
        return QStringLiteral("string");
    case vtObject:
        if (!m_object.Get())
        {
            return QStringLiteral("null");
        }
        return m_object.Get()->IsFunction() ? QStringLiteral("function") : QStringLiteral("object");
    default:
        return QStringLiteral("undefined");
    }
}

// ---- Operators ----

CKVValue CKVValue::Positive() const
{
    if (IsExactInteger())
    {
        return CKVValue(ToInteger());
    }
    return CKVValue(ToNumber());
}

CKVValue CKVValue::Negate() const
{
    if (IsExactInteger())
    {
        return CKVValue(WrappingSubtract(0, ToInteger()));
    }
    return CKVValue(-ToNumber());
}

CKVValue CKVValue::LogicalNot() const
{
    if (IsExactBoolean())
    {
        return CKVValue(!ToBoolean());
    }
    if (IsExactInteger())
    {
        return CKVValue(ToInteger() == 0);
    }
    if (IsNumeric())
    {
        return CKVValue(ToNumber() == 0.0);
    }
    return CKVValue(IsNull());
}

CKVValue CKVValue::Add(const CKVValue& other) const
{
    if (m_type == vtString || other.m_type == vtString)
    {
        return CKVValue(ToString() + other.ToString());
    }
    if (m_type == vtInteger && other.m_type == vtInteger)
    {
        return CKVValue(WrappingAdd(m_integer, other.m_integer));
    }
    return CKVValue(SnapToZero(ToNumber() + other.ToNumber()));
}

CKVValue CKVValue::Subtract(const CKVValue& other) const
{
    if (m_type == vtInteger && other.m_type == vtInteger)
    {
        return CKVValue(WrappingSubtract(m_integer, other.m_integer));
    }
    return CKVValue(SnapToZero(ToNumber() - other.ToNumber()));
}

namespace
{
// -1, 0 or 1 for two values of the same comparable kind; 2 when NaN takes part.
int CompareForRelation(const CKVValue& a, const CKVValue& b)
{
    if (a.IsString() && b.IsString())
    {
        const int n = QString::compare(a.ToString(), b.ToString(), Qt::CaseSensitive);
        return n < 0 ? -1 : (n > 0 ? 1 : 0);
    }
    if (a.IsInteger() && b.IsInteger())
    {
        const int x = a.ToInteger();
        const int y = b.ToInteger();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const double x = a.ToNumber();
    const double y = b.ToNumber();
    if (std::isnan(x) || std::isnan(y))
    {
        return 2;
    }
    return x < y ? -1 : (x > y ? 1 : 0);
}
} // namespace

CKVValue CKVValue::LessThan(const CKVValue& other) const
{
    return CKVValue(CompareForRelation(*this, other) == -1);
}

CKVValue CKVValue::GreaterThan(const CKVValue& other) const
{
    return CKVValue(CompareForRelation(*this, other) == 1);
}

CKVValue CKVValue::LessOrEqual(const CKVValue& other) const
{
    const int n = CompareForRelation(*this, other);
    return CKVValue(n == -1 || n == 0);
}

CKVValue CKVValue::GreaterOrEqual(const CKVValue& other) const
{
    const int n = CompareForRelation(*this, other);
    return CKVValue(n == 1 || n == 0);
}

// ---- Member access ----

bool CKVValue::GetProperty(const QString& strName, CKVValue& value, bool bOwnOnly) const
{
    CKVObjectBase* p = GetObjectPointer();
    return p && p->GetProperty(strName, value, bOwnOnly);
}

CKVValue CKVValue::GetMember(const QString& strName, bool bOwnOnly)
{
    PrepareObject();
    CKVObjectBase* p = m_object.Get();
    return p ? p->GetPropertyValue(strName, bOwnOnly) : CKVValue();
}

bool CKVValue::SetMember(const QString& strName, const CKVValue& value, bool bOnlyIfPresent)
{
    PrepareObject();
    CKVObjectBase* p = m_object.Get();
    return p && p->SetProperty(strName, value, bOnlyIfPresent);
}

bool CKVValue::GetPropertyNames(QStringList& aNames)
{
    aNames.clear();
    PrepareObject();
    CKVObjectBase* p = m_object.Get();
    if (!p)
    {
        return false;
    }
    p->GetPropertyNames(aNames);
    return true;
}

CKVValue CKVValue::Call(CKVScope* pScope, std::vector<CKVValue>& aArgs) const
{
    CKVObjectBase* p = GetObjectPointer();
    return p ? p->Call(pScope, aArgs) : CKVValue();
}

// ---- Script literal text ----

QString CKVValue::ToScript(bool bMultiLine, int nStep, int nIndent) const
{
    if (m_type != vtObject)
    {
        return m_type == vtUndefined ? QStringLiteral("undefined") : ToString();
    }
    CKVObjectBase* p = m_object.Get();
    if (!p)
    {
        return QStringLiteral("null");
    }
    const bool bArray = p->IsArray();
    const int nInner = nIndent + nStep;
    const QString strBreak = bMultiLine ? QStringLiteral("\r\n") + Blanks(nInner) : QString();
    QString str = bArray ? QStringLiteral("[") : QStringLiteral("{");
    str += strBreak;
    auto writeItem = [&](const QString& strName, bool bFirst, bool bWithName)
    {
        if (!bFirst)
        {
            str += u',';
            str += strBreak;
        }
        if (bWithName)
        {
            str += strName + u':';
        }
        CKVValue item;
        if (p->GetProperty(strName, item, true))
        {
            str += item.ToScriptItem(bMultiLine, nStep, nInner);
        }
        else
        {
            str += QStringLiteral("undefined");
        }
    };
    if (bArray)
    {
        const int nCount = p->GetPropertyValue(QStringLiteral("length"), true).ToInteger();
        for (int i = 0; i < nCount; ++i)
        {
            writeItem(QString::number(i), i == 0, false);
        }
    }
    else
    {
        QStringList aNames;
        p->GetPropertyNames(aNames);
        for (qsizetype i = 0; i < aNames.size(); ++i)
        {
            writeItem(aNames[i], i == 0, true);
        }
    }
    if (bMultiLine)
    {
        str += QStringLiteral("\r\n") + Blanks(nIndent);
    }
    str += bArray ? u']' : u'}';
    return str;
}

QString CKVValue::ToScriptItem(bool bMultiLine, int nStep, int nIndent) const
{
    if (m_type == vtString)
    {
        return QuoteScriptString(m_string);
    }
    return ToScript(bMultiLine, nStep, nIndent);
}

int CKVValue::CompareValuesForSort(const CKVValue& a, const CKVValue& b, int nSortFlags)
{
    int nResult = 0;
    if (nSortFlags & sfNumeric)
    {
        const double x = a.ToNumber();
        const double y = b.ToNumber();
        nResult = x < y ? -1 : (x > y ? 1 : 0);
    }
    else if (nSortFlags & sfCaseInsensitive)
    {
        const int n = QString::compare(a.ToString(), b.ToString(), Qt::CaseInsensitive);
        nResult = n < 0 ? -1 : (n > 0 ? 1 : 0);
    }
    else if (a.LessThan(b).ToBoolean())
    {
        nResult = -1;
    }
    else if (a.GreaterThan(b).ToBoolean())
    {
        nResult = 1;
    }
    return (nSortFlags & sfDescending) ? -nResult : nResult;
}

// ---- Archive form ----

CArchive& operator<<(CArchive& ar, const CKVValue& value)
{
    const uint8_t nType = value.GetType();
    ar << nType;
    if (nType & vtBoolean)
    {
        ar << static_cast<uint8_t>(value.ToBoolean() ? 1 : 0);
    }
    else if (nType & vtInteger)
    {
        ar << static_cast<int32_t>(value.ToInteger());
    }
    else if (nType & vtNumber)
    {
        ar << value.ToNumber();
    }
    else if (nType & vtString)
    {
        ar << value.ToString();
    }
    else if (nType & vtObject)
    {
        CKVObjectBase* p = value.GetObjectPointer();
        const uint8_t nKind = p ? static_cast<uint8_t>(p->GetKind()) : 0;
        ar << nKind;
        if (p)
        {
            p->Save(ar);
        }
    }
    return ar;
}

CArchive& operator>>(CArchive& ar, CKVValue& value)
{
    value.Clear();
    uint8_t nType = 0;
    ar >> nType;
    if (nType & vtBoolean)
    {
        uint8_t b = 0;
        ar >> b;
        value = CKVValue(b != 0);
    }
    else if (nType & vtInteger)
    {
        int32_t n = 0;
        ar >> n;
        value = CKVValue(static_cast<int>(n));
    }
    else if (nType & vtNumber)
    {
        double x = 0.0;
        ar >> x;
        value = CKVValue(x);
    }
    else if (nType & vtString)
    {
        QString str;
        ar >> str;
        value = CKVValue(str);
    }
    else if (nType & vtObject)
    {
        uint8_t nKind = 0;
        ar >> nKind;
        value = CKVValue(nKind == 0 ? KVObjectHandle() : LoadKVObject(ar, nKind));
    }
    return ar;
}
