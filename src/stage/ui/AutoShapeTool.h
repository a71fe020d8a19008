#pragma once

#include <QPainterPath>

#include "stage/ui/ShapeTool.h"

// Drags out an auto shape of the chosen kind (1 to 10: rounded rectangle, heart, arrows, star,
// polygon, cube, buttons): the band shows the kind's outline for the rectangle dragged, in the order
// dragged, and the release adds the shape, one undo step "Add autoshape to " and the symbol's name.
// Shift makes the rectangle square; Space moves the band; with Control the selection tool acts.
class CAutoShapeTool : public CShapeTool
{
    DECLARE_DYNAMIC(CAutoShapeTool)
public:
    explicit CAutoShapeTool(CBrivoFrame* pFrame = nullptr);

    // "Autoshape Tool - " and the kind's name; empty for a kind outside 1 to 10.
    QString GetToolName() const override;
    int GetShapeKind() const { return m_nShapeKind; }
    // The outline a drag from a to b (twips of the target) shows for a kind, in client pixels through
    // toWindow (target twips to window twips); empty for an unknown kind or a degenerate rectangle.
    static QPainterPath OutlinePath(int nKind, const CDoublePoint& a, const CDoublePoint& b,
                                    const CMatrix3& toWindow);
    void SetShapeKind(int nKind) { m_nShapeKind = nKind; }

protected:
    QString GetHoverText() const override;
    QString GetBeginText() const override;
    int GetCursorId() const override;
    void DrawBand(CViewWnd* w, QPainter& p, CSymbolObj* pTarget, const CDoublePoint& a,
                  const CDoublePoint& b) override;
    void CreateShape(CViewWnd* w) override;

private:
    bool IsKnownKind() const;

    int m_nShapeKind = 1;
};
