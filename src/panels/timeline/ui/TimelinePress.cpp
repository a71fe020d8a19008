// How the timeline control answers mouse presses: what a press hits, how it changes the selection of
// objects, effects and frame events and the current frame, and which drag it arms.
#include <algorithm>

#include <QApplication>
#include <QMouseEvent>

#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "document/undo/StateList.h"
#include "model/DocUpdateScope.h"
#include "model/MovieSettings.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SceneObj.h"
#include "panels/timeline/TimelineEffects.h"
#include "panels/timeline/ui/TimelineCtrl.h"
#include "panels/trees/LayoutFlags.h"
#include "stage/ui/ViewWnd.h"
#include "ui/framework/app/ShellUtils.h"

namespace
{
constexpr int kMoveCursor = 312;
constexpr int kSizeCursor = 30980;
constexpr int kKeyframeCursor = 329;

const QString kDragEffectFor = QStringLiteral("Drag effect for ");
const QString kDragEventFor = QStringLiteral("Drag event for ");
const QString kChangeOverlapFor = QStringLiteral("Change overlap for ");

constexpr unsigned kShiftFlag = 4;
constexpr unsigned kControlFlag = 8;

unsigned KeyFlags(Qt::KeyboardModifiers mods)
{
    return (mods & Qt::ShiftModifier ? kShiftFlag : 0) | (mods & Qt::ControlModifier ? kControlFlag : 0);
}

} // namespace

struct CTimelineCtrl::SPress
{
    Qt::KeyboardModifiers mods;
    int x = 0;
    int y = 0;
    bool bRight = false;
    int nPressFrame = -1;
    int nTargetFrame = -1;
    CSceneObj* pContainer = nullptr;
    bool bShift() const { return mods & Qt::ShiftModifier; }
    bool bControl() const { return mods & Qt::ControlModifier; }
};

// ---- Mouse messages ----

void CTimelineCtrl::mousePressEvent(QMouseEvent* e)
{
    const QPoint pt = e->position().toPoint();
    m_buttons = e->buttons();
    if (e->button() == Qt::MiddleButton)
    {
        if (!OnMiddleButtonDown(this, e->modifiers(), pt))
        {
            QAbstractScrollArea::mousePressEvent(e);
        }
        return;
    }
    if (e->button() != Qt::LeftButton && e->button() != Qt::RightButton)
    {
        return;
    }
    PinContainer();
    const bool bRight = e->button() == Qt::RightButton;
    {
        CDocObj* pDoc = GetDocObj();
        CDocUpdateScope scope(pDoc);
        if (!bRight)
        {
            m_nReorderStartRow = -1;
        }
        OnPress(e->modifiers(), pt.x(), pt.y(), bRight);
    }
    setFocus();
    m_pPinned = nullptr;
    e->accept();
}

void CTimelineCtrl::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
    {
        return;
    }
    m_buttons = e->buttons();
    PinContainer();
    OnDoubleClick(e->modifiers(), e->position().toPoint().x(), e->position().toPoint().y());
    m_pPinned = nullptr;
}

// ---- Waiting for a drag ----

void CTimelineCtrl::WaitForDrag(const QPoint& pt, std::function<void()> onDrag, std::function<void()> onClick)
{
    if (m_bWaiting)
    {
        // One wait per press: its outcome decides every step that waited.
        auto first = std::move(m_onDrag);
        auto firstClick = std::move(m_onClick);
        m_onDrag = [first, onDrag]
        {
            if (first)
            {
                first();
            }
            if (onDrag)
            {
                onDrag();
            }
        };
        m_onClick = [firstClick, onClick]
        {
            if (firstClick)
            {
                firstClick();
            }
            if (onClick)
            {
                onClick();
            }
        };
        return;
    }
    m_bWaiting = true;
    m_ptWait = pt;
    m_onDrag = std::move(onDrag);
    m_onClick = std::move(onClick);
}

// ---- Press ----

void CTimelineCtrl::OnPress(Qt::KeyboardModifiers mods, int x, int y, bool bRight)
{
    EndDrag();
    m_bDragStepOpened = false;
    m_bWaiting = false;
    m_onDrag = nullptr;
    m_onClick = nullptr;
    m_bWaitRight = bRight;
    CSceneObj* pContainer = GetContainer();
    if (!pContainer)
    {
        return;
    }
    if (CSymbolObj* pChild = AsSymbol(pContainer->GetFirstSelectedSymbol()))
    {
        pChild->RememberEventSelection();
    }
    const QPoint pt(x, y);
    if (GetCornerRect().contains(pt))
    {
        if (!bRight)
        {
            OnCornerClick(x, y);
        }
        return;
    }
    for (int k = 1; k <= 3; ++k)
    {
        CBrivoObj* pObject = bRight ? nullptr : ToggleCellObjectAt(k, x, y);
        if (pObject)
        {
            CBrivoObj* pTarget = pObject;
            CBrivoObj* pSolo = nullptr;
            if (mods & Qt::ControlModifier)
            {
                pTarget = pContainer;
            }
            else if (mods & Qt::AltModifier)
            {
                pSolo = pObject;
            }
            ToggleColumn(pTarget, pTarget == pContainer, 3 - k, pSolo);
            return;
        }
    }
    if (GetSplitterRect().contains(pt))
    {
        OnSplitterPress(x, y, bRight);
        return;
    }
    if (!pContainer->IsSprite() && GetOverlapRowHeight() > 0 && GetOverlapRowRect().contains(pt))
    {
        if (!bRight)
        {
            OnOverlapPress(x, y);
        }
        return;
    }
    if (y < GetRowsTop())
    {
        OnRulerPress(x, y, bRight);
        return;
    }
    OnRowsPress(mods, x, y, bRight);
}

CBrivoObj* CTimelineCtrl::HitToggleColumn(int nLeft, int nRight, int x, int y) const
{
    CSceneObj* pContainer = GetContainer();
    if (!pContainer || x < nLeft || x >= nRight)
    {
        return nullptr;
    }
    if (GetCornerRect().contains(QPoint(x, y)))
    {
        if (pContainer->IsSprite())
        {
            return pContainer->GetParentSymbol();
        }
        CBrivoObj* pPrev = nullptr;
        CBrivoObj* pNext = nullptr;
        NeighbourScenes(GetDocObj(), pContainer, pPrev, pNext);
        return y < GetRowsTop() / 2 ? pPrev : pNext;
    }
    if (y < GetRowsTop())
    {
        return nullptr;
    }
    const int nRow = RowFromY(y);
    return nRow >= 0 && nRow <= GetChildCount() ? GetRowObject(nRow) : nullptr;
}

CBrivoObj* CTimelineCtrl::ToggleCellObjectAt(int k, int x, int y) const
{
    const QRect rc = GetToggleColumn(k);
    CBrivoObj* pObject = HitToggleColumn(rc.x(), rc.x() + rc.width(), x, y);
    CSymbolObj* pSymbol = AsSymbol(pObject);
    if (!pSymbol || (pObject->IsExpanded() && pObject != GetContainer()) || !pSymbol->HasDrawableContent())
    {
        return nullptr;
    }
    return pObject;
}

void CTimelineCtrl::ToggleColumn(CBrivoObj* pTarget, bool bRecursive, int nType, CBrivoObj* pSolo)
{
    if (!GetDocObj() || !pTarget)
    {
        return;
    }
    ToggleLayoutFlag(pTarget, bRecursive, eLayoutFlag(nType), pSolo);
    if (m_pViewWnd)
    {
        m_pViewWnd->InvalidateAll();
    }
    Repaint();
}

void CTimelineCtrl::OnCornerClick(int x, int y)
{
    CBrivoDoc* pBrivoDoc = GetDocument();
    CDocObj* pDoc = GetDocObj();
    CSceneObj* pContainer = GetContainer();
    if (!pDoc || !pContainer)
    {
        return;
    }
    {
        CDocUpdateScope scope(pDoc);
        if (pContainer->IsSprite())
        {
            CBrivoObj* pParent = pContainer->GetParent();
            if (pContainer->IsSymbolEditor() || (pParent && pParent->IsSymbolEditor()))
            {
                SendCommand(33583, kToFrame);
            }
            else
            {
                pContainer->SetExpanded(false, false);
                SendCommand(33049, kToFrame);
            }
        }
        else
        {
            CBrivoObj* pPrev = nullptr;
            CBrivoObj* pNext = nullptr;
            NeighbourScenes(pDoc, pContainer, pPrev, pNext);
            const QRect rc = GetCornerRect();
            const bool bPrevious =
                m_bShowSceneOverlaps ? y < rc.y() + rc.height() / 2 : x < rc.x() + rc.width() / 2;
            if (CBrivoObj* pScene = bPrevious ? pPrev : pNext)
            {
                pDoc->SelectWithModifiers(pScene, false, false, false);
            }
        }
    }
    if (pBrivoDoc)
    {
        pDoc->UpdateViews();
    }
    m_pPinned = nullptr;
    PinContainer();
    OnContainerChanged();
    Q_EMIT SelectionChanged();
}

void CTimelineCtrl::OnOverlapPress(int x, int y)
{
    const QPoint pt(x, y);
    for (int i = 0; i < int(m_aOverlapBars.size()); ++i)
    {
        if (!m_aOverlapBars[size_t(i)].contains(pt))
        {
            continue;
        }
        const int nScene = i > m_nCurrentScene ? i - 1 : i;
        CDocObj* pDoc = GetDocObj();
        auto* pScene =
            pDoc
                ? DynamicDowncast<CSceneObj>(pDoc->GetChildren().GetAt(pDoc->GetChildren().FindIndex(nScene)))
                : nullptr;
        if (!pScene)
        {
            return;
        }
        WaitForDrag(
            pt,
            [this, x, i, pScene, pDoc]
            {
                m_nStateFlags |= kOverlapDrag;
                m_nOverlapPressX = x;
                m_nOverlapScene = i;
                m_nOverlapAtPress = pScene->GetOverlap();
                OpenDragUndoStep(
                    [pDoc, pScene] {
                        pDoc->AnnounceDocumentChange(false, kChangeOverlapFor + pScene->GetInstanceName(),
                                                     false, 0);
                    });
            },
            nullptr);
        return;
    }
}

void CTimelineCtrl::OnRulerPress(int x, int y, bool bRight)
{
    CBrivoDoc* pBrivoDoc = GetDocument();
    CDocObj* pDoc = GetDocObj();
    CSceneObj* pContainer = GetContainer();
    if (!pDoc || !pContainer)
    {
        return;
    }
    CDocUpdateScope scope(pDoc);
    const int nFrame = x < m_nNameWidth ? -1 : FrameFromX(x);
    if (pDoc->IsPreviewFrameActive())
    {
        m_nRulerPressFrame = pContainer->GetCurrentFrame();
        SetCurrentFrame(nFrame);
    }
    else
    {
        SetCurrentFrame(nFrame);
        pDoc->EditSettings().m_nPreviewFrame = 1;
        if (pBrivoDoc)
        {
            pBrivoDoc->InvalidateStage();
        }
        m_nRulerPressFrame = kNoFrame;
    }
    m_ptPress = QPoint(x, y);
    if (!bRight)
    {
        WaitForDrag(
            QPoint(x, y), [this] { m_nDragFlags |= kRulerDrag; }, nullptr);
    }
}

void CTimelineCtrl::OnSplitterPress(int x, int y, bool bRight)
{
    if (!bRight)
    {
        WaitForDrag(
            QPoint(x, y), [this] { m_nDragFlags |= kSplitterDrag; }, nullptr);
    }
}

void CTimelineCtrl::OnRowNamePress(int x, int y, bool bRight)
{
    if (bRight)
    {
        return;
    }
    WaitForDrag(
        QPoint(x, y),
        [this]
        {
            CSceneObj* pContainer = GetContainer();
            if (pContainer && pContainer->GetDeepestSelectedSymbol() == pContainer)
            {
                m_nDragFlags |= kReorderDrag;
                m_bReorderAnnounced = true;
            }
        },
        nullptr);
}

void CTimelineCtrl::OnRowsPress(Qt::KeyboardModifiers mods, int x, int y, bool bRight)
{
    CSceneObj* pContainer = GetContainer();
    CDocUpdateScope scope(GetDocObj());
    SPress press;
    press.mods = mods;
    press.x = x;
    press.y = y;
    press.bRight = bRight;
    press.pContainer = pContainer;
    if (!bRight)
    {
        ClearRightClickSelection();
    }
    press.nPressFrame = x < m_nNameWidth ? -1 : FrameFromX(x);
    press.nTargetFrame = x < m_nNameWidth ? pContainer->GetCurrentFrame() : press.nPressFrame;
    const int nOldFrame = pContainer->GetCurrentFrame();
    const QPoint pt(x, y);
    int nRow = -1;
    if (GetRowFramesRect(0).contains(pt) || GetRowNameRect(0).contains(pt))
    {
        nRow = 0;
        if (pContainer->IsSymbolEditor())
        {
            if (CBrivoObj* pFirst = pContainer->GetChildren().GetHead())
            {
                pContainer->SelectWithModifiers(pFirst, false, false, false);
            }
        }
        else
        {
            pContainer->DeselectChildren(false);
        }
    }
    else
    {
        const int nBottom = GetRowsBottom();
        for (int r = GetFirstVisibleRow() + 1; r <= GetChildCount() && YFromRow(r) < nBottom; ++r)
        {
            if (GetRowFramesRect(r).contains(pt) || GetRowNameRect(r).contains(pt))
            {
                nRow = r;
                break;
            }
        }
        CBrivoObj* pChild = nRow > 0 ? GetRowObject(nRow) : nullptr;
        if (pChild && !pChild->IsSymbolEditor())
        {
            const bool bInFrames = x >= m_nNameWidth - m_nSplitterWidth;
            auto reselect = [pContainer, pChild, mods]
            {
                if (pChild->IsSprite())
                {
                    pChild->SetExpanded(false, false);
                }
                pContainer->SelectWithKeyFlags(pChild, KeyFlags(mods), false, false);
            };
            // Kept, a child with a selection of its own becomes the deepest selection itself.
            auto keep = [pChild]
            {
                if (pChild->HasSelection() || pChild->HasAuxSelection())
                {
                    pChild->DeselectAll(true);
                }
            };
            if (pContainer->IsChildSelected(pChild))
            {
                if (bInFrames || bRight)
                {
                    keep();
                }
                else if (press.bShift())
                {
                    reselect();
                }
                else
                {
                    WaitForDrag(pt, keep, reselect);
                }
            }
            else if (bInFrames)
            {
                if (pChild->IsSprite())
                {
                    pChild->SetExpanded(false, false);
                }
                pContainer->SelectWithKeyFlags(pChild, 0, false, false);
            }
            else
            {
                reselect();
            }
        }
    }
    if (nRow >= 0 && GetRowNameRect(nRow).contains(pt))
    {
        OnRowNamePress(x, y, bRight);
    }
    else if (nRow == 0 && GetRowFramesRect(0).contains(pt))
    {
        PressFrameEvents(press);
    }
    else if (nRow > 0 && GetRowFramesRect(nRow).contains(pt))
    {
        if (CSymbolObj* pChild = AsSymbol(GetRowObject(nRow)))
        {
            PressEffectBars(press, pChild, nRow);
        }
    }
    if (bRight && m_bWaiting)
    {
        const int nPressFrame = press.nPressFrame;
        WaitForDrag(
            pt, [pContainer, nPressFrame] { pContainer->SetFrameSelection(nPressFrame, nPressFrame); },
            nullptr);
    }
    if (pContainer->GetCurrentFrame() != nOldFrame)
    {
        pContainer->Invalidate();
    }
    SetCurrentFrame(press.nTargetFrame);
    m_ptPress = pt;
    Q_EMIT SelectionChanged();
}

void CTimelineCtrl::PressFrameEvents(SPress& press)
{
    CSceneObj* pContainer = press.pContainer;
    CEventList& list = pContainer->GetEventList();
    const QPoint pt(press.x, press.y);
    POSITION posHit = nullptr;
    for (POSITION pos = list.GetChildren().GetHeadPosition(); pos; pos = CObjectList::NextOf(pos))
    {
        CEventObj* e = list.GetItemAt(pos);
        if (e->IsFrameEvent() && e->GetFrame() >= 0 && GetCellRect(0, e->GetFrame()).contains(pt))
        {
            posHit = pos;
            break;
        }
    }
    if (!posHit)
    {
        if (!press.bRight && !press.bShift() && !press.bControl())
        {
            const int nEnd = int(pContainer->GetScriptText().size());
            pContainer->SetScriptSelection(nEnd, nEnd);
        }
        PressEmptyCells(list, press);
        return;
    }
    CEventObj* pHit = list.GetItemAt(posHit);
    const POSITION posFirst = list.GetFirstSelectedPosition();
    CEventObj* pFirst = list.GetItemAt(posFirst);
    const int f0 = pFirst && pFirst->IsFrameEvent() ? pFirst->GetFrame() : -1;
    m_pPressItem = pHit;
    if (press.bShift() && pFirst && pFirst != pHit && f0 >= 0)
    {
        CSymbolScriptLock lock(pContainer);
        const int a = std::min(f0, pHit->GetFrame());
        const int b = std::max(f0, pHit->GetFrame());
        for (POSITION pos = list.GetChildren().GetHeadPosition(); pos; pos = CObjectList::NextOf(pos))
        {
            CEventObj* e = list.GetItemAt(pos);
            if (e->IsFrameEvent() && e->GetFrame() >= a && e->GetFrame() <= b &&
                !list.IsPositionSelected(pos))
            {
                list.AddToSelectionAt(pos, true);
            }
        }
    }
    else
    {
        SelectPressedItem(list, posHit, press, false,
                          [pContainer, posHit] { pContainer->StartEventSelectionAt(posHit); });
    }
    SetCursorId(kMoveCursor);
    if (!m_pPressItem)
    {
        return;
    }
    const bool bRight = press.bRight;
    const int x = press.x;
    WaitForDrag(
        pt,
        [this, pContainer, bRight, x]
        {
            if (bRight)
            {
                return;
            }
            m_nDragFlags |= kEventDrag;
            pContainer->LockScript();
            OpenDragUndoStep(
                [pContainer]
                { pContainer->AnnounceChange(kDragEventFor + pContainer->GetInstanceName(), false, 0); });
            const int nSnapped = XFromFrame(FrameFromX(x));
            m_aGrabOffsets.clear();
            for (CEventObj* e : SelectedInOrder<CEventObj>(pContainer->GetEventList()))
            {
                m_aGrabOffsets.push_back(nSnapped - XFromFrame(e->GetFrame()));
            }
        },
        nullptr);
}

void CTimelineCtrl::PressEffectBars(SPress& press, CSymbolObj* pChild, int nRow)
{
    pChild->SetEffectSortFlag(false);
    if (pChild->IsSprite())
    {
        pChild->SetExpanded(false, false);
    }
    CEffectList& list = pChild->GetEffectList();
    const QPoint pt(press.x, press.y);
    POSITION posHit = nullptr;
    for (POSITION pos = list.GetChildren().GetHeadPosition(); pos; pos = CObjectList::NextOf(pos))
    {
        const CEffectObj* e = list.GetItemAt(pos);
        if (GetCellsRect(nRow, e->GetStartFrame(), e->GetFrameCount()).contains(pt))
        {
            posHit = pos;
            break;
        }
    }
    if (!posHit)
    {
        PressEmptyCells(list, press);
        return;
    }
    CEffectObj* pHit = list.GetItemAt(posHit);
    const int k = KeyframeFrameOf(*pHit);
    const int nLast = pHit->GetLastFrame();
    const QRect rcBar = GetCellsRect(nRow, pHit->GetStartFrame(), pHit->GetFrameCount());
    const QRect rcKey(rcBar.x() + rcBar.width() - m_nFrameWidth, rcBar.y(), m_nFrameWidth, m_nFrameWidth);
    const bool bInKey = k == nLast && rcKey.contains(pt);
    const bool bWasSelected = list.IsPositionSelected(posHit);
    if (!press.bRight && k >= 0 && !bWasSelected)
    {
        press.nTargetFrame = k;
    }
    const POSITION posFirst = list.GetFirstSelectedPosition();
    m_pPressItem = pHit;
    if (press.bShift() && posFirst && posFirst != posHit)
    {
        const int a = list.GetChildren().IndexOf(posFirst);
        const int b = list.GetChildren().IndexOf(posHit);
        for (int i = std::min(a, b); i <= std::max(a, b); ++i)
        {
            const POSITION pos = list.GetChildren().FindIndex(i);
            if (!list.IsPositionSelected(pos))
            {
                list.AddToSelectionAt(pos, true);
            }
        }
    }
    else
    {
        SelectPressedItem(list, posHit, press, true,
                          [pChild, posHit] { pChild->StartEffectSelectionAt(posHit); });
    }
    auto* pItem = DynamicDowncast<CEffectObj>(m_pPressItem);
    if (!pItem)
    {
        return;
    }
    if (pItem->IsDurationEditable() && list.HasSingleSelection())
    {
        const int nEdge = pItem->GetFrameCount() < 3 ? 3 : m_nFrameWidth;
        if (press.x - rcBar.x() < nEdge)
        {
            m_nDragFlags |= kResizeStart;
        }
        if (bInKey)
        {
            m_nDragFlags |= kAdjacent;
        }
        else if (rcBar.x() + rcBar.width() - press.x <= nEdge)
        {
            m_nDragFlags |= kResizeEnd;
        }
    }
    SetEffectCursor(pItem, press.x, press.y, rcBar);
    const bool bRight = press.bRight;
    const int x = press.x;
    WaitForDrag(
        pt,
        [this, pChild, pItem, bRight, x]
        {
            if (bRight)
            {
                return;
            }
            m_nDragFlags |= kEffectDrag;
            // The drag moves every selected effect of the object (and, at a shared boundary, the
            // next one), so the undo step keeps the whole object.
            OpenDragUndoStep(
                [pChild, pItem]
                { pChild->AnnounceChange(kDragEffectFor + EffectDisplayName(*pItem), false, 0); });
            const int nSnapped = XFromFrame(FrameFromX(x));
            const bool bFromEnd = (m_nDragFlags & (kResizeEnd | kAdjacent)) != 0;
            m_aGrabOffsets.clear();
            for (CEffectObj* e : SelectedInOrder<CEffectObj>(pChild->GetEffectList()))
            {
                m_aGrabOffsets.push_back(nSnapped - XFromFrame(e->GetStartFrame()) -
                                         (bFromEnd ? e->GetFrameCount() * m_nFrameWidth : 0));
            }
        },
        nullptr);
}

void CTimelineCtrl::PressEmptyCells(CBrivoObj& list, const SPress& press)
{
    // A left press only scrolls when dragged; a right one may start a frame range.
    if (!press.bRight)
    {
        m_nStateFlags |= kScrollOnly;
    }
    else
    {
        WaitForDrag(QPoint(press.x, press.y), nullptr, nullptr);
    }
    list.DeselectChildren(false);
}

void CTimelineCtrl::SelectPressedItem(CBrivoObj& list, POSITION posHit, const SPress& press,
                                      bool bRightReselects, const std::function<void()>& selectOnly)
{
    if (!list.IsPositionSelected(posHit))
    {
        if (press.bShift() || press.bControl())
        {
            list.AddToSelectionAt(posHit, true);
        }
        else
        {
            selectOnly();
        }
        return;
    }
    if (press.bRight && bRightReselects)
    {
        list.DeselectChildAt(posHit);
        list.AddToSelectionAt(posHit, true);
    }
    else if (press.bControl() && (bRightReselects || !press.bRight))
    {
        list.DeselectChildAt(posHit);
        const POSITION posFirst = list.GetFirstSelectedPosition();
        m_pPressItem = posFirst ? list.GetChildAt(posFirst) : nullptr;
    }
    else if (!press.bShift())
    {
        // A left click without a drag makes it the only selected one; a right click keeps the
        // selection for the context menu.
        WaitForDrag(QPoint(press.x, press.y), nullptr, press.bRight ? std::function<void()>() : selectOnly);
    }
}

// ---- Hover and cursors ----

void CTimelineCtrl::SetCursorId(int nId)
{
    m_nCursorId = nId;
    switch (nId)
    {
    case kMoveCursor:
    case kKeyframeCursor:
        viewport()->setCursor(Qt::SizeHorCursor);
        break;
    case kSizeCursor:
        viewport()->setCursor(Qt::SplitHCursor);
        break;
    default:
        viewport()->unsetCursor();
        break;
    }
}

void CTimelineCtrl::SetEffectCursor(const CEffectObj* pEffect, int x, int y, const QRect& rcBar)
{
    const QRect rcKey(rcBar.x() + rcBar.width() - m_nFrameWidth, rcBar.y(), m_nFrameWidth, m_nFrameWidth);
    if (KeyframeFrameOf(*pEffect) == pEffect->GetLastFrame() && rcKey.contains(QPoint(x, y)))
    {
        SetCursorId(kKeyframeCursor);
        return;
    }
    int nId = kMoveCursor;
    if (pEffect->IsDurationEditable())
    {
        const int nEdge = pEffect->GetFrameCount() < 3 ? 3 : m_nFrameWidth;
        if (x - rcBar.x() < nEdge || rcBar.x() + rcBar.width() - x <= nEdge)
        {
            nId = kSizeCursor;
        }
    }
    SetCursorId(nId);
}

void CTimelineCtrl::OnHover(int x, int y)
{
    SetCursorId(0);
    CSceneObj* pContainer = GetContainer();
    const QPoint pt(x, y);
    if (!pContainer)
    {
        return;
    }
    if (GetSplitterRect().contains(pt))
    {
        SetCursorId(kSizeCursor);
        return;
    }
    if (!GetFramesRect().contains(pt))
    {
        return;
    }
    const int nRow = RowFromY(y);
    if (nRow == 0)
    {
        const CEventList& list = pContainer->GetEventList();
        for (POSITION pos = list.GetChildren().GetHeadPosition(); pos;)
        {
            const CEventObj* e = list.GetNextItem(pos);
            if (e->IsFrameEvent() && e->GetFrame() >= 0 && GetCellRect(0, e->GetFrame()).contains(pt))
            {
                SetCursorId(kMoveCursor);
                return;
            }
        }
        return;
    }
    CSymbolObj* pSymbol = AsSymbol(GetRowObject(nRow));
    if (!pSymbol)
    {
        return;
    }
    const CEffectList& list = pSymbol->GetEffectList();
    for (POSITION pos = list.GetChildren().GetHeadPosition(); pos;)
    {
        const CEffectObj* e = list.GetNextItem(pos);
        const QRect rc = GetCellsRect(nRow, e->GetStartFrame(), e->GetFrameCount());
        if (rc.contains(pt))
        {
            SetEffectCursor(e, x, y, rc);
            return;
        }
    }
}

// ---- Double click ----

void CTimelineCtrl::OnDoubleClick(Qt::KeyboardModifiers mods, int x, int y)
{
    m_nReorderStartRow = -1;
    CBrivoDoc* pBrivoDoc = GetDocument();
    CDocObj* pDoc = GetDocObj();
    CSceneObj* pContainer = GetContainer();
    if (!pDoc || !pContainer)
    {
        return;
    }
    if (x < m_nNameWidth - m_nSplitterWidth && y >= GetRowsTop())
    {
        for (int k = 1; k <= 3; ++k)
        {
            if (ToggleCellObjectAt(k, x, y))
            {
                // The second toggle undoes the first; neither stays in the undo list. Only steps that
                // change nothing go: where Control or Alt made the two toggles end elsewhere, the
                // first one's step stays to return to where they began.
                CStateList* pStore = pBrivoDoc ? pBrivoDoc->GetUndoStore() : nullptr;
                const int nBefore = pStore ? pStore->GetCount() : 0;
                {
                    CDocUpdateScope scope(pDoc);
                    OnPress(mods, x, y, false);
                }
                if (pStore && pStore->GetCount() > nBefore)
                {
                    pBrivoDoc->DiscardLastUndoState();
                    if (pStore->IsNewestUnchanged())
                    {
                        pBrivoDoc->DiscardLastUndoState();
                    }
                }
                SendCommand(33076, kToMainWindow);
                return;
            }
        }
        CBrivoObj* pObject = pDoc->GetCurrentSymbol();
        if (!pObject || pObject->IsSymbolEditor())
        {
            return;
        }
        SendCommand(pObject->IsExpanded() ? 33050 : 33054, kToPanel);
        SendCommand(33066, kToPanel);
        return;
    }
    if (x >= m_nNameWidth && y >= GetRowsTop())
    {
        if (CSymbolObj* pChild = AsSymbol(pContainer->GetFirstSelectedSymbol()))
        {
            const CEffectObj* pEffect = pChild->GetFirstSelectedEffect();
            if (!pEffect)
            {
                SendCommand(33201, kToFrame);
                return;
            }
            if (!EffectHasSettingsPages(*pEffect))
            {
                return;
            }
        }
        SendCommand(33066, kToPanel);
        OnContainerChanged();
    }
}
