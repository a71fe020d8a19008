// A media object written as an FLV file, its video re-encoded with a media character's settings.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <QFile>
#include <QFileInfo>

#include "foundation/Numeric.h"
#include "media/MediaObj.h"
#include "media/SoundStreamWriter.h"
#include "media/StringIds.h"
#include "media/flv/FlvFileWriter.h"
#include "media/readers/MediaVideoReader.h"
#include "media/video/FlvFrameEncoder.h"
#include "model/MediaCore.h"

namespace
{
constexpr int kCodecH263 = 2;
constexpr int kCodecScreenVideo = 3;

// The frames that carry a navigation cue point. Mode 0: the first, the last and, with a key frame
// interval, its multiples; mode 1: the first frame at or past each multiple of the interval (seconds).
// Other modes have none.
std::vector<int> CueFrames(int nMode, double dInterval, int nKeyInterval, int nFrames, double dFrameRate)
{
    std::vector<int> a;
    if (nMode == 0)
    {
        for (int f = 0; f < nFrames; ++f)
        {
            if (f == 0 || f == nFrames - 1 || (nKeyInterval >= 1 && f % nKeyInterval == 0))
            {
                a.push_back(f);
            }
        }
    }
    else if (nMode == 1 && dInterval > 0)
    {
        double m = 0;
        for (int f = 0; f < nFrames; ++f)
        {
            const double t = f / dFrameRate;
            if (t >= m * dInterval)
            {
                a.push_back(f);
                m = std::floor(t / dInterval) + 1;
            }
        }
    }
    return a;
}

// The onMetaData script tag: an ECMA array of the stream's properties, then the cue points at aCues
// (frame numbers) when there are any.
void WriteMetaData(FlvFileWriter& flv, double dFrameRate, double dDuration, int nWidth, int nHeight,
                   int nVideoCodec, int nAudioCodec, bool bVideo, bool bAudio, const QString& strTitle,
                   const std::vector<int>* pCues)
{
    auto name = [&](const char* p)
    {
        const size_t n = std::strlen(p);
        flv.WriteUIntBE(n, 2);
        flv.WriteBytes(p, n);
    };
    flv.BeginTag(FlvFileWriter::TAG_SCRIPT, 0.0);
    flv.WriteUIntBE(2, 1); // string
    name("onMetaData");
    flv.WriteUIntBE(8, 1); // ECMA array
    flv.WriteUIntBE(0, 4);
    name("duration");
    flv.WriteAmfNumber(dDuration);
    if (bVideo)
    {
        name("framerate");
        flv.WriteAmfNumber(dFrameRate);
        name("width");
        flv.WriteAmfNumber(nWidth);
        name("height");
        flv.WriteAmfNumber(nHeight);
        name("videocodecid");
        flv.WriteAmfNumber(nVideoCodec);
    }
    if (bAudio)
    {
        name("audiocodecid");
        flv.WriteAmfNumber(nAudioCodec);
    }
    name("canSeekToEnd");
    flv.WriteAmfBoolean(true);
    const QByteArray title = strTitle.toUtf8();
    name("svTitle");
    flv.WriteUIntBE(2, 1);
    flv.WriteUIntBE(static_cast<uint64_t>(std::min<qsizetype>(title.size(), 0xFFFF)), 2);
    flv.WriteBytes(title.constData(), static_cast<size_t>(std::min<qsizetype>(title.size(), 0xFFFF)));
    auto string = [&](const char* p)
    {
        flv.WriteUIntBE(2, 1);
        name(p);
    };
    auto end = [&]()
    {
        name(""); // object end: an empty name and the end marker
        flv.WriteUIntBE(9, 1);
    };
    if (pCues)
    {
        name("cuePoints");
        flv.WriteUIntBE(8, 1);
        flv.WriteUIntBE(pCues->size(), 4);
        for (size_t i = 0; i < pCues->size(); ++i)
        {
            name(std::to_string(i).c_str());
            flv.WriteUIntBE(8, 1);
            flv.WriteUIntBE(3, 4);
            name("name");
            string("");
            name("time");
            flv.WriteAmfNumber(std::floor((*pCues)[i] / dFrameRate * 1000 + 0.5) / 1000);
            name("type");
            string("navigation");
            end();
        }
        end();
    }
    name(""); // object end: an empty name and the end marker
    flv.WriteUIntBE(9, 1);
    flv.EndTag();
}
} // namespace

unsigned CMediaObj::ExportFLV(const QString& strPath, double dFrameRate, const CMediaCore& core,
                              const std::function<bool(double)>& pProgress) const
{
    if (!(dFrameRate > 0) || !std::isfinite(dFrameRate))
    {
        return IDS_CONVERT_FAILED;
    }
    const bool bVideo = (core.m_nStreams & 2) && HasVideoStream();
    const bool bAudio = (core.m_nStreams & 1) && HasSoundStream();
    const int nCodec = (core.m_nVideoCodec & 0x0F) == kCodecScreenVideo ? kCodecScreenVideo : kCodecH263;

    FlvFileWriter flv;
    if (!flv.Open(strPath))
    {
        return IDS_CONVERT_FAILED;
    }
    flv.WriteHeader(bVideo, bAudio);
    double dDuration = bVideo ? m_dVideoDuration : 0.0;
    if (bAudio)
    {
        dDuration = std::max(dDuration, m_dAudioDuration);
    }
    const int nFrames = static_cast<int>(std::ceil(dDuration * dFrameRate)) + 1;
    // Sound at least ten times a second.
    int u = 1;
    while (dFrameRate * u < 10)
    {
        ++u;
    }

    // The output size: the first picture's, scaled by the character's percentages.
    int nSourceWidth = 0, nSourceHeight = 0;
    if (bVideo)
    {
        MediaVideoReader probe(this, 0, dDuration);
        bool bKey = false;
        probe.DecodeFrame(0, nSourceWidth, nSourceHeight, nullptr, bKey, false);
    }
    const int nWidth = std::max(1, nSourceWidth * core.m_nFrameWidthPercent / 100);
    const int nHeight = std::max(1, nSourceHeight * core.m_nFrameHeightPercent / 100);
    const bool bHaveVideo = bVideo && nSourceWidth > 0 && nSourceHeight > 0;

    CSoundStreamWriter audio;
    const int nAudioCodec = core.m_nCompression == CMediaCore::COMPRESSION_PCM     ? 3
                            : core.m_nCompression == CMediaCore::COMPRESSION_ADPCM ? 1
                                                                                   : 2;
    const int nKeyInterval = core.GetKeyframeFrames(dFrameRate);
    const std::vector<int> aCues =
        CueFrames(core.m_nNavigationMode, core.m_dNavigationInterval, nKeyInterval, nFrames, dFrameRate);
    const bool bCues =
        core.m_nNavigationMode == 0 || (core.m_nNavigationMode == 1 && core.m_dNavigationInterval > 0);
    WriteMetaData(flv, dFrameRate, dDuration, nWidth, nHeight, nCodec, nAudioCodec, bHaveVideo, bAudio,
                  QFileInfo(strPath).completeBaseName(), bCues ? &aCues : nullptr);
    if (bAudio)
    {
        audio.InitForMedia(core, dFrameRate * u, this);
        audio.WriteHead(nullptr);
    }

    FlvFrameEncoder encoder;
    if (bHaveVideo && nCodec == kCodecH263 &&
        !encoder.Open(nCodec, nWidth, nHeight, nFrames, -(nKeyInterval >= 1 ? nKeyInterval : nFrames),
                      1.0 / dFrameRate, core.m_nQuality, core.m_bDeepMotion ? 1 : 0, core.m_nBitRate * 1000,
                      0))
    {
        flv.Close();
        QFile::remove(strPath);
        return IDS_CONVERT_FAILED;
    }

    MediaVideoReader reader(this, 0, dDuration);
    std::vector<uint8_t> aPixels, aPrevious;
    for (int f = 0; f < nFrames; ++f)
    {
        if (pProgress && !pProgress(double(f) / nFrames))
        {
            flv.Close();
            QFile::remove(strPath);
            return IDS_CONVERT_CANCELLED;
        }
        const double t = f / dFrameRate;
        if (bAudio)
        {
            for (int b = f * u; b < f * u + u; ++b)
            {
                audio.WriteFrame(nullptr, b, &flv, nullptr, nullptr, false);
            }
        }
        if (!bHaveVideo)
        {
            continue;
        }
        int w = 0, h = 0;
        bool bDecoderKey = f == 0;
        const bool bNew = reader.DecodeFrame(t, w, h, &aPixels, bDecoderKey, false);
        // In cue-point mode 1 the cue frames are key frames too, so that a seek lands on them.
        const bool bCueKey = core.m_nNavigationMode == 1 && std::binary_search(aCues.begin(), aCues.end(), f);
        const bool bKey = f == 0 || f == nFrames - 1 || bCueKey ||
                          (nKeyInterval >= 1 ? f % nKeyInterval == 0 : (bNew && bDecoderKey));
        if ((bNew || bKey) && !aPixels.empty() && w > 0 && h > 0)
        {
            ResizePicture(aPixels, w, h, nWidth, nHeight);
            // An unchanged picture costs nothing unless it must be a key frame.
            if (!bKey && aPixels == aPrevious)
            {
                if (nCodec == kCodecH263)
                {
                    encoder.SkipFrame();
                }
                continue;
            }
            const bool bOk = nCodec == kCodecScreenVideo
                                 ? encoder.EncodeScreenVideo(aPixels.data(), nWidth, nHeight, bKey,
                                                             core.m_nBlockWidth, core.m_nBlockHeight)
                                 : encoder.EncodePicture(aPixels.data(), bKey);
            aPrevious = aPixels;
            if (bOk)
            {
                flv.WriteVideoTag(t, bKey, nCodec, encoder.GetOutput().GetData(),
                                  encoder.GetOutput().GetSize());
            }
        }
        else if (nCodec == kCodecH263)
        {
            encoder.SkipFrame();
        }
    }
    encoder.Finish();
    if (!flv.Close())
    {
        QFile::remove(strPath);
        return IDS_CONVERT_FAILED;
    }
    return IDS_CONVERT_SUCCESS;
}
