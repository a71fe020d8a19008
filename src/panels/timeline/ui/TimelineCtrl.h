#pragma once

#include <functional>
#include <vector>

#include <QAbstractScrollArea>
#include <QColor>
#include <QPointer>
#include <QRect>
#include <QString>

#include "model/PointerList.h"
#include "stage/ui/ViewWnd.h"
#include "ui/framework/controls/MouseAnchor.h"
#include "ui/framework/docking/TimerBase.h"

class CBrivoDoc;
class CBrivoObj;
class CDocObj;
class CEffectObj;
class CEventObj;
class CSceneObj;
class CSymbolObj;
class QMenu;
class QPainter;

// The timeline window of the Timeline panel: one timeline container of the active movie (a scene, an
// open movie clip or the symbol editor) as a name column on the left, a frame ruler on top, row 0 for
// the container (its frame events) and one row per child (its effect bars), one column per frame; with
// a scene, an optional strip above the ruler shows how the scenes overlap. The scroll position, the
// current frame and the right-click frame range belong to the container, so every scene and movie clip
// keeps its own view.
//
// The code is spread by concern: TimelineCtrl.cpp (settings, geometry, scrolling, frames),
// TimelinePaint.cpp (painting and tooltips), TimelinePress.cpp (presses, selection, toggle columns,
// hover, double click), TimelineDrag.cpp (drags, auto-scrolling, release) and TimelineKeys.cpp (keys
// and context menus).
class CTimelineCtrl : public QAbstractScrollArea, public XTimerBase, public CMouseAnchorHolder
{
    Q_OBJECT
public:
    // Where a command of the control goes: the application's main window, the panel or the frame.
    enum ETarget
    {
        kToMainWindow,
        kToPanel,
        kToFrame
    };
    // Drag flags (a press arms them, Part of the drag state).
    enum : unsigned
    {
        kResizeStart = 1,
        kResizeEnd = 2,
        kAdjacent = 4,
        kEffectDrag = 8,
        kEventDrag = 16,
        kSplitterDrag = 32,
        kReorderDrag = 64,
        kRulerDrag = 128
    };
    // State flags.
    enum : unsigned
    {
        kOverlapDrag = 1,
        kIsScene = 2,
        kScrollOnly = 4
    };
    static constexpr int kNoFrame = int(0x80000000);

    explicit CTimelineCtrl(QWidget* pParent = nullptr);
    ~CTimelineCtrl() override;

    // ---- Document and stage ----
    // A fixed document (tests, the panel's host); null follows the main window's active document.
    void SetDocument(CBrivoDoc* pDoc) { m_pFixedDoc = pDoc; }
    CBrivoDoc* GetDocument() const;
    CDocObj* GetDocObj() const;
    void SetViewWnd(CViewWnd* pView);
    CViewWnd* GetViewWnd() const { return m_pViewWnd; }
    // Where the control's commands go; the panel installs it. Without one, commands for the main window
    // and the frame run as the active movie's document commands.
    using CommandSink = std::function<void(int nId, ETarget target)>;
    void SetCommandSink(CommandSink fn) { m_commandSink = std::move(fn); }
    void SendCommand(int nId, ETarget target);

    // ---- Settings ("Timeline" profile section) ----
    void SetScale(double dWidthFactor, double dHeightFactor);
    void GetScale(double& dWidthFactor, double& dHeightFactor) const;
    void SetShowSeconds(bool b);
    void SetShowWaveforms(bool b);
    void SetShowFrameLabels(bool b);
    void SetShowSceneOverlaps(bool b);
    bool GetShowSeconds() const { return m_bShowSeconds; }
    bool GetShowWaveforms() const { return m_bShowWaveforms; }
    bool GetShowFrameLabels() const { return m_bShowFrameLabels; }
    bool GetShowSceneOverlaps() const { return m_bShowSceneOverlaps; }
    // The base row height and frame width (the scroll bar's breadth, and half of it); tests fix them.
    static int GetBaseRowHeight();
    static int GetBaseFrameWidth();
    static void SetBaseMetrics(int nRowHeight, int nFrameWidth);
    int GetRowHeight() const { return m_nRowHeight; }
    int GetFrameWidth() const { return m_nFrameWidth; }
    int GetHeaderHeight() const { return m_nHeaderHeight; }
    int GetNameColumnWidth() const { return m_nNameWidth; }
    int GetSplitterWidth() const { return m_nSplitterWidth; }

    // ---- Container and frames ----
    CSceneObj* GetContainer() const;
    bool SetCurrentFrame(int nFrame);
    void GoToFirstFrame();
    void GoToLastFrame();
    void StepBack(bool bControl);
    void StepForward(bool bControl);
    void SetPlayPosition(int nFrame);
    int GetPlayPosition() const { return m_nPlayPosition; }
    void OnContainerChanged();
    // The object of a row: the container for row 0, its child (as its nearest symbol) for the others.
    CBrivoObj* GetRowObject(int nRow) const;
    // The row whose object is pObject (as GetRowObject answers it); -1 when no row shows it.
    int FindObjectRow(const CBrivoObj* pObject) const;
    // pObject's label changed (a text labelled by its words is typed into): every Timeline with a row
    // for it repaints that row's name only. Typing sends one per key, too often to rebuild the rows.
    static void UpdateObjectInAllTimelines(const CBrivoObj* pObject);
    int GetChildCount() const;

    // ---- Geometry (client pixels) ----
    int FrameFromX(int x, int nOffset = 0) const;
    int XFromFrame(int nFrame, int nOffset = 0) const;
    int RowFromY(int y) const;
    int YFromRow(int nRow) const;
    int GetRowsTop() const;
    int GetOverlapRowHeight() const;
    int GetFramesRight() const;
    int GetRowsBottom() const;
    int GetVisibleFrameCount() const;
    int GetVisibleRowCount() const;
    QRect GetFramesRect() const;
    QRect GetSplitterRect() const;
    QRect GetNamesRect() const;
    QRect GetCornerRect() const;
    QRect GetHeaderStripRect() const;
    QRect GetOverlapRowRect() const;
    QRect GetRulerRect() const;
    QRect GetCellsRect(int nRow, int nFrame, int nCount) const;
    QRect GetRowNameRect(int nRow) const;
    QRect GetRowFramesRect(int nRow) const;
    QRect GetFrameColumnRect(int nFrame) const;
    QRect GetCellRect(int nRow, int nFrame) const;
    // The three toggle columns, k = 1 (outline view, rightmost), 2 (lock) and 3 (show/hide).
    QRect GetToggleColumn(int k) const;

    // ---- Scrolling ----
    int GetFirstVisibleFrame() const;
    int GetFirstVisibleRow() const;
    void UpdateScrollBars();
    void ScrollFramesBy(int n);
    void ScrollRowsTo(int nRow);
    void EnsureFrameRangeVisible(int nFrame, int nEndFrame, int nReferenceFrame);
    void SetNameColumnWidth(int x);

    // ---- Painting and tooltips ----
    void RebuildToolTips();
    struct STool
    {
        QRect rc;
        QString strText;
    };
    const std::vector<STool>& GetToolTips() const { return m_aTools; }
    // The text a tooltip area shows: trailing line ends removed, tabs widened, cut at 256 characters.
    static QString ToolTipText(const QString& strScript);
    // Painting is held back while a lock is open; the last one to end repaints at once.
    void LockRedraw() { ++m_nRedrawLock; }
    void UnlockRedraw();
    // The overlap bar rectangles and the current scene's index of the last paint.
    const std::vector<QRect>& GetOverlapBars() const { return m_aOverlapBars; }
    int GetCurrentSceneIndex() const { return m_nCurrentScene; }

    // ---- Menus ----
    // The add menu for the container's first selected symbol (or the container): the statements of a
    // frame script (bScripts) or the effects. The caller owns the menu.
    QMenu* BuildAddMenu(bool bScripts, QWidget* pParent);
    // The context menu a right click at a client point would show; null for none. The caller owns it.
    QMenu* BuildContextMenu(const QPoint& pt);
    // Shows the context menu for a client point at a screen point and sends the chosen command.
    void ShowContextMenu(const QPoint& pt, const QPoint& ptGlobal);
    void AppendFrameCommands(QMenu* pMenu, int nPosition);
    void UpdateFrameCommands(QMenu* pMenu);
    void ClearRightClickSelection();

    // ---- State for the panel and tests ----
    unsigned GetDragFlags() const { return m_nDragFlags; }
    unsigned GetStateFlags() const { return m_nStateFlags; }
    int GetCursorId() const { return m_nCursorId; }
    void EndDrag();

Q_SIGNALS:
    // The container changed what the panel shows (selection, current frame).
    void SelectionChanged();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    bool viewportEvent(QEvent* e) override;
    bool event(QEvent* e) override;
    bool OnTimer() override;

private:
    friend class CTimelinePainter;
    struct SPress;

    // ---- Presses (TimelinePress.cpp) ----
    void OnPress(Qt::KeyboardModifiers mods, int x, int y, bool bRight);
    CBrivoObj* HitToggleColumn(int nLeft, int nRight, int x, int y) const;
    // The object whose cell in toggle column k (1 outline view, 2 lock, 3 show/hide) a left press at
    // the point toggles; null where the row shows no such cell.
    CBrivoObj* ToggleCellObjectAt(int k, int x, int y) const;
    void ToggleColumn(CBrivoObj* pTarget, bool bRecursive, int nType, CBrivoObj* pSolo);
    void OnCornerClick(int x, int y);
    void OnOverlapPress(int x, int y);
    void OnRulerPress(int x, int y, bool bRight);
    void OnSplitterPress(int x, int y, bool bRight);
    void OnRowNamePress(int x, int y, bool bRight);
    void OnRowsPress(Qt::KeyboardModifiers mods, int x, int y, bool bRight);
    void PressFrameEvents(SPress& press);
    void PressEffectBars(SPress& press, CSymbolObj* pChild, int nRow);
    void PressEmptyCells(CBrivoObj& list, const SPress& press);
    // The selection rules of a press on a selected or unselected effect or frame event.
    void SelectPressedItem(CBrivoObj& list, POSITION posHit, const SPress& press, bool bRightReselects,
                           const std::function<void()>& selectOnly);
    void OnHover(int x, int y);
    void SetEffectCursor(const CEffectObj* pEffect, int x, int y, const QRect& rcBar);
    void SetCursorId(int nId);
    // Waits for a drag: the actions run when the pointer leaves the drag distance with the button
    // held, or when the button is released without a drag.
    void WaitForDrag(const QPoint& pt, std::function<void()> onDrag, std::function<void()> onClick);
    bool IsWaiting() const { return m_bWaiting; }
    // The wait ends with a drag, or as a click (the button's release, or Escape while it is held).
    void EndWait(bool bDrag);
    // A mouse button holds a press that waits for a drag or a drag under way.
    bool IsDragUnderWay() const;
    void OnDoubleClick(Qt::KeyboardModifiers mods, int x, int y);

    // ---- Drags (TimelineDrag.cpp) ----
    bool OnLeftDragMove(int x, int y);
    void OnRightDragMove(int x, int y);
    void DragEffects(int x, int y);
    // The pointer x moved right as far as needed for no dragged item to start before frame 0.
    int ClampGroupAtFrameZero(int x, size_t nCount) const;
    void DragFrameEvents(int x, int y);
    void DragOverlap(int x, int y);
    void DragRuler(int x, int y);
    void DragRearrange(int x, int y);
    bool AutoScroll(int x, bool bLeftDrag);
    void OnLButtonUp(int x, int y);
    // Opens the undo step of a drag (announce records it) and notes whether a step was added, so
    // that a drag that changed nothing takes its step back at the release.
    void OpenDragUndoStep(const std::function<void()>& announce);
    void DiscardUnchangedDragStep();
    void RewriteFrameEventHeaders(CSceneObj* pContainer);

    // ---- Keys (TimelineKeys.cpp) ----
    bool HandleKey(int nKey, Qt::KeyboardModifiers mods, const QString& strText);
    void MoveRowSelection(bool bDown);
    // The names' menu: the stage's menu for the selected object, from the stage's host; null without one.
    QMenu* BuildNamesMenu();

    void RefreshClientRect() const;
    void Repaint();
    CSceneObj* PinContainer();

    CBrivoDoc* m_pFixedDoc = nullptr;
    QPointer<CViewWnd> m_pViewWnd;
    CommandSink m_commandSink;

    int m_nHeaderHeight = 0;
    int m_nRowHeight = 0;
    int m_nNameWidth = -1;
    int m_nFrameWidth = 0;
    int m_nSplitterWidth = 0;
    mutable QRect m_rcClient;
    unsigned m_nDragFlags = 0;
    unsigned m_nStateFlags = 0;
    int m_nRulerPressFrame = kNoFrame;
    int m_nPlayPosition = -1;
    QPoint m_ptPress{kNoFrame, kNoFrame};
    int m_nOverlapPressX = 0;
    int m_nOverlapScene = -1;
    int m_nOverlapAtPress = 0;
    int m_nCurrentScene = -1;
    qint64 m_nLastReorderMs = 0;
    int m_nReorderStartRow = -1;
    CBrivoObj* m_pPressItem = nullptr; // an effect or a frame event; not owned
    std::vector<int> m_aGrabOffsets;
    std::vector<QRect> m_aOverlapBars;
    int m_nCursorId = 0;
    std::vector<STool> m_aTools;
    bool m_bShowSeconds = false;
    bool m_bShowWaveforms = false;
    bool m_bShowSceneOverlaps = false;
    bool m_bShowFrameLabels = true;
    int m_nAcceleration = 0;
    int m_nScreenLeft = 0;
    int m_nScreenRight = 0;
    bool m_bReorderAnnounced = false;
    bool m_bDragStepOpened = false;
    int m_nRedrawLock = 0;
    CSceneObj* m_pPinned = nullptr;
    int m_nLastFrameSet = kNoFrame;
    bool m_bSettingBars = false;
    // The wait for a drag of the press under way.
    bool m_bWaiting = false;
    bool m_bWaitRight = false;
    QPoint m_ptWait;
    std::function<void()> m_onDrag;
    std::function<void()> m_onClick;
    Qt::MouseButtons m_buttons;
    // A context menu asked for while the right button was held, shown when the button is released.
    bool m_bMenuAtRelease = false;
};

// Holds the timeline's painting back for the life of an edit and repaints once at its end.
class CTimelineRedrawLock
{
public:
    explicit CTimelineRedrawLock(CTimelineCtrl* pCtrl);
    ~CTimelineRedrawLock();
    CTimelineRedrawLock(const CTimelineRedrawLock&) = delete;
    CTimelineRedrawLock& operator=(const CTimelineRedrawLock&) = delete;

private:
    QPointer<CTimelineCtrl> m_pCtrl;
};
