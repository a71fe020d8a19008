#pragma once

#include <functional>
#include <vector>

#include <QColor>
#include <QList>
#include <QPair>
#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QString>

#include "foundation/DoublePoint.h"
#include "foundation/Matrix3.h"
#include "stage/ui/ViewTool.h"

class CDocObj;
class CEffectObj;
class CGraphicObj;
class CPointSelection;
class CShapeRecord;
class CShapeWithStyle;
class CSymbolObj;
class CTextObj;
class QPainter;

// Installs (or, with false, removes) what the movie tree and the shape records ask of the stage's
// tools: the group transform and the point selection. The selection tools do it while they exist.
void InstallStageToolServices(bool bInstall);

// The selection tool: a press selects what lies under the pointer, a drag moves the selection or
// one of its handles (resize; rotate or skew just outside a handle), draws a rubber band over
// empty stage or resizes the stage by its handles; the arrow keys nudge. Each gesture that changes
// the movie is one undo step. Every other stage tool derives from it and falls back to it.
class CSelectTool : public CViewTool
{
    DECLARE_DYNAMIC(CSelectTool)
public:
    explicit CSelectTool(CBrivoFrame* pFrame = nullptr);
    ~CSelectTool() override;

    QString GetToolName() const override;
    void OnActivate(CViewWnd* w) override;

    void OnViewPress(CViewWnd* w, unsigned nFlags, int x, int y) override;
    void OnViewClick(CViewWnd* w, unsigned nFlags, int x, int y) override;
    void OnViewDoubleClick(CViewWnd* w, unsigned nFlags, int x, int y) override;
    void OnViewBeginDrag(CViewWnd* w, unsigned nFlags, int x, int y) override;
    void OnViewDrag(CViewWnd* w, unsigned nFlags, int x, int y) override;
    void OnViewEndDrag(CViewWnd* w, unsigned nFlags, int x, int y) override;
    void OnViewHover(CViewWnd* w, unsigned nFlags, int x, int y) override;
    bool OnViewKeyDown(CViewWnd* w, int nKey, bool bRepeat) override;
    bool CanAutoScroll(CViewWnd*) const override { return !m_bPanning && !m_bGuideDrag; }

    void DrawFeedback(CViewWnd* w, QPainter& p) override;

    // ---- Hit testing ----
    // The handle of a selected object under a client point: 0-3 corners, 4-7 edge middles (top,
    // right, bottom, left), 8 the transform origin; -1 inside its box; bRotate tells the zone just outside a
    // handle where a drag rotates (corners) or skews (edges).
    struct SHandleHit
    {
        CSymbolObj* pObject = nullptr;
        int nHandle = -1;
        bool bRotate = false;
    };
    // Nothing while the stage cannot be edited now (GetEditState 0).
    SHandleHit HitTestSelectionHandles(CViewWnd* w, CBrivoObj* pContainer, const QPoint& pt) const;
    // The same whether or not the stage can be edited now (what the pointer is over).
    SHandleHit FindSelectionHandle(CViewWnd* w, CBrivoObj* pContainer, const QPoint& pt) const;
    // The topmost visible child of the container whose own geometry lies under a client point.
    static CSymbolObj* HitTestTopmost(CViewWnd* w, CBrivoObj* pContainer, const QPoint& pt);
    static bool HitsGeometry(CViewWnd* w, CSymbolObj* pObject, const CDoublePoint& ptTwips);
    // The eight handle points of an object in client pixels (corners, then edge middles).
    static void HandlePixels(CViewWnd* w, CSymbolObj* pObject, CDoublePoint* pPoints);
    // 1-8: the screen direction of a handle seen from the box centre (the cursor tables' index).
    static int GetHandleDirection(const CDoublePoint* pPixels, int nHandle);
    // The container the tool works in: the deepest selected symbol of the active timeline.
    static CBrivoObj* GetContainer(CViewWnd* w);

    // ---- What a drag computes (public for tests) ----
    // The matrix of a box dragged by a handle: S the start matrix (own twips to the container's),
    // aBox the box's eight handle points in own twips, p the pointer in the container's twips. With
    // bKeepRatio a corner keeps the box's aspect ratio; with pFixed the box scales about that own
    // point instead of the opposite handle.
    static CMatrix3 ResizedMatrix(const CMatrix3& S, const CDoublePoint* aBox, int nHandle,
                                  const CDoublePoint& p, bool bKeepRatio, const CDoublePoint* pFixed,
                                  CDoublePoint* pFactors = nullptr);
    // The start matrix turned about a pivot (container twips) by the angle changes of its x and
    // y axes (degrees); with bSnap each changed axis ends on a multiple of 45 degrees.
    static CMatrix3 RotatedMatrix(const CMatrix3& S, const CDoublePoint& pivot, double dAngleX,
                                  double dAngleY, bool bSnap);

    int GetHotHandle() const { return m_hotHandle; }
    CSymbolObj* GetHotObject() const { return m_pHotObject; }

    // ---- Modes (SelectToolModes.cpp) ----
    // The frame's mode commands: selection only, transform, perspective, reshape and fill transform.
    // Each makes the tool current first (the frame's part), then sets its mode and the document's.
    static bool IsModeCommand(int nCommand);
    void SetModeByCommand(CDocObj* pDoc, int nCommand);
    bool IsModeChecked(CDocObj* pDoc, int nCommand) const;
    bool IsTransformMode() const { return m_transformMode; }
    bool IsPerspectiveMode() const { return m_perspectiveMode; }
    bool IsReshapeMode() const { return m_reshapeMode; }
    // Reshape mode on a free (not parametric, unlocked) shape: its points are edited, its box is not shown.
    bool IsShapeReshapable(CSymbolObj* pObject) const;
    // Perspective mode on a free (not parametric, unlocked) shape: its four corners distort it.
    bool IsShapePerspectiveEditable(CSymbolObj* pObject) const;
    // Fill-transform mode on a shape whose first fill has a matrix: the box handles act on the fill.
    static bool IsFillTransformActiveFor(CSymbolObj* pObject);
    // How far the stage can be edited now: 0 nothing (a read-only container, a frame an effect runs
    // through while frames are previewed), 1 the selection, 2 an edit changes an effect's key frame
    // rather than the object (a previewed frame past the start of a selected object's effects).
    virtual int GetEditState(CViewWnd* w) const;
    // The pen and fill colours of an object's handles in that state: "DisabledColor" for 0 and for an
    // object locked in the layout, else "HighlightColor" (1) or "KeyFrameColor" (2) on white.
    struct SHandleColors
    {
        QColor pen;
        QColor fill;
    };
    SHandleColors GetObjectHandleColors(CViewWnd* w, CSymbolObj* pObject) const;
    // The outline whose handles the object shows (4 perspective corners, else 8 box points) in its
    // own twips, and the matrix that places it in the container; answers the point count.
    int GetHandleOutline(CSymbolObj* pObject, CDoublePoint* pOwn, CMatrix3& toContainer) const;
    // The same outline in client pixels.
    int OutlinePixels(CViewWnd* w, CSymbolObj* pObject, CDoublePoint* pPixels) const;

    // ---- Point editing (SelectToolPoints.cpp) ----
    // The vertex, control point or edge of a selected shape under a client point, made hot; with
    // bSelect a vertex (or both ends of an edge) is picked as a press picks it: alone, or with Shift
    // added in a drag and toggled in a click; Alt in reshape mode takes every vertex there.
    bool HitTestShapePoint(CViewWnd* w, CBrivoObj* pContainer, const QPoint& pt, bool bSelect = true);
    CShapeRecord* GetHotRecord() const { return m_pHotRecord; }
    int GetHotPointIndex() const { return m_nHotPointIndex; }
    double GetHotEdgeParam() const { return m_dHotEdgeParam; }
    // One step of a point drag to a point in stage twips (the constraints of the flags applied).
    void DragPoint(CViewWnd* w, unsigned nFlags, const CDoublePoint& stagePoint);
    // A record that goes is forgotten by every selection tool that holds it.
    static void ForgetRecord(const CShapeRecord* pRecord);
    // The selection tools alive (the frame's and any a test makes).
    static std::vector<CSelectTool*>& LiveSelectTools();
    // The hot point belongs to one movie: a window showing another one clears it.
    void KeepHotPointToMovieOf(CViewWnd* w);

    // ---- Point menu (SelectToolPointMenu.cpp) ----
    // In reshape mode (and in the path tool) a right click on a vertex or an edge of a selected shape
    // offers the vertex or edge commands.
    bool OnRightClick(CViewWnd* w, unsigned nFlags, int x, int y) override;
    virtual bool EditsPointsOnRightClick() const { return m_reshapeMode; }
    // A vertex added at the hot vertex (a second one at the same place) or at the hot point of an
    // edge, one undo step "Add vertex for "; false when no vertex or edge is hot.
    bool InsertVertexAtHotPoint(CViewWnd* w);
    // Runs a command of the point menus on the hot point; false when it changed nothing.
    bool RunPointCommand(CViewWnd* w, int nCommand);
    // A slice under way: started on one vertex, it ends on the next one chosen; a grey line runs from
    // where it started to the pointer meanwhile.
    bool IsSlicePending() const { return m_pSliceStart != nullptr; }
    void EndSlice(CViewWnd* w);
    // Chooses from a menu of (command, text) items (0: a separator) with the checked command marked
    // and the disabled ones greyed; 0 when nothing was chosen. Tests install their own; null restores
    // the menu on the screen.
    using PFN_CHOOSE_COMMAND = int (*)(CViewWnd* w, const QList<QPair<int, QString>>& aItems, int nChecked,
                                       const QList<int>& aDisabled, const QPoint& ptClient);
    static PFN_CHOOSE_COMMAND SetCommandChooser(PFN_CHOOSE_COMMAND pfn);
    // The points selected for editing (of the shapes being reshaped or drawn): the movie's of the
    // window; null without a movie.
    static CPointSelection* GetPointSelection(CViewWnd* w);
    static bool HasSelectedPoints(CViewWnd* w);
    void SetHotPoint(CSymbolObj* pObject, CShapeRecord* pRecord, int nIndex);

    // ---- Motion paths while the stage previews a frame (SelectToolMotionPaths.cpp) ----
    // A mark of a motion path at the current frame, as the last paint drew it: its place in client
    // pixels, the frame it marks (-1 the path's start), the effect that ends there (none at the start)
    // and the object the path belongs to.
    struct SFrameMark
    {
        QPoint pt;
        int nFrame = -1;
        CEffectObj* pEffect = nullptr;
        CSymbolObj* pObject = nullptr;
    };
    const std::vector<SFrameMark>& GetFrameMarks() const { return m_frameMarks; }
    // What lies under a client point among the marks: nIndex 0 the mark itself, 1 the start tangent
    // handle and 2 the end tangent handle of pEffect (each sitting at the mark); -1 nothing. Only while
    // the document previews a frame; the last mark drawn wins.
    struct SMarkHit
    {
        SFrameMark mark;
        int nIndex = -1;
        CEffectObj* pEffect = nullptr;
        double dParam = 0;
    };
    bool HitTestFrameMarks(CViewWnd* w, CBrivoObj* pContainer, int x, int y, SMarkHit& hit) const;
    // The effect whose mark or tangent handle the press took; null otherwise.
    CEffectObj* GetHotPathEffect() const { return m_pHotPathEffect; }

    // The cursor the point of a selected object under a client point asks for (a vertex, a control
    // point, a straight or curved edge, a custom handle with or without a counter); 0 when none, -1
    // when Control keeps the cursor chosen so far.
    int PointCursorAt(CViewWnd* w, CBrivoObj* pContainer, const QPoint& pt) const;

    // ---- Auto-shape handles (SelectToolAutoShapes.cpp) ----
    // An auto shape whose handles the stage edits (a shape with custom handles has those instead).
    static CGraphicObj* AsAutoShape(CSymbolObj* pObject);
    // The count of a star or polygon: a press steps it.
    static bool IsCounterHandle(const CGraphicObj& shape, const CShapeRecord* pRecord);
    // The handle of a selected auto shape under a client point (not in transform mode): the shape, its
    // parameter record and that record's place among them (2 and on).
    struct SAutoHandle
    {
        CGraphicObj* pShape = nullptr;
        CShapeRecord* pRecord = nullptr;
        int nIndex = -1;
    };
    SAutoHandle AutoShapeHandleAt(CViewWnd* w, CBrivoObj* pContainer, const QPoint& pt) const;
    // One more or one fewer point of a star or polygon (never fewer than three), one undo step; a star
    // keeps its inner points where they were between the outer ones. False when nothing changed.
    static bool StepAutoShapeCounter(CGraphicObj* pShape, bool bDecrease);

    // ---- Custom handles (SelectToolCustomHandles.cpp) ----
    // The custom handle of a selected object under a client point (not in transform mode).
    struct SCustomHandle
    {
        CSymbolObj* pObject = nullptr;
        int nIndex = -1;
    };
    SCustomHandle CustomHandleAt(CViewWnd* w, CBrivoObj* pContainer, const QPoint& pt) const;
    // One more or one less on a handle's counter, one undo step; false for a handle without one.
    static bool StepHandleCounter(CSymbolObj* pObject, int nIndex, bool bDecrease);

    // ---- Text layout handles (SelectToolTextHandles.cpp) ----
    // The layout handle (indents, right margin) of a selected box text under a client point: its
    // number, or -1; the text through ppText.
    int TextHandleAt(CViewWnd* w, CBrivoObj* pContainer, const QPoint& pt, CTextObj** ppText) const;

protected:
    // Space held: a drag pans the view (with Control as well, the temporary zoom below).
    bool IsTemporaryPan() const;
    // Control and Space held: a click zooms in about the point (out with Alt), a drag zooms to the
    // dragged rectangle.
    bool IsTemporaryZoom() const;
    // The zoom rectangle shared by the temporary zoom and the zoom tool: started at a client point,
    // tracked as the rubber band, and zoomed to at the end (a rectangle without width or height zooms
    // about the point as a click).
    void BeginZoomRect(CViewWnd* w, int x, int y);
    void ZoomToZoomRect(CViewWnd* w, int x, int y);
    // The open group a press in the container picks children of: the container's only selected
    // child when it is open (expanded, can be entered, has children) with nothing inside it selected.
    static CSymbolObj* OpenGroupToPickIn(CBrivoObj* pContainer);
    // ---- Gestures handed to the selection tool ----
    // A tool in which the selection tool acts while a mode is held (Control, Space) decides at the
    // press: BeginHandOver remembers whether the gesture is the selection tool's and, when it is, runs
    // the selection tool's press. HandOverStep runs the selection tool's own handler of a later step
    // of such a gesture. Both answer whether the selection tool acted; a click or the end of the drag
    // ends the hand-over.
    enum class EGestureStep
    {
        Click,
        BeginDrag,
        Drag,
        EndDrag
    };
    bool BeginHandOver(bool bHandOver, CViewWnd* w, unsigned nFlags, int x, int y);
    bool HandOverStep(EGestureStep step, CViewWnd* w, unsigned nFlags, int x, int y);
    bool IsHandedOver() const { return m_bHandedOver; }
    void SelectByFlags(CBrivoObj* pContainer, CSymbolObj* pTarget, unsigned nFlags);
    void BeginObjectDrag(CViewWnd* w, CBrivoObj* pContainer);
    // Pastes a copy of the selection in place; the copy under the press becomes the hot object.
    void DuplicateSelection(CViewWnd* w, CBrivoObj* pContainer);
    void DragMove(CViewWnd* w, CBrivoObj* pContainer, unsigned nFlags, CDoublePoint& p);
    void DragResize(CViewWnd* w, CBrivoObj* pContainer, unsigned nFlags, const CDoublePoint& p);
    void DragRotateSkew(CViewWnd* w, CBrivoObj* pContainer, unsigned nFlags, const CDoublePoint& p);
    void ChooseCursor(CViewWnd* w, const QPoint& pt);
    QRect DraggedArea(CViewWnd* w) const;
    void SetHandleCursor(CViewWnd* w, CSymbolObj* pObject, int nHandle, bool bRotate);
    void CommitRubberBand(CViewWnd* w, unsigned nFlags, int x, int y);
    void DrawObjectHandles(CViewWnd* w, QPainter& p, CSymbolObj* pObject, bool bPrimary);
    // The dotted frame of the group the object lies in (once per paint pass), and where it goes in
    // client pixels: null when the object lies in no group below the edited timeline.
    void DrawParentFrame(CViewWnd* w, QPainter& p, CSymbolObj* pObject);
    CSymbolObj* ParentFrame(CViewWnd* w, CSymbolObj* pObject, QPolygon& frame) const;
    // A selected shape's own contours in the colour of its handles.
    void DrawObjectOutline(CViewWnd* w, QPainter& p, CSymbolObj* pObject, const QColor& color) const;
    std::vector<CSymbolObj*> SelectedObjects(CBrivoObj* pContainer) const;
    // The objects whose handles show: the group of a group transform, else the selection.
    std::vector<CSymbolObj*> HandleObjects(CViewWnd* w, CBrivoObj* pContainer) const;
    // ---- Drags of SelectToolModes.cpp ----
    void BeginSpecialDrag(CViewWnd* w, CBrivoObj* pContainer);
    void DragPerspective(CViewWnd* w, unsigned nFlags, const CDoublePoint& p);
    void DragFill(CViewWnd* w, unsigned nFlags, const CDoublePoint& p);
    void DragFillMove(const CDoublePoint& p);
    void EndObjectDrag(CViewWnd* w);
    // ---- Point drags of SelectToolPoints.cpp ----
    void BeginPointDrag(CViewWnd* w);
    void EndPointDrag(CViewWnd* w);
    // The vertices of a selected shape; with bControls (reshaping) every vertex and the control points
    // of the edges beside selected ones, else only the selected vertices, which a press grabs.
    void DrawShapePoints(CViewWnd* w, QPainter& p, CSymbolObj* pObject, bool bControls = true);
    // ---- Slice of SelectToolPointMenu.cpp ----
    bool RunSliceCommand(CViewWnd* w, CGraphicObj* pShape, CShapeWithStyle* pLayer,
                         const std::function<void(const char*)>& announce);
    void TrackSliceLine(CViewWnd* w, const QPoint& pt);
    void DrawSliceLine(QPainter& p) const;
    // ---- Auto-shape handles of SelectToolAutoShapes.cpp ----
    // The box of the cube and the buttons, the ellipse of the star and the polygon, and the handles.
    void DrawAutoShapeHandles(CViewWnd* w, QPainter& p, CSymbolObj* pObject);
    // A press on a handle of a selected auto shape: a counter steps (Alt decreases), any other handle
    // becomes hot for the drag. True when a handle was pressed.
    bool PressAutoShapeHandle(CViewWnd* w, CBrivoObj* pContainer, const QPoint& pt);
    // The start of a drag of the hot auto-shape handle (one undo step); false when none is hot.
    bool BeginAutoShapeHandleDrag(CViewWnd* w);
    void DragAutoShapeHandle(CViewWnd* w, unsigned nFlags, const CDoublePoint& stagePoint);
    // ---- Custom handles of SelectToolCustomHandles.cpp ----
    // A press on a custom handle makes it hot; the click that follows steps its counter, a drag moves
    // it. Each answers whether a custom handle was concerned.
    bool PressCustomHandle(CViewWnd* w, CBrivoObj* pContainer, const QPoint& pt);
    bool ClickCustomHandle(CViewWnd* w, unsigned nFlags);
    bool BeginCustomHandleDrag(CViewWnd* w);
    bool DragCustomHandle(CViewWnd* w, unsigned nFlags, const CDoublePoint& stagePoint);
    // The pointer in the shape's own twips, snapped as the movie snaps; false for a collapsed shape.
    bool PointerInShape(CViewWnd* w, CSymbolObj* pShape, const CDoublePoint& stagePoint,
                        CDoublePoint& p) const;
    // "dx=… dy=… len=…" from the dragged point's start to p (own twips).
    void ShowPointDragStatus(CViewWnd* w, const CDoublePoint& p) const;
    // ---- Motion paths of SelectToolMotionPaths.cpp ----
    // The object's path, dashed, with the handles of its curved segments and a mark at each keyframe
    // (the marks of the current frame larger, and remembered for the hit test).
    void DrawMotionPaths(CViewWnd* w, QPainter& p, CBrivoObj* pContainer, CSymbolObj* pObject);
    // A press on a mark: its effect becomes the selected one and the timeline goes to its frame; true
    // when a mark or tangent handle was hit.
    bool PressFrameMark(CViewWnd* w, CBrivoObj* pContainer, int x, int y);
    void DragPathTangent(CViewWnd* w, const CDoublePoint& stagePoint);
    // ---- Text layout handles of SelectToolTextHandles.cpp ----
    // Makes the layout handle under the press hot (not in transform mode); true when there is one.
    bool HitTestTextHandle(CViewWnd* w, CBrivoObj* pContainer, const QPoint& pt);
    // The start and each step of a drag of the hot text handle; false when no text handle is hot.
    bool BeginTextHandleDrag(CViewWnd* w);
    bool DragTextHandle(CViewWnd* w, unsigned nFlags, const CDoublePoint& stagePoint);
    void DrawTextHandles(CViewWnd* w, QPainter& p);
    // The right-margin handle sits on the box's right edge handle: where the box handles resize the
    // text (the selection tool), that one is left to them.
    virtual bool ShowsTextMarginHandle() const { return false; }
    // Whether the selected objects show their boxes (the path tool shows the points of shapes alone).
    virtual bool ShowsObjectBoxes(CSymbolObj* /*pObject*/) const { return true; }
    // Selected shapes show their contours even with "Show shape outlines when selected" off.
    virtual bool ShowsOutlinesAlways() const { return false; }

    // The hot point: what the pointer or the press took, in the movie the tool last worked in (each
    // tool keeps its own, and a movie's are forgotten when the tool sees another movie).
    CSymbolObj* m_pHotObject = nullptr;
    CEffectObj* m_pHotPathEffect = nullptr;
    std::vector<SFrameMark> m_frameMarks;
    CShapeRecord* m_pHotRecord = nullptr;
    int m_nHotPointIndex = -1;  // -1 none, 0 the vertex, 1-2 control points, -2 an edge's body
    double m_dHotEdgeParam = 0; // where along the hot edge

    bool m_transformMode = false;
    bool m_perspectiveMode = false;
    bool m_reshapeMode = false;
    bool m_bFillDrag = false;        // the box handles or the move act on the hot shape's fill
    bool m_bPerspectiveDrag = false; // a corner distorts the hot shape
    bool m_bGroupDrag = false;       // the hot object is the group of a group transform
    bool m_bPointDrag = false;
    CMatrix3 m_startGeometry; // the hot shape's geometry matrix at the start
    bool m_bStartUnitStroke = false;
    CDoublePoint m_rawQuad[4];     // the hot shape's record bounds, untransformed
    CDoublePoint m_pointDragStart; // stage twips
    CDoublePoint m_pointStartOwn;  // the dragged point in its shape's own twips at the start

    bool m_bHandedOver = false; // the gesture under way is the selection tool's
    CDoublePoint m_pressPoint;  // window twips
    int m_hotHandle = -1;       // -2 the press acted, -1 a move, 0-7 a box handle, 8 the origin
    bool m_bRotateZone = false;
    QPoint m_bandAnchor{-1, -1};
    QPoint m_bandCorner{-1, -1};
    bool m_bBand = false;
    bool m_bZoomRect = false; // the band is a zoom rectangle
    bool m_bPanning = false;
    int m_hotGuide = -1; // the guide under the press, moved by the drag
    bool m_bHotGuideGlobal = false;
    bool m_bGuideDrag = false;
    QPoint m_panLast;
    bool m_bMovingObjects = false;
    CDoublePoint m_dragPoint;  // container twips
    CDoublePoint m_dragOffset; // container twips, the drag start
    double m_dTotalTurn = 0;   // degrees turned so far by a rotation drag
    CDoublePoint m_outlineStart[8];
    std::vector<CSymbolObj*> m_aDragged; // the hot object first
    std::vector<CMatrix3> m_startMatrices;
    bool m_bCustomHandle = false;          // the press took a custom handle
    QPoint m_ptMenu;                       // client pixels of the last point menu
    const void* m_pHotMovie = nullptr;     // the document the hot point belongs to
    CShapeRecord* m_pSliceStart = nullptr; // the vertex a pending slice starts at
    CGraphicObj* m_pSliceShape = nullptr;  // and its shape
    QPoint m_sliceAnchor;                  // client pixels where the slice started
    QPoint m_sliceCorner{-1, -1};          // the pointer, the other end of the slice line
};
