#include "MovieDocument.h"

#include "foundation/Archive.h"

namespace
{
ISerialDocument* ResolveSerialDocument(CArchive& ar)
{
    return GetDocObjFromArchive(ar);
}

// The version check asks the object model for an archive's movie.
struct SInstallResolver
{
    SInstallResolver() { SetSerialDocumentResolver(ResolveSerialDocument); }
} s_installResolver;
} // namespace

CMovieDocument* GetDocObjFromArchive(CArchive& ar)
{
    auto* pOwner = dynamic_cast<IMovieDocumentOwner*>(ar.m_pDocument);
    return pOwner ? pOwner->GetMovieDocument() : nullptr;
}

void SetArchiveDocument(CArchive& ar, CMovieDocument* pDoc)
{
    if (CObject* pOwner = pDoc ? pDoc->GetArchiveOwner() : nullptr)
    {
        ar.m_pDocument = pOwner;
    }
}
