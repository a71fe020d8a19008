#include "images/EMFObj.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
using Bytes = std::vector<uint8_t>;

void Put16(Bytes& b, int n)
{
    b.push_back(uint8_t(n));
    b.push_back(uint8_t(n >> 8));
}
void Put32(Bytes& b, int64_t n)
{
    for (int i = 0; i < 4; ++i)
    {
        b.push_back(uint8_t(n >> (8 * i)));
    }
}

// A Windows metafile: the 18-byte header, the records (function and 16-bit parameters) and the
// end record; with a bounding box and units per inch, behind the 22-byte placeable header.
struct SWmfRecord
{
    int nFunction;
    std::vector<int> aWords;
};
Bytes Wmf(const std::vector<SWmfRecord>& aRecords, const QRect* pBox = nullptr, int nUnitsPerInch = 1440)
{
    Bytes body;
    for (const SWmfRecord& r : aRecords)
    {
        Put32(body, 3 + int64_t(r.aWords.size()));
        Put16(body, r.nFunction);
        for (int w : r.aWords)
        {
            Put16(body, w);
        }
    }
    Put32(body, 3);
    Put16(body, 0);
    Bytes b;
    if (pBox)
    {
        Put32(b, CEMFObj::kPlaceableKey);
        Put16(b, 0);
        for (int n : {pBox->left(), pBox->top(), pBox->left() + pBox->width(), pBox->top() + pBox->height()})
        {
            Put16(b, n);
        }
        Put16(b, nUnitsPerInch);
        Put32(b, 0);
        Put16(b, 0);
    }
    Put16(b, 1);
    Put16(b, 9);
    Put16(b, 0x300);
    Put32(b, int64_t(9 + body.size() / 2));
    Put16(b, 2);
    Put32(b, 8);
    Put16(b, 0);
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// An enhanced metafile over the bounds (device units) with a red rectangle filling them.
Bytes Emf(const QRect& rcBounds)
{
    Bytes records;
    auto record = [&records](int nType, const std::vector<int64_t>& aValues)
    {
        Put32(records, nType);
        Put32(records, 8 + 4 * int64_t(aValues.size()));
        for (int64_t v : aValues)
        {
            Put32(records, v);
        }
    };
    record(39, {1, 0, 0x0000FF, 0}); // a red solid brush as object 1
    record(37, {1});
    record(37, {int64_t(0x80000008)}); // the null pen
    record(43, {rcBounds.left(), rcBounds.top(), rcBounds.left() + rcBounds.width(),
                rcBounds.top() + rcBounds.height()});
    record(14, {0, 16, 20});
    Bytes b;
    Put32(b, 1);
    Put32(b, 88);
    for (int n : {rcBounds.left(), rcBounds.top(), rcBounds.left() + rcBounds.width(),
                  rcBounds.top() + rcBounds.height()})
    {
        Put32(b, n);
    }
    for (int n : {0, 0, rcBounds.width() * 26, rcBounds.height() * 26}) // frame, 0.01 mm
    {
        Put32(b, n);
    }
    Put32(b, 0x464D4520);
    Put32(b, 0x10000);
    Put32(b, int64_t(88 + records.size()));
    Put32(b, 6);
    while (b.size() < 88)
    {
        b.push_back(0);
    }
    b.insert(b.end(), records.begin(), records.end());
    return b;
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

    // Every cut of good files ends in a metafile or a refusal, never a crash.
    for (const Bytes& good : {Wmf(RedBox(box), &box), Emf(QRect(0, 0, 30, 20))})
    {
        for (size_t n = 0; n < good.size(); ++n)
        {
            QString strWhy;
            CEMFObj::ParseWindowsMetafile(good.data(), n, &strWhy);
            CEMFObj::ParseEnhancedMetafile(good.data(), n, &strWhy);
        }
    }
}
