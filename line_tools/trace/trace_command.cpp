#include "trace_command.h"

#include <cerrno>
#include <cstdlib>
#include <iostream>

namespace linetools
{

namespace traceCommand
{

int usage(const std::string& error)
{
    std::cerr << "qv-trace: " << error << " (see qv-trace --help)\n";
    return badUsage;
}

bool readNumber(const std::string& text, double low, double high, double& out)
{
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || errno != 0 || !(value >= low && value <= high))
        return false;
    out = value;
    return true;
}

/** The trace named, opened; null after a line that says why. */
std::unique_ptr<TraceInput> openTrace(const std::string& file)
{
    std::string error;
    std::unique_ptr<TraceInput> input = TraceInput::open(file, error);
    if (!input)
        std::cerr << "qv-trace: " << error << "\n";
    return input;
}

/** The exit status after the output was written: cannotWrite, with a line, when it failed. */
int outputStatus(OutputStream& out, int status)
{
    if (out.finish())
        return status;
    std::cerr << "qv-trace: " << out.failure() << "\n";
    return cannotWrite;
}

/** Standard output, or the file of -o; false after a line that says why it cannot be. */
bool openOutput(OutputStream& out, const std::string& path)
{
    std::string error;
    if (path.empty() || out.open(path, error))
        return true;
    std::cerr << "qv-trace: " << error << "\n";
    return false;
}

/** The end of a command that read a trace: what failed, then the status. */
int readStatus(const TraceInput& input, size_t badLines)
{
    if (!input.failure().empty())
    {
        std::cerr << "qv-trace: " << input.failure() << "\n";
        return cannotOpen;
    }
    return badLines == 0 ? done : badTrace;
}

} // namespace traceCommand

} // namespace linetools
