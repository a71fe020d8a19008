// Drawing bitmaps into previews (decoded or processed, fitted, tiled, over the checkerboard), baking
// the settings into the pixels, and picking a bitmap out of a SWF file.
#include <functional>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "images/BitsCore.h"
#include "images/ImageCodecs.h"
#include "images/ImageProcessing.h"
#include "images/ImageRegistry.h"

namespace
{
constexpr uint32_t kBackground = 0xFF123456; // the target before drawing
constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;
constexpr uint32_t kCheckerGrey = 0xFFC0C0C0, kCheckerWhite = 0xFFFFFFFF;

uint32_t Grey(int v)
{
    return 0xFF000000u | uint32_t(v) << 16 | uint32_t(v) << 8 | uint32_t(v);
}

QImage Target(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(kBackground);
    return image;
}

template <typename Fn>
QImage Paint(int w, int h, Fn draw)
{
    QImage image = Target(w, h);
    QPainter painter(&image);
    draw(painter);
    painter.end();
    return image;
}

BitsObjHandle Pixels(const std::vector<uint32_t>& a, int w, int h)
{
    auto* p = new CBitsObj;
    p->SetPixelData(a.data(), w, h);
    return BitsObjHandle(p);
}

std::vector<uint32_t> PixelsOf(const QImage& image)
{
    std::vector<uint32_t> a;
    for (int y = 0; y < image.height(); ++y)
    {
        for (int x = 0; x < image.width(); ++x)
        {
            a.push_back(image.pixel(x, y));
        }
    }
    return a;
}

struct SProbe
{
    int x, y;
    uint32_t nExpected;
};

void ExpectProbes(const QImage& image, const std::vector<SProbe>& probes)
{
    for (const SProbe& p : probes)
    {
        EXPECT_EQ(image.pixel(p.x, p.y), p.nExpected) << "at " << p.x << ", " << p.y << std::hex;
    }
}
} // namespace

// ---- DrawPixels ----

TEST(DrawPixels, CheckerboardFitClipAndTiles)
{
    struct SCase
    {
        const char* name;
        std::vector<uint32_t> aPixels;
        int w, h;
        QRect rc;
        bool bFit, bTiled;
        std::vector<SProbe> probes;
    };
    const std::vector<uint32_t> aClear(64, 0x00000000u), aHalfRed(64, 0x80FF0000u);
    const SCase cases[] = {
        // Squares of 4 shifted by 2: columns and rows 0..1 and 6..7 are one parity, 2..5 the other.
        {"transparent pixels show the checkerboard",
         aClear,
         8,
         8,
         QRect(0, 0, 8, 8),
         false,
         false,
         {{0, 0, kCheckerGrey},
          {2, 0, kCheckerWhite},
          {2, 2, kCheckerGrey},
          {6, 2, kCheckerWhite},
          {7, 7, kCheckerGrey}}},
        // Alpha 128: grey 192 x 127/255 + 0.5 = 96.1 and 192 x 127/255 + 128 + 0.5 = 224.1; over white
        // 127 + 0.5 and 255.5, limited to 255.
        {"half alpha is mixed with the square under it",
         aHalfRed,
         8,
         8,
         QRect(0, 0, 8, 8),
         false,
         false,
         {{0, 0, 0xFFE06060}, {2, 0, 0xFFFF7F7F}}},
        {"fit keeps 2 : 1 and centres it",
         std::vector<uint32_t>(8, kRed),
         4,
         2,
         QRect(0, 0, 8, 8),
         true,
         false,
         {{0, 1, kBackground}, {0, 2, kRed}, {7, 5, kRed}, {7, 6, kBackground}}},
        {"nothing outside the rectangle",
         std::vector<uint32_t>(4, kRed),
         2,
         2,
         QRect(2, 2, 4, 4),
         false,
         false,
         {{1, 1, kBackground}, {2, 2, kRed}, {5, 5, kRed}, {6, 6, kBackground}}},
        // Tiles of 6 x 6 (3/4 of 8) start at 1 - 6 = -5, 1 and 7: pixel 0 is the tile's last third,
        // pixel 1 its first.
        {"tiles of 3/4 the size shifted by a sixth",
         {kRed, kGreen, kBlue, kWhite},
         2,
         2,
         QRect(0, 0, 8, 8),
         false,
         true,
         {{0, 0, kWhite}, {1, 1, kRed}, {0, 1, kGreen}, {1, 0, kBlue}, {4, 4, kWhite}, {7, 7, kRed}}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const QImage image = Paint(
            8, 8,
            [&](QPainter& p) { DrawPixels(c.aPixels.data(), c.w, c.h, p, c.rc, c.bFit, false, c.bTiled); });
        ExpectProbes(image, c.probes);
    }
    // An empty image or rectangle draws nothing.
    const uint32_t nPixel = kRed;
    EXPECT_EQ(Paint(4, 4,
                    [&](QPainter& p)
                    { DrawPixels(&nPixel, 0, 1, p, QRect(0, 0, 4, 4), false, false, false); }),
              Target(4, 4));
    EXPECT_EQ(Paint(4, 4, [&](QPainter& p) { DrawPixels(&nPixel, 1, 1, p, QRect(), false, false, false); }),
              Target(4, 4));
}

// ---- CBitsObj::DrawScaled ----

TEST(BitsObjDraw, SmallDrawingsUseKeptScaledCopiesUntilThePixelsChange)
{
    BitsObjHandle h = Pixels(std::vector<uint32_t>(40 * 40, kRed), 40, 40);
    CImageRegistry registry;
    h = h->ShareIdenticalImage(&registry);
    const CBitsObj& image = *h.Get();
    auto draw = [&](int nSize)
    {
        return Paint(nSize, nSize,
                     [&](QPainter& p)
                     { image.DrawScaled(p, QRect(0, 0, nSize, nSize), false, false, false); });
    };
    struct SStep
    {
        const char* name;
        int nSize;
        size_t nCopies; // kept afterwards
    };
    const SStep steps[] = {
        {"a tenth of the size makes a copy", 4, 1},
        {"the same size again reuses it", 4, 1},
        {"another size makes another", 8, 2},
        {"half the size or more draws the image itself", 20, 2},
    };
    for (const SStep& s : steps)
    {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(draw(s.nSize).pixel(s.nSize - 1, s.nSize - 1), kRed);
        EXPECT_EQ(image.GetScaledCopyCount(), s.nCopies);
    }
    // Freeing the caches drops the copies and the export cache, and counts as a change of the pixels.
    AddExportCache(SBitsExportKey{&image, image.GetChangeCount(), 40, 40, 100, {}}, SBitsExportData());
    const int32_t nChanges = image.GetChangeCount();
    CBitsObj::FreeImageCaches();
    EXPECT_EQ(image.GetScaledCopyCount(), 0u);
    EXPECT_EQ(GetExportCacheSize(), 0u);
    EXPECT_GT(image.GetChangeCount(), nChanges);
    // New pixels: the next small drawing shows them from a new copy.
    h->SetPixelData(std::vector<uint32_t>(40 * 40, kBlue).data(), 40, 40);
    EXPECT_EQ(draw(4).pixel(0, 0), kBlue);
    EXPECT_EQ(image.GetScaledCopyCount(), 1u);
}

// ---- CBitsCore::Draw ----

TEST(BitsCoreDraw, DecodedPixelsOrTheImageAsExported)
{
    CBitsJPEG bits;
    bits.SetPixelsHandle(Pixels({kRed, kGreen, kBlue, kWhite}, 4, 1));
    bits.SetCrop(1, 0, 1, 0);
    SImageAdjustments adj;
    adj.bInvert = true;
    bits.SetAdjustments(adj);
    auto draw = [&](int w, int h, const QRect& rc, bool bFit, bool bProcessed)
    { return Paint(w, h, [&](QPainter& p) { bits.Draw(p, rc, bFit, bProcessed); }); };

    // Decoded: all four as they are. Processed: cropped to green and blue, inverted to magenta and yellow.
    EXPECT_EQ(PixelsOf(draw(4, 1, QRect(0, 0, 4, 1), false, false)),
              (std::vector<uint32_t>{kRed, kGreen, kBlue, kWhite}));
    EXPECT_EQ(PixelsOf(draw(2, 1, QRect(0, 0, 2, 1), false, true)),
              (std::vector<uint32_t>{0xFFFF00FF, 0xFFFFFF00}));
    // Fitted, the 2 x 1 result fills the middle two rows of a 4 x 4 square.
    const QImage fitted = draw(4, 4, QRect(0, 0, 4, 4), true, true);
    ExpectProbes(fitted, {{0, 0, kBackground}, {0, 1, 0xFFFF00FF}, {3, 2, 0xFFFFFF00}, {3, 3, kBackground}});
    // An empty rectangle or image draws nothing.
    EXPECT_EQ(draw(4, 1, QRect(), false, true), Target(4, 1));
    CBitsJPEG empty;
    EXPECT_EQ(Paint(4, 1, [&](QPainter& p) { empty.Draw(p, QRect(0, 0, 4, 1), false, true); }), Target(4, 1));
}

TEST(BitsCoreDraw, PreviewsUseTheThumbnailAndShowJpegLoss)
{
    // Stripes of one pixel, red and blue, whose left half is transparent: JPEG at quality 10 smears
    // the stripes but keeps the alpha.
    constexpr int kSize = 48;
    std::vector<uint32_t> a(kSize * kSize);
    for (int y = 0; y < kSize; ++y)
    {
        for (int x = 0; x < kSize; ++x)
        {
            a[size_t(y * kSize + x)] = (x < kSize / 2 ? 0u : 0xFF000000u) | ((x % 2) ? 0xFF0000u : 0x0000FFu);
        }
    }
    CBitsJPEG bits;
    bits.SetPixelsHandle(Pixels(a, kSize, kSize));
    bits.SetExportFormat(BITS_FORMAT_JPEG);
    bits.SetQuality(10);
    auto draw = [&](int nSize)
    {
        return Paint(nSize, nSize,
                     [&](QPainter& p) { bits.DrawProcessed(p, QRect(0, 0, nSize, nSize), false); });
    };

    // Before the export data exists the preview is exact, and it is drawn from a thumbnail kept for
    // later, smaller previews; larger ones than 100 pixels are drawn from the image itself.
    const QImage exact = draw(kSize);
    EXPECT_EQ(exact.pixel(kSize - 1, 0), kRed);
    EXPECT_EQ(exact.pixel(kSize - 2, 0), kBlue);
    EXPECT_EQ(bits.GetThumbnailWidth(), kSize);
    const QImage exactIcon = draw(16);
    EXPECT_EQ(bits.GetThumbnailWidth(), kSize);
    EXPECT_EQ(draw(150).pixel(149, 0), kRed);
    EXPECT_EQ(bits.GetThumbnailWidth(), kSize);

    ASSERT_EQ(bits.BuildExportData().nFormat, BITS_FORMAT_JPEG);
    const QImage lossy = draw(kSize);
    int nChanged = 0;
    for (int y = 0; y < kSize; ++y)
    {
        for (int x = 0; x < kSize; ++x)
        {
            if (x < kSize / 2)
            {
                ASSERT_EQ(lossy.pixel(x, y), exact.pixel(x, y)) << "transparent pixel " << x << ", " << y;
            }
            else
            {
                nChanged += lossy.pixel(x, y) != exact.pixel(x, y);
            }
        }
    }
    EXPECT_GT(nChanged, kSize * kSize / 4);
    // Icons of up to 32 pixels are too small to show the loss.
    EXPECT_EQ(draw(16), exactIcon);
}

// ---- BakeAdjustments ----

TEST(BitsCoreBake, SettingsBecomeThePixelsOfThisBitmapOnly)
{
    // Greys 100, 200 over 50, 250.
    const std::vector<uint32_t> aSource = {Grey(100), Grey(200), Grey(50), Grey(250)};
    struct SCase
    {
        const char* name;
        std::function<void(CBitsCore&)> set;
        int w, h;
        std::vector<uint32_t> aExpected;
    };
    auto adjust = [](auto change)
    {
        return [change](CBitsCore& b)
        {
            SImageAdjustments adj;
            change(adj);
            b.SetAdjustments(adj);
        };
    };
    const SCase cases[] = {
        {"invert",
         adjust([](SImageAdjustments& a) { a.bInvert = true; }),
         2,
         2,
         {Grey(155), Grey(55), Grey(205), Grey(5)}},
        {"crop the left column", [](CBitsCore& b) { b.SetCrop(1, 0, 0, 0); }, 1, 2, {Grey(200), Grey(250)}},
        {"half size, nearest pixel", [](CBitsCore& b) { b.SetResolution(50); }, 1, 1, {Grey(100)}},
        {"half size, smoothed: the mean of four",
         [](CBitsCore& b)
         {
             b.SetResolution(50);
             b.SetSmoothed(true);
         },
         1,
         1,
         {Grey(150)}},
        {"key colour 100 with tolerance 0",
         adjust(
             [](SImageAdjustments& a)
             {
                 a.bHasTransparentColor = true;
                 a.clrTransparent = 0xFF646464u;
             }),
         2,
         2,
         {0x00646464u, Grey(200), Grey(50), Grey(250)}},
        // One bit: 0..63 to 0, 64..191 to 135, 192..255 to 255.
        {"posterise to 1 bit",
         adjust([](SImageAdjustments& a) { a.nBitsPerChannel = 1; }),
         2,
         2,
         {Grey(135), Grey(255), Grey(0), Grey(255)}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const BitsObjHandle source = Pixels(aSource, 2, 2);
        CBitsJPEG bits, other;
        bits.SetPixelsHandle(source);
        other.SetPixelsHandle(source);
        bits.SetExportFormat(BITS_FORMAT_32BIT);
        bits.SetQuality(40);
        bits.SetIgnoreQualityOverrides(true);
        c.set(bits);
        bits.BakeAdjustments();

        EXPECT_EQ(bits.GetWidth(), c.w);
        EXPECT_EQ(bits.GetHeight(), c.h);
        EXPECT_EQ(PixelsOf(bits.GetImage()), c.aExpected);
        // Every setting but the quality, the override flag and the form went back to neutral.
        EXPECT_TRUE(bits.GetAdjustments().IsNeutral());
        EXPECT_EQ(bits.GetCropLeft(), 0);
        EXPECT_EQ(bits.GetResolution(), 100);
        EXPECT_FALSE(bits.IsSmoothed());
        EXPECT_EQ(bits.GetQuality(), 40);
        EXPECT_TRUE(bits.IsIgnoringQualityOverrides());
        EXPECT_EQ(bits.GetExportFormat(), BITS_FORMAT_32BIT);
        // The other user of the image still sees it as it was.
        EXPECT_EQ(PixelsOf(other.GetImage()), aSource);
        EXPECT_NE(bits.GetPixelsHandle(), other.GetPixelsHandle());
    }
}

TEST(BitsCoreBake, ABakedJpegNoLongerExportsTheFileData)
{
    // A kept JPEG stream would be written unchanged when the exported pixels equal the displayed
    // ones, which after baking they do; the stream shows the picture before baking and must go.
    std::vector<uint32_t> a(16 * 16, Grey(120));
    const std::vector<uint8_t> aJpeg = EncodeJpeg(a.data(), 16, 16, 90, false);
    auto* p = new CBitsObj;
    ASSERT_TRUE(p->DecodeJpegInto(std::make_shared<const std::vector<uint8_t>>(aJpeg), true));
    ASSERT_TRUE(p->HasKeptJpeg());
    CBitsJPEG bits;
    bits.SetPixelsHandle(BitsObjHandle(p));
    SImageAdjustments adj;
    adj.nBrightness = -100;
    bits.SetAdjustments(adj);
    bits.BakeAdjustments();
    EXPECT_FALSE(bits.GetPixelsHandle()->HasKeptJpeg());
    EXPECT_EQ(bits.GetImage().pixel(3, 3), 0xFF000000u);
    EXPECT_NE(bits.BuildExportData().nFormat, BITS_FORMAT_JPEG_AS_IMPORTED);
}

// ---- LoadFromSwfFile ----

namespace
{
// A SWF 6 movie of one frame holding the tags (code, body).
QByteArray Movie(const std::vector<std::pair<uint16_t, QByteArray>>& tags)
{
    QByteArray body;
    auto u16 = [&](uint16_t n)
    {
        body.append(char(n & 0xFF));
        body.append(char(n >> 8));
    };
    for (const auto& [nCode, data] : tags)
    {
        u16(uint16_t(nCode << 6 | 0x3F)); // long headers throughout
        const auto n = uint32_t(data.size());
        u16(uint16_t(n & 0xFFFF));
        u16(uint16_t(n >> 16));
        body.append(data);
    }
    // An empty frame rectangle (5 bits of size 0), 12 frames a second, one frame.
    QByteArray movie = QByteArray::fromHex("465753060000000000000C0100");
    movie.append(body);
    const auto nLength = uint32_t(movie.size());
    for (int i = 0; i < 4; ++i)
    {
        movie[4 + i] = char(nLength >> (8 * i) & 0xFF);
    }
    return movie;
}

// DefineBitsLossless of 2 x 1 pixels in the 32-bit form (alpha, red, green, blue): red and blue.
QByteArray Lossless(uint16_t nId, bool bDamaged = false)
{
    QByteArray data = QByteArray::fromHex("00000502000100"); // id, format 5, width 2, height 1
    data[0] = char(nId & 0xFF);
    data[1] = char(nId >> 8);
    QByteArray zlib = qCompress(QByteArray::fromHex("FFFF0000FF0000FF"), 9).mid(4); // without Qt's length
    if (bDamaged)
    {
        zlib[zlib.size() / 2] = char(zlib[zlib.size() / 2] ^ 0x5A);
        zlib.chop(2);
    }
    return data + zlib;
}
} // namespace

TEST(BitsCoreSwfFile, PicksOneBitmapOutOfAMovie)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto write = [&](const char* pszName, const QByteArray& data)
    {
        const QString strPath = dir.filePath(QString::fromLatin1(pszName));
        QFile file(strPath);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        return strPath;
    };
    const QByteArray shape = QByteArray::fromHex("01000000000000"); // DefineShape 1, empty
    const QByteArray good = Movie({{2, shape}, {20, Lossless(5)}, {1, {}}, {0, {}}});
    const QString strGood = write("good.swf", good);
    const QString strDamaged = write("damaged.swf", Movie({{20, Lossless(5, true)}, {1, {}}, {0, {}}}));
    // Cut inside the bitmap's pixel data (the last 12 bytes are the frame and end tags).
    const QString strTruncated = write("truncated.swf", good.left(good.size() - 17));

    struct SCase
    {
        const char* name;
        QString strPath;
        int nId;
    };
    const SCase refused[] = {
        {"a shape, not a bitmap", strGood, 1},
        {"an id the file does not define", strGood, 9},
        {"an id past 16 bits", strGood, 0x10005},
        {"no such file", dir.filePath(QStringLiteral("none.swf")), 5},
        {"damaged pixel data", strDamaged, 5},
        {"a truncated file", strTruncated, 5},
    };
    for (const SCase& c : refused)
    {
        SCOPED_TRACE(c.name);
        CBitsJPEG bits;
        bits.SetPixelsHandle(Pixels(std::vector<uint32_t>(9, kGreen), 3, 3));
        EXPECT_FALSE(bits.LoadFromSwfFile(c.strPath, c.nId));
        EXPECT_EQ(bits.GetWidth(), 3); // unchanged
    }

    CBitsJPEG bits;
    ASSERT_TRUE(bits.LoadFromSwfFile(strGood, 5));
    EXPECT_EQ(PixelsOf(bits.GetImage()), (std::vector<uint32_t>{kRed, kBlue}));
}
