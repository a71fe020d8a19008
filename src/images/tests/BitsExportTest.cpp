#include "images/BitsExport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zlib.h>

#include "ImageFixtures.h"
#include "TestSupport.h"
#include "images/BitsCore.h"
#include "images/ImageServices.h"
#include "swf/reader/SwfArchive.h"

namespace
{
std::vector<uint32_t> Picture(int w, int h, int nColours, bool bAlpha)
{
    std::vector<uint32_t> a(size_t(w) * size_t(h));
    for (size_t i = 0; i < a.size(); ++i)
    {
        const uint32_t k = uint32_t(i % size_t(w) / 7 + i / size_t(w) / 5);
        const uint32_t c = nColours > 0 ? (k % uint32_t(nColours)) * 0x1F2F3Fu : uint32_t(i * 2654435761u);
        const uint32_t a8 = bAlpha && i % size_t(w) < 10 ? 0x40u : 0xFFu;
        a[i] = a8 << 24 | (c & 0xFFFFFFu);
    }
    return a;
}

SBitsExportData Encode(const std::vector<uint32_t>& aPixels, int w, int h, int nRequest, int nQuality = 100)
{
    SBitsEncodeInput in;
    in.aPixels = aPixels;
    in.nWidth = w;
    in.nHeight = h;
    in.nRequest = nRequest;
    in.nQuality = nQuality;
    SBitsExportData out;
    EXPECT_TRUE(EncodeBitmapExport(in, out));
    return out;
}
} // namespace

TEST(BitmapExport, AutomaticFormatPicksTheSmallestAllowedForm)
{
    // Ten colours: the exact palette wins; quality 100 never tries JPEG.
    const SBitsExportData few = Encode(Picture(100, 100, 10, false), 100, 100, BITS_FORMAT_AUTO);
    EXPECT_EQ(few.nFormat, BITS_FORMAT_8BIT);
    EXPECT_EQ(few.aColorTable.size(), 10u);
    EXPECT_EQ(few.GetTagCode(), 20);
    const SBitsExportData noise = Encode(Picture(64, 64, 0, false), 64, 64, BITS_FORMAT_AUTO);
    EXPECT_EQ(noise.nFormat, BITS_FORMAT_32BIT);
    // Below quality 100 a noisy picture is smallest as JPEG.
    const SBitsExportData jpeg = Encode(Picture(64, 64, 0, false), 64, 64, BITS_FORMAT_AUTO, 60);
    EXPECT_EQ(jpeg.nFormat, BITS_FORMAT_JPEG);
    EXPECT_EQ(jpeg.GetTagCode(), 21);
}

TEST(BitmapExport, TransparencyDecidesTheTag)
{
    // Never 15-bit with alpha, even when asked: the 32-bit form with alpha instead.
    const SBitsExportData asked16 = Encode(Picture(30, 20, 0, true), 30, 20, BITS_FORMAT_16BIT);
    EXPECT_EQ(asked16.nFormat, BITS_FORMAT_32BIT);
    EXPECT_EQ(asked16.GetTagCode(), 36);
    EXPECT_TRUE(asked16.bHasAlpha);
    const SBitsExportData automatic = Encode(Picture(30, 20, 0, true), 30, 20, BITS_FORMAT_AUTO);
    EXPECT_NE(automatic.nFormat, BITS_FORMAT_16BIT);
    const SBitsExportData jpeg = Encode(Picture(30, 20, 0, true), 30, 20, BITS_FORMAT_JPEG, 80);
    EXPECT_EQ(jpeg.GetTagCode(), 35);
    EXPECT_GT(jpeg.GetAlphaSize(), 0u);
}

TEST(BitmapExport, ImportedJpegIsWrittenUnchangedWhenItIsTheSmallest)
{
    const imagefixtures::Bytes file = imagefixtures::MakeJpeg(imagefixtures::EJpegForm::Baseline, 96, 64, 70);
    QTemporaryDir dir;
    const QString strPath = dir.filePath("photo.jpg");
    {
        QFile f(strPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(file.data()), qint64(file.size()));
    }
    CBitsJPEG bits;
    ASSERT_TRUE(bits.LoadFromFile(strPath));
    const SBitsExportData& d = bits.BuildExportData();
    EXPECT_EQ(d.nFormat, BITS_FORMAT_JPEG_AS_IMPORTED);
    ASSERT_TRUE(d.pEncoded);
    EXPECT_EQ(*d.pEncoded, file);
    // Any change of the picture rules the file's data out.
    bits.SetCrop(1, 0, 0, 0);
    EXPECT_NE(bits.BuildExportData().nFormat, BITS_FORMAT_JPEG_AS_IMPORTED);
}

TEST(BitmapExport, TooLargeForTheAskedFormFallsBackToAnother)
{
    // 5,000 x 1,000 is past the 32-bit form's 4,194,304 pixels: the user is told, then another form
    // is made.
    bztest::CRecordingMessageService messages;
    SBitsEncodeInput in;
    in.aPixels.assign(5000 * 1000, 0xFF336699u);
    in.nWidth = 5000;
    in.nHeight = 1000;
    in.nRequest = BITS_FORMAT_32BIT;
    in.strSourceName = u"wide.png"_qs;
    SBitsExportData d;
    ASSERT_TRUE(EncodeBitmapExport(in, d));
    EXPECT_NE(d.nFormat, BITS_FORMAT_32BIT);
    ASSERT_EQ(messages.m_aMessages.size(), 1u);
    EXPECT_EQ(messages.m_aMessages[0], u"Image wide.png too large to compress using\n5000x1000 PNG 32 bpp\n\n"
                                       u"Trying other compressions methods ..."_qs);
}

TEST(BitmapExport, LargeImagesReportEachStepInTheStatusPane)
{
    struct CStatus : IImageStatus
    {
        void ShowStatusText(const QString& str) override { aTexts.push_back(str); }
        std::vector<QString> aTexts;
    } status;
    IImageStatus* pOld = SetImageStatus(&status);
    SBitsEncodeInput in;
    in.aPixels = Picture(300, 300, 0, false);
    in.nWidth = in.nHeight = 300;
    in.nRequest = BITS_FORMAT_32BIT;
    in.strSourceName = u"big"_qs;
    SBitsExportData d;
    ASSERT_TRUE(EncodeBitmapExport(in, d));
    ASSERT_EQ(status.aTexts.size(), 4u);
    EXPECT_EQ(status.aTexts[0], u"Compressing big..."_qs);
    EXPECT_EQ(status.aTexts[1], u"big : Converting to 32bpp ..."_qs);
    EXPECT_EQ(status.aTexts[2], u"big : ZIP Compressing 32bpp..."_qs);
    EXPECT_EQ(status.aTexts[3],
              u"Compressed big as 300x300 PNG 32 bpp "_qs + DescribeExportSize(d.GetTagSize()));

    // 256 x 256 pixels are not more than 65,536: only the steps that name the image, and then the pane
    // is emptied, so that no step's text stays in it ("ZIP Compressing 32bpp..." long after).
    status.aTexts.clear();
    in.aPixels = Picture(256, 256, 0, false);
    in.nWidth = in.nHeight = 256;
    ASSERT_TRUE(EncodeBitmapExport(in, d));
    ASSERT_EQ(status.aTexts.size(), 3u);
    EXPECT_EQ(status.aTexts[1], u"big : ZIP Compressing 32bpp..."_qs);
    EXPECT_TRUE(status.aTexts[2].isEmpty());
    SetImageStatus(pOld);
}

TEST(BitmapExport, DescriptionsOfFormAndSize)
{
    struct SFormCase
    {
        int nFormat;
        bool bAlpha, bJpegSource;
        const char16_t* pszExpected;
    };
    const SFormCase forms[] = {
        {BITS_FORMAT_JPEG, false, false, u"64x32 JPEG 24 bpp"},
        {BITS_FORMAT_JPEG, true, false, u"64x32 JPEG 32 bpp"},
        {BITS_FORMAT_JPEG, false, true, u"64x32 Recompressed JPEG 24 bpp"},
        {BITS_FORMAT_JPEG_AS_IMPORTED, false, true, u"64x32 As-Imported JPEG 24 bpp"},
        {BITS_FORMAT_8BIT, true, false, u"64x32 GIF 8 bpp"},
        {BITS_FORMAT_16BIT, false, false, u"64x32 PNG 16 bpp"},
        {BITS_FORMAT_32BIT, true, true, u"64x32 PNG 32 bpp"},
    };
    for (const SFormCase& c : forms)
    {
        EXPECT_EQ(DescribeExportFormat(c.nFormat, 64, 32, c.bAlpha, c.bJpegSource),
                  QString::fromUtf16(c.pszExpected));
    }
    const std::pair<size_t, const char16_t*> sizes[] = {
        {5, u"Size: 5 B"},
        {9 * 1024, u"Size: 9216 B"},
        {10 * 1024 - 200, u"Size: 10 KB"},
        {9 * 1024 * 1024, u"Size: 9216 KB"},
        {10 * 1024 * 1024 - 1000, u"Size: 10 MB"},
    };
    for (const auto& [n, pszExpected] : sizes)
    {
        EXPECT_EQ(DescribeExportSize(n), QString::fromUtf16(pszExpected)) << n;
    }
    CBitsJPEG bits;
    bits.SetImage(QImage(8, 8, QImage::Format_ARGB32));
    bits.SetExportFormat(BITS_FORMAT_32BIT);
    EXPECT_TRUE(bits.GetExportDescription().startsWith(u"8x8 PNG "_qs))
        << bits.GetExportDescription().toStdString();
}

TEST(BitmapExport, IdenticalImagesWithIdenticalSettingsAreEncodedOnce)
{
    ClearExportCache();
    CBitsJPEG a, b;
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(qRgba(10, 200, 30, 255));
    a.SetImage(image);
    b.CopyFrom(&a);
    b.DropExportData();
    a.BuildExportData();
    EXPECT_EQ(GetExportCacheSize(), 1u);
    b.BuildExportData();
    EXPECT_EQ(GetExportCacheSize(), 1u);
    EXPECT_EQ(a.GetExportData().pEncoded.get(), b.GetExportData().pEncoded.get());
    b.SetQuality(50);
    b.SetExportFormat(BITS_FORMAT_JPEG);
    b.BuildExportData();
    EXPECT_EQ(GetExportCacheSize(), 2u);
}

// ---- DefineBits, whose tables are the file's JPEGTables ----

TEST(BitmapSwfRead, DefineBitsTakesTheTablesOfTheFileBeingImported)
{
    // Our DefineBitsJPEG2 data is a tables-only stream followed by the image stream: split after the
    // first EOI, the two are what a JPEGTables tag and a DefineBits tag carry.
    const std::vector<uint32_t> aPixels = Picture(24, 16, 0, false);
    const SBitsExportData d = Encode(aPixels, 24, 16, BITS_FORMAT_JPEG, 80);
    ASSERT_TRUE(d.pEncoded);
    const std::vector<uint8_t>& jpeg = *d.pEncoded;
    ASSERT_GE(jpeg.size(), 4u);
    ASSERT_EQ(jpeg[0], 0xFF);
    ASSERT_EQ(jpeg[1], 0xD8);
    size_t nTablesEnd = 2;
    while (nTablesEnd + 1 < jpeg.size() && !(jpeg[nTablesEnd] == 0xFF && jpeg[nTablesEnd + 1] == 0xD9))
    {
        ++nTablesEnd;
    }
    nTablesEnd += 2;
    ASSERT_LT(nTablesEnd, jpeg.size());
    const QByteArray tables(reinterpret_cast<const char*>(jpeg.data()), qsizetype(nTablesEnd));
    std::vector<uint8_t> body = {7, 0}; // character id 7
    body.insert(body.end(), jpeg.begin() + ptrdiff_t(nTablesEnd), jpeg.end());

    auto read = [&](const QByteArray* pTables, std::vector<uint8_t> tagBody, uint16_t nCode)
    {
        auto p = std::make_unique<CBitsJPEG>(nullptr, nCode);
        p->SetLength(uint32_t(tagBody.size()));
        CSwfArchive ar(tagBody.data(), tagBody.size());
        ar.SetImportJpegTables(pTables);
        const bool bOk = p->ReadFromSwf(ar);
        return std::make_pair(bOk, std::move(p));
    };
    std::vector<uint8_t> full = {7, 0};
    full.insert(full.end(), jpeg.begin(), jpeg.end());
    const auto [bFull, pFull] = read(nullptr, full, 21);
    ASSERT_TRUE(bFull);
    const auto [bSplit, pSplit] = read(&tables, body, 6);
    ASSERT_TRUE(bSplit);
    EXPECT_EQ(pSplit->GetCharacterId(), 7);
    EXPECT_EQ(pSplit->GetImage(), pFull->GetImage());
    // Unchanged and automatic, it is written again as the DefineBitsJPEG2 of the same stream.
    EXPECT_EQ(*pSplit->GetPixelsHandle()->GetKeptJpeg(), jpeg);

    // Outside an import there are no tables to read it with.
    EXPECT_FALSE(read(nullptr, body, 6).first);
}

// ---- DefineBitsLossless2, whose colours are premultiplied ----

// A translucent picture read from a DefineBitsLossless2 keeps its plain colours ((0, 128, 128) at alpha
// 128 is stored as (0, 64, 64)) and is written again with the bytes it was read from, in the 32-bit
// form and in the colour-mapped one.
TEST(BitmapSwfRead, TranslucentLosslessPicturesKeepTheirColoursThroughExport)
{
    // Two pixels, alpha, red, green, blue premultiplied: (0, 128, 128) at alpha 128, opaque (10, 20, 30).
    const std::vector<uint8_t> argb = {128, 0, 64, 64, 255, 10, 20, 30};
    // The same as a palette (red, green, blue, alpha) and one row of indices padded to four bytes.
    const std::vector<uint8_t> mapped = {0, 64, 64, 128, 10, 20, 30, 255, 0, 1, 0, 0};
    const auto pack = [](const std::vector<uint8_t>& raw)
    {
        std::vector<uint8_t> out(compressBound(uLong(raw.size())));
        uLongf n = uLongf(out.size());
        EXPECT_EQ(compress(out.data(), &n, raw.data(), uLong(raw.size())), Z_OK);
        out.resize(n);
        return out;
    };
    struct SCase
    {
        const char* pName;
        std::vector<uint8_t> head; // id, format, width, height (and the colour count)
        std::vector<uint8_t> raw;
    };
    const SCase aCases[] = {
        {"32-bit", {9, 0, 5, 2, 0, 1, 0}, argb},
        {"colour-mapped", {9, 0, 3, 2, 0, 1, 0, 1}, mapped},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pName);
        std::vector<uint8_t> body = c.head;
        const std::vector<uint8_t> packed = pack(c.raw);
        body.insert(body.end(), packed.begin(), packed.end());
        CBitsJPEG bits(nullptr, 36);
        bits.SetLength(uint32_t(body.size()));
        CSwfArchive ar(body.data(), body.size());
        ASSERT_TRUE(bits.ReadFromSwf(ar));
        const QImage image = bits.GetImage();
        ASSERT_EQ(image.size(), QSize(2, 1));
        EXPECT_EQ(image.pixel(0, 0), qRgba(0, 128, 128, 128));
        EXPECT_EQ(image.pixel(1, 0), qRgba(10, 20, 30, 255));
        bits.SetExportFormat(BITS_FORMAT_32BIT);
        const SBitsExportData& d = bits.BuildExportData();
        ASSERT_TRUE(d.pEncoded);
        EXPECT_EQ(d.GetTagCode(), 36);
        std::vector<uint8_t> written(argb.size());
        uLongf n = uLongf(written.size());
        ASSERT_EQ(uncompress(written.data(), &n, d.pEncoded->data(), uLong(d.pEncoded->size())), Z_OK);
        EXPECT_EQ(written, argb);
    }
}
