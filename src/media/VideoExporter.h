#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class CBrivoObj;
class CMediaCore;
class CSwf;
class MediaCache;

// The pictures of one embedded video stream in a generated movie: the VideoFrame tags that go into
// each movie frame, made from the media character's source with the character's settings.
//
// Pictures that the source already holds in the character's codec at the character's size are
// carried as they are (every earlier encoding is reused, no picture loses quality again). Otherwise
// each movie frame whose time brings a new picture gets one: the source decoded at that time, resized
// to the target size, laid over the character's background colour and encoded in the character's
// codec (H.263, or Screen Video with its block size) with its quality, bit rate and key frame
// interval. VP6 has no encoder here, so a character set to VP6 writes H.263.
//
// Begin prepares every picture up front, so the stream's definition carries its frame count when it
// is written.
// The video values that a video object's effects give one movie frame.
struct SVideoFrameValues
{
    uint32_t crBackground = 0x01000000; // 0x00BBGGRR; 0x01000000 and above: none
    double adColour[4] = {0, 0, 0, 0};  // contrast, brightness, saturation, hue shift
    double dPixelation = 1;             // 1: none
    bool bForceKey = false;             // this frame's picture becomes a key frame
    bool bRestart = false;              // the video starts again from its beginning at this frame

    // Equal when the background is the same and the other values lie within 1e-10.
    bool SameLook(const SVideoFrameValues& other) const;
    bool IsNeutral() const;
};

class CVideoExporter
{
public:
    CVideoExporter(const CMediaCore& core, double dMovieFrameRate);
    ~CVideoExporter();
    CVideoExporter(const CVideoExporter&) = delete;
    CVideoExporter& operator=(const CVideoExporter&) = delete;

    // Gives every movie frame its effect values (background, colour adjustment, pixelation, forced key
    // frame, restart); without it every frame has the character's background and nothing else. Set
    // before Begin. Values that change between frames encode the last picture again with the new look;
    // a restart shows the video from its first picture again, so that the pictures run on past the
    // video's duration as far as the frames go.
    void SetFrameValues(std::function<SVideoFrameValues(int nFrame)> fn) { m_frameValues = std::move(fn); }

    // Keeps the encoded pictures in the cache under (pKey, the character), one cache frame per movie
    // frame, and takes them from there when an earlier generation left a complete entry of the same
    // frame count, so that nothing is decoded or encoded again. pKey is the video object when its
    // effects alter its video, else null (all users of the character share the pictures). Set before
    // Begin; without a cache every generation encodes.
    void SetCache(MediaCache* pCache, CBrivoObj* pKey)
    {
        m_pCache = pCache;
        m_pCacheKey = pKey;
    }
    // The H.263 pictures are encoded with the exhaustive motion search even when the character does
    // not ask for it (an effect of the video object does). Set before Begin.
    void SetExhaustiveSearch(bool b) { m_bExhaustiveSearch = b; }
    // True when Begin took the pictures from the cache.
    bool IsFromCache() const { return m_bFromCache; }

    // Prepares the pictures of movie frames 0 to nFrames - 1. False when the source holds no picture
    // this movie can carry (no video, or pictures of a codec we cannot read).
    bool Begin(int nFrames);

    // The stream as the DefineVideoStream describes it.
    int GetCodec() const { return m_nCodec; }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    // VideoFrame tags in all.
    int GetFrameCount() const { return int(m_aPictures.size()); }
    // True when the source's own pictures are carried unchanged.
    bool IsCopyingSource() const { return m_bCopy; }

    // Writes the VideoFrame tags of movie frame nFrame for stream nStreamId; answers the frame number
    // of the last one written, or -1 when the frame brings no picture.
    int WriteFrame(CSwf& swf, uint16_t nStreamId, int nFrame);
    // The frame numbers of the key frames, in order.
    std::vector<int> GetKeyFrames() const;

    // Lays 32-bit pixels (blue, green, red, alpha) over a colour 0x00BBGGRR: every pixel that is not
    // opaque becomes opaque, its channels (c x (256 - a)) >> 8 + (p x (a + 1)) >> 8. A colour of
    // 0x01000000 or above means no background, and nothing changes.
    static void CompositeOverBackground(uint8_t* pBgra, size_t nPixels, uint32_t crBackground);

private:
    struct SPicture
    {
        int nMovieFrame = 0;
        bool bKey = false;
        uint8_t nFlags = 0; // FLV video flags: frame type and codec
        std::vector<uint8_t> aBody;
    };
    bool CopySourcePictures(int nFrames);
    bool EncodePictures(int nFrames);
    bool TakeCachedPictures(int nFrames);
    void StorePicturesInCache(int nFrames) const;
    // A digest of the settings and effect values the pictures of nFrames frames are encoded with.
    uint64_t DigestOfEncoding(int nFrames) const;
    SVideoFrameValues ValuesAt(int nFrame) const;

    const CMediaCore& m_core;
    double m_dRate = 12;
    int m_nCodec = 0;
    int m_nWidth = 0, m_nHeight = 0;
    bool m_bCopy = false;
    std::vector<SPicture> m_aPictures;
    size_t m_nNext = 0;
    std::function<SVideoFrameValues(int nFrame)> m_frameValues;
    MediaCache* m_pCache = nullptr;
    CBrivoObj* m_pCacheKey = nullptr;
    bool m_bFromCache = false;
    bool m_bExhaustiveSearch = false;
};
