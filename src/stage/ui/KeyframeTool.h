#pragma once

#include "foundation/DoublePoint.h"
#include "stage/ui/SelectTool.h"

class CDocObj;
class CEffectObj;
class CSymbolObj;

// The motion-path tool: with an object selected, a click adds a keyframe vertex to its motion path,
// a new "Move" effect whose length in frames is the length of its segment over the document's speed
// (pixels per frame). A click on a vertex inside the path deletes it; a click on the last vertex (or
// any vertex with Alt) makes it a corner and arms its tangent, which a drag then pulls out. Dragging
// out of a new vertex pulls out a symmetrical tangent; with Alt the tangent handles can be grabbed;
// with Space a drag moves the vertex. A tangent pulled out of the last vertex is kept for the next
// vertex, whose segment then starts as a curve. Shift puts the new vertex exactly on a segment
// clicked, elsewhere on a horizontal, vertical or 45-degree line from the object. A double click or
// Escape hands over to the selection tool; with Control the selection tool acts. Each click or drag
// that changes the path is one undo step.
class CKeyframeTool : public CSelectTool
{
    DECLARE_DYNAMIC(CKeyframeTool)
public:
    explicit CKeyframeTool(CBrivoFrame* pFrame = nullptr);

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

    // The document's speed for new segments (pixels per frame).
    static double GetSpeed(const CDocObj* pDoc);
    static void SetSpeed(CDocObj* pDoc, double dSpeed);
    // The frames a segment of that length (twips) lasts: pixels over the speed, rounded, at least one;
    // a speed of 0 or below gives one frame.
    static int FramesForLength(double dTwips, double dSpeed);

    // What lies under a client point on the selected object's path. Part: -1 nothing, 0 the end
    // vertex of the effect (no effect: the path's start), 1 its start tangent handle, 2 its end
    // tangent handle, -2 its segment at t. With bAlt the tangent handles, the path's start and the
    // pending tangent's handle (part 1, no effect) are found too.
    struct SPathHit
    {
        CSymbolObj* pObject = nullptr;
        CEffectObj* pEffect = nullptr;
        int nPart = -1;
        double t = 0.0; // along a hit segment
    };
    // Every selected object's path is tested, in selection order; the first hit wins. Without a hit the
    // object is the first selected one (the one a new vertex goes to).
    SPathHit HitTestMotionPath(CViewWnd* w, const QPoint& pt, bool bAlt) const;
    // The start tangent (twips) that the next vertex added after the last keyframe receives.
    CDoublePoint GetPendingTangent() const { return m_pendingTangent; }
    // The pending tangent when it leaves the end of this object's path (the object is selected); null
    // otherwise. The keyframe smoothing commands line it up with the path's last tangent.
    CDoublePoint* PendingTangentOf(CViewWnd* w, CSymbolObj* pObject);

private:
    bool ActsAsSelection(unsigned nFlags) const;
    // The selected object whose path end the pending tangent leaves from; null when there is none.
    CSymbolObj* PendingOwner(CViewWnd* w) const;
    void SetPendingTangent(CSymbolObj* pOwner, const CDoublePoint& tangent);
    CSymbolObj* SelectedObject(CViewWnd* w) const;
    void AddVertex(CViewWnd* w, CSymbolObj* pObject, CDoublePoint point, bool bConstrain);
    void DeleteVertex(CViewWnd* w, CSymbolObj* pObject, CEffectObj* pEffect);
    void MakeCuspAtVertex(CSymbolObj* pObject, CEffectObj* pEffect);
    void SetTangentFromPoint(CSymbolObj* pObject, CEffectObj* pEffect, const CDoublePoint& p);
    void MoveVertex(CSymbolObj* pObject, const CDoublePoint& p, CBrivoObj* pContainer);
    void DragStep(CViewWnd* w, unsigned nFlags, int x, int y);
    CDoublePoint ConstrainToAnchor(const CDoublePoint& p) const;
    void HandOver(CViewWnd* w);

    SPathHit m_hit;                // what the press found, then the vertex it added
    CDoublePoint m_keyframeAnchor; // the object's place at the press (container twips)
    CDoublePoint m_pressCopy;      // the press in container twips
    CDoublePoint m_pendingTangent; // (0, 0): none
    CSymbolObj* m_pPendingOwner = nullptr;
    CMatrix3 m_moveStart; // a Space drag: the moved vertex's placement at its start
    bool m_bMoveStarted = false;
    bool m_bAltAtPress = false;
    bool m_bTangentArmed = false;
    bool m_bChangeAnnounced = false;
    bool m_bDragged = false;
};
