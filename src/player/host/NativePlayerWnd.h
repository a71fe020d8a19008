#pragma once

#include <cstdint>
#include <memory>

#include <QImage>
#include <QUrl>

#include "player/core/Player.h"
#include "player/host/UrlRequest.h"

// Cursor kinds the host shows.
enum : int
{
    CURSOR_NORMAL = 0,
    CURSOR_ZOOMED = 1,
    CURSOR_BUTTON = 2,
    CURSOR_TEXT = 3,
    CURSOR_NONE = 4
};

// The window side of a player: a widget in the program, nothing at all for headless rendering. The
// host forwards its timer, mouse, key and paint events to NativePlayerWnd.
class IPlayerHostView
{
public:
    virtual ~IPlayerHostView() = default;
    // Starts a frame timer and a caret timer that call OnFrameTimer and OnCaretTimer.
    virtual bool StartTimers(int nFrameMs, int nCaretMs) = 0;
    virtual void StopTimers() = 0;
    virtual SRect GetClientRect() = 0; // pixels, (0, width, 0, height)
    // Copies a rectangle (pixels) of the off-screen bitmap to the screen.
    virtual void CopyToScreen(const QImage& image, const SRect& rcPixels) = 0;
    virtual void SetCursorKind(int nKind) = 0;
    virtual void SetFullScreen(bool bOn) = 0;
    // getURL to a browser window: true only for the active document's stage window with the option
    // on; the others (preview panels, single-frame renderers) neither trace nor open such requests.
    virtual bool IsActiveStagePlayer() { return false; }
    // Shows an absolute address or file path (MakeAbsolutePath) in the user's browser.
    virtual void OpenInBrowser(const QString&) {}
};

// What the user's browser is given for an address a movie asks to open: http, https and mailto
// addresses, and file URLs and absolute file paths of pages (.html, .htm, .xhtml); an empty URL for any
// other (nothing is opened).
QUrl BrowserUrlFor(const QString& strAddress);

// The built-in player bound to a host view, or to none (off-screen rendering at the stage rectangle).
// Every host drives the player through it: the stage view in play mode, the single-frame renderer, the
// preview panels.
class NativePlayerWnd : public SPlayer
{
public:
    explicit NativePlayerWnd(IPlayerClock* pClock = nullptr);
    ~NativePlayerWnd() override;

    // ---- Binding ----
    void Attach(IPlayerHostView* pView);
    void SetLoop(bool bLoop) { m_root.m_bLoop = bLoop; }
    void SetStageRect(const SRect& rc) { m_rcStage = rc; }
    void SetViewRect(int32_t xmin, int32_t ymin, int32_t xmax, int32_t ymax); // twips
    void ResetDirtyRects();
    bool PlayFromMemory(const uint8_t* pData, int64_t nLength);
    void Reset();
    void TogglePlay();

    // ---- Events from the host ----
    void OnSize();
    void Paint(const SRect& rcPixels);
    void OnFrameTimer() { FrameTick(true); }
    void OnCaretTimer() { ToggleCaret(); }
    void OnMouseMove(int x, int y, bool bDown);
    void OnMouseDown(int x, int y);
    void OnMouseUp(int x, int y);
    bool OnKey(int nCode, int nModifiers);
    // A key of the host's toolkit (a Qt key code, its modifiers and the text it types): the editing keys
    // and typed characters as OnKey takes them.
    bool OnQtKey(int nQtKey, Qt::KeyboardModifiers modifiers, const QString& strText);
    // The key is up again; ReleaseKeys: every key is up (the host lost the keyboard).
    void OnQtKeyUp(int nQtKey);
    void ReleaseKeys();
    // Text an input method commits goes into the focused field as typed; no key actions run for it.
    bool OnInputText(const QString& strText);
    void SetLastKeyCode(int nVirtualKey) { m_nLastVirtualKey = nVirtualKey; }
    int CursorKind() const;

    // ---- Host operations ----
    bool StartTimers(int nFrameMs, int nCaretMs) override;
    void StopTimers() override;
    void InvalidateWindow(const SRect&) override {} // the hosts repaint on their own
    SRect GetClientRect() override;
    // The view's size in pixels, counting both edges of the view rectangle: the host window's client
    // area, or the stage rectangle without a window. Asked afresh each time.
    int32_t GetViewWidth()
    {
        const SRect rc = GetClientRect();
        return rc.xmax - rc.xmin + 1;
    }
    int32_t GetViewHeight()
    {
        const SRect rc = GetClientRect();
        return rc.ymax - rc.ymin + 1;
    }
    void OnMovieSize(int, int) override {}
    void SetFullScreen(bool bOn) override;
    bool LoadURL(const std::string& strUrl, const std::string& strPost, const SLoadRecord* pRecord,
                 const std::function<void()>& fnAnswered = {}) override;
    bool LoadFile(const std::string& strUrl, const SLoadRecord* pRecord) override;
    void StreamClosed(void* pStreamRecord) override;
    void FSCommand(const char* pCommand, const char* pArgs) override;
    bool IsActiveStagePlayer() override { return m_pView && m_pView->IsActiveStagePlayer(); }
    void OpenInBrowser(const QString& strAddress) override
    {
        if (m_pView)
        {
            m_pView->OpenInBrowser(strAddress);
        }
    }
    // The folder of the movie being played: the only place its file loads read from (relative names
    // that stay inside it). Empty: a movie from memory, which loads no files.
    void SetMovieFolder(const QString& strFolder) { m_strMovieFolder = strFolder; }
    bool HasPendingLoads() const;
    // Lets the HTTP requests under way end (hosts that step frames wait between two frames).
    void WaitForLoads(int nLimitMs);
    // The file a movie's file name reads, or empty when it names none inside the movie's folder.
    QString ResolveMovieFile(const QString& strName) const;
    bool UpdateCursor() override;
    void Blit() override;
    void HitTest(SPoint pt, bool bDown, bool bRedraw) override;

    bool m_bStageOutline = true; // outline the movie frame when copying to the screen
    int m_nFrameInterval = 0;    // the timers last asked for (ms)
    int m_nCaretInterval = 0;

private:
    bool EnsureBitmap();
    void QueueKeyActions(SDisplayObject* pParent, int nCode, bool* pUsed);
    void TypeInFocusedField(int nCode, int nModifiers);
    void MouseToText(SPoint ptPixels, bool bDown, bool bPress);
    bool FetchHttp(bool bPost, const std::string& strUrl, const std::string& strPost,
                   const SLoadRecord* pRecord, const std::function<void()>& fnAnswered = {});

    IPlayerHostView* m_pView = nullptr;
    std::unique_ptr<IAudioOut> m_pDevice; // the sound card while a window is attached
    SRect m_rcStage = SRect::Make(0, 0, 0, 0);
    QString m_strMovieFolder;
    std::unique_ptr<CUrlRequests> m_pRequests; // made at the first HTTP request
};
