#pragma once

#include <QRect>
#include <QSize>

#include "ui/framework/docking/DockingCommonBase.h"

// Anchor codes of a child control: four 3-bit fields moving the left, right, top and bottom edges.
// Each field: 0 stays, 1 follows the near edge scaled, 2 the far edge scaled, 3 the centre scaled,
// 4 the panel's far side.
enum : int
{
    ANCHOR_STRETCH_H = 17,        // left 1, right 2
    ANCHOR_STRETCH_H_DOWN = 2321, // left 1, right 2, top 4, bottom 4
    ANCHOR_CENTRE_V = 1728,       // top 3, bottom 3
    ANCHOR_RIGHT_CENTRE_V = 1764  // left 4, right 4, top 3, bottom 3
};

// a·b / c rounded to the nearest integer, halves away from zero.
int MulDivRound(int a, int b, int c);
// Moves the edges of rc by the anchor code for a panel that changed from szOld to szNew, through the
// design size the positions refer to.
QRect ApplyAnchorFlags(int nFlags, const QRect& rc, QSize szOld, QSize szNew, QSize szDesign);
// The default rule for a control at rc with the reference area rcRef (a tab control; empty: none).
int DefaultAnchorFlags(const QRect& rc, const QRect& rcRef, bool bIcon = false);

// The panel part of every docked panel: the design, previous, current and minimum sizes, and the
// automatic placement of child controls when the panel changes size.
class XDockingPanel : public XDockingCommonBase
{
public:
    // The panel's client area changed size.
    void OnSizeChanged(int nWidth, int nHeight);

    QRect GetPreviousRect() const { return QRect(0, 0, m_szPrevious.width(), m_szPrevious.height()); }
    QRect GetDesignRect() const { return QRect(0, 0, m_szDesign.width(), m_szDesign.height()); }
    QRect GetCurrentRect() const { return QRect(0, 0, m_szCurrent.width(), m_szCurrent.height()); }
    QSize GetMinimumSize() const { return m_szMinimum; }
    virtual bool WantsLayout() const { return true; }
    // Percentages of the first size that give the design and minimum sizes.
    virtual QSize GetDesignPercent() const { return QSize(100, 100); }
    virtual QSize GetMinimumPercent() const { return QSize(100, 100); }
    virtual int GetAnchorFlags(QWidget* pChild, const QRect& rc, const QRect& rcRef);
    // True for the controls whose union is the reference area (the sheet-style tab control, id 12320).
    virtual bool IsLayoutReference(QWidget* pChild) const;
    // Moves the children for the change from the previous to the current size.
    virtual void RepositionChildren();
    // The window whose children are laid out; null when the panel has none yet.
    virtual QWidget* GetLayoutWindow() = 0;

    // While batching is on, size changes are queued (one per panel) and laid out when it ends, at the
    // size the panel has then.
    static void SetLayoutBatch(bool bOn);
    static bool IsLayoutBatch();
    static void QueueAllPanels();

    // Layouts done so far (tests count them).
    int GetLayoutCount() const { return m_nLayouts; }

protected:
    void LayoutChildren(const QRect& rcOld, const QRect& rcNew, const QRect& rcDesign);

private:
    QSize m_szDesign{0, 0};
    QSize m_szPrevious{0, 0};
    QSize m_szCurrent{0, 0};
    QSize m_szMinimum{0, 0};
    int m_nLayouts = 0;
};
