// qv-monitor: sits on the serial line between a head unit and a decoder board, passes every
// byte on unchanged, and prints the trace of the line (wire/TRACE.md) live with every frame
// named; with --trace it writes the same lines to a file.

#include "line_relay.h"
#include "line_watch.h"
#include "serial_port.h"
#include "stop_signals.h"

#include "qv_trace_recorder.h"

#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace
{

// stopped and lineFailed equal the 0 and 1 that LineRelay::run returns, which is why main can
// compare its result with stopped.
constexpr int stopped = 0;
constexpr int lineFailed = 1;
constexpr int badUsage = 2;
constexpr int cannotOpen = 3;

const char* const usageText =
    "usage: qv-monitor --host PORT --board PORT [--trace FILE] [--quiet]\n"
    "\n"
    "Sits on the serial line between a head unit (--host) and a decoder board (--board),\n"
    "raw at 115200 baud, and passes every byte on at once and unchanged, both ways. It\n"
    "prints the trace of the line live (wire/TRACE.md), every frame named with its fields\n"
    "and its problems as qv-trace decode names them, damaged bytes and resynchronisation\n"
    "on lines of their own.\n"
    "\n"
    "  PORT          a serial device (/dev/ttyUSB0), or \"pty\": a pseudo-terminal of the\n"
    "                monitor's own, whose path it prints first (\"PTY host /dev/pts/7\")\n"
    "  --trace FILE  write the trace to FILE as well (\"-\": standard error)\n"
    "  --quiet       print nothing but the PTY lines (with --trace)\n"
    "\n"
    "It runs until SIGINT or SIGTERM. A watcher that falls behind never holds up the line:\n"
    "lines it could not keep are counted in the trace (lost). Exit status: 0 when stopped;\n"
    "1 when a serial device failed; 2 for a mistake on the command line; 3 when a port or\n"
    "the trace file cannot be opened.\n";

struct Options
{
    std::string host;
    std::string board;
    std::string trace;
    bool quiet = false;
    bool help = false;
};

// Reads the arguments from left to right; an option given twice keeps its last value. At the first
// mistake it returns false with the reason in error, and out may then be partly filled.
bool parse(const std::vector<std::string>& args, Options& out, std::string& error)
{
    for (size_t i = 0; i < args.size(); ++i)
    {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h")
        {
            out.help = true;
            continue;
        }
        if (arg == "--quiet")
        {
            out.quiet = true;
            continue;
        }
        // Points at the field that receives the option's value; null means the argument is not an
        // option that takes one.
        std::string* value = arg == "--host"    ? &out.host
                             : arg == "--board" ? &out.board
                             : arg == "--trace" ? &out.trace
                                                : nullptr;
        if (value == nullptr)
        {
            // Searching backwards from position 0 tests just the start of the text: "--foo" is an
            // unknown option, "foo" an unexpected argument.
            error = (arg.rfind("-", 0) == 0 ? "unknown option " : "unexpected argument ") + arg;
            return false;
        }
        // The next argument is taken as the value whatever it looks like: "--trace --quiet" names
        // a file "--quiet" and leaves quiet off.
        if (i + 1 == args.size())
        {
            error = arg + " needs a value";
            return false;
        }
        *value = args[++i];
    }
    // Asking for help lifts the need for both ports, so that --help works alone.
    if (!out.help && (out.host.empty() || out.board.empty()))
    {
        error = "both --host PORT and --board PORT are needed";
        return false;
    }
    return true;
}

/** Opens one side; a pseudo-terminal's path goes to standard output. */
bool openSide(const std::string& port, const char* side, boardsim::SerialPort& out)
{
    std::string error;
    if (port == "pty")
    {
        std::string path;
        if (!out.openPty(path, error))
        {
            std::cerr << "qv-monitor: --" << side << " pty: " << error << "\n";
            return false;
        }
        std::printf("PTY %s %s\n", side, path.c_str());
        // Standard output is fully buffered when it is a pipe; without the flush, a program
        // waiting for the path to open would not get it yet.
        std::fflush(stdout);
        return true;
    }
    if (out.openDevice(port, error))
        return true;
    std::cerr << "qv-monitor: --" << side << " " << error << "\n";
    return false;
}

/** Standard output and, with --trace, the file. */
class MonitorSink : public qvtrace::TraceSink
{
public:
    MonitorSink(bool print, std::unique_ptr<qvtrace::TraceSink> file)
        : print(print), file(std::move(file))
    {
    }

    // Hands one batch of lines to both outputs. The result is true only if both took everything,
    // but a failure of one does not keep the lines from the other.
    bool write(const std::vector<std::string>& lines) override
    {
        bool good = true;
        if (print)
        {
            // Each line is tried before good is looked at, so one failed line does not stop the
            // later ones.
            for (const std::string& line : lines)
                good = std::fputs(line.c_str(), stdout) >= 0 && std::fputc('\n', stdout) != EOF &&
                       good;
            good = std::fflush(stdout) == 0 && good;
            // A stream's error flag stays set until cleared; clearing it here lets the next batch
            // start afresh.
            std::clearerr(stdout);
        }
        if (file)
            good = file->write(lines) && good;
        return good;
    }

private:
    bool print;
    std::unique_ptr<qvtrace::TraceSink> file;
};

} // namespace

int main(int argc, char** argv)
{
    Options options;
    std::string error;
    if (!parse(std::vector<std::string>(argv + 1, argv + argc), options, error))
    {
        std::cerr << "qv-monitor: " << error << " (see qv-monitor --help)\n";
        return badUsage;
    }
    if (options.help)
    {
        std::cout << usageText;
        return stopped;
    }
    boardsim::SerialPort host, board;
    // The host's side is opened first, so with two pseudo-terminals its PTY line comes before the
    // board's; if it fails, the board's side is not tried.
    if (!openSide(options.host, "host", host) || !openSide(options.board, "board", board))
        return cannotOpen;
    std::unique_ptr<qvtrace::TraceSink> file;
    if (!options.trace.empty())
    {
        // An empty options.trace leaves file null, which MonitorSink takes as having no file to
        // write.
        file = qvtrace::FileTraceSink::open(options.trace, error);
        if (!file)
        {
            std::cerr << "qv-monitor: --trace: " << error << "\n";
            return cannotOpen;
        }
    }
    // relay.run looks at this flag every round, so a stop request leaves the loop in the ordinary
    // way and the closing steps below still run.
    const volatile std::sig_atomic_t& stopRequested = boardsim::installStopSignals();

    // The recorder is declared before the watch and the relay because both reach it by reference;
    // destruction runs in reverse, so it outlives them.
    qvtrace::TraceRecorder recorder(
        std::make_unique<MonitorSink>(!options.quiet, std::move(file)), linetools::describeForTrace,
        "qv-monitor between " + options.host + " (head unit) and " + options.board + " (board)");
    linetools::LineWatch watch(recorder);
    linetools::LineRelay relay(
        host, board,
        [&](qvtrace::Direction direction, const uint8_t* bytes, size_t size)
        { watch.saw(direction, bytes, size); },
        [&](const std::string& text) { recorder.note(text); });
    const int result = relay.run(stopRequested, error);
    // The order matters: finish records frames still incomplete, the note adds the dropped total,
    // and drain follows once there is nothing more to record. The errors below are printed after
    // that.
    watch.finish();
    if (relay.droppedBytes() > 0)
        recorder.note(std::to_string(relay.droppedBytes()) +
                      " bytes dropped: their side of the line was closed");
    recorder.drain();
    if (result != stopped)
    {
        std::cerr << "qv-monitor: " << error << "\n";
        return lineFailed;
    }
    // Lost trace events are reported but do not change the exit status, since the line itself was
    // served.
    if (recorder.lost() > 0)
        std::cerr << "qv-monitor: " << recorder.lost() << " trace events lost\n";
    return stopped;
}
