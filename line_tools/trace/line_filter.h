#pragma once

// Which lines of a trace a command looks at: by the frame's name (a pattern
// with * and ?), by group byte, by direction, and by a range of times, given
// in milliseconds of the trace or as wall clocks (UTC). The options are the
// same for qv-trace decode and qv-trace stats.

#include "qv_trace.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace linetools
{

class LineFilter
{
public:
    /** The help text of the options, for a usage text. */
    static const char* const optionsHelp;

    /** Takes the option at args[at] and its value, moving at past them; nothing when args[at] is
        not a filter's option; false, with error, for a filter's option that is wrong. */
    std::optional<bool> takeOption(const std::vector<std::string>& args, size_t& at,
                                   std::string& error);

    /** Whether any filter is set. */
    bool active() const;

    /** Whether a filter on the frame itself (name, group, direction) is set: lines without
        frames (calls, notes) then do not pass. */
    bool selectsFrames() const { return !names.empty() || !groups.empty() || direction; }

    /** Whether the line passes; wallClockUs is its wall clock when the trace gives one. */
    bool keeps(const qvtrace::TraceLine& line, std::optional<uint64_t> wallClockUs) const;

    /** Whether the range of times needs wall clocks. */
    bool needsWallClock() const { return fromWall || toWall; }

private:
    /** A time of a range: milliseconds of the trace or a wall clock. */
    bool takeTime(const std::string& text, std::optional<uint64_t>& traceUs,
                  std::optional<uint64_t>& wallUs, std::string& error) const;

    std::vector<std::string> names;
    std::vector<uint8_t> groups;
    std::optional<qvtrace::Direction> direction;
    std::optional<uint64_t> fromUs, toUs;
    std::optional<uint64_t> fromWall, toWall;
};

/** Whether name matches pattern, in which * stands for any characters and ? for one. */
bool matchesPattern(const std::string& pattern, const std::string& name);

} // namespace linetools
