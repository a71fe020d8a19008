#pragma once

#include <functional>

#include <QImage>
#include <QTimer>
#include <QWidget>

#include "player/host/FlashClientSite.h"
#include "player/host/SwfStreamer.h"

class CShockwaveFlash;

// The movie's own settings for the control: its context menu, quality and window mode ("window" is the
// control's own and is not passed on).
struct SFlashPlaySettings
{
    bool bMenu = true;
    QString strQuality;
    QString strWMode;
};

// The movie playing in the stage window through the Flash player stand-in: the control over the window's
// client area, showing the model area the edit view showed, with the client site that hands it the movie
// from memory at the Debug panel's simulated download speed (the first 16 bytes at once, then one block per
// 200 ms step). Its trace output, FSCommands, external-interface calls and refused loads go to the stage
// window's debug output; the frame it plays goes to the play head. While a progress window is open for the
// download (the Debug panel opens one when it is not in sight), each step shows the simulated speed and how
// much has arrived; cancelling it stops the preview.
//
// Ruffle starts a movie only when all of it has arrived; until then the window shows the movie's first frame
// as the program's own player draws it from the bytes that have arrived, once they hold all of that frame.
class CStageFlashPlayer : public QWidget
{
public:
    using OutputFn = std::function<void(const QString& strText, bool bError)>;
    using FrameFn = std::function<void(int nFrame)>;
    // A download step: the control's 200 ms timer.
    static constexpr int kDownloadStepMs = 200;

    CStageFlashPlayer(QWidget* pParent, OutputFn fnOutput, FrameFn fnFrame);
    ~CStageFlashPlayer() override;

    // Players made from now on run on step clocks (tests): frames and download steps move only when asked.
    static void UseStepClocks(bool bStep);
    // Starts the movie, its loads served from the folder; false when the stand-in cannot be made.
    bool Play(const QByteArray& swf, const QString& strMovieFolder,
              const SFlashPlaySettings& settings = SFlashPlaySettings());
    // The model rectangle (twips) the window shows.
    void SetViewRect(const QRect& rcTwips);
    // What stops the preview when the user cancels the download's progress window.
    void SetStopFn(std::function<void()> fnStop) { m_fnStop = std::move(fnStop); }
    CShockwaveFlash* GetControl() const { return m_pControl; }
    // The main timeline's frame on show, 0 for the first (-1 before it).
    int GetFrameNumber() const;

    // ---- Step clocks ----
    void StepDownload();
    bool IsDownloading() const { return m_bDownloading; }
    int GetBytesHandedOver() const { return m_streamer.GetPosition(); }
    // The first frame shown while the movie arrives (null when none is shown).
    const QImage& GetLoadingPicture() const { return m_loading; }

protected:
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    // The first frame over the control while the movie arrives. The control itself stays shown all the
    // time: a web view that is hidden and shown again tells its page so, and Ruffle pauses the movie then.
    class CLoadingPicture : public QWidget
    {
    public:
        CLoadingPicture(CStageFlashPlayer* pOwner);

    protected:
        void paintEvent(QPaintEvent* pEvent) override;

    private:
        CStageFlashPlayer* m_pOwner;
    };

    void HandOver(const QByteArray& block);
    // The download is over (all handed over, or cancelled): the panel hears of it, the progress goes.
    void EndDownload();
    void ShowLoadingPicture();
    void Output(const QString& strTraceText);

    OutputFn m_fnOutput;
    FrameFn m_fnFrame;
    std::function<void()> m_fnStop;
    MyOleClientSite m_site;
    SWFStreamer m_streamer;
    CShockwaveFlash* m_pControl = nullptr;
    QTimer m_downloadTimer;
    bool m_bStepClock = false;
    bool m_bDownloading = false;
    bool m_bOwnsProgress = false; // the progress window open is this download's
    bool m_bFailed = false;       // the player refused the movie
    QByteArray m_arrived;         // the movie's bytes handed over so far, for the first frame's picture
    QImage m_loading;
    CLoadingPicture* m_pLoadingPicture = nullptr;
    QRect m_rcView;
};
