#include "MovieSettings.h"

#include <tuple>

namespace
{
// The parts of the settings that the movie comparison compares, as one tuple of references.
auto ComparedFields(const CMovieSettings& s)
{
    return std::tie(
        s.m_stageSize, s.m_clrBackground, s.m_dFrameRate, s.m_nRemoveOffStageObjects,
        s.m_nMaskOffStageObjects, s.m_nAllowImportTextAsText, s.m_nStopAtEnd, s.m_nOffsetForMovieClip,
        s.m_nCompressSwf, s.m_nSwfVersion, s.m_nClassPerformanceMode, s.m_nGlobalMouseProperties,
        s.m_nSharedMathLibrary, s.m_nPhysicsProperties, s.m_nExposeSwf6Properties,
        s.m_nSceneNavigationWhenLoaded, s.m_nIncludeTracing, s.m_nRotateShrinkFix, s.m_nPreviewFrame,
        s.m_nShareFonts, s.m_nTextDefinedAs, s.m_nPreloadContent, s.m_nTextEffectsUse, s.m_nGridOption,
        s.m_gridSpacing, s.m_bSnapToGrid, s.m_bSnapToGuides, s.m_bSnapToObjectHandles, s.m_bSnapToPixels,
        s.m_bShowGrid, s.m_bShowGuides, s.m_bGuideOption, s.m_bSnapToAnchorWithShift, s.m_nLockStageAspect,
        s.m_dSnapTolerance, s.m_clrGrid, s.m_clrGuide, s.m_bLockGuides, s.m_dMotionPathHandleLength,
        s.m_nPencilSmoothing, s.m_nPencilOption, s.m_nAviWidth, s.m_nAviHeight, s.m_nAviLockAspect,
        s.m_nAviCodec, s.m_strAviCodecName, s.m_nAviQuality, s.m_nAviKeyFrameEvery, s.m_nAviDataRate,
        s.m_nAviUseMovieSize, s.m_nAviExtraFrames, s.m_nGifWidth, s.m_nGifHeight, s.m_nGifLockAspect,
        s.m_nGifUseMovieSize, s.m_nGifExtraFrames, s.m_nGifLoopCount, s.m_nGifLoops, s.m_nGifColorBits,
        s.m_nPngWidth, s.m_nPngHeight, s.m_nPngLockAspect, s.m_nPngUseMovieSize, s.m_nPngExtraFrames,
        s.m_nSoundSampleRate, s.m_nSoundChannels, s.m_nSoundOption, s.m_nSoundCompression,
        s.m_nSoundAdpcmBits, s.m_nSoundUseLame, s.m_strHtmlSwfFileName, s.m_strHtmlTemplate,
        s.m_bHtmlDefaultSwfFileName, s.m_bHtmlDefaultTemplate, s.m_aFtpUploads, s.m_nGridPosition,
        s.m_nGifAllowFrameRateChange, s.m_nGifTransparency, s.m_nAviAllowFrameRateChange,
        s.m_nAviTransparency, s.m_nAviExportAudio, s.m_nPngAllowFrameRateChange, s.m_nPngTransparency,
        s.m_nAudioCodecCheckState, s.m_bSpareFlag);
}
} // namespace

CMovieSettings::CMovieSettings()
    // The window background of the system, and the grid and guide colours of the program (COLORREF).
    : m_clrBackground(0xFFFFFFu, 255)
    , m_clrGrid(0x6699CCu, 255)
    , m_clrGuide(0xFF804Fu, 255)
{
}

bool CMovieSettings::IsEqualForComparison(const CMovieSettings& o) const
{
    return ComparedFields(*this) == ComparedFields(o);
}

void CMovieSettings::SizeExportsToStage()
{
    m_nAviWidth = m_nGifWidth = m_nPngWidth = static_cast<int>(m_stageSize.x);
    m_nAviHeight = m_nGifHeight = m_nPngHeight = static_cast<int>(m_stageSize.y);
}
