// Edit text fields, gradient fills and translucent pictures of a movie made by another tool, through
// import, save, reopen and export, drawn by an independent player: every case draws as the original
// did, but for at most 0.5% of its pixels off by more than 16 levels. One run of the player draws all
// cases of a movie (a frame for each field, one frame with a cell for each fill).
#include <algorithm>
#include <cstdlib>

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "GeneratedSwfMovies.h"
#include "Oracle.h"

namespace
{
constexpr int kLevels = 16;        // a pixel is off when a channel differs by more than this
constexpr double kMostOff = 0.005; // the share of a case's pixels that may be off

std::vector<QImage> Render(const QByteArray& movie, int nFrames)
{
    QTemporaryDir dir;
    const bztest::SOracleResult result =
        bztest::RunOracle(QStringLiteral("render"), movie,
                          {QStringLiteral("--out"), dir.path(), QStringLiteral("--frames"),
                           QStringLiteral("1-%1").arg(nFrames)});
    EXPECT_EQ(result.nExitCode, 0) << result.strErrors.toStdString();
    std::vector<QImage> frames;
    for (int i = 1; i <= nFrames; ++i)
    {
        frames.push_back(QImage(dir.filePath(QStringLiteral("frame-%1.png").arg(i)))
                             .convertToFormat(QImage::Format_RGB32));
    }
    return frames;
}

double OffShare(const QImage& a, const QImage& b, const QRect& rc)
{
    if (a.isNull() || a.size() != b.size())
    {
        return 1.0;
    }
    int64_t nOff = 0;
    for (int y = rc.top(); y <= rc.bottom(); ++y)
    {
        for (int x = rc.left(); x <= rc.right(); ++x)
        {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > kLevels || std::abs(qGreen(p) - qGreen(q)) > kLevels ||
                std::abs(qBlue(p) - qBlue(q)) > kLevels)
            {
                ++nOff;
            }
        }
    }
    return double(nOff) / (double(rc.width()) * rc.height());
}

TEST(SwfImportFieldsOracle, FieldsGradientsAndTranslucentPicturesDrawAsTheOriginal)
{
    BZ_SKIP_WITHOUT_ORACLE();
    const auto fields = gensw::EditTextCases();
    const auto gradients = gensw::GradientCases();
    const QByteArray original = gensw::WriteImportCasesMovie(fields, gradients);
    const QByteArray back = gensw::ImportSaveReopenExport(original);
    ASSERT_FALSE(back.isEmpty());
    const int nFrames = int(fields.size()) + 1;
    const std::vector<QImage> a = Render(original, nFrames);
    const std::vector<QImage> b = Render(back, nFrames);
    ASSERT_EQ(a.size(), b.size());
    const QRect stage(0, 0, gensw::kStageWidth, gensw::kStageHeight);
    for (size_t k = 0; k < fields.size(); ++k)
    {
        SCOPED_TRACE(fields[k].pName);
        EXPECT_LE(OffShare(a[k], b[k], stage), kMostOff);
    }
    const int nCellWidth = gensw::kStageWidth / gensw::kGridColumns;
    const int nCellHeight = gensw::kStageHeight / gensw::kGridRows;
    for (size_t i = 0; i < gradients.size(); ++i)
    {
        SCOPED_TRACE(gradients[i].pName);
        const QRect cell(int(i % gensw::kGridColumns) * nCellWidth,
                         int(i / gensw::kGridColumns) * nCellHeight, nCellWidth, nCellHeight);
        EXPECT_LE(OffShare(a.back(), b.back(), cell), kMostOff);
    }
}
} // namespace
