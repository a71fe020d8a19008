// libFuzzer target for FLV video. The first byte chooses what the rest is read as:
//   0 an FLV file, read with its video tags, then every video tag decoded in order by one decoder,
//     and the tags walked by time with the media video reader (32-bit and planar pictures);
//   1 H.263 pictures and 2 Screen Video frames, each as a 16-bit big-endian length and that many
//   bytes, decoded in order by one decoder (a length's top bit asks for the header only);
//   3 a movie file (named .avi) imported with its pictures through FFmpeg and our encoder.
// Reading must end in tags or an error id, and decoding in a picture or false: no crash, hang, leak or
// read outside the data.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <QFile>
#include <QTemporaryDir>

#include "FuzzApplication.h"
#include "media/MediaObj.h"
#include "media/flv/FlvTag.h"
#include "media/readers/MediaVideoReader.h"
#include "media/video/FlvFrameDecoder.h"

namespace
{

// The picture a successful decode left, converted as the player will.
void Show(const FlvFrameDecoder& decoder)
{
    const int64_t nPixels = int64_t(decoder.GetWidth()) * decoder.GetHeight();
    if (nPixels <= 0 || nPixels > FlvFrameDecoder::kMaxPixels)
    {
        return;
    }
    std::vector<uint8_t> aPixels(size_t(nPixels) * 4);
    decoder.CopyBgra(aPixels.data(), decoder.GetWidth() * 4);
}

// Every tag's time and a time between tags, in order, alternating the two picture layouts.
void WalkByTime(const CMediaObj& media)
{
    MediaVideoReader reader(&media, 0, 1e9);
    std::vector<uint8_t> aPixels;
    bool bPlanar = false;
    for (const CFLVTag* pTag : media.m_aVideoTags)
    {
        for (const double dTime : {pTag->m_dTime, pTag->m_dTime + 0.001})
        {
            int nWidth = 0, nHeight = 0;
            bool bKey = false;
            reader.DecodeFrame(dTime, nWidth, nHeight, &aPixels, bKey, bPlanar);
            bPlanar = !bPlanar;
        }
    }
}

QString WriteInput(const char* pName, const uint8_t* pData, size_t nSize)
{
    const QString strPath = FuzzScratchDir().filePath(pName);
    QFile file(strPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    {
        __builtin_trap();
    }
    file.write(reinterpret_cast<const char*>(pData), static_cast<qint64>(nSize));
    return strPath;
}

void ReadFile(const uint8_t* pData, size_t nSize)
{
    const QString strPath = WriteInput("in.flv", pData, nSize);
    CMediaObj media;
    if (media.ReadFLV(strPath, true) != 0)
    {
        return;
    }
    FlvFrameDecoder decoder;
    std::vector<uint8_t> aTag;
    for (const CFLVTag* pTag : media.m_aVideoTags)
    {
        aTag.assign(1, pTag->m_nFlags);
        aTag.insert(aTag.end(), pTag->m_data.GetData(), pTag->m_data.GetData() + pTag->m_data.GetSize());
        if (decoder.DecodeTag(aTag.data(), aTag.size()))
        {
            Show(decoder);
        }
    }
    WalkByTime(media);
}

void DecodePieces(const uint8_t* p, size_t n, bool bScreen)
{
    FlvFrameDecoder decoder;
    while (n >= 2)
    {
        const bool bHeaderOnly = p[0] & 0x80;
        const size_t nLength = std::min(size_t(((p[0] & 0x7F) << 8) | p[1]), n - 2);
        // Each piece in a buffer of its own size, so that a read past it is caught.
        const std::vector<uint8_t> aPiece(p + 2, p + 2 + nLength);
        const bool bOk = bScreen ? decoder.DecodeScreenVideo(aPiece.data(), aPiece.size(), bHeaderOnly)
                                 : decoder.DecodeH263(aPiece.data(), aPiece.size(), bHeaderOnly);
        if (bOk && !bHeaderOnly)
        {
            Show(decoder);
        }
        p += 2 + nLength;
        n -= 2 + nLength;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize < 1)
    {
        return 0;
    }
    switch (pData[0] % 4)
    {
    case 0:
        ReadFile(pData + 1, nSize - 1);
        break;
    case 1:
        DecodePieces(pData + 1, nSize - 1, false);
        break;
    case 2:
        DecodePieces(pData + 1, nSize - 1, true);
        break;
    default:
    {
        CMediaObj media;
        if (media.Open(WriteInput("in.avi", pData + 1, nSize - 1), true) == 0)
        {
            WalkByTime(media);
        }
        break;
    }
    }
    return 0;
}
