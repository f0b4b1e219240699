// Fuzz target: the command lines of both programs, head-unit
// (HeadUnitOptions::parse) and board-sim (boardsim::ProgramOptions::parse),
// over the same arguments: the input split at each NUL byte. A refusal is
// one line with a reason (unless an argument brings a line break of its
// own); options that are read stay within their bounds, board-sim reads
// its own options back from a command line written from them, and the
// arguments head-unit hands the simulator are read by board-sim as the same
// library, trace and faults.

#include "fuzz_check.h"

#include "head_unit_options.h"

#include "boardsim/program_options.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace
{

using boardsim::FaultConfig;
using boardsim::ProgramOptions;
using headunit::HeadUnitOptions;

// Gives one argument more than there are NUL bytes, so empty arguments occur too: "a", NUL, NUL,
// "b" becomes "a", "" and "b", and a NUL at the end adds an empty last argument. Only an input of
// no bytes gives no arguments at all.
std::vector<std::string> argumentsOf(const uint8_t* data, size_t size)
{
    std::vector<std::string> args;
    if (size == 0)
        return args;
    args.emplace_back();
    for (size_t i = 0; i < size; ++i)
    {
        if (data[i] == '\0')
            args.emplace_back();
        else
            args.back() += static_cast<char>(data[i]);
    }
    return args;
}

// Compares the same five fields that writtenOut writes; a fault setting added to one has to be
// added to the other, or the round trip no longer covers it.
bool sameFaults(const FaultConfig& a, const FaultConfig& b)
{
    return a.seed == b.seed && a.dropPercent == b.dropPercent &&
           a.corruptPercent == b.corruptPercent && a.delayMs == b.delayMs &&
           a.resetAfterRecords == b.resetAfterRecords;
}

bool sameOptions(const ProgramOptions& a, const ProgramOptions& b)
{
    return a.usePty == b.usePty && a.device == b.device && a.libraryDir == b.libraryDir &&
           a.tracePath == b.tracePath && a.exitOnClose == b.exitOnClose &&
           sameFaults(a.faults, b.faults) && a.help == b.help;
}

void checkRefusal(const std::vector<std::string>& args, const std::string& error)
{
    // A reason may quote the argument it refuses, so a line break in any argument excuses one in
    // the message. An empty message is never excused.
    bool lineBreakGiven = false;
    for (const std::string& arg : args)
        lineBreakGiven = lineBreakGiven || arg.find('\n') != std::string::npos;
    qvfuzz::require(!error.empty() && (lineBreakGiven || error.find('\n') == std::string::npos),
                    "a refused command line is told in one line");
}

/** A board-sim command line for the options, each given once. */
std::vector<std::string> writtenOut(const ProgramOptions& options)
{
    std::vector<std::string> args;
    // An empty device is still written when the pseudo-terminal is off, because --device is what
    // turns it off; without it the options would read back with usePty set.
    if (!options.usePty || !options.device.empty())
        args.insert(args.end(), {"--device", options.device});
    if (options.usePty)
        args.push_back("--pty");
    if (!options.libraryDir.empty())
        args.insert(args.end(), {"--library", options.libraryDir});
    if (!options.tracePath.empty())
        args.insert(args.end(), {"--trace", options.tracePath});
    const FaultConfig& f = options.faults;
    // The drop percentage is written with a percent sign and the corrupt one without, so the round
    // trip passes only if the parser takes both forms.
    args.insert(args.end(),
                {"--seed", std::to_string(f.seed), "--drop", std::to_string(f.dropPercent) + "%",
                 "--corrupt", std::to_string(f.corruptPercent), "--delay",
                 std::to_string(f.delayMs), "--reset-after", std::to_string(f.resetAfterRecords)});
    if (options.exitOnClose)
        args.push_back("--exit-on-close");
    if (options.help)
        args.push_back("--help");
    return args;
}

// Parses the arguments, checks the bounds of what was read, then writes the options out and parses
// them again. A refused command line has only its message checked.
void checkBoardSim(const std::vector<std::string>& args)
{
    ProgramOptions options;
    std::string error;
    if (!ProgramOptions::parse(args, options, error))
        return checkRefusal(args, error);
    qvfuzz::require(options.faults.dropPercent <= 100 && options.faults.corruptPercent <= 100 &&
                        options.faults.delayMs <= 600000,
                    "board-sim's faults are within their bounds");
    // With "--device" and an empty name both usePty and device are empty or false, so the
    // arguments themselves are searched for the option.
    qvfuzz::require(options.usePty || !options.device.empty() ||
                        std::find(args.begin(), args.end(), "--device") != args.end(),
                    "board-sim leaves the pseudo-terminal only for --device");
    ProgramOptions again;
    // Starts from a value the parser has to overwrite: if it left old contents in place, help
    // would stay true and differ from options read without --help.
    again.help = true;
    qvfuzz::require(ProgramOptions::parse(writtenOut(options), again, error) &&
                        sameOptions(again, options),
                    "board-sim reads its options back from a command line written from them");
}

// Checks head-unit's own bounds first, then that its fault list is well formed, and last that
// board-sim's parser understands what head-unit would pass to it.
void checkHeadUnit(const std::vector<std::string>& args)
{
    HeadUnitOptions options;
    // 0 lies outside the accepted 1 to 100, so the check below fails unless the parser sets rows
    // itself, to 8 when none are given.
    options.rows = 0;
    std::string error;
    if (!HeadUnitOptions::parse(args, options, error))
        return checkRefusal(args, error);
    qvfuzz::require(options.rows >= 1 && options.rows <= 100 && options.timeoutSeconds >= 1 &&
                        options.timeoutSeconds <= 3600,
                    "head-unit's rows and timeout are within their bounds");
    qvfuzz::require(options.rowsGiven || options.rows == 8, "head-unit shows 8 rows unless told");
    qvfuzz::require(options.port.empty() || (options.faults.empty() && options.library.empty() &&
                                             options.trace.empty() && options.boardSim.empty()),
                    "a serial port goes without the simulator's options");
    // The list alternates option and value. The even size makes the loop's step of two land on
    // option names only, at 0, 2, 4 and so on.
    qvfuzz::require(options.faults.size() % 2 == 0, "each fault option has its value");
    for (std::size_t i = 0; i < options.faults.size(); i += 2)
        qvfuzz::require(ProgramOptions::isFaultOption(options.faults[i]),
                        "head-unit passes on only the simulator's fault options");

    // The fault options are parsed once within the full simulator arguments and once alone. Both
    // start from the same defaults, so equal faults show that the full command line neither loses,
    // changes nor adds one.
    ProgramOptions simulator;
    ProgramOptions faultsAlone;
    qvfuzz::require(ProgramOptions::parse(options.simulatorArguments(), simulator, error) &&
                        ProgramOptions::parse(options.faults, faultsAlone, error),
                    "board-sim reads the arguments head-unit starts it with");
    // The simulator has to run on a pseudo-terminal with no device, and neither show help nor exit
    // on close, whatever the fuzzed arguments were.
    qvfuzz::require(simulator.usePty && simulator.device.empty() && !simulator.help &&
                        !simulator.exitOnClose && simulator.libraryDir == options.library &&
                        simulator.tracePath == options.trace &&
                        sameFaults(simulator.faults, faultsAlone.faults),
                    "board-sim is started with head-unit's library, trace and faults");
}

} // namespace

// Both parsers get the same arguments, and each may accept or refuse them independently of the
// other. A broken rule aborts inside the checks, so reaching the return means they all held.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<std::string> args = argumentsOf(data, size);
    checkBoardSim(args);
    checkHeadUnit(args);
    return 0;
}
