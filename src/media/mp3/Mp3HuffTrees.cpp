#include <cassert>
#include <cstddef>
#include <vector>

#include "media/mp3/Mp3Tables.h"

namespace
{
// Code tables behind table_select 16 to 23 (table 16) and 24 to 31 (table 24), with their escape widths.
constexpr int kLinBits[32] = {0, 0, 0, 0, 0, 0, 0,  0,  0, 0, 0, 0, 0, 0, 0,  0,
                              1, 2, 3, 4, 6, 8, 10, 13, 4, 5, 6, 7, 8, 9, 11, 13};

std::vector<uint16_t> BuildTree(int nTable)
{
    const uint16_t* pCodes = nullptr;
    const uint8_t* pLengths = nullptr;
    int nWidth = 0;
    const int nEntries = Mp3CodeTableEntries(nTable, &pCodes, &pLengths, &nWidth);
    std::vector<uint16_t> aNodes(4, 0);
    for (int e = 0; e < nEntries; ++e)
    {
        const int nLength = pLengths[e];
        const uint32_t nCode = pCodes[e];
        const int nValue = nWidth ? ((e / nWidth) << 4) | (e % nWidth) : e;
        const auto nLeaf = static_cast<uint16_t>((nLength << 8) | nValue);
        std::size_t nNode = 0;
        int nLeft = nLength; // bits of the code not yet walked
        for (;;)
        {
            if (nLeft <= 2)
            {
                // The last one or two bits: one entry, or both entries that share the first bit.
                const uint32_t nBits = nCode & ((1u << nLeft) - 1);
                if (nLeft == 2)
                {
                    aNodes[nNode * 4 + nBits] = nLeaf;
                }
                else
                {
                    aNodes[nNode * 4 + nBits * 2] = aNodes[nNode * 4 + nBits * 2 + 1] = nLeaf;
                }
                break;
            }
            const uint32_t nBits = (nCode >> (nLeft - 2)) & 3;
            if (aNodes[nNode * 4 + nBits] == 0)
            {
                aNodes[nNode * 4 + nBits] = static_cast<uint16_t>(aNodes.size() / 4);
                aNodes.resize(aNodes.size() + 4, 0);
            }
            nNode = aNodes[nNode * 4 + nBits];
            // Node numbers stay below 256 so that an inner entry never looks like a leaf.
            assert(nNode < 256);
            nLeft -= 2;
        }
    }
    return aNodes;
}

// Four 2-bit steps at once: most code words are 8 bits or shorter, and one look-up replaces up to four
// dependent ones.
std::vector<uint16_t> BuildFirst(const std::vector<uint16_t>& aNodes)
{
    std::vector<uint16_t> aFirst(256, 0);
    for (uint32_t nPrefix = 0; nPrefix < 256; ++nPrefix)
    {
        uint16_t nEntry = 0;
        for (int nShift = 6; nShift >= 0; nShift -= 2)
        {
            nEntry = aNodes[size_t(nEntry) * 4 + ((nPrefix >> nShift) & 3)];
            if (nEntry >> 8)
            {
                break;
            }
        }
        aFirst[nPrefix] = nEntry;
    }
    return aFirst;
}

struct STrees
{
    std::vector<uint16_t> aNodes[34];
    std::vector<uint16_t> aFirst[34];
    SMp3HuffTree aBigValue[32];
    SMp3HuffTree aCount1[2];

    STrees()
    {
        for (int t = 1; t < 34; ++t)
        {
            aNodes[t] = BuildTree(t);
            aFirst[t] = BuildFirst(aNodes[t]);
        }
        for (int s = 0; s < 32; ++s)
        {
            const int nTable = s >= 24 ? 24 : (s >= 16 ? 16 : s);
            aBigValue[s].nLinBits = kLinBits[s];
            if (nTable != 0 && aNodes[nTable].size() > 4)
            {
                aBigValue[s].pNodes = aNodes[nTable].data();
                aBigValue[s].pFirst = aFirst[nTable].data();
            }
        }
        for (int s = 0; s < 2; ++s)
        {
            aCount1[s].pNodes = aNodes[32 + s].data();
            aCount1[s].pFirst = aFirst[32 + s].data();
        }
    }
};

const STrees& Trees()
{
    static const STrees trees;
    return trees;
}
} // namespace

const SMp3HuffTree& Mp3BigValueTree(int nTable)
{
    return Trees().aBigValue[nTable & 31];
}

const SMp3HuffTree& Mp3Count1Tree(int nSelect)
{
    return Trees().aCount1[nSelect & 1];
}
