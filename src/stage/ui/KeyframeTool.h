#pragma once

#include "foundation/DoublePoint.h"
#include "stage/ui/SelectTool.h"

class CDocObj;
class CEffectObj;
class CSymbolObj;

// The motion-path tool: with an object selected, a click adds a keyframe vertex to its motion path,
// a new "Move" effect from the path's end to the point whose length in frames is the distance over
// the document's speed (pixels per frame); a click on a vertex inside the path deletes that vertex's
// effect. Shift puts the new vertex exactly on a segment clicked, elsewhere on a horizontal, vertical
// or 45-degree line from the object. A
// double click or Escape hands over to the selection tool; with Control the selection tool acts. Each
// click that changes the path is one undo step.
class CKeyframeTool : public CSelectTool
{
    DECLARE_DYNAMIC(CKeyframeTool)
public:
    explicit CKeyframeTool(CBrivoFrame* pFrame = nullptr);

    QString GetToolName() const override;
    void OnActivate(CViewWnd* w) override;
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

    // What lies under a client point on the selected object's path: the effect whose end vertex is
    // hit (part 0) or whose segment is hit (part -2); part -1 and no effect when nothing is.
    struct SPathHit
    {
        CSymbolObj* pObject = nullptr;
        CEffectObj* pEffect = nullptr;
        int nPart = -1;
        double t = 0.0; // along a hit segment
    };
    SPathHit HitTestMotionPath(CViewWnd* w, const QPoint& pt) const;

private:
    bool ActsAsSelection(unsigned nFlags) const;
    CSymbolObj* SelectedObject(CViewWnd* w) const;
    void AddVertex(CViewWnd* w, CSymbolObj* pObject, CDoublePoint point);
    void DeleteVertex(CViewWnd* w, CSymbolObj* pObject, CEffectObj* pEffect);
    void HandOver(CViewWnd* w);

    bool m_bSelecting = false; // this gesture is the selection tool's
};
