#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QImage>
#include <QString>

class CArchive;
struct SDibArea;

// Every image in memory: 32-bit values 0xAARRGGBB (bytes blue, green, red, alpha in memory), rows top
// to bottom without gaps, colours not premultiplied. The buffer is shared between copies and made
// unique before a write, so that copying an image costs nothing until one of the copies changes.
class CPixels
{
public:
    using Buffer = std::shared_ptr<std::vector<uint32_t>>;

    // Each side of a decoded image is at most this many pixels, and an image at most kMaxPixels: what
    // SWF can carry (16-bit sizes) and what fits in memory comfortably.
    static constexpr int kMaxSide = 16384;
    static constexpr int64_t kMaxPixels = int64_t(64) << 20;

    CPixels() = default;
    CPixels(int nWidth, int nHeight) { SetSize(nWidth, nHeight); }
    virtual ~CPixels() = default;
    CPixels(const CPixels&) = default;
    CPixels& operator=(const CPixels&) = default;

    // ---- Size and values ----
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    size_t GetCount() const { return size_t(m_nWidth) * size_t(m_nHeight); }
    bool IsEmpty() const { return m_nWidth == 0 || m_nHeight == 0; }
    // Resizes to width x height zero values; either side 0 releases the buffer. False (and the image
    // cleared) for a size beyond the limits above.
    bool SetSize(int nWidth, int nHeight);
    const uint32_t* GetData() const { return m_pBuffer ? m_pBuffer->data() : nullptr; }
    // The values for writing; a buffer shared with another image is copied first.
    uint32_t* GetWritableData();
    const Buffer& GetBuffer() const { return m_pBuffer; }
    uint32_t GetPixel(int x, int y) const { return (*m_pBuffer)[size_t(y) * size_t(m_nWidth) + size_t(x)]; }
    bool HasSamePixels(const CPixels& other) const;

    int32_t m_nFileSize = 0;     // bytes of the data the image was loaded from
    int32_t m_nBitsPerPixel = 0; // depth of the source: 1, 4, 8, 16, 24, 32
    QString m_strFormatName;     // "BMP", "GIF", "PNG", "JPEG" or "JPEG+"
    bool m_bEndsEarly = false;   // the data ran out before the picture did: only its first part shows

    virtual void Clear();
    // Shares another image's values (the buffer, not a copy).
    virtual void SetPixels(const Buffer& pBuffer, int nWidth, int nHeight);
    virtual bool SetPixelData(const uint32_t* pValues, int nWidth, int nHeight);
    QImage ToImage() const; // Format_ARGB32, a copy
    bool SetFromImage(const QImage& image);

    // ---- SWF bitmap data (all answer false and leave the image cleared on bad input) ----
    // Palette entries red, green, blue, alpha (premultiplied when bAlpha); indices past the count give
    // transparent black.
    virtual bool LoadColorMapped(const uint8_t* pIndices, int nWidth, int nHeight, const uint8_t* pPalette,
                                 int nCount, bool bAlpha, bool bPaddedRows);
    bool LoadColorMappedRgb(const uint8_t* pIndices, int nWidth, int nHeight, const uint8_t* pPalette,
                            int nCount, bool bAlpha, bool bPaddedRows);
    // Big-endian 15-bit values, red in bits 10..14.
    virtual bool Load16Bit(const uint8_t* pData, int nWidth, int nHeight, bool bPaddedRows);
    virtual bool Load24Bit(const uint8_t* pData, int nWidth, int nHeight);
    bool Load32BitOpaque(const uint32_t* pData, int nWidth, int nHeight);
    // Native values; with bAlpha and some partial alpha they are un-premultiplied.
    virtual bool Load32Bit(const uint32_t* pData, int nWidth, int nHeight, bool bAlpha);

    // ---- Device-independent bitmaps (our own reader; each part with its length) ----
    // Header, colour table and bits apart (DecodeDib); with pArea only that rectangle of the image.
    bool LoadFromDib(const uint8_t* pHeader, size_t nHeader, const uint8_t* pColors, size_t nColors,
                     const uint8_t* pBits, size_t nBits, const SDibArea* pArea);
    bool LoadFromDibNoArea(const uint8_t* pHeader, size_t nHeader, const uint8_t* pColors, size_t nColors,
                           const uint8_t* pBits, size_t nBits);
    // The header followed by its colour table in one block, the bits apart.
    bool LoadFromDibParts(const uint8_t* pInfo, size_t nInfo, const uint8_t* pBits, size_t nBits,
                          const SDibArea* pArea);
    bool LoadFromDibHeaderAndBits(const uint8_t* pInfo, size_t nInfo, const uint8_t* pBits, size_t nBits);
    // Header, colour table and bits in one block: the bits start after the three masks of a bit-field
    // DIB, else after the colour table (its used-colour count, or 2 to the bit count up to 8 bits).
    bool LoadFromDibHeader(const uint8_t* pData, size_t nSize, const SDibArea* pArea);
    bool LoadFromDibHeaderNoArea(const uint8_t* pData, size_t nSize);
    bool LoadFromPackedDib(const uint8_t* pData, size_t nSize);
    // An 8 x 8 two-colour hatch ("BMP", 1 bit, 16 bytes) filled with the background: kind 0 row 3, 1
    // column 3, 2 the main diagonal, 3 the other diagonal, 4 row and column 3, 5 both diagonals, drawn
    // in the foreground; false for other kinds.
    bool CreatePattern(int nKind, uint32_t nForeground, uint32_t nBackground);

    // ---- What the image came from ----
    // "640x480 PNG 24 bpp": size, format name and depth of the source.
    QString DescribeSource() const;
    // "Size: 12 KB" for the file size; not abbreviated "Size: 12345 bytes 40.2%", the share of the
    // image's 32-bit size.
    QString DescribeSourceSize(bool bAbbreviated = true) const;
    QString DescribeSourceFull() const; // both, joined by a space

    // ---- Record ----
    static constexpr int kRecordVersion = 3;
    // Pixel data of at least this many bytes is stored compressed (unless stored by reference).
    static constexpr size_t kCompressThreshold = 4000;
    virtual void Load(CArchive& ar);
    virtual void Store(CArchive& ar, bool bByReference) const;

protected:
    // Every change of the values or the size ends here; bNotJpeg when the new values no longer come
    // from JPEG data.
    virtual void OnPixelsChanged(bool /*bNotJpeg*/) {}

    int m_nWidth = 0;
    int m_nHeight = 0;
    Buffer m_pBuffer; // width x height values; null when empty
};

// Row bytes of SWF lossless data: nUnits x nUnitBytes rounded up to a multiple of 4 when padded.
size_t SwfRowBytes(int nWidth, int nUnitBytes, bool bPadded);
