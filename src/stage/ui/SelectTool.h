#pragma once

#include <vector>

#include <QPoint>
#include <QRect>
#include <QString>

#include "foundation/DoublePoint.h"
#include "foundation/Matrix3.h"
#include "stage/ui/ViewTool.h"

class CSymbolObj;
class QPainter;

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
    SHandleHit HitTestSelectionHandles(CViewWnd* w, CBrivoObj* pContainer, const QPoint& pt) const;
    // The topmost visible child of the container under a client point.
    static CSymbolObj* HitTestTopmost(CViewWnd* w, CBrivoObj* pContainer, const QPoint& pt);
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
    static CSymbolObj* GetHotObject() { return s_pHotObject; }

protected:
    bool IsTemporaryPan() const;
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
    std::vector<CSymbolObj*> SelectedObjects(CBrivoObj* pContainer) const;

    static CSymbolObj* s_pHotObject;

    CDoublePoint m_pressPoint; // window twips
    int m_hotHandle = -1;      // -2 the press acted, -1 a move, 0-7 a box handle, 8 the origin
    bool m_bRotateZone = false;
    QPoint m_bandAnchor{-1, -1};
    QPoint m_bandCorner{-1, -1};
    bool m_bBand = false;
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
};
