#pragma once

#include <cstdint>
#include <vector>

#include <QString>

#include "foundation/Color.h"
#include "foundation/DoublePoint.h"
#include "foundation/Matrix3.h"

// One file of the FTP upload list.
struct SFtpUpload
{
    QString m_strRootPath;
    QString m_strFile;
    bool m_bRecurse = false;
    int m_nType = 0; // the transfer mode, as the FTP Uploads page names it: 0 auto-detect, 1 text, 2 binary
    bool operator==(const SFtpUpload&) const = default;
};

// The stored movie-wide settings of a movie document: stage, frame rate, background, SWF, script,
// AVI, GIF, PNG, soundtrack, HTML and FTP export, grid, guides, snapping and tool settings. The
// movie record stores them; defaults are those of a new movie.
struct CMovieSettings
{
    CMovieSettings();
    // Every field, for round-trip checks.
    bool operator==(const CMovieSettings&) const = default;
    // The settings that the movie comparison compares (not the quality reductions, the view, the
    // folders, the extra text, the scripts to run after opening nor the MP3 format).
    bool IsEqualForComparison(const CMovieSettings& o) const;
    // The AVI, GIF and PNG sizes take the stage size.
    void SizeExportsToStage();

    CDoublePoint m_stageSize{560, 410}; // pixels
    CColor m_clrBackground;
    double m_dFrameRate = 25;
    int m_nRemoveOffStageObjects = 1;
    int m_nMaskOffStageObjects = 0;
    int m_nAllowImportTextAsText = 1;
    int m_nStopAtEnd = 0;
    int m_nOffsetForMovieClip = 0;
    int m_nCompressSwf = 1;
    int m_nSwfVersion = 7; // 4 to 10, or -1 for automatic
    int m_nClassPerformanceMode = 0;
    int m_nGlobalMouseProperties = 0;
    int m_nSharedMathLibrary = 0;
    int m_nPhysicsProperties = 0;
    int m_nExposeSwf6Properties = 0;
    int m_nSceneNavigationWhenLoaded = 0;
    int m_nIncludeTracing = 0;
    int m_nRotateShrinkFix = 0;
    int m_nLockStageAspect = 0;
    CMatrix3 m_viewMatrix;
    int m_nGridOption = 0;
    CDoublePoint m_gridSpacing{20, 20}; // pixels
    bool m_bSnapToGrid = false;
    bool m_bSnapToGuides = false;
    bool m_bSnapToObjectHandles = false;
    bool m_bSnapToAnchorWithShift = true;
    bool m_bSnapToPixels = false;
    bool m_bShowGrid = false;
    bool m_bShowGuides = true;
    bool m_bGuideOption = true;
    CColor m_clrGrid;
    CColor m_clrGuide;
    int m_nShareFonts = 2;
    int m_nTextDefinedAs = 0;
    int m_nPreloadContent = 0;
    bool m_bLockGuides = false;
    double m_dSnapTolerance = 6;
    double m_dMotionPathHandleLength = 10;
    int m_nPencilSmoothing = 50;
    int m_nPencilOption = 0;
    int m_nAviWidth = 560;
    int m_nAviHeight = 410;
    int m_nAviLockAspect = 1;
    uint32_t m_nAviCodec = 0; // a FOURCC
    QString m_strAviCodecName;
    int m_nAviQuality = 5000;
    int m_nAviKeyFrameEvery = 15;
    int m_nAviDataRate = 10;
    int m_nAviUseMovieSize = 1;
    int m_nAviExtraFrames = 0;
    int m_nGifWidth = 560;
    int m_nGifHeight = 410;
    int m_nGifLockAspect = 1;
    int m_nGifUseMovieSize = 1;
    int m_nGifExtraFrames = 0;
    int m_nGifLoopCount = 1;
    int m_nGifLoops = 0;
    int m_nGifColorBits = 8;
    int m_nPngWidth = 560;
    int m_nPngHeight = 410;
    int m_nPngLockAspect = 1;
    int m_nPngUseMovieSize = 1;
    int m_nPngExtraFrames = 0;
    int m_nPreviewFrame = 0;
    int m_nTextEffectsUse = 1;
    int m_nSoundSampleRate = 5;
    int m_nSoundChannels = 3;
    int m_nSoundOption = 3;
    int m_nSoundCompression = 2;
    int m_nSoundAdpcmBits = 5;
    int m_nSoundUseLame = 1;
    int m_nSoundMp3Format = -1;
    double m_dImageQualityReduction = 0;
    double m_dShapeQualityReduction = 0;
    double m_dImageResolutionReduction = 0;
    QString m_strHtmlSwfFileName;
    QString m_strHtmlTemplate;
    bool m_bHtmlDefaultSwfFileName = true;
    bool m_bHtmlDefaultTemplate = true;
    std::vector<SFtpUpload> m_aFtpUploads;
    int m_nGridPosition = 0;
    // GIF, AVI and PNG export flags (frame-rate change, transparency, AVI audio), from the profile.
    int m_nGifAllowFrameRateChange = 1;
    int m_nGifTransparency = 0;
    int m_nAviAllowFrameRateChange = 1;
    int m_nAviTransparency = 0;
    int m_nAviExportAudio = 1;
    int m_nPngAllowFrameRateChange = 1;
    int m_nPngTransparency = 0;
    // Output folders of the folder kinds SWF, HTML, projector, FLV, AVI, GIF and PNG sequence.
    QString m_astrBaseFolders[7];
    QString m_strExtraText;
    std::vector<QString> m_aPendingAfterOpenScripts;
    QString m_strSavedOnComputer;
    QString m_strSavedByUser;
    CDoublePoint m_savedViewSize; // twips of the view, or the stage size in pixels
    int m_nAudioCodecCheckState = 0;
    bool m_bSpareFlag = true;
};

// FOURCC codes of the AVI codecs.
constexpr uint32_t kFourccCinepak = 0x64697663u;      // 'cvid'
constexpr uint32_t kFourccUncompressed = 0x20424944u; // 'DIB '
