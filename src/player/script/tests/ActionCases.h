#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QByteArray>
#include <QStringList>

// The table of interpreter cases: hand-assembled action lists with the trace they print, for each SWF
// version they run in. Cases not marked as differing print the same under the independent player.
namespace acttest
{
struct SActionCase
{
    const char* pName;
    std::vector<int> aVersions;
    std::function<QByteArray(int nVersion)> build;
    QStringList aExpected; // the trace output, the same for each version
    // Why the independent player prints something else, which keeps the case out of the comparison with
    // it; null: it prints the same.
    const char* pOracleDiffers = nullptr;
    std::function<QStringList(int nVersion)> expectedFor = nullptr; // when it differs per version
    bool bAnyOrder = false; // the trace lines may come in any order (the member map's order)
};

const std::vector<SActionCase>& ActionCases();
} // namespace acttest
