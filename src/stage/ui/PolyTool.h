#pragma once

#include "foundation/DoublePoint.h"
#include "stage/ui/ShapeTool.h"

class CEdge;
class CGraphicObj;
class CShapeRecord;
class CShapeWithStyle;

// The path tool ("Pen Tool"): builds a shape anchor by anchor in its records. A click adds an anchor
// joined by a straight edge; a press and drag pulls out the anchor's tangent, so that the edge
// arriving at it and the next one are curves; a press on the first anchor closes and fills the path;
// Escape or Enter finishes it. Presses on the selected shapes edit them: an end anchor of an open
// path continues the drawing from it, an inner anchor is deleted (with Alt made a cusp), a press on
// an edge inserts an anchor, and with Alt a control point is grabbed; Space held during a drag moves
// the grabbed anchor. Every press is one undo step with the drag that follows it, and so is the drag
// of a grabbed control point or tangent handle.
class CPolyTool : public CShapeTool
{
    DECLARE_DYNAMIC(CPolyTool)
public:
    explicit CPolyTool(CBrivoFrame* pFrame = nullptr);

    QString GetToolName() const override;
    void OnActivate(CViewWnd* w) override;
    void OnDeactivate(CViewWnd* w) override;
    void OnViewPress(CViewWnd* w, unsigned nFlags, int x, int y) override;
    void OnViewClick(CViewWnd* w, unsigned nFlags, int x, int y) override;
    void OnViewBeginDrag(CViewWnd* w, unsigned nFlags, int x, int y) override;
    void OnViewDrag(CViewWnd* w, unsigned nFlags, int x, int y) override;
    void OnViewEndDrag(CViewWnd* w, unsigned nFlags, int x, int y) override;
    void OnViewDoubleClick(CViewWnd* w, unsigned nFlags, int x, int y) override;
    void OnViewHover(CViewWnd* w, unsigned nFlags, int x, int y) override;
    bool OnViewKeyDown(CViewWnd* w, int nKey, bool bRepeat) override;
    bool OnViewKeyUp(CViewWnd* w, int nKey, bool bRepeat) override;
    void DrawFeedback(CViewWnd* w, QPainter& p) override;
    bool EditsPointsOnRightClick() const override { return true; }
    bool ShowsObjectBoxes(CSymbolObj* pObject) const override;

    // What lies under the pointer among the selected shapes of the target: an anchor (index 0), a
    // control point (1 or 2), the tangent handle of the anchor being drawn (1 without a record) or a
    // point on an edge (-2, at a parameter). Mode 3 tests anchors and edges only.
    struct SPathHit
    {
        CGraphicObj* pShape = nullptr;
        CShapeRecord* pRecord = nullptr;
        int nIndex = -1;
        double t = 0;
    };
    bool HitTestPath(CViewWnd* w, CSymbolObj* pTarget, const CDoublePoint& windowPoint, int nMode,
                     SPathHit& hit) const;
    // The anchor becomes a corner whose curved edges leave it without a tangent; for the anchor being
    // drawn only the next edge loses its tangent.
    void MakeCusp(CShapeRecord* pRecord);
    CShapeRecord* GetCurrentRecord(CViewWnd* w) { return GetPathShape(w) ? m_currentRecord : nullptr; }

    // Ends the path being drawn; with bKeepIfTargetsPath nothing happens while its shape is the
    // target's first selected object.
    void FinishPath(CViewWnd* w, bool bKeepIfTargetsPath, bool bCompact);
    // The shape being drawn (null when none).
    CGraphicObj* GetPathShape(CViewWnd* w) const;
    // Deletes the first selected anchor (the Delete command while this tool is current). Deleting the
    // anchor being drawn goes on drawing from the one before it, with the tangent the removed edge left
    // it with; a neighbour of the deleted anchor becomes the selected point. With bAnnounce one undo
    // step "Delete vertex from ", or "Delete path from " on the parent when the whole path goes.
    void DeleteVertex(CViewWnd* w, bool bAnnounce);

private:
    bool IsTemporary(unsigned nFlags) const;
    // The layer of the anchor being drawn (null when none).
    CShapeWithStyle* GetPathLayer() const;
    void CloseShape(CViewWnd* w);
    // A press on the hit point: false when it goes on as a press on empty space, at p when the hit
    // moved it there.
    bool PressOnHit(CViewWnd* w, CDoublePoint& p, bool& bConstrain);
    void PressOnAnchor(CViewWnd* w, CGraphicObj* pShape, CShapeRecord* pRecord);
    void InsertAnchor(CViewWnd* w, CGraphicObj* pShape, CEdge* pEdge, double t);
    void PressOnEmpty(CViewWnd* w, CSymbolObj* pTarget, CDoublePoint p, bool bConstrain);
    void AddVertex(CViewWnd* w, const CDoublePoint& p);
    void StartPath(CViewWnd* w, const CDoublePoint& p);
    void SetTangentFromPoint(CShapeRecord* pRecord, const CDoublePoint& q);
    CDoublePoint ConstrainToLastPress(const CDoublePoint& p) const;

    CGraphicObj* m_pShape = nullptr;
    CShapeRecord* m_currentRecord = nullptr;
    CDoublePoint m_tangent;       // the current anchor's outgoing tangent (shape twips), (0, 0) none
    CDoublePoint m_lastPress;     // target twips
    CDoublePoint m_lastDragPoint; // target twips
    bool m_altDown = false;       // Alt at the press
    bool m_tangentArmed = false;  // the press grabbed an anchor or control point whose tangent the drag sets
    bool m_changeAnnounced = false;
};
