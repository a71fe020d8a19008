#pragma once

#include <cstdint>
#include <vector>

#include <QPoint>

#include "foundation/DoublePoint.h"
#include "stage/ui/ShapeTool.h"

class CShapeWithStyle;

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
    virtual void UpdateCursor(CViewWnd* w);
    // What a finished stroke of at least two points does: the pencil adds it as a new shape.
    virtual void FinishStroke(CViewWnd* w) { CreatePath(w); }
    // Whether releasing with Alt held closes the stroke.
    virtual bool AltCloses() const { return true; }
    void CreatePath(CViewWnd* w);
    // The stroke smoothed (through the smoothing dialog when the document asks for it) and mapped
    // into the target's twips; flag 1 marks points on the path, 0 control points.
    void SmoothedStrokeIn(CViewWnd* w, CSymbolObj* pTarget, std::vector<QPoint>& aOut,
                          std::vector<uint8_t>& aOutFlags);
    // The path records of a smoothed stroke: a move to the first point, then a straight, quadratic or
    // cubic edge to each point on the path, by the control points before it.
    static void AppendStrokeRecords(CShapeWithStyle* pLayer, const std::vector<QPoint>& aPoints,
                                    const std::vector<uint8_t>& aFlags, int nLine, int nFill);
    // With the document's "adjust smoothing after drawing" on and more than two points: the smoothing
    // dialog, previewing on the stage; true with the stroke smoothed after OK (the amount is kept).
    bool AdjustSmoothing(CViewWnd* w, const std::vector<CDoublePoint>& aStroke,
                         std::vector<CDoublePoint>& aOut, std::vector<uint8_t>& aOutFlags);
    void DrawSmoothPreview(QPainter& p) const;

    std::vector<QPoint> m_strokePoints;
    std::vector<uint8_t> m_strokeFlags;
    std::vector<CDoublePoint> m_smoothPreview;
    std::vector<uint8_t> m_smoothPreviewFlags;
};
