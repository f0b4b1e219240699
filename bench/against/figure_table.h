#pragma once

// The figures of two benchmark programs side by side: each benchmark's median
// time for both, their ratio, and a mark where the candidate is worse by more
// than the margin.

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace qvtest::against
{

/** The times each of two programs gave, benchmark by benchmark. */
class FigureTable
{
public:
    /** The program that is compared with the other. */
    enum class Side
    {
        baseline,
        candidate
    };

    /** A candidate's figure more than this ratio of the baseline's is marked worse. */
    static constexpr double mostRatio = 1.10;

    /** Keeps times of the benchmark of that full name from one side. */
    void add(const std::string& name, Side side, const std::vector<double>& seconds);

    /** Prints one line per benchmark in the order first added: both medians
        (the baseline's first), the candidate's against the baseline's, and
        the mark; benchmarks that only one side has are listed after. Returns
        the number of figures marked worse. */
    int print(std::ostream& out, const std::string& baseline, const std::string& candidate) const;

    /** The median of the times: the middle one, or the mean of the middle two. */
    static double median(std::vector<double> seconds);

private:
    /** A benchmark's times from both sides. */
    struct Times
    {
        std::vector<double> baseline;
        std::vector<double> candidate;
    };

    std::vector<std::string> order;
    std::map<std::string, Times> times;
};

} // namespace qvtest::against
