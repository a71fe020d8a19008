#pragma once

// A console reporter that, after the usual table, says how each benchmark's time grows with its size
// argument and how paired benchmarks compare, so that the goals on growth and on ratios can be read
// off one run instead of being worked out by hand:
//   growth BM_Save 10000 -> 100000: cpu x10.4 (per item x1.04, n log n per item x1.25), real x11.0
//   ratio BM_Read/100000 : BM_Write/100000: cpu 1.62, real 1.70
// With repetitions the medians are compared. CPU time is the steadier figure on a loaded machine.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>
#include <unistd.h>

namespace benchgrowth
{
class CGrowthReporter : public benchmark::ConsoleReporter
{
public:
    // Each pair names the family whose time is divided and the family it is divided by.
    explicit CGrowthReporter(std::vector<std::pair<std::string, std::string>> aRatios = {})
        : ConsoleReporter(isatty(fileno(stdout)) ? OO_Color : OO_None)
        , m_aRatios(std::move(aRatios))
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
        {
            const bool bMedian = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool bSingle = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            if (run.error_occurred || !(bMedian || bSingle))
            {
                continue;
            }
            STimes& t = m_times[run.run_name.function_name][run.run_name.args];
            t.dCpu = run.GetAdjustedCPUTime();
            t.dReal = run.GetAdjustedRealTime();
        }
    }

    void Finalize() override
    {
        std::ostream& out = GetOutputStream();
        for (const auto& [strFamily, byArg] : m_times)
        {
            // Sizes in increasing order; arguments that are not one plain number have no growth.
            std::vector<std::pair<double, const STimes*>> sizes;
            for (const auto& [strArg, times] : byArg)
            {
                char* pEnd = nullptr;
                const double n = std::strtod(strArg.c_str(), &pEnd);
                if (!strArg.empty() && pEnd && *pEnd == '\0' && n > 1)
                {
                    sizes.emplace_back(n, &times);
                }
            }
            std::sort(sizes.begin(), sizes.end());
            for (size_t i = 1; i < sizes.size(); ++i)
            {
                const auto [n0, a] = sizes[i - 1];
                const auto [n1, b] = sizes[i];
                const double dCpu = b->dCpu / a->dCpu;
                const double dLinear = n1 / n0;
                const double dNLogN = dLinear * std::log(n1) / std::log(n0);
                out << Format("growth %s %.0f -> %.0f: cpu x%.2f (per item x%.2f, n log n per item x%.2f), "
                              "real x%.2f\n",
                              strFamily.c_str(), n0, n1, dCpu, dCpu / dLinear, dCpu / dNLogN,
                              b->dReal / a->dReal);
            }
        }
        for (const auto& [strOver, strUnder] : m_aRatios)
        {
            const auto itOver = m_times.find(strOver);
            const auto itUnder = m_times.find(strUnder);
            if (itOver == m_times.end() || itUnder == m_times.end())
            {
                continue;
            }
            for (const auto& [strArg, over] : itOver->second)
            {
                const auto it = itUnder->second.find(strArg);
                if (it != itUnder->second.end())
                {
                    out << Format("ratio %s/%s : %s/%s: cpu %.2f, real %.2f\n", strOver.c_str(),
                                  strArg.c_str(), strUnder.c_str(), strArg.c_str(),
                                  over.dCpu / it->second.dCpu, over.dReal / it->second.dReal);
                }
            }
        }
        ConsoleReporter::Finalize();
    }

private:
    struct STimes
    {
        double dCpu = 0.0;
        double dReal = 0.0;
    };

    template <typename... Args>
    static std::string Format(const char* pszFormat, Args... args)
    {
        char sz[512];
        std::snprintf(sz, sizeof(sz), pszFormat, args...);
        return sz;
    }

    std::vector<std::pair<std::string, std::string>> m_aRatios;
    std::map<std::string, std::map<std::string, STimes>> m_times; // family, then argument
};

// Runs the benchmarks the command line selects with the growth report after the table.
inline void RunWithGrowthReport(std::vector<std::pair<std::string, std::string>> aRatios = {})
{
    CGrowthReporter reporter(std::move(aRatios));
    benchmark::RunSpecifiedBenchmarks(&reporter);
}
} // namespace benchgrowth
