// The movie a preview shows: SWF files, compressed ones, projectors, and where the movie sits.
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "SwfBuilder.h"
#include "player/preview/SwfPreview.h"

using namespace swftest;

namespace
{
QByteArray ToBytes(const Bytes& b)
{
    return QByteArray(reinterpret_cast<const char*>(b.data()), int(b.size()));
}

QString WriteFile(const QTemporaryDir& dir, const char* pName, const QByteArray& data)
{
    const QString strPath = dir.filePath(QString::fromLatin1(pName));
    QFile f(strPath);
    f.open(QIODevice::WriteOnly);
    f.write(data);
    return strPath;
}

void PutU32(QByteArray& b, int i, uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        b[i + k] = char(v >> (8 * k));
}

// A Windows executable image of 500 bytes (one section whose raw data ends there).
QByteArray ProjectorImage()
{
    QByteArray b(500, '\0');
    b[0] = 'M';
    b[1] = 'Z';
    PutU32(b, 60, 64);
    b.replace(64, 4, QByteArray("PE\0\0", 4));
    b[64 + 6] = 1;     // one section
    b[64 + 24] = 0x0B; // optional header magic 0x10B
    b[64 + 25] = 0x01;
    const int table = 64 + 24 + 224;
    PutU32(b, table + 16, 100); // raw data size
    PutU32(b, table + 20, 400); // raw data offset
    return b;
}
} // namespace

TEST(SwfPreview, LoadsFilesAndProjectors)
{
    QTemporaryDir dir;
    const QByteArray movie = ToBytes(Movie({ShowFrame()}, 550, 400));
    QByteArray compressed = "CWS" + movie.mid(3, 5) + qCompress(movie.mid(8)).mid(4);
    struct Case
    {
        const char* name;
        QByteArray data;
        bool bProjector;
        bool bLoads;
    } cases[] = {
        {"a.swf", movie, false, true},
        {"b.swf", compressed, false, true},
        {"bad.swf", QByteArray("not a movie at all"), false, false},
        {"p.exe", ProjectorImage() + QByteArray(100, 'x') + movie, true, true},
        {"nomovie.exe", ProjectorImage() + QByteArray(100, 'x'), true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const QString strPath = WriteFile(dir, c.name, c.data);
        CSwfPreview preview;
        const int64_t n = c.bProjector ? preview.LoadProjector(strPath) : preview.LoadSwfFile(strPath);
        EXPECT_EQ(n != 0, c.bLoads);
        if (c.bLoads)
        {
            EXPECT_EQ(preview.Bytes(), movie);
            EXPECT_TRUE(preview.UsesPlayer());
            EXPECT_EQ(preview.FrameRect(), QRect(0, 0, 550 * 20, 400 * 20));
        }
    }
}

TEST(SwfPreview, ShownAtItsSizeWhenItFitsElseScaledDown)
{
    CSwfPreview preview;
    ASSERT_NE(preview.LoadSwfBytes(ToBytes(Movie({ShowFrame()}, 550, 400))), 0);
    EXPECT_EQ(preview.PlacementIn(QRect(0, 0, 640, 480)), QRect(45, 40, 550, 400));
    const QRect small = preview.PlacementIn(QRect(0, 0, 320, 240));
    EXPECT_EQ(small.width(), 320);
    EXPECT_EQ(small.height(), 232);
    EXPECT_TRUE(IsPreviewableExtension(QStringLiteral("a/b/Movie.SWF")));
    EXPECT_FALSE(IsPreviewableExtension(QStringLiteral("notes.txt")));
}
