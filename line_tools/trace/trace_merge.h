#pragma once

// qv-trace merge: traces of the same time, from different recorders (the
// head unit's data layer, the monitor on the line, a second head unit),
// interleaved by their wall clocks into one trace. Each line keeps where it
// came from in its comment (a note in its text); the start lines of the
// traces become notes. The traces are read as they come, so any size merges
// in little memory.

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace linetools
{

/** What a merge came to. */
struct MergeResult
{
    /** Lines that could not be read (each reported), left out. */
    size_t badLines = 0;
    /** A trace could not be opened, or it has no wall clock before its first line: nothing
        was merged. */
    bool refused = false;
};

/** Merges the traces at paths into out; what is wrong goes to errors, one line each. */
MergeResult mergeTraces(const std::vector<std::string>& paths, std::ostream& out,
                        std::ostream& errors);

} // namespace linetools
