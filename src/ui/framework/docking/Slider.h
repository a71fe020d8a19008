#pragma once

#include <QPointer>
#include <QWidget>

#include "ui/framework/docking/DockingCommonBase.h"

class CXMainFrame;
class XDockingDialogBar;

// The collapse button on the divider between one docking side of the main frame and the stage: a click
// collapses every panel docked on that side to nothing, another click (or a drag of the button) brings
// them back, at least at the largest of their minimum sizes. Pressing the button and moving the mouse
// further than a double-click's distance drags the divider instead.
class XSlider : public QWidget, public Observer<XSlider>
{
    Q_OBJECT
public:
    enum : int
    {
        kThickness = 8,
        kButtonLength = 50
    };
    enum EButtonState : int
    {
        BUTTON_NORMAL,
        BUTTON_HOT,
        BUTTON_PRESSED
    };

    XSlider(CXMainFrame* pFrame, Qt::DockWidgetArea area);
    ~XSlider() override;

    Qt::DockWidgetArea GetArea() const { return m_area; }
    // Along a left or right side the divider moves horizontally.
    bool MovesHorizontally() const
    {
        return m_area == Qt::LeftDockWidgetArea || m_area == Qt::RightDockWidgetArea;
    }
    // The panels docked along the divider and shown (hidden ones while collapsed).
    QList<XDockingDialogBar*> GetBars() const;
    // The bars' extent across the divider (their width for a left or right side).
    int GetBarsExtent() const;
    // The largest minimum size of the bars across the divider, captions included.
    int GetLargestMinimum() const;

    // 0 when expanded; else the signed distance the divider moves to expand the panels again.
    int GetCollapseOffset() const { return m_nCollapseOffset; }
    bool IsCollapsed() const { return m_nCollapseOffset != 0; }
    // Carries out a click of the button when the state differs.
    void SetCollapsed(bool bCollapse);
    // The button's click: collapses, or expands to the extent the panels had.
    void Click();
    // A drag of the button by d pixels along the divider's axis (towards the stage is positive for a
    // left or top side): an expanded divider moves, a collapsed one expands to at least the minimum.
    void Drag(int d);
    EButtonState GetButtonState() const { return m_nButton; }
    // The arrow points towards the bars while expanded, away from them while collapsed.
    Qt::ArrowType GetArrow() const;

    // Places the button on the divider (the middle of the bars' length); hidden without bars.
    void Reposition();

    // The collapsed state in a layout section ("Slider<side>": the offset, the extent and the panels).
    void SaveState(const QString& strSection) const;
    void LoadState(const QString& strSection);
    // Expands every collapsed divider of the frame (the layout saved at exit reopens the panels).
    static void ExpandAll(CXMainFrame* pFrame);
    // Forgets the collapsed state without showing the panels (a new arrangement replaces them).
    void Reset()
    {
        m_aCollapsed.clear();
        m_aFront.clear();
        m_aFrontLengths.clear();
        m_nCollapseOffset = 0;
    }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    // The sign that turns a distance towards the stage into one along the axis.
    int Direction() const;
    void ResizeBars(int nExtent);
    // Hides the panels along the divider, remembering which tab of each group was in front and how much
    // of the divider's length each took.
    void HideBars(const QList<XDockingDialogBar*>& aBars);
    // Shows the panels the collapse hid, each group with the tab in front that was in front before and
    // the length it had.
    void ShowCollapsedBars();
    QString GetEntryName() const;

    CXMainFrame* m_pFrame;
    Qt::DockWidgetArea m_area;
    int m_nCollapseOffset = 0;
    EButtonState m_nButton = BUTTON_NORMAL;
    bool m_bDragging = false;
    QPoint m_ptPress;
    QList<QPointer<XDockingDialogBar>> m_aCollapsed; // the panels the collapse hid
    QList<QPointer<XDockingDialogBar>> m_aFront;     // those of them that were the tabs in front
    QList<int> m_aFrontLengths; // their lengths along the divider (heights on a left or right side)
};
