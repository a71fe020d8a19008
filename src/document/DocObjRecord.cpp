// The movie's own record in the movie file, after the node record: every movie-wide setting, the
// library and the export settings, and the reading of every older version.
#include <QSysInfo>

#include "DocObj.h"
#include "LoadFixups.h"
#include "RecordHelpers.h"
#include "foundation/Archive.h"
#include "foundation/LoadFailObjs.h"
#include "model/ContentList.h"
#include "model/GuideLine.h"
#include "model/ModelServices.h"
#include "model/MovieSettings.h"
#include "model/symbol/SymbolObj.h"
#include "model/symbol/SymbolScriptPasses.h"
#include "script/statements/FrameStatements.h"

using namespace RecordItems;

// ---- The common frame of both directions ----

void CDocObj::Serialize(CArchive& ar)
{
    SerializeBody(ar, true);
}

namespace
{
// The fix-ups that need the whole movie read, in one walk: jumps of the first script records learn
// whether their scene still applies (everywhere, event lists too), and old Snake records, which gave
// their periods in frames of the letters' timeline, are converted by the loaded text (on the effects
// of the node tree's symbols, not inside text, whose letters hold no effects of their own). Neither
// reads what the other changes. A symbol's events read from its own record are printed into its
// script text once their jumps are settled.
void FixUpLoadedNode(CBrivoObj* pNode, bool bEffects)
{
    if (auto* pJump = DynamicDowncast<CActionGotoFrame>(pNode))
    {
        pJump->FixLegacyRecord();
    }
    if (CSymbolObj* pSymbol = AsSymbol(pNode))
    {
        if (bEffects)
        {
            for (POSITION pos = pSymbol->GetEffectList().GetChildren().GetHeadPosition(); pos;)
            {
                pSymbol->GetEffectList().GetNextItem(pos)->ConvertLegacyPeriods();
            }
        }
        for (CEventList* pList : pSymbol->MadeEventLists())
        {
            if (pList)
            {
                FixUpLoadedNode(pList, false);
            }
        }
        WriteScriptOfLoadedEvents(*pSymbol);
    }
    const bool bChildEffects = bEffects && !pNode->IsText();
    for (POSITION pos = pNode->GetChildren().GetHeadPosition(); pos;)
    {
        FixUpLoadedNode(pNode->GetChildren().GetNext(pos), bChildEffects);
    }
}
} // namespace

void CDocObj::SerializeNested(CArchive& ar)
{
    SerializeBody(ar, false);
}

void CDocObj::SerializeBody(CArchive& ar, bool bFullDocument)
{
    const bool bSavedFull = m_bFullDocumentRecord;
    m_bFullDocumentRecord = bFullDocument;
    struct SRestore
    {
        CDocObj* p;
        bool bFull;
        ~SRestore() { p->m_bFullDocumentRecord = bFull; }
    } restore{this, bSavedFull};
    m_bPasting = false;
    const bool bDiskFile = ar.GetFile() && !ar.GetFile()->IsMemoryFile();
    if (ar.IsLoading())
    {
        if (bFullDocument)
        {
            PrepareForLoad(this);
        }
        m_bLoaded = false;
        ResetNewerFileWarning();
        ClearRenameLog();
    }
    ar.SetOldPreviewFrameMarker(0);
    try
    {
        CBrivoObj::Serialize(ar);
        CLoadFailObjs guard(ar, this);
        uint8_t nStored = kSchema;
        if (ar.IsStoring())
        {
            ar << nStored;
            CheckSchemaVersion(ar, nStored, kSchema);
            StoreSettings(ar, bFullDocument);
        }
        else
        {
            ar >> nStored;
            CheckSchemaVersion(ar, nStored, kSchema);
            LoadSettings(ar, nStored, bFullDocument);
        }
    }
    catch (CException& e)
    {
        if (m_bLiveDocument && bDiskFile)
        {
            ProgressWindow().Close();
        }
        m_bPasting = false;
        m_bLoaded = true;
        if (ar.IsLoading())
        {
            DeleteFailedLoadObjects(0);
            // A file that ends early and names a newer build than this one was written by that build;
            // a name that is not a build name comes from a damaged file, which is reported as damaged.
            if (dynamic_cast<CArchiveException*>(&e) && IsBuildName(m_strBuildName) &&
                m_strBuildName != GetRunningBuildName() &&
                BuildDatePart(GetRunningBuildName()) < BuildDatePart(m_strBuildName))
            {
                CheckSchemaVersion(ar, 1, 0);
            }
        }
        throw;
    }
    if (m_bLiveDocument && bDiskFile)
    {
        ProgressWindow().Close();
    }
    if (ar.IsLoading())
    {
        // With every scene, clip and text in place: one walk over the movie, then the library when it
        // hangs elsewhere (its jumps only).
        FixUpLoadedNode(this, true);
        if (CContentList* pLibrary = GetContentList(); pLibrary && pLibrary->GetParent() != this)
        {
            FixUpLoadedNode(pLibrary, false);
        }
    }
    if (!m_pSnapshotContext && !m_bLoadingCopy)
    {
        BuildChangeReport();
        ShowChangeReport();
    }
    else
    {
        LoadFixups::ClearAll();
    }
    m_bPasting = false;
}

// ---- Writing ----

void CDocObj::StoreSettings(CArchive& ar, bool bFullDocument)
{
    CMovieSettings& s = *m_pSettings;
    ar << s.m_stageSize.x << s.m_stageSize.y << s.m_dFrameRate;
    s.m_clrBackground.Serialize(ar);
    ar << s.m_nRemoveOffStageObjects << s.m_nOffsetForMovieClip << s.m_nCompressSwf << s.m_nTextDefinedAs;
    if (bFullDocument)
    {
        SerializeContentList(ar);
    }
    ar << s.m_nShareFonts << s.m_nTextEffectsUse << s.m_nAllowImportTextAsText << s.m_nPreloadContent;
    ar << s.m_nAviHeight << s.m_nAviWidth << s.m_nAviLockAspect << s.m_nAviCodec << s.m_nAviQuality
       << s.m_nAviKeyFrameEvery << s.m_nAviDataRate << s.m_nAviUseMovieSize << s.m_strAviCodecName
       << s.m_nAviExtraFrames;
    ar << s.m_nGifWidth << s.m_nGifHeight << s.m_nGifLockAspect << s.m_nGifUseMovieSize << s.m_nGifExtraFrames
       << s.m_nGifLoopCount << s.m_nGifLoops << s.m_nGifColorBits;
    ar << s.m_nPngWidth << s.m_nPngHeight << s.m_nPngLockAspect << s.m_nPngUseMovieSize
       << s.m_nPngExtraFrames;
    ar << static_cast<int32_t>(m_aGuides.size());
    for (CGuideLine* pGuide : m_aGuides)
    {
        pGuide->Serialize(ar);
    }
    ar << s.m_nMaskOffStageObjects << s.m_nStopAtEnd;
    s.m_viewMatrix.Serialize(ar);
    s.m_strSavedOnComputer = QSysInfo::machineHostName().left(255);
    s.m_strSavedByUser = qEnvironmentVariable("USER").left(255);
    // No stage view is known to the movie here: the saved view size is the stage size.
    s.m_savedViewSize = s.m_stageSize;
    ar << s.m_strSavedOnComputer << s.m_strSavedByUser << s.m_savedViewSize.x << s.m_savedViewSize.y;
    ar << s.m_nGlobalMouseProperties << s.m_dImageQualityReduction << s.m_dShapeQualityReduction
       << s.m_dImageResolutionReduction << s.m_nPreviewFrame << s.m_nSharedMathLibrary
       << s.m_nPhysicsProperties << s.m_nRotateShrinkFix << s.m_nSwfVersion << s.m_nClassPerformanceMode;
    ar << static_cast<int32_t>(-1); // the cached AlignTo preference, which nothing reads back
    ar << s.m_nIncludeTracing << s.m_nGridOption << s.m_gridSpacing.x << s.m_gridSpacing.y;
    for (bool b : {s.m_bSnapToGrid, s.m_bSnapToGuides, s.m_bSnapToObjectHandles, s.m_bSnapToPixels,
                   s.m_bShowGrid, s.m_bShowGuides, s.m_bGuideOption})
    {
        WriteBoolInt(ar, b);
    }
    WriteColorRgb(ar, s.m_clrGrid);
    WriteColorRgb(ar, s.m_clrGuide);
    ar << s.m_dMotionPathHandleLength;
    WriteBoolInt(ar, s.m_bLockGuides);
    ar << s.m_dSnapTolerance << s.m_nExposeSwf6Properties << s.m_nSceneNavigationWhenLoaded;
    ar << s.m_nSoundSampleRate << s.m_nSoundChannels << s.m_nSoundOption << s.m_nSoundCompression
       << s.m_nSoundAdpcmBits << s.m_nSoundUseLame;
    // The chosen MP3 format by its first number, name and last number; no format list is known here.
    ar << static_cast<int32_t>(0) << QString() << static_cast<int32_t>(-1);
    ar << static_cast<uint8_t>(s.m_bSnapToAnchorWithShift ? 1 : 0) << s.m_nLockStageAspect;
    ar << static_cast<int32_t>(-1); // the cached AlignBy preference
    ar << s.m_strHtmlSwfFileName << s.m_strHtmlTemplate
       << static_cast<uint8_t>(s.m_bHtmlDefaultSwfFileName ? 1 : 0)
       << static_cast<uint8_t>(s.m_bHtmlDefaultTemplate ? 1 : 0);
    ar << static_cast<int32_t>(s.m_aFtpUploads.size());
    for (const SFtpUpload& f : s.m_aFtpUploads)
    {
        ar << f.m_strFile << static_cast<int32_t>(f.m_nType) << f.m_strRootPath;
        WriteBoolInt(ar, f.m_bRecurse);
    }
    m_pExportSettings->Serialize(ar);
    ar << s.m_nGridPosition << s.m_nGifAllowFrameRateChange << s.m_nGifTransparency
       << s.m_nAviAllowFrameRateChange << s.m_nAviTransparency << s.m_nAviExportAudio
       << s.m_nPngAllowFrameRateChange << s.m_nPngTransparency;
    for (const QString& str : s.m_astrBaseFolders)
    {
        ar << str;
    }
    ar << s.m_strExtraText << static_cast<int32_t>(s.m_aPendingAfterOpenScripts.size());
    for (const QString& str : s.m_aPendingAfterOpenScripts)
    {
        ar << str;
    }
    ar << s.m_nPencilSmoothing << s.m_nPencilOption;
}

void CDocObj::SerializeContentList(CArchive& ar)
{
    SSnapshotContext* pContext = m_pSnapshotContext;
    const bool bActive = pContext ? pContext->m_bActive : false;
    if (pContext)
    {
        pContext->m_bActive = false; // the library is written and read as in a file
    }
    struct SRestore
    {
        SSnapshotContext* p;
        bool b;
        ~SRestore()
        {
            if (p)
            {
                p->m_bActive = b;
            }
        }
    } restore{pContext, bActive};
    if (ar.IsStoring())
    {
        m_pContentList->Serialize(ar);
        return;
    }
    // The new library reads itself while it belongs to nobody, so that a failed read frees it.
    auto* pNew = new CContentList();
    pNew->Serialize(ar);
    pNew->SetParent(this);
    CContentList* pOld = m_pContentList;
    m_pContentList = pNew;
    for (POSITION p = pNew->GetChildren().GetHeadPosition(); p;)
    {
        const QString strName = pNew->GetChildren().GetNext(p)->GetName();
        if (!strName.isEmpty())
        {
            RelinkLibraryInstances(strName, strName);
        }
    }
    if (pOld)
    {
        pOld->SetParent(nullptr);
        DeleteObject(pOld);
    }
}
