#include "player/display/ChildIndex.h"

#include <algorithm>
#include <iterator>

#include "player/display/DisplayObject.h"

SChildIndex::SChildIndex(SDisplayObject* pParent)
    : m_pParent(pParent)
{
    for (SDisplayObject* c = pParent->m_pFirstChild; c; c = c->m_pNext)
    {
        m_firstAtDepth.emplace(c->m_nDepth, c); // keeps the first of each depth
        if (!c->m_strName.empty())
        {
            m_named[Folded(c->m_strName)].push_back(c);
        }
    }
}

// Names compare as the player's scripts compare them before SWF 7, ASCII letters without case; the
// exact comparison of later versions picks among these.
std::string SChildIndex::Folded(const std::string& strName)
{
    std::string s = strName;
    std::transform(s.begin(), s.end(), s.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return s;
}

SDisplayObject** SChildIndex::LinkBefore(uint16_t nDepth)
{
    const auto it = m_firstAtDepth.lower_bound(nDepth);
    if (it == m_firstAtDepth.begin())
    {
        return &m_pParent->m_pFirstChild;
    }
    // The last child shallower than nDepth: from the first of its depth over the others of that depth.
    SDisplayObject* p = std::prev(it)->second;
    while (p->m_pNext && p->m_pNext->m_nDepth < nDepth)
    {
        p = p->m_pNext;
    }
    return &p->m_pNext;
}

SDisplayObject* SChildIndex::FirstAtDepth(uint16_t nDepth) const
{
    const auto it = m_firstAtDepth.find(nDepth);
    return it == m_firstAtDepth.end() ? nullptr : it->second;
}

std::vector<SDisplayObject*> SChildIndex::Named(const std::string& strName) const
{
    const auto it = m_named.find(Folded(strName));
    if (it == m_named.end())
    {
        return {};
    }
    std::vector<SDisplayObject*> a = it->second;
    // In list order: by depth, and children of one depth as the list has them.
    auto rank = [this](const SDisplayObject* p)
    {
        int n = 0;
        for (const SDisplayObject* q = FirstAtDepth(p->m_nDepth); q && q != p; q = q->m_pNext)
        {
            ++n;
        }
        return n;
    };
    std::sort(a.begin(), a.end(),
              [&](const SDisplayObject* x, const SDisplayObject* y)
              { return x->m_nDepth != y->m_nDepth ? x->m_nDepth < y->m_nDepth : rank(x) < rank(y); });
    return a;
}

void SChildIndex::Added(SDisplayObject* pChild)
{
    m_firstAtDepth[pChild->m_nDepth] = pChild;
    if (!pChild->m_strName.empty())
    {
        m_named[Folded(pChild->m_strName)].push_back(pChild);
    }
}

void SChildIndex::Removed(SDisplayObject* pChild)
{
    const auto it = m_firstAtDepth.find(pChild->m_nDepth);
    if (it != m_firstAtDepth.end() && it->second == pChild)
    {
        SDisplayObject* pNext = pChild->m_pNext;
        if (pNext && pNext->m_nDepth == pChild->m_nDepth)
        {
            it->second = pNext;
        }
        else
        {
            m_firstAtDepth.erase(it);
        }
    }
    ForgetName(pChild, pChild->m_strName);
}

void SChildIndex::Renamed(SDisplayObject* pChild, const std::string& strOld)
{
    ForgetName(pChild, strOld);
    if (!pChild->m_strName.empty())
    {
        m_named[Folded(pChild->m_strName)].push_back(pChild);
    }
}

void SChildIndex::ForgetName(SDisplayObject* pChild, const std::string& strName)
{
    const auto it = strName.empty() ? m_named.end() : m_named.find(Folded(strName));
    if (it == m_named.end())
    {
        return;
    }
    std::vector<SDisplayObject*>& a = it->second;
    a.erase(std::remove(a.begin(), a.end(), pChild), a.end());
    if (a.empty())
    {
        m_named.erase(it);
    }
}
