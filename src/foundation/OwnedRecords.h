#pragma once

#include <cstdint>
#include <iterator>
#include <type_traits>

#include <QString>

#include "Archive.h"
#include "Exceptions.h"

// Arrays of records owned by their parent record: the shape records and layers of a shape, the stops of
// a gradient, the fill and line styles of a layer. Each array is saved as its count followed by one
// object record per element, and copied and compared element by element; these are the one routine of
// each, for any container of record pointers.

// A record that an archive hands over for owning: refused (CArchiveException) when it already has an
// owner, as a back-reference in a damaged file would make two owners free it twice.
template <typename T>
T* TakeOwnedRecord(T* pRecord)
{
    if (pRecord && pRecord->GetParent())
    {
        throw CArchiveException(CArchiveException::badIndex, QStringLiteral("record owned twice"));
    }
    return pRecord;
}

// ---- Movie file ----

// The count, then each element's object record (a null element as the null reference).
template <typename TRange>
void WriteOwnedRecords(CArchive& ar, const TRange& aRecords)
{
    ar.WriteCount(static_cast<uint64_t>(std::size(aRecords)));
    for (const auto* p : aRecords)
    {
        ar.WriteObject(p);
    }
}

// Reads what WriteOwnedRecords wrote and hands each record, in order, to add, which takes ownership;
// a null reference comes as null (style arrays keep it, so later styles keep their SWF numbers).
template <typename T, typename TAdd>
void ReadOwnedRecords(CArchive& ar, TAdd add)
{
    // Each reference takes at least its 2-byte tag, so a damaged count fails before any allocation.
    const uint64_t nCount = ar.ReadCount(2);
    for (uint64_t i = 0; i < nCount; ++i)
    {
        add(TakeOwnedRecord(ar.ReadObjectOf<T>()));
    }
}

// ---- Copy and comparison ----

// Hands add a copy of each record of the array, in order, made under the new parent; null stays null.
template <typename TRange, typename TParent, typename TAdd>
void CloneOwnedRecords(const TRange& aRecords, TParent* pParent, TAdd add)
{
    for (const auto* p : aRecords)
    {
        using TRecord = std::remove_cv_t<std::remove_pointer_t<decltype(p)>>;
        add(p ? static_cast<TRecord*>(p->Clone(pParent)) : nullptr);
    }
}

// Whether two arrays hold equal records place by place; a null element equals only a null element.
template <typename TRange>
bool AreOwnedRecordsEqual(const TRange& a, const TRange& b)
{
    if (std::size(a) != std::size(b))
    {
        return false;
    }
    for (auto itA = std::begin(a), itB = std::begin(b); itA != std::end(a); ++itA, ++itB)
    {
        const auto* pA = *itA;
        const auto* pB = *itB;
        if (pA != pB && (pA == nullptr || pB == nullptr || pA->IsDifferent(pB)))
        {
            return false;
        }
    }
    return true;
}
