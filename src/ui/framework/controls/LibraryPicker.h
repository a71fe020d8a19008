#pragma once

#include <functional>
#include <vector>

#include <QAbstractScrollArea>
#include <QFont>
#include <QPointer>
#include <QRect>
#include <QSize>

#include "foundation/Color.h"
#include "ui/framework/controls/ObjectPropertiesEditor.h"
#include "ui/framework/docking/TimerBase.h"

class CDocObj;
class QMenu;
class XColorButton;

// Shows the items of one kind from a movie's content library as a grid of small swatches or as a list
// of swatches with names, to pick the item applied to the selection. Clicks select (and tell the parent
// through Command); hovering over colours previews them in a colour control; a right click asks the
// parent for a menu. It follows library changes through InvalidateAllLibraryPickers.
class CLibraryPicker : public QAbstractScrollArea, public ObjectPropertiesEditor, public XTimerBase
{
    Q_OBJECT
public:
    enum EKind
    {
        KIND_NONE = 0,
        KIND_COLOR = 1,
        KIND_GRADIENT = 2,
        KIND_IMAGE = 3,
        KIND_SOUND = 4,
        KIND_VIDEO = 5,
        KIND_FONT = 6
    };
    struct SItem
    {
        CBrivoObj* pItem = nullptr; // not owned
        QRect rc;                   // content coordinates
    };

    explicit CLibraryPicker(QWidget* pParent = nullptr);
    ~CLibraryPicker() override;

    // Shows the items of the kind from the movie (the active one when null) with the cell size, as a
    // grid or as a list with names. Nothing happens when all of it is as before.
    void Rebuild(CDocObj* pDoc, int nKind, QSize sizeCell, bool bListMode);
    void Refresh();
    // Marks every live picker for a rebuild at its next paint.
    static void InvalidateAllLibraryPickers();

    // Makes the item the selected one (or the hot one); null clears it.
    void SetSelection(CBrivoObj* pItem, bool bHot);
    void Select(CBrivoObj* pItem);
    void SelectByName(const QString& strName);
    bool SelectColour(const CColor& clr);
    // Selects the library item that the object uses (a shape's first fill), or nothing.
    void SelectItemOf(CBrivoObj* pObject);
    CBrivoObj* GetSelectedItem() const { return m_pSelected; }
    CBrivoObj* GetHotItem() const { return m_pHot; }

    void SetFontFrom(const QWidget* pWnd);
    void SetReadOnly(bool b) { m_bReadOnly = b; }
    bool IsReadOnly() const { return m_bReadOnly; }
    void SetNoDoubleClick(bool b) { m_bNoDoubleClick = b; }
    // The colour control that shows the colour under the pointer while it hovers over colour items.
    void SetPreviewTarget(XColorButton* pTarget);
    bool LooksDisabled() const;
    // The menu that a right click on an item shows once the item is picked: fnFill fills it (nothing
    // shows when it stays empty) and fnRun runs the command chosen, by its id.
    void SetItemMenu(std::function<void(QMenu&)> fnFill, std::function<void(int nId)> fnRun);

    int GetKind() const { return m_nKind; }
    bool IsListMode() const { return m_bListMode; }
    const std::vector<SItem>& GetItems() const { return m_aItems; }
    // The index of the item at a point of the viewport, -1 for none.
    int HitTest(QPoint pt) const;
    void Layout();
    QString GetToolTipAt(QPoint pt) const;

    // ---- ObjectPropertiesEditor ----
    CImageObj* GetSelectedImage() const override;
    CGradientObj* GetSelectedGradient() const override;
    CSolidColorObj* GetSelectedColorItem() const override;
    CBrivoObj* GetSelectedFontItem() const override;
    CBrivoObj* GetSelectedMediaItem() const override;
    BitmapHandle GetSelectedImageHandle() const override;
    CBrivoObj* GetSelectedObject() const override { return m_pSelected; }
    CDocObj* GetEditorDocument() const override;
    bool AddColorToLibrary(const CColor& clr) override;

    bool OnTimer() override;

Q_SIGNALS:
    // A pick with the mouse: the control's id and notification 0.
    void Command(int nId, int nCode);
    // A right click on an item (selected first): the parent shows its menu at the screen point.
    void ContextMenuRequested(QPoint ptScreen);

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;
    void contextMenuEvent(QContextMenuEvent* pEvent) override;
    bool viewportEvent(QEvent* pEvent) override;

private:
    std::vector<SItem> Collect(CDocObj* pDoc) const;
    bool Matches(CBrivoObj* pItem) const;
    QRect ViewRect(const SItem& item) const; // the cell in viewport coordinates
    int IndexOf(const CBrivoObj* pItem) const;
    CBrivoObj* ItemAt(QPoint pt) const;
    void InvalidateItem(const CBrivoObj* pItem);
    void ScrollIntoView(const QRect& rcView, bool bQuarter);
    void DrawItem(QPainter& dc, const SItem& item, const QRect& rc) const;
    static void FrameCell(QPainter& dc, const QRect& rc, const QColor& clr, bool bOuter);

    int m_nKind = KIND_NONE;
    bool m_bNeedsRebuild = true;
    bool m_bNeedsLayout = false;
    std::vector<SItem> m_aItems;
    CDocObj* m_pDoc = nullptr; // not owned
    QSize m_sizeCell{12, 12};
    bool m_bListMode = false;
    CBrivoObj* m_pSelected = nullptr;
    CColor m_colorSaved;
    bool m_bReadOnly = false;
    bool m_bNoDoubleClick = false;
    QPointer<XColorButton> m_pPreviewTarget;
    CBrivoObj* m_pHot = nullptr;
    CBrivoObj* m_pToolTipItem = nullptr;
    bool m_bReleased = false;
    bool m_bBusy = false;
    bool m_bCapture = false;
    bool m_bHasFont = false;
    std::function<void(QMenu&)> m_fnFillMenu;
    std::function<void(int)> m_fnRunMenu;
};
