// What trace shows of booleans, undefined and null, whichever road the value takes to it: a literal, a
// variable, a function's return, a local, an argument, an array element, an object member, a clip's
// member, a comparison and a concatenation. From SWF 5 the trace action names the type: "true" and
// "false", "undefined", "null"; the value keeps its type on every road. A concatenation (Add2) and
// toString write booleans as "true"/"false" and null as "null"; undefined adds nothing.
//
// The independent player traces the same lines, but for undefined joined to a text in SWF 7, which it
// writes as "undefined" (the rule of this player is in GlobalValuesTest).
#include <QStringList>

#include <gtest/gtest.h>

#include "ActionAsm.h"
#include "Oracle.h"
#include "ScriptCorpus.h"
#include "player/host/ScriptRunner.h"

using namespace acttest;

namespace
{
struct STraceRoad
{
    const char* pszName;
    const char* pszScript; // statements, the last of them the one trace
    const char* pszLine;   // this player's line, SWF 5 to 7
    const char* pszOther7; // the independent player's line in SWF 7, where it differs (else null)
};

const STraceRoad kRoads[] = {
    {"literal true", "trace(true);", "true", nullptr},
    {"literal false", "trace(false);", "false", nullptr},
    {"literal undefined", "trace(undefined);", "undefined", nullptr},
    {"literal null", "trace(null);", "null", nullptr},
    {"variable true", "var vt = true;\ntrace(vt);", "true", nullptr},
    {"variable without a value", "var vu;\ntrace(vu);", "undefined", nullptr},
    {"variable null", "var vn = null;\ntrace(vn);", "null", nullptr},
    {"return true", "function rt() { return true; }\ntrace(rt());", "true", nullptr},
    {"return nothing", "function rn() { }\ntrace(rn());", "undefined", nullptr},
    {"local", "function lt() { var b = false; return b; }\ntrace(lt());", "false", nullptr},
    {"argument", "function id(x) { return x; }\ntrace(id(true));", "true", nullptr},
    {"missing argument", "trace(id());", "undefined", nullptr},
    {"assignment's value", "var av;\ntrace(av = true);", "true", nullptr},
    {"conditional", "trace(vt ? undefined : 1);", "undefined", nullptr},
    {"array element", "var at = [true, undefined, null];\ntrace(at[0]);", "true", nullptr},
    {"array element undefined", "trace(at[1]);", "undefined", nullptr},
    {"array element past the end", "trace(at[7]);", "undefined", nullptr},
    {"new Array", "var na = new Array(true, false);\ntrace(na[1]);", "false", nullptr},
    {"object member", "var ot = new Object();\not.p = true;\ntrace(ot.p);", "true", nullptr},
    {"missing member", "trace(ot._none);", "undefined", nullptr},
    {"object literal member", "var ol = {p: null, q: true};\ntrace(ol.q);", "true", nullptr},
    {"timeline member", "var tm = true;\ntrace(_root.tm);", "true", nullptr},
    {"this member", "var th = false;\ntrace(this.th);", "false", nullptr},
    {"eval", "trace(eval(\"vt\"));", "true", nullptr},
    {"set", "set(\"sv\", true);\ntrace(sv);", "true", nullptr},
    {"comparison", "trace(1 == 1);", "true", nullptr},
    {"negation", "trace(!vt);", "false", nullptr},
    {"concatenated true", "trace(\"c \" + vt);", "c true", nullptr},
    {"concatenated false", "var cf = false;\ntrace(\"c \" + cf);", "c false", nullptr},
    {"concatenated undefined", "trace(\"c \" + vu);", "c ", "c undefined"},
    {"concatenated null", "trace(vn + \" c\");", "null c", nullptr},
    {"toString of true", "trace(vt.toString());", "true", nullptr},
    {"toString of false", "trace(cf.toString());", "false", nullptr},
};

QString RoadsScript()
{
    QString str;
    for (const STraceRoad& r : kRoads)
    {
        str += QString::fromUtf8(r.pszScript) + u'\n';
    }
    return str;
}

QByteArray RoadsMovie(int nVersion)
{
    return Movie(uint8_t(nVersion), {TracePrelude(nVersion), ScriptFrame(RoadsScript(), nVersion, "roads")});
}

QStringList Lines(int nVersion, bool bOther)
{
    QStringList a;
    for (const STraceRoad& r : kRoads)
    {
        a.push_back(
            QString::fromUtf8(bOther && nVersion >= 7 && r.pszOther7 != nullptr ? r.pszOther7 : r.pszLine));
    }
    return a;
}

// Line by line, named by road, so that a failure says which road lost the type.
void ExpectLines(const QStringList& aGot, const QStringList& aExpected)
{
    ASSERT_EQ(aGot.size(), aExpected.size()) << aGot.join(u'|').toStdString();
    for (qsizetype i = 0; i < aGot.size(); ++i)
    {
        EXPECT_EQ(aGot[i].toStdString(), aExpected[i].toStdString()) << kRoads[i].pszName;
    }
}
} // namespace

TEST(TraceValues, EveryRoadKeepsTheValuesType)
{
    for (const int nVersion : {5, 6, 7})
    {
        SCOPED_TRACE(nVersion);
        SScriptRunRequest req;
        req.nFrames = 1;
        const SScriptRunResult r = RunSwfScripts(RoadsMovie(nVersion), req);
        ExpectLines(r.aTrace, Lines(nVersion, false));
    }
}

TEST(TraceValuesOracle, TheIndependentPlayerDiffersOnlyWhereThisPlayersRulesDo)
{
    BZ_SKIP_WITHOUT_ORACLE();
    for (const int nVersion : {5, 6, 7})
    {
        SCOPED_TRACE(nVersion);
        const bztest::SOracleResult o = bztest::RunOracle(QStringLiteral("trace"), RoadsMovie(nVersion),
                                                          {QStringLiteral("--frames"), "1"});
        ASSERT_EQ(o.nExitCode, 0) << o.strErrors.toStdString();
        ExpectLines(o.aLines, Lines(nVersion, true));
    }
}
