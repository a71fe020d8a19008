#include "MediaFixtures.h"

#include <vector>

#include <QDataStream>
#include <QFile>

#include <gtest/gtest.h>

#include "media/MediaObj.h"
#include "media/VideoObj.h"
#include "media/flv/FlvTag.h"
#include "media/video/FlvFrameEncoder.h"
#include "model/MediaCore.h"

namespace bztest
{
namespace
{
constexpr int kWidth = 64, kHeight = 48, kPictures = 6;
} // namespace

// Writes a mono 16-bit WAV file of nFrames samples (a saw-tooth) at nRate; false when it cannot.
bool WriteWav(const QString& strPath, int nRate, int nFrames)
{
    QFile file(strPath);
    if (!file.open(QIODevice::WriteOnly))
    {
        return false;
    }
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    const quint32 nData = quint32(nFrames * 2);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + nData);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << quint32(nRate) << quint32(nRate * 2) << quint16(2)
        << quint16(16);
    out.writeRawData("data", 4);
    out << nData;
    for (int i = 0; i < nFrames; ++i)
    {
        out << qint16((i * 37) % 2000 - 1000);
    }
    return true;
}

CVideoObj* AddBarVideo(CBrivoObj* pScene, const QString& strName)
{
    auto* pVideo = new CVideoObj;
    pScene->AddChildTail(pVideo);
    pVideo->SetNameRaw(strName);
    auto* pSource = new CMediaObj;
    FlvFrameEncoder encoder;
    std::vector<uint8_t> aPixels(size_t(kWidth) * kHeight * 4);
    for (int i = 0; i < kPictures; ++i)
    {
        for (int y = 0; y < kHeight; ++y)
        {
            for (int x = 0; x < kWidth; ++x)
            {
                // A blue bar steps 8 pixels a picture over a grainy background that drifts 3 pixels a
                // picture: a whole-pixel descent from no motion stays caught in the grain, so only a
                // search that looks wider finds the drift.
                uint8_t* p = &aPixels[size_t(y * kWidth + x) * 4];
                const bool bBar = x / 8 == i;
                const uint32_t nGrain = (uint32_t(x - 3 * i + 64) * 2654435761u ^ uint32_t(y) * 40503u) >> 27;
                p[0] = uint8_t(bBar ? 30 : 60 + y * 2 + nGrain * 4);
                p[1] = uint8_t(bBar ? 30 : 40 + x + nGrain * 4);
                p[2] = uint8_t(bBar ? 220 : 90 + nGrain * 2);
                p[3] = 255;
            }
        }
        EXPECT_TRUE(encoder.EncodeScreenVideo(aPixels.data(), kWidth, kHeight, i == 0, 16, 16));
        const SharedByteArray& body = encoder.GetOutput();
        auto* pTag = new CFLVTag(body.GetSize(), body.GetData());
        pTag->m_nFlags = uint8_t((i == 0 ? 0x10 : 0x20) | 3);
        pTag->m_dTime = i / 6.0;
        pSource->m_aVideoTags.push_back(pTag);
    }
    pSource->m_dVideoDuration = 1.0;
    pSource->m_dFrameRate = 6;
    // The picture size the import found, which the media details show.
    pSource->m_nRawWidth = kWidth;
    pSource->m_nRawHeight = kHeight;
    pSource->SetFilePath(QStringLiteral("/media/bar.flv"));
    auto* pCore = new CMediaCore;
    pCore->SetMediaObj(pSource);
    pCore->m_nVideoCodec = 2;
    pCore->m_nQuality = 80;
    pCore->m_nQualityMode = 4;
    pCore->m_dKeyframeInterval = 1.0;
    pCore->m_bDeepMotion = false;
    pVideo->AttachMediaCore(pCore);
    return pVideo;
}
} // namespace bztest
