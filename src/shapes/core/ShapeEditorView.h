#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "player/raster/EditorShapes.h"

class CMatrix3;
class CShapeCore;

// What the built-in player draws of a live shape in editing mode: a snapshot of the shape's layers,
// styles and records in the player's editor form, with the geometry matrix and the live (drag) matrix.
// The placement of the shape on the stage belongs to the object that places it, so the snapshot
// answers the identity placement unless one is given.
class CShapeEditorView : public IEditorShape
{
public:
    explicit CShapeEditorView(const CShapeCore& shape);

    void SetPlacementMatrix(const SEditorMatrix& m) { m_placement = m; }

    int GetLayerCount() const override { return int(m_aLayers.size()); }
    const SEditorLayer& GetLayer(int nIndex) const override { return m_aLayers[std::size_t(nIndex)]; }
    SEditorMatrix GetGeometryMatrix() const override { return m_geometry; }
    SEditorMatrix GetPlacementMatrix() const override { return m_placement; }
    bool GetDragMatrix(SEditorMatrix* pOut) const override;
    bool OnlySelectedFollowDrag() const override { return m_bAnySelected; }
    int GetGridStep() const override { return 1; }
    bool IsOutlinesOnly(uint32_t* pClr) const override;
    SRect GetBounds() const override { return m_bounds; }

    static SEditorMatrix ToEditorMatrix(const CMatrix3& m);

private:
    std::vector<SEditorLayer> m_aLayers;
    SEditorMatrix m_geometry;
    SEditorMatrix m_placement;
    SEditorMatrix m_drag;
    bool m_bDrag = false;
    bool m_bAnySelected = false;
    bool m_bOutlinesOnly = false;
    uint32_t m_clrOutline = 0; // straight 0xAARRGGBB
    SRect m_bounds;
};

// ---- References of the private preview tag ----
// DefinePreviewShape carries a 32-bit reference to the live shape. A pointer does not fit in 32 bits,
// so each shape written in preview mode is given a small non-zero number instead, kept until the shape
// is destroyed; the stage view answers the player's look-ups through FindPreviewShape.

// The shape's reference, given on first use.
uint32_t GetPreviewShapeRef(const CShapeCore* pShape);
// A fresh snapshot of the live shape of that reference; null for an unknown or forgotten reference.
// The snapshot stays valid until the next call for the same reference or until the shape is destroyed.
const IEditorShape* FindPreviewShape(uint32_t nRef);
// Called as a shape is destroyed: its reference then finds nothing.
void ForgetPreviewShape(const CShapeCore* pShape);
