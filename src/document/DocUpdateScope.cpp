#include "DocUpdateScope.h"

#include "DocObj.h"
#include "DocumentOwner.h"

CDocUpdateScope::CDocUpdateScope(CDocObj* pDoc)
    : m_pOwner(pDoc ? pDoc->GetOwner() : nullptr)
{
    if (m_pOwner)
    {
        m_pOwner->BeginEditBatch();
    }
}

CDocUpdateScope::~CDocUpdateScope()
{
    if (m_pOwner)
    {
        m_pOwner->EndEditBatch();
    }
}
