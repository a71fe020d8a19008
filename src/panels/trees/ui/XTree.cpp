#include "XTree.h"

#include <algorithm>

#include <QDockWidget>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include "document/DocObj.h"
#include "foundation/ScopedFlag.h"
#include "panels/trees/ui/TreeNotices.h"

namespace
{
std::vector<CXTree*>& LiveTrees()
{
    static std::vector<CXTree*> s_aTrees;
    return s_aTrees;
}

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
        // What else the row shows of its object (its font, flag marks) may have changed with it.
        DecorateItem(item, GetItemData(item));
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

// ---- Every live tree ----

const std::vector<CXTree*>& CXTree::AllTrees()
{
    return LiveTrees();
}

quint64 CXTree::ProcessDragToken()
{
    static const quint64 s_nToken = QRandomGenerator::system()->generate64() | 1u;
    return s_nToken;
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
