#pragma once

#include <functional>
#include <memory>
#include <utility>

#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include "player/core/PlayerInterfaces.h"
#include "player/host/NativePlayerWnd.h"
#include "player/script/ScriptMessages.h"

// The movie playing in the stage window: our own player in a child window over the stage window's
// client area, showing the model area that the edit view showed (its zoom and scroll position). Its
// trace output and script messages go to the stage window's debug output; the frame it shows goes to the
// play head, as the stand-in's does.
class CStagePlayer : public QWidget, private IPlayerHostView, private IScriptOutput
{
public:
    using OutputFn = std::function<void(const QString& strText, bool bError)>;
    // The root movie's frame on show, 0 for the first.
    using FrameFn = std::function<void(int nFrame)>;

    CStagePlayer(QWidget* pParent, OutputFn fnOutput, FrameFn fnFrame = FrameFn());
    ~CStagePlayer() override;

    // Starts the movie; false when the bytes are no movie the player can play.
    bool Play(const QByteArray& swf);
    // The model rectangle (twips) the window shows.
    void SetViewRect(const QRect& rcTwips);
    // Time moves only by StepFrame from now on (tests): each step is one frame delay.
    void UseStepClock();
    void StepFrame();
    // The root movie's current frame, counted from 1; 0 before the first.
    int GetFrameNumber() const;
    const QImage& GetFrame() const { return m_frame; }
    // Called once when a script stops the movie (the action limit, or no to going on after its
    // errors): the preview ends there, as the message box said it would.
    void SetStopFn(std::function<void()> fnStop) { m_fnStop = std::move(fnStop); }
    // Called before the message that a script's stop brings (the action limit, the script heap): play
    // mode ends before the message is shown.
    void SetLeavePlayFn(std::function<void()> fnLeave) { m_fnLeavePlay = std::move(fnLeave); }
    // The preview is over: the window hides and goes. While the movie's code runs (a script waiting for
    // the answer to its message, whose box runs events meanwhile), it goes once that code has returned.
    void Discard();

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    // Tab and Shift+Tab move the movie's own focus.
    bool focusNextPrevChild(bool) override { return false; }

private:
    // ---- IPlayerHostView ----
    bool StartTimers(int nFrameMs, int nCaretMs) override;
    void StopTimers() override;
    SRect GetClientRect() override;
    void CopyToScreen(const QImage& image, const SRect& rcPixels) override;
    void SetCursorKind(int nKind) override;
    void SetFullScreen(bool) override {}
    // The stage window always shows the active document: with the option on, a movie's getURL to a
    // browser window traces and opens the user's browser.
    bool IsActiveStagePlayer() override;
    void OpenInBrowser(const QString& strAddress) override;
    // ---- IScriptOutput ----
    void PostDebugOutput(const QString& strText, bool bScriptMessage, bool bError) override;
    // Asked in the warning box the user may switch off, with the movie held still meanwhile; an answer
    // remembered there comes back at once. The first error of each play asks too ("Error in script"),
    // unless that warning was switched off on the Warnings page: the movie then plays on.
    int AskGoOnAfterErrors(bool bTooMany) override;
    bool TakeAskOnError() override { return std::exchange(m_bAskOnError, false); }
    // Play mode ends, then the message; the movie stops after it (StopIfAborted).
    void AskToStopPlayer(const QString& strText) override;
    // After each frame: a frame other than the last one reported goes to the play head.
    void ReportFrame();
    // After anything that may have run scripts: a movie its scripts stopped plays no further.
    void StopIfAborted();

    // Real time, or the steps of a test.
    class CClock : public IPlayerClock
    {
    public:
        CClock() { m_elapsed.start(); }
        uint32_t GetTime() override { return m_bStepped ? m_nNow : uint32_t(1000 + m_elapsed.elapsed()); }
        QElapsedTimer m_elapsed;
        bool m_bStepped = false;
        uint32_t m_nNow = 1000;
    };

    // Counts the calls into the movie under way, so that the window outlives them.
    class CBusy
    {
    public:
        explicit CBusy(CStagePlayer* p)
            : m_p(p)
        {
            ++m_p->m_nBusy;
        }
        ~CBusy();
        CBusy(const CBusy&) = delete;
        CBusy& operator=(const CBusy&) = delete;

    private:
        CStagePlayer* m_p;
    };

    int m_nBusy = 0;
    bool m_bDiscarded = false;
    // Set as each play starts: its first script error asks whether to go on.
    bool m_bAskOnError = false;
    OutputFn m_fnOutput;
    FrameFn m_fnFrame;
    std::function<void()> m_fnStop;
    std::function<void()> m_fnLeavePlay;
    bool m_bStopAsked = false;
    int m_nReportedFrame = -1;
    CClock m_clock;
    std::unique_ptr<NativePlayerWnd> m_pPlayer;
    QTimer m_frameTimer, m_caretTimer;
    QImage m_frame;
    QRect m_rcView;
};
