#pragma once

#include <optional>

#include "model/DocUpdateScope.h"

class CDocObj;

// The update scope of a tree gesture that changes the document, when it does (expanding, selecting or
// renaming changes the document in some trees and not in others).
class CTreeGestureScope
{
public:
    CTreeGestureScope(bool bChanges, CDocObj* pDoc)
    {
        if (bChanges && pDoc)
        {
            m_scope.emplace(pDoc);
        }
    }

private:
    std::optional<CDocUpdateScope> m_scope;
};
