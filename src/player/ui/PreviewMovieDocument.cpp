// The movie a preview shows for a movie document file: the document is read into a hidden movie of
// its own and generated as the SWF export would write it (uncompressed), its loads relative to the
// document's folder.
#include "player/ui/PreviewMovieDocument.h"

#include <QFileInfo>

#include "app/MovieExport.h"
#include "document/import/MovieInsert.h"
#include "player/preview/SwfPreview.h"

namespace
{
QByteArray GenerateMovieDocument(const QString& strPath, const std::atomic<bool>& bAbort)
{
    InsertSourceMovie pDoc = LoadMovieForInsert(strPath);
    if (!pDoc || bAbort)
    {
        return QByteArray();
    }
    const QString strFolder = QFileInfo(strPath).absolutePath();
    QByteArray bytes = GenerateSwfBytes(pDoc.get(), QString(), strFolder, false);
    return bAbort ? QByteArray() : bytes;
}
} // namespace

void InstallMovieDocumentPreviews()
{
    static const bool s_bInstalled = (SetMovieDocumentGenerator(GenerateMovieDocument), true);
    (void)s_bInstalled;
}
