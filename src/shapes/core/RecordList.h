#pragma once

#include "shapes/core/LinkedList.h"
#include "shapes/core/ShapeRecord.h"

// The ordered records of one outline: the outline that holds the list deletes them.
using CRecordList = CLinkedList<CShapeRecord>;
using CRecordListIterator = CRecordList::iterator;
