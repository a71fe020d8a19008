#include "media/VideoExporter.h"

#include <algorithm>
#include <cmath>

#include "media/MediaObj.h"
#include "media/cache/MediaCache.h"
#include "media/flv/FlvTag.h"
#include "media/readers/MediaVideoReader.h"
#include "media/video/FlvFrameEncoder.h"
#include "media/video/FrameConversion.h"
#include "model/MediaCore.h"
#include "swf/model/SwfCodes.h"
#include "swf/writer/Swf.h"

namespace
{
constexpr int kCodecH263 = 2;
constexpr int kCodecScreenVideo = 3;
// Colours from this value up name no background.
constexpr uint32_t kNoBackground = 0x01000000;

// A picture due by the start of a movie frame goes into that frame.
double DueBy(int nFrame, double dRate)
{
    return nFrame / dRate + 1e-6;
}
} // namespace

bool SVideoFrameValues::SameLook(const SVideoFrameValues& other) const
{
    constexpr double kSame = 1e-10;
    if (crBackground != other.crBackground || std::abs(dPixelation - other.dPixelation) > kSame)
    {
        return false;
    }
    for (int i = 0; i < 4; ++i)
    {
        if (std::abs(adColour[i] - other.adColour[i]) > kSame)
        {
            return false;
        }
    }
    return true;
}

bool SVideoFrameValues::IsNeutral() const
{
    return !bForceKey && !bRestart && SameLook(SVideoFrameValues());
}

CVideoExporter::CVideoExporter(const CMediaCore& core, double dMovieFrameRate)
    : m_core(core)
    , m_dRate(dMovieFrameRate > 0 && std::isfinite(dMovieFrameRate) ? dMovieFrameRate : 12.0)
{
}

CVideoExporter::~CVideoExporter() = default;

void CVideoExporter::CompositeOverBackground(uint8_t* pBgra, size_t nPixels, uint32_t crBackground)
{
    if (crBackground >= kNoBackground)
    {
        return;
    }
    const unsigned aColour[3] = {(crBackground >> 16) & 0xFF, (crBackground >> 8) & 0xFF,
                                 crBackground & 0xFF};
    for (size_t i = 0; i < nPixels; ++i)
    {
        uint8_t* p = pBgra + i * 4;
        const unsigned a = p[3];
        if (a == 255)
        {
            continue;
        }
        for (int c = 0; c < 3; ++c)
        {
            p[c] = uint8_t(((aColour[c] * (256 - a)) >> 8) + ((p[c] * (a + 1)) >> 8));
        }
        p[3] = 255;
    }
}

bool CVideoExporter::Begin(int nFrames)
{
    m_aPictures.clear();
    m_nNext = 0;
    m_nCodec = m_nWidth = m_nHeight = 0;
    m_bCopy = false;
    m_bFromCache = false;
    const CMediaObj* pSource = m_core.GetMediaObj();
    // Pictures come from FLV video tags, or from the file bytes that older movies hold.
    if (!pSource || !m_core.HasVideo() || nFrames <= 0 ||
        (pSource->m_aRawSource.empty() && (pSource->m_aVideoTags.empty() || !pSource->m_aVideoTags.front())))
    {
        return false;
    }

    MediaVideoReader probe(pSource, 0, pSource->m_dVideoDuration);
    int nSourceWidth = 0, nSourceHeight = 0;
    bool bKey = false;
    probe.DecodeFrame(0, nSourceWidth, nSourceHeight, nullptr, bKey, false);
    if (nSourceWidth <= 0 || nSourceHeight <= 0)
    {
        return false;
    }

    m_nCodec = (m_core.m_nVideoCodec & 0x0F) == kCodecScreenVideo ? kCodecScreenVideo : kCodecH263;
    m_nWidth = std::clamp(nSourceWidth * m_core.m_nFrameWidthPercent / 100, 1, 0xFFFF);
    m_nHeight = std::clamp(nSourceHeight * m_core.m_nFrameHeightPercent / 100, 1, 0xFFFF);
    const int nSourceCodec =
        pSource->m_aRawSource.empty() ? pSource->m_aVideoTags.front()->m_nFlags & 0x0F : 0;
    // Effects that change the look or the key frames need every picture encoded again.
    bool bEffects = false;
    for (int f = 0; m_frameValues && f < nFrames && !bEffects; ++f)
    {
        bEffects = !m_frameValues(f).IsNeutral();
    }
    if (!bEffects && nSourceCodec == m_nCodec && m_nWidth == nSourceWidth && m_nHeight == nSourceHeight)
    {
        m_bCopy = true;
        return CopySourcePictures(nFrames);
    }
    if (TakeCachedPictures(nFrames))
    {
        return true;
    }
    if (!EncodePictures(nFrames))
    {
        return false;
    }
    StorePicturesInCache(nFrames);
    return true;
}

bool CVideoExporter::TakeCachedPictures(int nFrames)
{
    if (!m_pCache)
    {
        return false;
    }
    const auto* pEntry = dynamic_cast<const MediaCacheObjVideo*>(
        m_pCache->FindEntry(MediaCacheObj::KIND_VIDEO, m_pCacheKey, &m_core));
    if (!pEntry || pEntry->GetFrameCount() != nFrames || pEntry->GetMadeWith() != DigestOfEncoding(nFrames))
    {
        return false;
    }
    // Cache frame: the time, the data, the picture's width and height, its key frame flag and whether
    // the movie frame has a picture at all.
    std::vector<SPicture> aPictures;
    for (int f = 0; f < nFrames; ++f)
    {
        const MediaCacheObjVideoFrame* pFrame = pEntry->GetFrame(f);
        if (!pFrame || pFrame->bEmpty)
        {
            return false;
        }
        if (!pFrame->byValue2)
        {
            continue;
        }
        if (pFrame->nValue1 != m_nWidth || pFrame->nValue2 != m_nHeight || !pFrame->data.GetData())
        {
            return false;
        }
        SPicture picture;
        picture.nMovieFrame = f;
        picture.bKey = pFrame->byValue1 != 0;
        picture.nFlags = uint8_t((picture.bKey ? 0x10 : 0x20) | m_nCodec);
        picture.aBody.assign(pFrame->data.GetData(), pFrame->data.GetData() + pFrame->data.GetSize());
        aPictures.push_back(std::move(picture));
    }
    if (aPictures.empty())
    {
        return false;
    }
    m_aPictures = std::move(aPictures);
    m_bFromCache = true;
    return true;
}

void CVideoExporter::StorePicturesInCache(int nFrames) const
{
    if (!m_pCache)
    {
        return;
    }
    // The cache only keeps the character's address as its key; it never changes the character.
    MediaCacheObjVideo* pEntry = m_pCache->AddVideoEntry(m_pCacheKey, const_cast<CMediaCore*>(&m_core));
    pEntry->SetFrameCount(nFrames);
    pEntry->SetMadeWith(DigestOfEncoding(nFrames));
    size_t nPicture = 0;
    for (int f = 0; f < nFrames; ++f)
    {
        const SPicture* p = nPicture < m_aPictures.size() && m_aPictures[nPicture].nMovieFrame == f
                                ? &m_aPictures[nPicture++]
                                : nullptr;
        if (!p)
        {
            pEntry->SetVideoFrame(f, SharedByteArray(), f / m_dRate, 0, 0, 0, 0);
            continue;
        }
        SharedByteArray data;
        data.Assign(p->aBody.data(), p->aBody.size());
        pEntry->SetVideoFrame(f, data, f / m_dRate, m_nWidth, m_nHeight, p->bKey ? 1 : 0, 1);
    }
}

uint64_t CVideoExporter::DigestOfEncoding(int nFrames) const
{
    // FNV-1a over the values' bytes; never 0, which an entry nobody set holds.
    uint64_t h = 0xcbf29ce484222325ull;
    auto add = [&h](const auto& value)
    {
        const auto* p = reinterpret_cast<const uint8_t*>(&value);
        for (size_t i = 0; i < sizeof(value); ++i)
        {
            h = (h ^ p[i]) * 0x100000001b3ull;
        }
    };
    add(m_nCodec), add(m_nWidth), add(m_nHeight), add(m_dRate), add(nFrames);
    add(m_core.m_nQuality), add(m_core.m_nBitRate), add(m_core.m_bDeepMotion), add(m_core.m_nBlockWidth);
    add(m_core.m_nBlockHeight), add(m_core.m_crBackground), add(m_core.GetKeyframeFrames(m_dRate));
    add(m_core.m_nEncoderLevel), add(m_core.m_nQualityMode), add(m_bExhaustiveSearch);
    for (int f = 0; m_frameValues && f < nFrames; ++f)
    {
        const SVideoFrameValues v = m_frameValues(f);
        add(v.crBackground), add(v.dPixelation), add(v.bForceKey), add(v.bRestart);
        for (double d : v.adColour)
        {
            add(d);
        }
    }
    return h != 0 ? h : 1;
}

bool CVideoExporter::CopySourcePictures(int nFrames)
{
    // Every picture due in the movie's time counts, since each later one is coded against the one
    // before it.
    const std::vector<CFLVTag*>& aTags = m_core.GetMediaObj()->m_aVideoTags;
    int nFrame = 0;
    for (size_t i = 0; i < aTags.size() && aTags[i] && (aTags[i]->m_nFlags & 0x0F) == m_nCodec; ++i)
    {
        const CFLVTag& tag = *aTags[i];
        while (nFrame < nFrames && tag.m_dTime > DueBy(nFrame, m_dRate))
        {
            ++nFrame;
        }
        if (nFrame >= nFrames)
        {
            break;
        }
        SPicture picture;
        picture.nMovieFrame = nFrame;
        picture.nFlags = tag.m_nFlags;
        picture.bKey = (tag.m_nFlags >> 4) == 1;
        picture.aBody.assign(tag.m_data.GetData(), tag.m_data.GetData() + tag.m_data.GetSize());
        m_aPictures.push_back(std::move(picture));
    }
    return !m_aPictures.empty();
}

bool CVideoExporter::EncodePictures(int nFrames)
{
    const CMediaObj& source = *m_core.GetMediaObj();
    const double dDuration = source.m_dVideoDuration;
    const int nInterval = std::max(0, m_core.GetKeyframeFrames(m_dRate));
    FlvFrameEncoder encoder;
    if (m_nCodec == kCodecH263)
    {
        const double dEncoderRate =
            source.m_dFrameRate > 0 ? std::min(source.m_dFrameRate, m_dRate) : m_dRate;
        const int nAllFrames = std::max(1, int(std::ceil(dDuration * m_dRate)));
        if (!encoder.Open(m_nCodec, m_nWidth, m_nHeight, nAllFrames,
                          -(nInterval > 0 ? nInterval : nAllFrames), 1.0 / dEncoderRate, m_core.m_nQuality,
                          m_core.m_bDeepMotion || m_bExhaustiveSearch ? 1 : 0,
                          m_core.GetVideoBytesPerSecond() * 8, 0))
        {
            return false;
        }
    }

    MediaVideoReader reader(&source, 0, dDuration);
    std::vector<uint8_t> aDecoded, aPixels;
    SVideoFrameValues last;
    int nLastKey = 0;
    int nOrigin = 0; // the frame the video (last) started from
    for (int f = 0; f < nFrames; ++f)
    {
        const SVideoFrameValues values = ValuesAt(f);
        if (values.bRestart && f > nOrigin)
        {
            reader.Open(&source, 0, dDuration);
            nOrigin = f;
        }
        const double dTime = (f - nOrigin) / m_dRate;
        // Frames past the video's end bring no picture (until it starts again).
        if (dTime >= dDuration)
        {
            continue;
        }
        int w = 0, h = 0;
        bool bKeyHint = false;
        const bool bNew = reader.DecodeFrame(dTime, w, h, &aPixels, bKeyHint, false) && w > 0 && h > 0;
        if (bNew)
        {
            ResizePicture(aPixels, w, h, m_nWidth, m_nHeight);
            aDecoded = aPixels;
        }
        // No new picture: the last one again only when the effects changed its look.
        else if (aDecoded.empty() || (values.SameLook(last) && !values.bForceKey))
        {
            continue;
        }
        else
        {
            aPixels = aDecoded;
        }
        last = values;
        const size_t nPixels = size_t(m_nWidth) * size_t(m_nHeight);
        CompositeOverBackground(aPixels.data(), nPixels, values.crBackground);
        AdjustFrameColours(m_nWidth, m_nHeight, aPixels.data(), values.adColour[0], values.adColour[1],
                           values.adColour[2], values.adColour[3]);
        PixelateFrame(m_nWidth, m_nHeight, aPixels.data(), values.dPixelation);

        const int nNumber = int(m_aPictures.size());
        bool bKey =
            nNumber == 0 || (nInterval > 0 ? nNumber - nLastKey >= nInterval : bKeyHint) || values.bForceKey;
        const bool bOk = m_nCodec == kCodecScreenVideo
                             ? encoder.EncodeScreenVideo(aPixels.data(), m_nWidth, m_nHeight, bKey,
                                                         m_core.m_nBlockWidth, m_core.m_nBlockHeight)
                             : encoder.EncodePicture(aPixels.data(), bKey);
        if (!bOk)
        {
            return false;
        }
        const SharedByteArray& body = encoder.GetOutput();
        SPicture picture;
        picture.nMovieFrame = f;
        picture.bKey = bKey;
        picture.nFlags = uint8_t((bKey ? 0x10 : 0x20) | m_nCodec);
        picture.aBody.assign(body.GetData(), body.GetData() + body.GetSize());
        m_aPictures.push_back(std::move(picture));
        if (bKey)
        {
            nLastKey = nNumber;
        }
    }
    encoder.Finish();
    return !m_aPictures.empty();
}

SVideoFrameValues CVideoExporter::ValuesAt(int nFrame) const
{
    if (m_frameValues)
    {
        return m_frameValues(nFrame);
    }
    SVideoFrameValues values;
    values.crBackground = m_core.m_crBackground;
    return values;
}

int CVideoExporter::WriteFrame(CSwf& swf, uint16_t nStreamId, int nFrame)
{
    int nLast = -1;
    for (; m_nNext < m_aPictures.size() && m_aPictures[m_nNext].nMovieFrame <= nFrame; ++m_nNext)
    {
        const SPicture& picture = m_aPictures[m_nNext];
        swf.BeginTag(TAG_VIDEO_FRAME);
        swf.WriteU16(nStreamId);
        swf.WriteU16(uint32_t(m_nNext));
        if (m_nCodec == kCodecScreenVideo)
        {
            swf.WriteU8(picture.nFlags); // frame type and codec
        }
        swf.WriteBytes(picture.aBody.data(), picture.aBody.size());
        swf.EndTag(true);
        nLast = int(m_nNext);
    }
    return nLast;
}

std::vector<int> CVideoExporter::GetKeyFrames() const
{
    std::vector<int> a;
    for (size_t i = 0; i < m_aPictures.size(); ++i)
    {
        if (m_aPictures[i].bKey)
        {
            a.push_back(int(i));
        }
    }
    return a;
}
