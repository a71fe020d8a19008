#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

// The ordered layers of a shape. Each layer is its own list node (it holds the links, see
// CShapeRecords), so a layer costs one allocation and no separate node: a read movie makes a layer for
// each contour. A layer is in at most one list at a time, and its links are null while it is in none.
// The list does not own its layers: the shape that holds it deletes them. Like a standard list's
// iterator, a place stays valid while its layer stays in the list, whatever else is added or removed.
// A template only so that the layer class may still be incomplete where the list is declared.
template <typename TLayer>
class CLayerList
{
public:
    class iterator
    {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = TLayer*;
        using difference_type = std::ptrdiff_t;
        using pointer = TLayer* const*;
        using reference = TLayer*;

        iterator() = default;
        iterator(const CLayerList* pList, TLayer* pLayer)
            : m_pList(pList)
            , m_pLayer(pLayer)
        {
        }

        TLayer* operator*() const { return m_pLayer; }
        iterator& operator++()
        {
            m_pLayer = m_pLayer->m_layerLinks.pNext;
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
            m_pLayer = m_pLayer ? m_pLayer->m_layerLinks.pPrevious : m_pList->m_pLast;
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
            return m_pLayer == other.m_pLayer && (m_pLayer || m_pList == other.m_pList);
        }

    private:
        const CLayerList* m_pList = nullptr;
        TLayer* m_pLayer = nullptr; // null: the end
    };
    using value_type = TLayer*;
    using const_iterator = iterator;

    CLayerList() = default;
    CLayerList(const CLayerList&) = delete;
    CLayerList& operator=(const CLayerList&) = delete;

    iterator begin() const { return {this, m_pFirst}; }
    iterator end() const { return {this, nullptr}; }
    size_t size() const { return m_nCount; }
    bool empty() const { return m_nCount == 0; }
    TLayer* front() const { return m_pFirst; }
    TLayer* back() const { return m_pLast; }

    // Links the layer (in no list) in before pos; answers its place.
    iterator insert(iterator pos, TLayer* pLayer)
    {
        TLayer* pNext = *pos;
        TLayer* pPrevious = pNext ? pNext->m_layerLinks.pPrevious : m_pLast;
        pLayer->m_layerLinks.pPrevious = pPrevious;
        pLayer->m_layerLinks.pNext = pNext;
        (pPrevious ? pPrevious->m_layerLinks.pNext : m_pFirst) = pLayer;
        (pNext ? pNext->m_layerLinks.pPrevious : m_pLast) = pLayer;
        ++m_nCount;
        return {this, pLayer};
    }
    // Unlinks the layer at pos (not the end); answers the place after it.
    iterator erase(iterator pos)
    {
        TLayer* pLayer = *pos;
        TLayer* pPrevious = pLayer->m_layerLinks.pPrevious;
        TLayer* pNext = pLayer->m_layerLinks.pNext;
        (pPrevious ? pPrevious->m_layerLinks.pNext : m_pFirst) = pNext;
        (pNext ? pNext->m_layerLinks.pPrevious : m_pLast) = pPrevious;
        pLayer->m_layerLinks.pPrevious = nullptr;
        pLayer->m_layerLinks.pNext = nullptr;
        --m_nCount;
        return {this, pNext};
    }

private:
    TLayer* m_pFirst = nullptr;
    TLayer* m_pLast = nullptr;
    uint32_t m_nCount = 0;
};

class CShapeWithStyle;
using CShapeLayerList = CLayerList<CShapeWithStyle>;
