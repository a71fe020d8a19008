#include "images/ImageObj.h"

#include <memory>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ImageFixtures.h"
#include "TestSupport.h"
#include "authoring/runtime/KVValue.h"
#include "foundation/Archive.h"
#include "foundation/Exceptions.h"
#include "foundation/LoadFailObjs.h"

namespace
{
using Bytes = std::vector<uint8_t>;
const auto& Store = imagefixtures::StoreArchive;
const auto& Load = imagefixtures::LoadArchive;

QImage Gradient(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            image.setPixel(x, y, qRgb(x * 255 / w, y * 255 / h, 90));
        }
    }
    return image;
}

CImageObj::Handle BitmapOf(const QImage& image)
{
    auto* p = new CBitsJPEG;
    p->SetImage(image);
    return CImageObj::Handle(p);
}

std::unique_ptr<CImageObj> ImageWith(const QImage& picture)
{
    auto p = std::make_unique<CImageObj>();
    p->SetBitsHandle(BitmapOf(picture));
    return p;
}

std::unique_ptr<CImageObj> ReadImage(const Bytes& bytes)
{
    std::unique_ptr<CImageObj> p;
    Load(bytes, [&](CArchive& ar) { p.reset(ar.ReadObjectOf<CImageObj>()); });
    return p;
}

// An image record of an older schema: the item records of today, the schema byte, then the body.
Bytes OldRecord(int nSchema, const std::function<void(CArchive&)>& body)
{
    return Store(
        [&](CArchive& ar)
        {
            CImageObj item;
            ar.WriteClass(CImageObj::GetThisClass());
            ar.MapObject(&item);
            item.CContentObj::Serialize(ar);
            ar << uint8_t(nSchema);
            body(ar);
        });
}

// A library with two items of its own.
struct SLibrary
{
    CBrivoObj root;
    SLibrary()
    {
        for (const char16_t* psz : {u"photo", u"photo_Copy"})
        {
            auto* p = new CImageObj;
            p->SetNameRaw(QString::fromUtf16(psz));
            root.AddChildTail(p);
        }
    }
    ~SLibrary()
    {
        root.DeleteContents();
        CBrivoObj::FlushPendingDeletes();
    }
};
} // namespace

// ---- Files and names ----

TEST(ImageObj, LoadingAFileNamesTheImageUniquelyAmongItsSiblings)
{
    QTemporaryDir dir;
    const QString strPath = dir.filePath(u"photo.png"_qs);
    ASSERT_TRUE(Gradient(8, 6).save(strPath));

    SLibrary library;
    auto* pImage = new CImageObj;
    library.root.AddChildTail(pImage);
    ASSERT_TRUE(pImage->LoadFromFile(strPath, 2, -1));
    EXPECT_EQ(pImage->GetName(), u"photo_Copy_2"_qs);
    EXPECT_EQ(pImage->GetFileName(), strPath);
    EXPECT_EQ(pImage->GetBitsHandle()->GetWidth(), 8);
    EXPECT_EQ(pImage->GetBitsHandle()->GetOwnerObject(), pImage);

    // Without a parent the file title is taken as it is.
    CImageObj loose;
    ASSERT_TRUE(loose.LoadFromFile(strPath, -1, -1));
    EXPECT_EQ(loose.GetName(), u"photo"_qs);

    // A named image keeps its name; only the picture and the file change.
    const QString strOther = dir.filePath(u"other.bmp"_qs);
    ASSERT_TRUE(Gradient(5, 4).save(strOther));
    ASSERT_TRUE(loose.LoadFromFile(strOther, -1, -1));
    EXPECT_EQ(loose.GetName(), u"photo"_qs);
    EXPECT_EQ(loose.GetFileName(), strOther);
    EXPECT_EQ(loose.GetBitsHandle()->GetWidth(), 5);

    // A file that is no image: failure, and a new empty bitmap without a file name.
    const QString strBad = dir.filePath(u"bad.png"_qs);
    QFile bad(strBad);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    bad.close();
    EXPECT_FALSE(loose.LoadFromFile(strBad, -1, -1));
    ASSERT_TRUE(loose.GetBitsHandle());
    EXPECT_EQ(loose.GetBitsHandle()->GetWidth(), 0);
    EXPECT_EQ(loose.GetFileName(), QString());
}

TEST(ImageObj, FilePreviewKindsFollowTheExtension)
{
    struct SCase
    {
        const char* pszPath;
        const char* pszKind;
    };
    const SCase cases[] = {{"a.jpg", "jpeg"}, {"a.JIF", "jpeg"}, {"a.jpe", "jpeg"}, {"a.jpeg", "jpeg"},
                           {"a.bmp", "bmp"},  {"a.dib", "bmp"},  {"a.png", "png"},  {"a.gif", "none"}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.pszPath);
        std::unique_ptr<CImageObj> p(CImageObj::CreateForFile(QString::fromLatin1(c.pszPath)));
        const char* pszKind = !p                                              ? "none"
                              : dynamic_cast<CImageJpeg*>(p.get()) != nullptr ? "jpeg"
                              : dynamic_cast<CImageBmp*>(p.get()) != nullptr  ? "bmp"
                              : dynamic_cast<CImagePng*>(p.get()) != nullptr  ? "png"
                                                                              : "other";
        EXPECT_STREQ(pszKind, c.pszKind);
        if (p)
        {
            EXPECT_EQ(p->GetRuntimeClass(), CImageObj::GetThisClass());
        }
    }
}

// ---- Record ----

TEST(ImageObjRecord, AKindIsStoredAsAnImageAndSharedBitmapsAreStoredOnce)
{
    CImagePng png;
    png.SetNameRaw(u"pic"_qs);
    png.SetBitsHandle(BitmapOf(Gradient(6, 5)));
    png.GetBitsHandle()->SetQuality(70);
    png.SetLinkageExportName(u"linked"_qs);
    CImageObj second;
    second.SetBitsHandle(png.GetBitsHandle());
    const Bytes bytes = Store(
        [&](CArchive& ar)
        {
            ar.WriteObject(&png);
            ar.WriteObject(&second);
        });
    std::unique_ptr<CImageObj> pFirst, pSecond;
    Load(bytes,
         [&](CArchive& ar)
         {
             pFirst.reset(ar.ReadObjectOf<CImageObj>());
             pSecond.reset(ar.ReadObjectOf<CImageObj>());
         });
    ASSERT_TRUE(pFirst && pSecond);
    EXPECT_EQ(pFirst->GetRuntimeClass(), CImageObj::GetThisClass());
    EXPECT_EQ(pFirst->GetName(), u"pic"_qs);
    ASSERT_TRUE(pFirst->GetBitsHandle());
    EXPECT_EQ(pFirst->GetBitsHandle().Get(), pSecond->GetBitsHandle().Get());
    EXPECT_EQ(pFirst->GetBitsHandle()->GetImage(), Gradient(6, 5));
    EXPECT_EQ(pFirst->GetBitsHandle()->GetQuality(), 70);
    EXPECT_EQ(pFirst->GetLinkageExportName(), u"linked"_qs);
    EXPECT_EQ(pFirst->GetBitsHandle()->GetOwnerObject(), pSecond.get()); // the last reader owns it
    EXPECT_TRUE(pFirst->IsEqual(&png));
    // The item record carries the node's run-time key, new for every object; the bitmap's record
    // written again is the same.
    const Bytes again = Store([&](CArchive& ar) { ar.WriteObject(pFirst->GetBitsHandle().Get()); });
    EXPECT_TRUE(
        bztest::BytesEqual(Store([&](CArchive& ar) { ar.WriteObject(png.GetBitsHandle().Get()); }), again));
}

TEST(ImageObjRecord, ReadsEveryOlderSchema)
{
    // Schema 2: a 2 x 2 image of 1 byte per pixel with a 256-entry palette of 3 bytes.
    const Bytes schema2 = OldRecord(2,
                                    [](CArchive& ar)
                                    {
                                        ar << QStringLiteral("old") << int32_t(2) << int32_t(2) << int32_t(1)
                                           << int32_t(0) << int32_t(256) << int32_t(3);
                                        for (int i = 0; i < 256; ++i)
                                        {
                                            ar << uint8_t(i) << uint8_t(255 - i) << uint8_t(7);
                                        }
                                        ar << uint8_t(0) << uint8_t(1) << uint8_t(254) << uint8_t(255);
                                        ar << int32_t(0);
                                    });
    auto p2 = ReadImage(schema2);
    ASSERT_TRUE(p2 && p2->GetBitsHandle());
    EXPECT_EQ(p2->GetName(), u"old"_qs);
    const QImage old = p2->GetBitsHandle()->GetImage();
    ASSERT_EQ(old.size(), QSize(2, 2));
    EXPECT_EQ(old.pixel(1, 0), qRgb(1, 254, 7));
    EXPECT_EQ(old.pixel(0, 1), qRgb(254, 1, 7));

    // Schema 1: 3 bytes per pixel without the final value.
    auto p1 = ReadImage(OldRecord(1,
                                  [](CArchive& ar)
                                  {
                                      ar << QStringLiteral("rgb") << int32_t(1) << int32_t(1) << int32_t(3)
                                         << int32_t(0) << uint8_t(10) << uint8_t(20) << uint8_t(30);
                                  }));
    ASSERT_TRUE(p1 && p1->GetBitsHandle());
    EXPECT_EQ(p1->GetBitsHandle()->GetImage().pixel(0, 0), qRgb(10, 20, 30));

    // Schema 3: the bitmap's own record inline; schemas 4 and 5 an object reference.
    CBitsJPEG bits;
    bits.SetImage(Gradient(3, 2));
    bits.SetQuality(55);
    for (int nSchema : {3, 4, 5})
    {
        SCOPED_TRACE(nSchema);
        auto p = ReadImage(OldRecord(nSchema,
                                     [&](CArchive& ar)
                                     {
                                         ar << QStringLiteral("n");
                                         if (nSchema == 3)
                                         {
                                             bits.Serialize(ar);
                                         }
                                         else
                                         {
                                             ar.WriteObject(&bits);
                                         }
                                     }));
        ASSERT_TRUE(p && p->GetBitsHandle());
        EXPECT_EQ(p->GetBitsHandle()->GetImage(), Gradient(3, 2));
        EXPECT_EQ(p->GetBitsHandle()->GetQuality(), 55);
        EXPECT_EQ(p->GetName(), u"n"_qs);
    }

    // Schema 0: nothing, and no bitmap.
    auto p0 = ReadImage(OldRecord(0, [](CArchive&) {}));
    ASSERT_TRUE(p0);
    EXPECT_FALSE(p0->GetBitsHandle());
    EXPECT_EQ(p0->GetFileName(), QString());
}

TEST(ImageObjRecord, NewerTruncatedAndOversizedRecordsAreRefused)
{
    auto refused = [](const Bytes& bytes)
    {
        try
        {
            ReadImage(bytes);
        }
        catch (const CException&)
        {
            // The objects read before the failure, as the document's load would free them.
            DeleteFailedLoadObjects(0);
            CBrivoObj::FlushPendingDeletes();
            return true;
        }
        return false;
    };
    EXPECT_TRUE(
        refused(OldRecord(CImageObj::kSchema + 1, [](CArchive& ar) { ar << int32_t(0) << uint16_t(0); })));
    // A raw block that declares 65,536 x 65,536 pixels over a few bytes: refused before allocating.
    EXPECT_TRUE(refused(OldRecord(2,
                                  [](CArchive& ar)
                                  {
                                      ar << QStringLiteral("huge") << int32_t(65536) << int32_t(65536)
                                         << int32_t(4) << int32_t(0) << int32_t(0);
                                  })));
    const auto pImage = ImageWith(Gradient(4, 4));
    const Bytes good = Store([&](CArchive& ar) { ar.WriteObject(pImage.get()); });
    EXPECT_FALSE(refused(good));
    for (size_t n = 1; n < good.size(); n += good.size() / 17 + 1)
    {
        SCOPED_TRACE(n);
        EXPECT_TRUE(refused(Bytes(good.begin(), good.begin() + ptrdiff_t(n))));
    }
}

// ---- Equality, properties, linkage ----

TEST(ImageObj, EqualWhenSharingABitmapOrHoldingEqualOnes)
{
    const auto a = ImageWith(Gradient(4, 3));
    CImageObj shared;
    shared.SetBitsHandle(a->GetBitsHandle());
    EXPECT_TRUE(a->IsEqual(&shared));
    const auto b = ImageWith(Gradient(4, 3));
    EXPECT_TRUE(a->IsEqual(b.get()));
    b->GetBitsHandle()->SetCrop(1, 0, 0, 0);
    EXPECT_FALSE(a->IsEqual(b.get()));
    CImageObj empty;
    EXPECT_FALSE(a->IsEqual(&empty));
}

TEST(ImageObj, ScriptPropertiesAndLinkageComeFromTheBitmap)
{
    const auto p = ImageWith(Gradient(40, 20));
    p->GetBitsHandle()->SetQuality(64);
    p->GetBitsHandle()->SetResolution(50);
    p->SetFileName(u"/pics/x.png"_qs);
    struct SCase
    {
        const char16_t* pszName;
        CKVValue expected;
    };
    const SCase cases[] = {{u"isImage", CKVValue(true)},     {u"filename", CKVValue(u"/pics/x.png"_qs)},
                           {u"quality", CKVValue(64)},       {u"width", CKVValue(20)},
                           {u"height", CKVValue(10)},        {u"originalWidth", CKVValue(40)},
                           {u"widthOriginal", CKVValue(40)}, {u"originalHeight", CKVValue(20)},
                           {u"heightOriginal", CKVValue(20)}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(QString::fromUtf16(c.pszName).toStdString());
        CKVValue v;
        ASSERT_TRUE(p->GetProperty(QString::fromUtf16(c.pszName), v, false));
        EXPECT_TRUE(v.LooseEquals(c.expected) && v.IsBoolean() == c.expected.IsBoolean())
            << v.ToString().toStdString();
    }
    CKVValue method;
    ASSERT_TRUE(p->GetProperty(u"cropToAspectRatio"_qs, method, false));
    EXPECT_TRUE(method.IsObject());

    EXPECT_TRUE(p->HasAssetAttributes());
    p->SetLinkageExport(true);
    p->SetLinkageExportName(u"pic"_qs);
    p->SetLinkageURL(u"lib.swf"_qs);
    EXPECT_TRUE(p->GetBitsHandle()->GetLinkageExport());
    EXPECT_EQ(p->GetBitsHandle()->GetLinkageExportName(), u"pic"_qs);
    EXPECT_EQ(p->GetBitsHandle()->GetLinkageURL(), u"lib.swf"_qs);
}

TEST(ImageObj, CropToAspectRatio)
{
    struct SCase
    {
        const char* name;
        int w, h;
        double dRatio, dTargetWidth, dTargetHeight;
        bool bTarget;
        int nLeftRight, nTopBottom, nResolution;
    };
    const SCase cases[] = {
        {"too wide", 200, 100, 1, 0, 0, false, 50, 0, 100},
        {"too tall", 100, 200, 1, 0, 0, false, 0, 50, 100},
        {"matching ratio, smaller target", 800, 600, 320.0 / 240, 320, 240, true, 0, 0, 40},
        {"larger target leaves the resolution", 800, 600, 1600.0 / 1200, 1600, 1200, true, 0, 0, 100},
        // cropToAspectRatio(0, 0): both sizes count as 1.
        {"sizes of zero", 200, 100, 1, 1, 1, true, 50, 0, 1},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto p = ImageWith(Gradient(c.w, c.h));
        p->GetBitsHandle()->SetCrop(3, 3, 3, 3);
        p->CropToAspectRatio(c.dRatio, c.dTargetWidth, c.dTargetHeight, c.bTarget);
        const CBitsJPEG& bits = *p->GetBitsHandle().Get();
        EXPECT_EQ(bits.GetCropLeft(), c.nLeftRight);
        EXPECT_EQ(bits.GetCropRight(), c.nLeftRight);
        EXPECT_EQ(bits.GetCropTop(), c.nTopBottom);
        EXPECT_EQ(bits.GetCropBottom(), c.nTopBottom);
        EXPECT_EQ(bits.GetResolution(), c.nResolution);
    }
}

TEST(ImageObj, PreviewKeepsTheAspectRatioCentred)
{
    EXPECT_EQ(CImageObj::FitToAspect(QRect(0, 0, 200, 200), 400, 200), QRect(0, 50, 200, 100));
    EXPECT_EQ(CImageObj::FitToAspect(QRect(10, 0, 200, 100), 100, 200), QRect(85, 0, 50, 100));

    const auto p = ImageWith(Gradient(4, 2));
    QImage canvas(20, 20, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        EXPECT_EQ(p->DrawIcon2(painter, QRect(0, 0, 20, 20), 0), CImageObj::kDrewPicture);
        CImageObj empty;
        EXPECT_EQ(empty.DrawIcon2(painter, QRect(0, 0, 20, 20), 0), CImageObj::kTreeImage);
    }
    // The picture fills the middle band (rows 5 to 14); above and below stays white.
    EXPECT_EQ(canvas.pixel(10, 2), qRgb(255, 255, 255));
    EXPECT_NE(canvas.pixel(10, 10), qRgb(255, 255, 255));
    EXPECT_EQ(canvas.pixel(10, 17), qRgb(255, 255, 255));
}
