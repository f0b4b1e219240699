/*
 * Gathers benchmark results as they are reported and, after the last one, judges them against the
 * budgets in the class constants. ReportRuns() passes its runs to keep(), which files time and
 * counters in figures under a cleaned name and notes the run order in order. Finalize() then
 * prints the tables one after another; they pick their rows by name prefix, so a renamed benchmark
 * drops out of its table. Budgeted rows go through verdict(), whose two counts give the closing
 * total and missedBudgets(). Times are kept in seconds and scaled when printed.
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
    // Longer text is cut at 255 characters and still null-terminated, so a very long name shortens
    // its row rather than overrunning the buffer. The arguments end up in C varargs, which is why
    // callers pass c_str() and not a std::string.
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
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
        keep(run);
}

// With three repetitions the first run is stored, the second and third return early, and the
// median overwrites the first. If only aggregates are reported, the median adds the name itself. A
// name enters order once and in the same call gets its entry in figures, so the tables can index
// figures by these names without creating empty entries.
void BudgetReporter::keep(const Run& run)
{
    if (run.error_occurred || run.iterations == 0)
        return;
    // Other aggregates, such as the mean or the standard deviation, are dropped; they would
    // overwrite the figure under the same name.
    const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    if (run.run_type != Run::RT_Iteration && !median)
        return;
    // The size has to end the name: "Page/publishPage/end/100/manual_time" becomes
    // "Page/publishPage/end/100", and printPages() and printMonitor() split at the last slash.
    std::string name = run.run_name.str();
    // Manual or real time says how a benchmark is timed, not what it measures.
    for (const std::string suffix : {"/manual_time", "/real_time"})
        if (name.size() > suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            name.erase(name.size() - suffix.size());
    if (figures.count(name) == 0)
        order.push_back(name);
    else if (!median && run.run_type == Run::RT_Iteration && run.repetitions > 1)
        return; // the median of the repetitions follows
    Figure figure;
    // The adjusted time is per iteration in the run's own unit and the multiplier is units per
    // second, so 25 us becomes 25 / 1e6 = 0.000025 s.
    figure.seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    for (const auto& entry : run.counters)
        figure.counters[entry.first] = entry.second.value;
    figures[name] = figure;
}

// The match is anchored at the start of the name, so "Answer/" selects neither "FlowAnswer/..."
// nor "Delivered/Answer/...".
std::vector<std::string> BudgetReporter::namesWithPrefix(const std::string& prefix) const
{
    std::vector<std::string> names;
    for (const std::string& name : order)
        if (name.compare(0, prefix.size(), prefix) == 0)
            names.push_back(name);
    return names;
}

// Counts every budget it is given, met or not. A benchmark that was not run never gets here and so
// counts neither as met nor as missed.
void BudgetReporter::verdict(std::ostream& out, bool met)
{
    ++checked;
    if (!met)
        ++missed;
    out << (met ? "met" : "MISSED");
}

double BudgetReporter::secondsOf(const std::string& name) const
{
    const auto it = figures.find(name);
    return it == figures.end() ? -1.0 : it->second.seconds;
}

// One send at 0.2 us and two fetches at 0.1 us per call give 0.4 us. Without a "fetches" counter
// the share is unknown; a missing "sends" counter just adds nothing.
double BudgetReporter::dataLayerShare(const Figure& figure) const
{
    const double send = secondsOf(dataLayerSend);
    const double fetch = secondsOf(dataLayerFetch);
    if (send < 0 || fetch < 0 || figure.counters.count("fetches") == 0)
        return -1.0;
    return counter(figure.counters, "sends") * send + counter(figure.counters, "fetches") * fetch;
}

// Prefixes other than the two budgeted ones, such as "FlowAnswer/", get 0, which printWireTable()
// takes as no budget. The "published" counter is compared with 0.5 because it is a floating-point
// number per call, not an exact 1.
double BudgetReporter::leastWireRatio(const std::string& prefix, const Figure& figure) const
{
    if (prefix == "Command/")
        return leastCommandRatio;
    if (prefix != "Answer/")
        return 0.0;
    // An answer that completes the page it is on publishes it once per call.
    return counter(figure.counters, "published") > 0.5 ? leastPublishingAnswerRatio
                                                       : leastAnswerRatio;
}

void BudgetReporter::printDataLayer(std::ostream& out)
{
    const auto shown = [&](const char* name)
    {
        const double seconds = secondsOf(name);
        return seconds < 0 ? std::string("not run") : format("%.3f us", seconds * 1e6);
    };
    out << "The test data layer, part of every figure of the answers, commands and chains: "
           "one send "
        << shown(dataLayerSend) << ",\none fetch " << shown(dataLayerFetch)
        << "; \"data layer\" below is its share, by the sends and fetches of each call\n";
}

void BudgetReporter::printWireTable(std::ostream& out, const std::string& prefix)
{
    const std::vector<std::string> names = namesWithPrefix(prefix);
    if (names.empty())
        return;
    out << format("%-40s %6s %9s %9s %7s %7s %7s %9s %7s\n", "", "frame", "wire", "layer", "data",
                  "wire/", "budget", "delivered", "wire/");
    out << format("%-40s %6s %9s %9s %7s %7s %7s %9s %7s\n", "", "bytes", "us", "us", "layer",
                  "layer", "", "us", "deliv.");
    for (const std::string& name : names)
    {
        const Figure& figure = figures[name];
        const double frameBytes = counter(figure.counters, "frame_bytes");
        const double wire = WireTime::seconds(frameBytes);
        // A frame of 5000 us on the wire against 2 us in the layer gives 2500x, so larger is
        // better here. The floor of 1e-12 s avoids a division by zero.
        const double ratio = wire / std::max(figure.seconds, 1e-12);
        const double share = dataLayerShare(figure);
        const double least = leastWireRatio(prefix, figure);
        out << format("%-40s %6.0f %9.1f %9.3f ", name.c_str(), frameBytes, wire * 1e6,
                      figure.seconds * 1e6)
            << (share < 0 ? format("%7s ", "") : format("%7.3f ", share * 1e6))
            << format("%7.0f ", ratio)
            << (least > 0 ? format("%6.0fx ", least) : format("%7s ", ""));
        // The delivered run is set against the same wire time, as it carries the same frame. It
        // fills two columns and has no influence on the verdict.
        const auto delivered = figures.find(deliveredPrefix + name);
        if (delivered != figures.end())
            out << format("%9.3f %7.0f ", delivered->second.seconds * 1e6,
                          wire / std::max(delivered->second.seconds, 1e-12));
        else
            out << format("%9s %7s ", "", "");
        // The verdict uses the unrounded ratio: 2499.7 is printed as 2500 but misses a budget of
        // 2500.
        if (least > 0)
            verdict(out, ratio >= least);
        out << "\n";
    }
}

void BudgetReporter::printLevels(std::ostream& out)
{
    for (const std::string& name : namesWithPrefix("Level/"))
    {
        const Figure& figure = figures[name];
        if (figure.counters.count("bytes_per_slot") == 0)
            continue;
        const double bytes = counter(figure.counters, "bytes_per_slot");
        out << format("%-44s %9.3f ms %8.1f bytes/slot  ", name.c_str(), figure.seconds * 1e3,
                      bytes);
        // The time must stay strictly below its limit while the bytes may reach theirs: 4.2 ms
        // with 96 bytes is met, 5 ms is not. Both together count as one budget.
        verdict(out, figure.seconds < mostLevelSeconds && bytes <= mostBytesPerSlot);
        out << "\n";
    }
}

// The columns follow the order run, so the small size must be registered before the largest. An
// operation without exactly two sizes, as after a filtered run, is left out.
void BudgetReporter::printPages(std::ostream& out, const std::string& prefix, bool budgeted)
{
    // Page operations are named <operation>/<place>/<size>: pair the sizes.
    std::vector<std::string> operations;
    std::map<std::string, std::vector<const Figure*>> sizes;
    for (const std::string& name : namesWithPrefix(prefix))
    {
        const std::string operation = name.substr(0, name.rfind('/'));
        if (sizes.count(operation) == 0)
            operations.push_back(operation);
        // Pointers into figures stay valid because a std::map does not move its elements.
        sizes[operation].push_back(&figures[name]);
    }
    out << format("%-44s %12s %12s %7s\n", "", "small ns", "largest ns", "ratio");
    for (const std::string& operation : operations)
    {
        const std::vector<const Figure*>& pair = sizes[operation];
        if (pair.size() != 2)
            continue;
        const double small = pair[0]->seconds;
        const double large = pair[1]->seconds;
        // The slower time is divided by the faster, whichever size it belongs to: 100 ns and 180
        // ns give 1.8x either way round.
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

// Prints a row per chain while finding the two extremes, then judges the deepest chain's cost per
// folder and the growth between the extremes.
void BudgetReporter::printChains(std::ostream& out)
{
    const Figure* shallowest = nullptr;
    const Figure* deepest = nullptr;
    for (const std::string& name : namesWithPrefix("Chain/"))
    {
        const Figure& figure = figures[name];
        const double folders = counter(figure.counters, "folders");
        // The folder count is a divisor below, so a chain without a positive one is skipped.
        if (folders <= 0)
            continue;
        if (shallowest == nullptr || folders < counter(shallowest->counters, "folders"))
            shallowest = &figure;
        if (deepest == nullptr || folders > counter(deepest->counters, "folders"))
            deepest = &figure;
        const double share = dataLayerShare(figure);
        out << format("%-40s %9.3f ms %9.0f folders %7.3f us/folder", name.c_str(),
                      figure.seconds * 1e3, folders, figure.seconds * 1e6 / folders)
            << (share < 0 ? std::string() : format(", data layer %.3f us", share * 1e6 / folders))
            << "\n";
    }
    if (deepest == nullptr)
        return;
    const double perFolder = deepest->seconds / counter(deepest->counters, "folders");
    const double reference = secondsOf(chainReference);
    // This excludes both the negative value of a reference that was not run and a zero that could
    // not be divided by.
    if (reference > 0)
    {
        const double ratio = perFolder / reference;
        out << format("%-40s %7.3f us  %5.2fx %s (%.3f us)  ", "deepest chain, one folder",
                      perFolder * 1e6, ratio, chainReference, reference * 1e6);
        verdict(out, ratio <= mostChainFolderRatio);
        out << "\n";
    }
    else
        out << format("%-40s %7.3f us  (no budget: %s was not run)\n", "deepest chain, one folder",
                      perFolder * 1e6, chainReference);
    // With a single chain both pointers name the same figure and there is no growth to judge.
    if (shallowest == deepest)
        return;
    const double folderGrowth =
        counter(deepest->counters, "folders") / counter(shallowest->counters, "folders");
    const double timeGrowth = deepest->seconds / std::max(shallowest->seconds, 1e-12);
    out << format("%-40s %8.2fx the folders, %5.2fx the time  ", "growth", folderGrowth,
                  timeGrowth);
    // With 4x the folders the limit is 1.25 * 4 = 5x the time, so growing from 20 ms to 90 ms
    // (4.5x) is met.
    verdict(out, timeGrowth <= mostChainGrowth * folderGrowth);
    out << "\n";
}

void BudgetReporter::Finalize()
{
    ConsoleReporter::Finalize();
    std::ostream& out = GetOutputStream();
    // The counts start afresh for this summary and are final once printMonitor() has returned, so
    // the total has to be printed last.
    missed = 0;
    checked = 0;
    out << "\n";
    printDataLayer(out);
    out << "\nAnswers: the link's time for the frame against the layer's own time, with the "
           "notifications\ndropped by the platform (budget: at least "
        << leastAnswerRatio << "x, " << leastPublishingAnswerRatio
        << "x for an answer that publishes a page);\ndelivered: the same with every "
           "notification posted to the host window and delivered before\nthe next answer\n";
    printWireTable(out, "Answer/");
    out << "\nAnswers that move the list (a whole browse flow: move, publish, prefetch, "
           "follow-up\nrequest; no budget)\n";
    printWireTable(out, "FlowAnswer/");
    out << "\nCommands: a packet built and handed to the data layer (budget: at least "
        << leastCommandRatio << "x)\n";
    printWireTable(out, "Command/");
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
           "(budget: one folder\nof the deepest at most "
        << mostChainFolderRatio << "x one folder record; growth at most " << mostChainGrowth
        << "x the folders' growth)\n";
    printChains(out);
    out << "\nqv-monitor: a frame through its relay against one pseudo-terminal (budget: at "
           "most "
        << mostMonitorSeconds * 1e3 << " ms more)\n";
    printMonitor(out);
    out << "\n" << (checked - missed) << " of " << checked << " budgets met\n";
}

void BudgetReporter::printMonitor(std::ostream& out)
{
    for (const std::string& relayed : namesWithPrefix("Monitor/Relayed/"))
    {
        const std::string size = relayed.substr(relayed.rfind('/') + 1);
        const auto direct = figures.find("Monitor/Direct/" + size);
        if (direct == figures.end())
            continue;
        // Direct 300 us and relayed 900 us add 600 us, within the 1 ms. A relayed run that came
        // out faster gives a negative value and is met.
        const double added = figures[relayed].seconds - direct->second.seconds;
        out << format("  %4s bytes  direct %8.1f us  relayed %8.1f us  added %8.1f us  ",
                      size.c_str(), direct->second.seconds * 1e6, figures[relayed].seconds * 1e6,
                      added * 1e6);
        verdict(out, added <= mostMonitorSeconds);
        out << "\n";
    }
}
