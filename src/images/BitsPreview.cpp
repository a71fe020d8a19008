#include "images/BitsPreview.h"

#include <unordered_map>

namespace
{
struct SPreviewBits
{
    std::unordered_map<uint32_t, const CBitsCore*> byRef;
    std::unordered_map<const CBitsCore*, uint32_t> byBits;
    uint32_t nNext = 1;
};

SPreviewBits& Registry()
{
    static SPreviewBits s_registry;
    return s_registry;
}
} // namespace

uint32_t GetPreviewBitsRef(const CBitsCore* pBits)
{
    SPreviewBits& reg = Registry();
    if (const auto it = reg.byBits.find(pBits); it != reg.byBits.end())
    {
        return it->second;
    }
    while (reg.nNext == 0 || reg.byRef.count(reg.nNext) != 0)
    {
        ++reg.nNext;
    }
    const uint32_t nRef = reg.nNext++;
    reg.byRef[nRef] = pBits;
    reg.byBits[pBits] = nRef;
    return nRef;
}

const CBitsCore* FindPreviewBits(uint32_t nRef)
{
    const SPreviewBits& reg = Registry();
    const auto it = reg.byRef.find(nRef);
    return it == reg.byRef.end() ? nullptr : it->second;
}

void ForgetPreviewBits(const CBitsCore* pBits)
{
    SPreviewBits& reg = Registry();
    if (const auto it = reg.byBits.find(pBits); it != reg.byBits.end())
    {
        reg.byRef.erase(it->second);
        reg.byBits.erase(it);
    }
}

SBitsPreviewRecord MakePreviewRecord(uint32_t nRef, int nChosenFormat, int nWidth, int nHeight,
                                     bool bHasAlpha)
{
    SBitsPreviewRecord rec;
    rec.nRef = nRef;
    rec.nFormat = nChosenFormat == 3 || nChosenFormat == 4 ? nChosenFormat : 5;
    rec.nWidth = nWidth;
    rec.nHeight = nHeight;
    switch (rec.nFormat)
    {
    case 3:
        rec.nRowStride = (nWidth + 3) & ~3;
        break;
    case 4:
        rec.nRowStride = (2 * nWidth + 3) & ~3;
        break;
    default:
        rec.nRowStride = 4 * nWidth;
        break;
    }
    rec.bHasAlpha = bHasAlpha;
    return rec;
}
