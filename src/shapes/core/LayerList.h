#pragma once

#include "shapes/core/LinkedList.h"

class CShapeRecords;
class CShapeWithStyle;

// The ordered layers of a shape; each layer holds its own links (a read movie makes a layer for each
// contour, so a layer costs one allocation). The shape that holds the list deletes its layers.
using CShapeLayerList = CLinkedList<CShapeWithStyle, CShapeRecords>;
