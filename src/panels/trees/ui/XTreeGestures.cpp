// A tree's mouse and keyboard gestures: clicks, selection by range, renaming, drags and the context menu.

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPersistentModelIndex>

#include "XTree.h"
#include "document/DocObj.h"
#include "panels/trees/ui/TreeGestureScope.h"

// ---- Gestures ----

CXTree::eHit CXTree::HitTest(const QPoint& pt, Item* pItem) const
{
    Item item = itemAt(pt);
    *pItem = item;
    if (!item)
    {
        return hitNowhere;
    }
    const int nColumn = columnAt(pt.x());
    if (nColumn > 0)
    {
        return hitColumn;
    }
    const QRect rc = visualItemRect(item);
    if (pt.x() < rc.left())
    {
        const int nButtonLeft = rc.left() - indentation();
        return (pt.x() >= nButtonLeft && item->childCount() > 0) ? hitButton : hitIndent;
    }
    int nTextLeft = rc.left();
    if (!item->icon(0).isNull())
    {
        nTextLeft += iconSize().width() > 0 ? iconSize().width() + 4 : 20;
        if (pt.x() < nTextLeft)
        {
            return hitIcon;
        }
    }
    const int nTextRight = nTextLeft + fontMetrics().horizontalAdvance(item->text(0)) + 6;
    return pt.x() <= nTextRight ? hitLabel : hitRight;
}

bool CXTree::OnItemClick(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods, const QPoint& pt, Item item,
                         bool bKeyboard)
{
    m_renameTimer.stop();
    eHit hit = hitLabel;
    if (!bKeyboard)
    {
        Item hitItem = nullptr;
        hit = HitTest(pt, &hitItem);
        item = hitItem;
    }
    m_bFocusClick = !hasFocus() && !bKeyboard;
    setFocus();
    const quint64 oldAnchor = m_anchorKey;
    if (!(mods & Qt::ShiftModifier))
    {
        SetAnchorItem(item);
    }
    bool bDefault = true;
    if (item)
    {
        if (hit == hitButton)
        {
            if (!RootItemsSelectable() && !item->parent())
            {
                for (int i = 0; i < item->childCount(); ++i)
                {
                    RemoveFromSelection(item->child(i));
                }
            }
        }
        else if (hit != hitNowhere && (item->parent() || RootItemsSelectable()))
        {
            const int nColumn = bKeyboard ? 0 : columnAt(pt.x());
            {
                CTreeGestureScope scope(SelectionChangesDocument(), GetDocObj());
                OnItemPress(mods, pt, item, GetItemData(item), hit == hitLabel || hit == hitRight, nColumn);
            }
            bDefault = hit != hitLabel && hit != hitIcon && hit != hitColumn;
        }
        if (!bKeyboard && !(buttons & Qt::LeftButton))
        {
            bDefault = false;
        }
    }
    // Shift-clicks keep the anchor; the first one, without an anchor, keeps the one it chose.
    if ((mods & Qt::ShiftModifier) && oldAnchor != 0)
    {
        m_anchorKey = oldAnchor;
    }
    return bDefault;
}

void CXTree::OnItemPress(Qt::KeyboardModifiers mods, const QPoint& pt, Item item, Data data, bool bArmRename,
                         int nColumn)
{
    (void)nColumn;
    m_ptPress = pt;
    const bool bWasSelected = IsItemSelected(item);
    bool bConsumed = false;
    if (AllowsMultiSelect() && (mods & Qt::ShiftModifier))
    {
        bConsumed = OnItemRangeSelected(item, data, mods);
    }
    else if (mods & Qt::ControlModifier)
    {
        bConsumed = OnItemToggled(item, data);
    }
    else if (mods & Qt::AltModifier)
    {
        bConsumed = OnItemAltClicked(item, data);
    }
    else
    {
        bConsumed = OnItemSelected(item, data);
    }
    if (!bConsumed && AllowsDragReorder() && IsItemSelected(item) && mods == Qt::NoModifier)
    {
        m_bPressPending = true;
    }
    if (bArmRename && !bConsumed && bWasSelected && mods == Qt::NoModifier && AllowsLabelEdit() &&
        CanRenameItem(item))
    {
        m_renameTimer.start(QApplication::doubleClickInterval() * 5 / 4);
    }
}

bool CXTree::OnItemSelected(Item item, Data)
{
    SelectOnly(item);
    return false;
}

bool CXTree::OnItemToggled(Item item, Data)
{
    ToggleItemSelection(item);
    return false;
}

bool CXTree::OnItemRangeSelected(Item item, Data, Qt::KeyboardModifiers mods)
{
    SelectRange(item, !(mods & Qt::ControlModifier));
    return false;
}

void CXTree::OnItemDoubleClick(Item item)
{
    const bool bTop = !RootItemsSelectable() && item && !item->parent();
    if (bTop)
    {
        for (int i = 0; i < item->childCount(); ++i)
        {
            RemoveFromSelection(item->child(i));
        }
    }
    if (item && item->childCount() > 0 && AllowsExpandCollapse())
    {
        item->setExpanded(!item->isExpanded());
    }
    if (bTop)
    {
        RemoveFromSelection(item);
    }
}

void CXTree::OnEndDrag(const QPoint& pt)
{
    OnDragMove(pt);
    m_bDragArmed = false;
}

void CXTree::OnLabelEdited(Item item, const QString& strText)
{
    RenameData(GetItemData(item), strText);
}

void CXTree::EndLabelEdit(Item item, const QString& strText)
{
    if (!AllowsLabelEdit() || !CanRenameItem(item))
    {
        return;
    }
    CTreeGestureScope scope(RenameChangesDocument(), GetDocObj());
    OnLabelEdited(item, strText);
}

void CXTree::StartRename()
{
    m_renameTimer.stop();
    Item item = GetSelectedItem();
    if (AllowsLabelEdit() && CanRenameItem(item))
    {
        EditItemLabel(item);
    }
}

void CXTree::mousePressEvent(QMouseEvent* e)
{
    CheckDocument();
    m_bPressPending = false;
    m_bDragging = false;
    if (e->button() != Qt::LeftButton)
    {
        QTreeWidget::mousePressEvent(e);
        return;
    }
    const QPoint pt = e->position().toPoint();
    Item item = nullptr;
    const eHit hit = HitTest(pt, &item);
    if (hit == hitButton)
    {
        const bool bWasExpanded = item->isExpanded();
        QTreeWidget::mousePressEvent(e);
        if (!bWasExpanded && item->isExpanded())
        {
            ShowOpenedChildren(item);
        }
        return;
    }
    if (OnItemClick(e->buttons(), e->modifiers(), pt, item, false) && !item)
    {
        QTreeWidget::mousePressEvent(e);
    }
}

void CXTree::ShowOpenedChildren(Item item)
{
    if (item->childCount() == 0)
    {
        return;
    }
    const QRect rcFolder = visualItemRect(item);
    const QRect rcLast = visualItemRect(item->child(item->childCount() - 1));
    if (rcLast.bottom() < viewport()->height())
    {
        return;
    }
    // Entries that fit below the folder come into sight whole; more than fit start below the folder
    // at the top.
    if (rcLast.bottom() - rcFolder.top() < viewport()->height())
    {
        scrollToItem(item->child(item->childCount() - 1), QAbstractItemView::EnsureVisible);
    }
    else
    {
        scrollToItem(item, QAbstractItemView::PositionAtTop);
    }
}

void CXTree::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint pt = e->position().toPoint();
    if (m_bPressPending && (e->buttons() & Qt::LeftButton) &&
        (pt - m_ptPress).manhattanLength() > QApplication::startDragDistance() / 2)
    {
        m_bPressPending = false;
        m_bDragging = true;
        m_renameTimer.stop();
        OnBeginDrag(m_ptPress);
    }
    if (m_bDragging && m_bDragArmed && AllowsDragReorder())
    {
        OnDragMove(pt);
    }
}

void CXTree::mouseReleaseEvent(QMouseEvent* e)
{
    m_bPressPending = false;
    if (m_bDragging)
    {
        m_bDragging = false;
        OnEndDrag(e->position().toPoint());
    }
}

void CXTree::mouseDoubleClickEvent(QMouseEvent* e)
{
    CheckDocument();
    m_renameTimer.stop();
    setFocus();
    Item item = nullptr;
    const eHit hit = HitTest(e->position().toPoint(), &item);
    if (!item)
    {
        QTreeWidget::mouseDoubleClickEvent(e);
        return;
    }
    if (hit == hitButton)
    {
        return;
    }
    if (hit == hitColumn && OnColumnDoubleClick(item, columnAt(e->position().toPoint().x())))
    {
        return;
    }
    UpdateBracket(false);
    OnItemDoubleClick(item);
    UpdateBracket(true);
}

void CXTree::keyPressEvent(QKeyEvent* e)
{
    CheckDocument();
    const auto mods = e->modifiers() & ~Qt::KeypadModifier;
    if (e->key() == Qt::Key_Delete && mods == Qt::NoModifier)
    {
        OnDeleteKey();
        return;
    }
    if (mods == Qt::ControlModifier && (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down))
    {
        e->key() == Qt::Key_Up ? OnMoveUp() : OnMoveDown();
        return;
    }
    if (e->key() == Qt::Key_F2 && mods == Qt::NoModifier)
    {
        // A key is no press that merely gave the tree the focus: F2 renames the row that click chose.
        m_bFocusClick = false;
        if (AllowsLabelEdit() && CanRenameItem(GetSelectedItem()))
        {
            m_renameTimer.start(0);
        }
        return;
    }
    Item before = currentItem();
    const QPersistentModelIndex folder(currentIndex());
    const bool bWasExpanded = before && before->isExpanded();
    QTreeWidget::keyPressEvent(e);
    Item after = currentItem();
    if (folder.isValid() && !bWasExpanded && isExpanded(folder))
    {
        // A folder opened by Right, "+" or "*" shows its entries as one opened by its arrow does.
        ShowOpenedChildren(itemFromIndex(folder));
    }
    if (after && after != before && state() != QAbstractItemView::EditingState)
    {
        OnItemClick(Qt::NoButton, mods, QPoint(), after, true);
    }
}

void CXTree::contextMenuEvent(QContextMenuEvent* e)
{
    CheckDocument();
    m_renameTimer.stop();
    setFocus();
    const QPoint pt = e->reason() == QContextMenuEvent::Keyboard && currentItem()
                          ? visualItemRect(currentItem()).center()
                          : e->pos();
    Item item = itemAt(pt);
    if (!item)
    {
        OnBackgroundContextMenu(e->globalPos());
        return;
    }
    if (!IsItemSelected(item))
    {
        const Data data = GetItemData(item);
        const QPersistentModelIndex index = indexFromItem(item);
        // The click only selects the row: one in a state column is taken as one on its name, so that
        // the right button never toggles the state.
        const QPoint ptClick = columnAt(pt.x()) > 0 ? QPoint(visualItemRect(item).left(), pt.y()) : pt;
        OnItemClick(Qt::NoButton, Qt::NoModifier, ptClick, item, false);
        // The click may have rebuilt the rows: the menu is for the row that now shows the same data.
        if (!index.isValid())
        {
            item = data ? FindItem(data) : nullptr;
        }
        if (!item || (data && !FindItem(data)))
        {
            return;
        }
        if (!IsItemSelected(item))
        {
            SelectOnly(item);
        }
    }
    OnItemContextMenu(item, e->globalPos());
    if (!RootItemsSelectable() && item && !item->parent() && FindItem(GetItemData(item)) == item)
    {
        ClearSelection();
    }
}
