#pragma once

// One revision's benchmark program (qv-bench), run as a child process one
// benchmark at a time, so that two revisions' programs can take turns.

#include <string>
#include <vector>

namespace qvtest::against
{

/** A benchmark program and the name it is shown by. */
class BenchmarkProgram
{
public:
    /** The program at path, shown as label. */
    BenchmarkProgram(std::string label, std::string path);

    /** The name the program is shown by (a revision). */
    const std::string& label() const { return shownAs; }

    /** The full names of the benchmarks that the arguments select (their
        --benchmark_filter), in the order the program runs them. Throws
        std::runtime_error when the program fails. */
    std::vector<std::string> list(const std::vector<std::string>& arguments) const;

    /** Runs the one benchmark of that full name with the arguments and
        returns its time per iteration in seconds, one per repetition; empty
        when the benchmark skipped with an error. The program's own output is
        dropped. Throws std::runtime_error when the program fails (an exit
        status other than 0, or 3 for a missed budget). */
    std::vector<double> run(const std::string& name,
                            const std::vector<std::string>& arguments) const;

private:
    /** Runs the program with the arguments; returns what it wrote to its
        standard output, and to its standard error when withErrors. */
    std::string runWith(const std::vector<std::string>& arguments, bool withErrors) const;

    std::string shownAs;
    std::string path;
};

} // namespace qvtest::against
