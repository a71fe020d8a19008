#include "player/raster/ColorTransform.h"

#include <algorithm>

#include "player/raster/Pixel.h"

namespace
{
int16_t Clamp16(int32_t v)
{
    return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX));
}

uint8_t Channel(bool bMultiply, int32_t nMul, int32_t nAdd, uint32_t c)
{
    int32_t v = bMultiply ? nAdd + ((int32_t(c) * nMul) >> 8) : int32_t(c) + nAdd;
    return static_cast<uint8_t>(std::clamp(v, 0, 255));
}
} // namespace

void SColorTransform::UpdateFlags()
{
    flags = 0;
    if (aMul != 256 || rMul != 256 || gMul != 256 || bMul != 256)
    {
        flags |= CXF_MULTIPLY;
    }
    if (aAdd != 0 || rAdd != 0 || gAdd != 0 || bAdd != 0)
    {
        flags |= CXF_ADD;
    }
}

void SColorTransform::Concat(const SColorTransform& inner)
{
    if (inner.flags == 0)
    {
        return;
    }
    if (flags == 0)
    {
        *this = inner;
        return;
    }
    auto join = [](int16_t& mul, int16_t& add, int16_t innerMul, int16_t innerAdd)
    {
        add = Clamp16(add + ((int32_t(innerAdd) * mul) >> 8));
        mul = Clamp16((int32_t(mul) * innerMul) >> 8);
    };
    join(aMul, aAdd, inner.aMul, inner.aAdd);
    join(rMul, rAdd, inner.rMul, inner.rAdd);
    join(gMul, gAdd, inner.gMul, inner.gAdd);
    join(bMul, bAdd, inner.bMul, inner.bAdd);
    UpdateFlags();
}

bool SColorTransform::Equals(const SColorTransform& o) const
{
    return flags == o.flags && aMul == o.aMul && aAdd == o.aAdd && rMul == o.rMul && rAdd == o.rAdd &&
           gMul == o.gMul && gAdd == o.gAdd && bMul == o.bMul && bAdd == o.bAdd;
}

bool SColorTransform::MayBeTransparent() const
{
    return flags != 0 && (aMul < 256 || aAdd < 0);
}

uint8_t SColorTransform::ApplyChannel(int nChannel, uint32_t c) const
{
    bool bMultiply = (flags & CXF_MULTIPLY) != 0;
    switch (nChannel)
    {
    case 0:
        return Channel(bMultiply, rMul, rAdd, c);
    case 1:
        return Channel(bMultiply, gMul, gAdd, c);
    case 2:
        return Channel(bMultiply, bMul, bAdd, c);
    default:
        return Channel(bMultiply, aMul, aAdd, c);
    }
}

uint32_t SColorTransform::ApplyToRgba(uint32_t rgba) const
{
    if (flags == 0)
    {
        return rgba;
    }
    return uint32_t(ApplyChannel(0, rgba & 0xFF)) | uint32_t(ApplyChannel(1, (rgba >> 8) & 0xFF)) << 8 |
           uint32_t(ApplyChannel(2, (rgba >> 16) & 0xFF)) << 16 | uint32_t(ApplyChannel(3, rgba >> 24)) << 24;
}

uint32_t SColorTransform::ApplyToArgb(uint32_t argb) const
{
    if (flags == 0)
    {
        return argb;
    }
    return MakeArgb(ApplyChannel(3, argb >> 24), ApplyChannel(0, (argb >> 16) & 0xFF),
                    ApplyChannel(1, (argb >> 8) & 0xFF), ApplyChannel(2, argb & 0xFF));
}

void SColorTransform::ApplyToSpan(ExpandedPixel* p, int n) const
{
    if (flags == 0)
    {
        return;
    }
    for (int i = 0; i < n; ++i)
    {
        uint32_t c = PackExpanded(p[i]);
        uint32_t a = AlphaOf(c);
        if (a == 0)
        {
            p[i] = ExpandArgb(PremultiplyArgb(ApplyToArgb(0)));
            continue;
        }
        // Un-premultiply, transform the straight colour, premultiply again.
        uint32_t k = 65280 / a;
        uint32_t r = std::min<uint32_t>(255, (((c >> 16) & 0xFF) * k) >> 8);
        uint32_t g = std::min<uint32_t>(255, (((c >> 8) & 0xFF) * k) >> 8);
        uint32_t b = std::min<uint32_t>(255, ((c & 0xFF) * k) >> 8);
        p[i] = ExpandArgb(PremultiplyArgb(ApplyToArgb(MakeArgb(a, r, g, b))));
    }
}

void SColorTransform::ApplyToColourTable(uint32_t* pTable) const
{
    if (flags == 0 || !pTable)
    {
        return;
    }
    int32_t n = static_cast<int32_t>(pTable[0]);
    for (int32_t i = 1; i <= n && i <= 256; ++i)
    {
        pTable[i] = ApplyToArgb(pTable[i]);
    }
}
