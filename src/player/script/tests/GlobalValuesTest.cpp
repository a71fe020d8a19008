// Names and conversions that scripts lean on without thinking: the global NaN, getNextHighestDepth, an
// object used as a text and undefined joined to a text, in each SWF version. Each line is what this
// player prints; where the independent player prints something else, the row gives its line and the
// rule of this player that decides the difference, and the oracle test checks that it still does.
#include <vector>

#include <gtest/gtest.h>

#include "Oracle.h"
#include "player/host/ScriptRunner.h"
#include "script/codegen/ScriptMovie.h"

namespace
{
// Why a line differs from the independent player's.
constexpr const char* kRawBeforeFive =
    "before SWF 5 a value traces as its raw text: undefined is the empty text";
constexpr const char* kNoGlobalNaN = "the global object has no NaN member: the name reads as undefined, "
                                     "reported as not found, and undefined counts as 0 in a sum";
constexpr const char* kNoGlobalIsNaN =
    "isNaN is a method of Math only: a global call of an unknown name gives 0 without a message";
constexpr const char* kUndefinedIsEmpty =
    "undefined has the empty text in every version: joined to a text it adds nothing";
constexpr const char* kTraceUndefined = "from SWF 5 the trace of undefined is the word undefined";
constexpr const char* kObjectText = "an object without a native payload shows as Object when used as a text";
constexpr const char* kObjectToString = "Object's toString answers [Object object]";
constexpr const char* kNoNextDepth =
    "clips have no getNextHighestDepth method: the call is reported and gives undefined";

struct SValueRow
{
    const char* pScript; // statements ending in one trace
    int nFrom;           // first and last SWF version the row is for
    int nTo;
    const char* pOurs;
    const char* pTheirs = nullptr; // the independent player's line where it differs
    const char* pWhy = nullptr;
};

const std::vector<SValueRow>& ValueRows()
{
    static const std::vector<SValueRow> s_aRows = {
        // The global NaN.
        {"trace(NaN);", 4, 4, "", "undefined", kRawBeforeFive},
        {"trace(NaN);", 5, 7, "undefined", "NaN", kNoGlobalNaN},
        {"trace(typeof NaN);", 4, 4, "string"},
        {"trace(typeof NaN);", 5, 7, "undefined", "number", kNoGlobalNaN},
        {"trace(NaN == NaN);", 4, 4, "1"},
        {"trace(NaN == NaN);", 5, 7, "true"},
        {"trace(isNaN(NaN));", 4, 4, "1"},
        {"trace(isNaN(NaN));", 5, 7, "0", "true", kNoGlobalIsNaN},
        {"trace(NaN + 1);", 4, 4, "1"},
        {"trace(NaN + 1);", 5, 7, "1", "NaN", kNoGlobalNaN},
        {"trace(Math.isNaN(Number(\"x\")));", 5, 5, "true"},
        // undefined joined to texts.
        {"trace(\"a\" + missing);", 4, 6, "a"},
        {"trace(\"a\" + missing);", 7, 7, "a", "aundefined", kUndefinedIsEmpty},
        {"trace(missing + \"b\");", 4, 6, "b"},
        {"trace(missing + \"b\");", 7, 7, "b", "undefinedb", kUndefinedIsEmpty},
        {"var u; trace(\"c\" + u);", 4, 6, "c"},
        {"var u; trace(\"c\" + u);", 7, 7, "c", "cundefined", kUndefinedIsEmpty},
        {"trace(String(u));", 4, 4, "", "undefined", kRawBeforeFive},
        {"trace(String(u));", 5, 6, ""},
        {"trace(String(u));", 7, 7, "", "undefined", kUndefinedIsEmpty},
        {"var s = \"d\"; s += u; trace(s);", 4, 4, "0"},
        {"var s = \"d\"; s += u; trace(s);", 5, 6, "d"},
        {"var s = \"d\"; s += u; trace(s);", 7, 7, "d", "dundefined", kUndefinedIsEmpty},
        {"trace(u);", 4, 4, "", "undefined", kRawBeforeFive},
        {"trace(u);", 5, 6, "undefined", "", kTraceUndefined},
        {"trace(u);", 7, 7, "undefined"},
        // An object used as a text.
        {"var o = new Object(); trace(o);", 5, 7, "Object", "[object Object]", kObjectText},
        {"trace(\"x\" + o);", 5, 7, "xObject", "x[object Object]", kObjectText},
        {"trace(String(o));", 5, 7, "Object", "[object Object]", kObjectText},
        {"trace(o.toString());", 5, 7, "[Object object]", "[object Object]", kObjectToString},
        {"var t = \"t:\"; t += o; trace(t);", 5, 7, "t:Object", "t:[object Object]", kObjectText},
        {"trace([1, o]);", 5, 7, "1,Object", "1,[object Object]", kObjectText},
        {"o.toString = function () { return \"mine\"; }; trace(o.toString());", 5, 7, "mine"},
        // Depths of script-made clips.
        {"trace(this.getNextHighestDepth());", 6, 6, "undefined", "", kNoNextDepth},
        {"trace(this.getNextHighestDepth());", 7, 7, "undefined", "0", kNoNextDepth},
        {"this.createEmptyMovieClip(\"holder\", 5); trace(holder.getDepth());", 6, 7, "5"},
        {"trace(this.getNextHighestDepth());", 6, 6, "undefined", "", kNoNextDepth},
        {"trace(this.getNextHighestDepth());", 7, 7, "undefined", "6", kNoNextDepth},
        {"trace(holder.getNextHighestDepth());", 6, 6, "undefined", "", kNoNextDepth},
        {"trace(holder.getNextHighestDepth());", 7, 7, "undefined", "0", kNoNextDepth},
    };
    return s_aRows;
}

struct SVersionScript
{
    QString strScript;
    QStringList aOurs;
    QStringList aTheirs;
};

SVersionScript ScriptFor(int nVersion)
{
    SVersionScript s;
    for (const SValueRow& row : ValueRows())
    {
        if (nVersion < row.nFrom || nVersion > row.nTo)
        {
            continue;
        }
        s.strScript += QString::fromLatin1(row.pScript) + u'\n';
        s.aOurs << QString::fromLatin1(row.pOurs);
        s.aTheirs << QString::fromLatin1(row.pTheirs ? row.pTheirs : row.pOurs);
    }
    return s;
}

QByteArray CompiledMovie(const SVersionScript& s, int nVersion)
{
    const SScriptMovieResult compiled = CompileScriptMovie(s.strScript, nVersion);
    EXPECT_TRUE(compiled.bOk) << compiled.aErrors.join(u'\n').toStdString();
    return compiled.movie;
}

// The messages of the names this player does not have, each as the not-found report gives it.
bool HasMessage(const SScriptRunResult& run, const QString& strText)
{
    for (const QString& strLine : run.aMessages)
    {
        if (strLine.contains(strText))
        {
            return true;
        }
    }
    return false;
}
} // namespace

TEST(GlobalValues, TraceInEachVersionAsThisPlayersRulesSay)
{
    for (int nVersion = 4; nVersion <= 7; ++nVersion)
    {
        SCOPED_TRACE(nVersion);
        const SVersionScript s = ScriptFor(nVersion);
        SScriptRunRequest request;
        request.nFrames = 1;
        const SScriptRunResult run = RunSwfScripts(CompiledMovie(s, nVersion), request);
        ASSERT_TRUE(run.strError.isEmpty()) << run.strError.toStdString();
        EXPECT_FALSE(run.bAborted);
        EXPECT_EQ(run.aTrace.join(u'\n').toStdString(), s.aOurs.join(u'\n').toStdString())
            << "messages: " << run.aMessages.join(u'|').toStdString();
        EXPECT_TRUE(HasMessage(run, QStringLiteral("ERROR: Cannot find 'NaN'")));
        EXPECT_EQ(
            HasMessage(run, QStringLiteral("ERROR: Cannot find function or member 'getNextHighestDepth'")),
            nVersion >= 6);
    }
}

TEST(GlobalValuesOracle, TheIndependentPlayerDiffersOnlyWhereARowSaysWhy)
{
    BZ_SKIP_WITHOUT_ORACLE();
    for (int nVersion = 4; nVersion <= 7; ++nVersion)
    {
        SCOPED_TRACE(nVersion);
        const SVersionScript s = ScriptFor(nVersion);
        const bztest::SOracleResult theirs =
            bztest::RunOracle(QStringLiteral("trace"), CompiledMovie(s, nVersion), {"--frames", "1"});
        ASSERT_EQ(theirs.nExitCode, 0) << theirs.strErrors.toStdString();
        EXPECT_EQ(theirs.aLines.join(u'\n').toStdString(), s.aTheirs.join(u'\n').toStdString());
    }
}
