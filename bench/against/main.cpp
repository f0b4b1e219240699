// qv-bench-against: two revisions' benchmark programs, run in turn benchmark by
// benchmark for a number of rounds, so that whatever else loads the machine
// falls on both alike; then each figure's median for both, their ratio, and a
// mark where the candidate is more than 10% worse.
//
//   qv-bench-against [--rounds N] BASELINE_LABEL BASELINE_PROGRAM
//                    CANDIDATE_LABEL CANDIDATE_PROGRAM [qv-bench arguments]
//
// The arguments go to both programs (a --benchmark_filter selects the
// benchmarks); without a --benchmark_min_time each benchmark runs for 0.1 s of
// timed work per round. Exits with 3 when a figure is marked, 2 for a mistake
// on the command line and 1 when a program fails.
#include "benchmark_program.h"
#include "figure_table.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

using qvtest::against::BenchmarkProgram;
using qvtest::against::FigureTable;

constexpr int defaultRounds = 5;
constexpr const char* defaultMinTime = "--benchmark_min_time=0.1";
constexpr int badUsage = 2;
constexpr int figureMarked = 3;

int usage()
{
    std::cerr << "usage: qv-bench-against [--rounds N] BASELINE_LABEL BASELINE_PROGRAM "
                 "CANDIDATE_LABEL CANDIDATE_PROGRAM [qv-bench arguments]\n";
    return badUsage;
}

/** The benchmarks of both, the candidate's order first. */
std::vector<std::string> unionOf(const std::vector<std::string>& first,
                                 const std::vector<std::string>& second)
{
    std::vector<std::string> names = first;
    for (const std::string& name : second)
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    return names;
}

bool has(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    int rounds = defaultRounds;
    if (arguments.size() >= 2 && arguments[0] == "--rounds")
    {
        rounds = std::atoi(arguments[1].c_str());
        arguments.erase(arguments.begin(), arguments.begin() + 2);
        if (rounds < 1)
            return usage();
    }
    if (arguments.size() < 4)
        return usage();
    const BenchmarkProgram baseline(arguments[0], arguments[1]);
    const BenchmarkProgram candidate(arguments[2], arguments[3]);
    std::vector<std::string> benchmarkArguments(arguments.begin() + 4, arguments.end());
    bool minTimeGiven = false;
    for (const std::string& argument : benchmarkArguments)
        minTimeGiven = minTimeGiven || argument.rfind("--benchmark_min_time", 0) == 0;
    if (!minTimeGiven)
        benchmarkArguments.insert(benchmarkArguments.begin(), defaultMinTime);

    try
    {
        const std::vector<std::string> ofBaseline = baseline.list(benchmarkArguments);
        const std::vector<std::string> ofCandidate = candidate.list(benchmarkArguments);
        const std::vector<std::string> names = unionOf(ofCandidate, ofBaseline);
        FigureTable table;
        for (int round = 0; round < rounds; ++round)
        {
            std::cerr << "qv-bench-against: round " << round + 1 << " of " << rounds << ", "
                      << names.size() << " benchmarks, each run by both programs in turn\n";
            for (std::size_t i = 0; i < names.size(); ++i)
            {
                // Who goes first changes from benchmark to benchmark and from
                // round to round.
                const bool baselineFirst = (i + static_cast<std::size_t>(round)) % 2 == 0;
                for (const bool runBaseline : {baselineFirst, !baselineFirst})
                {
                    const BenchmarkProgram& program = runBaseline ? baseline : candidate;
                    if (!has(runBaseline ? ofBaseline : ofCandidate, names[i]))
                        continue;
                    table.add(names[i],
                              runBaseline ? FigureTable::Side::baseline
                                          : FigureTable::Side::candidate,
                              program.run(names[i], benchmarkArguments));
                }
            }
        }
        std::cout << "\nEach benchmark's median of " << rounds
                  << (rounds == 1 ? " round" : " rounds")
                  << ", in which the two programs ran it in turn; ratio: " << candidate.label()
                  << " against " << baseline.label() << "\n";
        return table.print(std::cout, baseline.label(), candidate.label()) > 0 ? figureMarked : 0;
    }
    catch (const std::exception& failure)
    {
        std::cerr << "qv-bench-against: " << failure.what() << "\n";
        return 1;
    }
}
