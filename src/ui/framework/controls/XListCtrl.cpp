#include "ui/framework/controls/XListCtrl.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include "ui/framework/controls/XStyle.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/dialogs/XDialog.h"
#include "ui/framework/sheets/XPropertyPage.h"

namespace
{
// The widget is the list or lies inside it, also in a window of its own such as the dropped list of a
// cell's drop-down (which takes the focus while it is open) or the context menu of its edit box.
bool BelongsToList(const QWidget* pWidget, const QWidget* pList)
{
    for (; pWidget; pWidget = pWidget->parentWidget())
    {
        if (pWidget == pList)
        {
            return true;
        }
    }
    return false;
}

// Ends editing when the user presses a mouse button anywhere outside the editing list. One list edits
// at a time: a list that starts editing takes the watch over.
class CListMouseWatch : public QObject
{
public:
    static CListMouseWatch& Get()
    {
        static CListMouseWatch s_watch;
        return s_watch;
    }
    void Start(CXListCtrl* pList)
    {
        if (!m_pOwner)
        {
            qApp->installEventFilter(this);
        }
        m_pOwner = pList;
    }
    void Stop(CXListCtrl* pList)
    {
        if (m_pOwner != pList)
        {
            return;
        }
        m_pOwner = nullptr;
        qApp->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* pObj, QEvent* e) override
    {
        if ((e->type() == QEvent::MouseButtonPress || e->type() == QEvent::NonClientAreaMouseButtonPress) &&
            m_pOwner && pObj->isWidgetType())
        {
            auto* pMouse = static_cast<QMouseEvent*>(e);
            const QRect rcList(m_pOwner->mapToGlobal(QPoint(0, 0)), m_pOwner->size());
            if ((pMouse->button() == Qt::LeftButton || pMouse->button() == Qt::RightButton) &&
                !rcList.contains(pMouse->globalPosition().toPoint()) &&
                !BelongsToList(static_cast<QWidget*>(pObj), m_pOwner))
            {
                m_pOwner->FinishInPlaceEdit();
            }
        }
        return false;
    }

private:
    QPointer<CXListCtrl> m_pOwner;
};

// The drop-down list of a cell; it tells the list when its list closes.
class CInPlaceCombo : public QComboBox
{
public:
    using QComboBox::QComboBox;
    std::function<void()> m_fnClosedUp;

protected:
    void hidePopup() override
    {
        QComboBox::hidePopup();
        if (m_fnClosedUp)
        {
            m_fnClosedUp();
        }
    }
};
} // namespace

CXListCtrl::CXListCtrl(QWidget* pParent)
    : QTreeWidget(pParent)
{
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setItemsExpandable(false);
    setAllColumnsShowFocus(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    installEventFilter(this);
    header()->viewport()->installEventFilter(this);
    // A divider the user drags ends the edit; a column the list resizes by itself (the stretched last
    // column when a scroll bar comes or the list is resized) keeps it, the editor following its cell.
    connect(header(), &QHeaderView::sectionResized, this,
            [this]
            {
                if (m_bHeaderTracking)
                {
                    EndInPlaceEdit();
                }
                else
                {
                    PlaceEditor();
                }
                viewport()->update();
            });
}

CXListCtrl::~CXListCtrl()
{
    // The editors go first, while they can still reach the list.
    m_pActiveEditor = nullptr;
    if (auto* pCombo = static_cast<CInPlaceCombo*>(m_pCombo.data()))
    {
        pCombo->m_fnClosedUp = nullptr;
    }
    delete m_pCombo;
    delete m_pEdit;
    CListMouseWatch::Get().Stop(this);
}

int CXListCtrl::InsertItem(int nRow, const QString& strText)
{
    nRow = std::clamp(nRow, 0, GetItemCount());
    auto* pItem = new QTreeWidgetItem({strText});
    insertTopLevelItem(nRow, pItem);
    return nRow;
}

QString CXListCtrl::GetItemText(int nRow, int nColumn) const
{
    const QTreeWidgetItem* pItem = topLevelItem(nRow);
    return pItem ? pItem->text(nColumn) : QString();
}

void CXListCtrl::SetItemText(int nRow, int nColumn, const QString& strText)
{
    if (QTreeWidgetItem* pItem = topLevelItem(nRow))
    {
        pItem->setText(nColumn, strText);
    }
}

QRect CXListCtrl::GetCellRect(int nRow, int nColumn) const
{
    const QTreeWidgetItem* pItem = topLevelItem(nRow);
    return pItem ? visualRect(indexFromItem(pItem, std::max(nColumn, 0))) : QRect();
}

void CXListCtrl::RedrawCell(int nRow, int nColumn)
{
    if (nRow >= 0 && nColumn >= 0)
    {
        viewport()->update(GetCellRect(nRow, nColumn));
    }
}

void CXListCtrl::SelectItem(int nRow)
{
    m_nEditRow = nRow;
    if (QTreeWidgetItem* pItem = topLevelItem(nRow))
    {
        setCurrentItem(pItem, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        pItem->setSelected(true);
    }
}

bool CXListCtrl::CanEditCell(int, int) const
{
    return true;
}

void CXListCtrl::AdjustEditRect(QRect&, int, int) const
{
}

bool CXListCtrl::BeginCustomEdit(int, int, const QString&, const QRect&, Qt::KeyboardModifiers, const QPoint*)
{
    return false;
}

void CXListCtrl::EnsureCellVisible(int nRow, int nColumn)
{
    if (QTreeWidgetItem* pItem = topLevelItem(nRow))
    {
        m_bScrollingToCell = true;
        scrollToItem(pItem);
        const QRect rc = GetCellRect(nRow, nColumn);
        QScrollBar* pBar = horizontalScrollBar();
        if (rc.right() > viewport()->width())
        {
            pBar->setValue(pBar->value() + rc.right() - viewport()->width() + 1);
        }
        else if (rc.left() < 0)
        {
            pBar->setValue(pBar->value() + rc.left());
        }
        m_bScrollingToCell = false;
    }
}

QRect CXListCtrl::EditBoxRect(const QRect& rcCell, const QString& strText) const
{
    QRect rc = rcCell;
    AdjustEditRect(rc, m_nEditRow, m_nEditColumn);
    rc.setLeft(rc.left() + (m_nEditColumn == 0 ? -3 : 1));
    rc.setRight(rc.right() - 2);
    const int nTextHeight = fontMetrics().boundingRect(strText + QStringLiteral("\u00C4\u00BF")).height();
    rc.setBottom(std::max(rc.bottom(), rc.top() + 2 + nTextHeight));
    return rc;
}

QRect CXListCtrl::ComboRect(const QRect& rcCell) const
{
    const int nHeight = std::max(rcCell.height(), m_pCombo ? m_pCombo->sizeHint().height() : 0);
    return QRect(QPoint(rcCell.left() + (m_nEditColumn == 0 ? -2 : 2), rcCell.top()),
                 QPoint(rcCell.right() - 3, rcCell.top() + nHeight - 1));
}

void CXListCtrl::PlaceEditor()
{
    const QRect rcCell = GetCellRect(m_nEditRow, m_nEditColumn);
    if (!m_pActiveEditor || rcCell.isNull())
    {
        return;
    }
    if (m_pEdit)
    {
        m_pEdit->setGeometry(EditBoxRect(rcCell, m_pEdit->text()));
    }
    else if (m_pCombo)
    {
        m_pCombo->setGeometry(ComboRect(rcCell));
    }
}

void CXListCtrl::EditCell(int nRow, int nColumn, Qt::KeyboardModifiers keys, const QPoint* pPoint)
{
    if (m_pActiveEditor && nRow == m_nEditRow && nColumn == m_nEditColumn)
    {
        return;
    }
    FinishInPlaceEdit();
    SelectItem(nRow);
    m_nEditColumn = nColumn;
    QPoint ptClick;
    const QRect rcBefore = GetCellRect(nRow, nColumn);
    EnsureCellVisible(nRow, nColumn);
    if (pPoint)
    {
        ptClick = *pPoint + (GetCellRect(nRow, nColumn).topLeft() - rcBefore.topLeft());
    }

    // No highlight under the editor.
    clearSelection();
    // A column the list does not show has no cell to edit: an editor there would have no room and would
    // swallow what is typed.
    if (!CanEditCell(nRow, nColumn) || !HasCell(nRow, nColumn))
    {
        SelectItem(nRow);
        return;
    }
    const QString strText = GetItemText(nRow, nColumn);
    const QRect rcCell = GetCellRect(nRow, nColumn);
    if (!BeginCustomEdit(nRow, nColumn, strText, rcCell, keys, pPoint ? &ptClick : nullptr))
    {
        if (IsEditBoxCell(nRow, nColumn))
        {
            m_pEdit = new QLineEdit(viewport());
            m_pEdit->setGeometry(EditBoxRect(rcCell, strText));
            m_pActiveEditor = m_pEdit;
        }
        else if (IsComboCell(nRow, nColumn))
        {
            auto* pCombo = new CInPlaceCombo(viewport());
            m_pCombo = pCombo;
            pCombo->setGeometry(ComboRect(rcCell));
            pCombo->setMaxVisibleItems(
                std::max(1, kComboDropHeight / std::max(1, fontMetrics().height() + 4)));
            FillCellCombo(nRow, nColumn, pCombo);
            pCombo->setCurrentIndex(pCombo->findText(strText, Qt::MatchExactly | Qt::MatchCaseSensitive));
            connect(pCombo, &QComboBox::activated, this,
                    [this](int nIndex)
                    {
                        if (!m_pCombo || nIndex < 0)
                        {
                            return;
                        }
                        SetItemText(m_nEditRow, m_nEditColumn, m_pCombo->itemText(nIndex));
                        OnCellValueChanged();
                    });
            pCombo->m_fnClosedUp = [this]
            {
                if (m_pCombo)
                {
                    m_pCombo->setFocus();
                }
                PostSignal(&CXListCtrl::EndCombo);
                PostSignal(&CXListCtrl::ItemChange);
            };
            m_pActiveEditor = m_pCombo;
        }
    }
    if (!m_pActiveEditor)
    {
        return;
    }
    SetControlId(m_pActiveEditor, IDC_INPLACE_EDITOR);
    m_pActiveEditor->setFont(font());
    m_pActiveEditor->installEventFilter(this);
    if (m_pEdit)
    {
        m_pEdit->setText(strText);
    }
    m_pActiveEditor->show();
    m_pActiveEditor->setFocus();
    if (pPoint && m_pEdit)
    {
        // The click lands in the editor.
        const QPoint pt = m_pEdit->mapFrom(viewport(), ptClick);
        QMouseEvent press(QEvent::MouseButtonPress, pt, m_pEdit->mapToGlobal(pt), Qt::LeftButton,
                          Qt::LeftButton, keys);
        QMouseEvent release(QEvent::MouseButtonRelease, pt, m_pEdit->mapToGlobal(pt), Qt::LeftButton,
                            Qt::NoButton, keys);
        QApplication::sendEvent(m_pEdit, &press);
        QApplication::sendEvent(m_pEdit, &release);
    }
    else if (pPoint && m_pCombo)
    {
        // The click lands in the drop-down list as well, which drops its list.
        m_pCombo->showPopup();
    }
    if (m_pEdit)
    {
        m_pEdit->selectAll();
    }
    CListMouseWatch::Get().Start(this);
}

void CXListCtrl::CommitInPlaceEdit()
{
    if (!m_pActiveEditor)
    {
        return;
    }
    const QString strText = m_pEdit ? m_pEdit->text() : m_pCombo ? m_pCombo->currentText() : QString();
    SetItemText(m_nEditRow, m_nEditColumn, strText);
    OnCellValueChanged();
    SelectItem(m_nEditRow);
}

void CXListCtrl::OnCellValueChanged()
{
    for (QWidget* p = parentWidget(); p; p = p->parentWidget())
    {
        if (auto* pDialog = qobject_cast<CXDialog*>(p))
        {
            pDialog->DoDataExchange(true);
            break;
        }
        if (auto* pPage = qobject_cast<CXPropertyPage*>(p))
        {
            pPage->UpdateData(true);
            break;
        }
        if (p->isWindow())
        {
            break;
        }
    }
    RedrawCell(m_nEditRow, m_nEditColumn);
}

void CXListCtrl::FinishInPlaceEdit()
{
    if (!m_pActiveEditor)
    {
        return;
    }
    CommitInPlaceEdit();
    EndInPlaceEdit();
}

void CXListCtrl::EndInPlaceEdit()
{
    if (!m_pActiveEditor)
    {
        return;
    }
    m_pActiveEditor = nullptr;
    const bool bHadFocus = (m_pEdit && m_pEdit->hasFocus()) || (m_pCombo && m_pCombo->hasFocus());
    for (QWidget* pEditor : {static_cast<QWidget*>(m_pCombo.data()), static_cast<QWidget*>(m_pEdit.data())})
    {
        if (pEditor)
        {
            pEditor->removeEventFilter(this);
            pEditor->hide();
            pEditor->deleteLater();
        }
    }
    m_pEdit = nullptr;
    m_pCombo = nullptr;
    if (bHadFocus)
    {
        setFocus();
    }
    RedrawCell(m_nEditRow, m_nEditColumn);
    CListMouseWatch::Get().Stop(this);
    SelectItem(m_nEditRow);
    PostSignal(&CXListCtrl::ItemChange);
}

bool CXListCtrl::HasCell(int nRow, int nColumn) const
{
    return nRow >= 0 && nRow < GetItemCount() && nColumn >= 0 && nColumn < columnCount();
}

bool CXListCtrl::IsCellEditable(int nRow, int nColumn) const
{
    return HasCell(nRow, nColumn) && (IsEditBoxCell(nRow, nColumn) || IsComboCell(nRow, nColumn));
}

void CXListCtrl::EditCellByIndex(int nStep)
{
    FinishInPlaceEdit();
    const int nColumns = GetLastEditColumn() + 1;
    const int nCells = GetItemCount() * nColumns;
    if (nColumns <= 0 || nCells <= 0)
    {
        return;
    }
    const int nCurrent = m_nEditRow * nColumns + m_nEditColumn;
    for (int i = 1; i < nCells; ++i)
    {
        const int nIndex = ((nCurrent + nStep * i) % nCells + nCells) % nCells;
        const int nRow = nIndex / nColumns, nColumn = nIndex % nColumns;
        if (IsCellEditable(nRow, nColumn))
        {
            return EditCell(nRow, nColumn);
        }
    }
    FinishInPlaceEdit();
}

void CXListCtrl::EditNextCell()
{
    EditCellByIndex(1);
}

void CXListCtrl::EditPreviousCell()
{
    EditCellByIndex(-1);
}

void CXListCtrl::EditCellVertically(int nStep)
{
    const int nCount = GetItemCount();
    int nRow = m_nEditRow + nStep;
    if (nRow < 0 || nRow >= nCount)
    {
        nRow = nCount >= 2 ? (nRow < 0 ? nCount - 1 : 0) : -1;
    }
    if (nRow < 0 || !IsCellEditable(nRow, m_nEditColumn))
    {
        return FinishInPlaceEdit();
    }
    EditCell(nRow, m_nEditColumn);
}

void CXListCtrl::EditCellAbove()
{
    EditCellVertically(-1);
}

void CXListCtrl::EditCellBelow()
{
    EditCellVertically(1);
}

void CXListCtrl::SetGridLines(bool bVertical, bool bHorizontal)
{
    m_bVerticalGrid = bVertical;
    m_bHorizontalGrid = bHorizontal;
    viewport()->update();
}

bool CXListCtrl::IsInsideList(const QWidget* pWnd) const
{
    return BelongsToList(pWnd, this);
}

void CXListCtrl::PostSignal(void (CXListCtrl::*pfnSignal)())
{
    QTimer::singleShot(0, this, [this, pfnSignal] { (this->*pfnSignal)(); });
}

void CXListCtrl::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::MiddleButton)
    {
        if (!OnMiddleButtonDown(this, e->modifiers(), e->position().toPoint()))
        {
            QTreeWidget::mousePressEvent(e);
        }
        return;
    }
    if (e->button() != Qt::LeftButton)
    {
        return QTreeWidget::mousePressEvent(e);
    }
    setFocus(Qt::MouseFocusReason);
    PostSignal(&CXListCtrl::SelChange);
    if (GetItemCount() == 0)
    {
        FinishInPlaceEdit();
        PostSignal(&CXListCtrl::AutoInsert);
        return;
    }
    const QPoint pt = e->position().toPoint();
    const int nColumnsWidth = header()->length() - header()->offset();
    QTreeWidgetItem* pItem = itemAt(pt);
    if (pt.x() >= nColumnsWidth)
    {
        return FinishInPlaceEdit();
    }
    if (!pItem)
    {
        FinishInPlaceEdit();
        PostSignal(&CXListCtrl::AutoInsert);
        return;
    }
    const int nColumn = std::max(columnAt(pt.x()), 0);
    EditCell(indexOfTopLevelItem(pItem), nColumn, e->modifiers(), &pt);
}

bool CXListCtrl::HandleKey(QObject* pTarget, QKeyEvent* e)
{
    const bool bInEdit = m_pEdit && pTarget == m_pEdit;
    const bool bInCombo = m_pCombo && pTarget == m_pCombo;
    switch (e->key())
    {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (e->key() == Qt::Key_Backtab || (e->modifiers() & Qt::ShiftModifier))
        {
            EditPreviousCell();
        }
        else
        {
            EditNextCell();
        }
        return true;
    case Qt::Key_Left:
        if (bInEdit)
        {
            return false;
        }
        EditPreviousCell();
        return true;
    case Qt::Key_Right:
        if (bInEdit)
        {
            return false;
        }
        EditNextCell();
        return true;
    case Qt::Key_PageUp:
        EditCellAbove();
        return true;
    case Qt::Key_PageDown:
        EditCellBelow();
        return true;
    case Qt::Key_Up:
        if (bInCombo)
        {
            return false;
        }
        EditCellAbove();
        return true;
    case Qt::Key_Down:
        if (bInCombo)
        {
            return false;
        }
        EditCellBelow();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_nEditRow >= GetItemCount() - 1)
        {
            FinishInPlaceEdit();
            PostSignal(&CXListCtrl::AutoInsert);
        }
        else
        {
            EditCellBelow();
        }
        return true;
    case Qt::Key_Escape:
        if (m_pActiveEditor && pTarget == m_pActiveEditor)
        {
            EndInPlaceEdit();
            return true;
        }
        return false;
    default:
        return false;
    }
}

void CXListCtrl::OnComboKillFocus()
{
    CommitInPlaceEdit();
    if (IsInsideList(QApplication::focusWidget()))
    {
        ; // the focus stayed in the list: the list goes on editing
    }
    else
    {
        EndInPlaceEdit();
    }
    PostSignal(&CXListCtrl::EndCombo);
}

bool CXListCtrl::eventFilter(QObject* pObj, QEvent* e)
{
    if (pObj == header()->viewport())
    {
        // Between the press and the release on the header the user is dragging a divider (or clicking).
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick)
        {
            m_bHeaderTracking = true;
        }
        else if (e->type() == QEvent::MouseButtonRelease)
        {
            m_bHeaderTracking = false;
        }
        return QTreeWidget::eventFilter(pObj, e);
    }
    const bool bEditor = m_pActiveEditor && pObj == m_pActiveEditor;
    if (e->type() == QEvent::KeyPress && (pObj == this || bEditor))
    {
        return HandleKey(pObj, static_cast<QKeyEvent*>(e));
    }
    if (e->type() == QEvent::FocusOut && bEditor)
    {
        if (static_cast<QFocusEvent*>(e)->reason() == Qt::PopupFocusReason)
        {
            return false;
        }
        if (pObj == m_pCombo)
        {
            // After the focus has moved, so that its new owner is known.
            QTimer::singleShot(0, this,
                               [this]
                               {
                                   if (m_pCombo)
                                   {
                                       OnComboKillFocus();
                                   }
                               });
            return false;
        }
        QTimer::singleShot(0, this,
                           [this]
                           {
                               if (!IsInsideList(QApplication::focusWidget()))
                               {
                                   FinishInPlaceEdit();
                               }
                               Q_EMIT EndEdit();
                           });
    }
    return QTreeWidget::eventFilter(pObj, e);
}

void CXListCtrl::focusOutEvent(QFocusEvent* e)
{
    if (e->reason() != Qt::PopupFocusReason)
    {
        QTimer::singleShot(0, this,
                           [this]
                           {
                               if (!IsInsideList(QApplication::focusWidget()))
                               {
                                   FinishInPlaceEdit();
                               }
                           });
    }
    QTreeWidget::focusOutEvent(e);
}

void CXListCtrl::wheelEvent(QWheelEvent* e)
{
    FinishInPlaceEdit();
    QTreeWidget::wheelEvent(e);
    viewport()->update();
}

void CXListCtrl::scrollContentsBy(int dx, int dy)
{
    if (!m_bScrollingToCell)
    {
        FinishInPlaceEdit();
    }
    QTreeWidget::scrollContentsBy(dx, dy);
    viewport()->update();
}

bool CXListCtrl::viewportEvent(QEvent* e)
{
    const bool bResult = QTreeWidget::viewportEvent(e);
    if (e->type() == QEvent::Paint)
    {
        QPainter p(viewport());
        DrawGridAndBackground(p);
    }
    return bResult;
}

void CXListCtrl::DrawGridAndBackground(QPainter& p)
{
    const QRect rcClient = viewport()->rect();
    p.setPen(QPen(GetSysColor(COLOR_BTNFACE), 0));
    if (m_bVerticalGrid)
    {
        int x = -horizontalScrollBar()->value();
        const int nLast = header()->count() - (header()->isHidden() ? 1 : 0);
        for (int i = 0; i < nLast; ++i)
        {
            x += header()->sectionSize(header()->logicalIndex(i));
            if (x - 1 > rcClient.right())
            {
                break;
            }
            p.drawLine(x - 1, 0, x - 1, rcClient.bottom());
        }
    }
    int yEnd = 0;
    if (GetItemCount() > 0)
    {
        const QRect rcLast = visualItemRect(topLevelItem(GetItemCount() - 1));
        const int nRowHeight = visualItemRect(topLevelItem(0)).height();
        QTreeWidgetItem* pTop = itemAt(QPoint(0, 0));
        int y = pTop ? visualItemRect(pTop).top() : 0;
        for (int nRow = pTop ? indexOfTopLevelItem(pTop) : 0; nRow < GetItemCount() && nRowHeight > 0; ++nRow)
        {
            y += nRowHeight;
            if (y >= rcClient.bottom())
            {
                break;
            }
            if (m_bHorizontalGrid)
            {
                p.drawLine(0, y - 1, rcClient.right(), y - 1);
            }
        }
        yEnd = rcLast.bottom() + 1;
    }
    if (yEnd < rcClient.bottom())
    {
        p.fillRect(QRect(0, yEnd, rcClient.width(), rcClient.bottom() - yEnd + 1),
                   palette().color(QPalette::Midlight));
        m_nEmptyAreaTop = yEnd;
    }
    else
    {
        m_nEmptyAreaTop = -1;
    }
}
