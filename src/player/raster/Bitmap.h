#pragma once

#include <cstdint>

#include "player/raster/Pixel.h"

// Depth codes of player bitmaps. Codes 0 to 3 index a colour table (sub-byte pixels packed with the first
// pixel in the highest bits); 4 is 16-bit 5-5-5 with red highest; 5 is 32-bit 0xAARRGGBB, premultiplied.
enum : int
{
    BMP_DEPTH_1 = 0,
    BMP_DEPTH_2 = 1,
    BMP_DEPTH_4 = 2,
    BMP_DEPTH_8 = 3,
    BMP_DEPTH_555 = 4,
    BMP_DEPTH_32 = 5
};

// Row bytes of a bitmap: a multiple of 4.
int32_t BitmapRowBytes(int nDepth, int32_t nWidth);
bool ColorTableHasAlpha(const uint32_t* pTable); // table: count, then that many colours
// SWF lossless data stores pixels most significant byte first: swaps them into memory order.
void BitmapSwapPixelBytes(uint8_t* pPixels, int64_t nBytes, int nDepth);
ExpandedPixel ExpandColor32(uint32_t c);
ExpandedPixel ExpandColor15(uint16_t p);
extern const uint8_t kFiveBitExpand[32];

// A decoded image that bitmap characters and bitmap fills read. Colour-table entries are 0xAARRGGBB with
// premultiplied colour, like 32-bit pixels.
struct SBitmap
{
    uint8_t* m_pPixels = nullptr;      // owned; rows of m_nRowBytes, the first row first
    uint32_t* m_pColorTable = nullptr; // owned copy for depths 0..3: count, then 256 slots
    int m_nDepth = BMP_DEPTH_32;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    int32_t m_nRowBytes = 0;
    uint32_t m_nSpare = 0;
    bool m_bHasAlpha = false;

    SBitmap() = default;
    ~SBitmap() { Free(); }
    SBitmap(const SBitmap&) = delete;
    SBitmap& operator=(const SBitmap&) = delete;

    // Allocates zeroed pixels; false when the size is invalid or memory is short (the record stays empty).
    bool Create(int nDepth, int32_t nWidth, int32_t nHeight, const uint32_t* pColorTable);
    void Free();
    void Clear() { Free(); }
    bool HasPixels() const { return m_pPixels != nullptr; }

    uint32_t* Row32(int32_t y) { return reinterpret_cast<uint32_t*>(m_pPixels + int64_t(y) * m_nRowBytes); }
    const uint32_t* Row32(int32_t y) const
    {
        return reinterpret_cast<const uint32_t*>(m_pPixels + int64_t(y) * m_nRowBytes);
    }

    // The pixel at (x, y), coordinates clamped into the bitmap, as a premultiplied colour.
    uint32_t GetPixel(int32_t x, int32_t y) const;
    ExpandedPixel GetPixelExpanded(int32_t x, int32_t y) const { return ExpandArgb(GetPixel(x, y)); }
    // Bilinear sample at (x, y) in 16.16 pixels with 3-bit weights; needs a bitmap of at least 2 x 2.
    ExpandedPixel SampleBilinear(int32_t x, int32_t y) const;
};

// Largest bitmap the player decodes: width and height each, and pixels in all (about 64 MB at 32 bits).
constexpr int32_t kMaxBitmapSide = 8192;
constexpr int64_t kMaxBitmapPixels = 16 * 1024 * 1024;

// A colour table shared by reference count, with its inverse palette for nearest-colour lookups: one
// palette index for every 12-bit colour (red nibble highest).
struct SColorTable
{
    int32_t m_nRefs = 1;
    uint32_t m_aColors[257] = {}; // count, then up to 256 colours 0xAARRGGBB
    uint8_t m_aInverse[4096] = {};

    static SColorTable* New(const uint32_t* pColors); // count-prefixed; null when memory is short
    void AddRef() { ++m_nRefs; }
    void Release();
    uint8_t Nearest(uint32_t argb) const
    {
        return m_aInverse[((argb >> 12) & 0xF00) | ((argb >> 8) & 0xF0) | ((argb >> 4) & 0xF)];
    }

private:
    void BuildInverse();
};

// The bilinear weights for the top three fraction bits of x (i) and y (j), entry i * 8 + j: the weights
// of (x, y), (x + 1, y), (x, y + 1), (x + 1, y + 1), summing to 8.
const uint8_t (&BilinearWeights())[64][4];
