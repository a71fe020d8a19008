#pragma once

#include <QString>

#include "app/MovieExport.h"

class CDocObj;
class IGenerationProgress;

// The exporters behind ExportMovieAs, one per format.
SMovieExportResult ExportHtmlPage(CDocObj* pDoc, const QString& strOutput, const QString& strBaseFolder,
                                  IGenerationProgress* pProgress = nullptr);
SMovieExportResult ExportPngSequence(CDocObj* pDoc, const QString& strOutput, const QString& strBaseFolder,
                                     IGenerationProgress* pProgress = nullptr);
SMovieExportResult ExportGifAnimation(CDocObj* pDoc, const QString& strOutput, const QString& strBaseFolder,
                                      IGenerationProgress* pProgress = nullptr);
SMovieExportResult ExportAviMovie(CDocObj* pDoc, const QString& strOutput, const QString& strBaseFolder);
bool IsAviExportAvailable();

// The HTML page of a movie from a template's text: "$SWF$" (the movie file's address), "$WIDTH$",
// "$HEIGHT$", "$TITLE$", "$BGCOLOR$" (six hex digits) and "$VERSION$" (the SWF version) are replaced,
// each escaped for HTML.
QString FillHtmlTemplate(const QString& strTemplate, const QString& strSwfName, int nWidth, int nHeight,
                         const QString& strTitle, uint32_t nBackground, int nVersion);
// The template the program ships with.
QString DefaultHtmlTemplate();
