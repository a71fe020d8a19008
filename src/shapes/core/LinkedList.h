#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

// The neighbours of a node in a CLinkedList; both null while the node is in no list. A copy of a node is
// in no list.
template <typename TNode>
struct SListLinks
{
    SListLinks() = default;
    SListLinks(const SListLinks& /*other*/) {}
    SListLinks& operator=(const SListLinks& /*other*/) { return *this; }
    TNode* pPrevious = nullptr;
    TNode* pNext = nullptr;
};

// An ordered list whose nodes hold their own links (THolder's m_listLinks, THolder being TNode or a base
// of it), so a node costs one allocation and no separate list node; a node is in at most one list at a
// time. The list does not own its nodes: whoever holds the list deletes them. Like a standard list's
// iterator, a place stays valid while its node stays in the list, whatever else is added or removed.
// The node class may still be incomplete where the list is declared.
template <typename TNode, typename THolder = TNode>
class CLinkedList
{
    static SListLinks<TNode>& Links(TNode* p) { return static_cast<THolder*>(p)->m_listLinks; }

public:
    class iterator
    {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = TNode*;
        using difference_type = std::ptrdiff_t;
        using pointer = TNode* const*;
        using reference = TNode*;

        iterator() = default;
        iterator(const CLinkedList* pList, TNode* pNode)
            : m_pList(pList)
            , m_pNode(pNode)
        {
        }

        TNode* operator*() const { return m_pNode; }
        iterator& operator++()
        {
            m_pNode = Links(m_pNode).pNext;
            return *this;
        }
        iterator operator++(int)
        {
            iterator old = *this;
            ++*this;
            return old;
        }
        iterator& operator--()
        {
            m_pNode = m_pNode ? Links(m_pNode).pPrevious : m_pList->m_pLast;
            return *this;
        }
        iterator operator--(int)
        {
            iterator old = *this;
            --*this;
            return old;
        }
        bool operator==(const iterator& other) const
        {
            return m_pNode == other.m_pNode && (m_pNode || m_pList == other.m_pList);
        }

    private:
        const CLinkedList* m_pList = nullptr;
        TNode* m_pNode = nullptr; // null: the end
    };
    using value_type = TNode*;
    using const_iterator = iterator;

    CLinkedList() = default;
    CLinkedList(const CLinkedList&) = delete;
    CLinkedList& operator=(const CLinkedList&) = delete;

    iterator begin() const { return {this, m_pFirst}; }
    iterator end() const { return {this, nullptr}; }
    size_t size() const { return m_nCount; }
    bool empty() const { return m_nCount == 0; }
    TNode* front() const { return m_pFirst; }
    TNode* back() const { return m_pLast; }
    static TNode* NextOf(const TNode* p) { return p ? Links(const_cast<TNode*>(p)).pNext : nullptr; }

    // Links the node (in no list) in before pos; answers its place.
    iterator insert(iterator pos, TNode* pNode)
    {
        TNode* pNext = *pos;
        TNode* pPrevious = pNext ? Links(pNext).pPrevious : m_pLast;
        Links(pNode).pPrevious = pPrevious;
        Links(pNode).pNext = pNext;
        (pPrevious ? Links(pPrevious).pNext : m_pFirst) = pNode;
        (pNext ? Links(pNext).pPrevious : m_pLast) = pNode;
        ++m_nCount;
        return {this, pNode};
    }
    // Links nodes in at the end one after another, as a reader makes them: the list's last node and
    // count stay in the appender (in registers, not in the list's fields in memory) until it closes.
    // While one is open nothing else uses the list.
    class CAppender
    {
    public:
        explicit CAppender(CLinkedList& list)
            : m_list(list)
            , m_pLast(list.m_pLast)
        {
        }
        ~CAppender()
        {
            m_list.m_pLast = m_pLast;
            m_list.m_nCount += m_nAdded;
        }
        CAppender(const CAppender&) = delete;
        CAppender& operator=(const CAppender&) = delete;

        void Append(TNode* pNode)
        {
            Links(pNode).pPrevious = m_pLast;
            Links(pNode).pNext = nullptr;
            (m_pLast ? Links(m_pLast).pNext : m_list.m_pFirst) = pNode;
            m_pLast = pNode;
            ++m_nAdded;
        }

    private:
        CLinkedList& m_list;
        TNode* m_pLast;
        uint32_t m_nAdded = 0;
    };

    // Unlinks the node at pos (not the end); answers the place after it.
    iterator erase(iterator pos)
    {
        TNode* pNode = *pos;
        TNode* pPrevious = Links(pNode).pPrevious;
        TNode* pNext = Links(pNode).pNext;
        (pPrevious ? Links(pPrevious).pNext : m_pFirst) = pNext;
        (pNext ? Links(pNext).pPrevious : m_pLast) = pPrevious;
        Links(pNode).pPrevious = nullptr;
        Links(pNode).pNext = nullptr;
        --m_nCount;
        return {this, pNext};
    }

private:
    TNode* m_pFirst = nullptr;
    TNode* m_pLast = nullptr;
    uint32_t m_nCount = 0; // a node takes tens of bytes: no list comes near four billion
};
