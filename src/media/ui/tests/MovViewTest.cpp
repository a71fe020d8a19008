#include "media/ui/MovView.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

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
        GTEST_SKIP() << "ffmpeg is not installed";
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
