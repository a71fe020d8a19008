#include "images/BitsCore.h"

#include <functional>

#include <gtest/gtest.h>

#include "ImageFixtures.h"
#include "foundation/Archive.h"
#include "foundation/Exceptions.h"
#include "swf/model/RGBA.h"

namespace
{
const auto& Store = imagefixtures::StoreArchive;
const auto& Load = imagefixtures::LoadArchive;
using Bytes = std::vector<uint8_t>;
using BitmapHandleForTest = CSmartHandle<CBitsJPEG>;

QImage TestImage(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            image.setPixel(x, y, qRgba(x * 40, y * 30, (x + y) * 20, 255));
        }
    }
    return image;
}

BitsObjHandle TestPixels(int w, int h)
{
    auto* p = new CBitsObj;
    p->SetFromImage(TestImage(w, h));
    return BitsObjHandle(p);
}

// The fields a record of each schema holds, written in that schema's layout.
struct SRecentFields
{
    int nBrightness = 11, nContrast = 22, nMidtone = 30, nHue = 44, nLightness = 55, nSaturation = 66;
    int nColors = 0, nBits = 8, nCropLeft = 1, nCropTop = 2, nCropRight = 3, nCropBottom = 4,
        nResolution = 75;
    int nEffect = 2, nBlend = 60, nQuality = 85, nExportFormat = 3;
};

void WriteRecentRecord(CArchive& ar, int nSchema, CBitsObj* pImage, const SRecentFields& f)
{
    CCharacter character;
    character.Serialize(ar);
    ar << uint8_t(nSchema) << int32_t(0);
    ar.WriteObject(pImage);
    if (nSchema < 19)
    {
        ar << int32_t(1);
    }
    else
    {
        ar << uint8_t(1);
    }
    ar << uint8_t(10) << uint8_t(20) << uint8_t(30) << uint8_t(200);
    if (nSchema < 14)
    {
        ar << int32_t(f.nContrast) << int32_t(f.nBrightness) << int32_t(f.nMidtone) << uint8_t(1);
        ar << int32_t(f.nLightness) << int32_t(f.nSaturation) << int32_t(0) << uint8_t(0) << int32_t(f.nHue);
    }
    else
    {
        ar << int32_t(f.nBrightness) << int32_t(f.nContrast) << int32_t(f.nMidtone) << uint8_t(1);
        ar << int32_t(f.nHue) << int32_t(f.nLightness) << int32_t(f.nSaturation);
    }
    ar << int32_t(f.nColors) << int32_t(f.nBits) << int32_t(f.nCropLeft) << int32_t(f.nCropTop)
       << int32_t(f.nCropRight) << int32_t(f.nCropBottom) << int32_t(f.nResolution) << int32_t(f.nEffect)
       << int32_t(f.nBlend) << uint8_t(1);
    if (nSchema >= 18)
    {
        ar << uint8_t(1);
    }
    ar << int32_t(f.nQuality) << int32_t(1);
    if (nSchema >= 13)
    {
        ar << uint8_t(1) << uint8_t(0) << int32_t(f.nExportFormat);
    }
    ar << uint8_t(1) << QStringLiteral("extra");
    if (nSchema == 15 || nSchema == 16)
    {
        // Raw data uncompressed, an empty colour table, encoded and alpha data, format 5, no alpha.
        ar << uint8_t(0);
        WriteByteArray(ar, {1, 2, 3, 4});
        ar << int32_t(0);
        WriteByteArray(ar, {9, 9, 9});
        WriteByteArray(ar, {});
        ar << int32_t(5) << uint8_t(0);
        if (nSchema == 16)
        {
            ar << int32_t(2) << int32_t(2);
        }
    }
}
} // namespace

// ---- Settings ----

TEST(BitsCore, SettersDropTheExportDataOnlyWhenTheValueChanges)
{
    CBitsJPEG bits;
    bits.SetPixelsHandle(TestPixels(4, 4));
    ASSERT_TRUE(bits.BuildExportData().IsBuilt());
    const struct
    {
        const char* pszName;
        std::function<void(CBitsCore&)> same, different;
    } kCases[] = {
        {"quality", [](CBitsCore& b) { b.SetQuality(100); }, [](CBitsCore& b) { b.SetQuality(50); }},
        {"tiled", [](CBitsCore& b) { b.SetTiled(false); }, [](CBitsCore& b) { b.SetTiled(true); }},
        {"crop", [](CBitsCore& b) { b.SetCrop(0, 0, 0, 0); }, [](CBitsCore& b) { b.SetCrop(1, 0, 0, 0); }},
        {"format", [](CBitsCore& b) { b.SetExportFormat(255); }, [](CBitsCore& b) { b.SetExportFormat(5); }},
        {"resolution", [](CBitsCore& b) { b.SetResolution(100); }, [](CBitsCore& b) { b.SetResolution(50); }},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        CBitsJPEG b;
        b.SetPixelsHandle(bits.GetPixelsHandle());
        b.BuildExportData();
        c.same(b);
        EXPECT_TRUE(b.GetExportData().IsBuilt());
        c.different(b);
        EXPECT_FALSE(b.GetExportData().IsBuilt());
    }
}

TEST(BitsCore, ValuesAreMappedIntoTheirRanges)
{
    CBitsJPEG bits;
    SImageAdjustments adj;
    adj.nBitsPerChannel = 0;
    bits.SetAdjustments(adj);
    EXPECT_EQ(bits.GetAdjustments().nBitsPerChannel, 8);
    adj.nBitsPerChannel = 9;
    bits.SetAdjustments(adj);
    EXPECT_EQ(bits.GetAdjustments().nBitsPerChannel, 8);
    bits.SetQuality(150);
    EXPECT_EQ(bits.GetQuality(), 100);
    bits.SetQuality(-5);
    EXPECT_EQ(bits.GetQuality(), 0);
    EXPECT_EQ(bits.GetOutputKind(), CBitsCore::kBitmapPreloadMode);
    for (const auto& [nGiven, nStored] : {std::pair{0, 0}, {3, 3}, {4, 4}, {5, 4}, {-1, 4}})
    {
        bits.SetPreloadMode(nGiven);
        EXPECT_EQ(bits.GetPreloadMode(), nStored) << nGiven;
    }
}

// The preload mode decides only where the definition goes: it travels with copies and makes two
// bitmaps differ, but keeps the encoded data.
TEST(BitsCore, PreloadModeIsCopiedAndComparedAndKeepsTheExportData)
{
    CBitsJPEG bits;
    bits.SetPixelsHandle(TestPixels(4, 4));
    ASSERT_TRUE(bits.BuildExportData().IsBuilt());
    bits.SetPreloadMode(1);
    EXPECT_TRUE(bits.GetExportData().IsBuilt());
    CBitsJPEG copy;
    copy.CopyFrom(&bits);
    EXPECT_EQ(copy.GetPreloadMode(), 1);
    EXPECT_TRUE(copy.IsEqual(&bits));
    copy.SetPreloadMode(2);
    EXPECT_FALSE(copy.IsEqual(&bits));
}

TEST(BitsCore, AsImportedAnswersNeutralValuesButKeepsTheStoredOnes)
{
    CBitsJPEG bits;
    SImageAdjustments adj;
    adj.nContrast = 40;
    adj.nEffect = IMAGE_EFFECT_BLUR;
    adj.nEffectBlend = 30;
    adj.nBitsPerChannel = 3;
    bits.SetAdjustments(adj);
    bits.SetCrop(1, 2, 3, 4);
    bits.SetResolution(50);
    bits.SetExportFormat(BITS_FORMAT_AS_IMPORTED);
    EXPECT_TRUE(bits.GetAdjustments().IsNeutral());
    EXPECT_EQ(bits.GetAdjustments().nEffectBlend, 100);
    EXPECT_EQ(bits.GetCropLeft(), 0);
    EXPECT_EQ(bits.GetResolution(), 100);
    CBitsJPEG loaded;
    const Bytes bytes = Store([&](CArchive& ar) { bits.Serialize(ar); });
    Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
    loaded.SetExportFormat(BITS_FORMAT_AUTO);
    EXPECT_EQ(loaded.GetAdjustments().nContrast, 40);
    EXPECT_EQ(loaded.GetCropBottom(), 4);
    EXPECT_EQ(loaded.GetResolution(), 50);
}

TEST(BitsCore, EachSettingHasItsOwnSetterAndGetter)
{
    // Each setter stores its value, drops built export data only on a change, and its getter answers
    // the neutral value while the format is "As imported".
    const struct
    {
        const char* pszName;
        std::function<void(CBitsCore&, int)> set;
        std::function<int(const CBitsCore&)> get;
        int nValue;
        int nNeutral;
    } kCases[] = {
        {"brightness", &CBitsCore::SetBrightness, &CBitsCore::GetBrightness, -30, 0},
        {"contrast", &CBitsCore::SetContrast, &CBitsCore::GetContrast, 25, 0},
        {"midtone", &CBitsCore::SetMidtone, &CBitsCore::GetMidtone, 10, 0},
        {"invert", [](CBitsCore& b, int n) { b.SetInvert(n != 0); }, &CBitsCore::GetInvert, 1, 0},
        {"hue", &CBitsCore::SetHue, &CBitsCore::GetHue, 90, 0},
        {"lightness", &CBitsCore::SetLightness, &CBitsCore::GetLightness, 20, 0},
        {"saturation", &CBitsCore::SetSaturation, &CBitsCore::GetSaturation, -50, 0},
        {"effect", &CBitsCore::SetEffect, &CBitsCore::GetEffect, IMAGE_EFFECT_EMBOSS, 0},
        {"effect blend", &CBitsCore::SetEffectBlend, &CBitsCore::GetEffectBlend, 40, 100},
        {"colour count", &CBitsCore::SetColorCount, &CBitsCore::GetColorCount, 16, 0},
        {"bits per channel", &CBitsCore::SetBitsPerChannel, &CBitsCore::GetBitsPerChannel, 3, 8},
        {"keying", [](CBitsCore& b, int n) { b.SetHasTransparentColor(n != 0); },
         &CBitsCore::GetHasTransparentColor, 1, 0},
        {"crop left", &CBitsCore::SetCropLeft, &CBitsCore::GetCropLeft, 1, 0},
        {"crop top", &CBitsCore::SetCropTop, &CBitsCore::GetCropTop, 2, 0},
        {"crop right", &CBitsCore::SetCropRight, &CBitsCore::GetCropRight, 1, 0},
        {"crop bottom", &CBitsCore::SetCropBottom, &CBitsCore::GetCropBottom, 2, 0},
    };
    const BitsObjHandle image = TestPixels(4, 4);
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        CBitsJPEG b;
        b.SetPixelsHandle(image);
        ASSERT_TRUE(b.BuildExportData().IsBuilt());
        c.set(b, c.nNeutral);
        EXPECT_TRUE(b.GetExportData().IsBuilt());
        c.set(b, c.nValue);
        EXPECT_FALSE(b.GetExportData().IsBuilt());
        EXPECT_EQ(c.get(b), c.nValue);
        b.SetExportFormat(BITS_FORMAT_AS_IMPORTED);
        EXPECT_EQ(c.get(b), c.nNeutral);
        b.SetExportFormat(BITS_FORMAT_AUTO);
        EXPECT_EQ(c.get(b), c.nValue);
    }
}

TEST(BitsCore, BitsPerChannelOutsideItsRangeIsOff)
{
    const struct
    {
        int nSet, nExpected;
    } kCases[] = {{0, 8}, {9, 8}, {-3, 8}, {1, 1}, {7, 7}, {8, 8}};
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.nSet);
        CBitsJPEG b;
        b.SetBitsPerChannel(c.nSet);
        EXPECT_EQ(b.GetBitsPerChannel(), c.nExpected);
    }
}

TEST(BitsCore, TheKeyColourIsPackedLikeAPixelAndAnsweredAsAWindowsColour)
{
    // Windows colour 0x00BBGGRR = (blue 0x33, green 0x22, red 0x11), tolerance 5: key byte 250.
    const uint32_t clrKey = CBitsCore::PackTransparentColor(0x00332211u, 5);
    EXPECT_EQ(clrKey, 0xFA112233u);
    EXPECT_EQ(CBitsCore::PackTransparentColor(0, 300), 0x00000000u); // tolerance limited to 255
    EXPECT_EQ(CBitsCore::PackTransparentColor(0, -1), 0xFF000000u);
    CBitsJPEG b;
    b.SetPixelsHandle(TestPixels(2, 2));
    b.BuildExportData();
    // While keying is off a new key colour keeps the export data; once on, a change drops it.
    b.SetTransparentColor(clrKey);
    EXPECT_TRUE(b.GetExportData().IsBuilt());
    EXPECT_EQ(b.GetTransparentColor(), 0x00332211u);
    EXPECT_EQ(b.GetTransparentColorKey(), clrKey);
    b.SetHasTransparentColor(true);
    b.BuildExportData();
    b.SetTransparentColor(CBitsCore::PackTransparentColor(0x00332211u, 6));
    EXPECT_FALSE(b.GetExportData().IsBuilt());
}

TEST(BitsCore, ExportGettersBuildTheExportDataWhenNoneIsKept)
{
    CBitsJPEG b;
    b.SetPixelsHandle(TestPixels(4, 4));
    b.SetCropLeft(1);
    b.SetExportFormat(BITS_FORMAT_32BIT);
    ASSERT_FALSE(b.GetExportData().IsBuilt());
    EXPECT_EQ(b.GetExportWidth(), 3);
    EXPECT_TRUE(b.GetExportData().IsBuilt());
    EXPECT_EQ(b.GetExportHeight(), 4);
    EXPECT_FALSE(b.GetExportHasAlpha());
    EXPECT_EQ(b.GetChosenExportFormat(), BITS_FORMAT_32BIT);
    // Tag 20 of a 32-bit image: 6-byte long header, id, format byte, width and height (13 bytes) and
    // the zlib data.
    EXPECT_EQ(b.GetExportDataSize(), b.GetExportData().GetEncodedSize());
    EXPECT_EQ(b.GetExportTagSize(), b.GetExportDataSize() + 13);
    // The image's owners see the export data go before they change it.
    const BitsObjHandle h = b.ResetCachesAndGetPixels();
    EXPECT_FALSE(b.GetExportData().IsBuilt());
    EXPECT_EQ(h, b.GetPixelsHandle());
    CBitsJPEG empty;
    EXPECT_EQ(empty.GetExportTagSize(), 0u);
    EXPECT_EQ(empty.GetExportWidth(), 0);
}

TEST(BitsCore, PreviewRecordGivesTheExportImageLayout)
{
    // A 5 x 3 picture: colour-mapped rows round 5 bytes up to 8, 15-bit rows 10 bytes up to 12,
    // 32-bit rows are 20 bytes; the JPEG form has no raw layout of its own and counts as 32-bit.
    struct SCase
    {
        const char* name;
        int nRequest;
        bool bAlpha;
        int nFormat;
        int nStride;
    };
    const SCase aCases[] = {
        {"colour-mapped", BITS_FORMAT_8BIT, false, 3, 8},
        {"15-bit", BITS_FORMAT_16BIT, false, 4, 12},
        {"32-bit", BITS_FORMAT_32BIT, false, 5, 20},
        {"32-bit with alpha", BITS_FORMAT_32BIT, true, 5, 20},
        {"JPEG", BITS_FORMAT_JPEG, false, 5, 20},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.name);
        QImage image = TestImage(5, 3);
        if (c.bAlpha)
        {
            image.setPixel(0, 0, qRgba(10, 20, 30, 128));
        }
        auto* pPixels = new CBitsObj;
        pPixels->SetFromImage(image);
        CBitsJPEG b;
        b.SetPixelsHandle(BitsObjHandle(pPixels));
        b.SetExportFormat(c.nRequest);
        ASSERT_FALSE(b.GetExportData().IsBuilt());
        const SBitsPreviewRecord rec = b.GetPreviewRecord();
        EXPECT_TRUE(b.GetExportData().IsBuilt());
        EXPECT_NE(rec.nRef, 0u);
        EXPECT_EQ(FindPreviewBits(rec.nRef), &b);
        EXPECT_EQ(rec.nFormat, c.nFormat);
        EXPECT_EQ(rec.nWidth, 5);
        EXPECT_EQ(rec.nHeight, 3);
        EXPECT_EQ(rec.nRowStride, c.nStride);
        EXPECT_EQ(rec.bHasAlpha, c.bAlpha);
    }
    // Width 1: every form's row is 4 bytes.
    for (const int nFormat : {3, 4, 5})
    {
        EXPECT_EQ(MakePreviewRecord(1, nFormat, 1, 1, false).nRowStride, 4);
    }
    EXPECT_EQ(MakePreviewRecord(1, BITS_FORMAT_JPEG_AS_IMPORTED, 6, 2, false).nFormat, 5);
    CBitsJPEG empty;
    EXPECT_EQ(empty.GetPreviewRecord().nRef, 0u);
}

// A bitmap character that notes when the shared table lets it go.
class CCountedBits : public CBitsJPEG
{
public:
    explicit CCountedBits(int* pReleased)
        : m_pReleased(pReleased)
    {
    }
    void OnHandleRelease() override { ++*m_pReleased; }

private:
    int* m_pReleased;
};

TEST(BitsCore, TheSharedTableEndsACharacterThroughItsReleaseHook)
{
    int nReleased = 0;
    auto* p = new CCountedBits(&nReleased);
    EXPECT_TRUE(p->IsHandleShareable());
    {
        const BitmapHandleForTest first(p);
        const BitmapHandleForTest second(first);
        EXPECT_EQ(BitmapHandleForTest::GetRefCount(first.GetIndex()), 2);
        EXPECT_EQ(BitmapHandleForTest::AddOrFind(p, false), first.GetIndex());
    }
    EXPECT_EQ(nReleased, 1);
}

TEST(BitsCore, SharingOneImageWithOtherCropIsNotEqual)
{
    CBitsJPEG a, b;
    const BitsObjHandle h = TestPixels(3, 3);
    a.SetPixelsHandle(h);
    b.SetPixelsHandle(h);
    EXPECT_TRUE(a.IsEqual(&b));
    b.SetCrop(0, 0, 1, 0);
    EXPECT_FALSE(a.IsEqual(&b));
    CBitsJPEG copy;
    copy.CopyFrom(&b);
    EXPECT_TRUE(copy.IsEqual(&b));
    EXPECT_EQ(copy.GetPixelsHandle().Get(), h.Get());
}

// ---- Records ----

TEST(BitsCoreRecord, RoundTripsEverySetting)
{
    CBitsJPEG bits;
    bits.SetPixelsHandle(TestPixels(6, 5));
    SImageAdjustments adj;
    adj.nBrightness = 5;
    adj.nContrast = -7;
    adj.nMidtone = 30;
    adj.bInvert = true;
    adj.nHue = 90;
    adj.nLightness = 4;
    adj.nSaturation = -3;
    adj.nEffect = IMAGE_EFFECT_SHARPEN;
    adj.nEffectBlend = 40;
    adj.bHasTransparentColor = true;
    adj.clrTransparent = 0xF0102030u;
    adj.nBitsPerChannel = 5;
    adj.nColorCount = 17;
    bits.SetAdjustments(adj);
    bits.SetCrop(1, 1, 2, 0);
    bits.SetResolution(80);
    bits.SetQuality(70);
    bits.SetTiled(true);
    bits.SetSmoothed(true);
    bits.SetEightBitIfSmaller(true);
    bits.SetExportFormat(BITS_FORMAT_32BIT);
    bits.SetIgnoreQualityOverrides(true);
    bits.SetPreloadMode(3);
    const Bytes bytes = Store([&](CArchive& ar) { ar.WriteObject(&bits); });
    Load(bytes,
         [&](CArchive& ar)
         {
             std::unique_ptr<CBitsJPEG> p(ar.ReadObjectOf<CBitsJPEG>());
             ASSERT_TRUE(p);
             EXPECT_EQ(p->GetImage(), bits.GetImage());
             p->SetPixelsHandle(bits.GetPixelsHandle());
             EXPECT_EQ(p->GetPreloadMode(), 3);
             EXPECT_TRUE(p->IsEqual(&bits));
         });
}

TEST(BitsCoreRecord, TwoBitmapsOfOneImageStoreItOnceAndShareItAgain)
{
    CBitsJPEG a, b;
    const BitsObjHandle h = TestPixels(50, 40);
    a.SetPixelsHandle(h);
    b.SetPixelsHandle(h);
    b.SetCrop(2, 2, 2, 2);
    const Bytes one = Store([&](CArchive& ar) { ar.WriteObject(&a); });
    const Bytes both = Store(
        [&](CArchive& ar)
        {
            ar.WriteObject(&a);
            ar.WriteObject(&b);
        });
    EXPECT_LT(both.size(), one.size() + 200);
    Load(both,
         [&](CArchive& ar)
         {
             std::unique_ptr<CBitsJPEG> pa(ar.ReadObjectOf<CBitsJPEG>());
             std::unique_ptr<CBitsJPEG> pb(ar.ReadObjectOf<CBitsJPEG>());
             ASSERT_TRUE(pa && pb);
             EXPECT_EQ(pa->GetPixelsHandle().Get(), pb->GetPixelsHandle().Get());
             EXPECT_EQ(pb->GetCropLeft(), 2);
         });
}

TEST(BitsCoreRecord, ReadsEveryRecentSchema)
{
    for (int nSchema : {12, 13, 14, 15, 16, 17, 18, 19, 20})
    {
        SCOPED_TRACE(nSchema);
        SRecentFields f;
        BitsObjHandle h = TestPixels(2, 2);
        const Bytes bytes = Store([&](CArchive& ar) { WriteRecentRecord(ar, nSchema, h.Get(), f); });
        CBitsCore bits;
        Load(bytes, [&](CArchive& ar) { bits.Serialize(ar); });
        const SImageAdjustments adj = bits.GetAdjustments();
        EXPECT_EQ(adj.nBrightness, f.nBrightness);
        EXPECT_EQ(adj.nContrast, f.nContrast);
        EXPECT_EQ(adj.nMidtone, nSchema < 20 ? f.nMidtone / 3 : f.nMidtone);
        EXPECT_EQ(adj.nHue, f.nHue);
        EXPECT_EQ(adj.nLightness, f.nLightness);
        EXPECT_EQ(adj.nSaturation, f.nSaturation);
        EXPECT_TRUE(adj.bInvert);
        EXPECT_TRUE(adj.bHasTransparentColor);
        EXPECT_EQ(adj.clrTransparent, 0xC80A141Eu);
        EXPECT_EQ(bits.GetCropRight(), f.nCropRight);
        EXPECT_EQ(bits.GetResolution(), f.nResolution);
        EXPECT_EQ(adj.nEffect, f.nEffect);
        EXPECT_EQ(adj.nEffectBlend, f.nBlend);
        EXPECT_TRUE(bits.IsSmoothed());
        EXPECT_EQ(bits.IsTiled(), nSchema >= 18);
        EXPECT_EQ(bits.GetQuality(), f.nQuality);
        EXPECT_TRUE(bits.IsIgnoringQualityOverrides());
        EXPECT_EQ(bits.GetExportFormat(), nSchema >= 13 ? f.nExportFormat : 0);
        EXPECT_EQ(bits.IsEightBitIfSmaller(), nSchema >= 13);
        EXPECT_EQ(bits.GetWidth(), 2);
        // Schemas 15 and 16 kept the encoded data; the others are encoded again.
        EXPECT_EQ(bits.GetExportData().IsBuilt(), nSchema == 15 || nSchema == 16);
    }
}

TEST(BitsCoreRecord, ReadsTheMiddleSchemas)
{
    for (int nSchema : {5, 6, 7, 8, 9, 10, 11})
    {
        SCOPED_TRACE(nSchema);
        BitsObjHandle h = TestPixels(3, 1);
        const Bytes bytes = Store(
            [&](CArchive& ar)
            {
                CCharacter character;
                character.Serialize(ar);
                ar << uint8_t(nSchema);
                if (nSchema >= 8)
                {
                    ar << int32_t(0);
                }
                ar.WriteObject(h.Get());
                ar << int32_t(1);
                CRGBA rgba(10, 20, 30, 250);
                rgba.Serialize(ar);
                if (nSchema >= 6)
                {
                    ar << uint8_t(4);
                }
                if (nSchema >= 7)
                {
                    ar << int32_t(12) << int32_t(34) << int32_t(56) << int32_t(78) << 49.6;
                    if (nSchema <= 8)
                    {
                        ar << int32_t(0);
                    }
                }
                if (nSchema >= 10)
                {
                    ar << uint8_t(1);
                }
                if (nSchema >= 11)
                {
                    ar << int32_t(61) << int32_t(1);
                }
            });
        CBitsCore bits;
        Load(bytes, [&](CArchive& ar) { bits.Serialize(ar); });
        const SImageAdjustments adj = bits.GetAdjustments();
        EXPECT_TRUE(adj.bHasTransparentColor);
        EXPECT_EQ(adj.clrTransparent, 0xFA0A141Eu);
        EXPECT_EQ(bits.GetExportFormat(), nSchema >= 6 ? 4 : 255);
        EXPECT_EQ(adj.nContrast, nSchema >= 7 ? 12 : 0);
        EXPECT_EQ(adj.nBrightness, nSchema >= 7 ? 78 : 0);
        EXPECT_EQ(bits.GetResolution(), nSchema >= 7 ? 50 : 100);
        EXPECT_EQ(bits.IsSmoothed(), nSchema >= 10);
        EXPECT_EQ(bits.GetQuality(), nSchema >= 11 ? 61 : 100);
        EXPECT_EQ(bits.GetWidth(), 3);
    }
}

TEST(BitsCoreRecord, ReadsTheOldestSchemas)
{
    // Red and blue, 2 x 1: as native values for schema 1's raw data, in the SWF 32-bit form (alpha,
    // red, green, blue) compressed for the later ones.
    const Bytes native = {0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xFF};
    const Bytes swf = {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0x00, 0x00, 0xFF};
    const Bytes compressed = DeflateBest(swf.data(), swf.size());
    for (int nSchema : {1, 2, 3, 4})
    {
        SCOPED_TRACE(nSchema);
        const Bytes record = Store(
            [&](CArchive& ar)
            {
                CCharacter character;
                character.Serialize(ar);
                ar << uint8_t(nSchema);
                if (nSchema < 4)
                {
                    ar.WriteCount(0); // the colour table as an array
                }
                else
                {
                    ar << int32_t(0);
                }
                if (nSchema == 1)
                {
                    WriteByteArray(ar, native);
                    ar.WriteObject(nullptr); // read and dropped
                }
                else
                {
                    ar << int32_t(0); // 0: pixel data follows
                    WriteByteArray(ar, compressed);
                }
                ar << uint8_t(5);
                if (nSchema < 4)
                {
                    ar << uint16_t(2) << uint16_t(1);
                }
                else
                {
                    ar << int32_t(2) << int32_t(1);
                }
                if (nSchema >= 3)
                {
                    ar << QStringLiteral("old.bmp");
                }
            });
        CBitsCore bits;
        Load(record, [&](CArchive& ar) { bits.Serialize(ar); });
        ASSERT_EQ(bits.GetWidth(), 2);
        EXPECT_EQ(bits.GetImage().pixel(0, 0), 0xFFFF0000u);
        EXPECT_EQ(bits.GetImage().pixel(1, 0), 0xFF0000FFu);
        EXPECT_EQ(bits.GetExportFormat(), 5);
        EXPECT_EQ(bits.GetFileName(), nSchema >= 3 ? u"old.bmp"_qs : QString());
        EXPECT_FALSE(bits.IsSmoothed());
    }
}

TEST(BitsCoreRecord, NewerTruncatedAndDamagedRecordsAreRefused)
{
    CBitsJPEG bits;
    bits.SetPixelsHandle(TestPixels(40, 40));
    const Bytes good = Store([&](CArchive& ar) { ar.WriteObject(&bits); });
    auto refused = [](const Bytes& bytes)
    {
        try
        {
            Load(bytes, [&](CArchive& ar) { std::unique_ptr<CObject>(ar.ReadObject(nullptr)); });
        }
        catch (const CException&)
        {
            return true;
        }
        return false;
    };
    EXPECT_FALSE(refused(good));
    for (size_t n = 1; n < good.size(); n += good.size() / 23 + 1)
    {
        SCOPED_TRACE(n);
        EXPECT_TRUE(refused(Bytes(good.begin(), good.begin() + ptrdiff_t(n))));
    }
    // The CBitsJPEG schema byte is the last one; one newer is refused.
    Bytes newer = good;
    newer.back() = CBitsJPEG::kSchema + 1;
    EXPECT_TRUE(refused(newer));
}

TEST(BitsJpegRecord, OldRecordsCarryTheirQualityAndAlpha)
{
    for (int nSchema : {7, 8, 9})
    {
        SCOPED_TRACE(nSchema);
        BitsObjHandle h = TestPixels(2, 2);
        const Bytes bytes = Store(
            [&](CArchive& ar)
            {
                WriteRecentRecord(ar, 20, h.Get(), SRecentFields());
                ar << uint8_t(nSchema);
                if (nSchema == 7)
                {
                    const std::vector<uint8_t> aPlane = {1, 2, 3, 4};
                    WriteByteArray(ar, DeflateBest(aPlane.data(), aPlane.size()));
                }
                ar << int32_t(101) << int32_t(1);
            });
        CBitsJPEG bits;
        Load(bytes, [&](CArchive& ar) { bits.Serialize(ar); });
        EXPECT_EQ(bits.GetQuality(), 99);
        EXPECT_EQ(bits.GetPixelsHandle()->GetPixel(1, 1) >> 24, nSchema == 7 ? 4u : 255u);
    }
}

TEST(BitsCore, ThumbnailsAreKeptUntilASettingChangesAndGrowOnlyWhenAsked)
{
    CBitsJPEG bits;
    bits.SetPixelsHandle(TestPixels(200, 100));
    struct SStep
    {
        const char* name;
        int w, h;
        bool bFit;
        bool bBuilds;
        int nWidth, nHeight; // of the kept thumbnail afterwards
    };
    const SStep steps[] = {
        {"first request, fitted to 2 : 1", 80, 80, true, true, 80, 40},
        {"smaller than the kept one", 40, 20, false, false, 80, 40},
        {"taller than the kept one", 50, 50, false, true, 50, 50},
        {"past 100 pixels", 120, 60, false, false, 50, 50},
        {"fitted past 100 after fitting", 300, 100, true, false, 50, 50},
    };
    for (const SStep& s : steps)
    {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(bits.GetThumbnail(s.w, s.h, s.bFit), s.bBuilds);
        EXPECT_EQ(bits.GetThumbnailWidth(), s.nWidth);
        EXPECT_EQ(bits.GetThumbnailHeight(), s.nHeight);
        EXPECT_EQ(bits.GetThumbnailPixels().size(), size_t(s.nWidth) * size_t(s.nHeight));
    }
    // A copy takes the thumbnail along; a changed setting drops it.
    CBitsJPEG copy;
    copy.CopyFrom(&bits);
    EXPECT_EQ(copy.GetThumbnailWidth(), 50);
    bits.SetQuality(50);
    EXPECT_EQ(bits.GetThumbnailWidth(), 0);
    EXPECT_TRUE(bits.GetThumbnailPixels().empty());
    EXPECT_TRUE(bits.GetThumbnail(10, 10, false));
}
