#pragma once

#include <memory>

#include <QBrush>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include "player/host/NativePlayerWnd.h"

class CEMFObj;
class CSwfPreview;

// A child window that previews one thing at a time: an image file, a Windows or enhanced metafile, or a
// movie (a SWF file or the movie inside a projector) played on the program's own player. Loads run on
// the caller's thread (there is no worker). Sound and video files, and movie documents, which would
// need a generated movie, show that no preview is available.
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

    explicit CPicture(bool bStatusText = true, QWidget* pParent = nullptr);
    ~CPicture() override;

    bool SetFile(const QString& strPath);
    // Shows a copy of a movie held in memory; null shows nothing.
    void SetSWF(const CSwfPreview* pPreview);
    void Clear();
    void SetStretch(bool bStretch);
    int GetStatus() const { return m_nStatus; }
    bool IsPlayingMovie() const { return m_pPlayer != nullptr; }
    // Where the movies this control plays send their trace output and script messages (none by default).
    void SetScriptOutput(IScriptOutput* pOutput) { m_pScriptOutput = pOutput; }

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    bool StartTimers(int nFrameMs, int nCaretMs) override;
    void StopTimers() override;
    SRect GetClientRect() override;
    void CopyToScreen(const QImage& image, const SRect& rcPixels) override;
    void SetCursorKind(int) override {}
    void SetFullScreen(bool) override {}
    void StartMovie();

    std::unique_ptr<QImage> m_pImage;
    std::unique_ptr<CEMFObj> m_pMetafile;
    std::unique_ptr<CSwfPreview> m_pSwf;
    std::unique_ptr<NativePlayerWnd> m_pPlayer;
    QImage m_frame; // the player's last picture
    QRect m_rcMovie;
    QTimer m_frameTimer;
    int m_nStatus = STATUS_NONE;
    bool m_bStretch = false;
    bool m_bStatusText = true;
    IScriptOutput* m_pScriptOutput = nullptr;
};

// The light grey and white checkerboard drawn under transparent previews.
QBrush CreateCheckerBrush();
