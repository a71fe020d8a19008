#pragma once

#include <QRect>
#include <QString>

#include "foundation/SmartHandle.h"
#include "images/BitsCore.h"
#include "model/CharacterContentObj.h"

class QPainter;

// An image asset of the content library: one imported picture with a name, shown in the library and
// reachable from scripts. The picture, its settings and its SWF form belong to the bitmap character it
// holds through a counted handle (bitmap fills share the same handle table); the file name and the
// linkage attributes are the bitmap's, so that a bitmap and its image never disagree about them.
class CImageObj : public CCharacterContentObj
{
    DECLARE_SERIAL(CImageObj)

public:
    static constexpr int kSchema = 6;
    static constexpr int kStateIcon = 585;
    static constexpr int kTreeImage = 13;
    // DrawIcon2's answer when the picture was drawn.
    static constexpr int kDrewPicture = 17;
    using Handle = CSmartHandle<CBitsJPEG>;

    CImageObj();
    ~CImageObj() override;

    // The kind the file preview makes for a file name, by its extension (".bmp", ".dib", ".jpg", ".jif",
    // ".jpe", ".jpeg", ".png"); null for any other. Kinds store and read back as a plain CImageObj.
    static CImageObj* CreateForFile(const QString& strPath);

    void Serialize(CArchive& ar) override;
    void DeleteContents() override;
    bool IsEqual(const CBrivoObj* pOther) const override;
    void SetParent(CBrivoObj* pParent) override;
    bool GetProperty(const QString& strName, CKVValue& value, bool bFlag) override;
    int GetStateIconIndex() const override { return kStateIcon; }
    int GetImageIndex() const override { return kTreeImage; }
    QString GetFileName() const override;
    void SetFileName(const QString& strName) override;
    // Loads the picture into a new bitmap and names an unnamed image after the file, unique among its
    // siblings. The two numbers belong to the library operation and mean nothing to images.
    bool LoadFromFile(const QString& strPath, int nUnused1, int nUnused2) override;

    Handle GetBitsHandle() const { return m_bitmap; }
    void SetBitsHandle(const Handle& h);
    void CreateBitmap();
    // The script method cropToAspectRatio: crop margins for a width / height ratio and, with a target
    // size, a resolution that shrinks the picture to it (never enlarging).
    void CropToAspectRatio(double dRatio, double dTargetWidth, double dTargetHeight, bool bTargetSize);
    // The library preview: the picture with its settings, narrowed to its aspect ratio and centred.
    // kDrewPicture, or kTreeImage when there is no picture to draw.
    int DrawIcon2(QPainter& painter, const QRect& rc, int nFlags);
    static QRect FitToAspect(const QRect& rc, int nWidth, int nHeight);

protected:
    CHasAssetAttributes* GetLinkedCharacter() const override { return m_bitmap.Get(); }

private:
    void Attach(const Handle& h);
    void LoadRecord(CArchive& ar, int nSchema);
    void ReadRawPixelBlock(CArchive& ar, int nSchema);

    Handle m_bitmap; // one counted reference while set
};

// The kinds of image the file preview makes by extension; they add nothing to CImageObj.
class CImageBmp : public CImageObj
{
};
class CImageJpeg : public CImageObj
{
};
class CImagePng : public CImageObj
{
};
