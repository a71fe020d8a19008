#pragma once

#include <QPointer>
#include <QWidget>

// Suspends painting of one window for the length of an operation and afterwards repaints what the
// caller asked for; locks nest through one global stack, and only a lock that begins with no other
// lock on the stack suspends anything (inner locks on the same window hand their requests outwards).
class RedrawLock
{
public:
    enum : unsigned
    {
        RL_UPDATE_NOW = 1,
        RL_CHILDREN = 2,
        RL_NON_CLIENT = 4,
        RL_SHRINK_REGION = 8,
        RL_COVER = 16,
        RL_NO_INVALIDATE = 32,
        RL_NO_ERASE = 64,
        RL_KEEP_REDRAW = 128,
        RL_END_AT_ONCE = 256,
        RL_REFRESH_VIEWS = 512
    };

    RedrawLock(QWidget* pWindow, unsigned nFlags);
    RedrawLock(QWidget* pWindow, int nInvalidateMode, bool bUpdateNow, bool bChildren, bool bNonClient,
               bool bCover);
    ~RedrawLock();
    RedrawLock(const RedrawLock&) = delete;
    RedrawLock& operator=(const RedrawLock&) = delete;

    void End();
    bool IsActive() const { return m_bActive; }
    int GetInvalidateMode() const { return m_nInvalidate; }
    bool WantsUpdateNow() const { return m_bUpdateNow; }

    // How the timeline and the object trees are repainted at once; the panels install it.
    static void SetViewRefresher(void (*pfn)());
    // The most recent lock, or null.
    static RedrawLock* Top();

private:
    void Push();
    void Begin();
    static void RefreshViews();

    RedrawLock* m_pNext = nullptr;
    QPointer<QWidget> m_pWindow;
    bool m_bActive = false;
    int m_nInvalidate = 2; // 0 none, 1 without erasing, 2 with erasing
    bool m_bUpdateNow = false;
    bool m_bChildren = false;
    bool m_bNonClient = false;
    bool m_bCover = false;
    bool m_bShrinkRegion = false;
    bool m_bKeepRedraw = false;
    bool m_bRefreshViews = false;
    QPointer<QWidget> m_pCover; // owned
};

// Remembers the focused window and gives the focus back when released, if the focus is still inside
// the main window (it never takes the focus from another application).
class FocusKeeper
{
public:
    explicit FocusKeeper(QWidget* pMainWindow = nullptr);
    ~FocusKeeper() { Release(); }
    FocusKeeper(const FocusKeeper&) = delete;
    FocusKeeper& operator=(const FocusKeeper&) = delete;
    void Release();

private:
    QPointer<QWidget> m_pMain;
    QPointer<QWidget> m_pFocus;
    bool m_bReleased = false;
};
