#include "MovieBytes.h"

#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "foundation/Archive.h"
#include "foundation/File.h"
#include "swf/writer/Swf.h"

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

QByteArray ExportedMovieBytes(CDocObj* pDoc)
{
    SSwfOptions options;
    options.pDocument = pDoc;
    options.strOutputPath = QStringLiteral("/nonexistent/movie.swf");
    CSwf swf(options);
    return swf.GetResult() ? swf.GetFileBytes(false) : QByteArray();
}
} // namespace bztest
