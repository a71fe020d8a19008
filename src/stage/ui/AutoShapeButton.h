#pragma once

#include <QTimer>
#include <QToolButton>

// The Tools panel's auto-shape button: it shows the icon of the chosen kind with a small drop-down
// mark in its lower-right corner. A click asks for the auto-shape tool like any tool button; holding
// the button for half the double-click time, or a right click, opens the chooser (CAutoShapeDlg)
// beside it, and the kind chosen there becomes the button's and asks for the tool.
class CAutoShapeButton : public QToolButton
{
    Q_OBJECT
public:
    explicit CAutoShapeButton(QWidget* pParent = nullptr);

    int GetKind() const { return m_nKind; }
    void SetKind(int nKind);
    bool IsHoldTimerActive() const { return m_holdTimer.isActive(); }

Q_SIGNALS:
    // The chooser picked a kind: the page gives it to the tool and makes the tool current.
    void kindChosen(int nKind);

protected:
    // Runs the chooser modally; the kind chosen, 0 when it was cancelled. Tests answer themselves.
    virtual int RunChooser();
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    // The right button is the chooser's: the panel's own menu does not follow it.
    void contextMenuEvent(QContextMenuEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;

private:
    void OpenChooser();

    int m_nKind = 1;
    QTimer m_holdTimer;
};
