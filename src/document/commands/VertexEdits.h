#pragma once

// Edits of the shape points that the reshape tool has selected (the movie's selected vertices, see
// CDocObj::GetSelectedVertices); every edit skips a point whose shape is locked in the layout or
// whose owner is no shape object.

#include "foundation/DoublePoint.h"

class CBrivoObj;
class CDocObj;
class CEdge;
class CGraphicObj;
class CPointSelection;
class CShapeRecord;

namespace doccmd
{
// The shape object a selected point may be edited in; null when none may.
CGraphicObj* EditableShapeOf(const CShapeRecord* pRecord);
// Deletes the selected points (each as RemoveVertex does) as one step "Delete" on the container's
// deepest selected symbol.
void DeleteSelectedVertices(CDocObj& doc, CPointSelection& selection, CBrivoObj* pContainer);
// Removes one point from its outline: an edge goes (the next edge then starts where it started); a
// contour's start moves onto the end of the contour's first edge, which goes instead, so that the
// outline stays whole (a closed one stays closed). A layer left without points goes, and a shape left
// empty leaves its parent. The caller announces the change.
void RemoveVertex(CShapeRecord* pRecord);
// Removes one point and joins its neighbours, keeping the outline's curves: the next edge starts at the
// point before, taking a curved removed edge's first control point; a contour's start moves onto the end
// of its first edge, which goes, its closing edge following it. A contour left with one point loses it,
// and, as with RemoveVertex, an emptied layer and shape go. The caller announces the change.
void RemoveVertexJoining(CShapeRecord* pRecord);
// The edge becomes cubic (33044), straight (33045) or quadratic (33046); a straight or quadratic edge
// has cusps at both its ends. False when the command is no edge kind.
bool ChangeEdgeKind(CEdge& edge, int nCommand);
// The selected edges become cubic (33044), straight (33045) or quadratic (33046).
void ChangeSelectedEdges(CPointSelection& selection, int nCommand);
// Each selected point takes the vertex type (cusp, smooth, symmetrical).
void ApplyToSelectedVertices(CPointSelection& selection, int nVertexType);
// Each selected point's curves are straightened at it.
void ConvertSelectedVertices(CPointSelection& selection);
// Moves every selected point by a stage offset (twips): mapped into each shape's own coordinates
// unless bRaw (Alt held); a point shared by a contour's start and closing edge moves once.
void MoveSelectedVertices(CPointSelection& selection, const CDoublePoint& offset, bool bRaw);
// The text tool's anchor: each shape holding a selected point takes, as its geometry matrix, its
// placement with the translation at ptAnchor mapped through that placement.
void MoveShapeAnchors(CPointSelection& selection, const CDoublePoint& ptAnchor);
} // namespace doccmd
