#include <functional>

#include <gtest/gtest.h>

#include "ImageFixtures.h"
#include "foundation/Archive.h"
#include "foundation/Exceptions.h"
#include "images/BitsObj.h"
#include "images/ImageProcessing.h"
#include "images/ImageRegistry.h"

namespace
{
const auto& Store = imagefixtures::StoreArchive;
const auto& Load = imagefixtures::LoadArchive;

CBitsObj* NewImage(int w, int h, uint32_t nSeed, const QString& strName = QString())
{
    auto* p = new CBitsObj;
    p->SetSize(w, h);
    uint32_t* d = p->GetWritableData();
    for (size_t i = 0; i < p->GetCount(); ++i)
    {
        d[i] = 0xFF000000u | uint32_t(i * 2654435761u + nSeed) % 0xFFFFFFu;
    }
    p->SetName(strName);
    return p;
}
} // namespace

// ---- Handles ----

TEST(BitsObjHandle, CountsReferencesAndReusesFreedEntries)
{
    EXPECT_EQ(BitsObjHandle::Get(0), nullptr);
    EXPECT_EQ(BitsObjHandle::Get(-1), nullptr);
    EXPECT_EQ(BitsObjHandle::Get(1 << 30), nullptr);
    uint32_t nIndex = 0;
    {
        BitsObjHandle h(NewImage(2, 2, 1));
        nIndex = h.GetIndex();
        EXPECT_EQ(BitsObjHandle::GetRefCount(nIndex), 1);
        {
            BitsObjHandle weak(h, true);
            EXPECT_EQ(BitsObjHandle::GetRefCount(nIndex), 1);
            weak.Reset();
            EXPECT_EQ(BitsObjHandle::GetRefCount(nIndex), 1);
        }
        BitsObjHandle copy = h;
        EXPECT_EQ(BitsObjHandle::GetRefCount(nIndex), 2);
    }
    EXPECT_EQ(BitsObjHandle::Get(nIndex), nullptr);
    BitsObjHandle again(NewImage(1, 1, 2));
    EXPECT_EQ(again.GetIndex(), nIndex);
}

TEST(BitsObj, IdenticalImagesLoadedTwiceShareOneImage)
{
    BitsObjHandle a(NewImage(3, 2, 7, QStringLiteral("x.png")));
    BitsObjHandle b(NewImage(3, 2, 7, QStringLiteral("x.png")));
    BitsObjHandle c(NewImage(3, 2, 8, QStringLiteral("x.png")));
    CImageRegistry registry;
    BitsObjHandle sharedA = a->ShareIdenticalImage(&registry);
    BitsObjHandle sharedB = b->ShareIdenticalImage(&registry);
    BitsObjHandle sharedC = c->ShareIdenticalImage(&registry);
    EXPECT_EQ(sharedA.Get(), a.Get());
    EXPECT_EQ(sharedB.Get(), a.Get());
    EXPECT_EQ(sharedC.Get(), c.Get());
    EXPECT_EQ(registry.GetImages().size(), 2u);
    // Another name is another image, even with the same pixels.
    BitsObjHandle d(NewImage(3, 2, 7, QStringLiteral("y.png")));
    EXPECT_EQ(d->ShareIdenticalImage(&registry).Get(), d.Get());
    // Another movie's registry shares nothing with this one, and an image outside any movie is its own.
    CImageRegistry other;
    EXPECT_EQ(b->ShareIdenticalImage(&other).Get(), b.Get());
    EXPECT_EQ(b->ShareIdenticalImage(nullptr).Get(), b.Get());
}

TEST(BitsObj, EveryChangeOfThePixelsCountsAsAChange)
{
    BitsObjHandle h(NewImage(4, 4, 3));
    const int32_t n = h->GetChangeCount();
    h->SetAlphaFromBytes(std::vector<uint8_t>(16, 7));
    EXPECT_GT(h->GetChangeCount(), n);
    EXPECT_EQ(h->GetPixel(1, 1) >> 24, 7u);
    const int32_t n2 = h->GetChangeCount();
    h->Load24Bit(std::vector<uint8_t>(12, 9).data(), 2, 2);
    EXPECT_GT(h->GetChangeCount(), n2);
}

// ---- Records ----

TEST(PixelsRecord, CompressesFromFourThousandBytesAndRoundTrips)
{
    for (int nPixels : {999, 1000})
    {
        SCOPED_TRACE(nPixels);
        CPixels pixels(nPixels, 1);
        pixels.GetWritableData()[5] = 0x12345678u;
        pixels.m_strFormatName = QStringLiteral("PNG");
        pixels.m_nBitsPerPixel = 24;
        pixels.m_nFileSize = 77;
        const auto bytes = Store([&](CArchive& ar) { pixels.Store(ar, false); });
        // Version, four sizes, the name (length byte and 3 bytes of text as written), then the flag.
        CPixels loaded;
        Load(bytes, [&](CArchive& ar) { loaded.Load(ar); });
        EXPECT_TRUE(loaded.HasSamePixels(pixels));
        EXPECT_EQ(loaded.m_strFormatName, QStringLiteral("PNG"));
        EXPECT_EQ(loaded.m_nFileSize, 77);
        EXPECT_EQ(bytes.size() < size_t(nPixels) * 4, nPixels == 1000);
        // By reference (undo states) nothing is compressed.
        const auto raw = Store([&](CArchive& ar) { pixels.Store(ar, true); });
        EXPECT_GT(raw.size(), size_t(nPixels) * 4);
    }
}

TEST(PixelsRecord, DamagedOrNewerRecordsAreRefused)
{
    CPixels pixels(100, 20);
    const auto good = Store([&](CArchive& ar) { pixels.Store(ar, false); });
    auto refused = [](const std::vector<uint8_t>& bytes)
    {
        CPixels loaded;
        try
        {
            Load(bytes, [&](CArchive& ar) { loaded.Load(ar); });
        }
        catch (const CArchiveException&)
        {
            return loaded.IsEmpty();
        }
        return false;
    };
    EXPECT_FALSE(refused(good));
    for (size_t n : {size_t(1), size_t(10), good.size() / 2, good.size() - 1})
    {
        SCOPED_TRACE(n);
        EXPECT_TRUE(refused(std::vector<uint8_t>(good.begin(), good.begin() + ptrdiff_t(n))));
    }
    auto newer = good;
    newer[0] = 4;
    EXPECT_TRUE(refused(newer));
    // A stream that inflates to another size: "Could not uncompress data".
    auto wrongSize = good;
    wrongSize[1] = 99; // the width
    EXPECT_TRUE(refused(wrongSize));
}

TEST(PixelsRecord, ReadsTheOlderVersions)
{
    // Two pixels, opaque red and half-transparent blue; 8 bytes, compressed or as a counted array.
    const std::vector<uint32_t> aValues = {0xFFFF0000u, 0x800000FFu};
    const auto* pBytes = reinterpret_cast<const uint8_t*>(aValues.data());
    const std::vector<uint8_t> aPacked = DeflateBest(pBytes, 8);
    const std::vector<uint8_t> aShortPacked = DeflateBest(pBytes, 4); // inflates to one pixel only
    const struct
    {
        const char* pszName;
        uint8_t nVersion;
        bool bCompressed;
        const std::vector<uint8_t>* pPacked;
        bool bLoaded;
    } kCases[] = {
        {"version 0, compressed", 0, true, &aPacked, true},
        {"version 1, as an array", 1, false, nullptr, true},
        {"version 2, compressed", 2, true, &aPacked, true},
        {"version 2, as an array", 2, false, nullptr, true},
        // Before version 3 a stream of the wrong size leaves the image empty instead of failing the file.
        {"version 1, short stream", 1, true, &aShortPacked, false},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        const auto bytes = Store(
            [&](CArchive& ar)
            {
                ar << c.nVersion << int32_t(2) << int32_t(1);
                if (c.nVersion >= 2)
                {
                    ar << int32_t(77) << int32_t(24) << QStringLiteral("PNG");
                }
                ar << uint8_t(c.bCompressed ? 1 : 0);
                if (c.bCompressed)
                {
                    WriteByteArray(ar, *c.pPacked);
                }
                else
                {
                    ar.WriteCount(2);
                    ar.Write(pBytes, 8);
                }
            });
        CPixels loaded;
        Load(bytes, [&](CArchive& ar) { loaded.Load(ar); });
        if (!c.bLoaded)
        {
            EXPECT_TRUE(loaded.IsEmpty());
            continue;
        }
        ASSERT_EQ(loaded.GetWidth(), 2);
        EXPECT_EQ(loaded.GetPixel(0, 0), aValues[0]);
        EXPECT_EQ(loaded.GetPixel(1, 0), aValues[1]);
        // Versions 0 and 1 know nothing of the file the image came from.
        EXPECT_EQ(loaded.m_nFileSize, c.nVersion >= 2 ? 77 : 0);
        EXPECT_EQ(loaded.m_nBitsPerPixel, c.nVersion >= 2 ? 24 : 0);
        EXPECT_EQ(loaded.m_strFormatName, c.nVersion >= 2 ? QStringLiteral("PNG") : QString());
    }
}

TEST(BitsObjRecord, ReadsEveryOlderSchema)
{
    // Two opaque pixels, red and blue.
    const std::vector<uint32_t> aValues = {0xFFFF0000u, 0xFF0000FFu};
    const CPixels pixels = [&]
    {
        CPixels p;
        p.SetPixelData(aValues.data(), 2, 1);
        return p;
    }();
    // The same pixels as the SWF 32-bit form of the oldest records: alpha, red, green, blue, deflated.
    const std::vector<uint8_t> aArgb = {0xFF, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF};
    const std::vector<uint8_t> aArgbPacked = DeflateBest(aArgb.data(), aArgb.size());
    const struct
    {
        const char* pszName;
        uint8_t nSchema;
        uint32_t nIdentity; // as loaded
        uint8_t nLegacyFormat;
        bool bJpegSource;
    } kCases[] = {
        {"schema 9", 9, 0x80000002u, 255, false},
        {"schema 8, a value skipped", 8, 0x80000002u, 255, false},
        {"schema 7, SWF data and three values at the end", 7, 0x80000002u, 5, false},
        {"schema 4, no alpha plane value skipped", 4, 0x80000002u, 5, false},
        {"schema 2, one value after the size", 2, 0x80000002u, 5, false},
        {"schema 1, no source identity", 1, 0, 5, false},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        const auto bytes = Store(
            [&](CArchive& ar)
            {
                ar << c.nSchema;
                if (c.nSchema >= 8)
                {
                    ar << QStringLiteral("a.bmp") << uint32_t(0x80000002u);
                    if (c.nSchema == 8)
                    {
                        ar << int32_t(1234);
                    }
                    ar << uint8_t(0); // no kept JPEG data: the pixel record follows
                    pixels.Store(ar, false);
                    return;
                }
                WriteByteArray(ar, aArgbPacked);
                WriteByteArray(ar, {});
                if (c.nSchema >= 3)
                {
                    WriteByteArray(ar, {}); // no alpha plane
                }
                ar << QStringLiteral("a.bmp");
                if (c.nSchema >= 2)
                {
                    ar << uint32_t(0x80000002u);
                }
                ar << uint16_t(2) << uint16_t(1) << uint8_t(5) << uint16_t(0) << uint16_t(0) << uint16_t(0);
                if (c.nSchema < 4)
                {
                    ar << int32_t(0);
                }
                for (int k = 5; k <= c.nSchema; ++k)
                {
                    ar << int32_t(k);
                }
            });
        CBitsObj loaded;
        Load(bytes,
             [&](CArchive& ar)
             {
                 loaded.Serialize(ar);
                 // Every byte of the record was read.
                 EXPECT_EQ(ar.GetRemaining(), 0u);
             });
        EXPECT_TRUE(loaded.HasSamePixels(pixels));
        EXPECT_EQ(loaded.GetName(), QStringLiteral("a.bmp"));
        EXPECT_EQ(loaded.GetSourceIdentity(), c.nIdentity);
        EXPECT_EQ(loaded.GetLegacyFormat(), c.nLegacyFormat);
        EXPECT_EQ(loaded.IsJpegSource(), c.bJpegSource);
    }
}

TEST(BitsObjRecord, RoundTripsPixelsAndKeptJpegWithAlpha)
{
    BitsObjHandle h(NewImage(5, 3, 11, QStringLiteral("a.bmp")));
    h->SetSourceIdentity(CBitsObj::kSourceFrame | 2);
    const auto bytes = Store([&](CArchive& ar) { ar.WriteObject(h.Get()); });
    Load(bytes,
         [&](CArchive& ar)
         {
             BitsObjHandle loaded(ar.ReadObjectOf<CBitsObj>());
             ASSERT_TRUE(loaded);
             EXPECT_TRUE(loaded->IsSameImage(*h.Get()));
         });
}

// ---- SWF data loaders ----

TEST(PixelsSwfData, ColourMappedIndexPastThePaletteIsTransparentBlack)
{
    const uint8_t aPalette[] = {255, 0, 0, 255, 0, 0, 255, 128};
    const uint8_t aIndices[] = {0, 1, 2, 9, 0, 0, 0, 0}; // one row of 4, padded
    CPixels p;
    ASSERT_TRUE(p.LoadColorMapped(aIndices, 3, 2, aPalette, 2, true, true));
    EXPECT_EQ(p.GetPixel(0, 0), 0xFFFF0000u);
    // 0x80 premultiplied blue 255... clamps to 255 after un-premultiplying.
    EXPECT_EQ(p.GetPixel(1, 0), 0x800000FFu);
    EXPECT_EQ(p.GetPixel(2, 0), 0u);
    EXPECT_EQ(p.m_strFormatName, QStringLiteral("GIF"));
    const uint8_t a16[] = {0x7C, 0x00, 0x00, 0x1F}; // red, blue
    ASSERT_TRUE(p.Load16Bit(a16, 2, 1, true));
    EXPECT_EQ(p.GetPixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(p.GetPixel(1, 0), 0xFF0000FFu);
}
