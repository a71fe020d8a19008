#pragma once

#include <QPoint>

#include "stage/ui/SelectTool.h"

// The zoom tool: a click zooms in about the point by 1.5 (by 2/3 with Alt), a drag zooms to the
// dragged rectangle (a drag along one axis only zooms as a click). With Control, or Space held, the
// selection tool acts.
class CZoomTool : public CSelectTool
{
    DECLARE_DYNAMIC(CZoomTool)
public:
    explicit CZoomTool(CBrivoFrame* pFrame = nullptr)
        : CSelectTool(pFrame)
    {
    }
    QString GetToolName() const override { return QString(); }
    void OnViewPress(CViewWnd* w, unsigned nFlags, int x, int y) override;
    void OnViewClick(CViewWnd* w, unsigned nFlags, int x, int y) override;
    void OnViewDoubleClick(CViewWnd* w, unsigned nFlags, int x, int y) override;
    void OnViewBeginDrag(CViewWnd* w, unsigned nFlags, int x, int y) override;
    void OnViewDrag(CViewWnd* w, unsigned nFlags, int x, int y) override;
    void OnViewEndDrag(CViewWnd* w, unsigned nFlags, int x, int y) override;
    void OnViewHover(CViewWnd* w, unsigned nFlags, int x, int y) override;
    bool OnViewKeyDown(CViewWnd*, int, bool) override { return false; }
    // Zooms by the factor about a client point, which stays under the pointer.
    static void ZoomAtPoint(CViewWnd* w, const QPoint& pt, double dFactor);
    // The magnifier: with a plus (370), with a minus while Alt is down (371), empty (369) when the
    // view cannot zoom further that way.
    static int ZoomCursorId(CViewWnd* w, bool bOut);
};

// The pan tool: a drag moves the view; a drag that starts on a stage handle resizes the stage. With
// Control the selection tool acts.
class CPanTool : public CSelectTool
{
    DECLARE_DYNAMIC(CPanTool)
public:
    explicit CPanTool(CBrivoFrame* pFrame = nullptr)
        : CSelectTool(pFrame)
    {
    }
    QString GetToolName() const override { return QString(); }
    bool CanAutoScroll(CViewWnd*) const override { return false; }
    void OnViewPress(CViewWnd* w, unsigned nFlags, int x, int y) override;
    void OnViewClick(CViewWnd* w, unsigned nFlags, int x, int y) override;
    void OnViewDoubleClick(CViewWnd* w, unsigned nFlags, int x, int y) override;
    void OnViewBeginDrag(CViewWnd* w, unsigned nFlags, int x, int y) override;
    void OnViewDrag(CViewWnd* w, unsigned nFlags, int x, int y) override;
    void OnViewEndDrag(CViewWnd* w, unsigned nFlags, int x, int y) override;
    void OnViewHover(CViewWnd* w, unsigned nFlags, int x, int y) override;
    bool OnViewKeyDown(CViewWnd*, int, bool) override { return false; }

private:
    QPoint m_last;
};
