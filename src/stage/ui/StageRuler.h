#pragma once

#include <QWidget>

class CViewWnd;

// One of the stage window's two rulers, labelled in model pixels and following zoom and scrolling:
// the top ruler over the client area, or the left ruler beside it (with the corner square above it).
// A click on a ruler adds a guide across it; a drag from it into the stage adds a guide that follows
// the pointer, and dragging that guide back onto a ruler removes it.
class CStageRuler : public QWidget
{
public:
    CStageRuler(CViewWnd* pView, bool bLeft);

    bool IsLeft() const { return m_bLeft; }
    // The tick spacings for a model extent: the unit o (2, 20, 200 ... twips, the smallest whose
    // triple exceeds the shorter extent), and from it the minor, medium and label spacings (twips).
    struct STicks
    {
        int nMinor = 0, nMedium = 0, nLabel = 0;
    };
    static STicks TicksFor(double dAlong, double dAcross);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QPoint ToClient(const QPoint& pt) const;

    CViewWnd* m_pView;
    bool m_bLeft;
    bool m_bPressed = false;
};
