#include "app/MovieExport.h"

#include "app/MovieExportParts.h"
#include "document/DocObj.h"
#include "foundation/FileWrite.h"
#include "model/MovieSettings.h"
#include "swf/writer/Swf.h"

QByteArray GenerateSwfBytes(CDocObj* pDoc, const QString& strOutput, const QString& strBaseFolder,
                            bool bAllowCompression, SSwfExportResult* pResult)
{
    SSwfExportResult result;
    SSwfOptions options;
    options.pDocument = pDoc;
    options.strOutputPath = strOutput;
    options.strBaseFolder = strBaseFolder;
    options.bCompress = bAllowCompression && pDoc->GetSettings().m_nCompressSwf != 0;
    CSwf swf(options);
    QByteArray bytes;
    if (swf.GetResult())
    {
        result.bGenerated = true;
        // Only players from version 6 read compressed movies.
        result.bCompressed = options.bCompress && swf.GetVersion() >= 6;
        bytes = swf.GetFileBytes(result.bCompressed);
        result.nVersion = swf.GetVersion();
        result.nTotalLength = int(swf.GetTotalLength());
        result.nBytes = int(bytes.size());
    }
    if (pResult)
    {
        *pResult = result;
    }
    return bytes;
}

SSwfExportResult ExportSwfFile(CDocObj* pDoc, const QString& strOutput, const QString& strBaseFolder)
{
    SSwfExportResult result;
    const QByteArray bytes = GenerateSwfBytes(pDoc, strOutput, strBaseFolder, true, &result);
    if (result.bGenerated)
    {
        result.bOk = !bytes.isEmpty() && WriteWholeFile(strOutput, bytes, &result.strReason);
    }
    return result;
}

SMovieExportResult ExportMovieAs(CDocObj* pDoc, EMovieExportFormat eFormat, const QString& strOutput,
                                 const QString& strBaseFolder)
{
    switch (eFormat)
    {
    case MOVIE_EXPORT_HTML:
        return ExportHtmlPage(pDoc, strOutput, strBaseFolder);
    case MOVIE_EXPORT_PNG:
        return ExportPngSequence(pDoc, strOutput, strBaseFolder);
    case MOVIE_EXPORT_GIF:
        return ExportGifAnimation(pDoc, strOutput, strBaseFolder);
    case MOVIE_EXPORT_AVI:
        return ExportAviMovie(pDoc, strOutput, strBaseFolder);
    }
    return {};
}

bool IsMovieExportAvailable(EMovieExportFormat eFormat)
{
    return eFormat != MOVIE_EXPORT_AVI || IsAviExportAvailable();
}
