#pragma once

#include <vector>

#include <QString>

#include "app/ExportMediaSettings.h"
#include "model/MovieSettings.h"

class CDocObj;

// The working copies of the export settings sheet's SWF and Script pages: read from a movie, compared
// with it, and written back into it as one undo step.
struct SSwfPageSettings
{
    int nVersionIndex = 2; // SWF version - 4
    bool bOffsetForMovieClip = false;
    bool bImportTextAsText = false; // also protects the movie against import as shapes
    bool bRemoveOffStage = false;
    bool bMaskOffStage = false;
    bool bCompress = false;
    double dImageQuality = 0; // percentages: 100 - the movie's reductions
    double dImageResolution = 0;
    double dShapeQuality = 0;
    int nPreloadContent = 4;
    int nShareFonts = 3;
    int nTextDefinedAs = 2;
    int nTextEffectsUse = 2;

    bool operator==(const SSwfPageSettings&) const = default;
    static SSwfPageSettings FromMovie(const CDocObj* pDoc);
    bool DiffersFrom(const CDocObj* pDoc) const;
    void ApplyTo(CDocObj* pDoc) const;
    // What closing the sheet with OK settles: movies before SWF 6 are never compressed.
    void FinishOk();
};

struct SScriptPageSettings
{
    int nVersionIndex = 2;
    bool bPhysicsProperties = false;
    bool bIncludeTracing = false;
    bool bGlobalMouseProperties = false;
    bool bSharedMathLibrary = false;
    bool bRotateShrinkFix = false;
    bool bExposeSwf6Properties = false;
    int nClassPerformanceMode = 0;
    bool bSceneNavigationWhenLoaded = false;

    bool operator==(const SScriptPageSettings&) const = default;
    static SScriptPageSettings FromMovie(const CDocObj* pDoc);
    bool DiffersFrom(const CDocObj* pDoc) const;
    void ApplyTo(CDocObj* pDoc) const;
    // Options the chosen version has no use for are cleared.
    void FinishOk();
};

// Writes both pages into the movie as one undo step ("Export settings for movie"), only when something
// differs; answers whether the movie changed. Both pages carry the same (shared) version.
bool ApplyExportSettings(CDocObj* pDoc, const SSwfPageSettings& swf, const SScriptPageSettings& script);

// Every page's working copy, as the sheet holds them.
struct SExportSheetSettings
{
    SSwfPageSettings swf;
    SScriptPageSettings script;
    SHtmlExportSettings html;
    SAviExportSettings avi;
    SGifExportSettings gif;
    SPictureExportSettings png;
    SSoundtrackExportSettings soundtrack;
    std::vector<SFtpUpload> aFtpUploads;

    static SExportSheetSettings FromMovie(const CDocObj* pDoc);
    bool DiffersFrom(const CDocObj* pDoc) const;
};
// As above for every page: the changed pages are written as one undo step, in the sheet's order.
bool ApplyExportSettings(CDocObj* pDoc, const SExportSheetSettings& sheet);
