// The exports to HTML, PNG, GIF and AVI: each file checked by its bytes, by our own readers and by the
// tools a user would open it with (ffprobe, xmllint, Python's HTML parser).
#include "app/MovieExport.h"

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include "TestSupport.h"
#include "app/BrivoCommandLineInfo.h"
#include "app/BrivoDoc.h"
#include "app/MovieExportParts.h"
#include "document/DocObj.h"
#include "document/MovieSwf.h"
#include "document/import/FileImport.h"
#include "images/ImageCodecs.h"
#include "images/Pixels.h"
#include "model/MovieSettings.h"

namespace
{
const QString kHello = QStringLiteral(BZ_SOURCE_DIR "/examples/hello.bzm");

QByteArray ReadAll(const QString& strPath)
{
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A tool's standard output, or a null text when the tool is not installed.
QString RunTool(const QString& strProgram, const QStringList& aArgs, int* pExitCode = nullptr)
{
    if (QStandardPaths::findExecutable(strProgram).isEmpty())
    {
        return QString();
    }
    QProcess process;
    process.start(strProgram, aArgs);
    process.waitForFinished(60000);
    if (pExitCode)
    {
        *pExitCode = process.exitCode();
    }
    return QString::fromUtf8(process.readAllStandardOutput()) + QStringLiteral("");
}

// ffprobe's view of a file's first video stream: "codec_name=...", "width=...", "nb_read_frames=...".
QString Probe(const QString& strPath)
{
    return RunTool(QStringLiteral("ffprobe"),
                   {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
                    QStringLiteral("-select_streams"), QStringLiteral("v:0"), QStringLiteral("-show_entries"),
                    QStringLiteral("stream=codec_name,width,height,nb_read_frames"), QStringLiteral("-of"),
                    QStringLiteral("default=noprint_wrappers=1"), strPath});
}

class MovieExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QString strError;
        ASSERT_TRUE(m_doc.OpenDocument(kHello, &strError)) << strError.toStdString();
        m_pMovie = m_doc.GetDocObj();
    }
    CMovieSettings& Settings() { return m_pMovie->EditSettings(); }
    SMovieExportResult Export(EMovieExportFormat eFormat, const QString& strName)
    {
        return ExportMovieAs(m_pMovie, eFormat, m_dir.filePath(strName), QFileInfo(kHello).absolutePath());
    }
    QRgb Background() const { return m_pMovie->GetSettings().m_clrBackground.GetArgb() | 0xFF000000u; }

    QTemporaryDir m_dir;
    CBrivoDoc m_doc;
    CDocObj* m_pMovie = nullptr;
};

TEST_F(MovieExportTest, PngSequenceHasOnePictureOfTheStagePerFrame)
{
    Settings().m_nPngExtraFrames = 1;
    const SMovieExportResult r = Export(MOVIE_EXPORT_PNG, QStringLiteral("hello.png"));
    ASSERT_TRUE(r.bOk) << r.strError.toStdString();
    // The sample has two frames; the extra frame repeats the last.
    ASSERT_EQ(3, r.aFiles.size());
    EXPECT_EQ(m_dir.filePath(QStringLiteral("hello0001.png")), r.aFiles[0]);
    EXPECT_EQ(m_dir.filePath(QStringLiteral("hello0003.png")), r.aFiles[2]);
    const QSize stage(int(m_pMovie->GetSettings().m_stageSize.x + 0.5),
                      int(m_pMovie->GetSettings().m_stageSize.y + 0.5));
    const QImage first(r.aFiles[0]);
    ASSERT_EQ(stage, first.size());
    // A corner shows the stage's background; the picture is not blank.
    EXPECT_EQ(Background(), first.pixel(0, 0));
    int nOther = 0;
    for (int y = 0; y < first.height(); y += 4)
    {
        for (int x = 0; x < first.width(); x += 4)
        {
            nOther += first.pixel(x, y) != Background() ? 1 : 0;
        }
    }
    EXPECT_GT(nOther, 20);
    EXPECT_EQ(ReadAll(r.aFiles[1]), ReadAll(r.aFiles[2]));
    // ffprobe reads it as PNG at the stage size.
    const QString strProbe = Probe(r.aFiles[0]);
    if (!strProbe.isNull())
    {
        EXPECT_TRUE(strProbe.contains(QStringLiteral("codec_name=png"))) << strProbe.toStdString();
        EXPECT_TRUE(strProbe.contains(QStringLiteral("width=%1").arg(stage.width())))
            << strProbe.toStdString();
    }
}

TEST_F(MovieExportTest, PngSizeAndTransparencyFollowTheSettings)
{
    CMovieSettings& s = Settings();
    s.m_nPngUseMovieSize = 0;
    s.m_nPngWidth = 100;
    s.m_nPngHeight = 20000; // beyond the largest side
    s.m_nPngTransparency = 1;
    const SMovieExportResult r = Export(MOVIE_EXPORT_PNG, QStringLiteral("t.png"));
    ASSERT_TRUE(r.bOk) << r.strError.toStdString();
    const QImage image(r.aFiles[0]);
    EXPECT_EQ(QSize(100, 10000), image.size());
    EXPECT_EQ(0, qAlpha(image.pixel(0, 0))); // the background is see-through
}

TEST_F(MovieExportTest, GifAnimationFramesColoursAndLoops)
{
    struct SCase
    {
        const char* name;
        int nLoopCount, nLoops; // as stored: count and loop flag
        int nExpectedLoop;      // the NETSCAPE2.0 count read back, -1 for none
        int nColorBits;
    };
    const SCase cases[] = {
        {"forever", 0, 1, 0, 8},
        {"once", 1, 0, -1, 4},
        {"three times", 3, 1, 2, 1},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CMovieSettings& s = Settings();
        s.m_nGifLoopCount = c.nLoopCount;
        s.m_nGifLoops = c.nLoops;
        s.m_nGifColorBits = c.nColorBits;
        s.m_nGifUseMovieSize = 0;
        s.m_nGifWidth = 120;
        s.m_nGifHeight = 90;
        const SMovieExportResult r = Export(MOVIE_EXPORT_GIF, QStringLiteral("%1.gif").arg(c.nColorBits));
        ASSERT_TRUE(r.bOk) << r.strError.toStdString();
        EXPECT_EQ(2, r.nFrames);
        const QByteArray bytes = ReadAll(r.aFiles[0]);
        ASSERT_TRUE(bytes.startsWith("GIF89a"));
        const auto* pData = reinterpret_cast<const uint8_t*>(bytes.constData());
        EXPECT_EQ(2, CountGifFrames(pData, size_t(bytes.size())));
        CPixels frame;
        SGifFrameInfo info;
        ASSERT_EQ(IMAGE_OK, DecodeGif(pData, size_t(bytes.size()), 0, frame, &info));
        EXPECT_EQ(c.nExpectedLoop, info.nLoopCount);
        // The delay of 25 frames a second, in hundredths.
        EXPECT_EQ(4u, (info.nControl >> 8) & 0xFFFF);
        const QString strProbe = Probe(r.aFiles[0]);
        if (!strProbe.isNull())
        {
            EXPECT_TRUE(strProbe.contains(QStringLiteral("codec_name=gif"))) << strProbe.toStdString();
            EXPECT_TRUE(strProbe.contains(QStringLiteral("width=120\nheight=90"))) << strProbe.toStdString();
            EXPECT_TRUE(strProbe.contains(QStringLiteral("nb_read_frames=2"))) << strProbe.toStdString();
        }
        // The same movie gives the same bytes.
        const SMovieExportResult again = Export(MOVIE_EXPORT_GIF, QStringLiteral("again.gif"));
        EXPECT_EQ(bytes, ReadAll(again.aFiles[0]));
    }
}

// GIF delays are whole hundredths of a second. At 12 frames a second a movie that may change its rate
// takes 8 for every picture; one that may not takes turns of 8 and 9, so that its six pictures last half a
// second, as the movie does.
TEST_F(MovieExportTest, GifDelaysKeepTheMoviesTimeUnlessTheRateMayChange)
{
    struct SCase
    {
        const char* name;
        int nAllowChange;
        std::vector<unsigned> aDelays;
    };
    const SCase cases[] = {
        {"rate may change", 1, {8, 8, 8, 8, 8, 8}},
        {"rate kept", 0, {8, 9, 8, 8, 9, 8}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CMovieSettings& s = Settings();
        s.m_dFrameRate = 12;
        s.m_nGifExtraFrames = 4; // the sample's two frames and four more
        s.m_nGifAllowFrameRateChange = c.nAllowChange;
        s.m_nGifUseMovieSize = 0;
        s.m_nGifWidth = 40;
        s.m_nGifHeight = 30;
        const SMovieExportResult r = Export(MOVIE_EXPORT_GIF, QStringLiteral("%1.gif").arg(c.nAllowChange));
        ASSERT_TRUE(r.bOk) << r.strError.toStdString();
        const QByteArray bytes = ReadAll(r.aFiles[0]);
        const auto* pData = reinterpret_cast<const uint8_t*>(bytes.constData());
        ASSERT_EQ(int(c.aDelays.size()), CountGifFrames(pData, size_t(bytes.size())));
        std::vector<unsigned> aDelays;
        for (int i = 0; i < int(c.aDelays.size()); ++i)
        {
            CPixels frame;
            SGifFrameInfo info;
            ASSERT_EQ(IMAGE_OK, DecodeGif(pData, size_t(bytes.size()), i, frame, &info));
            aDelays.push_back((info.nControl >> 8) & 0xFFFF);
        }
        EXPECT_EQ(c.aDelays, aDelays);
    }
}

// Each GIF frame shows the movie's own colours: with a full palette the background's corner is exactly
// the background colour (it lost the low three bits of each channel: white came out as 248, 248, 248),
// and at every depth a frame has more than one colour and no more than its palette holds.
TEST_F(MovieExportTest, GifFramesKeepTheMoviesColours)
{
    for (const int nBits : {8, 4, 1})
    {
        SCOPED_TRACE(nBits);
        Settings().m_nGifColorBits = nBits;
        const SMovieExportResult r = Export(MOVIE_EXPORT_GIF, QStringLiteral("c%1.gif").arg(nBits));
        ASSERT_TRUE(r.bOk) << r.strError.toStdString();
        const QByteArray bytes = ReadAll(r.aFiles[0]);
        CPixels frame;
        ASSERT_EQ(IMAGE_OK, DecodeGif(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                      size_t(bytes.size()), 0, frame, nullptr));
        ASSERT_GT(frame.GetWidth(), 0);
        if (nBits == 8)
        {
            EXPECT_EQ(Background(), frame.GetPixel(0, 0) | 0xFF000000u);
        }
        std::set<uint32_t> colours;
        for (int y = 0; y < frame.GetHeight(); ++y)
        {
            for (int x = 0; x < frame.GetWidth(); ++x)
            {
                colours.insert(frame.GetPixel(x, y));
            }
        }
        EXPECT_LE(colours.size(), size_t(1) << nBits);
        EXPECT_GT(colours.size(), 1U);
    }
}

// A movie of one frame gives one picture under the output's name, with ".png" when the name has no
// extension of its own.
TEST(MovieExportPng, OneFrameMovieWritesOnePictureNamedPng)
{
    struct SCase
    {
        const char *pszOutput, *pszWritten;
    };
    for (const SCase& c :
         {SCase{"still", "still.png"}, SCase{"still.png", "still.png"}, SCase{"shot.v1", "shot.v1"}})
    {
        SCOPED_TRACE(c.pszOutput);
        QTemporaryDir dir;
        CBrivoDoc doc;
        const SMovieExportResult r = ExportMovieAs(doc.GetDocObj(), MOVIE_EXPORT_PNG,
                                                   dir.filePath(QLatin1String(c.pszOutput)), dir.path());
        ASSERT_TRUE(r.bOk) << r.strError.toStdString();
        ASSERT_EQ(1, r.aFiles.size());
        EXPECT_EQ(dir.filePath(QLatin1String(c.pszWritten)), r.aFiles[0]);
        EXPECT_TRUE(ReadAll(r.aFiles[0]).startsWith("\x89PNG"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QLatin1String(c.pszWritten)});
    }
}

TEST_F(MovieExportTest, AviVideoPlaysInFfmpegTheRightWayUp)
{
    if (!IsMovieExportAvailable(MOVIE_EXPORT_AVI))
    {
        const SMovieExportResult r = Export(MOVIE_EXPORT_AVI, QStringLiteral("m.avi"));
        EXPECT_FALSE(r.bOk);
        EXPECT_TRUE(r.strError.contains(QStringLiteral("FFmpeg")));
        GTEST_SKIP() << "this build has no FFmpeg";
    }
    struct SCase
    {
        const char* name;
        uint32_t nCodec;
        const char* pszCodecName;
        int nHeight;
    };
    // The width is raised to a multiple of 4; the height is kept, but for FFmpeg's Cinepak encoder,
    // which takes only heights that are multiples of 4.
    const SCase cases[] = {
        {"uncompressed", 0, "rawvideo", 121},
        {"Cinepak", kFourccCinepak, "cinepak", 124},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CMovieSettings& s = Settings();
        s.m_nAviCodec = c.nCodec;
        s.m_nAviUseMovieSize = 0;
        s.m_nAviWidth = 161; // raised to a multiple of 4
        s.m_nAviHeight = 121;
        s.m_nAviExtraFrames = 2;
        const QString strName = QStringLiteral("%1.avi").arg(c.pszCodecName);
        const SMovieExportResult r = Export(MOVIE_EXPORT_AVI, strName);
        ASSERT_TRUE(r.bOk) << r.strError.toStdString();
        EXPECT_EQ(4, r.nFrames);
        const QByteArray bytes = ReadAll(r.aFiles[0]);
        ASSERT_TRUE(bytes.startsWith("RIFF"));
        EXPECT_EQ("AVI ", bytes.mid(8, 4));
        EXPECT_EQ(bytes, ReadAll(Export(MOVIE_EXPORT_AVI, QStringLiteral("again.avi")).aFiles[0]));
        const QString strProbe = Probe(r.aFiles[0]);
        if (strProbe.isNull())
        {
            continue;
        }
        EXPECT_TRUE(strProbe.contains(QStringLiteral("codec_name=%1").arg(c.pszCodecName)))
            << strProbe.toStdString();
        EXPECT_EQ(QSize(164, c.nHeight), QSize(r.nWidth, r.nHeight));
        EXPECT_TRUE(strProbe.contains(QStringLiteral("width=164\nheight=%1").arg(c.nHeight)))
            << strProbe.toStdString();
        EXPECT_TRUE(strProbe.contains(QStringLiteral("nb_read_frames=4"))) << strProbe.toStdString();
        // FFmpeg's first picture matches our own first PNG frame (up to the codec's loss).
        const QString strFrame = m_dir.filePath(QStringLiteral("%1-first.png").arg(c.pszCodecName));
        RunTool(QStringLiteral("ffmpeg"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-i"),
                 r.aFiles[0], QStringLiteral("-frames:v"), QStringLiteral("1"), strFrame});
        s.m_nPngUseMovieSize = 0;
        s.m_nPngWidth = 164;
        s.m_nPngHeight = c.nHeight;
        const SMovieExportResult png = Export(MOVIE_EXPORT_PNG, QStringLiteral("ref.png"));
        const QImage theirs = QImage(strFrame).convertToFormat(QImage::Format_RGB32);
        const QImage ours = QImage(png.aFiles[0]).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(ours.size(), theirs.size());
        int64_t nDiff = 0;
        for (int y = 0; y < ours.height(); ++y)
        {
            for (int x = 0; x < ours.width(); ++x)
            {
                const QRgb a = ours.pixel(x, y), b = theirs.pixel(x, y);
                nDiff += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                         std::abs(qBlue(a) - qBlue(b));
            }
        }
        // An upside-down picture differs by far more than a codec's rounding.
        EXPECT_LT(double(nDiff) / (ours.width() * ours.height() * 3), c.nCodec == 0 ? 0.5 : 12.0);
    }
}

namespace
{
// A RIFF WAVE file of a 16-bit mono 440 Hz tone at half scale.
QByteArray ToneWave(int nRate, int nFrames)
{
    auto put = [](QByteArray& a, uint32_t n, int nBytes)
    {
        for (int i = 0; i < nBytes; ++i)
        {
            a.append(char((n >> (8 * i)) & 0xFF));
        }
    };
    QByteArray data;
    for (int i = 0; i < nFrames; ++i)
    {
        put(data, uint16_t(int16_t(std::lround(16000 * std::sin(2 * M_PI * 440.0 * i / nRate)))), 2);
    }
    QByteArray file("RIFF");
    put(file, uint32_t(36 + data.size()), 4);
    file += "WAVEfmt ";
    for (const auto& [n, nBytes] : {std::pair{16u, 4},
                                    {1u, 2},
                                    {1u, 2},
                                    {uint32_t(nRate), 4},
                                    {uint32_t(nRate * 2), 4},
                                    {2u, 2},
                                    {16u, 2}})
    {
        put(file, n, nBytes);
    }
    file += "data";
    put(file, uint32_t(data.size()), 4);
    return file + data;
}

// ffprobe's "key=value" lines for the streams and the format of a file.
QString ProbeStreams(const QString& strPath)
{
    return RunTool(QStringLiteral("ffprobe"),
                   {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                    QStringLiteral("stream=codec_type,codec_name,sample_rate,channels,duration"),
                    QStringLiteral("-of"), QStringLiteral("default=noprint_wrappers=1"), strPath});
}
} // namespace

// The movie's sound goes into the AVI as a PCM stream as long as the pictures: a second-long tone that
// the movie plays as its soundtrack comes out as a second of sound that FFmpeg reads without a complaint,
// loud where the tone is. "Export audio" off, or a movie that makes no sound, gives the pictures alone.
TEST(MovieExportAvi, SoundtrackIsWrittenBesideThePictures)
{
    if (!IsMovieExportAvailable(MOVIE_EXPORT_AVI) || QStandardPaths::findExecutable("ffprobe").isEmpty())
    {
        GTEST_SKIP() << "this build has no FFmpeg or there is no ffprobe";
    }
    QTemporaryDir dir;
    const QString strWave = dir.filePath(QStringLiteral("tone.wav"));
    {
        QFile wave(strWave);
        ASSERT_TRUE(wave.open(QIODevice::WriteOnly));
        wave.write(ToneWave(22050, 22050));
    }
    struct SCase
    {
        const char* pName;
        bool bSound, bExportAudio, bAudioStream;
    };
    const SCase cases[] = {
        {"soundtrack", true, true, true},
        {"export audio off", true, false, false},
        {"silent movie", false, true, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.pName);
        CBrivoDoc doc;
        CDocObj* pMovie = doc.GetDocObj();
        pMovie->InitNewMovie();
        pMovie->ResetScenes();
        pMovie->EditSettings().m_nAviExportAudio = c.bExportAudio ? 1 : 0;
        pMovie->EditSettings().m_nAviUseMovieSize = 0;
        pMovie->EditSettings().m_nAviWidth = 64;
        pMovie->EditSettings().m_nAviHeight = 48;
        int nResult = 0;
        if (c.bSound)
        {
            ASSERT_TRUE(pMovie->InsertFile(IMPORT_SOUND, strWave, false, nResult));
        }
        const QString strAvi = dir.filePath(QStringLiteral("%1.avi").arg(c.pName));
        const SMovieExportResult r = ExportMovieAs(pMovie, MOVIE_EXPORT_AVI, strAvi, dir.path());
        ASSERT_TRUE(r.bOk) << r.strError.toStdString();
        const double dDuration = r.nFrames / pMovie->GetSettings().m_dFrameRate;
        const QString strProbe = ProbeStreams(strAvi);
        EXPECT_EQ(strProbe.count(QStringLiteral("codec_type=video")), 1) << strProbe.toStdString();
        EXPECT_EQ(strProbe.count(QStringLiteral("codec_type=audio")), c.bAudioStream ? 1 : 0)
            << strProbe.toStdString();
        // FFmpeg decodes every stream without a word.
        QProcess decode;
        decode.setProcessChannelMode(QProcess::MergedChannels);
        decode.start(QStringLiteral("ffmpeg"),
                     {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-nostdin"),
                      QStringLiteral("-i"), strAvi, QStringLiteral("-f"), QStringLiteral("null"),
                      QStringLiteral("-")});
        ASSERT_TRUE(decode.waitForFinished(60000));
        EXPECT_EQ(decode.exitCode(), 0);
        EXPECT_EQ(decode.readAll().toStdString(), "");
        if (!c.bAudioStream)
        {
            continue;
        }
        EXPECT_TRUE(strProbe.contains(QStringLiteral("codec_name=pcm_s16le"))) << strProbe.toStdString();
        EXPECT_TRUE(strProbe.contains(QStringLiteral("sample_rate=22050"))) << strProbe.toStdString();
        // The sound as FFmpeg decodes it: as long as the pictures (within one frame), loud through the
        // tone's second.
        const double dFrame = 1.0 / pMovie->GetSettings().m_dFrameRate;
        EXPECT_TRUE(strProbe.contains(QStringLiteral("duration=%1").arg(dDuration, 0, 'f', 6)))
            << strProbe.toStdString();
        const QString strRaw = dir.filePath(QStringLiteral("sound.raw"));
        RunTool(QStringLiteral("ffmpeg"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-nostdin"),
                 QStringLiteral("-y"), QStringLiteral("-i"), strAvi, QStringLiteral("-map"),
                 QStringLiteral("0:a"), QStringLiteral("-f"), QStringLiteral("s16le"), strRaw});
        const QByteArray raw = ReadAll(strRaw);
        EXPECT_NEAR(raw.size() / 4 / 22050.0, dDuration, dFrame);
        ASSERT_GE(raw.size(), 22050 * 4 / 2);
        const auto* pSamples = reinterpret_cast<const int16_t*>(raw.constData());
        double dSum = 0;
        const qsizetype n = raw.size() / 2;
        for (qsizetype i = n / 4; i < n / 2; ++i)
        {
            dSum += double(pSamples[i]) * pSamples[i];
        }
        EXPECT_GT(std::sqrt(dSum / double(n / 4)), 3000.0);
    }
}

// "Export transparency" gives uncompressed frames with alpha, the background see-through and the
// drawing opaque; off, or with a codec that has no alpha, the frames stay 24-bit.
TEST_F(MovieExportTest, AviTransparencyKeepsTheBackgroundSeeThrough)
{
    if (!IsMovieExportAvailable(MOVIE_EXPORT_AVI) || QStandardPaths::findExecutable("ffprobe").isEmpty())
    {
        GTEST_SKIP() << "this build has no FFmpeg or there is no ffprobe";
    }
    struct SCase
    {
        const char* name;
        uint32_t nCodec;
        int nTransparency;
        const char* pszPixelFormat;
    };
    const SCase cases[] = {
        {"uncompressed, transparent", 0, 1, "pix_fmt=bgra"},
        {"uncompressed, opaque", 0, 0, "pix_fmt=bgr24"},
        {"Cinepak, transparent", kFourccCinepak, 1, "pix_fmt=rgb24"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Settings().m_nAviCodec = c.nCodec;
        Settings().m_nAviTransparency = c.nTransparency;
        const QString strName = QStringLiteral("%1-%2.avi").arg(c.nCodec).arg(c.nTransparency);
        const SMovieExportResult r = Export(MOVIE_EXPORT_AVI, strName);
        ASSERT_TRUE(r.bOk) << r.strError.toStdString();
        const QString strProbe =
            RunTool(QStringLiteral("ffprobe"),
                    {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                     QStringLiteral("v:0"), QStringLiteral("-show_entries"), QStringLiteral("stream=pix_fmt"),
                     QStringLiteral("-of"), QStringLiteral("default=noprint_wrappers=1"), r.aFiles[0]});
        EXPECT_TRUE(strProbe.contains(QLatin1String(c.pszPixelFormat))) << strProbe.toStdString();
        const QString strFrame = m_dir.filePath(strName + QStringLiteral(".png"));
        RunTool(QStringLiteral("ffmpeg"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-i"),
                 r.aFiles[0], QStringLiteral("-frames:v"), QStringLiteral("1"), strFrame});
        const QImage frame = QImage(strFrame).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(frame.isNull());
        int nClear = 0, nSolid = 0;
        for (int y = 0; y < frame.height(); ++y)
        {
            for (int x = 0; x < frame.width(); ++x)
            {
                const QRgb px = frame.pixel(x, y);
                nClear += qAlpha(px) == 0 ? 1 : 0;
                nSolid += qAlpha(px) == 255 && (px & 0xFFFFFFu) != (Background() & 0xFFFFFFu) ? 1 : 0;
            }
        }
        EXPECT_GT(nSolid, 0);
        EXPECT_EQ(c.nCodec == 0 && c.nTransparency != 0, nClear > frame.width() * frame.height() / 2);
        EXPECT_EQ(qAlpha(frame.pixel(0, 0)) == 0, c.nCodec == 0 && c.nTransparency != 0);
    }
}

TEST_F(MovieExportTest, AviWithACodecNotHereSaysWhich)
{
    Settings().m_nAviCodec = 0x33564944u; // 'DIV3'
    Settings().m_strAviCodecName = QStringLiteral("DivX 3");
    const SMovieExportResult r = Export(MOVIE_EXPORT_AVI, QStringLiteral("m.avi"));
    EXPECT_FALSE(r.bOk);
    EXPECT_FALSE(r.strError.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("m.avi"))));
    if (IsMovieExportAvailable(MOVIE_EXPORT_AVI))
    {
        EXPECT_TRUE(r.strError.contains(QStringLiteral("\"DivX 3\""))) << r.strError.toStdString();
    }
}

TEST_F(MovieExportTest, HtmlPageEmbedsTheExportedMovie)
{
    CMovieSettings& s = Settings();
    s.m_bHtmlDefaultSwfFileName = false;
    s.m_strHtmlSwfFileName = QStringLiteral("/some/folder/intro & more.htm"); // reduced to its name, ".swf"
    const SMovieExportResult r = Export(MOVIE_EXPORT_HTML, QStringLiteral("page.html"));
    ASSERT_TRUE(r.bOk) << r.strError.toStdString();
    ASSERT_EQ(2, r.aFiles.size());
    EXPECT_EQ(m_dir.filePath(QStringLiteral("intro & more.swf")), r.aFiles[1]);
    const QByteArray swf = ReadAll(r.aFiles[1]);
    ASSERT_GE(swf.size(), 8);
    EXPECT_TRUE(swf.startsWith("FWS") || swf.startsWith("CWS"));
    int nExit = -1;
    const QString strLint =
        RunTool(QStringLiteral("xmllint"), {QStringLiteral("--html"), QStringLiteral("--noout"), r.aFiles[0]},
                &nExit);
    if (!strLint.isNull())
    {
        EXPECT_EQ(0, nExit);
    }
    // Python's HTML parser finds the movie's address, size and colour in the object element.
    const QString strScript =
        QStringLiteral("import sys, html.parser\n"
                       "class P(html.parser.HTMLParser):\n"
                       "    def handle_starttag(self, tag, attrs):\n"
                       "        if tag == 'object':\n"
                       "            a = dict(attrs); print(a['data'], a['width'], a['height'])\n"
                       "        if tag == 'param' and dict(attrs)['name'] == 'bgcolor':\n"
                       "            print(dict(attrs)['value'])\n"
                       "P().feed(open(sys.argv[1], encoding='utf-8').read())\n");
    const QString strParsed =
        RunTool(QStringLiteral("python3"), {QStringLiteral("-c"), strScript, r.aFiles[0]});
    if (!strParsed.isNull())
    {
        const QString strColor =
            QStringLiteral("#%1").arg(Background() & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
        EXPECT_EQ(
            QStringLiteral("intro%20%26%20more.swf %1 %2\n%3\n").arg(r.nWidth).arg(r.nHeight).arg(strColor),
            strParsed);
    }
}

TEST_F(MovieExportTest, HtmlTemplatePlaceholdersAreFilledOnceAndEscaped)
{
    const QString strPage =
        FillHtmlTemplate(QStringLiteral("<t>$TITLE$</t><a href=\"$SWF$\">$WIDTH$x$HEIGHT$ "
                                        "$BGCOLOR$ v$VERSION$ $UNKNOWN$ $"),
                         QStringLiteral("a\"b.swf"), 320, 240, QStringLiteral("<$SWF$>"), 0x00ABCDEFu, 8);
    EXPECT_EQ(QStringLiteral("<t>&lt;$SWF$&gt;</t><a href=\"a%22b.swf\">320x240 ABCDEF v8 $UNKNOWN$ $"),
              strPage);
}

TEST_F(MovieExportTest, CustomTemplateIsUsedAndAMissingOneIsAnError)
{
    const QString strTemplate = m_dir.filePath(QStringLiteral("mine.bzhtml"));
    QFile file(strTemplate);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<html><body><embed src=\"$SWF$\"></body></html>");
    file.close();
    CMovieSettings& s = Settings();
    s.m_bHtmlDefaultTemplate = false;
    s.m_strHtmlTemplate = strTemplate;
    SMovieExportResult r = Export(MOVIE_EXPORT_HTML, QStringLiteral("p.html"));
    ASSERT_TRUE(r.bOk) << r.strError.toStdString();
    EXPECT_EQ(QByteArray("<html><body><embed src=\"p.swf\"></body></html>"), ReadAll(r.aFiles[0]));

    s.m_strHtmlTemplate = m_dir.filePath(QStringLiteral("gone.bzhtml"));
    r = Export(MOVIE_EXPORT_HTML, QStringLiteral("q.html"));
    EXPECT_FALSE(r.bOk);
    EXPECT_TRUE(r.strError.contains(QStringLiteral("gone.bzhtml"))) << r.strError.toStdString();
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("q.html"))));
}

// A template is read by its byte-order mark, as the HTML page reads its parameters: UTF-16 and UTF-8
// with a mark, UTF-8 without one, and Windows-1252 all give the same page, written as UTF-8.
TEST_F(MovieExportTest, TemplatesInEveryEncodingGiveTheSamePage)
{
    const QString strText = QStringLiteral("<p>caf\u00e9 <embed src=\"$SWF$\" width=\"$WIDTH$\"></p>");
    QByteArray utf16("\xFF\xFE", 2);
    utf16.append(reinterpret_cast<const char*>(strText.utf16()), strText.size() * 2);
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"UTF-16", utf16},
        {"UTF-8 with a mark", QByteArray("\xEF\xBB\xBF") + strText.toUtf8()},
        {"UTF-8", strText.toUtf8()},
        {"Windows-1252", strText.toLatin1()},
    };
    const QByteArray expected = QStringLiteral("<p>caf\u00e9 <embed src=\"p.swf\" width=\"%1\"></p>")
                                    .arg(int(Settings().m_stageSize.x + 0.5))
                                    .toUtf8();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const QString strTemplate = m_dir.filePath(QStringLiteral("coded.bzhtml"));
        QFile file(strTemplate);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        Settings().m_bHtmlDefaultTemplate = false;
        Settings().m_strHtmlTemplate = strTemplate;
        const SMovieExportResult r = Export(MOVIE_EXPORT_HTML, QStringLiteral("p.html"));
        ASSERT_TRUE(r.bOk) << r.strError.toStdString();
        EXPECT_EQ(expected, ReadAll(r.aFiles[0]));
    }
}

TEST_F(MovieExportTest, UnwritableOutputsFailWithTheReason)
{
    for (EMovieExportFormat eFormat :
         {MOVIE_EXPORT_HTML, MOVIE_EXPORT_PNG, MOVIE_EXPORT_GIF, MOVIE_EXPORT_AVI})
    {
        SCOPED_TRACE(int(eFormat));
        const SMovieExportResult r = Export(eFormat, QStringLiteral("no/such/folder/out.x"));
        EXPECT_FALSE(r.bOk);
        EXPECT_FALSE(r.strError.isEmpty());
        EXPECT_TRUE(r.aFiles.isEmpty() || eFormat == MOVIE_EXPORT_PNG);
    }
}

// The command line writes each format beside the movie under its name.
TEST(CommandLineFormats, ExportSwitchesWriteEachFormat)
{
    QTemporaryDir dir;
    const QString strMovie = dir.filePath(QStringLiteral("hello.bzm"));
    ASSERT_TRUE(QFile::copy(kHello, strMovie));
    CBrivoDoc hello;
    ASSERT_TRUE(hello.OpenDocument(kHello));
    const QString strFrames = QString::number(hello.GetDocObj()->GetFrameCount(nullptr));
    ASSERT_NE(strFrames, QStringLiteral("0"));
    struct SCase
    {
        const char* pszSwitch;
        const char* pszFile;
        const char* pszMagic;
        QString strReport; // what the report says the export holds
    };
    // The page holds no pictures of its own: its report counts the frames of the movie it shows.
    const SCase cases[] = {
        {"-exportHTML", "hello.html", "<!DOCTYPE html>",
         QStringLiteral("showing a movie of %1 frames").arg(strFrames)},
        {"-exportgif", "hello.gif", "GIF89a", QStringLiteral(" pictures")},
        {"-exportPNG", "hello0001.png", "\x89PNG", QStringLiteral(" pictures")},
        {"-exportAVI", "hello.avi", "RIFF", QStringLiteral(" pictures")},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.pszSwitch);
        CBrivoCommandLineInfo info;
        info.ParseCommandLine({QString::fromLatin1(c.pszSwitch), strMovie});
        QString strOut, strErr;
        QTextStream out(&strOut), err(&strErr);
        const int nExit = RunCommandLineExport(info, out, err);
        out.flush();
        err.flush();
        if (info.m_nShellCommand == CBrivoCommandLineInfo::EXPORT_AVI &&
            !IsMovieExportAvailable(MOVIE_EXPORT_AVI))
        {
            EXPECT_EQ(2, nExit);
            continue;
        }
        ASSERT_EQ(0, nExit) << strErr.toStdString();
        EXPECT_TRUE(strOut.contains(QStringLiteral("Exported"))) << strOut.toStdString();
        EXPECT_TRUE(strOut.contains(c.strReport)) << strOut.toStdString();
        EXPECT_FALSE(strOut.contains(QStringLiteral(" 0 pictures"))) << strOut.toStdString();
        EXPECT_TRUE(ReadAll(dir.filePath(QLatin1String(c.pszFile))).startsWith(c.pszMagic));
    }
}
} // namespace

namespace
{
// A progress window that records the reports; the user cancels at the nCancelAt-th (never with 0).
class CExportProgress : public IGenerationProgress
{
public:
    explicit CExportProgress(int nCancelAt = 0)
        : m_nCancelAt(nCancelAt)
    {
    }
    void Open(const QString& strTitle, int) override
    {
        aTitles << strTitle;
        bOpen = true;
    }
    bool IsOpen() const override { return bOpen; }
    bool Report(double dFraction) override
    {
        aReports.push_back(dFraction);
        if (m_nCancelAt != 0 && int(aReports.size()) >= m_nCancelAt)
        {
            bOpen = false;
        }
        return bOpen;
    }
    void Close() override { bOpen = false; }

    QStringList aTitles;
    std::vector<double> aReports;
    bool bOpen = false;

private:
    int m_nCancelAt;
};
} // namespace

TEST_F(MovieExportTest, ExportsReportTheirProgressAndEndWhenTheWindowDoes)
{
    Settings().m_nPngExtraFrames = 0;
    Settings().m_nGifExtraFrames = 0;
    Settings().m_nAviExtraFrames = 0;
    Settings().m_bHtmlDefaultSwfFileName = true; // the page's movie is named after it
    const QString strBase = QFileInfo(kHello).absolutePath();
    const QString strSwf = m_dir.filePath(QStringLiteral("hello.swf"));
    const SSwfExportResult unshown = ExportSwfFile(m_pMovie, strSwf, strBase);
    ASSERT_TRUE(unshown.bOk);
    const QByteArray withoutWindow = ReadAll(strSwf);
    {
        // The same bytes with the window as without; both frames are reported.
        CExportProgress progress;
        const SSwfExportResult r = ExportSwfFile(m_pMovie, strSwf, strBase, &progress);
        ASSERT_TRUE(r.bOk);
        EXPECT_FALSE(r.bCancelled);
        EXPECT_EQ(ReadAll(strSwf), withoutWindow);
        EXPECT_EQ(progress.aTitles, QStringList{QStringLiteral("Generating SWF")});
        EXPECT_EQ(progress.aReports, (std::vector<double>{0.0, 0.5, 1.0}));
        EXPECT_FALSE(progress.bOpen);
    }
    // Each export, cancelled while its movie is generated (the second report) or after its first picture
    // (the fifth: the generation reports 0, 1/2 and 1 of the two frames, the pictures start at 0): the
    // result says so and leaves nothing of it; an older file of the same name stays as it was.
    const QStringList generating{QStringLiteral("Generating SWF")};
    const struct
    {
        EMovieExportFormat eFormat; // -1 for SWF
        const char* pszName;
        const char* pszFirst; // the first file it writes
        int nCancelAt;
        const char* pszPictures; // the title of the pictures' window, when the cancel comes there
    } kCases[] = {
        {EMovieExportFormat(-1), "old.swf", "old.swf", 2, nullptr},
        {MOVIE_EXPORT_HTML, "page.html", "page.swf", 2, nullptr},
        {MOVIE_EXPORT_PNG, "seq.png", "seq0001.png", 2, nullptr},
        {MOVIE_EXPORT_PNG, "seq.png", "seq0001.png", 5, "Exporting PNG Sequence"},
        {MOVIE_EXPORT_GIF, "old.gif", "old.gif", 2, nullptr},
        {MOVIE_EXPORT_GIF, "old.gif", "old.gif", 5, "Exporting GIF Animation"},
        {MOVIE_EXPORT_AVI, "old.avi", "old.avi", 2, nullptr},
        {MOVIE_EXPORT_AVI, "old.avi", "old.avi", 5, "Exporting AVI Movie"},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(std::string(c.pszName) + " at " + std::to_string(c.nCancelAt));
        if (c.eFormat == MOVIE_EXPORT_AVI && !IsMovieExportAvailable(MOVIE_EXPORT_AVI))
        {
            continue;
        }
        const QString strOutput = m_dir.filePath(QLatin1String(c.pszName));
        const QString strFirst = m_dir.filePath(QLatin1String(c.pszFirst));
        const bool bKeepsOld = QLatin1String(c.pszName) == QLatin1String(c.pszFirst);
        if (bKeepsOld)
        {
            QFile old(strOutput);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("older");
        }
        CExportProgress progress(c.nCancelAt);
        bool bCancelled = false;
        bool bOk = true;
        if (int(c.eFormat) < 0)
        {
            const SSwfExportResult r = ExportSwfFile(m_pMovie, strOutput, strBase, &progress);
            bCancelled = r.bCancelled;
            bOk = r.bOk;
        }
        else
        {
            const SMovieExportResult r = ExportMovieAs(m_pMovie, c.eFormat, strOutput, strBase, &progress);
            bCancelled = r.bCancelled;
            bOk = r.bOk;
            EXPECT_TRUE(r.aFiles.isEmpty());
        }
        EXPECT_TRUE(bCancelled);
        EXPECT_FALSE(bOk);
        EXPECT_EQ(int(progress.aReports.size()), c.nCancelAt); // nothing was made after the cancel
        EXPECT_EQ(progress.aTitles,
                  c.pszPictures ? generating + QStringList{QLatin1String(c.pszPictures)} : generating);
        if (bKeepsOld)
        {
            EXPECT_EQ(ReadAll(strFirst), QByteArray("older"));
        }
        else
        {
            EXPECT_FALSE(QFileInfo::exists(strFirst));
            EXPECT_FALSE(QFileInfo::exists(strOutput));
        }
    }
    // Without a cancel, a picture export reports the generation, then each picture, closes its window at
    // the end and writes what it writes without one.
    for (const EMovieExportFormat eFormat : {MOVIE_EXPORT_GIF, MOVIE_EXPORT_AVI})
    {
        SCOPED_TRACE(int(eFormat));
        if (!IsMovieExportAvailable(eFormat))
        {
            continue;
        }
        const QString strShown =
            m_dir.filePath(QStringLiteral("shown.") + (eFormat == MOVIE_EXPORT_GIF ? "gif" : "avi"));
        const QString strUnshown =
            m_dir.filePath(QStringLiteral("unshown.") + (eFormat == MOVIE_EXPORT_GIF ? "gif" : "avi"));
        CExportProgress progress;
        const SMovieExportResult r = ExportMovieAs(m_pMovie, eFormat, strShown, strBase, &progress);
        ASSERT_TRUE(r.bOk) << r.strError.toStdString();
        EXPECT_FALSE(r.bCancelled);
        EXPECT_EQ(progress.aReports, (std::vector<double>{0.0, 0.5, 1.0, 0.0, 0.5, 1.0}));
        EXPECT_EQ(progress.aTitles.size(), 2);
        EXPECT_FALSE(progress.bOpen);
        ASSERT_TRUE(ExportMovieAs(m_pMovie, eFormat, strUnshown, strBase).bOk);
        EXPECT_EQ(ReadAll(strShown), ReadAll(strUnshown));
    }
}
