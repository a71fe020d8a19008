#include <algorithm>
#include <cstdint>

#include <QString>

#include "foundation/StringTable.h"
#include "images/BitsExport.h"
#include "images/ImageCodecs.h"
#include "images/Pixels.h"
#include "images/StringIds.h"

// ---- Device-independent bitmaps ----

bool CPixels::LoadFromDib(const uint8_t* pHeader, size_t nHeader, const uint8_t* pColors, size_t nColors,
                          const uint8_t* pBits, size_t nBits, const SDibArea* pArea)
{
    const bool bOk = DecodeDib(pHeader, nHeader, pColors, nColors, pBits, nBits, pArea, *this) == IMAGE_OK;
    if (!bOk)
    {
        CPixels::Clear();
    }
    OnPixelsChanged(true);
    return bOk;
}

bool CPixels::LoadFromDibNoArea(const uint8_t* pHeader, size_t nHeader, const uint8_t* pColors,
                                size_t nColors, const uint8_t* pBits, size_t nBits)
{
    return LoadFromDib(pHeader, nHeader, pColors, nColors, pBits, nBits, nullptr);
}

bool CPixels::LoadFromDibParts(const uint8_t* pInfo, size_t nInfo, const uint8_t* pBits, size_t nBits,
                               const SDibArea* pArea)
{
    size_t nColorsAt = 0, nBitsAt = 0;
    if (!pInfo || !LocatePackedDib(pInfo, nInfo, &nColorsAt, &nBitsAt))
    {
        CPixels::Clear();
        OnPixelsChanged(true);
        return false;
    }
    return LoadFromDib(pInfo, nColorsAt, pInfo + nColorsAt, nInfo - nColorsAt, pBits, nBits, pArea);
}

bool CPixels::LoadFromDibHeaderAndBits(const uint8_t* pInfo, size_t nInfo, const uint8_t* pBits, size_t nBits)
{
    return LoadFromDibParts(pInfo, nInfo, pBits, nBits, nullptr);
}

bool CPixels::LoadFromDibHeader(const uint8_t* pData, size_t nSize, const SDibArea* pArea)
{
    size_t nColorsAt = 0, nBitsAt = 0;
    if (!pData || !LocatePackedDib(pData, nSize, &nColorsAt, &nBitsAt))
    {
        CPixels::Clear();
        OnPixelsChanged(true);
        return false;
    }
    return LoadFromDib(pData, nColorsAt, pData + nColorsAt, nBitsAt - nColorsAt, pData + nBitsAt,
                       nSize - nBitsAt, pArea);
}

bool CPixels::LoadFromDibHeaderNoArea(const uint8_t* pData, size_t nSize)
{
    return LoadFromDibHeader(pData, nSize, nullptr);
}

bool CPixels::LoadFromPackedDib(const uint8_t* pData, size_t nSize)
{
    return LoadFromDibHeaderNoArea(pData, nSize);
}

// ---- Hatch patterns ----

bool CPixels::CreatePattern(int nKind, uint32_t nForeground, uint32_t nBackground)
{
    constexpr int kSide = 8;
    constexpr int kLine = 3;
    auto isLine = [nKind](int x, int y)
    {
        const bool bRow = y == kLine, bColumn = x == kLine;
        const bool bMain = x == y, bOther = x + y == kSide - 1;
        switch (nKind)
        {
        case 0:
            return bRow;
        case 1:
            return bColumn;
        case 2:
            return bMain;
        case 3:
            return bOther;
        case 4:
            return bRow || bColumn;
        default:
            return bMain || bOther;
        }
    };
    CPixels::Clear();
    if (nKind < 0 || nKind > 5 || !SetSize(kSide, kSide))
    {
        OnPixelsChanged(true);
        return false;
    }
    uint32_t* p = GetWritableData();
    for (int y = 0; y < kSide; ++y)
    {
        for (int x = 0; x < kSide; ++x)
        {
            p[y * kSide + x] = isLine(x, y) ? nForeground : nBackground;
        }
    }
    m_strFormatName = QStringLiteral("BMP");
    m_nBitsPerPixel = 1;
    m_nFileSize = 16; // what the 1-bit 8 x 8 bitmap occupies: 8 rows of 2 bytes
    OnPixelsChanged(true);
    return true;
}

// ---- What the image came from ----

QString CPixels::DescribeSource() const
{
    return FormatResString(IDS_IMAGE_FORMAT_DESCRIPTION,
                           {QString::number(m_nWidth), QString::number(m_nHeight), m_strFormatName,
                            QString::number(m_nBitsPerPixel)});
}

QString CPixels::DescribeSourceSize(bool bAbbreviated) const
{
    const size_t nBytes = size_t(std::max(m_nFileSize, 0));
    if (bAbbreviated)
    {
        return DescribeExportSize(nBytes);
    }
    // The file's size as a share of the image held as 32-bit pixels.
    const double dFull = double(m_nWidth) * double(m_nHeight) * 4;
    const double dPercent = dFull > 0 ? double(nBytes) * 100 / dFull : 0.0;
    return FormatResString(IDS_IMAGE_SIZE, {FormatResString(IDS_IMAGE_SIZE_BYTES,
                                                            {QString::number(nBytes),
                                                             QString::asprintf("%4.1f", dPercent) + u'%'})});
}

QString CPixels::DescribeSourceFull() const
{
    return DescribeSource() + u' ' + DescribeSourceSize();
}
