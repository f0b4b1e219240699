#include "boardsim/program_options.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

namespace boardsim
{
namespace
{

bool toNumber(const std::string& text, uint32_t limit, uint32_t& out)
{
    if (text.empty() || text[0] == '-' || text[0] == '+')
        return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value > limit)
        return false;
    out = static_cast<uint32_t>(value);
    return true;
}

/** A numeric option: its name, where the value goes and its largest value. */
struct NumberOption
{
    const char* name;
    uint32_t FaultConfig::*field;
    uint32_t limit;
};

const NumberOption kNumberOptions[] = {
    {"--seed", &FaultConfig::seed, std::numeric_limits<uint32_t>::max()},
    {"--drop", &FaultConfig::dropPercent, 100},
    {"--corrupt", &FaultConfig::corruptPercent, 100},
    {"--delay", &FaultConfig::delayMs, 600000},
    {"--reset-after", &FaultConfig::resetAfterRecords, std::numeric_limits<uint32_t>::max()},
};

} // namespace

bool ProgramOptions::parse(const std::vector<std::string>& args, ProgramOptions& out,
                           std::string& error)
{
    out = ProgramOptions{};
    for (std::size_t i = 0; i < args.size(); ++i)
    {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        auto value = [&]() -> const std::string& { return args[++i]; };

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
        if (arg == "--device" || arg == "--library" || arg == "--trace")
        {
            if (!hasValue)
            {
                error = arg + " needs a value";
                return false;
            }
            std::string& target = arg == "--device"    ? out.device
                                  : arg == "--library" ? out.libraryDir
                                                       : out.tracePath;
            target = value();
            if (arg == "--device")
                out.usePty = false;
            continue;
        }
        bool known = false;
        for (const NumberOption& option : kNumberOptions)
        {
            if (arg != option.name)
                continue;
            known = true;
            if (!hasValue || !toNumber(value(), option.limit, out.faults.*option.field))
            {
                error = arg + " needs a number from 0 to " + std::to_string(option.limit);
                return false;
            }
        }
        if (!known)
        {
            error = "unknown option " + arg;
            return false;
        }
    }
    return true;
}

std::string ProgramOptions::usage()
{
    return "usage: board-sim [--pty | --device PATH] [--library DIR] [--seed N] [--drop PERCENT]\n"
           "                 [--corrupt PERCENT] [--delay MS] [--reset-after N]\n"
           "                 [--trace FILE|-] [--exit-on-close]\n"
           "Simulates the media decoder board with its iPod on a serial line. With --pty (the\n"
           "default) it opens a pseudo-terminal and prints \"PTY <path>\" as its first line.\n";
}

} // namespace boardsim
