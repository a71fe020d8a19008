#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class CBrivoObj;

// The nodes by their key, for the panels and the undo records that find a node again without a
// pointer. A node enters when its key is first asked for or set; a document read from an undo state
// can bring back tens of thousands of keys at once: a table with the entries
// stored in place (linear probing, kept at most half full) costs a cache line per four keys, where a
// node-based map cost an allocation, a node and a bucket per key and rehashed as it grew. A removed
// key's followers in its run move back into the gap, so lookups never meet a tombstone. Key 0 is
// never stored (it means "no key").
class CObjectKeyTable
{
public:
    // The node stored under the key, or null.
    CBrivoObj* Find(uint64_t nKey) const
    {
        if (m_aSlots.empty() || nKey == 0)
        {
            return nullptr;
        }
        const SSlot& s = m_aSlots[Probe(nKey)];
        return s.nKey == nKey ? s.pNode : nullptr;
    }

    // Stores the node under the key, replacing the one stored there before.
    void Set(uint64_t nKey, CBrivoObj* pNode)
    {
        if (nKey == 0)
        {
            return;
        }
        if ((m_nCount + 1) * 2 > m_aSlots.size())
        {
            Grow();
        }
        SSlot& s = m_aSlots[Probe(nKey)];
        m_nCount += s.nKey == 0 ? 1 : 0;
        s.nKey = nKey;
        s.pNode = pNode;
    }

    // Removes the key when it is stored for this node (a node whose key was taken over by another
    // leaves the other's entry alone).
    void Remove(uint64_t nKey, const CBrivoObj* pNode)
    {
        if (m_aSlots.empty() || nKey == 0)
        {
            return;
        }
        size_t i = Probe(nKey);
        if (m_aSlots[i].nKey != nKey || m_aSlots[i].pNode != pNode)
        {
            return;
        }
        // Backward shift: each later entry of the run whose home is not between the gap and itself
        // moves into the gap.
        for (size_t j = (i + 1) & m_nMask; m_aSlots[j].nKey != 0; j = (j + 1) & m_nMask)
        {
            const size_t nHome = SlotOf(m_aSlots[j].nKey);
            if (((j - nHome) & m_nMask) >= ((j - i) & m_nMask))
            {
                m_aSlots[i] = m_aSlots[j];
                i = j;
            }
        }
        m_aSlots[i] = SSlot();
        --m_nCount;
    }

    size_t GetCount() const { return m_nCount; }

private:
    struct SSlot
    {
        uint64_t nKey = 0;
        CBrivoObj* pNode = nullptr;
    };

    size_t SlotOf(uint64_t nKey) const
    {
        // Keys are handed out one after another, and nodes made together are mostly dropped together:
        // four neighbouring keys take neighbouring slots (a cache line), and the groups of four are
        // spread by Fibonacci hashing, so that runs stay short.
        const uint64_t nGroup = (nKey >> 2) * 0x9E3779B97F4A7C15ull;
        return static_cast<size_t>((nGroup >> 32) << 2 | (nKey & 3)) & m_nMask;
    }

    // The slot that holds the key, or the empty one where it goes.
    size_t Probe(uint64_t nKey) const
    {
        size_t i = SlotOf(nKey);
        while (m_aSlots[i].nKey != 0 && m_aSlots[i].nKey != nKey)
        {
            i = (i + 1) & m_nMask;
        }
        return i;
    }

    // Doubles the table (or makes the first) and puts every entry back in its run.
    void Grow()
    {
        const std::vector<SSlot> aOld =
            std::exchange(m_aSlots, std::vector<SSlot>(m_aSlots.empty() ? kFirstSize : 2 * m_aSlots.size()));
        m_nMask = m_aSlots.size() - 1;
        for (const SSlot& old : aOld)
        {
            if (old.nKey != 0)
            {
                m_aSlots[Probe(old.nKey)] = old;
            }
        }
    }

    static constexpr size_t kFirstSize = 1024;
    std::vector<SSlot> m_aSlots;
    size_t m_nMask = 0;
    size_t m_nCount = 0;
};
