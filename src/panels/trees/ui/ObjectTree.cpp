#include "ObjectTree.h"

#include <optional>

#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QScrollBar>

#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "document/StringIds.h"
#include "foundation/MessageService.h"
#include "foundation/StringTable.h"
#include "model/DocUpdateScope.h"
#include "model/EffectObj.h"
#include "model/EventObj.h"
#include "panels/trees/StringIds.h"
#include "ui/framework/controls/LibraryPicker.h"
#include "ui/framework/controls/XFlat.h"

namespace
{
constexpr int kAutoScrollMs = 170;
constexpr int kDeleteCommand = 57632;
constexpr int kBringForwardCommand = 33145;
constexpr int kSendBackwardCommand = 33147;
const QString kUndoRename = QStringLiteral("Change name of ");
const QString kUndoReorder = QStringLiteral("Reordering with ");

// Every live movie tree, in the order of the list of trees.
std::vector<CBrivoTree*> BrivoTrees()
{
    std::vector<CBrivoTree*> a;
    for (CXTree* p : CXTree::AllTrees())
    {
        if (auto* t = qobject_cast<CBrivoTree*>(p))
        {
            a.push_back(t);
        }
    }
    return a;
}

// Every notice of the object model may concern the library: the pickers of library items rebuild
// their lists at their next paint.
void NoteLibraryMayHaveChanged()
{
    CLibraryPicker::InvalidateAllLibraryPickers();
}

// Walks the live object trees that are not stale: the movie trees with fnMovie, the plain object
// trees with fnPlain.
template <class FnMovie, class FnPlain>
void ForEachObjectTree(FnMovie fnMovie, FnPlain fnPlain)
{
    for (CXTree* p : std::vector<CXTree*>(CXTree::AllTrees()))
    {
        if (p->IsStale())
        {
            continue;
        }
        if (auto* t = qobject_cast<CBrivoTree*>(p))
        {
            fnMovie(t);
        }
        else if (auto* o = qobject_cast<CObjectTree*>(p))
        {
            fnPlain(o);
        }
    }
}
} // namespace

CBrivoTree::CBrivoTree(QWidget* pParent)
    : CObjectTree(pParent)
{
    m_autoScroll.setInterval(kAutoScrollMs);
    connect(&m_autoScroll, &QTimer::timeout, this, &CBrivoTree::OnAutoScrollTimer);
}

CObject* CBrivoTree::AsCObject(const CBrivoObj* p)
{
    return static_cast<CObject*>(const_cast<CBrivoObj*>(p));
}

QIcon CObjectTree::GetKindPicture(CObject* pObject)
{
    auto* pNode = dynamic_cast<CBrivoObj*>(pObject);
    if (!pNode)
    {
        return QIcon();
    }
    if (dynamic_cast<CEventObj*>(pNode) || dynamic_cast<CEffectObj*>(pNode))
    {
        return CXFlat::LoadIconById(kScriptEntryPicture);
    }
    return CXFlat::LoadIconById(pNode->GetStateIconIndex());
}

QIcon CBrivoTree::GetObjectImage(CObject* pObject) const
{
    return GetKindPicture(pObject);
}

CBrivoObj* CBrivoTree::AsNode(CObject* p)
{
    return dynamic_cast<CBrivoObj*>(p);
}

CBrivoObj* CBrivoTree::GetSelectedNode() const
{
    return AsNode(GetSelectedObject());
}

CBrivoObj* CBrivoTree::GetItemNode(Item item) const
{
    return AsNode(GetItemObject(item));
}

void CBrivoTree::SetShownRoot(CBrivoObj* p)
{
    m_pShownRoot = p;
    m_pShownDocument = p ? p->GetDocObj() : nullptr;
}

bool CBrivoTree::ShowsDocumentOf(CBrivoObj* pObject) const
{
    return !m_pShownRoot || m_pShownDocument == pObject->GetDocObj();
}

bool CBrivoTree::IsOutsideShownRoot(CBrivoObj* pObject) const
{
    if (pObject->IsAction())
    {
        return false;
    }
    if (!m_pShownRoot)
    {
        return true;
    }
    return pObject != m_pShownRoot && !m_pShownRoot->IsAncestorOrSelf(pObject);
}

void CBrivoTree::SetStale(bool bStale)
{
    if (bStale)
    {
        SetShownRoot(nullptr);
    }
    CObjectTree::SetStale(bStale);
}

// ---- What the rows show ----

QString CBrivoTree::GetObjectText(CObject* pObject) const
{
    CBrivoObj* p = AsNode(pObject);
    if (!p)
    {
        return QString();
    }
    if (p->IsDocObj())
    {
        const QString strName = QFileInfo(p->GetName()).fileName();
        return strName.isEmpty() ? LoadResString(IDS_UNTITLED) : strName;
    }
    return GetNodeLabel(p);
}

QString CBrivoTree::GetNodeLabel(const CBrivoObj* p)
{
    QString str = p->GetInstanceName();
    if (!str.isEmpty())
    {
        return str;
    }
    if (p->IsShape())
    {
        return QStringLiteral("Shape");
    }
    if (p->IsText())
    {
        return QStringLiteral("Text");
    }
    str = p->GetTypeName();
    if (str.isEmpty())
    {
        str = QString::fromLatin1(p->GetRuntimeClass()->m_lpszClassName);
        str.remove(0, str.startsWith(u'C') ? 1 : 0);
        if (str.endsWith(QStringLiteral("Obj")))
        {
            str.chop(3);
        }
    }
    if (!str.isEmpty())
    {
        str[0] = str[0].toUpper();
    }
    return str;
}

CObject* CBrivoTree::GetParentObject(CObject* pObject) const
{
    CBrivoObj* p = AsNode(pObject);
    return p ? AsCObject(p->GetParent()) : nullptr;
}

bool CBrivoTree::IsObjectExpanded(CObject* pObject) const
{
    CBrivoObj* p = AsNode(pObject);
    return p && p->IsExpanded();
}

bool CBrivoTree::CanShowObject(CBrivoObj* pObject) const
{
    return pObject && !pObject->IsText();
}

void CBrivoTree::OnObjectItemInserted(Item parent, CObject* pObject, Item item, bool bSelect)
{
    InsertChildItems(parent, AsNode(pObject), false, item, bSelect);
}

void CBrivoTree::InsertChildItems(Item parent, CBrivoObj* pObject, bool bConcealed, Item item, bool bSelect)
{
    if (!CanShowObject(pObject))
    {
        return;
    }
    bConcealed = bConcealed || pObject->AreChildrenConcealed();
    for (POSITION pos = pObject->GetChildren().GetHeadPosition(); pos;)
    {
        const POSITION posChild = pos;
        CBrivoObj* pChild = pObject->GetChildren().GetNext(pos);
        if (!pChild->IsSymbol() || !ShouldShowChild(pObject, pChild))
        {
            continue;
        }
        if (!bConcealed || pChild->IsExposedAsChild())
        {
            InsertObjectItem(item, AsCObject(pChild), pObject->IsPositionSelected(posChild), bSelect, true);
            m_bRescroll = true;
        }
        else if (!pChild->AreChildrenConcealed())
        {
            InsertChildItems(parent, pChild, true, item, bSelect);
        }
    }
}

// ---- Selection from the tree into the movie ----

bool CBrivoTree::OnObjectSelected(Item item, CObject* pObject)
{
    CBrivoObj* p = AsNode(pObject);
    CBrivoObj* pParent = p ? p->GetParent() : nullptr;
    if (!pParent)
    {
        return CXTree::OnItemSelected(item, pObject);
    }
    // The movie's notices would come back to this tree: it takes the result in one go below.
    const bool bWasSyncing = m_bSyncing;
    m_bSyncing = true;
    pParent->SelectOnlyChild(p);
    OnTreeSelectionPushed();
    m_bSyncing = bWasSyncing;
    OnNodeSelected(p, false);
    if (FindNodeItem(p))
    {
        SelectOnly(FindNodeItem(p));
    }
    return false;
}

bool CBrivoTree::OnObjectToggled(Item item, CObject* pObject)
{
    CBrivoObj* p = AsNode(pObject);
    CBrivoObj* pParent = p ? p->GetParent() : nullptr;
    if (!pParent)
    {
        return CXTree::OnItemToggled(item, pObject);
    }
    pParent->ToggleSelection(p);
    OnTreeSelectionPushed();
    SyncChildSelection(pParent);
    return false;
}

bool CBrivoTree::OnObjectRangeSelected(Item item, CObject* pObject, Qt::KeyboardModifiers mods)
{
    CBrivoObj* p = AsNode(pObject);
    CBrivoObj* pParent = p ? p->GetParent() : nullptr;
    if (!pParent || !AllowsMultiSelect())
    {
        return CXTree::OnItemRangeSelected(item, pObject, mods);
    }
    const bool bWasSyncing = m_bSyncing;
    m_bSyncing = true;
    CBrivoObj* pAnchor = GetItemNode(FindAnchorItem());
    if (!pAnchor && item->parent())
    {
        Item first = item->parent()->child(0);
        pAnchor = GetItemNode(first);
        if (pAnchor && pAnchor->GetParent() == pParent)
        {
            SetAnchorItem(first);
            setCurrentItem(first, 0, QItemSelectionModel::NoUpdate);
            pParent->SelectOnlyChild(pAnchor);
        }
        else
        {
            pAnchor = nullptr;
        }
    }
    if (pAnchor && pAnchor != p && pAnchor->GetParent() == pParent)
    {
        pParent->SelectRange(pAnchor, p, !(mods & Qt::ControlModifier));
    }
    else
    {
        pParent->SelectOnlyChild(p);
    }
    OnTreeSelectionPushed();
    m_bSyncing = bWasSyncing;
    SyncChildSelection(pParent);
    return false;
}

void CBrivoTree::SyncChildSelection(CBrivoObj* pParent)
{
    // A range is selected without a notice per child: the rows take the parent's selection at once.
    ClearSelection();
    std::vector<CBrivoObj*> aSelected;
    pParent->CollectSelectedChildren(aSelected);
    for (CBrivoObj* pChild : aSelected)
    {
        AddToSelection(FindNodeItem(pChild));
    }
}

// ---- Selection from the movie into the trees ----

void CBrivoTree::OnNodeSelected(CBrivoObj* pObject, bool bDeselect)
{
    if (!pObject)
    {
        return;
    }
    NoteLibraryMayHaveChanged();
    CBrivoObj* pParent = pObject->GetParent();
    bool bLeave = true;
    if (bDeselect)
    {
        bLeave = !(pParent && pParent->IsChildSelected(pObject) && !pObject->HasSelection());
    }
    const bool bSingle = !pParent || pParent->HasSingleSelection();
    for (CBrivoTree* t : BrivoTrees())
    {
        if (t->IsStale() || !t->ShowsDocumentOf(pObject))
        {
            continue;
        }
        if (t->IsOutsideShownRoot(pObject))
        {
            t->SetStale(true);
            continue;
        }
        Item item = t->FindNodeItem(pObject);
        if (!item)
        {
            continue;
        }
        if (bDeselect)
        {
            if (bLeave)
            {
                t->RemoveFromSelection(item);
            }
        }
        else if (!bSingle && t->AllowsMultiSelect())
        {
            t->AddToSelection(item);
        }
        else if (!(t->m_bSyncing && t->IsItemSelected(item)))
        {
            t->SelectOnly(item);
        }
    }
}

// ---- Notices of the object model ----

void CBrivoTree::OnChildrenChanged(CBrivoObj* pObject)
{
    if (!pObject)
    {
        return;
    }
    NoteLibraryMayHaveChanged();
    ForEachObjectTree(
        [pObject](CBrivoTree* t)
        {
            if (!t->ShowsDocumentOf(pObject))
            {
                return;
            }
            CBrivoObj* pParent = pObject->GetParent();
            const bool bInside = pObject != t->m_pShownRoot && !t->IsOutsideShownRoot(pObject);
            if (bInside && pParent && pParent != t->m_pShownRoot && !t->IsOutsideShownRoot(pParent))
            {
                t->RefreshObjectItem(AsCObject(pObject));
            }
            else
            {
                t->SetStale(true);
            }
        },
        [pObject](CObjectTree* o)
        {
            if (o->IsAffectedByChildChange(AsCObject(pObject)))
            {
                o->SetStale(true);
            }
        });
}

void CBrivoTree::OnObjectExpandedChanged(CBrivoObj* pObject)
{
    NoteLibraryMayHaveChanged();
    for (CBrivoTree* t : BrivoTrees())
    {
        if (!t->IsStale() && pObject && t->ShowsDocumentOf(pObject))
        {
            if (Item item = t->FindNodeItem(pObject))
            {
                t->SetItemExpanded(item, pObject->IsExpanded());
            }
        }
    }
}

void CBrivoTree::OnNodeRemoved(CBrivoObj* pObject)
{
    if (!pObject)
    {
        return;
    }
    NoteLibraryMayHaveChanged();
    ForEachObjectTree(
        [pObject](CBrivoTree* t)
        {
            if (!t->ShowsDocumentOf(pObject))
            {
                return;
            }
            if (pObject == t->m_pShownRoot || t->IsOutsideShownRoot(pObject))
            {
                t->SetStale(true);
            }
            else
            {
                t->RemoveItem(t->FindNodeItem(pObject));
            }
        },
        [pObject](CObjectTree* o)
        {
            Item item = o->FindObjectItem(AsCObject(pObject));
            Item parent = item ? item->parent() : nullptr;
            o->RemoveItem(item);
            if (parent && o->DropsEmptyParents() && parent->childCount() == 0)
            {
                o->RemoveItem(parent);
            }
        });
}

void CBrivoTree::RefreshTreesShowingObject(CBrivoObj* pObject)
{
    NoteLibraryMayHaveChanged();
    for (CBrivoTree* t : BrivoTrees())
    {
        if (!t->IsStale() && (t->m_pShownRoot == pObject || t->FindNodeItem(pObject)))
        {
            t->SetStale(true);
        }
    }
}

void CBrivoTree::UpdateObjectInAllTrees(CBrivoObj* pObject)
{
    if (!pObject)
    {
        return;
    }
    NoteLibraryMayHaveChanged();
    for (CXTree* p : AllTrees())
    {
        auto* o = qobject_cast<CObjectTree*>(p);
        if (!o || o->IsStale())
        {
            continue;
        }
        auto* t = qobject_cast<CBrivoTree*>(p);
        if (t && !t->ShowsDocumentOf(pObject))
        {
            continue;
        }
        if (Item item = o->FindObjectItem(AsCObject(pObject)))
        {
            o->SetItemLabel(item, t ? t->GetObjectText(AsCObject(pObject)) : GetNodeLabel(pObject));
        }
    }
}

// ---- Renaming ----

bool CBrivoTree::CanRenameItem(Item item) const
{
    if (!CObjectTree::CanRenameItem(item))
    {
        return false;
    }
    CBrivoObj* p = GetItemNode(item);
    if (!p || (p->GetParent() && p->GetParent()->IsButton()))
    {
        return false;
    }
    return p->IsMediaStream() || p->IsSymbol();
}

QString CBrivoTree::GetEditText(Item item) const
{
    CBrivoObj* p = GetItemNode(item);
    return p ? p->GetName() : CObjectTree::GetEditText(item);
}

void CBrivoTree::RenameObject(CObject* pObject, const QString& strText)
{
    CBrivoObj* p = AsNode(pObject);
    if (!p || strText == p->GetName())
    {
        return;
    }
    const QString strName = p->GetName();
    const QString strLabel = p->GetInstanceName();
    if (!strName.isEmpty() && !strText.isEmpty())
    {
        if (strName.contains(u'\r') || strName.contains(u'\n'))
        {
            BzMessageBox(IDS_TREE_RENAME_MULTILINE, MB_OK);
            return;
        }
        if (strName != strLabel)
        {
            BzMessageBox(IDS_TREE_RENAME_SPECIAL, MB_OK);
            return;
        }
    }
    p->Invalidate();
    p->AnnounceChange(kUndoRename + strLabel, false, 4);
    if (Item item = FindNodeItem(p))
    {
        SetItemLabel(item, strText);
    }
    p->SetName(strText);
    p->Invalidate();
    if (p->IsSymbol() && (strName.isEmpty() || strLabel.isEmpty() || strText.isEmpty()))
    {
        CXTree::InvalidateAllTreesExceptOutline();
    }
    if (p->IsDocObj() && !strText.isEmpty())
    {
        auto* pDoc = dynamic_cast<CDocObj*>(p);
        if (auto* pOwner = pDoc ? dynamic_cast<CBrivoDoc*>(pDoc->GetOwner()) : nullptr)
        {
            pOwner->SetTitle(strText);
            const QString strPath = pOwner->GetPathName();
            if (!strPath.isEmpty())
            {
                pOwner->SetPathName(QFileInfo(strPath).dir().filePath(QFileInfo(strText).fileName()));
            }
        }
    }
    UpdateObjectInAllTrees(p);
}

void CBrivoTree::OnObjectExpanded(CObject* pObject, bool bExpanded)
{
    if (CBrivoObj* p = AsNode(pObject))
    {
        p->SetExpandedState(bExpanded);
    }
}

// ---- Keys ----

void CBrivoTree::SendCommand(int nId)
{
    if (m_fnCommand)
    {
        m_fnCommand(nId);
    }
}

void CBrivoTree::OnDeleteKey()
{
    SendCommand(kDeleteCommand);
}

void CBrivoTree::OnMoveUp()
{
    SendCommand(kBringForwardCommand);
}

void CBrivoTree::OnMoveDown()
{
    SendCommand(kSendBackwardCommand);
}

// ---- Anchor ----

CXTree::Item CBrivoTree::FindAnchorItem() const
{
    if (m_anchorKey == 0)
    {
        return nullptr;
    }
    for (const auto& [data, item] : m_dataMap)
    {
        CBrivoObj* p = AsNode(AsObject(data));
        if (p && p->GetKey() == m_anchorKey)
        {
            return item;
        }
    }
    return nullptr;
}

void CBrivoTree::SetAnchorItem(Item item)
{
    CBrivoObj* p = GetItemNode(item);
    if (p && p->GetKey() == 0)
    {
        p->AssignNewKey();
    }
    m_anchorKey = p ? p->GetKey() : 0;
}

// ---- Drag reorder ----

void CBrivoTree::OnBeginDrag(const QPoint& pt)
{
    m_autoScroll.start();
    CObjectTree::OnBeginDrag(pt);
    CBrivoObj* p = GetSelectedNode();
    if (AllowsDragReorder() && p && p->GetParent() && p->GetParent()->HasSelection())
    {
        m_bReorderUndoPending = true;
    }
}

void CBrivoTree::OnEndDrag(const QPoint& pt)
{
    m_autoScroll.stop();
    CObjectTree::OnEndDrag(pt);
    m_bReorderUndoPending = false;
}

void CBrivoTree::MoveSelectedObjects(int nSteps, CBrivoObj* pParent)
{
    if (!pParent)
    {
        CBrivoObj* p = GetSelectedNode();
        pParent = p ? p->GetParent() : nullptr;
    }
    if (!pParent || !pParent->HasSelection() || nSteps == 0)
    {
        return;
    }
    std::optional<CDocUpdateScope> scope;
    if (ReorderChangesDocument())
    {
        scope.emplace(pParent->GetDocObj());
    }
    if (m_bReorderUndoPending)
    {
        pParent->AnnounceChange(kUndoReorder + pParent->GetInstanceName(), false, 0);
        m_bReorderUndoPending = false;
    }
    nSteps < 0 ? pParent->MoveSelectionForward(-nSteps) : pParent->MoveSelectionBackward(nSteps);
}

void CBrivoTree::OnDragMove(const QPoint& pt)
{
    CBrivoObj* pDragged = GetSelectedNode();
    CBrivoObj* pParent = pDragged ? pDragged->GetParent() : nullptr;
    if (!AllowsDragReorder() || !pParent || !pParent->HasSelection())
    {
        return;
    }
    Item hovered = itemAt(pt);
    CBrivoObj* pHovered = GetItemNode(hovered);
    Item dragged = FindNodeItem(pDragged);
    const bool bBelowDragged = dragged && pt.y() > visualItemRect(dragged).bottom();
    if ((!hovered && viewport()->rect().contains(pt)) ||
        (pHovered && pHovered->FindSceneAncestor() != pDragged->FindSceneAncestor() && bBelowDragged))
    {
        if (pParent->GetChildren().GetTailPosition() != pParent->FindChildPosition(pDragged))
        {
            std::optional<CDocUpdateScope> scope;
            if (ReorderChangesDocument())
            {
                scope.emplace(pParent->GetDocObj());
            }
            if (m_bReorderUndoPending)
            {
                pParent->AnnounceChange(kUndoReorder + pParent->GetInstanceName(), false, 0);
                m_bReorderUndoPending = false;
            }
            pParent->MoveChildToTail(pParent->FindChildPosition(pDragged));
        }
        return;
    }
    if (!pHovered || pHovered == pDragged)
    {
        return;
    }
    const int nFrom = pParent->GetChildIndex(pParent->FindChildPosition(pDragged));
    int d = 0;
    if (pHovered->GetParent() == pParent)
    {
        d = pParent->GetChildIndex(pParent->FindChildPosition(pHovered)) - nFrom;
        if (d > 0 && hovered->isExpanded() && hovered->childCount() > 0 && !pHovered->IsScene())
        {
            d = 0;
        }
    }
    else if (pParent->IsAncestorOrSelf(pHovered))
    {
        Item next = itemBelow(hovered);
        CBrivoObj* pNext = GetItemNode(next);
        if (pNext && pNext != pDragged && pNext->GetParent() == pParent)
        {
            d = 1;
        }
    }
    if (d == 0)
    {
        return;
    }
    const int nCount = pParent->GetChildCount();
    d = d < 0 ? std::max(d, -nFrom) : std::min(d, nCount - 1 - nFrom);
    if (d == 0)
    {
        return;
    }
    MoveSelectedObjects(d, pParent);
    m_ptPress.ry() += d * (dragged ? visualItemRect(dragged).height() : 16);
}

int CBrivoTree::CountVisibleDescendants(Item item)
{
    int n = 0;
    for (int i = 0; item && i < item->childCount(); ++i)
    {
        ++n;
        if (item->child(i)->isExpanded())
        {
            n += CountVisibleDescendants(item->child(i));
        }
    }
    return n;
}

void CBrivoTree::OnAutoScrollTimer()
{
    if (!m_bDragArmed)
    {
        return;
    }
    const QPoint pt = viewport()->mapFromGlobal(QCursor::pos());
    int nDirection = 0;
    if (pt.y() < 0)
    {
        nDirection = -1;
    }
    else if (pt.y() > viewport()->height())
    {
        nDirection = 1;
    }
    if (nDirection == 0)
    {
        return;
    }
    MoveSelectedObjects(nDirection);
    if (Item item = GetSelectedItem())
    {
        scrollToItem(item);
    }
}
