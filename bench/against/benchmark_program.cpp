/*
 * Runs a benchmark executable as a child process and turns its output into names or times. Both
 * public calls go through runWith, which starts the child, collects its text and throws on a
 * failing exit status. Listing reads the names from that text, while a timed run has the child
 * write a JSON report to a temporary file and reads the times from there. No state changes between
 * calls, so they can come in any order.
 */
#include "benchmark_program.h"

#include "hxgui.h"

#include <stdexcept>
#include <utility>

namespace qvtest::against
{
namespace
{

/** The exit status of a benchmark program that missed a budget: it ran. */
constexpr juce::uint32 missedBudgetStatus = 3;

/** The benchmark's name as a filter that selects it alone. */
std::string filterFor(const std::string& name)
{
    // The anchors keep a name from also selecting longer ones: unanchored, "Page/10" would match
    // "Page/100" too. Characters that could mean something in a regular expression are escaped, so
    // "a.b" becomes "^a\.b$".
    std::string pattern = "^";
    for (const char c : name)
    {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '_' || c == '/';
        if (!plain)
            pattern += '\\';
        pattern += c;
    }
    return pattern + "$";
}

/** Seconds per unit of Google Benchmark's time units. */
double secondsPer(const juce::String& unit)
{
    if (unit == "ns")
        return 1e-9;
    if (unit == "us")
        return 1e-6;
    if (unit == "ms")
        return 1e-3;
    // Seconds, and also whatever a missing or unknown unit yields.
    return 1.0;
}

/** The times per iteration in a JSON report: every repetition's, or the
    median when the report holds the aggregates only. */
std::vector<double> timesIn(const juce::var& report)
{
    std::vector<double> iterations;
    std::vector<double> medians;
    // Null when the report could not be parsed or holds no such array; the caller then gets an
    // empty list.
    const juce::Array<juce::var>* runs = report["benchmarks"].getArray();
    if (runs == nullptr)
        return iterations;
    for (const juce::var& run : *runs)
    {
        if (static_cast<bool>(run["error_occurred"]))
            continue;
        const double seconds =
            static_cast<double>(run["real_time"]) * secondsPer(run["time_unit"].toString());
        // Single repetitions win over the median, which is returned only if no iteration entry was
        // usable. Other aggregates, such as mean or stddev, are dropped so that they don't count
        // as measurements.
        if (run["run_type"].toString() == "iteration")
            iterations.push_back(seconds);
        else if (run["aggregate_name"].toString() == "median")
            medians.push_back(seconds);
    }
    return iterations.empty() ? medians : iterations;
}

} // namespace

BenchmarkProgram::BenchmarkProgram(std::string label, std::string program)
    : shownAs(std::move(label)), path(std::move(program))
{
}

std::string BenchmarkProgram::runWith(const std::vector<std::string>& arguments,
                                      bool withErrors) const
{
    juce::StringArray command;
    command.add(juce::String(path));
    for (const std::string& argument : arguments)
        command.add(juce::String(argument));
    juce::ChildProcess child;
    if (!child.start(command, juce::ChildProcess::wantStdOut |
                                  (withErrors ? juce::ChildProcess::wantStdErr : 0)))
        throw std::runtime_error("cannot start " + path);
    // Reading comes before waiting: a child that fills the pipe would block on its write and never
    // exit if nobody drained it. The exit status is asked for only once the process has ended.
    const juce::String output = child.readAllProcessOutput();
    child.waitForProcessToFinish(-1);
    const juce::uint32 status = child.getExitCode();
    if (status != 0 && status != missedBudgetStatus)
        throw std::runtime_error(shownAs + "'s " + path + " failed (exit status " +
                                 std::to_string(status) + "):\n" + output.toStdString());
    return output.toStdString();
}

std::vector<std::string> BenchmarkProgram::list(const std::vector<std::string>& arguments) const
{
    std::vector<std::string> listing = arguments;
    // Added last so that it overrides the same flag among the caller's arguments. Standard error
    // is left out of this run, since every non-blank line of the text is taken as a name.
    listing.push_back("--benchmark_list_tests=true");
    juce::StringArray lines;
    lines.addLines(juce::String(runWith(listing, false)));
    std::vector<std::string> names;
    for (const juce::String& line : lines)
        if (line.trim().isNotEmpty())
            names.push_back(line.trim().toStdString());
    return names;
}

std::vector<double> BenchmarkProgram::run(const std::string& name,
                                          const std::vector<std::string>& arguments) const
{
    // Deletes its file when it goes out of scope, which is after the return value has been parsed
    // from it.
    const juce::TemporaryFile report(".json");
    std::vector<std::string> one = arguments;
    // Comes after the caller's arguments, because the last filter given is the one in force and
    // theirs may select many benchmarks.
    one.push_back("--benchmark_filter=" + filterFor(name));
    one.push_back("--benchmark_out=" + report.getFile().getFullPathName().toStdString());
    one.push_back("--benchmark_out_format=json");
    runWith(one, true);
    return timesIn(juce::JSON::parse(report.getFile()));
}

} // namespace qvtest::against
