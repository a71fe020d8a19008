// What a preview shows: SWF files, compressed ones, projectors, where the movie sits, and sound and
// video files played on the preview's clock.
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include <QColor>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "SwfBuilder.h"
#include "player/core/PlayerInterfaces.h"
#include "player/preview/MediaPreview.h"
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
    {
        b[i + k] = char(v >> (8 * k));
    }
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

namespace
{
// A 16-bit mono WAV file of a tone.
QByteArray ToneWave(int nRate, int nFrames)
{
    QByteArray data;
    for (int i = 0; i < nFrames; ++i)
    {
        const int16_t s = int16_t((i % 100 < 50) ? 8000 : -8000);
        data.append(char(s & 0xFF));
        data.append(char((s >> 8) & 0xFF));
    }
    QByteArray b("RIFF....WAVEfmt ");
    QByteArray fmt(16, '\0');
    fmt[0] = 1; // PCM
    fmt[2] = 1; // mono
    PutU32(fmt, 4, uint32_t(nRate));
    PutU32(fmt, 8, uint32_t(nRate * 2));
    fmt[12] = 2;
    fmt[14] = 16;
    QByteArray size(4, '\0');
    PutU32(size, 0, 16);
    b += size + fmt + "data";
    PutU32(size, 0, uint32_t(data.size()));
    b += size + data;
    PutU32(b, 4, uint32_t(b.size() - 8));
    return b;
}

// Sample frames handed out, as a device that never waits counts them.
class CCountingAudioOut : public IAudioOut
{
public:
    explicit CCountingAudioOut(std::atomic<int64_t>* pFrames)
        : m_pFrames(pFrames)
    {
    }
    bool Open(int, int) override { return true; }
    void Close() override {}
    int Write(const int16_t*, int nFrames) override
    {
        *m_pFrames += nFrames;
        return nFrames;
    }

private:
    std::atomic<int64_t>* m_pFrames;
};

bool WaitUntil(const std::function<bool()>& done)
{
    for (int i = 0; i < 500 && !done(); ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}
} // namespace

TEST(MediaPreview, SoundPlaysPausesAndSeeksOnTheClock)
{
    QTemporaryDir dir;
    const QString strPath = WriteFile(dir, "tone.wav", ToneWave(22050, 22050));
    // Declared before the preview: its sound thread counts into it until the preview is destroyed.
    std::atomic<int64_t> nFrames{0};
    CMediaPreview media;
    ASSERT_TRUE(media.OpenFile(strPath));
    EXPECT_TRUE(media.HasAudio());
    EXPECT_FALSE(media.HasVideo());
    EXPECT_NEAR(double(media.GetDuration()), 1000.0, 5.0);
    media.SetAudioOut(std::make_unique<CCountingAudioOut>(&nFrames));
    EXPECT_EQ(media.GetPosition(), 0);

    media.Run();
    ASSERT_TRUE(WaitUntil([&] { return media.GetPosition() >= 100 && nFrames > 0; }));
    // The sound goes to the device ahead of the clock, never all at once.
    EXPECT_LT(nFrames.load(), int64_t(CMediaPreview::kRate));
    media.Pause();
    const int64_t nPaused = media.GetPosition();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(media.GetPosition(), nPaused);
    EXPECT_FALSE(media.IsRunning());

    media.SetPosition(900);
    EXPECT_EQ(media.GetPosition(), 900);
    EXPECT_EQ(media.GetFramesPlayed(), 900 * CMediaPreview::kRate / 1000);
    media.SetPosition(5000); // past the end: the end
    EXPECT_EQ(media.GetPosition(), media.GetDuration());
    media.Run(); // from the end it plays again from the start
    EXPECT_LT(media.GetPosition(), 500);
}

TEST(MediaPreview, DamagedAndEmptySoundsDoNotOpen)
{
    QTemporaryDir dir;
    struct Case
    {
        const char* name;
        QByteArray data;
    } cases[] = {
        {"noise.wav", QByteArray(300, '\x5A')},
        {"short.wav", ToneWave(22050, 0)},
        {"bad.flv", QByteArray::fromHex("464C5601050000000900")},
        {"bad.mp3", QByteArray("ID3 not really")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CMediaPreview media;
        EXPECT_FALSE(media.OpenFile(WriteFile(dir, c.name, c.data)));
        EXPECT_FALSE(media.HasAudio() || media.HasVideo());
        media.Run(); // nothing to play: no thread, no crash
        EXPECT_FALSE(media.IsRunning());
    }
}

TEST(MediaPreview, VideoIsFittedNeverEnlargedAndCentred)
{
    struct Case
    {
        QSize video;
        QRect target;
        QRect expected;
    } cases[] = {
        {{320, 240}, {0, 0, 200, 300}, {0, 75, 200, 150}},
        {{160, 120}, {0, 0, 640, 480}, {240, 180, 160, 120}},
        {{100, 100}, {10, 10, 50, 80}, {10, 25, 50, 50}},
        {{0, 0}, {0, 0, 100, 100}, {}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(FitVideoRect(c.video, c.target), c.expected);
    }
}

TEST(MediaPreview, FlvVideoShowsItsPicturesAtThePosition)
{
    QTemporaryDir dir;
    const QString strPath = dir.filePath(QStringLiteral("clip.flv"));
    // Red for half a second, then blue, in FFmpeg's H.263 for FLV.
    const int nExit = QProcess::execute(
        QStringLiteral("ffmpeg"),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
         QStringLiteral("-i"), QStringLiteral("color=red:size=64x48:rate=10:duration=0.5"),
         QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("color=blue:size=64x48:rate=10:duration=0.5"), QStringLiteral("-filter_complex"),
         QStringLiteral("[0][1]concat=n=2:v=1"), QStringLiteral("-c:v"), QStringLiteral("flv1"),
         QStringLiteral("-g"), QStringLiteral("5"), strPath});
    if (nExit != 0)
    {
        GTEST_SKIP() << "ffmpeg cannot write the clip here";
    }
    CMediaPreview media;
    ASSERT_TRUE(media.OpenFile(strPath));
    ASSERT_TRUE(media.HasVideo());
    EXPECT_EQ(media.GetVideoSize(), QSize(64, 48));
    const auto colourAt = [&](int64_t nMs)
    {
        media.SetPosition(nMs);
        const QImage picture = media.CurrentPicture();
        return picture.isNull() ? QColor() : picture.pixelColor(32, 24);
    };
    const QColor early = colourAt(100), late = colourAt(800), again = colourAt(100);
    EXPECT_GT(early.red(), 200);
    EXPECT_LT(early.blue(), 60);
    EXPECT_GT(late.blue(), 200);
    EXPECT_LT(late.red(), 60);
    EXPECT_EQ(again, early); // seeking back decodes again from the start
}
