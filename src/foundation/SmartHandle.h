#pragma once

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "Exceptions.h"

// How a handle table ends the life of one of its objects: the held type's own DeleteFromHandle() when it
// has one (it may run a clean-up hook first), otherwise delete.
template <typename T>
void DestroySharedObject(T* pObject)
{
    // Deleting a type the compiler has only seen declared builds with a warning at most, and neither its
    // destructor nor its DeleteFromHandle() runs: the object's own resources leak unseen. The check of
    // std::default_delete turns that into a build error at the handle that needs the full class.
    static_assert(sizeof(T) > 0,
                  "a handle table destroys only objects of a complete type: include the held class");
    if constexpr (requires { pObject->DeleteFromHandle(); })
    {
        pObject->DeleteFromHandle();
    }
    else
    {
        delete pObject;
    }
}

// A held type may keep its own entry index in a member `m_nHandleIndex` (0 while unregistered); the
// table then finds the entry of a pointer there instead of in its pointer map. Script trees make and
// free a million nodes a second, and the map's node allocation and erase were most of their cost.
template <typename T>
concept HasHandleIndex = requires(T* pObject)
{
    pObject->m_nHandleIndex = 0u;
};

// The entry index for a held type whose objects are copied (colours are copied into new fills): a copy
// starts unregistered and an assignment keeps the target's own index, so that the table never takes a
// copy for the registered object it was made from.
class CHandleIndex
{
public:
    CHandleIndex() = default;
    CHandleIndex(const CHandleIndex& /*other*/) noexcept {}
    CHandleIndex& operator=(const CHandleIndex& /*other*/) noexcept { return *this; }
    CHandleIndex& operator=(uint32_t nIndex) noexcept
    {
        m_nIndex = nIndex;
        return *this;
    }
    operator uint32_t() const noexcept { return m_nIndex; }

private:
    uint32_t m_nIndex = 0;
};

// A 32-bit handle to an object shared by several document nodes (bitmaps, gradients, solid colours,
// font styles, media, script trees and objects). One process-wide table per held type owns the objects
// and counts references; the table destroys an object when its count reaches zero.
//
// Bits 0-30 name the table entry (0 is the null handle); bit 31 marks a weak handle, which holds no
// reference: destroying, resetting or re-pointing it releases nothing. The tables are used from the
// interface thread only.
template <typename T>
class CSmartHandle
{
public:
    static constexpr uint32_t kWeakBit = 0x80000000u;
    static constexpr uint32_t kIndexMask = 0x7FFFFFFFu;

    // One table entry: in use, the object and its reference count; free, a null object and the index
    // of the next free entry (0 ends the free list).
    struct PointerAndRef
    {
        T* m_pObject;
        int32_t m_nRef;
    };

    // ---- Table operations on indices ----

    // Makes room for nMore entries beyond those in the table, so that a caller about to register
    // many objects at once (a parsed script's nodes) does not grow the table step by step, copying
    // it each time.
    static void Reserve(size_t nMore)
    {
        Statics& s = GetStatics();
        const size_t nWanted = s.m_aTable.size() + nMore;
        if (s.m_aTable.capacity() < nWanted)
        {
            // Still at least doubling, so that many small reservations cost no more than growth.
            s.m_aTable.reserve(std::max(nWanted, 2 * s.m_aTable.capacity()));
        }
    }

    // Registers a new object; 0 for null. A counted object starts with one reference, an uncounted one
    // with none (it lives until a counted reference comes and goes).
    static uint32_t Add(T* pObject, bool bCounted)
    {
        if (!pObject)
        {
            return 0;
        }
        Statics& s = GetStatics();
        const PointerAndRef entry{pObject, bCounted ? 1 : 0};
        uint32_t nIndex;
        if (s.m_nFirstFree != 0)
        {
            nIndex = s.m_nFirstFree;
            s.m_nFirstFree = static_cast<uint32_t>(s.m_aTable[nIndex].m_nRef);
            s.m_aTable[nIndex] = entry;
        }
        else if (s.m_nFreshFrom < s.m_aTable.size())
        {
            nIndex = static_cast<uint32_t>(s.m_nFreshFrom++);
            s.m_aTable[nIndex] = entry;
        }
        else
        {
            nIndex = static_cast<uint32_t>(s.m_aTable.size());
            s.m_aTable.push_back(entry);
            s.m_nFreshFrom = s.m_aTable.size();
        }
        if constexpr (HasHandleIndex<T>)
        {
            pObject->m_nHandleIndex = nIndex;
        }
        else
        {
            s.m_mapIndex[pObject] = nIndex;
        }
        ++s.m_nLive;
        return nIndex;
    }

    // The index of an already registered object (0 when absent); with bAddRef a found entry gains a
    // reference.
    static uint32_t Find(const T* pObject, bool bAddRef)
    {
        if (!pObject)
        {
            return 0;
        }
        uint32_t nIndex = 0;
        if constexpr (HasHandleIndex<T>)
        {
            nIndex = pObject->m_nHandleIndex;
            if (Get(nIndex) != pObject)
            {
                return 0;
            }
        }
        else
        {
            const Statics& s = GetStatics();
            auto it = s.m_mapIndex.find(pObject);
            if (it == s.m_mapIndex.end())
            {
                return 0;
            }
            nIndex = it->second;
        }
        if (bAddRef)
        {
            AddRef(nIndex);
        }
        return nIndex;
    }

    static uint32_t AddOrFind(T* pObject, bool bCounted)
    {
        const uint32_t nIndex = Find(pObject, bCounted);
        return nIndex != 0 ? nIndex : Add(pObject, bCounted);
    }

    // The object of an entry, or null for 0 and any index outside the table. This and the handle's
    // own access below are always inlined: every use of a handle passes here (a script's parse and
    // compile some three million times), and the compiler left them calls.
    [[gnu::always_inline]] static T* Get(int64_t nIndex)
    {
        const Statics& s = GetStatics();
        if (nIndex <= 0 || nIndex >= static_cast<int64_t>(s.m_aTable.size()))
        {
            return nullptr;
        }
        return s.m_aTable[static_cast<size_t>(nIndex)].m_pObject;
    }

    static void AddRef(uint32_t nIndex)
    {
        if (nIndex == 0)
        {
            return;
        }
        PointerAndRef& entry = Entry(nIndex);
        if (entry.m_pObject)
        {
            ++entry.m_nRef;
        }
    }

    // Drops one reference; at zero the entry is freed (and reused first by the next Add) before the
    // object is destroyed, so a destroy that releases other handles of this type finds a sound table.
    static void Release(uint32_t nIndex)
    {
        if (nIndex == 0)
        {
            return;
        }
        PointerAndRef& entry = Entry(nIndex);
        if (!entry.m_pObject)
        {
            return;
        }
        if (--entry.m_nRef > 0)
        {
            return;
        }
        Statics& s = GetStatics();
        T* pObject = entry.m_pObject;
        entry = PointerAndRef{nullptr, static_cast<int32_t>(s.m_nFirstFree)};
        s.m_nFirstFree = nIndex;
        if (--s.m_nLive == 0)
        {
            // Every entry is free: the next objects take the entries from the first up, in the order
            // they come, instead of following the free list, which runs through the table in the
            // scattered order of the last frees. A parsed script's million nodes missed the cache at
            // nearly every registration walking that list, a tenth of a whole parse and compile.
            s.m_nFirstFree = 0;
            s.m_nFreshFrom = 1;
        }
        if constexpr (HasHandleIndex<T>)
        {
            pObject->m_nHandleIndex = 0;
        }
        else
        {
            s.m_mapIndex.erase(pObject);
        }
        DestroySharedObject(pObject);
    }

    // Reference count of an entry in use (for diagnostics and tests); 0 for a free or null entry.
    static int32_t GetRefCount(uint32_t nIndex)
    {
        const T* p = Get(nIndex);
        return p ? GetStatics().m_aTable[nIndex].m_nRef : 0;
    }

    // ---- Handles ----

    CSmartHandle() = default;
    CSmartHandle(const CSmartHandle& other, bool bWeak = false)
        : m_nValue((bWeak ? kWeakBit : 0) | other.GetIndex())
    {
        if (!bWeak)
        {
            AddRef(other.GetIndex());
        }
    }
    // A moved strong handle hands its reference over and is left null; a moved weak handle is copied
    // (the strong handle it makes needs a reference of its own). Trees pass handles up by value at
    // every level, and each needless reference taken and dropped was a visit to the table.
    CSmartHandle(CSmartHandle&& other) noexcept
        : m_nValue(other.GetIndex())
    {
        if (other.IsWeak())
        {
            AddRef(GetIndex());
        }
        else
        {
            other.m_nValue = 0;
        }
    }
    // A strong handle to an object, registering it when it is new to the table.
    explicit CSmartHandle(T* pObject) { Attach(pObject); }
    ~CSmartHandle()
    {
        if (!IsWeak())
        {
            Release(GetIndex());
        }
    }

    // Takes the other's entry; a strong handle adds the new reference before dropping the old one, so
    // re-pointing a handle at the entry it already names keeps the object alive. Weakness stays.
    CSmartHandle& operator=(const CSmartHandle& other)
    {
        if (this == &other)
        {
            return *this;
        }
        const uint32_t nOld = GetIndex();
        if (!IsWeak())
        {
            AddRef(other.GetIndex());
            Release(nOld);
        }
        m_nValue = (m_nValue & kWeakBit) | other.GetIndex();
        return *this;
    }

    // Between two strong handles the reference moves over; otherwise this is the copy above.
    CSmartHandle& operator=(CSmartHandle&& other)
    {
        if (this == &other || IsWeak() || other.IsWeak())
        {
            return *this = static_cast<const CSmartHandle&>(other);
        }
        const uint32_t nOld = GetIndex();
        m_nValue = other.m_nValue;
        other.m_nValue = 0;
        Release(nOld);
        return *this;
    }

    void Reset()
    {
        const uint32_t nOld = GetIndex();
        m_nValue &= kWeakBit;
        if (!IsWeak())
        {
            Release(nOld);
        }
    }

    // Points the handle at an object (registering it when new); null resets the handle.
    void Attach(T* pObject)
    {
        if (!pObject)
        {
            Reset();
            return;
        }
        const uint32_t nOld = GetIndex();
        const uint32_t nNew = AddOrFind(pObject, !IsWeak());
        m_nValue = (m_nValue & kWeakBit) | nNew;
        if (!IsWeak())
        {
            Release(nOld);
        }
    }

    [[gnu::always_inline]] T* Get() const { return Get(static_cast<int64_t>(GetIndex())); }
    [[gnu::always_inline]] T* operator->() const { return Get(); }
    [[gnu::always_inline]] explicit operator bool() const { return Get() != nullptr; }
    bool IsNull() const { return GetIndex() == 0; }

    uint32_t GetIndex() const { return m_nValue & kIndexMask; }
    bool IsWeak() const { return (m_nValue & kWeakBit) != 0; }
    uint32_t GetValue() const { return m_nValue; }

    bool operator==(const CSmartHandle& other) const { return GetIndex() == other.GetIndex(); }
    bool operator!=(const CSmartHandle& other) const { return !(*this == other); }

private:
    struct Statics
    {
        std::vector<PointerAndRef> m_aTable{PointerAndRef{nullptr, 0}}; // entry 0 is never handed out
        std::unordered_map<const T*, uint32_t> m_mapIndex;              // unused when T keeps its own index
        uint32_t m_nFirstFree = 0;
        // Entries from here to the end are free and on no list (all of them after the last object
        // went); Add takes them in order once the free list is empty.
        size_t m_nFreshFrom = 1;
        size_t m_nLive = 0; // entries in use
    };

    // Never destroyed: handles held by other process-wide objects are released during exit, after a
    // table with a destructor could already be gone. Made on first use (a handle may be taken during
    // static initialisation); every handle operation passes here, so the usual path is one load and a
    // test, inlined, rather than a call to a guarded local static.
    static Statics& GetStatics() { return s_pStatics != nullptr ? *s_pStatics : CreateStatics(); }
    // Apart and never inlined, so that the handle operations stay small enough to inline: a call to
    // one of them from the shared library goes through its procedure linkage table.
    [[gnu::noinline]] static Statics& CreateStatics()
    {
        s_pStatics = new Statics;
        return *s_pStatics;
    }
    static inline Statics* s_pStatics = nullptr;

    static PointerAndRef& Entry(uint32_t nIndex)
    {
        Statics& s = GetStatics();
        if (nIndex >= s.m_aTable.size())
        {
            throw CInvalidArgException();
        }
        return s.m_aTable[nIndex];
    }

    uint32_t m_nValue = 0;
};

// Typed access to objects of one derived class kept in the table of their base class (the script
// objects of the authoring runtime share one table).
template <typename TDerived, typename TBase>
class CDerivedSmartHandle : public CSmartHandle<TBase>
{
public:
    using CSmartHandle<TBase>::CSmartHandle;
    CDerivedSmartHandle() = default;
    explicit CDerivedSmartHandle(TDerived* pObject)
        : CSmartHandle<TBase>(static_cast<TBase*>(pObject))
    {
    }

    TDerived* Get() const { return dynamic_cast<TDerived*>(CSmartHandle<TBase>::Get()); }
    TDerived* operator->() const { return Get(); }
};
