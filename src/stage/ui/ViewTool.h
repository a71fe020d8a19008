#pragma once

#include <QPoint>
#include <QRect>
#include <QTimer>

#include "foundation/DoublePoint.h"
#include "foundation/Matrix3.h"
#include "stage/ui/BrivoTool.h"

class CBrivoObj;
class CDocObj;

// The base of every tool that works on the stage window: routes each event to its stage variant
// (the OnView operations), scrolls the stage while a drag leaves the window, keeps the tool's rubber
// band, and offers the stage-resize handles and the end of a drawn shape.
class CViewTool : public CBrivoTool
{
    DECLARE_DYNAMIC(CViewTool)
public:
    explicit CViewTool(CBrivoFrame* pFrame = nullptr);
    ~CViewTool() override;

    void OnActivate(CViewWnd* w) override;
    void OnLButtonDown(CViewWnd* w, unsigned nFlags, int x, int y) override;
    void OnLButtonUp(CViewWnd* w, unsigned nFlags, int x, int y) override;
    void OnLButtonDblClk(CViewWnd* w, unsigned nFlags, int x, int y) override;
    void OnMouseMove(CViewWnd* w, unsigned nFlags, int x, int y) override;
    bool OnKeyDown(CViewWnd* w, int nKey, bool bRepeat) override;
    bool OnKeyUp(CViewWnd* w, int nKey, bool bRepeat) override;

    void OnPress(CViewWnd* w, unsigned nFlags, int x, int y) override { OnViewPress(w, nFlags, x, y); }
    void OnClick(CViewWnd* w, unsigned nFlags, int x, int y) override;
    void OnBeginDrag(CViewWnd* w, unsigned nFlags, int x, int y) override;
    void OnDrag(CViewWnd* w, unsigned nFlags, int x, int y) override;
    void OnEndDrag(CViewWnd* w, unsigned nFlags, int x, int y) override;
    void OnDoubleClick(CViewWnd* w, unsigned nFlags, int x, int y) override
    {
        OnViewDoubleClick(w, nFlags, x, y);
    }
    void OnHover(CViewWnd* w, unsigned nFlags, int x, int y) override { OnViewHover(w, nFlags, x, y); }

    // ---- Stage variants ----
    virtual void OnViewLButtonDown(CViewWnd*, unsigned, int, int) {}
    virtual void OnViewLButtonUp(CViewWnd*, unsigned, int, int) {}
    virtual void OnViewLButtonDblClk(CViewWnd*, unsigned, int, int) {}
    virtual void OnViewMouseMove(CViewWnd*, unsigned, int, int) {}
    virtual void OnViewPress(CViewWnd*, unsigned, int, int) {}
    virtual void OnViewClick(CViewWnd*, unsigned, int, int) {}
    virtual void OnViewBeginDrag(CViewWnd*, unsigned, int, int) {}
    virtual void OnViewDrag(CViewWnd*, unsigned, int, int) {}
    virtual void OnViewEndDrag(CViewWnd*, unsigned, int, int) {}
    virtual void OnViewDoubleClick(CViewWnd*, unsigned, int, int) {}
    virtual void OnViewHover(CViewWnd*, unsigned, int, int) {}
    virtual bool OnViewKeyDown(CViewWnd*, int, bool) { return false; }
    virtual bool OnViewKeyUp(CViewWnd*, int, bool) { return false; }
    // Each auto-scroll step, before the stage scrolls (the step in pixels).
    virtual void OnViewScroll(CViewWnd*, const QPoint&) {}

    // A drawing tool finished its object.
    virtual void OnShapeDone(CViewWnd* w);

    // ---- Auto-scroll ----
    // The step (pixels) towards a pointer outside the client rectangle: one pixel for every
    // started 5 pixels outside, at most 100; (0, 0) inside.
    static QPoint AutoScrollStep(const QRect& rcClient, int x, int y);
    bool IsAutoScrollTimerActive() const { return m_autoScrollTimer.isActive(); }

    // ---- Stage resize handles (0-3 corners, 4-7 edge middles; -1 none) ----
    int HitTestStageHandle(CViewWnd* w, const QPoint& pt) const;
    // The eight stage handle points in client pixels.
    static void StageHandlePixels(CViewWnd* w, QPoint* pPoints);
    // The resize keeps the aspect ratio with Shift on a corner.
    CDoublePoint ConstrainStageCorner(CViewWnd* w, const CDoublePoint& pt) const;
    void BeginStageResize(CViewWnd* w);
    void DragStageResize(CViewWnd* w, CDoublePoint pt);
    void EndStageResize(CViewWnd* w);
    int GetResizeHandle() const { return m_resizeHandle; }

    // ---- Coordinates ----
    // The object's twips to the window's twips (client pixels x 20): its world matrix, then the view.
    static CMatrix3 WindowMatrix(CViewWnd* w, CBrivoObj* pObject);
    // A client pixel point in the object's own twips.
    static CDoublePoint ClientToObject(CViewWnd* w, CBrivoObj* pObject, const QPoint& pt);
    static CDocObj* DocObjOf(CViewWnd* w);
    static bool IsAltDown();
    // Space held: the drawing tools pan temporarily.
    static bool s_bSpaceDown;

protected:
    // The rubber band in client pixels: the anchor corner at top-left, the moving one at bottom-right.
    QRect m_feedbackRect;
    bool m_autoScrolling = false;
    int m_resizeHandle = -1;
    CDoublePoint m_resizeAnchor, m_resizeStartSize, m_resizeStartOrigin, m_resizeOffset;

private:
    void AutoScrollAt(CViewWnd* w, int x, int y);
    void OnAutoScrollTimer();

    QTimer m_autoScrollTimer;
    CViewWnd* m_pScrollWnd = nullptr;
    qint64 m_nLastScrollMs = 0;
};
