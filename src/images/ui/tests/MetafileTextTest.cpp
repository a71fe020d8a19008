// Text records of metafiles, drawn with the application's fonts (this program runs a QApplication,
// which font rendering needs).
#include <cstdlib>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "images/EMFObj.h"
#include "images/tests/MetafileFixtures.h"

using namespace metafilefixtures;

namespace
{
// A LOGFONTW of the height with the face "DejaVu Sans", behind the object index 1.
Bytes FontRecord(int nHeight)
{
    Bytes params = Values({1, nHeight, 0, 0, 0, 400, 0, 0});
    const QString strFace = QStringLiteral("DejaVu Sans");
    for (int i = 0; i < 32; ++i)
    {
        Put16(params, i < strFace.size() ? strFace[i].unicode() : 0);
    }
    Bytes b;
    EmfRawRecord(b, 82, params);
    EmfRecord(b, 37, {1});
    return b;
}

Bytes TextRecord(int x, int y, const QString& str)
{
    Bytes params = Values({0, 0, 100, 100, 1, 0, 0, x, y, str.size(), 76, 0, 0, 0, 0, 0, 0});
    for (QChar c : str)
    {
        Put16(params, c.unicode());
    }
    if (str.size() % 2)
    {
        Put16(params, 0);
    }
    Bytes b;
    EmfRawRecord(b, 84, params);
    return b;
}

// The bounds of the pixels near the colour (no pixels: an empty rectangle) and their count.
QRect BoundsOf(const QImage& image, QRgb clr, int* pCount)
{
    QRect rc;
    *pCount = 0;
    for (int y = 0; y < image.height(); ++y)
    {
        for (int x = 0; x < image.width(); ++x)
        {
            const QRgb c = image.pixel(x, y);
            if (std::abs(qRed(c) - qRed(clr)) < 40 && std::abs(qGreen(c) - qGreen(clr)) < 40 &&
                std::abs(qBlue(c) - qBlue(clr)) < 40)
            {
                rc |= QRect(x, y, 1, 1);
                ++*pCount;
            }
        }
    }
    return rc;
}

} // namespace

TEST(MetafileText, TextIsPlacedByItsAlignmentInItsColours)
{
    const QRect rc(0, 0, 100, 100);
    const QRgb kRed = qRgb(255, 0, 0), kBlue = qRgb(0, 0, 255);
    Bytes red;
    EmfRecord(red, 24, {0x0000FF});
    Bytes transparent;
    EmfRecord(transparent, 18, {1});
    auto align = [](int n)
    {
        Bytes b;
        EmfRecord(b, 22, {n});
        return b;
    };
    Bytes opaqueBlue;
    EmfRecord(opaqueBlue, 18, {2});
    EmfRecord(opaqueBlue, 25, {0xFF0000});

    // Top left at (10, 10): the letters lie right of and below the point, within a 40-unit em.
    int nCount = 0;
    const QImage topLeft = DrawMetafile(
        EmfOf(rc, Join({FontRecord(-40), red, transparent, align(0), TextRecord(10, 10, u"HH"_qs)})), true);
    const QRect rcTopLeft = BoundsOf(topLeft, kRed, &nCount);
    EXPECT_GT(nCount, 100);
    EXPECT_GE(rcTopLeft.left(), 10);
    EXPECT_GE(rcTopLeft.top(), 10);
    EXPECT_LE(rcTopLeft.bottom(), 52);

    // Right and baseline at (90, 60): the letters end left of the point and sit on it.
    const QImage rightBase = DrawMetafile(
        EmfOf(rc, Join({FontRecord(-40), red, transparent, align(2 | 24), TextRecord(90, 60, u"HH"_qs)})),
        true);
    const QRect rcRight = BoundsOf(rightBase, kRed, &nCount);
    EXPECT_GT(nCount, 100);
    EXPECT_LE(rcRight.right(), 91);
    EXPECT_GT(rcRight.right(), 80);
    EXPECT_LE(rcRight.bottom(), 61);
    EXPECT_GT(rcRight.bottom(), 50);

    // An opaque background fills the text's cell in the background colour.
    const QImage opaque =
        DrawMetafile(EmfOf(rc, Join({FontRecord(-40), red, opaqueBlue, TextRecord(10, 10, u"HH"_qs)})), true);
    BoundsOf(opaque, kBlue, &nCount);
    EXPECT_GT(nCount, 100);

    // A Windows metafile's font and text: "Hi" at (10, 20), top left, in red.
    std::vector<SWmfRecord> wmf = {{0x020B, {0, 0}}, {0x020C, {100, 100}}};
    std::vector<int> font = {-40 & 0xFFFF, 0, 0, 0, 400, 0, 0, 0, 0};
    for (int i = 0; i < 16; ++i)
    {
        font.push_back(i < 6 ? int("DejaVu Sans\0\0\0"[2 * i] | "DejaVu Sans\0\0\0"[2 * i + 1] << 8) : 0);
    }
    wmf.push_back({0x02FB, font});
    wmf.push_back({0x012D, {0}});
    wmf.push_back({0x0209, {0x00FF, 0}});
    wmf.push_back({0x0102, {1}});
    wmf.push_back({0x0521, {2, 'H' | 'i' << 8, 20, 10}});
    const QRect rcWmf = BoundsOf(DrawMetafile(Wmf(wmf), false), kRed, &nCount);
    EXPECT_GT(nCount, 50);
    EXPECT_GE(rcWmf.left(), 10);
    EXPECT_GE(rcWmf.top(), 20);
}
