#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QByteArray>
#include <QStringList>

// The table of interpreter cases: hand-assembled action lists with the trace they print, for each SWF
// version they run in. Cases marked for the oracle print the same under the independent player.
namespace acttest
{
struct SActionCase
{
    const char* pName;
    std::vector<int> aVersions;
    std::function<QByteArray(int nVersion)> build;
    QStringList aExpected; // the trace output, the same for each version
    bool bOracle = true;   // the independent player prints the same
    std::function<QStringList(int nVersion)> expectedFor = nullptr; // when it differs per version
};

const std::vector<SActionCase>& ActionCases();
} // namespace acttest
