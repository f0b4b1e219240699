/*
 * Turns the head unit's command line into options, builds its help text and passes the simulator's
 * share on. parse() checks an argument in stages: whether it is known, whether this system has it,
 * whether a value follows. Fault options are collected unread as name and value pairs, which the
 * simulator's own parser then checks and simulatorArguments() later hands to the child. The help
 * text is put together from shared pieces and from the word and key lists of HostCommand, so those
 * lists are kept in one place.
 */
#include "head_unit_options.h"

#include "host_command.h"

#include "boardsim/program_options.h"

#include <cctype>

namespace headunit
{

namespace
{

/** The options that take a value, besides the simulator's fault options. */
const char* const valueOptions[] = {"--script", "--port",   "--board-sim", "--library",
                                    "--trace",  "--record", "--rows",      "--timeout"};

/** The options for the simulator or a board's device, which only the Linux head unit has. */
const char* const linuxBoardOptions[] = {"--port", "--board-sim", "--library", "--trace"};

// Also serves as the test for a known option: apart from the help options, parse() refuses
// whatever is not accepted here.
bool takesValue(const std::string& arg)
{
    for (const char* name : valueOptions)
        if (arg == name)
            return true;
    return boardsim::ProgramOptions::isFaultOption(arg);
}

// What is left for both systems is --script, --record, --rows and --timeout.
bool isLinuxBoardOption(const std::string& arg)
{
    for (const char* name : linuxBoardOptions)
        if (arg == name)
            return true;
    return boardsim::ProgramOptions::isFaultOption(arg);
}

/** A whole number from low to high. */
bool readNumber(const std::string& text, int low, int high, int& out)
{
    // Nine digits at most keep std::stoi within a 32-bit int: 999999999 fits, while a longer text
    // could throw. With the digit test below, signs, spaces and decimal points are refused as
    // well, and out keeps its old value on failure.
    if (text.empty() || text.size() > 9)
        return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    const int value = std::stoi(text);
    if (value < low || value > high)
        return false;
    out = value;
    return true;
}

/** Words separated by ", ", on lines of at most width columns after an indent of two. */
std::string wrapped(const std::string& words, std::size_t width)
{
    std::string text;
    // One space here and one before each word make the indent of two.
    std::string line = " ";
    std::size_t start = 0;
    while (start < words.size())
    {
        std::size_t end = words.find(", ", start);
        const bool last = end == std::string::npos;
        // The extra character keeps the comma with its word, so a broken line ends in a comma.
        // With width 8, "play, stop" gives "  play," (7 columns); adding "stop" would make 12, so
        // it moves to a line of its own.
        const std::string word = words.substr(start, last ? std::string::npos : end - start + 1);
        if (line.size() + 1 + word.size() > width)
        {
            text += line + "\n";
            line = " ";
        }
        line += " " + word;
        // Skips the comma and the space; after the last word it moves past the end and so ends the
        // loop.
        start = last ? words.size() : end + 2;
    }
    return text + line + "\n";
}

} // namespace

// Returns false with a message at the first mistake, when out may be partly filled. If a plain
// option is repeated, the last value counts, whereas fault options add up.
bool HeadUnitOptions::parse(const std::vector<std::string>& args, HeadUnitOptions& out,
                            std::string& error, HostSystem system)
{
    // Starts from the defaults, so nothing from an earlier parse remains in out.
    out = HeadUnitOptions{};
    for (std::size_t i = 0; i < args.size(); ++i)
    {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h")
        {
            // Help does not end the parsing: a mistake later on the line still makes it fail.
            out.help = true;
            continue;
        }
        if (!takesValue(arg))
        {
            error = (arg.rfind("-", 0) == 0 ? "unknown option " : "unexpected argument ") + arg;
            return false;
        }
        // Comes before the test for a value, so a lone --port on Windows is told that it does not
        // belong there, not that its value is missing.
        if (system == HostSystem::windowsHost && isLinuxBoardOption(arg))
        {
            error = arg + " is not for the Windows head unit: it starts no simulator, and the "
                          "board is on COM5:, where the layer opens it";
            return false;
        }
        if (i + 1 >= args.size())
        {
            error = arg + " needs a value";
            return false;
        }
        // Takes the next argument as it stands and steps over it. That is how "-" can be a value
        // although it begins like an option.
        const std::string& value = args[++i];
        if (arg == "--script")
            out.script = value;
        else if (arg == "--port")
            out.port = value;
        else if (arg == "--board-sim")
            out.boardSim = value;
        else if (arg == "--library")
            out.library = value;
        else if (arg == "--trace")
            out.trace = value;
        else if (arg == "--record")
            out.record = value;
        else if (arg == "--rows")
        {
            if (!readNumber(value, 1, 100, out.rows))
            {
                error = "--rows needs a whole number from 1 to 100, not \"" + value + "\"";
                return false;
            }
            // Lets the caller tell a number the user chose from the default.
            out.rowsGiven = true;
        }
        else if (arg == "--timeout")
        {
            if (!readNumber(value, 1, 3600, out.timeoutSeconds))
            {
                error = "--timeout needs a whole number of seconds from 1 to 3600, not \"" + value +
                        "\"";
                return false;
            }
        }
        else
        {
            // Reached by fault options alone, since the names in valueOptions each have a branch
            // above. A name added to that list needs its own branch too, or it would land here and
            // be passed on as a fault.
            out.faults.push_back(arg);
            out.faults.push_back(value);
        }
    }
    // The fault options as the simulator reads them, so that both programs agree on them.
    boardsim::ProgramOptions simulator;
    // The parsed result is not used further; the call is made for its verdict and its message. It
    // comes before the --port check, so a bad fault value is reported ahead of a clash.
    if (!boardsim::ProgramOptions::parse(out.faults, simulator, error))
        return false;
    // With --port there is a real device and no simulator to receive these settings: "--port
    // /dev/ttyS0 --seed 5" leaves faults non-empty and is refused. On Windows these options have
    // already been turned down in the loop.
    if (!out.port.empty() && (!out.faults.empty() || !out.library.empty() || !out.trace.empty() ||
                              !out.boardSim.empty()))
    {
        error = "--library, --trace, --board-sim and the fault options are for the simulator; "
                "they do not go with --port";
        return false;
    }
    return true;
}

namespace
{

/** The lines both head units' usages share: the script's options, its words and the exit
    status up to its last case. */
const char* const scriptOption =
    "  --script FILE   run the commands of FILE (\"-\": standard input) and print each\n";
const char* const timeoutOption =
    "  --timeout S     how long a scripted command waits for its effect (default 20)\n";
const char* const recordOption =
    "  --record FILE   the data layer's trace of the line, with the head unit's calls\n"
    "                  into the layer, for qv-trace (as QV_DATALAYER_TRACE=FILE does)\n";
// Stops after the semicolon on purpose: each usage adds its own line for status 3 right behind it.
const char* const exitStatus =
    "Exit status: 0 when every command had its effect; 1 when one could not act or did\n"
    "not come in time; 2 for a mistake on the command line or in the script;\n";

// The words come from HostCommand, so a new command shows up in the help by itself. The text
// already ends in a newline; the one the usages add makes the blank line after it.
std::string scriptWords()
{
    return "Script words, one a line (N: a count, for wait seconds; '#' starts a comment):\n" +
           wrapped(HostCommand::scriptWords(), 78);
}

std::string linuxUsage()
{
    std::string text;
    text += "usage: head-unit [--script FILE|-] [--rows N] [--timeout SECONDS] [--record FILE]\n";
    text +=
        "                 [--port DEVICE | [--board-sim PATH] [--library DIR] [--trace FILE|-]\n";
    text += "                  [--seed N] [--drop PERCENT] [--corrupt PERCENT] [--delay MS]\n";
    text += "                  [--reset-after N]]\n";
    text += "\n";
    text += "A car head unit's media application for the iPod source, in a terminal. It loads\n";
    text +=
        "QV_Media_ProtocolLayer.dll (libQV_Media_ProtocolLayer.so), which opens COM5: through\n";
    text += "the data layer.\n";
    text += "\n";
    // The shared text breaks off in mid-sentence ("print each"), so the line that completes it
    // must follow directly; the Windows usage ends the same sentence differently.
    text += scriptOption;
    text += "                  screen as plain text, instead of the terminal face\n";
    text += "  --rows N        rows of the list, at most 21 (the scripted face: 8; the terminal\n";
    text += "                  face: as many as the terminal has room for, at most N)\n";
    text += timeoutOption;
    text += recordOption;
    text += "  --port DEVICE   the decoder board's serial device (COM5: is pointed at it);\n";
    text += "                  without it the head unit starts the board simulator on a\n";
    text += "                  pseudo-terminal\n";
    text += "  --board-sim P   the simulator program (default: board-sim next to head-unit)\n";
    text += "  --library DIR   let the simulator serve the audio and video files of DIR\n";
    text += "  --trace FILE    the simulator's frame trace (\"-\": standard error)\n";
    text += "  --seed N, --drop PERCENT, --corrupt PERCENT, --delay MS, --reset-after N\n";
    text += "                  the simulator's faults, as board-sim --help describes them\n";
    text += "\n";
    text += "Keys of the terminal face:\n";
    for (const std::string& line : HostCommand::keyHelp())
        text += "  " + line + "\n";
    text += "\n" + scriptWords() + "\n";
    text += exitStatus;
    text += "3 when the layer, the port or the simulator cannot be started.\n";
    return text;
}

// Leaves out the simulator and device options, which parse() refuses on this system, and the keys,
// as this head unit has the scripted face alone.
std::string windowsUsage()
{
    std::string text;
    text += "usage: head-unit --script FILE|- [--rows N] [--timeout SECONDS] [--record FILE]\n";
    text += "\n";
    text += "A car head unit's media application for the iPod source, its scripted face. It\n";
    text += "loads QV_Media_ProtocolLayer.dll from its own folder, which opens COM5: through\n";
    text += "the data layer: the decoder board is on COM5:. The board simulator runs on Linux;\n";
    text += "under Wine its pseudo-terminal can stand behind COM5: (see docs/WINDOWS.md).\n";
    text += "\n";
    text += scriptOption;
    text += "                  screen as plain text\n";
    text += "  --rows N        rows of the list, at most 21 (default 8)\n";
    text += timeoutOption;
    text += recordOption;
    text += "\n" + scriptWords() + "\n";
    text += exitStatus;
    text += "3 when the layer cannot be loaded or there is no COM5:.\n";
    return text;
}

} // namespace

std::string HeadUnitOptions::usage(HostSystem system)
{
    return system == HostSystem::windowsHost ? windowsUsage() : linuxUsage();
}

// Expects options that parse() has accepted. A library "music" with the faults "--seed", "5"
// gives: --pty --library music --seed 5.
std::vector<std::string> HeadUnitOptions::simulatorArguments() const
{
    // Always there, since it makes the simulator print the "PTY" line that BoardSimulator::start()
    // waits for.
    std::vector<std::string> args{"--pty"};
    if (!library.empty())
    {
        args.push_back("--library");
        args.push_back(library);
    }
    if (!trace.empty())
    {
        args.push_back("--trace");
        args.push_back(trace);
    }
    // Already name and value in turn, in the order given, so they can be appended unchanged.
    args.insert(args.end(), faults.begin(), faults.end());
    return args;
}

} // namespace headunit
