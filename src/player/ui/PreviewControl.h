#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include <QBrush>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include "player/host/NativePlayerWnd.h"

class CEMFObj;
class CMediaObj;
class CMediaPreview;
class CShockwaveFlash;
class CSwfPreview;

// What a preview shows of one file: at most one of these is set.
struct SPreviewContent
{
    SPreviewContent();
    ~SPreviewContent();
    SPreviewContent(SPreviewContent&&) noexcept;
    SPreviewContent& operator=(SPreviewContent&&) noexcept;
    bool IsEmpty() const { return !pImage && !pMetafile && !pSwf && !pMedia; }

    std::unique_ptr<QImage> pImage;
    std::unique_ptr<CEMFObj> pMetafile;
    std::unique_ptr<CSwfPreview> pSwf;
    std::unique_ptr<CMediaPreview> pMedia;
};

// A child window that previews one thing at a time: an image file, a Windows or enhanced metafile, a
// movie (a SWF file, the movie inside a projector, or the movie a movie document generates) played through
// the Flash player stand-in (on the program's own player where it is missing), a sound or video file, or a
// media object of the movie.
//
// In worker mode a thread of its own loads the files, so that the window never waits for a load: the
// user may move from file to file while one loads, a load that is no longer wanted is aborted or its
// result dropped, and "Loading ..." shows meanwhile. The thread never paints: it leaves its result and
// the status under the state lock, and the repaint timer hands them to the window. In direct mode
// SetFile loads on the caller's thread.
class CPicture : public QWidget, private IPlayerHostView
{
public:
    enum EStatus
    {
        STATUS_NONE = 0,
        STATUS_UNSUPPORTED = 1,
        STATUS_FAILED = 2,
        STATUS_LOADING = 3,
        STATUS_LOADED = 4
    };
    enum ELoadMode
    {
        LOAD_DIRECT,
        LOAD_WORKER
    };

    explicit CPicture(bool bStatusText = true, QWidget* pParent = nullptr);
    CPicture(ELoadMode eMode, bool bStatusText, QWidget* pParent = nullptr);
    ~CPicture() override;

    bool SetFile(const QString& strPath);
    // Shows a copy of a movie held in memory; null shows nothing.
    void SetSWF(const CSwfPreview* pPreview);
    // Plays a copy of a media object of the movie; bVideoOnly leaves its sound out. Null shows nothing.
    // bFirstFrameOnly holds it at its first picture, silent, until PlayMedia.
    void SetMedia(const CMediaObj* pMedia, bool bVideoOnly, bool bFirstFrameOnly = false);
    void Clear();
    void SetStretch(bool bStretch);
    int GetStatus() const;
    bool IsLoading() const;
    // Worker mode: the file last asked for is loaded and shown (or failed), nothing left to do.
    bool IsSettled() const;
    // Stops a movie document that is being generated; the preview then shows no failure text.
    void AbortLoad();
    bool IsPlayingMovie() const { return m_pPlayer != nullptr || m_pFlash != nullptr; }
    // The stand-in playing the movie, when it does.
    CShockwaveFlash* GetFlashControl() const { return m_pFlash; }
    // Where the movies this control plays send their trace output and script messages (none by default).
    void SetScriptOutput(IScriptOutput* pOutput) { m_pScriptOutput = pOutput; }

    // The sound or video shown: run, pause and the position in milliseconds.
    void PlayMedia();
    void PauseMedia();
    int64_t GetMediaPosition() const;
    void SetMediaPosition(int64_t nMs);
    CMediaPreview* GetMediaPreview() const { return m_content.pMedia.get(); }

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    // The program's own player takes the mouse and the keys as the stand-in's control does: over the
    // movie they go to its buttons, text fields and key actions.
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void keyReleaseEvent(QKeyEvent* pEvent) override;
    void focusOutEvent(QFocusEvent* pEvent) override;

private:
    bool StartTimers(int nFrameMs, int nCaretMs) override;
    void StopTimers() override;
    SRect GetClientRect() override;
    void CopyToScreen(const QImage& image, const SRect& rcPixels) override;
    void SetCursorKind(int) override {}
    void SetFullScreen(bool) override {}

    void Init();
    // A point of the window in the movie's pixels, as the program's own player takes it.
    QPoint ToMovie(const QPointF& pt) const;
    // A left button pressed or released over the window, handed to the program's own player; false
    // when there is none or it is another button.
    bool ForwardLeftButton(QMouseEvent* pEvent, bool bDown);
    void Show(SPreviewContent content, int nStatus);
    void StartMovie();
    bool StartFlashMovie();
    void ReleasePlayers();
    void OnRepaintTimer();
    void PaintMedia(QPainter& painter, const QRect& rc, bool& bDrawn);
    // Loads a file into content; false when it cannot be shown. Runs on the worker in worker mode.
    bool LoadFile(const QString& strPath, SPreviewContent& content);
    void StartWorker();
    void StopWorker();
    void WorkerLoop();

    const bool m_bWorker = false;
    const bool m_bStatusText = true;
    SPreviewContent m_content; // what the window shows (the interface thread's)
    std::unique_ptr<NativePlayerWnd> m_pPlayer;
    CShockwaveFlash* m_pFlash = nullptr; // a child window, while the stand-in plays the movie
    QImage m_frame;                      // the player's last picture
    QRect m_rcMovie;
    QTimer m_frameTimer;   // the movie's frames
    QTimer m_repaintTimer; // 200 ms: takes the worker's results, repaints when asked
    QTimer m_mediaTimer;   // the pictures of a video while it plays
    bool m_bStretch = false;
    bool m_bMediaStarted = false;
    IScriptOutput* m_pScriptOutput = nullptr;

    // Shared with the worker, under the state lock.
    mutable std::mutex m_stateLock;
    QString m_strPending;   // the file most recently asked for
    QString m_strCurrent;   // the file the worker took up last
    bool m_bReload = false; // load the pending file even when it is the current one
    int m_nStatus = STATUS_NONE;
    bool m_bRepaintPending = false;
    bool m_bResultReady = false;          // the worker left a result in m_incoming
    SPreviewContent m_incoming;           // the worker's last result, for the interface thread
    CSwfPreview* m_pLoadingSwf = nullptr; // the movie being loaded (to abort it)
    bool m_bLoading = false;
    bool m_bAborted = false;
    bool m_bStopWorker = false;
    std::thread m_worker;
};
