#include "app/MovieExport.h"

#include "app/MovieExportParts.h"
#include "document/DocObj.h"
#include "document/MovieSwf.h"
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

namespace
{
// Shows a progress window for the generations made while it lives.
class CGenerationProgressScope
{
public:
    CGenerationProgressScope(CDocObj* pDoc, IGenerationProgress* pProgress)
        : m_state(pDoc->SwfState())
        , m_bShowProgress(m_state.bShowProgress)
        , m_pPrevious(SetGenerationProgress(pProgress))
    {
        m_state.bShowProgress = pProgress != nullptr;
    }
    ~CGenerationProgressScope()
    {
        m_state.bShowProgress = m_bShowProgress;
        SetGenerationProgress(m_pPrevious);
    }
    CGenerationProgressScope(const CGenerationProgressScope&) = delete;
    CGenerationProgressScope& operator=(const CGenerationProgressScope&) = delete;

private:
    SMovieSwfState& m_state;
    bool m_bShowProgress;
    IGenerationProgress* m_pPrevious;
};
} // namespace

SSwfExportResult ExportSwfFile(CDocObj* pDoc, const QString& strOutput, const QString& strBaseFolder,
                               IGenerationProgress* pProgress)
{
    SSwfExportResult result;
    QByteArray bytes;
    if (pProgress)
    {
        CGenerationProgressScope scope(pDoc, pProgress);
        bytes = GenerateSwfBytes(pDoc, strOutput, strBaseFolder, true, &result);
        result.bCancelled = !result.bGenerated && pDoc->SwfState().bCancelledByUser;
    }
    else
    {
        bytes = GenerateSwfBytes(pDoc, strOutput, strBaseFolder, true, &result);
    }
    if (result.bGenerated)
    {
        result.bOk = !bytes.isEmpty() && WriteWholeFile(strOutput, bytes, &result.strReason);
    }
    return result;
}

SMovieExportResult ExportMovieAs(CDocObj* pDoc, EMovieExportFormat eFormat, const QString& strOutput,
                                 const QString& strBaseFolder, IGenerationProgress* pProgress)
{
    switch (eFormat)
    {
    case MOVIE_EXPORT_HTML:
        return ExportHtmlPage(pDoc, strOutput, strBaseFolder, pProgress);
    case MOVIE_EXPORT_PNG:
        return ExportPngSequence(pDoc, strOutput, strBaseFolder, pProgress);
    case MOVIE_EXPORT_GIF:
        return ExportGifAnimation(pDoc, strOutput, strBaseFolder, pProgress);
    case MOVIE_EXPORT_AVI:
        return ExportAviMovie(pDoc, strOutput, strBaseFolder);
    }
    return {};
}

bool IsMovieExportAvailable(EMovieExportFormat eFormat)
{
    return eFormat != MOVIE_EXPORT_AVI || IsAviExportAvailable();
}
