#include "ActionTree.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>

#include "model/EventObj.h"
#include "model/button/ButtonObj.h"
#include "model/symbol/SymbolLists.h"
#include "model/symbol/SymbolObj.h"

namespace
{
constexpr int kObjectRole = Qt::UserRole + 1;
constexpr int kDeleteCommand = 57632;
constexpr int kDeleteEventCommand = 33689;

// An event's item text: the first line of its header.
QString EventItemText(const CEventObj* pEvent)
{
    QString str = pEvent->GetHeaderText().trimmed();
    const qsizetype nLine = str.indexOf(u'\n');
    if (nLine >= 0)
    {
        str.truncate(nLine);
    }
    if (str.endsWith(u'{'))
    {
        str.chop(1);
    }
    return str.trimmed();
}
} // namespace

CActionTree::CActionTree(QWidget* pParent)
    : QTreeWidget(pParent)
{
    setObjectName(QStringLiteral("CActionTree"));
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* pItem)
            {
                if (CBrivoObj* p = GetItemObject(pItem))
                {
                    Q_EMIT ObjectChosen(p);
                }
            });
}

CBrivoObj* CActionTree::GetItemObject(const QTreeWidgetItem* pItem)
{
    return pItem ? reinterpret_cast<CBrivoObj*>(pItem->data(0, kObjectRole).value<quintptr>()) : nullptr;
}

QTreeWidgetItem* CActionTree::FindItem(const CBrivoObj* pObject) const
{
    for (QTreeWidgetItemIterator it(const_cast<CActionTree*>(this)); *it; ++it)
    {
        if (GetItemObject(*it) == pObject)
        {
            return *it;
        }
    }
    return nullptr;
}

QTreeWidgetItem* CActionTree::AddItem(QTreeWidgetItem* pParentItem, CBrivoObj* pObject,
                                      const QString& strText)
{
    auto* pItem = pParentItem ? new QTreeWidgetItem(pParentItem) : new QTreeWidgetItem(this);
    pItem->setText(0, strText);
    pItem->setData(0, kObjectRole, QVariant::fromValue(reinterpret_cast<quintptr>(pObject)));
    return pItem;
}

void CActionTree::FillTree(CBrivoObj* pRoot)
{
    const int nScroll = verticalScrollBar()->value();
    clear();
    if (!pRoot)
    {
        return;
    }
    QTreeWidgetItem* pRootItem = AddItem(nullptr, pRoot, pRoot->GetOutlineOwnText());
    AddChildren(pRootItem, pRoot, false);
    expandAll();
    // The first marked item is the current one, which the keys act on.
    const QList<QTreeWidgetItem*> aSelected = selectedItems();
    if (!aSelected.isEmpty())
    {
        selectionModel()->setCurrentIndex(indexFromItem(aSelected.first()), QItemSelectionModel::NoUpdate);
    }
    verticalScrollBar()->setValue(nScroll);
}

void CActionTree::keyPressEvent(QKeyEvent* pEvent)
{
    CBrivoObj* pCurrent = GetItemObject(currentItem());
    if (pEvent->key() == Qt::Key_Delete && pEvent->modifiers() == Qt::NoModifier && pCurrent)
    {
        // The tree keeps the keyboard: the deletion is the main window's, of the event or the object.
        setFocus();
        Q_EMIT CommandRequested(dynamic_cast<CEventObj*>(pCurrent) ? kDeleteEventCommand : kDeleteCommand);
        pEvent->accept();
        return;
    }
    QTreeWidget::keyPressEvent(pEvent);
}

void CActionTree::AddChildren(QTreeWidgetItem* pParentItem, CBrivoObj* pContainer, bool bConcealed)
{
    for (POSITION pos = pContainer->GetChildren().GetHeadPosition(); pos;)
    {
        CBrivoObj* pChild = pContainer->GetChildren().GetNext(pos);
        auto* pSymbol = dynamic_cast<CSymbolObj*>(pChild);
        // A button's up, over and down states are parts of the button, not objects of their own.
        if (!pSymbol || (pSymbol->GetButtonState() >= CButtonObj::STATE_UP &&
                         pSymbol->GetButtonState() <= CButtonObj::STATE_DOWN))
        {
            continue;
        }
        if (bConcealed && !pSymbol->GetExposeAsChild())
        {
            // A hidden child is passed through: its own exposed children still show.
            if (pSymbol->GetConcealChildren())
            {
                AddChildren(pParentItem, pSymbol, true);
            }
            continue;
        }
        QString strName = pSymbol->GetInstanceName();
        if (strName.isEmpty())
        {
            strName = pSymbol->GetTypeName();
        }
        QTreeWidgetItem* pItem = AddItem(pParentItem, pSymbol, strName);
        // As in the movie's outline, a selection is marked where its path ends: a selected symbol
        // without a selected child of its own, and the selected events of such a symbol (with none
        // selected, the event at the script's caret of a symbol selected alone).
        const bool bSelected = pContainer->IsChildSelected(pSymbol) && !pSymbol->HasSelection();
        pItem->setSelected(bSelected);
        if (!pSymbol->IsScriptConcealed())
        {
            CEventList& list = pSymbol->GetEventList();
            const CEventObj* pCurrent =
                !list.HasSelection() && bSelected && pContainer->HasSingleSelection()
                    ? pSymbol->FindEventAtPosition(pSymbol->GetScriptSelectionEnd(), true)
                    : nullptr;
            for (POSITION e = list.GetChildren().GetHeadPosition(); e;)
            {
                CEventObj* pEvent = list.GetNextItem(e);
                AddItem(pItem, pEvent, EventItemText(pEvent))
                    ->setSelected(bSelected && (list.IsChildSelected(pEvent) || pEvent == pCurrent));
            }
        }
        AddChildren(pItem, pSymbol, bConcealed || pSymbol->GetConcealChildren());
    }
}
