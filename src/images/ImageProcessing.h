#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class QPainter;
class QPainterPath;
class QTransform;
class QRect;

// Pixel routines on 32-bit values 0xAARRGGBB, not premultiplied, rows top to bottom without gaps: the
// settings of a bitmap (crop, size, colour, filter, key colour, posterise, colour count) applied to a
// copy of its pixels, and the premultiplication that SWF data needs.

// The adjustment settings of a bitmap; the defaults change nothing.
struct SImageAdjustments
{
    int nBrightness = 0; // percent, -100..100
    int nContrast = 0;   // percent, -100..100
    int nMidtone = 0;    // percent, -100..100
    bool bInvert = false;
    int nHue = 0;        // degrees
    int nLightness = 0;  // percent, -100..100
    int nSaturation = 0; // percent, -100..100
    int nEffect = 0;     // IMAGE_EFFECT_*
    int nEffectBlend = 100;
    bool bHasTransparentColor = false;
    uint32_t clrTransparent = 0xFF000000u; // key byte << 24 | red << 16 | green << 8 | blue
    int nBitsPerChannel = 8;               // 1..7 posterise
    int nColorCount = 0;                   // 1..256 reduce

    bool IsNeutral() const;
};

enum : int
{
    IMAGE_EFFECT_NONE = 0,
    IMAGE_EFFECT_BLUR = 1,
    IMAGE_EFFECT_SHARPEN = 2,
    IMAGE_EFFECT_ENGRAVE = 3,
    IMAGE_EFFECT_EMBOSS = 4,
    IMAGE_EFFECT_EDGES = 5,
    IMAGE_EFFECT_MAXIMUM = 6,
    IMAGE_EFFECT_MINIMUM = 7,
    IMAGE_EFFECT_SPECKLE = 8,
    IMAGE_EFFECT_DESPECKLE = 9
};

using PixelVector = std::vector<uint32_t>;

// Removes margins (below 0 count as 0); a margin sum equal to the side leaves 1 pixel, a larger one
// leaves the side as it was.
void CropPixels(PixelVector& a, int& nWidth, int& nHeight, int nLeft, int nTop, int nRight, int nBottom);
// Scales each side by dFactor (rounded, at least 1); nothing for 1 or a negative factor.
void ScalePixels(PixelVector& a, int& nWidth, int& nHeight, double dFactor, bool bSmooth);
void ResizePixels(PixelVector& a, int& nWidth, int& nHeight, int nNewWidth, int nNewHeight, bool bSmooth);
// Nearest neighbour, or with bSmooth the area average of the source span (alpha averaged like colour).
void Resample(const uint32_t* pSource, int nSourceWidth, int nSourceHeight, uint32_t* pTarget,
              int nTargetWidth, int nTargetHeight, bool bSmooth);
void AdjustPixels(uint32_t* p, int nWidth, int nHeight, const SImageAdjustments& adj);

// Colour channels become (alpha + 1) x channel >> 8, 0 at alpha 0; bHasAlpha tells whether some pixel
// is not opaque.
void Premultiply(uint32_t* p, size_t nCount, bool* pHasAlpha);
// Inverse of Premultiply for alpha 1..254; bChanged tells whether some value changed.
void Unpremultiply(uint32_t* p, size_t nCount, bool* pChanged);
// True when some alpha is neither 0 nor 255.
bool HasPartialAlpha(const uint32_t* p, size_t nCount);

// ---- Rectangles and regions ----

// Keeps the rectangle (x, y, w, h) as it lies inside the image; nothing of it inside empties the image.
void CropRect(PixelVector& a, int& nWidth, int& nHeight, int x, int y, int w, int h);
// Clears to transparent black every pixel whose unit square, taken through the matrix, does not touch
// the region (in the matrix's target space). A matrix that cannot be inverted keeps no pixel.
void MaskByRegion(PixelVector& a, int nWidth, int nHeight, const QPainterPath& region,
                  const QTransform& matrix);
// Sets the rectangle, clipped to the image, to the value; false when nothing of it lies inside.
bool FillRect(uint32_t* p, int nRowWidth, int nHeight, int x, int y, int w, int h, uint32_t nValue);
// Draws a w x h block over the image at (x, y), clipped: transparent block pixels are skipped, opaque
// ones copied, the others composited (not premultiplied on either side). False when nothing of it
// lies inside.
bool BlendRect(uint32_t* p, int nRowWidth, int nHeight, int x, int y, int w, int h, const uint32_t* pBlock);
bool AllPixelsEqual(const uint32_t* p, size_t nCount, uint32_t nValue);

// ---- Drawing ----

// Draws the pixels into the rectangle (with bFit narrowed to their aspect ratio and centred), pixels
// that are not opaque over a grey and white checkerboard of 4-pixel squares; smoothed when scaled with
// bSmooth; with bTiled as a pattern of tiles of 3/4 the drawn size. Nothing for an empty image or rect.
void DrawPixels(const uint32_t* pPixels, int nWidth, int nHeight, QPainter& painter, const QRect& rc,
                bool bFit, bool bSmooth, bool bTiled);
// The rectangle of that size's aspect ratio inside rc, its limiting side rounded, centred on rc.
QRect FitToRect(const QRect& rc, int nWidth, int nHeight);
