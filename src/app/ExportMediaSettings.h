#pragma once

#include <cstdint>
#include <memory>

#include <QString>

class CBrivoObj;
class CDocObj;
class CExportSettingsObj;

// The working copies of the export settings sheet's HTML, AVI, GIF, PNG and Soundtrack pages: read from a
// movie, compared with it and written back into it (as part of the sheet's one undo step).

// What the GIF, PNG and AVI pages share: the picture size with its "Use movie size" and "Lock aspect
// ratio" rules, the extra frames, and the frame-rate and transparency choices.
struct SPictureExportSettings
{
    enum EKind : int
    {
        KIND_AVI,
        KIND_GIF,
        KIND_PNG,
    };
    static constexpr int kMinSide = 1;
    static constexpr int kMaxSide = 10000;

    int nWidth = 0;
    int nHeight = 0;
    bool bUseMovieSize = false;
    bool bLockAspect = false;
    int nExtraFrames = 0;
    bool bAllowFrameRateChange = true;
    bool bTransparent = false;
    // The movie's stage size, for the size rules.
    double dStageWidth = 0;
    double dStageHeight = 0;

    bool operator==(const SPictureExportSettings&) const = default;
    static SPictureExportSettings FromMovie(const CDocObj* pDoc, EKind eKind);
    // Anything but the size differs, or the size differs while "Use movie size" is off.
    bool DiffersFrom(const CDocObj* pDoc, EKind eKind) const;
    void ApplyTo(CDocObj* pDoc, EKind eKind) const;

    // A computed side: x + 0.5 truncated.
    static int Round(double d) { return int(d + 0.5); }
    void Clamp();
    // The first showing: the movie's size when "Use movie size" is on, else the height that keeps the
    // stage's aspect when it is locked.
    void FirstLoad();
    // A side typed while the aspect is locked moves the other (an empty field counts as 1).
    void WidthEdited(int nTyped);
    void HeightEdited(int nTyped);
    // "Lock aspect ratio" switched on: the height follows the width.
    void LockAspectChanged();
};

struct SGifExportSettings
{
    SPictureExportSettings picture;
    int nColorIndex = 0;   // 2^(index + 1) colours
    bool bCounted = false; // false: loops forever
    int nLoopCount = 1;    // 1..65535

    bool operator==(const SGifExportSettings&) const = default;
    static SGifExportSettings FromMovie(const CDocObj* pDoc);
    bool DiffersFrom(const CDocObj* pDoc) const;
    void ApplyTo(CDocObj* pDoc) const;
};

struct SAviExportSettings
{
    SPictureExportSettings picture;
    uint32_t nCodec = 0; // FOURCC; 0 or "DIB " is uncompressed
    QString strCodecName;
    int nQuality = 0;
    int nKeyFrameEvery = 0;
    int nDataRate = 0;
    bool bExportAudio = true;

    bool operator==(const SAviExportSettings&) const = default;
    static SAviExportSettings FromMovie(const CDocObj* pDoc);
    bool DiffersFrom(const CDocObj* pDoc) const;
    void ApplyTo(CDocObj* pDoc) const;
};

// The video codecs the AVI page offers: those the export can write.
struct SAviCodecChoice
{
    uint32_t nFourcc;
    unsigned nName; // string id
};
extern const SAviCodecChoice kAviCodecChoices[3];
int FindAviCodecChoice(uint32_t nFourcc); // -1 when the page does not offer it

struct SSoundtrackExportSettings
{
    enum ECompression : int
    {
        COMPRESS_NONE,
        COMPRESS_ADPCM,
        COMPRESS_MP3,
    };
    enum ERate : int
    {
        RATE_LOWEST,
        RATE_5K,
        RATE_11K,
        RATE_22K,
        RATE_44K,
        RATE_HIGHEST,
    };
    int nCompression = COMPRESS_MP3;
    int nChannels = 3;
    int nSampleRate = RATE_HIGHEST;
    int nAdpcmBitsIndex = 2; // bits - 2
    int nMp3Format = -1;
    bool bUseLame = true;

    bool operator==(const SSoundtrackExportSettings&) const = default;
    static SSoundtrackExportSettings FromMovie(const CDocObj* pDoc);
    // What opening the page settles: MP3 at 5.5125 kHz shows (and is stored on OK) as 11.025 kHz.
    void OpenPage();
    bool DiffersFrom(const CDocObj* pDoc) const;
    void ApplyTo(CDocObj* pDoc) const;
    // With MP3, a rate no installed MP3 format has moves on: 5.5125 kHz to 11.025 kHz, 44.100 kHz to
    // "Highest".
    void FitRateToMp3Formats();
};

struct SHtmlExportSettings
{
    bool bCustomTemplate = false;
    QString strTemplatePath;
    bool bSpecifySwfFile = false;
    QString strSwfFileName;
    // The template's parameters with the values the page gives them: a copy of the movie's export
    // settings object with the declarations of the template in use; null until the page has one.
    std::shared_ptr<CExportSettingsObj> pParameters;
    // The page's values differ from what the template in use gave (set by the page's OK step).
    bool bParametersChanged = false;

    bool operator==(const SHtmlExportSettings&) const = default;
    static SHtmlExportSettings FromMovie(const CDocObj* pDoc);
    bool DiffersFrom(const CDocObj* pDoc) const;
    void ApplyTo(CDocObj* pDoc) const;
    // The template in use: the custom one, or the default file of the HTML templates folder.
    QString GetTemplateInUse() const;
    // A SWF file name as typed, reduced to its file name with ".swf" (empty without a name part).
    static QString NormalizeSwfFileName(const QString& strTyped);
    // A copy of the movie's export settings object with the declarations of a template; null without
    // a movie.
    static std::shared_ptr<CExportSettingsObj> ReadParameters(const CDocObj* pDoc,
                                                              const QString& strTemplate);
    // The two objects hold the same parameters: equal objects with as many script properties, each of
    // the same value (loosely, as scripts compare).
    static bool SameParameters(CBrivoObj* pA, CBrivoObj* pB);
};
