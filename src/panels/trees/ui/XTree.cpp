#include "XTree.h"

#include <algorithm>
#include <optional>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include "document/DocObj.h"
#include "foundation/Archive.h"
#include "foundation/File.h"
#include "foundation/Profile.h"
#include "foundation/ScopedFlag.h"
#include "model/DocUpdateScope.h"
#include "panels/trees/ui/TreeNotices.h"

namespace
{
std::vector<CXTree*>& LiveTrees()
{
    static std::vector<CXTree*> s_aTrees;
    return s_aTrees;
}

const QString kExpStates = QStringLiteral("ExpStates");

// The in-place edit hands its text to the tree instead of writing it into the row: the row's text
// changes only when the renamed data is shown again.
class CLabelEditDelegate : public QStyledItemDelegate
{
public:
    explicit CLabelEditDelegate(CXTree* pTree)
        : QStyledItemDelegate(pTree)
        , m_pTree(pTree)
    {
    }
    void setEditorData(QWidget* pEditor, const QModelIndex& index) const override
    {
        auto* pEdit = qobject_cast<QLineEdit*>(pEditor);
        QTreeWidgetItem* item = m_pTree->itemFromIndex(index);
        if (pEdit && item)
        {
            pEdit->setText(m_pTree->EditTextOf(item));
            pEdit->selectAll();
            return;
        }
        QStyledItemDelegate::setEditorData(pEditor, index);
    }
    void setModelData(QWidget* pEditor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        auto* pEdit = qobject_cast<QLineEdit*>(pEditor);
        QTreeWidgetItem* item = m_pTree->itemFromIndex(index);
        if (pEdit && item)
        {
            m_pTree->EndLabelEdit(item, pEdit->text());
        }
    }

private:
    CXTree* m_pTree;
};

// The update scope of a gesture that changes the document, when it does.
class CScopeIf
{
public:
    CScopeIf(bool bChanges, CDocObj* pDoc)
    {
        if (bChanges && pDoc)
        {
            m_scope.emplace(pDoc);
        }
    }

private:
    std::optional<CDocUpdateScope> m_scope;
};
} // namespace

CXTree::CXTree(QWidget* pParent)
    : QTreeWidget(pParent)
{
    LiveTrees().insert(LiveTrees().begin(), this);
    InstallTreeNotices();
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setExpandsOnDoubleClick(false);
    setItemDelegate(new CLabelEditDelegate(this));
    setUniformRowHeights(true);
    m_renameTimer.setSingleShot(true);
    connect(&m_renameTimer, &QTimer::timeout, this, &CXTree::StartRename);
    connect(this, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* item) { OnQtItemExpanded(item, true); });
    connect(this, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem* item) { OnQtItemExpanded(item, false); });
}

CXTree::~CXTree()
{
    m_renameTimer.stop();
    auto& a = LiveTrees();
    a.erase(std::remove(a.begin(), a.end(), this), a.end());
    OnDestroyItems();
}

CDocObj* CXTree::GetDocObj() const
{
    return m_fnDocument ? m_fnDocument() : nullptr;
}

void CXTree::OnDocumentClose(CBrivoDoc*)
{
    m_renameTimer.stop();
    SetStale(true);
    const bool bWasRestoring = m_bRestoring;
    m_bRestoring = true;
    clear();
    m_bRestoring = bWasRestoring;
}

bool CXTree::CanRenameItem(Item item) const
{
    return item && !m_bFocusClick;
}

bool CXTree::IsDescendantItem(Item item, Item ancestor) const
{
    for (Item p = item ? item->parent() : nullptr; p; p = p->parent())
    {
        if (p == ancestor)
        {
            return true;
        }
    }
    return false;
}

bool CXTree::IsItemSelected(Item item) const
{
    return item && item->isSelected();
}

// ---- Selection ----

void CXTree::SetItemSelectedState(Item item, bool bSelected)
{
    const CScopedFlag guard(m_bSettingQtSelection);
    item->setSelected(bSelected);
}

void CXTree::AddToSelection(Item item)
{
    if (m_bStale || !item || IsItemSelected(item))
    {
        return;
    }
    if (m_aSelection.empty() || !AllowsMultiSelect())
    {
        SelectOnly(item);
        return;
    }
    SetItemSelectedState(item, true);
    m_aSelection.push_back(item);
}

void CXTree::RemoveFromSelection(Item item)
{
    if (m_bStale)
    {
        m_aSelection.clear();
        return;
    }
    if (IsItemSelected(item))
    {
        SetItemSelectedState(item, false);
        auto it = std::find(m_aSelection.begin(), m_aSelection.end(), item);
        if (it != m_aSelection.end())
        {
            m_aSelection.erase(it);
        }
    }
    if (m_aSelection.empty())
    {
        setCurrentItem(nullptr, 0, QItemSelectionModel::NoUpdate);
    }
}

void CXTree::ClearSelection()
{
    if (!m_bStale)
    {
        for (Item item : m_aSelection)
        {
            SetItemSelectedState(item, false);
        }
        setCurrentItem(nullptr, 0, QItemSelectionModel::NoUpdate);
    }
    m_aSelection.clear();
}

void CXTree::SelectOnly(Item item)
{
    if (m_bStale || !item)
    {
        return;
    }
    ClearSelection();
    setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
    SetItemSelectedState(item, true);
    m_aSelection.push_back(item);
}

void CXTree::SelectRange(Item item, bool bClearFirst)
{
    const bool bWasEmpty = m_aSelection.empty();
    if (bClearFirst)
    {
        ClearSelection();
    }
    Item anchor = FindAnchorItem();
    if (m_bStale)
    {
        return;
    }
    if (!anchor || anchor == item)
    {
        SelectOnly(item);
        return;
    }
    if (bWasEmpty || !AllowsMultiSelect())
    {
        return;
    }
    bool bInside = false;
    for (Item p = GetNextItem(nullptr); p; p = GetNextItem(p))
    {
        const bool bEnd = p == anchor || p == item;
        if (bEnd || bInside)
        {
            if (p->parent() || RootItemsSelectable())
            {
                AddToSelection(p);
            }
        }
        if (bEnd)
        {
            if (bInside)
            {
                break;
            }
            bInside = true;
        }
    }
    scrollToItem(item);
}

void CXTree::ToggleItemSelection(Item item)
{
    if (m_bStale || !item)
    {
        return;
    }
    IsItemSelected(item) ? RemoveFromSelection(item) : AddToSelection(item);
}

CXTree::Item CXTree::GetSelectedItem() const
{
    Item caret = currentItem();
    if (!caret)
    {
        return nullptr;
    }
    if (IsItemSelected(caret))
    {
        return caret;
    }
    for (Item p = GetNextItem(nullptr); p; p = GetNextItem(p))
    {
        if (IsItemSelected(p))
        {
            return p;
        }
    }
    return nullptr;
}

CXTree::Data CXTree::GetSelectedData() const
{
    return m_bStale ? nullptr : GetItemData(GetSelectedItem());
}

CXTree::Item CXTree::FindAnchorItem() const
{
    return FindItem(reinterpret_cast<Data>(static_cast<quintptr>(m_anchorKey)));
}

void CXTree::SetAnchorItem(Item item)
{
    m_anchorKey = item ? static_cast<quint64>(reinterpret_cast<quintptr>(GetItemData(item))) : 0;
}

// ---- Items ----

void CXTree::SetItemExpanded(Item item, bool bExpanded)
{
    if (!item)
    {
        return;
    }
    if (AllowsExpandCollapse())
    {
        const bool bWasRestoring = m_bRestoring;
        m_bRestoring = true;
        item->setExpanded(bExpanded);
        m_bRestoring = bWasRestoring;
    }
    if (!m_bRestoring && m_bPersistExpansion)
    {
        CollectExpandedStates();
        SaveExpandedStates();
    }
}

void CXTree::SetItemLabel(Item item, const QString& strText)
{
    if (item)
    {
        item->setText(0, FormatItemLabel(item, strText));
    }
}

void CXTree::RemoveItem(Item item)
{
    if (!item)
    {
        return;
    }
    // The rows below go first, so that no map entry or selection entry outlives its row.
    while (item->childCount() > 0)
    {
        RemoveItem(item->child(0));
    }
    ForgetData(GetItemData(item));
    auto it = std::find(m_aSelection.begin(), m_aSelection.end(), item);
    if (it != m_aSelection.end())
    {
        m_aSelection.erase(it);
    }
    delete item;
    if (!m_bStale)
    {
        setCurrentItem(m_aSelection.empty() ? nullptr : m_aSelection.back(), 0,
                       QItemSelectionModel::NoUpdate);
    }
}

CXTree::Item CXTree::GetNextItem(Item item) const
{
    if (!item)
    {
        return topLevelItemCount() > 0 ? topLevelItem(0) : nullptr;
    }
    if (item->childCount() > 0)
    {
        return item->child(0);
    }
    for (Item p = item; p; p = p->parent())
    {
        Item parent = p->parent();
        const int nIndex = parent ? parent->indexOfChild(p) : indexOfTopLevelItem(p);
        const int nCount = parent ? parent->childCount() : topLevelItemCount();
        if (nIndex + 1 < nCount)
        {
            return parent ? parent->child(nIndex + 1) : topLevelItem(nIndex + 1);
        }
    }
    return nullptr;
}

CXTree::Data CXTree::GetItemData(Item item) const
{
    if (m_bStale || !item)
    {
        return nullptr;
    }
    return reinterpret_cast<Data>(item->data(0, kDataRole).value<quintptr>());
}

CXTree::Item CXTree::FindItem(Data data) const
{
    if (!data)
    {
        return nullptr;
    }
    auto it = m_dataMap.find(data);
    if (it == m_dataMap.end() || GetItemData(it->second) != data)
    {
        return nullptr;
    }
    return it->second;
}

void CXTree::RemoveChildItems(Item item)
{
    while (item && item->childCount() > 0)
    {
        RemoveItem(item->child(0));
    }
}

CXTree::Item CXTree::InsertTextItem(Item parent, const QString& strText, int nImage, bool bBold,
                                    bool bExpanded, bool bSelect, Data data)
{
    auto* item = new QTreeWidgetItem();
    item->setText(0, strText);
    item->setData(0, kDataRole, QVariant::fromValue(reinterpret_cast<quintptr>(data)));
    if (bBold)
    {
        QFont font = item->font(0);
        font.setBold(true);
        item->setFont(0, font);
    }
    (void)nImage;
    if (AllowsLabelEdit())
    {
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    if (parent)
    {
        parent->addChild(item);
    }
    else
    {
        addTopLevelItem(item);
    }
    if (bExpanded)
    {
        const bool bWasRestoring = m_bRestoring;
        m_bRestoring = true;
        item->setExpanded(true);
        m_bRestoring = bWasRestoring;
    }
    if (bSelect && (AllowsMultiSelect() || m_aSelection.empty()))
    {
        AddToSelection(item);
    }
    if (data)
    {
        m_dataMap[data] = item;
    }
    return item;
}

CXTree::Item CXTree::InsertDataItem(Item parent, Data data, bool bSelected, bool bSyncSelection, bool bNotify)
{
    const QString strLabel = FormatLabel(data, GetDataText(data));
    Item item = InsertTextItem(parent, strLabel, 2, QueryItemBold(data, parent),
                               QueryItemExpanded(data, parent), false, data);
    if (ShowsItemImages())
    {
        item->setIcon(0, GetDataImage(data));
    }
    DecorateItem(item, data);
    if (bSelected && bSyncSelection)
    {
        if (parent)
        {
            bool bParentWasSelected = false;
            for (Item p : {parent, FindItem(GetParentData(data))})
            {
                if (p && IsItemSelected(p))
                {
                    bParentWasSelected = true;
                    RemoveFromSelection(p);
                }
            }
            bParentWasSelected ? SelectOnly(item) : AddToSelection(item);
        }
        else
        {
            m_aSelection.empty() ? SelectOnly(item) : AddToSelection(item);
        }
    }
    else if (bSelected)
    {
        AddToSelection(item);
    }
    if (data)
    {
        m_dataMap[data] = item;
    }
    if (bNotify)
    {
        OnItemInserted(parent, data, item, bSelected);
        m_bRescroll = true;
    }
    return item;
}

void CXTree::RefreshDataItem(Data data)
{
    if (m_bStale)
    {
        return;
    }
    Item item = FindItem(data);
    if (!item)
    {
        return;
    }
    if (!item->parent())
    {
        SetStale(true);
        return;
    }
    RemoveChildItems(item);
    OnDataRemoved(data);
    OnItemInserted(item->parent(), data, item, true);
    m_bRescroll = true;
}

CXTree::Item CXTree::FindChildByText(Item parent, const QString& strText) const
{
    const int nCount = parent ? parent->childCount() : topLevelItemCount();
    for (int i = 0; i < nCount; ++i)
    {
        Item child = parent ? parent->child(i) : topLevelItem(i);
        if (child->text(0).trimmed() == strText)
        {
            return child;
        }
    }
    return nullptr;
}

QString CXTree::FormatLabel(Data, const QString& strText) const
{
    QString str = strText;
    str.replace(u'\r', u' ').replace(u'\n', u' ');
    return str;
}

QString CXTree::FormatItemLabel(Item item, const QString& strText) const
{
    return FormatLabel(GetItemData(item), strText);
}

void CXTree::ForgetData(Data data)
{
    if (data)
    {
        m_dataMap.erase(data);
    }
}

QString CXTree::GetEditText(Item item) const
{
    return item ? item->text(0).trimmed() : QString();
}

void CXTree::EditItemLabel(Item item)
{
    if (item)
    {
        editItem(item, 0);
    }
}

void CXTree::OnDestroyItems()
{
    m_dataMap.clear();
    m_aSelection.clear();
}

// ---- Refresh and brackets ----

void CXTree::RequestRefresh()
{
    SetStale(true);
    if (IsUpdateIdle())
    {
        Refresh();
    }
}

void CXTree::Refresh()
{
    if (m_bRedrawEnabled)
    {
        UpdateBracket(false);
        UpdateBracket(true);
    }
}

void CXTree::SetStale(bool bStale)
{
    if (m_bStale == bStale)
    {
        return;
    }
    m_bStale = bStale;
    if (bStale)
    {
        m_dataMap.clear();
        m_aSelection.clear();
    }
}

QWidget* CXTree::FindHostingPanel() const
{
    for (QWidget* p = parentWidget(); p; p = p->parentWidget())
    {
        if (qobject_cast<QDockWidget*>(p))
        {
            return p;
        }
    }
    return nullptr;
}

void CXTree::UpdateBracket(bool bClose)
{
    if (!bClose)
    {
        if (m_nUpdateNesting <= 0)
        {
            m_bRescroll = false;
            m_nSavedHorizontal = horizontalScrollBar()->value();
            m_nSavedVertical = verticalScrollBar()->value();
            OnBeginUpdate();
        }
        ++m_nUpdateNesting;
        return;
    }
    --m_nUpdateNesting;
    if (!m_bForceFlush)
    {
        QWidget* pPanel = FindHostingPanel();
        if (pPanel && (!pPanel->isVisible() || !isVisible()))
        {
            m_bUpdateDeferred = true;
            return;
        }
    }
    if (m_bForceFlush)
    {
        m_nUpdateNesting = 0;
        m_bForceFlush = false;
    }
    if (m_nUpdateNesting <= 0)
    {
        m_nUpdateNesting = 1;
        m_bUpdateDeferred = false;
        try
        {
            RunRebuildWork();
        }
        catch (...)
        {
            m_nUpdateNesting = 0;
            throw;
        }
        m_nUpdateNesting = 0;
    }
}

void CXTree::CheckDocument()
{
    if (GetDocObj() != m_pBuiltDocument && !m_bStale)
    {
        SetStale(true);
        if (IsUpdateIdle())
        {
            Refresh();
        }
    }
}

void CXTree::RunRebuildWork()
{
    if (GetDocObj() != m_pBuiltDocument)
    {
        SetStale(true);
    }
    if (m_bStale)
    {
        setUpdatesEnabled(false);
        RebuildTree();
        setUpdatesEnabled(true);
    }
    if (m_bRescroll)
    {
        if (Item selected = GetSelectedItem())
        {
            SetAnchorItem(selected);
        }
        if (m_nSavedVertical >= 0)
        {
            verticalScrollBar()->setValue(m_nSavedVertical);
        }
        if (Item selected = GetSelectedItem())
        {
            scrollToItem(selected);
        }
        if (m_nSavedHorizontal >= 0)
        {
            horizontalScrollBar()->setValue(m_nSavedHorizontal);
        }
    }
    viewport()->update();
}

void CXTree::RebuildTree()
{
    if (!m_bRedrawEnabled)
    {
        return;
    }
    m_bStale = false;
    m_renameTimer.stop();
    ClearSelection();
    const bool bWasRestoring = m_bRestoring;
    m_bRestoring = true;
    clear();
    m_dataMap.clear();
    m_aSelection.clear();
    m_pBuiltDocument = GetDocObj();
    Populate();
    m_bRestoring = bWasRestoring;
    viewport()->update();
}

void CXTree::FlushDeferredUpdate()
{
    if (m_bUpdateDeferred)
    {
        m_bForceFlush = true;
        UpdateBracket(false);
        UpdateBracket(true);
    }
}

void CXTree::showEvent(QShowEvent* e)
{
    QTreeWidget::showEvent(e);
    if (m_bUpdateDeferred && IsUpdateIdle())
    {
        FlushDeferredUpdate();
    }
}

// ---- Expansion states ----

void CXTree::CollectExpandedStates()
{
    Item first = itemAt(0, 0);
    m_strFirstVisibleLabel = first ? first->text(0).trimmed() : QString();
    m_aExpansionPaths.clear();
    for (Item p = GetNextItem(nullptr); p; p = GetNextItem(p))
    {
        if (p->childCount() == 0 || !p->isExpanded() || p->text(0).trimmed().isEmpty())
        {
            continue;
        }
        QString strPath;
        bool bShown = true;
        for (Item q = p; q; q = q->parent())
        {
            if (q != p && !q->isExpanded())
            {
                bShown = false;
                break;
            }
            strPath.prepend(q->text(0).trimmed() + u'\r');
        }
        if (bShown)
        {
            m_aExpansionPaths.append(strPath);
        }
    }
}

void CXTree::SaveExpandedStates()
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar << static_cast<int32_t>(m_aExpansionPaths.size());
        for (const QString& str : m_aExpansionPaths)
        {
            ar << str;
        }
        ar.Close();
    }
    const std::vector<uint8_t>& a = file.GetBytes();
    const QString strId = QString::number(m_nControlId);
    if (Profile::WriteBinary(kExpStates, strId,
                             QByteArray(reinterpret_cast<const char*>(a.data()), qsizetype(a.size()))))
    {
        Profile::WriteString(kExpStates, strId + QStringLiteral("-first"), m_strFirstVisibleLabel);
    }
}

bool CXTree::LoadExpandedStates()
{
    const QString strId = QString::number(m_nControlId);
    const QByteArray data = Profile::GetBinary(kExpStates, strId);
    m_aExpansionPaths.clear();
    if (data.isEmpty())
    {
        return false;
    }
    try
    {
        CMemFile file(data.constData(), size_t(data.size()));
        CArchive ar(&file, CArchive::load);
        int32_t nCount = 0;
        ar >> nCount;
        for (int32_t i = 0; i < nCount; ++i)
        {
            QString str;
            ar >> str;
            m_aExpansionPaths.append(str);
        }
    }
    catch (...)
    {
        // A damaged value is as good as none: the tree opens collapsed.
        m_aExpansionPaths.clear();
        return false;
    }
    m_strFirstVisibleLabel = Profile::GetString(kExpStates, strId + QStringLiteral("-first"));
    return true;
}

void CXTree::RestoreExpandedStates(bool bPersist)
{
    m_bPersistExpansion = bPersist;
    const bool bWasRestoring = m_bRestoring;
    m_bRestoring = true;
    const bool bLoaded = LoadExpandedStates();
    if (bLoaded)
    {
        collapseAll();
        for (const QString& strPath : m_aExpansionPaths)
        {
            Item parent = nullptr;
            Item found = nullptr;
            for (const QString& strText : strPath.split(u'\r', Qt::SkipEmptyParts))
            {
                found = FindChildByText(parent, strText);
                if (!found)
                {
                    break;
                }
                parent = found;
            }
            if (found && found->childCount() > 0)
            {
                SetItemExpanded(found, true);
                for (int i = 0; i < found->childCount(); ++i)
                {
                    if (found->child(i)->childCount() > 0)
                    {
                        SetItemExpanded(found->child(i), false);
                    }
                }
            }
        }
        if (!m_strFirstVisibleLabel.isEmpty())
        {
            for (Item p = GetNextItem(nullptr); p; p = GetNextItem(p))
            {
                if (p->text(0).trimmed() == m_strFirstVisibleLabel)
                {
                    scrollToItem(p, QAbstractItemView::PositionAtTop);
                    break;
                }
            }
        }
        m_nSavedVertical = verticalScrollBar()->value();
    }
    m_bRestoring = bWasRestoring;
}

void CXTree::scrollContentsBy(int dx, int dy)
{
    QTreeWidget::scrollContentsBy(dx, dy);
    if (dy != 0 && !m_bRestoring && m_bPersistExpansion && IsUpdateIdle())
    {
        Item first = itemAt(0, 0);
        m_strFirstVisibleLabel = first ? first->text(0).trimmed() : QString();
        Profile::WriteString(kExpStates, QString::number(m_nControlId) + QStringLiteral("-first"),
                             m_strFirstVisibleLabel);
        m_nSavedVertical = verticalScrollBar()->value();
    }
}

void CXTree::ExpandOrCollapseAll(bool bExpand, Item kept, Item scope)
{
    std::vector<Item> aItems;
    Item start = scope ? GetSelectedItem() : GetNextItem(nullptr);
    Item stop = nullptr;
    if (scope)
    {
        Item parent = scope->parent();
        const int nIndex = parent ? parent->indexOfChild(scope) : indexOfTopLevelItem(scope);
        const int nCount = parent ? parent->childCount() : topLevelItemCount();
        stop =
            nIndex + 1 < nCount ? (parent ? parent->child(nIndex + 1) : topLevelItem(nIndex + 1)) : nullptr;
    }
    for (Item p = start; p && p != stop; p = GetNextItem(p))
    {
        if (p->childCount() > 0 && p->isExpanded() != bExpand)
        {
            if (!bExpand && kept && IsDescendantItem(kept, p))
            {
                continue;
            }
            aItems.push_back(p);
        }
    }
    Item selected = GetSelectedItem();
    for (Item p : aItems)
    {
        if (p != kept)
        {
            SetItemExpanded(p, bExpand);
            OnItemExpandedByUser(p, bExpand);
        }
    }
    if (kept)
    {
        SetItemExpanded(kept, !bExpand);
        OnItemExpandedByUser(kept, !bExpand);
    }
    if (selected && GetSelectedItem() != selected)
    {
        SelectOnly(selected);
    }
    if (m_bPersistExpansion)
    {
        CollectExpandedStates();
        SaveExpandedStates();
    }
}

void CXTree::OnQtItemExpanded(Item item, bool bExpanded)
{
    if (m_bRestoring)
    {
        return;
    }
    if (!AllowsExpandCollapse())
    {
        // Expansion is not the user's: the row stays open.
        if (!bExpanded)
        {
            const CScopedFlag guard(m_bRestoring);
            item->setExpanded(true);
        }
        return;
    }
    {
        CScopeIf scope(ExpandChangesDocument(), GetDocObj());
        OnItemExpandedByUser(item, bExpanded);
    }
    if (m_bPersistExpansion)
    {
        CollectExpandedStates();
        SaveExpandedStates();
    }
}

void CXTree::OnItemExpandedByUser(Item item, bool bExpanded)
{
    if (AllowsExpandCollapse())
    {
        OnDataExpanded(GetItemData(item), bExpanded);
    }
}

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
                CScopeIf scope(SelectionChangesDocument(), GetDocObj());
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
    CScopeIf scope(RenameChangesDocument(), GetDocObj());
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
        QTreeWidget::mousePressEvent(e);
        return;
    }
    if (OnItemClick(e->buttons(), e->modifiers(), pt, item, false) && !item)
    {
        QTreeWidget::mousePressEvent(e);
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
        if (AllowsLabelEdit() && CanRenameItem(GetSelectedItem()))
        {
            m_renameTimer.start(0);
        }
        return;
    }
    Item before = currentItem();
    QTreeWidget::keyPressEvent(e);
    Item after = currentItem();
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
        OnItemClick(Qt::NoButton, Qt::NoModifier, pt, item, false);
        if (data && !FindItem(data))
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

// ---- Every live tree ----

const std::vector<CXTree*>& CXTree::AllTrees()
{
    return LiveTrees();
}

void CXTree::InvalidateAllTrees()
{
    for (CXTree* p : LiveTrees())
    {
        if (p->RefreshesOnDocumentChange())
        {
            p->SetStale(true);
        }
    }
}

void CXTree::InvalidateAllTreesExceptOutline()
{
    for (CXTree* p : LiveTrees())
    {
        if (p->RefreshesOnDocumentChange() && !p->IsOutlineTree())
        {
            p->SetStale(true);
        }
    }
}

void CXTree::BeginUpdateAllTrees()
{
    for (CXTree* p : std::vector<CXTree*>(LiveTrees()))
    {
        p->UpdateBracket(false);
    }
}

void CXTree::EndUpdateAllTrees()
{
    for (CXTree* p : std::vector<CXTree*>(LiveTrees()))
    {
        p->UpdateBracket(true);
    }
}

void CXTree::ResetAllTrees()
{
    for (CXTree* p : LiveTrees())
    {
        p->SetStale(true);
        p->clear();
    }
}
