#include "MovieBytes.h"

#include "app/BrivoDoc.h"
#include "foundation/Archive.h"
#include "foundation/File.h"

namespace bztest
{
Bytes SavedMovieBytes(CBrivoDoc& doc)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    ar.m_pDocument = &doc;
    doc.Serialize(ar);
    ar.Close();
    return file.GetBytes();
}
} // namespace bztest
