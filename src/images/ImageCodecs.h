#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <QString>

class CPixels;

// The image file decoders (our own BMP reader; PNG, JPEG and GIF through libpng, libjpeg and giflib)
// and the JPEG encoder. Decoders read a whole file in memory, fill a CPixels (format name, bits per
// pixel, file size) and answer IMAGE_OK; on failure the image is left cleared. Declared sizes are
// checked against the data before anything of that size is allocated, so a damaged or hostile file
// costs no more memory than its own size allows.

enum EImageKind : int
{
    IMAGE_KIND_NONE = -1,
    IMAGE_KIND_BMP = 0,
    IMAGE_KIND_PNG = 1,
    IMAGE_KIND_JPEG = 2,
    IMAGE_KIND_GIF = 3
};

enum EImageResult : int
{
    IMAGE_OK = 0,
    IMAGE_NOT_THIS_FORMAT, // the signature is another format's
    IMAGE_TRUNCATED,
    IMAGE_BAD_HEADER,
    IMAGE_BAD_DATA,
    IMAGE_TOO_LARGE,
    IMAGE_NO_FRAME
};

// The kind an extension names (.bmp .dib .rle, .png, .jpg .jif .jpeg .jpe, .gif), else IMAGE_KIND_NONE.
int ImageKindFromPath(const QString& strPath);
// True when a declared size may be decoded from nDataBytes of input: both sides 1..16384, at most
// 64 M pixels, and no more pixels than that much compressed data can plausibly describe.
bool IsPlausibleImageSize(int64_t nWidth, int64_t nHeight, size_t nDataBytes);

EImageResult DecodeBmp(const uint8_t* pData, size_t nSize, CPixels& out);
// A rectangle of a bitmap's pixels, rows counted from the top.
struct SDibArea
{
    int x = 0, y = 0, w = 0, h = 0;
};
// A device-independent bitmap from its parts, each with its length so that no size in the header is
// trusted: the header (BITMAPINFOHEADER or later, or the 12-byte core header), the colour table (1, 4
// and 8 bits need one; a 40-byte bit-field header's three masks lead it unless the header part holds
// them) and the bits. With pArea only that rectangle, clipped to the image, is decoded.
EImageResult DecodeDib(const uint8_t* pHeader, size_t nHeader, const uint8_t* pColors, size_t nColors,
                       const uint8_t* pBits, size_t nBitsSize, const SDibArea* pArea, CPixels& out);
// Where the colour table (or a 40-byte bit-field header's masks) and the bits of a packed DIB (header,
// colour table and bits in one block) start; false when the header is damaged or the block too short.
bool LocatePackedDib(const uint8_t* pData, size_t nSize, size_t* pColorsAt, size_t* pBitsAt);
EImageResult DecodePng(const uint8_t* pData, size_t nSize, CPixels& out);
// pKeepable: the data may go into SWF unchanged (a baseline colour stream). SWF's form, a tables
// stream followed by an abbreviated image stream, is accepted.
EImageResult DecodeJpeg(const uint8_t* pData, size_t nSize, CPixels& out, bool* pKeepable);
bool JpegSize(const uint8_t* pData, size_t nSize, int* pWidth, int* pHeight);

struct SGifFrameInfo
{
    int nFrameCount = 0;
    uint32_t nControl = 0; // the frame's graphic control block: flags, delay (2 bytes), transparent index
    int nLoopCount = -1;   // from a NETSCAPE2.0 block; -1 without one
};
// One frame of a GIF file in memory: its own size (not placed on the logical screen), "GIF", 8 bits per
// pixel. The control word is the graphic control block just before the frame (0 without one), the loop
// count that of a NETSCAPE2.0 block before it (-1 without one). IMAGE_NO_FRAME for a frame at or
// beyond the file's last.
EImageResult LoadGifAnimationFrame(const uint8_t* pData, size_t nSize, int nFrame, CPixels& out,
                                   uint32_t* pControl, int* pLoopCount);
// The images of a GIF file up to its end or the first damage; 0 for data that is no GIF.
int CountGifFrames(const uint8_t* pData, size_t nSize);
// The frame as above, with the number of frames the file holds (up to any damage) and its loop count.
EImageResult DecodeGif(const uint8_t* pData, size_t nSize, int nFrame, CPixels& out, SGifFrameInfo* pInfo);

// One image of a GIF file as its descriptor and the graphic control block before it give it.
struct SGifFrameDescriptor
{
    int nLeft = 0;
    int nTop = 0;
    int nWidth = 0;
    int nHeight = 0;
    bool bInterlaced = false;
    bool bLocalColorMap = false;
    int nExtensionBlocks = 0;
    uint32_t nControl = 0; // the graphic control block as a little-endian word: flags, delay, key index
};

// What a GIF file holds, read without decoding its images.
struct SGifSummary
{
    int nWidth = 0; // the logical screen
    int nHeight = 0;
    int nColorResolution = 0;
    int nBackgroundIndex = 0;
    bool bGlobalColorMap = false;
    uint32_t nBackgroundColor = 0; // 0xAARRGGBB: the global map's background entry, else transparent black
    int nLoopCount = -1;           // from a NETSCAPE2.0 block; -1 without one
    std::vector<SGifFrameDescriptor> aFrames;
};

// Reads the screen, colour map and image descriptors of a GIF file in memory; false for data that is
// no GIF or is damaged before its end.
bool ReadGifSummary(const uint8_t* pData, size_t nSize, SGifSummary& summary);

// Tries the decoder of nKind first, then BMP, PNG, JPEG and GIF.
EImageResult DecodeImageData(const uint8_t* pData, size_t nSize, int nKind, CPixels& out,
                             bool* pJpegKeepable);
// The message for a failed load of strPath.
QString DescribeImageError(EImageResult result, const QString& strPath);

// JPEG of the colour channels (alpha ignored) at a quality 0..100. With bSwfForm the result is a
// tables-only stream followed by an abbreviated image stream, as SWF bitmap tags carry it; otherwise
// a complete baseline file. Empty on failure.
std::vector<uint8_t> EncodeJpeg(const uint32_t* pPixels, int nWidth, int nHeight, int nQuality,
                                bool bSwfForm);
bool WriteJpegFile(const uint32_t* pPixels, int nWidth, int nHeight, const QString& strPath, int nQuality,
                   QString* pError);
