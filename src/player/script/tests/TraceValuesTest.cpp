// What trace shows of booleans, undefined and null, whichever road the value takes to it: a literal, a
// variable, a function's return, a local, an argument, an array element, an object member, a clip's
// member, a comparison and a concatenation. From SWF 5 the trace action names the type: "true" and
// "false", "undefined", "null"; the value keeps its type on every road. A concatenation (Add2) joins the
// texts themselves: a boolean's text is "1" or empty, undefined's empty.
//
// The independent player's trace action agrees on every road; only its concatenation and toString follow
// other rules: they write booleans as "true"/"false" and, from SWF 7, undefined as "undefined". Those
// roads carry the independent player's line beside ours.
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
    const char* pszOurs;   // this player's line, SWF 5 to 7
    const char* pszOther;  // the independent player's line before SWF 7, when it differs (else null)
    const char* pszOther7; // the same for SWF 7
};

const STraceRoad kRoads[] = {
    {"literal true", "trace(true);", "true", nullptr, nullptr},
    {"literal false", "trace(false);", "false", nullptr, nullptr},
    {"literal undefined", "trace(undefined);", "undefined", nullptr, nullptr},
    {"literal null", "trace(null);", "null", nullptr, nullptr},
    {"variable true", "var vt = true;\ntrace(vt);", "true", nullptr, nullptr},
    {"variable without a value", "var vu;\ntrace(vu);", "undefined", nullptr, nullptr},
    {"variable null", "var vn = null;\ntrace(vn);", "null", nullptr, nullptr},
    {"return true", "function rt() { return true; }\ntrace(rt());", "true", nullptr, nullptr},
    {"return nothing", "function rn() { }\ntrace(rn());", "undefined", nullptr, nullptr},
    {"local", "function lt() { var b = false; return b; }\ntrace(lt());", "false", nullptr, nullptr},
    {"argument", "function id(x) { return x; }\ntrace(id(true));", "true", nullptr, nullptr},
    {"missing argument", "trace(id());", "undefined", nullptr, nullptr},
    {"assignment's value", "var av;\ntrace(av = true);", "true", nullptr, nullptr},
    {"conditional", "trace(vt ? undefined : 1);", "undefined", nullptr, nullptr},
    {"array element", "var at = [true, undefined, null];\ntrace(at[0]);", "true", nullptr, nullptr},
    {"array element undefined", "trace(at[1]);", "undefined", nullptr, nullptr},
    {"array element past the end", "trace(at[7]);", "undefined", nullptr, nullptr},
    {"new Array", "var na = new Array(true, false);\ntrace(na[1]);", "false", nullptr, nullptr},
    {"object member", "var ot = new Object();\not.p = true;\ntrace(ot.p);", "true", nullptr, nullptr},
    {"missing member", "trace(ot._none);", "undefined", nullptr, nullptr},
    {"object literal member", "var ol = {p: null, q: true};\ntrace(ol.q);", "true", nullptr, nullptr},
    {"timeline member", "var tm = true;\ntrace(_root.tm);", "true", nullptr, nullptr},
    {"this member", "var th = false;\ntrace(this.th);", "false", nullptr, nullptr},
    {"eval", "trace(eval(\"vt\"));", "true", nullptr, nullptr},
    {"set", "set(\"sv\", true);\ntrace(sv);", "true", nullptr, nullptr},
    {"comparison", "trace(1 == 1);", "true", nullptr, nullptr},
    {"negation", "trace(!vt);", "false", nullptr, nullptr},
    {"concatenated true", "trace(\"c \" + vt);", "c 1", "c true", "c true"},
    {"concatenated false", "var cf = false;\ntrace(\"c \" + cf);", "c ", "c false", "c false"},
    {"concatenated undefined", "trace(\"c \" + vu);", "c ", nullptr, "c undefined"},
    {"toString of true", "trace(vt.toString());", "1", "true", "true"},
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

QStringList OurLines()
{
    QStringList a;
    for (const STraceRoad& r : kRoads)
    {
        a.push_back(QString::fromUtf8(r.pszOurs));
    }
    return a;
}

QStringList OtherLines(int nVersion)
{
    QStringList a;
    for (const STraceRoad& r : kRoads)
    {
        const char* pszOther = nVersion >= 7 ? r.pszOther7 : r.pszOther;
        a.push_back(QString::fromUtf8(pszOther != nullptr ? pszOther : r.pszOurs));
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
        ExpectLines(r.aTrace, OurLines());
    }
}

TEST(TraceValuesOracle, TheIndependentPlayerDiffersOnlyWhereItsRulesDo)
{
    BZ_SKIP_WITHOUT_ORACLE();
    for (const int nVersion : {5, 6, 7})
    {
        SCOPED_TRACE(nVersion);
        const bztest::SOracleResult o = bztest::RunOracle(QStringLiteral("trace"), RoadsMovie(nVersion),
                                                          {QStringLiteral("--frames"), "1"});
        ASSERT_EQ(o.nExitCode, 0) << o.strErrors.toStdString();
        ExpectLines(o.aLines, OtherLines(nVersion));
    }
}
