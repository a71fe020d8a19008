#pragma once

#include <cstdint>
#include <vector>

#include "foundation/Object.h"

// A 32-bit device-independent bitmap with the rectangle it covers, as movie archives may hold it.
// The header is the 40-byte BITMAPINFOHEADER a DIB section would be made from: a positive height, so
// rows run bottom-up as GDI reads them.
class CDib : public CObject
{
    DECLARE_SERIAL(CDib)

public:
    static constexpr int kSchema = 1;

    struct SRect
    {
        int32_t nLeft = 0, nTop = 0, nRight = 0, nBottom = 0;
        int64_t GetWidth() const { return int64_t(nRight) - nLeft; }
        int64_t GetHeight() const { return int64_t(nBottom) - nTop; }
    };
    // BITMAPINFOHEADER, little-endian fields in file order.
    struct SInfoHeader
    {
        uint32_t nSize = 0;
        int32_t nWidth = 0;
        int32_t nHeight = 0;
        uint16_t nPlanes = 0;
        uint16_t nBitCount = 0;
        uint32_t nCompression = 0;
        uint32_t nSizeImage = 0;
        int32_t nXPelsPerMeter = 0;
        int32_t nYPelsPerMeter = 0;
        uint32_t nClrUsed = 0;
        uint32_t nClrImportant = 0;
    };

    CDib() = default;
    explicit CDib(const SRect& rc);
    ~CDib() override = default;

    // Takes the rectangle, fills the header from it and allocates its bits (zeroed), replacing any
    // bits held before. An empty or inverted rectangle leaves no bits.
    void Create(const SRect& rc);
    void Create() { Create(m_rc); }
    bool IsValid() const;
    void Serialize(CArchive& ar) override;

    const SRect& GetRect() const { return m_rc; }
    const SInfoHeader& GetHeader() const { return m_header; }
    // width x height pixels of 4 bytes, rows bottom-up; empty without bits.
    std::vector<uint8_t>& GetBits() { return m_aBits; }
    const std::vector<uint8_t>& GetBits() const { return m_aBits; }

private:
    std::vector<uint8_t> m_aBits;
    SInfoHeader m_header;
    SRect m_rc;
};
