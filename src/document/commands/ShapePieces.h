#pragma once

// Shape outlines as chains of rings in their container's space, and a combined result written back
// into shapes: the boolean shape operations and the knife's cut share both steps.

#include <memory>

#include "shapes/geometry/BoolPolygon.h"

class CDocObj;
class CGraphicObj;
class CSymbolObj;

namespace doccmd
{
struct SChainDeleter
{
    void operator()(CBoolPolygon* p) const { CBoolPolygon::Free(p); }
};
using ChainPtr = std::unique_ptr<CBoolPolygon, SChainDeleter>;

// The outline of the shape in its container's space.
ChainPtr OutlineInContainer(CGraphicObj* pShape);

// The groups of a result replace the shape: the first group becomes its geometry, every further one a
// new shape with its styles, inserted after the one before it and selected. A shape left empty is
// deleted. Answers whether the shape is still in its container.
bool ReplaceWithPieces(CDocObj* pDoc, CSymbolObj* pContainer, CGraphicObj* pShape, CBoolPolygon* pResult);
} // namespace doccmd
