#pragma once

class CDocObj;
class CShapeCore;

// The knife's cut: the usable selected shapes with geometry of the container being edited (every
// usable shape when none is selected) are cut along the knife's path, given in the container's space;
// each shape cut through is replaced by its pieces, which take its styles; one undo step "Cut Shapes"
// with bAnnounce. Answers false, recording nothing, when the knife cuts no shape.
bool CutShapes(CDocObj* pDoc, const CShapeCore& knife, bool bAnnounce, bool bRespectLocks);
