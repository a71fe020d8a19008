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
