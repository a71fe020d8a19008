#pragma once

#include <functional>
#include <optional>

#include <QString>
#include <QWidget>

#include "foundation/Color.h"

class CGradient;

// The gradient bar of the shape page: the gradient as a colour bar over a ruler, with a marker under
// each stop. A click on the bar adds a stop of the colour shown there (Shift snaps its position to
// multiples of 8) and asks for its colour; a click on a marker asks for the stop's colour; dragging a
// marker moves its stop, off the bar removes it (back onto the bar brings it back). The context menu
// inserts, deletes and recolours a stop or resets the gradient to black to white. Every change is
// reported to the owner once, a whole drag when the button is released, with the name of its Undo step
// ("Gradient point 2 added", "... moved", "... colour changed"; empty for the menu's other commands).
class CFillStyleCtrl : public QWidget
{
    Q_OBJECT
public:
    using ChangedFn = std::function<void(const QString& strStep)>;
    CFillStyleCtrl(QWidget* pParent, std::function<CGradient*()> fnGradient, ChangedFn fnChanged);

    // The stop whose marker is under the point; -1 when none (the last stop wins where markers overlap).
    int HitTestStop(const QPoint& pt) const;
    // The x of a ratio (0 to 255) and the ratio (limited to 0 to 255) of an x.
    int XOfRatio(int nRatio) const;
    int RatioOfX(int x) const;
    // The context menu's commands. InsertStopAt adds a stop of the colour shown at the ratio and asks
    // for its colour (the click on the bar does the same).
    bool InsertStopAt(int nRatio);
    bool DeleteStop(int nIndex);
    // "Point Details": the stop's colour and position in a dialog; true when OK changed either.
    bool EditStopDetails(int nIndex);
    bool Reset();

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void contextMenuEvent(QContextMenuEvent* pEvent) override;
    QSize sizeHint() const override { return QSize(120, 34); }

private:
    QRect BarRect() const;
    bool ChangeStopColour(int nIndex);
    void NotifyChanged(const QString& strStep = {});
    void DragChanged();

    std::function<CGradient*()> m_fnGradient;
    ChangedFn m_fnChanged;
    int m_nSelected = -1;
    int m_nGrabOffset = 0;
    QPoint m_ptPress;
    bool m_bDragging = false;
    bool m_bDragChanged = false;
    QString m_strDragStep;                 // the Undo name of the drag under way, given when it starts
    std::optional<CColor> m_removedColour; // a stop dragged off the bar, to bring back
};
