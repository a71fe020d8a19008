#pragma once

#include <cstdint>

struct ExpandedPixel;

// The player's colour transform: per channel a multiply term on the scale of 256 and an add term. The
// flags say which kinds of term are active (bit 0 multiply, bit 1 add); a transform with no flags is the
// identity and costs nothing.
struct SColorTransform
{
    enum : uint32_t
    {
        CXF_MULTIPLY = 1,
        CXF_ADD = 2
    };

    uint32_t flags = 0;
    int16_t aMul = 256;
    int16_t aAdd = 0;
    int16_t rMul = 256;
    int16_t rAdd = 0;
    int16_t gMul = 256;
    int16_t gAdd = 0;
    int16_t bMul = 256;
    int16_t bAdd = 0;

    void Clear() { *this = SColorTransform(); }
    void UpdateFlags();
    bool IsIdentity() const { return flags == 0; }
    // this becomes this after inner: inner is applied first.
    void Concat(const SColorTransform& inner);
    bool Equals(const SColorTransform& o) const;
    // The transform is active and may lower alpha.
    bool MayBeTransparent() const;

    uint8_t ApplyChannel(int nChannel, uint32_t c) const; // 0 red, 1 green, 2 blue, 3 alpha
    // A straight colour packed with red in the low byte (SWF order r, g, b, a).
    uint32_t ApplyToRgba(uint32_t rgba) const;
    // A straight colour 0xAARRGGBB.
    uint32_t ApplyToArgb(uint32_t argb) const;
    // Premultiplied expanded pixels, in place (un-premultiplied, transformed, premultiplied again).
    void ApplyToSpan(ExpandedPixel* p, int n) const;
    // A count-prefixed list of straight 0xAARRGGBB colours, in place.
    void ApplyToColourTable(uint32_t* pTable) const;
};
