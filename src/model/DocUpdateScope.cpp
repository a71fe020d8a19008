#include "DocUpdateScope.h"

#include "MovieDocument.h"

CDocUpdateScope::CDocUpdateScope(CMovieDocument* pDoc)
    : m_pDoc(pDoc)
{
    if (m_pDoc)
    {
        m_pDoc->BeginEditBatch();
    }
}

CDocUpdateScope::~CDocUpdateScope()
{
    if (m_pDoc)
    {
        m_pDoc->EndEditBatch();
    }
}
