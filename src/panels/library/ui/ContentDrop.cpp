#include "ContentDrop.h"

#include <optional>

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QWidget>

#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "document/undo/StateList.h"
#include "foundation/DoublePoint.h"
#include "images/ImageObj.h"
#include "media/MediaContentObj.h"
#include "model/DocUpdateScope.h"
#include "model/symbol/SymbolObj.h"
#include "panels/library/ui/ContentTree.h"
#include "panels/library/ui/LibraryDrag.h"
#include "panels/library/ui/SingleUndoStep.h"
#include "panels/trees/ui/ComponentsPage.h"
#include "panels/trees/ui/SceneTree.h"

namespace
{
const QString kUndoAddInto = QStringLiteral("Add into ");

// The symbol that takes the drop: the editable symbol of the edited container, when its children
// may change.
CBrivoObj* DropContainer(CDocObj* pDoc)
{
    CBrivoObj* pContainer = pDoc ? pDoc->GetActiveTimelineContainer() : nullptr;
    CBrivoObj* pEditable = pContainer ? pContainer->GetEditableSymbol() : nullptr;
    return pEditable && !pEditable->AreChildrenReadonly() ? pEditable : nullptr;
}

// The steps in the movie's undo list.
int UndoStateCount(CDocObj* pDoc)
{
    auto* pOwner = pDoc ? dynamic_cast<CBrivoDoc*>(pDoc->GetOwner()) : nullptr;
    return pOwner ? pOwner->GetUndoStore()->GetCount() : 0;
}

// Whether a drop on the outline row of the object (null: on the empty part) puts the new object into it
// rather than next to it: a scene or an open clip takes it as its first child.
bool TakesDropInside(CBrivoObj* pTarget)
{
    return pTarget && (pTarget->IsScene() ||
                       (pTarget->IsSprite() && pTarget->IsTimelineActive() && pTarget->IsExpanded()));
}

// The parent that a drop on the outline row of the object (null: on the empty part) gives the new
// object: the last scene for the empty part, the scene or open clip itself, else the object's parent.
CBrivoObj* OutlineDropParent(CDocObj* pDoc, CBrivoObj* pTarget)
{
    if (!pTarget)
    {
        return pDoc->HasChildren() ? pDoc->GetChildren().GetTail() : nullptr;
    }
    return TakesDropInside(pTarget) ? pTarget : pTarget->GetParent();
}

// Moves the new object to where it was dropped in the outline: into a scene or an open clip as its
// first child, next to any other object, or to the end of the last scene.
void PlaceInOutline(CDocObj* pDoc, CBrivoObj* pAdded, CBrivoObj* pTarget)
{
    CBrivoObj* pNewParent = nullptr;
    CBrivoObj* pNextTo = nullptr;
    if (!pTarget || TakesDropInside(pTarget))
    {
        pNewParent = OutlineDropParent(pDoc, pTarget);
    }
    else if (pTarget->GetParent() && pTarget != pAdded)
    {
        pNewParent = pTarget->GetParent();
        pNextTo = pTarget;
    }
    CBrivoObj* pOldParent = pAdded->GetParent();
    if (!pNewParent || !pOldParent || pNewParent->AreChildrenReadonly() ||
        pAdded->IsAncestorOrSelf(pNewParent))
    {
        return;
    }
    if (pNewParent != pOldParent)
    {
        pOldParent->DeselectChild(pAdded);
        pOldParent->RemoveChildAt(pOldParent->FindChildPosition(pAdded));
        pAdded->SetParent(nullptr);
        if (!pTarget)
        {
            pNewParent->AddChildTail(pAdded);
        }
        else if (pNextTo)
        {
            pNewParent->InsertChildAfter(pNewParent->FindChildPosition(pNextTo), pAdded);
        }
        else
        {
            pNewParent->AddChildHead(pAdded);
        }
        pOldParent->OnChildrenChanged();
        pNewParent->OnChildrenChanged();
    }
    else if (pNextTo)
    {
        pNewParent->MoveChildAfter(pNewParent->FindChildPosition(pAdded),
                                   pNewParent->FindChildPosition(pNextTo));
    }
    else if (pTarget)
    {
        pNewParent->MoveChildToHead(pNewParent->FindChildPosition(pAdded));
    }
    else
    {
        pNewParent->MoveChildToTail(pNewParent->FindChildPosition(pAdded));
    }
}
} // namespace

CContentDropTarget::CContentDropTarget(QWidget* pWindow, CContentDropSource* pSource)
    : QObject(pWindow)
    , m_pWindow(pWindow)
    , m_pSource(pSource)
{
    pWindow->setAcceptDrops(true);
    pWindow->installEventFilter(this);
}

bool CContentDropTarget::CanAccept(const QMimeData* pData) const
{
    CDocObj* pDoc = m_pSource->GetDocObj();
    CComponentsTree* pComponents = nullptr;
    CDocObj* pComponent = nullptr;
    if (CComponentsTree::ReadDragData(pData, pComponents, pComponent))
    {
        return DropContainer(pDoc) && pComponents->GetDocObj() == pDoc;
    }
    librarydrag::SDragged dragged;
    return DropContainer(pDoc) && librarydrag::Read(pData, dragged) && dragged.pSource &&
           dragged.pSource->GetDocObj() == pDoc;
}

CBrivoObj* CContentDropTarget::Drop(const QMimeData* pData, const QPoint& pt)
{
    CDocObj* pDoc = m_pSource->GetDocObj();
    CSceneTree* pTree = m_pSource->GetTree();
    CDoublePoint ptTwips;
    const bool bOnStage = m_pSource->MapToMovie(pt, ptTwips);
    m_pSource->SetDragAccepted(false);
    if (!pDoc || (!bOnStage && !pTree))
    {
        return nullptr;
    }
    CComponentsTree* pComponents = nullptr;
    CDocObj* pComponent = nullptr;
    if (CComponentsTree::ReadDragData(pData, pComponents, pComponent))
    {
        return DropComponent(pComponents, pComponent, bOnStage ? &ptTwips : nullptr);
    }
    librarydrag::SDragged dragged;
    if (!librarydrag::Read(pData, dragged) || !dragged.pSource || !dragged.pItem ||
        dragged.pSource->GetDocObj() != pDoc)
    {
        return nullptr;
    }
    CDocUpdateScope scope(pDoc);
    CBrivoObj* pTarget = nullptr;
    bool bOnTreeRow = false;
    if (pTree && !bOnStage)
    {
        QTreeWidgetItem* item = pTree->itemAt(pt);
        bOnTreeRow = item != nullptr;
        pTarget = pTree->GetItemNode(item);
        if (item && !pTarget)
        {
            pTarget = pTree->GetItemNode(item->parent());
        }
        // A drop on a scene or an open clip selects it as a click on its row would.
        if (pTarget && pTarget->IsScene() && pTarget != pDoc->GetActiveTimelineContainer())
        {
            pDoc->SelectOnlyChild(pTarget);
        }
        else if (pTarget && !pTarget->IsScene() && TakesDropInside(pTarget) && pTarget->GetParent())
        {
            pTarget->GetParent()->SelectOnlyChild(pTarget);
        }
    }
    if (!DropContainer(pDoc))
    {
        return nullptr;
    }
    const CDoublePoint* pptAt = bOnStage ? &ptTwips : nullptr;
    // The addition records the symbol it adds into; when the drop then moves the new object out of it
    // (into another scene), the step holds the whole movie so that Undo takes it out where it went.
    std::optional<CSingleUndoStep> single;
    const int nStatesBefore = UndoStateCount(pDoc);
    if (pTree && !bOnStage)
    {
        CBrivoObj* pInsert = pDoc->GetInsertTarget();
        CBrivoObj* pDest = OutlineDropParent(pDoc, bOnTreeRow ? pTarget : nullptr);
        if (pInsert && pDest && !pInsert->IsAncestorOrSelf(pDest))
        {
            single.emplace(pDoc);
            pDoc->AnnounceDocumentChange(false, kUndoAddInto + pInsert->GetInstanceName(), false, 0);
        }
    }
    CBrivoObj* pAdded = nullptr;
    if (dragged.strFormat == librarydrag::kMedia)
    {
        pAdded =
            dragged.pSource->AddMediaToStage(dynamic_cast<CMediaContentObj*>(dragged.pItem), pptAt, false);
    }
    else if (dragged.strFormat == librarydrag::kImage)
    {
        pAdded = dragged.pSource->AddImageToStage(dynamic_cast<CImageObj*>(dragged.pItem), pptAt, false);
    }
    else if (dragged.strFormat == librarydrag::kSymbol)
    {
        pAdded = dragged.pSource->AddSymbolToStage(dragged.pItem, pptAt, false);
    }
    if (!pAdded)
    {
        // Nothing added: the step recorded for it goes, unless the addition took it out already.
        if (single && UndoStateCount(pDoc) > nStatesBefore)
        {
            pDoc->CancelUndoStep();
        }
        return nullptr;
    }
    if (pTree && !bOnStage)
    {
        PlaceInOutline(pDoc, pAdded, bOnTreeRow ? pTarget : nullptr);
        if (CBrivoObj* pParent = pAdded->GetParent())
        {
            pParent->SelectOnlyChild(pAdded);
        }
    }
    pAdded->Invalidate();
    return pAdded;
}

CBrivoObj* CContentDropTarget::DropComponent(CComponentsTree* pComponents, CDocObj* pComponent,
                                             const CDoublePoint* pptAt)
{
    CDocObj* pDoc = m_pSource->GetDocObj();
    if (pComponents->GetDocObj() != pDoc || !DropContainer(pDoc))
    {
        return nullptr;
    }
    CDocUpdateScope scope(pDoc);
    CSymbolObj* pAdded = pptAt ? pComponents->InsertDroppedComponentAt(pComponent, *pptAt)
                               : pComponents->InsertDroppedComponent(pComponent);
    if (!pAdded)
    {
        return nullptr;
    }
    // Dropped on the outline: the new movie clip is the one selected there.
    if (!pptAt)
    {
        if (CBrivoObj* pParent = pAdded->GetParent())
        {
            pParent->SelectOnlyChild(pAdded);
        }
    }
    pAdded->Invalidate();
    return pAdded;
}

QPoint CContentDropTarget::DropPoint(QObject* pWatched, const QPoint& pt) const
{
    return pWatched == m_pWindow ? pt : m_pWindow->mapFrom(static_cast<QWidget*>(pWatched), pt);
}

void CContentDropTarget::ClearDropHighlight()
{
    if (CSceneTree* pTree = m_pSource->GetTree())
    {
        pTree->SetDropHighlight(nullptr);
    }
}

bool CContentDropTarget::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    switch (pEvent->type())
    {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    {
        auto* e = static_cast<QDragMoveEvent*>(pEvent);
        // Over the outline, the row under the cursor shows where the item would go.
        if (CSceneTree* pTree = m_pSource->GetTree(); pTree && pEvent->type() == QEvent::DragMove)
        {
            pTree->SetDropHighlight(pTree->itemAt(DropPoint(pWatched, e->position().toPoint())));
        }
        const bool bAccept = CanAccept(e->mimeData());
        m_pSource->SetDragAccepted(bAccept);
        if (bAccept)
        {
            e->setDropAction(Qt::CopyAction);
            e->accept();
        }
        else
        {
            e->ignore();
        }
        return true;
    }
    case QEvent::DragLeave:
        m_pSource->SetDragAccepted(false);
        ClearDropHighlight();
        return true;
    case QEvent::Drop:
    {
        auto* e = static_cast<QDropEvent*>(pEvent);
        ClearDropHighlight();
        if (Drop(e->mimeData(), DropPoint(pWatched, e->position().toPoint())))
        {
            e->setDropAction(Qt::CopyAction);
            e->accept();
        }
        else
        {
            e->ignore();
        }
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(pWatched, pEvent);
}
