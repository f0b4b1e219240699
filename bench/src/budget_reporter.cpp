/*
 * Collects one time per benchmark while the runs are reported, then judges these times against
 * fixed budgets once all have finished. ReportRuns passes each run to keep, which files it under a
 * cleaned name; Finalize then lets each print method pick its benchmarks by name prefix. The names
 * are therefore the link between the registered benchmarks and their tables. Each judged row goes
 * through verdict, whose two counters feed the closing line. Times are held in seconds and scaled
 * only for printing.
 */
#include "budget_reporter.h"

#include "wire_time.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace
{

/** Formats like printf into a string. */
template <typename... Args> std::string format(const char* pattern, Args... args)
{
    // A longer text is cut at 255 characters, not overrun. Strings must be passed as c_str(),
    // since %s cannot take a std::string.
    char text[256];
    std::snprintf(text, sizeof text, pattern, args...);
    return text;
}

/** The counter's value, or 0 when the benchmark has none. */
double counter(const std::map<std::string, double>& counters, const std::string& name)
{
    const auto it = counters.find(name);
    return it == counters.end() ? 0.0 : it->second;
}

} // namespace

void BudgetReporter::ReportRuns(const std::vector<Run>& runs)
{
    // The base class prints the usual console rows; without this call only the summary would
    // appear.
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
        keep(run);
}

void BudgetReporter::keep(const Run& run)
{
    // A failed run has no usable time. Left out here, it has no row in the summary and no budget
    // is checked for it.
    if (run.error_occurred || run.iterations == 0)
        return;
    // Of the aggregates only the median is kept; the mean and the deviation would otherwise
    // overwrite it under the same run name.
    const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    if (run.run_type != Run::RT_Iteration && !median)
        return;
    std::string name = run.run_name.str();
    // Manual or real time says how a benchmark is timed, not what it measures.
    for (const std::string suffix : {"/manual_time", "/real_time"})
        if (name.size() > suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            name.erase(name.size() - suffix.size());
    // With three repetitions the first one makes the entry and fixes its place in the order, the
    // second and third return below, and the median then overwrites the first. If only aggregates
    // are reported, the median makes the entry itself.
    if (figures.count(name) == 0)
        order.push_back(name);
    else if (!median && run.run_type == Run::RT_Iteration && run.repetitions > 1)
        return; // the median of the repetitions follows
    Figure figure;
    // The adjusted time is per iteration in the benchmark's own unit. Dividing by the unit's
    // multiplier turns it back into seconds: 2.5 ms / 1,000 = 0.0025 s, so figures of different
    // units can be compared.
    figure.seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    for (const auto& entry : run.counters)
        figure.counters[entry.first] = entry.second.value;
    figures[name] = figure;
}

std::vector<std::string> BudgetReporter::namesWithPrefix(const std::string& prefix) const
{
    std::vector<std::string> names;
    // The match is anchored at the start of the name, so "Answer/" picks up neither
    // "Delivered/Answer/..." nor "FlowAnswer/...".
    for (const std::string& name : order)
        if (name.compare(0, prefix.size(), prefix) == 0)
            names.push_back(name);
    return names;
}

void BudgetReporter::verdict(std::ostream& out, bool met)
{
    // Counts only rows that are judged, so a benchmark that was filtered out counts neither as met
    // nor as missed.
    ++checked;
    if (!met)
        ++missed;
    out << (met ? "met" : "MISSED");
}

void BudgetReporter::printWireTable(std::ostream& out, const std::string& prefix, bool budgeted)
{
    const std::vector<std::string> names = namesWithPrefix(prefix);
    if (names.empty())
        return;
    out << format("%-40s %6s %9s %10s %8s %10s %8s\n", "", "frame", "wire", "layer", "wire/",
                  "delivered", "wire/");
    out << format("%-40s %6s %9s %10s %8s %10s %8s\n", "", "bytes", "us", "us", "layer", "us",
                  "deliv.");
    for (const std::string& name : names)
    {
        // The names come from order, and each of those has a figure, so the lookup adds no empty
        // entry.
        const Figure& figure = figures[name];
        const double frameBytes = counter(figure.counters, "frame_bytes");
        const double wire = WireTime::seconds(frameBytes);
        // A frame that takes 2 ms on the wire and 1.6 us in the layer gives 1,250, which meets the
        // least ratio of 1,000. The floor of 1e-12 s prevents a division by zero.
        const double ratio = wire / std::max(figure.seconds, 1e-12);
        out << format("%-40s %6.0f %9.1f %10.3f %8.0f ", name.c_str(), frameBytes, wire * 1e6,
                      figure.seconds * 1e6, ratio);
        // Looked up with find because the delivered run may be absent; its columns then stay blank
        // to keep the verdicts aligned. The delivered time is shown only, and the verdict rests on
        // the layer's own time.
        const auto delivered = figures.find(deliveredPrefix + name);
        if (delivered != figures.end())
            out << format("%10.3f %8.0f ", delivered->second.seconds * 1e6,
                          wire / std::max(delivered->second.seconds, 1e-12));
        else
            out << format("%10s %8s ", "", "");
        if (budgeted)
            verdict(out, ratio >= leastWireRatio);
        out << "\n";
    }
}

void BudgetReporter::printLevels(std::ostream& out)
{
    for (const std::string& name : namesWithPrefix("Level/"))
    {
        const Figure& figure = figures[name];
        // Tests for the counter itself, since counter() would return 0 for a missing one and that
        // would meet the bytes budget.
        if (figure.counters.count("bytes_per_slot") == 0)
            continue;
        const double bytes = counter(figure.counters, "bytes_per_slot");
        out << format("%-44s %9.3f ms %8.1f bytes/slot  ", name.c_str(), figure.seconds * 1e3,
                      bytes);
        verdict(out, figure.seconds < mostLevelSeconds && bytes <= mostBytesPerSlot);
        out << "\n";
    }
}

void BudgetReporter::printPages(std::ostream& out, const std::string& prefix, bool budgeted)
{
    // Page operations are named <operation>/<place>/<size>: pair the sizes.
    std::vector<std::string> operations;
    // Pointers into figures stay valid because a std::map does not move its elements when others
    // are added.
    std::map<std::string, std::vector<const Figure*>> sizes;
    for (const std::string& name : namesWithPrefix(prefix))
    {
        // "Page/turnPage/start/20" is filed under "Page/turnPage/start". The two sizes share that
        // key, in the order they ran.
        const std::string operation = name.substr(0, name.rfind('/'));
        if (sizes.count(operation) == 0)
            operations.push_back(operation);
        sizes[operation].push_back(&figures[name]);
    }
    out << format("%-44s %12s %12s %7s\n", "", "small ns", "largest ns", "ratio");
    for (const std::string& operation : operations)
    {
        const std::vector<const Figure*>& pair = sizes[operation];
        // Without both sizes, as when a filter leaves one out, there is nothing to compare and the
        // row is dropped.
        if (pair.size() != 2)
            continue;
        // The first entry is taken as the small level, so the benchmarks must register the small
        // size before the largest.
        const double small = pair[0]->seconds;
        const double large = pair[1]->seconds;
        // The larger time goes on top whichever level it belongs to: 100 ns against 150 ns gives
        // 1.5 either way round.
        const double ratio = std::max(small, large) / std::max(std::min(small, large), 1e-12);
        out << format("%-44s %12.1f %12.1f %6.2fx  ", operation.c_str(), small * 1e9, large * 1e9,
                      ratio);
        if (budgeted)
            verdict(out, ratio <= mostPageRatio);
        out << "\n";
    }
}

void BudgetReporter::printLookups(std::ostream& out)
{
    for (const std::string& name : namesWithPrefix("Tree/"))
    {
        const double seconds = figures[name].seconds;
        out << format("%-44s %12.1f ns  ", name.c_str(), seconds * 1e9);
        verdict(out, seconds <= mostLookupSeconds);
        out << "\n";
    }
}

void BudgetReporter::printChains(std::ostream& out)
{
    const Figure* shallowest = nullptr;
    const Figure* deepest = nullptr;
    for (const std::string& name : namesWithPrefix("Chain/"))
    {
        const Figure& figure = figures[name];
        const double folders = counter(figure.counters, "folders");
        // A chain without a folder count cannot be placed by depth, and the time per folder below
        // would divide by zero.
        if (folders <= 0)
            continue;
        if (shallowest == nullptr || folders < counter(shallowest->counters, "folders"))
            shallowest = &figure;
        if (deepest == nullptr || folders > counter(deepest->counters, "folders"))
            deepest = &figure;
        out << format("%-44s %9.3f ms %9.0f folders %7.3f us/folder\n", name.c_str(),
                      figure.seconds * 1e3, folders, figure.seconds * 1e6 / folders);
    }
    if (deepest == nullptr)
        return;
    out << format("%-44s %9.3f ms  ", "deepest chain, in all", deepest->seconds * 1e3);
    verdict(out, deepest->seconds <= mostChainSeconds);
    out << "\n";
    // With a single chain both pointers meet in the same figure, and there is no growth to judge.
    if (shallowest == deepest)
        return;
    const double folderGrowth =
        counter(deepest->counters, "folders") / counter(shallowest->counters, "folders");
    const double timeGrowth = deepest->seconds / std::max(shallowest->seconds, 1e-12);
    out << format("%-44s %8.2fx the folders, %5.2fx the time  ", "growth", folderGrowth,
                  timeGrowth);
    // If 1,000 folders take 1 ms and 3,000 take 3.5 ms, the folders grow 3x, which allows 3.75x
    // the time; 3.5x meets it.
    verdict(out, timeGrowth <= mostChainGrowth * folderGrowth);
    out << "\n";
}

void BudgetReporter::Finalize()
{
    ConsoleReporter::Finalize();
    std::ostream& out = GetOutputStream();
    // Reset before any table is printed, since the verdicts of all the tables add up to the last
    // line and to missedBudgets().
    missed = 0;
    checked = 0;
    out << "\nAnswers: the link's time for the frame against the layer's own time, with the "
           "notifications\ndropped by the platform (budget: at least "
        << leastWireRatio
        << "x); delivered: the same with every notification\nposted to the "
           "host window and delivered before the next answer\n";
    printWireTable(out, "Answer/", true);
    out << "\nAnswers that move the list (a whole browse flow: move, publish, prefetch, "
           "follow-up\nrequest; no budget)\n";
    printWireTable(out, "FlowAnswer/", false);
    out << "\nCommands: the same figures, for comparison (no budget)\n";
    printWireTable(out, "Command/", false);
    out << "\nLevels: building the empty child slots (budget: under " << mostLevelSeconds * 1e3
        << " ms, at most " << mostBytesPerSlot << " bytes per slot)\n";
    printLevels(out);
    out << "\nPage operations on the small and the largest level (budget: within " << mostPageRatio
        << "x)\n";
    printPages(out, "Page/", true);
    out << "\nBrowse flows of the page keys on the two levels: move, publish and prefetch "
           "(no budget)\n";
    printPages(out, "Flow/", false);
    out << "\nTree lookups from the root in the widest and the deepest trees of 65,534 folders "
           "(budget: at most "
        << mostLookupSeconds * 1e9 << " ns)\n";
    printLookups(out);
    out << "\nA chain of folders described record by record through the receive path "
           "(budget: at most "
        << mostChainSeconds * 1e3 << " ms for the deepest; growth at most " << mostChainGrowth
        << "x the folders' growth)\n";
    printChains(out);
    out << "\nqv-monitor: a frame through its relay against one pseudo-terminal (budget: at "
           "most "
        << mostMonitorSeconds * 1e3 << " ms more)\n";
    printMonitor(out);
    // Must come after the last table, when every verdict has been counted. With no budgeted
    // benchmark run it reads "0 of 0 budgets met".
    out << "\n" << (checked - missed) << " of " << checked << " budgets met\n";
}

void BudgetReporter::printMonitor(std::ostream& out)
{
    for (const std::string& relayed : namesWithPrefix("Monitor/Relayed/"))
    {
        // The size after the last slash finds the partner: "Monitor/Relayed/64" is compared with
        // "Monitor/Direct/64", and a size without a direct run is skipped.
        const std::string size = relayed.substr(relayed.rfind('/') + 1);
        const auto direct = figures.find("Monitor/Direct/" + size);
        if (direct == figures.end())
            continue;
        // Direct 120 us and relayed 900 us give 780 us added, within the 1,000 us allowed. A
        // relayed run that happens to be faster gives a negative figure, which also meets the
        // budget.
        const double added = figures[relayed].seconds - direct->second.seconds;
        out << format("  %4s bytes  direct %8.1f us  relayed %8.1f us  added %8.1f us  ",
                      size.c_str(), direct->second.seconds * 1e6, figures[relayed].seconds * 1e6,
                      added * 1e6);
        verdict(out, added <= mostMonitorSeconds);
        out << "\n";
    }
}
