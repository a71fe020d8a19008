#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include <QString>

#include "images/Dib.h"

// The highest sample rate of sound that is read (that of studio recordings). A damaged header may name
// 570 MHz, for which FFmpeg's resampler builds filters for half a minute before a single sample.
constexpr int kMaxSoundSampleRate = 384000;

// A picture description (BITMAPINFOHEADER). ReadFrame delivers 24 bits, uncompressed, rows bottom up
// and padded to 4 bytes.
using SBitmapInfoHeader = CDib::SInfoHeader;

// The sound as a sequencer reports it: PCM (tag 1). Channels and bits are clamped to 2 and 16; the
// block align and byte rate stay those of the source's own layout, in which ReadAudio delivers.
struct SWaveFormat
{
    uint16_t nFormatTag = 1;
    uint16_t nChannels = 0;
    uint32_t nSamplesPerSec = 0;
    uint32_t nAvgBytesPerSec = 0;
    uint16_t nBlockAlign = 0;
    uint16_t nBitsPerSample = 0;
    uint16_t nExtraSize = 0;
};

// Reads a video or sound file frame by frame and sample by sample, free of any playback clock, so that
// imported movies can become SWF or FLV frames and sound data. FFmpeg demultiplexes and decodes every
// kind of file here; the picture and the sound are read independently of each other, so audio can be
// taken without stepping the video. The back-end chosen by the file name (kind) is kept for its callers.
class MediaSequencer
{
public:
    enum : int
    {
        KIND_UNREADABLE = -1,
        KIND_CLOSED = 0,
        KIND_AVI = 1, // reserved: the name rules never select it
        KIND_QUICKTIME = 2,
        KIND_DIRECTSHOW = 3,
    };

    MediaSequencer();
    ~MediaSequencer();
    MediaSequencer(const MediaSequencer&) = delete;
    MediaSequencer& operator=(const MediaSequencer&) = delete;

    // Opens the file; GetKind tells the result (KIND_UNREADABLE when the file cannot be read,
    // KIND_CLOSED when it holds nothing we can decode). An ".mp3" name never gives video.
    void OpenMedia(const QString& strPath, double dDefaultFps, bool bWantAudio, bool bWantVideo);
    void Close();

    int GetKind() const { return m_nKind; }
    bool IsOpen() const { return m_nKind > 0; }
    // The name as opened: a run of N '#' characters became a printf field of N zero-padded digits.
    const QString& GetPath() const { return m_strPath; }
    int GetHashCount() const { return m_nHashes; }

    // 0 with the picture description when there is video, else 1.
    int GetVideoFormat(SBitmapInfoHeader& header) const;
    // Null when there is no sound.
    const SWaveFormat* GetSoundFormat() const;
    int GetSourceChannels() const { return m_nSourceChannels; }
    int GetSourceBits() const { return m_nSourceBits; }
    double GetPixelAspect() const { return m_dPixelAspect; }
    int GetDurationMilliseconds() const { return m_nDurationMs; }
    double GetFrameMilliseconds() const { return m_dFrameMs; }
    // Frames a second, 0 when not open.
    double GetFrameRate() const;
    // 0 and the last frame index (at least 0), both -1 when not open; also refreshes the duration.
    void GetFrameRange(int& nFirst, int& nLast);

    // Frame nIndex (the picture shown at nIndex x the frame duration) into pOut as bottom-up 24-bit
    // rows padded to 4 bytes. 0 on success (a file without video leaves the buffer untouched), 1 when
    // not open, when the buffer is smaller than the picture or when no picture of the stream decodes.
    // Frames are read forward: an index below the last one delivered gives the picture reached so far.
    int ReadFrame(int nIndex, uint8_t* pOut, size_t nOutSize);
    int GetLastFrame() const { return m_nLastFrame; }

    // Up to nFrames sample frames in the source's layout (its channels and bits) into pOut, which
    // holds nFrames x the block align. Sound that starts late begins with silence. Answers the sample
    // frames delivered; 0 with *pEnd set once the sound is over.
    int ReadAudio(int nFrames, uint8_t* pOut, bool* pEnd);

private:
    struct SVideoLane;
    struct SAudioLane;

    int m_nKind = KIND_CLOSED;
    QString m_strPath;
    int m_nHashes = 0;
    bool m_bWantVideo = false, m_bWantAudio = false;
    double m_dDefaultFps = 20;
    SBitmapInfoHeader m_picture;
    double m_dPixelAspect = 0;
    SWaveFormat m_sound;
    int m_nSourceChannels = 0, m_nSourceBits = 0;
    double m_dFrameMs = 0;
    int m_nDurationMs = 0;
    int64_t m_nDuration100ns = 0;
    int m_nLastFrame = -1;
    double m_dAudioStartDelay = -1;
    std::unique_ptr<SVideoLane> m_pVideo;
    std::unique_ptr<SAudioLane> m_pAudio;
};

// The back-end that a file name selects (MediaSequencer::KIND_QUICKTIME or KIND_DIRECTSHOW); clears
// bWantVideo for an ".mp3" name.
int ChooseSequencerBackEnd(const QString& strPath, bool& bWantVideo);
// A name with '#' characters as the sequencer keeps it: the part before the first '#', a printf field
// for a zero-padded decimal of as many digits as the run of '#', then the rest. nHashes gets the count.
QString SequencerPattern(const QString& strPath, int& nHashes);
