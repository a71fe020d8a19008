#pragma once

#include <vector>

#include <QColor>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "Oracle.h"

// Movies drawn by the independent player (Ruffle through swf-oracle) and the colours read from them.
namespace bztest_shapes
{
// The first frame as the oracle draws it; a null image when it failed.
inline QImage Render(const QByteArray& movie)
{
    QTemporaryDir dir;
    const bztest::SOracleResult result = bztest::RunOracle(u"render"_qs, movie, {u"--out"_qs, dir.path()});
    if (result.nExitCode != 0)
    {
        ADD_FAILURE() << "swf-oracle: " << result.strErrors.toStdString();
        return QImage();
    }
    return QImage(dir.filePath(u"frame-1.png"_qs)).convertToFormat(QImage::Format_RGB32);
}

// Frames 1 to nFrames as the oracle draws them, from one run; empty when it failed.
inline std::vector<QImage> RenderFrames(const QByteArray& movie, int nFrames)
{
    QTemporaryDir dir;
    const bztest::SOracleResult result = bztest::RunOracle(
        u"render"_qs, movie, {u"--out"_qs, dir.path(), u"--frames"_qs, QStringLiteral("1-%1").arg(nFrames)});
    if (result.nExitCode != 0)
    {
        ADD_FAILURE() << "swf-oracle: " << result.strErrors.toStdString();
        return {};
    }
    std::vector<QImage> aFrames;
    for (int i = 1; i <= nFrames; ++i)
    {
        aFrames.push_back(QImage(dir.filePath(QStringLiteral("frame-%1.png").arg(i)))
                              .convertToFormat(QImage::Format_RGB32));
    }
    return aFrames;
}

inline ::testing::AssertionResult ColourNear(const QImage& image, int x, int y, QColor expected,
                                             int nTolerance = 24)
{
    const QColor c(image.pixel(x, y));
    if (std::abs(c.red() - expected.red()) <= nTolerance &&
        std::abs(c.green() - expected.green()) <= nTolerance &&
        std::abs(c.blue() - expected.blue()) <= nTolerance)
    {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "pixel (" << x << ", " << y << ") is (" << c.red() << ", " << c.green() << ", " << c.blue()
           << "), expected (" << expected.red() << ", " << expected.green() << ", " << expected.blue() << ")";
}

} // namespace bztest_shapes
