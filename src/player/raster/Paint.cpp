#include "player/raster/Paint.h"

#include <algorithm>
#include <cmath>

#include "player/core/BlockPool.h"
#include "player/raster/Bitmap.h"
#include "player/raster/Curves.h"
#include "player/raster/Pixel.h"
#include "player/raster/Rasterizer.h"

void SPaint::Initialise(SPaint* p, SRasterizer* pRaster)
{
    *p = SPaint();
    p->m_pRaster = pRaster;
}

void SPaint::SetSolidRgba(uint32_t rgba, const SColorTransform* pCxform)
{
    if (pCxform)
    {
        rgba = pCxform->ApplyToRgba(rgba);
    }
    uint32_t argb = MakeArgb(rgba >> 24, rgba & 0xFF, (rgba >> 8) & 0xFF, (rgba >> 16) & 0xFF);
    m_nType = PAINT_SOLID;
    m_clr = PremultiplyArgb(argb);
    m_bTransparent = AlphaOf(m_clr) < 255;
}

void SPaint::Build()
{
    if (m_bBuilt)
    {
        return;
    }
    m_bBuilt = true;
    if (m_nType == PAINT_GRADIENT)
    {
        m_pRamp = m_pRaster ? m_pRaster->NewRamp() : nullptr;
        if (!m_pRamp)
        {
            // No ramp left: the gradient draws as its first colour.
            m_nType = PAINT_SOLID;
            m_clr = PremultiplyArgb(m_cxform.ApplyToArgb(m_nRecords ? m_aColors[0] : 0xFF000000u));
            m_bTransparent = AlphaOf(m_clr) < 255;
            return;
        }
        BuildGradientRamp(*this, m_pRamp);
    }
    else if (m_nType == PAINT_BITMAP)
    {
        if (!m_pBitmap || !m_pBitmap->HasPixels())
        {
            // A bitmap without pixels draws as the opaque red the style reader set.
            m_nType = PAINT_SOLID;
            m_pBitmap = nullptr;
            return;
        }
        bool bOneToOne = std::abs(m_aInv[1]) < 1e-9 && std::abs(m_aInv[2]) < 1e-9 &&
                         std::abs(m_aInv[0] - 1.0) < 16 / 65536.0 && std::abs(m_aInv[3] - 1.0) < 16 / 65536.0;
        bool bSmoothable = m_pRaster && m_pRaster->m_bSmoothBitmaps && (m_nFillType & 2) == 0 && !bOneToOne &&
                           m_pBitmap->m_nWidth > 1 && m_pBitmap->m_nHeight > 1;
        m_bSmooth = bSmoothable;
        m_bTransparent = m_bTransparent || m_pBitmap->m_bHasAlpha || m_cxform.MayBeTransparent();
    }
}

void SPaint::Release()
{
    if (!m_bBuilt)
    {
        return;
    }
    m_bBuilt = false;
    if (m_pRamp && m_pRaster)
    {
        m_pRaster->FreeRamp(m_pRamp);
    }
    m_pRamp = nullptr;
}

void SPaint::FinishPaint(const SMatrix& m)
{
    if (m_nType == PAINT_GRADIENT || m_nType == PAINT_BITMAP)
    {
        // fill space -> twips -> edge units -> pixels, then inverted: pixels -> fill space.
        const SMatrix& f = m_matFill;
        double k = 1.0 / kEdgeSubpixel;
        double fa = f.a / 65536.0, fb = f.b / 65536.0, fc = f.c / 65536.0, fd = f.d / 65536.0;
        double ma = m.a / 65536.0, mb = m.b / 65536.0, mc = m.c / 65536.0, md = m.d / 65536.0;
        double a = (fa * ma + fb * mc) * k, b = (fa * mb + fb * md) * k;
        double c = (fc * ma + fd * mc) * k, d = (fc * mb + fd * md) * k;
        double tx = (f.tx * ma + f.ty * mc + m.tx) * k, ty = (f.tx * mb + f.ty * md + m.ty) * k;
        double det = a * d - b * c;
        if (std::abs(det) < 1e-12 || !std::isfinite(det))
        {
            // A degenerate fill matrix maps every pixel to the fill's origin.
            m_aInv[0] = m_aInv[1] = m_aInv[2] = m_aInv[3] = m_aInv[4] = m_aInv[5] = 0;
        }
        else
        {
            m_aInv[0] = d / det;
            m_aInv[1] = -b / det;
            m_aInv[2] = -c / det;
            m_aInv[3] = a / det;
            m_aInv[4] = (c * ty - d * tx) / det;
            m_aInv[5] = (b * tx - a * ty) / det;
        }
    }
    Build();
}

void FreePaint(SBlockPool* pPool, SPaint* p)
{
    if (!p)
    {
        return;
    }
    p->Release();
    pPool->Delete(p);
}

void FreePaintList(SBlockPool* pPool, SPaint** ppHead)
{
    SPaint* p = *ppHead;
    while (p)
    {
        SPaint* pNext = p->m_pNext;
        FreePaint(pPool, p);
        p = pNext;
    }
    *ppHead = nullptr;
}

// ---- Gradient ramps ----

namespace
{
double ToLinear(uint32_t c)
{
    double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

uint32_t FromLinear(double v)
{
    v = std::clamp(v, 0.0, 1.0);
    double s = v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
    return uint32_t(std::lround(s * 255));
}

uint32_t Channel(uint32_t c, int nShift)
{
    return (c >> nShift) & 0xFF;
}
} // namespace

// Entry i holds the colour at ratio i: between two records the colours are interpolated, before the
// first and after the last the end colours stay.
void BuildGradientRamp(const SPaint& p, SGradientRamp* pRamp)
{
    int n = std::min<int>(p.m_nRecords, kMaxGradientRecords);
    if (n == 0)
    {
        std::fill(std::begin(pRamp->aColors), std::end(pRamp->aColors), 0u);
        return;
    }
    int k = 0; // index of the first record whose ratio is >= i
    for (int i = 0; i < 256; ++i)
    {
        while (k < n && p.m_aRatios[k] < i)
        {
            ++k;
        }
        uint32_t c;
        if (k == 0)
        {
            c = p.m_aColors[0];
        }
        else if (k == n)
        {
            c = p.m_aColors[n - 1];
        }
        else
        {
            int r0 = p.m_aRatios[k - 1], r1 = p.m_aRatios[k];
            uint32_t c0 = p.m_aColors[k - 1], c1 = p.m_aColors[k];
            if (r1 == r0)
            {
                c = c1;
            }
            else if (p.m_nInterp == INTERP_LINEAR_RGB)
            {
                double t = double(i - r0) / (r1 - r0);
                c = 0;
                for (int s : {16, 8, 0})
                {
                    c |= FromLinear(ToLinear(Channel(c0, s)) * (1 - t) + ToLinear(Channel(c1, s)) * t) << s;
                }
                c |= uint32_t(std::lround(Channel(c0, 24) * (1 - t) + Channel(c1, 24) * t)) << 24;
            }
            else
            {
                // The quotient by r1 - r0 (below 256) as a product with its reciprocal: for these
                // numerators (below 2^16) it is the exact quotient.
                const uint64_t nReciprocal =
                    ((uint64_t(1) << 24) + uint64_t(r1 - r0) - 1) / uint64_t(r1 - r0);
                c = 0;
                for (int s : {24, 16, 8, 0})
                {
                    c |= uint32_t(((Channel(c0, s) * uint32_t(r1 - i) + Channel(c1, s) * uint32_t(i - r0)) *
                                   nReciprocal) >>
                                  24)
                         << s;
                }
            }
        }
        pRamp->aColors[i] = PremultiplyArgb(p.m_cxform.ApplyToArgb(c));
    }
}
