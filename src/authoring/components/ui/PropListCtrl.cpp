#include "authoring/components/ui/PropListCtrl.h"

#include <algorithm>
#include <functional>

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTreeWidgetItemIterator>

#include "authoring/components/ui/Prop.h"
#include "authoring/components/ui/PropEditors.h"
#include "authoring/components/ui/PropItemDelegate.h"
#include "authoring/components/ui/StringIds.h"
#include "authoring/runtime/KVObjectBase.h"
#include "authoring/runtime/KVValue.h"
#include "foundation/Profile.h"
#include "foundation/StringTable.h"
#include "model/BrivoObj.h"
#include "model/ComponentDefinition.h"
#include "panels/base/ui/ApplyTriggers.h"
#include "panels/base/ui/TextPropPageBase.h"

namespace
{
constexpr int kIndexRole = Qt::UserRole;
constexpr int kTypeRole = Qt::UserRole + 1;
constexpr int kValueRole = Qt::UserRole + 2;
const QString kSettings = QStringLiteral("Settings");
constexpr int kNarrowest = 20;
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
    setItemDelegate(new CPropItemDelegate(this));
    m_bWidthChosen = StoredColumnWidth(m_strWidthName) > 0;
    connect(header(), &QHeaderView::sectionResized, this, &CPropListCtrl::OnColumnResized);
    // Connected before any owner's handler, so that the row's item holds the edited value when the
    // owner hears of the change.
    connect(this, &QTreeWidget::itemChanged, this, &CPropListCtrl::OnItemEdited);
    // Enter belongs to the grid: it ends a row's edit, which the grid then announces as a change. The
    // panel's own Enter (apply and reload) would come first and reload the row over the typed text.
    CApplyTriggers::SetOwnHandler(this);
    CApplyTriggers::SetOwnHandler(viewport());
}

CPropListCtrl::~CPropListCtrl() = default;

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
        if (GetProp(*it) && GetProp(*it)->HasEditableValue() && PropertyTypeHasValue(GetProp(*it)->GetType()))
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

bool CPropListCtrl::IsF4OnEditableRow(const QKeyEvent* e) const
{
    return e->key() == Qt::Key_F4 && e->modifiers() == Qt::NoModifier && currentItem() &&
           (currentItem()->flags() & Qt::ItemIsEditable);
}

bool CPropListCtrl::event(QEvent* e)
{
    // F4 on a row opens its editor here, before the window's own F4 (which hides the panels) sees it.
    if (e->type() == QEvent::ShortcutOverride && IsF4OnEditableRow(static_cast<QKeyEvent*>(e)))
    {
        e->accept();
        return true;
    }
    return QTreeWidget::event(e);
}

void CPropListCtrl::keyPressEvent(QKeyEvent* e)
{
    if (IsF4OnEditableRow(e))
    {
        editItem(currentItem(), 1);
        return;
    }
    QTreeWidget::keyPressEvent(e);
}

void CPropListCtrl::mouseReleaseEvent(QMouseEvent* e)
{
    QTreeWidget::mouseReleaseEvent(e);
    if (e->button() != Qt::LeftButton)
    {
        return;
    }
    QTreeWidgetItem* pItem = itemAt(e->position().toPoint());
    const int nColumn = columnAt(e->position().toPoint().x());
    if (pItem && nColumn == 1)
    {
        HandleValueClick(pItem, e->position().toPoint());
    }
    else if (pItem && nColumn == 0)
    {
        HandleNameClick(pItem);
    }
}

int CPropListCtrl::ParameterIndexOf(const QTreeWidgetItem* pItem)
{
    return pItem ? pItem->data(0, kIndexRole).toInt() : -1;
}

QTreeWidgetItem* CPropListCtrl::FindParameterItem(int nIndex) const
{
    return (nIndex >= 0 && nIndex < int(m_aItems.size())) ? m_aItems[size_t(nIndex)] : nullptr;
}

CProp* CPropListCtrl::GetProp(const QTreeWidgetItem* pItem) const
{
    const int nIndex = ParameterIndexOf(pItem);
    if (nIndex < 0 || nIndex >= int(m_aProps.size()) || m_aItems[size_t(nIndex)] != pItem)
    {
        return nullptr;
    }
    CProp* pProp = m_aProps[size_t(nIndex)].get();
    return pProp && !pProp->IsGroup() ? pProp : nullptr;
}

QVariant CPropListCtrl::ItemValue(const QTreeWidgetItem* pItem) const
{
    const CProp* pProp = GetProp(pItem);
    return pProp ? pProp->GetValue() : QVariant();
}

// ---- The rows ----

void CPropListCtrl::SetItemFlags(QTreeWidgetItem* pItem, const CProp& prop)
{
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!PropertyTypeHasValue(prop.GetType()))
    {
        pItem->setFlags(flags);
        return;
    }
    if (prop.GetControl() == pcCheckbox && prop.GetType() == ptBoolean)
    {
        flags |= Qt::ItemIsUserCheckable;
    }
    else if (CPropItemDelegate::HasInPlaceEditor(prop))
    {
        flags |= Qt::ItemIsEditable;
    }
    pItem->setFlags(flags);
}

void CPropListCtrl::UpdateItem(QTreeWidgetItem* pItem)
{
    const CProp* pProp = GetProp(pItem);
    if (!pProp)
    {
        return;
    }
    m_bUpdating = true;
    if (pProp->GetControl() == pcCheckbox && pProp->GetType() == ptBoolean)
    {
        pItem->setCheckState(1, pProp->GetValue().toBool() ? Qt::Checked : Qt::Unchecked);
        pItem->setText(1, pProp->GetControlParams());
    }
    else
    {
        pItem->setText(1, CPropItemDelegate::ValueText(*pProp));
    }
    // The value itself, so that a change that shows the same text is still a change of the row.
    pItem->setData(1, kValueRole, pProp->GetValue());
    m_bUpdating = false;
}

void CPropListCtrl::OnItemEdited(QTreeWidgetItem* pItem, int nColumn)
{
    CProp* pProp = GetProp(pItem);
    if (m_bUpdating || m_bFilling || nColumn != 1 || !pProp)
    {
        return;
    }
    if (pProp->GetControl() == pcCheckbox && pProp->GetType() == ptBoolean)
    {
        pProp->StoreValue(pItem->checkState(1) == Qt::Checked);
    }
    else if (CPropItemDelegate::HasInPlaceEditor(*pProp) &&
             pItem->text(1) != CPropItemDelegate::ValueText(*pProp))
    {
        pProp->SetValueFromText(pItem->text(1));
    }
    else
    {
        return;
    }
    // The row shows the value as its item keeps it (a label, a clamped number), without a second
    // announcement.
    const QSignalBlocker block(this);
    UpdateItem(pItem);
}

bool CPropListCtrl::HandleNameClick(QTreeWidgetItem* pItem)
{
    const CProp* pProp = GetProp(pItem);
    if (!pProp || !(pProp->Has(CProp::PF_URL) || pProp->Has(CProp::PF_LOCAL_FILE)))
    {
        return false;
    }
    const QString strTarget = pProp->GetLinkTarget().isEmpty() ? pProp->GetName() : pProp->GetLinkTarget();
    if (!strTarget.isEmpty())
    {
        PropValueEditors().OpenLink(this, strTarget, pProp->Has(CProp::PF_LOCAL_FILE), QString());
    }
    return true;
}

bool CPropListCtrl::HandleValueClick(QTreeWidgetItem* pItem, const QPoint& ptViewport)
{
    CProp* pProp = GetProp(pItem);
    // An "Object Properties" row has no value of its own, only its button.
    if (!pProp || m_bClicking || !isEnabled() ||
        !(PropertyTypeHasValue(pProp->GetType()) || pProp->Has(CProp::PF_OBJECT_PROPERTIES)))
    {
        return false;
    }
    const QRect rcValue = visualItemRect(pItem).intersected(
        QRect(columnViewportPosition(1), 0, columnWidth(1), viewport()->height()));
    const QRect rcRow = visualItemRect(pItem);
    IPropValueEditors& editors = PropValueEditors();
    QPointer<QWidget> pFocus = QApplication::focusWidget();
    m_bClicking = true;
    const QVariant before = pProp->GetValue();
    if (pProp->Has(CProp::PF_COLOR))
    {
        // Only the swatch opens the colour menu.
        if (ptViewport.x() <= rcValue.left() + rcRow.height() + 1)
        {
            uint32_t nArgb = pProp->GetColor();
            const QRect rcScreen(viewport()->mapToGlobal(rcRow.topLeft()), rcRow.size());
            if (editors.ChooseColour(this, rcScreen, pProp->Has(CProp::PF_COLOR_ALPHA), nArgb))
            {
                pProp->StoreValue(nArgb);
            }
        }
    }
    else if (pProp->Has(CProp::PF_SINGLE_FILE))
    {
        QString strPath = pProp->GetValue().toString();
        if (editors.BrowseFile(this, *pProp, strPath) &&
            strPath.compare(pProp->GetValue().toString(), Qt::CaseInsensitive) != 0)
        {
            pProp->StoreValue(strPath);
        }
    }
    else if (pProp->Has(CProp::PF_FILE_LIST))
    {
        QString strValue = pProp->GetValue().toString();
        if (editors.EditFileList(this, *pProp, strValue) && strValue != pProp->GetValue().toString())
        {
            pProp->StoreValue(strValue);
        }
    }
    else if (pProp->Has(CProp::PF_FOLDER))
    {
        // Chosen again, the same folder still counts as the user's choice.
        QString strFolder = pProp->GetValue().toString();
        if (editors.ChooseFolder(this, strFolder))
        {
            pProp->StoreValue(strFolder);
            m_bClicking = false;
            UpdateItem(pItem);
            Q_EMIT itemChanged(pItem, 1);
            return true;
        }
    }
    else if (pProp->Has(CProp::PF_OBJECT_PROPERTIES))
    {
        // The owner's form edits other objects; the row's own value stays as it is.
        m_bClicking = false;
        Q_EMIT objectPropertiesRequested(viewport()->mapToGlobal(QPoint(rcValue.left(), rcRow.top())), pItem);
        return true;
    }
    else if (pProp->Has(CProp::PF_POPUP_EDIT))
    {
        QString strText = pProp->GetValue().toString();
        if (editors.EditPopupText(this, strText) && strText != pProp->GetValue().toString())
        {
            pProp->StoreValue(strText);
        }
    }
    else if (pProp->GetType() == ptBoolean && pProp->GetControl() == pcPushbutton)
    {
        pProp->StoreValue(!pProp->GetValue().toBool());
    }
    else
    {
        m_bClicking = false;
        return false;
    }
    m_bClicking = false;
    if (pFocus)
    {
        pFocus->setFocus();
    }
    if (pProp->GetValue() != before)
    {
        UpdateItem(pItem);
    }
    return true;
}

void CPropListCtrl::Rebuild(CBrivoObj* pOwner, CBrivoObj* pSymbol)
{
    clear();
    m_aItems.clear();
    m_aProps.clear();
    const CComponentDefinition& def = pOwner->GetComponentDefinition();
    QTreeWidgetItem* pGroup = nullptr;
    for (int i = 0; i < def.GetParameterCount(); ++i)
    {
        const int nType = CComponentDefinition::At(def.m_aParameterTypes, i, int32_t(ptString));
        auto* pItem = new QTreeWidgetItem;
        pItem->setData(0, kIndexRole, i);
        pItem->setData(0, kTypeRole, nType);
        SPropRecord record;
        std::unique_ptr<CProp> pProp;
        if (GetComponentParameter(pOwner, pSymbol, i, record))
        {
            pProp = std::make_unique<CProp>(record);
        }
        if (nType == ptGroup || (pProp && pProp->IsGroup()))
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
        else if (pGroup)
        {
            pGroup->addChild(pItem);
        }
        else
        {
            addTopLevelItem(pItem);
        }
        if (pProp && !pProp->IsGroup())
        {
            SetItemFlags(pItem, *pProp);
        }
        else if (nType != ptGroup)
        {
            pItem->setFlags(Qt::ItemIsEnabled);
        }
        m_aItems.push_back(pItem);
        m_aProps.push_back(std::move(pProp));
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
        m_aProps.clear();
        m_bFilling = false;
        return;
    }
    const CComponentDefinition& def = pOwner->GetComponentDefinition();
    bool bRebuild = def.GetParameterCount() != int(m_aItems.size());
    for (int i = 0; !bRebuild && i < def.GetParameterCount(); ++i)
    {
        SPropRecord record;
        const bool bUsable = GetComponentParameter(pOwner, nullptr, i, record);
        const CProp* pProp = m_aProps[size_t(i)].get();
        // Controls may change in place (the item is set up again below); a new kind of row may not.
        bRebuild = m_aItems[size_t(i)]->data(0, kTypeRole).toInt() !=
                       CComponentDefinition::At(def.m_aParameterTypes, i, int32_t(ptString)) ||
                   bUsable != (pProp != nullptr) ||
                   (pProp && pProp->IsGroup() != (record.nControl == pcGroup));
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
        pItem->setToolTip(0, CPropItemDelegate::NameTooltip(strDisplay.isEmpty() ? strName : strDisplay));
        CProp* pProp = m_aProps[size_t(i)].get();
        if (pItem->data(0, kTypeRole).toInt() == ptGroup || (pProp && pProp->IsGroup()))
        {
            // Open or closed as this symbol last left it.
            pItem->setExpanded(
                CComponentDefinition::At(pSymbol->GetComponentDefinition().m_aParameterRowStates, i,
                                         CComponentDefinition::At(def.m_aParameterRowStates, i, true)));
        }
        if (!pProp || pProp->IsGroup())
        {
            continue;
        }
        SPropRecord record;
        GetComponentParameter(pOwner, pSymbol, i, record);
        pProp->Init(record);
        SetItemFlags(pItem, *pProp);
        pItem->setToolTip(1, CPropItemDelegate::ValueTooltip(*pProp));
        UpdateItem(pItem);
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
        const bool bValue = row.pItem && GetProp(row.pItem) && PropertyTypeHasValue(row.nType);
        if (row.pItem && (row.nType == ptGroup || bValue) && !fn(row))
        {
            return;
        }
    }
}

bool CPropListCtrl::DiffersFrom(CBrivoObj* pEdited) const
{
    bool bChanged = false;
    CBrivoObj* pOwner = pEdited ? FindDefinitionOwner(pEdited) : nullptr;
    ForEachRow(pEdited,
               [&](const SRow& row)
               {
                   if (row.nType == ptGroup)
                   {
                       bChanged =
                           row.pItem->isExpanded() !=
                           CComponentDefinition::At(pEdited->GetComponentDefinition().m_aParameterRowStates,
                                                    row.nIndex, row.pItem->isExpanded());
                       return !bChanged;
                   }
                   // The symbol's value as an item of the same kind holds it: a parameter without a value
                   // counts as unchanged while the row shows what an empty one shows.
                   SPropRecord record;
                   GetComponentParameter(pOwner, pEdited, row.nIndex, record);
                   const CProp current(record);
                   bChanged = current.GetValue() != GetProp(row.pItem)->GetValue();
                   return !bChanged;
               });
    return bChanged;
}

bool CPropListCtrl::StoreGroupState(CBrivoObj* pSymbol, const QTreeWidgetItem* pItem) const
{
    const int nIndex = ParameterIndexOf(pItem);
    if (!pSymbol || !pItem || FindParameterItem(nIndex) != pItem ||
        !(pItem->data(0, kTypeRole).toInt() == ptGroup ||
          (m_aProps[size_t(nIndex)] && m_aProps[size_t(nIndex)]->IsGroup())))
    {
        return false;
    }
    CComponentDefinition& own = pSymbol->EditComponentDefinition();
    if (nIndex >= int(own.m_aParameterRowStates.size()))
    {
        return false;
    }
    own.m_aParameterRowStates[size_t(nIndex)] = pItem->isExpanded();
    return true;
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
                   const CKVValue typed = GetProp(row.pItem)->ToScriptValue();
                   const CKVValue current =
                       hScope.Get() ? hScope.Get()->GetPropertyValue(row.strName, true) : CKVValue();
                   // An array compares by identity; its text tells whether the list changed.
                   const bool bSame = typed.IsObject() || current.IsObject()
                                          ? typed.ToScript(false, 0, 0) == current.ToScript(false, 0, 0)
                                          : current.IsSameValue(typed);
                   if (hScope.Get() && !bSame)
                   {
                       hScope.Get()->SetProperty(row.strName, typed, false);
                   }
                   return true;
               });
}
