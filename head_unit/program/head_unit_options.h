#pragma once

// The head unit's command line: its options, as the Linux and the Windows program take them,
// and the usage text.

#include <string>
#include <vector>

namespace headunit
{

/** The system a head-unit program is built for. Linux's has both faces and starts the board
    simulator (or uses --port); Windows's has the scripted face, with the board on COM5: where
    the layer opens it (the simulator runs on Linux, behind Wine's COM port). */
enum class HostSystem
{
    linuxHost,
    windowsHost
};

/** The system of this build. */
#ifdef _WIN32
constexpr HostSystem thisSystem = HostSystem::windowsHost;
#else
constexpr HostSystem thisSystem = HostSystem::linuxHost;
#endif

/** The head unit's command line. */
struct HeadUnitOptions
{
    /** The script to run ("-" for standard input); empty for the terminal face. */
    std::string script;
    /** Rows of the list screen (the layer's host list). */
    int rows = 8;
    /** --rows was given: the terminal face shows at most that many rows, else as many as
        the terminal has room for. */
    bool rowsGiven = false;
    /** The decoder board's serial device; empty: start the simulator on a pseudo-terminal. */
    std::string port;
    /** The simulator program; empty: board-sim next to this program. */
    std::string boardSim;
    /** A directory for the simulator to serve instead of its sample library. */
    std::string library;
    /** The simulator's frame trace (a file, or "-" for standard error). */
    std::string trace;
    /** The data layer's trace of the line (QV_DATALAYER_TRACE), written with the head unit's
        calls into the layer; empty: as the environment says. */
    std::string record;
    /** The simulator's fault options, as "--name value" pairs, checked by the simulator's own
        rules. */
    std::vector<std::string> faults;
    /** How long a scripted command waits for its effect, in seconds. */
    int timeoutSeconds = 20;
    /** --help was given. */
    bool help = false;

    /** Reads the arguments (without the program name) as the head unit of that system takes
        them. False with a one-line message in error when they are not understood, or name
        what that system's head unit does not have. */
    static bool parse(const std::vector<std::string>& args, HeadUnitOptions& out,
                      std::string& error, HostSystem system = thisSystem);

    /** The usage text of that system's head unit. */
    static std::string usage(HostSystem system = thisSystem);

    /** The arguments for the simulator: --pty, the library, the trace and the faults. */
    std::vector<std::string> simulatorArguments() const;
};

} // namespace headunit
