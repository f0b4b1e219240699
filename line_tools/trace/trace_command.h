#pragma once

// What the commands of qv-trace share: their exit statuses, the line on a mistake in the command
// line, reading a number, opening the trace and the output, and the status at their end.

#include "output_stream.h"
#include "trace_input.h"

#include <cstddef>
#include <memory>
#include <string>

namespace linetools
{

namespace traceCommand
{

/** Exit statuses. */
constexpr int done = 0;
constexpr int diverged = 1;
constexpr int badUsage = 2;
constexpr int cannotOpen = 3;
constexpr int badTrace = 4;
constexpr int cannotWrite = 5;

/** Says the mistake on standard error, with a pointer to --help; badUsage. */
int usage(const std::string& error);

/** Reads a number of low to high; false for any other text. */
bool readNumber(const std::string& text, double low, double high, double& out);

/** The trace named, opened; null after a line that says why. */
std::unique_ptr<TraceInput> openTrace(const std::string& file);

/** The exit status after the output was written: cannotWrite, with a line, when it failed. */
int outputStatus(OutputStream& out, int status);

/** Standard output, or the file of -o; false after a line that says why it cannot be. */
bool openOutput(OutputStream& out, const std::string& path);

/** The end of a command that read a trace: what failed, then the status. */
int readStatus(const TraceInput& input, size_t badLines);

} // namespace traceCommand

} // namespace linetools
