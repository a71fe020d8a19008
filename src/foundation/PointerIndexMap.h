#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Indices of objects by their address, for an archive that writes each object once and refers to it
// by index afterwards. Saving a large movie asks for every node's index once and adds it: a table
// with the entries stored in place (linear probing, kept at most half full) costs one cache line per
// question, where a node-based map cost a bucket, a node and an allocation per entry, and saving
// 100,000 nodes took 1.7 times as long per node as saving 10,000. Entries are never removed.
class CPointerIndexMap
{
public:
    static constexpr uint32_t kAbsent = 0;

    // The index stored for the address, or kAbsent (indices start at 1).
    uint32_t Find(const void* pKey) const
    {
        if (m_aSlots.empty())
        {
            return kAbsent;
        }
        for (size_t i = SlotOf(pKey);; i = (i + 1) & m_nMask)
        {
            const SSlot& s = m_aSlots[i];
            if (s.pKey == pKey || !s.pKey)
            {
                return s.pKey ? s.nIndex : kAbsent;
            }
        }
    }

    // Stores the index for the address, replacing an earlier one. The address is never null.
    void Set(const void* pKey, uint32_t nIndex)
    {
        if ((m_nCount + 1) * 2 > m_aSlots.size())
        {
            Grow();
        }
        SSlot& s = m_aSlots[Probe(pKey)];
        m_nCount += s.pKey ? 0 : 1;
        s.pKey = pKey;
        s.nIndex = nIndex;
    }

    size_t GetCount() const { return m_nCount; }

private:
    struct SSlot
    {
        const void* pKey = nullptr;
        uint32_t nIndex = kAbsent;
    };

    size_t SlotOf(const void* pKey) const
    {
        // Fibonacci hashing: objects are aligned and allocated close together, so their low bits
        // alone would crowd a few slots.
        const uint64_t h = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(pKey)) * 0x9E3779B97F4A7C15ull;
        return static_cast<size_t>(h >> 32) & m_nMask;
    }

    // The slot that holds the address, or the empty one where it goes.
    size_t Probe(const void* pKey) const
    {
        size_t i = SlotOf(pKey);
        while (m_aSlots[i].pKey && m_aSlots[i].pKey != pKey)
        {
            i = (i + 1) & m_nMask;
        }
        return i;
    }

    void Grow()
    {
        std::vector<SSlot> aOld;
        aOld.swap(m_aSlots);
        m_aSlots.resize(aOld.empty() ? kFirstSize : aOld.size() * 2);
        m_nMask = m_aSlots.size() - 1;
        for (const SSlot& s : aOld)
        {
            if (s.pKey)
            {
                m_aSlots[Probe(s.pKey)] = s;
            }
        }
    }

    static constexpr size_t kFirstSize = 64;
    std::vector<SSlot> m_aSlots;
    size_t m_nMask = 0;
    size_t m_nCount = 0;
};
