#pragma once

#include <cstdint>
#include <vector>

#include <QString>
#include <QStringList>

#include "authoring/runtime/KVObjectHandle.h"

class CArchive;
class CKVScope;

// Type bits of a script value; a value's type is 0 or exactly one of them.
enum eValueType : uint8_t
{
    vtUndefined = 0,
    vtString = 1,
    vtNumber = 2,
    vtInteger = 4,
    vtBoolean = 8,
    vtObject = 16
};

// Sort flags of the array sort, in force for the duration of one sort.
enum eSortFlags : int
{
    sfCaseInsensitive = 1,
    sfDescending = 2,
    sfNumeric = 0x10
};

// Conversion rules of number and boolean text: 1 for SWF 5 and later (and when no writer is
// involved), 0 while a compile or evaluation targets SWF 4, whose players convert text loosely and
// write booleans as 1 and 0.
uint8_t GetScriptValueMode();
void SetScriptValueMode(uint8_t nMode);

// Sets the script value mode for one compile or evaluation and restores it at the end.
class CScriptValueModeScope
{
public:
    explicit CScriptValueModeScope(uint8_t nMode);
    ~CScriptValueModeScope();
    CScriptValueModeScope(const CScriptValueModeScope&) = delete;
    CScriptValueModeScope& operator=(const CScriptValueModeScope&) = delete;

private:
    uint8_t m_nSaved;
};

// The value type of the authoring-time script runtime. A value has one type and caches up to five
// forms of itself (number, integer, boolean, string, object); a conversion computes a missing form
// from the typed one and remembers it. Conversions only touch the caches, so they are const.
class CKVValue
{
public:
    CKVValue() = default;
    CKVValue(double x);
    CKVValue(int n);
    CKVValue(bool b);
    CKVValue(const QString& str);
    CKVValue(const char16_t* psz);
    CKVValue(const char*) = delete; // texts are UTF-16; say u"..." or QString
    CKVValue(const KVObjectHandle& h);
    CKVValue(const CKVValue& other);
    CKVValue& operator=(const CKVValue& other);
    ~CKVValue();

    CKVValue& operator=(double x) { return *this = CKVValue(x); }
    CKVValue& operator=(int n) { return *this = CKVValue(n); }
    CKVValue& operator=(bool b) { return *this = CKVValue(b); }
    CKVValue& operator=(const QString& str) { return *this = CKVValue(str); }
    CKVValue& operator=(const KVObjectHandle& h) { return *this = CKVValue(h); }

    // Makes the value undefined.
    void Clear() { *this = CKVValue(); }

    eValueType GetType() const { return static_cast<eValueType>(m_type); }
    uint8_t GetValidForms() const { return m_valid; }
    bool IsUndefined() const { return m_type == vtUndefined; }
    bool IsString() const { return m_type == vtString; }
    bool IsNumber() const { return m_type == vtNumber; }
    bool IsInteger() const { return m_type == vtInteger; }
    bool IsBoolean() const { return m_type == vtBoolean; }
    bool IsObject() const { return m_type == vtObject; }
    bool IsNull() const;
    bool IsArray() const;

    // ---- Conversions ----
    double ToNumber() const;
    int ToInteger() const;
    bool ToBoolean() const;
    QString ToString() const;
    bool PrepareString() const;
    // Makes the value ready for member access: a non-object loses its forms and holds no object.
    void PrepareObject();
    KVObjectHandle GetObject();
    // The object without converting anything; null unless the value holds an object.
    CKVObjectBase* GetObjectPointer() const;

    // Exact-form tests; they store only what they prove.
    bool IsNumeric() const;
    bool IsExactInteger() const;
    bool IsExactBoolean() const;

    // ---- Comparisons ----
    bool IsSameValue(const CKVValue& other) const;
    bool LooseEquals(const CKVValue& other) const; // the script ==
    bool IsEquivalent(const CKVValue& other) const;
    QString TypeOf() const;

    // ---- Operators ----
    CKVValue Positive() const;
    CKVValue Negate() const;
    CKVValue LogicalNot() const;
    CKVValue Add(const CKVValue& other) const;
    CKVValue Subtract(const CKVValue& other) const;
    CKVValue LessThan(const CKVValue& other) const;
    CKVValue GreaterThan(const CKVValue& other) const;
    CKVValue LessOrEqual(const CKVValue& other) const;
    CKVValue GreaterOrEqual(const CKVValue& other) const;
    CKVValue Equals(const CKVValue& other) const { return CKVValue(LooseEquals(other)); }
    CKVValue NotEquals(const CKVValue& other) const { return CKVValue(!LooseEquals(other)); }

    // ---- Member access through the object form ----
    bool GetProperty(const QString& strName, CKVValue& value, bool bOwnOnly) const;
    CKVValue GetMember(const QString& strName, bool bOwnOnly);
    bool SetMember(const QString& strName, const CKVValue& value, bool bOnlyIfPresent);
    bool GetPropertyNames(QStringList& aNames);
    CKVValue Call(CKVScope* pScope, std::vector<CKVValue>& aArgs) const;
    // A method called on the value: toString, toScript and valueOf on every value, the object's
    // own methods on an object, the string methods on a string; undefined for anything else.
    CKVValue CallMethod(CKVScope* pScope, const QString& strName, std::vector<CKVValue>& aArgs) const;
    CKVValue CallMethod(CKVScope* pScope, const QString& strName) const;

    // ---- Script literal text ----
    QString ToScript(bool bMultiLine, int nStep, int nIndent) const;
    QString ToScriptItem(bool bMultiLine, int nStep, int nIndent) const;

    static int CompareValuesForSort(const CKVValue& a, const CKVValue& b, int nSortFlags);

    // Numeric texts under the two conversion rules.
    static double ComputeNumberStrict(const QString& str);
    static double ComputeNumberLoose(const QString& str);

private:
    void UpdateString() const;
    void SetValid(uint8_t nForms) const { m_valid = nForms; }
    bool HasForm(uint8_t nForm) const { return (m_valid & nForm) != 0; }
    void ZeroNumericForms() const;
    bool FillFormsOfUndefinedOrBoolean() const;

    mutable double m_number = 0.0;
    mutable int32_t m_integer = 0;
    mutable uint8_t m_boolean = 0;
    mutable QString m_string;
    KVObjectHandle m_object;
    uint8_t m_type = vtUndefined;
    mutable uint8_t m_valid = 0;
};

CArchive& operator<<(CArchive& ar, const CKVValue& value);
CArchive& operator>>(CArchive& ar, CKVValue& value);

// A value releases its object wherever it is destroyed, so the object class must be complete there.
#include "KVObjectBase.h"
