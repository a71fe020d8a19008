#pragma once

#include "model/BrivoObj.h"

class CActionObj;

// What kind of construct a guided statement begins, as the statement locator and the reading of an
// event body into statements see it.

template <typename T>
bool Is(const CBrivoObj* p)
{
    return p != nullptr && DynamicDowncast<T>(const_cast<CBrivoObj*>(p)) != nullptr;
}

// if, switch, for, try, finally, do, ifFrameLoaded, tellTarget (and its drop and near tests), with and
// a free block: the statements that own a block.
bool OpensBlock(const CBrivoObj* p);
bool IsElseOrCatch(const CBrivoObj* p);
bool IsCaseLabel(const CBrivoObj* p);
bool IsWhile(const CBrivoObj* p);
// The statements an else, catch, finally or while may follow: an if (and an else if) its else, a try
// (and a catch) its catch or finally, a do its while.
bool MayHaveContinuation(const CBrivoObj* p);
bool ContinuesStatement(const CBrivoObj* pFirst, const CBrivoObj* pNext);
