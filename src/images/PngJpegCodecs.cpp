// PNG through libpng and JPEG through libjpeg, both from memory. The libraries report fatal errors by
// calling back; we leave with longjmp to the set-up point in the same function, where every C++
// object already exists, so nothing is skipped but the library's own C frames.
#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstring>

#include <png.h>
// jpeglib.h needs size_t and FILE declared first.
#include <cstdio>

#include <QFile>

#include <jpeglib.h>

// After jpeglib.h, which it needs.
#include <jerror.h>

#include "foundation/StringTable.h"
#include "images/ImageCodecs.h"
#include "images/Pixels.h"
#include "images/StringIds.h"

// ---- PNG ----

namespace
{
struct SPngSource
{
    const uint8_t* p = nullptr;
    size_t n = 0;
    size_t nPos = 0;
    bool bShort = false;
};

void PngRead(png_structp png, png_bytep pOut, png_size_t nCount)
{
    auto* s = static_cast<SPngSource*>(png_get_io_ptr(png));
    if (nCount > s->n - s->nPos)
    {
        s->bShort = true;
        png_error(png, "truncated");
    }
    std::memcpy(pOut, s->p + s->nPos, nCount);
    s->nPos += nCount;
}

void PngWarning(png_structp, png_const_charp)
{
}

void PngError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

// The pixels of rows read with 1 (palette or grey), 2 (grey, alpha), 3 (RGB) or 4 (RGBA) bytes each.
bool PngRowsToPixels(png_structp png, png_infop info, const std::vector<uint8_t>& aRows, size_t nRowBytes,
                     int nChannels, int nBitDepth, CPixels& out)
{
    const int w = out.GetWidth(), h = out.GetHeight();
    const int nColorType = png_get_color_type(png, info);
    std::vector<uint32_t> aTable(256);
    int nTable = 256;
    png_bytep pTrans = nullptr;
    int nTrans = 0;
    png_color_16p pTransColor = nullptr;
    png_get_tRNS(png, info, &pTrans, &nTrans, &pTransColor);
    const bool bHasTrns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    // A transparent grey level or colour, scaled to the 8 bits the rows now hold.
    auto scale = [nBitDepth](int v) {
        return nBitDepth == 16 ? v >> 8 : nBitDepth < 8 ? v * 255 / ((1 << nBitDepth) - 1) : v;
    };
    if (nColorType == PNG_COLOR_TYPE_PALETTE)
    {
        png_colorp pPalette = nullptr;
        if (!png_get_PLTE(png, info, &pPalette, &nTable))
        {
            return false;
        }
        for (int i = 0; i < nTable; ++i)
        {
            const uint32_t a = bHasTrns && i < nTrans ? pTrans[i] : 255;
            aTable[size_t(i)] = a << 24 | uint32_t(pPalette[i].red) << 16 | uint32_t(pPalette[i].green) << 8 |
                                pPalette[i].blue;
        }
    }
    else
    {
        for (int i = 0; i < 256; ++i)
        {
            aTable[size_t(i)] = 0xFF000000u | uint32_t(i) * 0x010101u;
        }
        if (bHasTrns && pTransColor && nChannels == 1)
        {
            aTable[size_t(std::clamp(scale(pTransColor->gray), 0, 255))] &= 0x00FFFFFFu;
        }
    }
    uint32_t nKeyRgb = 0xFFFFFFFFu;
    if (bHasTrns && pTransColor && nChannels == 3)
    {
        nKeyRgb = uint32_t(scale(pTransColor->red)) << 16 | uint32_t(scale(pTransColor->green)) << 8 |
                  uint32_t(scale(pTransColor->blue));
    }
    uint32_t* pOut = out.GetWritableData();
    for (int y = 0; y < h; ++y)
    {
        const uint8_t* s = aRows.data() + size_t(y) * nRowBytes;
        uint32_t* d = pOut + size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x)
        {
            switch (nChannels)
            {
            case 1:
                if (s[x] >= nTable)
                {
                    return false;
                }
                d[x] = aTable[s[x]];
                break;
            case 2:
                d[x] = uint32_t(s[2 * x + 1]) << 24 | uint32_t(s[2 * x]) * 0x010101u;
                break;
            case 3:
            {
                const uint32_t c = uint32_t(s[3 * x]) << 16 | uint32_t(s[3 * x + 1]) << 8 | s[3 * x + 2];
                d[x] = c == nKeyRgb ? c : 0xFF000000u | c;
                break;
            }
            default:
                d[x] = uint32_t(s[4 * x + 3]) << 24 | uint32_t(s[4 * x]) << 16 | uint32_t(s[4 * x + 1]) << 8 |
                       s[4 * x + 2];
                break;
            }
        }
    }
    return true;
}
} // namespace

EImageResult DecodePng(const uint8_t* pData, size_t nSize, CPixels& out)
{
    out.CPixels::Clear();
    if (nSize < 8 || png_sig_cmp(pData, 0, 8) != 0)
    {
        return IMAGE_NOT_THIS_FORMAT;
    }
    SPngSource source{pData, nSize, 0, false};
    std::vector<uint8_t> aRows;
    std::vector<png_bytep> aRowPointers;
    volatile EImageResult result = IMAGE_BAD_DATA;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (!png)
    {
        return IMAGE_TOO_LARGE;
    }
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png)))
    {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        out.CPixels::Clear();
        return source.bShort ? IMAGE_TRUNCATED : result;
    }
    png_set_read_fn(png, &source, PngRead);
    png_set_user_limits(png, CPixels::kMaxSide, CPixels::kMaxSide);
    png_set_chunk_malloc_max(png, 64u << 20);
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    if (!IsPlausibleImageSize(w, h, nSize))
    {
        result = IMAGE_TOO_LARGE;
        png_error(png, "size");
    }
    const int nColorType = png_get_color_type(png, info);
    const int nBitDepth = png_get_bit_depth(png, info);
    png_set_strip_16(png);
    png_set_packing(png);
    if (nColorType == PNG_COLOR_TYPE_GRAY || nColorType == PNG_COLOR_TYPE_GRAY_ALPHA)
    {
        // Grey levels below 8 bits become the 8-bit level of the same brightness, not a dark index.
        png_set_expand_gray_1_2_4_to_8(png);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const int nChannels = png_get_channels(png, info);
    const size_t nRowBytes = png_get_rowbytes(png, info);
    if (nChannels < 1 || nChannels > 4 || nRowBytes < size_t(w) * size_t(nChannels))
    {
        png_error(png, "layout");
    }
    aRows.resize(nRowBytes * h);
    aRowPointers.resize(h);
    for (png_uint_32 y = 0; y < h; ++y)
    {
        aRowPointers[y] = aRows.data() + size_t(y) * nRowBytes;
    }
    png_read_image(png, aRowPointers.data());
    if (!out.SetSize(int(w), int(h)) ||
        !PngRowsToPixels(png, info, aRows, nRowBytes, nChannels, nBitDepth, out))
    {
        png_error(png, "pixels");
    }
    out.m_strFormatName = QStringLiteral("PNG");
    out.m_nBitsPerPixel = nBitDepth;
    out.m_nFileSize = int32_t(std::min<size_t>(nSize, INT32_MAX));
    png_destroy_read_struct(&png, &info, nullptr);
    return IMAGE_OK;
}

// ---- JPEG ----

namespace
{
struct SJpegError
{
    jpeg_error_mgr mgr;
    jmp_buf jump;
    bool bEndedEarly = false;      // the data ran out: the library went on as if an end marker followed
    bool bEndedInFirstRow = false; // ... before the first row of blocks of the first scan was complete
};

void JpegErrorExit(j_common_ptr cinfo)
{
    longjmp(reinterpret_cast<SJpegError*>(cinfo->err)->jump, 1);
}

void JpegQuiet(j_common_ptr cinfo, int nLevel)
{
    auto* err = reinterpret_cast<SJpegError*>(cinfo->err);
    if (nLevel < 0 && err->mgr.msg_code == JWRN_JPEG_EOF && !err->bEndedEarly)
    {
        err->bEndedEarly = true;
        const auto* d = cinfo->is_decompressor ? reinterpret_cast<j_decompress_ptr>(cinfo) : nullptr;
        err->bEndedInFirstRow = d && d->input_scan_number <= 1 && d->input_iMCU_row == 0;
    }
}

// A hostile progressive file can hold thousands of scans, each a full pass over the image.
constexpr int kMaxScans = 500;

void JpegProgress(j_common_ptr cinfo)
{
    if (cinfo->is_decompressor && reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans)
    {
        JpegErrorExit(cinfo);
    }
}

void SetUpErrors(jpeg_common_struct* cinfo, SJpegError& err)
{
    cinfo->err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = JpegErrorExit;
    err.mgr.emit_message = JpegQuiet;
}

// SWF writers put a stray end marker before the start marker ("FF D9 FF D8 FF D8 ..."); skip it.
void SkipSwfLeader(const uint8_t*& p, size_t& n)
{
    if (n >= 4 && p[0] == 0xFF && p[1] == 0xD9 && p[2] == 0xFF && p[3] == 0xD8)
    {
        p += 2;
        n -= 2;
    }
}

// Reads the header, passing over a tables-only stream in front (SWF's tables, then the image).
bool ReadJpegHeader(jpeg_decompress_struct& cinfo)
{
    int r = jpeg_read_header(&cinfo, FALSE);
    if (r == JPEG_HEADER_TABLES_ONLY)
    {
        r = jpeg_read_header(&cinfo, TRUE);
    }
    return r == JPEG_HEADER_OK;
}
} // namespace

bool JpegSize(const uint8_t* pData, size_t nSize, int* pWidth, int* pHeight)
{
    *pWidth = *pHeight = 0;
    SkipSwfLeader(pData, nSize);
    if (nSize < 4)
    {
        return false;
    }
    jpeg_decompress_struct cinfo{};
    SJpegError err;
    SetUpErrors(reinterpret_cast<jpeg_common_struct*>(&cinfo), err);
    if (setjmp(err.jump))
    {
        jpeg_destroy_decompress(&cinfo);
        *pWidth = *pHeight = 0;
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, pData, static_cast<unsigned long>(nSize));
    const bool bOk = ReadJpegHeader(cinfo);
    if (bOk)
    {
        *pWidth = int(cinfo.image_width);
        *pHeight = int(cinfo.image_height);
    }
    jpeg_destroy_decompress(&cinfo);
    return bOk;
}

EImageResult DecodeJpeg(const uint8_t* pData, size_t nSize, CPixels& out, bool* pKeepable)
{
    out.CPixels::Clear();
    if (pKeepable)
    {
        *pKeepable = false;
    }
    SkipSwfLeader(pData, nSize);
    if (nSize < 3 || pData[0] != 0xFF || pData[1] != 0xD8)
    {
        return IMAGE_NOT_THIS_FORMAT;
    }
    jpeg_decompress_struct cinfo{};
    SJpegError err;
    jpeg_progress_mgr progress{};
    progress.progress_monitor = JpegProgress;
    std::vector<uint8_t> aRow;
    volatile EImageResult result = IMAGE_BAD_DATA;
    SetUpErrors(reinterpret_cast<jpeg_common_struct*>(&cinfo), err);
    if (setjmp(err.jump))
    {
        // The error manager lives in memory the library writes through its pointer.
        const bool bEndedEarly = static_cast<volatile bool&>(err.bEndedEarly);
        jpeg_destroy_decompress(&cinfo);
        out.CPixels::Clear();
        return bEndedEarly && result == IMAGE_BAD_DATA ? IMAGE_TRUNCATED : result;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.progress = &progress;
    jpeg_mem_src(&cinfo, pData, static_cast<unsigned long>(nSize));
    if (!ReadJpegHeader(cinfo))
    {
        JpegErrorExit(reinterpret_cast<j_common_ptr>(&cinfo));
    }
    if (!IsPlausibleImageSize(cinfo.image_width, cinfo.image_height, nSize))
    {
        result = IMAGE_TOO_LARGE;
        JpegErrorExit(reinterpret_cast<j_common_ptr>(&cinfo));
    }
    const bool bCmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    const bool bGrey = cinfo.jpeg_color_space == JCS_GRAYSCALE;
    cinfo.out_color_space = bCmyk ? JCS_CMYK : bGrey ? JCS_GRAYSCALE : JCS_RGB;
    const bool bProgressive = jpeg_has_multiple_scans(&cinfo);
    jpeg_start_decompress(&cinfo);
    const int w = int(cinfo.output_width), h = int(cinfo.output_height),
              nComponents = cinfo.output_components;
    if (!out.SetSize(w, h) || nComponents != (bCmyk ? 4 : bGrey ? 1 : 3))
    {
        JpegErrorExit(reinterpret_cast<j_common_ptr>(&cinfo));
    }
    aRow.resize(size_t(w) * size_t(nComponents));
    uint32_t* pOut = out.GetWritableData();
    const bool bAdobe = cinfo.saw_Adobe_marker;
    while (cinfo.output_scanline < cinfo.output_height)
    {
        uint32_t* d = pOut + size_t(cinfo.output_scanline) * size_t(w);
        JSAMPROW pRow = aRow.data();
        if (jpeg_read_scanlines(&cinfo, &pRow, 1) != 1)
        {
            JpegErrorExit(reinterpret_cast<j_common_ptr>(&cinfo));
        }
        for (int x = 0; x < w; ++x)
        {
            const uint8_t* s = aRow.data() + size_t(x) * size_t(nComponents);
            uint32_t r = s[0], g = s[0], b = s[0];
            if (bCmyk)
            {
                // Adobe writes inverted CMYK: the stored values are already 255 - ink.
                const uint32_t k = s[3];
                r = bAdobe ? s[0] * k / 255 : (255 - s[0]) * (255 - k) / 255;
                g = bAdobe ? s[1] * k / 255 : (255 - s[1]) * (255 - k) / 255;
                b = bAdobe ? s[2] * k / 255 : (255 - s[2]) * (255 - k) / 255;
            }
            else if (!bGrey)
            {
                g = s[1];
                b = s[2];
            }
            d[x] = 0xFF000000u | r << 16 | g << 8 | b;
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    if (err.bEndedInFirstRow)
    {
        // Cut before its picture began: all but a few blocks would be the grey of blocks never decoded.
        out.CPixels::Clear();
        return IMAGE_TRUNCATED;
    }
    if (pKeepable)
    {
        // A cut file shows what it holds, but its data is no JPEG a player can read whole: the
        // pixels are encoded again for output.
        *pKeepable = !bGrey && !bCmyk && !bProgressive && !err.bEndedEarly;
    }
    out.m_strFormatName = bProgressive ? QStringLiteral("JPEG+") : QStringLiteral("JPEG");
    out.m_nBitsPerPixel = nComponents * 8;
    out.m_nFileSize = int32_t(std::min<size_t>(nSize, INT32_MAX));
    out.m_bEndsEarly = err.bEndedEarly;
    return IMAGE_OK;
}

namespace
{
// A growing memory destination, so that a tables stream and an image stream land one after the other.
struct SVectorDest
{
    jpeg_destination_mgr mgr;
    std::vector<uint8_t>* pOut;
};

constexpr size_t kJpegChunk = 4096;

// Opens a chunk after what the stream holds, so that a second stream starts where the first ended.
void DestInit(j_compress_ptr cinfo)
{
    auto* d = reinterpret_cast<SVectorDest*>(cinfo->dest);
    const size_t nUsed = d->pOut->size();
    d->pOut->resize(nUsed + kJpegChunk);
    d->mgr.next_output_byte = d->pOut->data() + nUsed;
    d->mgr.free_in_buffer = kJpegChunk;
}

// The chunk is full: the next one follows it.
boolean DestEmpty(j_compress_ptr cinfo)
{
    DestInit(cinfo);
    return TRUE;
}

void DestTerm(j_compress_ptr cinfo)
{
    auto* d = reinterpret_cast<SVectorDest*>(cinfo->dest);
    d->pOut->resize(d->pOut->size() - d->mgr.free_in_buffer);
    d->mgr.free_in_buffer = 0;
}
} // namespace

std::vector<uint8_t> EncodeJpeg(const uint32_t* pPixels, int nWidth, int nHeight, int nQuality, bool bSwfForm)
{
    std::vector<uint8_t> aOut;
    if (!pPixels || nWidth <= 0 || nHeight <= 0 || nWidth > 65535 || nHeight > 65535)
    {
        return aOut;
    }
    jpeg_compress_struct cinfo{};
    SJpegError err;
    SVectorDest dest{};
    SetUpErrors(reinterpret_cast<jpeg_common_struct*>(&cinfo), err);
    if (setjmp(err.jump))
    {
        jpeg_destroy_compress(&cinfo);
        aOut.clear();
        return aOut;
    }
    jpeg_create_compress(&cinfo);
    dest.mgr.init_destination = DestInit;
    dest.mgr.empty_output_buffer = DestEmpty;
    dest.mgr.term_destination = DestTerm;
    dest.pOut = &aOut;
    // Room that a photo at high quality rarely outgrows, reserved but not touched: the chunks grow
    // into it without moving what was written.
    aOut.reserve(size_t(nWidth) * size_t(nHeight) + 65536);
    cinfo.dest = &dest.mgr;
    cinfo.image_width = JDIMENSION(nWidth);
    cinfo.image_height = JDIMENSION(nHeight);
    // Our pixels are blue, green, red, alpha bytes in memory: libjpeg-turbo reads such rows as they
    // are, without a conversion pass of ours.
    static_assert(std::endian::native == std::endian::little, "pixel values are read as bytes B, G, R, A");
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, std::clamp(nQuality, 0, 100), TRUE);
    if (bSwfForm)
    {
        jpeg_write_tables(&cinfo);
        jpeg_start_compress(&cinfo, FALSE);
    }
    else
    {
        jpeg_start_compress(&cinfo, TRUE);
    }
    while (cinfo.next_scanline < cinfo.image_height)
    {
        // The library only reads input rows; its row type is not const.
        auto pRow = reinterpret_cast<JSAMPROW>(
            const_cast<uint32_t*>(pPixels + size_t(cinfo.next_scanline) * size_t(nWidth)));
        jpeg_write_scanlines(&cinfo, &pRow, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return aOut;
}

bool WriteJpegFile(const uint32_t* pPixels, int nWidth, int nHeight, const QString& strPath, int nQuality,
                   QString* pError)
{
    QFile file(strPath);
    if (!file.open(QIODevice::WriteOnly))
    {
        if (pError)
        {
            *pError = FormatResString(IDS_IMAGE_JPEG_WRITE_FAILED, {strPath});
        }
        return false;
    }
    const std::vector<uint8_t> aData = EncodeJpeg(pPixels, nWidth, nHeight, nQuality, false);
    return !aData.empty() && file.write(reinterpret_cast<const char*>(aData.data()), qint64(aData.size())) ==
                                 qint64(aData.size());
}
