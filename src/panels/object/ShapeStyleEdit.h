#pragma once

#include <functional>

#include "foundation/DoublePoint.h"

class CFillStyle;
class CGraphicObj;
class CLineStyle;
class CShapeCore;

// What the shape page writes into shapes: the new outline and fill built from the page, and which
// parts of them the user changed. Each part is compared with every shape and written only where it
// differs.
struct SShapeStyleChange
{
    const CLineStyle* pLine = nullptr; // the new outline; null for none
    const CFillStyle* pFill = nullptr; // the new fill; null for none
    bool bLineWidths = false;
    bool bLineColor = false;
    bool bLineStyle = false;
    bool bRelink = false;        // the new fill's link name goes to the fills of its kind
    bool bFillTransform = false; // the new fill's matrix goes to the fills of its kind
    bool bFillColor = false;     // the colour, gradient or bitmap of the new fill
    bool bFillKind = false;      // the fills become the new fill's kind
    bool bBreakLink = false;     // the first fill's library link is broken first
    // The shape the page shows, whose place the new fill's matrix gives. The other shapes keep the
    // placement of their own gradients and images when these take the new colours or image.
    const CGraphicObj* pPrimary = nullptr;
    // The new fill was fitted to the shape shown: another shape that takes a copy of it in place of a
    // fill of another kind (or in place of none) has the copy fitted to itself.
    bool bFitEachShape = false;
    bool bFillOverlaps = false; // the shape's "Fill overlaps" flag
    bool bFillOverlapsValue = false;
    // The size the shapes take (pixels) on the axes the user changed: each is scaled around its
    // transformation point by the ratio of this size to its own current size; on an axis left as it
    // was every shape keeps its own size.
    bool bResizeX = false;
    bool bResizeY = false;
    CDoublePoint size;
    // The styles stay as they are after the change, even those no edge uses: the drawing tools'
    // settings shape has styles and no edges, and compacting it would leave the next shape bare.
    bool bKeepStyles = false;
};

// Records the undo step of a change the first time it is called (by the string ids of the texts
// for one shape and for a selection); the caller keeps it to one step per apply.
using ShapeStepRecorder = std::function<void(unsigned nForId, unsigned nWithinId)>;

// Writes the change into one shape; answers whether the shape changed. A shape whose properties are
// locked is left alone.
bool ApplyShapeStyle(CGraphicObj& shape, const SShapeStyleChange& change, const ShapeStepRecorder& record);

// The size of the box around the shape's outline as placed, by its own scales and axis angles,
// in pixels (whole twips).
CDoublePoint GetShapeCurrentSize(CGraphicObj& shape);

// Fits a fill (or, with null, the first fill of every layer) to the shape's outline.
void FitFillToShape(CShapeCore& shape, CFillStyle* pFill);

// The edges of a layer, and of the following layers that use its styles, take a line index.
void SetLayerLineIndex(CShapeCore& shape, int nLayer, int nLine);
