#include "images/ImageCodecs.h"

#include <algorithm>
#include <cstring>

#include <QFileInfo>

#include "foundation/StringTable.h"
#include "images/Pixels.h"
#include "images/StringIds.h"

int ImageKindFromPath(const QString& strPath)
{
    const QString strExt = QFileInfo(strPath).suffix().toLower();
    if (strExt == u"bmp" || strExt == u"dib" || strExt == u"rle")
    {
        return IMAGE_KIND_BMP;
    }
    if (strExt == u"png")
    {
        return IMAGE_KIND_PNG;
    }
    if (strExt == u"jpg" || strExt == u"jif" || strExt == u"jpeg" || strExt == u"jpe")
    {
        return IMAGE_KIND_JPEG;
    }
    return strExt == u"gif" ? IMAGE_KIND_GIF : IMAGE_KIND_NONE;
}

bool IsPlausibleImageSize(int64_t nWidth, int64_t nHeight, size_t nDataBytes)
{
    if (nWidth <= 0 || nHeight <= 0 || nWidth > CPixels::kMaxSide || nHeight > CPixels::kMaxSide)
    {
        return false;
    }
    const int64_t nPixels = nWidth * nHeight;
    // The densest of the formats (an RLE run, a long LZW string, a flat deflated or JPEG area) still
    // needs about a byte for every few thousand pixels; a 20-byte file claiming 16384 x 16384 is a lie.
    constexpr int64_t kPixelsPerByte = 4096;
    constexpr int64_t kAlwaysAllowed = int64_t(1) << 20;
    return nPixels <= CPixels::kMaxPixels && nPixels <= kAlwaysAllowed + int64_t(nDataBytes) * kPixelsPerByte;
}

EImageResult DecodeImageData(const uint8_t* pData, size_t nSize, int nKind, CPixels& out, bool* pJpegKeepable)
{
    if (pJpegKeepable)
    {
        *pJpegKeepable = false;
    }
    int aOrder[5] = {nKind, IMAGE_KIND_BMP, IMAGE_KIND_PNG, IMAGE_KIND_JPEG, IMAGE_KIND_GIF};
    EImageResult worst = IMAGE_NOT_THIS_FORMAT;
    for (int i = 0; i < 5; ++i)
    {
        if (aOrder[i] < 0 || (i > 0 && aOrder[i] == nKind))
        {
            continue;
        }
        EImageResult r = IMAGE_NOT_THIS_FORMAT;
        switch (aOrder[i])
        {
        case IMAGE_KIND_BMP:
            r = DecodeBmp(pData, nSize, out);
            break;
        case IMAGE_KIND_PNG:
            r = DecodePng(pData, nSize, out);
            break;
        case IMAGE_KIND_JPEG:
            r = DecodeJpeg(pData, nSize, out, pJpegKeepable);
            break;
        default:
        {
            SGifFrameInfo info;
            r = DecodeGif(pData, nSize, 0, out, &info);
            break;
        }
        }
        if (r == IMAGE_OK)
        {
            return r;
        }
        // The first decoder that knew the signature says best what is wrong.
        if (worst == IMAGE_NOT_THIS_FORMAT)
        {
            worst = r;
        }
    }
    return worst;
}

QString DescribeImageError(EImageResult result, const QString& strPath)
{
    const QString strName = QFileInfo(strPath).fileName();
    unsigned nReason = IDS_IMAGE_BAD_DATA;
    switch (result)
    {
    case IMAGE_OK:
        return QString();
    case IMAGE_NOT_THIS_FORMAT:
        return FormatResString(IDS_IMAGE_NOT_RECOGNISED, {strName});
    case IMAGE_TRUNCATED:
        nReason = IDS_IMAGE_TRUNCATED;
        break;
    case IMAGE_BAD_HEADER:
    case IMAGE_TOO_LARGE:
        nReason = IDS_IMAGE_BAD_HEADER;
        break;
    case IMAGE_NO_FRAME:
        nReason = IDS_IMAGE_NO_FRAME;
        break;
    default:
        break;
    }
    return FormatResString(IDS_IMAGE_DAMAGED, {strName, LoadResString(nReason)});
}

// ---- BMP and DIB ----

namespace
{
uint32_t U16(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}

uint32_t U32(const uint8_t* p)
{
    return U16(p) | U16(p + 2) << 16;
}

struct SDibHeader
{
    int32_t nWidth = 0, nHeight = 0; // height negative: rows top-down
    int nBitCount = 0;
    uint32_t nCompression = 0;
    uint32_t nHeaderSize = 0, nImageSize = 0, nColorsUsed = 0;
    uint32_t nRedMask = 0;
    bool bHasRedMask = false;
    size_t nPaletteOffset = 0; // from the header's start
    int nPaletteEntryBytes = 4;
};

enum : uint32_t
{
    BI_RGB = 0,
    BI_RLE8 = 1,
    BI_RLE4 = 2,
    BI_BITFIELDS = 3
};

inline uint32_t Expand5(uint32_t v)
{
    return v == 0 ? 0 : v * 8 + 7;
}

// Runs of an RLE8 or RLE4 stream into palette indices (rows bottom-up as stored); false when the
// stream leaves the data.
bool DecodeRle(const uint8_t* p, size_t n, bool b4, int w, int h, std::vector<uint8_t>& aIdx)
{
    int x = 0, y = 0;
    size_t i = 0;
    auto put = [&](uint8_t v)
    {
        if (x < w && y < h)
        {
            aIdx[size_t(y) * size_t(w) + size_t(x)] = v;
        }
        ++x;
    };
    while (i + 1 < n)
    {
        const uint8_t nCount = p[i], nValue = p[i + 1];
        i += 2;
        if (nCount > 0)
        {
            for (int k = 0; k < nCount; ++k)
            {
                put(b4 ? uint8_t((k & 1) ? nValue & 15 : nValue >> 4) : nValue);
            }
            continue;
        }
        if (nValue == 0)
        {
            x = 0;
            ++y;
        }
        else if (nValue == 1)
        {
            return true;
        }
        else if (nValue == 2)
        {
            if (i + 2 > n)
            {
                return false;
            }
            x += p[i];
            y += p[i + 1];
            i += 2;
        }
        else
        {
            const size_t nBytes = b4 ? (size_t(nValue) + 1) / 2 : nValue;
            if (i + nBytes > n)
            {
                return false;
            }
            for (int k = 0; k < nValue; ++k)
            {
                put(b4 ? uint8_t((k & 1) ? p[i + size_t(k) / 2] & 15 : p[i + size_t(k) / 2] >> 4)
                       : p[i + size_t(k)]);
            }
            i += (nBytes + 1) & ~size_t(1);
        }
        if (y >= h)
        {
            return true;
        }
    }
    // A stream without its end marker still shows what it drew.
    return true;
}

EImageResult ReadDibHeader(const uint8_t* p, size_t n, SDibHeader& hdr)
{
    if (n < 12)
    {
        return IMAGE_TRUNCATED;
    }
    hdr.nHeaderSize = U32(p);
    if (hdr.nHeaderSize == 12)
    {
        hdr.nWidth = int32_t(int16_t(U16(p + 4)));
        hdr.nHeight = int32_t(int16_t(U16(p + 6)));
        hdr.nBitCount = int(U16(p + 10));
        hdr.nPaletteEntryBytes = 3;
        hdr.nPaletteOffset = 12;
        return IMAGE_OK;
    }
    if (hdr.nHeaderSize < 40 || hdr.nHeaderSize > 1024)
    {
        return IMAGE_BAD_HEADER;
    }
    if (n < hdr.nHeaderSize)
    {
        return IMAGE_TRUNCATED;
    }
    hdr.nWidth = int32_t(U32(p + 4));
    hdr.nHeight = int32_t(U32(p + 8));
    hdr.nBitCount = int(U16(p + 14));
    hdr.nCompression = U32(p + 16);
    hdr.nImageSize = U32(p + 20);
    hdr.nColorsUsed = U32(p + 32);
    hdr.nPaletteOffset = hdr.nHeaderSize;
    if (hdr.nCompression == BI_BITFIELDS)
    {
        // Masks follow a 40-byte header; later headers hold them at the same place. A header given
        // apart from its colour table may leave them to the table's first 12 bytes.
        if (hdr.nHeaderSize == 40)
        {
            hdr.nPaletteOffset += 12;
        }
        if (n >= 52)
        {
            hdr.nRedMask = U32(p + 40);
            hdr.bHasRedMask = true;
        }
        else if (hdr.nHeaderSize > 40)
        {
            return IMAGE_TRUNCATED;
        }
    }
    return IMAGE_OK;
}
} // namespace

EImageResult DecodeDib(const uint8_t* pHeader, size_t nHeader, const uint8_t* pColors, size_t nColors,
                       const uint8_t* pBits, size_t nBitsSize, const SDibArea* pArea, CPixels& out)
{
    out.CPixels::Clear();
    SDibHeader hdr;
    if (!pHeader)
    {
        return IMAGE_TRUNCATED;
    }
    if (EImageResult r = ReadDibHeader(pHeader, nHeader, hdr); r != IMAGE_OK)
    {
        return r;
    }
    if (hdr.nCompression == BI_BITFIELDS && !hdr.bHasRedMask)
    {
        // A 40-byte header given alone: its three masks lead the colour table.
        if (!pColors || nColors < 12)
        {
            return IMAGE_TRUNCATED;
        }
        hdr.nRedMask = U32(pColors);
        pColors += 12;
        nColors -= 12;
    }
    const int64_t w = hdr.nWidth;
    const int64_t h = hdr.nHeight < 0 ? -int64_t(hdr.nHeight) : int64_t(hdr.nHeight);
    const bool bTopDown = hdr.nHeight < 0;
    const int nBits = hdr.nBitCount;
    const bool bRle = hdr.nCompression == BI_RLE8 || hdr.nCompression == BI_RLE4;
    if ((nBits != 1 && nBits != 4 && nBits != 8 && nBits != 16 && nBits != 24 && nBits != 32) ||
        (hdr.nCompression > BI_BITFIELDS) || (hdr.nCompression == BI_RLE8 && nBits != 8) ||
        (hdr.nCompression == BI_RLE4 && nBits != 4) || (bRle && bTopDown))
    {
        return IMAGE_BAD_HEADER;
    }
    if (!IsPlausibleImageSize(w, h, nHeader + nColors + nBitsSize))
    {
        return w <= 0 || h <= 0 ? IMAGE_BAD_HEADER : IMAGE_TOO_LARGE;
    }
    // The palette: the used-colour count, or every colour the depth can index.
    std::vector<uint32_t> aPalette;
    if (nBits <= 8)
    {
        size_t nEntries = hdr.nColorsUsed != 0 ? hdr.nColorsUsed : size_t(1) << nBits;
        nEntries = std::min<size_t>(nEntries, 256);
        if (!pColors || nEntries * size_t(hdr.nPaletteEntryBytes) > nColors)
        {
            return IMAGE_TRUNCATED;
        }
        aPalette.resize(256, 0xFF000000u);
        for (size_t i = 0; i < nEntries; ++i)
        {
            const uint8_t* e = pColors + i * size_t(hdr.nPaletteEntryBytes);
            aPalette[i] = 0xFF000000u | uint32_t(e[2]) << 16 | uint32_t(e[1]) << 8 | e[0];
        }
    }
    if (!pBits || nBitsSize == 0)
    {
        return IMAGE_TRUNCATED;
    }
    const size_t nStride = ((size_t(nBits) * size_t(w) + 31) / 32) * 4;
    std::vector<uint8_t> aRleIndices;
    if (bRle)
    {
        aRleIndices.assign(size_t(w) * size_t(h), 0);
        if (!DecodeRle(pBits, nBitsSize, hdr.nCompression == BI_RLE4, int(w), int(h), aRleIndices))
        {
            return IMAGE_TRUNCATED;
        }
    }
    else if (nStride * size_t(h) > nBitsSize)
    {
        return IMAGE_TRUNCATED;
    }
    // The part of the image asked for.
    int64_t x0 = 0, y0 = 0, x1 = w, y1 = h;
    if (pArea)
    {
        x0 = std::max<int64_t>(x0, pArea->x);
        y0 = std::max<int64_t>(y0, pArea->y);
        x1 = std::min<int64_t>(x1, int64_t(pArea->x) + std::max(pArea->w, 0));
        y1 = std::min<int64_t>(y1, int64_t(pArea->y) + std::max(pArea->h, 0));
        if (x1 <= x0 || y1 <= y0)
        {
            return IMAGE_BAD_HEADER;
        }
    }
    if (!out.SetSize(int(x1 - x0), int(y1 - y0)))
    {
        return IMAGE_TOO_LARGE;
    }
    const bool b565 = nBits == 16 && hdr.nCompression == BI_BITFIELDS && (hdr.nRedMask & 0x8000u) != 0;
    uint32_t* pOut = out.GetWritableData();
    for (int64_t y = y0; y < y1; ++y)
    {
        const int64_t nSourceRow = bTopDown ? y : h - 1 - y;
        uint32_t* pRow = pOut + size_t(y - y0) * size_t(x1 - x0);
        if (bRle)
        {
            const uint8_t* pIdx = aRleIndices.data() + size_t(nSourceRow) * size_t(w);
            for (int64_t x = x0; x < x1; ++x)
            {
                pRow[x - x0] = aPalette[pIdx[x]];
            }
            continue;
        }
        const uint8_t* s = pBits + size_t(nSourceRow) * nStride;
        for (int64_t x = x0; x < x1; ++x)
        {
            switch (nBits)
            {
            case 1:
                pRow[x - x0] = aPalette[(s[x >> 3] >> (7 - (x & 7))) & 1];
                break;
            case 4:
                pRow[x - x0] = aPalette[(x & 1) ? s[x >> 1] & 15 : s[x >> 1] >> 4];
                break;
            case 8:
                pRow[x - x0] = aPalette[s[x]];
                break;
            case 16:
            {
                uint32_t v = U16(s + 2 * x);
                if (b565)
                {
                    v = (v >> 1 & 0x7FE0u) | (v & 31); // 5-6-5 to 5-5-5: green loses its lowest bit
                }
                pRow[x - x0] =
                    0xFF000000u | Expand5(v >> 10 & 31) << 16 | Expand5(v >> 5 & 31) << 8 | Expand5(v & 31);
                break;
            }
            case 24:
                pRow[x - x0] =
                    0xFF000000u | uint32_t(s[3 * x + 2]) << 16 | uint32_t(s[3 * x + 1]) << 8 | s[3 * x];
                break;
            default:
                pRow[x - x0] =
                    0xFF000000u | uint32_t(s[4 * x + 2]) << 16 | uint32_t(s[4 * x + 1]) << 8 | s[4 * x];
                break;
            }
        }
    }
    out.m_strFormatName = QStringLiteral("BMP");
    out.m_nBitsPerPixel = nBits;
    out.m_nFileSize = int32_t(std::min<uint64_t>(uint64_t(hdr.nHeaderSize) + hdr.nImageSize, INT32_MAX));
    return IMAGE_OK;
}

bool LocatePackedDib(const uint8_t* pData, size_t nSize, size_t* pColorsAt, size_t* pBitsAt)
{
    SDibHeader hdr;
    if (ReadDibHeader(pData, nSize, hdr) != IMAGE_OK)
    {
        return false;
    }
    // The colour table (the three masks of a bit-field DIB count as its start) and then the bits.
    size_t nEntries = hdr.nColorsUsed;
    if (nEntries == 0 && hdr.nBitCount <= 8)
    {
        nEntries = size_t(1) << hdr.nBitCount;
    }
    *pColorsAt = hdr.nCompression == BI_BITFIELDS && hdr.nHeaderSize == 40 ? 40 : hdr.nPaletteOffset;
    *pBitsAt = hdr.nPaletteOffset + std::min<size_t>(nEntries, 256) * size_t(hdr.nPaletteEntryBytes);
    return *pBitsAt <= nSize;
}

EImageResult DecodeBmp(const uint8_t* pData, size_t nSize, CPixels& out)
{
    out.CPixels::Clear();
    if (nSize < 2 || pData[0] != 'B' || pData[1] != 'M')
    {
        return IMAGE_NOT_THIS_FORMAT;
    }
    if (nSize < 14 + 12)
    {
        return IMAGE_TRUNCATED;
    }
    const uint8_t* pDib = pData + 14;
    const size_t nDib = nSize - 14;
    SDibHeader hdr;
    if (EImageResult r = ReadDibHeader(pDib, nDib, hdr); r != IMAGE_OK)
    {
        return r;
    }
    const size_t nOffBits = U32(pData + 10);
    if (nOffBits < 14 || nOffBits >= nSize)
    {
        return IMAGE_TRUNCATED;
    }
    // The file's header with its masks, and everything after it as the colour table.
    const size_t nColorsAt = std::min(hdr.nPaletteOffset, nDib);
    return DecodeDib(pDib, nColorsAt, pDib + nColorsAt, nDib - nColorsAt, pData + nOffBits, nSize - nOffBits,
                     nullptr, out);
}
