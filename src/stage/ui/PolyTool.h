#pragma once

#include "foundation/DoublePoint.h"
#include "stage/ui/ShapeTool.h"

class CGraphicObj;
class CShapeRecord;

// The path tool ("Pen Tool"): builds a shape anchor by anchor in its records. A click adds an anchor
// joined by a straight edge; a press and drag pulls out the anchor's tangent, so that the edge
// arriving at it and the next one are curves; a press on the first anchor closes and fills the path;
// Escape or Enter finishes it. Every press is one undo step, and so is the tangent of a drag.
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
    bool OnViewKeyUp(CViewWnd* w, int nKey, bool bRepeat) override;
    void DrawFeedback(CViewWnd* w, QPainter& p) override;
    bool EditsPointsOnRightClick() const override { return true; }

    // Ends the path being drawn; with bKeepIfTargetsPath nothing happens while its shape is the
    // target's first selected object.
    void FinishPath(CViewWnd* w, bool bKeepIfTargetsPath, bool bCompact);
    // The shape being drawn (null when none).
    CGraphicObj* GetPathShape(CViewWnd* w);
    // Deletes the first selected anchor (the Delete command while this tool is current). Deleting the
    // anchor being drawn goes on drawing from the one before it, with the tangent the removed edge left
    // it with; a neighbour of the deleted anchor becomes the selected point. With bAnnounce one undo
    // step "Delete vertex from ", or "Delete path from " on the parent when the whole path goes.
    void DeleteVertex(CViewWnd* w, bool bAnnounce);

private:
    bool IsTemporary(unsigned nFlags) const;
    void CloseShape(CViewWnd* w);
    void AddVertex(CViewWnd* w, CDoublePoint p, bool bConstrain);
    void StartPath(CViewWnd* w, const CDoublePoint& p);
    void SetTangentFromPoint(CShapeRecord* pRecord, const CDoublePoint& q);
    CDoublePoint ConstrainToLastPress(const CDoublePoint& p) const;

    CGraphicObj* m_pShape = nullptr;
    CShapeRecord* m_currentRecord = nullptr;
    CDoublePoint m_tangent;       // the current anchor's outgoing tangent (shape twips), (0, 0) none
    CDoublePoint m_lastPress;     // target twips
    CDoublePoint m_lastDragPoint; // target twips
    bool m_tangentArmed = false;
    bool m_changeAnnounced = false;
};
