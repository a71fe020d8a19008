// The model side of the Flash player stand-in: the simulated download's blocks, the trace output of the
// movie written for play, the control's persisted-state stream, the movie's folder as the only place its
// loads reach, and the frame reports that carry the play head.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "SwfBuilder.h"
#include "SwfTagReader.h"
#include "player/host/DownloadSimulation.h"
#include "player/host/FlashClientSite.h"
#include "player/host/FlashPersistStream.h"
#include "player/host/FlashTraceOutput.h"
#include "player/host/FrameRenderer.h"
#include "player/host/MovieFolderFiles.h"
#include "player/host/MovieFrames.h"
#include "player/host/ScriptRunner.h"
#include "player/host/SwfStreamer.h"

namespace
{
QByteArray Filled(int nSize)
{
    QByteArray b(nSize, '\0');
    for (int i = 0; i < nSize; ++i)
    {
        b[i] = char(i * 7);
    }
    return b;
}

bool WriteFile(const QString& strPath, const QByteArray& data)
{
    QFile f(strPath);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}
} // namespace

// ---- The simulated download ----

TEST(SWFStreamer, HandsOverBlocksAtTheRate)
{
    const QByteArray data = Filled(40000);
    const struct
    {
        const char* pName;
        bool bStreaming;
        float fRate;
        int32_t nRequested;
        std::vector<int> aBlocks;
    } aCases[] = {
        {"without streaming everything left at once", false, 128.0f, -1, {40000}},
        {"a rate of 128 kilobits: 16384 bytes a step", true, 128.0f, -1, {16384, 16384, 7232}},
        {"a requested count wins over the rate", true, 128.0f, 30000, {30000, 10000}},
        {"the dial-up line: 56.6 / 5 kilobits a step", true, 56.6f / 5, -1, {1448, 1448}},
        {"no speed limit: all in the first step", true, float(171798691840.0 / 5), -1, {40000}},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pName);
        SWFStreamer s;
        s.SetData(data);
        s.SetStreaming(c.bStreaming);
        s.SetRate(c.fRate);
        s.Start();
        QByteArray all;
        for (size_t i = 0; i < c.aBlocks.size(); ++i)
        {
            bool bDone = true;
            const QByteArray block = s.GetNextBlock(c.nRequested, bDone);
            EXPECT_FALSE(bDone);
            EXPECT_EQ(block.size(), c.aBlocks[i]) << "block " << i;
            all += block;
        }
        if (all.size() == data.size())
        {
            bool bDone = false;
            EXPECT_TRUE(s.GetNextBlock(c.nRequested, bDone).isEmpty());
            EXPECT_TRUE(bDone);
            EXPECT_EQ(all, data);
        }
    }
}

TEST(SWFStreamer, GivesNothingWhilePausedAndCapsHugeRates)
{
    SWFStreamer s;
    s.SetData(Filled(100));
    s.SetStreaming(true);
    bool bDone = true;
    EXPECT_TRUE(s.GetNextBlock(-1, bDone).isEmpty()); // not started: nothing, but not done either
    EXPECT_FALSE(bDone);
    s.Start();
    s.Stop();
    EXPECT_TRUE(s.GetNextBlock(-1, bDone).isEmpty());
    EXPECT_EQ(s.GetPosition(), 0);
    s.SetRate(3.0e7f);
    EXPECT_EQ(s.BlockSize(), 0x7FFFFFEF);
    s.SetRate(128.0f);
    EXPECT_EQ(s.BlockSize(), 16384);
}

// ---- Trace output ----

// The progress window's text while the movie is handed over: kbit/s below 1024, Mbit/s from there.
TEST(DownloadSimulation, TheProgressTextSaysTheSimulatedSpeed)
{
    const struct
    {
        double dKbps;
        const char* pszExpected;
    } aCases[] = {
        {56.6, "\nSimulating download speed at 56.6 kbit/s"},
        {64, "\nSimulating download speed at 64.0 kbit/s"},
        {512, "\nSimulating download speed at 512 kbit/s"},
        {1023.4, "\nSimulating download speed at 1023 kbit/s"},
        {1536, "\nSimulating download speed at 1.50 Mbit/s"},
        {3072, "\nSimulating download speed at 3.00 Mbit/s"},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.dKbps);
        EXPECT_EQ(SimulatedSpeedText(c.dKbps).toStdString(), c.pszExpected);
    }
}

TEST(FlashTraceOutput, PiecesPrefixesAndTheBufferLimit)
{
    const QString strSeparator = QStringLiteral("_S-X#4");
    const QString strMixed = QStringLiteral("TraceScript:a") + strSeparator + QStringLiteral("b") +
                             strSeparator + QStringLiteral("TraceScriptEvent:c");
    const struct
    {
        const char* pName;
        QString strText;
        bool bScriptTrace;
        QString strOutput;
    } aCases[] = {
        {"script tracing off: the plain piece alone", strMixed, false, QStringLiteral("b\n")},
        {"script tracing on: all three", strMixed, true, QStringLiteral("a\nb\nc\n")},
        {"prefixes in another case", QStringLiteral("tracescript:x") + strSeparator + QStringLiteral("y"),
         false, QStringLiteral("y\n")},
        {"empty pieces add nothing", strSeparator + strSeparator + QStringLiteral("z") + strSeparator, false,
         QStringLiteral("z\n")},
        {"nothing at all", QString(), false, QString()},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pName);
        EXPECT_EQ(flashtrace::ProcessTraceText(c.strText, c.bScriptTrace).toStdString(),
                  c.strOutput.toStdString());
    }
    const QString strLong(70000, u'x');
    const QString strOut = flashtrace::ProcessTraceText(strLong, false);
    EXPECT_TRUE(strOut.startsWith(QString(64000, u'x') + u'\n'));
    EXPECT_TRUE(strOut.endsWith(QStringLiteral(" - Trace Buffer Overflow -")));
    EXPECT_EQ(strOut.size(), 64001 + int(QStringLiteral(" - Trace Buffer Overflow -").size()));
    // At most 5000 pieces.
    QStringList aMany;
    for (int i = 0; i < 6000; ++i)
    {
        aMany << QStringLiteral("p");
    }
    EXPECT_EQ(flashtrace::ProcessTraceText(aMany.join(strSeparator), false).count(u'\n'), 5000);
}

TEST(FlashTraceOutput, ExternalInterfaceCallsAndFSCommands)
{
    const struct
    {
        const char* pName;
        QString strRequest;
        QString strTrace; // null: not trace text
    } aCalls[] = {
        {"a string",
         QStringLiteral("<invoke name=\"_SWFTRC\" returntype=\"xml\"><arguments><string>say &quot;hi&quot;"
                        "</string></arguments></invoke>"),
         QStringLiteral("say \"hi\"")},
        {"a number",
         QStringLiteral("<invoke name=\"_swftrc\"><arguments><number>12.5</number></arguments></invoke>"),
         QStringLiteral("12.5")},
        {"a boolean", QStringLiteral("<invoke name=\"_SWFTRC\"><arguments><false/></arguments></invoke>"),
         QStringLiteral("false")},
        {"another function",
         QStringLiteral("<invoke name=\"other\"><arguments><string>x</string></arguments></invoke>"),
         QString()},
        {"another type", QStringLiteral("<invoke name=\"_SWFTRC\"><arguments><null/></arguments></invoke>"),
         QString()},
        {"a closing mark missing", QStringLiteral("<invoke name=\"_SWFTRC\"><arguments><string>x"),
         QString()},
        {"too short", QStringLiteral("<invoke name=\"_SWFTRC\""), QString()},
    };
    for (const auto& c : aCalls)
    {
        SCOPED_TRACE(c.pName);
        const QString str = flashtrace::TraceTextOfFlashCall(c.strRequest);
        EXPECT_EQ(str.isNull(), c.strTrace.isNull());
        EXPECT_EQ(str.toStdString(), c.strTrace.toStdString());
    }
    const flashtrace::SFSCommandOutput trace =
        flashtrace::FSCommandOutput(QStringLiteral("_cnyuth220155371"), QStringLiteral("a &quot;b&quot;"));
    EXPECT_TRUE(trace.bTraceText);
    EXPECT_EQ(trace.strText.toStdString(), "a \"b\"");
    const flashtrace::SFSCommandOutput other =
        flashtrace::FSCommandOutput(QStringLiteral("quit"), QStringLiteral("now"));
    EXPECT_FALSE(other.bTraceText);
    EXPECT_EQ(other.strText.toStdString(), "FSCOMMAND cmd=\"quit\" arg=\"now\"");
}

// ---- The control's persisted-state stream ----

TEST(FlashPersistStream, HoldsTheMovieBetweenTheMarkAndTheFixedBlock)
{
    for (int nSize : {0, 1, 27, 5000})
    {
        SCOPED_TRACE(nSize);
        const QByteArray movie = Filled(nSize);
        const QByteArray stream = flashstream::MakeFlashPersistStream(movie);
        ASSERT_EQ(stream.size(), 8 + nSize + 162);
        EXPECT_TRUE(stream.startsWith("fUfU"));
        EXPECT_EQ(uint8_t(stream[4]) | uint8_t(stream[5]) << 8, nSize & 0xFFFF);
        EXPECT_EQ(stream.mid(8, nSize), movie);
        // The block: the extent 14340 x 9869, then the first empty string (type 8, length 2, a zero).
        const QByteArray block = stream.right(162);
        EXPECT_EQ(block.left(8).toHex().toStdString(), "043800008d260000");
        EXPECT_EQ(block.mid(8, 8).toHex().toStdString(), "0800020000000000");
        QByteArray read;
        ASSERT_TRUE(flashstream::ReadFlashPersistStream(stream, &read));
        EXPECT_EQ(read, movie);
    }
    QByteArray read;
    QByteArray wrongMark = flashstream::MakeFlashPersistStream(Filled(10));
    wrongMark[0] = 'x';
    EXPECT_FALSE(flashstream::ReadFlashPersistStream(wrongMark, &read));
    QByteArray longLength = flashstream::MakeFlashPersistStream(Filled(10));
    longLength[4] = char(200);
    EXPECT_FALSE(flashstream::ReadFlashPersistStream(longLength, &read));
    EXPECT_FALSE(flashstream::ReadFlashPersistStream(QByteArray("fUfU"), &read));
}

// ---- The movie's folder ----

TEST(MovieFolderFiles, OnlyNamesThatStayInsideTheFolderReachFiles)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString strFolder = root.filePath(QStringLiteral("movie"));
    ASSERT_TRUE(QDir().mkpath(strFolder + QStringLiteral("/sub")));
    ASSERT_TRUE(WriteFile(strFolder + QStringLiteral("/data.txt"), "inside"));
    ASSERT_TRUE(WriteFile(strFolder + QStringLiteral("/sub/more.txt"), "deeper"));
    ASSERT_TRUE(WriteFile(root.filePath(QStringLiteral("secret.txt")), "outside"));
    ASSERT_TRUE(
        QFile::link(root.filePath(QStringLiteral("secret.txt")), strFolder + QStringLiteral("/out.txt")));
    ASSERT_TRUE(QFile::link(strFolder + QStringLiteral("/data.txt"), strFolder + QStringLiteral("/in.txt")));
    const QString strReal = QFileInfo(strFolder).canonicalFilePath();
    const struct
    {
        const char* pName;
        QString strFile;
        QString strExpected; // empty: refused or missing
    } aCases[] = {
        {"a file of the folder", QStringLiteral("data.txt"), strReal + QStringLiteral("/data.txt")},
        {"a file of a folder inside", QStringLiteral("sub/more.txt"),
         strReal + QStringLiteral("/sub/more.txt")},
        {"back slashes", QStringLiteral("sub\\more.txt"), strReal + QStringLiteral("/sub/more.txt")},
        {"a walk that comes back inside", QStringLiteral("sub/../data.txt"),
         strReal + QStringLiteral("/data.txt")},
        {"a link to a file inside", QStringLiteral("in.txt"), strReal + QStringLiteral("/data.txt")},
        {"climbing out", QStringLiteral("../secret.txt"), QString()},
        {"climbing out by a folder inside", QStringLiteral("sub/../../secret.txt"), QString()},
        {"an absolute path", root.filePath(QStringLiteral("secret.txt")), QString()},
        {"a file address", QStringLiteral("file:///etc/passwd"), QString()},
        {"a drive", QStringLiteral("C:/secret.txt"), QString()},
        {"a link that leads outside", QStringLiteral("out.txt"), QString()},
        {"a missing file", QStringLiteral("none.txt"), QString()},
        {"nothing", QString(), QString()},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pName);
        EXPECT_EQ(ResolveMovieFolderFile(strFolder, c.strFile).toStdString(), c.strExpected.toStdString());
    }
}

TEST(MyBindHost, TheMovieOnceThenFilesOfItsFolderAndNothingElse)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString strFolder = root.filePath(QStringLiteral("movie"));
    ASSERT_TRUE(QDir().mkpath(strFolder));
    ASSERT_TRUE(WriteFile(strFolder + QStringLiteral("/data.txt"), "inside"));
    ASSERT_TRUE(WriteFile(root.filePath(QStringLiteral("secret.txt")), "outside"));
    MyBindHost host;
    host.SetMovie(QStringLiteral("play.swf"), strFolder);
    const struct
    {
        const char* pName;
        QString strUrl;
        SBinding::EKind nKind;
    } aCases[] = {
        {"the movie's own address", QStringLiteral("bzflash://movie/m/play.swf?12"), SBinding::BIND_MOVIE},
        {"the movie again: its folder", QStringLiteral("bzflash://movie/m/play.swf"), SBinding::BIND_MISSING},
        {"a file beside it", QStringLiteral("bzflash://movie/m/data.txt"), SBinding::BIND_FILE},
        {"a missing file beside it", QStringLiteral("bzflash://movie/m/none.txt"), SBinding::BIND_MISSING},
        {"above the folder", QStringLiteral("bzflash://movie/secret.txt"), SBinding::BIND_REFUSED},
        {"climbing out in escaped form", QStringLiteral("bzflash://movie/m/..%2Fsecret.txt"),
         SBinding::BIND_REFUSED},
        {"the page's host", QStringLiteral("bzflash://host/m/data.txt"), SBinding::BIND_REFUSED},
        {"another machine", QStringLiteral("http://example.com/m/data.txt"), SBinding::BIND_REFUSED},
        {"a file address", QStringLiteral("file:///m/data.txt"), SBinding::BIND_REFUSED},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pName);
        EXPECT_EQ(host.CreateMoniker(QUrl(c.strUrl)).nKind, c.nKind);
    }
}

TEST(MyStream, DeliversBlocksToItsReaders)
{
    MyStream stream;
    int nHeard = 0;
    const int nId = stream.AddListener([&] { ++nHeard; });
    stream.SetData("abc", true);
    EXPECT_FALSE(stream.IsComplete());
    stream.Deliver("def");
    char buffer[8] = {};
    EXPECT_EQ(stream.Read(2, buffer, 8), 4);
    EXPECT_EQ(std::string(buffer, 4), "cdef");
    EXPECT_EQ(stream.Read(6, buffer, 8), 0);
    stream.Finish();
    EXPECT_TRUE(stream.IsComplete());
    EXPECT_EQ(nHeard, 3);
    stream.RemoveListener(nId);
    stream.Deliver("g");
    EXPECT_EQ(nHeard, 3);
}

// ---- Frame reports ----

TEST(MovieFrames, EachFrameOfTheMainTimelineStartsWithItsReport)
{
    using namespace swftest;
    const Bytes trace = {0x96, 0x04, 0x00, 0x00, 'h', 'i', 0x00, 0x26, 0x00};
    const Bytes movie =
        Movie({DoAction(trace), ShowFrame(), ShowFrame(), DoAction(trace), ShowFrame()}, 40, 30, 12, 3, 8);
    // The file attributes first, as movies of SWF 8 and later have them.
    swfread::SMovie source =
        swfread::ReadMovie(QByteArray(reinterpret_cast<const char*>(movie.data()), qsizetype(movie.size())));
    ASSERT_TRUE(source.bOk);
    source.aTags.insert(source.aTags.begin(), swfread::STag{69, QByteArray(4, '\0'), {}});
    const QByteArray swf = swfread::WriteMovie(source.header, source.aTags);
    const QByteArray reported = movieframes::WithFrameReports(swf);
    const swfread::SMovie read = swfread::ReadMovie(reported);
    ASSERT_TRUE(read.bOk);
    EXPECT_EQ(read.nFileLength, uint32_t(reported.size()));
    ASSERT_GE(read.aTags.size(), 2u);
    EXPECT_EQ(read.aTags[0].nCode, 69); // the file attributes stay first
    const auto aFrames = swfread::TagsByFrame(read.aTags);
    ASSERT_EQ(aFrames.size(), 3u);
    for (size_t i = 0; i < aFrames.size(); ++i)
    {
        SCOPED_TRACE(i);
        const swfread::STag* pReport = aFrames[i][i == 0 ? 1 : 0];
        ASSERT_EQ(pReport->nCode, 12);
        EXPECT_TRUE(pReport->body.contains(QByteArray("FSCommand:BrivoZanthFrame\0", 26) +
                                           QByteArray::number(int(i))));
    }
    // The movie's own scripts run as before (the built-in player shows the reports as FSCommand lines).
    SScriptRunRequest request;
    request.nFrames = 3;
    QStringList aTrace = RunSwfScripts(reported, request).aTrace;
    aTrace.removeIf([](const QString& s)
                    { return s.startsWith(QLatin1String("FSCOMMAND cmd=\"BrivoZanthFrame\"")); });
    EXPECT_EQ(aTrace, RunSwfScripts(swf, request).aTrace);
    // Anything but an uncompressed movie is left as it is.
    EXPECT_EQ(movieframes::WithFrameReports(QByteArray("CWS\x08")), QByteArray("CWS\x08"));
    // What one frame put into the trace channel is gone at the next frame's start.
    const Bytes fill = {0x96, 0x17, 0x00, 0x00, '_', 'l', 'e', 'v', 'e',  'l',  '0', ':',  'S',  'W',
                        'F',  'V',  'G',  'e',  't', 'V', 'a', 'r', 0x00, 0x00, 'x', 0x00, 0x1D, 0x00};
    const Bytes show = {0x96, 0x14, 0x00, 0x00, '_', 'l', 'e', 'v', 'e', 'l',  '0',  ':',  'S',
                        'W',  'F',  'V',  'G',  'e', 't', 'V', 'a', 'r', 0x00, 0x1C, 0x26, 0x00};
    const Bytes channel = Movie({DoAction(fill), ShowFrame(), DoAction(show), ShowFrame()}, 40, 30, 12, 2, 6);
    const QByteArray channelSwf(reinterpret_cast<const char*>(channel.data()), qsizetype(channel.size()));
    request.nFrames = 2;
    EXPECT_EQ(RunSwfScripts(channelSwf, request).aTrace, QStringList{QStringLiteral("x")});
    QStringList aEmptied = RunSwfScripts(movieframes::WithFrameReports(channelSwf), request).aTrace;
    aEmptied.removeIf([](const QString& s) { return s.startsWith(QLatin1String("FSCOMMAND")); });
    EXPECT_EQ(aEmptied, QStringList{QString()});
}

// While a movie arrives, its first frame alone becomes a movie of its own once all of it is there.
TEST(MovieFrames, TheFirstFrameOfAMovieStillArriving)
{
    using namespace swftest;
    const Bytes movie = Movie({RectShape(1, 0, 0, 20, 30, 0xFF0000FFu), Place2(1, 1), ShowFrame(),
                               RectShape(2, 20, 0, 40, 30, 0xFFFF0000u), Place2(2, 2), ShowFrame()},
                              40, 30, 12, 2);
    const QByteArray swf(reinterpret_cast<const char*>(movie.data()), qsizetype(movie.size()));
    const qsizetype nFirstFrameEnd = swf.indexOf(QByteArray("\x40\x00", 2)) + 2; // the first ShowFrame
    ASSERT_GT(nFirstFrameEnd, 2);
    EXPECT_TRUE(movieframes::FirstFrameMovie(swf.left(nFirstFrameEnd - 1)).isEmpty());
    EXPECT_TRUE(movieframes::FirstFrameMovie(QByteArray("FWS")).isEmpty());
    for (qsizetype nArrived : {nFirstFrameEnd, nFirstFrameEnd + 5, swf.size()})
    {
        SCOPED_TRACE(nArrived);
        const QByteArray first = movieframes::FirstFrameMovie(swf.left(nArrived));
        ASSERT_FALSE(first.isEmpty());
        const swfread::SMovie read = swfread::ReadMovie(first);
        ASSERT_TRUE(read.bOk);
        EXPECT_EQ(read.nFrames, 1);
        EXPECT_EQ(read.nFileLength, uint32_t(first.size()));
        const SFrameRenderResult r = RenderSwfFrame(first, SFrameRenderRequest());
        ASSERT_FALSE(r.image.isNull()) << r.strError.toStdString();
        EXPECT_EQ(QColor(r.image.pixel(10, 15)), QColor(255, 0, 0));     // the first frame's shape
        EXPECT_EQ(QColor(r.image.pixel(30, 15)), QColor(255, 255, 255)); // not the second's
    }
}
