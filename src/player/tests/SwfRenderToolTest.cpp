// The developer tool swfrender: frames of SWF files to PNG, with a clear message on bad input.
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "SwfBuilder.h"

namespace
{
struct SRun
{
    int nExit = -1;
    QString strError;
    QString strOutput;
};

SRun RunTool(const QStringList& args)
{
    QString tool = QStringLiteral(BZ_BINARY_DIR "/swfrender");
    SRun r;
    if (!QFile::exists(tool))
    {
        return r;
    }
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(120000))
    {
        return r;
    }
    r.nExit = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.strError = QString::fromLocal8Bit(p.readAllStandardError());
    r.strOutput = QString::fromLocal8Bit(p.readAllStandardOutput());
    return r;
}
} // namespace

TEST(SwfRenderTool, WritesTheRequestedFrame)
{
    if (!QFile::exists(QStringLiteral(BZ_BINARY_DIR "/swfrender")))
    {
        GTEST_SKIP() << "swfrender is not built";
    }
    QTemporaryDir dir;
    QString out = dir.filePath(QStringLiteral("f3.png"));
    SRun r = RunTool({QStringLiteral(BZ_TEST_DATA_DIR "/player/sprites.swf"), out, QStringLiteral("--frame"),
                      QStringLiteral("3"), QStringLiteral("--scale"), QStringLiteral("1.5")});
    EXPECT_EQ(r.nExit, 0) << r.strError.toStdString();
    QImage img(out);
    EXPECT_EQ(img.size(), QSize(240, 180));
    // The one-frame movie loops: its ninth frame is drawn, as an independent player draws it.
    const QString strLooped = dir.filePath(QStringLiteral("f9.png"));
    r = RunTool({QStringLiteral(BZ_TEST_DATA_DIR "/player/solid.swf"), strLooped, QStringLiteral("--frame"),
                 QStringLiteral("9")});
    EXPECT_EQ(r.nExit, 0) << r.strError.toStdString();
    EXPECT_FALSE(QImage(strLooped).isNull());
}

TEST(SwfRenderTool, FailsClearlyOnBadInput)
{
    if (!QFile::exists(QStringLiteral(BZ_BINARY_DIR "/swfrender")))
    {
        GTEST_SKIP() << "swfrender is not built";
    }
    QTemporaryDir dir;
    QString damaged = dir.filePath(QStringLiteral("damaged.swf"));
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("CWS\x08\x10\x00\x00\x00not zlib data", 21);
    f.close();
    // The signature and length, and the stage rectangle's first bytes: nothing to play.
    QString cut = dir.filePath(QStringLiteral("cut.swf"));
    QFile fCut(cut);
    ASSERT_TRUE(fCut.open(QIODevice::WriteOnly));
    fCut.write("FWS\x06\x13\x03\x00\x00\x78\x00\x05\x5f", 12);
    fCut.close();
    struct Case
    {
        const char* name;
        QStringList args;
        const char* words;
    } cases[] = {
        {"missing file",
         {dir.filePath(QStringLiteral("none.swf")), dir.filePath(QStringLiteral("o.png"))},
         "cannot read"},
        {"damaged movie", {damaged, dir.filePath(QStringLiteral("o.png"))}, "could not be expanded"},
        {"no such frame",
         {QStringLiteral(BZ_TEST_DATA_DIR "/player/solid.swf"), dir.filePath(QStringLiteral("o.png")),
          QStringLiteral("--frame"), QStringLiteral("70000")},
         "no frame 70000"},
        {"header cut short", {cut, dir.filePath(QStringLiteral("o.png"))}, "cut short"},
        {"header cut short, traced", {QStringLiteral("--trace"), cut}, "cut short"},
        {"bad argument", {QStringLiteral("--scale")}, "usage"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SRun r = RunTool(c.args);
        EXPECT_EQ(r.nExit, 1);
        EXPECT_TRUE(r.strError.contains(QLatin1String(c.words))) << r.strError.toStdString();
    }
}

TEST(SwfRenderTool, TracePrintsTheScriptsOutputAfterTheFrames)
{
    using namespace swftest;
    if (!QFile::exists(QStringLiteral(BZ_BINARY_DIR "/swfrender")))
    {
        GTEST_SKIP() << "swfrender is not built";
    }
    // Frame 1 traces "one"; frame 2 traces "two" and a missing variable, which is reported.
    Bytes one = {0x96, 0x05, 0x00, 0x00, 'o', 'n', 'e', 0x00, 0x26, 0x00};
    Bytes two = {0x96, 0x05, 0x00, 0x00, 't', 'w',  'o',  0x00, 0x26,
                 0x96, 0x03, 0x00, 0x00, 'q', 0x00, 0x1C, 0x17, 0x00};
    Bytes movie = Movie({DoAction(one), ShowFrame(), DoAction(two), ShowFrame()}, 40, 30, 12, 2, 6);
    QTemporaryDir dir;
    QString strIn = dir.filePath(QStringLiteral("trace.swf"));
    QFile f(strIn);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(movie.data()), qint64(movie.size()));
    f.close();
    struct Case
    {
        const char* pFrames;
        const char* pOutput;
        bool bReport;
    } cases[] = {{"1", "one\n", false}, {"2", "one\ntwo\n", true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pFrames);
        SRun r = RunTool(
            {QStringLiteral("--trace"), strIn, QStringLiteral("--frames"), QString::fromLatin1(c.pFrames)});
        EXPECT_EQ(r.nExit, 0) << r.strError.toStdString();
        EXPECT_EQ(r.strOutput.toStdString(), c.pOutput);
        EXPECT_EQ(r.strError.contains(QStringLiteral("ERROR: Cannot find 'q'")), c.bReport)
            << r.strError.toStdString();
    }
    SRun r = RunTool({QStringLiteral("--trace"), strIn, QStringLiteral("--frames"), QStringLiteral("1"),
                      QStringLiteral("--verbose")});
    EXPECT_TRUE(r.strError.contains(QStringLiteral("::push(\"one\") -> \"one\"")))
        << r.strError.toStdString();
}

// The picture never replaces the movie it is drawn from, and a header that announces 4 GB is called
// what it is, not a file of another kind.
TEST(SwfRenderTool, RefusesItsOwnInputAndNamesAnOverlongHeader)
{
    if (!QFile::exists(QStringLiteral(BZ_BINARY_DIR "/swfrender")))
    {
        GTEST_SKIP() << "swfrender is not built";
    }
    QTemporaryDir dir;
    const QString strMovie = dir.filePath(QStringLiteral("l.swf"));
    const QString strHuge = dir.filePath(QStringLiteral("huge.swf"));
    QFile::copy(QStringLiteral(BZ_TEST_DATA_DIR "/player/solid.swf"), strMovie);
    {
        QFile source(strMovie);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        QByteArray huge = source.readAll();
        huge.replace(4, 4, QByteArray("\xFF\xFF\xFF\xFF", 4));
        QFile f(strHuge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(huge);
    }
    QFile before(strMovie);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray original = before.readAll();
    struct Case
    {
        const char* name;
        QStringList args;
        const char* words;
    } cases[] = {
        {"output onto the input", {strMovie, strMovie}, "is the movie itself"},
        {"a 4 GB length traced", {QStringLiteral("--trace"), strHuge}, "too large to play"},
        {"a 4 GB length drawn", {strHuge, dir.filePath(QStringLiteral("o.png"))}, "too large to play"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SRun r = RunTool(c.args);
        EXPECT_EQ(r.nExit, 1);
        EXPECT_TRUE(r.strError.contains(QLatin1String(c.words))) << r.strError.toStdString();
    }
    QFile after(strMovie);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), original);
}
