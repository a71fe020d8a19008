#include "media/ui/MovView.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "player/core/PlayerInterfaces.h"
#include "player/preview/MediaPreview.h"

namespace
{
// Keeps every sample the view's sound hands out.
class CRecordingAudioOut : public IAudioOut
{
public:
    struct SRecord
    {
        std::mutex mutex;
        int nRate = 0, nChannels = 0;
        std::vector<int16_t> aSamples;
    };
    explicit CRecordingAudioOut(std::shared_ptr<SRecord> pRecord)
        : m_pRecord(std::move(pRecord))
    {
    }
    bool Open(int nRate, int nChannels) override
    {
        std::lock_guard<std::mutex> lock(m_pRecord->mutex);
        m_pRecord->nRate = nRate;
        m_pRecord->nChannels = nChannels;
        return true;
    }
    void Close() override {}
    int Write(const int16_t* pSamples, int nFrames) override
    {
        std::lock_guard<std::mutex> lock(m_pRecord->mutex);
        m_pRecord->aSamples.insert(m_pRecord->aSamples.end(), pSamples,
                                   pSamples + ptrdiff_t(nFrames) * m_pRecord->nChannels);
        return nFrames;
    }

private:
    std::shared_ptr<SRecord> m_pRecord;
};

// Runs the ffmpeg program; false when it is missing or fails.
bool RunFfmpeg(const QStringList& aArguments)
{
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", QStringList{"-v", "error", "-nostdin", "-y"} + aArguments);
    return ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0;
}
} // namespace

// A large video shrinks to fit and is centred; a small one keeps its size.
TEST(CMOVView, FitsTheVideo)
{
    const QRect rc(0, 0, 320, 320);
    EXPECT_EQ(QRect(0, 40, 320, 240), CMOVView::FitVideo(rc, 640, 480));
    EXPECT_EQ(QRect(80, 100, 160, 120), CMOVView::FitVideo(rc, 160, 120));
    EXPECT_EQ(QRect(10, 60, 300, 200), CMOVView::FitVideo(QRect(10, 10, 300, 300), 600, 400));
}

// Before a file is opened the view shows the checkerboard and "Loading ..."; a file no reader can read
// opens without a movie, and every operation then does nothing.
TEST(CMOVView, WithoutAMovie)
{
    CMOVView view;
    view.resize(200, 100);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const QImage shot = view.grab().toImage();
    const QRgb corner = shot.pixel(0, 0);
    EXPECT_TRUE(corner == qRgb(232, 232, 232) || corner == qRgb(255, 255, 255));

    QTemporaryDir dir;
    EXPECT_TRUE(view.Open(dir.filePath("missing.mp4")));
    EXPECT_TRUE(view.IsOpened());
    EXPECT_FALSE(view.HasMovie());
    view.Play();
    EXPECT_EQ(CMOVView::STATE_STOPPED, view.GetPlayState());
    view.Seek(500);
    EXPECT_EQ(0, view.GetPosition());
}

// A movie plays, pauses, seeks and stops; Stop shows the first picture again with the state stopped,
// and the picture sits centred at its natural size.
TEST(CMOVView, PlaysAMovie)
{
    constexpr int kWidth = 64, kHeight = 48;
    QTemporaryDir dir;
    const QString strPath = dir.filePath("clip.avi");
    // A second of moving test pattern at 25 pictures a second.
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                            QString("testsrc=size=%1x%2:rate=25:duration=1").arg(kWidth).arg(kHeight), "-c:v",
                            "mpeg4", strPath});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
    {
        GTEST_SKIP() << "ffmpeg is not installed";
    }
    CMOVView view;
    view.resize(200, 100);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_TRUE(view.Open(strPath));
    ASSERT_TRUE(view.HasMovie());
    EXPECT_EQ(kWidth, view.GetNaturalWidth());
    EXPECT_EQ(kHeight, view.GetNaturalHeight());
    EXPECT_EQ(1000, view.GetDuration());
    const QImage first = view.GetPicture();
    ASSERT_EQ(QSize(kWidth, kHeight), first.size());

    view.Play();
    EXPECT_EQ(CMOVView::STATE_PLAYING, view.GetPlayState());
    QTest::qWait(120);
    view.Pause();
    EXPECT_EQ(CMOVView::STATE_PAUSED, view.GetPlayState());
    const int nPaused = view.GetPosition();
    EXPECT_GT(nPaused, 0);
    QTest::qWait(40);
    EXPECT_EQ(nPaused, view.GetPosition());

    view.Seek(600);
    EXPECT_EQ(600, view.GetPosition());
    EXPECT_EQ(CMOVView::STATE_PAUSED, view.GetPlayState());
    EXPECT_NE(first, view.GetPicture());

    view.Stop();
    EXPECT_EQ(CMOVView::STATE_STOPPED, view.GetPlayState());
    EXPECT_EQ(0, view.GetPosition());
    EXPECT_EQ(first, view.GetPicture());

    // The picture is drawn at (68, 26); around it the checkerboard.
    const QImage shot = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(first.pixel(10, 10), shot.pixel(68 + 10, 26 + 10));
    view.Close();
    EXPECT_FALSE(view.HasMovie());
    EXPECT_EQ(CMOVView::STATE_STOPPED, view.GetPlayState());
}

// A movie with sound and a sound file play their sound through the audio output while they play: the
// 440 Hz tone comes out (at the output's rate, as many sign changes a second as the tone has), it keeps
// pace with the movie's time and stops with Pause; a seek goes on from the new time. A sound file has
// no picture but plays all the same.
TEST(CMOVView, PlaysTheSound)
{
    QTemporaryDir dir;
    const QString strMovie = dir.filePath("tone.avi"), strSound = dir.filePath("tone.wav");
    const QStringList aTone = {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=22050:duration=1"};
    if (!RunFfmpeg(QStringList{"-f", "lavfi", "-i", "testsrc=size=64x48:rate=25:duration=1"} + aTone +
                   QStringList{"-c:v", "mpeg4", "-c:a", "pcm_s16le", strMovie}) ||
        !RunFfmpeg(aTone + QStringList{strSound}))
    {
        GTEST_SKIP() << "ffmpeg is not installed";
    }
    struct SCase
    {
        QString strPath;
        bool bPicture;
    };
    for (const SCase& c : {SCase{strMovie, true}, SCase{strSound, false}})
    {
        SCOPED_TRACE(c.strPath.toStdString());
        auto pRecord = std::make_shared<CRecordingAudioOut::SRecord>();
        CMOVView view;
        view.resize(200, 100);
        view.SetAudioOut(std::make_unique<CRecordingAudioOut>(pRecord));
        ASSERT_TRUE(view.Open(c.strPath));
        ASSERT_TRUE(view.HasMovie());
        ASSERT_TRUE(view.HasSound());
        EXPECT_EQ(c.bPicture, !view.GetPicture().isNull());
        EXPECT_NEAR(1000, view.GetDuration(), 50);

        view.Play();
        QTest::qWait(300);
        view.Pause();
        const int nPaused = view.GetPosition();
        EXPECT_GT(nPaused, 150);
        QTest::qWait(100);
        std::vector<int16_t> aPlayed;
        int nRate = 0, nChannels = 0;
        {
            std::lock_guard<std::mutex> lock(pRecord->mutex);
            aPlayed = pRecord->aSamples;
            nRate = pRecord->nRate;
            nChannels = pRecord->nChannels;
        }
        ASSERT_EQ(CMediaPreview::kRate, nRate);
        ASSERT_GT(nChannels, 0);
        const int64_t nFrames = int64_t(aPlayed.size()) / nChannels;
        // Handed out a little ahead of the clock, never the whole second at once.
        EXPECT_GE(nFrames, int64_t(nPaused) * nRate / 1000 / 2);
        EXPECT_LT(nFrames, int64_t(nPaused + 400) * nRate / 1000);
        int nPeak = 0, nCrossings = 0;
        for (int64_t i = 0; i < nFrames; ++i)
        {
            const int v = aPlayed[size_t(i * nChannels)];
            nPeak = std::max(nPeak, std::abs(v));
            if (i > 0 && (v >= 0) != (aPlayed[size_t((i - 1) * nChannels)] >= 0))
            {
                ++nCrossings;
            }
        }
        EXPECT_GT(nPeak, 2000);
        EXPECT_NEAR(2.0 * 440 * double(nFrames) / nRate, double(nCrossings), 3 + 0.02 * nCrossings);
        // Paused, nothing more comes out.
        {
            std::lock_guard<std::mutex> lock(pRecord->mutex);
            EXPECT_EQ(aPlayed.size(), pRecord->aSamples.size());
        }

        view.Seek(700);
        EXPECT_EQ(700, view.GetPosition());
        view.Play();
        QTest::qWait(100);
        EXPECT_GE(view.GetPosition(), 700);
        view.Stop();
        EXPECT_EQ(0, view.GetPosition());
        EXPECT_EQ(CMOVView::STATE_STOPPED, view.GetPlayState());
        view.Close();
        EXPECT_FALSE(view.HasSound());
    }
}
