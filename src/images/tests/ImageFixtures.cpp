#include "ImageFixtures.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>

#include "foundation/Archive.h"
#include "foundation/File.h"

namespace imagefixtures
{
std::vector<uint8_t> PatternIndices(int w, int h, int nColours)
{
    std::vector<uint8_t> a(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            a[size_t(y) * size_t(w) + size_t(x)] = uint8_t((x / 3 + y / 2 + (x == y ? 5 : 0)) % nColours);
        }
    }
    return a;
}

std::vector<uint32_t> Palette16()
{
    return {0xFF000000u, 0xFFFFFFFFu, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u,
            0xFF00FFFFu, 0xFFFF00FFu, 0xFF808080u, 0xFF402010u, 0xFF10C0A0u, 0xFFE07030u,
            0xFF3060F0u, 0xFF9090F0u, 0xFFF0F090u, 0xFF204060u};
}

namespace
{
void Put16(Bytes& b, uint32_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

void Put32(Bytes& b, uint32_t v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

Bytes RleRows(const std::vector<uint8_t>& aIdx, int w, int h, bool b4)
{
    Bytes out;
    for (int row = h - 1; row >= 0; --row)
    {
        const uint8_t* p = aIdx.data() + size_t(row) * size_t(w);
        int x = 0;
        while (x < w)
        {
            int n = 1;
            while (x + n < w && n < 255 && p[x + n] == p[x])
            {
                ++n;
            }
            out.push_back(uint8_t(n));
            out.push_back(b4 ? uint8_t(p[x] << 4 | p[x]) : p[x]);
            x += n;
        }
        out.push_back(0);
        out.push_back(0);
    }
    out.push_back(0);
    out.push_back(1);
    return out;
}
} // namespace

Bytes MakeBmp(EBmpForm form, int w, int h)
{
    const std::vector<uint32_t> aPalette = Palette16();
    int nBits = 24;
    uint32_t nCompression = 0;
    int nColours = 0;
    switch (form)
    {
    case EBmpForm::Bits1:
        nBits = 1;
        nColours = 2;
        break;
    case EBmpForm::Bits4:
    case EBmpForm::Rle4:
        nBits = 4;
        nColours = 16;
        nCompression = form == EBmpForm::Rle4 ? 2 : 0;
        break;
    case EBmpForm::Bits8:
    case EBmpForm::Rle8:
        nBits = 8;
        nColours = 16;
        nCompression = form == EBmpForm::Rle8 ? 1 : 0;
        break;
    case EBmpForm::Bits16Rgb555:
        nBits = 16;
        break;
    case EBmpForm::Bits16Rgb565:
        nBits = 16;
        nCompression = 3;
        break;
    case EBmpForm::Bits32:
        nBits = 32;
        break;
    default:
        break;
    }
    const std::vector<uint8_t> aIdx = PatternIndices(w, h, nColours ? nColours : 16);
    const size_t nStride = ((size_t(nBits) * size_t(w) + 31) / 32) * 4;
    Bytes bits;
    if (nCompression == 1 || nCompression == 2)
    {
        bits = RleRows(aIdx, w, h, nCompression == 2);
    }
    else
    {
        bits.assign(nStride * size_t(h), 0);
        const bool bTopDown = form == EBmpForm::Bits24TopDown;
        for (int y = 0; y < h; ++y)
        {
            uint8_t* d = bits.data() + size_t(bTopDown ? y : h - 1 - y) * nStride;
            for (int x = 0; x < w; ++x)
            {
                const uint8_t k = aIdx[size_t(y) * size_t(w) + size_t(x)];
                const uint32_t c = aPalette[k];
                const uint32_t r = c >> 16 & 255, g = c >> 8 & 255, b = c & 255;
                switch (nBits)
                {
                case 1:
                    d[x / 8] |= uint8_t(k << (7 - x % 8));
                    break;
                case 4:
                    d[x / 2] |= uint8_t(x % 2 ? k : k << 4);
                    break;
                case 8:
                    d[x] = k;
                    break;
                case 16:
                {
                    const uint32_t v = nCompression == 3 ? (r >> 3) << 11 | (g >> 2) << 5 | b >> 3
                                                         : (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
                    d[2 * x] = uint8_t(v);
                    d[2 * x + 1] = uint8_t(v >> 8);
                    break;
                }
                case 24:
                    d[3 * x] = uint8_t(b);
                    d[3 * x + 1] = uint8_t(g);
                    d[3 * x + 2] = uint8_t(r);
                    break;
                default:
                    d[4 * x] = uint8_t(b);
                    d[4 * x + 1] = uint8_t(g);
                    d[4 * x + 2] = uint8_t(r);
                    d[4 * x + 3] = 0;
                    break;
                }
            }
        }
    }
    Bytes out{'B', 'M'};
    const uint32_t nMasks = nCompression == 3 ? 12 : 0;
    const uint32_t nOff = 14 + 40 + nMasks + uint32_t(nColours) * 4;
    Put32(out, nOff + uint32_t(bits.size()));
    Put32(out, 0);
    Put32(out, nOff);
    Put32(out, 40);
    Put32(out, uint32_t(w));
    Put32(out, uint32_t(form == EBmpForm::Bits24TopDown ? -h : h));
    Put16(out, 1);
    Put16(out, uint32_t(nBits));
    Put32(out, nCompression);
    Put32(out, uint32_t(bits.size()));
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, uint32_t(nColours));
    Put32(out, 0);
    if (nCompression == 3)
    {
        Put32(out, 0xF800);
        Put32(out, 0x07E0);
        Put32(out, 0x001F);
    }
    for (int i = 0; i < nColours; ++i)
    {
        Put32(out, aPalette[size_t(i)] & 0x00FFFFFFu);
    }
    out.insert(out.end(), bits.begin(), bits.end());
    return out;
}

// ---- PNG ----

namespace
{
void PngWrite(png_structp png, png_bytep p, png_size_t n)
{
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), p, p + n);
}

void PngFlush(png_structp)
{
}
} // namespace

Bytes MakePng(EPngForm form, int w, int h)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return Bytes();
    }
    png_set_write_fn(png, &out, PngWrite, PngFlush);
    const std::vector<uint32_t> aPalette = Palette16();
    const std::vector<uint8_t> aIdx = PatternIndices(w, h, 16);
    int nType = PNG_COLOR_TYPE_RGB, nDepth = 8, nChannels = 3;
    switch (form)
    {
    case EPngForm::Palette:
    case EPngForm::PaletteAlpha:
        nType = PNG_COLOR_TYPE_PALETTE;
        nChannels = 1;
        break;
    case EPngForm::Grey:
        nType = PNG_COLOR_TYPE_GRAY;
        nChannels = 1;
        break;
    case EPngForm::Grey2Bit:
        nType = PNG_COLOR_TYPE_GRAY;
        nChannels = 1;
        nDepth = 2;
        break;
    case EPngForm::GreyAlpha:
        nType = PNG_COLOR_TYPE_GRAY_ALPHA;
        nChannels = 2;
        break;
    case EPngForm::Rgba:
        nType = PNG_COLOR_TYPE_RGB_ALPHA;
        nChannels = 4;
        break;
    case EPngForm::Rgba16:
        nType = PNG_COLOR_TYPE_RGB_ALPHA;
        nChannels = 4;
        nDepth = 16;
        break;
    default:
        break;
    }
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), nDepth, nType,
                 form == EPngForm::Interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (nType == PNG_COLOR_TYPE_PALETTE)
    {
        png_color aColours[16];
        png_byte aTrans[16];
        for (int i = 0; i < 16; ++i)
        {
            aColours[i] = {png_byte(aPalette[size_t(i)] >> 16), png_byte(aPalette[size_t(i)] >> 8),
                           png_byte(aPalette[size_t(i)])};
            aTrans[i] = png_byte(i * 17);
        }
        png_set_PLTE(png, info, aColours, 16);
        if (form == EPngForm::PaletteAlpha)
        {
            png_set_tRNS(png, info, aTrans, 10, nullptr);
        }
    }
    png_write_info(png, info);
    const size_t nSample = nDepth == 16 ? 2 : 1;
    std::vector<uint8_t> aRows(size_t(h) * size_t(w) * size_t(nChannels) * nSample, 0);
    std::vector<png_bytep> aRowPointers(static_cast<size_t>(h));
    const size_t nRowBytes = size_t(w) * size_t(nChannels) * nSample;
    for (int y = 0; y < h; ++y)
    {
        uint8_t* d = aRows.data() + size_t(y) * nRowBytes;
        aRowPointers[size_t(y)] = d;
        for (int x = 0; x < w; ++x)
        {
            const uint8_t k = aIdx[size_t(y) * size_t(w) + size_t(x)];
            const uint32_t c = aPalette[k];
            const uint8_t aValues[4] = {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), uint8_t(40 + k * 13)};
            if (nDepth == 2)
            {
                d[x / 4] |= uint8_t((k & 3) << (6 - 2 * (x % 4)));
            }
            else if (nType == PNG_COLOR_TYPE_PALETTE)
            {
                d[x] = k;
            }
            else if (nChannels <= 2)
            {
                d[x * size_t(nChannels)] = uint8_t(k * 16);
                if (nChannels == 2)
                {
                    d[x * 2 + 1] = aValues[3];
                }
            }
            else
            {
                for (int n = 0; n < nChannels; ++n)
                {
                    if (nSample == 2)
                    {
                        // 16-bit samples whose low byte differs, so that stripping must drop it.
                        d[(size_t(x) * size_t(nChannels) + size_t(n)) * 2] = aValues[n];
                        d[(size_t(x) * size_t(nChannels) + size_t(n)) * 2 + 1] = uint8_t(x * 7);
                    }
                    else
                    {
                        d[size_t(x) * size_t(nChannels) + size_t(n)] = aValues[n];
                    }
                }
            }
        }
    }
    png_write_image(png, aRowPointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// ---- JPEG ----

Bytes MakeJpeg(EJpegForm form, int w, int h, int nQuality)
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* pOut = nullptr;
    unsigned long nOut = 0;
    jpeg_mem_dest(&cinfo, &pOut, &nOut);
    const bool bGrey = form == EJpegForm::Grey;
    cinfo.image_width = JDIMENSION(w);
    cinfo.image_height = JDIMENSION(h);
    cinfo.input_components = bGrey ? 1 : 3;
    cinfo.in_color_space = bGrey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, nQuality, TRUE);
    if (form == EJpegForm::Progressive)
    {
        jpeg_simple_progression(&cinfo);
    }
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> aRow(size_t(w) * 3);
    while (cinfo.next_scanline < cinfo.image_height)
    {
        const int y = int(cinfo.next_scanline);
        for (int x = 0; x < w; ++x)
        {
            // Smooth gradients: JPEG's own blocks, not our pattern's edges, decide the result.
            const uint8_t r = uint8_t(x * 255 / std::max(w - 1, 1)),
                          g = uint8_t(y * 255 / std::max(h - 1, 1));
            if (bGrey)
            {
                aRow[size_t(x)] = uint8_t((r + g) / 2);
            }
            else
            {
                aRow[size_t(x) * 3] = r;
                aRow[size_t(x) * 3 + 1] = g;
                aRow[size_t(x) * 3 + 2] = uint8_t(128 + (x - y) / 2);
            }
        }
        JSAMPROW p = aRow.data();
        jpeg_write_scanlines(&cinfo, &p, 1);
    }
    jpeg_finish_compress(&cinfo);
    Bytes out(pOut, pOut + nOut);
    jpeg_destroy_compress(&cinfo);
    std::free(pOut);
    return out;
}

// ---- GIF ----

namespace
{
int GifWrite(GifFileType* gif, const GifByteType* p, int n)
{
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), p, p + n);
    return n;
}
} // namespace

Bytes MakeGif(int w, int h, const SGifOptions& options)
{
    Bytes out;
    int nError = 0;
    GifFileType* gif = EGifOpen(&out, GifWrite, &nError);
    EGifSetGifVersion(gif, true);
    const std::vector<uint32_t> aPalette = Palette16();
    GifColorType aColours[16];
    for (int i = 0; i < 16; ++i)
    {
        aColours[i] = {GifByteType(aPalette[size_t(i)] >> 16), GifByteType(aPalette[size_t(i)] >> 8),
                       GifByteType(aPalette[size_t(i)])};
    }
    ColorMapObject* pMap = GifMakeMapObject(16, aColours);
    EGifPutScreenDesc(gif, w, h, 8, 0, pMap);
    if (options.nLoopCount >= 0)
    {
        const GifByteType aLoop[3] = {1, GifByteType(options.nLoopCount),
                                      GifByteType(options.nLoopCount >> 8)};
        EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
        EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0");
        EGifPutExtensionBlock(gif, 3, aLoop);
        EGifPutExtensionTrailer(gif);
    }
    for (int nFrame = 0; nFrame < options.nFrames; ++nFrame)
    {
        const bool bTransparent = options.nTransparentIndex >= 0;
        const GifByteType aControl[4] = {GifByteType(bTransparent ? 1 : 0), 10, 0,
                                         GifByteType(bTransparent ? options.nTransparentIndex : 0)};
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, aControl);
        EGifPutImageDesc(gif, 0, 0, w, h, options.bInterlaced, nullptr);
        std::vector<uint8_t> aIdx = PatternIndices(w, h, 16);
        for (uint8_t& k : aIdx)
        {
            k = uint8_t((k + nFrame * 3) % 16);
        }
        std::vector<int> aOrder;
        if (options.bInterlaced)
        {
            for (int nPass = 0; nPass < 4; ++nPass)
            {
                static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
                for (int y = kStart[nPass]; y < h; y += kStep[nPass])
                {
                    aOrder.push_back(y);
                }
            }
        }
        else
        {
            for (int y = 0; y < h; ++y)
            {
                aOrder.push_back(y);
            }
        }
        for (int y : aOrder)
        {
            EGifPutLine(gif, aIdx.data() + size_t(y) * size_t(w), w);
        }
    }
    EGifCloseFile(gif, &nError);
    GifFreeMapObject(pMap);
    return out;
}

Bytes StoreArchive(const std::function<void(CArchive&)>& fn)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    fn(ar);
    ar.Close();
    return file.GetBytes();
}

void LoadArchive(const Bytes& bytes, const std::function<void(CArchive&)>& fn)
{
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    fn(ar);
}

QString WriteFile(const QTemporaryDir& dir, const QString& strName, const Bytes& bytes)
{
    const QString strPath = dir.filePath(strName);
    QFile file(strPath);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    return strPath;
}
} // namespace imagefixtures
