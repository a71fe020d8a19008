#include "player/raster/PixelFormats.h"

#include <algorithm>
#include <cstring>

#include "player/raster/Bitmap.h"

const uint8_t kOrderedDither8[8][8] = {{0, 8, 0, 8, 1, 9, 15, 7},    {10, 6, 2, 14, 11, 7, 3, 13},
                                       {4, 14, 10, 2, 5, 15, 11, 1}, {12, 4, 12, 6, 13, 3, 5, 9},
                                       {1, 9, 15, 7, 2, 10, 0, 6},   {11, 7, 3, 13, 12, 8, 4, 12},
                                       {5, 15, 9, 1, 6, 14, 10, 0},  {13, 3, 11, 5, 14, 2, 4, 8}};
const uint8_t kDither16[4][4] = {{7, 0, 5, 1}, {2, 6, 4, 3}, {4, 3, 7, 2}, {0, 6, 1, 5}};
const uint8_t kDiffusionThreshold[8][8] = {
    {7, 0, 0, 7, 0, 7, 7, 0}, {0, 7, 0, 7, 0, 7, 0, 7}, {0, 7, 7, 0, 7, 0, 7, 7}, {0, 7, 7, 0, 7, 0, 7, 7},
    {7, 0, 7, 0, 0, 7, 0, 7}, {0, 7, 0, 7, 7, 0, 7, 0}, {7, 7, 0, 7, 0, 7, 0, 0}, {0, 7, 7, 0, 7, 0, 7, 7}};

int PixelFormatBits(int nFormat)
{
    static constexpr int kBits[9] = {1, 2, 4, 8, 16, 16, 24, 32, 32};
    return nFormat >= 0 && nFormat <= 8 ? kBits[nFormat] : 0;
}

void SPixelRows::SetRow(int32_t y)
{
    int32_t nRow = m_bBottomUp ? m_nHeight - y - 1 : y;
    m_pRow = m_pBits + int64_t(nRow) * m_nRowBytes;
    m_nRowY = y;
    if (m_nDither == DITHER_DIFFUSION && m_nFormat <= PIXFMT_8 && !m_aErr[0].empty())
    {
        m_nCurErr ^= 1;
        std::fill(m_aErr[m_nCurErr ^ 1].begin(), m_aErr[m_nCurErr ^ 1].end(), 0);
    }
}

// ---- Reading ----

void SPixelRows::ReadSpan(int32_t x0, int32_t x1, ExpandedPixel* pOut) const
{
    int nBits = PixelFormatBits(m_nFormat);
    for (int32_t x = x0; x < x1; ++x)
    {
        int32_t i = x - m_nXOffset;
        uint32_t c = 0;
        if (m_nFormat <= PIXFMT_8)
        {
            int32_t nBit = i * nBits;
            uint32_t idx = (m_pRow[nBit >> 3] >> (8 - nBits - (nBit & 7))) & ((1u << nBits) - 1);
            c = m_pPalette ? m_pPalette[idx] : 0;
        }
        else if (m_nFormat <= PIXFMT_565)
        {
            uint32_t p = uint32_t(m_pRow[2 * i] | (m_pRow[2 * i + 1] << 8));
            if (m_nFormat == PIXFMT_555)
            {
                c = MakeArgb(255, kFiveBitExpand[(p >> 10) & 31], kFiveBitExpand[(p >> 5) & 31],
                             kFiveBitExpand[p & 31]);
            }
            else
            {
                uint32_t g6 = (p >> 5) & 63;
                c = MakeArgb(255, kFiveBitExpand[p >> 11], g6 ? (g6 << 2) | 3 : 0, kFiveBitExpand[p & 31]);
            }
        }
        else if (m_nFormat == PIXFMT_24)
        {
            c = MakeArgb(255, m_pRow[3 * i + 2], m_pRow[3 * i + 1], m_pRow[3 * i]);
        }
        else
        {
            std::memcpy(&c, m_pRow + 4 * i, 4);
        }
        pOut[x - x0] = ExpandArgb(c);
    }
}

// ---- Writing ----

uint8_t SPixelRows::Index8(int32_t x, uint32_t r, uint32_t g, uint32_t b)
{
    if (!m_pInverse)
    {
        return 0;
    }
    if (m_nDither == DITHER_NEAREST)
    {
        return m_pInverse[(r & 0xF0) << 4 | (g & 0xF0) | b >> 4];
    }
    if (m_nDither == DITHER_ORDERED)
    {
        uint32_t d = kOrderedDither8[m_nRowY & 7][x & 7];
        auto q = [d](uint32_t c) { return std::min<uint32_t>(15, (c + d) >> 4); };
        return m_pInverse[q(r) << 8 | q(g) << 4 | q(b)];
    }
    // Error diffusion: each row buffer holds the errors carried to that row, three per pixel, with
    // spare entries on both sides.
    size_t nSize = size_t(m_nWidth + std::abs(m_nXOffset) + 2) * 3;
    if (m_aErr[0].size() != nSize)
    {
        m_aErr[0].assign(nSize, 0);
        m_aErr[1].assign(nSize, 0);
    }
    int32_t i = std::clamp<int32_t>(x - m_nXOffset + 1, 1, int32_t(nSize / 3) - 2);
    int32_t* cur = m_aErr[m_nCurErr].data();
    int32_t* next = m_aErr[m_nCurErr ^ 1].data();
    int32_t t = kDiffusionThreshold[m_nRowY & 7][x & 7];
    int32_t ch[3] = {int32_t(r), int32_t(g), int32_t(b)};
    int32_t nib[3];
    for (int k = 0; k < 3; ++k)
    {
        int32_t v = ch[k] + cur[3 * i + k];
        nib[k] = std::clamp((v + t) >> 4, 0, 15);
        ch[k] = v;
    }
    uint8_t idx = m_pInverse[nib[0] << 8 | nib[1] << 4 | nib[2]];
    uint32_t pal = m_pPalette ? m_pPalette[idx] : 0;
    int32_t palCh[3] = {int32_t((pal >> 16) & 0xFF), int32_t((pal >> 8) & 0xFF), int32_t(pal & 0xFF)};
    for (int k = 0; k < 3; ++k)
    {
        int32_t e = ch[k] - palCh[k];
        cur[3 * (i + 1) + k] += e / 2;
        next[3 * i + k] += e >> 2;
        next[3 * (i - 1) + k] += e >> 2;
    }
    return idx;
}

void SPixelRows::PutIndex(int32_t i, uint32_t v)
{
    int nBits = PixelFormatBits(m_nFormat);
    int32_t nBit = i * nBits;
    int nShift = 8 - nBits - (nBit & 7);
    uint8_t mask = uint8_t(((1u << nBits) - 1) << nShift);
    m_pRow[nBit >> 3] = uint8_t((m_pRow[nBit >> 3] & ~mask) | ((v << nShift) & mask));
}

void SPixelRows::WriteSpan(int32_t x0, int32_t x1, const ExpandedPixel* pIn)
{
    for (int32_t x = x0; x < x1; ++x)
    {
        uint32_t c = PackExpanded(pIn[x - x0]);
        uint32_t r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
        int32_t i = x - m_nXOffset;
        switch (m_nFormat)
        {
        case PIXFMT_1:
        case PIXFMT_2:
        case PIXFMT_4:
        case PIXFMT_8:
            PutIndex(i, Index8(x, r, g, b));
            break;
        case PIXFMT_555:
        case PIXFMT_565:
        {
            uint32_t p;
            if (m_nDither == DITHER_NEAREST)
            {
                p = m_nFormat == PIXFMT_555 ? (r & 0xF8) << 7 | (g & 0xF8) << 2 | b >> 3
                                            : (r & 0xF8) << 8 | (g & 0xFC) << 3 | b >> 3;
            }
            else
            {
                uint32_t d = kDither16[m_nRowY & 3][x & 3];
                auto q5 = [d](uint32_t v) { return std::min<uint32_t>(31, (v + d) >> 3); };
                if (m_nFormat == PIXFMT_555)
                {
                    p = q5(r) << 10 | q5(g) << 5 | q5(b);
                }
                else
                {
                    p = q5(r) << 11 | std::min<uint32_t>(63, (g + d / 2) >> 2) << 5 | q5(b);
                }
            }
            m_pRow[2 * i] = uint8_t(p);
            m_pRow[2 * i + 1] = uint8_t(p >> 8);
            break;
        }
        case PIXFMT_24:
            m_pRow[3 * i] = uint8_t(b);
            m_pRow[3 * i + 1] = uint8_t(g);
            m_pRow[3 * i + 2] = uint8_t(r);
            break;
        default:
            std::memcpy(m_pRow + 4 * i, &c, 4);
            break;
        }
    }
}

uint32_t SPixelRows::DeviceValue(uint32_t c) const
{
    uint32_t r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    switch (m_nFormat)
    {
    case PIXFMT_555:
        return (r & 0xF8) << 7 | (g & 0xF8) << 2 | b >> 3;
    case PIXFMT_565:
        return (r & 0xF8) << 8 | (g & 0xFC) << 3 | b >> 3;
    case PIXFMT_24:
    case PIXFMT_32:
    case PIXFMT_32B:
        return c;
    default:
        return m_pInverse ? m_pInverse[(r & 0xF0) << 4 | (g & 0xF0) | b >> 4] : 0;
    }
}

void SPixelRows::PatternFill(const uint32_t aPattern[4][4], int32_t x0, int32_t x1, int nYOff)
{
    const uint32_t* row = aPattern[(m_nRowY + nYOff) & 3];
    for (int32_t x = x0; x < x1; ++x)
    {
        int32_t i = x - m_nXOffset;
        switch (m_nFormat)
        {
        case PIXFMT_555:
        case PIXFMT_565:
        {
            // The first two pattern pixels, written as one 32-bit word on whole words of the row.
            uint32_t v = row[i & 1];
            m_pRow[2 * i] = uint8_t(v);
            m_pRow[2 * i + 1] = uint8_t(v >> 8);
            break;
        }
        case PIXFMT_24:
        {
            uint32_t v = row[i & 3];
            m_pRow[3 * i] = uint8_t(v);
            m_pRow[3 * i + 1] = uint8_t(v >> 8);
            m_pRow[3 * i + 2] = uint8_t(v >> 16);
            break;
        }
        case PIXFMT_32:
        case PIXFMT_32B:
            std::memcpy(m_pRow + 4 * i, &row[0], 4);
            break;
        default:
            PutIndex(i, row[i & 3]);
            break;
        }
    }
}

void SPixelRows::WritePixel(int32_t x, ExpandedPixel p)
{
    if ((p.ra >> 16) < 255)
    {
        ExpandedPixel d;
        ReadSpan(x, x + 1, &d);
        p = BlendExpanded(d, p);
    }
    WriteSpan(x, x + 1, &p);
}

void SPixelRows::BlendSpan(int32_t x0, int32_t x1, const ExpandedPixel* pIn)
{
    ExpandedPixel buf[256];
    for (int32_t x = x0; x < x1; x += 256)
    {
        int32_t n = std::min<int32_t>(256, x1 - x);
        ReadSpan(x, x + n, buf);
        BlendBufferOver(buf, pIn + (x - x0), n);
        WriteSpan(x, x + n, buf);
    }
}

// ---- Blending helpers ----

ExpandedPixel BlendExpanded(ExpandedPixel d, ExpandedPixel s)
{
    uint32_t k = 256 - ((s.ra >> 16) & 0xFF);
    return {((d.bg * k >> 8) & 0x00FF00FF) + s.bg, ((d.ra * k >> 8) & 0x00FF00FF) + s.ra};
}

void BlendBufferOver(ExpandedPixel* pDst, const ExpandedPixel* pSrc, int n)
{
    for (int i = 0; i < n; ++i)
    {
        pDst[i] = BlendExpanded(pDst[i], pSrc[i]);
    }
}

void BlendColourOver(ExpandedPixel* pDst, ExpandedPixel c, int n)
{
    for (int i = 0; i < n; ++i)
    {
        pDst[i] = BlendExpanded(pDst[i], c);
    }
}

void FillTransparentWhite(ExpandedPixel* p, int n)
{
    for (int i = 0; i < n; ++i)
    {
        p[i] = {0x00FF00FF, 0x000000FF};
    }
}

void HalftonePalette(const uint32_t* pSystem, int nReserved, uint32_t aOut[256], uint8_t aFlags[256])
{
    static constexpr uint32_t L[6] = {0, 51, 102, 153, 204, 255};
    int nHalf = std::clamp(nReserved, 0, 256) / 2;
    for (int i = 0; i < 256; ++i)
    {
        if (i < nHalf || i >= 256 - nHalf)
        {
            aOut[i] = pSystem ? pSystem[i] : 0xFF000000u;
            aFlags[i] = 0;
            continue;
        }
        int k = i - nHalf;
        if (i < 216)
        {
            aOut[i] = MakeArgb(255, L[(k / 36) % 6], L[(k / 6) % 6], L[k % 6]);
        }
        else
        {
            uint32_t grey = uint32_t(((k + 40) * 12 + 10) % 256);
            aOut[i] = MakeArgb(255, grey, grey, grey);
        }
        aFlags[i] = 1;
    }
}
