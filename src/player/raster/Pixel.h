#pragma once

#include <cstdint>

// Pixels of the player. A colour is a 32-bit value 0xAARRGGBB (bytes blue, green, red, alpha from the
// lowest: the layout of a 32-bit DIB row and of QImage::Format_ARGB32_Premultiplied), with the colour
// channels premultiplied by alpha wherever it is drawn. Two channels are blended with one
// multiplication: the word masked with 0x00FF00FF holds blue and red, shifted right by 8 green and alpha.

// The expanded form of a colour: four 16-bit channels, two 32-bit words (blue | green << 16,
// red | alpha << 16), colour channels premultiplied.
struct ExpandedPixel
{
    uint32_t bg = 0;
    uint32_t ra = 0;

    bool operator==(const ExpandedPixel&) const = default;
};

inline ExpandedPixel ExpandArgb(uint32_t c)
{
    return {(c & 0xFF) | ((c << 8) & 0xFF0000), ((c >> 16) & 0xFF) | ((c >> 8) & 0xFF0000)};
}

inline uint32_t PackExpanded(ExpandedPixel p)
{
    return (p.bg & 0xFF) | ((p.bg >> 8) & 0xFF00) | ((p.ra & 0xFF) << 16) | ((p.ra & 0xFF0000) << 8);
}

inline uint32_t AlphaOf(uint32_t c)
{
    return c >> 24;
}

inline uint32_t MakeArgb(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// c times k/255 for every channel, k in 0..255, rounded: (x + 128 + ((x + 128) >> 8)) >> 8 is x / 255
// to the nearest for every product of two bytes, two channels per operation.
inline uint32_t ScalePixel(uint32_t c, uint32_t k)
{
    uint32_t rb = (c & 0x00FF00FF) * k + 0x00800080;
    rb = ((rb + ((rb >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF;
    uint32_t ag = ((c >> 8) & 0x00FF00FF) * k + 0x00800080;
    ag = (ag + ((ag >> 8) & 0x00FF00FF)) & 0xFF00FF00;
    return rb | ag;
}

// Premultiplied source over destination.
inline uint32_t BlendOver(uint32_t d, uint32_t s)
{
    return s + ScalePixel(d, 255 - AlphaOf(s));
}

// Adds two premultiplied colours channel by channel, saturating at 255 (used where the pieces of one
// object that share a pixel are summed before the sum is blended).
inline uint32_t AddSaturate(uint32_t a, uint32_t b)
{
    uint32_t rb = (a & 0x00FF00FF) + (b & 0x00FF00FF);
    uint32_t ag = ((a >> 8) & 0x00FF00FF) + ((b >> 8) & 0x00FF00FF);
    rb |= 0x01000100 - ((rb >> 8) & 0x00010001);
    ag |= 0x01000100 - ((ag >> 8) & 0x00010001);
    return (rb & 0x00FF00FF) | ((ag & 0x00FF00FF) << 8);
}

// A straight colour (alpha not applied) premultiplied: each colour channel becomes c * (a + 1) >> 8.
inline uint32_t PremultiplyArgb(uint32_t c)
{
    uint32_t a = AlphaOf(c);
    if (a == 255)
    {
        return c;
    }
    uint32_t s = a + 1;
    uint32_t rb = ((c & 0x00FF00FF) * s >> 8) & 0x00FF00FF;
    uint32_t g = ((c & 0x0000FF00) * s >> 8) & 0x0000FF00;
    return (a << 24) | rb | g;
}
