// qv-trace: reads a trace of the serial line (wire/TRACE.md).
//
//   qv-trace decode [--json] FILE|-   every frame named with its fields and problems
//   qv-trace replay [options] FILE    the board's side played into the real layer, and what the
//                                     layer sends compared with the host's side

#include "library_path.h"
#include "replay_plan.h"
#include "replay_session.h"
#include "trace_decode.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace
{

/** Exit statuses. */
constexpr int done = 0;
// diverged is a result of replay alone, while badTrace comes from both commands.
constexpr int diverged = 1;
constexpr int badUsage = 2;
constexpr int cannotOpen = 3;
constexpr int badTrace = 4;

const char* const usageText =
    "usage: qv-trace decode [--json] FILE|-\n"
    "       qv-trace replay [--speed X] [--wait MS] [--context N] [--rows N] [--record FILE]\n"
    "                       FILE\n"
    "\n"
    "Reads a trace of the serial line between the head unit and the decoder board, as the\n"
    "data layer records it (QV_DATALAYER_TRACE=FILE), board-sim --trace and qv-monitor\n"
    "write it (wire/TRACE.md).\n"
    "\n"
    "decode   writes the trace again with every frame named, with its fields, from the\n"
    "         layer's packet catalogue (host to board) and answer catalogue (board to host),\n"
    "         and what is wrong with it: a bad check value, an unknown group, an impossible\n"
    "         length. FILE \"-\" reads standard input as it comes.\n"
    "  --json     one JSON object a line instead\n"
    "\n"
    "replay   plays the board's side of the trace into the real protocol layer (loaded by\n"
    "         name, over the real data layer on a pseudo-terminal) and makes the host's\n"
    "         calls the trace holds, at the trace's pace; compares every frame the layer\n"
    "         sends with the host's side and reports the first divergence with the trace\n"
    "         around it. A trace without calls gets the head unit's start-up.\n"
    "  --speed X    play X times as fast (default 1; the layer's timers do not speed up)\n"
    "  --wait MS    how late a frame of the layer's may be (default 3000)\n"
    "  --context N  trace lines shown on each side of a divergence (default 3)\n"
    "  --rows N     the list's rows of a made-up start-up (default 8)\n"
    "  --record FILE  the replay's own trace of the line, with its calls (without it the\n"
    "               replay records nothing, whatever QV_DATALAYER_TRACE says)\n"
    "\n"
    "Exit status: 0 decoded, or replayed without divergence; 1 the layer parted from the\n"
    "trace; 2 a mistake on the command line; 3 the trace, the line or the layer cannot be\n"
    "opened; 4 the trace has lines that cannot be read (or replayed).\n";

// Prints the mistake and returns the exit status for it, so that a caller can leave with one
// return statement.
int usage(const std::string& error)
{
    std::cerr << "qv-trace: " << error << " (see qv-trace --help)\n";
    return badUsage;
}

// Accepts the text only if all of it is a number from low to high, both included. On failure out
// is left alone, so a default already in it survives.
bool readNumber(const std::string& text, double low, double high, double& out)
{
    char* end = nullptr;
    // strtod reports overflow through errno but does not reset it on success, so an older error
    // would otherwise be taken for its own.
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    // The empty text needs its own test: strtod gives 0 for it with end at the terminator, which
    // would pass where low is 0. "5x" fails because end stops at the x. The range test is negated
    // so that NaN, for which both comparisons are false, is refused too.
    if (text.empty() || *end != '\0' || errno != 0 || !(value >= low && value <= high))
        return false;
    out = value;
    return true;
}

// Takes --json and the file in either order, then maps the outcome of decodeTrace to an exit
// status.
int decode(const std::vector<std::string>& args)
{
    bool json = false;
    std::string file;
    for (const std::string& arg : args)
    {
        // A lone "-" has size 1, so it passes the option test and is kept as the file, meaning
        // standard input.
        if (arg == "--json")
            json = true;
        else if (arg.size() > 1 && arg[0] == '-')
            return usage("unknown option " + arg);
        else if (!file.empty())
            return usage("decode takes one trace");
        else
            file = arg;
    }
    if (file.empty())
        return usage("decode needs a trace (FILE, or - for standard input)");
    // The stream is declared out here because in may refer to it until decoding ends; it stays
    // unopened when standard input is read.
    std::ifstream stream;
    if (file != "-")
    {
        stream.open(file);
        if (!stream)
        {
            std::cerr << "qv-trace: cannot read " << file << ": " << std::strerror(errno) << "\n";
            return cannotOpen;
        }
    }
    std::istream& in = file == "-" ? std::cin : stream;
    const size_t bad = linetools::decodeTrace(in, file == "-" ? "standard input" : file, json,
                                              std::cout, std::cerr);
    // The status is decided after decoding, so a trace with bad lines still has its output written
    // before badTrace is returned.
    return bad == 0 ? done : badTrace;
}

// Checks the command line first, then reads the trace, plans it and plays it. A trace that cannot
// be planned ends here, before the replay is started.
int replay(const std::vector<std::string>& args)
{
    linetools::ReplayOptions options;
    std::string file;
    // A double because readNumber fills one; the later conversion to int drops a fraction, so
    // "--rows 8.9" gives 8.
    double rows = 8;
    for (size_t i = 0; i < args.size(); ++i)
    {
        const std::string& arg = args[i];
        const bool valued = arg == "--speed" || arg == "--wait" || arg == "--context" ||
                            arg == "--rows" || arg == "--record";
        // One check covers the five options that take a value, and it is what keeps args[++i] in
        // the branches below within range.
        if (valued && i + 1 == args.size())
            return usage(arg + " needs a value");
        double number = 0;
        if (arg == "--speed")
        {
            // The speed may be a fraction and is read straight into the options; the waiting time
            // and the context go through number because they are stored as whole numbers.
            if (!readNumber(args[++i], 0.01, 100, options.speed))
                return usage("--speed needs a number from 0.01 to 100");
        }
        else if (arg == "--wait")
        {
            if (!readNumber(args[++i], 1, 600000, number))
                return usage("--wait needs milliseconds from 1 to 600000");
            options.waitMs = static_cast<int>(number);
        }
        else if (arg == "--context")
        {
            if (!readNumber(args[++i], 0, 1000, number))
                return usage("--context needs a number of lines from 0 to 1000");
            options.contextLines = static_cast<int>(number);
        }
        else if (arg == "--rows")
        {
            if (!readNumber(args[++i], 1, 100, rows))
                return usage("--rows needs a number from 1 to 100");
        }
        else if (arg == "--record")
            options.record = args[++i];
        else if (arg.size() > 1 && arg[0] == '-')
            return usage("unknown option " + arg);
        else if (!file.empty())
            return usage("replay takes one trace");
        else
            file = arg;
    }
    if (file.empty())
        return usage("replay needs a trace");
    // The two paths are compared as text. file is known not to be empty here, so an empty record
    // path cannot match it.
    if (options.record == file)
        return usage("--record would overwrite the trace being replayed");
    std::ifstream stream(file);
    if (!stream)
    {
        std::cerr << "qv-trace: cannot read " << file << ": " << std::strerror(errno) << "\n";
        return cannotOpen;
    }
    // The whole file is read at once because planning searches all the lines for calls before it
    // takes the first. The extra parentheses around the first iterator keep the statement from
    // being read as a function declaration.
    const std::string text((std::istreambuf_iterator<char>(stream)),
                           std::istreambuf_iterator<char>());
    const qvtrace::ParsedTrace trace = qvtrace::parseTrace(text);
    linetools::ReplayPlan plan;
    std::vector<qvtrace::LineError> errors;
    // When planning fails, the errors collected are all printed, so several bad lines can be
    // mended after one run.
    if (!linetools::makePlan(trace, static_cast<int>(rows), plan, errors))
    {
        for (const qvtrace::LineError& error : errors)
            std::cerr << "qv-trace: " << file << ": " << error.describe() << "\n";
        std::cerr << "qv-trace: " << file << " cannot be replayed\n";
        return badTrace;
    }
    // Warnings do not stop the replay; they are printed first so that a later divergence can be
    // read with them in mind.
    for (const std::string& warning : plan.warnings)
        std::cerr << "qv-trace: " << file << ": " << warning << "\n";
    if (plan.madeUpStartUp)
        std::cerr << "qv-trace: " << file
                  << " holds no calls of the host: the head unit's start-up is made instead\n";
    // This comes before the replay because the replay loads the protocol layer by name.
    headunit::findLibrariesBesideTheProgram();
    // The switch has no default, so a compiler can warn when a new result is not handled.
    // notStarted leaves it and ends as cannotOpen.
    switch (linetools::replay(trace, plan, options, std::cout, std::cerr))
    {
    case linetools::ReplayResult::matched:
        return done;
    case linetools::ReplayResult::diverged:
        return diverged;
    case linetools::ReplayResult::notStarted:
        break;
    }
    return cannotOpen;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty())
        return usage("a command is needed: decode or replay");
    // Help is recognised as the first word only; after a command, --help is treated as an unknown
    // option.
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help")
    {
        std::cout << usageText;
        return done;
    }
    // The command word is taken off so that decode and replay see just their own arguments; args
    // is not empty here, so begin() + 1 is valid.
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (args[0] == "decode")
        return decode(rest);
    if (args[0] == "replay")
        return replay(rest);
    return usage("unknown command " + args[0]);
}
