/*
 * Turns the filter options of a command line into a LineFilter and then decides, line by line,
 * whether a trace line passes. takeOption stores what it accepts in the members, the times by way
 * of takeTime, and keeps reads them, so the options have to be taken before lines are tested.
 * Several patterns are alternatives, and so are several groups, but the different kinds of filter
 * must hold together. keeps tests times first, then direction, then the group byte; only when
 * patterns are set does it have describeFrame name the frame, and it hands those names to
 * matchesPattern.
 */
#include "line_filter.h"

#include "frame_description.h"

#include <cstdlib>

namespace linetools
{

// Printed between usageHead and usageTail by the help command, so it has to begin at the start of
// a line and end with a newline.
const char* const LineFilter::optionsHelp =
    "  --name PATTERN   only frames of that packet or answer (* and ? match any characters\n"
    "                   and one; the option may be given again)\n"
    "  --group G        only frames of that group byte (0x82, or 130; may be given again)\n"
    "  --direction D    only frames, damage and resync from the host or from the board\n"
    "                   (host, board, host->board, board->host)\n"
    "  --from T, --to T only lines from or up to T: milliseconds of the trace (1500.5), or a\n"
    "                   wall clock in UTC (2025-01-31T14:03:07.123Z) for a trace that has\n"
    "                   its start line\n"
    "  A name, group or direction leaves out the lines without a frame (calls, notes).\n";

// The result has three states: no value leaves at where it was, so the caller can try its own
// options on the same argument; true means stored; false means error is set and the caller should
// stop.
std::optional<bool> LineFilter::takeOption(const std::vector<std::string>& args, size_t& at,
                                           std::string& error)
{
    const std::string& option = args[at];
    if (option != "--name" && option != "--group" && option != "--direction" &&
        option != "--from" && option != "--to")
        return std::nullopt;
    // Without this test the value would be read past the end of args. Here at stays on the option.
    if (at + 1 == args.size())
    {
        error = option + " needs a value";
        return false;
    }
    // First onto the value, then past it: for --name X at 0, at ends as 2. It has moved on even
    // when the value is refused below.
    const std::string& value = args[++at];
    ++at;
    if (option == "--name")
    {
        // An empty pattern would match only an empty name.
        if (value.empty())
        {
            error = "--name needs a pattern";
            return false;
        }
        names.push_back(value);
        return true;
    }
    if (option == "--group")
    {
        char* end = nullptr;
        // Base 0 lets the prefix choose: 0x82 and 130 give the same byte, and a leading 0 means
        // octal, so 010 is 8.
        const unsigned long group = std::strtoul(value.c_str(), &end, 0);
        // An empty text leaves end on the terminating zero and would pass as 0, so it is refused
        // by itself. A minus sign is too, because strtoul negates in unsigned arithmetic instead
        // of failing. A number too large for strtoul comes back as the largest unsigned long,
        // which the 0xFF limit catches.
        if (value.empty() || *end != '\0' || group > 0xFF || value[0] == '-')
        {
            error = "--group needs a group byte (0x82, or 130), not " + value;
            return false;
        }
        groups.push_back(static_cast<uint8_t>(group));
        return true;
    }
    if (option == "--direction")
    {
        if (value == "host" || value == "host->board")
            direction = qvtrace::Direction::hostToBoard;
        else if (value == "board" || value == "board->host")
            direction = qvtrace::Direction::boardToHost;
        else
        {
            error = "--direction is host or board, not " + value;
            return false;
        }
        return true;
    }
    // The two ends are independent, so one may be in trace time and the other a wall clock. Giving
    // --from once in each form sets both bounds, and a line must then meet both.
    return option == "--from" ? takeTime(value, fromUs, fromWall, error)
                              : takeTime(value, toUs, toWall, error);
}

bool LineFilter::takeTime(const std::string& text, std::optional<uint64_t>& traceUs,
                          std::optional<uint64_t>& wallUs, std::string& error) const
{
    // The condition asks whether there is a value, not whether it is nonzero, so a time of 0
    // counts. Trace time is tried first, the wall clock only when that fails.
    if (const std::optional<uint64_t> us = qvtrace::parseTime(text))
    {
        traceUs = us;
        return true;
    }
    if (const std::optional<uint64_t> wall = qvtrace::parseWallClock(text))
    {
        wallUs = wall;
        return true;
    }
    error = "a time is milliseconds of the trace (1500.5) or a wall clock in UTC "
            "(2025-01-31T14:03:07.123Z), not " +
            text;
    return false;
}

bool LineFilter::active() const
{
    // The times are optionals tested for presence, so a bound of 0 makes the filter active as
    // well.
    return selectsFrames() || fromUs || toUs || fromWall || toWall;
}

bool LineFilter::keeps(const qvtrace::TraceLine& line, std::optional<uint64_t> wallClockUs) const
{
    // Both bounds are inclusive: a line exactly at from or at to passes.
    if ((fromUs && line.timeUs < *fromUs) || (toUs && line.timeUs > *toUs))
        return false;
    // A line without a wall clock cannot be placed in a wall clock range and is dropped. That test
    // stands first, which keeps the comparisons after it from reading an empty optional.
    if ((fromWall || toWall) && (!wallClockUs || (fromWall && *wallClockUs < *fromWall) ||
                                 (toWall && *wallClockUs > *toWall)))
        return false;
    // With only times set, each kind of line in the range passes, calls and notes included.
    if (!selectsFrames())
        return true;
    const bool directed = line.kind == qvtrace::LineKind::frame ||
                          line.kind == qvtrace::LineKind::damaged ||
                          line.kind == qvtrace::LineKind::resync;
    // line.direction is compared only for the three kinds above; other kinds are dropped as soon
    // as a name, group or direction is set.
    if (!directed || (direction && line.direction != *direction))
        return false;
    // Only the direction was asked for, so damage and resync lines pass here along with frames.
    if (names.empty() && groups.empty())
        return true;
    // Damage and resync lines have no name or group to compare, so they drop out once either is
    // asked for.
    if (line.kind != qvtrace::LineKind::frame)
        return false;
    if (!groups.empty())
    {
        bool found = false;
        // The group byte follows the three sync bytes, at index 3. A frame of three bytes or fewer
        // belongs to no group and so fails a group filter.
        for (uint8_t group : groups)
            found = found || (line.bytes.size() > 3 && line.bytes[3] == group);
        if (!found)
            return false;
    }
    if (names.empty())
        return true;
    const FrameDescription description =
        describeFrame(line.direction, line.bytes.data(), line.bytes.size());
    for (const std::string& pattern : names)
    {
        if (matchesPattern(pattern, description.name))
            return true;
        // The same bytes can stand for several packets, so a pattern that fits one of the other
        // names is enough.
        for (const std::string& also : description.alsoNames)
            if (matchesPattern(pattern, also))
                return true;
    }
    return false;
}

// The whole name has to match, and case counts. With *ab and aab, the star first takes nothing, a
// matches, b fails against the second a; the star then takes one character and ab matches the
// rest.
bool matchesPattern(const std::string& pattern, const std::string& name)
{
    // Iterative matching with one point to go back to after a '*'.
    size_t p = 0, n = 0, starP = std::string::npos, starN = 0;
    while (n < name.size())
    {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n]))
        {
            ++p;
            ++n;
        }
        else if (p < pattern.size() && pattern[p] == '*')
        {
            // The star starts out taking no characters; starN remembers where in the name its
            // share ends.
            starP = p++;
            starN = n;
        }
        else if (starP != std::string::npos)
        {
            // On a mismatch the latest star takes one character more and matching resumes right
            // after it. Earlier stars need no retry, since what stood between them and this one
            // has already matched as early as it could. starN grows each time, so the loop ends.
            p = starP + 1;
            n = ++starN;
        }
        else
            return false;
    }
    // The name is used up, and stars left over match nothing: ab* fits ab. Anything else still in
    // the pattern, as in ab?, means the name is too short. An empty name fits an empty pattern or
    // one made only of stars.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

} // namespace linetools
