#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/Object.h"
#include "foundation/SmartHandle.h"
#include "images/ImageCodecs.h"
#include "images/Pixels.h"

class CImageRegistry;
class QByteArray;
class QPainter;
class QRect;

using ByteBuffer = std::shared_ptr<const std::vector<uint8_t>>;

// A decoded image shared by every bitmap character, fill and undo state that shows it, through counted
// handles (CSmartHandle<CBitsObj>): the pixels, the file they came from and, for JPEG files that SWF
// can carry unchanged, the JPEG data itself. Identical images loaded twice are merged on request.
class CBitsObj : public CObject, public CPixels
{
    DECLARE_SERIAL(CBitsObj)

public:
    static constexpr int kSchema = 10;
    // Source identity bits: a frame of an animated file (bit 31), or a SWF character id (bits 31 and 30).
    static constexpr uint32_t kSourceFrame = 0x80000000u;
    static constexpr uint32_t kSourceSwf = 0xC0000000u;

    CBitsObj() = default;
    ~CBitsObj() override;
    CBitsObj(const CBitsObj&) = delete;
    CBitsObj& operator=(const CBitsObj&) = delete;

    void Serialize(CArchive& ar) override;
    void Clear() override;
    void CopyFrom(const CBitsObj& other);

    const QString& GetName() const { return m_strName; }
    void SetName(const QString& str) { m_strName = str; }
    uint32_t GetSourceIdentity() const { return m_nSourceIdentity; }
    void SetSourceIdentity(uint32_t n) { m_nSourceIdentity = n; }
    uint8_t GetLegacyFormat() const { return m_nLegacyFormat; }
    bool IsJpegSource() const { return m_bJpegSource; }
    void SetJpegSource(bool b) { m_bJpegSource = b; }
    const ByteBuffer& GetKeptJpeg() const { return m_pKeptJpeg; }
    bool HasKeptJpeg() const { return m_pKeptJpeg && !m_pKeptJpeg->empty(); }
    const CPixels& GetDisplayPixels() const { return m_alternate.IsEmpty() ? *this : m_alternate; }
    int32_t GetChangeCount() const { return m_nChangeCount; }
    void MarkChanged() { ++m_nChangeCount; }

    // ---- Loading ----
    // Any supported file (kind -1: from the extension); keeps JPEG data that SWF can carry as is.
    bool LoadFile(const QString& strPath, int nKind = -1);
    bool LoadFilePath(const QString& strPath, int nKind = -1) { return LoadFile(strPath, nKind); }
    // One decoder only, whatever the extension says.
    bool LoadBmpFile(const QString& strPath) { return LoadFileOfKind(strPath, IMAGE_KIND_BMP); }
    bool LoadPngFile(const QString& strPath) { return LoadFileOfKind(strPath, IMAGE_KIND_PNG); }
    // Keeps the JPEG data when SWF can carry it unchanged; a progressive file is "JPEG+" and kept not.
    bool LoadJpegFile(const QString& strPath) { return LoadFileOfKind(strPath, IMAGE_KIND_JPEG); }
    // One frame of a GIF file (its own size, not placed on the logical screen), recorded as the source
    // identity; pFrameCount answers how many the file holds.
    bool LoadGifFile(const QString& strPath, int nFrame, int* pFrameCount);
    bool LoadGifFilePath(const QString& strPath) { return LoadGifFile(strPath, 0, nullptr); }
    // One frame of GIF data already read (the frame's control word and the loop count as the codec
    // gives them); strPath only names the file in the error message.
    bool LoadGifAnimationFrame(const uint8_t* pData, size_t nSize, int nFrame, uint32_t* pControl,
                               int* pLoopCount, const QString& strPath);
    // A JPEG file that cannot go into the movie as it is (progressive, CMYK, grey) is recompressed on
    // export; says so once per warning switch, which the user may turn off.
    void WarnJpegRecompression() const;
    const QString& GetLoadError() const { return m_strLoadError; }
    // Decodes JPEG data (SWF form with its tables stream allowed); keeps it when asked and usable as is.
    bool DecodeJpegInto(const ByteBuffer& pData, bool bKeep);
    bool DecodeJpegWithAlpha(const ByteBuffer& pData, bool bKeep, const std::vector<uint8_t>& aAlpha);
    // The pixel data of old records: 0 JPEG, 3 colour-mapped, 4 15-bit, 5 32-bit (zlib-compressed).
    bool DecodeSwfBitmapData(const std::vector<uint8_t>& aData, int nWidth, int nHeight, int nFormat,
                             int nColors, const std::vector<uint8_t>& aAlpha);
    void SetAlphaFromBytes(const std::vector<uint8_t>& aPlane);
    // New values made from this image (its settings baked in): the kept JPEG data and the alternate
    // pixels no longer show it and go.
    bool ReplacePixels(const std::vector<uint32_t>& aPixels, int nWidth, int nHeight);
    // Alpha from the plane, each colour lowered to at most its alpha (premultiplied data decoded from JPEG).
    void SetAlphaClamped(const std::vector<uint8_t>& aPlane);

    // ---- Drawing ----
    // Draws the image into the rectangle through DrawPixels. A rectangle less than half the image size
    // either way (and not tiled) is drawn from a scaled copy, kept until the pixels change, so that
    // thumbnails do not resample the whole image on every paint.
    void DrawScaled(QPainter& painter, const QRect& rc, bool bFit, bool bSmooth, bool bTiled) const;

    // ---- Sharing ----
    bool IsSameImage(const CBitsObj& other) const;
    // A counted handle to this image when registered in the movie's registry, else to an identical
    // registered one, else to this image after registering it; without a registry (an image outside any
    // movie) to this image.
    CSmartHandle<CBitsObj> ShareIdenticalImage(CImageRegistry* pRegistry);
    const CImageRegistry* GetRegistry() const { return m_pRegistry; }
    // Leaves its registry and the export cache (the destructor comes here too).
    virtual void OnHandleRelease();
    // The handle table's end of life: the release hook, then the object.
    virtual void DeleteFromHandle();
    // After running out of memory: every registered image of every movie counts as changed and drops
    // its scaled copies, and the export cache empties, before the failed step is tried once more.
    static void FreeImageCaches();
    size_t GetScaledCopyCount() const { return m_aScaledCopies.size(); }

    uint32_t m_nHandleIndex = 0; // the handle table's entry, 0 while unregistered

protected:
    void OnPixelsChanged(bool bNotJpeg) override;

private:
    friend class CImageRegistry;
    void LoadOldRecord(CArchive& ar, uint8_t nSchema);
    bool ReadImageFile(const QString& strPath, QByteArray& data);
    bool FinishLoad(EImageResult result, const QString& strPath, const QByteArray& data, bool bKeepable);
    bool LoadFileOfKind(const QString& strPath, int nKind); // BMP, PNG or JPEG
    void LoadKeptJpeg(CArchive& ar);

    QString m_strName;
    uint32_t m_nSourceIdentity = 0;
    uint8_t m_nLegacyFormat = 255;
    bool m_bJpegSource = false;
    ByteBuffer m_pKeptJpeg;
    CPixels m_alternate;
    int32_t m_nChangeCount = 0;
    QString m_strLoadError;
    struct SScaledCopy
    {
        int nWidth = 0, nHeight = 0;
        bool bFit = false, bSmooth = false;
        int32_t nChangeCount = 0;
        std::vector<uint32_t> aPixels;
    };
    mutable std::vector<SScaledCopy> m_aScaledCopies; // dropped when the change count moves on
    CImageRegistry* m_pRegistry = nullptr;            // the movie's registry that holds it; not owned
};

using BitsObjHandle = CSmartHandle<CBitsObj>;

// Inflates zlib data to exactly nBytes; false otherwise (the output is then empty).
bool InflateTo(const uint8_t* pData, size_t nSize, size_t nBytes, std::vector<uint8_t>& aOut);
std::vector<uint8_t> DeflateBest(const uint8_t* pData, size_t nSize);
