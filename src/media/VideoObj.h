#pragma once

#include <cstdint>
#include <vector>

#include "media/MediaStreamObj.h"
#include "media/VideoExporter.h"

class CFLVTag;

// The embedded video placed on a timeline: a media stream whose character holds a video source. In a
// generated movie it is a clip of its own, placed at the frame the stream starts: a DefineVideoStream
// ahead of the clip, and in the clip one VideoFrame tag for each picture of the source that is due by
// the frame, the video placed at its top-left corner with the ratio of the picture last shown, the
// sound of the media as the clip's stream sound, and a stop on the last frame. On the stage the clip
// has one frame and shows the picture due at the frame being edited.
//
// The pictures come from the video exporter (CVideoExporter): the source's own when they are already in
// the character's codec and size, else encoded with the character's settings.
//
// The record: the media stream record, a schema byte (2) and the streaming flag (one byte, from
// schema 2; older records load with streaming off).
class CVideoObj : public CMediaStreamObj
{
    DECLARE_SERIAL(CVideoObj)
public:
    static constexpr uint8_t kSchema = 2;

    CVideoObj();
    explicit CVideoObj(CBrivoObj* pParent);

    void Serialize(CArchive& ar) override;
    bool IsVideo() const override { return true; }
    QString GetDisplayName() const override;
    QString GetTypeName() const override { return QStringLiteral("video"); }
    int GetImageIndex() const override { return 4; }
    int GetStateIconIndex() const override { return 696; }
    bool HasDrawableContent() override { return HasVideo(); }
    // The size the picture shows at on stage: the source's picture size scaled by the character's size on
    // stage (pixels, or percent of the picture).
    CDoublePoint GetVideoFrameSize() const override;
    // Centred on the object's origin: half the picture in twips each way; empty without video.
    CDoubleRect ComputeBounds(int nMode, bool bExtra) override;

    // The character exists and has a video source with data.
    bool HasVideo() const;
    bool IsStreaming() const { return m_bStreaming; }
    void SetStreaming(bool b) { m_bStreaming = b; }
    // The picture size of the first video tag (pixels); 0 x 0 when it cannot be read.
    static bool ReadPictureSize(const CFLVTag& tag, int& nWidth, int& nHeight);

    // ---- Effects on the video ----
    // Some effect carries video settings (restart, background colour, colour or resolution values).
    bool HasVideoEffects() const;
    // What the effects give frame nFrame of the object's timeline: for every effect started by then,
    // its start as a key frame and a restart when it starts at that frame; the look of the effect
    // running at the frame, or else the end look of the last one finished (each effect takes the look
    // where the one before it left it, from the character's background and a neutral picture).
    SVideoFrameValues GetVideoFrameValues(int nFrame) const;

    // ---- Movie output ----
    bool WriteExportFrame(CSwf* pSwf, int nFrame, const CMatrix3& m, const CColorTransform& c,
                          int nMediaOffset) override;
    bool WriteDefinition(CSwf* pSwf, int nOwnCharacter, int nFrame) override;
    void GetExportFrameRanges(std::vector<std::pair<int, int>>& aRanges) override;
    // A new clip would play its pictures again from the start: the effects move the placed one instead.
    bool NeedsPlacementEachFrame() const override { return HasVideo(); }

private:
    // The frame of the object's timeline that the stage shows (0 unless that timeline is open).
    int EditedFrame();

    bool m_bStreaming = true;
};
