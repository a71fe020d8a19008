#pragma once

#include <QImage>
#include <QString>

#include "images/BitsExport.h"
#include "images/BitsObj.h"
#include "images/BitsPreview.h"
#include "images/ImageProcessing.h"
#include "swf/model/Character.h"

class CBrivoObj;
class QPainter;
class QRect;
class CMovieDocument;
struct CMovieSettings;

// A bitmap character: a shared decoded image (CBitsObj through a counted handle) with the settings
// applied to it on export (crop, size, colour adjustments, filter, key colour, posterise, colour count),
// the SWF form chosen for it and the encoded result, kept until a setting or the pixels change.
// Every setter compares first, so setting a value a bitmap already has keeps its encoded data.
class CBitsCore : public CCharacter
{
    DECLARE_SERIAL(CBitsCore)

public:
    static constexpr int kSchema = 20;
    // The preload choice of bitmaps, set on construction.
    static constexpr int kBitmapPreloadMode = 4;

    CBitsCore();
    explicit CBitsCore(CMovieDocument* pDoc, uint16_t nTagCode = 0);
    ~CBitsCore() override;

    void Serialize(CArchive& ar) override;
    void CopyFrom(const CChild* pOther) override;
    bool IsEqual(const CChild* pOther) const override;
    void WriteToSwf(CSwf& swf) override;
    bool ReadFromSwf(CSwfArchive& ar) override;
    // The shared table of bitmap characters (CSmartHandle<CBitsJPEG>) ends a character's life here
    // when its last reference goes: the release hook first, then the object.
    virtual void DeleteFromHandle()
    {
        OnHandleRelease();
        delete this;
    }
    virtual void OnHandleRelease() {}
    // Bitmap characters may be shared by several fills and library items.
    virtual bool IsHandleShareable() const { return true; }

    CMovieDocument* GetDocObj() const { return m_pDocObj; }
    void SetDocObj(CMovieDocument* pDoc) { m_pDocObj = pDoc; }

    // ---- Settings (getters answer the neutral value while the export format is "As imported") ----
    bool IsTiled() const { return m_bTiled; }
    bool IsSmoothed() const { return m_bSmoothing; }
    void SetTiled(bool b);
    void SetSmoothed(bool b);
    // The SWF bitmap fill type: 0x40 tiled or 0x41 clipped, plus 2 without smoothing.
    uint8_t GetFillStyleType() const { return uint8_t((m_bTiled ? 0x40 : 0x41) + (m_bSmoothing ? 0 : 2)); }
    SImageAdjustments GetAdjustments() const;
    void SetAdjustments(const SImageAdjustments& adj);
    int GetBrightness() const { return IsAsImported() ? 0 : m_nBrightness; }
    int GetContrast() const { return IsAsImported() ? 0 : m_nContrast; }
    int GetMidtone() const { return IsAsImported() ? 0 : m_nMidtone; }
    bool GetInvert() const { return !IsAsImported() && m_bInvert; }
    int GetHue() const { return IsAsImported() ? 0 : m_nHue; }
    int GetLightness() const { return IsAsImported() ? 0 : m_nLightness; }
    int GetSaturation() const { return IsAsImported() ? 0 : m_nSaturation; }
    int GetEffect() const { return IsAsImported() ? 0 : m_nEffect; }
    int GetEffectBlend() const { return IsAsImported() ? 100 : m_nEffectBlend; }
    int GetColorCount() const { return IsAsImported() ? 0 : m_nColorCount; }
    // 1..7 posterise; 8 (also for any stored value outside 1..8) leaves the channels.
    int GetBitsPerChannel() const;
    bool GetHasTransparentColor() const { return !IsAsImported() && m_bHasTransparentColor; }
    // The key colour as a Windows colour value, red in the low byte.
    uint32_t GetTransparentColor() const;
    // The key colour and its tolerance packed like a pixel: (255 - tolerance) << 24 | red << 16 |
    // green << 8 | blue.
    uint32_t GetTransparentColorKey() const { return m_clrTransparent; }
    static uint32_t PackTransparentColor(uint32_t clrWindows, int nTolerance);
    void SetBrightness(int n);
    void SetContrast(int n);
    void SetMidtone(int n);
    void SetInvert(bool b);
    void SetHue(int n);
    void SetLightness(int n);
    void SetSaturation(int n);
    void SetEffect(int n);
    void SetEffectBlend(int n);
    void SetColorCount(int n);
    void SetBitsPerChannel(int n); // values outside 1..8 store 8
    void SetHasTransparentColor(bool b);
    // A packed key (PackTransparentColor); while keying is off a new key keeps the export data.
    void SetTransparentColor(uint32_t clrKey);
    void SetCropLeft(int n);
    void SetCropTop(int n);
    void SetCropRight(int n);
    void SetCropBottom(int n);
    int GetCropLeft() const { return IsAsImported() ? 0 : m_nCropLeft; }
    int GetCropTop() const { return IsAsImported() ? 0 : m_nCropTop; }
    int GetCropRight() const { return IsAsImported() ? 0 : m_nCropRight; }
    int GetCropBottom() const { return IsAsImported() ? 0 : m_nCropBottom; }
    void SetCrop(int nLeft, int nTop, int nRight, int nBottom);
    int GetResolution() const { return IsAsImported() ? 100 : m_nResolution; }
    void SetResolution(int n);
    int GetQuality() const { return m_nQuality; }
    void SetQuality(int n); // clamped to 0..100
    int GetExportFormat() const { return m_nExportFormat; }
    void SetExportFormat(int n);
    bool IsEightBitIfSmaller() const { return !IsAsImported() && m_bEightBitIfSmaller; }
    bool IsSixteenBitIfSmaller() const { return !IsAsImported() && m_bSixteenBitIfSmaller; }
    void SetEightBitIfSmaller(bool b);
    void SetSixteenBitIfSmaller(bool b);
    bool IsIgnoringQualityOverrides() const { return m_bIgnoreOverrides; }
    void SetIgnoreQualityOverrides(bool b);
    // When the movie loads the bitmap: 0 never ahead, 1 before its scene, 2 before the movie, 3 at the
    // preload frame, 4 as the object that shows it (kBitmapPreloadMode). It picks the part of the movie
    // the definition goes into and leaves the encoded data alone; values outside 0..4 store 4.
    int GetPreloadMode() const { return GetOutputKind(); }
    void SetPreloadMode(int n);
    // Everything but the export format, the if-smaller flags, the key colour itself and the quality
    // override flag back to neutral, and quality 100.
    void ResetAdjustments();
    // Resolution and quality as exported: unless quality overrides are ignored, reduced by the nearest
    // scene's and then the movie's image reductions (percent); both 100 while "As imported".
    int GetEffectiveResolution() const;
    int GetEffectiveQuality() const;
    // The object whose scene reduces this bitmap: the owner of the shape that holds it, or null.
    CBrivoObj* GetSettingsOwner() const;

    // ---- Pixels ----
    const BitsObjHandle& GetPixelsHandle() const { return m_pixels; }
    // For a caller about to change the image: the export data goes first.
    BitsObjHandle ResetCachesAndGetPixels();
    void SetPixelsHandle(const BitsObjHandle& h);
    void ResetPixels();
    void MakePixelsUnique();
    // Shares the pixels with an identical image of the movie (its own, or the archive's being read).
    void ShareIdenticalPixels(CArchive* pArchive = nullptr);
    QImage GetImage() const; // the decoded image as ARGB32 (a copy)
    void SetImage(const QImage& image);
    bool LoadFromFile(const QString& strPath);
    QString GetLoadError() const;
    QString GetFileName() const;
    QString GetSourceName() const { return GetFileName(); }
    // The name kept with the decoded image (its file); changing it drops the export data.
    void SetSourceName(const QString& strName);
    int GetWidth() const { return m_pixels ? m_pixels->GetWidth() : 0; }
    int GetHeight() const { return m_pixels ? m_pixels->GetHeight() : 0; }
    int GetCharacterWidth() const { return GetWidth(); }
    int GetCharacterHeight() const { return GetHeight(); }
    // The image with every setting applied, as exported; cached until a change.
    const std::vector<uint32_t>& GetProcessedPixels(int* pWidth, int* pHeight) const;
    int GetOutputWidth() const;
    int GetOutputHeight() const;
    // A processed pixel, coordinates clamped into the image, as 0xAARRGGBB (0 without pixels).
    uint32_t GetOutputPixel(int x, int y) const;
    // A processed copy for previews of at most 100 x 100 pixels (with bFit the request is first reduced
    // to the image's aspect ratio), kept until the export data is dropped and built again only when
    // the kept one is smaller than a request. Answers whether it built one.
    bool GetThumbnail(int nWidth, int nHeight, bool bFit);
    const std::vector<uint32_t>& GetThumbnailPixels() const { return m_aThumbnail; }
    int GetThumbnailWidth() const { return m_nThumbnailWidth; }
    int GetThumbnailHeight() const { return m_nThumbnailHeight; }
    // Draws the image into the rectangle (with bFit narrowed to its aspect ratio and centred): the
    // decoded pixels as they are, or with bProcessed as exported, through the thumbnail when it is
    // large enough, showing the JPEG loss when the export data is a recompressed JPEG.
    void Draw(QPainter& painter, const QRect& rc, bool bFit, bool bProcessed);
    void DrawProcessed(QPainter& painter, const QRect& rc, bool bFit) { Draw(painter, rc, bFit, true); }
    // Makes the settings part of the pixels: this bitmap gets its own copy of the image, processed as
    // exported, and every setting but the quality goes back to neutral.
    void BakeAdjustments();
    // Copies the bitmap character with the id out of a SWF file; false when the file cannot be read or
    // the id is not a bitmap there.
    bool LoadFromSwfFile(const QString& strPath, int nCharacterId);
    bool IsPreparedForOutput() const { return true; }
    void FreeStorage() {}

    // ---- Export data ----
    const SBitsExportData& BuildExportData();
    const SBitsExportData& GetExportData() const { return m_export; }
    // What the export data says, built first when none is kept. The form chosen has its own name:
    // GetExportFormat is the setting that asks for one.
    int GetChosenExportFormat() { return BuildExportData().nFormat; }
    int GetExportWidth() { return BuildExportData().nWidth; }
    int GetExportHeight() { return BuildExportData().nHeight; }
    bool GetExportHasAlpha() { return BuildExportData().bHasAlpha; }
    // Encoded and alpha data together, and with the tag's header and fixed fields; 0 when nothing
    // could be built.
    size_t GetExportDataSize();
    size_t GetExportTagSize();
    // What the export page shows: the form and the tag size ("64x64 PNG 32 bpp Size: 3 KB").
    QString GetExportDescription();
    // The record tag 1023 hands to the stage's player, from the export data (built first when none is
    // kept); an empty record (number 0) while the bitmap has no pixels or is being built.
    SBitsPreviewRecord GetPreviewRecord();
    void DropExportData();

private:
    bool IsAsImported() const { return m_nExportFormat == BITS_FORMAT_AS_IMPORTED; }
    // Stores a changed value and drops what was derived from the old one.
    template <typename T>
    void Change(T& field, T value)
    {
        if (field != value)
        {
            field = value;
            DropExportData();
        }
    }
    std::vector<int32_t> SettingsKey() const;
    CMovieDocument* FindDocObj() const;
    double ApplyReductions(double dValue, int nSceneReduction, double CMovieSettings::*pMovieReduction,
                           bool bRoundEachStep) const;
    void StoreRecord(CArchive& ar);
    void LoadRecent(CArchive& ar, int nSchema);
    void LoadMiddle(CArchive& ar, int nSchema);
    void LoadOldest(CArchive& ar, int nSchema);
    void LoadPixelsReference(CArchive& ar, bool bByHandle);
    void LoadExportDataOfRecord(CArchive& ar, int nSchema);
    bool ReadLosslessTag(CSwfArchive& ar, uint16_t nCode);
    bool ReadDefineBits(CSwfArchive& ar);

    CMovieDocument* m_pDocObj = nullptr; // not owned
    BitsObjHandle m_pixels;
    bool m_bBuilding = false;
    SBitsExportData m_export;
    mutable std::vector<uint32_t> m_aProcessed; // cached processed image; empty when not built
    mutable int m_nProcessedWidth = 0;
    mutable int m_nProcessedHeight = 0;
    std::vector<uint32_t> m_aThumbnail; // empty when none is kept
    int m_nThumbnailWidth = 0;
    int m_nThumbnailHeight = 0;

    bool m_bHasTransparentColor = false;
    uint32_t m_clrTransparent =
        0xFF000000u; // key byte (255 - tolerance) << 24 | red << 16 | green << 8 | blue
    int32_t m_nContrast = 0;
    int32_t m_nBrightness = 0;
    int32_t m_nMidtone = 0;
    bool m_bInvert = false;
    int32_t m_nHue = 0;
    int32_t m_nLightness = 0;
    int32_t m_nSaturation = 0;
    int32_t m_nEffect = 0;
    int32_t m_nEffectBlend = 100;
    int32_t m_nColorCount = 0;
    int32_t m_nBitsPerChannel = 8;
    int32_t m_nCropLeft = 0, m_nCropTop = 0, m_nCropRight = 0, m_nCropBottom = 0;
    int32_t m_nResolution = 100;
    bool m_bEightBitIfSmaller = false;
    bool m_bSixteenBitIfSmaller = false;
    int32_t m_nExportFormat = BITS_FORMAT_AUTO;
    bool m_bSmoothing = false;
    bool m_bTiled = false;
    int32_t m_nQuality = 100;
    bool m_bIgnoreOverrides = false;
    bool m_bExtraFlag = false; // kept, copied and compared only
    QString m_strExtraText;    // kept, copied and compared only
    QString m_strLoadError;    // why the last LoadFromFile failed
};

// The bitmap's display pixels with its settings applied, as exported: cropped, scaled to the effective
// resolution, adjusted. Empty (and 0 x 0) without pixels.
std::vector<uint32_t> ProcessPixels(const CBitsCore& bits, int* pWidth, int* pHeight);

// The bitmap character the rest of the program creates and shares through CSmartHandle<CBitsJPEG>.
class CBitsJPEG : public CBitsCore
{
    DECLARE_SERIAL(CBitsJPEG)

public:
    static constexpr int kSchema = 10;

    CBitsJPEG() = default;
    explicit CBitsJPEG(CMovieDocument* pDoc, uint16_t nTagCode = 0)
        : CBitsCore(pDoc, nTagCode)
    {
    }
    void Serialize(CArchive& ar) override;

private:
    void LoadOldJpegRecord(CArchive& ar, int nSchema);
};
