// GIF through giflib's record-level reader: frames other than the one asked for are skipped without
// decoding, and the asked frame's size is checked before its pixels are allocated (the library's
// whole-file reader allocates every frame at its declared size first).
#include <algorithm>
#include <cstring>

#include <gif_lib.h>

#include "images/ImageCodecs.h"
#include "images/Pixels.h"

namespace
{
struct SGifSource
{
    const uint8_t* p = nullptr;
    size_t n = 0;
    size_t nPos = 0;
};

int GifRead(GifFileType* gif, GifByteType* pOut, int nCount)
{
    auto* s = static_cast<SGifSource*>(gif->UserData);
    const size_t nTake = std::min(size_t(std::max(nCount, 0)), s->n - s->nPos);
    std::memcpy(pOut, s->p + s->nPos, nTake);
    s->nPos += nTake;
    return int(nTake);
}

struct SGifCloser
{
    GifFileType* gif = nullptr;
    ~SGifCloser()
    {
        int nError = 0;
        DGifCloseFile(gif, &nError);
    }
};

bool SkipCodeBlocks(GifFileType* gif)
{
    int nCodeSize = 0;
    GifByteType* pBlock = nullptr;
    if (DGifGetCode(gif, &nCodeSize, &pBlock) == GIF_ERROR)
    {
        return false;
    }
    while (pBlock)
    {
        if (DGifGetCodeNext(gif, &pBlock) == GIF_ERROR)
        {
            return false;
        }
    }
    return true;
}

// Reads one extension record: a graphic control block gives its word (flags, delay, key index), a
// NETSCAPE2.0 block the loop count; others are passed over. False on a read error.
bool ReadExtension(GifFileType* gif, uint32_t& nControl, int& nLoopCount)
{
    int nCode = 0;
    GifByteType* pExt = nullptr;
    if (DGifGetExtension(gif, &nCode, &pExt) == GIF_ERROR)
    {
        return false;
    }
    bool bFirst = true;
    bool bLoopBlock = false;
    while (pExt)
    {
        // pExt[0] is the block's length.
        if (bFirst && nCode == GRAPHICS_EXT_FUNC_CODE && pExt[0] >= 4)
        {
            nControl = uint32_t(pExt[1]) | uint32_t(pExt[2]) << 8 | uint32_t(pExt[3]) << 16 |
                       uint32_t(pExt[4]) << 24;
        }
        else if (bFirst && nCode == APPLICATION_EXT_FUNC_CODE)
        {
            bLoopBlock = pExt[0] == 11 && std::memcmp(pExt + 1, "NETSCAPE2.0", 11) == 0;
        }
        else if (!bFirst && bLoopBlock && pExt[0] >= 3)
        {
            nLoopCount = int(pExt[2]) | int(pExt[3]) << 8;
            bLoopBlock = false;
        }
        bFirst = false;
        if (DGifGetExtensionNext(gif, &pExt) == GIF_ERROR)
        {
            return false;
        }
    }
    return true;
}

// The frame's rows in file order; interlaced frames come in four passes (rows 0, 4, 2, 1 onward by 8,
// 8, 4, 2) and are put back in place.
bool ReadFrameIndices(GifFileType* gif, int w, int h, std::vector<uint8_t>& aIdx)
{
    aIdx.assign(size_t(w) * size_t(h), 0);
    auto row = [&](int y) { return DGifGetLine(gif, aIdx.data() + size_t(y) * size_t(w), w) != GIF_ERROR; };
    if (!gif->Image.Interlace)
    {
        for (int y = 0; y < h; ++y)
        {
            if (!row(y))
            {
                return false;
            }
        }
        return true;
    }
    static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    for (int nPass = 0; nPass < 4; ++nPass)
    {
        for (int y = kStart[nPass]; y < h; y += kStep[nPass])
        {
            if (!row(y))
            {
                return false;
            }
        }
    }
    return true;
}

EImageResult ResultOf(int nGifError)
{
    return nGifError == D_GIF_ERR_READ_FAILED || nGifError == D_GIF_ERR_EOF_TOO_SOON ? IMAGE_TRUNCATED
                                                                                     : IMAGE_BAD_DATA;
}
} // namespace

namespace
{
// What a walk over the records of a GIF file found.
struct SGifWalk
{
    int nFrames = 0;       // images seen before the end, the wanted one's data, or damage
    bool bDecoded = false; // the wanted frame is in the image
    EImageResult failure = IMAGE_OK;
    uint32_t nControl = 0; // the graphic control block just before the wanted frame
    int nLoopCount = -1;   // a NETSCAPE2.0 block met on the way
};

// Decodes the image the reader stands at (its descriptor read) with the colour map that applies:
// its own or else the global one. Transparent pixels are the key index's colour with alpha 0.
EImageResult DecodeFrameAt(GifFileType* gif, size_t nFileSize, uint32_t nControl, CPixels& out)
{
    const int w = gif->Image.Width, h = gif->Image.Height;
    const ColorMapObject* pMap = gif->Image.ColorMap ? gif->Image.ColorMap : gif->SColorMap;
    if (!pMap)
    {
        return IMAGE_BAD_DATA;
    }
    if (!IsPlausibleImageSize(w, h, nFileSize))
    {
        return IMAGE_TOO_LARGE;
    }
    std::vector<uint8_t> aIdx;
    if (!ReadFrameIndices(gif, w, h, aIdx) || !out.SetSize(w, h))
    {
        return ResultOf(gif->Error);
    }
    const int nTransparent = (nControl & 1) ? int(nControl >> 24) : -1;
    uint32_t* d = out.GetWritableData();
    for (size_t i = 0; i < aIdx.size(); ++i)
    {
        const int k = aIdx[i];
        if (k >= pMap->ColorCount)
        {
            d[i] = 0;
            continue;
        }
        const GifColorType& c = pMap->Colors[k];
        d[i] =
            (k == nTransparent ? 0u : 0xFF000000u) | uint32_t(c.Red) << 16 | uint32_t(c.Green) << 8 | c.Blue;
    }
    return IMAGE_OK;
}

// Reads the records of a GIF file in order: image nFrame is decoded into pOut and the walk ends there;
// every other image is passed over without decoding. With no frame wanted (nFrame < 0) the walk counts
// the images up to the end.
SGifWalk WalkGif(const uint8_t* pData, size_t nSize, int nFrame, CPixels* pOut)
{
    SGifWalk walk;
    SGifSource source{pData, nSize, 0};
    int nError = 0;
    SGifCloser closer{DGifOpen(&source, GifRead, &nError)};
    GifFileType* gif = closer.gif;
    if (!gif)
    {
        walk.failure = ResultOf(nError) == IMAGE_TRUNCATED ? IMAGE_TRUNCATED : IMAGE_BAD_HEADER;
        return walk;
    }
    uint32_t nPendingControl = 0;
    for (;;)
    {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR)
        {
            walk.failure = ResultOf(gif->Error);
            return walk;
        }
        if (type == TERMINATE_RECORD_TYPE)
        {
            return walk;
        }
        if (type == EXTENSION_RECORD_TYPE)
        {
            if (!ReadExtension(gif, nPendingControl, walk.nLoopCount))
            {
                walk.failure = ResultOf(gif->Error);
                return walk;
            }
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE)
        {
            walk.failure = IMAGE_BAD_DATA;
            return walk;
        }
        if (DGifGetImageDesc(gif) == GIF_ERROR)
        {
            walk.failure = ResultOf(gif->Error);
            return walk;
        }
        const int nIndex = walk.nFrames++;
        const uint32_t nControl = nPendingControl;
        nPendingControl = 0;
        if (nIndex == nFrame && pOut)
        {
            walk.nControl = nControl;
            walk.failure = DecodeFrameAt(gif, nSize, nControl, *pOut);
            walk.bDecoded = walk.failure == IMAGE_OK;
            return walk;
        }
        if (!SkipCodeBlocks(gif))
        {
            walk.failure = ResultOf(gif->Error);
            return walk;
        }
    }
}

bool IsGifSignature(const uint8_t* pData, size_t nSize)
{
    return nSize >= 6 && std::memcmp(pData, "GIF", 3) == 0;
}
} // namespace

EImageResult LoadGifAnimationFrame(const uint8_t* pData, size_t nSize, int nFrame, CPixels& out,
                                   uint32_t* pControl, int* pLoopCount)
{
    out.CPixels::Clear();
    if (!IsGifSignature(pData, nSize))
    {
        return IMAGE_NOT_THIS_FORMAT;
    }
    const SGifWalk walk = nFrame >= 0 ? WalkGif(pData, nSize, nFrame, &out) : SGifWalk();
    if (pControl)
    {
        *pControl = walk.nControl;
    }
    if (pLoopCount)
    {
        *pLoopCount = walk.nLoopCount;
    }
    if (!walk.bDecoded)
    {
        out.CPixels::Clear();
        return walk.failure != IMAGE_OK ? walk.failure : IMAGE_NO_FRAME;
    }
    out.m_strFormatName = QStringLiteral("GIF");
    out.m_nBitsPerPixel = 8;
    out.m_nFileSize = int32_t(std::min<size_t>(nSize, INT32_MAX));
    return IMAGE_OK;
}

int CountGifFrames(const uint8_t* pData, size_t nSize)
{
    return IsGifSignature(pData, nSize) ? WalkGif(pData, nSize, -1, nullptr).nFrames : 0;
}

EImageResult DecodeGif(const uint8_t* pData, size_t nSize, int nFrame, CPixels& out, SGifFrameInfo* pInfo)
{
    SGifFrameInfo info;
    const EImageResult r = LoadGifAnimationFrame(pData, nSize, nFrame, out, &info.nControl, &info.nLoopCount);
    if (r != IMAGE_NOT_THIS_FORMAT)
    {
        // Damage after the frame asked for costs only the later frames: they are not counted.
        const SGifWalk count = WalkGif(pData, nSize, -1, nullptr);
        info.nFrameCount = count.nFrames;
        info.nLoopCount = count.nLoopCount;
    }
    if (pInfo)
    {
        *pInfo = info;
    }
    return r;
}

bool ReadGifSummary(const uint8_t* pData, size_t nSize, SGifSummary& summary)
{
    summary = SGifSummary();
    if (!IsGifSignature(pData, nSize))
    {
        return false;
    }
    SGifSource source{pData, nSize, 0};
    int nError = 0;
    SGifCloser closer{DGifOpen(&source, GifRead, &nError)};
    GifFileType* gif = closer.gif;
    if (!gif)
    {
        return false;
    }
    summary.nWidth = gif->SWidth;
    summary.nHeight = gif->SHeight;
    summary.nColorResolution = gif->SColorResolution;
    summary.nBackgroundIndex = gif->SBackGroundColor;
    summary.bGlobalColorMap = gif->SColorMap != nullptr;
    if (gif->SColorMap && gif->SBackGroundColor >= 0 && gif->SBackGroundColor < gif->SColorMap->ColorCount)
    {
        const GifColorType& c = gif->SColorMap->Colors[gif->SBackGroundColor];
        summary.nBackgroundColor = 0xFF000000u | uint32_t(c.Red) << 16 | uint32_t(c.Green) << 8 | c.Blue;
    }
    SGifFrameDescriptor pending;
    for (;;)
    {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR)
        {
            return false;
        }
        if (type == TERMINATE_RECORD_TYPE)
        {
            return true;
        }
        if (type == EXTENSION_RECORD_TYPE)
        {
            ++pending.nExtensionBlocks;
            if (!ReadExtension(gif, pending.nControl, summary.nLoopCount))
            {
                return false;
            }
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE || DGifGetImageDesc(gif) == GIF_ERROR)
        {
            return false;
        }
        pending.nLeft = gif->Image.Left;
        pending.nTop = gif->Image.Top;
        pending.nWidth = gif->Image.Width;
        pending.nHeight = gif->Image.Height;
        pending.bInterlaced = gif->Image.Interlace;
        pending.bLocalColorMap = gif->Image.ColorMap != nullptr;
        summary.aFrames.push_back(pending);
        pending = SGifFrameDescriptor();
        if (!SkipCodeBlocks(gif))
        {
            return false;
        }
    }
}
