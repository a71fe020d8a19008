#pragma once

class CShapeRecord;
class CShapeRecords;

// Cuts an outline between two vertices of one contour (each given by a record whose end it is): the
// vertices after pStart up to pEnd go, and the edge that then follows pStart runs straight to pEnd's
// vertex. A closed contour is followed past its start; on an open one the two may come in either
// order. False (nothing changed) for one vertex twice or vertices of different contours.
bool SliceOutline(CShapeRecords& list, CShapeRecord* pStart, CShapeRecord* pEnd);
