#pragma once

#include <cstdint>
#include <vector>

#include <QPointer>
#include <QSize>
#include <QString>

#include "ui/framework/controls/FlatButton.h"

class QScrollBar;
class XColorButton;

// ---- Palette layout ----
// The palette grid: a column of 12 basic colours beside 18 x 12 web-safe cells, over a drawing area of
// W x H pixels. Cell rectangles are in drawing-area coordinates.
struct SPaletteCell
{
    QRect rc;
    uint32_t nColorRef;
};
std::vector<SPaletteCell> GetPaletteCells(int W, int H);
// Where the web-safe colour of levels i (red), j (green), k (blue), each 0-5, stands in the grid.
QPoint GetWebSafeCell(int i, int j, int k);
// The palette size that makes every cell a whole square: the inner height (height - 2) taken to a multiple
// of 12, down when shrinking, else up. An empty size gives (0, 0).
QSize GetWholeCellSize(const QSize& size, bool bShrink);

// ---- The interface colours ----
// The 27 named colours of the colour strip (colour references, top byte 0), in palette order.
constexpr int kPaletteColourCount = 27;
// The first index whose colour equals nColorRef as a whole 32-bit number (so a value with a top byte is
// never found); -1 when none does.
int GetColorPaletteIndex(uint32_t nColorRef);
// The name the strip's tooltip shows for an index; empty outside 0..26.
QString GetColorPaletteName(int nIndex);

// The grid of the 216 web-safe colours with a column of twelve basic colours. Hovering previews the
// colour under the mouse in the linked colour button; a click chooses it.
class CColorPaletteButton : public CFlatButton
{
    Q_OBJECT
public:
    explicit CColorPaletteButton(QWidget* pParent = nullptr);

    void SetLinkedButton(XColorButton* pButton);
    void SetPartner(CColorPaletteButton* pPartner) { m_pPartner = pPartner; }
    void SetUseNamedColours(bool b) { m_bUseNamedColours = b; }
    void SetFollowLinkedButton(bool b) { m_bFollowLinked = b; }
    void SelectColour(uint32_t nColorRef, bool bForce);
    void SetColour(uint32_t nColorRef, bool bForce);
    uint32_t GetSelectedColour() const { return m_nSelected; }
    uint32_t GetSetColour() const { return m_nSet; }
    bool IsHovering() const { return m_bHovering; }
    void SetIgnoreNextRelease() { m_bIgnoreNextRelease = true; }
    // The keys held at the last click (Shift keeps the colour menu open).
    Qt::KeyboardModifiers GetClickModifiers() const { return m_nClickModifiers; }
    // The colour of the cell under a point; false over no cell.
    virtual bool HitTest(const QPoint& pt, uint32_t* pColorRef, int* pAlpha) const;

Q_SIGNALS:
    // Hovering starts (true) or ends without a click (false): the parent may stop sliders following.
    void PaletteMouseOver(int nId, bool bHovering);
    // A double click on a cell, after its colour was selected; the release that ends it still clicks.
    void DoubleClicked(int nId);

protected:
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;
    void leaveEvent(QEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;
    // The colour shown highlighted: the linked button's while following it, else the selection.
    uint32_t GetCurrentColour() const;
    virtual void ApplyHover(uint32_t nColorRef, int nAlpha);
    virtual void RestoreSet();
    // Frames a cell with black, white, black rectangles.
    static void DrawHighlight(QPainter& dc, QRect rc, const QRect& rcBounds);
    QRect GetDrawingArea() const;

    QPointer<CColorPaletteButton> m_pPartner;
    QPointer<XColorButton> m_pLinked;
    uint32_t m_nSelected = 0;
    uint32_t m_nSet = 0;
    bool m_bUseNamedColours = false;
    bool m_bClicked = false;
    bool m_bHovering = false;
    bool m_bIgnoreNextRelease = false;
    bool m_bFollowLinked = true;
    QPoint m_ptHover{-1, -1};
    Qt::KeyboardModifiers m_nClickModifiers;
};

// The strip of recently used colours (or, with the named colours, of 27 interface colours) in square
// cells, scrolling vertically.
class MRUColorPaletteButton : public CColorPaletteButton
{
    Q_OBJECT
public:
    static const uint32_t s_aNamedColours[kPaletteColourCount];

    explicit MRUColorPaletteButton(QWidget* pParent = nullptr);
    void SetCellSize(int nCell, int nScrollLine);
    int GetCellSize() const;
    void SelectColourAlpha(uint32_t nColorRef, int nAlpha, bool bForce);
    void SetColourAlpha(uint32_t nColorRef, int nAlpha, bool bForce);
    int GetSelectedAlpha() const { return m_nSelectedAlpha; }
    bool ReleasedOverEmptyArea() const { return m_bReleasedOverEmpty; }
    void SetBackground(const QColor& clr) { m_clrBackground = clr; }
    int GetColourCount() const;
    bool HitTest(const QPoint& pt, uint32_t* pColorRef, int* pAlpha) const override;
    QScrollBar* GetScrollBar() const { return m_pScroll; }

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void wheelEvent(QWheelEvent* pEvent) override;
    // Over an interface colour the tooltip names it.
    bool event(QEvent* pEvent) override;
    void ApplyHover(uint32_t nColorRef, int nAlpha) override;
    void RestoreSet() override;

private:
    void GetColourAt(int nIndex, uint32_t* pColorRef, int* pAlpha) const;
    int CellsPerRow() const;
    int GetRows() const;
    void UpdateScrollRange();
    void LimitScroll();

    int m_nCell = 0;
    int m_nScrollLine = 0;
    int m_nSelectedAlpha = 255;
    int m_nSetAlpha = 255;
    QColor m_clrBackground;
    bool m_bReleasedOverEmpty = false;
    QScrollBar* m_pScroll; // child
};
