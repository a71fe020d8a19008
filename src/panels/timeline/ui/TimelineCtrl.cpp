// The timeline control's settings, geometry, scroll model and current frame.
#include "panels/timeline/ui/TimelineCtrl.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "foundation/Numeric.h"
#include "foundation/Profile.h"
#include "model/DocUpdateScope.h"
#include "model/timeline/SceneObj.h"
#include "stage/ui/ViewWnd.h"
#include "ui/framework/app/ShellUtils.h"

namespace
{
const QString kSection = QStringLiteral("Timeline");
int s_nBaseRowHeight = 0;
int s_nBaseFrameWidth = 0;

// Division rounding towards minus infinity.
int FloorDiv(int a, int b)
{
    if (a < 0)
    {
        a -= b - 1;
    }
    return a / b;
}

QRect FromEdges(int l, int t, int r, int b)
{
    return QRect(l, t, r - l, b - t);
}

// The object a child's row shows: a child that is no symbol stands for its nearest symbol.
CBrivoObj* RowObjectOf(CBrivoObj* pChild)
{
    return pChild && !pChild->IsSymbol() ? pChild->FindSymbolAncestor() : pChild;
}

// Every Timeline window alive, for the notices that reach them all.
std::vector<CTimelineCtrl*>& LiveTimelines()
{
    static std::vector<CTimelineCtrl*> s_aTimelines;
    return s_aTimelines;
}
} // namespace

CTimelineCtrl::CTimelineCtrl(QWidget* pParent)
    : QAbstractScrollArea(pParent)
{
    setObjectName(QStringLiteral("BRIVOTimeline"));
    setFrameShape(QFrame::StyledPanel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    LiveTimelines().push_back(this);
    m_bShowSeconds = Profile::GetInt(kSection, QStringLiteral("ShowSeconds"), 0) != 0;
    m_bShowWaveforms = Profile::GetInt(kSection, QStringLiteral("ShowWaveforms"), 0) != 0;
    m_bShowSceneOverlaps = Profile::GetInt(kSection, QStringLiteral("ShowSceneOverlaps"), 0) != 0;
    m_bShowFrameLabels = Profile::GetInt(kSection, QStringLiteral("ShowFrameLabels"), 1) != 0;
    const int nWidth = Profile::GetInt(kSection, QStringLiteral("Width"), 100);
    const int nHeight = Profile::GetInt(kSection, QStringLiteral("Height"), 100);
    SetScale(nWidth / 100.0, nHeight / 100.0);
}

CTimelineCtrl::~CTimelineCtrl()
{
    KillTimer();
    std::erase(LiveTimelines(), this);
}

// ---- Document and stage ----

CBrivoDoc* CTimelineCtrl::GetDocument() const
{
    return m_pFixedDoc ? m_pFixedDoc : CXGetDocument().GetDocument();
}

CDocObj* CTimelineCtrl::GetDocObj() const
{
    CBrivoDoc* pDoc = GetDocument();
    return pDoc ? pDoc->GetDocObj() : nullptr;
}

void CTimelineCtrl::SetViewWnd(CViewWnd* pView)
{
    m_pViewWnd = pView;
}

void CTimelineCtrl::SendCommand(int nId, ETarget target)
{
    if (m_commandSink)
    {
        m_commandSink(nId, target);
        return;
    }
    if (target == kToPanel)
    {
        return;
    }
    if (CBrivoDoc* pDoc = GetDocument())
    {
        if (!pDoc->RunMenuCommand(nId) && !pDoc->OnTimelineCommand(unsigned(nId)))
        {
            pDoc->OnObjectCommand(unsigned(nId));
        }
    }
}

// ---- Settings ----

int CTimelineCtrl::GetBaseRowHeight()
{
    if (s_nBaseRowHeight <= 0)
    {
        s_nBaseRowHeight = std::max(QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent), 10);
        s_nBaseFrameWidth = std::max(s_nBaseRowHeight / 2, 4);
    }
    return s_nBaseRowHeight;
}

int CTimelineCtrl::GetBaseFrameWidth()
{
    GetBaseRowHeight();
    return s_nBaseFrameWidth;
}

void CTimelineCtrl::SetBaseMetrics(int nRowHeight, int nFrameWidth)
{
    s_nBaseRowHeight = nRowHeight;
    s_nBaseFrameWidth = nFrameWidth;
}

void CTimelineCtrl::SetScale(double dWidthFactor, double dHeightFactor)
{
    if (std::abs(dHeightFactor) >= 1e-10)
    {
        Profile::WriteInt(kSection, QStringLiteral("Height"), RoundToInt(dHeightFactor * 100));
        m_nRowHeight = std::max(RoundToInt(GetBaseRowHeight() * dHeightFactor), 4);
    }
    if (std::abs(dWidthFactor) >= 1e-10)
    {
        Profile::WriteInt(kSection, QStringLiteral("Width"), RoundToInt(dWidthFactor * 100));
        m_nFrameWidth = std::max(RoundToInt(GetBaseFrameWidth() * dWidthFactor), 2);
    }
    m_nHeaderHeight = m_nRowHeight + 4;
    m_nSplitterWidth = m_nFrameWidth;
    m_nNameWidth = std::max(m_nNameWidth, 7 * m_nRowHeight + m_nFrameWidth);
    UpdateScrollBars();
    Repaint();
}

void CTimelineCtrl::GetScale(double& dWidthFactor, double& dHeightFactor) const
{
    dWidthFactor = double(m_nFrameWidth) / GetBaseFrameWidth();
    dHeightFactor = double(m_nRowHeight) / GetBaseRowHeight();
}

namespace
{
void StoreOption(bool& bField, bool b, const char* pszEntry)
{
    bField = b;
    Profile::WriteInt(kSection, QString::fromLatin1(pszEntry), b ? 1 : 0);
}
} // namespace

void CTimelineCtrl::SetShowSeconds(bool b)
{
    if (b != m_bShowSeconds)
    {
        StoreOption(m_bShowSeconds, b, "ShowSeconds");
        Repaint();
    }
}

void CTimelineCtrl::SetShowWaveforms(bool b)
{
    if (b != m_bShowWaveforms)
    {
        StoreOption(m_bShowWaveforms, b, "ShowWaveforms");
        Repaint();
    }
}

void CTimelineCtrl::SetShowFrameLabels(bool b)
{
    if (b != m_bShowFrameLabels)
    {
        StoreOption(m_bShowFrameLabels, b, "ShowFrameLabels");
        Repaint();
    }
}

void CTimelineCtrl::SetShowSceneOverlaps(bool b)
{
    if (b != m_bShowSceneOverlaps)
    {
        StoreOption(m_bShowSceneOverlaps, b, "ShowSceneOverlaps");
        UpdateScrollBars();
        Repaint();
    }
}

// ---- Container and frames ----

CSceneObj* CTimelineCtrl::GetContainer() const
{
    if (m_pPinned)
    {
        return m_pPinned;
    }
    CDocObj* pDoc = GetDocObj();
    return pDoc ? DynamicDowncast<CSceneObj>(pDoc->GetOpenTimelineContainer()) : nullptr;
}

CSceneObj* CTimelineCtrl::PinContainer()
{
    m_pPinned = nullptr;
    m_pPinned = GetContainer();
    return m_pPinned;
}

int CTimelineCtrl::GetChildCount() const
{
    CSceneObj* pContainer = GetContainer();
    if (!pContainer || pContainer->AreChildrenConcealed())
    {
        return 0;
    }
    return pContainer->GetChildCount();
}

CBrivoObj* CTimelineCtrl::GetRowObject(int nRow) const
{
    CSceneObj* pContainer = GetContainer();
    if (!pContainer || nRow < 0)
    {
        return nullptr;
    }
    if (nRow == 0)
    {
        return pContainer;
    }
    if (nRow > GetChildCount())
    {
        return nullptr;
    }
    POSITION pos = pContainer->GetChildren().FindIndex(nRow - 1);
    return RowObjectOf(pos ? pContainer->GetChildAt(pos) : nullptr);
}

int CTimelineCtrl::FindObjectRow(const CBrivoObj* pObject) const
{
    CSceneObj* pContainer = GetContainer();
    if (!pContainer || !pObject)
    {
        return -1;
    }
    if (pObject == pContainer)
    {
        return 0;
    }
    const int nChildren = GetChildCount();
    POSITION pos = pContainer->GetChildren().GetHeadPosition();
    for (int nRow = 1; nRow <= nChildren && pos; ++nRow)
    {
        CBrivoObj* pChild = pContainer->GetChildren().GetNext(pos);
        if (RowObjectOf(pChild) == pObject)
        {
            return nRow;
        }
    }
    return -1;
}

void CTimelineCtrl::UpdateObjectInAllTimelines(const CBrivoObj* pObject)
{
    for (CTimelineCtrl* pCtrl : LiveTimelines())
    {
        if (const int nRow = pCtrl->FindObjectRow(pObject); nRow >= 0 && pCtrl->m_nRedrawLock == 0)
        {
            pCtrl->RefreshClientRect();
            pCtrl->viewport()->update(pCtrl->GetRowNameRect(nRow));
        }
    }
}

bool CTimelineCtrl::SetCurrentFrame(int nFrame)
{
    CSceneObj* pContainer = GetContainer();
    if (!pContainer || (pContainer->GetCurrentFrame() == nFrame && m_nLastFrameSet == nFrame))
    {
        return false;
    }
    if (m_pViewWnd)
    {
        m_pViewWnd->DiscardStageCache();
        m_pViewWnd->InvalidateAll();
    }
    pContainer->SetCurrentFrame(nFrame, true);
    if (!(m_pViewWnd && m_pViewWnd->IsPlaying()))
    {
        pContainer->Invalidate();
    }
    m_nLastFrameSet = nFrame;
    Repaint();
    Q_EMIT SelectionChanged();
    return true;
}

void CTimelineCtrl::GoToFirstFrame()
{
    SetCurrentFrame(0);
}

void CTimelineCtrl::GoToLastFrame()
{
    if (CSceneObj* pContainer = GetContainer())
    {
        SetCurrentFrame(pContainer->GetFrameCount() - 1);
    }
}

namespace
{
int StepOf(CDocObj* pDoc, bool bControl)
{
    return bControl && pDoc ? std::max(RoundToInt(pDoc->GetFrameRate()), 1) : 1;
}
} // namespace

void CTimelineCtrl::StepBack(bool bControl)
{
    CSceneObj* pContainer = GetContainer();
    if (!pContainer || pContainer->GetCurrentFrame() <= 0)
    {
        return;
    }
    SetCurrentFrame(std::max(pContainer->GetCurrentFrame() - StepOf(GetDocObj(), bControl), -1));
}

void CTimelineCtrl::StepForward(bool bControl)
{
    if (CSceneObj* pContainer = GetContainer())
    {
        SetCurrentFrame(pContainer->GetCurrentFrame() + StepOf(GetDocObj(), bControl));
    }
}

void CTimelineCtrl::SetPlayPosition(int nFrame)
{
    CSceneObj* pContainer = GetContainer();
    if (nFrame >= 0 && pContainer)
    {
        if (!pContainer->IsSprite())
        {
            nFrame -= std::max(pContainer->GetSwfFrame(), 0);
        }
        if (nFrame < GetFirstVisibleFrame())
        {
            nFrame = -1;
        }
    }
    if (nFrame == m_nPlayPosition)
    {
        return;
    }
    const bool bSwitched = (nFrame < 0) != (m_nPlayPosition < 0);
    m_nPlayPosition = nFrame;
    if (bSwitched)
    {
        OnContainerChanged();
    }
    else
    {
        viewport()->update(GetRulerRect());
    }
}

void CTimelineCtrl::OnContainerChanged()
{
    CSceneObj* pContainer = GetContainer();
    m_nStateFlags =
        pContainer && !pContainer->IsSprite() ? (m_nStateFlags | kIsScene) : (m_nStateFlags & ~kIsScene);
    UpdateScrollBars();
    RebuildToolTips();
    viewport()->update();
}

// ---- Geometry ----

void CTimelineCtrl::RefreshClientRect() const
{
    m_rcClient = viewport()->rect();
}

int CTimelineCtrl::GetFirstVisibleFrame() const
{
    CSceneObj* pContainer = GetContainer();
    return pContainer ? std::max(pContainer->GetFirstFrame(), 0) : 0;
}

int CTimelineCtrl::GetFirstVisibleRow() const
{
    CSceneObj* pContainer = GetContainer();
    return pContainer ? std::max(pContainer->GetMarkedChildIndex(), 0) : 0;
}

int CTimelineCtrl::FrameFromX(int x, int nOffset) const
{
    return FloorDiv(x - m_nNameWidth - nOffset, m_nFrameWidth) + GetFirstVisibleFrame();
}

int CTimelineCtrl::XFromFrame(int nFrame, int nOffset) const
{
    return (nFrame - GetFirstVisibleFrame()) * m_nFrameWidth + m_nNameWidth + nOffset;
}

int CTimelineCtrl::RowFromY(int y) const
{
    const int q = FloorDiv(y - GetRowsTop(), m_nRowHeight);
    return q <= 0 ? q : q + GetFirstVisibleRow();
}

int CTimelineCtrl::YFromRow(int nRow) const
{
    int v = nRow;
    if (nRow > 0)
    {
        v = nRow - GetFirstVisibleRow();
        if (v <= 0)
        {
            --v;
        }
    }
    return GetRowsTop() + v * m_nRowHeight;
}

int CTimelineCtrl::GetOverlapRowHeight() const
{
    return m_bShowSceneOverlaps ? m_nRowHeight : 0;
}

int CTimelineCtrl::GetRowsTop() const
{
    CSceneObj* pContainer = GetContainer();
    const bool bScene = pContainer && !pContainer->IsSprite();
    return m_nHeaderHeight + (bScene ? GetOverlapRowHeight() : 0);
}

int CTimelineCtrl::GetFramesRight() const
{
    if (m_rcClient.isEmpty())
    {
        RefreshClientRect();
    }
    const int r = m_rcClient.x() + m_rcClient.width();
    return m_nNameWidth + m_nFrameWidth * ((r - m_nNameWidth - 1) / m_nFrameWidth + 1);
}

int CTimelineCtrl::GetRowsBottom() const
{
    if (m_rcClient.isEmpty())
    {
        RefreshClientRect();
    }
    const int nTop = GetRowsTop();
    const int b = m_rcClient.y() + m_rcClient.height();
    return nTop + m_nRowHeight * ((b - nTop - 1) / m_nRowHeight + 1);
}

int CTimelineCtrl::GetVisibleFrameCount() const
{
    if (m_rcClient.isEmpty())
    {
        RefreshClientRect();
    }
    return std::max((m_rcClient.x() + m_rcClient.width() - m_nNameWidth) / m_nFrameWidth, 0);
}

int CTimelineCtrl::GetVisibleRowCount() const
{
    if (m_rcClient.isEmpty())
    {
        RefreshClientRect();
    }
    return std::max((m_rcClient.y() + m_rcClient.height() - GetRowsTop()) / m_nRowHeight, 0);
}

QRect CTimelineCtrl::GetFramesRect() const
{
    return FromEdges(m_nNameWidth, GetRowsTop(), GetFramesRight(), GetRowsBottom());
}

QRect CTimelineCtrl::GetSplitterRect() const
{
    return FromEdges(m_nNameWidth - m_nSplitterWidth, GetRowsTop(), m_nNameWidth, GetRowsBottom());
}

QRect CTimelineCtrl::GetNamesRect() const
{
    return FromEdges(0, GetRowsTop(), m_nNameWidth - m_nSplitterWidth, GetRowsBottom());
}

QRect CTimelineCtrl::GetCornerRect() const
{
    return FromEdges(0, 0, m_nNameWidth - m_nSplitterWidth, GetRowsTop());
}

QRect CTimelineCtrl::GetHeaderStripRect() const
{
    return FromEdges(m_nNameWidth - m_nSplitterWidth, 0, GetFramesRight(), GetRowsTop());
}

QRect CTimelineCtrl::GetOverlapRowRect() const
{
    return FromEdges(m_nNameWidth - m_nSplitterWidth + 1, 0, GetFramesRight(), GetOverlapRowHeight());
}

QRect CTimelineCtrl::GetRulerRect() const
{
    const int nTop = GetRowsTop();
    return FromEdges(m_nNameWidth, nTop - m_nRowHeight - 2, GetFramesRight(), nTop - 2);
}

QRect CTimelineCtrl::GetCellsRect(int nRow, int nFrame, int nCount) const
{
    const int x = XFromFrame(nFrame);
    const int y = YFromRow(nRow);
    return FromEdges(x, y, x + nCount * m_nFrameWidth, y + m_nRowHeight);
}

QRect CTimelineCtrl::GetRowNameRect(int nRow) const
{
    const int y = YFromRow(nRow);
    return GetNamesRect().intersected(FromEdges(0, y, m_nNameWidth, y + m_nRowHeight));
}

QRect CTimelineCtrl::GetRowFramesRect(int nRow) const
{
    const int y = YFromRow(nRow);
    const QRect rc = GetFramesRect();
    return rc.intersected(FromEdges(rc.x(), y, rc.x() + rc.width(), y + m_nRowHeight));
}

QRect CTimelineCtrl::GetFrameColumnRect(int nFrame) const
{
    const int x = XFromFrame(nFrame);
    const QRect rc = GetFramesRect();
    return rc.intersected(FromEdges(x, rc.y(), x + m_nFrameWidth, rc.y() + rc.height()));
}

QRect CTimelineCtrl::GetCellRect(int nRow, int nFrame) const
{
    return GetFramesRect().intersected(GetCellsRect(nRow, nFrame, 1));
}

QRect CTimelineCtrl::GetToggleColumn(int k) const
{
    const int r = m_nNameWidth - m_nSplitterWidth - (k - 1) * m_nRowHeight;
    return FromEdges(r - m_nRowHeight, 0, r, 0);
}

// ---- Scrolling ----

void CTimelineCtrl::UpdateScrollBars()
{
    m_bSettingBars = true;
    QScrollBar* pH = horizontalScrollBar();
    QScrollBar* pV = verticalScrollBar();
    CSceneObj* pContainer = GetContainer();
    if (!pContainer)
    {
        pH->setRange(0, 0);
        pV->setRange(0, 0);
        m_bSettingBars = false;
        return;
    }
    RefreshClientRect();
    const int nPage = GetVisibleFrameCount();
    const int nFirst = GetFirstVisibleFrame();
    const int nMax = std::min(std::max(pContainer->GetFrameCount(), nFirst + nPage) + nPage - 1, 16000);
    pH->setPageStep(std::max(nPage, 1));
    pH->setRange(0, std::max(nMax - nPage + 1, 0));
    pH->setValue(nFirst);
    const int nRows = GetVisibleRowCount();
    const int nChildren = GetChildCount();
    if (nRows > nChildren)
    {
        pContainer->SetMarkedChildIndex(0);
    }
    pV->setPageStep(std::max(nRows, 1));
    pV->setRange(0, std::max(nChildren - nRows + 1, 0));
    pV->setValue(GetFirstVisibleRow());
    m_bSettingBars = false;
}

void CTimelineCtrl::scrollContentsBy(int, int)
{
    if (m_bSettingBars)
    {
        return;
    }
    CSceneObj* pContainer = GetContainer();
    if (!pContainer)
    {
        return;
    }
    pContainer->SetFirstFrame(horizontalScrollBar()->value());
    pContainer->SetMarkedChildIndex(verticalScrollBar()->value());
    UpdateScrollBars();
    RebuildToolTips();
    viewport()->update();
}

void CTimelineCtrl::ScrollFramesBy(int n)
{
    CSceneObj* pContainer = GetContainer();
    if (!pContainer)
    {
        return;
    }
    pContainer->SetFirstFrame(std::clamp(GetFirstVisibleFrame() + n, 0, 32768));
    UpdateScrollBars();
    RebuildToolTips();
    viewport()->update();
}

void CTimelineCtrl::ScrollRowsTo(int nRow)
{
    CSceneObj* pContainer = GetContainer();
    if (!pContainer)
    {
        return;
    }
    pContainer->SetMarkedChildIndex(
        std::clamp(nRow, 0, std::max(GetChildCount() - GetVisibleRowCount() + 1, 0)));
    UpdateScrollBars();
    RebuildToolTips();
    viewport()->update();
}

void CTimelineCtrl::EnsureFrameRangeVisible(int nFrame, int nEndFrame, int nReferenceFrame)
{
    const int nFirst = GetFirstVisibleFrame();
    const int nVisible = GetVisibleFrameCount();
    auto inView = [&](int f) { return f >= nFirst && f < nFirst + nVisible - 1; };
    if (inView(nFrame) && (nEndFrame < 0 || inView(nEndFrame)))
    {
        return;
    }
    int nNew = nFirst;
    if (nFrame < nFirst)
    {
        nNew = nReferenceFrame >= 0 ? nFrame - nReferenceFrame + nFirst : nFrame;
    }
    else if (nReferenceFrame >= 0)
    {
        nNew = nFrame - nReferenceFrame + nFirst;
    }
    else if (nEndFrame > nFrame)
    {
        nNew = std::min(nEndFrame - nVisible + 1, nFrame);
    }
    else
    {
        nNew = nFrame - nVisible + 1;
    }
    ScrollFramesBy(nNew - nFirst);
}

void CTimelineCtrl::SetNameColumnWidth(int x)
{
    RefreshClientRect();
    const int nMin = 7 * m_nRowHeight + m_nSplitterWidth;
    m_nNameWidth = std::min(std::max(x + m_nSplitterWidth / 2, nMin), std::max(m_rcClient.width(), nMin));
    UpdateScrollBars();
    viewport()->update();
}

void CTimelineCtrl::wheelEvent(QWheelEvent* e)
{
    setFocus();
    RefreshClientRect();
    CSceneObj* pContainer = GetContainer();
    if (!pContainer)
    {
        return;
    }
    const int nDelta = e->angleDelta().y() ? e->angleDelta().y() : e->angleDelta().x();
    if (!(e->modifiers() & Qt::ShiftModifier))
    {
        const int nRows = GetVisibleRowCount();
        const int nStep = std::min(3, nRows / 2);
        const int nNew = GetFirstVisibleRow() + nDelta * nStep / -120;
        pContainer->SetMarkedChildIndex(std::clamp(nNew, 0, std::max(GetChildCount() - nRows + 1, 0)));
    }
    else
    {
        CDocObj* pDoc = GetDocObj();
        int nStep = pDoc ? std::max(RoundToInt(pDoc->GetFrameRate()), 1) : 3;
        nStep = std::min(nStep, GetVisibleFrameCount());
        const int nFirst = GetFirstVisibleFrame();
        pContainer->SetFirstFrame(
            std::clamp(nFirst + nDelta * nStep / -120, 0, nFirst + GetVisibleFrameCount()));
    }
    UpdateScrollBars();
    RebuildToolTips();
    viewport()->update();
    e->accept();
}

void CTimelineCtrl::resizeEvent(QResizeEvent* e)
{
    QAbstractScrollArea::resizeEvent(e);
    RefreshClientRect();
    UpdateScrollBars();
    RebuildToolTips();
}

// ---- Redraw lock ----

void CTimelineCtrl::Repaint()
{
    if (m_nRedrawLock == 0)
    {
        viewport()->update();
    }
}

void CTimelineCtrl::UnlockRedraw()
{
    if (m_nRedrawLock > 0 && --m_nRedrawLock == 0)
    {
        viewport()->repaint();
    }
}

CTimelineRedrawLock::CTimelineRedrawLock(CTimelineCtrl* pCtrl)
    : m_pCtrl(pCtrl)
{
    if (m_pCtrl)
    {
        m_pCtrl->LockRedraw();
    }
}

CTimelineRedrawLock::~CTimelineRedrawLock()
{
    if (m_pCtrl)
    {
        m_pCtrl->UnlockRedraw();
    }
}
