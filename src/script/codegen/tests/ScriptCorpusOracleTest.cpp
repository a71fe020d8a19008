// The code generator's corpus: each script under tests/data/scripts/codegen names the SWF versions it
// compiles for on its first line ("// versions: 4 5 6 7") and has its expected trace beside it. Every
// version must compile it, and the independent player must print the expected trace, the same for each.

#include <gtest/gtest.h>

#include "CodegenCorpus.h"
#include "Oracle.h"
#include "TestSupport.h"
#include "script/codegen/ScriptMovie.h"

namespace
{
using SCorpusScript = bztest::SCodegenScript;
using bztest::LoadCodegenCorpus;

QByteArray CompileVersionMovie(const std::vector<SCorpusScript>& aScripts, int nVersion)
{
    QStringList aErrors;
    const QByteArray movie = bztest::CodegenVersionMovie(aScripts, nVersion, &aErrors);
    EXPECT_FALSE(movie.isEmpty()) << aErrors.join(u'\n').toStdString();
    return movie;
}

// The trace lines of each script, by the markers.
std::map<QString, QStringList> SplitTrace(const QStringList& aLines)
{
    std::map<QString, QStringList> aTraces;
    QStringList* pCurrent = nullptr;
    for (const QString& strLine : aLines)
    {
        if (strLine.startsWith(bztest::CodegenCorpusMarker(QString())))
        {
            pCurrent = &aTraces[strLine.mid(bztest::CodegenCorpusMarker(QString()).size())];
        }
        else if (pCurrent != nullptr)
        {
            pCurrent->append(strLine);
        }
    }
    return aTraces;
}
} // namespace

TEST(ScriptCorpus, EveryScriptCompilesForTheVersionsItNames)
{
    const std::vector<SCorpusScript> aScripts = LoadCodegenCorpus();
    ASSERT_GE(aScripts.size(), 10u);
    for (const SCorpusScript& script : aScripts)
    {
        SCOPED_TRACE(script.strName.toStdString());
        EXPECT_FALSE(script.aVersions.isEmpty());
        EXPECT_FALSE(script.aExpected.isEmpty());
        for (int nVersion : script.aVersions)
        {
            SCOPED_TRACE(nVersion);
            const SScriptMovieResult result = CompileScriptMovie(script.strText, nVersion, script.strName);
            EXPECT_TRUE(result.bOk) << result.aErrors.join(u'\n').toStdString();
            EXPECT_GT(result.nActions, 0);
        }
    }
}

TEST(ScriptCorpusOracle, IndependentPlayerTracesTheExpectedOutputInEveryVersion)
{
    BZ_SKIP_WITHOUT_ORACLE();
    const std::vector<SCorpusScript> aScripts = LoadCodegenCorpus();
    for (int nVersion : {4, 5, 6, 7})
    {
        SCOPED_TRACE(nVersion);
        const QByteArray movie = CompileVersionMovie(aScripts, nVersion);
        const bztest::SOracleResult run = bztest::RunOracle(
            QStringLiteral("trace"), movie, {QStringLiteral("--frames"), QStringLiteral("1")});
        ASSERT_EQ(run.nExitCode, 0) << run.strErrors.toStdString();
        const std::map<QString, QStringList> aTraces = SplitTrace(run.aLines);
        for (const SCorpusScript& script : aScripts)
        {
            if (!script.aVersions.contains(nVersion))
            {
                continue;
            }
            SCOPED_TRACE(script.strName.toStdString());
            const auto it = aTraces.find(script.strName);
            ASSERT_NE(it, aTraces.end()) << run.strErrors.toStdString();
            EXPECT_EQ(it->second.join(u'\n').toStdString(), script.aExpected.join(u'\n').toStdString());
        }
    }
}
