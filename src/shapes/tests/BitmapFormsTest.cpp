#include <cmath>
#include <functional>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "Oracle.h"
#include "images/BitsCore.h"
#include "images/ImageCodecs.h"
#include "player/host/FrameRenderer.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/fills/FillBitmap.h"
#include "shapes/tests/ShapeOracleUtil.h"
#include "shapes/tests/ShapeTestUtil.h"

// Every SWF form of a bitmap that export writes, in bitmap fills that are clipped and scaled, tiled,
// and rotated: our player reads each form (its drawing matches the 32-bit lossless drawing of the same
// image) and the independent player draws each like ours. Besides pictures made in memory, JPEG data
// that came from a JPEG file and from an old movie's DefineBits with its JPEGTables goes back out as
// it came in.

namespace
{
constexpr int kStageWidth = 240;
constexpr int kStageHeight = 160;
constexpr int kImageWidth = 24;
constexpr int kImageHeight = 16;

enum class EPicture
{
    FewColours,      // 6 flat colours, opaque
    FewColoursAlpha, // the same with transparent and half-transparent bands
    Photo,           // smooth gradients, opaque
    PhotoAlpha,      // gradients with an alpha ramp at the edges
    FifteenBit       // gradients in steps that 15-bit colour holds exactly
};

QImage Picture(EPicture kind)
{
    QImage image(kImageWidth, kImageHeight, QImage::Format_ARGB32);
    for (int y = 0; y < kImageHeight; ++y)
    {
        for (int x = 0; x < kImageWidth; ++x)
        {
            static const QRgb kFlat[6] = {qRgb(230, 20, 20),  qRgb(20, 200, 40), qRgb(30, 40, 220),
                                          qRgb(240, 220, 30), qRgb(20, 20, 20),  qRgb(250, 250, 250)};
            QRgb c = kFlat[(x / 4 + y / 4) % 6];
            if (kind == EPicture::Photo || kind == EPicture::PhotoAlpha)
            {
                c = qRgb(x * 10, y * 15, 255 - x * 5);
            }
            else if (kind == EPicture::FifteenBit)
            {
                c = qRgb((x % 31 + 1) * 8 + 7, (y % 31 + 1) * 8 + 7, 255);
            }
            int a = 255;
            if (kind == EPicture::FewColoursAlpha || kind == EPicture::PhotoAlpha)
            {
                a = x < 3 ? 0 : x < 6 ? 128 : 255;
            }
            image.setPixel(x, y, qRgba(qRed(c), qGreen(c), qBlue(c), a));
        }
    }
    return image;
}

// Where a bitmap's pixels come from.
enum class ESource
{
    Pixels,    // the picture itself
    JpegFile,  // a baseline JPEG file of the picture at quality 90
    DefineBits // a movie's DefineBits (the image stream) and JPEGTables (the tables), the picture at 90
};

struct SForm
{
    const char* pszName;
    EPicture picture;
    int nRequest;
    uint16_t nTagCode;
    int nChosenFormat;
    int nColourTolerance; // per channel, against the 32-bit lossless drawing
    double dMaxShare;     // of pixels beyond the tolerance
    ESource source = ESource::Pixels;
};

const SForm kForms[] = {
    {"DefineBitsLossless 8-bit", EPicture::FewColours, BITS_FORMAT_AUTO, 20, BITS_FORMAT_8BIT, 2, 0.005},
    // The player widens 5-bit channels its own way; the exact values are within 8.
    {"DefineBitsLossless 15-bit", EPicture::FifteenBit, BITS_FORMAT_16BIT, 20, BITS_FORMAT_16BIT, 8, 0.005},
    {"DefineBitsLossless 32-bit", EPicture::Photo, BITS_FORMAT_32BIT, 20, BITS_FORMAT_32BIT, 2, 0.005},
    {"DefineBitsLossless2 8-bit", EPicture::FewColoursAlpha, BITS_FORMAT_8BIT, 36, BITS_FORMAT_8BIT, 3,
     0.005},
    {"DefineBitsLossless2 32-bit", EPicture::PhotoAlpha, BITS_FORMAT_32BIT, 36, BITS_FORMAT_32BIT, 2, 0.005},
    // JPEG rings at the hard alpha edges of the picture.
    {"DefineBitsJPEG2", EPicture::Photo, BITS_FORMAT_JPEG, 21, BITS_FORMAT_JPEG, 24, 0.01},
    {"DefineBitsJPEG3", EPicture::PhotoAlpha, BITS_FORMAT_JPEG, 35, BITS_FORMAT_JPEG, 40, 0.04},
    // JPEG data written as it came: against its own decoded pixels, so as exact as the lossless forms.
    {"DefineBitsJPEG2 of a JPEG file", EPicture::Photo, BITS_FORMAT_JPEG, 21, BITS_FORMAT_JPEG_AS_IMPORTED, 2,
     0.005, ESource::JpegFile},
    {"DefineBitsJPEG2 of DefineBits and JPEGTables", EPicture::Photo, BITS_FORMAT_JPEG, 21,
     BITS_FORMAT_JPEG_AS_IMPORTED, 2, 0.005, ESource::DefineBits},
};

struct SShape
{
    std::unique_ptr<CShapeCore> pShape = std::make_unique<CShapeCore>(0);
    CShapeWithStyle* pLayer = new CShapeWithStyle;
    SShape() { pShape->AddShapeWithStyle(pLayer); }
};

SShape BitmapRect(const CBitsCore& bits, bool bTiled, const QRect& rcShape, const QRect& rcImage,
                  double dAngle)
{
    SShape s;
    auto* pFill = new CFillBitmap(nullptr, bTiled, &bits, CMatrix3());
    pFill->SetSmoothed(false);
    pFill->FitToRect(QRect(rcImage.x() * 20, rcImage.y() * 20, rcImage.width() * 20, rcImage.height() * 20));
    if (dAngle != 0)
    {
        // Turned about the image rectangle's centre (row vectors: translate, rotate, translate back).
        const double cx = (rcImage.left() + rcImage.width() / 2.0) * 20;
        const double cy = (rcImage.top() + rcImage.height() / 2.0) * 20;
        const double c = std::cos(dAngle), sn = std::sin(dAngle);
        CMatrix3 m = *pFill->GetMatrix();
        m *= CMatrix3(1, 0, 0, 0, 1, 0, -cx, -cy, 1);
        m *= CMatrix3(c, sn, 0, -sn, c, 0, 0, 0, 1);
        m *= CMatrix3(1, 0, 0, 0, 1, 0, cx, cy, 1);
        pFill->SetMatrix(m);
    }
    const int nFill = s.pLayer->GetFills().AddStyle(pFill, true);
    s.pLayer->AddRectangle(rcShape.left() * 20, rcShape.top() * 20, (rcShape.right() + 1) * 20,
                           (rcShape.bottom() + 1) * 20, 0, nFill, 0);
    return s;
}

// Three fills of each bitmap in a cell of kStageWidth x kStageHeight: clipped and scaled 3 times, tiled
// over a larger rectangle, and rotated. The cells stand in rows of kCellsPerRow.
constexpr int kCellsPerRow = 3;

QByteArray BitmapMovie(const std::vector<const CBitsCore*>& bitmaps)
{
    std::vector<SShape> shapes;
    for (size_t i = 0; i < bitmaps.size(); ++i)
    {
        const QPoint at(int(i % kCellsPerRow) * kStageWidth, int(i / kCellsPerRow) * kStageHeight);
        const CBitsCore& bits = *bitmaps[i];
        shapes.push_back(BitmapRect(bits, false, QRect(8, 8, 90, 64).translated(at),
                                    QRect(12, 12, 72, 48).translated(at), 0));
        shapes.push_back(BitmapRect(bits, true, QRect(110, 8, 120, 70).translated(at),
                                    QRect(110, 8, 48, 32).translated(at), 0));
        shapes.push_back(BitmapRect(bits, false, QRect(20, 82, 200, 72).translated(at),
                                    QRect(60, 90, 96, 64).translated(at), 0.5));
    }
    std::vector<CShapeCore*> aShapes;
    for (const SShape& shape : shapes)
    {
        aShapes.push_back(shape.pShape.get());
    }
    const int nColumns = std::min<int>(int(bitmaps.size()), kCellsPerRow);
    const int nRows = (int(bitmaps.size()) + kCellsPerRow - 1) / kCellsPerRow;
    CSwf swf;
    return bztest_shapes::WriteShapeMovie(swf, aShapes, nColumns * kStageWidth, nRows * kStageHeight);
}

QByteArray BitmapMovie(const CBitsCore& bits)
{
    return BitmapMovie(std::vector<const CBitsCore*>{&bits});
}

QByteArray Bytes(const std::vector<uint8_t>& a)
{
    return QByteArray(reinterpret_cast<const char*>(a.data()), qsizetype(a.size()));
}

// A SWF 6 movie of one frame holding JPEGTables and a DefineBits of character 1: the tables stream and
// the image stream of the SWF form of JPEG, which ends its tables stream with the first EOI marker.
QByteArray DefineBitsMovie(const std::vector<uint8_t>& aSwfJpeg)
{
    const QByteArray jpeg = Bytes(aSwfJpeg);
    const qsizetype nTablesEnd = jpeg.indexOf(QByteArray::fromHex("FFD9")) + 2;
    EXPECT_GT(nTablesEnd, 2);
    QByteArray tags;
    auto tag = [&tags](uint16_t nCode, const QByteArray& body)
    {
        const uint16_t h = uint16_t(nCode << 6 | 0x3F);
        const auto n = uint32_t(body.size());
        const char header[6] = {char(h & 0xFF),      char(h >> 8),         char(n & 0xFF),
                                char(n >> 8 & 0xFF), char(n >> 16 & 0xFF), char(n >> 24)};
        tags.append(header, 6);
        tags.append(body);
    };
    tag(8, jpeg.left(nTablesEnd));
    tag(6, QByteArray::fromHex("0100") + jpeg.mid(nTablesEnd));
    tag(1, {});
    tag(0, {});
    // An empty frame rectangle (5 bits of size 0), 12 frames a second, one frame.
    QByteArray movie = QByteArray::fromHex("465753060000000000000C0100") + tags;
    const auto nLength = uint32_t(movie.size());
    for (int i = 0; i < 4; ++i)
    {
        movie[4 + i] = char(nLength >> (8 * i) & 0xFF);
    }
    return movie;
}

QString WriteFile(const QTemporaryDir& dir, const QString& strName, const QByteArray& data)
{
    const QString strPath = dir.filePath(strName);
    QFile file(strPath);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
    return strPath;
}

// The JPEG data an imported bitmap keeps: the file, or the tables stream followed by the image stream.
std::vector<uint8_t> ImportedJpeg(const SForm& form)
{
    const QImage picture = Picture(form.picture);
    std::vector<uint32_t> aPixels(size_t(kImageWidth) * kImageHeight);
    for (int y = 0; y < kImageHeight; ++y)
    {
        for (int x = 0; x < kImageWidth; ++x)
        {
            aPixels[size_t(y) * kImageWidth + size_t(x)] = picture.pixel(x, y);
        }
    }
    return EncodeJpeg(aPixels.data(), kImageWidth, kImageHeight, 90, form.source == ESource::DefineBits);
}

std::unique_ptr<CBitsJPEG> MakeBits(const SForm& form, int nRequest)
{
    auto p = std::make_unique<CBitsJPEG>();
    QTemporaryDir dir;
    switch (form.source)
    {
    case ESource::Pixels:
        p->SetImage(Picture(form.picture));
        p->SetQuality(90);
        break;
    case ESource::JpegFile:
        EXPECT_TRUE(p->LoadFromFile(WriteFile(dir, QStringLiteral("photo.jpg"), Bytes(ImportedJpeg(form)))));
        break;
    case ESource::DefineBits:
        EXPECT_TRUE(p->LoadFromSwfFile(
            WriteFile(dir, QStringLiteral("old.swf"), DefineBitsMovie(ImportedJpeg(form))), 1));
        break;
    }
    p->SetExportFormat(nRequest);
    return p;
}

// The tag codes of a movie's definitions, in order.
std::vector<uint16_t> TagCodes(const QByteArray& movie)
{
    std::vector<uint16_t> a;
    const auto* p = reinterpret_cast<const uint8_t*>(movie.constData());
    const size_t n = size_t(movie.size());
    const int nRectBits = 5 + 4 * (p[8] >> 3);
    size_t i = 8 + size_t((nRectBits + 7) / 8) + 4;
    while (i + 2 <= n)
    {
        const uint16_t h = uint16_t(p[i] | p[i + 1] << 8);
        uint32_t nLength = h & 63;
        i += 2;
        if (nLength == 63)
        {
            nLength = uint32_t(p[i] | p[i + 1] << 8 | p[i + 2] << 16 | uint32_t(p[i + 3]) << 24);
            i += 4;
        }
        a.push_back(uint16_t(h >> 6));
        i += nLength;
    }
    return a;
}

QImage RenderOurs(const QByteArray& movie)
{
    const SFrameRenderResult r = RenderSwfFrame(movie, SFrameRenderRequest());
    EXPECT_TRUE(r.strError.isEmpty()) << r.strError.toStdString();
    return r.image.convertToFormat(QImage::Format_RGB32);
}

// The share of pixels whose colour differs by more than the tolerance in some channel.
double DifferingShare(const QImage& a, const QImage& b, int nTolerance)
{
    if (a.size() != b.size() || a.isNull())
    {
        return 1.0;
    }
    int nDiffering = 0;
    for (int y = 0; y < a.height(); ++y)
    {
        for (int x = 0; x < a.width(); ++x)
        {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > nTolerance || std::abs(qGreen(p) - qGreen(q)) > nTolerance ||
                std::abs(qBlue(p) - qBlue(q)) > nTolerance)
            {
                ++nDiffering;
            }
        }
    }
    return double(nDiffering) / (a.width() * a.height());
}
} // namespace

TEST(BitmapForms, EveryFormIsWrittenAsAskedAndOurPlayerReadsIt)
{
    for (const SForm& form : kForms)
    {
        SCOPED_TRACE(form.pszName);
        const auto pBits = MakeBits(form, form.nRequest);
        const QByteArray movie = BitmapMovie(*pBits);
        const std::vector<uint16_t> aCodes = TagCodes(movie);
        // Each of the three fills defines its own copy of the bitmap.
        EXPECT_EQ(std::count(aCodes.begin(), aCodes.end(), form.nTagCode), 3);
        CBitsJPEG probe;
        probe.CopyFrom(pBits.get());
        EXPECT_EQ(probe.BuildExportData().nFormat, form.nChosenFormat);
        const auto pReference = MakeBits(form, BITS_FORMAT_32BIT);
        const QImage ours = RenderOurs(movie);
        const QImage reference = RenderOurs(BitmapMovie(*pReference));
        ASSERT_FALSE(ours.isNull());
        EXPECT_LE(DifferingShare(ours, reference, form.nColourTolerance), form.dMaxShare);
        // The picture is really there: the clipped fill's centre is not the white background.
        EXPECT_NE(ours.pixel(50, 40), qRgb(255, 255, 255));
    }
}

TEST(BitmapForms, SwfTagsReadBackIntoTheSamePixels)
{
    for (const SForm& form : kForms)
    {
        SCOPED_TRACE(form.pszName);
        const auto pBits = MakeBits(form, form.nRequest);
        pBits->SetCharacterId(7);
        CSwf swf;
        pBits->WriteToSwf(swf);
        const bztest::Bytes tag = bztest_shapes::Written(swf);
        ASSERT_GT(tag.size(), 6u);
        const uint16_t nCode = uint16_t((tag[0] | tag[1] << 8) >> 6);
        EXPECT_EQ(nCode, form.nTagCode);
        const uint32_t nLength = uint32_t(tag[2] | tag[3] << 8 | tag[4] << 16 | uint32_t(tag[5]) << 24);
        CBitsJPEG read(nullptr, nCode);
        read.SetLength(nLength);
        CSwfArchive ar(tag.data() + 6, tag.size() - 6);
        ASSERT_TRUE(read.ReadFromSwf(ar));
        EXPECT_EQ(read.GetCharacterId(), 7);
        ASSERT_EQ(read.GetWidth(), kImageWidth);
        // Imported JPEG data is compared with what it decodes to, not with the picture it was made of.
        const QImage source = form.source == ESource::Pixels ? Picture(form.picture) : pBits->GetImage();
        const QImage back = read.GetImage();
        int nWorst = 0;
        for (int y = 0; y < kImageHeight; ++y)
        {
            for (int x = 0; x < kImageWidth; ++x)
            {
                const QRgb a = source.pixel(x, y), b = back.pixel(x, y);
                if (qAlpha(a) == 0)
                {
                    EXPECT_EQ(qAlpha(b), 0);
                    continue;
                }
                // Imported transparent bitmaps are plain colours again; the tag holds them premultiplied,
                // so they are compared at the precision it keeps.
                auto pre = [](QRgb p, int c) { return qAlpha(p) == 255 ? c : (qAlpha(p) + 1) * c >> 8; };
                nWorst = std::max({nWorst, std::abs(pre(a, qRed(a)) - pre(b, qRed(b))),
                                   std::abs(pre(a, qGreen(a)) - pre(b, qGreen(b))),
                                   std::abs(pre(a, qBlue(a)) - pre(b, qBlue(b))),
                                   std::abs(qAlpha(a) - qAlpha(b))});
            }
        }
        EXPECT_LE(nWorst, form.nColourTolerance);
        if (form.source != ESource::Pixels)
        {
            // The JPEG data goes out exactly as it came in: after the id, the kept stream.
            const std::vector<uint8_t> aKept = ImportedJpeg(form);
            ASSERT_EQ(tag.size(), 6 + 2 + aKept.size());
            EXPECT_TRUE(std::equal(aKept.begin(), aKept.end(), tag.begin() + 8));
        }
    }
}

class CBitmapFormsOracleTest : public ::testing::Test
{
protected:
    void SetUp() override { BZ_SKIP_WITHOUT_ORACLE(); }
};

TEST_F(CBitmapFormsOracleTest, EveryFormDrawsAsInOurPlayer)
{
    // One movie holds every form, each in its own cell, so that the independent player starts once.
    std::vector<std::unique_ptr<CBitsJPEG>> aBits;
    std::vector<const CBitsCore*> aBitmaps;
    for (const SForm& form : kForms)
    {
        aBits.push_back(MakeBits(form, form.nRequest));
        aBitmaps.push_back(aBits.back().get());
    }
    const QByteArray movie = BitmapMovie(aBitmaps);
    const QImage theirs = bztest_shapes::Render(movie);
    const QImage ours = RenderOurs(movie);
    ASSERT_FALSE(theirs.isNull());
    ASSERT_EQ(theirs.size(), ours.size());
    for (size_t i = 0; i < std::size(kForms); ++i)
    {
        SCOPED_TRACE(kForms[i].pszName);
        const QRect cell(int(i % kCellsPerRow) * kStageWidth, int(i / kCellsPerRow) * kStageHeight,
                         kStageWidth, kStageHeight);
        EXPECT_LE(DifferingShare(ours.copy(cell), theirs.copy(cell), 24), 0.02);
        // The picture is really there: the clipped fill's centre is not the white background.
        EXPECT_NE(theirs.pixel(cell.left() + 50, cell.top() + 40), qRgb(255, 255, 255));
    }
}
