// The preview window: what it shows for each kind of file, in worker and direct mode; moving quickly
// from file to file; a window closed while it loads; the mouse over a movie the program's own player plays.
#include "player/ui/PreviewControl.h"

#include <functional>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "player/host/FlashPlayerFiles.h"
#include "player/preview/MediaPreview.h"
#include "player/preview/SwfPreview.h"
#include "player/ui/PreviewMovieDocument.h"

namespace
{
const QString kHello = QStringLiteral(BZ_SOURCE_DIR "/examples/hello.bzm");

bool WaitFor(const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 60000)
    {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return done();
}

// A 16-bit mono WAV file of half a second of a tone.
QByteArray ToneWave()
{
    const int nRate = 11025, nFrames = nRate / 2;
    QByteArray b;
    const auto put = [&](uint32_t v, int n)
    {
        for (int k = 0; k < n; ++k)
        {
            b.append(char(v >> (8 * k)));
        }
    };
    b += "RIFF";
    put(36 + nFrames * 2, 4);
    b += "WAVEfmt ";
    put(16, 4), put(1, 2), put(1, 2), put(nRate, 4), put(nRate * 2, 4), put(2, 2), put(16, 2);
    b += "data";
    put(nFrames * 2, 4);
    for (int i = 0; i < nFrames; ++i)
    {
        put(uint16_t((i % 50 < 25) ? 6000 : -6000), 2);
    }
    return b;
}

class PreviewControlTest : public ::testing::Test
{
protected:
    QString Write(const char* pName, const QByteArray& data)
    {
        const QString strPath = m_dir.filePath(QString::fromLatin1(pName));
        QFile f(strPath);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
        return strPath;
    }
    QString Picture(const char* pName, QColor colour)
    {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(colour);
        const QString strPath = m_dir.filePath(QString::fromLatin1(pName));
        EXPECT_TRUE(image.save(strPath));
        return strPath;
    }
    // The movie of the sample movie document, as a SWF file.
    QString HelloSwf()
    {
        InstallMovieDocumentPreviews();
        CSwfPreview movie;
        EXPECT_NE(movie.LoadMovieDocument(kHello), 0);
        return Write("hello.swf", movie.Bytes());
    }
    static QColor CentreColour(CPicture& picture)
    {
        return picture.grab().toImage().pixelColor(picture.width() / 2, picture.height() / 2);
    }

    QTemporaryDir m_dir;
};
} // namespace

TEST_F(PreviewControlTest, EachKindOfFileShowsItsPreviewOrTheReason)
{
    struct Case
    {
        const char* name;
        QString strPath;
        int nStatus;
        bool bMovie; // plays on the player
        bool bSound;
    } cases[] = {
        {"nothing", QString(), CPicture::STATUS_NONE, false, false},
        {"missing", m_dir.filePath(QStringLiteral("gone.png")), CPicture::STATUS_NONE, false, false},
        {"text", Write("notes.txt", "some notes"), CPicture::STATUS_UNSUPPORTED, false, false},
        {"damaged picture", Write("bad.jpg", "not a picture"), CPicture::STATUS_FAILED, false, false},
        {"picture", Picture("red.png", Qt::red), CPicture::STATUS_LOADED, false, false},
        {"movie document", kHello, CPicture::STATUS_LOADED, true, false},
        {"damaged movie document", Write("bad.bzm", "not a movie"), CPicture::STATUS_FAILED, false, false},
        {"movie", HelloSwf(), CPicture::STATUS_LOADED, true, false},
        {"damaged movie", Write("bad.swf", "FWS not a movie"), CPicture::STATUS_FAILED, false, false},
        {"sound", Write("tone.wav", ToneWave()), CPicture::STATUS_LOADED, false, true},
        {"damaged sound", Write("bad.wav", QByteArray(200, 'x')), CPicture::STATUS_FAILED, false, false},
    };
    for (CPicture::ELoadMode eMode : {CPicture::LOAD_WORKER, CPicture::LOAD_DIRECT})
    {
        CPicture picture(eMode, true);
        picture.resize(320, 240);
        picture.show();
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.name) + (eMode == CPicture::LOAD_WORKER ? " (worker)" : " (direct)"));
            picture.SetFile(c.strPath);
            ASSERT_TRUE(WaitFor([&] { return picture.IsSettled(); }));
            EXPECT_EQ(picture.GetStatus(), c.nStatus);
            EXPECT_EQ(picture.IsPlayingMovie(), c.bMovie);
            CMediaPreview* pMedia = picture.GetMediaPreview();
            EXPECT_EQ(pMedia && pMedia->HasAudio(), c.bSound);
            if (c.bSound)
            {
                // A sound shows white while it plays.
                const QImage shot = picture.grab().toImage();
                EXPECT_EQ(shot.pixelColor(2, 2), QColor(Qt::white));
                EXPECT_TRUE(pMedia->IsRunning());
                picture.PauseMedia();
                EXPECT_FALSE(pMedia->IsRunning());
            }
        }
        picture.Clear();
        EXPECT_EQ(picture.GetStatus(), CPicture::STATUS_NONE);
        EXPECT_FALSE(picture.IsPlayingMovie());
    }
}

TEST_F(PreviewControlTest, MovingQuicklyShowsTheLastFileAndAFileChosenAgainIsReadAgain)
{
    const QString strRed = Picture("red.png", Qt::red);
    const QString strGreen = Picture("green.png", Qt::green);
    const QString strBlue = Picture("blue.png", Qt::blue);
    CPicture picture(CPicture::LOAD_WORKER, true);
    picture.resize(200, 150);
    picture.show();
    for (const QString& strPath : {kHello, strRed, strGreen, strBlue})
    {
        picture.SetFile(strPath);
    }
    ASSERT_TRUE(WaitFor([&] { return picture.IsSettled(); }));
    EXPECT_EQ(picture.GetStatus(), CPicture::STATUS_LOADED);
    EXPECT_FALSE(picture.IsPlayingMovie());
    EXPECT_EQ(CentreColour(picture), QColor(Qt::blue));

    Picture("blue.png", Qt::yellow); // the same file, changed
    picture.SetFile(strBlue);
    ASSERT_TRUE(WaitFor([&] { return picture.IsSettled(); }));
    EXPECT_EQ(CentreColour(picture), QColor(Qt::yellow));
}

TEST_F(PreviewControlTest, ClearingOrClosingWhileAMovieDocumentLoadsLeavesNothingBehind)
{
    {
        CPicture picture(CPicture::LOAD_WORKER, true);
        picture.SetFile(kHello);
    } // closed at once: the worker ends, the load's result is dropped
    CPicture picture(CPicture::LOAD_WORKER, true);
    picture.resize(200, 150);
    picture.show();
    picture.SetFile(kHello);
    picture.AbortLoad();
    picture.Clear();
    ASSERT_TRUE(WaitFor([&] { return picture.IsSettled(); }));
    EXPECT_EQ(picture.GetStatus(), CPicture::STATUS_NONE);
    EXPECT_FALSE(picture.IsPlayingMovie());
}

// Where the stand-in cannot play, the program's own player plays the movie and takes the mouse over it:
// the pointer over the button (the movie centred in a larger window) shows its over state, and moving
// away shows its up state again.
TEST_F(PreviewControlTest, TheProgramsOwnPlayerTakesTheMouseOverTheMovie)
{
    QTemporaryDir noRuffle;
    const QByteArray previous = qgetenv(flashfiles::kRuffleFolderVariable);
    qputenv(flashfiles::kRuffleFolderVariable, noRuffle.path().toLocal8Bit());
    CPicture picture(CPicture::LOAD_DIRECT, true);
    picture.resize(320, 240); // the 160 x 120 movie stands at (80, 60)
    picture.show();
    picture.SetFile(QStringLiteral(BZ_SOURCE_DIR "/tests/data/player/buttons.swf"));
    ASSERT_TRUE(WaitFor([&] { return picture.IsPlayingMovie() && !picture.grab().toImage().isNull(); }));
    EXPECT_EQ(picture.GetFlashControl(), nullptr);
    // The first button: up state green at (20, 20) to (70, 50) of the movie, over state orange.
    const QPoint ptButton(80 + 45, 60 + 35);
    const auto colourAtButton = [&] { return picture.grab().toImage().pixelColor(ptButton); };
    ASSERT_TRUE(WaitFor([&] { return colourAtButton() == QColor(0, 150, 0); }));
    QTest::mouseMove(&picture, ptButton);
    EXPECT_TRUE(WaitFor([&] { return colourAtButton() == QColor(250, 150, 0); }))
        << colourAtButton().name().toStdString();
    QTest::mouseMove(&picture, QPoint(300, 220));
    EXPECT_TRUE(WaitFor([&] { return colourAtButton() == QColor(0, 150, 0); }))
        << colourAtButton().name().toStdString();
    previous.isNull() ? qunsetenv(flashfiles::kRuffleFolderVariable)
                      : qputenv(flashfiles::kRuffleFolderVariable, previous);
}
