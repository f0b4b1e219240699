/*
 * Collects times per benchmark for two sides and prints them as a comparison. Calls to add append
 * to the lists kept under the full name, so several rounds pool their times, and print reduces
 * each list to a median only when it writes the row. A separate list of names remembers the order
 * of arrival, since the map sorts by name.
 */
#include "figure_table.h"

#include <algorithm>
#include <cstdio>

namespace qvtest::against
{
namespace
{

/** A time in the unit that suits it, to four significant figures or so. */
std::string shown(double seconds)
{
    const char* unit = "s";
    double value = seconds;
    // The nanosecond limit is 100 ns, not 1 us: 5e-8 s shows as "50.000 ns", but 2.5e-7 s as
    // "0.250 us".
    if (seconds < 1e-7)
    {
        unit = "ns";
        value = seconds * 1e9;
    }
    else if (seconds < 1e-3)
    {
        unit = "us";
        value = seconds * 1e6;
    }
    else if (seconds < 1.0)
    {
        unit = "ms";
        value = seconds * 1e3;
    }
    char text[32];
    std::snprintf(text, sizeof text, value < 100 ? "%.3f %s" : "%.1f %s", value, unit);
    return text;
}

/** The name a benchmark is known by: how it is timed is not part of it. */
std::string figureName(const std::string& name)
{
    // Shortens the name for display only; the table's keys keep the suffix. A name that consists
    // of nothing but the suffix stays whole.
    for (const std::string suffix : {"/manual_time", "/real_time"})
        if (name.size() > suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            return name.substr(0, name.size() - suffix.size());
    return name;
}

} // namespace

void FigureTable::add(const std::string& name, Side side, const std::vector<double>& seconds)
{
    // Must be checked before times[name] below, which creates the entry and would make every name
    // look known.
    if (times.count(name) == 0)
        order.push_back(name);
    Times& kept = times[name];
    std::vector<double>& into = side == Side::baseline ? kept.baseline : kept.candidate;
    into.insert(into.end(), seconds.begin(), seconds.end());
}

// Takes its own copy, because sorting would otherwise reorder the caller's times. For 1, 3, 4 and
// 10 the result is (3 + 4) / 2 = 3.5; no times give 0.
double FigureTable::median(std::vector<double> seconds)
{
    if (seconds.empty())
        return 0.0;
    std::sort(seconds.begin(), seconds.end());
    const std::size_t middle = seconds.size() / 2;
    return seconds.size() % 2 == 1 ? seconds[middle] : (seconds[middle - 1] + seconds[middle]) / 2;
}

int FigureTable::print(std::ostream& out, const std::string& baseline,
                       const std::string& candidate) const
{
    char line[256];
    std::snprintf(line, sizeof line, "%-44s %13.13s %13.13s %8s\n", "", baseline.c_str(),
                  candidate.c_str(), "ratio");
    out << line;
    int worse = 0;
    int better = 0;
    std::vector<std::string> oneSided;
    for (const std::string& name : order)
    {
        const Times& kept = times.at(name);
        if (kept.baseline.empty() || kept.candidate.empty())
        {
            oneSided.push_back(name);
            continue;
        }
        const double before = median(kept.baseline);
        const double after = median(kept.candidate);
        // The floor avoids a division by zero when the baseline's median is 0.
        const double ratio = after / std::max(before, 1e-15);
        const bool marked = ratio > mostRatio;
        worse += marked ? 1 : 0;
        // The margin mirrored below 1: with 1.10, a ratio under 0.90 counts as better. From 2.0
        // us, 2.3 us gives 1.15 and is marked, 1.7 us gives 0.85 and is better, and 2.1 us is
        // neither.
        better += ratio < 2.0 - mostRatio ? 1 : 0;
        std::snprintf(line, sizeof line, "%-44s %13s %13s %7.2fx%s\n", figureName(name).c_str(),
                      shown(before).c_str(), shown(after).c_str(), ratio, marked ? "  WORSE" : "");
        out << line;
    }
    for (const std::string& name : oneSided)
        out << figureName(name) << ": only "
            << (times.at(name).baseline.empty() ? candidate : baseline) << " has it\n";
    // Adding 0.5 rounds to the nearest whole percent, as the cast alone would cut off a product
    // just below it.
    const int percent = static_cast<int>((mostRatio - 1.0) * 100.0 + 0.5);
    out << "\n"
        << worse << " figures more than " << percent << "% worse (WORSE), " << better
        << " more than " << percent << "% better\n";
    return worse;
}

} // namespace qvtest::against
