#include "media/VideoObj.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/Archive.h"
#include "foundation/ArchiveRead.h"
#include "foundation/LoadFailObjs.h"
#include "foundation/StringTable.h"
#include "media/MediaObj.h"
#include "media/StringIds.h"
#include "media/VideoExporter.h"
#include "media/cache/MediaCache.h"
#include "media/flv/FlvTag.h"
#include "media/video/FlvFrameDecoder.h"
#include "model/EffectObj.h"
#include "model/MediaCore.h"
#include "model/MovieDocument.h"
#include "swf/model/SwfCodes.h"
#include "swf/writer/Swf.h"

IMPLEMENT_SERIAL(CVideoObj, CMediaStreamObj, VERSIONABLE_SCHEMA | CVideoObj::kSchema)

namespace
{
constexpr int kCodecH263 = 2;
constexpr int kCodecScreenVideo = 3;
} // namespace

CVideoObj::CVideoObj() = default;

CVideoObj::CVideoObj(CBrivoObj* pParent)
    : CMediaStreamObj(pParent)
{
}

void CVideoObj::Serialize(CArchive& ar)
{
    CMediaStreamObj::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    const unsigned v = ExchangeSchemaByte(ar, kSchema);
    if (ar.IsStoring())
    {
        ar << uint8_t(m_bStreaming ? 1 : 0);
        return;
    }
    m_bStreaming = v >= 2 && ReadValue<uint8_t>(ar) != 0;
}

QString CVideoObj::GetDisplayName() const
{
    return GetName().isEmpty() ? LoadResString(IDS_EMBEDDED_VIDEO_NAME) : GetName();
}

bool CVideoObj::HasVideo() const
{
    const CMediaCore* pCore = GetMediaCore();
    return pCore && pCore->HasVideo();
}

bool CVideoObj::ReadPictureSize(const CFLVTag& tag, int& nWidth, int& nHeight)
{
    nWidth = nHeight = 0;
    const int nCodec = tag.m_nFlags & 0x0F;
    if (nCodec != kCodecH263 && nCodec != kCodecScreenVideo)
    {
        return false;
    }
    FlvFrameDecoder decoder;
    decoder.Init();
    const uint8_t* p = tag.m_data.GetData();
    const size_t n = tag.m_data.GetSize();
    const bool bRead =
        nCodec == kCodecH263 ? decoder.DecodeH263(p, n, true) : decoder.DecodeScreenVideo(p, n, true);
    if (!bRead)
    {
        return false;
    }
    nWidth = decoder.GetWidth();
    nHeight = decoder.GetHeight();
    return nWidth > 0 && nHeight > 0;
}

CDoublePoint CVideoObj::GetVideoFrameSize() const
{
    const CMediaCore* pCore = GetMediaCore();
    const CMediaObj* pSource = pCore ? pCore->GetMediaObj() : nullptr;
    int w = 0, h = 0;
    if (HasVideo() && pSource && !pSource->m_aRawSource.empty())
    {
        // A file kept as it is: the size its sequencer found at import.
        w = pSource->m_nRawWidth;
        h = std::abs(pSource->m_nRawHeight);
    }
    else if (HasVideo() && pSource && !pSource->m_aVideoTags.empty() && pSource->m_aVideoTags.front())
    {
        ReadPictureSize(*pSource->m_aVideoTags.front(), w, h);
    }
    // The size on stage: pixels, or a percentage of the picture's size.
    if (pCore && w > 0 && h > 0)
    {
        w = pCore->m_bWidthInPixels ? pCore->m_nStageWidth : w * pCore->m_nStageWidth / 100;
        h = pCore->m_bHeightInPixels ? pCore->m_nStageHeight : h * pCore->m_nStageHeight / 100;
    }
    return CDoublePoint(w, h);
}

CDoubleRect CVideoObj::ComputeBounds(int, bool)
{
    const CDoublePoint size = GetVideoFrameSize();
    if (size.x <= 0 || size.y <= 0)
    {
        return CDoubleRect();
    }
    return CDoubleRect(-size.x * 10, -size.y * 10, size.x * 10, size.y * 10);
}

bool CVideoObj::WriteExportFrame(CSwf* pSwf, int nFrame, const CMatrix3& m, const CColorTransform& c,
                                 int nMediaOffset)
{
    if (!HasVideo())
    {
        return true;
    }
    // The clip plays its pictures by itself from its first effect's frame on; the effects move, colour
    // and remove the placed clip frame by frame as they do any other object.
    if (HasEffects())
    {
        return nFrame < GetPlayStartFrame() || CSymbolObj::WriteExportFrame(pSwf, nFrame, m, c, nMediaOffset);
    }
    return PlaceClipAtStart(pSwf, nFrame, m, c, nMediaOffset);
}

void CVideoObj::GetExportFrameRanges(std::vector<std::pair<int, int>>& aRanges)
{
    if (HasEffects())
    {
        CSymbolObj::GetExportFrameRanges(aRanges);
        return;
    }
    aRanges.clear();
    const int nStart = GetPlayStartFrame();
    aRanges.emplace_back(nStart, nStart);
}

namespace
{
bool AnyEffect(const CEffectList& effects, bool (CEffectObj::*pfnTest)() const)
{
    for (POSITION pos = effects.GetChildren().GetHeadPosition(); pos;)
    {
        const CEffectObj* p = effects.GetNextItem(pos);
        if (p && (p->*pfnTest)())
        {
            return true;
        }
    }
    return false;
}
} // namespace

bool CVideoObj::HasVideoEffects() const
{
    return AnyEffect(GetEffectList(), &CEffectObj::HasVideoSettings);
}

SVideoFrameValues CVideoObj::GetVideoFrameValues(int nFrame) const
{
    SEffectVideoValues look;
    const CMediaCore* pCore = GetMediaCore();
    look.crBackground = pCore ? pCore->m_crBackground : 0x01000000;
    SVideoFrameValues values;
    const CEffectList& effects = GetEffectList();
    for (POSITION pos = effects.GetChildren().GetHeadPosition(); pos;)
    {
        const CEffectObj* p = effects.GetNextItem(pos);
        if (!p || p->GetStartFrame() > nFrame)
        {
            continue;
        }
        if (p->GetStartFrame() == nFrame)
        {
            values.bForceKey = values.bForceKey || p->IsVideoStartKeyframe();
            values.bRestart = values.bRestart || p->IsVideoRestart();
        }
        if (nFrame <= p->GetLastFrame())
        {
            look = p->GetVideoValuesAt(nFrame - p->GetStartFrame(), look);
            break;
        }
        look = p->GetEndVideoValues(look);
    }
    // The picture code takes the colour values in percent and the hue in degrees.
    values.crBackground = look.crBackground;
    values.adColour[0] = look.adValues[SEffectVideoValues::CONTRAST] * 100;
    values.adColour[1] = look.adValues[SEffectVideoValues::BRIGHTNESS] * 100;
    values.adColour[2] = look.adValues[SEffectVideoValues::SATURATION] * 100;
    values.adColour[3] = look.adValues[SEffectVideoValues::HUE];
    values.dPixelation = look.adValues[SEffectVideoValues::RESOLUTION];
    return values;
}

int CVideoObj::EditedFrame()
{
    // The frame the stage shows of the timeline that holds the object, when that timeline is the one
    // open for editing; a closed movie clip shows its first frame.
    CBrivoObj* pContainer = GetTimelineContainerAbove();
    CMovieDocument* pDoc = GetDocObj();
    if (!pContainer || !pDoc || pDoc->GetOpenTimelineContainer() != pContainer)
    {
        return 0;
    }
    return std::max(0, TimelineCurrentFrame(pContainer));
}

bool CVideoObj::WriteDefinition(CSwf* pSwf, int, int)
{
    CMediaCore* pCore = GetMediaCore();
    if (!pCore || !HasVideo())
    {
        return false;
    }
    if (!pSwf || HasCharacter())
    {
        return true;
    }
    const double dRate = GetMovieFrameRate();
    int nFrames = std::max(GetVideoFrames(dRate), GetAudioFrames(dRate));
    CVideoExporter exporter(*pCore, dRate);
    // An effect that asks for the exhaustive motion search makes the object's pictures its own.
    const bool bExhaustive = AnyEffect(GetEffectList(), &CEffectObj::IsVideoExhaustiveSearch);
    exporter.SetExhaustiveSearch(bExhaustive);
    const bool bEffects = HasVideoEffects();
    if (bEffects)
    {
        // The clip's frame f is frame nStart + f of the object's timeline; a restart plays the whole
        // video again from its frame.
        const int nStart = GetPlayStartFrame();
        std::vector<SVideoFrameValues> aValues;
        const CEffectList& effects = GetEffectList();
        for (POSITION pos = effects.GetChildren().GetHeadPosition(); pos;)
        {
            const CEffectObj* p = effects.GetNextItem(pos);
            if (p && p->IsVideoRestart() && p->GetStartFrame() > nStart)
            {
                nFrames = std::max(nFrames, p->GetStartFrame() - nStart + GetVideoFrames(dRate));
            }
        }
        for (int f = 0; f < nFrames; ++f)
        {
            aValues.push_back(GetVideoFrameValues(nStart + f));
        }
        exporter.SetFrameValues(
            [aValues = std::move(aValues)](int f)
            { return f >= 0 && f < int(aValues.size()) ? aValues[size_t(f)] : SVideoFrameValues(); });
    }
    // Pictures changed by effects, and those of a video not linked to a library item, are the
    // object's own; the others all users of the character share.
    if (CMovieDocument* pDoc = GetDocObj())
    {
        exporter.SetCache(pDoc->GetMediaCache(),
                          bEffects || bExhaustive || GetMediaName().isEmpty() ? this : nullptr);
    }
    if (!exporter.Begin(nFrames))
    {
        return false;
    }

    pSwf->BeginDefinitionStaging();
    const uint16_t nStreamId = pSwf->NewCharacterId();
    pSwf->BeginTag(TAG_DEFINE_VIDEO_STREAM);
    pSwf->WriteU16(nStreamId);
    pSwf->WriteU16(uint32_t(exporter.GetFrameCount()));
    pSwf->WriteU16(uint32_t(exporter.GetWidth()));
    pSwf->WriteU16(uint32_t(exporter.GetHeight()));
    pSwf->WriteU8(0); // deblocking as the pictures say, no smoothing
    pSwf->WriteU8(uint32_t(exporter.GetCodec()));
    pSwf->EndTag();
    pSwf->EndDefinitionStaging();

    // A picture encoded smaller or larger than the source is scaled back to the source's size, which is
    // what the stage shows.
    const CDoublePoint size = GetVideoFrameSize();
    CMatrix3 scale;
    scale.SetScales(size.x / exporter.GetWidth(), size.y / exporter.GetHeight());
    const bool bScaled = size.x != exporter.GetWidth() || size.y != exporter.GetHeight();
    int nShown = -1;
    if (pSwf->GetMode() != 0)
    {
        // The stage shows one frame of the timeline: a clip of one frame that has had every picture
        // due by that frame and shows the last of them, as the movie does when it gets there.
        const int nLocal = std::clamp(EditedFrame() - GetPlayStartFrame(), 0, std::max(0, nFrames - 1));
        WriteStreamClip(pSwf, 1,
                        [&](int)
                        {
                            const int nLatest = exporter.WriteFrame(*pSwf, nStreamId, nLocal);
                            if (nLatest >= 0)
                            {
                                pSwf->WritePlaceObject2(nStreamId, bScaled ? &scale : nullptr, nullptr, 1,
                                                        false, QString(), 0, nLatest == 0 ? -1 : nLatest);
                            }
                        });
        return true;
    }
    WriteStreamClip(pSwf, nFrames,
                    [&](int f)
                    {
                        // The player puts the picture's top-left corner on the clip's origin; the
                        // clip's placement centres it on the object. The ratio names the picture.
                        const int nLatest = exporter.WriteFrame(*pSwf, nStreamId, f);
                        if (nLatest >= 0 && nLatest != nShown)
                        {
                            pSwf->WritePlaceObject2(nShown < 0 ? nStreamId : 0,
                                                    nShown < 0 && bScaled ? &scale : nullptr, nullptr, 1,
                                                    nShown >= 0, QString(), 0, nLatest == 0 ? -1 : nLatest);
                            nShown = nLatest;
                        }
                    });
    return true;
}
