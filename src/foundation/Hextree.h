#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Colour quantiser: an octree extended to four channels (red, green, blue, alpha), so every inner
// node has sixteen children, one bit of each channel per level. It reduces the colours of an image to
// a palette of at most N entries: add every pixel, build the palette, map every pixel to its entry.
class CHextree
{
public:
    // nMaxColours at least 1; a depth outside 0..8 becomes 8.
    CHextree(int nMaxColours, int nDepth);
    virtual ~CHextree();
    CHextree(const CHextree&) = delete;
    CHextree& operator=(const CHextree&) = delete;

    // True when no reduction was needed during this call.
    bool AddColour(uint8_t c1, uint8_t c2, uint8_t c3, uint8_t c4);
    int GetLeafCount() const { return m_nLeafCount; }
    // Numbers the leaves depth first and writes one entry per leaf: the channel means as the
    // little-endian value c4 << 24 | c1 << 16 | c2 << 8 | c3 (0xAARRGGBB for red, green, blue, alpha).
    void BuildPalette(std::vector<uint32_t>& aPalette);
    // The palette index of the leaf the colour falls into; 0 when its path leaves the tree.
    int GetPaletteIndex(uint8_t c1, uint8_t c2, uint8_t c3, uint8_t c4) const;

private:
    struct SNode
    {
        bool m_bLeaf = false;
        uint64_t m_nPixelCount = 0;
        uint64_t m_aSum[4] = {};
        int m_nPaletteIndex = 0;
        SNode* m_apChildren[16] = {};
        SNode* m_pNextReducible = nullptr;
    };

    SNode* CreateNode(int nLevel);
    void ReduceOne();
    static void FreeNode(SNode* pNode);
    void NumberLeaves(SNode* pNode, std::vector<uint32_t>& aPalette);

    SNode* m_pRoot = nullptr;
    int m_nLeafCount = 0;
    SNode* m_apReducible[9] = {}; // inner nodes per level, newest first
    int m_nMaxColours;
    int m_nDepth;
};

// Reduces 32-bit pixels (0xAARRGGBB) in place to at most nColours colours (1..256; at least six
// palette entries are built), the way images are posterised.
void ReduceColours(uint32_t* pPixels, size_t nCount, int nColours);
