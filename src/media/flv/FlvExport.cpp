// A media object written as an FLV file, its video re-encoded with a media character's settings.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <QDir>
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

// The onMetaData script tag: the stream's properties and statistics (patched when the file closes),
// the title, then the cue points at aCues (frame numbers) when there are any.
void WriteMetaData(FlvFileWriter& flv, double dFrameRate, double dDuration, int nWidth, int nHeight,
                   int nVideoCodec, int nAudioCodec, const QString& strTitle, const std::vector<int>* pCues)
{
    flv.WriteMetaData(dFrameRate, dDuration, nWidth, nHeight, nVideoCodec, nAudioCodec, true);
    flv.AddStringProperty("svTitle", strTitle.toUtf8());
    if (pCues)
    {
        flv.BeginCuePoints();
        for (int nFrame : *pCues)
        {
            flv.AddNavigationCuePoint(nFrame / dFrameRate);
        }
        flv.EndArray();
    }
    flv.EndScriptTag();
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
    // As many frames as it takes to cover the duration, and not one more: the last picture already
    // lasts its frame period. Durations are whole milliseconds, so what lies less than half a
    // millisecond past a frame does not make another.
    const int nFrames = std::max(1, static_cast<int>(std::ceil((dDuration - 0.0005) * dFrameRate)));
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
    WriteMetaData(flv, dFrameRate, dDuration, bHaveVideo ? nWidth : 0, bHaveVideo ? nHeight : 0, nCodec,
                  nAudioCodec, QFileInfo(strPath).completeBaseName(), bCues ? &aCues : nullptr);
    if (bAudio)
    {
        audio.InitForMedia(core, dFrameRate * u, this);
        audio.WriteHead(nullptr);
    }

    FlvFrameEncoder encoder;
    if (bHaveVideo && nCodec == kCodecH263 &&
        !encoder.Open(nCodec, nWidth, nHeight, nFrames, -(nKeyInterval >= 1 ? nKeyInterval : nFrames),
                      1.0 / dFrameRate, core.m_nQuality, core.m_bDeepMotion ? 1 : 0,
                      core.GetVideoBytesPerSecond() * 8, 0))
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

QString CMediaObj::WriteTempCopy() const
{
    // The name is taken with the file's creation, so two copies never share one.
    QString strPath;
    for (int n = 0; strPath.isEmpty() && n < 10000; ++n)
    {
        QFile file(QDir::temp().filePath(QStringLiteral("video%1.flv").arg(n)));
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        {
            strPath = file.fileName();
        }
        else if (!file.exists())
        {
            return {};
        }
    }
    FlvFileWriter writer;
    if (strPath.isEmpty() || !writer.Open(strPath))
    {
        QFile::remove(strPath);
        return {};
    }
    writer.WriteHeader(!m_aVideoTags.empty(), !m_aAudioTags.empty());
    auto write = [&writer](const CFLVTag& tag, uint8_t nType)
    {
        writer.BeginTag(nType, tag.m_dTime);
        writer.WriteBytes(&tag.m_nFlags, 1);
        if (tag.m_data.GetSize() > 0)
        {
            writer.WriteBytes(tag.m_data.GetData(), tag.m_data.GetSize());
        }
        writer.EndTag();
    };
    size_t v = 0, a = 0;
    while (v < m_aVideoTags.size() || a < m_aAudioTags.size())
    {
        if (a == m_aAudioTags.size() ||
            (v < m_aVideoTags.size() && m_aVideoTags[v]->m_dTime <= m_aAudioTags[a]->m_dTime))
        {
            write(*m_aVideoTags[v++], FlvFileWriter::TAG_VIDEO);
        }
        else
        {
            write(*m_aAudioTags[a++], FlvFileWriter::TAG_AUDIO);
        }
    }
    if (!writer.Close())
    {
        QFile::remove(strPath);
        return {};
    }
    return strPath;
}
