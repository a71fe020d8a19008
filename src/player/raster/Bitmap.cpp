#include "player/raster/Bitmap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

const uint8_t kFiveBitExpand[32] = {0,   15,  23,  31,  39,  47,  55,  63,  71,  79,  87,
                                    95,  95,  111, 119, 127, 135, 143, 151, 159, 167, 175,
                                    183, 191, 199, 207, 215, 223, 223, 239, 247, 255};

int32_t BitmapRowBytes(int nDepth, int32_t w)
{
    int64_t n;
    switch (nDepth)
    {
    case BMP_DEPTH_1:
        n = ((int64_t(w) + 31) >> 3) & ~3;
        break;
    case BMP_DEPTH_2:
        n = ((int64_t(w) + 15) >> 2) & ~3;
        break;
    case BMP_DEPTH_4:
        n = ((int64_t(w) + 7) >> 1) & ~3;
        break;
    case BMP_DEPTH_8:
        n = (int64_t(w) + 3) & ~3;
        break;
    case BMP_DEPTH_555:
        n = (2 * int64_t(w) + 3) & ~3;
        break;
    case BMP_DEPTH_32:
        n = 4 * int64_t(w);
        break;
    default:
        return 0;
    }
    return n > INT32_MAX ? 0 : int32_t(n);
}

bool ColorTableHasAlpha(const uint32_t* pTable)
{
    if (!pTable)
    {
        return false;
    }
    int32_t n = std::clamp<int32_t>(int32_t(pTable[0]), 0, 256);
    for (int32_t i = 1; i <= n; ++i)
    {
        if ((pTable[i] >> 24) < 255)
        {
            return true;
        }
    }
    return false;
}

void BitmapSwapPixelBytes(uint8_t* p, int64_t nBytes, int nDepth)
{
    if (nDepth == BMP_DEPTH_555)
    {
        for (int64_t i = 0; i + 1 < nBytes; i += 2)
        {
            std::swap(p[i], p[i + 1]);
        }
    }
    else if (nDepth == BMP_DEPTH_32)
    {
        for (int64_t i = 0; i + 3 < nBytes; i += 4)
        {
            std::swap(p[i], p[i + 3]);
            std::swap(p[i + 1], p[i + 2]);
        }
    }
}

ExpandedPixel ExpandColor32(uint32_t c)
{
    return ExpandArgb(c);
}

ExpandedPixel ExpandColor15(uint16_t p)
{
    return ExpandArgb(
        MakeArgb(255, kFiveBitExpand[(p >> 10) & 31], kFiveBitExpand[(p >> 5) & 31], kFiveBitExpand[p & 31]));
}

// ---- SBitmap ----

bool SBitmap::Create(int nDepth, int32_t nWidth, int32_t nHeight, const uint32_t* pColorTable)
{
    Free();
    if (nWidth <= 0 || nHeight <= 0 || nWidth > kMaxBitmapSide || nHeight > kMaxBitmapSide ||
        int64_t(nWidth) * nHeight > kMaxBitmapPixels)
    {
        return false;
    }
    int32_t nRowBytes = BitmapRowBytes(nDepth, nWidth);
    if (nRowBytes <= 0)
    {
        return false;
    }
    m_bHasAlpha = ColorTableHasAlpha(pColorTable);
    m_nDepth = nDepth;
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    m_nRowBytes = nRowBytes;
    if (nDepth <= BMP_DEPTH_8)
    {
        m_pColorTable = new (std::nothrow) uint32_t[257]();
        if (!m_pColorTable)
        {
            Free();
            return false;
        }
        if (pColorTable)
        {
            int32_t n = std::clamp<int32_t>(int32_t(pColorTable[0]), 0, 256);
            m_pColorTable[0] = uint32_t(n);
            std::memcpy(m_pColorTable + 1, pColorTable + 1, size_t(n) * 4);
        }
    }
    m_pPixels = static_cast<uint8_t*>(std::calloc(size_t(nRowBytes) * size_t(nHeight), 1));
    if (!m_pPixels)
    {
        Free();
        return false;
    }
    return true;
}

void SBitmap::Free()
{
    delete[] m_pColorTable;
    std::free(m_pPixels);
    m_pColorTable = nullptr;
    m_pPixels = nullptr;
    m_nSpare = 0;
    m_bHasAlpha = false;
}

uint32_t SBitmap::GetPixel(int32_t x, int32_t y) const
{
    if (!m_pPixels)
    {
        return 0;
    }
    x = std::clamp(x, 0, m_nWidth - 1);
    y = std::clamp(y, 0, m_nHeight - 1);
    const uint8_t* row = m_pPixels + int64_t(y) * m_nRowBytes;
    uint32_t nIndex;
    switch (m_nDepth)
    {
    case BMP_DEPTH_1:
        nIndex = (row[x >> 3] >> (7 - (x & 7))) & 1;
        break;
    case BMP_DEPTH_2:
        nIndex = (row[x >> 2] >> (6 - 2 * (x & 3))) & 3;
        break;
    case BMP_DEPTH_4:
        nIndex = (x & 1) ? row[x >> 1] & 15 : row[x >> 1] >> 4;
        break;
    case BMP_DEPTH_8:
        nIndex = row[x];
        break;
    case BMP_DEPTH_555:
    {
        uint16_t p = uint16_t(row[2 * x] | (row[2 * x + 1] << 8));
        return PackExpanded(ExpandColor15(p));
    }
    case BMP_DEPTH_32:
        return reinterpret_cast<const uint32_t*>(row)[x];
    default:
        return 0;
    }
    if (!m_pColorTable || nIndex >= m_pColorTable[0])
    {
        return 0;
    }
    return m_pColorTable[1 + nIndex];
}

ExpandedPixel SBitmap::SampleBilinear(int32_t x, int32_t y) const
{
    if (!m_pPixels || m_nWidth < 2 || m_nHeight < 2)
    {
        return GetPixelExpanded(x >> 16, y >> 16);
    }
    const uint8_t* w = BilinearWeights()[((x >> 13) & 7) * 8 + ((y >> 13) & 7)];
    uint32_t w00 = w[0], w10 = w[1], w01 = w[2], w11 = w[3];
    int32_t px = x >> 16;
    int32_t py = y >> 16;
    // Outside the bitmap the border column or row takes the weights of both.
    if (px < 0)
    {
        px = 0;
        w00 += w10;
        w10 = 0;
        w01 += w11;
        w11 = 0;
    }
    else if (px >= m_nWidth - 1)
    {
        px = m_nWidth - 2;
        w10 += w00;
        w00 = 0;
        w11 += w01;
        w01 = 0;
    }
    if (py < 0)
    {
        py = 0;
        w00 += w01;
        w01 = 0;
        w10 += w11;
        w11 = 0;
    }
    else if (py >= m_nHeight - 1)
    {
        py = m_nHeight - 2;
        w01 += w00;
        w00 = 0;
        w11 += w10;
        w10 = 0;
    }
    ExpandedPixel p00 = GetPixelExpanded(px, py), p10 = GetPixelExpanded(px + 1, py);
    ExpandedPixel p01 = GetPixelExpanded(px, py + 1), p11 = GetPixelExpanded(px + 1, py + 1);
    ExpandedPixel r;
    r.bg = ((p00.bg * w00 + p10.bg * w10 + p01.bg * w01 + p11.bg * w11) >> 3) & 0x00FF00FF;
    r.ra = ((p00.ra * w00 + p10.ra * w10 + p01.ra * w01 + p11.ra * w11) >> 3) & 0x00FF00FF;
    return r;
}

const uint8_t (&BilinearWeights())[64][4]
{
    static uint8_t table[64][4];
    static bool bBuilt = []
    {
        for (int i = 0; i < 8; ++i)
        {
            for (int j = 0; j < 8; ++j)
            {
                int raw[4] = {(8 - i) * (8 - j), i * (8 - j), (8 - i) * j, i * j};
                int sum = 0;
                int nLargest = 0;
                for (int k = 0; k < 4; ++k)
                {
                    table[i * 8 + j][k] = uint8_t((raw[k] + 4) / 8);
                    sum += table[i * 8 + j][k];
                    if (raw[k] > raw[nLargest])
                    {
                        nLargest = k;
                    }
                }
                table[i * 8 + j][nLargest] = uint8_t(table[i * 8 + j][nLargest] + (8 - sum));
            }
        }
        return true;
    }();
    (void)bBuilt;
    return table;
}

// ---- SColorTable ----

SColorTable* SColorTable::New(const uint32_t* pColors)
{
    auto* p = new (std::nothrow) SColorTable;
    if (!p)
    {
        return nullptr;
    }
    int32_t n = pColors ? std::clamp<int32_t>(int32_t(pColors[0]), 0, 256) : 0;
    p->m_aColors[0] = uint32_t(n);
    if (n > 0)
    {
        std::memcpy(p->m_aColors + 1, pColors + 1, size_t(n) * 4);
    }
    p->BuildInverse();
    return p;
}

void SColorTable::Release()
{
    if (--m_nRefs <= 0)
    {
        delete this;
    }
}

// Grows a search cube around every palette colour until each 12-bit cell has a nearest entry; ties keep
// the earlier colour. Distances are sums of channel differences, capped at 254 (255 marks unset).
void SColorTable::BuildInverse()
{
    uint8_t dist[4096];
    std::memset(dist, 255, sizeof dist);
    std::memset(m_aInverse, 0, sizeof m_aInverse);
    int nUnset = 4096;
    int32_t n = int32_t(m_aColors[0]);
    auto level = [](int nibble) { return nibble == 15 ? 255 : nibble * 16; };
    for (int r = 3; r <= 15 && nUnset > 0; ++r)
    {
        for (int32_t j = 0; j < n; ++j)
        {
            uint32_t c = m_aColors[1 + j];
            int cr = int((c >> 16) & 0xFF), cg = int((c >> 8) & 0xFF), cb = int(c & 0xFF);
            int nr = cr >> 4, ng = cg >> 4, nb = cb >> 4;
            for (int ir = std::max(0, nr - r); ir <= std::min(15, nr + r); ++ir)
            {
                for (int ig = std::max(0, ng - r); ig <= std::min(15, ng + r); ++ig)
                {
                    for (int ib = std::max(0, nb - r); ib <= std::min(15, nb + r); ++ib)
                    {
                        int d =
                            std::abs(level(ir) - cr) + std::abs(level(ig) - cg) + std::abs(level(ib) - cb);
                        d = std::min(d, 254);
                        int cell = ir << 8 | ig << 4 | ib;
                        if (d < dist[cell])
                        {
                            if (dist[cell] == 255)
                            {
                                --nUnset;
                            }
                            dist[cell] = uint8_t(d);
                            m_aInverse[cell] = uint8_t(j);
                        }
                    }
                }
            }
        }
    }
}
