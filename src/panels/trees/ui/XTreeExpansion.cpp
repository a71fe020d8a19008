// A tree's expanded items: following the user's expanding, and keeping them in the settings between runs.

#include <QScrollBar>

#include "XTree.h"
#include "document/DocObj.h"
#include "foundation/Archive.h"
#include "foundation/File.h"
#include "foundation/Profile.h"
#include "foundation/ScopedFlag.h"
#include "panels/trees/ui/TreeGestureScope.h"

namespace
{
const QString kExpStates = QStringLiteral("ExpStates");
} // namespace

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
        CTreeGestureScope scope(ExpandChangesDocument(), GetDocObj());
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
