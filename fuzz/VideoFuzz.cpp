// libFuzzer target for FLV video. The first byte chooses what the rest is read as:
//   0 an FLV file, read with its video tags, then every video tag decoded in order by one decoder;
//   1 H.263 pictures and 2 Screen Video frames, each as a 16-bit big-endian length and that many
//   bytes, decoded in order by one decoder (a length's top bit asks for the header only).
// Reading must end in tags or an error id, and decoding in a picture or false: no crash, hang, leak or
// read outside the data.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "media/MediaObj.h"
#include "media/flv/FlvTag.h"
#include "media/video/FlvFrameDecoder.h"

namespace
{
QTemporaryDir* g_pDir = nullptr;

// The picture a successful decode left, converted as the player will.
void Show(const FlvFrameDecoder& decoder)
{
    const int64_t nPixels = int64_t(decoder.GetWidth()) * decoder.GetHeight();
    if (nPixels <= 0 || nPixels > FlvFrameDecoder::kMaxPixels)
        return;
    std::vector<uint8_t> aPixels(size_t(nPixels) * 4);
    decoder.CopyBgra(aPixels.data(), decoder.GetWidth() * 4);
}

void ReadFile(const uint8_t* pData, size_t nSize)
{
    const QString strPath = g_pDir->filePath("in.flv");
    {
        QFile file(strPath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            __builtin_trap();
        file.write(reinterpret_cast<const char*>(pData), static_cast<qint64>(nSize));
    }
    CMediaObj media;
    if (media.ReadFLV(strPath, true) != 0)
        return;
    FlvFrameDecoder decoder;
    std::vector<uint8_t> aTag;
    for (const CFLVTag* pTag : media.m_aVideoTags)
    {
        aTag.assign(1, pTag->m_nFlags);
        aTag.insert(aTag.end(), pTag->m_data.GetData(), pTag->m_data.GetData() + pTag->m_data.GetSize());
        if (decoder.DecodeTag(aTag.data(), aTag.size()))
            Show(decoder);
    }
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
            Show(decoder);
        p += 2 + nLength;
        n -= 2 + nLength;
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* pArgc, char*** pArgv)
{
    static QCoreApplication* s_pApp = new QCoreApplication(*pArgc, *pArgv);
    (void)s_pApp;
    g_pDir = new QTemporaryDir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize < 1)
        return 0;
    switch (pData[0] % 3)
    {
    case 0:
        ReadFile(pData + 1, nSize - 1);
        break;
    case 1:
        DecodePieces(pData + 1, nSize - 1, false);
        break;
    default:
        DecodePieces(pData + 1, nSize - 1, true);
        break;
    }
    return 0;
}
