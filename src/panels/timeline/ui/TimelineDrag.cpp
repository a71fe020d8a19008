// What the timeline's drags do once a press armed them: effect bars moved and resized, frame events
// moved, scene overlaps changed, rows reordered, the ruler scrubbed, the splitter moved and the
// right-click range extended; the auto-scrolling while the pointer is outside the frames, and the
// release that re-sorts what moved. Each drag runs inside the undo step its press opened.
#include <algorithm>
#include <cmath>

#include <QCursor>
#include <QDateTime>
#include <QMouseEvent>

#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "document/undo/StateList.h"
#include "foundation/Numeric.h"
#include "model/DocUpdateScope.h"
#include "model/MovieSettings.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SceneObj.h"
#include "panels/timeline/TimelineEffects.h"
#include "panels/timeline/ui/TimelineCtrl.h"
#include "stage/ui/ViewWnd.h"
#include "ui/framework/app/ShellUtils.h"
#include "ui/framework/controls/MemDC.h"

namespace
{
// The height of a horizontal scroll bar, kept free at the bottom while rows are reordered.
constexpr int kScrollBarHeight = 16;
} // namespace

// ---- Mouse messages ----

void CTimelineCtrl::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint pt = e->position().toPoint();
    m_buttons = e->buttons();
    PinContainer();
    if (m_bWaiting && (e->buttons() & (Qt::LeftButton | Qt::RightButton)))
    {
        if (!IsBeyondDragStart(m_ptWait, pt))
        {
            m_pPinned = nullptr;
            return;
        }
        EndWait(true);
    }
    if (e->buttons() & Qt::RightButton)
    {
        OnRightDragMove(pt.x(), pt.y());
    }
    else if (!(e->buttons() & Qt::LeftButton))
    {
        OnHover(pt.x(), pt.y());
    }
    else if (!IsTimerSet())
    {
        OnLeftDragMove(pt.x(), pt.y());
    }
    m_pPinned = nullptr;
}

void CTimelineCtrl::mouseReleaseEvent(QMouseEvent* e)
{
    const QPoint pt = e->position().toPoint();
    m_buttons = e->buttons();
    PinContainer();
    EndWait(false);
    if (e->button() == Qt::LeftButton)
    {
        OnLButtonUp(pt.x(), pt.y());
    }
    else if (e->button() == Qt::RightButton)
    {
        KillTimer();
    }
    m_pPinned = nullptr;
    if (e->button() == Qt::RightButton && m_bMenuAtRelease)
    {
        ShowContextMenu(pt, e->globalPosition().toPoint());
    }
}

void CTimelineCtrl::EndWait(bool bDrag)
{
    if (!m_bWaiting)
    {
        return;
    }
    m_bWaiting = false;
    auto action = std::move(bDrag ? m_onDrag : m_onClick);
    m_onDrag = nullptr;
    m_onClick = nullptr;
    if (action)
    {
        CDocUpdateScope scope(GetDocObj());
        action();
        if (!bDrag)
        {
            Q_EMIT SelectionChanged();
        }
    }
}

bool CTimelineCtrl::IsDragUnderWay() const
{
    return (m_buttons & (Qt::LeftButton | Qt::RightButton)) &&
           (m_bWaiting || m_nDragFlags != 0 || (m_nStateFlags & (kOverlapDrag | kScrollOnly)) != 0);
}

// ---- The left drag ----

bool CTimelineCtrl::OnLeftDragMove(int x, int y)
{
    if (m_nDragFlags & kSplitterDrag)
    {
        SetNameColumnWidth(x);
        return true;
    }
    if (m_nDragFlags & kReorderDrag)
    {
        DragRearrange(x, y);
        return true;
    }
    if (m_nDragFlags & kRulerDrag)
    {
        DragRuler(x, y);
    }
    else if ((m_nDragFlags & kEffectDrag) && !m_aGrabOffsets.empty())
    {
        DragEffects(x, y);
    }
    else if ((m_nDragFlags & kEventDrag) && !m_aGrabOffsets.empty())
    {
        DragFrameEvents(x, y);
    }
    else if (m_nStateFlags & kOverlapDrag)
    {
        DragOverlap(x, y);
    }
    else if (!(m_nStateFlags & kScrollOnly))
    {
        return true;
    }
    return AutoScroll(x, true);
}

void CTimelineCtrl::DragRuler(int x, int)
{
    const int nFrame = x < m_nNameWidth ? -1 : FrameFromX(x);
    if (nFrame != m_nRulerPressFrame)
    {
        m_nRulerPressFrame = kNoFrame;
    }
    SetCurrentFrame(nFrame);
}

int CTimelineCtrl::ClampGroupAtFrameZero(int x, size_t nCount) const
{
    // The group stops where its leftmost item reaches frame 0; the others keep their distances.
    int m = 0;
    for (size_t i = 0; i < nCount; ++i)
    {
        m = i == 0 ? FrameFromX(x, m_aGrabOffsets[i]) : std::min(m, FrameFromX(x, m_aGrabOffsets[i]));
    }
    return m < 0 ? x - m * m_nFrameWidth : x;
}

void CTimelineCtrl::DragEffects(int x, int)
{
    CSceneObj* pContainer = GetContainer();
    auto* pItem = DynamicDowncast<CEffectObj>(m_pPressItem);
    CSymbolObj* pChild = pItem && pItem->GetParent() ? AsSymbol(pItem->GetParent()->GetParent()) : nullptr;
    CDocObj* pDoc = GetDocObj();
    if (!pContainer || !pChild)
    {
        return;
    }
    CDocUpdateScope scope(pDoc);
    pChild->SetEffectSortFlag(true);
    CEffectList& list = pChild->GetEffectList();
    const bool bResize =
        list.HasSingleSelection() && (m_nDragFlags & (kResizeStart | kResizeEnd | kAdjacent));
    if (bResize)
    {
        CEffectObj* e = list.GetItemAt(list.GetFirstSelectedPosition());
        int b = FrameFromX(x, m_aGrabOffsets.front());
        unsigned nFlags = m_nDragFlags;
        CEffectObj* pNext = nullptr;
        if (nFlags & kAdjacent)
        {
            const POSITION posNext = CObjectList::NextOf(list.GetChildren().Find(e));
            pNext = posNext ? list.GetItemAt(posNext) : nullptr;
            if (!pNext || pNext->GetStartFrame() != e->GetEndFrame() || !e->IsDurationEditable() ||
                !pNext->IsDurationEditable())
            {
                nFlags = (nFlags & ~kAdjacent) | kResizeEnd;
                pNext = nullptr;
            }
        }
        if (nFlags & kResizeEnd)
        {
            b = std::max(b, e->GetStartFrame() + 1);
            e->SetFrameCount(b - e->GetStartFrame());
            SetCurrentFrame(e->GetLastFrame());
        }
        else if (nFlags & kResizeStart)
        {
            const int nLast = e->GetLastFrame();
            b = std::clamp(b, 0, nLast);
            e->SetStartFrame(b);
            e->SetFrameCount(nLast - b + 1);
            SetCurrentFrame(b);
        }
        else if (pNext)
        {
            const int nNextLast = pNext->GetLastFrame();
            b = std::clamp(b, e->GetStartFrame() + 1, nNextLast);
            e->SetFrameCount(b - e->GetStartFrame());
            pNext->SetStartFrame(b);
            if (pNext->IsDurationEditable())
            {
                pNext->SetFrameCount(nNextLast - b + 1);
            }
            SetCurrentFrame(KeyframeFrameOf(*e));
            pNext->RefreshTiming();
        }
        e->RefreshTiming();
        pChild->InvalidateCachedFrame();
        if (pDoc)
        {
            pDoc->UpdateViews();
        }
    }
    else
    {
        const std::vector<CEffectObj*> aSelected = SelectedInOrder<CEffectObj>(list);
        const size_t n = std::min(aSelected.size(), m_aGrabOffsets.size());
        x = ClampGroupAtFrameZero(x, n);
        int nChange = 0;
        for (size_t i = 0; i < n; ++i)
        {
            const int nOld = aSelected[i]->GetStartFrame();
            aSelected[i]->SetStartFrame(FrameFromX(x, m_aGrabOffsets[i]));
            aSelected[i]->RefreshTiming();
            nChange = aSelected[i]->GetStartFrame() - nOld;
        }
        pChild->InvalidateCachedFrame();
        if (nChange != 0 && pContainer->GetCurrentFrame() >= 0)
        {
            SetCurrentFrame(pContainer->GetCurrentFrame() + nChange);
        }
    }
    const int nCurrent = pContainer->GetCurrentFrame();
    if (nCurrent < pItem->GetStartFrame() || nCurrent > pItem->GetLastFrame())
    {
        const int k = KeyframeFrameOf(*pItem);
        SetCurrentFrame(k != kNoFrame && k >= 0 ? k : FrameFromX(x));
    }
    viewport()->repaint();
}

void CTimelineCtrl::DragFrameEvents(int x, int)
{
    CSceneObj* pContainer = GetContainer();
    if (!pContainer)
    {
        return;
    }
    CEventList& list = pContainer->GetEventList();
    const std::vector<CEventObj*> aSelected = SelectedInOrder<CEventObj>(list);
    const size_t n = std::min(aSelected.size(), m_aGrabOffsets.size());
    x = ClampGroupAtFrameZero(x, n);
    for (size_t i = 0; i < n; ++i)
    {
        if (aSelected[i]->IsFrameEvent())
        {
            aSelected[i]->SetFrame(FrameFromX(x, m_aGrabOffsets[i]));
            aSelected[i]->MarkDeclarationsStale();
        }
    }
    if (auto* pItem = DynamicDowncast<CEventObj>(m_pPressItem))
    {
        pContainer->SetCurrentFrame(pItem->GetFrame(), false);
    }
    pContainer->Invalidate();
    viewport()->repaint();
}

void CTimelineCtrl::DragOverlap(int x, int)
{
    CDocObj* pDoc = GetDocObj();
    if (!pDoc)
    {
        return;
    }
    const int nScene = m_nOverlapScene > m_nCurrentScene ? m_nOverlapScene - 1 : m_nOverlapScene;
    const POSITION pos = pDoc->GetChildren().FindIndex(nScene);
    auto* pScene = pos ? DynamicDowncast<CSceneObj>(pDoc->GetChildren().GetAt(pos)) : nullptr;
    if (!pScene)
    {
        return;
    }
    const int a = std::max(x, m_nNameWidth) - m_nOverlapPressX;
    int e = RoundToInt(double(a) / m_nFrameWidth);
    if (m_nOverlapScene > m_nCurrentScene)
    {
        e = -e;
    }
    const int nValue = e + m_nOverlapAtPress;
    if (nValue < 0)
    {
        // The bar rests at no overlap; dragging back starts from there.
        m_nOverlapAtPress = 0;
        m_nOverlapPressX = m_nNameWidth;
    }
    pScene->SetOverlap(std::max(nValue, 0));
    viewport()->repaint(GetOverlapRowRect());
}

void CTimelineCtrl::DragRearrange(int, int y)
{
    CSceneObj* pContainer = GetContainer();
    if (!pContainer)
    {
        return;
    }
    const qint64 nNow = QDateTime::currentMSecsSinceEpoch();
    if (nNow - m_nLastReorderMs <= 130 || pContainer->GetDeepestSelectedSymbol() != pContainer)
    {
        return;
    }
    CDocUpdateScope scope(GetDocObj());
    const int nChildren = GetChildCount();
    const int nTarget = std::clamp(RowFromY(y), 0, nChildren);
    if (m_nReorderStartRow < 0)
    {
        m_nReorderStartRow = std::clamp(RowFromY(m_ptPress.y()), 0, nChildren);
    }
    int nTargetRow = nTarget;
    bool bScrolled = false;
    if (nTargetRow == 0 && m_nReorderStartRow > 0)
    {
        nTargetRow = m_nReorderStartRow - 1;
        if (GetFirstVisibleRow() > 0)
        {
            ScrollRowsTo(GetFirstVisibleRow() - 1);
            bScrolled = true;
        }
    }
    int nDelta = nTargetRow - m_nReorderStartRow;
    const QRect rcNames = GetNamesRect();
    const int nVisibleRows = (rcNames.height() - kScrollBarHeight) / m_nRowHeight - 1;
    if (y > rcNames.y() + rcNames.height() - kScrollBarHeight &&
        GetFirstVisibleRow() + nVisibleRows < nChildren)
    {
        nDelta = 1;
        ScrollRowsTo(GetFirstVisibleRow() + 1);
        bScrolled = true;
    }
    if (nDelta == 0)
    {
        return;
    }
    m_nReorderStartRow = std::max(m_nReorderStartRow + nDelta, 1);
    if (m_bReorderAnnounced)
    {
        OpenDragUndoStep(
            [pContainer]
            {
                pContainer->AnnounceChange(
                    QStringLiteral("Rearrange objects within ") + pContainer->GetInstanceName(), false, 0);
            });
        m_bReorderAnnounced = false;
    }
    if (nDelta < 0)
    {
        pContainer->MoveSelectionForward(-nDelta);
    }
    else
    {
        pContainer->MoveSelectionBackward(nDelta);
    }
    m_ptPress.setY(y);
    m_nLastReorderMs = bScrolled ? nNow : 0;
    UpdateScrollBars();
    viewport()->repaint();
    Q_EMIT SelectionChanged();
}

// ---- The right drag ----

void CTimelineCtrl::OnRightDragMove(int x, int y)
{
    CSceneObj* pContainer = GetContainer();
    if (!pContainer || pContainer->GetFrameSelectionStart() < 0)
    {
        return;
    }
    if (GetFramesRect().contains(QPoint(x, y)))
    {
        pContainer->SetFrameSelection(pContainer->GetFrameSelectionStart(),
                                      x < m_nNameWidth ? -1 : FrameFromX(x));
        viewport()->update(GetFramesRect());
        KillTimer();
    }
    else
    {
        AutoScroll(x, false);
    }
}

// ---- Auto-scrolling ----

bool CTimelineCtrl::AutoScroll(int x, bool bLeftDrag)
{
    const int d = 8 * m_nFrameWidth;
    const int nRight = GetFramesRight();
    if (x < m_nNameWidth)
    {
        const int n = (m_nNameWidth - x) / d + 2 * m_nAcceleration + 1;
        if (!(m_nStateFlags & kOverlapDrag) || n < m_nOverlapAtPress)
        {
            if (m_nStateFlags & kOverlapDrag)
            {
                m_nOverlapAtPress -= n;
            }
            ScrollFramesBy(-n);
        }
    }
    else if (x > nRight)
    {
        const int n = (x - nRight) / d + 2 * m_nAcceleration + 1;
        if (m_nStateFlags & kOverlapDrag)
        {
            m_nOverlapAtPress += n;
        }
        ScrollFramesBy(n);
    }
    const bool bOutside = x < m_nNameWidth || x > nRight;
    if (!IsTimerSet() && bOutside)
    {
        m_nAcceleration = 0;
        SetTimer(50);
        QRect rcWork;
        GetMonitorWorkArea(&rcWork);
        m_nScreenLeft = rcWork.left();
        m_nScreenRight = rcWork.x() + rcWork.width();
    }
    return bLeftDrag && IsTimerSet() && !bOutside ? false : true;
}

bool CTimelineCtrl::OnTimer()
{
    const QPoint ptScreen = QCursor::pos();
    if (ptScreen.x() <= m_nScreenLeft || ptScreen.x() >= m_nScreenRight - 1)
    {
        m_nAcceleration = std::max(m_nAcceleration + 1, m_nFrameWidth);
    }
    else
    {
        m_nAcceleration = 0;
    }
    if (!GetContainer() || !(m_buttons & (Qt::LeftButton | Qt::RightButton)))
    {
        return false;
    }
    const QPoint pt = viewport()->mapFromGlobal(ptScreen);
    if (m_buttons & Qt::RightButton)
    {
        OnRightDragMove(pt.x(), pt.y());
        return true;
    }
    return OnLeftDragMove(pt.x(), pt.y());
}

// ---- Release ----

void CTimelineCtrl::OnLButtonUp(int x, int y)
{
    m_bReorderAnnounced = false;
    KillTimer();
    CBrivoDoc* pBrivoDoc = GetDocument();
    CDocObj* pDoc = GetDocObj();
    CSceneObj* pContainer = GetContainer();
    if (pDoc && pContainer)
    {
        if (!m_aGrabOffsets.empty())
        {
            CDocUpdateScope scope(pDoc);
            if (CSymbolObj* pChild = AsSymbol(pContainer->GetFirstSelectedSymbol());
                pChild && (m_nDragFlags & kEffectDrag))
            {
                pChild->SortEffectsByStartFrame();
                pChild->SetEffectSortFlag(false);
                pChild->InvalidateCachedFrame();
            }
            else
            {
                pContainer->SortEventsByFrame();
            }
            if (pBrivoDoc)
            {
                pBrivoDoc->InvalidateStage();
                pBrivoDoc->InvalidateAllTrees();
            }
            pDoc->UpdateViews();
        }
        else if (m_ptPress.x() != kNoFrame && m_ptPress.y() >= 0 && m_ptPress.y() < GetRowsTop() &&
                 m_ptPress.x() >= m_nNameWidth - m_nSplitterWidth && pDoc->IsPreviewFrameActive() &&
                 pContainer->GetCurrentFrame() == m_nRulerPressFrame)
        {
            // The ruler was clicked at the frame it showed already: the preview ends.
            CDocUpdateScope scope(pDoc);
            pDoc->EditSettings().m_nPreviewFrame = 0;
            if (pBrivoDoc)
            {
                pBrivoDoc->InvalidateStage();
            }
        }
    }
    OnHover(x, y);
    EndDrag();
    DiscardUnchangedDragStep();
    m_nReorderStartRow = -1;
    Q_EMIT SelectionChanged();
}

void CTimelineCtrl::OpenDragUndoStep(const std::function<void()>& announce)
{
    CBrivoDoc* pBrivoDoc = GetDocument();
    const int nBefore = pBrivoDoc ? pBrivoDoc->GetUndoStore()->GetCount() : 0;
    announce();
    m_bDragStepOpened = pBrivoDoc && pBrivoDoc->GetUndoStore()->GetCount() > nBefore;
}

void CTimelineCtrl::DiscardUnchangedDragStep()
{
    // A drag that put everything back where it was (or never left its frame) leaves no undo step.
    CBrivoDoc* pBrivoDoc = GetDocument();
    if (m_bDragStepOpened && pBrivoDoc && pBrivoDoc->GetUndoStore()->IsNewestUnchanged())
    {
        pBrivoDoc->DiscardLastUndoState();
    }
    m_bDragStepOpened = false;
}

void CTimelineCtrl::RewriteFrameEventHeaders(CSceneObj* pContainer)
{
    // Each moved event's header names its new frame; the script text is written again from them.
    CEventList& list = pContainer->GetEventList();
    for (POSITION pos = list.GetChildren().GetHeadPosition(); pos;)
    {
        CEventObj* e = list.GetNextItem(pos);
        const QString strOld = e->GetHeaderText();
        const QString strNew = e->FormatHeader();
        if (!e->IsFrameEvent() || strOld == strNew)
        {
            continue;
        }
        QString strText = e->GetText();
        const int i = strText.indexOf(strOld);
        if (i >= 0)
        {
            strText.replace(i, strOld.size(), strNew);
        }
        e->SetHeaderText(strNew);
        e->SetText(strText);
    }
    pContainer->SetScriptText(pContainer->BuildScriptTextFromEvents(), false);
}

void CTimelineCtrl::EndDrag()
{
    if ((m_nDragFlags & kEventDrag) && !m_aGrabOffsets.empty())
    {
        if (CSceneObj* pContainer = GetContainer())
        {
            pContainer->UnlockScript();
            RewriteFrameEventHeaders(pContainer);
        }
    }
    m_nStateFlags &= ~(kOverlapDrag | kScrollOnly);
    SetCursorId(0);
    m_pPressItem = nullptr;
    m_ptPress = QPoint(kNoFrame, kNoFrame);
    m_nDragFlags = 0;
    m_aGrabOffsets.clear();
    RebuildToolTips();
}
