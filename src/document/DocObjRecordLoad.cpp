// Reading the movie's own record of every version from 1 to the current one, with the defaults and
// conversions that older versions need. Items are read in file order; each step notes the version
// that introduced it.
#include <algorithm>

#include "DocObj.h"
#include "RecordHelpers.h"
#include "authoring/runtime/KVObjectBase.h"
#include "document/StringIds.h"
#include "foundation/StringTable.h"
#include "media/LegacySound.h"
#include "media/StringIds.h"
#include "model/ContentList.h"
#include "model/GuideLine.h"
#include "model/ModelServices.h"
#include "model/MovieSettings.h"

using namespace RecordItems;

// What the reading of one record carries from step to step.
struct SDocLoadState
{
    unsigned v = 0;
    bool bTextOption = false; // the document-wide text option of files before 41
    // The HTML parameters of files before 65, stored as flags and list indexes.
    int nLoop = 1, nMenu = 1, nQuality = 3, nScale = 0, nWindowMode = 0, nAlign = 0, nSAlign = 0;
    int nFullSize = 0, nPlay = 1, nDeviceFont = 0, nScriptAccess = 2;
    QString strBase;
};

namespace
{
const char16_t* const kAlignWords[] = {u"", u"l", u"r", u"t", u"b", u"tl", u"tr", u"bl", u"br"};
const char16_t* const kScriptAccessWords[] = {u"always", u"never", u"samedomain"};
const char16_t* const kQualityWords[] = {u"low", u"autolow", u"autohigh", u"high", u"best"};
const char16_t* const kScaleWords[] = {u"showall", u"noborder", u"exactfit"};
const char16_t* const kWindowModeWords[] = {u"window", u"opaque", u"transparent"};

template <size_t N>
CKVValue WordAt(const char16_t* const (&words)[N], int nIndex)
{
    return CKVValue((nIndex >= 0 && nIndex < static_cast<int>(N)) ? QString::fromUtf16(words[nIndex])
                                                                  : QString());
}

// Text definition and text effect choices of files 10 to 27 used other codes.
int ConvertOldTextChoice(int n)
{
    return n == 0 ? 0 : (n == 4 ? 2 : 1);
}

void ClampViewScales(CMatrix3& m)
{
    const CDoublePoint scales = m.GetScales();
    double sx = scales.x;
    double sy = scales.y;
    if (sx > 999.99 || sy > 999.99)
    {
        sx = sy = 999.99;
    }
    if (sx < 0.001 || sy < 0.001)
    {
        sx = sy = 0.001;
    }
    m.SetScales(sx, sy);
    m.SetAngles(0.0, 90.0); // no rotation and no skew in a view
}
} // namespace

void CDocObj::LoadSettings(CArchive& ar, unsigned v, bool bFullDocument)
{
    SDocLoadState st;
    st.v = v;
    LoadStageAndSwf(ar, st, bFullDocument);
    LoadExportSizes(ar, st);
    LoadViewAndScriptOptions(ar, st);
    LoadGridAndSound(ar, st);
    LoadHtmlAndFolders(ar, st);
}

void CDocObj::LoadStageAndSwf(CArchive& ar, SDocLoadState& st, bool bFullDocument)
{
    CMovieSettings& s = *m_pSettings;
    const unsigned v = st.v;
    ar >> s.m_stageSize.x >> s.m_stageSize.y >> s.m_dFrameRate;
    s.m_clrBackground.Serialize(ar);
    s.m_nRemoveOffStageObjects = v >= 2 ? ReadBoolInt(ar) : 1;
    if (v >= 3 && v < 29)
    {
        ReadInt(ar);
    }
    s.m_nOffsetForMovieClip = v >= 3 ? ReadBoolInt(ar) : 0;
    s.m_nCompressSwf = v >= 22 ? ReadBoolInt(ar) : 1;
    if (v >= 4 && v < 65)
    {
        st.nLoop = ReadInt(ar);
        st.nMenu = ReadInt(ar);
    }
    s.m_nTextDefinedAs = 0;
    if (v >= 4)
    {
        const int n = ReadInt(ar);
        s.m_nTextDefinedAs = v < 10 ? (n != 0 ? 1 : 0) : (v < 28 ? ConvertOldTextChoice(n) : n);
    }
    if (v >= 4 && v < 65)
    {
        st.nQuality = ReadInt(ar);
        st.nScale = ReadInt(ar);
        st.nWindowMode = ReadInt(ar);
        st.nAlign = ReadInt(ar);
        if (v >= 13)
        {
            st.nSAlign = ReadInt(ar);
            st.strBase = ar.ReadString();
        }
    }
    if (v >= 8 && v < 65)
    {
        st.nFullSize = ReadInt(ar);
    }
    if (v >= 5 && bFullDocument)
    {
        SerializeContentList(ar);
    }
    if (!m_pContentList)
    {
        m_pContentList = new CContentList(this);
        m_pContentList->SetNameRaw(QStringLiteral("Content"));
    }
    if (v == 6)
    {
        // Version 6 kept its shapes in a map of SWF characters, which the shapes take their data
        // from; without a reader of that map the file cannot be converted.
        throw CArchiveException(CArchiveException::badSchema, QStringLiteral("Movie files of version 6"));
    }
    s.m_nShareFonts = v >= 9 ? ReadInt(ar) : 2;
    if (v < 12 && (s.m_nShareFonts == 1 || s.m_nShareFonts == 2))
    {
        s.m_nShareFonts = 3 - s.m_nShareFonts; // "across scene" and "across movie" swapped places
    }
    s.m_nTextEffectsUse = v >= 10 ? ReadInt(ar) : 1;
    if (v < 28)
    {
        s.m_nTextEffectsUse = ConvertOldTextChoice(s.m_nTextEffectsUse);
    }
    s.m_nAllowImportTextAsText = v >= 14 ? ReadBoolInt(ar) : 1;
    s.m_nPreloadContent = v >= 15 ? ReadInt(ar) : 0;
}

void CDocObj::LoadExportSizes(CArchive& ar, SDocLoadState& st)
{
    CMovieSettings& s = *m_pSettings;
    const unsigned v = st.v;
    if (v >= 16)
    {
        ar >> s.m_nAviHeight >> s.m_nAviWidth;
        s.m_nAviLockAspect = ReadBoolInt(ar);
        ar >> s.m_nAviCodec >> s.m_nAviQuality >> s.m_nAviKeyFrameEvery >> s.m_nAviDataRate;
        s.m_nAviUseMovieSize = ReadBoolInt(ar);
        s.m_strAviCodecName = v >= 56 ? ar.ReadString() : QString();
        s.m_nAviExtraFrames = v >= 20 ? ReadInt(ar) : 0;
    }
    else
    {
        s.m_nAviWidth = 320;
        s.m_nAviHeight = 200;
        s.m_nAviLockAspect = s.m_nAviUseMovieSize = 1;
        s.m_nAviCodec = kFourccUncompressed;
        s.m_strAviCodecName = LoadResString(IDS_UNCOMPRESSED);
        s.m_nAviExtraFrames = 0;
        s.m_nAviQuality = 5000;
        s.m_nAviDataRate = 10;
        s.m_nAviKeyFrameEvery = 15;
    }
    s.m_nGifWidth = s.m_nGifHeight = s.m_nPngWidth = s.m_nPngHeight = 256;
    s.m_nGifLockAspect = s.m_nGifUseMovieSize = s.m_nPngLockAspect = s.m_nPngUseMovieSize = 1;
    s.m_nGifExtraFrames = s.m_nGifLoops = s.m_nPngExtraFrames = 0;
    s.m_nGifLoopCount = 1;
    s.m_nGifColorBits = 8;
    if (v >= 55)
    {
        ar >> s.m_nGifWidth >> s.m_nGifHeight;
        s.m_nGifLockAspect = ReadBoolInt(ar);
        s.m_nGifUseMovieSize = ReadBoolInt(ar);
        ar >> s.m_nGifExtraFrames >> s.m_nGifLoopCount;
        s.m_nGifLoops = ReadBoolInt(ar);
        ar >> s.m_nGifColorBits;
    }
    if (v >= 60)
    {
        ar >> s.m_nPngWidth >> s.m_nPngHeight;
        s.m_nPngLockAspect = ReadBoolInt(ar);
        s.m_nPngUseMovieSize = ReadBoolInt(ar);
        ar >> s.m_nPngExtraFrames;
    }
    if (v >= 61)
    {
        DeleteAllGuides();
        const int32_t n = ReadBoundedCount(ar, 12);
        for (int32_t i = 0; i < n; ++i)
        {
            m_aGuides.push_back(new CGuideLine(true, -1.0));
            m_aGuides.back()->Serialize(ar);
        }
    }
}

void CDocObj::LoadViewAndScriptOptions(CArchive& ar, SDocLoadState& st)
{
    CMovieSettings& s = *m_pSettings;
    if (st.v == 18)
    {
        // Some version-18 files already hold the version-19 items from here on; they are told
        // apart by the byte at this position, which the next item reads again.
        uint8_t nProbe = 0;
        ar >> nProbe;
        if (nProbe != 2)
        {
            st.v = 19;
        }
        ar.SeekRelative(-1);
    }
    const unsigned v = st.v;
    s.m_nMaskOffStageObjects = v >= 19 ? ReadBoolInt(ar) : 0;
    if (v < 41)
    {
        st.bTextOption = v >= 21 ? ReadBoolInt(ar) : false;
        ApplyDocumentTextOption(st.bTextOption);
    }
    s.m_nStopAtEnd = v >= 23 ? ReadBoolInt(ar) : 0;
    if (v >= 11)
    {
        s.m_viewMatrix.Serialize(ar);
    }
    ClampViewScales(s.m_viewMatrix);
    if (v >= 5 && v <= 11)
    {
        ConvertPictureObjects();
    }
    s.m_strSavedOnComputer.clear();
    s.m_strSavedByUser.clear();
    if (v >= 17)
    {
        ar >> s.m_strSavedOnComputer >> s.m_strSavedByUser;
    }
    s.m_savedViewSize = s.m_stageSize;
    if (v >= 18)
    {
        ar >> s.m_savedViewSize.x >> s.m_savedViewSize.y;
    }
    s.m_dMotionPathHandleLength = 20;
    if (v >= 24 && v <= 73)
    {
        s.m_dMotionPathHandleLength = ReadDouble(ar) / (v < 28 ? 20.0 : 1.0);
    }
    if (v >= 25 && v <= 44)
    {
        ReadInt(ar);
    }
    s.m_nGlobalMouseProperties = v >= 26 ? ReadBoolInt(ar) : 0;
    s.m_dImageQualityReduction = s.m_dShapeQualityReduction = s.m_dImageResolutionReduction = 0;
    if (v >= 27)
    {
        ar >> s.m_dImageQualityReduction >> s.m_dShapeQualityReduction >> s.m_dImageResolutionReduction;
        RefreshBitmapFills(s.m_dImageQualityReduction != 0 || s.m_dImageResolutionReduction != 0);
    }
    s.m_nPreviewFrame = v >= 30 ? ReadInt(ar) : ar.GetOldPreviewFrameMarker();
    s.m_nSharedMathLibrary = v >= 31 ? ReadBoolInt(ar) : 0;
    if (v >= 32 && v < 59)
    {
        ReadInt(ar); // the old grouping option, which nothing converts here any more
    }
    s.m_nPhysicsProperties = v >= 33 ? ReadBoolInt(ar) : 0;
    s.m_nRotateShrinkFix = v >= 34 ? ReadBoolInt(ar) : 0;
    s.m_nSwfVersion = v >= 35 ? ReadInt(ar) : -1;
    s.m_nClassPerformanceMode = v >= 76 ? ReadInt(ar) : 0;
    if (v >= 36)
    {
        ReadInt(ar); // the AlignTo preference at the time of the save
        if (v < 38)
        {
            ReadInt(ar);
        }
    }
    if (v == 37 || v == 38)
    {
        // Guides of these versions belong to every scene; the scenes take copies of them.
        DeleteAllGuides();
        const int32_t n = ReadBoundedCount(ar, 12);
        for (int32_t i = 0; i < n; ++i)
        {
            CGuideLine guide(true, -1.0);
            guide.Serialize(ar);
            for (POSITION p = GetChildren().GetHeadPosition(); p;)
            {
                GetChildren().GetNext(p)->AddGuideCopy(guide.IsVertical(), guide.GetPosition());
            }
        }
    }
    s.m_nIncludeTracing = v >= 40 ? ReadBoolInt(ar) : 0;
}

void CDocObj::LoadGridAndSound(CArchive& ar, SDocLoadState& st)
{
    CMovieSettings& s = *m_pSettings;
    const unsigned v = st.v;
    if (v >= 42)
    {
        ar >> s.m_nGridOption >> s.m_gridSpacing.x >> s.m_gridSpacing.y;
        for (bool* pFlag : {&s.m_bSnapToGrid, &s.m_bSnapToGuides, &s.m_bSnapToObjectHandles,
                            &s.m_bSnapToPixels, &s.m_bShowGrid, &s.m_bShowGuides, &s.m_bGuideOption})
        {
            *pFlag = ReadBoolInt(ar);
        }
        s.m_clrGrid = ReadColorRgb(ar);
        s.m_clrGuide = ReadColorRgb(ar);
        ar >> s.m_dMotionPathHandleLength;
        s.m_bLockGuides = ReadBoolInt(ar);
        ar >> s.m_dSnapTolerance;
    }
    if (v >= 43 && v < 65)
    {
        st.nPlay = ReadInt(ar);
        st.nDeviceFont = ReadInt(ar);
        st.nScriptAccess = ReadInt(ar);
    }
    if (v >= 44)
    {
        s.m_nExposeSwf6Properties = ReadBoolInt(ar);
    }
    if (v >= 75)
    {
        s.m_nSceneNavigationWhenLoaded = ReadBoolInt(ar);
    }
    if (v < 30)
    {
        PruneChildSelections();
    }
    s.m_nSoundMp3Format = -1;
    if (v >= 50)
    {
        ar >> s.m_nSoundSampleRate >> s.m_nSoundChannels >> s.m_nSoundOption >> s.m_nSoundCompression >>
            s.m_nSoundAdpcmBits;
        s.m_nSoundChannels = std::max(s.m_nSoundChannels, 0);
        s.m_nSoundUseLame = ReadBoolInt(ar);
    }
    if (v >= 62)
    {
        // The chosen MP3 format; no format list is known here, so no format stays chosen.
        ReadInt(ar);
        ar.ReadString();
        ReadInt(ar);
        if (v == 66)
        {
            ReadInt(ar);
        }
    }
    else if (v >= 57)
    {
        ReadInt(ar);
    }
    FixTextVariableNames(v < 62 && GetSwfVersion() > 4);
    if (s.m_nSoundSampleRate == 0)
    {
        s.m_nSoundUseLame = 0;
    }
    if (v < 49)
    {
        // Sound items and soundtracks become media items and audio objects.
        ConvertLegacySounds(this);
    }
    if (v < 51)
    {
        ConvertSoundPlayEffects();
    }
    m_bLoaded = true;
    if (v < 46)
    {
        AdoptMasterReferenceAnchors();
    }
    if (v < 47)
    {
        ConvertReferenceAnchorPoints();
    }
    if (v >= 53)
    {
        s.m_bSnapToAnchorWithShift = ReadBoolByte(ar);
    }
    if (v >= 54)
    {
        s.m_nLockStageAspect = ReadBoolInt(ar);
    }
    if (v >= 58)
    {
        ReadInt(ar); // the AlignBy preference at the time of the save
    }
}

void CDocObj::LoadHtmlAndFolders(CArchive& ar, SDocLoadState& st)
{
    CMovieSettings& s = *m_pSettings;
    const unsigned v = st.v;
    if (v >= 63)
    {
        ar >> s.m_strHtmlSwfFileName >> s.m_strHtmlTemplate;
        s.m_bHtmlDefaultSwfFileName = ReadBoolByte(ar);
        s.m_bHtmlDefaultTemplate = ReadBoolByte(ar);
    }
    if (v == 63)
    {
        LoadVersion63Parameters(ar);
    }
    if (v >= 64)
    {
        s.m_aFtpUploads.clear();
        const int32_t n = ReadBoundedCount(ar, 5);
        for (int32_t i = 0; i < n; ++i)
        {
            SFtpUpload f;
            ar >> f.m_strFile;
            f.m_nType = ReadInt(ar);
            if (v >= 71)
            {
                ar >> f.m_strRootPath;
                f.m_bRecurse = ReadBoolInt(ar);
            }
            s.m_aFtpUploads.push_back(f);
        }
        m_pExportSettings->Serialize(ar);
    }
    if (v < 65)
    {
        ApplyOldHtmlParameters(st);
    }
    if (v >= 68)
    {
        ar >> s.m_nGridPosition;
    }
    if (v >= 69)
    {
        for (int* p : {&s.m_nGifAllowFrameRateChange, &s.m_nGifTransparency, &s.m_nAviAllowFrameRateChange,
                       &s.m_nAviTransparency, &s.m_nAviExportAudio, &s.m_nPngAllowFrameRateChange,
                       &s.m_nPngTransparency})
        {
            *p = ReadBoolInt(ar);
        }
    }
    if (v >= 70)
    {
        for (QString& str : s.m_astrBaseFolders)
        {
            ar >> str;
        }
    }
    if (v >= 72)
    {
        ar >> s.m_strExtraText;
    }
    if (v >= 73)
    {
        const int32_t n = ReadBoundedCount(ar, 1);
        if (n != 0)
        {
            s.m_aPendingAfterOpenScripts.assign(static_cast<size_t>(n), QString());
            for (QString& str : s.m_aPendingAfterOpenScripts)
            {
                ar >> str;
            }
        }
    }
    if (v >= 74)
    {
        ar >> s.m_nPencilSmoothing >> s.m_nPencilOption;
    }
}

void CDocObj::LoadVersion63Parameters(CArchive& ar)
{
    // Files of version 63 kept the HTML parameters as name and value pairs; they become
    // component parameters of the export settings.
    CKVObjectBase* pHtml = m_pExportSettings->GetComponentScope().Get();
    CComponentDefinition& d = m_pExportSettings->EditComponentDefinition();
    const int32_t n = ReadBoundedCount(ar, 2);
    for (int32_t i = 0; i < n; ++i)
    {
        const QString strName = ar.ReadString();
        const QString strValue = ar.ReadString();
        pHtml->SetProperty(strName, CKVValue(strValue), false);
        d.AddParameter(strName, strName, QString(), ptString, 1, QString(), false);
    }
    m_pExportSettings->OnComponentDefinitionEdited();
}

void CDocObj::ApplyOldHtmlParameters(const SDocLoadState& st)
{
    CKVObjectBase* pHtml = m_pExportSettings->GetComponentScope().Get();
    const struct
    {
        const char16_t* pszName;
        CKVValue value;
    } aValues[] = {{u"loop", CKVValue(st.nLoop != 0)},
                   {u"play", CKVValue(st.nPlay != 0)},
                   {u"menu", CKVValue(st.nMenu != 0)},
                   {u"fullsize", CKVValue(st.nFullSize != 0)},
                   {u"devicefont", CKVValue(st.nDeviceFont != 0)},
                   {u"salign", WordAt(kAlignWords, st.nSAlign)},
                   {u"align", WordAt(kAlignWords, st.nAlign)},
                   {u"allowscriptaccess", WordAt(kScriptAccessWords, st.nScriptAccess)},
                   {u"quality", WordAt(kQualityWords, st.nQuality)},
                   {u"scale", WordAt(kScaleWords, st.nScale)},
                   {u"wmode", WordAt(kWindowModeWords, st.nWindowMode)},
                   {u"base", CKVValue(st.strBase)}};
    for (const auto& value : aValues)
    {
        pHtml->SetProperty(QString::fromUtf16(value.pszName), value.value, false);
    }
}
