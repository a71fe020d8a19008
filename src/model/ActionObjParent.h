#pragma once

#include "model/BrivoObj.h"

// An object that owns a list of guided statements: an event of a script (its top-level statements)
// or a statement that owns a block. The list is the object's children list. The statements
// themselves, and the searches over them by script position, live with the script statements;
// the model only needs the common base so that an event can hold statements.
class CActionObjParent : public CBrivoObj
{
public:
    CActionObjParent() = default;
    explicit CActionObjParent(CBrivoObj* pOwner)
        : CBrivoObj(pOwner)
    {
    }
};
