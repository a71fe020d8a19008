// The player's pictures against an independent player's: each movie of tests/data/player is drawn
// and compared with the reference image that swf-oracle drew of it (refresh_references.sh). The
// oracle anti-aliases with four samples a pixel while we measure exact areas, so edge pixels differ by
// up to about a quarter of their contrast: a pixel counts as different beyond 48 levels in a channel,
// and fewer than 2% of the pixels may differ.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "Oracle.h"
#include "player/host/FrameRenderer.h"

namespace
{
constexpr int kTolerance = 48;
constexpr double kMaxDifferent = 0.02;

struct SRenderCase
{
    const char* name;
    int nFrame;
};

const SRenderCase kCases[] = {{"solid", 1},   {"alpha", 1},   {"linear", 1},  {"radial", 1},   {"spread", 1},
                              {"bitmaps", 1}, {"jpeg", 1},    {"strokes", 1}, {"sprites", 1},  {"sprites", 3},
                              {"cxform", 1},  {"clip", 1},    {"edges", 1},   {"versions", 1}, {"morph", 1},
                              {"text", 1},    {"buttons", 1}, {"edittext", 1}};

QString DataFile(const QString& name)
{
    return QStringLiteral(BZ_TEST_DATA_DIR "/player/") + name;
}

QString ReferenceName(const SRenderCase& c)
{
    return c.nFrame == 1 ? QString::fromLatin1(c.name) + ".png"
                         : QStringLiteral("%1-%2.png").arg(c.name).arg(c.nFrame);
}

int ChannelDiff(QRgb a, QRgb b)
{
    return std::max(
        {std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

QString Neighbours(const QImage& img, int x, int y)
{
    QString out;
    for (int dy = -1; dy <= 1; ++dy)
    {
        out += "    ";
        for (int dx = -1; dx <= 1; ++dx)
        {
            int px = std::clamp(x + dx, 0, img.width() - 1), py = std::clamp(y + dy, 0, img.height() - 1);
            out += QStringLiteral("%1 ").arg(img.pixel(px, py) & 0xFFFFFF, 6, 16, QLatin1Char('0'));
        }
        out += "\n";
    }
    return out;
}

// Whether two pictures agree; otherwise the share of differing pixels and the worst pixel with its
// neighbours in both.
::testing::AssertionResult Similar(const QImage& oursIn, const QImage& refIn)
{
    if (oursIn.size() != refIn.size())
    {
        return ::testing::AssertionFailure() << "sizes differ: " << oursIn.width() << "x" << oursIn.height()
                                             << " vs " << refIn.width() << "x" << refIn.height();
    }
    QImage ours = oursIn.convertToFormat(QImage::Format_RGB32),
           ref = refIn.convertToFormat(QImage::Format_RGB32);
    int nDifferent = 0, nWorst = -1, wx = 0, wy = 0;
    for (int y = 0; y < ours.height(); ++y)
    {
        for (int x = 0; x < ours.width(); ++x)
        {
            int d = ChannelDiff(ours.pixel(x, y), ref.pixel(x, y));
            nDifferent += d > kTolerance ? 1 : 0;
            if (d > nWorst)
            {
                nWorst = d;
                wx = x;
                wy = y;
            }
        }
    }
    double share = double(nDifferent) / (double(ours.width()) * ours.height());
    QString worst = QStringLiteral("worst pixel (%1, %2) differs by %3\n  ours:\n%4  reference:\n%5")
                        .arg(wx)
                        .arg(wy)
                        .arg(nWorst)
                        .arg(Neighbours(ours, wx, wy), Neighbours(ref, wx, wy));
    if (share >= kMaxDifferent)
    {
        return ::testing::AssertionFailure() << share * 100 << "% of the pixels differ by more than "
                                             << kTolerance << "; " << worst.toStdString();
    }
    return ::testing::AssertionSuccess() << share * 100 << "% differ; " << worst.toStdString();
}

QImage RenderFixture(const SRenderCase& c)
{
    QFile f(DataFile(QString::fromLatin1(c.name) + ".swf"));
    if (!f.open(QIODevice::ReadOnly))
    {
        return QImage();
    }
    SFrameRenderRequest req;
    req.nFrame = c.nFrame;
    return RenderSwfFrame(f.readAll(), req).image;
}
} // namespace

TEST(RenderReference, AgreesWithTheIndependentPlayer)
{
    for (const SRenderCase& c : kCases)
    {
        SCOPED_TRACE(ReferenceName(c).toStdString());
        QImage ours = RenderFixture(c);
        ASSERT_FALSE(ours.isNull());
        QImage ref(DataFile(ReferenceName(c)));
        ASSERT_FALSE(ref.isNull());
        EXPECT_TRUE(Similar(ours, ref));
    }
}

TEST(RenderReference, MoviesMatchTheirGenerator)
{
    QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
    {
        GTEST_SKIP() << "python3 is not installed; the movies cannot be remade";
    }
    QTemporaryDir dir;
    QProcess p;
    p.start(python, {DataFile(QStringLiteral("make_fixtures.py")), dir.path()});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    for (const QString& name : QDir(dir.path()).entryList({QStringLiteral("*.swf")}))
    {
        SCOPED_TRACE(name.toStdString());
        QFile made(dir.filePath(name)), kept(DataFile(name));
        ASSERT_TRUE(made.open(QIODevice::ReadOnly));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(made.readAll(), kept.readAll());
    }
}

// The stored references are what the oracle draws today: a few of them are drawn again and compared
// with the same measure (the oracle's own pictures may differ slightly between machines).
TEST(RenderReference, ReferencesAreCurrentWithTheOracle)
{
    BZ_SKIP_WITHOUT_ORACLE();
    QTemporaryDir dir;
    const SRenderCase checked[] = {{"solid", 1}, {"bitmaps", 1}, {"sprites", 3}};
    for (const SRenderCase& c : checked)
    {
        SCOPED_TRACE(c.name);
        const bztest::SOracleResult run =
            bztest::RunOracleOnFile(QStringLiteral("render"), DataFile(QString::fromLatin1(c.name) + ".swf"),
                                    {QStringLiteral("--out"), dir.filePath(ReferenceName(c)),
                                     QStringLiteral("--frames"), QString::number(c.nFrame)});
        ASSERT_EQ(run.nExitCode, 0) << run.strErrors.toStdString();
        QImage now(dir.filePath(ReferenceName(c)) + QStringLiteral("/frame-%1.png").arg(c.nFrame));
        QImage kept(DataFile(ReferenceName(c)));
        ASSERT_FALSE(now.isNull());
        EXPECT_TRUE(Similar(kept, now));
    }
}
