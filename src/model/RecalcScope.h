#pragma once

#include "BrivoObj.h"

// Keeps the reference and transform anchors of a symbol while its children change. Symbols
// implement the two hooks; for every other node the scope does nothing.
class CRecalcScope
{
public:
    explicit CRecalcScope(CBrivoObj* pNode)
        : m_pNode(pNode)
    {
        if (m_pNode)
        {
            m_pNode->BeginRecalcScope();
        }
    }
    ~CRecalcScope()
    {
        if (m_pNode)
        {
            m_pNode->EndRecalcScope();
        }
    }
    CRecalcScope(const CRecalcScope&) = delete;
    CRecalcScope& operator=(const CRecalcScope&) = delete;

private:
    CBrivoObj* m_pNode;
};
