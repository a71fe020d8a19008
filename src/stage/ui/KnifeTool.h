#pragma once

#include "stage/ui/PencilTool.h"

// Cuts the shapes being edited along a stroke: freehand, or in straight pieces while Alt is held
// (Shift keeps each piece at a multiple of 45 degrees). The release smooths the stroke as the pencil
// does and cuts every selected shape of the symbol being edited along it (every shape when none is
// selected), one undo step "Cut Shapes". A stroke released within 3 pixels of its start closes on it;
// Space held moves the whole stroke; with Control the selection tool acts.
class CKnifeTool : public CPencilTool
{
    DECLARE_DYNAMIC(CKnifeTool)
public:
    explicit CKnifeTool(CBrivoFrame* pFrame = nullptr);

    QString GetToolName() const override;
    void OnActivate(CViewWnd* w) override;
    void OnViewBeginDrag(CViewWnd* w, unsigned nFlags, int x, int y) override;
    void OnViewDrag(CViewWnd* w, unsigned nFlags, int x, int y) override;

    const std::vector<uint8_t>& GetCornerFlags() const { return m_strokeFlags; }

protected:
    void UpdateCursor(CViewWnd* w) override;
    void FinishStroke(CViewWnd* w) override { CutWithStroke(w); }
    bool AltCloses() const override { return false; }
    bool ShowsOutlinesAlways() const override { return true; } // the contours a stroke cuts
    void CutWithStroke(CViewWnd* w);
};
