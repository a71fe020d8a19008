#include "KVObjectBase.h"

#include <array>
#include <utility>
#include <vector>

#include "KVGlobal.h"
#include "KVScope.h"
#include "foundation/Archive.h"
#include "foundation/Exceptions.h"

namespace
{
const QString kPrototype = QStringLiteral("prototype");
const QString kProto = QStringLiteral("__proto__");
const QString kConstructor = QStringLiteral("constructor");
const QString kInternalConstructor = QStringLiteral("__constructor__");
constexpr int kStandardFlags = pfHidden | pfPermanent | pfReadOnly;

std::array<PFN_KVOBJECT_FACTORY, 9>& Factories()
{
    static std::array<PFN_KVOBJECT_FACTORY, 9> factories = {};
    return factories;
}

CKVObjectBase* CreatePlainObject()
{
    return new CKVObjectBase(nullptr);
}

// Archived object values nest without a stored length; a file that nests them deeper than any
// authored value would run the reader out of stack, so such data is refused.
constexpr int kMaxLoadDepth = 200;

struct SLoadDepthGuard
{
    explicit SLoadDepthGuard(CArchive& ar)
        : nDepth(ar.ValueDepth())
    {
        if (nDepth >= kMaxLoadDepth)
        {
            throw CArchiveException(CArchiveException::badSchema,
                                    QStringLiteral("Script values nested too deeply"));
        }
        ++nDepth;
    }
    ~SLoadDepthGuard() { --nDepth; }
    SLoadDepthGuard(const SLoadDepthGuard&) = delete;
    SLoadDepthGuard& operator=(const SLoadDepthGuard&) = delete;

    int& nDepth;
};

struct SRegisterBaseKind
{
    SRegisterBaseKind() { RegisterKVObjectKind(okBase, CreatePlainObject); }
} s_registerBaseKind;
} // namespace

CKVObjectBase::CKVObjectBase(CKVGlobal* pGlobal)
    : m_pGlobal(pGlobal)
{
    if (m_pGlobal)
    {
        LinkToGlobal();
    }
}

CKVObjectBase::~CKVObjectBase() = default;

// ---- Life ----

void CKVObjectBase::Initialize()
{
    SealProperties();
}

void CKVObjectBase::SealProperties()
{
    SetAllPropertyFlags(pfHidden | pfPermanent, 0);
}

CKVObjectBase* CKVObjectBase::CreateInstance(CKVGlobal*)
{
    return nullptr;
}

void CKVObjectBase::DeleteThis()
{
    Detach();
    delete this;
}

void CKVObjectBase::Detach()
{
    Clear();
    UnlinkFromGlobal();
}

void CKVObjectBase::Clear()
{
    // Values are released first, while the map is still whole: a released object may be this
    // object's last owner's property or may read this object while it goes.
    std::vector<CKVValue> aReleased;
    aReleased.reserve(static_cast<size_t>(m_properties.GetCount()));
    m_properties.ForEach(
        [&](const QString&, KVSPropertyValue& rec)
        {
            aReleased.push_back(rec.m_value);
            rec.m_value.Clear();
        });
    aReleased.clear();
    m_properties.RemoveAll();
}

void CKVObjectBase::LinkToGlobal()
{
    if (!m_pGlobal)
    {
        return;
    }
    m_pPrev = nullptr;
    m_pNext = m_pGlobal->m_pNewest;
    if (m_pNext)
    {
        m_pNext->m_pPrev = this;
    }
    else
    {
        m_pGlobal->m_pOldest = this;
    }
    m_pGlobal->m_pNewest = this;
}

void CKVObjectBase::UnlinkFromGlobal()
{
    if (m_pGlobal)
    {
        if (m_pGlobal->m_pNewest == this)
        {
            m_pGlobal->m_pNewest = m_pNext;
        }
        if (m_pGlobal->m_pOldest == this)
        {
            m_pGlobal->m_pOldest = m_pPrev;
        }
    }
    if (m_pNext)
    {
        m_pNext->m_pPrev = m_pPrev;
    }
    if (m_pPrev)
    {
        m_pPrev->m_pNext = m_pNext;
    }
    m_pNext = nullptr;
    m_pPrev = nullptr;
}

// ---- Copy and comparison ----

void CKVObjectBase::AssignFrom(CKVObjectBase* pOther)
{
    if (!pOther || pOther == this)
    {
        return;
    }
    Clear();
    // Added in reverse, the copy keeps the source's order (each new record heads its bucket).
    std::vector<std::pair<QString, KVSPropertyValue>> aRecords;
    pOther->m_properties.ForEach([&aRecords](const QString& strName, const KVSPropertyValue& rec)
                                 { aRecords.emplace_back(strName, rec); });
    for (auto it = aRecords.rbegin(); it != aRecords.rend(); ++it)
    {
        m_properties.FindOrAdd(it->first) = it->second;
    }
}

namespace
{
template <typename FnEqual>
bool CompareProperties(const CKVPropertyMap& mine, const CKVPropertyMap& theirs, FnEqual&& fnEqual)
{
    if (mine.GetCount() != theirs.GetCount())
    {
        return false;
    }
    bool bEqual = true;
    theirs.ForEach(
        [&](const QString& strName, const KVSPropertyValue& rec)
        {
            if (!bEqual)
            {
                return;
            }
            const KVSPropertyValue* pMine = mine.Lookup(strName);
            bEqual = pMine && fnEqual(pMine->m_value, rec.m_value);
        });
    return bEqual;
}
} // namespace

bool CKVObjectBase::IsEqual(CKVObjectBase* pOther)
{
    if (pOther == this)
    {
        return true;
    }
    return pOther && CompareProperties(m_properties, pOther->m_properties,
                                       [](const CKVValue& a, const CKVValue& b) { return a.LooseEquals(b); });
}

bool CKVObjectBase::IsEquivalent(CKVObjectBase* pOther)
{
    if (pOther == this)
    {
        return true;
    }
    return pOther &&
           CompareProperties(m_properties, pOther->m_properties,
                             [](const CKVValue& a, const CKVValue& b) { return a.IsEquivalent(b); });
}

// ---- Persistence ----

bool CKVObjectBase::Save(CArchive& ar)
{
    QStringList aNames;
    GetPropertyNames(aNames);
    ar << static_cast<int32_t>(aNames.size());
    for (const QString& strName : aNames)
    {
        CKVValue value;
        GetProperty(strName, value, true);
        ar << strName << value;
    }
    return true;
}

bool CKVObjectBase::Load(CArchive& ar)
{
    int32_t nCount = 0;
    ar >> nCount;
    // Each pair takes at least a string length and a type byte.
    if (nCount < 0 || static_cast<uint64_t>(nCount) * 2 > ar.GetRemaining())
    {
        throw CArchiveException(CArchiveException::endOfFile, QStringLiteral("Bad script object size"));
    }
    std::vector<std::pair<QString, CKVValue>> aPairs(static_cast<size_t>(nCount));
    for (auto& [strName, value] : aPairs)
    {
        ar >> strName >> value;
    }
    SetStoredProperties(aPairs);
    return true;
}

void CKVObjectBase::SetStoredProperties(const std::vector<std::pair<QString, CKVValue>>& aPairs)
{
    // A new property goes to the head of its bucket: set in reverse, they take the order they were
    // stored in, so the object saves again as it was read (undo and reload give the same bytes).
    for (auto it = aPairs.rbegin(); it != aPairs.rend(); ++it)
    {
        SetProperty(it->first, it->second, false);
    }
}

// ---- Standard properties ----

KVObjectHandle CKVObjectBase::GetStandardProperty(const QString& strName)
{
    CKVValue value;
    if (!GetProperty(strName, value, true) || !value.IsObject())
    {
        return KVObjectHandle();
    }
    return value.GetObject();
}

void CKVObjectBase::SetStandardProperty(const QString& strName, const KVObjectHandle& h)
{
    SetPropertyFlags(strName, 0, kStandardFlags);
    SetProperty(strName, CKVValue(h), false);
    SetPropertyFlags(strName, kStandardFlags, kStandardFlags);
}

KVObjectHandle CKVObjectBase::GetPrototype()
{
    return GetStandardProperty(kPrototype);
}

KVObjectHandle CKVObjectBase::GetProto()
{
    return GetStandardProperty(kProto);
}

KVObjectHandle CKVObjectBase::GetConstructor()
{
    return GetStandardProperty(kConstructor);
}

KVObjectHandle CKVObjectBase::GetInternalConstructor()
{
    return GetStandardProperty(kInternalConstructor);
}

void CKVObjectBase::SetPrototype(const KVObjectHandle& h)
{
    SetStandardProperty(kPrototype, h);
}

void CKVObjectBase::SetProto(const KVObjectHandle& h)
{
    SetStandardProperty(kProto, h);
}

void CKVObjectBase::SetConstructor(const KVObjectHandle& h)
{
    if (GetConstructor().Get() != h.Get())
    {
        SetPropertyFlags(kConstructor, 0, kStandardFlags);
        SetProperty(kConstructor, CKVValue(h), false);
    }
    SetPropertyFlags(kConstructor, kStandardFlags, kStandardFlags);
}

void CKVObjectBase::SetInternalConstructor(const KVObjectHandle& h)
{
    SetStandardProperty(kInternalConstructor, h);
}

// ---- Properties ----

void CKVObjectBase::GetPropertyNames(QStringList& aNames)
{
    m_properties.ForEach(
        [&](const QString& strName, const KVSPropertyValue& rec)
        {
            if (!(rec.m_flags & pfHidden))
            {
                aNames.append(strName);
            }
        });
}

CKVValue CKVObjectBase::CallAccessor(const KVObjectHandle& accessor, const CKVValue* pArgument)
{
    CKVScope scope;
    scope.m_pGlobal = m_pGlobal;
    KVObjectHandle self;
    self.Attach(this);
    scope.m_this = self;
    scope.m_host = self;
    scope.m_locals = MakeKVObject(new CKVObjectBase(m_pGlobal));
    std::vector<CKVValue> aArgs;
    if (pArgument)
    {
        aArgs.push_back(*pArgument);
    }
    CKVObjectBase* pAccessor = accessor.Get();
    return pAccessor ? pAccessor->Call(&scope, aArgs) : CKVValue();
}

bool CKVObjectBase::GetProperty(const QString& strNameIn, CKVValue& value, bool)
{
    QString strName = strNameIn;
    NormalizeName(strName);
    const KVSPropertyValue* pRec = m_properties.Lookup(strName);
    if (!pRec)
    {
        value.Clear();
        return false;
    }
    if (!pRec->m_getter.Get() && !pRec->m_setter.Get())
    {
        value = pRec->m_value;
    }
    else if (pRec->m_getter.Get())
    {
        const KVObjectHandle getter = pRec->m_getter;
        value = CallAccessor(getter, nullptr);
    }
    else
    {
        value.Clear();
    }
    return true;
}

bool CKVObjectBase::SetProperty(const QString& strNameIn, const CKVValue& value, bool bOnlyIfPresent)
{
    QString strName = strNameIn;
    NormalizeName(strName);
    KVSPropertyValue* pRec = m_properties.Lookup(strName);
    if ((bOnlyIfPresent && !pRec) || (pRec && (pRec->m_flags & pfReadOnly)))
    {
        return false;
    }
    if (pRec && pRec->m_setter.Get())
    {
        const KVObjectHandle setter = pRec->m_setter;
        CallAccessor(setter, &value);
        if (m_bRecordChanges)
        {
            RecordChangedName(strName);
        }
        return true;
    }
    if (pRec && pRec->m_getter.Get())
    {
        return false;
    }
    if (pRec && pRec->m_value.LooseEquals(value))
    {
        return true; // an equal value is kept as it is: storing 1.0 over the integer 1 keeps the integer
    }
    m_properties.FindOrAdd(strName).m_value = value;
    if (m_bRecordChanges)
    {
        RecordChangedName(strName);
    }
    return true;
}

CKVValue CKVObjectBase::GetPropertyValue(const QString& strName, bool bOwnOnly)
{
    CKVValue value;
    GetProperty(strName, value, bOwnOnly);
    return value;
}

void CKVObjectBase::DeleteProperty(const QString& strNameIn, bool bForce)
{
    QString strName = strNameIn;
    NormalizeName(strName);
    const KVSPropertyValue* pRec = m_properties.Lookup(strName);
    if (pRec && (bForce || !(pRec->m_flags & pfPermanent)))
    {
        m_properties.Remove(strName);
    }
}

void CKVObjectBase::NormalizeName(QString& strName) const
{
    if (m_pGlobal)
    {
        m_pGlobal->NormalizeGlobalName(strName);
    }
}

bool CKVObjectBase::IsCaseSensitive() const
{
    return m_pGlobal ? m_pGlobal->IsGlobalCaseSensitive() : true;
}

// ---- Calls ----

CKVValue CKVObjectBase::CallMethod(CKVScope* pScope, const QString& strName, std::vector<CKVValue>& aArgs)
{
    CKVValue method = GetPropertyValue(strName, false);
    CKVScope scope;
    scope.m_pGlobal = pScope ? pScope->m_pGlobal : nullptr;
    KVObjectHandle self;
    self.Attach(this);
    scope.m_this = self;
    scope.m_host = pScope ? pScope->m_host : self;
    scope.m_locals = MakeKVObject(new CKVObjectBase(scope.m_pGlobal));
    if (method.IsObject())
    {
        scope.m_function = method.GetObject();
    }
    return method.Call(&scope, aArgs);
}

CKVValue CKVObjectBase::CallMethodNoArgs(CKVScope* pScope, const QString& strName)
{
    std::vector<CKVValue> aArgs;
    return CallMethod(pScope, strName, aArgs);
}

CKVValue CKVObjectBase::Call(CKVScope*, std::vector<CKVValue>&)
{
    return CKVValue();
}

CKVValue CKVObjectBase::CallNoArgs(CKVScope* pScope)
{
    std::vector<CKVValue> aArgs;
    return Call(pScope, aArgs);
}

// ---- Flags and changed names ----

bool CKVObjectBase::HasChangedName(const QString& strName) const
{
    return m_changedNames.contains(strName);
}

void CKVObjectBase::RecordChangedName(const QString& strName)
{
    if (!HasChangedName(strName))
    {
        m_changedNames.append(strName);
    }
}

void CKVObjectBase::SetAllPropertyFlags(int nSet, int nMask)
{
    m_properties.ForEach([&](const QString&, KVSPropertyValue& rec)
                         { rec.m_flags = nSet | (rec.m_flags & ~nMask); });
}

void CKVObjectBase::SetPropertyFlags(const QString& strName, int nSet, int nMask)
{
    if (KVSPropertyValue* pRec = m_properties.Lookup(strName))
    {
        pRec->m_flags = nSet | (pRec->m_flags & ~nMask);
    }
}

const KVSPropertyValue* CKVObjectBase::FindPropertyRecord(const QString& strName) const
{
    return m_properties.Lookup(strName);
}

// ---- Handles and archived kinds ----

KVObjectHandle MakeKVObject(CKVObjectBase* pObject)
{
    KVObjectHandle h;
    h.Attach(pObject);
    if (pObject)
    {
        pObject->Initialize();
    }
    return h;
}

void RegisterKVObjectKind(int nKind, PFN_KVOBJECT_FACTORY pfnCreate)
{
    if (nKind > 0 && nKind < static_cast<int>(Factories().size()))
    {
        Factories()[static_cast<size_t>(nKind)] = pfnCreate;
    }
}

KVObjectHandle LoadKVObject(CArchive& ar, int nKind)
{
    SLoadDepthGuard depth(ar);
    PFN_KVOBJECT_FACTORY pfn = (nKind > 0 && nKind < static_cast<int>(Factories().size()))
                                   ? Factories()[static_cast<size_t>(nKind)]
                                   : nullptr;
    if (!pfn)
    {
        throw CArchiveException(CArchiveException::badClass,
                                QStringLiteral("Unknown script object kind %1").arg(nKind));
    }
    KVObjectHandle h = MakeKVObject(pfn());
    h.Get()->Load(ar);
    return h;
}
