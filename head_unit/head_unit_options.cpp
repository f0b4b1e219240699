/*
 * Turns the command line into a HeadUnitOptions, writes the usage text and builds the argument
 * list for the board simulator. parse walks the arguments, pairing each option that takes a value
 * with the argument after it. It checks the numbers itself but keeps the fault options as text, so
 * that the simulator's own parser can judge them and simulatorArguments can hand them on
 * unchanged. A mistake ends the parsing with false and a message; out may then be partly filled,
 * so it is of use only after true.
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
const char* const kValueOptions[] = {"--script", "--port",   "--board-sim", "--library",
                                     "--trace",  "--record", "--rows",      "--timeout"};

// Decides whether parse reads a second argument for this name. A name listed in kValueOptions also
// needs its own branch in parse, as one without a branch there is stored as a fault option.
bool takesValue(const std::string& arg)
{
    for (const char* name : kValueOptions)
        if (arg == name)
            return true;
    return boardsim::ProgramOptions::isFaultOption(arg);
}

/** A whole number from low to high. */
bool readNumber(const std::string& text, int low, int high, int& out)
{
    // Nine digits at most keep std::stoi within a 32-bit int: 999999999 fits, while a longer text
    // could make it throw. A sign or a blank fails the digit test below, and out keeps its value
    // on failure.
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
    // The line starts with one blank and each word brings another before it, which makes the
    // indent of two.
    std::string line = " ";
    std::size_t start = 0;
    while (start < words.size())
    {
        std::size_t end = words.find(", ", start);
        const bool last = end == std::string::npos;
        // The word keeps its comma: in "up, down" the comma is at 2, so the first word is "up,"
        // and the next one starts at 4. The last word runs to the end of the text.
        const std::string word = words.substr(start, last ? std::string::npos : end - start + 1);
        if (line.size() + 1 + word.size() > width)
        {
            text += line + "\n";
            line = " ";
        }
        line += " " + word;
        start = last ? words.size() : end + 2;
    }
    return text + line + "\n";
}

} // namespace

bool HeadUnitOptions::parse(const std::vector<std::string>& args, HeadUnitOptions& out,
                            std::string& error)
{
    // Starts from the defaults, so nothing of an earlier parse survives.
    out = HeadUnitOptions{};
    for (std::size_t i = 0; i < args.size(); ++i)
    {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h")
        {
            // Parsing goes on after help, so a mistake further on still makes parse fail.
            out.help = true;
            continue;
        }
        if (!takesValue(arg))
        {
            error = (arg.rfind("-", 0) == 0 ? "unknown option " : "unexpected argument ") + arg;
            return false;
        }
        if (i + 1 >= args.size())
        {
            error = arg + " needs a value";
            return false;
        }
        // Takes the next argument whatever it looks like, so "-" can be a file name; the extra
        // step of i keeps it from being read as an option. When a plain option is given twice, its
        // last value counts.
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
            // Only fault options get here, since takesValue let the name through and the branches
            // above took the others. Name and value are stored side by side, in the order given.
            out.faults.push_back(arg);
            out.faults.push_back(value);
        }
    }
    // The fault options as the simulator reads them, so that both programs agree on them.
    boardsim::ProgramOptions simulator;
    if (!boardsim::ProgramOptions::parse(out.faults, simulator, error))
        return false;
    // With --port no simulator is started that could take these options, so the combination is
    // refused rather than silently ignored.
    if (!out.port.empty() && (!out.faults.empty() || !out.library.empty() || !out.trace.empty() ||
                              !out.boardSim.empty()))
    {
        error = "--library, --trace, --board-sim and the fault options are for the simulator; "
                "they do not go with --port";
        return false;
    }
    return true;
}

std::string HeadUnitOptions::usage()
{
    std::string keys;
    for (const std::string& line : HostCommand::keyHelp())
        keys += "  " + line + "\n";
    return "usage: head-unit [--script FILE|-] [--rows N] [--timeout SECONDS] [--record FILE]\n"
           "                 [--port DEVICE | [--board-sim PATH] [--library DIR] [--trace FILE|-]\n"
           "                  [--seed N] [--drop PERCENT] [--corrupt PERCENT] [--delay MS]\n"
           "                  [--reset-after N]]\n"
           "\n"
           "A car head unit's media application for the iPod source, in a terminal. It loads\n"
           "QV_Media_ProtocolLayer.dll (libQV_Media_ProtocolLayer.so), which opens COM5: through\n"
           "the data layer.\n"
           "\n"
           "  --script FILE   run the commands of FILE (\"-\": standard input) and print each\n"
           "                  screen as plain text, instead of the terminal face\n"
           "  --rows N        rows of the list (the scripted face: 8; the terminal face: as\n"
           "                  many as the terminal has room for, at most N)\n"
           "  --timeout S     how long a scripted command waits for its effect (default 20)\n"
           "  --record FILE   the data layer's trace of the line, with the head unit's calls\n"
           "                  into the layer, for qv-trace (as QV_DATALAYER_TRACE=FILE does)\n"
           "  --port DEVICE   the decoder board's serial device (COM5: is pointed at it);\n"
           "                  without it the head unit starts the board simulator on a\n"
           "                  pseudo-terminal\n"
           "  --board-sim P   the simulator program (default: board-sim next to head-unit)\n"
           "  --library DIR   let the simulator serve the audio and video files of DIR\n"
           "  --trace FILE    the simulator's frame trace (\"-\": standard error)\n"
           "  --seed N, --drop PERCENT, --corrupt PERCENT, --delay MS, --reset-after N\n"
           "                  the simulator's faults, as board-sim --help describes them\n"
           "\n"
           "Keys of the terminal face:\n" +
           keys +
           "\n"
           "Script words, one a line (N: a count, for wait seconds; '#' starts a comment):\n" +
           wrapped(HostCommand::scriptWords(), 78) +
           "\n"
           "Exit status: 0 when every command had its effect; 1 when one did not come in time;\n"
           "2 for a mistake on the command line or in the script; 3 when the layer, the port or\n"
           "the simulator cannot be started.\n";
}

// Puts --pty first, then the options that were set, then the fault pairs as parse stored them. The
// path in boardSim is left out, as it names the program and is no argument to it.
std::vector<std::string> HeadUnitOptions::simulatorArguments() const
{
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
    args.insert(args.end(), faults.begin(), faults.end());
    return args;
}

} // namespace headunit
