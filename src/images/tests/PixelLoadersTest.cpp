#include <functional>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ImageFixtures.h"
#include "foundation/StringTable.h"
#include "images/BitsObj.h"
#include "images/ImageCodecs.h"
#include "images/ImageServices.h"

using namespace imagefixtures;

namespace
{
void Put32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
    {
        b[at + size_t(i)] = uint8_t(v >> (8 * i));
    }
}

// A 40-byte BITMAPINFOHEADER.
Bytes InfoHeader(int32_t w, int32_t h, int nBits, uint32_t nCompression, uint32_t nImageSize, uint32_t nUsed)
{
    Bytes b(40, 0);
    Put32(b, 0, 40);
    Put32(b, 4, uint32_t(w));
    Put32(b, 8, uint32_t(h));
    b[12] = 1;
    b[14] = uint8_t(nBits);
    Put32(b, 16, nCompression);
    Put32(b, 20, nImageSize);
    Put32(b, 32, nUsed);
    return b;
}

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
    {
        all.insert(all.end(), p.begin(), p.end());
    }
    return all;
}

// A 2 x 2 bottom-up 8-bit DIB with two colours: top row 0, 1; bottom row 1, 0.
const Bytes kHeader8 = InfoHeader(2, 2, 8, 0, 8, 2);
const Bytes kPalette8 = {0x10, 0x20, 0x30, 0, 0xA0, 0xB0, 0xC0, 0};
const Bytes kBits8 = {1, 0, 0, 0, 0, 1, 0, 0}; // the bottom row first, rows of 4 bytes
constexpr uint32_t kColour0 = 0xFF302010u, kColour1 = 0xFFC0B0A0u;

std::vector<uint32_t> Values(const CPixels& p)
{
    return p.GetData() ? std::vector<uint32_t>(p.GetData(), p.GetData() + p.GetCount())
                       : std::vector<uint32_t>();
}
} // namespace

TEST(DibLoaders, EveryFormFindsTheHeaderColoursAndBits)
{
    const Bytes packed = Join({kHeader8, kPalette8, kBits8});
    const Bytes info = Join({kHeader8, kPalette8});
    // 16-bit 5-6-5 bit fields with a 40-byte header: the masks lead the colour table. Pure red
    // 0xF800 becomes 5-5-5 red 31, widened to 255.
    const Bytes header565 = InfoHeader(1, 1, 16, 3, 4, 0);
    const Bytes masks565 = {0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0};
    const Bytes bits565 = {0x00, 0xF8, 0, 0};
    // 32 bits: the fourth byte is not alpha.
    const Bytes header32 = InfoHeader(1, 1, 32, 0, 4, 0);
    const Bytes bits32 = {0x01, 0x02, 0x03, 0x40};
    SDibArea right{1, 0, 5, 1};   // clipped to pixel (1, 0)
    SDibArea bottom{0, 1, 2, 1};  // the bottom row
    SDibArea outside{2, 0, 1, 1}; // nothing of the image
    const struct
    {
        const char* pszName;
        std::function<bool(CPixels&)> load;
        int nWidth, nHeight;
        std::vector<uint32_t> aExpected;
    } kCases[] = {
        {"packed",
         [&](CPixels& p) { return p.LoadFromPackedDib(packed.data(), packed.size()); },
         2,
         2,
         {kColour0, kColour1, kColour1, kColour0}},
        {"packed, no area",
         [&](CPixels& p) { return p.LoadFromDibHeaderNoArea(packed.data(), packed.size()); },
         2,
         2,
         {kColour0, kColour1, kColour1, kColour0}},
        {"packed, area past the right",
         [&](CPixels& p) { return p.LoadFromDibHeader(packed.data(), packed.size(), &right); },
         1,
         1,
         {kColour1}},
        {"packed, bottom row",
         [&](CPixels& p) { return p.LoadFromDibHeader(packed.data(), packed.size(), &bottom); },
         2,
         1,
         {kColour1, kColour0}},
        {"packed, area outside",
         [&](CPixels& p) { return p.LoadFromDibHeader(packed.data(), packed.size(), &outside); },
         0,
         0,
         {}},
        {"header with colours, bits apart",
         [&](CPixels& p)
         { return p.LoadFromDibHeaderAndBits(info.data(), info.size(), kBits8.data(), kBits8.size()); },
         2,
         2,
         {kColour0, kColour1, kColour1, kColour0}},
        {"header with colours, bits apart, area",
         [&](CPixels& p)
         { return p.LoadFromDibParts(info.data(), info.size(), kBits8.data(), kBits8.size(), &bottom); },
         2,
         1,
         {kColour1, kColour0}},
        {"three parts",
         [&](CPixels& p)
         {
             return p.LoadFromDibNoArea(kHeader8.data(), kHeader8.size(), kPalette8.data(), kPalette8.size(),
                                        kBits8.data(), kBits8.size());
         },
         2,
         2,
         {kColour0, kColour1, kColour1, kColour0}},
        {"8 bits without colours",
         [&](CPixels& p) {
             return p.LoadFromDibNoArea(kHeader8.data(), kHeader8.size(), nullptr, 0, kBits8.data(),
                                        kBits8.size());
         },
         0,
         0,
         {}},
        {"bits one byte short",
         [&](CPixels& p)
         {
             return p.LoadFromDibNoArea(kHeader8.data(), kHeader8.size(), kPalette8.data(), kPalette8.size(),
                                        kBits8.data(), kBits8.size() - 1);
         },
         0,
         0,
         {}},
        {"more colours used than the block holds",
         [&](CPixels& p)
         {
             Bytes b = packed;
             Put32(b, 32, 200);
             return p.LoadFromPackedDib(b.data(), b.size());
         },
         0,
         0,
         {}},
        {"5-6-5, masks in the colour table",
         [&](CPixels& p)
         {
             return p.LoadFromDibNoArea(header565.data(), header565.size(), masks565.data(), masks565.size(),
                                        bits565.data(), bits565.size());
         },
         1,
         1,
         {0xFFFF0000u}},
        {"5-6-5 packed",
         [&](CPixels& p)
         {
             const Bytes b = Join({header565, masks565, bits565});
             return p.LoadFromPackedDib(b.data(), b.size());
         },
         1,
         1,
         {0xFFFF0000u}},
        {"32 bits, no colour table, opaque",
         [&](CPixels& p) {
             return p.LoadFromDibNoArea(header32.data(), header32.size(), nullptr, 0, bits32.data(),
                                        bits32.size());
         },
         1,
         1,
         {0xFF030201u}},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        CBitsObj image;
        image.SetFromImage(QImage(3, 3, QImage::Format_ARGB32)); // anything earlier goes
        const int32_t nChanges = image.GetChangeCount();
        EXPECT_EQ(c.load(image), !c.aExpected.empty());
        EXPECT_EQ(image.GetWidth(), c.nWidth);
        EXPECT_EQ(image.GetHeight(), c.nHeight);
        EXPECT_EQ(Values(image), c.aExpected);
        EXPECT_GT(image.GetChangeCount(), nChanges);
        if (!c.aExpected.empty())
        {
            EXPECT_EQ(image.m_strFormatName, QStringLiteral("BMP"));
        }
    }
    CPixels p;
    ASSERT_TRUE(p.LoadFromPackedDib(packed.data(), packed.size()));
    EXPECT_EQ(p.m_nBitsPerPixel, 8);
    EXPECT_EQ(p.m_nFileSize, 48); // header size 40 + image size 8
}

TEST(Pixels, HatchPatternsDrawTheirLinesInTheForeground)
{
    constexpr uint32_t kFore = 0xFF000000u, kBack = 0xFFFFFFFFu;
    const struct
    {
        int nKind;
        int nForegroundCount;
        std::vector<std::pair<int, int>> aOnLine;
        std::pair<int, int> offLine;
    } kCases[] = {
        {0, 8, {{0, 3}, {7, 3}}, {3, 0}},          // horizontal
        {1, 8, {{3, 0}, {3, 7}}, {0, 3}},          // vertical
        {2, 8, {{0, 0}, {7, 7}}, {7, 0}},          // main diagonal
        {3, 8, {{7, 0}, {0, 7}}, {0, 0}},          // other diagonal: pixels 7, 14, ..., 56
        {4, 15, {{0, 3}, {3, 0}, {3, 3}}, {0, 0}}, // cross: row and column share (3, 3)
        {5, 16, {{0, 0}, {7, 0}, {4, 4}}, {3, 0}}, // both diagonals, which cross between pixels
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.nKind);
        CPixels p;
        ASSERT_TRUE(p.CreatePattern(c.nKind, kFore, kBack));
        ASSERT_EQ(p.GetWidth(), 8);
        ASSERT_EQ(p.GetHeight(), 8);
        const std::vector<uint32_t> a = Values(p);
        EXPECT_EQ(std::count(a.begin(), a.end(), kFore), c.nForegroundCount);
        for (const auto& [x, y] : c.aOnLine)
        {
            EXPECT_EQ(p.GetPixel(x, y), kFore) << x << "," << y;
        }
        EXPECT_EQ(p.GetPixel(c.offLine.first, c.offLine.second), kBack);
        EXPECT_EQ(p.m_strFormatName, QStringLiteral("BMP"));
        EXPECT_EQ(p.m_nBitsPerPixel, 1);
        EXPECT_EQ(p.m_nFileSize, 16);
    }
    CPixels p;
    EXPECT_FALSE(p.CreatePattern(6, kFore, kBack));
    EXPECT_TRUE(p.IsEmpty());
    EXPECT_FALSE(p.CreatePattern(-1, kFore, kBack));
}

TEST(Pixels, DescribeTheirSource)
{
    const struct
    {
        int nFileSize;
        const char* pszSize;
        const char* pszFullSize;
    } kCases[] = {
        {24, "Size: 24 B", "Size: 24 bytes 100.0%"},
        {12, "Size: 12 B", "Size: 12 bytes 50.0%"},
        {3, "Size: 3 B", "Size: 3 bytes 12.5%"},
        // 20,480 bytes are 20 KB; 100 x 20,480 / 24 = 85,333.3 percent.
        {20480, "Size: 20 KB", "Size: 20480 bytes 85333.3%"},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.nFileSize);
        CPixels p(3, 2);
        p.m_strFormatName = QStringLiteral("PNG");
        p.m_nBitsPerPixel = 8;
        p.m_nFileSize = c.nFileSize;
        EXPECT_EQ(p.DescribeSource(), QStringLiteral("3x2 PNG 8 bpp"));
        EXPECT_EQ(p.DescribeSourceSize(), QString::fromLatin1(c.pszSize));
        EXPECT_EQ(p.DescribeSourceSize(false), QString::fromLatin1(c.pszFullSize));
        EXPECT_EQ(p.DescribeSourceFull(), QStringLiteral("3x2 PNG 8 bpp ") + QString::fromLatin1(c.pszSize));
    }
}

namespace
{
class CRecordedWarnings : public IImageStatus
{
public:
    void ShowStatusText(const QString&) override {}
    void ShowWarning(unsigned nKey, const QString& strText) override
    {
        aWarnings.push_back(LoadResString(nKey) + u'|' + strText);
    }
    std::vector<QString> aWarnings;
};
} // namespace

TEST(BitsObjFiles, EachLoaderReadsOnlyItsOwnFormat)
{
    QTemporaryDir dir;
    // A PNG under a JPEG name, a three-frame GIF, a progressive JPEG.
    const QString strPng = WriteFile(dir, "picture.jpg", MakePng(EPngForm::Rgb, 5, 4));
    const QString strGif = WriteFile(dir, "frames.gif", MakeGif(6, 3, {false, -1, 3, -1}));
    const QString strProgressive = WriteFile(dir, "p.jpg", MakeJpeg(EJpegForm::Progressive, 8, 8));
    const QString strBmp = WriteFile(dir, "b.dat", MakeBmp(EBmpForm::Bits24, 3, 2));
    const struct
    {
        const char* pszName;
        std::function<bool(CBitsObj&)> load;
        bool bOk;
        int nWidth;
        const char* pszFormat;
    } kCases[] = {
        {"PNG as PNG", [&](CBitsObj& b) { return b.LoadPngFile(strPng); }, true, 5, "PNG"},
        {"PNG as JPEG", [&](CBitsObj& b) { return b.LoadJpegFile(strPng); }, false, 0, ""},
        {"PNG as any", [&](CBitsObj& b) { return b.LoadFilePath(strPng); }, true, 5, "PNG"},
        {"BMP as BMP", [&](CBitsObj& b) { return b.LoadBmpFile(strBmp); }, true, 3, "BMP"},
        {"BMP as GIF", [&](CBitsObj& b) { return b.LoadGifFilePath(strBmp); }, false, 0, ""},
        {"GIF as PNG", [&](CBitsObj& b) { return b.LoadPngFile(strGif); }, false, 0, ""},
        {"progressive JPEG", [&](CBitsObj& b) { return b.LoadJpegFile(strProgressive); }, true, 8, "JPEG+"},
        {"missing", [&](CBitsObj& b) { return b.LoadPngFile(dir.filePath("none.png")); }, false, 0, ""},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        CBitsObj image;
        EXPECT_EQ(c.load(image), c.bOk);
        EXPECT_EQ(image.GetWidth(), c.nWidth);
        EXPECT_EQ(image.m_strFormatName, QString::fromLatin1(c.pszFormat));
        EXPECT_EQ(image.GetLoadError().isEmpty(), c.bOk);
    }

    CBitsObj frame;
    int nFrames = 0;
    ASSERT_TRUE(frame.LoadGifFile(strGif, 2, &nFrames));
    EXPECT_EQ(nFrames, 3);
    EXPECT_EQ(frame.GetSourceIdentity(), 0x80000002u);
    EXPECT_FALSE(frame.LoadGifFile(strGif, 3, &nFrames));
}

TEST(BitsObjFiles, OnlyAJpegThatMustBeRecompressedWarns)
{
    QTemporaryDir dir;
    CRecordedWarnings warnings;
    IImageStatus* pOld = SetImageStatus(&warnings);
    CBitsObj progressive, baseline, png;
    ASSERT_TRUE(progressive.LoadJpegFile(WriteFile(dir, "deep.jpg", MakeJpeg(EJpegForm::Progressive, 8, 8))));
    ASSERT_TRUE(baseline.LoadJpegFile(WriteFile(dir, "flat.jpg", MakeJpeg(EJpegForm::Baseline, 8, 8))));
    ASSERT_TRUE(png.LoadPngFile(WriteFile(dir, "p.png", MakePng(EPngForm::Rgb, 8, 8))));
    baseline.WarnJpegRecompression();
    png.WarnJpegRecompression();
    EXPECT_TRUE(warnings.aWarnings.empty());
    progressive.WarnJpegRecompression();
    SetImageStatus(pOld);
    ASSERT_EQ(warnings.aWarnings.size(), 1u);
    EXPECT_EQ(
        warnings.aWarnings[0],
        QStringLiteral("JPEG Recompression Required|JPEG image deep.jpg will be recompressed because it has "
                       "advanced JPEG features. This may result in a larger file size and lower quality."
                       "\n\nYou can change the quality setting in Image Details to reduce the size."));
}
