#pragma once

#include <cstdint>
#include <vector>

#include "player/raster/Pixel.h"

// Pixel formats a player bitmap row may have, by code (bits per pixel): 0 one bit, 1 two bits, 2 four
// bits, 3 eight bits (all with a palette; sub-byte pixels packed with the first pixel in the highest
// bits), 4 16-bit 5-5-5, 5 16-bit 5-6-5 (red highest), 6 24-bit (blue, green, red), 7 and 8 32-bit (blue,
// green, red, alpha from the low byte). The rasteriser draws 32-bit rows itself; the other formats are
// reached through these row functions, with dithering where the format has fewer colours.
enum : int
{
    PIXFMT_1 = 0,
    PIXFMT_2 = 1,
    PIXFMT_4 = 2,
    PIXFMT_8 = 3,
    PIXFMT_555 = 4,
    PIXFMT_565 = 5,
    PIXFMT_24 = 6,
    PIXFMT_32 = 7,
    PIXFMT_32B = 8
};

enum : int
{
    DITHER_NEAREST = 0,
    DITHER_ORDERED = 1,
    DITHER_DIFFUSION = 2
};

int PixelFormatBits(int nFormat);

// One bitmap's rows as the row functions see them.
struct SPixelRows
{
    uint8_t* m_pBits = nullptr;
    int32_t m_nRowBytes = 0;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    bool m_bBottomUp = false;
    int32_t m_nXOffset = 0; // device x of the bitmap's pixel 0
    int m_nFormat = PIXFMT_32;
    int m_nDither = DITHER_ORDERED;
    const uint32_t* m_pPalette = nullptr; // 256 colours 0xAARRGGBB, for formats 0..3
    const uint8_t* m_pInverse = nullptr;  // 4,096 palette indexes by 12-bit colour

    // Current row (SetRow); error-diffusion rows (allocated on first use).
    uint8_t* m_pRow = nullptr;
    int32_t m_nRowY = -1;
    std::vector<int32_t> m_aErr[2];
    int m_nCurErr = 0;

    void SetRow(int32_t y);
    void ReadSpan(int32_t x0, int32_t x1, ExpandedPixel* pOut) const;
    void WriteSpan(int32_t x0, int32_t x1, const ExpandedPixel* pIn);
    // Solid fill with a 4 x 4 pattern of device values (pattern[row][pixel]); the row is (y + nYOff) & 3.
    void PatternFill(const uint32_t aPattern[4][4], int32_t x0, int32_t x1, int nYOff = 0);
    // One pixel: written directly when opaque, else blended over what is there.
    void WritePixel(int32_t x, ExpandedPixel p);
    void BlendSpan(int32_t x0, int32_t x1, const ExpandedPixel* pIn);

    // The device value of a colour in this format, as the pattern and direct writes use it.
    uint32_t DeviceValue(uint32_t argb) const;

private:
    uint8_t Index8(int32_t x, uint32_t r, uint32_t g, uint32_t b);
    void PutIndex(int32_t i, uint32_t v);
};

// Blending helpers on expanded pixels.
ExpandedPixel BlendExpanded(ExpandedPixel d, ExpandedPixel s);
void BlendBufferOver(ExpandedPixel* pDst, const ExpandedPixel* pSrc, int n);
void BlendColourOver(ExpandedPixel* pDst, ExpandedPixel c, int n);
void FillTransparentWhite(ExpandedPixel* p, int n);

// The halftone palette for 8-bit screens: the system's reserved colours at both ends (nReserved of them,
// taken from pSystem), a 6 x 6 x 6 colour cube and greys between. Each entry 0xAARRGGBB; pFlags gets 0
// for reserved entries and 1 (no-collapse) for the others.
void HalftonePalette(const uint32_t* pSystem, int nReserved, uint32_t aOut[256], uint8_t aFlags[256]);

extern const uint8_t kOrderedDither8[8][8];
extern const uint8_t kDither16[4][4];
extern const uint8_t kDiffusionThreshold[8][8];
