#include "SceneTree.h"

#include <memory>

#include <QHeaderView>
#include <QMenu>

#include "authoring/components/ui/AuthorComponentPanel.h"
#include "document/DocObj.h"
#include "document/commands/ComponentAuthoring.h"
#include "foundation/CachedOptions.h"
#include "foundation/StringTable.h"
#include "model/DocUpdateScope.h"
#include "model/symbol/SymbolObj.h"
#include "panels/trees/StringIds.h"
#include "ui/framework/menus/MenuUtil.h"

namespace
{
constexpr int kObjectAttributesCommand = 33076;
const QString kUndoExpand = QStringLiteral("Expand Symbol");
constexpr int kFlagColumnWidth = 18;

// The marks of the flag cells: set, clear.
const QString kFlagMarks[3][2] = {
    {QStringLiteral("\u2715"), QStringLiteral("\u00b7")}, // hidden
    {QStringLiteral("\u25a3"), QStringLiteral("\u00b7")}, // locked
    {QStringLiteral("\u25cb"), QStringLiteral("\u00b7")}, // outlines only
};
} // namespace

bool CSceneTree::s_bFilling = false;

CSceneTree::CSceneTree(QWidget* pParent)
    : CBrivoTree(pParent)
{
    setColumnCount(4);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(colLabel, QHeaderView::Stretch);
    for (int nColumn : {colHide, colLock, colOutline})
    {
        header()->setSectionResizeMode(nColumn, QHeaderView::Fixed);
        header()->resizeSection(nColumn, kFlagColumnWidth);
    }
}

CBrivoObj* CSceneTree::GetActiveContainer() const
{
    CDocObj* pDoc = GetDocObj();
    return pDoc ? pDoc->GetActiveTimelineContainer() : nullptr;
}

bool CSceneTree::CanShowObject(CBrivoObj* pObject) const
{
    return CBrivoTree::CanShowObject(pObject) && pObject->CanShowChildren();
}

void CSceneTree::Populate()
{
    CDocObj* pDoc = GetDocObj();
    if (!pDoc)
    {
        return;
    }
    const bool bWasFilling = s_bFilling;
    s_bFilling = true;
    SetShownRoot(pDoc);
    CBrivoObj* pTop = pDoc;
    if (pDoc->IsSymbolEditorWithContent() && pDoc->HasChildren())
    {
        pTop = pDoc->GetChildren().GetHead();
    }
    for (POSITION pos = pTop->GetChildren().GetHeadPosition(); pos;)
    {
        const POSITION posChild = pos;
        CBrivoObj* pChild = pTop->GetChildren().GetNext(pos);
        if (pTop != pDoc && !pChild->IsSymbol())
        {
            continue;
        }
        InsertObjectItem(nullptr, AsCObject(pChild), pTop->IsPositionSelected(posChild), true, true);
    }
    s_bFilling = bWasFilling;
}

void CSceneTree::InsertChildItems(Item parent, CBrivoObj* pObject, bool bConcealed, Item item, bool bSelect)
{
    const bool bContainer =
        pObject && pObject->IsSymbol() && !pObject->IsMediaStream() && !pObject->IsExternal();
    if (CanShowObject(pObject) && bContainer && !pObject->HasChildren() && !pObject->AreChildrenConcealed())
    {
        CBrivoObj* pConcealing = pObject->GetConcealingAncestor();
        if (!pConcealing || pObject->IsExposedAsChild())
        {
            Item empty = InsertTextItem(item, LoadResString(IDS_TREE_EMPTY), 0, false, false, false, nullptr);
            QFont font = empty->font(colLabel);
            font.setItalic(true);
            empty->setFont(colLabel, font);
            empty->setForeground(colLabel, palette().color(QPalette::Disabled, QPalette::Text));
            empty->setFlags(empty->flags() & ~Qt::ItemIsEditable);
            return;
        }
    }
    CBrivoTree::InsertChildItems(parent, pObject, bConcealed, item, bSelect);
}

QString CSceneTree::FormatObjectLabel(CObject* pObject, const QString& strText) const
{
    return CBrivoTree::FormatObjectLabel(pObject, strText);
}

bool CSceneTree::HasFlagCells(CBrivoObj* pObject)
{
    CSymbolObj* p = AsSymbol(pObject);
    return p && !p->IsScene() && p->HasDrawableContent();
}

bool CSceneTree::IsObjectGreyed(CBrivoObj* pObject) const
{
    CBrivoObj* pContainer = GetActiveContainer();
    return pObject && pContainer && pObject->IsReadonlyRelativeTo(pContainer);
}

void CSceneTree::DecorateItem(Item item, Data data)
{
    CBrivoObj* p = AsNode(AsObject(data));
    if (!p || !p->IsSymbol())
    {
        return;
    }
    QFont font = item->font(colLabel);
    const bool bUnnamed = p->GetName().isEmpty();
    const bool bExcluded = p->IsExcluded();
    font.setItalic(bUnnamed);
    font.setStrikeOut(bExcluded);
    item->setFont(colLabel, font);
    if (HasFlagCells(p))
    {
        for (int nFlag : {lfHide, lfLock, lfOutline})
        {
            const bool bOn = GetLayoutFlag(p, eLayoutFlag(nFlag));
            item->setText(colHide + nFlag, kFlagMarks[nFlag][bOn ? 0 : 1]);
            item->setTextAlignment(colHide + nFlag, Qt::AlignCenter);
        }
    }
}

bool CSceneTree::IsAuthoredComponent(const CBrivoObj* pObject)
{
    return pObject && doccmd::GetAllowComponentAuthoringOption() &&
           CAuthorComponentPanel::FindAuthoredComponent() == pObject;
}

void CSceneTree::OnAuthorPanelChanged()
{
    viewport()->update();
}

void CSceneTree::SetDropHighlight(Item item)
{
    const QModelIndex index = item ? indexFromItem(item) : QModelIndex();
    if (index == m_dropHighlight)
    {
        return;
    }
    m_dropHighlight = index;
    viewport()->update();
}

void CSceneTree::drawRow(QPainter* pPainter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const
{
    if (m_dropHighlight.isValid() && index.row() == m_dropHighlight.row() &&
        index.parent() == m_dropHighlight.parent() && !(option.state & QStyle::State_Selected))
    {
        QStyleOptionViewItem highlighted = option;
        highlighted.state |= QStyle::State_Selected;
        CSceneTree::drawRow(pPainter, highlighted, index);
        return;
    }
    CBrivoObj* p = AsNode(AsObject(GetItemData(itemFromIndex(index))));
    QColor text;
    if (p && p->IsSymbol())
    {
        if (IsAuthoredComponent(p) && !(option.state & QStyle::State_Selected))
        {
            const auto nRef = uint32_t(GetOption(OPT_AC_COLOR));
            text = QColor(int(nRef & 0xFF), int((nRef >> 8) & 0xFF), int((nRef >> 16) & 0xFF));
        }
        else if (IsObjectGreyed(p))
        {
            text = palette().color(QPalette::Disabled, QPalette::Text);
        }
    }
    if (!text.isValid())
    {
        CBrivoTree::drawRow(pPainter, option, index);
        return;
    }
    QStyleOptionViewItem coloured = option;
    coloured.palette.setColor(QPalette::Text, text);
    CBrivoTree::drawRow(pPainter, coloured, index);
}

void CSceneTree::OnItemPress(Qt::KeyboardModifiers mods, const QPoint& pt, Item item, Data data,
                             bool bArmRename, int nColumn)
{
    CBrivoObj* p = AsNode(AsObject(data));
    if (nColumn >= colHide && p && HasFlagCells(p) && (!p->IsExpanded() || !p->HasChildren()))
    {
        m_ptPress = pt;
        ToggleFlagColumn(p, eLayoutFlag(nColumn - colHide), mods);
        return;
    }
    if (!p && !data)
    {
        // The "empty" placeholder row is not an object.
        return;
    }
    CBrivoTree::OnItemPress(mods, pt, item, data, bArmRename, nColumn);
}

void CSceneTree::ToggleFlagColumn(CBrivoObj* pObject, eLayoutFlag nFlag, Qt::KeyboardModifiers mods)
{
    CBrivoObj* pContainer = GetActiveContainer();
    // The rows show the flags: they are made again when the toggle's update scope ends.
    SetStale(true);
    if (mods & Qt::ControlModifier)
    {
        ToggleLayoutFlag(pContainer, true, nFlag, nullptr);
        return;
    }
    if (mods & Qt::AltModifier)
    {
        ToggleLayoutFlag(pContainer, true, nFlag, pObject);
        if (pObject != pContainer)
        {
            SetLayoutFlag(pObject, nFlag, false);
        }
        return;
    }
    ToggleLayoutFlag(pObject, false, nFlag, nullptr);
}

bool CSceneTree::OnObjectToggled(Item item, CObject* pObject)
{
    CBrivoObj* p = AsNode(pObject);
    CBrivoObj* pParent = p ? p->GetParent() : nullptr;
    if (p && p == GetActiveContainer() && pParent && pParent->HasSingleSelection())
    {
        return false;
    }
    Item selected = GetSelectedItem();
    if (p && (!selected || selected->parent() != item->parent()))
    {
        OnObjectSelected(item, pObject);
        return true;
    }
    return CBrivoTree::OnObjectToggled(item, pObject);
}

void CSceneTree::OnObjectExpanded(CObject* pObject, bool bExpanded)
{
    CBrivoObj* p = AsNode(pObject);
    if (!p)
    {
        return;
    }
    if (!s_bFilling && p->IsSymbol())
    {
        p->AnnounceChange(kUndoExpand, false, 3);
    }
    const bool bWasRestoring = m_bRestoring;
    m_bRestoring = true;
    p->SetExpandedState(bExpanded);
    m_bRestoring = bWasRestoring;
}

void CSceneTree::OnObjectDoubleClick(Item item, CObject* pObject)
{
    CBrivoObj* p = AsNode(pObject);
    if (p && !p->IsDocObj() && item && item->childCount() > 0)
    {
        item->setExpanded(!item->isExpanded());
    }
}

void CSceneTree::OnTreeSelectionPushed()
{
    if (CDocObj* pDoc = GetDocObj())
    {
        pDoc->InvalidateDocumentView();
    }
}

void CSceneTree::RemoveItem(Item item)
{
    Item parent = item ? item->parent() : nullptr;
    CBrivoTree::RemoveItem(item);
    // A container left without rows shows its "empty" row again.
    if (parent && parent->childCount() == 0)
    {
        SetStale(true);
    }
}

void CSceneTree::RefreshDataItem(Data)
{
    SetStale(true);
}

void CSceneTree::OnDeleteKey()
{
    CDocObj* pDoc = GetDocObj();
    if (pDoc && pDoc->CanDeleteSelection())
    {
        CBrivoTree::OnDeleteKey();
    }
}

bool CSceneTree::OnColumnDoubleClick(Item item, int nColumn)
{
    CBrivoObj* p = GetItemNode(item);
    CDocObj* pDoc = GetDocObj();
    if (!p || !pDoc || nColumn < colHide || !HasFlagCells(p) || (p->IsExpanded() && p->HasChildren()))
    {
        return false;
    }
    // The first click of the double click toggled the flag: this toggle takes it back, and both
    // steps leave the undo history.
    ToggleLayoutFlag(p, false, eLayoutFlag(nColumn - colHide), nullptr);
    pDoc->CancelUndoStep();
    pDoc->CancelUndoStep();
    SetStale(true);
    Refresh();
    QMetaObject::invokeMethod(
        this, [this] { SendCommand(kObjectAttributesCommand); }, Qt::QueuedConnection);
    return true;
}

void CSceneTree::OnItemContextMenu(Item item, const QPoint& ptScreen)
{
    CDocObj* pDoc = GetDocObj();
    if (!pDoc || !m_fnMenu)
    {
        return;
    }
    int nMenuId = menuMovie;
    CBrivoObj* pObject = nullptr;
    bool bNoViewItems = false;
    if (item)
    {
        // The row was clicked when it was not selected; a selected container that holds a selection of
        // its own gives it up, so that the menu is the container's.
        CBrivoObj* p = GetItemNode(item);
        if (p && IsItemSelected(item) && (p->HasSelection() || p->HasAuxSelection()))
        {
            CDocUpdateScope scope(pDoc);
            p->DeselectAll(true);
            OnTreeSelectionPushed();
        }
        CBrivoObj* pDeepest = pDoc->GetDeepestSelectedSymbol();
        pObject = pDeepest && pDeepest != pDoc ? pDeepest->GetFirstSelectedSymbol() : nullptr;
        if (const CSymbolObj* pSymbol = AsSymbol(pObject))
        {
            nMenuId = pSymbol->GetContextMenuId();
        }
        else if (pDeepest && pDeepest != pDoc && pDeepest->HasSelection())
        {
            nMenuId = menuObject;
        }
        else if (pDoc->HasSelection())
        {
            nMenuId = menuScene;
        }
        bNoViewItems = pDoc->HasSelection();
    }
    std::unique_ptr<QMenu> pMenu(m_fnMenu(nMenuId, pObject, bNoViewItems, this));
    if (!pMenu)
    {
        return;
    }
    if (const int nId = TrackMenu(pMenu.get(), ptScreen, this, 0))
    {
        SendCommand(nId);
    }
}
