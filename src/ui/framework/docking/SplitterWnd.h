#pragma once

#include <QPointer>
#include <QWidget>

#include "ui/framework/docking/TimerBase.h"

// A bar the user drags to divide its owner's client area into two panes. Its position is a fraction
// of the owner's usable length on a scale of 16384, remembered per bar ("Splitter%d"/"collPos"); the
// optional button sends the bar to the far end and back.
class CXSplitterWnd : public QWidget, public XTimerBase
{
    Q_OBJECT
public:
    enum : int
    {
        kScale = 16384,
        kDefaultPosition = 14000,
        kButtonLength = 50
    };
    enum EButtonState
    {
        BUTTON_NORMAL = 0,
        BUTTON_HOT = 1,
        BUTTON_PRESSED = 2
    };
    CXSplitterWnd(QWidget* pOwner, int nId);

    // Set by the owner.
    bool m_bMovesHorizontally = true; // a vertical bar between left and right panes
    int m_nStartMargin = 0;
    int m_nEndMargin = 0;
    bool m_bHasButton = false;

    int GetPosition() const { return m_nPosition; }
    int GetId() const { return m_nId; }
    int GetButtonState() const { return m_nButtonState; }
    // The owner's client area without the margins along the axis.
    QRect GetUsableRect() const;
    double FractionAt(QPoint ptOwner) const;
    QPoint PointAt(double dFraction) const;
    QRect GetButtonRect() const;
    // True while the bar lies at the owner's far edge.
    bool IsAtFarEnd() const;

    bool OnTimer() override;

Q_SIGNALS:
    // The user put the bar at a position (0 to 16384).
    void SplitterMoved(int nPosition, CXSplitterWnd* pBar);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    void EndDrag();

    QPointer<QWidget> m_pOwner;
    int m_nId;
    int m_nPosition = 2000;
    int m_nButtonState = BUTTON_NORMAL;
    bool m_bDragging = false;
    bool m_bPressOnButton = false;
    QPoint m_ptPress;  // global
    QPoint m_ptLast;   // global
    QPoint m_ptOrigin; // the bar's place in the owner when the drag began
};
