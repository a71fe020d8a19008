#include "media/readers/MovieVideoImport.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <QFile>

#include "media/CodecReview.h"
#include "media/StringIds.h"
#include "media/flv/FlvTag.h"
#include "media/readers/PictureConversion.h"
#include "media/video/FlvFrameEncoder.h"

#ifdef BZ_HAVE_FFMPEG_IMPORT
#include "media/readers/FfmpegStream.h"
#endif

namespace
{
constexpr int kQuality = 80;

#ifdef BZ_HAVE_FFMPEG_IMPORT
// The codec as the file names it: its four-character code when every character is a printable one,
// else FFmpeg's short name for it.
QString SourceCodecName(const AVCodecParameters& par)
{
    QString str;
    for (int i = 0; i < 4; ++i)
    {
        const char c = char((par.codec_tag >> (8 * i)) & 0xFF);
        if (c < 0x20 || c > 0x7E)
        {
            return QString::fromLatin1(avcodec_get_name(par.codec_id));
        }
        str += QLatin1Char(c);
    }
    return str;
}
#endif
} // namespace

int ImportMovieVideo(const QString& strPath, SImportedVideo& video)
{
    video = SImportedVideo();
#ifdef BZ_HAVE_FFMPEG_IMPORT
    av_log_set_level(AV_LOG_QUIET);
    SFfmpegStream r;
    if (!r.Open(QFile::encodeName(strPath), AVMEDIA_TYPE_VIDEO))
    {
        return IDS_FILE_NOT_SUPPORTED;
    }
    const int w = r.pCodec->width, h = r.pCodec->height;
    if (w < 1 || h < 1 || w > kMaxPictureSide || h > kMaxPictureSide)
    {
        return IDS_FILE_NOT_SUPPORTED;
    }
    const AVRational rate = av_guess_frame_rate(r.pFormat, r.Stream(), nullptr);
    double dRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0;
    if (!(dRate > 0 && dRate <= 1000))
    {
        dRate = 30;
    }
    const int nKeyInterval = std::max(1, int(std::lround(dRate)));

    FlvFrameEncoder encoder;
    if (!encoder.Open(2, w, h, 0, -nKeyInterval, 1 / dRate, kQuality, 0, 0, 0))
    {
        return IDS_FILE_NOT_SUPPORTED;
    }
    std::vector<uint8_t> aPixels;
    double dFirst = -1;
    auto fail = [&](int nId)
    {
        for (CFLVTag* p : video.aTags)
        {
            delete p;
        }
        video = SImportedVideo();
        return nId;
    };
    // Every picture the decoder hands out, in presentation order.
    while (r.Next())
    {
        const AVFrame& f = *r.pFrame;
        if (f.width != w || f.height != h || !FrameToBgra(f, aPixels))
        {
            return fail(IDS_FILE_NOT_SUPPORTED);
        }
        const bool bKey = video.aTags.size() % size_t(nKeyInterval) == 0;
        if (!encoder.EncodePicture(aPixels.data(), bKey))
        {
            ReportVideoImportError();
            return fail(IDS_IMPORT_ABORTED_ERROR);
        }
        const double dAt = r.FrameSeconds(-1);
        if (dAt >= 0 && dFirst < 0)
        {
            dFirst = dAt;
        }
        const double dTime = dAt >= 0 ? dAt - dFirst : double(video.aTags.size()) / dRate;
        const SharedByteArray& body = encoder.GetOutput();
        auto* pTag = new CFLVTag(body.GetSize(), body.GetData());
        pTag->m_nFlags = uint8_t((bKey ? 0x10 : 0x20) | 2);
        pTag->m_dTime = std::max(0.0, dTime);
        video.aTags.push_back(pTag);
        video.nLargestTag = std::max<int32_t>(video.nLargestTag, int32_t(body.GetSize() + 1));
        video.dDuration = std::max(video.dDuration, pTag->m_dTime + 1 / dRate);
    }
    if (video.aTags.empty())
    {
        return fail(IDS_FILE_NOT_SUPPORTED);
    }
    video.dFrameRate = dRate;
    video.nWidth = w;
    video.nHeight = h;
    video.strCodecName = SourceCodecName(*r.Stream()->codecpar);
    return 0;
#else
    (void)strPath;
    return IDS_FILE_NOT_SUPPORTED;
#endif
}
