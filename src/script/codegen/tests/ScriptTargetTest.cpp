// Assignment targets whose parts run code (a[i++] += 1, f().n += 5, ++a[g()]): the parts are compiled
// once and run once, as the script says (checked in the independent player); and nesting such targets
// grows the output with the script, not with a power of its depth.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "Oracle.h"
#include "script/codegen/ScriptMovie.h"

namespace
{
struct STargetCase
{
    const char* pszName;
    const char* pszScript;
    const char* pszTrace; // the single trace line the script ends with
};

// Run before each case: the values every case starts from.
const char kReset[] = "a = [10, 20, 30, 40];\ni = 0;\ncalls = 0;\no = {n: 1};\n";
const char kFunctions[] = "function f() { calls++; return o; }\nfunction g() { calls++; return 1; }\n";

const STargetCase kCases[] = {
    {"compound store to a subscript", "a[i++] += 1; trace(i + ' ' + a);", "1 11,20,30,40"},
    {"compound store through a call", "f().n += 5; trace(calls + ' ' + o.n);", "1 6"},
    {"value of a compound store", "var r = (a[i++] *= 2); trace(i + ' ' + r + ' ' + a);", "1 20 20,20,30,40"},
    {"postfix increment with its value", "var r = a[i++]++; trace(i + ' ' + r + ' ' + a);",
     "1 10 11,20,30,40"},
    {"prefix increment with its value", "var r = ++a[g()]; trace(calls + ' ' + r + ' ' + a);",
     "1 21 10,21,30,40"},
    {"postfix decrement as a statement", "a[g()]--; trace(calls + ' ' + a);", "1 10,19,30,40"},
    {"plain store with its value", "var r = a[i++] = 7; trace(i + ' ' + r + ' ' + a);", "1 7 7,20,30,40"},
    {"nested targets", "a[a[i] -= 9] += 1; trace(a);", "1,21,30,40"},
    {"a member of a subscript", "var p = [{n: 1}, {n: 2}]; p[i++].n += 3; trace(i + ' ' + p[0].n);", "1 4"},
    {"targets without code keep working", "a[1] += 2; o.n++; ++i; trace(a[1] + ' ' + o.n + ' ' + i);",
     "22 2 1"},
    {"remainder store through a call", "f().n %= 1; trace(calls + ' ' + o.n);", "1 0"},
    {"string append through a call", "o.s = 'x'; f().s += 'y'; trace(calls + ' ' + o.s);", "1 xy"},
};

// Every case in one movie, each from the same start; the expected trace has a line per case.
QByteArray CompileCases(QStringList& aExpected)
{
    QString strScript = QString::fromLatin1(kFunctions);
    for (const STargetCase& c : kCases)
    {
        strScript += QString::fromLatin1(kReset) + QString::fromLatin1(c.pszScript) + QLatin1Char('\n');
        aExpected << QString::fromLatin1(c.pszTrace);
    }
    const SScriptMovieResult result = CompileScriptMovie(strScript, 7);
    EXPECT_TRUE(result.bOk) << result.aErrors.join(QLatin1Char('\n')).toStdString();
    return result.movie;
}

void ExpectCaseLines(const QStringList& aTrace, const QStringList& aExpected)
{
    ASSERT_EQ(aTrace.size(), aExpected.size()) << aTrace.join(QLatin1Char('\n')).toStdString();
    for (qsizetype k = 0; k < aExpected.size(); ++k)
    {
        SCOPED_TRACE(kCases[k].pszName);
        EXPECT_EQ(aTrace[k].toStdString(), aExpected[k].toStdString());
    }
}
} // namespace

namespace
{
// How often an action occurs in a DoAction body (actions from 0x80 on carry a 16-bit length).
int CountActions(const QByteArray& actions, uint8_t nCode)
{
    int nCount = 0;
    for (qsizetype k = 0; k < actions.size();)
    {
        const auto nAction = static_cast<uint8_t>(actions[k]);
        nCount += nAction == nCode ? 1 : 0;
        k += 1;
        if (nAction >= 0x80 && k + 1 < actions.size())
        {
            k += 2 + (static_cast<uint8_t>(actions[k]) | (static_cast<uint8_t>(actions[k + 1]) << 8));
        }
    }
    return nCount;
}
} // namespace

TEST(ScriptTargets, PartsOfATargetAreCompiledOnce)
{
    struct SOnceCase
    {
        const char* pszScript;
        uint8_t nAction; // the action the target's parts hold once
    };
    constexpr uint8_t kIncrement = 0x50;
    constexpr uint8_t kCallFunction = 0x3D;
    const SOnceCase kOnce[] = {
        {"a[i++] += 1;", kIncrement},       {"x = a[i++] += 1;", kIncrement},
        {"a[i++]--;", kIncrement},          {"x = a[i++]--;", kIncrement},
        {"f().n += 5;", kCallFunction},     {"x = ++a[g()];", kCallFunction},
        {"x = f().n = 2;", kCallFunction},  {"f().n %= 3;", kCallFunction},
        {"eval(g()) += 1;", kCallFunction},
    };
    for (const SOnceCase& c : kOnce)
    {
        SCOPED_TRACE(c.pszScript);
        const SScriptMovieResult result = CompileScriptMovie(QString::fromLatin1(c.pszScript), 7);
        ASSERT_TRUE(result.bOk) << result.aErrors.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(CountActions(result.actions, c.nAction), 1);
    }
}

TEST(ScriptTargetsOracle, PartsOfATargetRunOnceInTheIndependentPlayer)
{
    BZ_SKIP_WITHOUT_ORACLE();
    QStringList aExpected;
    const bztest::SOracleResult result = bztest::RunOracle(QStringLiteral("trace"), CompileCases(aExpected));
    ASSERT_EQ(result.nExitCode, 0) << result.strErrors.toStdString();
    ExpectCaseLines(result.aLines, aExpected);
}

// SWF 4 has no registers to keep a target in, so each use of a target that runs code compiles it
// again: increments of increments and stores into subscripts that store took time that tripled with
// each level (a hundred levels never finished). A few levels still compile; deeper ones are refused.
TEST(ScriptTargets, TargetsCopiedForSwf4AreRefusedPastAFewLevels)
{
    const struct
    {
        const char* pszName;
        QString strScript;
        bool bOk;
    } kCases[] = {
        {"three increments", QStringLiteral("a") + QStringLiteral("++").repeated(3) + u';', true},
        {"a hundred increments", QStringLiteral("++").repeated(100) + QStringLiteral(" i++;"), false},
        {"a hundred stores in subscripts",
         []
         {
             QString s = QStringLiteral("i");
             for (int k = 0; k < 100; ++k)
             {
                 s = QStringLiteral("a[%1] += 1").arg(s);
             }
             return s + u';';
         }(),
         false},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        const SScriptMovieResult result = CompileScriptMovie(c.strScript, 4);
        EXPECT_EQ(result.bOk, c.bOk) << result.aErrors.join(u'\n').toStdString();
        if (!c.bOk)
        {
            EXPECT_TRUE(result.aErrors.join(u'\n').contains(QStringLiteral("Expression too complex")))
                << result.aErrors.join(u'\n').toStdString();
        }
    }
}

// Each nesting level pushed its inner target two or three times, so the output tripled with each
// level; now each level adds a fixed number of bytes.
TEST(ScriptTargets, NestedTargetsGrowTheOutputLinearly)
{
    struct SNesting
    {
        const char* pszName;
        QString (*make)(int nDepth);
    };
    const SNesting kNestings[] = {
        {"compound stores in subscripts",
         [](int nDepth)
         {
             QString s = QStringLiteral("i");
             for (int k = 0; k < nDepth; ++k)
             {
                 s = QStringLiteral("a[%1] += 1").arg(s);
             }
             return s + QLatin1Char(';');
         }},
        {"increments of increments", [](int nDepth)
         { return QStringLiteral("a") + QStringLiteral("++").repeated(nDepth) + QLatin1Char(';'); }},
    };
    for (const SNesting& nesting : kNestings)
    {
        SCOPED_TRACE(nesting.pszName);
        const SScriptMovieResult at20 = CompileScriptMovie(nesting.make(20), 7);
        const SScriptMovieResult at40 = CompileScriptMovie(nesting.make(40), 7);
        ASSERT_TRUE(at20.bOk && at40.bOk);
        const qsizetype nPerLevel = (at40.actions.size() - at20.actions.size()) / 20;
        EXPECT_LT(nPerLevel, 64);
        EXPECT_LT(at40.actions.size(), 2 * at20.actions.size() + 64);
    }
}
