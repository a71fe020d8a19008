#include "images/EMFObj.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "MetafileFixtures.h"
#include "images/MetafilePlayer.h"

using namespace metafilefixtures;

namespace
{
// A red rectangle filling the bounds.
Bytes Emf(const QRect& rcBounds)
{
    Bytes records;
    EmfRecord(records, 39, {1, 0, 0x0000FF, 0}); // a red solid brush as object 1
    EmfRecord(records, 37, {1});
    EmfRecord(records, 37, {int64_t(0x80000008)}); // the null pen
    EmfRecord(records, 43,
              {rcBounds.left(), rcBounds.top(), rcBounds.left() + rcBounds.width(),
               rcBounds.top() + rcBounds.height()});
    return EmfOf(rcBounds, records);
}

QString WriteFile(const QTemporaryDir& dir, const char* pszName, const Bytes& bytes)
{
    const QString strPath = dir.filePath(QString::fromLatin1(pszName));
    QFile f(strPath);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    return strPath;
}

// A red rectangle of the box in a Windows metafile: brush, null pen, rectangle.
std::vector<SWmfRecord> RedBox(const QRect& rc)
{
    return {{0x020B, {rc.top(), rc.left()}},
            {0x020C, {rc.height(), rc.width()}},
            {0x02FC, {0, 0x00FF, 0x0000, 0}},
            {0x012D, {0}},
            {0x02FA, {5, 0, 0, 0, 0}},
            {0x012D, {1}},
            {0x041B, {rc.top() + rc.height(), rc.left() + rc.width(), rc.top(), rc.left()}}};
}
} // namespace

// ---- Paths, clipping, bitmaps and damaged records ----

namespace
{
constexpr QRgb kRed = qRgb(255, 0, 0), kGreen = qRgb(0, 255, 0), kBlue = qRgb(0, 0, 255),
               kWhite = qRgb(255, 255, 255);

// The preview's background at a pixel of a target at the origin: squares of 4, white at the corner.
QRgb Checker(int x, int y)
{
    return ((x % 8) < 4) == ((y % 8) < 4) ? kWhite : qRgb(128, 128, 128);
}

std::vector<int> WordsOf(const Bytes& b)
{
    std::vector<int> a;
    for (size_t i = 0; i + 1 < b.size(); i += 2)
    {
        a.push_back(b[i] | b[i + 1] << 8);
    }
    return a;
}

Bytes Record(int nType, const std::vector<int64_t>& aValues)
{
    Bytes b;
    EmfRecord(b, nType, aValues);
    return b;
}

const Bytes kRedBrushNoPen =
    Join({Record(39, {1, 0, 0x0000FF, 0}), Record(37, {1}), Record(37, {int64_t(0x80000008)})});
const Bytes kBlueBrush = Join({Record(39, {2, 0, 0xFF0000, 0}), Record(37, {2})});

} // namespace

TEST(EMFObj, PlaceableMetafilesTakeTheirBoxAndUnitsPerInch)
{
    QTemporaryDir dir;
    const QRect box(0, 0, 1440, 720);
    CEMFObj emf;
    const SMetafile* p = emf.LoadWindowsMetafile(WriteFile(dir, "a.wmf", Wmf(RedBox(box), &box)));
    ASSERT_NE(p, nullptr) << emf.GetLoadError().toStdString();
    EXPECT_TRUE(emf.IsPlaceable());
    EXPECT_EQ(p->nExtentX, 2540);
    EXPECT_EQ(p->nExtentY, 1270);
    EXPECT_EQ(p->aRecords.size(), 7u);
    // Drawn with a 2 : 1 aspect.
    EXPECT_EQ(emf.GetTarget(QRect(0, 0, 200, 200), true), QRect(0, 50, 200, 100));
    EXPECT_EQ(emf.GetTarget(QRect(0, 0, 200, 200), false), QRect(0, 0, 200, 200));
}

TEST(EMFObj, PlainMetafilesAreDrawnOnAThousandByAThousandPicture)
{
    QTemporaryDir dir;
    CEMFObj emf;
    const SMetafile* p =
        emf.LoadWindowsMetafile(WriteFile(dir, "plain.wmf", Wmf(RedBox(QRect(0, 0, 100, 50)))));
    ASSERT_NE(p, nullptr) << emf.GetLoadError().toStdString();
    EXPECT_FALSE(emf.IsPlaceable());
    EXPECT_EQ(p->nExtentX, 1000);
    EXPECT_EQ(p->nExtentY, 1000);
    EXPECT_EQ(p->rcBounds, QRect(0, 0, 100, 50));
}

TEST(EMFObj, DrawingShrinksToFitNeverEnlargesAndPlaysTheRecords)
{
    QTemporaryDir dir;
    CEMFObj emf;
    ASSERT_NE(emf.LoadEnhancedMetafile(WriteFile(dir, "a.emf", Emf(QRect(0, 0, 400, 200)))), nullptr)
        << emf.GetLoadError().toStdString();
    EXPECT_EQ(emf.GetMetafile()->nExtentX, 400 * 26);
    EXPECT_EQ(emf.GetTarget(QRect(0, 0, 200, 200), true), QRect(0, 50, 200, 100));
    EXPECT_EQ(emf.GetTarget(QRect(0, 0, 1000, 1000), true), QRect(300, 400, 400, 200));

    QImage canvas(200, 200, QImage::Format_RGB32);
    canvas.fill(qRgb(0, 0, 255));
    {
        QPainter painter(&canvas);
        EXPECT_TRUE(emf.Draw(painter, QRect(0, 0, 200, 200), true));
    }
    EXPECT_EQ(canvas.pixel(100, 100), qRgb(255, 0, 0)); // the rectangle
    EXPECT_EQ(canvas.pixel(100, 20), qRgb(0, 0, 255));  // outside the target
    EXPECT_EQ(canvas.pixel(100, 180), qRgb(0, 0, 255));

    // Without records to cover it, the target shows the grey and white checkerboard.
    CEMFObj empty;
    QTemporaryDir dir2;
    ASSERT_NE(empty.LoadWindowsMetafile(WriteFile(dir2, "e.wmf", Wmf({{0x020C, {8, 8}}}))), nullptr);
    QImage board(16, 16, QImage::Format_RGB32);
    {
        QPainter painter(&board);
        EXPECT_TRUE(empty.Draw(painter, QRect(0, 0, 16, 16), false));
    }
    EXPECT_EQ(board.pixel(1, 1), qRgb(255, 255, 255));
    EXPECT_EQ(board.pixel(5, 1), qRgb(128, 128, 128));
    EXPECT_EQ(board.pixel(5, 5), qRgb(255, 255, 255));
    CEMFObj none;
    QPainter painter(&board);
    EXPECT_FALSE(none.Draw(painter, QRect(0, 0, 16, 16), true));
}

TEST(EMFObj, DamagedAndForeignFilesAreRefusedWithAReason)
{
    QTemporaryDir dir;
    const QRect box(0, 0, 1440, 720);
    struct SCase
    {
        const char* name;
        Bytes bytes;
        bool bEnhanced;
    };
    Bytes wrongRecord = Wmf(RedBox(box), &box);
    wrongRecord[22 + 18] = 0xFF; // the first record claims 255 words
    Bytes cutHeaders = Wmf({}, &box);
    cutHeaders.resize(30);
    Bytes emfBadSize = Emf(QRect(0, 0, 10, 10));
    emfBadSize[88 + 4] = 10; // a record size that is no multiple of 4
    const SCase cases[] = {
        {"other bytes", {'G', 'I', 'F', '8', '9', 'a', 0, 0}, false},
        {"too short", {1, 2}, false},
        {"placeable without its headers", cutHeaders, false},
        {"units per inch 0", Wmf(RedBox(box), &box, 0), false},
        {"record past the end", wrongRecord, false},
        {"not an enhanced metafile", Wmf(RedBox(box)), true},
        {"enhanced record size", emfBadSize, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CEMFObj emf;
        const QString strPath = WriteFile(dir, "x.mf", c.bytes);
        const SMetafile* p =
            c.bEnhanced ? emf.LoadEnhancedMetafile(strPath) : emf.LoadWindowsMetafile(strPath);
        EXPECT_EQ(p, nullptr);
        EXPECT_TRUE(emf.GetLoadError().contains(strPath)) << emf.GetLoadError().toStdString();
    }
    CEMFObj missing;
    EXPECT_EQ(missing.LoadEnhancedMetafile(dir.filePath(u"none.emf"_qs)), nullptr);
    EXPECT_FALSE(missing.GetLoadError().isEmpty());

    // Every cut of good files ends in a metafile that plays or a refusal, never a crash.
    QImage canvas(16, 16, QImage::Format_RGB32);
    QPainter painter(&canvas);
    for (const Bytes& good : {Wmf(RedBox(box), &box), Emf(QRect(0, 0, 30, 20)), EmfOf(box, StretchDibits())})
    {
        for (size_t n = 0; n < good.size(); ++n)
        {
            QString strWhy;
            for (auto parse : {&CEMFObj::ParseWindowsMetafile, &CEMFObj::ParseEnhancedMetafile})
            {
                if (const auto m = parse(good.data(), n, &strWhy))
                {
                    metafile::Play(painter, *m);
                }
            }
        }
    }
}

TEST(EMFObj, PathsClipsAndBitmapsAreDrawnAsTheirRecordsSay)
{
    struct SProbe
    {
        int x, y;
        QRgb clr;
    };
    struct SCase
    {
        const char* name;
        Bytes bytes;
        bool bEnhanced;
        std::vector<SProbe> probes;
    };
    const QRect rc(0, 0, 100, 100);
    const std::vector<SWmfRecord> wmfWindow = {{0x020B, {0, 0}}, {0x020C, {100, 100}}};
    std::vector<SWmfRecord> wmfBitmap = wmfWindow;
    {
        std::vector<int> words = {0x0020, 0x00CC, 0, 2, 2, 0, 0, 100, 100, 0, 0};
        const std::vector<int> dib = WordsOf(Join({DibHeader(), kDibBits}));
        words.insert(words.end(), dib.begin(), dib.end());
        wmfBitmap.push_back({0x0F43, words});
    }
    std::vector<SWmfRecord> wmfClip = RedBox(rc);
    wmfClip.insert(wmfClip.begin() + 2, {0x0416, {100, 50, 0, 0}}); // bottom, right, top, left
    const SCase cases[] = {
        {"a triangle built as a path and filled",
         Join({kRedBrushNoPen, Record(59, {}), Record(27, {10, 10}), Record(54, {90, 10}),
               Record(54, {90, 90}), Record(61, {}), Record(60, {}), Record(62, {0, 0, 100, 100})}),
         true,
         {{70, 30, kRed}, {30, 70, Checker(30, 70)}}},
        // The left half is kept, a hole cut out of it, and after the restore the clip is gone.
        {"clip rectangles between a save and a restore",
         Join({kRedBrushNoPen, Record(33, {}), Record(30, {0, 0, 50, 100}), Record(29, {10, 40, 30, 60}),
               Record(43, {0, 0, 100, 100}), Record(34, {-1}), kBlueBrush, Record(43, {60, 0, 100, 100})}),
         true,
         {{25, 20, kRed}, {20, 50, Checker(20, 50)}, {55, 50, Checker(55, 50)}, {80, 50, kBlue}}},
        {"a path as the clip, then a region record that removes it",
         Join({kRedBrushNoPen, Record(59, {}), Record(43, {0, 0, 30, 30}), Record(60, {}), Record(67, {5}),
               Record(43, {0, 0, 100, 100}), Record(75, {0, 5}), kBlueBrush, Record(43, {50, 50, 100, 100})}),
         true,
         {{15, 15, kRed}, {40, 20, Checker(40, 20)}, {80, 80, kBlue}}},
        {"a bitmap stretched over the picture",
         StretchDibits(),
         true,
         {{25, 25, kRed}, {75, 25, kGreen}, {25, 75, kBlue}, {75, 75, kWhite}}},
        {"a Windows metafile's bitmap",
         Wmf(wmfBitmap),
         false,
         {{25, 25, kRed}, {75, 25, kGreen}, {25, 75, kBlue}}},
        {"a Windows metafile's clip rectangle",
         Wmf(wmfClip),
         false,
         {{25, 50, kRed}, {75, 50, Checker(75, 50)}}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const QImage canvas = DrawMetafile(c.bEnhanced ? EmfOf(rc, c.bytes) : c.bytes, c.bEnhanced);
        for (const SProbe& p : c.probes)
        {
            EXPECT_EQ(canvas.pixel(p.x, p.y), p.clr) << "at " << p.x << ", " << p.y;
        }
    }
}

TEST(EMFObj, RecordsWhoseCountsOrOffsetsPassTheirEndAreRefused)
{
    QTemporaryDir dir;
    const QRect rc(0, 0, 100, 100);
    const QRect box(0, 0, 1440, 720);
    Bytes text = Values({0, 0, 100, 100, 1, 0, 0, 10, 10, 50, 76, 0, 0, 0, 0, 0, 0});
    Put16(text, 'H');
    Put16(text, 'i');
    Bytes region = Values({32, 5, 32, 1, 3, 48, 0, 0, 10, 10, 0, 0, 10, 10});
    struct SCase
    {
        const char* name;
        Bytes bytes;
        bool bEnhanced;
    };
    auto emfRecord = [](int nType, const Bytes& params)
    {
        Bytes b;
        EmfRawRecord(b, nType, params);
        return b;
    };
    const SCase cases[] = {
        {"text longer than its record", EmfOf(rc, emfRecord(84, text)), true},
        {"bitmap bits past the record", EmfOf(rc, StretchDibits(1000)), true},
        {"a bitmap header smaller than any", EmfOf(rc, StretchDibits(16, 4)), true},
        {"polygon points past the record", EmfOf(rc, Record(86, {0, 0, 10, 10, 1000, 0x00050005})), true},
        {"poly-polygon counts past its points", EmfOf(rc, Record(91, {0, 0, 10, 10, 1, 2, 5, 0, 0})), true},
        {"clip rectangles past the region data", EmfOf(rc, emfRecord(75, region)), true},
        {"a font record cut short", EmfOf(rc, Record(82, {1, -20, 0, 0})), true},
        {"Windows text longer than its record", Wmf({{0x0521, {40, 0x6948}}}, &box), false},
        {"a Windows bitmap header past the record",
         Wmf({{0x0F43, {0x20, 0xCC, 0, 2, 2, 0, 0, 10, 10, 0, 0, 200, 0, 2, 0}}}), false},
        {"Windows polygon points past the record", Wmf({{0x0324, {30, 1, 1}}}, &box), false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CEMFObj emf;
        const QString strPath = WriteFile(dir, "x.mf", c.bytes);
        EXPECT_EQ(c.bEnhanced ? emf.LoadEnhancedMetafile(strPath) : emf.LoadWindowsMetafile(strPath),
                  nullptr);
        EXPECT_TRUE(emf.GetLoadError().contains(strPath)) << emf.GetLoadError().toStdString();
        EXPECT_TRUE(emf.GetLoadError().contains(QStringLiteral("past its end")))
            << emf.GetLoadError().toStdString();
    }
}

TEST(EMFObj, TheFuzzSeedsLoadAndPlay)
{
    // The seeds hold every record kind the player reads; a seed the loader refuses would start the
    // fuzzer from an early refusal instead.
    const QString strDir = QStringLiteral(BZ_TEST_DATA_DIR "/fuzz/images/");
    CEMFObj wmf, emf;
    ASSERT_NE(wmf.LoadWindowsMetafile(strDir + u"metafile.wmf"_qs), nullptr)
        << wmf.GetLoadError().toStdString();
    ASSERT_NE(emf.LoadEnhancedMetafile(strDir + u"metafile.emf"_qs), nullptr)
        << emf.GetLoadError().toStdString();
    EXPECT_EQ(wmf.GetMetafile()->aRecords.size(), 17u);
    EXPECT_EQ(emf.GetMetafile()->aRecords.size(), 21u);
    QImage canvas(100, 100, QImage::Format_RGB32);
    QPainter painter(&canvas);
    EXPECT_TRUE(wmf.Draw(painter, canvas.rect(), true));
    EXPECT_TRUE(emf.Draw(painter, canvas.rect(), true));
}

TEST(EMFObj, HeaderBoundsAndBitmapSourcesAtTheEndsOfTheIntRangeAreReadInFull)
{
    // Bounds and frame from the lowest to the highest 32-bit value.
    Bytes wide = EmfOf(QRect(0, 0, 100, 100), {});
    for (size_t nAt : {8, 12, 24, 28})
    {
        std::copy_n(Values({INT32_MIN}).begin(), 4, wide.begin() + ptrdiff_t(nAt));
    }
    for (size_t nAt : {16, 20, 32, 36})
    {
        std::copy_n(Values({INT32_MAX}).begin(), 4, wide.begin() + ptrdiff_t(nAt));
    }
    QString strWhy;
    const auto pWide = CEMFObj::ParseEnhancedMetafile(wide.data(), wide.size(), &strWhy);
    ASSERT_NE(pWide, nullptr) << strWhy.toStdString();
    EXPECT_EQ(pWide->rcBounds, QRectF(INT32_MIN, INT32_MIN, 4294967296.0, 4294967296.0));
    EXPECT_EQ(pWide->nExtentX, INT32_MAX);
    EXPECT_EQ(pWide->nExtentY, INT32_MAX);

    // A bitmap's source rectangle (x, y, width, height) whose ends pass the int range: what of it lies
    // on the 2 x 2 bitmap is drawn over the picture.
    struct SCase
    {
        const char* name;
        int64_t x, y, cx, cy;
        bool bDrawn;
    };
    const SCase cases[] = {
        {"wholly past the right", INT32_MAX, 0, INT32_MAX, 2, false},
        {"wholly past the bottom row", 0, INT32_MIN, 2, INT32_MAX, false},
        {"covering the bitmap", 0, 0, INT32_MAX, INT32_MAX, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Bytes bitmap = StretchDibits();
        const Bytes source = Values({c.x, c.y, c.cx, c.cy});
        std::copy(source.begin(), source.end(), bitmap.begin() + 8 + 24);
        const QImage canvas = DrawMetafile(EmfOf(QRect(0, 0, 100, 100), bitmap), true);
        EXPECT_EQ(canvas.pixel(25, 25) == kRed, c.bDrawn);
        EXPECT_EQ(canvas.pixel(75, 25) == kGreen, c.bDrawn);
    }
}
