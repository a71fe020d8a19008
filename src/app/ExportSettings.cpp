#include "app/ExportSettings.h"

#include <cmath>
#include <utility>

#include "app/StringIds.h"
#include "document/DocObj.h"
#include "foundation/StringTable.h"
#include "model/MovieSettings.h"

namespace
{
// The kind of undo step that export settings make.
constexpr int kExportSettingsUndoKind = 4;

double PercentOf(double dReduction)
{
    return 100.0 - std::trunc(dReduction);
}
} // namespace

namespace
{
// The on/off options of the pages and the movie's settings that keep them.
template <typename TPage>
using SFlag = std::pair<bool TPage::*, int CMovieSettings::*>;
const SFlag<SSwfPageSettings> kSwfFlags[] = {
    {&SSwfPageSettings::bOffsetForMovieClip, &CMovieSettings::m_nOffsetForMovieClip},
    {&SSwfPageSettings::bImportTextAsText, &CMovieSettings::m_nAllowImportTextAsText},
    {&SSwfPageSettings::bRemoveOffStage, &CMovieSettings::m_nRemoveOffStageObjects},
    {&SSwfPageSettings::bMaskOffStage, &CMovieSettings::m_nMaskOffStageObjects},
    {&SSwfPageSettings::bCompress, &CMovieSettings::m_nCompressSwf}};
const SFlag<SScriptPageSettings> kScriptFlags[] = {
    {&SScriptPageSettings::bPhysicsProperties, &CMovieSettings::m_nPhysicsProperties},
    {&SScriptPageSettings::bIncludeTracing, &CMovieSettings::m_nIncludeTracing},
    {&SScriptPageSettings::bGlobalMouseProperties, &CMovieSettings::m_nGlobalMouseProperties},
    {&SScriptPageSettings::bSharedMathLibrary, &CMovieSettings::m_nSharedMathLibrary},
    {&SScriptPageSettings::bRotateShrinkFix, &CMovieSettings::m_nRotateShrinkFix},
    {&SScriptPageSettings::bExposeSwf6Properties, &CMovieSettings::m_nExposeSwf6Properties},
    {&SScriptPageSettings::bSceneNavigationWhenLoaded, &CMovieSettings::m_nSceneNavigationWhenLoaded}};

template <typename TPage, size_t N>
void ReadFlags(TPage& page, const CMovieSettings& m, const SFlag<TPage> (&aFlags)[N])
{
    for (const auto& [pPage, pMovie] : aFlags)
    {
        page.*pPage = m.*pMovie != 0;
    }
}

template <typename TPage, size_t N>
void WriteFlags(const TPage& page, CMovieSettings& m, const SFlag<TPage> (&aFlags)[N])
{
    for (const auto& [pPage, pMovie] : aFlags)
    {
        m.*pMovie = page.*pPage ? 1 : 0;
    }
}
} // namespace

SSwfPageSettings SSwfPageSettings::FromMovie(const CDocObj* pDoc)
{
    SSwfPageSettings s;
    if (!pDoc)
    {
        return s;
    }
    const CMovieSettings& m = pDoc->GetSettings();
    s.nVersionIndex = pDoc->GetSwfVersion() - 4;
    ReadFlags(s, m, kSwfFlags);
    s.dImageQuality = PercentOf(m.m_dImageQualityReduction);
    s.dImageResolution = PercentOf(m.m_dImageResolutionReduction);
    s.dShapeQuality = PercentOf(m.m_dShapeQualityReduction);
    s.nPreloadContent = m.m_nPreloadContent;
    s.nShareFonts = m.m_nShareFonts;
    s.nTextDefinedAs = m.m_nTextDefinedAs;
    s.nTextEffectsUse = m.m_nTextEffectsUse;
    return s;
}

bool SSwfPageSettings::DiffersFrom(const CDocObj* pDoc) const
{
    return pDoc && !(*this == FromMovie(pDoc));
}

void SSwfPageSettings::ApplyTo(CDocObj* pDoc) const
{
    pDoc->SetSwfVersion(nVersionIndex + 4);
    CMovieSettings& m = pDoc->EditSettings();
    WriteFlags(*this, m, kSwfFlags);
    // The page shows whole percentages: a fractional reduction left as shown keeps its exact value.
    const std::pair<double, double CMovieSettings::*> aPercentages[] = {
        {dImageQuality, &CMovieSettings::m_dImageQualityReduction},
        {dShapeQuality, &CMovieSettings::m_dShapeQualityReduction},
        {dImageResolution, &CMovieSettings::m_dImageResolutionReduction}};
    for (const auto& [dPercent, pReduction] : aPercentages)
    {
        if (dPercent != PercentOf(m.*pReduction))
        {
            m.*pReduction = 100.0 - dPercent;
        }
    }
    m.m_nPreloadContent = nPreloadContent;
    m.m_nShareFonts = nShareFonts;
    m.m_nTextDefinedAs = nTextDefinedAs;
    m.m_nTextEffectsUse = nTextEffectsUse;
}

void SSwfPageSettings::FinishOk()
{
    if (nVersionIndex + 4 < 6)
    {
        bCompress = false;
    }
}

SScriptPageSettings SScriptPageSettings::FromMovie(const CDocObj* pDoc)
{
    SScriptPageSettings s;
    if (!pDoc)
    {
        return s;
    }
    s.nVersionIndex = pDoc->GetSwfVersion() - 4;
    ReadFlags(s, pDoc->GetSettings(), kScriptFlags);
    s.nClassPerformanceMode = pDoc->GetSettings().m_nClassPerformanceMode;
    return s;
}

bool SScriptPageSettings::DiffersFrom(const CDocObj* pDoc) const
{
    return pDoc && !(*this == FromMovie(pDoc));
}

void SScriptPageSettings::ApplyTo(CDocObj* pDoc) const
{
    pDoc->SetSwfVersion(nVersionIndex + 4);
    WriteFlags(*this, pDoc->EditSettings(), kScriptFlags);
    pDoc->EditSettings().m_nClassPerformanceMode = nClassPerformanceMode;
}

void SScriptPageSettings::FinishOk()
{
    const int nVersion = nVersionIndex + 4;
    if (nVersion > 4)
    {
        bGlobalMouseProperties = bSharedMathLibrary = bRotateShrinkFix = false;
    }
    if (nVersion < 6)
    {
        bExposeSwf6Properties = false;
    }
    if (nVersion < 7)
    {
        bSceneNavigationWhenLoaded = false;
    }
}

SExportSheetSettings SExportSheetSettings::FromMovie(const CDocObj* pDoc)
{
    SExportSheetSettings sheet;
    sheet.swf = SSwfPageSettings::FromMovie(pDoc);
    sheet.script = SScriptPageSettings::FromMovie(pDoc);
    sheet.html = SHtmlExportSettings::FromMovie(pDoc);
    sheet.avi = SAviExportSettings::FromMovie(pDoc);
    sheet.gif = SGifExportSettings::FromMovie(pDoc);
    sheet.png = SPictureExportSettings::FromMovie(pDoc, SPictureExportSettings::KIND_PNG);
    sheet.soundtrack = SSoundtrackExportSettings::FromMovie(pDoc);
    if (pDoc)
    {
        sheet.aFtpUploads = pDoc->GetSettings().m_aFtpUploads;
    }
    return sheet;
}

bool SExportSheetSettings::DiffersFrom(const CDocObj* pDoc) const
{
    return swf.DiffersFrom(pDoc) || script.DiffersFrom(pDoc) || html.DiffersFrom(pDoc) ||
           avi.DiffersFrom(pDoc) || gif.DiffersFrom(pDoc) ||
           png.DiffersFrom(pDoc, SPictureExportSettings::KIND_PNG) || soundtrack.DiffersFrom(pDoc) ||
           (pDoc && aFtpUploads != pDoc->GetSettings().m_aFtpUploads);
}

bool ApplyExportSettings(CDocObj* pDoc, const SExportSheetSettings& sheet)
{
    if (!pDoc || !sheet.DiffersFrom(pDoc))
    {
        return false;
    }
    pDoc->BeginEditBatch();
    pDoc->AnnounceMovieChange(LoadResString(IDS_UNDO_EXPORT_SETTINGS), false, kExportSettingsUndoKind);
    sheet.swf.ApplyTo(pDoc);
    sheet.script.ApplyTo(pDoc);
    // The other pages write only what changed, so that an untouched page leaves its settings as stored.
    if (sheet.html.DiffersFrom(pDoc))
    {
        sheet.html.ApplyTo(pDoc);
    }
    if (sheet.avi.DiffersFrom(pDoc))
    {
        sheet.avi.ApplyTo(pDoc);
    }
    if (sheet.gif.DiffersFrom(pDoc))
    {
        sheet.gif.ApplyTo(pDoc);
    }
    if (sheet.png.DiffersFrom(pDoc, SPictureExportSettings::KIND_PNG))
    {
        sheet.png.ApplyTo(pDoc, SPictureExportSettings::KIND_PNG);
    }
    if (sheet.soundtrack.DiffersFrom(pDoc))
    {
        sheet.soundtrack.ApplyTo(pDoc);
    }
    if (sheet.aFtpUploads != pDoc->GetSettings().m_aFtpUploads)
    {
        pDoc->EditSettings().m_aFtpUploads = sheet.aFtpUploads;
    }
    pDoc->EndEditBatch();
    pDoc->UpdatePanels();
    return true;
}

bool ApplyExportSettings(CDocObj* pDoc, const SSwfPageSettings& swf, const SScriptPageSettings& script)
{
    SExportSheetSettings sheet = SExportSheetSettings::FromMovie(pDoc);
    sheet.swf = swf;
    sheet.script = script;
    return pDoc && (swf.DiffersFrom(pDoc) || script.DiffersFrom(pDoc)) && ApplyExportSettings(pDoc, sheet);
}
