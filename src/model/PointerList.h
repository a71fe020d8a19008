#pragma once

#include <cassert>
#include <cstddef>

#include "foundation/RecordPool.h"

// A position in a CPointerList: it stays valid while other elements are inserted or removed, so
// selections and notifications can name list elements by it. Null means no element.
struct SListPosition
{
};
using POSITION = SListPosition*;

// Ordered list of pointers with stable positions, in the manner of the MFC pointer lists that the
// movie tree uses for children, selections and instances. Head is the front. The nodes live in the
// record pool: an imported movie adds tens of thousands of children one by one, and each node taken
// from the general heap had cost over a hundred instructions once the heap was fragmented.
template <typename T>
class CPointerList
{
public:
    CPointerList() = default;
    ~CPointerList() { RemoveAll(); }
    CPointerList(const CPointerList&) = delete;
    CPointerList& operator=(const CPointerList&) = delete;

    int GetCount() const { return m_nCount; }
    bool IsEmpty() const { return m_nCount == 0; }
    POSITION GetHeadPosition() const { return m_pHead; }
    POSITION GetTailPosition() const { return m_pTail; }
    T GetHead() const { return m_pHead ? m_pHead->data : T(); }
    T GetTail() const { return m_pTail ? m_pTail->data : T(); }

    // Element at pos (pos must be valid).
    T& GetAt(POSITION pos) { return Node(pos)->data; }
    const T& GetAt(POSITION pos) const { return Node(pos)->data; }
    void SetAt(POSITION pos, T value) { Node(pos)->data = value; }
    // Returns the element at pos and moves pos to the next one (null after the tail).
    T& GetNext(POSITION& pos) const
    {
        SNode* p = Node(pos);
        pos = p->pNext;
        return p->data;
    }
    T& GetPrev(POSITION& pos) const
    {
        SNode* p = Node(pos);
        pos = p->pPrev;
        return p->data;
    }
    static POSITION NextOf(POSITION pos) { return pos ? Node(pos)->pNext : nullptr; }
    static POSITION PrevOf(POSITION pos) { return pos ? Node(pos)->pPrev : nullptr; }

    POSITION AddHead(T value) { return InsertNode(nullptr, m_pHead, value); }
    POSITION AddTail(T value) { return InsertNode(m_pTail, nullptr, value); }
    POSITION InsertBefore(POSITION pos, T value)
    {
        return pos ? InsertNode(Node(pos)->pPrev, Node(pos), value) : AddHead(value);
    }
    POSITION InsertAfter(POSITION pos, T value)
    {
        return pos ? InsertNode(Node(pos), Node(pos)->pNext, value) : AddTail(value);
    }
    void RemoveAt(POSITION pos)
    {
        SNode* p = Node(pos);
        (p->pPrev ? p->pPrev->pNext : m_pHead) = p->pNext;
        (p->pNext ? p->pNext->pPrev : m_pTail) = p->pPrev;
        --m_nCount;
        delete p;
    }
    T RemoveHead()
    {
        T value = m_pHead->data;
        RemoveAt(m_pHead);
        return value;
    }
    void RemoveAll()
    {
        SNode* p = m_pHead;
        m_pHead = m_pTail = nullptr;
        m_nCount = 0;
        while (p)
        {
            SNode* pNext = p->pNext;
            delete p;
            p = pNext;
        }
    }

    // Position of the first element equal to value after pos (from the head when pos is null).
    POSITION Find(T value, POSITION posAfter = nullptr) const
    {
        for (SNode* p = posAfter ? Node(posAfter)->pNext : m_pHead; p; p = p->pNext)
        {
            if (p->data == value)
            {
                return p;
            }
        }
        return nullptr;
    }
    POSITION FindIndex(int nIndex) const
    {
        SNode* p = m_pHead;
        for (int i = 0; p && i < nIndex; ++i)
        {
            p = p->pNext;
        }
        return nIndex >= 0 ? p : nullptr;
    }
    // Zero-based index of pos; -1 when it is null or not in this list.
    int IndexOf(POSITION pos) const
    {
        int i = 0;
        for (SNode* p = m_pHead; p; p = p->pNext, ++i)
        {
            if (p == pos)
            {
                return i;
            }
        }
        return -1;
    }
    bool Contains(POSITION pos) const { return pos && IndexOf(pos) >= 0; }

private:
    struct SNode : SListPosition
    {
        static void* operator new(size_t nBytes) { return recordpool::Allocate(nBytes); }
        static void operator delete(void* p, size_t nBytes) noexcept { recordpool::Free(p, nBytes); }

        SNode* pPrev;
        SNode* pNext;
        T data;
    };
    static SNode* Node(POSITION pos)
    {
        assert(pos);
        return static_cast<SNode*>(pos);
    }
    POSITION InsertNode(SNode* pPrev, SNode* pNext, T value)
    {
        auto* p = new SNode{{}, pPrev, pNext, value};
        (pPrev ? pPrev->pNext : m_pHead) = p;
        (pNext ? pNext->pPrev : m_pTail) = p;
        ++m_nCount;
        return p;
    }

    SNode* m_pHead = nullptr;
    SNode* m_pTail = nullptr;
    int m_nCount = 0;
};

class CBrivoObj;
using CObjectList = CPointerList<CBrivoObj*>;
// A selection list: positions of elements of a children list, primary first.
using CPosList = CPointerList<POSITION>;
