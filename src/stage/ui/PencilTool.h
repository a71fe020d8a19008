#pragma once

#include <cstdint>
#include <vector>

#include <QPoint>

#include "foundation/DoublePoint.h"
#include "stage/ui/ShapeTool.h"

// Freehand strokes: while the button is down the pointer's path is recorded and shown in the
// highlight colour; the release smooths it into straight and curved edges and adds it to the symbol
// being edited as a new shape, one undo step "Add path to " and the symbol's name. A stroke that ends
// within 3 pixels of its start, or one finished with Alt held, is closed and filled. Space held moves
// the whole stroke; with Control the selection tool acts.
class CPencilTool : public CShapeTool
{
    DECLARE_DYNAMIC(CPencilTool)
public:
    explicit CPencilTool(CBrivoFrame* pFrame = nullptr);

    QString GetToolName() const override;
    void OnActivate(CViewWnd* w) override;
    void OnViewBeginDrag(CViewWnd* w, unsigned nFlags, int x, int y) override;
    void OnViewDrag(CViewWnd* w, unsigned nFlags, int x, int y) override;
    void OnViewEndDrag(CViewWnd* w, unsigned nFlags, int x, int y) override;
    void OnViewHover(CViewWnd* w, unsigned nFlags, int x, int y) override;
    void DrawFeedback(CViewWnd* w, QPainter& p) override;

    // The smoothing of a stroke: the stroke is cut into runs before every point whose flag is set;
    // each run keeps its two ends as anchors (flag 1) and between them curves are fitted within the
    // squared tolerance level x level, adding control points (flag 0) and further anchors.
    static void SmoothStroke(const std::vector<CDoublePoint>& aPoints, const std::vector<uint8_t>& aFlags,
                             int nLevel, std::vector<CDoublePoint>& aOut, std::vector<uint8_t>& aOutFlags);

    const std::vector<QPoint>& GetStroke() const { return m_strokePoints; }

protected:
    // The client pixel position of the target's origin: strokes are kept relative to it.
    static QPoint OriginPixels(CViewWnd* w, CSymbolObj* pTarget);
    bool WillClose(bool bAlt) const;
    void UpdateCursor(CViewWnd* w);
    void CreatePath(CViewWnd* w);

    std::vector<QPoint> m_strokePoints;
    std::vector<uint8_t> m_strokeFlags;
};
