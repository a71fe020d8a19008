// The movies this program writes play in the built-in player as in the independent one: the code
// generator's corpus (tests/data/scripts/codegen, each script with the trace the independent player
// prints beside it) compiled for every version it names, one movie per script. The few lines where
// this player's own rules differ are listed with the reason.
#include <gtest/gtest.h>

#include "ActionAsm.h"
#include "CodegenCorpus.h"
#include "player/host/ScriptRunner.h"
#include "script/codegen/ScriptMovie.h"

namespace
{
using bztest::LoadCodegenCorpus;
using SGeneratedScript = bztest::SCodegenScript;

// Where this player's rules decide otherwise than the independent player, the line it prints instead.
struct SOwnRule
{
    const char* pScript;
    int nLine; // 0-based, of the expected trace
    const char* pLine;
    const char* pWhy;
};

const SOwnRule kOwnRules[] = {
    {"classes", 1, " barks", "super is no name of this player: the call finds no function and does nothing"},
    {"classes", 2, "false", "instanceof compares the object's own constructor only, not its prototype chain"},
};

// Scripts this player does not run as the independent player does, at all.
const struct
{
    const char* pScript;
    const char* pWhy;
} kLeftOut[] = {
    {"exceptions",
     "Throw is not part of this player: the Try record is passed over, but the throw in risky() ends that "
     "function's list with the message that says so (checked by the interpreter's own tests)"},
};

bool IsLeftOut(const QString& strScript)
{
    for (const auto& c : kLeftOut)
    {
        if (strScript == QLatin1String(c.pScript))
        {
            return true;
        }
    }
    return false;
}

// The script compiled as a one-frame movie, and that frame run; a script that does not compile fails the
// test and runs nothing.
SScriptRunResult CompileAndRunFrame(const QString& strScript, int nVersion)
{
    const SScriptMovieResult compiled = CompileScriptMovie(strScript, nVersion);
    EXPECT_TRUE(compiled.bOk) << compiled.aErrors.join(u'\n').toStdString();
    SScriptRunRequest request;
    request.nFrames = 1;
    return compiled.bOk ? RunSwfScripts(compiled.movie, request) : SScriptRunResult();
}

QStringList ExpectedHere(const SGeneratedScript& script)
{
    QStringList aLines = script.aExpected;
    for (const SOwnRule& rule : kOwnRules)
    {
        if (script.strName == QLatin1String(rule.pScript) && rule.nLine < aLines.size())
        {
            aLines[rule.nLine] = QString::fromLatin1(rule.pLine);
        }
    }
    return aLines;
}
} // namespace

TEST(GeneratedMovies, CodeGeneratorCorpusTracesAsTheIndependentPlayerDoes)
{
    const std::vector<SGeneratedScript> aScripts = LoadCodegenCorpus();
    ASSERT_GE(aScripts.size(), 10u);
    for (const SGeneratedScript& script : aScripts)
    {
        for (int nVersion : script.aVersions)
        {
            if (IsLeftOut(script.strName))
            {
                continue;
            }
            SCOPED_TRACE(QStringLiteral("%1, SWF %2").arg(script.strName).arg(nVersion).toStdString());
            const SScriptMovieResult compiled = CompileScriptMovie(script.strText, nVersion, script.strName);
            ASSERT_TRUE(compiled.bOk) << compiled.aErrors.join(u'\n').toStdString();
            SScriptRunRequest request;
            request.nFrames = 1;
            const SScriptRunResult run = RunSwfScripts(compiled.movie, request);
            EXPECT_TRUE(run.strError.isEmpty()) << run.strError.toStdString();
            EXPECT_EQ(run.aTrace.join(u'\n').toStdString(), ExpectedHere(script).join(u'\n').toStdString())
                << "messages: " << run.aMessages.join(u'|').toStdString();
        }
    }
}

// Clips as compiled scripts use them, on a sprite named mc: names, depths, duplicates, swapping,
// properties, removal, variables, tellTarget and comparisons. The lines are those of the independent
// player but for _visible, which reads as the number 1 here (properties without a text form are
// numbers in this player).
TEST(GeneratedMovies, ClipOperationsTraceAsTheIndependentPlayerDoes)
{
    const char* pScript = "trace(mc._name);\n"
                          "trace(mc.getDepth());\n"
                          "trace(mc._target);\n"
                          "duplicateMovieClip(mc, \"mc2\", 5);\n"
                          "trace(mc2._name);\n"
                          "trace(mc2.getDepth());\n"
                          "mc2.swapDepths(mc);\n"
                          "trace(mc.getDepth());\n"
                          "trace(mc2.getDepth());\n"
                          "mc2._x = 30;\n"
                          "trace(mc2._x);\n"
                          "trace(mc2._visible);\n"
                          "mc2._alpha = 50;\n"
                          "trace(mc2._alpha);\n"
                          "removeMovieClip(mc2);\n"
                          "trace(typeof mc2);\n"
                          "trace(mc2._name);\n"
                          "mc.v = 3;\n"
                          "trace(mc.v);\n"
                          "tellTarget(\"mc\") { trace(_name); }\n"
                          "trace(_root.mc == mc);\n"
                          "trace(mc._parent == _root);\n"
                          "trace(mc instanceof MovieClip);\n";
    const QStringList aExpected = {"mc", "-16383",    "/mc", "mc2", "5",  "5",    "-16383", "30",  "1",
                                   "50", "movieclip", "mc2", "3",   "mc", "true", "true",   "true"};
    for (int nVersion : {6, 7})
    {
        SCOPED_TRACE(nVersion);
        const SScriptMovieResult compiled = CompileScriptMovie(QString::fromLatin1(pScript), nVersion);
        ASSERT_TRUE(compiled.bOk) << compiled.aErrors.join(u'\n').toStdString();
        const QByteArray movie = acttest::Movie(
            uint8_t(nVersion),
            {acttest::Sprite(1, 1, {acttest::ShowFrame()}), acttest::PlaceSprite(1, 1, "mc"),
             acttest::Tag(12, acttest::Bytes(compiled.actions.begin(), compiled.actions.end())),
             acttest::ShowFrame()});
        SScriptRunRequest request;
        request.nFrames = 1;
        const SScriptRunResult run = RunSwfScripts(movie, request);
        EXPECT_EQ(run.aTrace.join(u'\n').toStdString(), aExpected.join(u'\n').toStdString())
            << "messages: " << run.aMessages.join(u'|').toStdString();
    }
}

// Variables named by words the language keeps for later versions (text, filters, get) are written and
// read under their own names through member paths: text.html = true sets html on the object in text.
TEST(GeneratedMovies, MemberPathsKeepTheNamesOfReservedWords)
{
    const char* pScript = "text = new Object();\n"
                          "text.html = true;\n"
                          "trace(text.html);\n"
                          "filters = [1, 2];\n"
                          "filters.push(3);\n"
                          "trace(filters.length);\n"
                          "get = {x: 1};\n"
                          "get.x += 4;\n"
                          "trace(get.x);\n";
    for (int nVersion : {5, 6, 7})
    {
        SCOPED_TRACE(nVersion);
        const SScriptRunResult run = CompileAndRunFrame(QString::fromLatin1(pScript), nVersion);
        EXPECT_EQ(run.aTrace.join(u'\n').toStdString(), "true\n3\n5")
            << "messages: " << run.aMessages.join(u'|').toStdString();
    }
}

// An action's record counts its bytes in 16 bits. A script of more distinct texts than one constant
// pool holds, or a Push of more values than fit one record, is written so that every record fits and
// the movie plays as the script says; a text too long for any record is refused with the script's
// name and line, and no movie.
TEST(GeneratedMovies, LongScriptsFitTheirRecordsOrAreRefusedWithTheirLine)
{
    QString strMany;
    const int nNames = 6000; // some 12,000 texts: past what one pool holds
    for (int i = 0; i < nNames; ++i)
    {
        strMany += QStringLiteral("v%1 = \"text%1\";\n").arg(i);
    }
    strMany += QStringLiteral("trace(v0);\ntrace(v%1);\n").arg(nNames - 1);
    const SScriptMovieResult many = CompileScriptMovie(strMany, 7, QStringLiteral("many.as"));
    ASSERT_TRUE(many.bOk) << many.aErrors.join(u'\n').toStdString();
    SScriptRunRequest request;
    request.nFrames = 1;
    const SScriptRunResult run = RunSwfScripts(many.movie, request);
    EXPECT_EQ(run.aTrace, QStringList({QStringLiteral("text0"), QStringLiteral("text%1").arg(nNames - 1)}))
        << run.aMessages.join(u'|').toStdString();

    const QString strLong = QStringLiteral("x = 1;\ny = \"") + QString(70000, u'a') + QStringLiteral("\";\n");
    const SScriptMovieResult refused = CompileScriptMovie(strLong, 7, QStringLiteral("long.as"));
    EXPECT_FALSE(refused.bOk);
    const QString strErrors = refused.aErrors.join(u'\n');
    EXPECT_TRUE(strErrors.contains(QStringLiteral("too long or complex in 'long.as'")))
        << strErrors.toStdString();
    EXPECT_TRUE(strErrors.contains(QStringLiteral("line 2"))) << strErrors.toStdString();
}

// Two hundred clips made by a script on one timeline, far more than a child list holds before it is
// indexed: found by name (without letter case), by depth, after swapping depths, renaming
// and removal, and replaced by a clip made at a depth already taken, as a short list behaves.
TEST(GeneratedMovies, ManyClipsOfOneTimelineAreFoundByNameAndDepth)
{
    const char* pScript =
        "for (i = 0; i < 100; i++) { _root.createEmptyMovieClip(\"c\" + i, 200 - 2 * i); }\n"
        "for (i = 0; i < 100; i++) { _root.createEmptyMovieClip(\"d\" + i, 300 + i); }\n"
        "trace(_root.c37.getDepth());\n"
        "trace(typeof _root.C37);\n"
        "_root.c10.swapDepths(_root.d5);\n"
        "trace(_root.c10.getDepth());\n"
        "trace(_root.d5.getDepth());\n"
        "_root.d7._name = \"renamed\";\n"
        "trace(typeof _root.d7);\n"
        "trace(_root.renamed.getDepth());\n"
        "_root.c20.removeMovieClip();\n"
        "trace(typeof _root.c20);\n"
        "_root.createEmptyMovieClip(\"e\", 310);\n"
        "trace(typeof _root.d10);\n"
        "trace(_root.e.getDepth());\n"
        "n = 0; for (k in _root) { if (typeof _root[k] == \"movieclip\") n++; }\n"
        "trace(n);\n"
        "_root.createEmptyMovieClip(\"c1\", 299);\n"
        "trace(_root.c1.getDepth());\n";
    for (int nVersion : {6, 7})
    {
        SCOPED_TRACE(nVersion);
        const SScriptRunResult run = CompileAndRunFrame(QString::fromLatin1(pScript), nVersion);
        // C37 finds c37 in both versions, as this player's member lookups do with short lists too. c1 made
        // again at 299: the name finds the first of the two, the one at depth 198.
        const QStringList aExpected = {"126",       "movieclip", "305", "180", "undefined", "307",
                                       "undefined", "undefined", "310", "199", "198"};
        EXPECT_EQ(run.aTrace.join(u'\n').toStdString(), aExpected.join(u'\n').toStdString())
            << "messages: " << run.aMessages.join(u'|').toStdString();
    }
}
