#include "authoring/components/ui/PropListCtrl.h"

#include <algorithm>
#include <functional>

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTreeWidgetItemIterator>

#include "authoring/components/ui/StringIds.h"
#include "authoring/runtime/KVObjectBase.h"
#include "authoring/runtime/KVValue.h"
#include "foundation/Profile.h"
#include "foundation/StringTable.h"
#include "model/BrivoObj.h"
#include "model/ComponentDefinition.h"
#include "panels/base/ui/TextPropPageBase.h"

namespace
{
constexpr int kIndexRole = Qt::UserRole;
constexpr int kTypeRole = Qt::UserRole + 1;

CKVValue ReadParameter(CBrivoObj* pObject, const QString& strName)
{
    KVObjectHandle h = pObject->GetComponentScope();
    return h.Get() ? h.Get()->GetPropertyValue(strName, true) : CKVValue();
}

CKVValue ToScriptValue(int nType, const QVariant& v)
{
    switch (nType)
    {
    case ptInt:
        return CKVValue(v.toInt());
    case ptNumber:
    case ptColor:
        return CKVValue(v.toDouble());
    case ptBoolean:
        return CKVValue(v.toBool());
    default:
        return CKVValue(v.toString());
    }
}
} // namespace

// ---- CPropListCtrl ----

CPropListCtrl::CPropListCtrl(QWidget* pParent, const QString& strWidthName)
    : QTreeWidget(pParent)
    , m_strWidthName(strWidthName)
{
    setColumnCount(2);
    setHeaderLabels({LoadResString(IDS_PROPLIST_NAME), LoadResString(IDS_PROPLIST_VALUE)});
    setRootIsDecorated(true);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed);
    header()->setStretchLastSection(true);
    setTabKeyNavigation(true);
    m_bWidthChosen = StoredColumnWidth(m_strWidthName) > 0;
    connect(header(), &QHeaderView::sectionResized, this, &CPropListCtrl::OnColumnResized);
}

namespace
{
const QString kSettings = QStringLiteral("Settings");
constexpr int kNarrowest = 20;
} // namespace

int CPropListCtrl::StoredColumnWidth(const QString& strWidthName)
{
    return std::max(Profile::GetInt(kSettings, strWidthName, 0), 0);
}

void CPropListCtrl::OnColumnResized(int nSection, int, int nNew)
{
    // Only a drag of the divider is the user's choice; the grid's own layout is not.
    if (nSection != 0 || m_bLayingOut || m_bFilling)
    {
        return;
    }
    m_bWidthChosen = true;
    Profile::WriteInt(kSettings, m_strWidthName, nNew);
}

void CPropListCtrl::LayOutColumns()
{
    const int nClient = viewport()->width();
    if (nClient < kNarrowest)
    {
        return;
    }
    m_bLayingOut = true;
    if (!m_bWidthChosen)
    {
        setColumnWidth(0, nClient / 2);
    }
    else
    {
        const int nUsable =
            width() - 5 - (verticalScrollBar()->isVisible() ? verticalScrollBar()->width() : 0);
        int nWidth = StoredColumnWidth(m_strWidthName);
        if (nWidth > nUsable && nUsable > 0)
        {
            nWidth = nUsable;
            Profile::WriteInt(kSettings, m_strWidthName, nWidth);
        }
        setColumnWidth(0, nWidth);
    }
    m_bLayingOut = false;
}

void CPropListCtrl::resizeEvent(QResizeEvent* e)
{
    QTreeWidget::resizeEvent(e);
    LayOutColumns();
}

std::vector<QTreeWidgetItem*> CPropListCtrl::ValueRows() const
{
    std::vector<QTreeWidgetItem*> a;
    for (QTreeWidgetItemIterator it(const_cast<CPropListCtrl*>(this)); *it; ++it)
    {
        if ((*it)->flags() & Qt::ItemIsEditable)
        {
            a.push_back(*it);
        }
    }
    return a;
}

QModelIndex CPropListCtrl::moveCursor(CursorAction action, Qt::KeyboardModifiers mods)
{
    if (action != MoveNext && action != MovePrevious)
    {
        return QTreeWidget::moveCursor(action, mods);
    }
    const std::vector<QTreeWidgetItem*> aRows = ValueRows();
    if (aRows.empty())
    {
        return QModelIndex();
    }
    const auto it = std::find(aRows.begin(), aRows.end(), currentItem());
    const int n = int(aRows.size());
    int i = it == aRows.end() ? (action == MoveNext ? -1 : 0) : int(it - aRows.begin());
    i = (i + (action == MoveNext ? 1 : n - 1)) % n;
    QTreeWidgetItem* pNext = aRows[size_t(i)];
    if (QTreeWidgetItem* pParent = pNext->parent())
    {
        pParent->setExpanded(true);
    }
    return indexFromItem(pNext, 1);
}

void CPropListCtrl::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F4 && currentItem() && (currentItem()->flags() & Qt::ItemIsEditable))
    {
        editItem(currentItem(), 1);
        return;
    }
    QTreeWidget::keyPressEvent(e);
}

int CPropListCtrl::ParameterIndexOf(const QTreeWidgetItem* pItem)
{
    return pItem ? pItem->data(0, kIndexRole).toInt() : -1;
}

QTreeWidgetItem* CPropListCtrl::FindParameterItem(int nIndex) const
{
    return (nIndex >= 0 && nIndex < int(m_aItems.size())) ? m_aItems[size_t(nIndex)] : nullptr;
}

QVariant CPropListCtrl::ItemValue(const QTreeWidgetItem* pItem)
{
    if (!pItem)
    {
        return {};
    }
    const int nType = pItem->data(0, kTypeRole).toInt();
    if (nType == ptBoolean)
    {
        return pItem->checkState(1) == Qt::Checked;
    }
    return pItem->text(1);
}

void CPropListCtrl::SetItemValue(QTreeWidgetItem* pItem, int nType, const QVariant& value)
{
    if (nType == ptBoolean)
    {
        pItem->setCheckState(1, value.toBool() ? Qt::Checked : Qt::Unchecked);
        pItem->setText(1, QString());
        return;
    }
    pItem->setText(1, value.toString());
}

void CPropListCtrl::Rebuild(CBrivoObj* pOwner, CBrivoObj* pSymbol)
{
    clear();
    m_aItems.clear();
    const CComponentDefinition& def = pOwner->GetComponentDefinition();
    QTreeWidgetItem* pGroup = nullptr;
    for (int i = 0; i < def.GetParameterCount(); ++i)
    {
        const int nType = CComponentDefinition::At(def.m_aParameterTypes, i, int32_t(ptString));
        auto* pItem = new QTreeWidgetItem;
        pItem->setData(0, kIndexRole, i);
        pItem->setData(0, kTypeRole, nType);
        if (nType == ptGroup)
        {
            addTopLevelItem(pItem);
            pGroup = pItem;
            QFont font = pItem->font(0);
            font.setBold(true);
            pItem->setFont(0, font);
            pItem->setFirstColumnSpanned(true);
            pItem->setExpanded(
                CComponentDefinition::At(pSymbol->GetComponentDefinition().m_aParameterRowStates, i,
                                         CComponentDefinition::At(def.m_aParameterRowStates, i, true)));
        }
        else
        {
            if (pGroup)
            {
                pGroup->addChild(pItem);
            }
            else
            {
                addTopLevelItem(pItem);
            }
            if (PropertyTypeHasValue(nType))
            {
                pItem->setFlags(pItem->flags() | Qt::ItemIsEditable |
                                (nType == ptBoolean ? Qt::ItemIsUserCheckable : Qt::NoItemFlags));
            }
        }
        m_aItems.push_back(pItem);
    }
}

void CPropListCtrl::Fill(CBrivoObj* pSymbol)
{
    if (m_bFilling)
    {
        return;
    }
    m_bFilling = true;
    const QSignalBlocker block(this);
    CBrivoObj* pOwner = pSymbol ? FindDefinitionOwner(pSymbol) : nullptr;
    if (!pOwner)
    {
        clear();
        m_aItems.clear();
        m_bFilling = false;
        return;
    }
    const CComponentDefinition& def = pOwner->GetComponentDefinition();
    bool bRebuild = def.GetParameterCount() != int(m_aItems.size());
    for (int i = 0; !bRebuild && i < def.GetParameterCount(); ++i)
    {
        bRebuild = m_aItems[size_t(i)]->data(0, kTypeRole).toInt() !=
                   CComponentDefinition::At(def.m_aParameterTypes, i, int32_t(ptString));
    }
    if (bRebuild)
    {
        Rebuild(pOwner, pSymbol);
    }
    for (int i = 0; i < def.GetParameterCount(); ++i)
    {
        QTreeWidgetItem* pItem = m_aItems[size_t(i)];
        const QString strName = CComponentDefinition::At(def.m_aParameterNames, i, QString());
        const QString strDisplay = CComponentDefinition::At(def.m_aParameterDisplayNames, i, QString());
        pItem->setText(0, strDisplay.isEmpty() ? strName : strDisplay);
        pItem->setToolTip(0, CComponentDefinition::At(def.m_aParameterPrompts, i, QString()));
        const int nType = pItem->data(0, kTypeRole).toInt();
        if (!PropertyTypeHasValue(nType))
        {
            continue;
        }
        const CKVValue value = ReadParameter(pSymbol, strName);
        if (nType == ptBoolean)
        {
            SetItemValue(pItem, nType, value.ToBoolean());
        }
        else if (nType == ptColor && value.IsUndefined())
        {
            SetItemValue(pItem, nType, QString::number(0xFFBA7A)); // the default colour
        }
        else
        {
            SetItemValue(pItem, nType, value.IsUndefined() ? QString() : value.ToString());
        }
    }
    m_bFilling = false;
}

CBrivoObj* CPropListCtrl::FindDefinitionOwner(CBrivoObj* pSymbol)
{
    if (CBrivoObj* pItem = ResolveLibraryInstance(pSymbol);
        pItem && pItem != pSymbol && pItem->HasComponentDefinition())
    {
        return pItem;
    }
    for (CBrivoObj* p = pSymbol; p; p = p->GetParent())
    {
        if (p->HasComponentDefinition())
        {
            return p;
        }
    }
    return nullptr;
}

bool CPropListCtrl::CanEditParameters(CBrivoObj* pSymbol)
{
    return pSymbol && !pSymbol->HasLibraryItemName() && !pSymbol->GetReadonlyParameters() &&
           FindDefinitionOwner(pSymbol) &&
           FindDefinitionOwner(pSymbol)->GetComponentDefinition().GetParameterCount() > 0;
}

void CPropListCtrl::ForEachRow(CBrivoObj* pEdited, const std::function<bool(const SRow&)>& fn) const
{
    CBrivoObj* pOwner = pEdited ? FindDefinitionOwner(pEdited) : nullptr;
    if (!pOwner)
    {
        return;
    }
    const CComponentDefinition& def = pOwner->GetComponentDefinition();
    for (int i = 0; i < def.GetParameterCount(); ++i)
    {
        SRow row;
        row.nIndex = i;
        row.nType = CComponentDefinition::At(def.m_aParameterTypes, i, int32_t(ptString));
        row.strName = CComponentDefinition::At(def.m_aParameterNames, i, QString());
        row.pItem = FindParameterItem(i);
        if (row.pItem && (row.nType == ptGroup || PropertyTypeHasValue(row.nType)) && !fn(row))
        {
            return;
        }
    }
}

bool CPropListCtrl::DiffersFrom(CBrivoObj* pEdited) const
{
    bool bChanged = false;
    ForEachRow(pEdited,
               [&](const SRow& row)
               {
                   const QVariant shown = ItemValue(row.pItem);
                   if (row.nType == ptGroup)
                   {
                       bChanged =
                           row.pItem->isExpanded() !=
                           CComponentDefinition::At(pEdited->GetComponentDefinition().m_aParameterRowStates,
                                                    row.nIndex, row.pItem->isExpanded());
                       return !bChanged;
                   }
                   const CKVValue current = ReadParameter(pEdited, row.strName);
                   const CKVValue typed = ToScriptValue(row.nType, shown);
                   // A parameter without a value counts as unchanged while the row shows nothing.
                   bChanged = current.IsUndefined() ? !shown.toString().isEmpty() &&
                                                          !(row.nType == ptBoolean && !typed.ToBoolean())
                                                    : !current.LooseEquals(typed);
                   return !bChanged;
               });
    return bChanged;
}

void CPropListCtrl::WriteTo(CBrivoObj* pEdited, CBrivoObj* pTarget) const
{
    if (!pTarget || !CanEditParameters(pTarget))
    {
        return;
    }
    KVObjectHandle hScope = pTarget->GetComponentScope();
    ForEachRow(pEdited,
               [&](const SRow& row)
               {
                   if (row.nType == ptGroup)
                   {
                       CComponentDefinition& own = pTarget->EditComponentDefinition();
                       if (row.nIndex < int(own.m_aParameterRowStates.size()))
                       {
                           own.m_aParameterRowStates[size_t(row.nIndex)] = row.pItem->isExpanded();
                       }
                       return true;
                   }
                   const CKVValue typed = ToScriptValue(row.nType, ItemValue(row.pItem));
                   if (hScope.Get() && !hScope.Get()->GetPropertyValue(row.strName, true).LooseEquals(typed))
                   {
                       hScope.Get()->SetProperty(row.strName, typed, false);
                   }
                   return true;
               });
}
