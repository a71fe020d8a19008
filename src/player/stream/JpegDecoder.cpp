#include "player/stream/JpegDecoder.h"

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

#include "player/raster/Bitmap.h"

namespace
{
// libjpeg reports fatal errors by calling error_exit, which must not return: it jumps back to the
// decoder, which abandons the image.
struct SJpegError
{
    jpeg_error_mgr mgr;
    jmp_buf jump;
};

void OnJpegError(j_common_ptr cinfo)
{
    auto* e = reinterpret_cast<SJpegError*>(cinfo->err);
    std::longjmp(e->jump, 1);
}

void OnJpegMessage(j_common_ptr, int)
{
}

void OnJpegOutput(j_common_ptr)
{
}
} // namespace

struct CJpegDecoder::Impl
{
    std::vector<uint8_t> tables;
    bool bHasTables = false;
};

CJpegDecoder::CJpegDecoder()
    : m_p(std::make_unique<Impl>())
{
}

CJpegDecoder::~CJpegDecoder() = default;

std::vector<uint8_t> CJpegDecoder::CleanStream(const uint8_t* pData, int32_t nLength)
{
    std::vector<uint8_t> out;
    const size_t nSize = size_t(nLength > 0 ? nLength : 0);
    out.reserve(nSize);
    // The stream is copied in runs between the FF bytes that start an EOI and SOI pair; such a pair is
    // left out (what follows continues the one stream).
    size_t nRun = 0;
    for (size_t i = 0; i < nSize;)
    {
        const void* pFF = std::memchr(pData + i, 0xFF, nSize - i);
        if (!pFF)
        {
            break;
        }
        i = size_t(static_cast<const uint8_t*>(pFF) - pData);
        if (i + 3 < nSize && pData[i + 1] == 0xD9 && pData[i + 2] == 0xFF && pData[i + 3] == 0xD8)
        {
            out.insert(out.end(), pData + nRun, pData + i);
            i += 4;
            nRun = i;
        }
        else
        {
            ++i;
        }
    }
    out.insert(out.end(), pData + nRun, pData + nSize);
    return out;
}

bool CJpegDecoder::SetupTables(const uint8_t* pData, int32_t nLength)
{
    std::vector<uint8_t> clean = CleanStream(pData, nLength);
    // Tables end with an EOI; the image that uses them starts with an SOI. Joining the two as one
    // stream lets the library read tables and image in one pass.
    while (clean.size() >= 2 && clean[clean.size() - 2] == 0xFF && clean.back() == 0xD9)
    {
        clean.erase(clean.end() - 2, clean.end());
    }
    if (clean.size() < 2 || clean[0] != 0xFF || clean[1] != 0xD8)
    {
        return false;
    }
    m_p->tables = std::move(clean);
    m_p->bHasTables = true;
    return true;
}

// The player's 32-bit pixels are 0xAARRGGBB words: in memory blue, green, red, alpha on a little-endian
// machine. libjpeg-turbo writes that layout itself (alpha 0xFF, grey images expanded), straight into the
// bitmap's rows.
constexpr J_COLOR_SPACE kPlayerPixelLayout =
    std::endian::native == std::endian::little ? JCS_EXT_BGRA : JCS_EXT_ARGB;
constexpr int kPlayerPixelBytes = 4;
// Rows handed to the library per call: it decodes a whole block row (up to 16 lines) at a time.
constexpr int kRowsPerRead = 16;

// Decoding runs in a function with no C++ objects to unwind between setjmp and the library's calls.
static bool DecodeJpeg(jpeg_decompress_struct* cinfo, SJpegError* err, const uint8_t* pData, size_t nLength,
                       SBitmap* pOut)
{
    cinfo->err = jpeg_std_error(&err->mgr);
    err->mgr.error_exit = OnJpegError;
    err->mgr.emit_message = OnJpegMessage;
    err->mgr.output_message = OnJpegOutput;
    if (setjmp(err->jump))
    {
        jpeg_destroy_decompress(cinfo);
        pOut->Free();
        return false;
    }
    jpeg_create_decompress(cinfo);
    // jpeg_mem_src supplies an end-of-image marker when the data ends early, so a truncated image
    // ends where its data does.
    jpeg_mem_src(cinfo, const_cast<unsigned char*>(pData), static_cast<unsigned long>(nLength));
    if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK)
    {
        jpeg_destroy_decompress(cinfo);
        return false;
    }
    cinfo->out_color_space = kPlayerPixelLayout;
    if (cinfo->image_width == 0 || cinfo->image_height == 0 ||
        cinfo->image_width > uint32_t(kMaxBitmapSide) || cinfo->image_height > uint32_t(kMaxBitmapSide) ||
        int64_t(cinfo->image_width) * cinfo->image_height > kMaxBitmapPixels)
    {
        jpeg_destroy_decompress(cinfo);
        return false;
    }
    jpeg_start_decompress(cinfo);
    int32_t w = int32_t(cinfo->output_width), h = int32_t(cinfo->output_height);
    if (cinfo->output_components != kPlayerPixelBytes || !pOut->Create(BMP_DEPTH_32, w, h, nullptr))
    {
        jpeg_destroy_decompress(cinfo);
        return false;
    }
    while (cinfo->output_scanline < cinfo->output_height)
    {
        const int32_t y = int32_t(cinfo->output_scanline);
        const int32_t nRows = std::min(kRowsPerRead, h - y);
        JSAMPROW rows[kRowsPerRead];
        for (int32_t i = 0; i < nRows; ++i)
        {
            rows[i] = reinterpret_cast<JSAMPROW>(pOut->Row32(y + i));
        }
        // Rows the data never reached stay transparent.
        if (jpeg_read_scanlines(cinfo, rows, JDIMENSION(nRows)) == 0)
        {
            break;
        }
    }
    jpeg_finish_decompress(cinfo);
    jpeg_destroy_decompress(cinfo);
    return true;
}

bool CJpegDecoder::Decode(const uint8_t* pData, int32_t nLength, SBitmap* pOut)
{
    std::vector<uint8_t> clean = CleanStream(pData, nLength);
    if (m_p->bHasTables)
    {
        // Tables first, then the image without its SOI.
        std::vector<uint8_t> joined = m_p->tables;
        size_t nSkip = clean.size() >= 2 && clean[0] == 0xFF && clean[1] == 0xD8 ? 2 : 0;
        joined.insert(joined.end(), clean.begin() + long(nSkip), clean.end());
        clean.swap(joined);
    }
    if (clean.size() < 4)
    {
        return false;
    }
    jpeg_decompress_struct cinfo{};
    SJpegError err{};
    return DecodeJpeg(&cinfo, &err, clean.data(), clean.size(), pOut);
}
