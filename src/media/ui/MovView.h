#pragma once

#include <memory>
#include <vector>

#include <QElapsedTimer>
#include <QImage>
#include <QString>
#include <QTimer>
#include <QWidget>

class CMediaPreview;
class IAudioOut;
class MediaSequencer;

// Previews a movie or sound file inside another dialog: the owner opens a file and drives play, pause,
// stop and seek from its own controls. The pictures come from our media reader at their natural size,
// centred and shrunk to fit a smaller window; the area around them shows the preview checkerboard. The
// sound is read when the file opens and plays through the audio output while the movie plays; its
// playback then keeps the movie's time. Files of every kind (QuickTime names included) play through
// the same reader.
class CMOVView : public QWidget
{
    Q_OBJECT

public:
    enum : int
    {
        STATE_STOPPED = 0,
        STATE_PLAYING = 1,
        STATE_PAUSED = 2,
    };

    explicit CMOVView(QWidget* pParent = nullptr);
    ~CMOVView() override;

    // Repaints at once, opens the file and marks the view opened; true even when the file could not
    // be read (the view then shows no picture).
    bool Open(const QString& strPath);
    void Play();
    void Pause();
    // Back to the first picture, stopped.
    void Stop();
    // To nMilliseconds, paused there.
    void Seek(int nMilliseconds);
    int GetPosition() const;
    void Close();
    // Refits the picture after a size change.
    void Layout();
    void SetPreviewFlag(bool b);

    int GetPlayState() const { return m_nPlayState; }
    int GetDuration() const { return m_nDuration; }
    int GetNaturalWidth() const { return m_nNaturalWidth; }
    int GetNaturalHeight() const { return m_nNaturalHeight; }
    bool IsOpened() const { return m_bOpened; }
    // A picture or a sound to play.
    bool HasMovie() const { return m_pSequencer != nullptr || m_pSound != nullptr; }
    bool HasSound() const { return m_pSound != nullptr; }
    // Where the sound goes: handed to the sound open now, or else to the next one opened. Without one
    // the sound card plays it when there is one.
    void SetAudioOut(std::unique_ptr<IAudioOut> pOut);
    // The picture on show (empty without a movie).
    const QImage& GetPicture() const { return m_picture; }

    // A video of nWidth x nHeight in rc: scaled down to fit (never up) and centred.
    static QRect FitVideo(const QRect& rc, int nWidth, int nHeight);

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    void ShowPosition(int nMilliseconds);
    void OpenSound(const QString& strPath);
    void ReleaseMovie();
    void OnTick();

    bool m_bPainting = false;
    int m_nPlayState = STATE_STOPPED;
    int m_nDuration = 0;
    bool m_bPreview = false;
    int m_nNaturalWidth = 0, m_nNaturalHeight = 0;
    bool m_bOpened = false;
    QString m_strPath;
    std::unique_ptr<MediaSequencer> m_pSequencer; // the pictures
    std::unique_ptr<CMediaPreview> m_pSound;      // the sound and, with it, the clock
    std::unique_ptr<IAudioOut> m_pOut;            // for the next sound opened
    std::vector<uint8_t> m_aFrame;
    QImage m_picture;
    int m_nPosition = 0;       // ms, when not playing (without sound)
    QElapsedTimer m_playClock; // since Play, added to m_nPosition (without sound)
    QTimer m_timer;
};
