// The waveform summary of a media object's sound and its drawing.
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "MediaTestSupport.h"
#include "media/MediaObj.h"

namespace
{
// Rows of the image that hold any painted pixel.
std::vector<int> PaintedRows(const QImage& image)
{
    std::vector<int> aRows;
    for (int y = 0; y < image.height(); ++y)
    {
        for (int x = 0; x < image.width(); ++x)
        {
            if (image.pixel(x, y) != 0xFFFFFFFFu)
            {
                aRows.push_back(y);
                break;
            }
        }
    }
    return aRows;
}

QImage Draw(CMediaObj& media, double dStart, double dEnd, int nLanes, double dEnvStart = 1,
            double dEnvEnd = 1)
{
    QImage image(256, 100, QImage::Format_ARGB32);
    image.fill(0xFFFFFFFFu);
    QPainter painter(&image);
    painter.setPen(QColor(0, 0, 0));
    const double adStart[2] = {dEnvStart, dEnvStart}, adEnd[2] = {dEnvEnd, dEnvEnd};
    media.DrawWaveform(painter, QRect(0, 0, 256, 100), dStart, dEnd, adStart, adEnd, nLanes);
    painter.end();
    return image;
}
} // namespace

TEST(AudioWaveform, SummarisesEveryBucketAndChannel)
{
    std::vector<int16_t> aSamples(size_t(44100) * 2, 0);
    aSamples[0] = -32768;         // bucket 0, left
    aSamples[1] = 32767;          // bucket 0, right
    aSamples[2 * 100 + 1] = -300; // 100 / 43.07: still bucket 2, right
    aSamples[2 * 44099] = 1000;   // the last bucket
    CMediaObj media;
    media.SetPcmData(aSamples.data(), 44100, 44100, 2);
    media.BuildWaveform();
    ASSERT_TRUE(media.m_pWaveMin && media.m_pWaveMax);
    const auto& aMin = *media.m_pWaveMin;
    const auto& aMax = *media.m_pWaveMax;
    ASSERT_EQ(2048u, aMin.size());
    ASSERT_EQ(2048u, aMax.size());
    EXPECT_EQ(-128, aMin[0]);
    EXPECT_EQ(0, aMax[0]);
    EXPECT_EQ(127, aMax[1]);
    EXPECT_EQ(-1, aMin[2 * 2 + 1]) << "-300 / 256 truncates toward zero";
    EXPECT_EQ(3, aMax[2046]);
    EXPECT_EQ(0, aMax[2047]);

    // Copies keep the summary; new sound makes it stale.
    CMediaObj copy;
    copy.CopyFrom(media);
    EXPECT_FALSE(copy.m_bWaveformStale);
    EXPECT_EQ(media.m_pWaveMin, copy.m_pWaveMin);
    copy.SetPcmData(aSamples.data(), 100, 44100, 2);
    EXPECT_TRUE(copy.m_bWaveformStale);
}

TEST(AudioWaveform, DrawsLanesAboutTheirCentres)
{
    const std::vector<int16_t> aSilence(size_t(22050) * 2, 0);
    CMediaObj silent;
    silent.SetPcmData(aSilence.data(), 22050, 22050, 2);
    EXPECT_EQ((std::vector<int>{25, 75}), PaintedRows(Draw(silent, 0, 1, 0))) << "a flat line per channel";
    EXPECT_EQ((std::vector<int>{50}), PaintedRows(Draw(silent, 0, 1, 1))) << "one lane";
    EXPECT_TRUE(PaintedRows(Draw(silent, 1.5, 2, 0)).empty()) << "a range past the end draws nothing";

    // A full-scale tone reaches near the lane's edges, and an envelope of zero flattens it.
    const std::vector<int16_t> aLoud = mediatest::TestSignal(22050, 1, 22050);
    CMediaObj loud;
    loud.SetPcmData(aLoud.data(), 22050, 22050, 1);
    const std::vector<int> aRows = PaintedRows(Draw(loud, 0, 0.5, 0));
    ASSERT_FALSE(aRows.empty());
    EXPECT_LT(aRows.front(), 30);
    EXPECT_GT(aRows.back(), 70);
    EXPECT_EQ((std::vector<int>{50}), PaintedRows(Draw(loud, 0, 0.5, 0, 0, 0)));
    const std::vector<int> aFading = PaintedRows(Draw(loud, 0, 0.5, 0, 1, 0));
    ASSERT_FALSE(aFading.empty());
    EXPECT_LT(aFading.size(), aRows.size()) << "a fade draws lower";
    EXPECT_LT(aFading.front(), 40) << "yet full height where it starts";
}
