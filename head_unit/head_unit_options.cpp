#include "head_unit_options.h"

#include <cctype>

namespace headunit
{

namespace
{

/** The simulator's fault options, passed on as they are. */
const char* const kFaultOptions[] = {"--seed", "--drop", "--corrupt", "--delay", "--reset-after"};

bool isNumber(const std::string& text)
{
    if (text.empty() || text.size() > 9)
        return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

bool isFaultOption(const std::string& arg)
{
    for (const char* name : kFaultOptions)
        if (arg == name)
            return true;
    return false;
}

/** A whole number from low to high. */
bool readNumber(const std::string& text, int low, int high, int& out)
{
    if (!isNumber(text))
        return false;
    const int value = std::stoi(text);
    if (value < low || value > high)
        return false;
    out = value;
    return true;
}

} // namespace

bool HeadUnitOptions::parse(const std::vector<std::string>& args, HeadUnitOptions& out,
                            std::string& error)
{
    out = HeadUnitOptions{};
    for (std::size_t i = 0; i < args.size(); ++i)
    {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h")
        {
            out.help = true;
            continue;
        }
        if (i + 1 >= args.size())
        {
            error = arg.rfind("--", 0) == 0 ? arg + " needs a value" : "unknown argument " + arg;
            return false;
        }
        const std::string& value = args[i + 1];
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
        else if (arg == "--rows")
        {
            if (!readNumber(value, 1, 100, out.rows))
            {
                error = "--rows needs a number from 1 to 100";
                return false;
            }
        }
        else if (arg == "--timeout")
        {
            if (!readNumber(value, 1, 3600, out.timeoutSeconds))
            {
                error = "--timeout needs a number of seconds from 1 to 3600";
                return false;
            }
        }
        else if (isFaultOption(arg))
        {
            if (!isNumber(value))
            {
                error = arg + " needs a number";
                return false;
            }
            out.faults.push_back(arg);
            out.faults.push_back(value);
        }
        else
        {
            error = "unknown option " + arg;
            return false;
        }
        ++i;
    }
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
    return "usage: head-unit [--script FILE|-] [--rows N] [--timeout SECONDS]\n"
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
           "  --rows N        rows of the list screen (default 8)\n"
           "  --timeout S     how long a scripted command waits for its effect (default 20)\n"
           "  --port DEVICE   the decoder board's serial device (COM5: is pointed at it);\n"
           "                  without it the head unit starts the board simulator on a\n"
           "                  pseudo-terminal\n"
           "  --board-sim P   the simulator program (default: board-sim next to head-unit)\n"
           "  --library DIR   let the simulator serve DIR instead of its sample library\n"
           "  --trace FILE    the simulator's frame trace (\"-\": standard error)\n"
           "  --seed, --drop, --corrupt, --delay, --reset-after\n"
           "                  the simulator's faults (see board-sim --help)\n"
           "\n"
           "Keys: Up/Down move, Enter opens a folder or plays a file, Backspace goes to the\n"
           "parent, PgUp/PgDn turn pages, n/p skip, Space plays or pauses, g shows the playing\n"
           "item, q quits. Script words: up, down, enter, back, pageup, pagedown, next, prev,\n"
           "play, goto, quit, show; up, down, pageup, pagedown, next and prev take a count\n"
           "(\"next 3\"); '#' starts a comment.\n";
}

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
