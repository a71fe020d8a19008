// Compiled scripts that load variables and movies from files beside the movie play in the built-in
// player as in the independent one. From SWF 5 the code generator writes loadVariables, loadMovie and
// unloadMovie (as functions of the timeline and as methods of a clip) as calls of those names.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ActionAsm.h"
#include "Oracle.h"
#include "player/host/ScriptRunner.h"
#include "script/codegen/ScriptMovie.h"

namespace
{
// The frames' scripts compiled, each the DoAction of its frame, after two empty clips one and two.
QByteArray FramesMovie(const QStringList& aFrames, int nVersion)
{
    std::vector<acttest::Bytes> aTags = {acttest::Sprite(1, 1, {acttest::ShowFrame()}),
                                         acttest::PlaceSprite(1, 1, "one"),
                                         acttest::PlaceSprite(2, 1, "two")};
    for (const QString& strFrame : aFrames)
    {
        const SScriptMovieResult compiled = CompileScriptMovie(strFrame, nVersion);
        EXPECT_TRUE(compiled.bOk) << compiled.aErrors.join(u'\n').toStdString();
        aTags.push_back(acttest::Tag(12, acttest::Bytes(compiled.actions.begin(), compiled.actions.end())));
        aTags.push_back(acttest::ShowFrame());
    }
    return acttest::Movie(uint8_t(nVersion), aTags, uint16_t(aFrames.size()));
}

void WriteFile(const QString& strPath, const QByteArray& data)
{
    QFile file(strPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
}

// The movie's trace in this player, without the lines that trace its load requests; the messages it
// reported, joined by '|', go to strMessages.
QStringList OwnTrace(const QString& strFolder, const QByteArray& movie, int nFrames, QString& strMessages)
{
    SScriptRunRequest request;
    request.nFrames = nFrames;
    request.strMovieFolder = strFolder;
    const SScriptRunResult run = RunSwfScripts(movie, request);
    EXPECT_TRUE(run.strError.isEmpty()) << run.strError.toStdString();
    strMessages = run.aMessages.join(u'|');
    QStringList aLines;
    for (const QString& s : run.aTrace)
    {
        if (!s.startsWith(QLatin1String("LOADING URL")))
        {
            aLines.append(s);
        }
    }
    return aLines;
}
} // namespace

// Each case: its frames' scripts, run for four frames in SWF 5, 6 and 7 beside the files vars.txt,
// clip.txt, more.txt and child.swf (whose first frame traces where it plays), and the lines both
// players trace.
TEST(GeneratedLoadsOracle, LoadAndUnloadCallsAsTheIndependentPlayerPlaysThem)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    WriteFile(dir.filePath(QStringLiteral("vars.txt")), "a=hello+world&b=%41B");
    WriteFile(dir.filePath(QStringLiteral("clip.txt")), "c=clip");
    WriteFile(dir.filePath(QStringLiteral("more.txt")), "d=more");
    const struct
    {
        const char* pName;
        QStringList aFrames;
        QStringList aExpected;
    } cases[] = {
        {"variables into the timeline and into a clip, a movie into a clip and its unloading; the same "
         "methods on a clip that does not exist do nothing",
         {u"loadVariables(\"vars.txt\"); one.loadVariables(\"clip.txt\"); two.loadMovie(\"child.swf\");"
          u"nowhere.loadMovie(\"child.swf\"); nowhere.unloadMovie();"_qs,
          u"trace(a); trace(b); trace(one.c); trace(two._name); trace(two._totalframes); two.unloadMovie();"_qs,
          u"trace(typeof two); trace(two._totalframes); stop();"_qs},
         {u"child in /two"_qs, u"hello world"_qs, u"AB"_qs, u"clip"_qs, u"two"_qs, u"1"_qs, u"movieclip"_qs,
          u"0"_qs}},
        {"the requests of a function's body go out with those of the list that called it",
         {u"function load(clip) {\n clip.loadVariables(\"clip.txt\");\n loadVariablesNum(\"more.txt\", 0);\n"
          u" two.loadMovie(\"child.swf\");\n}\nload(one);\nloadVariables(\"vars.txt\");"_qs,
          u"trace(a); trace(one.c); trace(d); stop();"_qs},
         {u"child in /two"_qs, u"hello world"_qs, u"clip"_qs, u"more"_qs}},
        {"variables into a level and the unloading of a level known at run time leave the stack as they "
         "found it",
         {u"loadVariablesNum(\"more.txt\", 0); n = 4; unloadMovieNum(n);"_qs,
          u"trace(d); trace(typeof _level4); stop();"_qs},
         {u"more"_qs, u"undefined"_qs}},
        {"a movie and variables into clips the statements name",
         {u"loadMovieTarget(\"child.swf\", \"one\"); loadVariablesTarget(\"clip.txt\", \"two\");"_qs,
          u"trace(one._name); trace(two.c); trace(typeof c); stop();"_qs},
         {u"child in /one"_qs, u"one"_qs, u"clip"_qs, u"undefined"_qs}},
        {"the clip method forms of the level and target loads load as the statements do",
         {u"one.loadMovieTarget(\"child.swf\", \"/two\"); one.loadVariablesNum(\"more.txt\", 0);"
          u" two.loadVariablesTarget(\"clip.txt\", \"/one\");"_qs,
          u"trace(two._name); trace(d); trace(one.c); stop();"_qs},
         {u"child in /two"_qs, u"two"_qs, u"more"_qs, u"clip"_qs}},
        {"unloadMovie() in a loop over an object's names leaves the names the loop reads as they were",
         {u"o = new Object(); o.a = 1; n = 0;\n"
          u"for (k in o) { n++; if (n > 4) { break; } trace(\"k=\" + k); unloadMovie(); }\ntrace(\"n=\" + n);"_qs},
         {u"k=a"_qs, u"n=1"_qs}},
    };
    const bool bOracle = bztest::OracleUnavailableReason().isEmpty();
    for (const auto& c : cases)
    {
        for (int nVersion : {5, 6, 7})
        {
            SCOPED_TRACE(
                QStringLiteral("%1, SWF %2").arg(QLatin1String(c.pName)).arg(nVersion).toStdString());
            const SScriptMovieResult child =
                CompileScriptMovie(u"trace(\"child in \" + _target); stop();"_qs, nVersion);
            ASSERT_TRUE(child.bOk);
            WriteFile(dir.filePath(QStringLiteral("child.swf")), child.movie);
            const QByteArray movie = FramesMovie(c.aFrames, nVersion);
            const QString strMovie = dir.filePath(QStringLiteral("movie.swf"));
            WriteFile(strMovie, movie);
            QString strMessages;
            EXPECT_EQ(OwnTrace(dir.path(), movie, 4, strMessages).join(u'\n').toStdString(),
                      c.aExpected.join(u'\n').toStdString())
                << "messages: " << strMessages.toStdString();
            if (bOracle)
            {
                const bztest::SOracleResult r = bztest::RunOracleOnFile(
                    QStringLiteral("trace"), strMovie, {QStringLiteral("--frames"), QStringLiteral("4")});
                EXPECT_EQ(r.nExitCode, 0) << r.strErrors.toStdString();
                EXPECT_FALSE(r.strErrors.contains(QLatin1String("Stack underflow")))
                    << r.strErrors.toStdString();
                EXPECT_EQ(r.aLines.join(u'\n').toStdString(), c.aExpected.join(u'\n').toStdString());
            }
        }
    }
}
