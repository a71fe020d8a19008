#include "images/Pixels.h"

#include <algorithm>
#include <cstring>

#include <zlib.h>

#include "foundation/Archive.h"
#include "foundation/Exceptions.h"
#include "images/ImageProcessing.h"

size_t SwfRowBytes(int nWidth, int nUnitBytes, bool bPadded)
{
    const size_t n = size_t(nWidth) * size_t(nUnitBytes);
    return bPadded ? (n + 3) & ~size_t(3) : n;
}

bool CPixels::SetSize(int nWidth, int nHeight)
{
    if (nWidth < 0 || nHeight < 0 || nWidth > kMaxSide || nHeight > kMaxSide ||
        int64_t(nWidth) * nHeight > kMaxPixels)
    {
        CPixels::Clear();
        return false;
    }
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    if (nWidth == 0 || nHeight == 0)
    {
        m_pBuffer.reset();
    }
    else
    {
        m_pBuffer = std::make_shared<std::vector<uint32_t>>(GetCount());
    }
    OnPixelsChanged(false);
    return true;
}

uint32_t* CPixels::GetWritableData()
{
    if (!m_pBuffer)
    {
        return nullptr;
    }
    if (m_pBuffer.use_count() > 1)
    {
        m_pBuffer = std::make_shared<std::vector<uint32_t>>(*m_pBuffer);
    }
    return m_pBuffer->data();
}

bool CPixels::HasSamePixels(const CPixels& other) const
{
    if (m_nWidth != other.m_nWidth || m_nHeight != other.m_nHeight)
    {
        return false;
    }
    if (m_pBuffer == other.m_pBuffer)
    {
        return true;
    }
    return !m_pBuffer || !other.m_pBuffer ? IsEmpty() : *m_pBuffer == *other.m_pBuffer;
}

void CPixels::Clear()
{
    m_nWidth = m_nHeight = 0;
    m_nFileSize = 0;
    m_nBitsPerPixel = 0;
    m_strFormatName.clear();
    m_bEndsEarly = false;
    m_pBuffer.reset();
    OnPixelsChanged(false);
}

void CPixels::SetPixels(const Buffer& pBuffer, int nWidth, int nHeight)
{
    if (!pBuffer || pBuffer->size() != size_t(nWidth) * size_t(nHeight) || nWidth <= 0 || nHeight <= 0)
    {
        SetSize(0, 0);
        return;
    }
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    m_pBuffer = pBuffer;
    OnPixelsChanged(false);
}

bool CPixels::SetPixelData(const uint32_t* pValues, int nWidth, int nHeight)
{
    if (!SetSize(nWidth, nHeight))
    {
        return false;
    }
    if (m_pBuffer)
    {
        std::copy_n(pValues, GetCount(), m_pBuffer->data());
    }
    OnPixelsChanged(false);
    return true;
}

QImage CPixels::ToImage() const
{
    if (IsEmpty())
    {
        return QImage();
    }
    QImage image(m_nWidth, m_nHeight, QImage::Format_ARGB32);
    for (int y = 0; y < m_nHeight; ++y)
    {
        std::memcpy(image.scanLine(y), GetData() + size_t(y) * size_t(m_nWidth), size_t(m_nWidth) * 4);
    }
    return image;
}

bool CPixels::SetFromImage(const QImage& source)
{
    if (source.isNull())
    {
        CPixels::Clear();
        return true;
    }
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    if (!SetSize(image.width(), image.height()))
    {
        return false;
    }
    for (int y = 0; y < m_nHeight; ++y)
    {
        std::memcpy(m_pBuffer->data() + size_t(y) * size_t(m_nWidth), image.constScanLine(y),
                    size_t(m_nWidth) * 4);
    }
    m_nBitsPerPixel = 32;
    m_strFormatName = QStringLiteral("PNG");
    OnPixelsChanged(true);
    return true;
}

// ---- SWF bitmap data ----

bool CPixels::LoadColorMapped(const uint8_t* pIndices, int nWidth, int nHeight, const uint8_t* pPalette,
                              int nCount, bool bAlpha, bool bPaddedRows)
{
    CPixels::Clear();
    if (nWidth <= 0 || nHeight <= 0 || nCount < 0 || !SetSize(nWidth, nHeight))
    {
        CPixels::Clear();
        return false;
    }
    std::vector<uint32_t> aPalette(static_cast<size_t>(nCount));
    for (int i = 0; i < nCount; ++i)
    {
        const uint8_t* e = pPalette + size_t(i) * 4;
        aPalette[size_t(i)] = uint32_t(e[3]) << 24 | uint32_t(e[0]) << 16 | uint32_t(e[1]) << 8 | e[2];
    }
    const size_t nRow = SwfRowBytes(nWidth, 1, bPaddedRows);
    uint32_t* p = m_pBuffer->data();
    for (int y = 0; y < nHeight; ++y)
    {
        const uint8_t* pRow = pIndices + size_t(y) * nRow;
        for (int x = 0; x < nWidth; ++x)
        {
            *p++ = pRow[x] < nCount ? aPalette[pRow[x]] : 0u;
        }
    }
    if (bAlpha && HasPartialAlpha(m_pBuffer->data(), GetCount()))
    {
        Unpremultiply(m_pBuffer->data(), GetCount(), nullptr);
    }
    m_strFormatName = QStringLiteral("GIF");
    m_nBitsPerPixel = 8;
    m_nFileSize = int32_t(size_t(nHeight) * nRow + size_t(nCount) * 4);
    OnPixelsChanged(true);
    return true;
}

bool CPixels::LoadColorMappedRgb(const uint8_t* pIndices, int nWidth, int nHeight, const uint8_t* pPalette,
                                 int nCount, bool bAlpha, bool bPaddedRows)
{
    std::vector<uint8_t> aWide(size_t(std::max(nCount, 0)) * 4);
    for (int i = 0; i < nCount; ++i)
    {
        std::copy_n(pPalette + size_t(i) * 3, 3, aWide.begin() + ptrdiff_t(i) * 4);
        aWide[size_t(i) * 4 + 3] = 255;
    }
    if (!LoadColorMapped(pIndices, nWidth, nHeight, aWide.data(), nCount, bAlpha, bPaddedRows))
    {
        return false;
    }
    m_nFileSize = int32_t(size_t(nHeight) * SwfRowBytes(nWidth, 1, bPaddedRows) + size_t(nCount) * 3);
    return true;
}

namespace
{
inline uint32_t Expand5(uint32_t v)
{
    return v == 0 ? 0 : v * 8 + 7;
}
} // namespace

bool CPixels::Load16Bit(const uint8_t* pData, int nWidth, int nHeight, bool bPaddedRows)
{
    CPixels::Clear();
    if (nWidth <= 0 || nHeight <= 0 || !SetSize(nWidth, nHeight))
    {
        CPixels::Clear();
        return false;
    }
    const size_t nRow = SwfRowBytes(nWidth, 2, bPaddedRows);
    uint32_t* p = m_pBuffer->data();
    for (int y = 0; y < nHeight; ++y)
    {
        const uint8_t* pRow = pData + size_t(y) * nRow;
        for (int x = 0; x < nWidth; ++x)
        {
            const uint32_t v = uint32_t(pRow[2 * x]) << 8 | pRow[2 * x + 1];
            *p++ = 0xFF000000u | Expand5(v >> 10 & 31) << 16 | Expand5(v >> 5 & 31) << 8 | Expand5(v & 31);
        }
    }
    m_strFormatName = QStringLiteral("PNG");
    m_nBitsPerPixel = 16;
    m_nFileSize = int32_t(size_t(nHeight) * nRow);
    OnPixelsChanged(true);
    return true;
}

bool CPixels::Load24Bit(const uint8_t* pData, int nWidth, int nHeight)
{
    CPixels::Clear();
    if (nWidth <= 0 || nHeight <= 0 || !SetSize(nWidth, nHeight))
    {
        CPixels::Clear();
        return false;
    }
    uint32_t* p = m_pBuffer->data();
    for (size_t i = 0, n = GetCount(); i < n; ++i, pData += 3)
    {
        p[i] = 0xFF000000u | uint32_t(pData[0]) << 16 | uint32_t(pData[1]) << 8 | pData[2];
    }
    m_strFormatName = QStringLiteral("PNG");
    m_nBitsPerPixel = 24;
    m_nFileSize = int32_t(GetCount() * 3);
    OnPixelsChanged(true);
    return true;
}

bool CPixels::Load32BitOpaque(const uint32_t* pData, int nWidth, int nHeight)
{
    if (!Load32Bit(pData, nWidth, nHeight, false))
    {
        return false;
    }
    for (uint32_t& c : *m_pBuffer)
    {
        c |= 0xFF000000u;
    }
    return true;
}

bool CPixels::Load32Bit(const uint32_t* pData, int nWidth, int nHeight, bool bAlpha)
{
    CPixels::Clear();
    if (nWidth <= 0 || nHeight <= 0 || !SetSize(nWidth, nHeight))
    {
        CPixels::Clear();
        return false;
    }
    std::copy_n(pData, GetCount(), m_pBuffer->data());
    if (bAlpha && HasPartialAlpha(m_pBuffer->data(), GetCount()))
    {
        Unpremultiply(m_pBuffer->data(), GetCount(), nullptr);
    }
    m_strFormatName = QStringLiteral("PNG");
    m_nBitsPerPixel = 32;
    m_nFileSize = int32_t(GetCount() * 4);
    OnPixelsChanged(true);
    return true;
}

// ---- Record ----

namespace
{
[[noreturn]] void ThrowUncompressFailed()
{
    throw CArchiveException(CArchiveException::badIndex, QStringLiteral("Could not uncompress data"));
}

// Inflates exactly nBytes into pTarget; anything else is a damaged record.
bool InflateExact(const std::vector<uint8_t>& aPacked, uint8_t* pTarget, size_t nBytes)
{
    uLongf nOut = uLongf(nBytes);
    return uncompress(pTarget, &nOut, aPacked.data(), uLong(aPacked.size())) == Z_OK && nOut == nBytes;
}
} // namespace

void CPixels::Store(CArchive& ar, bool bByReference) const
{
    ar << uint8_t(kRecordVersion) << int32_t(m_nWidth) << int32_t(m_nHeight) << m_nFileSize << m_nBitsPerPixel
       << m_strFormatName;
    const size_t nBytes = GetCount() * 4;
    std::vector<uint8_t> aPacked;
    if (!bByReference && nBytes >= kCompressThreshold)
    {
        uLongf nPacked = uLongf(nBytes + nBytes / 100 + 16);
        aPacked.resize(nPacked);
        if (compress2(aPacked.data(), &nPacked, reinterpret_cast<const Bytef*>(GetData()), uLong(nBytes),
                      9) == Z_OK)
        {
            aPacked.resize(nPacked);
        }
        else
        {
            aPacked.clear();
        }
    }
    if (!aPacked.empty())
    {
        ar << uint8_t(1) << int32_t(nBytes);
        WriteByteArray(ar, aPacked);
        return;
    }
    ar << uint8_t(0);
    ar.WriteCount(GetCount());
    if (nBytes != 0)
    {
        ar.Write(GetData(), nBytes);
    }
}

void CPixels::Load(CArchive& ar)
{
    uint8_t nVersion = 0;
    int32_t nWidth = 0, nHeight = 0;
    ar >> nVersion >> nWidth >> nHeight;
    CPixels::Clear();
    if (nVersion > kRecordVersion)
    {
        throw CArchiveException(CArchiveException::badSchema,
                                QStringLiteral("pixel record %1").arg(nVersion));
    }
    if (nVersion >= 2)
    {
        ar >> m_nFileSize >> m_nBitsPerPixel >> m_strFormatName;
    }
    uint8_t bCompressed = 1;
    ar >> bCompressed;
    const int32_t nFileSize = m_nFileSize, nBits = m_nBitsPerPixel;
    const QString strFormat = m_strFormatName;
    if (bCompressed)
    {
        int32_t nBytes = -1;
        if (nVersion >= 3)
        {
            ar >> nBytes;
        }
        std::vector<uint8_t> aPacked;
        ReadByteArray(ar, aPacked);
        const int64_t nExpected = int64_t(std::max(nWidth, 0)) * std::max(nHeight, 0) * 4;
        if ((nBytes >= 0 && nBytes != nExpected) || !SetSize(nWidth, nHeight))
        {
            ThrowUncompressFailed();
        }
        if (nExpected != 0 &&
            !InflateExact(aPacked, reinterpret_cast<uint8_t*>(m_pBuffer->data()), size_t(nExpected)))
        {
            CPixels::Clear();
            if (nVersion >= 3)
            {
                ThrowUncompressFailed();
            }
            return;
        }
    }
    else
    {
        const uint64_t nCount = ar.ReadCount(4);
        if (nCount != uint64_t(std::max(nWidth, 0)) * uint64_t(std::max(nHeight, 0)) ||
            !SetSize(nWidth, nHeight))
        {
            throw CArchiveException(CArchiveException::badIndex,
                                    QStringLiteral("pixel count %1").arg(nCount));
        }
        if (nCount != 0)
        {
            ar.ReadExact(m_pBuffer->data(), nCount * 4);
        }
    }
    m_nFileSize = nFileSize;
    m_nBitsPerPixel = nBits;
    m_strFormatName = strFormat;
    OnPixelsChanged(false);
}
