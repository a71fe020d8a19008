#pragma once

#include <cstdint>
#include <memory>
#include <vector>

struct SBitmap;

// JPEG decoding for bitmap characters, with libjpeg. A decoder made for a level's JPEGTables tag keeps
// the tables for the DefineBits images that follow; a fresh one decodes a self-contained image. A
// damaged stream stops decoding and leaves the bitmap empty.
class CJpegDecoder
{
public:
    CJpegDecoder();
    ~CJpegDecoder();
    CJpegDecoder(const CJpegDecoder&) = delete;
    CJpegDecoder& operator=(const CJpegDecoder&) = delete;

    // Reads tables-only data (JPEGTables); false when it is not JPEG data.
    bool SetupTables(const uint8_t* pData, int32_t nLength);
    // Decodes an image into a 32-bit opaque bitmap; false (bitmap empty) on damaged data.
    bool Decode(const uint8_t* pData, int32_t nLength, SBitmap* pOut);

    // SWF JPEG data may begin with an extra end-of-image marker and join tables and image with
    // "FF D9 FF D8": both are taken out so that the library sees one stream.
    static std::vector<uint8_t> CleanStream(const uint8_t* pData, int32_t nLength);

private:
    struct Impl;
    std::unique_ptr<Impl> m_p;
};
