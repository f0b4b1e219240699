/*
 * Reads the command line into a ProgramOptions. parse goes through the arguments once: switches
 * stand alone, while other options take the next argument as their value. Numeric options are
 * described by a table that holds the target field, the limit and the wording for messages, so one
 * path checks and stores them all. The first mistake ends parsing with a message.
 */
#include "boardsim/program_options.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

namespace boardsim
{
namespace
{

/** A numeric option: its name, where the value goes, its largest value, whether a trailing
    '%' is allowed, and what its value is called in messages. */
struct NumberOption
{
    const char* name;
    // A pointer to a member, so that a table row can name its target before there is a FaultConfig
    // to write to.
    uint32_t FaultConfig::*field;
    uint32_t limit;
    bool percent;
    const char* expected;
};

const NumberOption numberOptions[] = {
    {"--seed", &FaultConfig::seed, std::numeric_limits<uint32_t>::max(), false,
     "a whole number from 0 to 4294967295"},
    {"--drop", &FaultConfig::dropPercent, 100, true,
     "a whole percent from 0 to 100 (such as 20 or 20%)"},
    {"--corrupt", &FaultConfig::corruptPercent, 100, true,
     "a whole percent from 0 to 100 (such as 20 or 20%)"},
    {"--delay", &FaultConfig::delayMs, 600000, false,
     "a whole number of milliseconds from 0 to 600000"},
    {"--reset-after", &FaultConfig::resetAfterRecords, std::numeric_limits<uint32_t>::max(), false,
     "a whole number from 0 to 4294967295"},
};

/** The options that take a text value. */
const char* const textOptions[] = {"--device", "--library", "--trace"};

// Takes the text by value because it may cut off the percent sign. One sign is removed, so "20%%"
// still fails. out is written on success alone.
bool toNumber(std::string text, const NumberOption& option, uint32_t& out)
{
    if (option.percent && !text.empty() && text.back() == '%')
        text.pop_back();
    // strtoull would accept leading blanks and signs and turn "-1" into a huge number, so the
    // first character has to be a digit.
    if (text.empty() || text[0] < '0' || text[0] > '9')
        return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    // errno catches numbers too large for the type, the end pointer catches leftovers as in "12x",
    // and the limit catches 101 for a percentage.
    if (errno != 0 || *end != '\0' || value > option.limit)
        return false;
    out = static_cast<uint32_t>(value);
    return true;
}

const NumberOption* findNumberOption(const std::string& name)
{
    for (const NumberOption& option : numberOptions)
        if (name == option.name)
            return &option;
    return nullptr;
}

bool isTextOption(const std::string& name)
{
    for (const char* option : textOptions)
        if (name == option)
            return true;
    return false;
}

} // namespace

// This covers every row of numberOptions, so --seed counts as a fault option too.
bool ProgramOptions::isFaultOption(const std::string& name)
{
    return findNumberOption(name) != nullptr;
}

bool ProgramOptions::parse(const std::vector<std::string>& args, ProgramOptions& out,
                           std::string& error)
{
    // Starts from the defaults, so nothing stays from an earlier parse. After a failure, out holds
    // the options read up to the mistake.
    out = ProgramOptions{};
    for (std::size_t i = 0; i < args.size(); ++i)
    {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h")
        {
            // Parsing goes on after this, so a later mistake still makes the call fail.
            out.help = true;
            continue;
        }
        if (arg == "--pty")
        {
            out.usePty = true;
            continue;
        }
        if (arg == "--exit-on-close")
        {
            out.exitOnClose = true;
            continue;
        }
        if (arg == "--control")
        {
            out.control = true;
            continue;
        }
        const NumberOption* number = findNumberOption(arg);
        if (number == nullptr && !isTextOption(arg))
        {
            // The search is tied to position 0, which makes it a test for a leading dash.
            error = (arg.rfind("-", 0) == 0 ? "unknown option " : "unexpected argument ") + arg;
            return false;
        }
        // Checked before the index moves on, so an option at the very end gives a message and not
        // a read past the list.
        if (i + 1 >= args.size())
        {
            error = arg + " needs " + (number != nullptr ? number->expected : "a value");
            return false;
        }
        // The next argument is taken whatever it looks like, which is how "--trace -" works. It
        // also means that "--device --pty" takes "--pty" as the path.
        const std::string& value = args[++i];
        if (number != nullptr)
        {
            if (!toNumber(value, *number, out.faults.*(number->field)))
            {
                error = arg + " needs " + number->expected + ", not \"" + value + "\"";
                return false;
            }
            continue;
        }
        // isTextOption has let through just three names, so the last branch is --trace. A name
        // added to textOptions needs a branch of its own here, or its value would end up as the
        // trace path.
        if (arg == "--device")
        {
            out.device = value;
            // The later of --pty and --device decides, because each sets this flag. A --pty that
            // comes second leaves the device path stored.
            out.usePty = false;
        }
        else if (arg == "--library")
            out.libraryDir = value;
        else
            out.tracePath = value;
    }
    return true;
}

std::string ProgramOptions::usage()
{
    // This text is written out by hand and not built from the tables, so a new option or a changed
    // limit has to be entered here as well.
    return "usage: board-sim [--pty | --device PATH] [--library DIR] [--seed N] [--drop PERCENT]\n"
           "                 [--corrupt PERCENT] [--delay MS] [--reset-after N]\n"
           "                 [--trace FILE|-] [--exit-on-close] [--control]\n"
           "\n"
           "Simulates the media decoder board with its iPod on a serial line.\n"
           "\n"
           "  --pty             open a pseudo-terminal and print \"PTY <path>\" as the first line\n"
           "                    (the default)\n"
           "  --device PATH     serve a serial device instead, such as /dev/ttyUSB1\n"
           "  --library DIR     serve the audio and video files of DIR, the library named after\n"
           "                    the folder, instead of the built-in sample library\n"
           "  --seed N          seed of the faults below (default 1): the same seed, the same\n"
           "                    faults\n"
           "  --drop PERCENT    leave out that share of the frames the board sends (20 or 20%)\n"
           "  --corrupt PERCENT change one byte in that share of the frames\n"
           "  --delay MS        send every frame that many milliseconds late\n"
           "  --reset-after N   send one tree reset after the N-th record answer\n"
           "  --trace FILE|-    write every frame in both directions to FILE (\"-\": standard\n"
           "                    error)\n"
           "  --exit-on-close   end once the other side has opened and closed the line\n"
           "  --control         take commands on standard input, an answer line each on standard\n"
           "                    output: \"faults drop=P corrupt=P delay=MS\", \"reset\" (a tree\n"
           "                    reset now), \"state\" (what the iPod plays)\n"
           "\n"
           "Exit status: 0 after SIGINT, SIGTERM or --exit-on-close; 1 when the line, the\n"
           "library or the trace cannot be opened; 2 for a mistake on the command line.\n";
}

} // namespace boardsim
