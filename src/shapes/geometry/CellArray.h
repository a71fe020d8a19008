#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <utility>
#include <vector>

// The corners or edges of a cell: up to N of them inside the cell itself, more in a vector. Nearly every
// cell of a triangulation is a triangle, and keeping its corners and edges in the cell's own block
// turns the three allocations per cell into one, so that a walk through the mesh touches one place in
// memory for each cell instead of three. Only cavities and merged pieces are larger.
template <typename T, size_t N>
class CCellArray
{
public:
    CCellArray() = default;
    explicit CCellArray(size_t nCount) { assign(nCount, T()); }
    CCellArray(std::initializer_list<T> items) { assign(items.begin(), items.end()); }
    CCellArray(const CCellArray& other) { assign(other.begin(), other.end()); }
    CCellArray(CCellArray&& other) noexcept { TakeFrom(std::move(other)); }
    ~CCellArray() = default;

    CCellArray& operator=(const CCellArray& other)
    {
        if (this != &other)
        {
            assign(other.begin(), other.end());
        }
        return *this;
    }
    CCellArray& operator=(CCellArray&& other) noexcept
    {
        if (this != &other)
        {
            TakeFrom(std::move(other));
        }
        return *this;
    }
    CCellArray& operator=(std::initializer_list<T> items)
    {
        assign(items.begin(), items.end());
        return *this;
    }
    CCellArray& operator=(const std::vector<T>& items)
    {
        assign(items.begin(), items.end());
        return *this;
    }
    CCellArray& operator=(std::vector<T>&& items)
    {
        if (items.size() > N)
        {
            ClearInline(0);
            m_aHeap = std::move(items);
            m_nSize = uint32_t(m_aHeap.size());
            m_bHeap = true;
            return *this;
        }
        assign(std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
        return *this;
    }

    size_t size() const { return m_nSize; }
    bool empty() const { return m_nSize == 0; }
    T* data() { return m_bHeap ? m_aHeap.data() : m_aInline.data(); }
    const T* data() const { return m_bHeap ? m_aHeap.data() : m_aInline.data(); }
    T* begin() { return data(); }
    T* end() { return data() + m_nSize; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + m_nSize; }
    T& operator[](size_t i) { return data()[i]; }
    const T& operator[](size_t i) const { return data()[i]; }

    void assign(size_t nCount, const T& value)
    {
        Store(
            nCount, [&](T* p) { std::fill_n(p, nCount, value); }, [&] { m_aHeap.assign(nCount, value); });
    }
    // A range of more than N items must not lie in this array.
    template <typename It>
    void assign(It first, It last)
    {
        Store(
            size_t(std::distance(first, last)), [&](T* p) { std::copy(first, last, p); },
            [&] { m_aHeap.assign(first, last); });
    }

private:
    // Writes nCount items inline when they fit (the source may be this array's own vector, which is let
    // go only after the copy), else into the vector.
    template <typename PutInline, typename PutInHeap>
    void Store(size_t nCount, PutInline putInline, PutInHeap putInHeap)
    {
        if (nCount <= N)
        {
            putInline(m_aInline.data());
            ReleaseHeap();
            ClearInline(nCount);
        }
        else
        {
            ClearInline(0);
            putInHeap();
            m_bHeap = true;
        }
        m_nSize = uint32_t(nCount);
    }
    // Resets the inline slots from nFrom on, so that they hold nothing a moved or shortened array
    // should have let go.
    void ClearInline(size_t nFrom)
    {
        for (size_t i = nFrom; i < N; ++i)
        {
            m_aInline[i] = T();
        }
    }
    void ReleaseHeap()
    {
        if (m_bHeap)
        {
            std::vector<T>().swap(m_aHeap);
            m_bHeap = false;
        }
    }
    void TakeFrom(CCellArray&& other)
    {
        if (other.m_bHeap)
        {
            ClearInline(0);
            m_aHeap = std::move(other.m_aHeap);
            m_bHeap = true;
            other.m_aHeap.clear();
            other.m_bHeap = false;
        }
        else
        {
            ReleaseHeap();
            std::move(other.m_aInline.begin(), other.m_aInline.begin() + other.m_nSize, m_aInline.begin());
            ClearInline(other.m_nSize);
            other.ClearInline(0);
        }
        m_nSize = other.m_nSize;
        other.m_nSize = 0;
    }

    // The count and the flag come first, next to the items they lead to.
    uint32_t m_nSize = 0;
    bool m_bHeap = false;
    std::array<T, N> m_aInline{};
    std::vector<T> m_aHeap;
};
