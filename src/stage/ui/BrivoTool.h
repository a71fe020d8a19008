#pragma once

#include <QPoint>
#include <QString>

#include "foundation/Object.h"

class CBrivoFrame;
class CViewWnd;
class QPainter;

// Mouse flags as the tools have always seen them.
constexpr unsigned MK_LBUTTON = 1;
constexpr unsigned MK_RBUTTON = 2;
constexpr unsigned MK_SHIFT = 4;
constexpr unsigned MK_CONTROL = 8;
constexpr unsigned MK_MBUTTON = 16;

// The root of every stage tool: turns the stage window's raw mouse and key events into press, click,
// drag, double click and hover, and keeps the capture while a drag lasts. Tools override the semantic
// operations only.
//
// The drag decision: a press starts a pending gesture; a move with the button held past the system
// drag distance begins the drag (with the press position and flags), a release before that is a click.
// With Shift held the press is reported after that decision, without Shift before it.
class CBrivoTool : public CObject
{
    DECLARE_DYNAMIC(CBrivoTool)
public:
    explicit CBrivoTool(CBrivoFrame* pFrame = nullptr);
    ~CBrivoTool() override;

    virtual QString GetToolName() const { return QString(); }
    virtual void OnActivate(CViewWnd*) {}
    virtual void OnDeactivate(CViewWnd*) {}

    // ---- Raw events from the stage window (positions in client pixels) ----
    virtual void OnLButtonDown(CViewWnd* w, unsigned nFlags, int x, int y);
    virtual void OnLButtonUp(CViewWnd* w, unsigned nFlags, int x, int y);
    virtual void OnLButtonDblClk(CViewWnd* w, unsigned nFlags, int x, int y);
    virtual void OnRButtonDown(CViewWnd* w, unsigned nFlags, int x, int y);
    virtual bool OnRButtonUp(CViewWnd* w, unsigned nFlags, int x, int y);
    virtual void OnMouseMove(CViewWnd* w, unsigned nFlags, int x, int y);
    virtual bool OnKeyDown(CViewWnd* w, int nKey, bool bRepeat);
    virtual bool OnKeyUp(CViewWnd* w, int nKey, bool bRepeat);
    virtual bool OnChar(CViewWnd*, const QString&) { return false; }
    // Replays a move where the pointer last was with the modifiers of the key just pressed or
    // released, so that feedback and cursor follow a modifier change at once.
    virtual void RefreshAtCursor(CViewWnd* w);
    // True while that replay runs: the key's event tells the modifiers, the system's state may not
    // have caught up with it yet.
    static bool IsKeyRefresh() { return s_bKeyRefresh; }

    virtual bool IsTextEditing() const { return false; }
    virtual bool CanRightDrag() const { return false; }
    virtual bool CanAutoScroll(CViewWnd*) const { return true; }
    virtual bool IsShiftPressed(unsigned nFlags) const;

    // ---- Semantic operations ----
    virtual void OnPress(CViewWnd*, unsigned, int, int) {}
    virtual void OnClick(CViewWnd*, unsigned, int, int) {}
    virtual void OnBeginDrag(CViewWnd*, unsigned, int, int) {}
    virtual void OnDrag(CViewWnd*, unsigned, int, int) {}
    virtual void OnEndDrag(CViewWnd*, unsigned, int, int) {}
    virtual void OnDoubleClick(CViewWnd*, unsigned, int, int) {}
    virtual void OnRightPress(CViewWnd*, unsigned, int, int) {}
    virtual bool OnRightClick(CViewWnd*, unsigned, int, int) { return false; }
    virtual void OnBeginRightDrag(CViewWnd*, unsigned, int, int) {}
    virtual void OnRightDrag(CViewWnd*, unsigned, int, int) {}
    virtual bool OnEndRightDrag(CViewWnd* w, unsigned nFlags, int x, int y);
    virtual void OnHover(CViewWnd*, unsigned, int, int) {}

    // ---- Feedback ----
    virtual void ResetState() { m_bParentFrameDrawn = false; }
    virtual void DrawFeedback(CViewWnd*, QPainter&) {}
    // The selection tool's Control-key temporary tool; the base never changes.
    virtual bool MayChangeTemporaryTool() const { return false; }
    virtual bool PollTemporaryTool(CViewWnd*) { return false; }

    bool HasToolCapture(CViewWnd* w) const { return w && m_pCaptureWnd == w; }
    // The tool stops being current in the middle of a gesture: a press still waiting for the drag
    // decision is forgotten, a drag ends where the pointer last was, as a release there would end it.
    void EndGesture(CViewWnd* w);
    void EndToolCapture(CViewWnd* w);
    void SetCanDrag(bool b) { m_bCanDrag = b; }
    // The system drag distance in pixels; tests set their own.
    static void SetDragDistance(int nPixels);

    static bool s_bShiftDown;   // the Shift state last seen during a drag
    static bool s_bControlDown; // the Control state (AltGr does not count)

private:
    static bool s_bKeyRefresh;

protected:
    CBrivoFrame* m_pFrame;
    bool m_bCanDrag = false;
    bool m_bDoubleClicked = false;
    bool m_bRightDragging = false;
    bool m_bParentFrameDrawn = false;

private:
    void BeginToolCapture(CViewWnd* w);
    bool PastDragDistance(int x, int y) const;

    CViewWnd* m_pCaptureWnd = nullptr;
    // The gesture waiting for the drag decision.
    CViewWnd* m_pPendingWnd = nullptr;
    bool m_bPendingRight = false;
    unsigned m_nPressFlags = 0;
    QPoint m_ptPress;
    QPoint m_ptLast{-1, -1};
};
