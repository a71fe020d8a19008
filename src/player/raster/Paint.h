#pragma once

#include <cstdint>

#include "player/core/FixedMath.h"
#include "player/raster/ColorTransform.h"

class SBlockPool;
class SRasterizer;
struct SBitmap;

enum : uint8_t
{
    PAINT_SOLID = 0,
    PAINT_BITMAP = 1,
    PAINT_GRADIENT = 2,
    PAINT_CLIP = 3 // switches masked content on; never drawn
};

// Gradient spread and interpolation modes (SWF 8 gradient flags; older movies have pad and RGB).
enum : uint8_t
{
    SPREAD_PAD = 0,
    SPREAD_REFLECT = 1,
    SPREAD_REPEAT = 2
};
enum : uint8_t
{
    INTERP_RGB = 0,
    INTERP_LINEAR_RGB = 1
};

// SWF fill-style type bytes.
enum : uint16_t
{
    FILL_SOLID = 0x00,
    FILL_LINEAR = 0x10,
    FILL_RADIAL = 0x12,
    FILL_FOCAL = 0x13,
    FILL_BITMAP_REPEAT = 0x40,
    FILL_BITMAP_CLIP = 0x41,
    FILL_BITMAP_REPEAT_HARD = 0x42,
    FILL_BITMAP_CLIP_HARD = 0x43
};

constexpr int kMaxGradientRecords = 15;

// The colour ramp of a gradient: 256 premultiplied colours by ratio.
struct SGradientRamp
{
    uint32_t aColors[256];
};

// What fills the area between edges: a solid colour, a bitmap, a gradient, or a clip paint. Paints come
// from the display list's paint pool and are chained on their object's paint list; building prepares
// what the rasteriser's span functions need (the ramp, the pixel-to-paint mapping, the sampler).
struct SPaint
{
    SRasterizer* m_pRaster = nullptr;
    SPaint* m_pNext = nullptr; // next in the object's paint list
    uint32_t m_nOrder = 0;     // layer in the high 16 bits, the paint's order in its object in the low
    SPaint* m_pClipParent = nullptr;
    bool m_bTransparent = false;
    int8_t m_nState = 0; // toggle or winding count while hit testing
    uint8_t m_nType = PAINT_SOLID;
    bool m_bBuilt = false;
    bool m_bLine = false; // a line style's paint
    uint16_t m_nFillType = FILL_SOLID;
    uint32_t m_clr = 0xFF000000u; // premultiplied solid colour 0xAARRGGBB

    // Gradients and bitmaps: the fill matrix (fill space to twips) and, after FinishPaint, the mapping
    // from device pixels to fill space (gradient square units, or bitmap pixels).
    SMatrix m_matFill;
    double m_aInv[6] = {1, 0, 0, 1, 0, 0}; // u = a x + c y + tx, v = b x + d y + ty

    uint8_t m_nRecords = 0;
    uint8_t m_aRatios[kMaxGradientRecords] = {};
    uint32_t m_aColors[kMaxGradientRecords] = {}; // straight 0xAARRGGBB
    uint8_t m_nSpread = SPREAD_PAD;
    uint8_t m_nInterp = INTERP_RGB;
    int16_t m_nFocal = 0; // focal point of a focal gradient, 8.8 in -1..1
    SGradientRamp* m_pRamp = nullptr;

    SBitmap* m_pBitmap = nullptr; // borrowed from the bitmap character
    SColorTransform m_cxform;     // applied to bitmap samples
    bool m_bSmooth = false;       // bilinear sampling

    int m_nSlot = 0; // the rasteriser's scratch while drawing the object

    static void Initialise(SPaint* p, SRasterizer* pRaster);
    void Build();
    void Release();
    // Sets the pixel-to-fill-space mapping from the object's matrix (twips to edge units, 1/256 pixel),
    // then builds.
    void FinishPaint(const SMatrix& objectMatrix);

    bool IsGradient() const { return m_nType == PAINT_GRADIENT; }
    bool IsRadial() const { return m_nFillType == FILL_RADIAL || m_nFillType == FILL_FOCAL; }
    bool IsClippedBitmap() const { return (m_nFillType & 1) != 0; }

    // The solid colour from a straight colour packed red in the low byte (r, g, b, a).
    void SetSolidRgba(uint32_t rgba, const SColorTransform* pCxform);
};

// Releases a paint and returns it to its pool.
void FreePaint(SBlockPool* pPool, SPaint* p);
// Frees a whole paint list.
void FreePaintList(SBlockPool* pPool, SPaint** ppHead);

// Fills a gradient ramp from a paint's records (ratio and straight colour), premultiplied.
void BuildGradientRamp(const SPaint& p, SGradientRamp* pRamp);

// What fetching a paint's colours on one row needs, worked out once for the row (SetPaintRow) so
// that each span of the row only runs its loop.
struct SPaintRow
{
    enum : uint8_t
    {
        kColour,
        kLinear,
        kRadial,
        kBitmap
    };
    const SPaint* pPaint = nullptr;
    uint8_t nKind = kColour;
    double dU = 0, dV = 0;                  // fill position of the centre of the row's pixel 0
    int64_t nT = 0, nDt = 0;                // linear gradients: position at pixel 0 and step, 32.32
    float fU = 0, fV = 0, fDu = 0, fDv = 0; // radial gradients: the unit circle's coordinates
};
void SetPaintRow(const SPaint& p, int32_t y, SPaintRow* pRow);
// Writes n premultiplied colours of the row's paint for pixels x .. x + n - 1.
void FetchPaintRowSpan(const SPaintRow& row, int32_t x, int n, uint32_t* pOut);

// Writes n premultiplied colours of a paint for pixels (x .. x + n - 1, y): gradients and bitmaps; a
// solid or clip paint writes its colour.
void FetchPaintSpan(const SPaint& p, int32_t x, int32_t y, int n, uint32_t* pOut);
