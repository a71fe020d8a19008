#include "images/ImageCodecs.h"

#include <cstdlib>
#include <functional>

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zlib.h>

#include "ImageFixtures.h"
#include "images/BitsObj.h"

using namespace imagefixtures;

namespace
{
// The largest difference of one channel between our pixels and Qt's; pixels transparent in both
// count as equal whatever colour they keep.
int LargestDifference(const CPixels& ours, const QImage& theirs)
{
    const QImage q = theirs.convertToFormat(QImage::Format_ARGB32);
    int nWorst = 0;
    for (int y = 0; y < ours.GetHeight(); ++y)
    {
        for (int x = 0; x < ours.GetWidth(); ++x)
        {
            const uint32_t a = ours.GetPixel(x, y), b = q.pixel(x, y);
            if ((a >> 24) == 0 && (b >> 24) == 0)
            {
                continue;
            }
            for (int nShift = 0; nShift < 32; nShift += 8)
            {
                nWorst = std::max(nWorst, std::abs(int(a >> nShift & 255) - int(b >> nShift & 255)));
            }
        }
    }
    return nWorst;
}

struct SFixture
{
    const char* pszName;
    std::function<Bytes()> make;
    int nTolerance;
    const char* pszFormat;
    int nBitsPerPixel;
};

const SFixture kFixtures[] = {
    {"bits1.bmp", [] { return MakeBmp(EBmpForm::Bits1, 19, 7); }, 0, "BMP", 1},
    {"bits4.bmp", [] { return MakeBmp(EBmpForm::Bits4, 19, 7); }, 0, "BMP", 4},
    {"bits8.bmp", [] { return MakeBmp(EBmpForm::Bits8, 19, 7); }, 0, "BMP", 8},
    // Qt widens 5-bit channels by repeating their high bits, we by v x 8 + 7: at most 7 apart.
    {"bits16.bmp", [] { return MakeBmp(EBmpForm::Bits16Rgb555, 19, 7); }, 7, "BMP", 16},
    {"bits16-565.bmp", [] { return MakeBmp(EBmpForm::Bits16Rgb565, 19, 7); }, 7, "BMP", 16},
    {"bits24.bmp", [] { return MakeBmp(EBmpForm::Bits24, 19, 7); }, 0, "BMP", 24},
    {"bits24-top-down.bmp", [] { return MakeBmp(EBmpForm::Bits24TopDown, 19, 7); }, 0, "BMP", 24},
    {"bits32.bmp", [] { return MakeBmp(EBmpForm::Bits32, 19, 7); }, 0, "BMP", 32},
    {"rle8.bmp", [] { return MakeBmp(EBmpForm::Rle8, 40, 9); }, 0, "BMP", 8},
    {"rle4.bmp", [] { return MakeBmp(EBmpForm::Rle4, 40, 9); }, 0, "BMP", 4},
    {"palette.png", [] { return MakePng(EPngForm::Palette, 21, 11); }, 0, "PNG", 8},
    {"palette-alpha.png", [] { return MakePng(EPngForm::PaletteAlpha, 21, 11); }, 0, "PNG", 8},
    {"grey.png", [] { return MakePng(EPngForm::Grey, 21, 11); }, 0, "PNG", 8},
    {"grey-2bit.png", [] { return MakePng(EPngForm::Grey2Bit, 21, 11); }, 0, "PNG", 2},
    {"grey-alpha.png", [] { return MakePng(EPngForm::GreyAlpha, 21, 11); }, 0, "PNG", 8},
    {"rgb.png", [] { return MakePng(EPngForm::Rgb, 21, 11); }, 0, "PNG", 8},
    {"rgba.png", [] { return MakePng(EPngForm::Rgba, 21, 11); }, 0, "PNG", 8},
    // 16-bit samples: we keep the high byte, Qt rounds; one step apart at most.
    {"rgba16.png", [] { return MakePng(EPngForm::Rgba16, 21, 11); }, 1, "PNG", 16},
    {"interlaced.png", [] { return MakePng(EPngForm::Interlaced, 21, 11); }, 0, "PNG", 8},
    {"baseline.jpg", [] { return MakeJpeg(EJpegForm::Baseline, 37, 23); }, 2, "JPEG", 24},
    {"progressive.jpg", [] { return MakeJpeg(EJpegForm::Progressive, 37, 23); }, 2, "JPEG+", 24},
    {"grey.jpg", [] { return MakeJpeg(EJpegForm::Grey, 37, 23); }, 2, "JPEG", 8},
    {"palette.gif", [] { return MakeGif(23, 13, {}); }, 0, "GIF", 8},
    {"transparent.gif",
     [] {
         return MakeGif(23, 13, {false, 3, 1, -1});
     },
     0, "GIF", 8},
    {"interlaced.gif",
     [] {
         return MakeGif(23, 19, {true, -1, 1, -1});
     },
     0, "GIF", 8},
};
} // namespace

TEST(ImageCodecs, EveryFormDecodesAsQtsOwnReaderDoes)
{
    QTemporaryDir dir;
    for (const SFixture& f : kFixtures)
    {
        SCOPED_TRACE(f.pszName);
        const QString strPath = WriteFile(dir, QString::fromLatin1(f.pszName), f.make());
        CBitsObj image;
        ASSERT_TRUE(image.LoadFile(strPath)) << image.GetLoadError().toStdString();
        const QImage theirs(strPath);
        ASSERT_FALSE(theirs.isNull());
        ASSERT_EQ(image.GetWidth(), theirs.width());
        ASSERT_EQ(image.GetHeight(), theirs.height());
        EXPECT_LE(LargestDifference(image, theirs), f.nTolerance);
        EXPECT_EQ(image.m_strFormatName, QString::fromLatin1(f.pszFormat));
        EXPECT_EQ(image.m_nBitsPerPixel, f.nBitsPerPixel);
        EXPECT_EQ(image.GetName(), strPath);
    }
}

TEST(ImageCodecs, KeepsOnlyJpegDataThatSwfCanCarryUnchanged)
{
    QTemporaryDir dir;
    CBitsObj baseline, progressive;
    ASSERT_TRUE(baseline.LoadFile(WriteFile(dir, "a.jpg", MakeJpeg(EJpegForm::Baseline, 16, 16))));
    ASSERT_TRUE(progressive.LoadFile(WriteFile(dir, "b.jpg", MakeJpeg(EJpegForm::Progressive, 16, 16))));
    EXPECT_TRUE(baseline.HasKeptJpeg());
    EXPECT_TRUE(baseline.IsJpegSource());
    EXPECT_FALSE(progressive.HasKeptJpeg());
    EXPECT_TRUE(progressive.IsJpegSource());
}

TEST(ImageCodecs, FileWithTheWrongExtensionLoadsThroughItsRealDecoder)
{
    QTemporaryDir dir;
    CBitsObj image;
    ASSERT_TRUE(image.LoadFile(WriteFile(dir, "photo.png", MakeJpeg(EJpegForm::Baseline, 8, 8))));
    EXPECT_EQ(image.m_strFormatName, QStringLiteral("JPEG"));
}

TEST(ImageCodecs, GifFramesAndLoopCount)
{
    const Bytes animated = MakeGif(12, 10, {false, -1, 3, 0});
    QTemporaryDir dir;
    const QString strPath = WriteFile(dir, "anim.gif", animated);
    QImageReader reader(strPath);
    for (int nFrame = 0; nFrame < 3; ++nFrame)
    {
        SCOPED_TRACE(nFrame);
        CPixels pixels;
        SGifFrameInfo info;
        ASSERT_EQ(DecodeGif(animated.data(), animated.size(), nFrame, pixels, &info), IMAGE_OK);
        EXPECT_EQ(info.nFrameCount, 3);
        EXPECT_EQ(info.nLoopCount, 0);
        EXPECT_EQ(info.nControl >> 8 & 0xFFFF, 10u); // the delay
        const QImage theirs = reader.read();
        EXPECT_EQ(LargestDifference(pixels, theirs), 0);
    }
    CPixels pixels;
    SGifFrameInfo info;
    EXPECT_EQ(DecodeGif(animated.data(), animated.size(), 3, pixels, &info), IMAGE_NO_FRAME);
    EXPECT_TRUE(pixels.IsEmpty());
    const Bytes still = MakeGif(4, 4, {});
    ASSERT_EQ(DecodeGif(still.data(), still.size(), 0, pixels, &info), IMAGE_OK);
    EXPECT_EQ(info.nLoopCount, -1);
}

TEST(ImageCodecs, OneGifFrameWithItsControlWordAndLoopCount)
{
    // Each frame of the fixture has a graphic control block: flags (bit 0 with a key index), a delay
    // of 10 hundredths and the key index, read as one little-endian word.
    const Bytes animated = MakeGif(40, 30, {false, 5, 3, 2});
    const Bytes still = MakeGif(4, 4, {});
    Bytes cut = animated;
    cut.resize(cut.size() - 20); // into the last frame's data
    const Bytes notGif = MakeJpeg(EJpegForm::Baseline, 4, 4);
    struct SCase
    {
        const char* name;
        const Bytes& data;
        int nFrame;
        EImageResult result;
        uint32_t nControl;
        int nLoopCount;
    };
    const SCase aCases[] = {
        {"first frame", animated, 0, IMAGE_OK, 0x05000A01u, 2},
        {"last frame, the loop block met on the way", animated, 2, IMAGE_OK, 0x05000A01u, 2},
        {"past the last frame", animated, 3, IMAGE_NO_FRAME, 0u, 2},
        {"negative frame", animated, -1, IMAGE_NO_FRAME, 0u, -1},
        {"no key and no loop block", still, 0, IMAGE_OK, 0x00000A00u, -1},
        {"frame before the damage", cut, 1, IMAGE_OK, 0x05000A01u, 2},
        {"damaged frame", cut, 2, IMAGE_TRUNCATED, 0x05000A01u, 2},
        {"not a GIF", notGif, 0, IMAGE_NOT_THIS_FORMAT, 0u, -1},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.name);
        CPixels pixels;
        uint32_t nControl = 0xDEADu;
        int nLoopCount = -7;
        ASSERT_EQ(
            LoadGifAnimationFrame(c.data.data(), c.data.size(), c.nFrame, pixels, &nControl, &nLoopCount),
            c.result);
        if (c.result != IMAGE_NOT_THIS_FORMAT)
        {
            EXPECT_EQ(nControl, c.nControl);
            EXPECT_EQ(nLoopCount, c.nLoopCount);
        }
        EXPECT_EQ(pixels.GetWidth(), c.result == IMAGE_OK ? (&c.data == &still ? 4 : 40) : 0);
        EXPECT_EQ(pixels.m_strFormatName, c.result == IMAGE_OK ? QStringLiteral("GIF") : QString());
        EXPECT_EQ(pixels.m_nBitsPerPixel, c.result == IMAGE_OK ? 8 : 0);
        EXPECT_EQ(pixels.m_nFileSize, c.result == IMAGE_OK ? int32_t(c.data.size()) : 0);
    }
    EXPECT_EQ(CountGifFrames(animated.data(), animated.size()), 3);
    EXPECT_EQ(CountGifFrames(still.data(), still.size()), 1);
    EXPECT_EQ(CountGifFrames(notGif.data(), notGif.size()), 0);

    // The image's own form: a frame is no JPEG any more, and a failure names the file.
    CBitsObj image;
    image.SetJpegSource(true);
    ASSERT_TRUE(image.LoadGifAnimationFrame(animated.data(), animated.size(), 1, nullptr, nullptr, {}));
    EXPECT_FALSE(image.IsJpegSource());
    EXPECT_EQ(image.GetHeight(), 30);
    EXPECT_FALSE(image.LoadGifAnimationFrame(animated.data(), animated.size(), 3, nullptr, nullptr,
                                             QStringLiteral("anim.gif")));
    EXPECT_TRUE(image.IsEmpty());
    EXPECT_TRUE(image.GetLoadError().contains(u"anim.gif"));
}

// The files of tests/data/images, written by scripts/make-image-fixtures.py (BMP, PNG and GIF byte by
// byte, JPEG through cjpeg): every form decodes to what Qt's own reader makes of the same file.
TEST(ImageCodecs, FixtureFilesDecodeAsQtsOwnReaderDoes)
{
    const struct
    {
        const char* pszName;
        int nTolerance;
        const char* pszFormat;
        int nBitsPerPixel;
        int nFrames;
    } kFiles[] = {
        {"bits1.bmp", 0, "BMP", 1, 1},
        {"bits4.bmp", 0, "BMP", 4, 1},
        {"bits8.bmp", 0, "BMP", 8, 1},
        // Qt widens 5-bit channels by repeating their high bits, we by v x 8 + 7: at most 7 apart.
        {"bits16-555.bmp", 7, "BMP", 16, 1},
        {"bits16-565.bmp", 7, "BMP", 16, 1},
        {"bits24.bmp", 0, "BMP", 24, 1},
        {"bits24-top-down.bmp", 0, "BMP", 24, 1},
        {"bits32.bmp", 0, "BMP", 32, 1},
        {"rle8.bmp", 0, "BMP", 8, 1},
        {"rle4.bmp", 0, "BMP", 4, 1},
        {"palette.png", 0, "PNG", 8, 1},
        {"palette-alpha.png", 0, "PNG", 8, 1},
        {"grey.png", 0, "PNG", 8, 1},
        {"grey-2bit.png", 0, "PNG", 2, 1},
        {"grey-alpha.png", 0, "PNG", 8, 1},
        {"rgb.png", 0, "PNG", 8, 1},
        {"rgba.png", 0, "PNG", 8, 1},
        // 16-bit samples: we keep the high byte, Qt rounds; one step apart at most.
        {"rgba16.png", 1, "PNG", 16, 1},
        {"interlaced.png", 0, "PNG", 8, 1},
        // Decoders may differ in their inverse transform and upsampling by a few levels.
        {"baseline.jpg", 2, "JPEG", 24, 1},
        {"progressive.jpg", 2, "JPEG+", 24, 1},
        {"grey.jpg", 2, "JPEG", 8, 1},
        {"palette.gif", 0, "GIF", 8, 1},
        {"transparent.gif", 0, "GIF", 8, 1},
        {"interlaced.gif", 0, "GIF", 8, 1},
        {"animated.gif", 0, "GIF", 8, 3},
    };
    for (const auto& f : kFiles)
    {
        SCOPED_TRACE(f.pszName);
        const QString strPath = QStringLiteral(BZ_TEST_DATA_DIR "/images/") + QString::fromLatin1(f.pszName);
        QImageReader reader(strPath);
        for (int nFrame = 0; nFrame < f.nFrames; ++nFrame)
        {
            SCOPED_TRACE(nFrame);
            CBitsObj image;
            int nFrameCount = 0;
            ASSERT_TRUE(f.nFrames > 1 ? image.LoadGifFile(strPath, nFrame, &nFrameCount)
                                      : image.LoadFile(strPath))
                << image.GetLoadError().toStdString();
            const QImage theirs = reader.read();
            ASSERT_FALSE(theirs.isNull()) << reader.errorString().toStdString();
            ASSERT_EQ(image.GetWidth(), theirs.width());
            ASSERT_EQ(image.GetHeight(), theirs.height());
            EXPECT_LE(LargestDifference(image, theirs), f.nTolerance);
            EXPECT_EQ(image.m_strFormatName, QString::fromLatin1(f.pszFormat));
            EXPECT_EQ(image.m_nBitsPerPixel, f.nBitsPerPixel);
            if (f.nFrames > 1)
            {
                EXPECT_EQ(nFrameCount, f.nFrames);
            }
        }
    }
}

// ---- Damaged and hostile files ----

namespace
{
void SetBe32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
    {
        b[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
    }
}

// A PNG whose header claims w x h, with the header's checksum mended so that only the size lies.
Bytes PngClaiming(uint32_t w, uint32_t h)
{
    Bytes b = MakePng(EPngForm::Rgb, 4, 4);
    SetBe32(b, 16, w);
    SetBe32(b, 20, h);
    SetBe32(b, 29, uint32_t(crc32(0, b.data() + 12, 17)));
    return b;
}

size_t FindMarker(const Bytes& b, uint8_t nMarker)
{
    for (size_t i = 0; i + 1 < b.size(); ++i)
    {
        if (b[i] == 0xFF && b[i + 1] == nMarker)
        {
            return i;
        }
    }
    return 0;
}

Bytes JpegClaiming(uint16_t w, uint16_t h)
{
    Bytes b = MakeJpeg(EJpegForm::Baseline, 16, 16);
    const size_t nSof = FindMarker(b, 0xC0);
    b[nSof + 5] = uint8_t(h >> 8);
    b[nSof + 6] = uint8_t(h);
    b[nSof + 7] = uint8_t(w >> 8);
    b[nSof + 8] = uint8_t(w);
    return b;
}

Bytes JpegWithBadHuffmanTable()
{
    Bytes b = MakeJpeg(EJpegForm::Baseline, 16, 16);
    const size_t nDht = FindMarker(b, 0xC4);
    // The sixteen code-length counts: more codes than the lengths can hold.
    for (size_t i = 0; i < 16; ++i)
    {
        b[nDht + 5 + i] = 0xFF;
    }
    return b;
}

Bytes BmpClaiming(int32_t w, int32_t h)
{
    Bytes b = MakeBmp(EBmpForm::Bits24, 4, 4);
    for (int i = 0; i < 4; ++i)
    {
        b[18 + size_t(i)] = uint8_t(uint32_t(w) >> (8 * i));
        b[22 + size_t(i)] = uint8_t(uint32_t(h) >> (8 * i));
    }
    return b;
}

Bytes GifClaiming(uint16_t w, uint16_t h)
{
    Bytes b = MakeGif(4, 4, {});
    // The image descriptor follows the screen descriptor (13 bytes), the 16-entry table and the
    // graphic control block (8 bytes): ',' x y w h.
    const size_t nDesc = 13 + 48 + 8;
    EXPECT_EQ(b[nDesc], ',');
    b[nDesc + 5] = uint8_t(w);
    b[nDesc + 6] = uint8_t(w >> 8);
    b[nDesc + 7] = uint8_t(h);
    b[nDesc + 8] = uint8_t(h >> 8);
    return b;
}
} // namespace

TEST(ImageCodecs, HostileHeadersEndInAClearErrorWithoutAllocatingTheirSize)
{
    const struct
    {
        const char* pszName;
        Bytes bytes;
        EImageResult expected;
    } kCases[] = {
        {"bmp.bmp", BmpClaiming(16000, 16000), IMAGE_TOO_LARGE},
        {"bmp-negative-width.bmp", BmpClaiming(-5, 4), IMAGE_BAD_HEADER},
        {"bmp-huge.bmp", BmpClaiming(0x7FFFFFFF, 0x7FFFFFFF), IMAGE_TOO_LARGE},
        {"png.png", PngClaiming(16000, 16000), IMAGE_TOO_LARGE},
        {"png-huge.png", PngClaiming(0x7FFFFFFF, 3), IMAGE_BAD_DATA},
        {"jpeg.jpg", JpegClaiming(16000, 16000), IMAGE_TOO_LARGE},
        {"jpeg-huge.jpg", JpegClaiming(65535, 65535), IMAGE_BAD_DATA}, // past the library's own limit
        {"jpeg-bad-huffman.jpg", JpegWithBadHuffmanTable(), IMAGE_BAD_DATA},
        {"gif.gif", GifClaiming(16000, 16000), IMAGE_TOO_LARGE},
    };
    QTemporaryDir dir;
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        CPixels pixels;
        EXPECT_EQ(
            DecodeImageData(c.bytes.data(), c.bytes.size(), ImageKindFromPath(c.pszName), pixels, nullptr),
            c.expected);
        EXPECT_TRUE(pixels.IsEmpty());
        CBitsObj image;
        EXPECT_FALSE(image.LoadFile(WriteFile(dir, QString::fromLatin1(c.pszName), c.bytes)));
        EXPECT_TRUE(image.GetLoadError().contains(QString::fromLatin1(c.pszName)))
            << image.GetLoadError().toStdString();
    }
}

// Every prefix of every fixture, and a few thousand byte changes: each load ends, with pixels or with
// an error, and the sanitizers see no fault.
TEST(ImageCodecs, TruncatedAndCorruptedFilesNeverCrash)
{
    uint32_t nSeed = 12345;
    auto next = [&nSeed]
    {
        nSeed = nSeed * 214013u + 2531011u;
        return nSeed >> 16 & 0x7FFF;
    };
    for (const SFixture& f : kFixtures)
    {
        SCOPED_TRACE(f.pszName);
        const Bytes whole = f.make();
        for (size_t n = 0; n < whole.size(); n += std::max<size_t>(1, whole.size() / 97))
        {
            CPixels pixels;
            const EImageResult r = DecodeImageData(whole.data(), n, IMAGE_KIND_NONE, pixels, nullptr);
            EXPECT_EQ(r == IMAGE_OK, !pixels.IsEmpty()) << n;
            if (n < 20)
            {
                EXPECT_NE(r, IMAGE_OK) << n;
            }
        }
        for (int nTry = 0; nTry < 150; ++nTry)
        {
            Bytes damaged = whole;
            for (int k = 0; k < 1 + nTry % 4; ++k)
            {
                damaged[next() % damaged.size()] = uint8_t(next());
            }
            CPixels pixels;
            const EImageResult r =
                DecodeImageData(damaged.data(), damaged.size(), IMAGE_KIND_NONE, pixels, nullptr);
            EXPECT_EQ(r == IMAGE_OK, !pixels.IsEmpty());
        }
    }
}

// A JPEG cut short: what its data reached is shown and the rest is the library's grey, but the cut data
// is not kept for output (no player reads it whole); cut before any of its picture, the load fails and
// says the file ends early, rather than bringing in a grey rectangle.
TEST(ImageCodecs, CutJpegShowsWhatItHoldsOrSaysItEndsEarly)
{
    const Bytes whole = MakeJpeg(EJpegForm::Baseline, 64, 64);
    const size_t nScan = FindMarker(whole, 0xDA);
    ASSERT_GT(nScan, 0u);
    const size_t nData = nScan + 2 + (size_t(whole[nScan + 2]) << 8 | whole[nScan + 3]);
    CPixels full;
    ASSERT_EQ(DecodeJpeg(whole.data(), whole.size(), full, nullptr), IMAGE_OK);
    const struct
    {
        const char* pszName;
        size_t nLength;
        bool bLoads;
    } kCases[] = {
        {"cut-in-header.jpg", nScan - 10, false},
        {"cut-before-picture.jpg", nData, false},
        {"cut-half-way.jpg", nData + (whole.size() - nData) / 2, true},
    };
    QTemporaryDir dir;
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        const Bytes cut(whole.begin(), whole.begin() + long(c.nLength));
        CPixels pixels;
        bool bKeepable = true;
        EXPECT_EQ(DecodeJpeg(cut.data(), cut.size(), pixels, &bKeepable),
                  c.bLoads ? IMAGE_OK : IMAGE_TRUNCATED);
        EXPECT_FALSE(bKeepable);
        CBitsObj image;
        ASSERT_EQ(image.LoadFile(WriteFile(dir, QString::fromLatin1(c.pszName), cut)), c.bLoads)
            << image.GetLoadError().toStdString();
        if (!c.bLoads)
        {
            EXPECT_TRUE(image.GetLoadError().contains(QString::fromLatin1(c.pszName)));
            EXPECT_TRUE(image.GetLoadError().contains(u"ends before the picture does"))
                << image.GetLoadError().toStdString();
            continue;
        }
        EXPECT_FALSE(image.HasKeptJpeg());
        ASSERT_EQ(image.GetWidth(), 64);
        // The first rows as the whole file gives them; the last ones never reached.
        EXPECT_EQ(image.GetPixel(5, 2), full.GetPixel(5, 2));
        EXPECT_EQ(image.GetPixel(60, 2), full.GetPixel(60, 2));
        EXPECT_EQ(image.GetPixel(40, 62), 0xFF808080u);
    }
}

TEST(ImageCodecs, JpegWrittenByUsDecodesCloseToTheSource)
{
    std::vector<uint32_t> aPixels(40 * 30);
    for (size_t i = 0; i < aPixels.size(); ++i)
    {
        aPixels[i] = 0xFF000000u | uint32_t(i % 40 * 6) << 16 | uint32_t(i / 40 * 8) << 8 | 0x80u;
    }
    for (bool bSwfForm : {false, true})
    {
        SCOPED_TRACE(bSwfForm);
        const std::vector<uint8_t> aJpeg = EncodeJpeg(aPixels.data(), 40, 30, 95, bSwfForm);
        CPixels decoded;
        bool bKeepable = false;
        ASSERT_EQ(DecodeJpeg(aJpeg.data(), aJpeg.size(), decoded, &bKeepable), IMAGE_OK);
        EXPECT_TRUE(bKeepable);
        ASSERT_EQ(decoded.GetWidth(), 40);
        int nWorst = 0;
        for (size_t i = 0; i < aPixels.size(); ++i)
        {
            for (int nShift = 0; nShift < 24; nShift += 8)
            {
                nWorst = std::max(nWorst, std::abs(int(aPixels[i] >> nShift & 255) -
                                                   int(decoded.GetData()[i] >> nShift & 255)));
            }
        }
        EXPECT_LE(nWorst, 12);
        // The SWF form: a tables-only stream (start, tables, end) in front of the image stream.
        if (bSwfForm)
        {
            EXPECT_EQ(aJpeg[0], 0xFF);
            EXPECT_EQ(aJpeg[1], 0xD8);
            EXPECT_NE(FindMarker(Bytes(aJpeg.begin() + 2, aJpeg.end()), 0xD9), 0u);
        }
    }
    QTemporaryDir dir;
    QString strError;
    ASSERT_TRUE(WriteJpegFile(aPixels.data(), 40, 30, dir.filePath("out.jpg"), 80, &strError));
    EXPECT_EQ(QImage(dir.filePath("out.jpg")).size(), QSize(40, 30));
    EXPECT_FALSE(WriteJpegFile(aPixels.data(), 40, 30, dir.filePath("missing/out.jpg"), 80, &strError));
    EXPECT_TRUE(strError.contains(u"Unable to open JPEG image file"));
}
