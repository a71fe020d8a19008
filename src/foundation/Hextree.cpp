#include "foundation/Hextree.h"

#include <algorithm>

namespace
{
int ChildIndex(uint8_t c1, uint8_t c2, uint8_t c3, uint8_t c4, int nLevel)
{
    const int nShift = 7 - nLevel;
    return ((c1 >> nShift) & 1) * 8 + ((c2 >> nShift) & 1) * 4 + ((c3 >> nShift) & 1) * 2 +
           ((c4 >> nShift) & 1);
}
} // namespace

CHextree::CHextree(int nMaxColours, int nDepth)
    : m_nMaxColours(std::max(1, nMaxColours))
    , m_nDepth(nDepth < 0 || nDepth > 8 ? 8 : nDepth)
{
}

CHextree::~CHextree()
{
    FreeNode(m_pRoot);
}

void CHextree::FreeNode(SNode* pNode)
{
    if (!pNode)
    {
        return;
    }
    for (SNode* pChild : pNode->m_apChildren)
    {
        FreeNode(pChild);
    }
    delete pNode;
}

CHextree::SNode* CHextree::CreateNode(int nLevel)
{
    auto* pNode = new SNode;
    if (nLevel >= m_nDepth)
    {
        pNode->m_bLeaf = true;
        ++m_nLeafCount;
    }
    else
    {
        pNode->m_pNextReducible = m_apReducible[nLevel];
        m_apReducible[nLevel] = pNode;
    }
    return pNode;
}

bool CHextree::AddColour(uint8_t c1, uint8_t c2, uint8_t c3, uint8_t c4)
{
    SNode** ppNode = &m_pRoot;
    for (int nLevel = 0;; ++nLevel)
    {
        if (!*ppNode)
        {
            *ppNode = CreateNode(nLevel);
        }
        if ((*ppNode)->m_bLeaf)
        {
            break;
        }
        ppNode = &(*ppNode)->m_apChildren[ChildIndex(c1, c2, c3, c4, nLevel)];
    }
    SNode* pLeaf = *ppNode;
    ++pLeaf->m_nPixelCount;
    pLeaf->m_aSum[0] += c1;
    pLeaf->m_aSum[1] += c2;
    pLeaf->m_aSum[2] += c3;
    pLeaf->m_aSum[3] += c4;
    bool bNoReduction = true;
    while (m_nLeafCount > m_nMaxColours)
    {
        ReduceOne();
        bNoReduction = false;
    }
    return bNoReduction;
}

// Merges the children of the deepest reducible node into it.
void CHextree::ReduceOne()
{
    int nLevel = m_nDepth - 1;
    while (nLevel > 0 && !m_apReducible[nLevel])
    {
        --nLevel;
    }
    SNode* pNode = nLevel >= 0 ? m_apReducible[nLevel] : nullptr;
    if (!pNode)
    {
        return;
    }
    m_apReducible[nLevel] = pNode->m_pNextReducible;
    pNode->m_pNextReducible = nullptr;
    int nMerged = 0;
    for (SNode*& pChild : pNode->m_apChildren)
    {
        if (!pChild)
        {
            continue;
        }
        pNode->m_nPixelCount += pChild->m_nPixelCount;
        for (int i = 0; i < 4; ++i)
        {
            pNode->m_aSum[i] += pChild->m_aSum[i];
        }
        FreeNode(pChild);
        pChild = nullptr;
        ++nMerged;
    }
    pNode->m_bLeaf = true;
    m_nLeafCount += 1 - nMerged;
}

void CHextree::NumberLeaves(SNode* pNode, std::vector<uint32_t>& aPalette)
{
    if (!pNode)
    {
        return;
    }
    if (pNode->m_bLeaf)
    {
        pNode->m_nPaletteIndex = static_cast<int>(aPalette.size());
        const uint64_t n = std::max<uint64_t>(1, pNode->m_nPixelCount);
        const auto Mean = [&](int i) { return static_cast<uint32_t>(pNode->m_aSum[i] / n) & 0xFF; };
        aPalette.push_back(Mean(3) << 24 | Mean(0) << 16 | Mean(1) << 8 | Mean(2));
        return;
    }
    for (SNode* pChild : pNode->m_apChildren)
    {
        NumberLeaves(pChild, aPalette);
    }
}

void CHextree::BuildPalette(std::vector<uint32_t>& aPalette)
{
    NumberLeaves(m_pRoot, aPalette);
}

int CHextree::GetPaletteIndex(uint8_t c1, uint8_t c2, uint8_t c3, uint8_t c4) const
{
    const SNode* pNode = m_pRoot;
    for (int nLevel = 0; pNode; ++nLevel)
    {
        if (pNode->m_bLeaf)
        {
            return pNode->m_nPaletteIndex;
        }
        pNode = pNode->m_apChildren[ChildIndex(c1, c2, c3, c4, nLevel)];
    }
    return 0;
}

void ReduceColours(uint32_t* pPixels, size_t nCount, int nColours)
{
    if (nColours < 1 || nColours > 256)
    {
        return;
    }
    CHextree tree(std::max(nColours, 6), 8);
    const auto Channels = [](uint32_t p, uint8_t* c)
    {
        c[0] = static_cast<uint8_t>(p >> 16);
        c[1] = static_cast<uint8_t>(p >> 8);
        c[2] = static_cast<uint8_t>(p);
        c[3] = static_cast<uint8_t>(p >> 24);
    };
    uint8_t c[4];
    for (size_t i = 0; i < nCount; ++i)
    {
        Channels(pPixels[i], c);
        tree.AddColour(c[0], c[1], c[2], c[3]);
    }
    std::vector<uint32_t> aPalette;
    tree.BuildPalette(aPalette);
    for (size_t i = 0; i < nCount; ++i)
    {
        Channels(pPixels[i], c);
        const int nIndex = tree.GetPaletteIndex(c[0], c[1], c[2], c[3]);
        pPixels[i] = nIndex < static_cast<int>(aPalette.size()) ? aPalette[nIndex] : pPixels[i];
    }
}
