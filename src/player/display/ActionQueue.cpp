#include "player/display/ActionQueue.h"

SActionQueue::SActionQueue()
    : m_aEntries(m_nCapacity)
{
}

bool SActionQueue::Push(const uint8_t* pActions, int32_t nLength, SClip* pClip, void* pInstance, int32_t nTag)
{
    if (m_nWrite - m_nRead >= m_nCapacity && m_nCapacity * 2 <= kMaxCapacity)
    {
        // Live entries keep their indexes under the new mask.
        std::vector<SActionEntry> aNew(m_nCapacity * 2);
        uint32_t nNewMask = m_nCapacity * 2 - 1;
        for (uint32_t i = m_nRead; i != m_nWrite; ++i)
        {
            aNew[i & nNewMask] = m_aEntries[i & m_nMask];
        }
        m_aEntries.swap(aNew);
        m_nCapacity *= 2;
        m_nMask = nNewMask;
    }
    if (m_nWrite - m_nRead >= m_nCapacity)
    {
        return false; // full: the action list is dropped without a message
    }
    m_aEntries[m_nWrite & m_nMask] = SActionEntry{pActions, nLength, pClip, pInstance, nTag};
    ++m_nWrite;
    return true;
}

void SActionQueue::CancelClip(SClip* pClip)
{
    for (uint32_t i = m_nRead; i != m_nWrite; ++i)
    {
        if (m_aEntries[i & m_nMask].pClip == pClip)
        {
            m_aEntries[i & m_nMask] = SActionEntry();
        }
    }
}

void SActionQueue::MoveClipFirst(uint32_t nFrom, SClip* pClip)
{
    if (nFrom - m_nRead > m_nWrite - m_nRead)
    {
        nFrom = m_nRead; // popped meanwhile
    }
    std::vector<SActionEntry> aOthers;
    uint32_t nOut = nFrom;
    for (uint32_t i = nFrom; i != m_nWrite; ++i)
    {
        const SActionEntry& e = m_aEntries[i & m_nMask];
        if (e.pClip == pClip)
        {
            m_aEntries[nOut++ & m_nMask] = e;
        }
        else
        {
            aOthers.push_back(e);
        }
    }
    for (const SActionEntry& e : aOthers)
    {
        m_aEntries[nOut++ & m_nMask] = e;
    }
}

bool SActionQueue::Pop(SActionEntry* pOut)
{
    if (m_nRead == m_nWrite)
    {
        return false;
    }
    *pOut = m_aEntries[m_nRead & m_nMask];
    ++m_nRead;
    return true;
}

int SStringList::Add(const std::string& s)
{
    m_aItems.push_back(s);
    return int(m_aItems.size()) - 1;
}

const std::string* SStringList::Get(int nIndex) const
{
    if (nIndex < 0 || nIndex >= int(m_aItems.size()))
    {
        return nullptr;
    }
    return &m_aItems[size_t(nIndex)];
}

void SStringList::Assign(const SStringList& other)
{
    if (&other != this)
    {
        m_aItems = other.m_aItems;
    }
}
