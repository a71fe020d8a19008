#pragma once

#include <QPointer>
#include <QTreeWidget>

#include "ui/framework/controls/MouseAnchor.h"

class QComboBox;
class QLineEdit;

// A report-style list whose cells are edited in place: a click or the keyboard opens an edit box or a
// drop-down list exactly over a cell, and the value goes back into the cell when editing ends. Subclasses
// say which cells are editable and how. The list draws its own grid and tells its owner what happens
// through its signals. The middle button auto-scrolls.
class CXListCtrl : public QTreeWidget, public CMouseAnchorHolder
{
    Q_OBJECT
public:
    enum : int
    {
        IDC_INPLACE_EDITOR = 3,
        kComboDropHeight = 400
    };
    explicit CXListCtrl(QWidget* pParent = nullptr);
    ~CXListCtrl() override;

    // ---- Cells ----
    int GetItemCount() const { return topLevelItemCount(); }
    int InsertItem(int nRow, const QString& strText);
    QString GetItemText(int nRow, int nColumn) const;
    void SetItemText(int nRow, int nColumn, const QString& strText);
    // The cell's rectangle in the list's viewport.
    QRect GetCellRect(int nRow, int nColumn) const;
    void RedrawCell(int nRow, int nColumn);
    void SelectItem(int nRow);

    // ---- Editing ----
    // Opens the editor of a cell; a click point (viewport coordinates) lands in the editor.
    virtual void EditCell(int nRow, int nColumn, Qt::KeyboardModifiers keys = {},
                          const QPoint* pPoint = nullptr);
    virtual bool CanEditCell(int nRow, int nColumn) const;
    virtual void AdjustEditRect(QRect& rc, int nRow, int nColumn) const;
    // A subclass that opens an editor of its own answers true.
    virtual bool BeginCustomEdit(int nRow, int nColumn, const QString& strText, const QRect& rc,
                                 Qt::KeyboardModifiers keys, const QPoint* pPoint);
    virtual int GetLastEditColumn() const = 0;
    virtual bool IsEditBoxCell(int nRow, int nColumn) const = 0;
    virtual bool IsComboCell(int nRow, int nColumn) const = 0;
    virtual void FillCellCombo(int nRow, int nColumn, QComboBox* pCombo) = 0;
    // Writes the editor's text into the cell.
    virtual void CommitInPlaceEdit();
    // The value changed: the dialog or page that holds the list reads its data, the cell is redrawn.
    virtual void OnCellValueChanged();
    // Ends editing and keeps the value / drops it.
    void FinishInPlaceEdit();
    void EndInPlaceEdit();
    void EditNextCell();
    void EditPreviousCell();
    void EditCellAbove();
    void EditCellBelow();
    bool IsEditing() const { return m_pActiveEditor != nullptr; }
    QWidget* GetActiveEditor() const { return m_pActiveEditor; }
    QLineEdit* GetEditBox() const { return m_pEdit; }
    QComboBox* GetComboBox() const { return m_pCombo; }
    int GetEditRow() const { return m_nEditRow; }
    int GetEditColumn() const { return m_nEditColumn; }

    // ---- Drawing ----
    void SetGridLines(bool bVertical, bool bHorizontal);
    virtual void DrawGridAndBackground(QPainter& p);
    // The top of the area below the last row painted in the empty-area colour; -1 when none.
    int GetEmptyAreaTop() const { return m_nEmptyAreaTop; }

Q_SIGNALS:
    // At the start of every left click in the list.
    void SelChange();
    // A click below the last row or in an empty list, or Enter on the last row: the owner adds a row.
    void AutoInsert();
    // The edit box lost the focus (after its value was handled).
    void EndEdit();
    // The drop-down list closed its list or lost the focus.
    void EndCombo();
    // Editing ended, or the drop-down list closed.
    void ItemChange();

protected:
    bool eventFilter(QObject* pObj, QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* e) override;

private:
    bool HandleKey(QObject* pTarget, QKeyEvent* e);
    void EnsureCellVisible(int nRow, int nColumn);
    // Where the edit box and the drop-down list of the cell being edited go.
    QRect EditBoxRect(const QRect& rcCell, const QString& strText) const;
    QRect ComboRect(const QRect& rcCell) const;
    // Moves the open editor onto its cell again.
    void PlaceEditor();
    // The list shows a cell at the row and column.
    bool HasCell(int nRow, int nColumn) const;
    bool IsCellEditable(int nRow, int nColumn) const;
    void EditCellByIndex(int nStep);
    void EditCellVertically(int nStep);
    bool IsInsideList(const QWidget* pWnd) const;
    void PostSignal(void (CXListCtrl::*pfnSignal)());
    void OnComboKillFocus();

    QPointer<QLineEdit> m_pEdit;
    QPointer<QComboBox> m_pCombo;
    QPointer<QWidget> m_pActiveEditor;
    int m_nEditRow = 0;
    int m_nEditColumn = 0;
    bool m_bVerticalGrid = true;
    bool m_bHorizontalGrid = true;
    bool m_bScrollingToCell = false;
    // The mouse button is down on the header.
    bool m_bHeaderTracking = false;
    int m_nEmptyAreaTop = -1;
};
