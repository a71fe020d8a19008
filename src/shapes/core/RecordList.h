#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "shapes/core/ShapeRecord.h"

class CRecordList;

// A place in a record list: a record, or the end of the list. Like a standard list's iterator it stays
// valid while its record stays in the list, whatever else is added or removed.
class CRecordListIterator
{
public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = CShapeRecord*;
    using difference_type = std::ptrdiff_t;
    using pointer = CShapeRecord* const*;
    using reference = CShapeRecord*;

    CRecordListIterator() = default;
    CRecordListIterator(const CRecordList* pList, CShapeRecord* pRecord)
        : m_pList(pList)
        , m_pRecord(pRecord)
    {
    }

    CShapeRecord* operator*() const { return m_pRecord; }
    CRecordListIterator& operator++()
    {
        m_pRecord = m_pRecord->m_links.pNext;
        return *this;
    }
    CRecordListIterator operator++(int)
    {
        CRecordListIterator old = *this;
        ++*this;
        return old;
    }
    inline CRecordListIterator& operator--();
    CRecordListIterator operator--(int)
    {
        CRecordListIterator old = *this;
        --*this;
        return old;
    }
    bool operator==(const CRecordListIterator& other) const
    {
        return m_pRecord == other.m_pRecord && (m_pRecord || m_pList == other.m_pList);
    }

private:
    const CRecordList* m_pList = nullptr;
    CShapeRecord* m_pRecord = nullptr; // null: the end
};

// The ordered records of one outline. Each record is its own list node (it holds the links), so a
// record costs one allocation and no separate node; a record is in at most one list at a time. The
// list does not own its records: the outline that holds it deletes them.
class CRecordList
{
public:
    using value_type = CShapeRecord*;
    using iterator = CRecordListIterator;
    using const_iterator = CRecordListIterator;

    CRecordList() = default;
    CRecordList(const CRecordList&) = delete;
    CRecordList& operator=(const CRecordList&) = delete;

    iterator begin() const { return {this, m_pFirst}; }
    iterator end() const { return {this, nullptr}; }
    size_t size() const { return m_nCount; }
    bool empty() const { return m_nCount == 0; }
    CShapeRecord* front() const { return m_pFirst; }
    CShapeRecord* back() const { return m_pLast; }

    // Links the record (in no list) in before pos; answers its place.
    iterator insert(iterator pos, CShapeRecord* pRecord)
    {
        CShapeRecord* pNext = *pos;
        CShapeRecord* pPrevious = pNext ? pNext->m_links.pPrevious : m_pLast;
        pRecord->m_links.pPrevious = pPrevious;
        pRecord->m_links.pNext = pNext;
        (pPrevious ? pPrevious->m_links.pNext : m_pFirst) = pRecord;
        (pNext ? pNext->m_links.pPrevious : m_pLast) = pRecord;
        ++m_nCount;
        return {this, pRecord};
    }
    // Unlinks the record at pos (not the end); answers the place after it.
    iterator erase(iterator pos)
    {
        CShapeRecord* pRecord = *pos;
        CShapeRecord* pPrevious = pRecord->m_links.pPrevious;
        CShapeRecord* pNext = pRecord->m_links.pNext;
        (pPrevious ? pPrevious->m_links.pNext : m_pFirst) = pNext;
        (pNext ? pNext->m_links.pPrevious : m_pLast) = pPrevious;
        pRecord->m_links.pPrevious = nullptr;
        pRecord->m_links.pNext = nullptr;
        --m_nCount;
        return {this, pNext};
    }

private:
    friend class CRecordListIterator;

    CShapeRecord* m_pFirst = nullptr;
    CShapeRecord* m_pLast = nullptr;
    uint32_t m_nCount = 0; // a record takes tens of bytes: no list comes near four billion
};

CRecordListIterator& CRecordListIterator::operator--()
{
    m_pRecord = m_pRecord ? m_pRecord->m_links.pPrevious : m_pList->m_pLast;
    return *this;
}
