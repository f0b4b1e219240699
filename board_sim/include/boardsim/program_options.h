#pragma once

// The command line of board-sim, which the head unit reads by the same rules for the options it
// passes on.

#include "boardsim/fault_injector.h"

#include <string>
#include <vector>

namespace boardsim
{

/** The command line of board-sim. */
struct ProgramOptions
{
    bool usePty = true;       ///< open a pseudo-terminal (the default)
    std::string device;       ///< or this serial device
    std::string libraryDir;   ///< content from this directory; empty: the built-in library
    std::string tracePath;    ///< trace file; "-" for stderr; empty: no trace
    bool exitOnClose = false; ///< end when the other side closes the line
    bool control = false;     ///< take control commands on standard input (BoardControl)
    FaultConfig faults;       ///< --seed, --drop, --corrupt, --delay, --reset-after
    bool help = false;        ///< --help: print the usage and end

    /** Reads the arguments (without the program name). On a mistake returns false and
        describes it in error, in one line. */
    static bool parse(const std::vector<std::string>& args, ProgramOptions& out,
                      std::string& error);

    /** The usage text. */
    static std::string usage();

    /** True for the names of the fault options (--seed, --drop, --corrupt, --delay,
        --reset-after), each of which takes a number. */
    static bool isFaultOption(const std::string& name);
};

} // namespace boardsim
