#pragma once

#include "KVObject.h"

// The array object of the authoring runtime: elements are properties named by their decimal index
// (07 and 0x7 name element 7), and the array keeps its element count, which its methods work with,
// mirrored in a hidden, permanent "length". It answers concat, indexOf, join, lastIndexOf, pop,
// push, reverse, shift, slice, sort, sortOn, splice and unshift.
class CKVArray : public CKVObject
{
public:
    explicit CKVArray(CKVGlobal* pGlobal);

    void Initialize() override;
    void SealProperties() override;
    CKVObjectBase* CreateInstance(CKVGlobal* pGlobal) override { return new CKVArray(pGlobal); }
    bool IsArray() const override { return true; }
    QString GetClassName() const override { return QStringLiteral("CKVArray"); }
    int GetKind() const override { return okArray; }
    QString ToString() override;
    bool GetProperty(const QString& strName, CKVValue& value, bool bOwnOnly) override;
    bool SetProperty(const QString& strName, const CKVValue& value, bool bOnlyIfPresent) override;
    CKVValue CallMethod(CKVScope* pScope, const QString& strName, std::vector<CKVValue>& aArgs) override;
    void Clear() override;
    bool Load(CArchive& ar) override;
    // Removes one element (or a property of another name) and lowers the count when it was last.
    void RemoveElement(const QString& strName);

    int GetLength() const { return m_length; }
    void Append(const CKVValue& value);
    CKVValue GetElement(int nIndex);

private:
    void StoreLength();
    bool GetOwnElement(int nIndex, CKVValue& value);
    void MoveElement(int nFrom, int nTo);
    KVObjectHandle NewArray(CKVScope* pScope) const;
    CKVValue Join(const QString& strSeparator);
    CKVValue Search(const std::vector<CKVValue>& aArgs, bool bForward);
    CKVValue Slice(CKVScope* pScope, const std::vector<CKVValue>& aArgs);
    CKVValue Splice(CKVScope* pScope, const std::vector<CKVValue>& aArgs);
    CKVValue Concat(CKVScope* pScope, const std::vector<CKVValue>& aArgs);
    void Sort(const std::vector<CKVValue>& aArgs);
    CKVValue Shift();
    CKVValue Unshift(const std::vector<CKVValue>& aArgs);

    int m_length = 0;
};

// A new, initialised array of the shared global object.
KVObjectHandle MakeKVArray();
// A new, initialised array of the given global (none: an array without class).
KVObjectHandle MakeKVArray(CKVGlobal* pGlobal);
