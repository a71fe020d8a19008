#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

#include "KVValue.h"

class CArchive;
class CKVGlobal;
class CKVScope;

// Property flags.
enum ePropertyFlags : int
{
    pfHidden = 1,
    pfPermanent = 2,
    pfReadOnly = 4
};

// One named property of a script object: its flags, stored value and optional accessors.
struct KVSPropertyValue
{
    int32_t m_flags = 0;
    CKVValue m_value;
    KVObjectHandle m_getter;
    KVObjectHandle m_setter;
};

// The property map of a script object: a fixed table of 17 buckets, each a chain with the newest
// record at its head, never resized. Its walking order (bucket 0 to 16, each chain from its head)
// is the order in which scripts enumerate properties and in which movie files store them, so it is
// part of the file format.
class CKVPropertyMap
{
public:
    static constexpr uint32_t kBucketCount = 17;

    CKVPropertyMap() = default;
    ~CKVPropertyMap();
    CKVPropertyMap(const CKVPropertyMap&) = delete;
    CKVPropertyMap& operator=(const CKVPropertyMap&) = delete;

    static uint32_t HashName(const QString& strName);

    int GetCount() const { return m_nCount; }
    KVSPropertyValue* Lookup(const QString& strName);
    const KVSPropertyValue* Lookup(const QString& strName) const;
    // The record of the name; a new empty record is put at the head of its bucket when missing.
    KVSPropertyValue& FindOrAdd(const QString& strName);
    bool Remove(const QString& strName);
    void RemoveAll();

    // Visits every record in map order; the callback must not add or remove records.
    template <typename F>
    void ForEach(F&& fn) const
    {
        for (uint32_t b = 0; b < kBucketCount; ++b)
        {
            for (const SNode* p = m_apBuckets[b]; p; p = p->pNext)
            {
                fn(p->strName, p->value);
            }
        }
    }
    template <typename F>
    void ForEach(F&& fn)
    {
        for (uint32_t b = 0; b < kBucketCount; ++b)
        {
            for (SNode* p = m_apBuckets[b]; p; p = p->pNext)
            {
                fn(p->strName, p->value);
            }
        }
    }

private:
    struct SNode
    {
        SNode* pNext = nullptr;
        uint32_t nHash = 0;
        QString strName;
        KVSPropertyValue value;
    };
    SNode* FindNode(const QString& strName, uint32_t nHash) const;

    SNode* m_apBuckets[kBucketCount] = {};
    int m_nCount = 0;
};

// Kind codes stored with archived object values.
enum eObjectKind : int
{
    okBase = 1,
    okGlobal = 2,
    okObject = 3,
    okFunction = 4,
    okNativeFunction = 5,
    okScriptedFunction = 6,
    okArray = 7,
    okTextFormat = 8
};

// Root of every object of the authoring-time script runtime: the runtime's own objects, the locals
// of calls and the program's host wrappers of movie objects. It owns a map of named properties and
// is held only through counted handles: the last handle's release calls DeleteThis.
class CKVObjectBase
{
public:
    explicit CKVObjectBase(CKVGlobal* pGlobal);
    virtual ~CKVObjectBase();
    CKVObjectBase(const CKVObjectBase&) = delete;
    CKVObjectBase& operator=(const CKVObjectBase&) = delete;

    // ---- Virtual operations, in slot order ----
    virtual void Initialize();
    virtual void SealProperties();
    virtual CKVObjectBase* CreateInstance(CKVGlobal* pGlobal);
    virtual void AssignFrom(CKVObjectBase* pOther);
    virtual bool IsEqual(CKVObjectBase* pOther);
    virtual bool IsEquivalent(CKVObjectBase* pOther);
    virtual void DeleteThis();
    virtual void Detach();
    virtual bool IsFunction() const { return false; }
    virtual bool IsArray() const { return false; }
    virtual QString GetClassName() const { return QStringLiteral("CKVObjectBase"); }
    virtual int GetKind() const { return okBase; }
    virtual bool Save(CArchive& ar);
    virtual bool Load(CArchive& ar);
    // Sets properties as a record stored them (in the order Save lists them), so that the object
    // lists them in that order again and saves as it was read.
    void SetStoredProperties(const std::vector<std::pair<QString, CKVValue>>& aPairs);
    virtual KVObjectHandle GetPrototype();
    virtual KVObjectHandle GetProto();
    virtual KVObjectHandle GetConstructor();
    virtual KVObjectHandle GetInternalConstructor();
    virtual void SetPrototype(const KVObjectHandle& h);
    virtual void SetProto(const KVObjectHandle& h);
    virtual void SetConstructor(const KVObjectHandle& h);
    virtual void SetInternalConstructor(const KVObjectHandle& h);
    virtual QString ToString() { return QStringLiteral("[object Object]"); }
    virtual void GetPropertyNames(QStringList& aNames);
    virtual int GetPropertyCount() const { return m_properties.GetCount(); }
    virtual bool GetProperty(const QString& strName, CKVValue& value, bool bOwnOnly);
    virtual bool SetProperty(const QString& strName, const CKVValue& value, bool bOnlyIfPresent);
    virtual CKVValue GetPropertyValue(const QString& strName, bool bOwnOnly);
    virtual CKVValue CallMethod(CKVScope* pScope, const QString& strName, std::vector<CKVValue>& aArgs);
    virtual CKVValue CallMethodNoArgs(CKVScope* pScope, const QString& strName);
    virtual CKVValue Call(CKVScope* pScope, std::vector<CKVValue>& aArgs);
    virtual CKVValue CallNoArgs(CKVScope* pScope);
    virtual void DeleteProperty(const QString& strName, bool bForce);
    virtual void Clear();
    virtual void NormalizeName(QString& strName) const;
    virtual bool IsCaseSensitive() const;

    // Called by the handle table when the last counted reference goes.
    void DeleteFromHandle() { DeleteThis(); }

    // ---- Non-virtual operations ----
    CKVGlobal* GetGlobal() const { return m_pGlobal; }
    void LinkToGlobal();
    void UnlinkFromGlobal();
    void SetRecordChanges(bool bRecord) { m_bRecordChanges = bRecord; }
    bool IsRecordingChanges() const { return m_bRecordChanges; }
    bool HasChangedName(const QString& strName) const;
    void RecordChangedName(const QString& strName);
    void GetChangedNames(QStringList& aNames) const { aNames = m_changedNames; }
    void ClearChangedNames() { m_changedNames.clear(); }
    void SetAllPropertyFlags(int nSet, int nMask);
    void SetPropertyFlags(const QString& strName, int nSet, int nMask);
    // The record itself, for callers that inspect flags and accessors (no name normalisation).
    const KVSPropertyValue* FindPropertyRecord(const QString& strName) const;

    // Live-object list of the global (newest first).
    CKVObjectBase* GetNextLive() const { return m_pNext; }
    CKVObjectBase* GetPrevLive() const { return m_pPrev; }

private:
    friend class CKVGlobal;

    KVObjectHandle GetStandardProperty(const QString& strName);
    void SetStandardProperty(const QString& strName, const KVObjectHandle& h);
    CKVValue CallAccessor(const KVObjectHandle& accessor, const CKVValue* pArgument);

    CKVObjectBase* m_pNext = nullptr;
    CKVObjectBase* m_pPrev = nullptr;
    CKVGlobal* m_pGlobal = nullptr;
    CKVPropertyMap m_properties;
    bool m_bRecordChanges = false;
    QStringList m_changedNames;
};

// Hands a new object to a counted handle and completes its construction.
KVObjectHandle MakeKVObject(CKVObjectBase* pObject);

// Creators of archived objects by kind; the runtime registers one per class.
using PFN_KVOBJECT_FACTORY = CKVObjectBase* (*)();
void RegisterKVObjectKind(int nKind, PFN_KVOBJECT_FACTORY pfnCreate);
// Reads the body of an archived object of a kind (1 to 8); an unknown kind or a nesting deeper
// than any authored value throws CArchiveException, since the body's length is not stored.
KVObjectHandle LoadKVObject(CArchive& ar, int nKind);
