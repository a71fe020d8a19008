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
// The main window's commands the keys ask for.
constexpr int kDeleteCommand = 57632;
constexpr int kCopyCommand = 57634;
constexpr int kCutCommand = 57635;
constexpr int kCutEventCommand = 33686;
constexpr int kCopyEventCommand = 33687;
constexpr int kDeleteEventCommand = 33689;
constexpr int kBringForwardCommand = 33145;
constexpr int kSendBackwardCommand = 33147;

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
    const CBrivoObj* pWasCurrent = GetItemObject(currentItem());
    clear();
    if (!pRoot)
    {
        return;
    }
    QTreeWidgetItem* pRootItem = AddItem(nullptr, pRoot, pRoot->GetOutlineOwnText());
    AddChildren(pRootItem, pRoot, false);
    expandAll();
    // The current item, which the keys act on, stays when it is still marked; else it is the first
    // marked event, else the first marked item.
    QTreeWidgetItem* pCurrent = nullptr;
    for (QTreeWidgetItemIterator it(this, QTreeWidgetItemIterator::Selected); *it; ++it)
    {
        QTreeWidgetItem* pItem = *it;
        if (GetItemObject(pItem) == pWasCurrent)
        {
            pCurrent = pItem;
            break;
        }
        if (!pCurrent || (!dynamic_cast<CEventObj*>(GetItemObject(pCurrent)) &&
                          dynamic_cast<CEventObj*>(GetItemObject(pItem))))
        {
            pCurrent = pItem;
        }
    }
    if (pCurrent)
    {
        selectionModel()->setCurrentIndex(indexFromItem(pCurrent), QItemSelectionModel::NoUpdate);
    }
    verticalScrollBar()->setValue(nScroll);
}

CActionTree::SKeyAction CActionTree::MapKey(int nKey, Qt::KeyboardModifiers mods, CBrivoObj* pCurrent)
{
    const Qt::KeyboardModifiers held = mods & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool bCtrl = held == Qt::ControlModifier;
    const bool bShift = held == Qt::ShiftModifier;
    const bool bPlain = held == Qt::NoModifier;
    auto* pEvent = dynamic_cast<CEventObj*>(pCurrent);
    auto command = [](int n) { return SKeyAction{SKeyAction::COMMAND, n}; };
    if (pCurrent)
    {
        if (bCtrl && (nKey == Qt::Key_C || nKey == Qt::Key_Insert))
        {
            return command(pEvent ? kCopyEventCommand : kCopyCommand);
        }
        if ((bCtrl && nKey == Qt::Key_X) || (bShift && nKey == Qt::Key_Delete))
        {
            if (!pEvent)
            {
                return command(kCutCommand);
            }
            // An event of a read-only script is not cut here: the key goes on.
            const CBrivoObj* pSymbol = pEvent->FindSymbolAncestor();
            if (pSymbol && !pSymbol->IsScriptReadonly())
            {
                return command(kCutEventCommand);
            }
        }
        if (bPlain && nKey == Qt::Key_Delete)
        {
            return command(pEvent ? kDeleteEventCommand : kDeleteCommand);
        }
        if (bCtrl && nKey == Qt::Key_A && pEvent)
        {
            return {SKeyAction::SELECT_ALL_EVENTS, 0};
        }
    }
    if ((nKey == Qt::Key_Tab || nKey == Qt::Key_Backtab) && !(mods & Qt::ControlModifier))
    {
        return {SKeyAction::LEAVE, 0};
    }
    // The keys every outline tree answers: Delete is the Edit menu's; Ctrl+Up and Ctrl+Down move the
    // selected objects one place forward or backward (not with the right Alt key, which types).
    if (bPlain && nKey == Qt::Key_Delete)
    {
        return command(kDeleteCommand);
    }
    if ((mods & Qt::ControlModifier) && !(mods & Qt::GroupSwitchModifier) &&
        (nKey == Qt::Key_Up || nKey == Qt::Key_Down))
    {
        return command(nKey == Qt::Key_Up ? kBringForwardCommand : kSendBackwardCommand);
    }
    return {};
}

bool CActionTree::event(QEvent* pEvent)
{
    if (pEvent->type() == QEvent::ShortcutOverride)
    {
        // The tree's own keys come before the main window's shortcuts.
        auto* pKey = static_cast<QKeyEvent*>(pEvent);
        if (MapKey(pKey->key(), pKey->modifiers(), GetItemObject(currentItem())).kind != SKeyAction::PASS)
        {
            pEvent->accept();
            return true;
        }
    }
    else if (pEvent->type() == QEvent::KeyPress)
    {
        // Tab would otherwise move between the panel's controls before the tree sees it.
        auto* pKey = static_cast<QKeyEvent*>(pEvent);
        if (pKey->key() == Qt::Key_Tab || pKey->key() == Qt::Key_Backtab)
        {
            keyPressEvent(pKey);
            return true;
        }
    }
    return QTreeWidget::event(pEvent);
}

void CActionTree::keyPressEvent(QKeyEvent* pEvent)
{
    QTreeWidgetItem* pItem = currentItem();
    CBrivoObj* pCurrent = GetItemObject(pItem);
    const SKeyAction action = MapKey(pEvent->key(), pEvent->modifiers(), pCurrent);
    pEvent->accept();
    switch (action.kind)
    {
    case SKeyAction::COMMAND:
        // The tree keeps the keyboard: the command is the main window's, on the event or the object.
        setFocus();
        Q_EMIT CommandRequested(action.nCommand);
        return;
    case SKeyAction::SELECT_ALL_EVENTS:
        Q_EMIT AllEventsRequested(pCurrent);
        return;
    case SKeyAction::LEAVE:
        Q_EMIT LeaveRequested();
        return;
    case SKeyAction::PASS:
        break;
    }
    QTreeWidget::keyPressEvent(pEvent);
    // A key that moved to another item chooses it, as a click on it does.
    QTreeWidgetItem* pNew = currentItem();
    CBrivoObj* pChosen = pNew != pItem ? GetItemObject(pNew) : nullptr;
    if (pChosen)
    {
        Q_EMIT ObjectChosen(pChosen);
        setFocus();
    }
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
