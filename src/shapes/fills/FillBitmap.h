#pragma once

#include "foundation/Matrix3.h"
#include "foundation/SmartHandle.h"
#include "images/BitsCore.h"
#include "shapes/FillStyle.h"
#include "swf/model/CharacterMap.h"

class CBrivoObj;
class CColorTransform;
class QImage;

// A bitmap fill (SWF fill types 0x40 to 0x43): a bitmap character mapped by the fill matrix from its
// natural bounds (the bitmap centred on the origin, 20 twips per pixel). Whether it repeats and whether
// it is smoothed are settings of the bitmap character, not of the fill.
class CFillBitmap : public CFillStyle, public ISwfPendingBitmapFill
{
    DECLARE_SERIAL(CFillBitmap)

public:
    static constexpr int kSchema = 9;
    using Handle = CSmartHandle<CBitsJPEG>;

    CFillBitmap() = default;
    CFillBitmap(CMovieDocument* pDoc, bool bTiled);
    CFillBitmap(CMovieDocument* pDoc, bool bTiled, const CBitsCore* pBitmap, const CMatrix3& matrix);
    ~CFillBitmap() override;

    void Serialize(CArchive& ar) override;
    void CopyFrom(const CChild* pOther) override;
    bool IsEqual(const CChild* pOther) const override;
    void SetDocObj(CMovieDocument* pDoc) override;
    uint8_t GetSwfType() const override;
    bool ReadFromSwf(CSwfArchive& ar) override;
    void WriteToSwf(CSwf& swf) override;
    bool IsBitmap() const override { return true; }
    void GetNaturalBounds(CDoubleRect& rc) const override;
    CMatrix3* GetMatrix() override { return &m_matrix; }
    const CMatrix3* GetMatrix() const override { return &m_matrix; }
    void SetMatrix(const CMatrix3& matrix) override { m_matrix = matrix; }
    void SetLinkName(const QString& strName) override { SetCheckedLinkName(strName); }

    Handle GetBitmapHandle() const;
    void EnsureOwnBitmap(CMovieDocument* pDoc);
    void SetBitmapFrom(CMovieDocument* pDoc, const CBitsCore* pBitmap);
    bool SetBitmapFromMap(CMovieDocument* pDoc, uint16_t nId, const CCharacterMap& map);
    void SetTiled(bool bTiled);
    void SetSmoothed(bool bSmoothed);
    uint8_t ComputeSwfMatrix(const CShapeCore* pShape, CMatrix3& out, bool bWriting) const;
    // Paints the fill into an image whose pixel (0, 0) is the device pixel origin; matrix maps the shape
    // to device twips (20 per pixel).
    void PaintIntoImage(QImage& image, const QPoint& origin, const CShapeCore* pShape, const CMatrix3& matrix,
                        const CColorTransform* pColorTransform, uint32_t nBackground) const;
    // Writes the bitmap's definition ahead of the shape (a new character id for the bitmap).
    void WriteBitmapDefinition(CSwf& swf, CBrivoObj* pOwner);
    // Converts the fill matrix read from SWF, once the bitmap's size is known.
    void ConvertMatrixFromSwf();
    // ---- Waiting in an import map for a bitmap defined later in the file ----
    bool BindToImportedBitmap(CCharacterMap& map, uint16_t nBitmapId) override;
    void RemapBitmapId(uint16_t /*nOldId*/, uint16_t /*nNewId*/) override {}

protected:
    ELibraryKind GetLibraryKind() const override { return LIBRARY_IMAGE; }
    uint32_t GetOwnHandle() const override { return m_bitmap.GetIndex(); }
    void ResetOwnHandle() override { m_bitmap.Reset(); }
    void CopyOwnDataFrom(uint32_t nHandle) override;
    bool OwnDataDiffersFrom(uint32_t nHandle) const override;

    CMatrix3 m_matrix;
    Handle m_bitmap;

private:
    // Gives the fill an empty picture of its own; for a fill that has none.
    void MakeOwnBitmap(CMovieDocument* pDoc);
    // The fill's own picture becomes a copy of the source, character id included.
    void CopyIntoOwnBitmap(const CBitsCore* pSource);
    CCharacterMap* m_pPendingMap = nullptr; // the import map this fill waits in, or null
};

// A bitmap fill kind of older movie files: clipped.
class CFillClippedBitmap : public CFillBitmap
{
    DECLARE_SERIAL(CFillClippedBitmap)

public:
    static constexpr int kSchema = 1;
    CFillClippedBitmap();
    void Serialize(CArchive& ar) override;
    bool IsClipped() const override { return true; }
};

// A bitmap fill kind of older movie files: tiled.
class CFillTiledBitmap : public CFillBitmap
{
    DECLARE_SERIAL(CFillTiledBitmap)

public:
    static constexpr int kSchema = 1;
    CFillTiledBitmap();
    void Serialize(CArchive& ar) override;
    bool IsTiled() const override { return true; }
};

// Whether a fill is an image fill that repeats its image: a setting of its bitmap, or a tiled fill
// kind of an older movie file. A fill's own IsTiled answers for that older kind only.
bool IsTiledBitmapFill(const CFillStyle& fill);
