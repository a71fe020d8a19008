#pragma once

#include <vector>

#include <QBrush>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QWidget>

class QAbstractScrollArea;

// An off-screen drawing context for one rectangle of a target: drawing in the rectangle's own coordinates
// lands in a bitmap of its size, which is copied to the target in one piece when the context ends, so the
// control appears without flicker.
class CMemDC : public QPainter
{
public:
    CMemDC(QPainter* pTarget, const QRect& rc, bool bCopyBack = true);
    ~CMemDC();
    CMemDC(const CMemDC&) = delete;
    CMemDC& operator=(const CMemDC&) = delete;

    const QImage& GetBitmap() const { return m_bitmap; }
    const QRect& GetRect() const { return m_rc; }

private:
    QImage m_bitmap;
    QPainter* m_pTarget; // not owned; null when copying back is off
    QRect m_rc;
};

// The light grey and white checkerboard drawn under transparent previews.
QBrush CreateCheckerBrush();

// ---- Work area ----
struct SMonitorArea
{
    QRect rcWork;
    bool bPrimary = false;
};
// The usable desktop from the monitors' work areas: the primary one's, widened towards another monitor
// that reaches at least 600 pixels further left or right, or 400 further up or down. Empty input gives
// rcFallback (the system work area).
QRect CombineWorkAreas(const std::vector<SMonitorArea>& aMonitors, const QRect& rcFallback);
// The usable desktop of this session's screens.
void GetMonitorWorkArea(QRect* pOut);
// Whether the window shows its scroll bars; either pointer may be null.
void HasVisibleScrollBars(QAbstractScrollArea* pWnd, bool* pHorizontal, bool* pVertical);

// The 3 x 3 grid of handles with which the Transform and Reshape pages pick the reference point of a
// transformation. Handles are numbered in reading order, 1 top-left to 9 bottom-right; 0 is none.
class CHandlesCtrl : public QWidget
{
    Q_OBJECT
public:
    // The command the parent receives when the user picks another handle.
    static constexpr int ID_HANDLE_CHANGED = 1793;

    explicit CHandlesCtrl(int nSelected, QWidget* pParent = nullptr);

    void SetSelection(int nHandle);
    int GetSelection() const { return m_nSelected; }
    int GetHot() const { return m_nHot; }
    // Valid after the first paint; fixed from then on, as the control is not expected to change size.
    QPoint GetHandlePoint(int nHandle) const { return m_aPoints[nHandle - 1]; }
    QRect GetHitArea(int nHandle) const { return m_aHitAreas[nHandle - 1]; }
    bool HasGeometry() const { return m_aPoints[0].x() != -1; }
    int HandleAt(const QPoint& pt) const;

Q_SIGNALS:
    // The user picked another handle (the command 1793 to the parent).
    void Command(int nId);

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void leaveEvent(QEvent* pEvent) override;
    void changeEvent(QEvent* pEvent) override;

private:
    void ComputeGeometry();
    void SetHot(int nHot);

    int m_nSelected;
    int m_nHot = 0;
    QPoint m_aPoints[9];
    QRect m_aHitAreas[9];
};
