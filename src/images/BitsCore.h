#pragma once

#include <QImage>
#include <QString>

#include "swf/model/Character.h"

class CMovieDocument;

// The bitmap character as bitmap fills need it: decoded pixels, the "Tiled" and "Allow smoothing"
// settings that choose the SWF fill type, and the SWF definition (DefineBitsLossless2). This is the
// part of the bitmaps subsystem that shapes use; the image settings, export formats and the rest of
// the character belong to that subsystem.
class CBitsCore : public CCharacter
{
    DECLARE_SERIAL(CBitsCore)

public:
    static constexpr int kSchema = 20;

    CBitsCore() = default;
    explicit CBitsCore(CMovieDocument* pDoc, uint16_t nTagCode = 0);

    void Serialize(CArchive& ar) override;
    void CopyFrom(const CChild* pOther) override;
    bool IsEqual(const CChild* pOther) const override;
    void WriteToSwf(CSwf& swf) override;
    // The handle table's end of life.
    void DestroyShared() { delete this; }

    CMovieDocument* GetDocObj() const { return m_pDocObj; }
    void SetDocObj(CMovieDocument* pDoc) { m_pDocObj = pDoc; }
    bool IsTiled() const { return m_bTiled; }
    bool IsSmoothed() const { return m_bSmoothed; }
    void SetTiled(bool b);
    void SetSmoothed(bool b);
    // (tiled ? 0x40 : 0x41) + (smoothed ? 0 : 2).
    uint8_t GetFillType() const { return uint8_t((m_bTiled ? 0x40 : 0x41) + (m_bSmoothed ? 0 : 2)); }

    // ---- Pixels ----
    const QImage& GetImage() const { return m_image; }
    void SetImage(const QImage& image);
    bool LoadFromFile(const QString& strPath);
    const QString& GetFileName() const { return m_strFileName; }
    int GetWidth() const { return m_image.width(); }
    int GetHeight() const { return m_image.height(); }
    int GetCharacterWidth() const { return GetWidth(); }
    int GetCharacterHeight() const { return GetHeight(); }
    // The size at which the bitmap is written into SWF for an owner (its pixel size here).
    int GetOutputWidth() const { return GetWidth(); }
    int GetOutputHeight() const { return GetHeight(); }
    // The output pixel at integer coordinates, clamped to the image, as 0xAARRGGBB.
    uint32_t GetOutputPixel(int x, int y) const;
    bool IsPreparedForOutput() const { return true; }
    void FreeStorage() {}

private:
    CMovieDocument* m_pDocObj = nullptr; // not owned
    QImage m_image;                      // ARGB32, premultiplied alpha off
    QString m_strFileName;
    bool m_bSmoothed = false;
    bool m_bTiled = false;
};

// The concrete bitmap character that the rest of the system creates.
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
    void DestroyShared() { delete this; }
};
