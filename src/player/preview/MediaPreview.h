#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <QImage>
#include <QRect>
#include <QString>

#include "media/readers/MediaVideoReader.h"

class CMediaObj;
class IAudioOut;

// Where a video picture shows in a rectangle: at its size when it fits, else scaled down with its
// aspect ratio kept; centred. Empty for an empty picture or rectangle.
QRect FitVideoRect(const QSize& video, const QRect& rc);

// A sound or video file played in a preview window: the file is read and its sound decoded when it is
// opened (on the preview's loading thread), then played with run, pause, seek and position. The
// sound goes to the sound card on a thread of its own, paced by the clock of the playback; the
// pictures are decoded on demand for the position shown.
class CMediaPreview
{
public:
    static constexpr int kRate = 44100;

    CMediaPreview();
    ~CMediaPreview();
    CMediaPreview(const CMediaPreview&) = delete;
    CMediaPreview& operator=(const CMediaPreview&) = delete;

    // Opens a sound or movie file; true when it has a picture or a sound to play.
    bool OpenFile(const QString& strPath);
    // Opens a copy of a media object held in memory; bVideoOnly leaves its sound out.
    bool OpenMedia(const CMediaObj& media, bool bVideoOnly);

    bool HasVideo() const { return !m_videoSize.isEmpty(); }
    bool HasAudio() const { return !m_aSamples.empty(); }
    QSize GetVideoSize() const { return m_videoSize; }
    // Milliseconds of the longer of picture and sound.
    int64_t GetDuration() const { return m_nDurationMs; }

    void Run();
    void Pause();
    bool IsRunning() const;
    // The position in milliseconds; it stops at the end.
    int64_t GetPosition() const;
    void SetPosition(int64_t nMs);

    // The picture at the current position; null without video.
    QImage CurrentPicture();
    QRect VideoRectIn(const QRect& rc) const { return FitVideoRect(m_videoSize, rc); }

    // Where the sound goes (taken before Run); the default is the sound card when there is one.
    void SetAudioOut(std::unique_ptr<IAudioOut> pOut);
    // Sample frames handed to the sound device so far (for tests).
    int64_t GetFramesPlayed() const;

private:
    bool Adopt(std::unique_ptr<CMediaObj> pMedia, bool bVideoOnly);
    void StopAudio();
    void AudioLoop();
    int64_t PositionLocked() const;

    std::unique_ptr<CMediaObj> m_pMedia;
    std::vector<int16_t> m_aSamples; // the whole sound at kRate, stereo
    QSize m_videoSize;
    int64_t m_nDurationMs = 0;

    MediaVideoReader m_video;
    QImage m_picture;
    double m_dPictureTime = -1;

    mutable std::mutex m_mutex; // guards the clock and the sound's progress
    std::condition_variable m_wake;
    std::chrono::steady_clock::time_point m_runStart;
    int64_t m_nBaseMs = 0; // the position when the clock last started or was set
    bool m_bRunning = false;
    int64_t m_nFramesWritten = 0;
    bool m_bStop = false;
    std::unique_ptr<IAudioOut> m_pOut;
    bool m_bOutOpen = false;
    std::thread m_audio;
};
