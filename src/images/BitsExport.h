#pragma once

#include <cstdint>
#include <vector>

#include <QString>

#include "images/BitsObj.h"

// The SWF form of a bitmap: the encoder that tries the JPEG, JPEG-as-imported, 8-bit, 16-bit and
// 32-bit forms and keeps the smallest (or the one asked for), and the process-wide cache that lets
// identical images with identical settings be encoded once per run.

enum : int
{
    BITS_FORMAT_JPEG = 0,             // recompressed JPEG (tag 21, or 35 with alpha)
    BITS_FORMAT_JPEG_AS_IMPORTED = 1, // the JPEG data of the file, unchanged
    BITS_FORMAT_8BIT = 3,             // colour-mapped (tag 20, or 36 with alpha)
    BITS_FORMAT_16BIT = 4,            // 15-bit colour, opaque only (tag 20)
    BITS_FORMAT_32BIT = 5,            // 32-bit (tag 20, or 36 with alpha)
    BITS_FORMAT_AS_IMPORTED = 254,
    BITS_FORMAT_AUTO = 255
};

// The encoded export data of a bitmap.
struct SBitsExportData
{
    int nFormat = BITS_FORMAT_AUTO; // the chosen form; BITS_FORMAT_AUTO while nothing is built
    int nWidth = 0;
    int nHeight = 0;
    bool bHasAlpha = false;
    ByteBuffer pEncoded;               // the JPEG streams, or the zlib data of a lossless form
    ByteBuffer pAlpha;                 // the zlib-compressed alpha plane of a JPEG with alpha
    std::vector<uint32_t> aColorTable; // the 8-bit form's palette, 0xAARRGGBB premultiplied

    bool IsBuilt() const { return nFormat != BITS_FORMAT_AUTO; }
    size_t GetEncodedSize() const { return pEncoded ? pEncoded->size() : 0; }
    size_t GetAlphaSize() const { return pAlpha ? pAlpha->size() : 0; }
    // The whole tag: header, fixed fields and data.
    size_t GetTagSize() const;
    // The SWF tag this data is written as: 20, 21, 35 or 36.
    uint16_t GetTagCode() const;
};

struct SBitsEncodeInput
{
    std::vector<uint32_t> aPixels; // the processed image, not premultiplied
    int nWidth = 0;
    int nHeight = 0;
    int nRequest = BITS_FORMAT_AUTO; // 0, 3, 4, 5 or BITS_FORMAT_AUTO
    int nQuality = 100;
    bool b8BitIfSmaller = false;
    bool b16BitIfSmaller = false;
    bool bJpegSource = false;
    const CPixels* pDisplay = nullptr; // the image as imported, for the as-imported test
    ByteBuffer pKeptJpeg;              // the file's JPEG data when SWF can carry it unchanged
    QString strSourceName;             // named in the status texts and messages; none when empty
};

// Premultiplies the pixels in place and encodes them; false when no form could be produced. Images of
// more than 65,536 pixels report their progress in the status pane; a form asked for that the image
// is too large for is said in a message before the others are tried.
bool EncodeBitmapExport(SBitsEncodeInput& in, SBitsExportData& out);

// "640x480 JPEG 24 bpp": the size, the kind of file the form is like and its depth; a JPEG-source
// image says whether its JPEG is written as imported or recompressed.
QString DescribeExportFormat(int nFormat, int nWidth, int nHeight, bool bHasAlpha, bool bJpegSource);
// "Size: 12 KB", in bytes below 10 KB and in megabytes from 10 MB.
QString DescribeExportSize(size_t nBytes);

// ---- Export cache ----

// What an export result depends on besides the image: its size, the settings and the quality.
struct SBitsExportKey
{
    const CBitsObj* pImage = nullptr;
    int32_t nChangeCount = 0;
    int nWidth = 0;
    int nHeight = 0;
    int nQuality = 0;
    std::vector<int32_t> aSettings;

    bool Matches(const SBitsExportKey& other) const;
};

bool FindExportCache(const SBitsExportKey& key, SBitsExportData& out);
void AddExportCache(const SBitsExportKey& key, const SBitsExportData& data);
void RemoveExportCacheEntries(const CBitsObj* pImage);
void ClearExportCache();
size_t GetExportCacheSize();
