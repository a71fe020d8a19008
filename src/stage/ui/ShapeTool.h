#pragma once

#include <QString>

#include "foundation/DoublePoint.h"
#include "foundation/Matrix3.h"
#include "stage/ui/SelectTool.h"

class CSymbolObj;

// The drag-to-draw tools: a drag shows a rubber band (rectangle, ellipse or line) and the release
// adds the shape to the symbol being edited, one undo step "Add rectangle to " (ellipse, line) and
// the symbol's name. Shift makes a square, a circle or a 45-degree line; Space held moves the band.
// A click without a drag selects as the selection tool does, and the vector shape clicked lends its
// fill and line to the shapes drawn next.
class CShapeTool : public CSelectTool
{
    DECLARE_DYNAMIC(CShapeTool)
public:
    enum EKind
    {
        kRectangle,
        kEllipse,
        kLine
    };
    explicit CShapeTool(EKind nKind, CBrivoFrame* pFrame = nullptr);

    QString GetToolName() const override;
    EKind GetKind() const { return m_nKind; }
    void OnActivate(CViewWnd* w) override;
    void OnViewClick(CViewWnd* w, unsigned nFlags, int x, int y) override;
    void OnViewBeginDrag(CViewWnd* w, unsigned nFlags, int x, int y) override;
    void OnViewDrag(CViewWnd* w, unsigned nFlags, int x, int y) override;
    void OnViewEndDrag(CViewWnd* w, unsigned nFlags, int x, int y) override;
    void OnViewHover(CViewWnd* w, unsigned nFlags, int x, int y) override;
    void DrawFeedback(CViewWnd* w, QPainter& p) override;

    // The symbol new shapes go into: the editable symbol of the movie's current scene.
    static CSymbolObj* GetTarget(CViewWnd* w);
    // A client point in the target's twips, snapped and rounded.
    static CDoublePoint ToTarget(CViewWnd* w, CSymbolObj* pTarget, const QPoint& pt);
    // Shift: the shorter side lengthened to the longer, keeping its sign.
    static CDoublePoint ConstrainCorner(const CDoublePoint& pt, const CDoublePoint& anchor);

protected:
    CDoublePoint Constrain(const CDoublePoint& pt) const;
    // What the tool says and shows: the status texts while hovering and once a drag begins, the cursor.
    virtual QString GetHoverText() const;
    virtual QString GetBeginText() const;
    virtual int GetCursorId() const;
    // The rubber band between the anchor and the moving corner, both in the target's twips.
    virtual void DrawBand(CViewWnd* w, QPainter& p, CSymbolObj* pTarget, const CDoublePoint& a,
                          const CDoublePoint& b);
    // Adds the drawn shape between m_anchor and m_endPoint, one undo step.
    virtual void CreateShape(CViewWnd* w);
    static bool IsUnset(const CDoublePoint& p);
    static QPoint ToClient(CViewWnd* w, CSymbolObj* pTarget, const CDoublePoint& p);
    void ResetPoints();

    EKind m_nKind;
    bool m_bDrawing = false; // this tool's own drag (not the selection tool's)
    CDoublePoint m_anchor, m_lastPoint, m_endPoint;
};

class CRectTool : public CShapeTool
{
public:
    explicit CRectTool(CBrivoFrame* pFrame = nullptr)
        : CShapeTool(kRectangle, pFrame)
    {
    }
};

class CEllipseTool : public CShapeTool
{
public:
    explicit CEllipseTool(CBrivoFrame* pFrame = nullptr)
        : CShapeTool(kEllipse, pFrame)
    {
    }
};

class CLineTool : public CShapeTool
{
public:
    explicit CLineTool(CBrivoFrame* pFrame = nullptr)
        : CShapeTool(kLine, pFrame)
    {
    }
};
