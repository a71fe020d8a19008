#include "app/MovieExport.h"

#include <algorithm>

#include "app/MovieExportParts.h"
#include "document/DocObj.h"
#include "document/MovieSwf.h"
#include "foundation/FileWrite.h"
#include "foundation/StringTable.h"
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

CGenerationProgressScope::CGenerationProgressScope(CDocObj* pDoc, IGenerationProgress* pProgress)
    : m_state(pDoc->SwfState())
    , m_bShowProgress(m_state.bShowProgress)
    , m_pPrevious(SetGenerationProgress(pProgress))
{
    m_state.bShowProgress = pProgress != nullptr;
}

CGenerationProgressScope::~CGenerationProgressScope()
{
    m_state.bShowProgress = m_bShowProgress;
    SetGenerationProgress(m_pPrevious);
}

CPictureProgress::CPictureProgress(IGenerationProgress* pProgress, unsigned nTitle, int nCount)
    : m_pProgress(pProgress)
    , m_nCount(std::max(nCount, 1))
{
    if (m_pProgress)
    {
        m_pProgress->Open(LoadResString(nTitle), nCount);
        m_pProgress->Report(0.0);
    }
}

CPictureProgress::~CPictureProgress()
{
    if (m_pProgress && m_pProgress->IsOpen())
    {
        m_pProgress->Close();
    }
}

bool CPictureProgress::Report(int nDone)
{
    return !m_pProgress || m_pProgress->Report(double(nDone) / m_nCount);
}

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
        return ExportAviMovie(pDoc, strOutput, strBaseFolder, pProgress);
    }
    return {};
}

bool IsMovieExportAvailable(EMovieExportFormat eFormat)
{
    return eFormat != MOVIE_EXPORT_AVI || IsAviExportAvailable();
}
