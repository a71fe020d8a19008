#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class CArchive;
class QString;
class QTemporaryDir;

// Image files written by our own small encoders (BMP by hand; PNG, JPEG and GIF through the libraries'
// writers), so that every variant a decoder must read is made here from a known picture instead of
// being copied from elsewhere. Pixels are 0xAARRGGBB, rows top to bottom.
namespace imagefixtures
{
using Bytes = std::vector<uint8_t>;

// A w x h picture of bands and a diagonal, using the 16 colours of Palette16 (index = pattern value).
std::vector<uint8_t> PatternIndices(int w, int h, int nColours);
std::vector<uint32_t> Palette16();

enum class EBmpForm
{
    Bits1,
    Bits4,
    Bits8,
    Bits16Rgb555,
    Bits16Rgb565,
    Bits24,
    Bits32,
    Rle8,
    Rle4,
    Bits24TopDown
};
Bytes MakeBmp(EBmpForm form, int w, int h);

enum class EPngForm
{
    Palette,
    PaletteAlpha,
    Grey,
    Grey2Bit,
    GreyAlpha,
    Rgb,
    Rgba,
    Rgba16,
    Interlaced
};
Bytes MakePng(EPngForm form, int w, int h);

enum class EJpegForm
{
    Baseline,
    Progressive,
    Grey
};
Bytes MakeJpeg(EJpegForm form, int w, int h, int nQuality = 90);

struct SGifOptions
{
    bool bInterlaced = false;
    int nTransparentIndex = -1;
    int nFrames = 1;
    int nLoopCount = -1; // -1: no NETSCAPE2.0 block
};
Bytes MakeGif(int w, int h, const SGifOptions& options);

// What fn writes into a movie-file archive, and an archive reading such bytes.
Bytes StoreArchive(const std::function<void(CArchive&)>& fn);
void LoadArchive(const Bytes& bytes, const std::function<void(CArchive&)>& fn);

// Writes the bytes into a file of that name in the folder and answers its path.
QString WriteFile(const QTemporaryDir& dir, const QString& strName, const Bytes& bytes);
} // namespace imagefixtures
