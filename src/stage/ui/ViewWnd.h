#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QStringList>

#include "foundation/DoublePoint.h"
#include "foundation/Matrix3.h"
#include "ui/framework/controls/MouseAnchor.h"
#include "ui/framework/docking/TimerBase.h"

class CBrivoDoc;
class CBrivoObj;
class CBrivoTool;
class CStageFlashPlayer;
class CStagePlayer;
class CViewWnd;
class CStageRuler;
class QMenu;
class QPainter;

// What the stage window needs of the frame that owns it: the document it shows and the current tool.
class IStageHost
{
public:
    virtual ~IStageHost() = default;
    virtual CBrivoDoc* GetActiveBrivoDoc() = 0;
    virtual CBrivoTool* GetCurrentTool() = 0;
    virtual void SetPointerPosition(double, double) {}
    // The status bar's message pane.
    virtual void SetStatusText(const QString&) {}
    // A drawing tool finished its object and the frame does not keep drawing tools.
    virtual void RevertToDefaultTool() {}
    // Whether drawing tools stay after their object.
    virtual bool IsKeepTool() { return true; }
    // The context menu nMenuId (9095 the stage, 9076 a selection, or an object's own) at a client point
    // of the stage window; the chosen command goes to the main window.
    virtual void ShowStageContextMenu(CViewWnd*, int /*nMenuId*/, const QPoint& /*ptClient*/) {}
    // The same context menu nMenuId for another window that shows the movie's objects (the Timeline's
    // names), prepared for pObject (null: none) as the stage's is: the main window's commands, only those
    // that can be done now. Its items carry their command ids and run nothing themselves; the window
    // sends the chosen one. The caller owns the menu; null when there is none.
    virtual QMenu* CreateObjectContextMenu(int /*nMenuId*/, CBrivoObj* /*pObject*/, QWidget* /*pParent*/)
    {
        return nullptr;
    }
    // Runs a command of the main window as its menu would; false when it did not run.
    virtual bool SendCommand(int /*nId*/) { return false; }
    // The recent movies (or projects), newest first: their menu names shortened to nMaxLength, or their
    // full paths with 0.
    virtual QStringList GetRecentFiles(bool /*bProjects*/, int /*nMaxLength*/) { return {}; }
    // The object the Author Component panel edits; null when none.
    virtual CBrivoObj* GetAuthoredComponent() { return nullptr; }
};

// The stage window: the movie's current frame drawn by the built-in player at any zoom, with the view
// matrix (model twips to window twips = client pixels x 20) that zoom and scrolling change, and every
// mouse and key event handed to the current tool.
class CViewWnd : public QAbstractScrollArea, public XTimerBase, public CMouseAnchorHolder
{
    Q_OBJECT
public:
    explicit CViewWnd(IStageHost* pHost, QWidget* pParent = nullptr);
    ~CViewWnd() override;

    static constexpr double kMinZoom = 0.001;
    static constexpr double kMaxEditZoom = 999.99;
    static constexpr double kMaxPlayZoom = 10.0;

    CBrivoDoc* GetDocument() const;
    // The view matrix of the document, set up and centred on first use; null without a document.
    CMatrix3* GetViewMatrix();

    // ---- Coordinates (twips) ----
    CDoublePoint GetClientSizeTwips() const;
    CDoublePoint GetStageSizeTwips() const;
    CDoublePoint GetStageTopLeft() const;
    CDoublePoint GetStageBottomRight() const;
    CDoublePoint GetClientCentreTwips() const;
    CDoublePoint GetStageCentre() const;
    CDoublePoint GetVisibleModelSize();
    double GetZoom();

    // ---- Zoom and scroll ----
    void SetZoom(double dZoom, const CDoublePoint& anchor, bool bNotify, bool bReportView);
    void SetZoomAt(double dZoom, const CDoublePoint& anchor) { SetZoom(dZoom, anchor, true, true); }
    void ZoomIn();
    void ZoomOut();
    void ZoomTo100();
    void ZoomAroundCentre(double dZoom);
    void ZoomToRect(double dLeft, double dTop, double dRight, double dBottom);
    void FitStageInWindow();
    // The selected objects of the symbol being edited, or all its objects when none is selected.
    void FitObjectsInWindow();
    void ApplyInitialZoom();
    void RecentreAfterResize();
    // "Options"\"AdjustZoomOnLayoutChange": the model area the document last reported as visible is fitted
    // into the window's present size, around the same centre; nothing with the option off or no report.
    void RestoreDocumentZoom();
    // Tells the document which part of the movie the window shows (its centre and model size).
    void ReportVisibleArea();
    void CentreModelPoint(const CDoublePoint& pt, bool bReportView);
    void ScrollTo(const CDoublePoint& translation, bool bUpdateBars);
    // Answers whether the client size was unchanged by setting the bars.
    bool UpdateScrollBars(bool bRecompute);
    void SetScrollUpdatesLive(bool bLive);

    // ---- Painting ----
    bool IsPlaying() const { return (m_nFlags & 2) != 0; }
    void InvalidateAll();
    // Only this client area of the movie changed: the next paint draws it alone into the picture.
    void InvalidateModelArea(const QRect& rcClient);
    // An object of the open scene changed: the area it covers (with its handles) is drawn again. False
    // when the stage cannot tell that area alone: the object is not a child's part in the open scene
    // (a scene's own setting, a movie clip open for editing whose other instances show it too), or the
    // movie is playing.
    bool InvalidateObjectArea(CBrivoObj* pObject);
    // The client area the last paint drew the movie into anew (the whole client for a whole picture).
    QRect GetLastRenderArea() const { return m_rcLastRender; }
    // Only the tool's feedback changed: the next paint keeps the movie's picture.
    void InvalidateFeedback();
    void DiscardStageCache();
    void SetCacheUsable() { m_bCacheUsable = true; }
    // The picture of the last paint (client-sized), for tests and the frozen display.
    const QImage& GetStageCache() const { return m_stageCache; }
    int GetRenderCount() const { return m_nRenderCount; }

    // ---- Play mode ----
    // Plays a whole movie in the window at the edit view's zoom and scroll position, through the Flash
    // player stand-in (its loads served from the folder), or through our own player where the stand-in is
    // missing (said once: flashPlayerMissing) or switched off; editing stops until StopPlay. Empty bytes
    // stop. False when the movie cannot play.
    bool StartPlay(const QByteArray& swf, const QString& strMovieFolder = QString());
    // Writes the window's movie and plays it.
    bool PlayDocument();
    // Leaves play mode: the edit picture comes back.
    void StopPlay();
    CStagePlayer* GetStagePlayer() const { return m_pPlayer; }
    CStageFlashPlayer* GetFlashPlayer() const { return m_pFlashPlayer; }

    // ---- Rulers and guides ----
    // The rulers above and left of the client area ("Options"\"ShowRuler", shown by default).
    void SetShowRulers(bool bOn, bool bRemember = true);
    bool AreRulersShown() const { return (m_nFlags & 4) != 0; }
    CStageRuler* GetRuler(bool bLeft) const { return bLeft ? m_pLeftRuler : m_pTopRuler; }
    int GetRulerThickness() const;
    // The minor tick spacing (twips) of the top or left ruler as last drawn.
    int GetTickSpacing(bool bLeft) const { return bLeft ? m_nTickSpacingY : m_nTickSpacingX; }
    void SetTickSpacing(bool bLeft, int nTwips);
    // The pointer's client position shown on the rulers; (-1, -1) outside.
    QPoint GetPointerMarker() const { return m_ptMarker; }
    // A press on a ruler: 1 the top ruler (a drag makes a horizontal guide), 2 the left one.
    void BeginRulerGuide(int nKind);
    int GetGuideDragKind() const { return m_nGuideDragKind; }
    int GetDraggedGuide() const { return m_nDragGuide; }
    bool IsDraggedGuideGlobal() const { return m_bDragGuideGlobal; }
    // A new local guide at a client point (one undo step), then moved by the drag.
    void DropNewGuide(const QPoint& pt, bool bShift);
    // A press and release on a ruler: a guide across it at the point.
    void ClickRuler(const QPoint& pt, bool bShift);
    // The selection tool starts dragging a guide: with Snap to Guides on, the objects lying on a local
    // guide are gathered to follow it.
    void BeginGuideDrag(int nIndex, bool bGlobal);
    // With Shift the guide lands on the ruler's minor ticks, otherwise it snaps as points do.
    void MoveGuide(int nIndex, bool bGlobal, const QPoint& pt, bool bShift);
    void EndGuideDrag();
    // A guide taken back onto a ruler goes; a guide that came out of the ruler in the same drag leaves
    // no step behind.
    void DeleteDraggedGuide();
    // Removes a guide as part of the drag's own step, which has kept the guide where it was.
    void RemoveGuideInDragStep(int nIndex, bool bGlobal);
    // A drag's step that ended with the movie as it was is taken back out of the undo store.
    void DiscardUnchangedDragStep();

    // ---- For the tools ----
    IStageHost* GetHost() const { return m_pHost; }
    void SetStatusText(const QString& str);
    // Cursor resources by id (the tools' own cursors); 0 the standard cursor given.
    void SetToolCursor(int nResourceId);
    void SetStandardCursor(Qt::CursorShape shape);
    int GetToolCursorId() const { return m_nToolCursorId; }
    // The modifiers of the last input event, Alt among them (the tools read Alt there).
    static Qt::KeyboardModifiers LastModifiers();
    // The client point of the last mouse event over the stage; (-1, -1) before one and after the
    // pointer left. A modifier key pressed alone asks the tool again what it would do there.
    QPoint LastPointerPosition() const { return m_lastPointer; }
    // The guide within 3 pixels of a client point (global guides first, then the open container's);
    // -1 when none, or when guides are hidden or locked (unless bIgnoreLock).
    int GuideHitTest(const QPoint& pt, bool& bGlobal, bool bIgnoreLock = false);
    // Scrolls the stage by whole pixels (the auto-scroll of drags).
    void ScrollByPixels(int dx, int dy);

    // "Settings"\"InitialZoom": 2 starts at 100 per cent, anything else fits the stage.
    static int GetInitialZoomOption();
    static void SetInitialZoomOption(int n);

Q_SIGNALS:
    // A trace line or script message of the movie playing in the window.
    void debugOutput(const QString& strText, bool bError);
    void playModeChanged(bool bPlaying);
    // The main timeline's frame the movie plays (0 for the first), and -1 when play mode ends.
    void playHeadChanged(int nFrame);
    // The Flash player stand-in is missing (what to install); once per window.
    void flashPlayerMissing(const QString& strWhatToInstall);

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    bool OnTimer() override;

private:
    void RenderStage(const QRect& rcUpdate);
    void ApplyInitialZoomNow();
    void PostViewUpdate();
    void ApplyScrollBar(int nBar);
    void NotifyDocument();
    void DrawGridAndGuides(QPainter& p);
    // The grid lines over the stage, seen through the view matrix m.
    void DrawGrid(QPainter& p, const CMatrix3& m);
    // The component being authored, when it is this movie's: the stage (a scene) or the symbol's box
    // outlined in the "Component Authoring" colour.
    void DrawAuthoringOutline(QPainter& p);
    void SetPlayMode(bool bOn);
    void LayoutRulers();
    void UpdateRulers();
    // The status text of a guide under the pointer while nothing is dragged.
    void ShowGuideHover(const QPoint& pt, Qt::MouseButtons buttons);
    void SetPointerMarker(const QPoint& pt);
    void PositionPlayer();
    bool StartFlashPlayer(const QByteArray& swf, const QString& strMovieFolder);
    void DeletePlayers();
    void ClearScrollBars();
    void FollowPlayHead(int nFrame);

    IStageHost* m_pHost;
    unsigned m_nFlags = 1 | 4; // 1 stage rendering, 2 play mode, 4 rulers, 8 inside the size handler
    bool m_bResizePosted = false;
    bool m_bInitialZoomPending = false;
    bool m_bHasResizeAnchor = false;
    CDoublePoint m_resizeAnchor; // model twips at the centre before a resize
    QPoint m_lastMousePos{-1, -1};
    QPoint m_lastPointer{-1, -1};
    // A right click goes to the tool before any context menu, and a click the tool takes shows none.
    // Where the system sends the menu request with the press, the tool's right click runs there, and
    // the release of that press is not handed over again.
    int m_nRightPresses = 0;
    int m_nRightClickDoneFor = -1; // the press whose right click already ran
    bool m_bRightReleaseTaken = false;
    bool m_bScrollLive = true;
    bool m_bSettingBars = false;
    struct SScrollInfo
    {
        int nMin = 0, nMax = 0, nPage = 0, nPos = 0;
        bool bPending = false;
    } m_aPendingScroll[2];
    QImage m_stageCache;
    bool m_bCacheUsable = false;
    QRect m_cacheRect;         // model twips shown by the cache
    QRect m_rcDirty;           // client pixels to draw again into the cache
    bool m_bFullRender = true; // something asked for the whole picture since the last paint
    const void* m_pCacheDoc = nullptr;
    int m_nRenderCount = 0;
    QRect m_rcLastRender;
    int m_nToolCursorId = 0;
    CStagePlayer* m_pPlayer = nullptr;           // a child of the viewport while playing on our player
    CStageFlashPlayer* m_pFlashPlayer = nullptr; // ... or through the Flash player stand-in
    bool m_bOcxMissingReported = false;
    int m_nPlayHeadFrame = -1;
    CStageRuler* m_pTopRuler = nullptr;
    CStageRuler* m_pLeftRuler = nullptr;
    int m_nTickSpacingX = 0, m_nTickSpacingY = 0;
    int m_nGuideDragKind = 0;
    int m_nDragGuide = -1;
    bool m_bDragGuideGlobal = false;
    QPoint m_ptMarker{-1, -1};
};
