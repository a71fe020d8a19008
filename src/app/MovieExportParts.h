#pragma once

#include <QString>

#include "app/MovieExport.h"

class CDocObj;
class IGenerationProgress;
struct SMovieSwfState;

// Lets the generations made while it lives report to pProgress (none: they show nothing).
class CGenerationProgressScope
{
public:
    CGenerationProgressScope(CDocObj* pDoc, IGenerationProgress* pProgress);
    ~CGenerationProgressScope();
    CGenerationProgressScope(const CGenerationProgressScope&) = delete;
    CGenerationProgressScope& operator=(const CGenerationProgressScope&) = delete;

private:
    SMovieSwfState& m_state;
    bool m_bShowProgress;
    IGenerationProgress* m_pPrevious;
};

// The progress window of a picture export (nTitle), open while it lives; without pProgress it does nothing.
class CPictureProgress
{
public:
    CPictureProgress(IGenerationProgress* pProgress, unsigned nTitle, int nCount);
    ~CPictureProgress();
    CPictureProgress(const CPictureProgress&) = delete;
    CPictureProgress& operator=(const CPictureProgress&) = delete;

    // After picture nDone of the export: false when the user cancelled.
    bool Report(int nDone);

private:
    IGenerationProgress* m_pProgress;
    int m_nCount;
};

// The exporters behind ExportMovieAs, one per format.
SMovieExportResult ExportHtmlPage(CDocObj* pDoc, const QString& strOutput, const QString& strBaseFolder,
                                  IGenerationProgress* pProgress = nullptr);
SMovieExportResult ExportPngSequence(CDocObj* pDoc, const QString& strOutput, const QString& strBaseFolder,
                                     IGenerationProgress* pProgress = nullptr);
SMovieExportResult ExportGifAnimation(CDocObj* pDoc, const QString& strOutput, const QString& strBaseFolder,
                                      IGenerationProgress* pProgress = nullptr);
SMovieExportResult ExportAviMovie(CDocObj* pDoc, const QString& strOutput, const QString& strBaseFolder,
                                  IGenerationProgress* pProgress = nullptr);
bool IsAviExportAvailable();

// The HTML page of a movie from a template's text: "$SWF$" (the movie file's address), "$WIDTH$",
// "$HEIGHT$", "$TITLE$", "$BGCOLOR$" (six hex digits) and "$VERSION$" (the SWF version) are replaced,
// each escaped for HTML.
QString FillHtmlTemplate(const QString& strTemplate, const QString& strSwfName, int nWidth, int nHeight,
                         const QString& strTitle, uint32_t nBackground, int nVersion);
// The template the program ships with.
QString DefaultHtmlTemplate();
