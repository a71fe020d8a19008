#pragma once

#include "app/BrivoDoc.h"
#include "document/DocObj.h"

// Keeps the changes of one command in the first undo step it announces (an insertion that
// announces its own step adds none).
class CSingleUndoStep
{
public:
    explicit CSingleUndoStep(CDocObj* pDoc)
        : m_pOwner(pDoc ? dynamic_cast<CBrivoDoc*>(pDoc->GetOwner()) : nullptr)
    {
        if (m_pOwner)
        {
            m_pOwner->BeginSingleUndoStep();
        }
    }
    ~CSingleUndoStep()
    {
        if (m_pOwner)
        {
            m_pOwner->EndSingleUndoStep();
        }
    }
    CSingleUndoStep(const CSingleUndoStep&) = delete;
    CSingleUndoStep& operator=(const CSingleUndoStep&) = delete;

private:
    CBrivoDoc* m_pOwner;
};
